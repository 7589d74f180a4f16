// The host of the framework's tests: one QApplication on the pinned offscreen
// screen of the host tests (1280 x 1024 at 96 dpi, device pixel ratio 1,
// Fusion style, the pinned fonts), a started host application whose task
// window's event function is the framework application's, and the portable
// interface layer started afresh for each test.
#pragma once

#include "framework/app/XiApplication.h"
#include "host/frame/CROVEDOApp.h"

#include <QApplication>

#include <cstdint>
#include <memory>
#include <vector>

//! Makes the application once, on the pinned screen and fonts.
QApplication& XiFrameworkTestApplication();

//! The application object of the tests: dialogs answer from fields, and what it saw is counted.
class XiTestFrameworkApplication : public XiApplication {
public:
  int32_t interfaceEvents = 0;
  int32_t quitQueries = 0;
  bool QueryQuit() override {
    ++quitQueries;
    return XiApplication::QueryQuit();
  }
  void OnInterfaceEvent(const XiHandle<XiWindowImp>&, XI_EVENT&) override { ++interfaceEvents; }
};

class XiFrameworkTestHost {
public:
  XiFrameworkTestHost();
  ~XiFrameworkTestHost();
  XiTestFrameworkApplication& Application() { return *application_; }
  //! Delivers what waits in the event queue.
  static void Pump();
  //! The warnings raised through XinError since the host was made, in order.
  static std::vector<int32_t>& Raised();

private:
  std::unique_ptr<CROVEDOApp> host_;
  std::unique_ptr<XiTestFrameworkApplication> application_;
};
