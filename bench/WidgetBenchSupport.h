// What the benchmarks of windows and lists share: the widget application they
// draw and send events in, on the offscreen platform unless one is chosen, and
// the leak checker's suppression of the font library's lasting caches.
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

// The font configuration library keeps caches for the process's life, which the
// leak checker of a sanitized build would report at exit. Every benchmark is one
// translation unit, so the definition appears once per program.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}
