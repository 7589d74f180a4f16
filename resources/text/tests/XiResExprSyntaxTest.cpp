/*
 * Checks how expression text becomes a tree and which messages faulty text leaves behind. Parse
 * returns the tree printed in prefix form, operator first, and Messages returns what was reported.
 * Tables of cases cover the grammar and the errors; further tests drive a stream by hand and have
 * to read a first token before the parse call. The last tests look at the operator table itself
 * and at ShouldReduce, the comparison behind the grouping.
 */
#include "resources/text/XiResExprSyntax.h"

#include "resources/tests/ExprParseTestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace xiresexprsyntaxtest {

namespace {

using exprtest::ExprParseTest;
using exprtest::Print;
using Texts = std::vector<std::string>;

struct Case {
  const char* text;
  const char* tree;
};

class ExprGrammarTest : public ExprParseTest, public ::testing::WithParamInterface<Case> {};

TEST_P(ExprGrammarTest, BuildsTheTreeOfTheText) {
  EXPECT_EQ(Parse(GetParam().text), GetParam().tree);
  EXPECT_EQ(Messages(), Texts()) << "no message expected";
}

// Grouping follows the precedence and associativity of the operator table.
const Case kPrecedenceCases[] = {
    Case{"a + b * c", "(+ a (* b c))"}, Case{"a - b - c", "(- (- a b) c)"},
    Case{"a = b = c", "(= a (= b c))"}, Case{"x += y -= 1", "(+= x (-= y 1))"},
    Case{"-a * b", "(* (u- a) b)"}, Case{"a * -b", "(* a (u- b))"},
    Case{"a ? b : c ? d : e", "(?: a b (?: c d e))"},
    Case{"a ? b + 1 : c", "(?: a (+ b 1) c)"}, Case{"(a + b) * c", "(* (+ a b) c)"},
    Case{"((a))", "a"}, Case{"a % b / c", "(/ (% a b) c)"},
    Case{"a << 1 + 2", "(<< a (+ 1 2))"}, Case{"a < b == c > d", "(== (< a b) (> c d))"},
    Case{"a <= b != c >= d", "(!= (<= a b) (>= c d))"},
    Case{"a & b ^ c | d", "(| (^ (& a b) c) d)"}, Case{"a && b || c", "(|| (&& a b) c)"},
    Case{"a || b && c", "(|| a (&& b c))"}, Case{"a AND b OR NOT c", "(|| (&& a b) (! c))"},
    Case{"a | b || c", "(|| (| a b) c)"}, Case{"a >> 2 < 3", "(< (>> a 2) 3)"},
    Case{"a LIKE \"x%\"", "(LIKE a \"x%\")"}, Case{"a EXACTLY b", "(EXACTLY a b)"},
    Case{"a == b && c", "(&& (== a b) c)"}, Case{"a = b ? c : d", "(= a (?: b c d))"}};

// In "a - b - c" both signs rank equally and group to the left, giving "(- (- a b) c)", while "a =
// b = c" groups to the right. The conditional ranks above assignment, so "a = b ? c : d" assigns
// the chosen value.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ExprGrammarTest,
    ::testing::ValuesIn(kPrecedenceCases));

const Case kAssignmentsCases[] = {
    Case{"a *= 2", "(*= a 2)"}, Case{"a /= 2", "(/= a 2)"}, Case{"a %= 2", "(%= a 2)"},
    Case{"a <<= 2", "(<<= a 2)"}, Case{"a >>= 2", "(>>= a 2)"}, Case{"a &= 2", "(&= a 2)"},
    Case{"a ^= 2", "(^= a 2)"}, Case{"a |= 2", "(|= a 2)"}, Case{"a -= 2", "(-= a 2)"}};

INSTANTIATE_TEST_SUITE_P(
    Assignments, ExprGrammarTest,
    ::testing::ValuesIn(kAssignmentsCases));

// The space in "- -a" matters: without it the two signs are read as one decrement, as in "--a".
// Postfix binds more tightly than a sign, so "-a++" negates the result of the increment.
const Case kUnaryAndPostfixCases[] = {
    Case{"!a", "(! a)"}, Case{"NOT a", "(! a)"}, Case{"~a", "(~ a)"}, Case{"+a", "(u+ a)"},
    Case{"- -a", "(u- (u- a))"}, Case{"++a", "(++ a)"}, Case{"--a", "(-- a)"},
    Case{"a++", "(post++ a)"}, Case{"a--", "(post-- a)"}, Case{"-a++", "(u- (post++ a))"},
    Case{"a++ + b", "(+ (post++ a) b)"}, Case{"CONVERTTOVARIABLE a", "(ctv a)"},
    Case{"!a && b", "(&& (! a) b)"}, Case{"-(a + b)", "(u- (+ a b))"}};

INSTANTIATE_TEST_SUITE_P(
    UnaryAndPostfix, ExprGrammarTest,
    ::testing::ValuesIn(kUnaryAndPostfixCases));

// Dotted and scoped names end up as one name, with or without a space before the dot. A subscript
// builds a node with the indexed part first, so "a[i][j]" nests the first subscript in the second.
const Case kNamesAndSubscriptsCases[] = {
    Case{"a.b.c", "a.b.c"}, Case{"a::b", "a::b"}, Case{"a .b", "a.b"}, Case{"a .b .c", "a.b.c"},
    Case{"a::b .c", "a::b.c"}, Case{"a[i + 1]", "([] a (+ i 1))"}, Case{"a .b[i]", "([] a.b i)"},
    Case{"a[i][j]", "([] ([] a i) j)"}, Case{"x + a[i] * 2", "(+ x (* ([] a i) 2))"},
    Case{"a[b[1]]", "([] a ([] b 1))"}, Case{"(a).b", "a.b"}};

INSTANTIATE_TEST_SUITE_P(
    NamesAndSubscripts, ExprGrammarTest,
    ::testing::ValuesIn(kNamesAndSubscriptsCases));

// A character stands for its code, so 'A' is 65, and the leading zero of 017 makes it octal: 1 * 8
// + 7 = 15. Comments between tokens leave no trace in the tree.
const Case kLiteralsCases[] = {
    Case{"NULL", "NULL"}, Case{"null + 1", "(+ NULL 1)"}, Case{"TRUE && false", "(&& TRUE FALSE)"},
    Case{"'A' + 0x10", "(+ 65 16)"}, Case{"017", "15"}, Case{"\"a\\\"b\"", "\"a\"b\""},
    Case{"2.5", "2.5"}, Case{"a /* note */ + // rest\n b", "(+ a b)"}};

INSTANTIATE_TEST_SUITE_P(
    Literals, ExprGrammarTest,
    ::testing::ValuesIn(kLiteralsCases));

// Angle brackets hold the arguments. Count prints 80 for "10 * 8", while f keeps "a + 1" as a
// tree. A member of a call result builds a dot node, because f<1> cannot become part of a dotted
// name.
const Case kCallsCases[] = {
    Case{"f( 1 )", "f<1>"}, Case{"f( a + 1 ) * 2", "(* f<(+ a 1)> 2)"},
    Case{"f( 1 ).y", "(. f<1> y)"}, Case{"f( f( 2 ) )", "f<f<2>>"},
    Case{"Count( 10 * 8 )", "Count<80>"}, Case{"Count( 5 ) + 1", "(+ Count<5> 1)"},
    Case{"Label( Customer )", "Label<\"Customer\">"}, Case{"F( 1 )", "F<1>"}};

INSTANTIATE_TEST_SUITE_P(
    Calls, ExprGrammarTest,
    ::testing::ValuesIn(kCallsCases));

struct ErrorCase {
  const char* text;
  // Put in as the left operand when the text starts with a binary operator: "> 5" with Amount
  // becomes "(> Amount 5)". A leading minus is read as a unary sign instead, so "-5" takes no
  // name.
  const char* leadingName;
  const char* tree;
  Texts messages;
};

class ExprErrorTest : public ExprParseTest, public ::testing::WithParamInterface<ErrorCase> {};

TEST_P(ExprErrorTest, ReportsAndKeepsWhatItCan) {
  EXPECT_EQ(Parse(GetParam().text, GetParam().leadingName), GetParam().tree);
  EXPECT_EQ(Messages(), GetParam().messages);
}

// Where it can, recovery drops the misplaced part and keeps an operand, so "5 6" gives 5 and "a +"
// gives a. One fault may lead to several messages, and their order is part of the test. Long
// operands are cut: of the 52 letters in the quoted string, 50 appear in the message.
const ErrorCase kMessagesCases[] = {
    ErrorCase{"a !", "", "a", {"101: Misplaced operator !"}},
    ErrorCase{"] a", "", "a", {"101: Misplaced operator ]"}},
    ErrorCase{"> 5", "", "5", {"101: Misplaced operator >"}},
    ErrorCase{"5 6", "", "5", {"101: Unexpected operand 6"}},
    ErrorCase{"5 \"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwxyz\"", "", "5",
              {"101: Unexpected operand \"abcdefghijklmnopqrstuvwxyzabcdefghijklmnopqrstuvwx"}},
    ErrorCase{"(a, b)", "", "(none)", {"101: Incomplete expression"}},
    ErrorCase{"1 (b)", "", "1", {"101: ( after an operand", "101: Unexpected operand b"}},
    ErrorCase{"a : b", "", "(none)", {"101: : without ?", "101: Incomplete expression"}},
    ErrorCase{"a }", "", "a", {"101: Unexpected }"}},
    ErrorCase{"1 { 2", "", "1", {"101: { not after a name", "101: Unexpected operand 2"}},
    ErrorCase{"()", "", "(none)", {"101: Operand missing", "101: Operand missing", "101: Incomplete expression"}},
    ErrorCase{"a +", "", "a", {"101: Operand missing"}},
    ErrorCase{"1::2", "", "(none)", {"101: Misplaced operator ::", "101: Incomplete expression"}},
    ErrorCase{"f(1)::g", "", "(none)", {"101: Misplaced operator ::", "101: Incomplete expression"}},
    ErrorCase{"obj.Do( 1 )", "", "(none)", {"101: Call not allowed", "101: Incomplete expression"}},
    ErrorCase{"Missing( 1 ) + 2", "", "2", {"101: Call not allowed"}},
    ErrorCase{"Comp( 1 )", "", "(none)",
              {"101: Call not allowed", "101: No operand", "101: Incomplete expression"}},
    ErrorCase{"f { }", "", "(none)", {"101: Block not allowed", "101: Unexpected }", "101: Incomplete expression"}},
    ErrorCase{"f(", "", "(none)", {"101: Incomplete expression", "101: Incomplete expression"}},
    ErrorCase{"defined(X)", "", "(none)", {"101: Call not allowed", "101: Incomplete expression"}},
    ErrorCase{"> 5", "Amount", "(> Amount 5)", {}},
    ErrorCase{"== \"x\" || Amount < 2", "Amount", "(|| (== Amount \"x\") (< Amount 2))", {}},
    ErrorCase{"-5", "Amount", "(u- 5)", {}}};

INSTANTIATE_TEST_SUITE_P(
    Messages, ExprErrorTest,
    ::testing::ValuesIn(kMessagesCases));

TEST_F(ExprParseTest, StopsAtTheParenthesisOfItsOwnLevel) {
  const XiResStringStream stream = Stream("a + (b) ) c");
  (void)stream->GetToken();
  // The pair around b belongs to the expression; the next closing parenthesis has no partner and
  // ends it without a message. It stays the current token, so the caller can check it before
  // reading on to c.
  EXPECT_EQ(Print(stream->ParseExpression(scope, XiString(), false)), "(+ a b)");
  EXPECT_EQ(stream->GetCurrentToken()->GetKind(), XiResTokenKind::CloseParen);
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(std::string(stream->GetCurrentToken()->GetText().GetText()), "c");
  EXPECT_EQ(Messages(), Texts());
}

TEST_F(ExprParseTest, EndOfInputInsideAnExpressionIsAnErrorUnlessAllowed) {
  const XiResStringStream stream = Stream("a + b");
  (void)stream->GetToken();
  // The last argument says whether the input may end here. With false, even the complete "a + b"
  // is given up; MessagesNameTheFileAndLine passes true and gets its tree.
  EXPECT_EQ(Print(stream->ParseExpression(scope, XiString(), false)), "(none)");
  EXPECT_EQ(Messages(), Texts{"101: Incomplete expression"});
}

// The first GetToken passes both #define lines and stops at defined. Z counts as defined even
// without a body, and Y is not defined, which gives TRUE, then ! FALSE, then TRUE.
TEST_F(ExprParseTest, DefinedReadsSymbolsInPreprocessorMode) {
  const XiResStringStream stream = Stream("#define X 1\n#define Z\ndefined(X) && !defined Y && defined Z\n");
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(Print(stream->ParseExpressionBody(scope, true, true, XiString())), "(&& (&& TRUE (! FALSE)) TRUE)");
  EXPECT_EQ(Messages(), Texts());
}

// The name after a bare defined is read as #ifdef reads it, never replaced by
// the symbol's body: otherwise "defined X" would test the symbol "1".
TEST_F(ExprParseTest, DefinedDoesNotExpandItsName) {
  const XiResStringStream stream = Stream("#define X 1\ndefined X\n");
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(Print(stream->ParseExpressionBody(scope, true, true, XiString())), "TRUE");
  EXPECT_EQ(Messages(), Texts());
}

// Y stands where the closing parenthesis belongs. The answer for X, which is not defined, is kept
// all the same.
TEST_F(ExprParseTest, DefinedWithoutItsClosingParenthesis) {
  const XiResStringStream stream = Stream("defined( X Y\n");
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(Print(stream->ParseExpressionBody(scope, true, true, XiString())), "FALSE");
  EXPECT_EQ(Messages(), Texts{"101: Operand missing"});
}

// The condition ends with its line, so the + finds no operand and the 2 on the next line is not
// taken in.
TEST_F(ExprParseTest, PreprocessorModeEndsWithTheLine) {
  const XiResStringStream stream = Stream("1 +\n2\n");
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(Print(stream->ParseExpressionBody(scope, true, true, XiString())), "1");
  EXPECT_EQ(Messages(), Texts{"101: Operand missing"});
}

// A #if line met in the middle of an expression is read by the same parser;
// the expression around it goes on where it stood.
TEST_F(ExprParseTest, ConditionLineInsideAnExpressionKeepsTheOuterState) {
  // 2 * 3 is 6, which counts as true, so the branch with 2 is read and becomes the right operand
  // of the waiting +.
  EXPECT_EQ(Parse("1 +\n#if 2 * 3\n2\n#else\n3\n#endif\n"), "(+ 1 2)");
  EXPECT_EQ(Messages(), Texts());
}

// The call expands to ((a + 1) * 2). Without the parentheses around x in the body, 1 * 2 would be
// grouped first.
TEST_F(ExprParseTest, DefineSymbolsStandForTheirBodies) {
  EXPECT_EQ(Parse("#define TWICE(x) ((x) * 2)\nTWICE(a + 1)"), "(* (+ a 1) 2)");
  EXPECT_EQ(Messages(), Texts());
}

// Parentheses build no nodes, so 5000 pairs add nothing to the depth of the tree.
TEST_F(ExprParseTest, DeepParenthesesAreReadWithoutNesting) {
  const std::string text = std::string(5000, '(') + "a" + std::string(5000, ')');
  EXPECT_EQ(Parse(text.c_str()), "a");
  EXPECT_EQ(Messages(), Texts());
}

// Each ! adds one level above the leaf a, so the first text is one level too deep. The chain
// groups to the left and gains one level with each +, so it exceeds the limit by one as well.
TEST_F(ExprParseTest, RefusesTreesDeeperThanTheLimit) {
  const std::string prefix = std::string(kMaxExpressionDepth, '!') + "a";
  EXPECT_EQ(Parse(prefix.c_str()), "(none)");
  std::string chain = "a";
  for (int32_t index = 0; index < kMaxExpressionDepth; ++index)
    chain += " + a";
  EXPECT_EQ(Parse(chain.c_str()), "(none)");
  EXPECT_EQ(Messages(), (Texts{"101: Expression nested too deeply.", "101: Expression nested too deeply."}));
}

// The leaf counts as a level, so one ! fewer than the limit comes to exactly the limit.
TEST_F(ExprParseTest, AcceptsTreesUpToTheLimit) {
  const std::string text = std::string(kMaxExpressionDepth - 1, '!') + "a";
  EXPECT_NE(Parse(text.c_str()), "(none)");
  EXPECT_EQ(Messages(), Texts());
}

// At two levels the text would read "f( f( 1 ) ) + 2". Just the first message is compared, so the
// calls around the refused one may add messages of their own.
TEST_F(ExprParseTest, RefusesCallsNestedBeyondTheLimit) {
  std::string text;
  for (int32_t index = 0; index < 2 * kMaxExpressionNesting; ++index)
    text += "f( ";
  text += "1";
  for (int32_t index = 0; index < 2 * kMaxExpressionNesting; ++index)
    text += " )";
  text += " + 2";
  (void)Parse(text.c_str());
  ASSERT_FALSE(Messages().empty());
  EXPECT_EQ(Messages().front(), "101: Expression nested too deeply.");
}

TEST_F(ExprParseTest, MessagesNameTheFileAndLine) {
  const std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / "exprsyntax";
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "expr.krp";
  // The temporary stream is destroyed at the end of this statement, so the file is written and
  // closed before it is read below.
  std::ofstream(file) << "a +\nb c\n";
  const XiResFileStream stream(new XiResFileStreamImp(XiString(file.c_str()), XiString(), sink, nullptr, XiString()));
  ASSERT_TRUE(stream->GetToken());
  EXPECT_EQ(Print(stream->ParseExpression(scope, XiString(), true)), "(+ a b)");
  EXPECT_EQ(Messages(), Texts{"101: Error in line 2 of file " + file.string() + ": Unexpected operand c"});
  std::filesystem::remove_all(folder);
}

// Braces with named arguments are accepted here, where the error table refuses "obj.Do( 1 )".
TEST_F(ExprParseTest, NamedArgumentBlockOfAMemberCall) {
  EXPECT_EQ(Parse("obj.Do { x( 1 ) }"), "(. obj Do{x=1})");
  EXPECT_EQ(Messages(), Texts());
}

// Text keeps its argument as a tree, and after the closing brace the outer expression goes on with
// + 1.
TEST_F(ExprParseTest, CompositeActionReadsItsBlockAsAResource) {
  EXPECT_EQ(Parse("Comp { Width( 3 ) Text( a + 1 ) } + 1"), "(+ Comp{Width=3 Text=(+ a 1)} 1)");
  EXPECT_EQ(Messages(), Texts());
}

// Both numbers are codes of the operator table; reduce is true when the stacked operator has to
// take its operands before the incoming one is pushed.
struct ReduceCase {
  int32_t stacked;
  int32_t incoming;
  bool reduce;
};

class ShouldReduceTest : public ::testing::TestWithParam<ReduceCase> {};

TEST_P(ShouldReduceTest, ComparesPrecedenceThenAssociativity) {
  EXPECT_EQ(ShouldReduce(GetResOperatorEntry(GetParam().stacked), GetResOperatorEntry(GetParam().incoming)),
            GetParam().reduce);
}

// Pairs of equal codes show associativity at work: 3 over 3 reduces, 35 over 35 waits.
const ReduceCase kTableCases[] = {
    ReduceCase{13, 16, true},   // a * b + : reduce the product
    ReduceCase{16, 13, false},  // a + b * : keep the sum
    ReduceCase{16, 17, true},   // left-associative
    ReduceCase{35, 35, false},  // = is right-associative
    ReduceCase{33, 33, false},  // ? is right-associative
    ReduceCase{9, 13, true},    // unary - binds more tightly than *
    ReduceCase{0, 3, true},     // :: before .
    ReduceCase{3, 3, true},     // . is left-associative
    ReduceCase{46, 46, true},   // a ")" meets its "("
    ReduceCase{31, 32, true},   // && before ||
    ReduceCase{32, 31, false}};

INSTANTIATE_TEST_SUITE_P(Table, ShouldReduceTest,
                         ::testing::ValuesIn(kTableCases));

TEST(XiResOperatorTable, MarkersBuildNoNode) {
  for (const int32_t code : {2, 46, 47}) {
    EXPECT_EQ(GetResOperatorEntry(code).nodeOperator, XiExprOperator::None) << code;
    EXPECT_EQ(GetResOperatorEntry(code).precedence, 15) << code;
  }
  // Spot checks that rows match their codes: with 21 and 23 swapped, <= would silently build the
  // node of >=.
  EXPECT_EQ(GetResOperatorEntry(34).nodeOperator, XiExprOperator::Conditional);
  EXPECT_EQ(GetResOperatorEntry(21).nodeOperator, XiExprOperator::LessOrEqual);
  EXPECT_EQ(GetResOperatorEntry(23).nodeOperator, XiExprOperator::GreaterOrEqual);
  EXPECT_EQ(GetResOperatorEntry(45).nodeOperator, XiExprOperator::BitOrAssign);
  EXPECT_TRUE(GetResOperatorEntry(4).unary);
  EXPECT_FALSE(GetResOperatorEntry(4).rightAssociative);
}

} // namespace

}  // namespace xiresexprsyntaxtest
