#include "framework/app/XiWindow.h"

#include "framework/app/XiApplication.h"
#include "framework/app/XiFrameworkState.h"
#include "framework/app/XiInterface.h"
#include "framework/control/XiControlIter.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "platform/XinHost.h"
#include "xi/XiDraw.h"
#include "xi/XiInterface.h"

#include <algorithm>
#include <strings.h>

XI_DEFINE_IDENTITY(XiWindowImp)
XI_DEFINE_IDENTITY(XiNotifyCloseClientImp)

namespace {

bool SameTitle(const XiString& a, const XiString& b) {
  return strcasecmp(a.GetText(), b.GetText()) == 0;
}

//! Makes the window pending and asks its interface for the XI interface; false when it fails.
bool StartCreation(XiWindowImp* window) {
  XiFrameworkState& state = XiFramework();
  state.pendingWindow = XiWindow(window);
  if (!window->GetInterface()->CreateXiInterface(window)) {
    if (state.pendingWindow.Get() == window)
      state.pendingWindow = XiWindow();
    return false;
  }
  return true;
}

} // namespace

void XiStartNextQueuedWindow() {
  XiFrameworkState& state = XiFramework();
  while (!state.pendingWindow && !state.creationQueue.empty()) {
    const XiWindow next = state.creationQueue.front();
    state.creationQueue.pop_front();
    // A window whose creation fails clears the marker, and the next one gets its turn: without
    // this every later window would wait for good.
    if (next->HasInterface())
      (void)StartCreation(next.Get());
  }
}

XiWindowImp::XiWindowImp() = default;

XiWindowImp::XiWindowImp(const XiHandle<XiInterfaceImp>& itf) : interface_(itf) {}

XiWindow XiWindowImp::ForNative(XinWindow* native) {
  XiWindow window(new XiWindowImp());
  window->native_ = native;
  window->created_ = 1;
  window->drawn_ = 1;
  window->menu_ = native && native == XinMainWindowGet() ? 1 : 0;
  return window;
}

XiWindowImp::~XiWindowImp() {
  XiFrameworkState& state = XiFramework();
  if (state.trackingWindow.Get() == this && state.mouseRestTimer) {
    XinWindowTimerKill(native_, state.mouseRestTimer);
    state.mouseRestTimer = 0;
  }
}

std::vector<XiControl> XiWindowImp::AllChildren() const {
  std::vector<XiControl> children;
  if (!interface_)
    return children;
  const int32_t count = interface_->ChildCount();
  for (int32_t index = 0; index < count; ++index)
    if (XiControl child = interface_->GetChild(index))
      children.push_back(child);
  return children;
}

std::vector<XiControl> XiWindowImp::NativeEventChildren() const {
  std::vector<XiControl> children = AllChildren();
  children.erase(std::remove_if(children.begin(), children.end(),
                                [](const XiControl& child) { return !child->WantsNativeEvents(); }),
                 children.end());
  return children;
}

bool XiWindowImp::Close(bool force) {
  if (closed_)
    return true;
  if (!CanClose(force))
    return false;
  OnClose();
  const XiWindow keep(this); // the interface's teardown may drop the last outside handle
  closed_ = 1;
  if (interface_ && interface_->IsCreated())
    interface_->DestroyXiInterface();
  return true;
}

void XiWindowImp::OnClose() {}

void XiWindowImp::Show(bool visible) {
  visible_ = visible ? 1 : 0;
  if (created_) {
    XinWindowShow(native_, visible ? 1 : 0);
    return;
  }
  // Before creation both the definition's switch and the interface's own flag follow the call.
  if (interface_)
    interface_->SetHidden(!visible);
}

void XiWindowImp::AppendToChain() {
  XiFrameworkState& state = XiFramework();
  if (!state.firstWindow) {
    state.firstWindow = XiWindow(this);
    return;
  }
  XiWindowImp* last = state.firstWindow.Get();
  while (last->next_)
    last = last->next_.Get();
  last->next_ = XiWindow(this);
}

void XiWindowImp::Unlink() {
  XiFrameworkState& state = XiFramework();
  const XiWindow keep(this);
  if (state.firstWindow.Get() == this) {
    state.firstWindow = next_;
  } else {
    for (XiWindowImp* window = state.firstWindow.Get(); window; window = window->next_.Get())
      if (window->next_.Get() == this) {
        window->next_ = next_;
        break;
      }
  }
  next_ = XiWindow();
}

void XiWindowImp::Open() {
  if (!interface_ || interface_->IsTornDown())
    return;
  native_ = interface_->GetNativeWindow();
  AppendToChain();
  created_ = 1;
  if (showAfterCreate_)
    Show(true);
  if (interface_->minWidth != 0)
    EnsureMinimumSize(interface_->minWidth, interface_->minHeight);
  XiFrameworkState& state = XiFramework();
  if (state.pendingWindow.Get() == this)
    state.pendingWindow = XiWindow();
  XiStartNextQueuedWindow();
}

void XiWindowImp::OnRefresh() {}

void XiWindowImp::NotifyDirectoryChanged() {
  // The interface is held while its controls read the directory again.
  const XiHandle<XiInterfaceImp> itf = interface_;
  if (itf)
    itf->OnDirectoryChanged();
}

bool XiWindowImp::CanClose(bool force) {
  // The interface is asked before the controls: an interface with a close query of its own
  // (pending changes, close actions) must be asked by whatever window holds it, not only by
  // the windows that know its kind.
  if (interface_ && !interface_->CanClose(force))
    return false;
  return ControlsCanClose(force);
}

bool XiWindowImp::ControlsCanClose(bool force) const {
  for (const XiControl& child : NativeEventChildren())
    if (!child->CanClose(force))
      return false;
  return true;
}

void XiWindowImp::OnCreated() {
  Activate(true);
}

void XiWindowImp::OnDestroy() {
  XiFrameworkState& state = XiFramework();
  const XiWindow keep(this);
  if (state.trackingWindow.Get() == this) {
    if (state.mouseRestTimer)
      XinWindowTimerKill(native_, state.mouseRestTimer);
    state.mouseRestTimer = 0;
    state.trackingWindow = XiWindow();
  }
  Unlink();
  for (const XiControl& child : NativeEventChildren())
    child->OnDestroy();
  if (interface_)
    interface_->ReleaseXiObjects();
  closed_ = 1;
  // The native window goes with the interface: nothing may reach it through this window any more.
  native_ = nullptr;
  created_ = 0;
  const std::vector<XiHandle<XiNotifyCloseClientImp>> clients = closeClients_;
  for (const auto& client : clients)
    client->OnWindowClosed();
}

bool XiWindowImp::OnMenuCommand(XiMenuEvent& event) {
  if (!interface_)
    return false;
  interface_->OnMenuCommand(XiControl(interface_.Get()), event);
  return true;
}

void XiWindowImp::OnDraw(XiUpdateEvent& event) {
  XinWindow* window = native_;
  if (window)
    xi_caret_suspend(window);
  for (const XiControl& child : AllChildren())
    child->Draw(event.rectangle);
  if (window)
    xi_caret_restore(window);
  drawn_ = 1;
}

bool XiWindowImp::OnFocusEnter(const XiControl& control) {
  return control ? control->OnFocusEnter(control) : true;
}

bool XiWindowImp::OnFocusLeave(XiFocusLeaveEvent& event) {
  return event.control ? event.control->OnFocusLeave(event) : true;
}

bool XiWindowImp::OnButton(const XiControl& control) {
  if (control)
    control->OnButton(control);
  return true;
}

bool XiWindowImp::OnChanged(const XiControl& control) {
  if (control)
    control->OnChanged(control);
  return true;
}

bool XiWindowImp::OnSecondClick(const XiControl& control) {
  if (control)
    control->OnSecondClick(control);
  return true;
}

bool XiWindowImp::OnRowSelect(const XiControl& control, XiRowSelectEvent& event) {
  return control ? control->OnRowSelect(control, event) : true;
}

bool XiWindowImp::OnColumnEvent(const XiControl& column, XiColumnEvent& event) {
  return column ? column->OnColumnEvent(column, event) : true;
}

bool XiWindowImp::OnListEvent39(const XiControl& list, XiListEvent& event) {
  return list ? list->OnListEvent39(list, event) : true;
}

bool XiWindowImp::OnColumnDelete(const XiControl& list, XiListEvent& event) {
  return list ? list->OnColumnDelete(list, event) : true;
}

bool XiWindowImp::OnWindowChar(XiCharEvent& event) {
  if (!interface_)
    return true;
  return interface_->OnChar(XiControl(interface_.Get()), event);
}

bool XiWindowImp::OnChar(const XiControl& control, XiCharEvent& event) {
  return control ? control->OnChar(control, event) : true;
}

bool XiWindowImp::OnListFirst(const XiControl& list, XiRowRequest& request) {
  if (list)
    list->OnListFirst(list, request);
  return request.refused == 0;
}

bool XiWindowImp::OnListLast(const XiControl& list, XiRowRequest& request) {
  if (list)
    list->OnListLast(list, request);
  return request.refused == 0;
}

bool XiWindowImp::OnListNext(const XiControl& list, XiRowRequest& request) {
  if (list)
    list->OnListNext(list, request);
  return request.refused == 0;
}

bool XiWindowImp::OnListPrevious(const XiControl& list, XiRowRequest& request) {
  if (list)
    list->OnListPrevious(list, request);
  return request.refused == 0;
}

void XiWindowImp::OnCellRequest(const XiControl& list, XiCellRequest& request) {
  if (list)
    list->OnCellRequest(list, request);
}

void XiWindowImp::OnListPercent(const XiControl& list, XiPercentRequest& request) {
  if (list)
    list->OnListPercent(list, request);
}

void XiWindowImp::OnRowAllocate(const XiControl& control, XiRowAllocateEvent& event) {
  if (control)
    control->OnRowAllocate(control, event);
}

void XiWindowImp::OnRowFree(const XiControl& control, XiRowFreeEvent& event) {
  if (control)
    control->OnRowFree(event);
}

void XiWindowImp::OnXi41(const XiControl& control, XiFortyOneEvent& event) {
  if (control)
    control->OnXi41(control, event);
}

void XiWindowImp::OnContextClick(const XiControl& control, XiPointEvent& event) {
  if (control)
    control->OnContextClick(event);
}

void XiWindowImp::OnObjectPlaced(const XiControl& control, const XiRect& rect) {
  if (control)
    control->OnXi46(rect);
}

void XiWindowImp::Activate(bool active) {
  if (interface_)
    interface_->OnActivate(active);
}

void XiWindowImp::OnUpdate(XiUpdateEvent& event) {
  for (const XiControl& child : AllChildren())
    child->OnUpdate(event.rectangle);
}

void XiWindowImp::OnDeferredUpdate(XiDeferredUpdateEvent& event) {
  if (!interface_)
    return;
  if (const XiControl control = interface_->FindControl(event.word))
    control->OnUpdate(event.rectangle);
}

void XiWindowImp::OnFont(XiFontEvent&) {}

bool XiWindowImp::OnSize(XiSizeEvent& event) {
  for (const XiControl& child : NativeEventChildren())
    child->OnSize(event);
  return true;
}

bool XiWindowImp::OnMove(XiMoveEvent& event) {
  for (const XiControl& child : NativeEventChildren())
    child->OnMove(event);
  return true;
}

bool XiWindowImp::OnMouseUp(XiMouseEvent& event) {
  for (const XiControl& child : NativeEventChildren())
    if (child->OnMouseUp(event))
      return false;
  return true;
}

bool XiWindowImp::OnMouseDown(XiMouseEvent& event) {
  for (const XiControl& child : NativeEventChildren())
    if (child->OnMouseDown(event))
      return false;
  return true;
}

bool XiWindowImp::OnMouseDouble(XiMouseEvent& event) {
  for (const XiControl& child : NativeEventChildren())
    if (child->OnMouseDouble(event))
      return false;
  return true;
}

void XiWindowImp::OnMouseMove(XiMouseEvent& event) {
  XiFrameworkState& state = XiFramework();
  if (state.trackingWindow && state.mouseRestTimer)
    state.trackingWindow->KillTimer(state.mouseRestTimer);
  state.mouseRestTimer = SetTimer(kMouseRestMilliseconds);
  state.trackingWindow = XiWindow(this);
  lastMouse_ = event.point;
  for (const XiControl& child : NativeEventChildren())
    if (child->OnMouseMove(event))
      return;
}

bool XiWindowImp::OnMouseWheel(XiMouseEvent& event) {
  for (const XiControl& child : NativeEventChildren())
    if (child->OnMouseWheel(event))
      return false;
  return true;
}

void XiWindowImp::OnHScroll(XiScrollEvent&) {}
void XiWindowImp::OnVScroll(XiScrollEvent&) {}

void XiWindowImp::OnTimer(XiTimerEvent& event) {
  XiFrameworkState& state = XiFramework();
  if (state.mouseRestTimer != 0 && event.id == state.mouseRestTimer && state.trackingWindow.Get() == this) {
    KillTimer(state.mouseRestTimer);
    state.mouseRestTimer = 0;
    state.trackingWindow = XiWindow();
    OnMouseRest(lastMouse_);
    return;
  }
  for (const XiControl& child : NativeEventChildren())
    if (child->OnTimer(event))
      return;
}

void XiWindowImp::OnNative24(XiNative24Event&) {}
void XiWindowImp::OnXi9(XiNineEvent&) {}

bool XiWindowImp::OnNativeControl(const XiControl& control, XiControlEvent& event) {
  return control ? control->OnNativeControl(event) : true;
}

void XiWindowImp::OnXi49() {
  if (interface_)
    interface_->OnFocusChanged();
}

void XiWindowImp::OnMouseRest(const XiPoint& point) {
  // A control's mouse-rest operation is its native-window-event one, which takes a native
  // event: the rest reaches it as a mouse move at the resting point.
  XinEvent rest{};
  rest.type = XinEventMouseMove;
  rest.mouse.v = point.v;
  rest.mouse.h = point.h;
  for (const XiControl& child : NativeEventChildren())
    if (child->OnNativeWindowEvent(rest))
      return;
}

void XiWindowImp::OnXiEvent(XI_EVENT& event) {
  const XiControl focus = GetFocusControl();
  if (focus && focus->WantsNativeEvents())
    focus->OnXiEvent(event);
}

bool XiWindowImp::OnHelp() {
  const XiControl focus = GetFocusControl();
  if (focus && focus->WantsNativeEvents())
    return !focus->OnHelp();
  return true;
}

bool XiWindowImp::OnDragOver(XiDragEvent& event) {
  for (const XiControl& child : AllChildren())
    if (child->OnDragOver(event))
      return true;
  return false;
}

void XiWindowImp::OnDragLeave() {
  for (const XiControl& child : AllChildren())
    child->OnDragLeave();
}

bool XiWindowImp::OnDrop(XiDragEvent& event) {
  for (const XiControl& child : AllChildren())
    if (child->OnDrop(event))
      return true;
  return false;
}

void XiWindowImp::OnXi47(const XiControl& control, int32_t value) {
  if (control)
    control->OnXi47(value);
}

void XiWindowImp::OnNotify(int32_t value) {
  for (const XiControl& child : AllChildren())
    (void)child->OnNotify(value); // every child hears it; none can stop the others
}

void XiWindowImp::OnShortcut(XiShortcutEvent& event) {
  for (const XiControl& child : AllChildren())
    (void)child->OnShortcut(event); // every child hears it
}

void XiWindowImp::OnXi48(const XiControl& control, XiFortyEightEvent& event) {
  if (control)
    control->OnXi48(event);
}

void XiWindowImp::OnDockShow(bool) {}

void XiWindowImp::OnNative41() {
  for (const XiControl& child : AllChildren())
    child->OnNative41();
}

bool XiWindowImp::Create() {
  XinBeginWaitCursor();
  if (!interface_)
    return false;
  XiInterfaceImp& itf = *interface_;
  // The size is measured against a window over the main native window, as this one has none yet.
  itf.CalcSize(ForNative(XinMainWindowGet()));
  const XiRect requested = itf.GetRequestedRect();
  XiRect computed(0, 0, itf.preferredHeight, itf.preferredWidth);
  XiRect place = requested;
  if (requested.IsAllZero()) {
    place = computed;
    const int32_t option = itf.GetWindowOption();
    if (option == 1 || option == 3) {
      XinRect main{};
      XinWindowRectGet(XinMainWindowGet(), &main);
      XinWindowRectTranslate(XinMainWindowGet(), XinScreenWindowGet(), &main);
      const XiRect m(main);
      place = XiRect(0, 0, place.Height(), place.Width());
      XiPoint offset;
      offset.Init((m.Width() - place.Width()) / 2 + m.left, (m.Height() - place.Height()) / 2 + m.top);
      place.Offset(offset);
    }
  } else if (requested.Height() == 0 && requested.Width() == 0) {
    // A position without a size is a position, anchored or not.
    place = XiRect(requested.top, requested.left, requested.top + computed.Height(), requested.left + computed.Width());
  } else if (itf.IsAnchored()) {
    showAfterCreate_ = visible_;
    Show(false);
    place = XiRect(requested.bottom, requested.left, requested.bottom + computed.Height(),
                   requested.left + computed.Width());
  }
  itf.SetRequestedRect(place);
  if (!itf.HasMenuBar())
    itf.SetFirstFlag(false);
  XiFrameworkState& state = XiFramework();
  if (state.pendingWindow && state.pendingWindow.Get() != this) {
    state.creationQueue.push_back(XiWindow(this));
    return true;
  }
  if (!StartCreation(this))
    return false;
  if (itf.IsTornDown())
    return true;
  if (itf.IsAnchored() && native_) {
    XinRect screen{};
    XinWindowRectGet(XinScreenWindowGet(), &screen);
    XinRect outer{};
    XinWindowOuterRectGet(native_, &outer);
    XiRect w(outer);
    bool moved = false;
    if (w.bottom > screen.bottom) {
      XiPoint up;
      up.Init(0, -(w.Height() + requested.Height()));
      w.Offset(up);
      moved = true;
    }
    if (w.right > screen.right) {
      const int32_t shift = std::min(w.right - screen.right, w.left - screen.left);
      XiPoint left;
      left.Init(-std::max(shift, 0), 0);
      w.Offset(left);
      moved = true;
    }
    if (moved) {
      // The native layer places the client area at the rectangle it is given: the client area moves by
      // what the outer rectangle had to, so the frame stays on the screen too.
      XinRect client{};
      XinWindowRectGet(native_, &client);
      XinWindowRectTranslate(native_, XinScreenWindowGet(), &client);
      XiRect target(client);
      XiPoint delta;
      delta.Init(w.left - outer.left, w.top - outer.top);
      target.Offset(delta);
      XinWindowRectSet(native_, &target);
    }
    if (showAfterCreate_)
      Show(true);
  }
  return true;
}

void XiWindowImp::EnsureMinimumSize(int32_t h, int32_t v) {
  if (!native_)
    return;
  XinRect client{}, outer{};
  XinWindowRectGet(native_, &client);
  XinWindowOuterRectGet(native_, &outer);
  const int32_t frameV = (outer.bottom - outer.top) - (client.bottom - client.top);
  const int32_t frameH = (outer.right - outer.left) - (client.right - client.left);
  XinWindowMinSizeSet(native_, XinPoint{v + frameV, h + frameH});
  if (client.bottom - client.top < v || client.right - client.left < h) {
    XinRect grown = client;
    grown.bottom = grown.top + std::max(v, client.bottom - client.top);
    grown.right = grown.left + std::max(h, client.right - client.left);
    XinWindowRectSet(native_, &grown);
  }
}

XiRect XiWindowImp::GetClientRect() const {
  XinRect rect{};
  if (native_)
    XinWindowRectGet(native_, &rect);
  return XiRect(rect);
}

XiRect XiWindowImp::GetOuterRect() const {
  XinRect rect{};
  if (native_)
    XinWindowOuterRectGet(native_, &rect);
  return XiRect(rect);
}

XiRect XiWindowImp::GetScreenRect(const XiRect& rect) const {
  XinRect moved = rect;
  if (native_)
    XinWindowRectTranslate(native_, XinScreenWindowGet(), &moved);
  return XiRect(moved);
}

XiControl XiWindowImp::GetFocusControl() const {
  return interface_ ? interface_->GetFocusControl() : XiControl();
}

void XiWindowImp::SetNativeTitle(const XiString& text) {
  if (native_)
    XinWindowTitleSet(native_, text.GetText());
}

void XiWindowImp::CheckMenuItem(int32_t tag, bool on) {
  if (native_)
    XinMenuItemCheck(native_, tag, on ? 1 : 0);
}

void XiWindowImp::EnableMenuItem(int32_t tag, bool on) {
  if (native_)
    XinMenuItemEnable(native_, tag, on ? 1 : 0);
}

void XiWindowImp::SetMenuItemText(int32_t tag, const XiString& text) {
  if (native_)
    XinWindowMenuItemTextSet(native_, tag, text.GetText());
}

void XiWindowImp::SetMenuItemSecondText(int32_t tag, const XiString& text) {
  if (native_)
    XinWindowMenuItemText2Set(native_, tag, text.GetText());
}

void XiWindowImp::AddCloseClient(const XiHandle<XiNotifyCloseClientImp>& client) {
  if (!closed_ && client)
    closeClients_.push_back(client);
}

void XiWindowImp::RemoveCloseClient(const XiHandle<XiNotifyCloseClientImp>& client) {
  const auto found = std::find_if(closeClients_.begin(), closeClients_.end(),
                                  [&client](const auto& entry) { return entry.Get() == client.Get(); });
  if (found != closeClients_.end())
    closeClients_.erase(found);
}

void XiWindowImp::KillTimer(int32_t id) {
  if (native_)
    XinWindowTimerKill(native_, id);
}

int32_t XiWindowImp::SetTimer(int32_t milliseconds) {
  return native_ ? XinWindowTimerSet(native_, milliseconds) : 0;
}

XiWindow XiWindowImp::FindByNativeWindow(XinWindow* native) {
  for (XiWindowImp* window = XiFramework().firstWindow.Get(); window; window = window->next_.Get())
    if (window->native_ == native)
      return XiWindow(window);
  return XiWindow();
}

XiWindow XiWindowImp::FindByTitle(const XiString& title) {
  return FindByTitleN(title, 1);
}

XiWindow XiWindowImp::FindByTitleN(const XiString& title, int32_t n) {
  int32_t seen = 0;
  for (XiWindowImp* window = XiFramework().firstWindow.Get(); window; window = window->next_.Get())
    if (SameTitle(window->title_, title) && ++seen == n)
      return XiWindow(window);
  return XiWindow();
}

int32_t XiWindowImp::TitleIndex(const XiWindowImp* target) {
  int32_t same = 0;
  for (XiWindowImp* window = XiFramework().firstWindow.Get(); window; window = window->next_.Get()) {
    if (SameTitle(window->title_, target->title_))
      ++same;
    if (window == target)
      return same;
  }
  return 0;
}

void XiWindowImp::CloseByTitle(const XiString& title, bool all) {
  std::vector<XiWindow> matching;
  for (XiWindowImp* window = XiFramework().firstWindow.Get(); window; window = window->next_.Get())
    if (SameTitle(window->title_, title))
      matching.emplace_back(window);
  for (const XiWindow& window : matching) {
    (void)window->Close(false); // refusals are not reported
    if (!all)
      return;
  }
}

namespace {

bool Skipped(const XiWindowImp* window, const std::vector<XiWindow>& except) {
  return std::any_of(except.begin(), except.end(), [window](const XiWindow& skip) { return skip.Get() == window; });
}

bool CloseAll(const std::vector<XiWindow>& except) {
  XinWindow* main = XinMainWindowGet();
  XiWindow window = XiFramework().firstWindow;
  while (window) {
    const XiWindow next = window->GetNextWindow();
    if (!Skipped(window.Get(), except) && window->GetNativeWindow() != main && !window->Close(false))
      return false;
    window = next;
    if (window)
      continue;
    // Windows opened or left open meanwhile are closed too.
    for (XiWindowImp* left = XiFramework().firstWindow.Get(); left; left = left->GetNextWindow().Get())
      if (!Skipped(left, except) && left->GetNativeWindow() != main && !left->IsClosed()) {
        window = XiWindow(left);
        break;
      }
  }
  return true;
}

} // namespace

bool XiWindowImp::CloseAllWindows(const XiWindowImp* except) {
  std::vector<XiWindow> skip;
  if (except)
    skip.emplace_back(const_cast<XiWindowImp*>(except));
  return CloseAll(skip);
}

bool XiWindowImp::CloseAllWindowsExcept(const std::vector<XiWindow>& except) {
  return CloseAll(except);
}

void XiWindowImp::RefreshAllWindows() {
  for (XiWindow window = XiFramework().firstWindow; window; window = window->next_)
    window->OnRefresh();
}

int32_t XiWindowImp::FrameHeight(int32_t kind, bool menu) {
  switch (kind) {
  case 0: return XinMetricGet(8) + (menu ? XinMetricGet(15) : 0);
  case 1: return XinMetricGet(6) + (menu ? XinMetricGet(15) : 0);
  case 2: return XinMetricGet(8);
  case 3: return 1;
  case 4:
  case 5: return XinMetricGet(8) + XinMetricGet(16);
  default: return 0;
  }
}

int32_t XiWindowImp::FrameWidth(int32_t kind) {
  switch (kind) {
  case 0:
  case 2: return XinMetricGet(9);
  case 1: return XinMetricGet(7);
  case 3: return 1;
  default: return 0;
  }
}

int32_t XiWindowImp::FrameWidth2(int32_t kind) {
  switch (kind) {
  case 0:
  case 2: return XinMetricGet(8);
  case 1: return XinMetricGet(6);
  case 3: return 1;
  default: return 0;
  }
}
