// List mouse handling: what a list does with left-button presses, double
// clicks, releases and moves once the event handling (LmEvent.h) has taken
// the event and turned h into list coordinates (relative to the list's left
// edge, the scroll offset added in the scrolling part; v stays in window
// pixels). Presses select rows, cells and columns, press cell buttons and
// start the drags of LmDrag.h and LmCellRange.h; moves feed the drag under way
// or choose the cursor:
//
//   0 nothing of interest            3 a heading of movable columns
//   1 a cell that takes text         4 a cell edge (cell-range selection)
//   2 a border of resizable columns  5 a heading, a selection column, a button
//
// Selection notices are list callback 5 (row 0x7fff for a heading or for
// all cells, column 0x7fff for all); a refused notice changes nothing.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;

//! What lies under a point: code 0 nothing, 1 a heading (row -1) or a cell's text, 5 a cell's button part.
struct LM_HIT {
  int32_t code;
  int32_t row;                //!< row index, -1 for the heading
  int32_t column;
  int16_t fully_visible;      //!< the row is shown whole
  int16_t cell_hit;
  int16_t partial_last;       //!< the point lies on the partly shown last row
};

//! The hit test in list coordinates.
LM_HIT lm_mouse_hit(LM_RECORD* lm, int32_t v, int32_t h);
//! Press (7, 10), release (8) or move (9); the event's result: for a move the cursor code.
int32_t lm_mouse_event(LM_RECORD* lm, XinEvent* native);
//! A column border of the heading under the point (resizable columns).
int16_t lm_column_border_hit(LM_RECORD* lm, const XinEvent* native, int32_t* column);
//! The click on a row: selects it (rows kind) or asks the application (untracked kind).
void lm_row_click(LM_RECORD* lm, int32_t row, int32_t column, const XinEvent* native, int32_t row_attrib);
//! Makes the row (record id, 0 none) and column the selection anchor; the anchor row stays held.
void lm_anchor_set(LM_RECORD* lm, int32_t record, int32_t column);
//! Forgets the decisions a press left for its release (deferred click, drag-selects, press watch).
void lm_mouse_pending_clear(LM_RECORD* lm);
//! Ends the gesture under way and forgets what the press left for its release; the mouse capture
//! itself stays (whoever holds it releases it).
void lm_mouse_trap_clear(LM_RECORD* lm);
//! True while a gesture of the list is under way (its moves reach it wherever the pointer is).
bool lm_mouse_tracking(const LM_RECORD* lm);
