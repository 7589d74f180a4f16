/*
 * Checks the exact text that binary expression nodes print in five styles: script, SQL, database
 * SQL, description and postfix. The tests build small trees from variables and constants, print
 * them through one helper and compare whole strings, blanks included. Two table-driven suites
 * cover operator spelling and the treatment of NULL, and the remaining tests cover parentheses,
 * LIKE patterns and nullable columns. DatabaseSql gets the most attention because it rewrites
 * conditions, whereas the other styles keep the shape of the tree.
 */
#include "script/expr/XiExprBinary.h"

#include "core/XiExprTextInfo.h"
#include "script/tests/ExprTestNodes.h"

#include <gtest/gtest.h>

#include <string>

namespace xiexprbinarytexttest {

namespace {

using Op = XiExprOperator;
using S = XiExprStyle;
using C = XiTypeCode;

class XiExprBinaryText : public ::testing::Test {
protected:
  // SetUp runs after the member initializers, so a, b and c already exist when the installation
  // happens; only nodes made in a test body can count on it.
  void SetUp() override { InstallExprForTests(); }

  XiExpr a = VariableNode("a", C::LongInt);
  XiExpr b = VariableNode("b", C::LongInt);
  XiExpr c = VariableNode("c", C::LongInt);
};

// Either operand may be an empty handle; EmptyOperandPrintsNull relies on that.
XiExpr Binary(Op op, const XiExpr& left, const XiExpr& right) {
  return XiExprBinaryImp::Make(op, left, right);
}

// Returning std::string makes EXPECT_EQ compare characters instead of pointers and keeps the
// result independent of the text object's lifetime.
std::string Print(const XiExpr& node, S style) {
  return node->GetTextInStyle(style).GetText();
}

// The expected text of one operator applied to a and b. Symbols have one blank on each side, but
// word operators bring blanks of their own, hence the doubled blanks in "a  MOD  b" and the
// trailing one in the postfix text "a b  EXACTLY ".
struct StyleCase {
  Op op;
  const char* script;
  const char* sql;
  const char* databaseSql;
  const char* description;
  const char* postfix;
};

class XiExprBinaryStyles : public XiExprBinaryText, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(XiExprBinaryStyles, PrintsEveryStyle) {
  // This local c hides the fixture's variable c, so c.op reads the table row.
  const StyleCase& c = GetParam();
  const XiExpr node = Binary(c.op, a, b);
  EXPECT_EQ(Print(node, S::Script), c.script);
  EXPECT_EQ(Print(node, S::Sql), c.sql);
  EXPECT_EQ(Print(node, S::DatabaseSql), c.databaseSql);
  EXPECT_EQ(Print(node, S::Description), c.description);
  EXPECT_EQ(Print(node, S::Postfix), c.postfix);
}

// Postfix keeps the script symbol even where SQL spells the operator differently: Modulo is "MOD"
// in SQL but "a b %" in postfix. Exactly is the one row whose two SQL styles differ, and Index
// closes its bracket in every style but postfix.
const StyleCase kXiExprBinaryStylesCases[] = {
    StyleCase{Op::Add, "a + b", "a + b", "a + b", "a  plus  b", "a b +"},
    StyleCase{Op::Equal, "a == b", "a = b", "a = b", "a  equal to  b", "a b =="},
    StyleCase{Op::NotEqual, "a != b", "a <> b", "a <> b", "a  not equal to  b", "a b !="},
    StyleCase{Op::Exactly, "a  EXACTLY  b", "a  EXACTLY  b", "a  LIKE  b", "a  exactly like  b",
              "a b  EXACTLY "},
    StyleCase{Op::Modulo, "a % b", "a  MOD  b", "a  MOD  b", "a  modulo  b", "a b %"},
    StyleCase{Op::And, "a && b", "a  AND  b", "a  AND  b", "a  and  b", "a b &&"},
    StyleCase{Op::Index, "a [ b ]", "a [ b ]", "a [ b ]", "a [ b ]", "a b ["}};

// Cases are named by their position from 0, so a failure in case 3 is the Exactly row; inserting a
// row renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Operators, XiExprBinaryStyles,
    ::testing::ValuesIn(kXiExprBinaryStylesCases));

// Parentheses appear only around an operand that binds looser than its parent: the sum inside the
// product needs them, the product inside the sum does not, on either side.
TEST_F(XiExprBinaryText, ParenthesisesLooserOperands) {
  EXPECT_EQ(Print(Binary(Op::Times, Binary(Op::Add, a, b), c), S::Script), "( a + b ) * c");
  EXPECT_EQ(Print(Binary(Op::Add, Binary(Op::Times, a, b), c), S::Script), "a * b + c");
  EXPECT_EQ(Print(Binary(Op::Add, a, Binary(Op::Times, b, c)), S::Script), "a + b * c");
}

// With a=10, b=5 and c=2 the first tree is 10-(5-2)=7, while the unbracketed text would mean
// 10-5-2=3. A right operand of equal precedence therefore needs parentheses and a left one does
// not.
TEST_F(XiExprBinaryText, EqualPrecedenceGroupsToTheLeft) {
  EXPECT_EQ(Print(Binary(Op::Subtract, a, Binary(Op::Subtract, b, c)), S::Script), "a - ( b - c )");
  EXPECT_EQ(Print(Binary(Op::Subtract, Binary(Op::Subtract, a, b), c), S::Script), "a - b - c");
}

// The order of the tokens carries the grouping: "a b c - -" is a-(b-c), whereas (a-b)-c would be
// "a b - c -".
TEST_F(XiExprBinaryText, PostfixWritesNoParentheses) {
  const XiExpr node = Binary(Op::Times, Binary(Op::Add, a, b), c);
  EXPECT_EQ(Print(node, S::Postfix), "a b + c *");
  EXPECT_EQ(Print(Binary(Op::Subtract, a, Binary(Op::Subtract, b, c)), S::Postfix), "a b c - -");
}

// An empty operand prints like a NULL constant, and in DatabaseSql it also triggers the IS NULL
// rewrite, which moves the remaining operand to the front.
TEST_F(XiExprBinaryText, EmptyOperandPrintsNull) {
  EXPECT_EQ(Print(Binary(Op::Add, XiExpr(), b), S::Script), "NULL + b");
  EXPECT_EQ(Print(Binary(Op::Add, a, XiExpr()), S::Sql), "a + NULL");
  EXPECT_EQ(Print(Binary(Op::Equal, XiExpr(), b), S::DatabaseSql), "b IS NULL");
}

// One operator applied to x and a NULL constant; nullOnLeft selects the side on which the NULL
// stands.
struct NullCase {
  Op op;
  bool nullOnLeft;
  const char* script;
  const char* databaseSql;
};

class XiExprBinaryNullText : public XiExprBinaryText, public ::testing::WithParamInterface<NullCase> {};

TEST_P(XiExprBinaryNullText, RewritesNullForDatabases) {
  const NullCase& c = GetParam();
  const XiExpr x = VariableNode("x", C::LongInt);
  const XiExpr node = c.nullOnLeft ? Binary(c.op, Null(), x) : Binary(c.op, x, Null());
  EXPECT_EQ(Print(node, S::Script), c.script);
  EXPECT_EQ(Print(node, S::DatabaseSql), c.databaseSql);
}

// Database text has three outcomes for conditions. Equality tests become IS NULL or IS NOT NULL,
// with x in front whichever side held the NULL; orderings and LIKE become "0!=0", which is never
// true; AND and OR drop the NULL and leave the other operand.
const NullCase kXiExprBinaryNullTextCases[] = {
    NullCase{Op::Equal, false, "x == NULL", "x IS NULL"},
    NullCase{Op::NotEqual, false, "x != NULL", "x IS NOT NULL"},
    NullCase{Op::Equal, true, "NULL == x", "x IS NULL"},
    NullCase{Op::Less, true, "NULL < x", "0!=0"},
    NullCase{Op::GreaterOrEqual, false, "x >= NULL", "0!=0"},
    NullCase{Op::Like, false, "x  LIKE  NULL", "0!=0"},
    NullCase{Op::And, false, "x && NULL", "x"},
    NullCase{Op::Or, true, "NULL || x", "x"},
    // Terms keep their NULL: "0!=0" is a condition, not a term.
    NullCase{Op::Add, false, "x + NULL", "x + NULL"},
    NullCase{Op::Times, true, "NULL * x", "NULL * x"}};

INSTANTIATE_TEST_SUITE_P(
    Operators, XiExprBinaryNullText,
    ::testing::ValuesIn(kXiExprBinaryNullTextCases));

// The comparison's left operand is a sum that contains NULL, not a NULL constant, so the
// comparison itself is not replaced. Were the inner sum rewritten, the text would become the
// malformed "0!=0 > 5".
TEST_F(XiExprBinaryText, ArithmeticWithNullStaysValidSqlInsideAComparison) {
  const XiExpr x = VariableNode("x", C::LongInt);
  const XiExpr node = Binary(Op::Greater, Binary(Op::Add, x, Null()), Long(5));
  EXPECT_EQ(Print(node, S::DatabaseSql), "x + NULL > 5");
}

// The script wildcard * turns into %, while the underscore, an ordinary character in a script
// pattern but a wildcard in SQL, gets an escape. The other two styles keep the pattern as written,
// in double quotes.
TEST_F(XiExprBinaryText, LikePatternBecomesSqlPatternWithEscape) {
  const XiExpr name = VariableNode("name", C::VarString);
  const XiExpr node = Binary(Op::Like, name, Text("a*b_c"));
  EXPECT_EQ(Print(node, S::DatabaseSql), "name  LIKE  'a%b~_c' ESCAPE '~'");
  EXPECT_EQ(Print(node, S::Sql), "name  LIKE  \"a*b_c\"");
  EXPECT_EQ(Print(node, S::Script), "name  LIKE  \"a*b_c\"");
}

// The escape character must not occur in the pattern: "a~_" already holds ~, so | is taken
// instead. A percent sign is literal in a script pattern and is escaped like the underscore.
TEST_F(XiExprBinaryText, LikeEscapeAvoidsCharactersOfThePattern) {
  const XiExpr name = VariableNode("name", C::VarString);
  EXPECT_EQ(Print(Binary(Op::Like, name, Text("a~_")), S::DatabaseSql),
            "name  LIKE  'a~|_' ESCAPE '|'");
  EXPECT_EQ(Print(Binary(Op::Like, name, Text("50%")), S::DatabaseSql),
            "name  LIKE  '50~%' ESCAPE '~'");
}

// The ESCAPE clause is added only when some character was escaped; the % and _ that come from *
// and ? are meant as wildcards. Exactly shares this conversion in DatabaseSql.
TEST_F(XiExprBinaryText, LikeWithoutSqlWildcardsNeedsNoEscape) {
  const XiExpr name = VariableNode("name", C::VarString);
  EXPECT_EQ(Print(Binary(Op::Like, name, Text("a*?")), S::DatabaseSql), "name  LIKE  'a%_'");
  EXPECT_EQ(Print(Binary(Op::Exactly, name, Text("a*")), S::DatabaseSql), "name  LIKE  'a%'");
  EXPECT_EQ(Print(Binary(Op::Exactly, name, Text("a*")), S::Sql), "name  EXACTLY  \"a*\"");
}

// The first pattern is a\*b\? once C++ has read the literal. The backslash is dropped and the next
// character taken literally; * and ? mean nothing special to SQL LIKE, so they need no escape, but
// _ still does. A backslash at the end has nothing to protect and disappears.
TEST_F(XiExprBinaryText, BackslashKeepsAPatternCharacterLiteral) {
  const XiExpr name = VariableNode("name", C::VarString);
  EXPECT_EQ(Print(Binary(Op::Like, name, Text("a\\*b\\?")), S::DatabaseSql), "name  LIKE  'a*b?'");
  EXPECT_EQ(Print(Binary(Op::Like, name, Text("a\\_")), S::DatabaseSql),
            "name  LIKE  'a~_' ESCAPE '~'");
  EXPECT_EQ(Print(Binary(Op::Like, name, Text("a\\")), S::DatabaseSql), "name  LIKE  'a'");
}

// The tab must come out as one backslash and a t. Escaping the finished pattern a second time
// would double that backslash.
TEST_F(XiExprBinaryText, PatternControlCharactersAreEscapedOnce) {
  const XiExpr name = VariableNode("name", C::VarString);
  EXPECT_EQ(Print(Binary(Op::Like, name, Text("a\t*")), S::DatabaseSql), "name  LIKE  'a\\t%'");
}

// With no unused candidate left, the choice falls back to ~, which must then be escaped itself: ~
// becomes ~~, the characters |@^# pass unchanged and % becomes ~%.
TEST_F(XiExprBinaryText, PatternHoldingEveryEscapeCandidateEscapesTheEscape) {
  const XiExpr name = VariableNode("name", C::VarString);
  EXPECT_EQ(Print(Binary(Op::Like, name, Text("~|@^#%")), S::DatabaseSql),
            "name  LIKE  '~~|@^#~%' ESCAPE '~'");
}

// A variable's name is printed untouched even if it looks like a pattern. In the sum, the literal
// "a_" is not itself the right operand of LIKE, so its underscore stays unescaped although its
// quotes are still the SQL ones.
TEST_F(XiExprBinaryText, OnlyStringLiteralsAreRewrittenAsPatterns) {
  const XiExpr name = VariableNode("name", C::VarString);
  const XiExpr column = VariableNode("pat_1*", C::VarString);
  EXPECT_EQ(Print(Binary(Op::Like, name, column), S::DatabaseSql), "name  LIKE  pat_1*");
  const XiExpr joined = Binary(Op::Add, Text("a_"), column);
  EXPECT_EQ(Print(Binary(Op::Like, name, joined), S::DatabaseSql),
            "name  LIKE  'a_' + pat_1*");
}

// NULL counts as smaller than the constant, so a condition that a small value would meet gets an
// OR branch for NULL. What matters is the direction seen from the column: 5 > q is extended just
// as q < 5 is, while q > 5 is not. NotEqual is extended too, Equal is not.
TEST_F(XiExprBinaryText, NullableColumnComparedWithConstantAlsoMatchesNull) {
  const XiExpr q = VariableNode("q", C::LongInt);
  // The expectations below hold only for a column that may start as NULL, so the type's default is
  // confirmed first.
  ASSERT_TRUE(q->GetType()->GetStartsNull());
  EXPECT_EQ(Print(Binary(Op::Less, q, Long(5)), S::DatabaseSql), " ( q < 5 OR q IS NULL ) ");
  EXPECT_EQ(Print(Binary(Op::LessOrEqual, q, Long(5)), S::DatabaseSql),
            " ( q <= 5 OR q IS NULL ) ");
  EXPECT_EQ(Print(Binary(Op::Greater, Long(5), q), S::DatabaseSql), " ( 5 > q OR q IS NULL ) ");
  EXPECT_EQ(Print(Binary(Op::NotEqual, q, Long(5)), S::DatabaseSql), " ( q <> 5 OR q IS NULL ) ");
  EXPECT_EQ(Print(Binary(Op::GreaterOrEqual, q, Long(5)), S::DatabaseSql), "q >= 5");
  EXPECT_EQ(Print(Binary(Op::Greater, q, Long(5)), S::DatabaseSql), "q > 5");
  EXPECT_EQ(Print(Binary(Op::Equal, q, Long(5)), S::DatabaseSql), "q = 5");
  EXPECT_EQ(Print(Binary(Op::Less, q, Long(5)), S::Sql), "q < 5");
}

TEST_F(XiExprBinaryText, ColumnThatNeverStartsNullIsComparedPlainly) {
  XiValueType type = TypeOfCode(C::LongInt);
  // The flag is set before the node is built, so the result does not depend on whether the node
  // shares or copies the type.
  type->SetStartsNull(false);
  const XiExpr q = VariableNode("q", type);
  EXPECT_EQ(Print(Binary(Op::Less, q, Long(5)), S::DatabaseSql), "q < 5");
}

// The pattern "x_*" needs both a wildcard conversion and an escape, so the two routes would differ
// visibly if one of them skipped the database rewriting.
TEST_F(XiExprBinaryText, TextInStyleEqualsTextWithNewTextInfo) {
  const XiExpr node = Binary(Op::Like, VariableNode("n", C::VarString), Text("x_*"));
  const XiExprTextInfo info(new XiExprTextInfoImp(S::DatabaseSql, true));
  EXPECT_EQ(std::string(node->GetText(*info).GetText()), Print(node, S::DatabaseSql));
}

} // namespace

}  // namespace xiexprbinarytexttest
