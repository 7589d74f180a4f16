// The application of the interface layer's tests: one QApplication on the
// offscreen platform, made on first use.
#pragma once

#include <QApplication>

inline QApplication& XiTestApplication() {
  static int argc = 1;
  static char name[] = "xi_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    return new QApplication(argc, argv);
  }();
  return *application;
}
