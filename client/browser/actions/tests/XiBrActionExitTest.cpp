// The Exit action: read from its element, it ends the application when the
// application agrees (the rest of the script is abandoned) and leaves it
// running when the exit action refuses.
#include "client/browser/actions/XiBrActionExit.h"

#include "client/browser/XiBrApplication.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds an Exit element in memory with a node writer, has XiBrActionExitImp::Make read it back,
// and runs the resulting action against an application that counts end requests instead of ending.
// The parameterised test binds the action before it executes it, then compares both the count and
// the returned status. The two read tests cover an element with an unknown property and a run in a
// context that has no application.
class ExitApplication : public XiBrApplication {
public:
  void RequestApplicationEnd() override { ++ends; }
  int ends = 0;
};

//! The Exit element (3126) with its Boolean properties.
XiResource ExitElement(std::initializer_list<std::pair<int32_t, bool>> flags, const XiError& sink) {
  XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
  EXPECT_TRUE(writer.Begin(XiBrActionExitImp::kId, XiResKind::Composite));
  // The ids are written as given, with no check against the Exit element, which is how a test can
  // put in one that the action does not know.
  for (const auto& [id, flag] : flags) {
    EXPECT_TRUE(writer.Begin(id, XiResKind::Bool));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromBool(flag ? 1 : 0)));
  }
  (void)writer.End(XiBrActionExitImp::kId);
  XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
  // Next moves the reader onto the Exit element; Make takes a reader that already stands there.
  EXPECT_TRUE(reader->Next());
  return reader;
}

struct ExitCase {
  const char* name;
  bool force;
  bool runExitAction;
  XiResActionStatus exitStatus; //!< what the application's exit action answers
  bool ends;
};

// The second and third rows differ only in runExitAction: the same Abort keeps the application
// running when the exit action is asked and has no effect when it is skipped.
const ExitCase kExitCases[] = {
    {"ForcedEnds", true, true, XiResActionStatus::Normal, true},
    {"AnExitActionThatAbortsKeepsItRunning", false, true, XiResActionStatus::Abort, false},
    {"TheExitActionSkippedEnds", false, false, XiResActionStatus::Abort, true},
    {"AnExitActionThatGoesOnEnds", false, true, XiResActionStatus::Normal, true},
};

class XiBrActionExitTest : public actiontest::ActionTest, public ::testing::WithParamInterface<ExitCase> {};

TEST_P(XiBrActionExitTest, TheApplicationEndsWhenItAgrees) {
  ExitApplication application;
  application.SetExitAction(XiResAction(new actiontest::StatusActionImp(GetParam().exitStatus)));
  const XiError sink(new XiErrorImp());
  const XiResource reader = ExitElement({{XiBrActionExitImp::kForceId, GetParam().force},
                                         {XiBrActionExitImp::kRunExitActionId, GetParam().runExitAction}},
                                        sink);
  const XiResAction action = XiBrActionExitImp::Make(*reader, XiResVariableContext(application.GetContext().Get()));
  ASSERT_TRUE(action);
  EXPECT_FALSE(sink->HasError());
  action->Bind(*application.GetContext());
  const XiResActionStatus status = action->Execute(*application.GetContext(), XiValue::InitFromBool(1));
  EXPECT_EQ(application.ends, GetParam().ends ? 1 : 0);
  // Ending returns Abort so that no later statement of the script runs; a refusal returns Normal
  // and the script goes on.
  EXPECT_EQ(status, GetParam().ends ? XiResActionStatus::Abort : XiResActionStatus::Normal);
}

INSTANTIATE_TEST_SUITE_P(Answers, XiBrActionExitTest, ::testing::ValuesIn(kExitCases),
                         [](const ::testing::TestParamInfo<ExitCase>& info) { return info.param.name; });

TEST(XiBrActionExitReadTest, AnUnknownPropertyIsReportedAndTheDefaultsStand) {
  const XiError sink(new XiErrorImp());
  const XiResource reader = ExitElement({{1999, true}}, sink);
  const XiResAction action = XiBrActionExitImp::Make(*reader, XiResVariableContext());
  ASSERT_TRUE(action);
  EXPECT_TRUE(sink->HasError());
  const auto& exit = static_cast<const XiBrActionExitImp&>(*action);
  EXPECT_FALSE(exit.IsForced());
  EXPECT_TRUE(exit.RunsExitAction());
}

TEST(XiBrActionExitReadTest, WithoutAnApplicationNothingEnds) {
  const XiError sink(new XiErrorImp());
  const XiResource reader = ExitElement({{XiBrActionExitImp::kForceId, true}}, sink);
  const XiResAction action = XiBrActionExitImp::Make(*reader, XiResVariableContext());
  const XiResVariableContext scope(new XiResVariableContextImp());
  // Even a forced exit answers Normal here, because the plain context leads to no application.
  EXPECT_EQ(action->Execute(*scope, XiValue::InitFromBool(1)), XiResActionStatus::Normal);
}

} // namespace
