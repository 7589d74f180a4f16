// Statement lists run through a group's flat plan give what running every
// statement through its own Execute gives: the same variables, the same
// messages, and the same questions for pending input.
#include "script/actions/XiResActionGroup.h"

#include "core/XiError.h"
#include "script/actions/XiResAction.h"
#include "script/tests/BuiltinTestSupport.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xiresactiongroupflattest {

namespace {

using namespace scripttext;

using FlatCase = SwitchedCase;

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

const std::string kEndlessInALoop = "Function { Name( Down )\n"
                                    "  Argument { Name( n ) Type( LongInt ) }\n"
                                    "  Result { Type( LongInt ) }\n"
                                    "  Body { Do( n += 1 ) Do( deepest = n ) Return( Down { n( n ) } ) }\n"
                                    "}\n"
                                    "Var( r )\nVar( after )\nVar( deepest )\n"
                                    "While { Group { Do( after += 1 ) Do( r = Down { n( 0 ) } ) Break( after >= 3 ) } }\n"
                                    "Do( after += 10 )\n";

// A body of one Return that calls itself without end.
const std::string kEndlessReturn = "Function { Name( Down )\n"
                                   "  Argument { Name( n ) Type( LongInt ) }\n"
                                   "  Result { Type( LongInt ) }\n"
                                   "  Body { Return( Down { n( n + 1 ) } + 1 ) }\n"
                                   "}\n"
                                   "Var( r )\nVar( after )\n"
                                   "Group { Do( r = Down { n( 0 ) } ) Do( after += 1 ) }\n";

// Branches of one Return: a guard whose value the compiled form gives, one it
// cannot give (a zero divisor, a quotient), one that calls, and an Else's.
const std::string kGuards = std::string(kIncFunction) +
                            "Function { Name( Guard )\n"
                            "  Argument { Name( a ) Type( LongInt ) }\n"
                            "  Result { Type( LongInt ) }\n"
                            "  Body {\n"
                            "    If { Condition( a == 1 ) Then { Return( a % z ) } }\n"
                            "    If { Condition( a == 2 ) Then { Return( 10 / a ) } }\n"
                            "    If { Condition( a == 3 ) Then { Return( Inc { a( a ) } + 20 ) } }\n"
                            "    If { Condition( a < 5 ) Then { Return( a * 100 ) } Else { Return( a - 1000 ) } }\n"
                            "  }\n"
                            "}\n"
                            "Var( z ) Var( i ) Var( total )\n"
                            "While { Break( i >= 6 ) Do( i += 1 ) Do( total += Guard { a( i ) } ) }\n";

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
    // A loop whose body is one nested group runs the nested group's passes directly.
    {"ALoopBodyOfOneGroup",
     "Var( i ) Var( n ) Var( m )\n"
     "While { Group { Break( i >= 30 ) Do( i += 1 )\n"
     "  If { Condition( i % 3 == 0 ) Then { Do( n += 1 ) } Else { Do( m += 2 ) } } } }\n",
     {"i", "n", "m"},
     {30, 10, 40}},
    {"BreakAndContinueInsideTheNestedGroup",
     "Var( i ) Var( n )\n"
     "While { Group { Do( i += 1 ) Continue( i % 2 == 0 ) Do( n += 1 ) Break( i >= 9 ) } }\n",
     {"i", "n"},
     {9, 5}},
    {"AbortInsideTheNestedGroupEndsTheLoopAndTheScript",
     "Var( i ) Var( n ) Var( m )\n"
     "While { Group { Do( i += 1 ) Abort( i < 4 ) Do( n += 1 ) } }\n"
     "Do( m += 1 )\n",
     {"i", "n", "m"},
     {4, 3, 0}},
    {"GroupsInsideTheNestedGroup",
     "Var( i ) Var( n )\n"
     "While { Group { Group { Group { Break( i >= 6 ) Do( i += 1 ) } } Do( n += 2 ) } }\n"
     "While { Group { Group { Break( i >= 9 ) Do( i += 1 ) } } }\n",
     {"i", "n"},
     {9, 12}},
    {"CallsInTheNestedGroup",
     std::string(kIncFunction) + "Var( i ) Var( n )\n"
                                 "While { Group { Break( i >= 5 ) Do( i = Inc { a( i ) } ) Do( n = Inc { a( n ) } ) } }\n",
     {"i", "n"},
     {5, 5}},
    {"ABodyThatDeclaresAVariable",
     "Var( i ) Var( n )\n"
     "While { Var( k ) Break( i >= 4 ) Do( i += 1 ) Do( k += 1 ) Do( n += k ) }\n",
     {"i", "n"},
     {4, 4}},
    // The call limit is met at the same depth in every pass, either way, and the loop goes on.
    {"EndlessRecursionInsideTheNestedGroup", kEndlessInALoop, {"after", "deepest"}, {13, 200}, 3},
    {"ACallStatementWhoseCalleeDividesByZero", kDividing.c_str(), {"r", "after"}, {10, 2}, 1},
    {"ACallStatementWhoseCalleeEndsWithoutReturn", kNoReturn.c_str(), {"r", "i"}, {0, 3}, 2},
    {"Recursion", kFibCall.c_str(), {"r"}, {144}},
    // 1 % 0 is reported and gives nothing; 10 / 2, Inc(3) + 20, 4 * 100, 5 - 1000, 6 - 1000.
    // The call past the limit does not run and gives 0; each of the 200 levels above adds 1.
    {"EndlessRecursionOfABodyOfOneReturn", kEndlessReturn.c_str(), {"r", "after"}, {200, 1}, 1},
    {"BranchesOfOneReturn", kGuards.c_str(), {"i", "total"}, {6, 5 + 24 + 400 - 995 - 994}, 1},
    {"EndlessRecursionStopsAtTheLimitAndTheGroupGoesOn", kEndless.c_str(), {"after"}, {1}, 1},
};

class FlatPlanTest : public ::testing::TestWithParam<FlatCase> {};

TEST_P(FlatPlanTest, GivesWhatEveryStatementsOwnExecuteGives) {
  ExpectSameBothWays(&XiResActionGroupImp::SetFlatRunsEnabled, GetParam());
}

//! Flat runs on without a last script error (whose clears would count as
//! general runs at every pass), or off with the fixture's.
void SetFlatRunsWithoutLastError(bool on) {
  XiResActionGroupImp::SetFlatRunsEnabled(on);
  if (on)
    SetLastScriptError(XiError());
}

// Passes that run compiled statements only take the next pass without testing again.
TEST_P(FlatPlanTest, GivesTheSameWithoutALastScriptError) {
  const FlatCase& test = GetParam();
  const auto [flat, statements] = RunBothWays(&SetFlatRunsWithoutLastError, test.script, test.variables);
  EXPECT_EQ(flat, statements);
  EXPECT_EQ(flat.values, test.expected);
}

INSTANTIATE_TEST_SUITE_P(Scripts, FlatPlanTest, ::testing::ValuesIn(kFlatCases), SwitchedCaseName);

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
  //! Runs LOOP with and without the flat plan: OUTERMOST is asked by every statement each time.
  void ExpectAskedByEveryStatementEitherWay(const XiResAction& loop, builtintest::CountingScope& outermost) {
    for (const bool flat : {true, false}) {
      XiResActionGroupImp::SetFlatRunsEnabled(flat);
      Reset();
      outermost.asked = 0;
      EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
      EXPECT_EQ(outermost.asked, kStatements) << (flat ? "flat" : "statements");
      EXPECT_EQ(ValueOf("n"), 2);
    }
    XiResActionGroupImp::SetFlatRunsEnabled(true);
  }
};

TEST_F(FlatPendingInputTest, AnOuterScopeOfItsOwnClassIsAskedByEveryStatementEitherWay) {
  const XiHandle<builtintest::CountingScope> outermost(new builtintest::CountingScope());
  root_->SetParent(XiResVariableContext(outermost.Get()));
  const XiResAction loop = Loop();
  ASSERT_TRUE(loop);
  ExpectAskedByEveryStatementEitherWay(loop, *outermost);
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

// The scope a chain's statements ask is remembered only while no scope is
// re-parented: parented to another scope of its own class, the root's
// statements ask the new one, flat or not, and never the old one again.
TEST_F(FlatPendingInputTest, ARootParentedToAnotherAskingScopeAsksOnlyTheNewOne) {
  const XiHandle<builtintest::CountingScope> first(new builtintest::CountingScope());
  const XiHandle<builtintest::CountingScope> second(new builtintest::CountingScope());
  root_->SetParent(XiResVariableContext(first.Get()));
  const XiResAction loop = Loop();
  ASSERT_TRUE(loop);
  Reset();
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(first->asked, kStatements);
  root_->SetParent(XiResVariableContext(second.Get()));
  ExpectAskedByEveryStatementEitherWay(loop, *second);
  EXPECT_EQ(first->asked, kStatements);
  root_->SetParent(XiResVariableContext());
}

//! A scope of its own class that, asked for the given time, takes the root
//! out of its chain: the statements after it reach nobody.
class LeavingScope : public XiResVariableContextImp {
public:
  LeavingScope(XiResVariableContextImp& root, int32_t leaveAt) : root_(root), leaveAt_(leaveAt) {}
  bool AskOutermost() const override {
    if (++asked == leaveAt_)
      root_.SetParent(XiResVariableContext());
    return true;
  }
  mutable int32_t asked = 0;

private:
  XiResVariableContextImp& root_;
  int32_t leaveAt_;
};

// A question for pending input that re-parents the scopes during a run: the
// statements after it ask as the chain now stands, flat or not.
TEST_F(FlatPendingInputTest, AScopeThatLeavesTheChainWhenAskedIsNotAskedAgain) {
  const XiResAction loop = Loop();
  ASSERT_TRUE(loop);
  for (const int32_t leaveAt : {1, 2, 5, kStatements - 1}) {
    for (const bool flat : {true, false}) {
      XiResActionGroupImp::SetFlatRunsEnabled(flat);
      const XiHandle<LeavingScope> leaving(new LeavingScope(*root_, leaveAt));
      root_->SetParent(XiResVariableContext(leaving.Get()));
      Reset();
      EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
      EXPECT_EQ(leaving->asked, leaveAt) << leaveAt << (flat ? " flat" : " statements");
      EXPECT_EQ(ValueOf("n"), 2);
      root_->SetParent(XiResVariableContext());
    }
  }
  XiResActionGroupImp::SetFlatRunsEnabled(true);
}

//! An application's scope class that keeps the question for pending input as
//! the plain class asks it (a row group's context is one): asking it reaches
//! only the scopes above it.
class PassingScope : public XiResVariableContextImp {};

// Through a scope that only passes the question on, the scope of its own
// class above it is asked by every statement, flat or not.
TEST_F(FlatPendingInputTest, AScopeAboveAScopeThatPassesTheQuestionOnIsAskedByEveryStatement) {
  const XiHandle<builtintest::CountingScope> outermost(new builtintest::CountingScope());
  const XiHandle<PassingScope> passing(new PassingScope());
  passing->SetParent(XiResVariableContext(outermost.Get()));
  root_->SetParent(XiResVariableContext(passing.Get()));
  const XiResAction loop = Loop();
  ASSERT_TRUE(loop);
  ExpectAskedByEveryStatementEitherWay(loop, *outermost);
  root_->SetParent(XiResVariableContext());
}

// Below scopes that only pass the question on, and nobody above them who
// answers it, nothing can be pending: the loop's compiled statements run
// from the plan, each pass as in a chain of plain scopes.
TEST_F(FlatPendingInputTest, BelowScopesThatOnlyPassTheQuestionOnTheLoopRunsAsInPlainScopes) {
  const XiResAction loop = Loop();
  ASSERT_TRUE(loop);
  const auto generalRunsOfOneRun = [&] {
    Reset();
    const uint64_t before = actionGeneralRuns;
    EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
    EXPECT_EQ(ValueOf("n"), 2);
    return actionGeneralRuns - before;
  };
  const uint64_t plain = generalRunsOfOneRun();
  const XiHandle<PassingScope> passing(new PassingScope());
  root_->SetParent(XiResVariableContext(passing.Get()));
  EXPECT_EQ(generalRunsOfOneRun(), plain);
  root_->SetParent(XiResVariableContext());
}

//! An application's variable class whose read re-parents the root scope to
//! the counting scope the first time it reads 2: from then on every statement asks.
class ReparentingVariable : public XiResScriptVariableImp {
public:
  ReparentingVariable(XiResVariableContextImp& root, builtintest::CountingScope& outermost)
      : XiResScriptVariableImp("k", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)), root_(root),
        outermost_(outermost) {}
  XiValue GetValue() const override {
    const XiValue value = XiResScriptVariableImp::GetValue();
    if (!reparented_ && value.AsLong() == 2) {
      reparented_ = true;
      root_.SetParent(XiResVariableContext(&outermost_));
    }
    return value;
  }

private:
  XiResVariableContextImp& root_;
  builtintest::CountingScope& outermost_;
  mutable bool reparented_ = false;
};

//! One run of a loop whose compiled statement reads a ReparentingVariable,
//! with the plan on or off: how often the counting scope was asked.
class ReparentingRun : public ScriptTextTest {
public:
  void TestBody() override {}
  int32_t Asked(bool flat) {
    SetUp();
    SetFlatRunsWithoutLastError(flat);
    const XiHandle<builtintest::CountingScope> outermost(new builtintest::CountingScope());
    EXPECT_TRUE(root_->AddVariable(XiResVariable(new ReparentingVariable(*root_, *outermost))));
    EXPECT_TRUE(Load("Var( i )\nWhile { Group { Break( i >= 4 ) Do( i += 1 ) Do( k += 1 ) } }\n"))
        << ::testing::PrintToString(ReadMessages());
    EXPECT_EQ(RunLoaded(), XiResActionStatus::Normal);
    EXPECT_EQ(ValueOf("k"), 4);
    root_->SetParent(XiResVariableContext());
    XiResActionGroupImp::SetFlatRunsEnabled(true);
    statements_.clear();
    TearDown();
    return outermost->asked;
  }
};

// A compiled statement over an application's variable may change what a
// direct run of the passes rests on: the passes after it see the change.
TEST(FlatReparentingTest, AScopeParentedByAVariablesReadDuringALoopIsAskedFromTheNextPass) {
  const int32_t flat = ReparentingRun().Asked(true);
  const int32_t statements = ReparentingRun().Asked(false);
  EXPECT_EQ(flat, statements);
  EXPECT_EQ(flat, 3 + 1); // the fourth pass's statements and the last Break
}

//! Records the execution depth it runs at; Break at its third run.
class DepthProbe : public XiResActionImp {
public:
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override {
    depths.push_back(XiResActionGroupImp::ExecutionDepth());
    return depths.size() >= 3 ? XiResActionStatus::Break : XiResActionStatus::Normal;
  }
  XiResAction Clone() const override { return XiResAction(new DepthProbe(*this)); }
  std::vector<int32_t> depths;
};

//! Appends the probe to the group at its first run; counts its runs.
class AppendingAction : public XiResActionImp {
public:
  AppendingAction(XiResActionGroupImp& group, const XiResAction& probe) : group_(group), probe_(probe) {}
  XiResActionStatus Execute(XiExprContextImp&, const XiValue&) override {
    if (runs++ == 1)
      group_.AppendAction(probe_);
    return XiResActionStatus::Normal;
  }
  XiResAction Clone() const override { return XiResAction(new AppendingAction(*this)); }
  int32_t runs = 0;

private:
  XiResActionGroupImp& group_;
  XiResAction probe_;
};

using FlatListChangeTest = ScriptTextTest;

// A statement of the nested group that lengthens the body's list: the body's
// new statement runs at the body's own depth, as without the plan.
TEST_F(FlatListChangeTest, AStatementAddedToALoopBodyRunsAtTheBodysDepthEitherWay) {
  std::vector<std::vector<int32_t>> depths;
  std::vector<int32_t> runs;
  for (const bool flat : {true, false}) {
    XiResActionGroupImp::SetFlatRunsEnabled(flat);
    const XiResActionGroup body(new XiResActionGroupImp(root_));
    const XiResActionGroup nested(new XiResActionGroupImp(body->GetScope()));
    auto* probe = new DepthProbe();
    const XiResAction held(probe);
    auto* appending = new AppendingAction(*body, held);
    nested->AppendAction(XiResAction(appending));
    body->AppendAction(nested);
    body->Bind(*root_);
    EXPECT_EQ(XiResActionGroupImp::ExecuteGroupRepeated(*body, *root_, XiValue()), XiResActionStatus::Break);
    depths.push_back(probe->depths);
    runs.push_back(appending->runs);
  }
  XiResActionGroupImp::SetFlatRunsEnabled(true);
  EXPECT_EQ(depths[0], depths[1]);
  EXPECT_EQ(depths[0], (std::vector<int32_t>{1, 1, 1}));
  EXPECT_EQ(runs[0], runs[1]);
}

//! A last script error that counts how often groups clear it.
class CountingError : public XiErrorImp {
public:
  void Clear() override {
    ++clears;
    XiErrorImp::Clear();
  }
  int32_t clears = 0;
};

using FlatLastErrorTest = ScriptTextTest;

// Every group run that ends Normal clears the last script error once, however the passes run.
TEST_F(FlatLastErrorTest, EveryNormalGroupRunClearsTheLastScriptErrorOnceEitherWay) {
  ASSERT_TRUE(Load("Var( i ) Var( n )\n"
                   "While { Group { Break( i >= 4 ) Do( i += 1 ) If { Condition( i > 2 ) Then { Do( n += 1 ) } } } }\n"
                   "While { Break( i >= 8 ) Do( i += 1 ) Continue( i % 2 == 0 ) Do( n += 1 ) }\n"))
      << ::testing::PrintToString(ReadMessages());
  const XiHandle<CountingError> error(new CountingError());
  SetLastScriptError(XiError(error.Get()));
  for (const bool flat : {true, false}) {
    XiResActionGroupImp::SetFlatRunsEnabled(flat);
    root_->FindVariable("i")->SetValue(XiValue::InitFromLong(0));
    root_->FindVariable("n")->SetValue(XiValue::InitFromLong(0));
    error->clears = 0;
    EXPECT_EQ(RunLoaded(), XiResActionStatus::Normal);
    EXPECT_EQ(ValueOf("n"), 2 + 2);
    // First loop: four Normal passes of two groups each, and two Then branches.
    // Second: two Normal passes (i = 5, 7); the Continue passes and the Break clear nothing.
    EXPECT_EQ(error->clears, 4 * 2 + 2 + 2) << (flat ? "flat" : "statements");
  }
  XiResActionGroupImp::SetFlatRunsEnabled(true);
  SetLastScriptError(XiError());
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

}  // namespace xiresactiongroupflattest
