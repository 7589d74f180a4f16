// fenlathe-host: loads the installer plug-in and runs the wizard pages it works on.
//
// Usage: fenlathe-host [path of libFenlathe.so]; without a path, the library beside the program.
#include "installer/host/HostWindow.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  QStringList arguments = application.arguments();
  QString plugin = arguments.size() > 1 ? arguments.at(1)
                                        : application.applicationDirPath() + "/libFenlathe.so";

  HostWindow window;
  QString error;
  if (!window.Host().LoadPlugin(plugin, &error)) {
    std::fprintf(stderr, "fenlathe-host: %s\n", error.toLocal8Bit().constData());
    return 1;
  }
  window.Host().StartWizard();
  window.resize(800, 480);
  window.show();
  return application.exec();
}
