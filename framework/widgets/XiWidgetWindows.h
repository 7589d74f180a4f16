// What the widgets living in a native child window of their own (the
// animation and the ActiveX container) share: the window's definition and its
// showing, both following the control.
#pragma once

#include "framework/controls/XiSelfDrawn.h"
#include "host/contract/XinContract.h"
#include "host/native/XinGeometry.h"

#include <cstdint>

//! The definition of the control's native child window of `kind` over `rect`
//! (which must outlive the definition): the control's id and holder window,
//! border style 6, shown as `shown` says, enabled.
inline XinWindowDef XiWidgetWindowDef(XiSelfDrawnImp& control, int32_t kind, XiRect& rect, uint8_t shown) {
  XinWindowDef def{};
  def.id = control.GetId();
  def.kind = kind;
  def.rect = &rect;
  def.border = 6;
  def.parent = control.GetNativeWindow();
  def.visible = shown;
  def.enabled = 1;
  return def;
}

//! Shows or hides the window when the control's visibility changes (only once
//! the window exists) and records the visibility in `shown`.
inline void XiWidgetWindowShow(XinWindow* window, bool hasWindow, uint8_t& shown, bool show) {
  if ((show ? 1 : 0) != shown && hasWindow)
    XinWindowShow(window, show ? 1 : 0);
  shown = show ? 1 : 0;
}
