// The text of a report expression turned into its nodes: the grammar the
// report's columns, filters and section conditions use, in four levels
// (logical chains of "&&" and "||", comparisons, sums, products) over
// primaries: numbers, double-quoted texts (a backslash keeps the next
// character), TRUE, FALSE, NULL, unary "-" and "!", parentheses and column
// names "Query.Column" of a query-open line of the report. A failure is an
// error node holding the message and its position in the text.
//
// This is the part of the expression language the report lines need; the
// functions, variables and run-state names of the full language join it here.
#pragma once

#include "core/XiHandle.h"
#include "core/XiString.h"
#include "reports/engine/XiRwExpr.h"

#include <cstdint>

class XiRwReportImp;
class XiRwReportConsumerImp;
using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;

//! The expression of the text for the line at the position of the report's
//! group; an error node when the text does not parse.
XiRwExpr ParseReportExpression(const XiString& text, XiRwReportImp* report, const XiRwReportConsumer& consumer,
                               int16_t lineIndex);
//! Whether the node is an error node (its class, or no type).
bool IsReportExpressionError(const XiRwExpr& expression);
