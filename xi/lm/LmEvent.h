// The list manager's entry for native events: painting, and resizing a list
// of fixed height with its window. Mouse, key and drag events are reported as
// not consumed until the list's mouse and keyboard handling take them.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

struct LM_RECORD;
struct XI_OBJ;

//! 0 for paint, resize, mouse and drag events; 1 (consumed) for the other types.
int32_t lm_event(XI_OBJ* itf, LM_RECORD* lm, XinEvent* native);
