// The context menus of a real browser window of a project: the pop-up menu
// resource that a field or the window names, opened for the asking
// control's id (a field without a menu of its own passes the request to its
// window), its rules applied to the shown menu, shown in the nested loop of
// the native pop-up (answered here from a timer) and its chosen command run;
// a menu that fails to build or does not exist shows nothing and is reported.
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/XiBrForm.h"
#include "client/browser/tests/MenuTestSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "client/browser/XiBrWindow.h"
#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinHostState.h"

#include <QAction>
#include <QMdiSubWindow>
#include <QMenu>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace XiBrInterfacePopupTest {

constexpr const char* kContextMenu = "Value( caller )\nOnOpen {\n Do( seen = caller )\n}\n"
                                     "Item {\n Text( \"Count\" )\n Disabled( caller == 5 )\n"
                                     " Actions {\n  Do( count = count + 1 )\n }\n}\n"
                                     "Item {\n Text( \"Twice\" )\n Actions {\n  Do( count = count + 2 )\n }\n}\n";
constexpr const char* kBrokenMenu = "Item {\n Text( \"Count\" )\n Unknown( 3 )\n}\n";

//! The window "Orders": its own menu is "Context"; field 5 names the one given, field 6 none.
std::string WindowText(const char* fieldMenu) {
  return std::string("Title( \"Orders\" )\nTop( 10 )\nLeft( 10 )\nBottom( 200 )\nRight( 300 )\nPopupMenu( Context )\n"
                     "Field {\n Id( 5 )\n Top( 1 )\n Left( 1 )\n Width( 10 )\n Value( count )\n PopupMenu( ") +
         fieldMenu + " )\n}\nField {\n Id( 6 )\n Top( 3 )\n Left( 1 )\n Width( 10 )\n Value( seen )\n}\n";
}

class XiBrInterfacePopupTest : public menutest::MenuFixture {
protected:
  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    browsertest::Pump();
    MenuFixture::SetUp();
    ClearResClassFactories();
    XiBrFormImp::Register(xi_res_kinds::kForm);
    XiBrFieldImp::Register(xi_res_kinds::kField);
    RegisterControlKinds();
  }
  void TearDown() override {
    if (window)
      (void)window->Close(true);
    browsertest::Pump();
    window.Clear();
    MenuFixture::TearDown();
    ClearResClassFactories();
    browsertest::StopHost(host_);
  }
  //! The project with the window and the pop-up menus, started, the window opened.
  void OpenOrders(const char* fieldMenu) {
    Start("Title( \"Menus\" )\n", {{"Context", "PopupMenu", kContextMenu},
                                   {"Broken", "PopupMenu", kBrokenMenu},
                                   {"Orders", "Window", WindowText(fieldMenu)}});
    for (const char* name : {"caller", "seen", "count"})
      DeclareGlobal(name, 0);
    const XiResource resource =
        application->GetMainProject()->GetResource(XiString("Orders"), 4000, XiString("Window"), true);
    ASSERT_TRUE(resource);
    window = XiBrInterfaceImp::BuildWindow(*resource);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window));
    browsertest::Pump();
    ASSERT_EQ(application->shown->reports.size(), 0U) << application->shown->reports[0].message;
  }
  XiBrInterfaceImp& Interface() const { return static_cast<XiBrInterfaceImp&>(*window->GetInterface()); }
  XiBrFieldImp& Field(int32_t id) const { return static_cast<XiBrFieldImp&>(*Interface().FindControl(id)); }
  //! Answers the next pop-up, noting its items' states: the item of the index is chosen, or (-1)
  //! the menu closed.
  void AnswerWith(int32_t index) {
    QTimer::singleShot(0, [this, index] {
      QMenu* tracked = XinMenuTrackedGet();
      if (!tracked)
        return; // nothing was shown
      shownEnabled.clear();
      shownTags.clear();
      for (QAction* action : tracked->actions()) {
        shownEnabled.push_back(action->isEnabled());
        shownTags.push_back(action->data().toInt());
      }
      inUse = static_cast<bool>(Interface().GetPopupMenuInUse());
      if (index < 0) {
        tracked->close();
        return;
      }
      tracked->setActiveAction(tracked->actions().at(index));
      QTest::keyClick(tracked, Qt::Key_Return);
    });
  }

  std::unique_ptr<CROVEDOApp> host_;
  XiResWindow window;
  std::vector<bool> shownEnabled;
  std::vector<int32_t> shownTags;
  bool inUse = false;
};

// Who asks for the menu and how, the caller's id the menu receives and what is chosen.
struct AskCase {
  const char* name;
  int32_t field;  // the asking field; 0: the window itself
  bool click;     // a context click, else the context-menu key
  int32_t choice; // the item chosen, -1 for none
  int64_t count;  // count afterwards
};

const AskCase kAskCases[] = {
    {"AFieldsKeyGivesItsId", 5, false, 1, 2},
    {"AFieldsClickGivesItsId", 5, true, 1, 2},
    {"AFieldWithoutMenuPassesTheKeyToTheWindow", 6, false, 0, 1},
    {"AFieldWithoutMenuPassesTheClickToTheWindow", 6, true, 0, 1},
    {"TheWindowsKeyGivesItsId", 0, false, 0, 1},
    {"NothingChosenRunsNothing", 0, true, -1, 0},
};

class XiBrInterfacePopupAskTest : public XiBrInterfacePopupTest, public ::testing::WithParamInterface<AskCase> {};

TEST_P(XiBrInterfacePopupAskTest, TheMenuOpensForTheAskingControl) {
  const AskCase& test = GetParam();
  OpenOrders("Context");
  XiControlImp& asking = test.field ? static_cast<XiControlImp&>(Field(test.field)) : Interface();
  AnswerWith(test.choice);
  if (test.click) {
    XiPointEvent click{};
    click.point.Init(20, 20);
    asking.OnContextClick(click);
  } else {
    EXPECT_TRUE(asking.ShowPopupMenu());
  }
  const int32_t callerId = test.field == 5 ? 5 : Interface().GetId();
  EXPECT_EQ(GlobalValue("caller"), callerId);
  EXPECT_EQ(GlobalValue("seen"), callerId); // the open actions ran after the value was given
  // The first item's rule greys it for field 5 only.
  EXPECT_EQ(shownEnabled, (std::vector<bool>{callerId != 5, true}));
  EXPECT_TRUE(inUse);
  EXPECT_FALSE(Interface().GetPopupMenuInUse());
  EXPECT_EQ(GlobalValue("count"), test.count);
  EXPECT_EQ(application->shown->reports.size(), 0U);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrInterfacePopupAskTest, ::testing::ValuesIn(kAskCases),
                         [](const ::testing::TestParamInfo<AskCase>& info) { return info.param.name; });

struct FailureCase {
  const char* name;
  const char* menu;
  const char* message; // part of the reported text
};

const FailureCase kFailureCases[] = {
    {"AMenuThatFailsToBuild", "Broken", "618"},
    {"AMenuThatDoesNotExist", "Nowhere", "Nowhere"},
};

class XiBrInterfacePopupFailureTest : public XiBrInterfacePopupTest,
                                      public ::testing::WithParamInterface<FailureCase> {};

TEST_P(XiBrInterfacePopupFailureTest, ShowsNothingAndIsReported) {
  OpenOrders(GetParam().menu);
  // Were a menu shown, the timer would close it and note its entries.
  AnswerWith(-1);
  XiPoint at;
  at.Init(20, 20);
  EXPECT_FALSE(Interface().ShowPopupMenu(XiString(GetParam().menu), at, 5));
  browsertest::Pump();
  EXPECT_TRUE(shownEnabled.empty());
  EXPECT_EQ(GlobalValue("seen"), 0);
  ASSERT_FALSE(application->shown->reports.empty());
  EXPECT_NE(application->shown->reports[0].message.find(GetParam().message), std::string::npos)
      << application->shown->reports[0].message;
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrInterfacePopupFailureTest, ::testing::ValuesIn(kFailureCases),
                         [](const ::testing::TestParamInfo<FailureCase>& info) { return info.param.name; });

// ---- a window with a menu bar of its own

//! The window's own menu bar: its first item counts, the second (in group 5) counts elsewhere.
constexpr const char* kOwnMenu =
    "Item {\n Text( \"&Count\" )\n Actions {\n  Do( count = count + 1 )\n }\n}\n"
    "Item {\n Text( \"&Other\" )\n Group( 5 )\n Actions {\n  Do( other = other + 1 )\n }\n}\n";

class XiBrWindowMenuBarTest : public XiBrInterfacePopupTest {
protected:
  //! The window "Orders" with the menu bar "Own" (of the menu text given) and the window's lines given,
  //! opened and active.
  void OpenWithOwnMenu(const std::string& lines, const char* menu = kOwnMenu) {
    Start("Title( \"Menus\" )\n", {{"Context", "PopupMenu", kContextMenu},
                                   {"Own", "MenuBar", menu},
                                   {"Orders", "Window",
                                    "Title( \"Orders\" )\nTop( 10 )\nLeft( 10 )\nBottom( 200 )\nRight( 300 )\n"
                                    "MenuBar( Own )\n" + lines}});
    for (const char* name : {"caller", "seen", "count", "other"})
      DeclareGlobal(name, 0);
    const XiResource resource =
        application->GetMainProject()->GetResource(XiString("Orders"), 4000, XiString("Window"), true);
    ASSERT_TRUE(resource);
    window = XiBrInterfaceImp::BuildWindow(*resource);
    ASSERT_TRUE(XiBrInterfaceImp::OpenWindow(window));
    browsertest::Pump();
    ASSERT_EQ(application->shown->reports.size(), 0U) << application->shown->reports[0].message;
    XinHost().main_frame->MdiClient()->setActiveSubWindow(
        static_cast<QMdiSubWindow*>(XinHostFrameOf(window->GetNativeWindow())));
    browsertest::Pump();
  }
  XiBrWindowImp& Browser() const { return static_cast<XiBrWindowImp&>(*window); }
  //! The entry of the tag in the menu bar that the window shows.
  QAction* Shown(int32_t tag) const {
    QMenu* bar = XinWindowPlatformMenuGet(window->GetNativeWindow());
    if (!bar)
      return nullptr;
    for (QAction* action : bar->actions())
      if (!action->menu() && action->data().toInt() == tag)
        return action;
    return nullptr;
  }
};

TEST_F(XiBrWindowMenuBarTest, ItsFirstItemIsTheWindowsOwnCommandAndClosesNoWindow) {
  OpenWithOwnMenu("");
  ASSERT_TRUE(Browser().GetMenuSet());
  ASSERT_EQ(Browser().GetMenuSet()->GetNative()->count, 2);
  EXPECT_EQ(Browser().GetMenuSet()->GetNative()->items[0].command, XiBrMenuImp::kWindowFirstId);
  EXPECT_EQ(Browser().GetMenuSet()->GetNative()->items[1].command, XiBrMenuImp::kWindowFirstId + 1);
  QAction* count = Shown(XiBrMenuImp::kWindowFirstId);
  ASSERT_NE(count, nullptr);
  count->trigger(); // as the user chooses it in the frame's bar
  browsertest::Pump();
  EXPECT_FALSE(window->IsClosed()) << "the frame took the window's first item for its Close All";
  EXPECT_EQ(GlobalValue("count"), 1);
  EXPECT_EQ(GlobalValue("other"), 0);
}

TEST_F(XiBrWindowMenuBarTest, ARuleOnAMenuGroupGreysTheGroupsItemsInTheWindowsOwnMenu) {
  OpenWithOwnMenu("DisableRule {\n Group( 5 )\n}\n");
  ASSERT_TRUE(Browser().GetMenuSet());
  EXPECT_EQ(Browser().GetMenuSet()->GetNative()->items[0].enabled, 1);
  EXPECT_EQ(Browser().GetMenuSet()->GetNative()->items[1].enabled, 0) << "the item of group 5 in the menu set";
  QAction* other = Shown(XiBrMenuImp::kWindowFirstId + 1);
  ASSERT_NE(other, nullptr);
  EXPECT_FALSE(other->isEnabled()) << "and in the bar the window shows";
  ASSERT_NE(Shown(XiBrMenuImp::kWindowFirstId), nullptr);
  EXPECT_TRUE(Shown(XiBrMenuImp::kWindowFirstId)->isEnabled());
}

TEST_F(XiBrWindowMenuBarTest, ACheckMarkGivenByAVariableFollowsItAtEveryRefreshOfTheWindow) {
  OpenWithOwnMenu("", "Item {\n Text( \"&Count\" )\n Checkable( True )\n Checked( count == 1 )\n}\n");
  const XinMenuItem* item = XinWindowMenuItemGet(window->GetNativeWindow(), XiBrMenuImp::kWindowFirstId);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->checked, 0);
  const XiResVariable count = application->GetContext()->FindVariable("count");
  ASSERT_TRUE(count);
  count->SetValue(XiValue::InitFromLong(1));
  XiVariableList changes;
  changes.Append(XiVariable(count.Get()));
  Interface().Refresh(changes);
  item = XinWindowMenuItemGet(window->GetNativeWindow(), XiBrMenuImp::kWindowFirstId);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->checked, 1) << "the refresh applies the menu bar's rules again";
  count->SetValue(XiValue::InitFromLong(0));
  Interface().Refresh(changes);
  EXPECT_EQ(XinWindowMenuItemGet(window->GetNativeWindow(), XiBrMenuImp::kWindowFirstId)->checked, 0);
}

TEST_F(XiBrWindowMenuBarTest, APopupsTagsFollowTheWindowsOwnMenuAndItsCommandRunsOnce) {
  OpenWithOwnMenu("PopupMenu( Context )\n");
  AnswerWith(0);
  EXPECT_TRUE(Interface().ShowPopupMenu());
  browsertest::Pump();
  EXPECT_EQ(shownTags, (std::vector<int32_t>{XiBrMenuImp::kWindowFirstId + 2, XiBrMenuImp::kWindowFirstId + 3}));
  EXPECT_EQ(GlobalValue("count"), 1) << "the pop-up's item ran once";
  EXPECT_EQ(GlobalValue("other"), 0) << "the window's item of the same tag did not run";
  EXPECT_FALSE(Browser().GetPopupMenu()) << "the pop-up served its one command";
  EXPECT_EQ(Browser().GetMenuSet()->Ids().NextFree(), XiBrMenuImp::kWindowFirstId + 2) << "the window's tags stay";
}

} // namespace XiBrInterfacePopupTest
