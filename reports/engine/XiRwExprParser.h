// The text of a report expression turned into its nodes: a recursive-descent
// parser over the lexer with five levels, loosest first:
//
//   conditional     a && b || c (one precedence, left to right), a ? b : c,
//                   text[start, end]
//   comparison      = == != < > <= >= LIKE, a text literal compared with a
//                   date or time read as one
//   additive        + -
//   multiplicative  * /
//   primary         numbers, texts, dates, times, unary - and !, ( ),
//                   page, date, time, TRUE, FALSE, NULL, names and calls
//
// Names: a lone name is a script variable of the report's context; a dotted
// name of two or three parts a column of a query's row or a member in the
// line's name context; a name followed by "(" one of the functions filter,
// last, min, max, total, count and average.
//
// A failure is an error node holding the message and its position in the
// text; the first one ends the parse. Nesting deeper than 30 routines is
// refused, and so is a text longer than the positions of nodes can count.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "reports/engine/XiRwExpr.h"
#include "reports/engine/XiRwExprLexer.h"

#include <cstdint>

class XiRwReportImp;
class XiRwReportConsumerImp;
using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;

//! The longest text parsed: positions must fit the nodes' 16 bits.
inline constexpr int32_t kRwMaxExpressionLength = 32767;
//! Routines nest at most this deep.
inline constexpr int32_t kRwMaxParseDepth = 30;

//! The root node of the text for the line at the index of the report's line
//! group, or an error node (an empty handle only when no node could be made).
XiRwExpr XiRwParseExpression(const XiString& text, XiRwReportImp* report, const XiRwReportConsumer& consumer,
                             uint16_t lineIndex);

// The levels and the names: each takes the parser state, its depth, the
// filter mode (the text is the filter of a query-open line) and the line index.
XiRwExpr XiRwParseConditional(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex);
XiRwExpr XiRwParseComparison(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex);
XiRwExpr XiRwParseAdditive(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex);
XiRwExpr XiRwParseMultiplicative(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex);
XiRwExpr XiRwParsePrimary(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex);
//! A name that is no keyword: a call, a dotted name or a script variable.
XiRwExpr XiRwParseName(const XiRwExprToken& name, XiRwExprParser& parser, int32_t depth, bool filterMode,
                       uint16_t lineIndex);
//! Entered after the name and "(".
XiRwExpr XiRwParseFunction(const XiRwExprToken& name, XiRwExprParser& parser, int32_t depth, bool filterMode,
                           uint16_t lineIndex);
//! Entered after the first name and ".".
XiRwExpr XiRwParseDottedName(const XiRwExprToken& name, XiRwExprParser& parser, int32_t depth, bool filterMode,
                             uint16_t lineIndex);

//! Whether a parsing routine failed: an empty handle or an error node.
bool IsParseFailure(const XiRwExpr& expression);
//! An error node with the message at the parser's token start.
XiRwExpr ParseError(const XiRwExprParser& parser, const XiString& message);
//! The error of a routine entered deeper than kRwMaxParseDepth.
XiRwExpr ParseTooComplex(const XiRwExprParser& parser);
//! The parser's token start as a node position (texts are never longer than 16 bits count).
inline uint16_t NodePosition(const XiRwExprParser& parser) { return static_cast<uint16_t>(parser.GetTokenStart()); }

//! XiRwExpr::Parse for the report lines and columns.
XiRwExpr ParseReportExpression(const XiString& text, XiRwReportImp* report, const XiRwReportConsumer& consumer,
                               int16_t lineIndex);
//! Whether the node is an error node (its class, or no type).
bool IsReportExpressionError(const XiRwExpr& expression);
