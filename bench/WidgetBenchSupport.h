// What the benchmarks of windows and lists share: the widget application they
// draw and send events in, on the offscreen platform unless one is chosen.
#pragma once

#include <QApplication>
#include <QByteArray>

namespace widgetbench {

//! The application of the program, made once under the program's name.
inline QApplication& Application(const char* program) {
  static int argc = 1;
  static QByteArray name(program);
  static char* argv[] = {name.data(), nullptr};
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *application;
}

}  // namespace widgetbench
