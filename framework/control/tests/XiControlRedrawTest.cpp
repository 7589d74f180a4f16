// The control base once its interface exists: a redraw reaches the window as
// a paint of the control before it returns, and an interface made with window
// option 3 delivers what its creation queued before its creation returns.
#include "framework/control/XiControl.h"

#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "xi/XiEvent.h"
#include "xi/XiInterface.h"

#include <QTimer>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

//! A self-drawn control that records the paints that reach it, in order.
class PaintRecordingImp : public XiTestNativeImp {
public:
  PaintRecordingImp() : XiTestNativeImp(0) {}
  void OnUpdate(const XiRect& rect) override {
    calls.push_back("OnUpdate");
    updates.push_back(rect);
  }
  void Draw(const XiRect&) override { calls.push_back("Draw"); }
  std::vector<std::string> calls;
  std::vector<XiRect> updates;
};

class XiControlRedrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100));
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
  }
  void TearDown() override {
    if (window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }

  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
};

TEST_F(XiControlRedrawTest, ARedrawSendsOneUpdateOfItsRectangleToTheWindowBeforeItDraws) {
  XiHandle<PaintRecordingImp> control(new PaintRecordingImp);
  itf_->AddChild(XiControl(control.Get()));
  ASSERT_TRUE(window_->Create());
  XiFrameworkTestHost::Pump();
  control->calls.clear();
  control->updates.clear();
  const XiRect rect(44, 10, 60, 90);
  control->Redraw(rect);
  ASSERT_EQ(control->updates.size(), 1u) << "the update is delivered before the redraw returns";
  EXPECT_TRUE(control->updates[0].Equals(rect));
  ASSERT_FALSE(control->calls.empty());
  EXPECT_EQ(control->calls.front(), "OnUpdate");
  EXPECT_EQ(control->calls.back(), "Draw");
}

// A modal window's loop runs inside its creation: an event queued for another window just
// before the modal one closes is still waiting when the loop ends.
TEST_F(XiControlRedrawTest, AModalInterfaceDeliversTheQueuedEventsBeforeItsCreationReturns) {
  XiHandle<XiTestInterfaceImp> otherItf(new XiTestInterfaceImp(101));
  XiHandle<XiTestButtonImp> button(new XiTestButtonImp(0));
  otherItf->AddChild(XiControl(button.Get()));
  XiHandle<XiTestWindowImp> other(new XiTestWindowImp(XiHandle<XiInterfaceImp>(otherItf.Get())));
  ASSERT_TRUE(other->Create());
  XiFrameworkTestHost::Pump();
  itf_->AddChild(XiControl(new XiTestButtonImp(0)));
  itf_->SetWindowOption(3);
  QTimer::singleShot(50, [&] {
    const XI_EVENT pressed = xi_event_make(XIE_BUTTON, button->GetXiObject());
    xi_event_defer(&pressed, otherItf->GetXiObject());
    EXPECT_TRUE(window_->Close(false));
  });
  ASSERT_TRUE(window_->Create());
  EXPECT_EQ(button->buttons, 1) << "the queued press reached the other window's button";
  (void)other->Close(true);
}

} // namespace
