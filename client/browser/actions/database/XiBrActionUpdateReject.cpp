/*
 * Applies a recorded rejection to its target table and notes the outcome in the rejection's own
 * record. The constructor looks up the two recording tables once; Execute calls Apply only when
 * both exist, the bound row has a record and the focus control has given up its input. Apply
 * gathers the recorded values into a fresh row of the target, then writes the target and the
 * status inside transactions on both databases, and last lets the application sync its database
 * state.
 */
#include "client/browser/actions/database/XiBrActionUpdateReject.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRow.h"

XI_DEFINE_IDENTITY(XiBrActionUpdateRejectImp)

namespace {

// A position without a column gives an empty value, so callers need to test the value only.
XiValue ValueAt(const XiDbRowImp& row, int32_t position) {
  const XiDbColumn column = row.GetColumn(position);
  return column ? column->GetValue() : XiValue();
}

} // namespace

XiBrActionUpdateRejectImp::XiBrActionUpdateRejectImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(BooleanResultType());
  row_.ReadFromNode(reader);
  const XiDbDatabase database = XiBrContextImp::FindDatabase(scope, XiString());
  // Both tables stay null on this path, and Execute then answers false without calling Apply.
  if (!database)
    return;
  updates_ = database->FindTable(CatalogueText(kMsgUpdatesTable));
  values_ = database->FindTable(CatalogueText(kMsgValuesTable));
}

XiResAction XiBrActionUpdateRejectImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionUpdateRejectImp(reader, scope.Get()));
}

bool XiBrActionUpdateRejectImp::Apply(XiExprContextImp& context, XiDbRowImp& rejected) {
  const XiDbForeignKey key = values_->FindForeignKey(CatalogueText(kMsgValuesKey));
  const XiValue targetName = ValueAt(rejected, 2);
  const XiDbTable target = targetName ? XiBrContextImp::ResolveDottedName(&context, targetName.AsString(),
                                                                           updates_->GetDatabase())
                                      : XiDbTable();
  // The first index decides below between update and insert, so a target without any index cannot
  // be written. The status is left unchanged on this return.
  if (!target || !key || target->GetIndexCount() == 0)
    return false;
  const XiDbRowGroup group(new XiDbRowGroupImp(*values_));
  // The join condition ties the group's main row to the rejected record, so the range gives only
  // the values that belong to it, each read into that same row.
  XiDbRangeArgumentsImp arguments(key->MakeJoinCondition(rejected, *group->GetMainRow()), group);
  const XiDbRange range = values_->MakeRange(arguments);
  const XiDbRow newRow = XiDbRowImp::MakeForTable(*target);
  const XiDbRow oldRow = XiDbRowImp::MakeForTable(*target);
  XiDbRowImp& value = *group->GetMainRow();
  bool any = false;
  for (bool found = range && range->First(value); found; found = range->Next(value)) {
    // Set before the name is looked up: a recorded value whose field the target lacks is skipped
    // but still counts as found.
    any = true;
    const XiValue name = ValueAt(value, 1);
    XiDbColumnImp* column = name ? newRow->FindColumn(name.AsString()) : nullptr;
    const XiValue recorded = ValueAt(value, 2);
    if (column && recorded)
      (void)column->GetValue().CopyFrom(recorded);
  }
  // Leaves before a transaction is opened, so there is nothing to undo.
  if (!any)
    return false;
  XiDbDatabaseImp* targetBase = target->GetDatabase();
  XiDbDatabaseImp* updatesBase = updates_->GetDatabase();
  // When both tables lie in one database, this and the next begin open two levels on it, and the
  // two commits below close them.
  if (targetBase)
    (void)targetBase->BeginTransaction(false);
  if (updatesBase)
    (void)updatesBase->BeginTransaction(false);
  // newRow supplies the key, and oldRow receives the stored record that UpdateRow needs beside the
  // new one.
  const bool exists = target->ReadByKey(*target->IndexAt(0), *newRow, *oldRow, false);
  const bool written = exists ? target->UpdateRow(*oldRow, *newRow) : target->InsertRow(*newRow, false);
  // Copied before the status changes, because the update of the rejection needs its old values as
  // well as the new.
  const XiDbRow before = XiDbRowImp::MakeCopyWithValues(rejected);
  if (const XiDbColumn status = rejected.GetColumn(1)) {
    const XiValue text = written ? XiValue::InitFromText("(corrected)")
                                 : XiValue::InitFromText(target->GetErrorRef()->GetMessage().GetText());
    (void)status->GetValue().CopyFrom(text);
  }
  (void)updates_->UpdateRow(*before, rejected);
  // Reached after a failed write too, so that the error text in the status is kept. The levels
  // close in the reverse order of their opening.
  if (updatesBase)
    (void)updatesBase->CommitTransaction(true);
  if (targetBase)
    (void)targetBase->CommitTransaction(true);
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  return written;
}

XiResActionStatus XiBrActionUpdateRejectImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiDbAccessRow first = row_.GetFirstRow();
  bool written = false;
  // The focus input is asked for last, so it is not disturbed when the action cannot run, yet it
  // is in the row before Apply reads it.
  if (updates_ && values_ && first && first->GetRow() && brdbaction::AcceptFocusInput(context))
    written = Apply(context, *first->GetRow());
  StoreBooleanResult(result, written);
  return XiResActionStatus::Normal;
}
