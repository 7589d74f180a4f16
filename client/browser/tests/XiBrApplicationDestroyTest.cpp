// The browser application's end on a started offscreen host: destroying the
// application object closes every framework window still open.
#include "client/browser/XiBrApplication.h"

#include "client/browser/application/AnalysisWindow.h"
#include "client/browser/tests/BrowserHostSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using browsertest::Pump;

class XiBrApplicationDestroyTest : public ::testing::Test {
protected:
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr);
    Pump();
  }
  void TearDown() override {
    browsertest::StopHost(host_);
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
