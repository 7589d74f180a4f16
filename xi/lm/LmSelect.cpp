/*
 * Applies attribute words to the list, its rows, columns and cells, and builds selection on top of
 * them. lm_set_attrib hands a change to one setter per part; the row, column and cell setters
 * compare the old word with the new one, store the new one and repaint only when certain bits
 * differ. The selection calls go through the same entry, so row locks and repaints follow the
 * bits. They share lm->selection_kind, which has to match the bits in use, because clearing visits
 * only the kind it names.
 */
#include "xi/lm/LmSelect.h"

#include "host/native/XinGeometry.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <cstring>

namespace {

bool Visible(const LM_RECORD* lm) {
  return lm->window && (lm->attrib & XI_ATR_VISIBLE);
}

void Invalidate(LM_RECORD* lm, const XinRect& rect) {
  if (lm->window)
    XinWindowRectInvalidate(lm->window, &rect);
}

//! The row's rectangle in window pixels, across all columns.
void InvalidateRow(LM_RECORD* lm, int32_t row) {
  const XiIntRowImp* held = lm->rows->RowAt(row);
  if (!Visible(lm) || !held || held->top < 0)
    return;
  // held->top counts from the top of the rows area. With rows_area_top 20, a row top of 30 and a
  // height of 16, the band from 50 to 66 is invalidated.
  Invalidate(lm, XinRect{lm->rows_area_top + held->top, lm->left, lm->rows_area_top + held->top + held->height,
                         lm->right});
}

void InvalidateCell(LM_RECORD* lm, int32_t row, int32_t column) {
  XinRect rect{};
  const XiIntRowImp* held = lm->rows->RowAt(row);
  if (Visible(lm) && held && held->top >= 0 && lm_get_cell_rect(&rect, lm, row, column, 0, 1))
    Invalidate(lm, rect);
}

void SetList(LM_RECORD* lm, int32_t attrib) {
  // Read before the word is overwritten, so that hiding a visible list still repaints the place it
  // occupied.
  const bool was_visible = (lm->attrib & XI_ATR_VISIBLE) != 0;
  lm->attrib = attrib;
  // The frame and the scroll bar's gap beside the list are repainted with it.
  const XinRect rect{lm->top, lm->left, lm->bottom + 4, lm->right + 10};
  if (lm->window && (was_visible || (attrib & XI_ATR_VISIBLE)))
    Invalidate(lm, rect);
}

void SetRow(LM_RECORD* lm, int32_t row, int32_t attrib, int16_t no_redraw) {
  XiIntRowImp* held = lm->rows->RowAt(row);
  if (!held)
    return;
  // A change in bits other than these two is stored without a repaint.
  const int32_t changed = (held->attrib ^ attrib) & (kLmSelected | XI_ATR_ENABLED);
  // In row-select mode the row selected until now gives up its bit first. The nested call passes a
  // word without kLmSelected, so it cannot enter this branch again.
  if (lm->row_select_mode && (attrib & kLmSelected)) {
    const int32_t other = lm_first_selected_row(lm);
    if (other >= 0 && other != row)
      SetRow(lm, other, lm->rows->RowAt(other)->attrib & ~kLmSelected, no_redraw);
  }
  held->SetAttrib(attrib, lm);
  if (no_redraw || !changed)
    return;
  InvalidateRow(lm, row);
  if ((changed & kLmSelected) && lm_is_focus_row(lm, row) && lm_edit_state(lm) == LM_EDIT_LIVE)
    lm_focus_editor_place(lm);
}

void SetColumn(LM_RECORD* lm, int32_t column, int32_t attrib, int16_t no_redraw) {
  if (column < 0 || column >= lm->nbr_columns)
    return;
  if (lm->single_column_select && (attrib & kLmSelected))
    for (int16_t other = 0; other < lm->nbr_columns; ++other)
      if (other != column && (lm->columns[other]->attrib & kLmSelected))
        SetColumn(lm, other, lm->columns[other]->attrib & ~kLmSelected, no_redraw);
  LM_COLUMN_RECORD* record = lm->columns[column];
  // The mask covers 0x1000, 0x0800, 0x0010 and 0x0001. Going from 0x0001 to 0x1001 leaves 0x1000,
  // so the column is repainted.
  const int32_t changed = (record->attrib ^ attrib) & 0x1811;
  // Cells keep no copy of their column's text bits (0x0100, 0x0800): drawing reads them from the
  // column, so a change reaches every cell without telling each one.
  record->attrib = attrib;
  // The list object's column child carries its own copy of the word, which has to follow the
  // record's. Count and type are tested before v.column is used.
  if (XI_OBJ* list = lm->list_obj; list && list->type == XIT_LIST && column < list->nbr_children &&
                                  list->children[column]->type == XIT_COLUMN)
    list->children[column]->v.column->attrib = attrib;
  // Selecting a column ends a selection of cells or rows. With LM_SEL_NONE the clear does nothing
  // and only the kind changes; with LM_SEL_COLUMNS the columns already selected stay so, unless
  // single_column_select is on.
  if ((attrib & kLmSelected) && lm->selection_kind != LM_SEL_COLUMNS && lm->selection_kind != LM_SEL_UNTRACKED) {
    lm_selection_clear(lm);
    lm->selection_kind = LM_SEL_COLUMNS;
  }
  if (!changed)
    return;
  XinRect rect{};
  if (Visible(lm) && lm_get_rect(lm, LM_COLUMN, column, &rect))
    Invalidate(lm, rect);
  int32_t row = 0, focus_column = 0;
  int16_t flag = 0;
  if (lm_focus_cell_get(lm, &row, &focus_column, &flag) && focus_column == column && !flag &&
      lm_edit_state(lm) != LM_EDIT_LIVE)
    lm_focus_editor_place(lm);
}

void SetCell(LM_RECORD* lm, int32_t row, int32_t column, int32_t attrib, int16_t no_redraw) {
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (!cell || !cell->requested)
    return;
  const int32_t changed = (cell->attrib ^ attrib) & 0x11010;
  // Rows with selected cells stay held while cells are the selection.
  if (lm->selection_kind == LM_SEL_CELLS && ((cell->attrib ^ attrib) & kLmSelected)) {
    if (attrib & kLmSelected)
      cell->row->Lock();
    else if (cell->row->lock_count > 0)
      cell->row->Unlock();
  }
  cell->attrib = attrib;
  if (no_redraw || !changed)
    return;
  InvalidateCell(lm, row, column);
  if (lm_is_focus_cell(lm, row, column, false) && lm_edit_state(lm) != LM_EDIT_LIVE)
    lm_focus_editor_place(lm);
}

} // namespace

void lm_set_attrib(LM_RECORD* lm, int32_t part, int32_t index, int32_t column, int32_t attrib, int16_t no_redraw) {
  switch (part) {
  case LM_LIST: SetList(lm, attrib); break;
  case LM_ROW: SetRow(lm, index, attrib, no_redraw); break;
  case LM_COLUMN: SetColumn(lm, index, attrib, no_redraw); break;
  case LM_CELL: SetCell(lm, index, column, attrib, no_redraw); break;
  default: break;
  }
}

void lm_select_row(LM_RECORD* lm, int32_t row, int32_t column, int16_t dbl_click, int16_t flag) {
  XiIntRowImp* held = lm->rows->RowAt(row);
  if (!held)
    return;
  const int32_t record = held->record;
  int32_t was_first = lm_first_selected_row(lm);
  if (lm->selection_kind != LM_SEL_ROWS && lm->selection_kind != LM_SEL_UNTRACKED) {
    // The row is found again by its record after the clear.
    lm_selection_clear(lm);
    lm->selection_kind = LM_SEL_ROWS;
    row = lm_get_row_index(lm, record);
    held = lm->rows->RowAt(row);
    if (!held)
      return;
    // Keeps the was_first == row test after the callback from ending the call before the row is
    // selected.
    was_first = -1;
  } else if (was_first >= 0 && was_first != row) {
    lm_set_attrib(lm, LM_ROW, was_first, 0, lm->rows->RowAt(was_first)->attrib & ~kLmSelected, 0);
  }
  const int32_t attrib = held->attrib | kLmSelected;
  // A tracked list outside row-select mode takes the bit at once, without asking the application.
  if (lm->selection_kind != LM_SEL_UNTRACKED && !lm->row_select_mode) {
    lm_set_attrib(lm, LM_ROW, row, 0, attrib, 0);
    return;
  }
  XI_OBJ* itf = lm->itf_obj;
  const int32_t notified = column == -1 ? lm_first_select_column(lm) : column;
  // The row gets its bit only after a nonzero answer. On zero it stays as it was, while another
  // row deselected above does not get its bit back.
  const int32_t passed = lm_send_select_callback(lm, row, notified, dbl_click, 1, 0, 0, flag);
  // The interface test comes first, because lm must not be touched once the interface is gone.
  // When was_first equals row, the bit was never removed and nothing is left to set.
  if ((itf && !xi_itf_is_registered(itf)) || !passed || was_first == row)
    return;
  // The application may have changed the held rows meanwhile.
  const int32_t again = lm_get_row_index(lm, record);
  if (again >= 0)
    lm_set_attrib(lm, LM_ROW, again, 0, lm->rows->RowAt(again)->attrib | kLmSelected, 0);
}

void lm_selection_clear(LM_RECORD* lm) {
  switch (lm->selection_kind) {
  case LM_SEL_CELLS:
    for (int32_t row = 0; row < lm->rows->Count(); ++row)
      for (int16_t column = 0; column < lm->nbr_columns; ++column)
        if (XiIntCellImp* cell = lm->rows->CellAt(row, column); cell && (cell->attrib & kLmSelected))
          lm_set_attrib(lm, LM_CELL, row, column, cell->attrib & ~kLmSelected, 0);
    break;
  case LM_SEL_ROWS:
    for (int32_t row = 0; row < lm->rows->Count(); ++row)
      if (XiIntRowImp* held = lm->rows->RowAt(row); held->attrib & kLmSelected)
        lm_set_attrib(lm, LM_ROW, row, 0, held->attrib & ~kLmSelected, 0);
    break;
  case LM_SEL_COLUMNS:
    for (int16_t column = 0; column < lm->nbr_columns; ++column)
      if (lm->columns[column]->attrib & kLmSelected)
        lm_set_attrib(lm, LM_COLUMN, column, 0, lm->columns[column]->attrib & ~kLmSelected, 0);
    break;
  default: return;
  }
  // Set last, because SetCell releases row locks only while the kind is still LM_SEL_CELLS.
  lm->selection_kind = LM_SEL_NONE;
}

int32_t lm_first_selected_row(LM_RECORD* lm) {
  for (int32_t row = 0; row < lm->rows->Count(); ++row)
    if (lm->rows->RowAt(row)->attrib & kLmSelected)
      return row;
  return -1;
}

int32_t lm_first_select_column(LM_RECORD* lm) {
  for (int16_t column = 0; column < lm->nbr_columns; ++column)
    if (lm->columns[column]->attrib & kLmSelectColumn)
      return column;
  // Column 0 is also the fallback, so a caller cannot tell "none" from a first column that has the
  // bit.
  return 0;
}

bool lm_cell_selected(LM_RECORD* lm, int32_t row, int32_t column) {
  const XiIntRowImp* held = lm->rows->RowAt(row);
  if (!held || column < 0 || column >= lm->nbr_columns)
    return false;
  const XiIntCellImp* cell = lm->rows->CellAt(row, column);
  // A missing cell can still show as selected through its row or column.
  return (held->attrib & kLmSelected) || (lm->columns[column]->attrib & kLmSelected) ||
         (cell && (cell->attrib & kLmSelected));
}

bool lm_cell_column_enabled(LM_RECORD* lm, int32_t column) {
  return column >= 0 && column < lm->nbr_columns && (lm->columns[column]->attrib & XI_ATR_ENABLED);
}
