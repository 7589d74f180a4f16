// Controls, interfaces and windows of the framework's tests: each records
// what reached it.
#pragma once

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiControl.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"

#include <functional>
#include <string>
#include <vector>

//! A push button made from a button definition of its own.
class XiTestButtonImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiTestButtonImp, XiControlImp)
public:
  // The base is constructed before tabKind_; kRect can be passed to it already because it is a
  // static constant.
  explicit XiTestButtonImp(int32_t id, const char* text = "Button", int32_t tabKind = 0)
      : XiControlImp(xi_add_button_def(nullptr, id, &kRect, XI_ATR_VISIBLE | XI_ATR_ENABLED, text, 0)),
        tabKind_(tabKind) {}
  int32_t GetTabKind() const override { return tabKind_; }
  // Counts the press first and then lets the base class handle it as usual.
  void OnButton(const XiControl& control) override {
    ++buttons;
    XiControlImp::OnButton(control);
  }
  int32_t buttons = 0;

private:
  static constexpr XinRect kRect{8, 8, 24, 80};
  int32_t tabKind_;
};

//! A self-drawn control that takes native events and answers them as told.
class XiTestNativeImp : public XiControlImp {
  XI_CHAINED_IDENTITY(XiTestNativeImp, XiControlImp)
public:
  explicit XiTestNativeImp(int32_t id)
      : XiControlImp(xi_add_self_drawn_def(nullptr, id, &kRect, XI_ATR_VISIBLE | XI_ATR_ENABLED)) {}
  bool WantsNativeEvents() const override { return true; }
  // The argument is ignored: the answer is allowClose, and a refused close is counted too.
  bool CanClose(bool) override {
    ++closeChecks;
    return allowClose;
  }
  bool OnMouseDown(XiMouseEvent& event) override {
    // The event is copied as it arrived. Presses and wheel turns share this list, so their order
    // relative to each other is kept.
    mice.push_back(event);
    return handleMouse;
  }
  bool OnMouseWheel(XiMouseEvent& event) override {
    mice.push_back(event);
    return handleMouse;
  }
  bool OnNativeWindowEvent(XinEvent& event) override {
    // The point is built with the vertical value first. The event is then reported as not handled,
    // whatever handleMouse says.
    rests.push_back(XiPoint(XinPoint{event.mouse.v, event.mouse.h}));
    return false;
  }
  void OnDestroy() override { ++destroyed; }
  bool OnFocusLeave(XiFocusLeaveEvent&) override {
    ++leaves;
    // The flag is inverted here: setting refuseLeave makes the answer false, while the attempt is
    // still counted in leaves.
    return !refuseLeave;
  }
  bool OnFocusEnter(const XiControl&) override {
    ++enters;
    return true;
  }
  bool refuseLeave = false;
  int32_t leaves = 0;
  int32_t enters = 0;
  bool allowClose = true;
  bool handleMouse = false;
  int32_t closeChecks = 0;
  int32_t destroyed = 0;
  std::vector<XiMouseEvent> mice;
  std::vector<XiPoint> rests;

private:
  static constexpr XinRect kRect{40, 8, 80, 120};
};

//! An interface with a size of its own (it has no box controls), and hooks into its creation.
class XiTestInterfaceImp : public XiInterfaceImp {
  XI_CHAINED_IDENTITY(XiTestInterfaceImp, XiInterfaceImp)
public:
  explicit XiTestInterfaceImp(int32_t cid, int32_t height = 200, int32_t width = 300)
      : XiInterfaceImp(cid), height_(height), width_(width) {}
  void CalcSize(const XiHandle<XiWindowImp>& reference) override {
    // The base runs first, so the fixed sizes set after it stand whatever it worked out.
    XiInterfaceImp::CalcSize(reference);
    preferredHeight = height_;
    preferredWidth = width_;
  }
  void OnBeforeCreate() override {
    // The hook is optional; calling an empty std::function would throw.
    if (beforeCreate)
      beforeCreate();
  }
  void OnDuplicateId(int32_t id) override {
    // The id is noted before the base class gets it, so the record is there whatever the base does
    // next.
    duplicates.push_back(id);
    XiInterfaceImp::OnDuplicateId(id);
  }
  std::function<void()> beforeCreate;
  std::vector<int32_t> duplicates;

private:
  int32_t height_, width_;
};

//! A window that records the operations the dispatch called.
class XiTestWindowImp : public XiWindowImp {
  XI_CHAINED_IDENTITY(XiTestWindowImp, XiWindowImp)
public:
  explicit XiTestWindowImp(const XiHandle<XiInterfaceImp>& itf) : XiWindowImp(itf) {}
  void Open() override {
    calls.push_back("Open");
    XiWindowImp::Open();
  }
  // Records the call without passing it on to the base class, unlike Open.
  void OnClose() override { calls.push_back("OnClose"); }
  bool OnChar(const XiControl& control, XiCharEvent& event) override {
    calls.push_back("OnChar");
    // The code is replaced even when acceptChar is false: with the defaults a typed 'a' leaves
    // here as 'x' and the answer is false.
    event.code = replacement;
    lastControl = control;
    return acceptChar;
  }
  bool OnFocusEnter(const XiControl& control) override {
    calls.push_back("OnFocusEnter");
    lastControl = control;
    return XiWindowImp::OnFocusEnter(control);
  }
  bool OnDragOver(XiDragEvent& event) override {
    calls.push_back("OnDragOver");
    // Both the answer in the event and the return value are fixed, and the base class is not
    // asked.
    event.answer = 1;
    return true;
  }
  bool OnNativeControl(const XiControl& control, XiControlEvent& event) override {
    // Kept as a copy from before the base class sees the event, so changes made there don't show
    // in it.
    lastControlEvent = event;
    return XiWindowImp::OnNativeControl(control, event);
  }
  void OnMouseRest(const XiPoint& point) override {
    rests.push_back(point);
    XiWindowImp::OnMouseRest(point);
  }
  // Holds names in call order for Open, OnClose, OnChar, OnFocusEnter and OnDragOver; native
  // control events and mouse rests go to their own fields instead.
  std::vector<std::string> calls;
  std::vector<XiPoint> rests;
  // Written by both OnChar and OnFocusEnter, so it holds the control of whichever came last.
  XiControl lastControl;
  XiControlEvent lastControlEvent;
  int32_t replacement = 'x';
  bool acceptChar = false;
};
