// The drawing steps that the self-drawn list's cells, headings, viewports
// and editor share: pens and brushes by colour, filled rectangles and clips
// kept inside the clip that was in effect before.
#pragma once

#include "framework/control/XiDrawContext.h"

#include <cstdint>

namespace xilistv2 {

//! Pen pattern 0 (hollow, width 0) or 1 (solid, width 1), in the colour.
void SetPen(XiDrawContext& context, int32_t pattern, XiColor color);
//! Brush pattern 0 (hollow) or 1 (solid), in the colour.
void SetBrush(XiDrawContext& context, int32_t pattern, XiColor color);
//! Fills (and outlines, with a visible pen) the rectangle with the current tools.
void FillRect(XiDrawContext& context, const XiRect& rect);
//! A hollow pen, a solid brush in the colour, and the rectangle filled.
void Fill(XiDrawContext& context, const XiRect& rect, XiColor color);
//! Clips to the rectangle within the remembered clip (all zero: none); false when nothing is left.
bool ClipWithin(XiDrawContext& context, const XiRect& rect, const XiRect& remembered);
//! Draws a line with the current pen, from the first point up to (not including) the second.
void Line(XiDrawContext& context, int32_t h1, int32_t v1, int32_t h2, int32_t v2);

} // namespace xilistv2
