/*
 * Shared drawing steps for the tree: pens and brushes are set on a draw context, rectangles are
 * converted to window coordinates and drawn natively, and the splitter's place follows from the
 * split position.
 */
#include "framework/lists/XiHierDraw.h"

#include "host/native/XinDraw.h"

void XiHierSetPen(XiDrawContext& context, XiColor color, int16_t width, int32_t pattern) {
  XiPen pen;
  pen.Init(color, pattern, width);
  context.SetPen(pen);
}

void XiHierSetBrush(XiDrawContext& context, XiColor color, int32_t pattern) {
  XiBrush brush;
  brush.Init(color, pattern);
  context.SetBrush(brush);
}

void XiHierFillRect(XiDrawContext& context, const XiRect& rect, XiColor brush, XiColor pen) {
  XinWindow* window = context.GetNativeWindow();
  if (!window)
    return;
  XiHierSetPen(context, pen, 1);
  XiHierSetBrush(context, brush, 1);
  const XiRect shown = context.ToWindow(rect);
  XinWindowRectDraw(window, &shown);
}

// With r.top 100 and a split of 40 the bar spans 141 to 147.
XiRect XiHierSplitterRect(const XiRect& r, int32_t splitPosition, int32_t vw) {
  const int32_t top = r.top + splitPosition + 1;
  const int32_t bottom = top + XiHierControlImp::kSplitterHeight;
  return splitPosition == 0 ? XiRect(top, r.right - vw - 1, bottom, r.right - 1) : XiRect(top, r.left + 1, bottom, r.right - 1);
}
