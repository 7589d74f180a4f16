// The base of the controls that paint their own content or place other
// controls: an XI self-drawn area whose painting is left to the subclass's
// Draw. The layout-only subclasses hide their area when they are built.
#pragma once

#include "framework/control/XiControl.h"

class XiSelfDrawnImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiSelfDrawnImp, XiControlImp)
public:
  //! A self-drawn definition with no parent, the id, the rectangle and attributes visible and enabled.
  XiSelfDrawnImp(int32_t id, const XiRect& rect);
  //! Before creation the definition's pixel rectangle; afterwards the control's rectangle, redrawn.
  void SetPixelRect(const XiRect& rect);

protected:
  //! A native scroll bar (kind 7 horizontal, 8 vertical) in the interface's native window, with the
  //! id and the control as its application data, hidden at once unless visible; null before creation.
  XinWindow* MakeScrollBar(int32_t id, int32_t kind, XiRect rect, bool visible);
};
