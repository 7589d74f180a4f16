#include "graphs/XiBgDraw.h"

#include "host/native/XinDraw.h"
#include "xi/XiPrefs.h"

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
  // The fill alone: the bevel rings are the diamond's outline.
  XiPen none;
  none.Init(tools.pen.color, 0, 1);
  context.SetPen(none);
  context.DrawPolygon(std::vector<XiPoint>{XiBgPoint(midH, rect.top), XiBgPoint(rect.right, midV),
                                           XiBgPoint(midH, rect.bottom), XiBgPoint(rect.left, midV)});
  // The interface's light colour on the upper edges and its dark colour on the lower for a raised
  // diamond, the other way round when sunk; one ring inwards per pixel of the pen's width.
  const XiColor light(uint32_t(xi_get_pref(XI_PREF_COLOR_LIGHT)));
  const XiColor dark(uint32_t(xi_get_pref(XI_PREF_COLOR_DARK)));
  const int32_t rings = tools.pen.width > 0 ? tools.pen.width : 1;
  for (int32_t i = 0; i < rings && midV - rect.top > i && midH - rect.left > i; ++i) {
    const XiPoint top = XiBgPoint(midH, rect.top + i), left = XiBgPoint(rect.left + i, midV);
    const XiPoint bottom = XiBgPoint(midH, rect.bottom - i), right = XiBgPoint(rect.right - i, midV);
    SetGraphPen(context, well ? dark : light, 1);
    // From the top corner down both ways: a line drawn to the right and upwards would be moved a row up.
    context.DrawLine(top, left, 0);
    context.DrawLine(top, right, 0);
    SetGraphPen(context, well ? light : dark, 1);
    context.DrawLine(right, bottom, 0);
    context.DrawLine(bottom, left, 0);
  }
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
