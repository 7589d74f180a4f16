/*
 * Keeps the columns' widths, order, fixed part and horizontal scroll position, and works out the
 * rectangles that drawing and hit testing use. A change is written into the list or column record
 * first, then lm_columns_layout brings the positions and the scroll offset up to date, and only
 * then is the list invalidated or the editor placed. For scrolling, lm_hscroll turns a command
 * into a first column, lm_hscroll_to applies it and moves the pixels, and the application is told
 * afterwards. Column x values are stored unscrolled; scroll_offset is subtracted only for columns
 * past the fixed ones.
 */
#include "xi/lm/LmColumns.h"

#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinToolTips.h"
#include "xi/XiCoords.h"
#include "xi/XiBitmap.h"
#include "xi/XiFont.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>
#include <string>

namespace {

// Does nothing for a list without a window or without the visible bit 0x40, so callers need not
// check.
void Invalidate(LM_RECORD* lm) {
  if (!lm->window || !(lm->attrib & 0x40))
    return;
  const XinRect rect{lm->top, lm->left, lm->bottom, lm->right};
  XinWindowRectInvalidate(lm->window, &rect);
}

} // namespace

void lm_send_first_column(LM_RECORD* lm) {
  (void)lm_send_callback(lm, LM_CB_HSCROLL, 0, lm->first_visible_column, nullptr, nullptr, 0, 0, nullptr, 0);
}

// The order matters: font and row measures come first, then the column widths, the bottom edge and
// the layout, and last the held rows, which are measured against the finished columns.
void lm_recalc_metrics(LM_RECORD* lm, int32_t char_width) {
  if (XinFont* native = lm->font && *lm->font ? (*lm->font)->GetNativeFont() : nullptr) {
    if (lm->window)
      XinWindowFontMap(lm->window, native);
    XinFontMetricsGet(native, &lm->leading, &lm->ascent, &lm->descent);
  }
  // The rows and the heading take the measures the list was created with (and that its definition
  // predicts), not 2 pixels less a row and a heading 4 more: measured again in the same font, a
  // list keeps its rows and its height.
  lm_row_metrics(lm);
  // Widths keep their size in characters: 80 pixels at a character width of 8 become 100 at 10.
  // The old char_width is needed for this, so it is replaced only afterwards. The division drops
  // fractions.
  if (char_width > 0 && lm->char_width > 0 && char_width != lm->char_width)
    for (int16_t i = 0; i < lm->nbr_columns; ++i)
      lm->columns[i]->width = int16_t(lm->columns[i]->width * char_width / lm->char_width);
  if (char_width > 0)
    lm->char_width = int16_t(char_width);
  // A list without a fixed height keeps its number of rows and changes its height: rows_top 20, a
  // pitch of 16 and 10 rows give a bottom of 181.
  if (!lm->fixed_height)
    lm->bottom = lm->rows_top + 1 + lm->row_pitch * lm->fitting_rows;
  lm_columns_layout(lm);
  // Every held row measures itself again in the new font.
  for (int32_t i = 0; i < lm->rows->Count(); ++i)
    for (XiIntCell& cell : lm->rows->RowAt(i)->cells)
      cell->line_height = 0;
  for (int32_t i = 0; i < lm->rows->Count(); ++i)
    lm->rows->RowAt(i)->CalcHeight(lm);
  lm->recwin->Refresh();
  Invalidate(lm);
}

// Part 2 sets the font of column index; part 3 sets that of the held cell at row index and column
// index2. Other parts and cells that are not held are ignored.
void lm_set_font(LM_RECORD* lm, int32_t part, int32_t index, int32_t index2, const XiFont& font) {
  if (part == 2 && index >= 0 && index < lm->nbr_columns) {
    *lm->columns[index]->font = font;
    Invalidate(lm);
    return;
  }
  if (part != 3)
    return;
  if (XiIntCellImp* cell = lm->rows->CellAt(index, index2)) {
    cell->font = font;
    // Drops the height measured in the previous font.
    cell->line_height = 0;
    if (font && lm->window)
      XinWindowFontMap(lm->window, font->GetNativeFont());
  }
}

// Relies on the list's child objects standing in the same order as lm->columns, since one index
// serves both. Call it after a layout, as lm_hscroll_to does, because the heading rectangles come
// from the column positions.
void lm_heading_tooltips(LM_RECORD* lm) {
  XI_OBJ* list = lm->list_obj;
  if (!list || list->type != XIT_LIST || !lm->window)
    return;
  XinRect whole{};
  lm_get_rect(lm, 0, 0, &whole);
  for (int16_t i = 0; i < list->nbr_children && i < lm->nbr_columns; ++i) {
    XI_OBJ* column = list->children[i];
    if (column->type != XIT_COLUMN || !column->tooltip)
      continue;
    XinRect heading{};
    lm_get_rect(lm, 4, i, &heading);
    XinRect shown{};
    // The tooltip area is clipped to the list, and a heading scrolled wholly out of it loses its
    // tooltip until a later call finds it visible again.
    const bool visible = (lm->attrib & 0x40) && xi_rect_intersect(&shown, heading, whole);
    if (!visible) {
      if (column->v.column->tooltip_set)
        XinWindowTooltipRemove(lm->window, column->cid);
      column->v.column->tooltip_set = 0;
      continue;
    }
    if (column->v.column->tooltip_set)
      XinWindowTooltipUpdate(lm->window, column->cid, &shown, column->tooltip);
    else
      column->v.column->tooltip_set = int16_t(XinWindowTooltipAdd(lm->window, column->cid, &shown, column->tooltip));
  }
}

// Moves a column by deleting it and creating it anew from a saved setup. Whatever the setup does
// not carry, which is the font, the bitmap and the focus, is saved beforehand and put back by
// hand; a new column field has to be added here too or a move loses it.
void lm_move_column(XI_OBJ* column, int32_t position, int16_t fixed) {
  XI_OBJ* list = column ? column->parent : nullptr;
  LM_RECORD* lm = list && list->type == XIT_LIST && list->v.list ? list->v.list->lm : nullptr;
  if (!lm)
    return;
  const int32_t from = xi_child_index(column);
  if (from >= lm->nbr_columns)
    return;
  const LM_COLUMN_RECORD* record = lm->columns[from];
  // A copy of its own, because setup.heading must still point to valid text after the column
  // record is deleted.
  const std::string heading = record->heading ? record->heading : "";
  LM_COLUMN_SETUP setup{};
  setup.attrib = record->attrib;
  setup.width = record->width;
  setup.buffer_size = record->buffer_size;
  setup.min_width = record->min_width;
  setup.max_width = record->max_width;
  setup.heading = heading.c_str();
  setup.app_word = record->app_word;
  setup.no_buffer = record->no_buffer;
  setup.cid = record->cid;
  setup.cell_look = record->cell_look;
  setup.bitmap_side = record->bitmap_side;
  setup.icon_rid = record->icon_rid;
  setup.heading_layout = record->heading_layout;
  setup.icon_left = record->icon_left;
  setup.icon_top = record->icon_top;
  setup.center_heading = record->center_heading;
  setup.wrap = record->wrap;
  const XiFont font = record->font ? *record->font : XiFont();
  XI_BITMAP* bitmap = xi_bitmap_copy(record->bitmap);
  const bool wasFixed = from < lm->fixed_columns;
  // The edit under way is suspended for the whole move: its text stays with the focus record, and the
  // focus goes with the column it is in, so that the text is never resumed in a neighbour's cell.
  const bool editing = lm_edit_state(lm) == LM_EDIT_LIVE;
  lm_stop_edit(lm);
  XI_OBJ* focus = lm_focus_cell_obj(lm);
  const bool focusHere = focus && focus->v.cell.column == from;
  // When the deletion is refused, the column stays where it is: the extra bitmap is given back and
  // a suspended edit resumes.
  if (!lm_delete_column(lm, from, 0)) {
    xi_bitmap_destroy(bitmap);
    if (editing)
      lm_start_edit(lm, 1);
    return;
  }
  // The child objects follow the same move, so that their indexes keep matching lm->columns.
  xi_child_remove(column);
  // Clamped after the deletion, so the position counts among the remaining columns: of 5 columns 4
  // remain, and position 4 puts the column last.
  position = std::clamp<int32_t>(position, 0, lm->nbr_columns);
  xi_child_insert(column, position);
  setup.position = int16_t(position);
  lm_create_column(lm, &setup);
  LM_COLUMN_RECORD* moved = lm->columns[position];
  *moved->font = font;
  moved->bitmap = bitmap;
  // Put among the fixed columns (or at their end, asked to be fixed), the column is fixed.
  if (position < lm->fixed_columns || (position == lm->fixed_columns && fixed && (wasFixed || position > 0)))
    ++lm->fixed_columns;
  lm_columns_layout(lm);
  if (focusHere)
    focus->v.cell.column = position;
  // Resumed only after the layout and the focus update, so that the editor opens at the column's
  // new place.
  if (editing)
    lm_start_edit(lm, 1);
  Invalidate(lm);
}

// A limit of 0 means no limit. The maximum is applied last, so it wins over a larger minimum.
void lm_set_column_width(LM_RECORD* lm, int32_t column, int32_t width) {
  if (column < 0 || column >= lm->nbr_columns)
    return;
  LM_COLUMN_RECORD* record = lm->columns[column];
  if (record->min_width)
    width = std::max<int32_t>(width, record->min_width);
  if (record->max_width)
    width = std::min<int32_t>(width, record->max_width);
  record->width = int16_t(width);
  // Whole characters only: 85 pixels at 8 per character give 10. The test avoids a division by
  // zero.
  record->width_chars = int16_t(lm->char_width ? width / lm->char_width : 0);
  lm_columns_layout(lm);
  // The open editor is placed from the new layout, so this has to follow it.
  lm_focus_editor_place(lm);
  Invalidate(lm);
}

// The limits of lm_set_column_width still apply, so the column may end up with another number of
// characters.
void lm_set_column_width_chars(LM_RECORD* lm, int32_t column, int32_t chars) {
  lm_set_column_width(lm, column, chars * lm->char_width);
}

void lm_set_fixed_columns(LM_RECORD* lm, int32_t count) {
  count = std::clamp<int32_t>(count, 0, lm->nbr_columns);
  // The application hears of every column that changes sides; its answers are not awaited.
  for (int32_t c = lm->fixed_columns; c < count; ++c)
    (void)lm_send_callback(lm, LM_CB_COL_MOVE, 0, c, nullptr, nullptr, 0, 1, nullptr, 0);
  for (int32_t c = lm->fixed_columns - 1; c >= count; --c)
    (void)lm_send_callback(lm, LM_CB_COL_MOVE, 0, c, nullptr, nullptr, 0, 0, nullptr, 0);
  lm->fixed_columns = int16_t(count);
  // Scrolls back to the start, so that no column is hidden behind the new fixed part.
  lm->first_visible_column = count;
  lm_columns_layout(lm);
  Invalidate(lm);
  lm_send_first_column(lm);
}

namespace {

// Counts the columns past the fixed ones, each with its spacing, whether shown or not.
int32_t ScrollingWidth(const LM_RECORD* lm) {
  int32_t total = 0;
  for (int16_t i = lm->fixed_columns; i < lm->nbr_columns; ++i)
    total += lm->columns[i]->width + lm_column_spacing();
  return total;
}

// Held at 0 when the fixed columns fill the list.
int32_t ScrollingRoom(const LM_RECORD* lm) {
  return std::max<int32_t>(0, lm->visible_right - lm->scrolling_left - 2);
}

} // namespace

bool lm_hscroll_needed(const LM_RECORD* lm) {
  return lm->pixel_width && ScrollingWidth(lm) > ScrollingRoom(lm);
}

void lm_set_hscroll(LM_RECORD* lm) {
  XI_OBJ* list = lm->list_obj;
  XinWindow* bar = list && list->type == XIT_LIST && list->v.list ? list->v.list->hscroll : nullptr;
  if (!bar)
    return;
  // At least 1, as it divides all the bar's values. With scale 10, a total of 900, a page of 300
  // and an offset of 120 are set as 90, 30 and 12.
  const int32_t scale = std::max<int32_t>(1, lm->scroll_scale);
  const int32_t total = ScrollingWidth(lm);
  const int32_t page = std::min(total, ScrollingRoom(lm));
  XinScrollBarSet(bar, 0, 0, total / scale, page / scale, lm->scroll_offset / scale);
  XinWindowShow(bar, (lm->attrib & 0x40) && lm_hscroll_needed(lm) ? 1 : 0);
}

// Finds the leftmost first column that still shows the given one whole, by walking left and using
// up the room. With a pixel width of 300, a margin of 3, no fixed columns and 100 pixels per
// column with spacing, the room is 304: for column 5 it shrinks to 204, 104 and 4, so the answer
// is 3. A column too wide for the room is answered itself.
int32_t lm_first_column_showing(LM_RECORD* lm, int32_t column) {
  const int32_t spacing = lm_column_spacing();
  int32_t room = lm->pixel_width + int32_t(xi_get_pref(15)) + 1;
  for (int16_t i = 0; i < lm->fixed_columns; ++i)
    room -= lm->columns[i]->width + spacing;
  int32_t first = column;
  for (int32_t i = column; i >= lm->fixed_columns; --i) {
    room -= lm->columns[i]->width + spacing;
    if (room < 1)
      break;
    first = i;
  }
  return std::max<int32_t>(first, lm->fixed_columns);
}

void lm_hscroll(LM_RECORD* lm, int32_t code, int32_t percent) {
  // Without scrolling columns the clamp below would have its lower bound above its upper one.
  if (lm->nbr_columns <= lm->fixed_columns)
    return;
  const int32_t lastColumn = lm->nbr_columns - 1;
  // The furthest useful first column: beyond it only empty space would appear on the right.
  const int32_t end = lm->pixel_width ? lm_first_column_showing(lm, lastColumn) : lm->fixed_columns;
  int32_t first = lm->first_visible_column;
  switch (code) {
  // With 1 fixed column and end 7, 50 percent gives 1 + 50 * 6 / 100 = 4.
  case 1003: first = end == 0 ? lm->fixed_columns : lm->fixed_columns + percent * (end - lm->fixed_columns) / 100; break;
  case 1002: first = std::min(end, lm->last_visible_column + 1); break;
  // A page back: the column before the first shown one becomes the last that fits.
  case 1001: first = lm_first_column_showing(lm, std::max<int32_t>(lm->fixed_columns, first - 1)); break;
  default:
    // Other codes are a signed number of columns, such as the 1 and -1 of a drag past the edge.
    first += code;
    first = code < 1 ? std::max<int32_t>(first, lm->fixed_columns) : std::min(first, std::min(end, lastColumn));
    break;
  }
  first = std::clamp<int32_t>(first, lm->fixed_columns, lastColumn);
  const int32_t before = lm->first_visible_column;
  lm_hscroll_to(lm, first);
  // The application hears only of a real change, not of a command that hit the end.
  if (lm->first_visible_column != before)
    lm_send_first_column(lm);
}

namespace {

//! The scroll offset that shows the column first (the column kept within the scrolling ones).
int32_t OffsetOf(const LM_RECORD* lm, int32_t column) {
  if (lm->fixed_columns >= lm->nbr_columns)
    return 0;
  column = std::clamp<int32_t>(column, lm->fixed_columns, lm->nbr_columns - 1);
  // With columns at x 0, 60 and 160 and one fixed column, showing column 2 first needs an offset
  // of 100.
  return lm->columns[column]->x - lm->columns[lm->fixed_columns]->x;
}

//! Moves what the scrolling part shows by the pixels the offset changed, so that only the strip it
//! uncovers is painted; the heading, which the scroll moved too, is painted anew.
void ScrollShown(LM_RECORD* lm, int32_t distance) {
  const int32_t right = lm->pixel_width ? lm->visible_right : lm->right - 2;
  // Starts at scrolling_left, so that the fixed columns stay in place.
  const XinRect area{lm->top + 2, lm->scrolling_left, lm->bottom - 2, right};
  XinWindowRectScroll(lm->window, &area, distance, 0);
  const XinRect heading{lm->top, lm->left, lm->heading_bottom, lm->right};
  XinWindowRectInvalidate(lm->window, &heading);
}

} // namespace

// Sends no notice of the new first column; lm_hscroll does that after calling it.
void lm_hscroll_to(LM_RECORD* lm, int32_t column) {
  const int32_t before = lm->scroll_offset;
  const bool shown = lm->window && (lm->attrib & 0x40);
  lm_stop_edit(lm); // the focus column may scroll out of view
  // What is owed is painted at the old offset before the pixels move.
  if (shown && OffsetOf(lm, column) != before)
    XinWindowPaintPending(lm->window);
  lm->first_visible_column = column;
  lm_columns_layout(lm);
  // A larger offset moves the content left: from 40 to 100 the distance is -60.
  if (shown && lm->scroll_offset != before)
    ScrollShown(lm, before - lm->scroll_offset);
  lm_heading_tooltips(lm);
  lm_start_edit(lm, 1);
}

// Moves the list to the new corner first and then sizes it. The old rectangle is invalidated so
// that the area it leaves is painted again.
void lm_set_rect(LM_RECORD* lm, const XinRect* rect) {
  const XinRect before{lm->top, lm->left, lm->bottom, lm->right};
  const int32_t dv = rect->top - lm->top, dh = rect->left - lm->left;
  lm->top += dv;
  lm->bottom += dv;
  lm->heading_top = int16_t(lm->heading_top + dv);
  lm->heading_bottom = int16_t(lm->heading_bottom + dv);
  lm->rows_top = int16_t(lm->rows_top + dv);
  lm->left += dh;
  lm->right += dh;
  if (lm->window)
    XinWindowRectInvalidate(lm->window, &before);
  lm_set_size(lm, rect->bottom - rect->top, lm->pixel_width ? rect->right - rect->left : 0);
}

// Answers window coordinates for the list (0), a row (1), a whole column (2) or a column's heading
// (4). A column out of range or another part gives null; a row that is not held gives a rectangle
// of no height.
XinRect* lm_get_rect(LM_RECORD* lm, int32_t part, int32_t index, XinRect* rect) {
  switch (part) {
  case 0:
    *rect = XinRect{lm->top, lm->left, lm->bottom, lm->pixel_width ? lm->left + 4 + lm->pixel_width : lm->right};
    return rect;
  case 1: {
    const XiIntRowImp* row = lm->rows->RowAt(index);
    const int32_t top = lm->rows_area_top + (row ? row->top : 0);
    *rect = XinRect{top, lm->left, top + (row ? row->height : 0), lm->right};
    return rect;
  }
  case 2:
  case 4: {
    if (index < 0 || index >= lm->nbr_columns)
      return nullptr;
    const LM_COLUMN_RECORD* column = lm->columns[index];
    int32_t left = lm->left + column->x;
    // With the list at left 10, a scrolling column at x 200 and an offset of 120 starts at 90.
    if (index >= lm->fixed_columns)
      left -= lm->scroll_offset;
    const int32_t right = left + column->width + 2 * int32_t(xi_get_pref(15)) + (lm->no_column_lines ? 1 : 0);
    *rect = XinRect{lm->top, left, part == 2 ? lm->bottom : lm->heading_bottom, right};
    return rect;
  }
  default: return nullptr;
  }
}

// Without the window flag the rectangle is relative to the rows area and ignores scrolling. A row
// that is not held still gives a rectangle with the column's sides, so only a bad column answers
// null.
XinRect* lm_get_cell_rect(XinRect* rect, LM_RECORD* lm, int32_t row, int32_t column, int16_t inset, int16_t window) {
  if (column < 0 || column >= lm->nbr_columns)
    return nullptr;
  const LM_COLUMN_RECORD* record = lm->columns[column];
  const XiIntRowImp* held = row >= 0 ? lm->rows->RowAt(row) : nullptr;
  *rect = XinRect{held ? held->top : 0, record->x, held ? held->top + held->height - 1 : 0,
                  record->x + record->width + 2 * int32_t(xi_get_pref(15))};
  // Leaves exactly the column's width between the margins.
  if (inset) {
    const int32_t margin = int32_t(xi_get_pref(15));
    *rect = XinRect{rect->top + 1, rect->left + margin, rect->bottom - 1, rect->right - margin};
  }
  if (window) {
    // Fixed columns do not scroll, so only the others take the offset off.
    const int32_t shift = lm->left - (column >= lm->fixed_columns ? lm->scroll_offset : 0);
    *rect = XinRect{rect->top + lm->rows_area_top, rect->left + shift, rect->bottom + lm->rows_area_top,
                    rect->right + shift};
  }
  return rect;
}

// Top and bottom are relative to the rows area, while left and right already include the list's
// position; a caller that needs window coordinates adds rows_area_top to the first two only.
XinRect* lm_get_row_rect(XinRect* rect, LM_RECORD* lm, int32_t row) {
  const XiIntRowImp* held = lm->rows->RowAt(row);
  if (!held)
    return nullptr;
  *rect = XinRect{held->top, lm->left + 2, held->top + held->height,
                  lm->pixel_width ? lm->left + lm->pixel_width : lm->right - 2};
  return rect;
}
