// The ActiveX container control: a native ActiveX host window of the given
// programmatic id, a child of the interface's native window, made when the
// control's XI object is attached. The host reports the control's focus, its
// fired events and its changed properties through the window's event
// function, which hands them to OnActiveXEvent and OnActiveXProperty.
//
// No ActiveX class is registered on this platform, so the host makes no
// window: the control then stays an empty tab stop of its rectangle.
#pragma once

#include "core/XiString.h"
#include "framework/control/XiActiveXParams.h"
#include "framework/controls/XiSelfDrawn.h"

//! What OnActiveXEvent is given: the fired event's parameters and its name.
struct XiActiveXEventRecord {
  XiActiveXParams parameters;
  XiString name;
};

//! What OnActiveXProperty is given: the dispatch id of the changed property.
struct XiActiveXPropertyNotice {
  int32_t dispatchId;
};

class XiActiveXImp : public XiSelfDrawnImp {
  XI_CHAINED_IDENTITY(XiActiveXImp, XiSelfDrawnImp)
public:
  XiActiveXImp(int32_t id, const XiRect& rect, const XiString& progId);
  ~XiActiveXImp() override;

  bool WantsNativeEvents() const override;
  int32_t GetTabKind() const override;
  void SetRect(const XiRect& rect, bool redraw) override;
  void Remove() override;
  void CalcSize(const XiHandle<XiWindowImp>& reference) override;
  void Layout(const XiRect& rect, bool flag) override;
  bool OnFocusLeave(XiFocusLeaveEvent& event) override;
  bool OnFocusEnter(const XiControl& control) override;
  void OnXi46(const XiRect& rect) override;
  void OnWindowActivate(bool active) override;
  void SetVisible(bool show) override;
  void AttachXiObject(XI_OBJ* object) override;

  //! Only before the XI object exists; afterwards a warning and no change.
  void SetProgId(const XiString& progId);
  const XiString& GetProgId() const { return progId_; }
  XinWindow* GetContainerWindow() const { return nativeWindow_; }

  //! The event function of the container window: focus, fired events and changed properties.
  static void NativeEvent(XinWindow* window, XinEvent* event);

private:
  bool HasWindow() const { return GetXiObject() && nativeWindow_; }

  XinWindow* nativeWindow_ = nullptr;
  uint8_t shown_ = 1;
  XiString progId_;
};
