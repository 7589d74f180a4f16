/*
 * Sets up and takes down what a framework test runs in. The QApplication is shared by the whole
 * program, while each XiFrameworkTestHost resets the layers, starts a host application through
 * Registration and then makes the test application. Warnings go through Record into the list
 * behind Raised.
 */
#include "framework/tests/XiFrameworkTestHost.h"

#include "framework/app/XiFrameworkState.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/tests/XinTestScreen.h"
#include "xi/XiFontUse.h"
#include "xi/XiPrefs.h"

#include <QApplication>
#include <QCoreApplication>

namespace {

// QApplication keeps referring to the argument count and array, so they have to live as long as
// the program.
int g_argc = 1;
char g_name[] = "framework_tests";
char* g_argv[] = {g_name, nullptr};

void Registration(XinSystemSetup* setup) {
  // Static because the setup stores a pointer to it that outlasts this call.
  static int32_t rect[4] = {0, 0, 600, 800};
  setup->initial_rect = rect;
  setup->title = "Framework test";
  setup->app_name = "KrFrameworkTest";
  setup->event_handler = &XiApplication::TaskWindowEvent;
  setup->workbook_mode = 1;
}

int16_t Record(int32_t code, int32_t, int32_t) {
  XiFrameworkTestHost::Raised().push_back(code);
  return 0;
}

//! The host tests' data folder: the pinned screen and fonts (this folder's data is framework/tests/data).
QByteArray HostData() {
  QByteArray folder(KR_TEST_DATA_DIR);
  // sizeof counts the closing zero, hence the minus 1: 20 characters go, and the root with its
  // slash remains.
  folder.chop(int(sizeof("framework/tests/data") - 1));
  return folder + "host/tests/data";
}

} // namespace

QApplication& XiFrameworkTestApplication() {
  // A test program of a layer above may have made its own application first.
  static QApplication* application = qobject_cast<QApplication*>(QCoreApplication::instance())
                                         ? qobject_cast<QApplication*>(QCoreApplication::instance())
                                         : XinTestScreenApplication(HostData(), g_argc, g_argv);
  return *application;
}

XiFrameworkTestHost::XiFrameworkTestHost() {
  XiFrameworkTestApplication();
  XinHostReset();
  XiFrameworkReset();
  Raised().clear();
  host_ = std::make_unique<CROVEDOApp>();
  host_->InitInstance(g_argc, g_argv, Registration);
  xi_term();
  xi_init_once();
  xi_pref_defaults_restore();
  application_ = std::make_unique<XiTestFrameworkApplication>();
  // Set after the start-up above, so Record collects none of the warnings raised during it.
  XinErrorHandlerSet(Record);
  Pump();
}

XiFrameworkTestHost::~XiFrameworkTestHost() {
  XinErrorHandlerSet(nullptr);
  XiFrameworkReset();
  // The host goes before the application object, the reverse of default member destruction, and
  // events still waiting are delivered in between.
  host_.reset();
  Pump();
  application_.reset();
  xi_pref_defaults_restore();
}

void XiFrameworkTestHost::Pump() {
  // Handling an event can post another, so one round may not be enough; three rounds bound the
  // work.
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

std::vector<int32_t>& XiFrameworkTestHost::Raised() {
  static std::vector<int32_t> raised;
  return raised;
}

// The font configuration library keeps caches for the process's life.
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libfontconfig\n";
}

#include "framework/tests/XiFrameworkTestControls.h"

XI_DEFINE_IDENTITY(XiTestButtonImp)
XI_DEFINE_IDENTITY(XiTestNativeImp)
XI_DEFINE_IDENTITY(XiTestInterfaceImp)
XI_DEFINE_IDENTITY(XiTestWindowImp)
