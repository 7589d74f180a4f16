/*
 * Compares the operator texts and precedences with a reference table that has one row for each
 * operator code. The tests walk that table through the lookups by enum, then try styles and codes
 * outside the valid range, and finally ask core by plain numbers once the texts have been
 * installed. A change to an operator's text or rank has to be made in the table as well, or the
 * table test fails.
 */
#include "script/expr/XiExprText.h"

#include "core/XiOperatorText.h"

#include <gtest/gtest.h>

namespace xiexprtexttest {

namespace {

struct Row {
  // The numeric value of the XiExprOperator, running from 0 to 45.
  int32_t code;
  const char* script;
  const char* sql;
  // Differs from the sql column in one row, code 25, where " EXACTLY " becomes " LIKE ".
  const char* databaseSql;
  // Leading and trailing spaces are part of the text: " plus " stands between operands, while
  // "negative " goes in front of one.
  const char* description;
  // A lower number binds tighter, so times (3) goes before plus (4). Codes 0, 43 and 44 have no
  // rank and carry 0.
  int32_t precedence;
};

// Every operator, its four texts and its precedence.
const Row kRows[] = {
    {0, "", "", "", "", 0},
    {1, "[", "[", "[", "[", 1},
    {2, ".", ".", ".", ".", 1},
    {3, "++", "++", "++", "++", 1},
    {4, "--", "--", "--", "--", 1},
    {5, "++", "++", "++", "++", 2},
    {6, "--", "--", "--", "--", 2},
    {7, "+", "+", "+", "+", 2},
    {8, "-", "-", "-", "negative ", 2},
    {9, "!", "NOT ", "NOT ", "not ", 2},
    {10, "~", "~", "~", "bitwise complement of ", 2},
    {11, "*", "*", "*", " times ", 3},
    {12, "/", "/", "/", " divided by ", 3},
    {13, "%", " MOD ", " MOD ", " modulo ", 3},
    {14, "+", "+", "+", " plus ", 4},
    {15, "-", "-", "-", " minus ", 4},
    {16, "<<", "<<", "<<", " left shifted by ", 5},
    {17, ">>", ">>", ">>", " right shifted by ", 5},
    {18, "<=", "<=", "<=", " less than or equal to ", 6},
    {19, ">=", ">=", ">=", " greater than or equal to ", 6},
    {20, "<", "<", "<", " less than ", 6},
    {21, ">", ">", ">", " greater than ", 6},
    {22, "==", "=", "=", " equal to ", 7},
    {23, "!=", "<>", "<>", " not equal to ", 7},
    {24, " LIKE ", " LIKE ", " LIKE ", " like ", 7},
    {25, " EXACTLY ", " EXACTLY ", " LIKE ", " exactly like ", 7},
    {26, "&", "&", "&", " bitwise and ", 8},
    {27, "^", "^", "^", " bitwise xor ", 9},
    {28, "|", "|", "|", " bitwise or ", 10},
    {29, "&&", " AND ", " AND ", " and ", 11},
    {30, "||", " OR ", " OR ", " or ", 12},
    {31, "?", "?", "?", "?", 13},
    {32, "=", "=", "=", " gets ", 14},
    {33, "*=", "=", "=", "*=", 14},
    {34, "/=", "=", "=", "/=", 14},
    {35, "%=", "=", "=", "%=", 14},
    {36, "+=", "=", "=", "+=", 14},
    {37, "-=", "=", "=", "-=", 14},
    {38, "<<=", "=", "=", "<<=", 14},
    {39, ">>=", "=", "=", ">>=", 14},
    {40, "&=", "=", "=", "&=", 14},
    {41, "^=", "=", "=", "^=", 14},
    {42, "|=", "=", "=", "|=", 14},
    {43, "::", "::", "::", "::", 0},
    {44, "ValueAssign", "ValueAssign", "ValueAssign", "ValueAssign ", 0},
    {45, "ConvertToVariable", "ConvertToVariable", "ConvertToVariable", "ConvertToVariable ", 2},
};

// The casts check no range, which lets the tests pass codes such as 46 or -1 and styles such as 7.
XiExprOperator Op(int32_t code) { return static_cast<XiExprOperator>(code); }
XiExprStyle Style(int32_t style) { return static_cast<XiExprStyle>(style); }

TEST(XiExprText, EveryOperatorHasItsTextsAndPrecedence) {
  // Stops the build when an operator is added without a row here.
  static_assert(std::size(kRows) == kExprOperatorCount);
  for (const Row& row : kRows) {
    const XiExprOperator op = Op(row.code);
    EXPECT_EQ(OperatorText(XiExprStyle::Script, op), row.script) << row.code;
    // The postfix style has no column of its own because it shares the script texts.
    EXPECT_EQ(OperatorText(XiExprStyle::Postfix, op), row.script) << row.code;
    EXPECT_EQ(OperatorText(XiExprStyle::Sql, op), row.sql) << row.code;
    EXPECT_EQ(OperatorText(XiExprStyle::DatabaseSql, op), row.databaseSql) << row.code;
    EXPECT_EQ(OperatorText(XiExprStyle::Description, op), row.description) << row.code;
    EXPECT_EQ(OperatorPrecedence(op), row.precedence) << row.code;
  }
}

TEST(XiExprText, ClosingTextsOnlyForIndexAndConditional) {
  for (int32_t code = 0; code < kExprOperatorCount; ++code) {
    // The index operator closes with "]" and the conditional with "?"; the answer is the same in
    // the five styles.
    const char* expected = code == 1 ? "]" : code == 31 ? "?" : "";
    for (int32_t style = 0; style <= 4; ++style)
      EXPECT_EQ(OperatorCloseText(Style(style), Op(code)), expected) << code << " " << style;
  }
}

TEST(XiExprText, UnknownStylesAndCodesHaveNoText) {
  for (int32_t code = 0; code < kExprOperatorCount; ++code) {
    EXPECT_EQ(OperatorText(Style(7), Op(code)), "") << code;
    EXPECT_EQ(OperatorText(Style(-1), Op(code)), "") << code;
    EXPECT_EQ(OperatorCloseText(Style(7), Op(code)), "") << code;
  }
  // Codes end at 45, so 46 is the first one past the table. Both ends give an empty text, and an
  // unknown code has precedence 0.
  EXPECT_EQ(OperatorText(XiExprStyle::Script, Op(46)), "");
  EXPECT_EQ(OperatorText(XiExprStyle::Script, Op(-1)), "");
  EXPECT_EQ(OperatorPrecedence(Op(99)), 0);
}

TEST(XiExprText, ComparesPrecedence) {
  struct Case {
    int32_t a;
    int32_t b;
    int32_t expected;
  };
  // The result is the sign of the comparison: codes 9 and 22 have precedences 2 and 7, giving -1.
  // Codes 8 and 0 give 1, as 2 is above 0, and codes 1 and 2 share rank 1 and give 0.
  const Case cases[] = {
      {9, 22, -1}, {22, 24, 0}, {29, 9, 1}, {11, 14, -1}, {14, 11, 1},
      {31, 32, -1}, {31, 31, 0}, {8, 0, 1}, {1, 2, 0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ComparePrecedence(Op(c.a), Op(c.b)), c.expected) << c.a << " " << c.b;
}

TEST(XiExprText, InstallingMakesCoreAnswer) {
  InstallOperatorTexts();
  // Code 25 tells the two SQL styles apart: style 2 answers " LIKE " and not " EXACTLY ", so it is
  // the database column.
  EXPECT_EQ(GetOperatorText(2, 25), " LIKE ");
  EXPECT_EQ(GetOperatorText(3, 36), "+=");
  EXPECT_EQ(GetOperatorClosingText(0, 1), "]");
}

} // namespace

}  // namespace xiexprtexttest
