// The run-time folder tabs in a window: the first tab marked current made
// current when the window opens (its actions run, the value takes its value),
// the value choosing the first tab of that value (none for a value of no tab
// or null), the user's change vetoed while the focus control refuses, a
// selection showing its page and running its actions before the value
// changes, selection by number, the tabs disabled while the bound field's
// database is write-protected, tab values that do not bind, the state written.
#include "client/browser/controls/tests/BoundControlsSupport.h"

#include "host/menus/XinTabs.h"

#include <gtest/gtest.h>

namespace XiBrFolderTabsTest {

using boundtest::BoundControlsTest;
using Log = std::vector<std::string>;

constexpr const char* kTabs =
    "Window { FolderTabs { Id( 50 ) Top( 5 ) Left( 5 ) Bottom( 150 ) Right( 300 ) Value( Choice )"
    " Tab { Id( 51 ) Text( \"A\" ) TabValue( 1 ) Actions { Do( Done = Done + 1 ) } }"
    " Tab { Id( 52 ) Text( \"B\" ) TabValue( 2 ) Current( True ) Actions { Do( Done = Done + 10 ) } }"
    " Tab { Id( 53 ) Text( \"C\" ) TabValue( 2 ) Current( True ) Actions { Do( Done = Done + 100 ) } }"
    " Tab { Id( 54 ) Text( \"D\" ) TabValue( Nowhere ) Actions { Do( Done = Choice * 1000 ) } } } }";

//! An interface whose focus control refuses to let go while `refuse` is set.
class VetoingInterface : public runtimetest::RecordingInterface {
public:
  bool CheckPendingInput() override { return !refuse; }
  bool refuse = false;
};

class XiBrFolderTabsTest : public BoundControlsTest {
protected:
  runtimetest::RecordingInterface* NewInterface() override { return new VetoingInterface(); }
  XiBrFolderTabsImp& Tabs() const { return ControlOf<XiBrFolderTabsImp>(50); }
  int32_t Current() const { return XinTabControlSelectedGet(Tabs().GetNativeWindow(), Tabs().GetTabRecord()); }
  //! The user's selection of the tab as the native tab set reports it: changing, then (unless vetoed) changed.
  bool UserSelects(int32_t tabId) const {
    XiControlEvent changing;
    changing.kind = XiBrFolderTabsImp::kTabNotice;
    changing.tabIndex = Current();
    changing.tabChanging = 1;
    EXPECT_TRUE(Tabs().OnNativeControl(changing));
    if (changing.refuse)
      return false;
    XiControlEvent changed;
    changed.kind = XiBrFolderTabsImp::kTabNotice;
    changed.tabIndex = tabId;
    EXPECT_TRUE(Tabs().OnNativeControl(changed));
    return true;
  }
  bool PageShown(int32_t index) const { return Tabs().TabAt(index)->GetPage()->IsShown(); }
};

TEST_F(XiBrFolderTabsTest, OpeningMakesTheFirstMarkedTabCurrent) {
  Open(kTabs);
  EXPECT_EQ(Current(), 52);
  EXPECT_EQ(Variable("Choice").AsLong(), 2);
  EXPECT_EQ(Variable("Done").AsLong(), 10); // its actions ran once, the second marked tab's never
  EXPECT_TRUE(PageShown(1));
  EXPECT_FALSE(PageShown(0));
  EXPECT_EQ(State(), (Log{"begin 3713", "begin 1050", "value 50", "begin 1616", "value 52", "end 3713"}));
}

TEST_F(XiBrFolderTabsTest, TheValueChoosesTheFirstTabOfThatValue) {
  Open(kTabs);
  SetVariable("Choice", "1");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(Current(), 51);
  EXPECT_EQ(Variable("Done").AsLong(), 11); // the tab's actions ran once
  SetVariable("Choice", "2");
  WindowHook()->Refresh(Changed("Choice"));
  EXPECT_EQ(Current(), 52); // not the later tab of the same value
  for (const char* none : {"7", static_cast<const char*>(nullptr)}) {
    SetVariable("Choice", none);
    WindowHook()->Refresh(Changed("Choice"));
    EXPECT_EQ(Current(), 52);
  }
  EXPECT_EQ(Variable("Done").AsLong(), 21);
}

TEST_F(XiBrFolderTabsTest, AUsersSelectionShowsThePageRunsTheActionsThenStoresTheValue) {
  Open(kTabs);
  ASSERT_TRUE(UserSelects(54));
  EXPECT_EQ(Variable("Done").AsLong(), 2000); // the actions saw the previous value
  EXPECT_EQ(Variable("Choice").AsLong(), 2);  // a tab without a value leaves it
  EXPECT_TRUE(PageShown(3));
  EXPECT_FALSE(PageShown(1));
  ASSERT_TRUE(UserSelects(51));
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
  UserSelects(99); // no such tab: nothing happens
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
}

TEST_F(XiBrFolderTabsTest, AChangeIsVetoedWhileTheFocusControlRefuses) {
  Open(kTabs);
  static_cast<VetoingInterface&>(Interface()).refuse = true;
  EXPECT_FALSE(UserSelects(51));
  EXPECT_EQ(Variable("Done").AsLong(), 10);
  EXPECT_EQ(Variable("Choice").AsLong(), 2);
  Interface().SetFocusCheck(false); // while fields run their change actions nobody is asked
  EXPECT_TRUE(UserSelects(51));
}

TEST_F(XiBrFolderTabsTest, SelectingByNumber) {
  Open(kTabs);
  XiBrFolderTabsImp& tabs = Tabs();
  EXPECT_FALSE(tabs.SelectTabNumber(0));
  EXPECT_FALSE(tabs.SelectTabNumber(5));
  EXPECT_TRUE(tabs.SelectTabNumber(2)); // current already: no actions
  EXPECT_EQ(Variable("Done").AsLong(), 10);
  EXPECT_TRUE(tabs.SelectTabNumber(1));
  EXPECT_EQ(Current(), 51);
  EXPECT_EQ(Variable("Done").AsLong(), 11);
  EXPECT_EQ(Variable("Choice").AsLong(), 1);
}

TEST_F(XiBrFolderTabsTest, AWriteProtectedDatabaseKeepsTheTabsDisabledUntilItIsLifted) {
  Open("Window { TableReference( Shop.Customers ) FolderTabs { Id( 50 ) Top( 5 ) Left( 5 ) Bottom( 150 )"
       " Right( 300 ) Value( Customers.Credit ) Tab { Id( 51 ) Text( \"A\" ) TabValue( 100 ) } } }");
  XiBrFolderTabsImp& tabs = Tabs();
  EXPECT_TRUE(tabs.IsEnabled());
  shop->SetWriteProtected(true);
  Interface().UpdateEditable();
  EXPECT_FALSE(tabs.IsWritable());
  tabs.SetEnabled(true);
  EXPECT_FALSE(tabs.IsEnabled());
  shop->SetWriteProtected(false);
  Interface().UpdateEditable();
  EXPECT_TRUE(tabs.IsEnabled());
}

TEST_F(XiBrFolderTabsTest, ABindingThatFailsIsDroppedAndUnknownTabPropertiesAreReported) {
  Open("Window { FolderTabs { Id( 50 ) Top( 5 ) Left( 5 ) Bottom( 150 ) Right( 300 ) Value( Nowhere )"
       " Tab { Id( 51 ) Text( \"A\" ) Bogus( 1 ) TabValue( 1 ) } Tab { Id( 52 ) Text( \"B\" ) TabValue( 2 ) } } }");
  EXPECT_EQ(Reported("618 "), 1);
  ASSERT_TRUE(Tabs().SelectTabNumber(2));
  SetVariable("Choice", "1");
  WindowHook()->Refresh(Changed("Choice")); // the dropped binding follows nothing
  EXPECT_EQ(Current(), 52);
  EXPECT_TRUE(Tabs().IsWritable());
}

TEST_F(XiBrFolderTabsTest, ContextMenusByKeyAndMouse) {
  runtimetest::RecordingInterface& itf = Open(
      "Window { FolderTabs { Id( 50 ) Top( 5 ) Left( 5 ) Bottom( 150 ) Right( 300 ) PopupMenu( Pages )"
      " Tab { Id( 51 ) Text( \"A\" ) } } }");
  XiPointEvent event{XiPoint()};
  event.point.h = 7;
  event.point.v = 8;
  Tabs().OnContextClick(event);
  EXPECT_EQ(itf.menus, (Log{"Pages 7,8 50"}));
}

} // namespace XiBrFolderTabsTest
