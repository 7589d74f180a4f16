// The menus of a browser window, on real windows read from resources and
// opened offscreen: a window takes a clone of the application's menu bar, its
// menu actions join that menu set when it is created and run in the window's
// context, a popup menu serves the next command only, and a command neither
// knows goes to the application.
#include "client/browser/XiBrMenu.h"
#include "client/browser/windows/tests/BrowserWindowSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace xibrwindowcommandtest {

namespace {

constexpr int32_t kWindowTag = 700;
constexpr int32_t kApplicationTag = 701;

class XiBrWindowCommandTest : public windowtest::WindowTest {
protected:
  //! A Do statement's group, read in the application's context.
  XiResActionGroup Group(const char* statement) {
    const XiResAction action = ReadStatement(statement);
    const XiResActionGroup group(new XiResActionGroupImp(XiResVariableContext(application_->GetContext().Get())));
    XiResAction slot(group.Get());
    XiResAction::AddAction(slot, action, true);
    return group;
  }
  //! The application's menu bar: an action on kApplicationTag.
  void GiveApplicationAMenuBar() {
    const XiBrMenu menu(new XiBrMenuImp(XiString("Main")));
    menu->AddOrReplaceAction(XiBrMenuAction(new XiBrMenuActionImp(kApplicationTag, Group("Do( Seen = Seen + 1 )"))));
    application_->SetMenuBar(menu);
  }
  static void Command(XiBrWindowImp& window, int32_t tag) {
    XiMenuEvent event{tag, 0, 0};
    (void)window.OnMenuCommand(event);
    browsertest::Pump();
  }
};

TEST_F(XiBrWindowCommandTest, TheWindowsMenuActionsRunInItsContextAndTheRestInTheApplications) {
  GiveApplicationAMenuBar();
  const XiBrWindow window = OpenWindow(
      "Orders", "Window { MenuAction { Tag( " + std::to_string(kWindowTag) + " ) Actions { Do( Count = Count + 1 ) } } }");
  ASSERT_TRUE(window->GetMenuSet()) << "a clone of the application's menu bar";
  EXPECT_NE(window->GetMenuSet().Get(), application_->GetMenuBar().Get());
  EXPECT_TRUE(window->MenusBuilt());
  EXPECT_EQ(window->GetMenuActionCount(), 1);
  Command(*window, kWindowTag);
  EXPECT_EQ(Number("Count"), 1);
  Command(*window, kApplicationTag);
  EXPECT_EQ(Number("Seen"), 1) << "the clone runs the application's action too";
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(XiBrWindowCommandTest, APopupMenuServesTheNextCommandOnly) {
  GiveApplicationAMenuBar();
  const XiBrWindow window = OpenWindow(
      "Orders", "Window { MenuAction { Tag( " + std::to_string(kWindowTag) + " ) Actions { Do( Count = Count + 1 ) } } }");
  const XiBrMenu popup(new XiBrMenuImp(XiString("Popup")));
  popup->AddOrReplaceAction(XiBrMenuAction(new XiBrMenuActionImp(kApplicationTag, Group("Do( Seen = Seen + 10 )"))));
  popup->Bind(XiResVariableContext(&window->GetContext())); // as whoever shows it binds it
  window->SetPopupMenu(popup);
  Command(*window, kApplicationTag);
  EXPECT_EQ(Number("Seen"), 10) << "the popup's own action";
  Command(*window, kApplicationTag);
  EXPECT_EQ(Number("Seen"), 11) << "the second command goes to the window's menu set";
  window->SetPopupMenu(popup);
  Command(*window, kWindowTag);
  EXPECT_EQ(Number("Count"), 1) << "the window's menu actions serve its popup menus too";
}

TEST_F(XiBrWindowCommandTest, WithoutAMenuBarTheWindowHasNoMenuSet) {
  const XiBrWindow window = OpenWindow("Orders", "Window { }");
  EXPECT_FALSE(window->GetMenuSet());
  EXPECT_TRUE(window->HasNoMenuBar());
  Command(*window, kWindowTag); // handed to the application, which has nothing for it
  EXPECT_EQ(Number("Count"), 0);
}

} // namespace

} // namespace xibrwindowcommandtest
