// The actions on the data behind a list: ChangeSort gives a current row's view
// a new sort order, from a fixed list of columns or from a text computed when
// it runs ("col[ DESC],row.col,..."); ListFocus moves a list's focus to the
// row of a record and to a column; DebugHeadings shows, in the heading of each
// column of a list that shows a field, the field's name ("Row.Field"), and is
// made only by code (it registers under no id).
//
//   ChangeSort (3311)  3350 (or 3152) the view's name; 3052 the columns (3002 ascending,
//                      3044 descending, by name); 3765 the sort text
//   ListFocus  (3353)  3166 the list's id, 3344 the row, 3171 the column's id; Boolean result
//   DebugHeadings      the list's id as the element's value
//
// A sort text with a name that names no column is reported (2029 with the
// name) and leaves the view's order as it was. ListFocus finds its list and
// column again each time it runs, so a closed window leaves it nothing to
// focus.
#pragma once

#include "client/browser/XiBrRowArgument.h"
#include "client/browser/lists/XiBrActionArgument.h"
#include "core/XiError.h"
#include "core/XiString.h"
#include "database/model/XiDbSortOrder.h"
#include "database/views/XiDbView.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResAction.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <vector>

class XiBrColumnImp;
class XiBrListImp;

//! One fixed sort column of ChangeSort: its name, bound to a position in the view's row group.
class XiBrSortColumnArgument {
public:
  XiBrSortColumnArgument(XiResNodeReader& reader, bool descending);
  //! Name, reference and direction; unbound.
  XiBrSortColumnArgument(const XiBrSortColumnArgument& other);
  XiBrSortColumnArgument& operator=(const XiBrSortColumnArgument&) = delete;

  //! The name in the group; 2029 through the reference when it names no column.
  void Bind(XiDbRowGroupImp& group);
  const XiDbArrayPosition& GetColumn() const { return column_; }
  bool IsDescending() const { return descending_ != 0; }

private:
  XiString name_;
  XiError reference_;
  XiDbArrayPosition column_;
  uint8_t descending_ = 0;
};

class XiBrActionChangeSortImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionChangeSortImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3311;
  static constexpr int32_t kViewNameId = 3350;
  static constexpr int32_t kViewId = 3152;
  static constexpr int32_t kColumnsId = 3052;
  static constexpr int32_t kAscendingId = 3002;
  static constexpr int32_t kDescendingId = 3044;
  static constexpr int32_t kSortTextId = 3765;
  static constexpr int32_t kMsgSecondViewName = 3079;
  static constexpr int32_t kMsgColumnsAndText = 3122;
  static constexpr int32_t kMsgNoView = 3100; //!< %s: the name
  static constexpr int32_t kMsgNoColumn = 2029; //!< %s: the name

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The view among the current rows of the context chain, else among the opening action's views.
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionChangeSortImp(*this)); }
  const XiDbView& GetView() const { return view_; }
  //! The order of the sort text in the group: false with the name (2029) of the first item that
  //! names no column.
  static bool ParseSortText(const std::string& text, XiDbRowGroupImp& group, XiDbSortOrderImp& order,
                            std::string& unknown);

private:
  explicit XiBrActionChangeSortImp(XiResNodeReader& reader);
  XiBrActionChangeSortImp(const XiBrActionChangeSortImp& other);

  XiString viewName_;
  XiError viewReference_;
  XiDbView view_;
  std::vector<XiBrSortColumnArgument> columns_;
  XiResActionArgument sortText_;
  uint8_t columnsGiven_ = 0;
  uint8_t namedByName_ = 0;
};

class XiBrActionListFocusImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionListFocusImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3353;
  static constexpr int32_t kRowId = 3344;
  static constexpr int32_t kColumnId = 3171;
  static constexpr int32_t kMsgNoControl = 3002;  //!< %d: the id
  static constexpr int32_t kMsgNotAColumn = 3055; //!< %d: the id
  static constexpr int32_t kMsgOtherTable = 3043; //!< %s %s: the row's table, the list's

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  //! Whether the list took the focus to the row's record (in the column, else one it chooses).
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionListFocusImp(*this)); }

private:
  explicit XiBrActionListFocusImp(XiResNodeReader& reader);
  XiBrActionListFocusImp(const XiBrActionListFocusImp& other);

  //! The list of the id in the running window; null when none (or the window has gone).
  XiBrListImp* FindList(XiExprContextImp& context) const;
  //! The column of the id in the list's window; false (reported through the report) for a control
  //! that is none; true with an empty handle for the id -1.
  bool FindColumn(XiBrListImp& list, int32_t id, XiHandle<XiBrColumnImp>& column, bool atBind) const;

  XiBrListArgument list_;
  XiBrRowArgument row_;
  XiError columnReference_;
  int32_t columnId_ = -1;
  XiResActionArgument columnExpression_;
};

class XiBrActionDebugHeadingsImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionDebugHeadingsImp, XiResActionImp)
public:
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  void Bind(XiExprContextImp& context) override;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionDebugHeadingsImp(*this)); }

private:
  explicit XiBrActionDebugHeadingsImp(XiResNodeReader& reader) { list_.ReadFromNode(reader); }
  XiBrActionDebugHeadingsImp(const XiBrActionDebugHeadingsImp& other) : XiResActionImp(other), list_(other.list_) {}

  XiBrListArgument list_;
};
