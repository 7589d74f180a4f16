// The one QApplication of the editor's tests that draw or use the clipboard:
// the host tests' pinned offscreen screen and fonts, and the Fusion style.
#pragma once

#include "host/tests/XinTestScreen.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>

namespace editortest {

inline QApplication& Application() {
  static int argc = 1;
  static char name[] = "editor_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    if (auto* existing = qobject_cast<QApplication*>(QCoreApplication::instance()))
      return existing;
    QByteArray data(KR_TEST_DATA_DIR);
    data.chop(int(sizeof("editor/tests/data") - 1));
    return XinTestScreenApplication(data + "host/tests/data", argc, argv);
  }();
  return *application;
}

} // namespace editortest
