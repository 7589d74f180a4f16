// The conversion's analysis window made offscreen on a started host, and the
// application's wait for it: the text reaches its field once it exists, and
// only "Continue" counts as the user's agreement (the "Cancel" button and the
// frame's close refuse).
#include "client/browser/application/AnalysisWindow.h"

#include "client/browser/XiBrApplication.h"
#include "framework/app/XiFrameworkState.h"
#include "framework/app/XiInterface.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinHostState.h"
#include "xi/XiFontUse.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <string>


namespace {

int g_argc = 1;
char g_name[] = "client_tests";
char* g_argv[] = {g_name, nullptr};

void Registration(XinSystemSetup* setup) {
  static int32_t rect[4] = {0, 0, 600, 800};
  setup->initial_rect = rect;
  setup->title = "Analysis test";
  setup->app_name = "KrAnalysisTest";
  setup->event_handler = &XiApplication::TaskWindowEvent;
  setup->workbook_mode = 1;
}

void Pump() {
  for (int i = 0; i < 3; ++i) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
}

//! One started host for the whole suite (the host's start and end touch program-wide state).
class AnalysisWindowOffscreenTest : public ::testing::Test {
protected:
  static void SetUpTestSuite() {
    XinHostReset();
    XiFrameworkReset();
    host_ = new CROVEDOApp();
    ASSERT_TRUE(host_->InitInstance(g_argc, g_argv, Registration));
    xi_term();
    xi_init_once();
    xi_pref_defaults_restore();
    application_ = new XiBrApplication();
    Pump();
  }
  static void TearDownTestSuite() {
    Pump();
    XiFrameworkReset();
    delete host_;
    host_ = nullptr;
    Pump();
    delete application_;
    application_ = nullptr;
    xi_pref_defaults_restore();
  }
  void TearDown() override {
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    Pump();
  }
  //! The window made on the text; the user's step follows.
  void Show(const char* text, const std::function<void()>& step) {
    window_ = XiHandle<AnalysisWindowImp>(new AnalysisWindowImp(XiString(text)));
    ASSERT_TRUE(window_->Create());
    Pump();
    ASSERT_TRUE(window_->IsCreated());
    shownText = Control(AnalysisWindowImp::kTextId)->GetText().GetText();
    shownTitle = window_->GetInterface()->GetText().GetText();
    step();
    Pump();
  }
  XiControl Control(int32_t id) { return window_->GetInterface()->FindControl(id); }

  static CROVEDOApp* host_;
  static XiBrApplication* application_;
  XiHandle<AnalysisWindowImp> window_;
  std::string shownText;
  std::string shownTitle;
};

CROVEDOApp* AnalysisWindowOffscreenTest::host_ = nullptr;
XiBrApplication* AnalysisWindowOffscreenTest::application_ = nullptr;

TEST_F(AnalysisWindowOffscreenTest, TheFieldShowsTheAnalysisOnceTheWindowExists) {
  Show("Table Customer: converted", [this] { (void)window_->Close(false); });
  EXPECT_EQ(shownText, "Table Customer: converted");
  EXPECT_EQ(shownTitle, AnalysisWindowImp::kTitle);
}

struct CloseCase {
  const char* name;
  int32_t button; //!< 0: the frame closes the window
  bool cancelled;
};

const CloseCase kCloseCases[] = {
    {"ContinueAgrees", AnalysisWindowImp::kContinueId, false},
    {"CancelRefuses", AnalysisWindowImp::kCancelId, true},
    {"TheFrameRefuses", 0, true},
};

//! The user's answer in the window: a button, or the frame's close.
void Answer(AnalysisWindowImp& window, const CloseCase& answer) {
  if (answer.button != 0)
    EXPECT_TRUE(window.OnButton(window.GetInterface()->FindControl(answer.button)));
  else
    EXPECT_TRUE(window.Close(false));
}

TEST_F(AnalysisWindowOffscreenTest, TheWindowClosesAndTellsWhetherToGoOn) {
  for (const CloseCase& answer : kCloseCases) {
    SCOPED_TRACE(answer.name);
    Show("text", [this, &answer] { Answer(*window_, answer); });
    EXPECT_TRUE(window_->IsClosed());
    EXPECT_EQ(window_->IsCancelled(), answer.cancelled);
  }
}

TEST_F(AnalysisWindowOffscreenTest, TheApplicationWaitsUntilTheWindowCloses) {
  for (const CloseCase& answer : kCloseCases) {
    SCOPED_TRACE(answer.name);
    QTimer::singleShot(100, [&answer] {
      for (XiWindow window = XiFramework().firstWindow; window; window = window->GetNextWindow()) {
        if (auto* analysis = dynamic_cast<AnalysisWindowImp*>(window.Get()); analysis && !analysis->IsClosed()) {
          Answer(*analysis, answer);
          return;
        }
      }
      ADD_FAILURE() << "no analysis window open";
    });
    EXPECT_EQ(application_->RunAnalysisWindow(XiString("text")), !answer.cancelled);
    Pump();
  }
}

} // namespace
