// The drawing calls of the graphs, under the names the graph code uses, over
// the framework's drawing context: text turned by an angle, the plain
// rectangle that is outlined and filled, and the bevelled diamond.
#pragma once

#include "core/XiString.h"
#include "framework/control/XiDrawContext.h"

//! The point of column h and row v.
inline XiPoint XiBgPoint(int32_t h, int32_t v) {
  XiPoint point;
  point.Init(h, v);
  return point;
}

//! The font's leading, ascent and descent; all 0 without a font.
inline void GraphMetrics(const XiFont& font, int32_t& leading, int32_t& ascent, int32_t& descent) {
  leading = ascent = descent = 0;
  if (font)
    font->GetMetrics(&leading, &ascent, &descent);
}

inline int32_t GraphDescent(const XiFont& font) {
  int32_t leading, ascent, descent;
  GraphMetrics(font, leading, ascent, descent);
  return descent;
}

inline int32_t GraphTextWidth(const XiFont& font, const XiString& text) {
  return font ? XiFontTextWidth(font, text.GetText(), -1) : 0;
}

inline void GraphLine(XiDrawContext& context, int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
  context.DrawLine(XiBgPoint(h1, v1), XiBgPoint(h2, v2), 0);
}

inline void GraphText(XiDrawContext& context, const XiFont& font, int32_t h, int32_t v, const XiString& text) {
  if (font)
    context.DrawText(font, XiBgPoint(h, v), text.GetText(), -1);
}

//! The text turned by the angle in degrees around the point (270 reads upwards).
void DrawTextTurned(XiDrawContext& context, const XiFont& font, const XiPoint& point, int32_t degrees,
                    const char* text, int32_t length);
//! Kind 0: the rectangle outlined with the current pen and filled with the current brush, nothing when
//! it is empty or inverted; other kinds the context's bevelled rectangle in the colour.
void Draw3dRect(XiDrawContext& context, const XiRect& rect, int32_t kind, XiColor color);
//! The diamond through the middles of the rectangle's sides, filled with the current brush and bevelled in
//! the interface's light and dark colours as thick as the pen is wide: sunk when well.
void Draw3dDiamond(XiDrawContext& context, const XiRect& rect, bool well);
//! A solid pen of the colour and width, and a solid brush of the colour when asked.
void SetGraphPen(XiDrawContext& context, XiColor color, int16_t width);
void SetGraphBrush(XiDrawContext& context, XiColor color, int32_t pattern);
