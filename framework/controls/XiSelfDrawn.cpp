#include "framework/controls/XiSelfDrawn.h"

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
