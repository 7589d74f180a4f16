#include "framework/lists/v2/XiListV2Draw.h"

#include "host/native/XinDraw.h"

namespace xilistv2 {

void SetPen(XiDrawContext& context, int32_t pattern, XiColor color) {
  XiPen pen;
  pen.Init(color, pattern, int16_t(pattern == 0 ? 0 : 1));
  context.SetPen(pen);
}

void SetBrush(XiDrawContext& context, int32_t pattern, XiColor color) {
  XiBrush brush;
  brush.Init(color, pattern);
  context.SetBrush(brush);
}

void FillRect(XiDrawContext& context, const XiRect& rect) {
  XinWindow* window = context.GetNativeWindow();
  if (!window)
    return;
  const XiRect shown = context.ToWindow(rect);
  XinWindowRectDraw(window, &shown);
}

void Fill(XiDrawContext& context, const XiRect& rect, XiColor color) {
  SetPen(context, 0, XiColor::kDefault);
  SetBrush(context, 1, color);
  FillRect(context, rect);
}

bool ClipWithin(XiDrawContext& context, const XiRect& rect, const XiRect& remembered) {
  const XiRect clip = remembered.IsAllZero() ? rect : rect.Intersect(remembered);
  if (clip.Width() <= 0 || clip.Height() <= 0)
    return false;
  context.SetClipRect(clip);
  return true;
}

void Line(XiDrawContext& context, int32_t h1, int32_t v1, int32_t h2, int32_t v2) {
  context.DrawLine(XiPoint(XinPoint{v1, h1}), XiPoint(XinPoint{v2, h2}), 0);
}

} // namespace xilistv2
