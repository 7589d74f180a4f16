// The begin operation after the main window exists: the command line's
// action texts join the start actions in their order and run, a start
// definition that is missing ends the start, an action text that does not
// parse is shown and the start goes on, and the help file comes from its
// expression. The sample's own start action runs only while the start-up
// record's switch lets the start actions run.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"

#include "client/browser/tests/BrowserTestSupport.h"
#include "core/XiStringTableList.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "host/services/XinHelp.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using browsertest::ReportLines;

//! The sample project without its first window and its menu bar (no host here), errors kept as lines.
class BeginApplication : public XiBrApplication {
public:
  BeginApplication() {
    projectName = XiString(KR_SAMPLES_FOLDER "/orders/orders");
    normalErrorSink = XiError(shown.Get());
  }
  void RequestApplicationEnd() override { ++quits; }
  //! The sample without its first window, its menu bar and its own start actions.
  void StartWithoutWindow() {
    StartWithoutWindow(nullptr);
    startActions.Clear();
  }
  //! With the start-up record: the sample's start actions stay.
  void StartWithoutWindow(XinSystemSetup* setup) {
    Start(setup);
    firstWindowName = XiString();
    menuBarName = XiString();
  }
  //! The text of the application variable; "<none>" when it is not declared.
  std::string VariableText(const char* name) const {
    const XiResVariable variable = context->FindVariable(XiString(name));
    return variable ? variable->GetValue().AsString().GetText() : "<none>";
  }
  using XiBrApplication::actionTexts;
  using XiBrApplication::startDefinitionNames;

  XiHandle<ReportLines> shown{new ReportLines()};
  int quits = 0;
};

class XiBrApplicationBeginTest : public browsertest::ControlKindsTest {
protected:
  browsertest::SampleFolder sampleFolder; // the sample's database is made in it
};

TEST_F(XiBrApplicationBeginTest, ActionTextsJoinTheStartActionsInTheirOrder) {
  BeginApplication application;
  application.StartWithoutWindow();
  ASSERT_TRUE(application.GetMainProject());
  application.actionTexts.Append(XiString("1 + 1"));
  application.actionTexts.Append(XiString("2 + 2"));
  EXPECT_TRUE(application.Begin());
  EXPECT_TRUE(application.shown->lines.empty()) << application.shown->lines.front();
  ASSERT_TRUE(application.GetStartActions());
  EXPECT_EQ(application.GetStartActions()->ActionCount(), 2);
  EXPECT_EQ(application.actionTexts.Count(), 0);
  EXPECT_EQ(application.quits, 0);
}

TEST_F(XiBrApplicationBeginTest, AnActionTextThatDoesNotParseIsShownAndTheStartGoesOn) {
  BeginApplication application;
  application.StartWithoutWindow();
  application.actionTexts.Append(XiString("1 +"));
  application.actionTexts.Append(XiString("3 + 3"));
  EXPECT_TRUE(application.Begin());
  EXPECT_FALSE(application.shown->lines.empty());
  EXPECT_EQ(application.quits, 0);
}

TEST_F(XiBrApplicationBeginTest, AMissingStartDefinitionEndsTheStart) {
  BeginApplication application;
  application.StartWithoutWindow();
  application.startDefinitionNames.Append(XiString("NoSuchImport"));
  EXPECT_FALSE(application.Begin());
  EXPECT_EQ(application.quits, 1);
  EXPECT_FALSE(application.shown->lines.empty());
}

TEST_F(XiBrApplicationBeginTest, WithoutStartActionsNothingRunsAndTheStartSucceeds) {
  BeginApplication application;
  application.StartWithoutWindow();
  EXPECT_TRUE(application.GetStartupInterface());
  EXPECT_TRUE(application.Begin());
  EXPECT_FALSE(application.GetStartupInterface()); // dropped once the main window exists
  EXPECT_FALSE(application.GetStartActions());
  EXPECT_TRUE(application.shown->lines.empty());
}

//! A menu bar that keeps the groups it was told.
class GroupMenu : public XiBrMenuImp {
public:
  void SetGroupEnabled(XiWindowImp*, int32_t group, bool enable) override {
    groups.push_back(std::to_string(group) + (enable ? "+" : "-"));
  }
  std::vector<std::string> groups;
};

TEST_F(XiBrApplicationBeginTest, WithoutAnOpenContextDatabaseTheMenuShowsTheClosedGroups) {
  BeginApplication application;
  application.StartWithoutWindow();
  // The sample's customers database stays closed: its definition no longer names where it lives.
  XiBrContextImp& context = *application.GetContext();
  for (int32_t index = 0; index < context.GetDefinitionCount(); ++index)
    context.DefinitionAt(index).firstText = XiString();
  XiHandle<GroupMenu> menu(new GroupMenu());
  application.SetMenuBar(XiBrMenu(menu.Get()));
  EXPECT_TRUE(application.Begin());
  EXPECT_EQ(menu->groups, (std::vector<std::string>{"2-", "3+"}));
}

//! The start-up record's start-actions switch and what the sample's start action left in its variable.
struct StartActionsCase {
  const char* name;
  uint8_t run;
  const char* greeting;
};

const StartActionsCase kStartActionsCases[] = {
    {"SwitchOnRunsTheSamplesStartAction", 1, "Welcome to the orders sample"},
    {"SwitchOffLeavesTheVariableAsDeclared", 0, ""},
};

class XiBrStartActionsSwitchTest : public XiBrApplicationBeginTest,
                                   public ::testing::WithParamInterface<StartActionsCase> {};

TEST_P(XiBrStartActionsSwitchTest, TheRecordsSwitchDecidesWhetherTheStartActionsRun) {
  BeginApplication application;
  XinSystemSetup setup{};
  EXPECT_EQ(setup.start_actions, 1); // a record starts with the start actions on
  setup.start_actions = GetParam().run;
  application.StartWithoutWindow(&setup);
  ASSERT_TRUE(application.GetMainProject());
  EXPECT_EQ(application.RunsStartActions(), GetParam().run != 0);
  ASSERT_TRUE(application.GetStartActions()) << "the sample's definition has start actions";
  EXPECT_EQ(application.VariableText("Greeting"), "");
  EXPECT_TRUE(application.Begin());
  EXPECT_TRUE(application.shown->lines.empty()) << application.shown->lines.front();
  EXPECT_EQ(application.VariableText("Greeting"), GetParam().greeting);
}

INSTANTIATE_TEST_SUITE_P(Record, XiBrStartActionsSwitchTest, ::testing::ValuesIn(kStartActionsCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
