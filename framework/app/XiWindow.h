// The framework's top-level window: a native window whose contents are one
// interface. It creates and places the native window from the interface's
// definition, keeps the application's chain of open windows, receives every
// event of its interface as one virtual operation per kind (the dispatch is
// InterfaceEventHandler) and hands most of them on to the addressed control,
// or to the controls that take native events themselves, closes and destroys
// itself with its interface, tracks mouse rest, and finds windows by native
// window and by title.
//
// Windows are created one at a time: while one window's XI interface is
// being created it is the pending window, and later Create calls wait in a
// queue in call order; each starts when the one before it opens. A queued
// window whose creation fails is passed over, and the next one starts.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "framework/control/XiEventRecords.h"
#include "framework/control/XiGeometry.h"
#include "host/contract/XinContract.h"

#include <cstdint>
#include <vector>

struct XI_EVENT;
class XiInterfaceImp;
class XiWindowImp;
using XiWindow = XiHandle<XiWindowImp>;

//! Told when a window is destroyed.
class XiNotifyCloseClientImp : public XiImp {
  XI_ROOT_IDENTITY(XiNotifyCloseClientImp)
public:
  virtual void OnWindowClosed() {}
};

class XiWindowImp : public XiImp {
  XI_ROOT_IDENTITY(XiWindowImp)
public:
  //! The mouse-rest delay.
  static constexpr int32_t kMouseRestMilliseconds = 600;

  XiWindowImp();
  //! A window still to be created, holding the interface.
  explicit XiWindowImp(const XiHandle<XiInterfaceImp>& itf);
  ~XiWindowImp() override;
  //! A window over an existing native window (created and drawn, no interface).
  static XiWindow ForNative(XinWindow* native);

  virtual bool Close(bool force);
  virtual void OnClose();
  virtual void Show(bool visible);
  virtual void Open();
  virtual void OnRefresh();
  //! The process's current directory changed: every control of the window's interface hears it.
  void NotifyDirectoryChanged();
  //! Whether the window may close: its interface, then each control that takes native events.
  virtual bool CanClose(bool force);
  //! Whether every control that takes native events lets the window close.
  bool ControlsCanClose(bool force) const;
  virtual void OnCreated();
  virtual void OnDestroy();
  virtual bool OnMenuCommand(XiMenuEvent& event);
  virtual void OnDraw(XiUpdateEvent& event);
  virtual bool OnFocusEnter(const XiControl& control);
  virtual bool OnFocusLeave(XiFocusLeaveEvent& event);
  virtual bool OnButton(const XiControl& control);
  virtual bool OnChanged(const XiControl& control);
  virtual bool OnSecondClick(const XiControl& control);
  virtual bool OnRowSelect(const XiControl& control, XiRowSelectEvent& event);
  virtual bool OnColumnEvent(const XiControl& column, XiColumnEvent& event);
  virtual bool OnListEvent39(const XiControl& list, XiListEvent& event);
  virtual bool OnColumnDelete(const XiControl& list, XiListEvent& event);
  virtual bool OnWindowChar(XiCharEvent& event);
  virtual bool OnChar(const XiControl& control, XiCharEvent& event);
  virtual bool OnListFirst(const XiControl& list, XiRowRequest& request);
  virtual bool OnListLast(const XiControl& list, XiRowRequest& request);
  virtual bool OnListNext(const XiControl& list, XiRowRequest& request);
  virtual bool OnListPrevious(const XiControl& list, XiRowRequest& request);
  virtual void OnCellRequest(const XiControl& list, XiCellRequest& request);
  virtual void OnListPercent(const XiControl& list, XiPercentRequest& request);
  virtual void OnRowAllocate(const XiControl& control, XiRowAllocateEvent& event);
  virtual void OnRowFree(const XiControl& control, XiRowFreeEvent& event);
  virtual void OnXi41(const XiControl& control, XiFortyOneEvent& event);
  virtual void OnContextClick(const XiControl& control, XiPointEvent& event);
  virtual void OnObjectPlaced(const XiControl& control, const XiRect& rect);
  virtual void Activate(bool active);
  virtual void OnUpdate(XiUpdateEvent& event);
  virtual void OnDeferredUpdate(XiDeferredUpdateEvent& event);
  virtual void OnFont(XiFontEvent& event);
  virtual bool OnSize(XiSizeEvent& event);
  virtual bool OnMove(XiMoveEvent& event);
  virtual bool OnMouseUp(XiMouseEvent& event);
  virtual bool OnMouseDown(XiMouseEvent& event);
  virtual bool OnMouseDouble(XiMouseEvent& event);
  virtual void OnMouseMove(XiMouseEvent& event);
  virtual bool OnMouseWheel(XiMouseEvent& event);
  virtual void OnHScroll(XiScrollEvent& event);
  virtual void OnVScroll(XiScrollEvent& event);
  virtual void OnTimer(XiTimerEvent& event);
  virtual void OnNative24(XiNative24Event& event);
  virtual void OnXi9(XiNineEvent& event);
  virtual bool OnNativeControl(const XiControl& control, XiControlEvent& event);
  virtual void OnXi49();
  virtual void OnMouseRest(const XiPoint& point);
  virtual void OnXiEvent(XI_EVENT& event);
  virtual bool OnHelp();
  virtual bool OnDragOver(XiDragEvent& event);
  virtual void OnDragLeave();
  virtual bool OnDrop(XiDragEvent& event);
  virtual void OnXi47(const XiControl& control, int32_t value);
  virtual void OnNotify(int32_t value);
  virtual void OnShortcut(XiShortcutEvent& event);
  virtual void OnXi48(const XiControl& control, XiFortyEightEvent& event);
  virtual void OnDockShow(bool shown);
  virtual void OnNative41();

  //! Creates the native window through the interface; false when the XI interface fails.
  bool Create();
  void EnsureMinimumSize(int32_t h, int32_t v);
  XiRect GetClientRect() const;
  XiRect GetOuterRect() const;
  XiRect GetScreenRect(const XiRect& rect) const;
  XiControl GetFocusControl() const;
  bool HasInterface() const { return static_cast<bool>(interface_); }
  const XiHandle<XiInterfaceImp>& GetInterface() const { return interface_; }
  void SetInterface(const XiHandle<XiInterfaceImp>& itf) { interface_ = itf; }
  XinWindow* GetNativeWindow() const { return native_; }
  void SetNativeWindow(XinWindow* native) { native_ = native; }
  void SetNativeTitle(const XiString& text);
  void CheckMenuItem(int32_t tag, bool on);
  void EnableMenuItem(int32_t tag, bool on);
  void SetMenuItemText(int32_t tag, const XiString& text);
  void SetMenuItemSecondText(int32_t tag, const XiString& text);
  void AddCloseClient(const XiHandle<XiNotifyCloseClientImp>& client);
  void RemoveCloseClient(const XiHandle<XiNotifyCloseClientImp>& client);
  void KillTimer(int32_t id);
  int32_t SetTimer(int32_t milliseconds);

  bool IsCreated() const { return created_ != 0; }
  bool IsClosed() const { return closed_ != 0; }
  bool IsDrawn() const { return drawn_ != 0; }
  bool IsVisible() const { return visible_ != 0; }
  bool HasMenu() const { return menu_ != 0; }
  void SetMenuFlag(bool on) { menu_ = on ? 1 : 0; }
  bool GetResourceFlag() const { return resourceFlag_ != 0; }
  void SetResourceFlag(bool on) { resourceFlag_ = on ? 1 : 0; }
  const XiString& GetTitle() const { return title_; }
  void SetTitle(const XiString& title) { title_ = title; }
  const XiWindow& GetNextWindow() const { return next_; }
  const XiPoint& GetLastMousePosition() const { return lastMouse_; }

  static XiWindow FindByNativeWindow(XinWindow* native);
  static XiWindow FindByTitle(const XiString& title);
  static XiWindow FindByTitleN(const XiString& title, int32_t n);
  //! 1-based place of the window among the open windows of its title, 0 when
  //! it is not open. Titles compare without regard to case, as FindByTitleN
  //! finds them, so that a recorded place replays to the same window.
  static int32_t TitleIndex(const XiWindowImp* window);
  static void CloseByTitle(const XiString& title, bool all);
  static bool CloseAllWindows(const XiWindowImp* except);
  static bool CloseAllWindowsExcept(const std::vector<XiWindow>& except);
  static void RefreshAllWindows();
  static int32_t FrameHeight(int32_t kind, bool menu);
  static int32_t FrameWidth(int32_t kind);
  static int32_t FrameWidth2(int32_t kind);

private:
  //! The interface's children that take native events, in order.
  std::vector<XiControl> NativeEventChildren() const;
  std::vector<XiControl> AllChildren() const;
  void AppendToChain();
  void Unlink();

  XinWindow* native_ = nullptr;
  XiHandle<XiInterfaceImp> interface_;
  uint8_t created_ = 0;
  uint8_t drawn_ = 0;
  XiWindow next_;
  uint8_t closed_ = 0;
  XiString title_;
  uint8_t resourceFlag_ = 0;
  uint8_t visible_ = 1;
  XiPoint lastMouse_;
  uint8_t menu_ = 0;
  uint8_t showAfterCreate_ = 0;
  std::vector<XiHandle<XiNotifyCloseClientImp>> closeClients_;
};

//! Starts the first queued window whose XI interface can be created; the failing ones are dropped.
void XiStartNextQueuedWindow();
