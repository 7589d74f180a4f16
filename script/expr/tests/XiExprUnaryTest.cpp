/*
 * Exercises the unary operator node: its type rule and error reports, evaluation with arithmetic
 * and increments, text in the various styles, and the rewriting done by Normalize. The tests build
 * nodes with Unary or the builder methods and evaluate them in the fixture's context. Variable
 * nodes reached through AsFake let a test simulate run-time binding and look at the variable after
 * an increment. The last tests cover freezing, binding and the node pool.
 */
#include "script/expr/XiExprUnary.h"

#include "core/XiError.h"
#include "core/XiExprTextInfo.h"
#include "core/XiStringTableList.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

#include <climits>
#include <memory>

namespace xiexprunarytest {

namespace {

using O = XiExprOperator;
using T = XiExprType;

// An operator node of any code with a fixed text, for precedence and folding.
class StubOperator : public XiExprImp {
public:
  // The type is passed in as well, so that a stub can stand for a Boolean comparison under a not
  // or for a number under a minus.
  StubOperator(O op, const char* text, T type) : op_(op), text_(text), type_(type) {}
  XiExprType GetTypeCode() const override { return type_; }
  XiExprOperator GetOperator() const override { return op_; }
  XiString BuildText(XiExprTextInfoImp&) override { return text_; }
  bool Equals(const XiExpr& other) const override { return other.Get() == this; }
  bool Check(const XiExprErrorSink&) override { return true; }
  // A stub has no value, so it serves for text and tree shape and not for evaluation.
  XiValue Evaluate(XiExprContextImp&) override { return XiValue(); }
  XiExpr Clone() const override { return XiExpr(new StubOperator(op_, text_.GetText(), type_)); }

private:
  O op_;
  XiString text_;
  T type_;
};

XiExpr Unary(O op, const XiExpr& operand) { return XiExprUnaryImp::Make(op, operand); }

// Gives a null that still has a type, so the type rule applies to it as to an ordinary value.
XiValue NullOf(XiTypeCode code) { return XiValue::InitOfType(TypeOfCode(code)); }

// Installs the expression support before each test and keeps one context, so that evaluations
// within a test share it.
class XiExprUnaryTest : public ::testing::Test {
protected:
  void SetUp() override { InstallExprForTests(); }
  void TearDown() override { XiDateTimeImp::ClearPictures(); }

  XiValue Eval(const XiExpr& expression) { return expression->Evaluate(context_); }

  XiExprContextImp context_{1};
};

TEST_F(XiExprUnaryTest, TypeRule) {
  struct Case {
    O op;
    XiTypeCode operand;
    T result;
  };
  // Small integers and Booleans widen to LongInt, Float and Numeric to Double. Not accepts a
  // Boolean alone, and the complement refuses fractions. Times is a binary operator, so in a unary
  // node it has no type.
  const Case cases[] = {
      {O::Minus, XiTypeCode::ShortInt, T::LongInt},
      {O::Minus, XiTypeCode::LongInt, T::LongInt},
      {O::Minus, XiTypeCode::Boolean, T::LongInt},
      {O::Minus, XiTypeCode::Float, T::Double},
      {O::Minus, XiTypeCode::Numeric, T::Double},
      {O::Minus, XiTypeCode::String, T::Invalid},
      {O::Plus, XiTypeCode::Double, T::Double},
      {O::Plus, XiTypeCode::Date, T::Invalid},
      {O::PreIncrement, XiTypeCode::ShortInt, T::LongInt},
      {O::PostDecrement, XiTypeCode::Double, T::Double},
      {O::PostIncrement, XiTypeCode::VarString, T::Invalid},
      {O::Not, XiTypeCode::Boolean, T::Boolean},
      {O::Not, XiTypeCode::LongInt, T::Invalid},
      {O::Complement, XiTypeCode::LongInt, T::LongInt},
      {O::Complement, XiTypeCode::ShortInt, T::LongInt},
      {O::Complement, XiTypeCode::Boolean, T::LongInt},
      {O::Complement, XiTypeCode::Double, T::Invalid},
      {O::Times, XiTypeCode::LongInt, T::Invalid},
      {O::ConvertToVariable, XiTypeCode::VarString, T::Invalid},
  };
  for (const Case& c : cases) {
    const XiExpr node = Unary(c.op, VariableNode("a", c.operand));
    EXPECT_EQ(node->GetTypeCode(), c.result)
        << ExprOperatorIndex(c.op) << " " << CodeIndex(c.operand);
    // ConvertToVariable is the exception: its type stays Invalid, yet Check lets it pass.
    const bool expected = c.result != T::Invalid || c.op == O::ConvertToVariable;
    EXPECT_EQ(node->Check(XiExprErrorSink()), expected) << ExprOperatorIndex(c.op);
  }
}

//! A message format that shows the arguments of message 637.
class RejectionText : public XiStringTableBase {
public:
  // The format receives the operand's type name and then the operator's script text, as in
  // "637:LongInt|!".
  XiString Lookup(int32_t id) override { return id == 637 ? XiString("637:%s|%s") : XiString(); }
};

TEST_F(XiExprUnaryTest, RejectedOperandIsReportedWithTypeAndOperator) {
  XiStringTableList::Catalogue().Add(std::make_unique<RejectionText>());
  struct Case {
    O op;
    XiTypeCode operand;
    const char* message;
  };
  const Case cases[] = {
      {O::Not, XiTypeCode::LongInt, "637:LongInt|!"},
      {O::Complement, XiTypeCode::Double, "637:Double|~"},
      {O::Minus, XiTypeCode::VarString, "637:VarString|-"},
  };
  for (const Case& c : cases) {
    const XiError sink(new XiErrorImp());
    const XiExpr node = Unary(c.op, VariableNode("a", c.operand));
    // Building the node reports nothing; the message appears with the call to Check.
    EXPECT_FALSE(sink.HasError());
    EXPECT_FALSE(node->Check(sink));
    EXPECT_EQ(sink->GetCode(), 1);
    EXPECT_EQ(sink->GetMessage(), c.message);
    EXPECT_EQ(node->GetTypeCode(), T::Invalid);
  }
  // The catalogue is shared between tests, so the table must not stay in it.
  ClearStringTables();
}

TEST_F(XiExprUnaryTest, FailingOperandIsNotReportedAgain) {
  const XiError sink(new XiErrorImp());
  // The identifier has no type and fails by itself. The minus hands the failure on without a
  // message that would blame the operator.
  EXPECT_FALSE(Unary(O::Minus, XiExprIdentifierImp::Make("x"))->Check(sink));
  EXPECT_FALSE(sink.HasError());
}

TEST_F(XiExprUnaryTest, ResolveNamesReplacesTheOperand) {
  class Parser : public XiExprParserImp {
  public:
    explicit Parser(const XiExpr& replacement) : replacement_(replacement) {}
    // Answers with the same replacement whichever node is asked about.
    XiExpr ResolveIdentifier(XiExprImp& node) override { return replacement_; }

  private:
    XiExpr replacement_;
  };
  const XiExpr variable = VariableNode("n", XiTypeCode::LongInt);
  const XiHandle<Parser> parser(new Parser(variable));
  const XiExpr node = Unary(O::Minus, XiExprIdentifierImp::Make("n"));
  // The minus returns itself and swaps its operand in place, whereas an identifier is replaced by
  // what the parser returns.
  EXPECT_EQ(node->ResolveNames(*parser).Get(), node.Get());
  EXPECT_EQ(node->GetOperand(0).Get(), variable.Get());
  // Resolving has to come before the check: with the bare identifier as operand, Check would fail.
  EXPECT_TRUE(node->Check(XiExprErrorSink()));
  EXPECT_EQ(node->GetTypeCode(), T::LongInt);
}

TEST_F(XiExprUnaryTest, EmptyOperandIsInvalid) {
  const XiExpr node = XiExpr().MakeNot();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
  EXPECT_FALSE(node->GetOperand(0));
  EXPECT_FALSE(node->Check(XiExprErrorSink()));
  // Evaluating without an operand gives an empty value.
  EXPECT_FALSE(Eval(node));
}

TEST_F(XiExprUnaryTest, DeferredOperandMakesTheNodeDeferred) {
  const XiExpr operand = VariableNode("s", XiTypeCode::String);
  AsFake(operand).SetDeclaredType(T::Deferred);
  AsFake(operand).SetRunTimeBinding(true);
  const XiExpr node = Unary(O::Minus, operand);
  EXPECT_EQ(node->GetTypeCode(), T::Deferred);
  // The operand's real type is String, which minus rejects, but while it is declared Deferred the
  // check passes and the decision is left to evaluation.
  EXPECT_TRUE(node->Check(XiExprErrorSink()));
  EXPECT_TRUE(node->HasRunTimeBinding());
  // Bound, the operand turns out to be a String: minus has no value then.
  EXPECT_FALSE(Eval(node));
  EXPECT_EQ(AsFake(operand).RunTimeBindCount(), 1);
  // Binding has revealed the String, so the node's type was worked out again and moved from
  // Deferred to Invalid.
  EXPECT_EQ(node->GetTypeCode(), T::Invalid);
}

TEST_F(XiExprUnaryTest, DeferredOperandThatBindsToANumberEvaluates) {
  const XiExpr operand = ValueNode("n", XiValue::InitFromLong(4));
  AsFake(operand).SetDeclaredType(T::Deferred);
  AsFake(operand).SetRunTimeBinding(true);
  const XiExpr node = Unary(O::Minus, operand);
  // Binding shows a LongInt holding 4, so the same route now ends in a value, -4.
  const XiValue value = Eval(node);
  ASSERT_TRUE(value);
  EXPECT_EQ(value.AsLong(), -4);
}

TEST_F(XiExprUnaryTest, FailedRunTimeBindingGivesNoValue) {
  const XiExpr operand = ValueNode("n", XiValue::InitFromLong(4));
  AsFake(operand).SetDeclaredType(T::Deferred);
  AsFake(operand).SetRunTimeBinding(false);
  // The variable holds a usable 4, but a failed binding ends the evaluation before the operator is
  // applied.
  EXPECT_FALSE(Eval(Unary(O::Minus, operand)));
}

TEST_F(XiExprUnaryTest, Arithmetic) {
  struct Case {
    O op;
    XiValue operand;
    XiTypeCode type;
    // A double represents the 32-bit integers exactly, so one column serves both result types
    // without rounding.
    double expected;
  };
  // Negating INT_MIN wraps back to INT_MIN because 32 bits have no positive counterpart. The
  // complement of n is -n - 1, so 5 gives -6 and a true Boolean, taken as 1, gives -2.
  const Case cases[] = {
      {O::Minus, XiValue::InitFromLong(5), XiTypeCode::LongInt, -5},
      {O::Minus, XiValue::InitFromLong(INT_MIN), XiTypeCode::LongInt, INT_MIN},
      {O::Minus, XiValue::InitFromDouble(2.5), XiTypeCode::Double, -2.5},
      {O::Minus, NullOf(XiTypeCode::LongInt), XiTypeCode::LongInt, 0},
      {O::Plus, XiValue::InitFromShort(-7), XiTypeCode::LongInt, -7},
      {O::Plus, XiValue::InitFromDouble(2.5), XiTypeCode::Double, 2.5},
      {O::Complement, XiValue::InitFromLong(5), XiTypeCode::LongInt, -6},
      {O::Complement, XiValue::InitFromLong(-1), XiTypeCode::LongInt, 0},
      {O::Complement, XiValue::InitFromBool(1), XiTypeCode::LongInt, -2},
  };
  for (const Case& c : cases) {
    const XiValue value = Eval(Unary(c.op, Literal(c.operand)));
    ASSERT_TRUE(value) << ExprOperatorIndex(c.op);
    EXPECT_EQ(value->GetTypeCode(), c.type);
    // Holds for the null operand too: it counts as 0 and the answer is an ordinary value, not a
    // null.
    EXPECT_FALSE(value->IsNull());
    EXPECT_EQ(value.AsDouble(), c.expected)
        << ExprOperatorIndex(c.op) << " " << c.operand.AsString();
  }
}

TEST_F(XiExprUnaryTest, NotGivesTheOppositeBoolean) {
  const XiValue no = Eval(Unary(O::Not, Bool(true)));
  const XiValue yes = Eval(Unary(O::Not, Bool(false)));
  const XiValue ofNull = Eval(Unary(O::Not, Literal(NullOf(XiTypeCode::Boolean))));
  ASSERT_TRUE(no && yes && ofNull);
  EXPECT_EQ(no->GetTypeCode(), XiTypeCode::Boolean);
  EXPECT_FALSE(no.AsBool());
  EXPECT_TRUE(yes.AsBool());
  // A null Boolean is treated as false, so its opposite is true.
  EXPECT_TRUE(ofNull.AsBool());
}

TEST_F(XiExprUnaryTest, PostfixIncrementAnswersTheOldValue) {
  const XiExpr variable = ValueNode("n", XiValue::InitFromLong(5));
  const XiValue answer = Eval(Unary(O::PostIncrement, variable));
  const XiValue held = AsFake(variable).Variable()->GetValue();
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer.AsLong(), 5);
  EXPECT_EQ(held.AsLong(), 6);
  // The answer has to be a separate object. If it shared the variable's value, the increment would
  // show through and the answer would read 6 instead of 5.
  EXPECT_NE(answer.Get(), held.Get());
}

TEST_F(XiExprUnaryTest, PrefixIncrementAnswersTheVariablesOwnValue) {
  const XiExpr variable = ValueNode("n", XiValue::InitFromLong(5));
  const XiValue answer = Eval(Unary(O::PreIncrement, variable));
  const XiValue held = AsFake(variable).Variable()->GetValue();
  // The prefix form gives back the variable's own value object, so a later change to that object
  // is also visible through the answer.
  EXPECT_EQ(answer.Get(), held.Get());
  EXPECT_EQ(held.AsLong(), 6);
}

TEST_F(XiExprUnaryTest, DecrementsOfDoubleAndShortVariables) {
  const XiExpr real = ValueNode("d", XiValue::InitFromDouble(1.5));
  EXPECT_EQ(Eval(Unary(O::PreDecrement, real)).AsDouble(), 0.5);
  const XiExpr small = ValueNode("s", XiValue::InitFromShort(3));
  EXPECT_EQ(Eval(Unary(O::PostDecrement, small)).AsLong(), 3);
  const XiValue held = AsFake(small).Variable()->GetValue();
  // The expression's type is LongInt, but the variable keeps its own ShortInt type when the new
  // value 2 is stored.
  EXPECT_EQ(held->GetTypeCode(), XiTypeCode::ShortInt);
  EXPECT_EQ(held.AsLong(), 2);
}

TEST_F(XiExprUnaryTest, IncrementWrapsAtThirtyTwoBits) {
  const XiExpr variable = ValueNode("n", XiValue::InitFromLong(INT_MAX));
  // Adding 1 to INT_MAX wraps around to the smallest value and gives no error.
  EXPECT_EQ(Eval(Unary(O::PreIncrement, variable)).AsLong(), INT_MIN);
}

TEST_F(XiExprUnaryTest, IncrementLeavesAConstantOperandUnchanged) {
  const XiValue five = XiValue::InitFromLong(5);
  const XiExpr node = Unary(O::PreIncrement, Literal(five));
  EXPECT_EQ(Eval(node).AsLong(), 6);
  // The second evaluation also gives 6, because the increment works on a copy of the literal's
  // value. Changing the literal itself would give 7 here and alter five.
  EXPECT_EQ(Eval(node).AsLong(), 6);
  EXPECT_EQ(five.AsLong(), 5);
  EXPECT_EQ(Eval(Unary(O::PostIncrement, Literal(five))).AsLong(), 5);
  EXPECT_EQ(five.AsLong(), 5);
}

TEST_F(XiExprUnaryTest, ScriptAndSqlText) {
  const XiExpr a = VariableNode("a", XiTypeCode::Boolean);
  const XiExpr n = VariableNode("n", XiTypeCode::LongInt);
  struct Case {
    XiExpr node;
    XiExprStyle style;
    const char* text;
  };
  // The node puts one space between operator and operand, and some operator texts end with a space
  // of their own: "NOT " plus a space plus "a" gives two spaces. Postfix writes NEG for minus,
  // which keeps it apart from subtraction. The unknown style 7 has no operator text, so just the
  // separator and the operand remain.
  const Case cases[] = {
      {Unary(O::Not, a), XiExprStyle::Script, "! a"},
      {Unary(O::Not, a), XiExprStyle::Sql, "NOT  a"},
      {Unary(O::Not, a), XiExprStyle::DatabaseSql, "NOT  a"},
      {Unary(O::Not, a), XiExprStyle::Description, "not  a"},
      {Unary(O::Minus, n), XiExprStyle::Script, "- n"},
      {Unary(O::Minus, n), XiExprStyle::Description, "negative  n"},
      {Unary(O::Complement, n), XiExprStyle::Script, "~ n"},
      {Unary(O::PreIncrement, n), XiExprStyle::Script, "++ n"},
      {Unary(O::PostIncrement, n), XiExprStyle::Script, "n ++"},
      {Unary(O::PostDecrement, n), XiExprStyle::Sql, "n --"},
      {Unary(O::Minus, Long(5)), XiExprStyle::Script, "- 5"},
      {Unary(O::Not, a), XiExprStyle::Postfix, "a !"},
      {Unary(O::Minus, n), XiExprStyle::Postfix, "n NEG"},
      {Unary(O::PostIncrement, n), XiExprStyle::Postfix, "n ++"},
      {Unary(O::Minus, n), static_cast<XiExprStyle>(7), " n"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.node->GetTextInStyle(c.style), c.text) << c.text;
}

TEST_F(XiExprUnaryTest, LooserOperandIsParenthesised) {
  // Addition has precedence 4 and unary minus 2, so the sum needs parentheses to stay one operand.
  // Member access has 1 and needs none.
  const XiExpr sum(new StubOperator(O::Add, "a + b", T::LongInt));
  const XiExpr member(new StubOperator(O::Member, "o.x", T::LongInt));
  EXPECT_EQ(Unary(O::Minus, sum)->GetTextInStyle(XiExprStyle::Script), "- ( a + b )");
  EXPECT_EQ(Unary(O::Minus, member)->GetTextInStyle(XiExprStyle::Script), "- o.x");
  // Equal precedence adds no parentheses; the space keeps the two signs from reading as a
  // decrement.
  EXPECT_EQ(Unary(O::Minus, Unary(O::Minus, Long(1)))->GetTextInStyle(XiExprStyle::Script),
            "- - 1");
  // In postfix the order of the items already gives the grouping, so the parentheses are left out.
  EXPECT_EQ(Unary(O::Minus, sum)->GetTextInStyle(XiExprStyle::Postfix), "a + b NEG");
}

TEST_F(XiExprUnaryTest, OperandAccess) {
  const XiExpr operand = Long(1);
  const XiExpr node = Unary(O::Minus, operand);
  EXPECT_EQ(node->GetOperand(0).Get(), operand.Get());
  EXPECT_FALSE(node->GetOperand(1));
  EXPECT_EQ(node->GetOperator(), O::Minus);
  EXPECT_FALSE(node->SetOperand(0, XiExpr()));
  // A refused replacement leaves the old operand in place.
  EXPECT_EQ(node->GetOperand(0).Get(), operand.Get());
  EXPECT_FALSE(node->SetOperand(1, Long(2)));
  const XiExpr other = Long(2);
  EXPECT_TRUE(node->SetOperand(0, other));
  EXPECT_EQ(node->GetOperand(0).Get(), other.Get());
}

TEST_F(XiExprUnaryTest, EqualsAndClone) {
  const XiExpr node = Unary(O::Minus, Long(1));
  EXPECT_TRUE(node->Equals(Unary(O::Minus, Long(1))));
  EXPECT_FALSE(node->Equals(Unary(O::Plus, Long(1))));
  EXPECT_FALSE(node->Equals(Unary(O::Minus, Long(2))));
  // Equality compares the structure and not the result: a minus over the literal 1 is not the
  // literal -1.
  EXPECT_FALSE(node->Equals(Long(-1)));
  const XiExpr copy = node->Clone();
  EXPECT_NE(copy.Get(), node.Get());
  // The clone is deep, so changing the copy's operand cannot affect the original.
  EXPECT_NE(copy->GetOperand(0).Get(), node->GetOperand(0).Get());
  EXPECT_TRUE(copy->Equals(node));
  EXPECT_EQ(copy->GetTypeCode(), T::LongInt);
}

TEST_F(XiExprUnaryTest, NormalizeFoldsConstants) {
  const XiExpr folded = Unary(O::Minus, Long(5))->Normalize();
  ASSERT_TRUE(folded->IsKindOf(XiExprValueImp::StaticClassId()));
  EXPECT_EQ(Eval(folded).AsLong(), -5);
  // The inner minus folds to -5 first, which makes the outer operand constant, so the whole
  // becomes the literal 5.
  const XiExpr doubled = Unary(O::Minus, Unary(O::Minus, Long(5)))->Normalize();
  ASSERT_TRUE(doubled->IsKindOf(XiExprValueImp::StaticClassId()));
  EXPECT_EQ(Eval(doubled).AsLong(), 5);
}

TEST_F(XiExprUnaryTest, NormalizePushesNotIntoComparisons) {
  const XiExpr a = VariableNode("a", XiTypeCode::LongInt);
  const XiExpr b = VariableNode("b", XiTypeCode::LongInt);
  // Pairs a builder method with the operator that its negation must turn into; for example, not (a
  // <= b) becomes a > b.
  const std::pair<XiExpr (XiExpr::*)(const XiExpr&) const, O> cases[] = {
      {&XiExpr::MakeLessOrEqual, O::Greater}, {&XiExpr::MakeGreaterOrEqual, O::Less},
      {&XiExpr::MakeLess, O::GreaterOrEqual}, {&XiExpr::MakeGreater, O::LessOrEqual},
      {&XiExpr::MakeEqual, O::NotEqual},      {&XiExpr::MakeNotEqual, O::Equal},
  };
  for (const auto& [builder, opposite] : cases) {
    const XiExpr comparison = (a.*builder)(b);
    ASSERT_TRUE(comparison);
    const XiExpr normalized = comparison.MakeNot()->Normalize();
    EXPECT_EQ(normalized->GetOperator(), opposite);
    // The operands keep their sides. Swapping them as well as negating the operator would change
    // the meaning.
    EXPECT_TRUE(normalized->GetOperand(0)->Equals(a));
    EXPECT_TRUE(normalized->GetOperand(1)->Equals(b));
  }
}

TEST_F(XiExprUnaryTest, NormalizeAppliesDeMorgan) {
  const XiExpr a = VariableNode("a", XiTypeCode::Boolean);
  const XiExpr b = VariableNode("b", XiTypeCode::Boolean);
  // The not moves inwards and turns the and into an or: !(a && b) becomes !a || !b.
  const XiExpr normalized = a.MakeAnd(b).MakeNot()->Normalize();
  ASSERT_EQ(normalized->GetOperator(), O::Or);
  EXPECT_TRUE(normalized->GetOperand(0)->Equals(a.MakeNot()));
  EXPECT_TRUE(normalized->GetOperand(1)->Equals(b.MakeNot()));
  // !(a || !b) becomes !a && b: the not pushed onto !b cancels the one already there.
  const XiExpr both = a.MakeOr(b.MakeNot()).MakeNot()->Normalize();
  ASSERT_EQ(both->GetOperator(), O::And);
  EXPECT_TRUE(both->GetOperand(0)->Equals(a.MakeNot()));
  EXPECT_TRUE(both->GetOperand(1)->Equals(b));
}

TEST_F(XiExprUnaryTest, NormalizeDropsDoubleNegation) {
  const XiExpr a = VariableNode("a", XiTypeCode::Boolean);
  const XiExpr normalized = a.MakeNot().MakeNot()->Normalize();
  // Two nots cancel, leaving the bare variable with no wrapper around it.
  EXPECT_TRUE(normalized->Equals(a));
}

TEST_F(XiExprUnaryTest, NormalizeKeepsNotOverLike) {
  // The operator codes include no negated form of LIKE to switch to, so the not has to stay on top
  // of the comparison.
  const XiExpr like(new StubOperator(O::Like, "a LIKE b", T::Boolean));
  const XiExpr normalized = like.MakeNot()->Normalize();
  EXPECT_EQ(normalized->GetOperator(), O::Not);
  EXPECT_TRUE(normalized->IsKindOf(XiExprUnaryImp::StaticClassId()));
}

TEST_F(XiExprUnaryTest, NormalizeNeverChangesTheNode) {
  const XiExpr a = VariableNode("a", XiTypeCode::LongInt);
  const XiExpr comparison = a.MakeLess(Long(3));
  const XiExpr node = comparison.MakeNot();
  (void)node->Normalize();
  // The comparison is also held outside the node. Turning its Less into GreaterOrEqual in place
  // would change it for that holder too, so the rewriting has to build new nodes.
  EXPECT_EQ(node->GetOperand(0).Get(), comparison.Get());
  EXPECT_EQ(comparison->GetOperator(), O::Less);
}

TEST_F(XiExprUnaryTest, FreezeAndBindReachTheOperand) {
  const XiExpr a = VariableNode("a", XiTypeCode::LongInt);
  const XiExpr node = Unary(O::Minus, a);
  node->Bind(context_);
  EXPECT_EQ(AsFake(a).BindCount(), 1);
  const XiExpr frozen = node->Freeze(nullptr, context_);
  // Freeze returns a new node even though nothing in the tree changes; the result is equal in
  // structure to the original.
  EXPECT_NE(frozen.Get(), node.Get());
  EXPECT_TRUE(frozen->Equals(node));
}

TEST_F(XiExprUnaryTest, NodesComeFromTheirPool) {
  const XiExpr node = Unary(O::Minus, Long(1));
  BlockPool* pool = XiPooled<XiExprUnaryImp, 100>::Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->BlocksPerChunk(), 100);
  // node is still alive at this point, so its block counts as in use.
  EXPECT_TRUE(pool->InUse());
}

} // namespace

}  // namespace xiexprunarytest
