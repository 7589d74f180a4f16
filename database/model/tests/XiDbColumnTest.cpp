// Variable nodes over row columns: they read the column's current value and
// leave the column's variable alive and unchanged when the tree goes.
#include "database/model/XiDbColumn.h"

#include "core/XiValue.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

namespace {

class XiDbColumnTest : public ::testing::Test {
protected:
  void SetUp() override { InstallExprNodeMakers(); }
};

TEST_F(XiDbColumnTest, NodeReadsTheColumnsVariable) {
  const XiVariable variable = XiVariableImp::InitWithValue("Amount", XiValue::InitFromLong(7));
  const XiDbColumn column(new XiDbColumnImp(variable));
  XiExpr node = column.MakeVariableExpression();
  ASSERT_TRUE(node);
  EXPECT_EQ(node->GetTypeCode(), XiExprType::LongInt);
  const XiExprContext context(new XiExprContextImp(1));
  EXPECT_EQ(node->Evaluate(*context).AsLong(), 7);

  XiValue value = variable->GetValue();
  value.CopyFrom(XiValue::InitFromLong(9));
  EXPECT_EQ(node->Evaluate(*context).AsLong(), 9);
  node.Clear();
  EXPECT_EQ(variable->GetValue().AsLong(), 9);
}

TEST_F(XiDbColumnTest, EmptyColumnGivesNoNode) {
  EXPECT_FALSE(XiDbColumn().MakeVariableExpression());
  EXPECT_FALSE(XiDbColumn(new XiDbColumnImp(XiVariable())).MakeVariableExpression());
}

} // namespace
