// The conversion's analysis window made offscreen on a started host, and the
// application's wait for it: the text reaches its field once it exists, and
// only "Continue" counts as the user's agreement (the "Cancel" button and the
// frame's close refuse).
#include "client/browser/application/AnalysisWindow.h"

#include "client/browser/tests/BrowserApplicationSuite.h"
#include "framework/app/XiInterface.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTimer>

#include <functional>
#include <memory>
#include <string>

namespace {

using browsertest::Pump;

//! One started host for the whole suite (the host's start and end touch program-wide state).
class AnalysisWindowOffscreenTest : public browsertest::BrowserApplicationSuite {
protected:
  void TearDown() override {
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    Pump();
  }
  //! The window made on the text; the user's step follows once it exists, and the window
  //! is waited for until the step has closed it (a modal form's creation returns closed).
  void Show(const char* text, const std::function<void()>& step) {
    window_ = XiHandle<AnalysisWindowImp>(new AnalysisWindowImp(XiString(text)));
    bool stepped = false;
    QTimer::singleShot(50, [this, &step, &stepped] {
      stepped = true;
      ASSERT_TRUE(window_->IsCreated());
      shownText = Control(AnalysisWindowImp::kTextId)->GetText().GetText();
      shownTitle = window_->GetInterface()->GetText().GetText();
      step();
    });
    // A step that failed before closing the window must not leave the loop running.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [this] {
      ADD_FAILURE() << "the step did not close the window";
      (void)window_->Close(true);
    });
    guard.start(10000);
    ASSERT_TRUE(window_->Create());
    while (!window_->IsClosed() && guard.isActive())
      QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    guard.stop();
    EXPECT_TRUE(stepped);
    EXPECT_TRUE(window_->IsClosed());
    Pump();
  }
  XiControl Control(int32_t id) { return window_->GetInterface()->FindControl(id); }

  XiHandle<AnalysisWindowImp> window_;
  std::string shownText;
  std::string shownTitle;
};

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
