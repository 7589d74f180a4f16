// Statement lists run through a group's flat plan give what running every
// statement through its own Execute gives: the same variables, the same
// messages, and the same questions for pending input.
#include "script/actions/XiResActionGroup.h"

#include "script/tests/BuiltinTestSupport.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace scripttext;

struct FlatCase {
  const char* name;
  const char* script;
  std::vector<const char*> variables;
  std::vector<int32_t> expected; //!< the variables' values, either way
  size_t messages = 0;           //!< how many messages the run reports, either way
};

const std::string kIncLoop = std::string(kIncFunction) +
                             "Var( i )\n"
                             "While { Break( i >= 5 ) Do( i = Inc { a( i ) } ) }\n";
const std::string kFibCall = std::string(kFibFunction) + "Var( r )\nDo( r = Fib { n( 12 ) } )\n";
const std::string kEndless = "Function { Name( Down )\n"
                             "  Argument { Name( n ) Type( LongInt ) }\n"
                             "  Result { Type( LongInt ) }\n"
                             "  Body { Do( n += 1 ) Return( Down { n( n ) } ) }\n"
                             "}\n"
                             "Var( r )\nVar( after )\n"
                             "Group { Do( r = Down { n( 0 ) } ) Do( after += 1 ) }\n";
// Call statements whose callee reports: a zero divisor in its Return, a pass without a Return.
const std::string kDividing = "Function { Name( Div )\n"
                              "  Argument { Name( a ) Type( LongInt ) }\n"
                              "  Result { Type( LongInt ) }\n"
                              "  Body { Return( 10 / a ) }\n"
                              "}\n"
                              "Var( r )\nVar( i )\nVar( after )\n"
                              "While { Break( i >= 2 ) Do( i += 1 ) Do( r = Div { a( i - 1 ) } ) Do( after += 1 ) }\n";
const std::string kNoReturn = "Function { Name( Pos )\n"
                              "  Argument { Name( a ) Type( LongInt ) }\n"
                              "  Result { Type( LongInt ) }\n"
                              "  Body { If { Condition( a > 0 ) Then { Return( a ) } } }\n"
                              "}\n"
                              "Var( r )\nVar( i )\n"
                              "While { Break( i >= 3 ) Do( i += 1 ) Do( r = Pos { a( 2 - i ) } ) }\n";

const FlatCase kFlatCases[] = {
    {"LoopWithBreakIfAndElse",
     "Var( i ) Var( n ) Var( m )\n"
     "While { Break( i >= 30 ) Do( i += 1 )\n"
     "  If { Condition( i % 3 == 0 ) Then { Do( n += 1 ) } Else { Do( m += 2 ) } } }\n",
     {"i", "n", "m"},
     {30, 10, 40}},
    {"ContinueSkipsTheRestOfThePass",
     "Var( i ) Var( n )\n"
     "While { Break( i >= 10 ) Do( i += 1 ) Continue( i % 2 == 0 ) Do( n += 1 ) }\n",
     {"i", "n"},
     {10, 5}},
    {"AbortStopsTheGroupWhenItsConditionIsFalse",
     "Var( i ) Var( n ) Var( m )\n"
     "Group { Do( i += 1 ) Abort( i > 0 ) Do( n += 1 ) Abort( i > 5 ) Do( m += 1 ) }\n",
     {"i", "n", "m"},
     {1, 1, 0}},
    {"NestedGroupsAndIfs",
     "Var( i ) Var( n )\n"
     "While { Break( i >= 12 ) Group { Do( i += 1 )\n"
     "  If { Condition( i > 6 ) Then { If { Condition( i % 2 == 1 ) Then { Do( n += 10 ) } } }\n"
     "       Else { Group { Do( n += 1 ) } } } } }\n",
     {"i", "n"},
     {12, 6 + 30}},
    // Forms the compiled statements cannot answer run through the nodes: a
    // zero divisor is reported, a Double operand is compared as the nodes compare.
    {"AZeroDivisorIsReportedByTheNodes",
     "Var( i ) Var( z ) Var( n )\n"
     "Group { Do( i += 7 % z ) Do( n += 1 ) }\n",
     {"i", "n"},
     {0, 1},
     1},
    {"ADoubleConditionRunsThroughTheNodes",
     "Var( i ) Var( n )\n"
     "While { Break( i >= 5 ) Do( i += 1 ) If { Condition( i < 2.5 ) Then { Do( n += 1 ) } } }\n",
     {"i", "n"},
     {5, 2}},
    {"CallsInALoop", kIncLoop.c_str(), {"i"}, {5}},
    {"ACallStatementWhoseCalleeDividesByZero", kDividing.c_str(), {"r", "after"}, {10, 2}, 1},
    {"ACallStatementWhoseCalleeEndsWithoutReturn", kNoReturn.c_str(), {"r", "i"}, {0, 3}, 2},
    {"Recursion", kFibCall.c_str(), {"r"}, {144}},
    {"EndlessRecursionStopsAtTheLimitAndTheGroupGoesOn", kEndless.c_str(), {"after"}, {1}, 1},
};

class FlatPlanTest : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatPlanTest, GivesWhatEveryStatementsOwnExecuteGives) {
  const FlatCase& test = GetParam();
  const auto [flat, statements] = RunBothWays(&XiResActionGroupImp::SetFlatRunsEnabled, test.script, test.variables);
  EXPECT_EQ(flat, statements);
  EXPECT_EQ(flat.values, test.expected);
  EXPECT_EQ(flat.messages.size(), test.messages) << ::testing::PrintToString(flat.messages);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FlatPlanTest, ::testing::ValuesIn(kFlatCases),
                         [](const ::testing::TestParamInfo<FlatCase>& info) { return info.param.name; });

class FlatPendingInputTest : public ScriptTextTest {
protected:
  //! The loop read and bound; it runs four statements per pass for 3 passes, then the Break.
  XiResAction Loop() {
    EXPECT_TRUE(Load("Var( i ) Var( n )\n"
                     "While { Break( i >= 3 ) Do( i += 1 ) If { Condition( i > 1 ) Then { Do( n += 1 ) } } }\n"))
        << ::testing::PrintToString(ReadMessages());
    return statements_.empty() ? XiResAction() : statements_.back();
  }
  void Reset() {
    root_->FindVariable("i")->SetValue(XiValue::InitFromLong(0));
    root_->FindVariable("n")->SetValue(XiValue::InitFromLong(0));
  }
  //! Statements run by one execution: per pass Break, Do, If and, in the last two, the inner Do; then the Break.
  static constexpr int32_t kStatements = 3 * 3 + 2 + 1;
};

TEST_F(FlatPendingInputTest, AnOuterScopeOfItsOwnClassIsAskedByEveryStatementEitherWay) {
  const XiHandle<builtintest::CountingScope> outermost(new builtintest::CountingScope());
  root_->SetParent(XiResVariableContext(outermost.Get()));
  const XiResAction loop = Loop();
  ASSERT_TRUE(loop);
  for (const bool flat : {true, false}) {
    XiResActionGroupImp::SetFlatRunsEnabled(flat);
    Reset();
    outermost->asked = 0;
    EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
    EXPECT_EQ(outermost->asked, kStatements) << (flat ? "flat" : "statements");
    EXPECT_EQ(ValueOf("n"), 2);
  }
  XiResActionGroupImp::SetFlatRunsEnabled(true);
  root_->SetParent(XiResVariableContext());
}

// The plan's knowledge that nothing can be pending lasts only while no scope is re-parented.
TEST_F(FlatPendingInputTest, AScopeOfItsOwnClassParentedLaterIsAskedFromThen) {
  const XiResAction loop = Loop();
  ASSERT_TRUE(loop);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  const XiHandle<builtintest::CountingScope> outermost(new builtintest::CountingScope());
  root_->SetParent(XiResVariableContext(outermost.Get()));
  Reset();
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(outermost->asked, kStatements);
  root_->SetParent(XiResVariableContext());
  Reset();
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(outermost->asked, kStatements);
  EXPECT_EQ(ValueOf("n"), 2);
}

//! An application's group class: its Execute counts, then runs the group.
class CountedGroup : public XiResActionGroupImp {
public:
  using XiResActionGroupImp::XiResActionGroupImp;
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override {
    ++executions;
    return XiResActionGroupImp::Execute(context, result);
  }
  static inline int32_t executions = 0;
};

XiResActionGroup MakeCountedGroup(XiResNodeReader& reader, const XiResVariableContext& scope) {
  auto* counted = new CountedGroup(scope);
  const XiResActionGroup group(counted);
  counted->ReadFrom(reader);
  return group;
}

using FlatApplicationClassTest = ScriptTextTest;

// A loop's body and an If's branch of the application's group class run
// through their own Execute at every pass, as they would without the plan.
TEST_F(FlatApplicationClassTest, AGroupOfTheApplicationsClassRunsItsOwnExecute) {
  CountedGroup::executions = 0;
  SetActionGroupFactory(&MakeCountedGroup);
  const bool loaded = Load("Var( i ) Var( n )\n"
                           "While { Break( i >= 4 ) Do( i += 1 ) If { Condition( i > 2 ) Then { Do( n += 1 ) } } }\n");
  SetActionGroupFactory(nullptr);
  ASSERT_TRUE(loaded) << ::testing::PrintToString(ReadMessages());
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("n"), 2);
  EXPECT_EQ(CountedGroup::executions, 5 + 2); // five passes of the body, two of the branch
}

} // namespace
