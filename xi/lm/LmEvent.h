// The list manager's entry for native events: painting (the focus cell's
// edited text drawn over the list), resizing a list of fixed height with its
// window, characters (the list's keyboard handling), and menu commands and
// timers for the edited focus cell. Mouse and drag events are reported as not
// consumed until the list's mouse handling takes them.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;

//! 0 for paint, resize, mouse and drag events; the key handling's answer for characters; 1 (consumed)
//! for the other types.
int32_t lm_event(XI_OBJ* itf, LM_RECORD* lm, XinEvent* native);
