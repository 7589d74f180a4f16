#include "host/frame/XinHostInput.h"

#include "host/frame/XIDC.h"
#include "host/frame/XinKeys.h"
#include "host/frame/XinTabControl.h"
#include "host/frame/XinWCore.h"
#include "host/native/XinPrivateEvent.h"

#include <QAction>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

namespace {

bool Mouse(XinWCore* core, QMouseEvent* event) {
  const QPoint at = event->position().toPoint();
  const bool right = event->button() == Qt::RightButton;
  XinMouse message = XinMouse::Move;
  switch (event->type()) {
  case QEvent::MouseButtonPress:
    if (event->button() != Qt::LeftButton && !right)
      return false;
    message = right ? XinMouse::RightDown : XinMouse::LeftDown;
    break;
  case QEvent::MouseButtonRelease:
    if (event->button() != Qt::LeftButton && !right)
      return false;
    message = right ? XinMouse::RightUp : XinMouse::LeftUp;
    break;
  case QEvent::MouseButtonDblClick:
    if (event->button() != Qt::LeftButton && !right)
      return false;
    message = right ? XinMouse::RightDouble : XinMouse::LeftDouble;
    break;
  default:
    core->OnSetCursor();
    break;
  }
  core->OnMouse(message, event->modifiers(), at.x(), at.y());
  return true;
}

//! Alt with a key, without Ctrl: what the menu bar's mnemonics answer to.
bool IsSystemKey(const QKeyEvent& event) {
  const Qt::KeyboardModifiers modifiers = event.modifiers();
  return (modifiers & Qt::AltModifier) && !(modifiers & Qt::ControlModifier) && event.key() != Qt::Key_Alt;
}

//! F10 opens the first menu of the frame's menu bar, as the platform's default handling does.
void OpenMenuBar(const QWidget* host) {
  const QWidget* window = host ? host->window() : nullptr;
  auto* bar = window ? window->findChild<QMenuBar*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
  if (!bar || !bar->isVisible())
    return;
  for (QAction* action : bar->actions()) {
    if (action->isVisible() && action->isEnabled()) {
      bar->setFocus(Qt::MenuBarFocusReason);
      bar->setActiveAction(action);
      return;
    }
  }
}

bool Key(XinWCore* core, QKeyEvent* event) {
  core->RefreshModifiers(event->modifiers());
  const int vk = XinVirtualKeyOf(*event);
  if (event->type() == QEvent::KeyRelease) {
    if (!event->isAutoRepeat() && vk)
      core->OnKeyUp(vk);
    return true;
  }
  if (vk)
    core->OnKeyDown(vk);
  if (vk == XinVk::F10 && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)))
    OpenMenuBar(core->Host());
  // F1 also asks for help, as the platform's default handling of the key does.
  if (vk == XinVk::F1 && !(event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier)) &&
      core->Window())
    core->OnHelp();
  // With Alt the typed character is a system character, left to the platform.
  const int character = XinCharacterOf(*event);
  if (character >= 0 && !(event->modifiers() & Qt::AltModifier) && core->Window())
    core->OnChar(character, vk);
  return true;
}

} // namespace

bool XinHostEventForward(XinWCore* core, XIDC* dc, QWidget* surface, QEvent* event) {
  if (!core)
    return false;
  switch (event->type()) {
  case QEvent::MouseButtonPress:
  case QEvent::MouseButtonRelease:
  case QEvent::MouseButtonDblClick:
  case QEvent::MouseMove:
    return Mouse(core, static_cast<QMouseEvent*>(event));
  case QEvent::Wheel: {
    auto* wheel = static_cast<QWheelEvent*>(event);
    const QPoint global = wheel->globalPosition().toPoint();
    core->OnMouseWheel(wheel->angleDelta().y(), wheel->buttons(), wheel->modifiers(), global.x(), global.y());
    return true;
  }
  case QEvent::KeyPress:
  case QEvent::KeyRelease:
    return Key(core, static_cast<QKeyEvent*>(event));
  case QEvent::ShortcutOverride:
    // Keys typed into a host window are the window's: no Qt shortcut takes them. Alt with a key is a
    // system key, as the platform's default handling has it: the menu bar's mnemonics take it first.
    if (IsSystemKey(*static_cast<QKeyEvent*>(event)))
      event->ignore();
    else
      event->accept();
    return true;
  case QEvent::Paint: {
    if (!dc || !surface)
      return false;
    const QRect area = static_cast<QPaintEvent*>(event)->rect();
    // Parts drawn outside painting only need the surface's copy.
    const QRegion needed = static_cast<QPaintEvent*>(event)->region() - dc->ShownOnlyTake();
    if (!needed.isEmpty())
      core->OnPaint(dc, needed.boundingRect());
    QPainter painter(surface);
    painter.drawImage(area, dc->Surface(), area);
    return true;
  }
  default:
    break;
  }
  if (XinPrivateEvent::Is(event, XinMessage::DeferredUpdate) && dc) {
    auto* deferred = static_cast<XinPrivateEvent*>(event);
    const int32_t id = int32_t(deferred->First());
    core->OnDeferredUpdate(dc, id, deferred->rect.isNull() ? nullptr : &deferred->rect);
    // Show the page at once; the tab control must not ask for it again meanwhile.
    CXinTabControl* control = core->TabControls().Find(id);
    if (control)
      control->page_paint_pending = 1;
    if (surface && !deferred->rect.isNull())
      surface->repaint(deferred->rect);
    if (control)
      control->page_paint_pending = 0;
    return true;
  }
  return false;
}
