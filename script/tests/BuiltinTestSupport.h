// The fixture of the built-in function tests: the action fixture with the
// built-in functions registered among the flow statements and Return in
// ascending id order, running an action into a holder of its result type and
// calling a function through a call node inside an expression.
#pragma once

#include "script/expr/XiExprFunctionCall.h"
#include "script/actions/XiResActionBuiltins.h"
#include "script/XiResCallAction.h"
#include "script/XiResScriptHooks.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <climits>

namespace builtintest {

//! Builds a resource node tree of one function node.
using actiontest::ScriptBuilder;

//! A context whose pending-input check counts the times it is asked.
class CountingScope : public XiResVariableContextImp {
public:
  bool AskOutermost() const override {
    ++asked;
    return true;
  }
  mutable int32_t asked = 0;
};

class BuiltinTest : public actiontest::ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    XiExprGenericFunctionImp::Install();
    RegisterBuiltinFunctionActions(1031, 1034);
    RegisterCallActions();
    RegisterBuiltinFunctionActions(1036, INT_MAX);
    ASSERT_TRUE(CheckActionMakerOrder(XiError()));
  }

  //! The action read from the script's first element, bound in the root scope.
  XiResAction Make(const ScriptBuilder& script) {
    const XiResAction action = ReadBound(script);
    EXPECT_TRUE(action);
    return action;
  }

  //! Runs the action into a new value of its result type, as a call node does.
  XiValue RunInto(const XiResAction& action) {
    const XiValue holder = XiValue::InitOfType(action->GetResultType());
    EXPECT_TRUE(holder);
    EXPECT_EQ(action->Execute(*root_, holder), XiResActionStatus::Normal);
    return holder;
  }
  //! Runs the action into a holder whose value is already set.
  XiValue RunIntoSet(const XiResAction& action, const XiValue& start) {
    const XiValue holder = XiValue::InitOfType(action->GetResultType());
    holder.Get()->CopyFrom(*start);
    EXPECT_EQ(action->Execute(*root_, holder), XiResActionStatus::Normal);
    return holder;
  }
  //! Runs the action without a holder, as a statement.
  void RunAsStatement(const XiResAction& action) {
    EXPECT_EQ(action->Execute(*root_, XiValue()), XiResActionStatus::Normal);
  }

  //! The call node of the script's first element, in the statement form, bound
  //! by name in the root scope as the expression parser binds calls.
  XiExpr CallNode(const ScriptBuilder& script) {
    const XiResNode node = script.Root()->ChildAt(0);
    EXPECT_TRUE(node);
    const XiExpr call = XiExprFactory::MakeCallByName(XiString(), node, true);
    const XiExprErrorSink sink(new XiErrorImp());
    const XiExpr bound = XiResScriptHooks::BindByName(*call, root_, sink, XiExpr());
    EXPECT_TRUE(bound);
    EXPECT_FALSE(sink->HasError()) << sink->GetMessage().GetText();
    return bound;
  }
  //! Checks and evaluates the expression in the root scope.
  XiValue Evaluate(const XiExpr& expression) {
    EXPECT_TRUE(expression->Check(XiExprErrorSink(new XiErrorImp())));
    return expression->Evaluate(*root_);
  }
};

} // namespace builtintest
