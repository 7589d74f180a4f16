// The remembered check of bound arguments: the answer stands only while the
// leaves of the tree keep their types, and binding or a new expression drops it.
#include "script/actions/XiResActionArgument.h"

#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace xiresactionargumentchecktest {

using namespace actiontest;

namespace {

// The tests bind an argument and then disturb what a remembered answer rests on: the value of a
// leaf, the code of its type, the scope or the expression itself.
class ArgumentCheckTest : public ActionTest {
protected:
  //! The argument takes the expression and is bound in the root scope.
  void BindTo(XiResActionArgument& argument, const XiExpr& expression) {
    // The expression goes in before the bind, because setting one drops the remembered check; in
    // the reverse order nothing would be remembered.
    argument.SetExpression(expression);
    EXPECT_TRUE(argument.Bind(*root_));
  }
  XiResVariable Variable(const char* name) const { return root_->FindVariable(name); }
};

TEST_F(ArgumentCheckTest, APlainTreeIsRememberedAndEvaluates) {
  Declare("i", 2);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Times, Id("i"), Long(3)));
  // Binding alone has already made the check, before the first IsValid; the two calls that follow
  // must agree with it and with each other.
  EXPECT_TRUE(argument.RemembersCheck());
  EXPECT_TRUE(argument.IsValid());
  EXPECT_TRUE(argument.IsValid());
  EXPECT_EQ(argument.Evaluate(*root_, false).AsLong(), 6);
}

TEST_F(ArgumentCheckTest, AVariableGivenAValueOfAnotherTypeIsCheckedAgain) {
  Declare("i", 2);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Times, Id("i"), Long(3)));
  ASSERT_TRUE(argument.IsValid());
  // The leaf now holds a text, which Times rejects, so the answer from the bind may not be given
  // again. Evaluate then returns an empty handle. With the number 5 back in place the same bound
  // tree works without a new Bind: 5 * 3 = 15.
  Variable("i")->SetValueHandle(XiValue::InitFromText("two"));
  EXPECT_FALSE(argument.IsValid());
  EXPECT_FALSE(argument.Evaluate(*root_, false));
  Variable("i")->SetValueHandle(XiValue::InitFromLong(5));
  EXPECT_TRUE(argument.IsValid());
  EXPECT_EQ(argument.Evaluate(*root_, false).AsLong(), 15);
}

TEST_F(ArgumentCheckTest, ATypeWhoseCodeChangesInPlaceIsCheckedAgain) {
  Declare("i", 2);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Times, Id("i"), Long(3)));
  ASSERT_TRUE(argument.IsValid());
  const XiValueType type = Variable("i")->GetValue()->GetType();
  // The variable keeps its value and its type object; only the code inside that type changes.
  // Comparing type handles alone would miss this, so the code has to be compared as well.
  type->SetTypeCode(XiTypeCode::VarString);
  EXPECT_FALSE(argument.IsValid());
  type->SetTypeCode(XiTypeCode::LongInt);
  EXPECT_TRUE(argument.IsValid());
}

TEST_F(ArgumentCheckTest, BindingAgainChecksInTheNewScope) {
  Declare("x", 4);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Times, Id("x"), Long(2)));
  ASSERT_TRUE(argument.IsValid());
  // The same name is a text in the other scope, where Times is rejected.
  const XiResVariableContext other(new XiResVariableContextImp());
  const XiResVariable text(new TestVariable("x", TypeOfCode(XiTypeCode::VarString)));
  ASSERT_TRUE(other->AddVariable(text));
  // The failed bind must replace the good answer from the first scope. Binding to the root again
  // resolves x afresh and gives 4 * 2 = 8.
  EXPECT_FALSE(argument.Bind(*other));
  EXPECT_FALSE(argument.IsValid());
  EXPECT_TRUE(argument.Bind(*root_));
  EXPECT_TRUE(argument.IsValid());
  EXPECT_EQ(argument.Evaluate(*root_, false).AsLong(), 8);
}

TEST_F(ArgumentCheckTest, ANewExpressionIsCheckedItself) {
  Declare("i", 2);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Times, Id("i"), Long(3)));
  ASSERT_TRUE(argument.IsValid());
  // Both leaves are literals, so the refusal comes from the operand types and not from a name left
  // unbound.
  argument.SetExpression(Binary(XiExprOperator::Times, Text("a"), Long(3)));
  EXPECT_FALSE(argument.RemembersCheck());
  EXPECT_FALSE(argument.IsValid());
  argument.SetExpression(XiExpr());
  EXPECT_FALSE(argument.IsValid());
}

TEST_F(ArgumentCheckTest, AnArrayElementIsCheckedEveryTime) {
  const XiResVariable array(new TestVariable("arr", ArrayOf(XiTypeCode::LongInt, 2)));
  ASSERT_TRUE(root_->AddVariable(array));
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Index, Id("arr"), Long(1)));
  // The tree is valid but nothing is remembered for it. Once the variable holds a plain number,
  // there is nothing left to index, and the next call has to notice.
  EXPECT_FALSE(argument.RemembersCheck());
  EXPECT_TRUE(argument.IsValid());
  array->SetValueHandle(XiValue::InitFromLong(1));
  EXPECT_FALSE(argument.IsValid());
}

TEST_F(ArgumentCheckTest, LeavesThatKeepChangingAreCheckedInFullWithTheRightAnswers) {
  Declare("i", 2);
  XiResActionArgument argument;
  BindTo(argument, Binary(XiExprOperator::Times, Id("i"), Long(3)));
  // Even rounds give i a text and odd rounds a number, so the type differs from the one before in
  // each round, the first included, as i was bound with the number 2. Three times the limit of
  // misses carries the loop well past the point where remembering stops paying.
  for (int32_t round = 0; round < 3 * XiResActionArgumentCheck::kMaxMisses; ++round) {
    const bool number = round % 2 == 1;
    Variable("i")->SetValueHandle(number ? XiValue::InitFromLong(round) : XiValue::InitFromText("t"));
    EXPECT_EQ(argument.IsValid(), number) << "round " << round;
  }
  // What is given up is only the remembering; the answers inside the loop stay right to the last
  // round.
  EXPECT_FALSE(argument.RemembersCheck());
}

} // namespace

}  // namespace xiresactionargumentchecktest
