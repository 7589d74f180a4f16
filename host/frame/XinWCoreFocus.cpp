// The window core's focus, destruction, closing and command handlers, and its
// key routing before the host sees a key.
#include "host/frame/CMainFrame.h"
#include "host/frame/CXinOLEDDManager.h"
#include "host/frame/XinAccelerators.h"
#include "host/frame/XinKeys.h"
#include "host/frame/XinTabControl.h"
#include "host/frame/XinWCore.h"
#include "host/menus/CXinFrameToolbars.h"
#include "host/menus/XinMenus.h"
#include "host/native/XinActivate.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinTimers.h"
#include "host/native/XinPrivateEvent.h"

#include "core/BlockPool.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>

#include <cstring>

namespace {

XinEvent MakeEvent(int32_t type) {
  XinEvent event;
  std::memset(&event, 0, sizeof event);
  event.type = type;
  return event;
}

bool IsDockedKind(int32_t kind) {
  return kind == int32_t(XinNativeKind::DockBar) || kind == int32_t(XinNativeKind::Child) ||
         kind == int32_t(XinNativeKind::DockView);
}

bool IsNativeButton(const QWidget* widget) {
  const XinWindow* window = XinWindowRecordOf(widget);
  return window && (window->kind == XinNativeKind::PushButton || window->kind == XinNativeKind::RadioButton ||
                    window->kind == XinNativeKind::CheckBox);
}

CMainFrame* Frame() {
  return XinHost().main_frame.data();
}

//! True for the widgets of the host frame that never take a command themselves: native buttons,
//! shortcut lists, menus, and the parts of docking bars and of the MDI area (frames of document
//! and child windows, the workbook's tabs) outside any native window.
bool IsFrameControl(const QWidget* widget) {
  if (IsNativeButton(widget) || qobject_cast<const QMenuBar*>(widget) || qobject_cast<const QMenu*>(widget))
    return true;
  const QWidget* mdiClient = XinHost().mdi_client.data();
  for (const QWidget* up = widget; up; up = up->parentWidget()) {
    // A shortcut bar's box holds its lists.
    if (up->objectName().startsWith(QLatin1String("ShortcutBar-")))
      return true;
    if (XinWindowRecordOf(up))
      return false; // inside a native window: one of the window's own widgets
    if (up == mdiClient || qobject_cast<const QDockWidget*>(up) || qobject_cast<const QMdiSubWindow*>(up))
      return true;
  }
  return false;
}

//! A menu command sent on to another window is not sent on again from there.
int g_commandForwarding = 0;

//! Hands a key to the widget it was aimed at and to no other: a key that the widget leaves would
//! otherwise travel up to the window, which has had it already. Always consumed.
bool DispatchToWidget(const QPointer<QWidget>& widget, QKeyEvent* event) {
  if (widget)
    static_cast<QObject*>(widget.data())->event(event);
  event->accept();
  return true;
}

} // namespace

void XinWCore::RebuildAccelerators(const CXinMenuAcceleratorListImp* list) {
  accelerators_ = XinAcceleratorTableBuild(list);
}

bool XinWCore::PreTranslate(QKeyEvent* event) {
  if (!window_)
    return false;
  if (event->type() == QEvent::KeyPress) {
    const int32_t command = XinAcceleratorTranslate(accelerators_, *event);
    if (command >= 0) {
      if (kind == int32_t(XinNativeKind::Main) && Frame())
        Frame()->RouteCommand(command);
      else
        OnCommand(command);
      return true;
    }
  }
  if (kind != int32_t(XinNativeKind::DockBar) && kind != int32_t(XinNativeKind::DockView))
    return false;
  QWidget* focus = QApplication::focusWidget();
  if (IsNativeButton(focus)) {
    if (event->type() != QEvent::KeyPress)
      return false;
    XinWCore* button = XinWCoreOf(focus);
    if (!button)
      return false;
    button->OnChildInput(true, XinVirtualKeyOf(*event), button->Window()->control_id, QPoint());
    return true;
  }
  if (!focus || focus == Surface() || !host_->isAncestorOf(focus))
    return false;
  // A key aimed at another widget inside the docked window reaches the window's own handlers
  // first; its key-down and key-up then still reach that widget. A key press that types a
  // character is the window's alone: one key press here carries both the key and the character,
  // and the character is not the widget's.
  RefreshModifiers(event->modifiers());
  const int vk = XinVirtualKeyOf(*event);
  const QPointer<QWidget> target = focus;
  if (event->type() == QEvent::KeyRelease) {
    OnKeyUp(vk);
    return DispatchToWidget(target, event);
  }
  OnKeyDown(vk);
  const int character = XinCharacterOf(*event);
  if (character < 0 || (event->modifiers() & Qt::AltModifier))
    return DispatchToWidget(target, event);
  if (window_)
    OnChar(character, vk);
  return true;
}

int XinWCore::OnSetFocus() {
  if (!window_ || !window_->active)
    return 1;
  XinHostState& host = XinHost();
  CMainFrame* frame = Frame();
  if (frame && host_ != frame)
    frame->SetWindowPaneText(window_->title);
  if (kind != int32_t(XinNativeKind::ActiveX)) {
    if (host.active_docked_window && !IsDockedKind(kind))
      return 1;
    RefreshModifiers(QGuiApplication::keyboardModifiers());
    QWidget* focus = QApplication::focusWidget();
    if (kind == int32_t(XinNativeKind::Main)) {
      if (focus != frame && focus != Surface() && focus != host.mdi_client.data())
        return 1;
    } else if (kind != int32_t(XinNativeKind::DockBar) && kind != int32_t(XinNativeKind::DockView)) {
      if (focus != Surface())
        return 1;
    }
  }
  has_focus = 1;
  if (kind == int32_t(XinNativeKind::Child))
    host_->raise();
  // The window's own cursor, which is the arrow until the window sets another: a widget keeps
  // the cursor it is given, so setting the arrow here would undo the window's choice for good.
  if (!host.wait_cursor_shown)
    Surface()->setCursor(window_->cursor);
  XinWindow* target = window_;
  if (kind == int32_t(XinNativeKind::Main) && host.active_docked_window)
    target = host.active_docked_window;
  // The tooltip controls have no active state to switch on: a window's tips show whenever the
  // mouse rests on one of its tools.
  XinWindowActivate(target, 1);
  if (!window_)
    return 1;
  if (kind == int32_t(XinNativeKind::MdiChild))
    host.focused_document = window_;
  if (frame)
    frame->SetActiveCore(this);
  XinEvent event = MakeEvent(XinEventFocus);
  event.focus.active = 1;
  Deliver(event);
  if (window_ && IsDockedKind(kind))
    host.active_docked_window = window_;
  return 1;
}

int XinWCore::OnKillFocus(QWidget* new_focus) {
  XinHostState& host = XinHost();
  CMainFrame* frame = Frame();
  if (frame)
    frame->SetWindowPaneText(QString());
  host.focus_just_lost = 0;
  if (!window_ || !window_->active || IsNativeButton(new_focus))
    return 1;
  if (kind == int32_t(XinNativeKind::DockView) || (new_focus && new_focus != frame))
    XinWindowActivate(window_, 0);
  if (!window_)
    return 1;
  if (mode == 3 && kind == int32_t(XinNativeKind::Popup)) {
    host.focus_just_lost = 1;
    if (window_->busy) {
      XinEvent event = MakeEvent(XinEventFocusLost);
      Deliver(event);
    } else {
      // Posted, not sent: the window does not go inside the focus change Qt is delivering.
      XinMessagePost(host_, XinMessage::DestroyRequest);
    }
    return 1;
  }
  if (transient_child && new_focus != transient_child.data() && new_focus != host_) {
    XinMessagePost(transient_child, XinMessage::DestroyRequest);
    transient_child = nullptr;
  }
  if (window_->mouse_down_x != 0 || window_->mouse_down_y != 0) {
    const XinMouse up = window_->mouse_down_button ? XinMouse::RightUp : XinMouse::LeftUp;
    OnMouse(up, QGuiApplication::keyboardModifiers(), window_->mouse_down_x, window_->mouse_down_y);
    if (QWidget* grabber = QWidget::mouseGrabber())
      grabber->releaseMouse();
  }
  if (!window_)
    return 1;
  has_focus = 0;
  XinEvent event = MakeEvent(XinEventFocus);
  event.focus.active = 0;
  return Deliver(event);
}

int XinWCore::OnDockShow(bool shown) {
  if (!window_)
    return 1;
  XinEvent event = MakeEvent(XinEventDockShow);
  event.dock.shown = shown ? 1 : 0;
  Deliver(event);
  if (!window_)
    return 1;
  if (!shown) {
    if (XinHost().active_docked_window == window_)
      XinHost().active_docked_window = nullptr;
    XinWindowActivate(window_, 0);
  } else {
    Surface()->setFocus(Qt::OtherFocusReason);
  }
  if (CMainFrame* frame = Frame())
    frame->layout_changed = 1;
  return 1;
}

int XinWCore::OnDestroy() {
  XinWindow* window = window_;
  if (!window)
    return 1;
  XinHostState& host = XinHost();
  CMainFrame* frame = Frame();
  if (kind == int32_t(XinNativeKind::Popup) && mode != 3 && mode != 4 && frame) {
    frame->RemovePopupFrame(host_->window(), false);
    if (QWidget* last = frame->LastPopupFrame()) {
      last->setEnabled(true);
      last->setFocus(Qt::OtherFocusReason);
    } else {
      frame->setEnabled(true);
    }
  }
  XinWindowActivate(window, 0);
  if (!frame || !frame->closing) {
    XinEvent event = MakeEvent(XinEventDestroy);
    Deliver(event);
  }
  tab_controls_->DeleteAll();
  if (drop_target_)
    drop_target_->Revoke();
  if (host.active_docked_window == window)
    host.active_docked_window = nullptr;
  if (host.active_mdi_window == window)
    host.active_mdi_window = nullptr;
  if (host.hot_key_holder == window)
    host.hot_key_holder = nullptr;
  XinWindowChildrenDestroy(window);
  // The widget may stay (the main frame does until the program ends): it names the record no more.
  XinWindowRecordStore(window->host, nullptr);
  window->host = nullptr;
  window->core = nullptr;
  window_ = nullptr;
  if (window->busy == 0)
    XinWindowRecordDestroy(window);
  if (mode == 2 && frame)
    XinMessagePost(frame, XinMessage::ModalEnd);
  if (kind == int32_t(XinNativeKind::MdiChild)) {
    if (host.focused_document == window)
      host.focused_document = nullptr;
    if (frame && !frame->ActiveMDIChildHost()) {
      frame->RestoreDefaultMenu();
      // The exit waits while pending messages are being processed or a modal loop runs: the
      // frame would go under their callers. The idle processing posts it again later.
      if (host.exit_requested && !XinPendingEventsBusy() && host.modal_depth == 0)
        XinMessagePost(frame, XinMessage::DestroyRequest);
    }
  } else if (kind == int32_t(XinNativeKind::DockView) && frame && !frame->ActiveMDIChildHost()) {
    frame->RestoreDefaultMenu();
  }
  BlockPool::CompactAll();
  return 1;
}

int XinWCore::OnDestroyRequest() {
  CMainFrame* frame = Frame();
  if (frame && frame->mouse_timer_host == host_) {
    if (frame->mouse_timer_id)
      XinWindowTimerStop(frame->mouse_timer_host, frame->mouse_timer_id);
    frame->mouse_timer_host = nullptr;
    frame->mouse_timer_id = 0;
  }
  if (window_ && XinHost().active_docked_window == window_)
    XinHost().active_docked_window = nullptr;
  return 1;
}

int XinWCore::OnClose() {
  if (!window_)
    return 1;
  if (window_->busy)
    return 0;
  CMainFrame* frame = Frame();
  if (frame && frame->active_core == this)
    frame->active_core = nullptr;
  if (kind == int32_t(XinNativeKind::Main) && XinHost().first_event_running)
    return 1;
  if (frame && frame->closing)
    return 1;
  XinEvent event = MakeEvent(XinEventClose);
  return Deliver(event);
}

int XinWCore::OnQueryEndSession() {
  CMainFrame* frame = Frame();
  // The window agrees by clearing the mark (XinAppQuitAllow); a mark still set refuses.
  if (frame)
    frame->quit_query_pending = 1;
  XinEvent ask = MakeEvent(XinEventQuery);
  ask.query.ask = 1;
  Deliver(ask);
  if (!window_ || (window_->busy == 0 && !window_->active))
    return 1;
  if (frame && frame->quit_query_pending)
    return 0;
  XinEvent tell = MakeEvent(XinEventQuery);
  Deliver(tell);
  return 1;
}

int32_t XinEditCommandOf(int32_t id) {
  switch (id) {
  case 57635: return 32027; // cut
  case 57634: return 32028; // copy
  case 57637: return 32029; // paste
  case 57643: return 32026; // undo
  case 57644: return 32031; // redo
  default: return 0;
  }
}

int XinWCore::OnCommand(int32_t id) {
  if (!window_)
    return 1;
  CMainFrame* frame = Frame();
  // A document window's command toggles the frame's toolbar button of that command first.
  if (kind == int32_t(XinNativeKind::MdiChild) && frame)
    if (CXinFrameToolbars* toolbars = XinFrameToolbars(frame))
      toolbars->SetButtonChecked(id, 2);
  if (id == kXinSaveCommand && (kind == int32_t(XinNativeKind::MdiChild) || kind == int32_t(XinNativeKind::DockView))) {
    RefreshModifiers(QGuiApplication::keyboardModifiers());
    return OnChar(115, 0);
  }
  if (const int32_t edit = XinEditCommandOf(id))
    return OnMenuCommand(edit);
  if (id == kXinCloseAllCommand) {
    return frame && frame->CloseAllChildren() ? 1 : 0;
  }
  if (window_->uses_main_menu) {
    XinWCore* main = XinMainCore();
    return main ? main->OnMenuCommand(id) : 0;
  }
  if (OnMenuCommand(id))
    return 1;
  XinWCore* main = XinMainCore();
  return main && main != this ? main->OnMenuCommand(id) : 0;
}

int XinWCore::OnMenuCommand(int32_t id) {
  CMainFrame* frame = Frame();
  if (frame) {
    QWidget* last = frame->LastPopupFrame();
    if (last && last != host_->window()) {
      if (XinWCore* core = XinWCoreOf(last); core && core != this)
        return core->OnMenuCommand(id);
    }
  }
  if (!window_)
    return 0;
  if (QWidget* foreign = ForeignCommandTarget(frame ? frame->LastPopupFrame() : nullptr)) {
    // Another native window holding the focus takes the command through its own command
    // handling. A plain Qt widget (an editor inside a window) has no command handling of its
    // own, so the command stays this window's: its menus work while one of its editors holds
    // the focus, and the widget's edit commands reach it as the standard edit keys.
    XinWCore* core = XinWCoreOf(foreign);
    if (core && core != this) {
      ++g_commandForwarding;
      (void)core->OnCommand(id); // the command was taken whether that window handled it or not
      --g_commandForwarding;
      return 1;
    }
  }
  XinEvent event = MakeEvent(XinEventMenuCommand);
  event.command.command = id;
  const int delivered = Deliver(event);
  BlockPool::CompactAll();
  return delivered;
}

QWidget* XinWCore::ForeignCommandTarget(const QWidget* last_popup) const {
  if (g_commandForwarding || XinHost().active_docked_window)
    return nullptr;
  // No ActiveX host exists here to take the focus widget's place.
  QWidget* focus = QApplication::focusWidget();
  if (!focus || IsFrameControl(focus))
    return nullptr;
  const XinWindow* record = XinWindowRecordOf(focus);
  if (record && record->uses_main_menu)
    return nullptr;
  if (kind == int32_t(XinNativeKind::MdiChild))
    return focus != host_ ? focus : nullptr;
  if (kind != int32_t(XinNativeKind::Main))
    return nullptr;
  CMainFrame* frame = Frame();
  if (focus == frame || focus == Surface() || focus == XinHost().mdi_client.data() || focus == last_popup)
    return nullptr;
  return focus;
}

int XinWCore::OnSysCommand(int32_t code) {
  constexpr int32_t kClose = 0xF060, kKeyMenu = 0xF100, kContextHelp = 0xF180;
  if (!window_)
    return 1;
  const int32_t masked = code & ~0xF;
  if (!window_->close_box && masked == kClose)
    return 0;
  if (masked == kKeyMenu && host_->window()->isMinimized())
    return 0;
  if (code == kContextHelp)
    help_mode = 1;
  return 1;
}
