/*
 * Keeps two constant text tables and a precedence table, all indexed by operator code, and answers
 * lookups from them. Text lookups go through Cell, which turns the style into a column and gives
 * an empty text when the style or the code has no entry; precedence lookups fall back to 0. A
 * row's position is its operator code, so the three tables must stay in step with the codes and
 * with each other. InstallOperatorTexts hands core the addresses of the two text tables, which
 * live as long as the program.
 */
#include "script/expr/XiExprText.h"

#include <array>

namespace {

using Row = XiOperatorTextRow;

// A row with the same text in every column.
constexpr Row Same(const char* text) { return Row{text, text, text, text}; }

// Columns run script, SQL, database SQL, description: code 13 is % in script and MOD between
// blanks in both SQL columns. The blanks are part of the text; without them a AND b would run
// together as aANDb. The trailing numbers are only notes, and a row inserted in the middle shifts
// the code of each row after it. The compound assignments 33 to 42 have a plain = in the SQL
// columns.
constexpr XiOperatorTextTable kOpening = {{
    Same(""),                                                             // 0 leaves
    Same("["),                                                            // 1 index
    Same("."),                                                            // 2 member
    Same("++"),                                                           // 3 postfix increment
    Same("--"),                                                           // 4 postfix decrement
    Same("++"),                                                           // 5 prefix increment
    Same("--"),                                                           // 6 prefix decrement
    Same("+"),                                                            // 7 unary plus
    Row{"-", "-", "-", "negative "},                                      // 8 unary minus
    Row{"!", "NOT ", "NOT ", "not "},                                     // 9 not
    Row{"~", "~", "~", "bitwise complement of "},                         // 10 complement
    Row{"*", "*", "*", " times "},                                        // 11
    Row{"/", "/", "/", " divided by "},                                   // 12
    Row{"%", " MOD ", " MOD ", " modulo "},                               // 13
    Row{"+", "+", "+", " plus "},                                         // 14
    Row{"-", "-", "-", " minus "},                                        // 15
    Row{"<<", "<<", "<<", " left shifted by "},                           // 16
    Row{">>", ">>", ">>", " right shifted by "},                          // 17
    Row{"<=", "<=", "<=", " less than or equal to "},                     // 18
    Row{">=", ">=", ">=", " greater than or equal to "},                  // 19
    Row{"<", "<", "<", " less than "},                                    // 20
    Row{">", ">", ">", " greater than "},                                 // 21
    Row{"==", "=", "=", " equal to "},                                    // 22
    Row{"!=", "<>", "<>", " not equal to "},                              // 23
    Row{" LIKE ", " LIKE ", " LIKE ", " like "},                          // 24
    Row{" EXACTLY ", " EXACTLY ", " LIKE ", " exactly like "},            // 25
    Row{"&", "&", "&", " bitwise and "},                                  // 26
    Row{"^", "^", "^", " bitwise xor "},                                  // 27
    Row{"|", "|", "|", " bitwise or "},                                   // 28
    Row{"&&", " AND ", " AND ", " and "},                                 // 29
    Row{"||", " OR ", " OR ", " or "},                                    // 30
    Same("?"),                                                            // 31 conditional
    Row{"=", "=", "=", " gets "},                                         // 32 assign
    Row{"*=", "=", "=", "*="},                                            // 33
    Row{"/=", "=", "=", "/="},                                            // 34
    Row{"%=", "=", "=", "%="},                                            // 35
    Row{"+=", "=", "=", "+="},                                            // 36
    Row{"-=", "=", "=", "-="},                                            // 37
    Row{"<<=", "=", "=", "<<="},                                          // 38
    Row{">>=", "=", "=", ">>="},                                          // 39
    Row{"&=", "=", "=", "&="},                                            // 40
    Row{"^=", "=", "=", "^="},                                            // 41
    Row{"|=", "=", "=", "|="},                                            // 42
    Same("::"),                                                           // 43 scope
    Row{"ValueAssign", "ValueAssign", "ValueAssign", "ValueAssign "},     // 44
    Row{"ConvertToVariable", "ConvertToVariable", "ConvertToVariable",
        "ConvertToVariable "},                                            // 45
}};

// Only codes 1 and 31 have a closing text. The other cells are set to an empty string instead of
// staying value-initialized, so Cell finds a string in every row.
constexpr XiOperatorTextTable MakeClosing() {
  XiOperatorTextTable table{};
  for (Row& row : table)
    row = Same("");
  table[1] = Same("]");
  table[31] = Same("?");
  return table;
}

// Computed at compile time, so the table is ready before any start-up code runs.
constexpr XiOperatorTextTable kClosing = MakeClosing();

// The array size is fixed, but a missing entry would still compile: the last codes would become 0,
// the tightest level, and operands with those operators would lose their parentheses.
constexpr std::array<int32_t, kExprOperatorCount> kPrecedence = {
    0,                                          // 0 leaves
    1, 1, 1, 1,                                 // 1 to 4: index, member, postfix
    2, 2, 2, 2, 2, 2,                           // 5 to 10: prefix and unary
    3, 3, 3,                                    // 11 to 13: times, divide, modulo
    4, 4,                                       // 14, 15: plus, minus
    5, 5,                                       // 16, 17: shifts
    6, 6, 6, 6,                                 // 18 to 21: ordering comparisons
    7, 7, 7, 7,                                 // 22 to 25: equality, LIKE, EXACTLY
    8,                                          // 26 bitwise and
    9,                                          // 27 bitwise xor
    10,                                         // 28 bitwise or
    11,                                         // 29 and
    12,                                         // 30 or
    13,                                         // 31 conditional
    14, 14, 14, 14, 14, 14, 14, 14, 14, 14, 14, // 32 to 42: assignments
    0,                                          // 43 scope
    0,                                          // 44 value assignment
    2,                                          // 45 convert to variable
};

// Guards the indexing of all three tables. Both bounds are tested because the index is signed, and
// a negative one would become a huge size_t.
bool InTable(XiExprOperator op) {
  const int32_t code = ExprOperatorIndex(op);
  return code >= 0 && code < kExprOperatorCount;
}

} // namespace

const XiOperatorTextTable& OperatorTextTable() { return kOpening; }

const XiOperatorTextTable& OperatorClosingTextTable() { return kClosing; }

namespace {

// The table column of a style; -1 for a style without one.
int32_t ColumnOf(XiExprStyle style) {
  // There is no default label: a value outside the five styles leaves the switch and gets -1,
  // which Cell answers with an empty text.
  switch (style) {
  case XiExprStyle::Script:
  case XiExprStyle::Postfix: return 0;
  case XiExprStyle::Sql: return 1;
  case XiExprStyle::DatabaseSql: return 2;
  case XiExprStyle::Description: return 3;
  }
  return -1;
}

XiString Cell(const XiOperatorTextTable& table, XiExprStyle style, XiExprOperator op) {
  const int32_t column = ColumnOf(style);
  if (column < 0 || !InTable(op))
    return XiString();
  // Row first, then column: code 23 in Sql reads row 23, column 1, which is <>.
  return XiString(table[static_cast<size_t>(ExprOperatorIndex(op))][static_cast<size_t>(column)]);
}

} // namespace

XiString OperatorText(XiExprStyle style, XiExprOperator op) { return Cell(kOpening, style, op); }

XiString OperatorCloseText(XiExprStyle style, XiExprOperator op) {
  return Cell(kClosing, style, op);
}

// The fallback 0 is also the level of leaves, so an operand with an unknown code counts as binding
// tightest and is not bracketed.
int32_t OperatorPrecedence(XiExprOperator op) {
  return InTable(op) ? kPrecedence[static_cast<size_t>(ExprOperatorIndex(op))] : 0;
}

// Argument order matters: InfixText of the conditional passes its own operator first and the
// operand's second, so -1 means the operand is looser. Times against plus is 3 against 4 and gives
// -1, the case where (a+b)*c needs its parentheses; plus against times gives 1.
int32_t ComparePrecedence(XiExprOperator a, XiExprOperator b) {
  const int32_t left = OperatorPrecedence(a);
  const int32_t right = OperatorPrecedence(b);
  if (left == right)
    return 0;
  return left < right ? -1 : 1;
}

void InstallOperatorTexts() { InstallOperatorTextTables(&kOpening, &kClosing); }
