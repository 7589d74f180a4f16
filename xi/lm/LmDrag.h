// List drag tracking: moving a column by its heading (or deleting it when it
// is dragged off the heading), resizing a column by its heading border, and
// dragging rows onto a list of the same or another interface. The mouse
// handling (LmMouse.h) decides that a drag starts and feeds its events here;
// the trackers draw the feedback in the xor mode (drawn twice it is gone),
// scroll when the pointer leaves the list, and turn the release into the
// callbacks 14 to 17 and the changes they allow. Points are in list
// coordinates (LmMouse.h).
//
// Automatic scrolling while dragging: beyond an edge by more than 50 pixels
// every move scrolls a step, closer only every eighth move.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;

void lm_column_drag(LM_RECORD* lm, const XinEvent* native);
void lm_column_size_drag(LM_RECORD* lm, const XinEvent* native);
//! The interface under the pointer and the point in window pixels of the list's window.
void lm_row_drag(XI_OBJ* itf, LM_RECORD* lm, const XinEvent* native, XinPoint point);
//! The drop line of the first drop-target row of the range whose drop goes between rows.
void lm_draw_drop_line(LM_RECORD* lm, int32_t first, int32_t last);
//! The insertion position of a column move for h as the list shows it (relative to its left edge,
//! without the scroll offset); fixed tells whether it falls at the start of the scrolling part.
int32_t lm_column_insert_position(LM_RECORD* lm, int32_t seen_h, int16_t* fixed);
//! The pacing of the automatic scrolling: true when this move scrolls (distance beyond the edge).
bool lm_drag_scroll_step(int32_t* counter, int32_t distance);
