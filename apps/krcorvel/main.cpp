// krcorvel: the client program. The host frame's application object starts
// the host and hands the start-up record to the client's class registration,
// inside which the client reads its command line, fetches the application
// from its server (or opens a project from disk) and opens it; then the host
// shows the main frame and runs the event loop.
#include "client/app/DemoApplication.h"
#include "client/app/RegisterAllClasses.h"
#include "client/browser/XiBrApplication.h"
#include "core/XiStartup.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiControlIter.h"
#include "host/frame/CROVEDOApp.h"

#include <QApplication>
#include <QPixmap>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <cstdlib>
#include <vector>

namespace {

//! Whether a control of the tree shows the text.
bool ShowsText(XiControlImp& control, const XiString& text) {
  if (control.GetText() == text)
    return true;
  XiControlIterImp children{XiHandle<XiControlImp>(&control)};
  for (int32_t index = 0; index < children.Count(); ++index) {
    if (ShowsText(*children.At(index), text))
      return true;
  }
  return false;
}

//! Whether a control of an open window shows the text.
bool AWindowShowsText(const QString& text) {
  const XiString wanted(text.toLocal8Bit().constData());
  XiApplicationWindowIter windows;
  for (bool more = windows.First(); more; more = windows.Next()) {
    XiWindowImp* window = windows.Current();
    if (window && window->GetInterface() && ShowsText(*window->GetInterface(), wanted))
      return true;
  }
  return false;
}

//! With KR_SCREENSHOT set (the sample's test), the largest visible window is
//! saved to that PNG file once KR_SCREENSHOT_MS (default 3000) milliseconds
//! passed, and the program ends: with 0, or with 4 when KR_SCREENSHOT_TEXT is
//! set and no control of an open window shows that text (3: no shot saved).
void ArmScreenshot(QApplication& application) {
  const QString path = qEnvironmentVariable("KR_SCREENSHOT");
  if (path.isEmpty())
    return;
  bool number = false;
  int delay = qEnvironmentVariableIntValue("KR_SCREENSHOT_MS", &number);
  if (!number || delay <= 0)
    delay = 3000;
  QTimer::singleShot(delay, &application, [&application, path] {
    QWidget* largest = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->isVisible() && (!largest || widget->width() * widget->height() > largest->width() * largest->height()))
        largest = widget;
    }
    const bool saved = largest && largest->grab().save(path, "PNG");
    const QString text = qEnvironmentVariable("KR_SCREENSHOT_TEXT");
    if (saved && !text.isEmpty() && !AWindowShowsText(text)) {
      std::fprintf(stderr, "krcorvel: no window shows \"%s\"\n", text.toLocal8Bit().constData());
      application.exit(4);
      return;
    }
    application.exit(saved ? 0 : 3);
  });
}

} // namespace

int main(int argc, char** argv) {
  // Qt takes its own options out of the vector it is given, and on X11 these
  // include "--name": it gets a copy, so the client's command line stays whole.
  int qtArgc = argc;
  std::vector<char*> qtArgv(argv, argv + argc + 1);
  QApplication application(qtArgc, qtArgv.data());
  XiStartup::Run();
  CROVEDOApp host;
  if (!host.InitInstance(argc, argv, &RegisterAllClasses))
    return 1;
  ArmScreenshot(application);
  int code = host.Run();
  // A start that did not reach its application ends with the code that says so.
  if (const auto* client = qobject_cast<DemoApplication*>(XiBrApplication::Instance()); client && code == 0)
    code = client->GetExitCode();
  // The application object ended with the main window; the registries go after it.
  delete XiBrApplication::Instance();
  ShutdownBrowserGlobals();
  return code;
}
