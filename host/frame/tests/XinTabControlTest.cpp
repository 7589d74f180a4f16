#include "host/frame/XinTabControl.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/tests/XinTestHost.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

class XinTabControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    record_.id = 5;
    record_.rect = XinRect{10, 10, 150, 250};
    record_.entries.resize(3);
    ASSERT_TRUE(Set().AddTabControl(&record_));
    for (int32_t data : {1, 2, 3}) {
      int32_t value = data;
      ASSERT_TRUE(Set().InsertTab(5, QStringLiteral("Tab %1").arg(data), &value, nullptr));
    }
    XinRecorded().clear();
  }
  XinTabControlSet& Set() { return window_->core->TabControls(); }

  XinTestHost host_;
  XinRect rect_{10, 10, 210, 310};
  XinWindow* window_ = nullptr;
  XinTabRecord record_;
};

TEST_F(XinTabControlTest, EmptyTextOrDataBelowOneIsRefused) {
  int32_t data = 9;
  EXPECT_FALSE(Set().InsertTab(5, QString(), &data, nullptr));
  int32_t zero = 0;
  EXPECT_FALSE(Set().InsertTab(5, QStringLiteral("x"), &zero, nullptr));
  EXPECT_EQ(Set().Find(5)->GetItemCount(), 3);
  EXPECT_EQ(Set().CurrentTab(0), 0);
  EXPECT_EQ(Set().CurrentTab(77), -1);
  EXPECT_EQ(Set().ChangeAllowed(77), 1);
}

TEST_F(XinTabControlTest, TwoControlsWithOneIdReachTheFirst) {
  XinTabRecord again = record_;
  again.rect = XinRect{160, 10, 190, 250};
  ASSERT_TRUE(Set().AddTabControl(&again));
  EXPECT_EQ(Set().Find(5)->GetItemCount(), 3);
  EXPECT_TRUE(Set().SelectTab(5, 2));
  EXPECT_EQ(Set().CurrentTab(5), 2);
}

TEST_F(XinTabControlTest, ClickOnATabGivesChangingAndChangedEvents) {
  CXinTabControl* control = Set().Find(5);
  const QRect tab = control->Bar()->tabRect(1);
  QTest::mouseClick(control->Bar(), Qt::LeftButton, {}, tab.center());
  std::vector<XinEvent> controls;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type == XinEventControl)
      controls.push_back(event);
  ASSERT_EQ(controls.size(), 2u);
  EXPECT_EQ(controls[0].control.control_kind, 13);
  EXPECT_EQ(controls[0].control.position, 1);
  EXPECT_EQ(controls[0].control.action, 1);
  EXPECT_EQ(controls[1].control.position, 0);
  EXPECT_EQ(controls[1].control.action, 2);
  EXPECT_EQ(Set().CurrentTab(5), 2);
}

TEST_F(XinTabControlTest, RefusedChangeKeepsTheSelection) {
  window_->event_function = [](XinWindow*, XinEvent* event) {
    if (event->type == XinEventControl && event->control.position == 1)
      event->control.refuse = 1;
  };
  CXinTabControl* control = Set().Find(5);
  QTest::mouseClick(control->Bar(), Qt::LeftButton, {}, control->Bar()->tabRect(2).center());
  EXPECT_EQ(Set().CurrentTab(5), 1);
}

TEST_F(XinTabControlTest, ClickOnADisabledTabLeavesTheSelection) {
  CXinTabControl* control = Set().Find(5);
  const_cast<XinTabRecord&>(control->Definition()).entries[2].enabled = 0;
  QTest::mouseClick(control->Bar(), Qt::LeftButton, {}, control->Bar()->tabRect(2).center());
  EXPECT_EQ(Set().CurrentTab(5), 1);
  EXPECT_EQ(Set().ChangeAllowed(5), 0);
}

TEST_F(XinTabControlTest, PageAreaIsPaintedByTheParentThroughADeferredUpdate) {
  CXinTabControl* control = Set().Find(5);
  control->repaint();
  QCoreApplication::sendPostedEvents(window_->host);
  bool deferred = false;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type == XinEventDeferredUpdate) {
      deferred = true;
      EXPECT_EQ(event.update.id, 5);
      EXPECT_GT(event.update.top, 10); // below the tabs, in the parent's coordinates
    }
  EXPECT_TRUE(deferred);
  EXPECT_EQ(control->page_paint_pending, 0);
}

TEST(XinTabControlMainTest, ControlOfTheMainWindowIsMadeInTheMdiClient) {
  XinTestHost host;
  XinTabRecord record;
  record.id = 3;
  record.rect = XinRect{0, 0, 40, 200};
  XinTabControlSet& set = XinHost().main_frame->Core()->TabControls();
  ASSERT_TRUE(set.AddTabControl(&record));
  EXPECT_EQ(set.Find(3)->parentWidget(), XinHost().main_frame->MdiClient());
}

} // namespace
