/*
 * Turns a list's mouse events into gestures: selecting rows and columns, moving the focus to a
 * cell, pressing buttons, and dragging rows, columns, cell ranges or edited text. A press is
 * classified by lm_mouse_hit and either acts at once or sets a flag in the list's tracking record.
 * Moves read those flags to carry a gesture on, and the release ends it or performs a click that
 * was held back. Callbacks can delete the interface and the list with it, so the interface pointer
 * is taken beforehand and checked with Alive before the list is used again. Rows are remembered by
 * record across such calls, since scrolling and clearing can change row indexes.
 */
#include "xi/lm/LmMouse.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiInterface.h"
#include "xi/XiDraw.h"
#include "xi/XiList.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/ctl/XiDispatch.h"
#include "xi/ctl/XiEditCommands.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmCellRange.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmDrag.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmKeys.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/LmSelect.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Selection is one attribute bit for rows, columns and cells alike: XOR toggles it and OR sets it,
// so 0x8000 ^ 0x1000 gives 0x9000, and a second toggle gives 0x8000 again.
constexpr int32_t kSelected = 0x1000;
constexpr int32_t kDraggable = 0x80000;
constexpr int32_t kSelectionColumn = 0x4000;
constexpr int32_t kHeadingSelects = 0x8000;
constexpr int32_t kRangeColumn = 0x20000;
// Stands in the select callback for a row when a whole column is meant, and for both row and
// column when a cell range ends.
constexpr int32_t kAll = 0x7FFF;

//! Stops the press retried after scrolling a partly shown row into view from nesting (all lists).
int16_t g_pressRetry = 0;

int32_t Pref(int32_t index) {
  return int32_t(xi_get_pref(index));
}

// Both bits must be set: an attribute of 0x40 alone fails here, although repainting and mouse
// moves need no more than 0x40.
bool Active(const LM_RECORD* lm) {
  return (lm->attrib & 0x41) == 0x41;
}

//! The interface (taken before a callback: the list may be gone after it) is still there.
bool Alive(XI_OBJ* itf) {
  // A list without an interface counts as alive, so its handling goes on after a callback.
  return !itf || xi_itf_is_registered(itf);
}

// A column outside the list has no attributes, so the flag tests of callers simply fail for -1.
int32_t ColumnAttrib(const LM_RECORD* lm, int32_t column) {
  return column >= 0 && column < lm->nbr_columns ? lm->columns[column]->attrib : 0;
}

//! The mouse goes to this list until the release: trapped on the window with the repeat timer,
//! the list is the interface's capture object and the list that holds the mouse.
void Trap(LM_RECORD* lm) {
  if (lm->window)
    XinWindowMouseTrap(lm->window, 1);
  if (lm->list_obj) {
    xi_mouse_take(lm->list_obj);
    xi_mouse_list_set(lm->list_obj);
  }
}

//! False when the interface went away during the move (its handler had the focus events).
[[nodiscard]] bool FocusToList(LM_RECORD* lm, int32_t reason) {
  XI_OBJ* const itf = lm->itf_obj;
  if (lm->list_obj && itf)
    (void)xi_focus_set(lm->list_obj, reason); // a refusal leaves the selection as it was made
  return Alive(itf);
}

//! The shown rows and headings are painted anew with the selection they show now.
void RefreshShown(LM_RECORD* lm) {
  // Without a window or the 0x40 bit nothing is invalidated, so callers need not check first.
  if (!lm->window || !(lm->attrib & 0x40))
    return;
  const XinRect rect{lm->top, lm->left, lm->bottom, lm->right};
  XinWindowRectInvalidate(lm->window, &rect);
}

void HeadingRedraw(LM_RECORD* lm, int32_t column) {
  XinRect rect{};
  if (lm->window && (lm->attrib & 0x40) && lm_get_rect(lm, 4, column, &rect))
    XinWindowRectInvalidate(lm->window, &rect);
}

//! Hands the event to the focus cell's text edit with its point back in window pixels (the list's
//! mouse handling sees h relative to the list, shifted by the scroll offset in the scrolling part).
void ToTextEdit(LM_RECORD* lm, const XinEvent* native, int16_t may_start_edit) {
  // The event is copied because the caller goes on using list coordinates. With left 100, scroll
  // offset 40 and h 70, the edit gets 130 when the point is shifted and 170 when it is not.
  XinEvent event = *native;
  event.mouse.h = native->mouse.h + lm->left - (lm->track.shifted ? lm->scroll_offset : 0);
  (void)lm_text_event(lm, &event, may_start_edit, 1); // the edit's answer changes nothing here
}

bool CellFocusable(LM_RECORD* lm, const LM_HIT& hit) {
  if (!hit.cell_hit)
    return false;
  // A bitmap cell takes the focus only if its column has bitmap_side set. Button kind 3 never
  // does, as lm_mouse_hit counts that whole cell as button.
  const XiIntCellImp* cell = lm->rows->CellAt(hit.row, hit.column);
  return cell && (!cell->bitmap || cell->column->bitmap_side) && cell->button_kind != 3;
}

//! Cell (row, column) has the interface's focus.
bool FocusIsCell(LM_RECORD* lm, int32_t row, int32_t column) {
  XI_ITF_DATA* data = lm->itf_obj ? xi_itf_data(lm->itf_obj) : nullptr;
  XI_OBJ* focus = data ? data->focus : nullptr;
  // The parent is compared as well, since a cell of another list can have the same row and column.
  return focus && focus->type == XIT_CELL && focus->parent == lm->list_obj && focus->v.cell.row == row &&
         focus->v.cell.column == column && !focus->v.cell.row_outside;
}

//! The event's point in window pixels again.
XinPoint WindowPoint(const LM_RECORD* lm, const XinEvent* native) {
  return XinPoint{native->mouse.v, native->mouse.h + lm->left - (lm->track.shifted ? lm->scroll_offset : 0)};
}

// Small jitter does not start a drag: a shift of 5 pixels on either axis still counts as a click,
// 6 pixels is a move.
bool Moved(const XinPoint& from, const XinEvent* native) {
  return std::abs(native->mouse.v - from.v) > 5 || std::abs(native->mouse.h - from.h) > 5;
}

// ---- heading presses -------------------------------------------------------------------------

void SelectColumnsByClick(LM_RECORD* lm, int32_t column, const XinEvent* native, bool dbl) {
  // Untracked lists (kind 0) ask the application at the press. Otherwise the plain click on an
  // unselected column and the control click wait for ReleaseColumnSelect, while shift extends from
  // the anchor at once.
  XI_OBJ* const itf = lm->itf_obj;
  LM_TRACKING& track = lm->track;
  const int32_t attrib = ColumnAttrib(lm, column);
  // A double click where columns cannot move forces the selected state, so 0x9000 stays 0x9000; a
  // single click turns it into 0x8000.
  const int32_t flipped = dbl && !lm->mouse.columns_movable ? attrib | kSelected : attrib ^ kSelected;
  const int16_t shift = native->mouse.shift, control = native->mouse.control;
  if (lm->selection_kind == 0) {
    // The attribute changes only after the application accepted and the interface survived the
    // call. After a refusal just the heading is repainted.
    if (lm_send_select_callback(lm, kAll, column, dbl, (flipped & kSelected) ? 1 : 0, shift, control, 1) &&
        Alive(itf))
      lm_set_attrib(lm, LM_COLUMN, column, 0, flipped, 0);
    else if (Alive(itf))
      HeadingRedraw(lm, column);
    return;
  }
  if (!shift && !control) {
    // Nothing is selected yet: the anchor and the pending flag let the release check that the
    // mouse is still on this heading.
    if (!(attrib & kSelected)) {
      lm_anchor_set(lm, 0, column);
      track.column_select_pending = 1;
      Trap(lm);
      return;
    }
    lm_selection_clear(lm);
    lm->selection_kind = 4;
    // The attribute is read again after the clear, so that a value from before it is not written
    // back.
    lm_set_attrib(lm, LM_COLUMN, column, 0, ColumnAttrib(lm, column) | kSelected, 0);
    if (!FocusToList(lm, 3))
      return;
    lm_anchor_set(lm, 0, column);
    RefreshShown(lm);
    return;
  }
  if (control && !shift) {
    // Whether control adds or removes the column is settled at the release, by toggling its bit.
    lm_anchor_set(lm, 0, column);
    track.column_select_pending = 1;
    Trap(lm);
    return;
  }
  if (lm->selection_kind != 4)
    track.anchor_col = -1;
  // Shift alone replaces the selection, shift with control adds the range to what is selected.
  if (!control) {
    lm_selection_clear(lm);
    lm->selection_kind = 4;
  }
  // The range runs in either direction: anchor 5 and column 2 select 2 to 5. An anchor of -1, set
  // when no column selection was active, starts at column 0, so a click on column 3 selects 0 to
  // 3.
  const int32_t from = std::min(track.anchor_col, column), to = std::max(track.anchor_col, column);
  for (int32_t c = std::max(from, 0); c <= to; ++c)
    lm_set_attrib(lm, LM_COLUMN, c, 0, ColumnAttrib(lm, c) | kSelected, 0);
  if (!FocusToList(lm, 3))
    return;
  RefreshShown(lm);
}

// Shows the heading pressed and remembers the point, but selects nothing. ReleaseHeading selects
// if the mouse comes up on the same heading; where columns are movable, Move can turn the press
// into a column move first.
void HeadingPress(LM_RECORD* lm, int32_t column, const XinEvent* native) {
  LM_TRACKING& track = lm->track;
  track.heading_press = 1;
  track.heading_column = column;
  track.heading_point = XinPoint{native->mouse.v, native->mouse.h};
  track.heading_shown_pressed = 1;
  Trap(lm);
  HeadingRedraw(lm, column);
}

void ColumnMoveStart(LM_RECORD* lm, int32_t column, const XinEvent* native) {
  if (lm->list_obj) {
    // Editing ends before the drag begins, and the press itself is the first event the drag gets.
    lm_stop_edit(lm);
    xi_mouse_take(lm->list_obj);
  }
  lm->track.drag_column = column;
  lm->track.column_move = 1;
  Trap(lm);
  lm_column_drag(lm, native);
}

// Chooses between selecting and moving when both are possible. On a selecting heading, a double
// click or one with shift or control selects. A plain single click on a movable one starts the
// move at once with preference 11 off, and with it on waits as a heading press to see whether the
// mouse moves. Inactive lists ignore the press.
void PressHeading(LM_RECORD* lm, int32_t column, const XinEvent* native, bool dbl) {
  const bool active = Active(lm);
  const bool selects = (ColumnAttrib(lm, column) & kHeadingSelects) != 0;
  const bool movable = lm->mouse.columns_movable != 0;
  const bool pressSelects = Pref(11) != 0;
  const bool plain = !native->mouse.shift && !native->mouse.control;
  if (active && selects && (dbl || (!movable && !pressSelects) || !plain)) {
    SelectColumnsByClick(lm, column, native, dbl);
  } else if (active && selects && (dbl || (!movable && pressSelects))) {
    HeadingPress(lm, column, native);
  } else if (active && selects && !dbl && movable && pressSelects && plain) {
    HeadingPress(lm, column, native);
  } else if (active && movable && plain && (!dbl || !selects)) {
    ColumnMoveStart(lm, column, native);
  }
}

// ---- row presses -----------------------------------------------------------------------------

void PressCell(LM_RECORD* lm, const LM_HIT& hit, XinEvent* native, bool dbl) {
  // Moves the focus to the cell by callback and then passes the same press on to its text edit.
  // The callback can refuse the move or delete the interface, so both are checked before going on.
  XI_OBJ* const itf = lm->itf_obj;
  LM_TRACKING& track = lm->track;
  if (!CellFocusable(lm, hit))
    return;
  track.clicked_into_cell = 1;
  if (lm->selection_kind != 0)
    lm_selection_clear(lm);
  bool moved = true;
  const int32_t state = lm_edit_state(lm);
  // The press stays in the current edit only when this cell has the focus and an edit exists, be
  // it live or out of view. In other cases the focus callback is sent, even for the cell that has
  // the focus.
  const bool stays = FocusIsCell(lm, hit.row, hit.column) &&
                     (state == LM_EDIT_LIVE || state == LM_EDIT_COLUMN_OUT || state == LM_EDIT_ROW_OUT);
  const bool newly = !stays;
  if (LM_FOCUS_RECORD* focus = lm_focus_record(lm))
    focus->by_click = 1; // the cell's editor starts as a click asks
  // The cell is shown again first, because the press reaches the text only while the edit state is
  // LM_EDIT_LIVE.
  if (stays && state != LM_EDIT_LIVE)
    lm_focus_cell_show(lm, hit.row, hit.column, state == LM_EDIT_ROW_OUT ? 1 : 0);
  // A result of 0 means the move was refused; the mark clicked_into_cell is then taken back and
  // the press does not enter the text.
  if (newly)
    moved = lm_send_callback(lm, LM_CB_FOCUS, hit.row, hit.column, nullptr, nullptr, 3, 0, nullptr, 0) != 0;
  if (!Alive(itf))
    return;
  // The mark holds for the focus callback only, and the record is fetched anew because that
  // callback may have changed it.
  if (LM_FOCUS_RECORD* focus = lm->focus_record)
    focus->by_click = 0;
  if (!moved)
    track.clicked_into_cell = 0;
  // The press goes on into the edited text (placing the caret, starting a selection), unless the
  // focus came to a select-all column whose whole text a click keeps selected.
  const bool keeps_all = (ColumnAttrib(lm, hit.column) & LM_COL_SELECT_ALL) && xi_get_pref(6) && newly;
  XI_ITF_DATA* data = itf ? xi_itf_data(itf) : nullptr;
  // The button may have come up while the callback ran. Trapping the mouse then would begin a text
  // drag whose release is already past.
  const bool held = !data || data->button_down;
  if (moved && !keeps_all && held && lm_edit_state(lm) == LM_EDIT_LIVE) {
    Trap(lm);
    track.text_drag = 1;
    ToTextEdit(lm, native, newly ? 1 : 0);
  }
  // The double click is reported even when the focus move was refused.
  if (dbl)
    (void)lm_send_callback(lm, LM_CB_DBL, hit.row, hit.column, nullptr, nullptr, 0, 0, nullptr, 0);
  if (Alive(itf))
    RefreshShown(lm);
}

void PressSelectionColumn(LM_RECORD* lm, const LM_HIT& hit, XinEvent* native, bool dbl) {
  LM_TRACKING& track = lm->track;
  // Depending on the list, the press selects the row now, holds the click for the release, or
  // leaves room for a drag. With press_watch set, Move looks for the drag.
  XiIntRowImp* row = lm->rows->RowAt(hit.row);
  if (!row)
    return;
  track.press_point = XinPoint{native->mouse.v, native->mouse.h};
  // A row is draggable by its own flag or by the attributes the application answered for it.
  if ((row->flags | row->attrib) & kDraggable) {
    track.press_watch = 1;
    // Record and height are copied instead of keeping the row pointer, which might not outlive
    // later callbacks.
    track.watch_record = row->record;
    track.watch_height = row->height;
  }
  if (lm->list_obj)
    xi_mouse_take(lm->list_obj);
  // No selecting mark is kept on the list while the row is selected: nothing in the layer reads one.
  if (lm->row_select_mode) {
    // The focus moves first, as its handlers may delete the interface. After that the row is
    // selected at once and further moves go through RowSelectDrag.
    if (!FocusToList(lm, 3))
      return;
    Trap(lm);
    track.row_select_drag = 1;
    lm_select_row(lm, hit.row, hit.column, dbl ? 1 : 0, 0);
    return;
  }
  const bool selected = (row->attrib & kSelected) != 0;
  // Clicking a selected row at once would toggle it off before it could be dragged. The click is
  // stored instead; Move drops it when a drag starts, and otherwise Release performs it.
  if (lm->mouse.drag_to_lists && selected && !native->mouse.shift) {
    track.deferred_click = 1;
    track.deferred_row = hit.row;
    track.deferred_column = hit.column;
    track.deferred_double = dbl ? 1 : 0;
    return;
  }
  // A list that selects on the press only without shift or control (its option 7) clicks a plain
  // press at once, on a selected row as well, and leaves every press with shift or control to its
  // release; the rows dragged to other lists keep their deferred click above, which lets a selection
  // be dragged.
  const bool plain = !native->mouse.shift && !native->mouse.control;
  // Without press_select_plain, shift clicks at once, and so does a plain press on an unselected
  // row. A plain press on a selected row, or one with control but no shift, waits for the release.
  // A double click never waits.
  const bool now = lm->press_select_plain ? dbl || plain
                                          : dbl || native->mouse.shift || (!native->mouse.control && !selected);
  if (now) {
    lm_row_click(lm, hit.row, hit.column, native, row->attrib);
    return;
  }
  // The anchor locks the row and names it by record, so that the release can find it again if its
  // index has changed.
  lm_anchor_set(lm, row->record, hit.column);
  track.row_select_pending = 1;
  Trap(lm);
}

// Handles button 0 only. The result is 1 when the list was scrolled and the press retried,
// otherwise 0.
int32_t Press(LM_RECORD* lm, XinEvent* native) {
  if (native->mouse.button != 0)
    return 0;
  LM_TRACKING& track = lm->track;
  const bool dbl = native->type == XinEventMouseDouble;
  XI_OBJ* const itf = lm->itf_obj;
  lm_search_reset(lm); // a press or a release ends the type-ahead text
  if (!Alive(itf))
    return 0;
  LM_HIT hit = lm_mouse_hit(lm, native->mouse.v, native->mouse.h);
  // The first press of the pair may have scrolled the list, leaving the pointer on the row after
  // the one pressed. The double click is therefore given to the row above, as long as that row is
  // still shown.
  if (hit.partial_last && dbl && hit.row > lm->recwin->first) {
    --hit.row;
    hit.partial_last = 0;
    hit.fully_visible = 1;
  }
  // Kept for Move, which reports this row with LM_CB_PRESS when a drag leaves the list.
  track.last_press_row = hit.row;
  if (hit.partial_last && !dbl) {
    if (g_pressRetry)
      return 0;
    // The partly shown row scrolls into view; the press is retried where the row went.
    LM_SCROLL_ARG arg{};
    arg.lm = lm;
    arg.nbr_lines = 1;
    if (lm->window)
      xi_caret_suspend(lm->window);
    lm_scroll(&arg); // the scroll suspends and resumes the focus cell's editing itself
    if (lm->window)
      xi_caret_restore(lm->window);
    XinEvent retry = *native;
    // The scrolled distance is applied in pixels here, whatever its name says: a press at 200
    // after a scroll of 18 is retried at 182, where the row now is.
    retry.mouse.v -= arg.rows_scrolled;
    g_pressRetry = 1;
    (void)Press(lm, &retry);
    // Only the global flag is touched after the retry, because its callbacks may have deleted the
    // list.
    g_pressRetry = 0;
    return 1;
  }
  // The edge of a cell range is tested before buttons and cells, so a press on it starts a range
  // even where a cell lies underneath.
  if (lm->cell_range_selection) {
    int32_t record = 0, column = 0;
    int16_t flag = 0;
    if (lm_cell_edge_hit(lm, native, &record, &column, &flag)) {
      lm_cell_range_track(lm, native);
      lm->selection_kind = 2;
      if (!FocusToList(lm, 3))
        return 0;
      Trap(lm);
      track.range_active = 1;
      // Anchor and current position start equal, and both are records, so they survive a change of
      // row indexes.
      track.anchor_record = track.current_record = record;
      track.anchor_column = track.current_column = column;
      track.range_edge = flag;
      const int32_t row = lm_get_row_index(lm, record);
      const XiIntCellImp* cell = lm->rows->CellAt(row, column);
      // The call toggles, so it is made only for an unselected cell; a selected start cell would
      // be switched off.
      if (cell && !(cell->attrib & kSelected))
        lm_cell_select_toggle(lm, row, column);
      return 0;
    }
  }
  if (hit.code == 5) {
    if (Active(lm))
      lm_button_track(lm, native, native);
    return 0;
  }
  // A miss has row -1 too, so the code must be tested along with the row to recognise a heading.
  if (hit.code == 1 && hit.row == -1) {
    PressHeading(lm, hit.column, native, dbl);
    return 0;
  }
  if (hit.code == 1) {
    if (!(ColumnAttrib(lm, hit.column) & kSelectionColumn))
      PressCell(lm, hit, native, dbl);
    else
      PressSelectionColumn(lm, hit, native, dbl);
    return 0;
  }
  // Column borders are looked for last, when the point has hit neither a cell, a button nor a
  // heading.
  int32_t border = 0;
  if (Active(lm) && lm->mouse.columns_resizable && lm_column_border_hit(lm, native, &border)) {
    if (lm->list_obj) {
      lm_stop_edit(lm);
      xi_mouse_take(lm->list_obj);
    }
    track.drag_column = border;
    track.column_size = 1;
    Trap(lm);
    lm_column_size_drag(lm, native);
  }
  return 0;
}

// ---- releases --------------------------------------------------------------------------------

void ReleaseHeading(LM_RECORD* lm, const XinEvent* native) {
  // Completes HeadingPress: the column is selected only if the mouse comes up on the heading it
  // went down on. Elsewhere the heading is just repainted unpressed.
  XI_OBJ* const itf = lm->itf_obj;
  LM_TRACKING& track = lm->track;
  const int32_t column = track.heading_column;
  track.heading_shown_pressed = 0;
  const LM_HIT hit = lm_mouse_hit(lm, native->mouse.v, native->mouse.h);
  if (hit.code == 1 && hit.row == -1 && hit.column == column) {
    const int32_t flipped = ColumnAttrib(lm, column) ^ kSelected;
    const int16_t selected = (flipped & kSelected) ? 1 : 0;
    if (lm->selection_kind == 0) {
      if (lm_send_select_callback(lm, kAll, column, 0, selected, native->mouse.shift, native->mouse.control, 1)) {
        if (Alive(itf))
          lm_set_attrib(lm, LM_COLUMN, column, 0, flipped, 0);
      } else if (Alive(itf)) {
        HeadingRedraw(lm, column);
      }
    } else {
      // A tracked selection keeps this one column, selected.
      lm_selection_clear(lm);
      // The old selection is gone before the application is asked, so a refusal does not bring it
      // back.
      lm->selection_kind = 4;
      if (lm_send_select_callback(lm, kAll, column, 0, 1, native->mouse.shift, native->mouse.control, 1) &&
          Alive(itf)) {
        lm_set_attrib(lm, LM_COLUMN, column, 0, ColumnAttrib(lm, column) | kSelected, 0);
        lm_anchor_set(lm, 0, column);
        if (!FocusToList(lm, 3))
          return;
        RefreshShown(lm);
      }
    }
  } else {
    HeadingRedraw(lm, column);
  }
  XinWindowMouseRelease();
  if (Alive(itf))
    track.heading_press = 0;
}

// Finishes a column click that was held back at the press. A release off the anchored heading
// changes nothing, and shift and control count as they are now, not as they were at the press.
void ReleaseColumnSelect(LM_RECORD* lm, const XinEvent* native) {
  LM_TRACKING& track = lm->track;
  track.column_select_pending = 0;
  const LM_HIT hit = lm_mouse_hit(lm, native->mouse.v, native->mouse.h);
  if (hit.code != 1 || hit.row != -1 || hit.column != track.anchor_col)
    return;
  const bool shift = native->mouse.shift != 0, control = native->mouse.control != 0;
  if (!shift && !control) {
    lm_selection_clear(lm);
    lm->selection_kind = 4;
    lm_set_attrib(lm, LM_COLUMN, hit.column, 0, ColumnAttrib(lm, hit.column) | kSelected, 0);
    if (!FocusToList(lm, 3))
      return;
  } else if (control && !shift) {
    lm_set_attrib(lm, LM_COLUMN, hit.column, 0, ColumnAttrib(lm, hit.column) ^ kSelected, 0);
    if (!FocusToList(lm, 3))
      return;
  }
  RefreshShown(lm);
}

// Ends whichever gesture is under way; the branches are exclusive, apart from the cell range
// before them and the edited text after them.
int32_t Release(LM_RECORD* lm, XinEvent* native) {
  XI_OBJ* const itf = lm->itf_obj;
  LM_TRACKING& track = lm->track;
  track.press_watch = 0;
  lm_search_reset(lm); // a press or a release ends the type-ahead text
  if (!Alive(itf))
    return 0;
  if (track.range_active) {
    lm_cell_range_track(lm, native);
    XinWindowMouseRelease();
    track.range_active = 0;
    track.anchor_record = 0;
    (void)lm_send_select_callback(lm, kAll, kAll, 0, 1, native->mouse.shift, native->mouse.control, 1);
    if (!Alive(itf))
      return 0;
    RefreshShown(lm);
  }
  if (track.column_size) {
    // The flag falls before the closing call, here and in the similar branches below, so Move no
    // longer takes the gesture for running if an event arrives during that call.
    track.column_size = 0;
    lm_column_size_drag(lm, native);
    XinWindowMouseRelease();
  } else if (track.column_move) {
    track.column_move = 0;
    lm_column_drag(lm, native);
    XinWindowMouseRelease();
  } else if (track.button_active) {
    track.button_active = 0;
    lm_button_track(lm, native, native);
    XinWindowMouseRelease();
  } else if (track.row_drag) {
    track.row_drag = 0;
    lm_row_drag(lm->itf_obj, lm, native, WindowPoint(lm, native));
    XinWindowMouseRelease();
  } else if (track.deferred_click) {
    track.deferred_click = 0;
    XinEvent click = *native;
    if (track.deferred_double) {
      // The release would count as a single click and toggle the row. A fresh double-click event
      // keeps a selected row selected, and carries neither shift nor control.
      click = XinEvent{};
      click.type = XinEventMouseDouble;
    }
    const XiIntRowImp* row = lm->rows->RowAt(track.deferred_row);
    if (row)
      lm_row_click(lm, track.deferred_row, track.deferred_column, &click, row->attrib);
  } else if (track.heading_press) {
    ReleaseHeading(lm, native);
  } else if (track.column_select_pending) {
    ReleaseColumnSelect(lm, native);
  } else if (track.row_select_pending) {
    track.row_select_pending = 0;
    // If the record no longer has a row, RowAt finds nothing and the click is dropped.
    const int32_t row = lm_get_row_index(lm, track.anchor_row);
    if (const XiIntRowImp* held = lm->rows->RowAt(row))
      lm_row_click(lm, row, std::max<int32_t>(track.anchor_col, 0), native, held->attrib);
  } else if (track.row_select_drag) {
    track.row_select_drag = 0;
    // The final selection, marked by a last argument of 1, is made only when the mouse comes up
    // over a row; outside, the row chosen during the drag stays as it is.
    const LM_HIT hit = lm_mouse_hit(lm, native->mouse.v, native->mouse.h);
    if (hit.code == 1 && hit.row >= 0 && hit.row < lm->rows->Count())
      lm_select_row(lm, hit.row, hit.column, native->type == XinEventMouseDouble ? 1 : 0, 1);
  }
  if (Alive(itf) && track.text_drag && lm_edit_state(lm) == LM_EDIT_LIVE) {
    ToTextEdit(lm, native, 0);
    XinWindowMouseRelease();
  }
  // The tracking record belongs to the list, so it is reset only if the interface is still there.
  if (Alive(itf)) {
    track.text_drag = 0;
    track.clicked_into_cell = 0;
  }
  return 0;
}

// ---- moves -----------------------------------------------------------------------------------

void RowSelectDrag(LM_RECORD* lm, const XinEvent* native) {
  // Over a cell the row under the mouse is selected. Above or below the list each event moves the
  // selection by one row, scrolling if that row is out of view.
  XiIntRecordWindow* window = lm->recwin;
  const LM_HIT hit = lm_mouse_hit(lm, native->mouse.v, native->mouse.h);
  int32_t target = -1;
  if (hit.cell_hit) {
    target = std::clamp(hit.row, window->first, window->last);
  } else {
    const int32_t first = lm_first_selected_row(lm);
    if (first < 0 || window->first < 0)
      return;
    // The selected row is held by record across the scroll, which can change its index; the
    // neighbour is counted from the new index.
    const int32_t record = lm_get_rec(lm, first);
    const int32_t v = native->mouse.v;
    if (v < lm->top) {
      if (first == window->first) {
        LM_SCROLL_ARG arg{};
        arg.lm = lm;
        arg.nbr_lines = -1;
        lm_scroll(&arg);
      }
      target = lm_get_row_index(lm, record) - 1;
    } else if (v >= lm->bottom) {
      if (first >= window->last_full) {
        LM_SCROLL_ARG arg{};
        arg.lm = lm;
        // A selected row that is itself only partly shown needs two lines, one for itself and one
        // for the next row. With last_full 9, row 9 scrolls 1 line and row 10 scrolls 2.
        arg.nbr_lines = first > window->last_full ? 2 : 1;
        lm_scroll(&arg);
      }
      target = lm_get_row_index(lm, record) + 1;
    } else {
      return;
    }
  }
  // Stepping past either end gives -1 or the row count, and the selection then stays where it is.
  if (target >= 0 && target < lm->rows->Count())
    lm_select_row(lm, target, 0, 0, 0);
}

// Answers a code for the place under the mouse: 4 on a cell range edge, 2 on a column border, 3 on
// a movable heading, 5 on buttons and on places that take no focus, 0 where nothing is hit. The
// first match returns, so edges and borders win over the cell below them.
int32_t Cursor(LM_RECORD* lm, const XinEvent* native, const LM_HIT& hit) {
  if (hit.partial_last)
    return (ColumnAttrib(lm, hit.column) & kSelectionColumn) ? 0 : hit.code ? hit.code : 1;
  int32_t column = 0, record = 0;
  int16_t flag = 0;
  if (Active(lm) && lm->cell_range_selection && lm_cell_edge_hit(lm, native, &record, &column, &flag))
    return 4;
  if (Active(lm) && lm->mouse.columns_resizable && lm_column_border_hit(lm, native, &column))
    return 2;
  if (hit.code == 0)
    return 0;
  if (hit.row >= 0 && !hit.fully_visible)
    return 5;
  int32_t code = hit.code;
  const XiIntCellImp* cell = hit.row >= 0 ? lm->rows->CellAt(hit.row, hit.column) : nullptr;
  if (hit.row == -1 || (ColumnAttrib(lm, hit.column) & kSelectionColumn) || (cell && cell->bitmap && !cell->column->bitmap_side) ||
      (cell && cell->button_kind == 3))
    code = 5;
  // Comes after the previous test on purpose, since that one has just given every heading the code
  // 5.
  if (Active(lm) && lm->mouse.columns_movable && hit.row == -1)
    code = 3;
  return code;
}

// A running gesture takes the move and answers 0. Otherwise the move may turn a watched press into
// a drag, and at last yields the code of Cursor.
int32_t Move(LM_RECORD* lm, XinEvent* native) {
  if (!(lm->attrib & 0x40))
    return 0;
  XI_OBJ* const itf = lm->itf_obj;
  LM_TRACKING& track = lm->track;
  if (track.range_active) {
    lm_cell_range_track(lm, native);
    return 0;
  }
  if (track.column_size) {
    lm_column_size_drag(lm, native);
    return 0;
  }
  if (track.column_move) {
    lm_column_drag(lm, native);
    return 0;
  }
  if (track.button_active) {
    lm_button_track(lm, native, native);
    return 0;
  }
  if (track.row_drag) {
    lm_row_drag(lm->itf_obj, lm, native, WindowPoint(lm, native));
    return 0;
  }
  if (track.row_select_drag) {
    RowSelectDrag(lm, native);
    return 0;
  }
  // A press becomes a drag only past the threshold of Moved. Lists with drag_to_lists track the
  // drag themselves; with drag_out alone it is handed to the application.
  if (track.press_watch && Moved(track.press_point, native)) {
    if (!lm->mouse.drag_to_lists) {
      if (lm->mouse.drag_out) {
        track.press_watch = 0;
        track.deferred_click = 0;
        if (track.row_select_pending) {
          const int32_t row = lm_get_row_index(lm, track.anchor_row);
          const XiIntRowImp* held = lm->rows->RowAt(row);
          // The held-back click is done now, so an unselected row is selected before LM_CB_PRESS
          // reports the drag. A selected one is left alone, as the click would toggle it off.
          if (held && !(held->attrib & kSelected))
            lm_row_click(lm, row, 0, native, held->attrib);
          xi_flush_pending();
          if (!Alive(itf))
            return 0;
          // Cleared so that the release does not click the row a second time.
          track.row_select_pending = 0;
        }
        (void)lm_send_callback(lm, LM_CB_PRESS, track.last_press_row, 0, nullptr, nullptr, 0, 0, nullptr, 0);
        return 0;
      }
    } else {
      track.press_watch = 0;
      track.deferred_click = 0;
      Trap(lm);
      track.row_drag = 1;
      lm_row_drag(lm->itf_obj, lm, native, WindowPoint(lm, native));
    }
  }
  if (track.heading_press && lm->mouse.columns_movable && Moved(track.heading_point, native)) {
    track.heading_press = 0;
    track.heading_shown_pressed = 0;
    HeadingRedraw(lm, track.heading_column);
    if (lm->list_obj)
      lm_stop_edit(lm);
    track.column_move = 1;
    track.drag_column = track.heading_column;
    // The drag is started from the original press point and then given the current one. A press at
    // 120 that is noticed as a move at 127 thus drags the full 7 pixels.
    XinEvent press = *native;
    press.type = XinEventMouseDown;
    press.mouse.v = track.heading_point.v;
    press.mouse.h = track.heading_point.h;
    lm_column_drag(lm, &press);
    lm_column_drag(lm, native);
    return 0;
  }
  if (track.text_drag && lm_edit_state(lm) == LM_EDIT_LIVE)
    ToTextEdit(lm, native, 0); // a drag selects in the edited text
  const LM_HIT hit = lm_mouse_hit(lm, native->mouse.v, native->mouse.h);
  if (track.heading_press && !lm->mouse.columns_movable) {
    // Where columns cannot move, the heading looks pressed only while the mouse is over it, and is
    // repainted only when that changes.
    const int16_t on = hit.code == 1 && hit.row == -1 && hit.column == track.heading_column ? 1 : 0;
    if (on != track.heading_shown_pressed) {
      track.heading_shown_pressed = on;
      HeadingRedraw(lm, track.heading_column);
    }
  }
  return Cursor(lm, native, hit);
}

} // namespace

// Finds the column from h first, then heading or row from v. Callers must test the code, because a
// miss beyond the visible width still carries the column it found.
LM_HIT lm_mouse_hit(LM_RECORD* lm, int32_t v, int32_t h) {
  LM_HIT hit{0, -1, -1, 1, 0, 0};
  const int32_t margin = Pref(15);
  for (int16_t c = 0; c < lm->nbr_columns; ++c) {
    const LM_COLUMN_RECORD* column = lm->columns[c];
    // The right end is exclusive: with x 50, width 80 and a margin of 2, h from 52 to 131 hits the
    // column.
    if (column->x + margin <= h && h < column->x + margin + column->width) {
      hit.column = c;
      break;
    }
  }
  if (hit.column < 0 || h < 0)
    return hit;
  // Only scrolling columns are cut off at the visible width. With pixel_width 300 and
  // scroll_offset 40, h from 342 on is a miss.
  if (lm->pixel_width && hit.column >= lm->fixed_columns && h - lm->scroll_offset >= lm->pixel_width + 2)
    return hit;
  // A list without heading has only its frame above the rows: no heading is hit there.
  if (!lm->no_heading && v >= lm->heading_top && v < lm->rows_top) {
    hit.code = 1;
    hit.row = -1;
    hit.fully_visible = 1;
    return hit;
  }
  const XiIntRecordWindow* window = lm->recwin;
  const int32_t y = v - lm->rows_area_top;
  // A row holds the pixels from its top up to, not including, top + height: the next row starts
  // there (each row's height takes in its row line), so counting that pixel in as well would give
  // the first pixel of every row, and the one under the last row, to the row above.
  for (int32_t index = window->first; window->first >= 0 && index <= window->last; ++index) {
    const XiIntRowImp* row = lm->rows->RowAt(index);
    // Row tops count from rows_area_top, while the lower limit is compared with v itself. With
    // heights of 18, y 17 belongs to the first row and y 18 to the second.
    if (y < row->top || y >= row->top + row->height || v >= lm->rows_area_bottom)
      continue;
    hit.row = index;
    hit.cell_hit = 1;
    hit.fully_visible = index <= window->last_full ? 1 : 0;
    hit.partial_last = hit.fully_visible ? 0 : 1;
    hit.code = 1;
    const XiIntCellImp* cell = lm->rows->CellAt(index, hit.column);
    if (cell && cell->button_kind) {
      const LM_COLUMN_RECORD* column = lm->columns[hit.column];
      const int32_t side = lm->row_pitch;
      // Kind 3 fills the cell; the others are a square of row_pitch at the top, left for kind 1
      // and right for the rest. With x 50, width 80 and side 18, the left button ends before h 68
      // and the right one starts at 112. In a taller row the part below the square acts as a
      // normal cell.
      const bool inButton = cell->button_kind == 3 ||
                            (y < row->top + side && (cell->button_kind == 1 ? h < column->x + side
                                                                           : h >= column->x + column->width - side));
      if (inButton)
        hit.code = 5;
    }
    return hit;
  }
  // Below the last row the column is dropped as well, so empty space reports neither row nor
  // column.
  hit.column = -1;
  return hit;
}

// The result depends on the event: a move gives the code of Cursor, a press gives 1 if it was
// retried after a scroll, and a release gives 0. The list may no longer exist when this returns.
int32_t lm_mouse_event(LM_RECORD* lm, XinEvent* native) {
  // An interface that its handler deleted, or whose window is going away, takes no more gestures: the
  // release that the host makes up as the closing window loses the focus would act on the list again,
  // inside the handling of the click that closed it.
  XI_OBJ* const owner = lm->itf_obj;
  if (const XI_ITF_DATA* itf = owner && xi_itf_is_registered(owner) ? xi_itf_data(owner) : nullptr;
      itf && itf->closing)
    return 0;
  switch (native->type) {
  case XinEventMouseDown:
  case XinEventMouseDouble: return Press(lm, native);
  case XinEventMouseUp: return Release(lm, native);
  case XinEventMouseMove: return Move(lm, native);
  default: return 0;
  }
}

// Finds the column whose right border lies under the mouse, within the heading area only. The
// output is written only on a hit, so callers must look at the result first.
int16_t lm_column_border_hit(LM_RECORD* lm, const XinEvent* native, int32_t* column) {
  const int32_t v = native->mouse.v, h = native->mouse.h;
  if (lm->no_heading || v < lm->top || v >= lm->rows_top || h < 0)
    return 0;
  if (lm->pixel_width && h >= lm->pixel_width + lm->scroll_offset + 4)
    return 0;
  const int32_t g = Pref(15);
  for (int32_t c = 0; c < lm->nbr_columns; ++c) {
    // Columns between the fixed ones and the first visible one are scrolled out, and their borders
    // must not be hit.
    if (c >= lm->fixed_columns && c < lm->first_visible_column)
      continue;
    const LM_COLUMN_RECORD* record = lm->columns[c];
    const int32_t r = record->x + record->width + g;
    // The strip is 2 * g + 1 pixels wide and starts where the column's own hit range ends. With x
    // 50, width 80 and g 2 it covers h 132 to 136.
    if (r <= h && h < r + 2 * g + 1) {
      *column = c;
      return 1;
    }
  }
  return 0;
}

// Performs a click on a row, toggling it or, for a double click, selecting it. Another kind of
// tracked selection is cleared first, unless the column has the range flag.
void lm_row_click(LM_RECORD* lm, int32_t row, int32_t column, const XinEvent* native, int32_t row_attrib) {
  XI_OBJ* const itf = lm->itf_obj;
  const bool rangeColumn = (ColumnAttrib(lm, column) & kRangeColumn) != 0;
  if (lm->selection_kind != 3 && lm->selection_kind != 0 && !rangeColumn) {
    const int32_t record = lm_get_rec(lm, row);
    lm_selection_clear(lm);
    lm->selection_kind = 3;
    if (!FocusToList(lm, 0))
      return;
    row = lm_get_row_index(lm, record); // clearing may have let rows go
    // The attribute passed in predates the clear and may still hold the selected bit; toggling
    // that value would deselect the row.
    if (const XiIntRowImp* held = lm->rows->RowAt(row))
      row_attrib = held->attrib;
    else
      return;
  }
  const bool dbl = native->type == XinEventMouseDouble;
  const int32_t attrib = dbl ? row_attrib | kSelected : row_attrib ^ kSelected;
  // With a tracked row selection the attribute is set directly. Other cases ask the application
  // first and leave the row unchanged if it refuses.
  if (lm->selection_kind == 3 && !rangeColumn) {
    lm_set_attrib(lm, LM_ROW, row, 0, attrib, 0);
    return;
  }
  const int32_t record = lm_get_rec(lm, row);
  const bool sent = lm_send_select_callback(lm, row, column, dbl ? 1 : 0, (attrib & kSelected) ? 1 : 0,
                                            native->mouse.shift, native->mouse.control, 1) != 0;
  if (!sent || !Alive(itf))
    return;
  // The callback may have moved or removed the row, so it is looked up again by record, and a
  // negative index ends the click.
  const int32_t again = lm_get_row_index(lm, record);
  if (again >= 0)
    lm_set_attrib(lm, LM_ROW, again, 0, attrib, 0);
}

// Moves the anchor and its row lock together, so at most the anchored row is locked from here.
// Record 0 means no row, as for column anchors, and locks nothing.
void lm_anchor_set(LM_RECORD* lm, int32_t record, int32_t column) {
  LM_TRACKING& track = lm->track;
  // The old row is unlocked before the anchor is overwritten, since its record is needed to find
  // it. Setting the same record again unlocks and locks it once, which keeps the count even.
  if (XiIntRowImp* old = lm->rows->RowAt(lm_get_row_index(lm, track.anchor_row)); old && track.anchor_row)
    old->Unlock();
  track.anchor_row = record;
  track.anchor_col = column;
  if (XiIntRowImp* row = lm->rows->RowAt(lm_get_row_index(lm, record)); row && record)
    row->Lock();
}

// Drops clicks and drags that still wait for a move or a release. The anchor and its row lock
// stay.
void lm_mouse_pending_clear(LM_RECORD* lm) {
  LM_TRACKING& track = lm->track;
  track.press_watch = 0;
  track.deferred_click = 0;
  track.column_select_pending = 0;
  track.row_select_pending = 0;
  track.clicked_into_cell = 0;
}

// Also forgets the gestures that hold the mouse. Only flags change: no closing call is made and
// the window's mouse trap is not released here.
void lm_mouse_trap_clear(LM_RECORD* lm) {
  lm_mouse_pending_clear(lm);
  LM_TRACKING& track = lm->track;
  track.column_size = 0;
  track.column_move = 0;
  track.heading_press = 0;
  track.button_active = 0;
  track.text_drag = 0;
  track.row_drag = 0;
  track.row_select_drag = 0;
  track.range_active = 0;
}

// Clicks that merely wait for the release, such as row_select_pending or deferred_click, do not
// count as tracking.
bool lm_mouse_tracking(const LM_RECORD* lm) {
  const LM_TRACKING& track = lm->track;
  return track.column_size || track.column_move || track.heading_press || track.button_active || track.text_drag ||
         track.row_drag || track.row_select_drag || track.range_active;
}
