// The list calls of the object layer: thin calls that check the object's type
// (a wrong type raises the call's error, fatal) and hand the work to the list
// manager. Scroll codes: a signed row count, 1001 page up, 1002 page down,
// 1003 the first record or a percentage, 1004 the last record.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct XI_OBJ;

int32_t xi_get_list_info(XI_OBJ* list);
int32_t xi_list_rec_get(XI_OBJ* list, int32_t index);
int32_t xi_list_row_index_get(XI_OBJ* list, int32_t record);
//! Shows the record as the first row; the index of its row.
int32_t xi_scroll_rec(XI_OBJ* list, int32_t record, int32_t color, int32_t attrib);
//! The pixels moved by a row count, else 0.
int32_t xi_scroll_internal(XI_OBJ* list, int32_t code, int32_t percent);
int32_t xi_scroll(XI_OBJ* list, int32_t code);
void xi_clear_row_selection(XI_OBJ* list);
//! Replaces the list's type-ahead text and searches with it.
void xi_set_search_text(XI_OBJ* list, const char* text);
//! Switch on: typed characters are only reported to the application, which searches itself;
//! off: the list searches its own rows.
void xi_set_search_by_app(XI_OBJ* list, int16_t on);
void xi_update_vscroll(XI_OBJ* list);
//! From now on a type-ahead search goes to the first record and selects its row.
void xi_set_type_ahead_flag(XI_OBJ* list, int32_t value);
//! The list forgets the mouse gesture under way; the mouse capture stays.
void xi_clear_list_mouse_trap(XI_OBJ* list);
//! Marks the record's row (0 none) in a list that shows a marked row; the old and new rows are redrawn.
void xi_set_marked_record(XI_OBJ* list, int32_t record);
int32_t xi_insert_row(XI_OBJ* list, int32_t record, int32_t attrib);
//! Deletes the held row a row record names.
void xi_delete_row(XI_OBJ* row);
//! Moves the held row a row record names to the place its record's order gives.
void xi_reposition_row(XI_OBJ* row);
//! Ends a drag that selects the rows it passes; the mouse stays with the list until the release.
void xi_end_row_drag(XI_OBJ* list);
int32_t xi_get_fixed_columns(XI_OBJ* list);
void xi_set_fixed_columns(XI_OBJ* list, int32_t count);
void xi_column_set_pixel_width(XI_OBJ* column, int32_t pixels);
//! In characters when the interface gives widths in characters, else in form units.
void xi_column_set_width(XI_OBJ* column, int32_t width);
void xi_column_heading_rect(XI_OBJ* column, XinRect* rect);
void xi_set_first_column(XI_OBJ* list, int32_t column);
void xi_hscroll(XI_OBJ* list, int32_t code, int32_t value);
//! Has the list manager fetch anew and redraw what the object covers: a cell (not one outside the
//! held rows), a column, a row or the whole list.
void xi_cell_request(XI_OBJ* object);
void xi_set_color(XI_OBJ* object, int32_t color);
void xi_set_buf_size(XI_OBJ* object, int32_t size);
