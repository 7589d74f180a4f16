// The two lists of a browse window, which read what the BrowserWindow or
// SearchWindow action that opens the window prepared
// (XiBrActionBrowserWindow.h):
//
// - XiBrBrowserListImp (3345), the result table: its view is the action's
//   working view, one read-only column per result column position (ids 10,
//   11, ...), widths times the action's width factor and cut to a limit; it
//   obeys the action's condition always and shows no row until a filter is
//   set (the list filter sets one).
//     2146 long   the row-cache limit of the view (0 switches it off)
//     3356 short  the largest column width in pixels (200 when none or below 1)
// - XiBrBrowserColumnListImp (3346), the column list: a memory table named
//   by 3340 with one record per result column (access row, column, heading,
//   column id, and a value that the browse record actions fill and read).
//
// Message 3037 (reader, code 101): the window was opened by another action.
#pragma once

#include "client/browser/lists/XiBrColumnList.h"
#include "client/browser/lists/XiBrList.h"

class XiBrActionBrowserWindowImp;
class XiBrColumnImp;

//! The window's opening action when it is a browse action; null otherwise (3037 reported through the
//! reader when the window has an opening action of another kind).
XiBrActionBrowserWindowImp* XiBrOpeningBrowseAction(const XiHandle<XiImp>& itf, XiResNodeReader& reader);

class XiBrBrowserListImp : public XiBrListImp {
  XI_CHAINED_IDENTITY(XiBrBrowserListImp, XiBrListImp)
public:
  static constexpr int32_t kTypeId = 3345;
  static constexpr int32_t kRowCacheLimitId = 2146;
  static constexpr int32_t kWidthLimitId = 3356;
  static constexpr int32_t kDefaultWidthLimit = 200;
  static constexpr int32_t kFirstColumnId = 10;
  static constexpr int32_t kMsgNotBrowseAction = 3037;

  explicit XiBrBrowserListImp(const XiHandle<XiImp>& itf) : XiBrListImp(itf) {}
  ~XiBrBrowserListImp() override = default;

  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! 2146 and 3356; false for any other property.
  bool ReadBrowseProperty(XiResNodeReader& reader);
  //! The action's working view and one column per result column position; nothing without an action.
  void BuildColumnsFromAction(XiBrActionBrowserWindowImp* action);
  //! Every column wider than the limit gets the limit as its width.
  void LimitColumnWidths();
  //! After the properties: the width limit (200 when none or below 1) cuts the columns, and a count of
  //! locked columns becomes the id of the last locked column.
  void FinishColumns();
  //! The condition AND the expression (either alone when the other is empty) filters the view.
  void SetFilter(const XiExpr& expression) override;
  //! The fixed condition, bound; empty when the action had none or it did not bind.
  const XiExpr& GetCondition() const { return condition_; }
  int32_t GetColumnWidthLimit() const { return columnWidthLimit_; }

private:
  //! The column's definition and the copy the list shows of it.
  void ForColumnAndCopy(XiBrColumnImp& column, const std::function<void(XiBrColumnImp&)>& apply);
  //! The action's condition bound in the view's scope, whose parent becomes the action's bound context.
  void BindCondition(const XiBrActionBrowserWindowImp& action);

  int32_t columnWidthLimit_ = 0;
  XiExpr condition_;
};

class XiBrBrowserColumnListImp : public XiBrColumnListImp {
  XI_CHAINED_IDENTITY(XiBrBrowserColumnListImp, XiBrColumnListImp)
public:
  static constexpr int32_t kTypeId = 3346;
  static constexpr int32_t kTableNameId = 3340;
  //! The column table's fields by position.
  static constexpr int32_t kRowField = 0;
  static constexpr int32_t kColumnField = 1;
  static constexpr int32_t kHeadingField = 2;
  static constexpr int32_t kIdField = 3;
  static constexpr int32_t kValueField = 4;

  explicit XiBrBrowserColumnListImp(const XiHandle<XiImp>& itf) : XiBrColumnListImp(itf) {}
  ~XiBrBrowserColumnListImp() override = default;

  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! The memory table of the name in the context's first database, one record per result column of the
  //! action, shown by the list.
  void BuildColumnTable(XiResNodeReader& reader, const XiBrActionBrowserWindowImp* action, const XiString& name,
                        XiExprContextImp* context);
  //! Every value becomes the empty text.
  void ClearValues();
  //! Every value takes the group's value of its column (dates and times through the format when one is
  //! given); a column outside its access row is left as it is.
  void FillValues(const XiDbRowGroupImp& source, const XiString& dateFormat);
  //! The row's columns take the values of the main table's columns; nothing is written to a table.
  void CopyValuesInto(XiDbRowImp& target) const;

private:
  //! Every record of the column table, in key order, through the visitor; in a transaction when update.
  void ForEachRecord(const std::function<void(XiDbRowImp&)>& visit, bool update) const;
};
