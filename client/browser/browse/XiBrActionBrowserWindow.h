// The browse-window actions: BrowserWindow (3347) and SearchWindow (3354)
// open a project window over a data source. Bind resolves the data source (a
// current-row view of the context, a view of the opener's filter, or a
// record source made into a view of its own), the sort order and the result
// columns; Execute makes a working view of its own for every window it opens,
// and the window's browse lists (XiBrBrowserList.h) read it, the column
// positions and the width factor while they are made.
//
//   3341 name       the data source (a view or a record source)
//   3342 name       a column to show (repeatable; "Row.Column" for a joined row)
//   3343 name       a column to leave out (repeatable)
//   2077 { 2026 ascending, 2031 descending }   the sort order
//   3473 name       an access row whose columns are shown too (repeatable)
//   3142 expression the condition the result always obeys
//   3397 double     the factor of every column's width (1.0)
// and the window action's properties (XiBrActionWindow.h). SearchWindow adds
// its target list (3040 flag, 3166 id), a list of the calling window.
//
// Messages (code 101): 2029 a data source that names nothing; 3028 a record
// source without table; 2028 a column name that names no column (the entry is
// left out); 2115 a table name that names no access row; 3288 (reader) a
// BrowserWindow without window name. An Execute after a Bind that found no
// data source opens no window and answers false.
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "client/browser/actions/windows/XiBrActionWindow.h"
#include "client/browser/lists/XiBrActionArgument.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbSortOrder.h"

#include <memory>
#include <vector>

//! A column named in a browse action's node.
class XiBrColumnNameEntry {
public:
  static constexpr int32_t kMsgNoColumn = 2028; //!< %s the column, %s the main table

  //! The current child's value as the name and its error reference.
  XiBrColumnNameEntry(XiResNodeReader& reader, bool descending);
  XiBrColumnNameEntry(const XiBrColumnNameEntry& other) = default;

  //! The position of the name in the group ("Row.Column" qualified); empty, 2028 reported, when none.
  XiDbArrayPosition Resolve(XiDbRowGroupImp& group) const;
  //! An order column of the resolved position and the entry's direction; empty when it does not resolve.
  XiDbOrderColumn MakeOrderColumn(XiDbRowGroupImp& group) const;
  const XiString& GetName() const { return name_; }
  bool IsDescending() const { return descending_ != 0; }

private:
  XiString name_;
  uint8_t descending_ = 0;
  XiError errorRef_;
};

//! An access row named in a browse action's node.
class XiBrTableNameEntry {
public:
  static constexpr int32_t kMsgNoTable = 2115; //!< %s the name

  explicit XiBrTableNameEntry(XiResNodeReader& reader);
  XiBrTableNameEntry(const XiBrTableNameEntry& other) = default;

  //! The index of the group's first access row of the name; -1, 2115 reported, when none.
  int32_t FindIndex(const XiDbRowGroupImp& group) const;

private:
  XiString name_;
  XiError errorRef_;
};

class XiBrActionBrowserWindowImp : public XiBrActionWindowImp {
  XI_CHAINED_IDENTITY(XiBrActionBrowserWindowImp, XiBrActionWindowImp)
public:
  static constexpr int32_t kId = 3347;
  static constexpr int32_t kSourceId = 3341;
  static constexpr int32_t kShowId = 3342;
  static constexpr int32_t kHideId = 3343;
  static constexpr int32_t kSortId = 2077;
  static constexpr int32_t kAscendingId = 2026;
  static constexpr int32_t kDescendingId = 2031;
  static constexpr int32_t kConditionId = 3142;
  static constexpr int32_t kWidthFactorId = 3397;
  static constexpr int32_t kTableId = 3473;
  static constexpr int32_t kMsgNoSource = 2029;  //!< %s the name
  static constexpr int32_t kMsgNoSourceTable = 3028; //!< %s the access row

  XiBrActionBrowserWindowImp();
  //! The window action's copy, the entries copied, the arguments unbound; nothing bound or made.
  XiBrActionBrowserWindowImp(const XiBrActionBrowserWindowImp& other);
  ~XiBrActionBrowserWindowImp() override;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! A working view of the bound view's definition (with the sort order) while the window opens;
  //! false and no window when Bind found no data source.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionBrowserWindowImp(*this)); }

  // ---- what the browse lists of the opened window read
  int32_t GetColumnCount() const { return static_cast<int32_t>(resultColumns_.size()); }
  const XiDbArrayPosition& GetColumnPosition(int32_t index) const { return resultColumns_[size_t(index)]; }
  double GetWidthFactor() const { return widthFactor_; }
  //! The view of the running Execute; empty outside it.
  const XiDbView& GetWorkingView() const { return workingView_; }
  //! The condition as read (unbound).
  const XiExpr& GetCondition() const { return conditionArgument_.GetSourceExpression(); }
  //! The context of the last binding; null before.
  XiExprContextImp* GetBoundContext() const { return boundContext_.Get(); }
  //! The view Bind found or made; empty when it found no data source.
  const XiDbView& GetBoundView() const { return boundView_; }
  const XiDbSortOrder& GetSortOrder() const { return sortOrder_; }
  const XiString& GetSourceName() const { return sourceName_; }

protected:
  bool ReadOwnProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;

private:
  //! The view of the name among the current rows of the context chain, else among the filter views
  //! of the action that opened the calling window; empty when none.
  XiDbView FindNamedView(XiExprContextImp& context) const;
  //! The bound view, else a view over a copy of the record source; false (2029 or 3028) without one.
  bool BindSource(XiExprContextImp& context);
  void BuildSortOrder(XiDbRowGroupImp& group);
  //! The positions of the shown columns of the access row (all of it when none is named) appended.
  void AppendColumnsOf(int32_t rowIndex, XiDbRowGroupImp& group, std::vector<XiDbArrayPosition>& out) const;
  void BuildResultColumns(XiDbRowGroupImp& group);
  void ReadSortOrder(XiResNodeReader& reader);

  XiBrRowArgument rowArgument_;
  std::vector<XiDbArrayPosition> resultColumns_;
  std::vector<std::unique_ptr<XiBrTableNameEntry>> tables_;
  std::vector<std::unique_ptr<XiBrColumnNameEntry>> shownColumns_;
  std::vector<std::unique_ptr<XiBrColumnNameEntry>> hiddenColumns_;
  std::vector<std::unique_ptr<XiBrColumnNameEntry>> sortColumns_;
  XiResActionArgument conditionArgument_;
  XiDbView workingView_;
  XiDbSortOrder sortOrder_;
  double widthFactor_ = 1.0;
  XiDbView boundView_;
  XiExprContext boundContext_;
  XiString sourceName_;
};

class XiBrActionSearchWindowImp : public XiBrActionBrowserWindowImp {
  XI_CHAINED_IDENTITY(XiBrActionSearchWindowImp, XiBrActionBrowserWindowImp)
public:
  static constexpr int32_t kId = 3354;

  explicit XiBrActionSearchWindowImp(const XiError& errorRef = XiError());
  XiBrActionSearchWindowImp(const XiBrActionSearchWindowImp& other);

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The browse binding, then the target list in the calling window (3018 when it is missing).
  void Bind(XiExprContextImp& context) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSearchWindowImp(*this)); }
  //! The bound target list; null when unbound.
  XiControlImp* GetListControl() const override { return targetList_.GetList(); }
  XiControlImp* GetTargetList() const { return targetList_.GetList(); }

protected:
  bool ReadOwnProperty(XiResNodeReader& reader, const XiResVariableContext& scope) override;
  bool RequiresWindowName() const override { return false; }

private:
  XiBrListArgument targetList_;
};
