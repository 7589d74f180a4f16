/*
 * Checks how a value becomes expression text in the different styles, and where quoting and
 * escaping differ between them. The value tests go through one helper that builds a fresh
 * formatter for every call, so nothing carries over from one expectation to the next. Dates also
 * depend on the date and time pictures, which are set on the class and not on an object, so the
 * date test uses a fixture that installs them.
 */
#include "core/XiExprTextInfo.h"

#include "core/XiDateTime.h"
#include "core/XiValue.h"

#include <gtest/gtest.h>

namespace {

XiString ValueText(XiExprStyle style, const XiValue& value) {
  const XiExprTextInfo info(new XiExprTextInfoImp(style, true));
  return info->GetValueText(value);
}

// Builds a null that still has a type; a null String and a null LongInt must both print NULL.
XiValue NullOf(XiTypeCode code) { return XiValue::InitOfType(XiValueTypeImp::InitOfCode(code)); }

class XiExprTextInfoDates : public ::testing::Test {
protected:
  void SetUp() override {
    XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
    XiDateTimeImp::SetTimePicture("HH:mm:ss");
  }
  // Runs even after a failed assertion, so the pictures don't leak into a later test.
  void TearDown() override { XiDateTimeImp::ClearPictures(); }
};

TEST(XiExprTextInfo, NullPrintsNullExceptForDatabases) {
  const XiValue value = NullOf(XiTypeCode::String);
  EXPECT_EQ(ValueText(XiExprStyle::Script, value), "NULL");
  EXPECT_EQ(ValueText(XiExprStyle::Sql, value), "NULL");
  EXPECT_EQ(ValueText(XiExprStyle::Description, value), "NULL");
  EXPECT_EQ(ValueText(XiExprStyle::Postfix, value), "NULL");
  EXPECT_EQ(ValueText(XiExprStyle::DatabaseSql, value), "");
  EXPECT_EQ(ValueText(XiExprStyle::Script, NullOf(XiTypeCode::LongInt)), "NULL");
}

TEST(XiExprTextInfo, StringsAreQuotedAndEscapedInEveryStyle) {
  // Four characters: a, a double quote, b and a tab. Script text needs eight, as the quote and the
  // tab take two each and a pair of quotes goes around.
  const XiValue value = XiValue::InitFromText("a\"b\t");
  EXPECT_EQ(ValueText(XiExprStyle::Script, value), "\"a\\\"b\\t\"");
  EXPECT_EQ(ValueText(XiExprStyle::Sql, value), "\"a\\\"b\\t\"");
  EXPECT_EQ(ValueText(XiExprStyle::DatabaseSql, value), "'a\\\"b\\t'");
}

TEST(XiExprTextInfo, SingleQuoteIsDoubledOnlyForDatabases) {
  const XiValue value = XiValue::InitFromText("it's");
  EXPECT_EQ(ValueText(XiExprStyle::Script, value), "\"it's\"");
  EXPECT_EQ(ValueText(XiExprStyle::DatabaseSql, value), "'it''s'");
  // The three quotes at the start are the opening one and the doubled one from the text, so the
  // rest stays inside the literal.
  EXPECT_EQ(ValueText(XiExprStyle::DatabaseSql, XiValue::InitFromText("' OR 1=1 --")),
            "''' OR 1=1 --'");
}

TEST(XiExprTextInfo, EscapesBytes) {
  struct Case {
    const char* text;
    const char* escaped;
  };
  // Control bytes without a letter escape become three octal digits: 0x1f is 31, or 3 * 8 + 7,
  // hence \037. Bytes from 0x80 up pass unchanged. So does the single quote, which means its
  // doubling for databases happens outside EscapeText.
  const Case cases[] = {
      {"\a\b\t\n\v\f\r", "\\a\\b\\t\\n\\v\\f\\r"},
      {"\"", "\\\""},
      {"\\", "\\\\"},
      {"\x01", "\\001"},
      {"\x1f", "\\037"},
      {"\x7f", "\\177"},
      {"\xe9", "\xe9"},
      {"\xff ok ~", "\xff ok ~"},
      {"'", "'"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XiExprTextInfoImp::EscapeText(c.text), c.escaped) << c.text;
}

TEST(XiExprTextInfo, BooleansByStyle) {
  const XiValue yes = XiValue::InitFromBool(1);
  const XiValue no = XiValue::InitFromBool(0);
  EXPECT_EQ(ValueText(XiExprStyle::DatabaseSql, yes), "'T'");
  EXPECT_EQ(ValueText(XiExprStyle::DatabaseSql, no), "'F'");
  EXPECT_EQ(ValueText(XiExprStyle::Description, yes), "TRUE");
  EXPECT_EQ(ValueText(XiExprStyle::Description, no), "FALSE");
  EXPECT_EQ(ValueText(XiExprStyle::Script, yes), yes.AsString());
}

TEST(XiExprTextInfo, NumbersUseTheirOwnText) {
  EXPECT_EQ(ValueText(XiExprStyle::Script, XiValue::InitFromLong(-42)), "-42");
  EXPECT_EQ(ValueText(XiExprStyle::DatabaseSql, XiValue::InitFromLong(7)), "7");
  const XiValue number = XiValue::InitFromDouble(2.5);
  EXPECT_EQ(ValueText(XiExprStyle::Sql, number), number.AsString());
}

TEST_F(XiExprTextInfoDates, DatesAreQuotedForScriptAndDatabases) {
  XiDateTime date = XiDateTime::InitFromParts(2024, 3, 5, 0, 0, 0, 0);
  date->SetTimeless(true);
  const XiValue value = XiValue::InitFromDateTime(date);
  const XiString text = value.AsString();
  // With an empty text the comparisons below would prove nothing about the date.
  ASSERT_FALSE(text.IsEmpty());
  EXPECT_EQ(ValueText(XiExprStyle::Script, value), XiString("\"") + text + "\"");
  EXPECT_EQ(ValueText(XiExprStyle::DatabaseSql, value), XiString("'") + text + "'");
  EXPECT_EQ(ValueText(XiExprStyle::Sql, value), text);
  EXPECT_EQ(ValueText(XiExprStyle::Description, value), text);
  EXPECT_EQ(ValueText(XiExprStyle::Postfix, value), text);
}

TEST(XiExprTextInfo, QuoteCharIsDoubleQuote) {
  const XiExprTextInfo info(new XiExprTextInfoImp(XiExprStyle::DatabaseSql, false));
  // The answer is the double quote even in the style that puts strings in single quotes, so it
  // doesn't tell how a string value is quoted.
  EXPECT_EQ(info->GetQuoteChar(), '"');
  EXPECT_FALSE(info->GetQuoteNames());
  EXPECT_EQ(info->GetStyle(), XiExprStyle::DatabaseSql);
}

} // namespace
