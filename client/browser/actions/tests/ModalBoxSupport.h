// What the tests of boxes shown on the started host share: the modal window
// that opens next handled from a timer inside its own loop, as a user would
// answer it.
#pragma once

#include <QApplication>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <type_traits>
#include <utility>

namespace bractiontest {

//! Runs the action on the modal window of the type (any by default) that opens next, from a
//! timer inside its loop.
template <typename Window = QWidget>
void OnNextModal(std::type_identity_t<std::function<void(Window*)>> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action = std::move(action)] {
    auto* window = qobject_cast<Window*>(QApplication::activeModalWidget());
    if (!window)
      return;
    timer->stop();
    timer->deleteLater();
    action(window);
  });
  timer->start();
}

} // namespace bractiontest
