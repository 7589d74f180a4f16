// The validation actions of a column (3139): run on a value that was just
// stored into a row, with the value before it in the column's value variable.
// The actions see the validated row as the list's current row; a row that is
// not the current one is lent to the current row group for the run and the
// group's own values come back afterwards.
//
// A column with a value list (3036) steps a clicked cell through the list's
// values: the next value is stored and validated; a row that is not being
// edited is written at once, an edited one keeps the value for its saving.
#include "client/browser/lists/XiBrColumn.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/lists/XiBrList.h"
#include "framework/app/XiInterface.h"

#include <algorithm>

bool XiBrAbstractColumnImp::ValidateValue(int32_t row, const XiValue& previous) {
  XiBrListImp* list = GetList();
  if (!validationActions_ || !list || !list->GetContext())
    return true;
  const XiBrListRow* record = list->RecordAtRow(row);
  const bool current = record == list->GetCurrentRecord();
  XiBrInterfaceImp* itf = list->GetBrInterface();
  if (!current && itf) {
    // The list holds the focus in another row: that edit is left first, and may refuse.
    const XiControl focus = itf->GetFocusControl();
    if (focus && focus->GetId() == list->GetId() && !itf->IsFocusChanging() && !itf->SetFocus(0))
      return false;
  }
  const XiDbRowGroup& currentRows = list->GetCurrentRowGroup();
  XiDbRowGroup kept;
  if (!current && currentRows && record && record->position) {
    // The current row's values and its saved ones both come back: an edit of it not stored yet stays one.
    kept = XiDbRowGroup(new XiDbRowGroupImp(*currentRows));
    kept->EnsureSavedRows();
    kept->CopyValuesFrom(*currentRows);
    kept->CopySavedValuesFrom(*currentRows);
    currentRows->CopyValuesFrom(*record->position);
    currentRows->SaveOriginalValues();
  }
  const bool accepted = RunValidationActions(*list->GetContext(), previous);
  if (kept) {
    currentRows->CopyValuesFrom(*kept);
    currentRows->CopySavedValuesFrom(*kept);
  }
  return accepted;
}

bool XiBrAbstractColumnImp::RunValidationActions(XiBrContextImp& context, const XiValue& previous) {
  if (hasValueVariable_ && valueVariable_.GetExpression())
    (void)valueVariable_.EvaluateInto(context, previous);
  const XiValue result = XiValue::InitFromBool(1);
  const XiResActionStatus status = validationActions_.ExecuteIfSet(context, result);
  return status != XiResActionStatus::Abort && !(status == XiResActionStatus::Return && !result.AsBool());
}

namespace {

//! A copy of the group whose saved values are its values now.
XiDbRowGroup SnapshotOf(const XiDbRowGroupImp& group) {
  const XiDbRowGroup snapshot(new XiDbRowGroupImp(group));
  snapshot->EnsureSavedRows();
  snapshot->CopyValuesFrom(group);
  snapshot->SaveOriginalValues();
  return snapshot;
}

} // namespace

bool XiBrAbstractColumnImp::StepValue(int32_t row, const XiBrListRow* record, bool enabled) {
  XiBrListImp* list = GetList();
  if (!enabled || !IsBoundToField() || valueList_.empty() || !list)
    return true;
  if (HasAttribute(kReadOnlyAttribute))
    return false;
  const XiBrListRow* atRow = list->RecordAtRow(row);
  if (!atRow || atRow != list->GetCurrentRecord()) {
    // Moving the focus may read the list again (the records held are given back): the row is found
    // again by a copy of its position.
    const XiDbRowGroup position = record && record->position ? SnapshotOf(*record->position) : XiDbRowGroup();
    if (!list->FocusRow(row))
      return false;
    row = position ? list->FindRowIndex(position) : -1;
    atRow = row >= 0 ? list->RecordAtRow(row) : nullptr;
    if (!atRow)
      return false;
  }
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiControl focus = itf ? itf->GetFocusControl() : XiControl();
  // The row is being edited only while the focus is in this list, whose leaving of the row stores it. The
  // current row stepped while the focus is elsewhere is stored at once like any other: no leaving of the
  // row would store it, and the next row made current would drop the value.
  const bool edited = focus && ((focus->IsKindOf(XiCellImp::StaticClassId()) &&
                                 static_cast<XiCellImp&>(*focus).GetListHandle().Get() == list) ||
                                focus.Get() == list);
  const XiDbColumn field = GetFieldColumn(*atRow);
  if (!field)
    return false;
  const XiValue old = XiValue::InitCopy(*field->GetValue());
  const XiDbRowGroup snapshot = !edited && atRow->position ? SnapshotOf(*atRow->position) : XiDbRowGroup();
  // The value after the first item that matches; the first item's after the last, or when none matches.
  const auto match = std::find_if(valueList_.begin(), valueList_.end(),
                                  [&](const XiHandle<XiBrCellIconImp>& item) { return item->Matches(old); });
  const auto next = match == valueList_.end() || match + 1 == valueList_.end() ? valueList_.begin() : match + 1;
  if (!(*next)->GetValue())
    return false;
  const XiValue value = XiValue::InitCopy(*(*next)->GetValue());
  StoreValue(*atRow, value);
  if (!ValidateValue(row, old)) {
    StoreValue(*atRow, old);
    return false;
  }
  if (!snapshot)
    return false; // the edited row keeps the value; its own saving writes it
  snapshot->CopyValuesFrom(*atRow->position);
  const XiBrListRow stepped(snapshot);
  if (const XiDbColumn column = GetFieldColumn(stepped)) {
    XiValue target = column->GetValue();
    target.CopyFrom(value);
  }
  // No state flag of the interface keeps a value that was not written: the old value comes back.
  if (!list->SaveRowChanges(*snapshot))
    StoreValue(*atRow, old);
  if (const XiHandle<XiRowImp> shown = list->GetRow(row))
    list->RefreshRow(*shown);
  return false;
}
