/*
 * Backs a control with an XI self-drawn definition. Rectangles go into the definition until the XI
 * object exists and through the control's SetRect afterwards, and subclasses can have a native
 * scroll bar made in the interface's window.
 */
#include "framework/controls/XiSelfDrawn.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"

XI_DEFINE_IDENTITY(XiSelfDrawnImp)

XiSelfDrawnImp::XiSelfDrawnImp(int32_t id, const XiRect& rect)
    : XiControlImp(xi_add_self_drawn_def(nullptr, id, &rect, XI_ATR_VISIBLE | XI_ATR_ENABLED)) {}

void XiSelfDrawnImp::SetPixelRect(const XiRect& rect) {
  if (GetXiObject()) {
    SetRect(rect, true);
    return;
  }
  if (XI_OBJ_DEF* def = GetDefinition())
    static_cast<XI_SELF_DRAWN_DEF*>(def->v)->pixel_rect = rect;
}

XinWindow* XiSelfDrawnImp::MakeScrollBar(int32_t id, int32_t kind, XiRect rect, bool visible) {
  XinWindowDef def{};
  def.id = id;
  def.kind = kind;
  def.rect = &rect;
  def.title = "";
  def.border = 6;
  def.visible = 1;
  def.enabled = 1;
  def.parent = GetNativeWindow();
  // The bar carries this control's raw address, which is good only while the control lives.
  def.app_data = reinterpret_cast<intptr_t>(this);
  XinWindow* bar = nullptr;
  if (!def.parent || !XinWindowCreate(&bar, &def))
    return nullptr;
  if (!visible)
    XinWindowShow(bar, 0);
  return bar;
}
