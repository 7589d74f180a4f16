// The application's menu bar on a started offscreen host: the start builds it
// from the "MenuBar" resource the application definition names, binds it to
// the application's context and shows it on the main window; a command of the
// main window's menu runs the item's actions, and the refresh that follows
// brings the shown check marks and menu groups in step with the context.
#include "client/browser/XiBrApplication.h"

#include "client/browser/tests/MenuTestSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinGeometry.h"

#include <QImage>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using browsertest::Pump;

// Neither item gives a tag, so the tests depend on automatic numbering in reading order from
// 32769: "&Count" gets 32769 and "&View" 32770, while "&File", which only opens a submenu, takes
// no number of its own. An item inserted before either of them would shift the tags the tests look
// up. The check mark of "&View" follows the expression count == 1, which is how the tests see that
// a refresh evaluated it again.
constexpr const char* kMainMenu = "Item {\n Text( \"&File\" )\n Item {\n  Text( \"&Count\" )\n"
                                  "  Actions {\n   Do( count = count + 1 )\n  }\n }\n}\n"
                                  "Item {\n Text( \"&View\" )\n Checkable( True )\n Checked( count == 1 )\n"
                                  " Group( 2 )\n}\n";

class XiBrApplicationMenuBarTest : public menutest::MenuFixture {
protected:
  void SetUp() override {
    MenuFixture::SetUp();
    host_ = browsertest::StartHost();
    // A fatal failure here keeps the test body from running, but GoogleTest still calls TearDown,
    // which then hands a null host_ to StopHost.
    ASSERT_NE(host_, nullptr);
    Pump();
  }
  void TearDown() override {
    // The fixture's part is torn down while the host is still running; the host is stopped only
    // afterwards, in reverse order of SetUp.
    MenuFixture::TearDown();
    browsertest::StopHost(host_);
    xi_pref_defaults_restore();
  }
  //! The item of the main window's shown menu with the tag; null when none.
  static const XinMenuItem* Shown(int32_t tag) { return XinWindowMenuItemGet(XinMainWindowGet(), tag); }

  std::unique_ptr<CROVEDOApp> host_;
};

TEST_F(XiBrApplicationMenuBarTest, TheStartShowsTheMenuBarOnTheMainWindow) {
  Start("Title( \"Menus\" )\nMenuBar( Main )\n", {{"Main", "MenuBar", kMainMenu}});
  // The menu's expressions name count, so the global is declared before Begin reads and binds the
  // menu bar.
  DeclareGlobal("count", 0);
  ASSERT_TRUE(application->Begin()) << Errors();
  Pump();
  ASSERT_TRUE(application->GetMenuBar());
  const XinMenu* shown = XinWindowMenuRecordGet(XinMainWindowGet());
  ASSERT_NE(shown, nullptr);
  // Fatal on purpose: the next lines index items[0] and its first child, which must not be read
  // when the menu came out shorter.
  ASSERT_EQ(shown->count, 2);
  EXPECT_STREQ(shown->items[0].text, "&File");
  EXPECT_EQ(shown->items[0].children[0].command, 32769);
  ASSERT_NE(Shown(32770), nullptr);
  EXPECT_EQ(Shown(32770)->enabled, 0) << "without a context database group 2 is off";
  // The counter of requested ends stays at 0 when a start goes through; the test with the stopping
  // sink shows the 1 of a start that was given up.
  EXPECT_EQ(application->quits, 0);
}

TEST_F(XiBrApplicationMenuBarTest, AMenuCommandRunsTheItemAndTheRefreshUpdatesTheCheckMarks) {
  Start("Title( \"Menus\" )\nMenuBar( Main )\n", {{"Main", "MenuBar", kMainMenu}});
  DeclareGlobal("count", 0);
  ASSERT_TRUE(application->Begin()) << Errors();
  Pump();
  ASSERT_NE(Shown(32770), nullptr);
  EXPECT_EQ(Shown(32770)->checked, 0);
  XiMenuEvent event;
  event.tag = 32769;
  // No Pump follows this call. The check mark below is already 1, so OnMenuCommand has both run
  // the action (count goes from 0 to 1) and refreshed the shown menu by the time it returns.
  application->OnMenuCommand(event);
  EXPECT_EQ(GlobalValue("count"), 1);
  EXPECT_EQ(Shown(32770)->checked, 1);
  application->RunMenuCommand(12345); // an unknown command runs nothing
  EXPECT_EQ(GlobalValue("count"), 1);
}

// The project does hold a menu bar resource called Main; just the MenuBar line of the definition
// is left out. The name in the definition therefore decides whether a menu is built, and its
// absence is no error: nothing is reported.
TEST_F(XiBrApplicationMenuBarTest, WithoutAMenuBarNameTheMainWindowGetsNoMenu) {
  Start("Title( \"Menus\" )\n", {{"Main", "MenuBar", kMainMenu}});
  ASSERT_TRUE(application->Begin()) << Errors();
  EXPECT_FALSE(application->GetMenuBar());
  EXPECT_TRUE(application->shown->reports.empty());
}

// A name that matches no resource is milder than an error the user stops at: Begin still answers
// true, no end is requested, and the application simply has no menu bar.
TEST_F(XiBrApplicationMenuBarTest, AMissingMenuBarLeavesTheMenuEmptyAndTheStartGoesOn) {
  Start("Title( \"Menus\" )\nMenuBar( Missing )\n", {{"Main", "MenuBar", kMainMenu}});
  EXPECT_TRUE(application->Begin());
  EXPECT_FALSE(application->GetMenuBar());
  EXPECT_EQ(application->quits, 0);
}

//! A sink whose user chooses to stop at the first error.
class StoppingSink : public XiErrorImp {
public:
  // The base class still handles the report, but its answer is dropped. False tells the reporting
  // code to stop, whatever the error was.
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    return false;
  }
};

TEST_F(XiBrApplicationMenuBarTest, AnErrorInTheMenuBarThatTheUserStopsAtEndsTheStart) {
  // The unknown statement comes before a valid item, so reading meets the error first. The valid
  // item does not rescue the menu: once the sink answers false, no menu bar is kept at all.
  Start("Title( \"Menus\" )\nMenuBar( Main )\n", {{"Main", "MenuBar", "Unknown( 1 )\nItem {\n Text( \"A\" )\n}\n"}});
  application->SetErrorSink(XiError(new StoppingSink()));
  EXPECT_FALSE(application->Begin());
  EXPECT_FALSE(application->GetMenuBar());
  EXPECT_EQ(application->quits, 1);
}

// The body uses neither Start nor Begin: the menu is read straight from text and handed over, so
// SetMenuBar alone must bring it onto the main window.
TEST_F(XiBrApplicationMenuBarTest, ANewMenuBarIsShownOnTheMainWindow) {
  ReadMenu("Item {\n Text( \"&Other\" )\n}\n");
  application->SetMenuBar(menu);
  Pump();
  const XinMenu* shown = XinWindowMenuRecordGet(XinMainWindowGet());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->count, 1);
  EXPECT_STREQ(shown->items[0].text, "&Other");
}

TEST_F(XiBrApplicationMenuBarTest, AToolBarTakesTheButtonsReadAfterItsName) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(Qt::red);
  ASSERT_TRUE(image.save(QString::fromStdString(Path("tool.bmp")), "BMP"));
  // The bitmap statement is shared by all three buttons, so they differ only in their place
  // relative to Name, their tag and their actions.
  const std::string bitmap = "  Bitmap( \"" + Path("tool.bmp") + "\" )\n";
  // Three buttons are read: one before Name, one after it without a tag, and one after it with tag
  // 0. Only the middle one ends up on the bar.
  ReadMenu("Item {\n Text( \"File\" )\n}\nToolBar {\n Button {\n" + bitmap + " }\n Name( \"MenuTestTools\" )\n"
           " Button {\n" + bitmap + "  Actions {\n   Do( count = 5 )\n  }\n }\n Button {\n  Tag( 0 )\n" + bitmap + " }\n}\n");
  EXPECT_NE(Errors().find("760"), std::string::npos) << Errors();
  ASSERT_EQ(menu->ToolBarCount(), 1);
  const XinToolBar* bar = menu->ToolBarAt(0);
  ASSERT_EQ(bar->button_count, 1) << "the button before the name is not placed, the one of tag 0 is dropped";
  // The "File" item takes 32769 and the placed button the next number, 32770. The button before
  // the name thus used up no tag.
  EXPECT_EQ(bar->buttons[0].command, 32770);
}

TEST_F(XiBrApplicationMenuBarTest, ANoRecordRuleGreysItsItemWhileTheTableCannotBeRead) {
  Start("Title( \"Menus\" )\nMenuBar( Main )\n",
        {{"Main", "MenuBar",
          "Item {\n Text( \"&Orders\" )\n Tag( 100 )\n}\nNoRecord {\n Tag( 100 )\n Table( Orders )\n}\n"
          "NoRecord {\n Tag( 200 )\n Table( Orders )\n}\n"}});
  ASSERT_TRUE(application->Begin());
  Pump();
  // Both rules name a table that does not exist, yet there is one report only: it belongs to tag
  // 200, which no item has. For tag 100 the unreadable table is no error and merely leaves the
  // item disabled.
  ASSERT_EQ(application->shown->reports.size(), 1u) << "the tag the menu lacks is reported";
  EXPECT_NE(application->shown->reports[0].message.find("#602"), std::string::npos)
      << application->shown->reports[0].message;
  ASSERT_NE(Shown(100), nullptr);
  EXPECT_EQ(Shown(100)->enabled, 0) << "no table of the name";
}

TEST_F(XiBrApplicationMenuBarTest, ANoRecordRuleEnablesItsItemWhileTheOpenTableHoldsARecord) {
  Start("Title( \"Menus\" )\nMenuBar( Main )\n",
        {{"Main", "MenuBar",
          "Item {\n Text( \"&Orders\" )\n Tag( 100 )\n}\nNoRecord {\n Tag( 100 )\n Table( Shop.Orders )\n}\n"}});
  // Database and table are put into the application's context before Begin, so that the rule's
  // name Shop.Orders, database before the dot and table after it, can be resolved when the menu is
  // first refreshed.
  const XiDbDatabase shop(new XiDbDatabaseImp());
  shop->ConstructBase(XiString("Shop"), application->GetContext().Get(), 0);
  const XiHandle<XiDbMemoryTableImp> orders(new XiDbMemoryTableImp(XiString("Orders"), shop.Get()));
  (void)orders->AddField(XiDbField(new XiDbFieldImp(XiString("Id"), XiValueTypeImp::InitOfCode(XiTypeCode::LongInt))), true);
  const XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Id"), false)));
  (void)orders->AddKey(key);
  ASSERT_TRUE(shop->AddTable(XiDbTable(orders.Get())));
  ASSERT_TRUE(application->Begin()) << Errors();
  Pump();
  ASSERT_NE(Shown(100), nullptr);
  // This is a different case from a missing table: here the table is found and can be read, but it
  // is empty, and the item is disabled all the same.
  EXPECT_EQ(Shown(100)->enabled, 0) << "the table holds no record";
  // The row is laid out from the table's own fields, so column 0 is Id, the one field added above.
  // The same row object later identifies the record to delete.
  const XiDbRow order = XiDbRowImp::MakeForTable(*orders);
  order->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(1));
  ASSERT_TRUE(shop->BeginTransaction(false));
  ASSERT_TRUE(orders->InsertRow(*order, true)) << orders->GetErrorRef()->GetMessage().GetText();
  ASSERT_TRUE(shop->CommitTransaction(true));
  // The commit by itself is not expected to change the menu. The rule is evaluated again in the
  // refresh, so each change of the table is followed by Refresh and Pump before the item is looked
  // at.
  application->Refresh();
  Pump();
  EXPECT_EQ(Shown(100)->enabled, 1) << "the table holds a record";
  ASSERT_TRUE(shop->BeginTransaction(false));
  ASSERT_TRUE(orders->DeleteRow(*order, XiHandleBase()));
  ASSERT_TRUE(shop->CommitTransaction(true));
  application->Refresh();
  Pump();
  EXPECT_EQ(Shown(100)->enabled, 0) << "its one record deleted";
  (void)shop->RemoveTable(orders.Get());
}

TEST_F(XiBrApplicationMenuBarTest, InTestModeTheTestSuitesMenusFollowAndJoinTheApplicationsMenu) {
  Start("Title( \"Menus\" )\nMenuBar( Main )\n",
        {{"Main", "MenuBar", kMainMenu},
         {"Suite", "MenuBar", "Item {\n Text( \"&Test\" )\n Actions {\n  Do( count = 100 )\n }\n}\n"},
         {"Context", "PopupMenu", "Item {\n Text( \"Check\" )\n}\n"}});
  DeclareGlobal("count", 0);
  // The test sets the state of test mode by hand and calls BuildMenus directly instead of Begin.
  // The main project doubles as the test suite's project, which is why all three menu resources
  // sit in one list.
  application->testMode = 1;
  application->testSuiteProject = application->GetMainProject();
  application->testSuiteMenuBarName = XiString("Suite");
  application->testSuitePopupMenuName = XiString("Context");
  ASSERT_TRUE(application->BuildMenus()) << Errors();
  ASSERT_TRUE(application->GetTestSuiteMenuBar());
  ASSERT_TRUE(application->GetTestSuitePopupMenu());
  // The pop-up's first tag is the next free one of the test suite's menu, which then counts as used.
  EXPECT_EQ(application->GetTestSuitePopupMenu()->GetNative()->items[0].command, 32769);
  EXPECT_EQ(application->GetTestSuiteMenuBar()->Ids().NextFree(), 32770);
  const XiBrMenu& bar = application->GetMenuBar();
  // The application's two items, "&File" and "&View", keep places 0 and 1, and the suite's "&Test"
  // is appended at place 2.
  ASSERT_EQ(bar->GetNative()->count, 3) << "the test suite's item follows the application's";
  EXPECT_STREQ(bar->GetNative()->items[2].text, "&Test");
  application->RunMenuCommand(32769); // the application's own item of that tag runs
  // The two actions leave different traces: the application's item adds 1 to count, the suite's
  // sets it to 100. A value of 1 therefore tells which of them ran.
  EXPECT_EQ(GlobalValue("count"), 1);
}

} // namespace
