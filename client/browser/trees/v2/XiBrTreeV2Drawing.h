// The drawing steps the version-2 tree's rows, panes and window share.
#pragma once

#include "framework/control/XiDrawContext.h"

#include <cstdint>

namespace brtreev2 {

//! Sets a pen of the colour, width and pattern (1: solid) on the context.
inline void UsePen(XiDrawContext& dc, XiColor color, int16_t width, int32_t pattern = 1) {
  XiPen pen;
  pen.Init(color, pattern, width);
  dc.SetPen(pen);
}

//! Sets a brush of the colour and pattern on the context.
inline void UseBrush(XiDrawContext& dc, XiColor color, int32_t pattern) {
  XiBrush brush;
  brush.Init(color, pattern);
  dc.SetBrush(brush);
}

} // namespace brtreev2
