// Calls of script functions: passing arguments, Return, recursion and the
// depth limit, with functions read from nodes and called through call nodes.
#include "script/XiResCallAction.h"

#include "script/expr/XiExprFunctionCall.h"
#include "script/XiResFunctionDef.h"
#include "script/XiResScriptHooks.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

namespace xirescallactiontest {

namespace {

using namespace actiontest;

constexpr int32_t kIf = XiResActionIfImp::kId;

class CallActionTest : public ActionTest {
protected:
  void SetUp() override {
    ActionTest::SetUp();
    XiExprGenericFunctionImp::Install();
    InstallFunctionDefinitions();
    RegisterCallActions();
    ASSERT_TRUE(root_->AddType(XiValueTypeImp::InitNamed("LongInt", XiTypeCode::LongInt, 0)));
  }

  //! Opens a function node with its name, LongInt arguments and LongInt result.
  static void Header(ScriptBuilder& script, const char* name, std::vector<const char*> arguments) {
    script.Open(XiResFunctionDefBaseImp::kId).Name(XiResFunctionDefBaseImp::kNameId, name);
    for (const char* argument : arguments) {
      script.Open(XiResFunctionDefBaseImp::kArgumentId)
          .Name(XiResArgumentImp::kNameId, argument)
          .Name(XiResArgumentImp::kTypeNameId, "LongInt")
          .Close(XiResFunctionDefBaseImp::kArgumentId);
    }
    script.Open(XiResFunctionDefBaseImp::kResultTypeId)
        .Name(XiResFunctionDefBaseImp::kTypeNameId, "LongInt")
        .Close(XiResFunctionDefBaseImp::kResultTypeId);
  }

  //! Reads the function from the script's first element into the root scope.
  XiResScriptFunctionDef Define(const ScriptBuilder& script) {
    reader_ = XiResource(new XiResourceImp(script.Root(), readErrors_));
    EXPECT_TRUE(reader_->Next());
    const XiResScriptFunctionDef function(new XiResScriptFunctionDefImp(*reader_, root_, XiValueType()));
    EXPECT_TRUE(root_->AddFunction(function));
    function->SetScopeParent(root_);
    return function;
  }

  //! A call by name with the argument expressions named as given.
  static XiExpr Call(const char* name, std::vector<std::pair<const char*, XiExpr>> arguments) {
    const XiResCompositeProperty schema(new XiResCompositePropertyImp(name, 0));
    const XiResNode node = XiResNodeImp::Create(schema, 0, true);
    int32_t id = 0;
    for (const auto& [argument, expression] : arguments) {
      const XiResProperty definition(new XiResPropertyImp(argument, ++id, XiResKind::Expression));
      (void)schema->AddChild(definition, false);
      const XiResNode child = XiResNodeImp::Create(definition, id, false);
      (void)child->SetExpression(expression);
      (void)node->AddChild(child, true);
    }
    return XiExprFactory::MakeCallByName(name, node, false);
  }

  //! The call bound in the root scope and evaluated there.
  XiValue Evaluate(const XiExpr& call) {
    bound_ = XiResScriptHooks::BindByName(*call, root_, bindErrors_, XiExpr());
    if (!bound_)
      return XiValue();
    return bound_->Evaluate(*root_);
  }

  std::vector<int32_t> ActionCodes() const {
    std::vector<int32_t> codes;
    for (const Report& report : ActionErrors())
      codes.push_back(report.code);
    return codes;
  }

  XiExprErrorSink bindErrors_{new XiErrorImp()};
  XiExpr bound_;
};

TEST_F(CallActionTest, ReturnsTheValueOfItsReturn) {
  ScriptBuilder script;
  Header(script, "Twice", {"a"});
  script.Open(XiResFunctionDefBaseImp::kBodyId)
      .Expr(XiResActionReturnImp::kId, Binary(XiExprOperator::Times, Id("a"), Long(2)))
      .Close(XiResFunctionDefBaseImp::kBodyId)
      .Close(XiResFunctionDefBaseImp::kId);
  const XiResScriptFunctionDef function = Define(script);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_EQ(function->GetArgumentCount(), 1);

  const XiValue value = Evaluate(Call("twice", {{"a", Long(21)}}));
  ASSERT_TRUE(value);
  EXPECT_EQ(value.AsLong(), 42);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(CallActionTest, EvaluatesEveryArgumentBeforePassingAny) {
  ScriptBuilder script;
  Header(script, "Sub", {"a", "b"});
  script.Open(XiResFunctionDefBaseImp::kBodyId)
      .Expr(XiResActionReturnImp::kId, Binary(XiExprOperator::Subtract, Id("a"), Id("b")))
      .Close(XiResFunctionDefBaseImp::kBodyId)
      .Close(XiResFunctionDefBaseImp::kId);
  Define(script);

  const XiExpr inner = Call("Sub", {{"a", Long(5)}, {"b", Long(3)}});
  const XiValue value = Evaluate(Call("Sub", {{"a", Long(10)}, {"b", inner}}));
  ASSERT_TRUE(value);
  EXPECT_EQ(value.AsLong(), 8);
}

TEST_F(CallActionTest, EndingWithoutReturnReports707AndKeepsTheResult) {
  ScriptBuilder script;
  Header(script, "Nothing", {});
  script.Open(XiResFunctionDefBaseImp::kBodyId)
      .Expr(XiResActionDoImp::kId, Long(1))
      .Close(XiResFunctionDefBaseImp::kBodyId)
      .Close(XiResFunctionDefBaseImp::kId);
  Define(script);

  const XiValue value = Evaluate(Call("Nothing", {}));
  ASSERT_TRUE(value);
  EXPECT_TRUE(value->IsNull());
  EXPECT_EQ(ActionCodes(), std::vector<int32_t>{kScriptRunErrorCode});
}

TEST_F(CallActionTest, RecursionRunsEachLevelOnItsOwnScope) {
  // Fact(n): If n <= 1 Return 1 Else Return n * Fact(n - 1)
  ScriptBuilder script;
  Header(script, "Fact", {"n"});
  script.Open(XiResFunctionDefBaseImp::kBodyId)
      .Open(kIf)
      .Expr(XiResActionIfImp::kConditionId, Binary(XiExprOperator::LessOrEqual, Id("n"), Long(1)))
      .Open(XiResActionIfImp::kThenId)
      .Expr(XiResActionReturnImp::kId, Long(1))
      .Close(XiResActionIfImp::kThenId)
      .Open(XiResActionIfImp::kElseId)
      .Expr(XiResActionReturnImp::kId,
            Binary(XiExprOperator::Times, Id("n"),
                   Call("Fact", {{"n", Binary(XiExprOperator::Subtract, Id("n"), Long(1))}})))
      .Close(XiResActionIfImp::kElseId)
      .Close(kIf)
      .Close(XiResFunctionDefBaseImp::kBodyId)
      .Close(XiResFunctionDefBaseImp::kId);
  Define(script);
  EXPECT_TRUE(ReadErrors().empty());

  const XiValue value = Evaluate(Call("Fact", {{"n", Long(6)}}));
  ASSERT_TRUE(value);
  EXPECT_EQ(value.AsLong(), 720);
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(CallActionTest, EndlessRecursionStopsWithAScriptError) {
  ScriptBuilder script;
  Header(script, "Deeper", {"n"});
  script.Open(XiResFunctionDefBaseImp::kBodyId)
      .Expr(XiResActionReturnImp::kId,
            Call("Deeper", {{"n", Binary(XiExprOperator::Add, Id("n"), Long(1))}}))
      .Close(XiResFunctionDefBaseImp::kBodyId)
      .Close(XiResFunctionDefBaseImp::kId);
  Define(script);

  (void)Evaluate(Call("Deeper", {{"n", Long(0)}}));
  ASSERT_FALSE(ActionErrors().empty());
  EXPECT_EQ(ActionErrors().front().code, kScriptRunErrorCode);
  EXPECT_EQ(XiResActionUserFunctionImp::CallDepth(), 0);
}

TEST_F(CallActionTest, UnknownNameReports642) {
  EXPECT_FALSE(Evaluate(Call("Missing", {})));
  EXPECT_TRUE(bindErrors_->HasError());
  EXPECT_EQ(bindErrors_->GetCode(), 1);
}

} // namespace

}  // namespace xirescallactiontest
