// The list's upkeep of the rows the list manager holds: a row inserted,
// changed or deleted in the view is patched into them (found by halving, as
// they stand in view order) without reading every row again, and the row
// numbers they show are kept right.
#include "client/browser/lists/XiBrList.h"

#include "client/browser/lists/XiBrColumn.h"
#include "client/browser/lists/XiBrListInternal.h"
#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/XiIntRecordWindow.h"

#include <algorithm>

bool XiBrListImp::FindVisibleRecord(const XiDbRowGroup& position, int32_t& index, int64_t* compares) const {
  index = 0;
  LM_RECORD* lm = ListManagerOf(*this);
  if (!lm || !view_ || !position)
    return false;
  int32_t low = 0, high = lm_get_nbr_rows(lm) - 1;
  // The new-row line stands outside the view's order: the halving leaves it out.
  if (newRowMode_ == NewRowMode::Top && IsNewRowRecord(RecordAtRow(low)))
    ++low;
  if (newRowMode_ == NewRowMode::Bottom && high >= 0 && IsNewRowRecord(RecordAtRow(high)))
    --high;
  while (low <= high) {
    const int32_t middle = low + (high - low) / 2;
    const XiBrListRow* record = RecordAtRow(middle);
    if (!record || !record->position)
      break;
    if (compares)
      ++*compares;
    const int32_t order = view_->ComparePositions(record->position, position);
    if (order == 0) {
      index = middle;
      return true;
    }
    // Any other answer than before or after (the view's update lock) ends the search: not found.
    if (order != -1 && order != 1)
      break;
    if (order < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  index = low;
  return false;
}

void XiBrListImp::AppendInsertedRow(const XiDbRowImp& row) {
  LM_RECORD* lm = ListManagerOf(*this);
  const XiDbRowGroup position = lm ? CopyOfViewGroup() : XiDbRowGroup();
  if (!position)
    return;
  position->SetMainRowValues(row);
  const int32_t record = TakeRecord(position);
  // The list manager places the record by comparing it with the ones it holds.
  const int32_t at = lm_insert_row(lm, record, MarkedAttributes(IsMainRowSelected(row) ? XI_ATR_SELECTED : 0, false));
  if (at < 0) {
    DropRecord(record);
    return;
  }
  RenumberVisibleRecords();
  lm->recwin->Refresh();
  if (InsertedFromCurrentRow(row))
    SetCurrentRowByIndex(at);
}

bool XiBrListImp::InsertedFromCurrentRow(const XiDbRowImp& row) const {
  XiDbTableImp* main = GetMainTable().Get();
  const XiDbRow current = currentRowGroup_ ? currentRowGroup_->GetMainRow() : XiDbRow();
  if (!main || !current || IsNewRowRecord(currentRecord_) || !ListSameRecord(*main, *current, row))
    return false;
  // The current row was stored as a new record (an insert of the values it was given): the current
  // record, which still stands for the record it was read from, gives way to the new one.
  const XiDbRow shown = currentRecord_ && currentRecord_->position ? currentRecord_->position->GetMainRow() : XiDbRow();
  return !shown || !ListSameRecord(*main, *shown, row);
}

void XiBrListImp::UpdateChangedRow(const XiDbRowImp& oldRow, const XiDbRowImp& newRow) {
  LM_RECORD* lm = ListManagerOf(*this);
  const XiDbRowGroup before = lm ? CopyOfViewGroup() : XiDbRowGroup();
  if (!before)
    return;
  before->SetMainRowValues(oldRow);
  const XiDbRowGroup after = CopyOfViewGroup();
  after->SetMainRowValues(newRow);
  int32_t index = 0;
  XiBrListRow* record = FindVisibleRecord(before, index) ? RecordAtRow(index) : nullptr;
  if (!record)
    return;
  const bool inPlace = view_->ComparePositions(before, after) == 0;
  record->SetMainRowValues(newRow);
  XiDbTableImp* main = GetMainTable().Get();
  const XiDbRow current = currentRowGroup_ ? currentRowGroup_->GetMainRow() : XiDbRow();
  // The current row shows the change of its record, moved or not. Its saved values follow: they are
  // what is stored now, so the other party's values do not count as an edit of the user's to store
  // again when the row is left (the user's own edits are put back over them by the caller's merge).
  if (current && (record == currentRecord_ || (main && ListSameRecord(*main, *current, oldRow)))) {
    currentRowGroup_->SetMainRowValues(newRow);
    currentRowGroup_->SaveOriginalValues();
  }
  // The row is redrawn also when it is the current record's: its cells show the values just taken,
  // and a cell being typed into keeps its typing (RedrawLoadedRow).
  if (inPlace) {
    RedrawLoadedRow(index);
    return;
  }
  // The row moves to where the view now orders it.
  const int32_t at = lm_reposition_row(lm, index);
  record->index = IndexOfRecord(*record) + 1;
  if (record != currentRecord_ && at >= 0)
    RedrawLoadedRow(at);
  RenumberVisibleRecords();
  lm->recwin->Refresh();
}

void XiBrListImp::RemoveDeletedRow(const XiDbRowImp& row) {
  LM_RECORD* lm = ListManagerOf(*this);
  const XiDbRowGroup position = lm ? CopyOfViewGroup() : XiDbRowGroup();
  if (!position)
    return;
  XiDbTableImp* main = GetMainTable().Get();
  const XiDbRow current = currentRowGroup_ ? currentRowGroup_->GetMainRow() : XiDbRow();
  if (currentRecord_ && current && main && ListSameRecord(*main, *current, row)) {
    // The record is gone: its emptied row and any text typed into it are nothing to store when the
    // focus leaves the row.
    current->Clear();
    currentRowGroup_->SaveOriginalValues();
    SetCellTextModified(false);
  }
  position->SetMainRowValues(row);
  int32_t index = 0;
  if (FindVisibleRecord(position, index)) {
    RemoveVisibleRecord(index);
    return;
  }
  // Not loaded: the rows after it (the view holds one record less before them) are numbered one less.
  const XiBrListRow* next = index < lm_get_nbr_rows(lm) ? RecordAtRow(index) : nullptr;
  if (next && next->index != IndexOfRecord(*next) + 1) {
    ShiftRowNumbers(index, -1);
    lm->recwin->Refresh();
  }
}

void XiBrListImp::RemoveVisibleRecord(int32_t index) {
  LM_RECORD* lm = ListManagerOf(*this);
  const XiBrListRow* record = lm ? RecordAtRow(index) : nullptr;
  if (!record)
    return;
  const XiDbRow main = record->position ? record->position->GetMainRow() : XiDbRow();
  const bool preselected = main && HasPreselectionKeys() && IsKeyPreselected(*main);
  XiBrListRow* const current = currentRecord_ != record ? currentRecord_ : nullptr;
  // Every row after the one deleted stands one place higher, whether or not the list has preselection
  // keys and whether or not the row was the preselected one: left unshifted, the rows of a list with
  // preselection keys would show numbers one too high. For the preselected row the shift gives the
  // numbers a renumbering from the view would.
  ShiftRowNumbers(index, -1);
  (void)lm_delete_row(lm, index);
  // The focus leaves the list while the row goes and comes back to the record it was on, which makes
  // that record current: the current record of another row stays current.
  if (current && currentRecord_ != current && RowNumberOfRecord(current) >= 0)
    SetCurrentRecord(current);
  if (!preselected)
    return;
  // The preselected record went: the row at its place, else the last shown one, becomes current.
  index = std::min(index, lm->recwin->last);
  if (index < 0) {
    ResetCurrentRow();
    return;
  }
  SetCurrentRowByIndex(index);
}

void XiBrListImp::ShiftRowNumbers(int32_t from, int32_t delta) {
  LM_RECORD* lm = ListManagerOf(*this);
  for (int32_t row = std::max(0, from); lm && row < lm_get_nbr_rows(lm); ++row) {
    XiBrListRow* record = RecordAtRow(row);
    if (record && record->index != -1)
      record->index += delta;
  }
  RedrawRowNumbers();
}

void XiBrListImp::RenumberVisibleRecords() {
  LM_RECORD* lm = ListManagerOf(*this);
  if (!lm)
    return;
  const int32_t first = lm->recwin->first, last = lm->recwin->last;
  int32_t next = 0;
  for (int32_t row = 0; row < lm_get_nbr_rows(lm); ++row) {
    XiBrListRow* record = RecordAtRow(row);
    if (!record)
      continue;
    // The first shown row and those outside the shown ones are numbered from the view; the shown rows
    // after the first follow it.
    if (row <= first || row > last)
      record->index = IndexOfRecord(*record) + 1;
    else
      record->index = next++;
    if (row == first)
      next = record->index + 1;
  }
  RedrawRowNumbers();
}

void XiBrListImp::RedrawLoadedRow(int32_t row) {
  LM_RECORD* lm = ListManagerOf(*this);
  if (!lm)
    return;
  // The row being typed into keeps the typing; the others ask for their cells again.
  const XiHandle<XiRowImp> object = cellTextModified_ && RecordAtRow(row) == currentRecord_ ? GetRow(row)
                                                                                           : XiHandle<XiRowImp>();
  if (object)
    RefreshRow(*object);
  else
    lm_cell_request(lm, LM_ROW, row, 0);
}

void XiBrListImp::RedrawRowNumbers() {
  LM_RECORD* lm = ListManagerOf(*this);
  for (int32_t index = 0; lm && index < ChildCount(); ++index) {
    const XiControl child = GetChild(index);
    if (child && child->IsKindOf(XiBrColumnImp::StaticClassId()) &&
        static_cast<XiBrColumnImp&>(*child).IsRowNumberColumn())
      lm_cell_request(lm, LM_COLUMN, index, 0);
  }
}
