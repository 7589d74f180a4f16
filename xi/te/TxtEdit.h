// The interactive side of the text-edit engine: the selection and its anchor,
// activation, the caret, the editing and moving keys, selection by mouse (by
// characters, by words on a double click, all of it on a third click),
// scrolling by scroll bar and wheel, and txt_event, through which owners pass
// native events to an engine.
//
// Every change runs one update step: lines broken again from the change, a
// paint against the snapshot taken before it (only lines that differ are
// drawn), the caret kept in view, and window pixels moved instead of drawn
// when the view scrolls.
#pragma once

#include "host/contract/XinContract.h"
#include "xi/te/TxtRecord.h"

#include <cstdint>

//! A native event for an engine: for characters 1 when the key was used; 0 otherwise and for null.
int16_t txt_event(XI_TEXT* text, XinEvent* event, int16_t activating, int16_t* changed);
void txt_activate(XI_TEXT* text);
void txt_deactivate(XI_TEXT* text, int16_t keep_selection);
void txt_select(XI_TEXT* text, int32_t start, int32_t end, int32_t anchor, int16_t caret, int16_t font,
                int16_t force);
void txt_set_sel(XI_TEXT* text, int32_t start, int32_t end);
void txt_get_sel(const XI_TEXT* text, int32_t* start, int32_t* end);
void txt_get_sel_anchor(const XI_TEXT* text, int32_t* start, int32_t* end, int32_t* anchor);
void txt_caret_show(XI_TEXT* text);
void txt_caret_hide(XI_TEXT* text);
void txt_scroll_lines(XI_TEXT* text, int32_t lines);

//! The update step after a change.
void txt_update(XI_TEXT* text, int16_t keep_caret_visible, int16_t rebreak, int32_t first_line,
                int32_t length_change, int32_t change_position);
//! Recomputes the selection marks of the line table.
void txt_sel_lines(XI_TEXT* text);
//! The text offset under a point.
int32_t txt_hit_test(XI_TEXT* text, int32_t v, int32_t h);
//! One key: 1 when used.
int16_t txt_key(XI_TEXT* text, int32_t key, int16_t shift, int16_t* changed);
