/*
 * Checks literal expression nodes through the general expression interface. Each test wraps a
 * value with LiteralOf, and NullOf supplies nulls that still carry a type. Many checks compare
 * pointers, because a literal must hand out the very value object it was built on, not an equal
 * copy.
 */
#include "script/expr/XiExprValue.h"

#include "core/XiExprTextInfo.h"
#include "script/expr/XiExprIdentifier.h"

#include <gtest/gtest.h>

namespace xiexprvaluetest {

namespace {

XiExpr LiteralOf(const XiValue& value) { return XiExprValueImp::Make(value); }

XiValue NullOf(XiTypeCode code) { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(code)); }

TEST(XiExprValue, TypeComesFromTheValue) {
  const XiValue value = XiValue::InitFromDouble(1.5);
  const XiExpr literal = LiteralOf(value);
  EXPECT_EQ(literal->GetTypeCode(), XiExprType::Double);
  EXPECT_EQ(literal->GetType().Get(), value->GetType().Get());
  EXPECT_EQ(LiteralOf(NullOf(XiTypeCode::Date))->GetTypeCode(), XiExprType::Date);
  EXPECT_TRUE(literal->IsConstant());
  EXPECT_TRUE(literal->Check(XiExprErrorSink()));
  EXPECT_TRUE(literal->IsKindOf(XiExprValueImp::StaticClassId()));
  EXPECT_TRUE(literal->IsKindOf(XiExprImp::StaticClassId()));
}

TEST(XiExprValue, EvaluatesToItsOwnValueObject) {
  const XiValue value = XiValue::InitFromLong(3);
  const XiExpr literal = LiteralOf(value);
  XiExprContextImp context(1);
  EXPECT_EQ(literal->Evaluate(context).Get(), value.Get());
  // The second evaluation shows that the first neither used up nor replaced the held value.
  EXPECT_EQ(literal->Evaluate(context).Get(), value.Get());
}

TEST(XiExprValue, TextIsFormattedByTheTextInfo) {
  const XiExpr literal = LiteralOf(XiValue::InitFromText("a\"b"));
  EXPECT_EQ(literal->GetTextInStyle(XiExprStyle::Script), "\"a\\\"b\"");
  EXPECT_EQ(literal->GetTextInStyle(XiExprStyle::DatabaseSql), "'a\\\"b'");
  XiExprTextInfoImp info(XiExprStyle::Script, true);
  // BuildText yields the raw three characters, without the outer quotes and the backslash that
  // GetTextInStyle adds in the same style.
  EXPECT_EQ(literal->BuildText(info), "a\"b");
  EXPECT_EQ(LiteralOf(NullOf(XiTypeCode::LongInt))->GetTextInStyle(XiExprStyle::Script), "NULL");
}

TEST(XiExprValue, EqualsComparesValues) {
  struct Case {
    XiValue left;
    XiValue right;
    bool equal;
  };
  // Numbers compare across types and nulls match whatever their type, but a null is not zero and
  // text is case-sensitive.
  const Case cases[] = {
      {XiValue::InitFromLong(1), XiValue::InitFromDouble(1.0), true},
      {XiValue::InitFromLong(1), XiValue::InitFromLong(2), false},
      {NullOf(XiTypeCode::LongInt), NullOf(XiTypeCode::String), true},
      {NullOf(XiTypeCode::LongInt), XiValue::InitFromLong(0), false},
      {XiValue::InitFromText("a"), XiValue::InitFromText("a"), true},
      {XiValue::InitFromText("a"), XiValue::InitFromText("A"), false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LiteralOf(c.left)->Equals(LiteralOf(c.right)), c.equal)
        << c.left.AsString() << " " << c.right.AsString();
  // The node kind counts too: the text "a" is not the identifier a. An empty handle is a valid
  // argument and compares unequal.
  EXPECT_FALSE(LiteralOf(XiValue::InitFromText("a"))->Equals(XiExprIdentifierImp::Make("a")));
  EXPECT_FALSE(LiteralOf(XiValue::InitFromLong(1))->Equals(XiExpr()));
}

TEST(XiExprValue, CloneSharesTheValueObject) {
  const XiValue value = XiValue::InitFromLong(3);
  const XiExpr literal = LiteralOf(value);
  const XiExpr copy = literal->Clone();
  ASSERT_NE(copy.Get(), literal.Get());
  XiExprContextImp context(1);
  EXPECT_EQ(copy->Evaluate(context).Get(), value.Get());
  EXPECT_EQ(literal->Normalize()->Evaluate(context).Get(), value.Get());
}

TEST(XiExprValue, NodesComeFromTheirPool) {
  // The literal must live until InUse is asked, since its own block is what keeps the pool in use.
  const XiExpr literal = LiteralOf(XiValue::InitFromLong(3));
  BlockPool* pool = XiPooled<XiExprValueImp, 100>::Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->BlocksPerChunk(), 100);
  EXPECT_TRUE(pool->InUse());
}

} // namespace

}  // namespace xiexprvaluetest
