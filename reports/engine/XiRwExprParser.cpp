/*
 * Turns the text of a report expression into a tree of nodes by recursive descent.
 * XiRwParseExpression starts at the conditional level, which descends through comparison, additive
 * and multiplicative operators to a primary; parentheses and function arguments climb back to the
 * conditional level. The levels share the parser's token position: a level reads one token past
 * its operand and pushes it back when a caller needs it. Failures travel upwards as error nodes,
 * so results are tested with IsParseFailure before use. The filter mode is settled once from the
 * report line and handed down unchanged.
 */
#include "reports/engine/XiRwExprParser.h"

#include "reports/engine/XiRwReportLineGroup.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwExprRunState.h"
#include "reports/engine/XiRwReport.h"
#include "reports/engine/XiRwReportConsumer.h"

namespace {

using Token = XiRwExprToken;

//! The message of the lexer's last error token, else the level's own.
XiRwExpr SyntaxError(const XiRwExprParser& parser, const char* fallback) {
  const XiString& lexer = parser.GetErrorText();
  return ParseError(parser, lexer.IsEmpty() ? XiString(fallback) : lexer);
}

// Relies on the codes from kRwEqual to kRwGreater forming an unbroken run of comparisons; LIKE is
// tested by itself.
bool IsComparison(int32_t op) { return (op >= kRwEqual && op <= kRwGreater) || op == kRwLike; }
bool IsAdditive(int32_t op) { return op == kRwAdd || op == kRwSubtract; }
bool IsMultiplicative(int32_t op) { return op == kRwMultiply || op == kRwDivide; }

bool IsDateOrTimeCode(int32_t code) {
  return code == static_cast<int32_t>(XiTypeCode::DateTime) || code == static_cast<int32_t>(XiTypeCode::Date) ||
         code == static_cast<int32_t>(XiTypeCode::Time);
}

bool IsTextLiteral(const XiRwExpr& node) {
  if (!node->IsKindOf(XiRwExprValueImp::StaticClassId()))
    return false;
  const int32_t code = node->GetTypeCode();
  return code == static_cast<int32_t>(XiTypeCode::String) || code == static_cast<int32_t>(XiTypeCode::VarString);
}

//! A text literal compared with a date, a time or a date and time becomes a
//! constant of that kind at its own position; false when the text does not
//! form one. Any other node, or another target, is left as it is.
bool ConvertTextLiteral(XiRwExpr& node, int32_t targetCode) {
  if (!IsTextLiteral(node) || !IsDateOrTimeCode(targetCode))
    return true;
  XiValue value;
  const XiString text = node->Evaluate(value, 1) ? value.AsString() : XiString();
  XiDateTime dateTime = XiDateTime::InitNowOrZero(0);
  // A Time target drops the date part, a Date target drops the time part, and DateTime needs both.
  // Only the needed parts are checked below, so a plain time is not refused for lacking a valid
  // date.
  const bool wantsDate = targetCode != static_cast<int32_t>(XiTypeCode::Time);
  const bool wantsTime = targetCode != static_cast<int32_t>(XiTypeCode::Date);
  if (!wantsTime)
    dateTime->ParseDate(text.GetText());
  else if (!wantsDate)
    dateTime->ParseTime(text.GetText());
  else
    dateTime->ParseDateTime(text.GetText());
  if ((wantsDate && !IsValidReportDate(*dateTime)) || (wantsTime && !IsValidReportTime(*dateTime)))
    return false;
  XiRwExpr constant;
  node = XiRwExpr::MakeConstant(constant, dateTime, node->GetPosition());
  return true;
}

using Level = XiRwExpr (*)(XiRwExprParser&, int32_t, bool, uint16_t);

bool IsLogical(int32_t op) { return op == kRwAnd || op == kRwOr; }

//! While the token is an operator of the chain: its right operand from the
//! next level, and left becomes the operator over both. The token that ends
//! the chain is pushed back. The comparison level converts text literals
//! compared with dates and times.
XiRwExpr ParseChain(XiRwExprParser& parser, XiRwExpr left, Token token, int32_t depth, bool filterMode,
                    uint16_t lineIndex, Level next, bool (*accepts)(int32_t op), bool convertsText) {
  // Folding into left makes operators of one level group from the left: 10 - 4 - 3 becomes (10 -
  // 4) - 3 = 3, not 9.
  while (token.GetKind() == Token::kOperator && accepts(token.GetOperator())) {
    XiRwExpr right = next(parser, depth + 1, filterMode, lineIndex);
    if (IsParseFailure(right))
      return right;
    // Either side may be the literal. The right one is tried against the left's type, then the
    // left against the right's; with two texts neither target is a date or time, so both stay
    // text.
    if (convertsText && (!ConvertTextLiteral(right, left->GetTypeCode()) ||
                         !ConvertTextLiteral(left, right->GetTypeCode())))
      return ParseError(parser, XiString("Malformed date/time"));
    XiRwExpr made;
    left = XiRwExpr::MakeBinary(made, left, token.GetOperator(), right, NodePosition(parser));
    if (IsParseFailure(left))
      return left;
    token = parser.NextToken();
  }
  parser.PushBack();
  return left;
}

//! One level of left-to-right operators over the next level.
XiRwExpr ParseOperatorLevel(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex, Level next,
                            bool (*accepts)(int32_t op), bool convertsText) {
  // Every level counts, not just nesting: a pair of parentheses passes through conditional,
  // comparison, additive, multiplicative and primary, and so costs five of the kRwMaxParseDepth
  // steps.
  if (depth > kRwMaxParseDepth)
    return ParseTooComplex(parser);
  const XiRwExpr left = next(parser, depth + 1, filterMode, lineIndex);
  if (IsParseFailure(left))
    return left;
  const Token token = parser.NextToken();
  // The end is not pushed back, so the callers count on NextToken answering kEnd again.
  if (token.GetKind() == Token::kEnd)
    return left;
  // Two operands side by side stop here. An operator this level does not accept passes on to
  // ParseChain, which pushes it back and returns left for the level above.
  if (token.GetKind() != Token::kPunctuation && token.GetKind() != Token::kOperator)
    return SyntaxError(parser, "Expression syntax");
  return ParseChain(parser, left, token, depth, filterMode, lineIndex, next, accepts, convertsText);
}

XiRwExpr ParseConditionalTail(XiRwExprParser& parser, const XiRwExpr& condition, int32_t depth, bool filterMode,
                              uint16_t lineIndex) {
  // Both parts are parsed as full conditionals, so either may hold another one, and an inner
  // conditional takes the first else-part that follows.
  const XiRwExpr thenPart = XiRwParseConditional(parser, depth + 1, filterMode, lineIndex);
  if (IsParseFailure(thenPart))
    return thenPart;
  XiRwExpr elsePart;
  if (parser.NextToken().IsOperator(21)) {
    elsePart = XiRwParseConditional(parser, depth + 1, filterMode, lineIndex);
    if (IsParseFailure(elsePart))
      return elsePart;
  } else {
    // A time literal such as 1:30 swallows the ":" an else-part would need.
    const int32_t code = thenPart->GetTypeCode();
    if (code == static_cast<int32_t>(XiTypeCode::DateTime) || code == static_cast<int32_t>(XiTypeCode::Time))
      return ParseError(parser, XiString("Conditional expression/time ambiguity"));
    parser.PushBack();
  }
  return XiRwExpr(new XiRwExprConditionalImp(condition, thenPart, elsePart, NodePosition(parser)));
}

// The substring node takes the position from before its text operand, which the caller noted,
// while errors carry the parser's position at the time of failure.
XiRwExpr ParseSubstring(XiRwExprParser& parser, const XiRwExpr& text, uint16_t start, int32_t depth, bool filterMode,
                        uint16_t lineIndex) {
  if (filterMode)
    return ParseError(parser, XiString("Substring operator not allowed in filter expressions."));
  const XiString malformed("Substring operation requires a start position, end position, and closing square bracket.");
  const XiRwExpr from = XiRwParseConditional(parser, depth + 1, filterMode, lineIndex);
  if (IsParseFailure(from))
    return from;
  if (!parser.NextToken().IsPunctuation(','))
    return ParseError(parser, malformed);
  const XiRwExpr to = XiRwParseConditional(parser, depth + 1, filterMode, lineIndex);
  if (IsParseFailure(to))
    return to;
  if (!parser.NextToken().IsPunctuation(']'))
    return ParseError(parser, malformed);
  return XiRwExpr(new XiRwExprSubstringImp(text, from, to, start));
}

XiRwExpr ParseParenthesised(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex) {
  const XiRwExpr inner = XiRwParseConditional(parser, depth + 1, filterMode, lineIndex);
  if (IsParseFailure(inner))
    return inner;
  if (!parser.NextToken().IsPunctuation(')'))
    return ParseError(parser, XiString("Expected closing )"));
  // Parentheses leave no node; the grouping lives in the shape of the tree, so 2 * (3 + 4) is a
  // product over a sum and gives 14.
  return inner;
}

//! The keywords page, date, time, TRUE, FALSE and NULL; empty for any other word.
XiRwExpr ParseKeyword(const XiRwExprParser& parser, const XiString& word) {
  const uint16_t position = NodePosition(parser);
  static const struct {
    const char* word;
    int32_t kind;
  } kRunState[] = {{"page", XiRwExprConsumerImp::kPage},
                   {"date", XiRwExprConsumerImp::kDate},
                   {"time", XiRwExprConsumerImp::kTime}};
  for (const auto& each : kRunState)
    if (word.CompareText(each.word, 1) == 0)
      return XiRwExpr(new XiRwExprConsumerImp(each.kind, parser.GetConsumer(), position));
  XiRwExpr out;
  if (word.CompareText("TRUE", 1) == 0 || word.CompareText("FALSE", 1) == 0)
    return XiRwExpr::MakeValue(out, XiValue::InitFromBool(word.CompareText("TRUE", 1) == 0 ? 1 : 0), position);
  if (word.CompareText("NULL", 1) == 0)
    return XiRwExpr(new XiRwExprValueImp(position));
  return XiRwExpr();
}

bool IsFilterLine(XiRwReportImp* report, uint16_t lineIndex) {
  if (!report)
    return false;
  XiRwReportLineGroupImp& group = report->LineGroup();
  const XiRwReportLine* line = lineIndex < group.Count() ? group.LineSlotAt(lineIndex) : nullptr;
  return line && *line && (*line)->GetKind() == XiRwReportLineImp::kQueryOpen;
}

} // namespace

bool IsParseFailure(const XiRwExpr& expression) {
  return !expression || expression->IsKindOf(XiRwExprErrorImp::StaticClassId());
}

XiRwExpr ParseError(const XiRwExprParser& parser, const XiString& message) {
  XiRwExpr out;
  return XiRwExpr::MakeError(out, NodePosition(parser), message);
}

XiRwExpr ParseTooComplex(const XiRwExprParser& parser) {
  return ParseError(parser, XiString("Expression too complex"));
}

XiRwExpr XiRwParseExpression(const XiString& text, XiRwReportImp* report, const XiRwReportConsumer& consumer,
                             uint16_t lineIndex) {
  XiRwExpr out;
  // Node positions are 16-bit: a longer text would give wrong offsets.
  if (text.GetLength() > kRwMaxExpressionLength)
    return XiRwExpr::MakeError(out, 0, XiString("Expression too long"));
  const bool filterMode = IsFilterLine(report, lineIndex);
  XiRwExprParser parser(text, report, consumer, lineIndex);
  const XiRwExpr root = XiRwParseConditional(parser, 0, filterMode, lineIndex);
  if (IsParseFailure(root))
    return root;
  // A complete tree is not enough: a leftover token, such as the last one in 1 + 2), is handed
  // back by the levels and turns into an error here.
  if (parser.NextToken().GetKind() == Token::kEnd)
    return root;
  return SyntaxError(parser, "Expression syntax");
}

XiRwExpr XiRwParseConditional(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex) {
  if (depth > kRwMaxParseDepth)
    return ParseTooComplex(parser);
  const uint16_t start = NodePosition(parser);
  const XiRwExpr left = XiRwParseComparison(parser, depth + 1, filterMode, lineIndex);
  if (IsParseFailure(left))
    return left;
  const Token token = parser.NextToken();
  if (token.GetKind() == Token::kEnd)
    return left;
  // Punctuation is left for the caller that waits for it: ParseParenthesised for the closing
  // parenthesis, ParseSubstring for the comma and the closing bracket.
  if (token.GetKind() == Token::kPunctuation || token.IsOperator(21)) {
    // The ":" belongs to an enclosing conditional.
    parser.PushBack();
    return left;
  }
  // And and Or share one level and group from the left, so TRUE OR FALSE AND FALSE is read as
  // (TRUE OR FALSE) AND FALSE and gives false.
  if (token.IsOperator(kRwAnd) || token.IsOperator(kRwOr))
    return ParseChain(parser, left, token, depth, filterMode, lineIndex, &XiRwParseComparison, &IsLogical, false);
  if (token.IsOperator(20))
    return ParseConditionalTail(parser, left, depth, filterMode, lineIndex);
  // The operator applies to everything read at this level, not to the last operand alone: after a
  // + b it cuts the joined text.
  if (token.IsOperator(23))
    return ParseSubstring(parser, left, start, depth, filterMode, lineIndex);
  return SyntaxError(parser, "Expression syntax");
}

XiRwExpr XiRwParseComparison(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex) {
  return ParseOperatorLevel(parser, depth, filterMode, lineIndex, &XiRwParseAdditive, &IsComparison, true);
}

// Taking its operands from the multiplicative level gives * and / the stronger binding: 1 + 2 * 3
// is 1 + 6 = 7.
XiRwExpr XiRwParseAdditive(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex) {
  return ParseOperatorLevel(parser, depth, filterMode, lineIndex, &XiRwParseMultiplicative, &IsAdditive, false);
}

XiRwExpr XiRwParseMultiplicative(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex) {
  return ParseOperatorLevel(parser, depth, filterMode, lineIndex, &XiRwParsePrimary, &IsMultiplicative, false);
}

XiRwExpr XiRwParsePrimary(XiRwExprParser& parser, int32_t depth, bool filterMode, uint16_t lineIndex) {
  if (depth > kRwMaxParseDepth)
    return ParseTooComplex(parser);
  const Token token = parser.NextToken();
  XiRwExpr out;
  switch (token.GetKind()) {
  case Token::kNumber: return XiRwExpr::MakeConstant(out, token.GetNumber(), NodePosition(parser));
  case Token::kString: return XiRwExpr::MakeConstant(out, token.GetText(), NodePosition(parser));
  case Token::kDateTime: return XiRwExpr::MakeConstant(out, token.GetDateTime(), NodePosition(parser));
  case Token::kOperator: {
    // Minus and not bind to the next primary, before any two-sided operator: NOT a = b is read as
    // (NOT a) = b. The recursion allows them to be stacked, as in NOT NOT a.
    if (!token.IsOperator(kRwSubtract) && !token.IsOperator(kRwNot))
      break;
    const XiRwExpr operand = XiRwParsePrimary(parser, depth + 1, filterMode, lineIndex);
    if (IsParseFailure(operand))
      return operand;
    return XiRwExpr::MakeUnary(out, operand, token.IsOperator(kRwNot) ? kRwNot : kRwNegate, NodePosition(parser));
  }
  case Token::kPunctuation:
    if (token.IsPunctuation('('))
      return ParseParenthesised(parser, depth, filterMode, lineIndex);
    break;
  case Token::kIdentifier: {
    // Keywords are tried first, so a script variable named page, date or time is hidden by the
    // word of the same name.
    const XiRwExpr keyword = ParseKeyword(parser, token.GetText());
    return keyword ? keyword : XiRwParseName(token, parser, depth + 1, filterMode, lineIndex);
  }
  default: break;
  }
  // Also reached when the text ends where an operand is due, as after 1 + or in an empty text.
  return SyntaxError(parser, "Malformed expression");
}

XiRwExpr XiRwExpr::Parse(const XiString& text, XiRwReportImp* report, const XiRwReportConsumer& consumer,
                         uint16_t lineIndex) {
  return XiRwParseExpression(text, report, consumer, lineIndex);
}

// Wider than IsParseFailure: a tree that parsed but has the type code kRwNoType is an error too.
// The failure test has to come first, as it rules out an empty handle.
bool IsReportExpressionError(const XiRwExpr& expression) {
  return IsParseFailure(expression) || expression->GetTypeCode() == kRwNoType;
}

XiRwExpr ParseReportExpression(const XiString& text, XiRwReportImp* report, const XiRwReportConsumer& consumer,
                               int16_t lineIndex) {
  // An index of -1 becomes 65535, which fails the bounds check of IsFilterLine in a group with
  // fewer lines, so the text is parsed without filter mode.
  return XiRwExpr::Parse(text, report, consumer, static_cast<uint16_t>(lineIndex));
}
