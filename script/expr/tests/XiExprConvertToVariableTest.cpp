/*
 * Exercises a node that evaluates its operand to text, looks that text up as a variable in the
 * context and then stands for the variable found. The fixture's scope holds count with the value 5
 * and which with the text "count", so changing which redirects the node. BindRunTime keeps the
 * variable it finds in the node, where GetVariable and GetAssignTarget reach it; Evaluate and
 * DependsOn resolve the text for themselves and leave an unbound node unbound. The tests also
 * cover failed lookups, operand checks and copies.
 */
#include "script/expr/XiExprConvertToVariable.h"

#include "core/XiExprTextInfo.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprVariable.h"
#include "script/tests/ScriptRuntimeFakes.h"

#include <gtest/gtest.h>

namespace xiexprconverttovariabletest {

namespace {

using namespace scripttest;
using C = XiExprConvertToVariableImp;

XiValueType ObjectType(TestClass* classDef) {
  XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::Object);
  type->SetClass(XiValueObjectDef(classDef));
  return type;
}

class XiExprConvertToVariableTest : public ::testing::Test {
protected:
  // EXPECT is used because gtest's ASSERT macros cannot be used in a constructor; a failed
  // AddVariable is reported, but the test body still runs.
  XiExprConvertToVariableTest() {
    InstallExprForTests();
    EXPECT_TRUE(scope->AddVariable(count));
    EXPECT_TRUE(scope->AddVariable(which));
    (void)count->SetValue(XiValue::InitFromLong(5));
    (void)which->SetValue(XiValue::InitFromText("count"));
  }

  //! A convert-to-variable node over the variable "which", holding the name.
  XiExpr Convert() const { return C::Make(XiExprVariableImp::Make(XiVariable(which.Get()), 0)); }

  // Members are built in this order and destroyed in reverse, so the hooks and message texts exist
  // before the scope and variables and outlive them.
  TestHooks hooks;
  MessageTexts texts;
  XiResVariableContext scope{new XiResVariableContextImp};
  XiResScriptVariable count{new XiResScriptVariableImp("count", TypeOfCode(XiTypeCode::LongInt))};
  XiResScriptVariable which{new XiResScriptVariableImp("which", TypeOfCode(XiTypeCode::VarString))};
};

// The node has an operand and an operator like a unary node but is a class of its own, so code
// must not cast it to XiExprUnaryImp on the strength of its operator.
TEST_F(XiExprConvertToVariableTest, IsAnExpressionNodeButNotAUnaryOne) {
  const XiExpr node = Convert();
  EXPECT_TRUE(node->IsKindOf(C::StaticClassId()));
  EXPECT_TRUE(node->IsKindOf(XiExprImp::StaticClassId()));
  EXPECT_FALSE(node->IsKindOf(XiExprUnaryImp::StaticClassId()));
  EXPECT_EQ(node->GetOperator(), XiExprOperator::ConvertToVariable);
  EXPECT_TRUE(node->IsVariable());
  EXPECT_TRUE(node->HasRunTimeBinding());
}

TEST_F(XiExprConvertToVariableTest, ComesFromTheNodeFactoryAndItsPool) {
  const XiExpr node = XiExprFactory::MakeConvertToVariable(Text("count"));
  ASSERT_TRUE(node);
  EXPECT_TRUE(node->IsKindOf(C::StaticClassId()));
  // The block count is part of the template's identity: another number would name a different
  // pool, not the one this node came from.
  const BlockPool* pool = XiPooled<C, 100>::Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->BlocksPerChunk(), 100);
  EXPECT_EQ(pool->BlockSize(), sizeof(C));
  EXPECT_TRUE(pool->InUse());
}

// The type depends on a variable that is known only at run time, so it is Deferred until
// BindRunTime finds count and then becomes LongInt. Check accepts the unbound node, even with an
// empty sink.
TEST_F(XiExprConvertToVariableTest, IsDeferredUntilAVariableIsBound) {
  const XiExpr node = Convert();
  EXPECT_EQ(node->GetTypeCode(), XiExprType::Deferred);
  ASSERT_TRUE(node->GetType());
  // Value types and expression types use separate enumerations, so their codes are compared by
  // index.
  EXPECT_EQ(CodeIndex(node->GetType()->GetTypeCode()), ExprTypeIndex(XiExprType::Deferred));
  EXPECT_TRUE(node->Check(XiExprErrorSink()));
  ASSERT_TRUE(node->BindRunTime(*scope));
  EXPECT_EQ(node->GetTypeCode(), XiExprType::LongInt);
  EXPECT_EQ(node->GetVariable(*scope).Get(), count.Get());
  // An enclosing operator is Deferred as well.
  EXPECT_EQ(XiExprBinaryImp::Make(XiExprOperator::Add, Convert(), Long(1))->GetTypeCode(),
            XiExprType::Deferred);
}

TEST_F(XiExprConvertToVariableTest, YieldsTheCurrentValueOfTheNamedVariable) {
  const XiExpr node = Convert();
  // Comparing the pointers shows that evaluation hands out the variable's own value object, not an
  // equal copy.
  EXPECT_EQ(node->Evaluate(*scope).Get(), count->GetValue().Get());
  (void)count->SetValue(XiValue::InitFromLong(6));
  EXPECT_EQ(node->Evaluate(*scope).AsLong(), 6);
  // A fresh node inside a sum sees the new value as well: 6 + 1 = 7.
  EXPECT_EQ(XiExprBinaryImp::Make(XiExprOperator::Add, Convert(), Long(1))->Evaluate(*scope).AsLong(), 7);
}

// The node must not remember the first lookup: it yields 5 from count, then 40 once the text names
// total. "TOTAL" finding "total" shows that the lookup ignores case.
TEST_F(XiExprConvertToVariableTest, ParsesTheTextAgainAtEveryUse) {
  const XiResScriptVariable total(new XiResScriptVariableImp("total", TypeOfCode(XiTypeCode::LongInt)));
  ASSERT_TRUE(scope->AddVariable(total));
  (void)total->SetValue(XiValue::InitFromLong(40));
  const XiExpr node = Convert();
  EXPECT_EQ(node->Evaluate(*scope).AsLong(), 5);
  EXPECT_FALSE(node->GetVariable(*scope));
  (void)which->SetValue(XiValue::InitFromText("TOTAL"));
  EXPECT_EQ(node->Evaluate(*scope).AsLong(), 40);
  EXPECT_FALSE(node->GetVariable(*scope));
}

// The target must be count itself and not a copy: writing 11 through it changes what count
// returns.
TEST_F(XiExprConvertToVariableTest, AssignsThroughTheNamedVariable) {
  const XiExpr node = Convert();
  ASSERT_TRUE(node->BindRunTime(*scope));
  const XiExprVariable target = node->GetAssignTarget(*scope);
  ASSERT_TRUE(target);
  (void)target->SetValue(XiValue::InitFromLong(11));
  EXPECT_EQ(count->GetValue().AsLong(), 11);
}

// A failed bind must also clear the earlier result; otherwise GetVariable would go on returning
// count although the text no longer names it.
TEST_F(XiExprConvertToVariableTest, ANewBindingDropsTheLastOne) {
  const XiExpr node = Convert();
  ASSERT_TRUE(node->BindRunTime(*scope));
  (void)which->SetValue(XiValue::InitFromText(""));
  EXPECT_FALSE(node->BindRunTime(*scope));
  EXPECT_FALSE(node->GetVariable(*scope));
  EXPECT_EQ(LastError(*scope), "");
}

// The class and its member both exist, so the missing result comes from the kind of expression the
// text forms, not from an unknown name.
TEST_F(XiExprConvertToVariableTest, TextThatIsNoVariableYieldsNothing) {
  const XiHandle<TestClass> order(new TestClass("Order"));
  order->AddMember("total", TypeOfCode(XiTypeCode::LongInt));
  const XiResScriptVariable holder(new XiResScriptVariableImp("o", ObjectType(order.Get())));
  holder->SetClassTyped(true);
  ASSERT_TRUE(scope->AddVariable(holder));
  // A class-typed variable's member is a member access left to evaluation.
  (void)which->SetValue(XiValue::InitFromText("o.total"));
  EXPECT_FALSE(Convert()->Evaluate(*scope));
  EXPECT_EQ(LastError(*scope), "");
}

// LastError joins the code and the message with a colon, so here the code is 1 and the message is
// "644 missing", ending with the name that was not found.
TEST_F(XiExprConvertToVariableTest, UnknownNameIsReportedToTheContext) {
  (void)which->SetValue(XiValue::InitFromText("missing"));
  EXPECT_FALSE(Convert()->Evaluate(*scope));
  EXPECT_EQ(LastError(*scope), "1: 644 missing");
}

// The binding must judge its own outcome and not the state of the sink, which already holds an
// error. That earlier error has to survive the evaluation.
TEST_F(XiExprConvertToVariableTest, AnEarlierErrorOfTheContextDoesNotBlockTheBinding) {
  (void)scope->GetErrorSink()->Report(106, "earlier");
  EXPECT_EQ(Convert()->Evaluate(*scope).AsLong(), 5);
  EXPECT_EQ(LastError(*scope), "106: earlier");
}

// The sink still holds the error of the first check when the text operand is checked, yet that
// check succeeds. A missing operand is refused as well.
TEST_F(XiExprConvertToVariableTest, RejectsAnOperandThatIsNoText) {
  const XiError sink(new XiErrorImp);
  EXPECT_FALSE(C::Make(Long(3))->Check(sink));
  EXPECT_EQ(sink->GetCode(), 1);
  EXPECT_EQ(sink->GetMessage(), "778 LongInt");
  EXPECT_TRUE(C::Make(Text("count"))->Check(sink));
  EXPECT_FALSE(C::Make(XiExpr())->Check(sink));
}

// The node depends on two variables at once: which, read by the operand, and count, named by its
// current text. Both give 2, an unrelated variable gives 0, and asking leaves no binding behind.
TEST_F(XiExprConvertToVariableTest, DependsOnTheVariableTheTextNamesNow) {
  const XiExpr node = Convert();
  XiVariableList listed;
  listed.Append(XiVariable(count.Get()));
  EXPECT_EQ(node->DependsOn(listed, *scope, nullptr), 2);
  EXPECT_FALSE(node->GetVariable(*scope));
  XiVariableList names;
  names.Append(XiVariable(which.Get()));
  EXPECT_EQ(node->DependsOn(names, *scope, nullptr), 2);
  XiVariableList unrelated;
  unrelated.Append(XiVariable(new XiVariableImp("x", TypeOfCode(XiTypeCode::LongInt))));
  EXPECT_EQ(node->DependsOn(unrelated, *scope, nullptr), 0);
}

TEST_F(XiExprConvertToVariableTest, CopiesKeepTheOperator) {
  const XiExpr node = Convert();
  EXPECT_TRUE(node->Clone()->Equals(node));
  EXPECT_TRUE(node->Normalize()->IsKindOf(C::StaticClassId()));
  // Equality takes the class into account: a unary node with the same operator and the same
  // operand is still a different expression.
  EXPECT_FALSE(node->Equals(XiExprUnaryImp::Make(XiExprOperator::ConvertToVariable, node->GetOperand(0))));
  EXPECT_EQ(node->GetTextInStyle(XiExprStyle::Script), "ConvertToVariable which");
  // Freezing captures the value at this moment, so the frozen node keeps yielding 5 after count
  // changes to 8.
  const XiExpr frozen = node->Freeze(scope.Get(), *scope);
  (void)count->SetValue(XiValue::InitFromLong(8));
  EXPECT_EQ(frozen->Evaluate(*scope).AsLong(), 5);
}

} // namespace

}  // namespace xiexprconverttovariabletest
