/*
 * Keeps each timer as a child of its owner object, under a name made from the id, so that no table
 * of timers is needed.
 */
#include "host/native/XinTimers.h"

#include "host/frame/XinWCore.h"
#include "host/native/XinWindowRecord.h"

#include <QTimer>

namespace {
QString TimerName(int32_t id) {
  return QStringLiteral("xinTimer%1").arg(id);
}
} // namespace

void XinTimerStart(QObject* owner, XinWindow* window, int32_t id, int32_t milliseconds) {
  if (!owner || !window || !window->core)
    return;
  // An id already running is replaced: findChild reaches just one of two timers that share a name.
  XinWindowTimerStop(owner, id);
  auto* timer = new QTimer(owner);
  timer->setObjectName(TimerName(id));
  XinWCore* core = window->core;
  QObject::connect(timer, &QTimer::timeout, timer, [core, id] { core->OnTimer(id); });
  timer->start(milliseconds);
}

void XinWindowTimerStop(QObject* owner, int32_t id) {
  if (!owner)
    return;
  if (QTimer* timer = owner->findChild<QTimer*>(TimerName(id), Qt::FindDirectChildrenOnly)) {
    timer->stop();
    delete timer;
  }
}
