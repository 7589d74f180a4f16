/*
 * Follows a single action argument from reading through binding to evaluation. ReadArgument writes
 * an expression into a small script and reads it back unbound; Bind then resolves its names, and
 * Evaluate or EvaluateInto work on the bound expression. Errors of reading and binding arrive in
 * the sink handed to the reader, errors of evaluation in the one for actions, and the tests tell
 * the two apart through ReadErrors and ActionErrors. Where the place in the script does not
 * matter, the expression is set directly and no reader is involved.
 */
#include "script/actions/XiResActionArgument.h"

#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <new>

namespace xiresactionargumenttest {

using namespace actiontest;

namespace {

constexpr int32_t kValue = 1500;

class ArgumentTest : public ActionTest {
protected:
  //! An argument read from a single expression element.
  XiResActionArgument ReadArgument(const XiExpr& expression, bool variableRequired = false,
                                   int32_t line = 0) {
    ScriptBuilder script;
    script.Expr(kValue, expression);
    if (variableRequired)
      script.VariableRequired();
    if (line > 0)
      script.At(line);
    reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
    // ReadFrom takes the element the reader stands on, so the reader has to be moved onto it
    // first.
    EXPECT_TRUE(reader_->Next());
    XiResActionArgument argument;
    argument.ReadFrom(*reader_);
    return argument;
  }
};

TEST_F(ArgumentTest, ReadingTakesTheExpressionSinkAndPlace) {
  const XiExpr expression = Long(3);
  const XiResActionArgument argument = ReadArgument(expression, true, 4);
  // Until it is bound, the argument has one expression under both getters, and it is the very node
  // that was written, not a copy.
  EXPECT_EQ(argument.GetSourceExpression().Get(), expression.Get());
  EXPECT_EQ(argument.GetExpression().Get(), expression.Get());
  EXPECT_EQ(argument.GetErrorSink().Get(), readErrors_.Get());
  EXPECT_TRUE(argument.GetSourceReference());
  EXPECT_TRUE(argument.IsVariableRequired());
  EXPECT_FALSE(argument.IsUnresolved());
}

TEST_F(ArgumentTest, AbsentOptionalArgumentBindsAndCountsAsAbsent) {
  XiResActionArgument argument;
  // A successful Bind does not mean there is something to evaluate: an absent argument binds, yet
  // is not valid and evaluates to an empty handle. Callers tell it apart through IsValid.
  EXPECT_TRUE(argument.Bind(*root_));
  EXPECT_FALSE(argument.IsValid());
  EXPECT_FALSE(argument.Evaluate(*root_, false));
  EXPECT_TRUE(ReadErrors().empty());
}

// A way to miss a required variable: no expression at all, or one that is not a variable.
struct RequiredCase {
  const char* name;
  bool absent;
};

class VariableRequiredTest : public ArgumentTest,
                             public ::testing::WithParamInterface<RequiredCase> {};

TEST_P(VariableRequiredTest, FailsWithMessage743) {
  XiResActionArgument argument = ReadArgument(GetParam().absent ? XiExpr() : Long(5), true, 9);
  EXPECT_FALSE(argument.Bind(*root_));
  ASSERT_FALSE(ReadErrors().empty());
  // Only the last report is compared, so the test leaves open whether others come before it.
  EXPECT_EQ(ReadErrors().back(), (Report{101, "line 9 of script.krp: 743 variable required"}));
}

INSTANTIATE_TEST_SUITE_P(Arguments, VariableRequiredTest,
                         ::testing::Values(RequiredCase{"Absent", true},
                                           RequiredCase{"Literal", false}),
                         [](const ::testing::TestParamInfo<RequiredCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made of letters, digits or underscores.
                           return info.param.name;
                         });

TEST_F(ArgumentTest, VariableRequiredArgumentBindsToAVariable) {
  Declare("out", 0);
  XiResActionArgument argument = ReadArgument(Id("out"), true);
  EXPECT_TRUE(argument.Bind(*root_));
  EXPECT_TRUE(argument.IsValid());
  // EvaluateInto runs the other way from Evaluate: the argument names the target, and the given
  // value is stored there.
  EXPECT_TRUE(argument.EvaluateInto(*root_, XiValue::InitFromLong(42)));
  EXPECT_EQ(ValueOf("out"), 42);
  EXPECT_TRUE(ReadErrors().empty());
}

TEST_F(ArgumentTest, UnresolvedNameFailsAndEvaluatesToANullText) {
  XiResActionArgument argument = ReadArgument(Id("nowhere"), false, 3);
  EXPECT_FALSE(argument.Bind(*root_));
  EXPECT_TRUE(argument.IsUnresolved());
  EXPECT_EQ(ReadErrors(), (std::vector<Report>{{101, "line 3 of script.krp: 644 nowhere"}}));
  // Unlike an absent argument, an unresolved one yields a value that exists: the handle is set,
  // its type is VarString and its content is null.
  const XiValue value = argument.Evaluate(*root_, false);
  ASSERT_TRUE(value);
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_TRUE(value->IsNull());
}

TEST_F(ArgumentTest, BindingLeavesTheSourceAndMakesANewBoundExpression) {
  Declare("i", 2);
  const XiExpr source = Binary(XiExprOperator::Add, Id("i"), Long(1));
  XiResActionArgument argument = ReadArgument(source);
  EXPECT_TRUE(argument.Bind(*root_));
  EXPECT_EQ(argument.GetSourceExpression().Get(), source.Get());
  // Binding puts the resolved variable into a new tree and leaves the identifier in the source, so
  // that the source can be bound again in another scope. Here i + 1 gives 3 from the new tree
  // while operand 0 of the source is still a name.
  EXPECT_NE(argument.GetExpression().Get(), source.Get());
  EXPECT_EQ(argument.Evaluate(*root_, false).AsLong(), 3);
  EXPECT_TRUE(source->GetOperand(0)->IsKindOf(XiExprIdentifierImp::StaticClassId()));
}

TEST_F(ArgumentTest, EvaluationErrorIsReportedOnceAndNotLeftInTheContext) {
  Declare("x", 1);
  Declare("zero", 0);
  XiResActionArgument argument =
      ReadArgument(Binary(XiExprOperator::Divide, Id("x"), Id("zero")), false, 8);
  ASSERT_TRUE(argument.Bind(*root_));
  (void)argument.Evaluate(*root_, false);
  // 1 / 0 fails inside the evaluation. The error is moved to the action's sink with the place in
  // the script added, and the context's own sink ends up without one, so a later evaluation does
  // not start with it.
  EXPECT_EQ(ActionErrors(), (std::vector<Report>{{106, "line 8 of script.krp: 649 zero divisor"}}));
  EXPECT_FALSE(root_->GetErrorSink()->HasError());
}

TEST_F(ArgumentTest, ErrorPendingBeforeAnEvaluationSurvivesIt) {
  Declare("x", 1);
  Declare("zero", 0);
  XiResActionArgument argument;
  argument.SetExpression(Binary(XiExprOperator::Divide, Id("x"), Id("zero")));
  ASSERT_TRUE(argument.Bind(*root_));
  (void)root_->GetErrorSink()->Report(77, "pending");
  (void)argument.Evaluate(*root_, false);
  // The division by zero must neither replace the earlier error nor be lost: code 77 with its text
  // is back in the context afterwards, and the new error stands in the action's sink.
  EXPECT_EQ(root_->GetErrorSink()->GetCode(), 77);
  EXPECT_STREQ(root_->GetErrorSink()->GetMessage().GetText(), "pending");
  EXPECT_EQ(ActionErrors(), (std::vector<Report>{{106, "649 zero divisor"}}))
      << "without a source reference the message is plain";
}

//! A node whose evaluation runs out of memory.
class ExhaustingNode : public FailingNode {
public:
  XiValue Evaluate(XiExprContextImp&) override { throw std::bad_alloc(); }
};

TEST_F(ArgumentTest, AnAllocationFailureIsAScriptErrorAndGoesNoFurther) {
  XiResActionArgument argument;
  argument.SetExpression(XiExpr(new ExhaustingNode()));
  XiValue value;
  // The value is declared outside the macro so that it can be looked at afterwards. The exception
  // has to end within Evaluate, which answers with an empty handle and a report like that of any
  // other evaluation error.
  EXPECT_NO_THROW(value = argument.Evaluate(*root_, false));
  EXPECT_FALSE(value);
  EXPECT_EQ(ActionErrors(),
            (std::vector<Report>{{106, "There was not enough memory to evaluate the expression."}}));
  EXPECT_FALSE(root_->GetErrorSink()->HasError());
}

TEST_F(ArgumentTest, CopyForACloneMustBeBoundAgain) {
  Declare("i", 5);
  XiResActionArgument original = ReadArgument(Id("i"), true);
  ASSERT_TRUE(original.Bind(*root_));
  XiResActionArgument unresolved = ReadArgument(Id("nowhere"));
  EXPECT_FALSE(unresolved.Bind(*root_));

  // The copy starts from the source expression, since the bound one refers to variables of the
  // scope the original was bound in. Sink, place and the required flag are carried over; the
  // result of binding is not.
  const XiResActionArgument copy(original);
  EXPECT_EQ(copy.GetExpression().Get(), original.GetSourceExpression().Get());
  EXPECT_EQ(copy.GetErrorSink().Get(), original.GetErrorSink().Get());
  EXPECT_EQ(copy.GetSourceReference().Get(), original.GetSourceReference().Get());
  EXPECT_TRUE(copy.IsVariableRequired());
  EXPECT_FALSE(copy.IsValid()) << "the identifier is not resolved in the copy";

  const XiResActionArgument unresolvedCopy(unresolved);
  // The mark of a failed lookup belongs to a bind, and the copy has had none yet.
  EXPECT_FALSE(unresolvedCopy.IsUnresolved());
}

TEST_F(ArgumentTest, BindingWithoutAResolverMakerFailsQuietly) {
  Declare("i", 5);
  SetNameResolverMaker(nullptr);
  XiResActionArgument argument = ReadArgument(Id("i"));
  // Without a maker no name is ever looked up, so the bind fails but the argument does not count
  // as unresolved.
  EXPECT_FALSE(argument.Bind(*root_));
  EXPECT_FALSE(argument.IsUnresolved());
}

TEST_F(ArgumentTest, GivenResolverIsUsedInsteadOfANewOne) {
  const XiResVariableContext other(new XiResVariableContextImp());
  // The plain pointer serves to set the value; after that the handle built from it is added to the
  // context.
  auto* variable = new TestVariable("j", TypeOfCode(XiTypeCode::LongInt));
  variable->SetValue(XiValue::InitFromLong(11));
  ASSERT_TRUE(other->AddVariable(XiResVariable(variable)));
  XiResActionArgument argument = ReadArgument(Id("j"));
  // The name j exists only in the other context, so the bind can succeed only through the resolver
  // passed in. The evaluation runs with the root context and still gives 11, because the variable
  // was fixed at the bind.
  EXPECT_TRUE(argument.Bind(*root_, XiResNameResolver(new XiResExprParserImp(other, 0))));
  EXPECT_EQ(argument.Evaluate(*root_, false).AsLong(), 11);
}

} // namespace

}  // namespace xiresactionargumenttest
