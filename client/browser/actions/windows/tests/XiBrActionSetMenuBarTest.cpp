// SetMenuBar on a started application whose project holds two menu bars: the
// named bar replaces the application's, shows on the main window and runs its
// own items' actions; the answer is true.
#include "client/browser/actions/windows/XiBrActionColors.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrTestController.h"
#include "client/browser/tests/MenuTestSupport.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "host/menus/XinMenuBar.h"
#include "host/native/XinGeometry.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace XiBrActionSetMenuBarTest {

// Choosing this bar's one child item adds 1 to count, where the other bar's adds 10, so the value
// of count alone tells which bar's action ran.
constexpr const char* kMainBar = "Item {\n Text( \"&File\" )\n Item {\n  Text( \"&Count\" )\n"
                                 "  Actions {\n   Do( count = count + 1 )\n  }\n }\n}\n";
// Two top-level items against the main bar's one, so the item count on the window also tells the
// bars apart. The counting item is the first child of the first item.
constexpr const char* kOtherBar = "Item {\n Text( \"&Other\" )\n Item {\n  Text( \"&Ten\" )\n"
                                  "  Actions {\n   Do( count = count + 10 )\n  }\n }\n}\n"
                                  "Item {\n Text( \"&Help\" )\n}\n";

// The definition tree that the parser reads the statement against. It is built on the first call
// and shared by later ones; SetMenuBar takes a plain name, not a quoted string or an expression.
const XiResCompositeProperty& Statements() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Script", -1));
    browsertest::AddValueProperty(top, "SetMenuBar", XiBrActionSetMenuBarImp::kId, XiResKind::Name);
    return top;
  }();
  return root;
}

class XiBrActionSetMenuBarTest : public menutest::MenuFixture {
protected:
  void SetUp() override {
    MenuFixture::SetUp();
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr);
    browsertest::Pump();
  }
  // The base fixture is torn down while the host is still running, so whatever it lets go of there
  // still has a host behind it.
  void TearDown() override {
    MenuFixture::TearDown();
    browsertest::StopHost(host_);
    xi_pref_defaults_restore();
  }
  // Parses one statement, makes and binds its action, executes it in the application's context and
  // returns the action's answer. A status other than Normal fails the test but still returns the
  // answer.
  bool Run(const char* text) {
    reader_ = ParseText(Statements(), text);
    EXPECT_TRUE(reader_->Next()) << text;
    const XiResAction action = XiBrActionSetMenuBarImp::Make(*reader_, Scope());
    action->Bind(*application->GetContext());
    // Starts as false, so a true answer can only come from the action, which writes through the
    // value it is handed.
    const XiValue result = XiValue::InitFromBool(0);
    EXPECT_EQ(action->Execute(*application->GetContext(), result), XiResActionStatus::Normal);
    // Lets queued work run, so that the callers see the main window as it stands after the change.
    browsertest::Pump();
    return result.AsBool();
  }

  std::unique_ptr<CROVEDOApp> host_;
};

TEST_F(XiBrActionSetMenuBarTest, TheNamedBarReplacesTheApplicationsAndRunsItsOwnItems) {
  Start("Title( \"Menus\" )\nMenuBar( Main )\n",
        {{"Main", "MenuBar", kMainBar}, {"Other", "MenuBar", kOtherBar}});
  DeclareGlobal("count", 0);
  ASSERT_TRUE(application->Begin()) << Errors();
  browsertest::Pump();
  // Kept so that the bar after the action can be compared with it by identity, not by content.
  const XiBrMenu before = application->GetMenuBar();
  ASSERT_TRUE(before);

  EXPECT_TRUE(Run("SetMenuBar( Other )"));
  ASSERT_TRUE(application->GetMenuBar());
  EXPECT_NE(application->GetMenuBar().Get(), before.Get());
  // This is the menu recorded for the native window, checked apart from the application's own idea
  // of its bar: both have to change.
  const XinMenu* shown = XinWindowMenuRecordGet(XinMainWindowGet());
  ASSERT_NE(shown, nullptr);
  ASSERT_EQ(shown->count, 2) << "the main window shows the new bar";
  EXPECT_STREQ(shown->items[0].text, "&Other");
  EXPECT_STREQ(shown->items[1].text, "&Help");
  XiMenuEvent event;
  // The command is taken from the menu on show, not written into the test, so it is the number
  // that the built bar gave to "&Ten". Running it takes count from 0 to 10; the old bar's action
  // would give 1.
  event.tag = shown->items[0].children[0].command;
  application->OnMenuCommand(event);
  EXPECT_EQ(GlobalValue("count"), 10) << "the new bar's item runs its own actions";
  EXPECT_EQ(Errors(), "");
}

//! The recorder's four commands, in the order stop, record, pause, resume.
constexpr const char* kRecorderBar = "Item {\n Text( \"&Stop\" )\n Group( 32183 )\n}\n"
                                     "Item {\n Text( \"&Record\" )\n Group( 32184 )\n}\n"
                                     "Item {\n Text( \"&Pause\" )\n Group( 32186 )\n}\n"
                                     "Item {\n Text( \"Res&ume\" )\n Group( 32187 )\n}\n";

//! Whether the main window's first four items are enabled, as "1010".
std::string FirstFourEnabled() {
  const XinMenu* shown = XinWindowMenuRecordGet(XinMainWindowGet());
  // A missing or shorter menu gives a text that matches no expected pattern, so the comparison
  // fails readably instead of reading past the items.
  if (!shown || shown->count < 4)
    return "(no bar)";
  std::string states;
  // The state is looked up through each item's command on the window, so it is the window's
  // current state and not the one the bar was declared with.
  for (int32_t index = 0; index < 4; ++index)
    states += XinWindowMenuItemGet(XinMainWindowGet(), shown->items[index].command)->enabled ? "1" : "0";
  return states;
}

TEST_F(XiBrActionSetMenuBarTest, WithTheGlobalMenuTheRecordersCommandsOnTheNewBarFollowTheRecordersState) {
  Start("Title( \"Menus\" )\nMenuBar( Main )\n",
        {{"Main", "MenuBar", kMainBar},
         {"Recorder", "MenuBar", kRecorderBar},
         {"Suite", "MenuBar", "Item {\n Text( \"&Test\" )\n}\n"}});
  DeclareGlobal("count", 0);
  ASSERT_TRUE(application->Begin()) << Errors();
  browsertest::Pump();
  // The mode, the project and the bar's name have to be in place before BuildMenus, which is
  // expected to make the global menu bar from them.
  application->testMode = 1;
  application->testSuiteProject = application->GetMainProject();
  application->testSuiteMenuBarName = XiString("Suite");
  ASSERT_TRUE(application->BuildMenus()) << Errors();
  ASSERT_TRUE(application->GetTestSuiteMenuBar());
  // Recording begins before the recorder's bar is set, so the new bar has to take on a state that
  // is already in force; no later state change does it.
  application->GetTestController()->SetState(XiBrTestControllerImp::kRecording);

  EXPECT_TRUE(Run("SetMenuBar( Recorder )"));
  const XinMenu* shown = XinWindowMenuRecordGet(XinMainWindowGet());
  ASSERT_NE(shown, nullptr);
  // Four items from the Recorder bar plus the one from Suite make 5, with "&Test" last at index 4.
  ASSERT_EQ(shown->count, 5) << "the global menu's item follows the bar's";
  EXPECT_STREQ(shown->items[4].text, "&Test");
  EXPECT_EQ(FirstFourEnabled(), "1010") << "while recording: stop and pause on, record and resume off";
  application->GetTestController()->SetState(XiBrTestControllerImp::kIdle);
  EXPECT_EQ(Errors(), "");
}

// The same bar and the same recording state as in the test before, but with no test suite bar
// built: the four items stay enabled, "1111" instead of "1010".
TEST_F(XiBrActionSetMenuBarTest, WithoutAGlobalMenuTheNewBarKeepsItsOwnStates) {
  Start("Title( \"Menus\" )\nMenuBar( Main )\n", {{"Main", "MenuBar", kMainBar}, {"Recorder", "MenuBar", kRecorderBar}});
  DeclareGlobal("count", 0);
  ASSERT_TRUE(application->Begin()) << Errors();
  browsertest::Pump();
  application->GetTestController()->SetState(XiBrTestControllerImp::kRecording);

  EXPECT_TRUE(Run("SetMenuBar( Recorder )"));
  EXPECT_EQ(FirstFourEnabled(), "1111");
  application->GetTestController()->SetState(XiBrTestControllerImp::kIdle);
  EXPECT_EQ(Errors(), "");
}

} // namespace XiBrActionSetMenuBarTest
