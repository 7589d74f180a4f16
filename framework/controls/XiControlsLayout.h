// What the framework controls share: the layout rule of the simple controls
// (a rectangle larger than the control's maximum size shrinks to it, placed
// by the control's alignments) and their warnings.
#pragma once

#include "framework/control/XiControl.h"
#include "host/native/XinApp.h"

namespace xi_controls {

//! A warning without text, with the control as context word.
inline void Warn(int32_t code, const XiControlImp* control) {
  XinError(code, 0, int32_t(reinterpret_cast<intptr_t>(control)));
}

//! Cuts the rectangle to the control's maximum height and width (0: none); alignment 1 keeps
//! the bottom or right edge, 2 centres, anything else keeps the top or left edge.
inline XiRect ClampToMaximum(const XiControlImp& control, XiRect rect) {
  const int32_t h = rect.bottom - rect.top;
  if (control.maxHeight != 0 && h > control.maxHeight) {
    if (control.GetVerticalAnchor() == 1)
      rect.top += h - control.maxHeight;
    else if (control.GetVerticalAnchor() == 2)
      rect.top += (h - control.maxHeight) / 2;
    rect.bottom = rect.top + control.maxHeight;
  }
  const int32_t w = rect.right - rect.left;
  if (control.maxWidth != 0 && w > control.maxWidth) {
    if (control.GetHorizontalAnchor() == 1)
      rect.left += w - control.maxWidth;
    else if (control.GetHorizontalAnchor() == 2)
      rect.left += (w - control.maxWidth) / 2;
    rect.right = rect.left + control.maxWidth;
  }
  return rect;
}

//! Sets all six size values.
inline void SetAllSizes(XiControlImp& control, int32_t width, int32_t height) {
  control.preferredWidth = control.minWidth = control.maxWidth = width;
  control.preferredHeight = control.minHeight = control.maxHeight = height;
}

} // namespace xi_controls
