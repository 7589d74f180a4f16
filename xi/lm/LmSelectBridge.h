// The selection changes that the mouse handling needs: attributes of rows,
// columns and cells with their repaint, clearing the selection of the
// current kind, and making one row the selected row with a notice.
#pragma once

#include <cstdint>

struct LM_RECORD;

//! LM part 1 a row, 2 a column, 3 a cell (only one that was requested).
void lm_mouse_set_attrib(LM_RECORD* lm, int32_t part, int32_t index, int32_t index2, int32_t attrib);
//! Unselects everything of the current kind (2 cells, 3 rows, 4 columns), then the kind is 1.
void lm_mouse_selection_clear(LM_RECORD* lm);
//! Makes the row the selected row; notifies the application when the kind is 0 or in row-select mode.
void lm_mouse_select_row(LM_RECORD* lm, int32_t row, int32_t column, int16_t dbl_click, int16_t flag);
//! The first held row that is selected, -1 none.
int32_t lm_mouse_first_selected_row(LM_RECORD* lm);
