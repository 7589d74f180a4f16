#include "graphs/XiBgDraw.h"

#include "host/native/XinDraw.h"

#include <vector>

void DrawTextTurned(XiDrawContext& context, const XiFont& font, const XiPoint& point, int32_t degrees,
                    const char* text, int32_t length) {
  context.DrawTextRotated(font, point, degrees, text, length);
}

void Draw3dRect(XiDrawContext& context, const XiRect& rect, int32_t kind, XiColor color) {
  if (kind != 0) {
    context.Draw3dRect(rect, kind, color);
    return;
  }
  if (rect.top >= rect.bottom || rect.left >= rect.right)
    return;
  const XiRect place = context.ToWindow(rect);
  XinWindowRectDraw(context.GetNativeWindow(), &place);
}

void Draw3dDiamond(XiDrawContext& context, const XiRect& rect, bool well) {
  const XiDrawTools tools = context.GetDrawTools();
  const int32_t midH = rect.left + (rect.right - rect.left) / 2;
  const int32_t midV = rect.top + (rect.bottom - rect.top) / 2;
  const XiPoint top = XiBgPoint(midH, rect.top), left = XiBgPoint(rect.left, midV);
  const XiPoint bottom = XiBgPoint(midH, rect.bottom), right = XiBgPoint(rect.right, midV);
  context.DrawPolygon(std::vector<XiPoint>{top, right, bottom, left});
  // The upper edges light and the lower dark for a raised diamond, the other way round when sunk.
  const XiColor light(0xFFFFFFu), dark(0x808080u);
  const int16_t width = int16_t(tools.pen.width > 0 ? tools.pen.width : 1);
  SetGraphPen(context, well ? dark : light, width);
  context.DrawLine(left, top, 0);
  context.DrawLine(top, right, 0);
  SetGraphPen(context, well ? light : dark, width);
  context.DrawLine(right, bottom, 0);
  context.DrawLine(bottom, left, 0);
  context.SetDrawTools(tools);
}

void SetGraphPen(XiDrawContext& context, XiColor color, int16_t width) {
  XiPen pen;
  pen.Init(color, 1, width);
  context.SetPen(pen);
}

void SetGraphBrush(XiDrawContext& context, XiColor color, int32_t pattern) {
  XiBrush brush;
  brush.Init(color, pattern);
  context.SetBrush(brush);
}
