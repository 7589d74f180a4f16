// Registration of the built-in functions among the other statements.
#include "script/actions/XiResActionBuiltins.h"

#include "script/tests/BuiltinTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>

namespace {

using builtintest::BuiltinTest;
using builtintest::ScriptBuilder;

TEST_F(BuiltinTest, EveryBuiltinFunctionIsFoundByItsIdAndHasAResultType) {
  for (const int32_t id : kBuiltinFunctionActionIds) {
    ScriptBuilder script;
    script.Open(id).Close(id);
    const XiResAction action = Read(script);
    ASSERT_TRUE(action) << id;
    EXPECT_TRUE(action->GetResultType()) << id;
  }
}

TEST_F(BuiltinTest, RangesRegisterAroundOtherStatementsInAscendingOrder) {
  ClearActionMakers();
  RegisterBuiltinFunctionActions(0, 1034);
  RegisterCallActions();
  RegisterBuiltinFunctionActions(1036, INT_MAX);
  EXPECT_TRUE(CheckActionMakerOrder(XiError()));
  EXPECT_EQ(ActionMakerCount(), static_cast<int32_t>(std::size(kBuiltinFunctionActionIds)) + 1);
}

TEST_F(BuiltinTest, AnIdOfNoBuiltinRegistersNothing) {
  ClearActionMakers();
  for (const int32_t id : {1000, 1034, 1035, 1073, 1845, 1906})
    RegisterBuiltinFunctionAction(id);
  EXPECT_EQ(ActionMakerCount(), 0);
}

} // namespace
