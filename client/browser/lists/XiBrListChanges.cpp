// The list's reactions to changes of its view's tables: a record inserted,
// changed or deleted is patched into the loaded rows, a table read again
// empties the selection table and refills the list (the refill is owed
// instead while the focus moves), and a change another party stored to the
// record the user is editing is merged into the user's edits instead of
// overwriting them; a cell being typed into stores its text before the merge
// and shows the merged value, with the focus back in it, afterwards.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "database/model/XiDbColumn.h"
#include "framework/app/XiInterface.h"
#include "framework/lists/XiColumn.h"
#include "xi/XiList.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"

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
  // A re-read an update caused comes as any other: it refills at once, so that the user's edits of the
  // current record are merged with what the re-read brought.
  if (!isOpen_ || HoldsChangesBack())
    return;
  // The view may have been sorted again: the headings show its order.
  RefreshSortIndicators();
  // The refill waits while the focus moves, and the selection stays until it runs.
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (itf && itf->IsFocusChanging()) {
    OweRefresh();
    return;
  }
  // The records read again need not be those that were selected: the selection starts empty.
  if (selectionInTable_ && selectionTable_)
    (void)selectionTable_->EmptyTable();
  // A text typed into a cell is an edit the re-read must keep: the cell hands it to the row first.
  WithEditedCellHandedOff(IsCellTextModified(), [this] { RefillKeepingEdits(); });
}

void XiBrListImp::OweRefresh() {
  refreshPending_ = 1;
  if (context_)
    context_->SetRefreshPending();
}

void XiBrListImp::RefillKeepingEdits() {
  const XiDbTable main = GetMainTable();
  const XiDbRow current = currentRowGroup_ ? currentRowGroup_->GetMainRow() : XiDbRow();
  // A refused text keeps the cell: its row takes the record as now stored too, or storing it later would
  // write the old values back over the other party's change.
  const bool typing = IsCellTextModified() && !IsSaving() && currentRecord_ && current &&
                      currentRowGroup_->AccessRowCount() > 0;
  if (!main || (!HasUnsavedEdits() && !typing)) {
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
  if (IsSaving() || !currentRecord_ || !current || !ListSameRecord(*main, *current, oldRow)) {
    UpdateChangedRow(oldRow, newRow);
    return;
  }
  MergeIntoCurrentRecord(oldRow, newRow);
}

void XiBrListImp::MergeIntoCurrentRecord(const XiDbRowImp& oldRow, const XiDbRowImp& newRow) {
  // What the user typed into the cell becomes an edit of the row first, so the merge keeps it.
  WithEditedCellHandedOff(true, [&] {
    if (!HasUnsavedEdits()) {
      UpdateChangedRow(oldRow, newRow);
      return;
    }
    const XiDbRow saved = SavedCurrentRow();
    const XiDbRow user = XiDbRowImp::MakeCopyWithValues(*currentRowGroup_->GetMainRow());
    UpdateChangedRow(oldRow, newRow);
    KeepEditsOver(newRow, *saved, *user);
  });
}

void XiBrListImp::WithEditedCellHandedOff(bool handOff, const std::function<void()>& merge) {
  bool outer = false;
  {
    const ChangeGuard guard(changing_);
    outer = guard.IsOuter();
    const XiControl column = handOff ? LeaveEditedCell() : XiControl();
    merge();
    if (column)
      ReturnToEditedCell(*column);
  }
  if (outer && refillPending_) {
    refillPending_ = 0;
    OnTableRefreshed(*GetMainTable());
  }
}

XiControl XiBrListImp::LeaveEditedCell() {
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  if (!itf || itf->IsFocusChanging() || !HasFocusInList())
    return XiControl();
  const XiControl cell = itf->GetFocusControl();
  XiFocusLeaveEvent leave{cell, nullptr};
  // A refused text stays in the cell with the focus: the cell is left out of the redisplay.
  if (!cell->OnFocusLeave(leave))
    return XiControl();
  // A quiet move: the row is not left, so no row actions run and nothing is stored.
  itf->SetFocusQuiet();
  return static_cast<XiCellImp&>(*cell).GetColumn();
}

void XiBrListImp::ReturnToEditedCell(XiControlImp& column) {
  const int32_t row = RowNumberOfRecord(currentRecord_);
  if (row < 0 || !column.IsKindOf(XiColumnImp::StaticClassId()))
    return;
  const XiHandle<XiCellImp> cell = static_cast<XiColumnImp&>(column).GetCell(row);
  if (!cell)
    return;
  cell->CellRequest(); // the cell reads the merged value
  (void)cell->OnFocusEnter(XiControl());
  // The interface layer takes the focus only into a cell record of the list's own ring.
  XI_OBJ* list = GetXiObject();
  if (!list || !list->v.list->cell_ring)
    return;
  XI_OBJ* ring = xi_list_cell_next(list->v.list);
  ring->v.cell = XI_CELL_PART{row, cell->GetColumnNumber(), 0};
  (void)xi_set_focus_quiet(ring);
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
  // The record as now stored is what the row was read as; the user's edits stand on it, merged.
  currentRowGroup_->SetMainRowValues(stored);
  currentRowGroup_->SaveOriginalValues();
  currentRowGroup_->SetMainRowValues(user);
  if (MergeConcurrentChange(stored, saved))
    ShowMergedCurrentRow();
  else
    RedrawCurrentRow();
  RefreshRowControls();
}

void XiBrListImp::ShowMergedCurrentRow() {
  LM_RECORD* lm = ListManagerOf(*this);
  const int32_t row = RowNumberOfRecord(currentRecord_);
  if (!lm || row < 0 || !currentRecord_->position || !currentRowGroup_) {
    RedrawCurrentRow();
    return;
  }
  // A cell the user is still typing into keeps what it shows.
  const XiHandle<XiInterfaceImp> itf = GetInterface();
  const XiControl focus = cellTextModified_ && itf ? itf->GetFocusControl() : XiControl();
  const int32_t typing = focus && focus->IsKindOf(XiCellImp::StaticClassId())
                             ? static_cast<XiCellImp&>(*focus).GetColumnNumber()
                             : -1;
  // The cells are worked out from the record's position, which goes back to the record as stored.
  const XiDbRowGroup stored(new XiDbRowGroupImp(*currentRecord_->position));
  currentRecord_->position->CopyValuesFrom(*currentRowGroup_);
  for (int32_t column = 0; column < lm->nbr_columns; ++column)
    if (column != typing)
      lm_do_cell_request(lm, row, column, 0);
  currentRecord_->position->CopyValuesFrom(*stored);
}

XiDbRowGroup XiBrListImp::GetCurrentRecordRowGroup() const {
  return currentRecord_ ? currentRecord_->position : XiDbRowGroup();
}

bool XiBrListImp::MergeConcurrentChange(const XiDbRowImp& changed, const XiDbRowImp& saved) {
  const XiDbRow current = currentRowGroup_ ? currentRowGroup_->GetMainRow() : XiDbRow();
  if (!current)
    return false;
  bool taken = false;
  for (int32_t index = 0; index < changed.GetColumnCount(); ++index) {
    const XiDbColumnImp& column = *changed.ColumnAt(index);
    const XiDbColumnImp* before = saved.FindColumn(column.GetName());
    const XiDbColumnImp* mine = current->FindColumn(column.GetName());
    const XiValue value = column.GetValue();
    if (!before || !mine || !value || !before->GetValue() || !mine->GetValue())
      continue;
    taken = MergeColumnChange(*value, *before->GetValue(), *mine->GetValue()) || taken;
  }
  return taken;
}

bool XiBrListImp::MergeColumnChange(const XiValueImp& changed, const XiValueImp& saved, XiValueImp& current) {
  if (changed.Compare(saved, 1) == 0 || changed.Compare(current, 1) == 0)
    return false; // the other party left it, or both made it the same
  if (current.Compare(saved, 1) != 0 && !XiBrFieldImp::AsksToTakeStored(current, changed))
    return false;
  current.CopyFrom(changed);
  return true;
}
