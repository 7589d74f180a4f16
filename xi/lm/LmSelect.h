// List attributes and selection. Rows, columns, cells and the list itself
// carry 32-bit attribute words; selection is the bit 0x1000 of rows, columns or
// cells. lm_set_attrib is the one way to change a word and repaints what the
// change makes visible; the selection calls make one row the selected row with
// notice to the application, clear the selection of the current kind and find
// the first selected row.
//
// Selection kinds: 0 untracked, 1 nothing selected, 2 cells, 3 rows, 4 columns.
// A cell shows as selected when its row, its column or the cell itself has 0x1000.
#pragma once

#include <cstdint>

struct LM_RECORD;

enum LmSelectionKind : int32_t {
  LM_SEL_UNTRACKED = 0,
  LM_SEL_NONE = 1,
  LM_SEL_CELLS = 2,
  LM_SEL_ROWS = 3,
  LM_SEL_COLUMNS = 4,
};

inline constexpr int32_t kLmSelected = 0x1000;
//! Column attribute: the selection column, named by lm_select_row with column -1.
inline constexpr int32_t kLmSelectColumn = 0x4000;
//! Row 0x7fff in selection notices names the heading.
inline constexpr int32_t kLmSelectHeading = 0x7fff;

//! Part 0 the list, 1 a row, 2 a column, 3 a cell; no_redraw keeps the screen as it is (not for columns).
void lm_set_attrib(LM_RECORD* lm, int32_t part, int32_t index, int32_t column, int32_t attrib, int16_t no_redraw);
//! Makes the row the selected row; column -1 is the first selection column. Tells the application
//! (callback 5) unless selection is tracked and the list is not in row-select mode.
void lm_select_row(LM_RECORD* lm, int32_t row, int32_t column, int16_t dbl_click, int16_t flag);
//! Unselects everything of the current kind, then the kind is 1 (kinds 0 and 1 are left alone).
void lm_selection_clear(LM_RECORD* lm);
//! The first held row with 0x1000, -1 for none.
int32_t lm_first_selected_row(LM_RECORD* lm);
//! The first column with 0x4000, 0 for none.
int32_t lm_first_select_column(LM_RECORD* lm);
//! Whether the cell shows as selected (its row, column or itself has 0x1000).
bool lm_cell_selected(LM_RECORD* lm, int32_t row, int32_t column);
//! Whether the cell's column is enabled.
bool lm_cell_column_enabled(LM_RECORD* lm, int32_t column);
