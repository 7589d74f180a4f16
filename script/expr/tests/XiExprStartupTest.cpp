/*
 * Checks that installing the node makers connects core to the script expression classes: the
 * factory functions and the builder methods on XiExpr then produce the concrete literal,
 * identifier, unary, binary and ternary nodes. The fixture installs the makers and sets the date
 * and time pictures before each test, since both are static state that the builders and date
 * conversions rely on. The tests then look at the class, type, text and error reports of what the
 * builders return.
 */
#include "script/expr/XiExprStartup.h"

#include "core/XiError.h"
#include "core/XiOperatorText.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprTernary.h"
#include "script/expr/XiExprUnary.h"
#include "script/expr/XiExprValue.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

namespace xiexprstartuptest {

namespace {

class XiExprStartupTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExprNodeMakers();
    // The day-first picture is what lets a text such as "24.12.2023" be read as a date further
    // down.
    XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
    XiDateTimeImp::SetTimePicture("HH:mm:ss");
  }
  // Clears the pictures but leaves the makers installed, which does no harm because installing
  // again changes nothing.
  void TearDown() override { XiDateTimeImp::ClearPictures(); }
};

TEST_F(XiExprStartupTest, FactoryMakesTheScriptNodes) {
  const XiExpr literal = XiExprFactory::MakeLiteral(XiValue::InitFromLong(1));
  const XiExpr name = XiExprFactory::MakeIdentifier("a");
  const XiExpr unary = XiExprFactory::MakeUnary(XiExprOperator::Minus, literal);
  const XiExpr binary = XiExprFactory::MakeBinary(XiExprOperator::Add, literal, literal);
  const XiExpr ternary =
      XiExprFactory::MakeTernary(XiExprOperator::Conditional, Bool(true), literal, literal);
  EXPECT_TRUE(literal->IsKindOf(XiExprValueImp::StaticClassId()));
  EXPECT_TRUE(name->IsKindOf(XiExprIdentifierImp::StaticClassId()));
  EXPECT_TRUE(unary->IsKindOf(XiExprUnaryImp::StaticClassId()));
  EXPECT_TRUE(binary->IsKindOf(XiExprBinaryImp::StaticClassId()));
  EXPECT_TRUE(ternary->IsKindOf(XiExprTernaryImp::StaticClassId()));
  // Installing also supplies the operator texts, so core's lookup by style and operator number
  // answers here.
  EXPECT_EQ(GetOperatorText(1, 13), " MOD ");
}

TEST_F(XiExprStartupTest, InitFromValueHoldsTheValueObject) {
  const XiValue value = XiValue::InitFromLong(7);
  XiExpr expression;
  expression.InitFromValue(value);
  ASSERT_TRUE(expression->IsKindOf(XiExprValueImp::StaticClassId()));
  XiExprContextImp context(1);
  // The handles are compared, not the contents: the literal must give back the very value object
  // it was made from.
  EXPECT_EQ(expression->Evaluate(context).Get(), value.Get());
}

TEST_F(XiExprStartupTest, EqualityBuilderPrintsPerStyle) {
  const XiExpr equal = Long(1).MakeEqual(Long(2));
  ASSERT_TRUE(equal->IsKindOf(XiExprBinaryImp::StaticClassId()));
  EXPECT_EQ(equal->GetOperator(), XiExprOperator::Equal);
  EXPECT_NE(equal->GetTextInStyle(XiExprStyle::Script).Find("=="), nullptr);
  // Both searches are needed for this style, since finding "=" alone would also succeed on "==".
  EXPECT_EQ(equal->GetTextInStyle(XiExprStyle::DatabaseSql).Find("=="), nullptr);
  EXPECT_NE(equal->GetTextInStyle(XiExprStyle::DatabaseSql).Find("="), nullptr);
}

TEST_F(XiExprStartupTest, NotOfLongIntIsInvalidAndSilent) {
  const XiError global(new XiErrorImp());
  XiErrorImp::SetGlobalSink(global);
  const XiExpr node = Long(1).MakeNot();
  // The global sink is taken out again before the first ASSERT, because a failing ASSERT leaves
  // the function and the sink would stay set for later tests.
  XiErrorImp::SetGlobalSink(XiError());
  ASSERT_TRUE(node->IsKindOf(XiExprUnaryImp::StaticClassId()));
  EXPECT_EQ(node->GetTypeCode(), XiExprType::Invalid);
  EXPECT_FALSE(global.HasError());
}

TEST_F(XiExprStartupTest, UnaryBuilderOnEmptyHandle) {
  // Calling a builder on an empty handle still gives a node, one with an empty operand 0 and an
  // invalid type.
  const XiExpr node = XiExpr().MakeNegate();
  ASSERT_TRUE(node->IsKindOf(XiExprUnaryImp::StaticClassId()));
  EXPECT_FALSE(node->GetOperand(0));
  EXPECT_EQ(node->GetTypeCode(), XiExprType::Invalid);
}

TEST_F(XiExprStartupTest, DateLiteralFromText) {
  const XiExpr text = Text("24.12.2023");
  const XiExpr date = XiExpr::ToDateLiteral(XiExprType::Date, text);
  ASSERT_TRUE(date->IsKindOf(XiExprValueImp::StaticClassId()));
  EXPECT_EQ(date->GetTypeCode(), XiExprType::Date);
  // A target type that is not a date type returns the text node itself, as the same handle; the
  // null literal below comes back unchanged in the same way.
  EXPECT_EQ(XiExpr::ToDateLiteral(XiExprType::Object, text).Get(), text.Get());
  const XiExpr null = Null();
  EXPECT_EQ(XiExpr::ToDateLiteral(XiExprType::Date, null).Get(), null.Get());
}

TEST_F(XiExprStartupTest, DateComparedWithNonDateTextFailsItsCheck) {
  const XiExpr date = VariableNode("d", XiTypeCode::Date);
  // "soon" does not fit the picture DD.MM.YYYY, so it cannot become a date, and Check fails with
  // code 1.
  const XiExpr comparison = date.MakeLess(Text("soon"));
  const XiError sink(new XiErrorImp());
  EXPECT_FALSE(comparison->Check(sink));
  EXPECT_EQ(comparison->GetTypeCode(), XiExprType::Invalid);
  EXPECT_EQ(sink->GetCode(), 1);
}

TEST_F(XiExprStartupTest, InstallingTwiceChangesNothing) {
  InstallExprNodeMakers();
  // A copy by value, so the later install cannot change what it is compared with.
  const XiExprNodeMakers first = XiExprFactory::Makers();
  InstallExprNodeMakers();
  EXPECT_EQ(XiExprFactory::Makers().literal, first.literal);
  EXPECT_EQ(XiExprFactory::Makers().binary, first.binary);
}

} // namespace

}  // namespace xiexprstartuptest
