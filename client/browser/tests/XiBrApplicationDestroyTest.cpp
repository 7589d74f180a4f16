// The browser application's end on a started offscreen host: destroying the
// application object closes every framework window still open.
#include "client/browser/XiBrApplication.h"

#include "client/browser/application/AnalysisWindow.h"
#include "framework/app/XiFrameworkState.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinHostState.h"
#include "xi/XiFontUse.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include <memory>

namespace {

int g_argc = 1;
char g_name[] = "client_tests";
char* g_argv[] = {g_name, nullptr};

void Registration(XinSystemSetup* setup) {
  static int32_t rect[4] = {0, 0, 600, 800};
  setup->initial_rect = rect;
  setup->title = "Application destroy test";
  setup->app_name = "KrApplicationDestroyTest";
  setup->event_handler = &XiApplication::TaskWindowEvent;
  setup->workbook_mode = 1;
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

class XiBrApplicationDestroyTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinHostReset();
    XiFrameworkReset();
    host_ = std::make_unique<CROVEDOApp>();
    ASSERT_TRUE(host_->InitInstance(g_argc, g_argv, Registration));
    xi_term();
    xi_init_once();
    xi_pref_defaults_restore();
    Pump();
  }
  void TearDown() override {
    Pump();
    XiFrameworkReset();
    host_.reset();
    Pump();
    xi_pref_defaults_restore();
  }
  static XiHandle<AnalysisWindowImp> Open(const char* text) {
    XiHandle<AnalysisWindowImp> window(new AnalysisWindowImp(XiString(text)));
    EXPECT_TRUE(window->Create());
    Pump();
    EXPECT_TRUE(window->IsCreated());
    return window;
  }
  std::unique_ptr<CROVEDOApp> host_;
};

TEST_F(XiBrApplicationDestroyTest, DestroyingTheApplicationClosesEveryOpenWindow) {
  auto application = std::make_unique<XiBrApplication>();
  const XiHandle<AnalysisWindowImp> first = Open("first");
  const XiHandle<AnalysisWindowImp> second = Open("second");
  ASSERT_FALSE(first->IsClosed());
  ASSERT_FALSE(second->IsClosed());
  application.reset();
  Pump();
  EXPECT_TRUE(first->IsClosed());
  EXPECT_TRUE(second->IsClosed());
  EXPECT_FALSE(XiFramework().firstWindow) << "no window is left in the chain";
}

TEST_F(XiBrApplicationDestroyTest, DestroyingTheApplicationWithoutWindowsLeavesTheHostAlone) {
  auto application = std::make_unique<XiBrApplication>();
  application.reset();
  Pump();
  EXPECT_FALSE(XiFramework().firstWindow);
  EXPECT_EQ(XiBrApplication::Instance(), nullptr);
}

} // namespace
