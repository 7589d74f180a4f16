#include "framework/lists/XiHierControl.h"

#include "xi/XiDefs.h"
#include "xi/XiObject.h"

XI_DEFINE_IDENTITY(XiHierControlImp)

XiHierControlImp::XiHierControlImp(int32_t id, const XinRect& rect)
    : XiControlImp(xi_add_self_drawn_def(nullptr, id, &rect, XI_ATR_VISIBLE | XI_ATR_ENABLED)) {}
