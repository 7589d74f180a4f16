// Functions that call themselves: every nested level runs on a scope and a body
// copy of its own, and the levels that finished are kept by the body group for
// the next nesting instead of being read and bound again.
#include "script/XiResCallAction.h"

#include "script/actions/XiResActionGroup.h"
#include "script/XiResFunctionDef.h"
#include "script/tests/ScriptTextSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xirescallactionrecursiontest {

namespace {

using namespace scripttext;
using Texts = std::vector<std::string>;

class RecursionTest : public ScriptTextTest {
protected:
  XiResActionGroupImp* BodyOf(const char* name) const {
    const XiResFunctionDef function = root_->FindFunction(name);
    if (!function || !function->IsKindOf(XiResScriptFunctionDefImp::StaticClassId()))
      return nullptr;
    const XiResAction& body = static_cast<XiResScriptFunctionDefImp&>(*function).GetBody();
    return body && body->IsKindOf(XiResActionGroupImp::StaticClassId())
               ? static_cast<XiResActionGroupImp*>(body.Get())
               : nullptr;
  }
};

// Each level keeps its own argument and its own body variable: the outer
// level reads both after the inner levels returned.
constexpr const char* kSum =
    "Function { Name( Sum )\n"
    "  Argument { Name( n ) Type( LongInt ) }\n"
    "  Result { Type( LongInt ) }\n"
    "  Body {\n"
    "    Var( mine )\n"
    "    Do( mine = n * 10 )\n"
    "    If { Condition( n == 0 ) Then { Return( 0 ) } }\n"
    "    Var( rest )\n"
    "    Do( rest = Sum { n( n - 1 ) } )\n"
    "    Return( mine + n + rest )\n"
    "  }\n"
    "}\n"
    "Var( first )\n"
    "Var( second )\n"
    "Do( first = Sum { n( 6 ) } )\n"
    "Do( second = Sum { n( 4 ) } )\n";

TEST_F(RecursionTest, LevelsKeepTheirOwnVariablesAcrossReusedCopies) {
  ASSERT_TRUE(RunScript(kSum)) << ::testing::PrintToString(ReadMessages());
  EXPECT_EQ(ValueOf("first"), 11 * (6 + 5 + 4 + 3 + 2 + 1));
  EXPECT_EQ(ValueOf("second"), 11 * (4 + 3 + 2 + 1));
  EXPECT_EQ(ActionMessages(), Texts());
  const XiResActionGroupImp* body = BodyOf("Sum");
  ASSERT_NE(body, nullptr);
  // Sum(6) nests six levels below the outermost call; Sum(4) reused four of them.
  EXPECT_EQ(body->SpareCount(), 6);
}

const std::string kFib = std::string(kFibFunction) + "Var( r )\nDo( r = Fib { n( 12 ) } )\n";

TEST_F(RecursionTest, RunningAgainReusesTheKeptLevels) {
  ASSERT_TRUE(Load(kFib.c_str())) << ::testing::PrintToString(ReadMessages());
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 144);
  const XiResActionGroupImp* body = BodyOf("Fib");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->SpareCount(), 11);
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 144);
  EXPECT_EQ(body->SpareCount(), 11);
  EXPECT_EQ(XiResActionUserFunctionImp::CallDepth(), 0);
}

TEST_F(RecursionTest, BindingTheFunctionAgainDropsTheKeptLevels) {
  ASSERT_TRUE(Load(kFib.c_str())) << ::testing::PrintToString(ReadMessages());
  (void)RunLoaded();
  XiResActionGroupImp* body = BodyOf("Fib");
  ASSERT_NE(body, nullptr);
  ASSERT_GT(body->SpareCount(), 0);
  root_->FindFunction("Fib")->SetScopeParent(root_);
  EXPECT_EQ(body->SpareCount(), 0);
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 144);
}

TEST_F(RecursionTest, ALevelBoundBelowAnotherScopeIsNotReused) {
  // The deepest level answers the k its copy of the body was bound to.
  Declare("k", 1);
  ASSERT_TRUE(Load("Function { Name( Deep )\n"
                   "  Argument { Name( n ) Type( LongInt ) }\n"
                   "  Result { Type( LongInt ) }\n"
                   "  Body {\n"
                   "    If { Condition( n == 0 ) Then { Return( k ) } }\n"
                   "    Return( Deep { n( n - 1 ) } )\n"
                   "  }\n"
                   "}\n"
                   "Var( r )\n"
                   "Do( r = Deep { n( 3 ) } )\n"))
      << ::testing::PrintToString(ReadMessages());
  // For one run the function's scope lies below a scope with a k of its own.
  const XiResVariableContext elsewhere(new XiResVariableContextImp());
  elsewhere->SetParent(root_);
  const XiResVariable k(new TestVariable("k", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
  (void)k->SetValue(XiValue::InitFromLong(100));
  ASSERT_TRUE(elsewhere->AddVariable(k));
  const XiResFunctionDef function = root_->FindFunction("Deep");
  const XiResVariableContext& local = static_cast<XiResFunctionDefBaseImp&>(*function).GetLocalScope();
  local->SetParent(elsewhere);
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 100);
  const XiResActionGroupImp* body = BodyOf("Deep");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->SpareCount(), 3);
  local->SetParent(root_);
  (void)RunLoaded();
  EXPECT_EQ(ValueOf("r"), 1);
  EXPECT_EQ(ActionMessages(), Texts());
}

TEST_F(RecursionTest, ABodyThatReportsWhileItIsBoundReportsAtEveryNesting) {
  // "missing" is unknown: the definition reports it once, and every nested
  // level that reads its own copy of the body reports it again.
  (void)Load("Function { Name( Down )\n"
             "  Argument { Name( n ) Type( LongInt ) }\n"
             "  Body {\n"
             "    If { Condition( n > 0 ) Then { Do( Down { n( n - 1 ) } ) } }\n"
             "    Do( missing = 1 )\n"
             "  }\n"
             "}\n"
             "Do( Down { n( 3 ) } )\n");
  ASSERT_EQ(ReadMessages().size(), 1u) << ::testing::PrintToString(ReadMessages());
  (void)RunLoaded();
  const Texts first = ActionMessages();
  EXPECT_EQ(first.size(), 3u) << ::testing::PrintToString(first);
  const XiResActionGroupImp* body = BodyOf("Down");
  ASSERT_NE(body, nullptr);
  EXPECT_EQ(body->SpareCount(), 0);
  (void)RunLoaded();
  EXPECT_EQ(ActionMessages().size(), 2 * first.size());
}

} // namespace

}  // namespace xirescallactionrecursiontest
