// The DllFunction action: reading a call node by position, binding the
// arguments, passing them and copying the action.
#include "script/actions/XiResActionDllFunction.h"

#include "script/expr/XiExprIdentifier.h"
#include "script/tests/DllTestSupport.h"

#include <gtest/gtest.h>

namespace xiresactiondllfunctiontest {

namespace {

using namespace dlltest;

class DllActionTest : public DllTest {
protected:
  void SetUp() override {
    DllTest::SetUp();
    const Declared result{"", kLong};
    add_ = DeclareOne("fx_add_long", {{"a", kLong}, {"b", kLong}}, &result);
    setLong_ = DeclareOne("fx_set_long", {{"p", kLong, true}});
    fill_ = DeclareOne("fx_fill", {{"buffer", kText, true}, {"count", kLong}});
    ASSERT_TRUE(add_ && setLong_ && fill_);
  }

  XiResDllFunctionDef add_;
  XiResDllFunctionDef setLong_;
  XiResDllFunctionDef fill_;
};

TEST_F(DllActionTest, ReadsArgumentsByPosition) {
  const XiResAction action = MakeCall(add_, {XiExpr(), Long(2)}, false);
  const auto& call = static_cast<const XiResActionDllFunctionImp&>(*action);
  ASSERT_TRUE(action->IsKindOf(XiResActionDllFunctionImp::StaticClassId()));
  EXPECT_TRUE(action->IsKindOf(XiResActionImp::StaticClassId()));
  EXPECT_EQ(call.ExpressionCount(), 2);
  EXPECT_FALSE(call.GetExpressionAt(0));
  EXPECT_TRUE(call.GetExpressionAt(1));
  EXPECT_EQ(call.GetArgumentCount(), 2);
  EXPECT_EQ(call.GetFunction().Get(), add_.Get());
  EXPECT_EQ(action->GetResultType().Get(), add_->GetResultType().Get());
}

TEST_F(DllActionTest, ByReferenceArgumentNeedsAPlaceOfItsType) {
  Variable("whole", XiTypeCode::LongInt, XiValue::InitFromLong(1));
  Variable("real", XiTypeCode::Double, XiValue::InitFromDouble(1));
  Variable("fixed", XiValueTypeImp::InitNamedString("", 8), XiValue::InitFromText("ab"));
  const struct {
    const XiResDllFunctionDef& function;
    std::vector<XiExpr> arguments;
    int32_t message;
  } cases[] = {
      {setLong_, {Id("whole")}, 0},
      {setLong_, {Long(1)}, 663},
      {setLong_, {Id("real")}, 662},
      {fill_, {Id("fixed"), Long(1)}, 0}, // a fixed-length text serves a text parameter
  };
  for (const auto& entry : cases) {
    (void)MakeCall(entry.function, entry.arguments);
    EXPECT_EQ(LastBindMessage(), entry.message)
        << entry.arguments[0]->GetTextInStyle(XiExprStyle::Script).GetText();
  }
}

TEST_F(DllActionTest, UnresolvedNameStopsBinding) {
  Variable("b", XiTypeCode::LongInt, XiValue::InitFromLong(1));
  const XiResAction action = MakeCall(add_, {Id("nothing"), Id("b")});
  EXPECT_EQ(LastBindMessage(), 644);
  const auto& call = static_cast<const XiResActionDllFunctionImp&>(*action);
  // The second argument was never resolved: it is still the bare name.
  EXPECT_TRUE(call.GetExpressionAt(1)->IsKindOf(XiExprIdentifierImp::StaticClassId()));
}

TEST_F(DllActionTest, CallerVariableIsLetGoAfterTheCall) {
  Variable("x", XiTypeCode::LongInt, XiValue::InitFromLong(20));
  (void)MakeCall(setLong_, {Id("x")})->Execute(*root_, XiValue());
  EXPECT_EQ(ValueOfVariable("x").AsLong(), 41);
  const XiResVariable parameter = setLong_->GetLocalScope()->GetVariableAt(0);
  EXPECT_NE(parameter->GetValue().Get(), ValueOfVariable("x").Get());

  // A later call without the argument resets the parameter, not x.
  (void)MakeCall(setLong_, {})->Execute(*root_, XiValue());
  EXPECT_EQ(ValueOfVariable("x").AsLong(), 41);
}

TEST_F(DllActionTest, CopySharesTheFunctionAndClonesTheArguments) {
  Variable("a", XiTypeCode::LongInt, XiValue::InitFromLong(30));
  const XiResAction action = MakeCall(add_, {Id("a"), Long(12)});
  const XiResAction copy = action->Clone();
  const auto& original = static_cast<const XiResActionDllFunctionImp&>(*action);
  const auto& copied = static_cast<const XiResActionDllFunctionImp&>(*copy);
  EXPECT_EQ(copied.GetFunction().Get(), original.GetFunction().Get());
  EXPECT_NE(copied.GetExpressionAt(0).Get(), original.GetExpressionAt(0).Get());
  EXPECT_EQ(copied.GetArgumentCount(), 2);
  copy->Bind(*root_);
  const XiValue result = XiValue::InitNullOfType(TypeOfCode(XiTypeCode::LongInt), true);
  EXPECT_EQ(copy->Execute(*root_, result), XiResActionStatus::Normal);
  EXPECT_EQ(result.AsLong(), 42);
}

TEST_F(DllActionTest, CallNodeByParameterNamesMakesTheAction) {
  // What a call by name does with a definition it found: the call node built
  // against the schema, its required parameters checked, the action made.
  const XiResCompositeProperty names(new XiResCompositePropertyImp("fx_add_long", 0));
  const XiResNode given = XiResNodeImp::Create(names, 0, true);
  int32_t id = 0;
  for (const auto& [name, expression] : {std::pair{"b", Long(2)}, std::pair{"a", Long(40)}}) {
    const XiResProperty definition(new XiResPropertyImp(name, ++id, XiResKind::Expression));
    (void)names->AddChild(definition, false);
    const XiResNode child = XiResNodeImp::Create(definition, id, false);
    (void)child->SetExpression(expression);
    (void)given->AddChild(child, true);
  }
  const XiError errors(new XiErrorImp());
  const XiResNode call = BuildCallNode(*add_, given, XiExpr(), errors);
  ASSERT_TRUE(call);
  EXPECT_TRUE(call->CheckRequired(errors, XiResStream()));
  EXPECT_FALSE(errors->HasError());
  const XiResource reader(new XiResourceImp(call, errors));
  const XiResAction action = add_->MakeCallAction(*reader, root_, XiResCallKind::Plain);
  ASSERT_TRUE(action);
  action->Bind(*root_);
  const XiValue result = XiValue::InitNullOfType(TypeOfCode(XiTypeCode::LongInt), true);
  (void)action->Execute(*root_, result);
  EXPECT_EQ(result.AsLong(), 42);

  // A call without a required argument fails the check.
  const XiResNode partial = XiResNodeImp::Create(add_->GetCallSchema(), 0, true);
  EXPECT_FALSE(partial->CheckRequired(errors, XiResStream()));
}

TEST_F(DllActionTest, ActionOfAnotherDefinitionCallsNothing) {
  const XiResNode call = XiResNodeImp::Create(add_->GetCallSchema(), 0, true);
  const XiResource reader(new XiResourceImp(call, readErrors_));
  const XiResAction action(new XiResActionDllFunctionImp(*reader, XiValueType(), add_->GetLocalScope(), nullptr, 2));
  const int32_t before = LibraryCalls();
  EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  EXPECT_EQ(LibraryCalls(), before);
  EXPECT_TRUE(ActionErrors().empty());
}

} // namespace

}  // namespace xiresactiondllfunctiontest
