// The system colours the preview window and its data manager paint with.
#pragma once

#include "framework/control/XiGeometry.h"
#include "host/native/XinSystem.h"

#include <cstdint>

//! The native system colour of the index (1 window, 2 face, 3 and 4 the panel's edges).
inline XiColor XiRwPreviewSystemColor(int32_t index) {
  return XiColor(static_cast<uint32_t>(XinColorSystemGet(index)));
}
