/*
 * Runs the mouse drags of a list (moving, resizing or deleting a column by its heading, and
 * dragging a row to a list) and draws the line that marks a drop position. Each drag keeps its
 * state in lm->track from one mouse event to the next. Feedback is drawn in xor, so a handler
 * repeats the drawing with unchanged state to erase it, then changes the state and draws again. A
 * release erases first, then sends a callback; for columns, a nonzero answer stops the change.
 * Callbacks can end the interface, so the column code checks that it is still registered before
 * going on.
 */
#include "xi/lm/LmDrag.h"

#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "xi/XiDraw.h"
#include "xi/XiInterface.h"
#include "xi/XiList.h"
#include "xi/XiListCalls.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmCellRange.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/LmScroll.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <vector>

namespace {

//! Pace the automatic scrolling of each kind of drag (all lists).
int32_t g_columnCounter = 0;
int32_t g_rowCounter = 0;

//! The fixed drag pen and brush: drawn in xor, a second drawing removes the first.
const XinPen kDragPen{1, 1, 0xFFFFFF};
const XinBrush kDragBrush{0, 0xFFFFFF};

// Room on each side of a column's content: the outer width of a column is its width plus twice
// this value.
int32_t Margin() {
  return int32_t(xi_get_pref(15));
}

// Drawing and erasing both pass this test, so a list that cannot be drawn skips both and no half
// of an xor pair is left over.
bool Drawable(const LM_RECORD* lm) {
  return lm->window && (lm->attrib & 0x40);
}

//! A list coordinate of a column's part in window pixels.
int32_t WindowH(const LM_RECORD* lm, int32_t h, bool scrolling) {
  // With left 10, x 200 and scroll_offset 50, a scrolling column lands at 160 and a fixed one at
  // 210.
  return lm->left + h - (scrolling ? lm->scroll_offset : 0);
}

//! The pointer's list coordinate taken back to the unscrolled view of the list.
int32_t SeenH(const LM_RECORD* lm, int32_t h) {
  return h - (lm->track.shifted ? lm->scroll_offset : 0);
}

void XorBegin(LM_RECORD* lm) {
  XinWindowDrawModeSet(lm->window, 1);
  XinWindowPenSet(lm->window, &kDragPen);
  XinWindowBrushSet(lm->window, &kDragBrush);
}

// Only the mode goes back. The drag pen and brush stay set in the window, so later drawing has to
// set its own, as lm_draw_drop_line does with its pen.
void XorEnd(LM_RECORD* lm) {
  XinWindowDrawModeSet(lm->window, 0);
}

void XorRect(LM_RECORD* lm, const XinRect& rect) {
  if (!Drawable(lm))
    return;
  XorBegin(lm);
  XinWindowRectDraw(lm->window, &rect);
  XorEnd(lm);
}

void XorLine(LM_RECORD* lm, XinPoint from, XinPoint to) {
  if (!Drawable(lm))
    return;
  XorBegin(lm);
  XinWindowPenMove(lm->window, &from);
  XinWindowLineDraw(lm->window, &to);
  XorEnd(lm);
}

// ---- moving a column -------------------------------------------------------------------------

XinRect Outline(LM_RECORD* lm) {
  // The outline follows the pointer horizontally only and stays in the heading band. A press at
  // 120 and a pointer at 150 shift it by 30. Whether scrolling applies was settled at the press,
  // in outline_scrolling.
  const LM_TRACKING& track = lm->track;
  const LM_COLUMN_RECORD* column = lm->columns[track.drag_column];
  const int32_t dh = track.drag_point.h - track.drag_start.h;
  const int32_t left = WindowH(lm, column->x, track.outline_scrolling) + dh;
  return XinRect{lm->heading_top, left, lm->rows_top, left + column->width + 2 * Margin()};
}

//! The insertion mark: a vertical line at the boundary in the heading band.
void Mark(LM_RECORD* lm, int32_t position) {
  // Position nbr_columns has no column of its own, so the mark goes to the right end of the last
  // one. A position in the scrolling part is raised to the first visible column, since the left
  // edge of a column scrolled out would lie outside the visible scrolling part.
  const int32_t spacing = lm_column_spacing();
  int32_t h = 0;
  if (position >= lm->nbr_columns) {
    const LM_COLUMN_RECORD* last = lm->columns[lm->nbr_columns - 1];
    h = WindowH(lm, last->x + last->width + spacing, lm->nbr_columns - 1 >= lm->fixed_columns);
  } else {
    const bool scrolling = position >= lm->fixed_columns;
    h = WindowH(lm, lm->columns[scrolling ? std::max<int32_t>(position, lm->first_visible_column) : position]->x,
                scrolling);
  }
  XorLine(lm, XinPoint{lm->heading_top, h - 1}, XinPoint{lm->rows_top, h - 1});
}

// Draws or erases, depending on whether the feedback is already there. Both calls of a pair need
// the same drag_point, last_insert, insert_drawn and scroll position, or traces stay on the
// screen.
void Feedback(LM_RECORD* lm) {
  LM_TRACKING& track = lm->track;
  XorRect(lm, Outline(lm));
  if (track.insert_drawn)
    Mark(lm, track.last_insert);
}

bool InHeadingBand(const LM_RECORD* lm, int32_t v) {
  return v >= lm->heading_top && v < lm->rows_top;
}

// The caret is suspended before the first xor drawing and comes back at the release. With
// insert_drawn at 0, this first drawing shows the outline without a mark.
void ColumnPress(LM_RECORD* lm, const XinEvent* native) {
  LM_TRACKING& track = lm->track;
  track.drag_start = track.drag_point = XinPoint{native->mouse.v, SeenH(lm, native->mouse.h)};
  track.outline_scrolling = track.drag_column >= lm->fixed_columns ? 1 : 0;
  track.last_insert = -1;
  track.insert_drawn = 0;
  if (lm->window)
    xi_caret_suspend(lm->window);
  Feedback(lm);
}

void ColumnMove(LM_RECORD* lm, const XinEvent* native) {
  LM_TRACKING& track = lm->track;
  bool scrolled = false;
  // Only a list with a pixel_width scrolls here. A pointer past either end of the scrolling part
  // moves it by one column at the pace of lm_drag_scroll_step, and the counter starts again once
  // the pointer is back between the ends.
  if (lm->pixel_width) {
    const int32_t h = WindowH(lm, SeenH(lm, native->mouse.h), false);
    int32_t code = 0;
    if (h > lm->visible_right && lm_drag_scroll_step(&g_columnCounter, h - lm->visible_right))
      code = 1;
    else if (h < lm->scrolling_left - 1 && lm_drag_scroll_step(&g_columnCounter, lm->scrolling_left - 1 - h))
      code = -1;
    else if (h >= lm->scrolling_left - 1 && h <= lm->visible_right)
      g_columnCounter = 0;
    if (code) {
      const int32_t before = lm->first_visible_column;
      // The erase must come before the scroll, because the outline's place depends on
      // scroll_offset. If the list could not scroll, the feedback is drawn again at once; if it
      // did, it stays erased and the flag stops the later erase, which would draw it instead.
      Feedback(lm);
      lm_hscroll(lm, code, 0);
      scrolled = lm->first_visible_column != before;
      if (!scrolled)
        Feedback(lm);
    }
  }
  // An unmoved pointer still needs new feedback after a scroll, because other columns now lie
  // under it.
  const XinPoint seen{native->mouse.v, SeenH(lm, native->mouse.h)};
  const bool pointMoved = seen.v != track.drag_point.v || seen.h != track.drag_point.h;
  if (!pointMoved && !scrolled)
    return;
  if (!scrolled)
    Feedback(lm); // the old outline and mark go
  int16_t fixed = 0; // the mark shows the boundary only: the release decides the side
  track.drag_point = seen;
  track.last_insert = lm_column_insert_position(lm, seen.h, &fixed);
  // The mark shows only where ColumnDrop would accept a move: a release outside the heading band
  // moves nothing.
  track.insert_drawn = InHeadingBand(lm, native->mouse.v) ? 1 : 0;
  Feedback(lm);
}

//! The widest of the columns that would scroll fits beside the fixed ones.
bool FixedPartFits(LM_RECORD* lm, int32_t column, int32_t position, int32_t fixedAfter) {
  if (!lm->pixel_width)
    return true;
  // Example with spacing included: in a pixel_width of 300, fixed columns of 100 and 80 leave 120,
  // so a widest scrolling column of 120 just fits and one of 121 does not.
  const int32_t spacing = lm_column_spacing();
  std::vector<int32_t> order;
  for (int32_t c = 0; c < lm->nbr_columns; ++c)
    if (c != column)
      order.push_back(c);
  // The position counts the columns without the moved one, so inserting it into the list that
  // lacks it gives the final order.
  order.insert(order.begin() + position, column);
  int32_t fixedWidth = 0, widest = 0;
  for (int32_t i = 0; i < int32_t(order.size()); ++i) {
    const int32_t width = lm->columns[order[size_t(i)]]->width + spacing;
    if (i < fixedAfter)
      fixedWidth += width;
    else
      widest = std::max(widest, width);
  }
  return lm->pixel_width - fixedWidth >= widest;
}

// Asks the application, then deletes the column. A focus in one of its cells is first moved to the
// interface, and if that is refused the column stays.
void ColumnDelete(LM_RECORD* lm, int32_t column) {
  XI_OBJ* itf = lm->itf_obj;
  XI_ITF_DATA* data = itf ? xi_itf_data(itf) : nullptr;
  XI_OBJ* focus = data ? data->focus : nullptr;
  const bool focusInColumn = focus && focus->type == XIT_CELL && focus->parent == lm->list_obj &&
                             focus->v.cell.column == column;
  if (focusInColumn && !xi_focus_set(itf, 0))
    return;
  if (itf && !xi_itf_is_registered(itf))
    return;
  const int16_t refused = lm_send_column_callback(lm, LM_CB_COL_DELETE, column, 0, 0, 0, 0);
  if (itf && !xi_itf_is_registered(itf))
    return;
  if (refused) {
    if (focusInColumn && xi_obj_alive(itf, focus))
      (void)xi_focus_set(focus, 0); // back where it was; a refusal leaves it on the interface
    return;
  }
  XI_OBJ* list = lm->list_obj;
  // The list's children are matched to columns by index. Without a column object at that index,
  // only the list manager's column is there to delete.
  if (list && column < list->nbr_children && list->children[column]->type == XIT_COLUMN) {
    (void)xi_delete(list->children[column]); // the column object takes its list manager column with it
    xi_list_hscroll_place(list);
  } else {
    (void)lm_delete_column(lm, column, 1);
  }
}

void ColumnDrop(LM_RECORD* lm, const XinEvent* native) {
  LM_TRACKING& track = lm->track;
  const int32_t column = track.drag_column;
  const int32_t v = native->mouse.v;
  // Deleting needs a release more than 8 pixels outside the band. With a band from 20 to 40, v 11
  // or 49 deletes, while 12 to 19 and 40 to 48 do nothing at all.
  if (lm->mouse.drag_off_delete && (v < lm->heading_top - 8 || v > lm->rows_top + 8)) {
    ColumnDelete(lm, column);
    return;
  }
  if (!InHeadingBand(lm, v) || SeenH(lm, native->mouse.h) < 0)
    return;
  int16_t atScrollStart = 0;
  // A boundary is a gap between columns: 0 lies before the first column and nbr_columns after the
  // last.
  int32_t boundary = lm_column_insert_position(lm, SeenH(lm, native->mouse.h), &atScrollStart);
  const int32_t fixedCount = lm->fixed_columns;
  // The start of the scrolling part is the end of the fixed part, however far the list is scrolled.
  if (atScrollStart && fixedCount > 0)
    boundary = fixedCount;
  // The boundary of the two parts is a move even next to the column: it changes sides there.
  if ((boundary == column || boundary == column + 1) && (fixedCount == 0 || boundary != fixedCount))
    return;
  // A list whose only fixed column is column 0 keeps it.
  if (fixedCount == 1 && column == 0)
    return;
  // Nothing goes in front of a single fixed column. A scrolling column dropped at its left edge is
  // placed behind it instead and joins the fixed part.
  if (fixedCount == 1 && boundary == 0)
    boundary = 1;
  const bool wasFixed = column < fixedCount;
  // Taking the column out moves the later ones down by one: column 1 dropped at boundary 4 ends at
  // position 3.
  const int32_t position = boundary > column ? boundary - 1 : boundary;
  const int32_t fixedAfterRemoval = fixedCount - (wasFixed ? 1 : 0);
  // At the boundary of the two parts a scrolling column joins the fixed part and a fixed one leaves it.
  const bool intoFixed =
      position < fixedAfterRemoval || (position == fixedAfterRemoval && !wasFixed && fixedAfterRemoval > 0);
  // With two fixed columns, column 4 dropped at boundary 2 gets position 2 and makes three fixed.
  // Column 0 dropped there gets position 1 and leaves one fixed.
  const int32_t fixedAfter = fixedAfterRemoval + (intoFixed ? 1 : 0);
  // Only a change of sides alters the room taken by the fixed part, so a move within one part
  // skips the check.
  if (intoFixed != wasFixed && !FixedPartFits(lm, column, position, fixedAfter))
    return;
  XI_OBJ* itf = lm->itf_obj;
  // The last argument is 1 only when a scrolling column becomes fixed; a column that was fixed and
  // stays so sends 0.
  const int16_t refused =
      lm_send_column_callback(lm, LM_CB_COL_MOVE, column, position, 0, 0, intoFixed && !wasFixed ? 1 : 0);
  if ((itf && !xi_itf_is_registered(itf)) || refused)
    return;
  XI_OBJ* list = lm->list_obj;
  if (!list || column >= list->nbr_children)
    return;
  lm_move_column(list->children[column], position, intoFixed ? 1 : 0);
  xi_list_hscroll_place(list);
}

// ---- resizing a column -----------------------------------------------------------------------

int32_t LimitedX(LM_RECORD* lm, int32_t h) {
  // Holds a wanted right edge, in list coordinates, within what the column allows. The result goes
  // into track.size_x, from which ResizeLine draws and ColumnResized works out the width.
  const int32_t c = lm->track.drag_column;
  const LM_COLUMN_RECORD* column = lm->columns[c];
  const int32_t g = Margin();
  bool buttons = false;
  // One held cell with button kind 1 or 2 is enough to raise the minimum by a row pitch.
  for (int32_t r = 0; r < lm->rows->Count() && !buttons; ++r)
    if (const XiIntCellImp* cell = lm->rows->CellAt(r, c))
      buttons = cell->button_kind == 1 || cell->button_kind == 2;
  // A min_width of 0 means 16. With x 100 and margin 4 the lowest edge is 124, or 144 with buttons
  // and a row pitch of 20. A max_width of 0 sets no upper limit.
  int32_t low = column->x + 2 * g + (column->min_width ? column->min_width : 16) + (buttons ? lm->row_pitch : 0);
  int32_t high = column->max_width ? column->x + 2 * g + column->max_width : INT_MAX;
  if (lm->pixel_width) {
    if (c < lm->fixed_columns) {
      int32_t widest = 0;
      for (int32_t s = lm->fixed_columns; s < lm->nbr_columns; ++s)
        widest = std::max<int32_t>(widest, lm->columns[s]->width + lm_column_spacing());
      const int32_t fixedEnd = lm->scrolling_left - lm->left;
      // A fixed column may grow only into the room that the fixed part and the widest scrolling
      // column leave. With pixel_width 400, fixedEnd 202 and widest 120, that is 80 pixels more
      // than its present width.
      high = std::min(high, column->x + 2 * g + column->width + (lm->pixel_width - (fixedEnd - 2) - widest));
    } else {
      high = std::min(high, lm->pixel_width - 2 + lm->scroll_offset);
    }
  }
  // std::clamp needs its lower bound not above the upper one. When the two limits conflict, the
  // minimum wins.
  return std::clamp(h, low, std::max(low, high));
}

void ResizeLine(LM_RECORD* lm) {
  const int32_t c = lm->track.drag_column;
  const int32_t h = WindowH(lm, lm->track.size_x, c >= lm->fixed_columns);
  const int32_t bottom = std::min(lm->rows_area_bottom, lm->bottom);
  XorLine(lm, XinPoint{lm->heading_top, h}, XinPoint{bottom, h});
}

bool CharacterWidths(const LM_RECORD* lm) {
  XI_ITF_DATA* data = lm->itf_obj ? xi_itf_data(lm->itf_obj) : nullptr;
  return xi_get_pref(XI_PREF_CHAR_WIDTHS) || (data && data->char_widths);
}

void ColumnResized(LM_RECORD* lm) {
  const int32_t c = lm->track.drag_column;
  const LM_COLUMN_RECORD* column = lm->columns[c];
  // Both margins come off: size_x 160, x 100 and margin 4 give a width of 52.
  const int32_t width = lm->track.size_x - (column->x + Margin()) - Margin();
  const int32_t chars = lm->char_width > 0 ? lm->char_width : 1;
  // The callback gets whole characters or eighths of one, rounded down. A width of 60 with 7-pixel
  // characters is sent as 8 or as 68; the pixel width goes along with it.
  const int32_t units = CharacterWidths(lm) ? width / chars : width * 8 / chars;
  XI_OBJ* itf = lm->itf_obj;
  const int16_t refused = lm_send_column_callback(lm, LM_CB_COL_SIZE, c, 0, units, width, 0);
  if ((itf && !xi_itf_is_registered(itf)) || refused)
    return;
  XI_OBJ* list = lm->list_obj;
  if (list && c < list->nbr_children && list->children[c]->type == XIT_COLUMN)
    xi_column_set_pixel_width(list->children[c], width);
  else
    lm_set_column_width(lm, c, width);
  // A narrower column can let the last one show fully from an earlier first column. The list then
  // scrolls back to that column, so no needless empty room stays at the right; otherwise the
  // columns are only laid out again.
  const int32_t showing = lm->pixel_width ? lm_first_column_showing(lm, lm->nbr_columns - 1) : lm->first_visible_column;
  if (showing < lm->first_visible_column)
    lm_hscroll_to(lm, showing);
  else
    lm_columns_layout(lm);
  if (list)
    xi_list_hscroll_place(list);
  lm_heading_tooltips(lm);
}

// ---- dragging rows ---------------------------------------------------------------------------

XinRect RowOutline(LM_RECORD* lm) {
  const LM_TRACKING& track = lm->track;
  // The row is looked up by its record, since scrolling changes its index. Once it is no longer
  // held, the press point and the height kept in watch_height stand in for it.
  const XiIntRowImp* row = lm->rows->RowAt(lm_get_row_index(lm, track.watch_record));
  const int32_t top = row ? lm->rows_area_top + row->top : track.drag_start.v;
  const int32_t height = row ? row->height : track.watch_height;
  const int32_t dv = track.drag_point.v - track.drag_start.v, dh = track.drag_point.h - track.drag_start.h;
  return XinRect{top + dv, lm->left + dh, top + height + dv, (lm->pixel_width ? lm->visible_right : lm->right) + dh};
}

//! The list's drop area: its rectangle, below a short list or its last record by 10 pixels more,
//! and down to its horizontal scroll bar.
bool InDropArea(LM_RECORD* lm, XinPoint point, bool* extended) {
  XinRect rect{};
  lm_get_rect(lm, 0, 0, &rect);
  *extended = false;
  // A hit in the list's own rectangle leaves extended false; it becomes true only for a point in
  // the added area.
  if (lm_point_in_rect(rect, point.v, point.h))
    return true;
  const XiIntRecordWindow* window = lm->recwin;
  const XiIntRowImp* last = window->first >= 0 ? lm->rows->RowAt(window->last) : nullptr;
  // A list without rows counts as short, so it also gets the extra 10 pixels.
  const bool shortList = !last || lm->rows_area_top + last->top + last->height < lm->rows_area_bottom;
  const bool lastShown = last && lm->last_record_known && last->record == lm->last_record;
  XinRect wider = rect;
  if (shortList || lastShown)
    wider.bottom += 10;
  if (lm->list_obj && lm->list_obj->v.list && lm->list_obj->v.list->hscroll) {
    XinRect bar{};
    xi_list_hscroll_rect(lm->list_obj, &bar);
    wider.bottom = std::max(wider.bottom, bar.bottom);
    wider.right = std::max(wider.right, bar.right);
  }
  *extended = lm_point_in_rect(wider, point.v, point.h);
  return *extended;
}

void SendDrop(LM_RECORD* source, LM_RECORD* target, XinPoint point, const XinEvent* native) {
  bool extended = false;
  if (!InDropArea(target, point, &extended))
    return;
  // A point above rows_top, such as in the heading, keeps row -1 with both beyond flags at 0.
  // Beyond the right edge only beyondColumns is set, and below the last row only beyondRows.
  int32_t row = -1;
  int16_t beyondRows = 0, beyondColumns = 0;
  XinRect rect{};
  lm_get_rect(target, 0, 0, &rect);
  if (extended && point.h > rect.right) {
    beyondColumns = 1;
  } else if (point.v >= target->rows_top && !lm_row_at(target, point, &row)) {
    row = -1;
    beyondRows = 1;
  }
  // The target's callback gets the record. The lm, row and record number describe the target,
  // while cid, window, object and pressed_record describe the source. Without a row the record
  // number is 0.
  LM_CALLBACK_RECORD record{};
  record.lm = target;
  record.type = LM_CB_DROP_ROW;
  record.cid = source->cid;
  record.window = source->window;
  record.row = row;
  record.record = row >= 0 ? lm_get_rec(target, row) : 0;
  record.v.object.object = source->list_obj;
  record.v.object.pressed_record = source->track.watch_record;
  record.v.object.beyond_rows = beyondRows;
  record.v.object.beyond_columns = beyondColumns;
  record.v.object.shift = native->mouse.shift;
  record.v.object.control = native->mouse.control;
  if (target->callback)
    target->callback(&record);
}

//! The list of the interface whose drop area holds the point (window pixels of that interface).
LM_RECORD* DropTarget(XI_OBJ* object, XinPoint point) {
  // Searches forms and containers in depth, in child order, and the first visible list that holds
  // the point wins. A null object gives no list.
  for (int16_t i = 0; object && i < object->nbr_children; ++i) {
    XI_OBJ* child = object->children[i];
    if (child->type == XIT_LIST && child->v.list && child->v.list->lm && xi_obj_visible(child)) {
      bool extended = false;
      if (InDropArea(child->v.list->lm, point, &extended))
        return child->v.list->lm;
    } else if (child->type == XIT_FORM || child->type == XIT_CONTAINER) {
      if (LM_RECORD* found = DropTarget(child, point))
        return found;
    }
  }
  return nullptr;
}

//! The interface under the pointer: another interface's window when the pointer left this one.
XI_OBJ* InterfaceUnder(LM_RECORD* lm, XinPoint point) {
  if (!lm->window)
    return lm->itf_obj;
  // Inside its own client area the list's interface is taken without asking the screen. Outside,
  // the point is turned into screen coordinates, and if no interface is found there the list's own
  // is the answer.
  XinRect client{};
  if (XinWindowRectGet(lm->window, &client) && lm_point_in_rect(client, point.v, point.h))
    return lm->itf_obj;
  XinPoint screen = point;
  XinWindowPointsTranslate(lm->window, XinScreenWindowGet(), &screen, 1);
  XI_OBJ* under = xi_itf_at_point(screen);
  return under ? under : lm->itf_obj;
}

} // namespace

// Sets the pace of scrolling per call, not by time. More than 50 pixels away, each call is a step;
// nearer, seven calls return false and the eighth true.
bool lm_drag_scroll_step(int32_t* counter, int32_t distance) {
  if (distance > 50) {
    *counter = 0;
    return true;
  }
  if (++*counter < 8)
    return false;
  *counter = 0;
  return true;
}

// Picks the nearest column edge in the unscrolled view. With edges at 0, 100 and 220, a pointer at
// 150 is 50 from the second and 70 from the third, so the result is 1. In a tie the earlier edge
// stays.
int32_t lm_column_insert_position(LM_RECORD* lm, int32_t seen_h, int16_t* fixed) {
  *fixed = 0;
  if (lm->nbr_columns == 0)
    return 0;
  const int32_t seen = seen_h;
  int32_t best = 0, bestDistance = INT_MAX;
  auto consider = [&](int32_t position, int32_t x) {
    const int32_t distance = std::abs(seen - x);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = position;
    }
  };
  for (int32_t c = 0; c < lm->nbr_columns; ++c) {
    const bool scrolling = c >= lm->fixed_columns;
    // Columns scrolled out of sight are left out, because their shifted edges could lie nearer to
    // the pointer than a visible one.
    if (scrolling && lm->pixel_width && (c < lm->first_visible_column || c > lm->last_visible_column))
      continue;
    consider(c, lm->columns[c]->x - (scrolling ? lm->scroll_offset : 0));
  }
  const int32_t lastIndex = lm->nbr_columns - 1;
  const LM_COLUMN_RECORD* last = lm->columns[lastIndex];
  const int32_t lastShift = lastIndex >= lm->fixed_columns ? lm->scroll_offset : 0;
  if (!lm->pixel_width || lastIndex <= lm->last_visible_column)
    consider(lm->nbr_columns, last->x + last->width + lm_column_spacing() - lastShift);
  // The left edge of the first visible scrolling column is also where the fixed part ends on
  // screen, so the flag lets ColumnDrop take the drop as one at that boundary.
  if (best == lm->first_visible_column && best >= lm->fixed_columns && best < lm->nbr_columns)
    *fixed = 1;
  return best;
}

void lm_column_drag(LM_RECORD* lm, const XinEvent* native) {
  if (lm->track.drag_column < 0 || lm->track.drag_column >= lm->nbr_columns)
    return;
  switch (native->type) {
  case XinEventMouseDown:
  case XinEventMouseDouble: ColumnPress(lm, native); return;
  case XinEventMouseMove: ColumnMove(lm, native); return;
  case XinEventMouseUp: {
    // The feedback must go before the drop, which can change the columns and the scroll position
    // it was drawn from.
    Feedback(lm);
    lm->track.insert_drawn = 0;
    // Window and interface are copied first, so the check after the drop does not have to read lm,
    // which may have gone with its interface.
    XinWindow* window = lm->window;
    XI_OBJ* itf = lm->itf_obj;
    ColumnDrop(lm, native);
    if (itf && !xi_itf_is_registered(itf))
      return;
    lm_start_edit(lm, 1); // editing goes on where the column now is
    if (window)
      xi_caret_restore(window);
    return;
  }
  default: return;
  }
}

void lm_column_size_drag(LM_RECORD* lm, const XinEvent* native) {
  if (lm->track.drag_column < 0 || lm->track.drag_column >= lm->nbr_columns)
    return;
  switch (native->type) {
  case XinEventMouseDown:
  case XinEventMouseDouble:
    // The pointer's coordinate is used as it comes, without SeenH: size_x is measured like
    // column->x, and ResizeLine takes the scroll offset off when drawing.
    lm->track.size_x = LimitedX(lm, native->mouse.h);
    if (lm->window)
      xi_caret_suspend(lm->window);
    ResizeLine(lm);
    return;
  case XinEventMouseMove:
    ResizeLine(lm);
    lm->track.size_x = LimitedX(lm, native->mouse.h);
    ResizeLine(lm);
    return;
  case XinEventMouseUp: {
    ResizeLine(lm);
    // The release point sets the final size. The line has just been erased and is not drawn again.
    lm->track.size_x = LimitedX(lm, native->mouse.h);
    XinWindow* window = lm->window;
    XI_OBJ* itf = lm->itf_obj;
    ColumnResized(lm);
    if (itf && !xi_itf_is_registered(itf))
      return;
    lm_start_edit(lm, 1); // editing goes on where the column now is
    if (window)
      xi_caret_restore(window);
    return;
  }
  default: return;
  }
}

void lm_row_drag(XI_OBJ* itf, LM_RECORD* lm, const XinEvent* native, XinPoint point) {
  LM_TRACKING& track = lm->track;
  // The drag begins with the first move, not with the press, so a plain click draws no outline and
  // its release ends without a drop.
  if (native->type == XinEventMouseMove && !track.row_drag_started) {
    track.row_drag_started = 1;
    track.drag_itf = itf;
    track.drag_start = track.drag_point = point;
    if (lm->window)
      xi_caret_suspend(lm->window);
    XorRect(lm, RowOutline(lm));
    return;
  }
  if (native->type == XinEventMouseMove) {
    if (XI_OBJ* under = InterfaceUnder(lm, point); under != track.drag_itf) {
      track.drag_itf = under;
      if (under != lm->itf_obj && xi_itf_data(under)) {
        XinWindowRaise(xi_itf_data(under)->window);
        XinWindowUpdate(xi_itf_data(under)->window);
      }
    }
    bool scrolled = false;
    if (lm->drop_targets && track.drag_itf == lm->itf_obj) { // a list showing drop targets scrolls
      int32_t rows = 0;
      if (point.v > lm->bottom && lm_drag_scroll_step(&g_rowCounter, point.v - lm->bottom))
        rows = 1;
      else if (point.v < lm->rows_top && lm_drag_scroll_step(&g_rowCounter, lm->rows_top - point.v))
        rows = -1;
      if (rows) {
        // Scrolling moves the dragged row and the pixels under its outline, so the outline is
        // erased before and drawn again after, still at the old drag_point. The code below then
        // moves it to the new point.
        XorRect(lm, RowOutline(lm));
        LM_SCROLL_ARG arg{};
        arg.lm = lm;
        arg.nbr_lines = rows;
        lm_scroll(&arg);
        scrolled = true;
        XorRect(lm, RowOutline(lm));
      }
    }
    if (!scrolled && point.v == track.drag_point.v && point.h == track.drag_point.h)
      return;
    XorRect(lm, RowOutline(lm));
    track.drag_point = point;
    XorRect(lm, RowOutline(lm));
    return;
  }
  if (native->type != XinEventMouseUp || !track.row_drag_started)
    return;
  XorRect(lm, RowOutline(lm));
  // The drag state is cleared and the caret restored before SendDrop, so the application's
  // callback finds the drag finished.
  track.row_drag_started = 0;
  XI_OBJ* under = track.drag_itf ? track.drag_itf : itf;
  track.drag_itf = nullptr;
  if (lm->window)
    xi_caret_restore(lm->window);
  XinPoint there = point;
  // A drop in another interface needs the point in that window's coordinates; within the same
  // interface it stays as it is.
  XI_ITF_DATA* data = under && under != lm->itf_obj ? xi_itf_data(under) : nullptr;
  if (data && lm->window)
    XinWindowPointsTranslate(lm->window, data->window, &there, 1);
  LM_RECORD* target = DropTarget(under, there);
  // With no list found, the source itself is tried with the original point, and SendDrop sends
  // nothing if that point is outside its drop area.
  SendDrop(lm, target ? target : lm, target ? there : point, native);
}

void lm_draw_drop_line(LM_RECORD* lm, int32_t first, int32_t last) {
  if (!Drawable(lm))
    return;
  // Draws at most one line, for the first flagged row whose drop_position is not 2, and stops at
  // the first index without a held row.
  for (int32_t index = std::max(first, 0); index <= last; ++index) {
    const XiIntRowImp* row = lm->rows->RowAt(index);
    if (!row)
      break;
    if (!(row->flags & 0x40000) || row->drop_position == 2)
      continue;
    const int32_t top = lm->rows_area_top + row->top;
    // Position 0 puts the line just above the row, other values on its last pixel line: a row at
    // 100 with height 20 gives 99 or 119.
    const int32_t v = row->drop_position == 0 ? top - 1 : top + row->height - 1;
    XinRect clip{};
    lm_get_rect(lm, 0, 0, &clip);
    XinWindowClipSet(lm->window, &clip);
    const XinPen pen{1, 1, lm->colors[7]};
    XinWindowDrawModeSet(lm->window, 0);
    XinWindowPenSet(lm->window, &pen);
    const XinPoint from{v, lm->rows_area_left};
    const XinPoint to{v, lm->pixel_width ? lm->visible_right : lm->rows_area_right};
    XinWindowPenMove(lm->window, &from);
    XinWindowLineDraw(lm->window, &to);
    // The clip is taken off again so that later drawing in the window is not cut to this list.
    XinWindowClipSet(lm->window, nullptr);
    return;
  }
}
