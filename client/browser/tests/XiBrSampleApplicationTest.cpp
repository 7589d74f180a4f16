// The bundled sample application (samples/orders) opens from disk: its
// application definition names the title and the first window, and the first
// window's resource builds into a window.
#include "client/browser/XiBrApplication.h"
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

} // namespace
