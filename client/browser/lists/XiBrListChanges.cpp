// The list's reactions to changes of its view's tables: a record inserted,
// changed or deleted is patched into the loaded rows, a table read again
// refills the list, and a change another party stored to the record the user
// is editing is merged into the user's edits instead of overwriting them.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/controls/XiBrField.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "database/model/XiDbColumn.h"

namespace {

//! Holds the list's change reactions back while one runs: a question asked
//! in the middle of a merge lets events through, and a change they make is
//! taken up by one refill afterwards.
class ChangeGuard {
public:
  ChangeGuard(uint8_t& flag) : flag_(flag), outer_(flag) { flag_ = 1; }
  ~ChangeGuard() { flag_ = outer_; }
  ChangeGuard(const ChangeGuard&) = delete;
  ChangeGuard& operator=(const ChangeGuard&) = delete;
  bool IsOuter() const { return outer_ == 0; }

private:
  uint8_t& flag_;
  uint8_t outer_;
};

} // namespace

bool XiBrListImp::HoldsChangesBack() {
  if (!markingRange_ && !changing_)
    return false;
  refillPending_ = 1;
  return true;
}

void XiBrListImp::OnRecordInserted(XiDbTableImp&, const XiDbRowImp& row) {
  if (!isOpen_ || HoldsChangesBack())
    return;
  AppendInsertedRow(row);
  AssignRowCount(false);
  UpdateChangeRules();
}

void XiBrListImp::OnRecordDeleted(XiDbTableImp&, const XiDbRowImp& row) {
  if (!isOpen_ || HoldsChangesBack())
    return;
  RemoveDeletedRow(row);
  AssignRowCount(false);
  UpdateChangeRules();
}

void XiBrListImp::OnTableRefreshed(XiDbTableImp&) {
  if (!isOpen_ || HoldsChangesBack())
    return;
  // The view may have been sorted again: the headings show its order.
  RefreshSortIndicators();
  const XiDbTable main = GetMainTable();
  const XiDbRow current = currentRowGroup_ ? currentRowGroup_->GetMainRow() : XiDbRow();
  if (!main || !HasUnsavedEdits()) {
    Refresh();
    return;
  }
  // The refill reads the current record again: the user's edits are merged into what is stored now.
  const XiDbRow saved = SavedCurrentRow();
  const XiDbRow user = XiDbRowImp::MakeCopyWithValues(*current);
  Refresh();
  // The row of the record being edited is held through the refill: it is read by its key.
  const XiDbRow stored = XiDbRowImp::MakeForTable(*main);
  const XiDbRow key = XiDbRowImp::MakeCopyWithValues(*user);
  if (main->GetIndexCount() == 0 || !main->ReadByKey(*main->IndexAt(0), *key, *stored, false))
    return; // the record is gone: the user's edits stay as they are
  if (currentRecord_ && currentRecord_->position && ListSameRecord(*main, *currentRecord_->position->GetMainRow(), *stored))
    currentRecord_->SetMainRowValues(*stored);
  KeepEditsOver(*stored, *saved, *user);
}

void XiBrListImp::OnRecordChanged(XiDbTableImp& table, const XiDbRowImp& oldRow, const XiDbRowImp& newRow) {
  const XiDbTable main = GetMainTable();
  if (!isOpen_ || !main || HoldsChangesBack())
    return;
  // A change of a joined table cannot be matched to a loaded row: the list is read again.
  if (table.GetName().Compare(main->GetName(), 1) != 0) {
    OnTableRefreshed(table);
    return;
  }
  const XiDbRow current = currentRowGroup_ ? currentRowGroup_->GetMainRow() : XiDbRow();
  if (!HasUnsavedEdits() || !ListSameRecord(*main, *current, oldRow)) {
    UpdateChangedRow(oldRow, newRow);
    return;
  }
  const XiDbRow saved = SavedCurrentRow();
  const XiDbRow user = XiDbRowImp::MakeCopyWithValues(*current);
  UpdateChangedRow(oldRow, newRow);
  KeepEditsOver(newRow, *saved, *user);
}

bool XiBrListImp::HasUnsavedEdits() const {
  // The list's own store of the current row is no other party's change.
  return !IsSaving() && currentRecord_ && currentRowGroup_ && currentRowGroup_->GetMainRow() &&
         currentRowGroup_->AccessRowCount() > 0 && currentRowGroup_->HasChanges();
}

XiDbRow XiBrListImp::SavedCurrentRow() const {
  const XiDbAccessRow& access = currentRowGroup_->AccessRowAt(0);
  return XiDbRowImp::MakeCopyWithValues(access->GetSavedRow() ? *access->GetSavedRow()
                                                               : *currentRowGroup_->GetMainRow());
}

void XiBrListImp::KeepEditsOver(const XiDbRowImp& stored, const XiDbRowImp& saved, const XiDbRowImp& user) {
  bool outer = false;
  {
    const ChangeGuard guard(changing_);
    outer = guard.IsOuter();
    // The record as now stored is what the row was read as; the user's edits stand on it, merged.
    currentRowGroup_->SetMainRowValues(stored);
    currentRowGroup_->SaveOriginalValues();
    currentRowGroup_->SetMainRowValues(user);
    MergeConcurrentChange(stored, saved);
    RedrawCurrentRow();
    RefreshRowControls();
  }
  if (outer && refillPending_) {
    refillPending_ = 0;
    OnTableRefreshed(*GetMainTable());
  }
}

XiDbRowGroup XiBrListImp::GetCurrentRecordRowGroup() const {
  return currentRecord_ ? currentRecord_->position : XiDbRowGroup();
}

void XiBrListImp::MergeConcurrentChange(const XiDbRowImp& changed, const XiDbRowImp& saved) {
  const XiDbRow current = currentRowGroup_ ? currentRowGroup_->GetMainRow() : XiDbRow();
  if (!current)
    return;
  for (int32_t index = 0; index < changed.GetColumnCount(); ++index) {
    const XiDbColumnImp& column = *changed.ColumnAt(index);
    const XiDbColumnImp* before = saved.FindColumn(column.GetName());
    const XiDbColumnImp* mine = current->FindColumn(column.GetName());
    const XiValue value = column.GetValue();
    if (!before || !mine || !value || !before->GetValue() || !mine->GetValue())
      continue;
    MergeColumnChange(*value, *before->GetValue(), *mine->GetValue());
  }
}

void XiBrListImp::MergeColumnChange(const XiValueImp& changed, const XiValueImp& saved, XiValueImp& current) {
  if (changed.Compare(saved, 1) == 0 || changed.Compare(current, 1) == 0)
    return; // the other party left it, or both made it the same
  if (current.Compare(saved, 1) == 0 || XiBrFieldImp::AsksToTakeStored(current, changed))
    current.CopyFrom(changed);
}
