/*
 * Checks what the flow statements Do, Break, Continue, Abort, If and While answer and what they
 * leave in variables. A test declares variables, gets a statement from script text, from a
 * ScriptBuilder or by direct construction, binds it to the root scope and runs it; binding has to
 * come before the run, since names resolve there. The returned status, the variable values and the
 * two message lists, one for reading and one for running, are then compared with exact
 * expectations. Some tests also hang scopes above the root to count how often a statement asks for
 * pending input.
 */
#include "script/actions/XiResActionFlow.h"

#include "script/tests/ActionTestSupport.h"
#include "script/tests/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace xiresactionflowtest {

using namespace actiontest;

namespace {

// These ids let a ScriptBuilder put together statements around expression trees made in the test,
// such as Failing().
constexpr int32_t kDo = XiResActionDoImp::kId;
constexpr int32_t kAbort = XiResActionAbortImp::kId;
constexpr int32_t kBreak = XiResActionBreakImp::kId;
constexpr int32_t kContinue = XiResActionContinueImp::kId;
constexpr int32_t kIf = XiResActionIfImp::kId;

class FlowTest : public ActionTest {};

TEST_F(FlowTest, DoOfAnAssignmentChangesTheVariable) {
  Declare("i", 4);
  const XiResAction action = ReadTextBound("Do(i += 5)");
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 9);
  EXPECT_TRUE(ReadErrors().empty());
}

// Built without a reader, so the test has to bind the statement itself. Two runs take i from 1 to
// 3, which shows that the expression is evaluated anew at each run.
TEST_F(FlowTest, DoMadeFromAnExpressionRunsIt) {
  Declare("i", 1);
  const XiResAction action(new XiResActionDoImp(Increment("i")));
  action->Bind(*root_);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 3);
}

TEST_F(FlowTest, EveryStatementAsksAnOuterScopeOfItsOwnClassForPendingInput) {
  // The statements run in plain scopes whose outermost one is of a class of
  // its own: each statement asks it, through however many plain scopes.
  const XiHandle<builtintest::CountingScope> outermost(new builtintest::CountingScope());
  const XiResVariableContext middle(new XiResVariableContextImp());
  middle->SetParent(XiResVariableContext(outermost.Get()));
  root_->SetParent(middle);
  Declare("i", 0);
  const XiResAction action = ReadTextBound("Do(i += 1)");
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 2);
  // One question per run, not one per binding: the statement is bound once and run twice.
  EXPECT_EQ(outermost->asked, 2);
  // Takes the fixture's root out of the chain before the local handles to the outer scopes go.
  root_->SetParent(XiResVariableContext());
}

TEST_F(FlowTest, TheNearestScopeOfItsOwnClassIsAskedAndAnswersForTheScopesAboveIt) {
  // plain root -> own class (answers itself) -> plain -> own class: only the nearer one is asked.
  const XiHandle<builtintest::CountingScope> outermost(new builtintest::CountingScope());
  const XiResVariableContext between(new XiResVariableContextImp());
  between->SetParent(XiResVariableContext(outermost.Get()));
  const XiHandle<builtintest::CountingScope> nearer(new builtintest::CountingScope());
  nearer->SetParent(between);
  root_->SetParent(XiResVariableContext(nearer.Get()));
  Declare("i", 0);
  const XiResAction action = ReadTextBound("Do(i += 1)");
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(nearer->asked, 2);
  // The question stops at the nearer scope; had it been passed on, this count would be 2 as well.
  EXPECT_EQ(outermost->asked, 0);
  // Run in the scope of its own class itself, the statement asks that scope.
  action->Bind(*nearer);
  // Only the status and the count matter here: two runs from the root and this one make 3.
  EXPECT_EQ(action->Execute(*nearer, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(nearer->asked, 3);
  root_->SetParent(XiResVariableContext());
}

// The statement is bound once, yet follows each change of the root's parent: the count stays at 1
// after the root is detached, while i grows at all three runs. A scope remembered from an earlier
// run must therefore not outlive a re-parenting.
TEST_F(FlowTest, APlainScopeGivenAnOuterScopeOfItsOwnClassIsAskedFromThen) {
  Declare("i", 0);
  const XiResAction action = ReadTextBound("Do(i += 1)");
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal); // plain scopes only: nothing to ask
  const XiHandle<builtintest::CountingScope> outermost(new builtintest::CountingScope());
  root_->SetParent(XiResVariableContext(outermost.Get()));
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(outermost->asked, 1);
  root_->SetParent(XiResVariableContext());
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(outermost->asked, 1);
  EXPECT_EQ(ValueOf("i"), 3);
}

// One row of the table; name becomes part of the test's name, so it has to be unique and made of
// letters, digits or underscores.
struct ConditionCase {
  const char* name;
  const char* script;
  XiResActionStatus expected;
};

// Takes the parameter through WithParamInterface because the fixture base already brings in the
// test class.
class ConditionalStatementTest : public FlowTest,
                                 public ::testing::WithParamInterface<ConditionCase> {};

// Looks only at the messages of the run: rows with an unresolved name are reported while reading,
// which is no failure here.
TEST_P(ConditionalStatementTest, AnswersByItsCondition) {
  Declare("one", 1);
  const XiResAction action = ReadTextBound(GetParam().script);
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), GetParam().expected);
  EXPECT_TRUE(ActionErrors().empty());
}

// With one = 1, Break and Continue act on a true condition, but Abort acts on a false one:
// Abort(one == 2) gives Abort, Abort(one == 1) gives Normal. An absent or unresolved condition
// gives Normal in each row that has one, so for Abort it must not count as false.
const ConditionCase kStatementsCases[] = {
    ConditionCase{"BreakTrue", "Break(one == 1)", XiResActionStatus::Break},
    ConditionCase{"BreakFalse", "Break(one == 2)", XiResActionStatus::Normal},
    ConditionCase{"BreakAbsent", "Break()", XiResActionStatus::Normal},
    ConditionCase{"BreakUnresolved", "Break(missing)", XiResActionStatus::Normal},
    ConditionCase{"ContinueTrue", "Continue(one == 1)", XiResActionStatus::Continue},
    ConditionCase{"ContinueFalse", "Continue(one == 2)", XiResActionStatus::Normal},
    ConditionCase{"ContinueAbsent", "Continue()", XiResActionStatus::Normal},
    ConditionCase{"AbortTrue", "Abort(one == 1)", XiResActionStatus::Normal},
    ConditionCase{"AbortFalse", "Abort(one == 2)", XiResActionStatus::Abort},
    ConditionCase{"AbortAbsent", "Abort()", XiResActionStatus::Normal},
    ConditionCase{"AbortUnresolved", "Abort(missing)", XiResActionStatus::Normal}};

INSTANTIATE_TEST_SUITE_P(
    Statements, ConditionalStatementTest,
    ::testing::ValuesIn(kStatementsCases),
    [](const ::testing::TestParamInfo<ConditionCase>& info) { return info.param.name; });

// The place set by At(12) has to show up in the message. The run that follows adds no second
// report, so the count stays at 1.
TEST_F(FlowTest, UnresolvedConditionIsReportedOnceWhenBound) {
  ScriptBuilder script;
  script.Expr(kBreak, Id("missing")).At(12);
  const XiResAction action = ReadBound(script);
  ASSERT_TRUE(action);
  EXPECT_EQ(ReadErrors(), (std::vector<Report>{{101, "line 12 of script.krp: 644 missing"}}));
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ReadErrors().size(), 1u);
}

// Passes one to five raise i to 5 and the sixth breaks before its Do. The loop itself answers
// Normal; a Break handed on would end an enclosing loop too.
TEST_F(FlowTest, WhileRunsUntilABreakAndConsumesIt) {
  Declare("i", 0);
  const XiResAction loop = ReadTextBound("While {\n"
                                         "  Break(i >= 5)\n"
                                         "  Do(i += 1)\n"
                                         "}\n");
  ASSERT_TRUE(loop);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 5);
}

// The Do counting odd is reached for i = 1, 3, 5, 7 and 9, hence 5. The increment has to stand
// before the Continue: after it, i would stay 0, the condition would hold at every pass and the
// loop would never end.
TEST_F(FlowTest, ContinueStartsTheNextPass) {
  Declare("i", 0);
  Declare("odd", 0);
  const XiResAction loop = ReadTextBound("While {\n"
                                         "  Break(i >= 10)\n"
                                         "  Do(i += 1)\n"
                                         "  Continue(i % 2 == 0)\n"
                                         "  Do(odd += 1)\n"
                                         "}\n");
  ASSERT_TRUE(loop);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 10);
  EXPECT_EQ(ValueOf("odd"), 5);
}

TEST_F(FlowTest, WhilePassesAbortAndReturnOn) {
  for (const XiResActionStatus status : {XiResActionStatus::Abort, XiResActionStatus::Return}) {
    // The count is shared by the statements of this class, so it is reset for each status; 1
    // afterwards means the loop ended in its first pass.
    StatusActionImp::Executions() = 0;
    const std::string script =
        "While { Status(" + std::to_string(static_cast<int32_t>(status)) + ") }";
    const XiResAction loop = ReadTextBound(script.c_str());
    ASSERT_TRUE(loop);
    EXPECT_EQ(Run(loop), status);
    EXPECT_EQ(StatusActionImp::Executions(), 1);
  }
}

// Were the empty Break taken as true, i would stay 0; instead the last statement ends the loop at
// 3.
TEST_F(FlowTest, BreakWithoutConditionNeverBreaks) {
  Declare("i", 0);
  const XiResAction loop = ReadTextBound("While { Break() Do(i += 1) Break(i >= 3) }");
  ASSERT_TRUE(loop);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 3);
}

// The expected value is that of r, which tells the branches apart: 1 for Then, 2 for Else, 0 for
// neither.
struct IfCase {
  const char* name;
  int32_t x;
  const char* script;
  int32_t expected;
};

class IfBranchTest : public FlowTest, public ::testing::WithParamInterface<IfCase> {};

TEST_P(IfBranchTest, RunsTheBranchOfTheCondition) {
  Declare("x", GetParam().x);
  Declare("r", 0);
  const XiResAction action = ReadTextBound(GetParam().script);
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("r"), GetParam().expected);
  EXPECT_TRUE(ReadErrors().empty());
}

constexpr const char* kIfElse = "If { Condition(x >= 0) Then { Do(r += 1) } Else { Do(r += 2) } }";
constexpr const char* kIfOnly = "If { Condition(x >= 0) Then { Do(r += 1) } }";

INSTANTIATE_TEST_SUITE_P(Branches, IfBranchTest,
                         ::testing::Values(IfCase{"TrueRunsThen", 3, kIfElse, 1},
                                           IfCase{"FalseRunsElse", -3, kIfElse, 2},
                                           IfCase{"FalseWithoutElseRunsNothing", -3, kIfOnly, 0}),
                         [](const ::testing::TestParamInfo<IfCase>& info) { return info.param.name; });

// An unresolved condition is not a false one: taken as false, it would run the Else and leave 2 in
// r.
TEST_F(FlowTest, IfWhoseConditionDoesNotResolveRunsNeitherBranch) {
  Declare("r", 0);
  const XiResAction action =
      ReadTextBound("If { Condition(missing) Then { Do(r += 1) } Else { Do(r += 2) } }");
  ASSERT_TRUE(action);
  EXPECT_EQ(ReadErrors().size(), 1u);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("r"), 0);
}

TEST_F(FlowTest, IfWhoseConditionYieldsNoValueRunsNeitherBranch) {
  Declare("r", 0);
  ScriptBuilder script;
  // The condition is an expression stored under its own id, while each branch is a block that must
  // be closed with the id that opened it, before the If is closed.
  script.Open(kIf).Expr(XiResActionIfImp::kConditionId, Failing());
  script.Open(XiResActionIfImp::kThenId).Expr(kDo, Increment("r")).Close(XiResActionIfImp::kThenId);
  script.Open(XiResActionIfImp::kElseId).Expr(kDo, Increment("r", 2)).Close(XiResActionIfImp::kElseId);
  script.Close(kIf);
  const XiResAction action = ReadBound(script);
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("r"), 0);
  EXPECT_EQ(ActionErrors(), (std::vector<Report>{{106, "evaluation failed"}}));
}

// Matters most for Abort, which would stop on a false condition: no value must not be read as
// false. The messages add up over the loop, one per statement, hence 3.
TEST_F(FlowTest, ConditionThatYieldsNoValueNeitherBreaksNorAborts) {
  for (const int32_t statement : {kBreak, kContinue, kAbort}) {
    ScriptBuilder script;
    script.Expr(statement, Failing());
    const XiResAction action = ReadBound(script);
    ASSERT_TRUE(action);
    EXPECT_EQ(Run(action), XiResActionStatus::Normal) << "statement " << statement;
  }
  EXPECT_EQ(ActionErrors().size(), 3u);
}

TEST_F(FlowTest, ConditionEvaluationErrorIsReportedAtTheStatementsPlace) {
  Declare("x", 4);
  Declare("zero", 0);
  // The division fails below the comparison, so the whole condition has no value and the Break
  // does not act. The message has to carry the line of the statement, 21, set on the Break and not
  // on the expression.
  const XiExpr failing = Binary(XiExprOperator::Equal,
                                Binary(XiExprOperator::Divide, Id("x"), Id("zero")), Long(1));
  ScriptBuilder script;
  script.Expr(kBreak, failing).At(21);
  const XiResAction action = ReadBound(script);
  ASSERT_TRUE(action);
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ActionErrors(), (std::vector<Report>{{106, "line 21 of script.krp: 649 zero divisor"}}));
}

// Three passes find i below 4; in the fourth the Then branch breaks. The If has to hand that
// status on and the While to consume it: kept by the If, it would leave the loop running without
// end.
TEST_F(FlowTest, IfPassesABreakToTheEnclosingLoop) {
  Declare("i", 0);
  const XiResAction loop = ReadTextBound("While {\n"
                                         "  Do(i += 1)\n"
                                         "  If { Condition(i >= 4) Then { Break(true) } }\n"
                                         "}\n");
  ASSERT_TRUE(loop);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 4);
}

// The unknown child is reported and passed over, and reading goes on to the second condition. That
// one replaces the first: with Bool(false) kept, r would stay 0.
TEST_F(FlowTest, IfReportsAnUnexpectedChildAndKeepsTheLastCondition) {
  Declare("r", 0);
  ScriptBuilder script;
  script.Open(kIf)
      .Expr(XiResActionIfImp::kConditionId, Bool(false))
      .Expr(4711, Bool(true))
      .Expr(XiResActionIfImp::kConditionId, Bool(true));
  script.Open(XiResActionIfImp::kThenId).Expr(kDo, Increment("r")).Close(XiResActionIfImp::kThenId);
  script.Close(kIf);
  const XiResAction action = ReadBound(script);
  ASSERT_TRUE(action);
  EXPECT_EQ(ReadErrors(), (std::vector<Report>{{101, "618 number 4711 in number 1022"}}));
  EXPECT_EQ(Run(action), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("r"), 1);
}

// Copy and original are bound to the same scope and share i. The copy raises it to 2, so the
// original breaks in its first pass and leaves it there.
TEST_F(FlowTest, CloneOfALoopRunsOnItsOwnAfterBinding) {
  Declare("i", 0);
  const XiResAction loop = ReadTextBound("While { Break(i >= 2) Do(i += 1) }");
  ASSERT_TRUE(loop);
  const XiResAction copy = loop->Clone();
  ASSERT_TRUE(copy);
  EXPECT_NE(copy.Get(), loop.Get());
  EXPECT_TRUE(copy->IsKindOf(XiResActionWhileImp::StaticClassId()));
  copy->Bind(*root_);
  EXPECT_EQ(Run(copy), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 2);
  EXPECT_EQ(Run(loop), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 2);
}

// An unbound statement also answers Normal, so only the value of i shows whether it ran. Cloning
// does not carry the binding over; whoever clones has to call Bind before the copy has an effect.
TEST_F(FlowTest, CloneIsUnboundUntilBoundAgain) {
  Declare("i", 0);
  const XiResAction action = ReadTextBound("Do(i += 1)");
  ASSERT_TRUE(action);
  const XiResAction copy = action->Clone();
  EXPECT_EQ(Run(copy), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 0) << "an unbound copy runs nothing";
  copy->Bind(*root_);
  EXPECT_EQ(Run(copy), XiResActionStatus::Normal);
  EXPECT_EQ(ValueOf("i"), 1);
}

// The class test has to accept the base as well as the own class, but not a sibling statement
// under the same base.
TEST_F(FlowTest, StatementsAnswerTheirOwnClassAndTheBase) {
  const XiResAction action(new XiResActionBreakImp());
  EXPECT_TRUE(action->IsKindOf(XiResActionBreakImp::StaticClassId()));
  EXPECT_TRUE(action->IsKindOf(XiResActionImp::StaticClassId()));
  EXPECT_FALSE(action->IsKindOf(XiResActionContinueImp::StaticClassId()));
  EXPECT_EQ(action->GetResultTypeCode(), 14);
}

} // namespace

}  // namespace xiresactionflowtest
