#include "xi/lm/LmEvent.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiDraw.h"
#include "xi/XiPrefs.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmDraw.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmKeys.h"
#include "xi/lm/LmMouse.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>

namespace {

constexpr int32_t kDropMark = 0x40000;

//! Paces the automatic scrolling while something is dragged over a list (all lists).
int32_t g_dragOverCounter = 0;

bool IsPointerEvent(int32_t type) {
  switch (type) {
  case XinEventMouseDown:
  case XinEventMouseUp:
  case XinEventMouseMove:
  case XinEventMouseDouble:
  case XinEventDragEnter:
  case XinEventDragOver:
  case XinEventDrop:
  case XinEventDragLeave: return true;
  default: return false;
  }
}

bool IsDragEvent(int32_t type) {
  return type >= XinEventDragEnter && type <= XinEventDragLeave;
}

XinPoint PointOf(const XinEvent* native) {
  return IsDragEvent(native->type) ? XinPoint{native->drag.v, native->drag.h}
                                   : XinPoint{native->mouse.v, native->mouse.h};
}

void SetH(XinEvent* native, int32_t h) {
  if (IsDragEvent(native->type))
    native->drag.h = h;
  else
    native->mouse.h = h;
}

//! The drop mark of the row goes: its flag and its rectangle, widened where a mark between rows was.
void MarkRemove(LM_RECORD* lm, XiIntRowImp* row, int32_t index) {
  row->flags &= ~kDropMark;
  XinRect rect{};
  if (!lm->window || !lm_get_row_rect(&rect, lm, index))
    return;
  rect.top += lm->rows_area_top;
  rect.bottom += lm->rows_area_top;
  if (lm->track.drag_over_between) {
    if (row->drop_position == 0)
      rect.top -= 4;
    else
      rect.bottom += 4;
  }
  XinWindowRectInvalidate(lm->window, &rect);
}

XiIntRowImp* DropTarget(LM_RECORD* lm, int32_t* index) {
  *index = lm->track.drag_over_record ? lm_get_row_index(lm, lm->track.drag_over_record) : -1;
  return lm->rows->RowAt(*index);
}

//! One row forward (positive) or back; true when rows moved.
bool ScrollRows(LM_RECORD* lm, int32_t rows) {
  g_dragOverCounter = 0;
  const int32_t before = lm->recwin->first >= 0 ? lm_get_rec(lm, lm->recwin->first) : 0;
  LM_SCROLL_ARG arg{};
  arg.lm = lm;
  arg.nbr_lines = rows;
  lm_scroll(&arg);
  const int32_t after = lm->recwin->first >= 0 ? lm_get_rec(lm, lm->recwin->first) : 0;
  return arg.rows_scrolled != 0 || before != after;
}

bool AutoScroll(LM_RECORD* lm, int32_t v) {
  const int32_t bottom = lm->bottom, top = lm->rows_area_top;
  if (v > bottom - 30) {
    if (v > bottom - 15 || ++g_dragOverCounter >= 8)
      return ScrollRows(lm, 1);
    return false;
  }
  if (v < top + 30) {
    if (v < top + 15 || ++g_dragOverCounter >= 8)
      return ScrollRows(lm, -1);
    return false;
  }
  g_dragOverCounter = 0;
  return false;
}

void DragOver(LM_RECORD* lm, XinEvent* native, bool outside) {
  LM_TRACKING& track = lm->track;
  const int32_t v = native->drag.v;
  const bool scrolled = !outside && AutoScroll(lm, v);
  int32_t oldIndex = -1;
  XiIntRowImp* old = DropTarget(lm, &oldIndex);
  int32_t hit = -1;
  if (!outside && !lm_row_at(lm, XinPoint{v, native->drag.h + lm->left}, &hit))
    hit = -1;
  const bool between = native->drag.answer2 != 0;
  const int32_t position = between ? (native->drag.answer3 ? 0 : 1) : 2;
  const bool mustMove = old && (hit < 0 || hit != oldIndex || (between && old->drop_position != position));
  if (mustMove)
    MarkRemove(lm, old, oldIndex);
  XiIntRowImp* row = lm->rows->RowAt(hit);
  if (!scrolled && row && native->drag.answer) {
    if (hit != oldIndex || mustMove) {
      row->flags |= kDropMark;
      row->drop_position = position;
      track.drag_over_between = between ? 1 : 0;
      XinRect rect{};
      if (lm->window && lm_get_row_rect(&rect, lm, hit)) {
        rect.top += lm->rows_area_top;
        rect.bottom += lm->rows_area_top;
        if (between && position == 0)
          rect.top -= 4;
        else if (between)
          rect.bottom += 4;
        XinWindowRectInvalidate(lm->window, &rect);
      }
    }
    track.drag_over_record = row->record;
    native->drag.answer = 1;
    return;
  }
  const bool refused = !scrolled && (native->drag.answer == 0 || (!outside && v <= lm->heading_bottom));
  native->drag.answer = refused ? 0 : 1;
  // The target is forgotten here, so a mark it still shows must go with it.
  if (old && !mustMove)
    MarkRemove(lm, old, oldIndex);
  track.drag_over_record = 0;
}

void DragEnd(LM_RECORD* lm) {
  int32_t index = -1;
  if (XiIntRowImp* row = DropTarget(lm, &index))
    MarkRemove(lm, row, index);
  lm->track.drag_over_record = 0;
}

int32_t PointerEvent(LM_RECORD* lm, XinEvent* native) {
  const XinEvent copy = *native;
  const XinPoint point = PointOf(native);
  LM_TRACKING& track = lm->track;
  XinRect rect{};
  lm_get_rect(lm, 0, 0, &rect);
  const bool inside = rect.top <= point.v && point.v < rect.bottom && rect.left <= point.h && point.h < rect.right;
  const bool outside = !(lm->attrib & 0x40) || (!inside && !lm_mouse_tracking(lm));
  if (outside && native->type == XinEventMouseUp)
    lm_mouse_pending_clear(lm); // a release away from the list still ends the press's pending choices
  if (!(lm->attrib & 0x40) && native->type == XinEventMouseUp && lm_mouse_tracking(lm)) {
    // A list hidden during its drag drops the drag on the release rather than leave it under way,
    // which would keep the window's mouse trapped to a list that no longer shows.
    lm_mouse_trap_clear(lm);
    XinWindowMouseRelease();
  }
  if (outside && native->type != XinEventDragOver)
    return 0;
  if (native->type == XinEventMouseDown)
    track.press_in_scrolling = point.h >= lm->scrolling_left ? 1 : 0;
  int32_t h = point.h;
  if (!track.column_size) {
    track.shifted = lm->pixel_width && point.h >= lm->scrolling_left ? 1 : 0;
  } else {
    track.shifted = track.press_in_scrolling;
  }
  if (track.shifted)
    h += lm->scroll_offset;
  SetH(native, h - lm->left);
  int32_t result = 0;
  switch (native->type) {
  case XinEventDragOver: DragOver(lm, native, outside); break;
  case XinEventDrop:
  case XinEventDragLeave:
    if (!outside)
      DragEnd(lm);
    break;
  case XinEventDragEnter: break;
  default: result = lm_mouse_event(lm, native); break;
  }
  // The caller's record holds what it held on entry, with the drag-over answer.
  const int16_t answer = native->drag.answer;
  *native = copy;
  if (copy.type == XinEventDragOver)
    native->drag.answer = answer;
  return result;
}

//! A list that could not shrink with its window makes the window large enough to show it whole.
void GrowWindowOver(LM_RECORD* lm, XinRect client) {
  XinRect list{};
  lm_get_rect(lm, 0, 0, &list);
  if (list.bottom <= client.bottom && list.right <= client.right)
    return;
  client.bottom = std::max(client.bottom, list.bottom);
  client.right = std::max(client.right, list.right);
  XinWindow* window = lm->window;
  XinWindowRectTranslate(window, window->parent, &client); // the window is placed in its parent's terms
  XinWindowRectSet(window, &client);
}

//! The focus cell's row (held and shown) and column, false when there is none.
bool ShownFocusCell(LM_RECORD* lm, int32_t* row, int32_t* column) {
  int16_t notShown = 0;
  if (!lm_focus_cell_get(lm, row, column, &notShown) || notShown)
    return false;
  return lm->recwin->first >= 0 && *row >= lm->recwin->first && *row <= lm->recwin->last;
}

//! A requested paint of the focus cell alone: the cell and its edited text, nothing else.
void FocusRowPaint(LM_RECORD* lm) {
  lm->focus_row_redraw = 0;
  int32_t row = 0, column = 0;
  if (!ShownFocusCell(lm, &row, &column))
    return;
  lm_draw_rows(lm, row, row, column);
  if (lm_edit_state(lm) == LM_EDIT_LIVE)
    lm_focus_paint(lm);
}

} // namespace

void lm_focus_row_redraw_request(LM_RECORD* lm) {
  int32_t row = 0, column = 0;
  if (!lm->window || !(lm->attrib & 0x40) || !ShownFocusCell(lm, &row, &column))
    return;
  XinRect rect{};
  if (!lm_get_cell_rect(&rect, lm, row, column, 0, 1))
    return;
  lm->focus_row_redraw = 1;
  XinWindowRectInvalidate(lm->window, &rect);
}

int32_t lm_event(XI_OBJ*, LM_RECORD* lm, XinEvent* native) {
  if (IsPointerEvent(native->type))
    return PointerEvent(lm, native);
  switch (native->type) {
  case XinEventSize: {
    if (!lm->fixed_height || !lm->window)
      return 0;
    xi_caret_suspend(lm->window);
    lm_stop_edit(lm);
    XinRect client{};
    XinWindowRectGet(lm->window, &client);
    lm_set_size(lm, client.bottom - lm->top, client.right - lm->left);
    if (xi_get_pref(33))
      GrowWindowOver(lm, client);
    lm_start_edit(lm, 1);
    xi_caret_restore(lm->window);
    return 0;
  }
  case XinEventUpdate:
    if (!lm->window)
      return 0;
    if (lm->focus_row_redraw) {
      FocusRowPaint(lm);
      return 0;
    }
    xi_caret_suspend(lm->window);
    lm_paint(lm, 1);
    lm_focus_paint(lm); // the edited text over the freshly drawn list
    xi_caret_restore(lm->window);
    return 0;
  case XinEventChar: return lm_key_event(lm, native);
  case XinEventMenuCommand:
  case XinEventTimer: return lm_edit_state(lm) == LM_EDIT_LIVE ? lm_text_event(lm, native, 0, 1) : 1;
  default: return 1;
  }
}
