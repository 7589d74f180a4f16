// The offscreen host that the fuzz targets building windows start once: a Qt
// application on the offscreen platform, the host frame with its task window
// and the interface layer, with native error reports silenced; the leak
// checker leaves the font configuration library's caches alone.
#pragma once

#include "framework/app/XiApplication.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "xi/XiFontUse.h"

#include <QApplication>

#include <cstdint>

namespace fuzzhost {

inline int16_t Silent(int32_t, int32_t, int32_t) { return 0; }

//! Starts the host under the application name; the objects live for the process's life.
inline void StartOffscreenHost(const char* appName) {
  static int argc = 1;
  static char name[] = "fuzz";
  static char* argv[] = {name, nullptr};
  static const char* app = appName;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  new QApplication(argc, argv);
  XinHostReset();
  auto* host = new CROVEDOApp();
  host->InitInstance(argc, argv, [](XinSystemSetup* setup) {
    static int32_t rect[4] = {0, 0, 600, 800};
    setup->initial_rect = rect;
    setup->title = "Fuzz";
    setup->app_name = app;
    setup->event_handler = &XiApplication::TaskWindowEvent;
  });
  xi_init_once();
  XinErrorHandlerSet(&Silent);
}

} // namespace fuzzhost

// The font configuration library keeps caches for the process's life. Each
// target is one unit, so the hook is defined once in its program.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }
