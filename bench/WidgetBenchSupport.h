// What the benchmarks of windows and lists share: the widget application they
// draw and send events in, on the offscreen platform unless one is chosen, the
// host application started in it, and the framework host.
#pragma once

#include "framework/app/XiApplication.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "xi/XiFontUse.h"

#include <QApplication>
#include <QByteArray>
#include <QCoreApplication>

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

//! Starts the host application once, in the program's widget application: a
//! main window of 768 x 1024 titled "Benchmark", under the application name
//! `appName`, whose events go nowhere.
inline void StartHost(const char* program, const char* appName) {
  static const char* name = appName;
  static CROVEDOApp* host = [program] {
    static int argc = 1;
    static QByteArray argument(program);
    static char* argv[] = {argument.data(), nullptr};
    Application(program);
    XinHostReset();
    auto* made = new CROVEDOApp();
    made->InitInstance(argc, argv, [](XinSystemSetup* setup) {
      static int32_t rect[4] = {0, 0, 768, 1024};
      setup->initial_rect = rect;
      setup->title = "Benchmark";
      setup->app_name = name;
      setup->event_handler = [](XinWindow*, XinEvent*) {};
    });
    return made;
  }();
  (void)host;
}

//! Delivers what is posted and pending, three rounds.
inline void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

//! Starts the host application once with the framework on it: a workbook main window of
//! 768 x 1024 titled "Benchmark" under the application name `appName`, whose events go to
//! the framework's task window, the interface layer, and the framework's application.
//! Warnings are passed over: a shown warning would wait for an answer. makeApplication,
//! when given, makes the application object in place of a plain framework application.
inline void StartFrameworkHost(const char* program, const char* appName, XiApplication* (*makeApplication)() = nullptr) {
  static const char* name = appName;
  static const bool started = [program, makeApplication] {
    static int argc = 1;
    static QByteArray argument(program);
    static char* argv[] = {argument.data(), nullptr};
    Application(program);
    XinHostReset();
    auto* host = new CROVEDOApp();
    host->InitInstance(argc, argv, [](XinSystemSetup* setup) {
      static int32_t rect[4] = {0, 0, 768, 1024};
      setup->initial_rect = rect;
      setup->title = "Benchmark";
      setup->app_name = name;
      setup->event_handler = &XiApplication::TaskWindowEvent;
      setup->workbook_mode = 1;
    });
    xi_init_once();
    XinErrorHandlerSet([](int32_t, int32_t, int32_t) -> int16_t { return 0; });
    if (makeApplication)
      (void)makeApplication();
    else
      new XiApplication();
    Pump();
    return true;
  }();
  (void)started;
}

}  // namespace widgetbench
