/*
 * Runs a native animation window on a control's rectangle and sizes the control by the clip's
 * frame. CalcSize reads the frame size from the file and Layout uses the stored result, so a
 * layout before it works with the initial 50 by 50. Attaching the XI object makes the window and
 * starts the clip at once. Visibility and repeat are stored even without a window and take effect
 * when it is made.
 */
#include "framework/widgets/XiAnimation.h"

#include "framework/controls/XiControlsLayout.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "host/services/XinFiles.h"

XI_DEFINE_IDENTITY(XiAnimationImp)

namespace {

//! The warning of an animation window the host did not make.
constexpr int32_t kWindowNotMade = 18227;
constexpr int32_t kStyleValue = 6;

// Gives the shift along one axis for the space left over. With 50 pixels left, anchor 1 gives 50,
// anchor 2 gives 25 and other values give 0.
int32_t Placed(int32_t excess, int32_t anchor) {
  if (anchor == 1)
    return excess;
  return anchor == 2 ? excess / 2 : 0;
}

} // namespace

XiRect XiAspectFit(const XiRect& rect, int32_t width, int32_t height, int32_t verticalAnchor,
                   int32_t horizontalAnchor) {
  // Without a size there is no aspect to keep.
  if (width <= 0 || height <= 0)
    return rect;
  const int32_t w = rect.right - rect.left, h = rect.bottom - rect.top;
  // The smaller ratio is the limiting axis. A frame of 200 x 100 in a rectangle of 100 x 100 gives
  // rx 0.5 and ry 1.0: the full width is kept, the height becomes 50, and centring moves the top
  // down by 25.
  const double rx = double(w) / double(width), ry = double(h) / double(height);
  XiRect fitted = rect;
  if (rx < ry) {
    const int32_t newHeight = int32_t(double(height) * rx + 0.5);
    if (newHeight < h)
      fitted.top += Placed(h - newHeight, verticalAnchor);
    fitted.bottom = fitted.top + newHeight;
  } else {
    // The height limits here, or both ratios are equal. A frame of 100 x 100 in a rectangle 300
    // wide and 100 high gets the width 100; anchor 1 then moves the left edge by the remaining
    // 200.
    const int32_t newWidth = int32_t(double(width) * ry + 0.5);
    if (newWidth < w)
      fitted.left += Placed(w - newWidth, horizontalAnchor);
    fitted.right = fitted.left + newWidth;
  }
  return fitted;
}

XiAnimationImp::XiAnimationImp(int32_t id, const XiRect& rect, const XiString& fileName, bool repeat)
    : XiSelfDrawnImp(id, rect), fileName_(fileName), repeat_(repeat ? 1 : 0) {}

XiAnimationImp::~XiAnimationImp() {
  if (nativeWindow_)
    XinWindowDestroy(nativeWindow_);
}

void XiAnimationImp::SetRect(const XiRect& rect, bool redraw) {
  XiSelfDrawnImp::SetRect(rect, redraw);
  if (HasWindow())
    XinWindowRectSet(nativeWindow_, &rect);
}

void XiAnimationImp::Remove() {
  XiSelfDrawnImp::Remove();
  if (nativeWindow_)
    XinWindowDestroy(nativeWindow_);
  nativeWindow_ = nullptr;
}

void XiAnimationImp::CalcSize(const XiHandle<XiWindowImp>&) {
  // A file that cannot be opened leaves the stored frame size. The name is located as the
  // animation window locates it, so a bare name of the search folders gives its size too.
  int32_t width = frameWidth_, height = frameHeight_;
  char* located = fileName_.IsEmpty() ? nullptr : XinFileLocate(fileName_.GetText(), 1);
  // When the search finds nothing, the name is tried as it was given.
  const int32_t error = XinAviSizeGet(located ? located : fileName_.GetText(), &width, &height);
  XinMemoryFree(located);
  // Both values must be positive and are replaced together, so a failed read keeps the last good
  // pair.
  if (error == 0 && width > 0 && height > 0) {
    frameWidth_ = width;
    frameHeight_ = height;
  }
  preferredWidth = frameWidth_;
  preferredHeight = frameHeight_;
  // The control may shrink to half the frame and grow to twice its size; the halving drops the
  // remainder, so a width of 75 gives 37 and 150.
  minWidth = frameWidth_ / 2;
  minHeight = frameHeight_ / 2;
  maxWidth = frameWidth_ * 2;
  maxHeight = frameHeight_ * 2;
}

void XiAnimationImp::Layout(const XiRect& rect, bool) {
  if (!keepAspect_) {
    SetLayoutRect(rect);
    return;
  }
  SetLayoutRect(XiAspectFit(rect, frameWidth_, frameHeight_, GetVerticalAnchor(), GetHorizontalAnchor()));
}

void XiAnimationImp::OnXi46(const XiRect&) {
  if (!HasWindow())
    return;
  const XiRect rect = GetRect();
  XinWindowRectSet(nativeWindow_, &rect);
}

void XiAnimationImp::SetVisible(bool show) {
  // The native window is touched only on a real change. The state is stored in any case, because
  // AttachXiObject creates the window with it.
  if ((show ? 1 : 0) != shown_ && HasWindow())
    XinWindowShow(nativeWindow_, show ? 1 : 0);
  shown_ = show ? 1 : 0;
  XiSelfDrawnImp::SetVisible(show);
}

void XiAnimationImp::AttachXiObject(XI_OBJ* object) {
  XiSelfDrawnImp::AttachXiObject(object);
  if (nativeWindow_)
    return;
  XiRect rect = GetRect();
  XinWindowDef def{};
  def.id = GetId();
  def.kind = XinDefAnimation;
  def.rect = &rect;
  def.title = fileName_.GetText();
  def.border = kStyleValue;
  def.parent = GetNativeWindow();
  def.visible = shown_;
  def.enabled = 1;
  if (!XinWindowCreate(&nativeWindow_, &def) || !nativeWindow_) {
    nativeWindow_ = nullptr;
    xi_controls::Warn(kWindowNotMade, this);
    return;
  }
  // The window opened the file its definition names.
  XinAnimationPlay(nativeWindow_, repeat_, nullptr);
}

void XiAnimationImp::PlayFile() {
  // A null name plays the file that the window has already opened, as AttachXiObject does.
  // SetFileName only stores its name, so a new file reaches an existing window through this call.
  XinAnimationPlay(nativeWindow_, repeat_, fileName_.IsEmpty() ? nullptr : fileName_.GetText());
}

void XiAnimationImp::SetRepeat(bool repeat) {
  // Repeat is handed over with the play call, so changing it on an existing window starts the
  // clip, even after Play(false).
  repeat_ = repeat ? 1 : 0;
  if (HasWindow())
    PlayFile();
}

void XiAnimationImp::Play(bool play) {
  if (!HasWindow())
    return;
  if (!play) {
    XinAnimationStop(nativeWindow_);
    return;
  }
  PlayFile();
}
