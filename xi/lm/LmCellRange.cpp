/*
 * Turns mouse events into range selection and button presses. In a range drag, a move first
 * scrolls if the pointer is past an edge, then the point is resolved to a record and a column, and
 * the cells that differ between the old and the new rectangle are flipped. A button press
 * remembers its cell and redraws it when the pointer enters or leaves the button. Both trackers
 * keep their state in lm->track between events, and the range tracker expects the anchor and the
 * current cell to be set there before the first move.
 */
#include "xi/lm/LmCellRange.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiDraw.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiPrefs.h"
#include "xi/ctl/XiDispatch.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmDrag.h"
#include "xi/lm/LmMouse.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>
#include <cstdlib>

namespace {

//! Paces the automatic scrolling of cell-range drags (all lists).
int32_t g_rangeCounter = 0;

// The space on each side of a cell's content; a column takes up its width plus two of these.
int32_t Margin() {
  return int32_t(xi_get_pref(15));
}

// True when columns are hidden between the fixed part and the first column shown.
bool Scrolled(const LM_RECORD* lm) {
  return lm->pixel_width && lm->first_visible_column > lm->fixed_columns;
}

//! The drag's anchor or current column lies in the scrolling part.
bool RangeInScrolling(const LM_RECORD* lm) {
  return lm->track.range_active &&
         (lm->track.anchor_column >= lm->fixed_columns || lm->track.current_column >= lm->fixed_columns);
}

void ScrollRows(LM_RECORD* lm, int32_t rows) {
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = rows;
  lm_scroll(&arg);
}

// lm_get_cell_rect answers null for a column outside the list, so a hit beside the columns
// invalidates nothing.
void CellRedraw(LM_RECORD* lm, int32_t row, int32_t column) {
  XinRect rect{};
  if (lm->window && (lm->attrib & 0x40) && lm_get_cell_rect(&rect, lm, row, column, 0, 1))
    XinWindowRectInvalidate(lm->window, &rect);
}

void AutoScroll(LM_RECORD* lm, const XinEvent* native) {
  const int32_t v = native->mouse.v;
  if (v > lm->bottom) {
    // The distance past the edge goes into the pacing, and one event moves one row at most.
    if (lm_drag_scroll_step(&g_rangeCounter, v - lm->bottom))
      ScrollRows(lm, 1);
  } else if (v < lm->rows_top + 2) {
    if (lm_drag_scroll_step(&g_rangeCounter, lm->rows_top + 2 - v))
      ScrollRows(lm, -1);
  } else if (!lm->pixel_width) {
    // With a pixel width the sideways checks below use the same counter, and a reset here would
    // upset their pacing on every move at row height.
    g_rangeCounter = 0;
  }
  if (!lm->pixel_width)
    return;
  // Horizontally in window pixels: the shift into the scrolling part is taken back.
  const int32_t h = native->mouse.h + lm->left - (lm->track.shifted ? lm->scroll_offset : 0);
  const int32_t fixedEdge = lm->fixed_columns ? lm->scrolling_left : lm->left;
  if (h > lm->visible_right) {
    if (lm->last_visible_column < lm->nbr_columns - 1 && lm_drag_scroll_step(&g_rangeCounter, h - lm->visible_right))
      lm_hscroll(lm, 1, 0);
  } else if (h < fixedEdge) {
    if (lm->first_visible_column > lm->fixed_columns && lm_drag_scroll_step(&g_rangeCounter, fixedEdge - h))
      lm_hscroll(lm, -1, 0);
  } else if (lm->track.anchor_column < lm->fixed_columns && lm->track.current_column < lm->fixed_columns &&
             Scrolled(lm) && h >= lm->scrolling_left) {
    // The drag enters the scrolling part from the fixed one. With 2 fixed columns and column 5
    // shown first, columns 2 to 4 would fall into the range unseen, so the list scrolls back to
    // column 2 first.
    lm_hscroll_to(lm, lm->fixed_columns);
  }
}

//! Flips every cell that lies in exactly one of the rectangles from the anchor to the old and to
//! the new current cell.
void Rectangles(LM_RECORD* lm, int32_t record, int32_t column) {
  // The drag keeps record ids, not row indexes, because scrolling can change the index of a held
  // row; they are looked up afresh on each call.
  LM_TRACKING& track = lm->track;
  const int32_t anchorRow = lm_get_row_index(lm, track.anchor_record);
  const int32_t oldRow = lm_get_row_index(lm, track.current_record);
  const int32_t newRow = lm_get_row_index(lm, record);
  const XinRect a{std::min(anchorRow, oldRow), std::min(track.anchor_column, track.current_column),
                  std::max(anchorRow, oldRow), std::max(track.anchor_column, track.current_column)};
  const XinRect b{std::min(anchorRow, newRow), std::min(track.anchor_column, column), std::max(anchorRow, newRow),
                  std::max(track.anchor_column, column)};
  const int32_t lastRow = lm->rows->Count() - 1;
  for (int32_t r = std::min(a.top, b.top); r <= std::max(a.bottom, b.bottom); ++r)
    for (int32_t c = std::min(a.left, b.left); c <= std::max(a.right, b.right); ++c) {
      // Anchor row 2 column 1, old cell row 4 column 1, new cell row 3 column 2: row 4 column 1 is
      // flipped off, column 2 of rows 2 and 3 is flipped on, and column 1 of rows 2 and 3 lies in
      // both and stays.
      if (lm_point_in_rect(a, r, c) == lm_point_in_rect(b, r, c))
        continue;
      if (r < 0 || r > lastRow || c < 0 || c >= lm->nbr_columns)
        continue;
      // Columns that lm_cell_edge_hit refuses as a start are also passed over inside a range.
      const int32_t attrib = lm->columns[c]->attrib;
      if ((attrib & 0x4000) && !(attrib & 0x20000))
        continue;
      lm_cell_select_toggle(lm, r, c);
    }
  // Stored last, because the old rectangle above is built from these two fields.
  track.current_record = record;
  track.current_column = column;
}

} // namespace

// A range of one cell has equal edges and still contains that cell.
bool lm_point_in_rect(const XinRect& rect, int32_t v, int32_t h) {
  return rect.top <= v && v <= rect.bottom && rect.left <= h && h <= rect.right;
}

// The result starts at 1 and drops to 0 wherever a test fails, while a point outside the cells
// still gets a substitute record and column, so that a drag can go on there. A list without
// columns returns before the outputs are written, so callers preset them.
int16_t lm_cell_edge_hit(LM_RECORD* lm, const XinEvent* native, int32_t* record, int32_t* column, int16_t* flag) {
  if (lm->nbr_columns == 0)
    return 0;
  int16_t result = 1;
  const XiIntRecordWindow* window = lm->recwin;
  const int32_t v = native->mouse.v + 1;
  const int32_t y = v - lm->rows_area_top;
  bool rowEdge = false;
  const XiIntRowImp* lastRow = window->first >= 0 ? lm->rows->RowAt(window->last) : nullptr;
  // Above the rows the first shown record stands in, below them the last; record 0 means that no
  // row is shown.
  if (v < lm->heading_bottom + 2) {
    *record = window->first >= 0 ? lm_get_rec(lm, window->first) : 0;
    result = 0;
  } else if (!lastRow || v >= lm->rows_area_bottom || y >= lastRow->top + lastRow->height) {
    *record = lastRow ? lastRow->record : 0;
    result = 0;
  } else {
    for (int32_t index = window->first; index <= window->last; ++index) {
      const XiIntRowImp* row = lm->rows->RowAt(index);
      if (y < row->top || y >= row->top + row->height)
        continue;
      *record = row->record;
      // Within 2 pixels of either border: a row at top 20 with height 16 has its edges at y 20 to
      // 22 and 34 to 35.
      rowEdge = std::abs(y - row->top) <= 2 || std::abs(row->top + row->height - y) <= 2;
      break;
    }
  }
  const int32_t g = Margin();
  const int32_t h = native->mouse.h;
  // Without the scroll shift the position can be held against the list's width; h itself is
  // compared with the unscrolled x of the columns.
  const int32_t seen = h - (lm->track.shifted ? lm->scroll_offset : 0);
  const int32_t width = lm->pixel_width ? lm->pixel_width + 4 : lm->right - lm->left;
  const LM_COLUMN_RECORD* last = lm->columns[lm->nbr_columns - 1];
  bool columnEdge = false;
  if (seen >= width || h > last->x + last->width + 2 * g) {
    *column = lm->last_visible_column;
    result = 0;
  } else if (h < 0) {
    *column = Scrolled(lm) && RangeInScrolling(lm) ? lm->first_visible_column : 0;
    result = 0;
  } else {
    int32_t found = -1;
    for (int32_t c = 0; c < lm->nbr_columns; ++c) {
      const LM_COLUMN_RECORD* record_ = lm->columns[c];
      // The first column whose right edge reaches h decides; a point in the gap before it finds
      // none.
      if (record_->x + record_->width + 2 * g >= h) {
        found = h < record_->x ? -1 : c;
        break;
      }
    }
    if (found < 0) {
      *column = 0;
      result = 0;
    } else {
      // A range in the scrolling part must not jump over hidden columns into the fixed ones, so a
      // fixed column is replaced by the first visible one.
      if (Scrolled(lm) && RangeInScrolling(lm) && found < lm->fixed_columns)
        found = lm->first_visible_column;
      *column = found;
      const LM_COLUMN_RECORD* hit = lm->columns[found];
      // With a margin of 3, a column at x 100 and width 50 has its edges at h 100 to 103 and 150
      // to 156.
      columnEdge = std::abs(h - hit->x) <= g || std::abs(h - (hit->x + g + hit->width)) <= g;
    }
  }
  const int32_t attrib = *column >= 0 && *column < lm->nbr_columns ? lm->columns[*column]->attrib : 0;
  const bool selectionColumn = (attrib & 0x4000) != 0;
  *flag = !selectionColumn && (!(attrib & 0x01) || lm->track.range_edge) ? 1 : 0;
  if (selectionColumn && !(attrib & 0x20000))
    result = 0;
  if (!rowEdge && !columnEdge)
    result = 0;
  return result;
}

void lm_cell_range_track(LM_RECORD* lm, const XinEvent* native) {
  if (native->type == XinEventMouseDown || native->type == XinEventMouseDouble) {
    lm_selection_clear(lm);
    return;
  }
  // Scrolling comes first, so that the hit test finds the cell that is under the pointer
  // afterwards.
  if (native->type == XinEventMouseMove)
    AutoScroll(lm, native);
  int32_t record = 0, column = 0;
  int16_t flag = 0;
  (void)lm_cell_edge_hit(lm, native, &record, &column, &flag); // the cell under the point, edge or not
  if (native->type == XinEventMouseUp)
    lm->track.range_edge = 0;
  LM_TRACKING& track = lm->track;
  // Record 0 leaves the range as it was, and moves inside the current cell cost nothing more.
  if (record == 0 || (record == track.current_record && column == track.current_column))
    return;
  Rectangles(lm, record, column);
}

void lm_button_track(LM_RECORD* lm, const XinEvent* native, const XinEvent*) {
  LM_TRACKING& track = lm->track;
  const LM_HIT hit = lm_mouse_hit(lm, native->mouse.v, native->mouse.h);
  switch (native->type) {
  case XinEventMouseDown:
  case XinEventMouseDouble:
    track.button_active = 1;
    track.button_down = 1;
    track.button_row = hit.row;
    track.button_column = hit.column;
    if (lm->window)
      XinWindowMouseTrap(lm->window, 1);
    if (lm->list_obj) {
      xi_mouse_take(lm->list_obj);
      xi_mouse_list_set(lm->list_obj);
    }
    if (lm->window)
      xi_caret_suspend(lm->window);
    CellRedraw(lm, hit.row, hit.column);
    return;
  case XinEventMouseMove: {
    // Row and column must both match, so sliding onto another cell's button counts as off.
    const int16_t on = hit.code == 5 && hit.row == track.button_row && hit.column == track.button_column ? 1 : 0;
    if (on == track.button_down)
      return;
    track.button_down = on;
    CellRedraw(lm, track.button_row, track.button_column);
    return;
  }
  case XinEventMouseUp: {
    if (track.button_down)
      CellRedraw(lm, track.button_row, track.button_column);
    const bool on = hit.code == 5 && hit.row == track.button_row && hit.column == track.button_column;
    track.button_active = track.button_down = 0;
    // Copied before the notice, because the application may close the list in its callback; after
    // that call lm is not read again.
    XinWindow* window = lm->window;
    XI_OBJ* itf = lm->itf_obj;
    if (on)
      (void)lm_send_callback(lm, LM_CB_CELL_BTN, track.button_row, track.button_column, const_cast<XinEvent*>(native),
                             nullptr, 0, 0, nullptr, 0);
    else
      CellRedraw(lm, track.button_row, track.button_column);
    // The window is touched only while its interface is still registered, or when the list has
    // none.
    if (window && (!itf || xi_itf_is_registered(itf)))
      xi_caret_restore(window);
    return;
  }
  default: return;
  }
}

void lm_cell_select_toggle(LM_RECORD* lm, int32_t row, int32_t column) {
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (!cell)
    return;
  // The request can answer new attributes, so it has to come before the flip.
  if (!cell->requested)
    lm_do_cell_request(lm, row, column, 1);
  // Looked up again, since the callback may have changed the held rows and the old pointer could
  // dangle.
  cell = lm->rows->CellAt(row, column);
  // 0x1000 is the selected bit; the exclusive or leaves the other attributes alone.
  if (cell)
    lm_set_attrib(lm, LM_CELL, row, column, cell->attrib ^ 0x1000, 0);
}
