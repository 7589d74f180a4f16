// The pinned test screen, header-only so every test program with widgets can share it without
// linking the host's tests: one QApplication on the offscreen screen and fonts of a data folder.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QStyleFactory>
#include <cstdlib>
#include <stdlib.h> // mkdtemp, setenv
#include <filesystem>
#include <string>
#include <system_error>

// Qt's own dialogs keep their history and colours in the user's settings: tests keep them in
// a folder of their own, made when the program starts and removed when it ends. A death test's
// child runs the program again and ends without cleaning up, so it takes its parent's folder
// from the environment rather than leaving one of its own behind. Plain POSIX calls: nothing of
// Qt may start before main.
inline bool XinTestMakeSettingsFolder() {
  if (std::getenv("KR_TEST_SETTINGS_DIR") != nullptr)
    return true;
  static std::string folder = (std::filesystem::temp_directory_path() / "krcorvel-settings-XXXXXX").string();
  if (mkdtemp(folder.data()) == nullptr)
    return false;
  setenv("KR_TEST_SETTINGS_DIR", folder.c_str(), 1);
  std::atexit([] {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  });
  return true;
}
inline const bool kXinTestSettingsFolderMade = XinTestMakeSettingsFolder();

//! Makes a QApplication on the pinned offscreen screen (`data`/screen.json), the pinned fonts
//! (`data`/fonts.conf), the Fusion style and a settings folder of its own. argc and argv must
//! outlive the application.
inline QApplication* XinTestScreenApplication(const QByteArray& data, int& argc, char** argv) {
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM");
  if (platform.isEmpty() || platform == "offscreen")
    qputenv("QT_QPA_PLATFORM", QByteArray("offscreen:configfile=") + data + "/screen.json");
  qputenv("QT_ENABLE_HIGHDPI_SCALING", "0");
  // Pinned fonts: text measures and draws alike on every machine.
  if (qEnvironmentVariableIsEmpty("FONTCONFIG_FILE"))
    qputenv("FONTCONFIG_FILE", data + "/fonts.conf");
  qputenv("XDG_CONFIG_HOME", qgetenv("KR_TEST_SETTINGS_DIR"));
  auto* app = new QApplication(argc, argv);
  QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
  return app;
}
