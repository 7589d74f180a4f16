// List drawing: the frame, the column headings, the rows with their cell
// backgrounds and texts, the grid lines and the empty part below the rows, in
// window pixels. Cells not yet requested are requested before they are drawn.
//
// Colours (the list's ten, in the definition's order): color_1 texts, color_2
// cell backgrounds, color_3 and color_4 the same for disabled columns, color_7
// the empty part of the list, color_8 row and column lines.
#pragma once

#include <cstdint>

struct LM_RECORD;
class XiIntCellImp;

//! Paints the whole list; with only_where_needed, nothing when the list lies outside the repaint.
void lm_paint(LM_RECORD* lm, int16_t only_where_needed);
//! Draws the shown rows, all columns.
void lm_draw_visible_rows(LM_RECORD* lm);
//! Draws the shown rows of the range, all columns or only the one given.
void lm_draw_rows(LM_RECORD* lm, int32_t first, int32_t last, int32_t only_column = -1);
//! Draws the shown rows of the range, the columns from the first to the last (both included).
void lm_draw_cells(LM_RECORD* lm, int32_t first, int32_t last, int32_t first_column, int32_t last_column);
//! Draws the headings.
void lm_heading_draw(LM_RECORD* lm);
//! The colours a cell is drawn in: its own, its row's, the list's, in inverse video when selected.
void lm_cell_colors(LM_RECORD* lm, int32_t row, int32_t column, int32_t* fore, int32_t* back);
//! The colours of the focus cell: those of an unselected cell of an enabled column, whatever its
//! selection.
void lm_focus_cell_colors(LM_RECORD* lm, int32_t row, int32_t column, int32_t* fore, int32_t* back);
//! The side of a cell's side button: a square of the row pitch, 2 pixels less when the list frames
//! its focus row (its buttons then start 2 pixels below the row's top).
int32_t lm_cell_button_width(const LM_RECORD* lm);
//! The baseline of a cell text centred vertically between top and bottom; a text taller than the
//! room stands as far above it as below.
int32_t lm_cell_text_baseline(int32_t top, int32_t bottom, int32_t leading, int32_t ascent, int32_t descent);
//! How far a side button stands in from its end of the cell: 2 pixels when the list frames its focus
//! column, whose lines run along the column's edges.
int32_t lm_cell_button_inset(const LM_RECORD* lm);
//! The width a cell's own bitmap takes beside its text (its column draws it at an end), at most the
//! room given; 0 when it has none, stands in place of the text or the cell is a full button.
int32_t lm_cell_bitmap_width(const LM_RECORD* lm, const XiIntCellImp* cell, int32_t column, int32_t room);
