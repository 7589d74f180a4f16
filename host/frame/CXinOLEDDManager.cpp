#include "host/frame/CXinOLEDDManager.h"

#include "host/frame/XinWCore.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinText.h"

#include <QCursor>
#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMenu>
#include <QMimeData>
#include <QPointer>

namespace {

//! On the heap under a guard: a window destroyed while the menu is open takes it along, and nothing is chosen.
int32_t DefaultDropMenu(QWidget* window, QPoint at) {
  const QPointer<QMenu> menu = new QMenu(window);
  menu->addAction(QStringLiteral("&Move"))->setData(kXinDropMove);
  menu->addAction(QStringLiteral("&Copy"))->setData(kXinDropCopy);
  menu->addSeparator();
  menu->addAction(QStringLiteral("Cancel"))->setData(kXinDropCancel);
  QAction* chosen = menu->exec(window->mapToGlobal(at));
  const int32_t command = menu && chosen ? chosen->data().toInt() : 0;
  delete menu.data();
  return command;
}

CXinOLEDDManager::DropMenu g_menu = DefaultDropMenu;

//! Plain text itself: Qt also counts a list of files as text, the platform does not.
bool HasPlainText(const QMimeData* data) {
  return data->hasFormat(QStringLiteral("text/plain")) || data->hasFormat(QLatin1String(kXinTextBlockMime));
}

bool HasFormats(const QMimeData* data) {
  return data && (data->hasFormat(QLatin1String(kXinPrivateFormatMime)) || HasPlainText(data));
}

//! The effect of the held keys: none with Ctrl and Shift, copy with Ctrl, else move.
Qt::DropAction EffectOf(Qt::KeyboardModifiers keys) {
  if ((keys & Qt::ControlModifier) && (keys & Qt::ShiftModifier))
    return Qt::IgnoreAction;
  return keys & Qt::ControlModifier ? Qt::CopyAction : Qt::MoveAction;
}

//! The private block when it holds as many bytes as its length word says;
//! another program's block that claims more is not handed on.
QByteArray WholeBlock(const QByteArray& block) {
  if (block.size() < 4)
    return QByteArray();
  const auto* bytes = reinterpret_cast<const uint8_t*>(block.constData());
  const uint32_t length = uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
                          uint32_t{bytes[3]} << 24;
  return length <= uint64_t(block.size()) - 4 ? block : QByteArray();
}

} // namespace

CXinOLEDDManager::CXinOLEDDManager(XinWCore* core) : core_(core) {}

CXinOLEDDManager::~CXinOLEDDManager() {
  Revoke();
}

void CXinOLEDDManager::SetDropMenu(DropMenu menu) {
  g_menu = menu ? menu : DefaultDropMenu;
}

bool CXinOLEDDManager::Register(QWidget* window) {
  if (!window)
    return false;
  Revoke();
  window_ = window;
  window->setAcceptDrops(true);
  window->installEventFilter(this);
  return true;
}

void CXinOLEDDManager::Revoke() {
  if (window_)
    window_->removeEventFilter(this);
  window_ = nullptr;
  enabled_ = true;
  accepted_ = false;
  right_button_ = false;
}

bool CXinOLEDDManager::Deliver(int32_t type, const QMimeData* data, QPoint at, int16_t copy) {
  QByteArray block, text;
  if (data) {
    // A copy of each format, as the drop hands them over; neither: no.
    if (data->hasFormat(QLatin1String(kXinPrivateFormatMime)))
      block = WholeBlock(data->data(QLatin1String(kXinPrivateFormatMime)));
    if (data->hasFormat(QLatin1String(kXinTextBlockMime)))
      text = data->data(QLatin1String(kXinTextBlockMime));
    else if (data->hasFormat(QStringLiteral("text/plain")))
      text = XinTextTo(data->text());
    if (!HasFormats(data))
      return false;
  }
  // Points are in the client coordinates of the window whose core first takes the event.
  if (core_->parent && XinWCoreOf(core_->parent) && window_)
    at = window_->mapTo(core_->parent, at);
  const char* textBytes = data && HasPlainText(data) ? text.constData() : nullptr;
  return core_->SendEvent(type, block.isEmpty() ? nullptr : block.constData(), textBytes, at.x(), at.y(), copy, 0,
                          0) != 0;
}

bool CXinOLEDDManager::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_)
    return false;
  switch (event->type()) {
  case QEvent::DragEnter: {
    auto* drag = static_cast<QDragEnterEvent*>(event);
    accepted_ = false;
    if (!enabled_ || !HasFormats(drag->mimeData()) ||
        !Deliver(28, drag->mimeData(), drag->position().toPoint(), 0)) {
      drag->ignore();
      return true;
    }
    accepted_ = true;
    right_button_ = drag->buttons() & Qt::RightButton;
    [[fallthrough]];
  }
  case QEvent::DragMove: {
    auto* drag = static_cast<QDragMoveEvent*>(event);
    Qt::DropAction effect = accepted_ && enabled_ ? EffectOf(drag->modifiers()) : Qt::IgnoreAction;
    if (effect != Qt::IgnoreAction && !Deliver(29, drag->mimeData(), drag->position().toPoint(), 0))
      effect = Qt::IgnoreAction;
    if (effect == Qt::IgnoreAction) {
      drag->ignore();
    } else {
      drag->setDropAction(effect);
      drag->accept();
    }
    return true;
  }
  case QEvent::Drop: {
    auto* drop = static_cast<QDropEvent*>(event);
    drop->ignore();
    if (!enabled_ || drop->dropAction() == Qt::LinkAction || !HasFormats(drop->mimeData()))
      return true;
    Qt::DropAction effect = drop->dropAction();
    const QPoint at = drop->position().toPoint();
    if (right_button_) {
      const QPointer<QWidget> window(window_);
      const int32_t command = g_menu(window_, at);
      if (!window) {
        // The window, and this target with it, went while the menu was open: the drop ends here.
        drop->accept();
        return true;
      }
      if (command != kXinDropMove && command != kXinDropCopy) {
        Deliver(31, nullptr, window_->mapFromGlobal(QCursor::pos()), 0);
        accepted_ = false;
        return true;
      }
      effect = command == kXinDropCopy ? Qt::CopyAction : Qt::MoveAction;
    }
    const bool taken = Deliver(30, drop->mimeData(), at, effect == Qt::CopyAction ? 1 : 0);
    accepted_ = false;
    // The platform's default drop handling reports the drop as not performed for our windows.
    (void)taken;
    return true;
  }
  case QEvent::DragLeave:
    if (enabled_)
      Deliver(31, nullptr, window_->mapFromGlobal(QCursor::pos()), 0);
    accepted_ = false;
    return true;
  default:
    return false;
  }
}
