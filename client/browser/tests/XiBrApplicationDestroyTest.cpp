// The browser application's end on a started offscreen host: destroying the
// application object closes every framework window still open, and an end
// that goes ahead closes the consoles that scripts opened.
#include "client/browser/XiBrApplication.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "framework/console/XiTextWindow.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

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
  //! A framework window that is not modal, created and left open.
  static XiHandle<XiWindowImp> Open(const char* title) {
    XiHandle<XiInterfaceImp> itf(new XiInterfaceImp(1));
    itf->SetTitle(XiString(title));
    XiHandle<XiWindowImp> window(new XiWindowImp(itf));
    EXPECT_TRUE(window->Create());
    Pump();
    EXPECT_TRUE(window->IsCreated());
    return window;
  }
  std::unique_ptr<CROVEDOApp> host_;
};

TEST_F(XiBrApplicationDestroyTest, DestroyingTheApplicationClosesEveryOpenWindow) {
  auto application = std::make_unique<XiBrApplication>();
  const XiHandle<XiWindowImp> first = Open("first");
  const XiHandle<XiWindowImp> second = Open("second");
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

//! An action that notes, when it goes, whether the application's context still stood.
class WitnessAction : public XiResActionImp {
  XI_CHAINED_IDENTITY(WitnessAction, XiResActionImp)
public:
  WitnessAction(const XiBrApplication& application, bool& contextStood)
      : application_(application), contextStood_(contextStood) {}
  ~WitnessAction() override { contextStood_ = application_.GetContext().IsSet(); }
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override { return XiResActionStatus::Normal; }
  XiResAction Clone() const override { return XiResAction(new WitnessAction(application_, contextStood_)); }

private:
  const XiBrApplication& application_;
  bool& contextStood_;
};

XI_DEFINE_IDENTITY(WitnessAction)

TEST_F(XiBrApplicationDestroyTest, TheExitActionGoesWhileTheContextStillStands) {
  bool contextStood = false;
  {
    XiBrApplication application;
    application.SetExitAction(XiResAction(new WitnessAction(application, contextStood)));
  }
  EXPECT_TRUE(contextStood);
}

// Consoles at the end ------------------------------------------------------------------------

//! The application whose exit question the test answers (1: "Cancel").
class QuestionedApplication : public XiBrApplication {
public:
  int16_t Ask(const char*, const char*, const char*, const char*, ...) override { return answer; }
  int16_t answer = 0;
};

struct ConsoleEndCase {
  const char* name;
  bool immediate;
  int16_t answer;     //!< to the exit question
  bool ends;
};

class XiBrApplicationConsoleEndTest : public XiBrApplicationDestroyTest,
                                      public ::testing::WithParamInterface<ConsoleEndCase> {};

TEST_P(XiBrApplicationConsoleEndTest, AnEndThatGoesAheadClosesTheConsolesScriptsOpened) {
  QuestionedApplication application;
  application.SetExitQuestion(XiString("Really end?"));
  application.answer = GetParam().answer;
  const XinRect rect{10, 10, 110, 210};
  // A console as a script opens it: kept (a close only hides it) and hidden already.
  XinWindow* console = TextWindowCreate("Script output", nullptr, -1, nullptr, &rect, 1, 0, 0, 1);
  ASSERT_NE(console, nullptr);
  TextWindowDestroy(console);
  Pump();
  const int32_t before = TextWindowCount();
  EXPECT_EQ(application.PrepareEnd(GetParam().immediate, XiString()), GetParam().ends);
  EXPECT_EQ(TextWindowRecordGet(console) == nullptr, GetParam().ends);
  EXPECT_EQ(TextWindowCount(), GetParam().ends ? before - 1 : before);
  TextWindowForceDestroy(console);
  Pump();
}

const ConsoleEndCase kConsoleEnds[] = {
    {"Immediate", true, 1, true},
    {"Agreed", false, 0, true},
    {"Cancelled", false, 1, false},
};

INSTANTIATE_TEST_SUITE_P(Ends, XiBrApplicationConsoleEndTest, ::testing::ValuesIn(kConsoleEnds),
                         [](const ::testing::TestParamInfo<ConsoleEndCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
