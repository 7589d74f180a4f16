// krcorvel: the client program. The host frame's application object starts
// the host and hands the start-up record to the client's class registration,
// inside which the client reads its command line, fetches the application
// from its server (or opens a project from disk) and opens it; then the host
// shows the main frame and runs the event loop.
#include "client/app/RegisterAllClasses.h"
#include "client/browser/XiBrApplication.h"
#include "core/XiStartup.h"
#include "host/frame/CROVEDOApp.h"

#include <QApplication>

int main(int argc, char** argv) {
  QApplication application(argc, argv);
  XiStartup::Run();
  CROVEDOApp host;
  if (!host.InitInstance(argc, argv, &RegisterAllClasses))
    return 1;
  const int code = host.Run();
  // The application object ended with the main window; the registries go after it.
  delete XiBrApplication::Instance();
  ShutdownBrowserGlobals();
  return code;
}
