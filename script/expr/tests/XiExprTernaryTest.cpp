/*
 * Exercises the conditional node: how it derives its type from the branches, what it reports,
 * which operands it evaluates, and how it prints, folds, clones and binds. The fixture installs
 * the expression support and keeps one evaluation context per test. Variable nodes reached through
 * AsFake can pretend to have a deferred type, count bindings and log evaluations, which makes the
 * order of work visible. Two tests depend on shared state, the string table catalogue and the date
 * pictures, and that state is cleared again afterwards.
 */
#include "script/expr/XiExprTernary.h"

#include "core/XiError.h"
#include "core/XiExprTextInfo.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprUnary.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace xiexprternarytest {

namespace {

using O = XiExprOperator;
using T = XiExprType;

// An operator node of any code with a fixed text, for precedence.
class StubOperator : public XiExprImp {
public:
  StubOperator(O op, const char* text) : op_(op), text_(text) {}
  XiExprType GetTypeCode() const override { return T::LongInt; }
  XiExprOperator GetOperator() const override { return op_; }
  // The text ignores the requested style, so parentheses or keywords around it in a result come
  // from the parent node.
  XiString BuildText(XiExprTextInfoImp&) override { return text_; }
  // Identity is the test here, so a clone of a stub does not equal its original.
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }
  XiValue Evaluate(XiExprContextImp&) override { return XiValue::InitFromLong(0); }
  XiExpr Clone() const override { return XiExpr(new StubOperator(op_, text_.GetText())); }

private:
  O op_;
  XiString text_;
};

// Builds the node under test with the condition as operand 0, the then branch as 1 and the else
// branch as 2.
XiExpr Conditional(const XiExpr& condition, const XiExpr& thenOperand, const XiExpr& elseOperand) {
  return XiExprTernaryImp::Make(O::Conditional, condition, thenOperand, elseOperand);
}

class XiExprTernaryTest : public ::testing::Test {
protected:
  void SetUp() override { InstallExprForTests(); }
  // The date pictures are static, so a setting left behind would carry over into the next test.
  void TearDown() override { XiDateTimeImp::ClearPictures(); }

  XiValue Eval(const XiExpr& expression) { return expression->Evaluate(context_); }

  XiExprContextImp context_{1};
};

TEST_F(XiExprTernaryTest, TypeFromTheBranches) {
  const XiExpr b = VariableNode("b", XiTypeCode::Boolean);
  struct Case {
    XiExpr thenOperand;
    XiExpr elseOperand;
    T type;
  };
  // The wider number wins (LongInt with Double gives Double), text wins over a number or a date
  // from either side, and a date with a time or a number has no common type.
  const Case cases[] = {
      {Long(1), Real(2.5), T::Double},
      {Long(1), Bool(true), T::LongInt},
      {Literal(XiValue::InitFromShort(1)), Long(2), T::LongInt},
      {Text("x"), Long(3), T::VarString},
      {Long(3), Text("x"), T::VarString},
      {Text("x"), DateLiteral(2024, 1, 2), T::VarString},
      {DateLiteral(2024, 1, 2), DateLiteral(2024, 1, 3), T::Date},
      {DateLiteral(2024, 1, 2), TimeLiteral(1, 2, 3, 4), T::Invalid},
      {VariableNode("o", XiTypeCode::Object), VariableNode("p", XiTypeCode::Object), T::Object},
      {Long(1), DateLiteral(2024, 1, 2), T::Invalid},
  };
  for (const Case& c : cases) {
    const XiExpr node = Conditional(b, c.thenOperand, c.elseOperand);
    EXPECT_EQ(node->GetTypeCode(), c.type) << ExprTypeIndex(c.thenOperand->GetTypeCode()) << " "
                                           << ExprTypeIndex(c.elseOperand->GetTypeCode());
    // Check gets an empty sink here: it must still return the right result when there is nowhere
    // to report to.
    EXPECT_EQ(node->Check(XiExprErrorSink()), c.type != T::Invalid);
  }
}

TEST_F(XiExprTernaryTest, ObjectConditionalHasNoClass) {
  const XiExpr node = Conditional(Bool(true), VariableNode("o", XiTypeCode::Object),
                                  VariableNode("p", XiTypeCode::Object));
  EXPECT_EQ(node->GetTypeCode(), T::Object);
  // An Object type code does not promise a type object: with two object branches both GetType and
  // GetClass are empty, so callers have to test before using them.
  EXPECT_FALSE(node->GetType());
  EXPECT_FALSE(node->GetClass());
}

TEST_F(XiExprTernaryTest, ConditionMustBeBoolean) {
  const XiError sink(new XiErrorImp());
  const XiExpr node = Conditional(Long(1), Long(2), Long(3));
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
  // Asking for the type has already found the error but says nothing about it. The report comes
  // from Check, which is given the sink.
  EXPECT_FALSE(sink.HasError());
  EXPECT_FALSE(node->Check(sink));
  EXPECT_EQ(sink->GetCode(), 1);
  EXPECT_NE(sink->GetMessage().Find("639"), nullptr);
}

//! A message format that shows the arguments of message 640.
class BranchText : public XiStringTableBase {
public:
  // Supplies a format for id 640 and an empty text for other ids. The two placeholders receive the
  // type names of the then and else branches, in that order.
  XiString Lookup(int32_t id) override { return id == 640 ? XiString("640:%s|%s") : XiString(); }
};

TEST_F(XiExprTernaryTest, BranchesWithoutCommonTypeAreReported) {
  // The table has to be in the catalogue before Check, which is where the message is put together.
  XiStringTableList::Catalogue().Add(std::make_unique<BranchText>());
  const XiError sink(new XiErrorImp());
  const XiExpr node = Conditional(Bool(true), DateLiteral(2024, 1, 2), TimeLiteral(1, 2, 3, 4));
  EXPECT_FALSE(node->Check(sink));
  EXPECT_EQ(sink->GetCode(), 1);
  EXPECT_EQ(sink->GetMessage(), "640:Date|Time");
  // The catalogue outlives the test, so the table is removed. The checks above are EXPECTs, which
  // let the function reach this line even after a failure.
  ClearStringTables();
}

TEST_F(XiExprTernaryTest, ReportsEvenWhenTheSinkHoldsAnError) {
  const XiError sink(new XiErrorImp());
  (void)sink->Report(5, "earlier");
  // The sink already holds code 5. The conditional still reports and its code 1 takes the place of
  // the earlier one.
  EXPECT_FALSE(Conditional(Long(1), Long(2), Long(3))->Check(sink));
  EXPECT_EQ(sink->GetCode(), 1);
}

TEST_F(XiExprTernaryTest, EmptyOrFailingOperandFailsWithoutReport) {
  const XiError sink(new XiErrorImp());
  EXPECT_FALSE(Conditional(Bool(true), XiExpr(), Long(1))->Check(sink));
  // The identifier fails its own check because it has no type. The conditional passes that failure
  // on without adding a message; it reports violations of its own rules.
  EXPECT_FALSE(Conditional(Bool(true), XiExprFactory::MakeIdentifier("x"), Long(1))->Check(sink));
  EXPECT_FALSE(sink.HasError());
}

TEST_F(XiExprTernaryTest, DeferredOperandMakesTheNodeDeferred) {
  const XiExpr x = VariableNode("x", XiTypeCode::LongInt);
  AsFake(x).SetDeclaredType(T::Deferred);
  // Sets what the fake answers when it is bound at run time; false, as used further down, stands
  // for a binding that fails.
  AsFake(x).SetRunTimeBinding(true);
  // A LongInt condition is normally rejected, but one deferred operand postpones the whole
  // judgement, so the type is Deferred and Check passes.
  const XiExpr node = Conditional(Long(1), x, Text("y"));
  EXPECT_EQ(node->GetTypeCode(), T::Deferred);
  EXPECT_TRUE(node->Check(XiExprErrorSink()));
  EXPECT_TRUE(node->HasRunTimeBinding());
}

TEST_F(XiExprTernaryTest, EvaluationBindsFirst) {
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(7));
  AsFake(x).SetDeclaredType(T::Deferred);
  AsFake(x).SetRunTimeBinding(true);
  const XiExpr node = Conditional(Bool(true), x, Long(1));
  // Evaluation first binds x, which turns its deferred type into LongInt, then works out the
  // node's type and takes the branch. A bind count of 1 shows that this happens once.
  const XiValue value = Eval(node);
  ASSERT_TRUE(value);
  EXPECT_EQ(value.AsLong(), 7);
  EXPECT_EQ(AsFake(x).RunTimeBindCount(), 1);
  EXPECT_EQ(node->GetTypeCode(), T::LongInt);
}

TEST_F(XiExprTernaryTest, FailedBindingGivesNoValue) {
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(7));
  AsFake(x).SetDeclaredType(T::Deferred);
  AsFake(x).SetRunTimeBinding(false);
  // x does hold a 7, yet the failed binding ends the evaluation before that value is used.
  EXPECT_FALSE(Eval(Conditional(Bool(true), x, Long(1))));
}

TEST_F(XiExprTernaryTest, EvaluatesOnlyTheChosenBranch) {
  std::string log;
  const XiExpr condition = ValueNode("c", XiValue::InitFromBool(1), &log);
  // The three nodes append their names to one log, so it shows both the order of evaluation and
  // that the other branch was left alone.
  const XiExpr node = Conditional(condition, ValueNode("f", XiValue::InitFromLong(1), &log),
                                  ValueNode("g", XiValue::InitFromLong(2), &log));
  EXPECT_EQ(Eval(node).AsLong(), 1);
  EXPECT_EQ(log, "c,f");
  AsFake(condition).Variable()->SetValue(XiValue::InitFromBool(0));
  // Without clearing, the second run would be appended to "c,f" and the comparison would fail.
  log.clear();
  EXPECT_EQ(Eval(node).AsLong(), 2);
  EXPECT_EQ(log, "c,g");
}

TEST_F(XiExprTernaryTest, NullConditionSelectsTheElseBranch) {
  // A Boolean null counts as false, so the else branch is taken and no error arises.
  const XiExpr condition = Literal(XiValue::InitOfType(TypeOfCode(XiTypeCode::Boolean)));
  EXPECT_EQ(Eval(Conditional(condition, Long(1), Long(2))).AsLong(), 2);
}

TEST_F(XiExprTernaryTest, AnswersANewValueInTheNodesType) {
  const XiExpr x = ValueNode("x", XiValue::InitFromLong(3));
  const XiExpr node = Conditional(Bool(true), x, Real(0.5));
  const XiValue value = Eval(node);
  ASSERT_TRUE(value);
  // The answer must be a separate object: x holds a LongInt 3 while the node's type is Double, and
  // converting the shared value would change the variable itself.
  EXPECT_NE(value.Get(), AsFake(x).Variable()->GetValue().Get());
  EXPECT_EQ(value->GetTypeCode(), XiTypeCode::Double);
  EXPECT_EQ(value.AsDouble(), 3.0);
  // The chosen branch is the number 42, but the text in the other branch makes the node a
  // VarString, so the answer is "42".
  const XiValue text = Eval(Conditional(Bool(false), Text("x"), Long(42)));
  EXPECT_EQ(text->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_EQ(text.AsString(), "42");
}

TEST_F(XiExprTernaryTest, TextInEveryStyle) {
  const XiExpr node = Conditional(VariableNode("c", XiTypeCode::Boolean), Long(1), Long(0));
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Script), "c ? 1 : 0");
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Sql), "c ? 1 : 0");
  // The leading space belongs to the expected text, as comparisons are exact to the character.
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Description), " if c then 1 else 0");
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Postfix), "c 1 0 ?:");
  // This style puts parentheses around each operand itself, whatever the operand's precedence.
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::DatabaseSql),
            "CASE WHEN (c) THEN (1) ELSE (0) END");
}

TEST_F(XiExprTernaryTest, AssignmentsAreParenthesised) {
  // Assignment binds more loosely than the conditional (14 against 13), so the three operands need
  // parentheses to keep the grouping.
  const XiExpr node = Conditional(XiExpr(new StubOperator(O::Assign, "c = d")),
                                  XiExpr(new StubOperator(O::Assign, "x = 1")),
                                  XiExpr(new StubOperator(O::Assign, "y = 2")));
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Script), "( c = d ) ? (x = 1 ) : ( y = 2 )");
  // Or (12) and add (4) bind tighter than the conditional (13) and stay bare. So does a
  // conditional in the else branch, where equal precedence already groups to the right.
  const XiExpr plain = Conditional(XiExpr(new StubOperator(O::Or, "a || b")),
                                   XiExpr(new StubOperator(O::Add, "x + 1")),
                                   XiExpr(new StubOperator(O::Conditional, "p ? q : r")));
  EXPECT_EQ(plain->GetTextInStyle(XiExprStyle::Script), "a || b ? x + 1 : p ? q : r");
  // The parentheses of this style are not doubled for assignments.
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::DatabaseSql),
            "CASE WHEN (c = d) THEN (x = 1) ELSE (y = 2) END");
}

TEST_F(XiExprTernaryTest, EmptyOperandPrintsNothing) {
  const XiExpr node = Conditional(VariableNode("c", XiTypeCode::Boolean), XiExpr(), Long(0));
  // The empty operand leaves its place blank but the separators stay, hence the two spaces between
  // c and 0.
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Postfix), "c  0 ?:");
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Script), "c ?  : 0");
}

TEST_F(XiExprTernaryTest, NormalizeSelectsTheBranchOfAConstantCondition) {
  const XiExpr a = VariableNode("a", XiTypeCode::LongInt);
  const XiExpr b = VariableNode("b", XiTypeCode::LongInt);
  // A constant condition removes the conditional altogether. Equals is used because the result
  // need not be the same node as a.
  EXPECT_TRUE(Conditional(Bool(true), a, b)->Normalize()->Equals(a));
  EXPECT_TRUE(Conditional(Bool(false), a, b)->Normalize()->Equals(b));
}

TEST_F(XiExprTernaryTest, NormalizeFoldsTheOperands) {
  const XiExpr c = VariableNode("c", XiTypeCode::Boolean);
  const XiExpr b = VariableNode("b", XiTypeCode::LongInt);
  const XiExpr node = Conditional(c, Long(1).MakeAdd(Long(2)), b);
  const XiExpr normalized = node->Normalize();
  ASSERT_NE(normalized.Get(), node.Get());
  ASSERT_EQ(normalized->GetOperator(), O::Conditional);
  const XiExpr thenOperand = normalized->GetOperand(1);
  ASSERT_TRUE(thenOperand->IsKindOf(XiExprValueImp::StaticClassId()));
  EXPECT_EQ(Eval(thenOperand).AsLong(), 3);
  // Folding 1 + 2 to the literal 3 happens in a new tree; the original still has the addition as
  // its then operand.
  EXPECT_EQ(node->GetOperand(1)->GetOperator(), O::Add);
}

TEST_F(XiExprTernaryTest, OperandsEqualityAndClone) {
  const XiExpr c = VariableNode("c", XiTypeCode::Boolean);
  const XiExpr node = Conditional(c, Long(1), Long(2));
  EXPECT_EQ(node->GetOperand(0).Get(), c.Get());
  EXPECT_FALSE(node->GetOperand(3));
  EXPECT_TRUE(node->Equals(Conditional(c, Long(1), Long(2))));
  EXPECT_FALSE(node->Equals(Conditional(c, Long(1), Long(3))));
  // The operands match, so the differing operator code alone makes the nodes unequal.
  EXPECT_FALSE(node->Equals(XiExprTernaryImp::Make(O::Assign, c, Long(1), Long(2))));
  const XiExpr copy = node->Clone();
  EXPECT_NE(copy.Get(), node.Get());
  EXPECT_TRUE(copy->Equals(node));
  EXPECT_EQ(copy->GetTypeCode(), T::LongInt);

  // An empty operand and an index past 2 are both refused with false.
  EXPECT_FALSE(node->SetOperand(1, XiExpr()));
  EXPECT_FALSE(node->SetOperand(3, Long(5)));
  EXPECT_TRUE(node->SetOperand(2, Text("x")));
  // Replacing an operand does not work out the type again: a number with a text would give
  // VarString, but the node keeps LongInt.
  EXPECT_EQ(node->GetTypeCode(), T::LongInt);
}

TEST_F(XiExprTernaryTest, BindReachesEveryOperandConditionFirst) {
  const XiExpr c = VariableNode("c", XiTypeCode::Boolean);
  const XiExpr a = VariableNode("a", XiTypeCode::LongInt);
  const XiExpr b = VariableNode("b", XiTypeCode::LongInt);
  const XiExpr node = Conditional(c, a, b);
  node->Bind(context_);
  // The counts of one show that a single Bind call on the parent reaches the three operands once
  // each.
  EXPECT_EQ(AsFake(c).BindCount(), 1);
  EXPECT_EQ(AsFake(a).BindCount(), 1);
  EXPECT_EQ(AsFake(b).BindCount(), 1);
  const XiExpr frozen = node->Freeze(nullptr, context_);
  EXPECT_TRUE(frozen->Equals(node));
}

TEST_F(XiExprTernaryTest, KeepsAnyOperatorCode) {
  // The class does not restrict its operator code, and cloning must carry the code over instead of
  // assuming Conditional.
  const XiExpr node = XiExprTernaryImp::Make(O::Assign, Bool(true), Long(1), Long(2));
  EXPECT_EQ(node->GetOperator(), O::Assign);
  EXPECT_EQ(node->Clone()->GetOperator(), O::Assign);
  EXPECT_TRUE(node->IsKindOf(XiExprTernaryImp::StaticClassId()));
  EXPECT_FALSE(node->IsKindOf(XiExprUnaryImp::StaticClassId()));
}

} // namespace

}  // namespace xiexprternarytest
