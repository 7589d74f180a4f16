// Framework windows over the real interface layer: created one at a time in
// call order, opened into the application's chain, placed, found by title,
// closed once, and told of mouse rest.
#include "framework/app/XiWindow.h"

#include "framework/app/XiFrameworkState.h"
#include "framework/app/XiInterface.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"

#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

class XiWindowTest : public ::testing::Test {
protected:
  //! A window over a test interface with one button; not created yet.
  XiHandle<XiTestWindowImp> Make(const char* title, int32_t buttonId = 0) {
    XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(100));
    itf->SetTitle(XiString(title));
    itf->AddChild(XiControl(new XiTestButtonImp(buttonId)));
    XiHandle<XiTestWindowImp> window(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
    window->SetTitle(XiString(title));
    return window;
  }
  //! A window whose interface cannot be created: two of its controls ask for the same id.
  XiHandle<XiTestWindowImp> MakeFailing(const char* title) {
    XiHandle<XiTestWindowImp> window = Make(title, 7);
    window->GetInterface()->AddChild(XiControl(new XiTestButtonImp(7)));
    return window;
  }
  static std::vector<XiWindowImp*> Chain() {
    std::vector<XiWindowImp*> chain;
    for (XiWindowImp* window = XiFramework().firstWindow.Get(); window; window = window->GetNextWindow().Get())
      chain.push_back(window);
    return chain;
  }

  XiFrameworkTestHost host_;
};

TEST_F(XiWindowTest, ACreatedWindowOpensIntoTheChain) {
  const auto window = Make("First");
  ASSERT_TRUE(window->Create());
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(window->IsCreated());
  EXPECT_NE(window->GetNativeWindow(), nullptr);
  EXPECT_FALSE(XiFramework().pendingWindow);
  EXPECT_EQ(Chain(), std::vector<XiWindowImp*>{window.Get()});
  EXPECT_EQ(XiWindowImp::FindByNativeWindow(window->GetNativeWindow()).Get(), window.Get());
  EXPECT_TRUE(window->GetInterface()->GetChild(0)->IsCreated());
  EXPECT_EQ(window->GetInterface()->GetChild(0)->GetId(), 1) << "an id of 0 gets the interface's next free id";
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(Chain().empty());
}

TEST_F(XiWindowTest, WindowsAskedForWhileOneIsPendingWaitAndOpenInCallOrder) {
  const auto first = Make("First");
  const auto second = Make("Second");
  const auto third = Make("Third");
  bool queuedWhilePending = false;
  static_cast<XiTestInterfaceImp*>(first->GetInterface().Get())->beforeCreate = [&] {
    ASSERT_EQ(XiFramework().pendingWindow.Get(), first.Get());
    EXPECT_TRUE(second->Create());
    EXPECT_TRUE(third->Create());
    queuedWhilePending = !second->IsCreated() && XiFramework().creationQueue.size() == 2;
  };
  ASSERT_TRUE(first->Create());
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(queuedWhilePending);
  EXPECT_TRUE(second->IsCreated());
  EXPECT_TRUE(third->IsCreated());
  EXPECT_TRUE(XiFramework().creationQueue.empty());
  EXPECT_EQ(Chain(), (std::vector<XiWindowImp*>{first.Get(), second.Get(), third.Get()}));
  EXPECT_TRUE(XiWindowImp::CloseAllWindows(nullptr));
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(Chain().empty());
}

TEST_F(XiWindowTest, AQueuedWindowThatFailsClearsThePendingMarkAndTheNextOneStarts) {
  const auto first = Make("First");
  const auto failing = MakeFailing("Failing");
  const auto last = Make("Last");
  static_cast<XiTestInterfaceImp*>(first->GetInterface().Get())->beforeCreate = [&] {
    (void)failing->Create();
    (void)last->Create();
  };
  ASSERT_TRUE(first->Create());
  XiFrameworkTestHost::Pump();
  EXPECT_FALSE(failing->IsCreated());
  EXPECT_FALSE(XiFramework().pendingWindow) << "the failed window is no longer pending";
  EXPECT_TRUE(last->IsCreated()) << "the window after the failed one was created";
  EXPECT_TRUE(XiFramework().creationQueue.empty());
  EXPECT_EQ(Chain(), (std::vector<XiWindowImp*>{first.Get(), last.Get()}));
  const auto later = Make("Later");
  EXPECT_TRUE(later->Create());
  EXPECT_TRUE(later->IsCreated());
  EXPECT_TRUE(XiWindowImp::CloseAllWindows(nullptr));
  XiFrameworkTestHost::Pump();
}

TEST_F(XiWindowTest, AWindowThatCannotBeCreatedAnswersFalseAndLeavesNoPendingWindow) {
  const auto failing = MakeFailing("Failing");
  EXPECT_FALSE(failing->Create());
  EXPECT_FALSE(XiFramework().pendingWindow);
  const auto next = Make("Next");
  EXPECT_TRUE(next->Create());
  EXPECT_TRUE(next->IsCreated());
  EXPECT_TRUE(next->Close(false));
  XiFrameworkTestHost::Pump();
}

TEST_F(XiWindowTest, ACentredWindowSitsInTheMiddleOfTheMainWindow) {
  const auto window = Make("Centred");
  window->GetInterface()->SetWindowOption(1);
  ASSERT_TRUE(window->Create());
  XinRect main{};
  XinWindowRectGet(XinMainWindowGet(), &main);
  XinWindowRectTranslate(XinMainWindowGet(), XinScreenWindowGet(), &main);
  const XiRect placed = window->GetInterface()->GetRequestedRect();
  EXPECT_EQ(placed.top, (main.bottom - main.top - 200) / 2 + main.top);
  EXPECT_EQ(placed.left, (main.right - main.left - 300) / 2 + main.left);
  EXPECT_EQ(placed.Height(), 200);
  EXPECT_EQ(placed.Width(), 300);
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
}

TEST_F(XiWindowTest, APositionWithoutSizeKeepsTheComputedSize) {
  const auto window = Make("Placed");
  window->GetInterface()->SetRequestedRect(XiRect(30, 40, 30, 40));
  ASSERT_TRUE(window->Create());
  EXPECT_TRUE(window->GetInterface()->GetRequestedRect().Equals(XiRect(30, 40, 230, 340)));
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
}

TEST_F(XiWindowTest, AnAnchoredWindowOpensBelowItsAnchorAndIsShownOnceCreated) {
  const auto window = Make("Drop-down");
  window->GetInterface()->SetAnchored(true);
  window->GetInterface()->SetRequestedRect(XiRect(50, 60, 70, 160));
  ASSERT_TRUE(window->Create());
  EXPECT_TRUE(window->GetInterface()->GetRequestedRect().Equals(XiRect(70, 60, 270, 360)));
  EXPECT_TRUE(window->IsVisible()) << "hidden while it was built, shown once created";
  XinRect outer{}, screen{};
  XinWindowOuterRectGet(window->GetNativeWindow(), &outer);
  XinWindowRectGet(XinScreenWindowGet(), &screen);
  EXPECT_LE(outer.bottom, screen.bottom);
  EXPECT_LE(outer.right, screen.right);
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
}

TEST_F(XiWindowTest, AnAnchoredPositionWithoutSizeIsAPositionAndTheWindowIsNotHidden) {
  const auto window = Make("Placed");
  XiInterfaceImp* itf = window->GetInterface().Get();
  itf->SetAnchored(true);
  itf->SetRequestedRect(XiRect(10, 20, 10, 20));
  bool startsHidden = true;
  static_cast<XiTestInterfaceImp*>(itf)->beforeCreate = [&] {
    startsHidden = itf->InterfaceDefinition()->visible == 0;
  };
  ASSERT_TRUE(window->Create());
  const XiRect placed = itf->GetRequestedRect();
  EXPECT_EQ(placed.top, 10);
  EXPECT_EQ(placed.left, 20);
  EXPECT_TRUE(placed.Equals(XiRect(10, 20, 210, 320)));
  EXPECT_FALSE(startsHidden) << "only an anchor with a size hides the window while it is built";
  EXPECT_TRUE(window->IsVisible());
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
}

//! An anchor near an edge of the 1280 x 1024 screen and the pop-up that opens at it.
struct AnchorCase {
  const char* name;
  XiRect anchor;
  int32_t width; //!< the window's computed width (its height is 200)
  bool above;    //!< it opens above the anchor, else with its client area right below it
  int32_t right; //!< the outer right edge after a move to the left; 0: the client area keeps the anchor's left
  int32_t left;  //!< the outer left edge when checked; -1: not checked
};

const AnchorCase kAnchorCases[] = {
    {"BelowWhenItFits", XiRect(50, 60, 70, 160), 300, false, 0, -1},
    {"AboveWhenItDoesNotFitBelow", XiRect(900, 60, 920, 160), 300, true, 0, -1},
    {"MovedLeftWhenItSticksOutToTheRight", XiRect(50, 1100, 70, 1200), 300, false, 1280, -1},
    {"NeverMovedPastTheScreensLeftEdge", XiRect(50, 100, 70, 200), 1400, false, 0, 0},
    {"AboveAndMovedLeftInTheCorner", XiRect(900, 1100, 920, 1200), 300, true, 1280, -1},
};

class XiAnchoredWindowTest : public XiWindowTest, public ::testing::WithParamInterface<AnchorCase> {};

TEST_P(XiAnchoredWindowTest, AnAnchoredPopupStaysOnTheScreen) {
  const AnchorCase& c = GetParam();
  XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(100, 200, c.width));
  itf->AddChild(XiControl(new XiTestButtonImp(0)));
  const XiHandle<XiTestWindowImp> window(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
  itf->SetWindowOption(2); // a pop-up that goes when it loses the focus, as drop-downs do
  itf->SetAnchored(true);
  itf->SetRequestedRect(c.anchor);
  ASSERT_TRUE(window->Create());
  EXPECT_TRUE(window->IsVisible());
  XinRect outer{}, client{}, screen{};
  XinWindowOuterRectGet(window->GetNativeWindow(), &outer);
  XinWindowRectGet(window->GetNativeWindow(), &client);
  XinWindowRectTranslate(window->GetNativeWindow(), XinScreenWindowGet(), &client);
  XinWindowRectGet(XinScreenWindowGet(), &screen);
  ASSERT_EQ(screen.bottom, 1024);
  ASSERT_EQ(screen.right, 1280);
  // Moving keeps the size: the client area is the computed size with the same margin both ways.
  EXPECT_EQ(client.right - client.left - c.width, client.bottom - client.top - 200);
  EXPECT_LE(outer.bottom, screen.bottom);
  EXPECT_GE(outer.left, screen.left);
  if (outer.right - outer.left <= screen.right - screen.left) {
    EXPECT_LE(outer.right, screen.right);
  }
  if (c.above) {
    EXPECT_LE(outer.bottom, c.anchor.top) << "it opens above the anchor";
    EXPECT_GT(outer.bottom, c.anchor.top - 10) << "right above it";
  } else {
    EXPECT_EQ(client.top, c.anchor.bottom) << "its client area starts right below the anchor";
  }
  if (c.right) {
    EXPECT_EQ(outer.right, c.right) << "moved left by what stuck out";
  } else if (c.left < 0) {
    EXPECT_EQ(client.left, c.anchor.left);
  }
  if (c.left >= 0) {
    EXPECT_EQ(outer.left, c.left) << "no further left than the screen";
  }
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
}

INSTANTIATE_TEST_SUITE_P(Edges, XiAnchoredWindowTest, ::testing::ValuesIn(kAnchorCases),
                         [](const ::testing::TestParamInfo<AnchorCase>& info) {
                           return std::string(info.param.name);
                         });

//! Records the order in which close clients hear of a destroyed window.
class OrderClientImp : public XiNotifyCloseClientImp {
public:
  OrderClientImp(std::vector<int>& heard, int number) : heard_(heard), number_(number) {}
  void OnWindowClosed() override { heard_.push_back(number_); }

private:
  std::vector<int>& heard_;
  int number_;
};

TEST_F(XiWindowTest, CloseClientsHearOfTheDestructionInTheirOrder) {
  const auto window = Make("Clients");
  std::vector<int> heard;
  const XiHandle<XiNotifyCloseClientImp> first(new OrderClientImp(heard, 1)), second(new OrderClientImp(heard, 2)),
      removed(new OrderClientImp(heard, 3));
  window->AddCloseClient(first);
  window->AddCloseClient(removed);
  window->AddCloseClient(second);
  window->RemoveCloseClient(removed);
  ASSERT_TRUE(window->Create());
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(heard, (std::vector<int>{1, 2}));
  window->AddCloseClient(removed);
  EXPECT_TRUE(window->Close(false));
  EXPECT_EQ(heard, (std::vector<int>{1, 2})) << "a closed window takes no more clients";
}

TEST_F(XiWindowTest, TitlesAreFoundIgnoringCaseAndCounted) {
  const auto first = Make("Orders");
  const auto second = Make("ORDERS");
  const auto other = Make("Customers");
  ASSERT_TRUE(first->Create());
  ASSERT_TRUE(second->Create());
  ASSERT_TRUE(other->Create());
  EXPECT_EQ(XiWindowImp::FindByTitle(XiString("orders")).Get(), first.Get());
  EXPECT_EQ(XiWindowImp::FindByTitleN(XiString("orders"), 2).Get(), second.Get());
  EXPECT_FALSE(XiWindowImp::FindByTitleN(XiString("customers"), 2)) << "only one such window";
  EXPECT_EQ(XiWindowImp::TitleIndex(second.Get()), 2);
  EXPECT_EQ(XiWindowImp::TitleIndex(other.Get()), 1);
  XiWindowImp::CloseByTitle(XiString("Orders"), true);
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(Chain(), std::vector<XiWindowImp*>{other.Get()});
  EXPECT_EQ(XiWindowImp::TitleIndex(first.Get()), 0) << "no longer in the chain";
  EXPECT_TRUE(other->Close(false));
  XiFrameworkTestHost::Pump();
}

TEST_F(XiWindowTest, ClosingTwiceAsksTheControlsOnce) {
  const auto window = Make("Twice");
  const XiHandle<XiTestNativeImp> native(new XiTestNativeImp(0));
  window->GetInterface()->AddChild(XiControl(native.Get()));
  ASSERT_TRUE(window->Create());
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(window->IsClosed());
  EXPECT_TRUE(window->Close(false));
  EXPECT_EQ(native->closeChecks, 1);
  EXPECT_EQ(native->destroyed, 1) << "the native-event child heard of the destruction";
  EXPECT_TRUE(native->IsTornDown());
  EXPECT_FALSE(native->GetInterface());
  EXPECT_EQ(XiString(""), native->GetToolTip()) << "a control kept past its window reaches no freed object";
  EXPECT_EQ(window->GetNativeWindow(), nullptr);
  EXPECT_TRUE(window->GetClientRect().IsAllZero());
}

TEST_F(XiWindowTest, AWindowThatRefusesToCloseStaysOpenAndStopsCloseAll) {
  const auto window = Make("Stubborn");
  const XiHandle<XiTestNativeImp> native(new XiTestNativeImp(0));
  native->allowClose = false;
  window->GetInterface()->AddChild(XiControl(native.Get()));
  ASSERT_TRUE(window->Create());
  EXPECT_FALSE(window->Close(false));
  EXPECT_FALSE(XiWindowImp::CloseAllWindows(nullptr));
  EXPECT_FALSE(window->IsClosed());
  EXPECT_TRUE(std::find(window->calls.begin(), window->calls.end(), "OnClose") == window->calls.end());
  native->allowClose = true;
  EXPECT_TRUE(XiWindowImp::CloseAllWindows(nullptr));
  XiFrameworkTestHost::Pump();
}

TEST_F(XiWindowTest, AMouseHeldStillProducesOneRestAndMovingRestartsTheTimer) {
  const auto window = Make("Rest");
  const XiHandle<XiTestNativeImp> native(new XiTestNativeImp(0));
  window->GetInterface()->AddChild(XiControl(native.Get()));
  ASSERT_TRUE(window->Create());
  XiMouseEvent move;
  move.point = XiPoint(XinPoint{12, 34});
  window->OnMouseMove(move);
  QTest::qWait(300);
  move.point = XiPoint(XinPoint{15, 36});
  window->OnMouseMove(move);
  QTest::qWait(400);
  EXPECT_TRUE(window->rests.empty()) << "the second move restarted the 600 ms";
  QTest::qWait(700);
  ASSERT_EQ(window->rests.size(), 1u);
  EXPECT_EQ(window->rests[0].v, 15);
  EXPECT_EQ(window->rests[0].h, 36);
  ASSERT_EQ(native->rests.size(), 1u);
  QTest::qWait(700);
  EXPECT_EQ(window->rests.size(), 1u) << "one rest per stillness";
  EXPECT_TRUE(window->Close(false));
  XiFrameworkTestHost::Pump();
}

struct FrameCase {
  int32_t kind;
  bool menu;
  int32_t height, width, width2; //!< metric numbers; -1 for 1, 0 for none, 100 + n for metric 8 + metric n
};

int32_t Metric(int32_t code) {
  if (code == -1)
    return 1;
  if (code == 0)
    return 0;
  if (code > 100)
    return XinMetricGet(8) + XinMetricGet(code - 100);
  return XinMetricGet(code);
}

const FrameCase kFrames[] = {
    {0, false, 8, 9, 8}, {1, false, 6, 7, 6}, {2, false, 8, 9, 8}, {3, false, -1, -1, -1},
    {4, false, 116, 0, 0}, {5, false, 116, 0, 0}, {6, false, 0, 0, 0},
};

class XiWindowFrameTest : public ::testing::TestWithParam<FrameCase> {
protected:
  XiFrameworkTestHost host_;
};

TEST_P(XiWindowFrameTest, FrameSizesComeFromTheMetricsOfTheKind) {
  const FrameCase& c = GetParam();
  EXPECT_EQ(XiWindowImp::FrameHeight(c.kind, c.menu), Metric(c.height));
  EXPECT_EQ(XiWindowImp::FrameWidth(c.kind), Metric(c.width));
  EXPECT_EQ(XiWindowImp::FrameWidth2(c.kind), Metric(c.width2));
}

INSTANTIATE_TEST_SUITE_P(Kinds, XiWindowFrameTest, ::testing::ValuesIn(kFrames));

TEST(XiWindowFrameMenuTest, AMenuBarAddsTheMenuHeightToMainAndChildFrames) {
  XiFrameworkTestHost host;
  EXPECT_EQ(XiWindowImp::FrameHeight(0, true), XinMetricGet(8) + XinMetricGet(15));
  EXPECT_EQ(XiWindowImp::FrameHeight(1, true), XinMetricGet(6) + XinMetricGet(15));
  EXPECT_EQ(XiWindowImp::FrameHeight(2, true), XinMetricGet(8)) << "a popup has no menu bar";
}

} // namespace

namespace {

// --- a modal window closed while it is being made ---------------------------------

//! A test window that runs a step once it exists.
class XiStepWindowImp : public XiTestWindowImp {
public:
  using XiTestWindowImp::XiTestWindowImp;
  void OnCreated() override {
    XiTestWindowImp::OnCreated();
    if (onCreated)
      onCreated(*this);
  }
  std::function<void(XiWindowImp&)> onCreated;
};

enum class ModalClose { kOnCreated, kInItsLoop, kByItsFrame };

struct ModalCloseCase {
  const char* name;
  ModalClose at;
};

class XiModalWindowTest : public XiWindowTest, public ::testing::WithParamInterface<ModalCloseCase> {};

// A modal window's loop runs inside its creation: a close in its creation hook or in the
// loop ends the loop, Create answers true once the window is gone, and the framework is free
// for the next window.
TEST_P(XiModalWindowTest, ClosedWhileBeingMadeItEndsItsCreationCleanly) {
  const ModalCloseCase& c = GetParam();
  XiHandle<XiTestInterfaceImp> itf(new XiTestInterfaceImp(100));
  itf->SetTitle(XiString("Modal"));
  itf->AddChild(XiControl(new XiTestButtonImp(0)));
  itf->SetWindowOption(3);
  XiHandle<XiStepWindowImp> window(new XiStepWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
  int asked = 0; // close requests that were taken
  if (c.at == ModalClose::kOnCreated)
    window->onCreated = [&](XiWindowImp& self) { asked += self.Close(false) ? 1 : 0; };
  else if (c.at == ModalClose::kInItsLoop)
    QTimer::singleShot(50, [&] { asked += window->Close(false) ? 1 : 0; });
  else
    QTimer::singleShot(50, [&] {
      ++asked; // the frame asks; the window decides
      XinWindowHostGet(window->GetNativeWindow(), nullptr)->window()->close();
    });
  ASSERT_TRUE(window->Create());
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window->IsClosed());
  EXPECT_EQ(window->GetNativeWindow(), nullptr);
  XiFrameworkTestHost::Pump();
  EXPECT_FALSE(XiFramework().pendingWindow);
  EXPECT_TRUE(Chain().empty());
  const auto next = Make("Next");
  ASSERT_TRUE(next->Create());
  EXPECT_TRUE(next->IsCreated());
  EXPECT_TRUE(next->Close(false));
  XiFrameworkTestHost::Pump();
}

const ModalCloseCase kModalCloseCases[] = {
    {"InItsCreationHook", ModalClose::kOnCreated},
    {"InItsLoop", ModalClose::kInItsLoop},
    {"ByItsFrameInItsLoop", ModalClose::kByItsFrame},
};

INSTANTIATE_TEST_SUITE_P(Cases, XiModalWindowTest, ::testing::ValuesIn(kModalCloseCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
