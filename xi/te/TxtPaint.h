// Painting of the text-edit engine: the visible lines of a multi-line text or
// the horizontally scrolled single line, the selection in inverted colours,
// the leading above each piece, the rest of each line and the area below the
// last line in the background colour. While a snapshot exists (during one key,
// mouse move or scroll), lines equal to the snapshot's are skipped.
//
// The colour cache: the text colours the engine last gave a window, kept
// process-wide, so that colours are set only when they change.
#pragma once

#include "host/contract/XinContract.h"
#include "xi/te/TxtRecord.h"

#include <cstdint>

//! Fore and back of 0 take the engine's colours; without leave_caret an active engine's caret is hidden meanwhile.
void txt_paint(XI_TEXT* text, int32_t fore, int32_t back, int16_t leave_caret);
void txt_colors_set(XinWindow* window, int32_t fore, int32_t back, int16_t apply);
//! Fills the part of a line beside its text with the background.
void txt_clear_line_rest(XI_TEXT* text, int32_t text_width, int32_t left, int32_t right, int32_t baseline,
                         int32_t scrolled_width);
