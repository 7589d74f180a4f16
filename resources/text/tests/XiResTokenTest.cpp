/*
 * Checks the token, whose kind and value are set separately, and the token list with its growth.
 * Each setter installs a new value object and leaves the kind alone, so code that fills a token
 * sets both, while Reset clears both. The list holds references to its tokens until RemoveAll.
 */
#include "resources/text/XiResToken.h"

#include <gtest/gtest.h>

namespace {

TEST(XiResToken, FreshTokenHasNoKindAndNoValue) {
  XiResToken token(new XiResTokenImp);
  EXPECT_EQ(token->GetKind(), XiResTokenKind::None);
  EXPECT_TRUE(token->GetValue().IsNullHandle());
  EXPECT_TRUE(token->GetText().IsEmpty());
}

TEST(XiResToken, SettersReplaceTheValueButKeepTheKind) {
  XiResToken token(new XiResTokenImp);
  token->SetKind(XiResTokenKind::Integer);
  token->SetLong(-7);
  EXPECT_EQ(token->GetValue()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(token->GetValue().AsLong(), -7);

  token->SetString("abc");
  // The kind stays Integer although the value is now a text: setting a value does not adjust the
  // kind.
  EXPECT_EQ(token->GetKind(), XiResTokenKind::Integer);
  EXPECT_EQ(token->GetValue()->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_STREQ(token->GetText().GetText(), "abc");

  token->SetDouble(2.5);
  EXPECT_EQ(token->GetValue()->GetTypeCode(), XiTypeCode::Double);
  EXPECT_DOUBLE_EQ(token->GetValue().AsDouble(), 2.5);

  token->SetBool(true);
  EXPECT_EQ(token->GetValue()->GetTypeCode(), XiTypeCode::Boolean);
  EXPECT_TRUE(token->GetValue().AsBool());
}

// A value handle taken earlier must keep its 1 after the token is set to 2, so a setter may not
// write into the existing object.
TEST(XiResToken, SettingAValueMakesANewValueObject) {
  XiResToken token(new XiResTokenImp);
  token->SetLong(1);
  const XiValue first = token->GetValue();
  token->SetLong(2);
  EXPECT_EQ(first.AsLong(), 1);
  EXPECT_EQ(token->GetValue().AsLong(), 2);
}

TEST(XiResToken, OperatorTokensCarryTheirCode) {
  XiResToken token(new XiResTokenImp);
  token->MakeOperator(XiResOperatorCode::ShiftRightAssign);
  EXPECT_EQ(token->GetKind(), XiResTokenKind::Operator);
  // Pins the number behind the enumerator, so inserting an operator before it would fail here.
  EXPECT_EQ(static_cast<int32_t>(token->GetOperator()), 42);
  EXPECT_TRUE(token->GetValue().IsNullHandle());
}

TEST(XiResToken, ResetMakesItFreshAgain) {
  XiResToken token(new XiResTokenImp);
  token->SetKind(XiResTokenKind::String);
  token->SetString("x");
  token->Reset();
  EXPECT_EQ(token->GetKind(), XiResTokenKind::None);
  EXPECT_TRUE(token->GetValue().IsNullHandle());
}

TEST(XiResTokenList, DoublesItsBlockSoLongListsStayCheapToGrow) {
  XiResTokenList list(10);
  const XiResToken token(new XiResTokenImp);
  for (int32_t index = 0; index < 1000; ++index)
    list.Append(token);
  ASSERT_EQ(list.Count(), 1000);
  EXPECT_EQ(list.GrowthStep(), 1280); // 10, 20, 40, ... 1280: seven copies, not a hundred
  // All 1000 slots refer to the same token, and the local handle adds one more.
  EXPECT_EQ(token->ReferenceCount(), 1001);
  for (int32_t index = 0; index < list.Count(); ++index)
    EXPECT_EQ(list.SlotAt(index)->Get(), token.Get());
  list.RemoveAll();
  EXPECT_EQ(list.Count(), 0);
  // RemoveAll also takes the growth step back to the 10 given at construction, so a reused list
  // starts small again.
  EXPECT_EQ(list.GrowthStep(), 10);
  EXPECT_EQ(token->ReferenceCount(), 1);
}

TEST(XiResToken, AnswersKindTestsForItsOwnClassOnly) {
  XiResToken token(new XiResTokenImp);
  EXPECT_TRUE(token->IsKindOf(XiResTokenImp::StaticClassId()));
  EXPECT_EQ(token->ClassId(), XiResTokenImp::StaticClassId());
  EXPECT_FALSE(token->IsKindOf(XiValueImp::StaticClassId()));
}

} // namespace
