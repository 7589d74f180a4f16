/*
 * Steers input for native windows: focus, cursor, caret, mouse grab and hot keys all go to the
 * widget that XinInputWidget picks for a window record. The caret is a single shared widget, while
 * each record keeps its own wish, place and state. XinWindowCaretOn fills these in and
 * XinCaretPlace moves the widget accordingly; a shown caret has to be turned off before it can be
 * placed anew. A mouse trap leaves its repeat timer's owner in the main frame, where
 * XinWindowMouseRelease finds it.
 */
#include "host/native/XinFocus.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/CROVEDOApp.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinActivate.h"
#include "host/native/XinHostState.h"
#include "host/native/XinTimers.h"
#include "host/native/XinWindowRecord.h"

#include <QApplication>
#include <QPointer>

#include <cctype>
#include <cstring>
#include <optional>

namespace {

CMainFrame* Frame() {
  return XinHost().main_frame.data();
}

// The caret: one small black widget, as the platform has one caret per process.
QPointer<QWidget> g_caret;

QWidget* Caret() {
  // The caret becomes a child of the window it is shown in and is deleted with it. The QPointer
  // then turns null, and the next call builds a new one.
  if (!g_caret) {
    g_caret = new QWidget;
    // Clicks on the caret go through to the window beneath it.
    g_caret->setAttribute(Qt::WA_TransparentForMouseEvents);
    g_caret->setAutoFillBackground(true);
    QPalette palette = g_caret->palette();
    palette.setColor(QPalette::Window, Qt::black);
    g_caret->setPalette(palette);
    g_caret->hide();
  }
  return g_caret;
}

//! The cursor of a shape number; none for a number that names no cursor the program has
//! (the platform's cursors 0-8 and the program's own 8001-8004).
std::optional<Qt::CursorShape> ShapeOf(int32_t shape) {
  if (shape >= 8001 && shape <= 8004)
    return Qt::PointingHandCursor; // the program's own cursors for objects under the mouse
  switch (shape) {
  case 0: return Qt::ArrowCursor;
  case 1: return Qt::IBeamCursor;
  case 2: return Qt::CrossCursor;
  case 3: return Qt::WaitCursor;
  case 4: return Qt::SizeHorCursor;
  case 5: return Qt::SizeVerCursor;
  case 6: return Qt::SizeFDiagCursor;
  case 7: return Qt::SizeBDiagCursor;
  case 8: return Qt::SizeAllCursor;
  default: return std::nullopt;
  }
}

bool IsActiveDocument(XinWindow* window) {
  CMainFrame* frame = Frame();
  // A document counts as active only while no docked window has the input and the frame reports no
  // popup.
  return frame && frame->ActiveMDIChildHost() == window->host && !XinHost().active_docked_window &&
         !frame->LastPopupFrame();
}

bool HasFocus(XinWindow* window) {
  return QApplication::focusWidget() == XinInputWidget(window);
}

//! Whether a caret asked for now is shown: the docked kinds were already checked on the way in.
bool ShowsCaret(XinWindow* window) {
  switch (window->kind) {
  case XinNativeKind::MdiChild: return IsActiveDocument(window);
  case XinNativeKind::DockBar:
  case XinNativeKind::Child:
  case XinNativeKind::DockView: return true;
  default: return HasFocus(window);
  }
}

//! Whether the caret on screen is this window's: when not, turning it off only forgets the
//! wish, as the caret belongs to the window that has the input now.
bool OwnsCaret(XinWindow* window) {
  switch (window->kind) {
  case XinNativeKind::MdiChild: return IsActiveDocument(window);
  case XinNativeKind::DockBar: return HasFocus(window);
  case XinNativeKind::Child:
  case XinNativeKind::DockView: return XinHost().active_docked_window == window;
  default: return HasFocus(window);
  }
}

} // namespace

QWidget* XinInputWidget(XinWindow* window) {
  if (!window)
    return nullptr;
  // The frame itself takes no input: the viewport of its client area stands in for it, and
  // XinActiveWindowGet maps that widget back to the frame's record.
  if (window->kind == XinNativeKind::Main)
    return Frame() ? Frame()->MdiClient()->viewport() : nullptr;
  return window->host;
}

XinWindow* XinActiveWindowGet() {
  XinHostState& host = XinHost();
  if (!Frame())
    return nullptr;
  // A docked window marked active comes before whatever widget Qt says has the focus.
  if (host.active_docked_window)
    return host.active_docked_window;
  QWidget* focus = QApplication::focusWidget();
  if (focus == Frame()->MdiClient()->viewport() || focus == Frame()->MdiClient())
    return XinWindowRecordOf(Frame());
  return XinWindowRecordOf(focus);
}

void XinWindowFocusSet(XinWindow* window) {
  if (!window || window->kind == XinNativeKind::Screen)
    return;
  if (QWidget* target = XinInputWidget(window)) {
    // The top-level window is activated first, because a widget gets the keyboard only once its
    // window is active.
    target->window()->activateWindow();
    target->setFocus(Qt::OtherFocusReason);
  }
}

void XinWindowCursorSet(XinWindow* window, int32_t shape) {
  if (!window || !window->host)
    return;
  const std::optional<Qt::CursorShape> resolved = ShapeOf(shape);
  if (!resolved)
    return;
  const QCursor cursor(*resolved);
  XinHostState& host = XinHost();
  // has_cursor is tested because a new QCursor is already an arrow, so a first request for shape 0
  // would look like no change. Shapes 8001 to 8004 share one cursor, so going from one to another
  // does nothing. cursor_refresh forces the setting.
  if (window->has_cursor && window->cursor.shape() == cursor.shape() && !host.cursor_refresh)
    return;
  // The record is updated even while the wait cursor shows, so the request is kept though the
  // widget is left alone.
  window->cursor = cursor;
  window->has_cursor = true;
  if (host.wait_cursor_shown)
    return;
  if (QWidget* target = XinInputWidget(window))
    target->setCursor(cursor);
}

void XinCaretPlace(XinWindow* window, bool show) {
  QWidget* caret = Caret();
  QWidget* target = XinInputWidget(window);
  if (!show || !target) {
    caret->hide();
    return;
  }
  // Geometry is relative to the parent, so the parent is changed first. setParent also hides the
  // widget, which makes the show() below necessary, and raise() puts it above its siblings.
  if (caret->parentWidget() != target)
    caret->setParent(target);
  caret->setGeometry(window->caret.x, window->caret.top, 1, window->caret.height);
  caret->show();
  caret->raise();
}

bool XinCaretVisible() {
  return g_caret && g_caret->isVisible();
}

// In the coordinates of the window that holds the caret, with bottom and right exclusive: top 20
// and height 16 give bottom 36. Without a caret the rectangle is empty, and none is created for
// the question.
XinRect XinCaretRect() {
  if (!g_caret)
    return XinRect{};
  const QRect area = g_caret->geometry();
  return XinRect{area.top(), area.left(), area.top() + area.height(), area.left() + area.width()};
}

void XinWindowCaretOn(XinWindow* window, int32_t x, int32_t bottom, int32_t height, int32_t, const XinRect* clip) {
  if (!window || !XinInputWidget(window))
    return;
  XinHostState& host = XinHost();
  if ((window->kind == XinNativeKind::DockBar || window->kind == XinNativeKind::Child) &&
      host.active_docked_window != window)
    return;
  if (window->caret.shown)
    return;
  // Set before clipping, so a caret that is clipped away completely still counts as wanted.
  window->caret.wanted = 1;
  if (clip) {
    if (bottom > clip->bottom) {
      // With a clip from 10 to 30, bottom 35 and height 16 become bottom 30 and height 11, so the
      // top stays at 19. Bottom 15 and height 16 are cut at the upper edge to height 5.
      height -= bottom - clip->bottom;
      bottom = clip->bottom;
    }
    height = std::min(height, bottom - clip->top);
    if (height < 1 || x < clip->left || x > clip->right)
      return;
  }
  const bool changed = height != window->caret.height;
  // The place is stored before asking whether the caret may show, so a window without the input
  // keeps it with wanted 1 and shown 0.
  window->caret.x = x;
  window->caret.top = bottom - height;
  window->caret.height = height;
  if (changed && window->caret.created)
    window->caret.created = 0;
  if (!ShowsCaret(window))
    return;
  XinCaretPlace(window, true);
  window->caret.shown = 1;
  window->caret.created = 1;
}

void XinWindowCaretOff(XinWindow* window) {
  if (!window)
    return;
  if (!window->caret.wanted) {
    window->caret.shown = 0;
    return;
  }
  if (window->kind != XinNativeKind::Main && !OwnsCaret(window)) {
    window->caret.wanted = 0;
    return;
  }
  // Hidden while the record still says it is shown; the flags are cleared afterwards. The stored
  // place stays.
  if (window->caret.shown)
    XinWindowCaretHide(window);
  window->caret.wanted = window->caret.shown = window->caret.created = 0;
}

void XinWindowMouseTrap(XinWindow* window, int16_t repeat) {
  QWidget* target = XinInputWidget(window);
  if (!target)
    return;
  target->grabMouse();
  if (!repeat)
    return;
  XinTimerStart(target, window, kXinMouseRepeatTimer, 50);
  // The release function gets no window, so the timer's widget and number are left in the frame
  // for it.
  if (CMainFrame* frame = Frame()) {
    frame->mouse_timer_host = target;
    frame->mouse_timer_id = kXinMouseRepeatTimer;
  }
}

void XinWindowMouseRelease() {
  // Frees the grab of whichever widget of the program has it, not just one made by
  // XinWindowMouseTrap.
  if (QWidget* grabber = QWidget::mouseGrabber())
    grabber->releaseMouse();
  CMainFrame* frame = Frame();
  if (frame && frame->mouse_timer_host) {
    // Cleared after the stop, so a second release finds no timer to end.
    XinWindowTimerStop(frame->mouse_timer_host, frame->mouse_timer_id);
    frame->mouse_timer_host = nullptr;
    frame->mouse_timer_id = 0;
  }
}

void XinWindowHotKeyRegister(XinWindow* window, int32_t character) {
  if (!window)
    return;
  // Digits take 0 to 9 and letters 10 to 35, in either case: 'A' is 65 - 55 = 10 and 'Z' is 90 -
  // 55 = 35. Other characters, and keys already noted, are ignored.
  int index = -1;
  if (character >= '0' && character <= '9')
    index = character - '0';
  else if (std::isalpha(character))
    index = std::toupper(character) - 55;
  if (index < 0 || index > 35 || window->hot_keys[size_t(index)])
    return;
  // Noted even without the focus; the key itself is registered here only if the window has it now.
  // For 'c' the index is 12 and the key is 'A' + 12 - 10 = 'C', with Alt.
  window->hot_keys[size_t(index)] = 1;
  QWidget* target = XinInputWidget(window);
  if (target && QApplication::focusWidget() == target)
    XinHotKeyRegister(target, kXinHotKeyMarkBase + index, kXinModAlt,
                      index < 10 ? '0' + index : 'A' + index - 10);
}

void XinWindowEvent24Send(XinWindow* window, int32_t first, int32_t second) {
  if (!window || window->kind == XinNativeKind::Screen)
    return;
  XinEvent event;
  // Clears the whole event, so the handler finds zeros in the fields not set below.
  std::memset(&event, 0, sizeof event);
  event.type = XinEventPair;
  event.pair.a = first;
  event.pair.b = second;
  // The count keeps the record alive while the handler runs, even if the handler closes the
  // window. When the count is back at 0 and the host is gone, the record is destroyed here, so a
  // caller must not rely on it after this call. In nested sends the outermost one does this.
  ++window->busy;
  if (window->event_function)
    window->event_function(window, &event);
  --window->busy;
  if (window->busy == 0 && !window->host)
    XinWindowRecordDestroy(window);
}
