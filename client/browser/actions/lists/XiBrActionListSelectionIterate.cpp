/*
 * Walks the records in a list's table of selected rows and shows each in the row argument, where
 * the script's inner actions can read it. The base class is given the steps: First builds a view
 * over the selection table and a working row, Next moves on with the same two, and Finish ends the
 * transaction and drops them. Bind must have resolved the list and the row before, as First gives
 * up without either.
 */
#include "client/browser/actions/lists/XiBrActionListSelectionIterate.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiBrActionListSelectionIterateImp)

XiBrActionListSelectionIterateImp::XiBrActionListSelectionIterateImp(XiResNodeReader& reader,
                                                                     const XiResVariableContext& scope)
    : XiBrActionBaseIterateImp(false), list_(reader.MakeError()) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    // The order matters: the list argument is tried before the base class, which gets just the
    // properties the list has refused.
    if (reader.GetPropertyId() == kRowId)
      row_.ReadFromNode(reader);
    else if (!list_.ReadProperty(reader) && !ReadBaseChild(reader, scope))
      (void)reader.ReportUnexpectedProperty();
  }
}

XiBrActionListSelectionIterateImp::XiBrActionListSelectionIterateImp(const XiBrActionListSelectionIterateImp& other)
    : XiBrActionBaseIterateImp(other), list_(other.list_), row_(other.row_) {}

XiResAction XiBrActionListSelectionIterateImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionListSelectionIterateImp(reader, scope));
}

XiBrListImp* XiBrActionListSelectionIterateImp::GetList() const {
  // A control of another kind counts as no list, so callers need to test for null alone.
  XiControlImp* list = list_.GetList();
  return list && list->IsKindOf(XiBrListImp::StaticClassId()) ? static_cast<XiBrListImp*>(list) : nullptr;
}

void XiBrActionListSelectionIterateImp::Bind(XiExprContextImp& context) {
  XiBrActionBaseIterateImp::Bind(context);
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  list_.Bind(itf.Get());
  row_.Bind(context, true);
  XiBrListImp* list = GetList();
  const XiDbAccessRow row = row_.GetFirstRow();
  if (list && row)
    CheckRow(*list, row);
}

void XiBrActionListSelectionIterateImp::CheckRow(XiBrListImp& list, const XiDbAccessRow& row) {
  XiString text;
  if (!list.KeepsSelection())
    list_.ReportError(GetString(text, kMsgNoSelectionTable)); // the bind goes on: a run finds nothing
  // Stored ahead of the row checks, because these can return early.
  secondText_ = GetString(text, kMsgRecords);
  const XiDbTable listTable = list.GetMainTable();
  // A row over a table must share the list's main table: a row of Customers for a list over Orders
  // is reported with both names. Without a main table there is nothing to compare. A row without a
  // table is checked against the list's row group instead.
  if (row->GetTable()) {
    if (listTable && listTable.Get() != row->GetTable())
      row_.ReportError(GetString(text, kMsgOtherTable, row->GetName().GetText(), listTable->GetName().GetText()));
    return;
  }
  (void)row_.CheckTablelessRowAgainst(list.GetRowGroup()); // the bind ends here either way
}

XiDbDatabaseImp* XiBrActionListSelectionIterateImp::ListDatabase() const {
  // First and Finish both take the database from here, so the walk is begun and ended on the same
  // one; it is null without a list or a main table.
  XiBrListImp* list = GetList();
  const XiDbTable table = list ? list->GetMainTable() : XiDbTable();
  return table ? table->GetDatabase() : nullptr;
}

// Depends on the view that First builds, so the count is 0 before it and again after Finish.
int32_t XiBrActionListSelectionIterateImp::Count() { return view_ ? view_->GetRowCount() : 0; }

bool XiBrActionListSelectionIterateImp::First() {
  XiBrListImp* list = GetList();
  if (!list || !row_.GetRowSource() || !list->GetSelectionTable())
    return false;
  // A view of its own over the selection table leaves the list's view and its position out of the
  // walk.
  view_ = XiDbView(new XiDbViewImp(*list->GetSelectionTable()));
  const XiDbRowGroup group = view_->GetRowGroup();
  if (!group)
    return false;
  working_ = XiDbRowGroup(new XiDbRowGroupImp(*group));
  // The row argument is filled only after the walk has begun; on failure it keeps what it showed.
  if (!BeginWalk(ListDatabase(), *view_, working_))
    return false;
  ShowInRow(working_, row_);
  return true;
}

bool XiBrActionListSelectionIterateImp::Next() { return StepShownInRow(view_, working_, row_); }

void XiBrActionListSelectionIterateImp::Finish(bool cancelled) {
  // The transaction ends first, so that the application syncs with the state it leaves behind.
  EndRunTransaction(ListDatabase(), cancelled);
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  view_.Clear();
  working_.Clear();
}
