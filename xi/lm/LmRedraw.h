// Deferred list redraw: changes to cells note the cells to redraw as ranges in
// the list manager record, and the ranges are drawn together when the layer
// flushes them. Ranges merge only by containment. A range is (first row,
// first column, last row, last column), both ends included; the largest
// 32-bit value as a last row or column means the end.
#pragma once

#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;

struct LM_REDRAW_RANGE {
  int32_t first_row;
  int32_t first_column;
  int32_t last_row;
  int32_t last_column;
};

void lm_redraw_defer(LM_RECORD* lm, const LM_REDRAW_RANGE& range);
//! Draws the pending ranges (when the list is visible and its interface painted once), places the
//! focus cell's editor in its cell again, and forgets the ranges. Editing is never suspended here,
//! so no_restart changes nothing.
void lm_redraw_flush(LM_RECORD* lm, int16_t no_restart);
//! Flushes that list, or with null every list of every registered interface.
void xi_redraw_flush(LM_RECORD* lm, int16_t no_restart);
//! Flushes the interface's lists with its caret suspended.
void xi_itf_redraw_flush(XI_OBJ* itf, int16_t no_restart);
void lm_redraw_discard(LM_RECORD* lm);
//! Moves the ranges after a row inserted (+1) or removed (-1) at the index.
void lm_redraw_shift(LM_RECORD* lm, int32_t row, int32_t delta);
