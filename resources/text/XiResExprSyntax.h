// The expression syntax of the text form: the operator table that drives the
// operator-precedence parser of the character stream.
//
// The parser itself is made of three operations of XiResCharStreamImp,
// defined in XiResExprSyntax.cpp:
//
//   ParseExpressionBody  the token loop: operands go on the stream's operand
//                        list, operator codes on its operator stack
//   ReduceOperators      turns pending operators into nodes while the incoming
//                        operator binds less tightly than the stacked one
//   ParseCall            a name followed by "(" value ")" or "{" block "}"
//
// The table is indexed by the tokenizer's operator code (XiResOperatorCode);
// codes 4, 5, 8, 9 and 46 are the parser's own (postfix ++ and --, unary + and
// -, an open parenthesis on the stack). Each entry gives the node operator the
// code builds (None for the markers "]", "(" and ","), its precedence (smaller
// binds more tightly), its associativity and its arity:
//
//   prec  codes                         prec  codes
//    0    ::                             8    &
//    1    [ . postfix++ postfix--        9    ^
//    2    prefix ++ -- + - ! ~ CTV      10    |
//    3    * / %                         11    && AND
//    4    + -                           12    || OR
//    5    << >>                         13    ? :        (right)
//    6    < <= > >=                     14    = *= ... |= (right)
//    7    == != LIKE EXACTLY            15    ] ( ,      (markers)
//
// Parser states (the stream's exprState): 0 a name has just been read (a "("
// or "{" may make it a call), 1 an operand is complete, 2 an operand is
// expected.
//
// Nesting is bounded: an expression tree deeper than kMaxExpressionDepth
// levels, or values of calls nested more than kMaxExpressionNesting deep,
// end the expression with message 730, so hostile texts cannot exhaust the
// stack of the parser or of the code that walks the trees later.
#pragma once

#include "core/XiExpr.h"

#include <cstdint>

//! One row of the operator table.
struct XiResOperatorEntry {
  XiExprOperator nodeOperator; //!< the node built; None for a marker
  int32_t precedence;          //!< smaller binds more tightly
  bool rightAssociative;       //!< a ? b : c, prefix operators and assignments
  bool unary;                  //!< one operand
};

//! Operator codes of the table: the tokenizer's 0 to 47 (4, 5, 8, 9 and 46
//! made by the parser).
inline constexpr int32_t kResOperatorCodeCount = 48;

//! States of the expression parser.
inline constexpr int32_t kResExprAfterName = 0;
inline constexpr int32_t kResExprOperandComplete = 1;
inline constexpr int32_t kResExprOperandExpected = 2;

//! Levels an expression tree may have, counting a call's argument node and the
//! levels of its value.
inline constexpr int32_t kMaxExpressionDepth = 256;
//! Expressions that may be read inside one another (values of calls within
//! values of calls).
inline constexpr int32_t kMaxExpressionNesting = 64;

//! Messages of the expression parser; all have the code 101.
inline constexpr int32_t kMsgExprIncomplete = 606;       //!< not exactly one operand at the end, or the input ended
inline constexpr int32_t kMsgCallNotAllowed = 612;       //!< "(" after a composite action or a name that is none
inline constexpr int32_t kMsgBlockNotAllowed = 613;      //!< "{" after an action that is not a composite
inline constexpr int32_t kMsgUnexpectedBrace = 622;      //!< "}" inside an expression
inline constexpr int32_t kMsgBraceNotAfterName = 630;    //!< "{" not directly after a name
inline constexpr int32_t kMsgUnexpectedOperand = 631;    //!< operand text (first 51 characters)
inline constexpr int32_t kMsgMisplacedOperator = 632;    //!< operator text
inline constexpr int32_t kMsgParenAfterOperand = 633;    //!< "(" directly after a complete operand
inline constexpr int32_t kMsgMissingOperand = 634;       //!< ")" where an operand is expected
inline constexpr int32_t kMsgColonWithoutQuestion = 641; //!< ":" without its "?"
inline constexpr int32_t kMsgNoOperand = 728;            //!< no operand where one should have been read
inline constexpr int32_t kMsgExprTooDeep = 730;          //!< nesting beyond the limits above

//! The table entry of an operator code (0 to 47; not checked).
const XiResOperatorEntry& GetResOperatorEntry(int32_t code);

//! True when the stacked operator is to be reduced before the incoming one is
//! pushed: the incoming one binds less tightly, or as tightly and the stacked
//! one is left-associative.
bool ShouldReduce(const XiResOperatorEntry& stacked, const XiResOperatorEntry& incoming);
