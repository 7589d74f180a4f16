/*
 * Runs the character stream over short fixed texts and compares the tokens, written as
 * "kind:value" strings, and the messages left in the sink with what each text should give. Tables
 * of cases drive the parameterized fixtures for tokens, real literals and errors. Single tests
 * then step through lookahead, pushback, capture, reset and operands by hand. The last part
 * derives streams of its own to count hook calls and to script parser failures.
 */
#include "resources/text/XiResCharStream.h"

#include "resources/tests/CharStreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using chartest::ReadAll;
using Tokens = std::vector<std::string>;

class XiResCharStreamTest : public chartest::CharStreamTest {};

// One text and the tokens it must give, in the form ReadAll returns. The number after "op:" is the
// XiResOperatorCode, so "a>>b" is id:a, op:19 (ShiftRight), id:b.
struct TokenCase {
  const char* text;
  Tokens tokens;
};

// GoogleTest finds this by argument-dependent lookup and shows a failing case by its text instead
// of by the bytes of the struct.
void PrintTo(const TokenCase& tokenCase, std::ostream* out) { *out << '"' << tokenCase.text << '"'; }

// The four token tables below are all instantiated on this fixture, so one test body serves them.
class XiResCharStreamTokens : public chartest::CharStreamTest, public ::testing::WithParamInterface<TokenCase> {};

TEST_P(XiResCharStreamTokens, ReadsTheTokensOfTheText) {
  const TokenCase& tokenCase = GetParam();
  XiResStringStream stream = Text(tokenCase.text);
  EXPECT_EQ(ReadAll(*stream), tokenCase.tokens);
  // A case in these tables must read without any message; a text that reports something belongs in
  // the error table.
  EXPECT_EQ(sink->EntryCount(), 0);
}

// The longest operator wins at each point: "+++" is "++" (6) and then "+" (16), and "a<<<b" has
// "<<" (18) before "<" (20). The codes the expression parser makes itself (4, 5, 8, 9 and 46)
// can't appear here, and the operators spelled as words are in the names table.
const TokenCase kOperatorsCases[] = {
    TokenCase{"::", {"op:0"}}, TokenCase{"[", {"op:1"}}, TokenCase{"]", {"op:2"}}, TokenCase{".", {"op:3"}},
    TokenCase{"++", {"op:6"}}, TokenCase{"--", {"op:7"}}, TokenCase{"!", {"op:10"}},
    TokenCase{"~", {"op:11"}}, TokenCase{"*", {"op:13"}}, TokenCase{"/", {"op:14"}},
    TokenCase{"%", {"op:15"}}, TokenCase{"+", {"op:16"}}, TokenCase{"-", {"op:17"}},
    TokenCase{"<<", {"op:18"}}, TokenCase{">>", {"op:19"}}, TokenCase{"<", {"op:20"}},
    TokenCase{"<=", {"op:21"}}, TokenCase{">", {"op:22"}}, TokenCase{">=", {"op:23"}},
    TokenCase{"==", {"op:24"}}, TokenCase{"!=", {"op:25"}}, TokenCase{"&", {"op:28"}},
    TokenCase{"^", {"op:29"}}, TokenCase{"|", {"op:30"}}, TokenCase{"&&", {"op:31"}},
    TokenCase{"||", {"op:32"}}, TokenCase{"?", {"op:33"}}, TokenCase{":", {"op:34"}},
    TokenCase{"=", {"op:35"}}, TokenCase{"*=", {"op:36"}}, TokenCase{"/=", {"op:37"}},
    TokenCase{"%=", {"op:38"}}, TokenCase{"+=", {"op:39"}}, TokenCase{"-=", {"op:40"}},
    TokenCase{"<<=", {"op:41"}}, TokenCase{">>=", {"op:42"}}, TokenCase{"&=", {"op:43"}},
    TokenCase{"^=", {"op:44"}}, TokenCase{"|=", {"op:45"}}, TokenCase{",", {"op:47"}},
    TokenCase{"( ) { }", {"(", ")", "{", "}"}}, TokenCase{"a>>=b", {"id:a", "op:42", "id:b"}},
    TokenCase{"a>>b", {"id:a", "op:19", "id:b"}}, TokenCase{"a> >b", {"id:a", "op:22", "op:22", "id:b"}},
    TokenCase{"+++", {"op:6", "op:16"}}, TokenCase{"a<<<b", {"id:a", "op:18", "op:20", "id:b"}},
    TokenCase{"(a).b", {"(", "id:a", ")", "op:3", "id:b"}}};

INSTANTIATE_TEST_SUITE_P(
    Operators, XiResCharStreamTokens,
    ::testing::ValuesIn(kOperatorsCases));

// A leading zero means octal unless a decimal point follows: "017" is 1*8+7 = 15, but "017.5" is
// 17.5. An exponent is taken without a sign, so "1e-5" falls into 1, "-" and 5. Integers keep
// their low 32 bits: 4294967297 is 2^32+1 and gives 1. A character literal is signed, so byte 0xE9
// gives 233-256 = -23. An unknown escape such as "\x" just loses its backslash.
const TokenCase kLiteralsCases[] = {
    TokenCase{"017", {"int:15"}}, TokenCase{"0x1F", {"int:31"}}, TokenCase{"0X1f", {"int:31"}},
    TokenCase{"08.5", {"real:8.5"}}, TokenCase{"017.5", {"real:17.5"}},
    TokenCase{"1e-5", {"real:1", "op:17", "int:5"}}, TokenCase{"2E3", {"real:2000"}},
    TokenCase{"123L", {"int:123"}}, TokenCase{"123l x", {"int:123", "id:x"}}, TokenCase{"0", {"int:0"}},
    TokenCase{"010", {"int:8"}}, TokenCase{".5", {"real:0.5"}}, TokenCase{"1.5.3", {"real:1.5", "real:0.3"}},
    TokenCase{"0xFFFFFFFF", {"int:-1"}}, TokenCase{"0x100000001", {"int:1"}},
    TokenCase{"4294967297", {"int:1"}}, TokenCase{"0x", {"int:0"}}, TokenCase{"0x1.5", {"int:1", "real:0.5"}},
    TokenCase{"'A'", {"int:65"}}, TokenCase{"'\\101'", {"int:65"}}, TokenCase{"'\\n'", {"int:10"}},
    TokenCase{"'\\''", {"int:39"}}, TokenCase{"'\xE9'", {"int:-23"}}, TokenCase{"'\\0'", {"int:0"}},
    TokenCase{"\"a\\\"b\"", {"str:a\"b"}}, TokenCase{"\"\\t\\101\\x\"", {"str:\tAx"}},
    TokenCase{"\"a/*b*/c//d\"", {"str:a/*b*/c//d"}}, TokenCase{"\"line\nnext\"", {"str:line\nnext"}},
    TokenCase{"\"a\\\nb\"", {"str:a\nb"}}, TokenCase{"\"\"", {"str:"}}};

INSTANTIATE_TEST_SUITE_P(
    Literals, XiResCharStreamTokens,
    ::testing::ValuesIn(kLiteralsCases));

//! A real literal is the double strtod gives for its text, to the last bit,
//! whether it is worked out directly (up to 15 digits without an exponent)
//! or by strtod.
class XiResCharStreamReals : public chartest::CharStreamTest, public ::testing::WithParamInterface<const char*> {};

TEST_P(XiResCharStreamReals, GiveWhatStrtodGives) {
  const XiResStringStream stream = Text(GetParam());
  ASSERT_TRUE(stream->GetToken());
  ASSERT_EQ(stream->GetCurrentToken()->GetKind(), XiResTokenKind::Real);
  const double number = stream->GetCurrentToken()->GetValue().AsDouble();
  const double expected = std::strtod(GetParam(), nullptr);
  // Comparing the bytes allows no rounding tolerance, and it would also tell 0.0 from -0.0, which
  // == does not.
  EXPECT_EQ(std::memcmp(&number, &expected, sizeof number), 0) << number << " against " << expected;
  // Nothing may follow, which proves that the whole text was taken as one literal.
  EXPECT_FALSE(stream->GetToken());
}

// The texts lie on both sides of the 15-digit limit and include exponents. Some need correct
// rounding: 9007199254740993 is 2^53+1, which no double holds, so it goes to the even neighbour
// 9007199254740992. In the same way 4503599627370497.5 lies halfway between two doubles and
// becomes 4503599627370498.
const char* const kRealTexts[] = {
    "0.1", "123.125", "5.", ".5", "0.000000000000001", "3.14159265358979", "999999999999999.9",
    "9007199254740993.0", "1.7976931348623157", "0000000000000000.5", "123456789012345.0", "0.30000000000000004",
    "2.5e3", "1e22", "1.0000000000000002", "4503599627370497.5"};

INSTANTIATE_TEST_SUITE_P(Texts, XiResCharStreamReals, ::testing::ValuesIn(kRealTexts));

// Keywords match in any case, while names keep theirs, so Max and MAX differ. A keyword must be
// the whole word: ORDER is not OR followed by DER. Dots and "#" inside a name belong to it, which
// is why "x.5" is one name, whereas "(a).b" among the operators yields a separate dot.
const TokenCase kNamesAndKeywordsCases[] = {
    TokenCase{"true True TRUE", {"bool:1", "bool:1", "bool:1"}}, TokenCase{"false", {"bool:0"}},
    TokenCase{"Or", {"op:32"}}, TokenCase{"and", {"op:31"}}, TokenCase{"NOT", {"op:10"}},
    TokenCase{"like Exactly", {"op:26", "op:27"}}, TokenCase{"ConvertToVariable", {"op:12"}},
    TokenCase{"ORDER", {"id:ORDER"}}, TokenCase{"x.5", {"id:x.5"}}, TokenCase{"a.b.c", {"id:a.b.c"}},
    TokenCase{"x#1", {"id:x#1"}}, TokenCase{"_a1", {"id:_a1"}}, TokenCase{"Max MAX", {"id:Max", "id:MAX"}}};

INSTANTIATE_TEST_SUITE_P(
    NamesAndKeywords, XiResCharStreamTokens,
    ::testing::ValuesIn(kNamesAndKeywordsCases));

const TokenCase kCommentsAndLinesCases[] = {
    TokenCase{"a*/*c*/b", {"id:a", "op:13", "id:b"}}, TokenCase{"a/**/b", {"id:a", "id:b"}},
    TokenCase{"a/***/b", {"id:a", "id:b"}}, TokenCase{"a/*/b*/c", {"id:a", "id:c"}},
    TokenCase{"a // rest\nb", {"id:a", "id:b"}}, TokenCase{"a // rest", {"id:a"}},
    TokenCase{"ab\\\ncd", {"id:abcd"}}, TokenCase{"a\\\n\\\n\\\nb", {"id:ab"}},
    TokenCase{"a\r\nb\t\v\fc", {"id:a", "id:b", "id:c"}}, TokenCase{"", {}}, TokenCase{"  \n\n ", {}}};

INSTANTIATE_TEST_SUITE_P(
    CommentsAndLines, XiResCharStreamTokens,
    ::testing::ValuesIn(kCommentsAndLinesCases));

// Each token carries its kind's number and exactly the value that kind has:
// the punctuation and operators after a literal carry none of its value.
TEST_F(XiResCharStreamTest, GivesEachKindItsNumberAndValueType) {
  struct Expected {
    int32_t kind;
    int typeCode; //!< -1: no value
  };
  constexpr int kNoValue = -1;
  // Tokens with and without a value alternate in the text, so a value left over from the token
  // before would show as a type code where -1 is expected.
  const Expected expected[] = {
      {1, static_cast<int>(XiTypeCode::VarString)}, {7, kNoValue},
      {3, static_cast<int>(XiTypeCode::LongInt)},   {8, kNoValue},
      {2, static_cast<int>(XiTypeCode::VarString)}, {9, kNoValue},
      {6, static_cast<int>(XiTypeCode::Boolean)},   {10, kNoValue},
      {5, static_cast<int>(XiTypeCode::Double)},    {11, kNoValue}};
  XiResStringStream stream = Text("abc ( 5 ) \"s\" { TRUE } 2.5 +");
  for (const Expected& token : expected) {
    ASSERT_TRUE(stream->GetToken());
    const XiResToken& current = stream->GetCurrentToken();
    SCOPED_TRACE(chartest::Describe(current));
    EXPECT_EQ(static_cast<int32_t>(current->GetKind()), token.kind);
    const XiValue& value = current->GetValue();
    // An empty handle is turned into kNoValue first, so the type code is never asked of a missing
    // value.
    EXPECT_EQ(value ? static_cast<int>(value->GetTypeCode()) : kNoValue, token.typeCode);
  }
  EXPECT_FALSE(stream->GetToken());
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResCharStreamTest, ReadsALongRunOfJoinedLinesWithoutDeepRecursion) {
  std::string text = "a";
  // A reader that called itself once per joined line would be 200000 calls deep here and could
  // exhaust the stack.
  for (int index = 0; index < 200000; ++index)
    text += "\\\n";
  text += "b";
  XiResStringStream stream = Text(text.c_str());
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:ab"}));
}

TEST_F(XiResCharStreamTest, SplitsANameAfter255Characters) {
  const std::string name(300, 'n');
  XiResStringStream stream = Text(name.c_str());
  // The rest of the name isn't lost: 300 characters come back as one name of 255 and a second of
  // 45.
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:" + std::string(255, 'n'), "id:" + std::string(45, 'n')}));
}

// A text with both the tokens that still come through and the messages in the order they are
// reported; the number before the colon is the error code.
struct ErrorCase {
  const char* text;
  Tokens tokens;
  std::vector<std::string> messages;
};

void PrintTo(const ErrorCase& errorCase, std::ostream* out) { *out << '"' << errorCase.text << '"'; }

class XiResCharStreamErrors : public chartest::CharStreamTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(XiResCharStreamErrors, ReportsAndGoesOnOrStopsAsTheErrorSays) {
  const ErrorCase& errorCase = GetParam();
  XiResStringStream stream = Text(errorCase.text);
  EXPECT_EQ(ReadAll(*stream), errorCase.tokens);
  EXPECT_EQ(Messages(), errorCase.messages);
}

// An illegal character is reported and skipped, so "a;b" still gives both names. A bad number or
// an unfinished or overlong literal ends the reading: in "08 x" the x never arrives. "08" fails
// because 8 is no octal digit and no decimal point follows to make it a real, as it does in
// "08.5".
const ErrorCase kLexicalCases[] = {
    ErrorCase{"a;b", {"id:a", "id:b"}, {"109: Illegal character 0x3b (';')"}},
    ErrorCase{"@$`", {}, {"109: Illegal character 0x40 ('@')", "109: Illegal character 0x24 ('$')",
                          "109: Illegal character 0x60 ('`')"}},
    ErrorCase{"x\xE9y", {"id:x", "id:y"}, {"109: Illegal character 0xe9 ('\xE9')"}},
    ErrorCase{"x # y", {"id:x", "id:y"}, {"109: Illegal character 0x23 ('#')"}},
    ErrorCase{"a \\ b", {"id:a", "id:b"}, {"109: Illegal character 0x5c ('\\')"}},
    // A string stream keeps carriage returns: a backslash before one joins nothing.
    ErrorCase{"a\\\r\nb", {"id:a", "id:b"}, {"109: Illegal character 0x5c ('\\')"}},
    ErrorCase{"a /*\n*/ #x", {"id:a", "id:x"}, {"109: Illegal character 0x23 ('#')"}},
    ErrorCase{"08 x", {}, {"109: Bad number 08"}}, ErrorCase{"0779", {}, {"109: Bad number 0779"}},
    ErrorCase{"'\\xy'", {}, {"109: String #666"}}, ErrorCase{"'ab'", {}, {"109: String #666"}},
    ErrorCase{"'", {}, {"109: String #666"}}, ErrorCase{"a \"open", {"id:a"}, {"109: String #710"}},
    ErrorCase{"\"ends in escape\\", {}, {"109: String #710"}},
    // A skipped comment that the input ends in reports nothing.
    ErrorCase{"a /* open", {"id:a"}, {}}};

INSTANTIATE_TEST_SUITE_P(
    Lexical, XiResCharStreamErrors,
    ::testing::ValuesIn(kLexicalCases));

TEST_F(XiResCharStreamTest, StopsAtLineEndsWhenAskedAndKeepsTheLineEnd) {
  XiResStringStream stream = Text("a b\nc");
  // The first call must be allowed to cross a line end, since the stream supplies a newline ahead
  // of the text.
  ASSERT_TRUE(stream->NextToken(false));
  ASSERT_TRUE(stream->NextToken(true));
  EXPECT_STREQ(stream->GetCurrentToken()->GetText().GetText(), "b");
  // Asking twice and then peeking shows that a refused read leaves the newline in place; the later
  // call with false crosses it and reaches c.
  EXPECT_FALSE(stream->NextToken(true));
  EXPECT_FALSE(stream->NextToken(true));
  EXPECT_EQ(stream->Peek(false), '\n');
  ASSERT_TRUE(stream->NextToken(false));
  EXPECT_STREQ(stream->GetCurrentToken()->GetText().GetText(), "c");
  EXPECT_TRUE(stream->IsLineStart());
}

TEST_F(XiResCharStreamTest, TheFirstLineStartsAsALine) {
  XiResStringStream stream = Text("x");
  // With stopping on, the newline ahead of the text already ends the read, before x is seen.
  EXPECT_FALSE(stream->NextToken(true));
  ASSERT_TRUE(stream->NextToken(false));
  EXPECT_TRUE(stream->IsLineStart());
}

TEST_F(XiResCharStreamTest, UngetTokenReturnsTheSameObjectNext) {
  XiResStringStream stream = Text("a b");
  ASSERT_TRUE(stream->GetToken());
  const XiResToken first = stream->GetCurrentToken();
  stream->UngetToken();
  EXPECT_EQ(stream->PendingCount(), 1);
  ASSERT_TRUE(stream->GetToken());
  // The addresses are compared, because a new token with equal content would not be enough: tokens
  // are shared objects. Holding first keeps the original alive meanwhile.
  EXPECT_EQ(stream->GetCurrentToken().Get(), first.Get());
  ASSERT_TRUE(stream->GetToken());
  EXPECT_STREQ(stream->GetCurrentToken()->GetText().GetText(), "b");
}

TEST_F(XiResCharStreamTest, PushbackIsTwoDeepAndDropsTheOldest) {
  XiResStringStream stream = Text("z");
  EXPECT_EQ(stream->GetChar(false), '\n'); // the newline the stream starts with
  stream->PushBack('a');
  stream->PushBack('b');
  EXPECT_EQ(stream->Peek(false), 'b');
  // With a and b already waiting, c pushes out a, the oldest. The reads then give c and b and go
  // on with z from the text.
  stream->PushBack('c');
  EXPECT_EQ(stream->GetChar(false), 'c');
  EXPECT_EQ(stream->GetChar(false), 'b');
  EXPECT_EQ(stream->GetChar(false), 'z');
  EXPECT_EQ(stream->GetChar(false), -1);
  // The end mark can be pushed back like a character, and the stream still reads as ended.
  stream->PushBack(-1);
  EXPECT_EQ(stream->GetChar(false), -1);
}

TEST_F(XiResCharStreamTest, RawReadingKeepsCommentsAndJoins) {
  // The text holds an unclosed comment and a line join, both of which normal reading would
  // swallow. Raw reading must return all four characters, after the supplied newline.
  XiResStringStream stream = Text("/*\\\n");
  EXPECT_EQ(stream->GetChar(true), '\n');
  std::string raw;
  for (int32_t c = stream->GetChar(true); c != -1; c = stream->GetChar(true))
    raw.push_back(static_cast<char>(c));
  EXPECT_EQ(raw, "/*\\\n");
}

TEST_F(XiResCharStreamTest, ReadsBytesAbove127AsPositiveCharacters) {
  XiResStringStream stream = Text("\xE9\xFF");
  EXPECT_EQ(stream->GetChar(false), '\n');
  EXPECT_EQ(stream->GetChar(false), 0xE9);
  // If bytes were widened as signed characters, 0xFF would become -1 and look like the end of the
  // text.
  EXPECT_EQ(stream->GetChar(false), 0xFF);
  EXPECT_EQ(stream->GetChar(false), -1);
}

TEST_F(XiResCharStreamTest, CapturesTheCharactersReadWithCommentsReduced) {
  XiResStringStream stream = Text("a( 1 /* c */ + x )");
  ASSERT_TRUE(stream->GetToken());
  ASSERT_TRUE(stream->GetToken());
  // "a" and "(" have been read by now, so the capture starts with the space behind the
  // parenthesis.
  stream->ClearCapturedText();
  stream->SetCapture(true);
  while (stream->GetToken() && stream->GetCurrentToken()->GetKind() != XiResTokenKind::CloseParen) {
  }
  stream->SetCapture(false);
  // Three spaces follow the 1: the one before the comment, the one that stands for the comment and
  // the one after it. The closing parenthesis is included, since the loop has to read it in order
  // to stop.
  EXPECT_STREQ(stream->GetCapturedText().GetText(), " 1   + x )");
}

TEST_F(XiResCharStreamTest, APushedBackCharacterLeavesTheCapturedText) {
  XiResStringStream stream = Text("ab");
  stream->SetCapture(true);
  EXPECT_EQ(stream->GetChar(false), '\n');
  EXPECT_EQ(stream->GetChar(false), 'a');
  stream->PushBack('a');
  // Pushing a back takes it out of the capture again, and peeking adds nothing. Only the second
  // read records it, so the final text has a single a, and the end mark adds no character.
  EXPECT_STREQ(stream->GetCapturedText().GetText(), "\n");
  EXPECT_EQ(stream->Peek(false), 'a');
  EXPECT_STREQ(stream->GetCapturedText().GetText(), "\n");
  EXPECT_EQ(stream->GetChar(false), 'a');
  EXPECT_EQ(stream->GetChar(false), 'b');
  EXPECT_EQ(stream->GetChar(false), -1);
  EXPECT_STREQ(stream->GetCapturedText().GetText(), "\nab");
}

TEST_F(XiResCharStreamTest, MakesCommentTokensFromASlashThatCameBack) {
  XiResStringStream stream = Text("/text\nx");
  EXPECT_EQ(stream->GetChar(false), '\n');
  // The slash put back joins the one in the text to form "//" after the point where comments are
  // skipped. The tokenizer then meets the comment itself and makes a token of it.
  stream->PushBack('/');
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(chartest::Describe(stream->GetCurrentToken()), "comment:text");
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:x"}));

  XiResStringStream block = Text("*one\ntwo*/y");
  EXPECT_EQ(block->GetChar(false), '\n');
  block->PushBack('/');
  EXPECT_EQ(ReadAll(*block), (Tokens{"comment:one\ntwo", "id:y"}));

  // An unclosed comment that reaches the tokenizer still gives its token but reports an error,
  // unlike a skipped one, which ends silently.
  XiResStringStream open = Text("*open");
  EXPECT_EQ(open->GetChar(false), '\n');
  open->PushBack('/');
  EXPECT_EQ(ReadAll(*open), (Tokens{"comment:open"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"109: String #577"}));
}

TEST_F(XiResCharStreamTest, DropsTokensOfSkippedBranchesButReportsTheirErrors) {
  // The skipped branch is still split into tokens: b and "c" are dropped, yet the semicolon is
  // reported.
  XiResStringStream stream = Text("a\n#if 0\nb ; \"c\"\n#endif\nd");
  EXPECT_EQ(ReadAll(*stream), (Tokens{"id:a", "id:d"}));
  EXPECT_EQ(Messages(), (std::vector<std::string>{"109: Illegal character 0x3b (';')"}));
}

TEST_F(XiResCharStreamTest, ResetEmptiesPendingTokensPushbackAndConditions) {
  XiResStringStream stream = Text("#ifdef X\na b");
  ASSERT_FALSE(stream->GetToken()); // everything is skipped
  EXPECT_EQ(stream->GetCondition(), XiResCondition::IfdefSkipped);
  // One leftover of each sort is set up before the reset: a pending token, a pushed-back character
  // and the open condition.
  stream->UngetToken();
  stream->PushBack('q');
  stream->ResetTokenizer();
  EXPECT_EQ(stream->PendingCount(), 0);
  EXPECT_EQ(stream->GetCondition(), XiResCondition::None);
  EXPECT_EQ(stream->ConditionDepth(), 0);
  // The reset doesn't rewind the text, which was read to its end, so -1 is right; a surviving q
  // would show up here.
  EXPECT_EQ(stream->GetChar(false), -1);
}

TEST_F(XiResCharStreamTest, MakesOperandsFromTheCurrentToken) {
  XiResStringStream stream = Text("null Name 5 \"s\" 2.5 TRUE (");
  ASSERT_TRUE(stream->GetToken());
  XiExpr operand = stream->TokenToOperand();
  ASSERT_TRUE(operand);
  // The cast is unchecked and holds only while the operand is the fake node of the test support.
  // The name null has become a literal here, with a null value of type VarString.
  const XiValue nullValue = static_cast<chartest::FakeLiteral*>(operand.Get())->Value();
  EXPECT_TRUE(nullValue->IsNull());
  EXPECT_EQ(nullValue->GetTypeCode(), XiTypeCode::VarString);
  EXPECT_EQ(stream->GetExprState(), 1);

  ASSERT_TRUE(stream->GetToken());
  operand = stream->TokenToOperand();
  ASSERT_TRUE(operand);
  EXPECT_STREQ(static_cast<chartest::FakeIdentifier*>(operand.Get())->Name().GetText(), "Name");
  EXPECT_EQ(stream->GetExprState(), 0);

  // The four rounds take 5, "s", 2.5 and TRUE. Comparing handles shows that the literal shares the
  // token's value object and has no copy.
  for (int index = 0; index < 4; ++index) {
    ASSERT_TRUE(stream->GetToken());
    operand = stream->TokenToOperand();
    ASSERT_TRUE(operand);
    EXPECT_EQ(static_cast<chartest::FakeLiteral*>(operand.Get())->Value().Get(),
              stream->GetCurrentToken()->GetValue().Get());
    EXPECT_EQ(stream->GetExprState(), 1);
  }

  ASSERT_TRUE(stream->GetToken());
  // An arbitrary state is set first, so that the check can tell "left alone" from "set to 0 or 1"
  // when "(" turns out to be no operand.
  stream->SetExprState(7);
  EXPECT_FALSE(stream->TokenToOperand());
  EXPECT_EQ(stream->GetExprState(), 7);
}

// A stream over a fixed text that counts the hook calls.
class HookStream : public XiResCharStreamImp {
public:
  // The text is kept as a pointer and not copied, so it must outlive the stream; the string
  // literals passed here do.
  HookStream(const char* text, const XiError& sink, bool open = true)
      : XiResCharStreamImp(sink, nullptr), text_(text), open_(open) {}
  bool IsOpen() const override { return open_; }
  // At the terminating zero the index stays where it is, so further calls keep giving -1. The cast
  // keeps bytes above 127 positive and apart from that end mark.
  int32_t ReadRawChar() override { return text_[index_] ? static_cast<uint8_t>(text_[index_++]) : -1; }
  bool OpenInclude(const XiString&) override { return false; }
  // There is no outer input to return to, so the end of the text is the end of the stream.
  bool ResumeOuterInput() override { return false; }
  void OnTokenStart() override { ++tokenStarts; }
  void OnCommentSkipped() override { ++commentsSkipped; }
  void OnDirectiveDone() override { ++directivesDone; }
  void OnDirectiveFailed() override { ++directivesFailed; }
  void OnSymbolRedefined() override { ++symbolsRedefined; }
  void OnMacroExpanded() override { ++macrosExpanded; }
  void OnExpressionStart() override { ++expressionStarts; }
  void OnExpressionEnd() override { ++expressionEnds; }

  int tokenStarts = 0;
  int commentsSkipped = 0;
  int directivesDone = 0;
  int directivesFailed = 0;
  int symbolsRedefined = 0;
  int macrosExpanded = 0;
  int expressionStarts = 0;
  int expressionEnds = 0;

private:
  const char* text_;
  size_t index_ = 0;
  bool open_;
};

TEST_F(XiResCharStreamTest, CallsTheHooksAsItReads) {
  // The first #define succeeds. The second meets a symbol that is still locked and counts as a
  // redefinition, not as a finished directive, so A expands to 1. #bogus is the one failure, and
  // the two comments on the fourth line are the skipped ones.
  XiHandle<HookStream> stream(
      new HookStream("#define A 1\n#define A 2\n#bogus\nA /* c */ // d\nx", sink));
  EXPECT_EQ(ReadAll(*stream), (Tokens{"int:1", "id:x"}));
  EXPECT_EQ(stream->directivesDone, 1);
  EXPECT_EQ(stream->symbolsRedefined, 1);
  EXPECT_EQ(stream->directivesFailed, 1);
  EXPECT_EQ(stream->commentsSkipped, 2);
  EXPECT_EQ(stream->macrosExpanded, 1);
  // Only a lower bound is checked, because the hook may run more often than tokens are returned.
  EXPECT_GT(stream->tokenStarts, 2);
}

TEST_F(XiResCharStreamTest, ReadsNothingWhenNotOpen) {
  XiHandle<HookStream> stream(new HookStream("abc", sink, false));
  EXPECT_FALSE(stream->GetToken());
  // A closed stream must give up before it starts a token, not merely find no text.
  EXPECT_EQ(stream->tokenStarts, 0);
}

TEST_F(XiResCharStreamTest, WrapsExpressionParsingInItsHooks) {
  XiHandle<HookStream> stream(new HookStream("42", sink));
  // Parsing begins with the current token, so 42 has to be read before ParseExpression is called.
  ASSERT_TRUE(stream->GetToken());
  const XiResVariableContext scope(new XiResVariableContextImp);
  const XiExpr expression = stream->ParseExpression(scope, XiString(), true);
  ASSERT_TRUE(expression);
  EXPECT_EQ(static_cast<chartest::FakeLiteral*>(expression.Get())->Value().AsLong(), 42);
  EXPECT_EQ(stream->expressionStarts, 1);
  EXPECT_EQ(stream->expressionEnds, 1);
}

// A property parser that fails a given number of times, then answers.
class ScriptedParserStream : public HookStream {
public:
  // The text is empty because ParseResource is replaced as a whole and never reads from it.
  ScriptedParserStream(const XiError& sink, int failures, bool halt)
      : HookStream("", sink), failures_(failures), halt_(halt) {}
  bool ParseResource(const XiResBaseProperty&, const XiResVariableContext&, XiResNode& node, bool& gotProperty,
                     bool keepOffset) override {
    ++calls;
    keptOffset = keepOffset;
    // No property is given even when the call succeeds, so both tests expect ReadResource to
    // return nothing and judge it by the number of calls.
    gotProperty = false;
    // The count has already gone up, so with failures_ at 2 the first and second calls fail and
    // the third succeeds.
    if (calls <= failures_) {
      SetHalted(halt_);
      return false;
    }
    return true;
  }

  int calls = 0;
  bool keptOffset = false;

private:
  int failures_;
  bool halt_;
};

TEST_F(XiResCharStreamTest, ReadsAResourceAgainAfterRecoverableErrors) {
  XiHandle<ScriptedParserStream> stream(new ScriptedParserStream(sink, 2, false));
  const XiResVariableContext scope(new XiResVariableContextImp);
  EXPECT_FALSE(stream->ReadResource(XiResBaseProperty(), scope, true));
  // Two failures that don't halt the stream are each followed by another try, and the third call
  // ends the reading.
  EXPECT_EQ(stream->calls, 3);
  EXPECT_TRUE(stream->keptOffset);
}

TEST_F(XiResCharStreamTest, StopsReadingAResourceOnceHalted) {
  XiHandle<ScriptedParserStream> stream(new ScriptedParserStream(sink, 5, true));
  const XiResVariableContext scope(new XiResVariableContextImp);
  EXPECT_FALSE(stream->ReadResource(XiResBaseProperty(), scope, false));
  // Five failures were scripted, but the first one halts the stream, so no second try is made.
  EXPECT_EQ(stream->calls, 1);
  EXPECT_TRUE(stream->IsHalted());
}

TEST_F(XiResCharStreamTest, ReplacesAnEmptySinkWithItsOwn) {
  // No sink is passed in, so the message about the semicolon can be found only in the one the
  // stream made, reached through GetErrorSink.
  XiResStringStream stream(new XiResStringStreamImp(";", XiError()));
  EXPECT_FALSE(stream->GetToken());
  EXPECT_EQ(stream->GetErrorSink()->GetCode(), 109);
}

TEST_F(XiResCharStreamTest, BaseOperationsGiveNoPlaceAndNoPosition) {
  XiResStringStream stream = Text("x");
  EXPECT_TRUE(stream->GetSourceName().IsEmpty());
  EXPECT_FALSE(stream->GetPosition());
  EXPECT_FALSE(stream->SetPosition(XiResOffset(new XiResOffsetTextImp(0))));
  const XiResErrorReference reference = stream->MakeErrorReference();
  ASSERT_TRUE(reference);
  EXPECT_TRUE(reference->IsKindOf(XiResErrorReferenceImp::StaticClassId()));
  // The plain reference has no place to add, so the message comes back unchanged.
  EXPECT_STREQ(reference->Describe("m").GetText(), "m");
  EXPECT_TRUE(stream->IsKindOf(XiResStringStreamImp::StaticClassId()));
  // The kind test answers to the string stream's own class id but not to that of the character
  // stream, so it can't be used to recognize character streams in general.
  EXPECT_FALSE(stream->IsKindOf(XiResCharStreamImp::StaticClassId()));
}

} // namespace
