/*
 * Steps through the selected rows, cells or columns of a list by scanning the live attribute words
 * from a cursor. The row cursor steers the column walk for rows and cells, so a row has to be
 * found before columns are asked for; whole columns need no row. The range holds a plain pointer
 * to the list record, which has to outlive it.
 */
#include "xi/lm/XiCellRangeImp.h"

#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

XI_DEFINE_IDENTITY(XiCellRangeImp)

namespace {

bool Selected(int32_t attrib) {
  return (attrib & kLmSelected) != 0;
}

} // namespace

bool XiCellRangeImp::ByColumns() const {
  return lm->selection_kind == LM_SEL_COLUMNS;
}

void XiCellRangeImp::RowsReset() {
  // With columns selected the row cursor is left alone, so a new range reports no rows and the
  // caller needs ByColumns to tell this case apart.
  if (lm->selection_kind == LM_SEL_CELLS || lm->selection_kind == LM_SEL_ROWS)
    row_cursor = -2;
}

void XiCellRangeImp::ColumnsReset() {
  const int32_t kind = lm->selection_kind;
  if (kind == LM_SEL_CELLS || kind == LM_SEL_ROWS || kind == LM_SEL_COLUMNS)
    col_cursor = -2;
}

bool XiCellRangeImp::Candidate(int32_t row) const {
  const XiIntRowImp* held = lm->rows->RowAt(row);
  if (!held)
    return false;
  const XiIntRecordWindow* window = lm->recwin;
  const bool shown = window->first >= 0 && row >= window->first && row <= window->last;
  // A row on screen needs a second lock to qualify, one off screen needs just one. A shown row
  // with one selected cell has 1 + 1 = 2 and passes; without selected cells it has 1 and is
  // skipped.
  return shown ? held->lock_count > 1 : held->lock_count > 0;
}

bool XiCellRangeImp::HasSelectedCell(int32_t row) const {
  for (int16_t column = 0; column < lm->nbr_columns; ++column)
    if (Selected(lm_get_attrib(lm, LM_CELL, row, column)))
      return true;
  return false;
}

int32_t XiCellRangeImp::NextRow() {
  const int32_t kind = lm->selection_kind;
  // A cursor of -1 stays there until RowsReset. With rows 1 and 4 selected, calls after a reset
  // return 1, 4, -1 and then -1 again.
  if ((kind != LM_SEL_ROWS && kind != LM_SEL_CELLS) || row_cursor == -1)
    return row_cursor;
  const int32_t count = lm->rows->Count();
  for (int32_t row = row_cursor == -2 ? 0 : row_cursor + 1; row < count; ++row) {
    const bool hit = kind == LM_SEL_ROWS ? Selected(lm_get_attrib(lm, LM_ROW, row, 0))
                                         : Candidate(row) && HasSelectedCell(row);
    if (hit)
      return row_cursor = row;
  }
  return row_cursor = -1;
}

int32_t XiCellRangeImp::LastRow() {
  const int32_t kind = lm->selection_kind;
  if (kind != LM_SEL_ROWS && kind != LM_SEL_CELLS)
    return row_cursor;
  // Searches from the end whatever the cursor says, so no reset is needed. NextRow then goes on
  // from the row found.
  for (int32_t row = lm->rows->Count() - 1; row >= 0; --row) {
    const bool hit = kind == LM_SEL_ROWS ? Selected(lm_get_attrib(lm, LM_ROW, row, 0))
                                         : Candidate(row) && HasSelectedCell(row);
    if (hit)
      return row_cursor = row;
  }
  return row_cursor = -1;
}

int32_t XiCellRangeImp::NextColumn() {
  const int32_t kind = lm->selection_kind;
  if ((kind != LM_SEL_ROWS && kind != LM_SEL_CELLS && kind != LM_SEL_COLUMNS) || col_cursor == -1)
    return col_cursor;
  // Without a current row there are no cells to walk, so the column walk ends at once.
  if (kind != LM_SEL_COLUMNS && row_cursor < 0)
    return col_cursor = -1;
  for (int32_t column = col_cursor == -2 ? 0 : col_cursor + 1; column < lm->nbr_columns; ++column) {
    // In a selected row every column counts, whatever the cell's own bit says.
    const bool hit = kind == LM_SEL_ROWS      ? true
                     : kind == LM_SEL_COLUMNS ? Selected(lm_get_attrib(lm, LM_COLUMN, column, 0))
                                              : Selected(lm_get_attrib(lm, LM_CELL, row_cursor, column));
    if (hit)
      return col_cursor = column;
  }
  return col_cursor = -1;
}

int32_t XiCellRangeImp::LastColumn() {
  const int32_t kind = lm->selection_kind;
  if (kind != LM_SEL_ROWS && kind != LM_SEL_CELLS && kind != LM_SEL_COLUMNS)
    return col_cursor;
  if (kind != LM_SEL_COLUMNS && row_cursor < 0)
    return col_cursor = -1;
  for (int32_t column = lm->nbr_columns - 1; column >= 0; --column) {
    const bool hit = kind == LM_SEL_ROWS      ? true
                     : kind == LM_SEL_COLUMNS ? Selected(lm_get_attrib(lm, LM_COLUMN, column, 0))
                                              : Selected(lm_get_attrib(lm, LM_CELL, row_cursor, column));
    if (hit)
      return col_cursor = column;
  }
  return col_cursor = -1;
}

void xi_list_cell_range(XiCellRange* out, XI_OBJ* list) {
  *out = XiCellRange();
  // The handle was emptied above, so a failed test leaves the caller with an empty range, not its
  // old one.
  if (!list || list->type != XIT_LIST || !list->v.list || !list->v.list->lm)
    return;
  *out = XiCellRange(new XiCellRangeImp(list->v.list->lm));
}
