// The list manager's entry for native events: painting (the focus cell's
// edited text drawn over the list), resizing a list of fixed height with its
// window, the mouse (LmMouse.h), characters (the list's keyboard handling,
// LmKeys.h), menu commands and timers for the edited focus cell, and the
// platform's drag and drop over the list (drop marks and automatic
// scrolling). Mouse and drag events concern a list only over it, or anywhere
// while one of its gestures is under way; their h goes to the mouse handling
// relative to the list's left edge, with the scroll offset added in the
// scrolling part, and the caller's record holds its own values again
// afterwards (a drag-over carries the answer whether a drop is possible in its
// first answer word; the second and third say that the drop goes between
// rows, and above the row).
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;

//! 0 for paint, resize, press, release and drag events (not consumed), the cursor code for a
//! move, the key handling's answer for characters, 1 (consumed) for the other types.
int32_t lm_event(XI_OBJ* itf, LM_RECORD* lm, XinEvent* native);
//! Asks for a paint that redraws only the focus cell (its row's cell in the focus column) and its
//! edited text, without drawing the rest of the list; the request lasts until that paint.
void lm_focus_row_redraw_request(LM_RECORD* lm);
