/*
 * Turns window input, painting and notifications into event records and hands them to the callback
 * stored in the window's record. Attach binds a record to a core first; without one most handlers
 * answer 1 and deliver nothing. A handler fills a zeroed event and passes it to Deliver, or to
 * DeliverToParent when the parent window is the one to hear of it. Deliver runs the callback, then
 * the follow-up calls, and frees the record once its host is gone and no delivery still holds it.
 * The modifier flags live in the record, so handlers that receive no modifiers use the last ones
 * stored there.
 */
#include "host/frame/XinWCore.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/CXinOLEDDManager.h"
#include "host/frame/XIDC.h"
#include "host/frame/XinHostWindows.h"
#include "host/frame/XinKeys.h"
#include "host/frame/XinTabControl.h"
#include "host/native/XinActivate.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinPrivateEvent.h"
#include "host/native/XinQtRect.h"
#include "host/native/XinSystem.h"
#include "host/native/XinWindowRecord.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QMdiSubWindow>
#include <QPainter>
#include <QVariant>

#include <cstring>

namespace {

// Name of the dynamic property under which a host widget carries the pointer to its core.
constexpr char kCoreProperty[] = "xinWCore";

bool IsKind(int32_t kind, std::initializer_list<XinNativeKind> kinds) {
  for (XinNativeKind k : kinds)
    if (kind == int32_t(k))
      return true;
  return false;
}

// The zero fill matters: a callback that leaves `refused`, `answer` or `status_text` alone thereby
// reports not refused, 0 and no text.
XinEvent MakeEvent(int32_t type) {
  XinEvent event;
  std::memset(&event, 0, sizeof event);
  event.type = type;
  return event;
}

// Selects the events that FollowUp reports to the main window; adding a type here gives it that
// extra call and the flush.
bool IsUserInputType(int32_t type) {
  switch (type) {
  case XinEventCreate:
  case XinEventMouseDown:
  case XinEventMouseUp:
  case XinEventMouseDouble:
  case XinEventChar:
  case XinEventMenuCommand:
  case XinEventControl:
  case 21:
    return true;
  default:
    return false;
  }
}

//! After an unrefused input event the main window hears of it (type 22); after the destroy of any window
//! but the main one, that window itself; either way the interface layer's pending work is then flushed.
void FollowUp(XinWindow* window, const XinEvent& event) {
  // The callback has already run here, so `refused` holds its verdict.
  if (IsUserInputType(event.type) && event.refused == 0) {
    const XinWCore* main = XinMainCore();
    if (XinWindow* target = main ? main->Window() : nullptr; target && target->event_function) {
      // The follow-up calls the callback directly and not through Deliver, so it cannot set off a
      // follow-up of its own.
      XinEvent follow = MakeEvent(XinEventUser);
      target->event_function(target, &follow);
    }
    XinPendingFlushRun();
  } else if (event.type == XinEventDestroy && window->kind != XinNativeKind::Main) {
    // The record is still valid after its destroy event because Deliver holds its busy count
    // during this call.
    if (window->event_function) {
      XinEvent follow = MakeEvent(XinEventUser);
      window->event_function(window, &follow);
    }
    XinPendingFlushRun();
  }
}

//! Whether a document window answers help with the focus where it is: on its own host or frame, or on
//! one of the native buttons (the only windows of this layer whose platform styles carry 0x2 or 0x4:
//! owner-drawn push buttons, check boxes and radio buttons). Nothing focused counts as its own.
bool HelpFocusAllowed(XinWindow* window) {
  const QWidget* focus = QApplication::focusWidget();
  if (!focus || focus == XinHostFrameOf(window))
    return true;
  // The nearest ancestor with a record decides: focus in an edit field inside another document
  // window finds that window first and gives false.
  for (const QWidget* widget = focus; widget; widget = widget->parentWidget())
    if (const XinWindow* owner = XinWindowRecordOf(widget))
      return owner == window ||
             IsKind(int32_t(owner->kind), {XinNativeKind::PushButton, XinNativeKind::RadioButton,
                                           XinNativeKind::CheckBox});
  return false;
}

} // namespace

// Looks at the widget itself, not its ancestors; a widget that was never given a core yields null.
XinWCore* XinWCoreOf(const QWidget* widget) {
  if (!widget)
    return nullptr;
  QVariant value = widget->property(kCoreProperty);
  return value.isValid() ? static_cast<XinWCore*>(value.value<void*>()) : nullptr;
}

// A null core stores an invalid QVariant, which removes the dynamic property, so XinWCoreOf then
// answers null.
void XinWCoreOwnerSet(QWidget* widget, XinWCore* core) {
  widget->setProperty(kCoreProperty, core ? QVariant::fromValue<void*>(core) : QVariant());
}

// Null as long as there is no main frame, so callers have to test the result.
XinWCore* XinMainCore() {
  CMainFrame* frame = XinHost().main_frame.data();
  return frame ? frame->Core() : nullptr;
}

XinWCore::XinWCore(QWidget* host) : host_(host), tab_controls_(std::make_unique<XinTabControlSet>()) {}

// The flag is cleared first: a Deliver further up the stack holds a copy of the shared pointer and
// learns from it that the members are gone.
XinWCore::~XinWCore() {
  *exists_ = false;
  drop_target_.reset();
  tab_controls_->DeleteAll();
}

// With an MDI client present, the main window draws, takes drops and measures positions on the
// client's viewport; in other cases the host itself is the surface.
QWidget* XinWCore::Surface() const {
  if (kind == int32_t(XinNativeKind::Main) && XinHost().mdi_client)
    return static_cast<CXinMDIClient*>(XinHost().mdi_client.data())->viewport();
  return host_;
}

// Links the record and the core in both directions and answers 0, changing nothing, for a null
// record or one without a host.
int XinWCore::Attach(XinWindow* window, int32_t style, int32_t caption, int32_t window_mode, int32_t paint_off) {
  if (!window || !window->host)
    return 0;
  window_ = window;
  window->core = this;
  // Set before the drop target is registered, because Surface() chooses the widget by `kind`.
  kind = int32_t(window->kind);
  frame_style = style;
  has_caption = caption;
  mode = window_mode;
  no_paint = paint_off;
  transient_child = nullptr;
  QWidget* owner = host_;
  if (kind == int32_t(XinNativeKind::Main) && XinHost().mdi_client)
    owner = XinHost().mdi_client;
  // For the main window the owner is the MDI client itself, whereas Surface() gives the client's
  // viewport.
  tab_controls_->SetOwner(owner);
  // Every window but an ActiveX host takes drops on its surface.
  if (kind != int32_t(XinNativeKind::ActiveX)) {
    drop_target_ = std::make_unique<CXinOLEDDManager>(this);
    drop_target_->Register(Surface());
  }
  return 1;
}

int XinWCore::SendCreate() {
  if (!window_)
    return 0;
  // Tested here because Deliver answers 0 when there is no callback.
  if (!window_->event_function)
    return 1; // nobody to tell: the creation has not failed
  XinEvent event = MakeEvent(XinEventCreate);
  return Deliver(event);
}

// Answers 1 once the callback has run and 0 when there is no record or callback. A refusal does
// not show in the result; callers read it from the event.
int XinWCore::Deliver(XinEvent& event) {
  XinWindow* window = window_;
  if (!window)
    return 0;
  // Counts nested deliveries. If an inner one (busy 2) closes the window, it leaves busy at 1 and
  // the record alive; the outer one brings it to 0 and frees it.
  ++window->busy;
  if (!window->event_function) {
    --window->busy;
    return 0;
  }
  // A local copy keeps the flag readable after the core has been destroyed by the callback.
  const std::shared_ptr<bool> exists = exists_;
  window->event_function(window, &event);
  // The follow-up and the flush come first, also when the host went during the call: the record
  // lives on while this delivery holds it.
  FollowUp(window, event);
  // From here on this branch may use local variables but no members.
  if (!*exists) {
    // The host and its core went during the call: the record is freed by its last delivery.
    if (--window->busy == 0 && !window->host)
      XinWindowRecordDestroy(window);
    return 1;
  }
  --window->busy;
  // The callback may have given the core another record or none; window_ is then not this
  // delivery's to clear.
  if (window_ != window)
    return 1;
  if (window->busy == 0 && !window->host) {
    // Cleared before the record is freed, so later handlers find null and return early.
    window_ = nullptr;
    XinWindowRecordDestroy(window);
  }
  return 1;
}

// A window without a parent answers for itself; a parent for which no core is found gives 0.
int XinWCore::DeliverToParent(XinEvent& event) {
  if (!parent)
    return Deliver(event);
  XinWCore* core = XinWCoreOf(parent);
  // The MDI client stands for the main window, so when it carries no core of its own the main core
  // takes the event.
  if (!core && parent == XinHost().mdi_client)
    core = XinMainCore();
  return core ? core->Deliver(event) : 0;
}

// Stores the state in the record, from where later key, timer and mouse events copy it.
void XinWCore::RefreshModifiers(Qt::KeyboardModifiers modifiers) {
  if (!window_)
    return;
  window_->shift = modifiers & Qt::ShiftModifier ? 1 : 0;
  window_->control = modifiers & Qt::ControlModifier ? 1 : 0;
  window_->alt = modifiers & Qt::AltModifier ? 1 : 0;
}

// Makes the window the active one before its input is delivered: a document window clears the
// docked focus, while a docked or child window claims it.
void XinWCore::Activate(bool left_down) {
  if (kind == int32_t(XinNativeKind::MdiChild)) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(host_->parentWidget()); sub && sub->mdiArea())
      sub->mdiArea()->setActiveSubWindow(sub);
    XinDockedFocusSet(nullptr);
  } else if (IsKind(kind, {XinNativeKind::DockBar, XinNativeKind::Child, XinNativeKind::DockView})) {
    XinDockedFocusSet(window_);
  }
  if (!window_)
    return;
  // A plain left press leaves the focus alone on the main window; a right press, a double click or
  // the wheel passes false and does take it.
  if (!has_focus && !(left_down && kind == int32_t(XinNativeKind::Main)))
    Surface()->setFocus(Qt::MouseFocusReason);
}

// `status_message` remembers the text on show, so repeated mouse moves over the same spot do not
// redraw the status bar. A null text brings the idle text back.
void XinWCore::ShowStatusText(const char* text) {
  CMainFrame* frame = XinHost().main_frame.data();
  if (!frame)
    return;
  char* buffer = frame->status_message;
  if (text) {
    // Compares no more than is stored: a 300-character text is kept as its first 254, and the same
    // text coming again still counts as unchanged.
    if (std::strncmp(text, buffer, 254) == 0)
      return;
    std::strncpy(buffer, text, 254);
    buffer[254] = 0;
    frame->SetStatusText(buffer);
    return;
  }
  // An empty buffer means that no event text is on show, so the idle text is not set again.
  if (buffer[0]) {
    frame->SetStatusText(frame->IdleText().toLocal8Bit().constData());
    buffer[0] = 0;
  }
}

int XinWCore::OnMouse(XinMouse message, Qt::KeyboardModifiers modifiers, int x, int y) {
  if (!window_)
    return 1;
  // In help mode a left press asks for help on the spot and is not delivered as a mouse-down.
  if (help_mode && message == XinMouse::LeftDown) {
    XinEvent event = MakeEvent(XinEventHelpClick);
    event.mouse.v = y;
    event.mouse.h = x;
    event.mouse.shift = int16_t(window_->shift);
    event.mouse.control = int16_t(window_->control);
    event.mouse.alt = int16_t(window_->alt);
    // Both flags change before the delivery, so the callback sees help mode ended and may start it
    // again.
    help_mode = 0;
    swallow_up = 1;
    Deliver(event);
    return 1;
  }
  // Only a button message of the client area ends the wait for the help click's release: a move
  // or a click on the frame in between leaves it waiting.
  if (!help_mode && swallow_up) {
    // The release that belongs to the help click vanishes here, while a new press clears the flag
    // and goes on as ordinary input.
    switch (message) {
    case XinMouse::LeftUp:
    case XinMouse::LeftDouble: swallow_up = 0; return 1;
    case XinMouse::LeftDown:
    case XinMouse::RightDown:
    case XinMouse::RightUp:
    case XinMouse::RightDouble: swallow_up = 0; break;
    default: break;
    }
  }
  int32_t type = XinEventMouseMove;
  int16_t button = 0;
  switch (message) {
  // A press on the frame produces no event; for a document window it moves the focus back from a
  // docked window.
  case XinMouse::NcLeftDown:
  case XinMouse::NcRightDown:
  case XinMouse::NcMiddleDown:
    if (kind == int32_t(XinNativeKind::MdiChild)) {
      XinDockedFocusSet(nullptr);
      if (!has_focus && window_)
        host_->setFocus(Qt::MouseFocusReason);
    }
    return 1;
  case XinMouse::LeftDown:
  case XinMouse::RightDown:
  case XinMouse::LeftDouble:
  case XinMouse::RightDouble: {
    Activate(message == XinMouse::LeftDown);
    // Activation and focus changes run other handlers synchronously, so the record is tested again
    // before it is written to.
    if (!window_)
      return 1;
    button = message == XinMouse::RightDown || message == XinMouse::RightDouble ? 1 : 0;
    type = message == XinMouse::LeftDown || message == XinMouse::RightDown ? XinEventMouseDown : XinEventMouseDouble;
    // The record remembers where the button went down; a release or a move resets the position to
    // 0.
    window_->mouse_down_x = x;
    window_->mouse_down_y = y;
    window_->mouse_down_button = button;
    break;
  }
  case XinMouse::LeftUp:
  case XinMouse::RightUp:
    type = XinEventMouseUp;
    button = message == XinMouse::RightUp ? 1 : 0;
    window_->mouse_down_x = window_->mouse_down_y = 0;
    window_->mouse_down_button = button;
    break;
  case XinMouse::Move:
    window_->mouse_down_x = window_->mouse_down_y = 0;
    window_->mouse_down_button = 0;
    break;
  }
  // Comes before the event is filled, since its modifier fields are copied from the record.
  RefreshModifiers(modifiers);
  XinEvent event = MakeEvent(type);
  event.mouse.v = int16_t(y);
  event.mouse.h = int16_t(x);
  event.mouse.shift = int16_t(window_->shift);
  event.mouse.control = int16_t(window_->control);
  event.mouse.alt = int16_t(window_->alt);
  event.mouse.button = button;
  // The callback may destroy the core, so the status line is updated only if it survived. A
  // callback that sets no text brings back the idle text.
  const std::shared_ptr<bool> exists = exists_;
  Deliver(event);
  if (*exists)
    ShowStatusText(event.mouse.status_text);
  return 1;
}

// Unlike the button and move events, this one carries screen coordinates.
int XinWCore::OnMouseWheel(int delta, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int screen_x,
                           int screen_y) {
  if (!window_)
    return 1;
  Activate(false);
  if (!window_)
    return 1;
  RefreshModifiers(modifiers);
  XinEvent event = MakeEvent(XinEventMouseWheel);
  event.wheel.shift = int16_t(window_->shift);
  event.wheel.control = int16_t(window_->control);
  event.wheel.left_down = buttons & Qt::LeftButton ? 1 : 0;
  event.wheel.right_down = buttons & Qt::RightButton ? 1 : 0;
  event.wheel.middle_down = buttons & Qt::MiddleButton ? 1 : 0;
  event.wheel.delta = delta;
  event.wheel.y = screen_y;
  event.wheel.x = screen_x;
  return Deliver(event);
}

// A scroll bar that is a control reports as a control event with its id; the window's own bars
// report as vertical or horizontal scroll events.
int XinWCore::OnScroll(int bar, int code, int position, XinWindow* control) {
  if (!window_)
    return 1;
  // Codes 1 to 6 pass through unchanged and others become 0, so code 8 arrives as action 0.
  const int action = code >= 1 && code <= 6 ? code : 0;
  if (control) {
    XinEvent event = MakeEvent(XinEventControl);
    event.control.id = control->control_id;
    event.control.control_kind = bar;
    event.control.control_window = control;
    event.control.action = action;
    event.control.position = int16_t(position);
    return Deliver(event);
  }
  XinEvent event = MakeEvent(bar == XinDefVScrollBar ? XinEventVScroll : XinEventHScroll);
  event.scroll.action = action;
  event.scroll.position = int16_t(position);
  return Deliver(event);
}

// For a tab about to change, 1 means that the change is disallowed or refused. An unknown id gives
// 0.
int XinWCore::OnTabNotify(int32_t id, bool changing) {
  if (!window_)
    return 1;
  CXinTabControl* control = tab_controls_->Find(id);
  if (!control)
    return 0;
  // In a document window the tab control may ask for the click to be heard first, so a left press
  // at the cursor is delivered ahead of the change.
  if (changing && kind == int32_t(XinNativeKind::MdiChild) && tab_controls_->ClickBeforeChange(id)) {
    const QPoint at = Surface()->mapFromGlobal(QCursor::pos());
    OnMouse(XinMouse::LeftDown, QGuiApplication::keyboardModifiers(), at.x(), at.y());
  }
  if (changing && !tab_controls_->ChangeAllowed(id))
    return 1;
  XinEvent event = MakeEvent(XinEventControl);
  event.control.id = int16_t(id);
  event.control.control_kind = 13;
  event.control.action = tab_controls_->CurrentTab(id);
  // Tells the two notices apart: 1 before the tab changes, 0 after it has changed.
  event.control.position = changing ? 1 : 0;
  Deliver(event);
  // A refusal counts only beforehand; once the tab has changed the callback can no longer stop it.
  return changing && event.control.refuse ? 1 : 0;
}

// Needs a record, which its callers have checked. A key that has a code goes out as a character
// event with that code; without one (code 0) the raw key goes out under `untranslated_type`.
int XinWCore::KeyCodeEvent(int vk, int32_t untranslated_type) {
  const int code = XinKeyCodeOf(vk, window_->shift != 0, window_->control != 0);
  XinEvent event = MakeEvent(code ? XinEventChar : untranslated_type);
  event.key.key = int16_t(code ? code : vk);
  event.key.shift = int16_t(window_->shift);
  event.key.control = int16_t(window_->control);
  event.key.alt = int16_t(window_->alt);
  return Deliver(event);
}

// Close shortcuts are settled first, by window kind; they post a close and the key itself is not
// delivered.
int XinWCore::OnKeyDown(int vk) {
  if (!window_)
    return 1;
  const bool alt = window_->alt, control = window_->control;
  QWidget* frame = host_->window();
  auto postClose = [&] { XinMessagePost(host_, XinMessage::Close); return 1; };
  if (kind == int32_t(XinNativeKind::Popup)) {
    // A popup closes on Alt+F4 only if its frame has a system menu, and on Escape only in modes 3
    // and 4.
    if (alt && vk == XinVk::F4 && (frame->windowFlags() & Qt::WindowSystemMenuHint))
      return postClose();
    if (vk == XinVk::Escape && (mode == 3 || mode == 4))
      return postClose();
  } else if (IsKind(kind, {XinNativeKind::MdiChild, XinNativeKind::Child})) {
    // Ctrl+F4 respects a document window's missing close box; a child window closes without that
    // test.
    if (control && vk == XinVk::F4 && (kind != int32_t(XinNativeKind::MdiChild) || window_->close_box))
      return postClose();
    if (alt && vk == XinVk::F4)
      return postClose();
  } else if (IsKind(kind, {XinNativeKind::DockBar, XinNativeKind::DockView})) {
    if (alt && vk == XinVk::F4)
      return postClose();
  }
  // Ctrl with a printable key arrives as its character.
  if (control && vk >= 0x31 && vk <= 0x7F)
    return 1;
  // Ctrl+0 still gets here, since '0' is 0x30 and the range above starts at 0x31.
  return KeyCodeEvent(vk, XinEventKey);
}

// Takes typed characters, including the Ctrl combinations that OnKeyDown leaves to it.
int XinWCore::OnChar(int character, int virtual_key) {
  if (!window_)
    return 1;
  // 25 is the character of Ctrl+Y ('Y' - 'A' + 1); it goes out as a menu command instead of a
  // character.
  if (character == 25) {
    XinEvent event = MakeEvent(XinEventMenuCommand);
    event.command.command = 32031;
    return Deliver(event);
  }
  // The Tab key's key-down gave its code already. Ctrl+I types the same character but gives no
  // key-down code (Ctrl with a letter arrives as its character), so it goes on: dropped, Ctrl+I
  // would never reach the controls that answer to it (the trees' insert key).
  if (character == 9 && virtual_key == XinVk::Tab)
    return 1;
  XinEvent event = MakeEvent(XinEventChar);
  event.key.key = int16_t(character);
  event.key.shift = int16_t(window_->shift);
  event.key.control = int16_t(window_->control);
  event.key.alt = int16_t(window_->alt);
  return Deliver(event);
}

int XinWCore::OnKeyUp(int vk) {
  if (!window_)
    return 1;
  // Done before the modifier keys are sorted out, so releasing one of them refreshes the status
  // bar too.
  if (CMainFrame* frame = XinHost().main_frame.data(); frame && frame->HasStatusBar())
    frame->UpdateStatusBar();
  if (vk == XinVk::Shift || vk == XinVk::Control || vk == XinVk::Menu)
    return 1;
  XinEvent event = MakeEvent(XinEventKeyUp);
  event.key.key = int16_t(vk);
  event.key.shift = int16_t(window_->shift);
  event.key.control = int16_t(window_->control);
  event.key.alt = int16_t(window_->alt);
  return Deliver(event);
}

// Acts only while the focus is on this host, its surface or a native button; with the focus
// elsewhere the key is left alone and 1 is returned.
int XinWCore::OnHotKey(int vk) {
  if (!window_)
    return 1;
  QWidget* focus = QApplication::focusWidget();
  const bool onHost = focus == Surface() || focus == host_;
  const XinWindow* focused = XinWindowRecordOf(focus);
  const bool onButton = focused && (focused->kind == XinNativeKind::PushButton ||
                                    focused->kind == XinNativeKind::RadioButton ||
                                    focused->kind == XinNativeKind::CheckBox);
  if (!onHost && !onButton)
    return 1;
  XinEvent event = MakeEvent(XinEventChar);
  // Down is sent as code 302, other keys with their own value; `alt` is set outright and not read
  // from the record.
  event.key.key = int16_t(vk == XinVk::Down ? 302 : vk);
  event.key.alt = 1;
  return Deliver(event);
}

// The order is the priority: wait cursor, help cursor, arrow for the native controls, then the
// window's own cursor.
int XinWCore::OnSetCursor() {
  if (!window_)
    return 1;
  if (XinHost().wait_cursor_shown)
    return 1;
  QWidget* surface = Surface();
  if (help_mode) {
    surface->setCursor(Qt::WhatsThisCursor);
    return 1;
  }
  if (IsKind(kind, {XinNativeKind::ScrollBar, XinNativeKind::PushButton, XinNativeKind::RadioButton,
                    XinNativeKind::CheckBox})) {
    surface->setCursor(Qt::ArrowCursor);
    return 1;
  }
  // The one case answered with 0: the window has no cursor of its own and none was set.
  if (!window_->has_cursor)
    return 0;
  // An unchanged shape is not set again, but bitmap cursors all share one shape, so a different
  // picture would go unnoticed and they are set each time.
  if (surface->cursor().shape() != window_->cursor.shape() || window_->cursor.shape() == Qt::BitmapCursor)
    surface->setCursor(window_->cursor);
  return 1;
}

// The conditions keep one request from being answered twice: a document window yields to an active
// docked window or to focus elsewhere, and the main window yields to a docked window or an active
// document.
int XinWCore::OnHelp() {
  if (!window_)
    return 1;
  XinHostState& host = XinHost();
  if (kind == int32_t(XinNativeKind::MdiChild) && (host.active_docked_window || !HelpFocusAllowed(window_)))
    return 1;
  if (kind == int32_t(XinNativeKind::Main)) {
    CMainFrame* frame = host.main_frame.data();
    if (host.active_docked_window || (frame && frame->ActiveMDIChildHost()))
      return 1;
  }
  XinEvent event = MakeEvent(XinEventHelp);
  event.help.window = window_;
  return Deliver(event);
}

int XinWCore::OnTimer(int32_t id) {
  if (!window_)
    return 1;
  CMainFrame* frame = XinHost().main_frame.data();
  // The frame's mouse timer is turned into a mouse move at the current cursor position; an id of 0
  // in the frame means no such timer and matches nothing.
  if (frame && frame->mouse_timer_id && id == frame->mouse_timer_id) {
    const QPoint at = Surface()->mapFromGlobal(QCursor::pos());
    XinEvent event = MakeEvent(XinEventMouseMove);
    event.mouse.v = at.y();
    event.mouse.h = at.x();
    event.mouse.shift = int16_t(window_->shift);
    event.mouse.control = int16_t(window_->control);
    event.mouse.alt = int16_t(window_->alt);
    return Deliver(event);
  }
  XinEvent event = MakeEvent(XinEventTimer);
  event.timer.id = id;
  return Deliver(event);
}

// Moves made before the application has started, while windows are still being set up, are not
// reported.
int XinWCore::OnMove(int x, int y) {
  if (!window_ || !XinHost().application_started)
    return 1;
  XinEvent event = MakeEvent(XinEventMove);
  event.move.x = int16_t(x);
  event.move.y = int16_t(y);
  return Deliver(event);
}

int XinWCore::OnSize(int type, int width, int height) {
  if (!window_ || !XinHost().application_started)
    return 1;
  // Set only for sizes that are reported; one that comes before the start leaves it untouched.
  window_->was_sized = 1;
  XinEvent event = MakeEvent(XinEventSize);
  // Type 1 means minimized and type 2 maximized; other types leave both flags at 0.
  event.size.minimized = type == 1;
  event.size.maximized = type == 2;
  event.size.height = int16_t(height);
  event.size.width = int16_t(width);
  return Deliver(event);
}

// Runs one update event with the drawing context clipped to the damaged rectangle, and skips
// windows that are inactive or have painting turned off.
int XinWCore::OnPaint(XIDC* dc, const QRect& rect) {
  if (!window_ || no_paint || !window_->active)
    return 1;
  // Drawing done outside a paint may have left the context attached; it is released before its
  // size and clip change.
  if (dc->Attached())
    dc->Release(true);
  // The caret check needs the old rectangle, so it is taken before paint_rect_ is overwritten.
  const XinRect previous = XinRectFromQt(paint_rect_);
  XinWindowCaretPaintCheck(window_, &previous);
  dc->EnsureSize(Surface()->size());
  paint_rect_ = rect;
  const XinRect painted = XinRectFromQt(rect);
  dc->SetBaseClip(painted);
  dc->Acquire();
  // The caret is a child widget over the surface: drawing into the surface never covers it, so
  // it stays shown through the update.
  XinEvent event = MakeEvent(XinEventUpdate);
  // A full paint is marked by -1, where a deferred update carries its own parameter.
  event.update.id = -1;
  event.update.top = painted.top;
  event.update.left = painted.left;
  event.update.bottom = painted.bottom;
  event.update.right = painted.right;
  Deliver(event);
  // An empty paint_rect_ and clip mark the end of the update; they would otherwise limit later
  // drawing to this rectangle.
  paint_rect_ = QRect();
  dc->SetBaseClip(XinRect{});
  dc->Release(true);
  return 1;
}

// Works out the lines without drawing them; styles 0, 2 and 6 have none, 3 has its lines inside
// the edge, and the others get four nested outlines.
std::vector<XinFrameLine> XinFrameLines(int32_t style, bool has_caption, QSize size) {
  std::vector<XinFrameLine> lines;
  if (style == 0 || style == 2 || style == 6)
    return lines;
  const int width = size.width(), height = size.height();
  if (style == 3) {
    // Ten lines just inside the edge (and the caption): two at the left and
    // top, three at the right and bottom.
    const int inset = 2 + 1; // the edge height, 2, plus one
    const int top = inset + (has_caption ? XinMetricGet(15) : 0);
    // For 100 by 80 without a caption this gives left 3, right 96, top 3 and bottom 76, so the
    // vertical lines fall at 3, 4 and 94 to 96.
    const int left = inset, right = width - 1 - inset, bottom = height - 1 - inset;
    for (int k = 0; k < 2; ++k) {
      lines.push_back({QPoint(left + k, top), QPoint(left + k, bottom), false});
      lines.push_back({QPoint(left, top + k), QPoint(right, top + k), false});
    }
    for (int k = 0; k < 3; ++k) {
      lines.push_back({QPoint(right - k, top), QPoint(right - k, bottom), false});
      lines.push_back({QPoint(left, bottom - k), QPoint(right, bottom - k), false});
    }
    return lines;
  }
  // Outlines at insets 3, 2 and 1 in the face colour (right and bottom one
  // pixel further in), and the outermost one black for style 1.
  for (int inset = 3; inset >= 0; --inset) {
    const bool black = inset == 0 && style == 1;
    // At width 100 the outermost outline spans 0 to 98 and the innermost 3 to 95.
    const int left = inset, top = inset, right = width - 2 - inset, bottom = height - 2 - inset;
    lines.push_back({QPoint(left, top), QPoint(right, top), black});
    lines.push_back({QPoint(right, top), QPoint(right, bottom), black});
    lines.push_back({QPoint(right, bottom), QPoint(left, bottom), black});
    lines.push_back({QPoint(left, bottom), QPoint(left, top), black});
  }
  return lines;
}

int XinWCore::OnNcPaint(QPainter* painter, QSize size) {
  if (!painter)
    return 1;
  const QColor face = XinColorToQt(XinColorSystemGet(2));
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing, false);
  for (const XinFrameLine& line : XinFrameLines(frame_style, has_caption != 0, size)) {
    // Width 0 is a cosmetic pen, one pixel wide whatever the painter's scale.
    painter->setPen(QPen(line.black ? QColor(Qt::black) : face, 0));
    painter->drawLine(line.from, line.to);
  }
  painter->restore();
  return 1;
}

// Lets the callback draw one area outside the normal paint, with `parameter` telling it which
// update this is.
int XinWCore::OnDeferredUpdate(XIDC* dc, int32_t parameter, const QRect* rect) {
  if (!window_ || !rect)
    return 1;
  // The rectangle and clip are saved and put back, so an update that runs within another leaves
  // the outer one's limits intact.
  const QRect saved = paint_rect_;
  const XinRect savedClip = dc->BaseClip();
  paint_rect_ = *rect;
  const XinRect area = XinRectFromQt(*rect);
  dc->SetBaseClip(area);
  XinEvent event = MakeEvent(XinEventDeferredUpdate);
  event.update.id = parameter;
  event.update.top = area.top;
  event.update.left = area.left;
  event.update.bottom = area.bottom;
  event.update.right = area.right;
  Deliver(event);
  // The pending mark stays set while the callback runs and is cleared afterwards.
  tab_controls_->ClearPending(parameter);
  paint_rect_ = saved;
  dc->SetBaseClip(savedClip);
  return 1;
}

int XinWCore::OnNotify1101(int16_t word) {
  XinEvent event = MakeEvent(XinEventNotify);
  event.notify.word = word;
  // Deliver would answer 0 without a record; the test keeps the 1 that the other handlers give.
  return window_ ? Deliver(event) : 1;
}

int XinWCore::OnLinkClosed() {
  XinEvent event = MakeEvent(XinEventLinkClosed);
  return window_ ? Deliver(event) : 1;
}

int XinWCore::OnLinkMessage() {
  XinEvent event = MakeEvent(XinEventLinkMessage);
  return window_ ? Deliver(event) : 1;
}

int XinWCore::OnUser() {
  XinEvent event = MakeEvent(XinEventUser);
  return window_ ? Deliver(event) : 1;
}

// Packs its arguments into the drag fields whatever the type, and sends the event to the parent if
// there is one.
int XinWCore::SendEvent(int32_t type, const void* a, const char* b, int h, int v, int16_t flag, int32_t c,
                        int32_t d) {
  if (!window_)
    return 1;
  XinEvent event = MakeEvent(type);
  event.drag.v = int16_t(v);
  event.drag.h = int16_t(h);
  event.drag.data = a;
  event.drag.text = b;
  event.drag.copy = flag;
  event.drag.list = c;
  event.drag.index = int16_t(d);
  // 0 here means that nobody was told; otherwise the callback's `answer` is returned, which is
  // also 0 if it was left untouched.
  if (!DeliverToParent(event))
    return 0;
  return event.drag.answer;
}

// Passes on input that a child control received to the window that holds it, so the holder's
// callback hears of it.
int XinWCore::OnChildInput(bool is_key, int key, int32_t control_id, QPoint point, bool right_down) {
  if (!window_)
    return 1;
  // Finds the same receiver as DeliverToParent, but keeps it because its record is also needed
  // below.
  XinWCore* target = parent ? XinWCoreOf(parent) : this;
  if (!target && parent == XinHost().mdi_client)
    target = XinMainCore();
  if (!target || !target->window_)
    return 0;
  if (!is_key) {
    XinEvent event = MakeEvent(right_down ? XinEventMouseDown : XinEventMouseUp);
    event.mouse.v = point.y();
    event.mouse.h = point.x();
    // Only the right button is reported this way, hence the fixed 1; `right_down` chooses between
    // press and release.
    event.mouse.button = 1;
    event.mouse.shift = int16_t(window_->shift);
    event.mouse.control = int16_t(window_->control);
    event.mouse.alt = int16_t(window_->alt);
    return target->Deliver(event);
  }
  // These keys are reported as an action of the control itself, with its id and definition kind,
  // and not as typed keys.
  if (key == XinVk::Space || key == XinVk::Return || key == '.' || (key >= '0' && key <= '9')) {
    XinEvent event = MakeEvent(XinEventControl);
    event.control.id = int16_t(control_id);
    event.control.control_kind = window_->definition_kind;
    event.control.control_window = window_;
    // As a signed 16-bit value this is -1, which sets it apart from a real position.
    event.control.position = int16_t(0xFFFF);
    return target->Deliver(event);
  }
  // KeyCodeEvent reads the receiver's record, which may hold old flags because the key went to the
  // child.
  target->RefreshModifiers(QGuiApplication::keyboardModifiers());
  if (window_->control && key >= 'A' && key <= 'Z') {
    XinEvent event = MakeEvent(XinEventChar);
    // Letters become control characters, Ctrl+A 1 and Ctrl+Z 26, as they would arrive in OnChar.
    event.key.key = int16_t(key - 'A' + 1);
    event.key.control = 1;
    return target->Deliver(event);
  }
  return target->KeyCodeEvent(key, XinEventKey);
}

// The parent's callback does the drawing; the id tells it which button, and the flags which look.
int XinWCore::OnButtonDraw(int32_t id, bool enabled, bool focused, bool pressed, const QRect& rect) {
  XinEvent event = MakeEvent(XinEventButtonDraw);
  const XinRect area = XinRectFromQt(rect);
  event.button_draw.id = id;
  event.button_draw.top = area.top;
  event.button_draw.left = area.left;
  event.button_draw.bottom = area.bottom;
  event.button_draw.right = area.right;
  event.button_draw.enabled = enabled;
  event.button_draw.focused = focused;
  event.button_draw.pressed = pressed;
  return DeliverToParent(event);
}

// The result tells whether a callback ran, not what it decided.
int XinWCore::OnButtonDrawQuery(void* record) {
  XinEvent event = MakeEvent(XinEventButtonDrawQuery);
  event.draw_query.record = record;
  return DeliverToParent(event);
}

// Reports the pointer entering (1) or leaving (0) a button to the parent window.
int XinWCore::OnButtonHot(bool entered, int32_t id) {
  XinEvent event = MakeEvent(XinEventButtonHot);
  event.hot.id = id;
  event.hot.entered = entered ? 1 : 0;
  return DeliverToParent(event);
}
