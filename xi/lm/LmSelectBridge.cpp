/*
 * Changes row, column and cell attributes for mouse handling and keeps the selection kind in step
 * with them. It works on the same record fields as lm_set_attrib but does not call it, and it
 * repaints a changed cell by invalidating its whole row. lm_mouse_select_row first removes the old
 * selection, then either sets the new bit directly or asks the application and sets it afterwards.
 */
#include "xi/lm/LmSelectBridge.h"

#include "host/native/XinGeometry.h"
#include "xi/XiInterface.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

namespace {

constexpr int32_t kSelected = 0x1000;

bool Shown(const LM_RECORD* lm) {
  return lm->window && (lm->attrib & 0x40);
}

void InvalidateRow(LM_RECORD* lm, int32_t row) {
  XinRect rect{};
  // Rows outside the record window's first to last range are not on screen and need no repaint.
  if (!Shown(lm) || row < lm->recwin->first || row > lm->recwin->last || !lm_get_rect(lm, 1, row, &rect))
    return;
  XinWindowRectInvalidate(lm->window, &rect);
}

void InvalidateColumn(LM_RECORD* lm, int32_t column) {
  XinRect rect{};
  if (Shown(lm) && lm_get_rect(lm, 2, column, &rect))
    XinWindowRectInvalidate(lm->window, &rect);
}

//! The interface (taken before a callback: the list may be gone after it) is still there.
bool Alive(XI_OBJ* itf) {
  return !itf || xi_itf_is_registered(itf);
}

} // namespace

void lm_mouse_set_attrib(LM_RECORD* lm, int32_t part, int32_t index, int32_t index2, int32_t attrib) {
  switch (part) {
  case LM_ROW: {
    XiIntRowImp* row = lm->rows->RowAt(index);
    if (!row)
      return;
    // Only one row may be selected in this mode, so the earlier one is cleared first. The nested
    // call passes a word without the bit and therefore goes no deeper.
    if (lm->row_select_mode && (attrib & kSelected)) {
      const int32_t other = lm_mouse_first_selected_row(lm);
      if (other >= 0 && other != index)
        lm_mouse_set_attrib(lm, LM_ROW, other, 0, lm->rows->RowAt(other)->attrib & ~kSelected);
    }
    const int32_t changed = (row->attrib ^ attrib) & 0x1001;
    row->SetAttrib(attrib, lm);
    if (changed)
      InvalidateRow(lm, index);
    return;
  }
  case LM_COLUMN: {
    if (index < 0 || index >= lm->nbr_columns)
      return;
    LM_COLUMN_RECORD* column = lm->columns[index];
    const int32_t changed = (column->attrib ^ attrib) & 0x1811;
    column->attrib = attrib;
    // Kind 4 is left alone, so further columns add to the selection, and kind 0 stays untracked.
    // From kinds 2 and 3 the selected cells or rows are cleared first.
    if ((attrib & kSelected) && lm->selection_kind != 4 && lm->selection_kind != 0) {
      lm_mouse_selection_clear(lm);
      column->attrib = attrib;
      lm->selection_kind = 4;
    }
    if (changed)
      InvalidateColumn(lm, index);
    return;
  }
  case LM_CELL: {
    XiIntCellImp* cell = lm->rows->CellAt(index, index2);
    if (!cell || !cell->requested)
      return;
    const int32_t changed = (cell->attrib ^ attrib) & 0x11010;
    // Rows with selected cells stay held.
    if (lm->selection_kind == 2 && (changed & kSelected)) {
      XiIntRowImp* row = lm->rows->RowAt(index);
      if (attrib & kSelected)
        row->Lock();
      else
        row->Unlock();
    }
    cell->attrib = attrib;
    if (changed)
      InvalidateRow(lm, index);
    return;
  }
  default: return;
  }
}

void lm_mouse_selection_clear(LM_RECORD* lm) {
  switch (lm->selection_kind) {
  case 2:
    for (int32_t r = 0; r < lm->rows->Count(); ++r)
      for (int32_t c = 0; c < lm->nbr_columns; ++c)
        if (XiIntCellImp* cell = lm->rows->CellAt(r, c); cell && (cell->attrib & kSelected))
          lm_mouse_set_attrib(lm, LM_CELL, r, c, cell->attrib & ~kSelected);
    lm->recwin->Tidy();
    break;
  case 3:
    for (int32_t r = 0; r < lm->rows->Count(); ++r)
      if (XiIntRowImp* row = lm->rows->RowAt(r); row->attrib & kSelected)
        lm_mouse_set_attrib(lm, LM_ROW, r, 0, row->attrib & ~kSelected);
    lm->recwin->Tidy();
    break;
  case 4:
    for (int32_t c = 0; c < lm->nbr_columns; ++c)
      if (lm->columns[c]->attrib & kSelected)
        lm_mouse_set_attrib(lm, LM_COLUMN, c, 0, lm->columns[c]->attrib & ~kSelected);
    break;
  default: return;
  }
  // The kind changes only after the loops, since the cell case releases its locks only while the
  // kind is 2.
  lm->selection_kind = 1;
}

void lm_mouse_select_row(LM_RECORD* lm, int32_t row, int32_t column, int16_t dbl_click, int16_t flag) {
  XI_OBJ* const itf = lm->itf_obj;
  const int32_t first = lm_mouse_first_selected_row(lm);
  if (lm->selection_kind != 3 && lm->selection_kind != 0) {
    lm_mouse_selection_clear(lm);
    lm->selection_kind = 3;
  } else if (first >= 0 && first != row) {
    lm_mouse_set_attrib(lm, LM_ROW, first, 0, lm->rows->RowAt(first)->attrib & ~kSelected);
  }
  XiIntRowImp* held = lm->rows->RowAt(row);
  if (!held)
    return;
  const int32_t attrib = held->attrib | kSelected;
  // Only kind 0 or row-select mode goes on to the notice; otherwise the row is selected here
  // without one.
  if (lm->selection_kind != 0 && !lm->row_select_mode) {
    lm_mouse_set_attrib(lm, LM_ROW, row, 0, attrib);
    return;
  }
  // A negative column becomes the first one with 0x4000, or 0 if there is none. For the words
  // 0x0001, 0x4001, 0x4001 the notice names column 1.
  if (column < 0) {
    column = 0;
    for (int32_t c = 0; c < lm->nbr_columns; ++c)
      if (lm->columns[c]->attrib & 0x4000) {
        column = c;
        break;
      }
  }
  const int32_t record = held->record;
  const bool sent = lm_send_select_callback(lm, row, column, dbl_click, 1, 0, 0, flag) != 0;
  // Alive is tested before lm is used again. A row that was already the first selected one still
  // has its bit, so it is not set a second time.
  if (!sent || !Alive(itf) || first == row)
    return;
  // The application may have changed the held rows while it had the notice.
  const int32_t again = lm_get_row_index(lm, record);
  if (again >= 0)
    lm_mouse_set_attrib(lm, LM_ROW, again, 0, lm->rows->RowAt(again)->attrib | kSelected);
}

int32_t lm_mouse_first_selected_row(LM_RECORD* lm) {
  for (int32_t r = 0; r < lm->rows->Count(); ++r)
    if (lm->rows->RowAt(r)->attrib & kSelected)
      return r;
  return -1;
}
