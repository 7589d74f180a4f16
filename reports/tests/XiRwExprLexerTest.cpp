/*
 * Checks how expression text is cut into tokens, by turning each token into a short word with its
 * start position and comparing the whole line of words. Tokens drives a parser with NextToken
 * until the end or the first error, and Describe words each token, taking error messages from the
 * parser. Most cases sit in one table; single tests cover pushing a token back, positions after
 * errors, other date and time pictures, the fatal handler and the character stream underneath. The
 * expected dates and times depend on regional settings, which the fixture pins.
 */
#include "reports/engine/XiRwExprLexer.h"

#include "reports/engine/XiRwReportFatal.h"
#include "reports/tests/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace XiRwExprLexerTest {

// Needs the parser as well as the token because the message of an error is read from the parser.
std::string Describe(const XiRwExprToken& token, const XiRwExprParser& parser) {
  char text[64];
  switch (token.GetKind()) {
  case XiRwExprToken::kEnd: return "end";
  case XiRwExprToken::kError: return std::string("error:") + parser.GetErrorText().GetText();
  case XiRwExprToken::kIdentifier: return std::string("id:") + token.GetText().GetText();
  case XiRwExprToken::kString: return std::string("str:") + token.GetText().GetText();
  case XiRwExprToken::kNumber: std::snprintf(text, sizeof text, "num:%g", token.GetNumber()); return text;
  case XiRwExprToken::kOperator: return "op:" + std::to_string(token.GetOperator());
  case XiRwExprToken::kPunctuation: return std::string("p:") + token.GetCharacter();
  case XiRwExprToken::kDateTime: {
    const XiDateTime value = token.GetDateTime();
    // Dates and times share one token kind; the presence of a date decides which form is shown.
    if (value->HasDate())
      std::snprintf(text, sizeof text, "date:%04d-%02d-%02d", value->GetYear(), value->GetMonth(), value->GetDay());
    else
      std::snprintf(text, sizeof text, "time:%02d:%02d:%02d", value->GetHour(), value->GetMinute(),
                    value->GetSecond());
    return text;
  }
  }
  return "?";
}

//! Every token up to the end (or the first error), with its start: "kind@start".
std::string Tokens(const char* text) {
  XiRwExprParser parser{XiString(text), nullptr, XiRwReportConsumer(), 0};
  std::string out;
  // The limit of 50 ends the loop even if the lexer stops making progress.
  for (int32_t count = 0; count < 50; ++count) {
    const XiRwExprToken token = parser.NextToken();
    out += (out.empty() ? "" : " ") + Describe(token, parser) + "@" + std::to_string(parser.GetTokenStart());
    // This comparison takes in kEnd as well as kError, so either one closes the list.
    if (token.GetKind() <= XiRwExprToken::kError)
      break;
  }
  return out;
}

class LexerFixture : public ::testing::Test {
protected:
  // A member, so it is set up before each test body. The table counts on day-before-month dates
  // and on 2026 for a date without a year.
  rwtest::RegionalPin regional;
};

struct LexCase {
  const char* text;
  const char* tokens;
};

// A start is where the previous token ended, before any blanks: in "10 / 4" the slash is at index
// 3 but reported at 2. Spacing also changes meaning: "10/4" is 10 April, "10 / 4" a division, and
// "31/2" falls back to a division because there is no such date. In the same way "1:2" is a time
// but "1 : 2" is two numbers around a colon. LIKE is an operator in capitals only, and # reads as
// a point.
const LexCase kLexCases[] = {
    {"", "end@0"},
    {"  \t\r\n ", "end@0"},
    {"42", "num:42@0 end@2"},
    {"1.5", "num:1.5@0 end@3"},
    {"1.", "num:1@0 end@2"},
    {".5", "p:.@0 num:5@1 end@2"},
    {"1.x", "error:Malformed number@0"},
    {"12abc", "error:Malformed number@0"},
    {"-5", "op:2@0 num:5@1 end@2"},
    {"10/4", "date:2026-04-10@0 end@4"},
    {"10/4/99", "date:1999-04-10@0 end@7"},
    {"10/4/07", "date:2007-04-10@0 end@7"},
    {"31/2", "num:31@0 op:4@2 num:2@3 end@4"},
    {"10 / 4", "num:10@0 op:4@2 num:4@4 end@6"},
    {" 1/1 + 1", "date:2026-01-01@0 op:1@4 num:1@6 end@8"},
    {"12:30", "time:12:30:00@0 end@5"},
    {"12:30:45", "time:12:30:45@0 end@8"},
    {"25:00", "error:Malformed time@0"},
    {"12:75", "error:Malformed time@0"},
    {"12:30 PM", "time:12:30:00@0 id:PM@5 end@8"},
    {"12:30PM", "time:12:30:00@0 end@7"},
    {"1:2:3.5", "time:01:02:03@0 end@7"},
    {"x ? 1:2", "id:x@0 op:20@1 time:01:02:00@3 end@7"},
    {"x ? 1 : 2", "id:x@0 op:20@1 num:1@3 op:21@5 num:2@7 end@9"},
    {"LIKE", "op:24@0 end@4"},
    {"like Like", "id:like@0 id:Like@4 end@9"},
    {"_a1 b_2", "id:_a1@0 id:b_2@3 end@7"},
    {"Orders#Amount", "id:Orders@0 p:.@6 id:Amount@7 end@13"},
    {"a.b", "id:a@0 p:.@1 id:b@2 end@3"},
    {"\"a b\n\"", "str:a b\n@0 end@6"},
    {"\"\"", "str:@0 end@2"},
    {"\"open", "error:String missing end quote@0"},
    {"'x'", "error:Unknown symbol@0"},
    {"a % b", "id:a@0 error:Unknown symbol@1"},
    {";", "error:Unknown symbol@0"},
    {"\xE9", "error:Unknown symbol@0"},
    {"= == != ! <= >= < >", "op:6@0 op:6@1 op:7@4 op:12@7 op:8@9 op:9@12 op:10@15 op:11@17 end@19"},
    {"& && | ||", "op:13@0 op:13@1 op:14@4 op:14@6 end@9"},
    {"[?:+-*/", "op:23@0 op:20@1 op:21@2 op:1@3 op:2@4 op:3@5 op:4@6 end@7"},
    {"(),]", "p:(@0 p:)@1 p:,@2 p:]@3 end@4"},
};

class LexerCaseTest : public LexerFixture, public ::testing::WithParamInterface<LexCase> {};

TEST_P(LexerCaseTest, ReadsTheTokens) { EXPECT_EQ(Tokens(GetParam().text), GetParam().tokens) << GetParam().text; }

INSTANTIATE_TEST_SUITE_P(Texts, LexerCaseTest, ::testing::ValuesIn(kLexCases));

// The same byte outside quotes is an unknown symbol in the table.
TEST_F(LexerFixture, AccentedLettersStayInStrings) {
  EXPECT_EQ(Tokens("\"caf\xE9\""), "str:caf\xE9@0 end@6");
}

TEST_F(LexerFixture, TheEndIsReadAgainAndAgain) {
  XiRwExprParser parser{XiString(" "), nullptr, XiRwReportConsumer(), 0};
  for (int32_t count = 0; count < 3; ++count)
    EXPECT_EQ(parser.NextToken().GetKind(), XiRwExprToken::kEnd);
}

// The token pushed back is read again with its old start, 1, although its text was already passed.
// The read after that goes on to b, whose start is 4, the end of the plus sign.
TEST_F(LexerFixture, PushBackReadsTheSameTokenFromTheSameStart) {
  XiRwExprParser parser{XiString("a  +  b"), nullptr, XiRwReportConsumer(), 0};
  (void)parser.NextToken();
  ASSERT_TRUE(parser.NextToken().IsOperator(1));
  EXPECT_EQ(parser.GetTokenStart(), 1);
  parser.PushBack();
  EXPECT_EQ(parser.GetTokenStart(), 1);
  EXPECT_TRUE(parser.NextToken().IsOperator(1));
  EXPECT_EQ(parser.GetTokenStart(), 1);
  EXPECT_EQ(parser.NextToken().GetText(), XiString("b"));
  EXPECT_EQ(parser.GetTokenStart(), 4);
}

TEST_F(LexerFixture, TheErrorTextStaysAfterAnError) {
  XiRwExprParser parser{XiString("$ 1"), nullptr, XiRwReportConsumer(), 0};
  EXPECT_EQ(parser.NextToken().GetKind(), XiRwExprToken::kError);
  EXPECT_EQ(parser.GetPosition(), 0); // the unknown character is not consumed
  EXPECT_STREQ(parser.GetErrorText().GetText(), "Unknown symbol");
}

//! Where each error leaves the position: at the letter after a number, at
//! the end of an unclosed string, after the collected text of a bad time.
TEST_F(LexerFixture, AnErrorLeavesThePositionWhereItWasFound) {
  // In " 25:00 x" the position is 6: one blank and the five characters of the time. In "12:75PM+1"
  // it is 7, so the marker letters are collected before the time is judged.
  const struct {
    const char* text;
    const char* message;
    int32_t position;
  } cases[] = {
      {"12abc", "Malformed number", 2},
      {"1.5x", "Malformed number", 3},
      {"\"open", "String missing end quote", 5},
      {" 25:00 x", "Malformed time", 6},
      {"12:75PM+1", "Malformed time", 7},
  };
  for (const auto& each : cases) {
    XiRwExprParser parser{XiString(each.text), nullptr, XiRwReportConsumer(), 0};
    EXPECT_EQ(parser.NextToken().GetKind(), XiRwExprToken::kError) << each.text;
    EXPECT_STREQ(parser.GetErrorText().GetText(), each.message) << each.text;
    EXPECT_EQ(parser.GetPosition(), each.position) << each.text;
  }
}

// The picture is static state, not an argument of the parser, so it has to be set before the text
// is read. Here 10/4 is 4 October, and 2/31 is no date and becomes a division.
TEST_F(LexerFixture, AMonthDayLocaleReadsDatesTheOtherWay) {
  XiDateTimeImp::SetDatePicture(XiString("MM/DD/YY"));
  EXPECT_EQ(Tokens("10/4"), "date:2026-10-04@0 end@4");
  EXPECT_EQ(Tokens("2/31"), "num:2@0 op:4@1 num:31@2 end@4");
}

// The marker shifts the hour in both directions: 1:30PM becomes 13:30 and 12:05am becomes 00:05.
// Small letters work too.
TEST_F(LexerFixture, ATwelveHourLocaleReadsTheMarker) {
  XiDateTimeImp::SetTimePicture(XiString("hh:mm:ss AM"));
  EXPECT_EQ(Tokens("1:30PM"), "time:13:30:00@0 end@6");
  EXPECT_EQ(Tokens("12:05am"), "time:00:05:00@0 end@7");
}

// The handler gets nothing but the text, so it leaves it here for the test to read.
std::string fatalText;
void RecordFatal(const XiString& text) { fatalText = text.GetText(); }

TEST_F(LexerFixture, TwoPushBacksInARowAreFatal) {
  // The recording handler returns, so the test can go on after the fatal call. The old handler
  // goes back before the checks.
  const XiRwFatalHandler old = SetReportFatalHandler(&RecordFatal);
  XiRwExprParser parser{XiString("a b"), nullptr, XiRwReportConsumer(), 0};
  (void)parser.NextToken();
  parser.PushBack();
  parser.PushBack();
  SetReportFatalHandler(old);
  EXPECT_EQ(fatalText, "Internal parsing error");
  // The second push back does no harm to the first: the token a is still read next.
  EXPECT_EQ(parser.NextToken().GetText(), XiString("a"));
}

TEST(RwCharStreamTest, ReadDigitsAndAdvance) {
  XiRwCharStream stream{XiString("123x")};
  // Starts at 7 to show that ReadDigits overwrites it, even when it finds no digit and gives 0.
  double value = 7;
  EXPECT_TRUE(stream.ReadDigits(value));
  EXPECT_EQ(value, 123.0);
  EXPECT_FALSE(stream.ReadDigits(value));
  EXPECT_EQ(value, 0.0);
  EXPECT_EQ(stream.Peek(), 'x');
  // False means that no character is left after the step: the first call moves from 3 to 4, the
  // second stays at 4.
  EXPECT_FALSE(stream.Advance());
  EXPECT_FALSE(stream.Advance());
  EXPECT_EQ(stream.GetPosition(), 4);
  EXPECT_EQ(stream.Peek(), -1);
  XiRwCharStream high{XiString("\xE9")};
  // An accented letter is negative too, so a test for less than zero cannot tell it from the end,
  // which is -1.
  EXPECT_LT(high.Peek(), 0);
}

} // namespace XiRwExprLexerTest
