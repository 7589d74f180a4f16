// The bundled sample application (samples/orders) opens from disk: its
// application definition names the title and the first window, and the first
// window's resource builds into a window.
#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/XiBrActionExit.h"
#include "client/browser/menus/XiBrMenu.h"
#include "script/actions/XiResActionRegistry.h"
#include "client/browser/tests/BrowserTestSupport.h"

#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "framework/resdef/XiResWindow.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class SampleApplication : public XiBrApplication {
public:
  explicit SampleApplication(const char* project) { projectName = XiString(project); }
};

std::string Messages(const XiErrorGroup& group) {
  std::string text;
  for (int32_t index = 0; index < group->EntryCount(); ++index)
    text += std::to_string(group->EntryAt(index)->GetCode()) + ": " +
            group->EntryAt(index)->GetMessage().GetText() + "\n";
  return text;
}

class XiBrSampleApplicationTest : public browsertest::ControlKindsTest {};

TEST_F(XiBrSampleApplicationTest, TheOrdersSampleOpensWithItsDefinitionAndFirstWindow) {
  SampleApplication application(KR_SAMPLES_FOLDER "/orders/orders");
  application.Start(nullptr);
  ASSERT_TRUE(application.GetMainProject());
  EXPECT_FALSE(application.GetCollectedErrors()->HasError()) << Messages(application.GetCollectedErrors());
  EXPECT_STREQ(application.GetTitle().GetText(), "Orders");
  EXPECT_STREQ(application.GetFirstWindowName().GetText(), "Customers");
  const XiResWindow window = BuildResWindow(*application.GetMainProject(), application.GetFirstWindowName());
  ASSERT_TRUE(window) << Messages(application.GetCollectedErrors());
  EXPECT_FALSE(application.GetCollectedErrors()->HasError()) << Messages(application.GetCollectedErrors());
  EXPECT_STREQ(window->ResInterface().InterfaceDefinition()->title, "Customers");
}

TEST_F(XiBrSampleApplicationTest, TheOrdersSampleMenuBarHasAFileMenuThatEndsTheApplication) {
  RegisterActionMaker(XiBrActionExitImp::kId, &XiBrActionExitImp::Make);
  SampleApplication application(KR_SAMPLES_FOLDER "/orders/orders");
  application.Start(nullptr);
  ASSERT_TRUE(application.GetMainProject());
  ASSERT_STREQ(application.GetMenuBarName().GetText(), "MainMenu");
  const XiResource reader = application.GetMainProject()->GetResource(application.GetMenuBarName(), 3010,
                                                                      XiString("MenuBar"), true);
  ASSERT_TRUE(reader);
  const XiBrMenu menu(new XiBrMenuImp(application.GetMenuBarName(), *reader,
                                      XiResVariableContext(application.GetContext().Get()),
                                      XiBrMenuImp::kWindowFirstId));
  EXPECT_FALSE(application.GetCollectedErrors()->HasError()) << Messages(application.GetCollectedErrors());
  ASSERT_EQ(menu->GetNative()->count, 1);
  EXPECT_STREQ(menu->GetNative()->items[0].text, "&File");
  ASSERT_EQ(menu->GetNative()->items[0].child_count, 1);
  EXPECT_STREQ(menu->GetNative()->items[0].children[0].text, "E&xit");
  ASSERT_EQ(menu->ActionCount(), 1);
  ASSERT_TRUE(menu->ActionAt(0)->GetGroup());
  EXPECT_EQ(menu->ActionAt(0)->GetGroup()->ActionCount(), 1);
  ClearActionMakers();
}

} // namespace
