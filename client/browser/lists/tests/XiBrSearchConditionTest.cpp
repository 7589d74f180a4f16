// Typed search texts made into conditions on a column by the column's value
// type: plain texts, constants written as expressions, comparisons that stand
// as they are, dates by a picture, and texts that do not parse.
#include "client/browser/lists/XiBrSearchCondition.h"

#include "core/XiDateTime.h"
#include "core/XiValue.h"
#include "core/XiResVariableContext.h"
#include "script/tests/ActionTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace XiBrSearchConditionTest {

//! The condition's script text with every run of spaces as one (word operators are written spaced).
std::string TextOf(const XiExpr& condition) {
  const XiString written = condition->GetTextInStyle(XiExprStyle::Script);
  std::string text;
  for (const char* c = written.GetText(); *c; ++c) {
    // A space is copied only while the text is empty or does not already end in one, so "a  ==  b"
    // becomes "a == b". Runs inside a quoted literal collapse too, and one leading space is kept.
    if (*c != ' ' || text.empty() || text.back() != ' ')
      text += *c;
  }
  return text;
}

// One row holds the arguments for MakeSearchCondition and the outcome. The column name is not part
// of the row: the test passes Name, so the expected texts start with it.
struct ConditionCase {
  const char* name;
  const char* text;
  XiTypeCode code;
  bool exact;
  const char* picture;
  const char* expected; //!< the condition's script text; null: no condition
};

// A DateTime value carries a time of day, so equality with a day would miss most of that day. The
// condition is therefore a half-open range from the day up to, but not including, the next one:
// 28.02.2024 ends at 29.02.2024 because 2024 is a leap year, and 31.12.2023 rolls over month and
// year. A Date column keeps plain equality.
const ConditionCase kCases[] = {
    {"PlainTextIsAPattern", "abc", XiTypeCode::VarString, false, "", "Name LIKE \"abc*\""},
    {"ExactPlainTextIsAnExactPattern", "abc", XiTypeCode::String, true, "", "Name EXACTLY \"abc*\""},
    {"EmptyTextMatchesEverything", "", XiTypeCode::VarString, false, "", "Name LIKE \"*\""},
    {"QuotedTextIsThePlainTextInside", "\"abc\"", XiTypeCode::VarString, false, "", "Name LIKE \"abc*\""},
    {"BooleanIsSearchedAsText", "1", XiTypeCode::Boolean, false, "", "Name LIKE \"1*\""},
    {"NumberIsEquality", "12", XiTypeCode::LongInt, false, "", "Name == 12"},
    {"TimeIsEqualityWithTheText", "10:30", XiTypeCode::Time, false, "", "Name == \"10:30\""},
    {"DateByThePictureIsEqualityWithTheDayWritten", "03.02.2024", XiTypeCode::Date, false, "DD.MM.YYYY",
     "Name == \"03.02.2024\""},
    {"DateTimeIsTheWholeDay", "28.02.2024", XiTypeCode::DateTime, false, "DD.MM.YYYY",
     "Name >= \"28.02.2024\" && Name < \"29.02.2024\""},
    {"TheLastDayOfAYearEndsAtTheNextYear", "31.12.2023", XiTypeCode::DateTime, false, "DD.MM.YYYY",
     "Name >= \"31.12.2023\" && Name < \"01.01.2024\""},
    {"AComparisonStandsAsItIs", "> 5", XiTypeCode::LongInt, false, "", "Name > 5"},
    {"ATextThatDoesNotParseGivesNoCondition", "= (", XiTypeCode::LongInt, false, "", nullptr},
};

//! The expression makers and the name resolver installed, with a scope and a sink.
class SearchFixture : public ::testing::Test {
protected:
  // The test bodies turn search texts into expressions, so the makers and the resolver have to be
  // in place before they run.
  void SetUp() override {
    InstallExprForTests();
    XiResExprParserImp::InstallAsNameResolver();
  }
  actiontest::MessageTexts texts;
  XiResVariableContext scope{new XiResVariableContextImp()};
  XiError sink{new XiErrorImp()};
};

class XiBrSearchConditionTest : public SearchFixture, public ::testing::WithParamInterface<ConditionCase> {};

TEST_P(XiBrSearchConditionTest, MakesTheConditionOfTheColumnsType) {
  const ConditionCase& test = GetParam();
  XiExpr condition;
  MakeSearchCondition(condition, XiString(test.text), test.exact, XiString(test.picture), XiString("Name"),
                      XiValueTypeImp::InitOfCode(test.code), *scope, sink);
  // The row "= (" comes here: no condition may be left behind, and the error must have reached the
  // sink. The return keeps the null text out of the comparison below.
  if (!test.expected) {
    EXPECT_FALSE(condition);
    EXPECT_TRUE(sink->HasError());
    return;
  }
  // This check ends the test on failure, because TextOf dereferences the condition.
  ASSERT_TRUE(condition);
  EXPECT_EQ(TextOf(condition), test.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrSearchConditionTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ConditionCase>& info) { return info.param.name; });

using XiBrSearchConditionLiteralTest = SearchFixture;

TEST_F(XiBrSearchConditionLiteralTest, ANumberColumnComparesWithAValueOfItsType) {
  XiExpr condition;
  MakeSearchCondition(condition, XiString("12"), false, XiString(), XiString("Qty"),
                      XiValueTypeImp::InitOfCode(XiTypeCode::ShortInt), *scope, sink);
  ASSERT_TRUE(condition);
  EXPECT_EQ(condition->GetOperator(), XiExprOperator::Equal);
  // Operand 1 is the right side of the comparison. Its script text would read 12 for a LongInt as
  // well, so the literal is evaluated to see that it has the column's own type.
  const XiValue literal = condition->GetOperand(1)->Evaluate(*scope);
  ASSERT_TRUE(literal);
  EXPECT_EQ(literal->GetTypeCode(), XiTypeCode::ShortInt);
  EXPECT_EQ(literal.AsLong(), 12);
}

TEST_F(XiBrSearchConditionLiteralTest, ADateThatDoesNotMatchThePictureIsToday) {
  XiExpr condition;
  // A text that does not fit the picture still gives a condition, on the current day; compare "=
  // (" in the table above, which gives none.
  MakeSearchCondition(condition, XiString("someday"), false, XiString("DD.MM.YYYY"), XiString("Day"),
                      XiValueTypeImp::InitOfCode(XiTypeCode::Date), *scope, sink);
  ASSERT_TRUE(condition);
  XiDateTime today = XiDateTime::InitNowOrZero(1);
  today->SetTimeless(true);
  XiString expected;
  today->Format(expected, XiString("DD.MM.YYYY"), false);
  EXPECT_EQ(TextOf(condition), std::string("Day == \"") + expected.GetText() + "\"");
}

} // namespace XiBrSearchConditionTest
