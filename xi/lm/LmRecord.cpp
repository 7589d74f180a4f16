/*
 * Builds, resizes and tears down the list record, keeping its derived geometry in step with its
 * columns. Font metrics give the row and heading heights; these give the rows top and the number
 * of rows that fit. Everything horizontal comes from lm_columns_layout, so a change to the column
 * array, the fixed count or the first shown column has to be in place before it runs. Adding or
 * removing a column also passes through the row array and the focus, with a live edit stopped
 * before the change and started again after it.
 */
#include "xi/lm/LmRecord.h"

#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "xi/XiBitmap.h"
#include "xi/XiErrors.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmColumns.h"
#include "xi/lm/LmFocus.h"
#include "xi/lm/XiIntRecordWindow.h"
#include "xi/lm/XiIntRowImp.h"

#include <algorithm>
#include <cstring>

namespace {

// Needs the font metrics already in the record. No column exists yet, so the right edge covers
// only the 4 pixels of frame until lm_columns_layout widens it.
void Geometry(LM_RECORD* lm, const LM_SETUP* setup) {
  lm_row_metrics(lm);
  lm->fitting_rows = setup->max_rows;
  // Only whole rows count: with height 200, the rows top 22 below the list's top and a pitch of
  // 20, (200 - 22 - 2) / 20 gives 8.
  if (lm->fitting_rows == 0)
    lm->fitting_rows = (setup->height - (lm->rows_top - lm->top) - 2) / lm->row_pitch;
  lm->one_row = setup->one_row ? 1 : 0;
  // One row overrides both a row maximum and a fixed height, so the bottom below follows that
  // single row.
  if (lm->one_row) {
    lm->fitting_rows = 1;
    lm->fixed_height = 0;
  }
  lm->right = lm->left + 4;
  // Without a fixed height the list ends under its last whole row, not at the height asked for: in
  // the example above, 22 + 1 + 8 x 20 = 183 pixels below the top instead of 200.
  lm->bottom = lm->fixed_height ? lm->top + setup->height : lm->rows_top + 1 + lm->row_pitch * lm->fitting_rows;
  lm->scrolling_left = lm->left + 2;
  lm->visible_right = lm->scrolling_left + lm->pixel_width;
}

// These are copies of the edges, inset by the frame, so this must run again whenever the bottom,
// the right edge or the rows top changes.
void RowsArea(LM_RECORD* lm) {
  lm->rows_area_top = lm->rows_top;
  lm->rows_area_left = lm->left + 2;
  lm->rows_area_bottom = lm->bottom - 2;
  lm->rows_area_right = lm->right - 2;
  lm->rows_area_height = lm->rows_area_bottom - lm->rows_area_top;
}

} // namespace

// The steps build on each other: column positions, right edge, first shown column, scroll offset,
// last shown column. With preference 15 at 2 the spacing is 5, so widths 50, 30 and 40 give x 2,
// 57 and 92, and a right edge at left + 92 + 40 + 4 + 2 = left + 138.
void lm_columns_layout(LM_RECORD* lm) {
  const int32_t spacing = lm_column_spacing();
  int32_t x = 2;
  for (int16_t i = 0; i < lm->nbr_columns; ++i) {
    lm->columns[i]->x = x;
    x += lm->columns[i]->width + spacing;
  }
  if (lm->nbr_columns == 0) {
    lm->right = lm->left + 4;
  } else {
    const LM_COLUMN_RECORD* last = lm->columns[lm->nbr_columns - 1];
    lm->right = lm->left + last->x + last->width + 2 * int32_t(xi_get_pref(15)) + 2;
  }
  // A horizontally scrolling list keeps its own width, whatever its columns add up to.
  if (lm->pixel_width)
    lm->right = lm->left + 4 + lm->pixel_width;
  lm->scrolling_left = lm->left + 2;
  // The second bound matters while the list is being built: the fixed count is set at creation,
  // before the columns it speaks of are added.
  for (int16_t i = 0; i < lm->fixed_columns && i < lm->nbr_columns; ++i)
    lm->scrolling_left += lm->columns[i]->width + spacing;
  lm->visible_right = lm->left + 2 + lm->pixel_width;
  const int32_t firstScrolling = lm->fixed_columns < lm->nbr_columns ? lm->columns[lm->fixed_columns]->x : 0;
  // The inner max keeps the upper bound from dropping below the lower one, which std::clamp does
  // not allow; that would happen with no scrolling column.
  lm->first_visible_column = std::clamp<int32_t>(lm->first_visible_column, lm->fixed_columns,
                                                 std::max<int32_t>(lm->fixed_columns, lm->nbr_columns - 1));
  lm->scroll_offset = lm->first_visible_column < lm->nbr_columns && lm->fixed_columns < lm->nbr_columns
                          ? lm->columns[lm->first_visible_column]->x - firstScrolling
                          : 0;
  lm->last_visible_column = lm->nbr_columns - 1;
  if (lm->pixel_width)
    for (int32_t i = lm->first_visible_column; i < lm->nbr_columns; ++i) {
      const LM_COLUMN_RECORD* column = lm->columns[i];
      // A column that reaches the width does not count as shown. With the widths above, no fixed
      // columns and a pixel width of 100, column 1 ends at 87 and column 2 at 132, so the last is
      // 1. The max keeps a first column that is itself too wide as the last.
      if (column->x - lm->scroll_offset + column->width >= lm->pixel_width) {
        lm->last_visible_column = std::max<int32_t>(lm->first_visible_column, i - 1);
        break;
      }
    }
  int32_t total = 0;
  for (int16_t i = lm->fixed_columns; i < lm->nbr_columns; ++i)
    total += lm->columns[i]->width + spacing;
  lm->scroll_scale = total > 32000 ? 4 : 1;
  // The rows area takes its right edge from the one just computed.
  RowsArea(lm);
  lm_set_hscroll(lm);
}

void lm_row_metrics(LM_RECORD* lm) {
  const int32_t text = lm->ascent + lm->leading + lm->descent;
  // With ascent 11, leading 1 and descent 3 the text is 15 high, the row 19 and the pitch 20,
  // unless the minimum row height is larger.
  lm->row_height = int16_t(std::max<int32_t>(text + 4, lm->min_row_height));
  lm->row_pitch = int16_t(lm->row_height + 1);
  lm->heading_top = int16_t(lm->top);
  lm->heading_bottom = int16_t(std::max<int32_t>(lm->top + text + 5, lm->top + lm->min_heading_height));
  lm->rows_top = int16_t(lm->no_heading ? lm->top + 2 : lm->heading_bottom + 2);
}

LM_RECORD* lm_create(XinWindow* window, const LM_SETUP* setup, void* parent) {
  auto* lm = static_cast<LM_RECORD*>(XiTreeAlloc(sizeof(LM_RECORD), parent));
  if (!lm)
    return nullptr;
  lm->cid = setup->cid;
  lm->list_obj = setup->list_obj;
  lm->itf_obj = setup->itf_obj;
  lm->window = window;
  lm->callback = setup->callback;
  lm->top = setup->top;
  lm->left = setup->left;
  lm->char_width = setup->char_width;
  lm->attrib = setup->attrib;
  std::memcpy(lm->colors, setup->colors, sizeof lm->colors);
  std::swap(lm->colors[0], lm->colors[1]);
  lm->no_heading = setup->no_heading;
  lm->fixed_columns = setup->fixed_columns;
  lm->pixel_width = setup->pixel_width;
  lm->pixel_height = setup->height;
  lm->min_row_height = setup->min_row_height;
  lm->min_heading_height = setup->min_heading_height;
  lm->no_row_lines = setup->no_row_lines;
  lm->no_column_lines = setup->no_column_lines;
  lm->cell_range_selection = setup->cell_range_selection;
  lm->fixed_height = setup->fixed_height;
  lm->partner_list = setup->partner_list;
  lm->row_select_mode = setup->row_select_mode;
  lm->drop_targets = setup->drop_targets;
  lm->focus_row_color = setup->focus_row_color;
  lm->frame_focus_row = setup->frame_focus_row;
  lm->focus_column_lines = setup->focus_column_lines;
  lm->focus_column_color = setup->focus_column_color;
  lm->single_column_select = setup->single_column_select;
  lm->keep_cell_back = setup->keep_cell_back;
  lm->search_column = setup->search_column;
  lm->press_select_plain = setup->press_select_plain;
  lm->focus_cell_buttons = setup->focus_cell_buttons;
  lm->option_10 = setup->option_10;
  lm->fit_once = setup->fit_once;
  lm->mouse = setup->mouse;
  // 0 is a valid index, so -1 stands for none here.
  lm->track.last_insert = -1;
  lm->track.anchor_col = -1;
  lm->track.last_press_row = -1;
  lm->selection_kind = setup->cell_range_selection ? 1 : 0;
  lm->min_rows = setup->min_rows ? setup->min_rows : int32_t(xi_get_pref(34));
  XiFont font = setup->font;
  if (!font)
    XiFont::GetDefault(&font);
  // The record owns two font objects of its own, both deleted in lm_delete.
  lm->font = new XiFont(font);
  lm->cell_font = new XiFont(font);
  if (XinFont* native = font ? font->GetNativeFont() : nullptr) {
    XinWindowFontMap(window, native);
    // The metrics must be read before Geometry, which derives every height from them.
    XinFontMetricsGet(native, &lm->leading, &lm->ascent, &lm->descent);
  }
  Geometry(lm, setup);
  lm->first_visible_column = lm->fixed_columns;
  RowsArea(lm);
  // The record window is built on the row array, so the array comes first here and goes last in
  // lm_delete.
  lm->rows = new XiIntRowArray(lm);
  lm->recwin = new XiIntRecordWindow(lm->rows, lm);
  return lm;
}

void lm_delete(LM_RECORD* lm) {
  if (!lm)
    return;
  // Fonts and bitmap uses are given back by hand; the column records and headings are tree
  // children and go with XiTreeFree at the end.
  for (int16_t i = 0; i < lm->nbr_columns; ++i) {
    delete lm->columns[i]->font;
    xi_bitmap_destroy(lm->columns[i]->bitmap);
  }
  lm_focus_destroy(lm);
  delete lm->recwin;
  lm->recwin = nullptr;
  delete lm->rows; // tells the application of every record still held
  lm->rows = nullptr;
  delete lm->font;
  delete lm->cell_font;
  if (lm->window) {
    // The area is taken from the record, so it must be invalidated before the record is freed.
    XinRect rect{lm->top, lm->left, lm->bottom, lm->right};
    if (lm->pixel_width)
      rect.right = lm->left + 4 + lm->pixel_width;
    XinWindowRectInvalidate(lm->window, &rect);
  }
  XiTreeFree(lm);
}

void lm_create_column(LM_RECORD* lm, const LM_COLUMN_SETUP* setup) {
  auto* column = static_cast<LM_COLUMN_RECORD*>(XiTreeAlloc(sizeof(LM_COLUMN_RECORD), lm));
  if (!column)
    return;
  // The array grows before anything is filled in, so a failure only has to free the new column and
  // the count stays as it was.
  void* grown = xi_tree_alloc_or_resize(lm->columns, size_t(lm->nbr_columns + 1) * sizeof(void*), lm);
  if (!grown) {
    XiTreeFree(column);
    return;
  }
  lm->columns = static_cast<LM_COLUMN_RECORD**>(grown);
  column->attrib = setup->attrib;
  column->width = setup->width;
  column->buffer_size = int16_t(std::max<int16_t>(setup->buffer_size, 2));
  column->heading = xi_tree_strdup(setup->heading ? setup->heading : "", lm);
  column->width_chars = int16_t(lm->char_width ? setup->width / lm->char_width : 0);
  column->min_width = setup->min_width;
  column->max_width = setup->max_width;
  column->font = new XiFont();
  column->app_word = setup->app_word;
  column->no_buffer = setup->no_buffer;
  column->cid = setup->cid;
  column->cell_look = setup->cell_look;
  column->bitmap_side = setup->bitmap_side;
  column->icon_rid = setup->icon_rid;
  column->bitmap = xi_bitmap_copy(setup->bitmap);
  column->heading_layout = setup->heading_layout;
  column->icon_left = setup->icon_left;
  column->icon_top = setup->icon_top;
  column->center_heading = setup->center_heading;
  column->wrap = setup->wrap;
  const int32_t position = std::clamp<int32_t>(setup->position, 0, lm->nbr_columns);
  std::memmove(lm->columns + position + 1, lm->columns + position,
               size_t(lm->nbr_columns - position) * sizeof(LM_COLUMN_RECORD*));
  // Read before lm_stop_edit ends the edit, so that it can be resumed once the columns, cells and
  // focus agree again.
  const bool editing = lm_edit_state(lm) == LM_EDIT_LIVE;
  lm_stop_edit(lm);
  lm->columns[position] = column;
  ++lm->nbr_columns;
  // A scrolling column added left of the shown ones leaves the same columns shown.
  const int32_t firstBefore = lm->first_visible_column;
  // With one fixed column and column 4 shown first, an insertion at 2 makes it 5. An insertion at
  // 4 itself leaves the number, and the new column becomes the first shown.
  if (position >= lm->fixed_columns && position < lm->first_visible_column)
    ++lm->first_visible_column;
  lm_columns_layout(lm);
  lm->rows->InsertColumn(position);
  lm_focus_column_shift(lm, position, 1);
  if (editing)
    lm_start_edit(lm, 1);
  if (lm->first_visible_column != firstBefore)
    lm_send_first_column(lm);
}

// Minimum rows count as lines of text, not row pitches: 3 rows of 15 with the rows top 22 down
// give 3 x 15 + 3 + 22 + 2 = 72. A taller shown row replaces the first part.
int32_t lm_minimum_height(const LM_RECORD* lm) {
  int32_t rows = lm->min_rows * (lm->ascent + lm->leading + lm->descent) + 3;
  const XiIntRecordWindow* shown = lm->recwin;
  for (int32_t index = shown ? shown->first : -1; shown && index >= 0 && index <= shown->last; ++index)
    if (const XiIntRowImp* row = lm->rows->RowAt(index))
      rows = std::max(rows, row->height);
  return rows + (lm->rows_top - lm->top) + 2;
}

// A width is ignored when the list is as wide as its columns (pixel width 0).
void lm_set_size(LM_RECORD* lm, int32_t height, int32_t width) {
  // Kept from before the change, so that the area a shrinking list uncovers is repainted too.
  const XinRect before{lm->top, lm->left, lm->bottom, lm->right};
  if (height > 0) {
    // A list that follows its rows keeps room for its minimum rows; a fixed-height one takes the height.
    if (!lm->fixed_height)
      height = std::max(height, lm_minimum_height(lm));
    lm->pixel_height = int16_t(height);
    lm->bottom = lm->top + height;
    if (!lm->one_row)
      lm->fitting_rows = std::max<int32_t>(0, (height - (lm->rows_top - lm->top) - 2) / lm->row_pitch);
  }
  if (lm->pixel_width && width > 0) {
    // Never narrower than the fixed columns and the widest scrolling column with its margins.
    int32_t widest = 0;
    for (int16_t i = lm->fixed_columns; i < lm->nbr_columns; ++i)
      widest = std::max<int32_t>(widest, lm->columns[i]->width);
    const int32_t minimum = (lm->scrolling_left - lm->left) + widest + 4 + int32_t(xi_get_pref(15));
    // The frame's 4 pixels come off here and lm_columns_layout adds them back: width 300 is stored
    // as 296 and the right edge lands at left + 300.
    lm->pixel_width = int16_t(std::max(width, minimum) - 4);
    lm->visible_right = lm->scrolling_left + lm->pixel_width;
  }
  // The layout must be current before the record window refills its rows.
  lm_columns_layout(lm);
  lm->recwin->Refresh();
  if (!lm->window)
    return;
  XinWindowRectInvalidate(lm->window, &before);
  const XinRect after{lm->top, lm->left, lm->bottom, lm->right};
  XinWindowRectInvalidate(lm->window, &after);
}

bool lm_delete_column(LM_RECORD* lm, int32_t column, int16_t redraw) {
  if (column < 0 || column >= lm->nbr_columns) {
    xi_raise(20915, 1);
    return false;
  }
  LM_COLUMN_RECORD* record = lm->columns[column];
  const bool editing = lm_edit_state(lm) == LM_EDIT_LIVE;
  lm_stop_edit(lm);
  // The focus goes on to the neighbour's cell; the text edited in this column goes with the column.
  const XI_OBJ* focus = editing ? lm_focus_cell_obj(lm) : nullptr;
  if (focus && focus->v.cell.column == column)
    lm_focus_forget_text(lm);
  // The cells go while the column is still in the array and its record still exists.
  lm->rows->DeleteColumn(column);
  delete record->font;
  xi_bitmap_destroy(record->bitmap);
  XiTreeFree(record->heading);
  XiTreeFree(record);
  std::memmove(lm->columns + column, lm->columns + column + 1,
               size_t(lm->nbr_columns - column - 1) * sizeof(LM_COLUMN_RECORD*));
  --lm->nbr_columns;
  const int32_t firstBefore = lm->first_visible_column;
  // Must be judged before the layout, while the first and last shown columns still use the
  // numbering from before the removal.
  const bool shown = column < lm->fixed_columns || (column >= firstBefore && column <= lm->last_visible_column);
  // Removing a fixed column lowers both counts, since the first shown column is never below the
  // fixed count: fixed 2 and first 4 become 1 and 3.
  if (column < lm->fixed_columns)
    --lm->fixed_columns;
  if (column < firstBefore)
    --lm->first_visible_column; // the same columns stay shown
  // The layout has not run yet, so this still holds the wider area that needs repainting.
  const XinRect before{lm->top, lm->left, lm->bottom, lm->right};
  lm_columns_layout(lm);
  lm_focus_column_shift(lm, column, -1);
  // The view scrolls back as far as the last column can still be shown whole.
  if (shown && redraw && lm->pixel_width && lm->nbr_columns > lm->fixed_columns) {
    // Scrolls only towards the left, to fill room the removed column left at the right end.
    const int32_t whole = lm_first_column_showing(lm, lm->nbr_columns - 1);
    if (whole < lm->first_visible_column)
      lm_hscroll_to(lm, whole);
  }
  if (editing)
    lm_start_edit(lm, 1);
  if (redraw && lm->window)
    XinWindowRectInvalidate(lm->window, &before);
  // Compares numbers, so a notice also goes out when the same column stays first under a lower
  // number.
  if (lm->first_visible_column != firstBefore)
    lm_send_first_column(lm);
  return true;
}

XI_OBJ* lm_get_list_obj(LM_RECORD* lm) {
  return lm->list_obj;
}

void lm_get_visible_columns(LM_RECORD* lm, int32_t* first, int32_t* last) {
  if (first)
    *first = lm->first_visible_column;
  if (last)
    *last = lm->last_visible_column;
}

int32_t lm_get_visible_rows(LM_RECORD* lm, int32_t* first, int32_t* last) {
  const XiIntRecordWindow* window = lm->recwin;
  if (first)
    *first = window->first;
  if (last)
    *last = window->last;
  // Both ends are shown, hence the + 1: first 3 and last 7 make 5 rows. A negative first means
  // none.
  return window->first < 0 ? 0 : window->last - window->first + 1;
}

int32_t lm_get_nbr_rows(LM_RECORD* lm) {
  return lm->rows->Count();
}

int32_t lm_get_rec(LM_RECORD* lm, int32_t row) {
  const XiIntRowImp* held = lm->rows->RowAt(row);
  return held ? held->record : 0;
}

int32_t lm_get_row_index(LM_RECORD* lm, int32_t record) {
  return lm->rows->IndexOf(record);
}

int32_t lm_column_spacing() {
  return 2 * int32_t(xi_get_pref(15)) + 1;
}
