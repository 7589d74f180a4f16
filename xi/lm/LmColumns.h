// Columns and layout of a list: widths, the fixed columns that never scroll,
// horizontal scrolling of the others, and the rectangles of the parts of a
// list. Horizontal scroll codes: 1001 a page left, 1002 a page right, 1003 a
// percentage; any other value is a signed number of columns.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;

//! Moves an XI column to a new position with all its settings; fixed flag: the move may make it fixed.
//! The focus, when in the column, goes with it, and the edit under way goes on there.
void lm_move_column(struct XI_OBJ* column, int32_t position, int16_t fixed);
void lm_set_column_width(LM_RECORD* lm, int32_t column, int32_t width);
void lm_set_column_width_chars(LM_RECORD* lm, int32_t column, int32_t chars);
void lm_set_fixed_columns(LM_RECORD* lm, int32_t count);
void lm_hscroll(LM_RECORD* lm, int32_t code, int32_t percent);
void lm_hscroll_to(LM_RECORD* lm, int32_t column);
//! Moves the list to the rectangle's corner and gives it the rectangle's size.
void lm_set_rect(LM_RECORD* lm, const XinRect* rect);
//! LM part 0 the list, 1 a row, 2 a column, 4 a column heading.
XinRect* lm_get_rect(LM_RECORD* lm, int32_t part, int32_t index, XinRect* rect);
//! A cell's rectangle (row -1: the heading), inset and in window pixels as asked.
XinRect* lm_get_cell_rect(XinRect* rect, LM_RECORD* lm, int32_t row, int32_t column, int16_t inset, int16_t window);
XinRect* lm_get_row_rect(XinRect* rect, LM_RECORD* lm, int32_t row);
//! Takes the list's font (its own, else the interface's, else the default) and recomputes the
//! heading and row geometry; column widths follow the new character width.
void lm_recalc_metrics(LM_RECORD* lm, int32_t char_width);
//! Part 2 a column's font, part 3 a held cell's.
void lm_set_font(LM_RECORD* lm, int32_t part, int32_t index, int32_t index2, const class XiFont& font);
//! Brings the column headings' tooltips (the XI columns' own) up to date with what shows.
void lm_heading_tooltips(LM_RECORD* lm);
//! Whether the scrolling columns are wider than the room a horizontally scrolling list gives them.
bool lm_hscroll_needed(const LM_RECORD* lm);
//! Sets the XI list's horizontal scroll bar to the scrolling columns' width, the visible room and
//! the scroll offset; the bar shows only while the list does and its columns do not fit.
void lm_set_hscroll(LM_RECORD* lm);
//! Tells the application (callback 20) which column is now the first shown.
void lm_send_first_column(LM_RECORD* lm);
//! The first column from which the given column shows fully.
int32_t lm_first_column_showing(LM_RECORD* lm, int32_t column);
