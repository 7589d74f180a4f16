/*
 * Swallows the close events of a widget's native window through an event filter that stays
 * installed while the guard object lives.
 */
#include "qtreports/RWCloseGuard.h"

#include <QEvent>
#include <QWidget>

RWCloseGuard::RWCloseGuard(QWidget* widget) : window_(widget ? widget->windowHandle() : nullptr) {
  if (window_)
    window_->installEventFilter(this);
}

RWCloseGuard::~RWCloseGuard() {
  if (window_)
    window_->removeEventFilter(this);
}

bool RWCloseGuard::eventFilter(QObject* watched, QEvent* event) {
  if (watched != window_ || event->type() != QEvent::Close)
    return false;
  event->ignore();
  return true;
}
