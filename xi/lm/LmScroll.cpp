#include "xi/lm/LmScroll.h"

#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmMouse.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

namespace {

bool Visible(const LM_RECORD* lm) {
  return lm->window && (lm->attrib & XI_ATR_VISIBLE);
}

void InvalidateRows(LM_RECORD* lm) {
  if (!Visible(lm))
    return;
  const XinRect area{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right};
  XinWindowRectInvalidate(lm->window, &area);
}

//! Paints now what the list made invalid, so that the rows show their new state before the caller
//! goes on.
void Update(LM_RECORD* lm) {
  if (Visible(lm))
    XinWindowPaintPending(lm->window);
}

//! Moves the rows area's pixels up by the distance (down when negative). The heading and the frame
//! are not drawn again around the move: they lie outside the moved area, and a paint of the
//! uncovered rows is clipped to them, so they keep their pixels.
void ScrollRowsArea(LM_RECORD* lm, int32_t distance) {
  const XinRect area{lm->rows_area_top, lm->rows_area_left, lm->rows_area_bottom, lm->rows_area_right};
  XinWindowRectScroll(lm->window, &area, 0, -distance);
}

XinWindow* VerticalBar(LM_RECORD* lm) {
  return lm->list_obj && lm->list_obj->type == XIT_LIST && lm->list_obj->v.list ? lm->list_obj->v.list->vscroll
                                                                                 : nullptr;
}

//! Gives the focus to the cell of the record's row and the column when that row is shown; a refusal
//! leaves it where it is.
void FocusRecord(LM_RECORD* lm, int32_t record, int32_t column) {
  const XiIntRecordWindow* window = lm->recwin;
  const int32_t index = lm_get_row_index(lm, record);
  if (index < 0 || window->first < 0 || index < window->first || index > window->last)
    return;
  XI_OBJ* list = lm->list_obj;
  if (!list || list->type != XIT_LIST || !list->v.list)
    return;
  XI_OBJ* cell = xi_list_cell_next(list->v.list);
  cell->v.cell = XI_CELL_PART{index, column, 0};
  (void)xi_focus_set(cell, 0);
}

//! A list asked to fit its rows once shrinks, with its window, to the rows shown after its first
//! scroll when they end above the rows area's bottom; the request is spent either way.
void FitOnce(LM_RECORD* lm) {
  if (!lm->fit_once)
    return;
  lm->fit_once = 0;
  const XiIntRecordWindow* window = lm->recwin;
  const XiIntRowImp* last = window->last >= 0 ? lm->rows->RowAt(window->last) : nullptr;
  if (!last || lm->rows_area_top + last->top + last->height >= lm->rows_area_bottom)
    return;
  const XI_LIST_DATA* data = lm->list_obj && lm->list_obj->type == XIT_LIST ? lm->list_obj->v.list : nullptr;
  const int32_t hbar = data && data->hscroll ? int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)) : 0;
  const int32_t vbar = data && data->vscroll ? int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)) : 0;
  const int32_t heading = lm->rows_top - lm->top - 2;
  const int32_t oldHeight = lm->bottom - lm->top, oldWidth = lm->right - lm->left;
  lm_set_size(lm, last->top + last->height + heading + hbar + 3, lm->pixel_width + vbar + 4);
  XinRect client{};
  if (!lm->window || !XinWindowRectGet(lm->window, &client))
    return;
  client.bottom -= oldHeight - (lm->bottom - lm->top);
  client.right -= oldWidth - (lm->right - lm->left);
  XinWindowRectTranslate(lm->window, lm->window->parent, &client); // placed in its parent's terms
  XinWindowRectSet(lm->window, &client);
}

//! After a scroll: asked to, the focus comes back to the list when it is on no cell; otherwise
//! the focus cell's editing resumes.
void RestoreFocus(LM_RECORD* lm, int16_t restore) {
  const XI_ITF_DATA* itf = xi_itf_data(lm->itf_obj);
  const XI_OBJ* focus = itf ? itf->focus : nullptr;
  if (restore && lm->list_obj && (!focus || focus->type != XIT_CELL)) {
    (void)xi_focus_set(lm->list_obj, 0); // a refusal leaves the focus where it is
    return;
  }
  lm_start_edit(lm, 1);
}

//! A list that frames its focus row draws that row anew after a scroll (the moved pixels carry the
//! frame from its old place) and places the editor in it again.
void RedrawFocusRow(LM_RECORD* lm) {
  int32_t row = -1, column = -1;
  int16_t notShown = 0;
  if (!lm->frame_focus_row || lm->recwin->first < 0 || !lm_focus_cell_get(lm, &row, &column, &notShown) ||
      notShown || !lm->rows->RowAt(row))
    return;
  const int32_t state = lm_edit_state(lm);
  if (state != LM_EDIT_LIVE && state != LM_EDIT_SUSPENDED)
    return;
  lm_invalidate_rows(lm, row, row, 1, -1, 1);
  lm_focus_editor_place(lm);
}

} // namespace

void lm_scroll(LM_SCROLL_ARG* arg) {
  LM_RECORD* lm = arg->lm;
  XiIntRecordWindow* window = lm->recwin;
  // The interface keeps no drawing-in-bulk state, so the list's visibility alone decides whether
  // the window's pixels may be moved.
  int32_t code = arg->nbr_lines;
  if (code == LM_SCROLL_FIRST && arg->percent == 100)
    code = LM_SCROLL_LAST;
  if (window->first < 0)
    code = LM_SCROLL_FIRST;
  if (arg->have_rec)
    code = arg->rec_at_top ? LM_SCROLL_FIRST : LM_SCROLL_LAST;
  const int32_t before = window->first >= 0 ? lm_get_rec(lm, window->first) : 0;
  // Editing is suspended while the rows move: the focus row is found again by its record, and the
  // caret goes with the edit until editing resumes, so it is never moved with the pixels. The row
  // is measured again once the stop has handed the edited text to its cell, which may need more
  // lines than before.
  int32_t editedRow = -1, editedColumn = -1;
  int16_t notShown = 0;
  const bool edited = lm_edit_state(lm) == LM_EDIT_LIVE &&
                      lm_focus_cell_get(lm, &editedRow, &editedColumn, &notShown) && !notShown;
  lm_stop_edit(lm);
  if (XiIntRowImp* row = edited ? lm->rows->RowAt(editedRow) : nullptr)
    row->CalcHeight(lm);
  // What is owed is painted before the rows move, so that the pixels moved are the rows' own.
  if (Visible(lm))
    XinWindowPaintPending(lm->window);
  int32_t pixels = 0;
  switch (code) {
  case LM_SCROLL_PAGE_UP: window->PageUp(); break;
  case LM_SCROLL_PAGE_DOWN: window->PageDown(); break;
  case LM_SCROLL_FIRST:
    if (arg->have_rec) {
      window->ShowRecord(arg->rec, arg->color, arg->attrib);
      arg->nbr_lines = lm_get_row_index(lm, arg->rec);
    } else if (arg->percent) {
      window->Percent(arg->percent);
    } else {
      window->First();
    }
    break;
  case LM_SCROLL_LAST: window->Last(); break;
  default: pixels = window->Scroll(code); break;
  }
  const int32_t after = window->first >= 0 ? lm_get_rec(lm, window->first) : 0;
  arg->rows_scrolled = pixels;
  // Rows moved by a known distance move their pixels: only the rows they uncover are painted.
  if (pixels != 0 && Visible(lm))
    ScrollRowsArea(lm, pixels);
  else if (pixels != 0 || before != after || code == LM_SCROLL_FIRST || code == LM_SCROLL_LAST)
    InvalidateRows(lm);
  FitOnce(lm);
  RestoreFocus(lm, arg->set_focus);
  RedrawFocusRow(lm);
  lm_set_vscroll(lm, VerticalBar(lm));
  // The rows are not painted before the scroll returns: the application may still be carrying the
  // typing of the focus cell into its records, and a paint now would ask for that cell's text and
  // put the stored text back over the typing.
}

int32_t lm_insert_row(LM_RECORD* lm, int32_t record, int32_t attrib) {
  const int32_t index = lm->recwin->InsertRecord(record, attrib);
  if (index < 0)
    return index; // the record is held already: nothing changed
  // The new row is known by its record: the fill after the insert may have moved it, and a record
  // that sorts outside the shown rows gets no row at all (its insertion index is answered).
  const int32_t at = lm_get_row_index(lm, record);
  const XiIntRecordWindow* window = lm->recwin;
  // The rows are not painted at once here, unlike after a deletion: callers number their
  // held records again once the row is placed, and a paint now would ask for cells under the old
  // numbers.
  if (at >= 0 && window->first >= 0 && at >= window->first && at <= window->last)
    InvalidateRows(lm);
  lm_set_vscroll(lm, VerticalBar(lm));
  return at >= 0 ? at : index;
}

int32_t lm_delete_row(LM_RECORD* lm, int32_t row) {
  if (!lm->rows->RowAt(row))
    return 1;
  // While the interface moves its focus the row goes later, from the interface's deferred queue.
  if (XI_ITF_DATA* itf = xi_itf_data(lm->itf_obj); itf && itf->focus_busy) {
    XI_EVENT later = xi_event_make(XIE_ROW_DELETE, lm->list_obj);
    later.object.list.row = row;
    later.object.list.record = lm_get_rec(lm, row);
    xi_event_defer(&later, lm->itf_obj);
    return 1;
  }
  // The focus leaves the list while the row goes; a focus on another row comes back to its record.
  XI_OBJ* itf = lm->itf_obj;
  XI_OBJ* list = lm->list_obj;
  int32_t focusRow = -1, focusColumn = -1;
  int16_t notShown = 0;
  const bool hadFocus = lm_focus_cell_get(lm, &focusRow, &focusColumn, &notShown) != 0;
  const int32_t record = lm_get_rec(lm, row);
  const int32_t keptRecord = hadFocus && lm_focus_rec_get(lm) != record ? lm_focus_rec_get(lm) : 0;
  if (hadFocus && !xi_focus_set(itf, 0))
    return 1; // refused: the row stays
  // The leaving events may have removed the list, or moved or dropped the row.
  if (hadFocus && (!xi_itf_is_registered(itf) || !xi_obj_alive(itf, list)))
    return 1;
  row = lm_get_row_index(lm, record);
  if (row < 0)
    return 1;
  if (lm->recwin->DeleteRow(row)) {
    InvalidateRows(lm);
    Update(lm);
  }
  lm_set_vscroll(lm, VerticalBar(lm));
  if (keptRecord)
    FocusRecord(lm, keptRecord, focusColumn);
  return 1;
}

int32_t lm_reposition_row(LM_RECORD* lm, int32_t row) {
  if (!lm->rows->RowAt(row))
    return row;
  // The focus row's editing stops while the row moves and restarts at the row's new place.
  const bool editing = lm_is_focus_row(lm, row) && lm_edit_state(lm) == LM_EDIT_LIVE;
  if (editing)
    lm_stop_edit(lm);
  const int32_t record = lm_get_rec(lm, row);
  const XiIntRecordWindow* window = lm->recwin;
  const auto shown = [window](int32_t index) {
    return window->first >= 0 && index >= window->first && index <= window->last;
  };
  const bool wasShown = shown(row);
  (void)lm->recwin->Reposition(row);
  const int32_t at = lm_get_row_index(lm, record);
  if (editing)
    lm_start_edit(lm, 1);
  // Only a row that was or now is shown changes what the rows area shows. As after an insert, the
  // paint waits: the caller numbers its records again first.
  if (wasShown || shown(at))
    InvalidateRows(lm);
  lm_set_vscroll(lm, VerticalBar(lm));
  return at;
}

void lm_set_drop_row(LM_RECORD* lm, int32_t record) {
  if (!lm->drop_targets || record == lm->drop_row)
    return;
  auto invalidate = [lm](int32_t id) {
    const int32_t index = id ? lm_get_row_index(lm, id) : -1;
    const XiIntRowImp* row = lm->rows->RowAt(index);
    if (!row || !Visible(lm) || index < lm->recwin->first || index > lm->recwin->last)
      return;
    const XinRect rect{lm->rows_area_top + row->top - 1, lm->left - 1, lm->rows_area_top + row->top + row->height + 1,
                       lm->right + 1};
    XinWindowRectInvalidate(lm->window, &rect);
  };
  invalidate(lm->drop_row);
  lm->drop_row = record;
  invalidate(record);
}

void lm_clear_row_selection(LM_RECORD* lm) {
  // A press's pending selection names its row by index, which means nothing once the rows are
  // fetched again: its release selects no row.
  lm_mouse_pending_clear(lm);
  lm_anchor_set(lm, 0, -1); // the anchor row is held no longer
  for (int32_t i = 0; i < lm->rows->Count(); ++i) {
    XiIntRowImp* row = lm->rows->RowAt(i);
    row->SetAttrib(row->attrib & ~0x1000, lm);
  }
  lm->recwin->UnlockShown();
  lm->recwin->first = lm->recwin->last = lm->recwin->last_full = -1;
  lm->recwin->Tidy();
}

void lm_recalc_row_height(LM_RECORD* lm, int32_t row) {
  XiIntRowImp* held = lm->rows->RowAt(row);
  if (!held)
    return;
  const int32_t before = held->height;
  held->CalcHeight(lm);
  if (held->height == before)
    return;
  lm->recwin->Refresh();
  // A clip left by the drawing of a row at its old place would cut what is drawn next.
  if (lm->window)
    XinWindowClipSet(lm->window, nullptr);
  InvalidateRows(lm);
}

void lm_set_color(LM_RECORD* lm, int32_t part, int32_t row, int32_t column, int16_t no_redraw, int32_t color,
                  int16_t keep) {
  if (part == LM_ROW) {
    XiIntRowImp* held = lm->rows->RowAt(row);
    if (!held || held->row_color == color)
      return;
    held->row_color = color;
    if (!keep && !no_redraw)
      lm_invalidate_rows(lm, row, row, 1, -1, 1);
    return;
  }
  if (part != LM_CELL)
    return;
  XiIntCellImp* cell = lm->rows->CellAt(row, column);
  if (cell && cell->requested)
    cell->fore_color = color;
}

int32_t lm_hit_test(LM_RECORD* lm, XinPoint point, XinRect* rect, int32_t* row, int32_t* column,
                    LM_HIT_FLAGS* flags) {
  // The mouse handling's own test answers, once the point is in list coordinates as the event
  // handling puts it: relative to the list's left, the scroll offset added in the scrolling part.
  int32_t h = point.h;
  if (lm->pixel_width && point.h >= lm->scrolling_left)
    h += lm->scroll_offset;
  const LM_HIT hit = lm_mouse_hit(lm, point.v, h - lm->left);
  if (flags)
    *flags = LM_HIT_FLAGS{hit.fully_visible, hit.cell_hit, hit.partial_last};
  if (rect)
    *rect = XinRect{};
  if (hit.code == 0)
    return 0;
  *row = hit.row;
  *column = hit.column;
  if (rect && hit.row < 0)
    (void)lm_get_rect(lm, 4, hit.column, rect);
  else if (rect)
    (void)lm_get_cell_rect(rect, lm, hit.row, hit.column, 0, 1);
  return 1;
}

int32_t lm_row_at(LM_RECORD* lm, XinPoint point, int32_t* row) {
  const XiIntRecordWindow* window = lm->recwin;
  if (window->first < 0 || lm->nbr_columns == 0)
    return 0;
  const LM_COLUMN_RECORD* lastColumn = lm->columns[lm->nbr_columns - 1];
  // In list coordinates, as the hit test takes them: the scroll offset counts in the scrolling part.
  int32_t x = point.h - lm->left;
  if (lm->pixel_width && point.h >= lm->scrolling_left)
    x += lm->scroll_offset;
  if (x < 0 || x >= lastColumn->x + int32_t(xi_get_pref(15)) + 4 + lastColumn->width)
    return 0;
  const int32_t y = point.v - lm->rows_area_top;
  for (int32_t index = window->first; index <= window->last_full; ++index) {
    const XiIntRowImp* held = lm->rows->RowAt(index);
    if (held->top <= y && y < held->top + held->height) {
      *row = index;
      return 1;
    }
  }
  return 0;
}
