// Folder tabs: their sizes, ids, the native tabs rebuilt when a tab is shown
// or hidden, the current tab kept or replaced, and pages placed in the native
// control's page area.
#include "framework/widgets/XiFolderTabs.h"

#include "framework/control/XiIdList.h"
#include "framework/tests/XiFrameworkTestWindow.h"

#include <gtest/gtest.h>

#include <string>

namespace xifoldertabstest {

namespace {

//! A control with a fixed preferred size and no limits.
class FixedImp : public XiControlImp {
  XI_CHAINED_IDENTITY(FixedImp, XiControlImp)
public:
  FixedImp(int32_t width, int32_t height, int32_t maxWidth = 0) : XiControlImp(nullptr), w_(width), h_(height), mw_(maxWidth) {}
  void CalcSize(const XiHandle<XiWindowImp>&) override {
    // Minimum and preferred size are the same and the window is not looked at, so callers may pass
    // a null handle.
    preferredWidth = minWidth = w_;
    preferredHeight = minHeight = h_;
    maxWidth = mw_;
    maxHeight = 0;
  }
  // The rectangle is recorded unchanged, which lets a test read back exactly where the enclosing
  // box placed the control.
  void Layout(const XiRect& rect, bool) override { SetLayoutRect(rect); }

private:
  int32_t w_, h_, mw_;
};
XI_DEFINE_IDENTITY(FixedImp)

class XiFolderTabsTest : public XiFrameworkWindowTest {
protected:
  XiHandle<XiFolderTabsImp> MakeTabs(int32_t count) {
    XiHandle<XiFolderTabsImp> tabs(new XiFolderTabsImp(50, XiRect(0, 0, 100, 200)));
    // Top, left, bottom, right: 200 high and 300 wide, starting at 10,10.
    tabs->SetPixelRect(XiRect(10, 10, 210, 310));
    for (int32_t index = 0; index < count; ++index) {
      const auto tab = tabs->AddTab();
      // The ids follow the index, so tabs 0, 1 and 2 have the ids 61, 62 and 63 that the tests
      // select and compare.
      tab->SetId(61 + index);
      tab->SetText(XiString(("Tab " + std::to_string(index + 1)).c_str()));
    }
    return tabs;
  }
  int32_t Current(const XiFolderTabsImp& tabs) {
    // The native control is asked, not the framework's model, and it answers with the id of the
    // selected tab, not its index.
    return XinTabControlSelectedGet(window_->GetNativeWindow(), tabs.GetTabRecord());
  }
};

TEST_F(XiFolderTabsTest, WithoutPagesTheControlAsksForEightByTwentyEight) {
  const XiHandle<XiFolderTabsImp> tabs(new XiFolderTabsImp(50, XiRect(0, 0, 10, 10)));
  // The sizes stay 0 until CalcSize has run.
  EXPECT_EQ(tabs->preferredWidth, 0);
  tabs->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(tabs->preferredWidth, 8);
  EXPECT_EQ(tabs->minWidth, 8);
  EXPECT_EQ(tabs->preferredHeight, 28);
  EXPECT_EQ(tabs->minHeight, 28);
  EXPECT_EQ(tabs->maxWidth, 0);
  EXPECT_EQ(tabs->maxHeight, 0);
  EXPECT_TRUE(tabs->WantsNativeEvents());
  EXPECT_EQ(tabs->GetTabKind(), 1);
}

TEST_F(XiFolderTabsTest, PagesAddTheirSizesToTheTabRow) {
  MakeWindow();
  const XiHandle<XiFolderTabsImp> tabs = MakeTabs(2);
  const XiHandle<XiBoxImp> first(new XiBoxImp(0, false));
  const XiHandle<XiBoxImp> second(new XiBoxImp(0, false));
  // Without spacing a page is exactly as large as its one child, so the sums below need no further
  // terms.
  first->SetSpacing(0);
  second->SetSpacing(0);
  // The first page is the wider one (120 against 90) and the second the higher one (70 against
  // 40), so the expected 120 x 70 can come only from taking the maximum of each dimension
  // separately.
  const XiHandle<FixedImp> small(new FixedImp(120, 40, 200));
  const XiHandle<FixedImp> large(new FixedImp(90, 70, 150));
  first->AddChild(XiControl(small.Get()));
  second->AddChild(XiControl(large.Get()));
  tabs->TabAt(0)->SetPage(first, XiControl(itf_.Get()));
  tabs->TabAt(1)->SetPage(second, XiControl(itf_.Get()));
  ASSERT_TRUE(tabs->GetPages());
  EXPECT_EQ(tabs->GetPages()->LayerCount(), 2);
  tabs->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(tabs->preferredWidth, tabs->GetPages()->preferredWidth + 8);
  EXPECT_EQ(tabs->preferredHeight, tabs->GetPages()->preferredHeight + 28);
  EXPECT_EQ(tabs->minHeight, tabs->GetPages()->minHeight + 28);
  // The children set no height limit, and 0 stands for none; adding the 28 of the tab row here
  // would turn "no limit" into a limit of 28.
  EXPECT_EQ(tabs->maxHeight, 0);
  EXPECT_FALSE(second->IsShown()) << "one page shows at a time";
  // The stack is as large as its largest page, whichever page shows.
  const auto expectLargestPage = [&] {
    EXPECT_EQ(tabs->GetPages()->preferredWidth, 120);
    EXPECT_EQ(tabs->GetPages()->preferredHeight, 70);
    EXPECT_EQ(tabs->GetPages()->minHeight, 70);
    EXPECT_EQ(tabs->GetPages()->maxWidth, 200);
    // 120 + 8 wide and 70 + 28 high.
    EXPECT_EQ(tabs->preferredWidth, 128);
    EXPECT_EQ(tabs->preferredHeight, 98);
  };
  expectLargestPage();
  tabs->TabAt(1)->ShowPage();
  EXPECT_TRUE(second->IsShown());
  EXPECT_FALSE(first->IsShown());
  // The sizes are calculated again because the first page is hidden now; a stack that measured
  // just its visible page would drop to 90 wide.
  tabs->CalcSize(XiHandle<XiWindowImp>());
  expectLargestPage();
}

TEST_F(XiFolderTabsTest, TabsWithoutIdsTakeTheNextIdsOfTheList) {
  const XiHandle<XiFolderTabsImp> tabs(new XiFolderTabsImp(50, XiRect(0, 0, 10, 10)));
  const auto kept = tabs->AddTab();
  kept->SetId(7);
  const auto fresh = tabs->AddTab();
  // The list starts at 20, well away from the id 7 set by hand, so the two sources of ids can be
  // told apart.
  XiIdListImp list(20);
  tabs->AssignIds(list);
  EXPECT_EQ(kept->GetId(), 7);
  EXPECT_GE(fresh->GetId(), 20);
  EXPECT_EQ(tabs->GetTabRecord()->tabs[1]->id, fresh->GetId()) << "the native entry carries the id";
  // FindControl answers for the control itself and for its tabs, and gives null for an unknown id;
  // FindPart does not find a tab.
  EXPECT_EQ(tabs->FindControl(7).Get(), kept.Get());
  EXPECT_EQ(tabs->FindControl(50).Get(), tabs.Get());
  EXPECT_FALSE(tabs->FindControl(99));
  EXPECT_FALSE(tabs->FindPart(7));
  EXPECT_EQ(kept->GetParent().Get(), tabs.Get());
}

TEST_F(XiFolderTabsTest, DisablingTheControlDisablesEveryNativeEntry) {
  const XiHandle<XiFolderTabsImp> tabs(new XiFolderTabsImp(50, XiRect(0, 0, 10, 10)));
  tabs->AddTab();
  tabs->AddTab();
  // No window is needed: the tab record and its entries can already be read before creation, and
  // the disabling must reach them there.
  tabs->SetEnabled(false);
  for (int32_t index = 0; index < 2; ++index)
    EXPECT_EQ(tabs->GetTabRecord()->tabs[index]->enabled, 0);
}

TEST_F(XiFolderTabsTest, TheNativeControlHoldsTheTabsAndSelectsOnRequest) {
  MakeWindow();
  const XiHandle<XiFolderTabsImp> tabs = MakeTabs(3);
  itf_->AddChild(XiControl(tabs.Get()));
  ASSERT_TRUE(window_->Create());
  // Pending events are handled first, so that the selection read next is the settled one.
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(Current(*tabs), 61);
  tabs->SelectTab(63);
  EXPECT_EQ(Current(*tabs), 63);
  tabs->SelectTab(99); // no such tab: nothing
  EXPECT_EQ(Current(*tabs), 63);
  tabs->SetTabPosition(2);
  EXPECT_EQ(tabs->GetTabPosition(), 0) << "no change once created";
}

TEST_F(XiFolderTabsTest, HidingTheCurrentTabSelectsTheNewCurrentAndHidingAnotherKeepsIt) {
  MakeWindow();
  const XiHandle<XiFolderTabsImp> tabs = MakeTabs(3);
  itf_->AddChild(XiControl(tabs.Get()));
  ASSERT_TRUE(window_->Create());
  XiFrameworkTestHost::Pump();
  // The middle tab is made current, so that there is a tab after it to hide first and one before
  // it to fall back on.
  tabs->SelectTab(62);
  ASSERT_EQ(Current(*tabs), 62);
  tabs->TabAt(2)->SetVisible(false);
  EXPECT_EQ(Current(*tabs), 62) << "hiding another tab keeps the current one";
  // A hidden tab stays in the control, still reachable by TabAt(2), but gives up its native entry.
  EXPECT_EQ(tabs->TabAt(2)->GetEntry(), nullptr);
  EXPECT_EQ(tabs->GetTabRecord()->tab_count, 2);
  window_->lastControlEvent = XiControlEvent{};
  // With the third tab already hidden, hiding the current one leaves 61 as the one tab that can be
  // selected.
  tabs->TabAt(1)->SetVisible(false);
  EXPECT_EQ(Current(*tabs), 61);
  EXPECT_EQ(tabs->GetTabRecord()->tab_count, 1);
  tabs->TabAt(2)->SetVisible(true);
  EXPECT_EQ(tabs->GetTabRecord()->tab_count, 2);
  // The third tab returns at native index 1, not 2, because the second is still hidden: native
  // positions count shown tabs only.
  EXPECT_STREQ(tabs->GetTabRecord()->tabs[1]->text, "Tab 3");
  EXPECT_EQ(Current(*tabs), 61);
}

TEST_F(XiFolderTabsTest, PagesArePlacedInTheNativePageArea) {
  MakeWindow();
  const XiHandle<XiFolderTabsImp> tabs = MakeTabs(1);
  const XiHandle<XiBoxImp> page(new XiBoxImp(0, false));
  page->SetSpacing(0);
  const XiHandle<FixedImp> content(new FixedImp(20, 20));
  page->AddChild(XiControl(content.Get()));
  tabs->TabAt(0)->SetPage(page, XiControl(itf_.Get()));
  itf_->AddChild(XiControl(tabs.Get()));
  ASSERT_TRUE(window_->Create());
  XiFrameworkTestHost::Pump();
  // The same rectangle that MakeTabs gave the control, so the layout agrees with where the native
  // control already is.
  const XiRect area(10, 10, 210, 310);
  tabs->Layout(area, false);
  ASSERT_TRUE(tabs->PagesPlaced());
  XinRect display{};
  ASSERT_TRUE(XinTabControlDisplayRectGet(window_->GetNativeWindow(), tabs->GetTabRecord(), &display));
  // With the sizes calculated for the created window, a second layout places the page's content.
  tabs->CalcSize(XiHandle<XiWindowImp>(window_.Get()));
  tabs->Layout(area, false);
  // The page's one child fills the page area.
  const XiRect& placed = content->GetLayoutRect();
  // The display rectangle is relative to the control, so the control's own corner is added: a
  // display top of 28 would put the child at 38.
  EXPECT_EQ(placed.top, area.top + display.top);
  EXPECT_EQ(placed.left, area.left + display.left);
  EXPECT_EQ(placed.bottom, area.top + display.bottom);
  EXPECT_GT(display.top, 0) << "below the tab row";
}

TEST_F(XiFolderTabsTest, TabsOnTheLeftLeaveThePageAreaToTheirRight) {
  MakeWindow();
  const XiHandle<XiFolderTabsImp> tabs = MakeTabs(2);
  // The position has to be set before Create, since a later change is ignored.
  tabs->SetTabPosition(2);
  itf_->AddChild(XiControl(tabs.Get()));
  ASSERT_TRUE(window_->Create());
  XiFrameworkTestHost::Pump();
  XinRect display{};
  ASSERT_TRUE(XinTabControlDisplayRectGet(window_->GetNativeWindow(), tabs->GetTabRecord(), &display));
  // Tabs at the side take width and no height, so the page area starts at the very top.
  EXPECT_EQ(display.top, 0);
  EXPECT_GT(display.left, 0);
}

} // namespace

}  // namespace xifoldertabstest
