// What a name means in a report expression: a call of a function, a dotted
// name (a column of a query's row, or a member in the line's name context)
// or a lone script variable of the report's context.
#include "core/XiError.h"
#include "database/model/XiDbRow.h"
#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwExprParser.h"
#include "reports/engine/XiRwExprRunState.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"
#include "reports/engine/XiRwReportEnvironment.h"
#include "reports/engine/XiRwReportQueryOpen.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionArgument.h"
#include "script/expr/XiExprIdentifier.h"

namespace {

using Token = XiRwExprToken;

XiRwExpr FormattedError(const XiRwExprParser& parser, const char* format, const XiString& name) {
  XiString message;
  return ParseError(parser, message.Format(format, name.GetText()));
}

//! Binds the name as script actions bind their expressions, in the context
//! with the resolver (empty: the default one); the bound expression, or empty.
XiExpr BindName(const XiString& name, const XiResVariableContext& context, const XiResNameResolver& resolver) {
  if (!context)
    return XiExpr();
  XiResActionArgument argument;
  argument.SetErrorSink(XiError(new XiErrorImp()));
  argument.SetSourceReference(XiResErrorReference());
  argument.SetExpression(XiExprIdentifierImp::Make(name));
  if (!argument.Bind(*context, resolver))
    return XiExpr();
  return argument.GetExpression();
}

//! The line whose text is parsed, or null.
const XiRwReportLineImp* ParsedLine(XiRwReportImp* report, uint16_t lineIndex) {
  if (!report)
    return nullptr;
  XiRwReportLineGroupImp& group = report->LineGroup();
  const XiRwReportLine* line = lineIndex < group.Count() ? group.LineSlotAt(lineIndex) : nullptr;
  return line ? line->Get() : nullptr;
}

//! filter(Query) and last(Query): a reference to a query-open line of the report.
XiRwExpr ParseQueryFunction(XiRwExprParser& parser, bool last, uint16_t lineIndex) {
  const Token query = parser.NextToken();
  const Token close = parser.NextToken();
  if (query.GetKind() != Token::kIdentifier || !close.IsPunctuation(')'))
    return ParseError(parser, XiString(last ? "Last expression not recognized." : "Filter expression not recognized."));
  XiRwReportImp* report = parser.GetReport();
  const XiRwExpr reference(new XiRwExprQueryImp(query.GetText(), report, NodePosition(parser)));
  const XiHandle<XiRwReportQueryOpenImp> line = static_cast<XiRwExprQueryImp&>(*reference).GetQueryLine();
  if (!line)
    return FormattedError(parser, last ? "Last query '%s' not found." : "Filter query '%s' not found.",
                          query.GetText());
  if (!last)
    return XiRwExpr(new XiRwExprFilterStringImp(reference, parser.GetConsumer(), NodePosition(parser)));
  const int32_t open = line->IndexInGroup();
  const XiRwReportLine closing = report->FindCloseLineAfter(static_cast<int16_t>(open));
  if (lineIndex < open || (closing && lineIndex > closing->IndexInGroup()))
    return ParseError(parser, XiString("Last function may only be called between the query's OpenQuery and matching "
                                       "CloseQuery lines."));
  return XiRwExpr(new XiRwExprLastImp(reference, parser.GetConsumer(), NodePosition(parser)));
}

bool HoldsAggregate(const XiRwExpr& argument) {
  XiRwExprList aggregates(10);
  argument->CollectAggregates(aggregates);
  return aggregates.Count() > 0;
}

//! min, max, total, count and average of the argument; "Unknown function" otherwise.
XiRwExpr MakeAggregate(const XiRwExprParser& parser, const XiString& name, const XiRwExpr& argument) {
  static const struct {
    const char* name;
    int32_t op;
    const char* nested; //!< the message when the argument may not hold aggregates
  } kAggregates[] = {{"min", kRwMin, nullptr},
                     {"max", kRwMax, nullptr},
                     {"count", kRwCount, nullptr},
                     {"total", kRwTotal, "Total cannot contain functions."},
                     {"average", kRwAverage, "Average cannot contain functions."}};
  for (const auto& each : kAggregates) {
    if (name.CompareText(each.name, 1) != 0)
      continue;
    if (each.nested && HoldsAggregate(argument))
      return ParseError(parser, XiString(each.nested));
    XiRwExpr out;
    return XiRwExpr::MakeUnary(out, argument, each.op, NodePosition(parser));
  }
  return ParseError(parser, XiString("Unknown function"));
}

//! The column of a report query's row that the dotted name denotes: the
//! lookup name names the query-open line, the last part the column.
XiRwExpr FindQueryColumn(const XiRwExprParser& parser, const XiString& lookupName, const XiString& columnName) {
  XiRwReportImp* report = parser.GetReport();
  const XiDbRow row = report ? report->FindQueryRow(lookupName) : XiDbRow();
  const XiDbColumnImp* found = row ? row->FindColumn(columnName) : nullptr;
  if (!found)
    return XiRwExpr();
  XiRwExpr out;
  return XiRwExpr::MakeColumn(out, row->GetColumn(found->GetIndex()), lookupName, NodePosition(parser));
}

} // namespace

XiRwExpr XiRwParseName(const XiRwExprToken& name, XiRwExprParser& parser, int32_t depth, bool filterMode,
                       uint16_t lineIndex) {
  if (depth > kRwMaxParseDepth)
    return ParseTooComplex(parser);
  const Token next = parser.NextToken();
  if (next.IsPunctuation('('))
    return XiRwParseFunction(name, parser, depth + 1, filterMode, lineIndex);
  if (next.IsPunctuation('.'))
    return XiRwParseDottedName(name, parser, depth + 1, filterMode, lineIndex);
  parser.PushBack();
  XiRwReportImp* report = parser.GetReport();
  const XiResVariableContext context = report ? report->GetContext() : XiResVariableContext();
  const XiExpr bound = BindName(name.GetText(), context, XiResNameResolver());
  if (!bound)
    return FormattedError(parser, "Unknown variable: %s.  Expected ( or .", name.GetText());
  XiRwExpr out;
  return XiRwExpr::MakeVariable(out, bound, XiExprContext(context.Get()), NodePosition(parser));
}

XiRwExpr XiRwParseFunction(const XiRwExprToken& name, XiRwExprParser& parser, int32_t depth, bool filterMode,
                           uint16_t lineIndex) {
  if (depth > kRwMaxParseDepth)
    return ParseTooComplex(parser);
  const XiString& word = name.GetText();
  if (word.CompareText("filter", 1) == 0 || word.CompareText("last", 1) == 0)
    return ParseQueryFunction(parser, word.CompareText("last", 1) == 0, lineIndex);
  // The argument comes first: a failing argument of an unknown function reports its own error.
  const XiRwExpr argument = XiRwParseConditional(parser, depth + 1, filterMode, lineIndex);
  if (IsParseFailure(argument))
    return argument;
  if (!parser.NextToken().IsPunctuation(')'))
    return ParseError(parser, XiString("Expected closing )"));
  return MakeAggregate(parser, word, argument);
}

XiRwExpr XiRwParseDottedName(const XiRwExprToken& name, XiRwExprParser& parser, int32_t depth, bool filterMode,
                             uint16_t lineIndex) {
  if (depth > kRwMaxParseDepth)
    return ParseTooComplex(parser);
  const Token second = parser.NextToken();
  if (second.GetKind() != Token::kIdentifier)
    return ParseError(parser, XiString("Expected column name"));
  XiString lookupName = name.GetText();
  XiString lastPart = second.GetText();
  if (parser.NextToken().IsPunctuation('.')) {
    const Token third = parser.NextToken();
    if (third.GetKind() != Token::kIdentifier)
      return FormattedError(parser, "Undefined query: %s", name.GetText());
    lookupName = lookupName + "." + second.GetText();
    lastPart = third.GetText();
  } else {
    parser.PushBack();
  }
  const XiString fullName = lookupName + "." + lastPart;
  // A report query's column is taken before the line's name context is
  // asked: bound there it would be a member of the row object, a variable
  // node, and an inner query's filter over it (Lines.OrderId = Orders.Id)
  // would not follow the outer record and print no inner rows.
  const XiRwExpr queryColumn = FindQueryColumn(parser, lookupName, lastPart);
  if (queryColumn)
    return queryColumn;
  const XiRwReportLineImp* line = ParsedLine(parser.GetReport(), lineIndex);
  const XiResVariableContext context = line ? line->GetContext(filterMode) : XiResVariableContext();
  const XiResNameResolver resolver(context ? new XiResExprParserImp(context, filterMode ? 1 : 0) : nullptr);
  const XiExpr bound = BindName(fullName, context, resolver);
  if (!bound)
    return FormattedError(parser, "Unknown variable: %s", fullName);
  XiRwReportEnvironment* environment = GetReportEnvironment();
  XiString queryName;
  const XiDbColumn column =
      environment ? environment->ResolveFieldPath(*context, fullName, lookupName, queryName) : XiDbColumn();
  XiRwExpr out;
  if (column)
    return XiRwExpr::MakeColumn(out, column, queryName, NodePosition(parser));
  return XiRwExpr::MakeVariable(out, bound, XiExprContext(context.Get()), NodePosition(parser));
}
