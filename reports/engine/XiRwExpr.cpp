/*
 * Expression nodes are built here, with their types settled before a node exists. MakeBinary and
 * MakeUnary work out the result type from the operands' type codes, answer an error node if the
 * operands do not fit, and otherwise build the operator or aggregate node. An operator over
 * constant operands is evaluated at once and replaced by a value node. The constant makers wrap a
 * plain value in a value type and end in MakeValue.
 */
#include "reports/engine/XiRwExpr.h"

#include "reports/engine/XiRwExprAggregate.h"
#include "reports/engine/XiRwExprLeaves.h"
#include "reports/engine/XiRwExprOperator.h"
#include "reports/engine/XiRwReportFatal.h"

XI_DEFINE_IDENTITY(XiRwExprImp)

namespace {

constexpr int32_t kText = static_cast<int32_t>(XiTypeCode::VarString);
constexpr int32_t kLong = static_cast<int32_t>(XiTypeCode::LongInt);
constexpr int32_t kDouble = static_cast<int32_t>(XiTypeCode::Double);
constexpr int32_t kBoolean = static_cast<int32_t>(XiTypeCode::Boolean);
constexpr int32_t kDateTime = static_cast<int32_t>(XiTypeCode::DateTime);
constexpr int32_t kDate = static_cast<int32_t>(XiTypeCode::Date);
constexpr int32_t kTime = static_cast<int32_t>(XiTypeCode::Time);
constexpr int32_t kNumeric = static_cast<int32_t>(XiTypeCode::Numeric);

bool IsDateOrTime(int32_t code) { return code == kDateTime || code == kDate || code == kTime; }

//! ShortInt as LongInt, Float as Double, String as VarString.
int32_t NormalisedType(int32_t code) {
  switch (static_cast<XiTypeCode>(code)) {
  case XiTypeCode::ShortInt: return kLong;
  case XiTypeCode::Float: return kDouble;
  case XiTypeCode::String: return kText;
  default: return code;
  }
}

//! The types that "+" joins to a text as text.
bool JoinsText(int32_t code) {
  return IsDateOrTime(code) || code == kLong || code == kDouble || code == kBoolean || code == kNumeric;
}

//! Text meeting the other side: a date for comparisons, text for "+".
void MatchText(int32_t op, int32_t& text, int32_t& other) {
  // Only the first side is tested for being text, so BinaryResultType calls this twice with the
  // sides swapped. For "+", text and LongInt become text and text. For other operators, text
  // beside a Date is taken as a Date, so text < Date compares two dates.
  if (text != kText)
    return;
  if (op != kRwAdd) {
    if (IsDateOrTime(other))
      text = other;
  } else if (JoinsText(other)) {
    other = kText;
  }
}

//! Both sides become `to` when one is `narrow` and the other `wide`.
void Widen(int32_t& left, int32_t& right, bool (*narrow)(int32_t), int32_t wide) {
  // Nothing changes unless one side already has the wide type. Two LongInts stay LongInt, and a
  // Date beside a Time stays a mismatch.
  if ((narrow(left) && right == wide) || (narrow(right) && left == wide))
    left = right = wide;
}

bool IsDateOrTimeOnly(int32_t code) { return code == kDate || code == kTime; }
bool IsLong(int32_t code) { return code == kLong; }
bool IsNumeric(int32_t code) { return code == kNumeric; }

bool IsComparison(int32_t op) {
  // The comparison codes run from 6 to 11 without a gap; Like is 24 and needs its own test.
  return (op >= kRwEqual && op <= kRwGreater) || op == kRwLike;
}

// Both operands must already have been brought to the one type given here.
int32_t ResultOfCommonType(int32_t op, int32_t type) {
  if (IsDateOrTime(type)) {
    // A difference counts days; a time of day makes it a fraction.
    if (op == kRwSubtract)
      return type == kDate ? kLong : kDouble;
    // Beyond subtraction, dates and times can only be compared; adding two dates has no type.
    return IsComparison(op) ? kBoolean : kRwNoType;
  }
  const bool textOrBoolean = type == kText || type == kBoolean;
  switch (op) {
  case kRwAdd: return type == kBoolean ? kRwNoType : type;
  case kRwSubtract:
  case kRwMultiply: return textOrBoolean ? kRwNoType : type;
  // Division gives Double even for two LongInts, so 1 / 2 is typed as a fraction.
  case kRwDivide: return textOrBoolean ? kRwNoType : kDouble;
  case kRwEqual:
  case kRwNotEqual: return kBoolean;
  case kRwLessOrEqual:
  case kRwGreaterOrEqual:
  case kRwLess:
  case kRwGreater:
  // Booleans can be tested for equality but have no order and no pattern to match, so these
  // operators refuse them.
  case kRwLike: return type == kBoolean ? kRwNoType : kBoolean;
  case kRwAnd:
  case kRwOr: return type == kBoolean ? kBoolean : kRwNoType;
  default: XiRwReportFatalError(XiString("Internal error")); return kRwNoType;
  }
}

//! Replaces an operator node of constant operands by the value node of its result.
XiRwExpr& FoldedOrNode(XiRwExpr& out, XiRwExprImp* node, bool constant, uint16_t position) {
  // The handle takes the node first, which keeps it alive while it is evaluated and releases it
  // when the value node replaces it.
  out = XiRwExpr(node);
  if (!constant)
    return out;
  XiValue value;
  // A constant comparison is settled here with nulls first, since the folded value is computed
  // just once, before any run chooses a null mode.
  node->Evaluate(value, kNullsFirst);
  return XiRwExpr::MakeValue(out, value, position);
}

} // namespace

XiValueType RwPlainType(int32_t typeCode) {
  return XiValueTypeImp::InitNamed(XiString(), static_cast<XiTypeCode>(typeCode), 0);
}

XiValueType RwResultType(int32_t typeCode) {
  XiValueType type = RwPlainType(typeCode);
  const XiTypeCode code = static_cast<XiTypeCode>(typeCode);
  if (code == XiTypeCode::Float || code == XiTypeCode::Double) {
    type->SetScale(6);
  } else if (code == XiTypeCode::Numeric) {
    type->SetLength(6);
    type->SetScale(6);
  }
  return type;
}

XiRwExpr& XiRwExprImp::Freeze(XiRwExpr& out) const {
  // This default reduces the whole tree to one value node at position 0. A null result is passed
  // on as it is, because InitCopy needs an object to copy from.
  XiValue value;
  Evaluate(value, kNullsFirst);
  // A copy: a column's value object changes as its query moves on.
  return XiRwExpr::MakeValue(out, value ? XiValue::InitCopy(*value) : value, 0);
}

int32_t XiRwExpr::TypeClass(int32_t typeCode) {
  switch (static_cast<XiTypeCode>(typeCode)) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: return kText;
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt: return kLong;
  case XiTypeCode::Float:
  case XiTypeCode::Double: return kDouble;
  case XiTypeCode::Boolean: return kBoolean;
  case XiTypeCode::Numeric: return kNumeric;
  // Dates and times fall under no class here, unlike in NormalisedType, which keeps their codes.
  // MakeUnary therefore refuses them for everything except a count.
  default: return kRwNoType;
  }
}

int32_t XiRwExpr::BinaryResultType(int32_t op, int32_t left, int32_t right) {
  // Normalising comes first because the later steps compare only with the normalised codes.
  // ShortInt * Float, for example, becomes LongInt and Double, is widened to Double on both sides,
  // and gives Double.
  left = NormalisedType(left);
  right = NormalisedType(right);
  MatchText(op, left, right);
  MatchText(op, right, left);
  // A time of day has no distance to a moment of some day.
  if (op == kRwSubtract && ((left == kTime && right == kDateTime) || (left == kDateTime && right == kTime)))
    return kRwNoType;
  // Widening must follow the subtraction check above: a Time beside a DateTime would become
  // DateTime, and the refused pair would come out as Double.
  Widen(left, right, &IsDateOrTimeOnly, kDateTime);
  Widen(left, right, &IsLong, kDouble);
  Widen(left, right, &IsLong, kNumeric);
  Widen(left, right, &IsNumeric, kDouble);
  // Sides that still differ do not combine, such as Boolean and LongInt.
  if (left != right)
    return kRwNoType;
  return ResultOfCommonType(op, left);
}

XiRwExpr& XiRwExpr::MakeBinary(XiRwExpr& out, const XiRwExpr& left, int32_t op, const XiRwExpr& right,
                               uint16_t position) {
  // Both operands must hold a node, since they are read at once.
  const bool leftNull = left->IsNullLiteral();
  const bool rightNull = right->IsNullLiteral();
  const int32_t leftType = left->GetTypeCode();
  const int32_t rightType = right->GetTypeCode();
  // Boolean stands when both operands are null literals, whatever the operator. A single null
  // literal borrows the other side's type: null + 5 is checked as LongInt + LongInt and gives
  // LongInt, while null And 5 is an error.
  int32_t type = kBoolean;
  if (!leftNull || !rightNull)
    type = leftNull    ? BinaryResultType(op, rightType, rightType)
           : rightNull ? BinaryResultType(op, leftType, leftType)
                       : BinaryResultType(op, leftType, rightType);
  if (type == kRwNoType)
    return MakeError(out, position, XiString("Invalid type for operation"));
  return FoldedOrNode(out, new XiRwExprOperatorImp(type, op, left, right, position),
                      left->IsConstant() && right->IsConstant(), position);
}

XiRwExpr& XiRwExpr::MakeUnary(XiRwExpr& out, const XiRwExpr& operand, int32_t op, uint16_t position) {
  // The class, not the exact code, becomes the node's type, so a negated ShortInt is typed
  // LongInt.
  const int32_t type = TypeClass(operand->GetTypeCode());
  // A text has a total (the texts joined) but no mean.
  if ((type == kRwNoType && op != kRwCount) || (type == kText && op == kRwAverage))
    return MakeError(out, position, XiString("Incompatible types"));
  if (op == kRwNegate || op == kRwNot)
    return FoldedOrNode(out, new XiRwExprOperatorImp(type, op, operand, XiRwExpr(), position),
                        operand->IsConstant(), position);
  // Aggregates are not folded, even over a constant: a count of the constant 1 depends on what has
  // been accumulated, not on the operand alone.
  switch (op) {
  case kRwMin: return out = XiRwExpr(new XiRwExprMinImp(operand, position));
  case kRwMax: return out = XiRwExpr(new XiRwExprMaxImp(operand, position));
  case kRwTotal: return out = XiRwExpr(new XiRwExprTotalImp(type, operand, position));
  case kRwCount: return out = XiRwExpr(new XiRwExprCountImp(kLong, operand, position));
  case kRwAverage: return out = XiRwExpr(new XiRwExprAverageImp(operand, position));
  default: break;
  }
  XiRwReportFatalError(XiString("Internal error"));
  // Should the fatal-error routine return, the caller still gets a node it can read.
  return MakeError(out, position, XiString("Internal error"));
}

XiRwExpr& XiRwExpr::ConvertConstant(XiRwExpr& out, const XiRwExpr& node, int32_t typeCode) {
  // A node that is not constant comes back shared and unconverted, so callers cannot rely on the
  // result having the requested type.
  if (!node->IsConstant())
    return out = node;
  XiValue value;
  node->Evaluate(value, kNullsFirst);
  switch (static_cast<XiTypeCode>(typeCode)) {
  case XiTypeCode::ShortInt: return MakeConstant(out, value.AsShort(), 0);
  case XiTypeCode::LongInt: return MakeConstant(out, value.AsLong(), 0);
  case XiTypeCode::Float: return MakeFloatConstant(out, value.AsFloat(), 0);
  case XiTypeCode::Double:
  // Numeric has no constant maker of its own and ends up as a Double constant. The converted
  // constants get position 0, not the position of the node they came from.
  case XiTypeCode::Numeric: return MakeConstant(out, value.AsDouble(), 0);
  case XiTypeCode::Boolean: return MakeConstant(out, value.AsBool(), 0);
  // Text and date types are not converted; the node is returned with its own type and position.
  default: return out = node;
  }
}

void XiRwExpr::InitFromNode(XiRwExpr& target, const XiRwExpr& source, bool clone) {
  // Clone returns a node with count 0, so it has to go straight into a handle. An empty source
  // leaves the target empty in either mode.
  if (clone && source)
    target = XiRwExpr(source->Clone());
  else
    target = source;
}

XiRwExpr& XiRwExpr::MakeColumn(XiRwExpr& out, const XiDbColumn& column, const XiString& queryName,
                               uint16_t position) {
  return out = XiRwExpr(new XiRwExprColumnImp(column, queryName, position));
}

XiRwExpr& XiRwExpr::MakeValue(XiRwExpr& out, const XiValue& value, uint16_t position) {
  return out = XiRwExpr(new XiRwExprValueImp(value, position));
}

XiRwExpr& XiRwExpr::MakeVariable(XiRwExpr& out, const XiExpr& expression, const XiExprContext& context,
                                 uint16_t position) {
  return out = XiRwExpr(new XiRwExprVariableImp(expression, context, position));
}

XiRwExpr& XiRwExpr::MakeError(XiRwExpr& out, uint16_t position, const XiString& message) {
  return out = XiRwExpr(new XiRwExprErrorImp(position, message));
}

XiRwExpr& XiRwExpr::MakeConstant(XiRwExpr& out, const XiString& text, uint16_t position) {
  const XiValueType type = RwPlainType(static_cast<int32_t>(XiTypeCode::String));
  // The length is one more than the text's own: "abc" gets 4. It is set before the value is made
  // from the type, and the copy then fills that value.
  type->SetLength(text.GetLength() + 1);
  XiValue value = XiValue::InitOfType(type);
  value.CopyFrom(XiValue::InitFromString(text));
  return MakeValue(out, value, position);
}

XiRwExpr& XiRwExpr::MakeConstant(XiRwExpr& out, const XiDateTime& dateTime, uint16_t position) {
  return MakeValue(out, XiValue::InitFromDateTime(dateTime), position);
}

XiRwExpr& XiRwExpr::MakeConstant(XiRwExpr& out, int16_t number, uint16_t position) {
  return MakeValue(out, XiValue::InitFromShort(number), position);
}

XiRwExpr& XiRwExpr::MakeConstant(XiRwExpr& out, int32_t number, uint16_t position) {
  return MakeValue(out, XiValue::InitFromLong(number), position);
}

XiRwExpr& XiRwExpr::MakeConstant(XiRwExpr& out, double number, uint16_t position) {
  // The value is made from its type first and filled afterwards, so the type comes from the code
  // given here.
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Double));
  value.CopyFrom(XiValue::InitFromDouble(number));
  return MakeValue(out, value, position);
}

// This needs a name of its own: it takes a double like the Double maker, and an overload could not
// tell the two apart.
XiRwExpr& XiRwExpr::MakeFloatConstant(XiRwExpr& out, double number, uint16_t position) {
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Float));
  value.CopyFrom(XiValue::InitFromDouble(number));
  return MakeValue(out, value, position);
}

// Text must be wrapped in XiString by the caller. A bare string literal would choose this
// overload, because C++ prefers the built-in conversion from pointer to bool over a class
// constructor, and the constant would be true.
XiRwExpr& XiRwExpr::MakeConstant(XiRwExpr& out, bool flag, uint16_t position) {
  return MakeValue(out, XiValue::InitFromBool(flag ? 1 : 0), position);
}
