/*
 * Turns a typed text into a constant first, then evaluates it and builds the comparison that suits
 * the column's type code. Text parsed into something other than a constant leaves early, as the
 * finished condition. Dates are parsed and written out again, so that the literal has one form
 * however the user typed the day.
 */
#include "client/browser/lists/XiBrSearchCondition.h"

#include "core/XiDateTime.h"
#include "core/XiDuration.h"
#include "core/XiValue.h"
#include "script/XiResTextParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"

#include <cstring>

namespace {

//! The characters that make a typed text an expression of its own.
constexpr const char* kExpressionCharacters = "=<>\"";

bool HoldsExpressionCharacters(const XiString& text) {
  // The loop ends at the terminating zero before strchr sees it; strchr would find that zero in
  // any string and report a match.
  for (const char* c = text.GetText(); c && *c; ++c) {
    if (std::strchr(kExpressionCharacters, *c))
      return true;
  }
  return false;
}

XiExpr Literal(const XiValue& value) {
  XiExpr literal;
  return literal.InitFromValue(value);
}

XiExpr TextLiteral(const XiString& text) { return Literal(XiValue::InitFromString(text)); }

//! The day the text names, timeless: by the picture when one is given (today when the
//! text does not match it), else by the regional order (a date-time column: a date and a time).
XiDateTime DayOf(const XiString& text, const XiString& picture, bool withTime) {
  XiDateTime day = XiDateTime::InitNowOrZero(0);
  if (picture.IsEmpty()) {
    if (withTime)
      (void)day->ParseDateTime(text.GetText());
    else
      (void)day->ParseDate(text.GetText());
  } else if (!day->Parse(text, picture, false)) {
    day = XiDateTime::InitNowOrZero(1);
  }
  // Done after all the branches, since a parsed date-time and the current moment can both carry a
  // time of day.
  day->SetTimeless(true);
  return day;
}

XiString DayText(const XiDateTimeImp& day, const XiString& picture) {
  XiString text;
  day.Format(text, picture, false);
  return text;
}

} // namespace

void MakeSearchCondition(XiExpr& condition, const XiString& text, bool exact, const XiString& datePicture,
                         const XiString& columnName, const XiValueType& columnType, XiExprContextImp& context,
                         const XiError& sink) {
  // Cleared first, so that each early return below leaves the caller an empty condition and not
  // the previous one.
  condition = XiExpr();
  XiExpr valueExpr;
  if (!HoldsExpressionCharacters(text)) {
    valueExpr = TextLiteral(text);
  } else {
    XiResTextParser parser(sink, text, XiExprContext(&context));
    const XiExpr parsed = parser.ParseExpression(false, columnName, 0);
    if (!parsed)
      return;
    // An expression that is no constant already says what to compare, so it needs no column type.
    // A constant goes on as a plain value and gets its comparison below.
    if (!parsed->IsConstant()) {
      condition = parsed;
      return;
    }
    valueExpr = parsed;
  }
  if (!columnType || !valueExpr)
    return;
  const XiExpr column = XiExprIdentifierImp::Make(columnName);
  const XiValue value = valueExpr->Evaluate(context);
  const XiString typed = value ? value.AsString() : XiString();
  switch (columnType->GetTypeCode()) {
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: {
    // The value is converted to the column's own type, so that a typed 12 is compared as a number
    // and not as text.
    const XiValue number = XiValue::InitOfType(columnType);
    if (value)
      (void)ConvertValue(value, number);
    condition = XiExprBinaryImp::Make(XiExprOperator::Equal, column, Literal(number));
    return;
  }
  case XiTypeCode::Date: {
    const XiDateTime day = DayOf(typed, datePicture, false);
    condition = XiExprBinaryImp::Make(XiExprOperator::Equal, column, TextLiteral(DayText(*day, datePicture)));
    return;
  }
  case XiTypeCode::DateTime: {
    const XiDateTime day = DayOf(typed, datePicture, true);
    // A copy, because the day itself is still needed as the lower bound. The range is half open:
    // for 14 May it runs from 14 May up to but not including 15 May, so 23:59 on the 14th matches
    // and midnight of the 15th does not.
    XiDateTime next = XiDateTime::InitCopyOf(*day);
    next.AddDuration(XiDurationImp(1, 0, 0, 0, 0));
    next->SetTimeless(true);
    const XiExpr from = XiExprBinaryImp::Make(XiExprOperator::GreaterOrEqual, column, TextLiteral(DayText(*day, datePicture)));
    const XiExpr to = XiExprBinaryImp::Make(XiExprOperator::Less, column, TextLiteral(DayText(*next, datePicture)));
    condition = XiExprBinaryImp::Make(XiExprOperator::And, from, to);
    return;
  }
  case XiTypeCode::Time: condition = XiExprBinaryImp::Make(XiExprOperator::Equal, column, TextLiteral(typed)); return;
  default: {
    // Other types match by beginning: "ab" becomes "ab*". The star is added for both operators;
    // exact only chooses between them.
    XiString pattern = typed;
    pattern.AppendText("*");
    condition = XiExprBinaryImp::Make(exact ? XiExprOperator::Exactly : XiExprOperator::Like, column, TextLiteral(pattern));
    return;
  }
  }
}
