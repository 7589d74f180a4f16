#include "framework/widgets/XiIcon.h"

#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"

XI_DEFINE_IDENTITY(XiIconImp)

XiIconImp::XiIconImp(int32_t id, int32_t iconId, const XiRect& rect) : XiSelfDrawnImp(id, rect), iconId_(iconId) {}

void XiIconImp::Draw(const XiRect& clip) {
  XinWindow* window = GetNativeWindow();
  if (!window || !GetXiObject())
    return;
  const XiRect rect = GetRect();
  XinRect common{};
  if (!XinRectIntersect(&common, &rect, &clip) || XinRectEmpty(common))
    return;
  XinWindowClipSet(window, &rect);
  // The native icon drawing takes no colours: the icon's own stand for the default fore and white back colour.
  XinWindowIconDraw(window, rect.left, rect.top, iconId_);
}
