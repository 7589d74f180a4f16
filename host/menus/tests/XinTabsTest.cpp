/*
 * Runs the tab control through its plain functions and checks that the platform control behind it
 * agrees. A typical test fills a definition with tabs, makes it live in a window with
 * XinTabControlCreate, and reads the outcome back by tab id. The definition and the platform
 * control are separate objects that share the control id 5. Tabs therefore have to be in the
 * definition before XinTabControlCreate or XinTabControlTabsAdd, the calls that carry them over.
 */
#include "host/menus/XinTabs.h"

#include "host/frame/XinTabControl.h"
#include "host/frame/XinWCore.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

class XinTabsTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    // The order is top, left, bottom, right, so the last number, 250, is the right edge checked
    // below.
    const XinRect place{10, 10, 150, 250};
    control_ = XinTabControlDefCreate(5, &place, 0, 0);
    ASSERT_NE(control_, nullptr);
  }
  void TearDown() override { XinTabControlFree(control_); }

  // Touches the definition only. A tab from XinTabAdd starts out enabled and selected, so the
  // selection is always set here. The returned pointer lets a test change further fields before
  // the control is made.
  XinTab* Tab(int32_t id, const char* text, int16_t selected) {
    XinTab* tab = XinTabAdd(control_);
    XinTabIdSet(tab, id);
    XinTabTextSet(tab, text);
    XinTabSelectedSet(tab, selected);
    return tab;
  }
  // Looks the control up anew on each call, so it answers null once the control has been
  // destroyed.
  CXinTabControl* Platform() { return window_->core->TabControls().Find(5); }

  XinTestHost host_;
  XinRect rect_{10, 10, 210, 310};
  XinWindow* window_ = nullptr;
  XinTabControl* control_ = nullptr;
};

TEST_F(XinTabsTest, DefinitionStartsEmptyAndRefusesIdsBelowMinusOne) {
  EXPECT_EQ(control_->tab_count, 0);
  EXPECT_EQ(control_->rect.right, 250);
  EXPECT_EQ(XinTabControlDefCreate(-2, nullptr, 0, 0), nullptr);
  XinTab* tab = XinTabAdd(control_);
  EXPECT_EQ(tab->enabled, 1);
  EXPECT_EQ(tab->selected, 1);
}

TEST_F(XinTabsTest, CreateSkipsTabsWithoutTextAndSelectsTheFirstSelected) {
  Tab(1, "One", 0);
  // Being selected does not help a tab without text: it is skipped together with its selection. Of
  // the tabs that remain, 1, 3 and 4, the first selected one is 3.
  Tab(2, "", 1);
  Tab(3, "Three", 1);
  Tab(4, "Four", 1);
  ASSERT_EQ(XinTabControlCreate(window_, control_), 1);
  ASSERT_NE(Platform(), nullptr);
  EXPECT_EQ(Platform()->GetItemCount(), 3);
  EXPECT_EQ(XinTabControlSelectedGet(window_, control_), 3);
}

TEST_F(XinTabsTest, NoSelectedTabLeavesTheControlsOwnChoice) {
  Tab(1, "One", 0);
  Tab(2, "Two", 0);
  ASSERT_EQ(XinTabControlCreate(window_, control_), 1);
  EXPECT_EQ(XinTabControlSelectedGet(window_, control_), 1);
}

TEST_F(XinTabsTest, SelectDeliversTheControlEventWithTheNewTab) {
  Tab(1, "One", 1);
  Tab(2, "Two", 0);
  ASSERT_EQ(XinTabControlCreate(window_, control_), 1);
  XinRecorded().clear();
  XinTabControlSelect(window_, control_, 2);
  EXPECT_EQ(XinTabControlSelectedGet(window_, control_), 2);
  std::vector<XinEvent> controls;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type == XinEventControl)
      controls.push_back(event);
  ASSERT_EQ(controls.size(), 1u);
  EXPECT_EQ(controls[0].control.id, 5);
  EXPECT_EQ(controls[0].control.control_kind, 13);
  // The action carries the tab's id, 2, and not its zero-based position, 1.
  EXPECT_EQ(controls[0].control.action, 2);
}

TEST_F(XinTabsTest, WindowWithoutTheControlAnswersMinusOne) {
  // The definition exists but was never made live in this window, so there is no selection to
  // report.
  EXPECT_EQ(XinTabControlSelectedGet(window_, control_), -1);
  EXPECT_EQ(XinTabControlSelectedGet(XinScreenWindowGet(), control_), -1);
  EXPECT_EQ(XinTabControlCreate(XinScreenWindowGet(), control_), 0);
  XinRect rect{};
  EXPECT_EQ(XinTabControlRectGet(window_, control_, &rect), 0);
}

TEST_F(XinTabsTest, TabsAreRemovedAddedAgainMovedAndDestroyed) {
  Tab(1, "One", 1);
  ASSERT_EQ(XinTabControlCreate(window_, control_), 1);
  // Empties both sides but keeps the platform control, which is why tabs can be added again below
  // without another create call.
  XinTabControlTabsRemove(window_, control_);
  EXPECT_EQ(control_->tab_count, 0);
  EXPECT_EQ(control_->tabs, nullptr);
  EXPECT_EQ(Platform()->GetItemCount(), 0);
  Tab(7, "Seven", 1);
  ASSERT_EQ(XinTabControlTabsAdd(window_, control_), 1);
  EXPECT_EQ(XinTabControlSelectedGet(window_, control_), 7);
  const XinRect moved{20, 30, 120, 230};
  XinTabControlRectSet(window_, control_, &moved);
  XinRect rect{};
  ASSERT_EQ(XinTabControlRectGet(window_, control_, &rect), 1);
  EXPECT_EQ(rect.top, 20);
  EXPECT_EQ(rect.left, 30);
  EXPECT_EQ(rect.right, 230);
  XinTabControlShow(window_, control_, 0);
  EXPECT_TRUE(Platform()->isHidden());
  XinTabControlDestroy(window_, control_);
  EXPECT_EQ(Platform(), nullptr);
}

TEST_F(XinTabsTest, RefilledTabsReadTheirOwnRecords) {
  XinTab* one = Tab(1, "One", 1);
  XinTabText2Set(one, "first tip");
  Tab(2, "Two", 0);
  ASSERT_EQ(XinTabControlCreate(window_, control_), 1);
  XinTabControlTabsRemove(window_, control_);
  // The records have to go with the tabs. A leftover first entry would give tab 7, which takes
  // position 0, the tip of tab 1.
  EXPECT_TRUE(Platform()->Definition().entries.empty());
  XinTab* seven = Tab(7, "Seven", 1);
  XinTabText2Set(seven, "seventh tip");
  XinTabText3Set(seven, "seventh status");
  seven->enabled = 0;
  Tab(8, "", 1); // not shown, so no record either
  Tab(9, "Nine", 0);
  ASSERT_EQ(XinTabControlTabsAdd(window_, control_), 1);
  // Tab 8 takes no entry, so tab 7 is entry 0 and tab 9 is entry 1.
  const std::vector<XinTabRecord::Entry>& records = Platform()->Definition().entries;
  ASSERT_EQ(records.size(), 2u);
  EXPECT_EQ(records[0].tip, QStringLiteral("seventh tip"));
  EXPECT_EQ(records[0].status_text, QStringLiteral("seventh status"));
  EXPECT_EQ(Platform()->IsTabEnabled(7), 0);
  EXPECT_EQ(Platform()->IsTabEnabled(9), 1);
  EXPECT_TRUE(records[1].tip.isEmpty());
}

TEST_F(XinTabsTest, DeletingATabKeepsTheOthersRecordsWithThem) {
  Tab(1, "One", 1);
  Tab(2, "Two", 0);
  Tab(3, "Three", 0)->enabled = 0;
  ASSERT_EQ(XinTabControlCreate(window_, control_), 1);
  // Tab 3 moves from position 2 to position 1, and its disabled state has to move along with it.
  window_->core->TabControls().DeleteTab(5, 2);
  EXPECT_EQ(Platform()->Definition().entries.size(), 2u);
  EXPECT_EQ(Platform()->IsTabEnabled(1), 1);
  EXPECT_EQ(Platform()->IsTabEnabled(3), 0);
}

TEST_F(XinTabsTest, EnablingATabSetsItsRecordAndTheDescriptions) {
  Tab(1, "One", 1);
  Tab(2, "Two", 0);
  ASSERT_EQ(XinTabControlCreate(window_, control_), 1);
  XinTabControlTabEnable(window_, control_, 2, 0);
  EXPECT_EQ(control_->tabs[1]->enabled, 0);
  EXPECT_EQ(Platform()->IsTabEnabled(2), 0);
  // The bar counts by position, so tab id 2 is index 1 here.
  EXPECT_FALSE(Platform()->Bar()->isTabEnabled(1));
  XinTabControlTabEnable(window_, control_, 2, 1);
  EXPECT_EQ(Platform()->IsTabEnabled(2), 1);
  // An unknown tab id reads as disabled.
  EXPECT_EQ(Platform()->IsTabEnabled(99), 0);
}

} // namespace
