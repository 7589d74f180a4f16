// Cell-range selection and cell buttons: the two trackers that the press
// handling (LmMouse.h) starts and then feeds with the moves and the release
// while the mouse is trapped to the list. A cell-range drag starts on a cell
// edge and selects the rectangle of cells from the anchor to the cell under
// the pointer (selection kind 2; rows with selected cells stay held); a button
// press holds the button part of a cell down while the pointer stays on it and
// sends the button notice (callback 6) when it is released there. Points are
// in list coordinates (LmMouse.h).
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;

//! 1 when the point lies on a cell edge where a range drag may start; the cell under the point
//! (row record id, column) and the edge flag come out in any case.
int16_t lm_cell_edge_hit(LM_RECORD* lm, const XinEvent* native, int32_t* record, int32_t* column, int16_t* flag);
//! The press, move and release steps of a cell-range drag.
void lm_cell_range_track(LM_RECORD* lm, const XinEvent* native);
//! The press, move and release steps of a button press; the copy holds the event as it came.
void lm_button_track(LM_RECORD* lm, const XinEvent* native, const XinEvent* copy);
//! Flips the selection of a cell.
void lm_cell_select_toggle(LM_RECORD* lm, int32_t row, int32_t column);
//! Inclusive edges on all four sides.
bool lm_point_in_rect(const XinRect& rect, int32_t v, int32_t h);
