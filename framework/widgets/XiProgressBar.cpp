#include "framework/widgets/XiProgressBar.h"

#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"
#include "xi/XiDraw.h"

XI_DEFINE_IDENTITY(XiProgressBarImp)

namespace {

bool Meets(const XiRect& a, const XiRect& b) {
  XinRect common{};
  return XinRectIntersect(&common, &a, &b) && !XinRectEmpty(common);
}

int32_t PercentOf(int32_t value, int32_t total) {
  if (total == 0)
    return 0;
  const double percent = double(value) * 100.0 / double(total);
  return percent >= 100.0 ? 100 : int32_t(percent);
}

} // namespace

XiProgressBarImp::XiProgressBarImp(int32_t id, int32_t total, const XiRect& rect)
    : XiSelfDrawnImp(id, rect), total_(total) {
  SetVisible(true);
}

void XiProgressBarImp::Draw(const XiRect& clip) {
  XinWindow* window = GetNativeWindow();
  if (!window || !GetXiObject())
    return;
  XiRect frame = GetRect();
  XinWindowClipSet(window, nullptr);
  if (!Meets(frame, clip))
    return;
  xi_draw_3d_rect(window, &frame, 1, 2, 0, 0, 0, 1);
  XiRect inner = frame.Inflated(-2);
  if (!Meets(inner, clip))
    return;
  const int32_t filled = (inner.right - inner.left) * percent_ / 100;
  if (filled < 2)
    return;
  inner.right = inner.left + filled;
  const int32_t face = percent_ < 34 ? kLowColor : percent_ < 67 ? kMiddleColor : kHighColor;
  // A raised bar one pixel wide: with its edges as wide as the bar, no face colour would be left inside.
  xi_draw_3d_rect(window, &inner, 0, 1, 0xFFFFFF, face, 0x808080, 1);
}

void XiProgressBarImp::SetTotal(int32_t total) {
  total_ = total;
  Show(PercentOf(position_, total_));
}

void XiProgressBarImp::SetPosition(int32_t value) {
  position_ = value;
  Show(PercentOf(position_, total_));
}

void XiProgressBarImp::Show(int32_t percent) {
  if (percent == percent_)
    return;
  if (percent < percent_) {
    XinWindow* window = GetNativeWindow();
    if (window && GetXiObject()) {
      const XiRect rect = GetRect();
      XinWindowRectInvalidate(window, &rect);
    }
  }
  percent_ = percent;
  Draw(GetRect());
}
