// The animation control: a native animation window of the host, a child of
// the interface's native window, made when the control's XI object is
// attached, kept on the control's rectangle and visibility, and destroyed
// with the XI objects. Its sizes follow the clip's frame size, read from the
// file's header (50 by 50 until a file gives one); with keep-aspect set the
// layout keeps the frame's proportions.
#pragma once

#include "framework/controls/XiSelfDrawn.h"

class XiAnimationImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiAnimationImp, XiSelfDrawnImp)
public:
  XiAnimationImp(int32_t id, const XiRect& rect, const XiString& fileName, bool repeat);
  ~XiAnimationImp() override;

  void SetRect(const XiRect& rect, bool redraw) override;
  void Remove() override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  void OnXi46(const XiRect& rect) override;
  void SetVisible(bool show) override;
  void AttachXiObject(XI_OBJ* object) override;

  void SetFileName(const XiString& name) { fileName_ = name; }
  void SetRepeat(bool repeat);
  void SetKeepAspect(bool keep) { keepAspect_ = keep ? 1 : 0; }
  //! Stops, or plays as SetRepeat does.
  void Play(bool play);

  XinWindow* GetAnimationWindow() const { return nativeWindow_; }
  int32_t FrameWidth() const { return frameWidth_; }
  int32_t FrameHeight() const { return frameHeight_; }

private:
  bool HasWindow() const { return GetXiObject() && nativeWindow_; }
  void PlayFile();

  XinWindow* nativeWindow_ = nullptr;
  XiString fileName_;
  uint8_t repeat_;
  uint8_t shown_ = 1;
  int32_t frameWidth_ = 50, frameHeight_ = 50;
  uint8_t keepAspect_ = 1;
};

//! The layout rectangle that keeps the aspect of width by height inside the rectangle, placed by the
//! anchors (1 bottom or right, 2 centred, else top or left); the rectangle itself without an aspect.
XiRect XiAspectFit(const XiRect& rect, int32_t width, int32_t height, int32_t verticalAnchor,
                   int32_t horizontalAnchor);
