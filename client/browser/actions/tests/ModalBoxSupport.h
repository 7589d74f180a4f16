// What the tests of boxes shown on the started host share: the modal window
// that opens next handled from a timer inside its own loop, as a user would
// answer it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <utility>

namespace bractiontest {

//! Runs the action on the modal window that opens next, from a timer inside its loop.
inline void OnNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
      return;
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

} // namespace bractiontest
