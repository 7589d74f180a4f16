// The sort dialog: a window whose sort list (3308, a member list) offers the
// sortable columns of the view in the window that opened it, and whose Sort
// action (3306) makes the chosen columns, in their chosen order and with their
// descending flags, that view's sort order.
//
// The sort list's tables, made known to the window by their names: "Source"
// (one record per sortable column: access row, column, heading and the rest of
// a column table, and a Boolean descending field named by message 3021, false)
// and "Selection" (the same fields, the chosen columns; a sequence field last
// when the resource names one). The columns come from the opening action's
// target list (its column table), else from the first view of its filter; else
// "Could not find view in parent window to sort." is reported while reading.
#pragma once

#include "client/browser/browse/XiBrMemberList.h"
#include "script/actions/XiResAction.h"

class XiBrSortListImp : public XiBrMemberListImp {
  XI_CHAINED_IDENTITY(XiBrSortListImp, XiBrMemberListImp)
public:
  static constexpr int32_t kTypeId = 3308;
  static constexpr int32_t kMsgDescendingField = 3021;
  static constexpr const char* kNoViewText = "Could not find view in parent window to sort.";

  XiBrSortListImp() = default;
  ~XiBrSortListImp() override = default;

  static void Register(int32_t typeId);
  static XiControl& Make(XiControl& result, XiResNodeReader& reader, const XiHandle<XiImp>& parent,
                         const XiHandle<XiImp>& itf);
  //! "Source" with a record per record of the column table (not descending) and the empty "Selection".
  void BuildTables(XiDbTableImp& columns, const XiHandle<XiImp>& itf);
};

class XiBrActionSortImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiBrActionSortImp, XiResActionImp)
public:
  static constexpr int32_t kId = 3306;

  XiBrActionSortImp();
  XiBrActionSortImp(const XiBrActionSortImp& other) = default;

  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);
  //! The window's sort list's chosen columns become the sort order of the opening action's first view;
  //! false, nothing changed, without a window, an action, a view, a sort list or its three columns, or
  //! when the focus control may not be left.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override { return XiResAction(new XiBrActionSortImp(*this)); }
};
