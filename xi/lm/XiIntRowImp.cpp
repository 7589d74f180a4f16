/*
 * Holds the rows a list has fetched, in the order the application's compare callback gives, with
 * one cell per column. A fetch offers the application the held neighbour as a candidate: the same
 * record in the answer keeps that row, another one makes a new row. Inserts and removals also
 * shift the row indexes kept in the list's redraw ranges and cell ring, while the record window
 * corrects its own. Locks, taken for shown and for selected rows, decide what DropUnlocked leaves;
 * a removed row's record is released to the application.
 */
#include "xi/lm/XiIntRowImp.h"

#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmRedraw.h"
#include "xi/lm/LmSelect.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiIntRowImp)

namespace {

constexpr int32_t kSelected = 0x1000;

//! Row indexes held outside the array follow an insert (+1) or a removal (-1) at the index: the
//! deferred redraw ranges and the cell records of the list's ring other than the current one,
//! unless the current one is the interface's focus cell.
void Shift(LM_RECORD* lm, int32_t index, int32_t delta) {
  lm_redraw_shift(lm, index, delta);
  XI_OBJ* list = lm->list_obj;
  XI_LIST_DATA* data = list && list->type == XIT_LIST ? list->v.list : nullptr;
  if (!data || !data->cell_ring)
    return;
  const XI_OBJ* focus = lm_focus_cell_obj(lm);
  for (int16_t i = 0; i < 6; ++i)
    if ((i != data->current_cell || focus == &data->cell_ring[i]) && data->cell_ring[i].v.cell.row >= index)
      data->cell_ring[i].v.cell.row += delta;
}

} // namespace

XiIntRowImp::XiIntRowImp(LM_RECORD* lm) {
  cells.reserve(size_t(lm->nbr_columns ? lm->nbr_columns : 10));
  for (int16_t i = 0; i < lm->nbr_columns; ++i)
    cells.push_back(XiIntCell(new XiIntCellImp(this, lm->columns[i])));
}

void XiIntRowImp::SetAttrib(int32_t attributes, LM_RECORD* lm) {
  const int32_t before = attrib;
  attrib = attributes;
  // Selecting a row ends a selection of cells or columns: the current one is cleared first, since a
  // clear only touches the kind the list names.
  if ((attributes & kSelected) && lm->selection_kind != LM_SEL_ROWS && lm->selection_kind != LM_SEL_UNTRACKED) {
    lm_selection_clear(lm);
    lm->selection_kind = LM_SEL_ROWS;
  }
  // Without row_select_mode or a row selection the bit is stored but takes no lock. Beyond this,
  // only a change counts: 0 to 0x1000 locks once, 0x1000 again does nothing, back to 0 unlocks.
  if (!lm->row_select_mode && lm->selection_kind != LM_SEL_ROWS)
    return;
  // Selected rows stay held.
  if ((attributes & kSelected) && !(before & kSelected))
    Lock();
  else if (!(attributes & kSelected) && (before & kSelected))
    Unlock();
}

void XiIntRowImp::CalcHeight(LM_RECORD* lm) {
  int32_t needed = lm->row_pitch;
  // Finding the row's own index means walking the held rows, so it is done only for a wrapping
  // column. A row not yet in the array keeps index -1, so callers insert a row before measuring
  // it.
  const bool wraps = std::any_of(cells.begin(), cells.end(), [](const XiIntCell& cell) {
    return cell->column && cell->column->wrap;
  });
  int32_t index = -1; // a wrapping column's cell is asked for first, where the row is held
  for (int32_t i = 0; wraps && lm->rows && i < lm->rows->Count() && index < 0; ++i)
    index = lm->rows->RowAt(i) == this ? i : -1;
  for (int32_t c = 0; c < int32_t(cells.size()); ++c)
    needed = std::max(needed, cells[size_t(c)]->Height(lm, index, c));
  // The tallest cell decides, capped at the rows area: cells needing 33 and 50 give 50, or 40 in
  // an area of 40.
  height = std::min(needed, lm->rows_area_height);
}

void XiIntRowImp::InsertColumn(LM_RECORD* lm, int32_t column) {
  // The list's column table must already hold the new column at this index, as the cell takes its
  // column from there.
  cells.insert(cells.begin() + column, XiIntCell(new XiIntCellImp(this, lm->columns[column])));
}

bool XiIntRowImp::TooltipsPlace(LM_RECORD* lm) {
  for (int32_t c = 0; c < int32_t(cells.size()) && c < lm->nbr_columns; ++c) {
    XiIntCellImp* cell = cells[size_t(c)].Get();
    // With 1 fixed column and 3 to 5 visible, columns 0 and 3 to 6 can have tooltips; 1, 2 and
    // those from 7 on lose theirs.
    const bool scrolledAway =
        c >= lm->fixed_columns && (c < lm->first_visible_column || c > lm->last_visible_column + 1);
    if (scrolledAway) {
      cell->TooltipRemove(lm->window);
      continue;
    }
    if (cell->tooltip_text.empty() || top < 0)
      continue;
    XinRect column{}, list{};
    lm_get_rect(lm, 2, c, &column);
    lm_get_rect(lm, 0, 0, &list);
    // The column is cut to the list's sides, so a tooltip does not reach past them. With the rows
    // area at 25 and the row's top at 40, the rectangle starts at 65.
    XinRect rect{lm->rows_area_top + top, std::max(column.left, list.left), 0, std::min(column.right, list.right)};
    rect.bottom = rect.top + height;
    if (!cell->TooltipPlace(lm, rect))
      return false;
  }
  return true;
}

void XiIntRowImp::TooltipsRemove(LM_RECORD* lm) {
  for (XiIntCell& cell : cells)
    cell->TooltipRemove(lm->window);
}

void XiIntRowImp::DeleteColumn(int32_t column) {
  if (column >= 0 && column < int32_t(cells.size()))
    cells.erase(cells.begin() + column);
}

XiIntRowArray::XiIntRowArray(LM_RECORD* lm) : lm_(lm) {
  rows_.reserve(10);
}

XiIntRowArray::~XiIntRowArray() {
  for (const XiIntRow& row : rows_) {
    row->TooltipsRemove(lm_);
    lm_send_record_free(lm_, row->record);
  }
}

XiIntRowImp* XiIntRowArray::RowAt(int32_t index) const {
  return index >= 0 && index < Count() ? rows_[size_t(index)].Get() : nullptr;
}

XiIntCellImp* XiIntRowArray::CellAt(int32_t row, int32_t column) const {
  XiIntRowImp* held = RowAt(row);
  if (!held || column < 0 || column >= int32_t(held->cells.size()))
    return nullptr;
  return held->cells[size_t(column)].Get();
}

// Matches the id itself without asking the application, unlike Search, so it does not depend on
// the rows being in order.
int32_t XiIntRowArray::IndexOf(int32_t record) const {
  for (int32_t i = 0; i < Count(); ++i)
    if (rows_[size_t(i)]->record == record)
      return i;
  return -1;
}

XiIntRow XiIntRowArray::MakeRow(int32_t record, int32_t attrib, int32_t color) {
  XiIntRow row(new XiIntRowImp(lm_));
  row->record = record;
  row->SetAttrib(attrib, lm_);
  row->row_color = color;
  return row;
}

void XiIntRowArray::Take(XiIntRowImp* row, int32_t attrib, int32_t color) {
  // While cell_range_selection is set, a selected row stays selected even if the answer lacks the
  // bit.
  if (lm_->cell_range_selection && (row->attrib & 0x1000))
    attrib |= 0x1000;
  row->SetAttrib(attrib, lm_);
  row->row_color = color;
}

int32_t XiIntRowArray::Fetch(int32_t type, int32_t ref_record, XiIntRowImp* candidate, int32_t new_index,
                             bool* inserted) {
  *inserted = false;
  // The candidate's record and attributes are filled in beforehand, so an answer that leaves them
  // alone keeps the held row. An unchanged selected bit beside a new record is therefore the
  // candidate's, and is cleared below.
  int32_t record = candidate ? candidate->record : 0;
  int32_t attrib = candidate ? candidate->attrib : 0;
  int32_t color = 0;
  if (lm_get_record(lm_, type, &ref_record, &record, 0, &color, &attrib))
    return -1;
  if (candidate && candidate->record == record) {
    Take(candidate, attrib, color);
    return new_index;
  }
  // A new record does not take the selection of the held row it was offered in place of.
  if (candidate && (candidate->attrib & 0x1000) && attrib == candidate->attrib)
    attrib &= ~0x1000;
  XiIntRow row(new XiIntRowImp(lm_));
  row->record = record;
  // The row has no height yet and the record window's indexes are not shifted here; the caller
  // does both when inserted is set.
  Insert(new_index, row);
  *inserted = true;
  Take(row.Get(), attrib, color);
  return new_index;
}

int32_t XiIntRowArray::FetchFirst(bool* inserted) {
  return Fetch(LM_CB_GET_FIRST, 0, RowAt(0), 0, inserted);
}

int32_t XiIntRowArray::FetchLast(bool* inserted) {
  const int32_t result = Fetch(LM_CB_GET_LAST, 0, RowAt(Count() - 1), Count(), inserted);
  // The kept last row stays where it is.
  return result < 0 ? result : (*inserted ? result : Count() - 1);
}

int32_t XiIntRowArray::FetchNext(int32_t index, bool* inserted) {
  XiIntRowImp* given = RowAt(index);
  return Fetch(LM_CB_GET_NEXT, given ? given->record : 0, RowAt(index + 1), index + 1, inserted);
}

int32_t XiIntRowArray::FetchPrev(int32_t index, bool* inserted) {
  XiIntRowImp* given = RowAt(index);
  bool made = false;
  // From row 4, a kept candidate is row 3, while a new row takes index 4 and pushes the given row
  // to 5.
  const int32_t at = Fetch(LM_CB_GET_PREV, given ? given->record : 0, RowAt(index - 1), index, &made);
  *inserted = made;
  // A reused row is the one before the given row.
  return at < 0 ? at : (made ? at : index - 1);
}

int32_t XiIntRowArray::FetchPercent(int32_t percent, bool* inserted) {
  *inserted = false;
  int32_t ref = 0, record = 0, color = 0, attrib = 0;
  if (lm_get_record(lm_, LM_CB_GET_FIRST, &ref, &record, int16_t(percent), &color, &attrib))
    return -1;
  int32_t index = 0;
  // The answer can belong anywhere among the held rows, so its place is searched instead of
  // offering a candidate.
  if (Search(record, &index)) {
    lm_send_record_free(lm_, record); // the held row stands for it
  } else {
    XiIntRow row(new XiIntRowImp(lm_));
    row->record = record;
    Insert(index, row);
    *inserted = true;
  }
  Take(RowAt(index), attrib, color);
  return index;
}

bool XiIntRowArray::Search(int32_t record, int32_t* index) {
  int32_t low = 0, high = Count() - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    // 0 means the held record sorts after the one sought, 1 before it, anything else equal. For 25
    // among 10, 20, 30, in number order, 20 gives 1 and 30 gives 0, so low ends at 2, the
    // insertion index. The rows must already be in this order.
    switch (lm_send_compare(lm_, rows_[size_t(middle)]->record, record)) {
    case 0: high = middle - 1; break;
    case 1: low = middle + 1; break;
    default:
      *index = middle;
      return true;
    }
  }
  *index = low;
  return false;
}

void XiIntRowArray::Insert(int32_t index, const XiIntRow& row) {
  index = std::clamp(index, 0, Count());
  rows_.insert(rows_.begin() + index, row);
  Shift(lm_, index, 1);
}

void XiIntRowArray::Remove(int32_t index) {
  if (!RowAt(index))
    return;
  // This handle keeps the row alive after the erase, since its record is still needed for the
  // release.
  const XiIntRow row = rows_[size_t(index)];
  row->TooltipsRemove(lm_);
  rows_.erase(rows_.begin() + index);
  Shift(lm_, index, -1);
  lm_send_record_free(lm_, row->record);
}

int32_t XiIntRowArray::Reposition(int32_t index) {
  if (!RowAt(index))
    return index;
  const XiIntRow row = rows_[size_t(index)];
  rows_.erase(rows_.begin() + index);
  Shift(lm_, index, -1);
  // The index counts without the row itself: moving A behind C in A, B, C, D searches B, C, D and
  // gives 2. The record stays held, so nothing is released.
  int32_t at = 0;
  (void)Search(row->record, &at); // the row is out of the array: only its place is sought
  rows_.insert(rows_.begin() + at, row);
  Shift(lm_, at, 1);
  return at;
}

void XiIntRowArray::DropUnlocked(int32_t* first, int32_t* last, int32_t* last_full) {
  // Going from the end, a removal does not move the rows still to be visited. With 5 to 8 shown,
  // dropping row 10 changes nothing and dropping row 2 gives 4 to 7.
  for (int32_t i = Count() - 1; i >= 0; --i) {
    if (rows_[size_t(i)]->IsLocked())
      continue;
    Remove(i);
    for (int32_t* index : {first, last, last_full})
      if (*index > i)
        --*index;
  }
}

void XiIntRowArray::InsertColumn(int32_t column) {
  for (XiIntRow& row : rows_)
    row->InsertColumn(lm_, column);
}

void XiIntRowArray::DeleteColumn(int32_t column) {
  for (XiIntRow& row : rows_)
    row->DeleteColumn(column);
}

bool XiIntRowArray::TooltipsPlace(int32_t first, int32_t last) {
  const bool visible = (lm_->attrib & 0x40) != 0;
  for (int32_t i = 0; i < Count(); ++i) {
    XiIntRowImp* row = rows_[size_t(i)].Get();
    // In a hidden list every row takes the other branch and loses its tooltips.
    if (visible && i >= first && i <= last) {
      if (!row->TooltipsPlace(lm_))
        return false;
    } else {
      row->TooltipsRemove(lm_);
    }
  }
  return true;
}

void XiIntRowArray::TooltipsRemove() {
  for (XiIntRow& row : rows_)
    row->TooltipsRemove(lm_);
}
