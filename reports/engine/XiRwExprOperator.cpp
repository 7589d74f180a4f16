/*
 * Computes operator nodes at run time, passes tree walks on to the operands and translates a node
 * into a script expression. Evaluate makes a result of the node's type, lets the operator code
 * pick the branch that fills it, and assigns the caller's value only at the end. Arithmetic goes
 * to EvaluateArithmetic, which sends date differences on to EvaluateDays; comparisons go to
 * Compared. A branch that stores nothing leaves the result as it was created.
 */
#include "reports/engine/XiRwExprOperator.h"

#include "core/XiDateTime.h"
#include "reports/engine/XiRwReportFatal.h"

#include <cmath>

XI_DEFINE_IDENTITY(XiRwExprOperatorImp)

namespace {

XiValue OperandValue(const XiRwExpr& operand, int32_t nullMode) {
  XiValue value;
  operand->Evaluate(value, nullMode);
  return value;
}

bool IsDateOrTimeCode(int32_t code) {
  const XiTypeCode type = static_cast<XiTypeCode>(code);
  return type == XiTypeCode::DateTime || type == XiTypeCode::Date || type == XiTypeCode::Time;
}

//! A date, a time or both as days: the day number with the time of day as
//! the fraction; a time alone is its fraction of a day, a null value 0.
double DaysOf(const XiValue& value) {
  // A null side counts as day 0, so a date minus null gives the date's whole day number rather
  // than null.
  if (!value || value->IsNull())
    return 0;
  const XiDateTime moment = value.AsDateTime();
  const int32_t time = moment->GetTimeNumber();
  // Six in the morning is 21,600,000 of 86,400,000 milliseconds, so it adds 0.25; a time number of
  // zero or below adds nothing.
  const double fraction = time > 0 ? static_cast<double>(time) / XiDateTimeImp::kMillisecondsPerDay : 0.0;
  return moment->GetDayNumber() + fraction;
}

//! The value's truth as an integer read gives it (a null or empty value is 0).
bool OperandTrue(const XiRwExpr& operand, int32_t nullMode) {
  const XiValue value = OperandValue(operand, nullMode);
  return value && value.AsInt() != 0;
}

} // namespace

XiValueType& XiRwExprOperatorImp::GetType(XiValueType& out) const { return out = RwResultType(resultTypeCode_); }

bool XiRwExprOperatorImp::IsVolatile() const {
  return (right_ && right_->IsVolatile()) || left_->IsVolatile();
}

void XiRwExprOperatorImp::EvaluateArithmetic(XiValue& result, int32_t nullMode) const {
  const XiTypeCode code = static_cast<XiTypeCode>(resultTypeCode_);
  // Tested before the result type, because a date difference also has a numeric result type and
  // would otherwise have its operands read by AsLong or AsDouble.
  const bool dated = IsDateOrTimeCode(left_->GetTypeCode()) || IsDateOrTimeCode(right_->GetTypeCode());
  if (operatorCode_ == kRwSubtract && dated) {
    EvaluateDays(result, nullMode);
    return;
  }
  if (code == XiTypeCode::VarString) {
    if (operatorCode_ != kRwAdd)
      return;
    const XiString rightText = OperandValue(right_, nullMode).AsString();
    const XiString leftText = OperandValue(left_, nullMode).AsString();
    result.CopyFrom(XiValue::InitFromString(leftText.Concat(rightText)));
    return;
  }
  if (code == XiTypeCode::LongInt) {
    const int32_t right = OperandValue(right_, nullMode).AsLong();
    const int32_t left = OperandValue(left_, nullMode).AsLong();
    // Wrapping 32-bit arithmetic, computed unsigned so that an overflow is defined.
    const uint32_t a = static_cast<uint32_t>(left);
    const uint32_t b = static_cast<uint32_t>(right);
    // 2147483647 + 1 is 2147483648 unsigned and comes back as -2147483648. The last alternative
    // stands for multiplication, since Evaluate sends only add, subtract and multiply here.
    const uint32_t sum = operatorCode_ == kRwAdd ? a + b : operatorCode_ == kRwSubtract ? a - b : a * b;
    result.CopyFrom(XiValue::InitFromLong(static_cast<int32_t>(sum)));
    return;
  }
  if (code == XiTypeCode::Double || code == XiTypeCode::Numeric) {
    const double right = OperandValue(right_, nullMode).AsDouble();
    const double left = OperandValue(left_, nullMode).AsDouble();
    const double number =
        operatorCode_ == kRwAdd ? left + right : operatorCode_ == kRwSubtract ? left - right : left * right;
    result.CopyFrom(XiValue::InitFromDouble(number));
  }
}

// Day 10 at 18:00 less day 9 at 06:00 is 10.75 - 9.25 = 1.5. A LongInt result is rounded to the
// nearest whole day; any other type keeps the fraction. The number is negative when the left
// moment is earlier.
void XiRwExprOperatorImp::EvaluateDays(XiValue& result, int32_t nullMode) const {
  const double right = DaysOf(OperandValue(right_, nullMode));
  const double left = DaysOf(OperandValue(left_, nullMode));
  // Dates alone are whole days apart.
  if (static_cast<XiTypeCode>(resultTypeCode_) == XiTypeCode::LongInt)
    result.CopyFrom(XiValue::InitFromLong(static_cast<int32_t>(std::lround(left - right))));
  else
    result.CopyFrom(XiValue::InitFromDouble(left - right));
}

// An empty operand gives kNotComparable without calling Compare. The tests for not-equal,
// less-or-equal and greater-or-equal exclude one outcome instead of naming the accepted ones, so
// an outcome other than -1, 0 and 1 passes these three and fails the others.
bool XiRwExprOperatorImp::Compared(int32_t nullMode) const {
  const XiValue left = OperandValue(left_, nullMode);
  const XiValue right = OperandValue(right_, nullMode);
  const int32_t outcome = left && right ? left->Compare(*right, nullMode) : kNotComparable;
  switch (operatorCode_) {
  case kRwEqual: return outcome == 0;
  case kRwNotEqual: return outcome != 0;
  case kRwLessOrEqual: return outcome != 1;
  case kRwGreaterOrEqual: return outcome != -1;
  case kRwLess: return outcome == -1;
  default: return outcome == 1;
  }
}

XiValue& XiRwExprOperatorImp::Evaluate(XiValue& out, int32_t nullMode) const {
  XiValueType type;
  XiValue result = XiValue::InitOfType(GetType(type));
  switch (operatorCode_) {
  case kRwAdd:
  case kRwSubtract:
  case kRwMultiply: EvaluateArithmetic(result, nullMode); break;
  case kRwDivide: {
    // The divisor is read first; when it is zero the left operand is not evaluated and the result
    // keeps its initial state. The quotient is computed in double, so 7 / 2 is 3.5 even for whole
    // operands.
    const double divisor = OperandValue(right_, nullMode).AsDouble();
    if (divisor != 0.0)
      result.CopyFrom(XiValue::InitFromDouble(OperandValue(left_, nullMode).AsDouble() / divisor));
    break;
  }
  case kRwNegate:
    // Subtracting from unsigned zero keeps the negation of -2147483648 defined: it yields the same
    // number again.
    if (resultTypeCode_ == static_cast<int32_t>(XiTypeCode::LongInt))
      result.CopyFrom(XiValue::InitFromLong(
          static_cast<int32_t>(0u - static_cast<uint32_t>(OperandValue(left_, nullMode).AsLong()))));
    else if (resultTypeCode_ == static_cast<int32_t>(XiTypeCode::Double) ||
             resultTypeCode_ == static_cast<int32_t>(XiTypeCode::Numeric))
      result.CopyFrom(XiValue::InitFromDouble(-OperandValue(left_, nullMode).AsDouble()));
    break;
  case kRwEqual:
  case kRwNotEqual:
  case kRwLessOrEqual:
  case kRwGreaterOrEqual:
  case kRwLess:
  case kRwGreater: result.CopyFrom(XiValue::InitFromBool(Compared(nullMode) ? 1 : 0)); break;
  case kRwNot: result.CopyFrom(XiValue::InitFromBool(OperandTrue(left_, nullMode) ? 0 : 1)); break;
  // And and Or stop at the first operand that settles the outcome: a false left side of And, or a
  // true left side of Or, leaves the right one unevaluated.
  case kRwAnd:
    result.CopyFrom(XiValue::InitFromBool(OperandTrue(left_, nullMode) && OperandTrue(right_, nullMode) ? 1 : 0));
    break;
  case kRwOr:
    result.CopyFrom(XiValue::InitFromBool(OperandTrue(left_, nullMode) || OperandTrue(right_, nullMode) ? 1 : 0));
    break;
  case kRwLike: {
    // The pattern first, as the script layer's LIKE reads it: "*" and "?",
    // letter case ignored.
    const XiString pattern = OperandValue(right_, nullMode).AsString();
    const XiString subject = OperandValue(left_, nullMode).AsString();
    result.CopyFrom(XiValue::InitFromBool(subject.MatchWildcard(pattern, 1) ? 1 : 0));
    break;
  }
  default: XiRwReportFatalError(XiString("Internal Error")); break;
  }
  return out = result;
}

// The operands are cloned too, not shared with the copy. Calling the constructor directly keeps
// type, operator and position without another pass through the makers' folding.
XiRwExprImp* XiRwExprOperatorImp::Clone() const {
  const XiRwExpr left(left_->Clone());
  const XiRwExpr right(right_ ? right_->Clone() : nullptr);
  return new XiRwExprOperatorImp(resultTypeCode_, operatorCode_, left, right, GetPosition());
}

void XiRwExprOperatorImp::Reset() {
  left_->Reset();
  if (right_)
    right_->Reset();
}

void XiRwExprOperatorImp::Accumulate() {
  left_->Accumulate();
  if (right_)
    right_->Accumulate();
}

void XiRwExprOperatorImp::CollectAggregates(XiRwExprList& list) const {
  left_->CollectAggregates(list);
  if (right_)
    right_->CollectAggregates(list);
}

void XiRwExprOperatorImp::CollectQueryNames(XiStringArray& names) const {
  left_->CollectQueryNames(names);
  if (right_)
    right_->CollectQueryNames(names);
}

// Acts on a constant facing a column, on either side; other pairs, and a column without a value,
// stay as they are. The source is passed as a second handle because the first is also the output,
// which keeps the old node alive meanwhile.
void XiRwExprOperatorImp::ConvertFacingColumn(XiRwExpr& left, XiRwExpr& right) const {
  XiDbColumn column;
  if (left->IsConstant() && right->IsColumn()) {
    right->GetColumn(column);
    const XiValue value = column ? column->GetValue() : XiValue();
    if (value)
      XiRwExpr::ConvertConstant(left, XiRwExpr(left), static_cast<int32_t>(value->GetTypeCode()));
  } else if (left->IsColumn() && right->IsConstant()) {
    left->GetColumn(column);
    const XiValue value = column ? column->GetValue() : XiValue();
    if (value)
      XiRwExpr::ConvertConstant(right, XiRwExpr(right), static_cast<int32_t>(value->GetTypeCode()));
  }
}

// Works on copies of the operand handles. A constant has to be converted before the operands are
// translated, or the literal would go out in its own type. The output is cleared first and stays
// empty for an operator code that no branch handles.
XiExpr& XiRwExprOperatorImp::ToXiExpr(XiExpr& out, const XiString& ownerName) const {
  XiRwExpr left = left_;
  XiRwExpr right = right_;
  out.Clear();
  if (right)
    ConvertFacingColumn(left, right);
  XiExpr leftExpr;
  left->ToXiExpr(leftExpr, ownerName);
  if (operatorCode_ == kRwNegate)
    return out = leftExpr.MakeNegate();
  if (operatorCode_ == kRwNot)
    return out = leftExpr.MakeNot();
  if (!right)
    return out;
  XiExpr rightExpr;
  right->ToXiExpr(rightExpr, ownerName);
  switch (operatorCode_) {
  case kRwAdd: return out = leftExpr.MakeAdd(rightExpr);
  case kRwSubtract: return out = leftExpr.MakeSubtract(rightExpr);
  case kRwMultiply: return out = leftExpr.MakeMultiply(rightExpr);
  case kRwDivide: return out = leftExpr.MakeDivide(rightExpr);
  case kRwEqual: return out = leftExpr.MakeEqual(rightExpr);
  case kRwNotEqual: return out = leftExpr.MakeNotEqual(rightExpr);
  case kRwLessOrEqual: return out = leftExpr.MakeLessOrEqual(rightExpr);
  case kRwGreaterOrEqual: return out = leftExpr.MakeGreaterOrEqual(rightExpr);
  case kRwLess: return out = leftExpr.MakeLess(rightExpr);
  case kRwGreater: return out = leftExpr.MakeGreater(rightExpr);
  case kRwAnd: return out = leftExpr.MakeAnd(rightExpr);
  case kRwOr: return out = leftExpr.MakeOr(rightExpr);
  case kRwLike: return out = XiExprFactory::MakeBinary(XiExprOperator::Like, leftExpr, rightExpr);
  default: return out;
  }
}

// One volatile operand is enough to take the second path. There the node is rebuilt by the makers
// rather than the constructor, so operands that froze into constants can be folded. The rebuilt
// node has position 0, not its offset in the text.
XiRwExpr& XiRwExprOperatorImp::Freeze(XiRwExpr& out) const {
  if (!IsVolatile())
    return XiRwExprImp::Freeze(out);
  XiRwExpr left;
  XiRwExpr right;
  if (right_)
    right_->Freeze(right);
  left_->Freeze(left);
  if (right_)
    return XiRwExpr::MakeBinary(out, left, operatorCode_, right, 0);
  return XiRwExpr::MakeUnary(out, left, operatorCode_, 0);
}
