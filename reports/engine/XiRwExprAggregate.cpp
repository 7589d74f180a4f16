#include "reports/engine/XiRwExprAggregate.h"

#include <algorithm>
#include <limits>

XI_DEFINE_IDENTITY(XiRwExprIncrementalImp)
XI_DEFINE_IDENTITY(XiRwExprExtremeImp)
XI_DEFINE_IDENTITY(XiRwExprMinImp)
XI_DEFINE_IDENTITY(XiRwExprMaxImp)
XI_DEFINE_IDENTITY(XiRwExprTotalImp)
XI_DEFINE_IDENTITY(XiRwExprCountImp)
XI_DEFINE_IDENTITY(XiRwExprAverageImp)

namespace {

constexpr int32_t kShort = static_cast<int32_t>(XiTypeCode::ShortInt);
constexpr int32_t kDouble = static_cast<int32_t>(XiTypeCode::Double);

//! A null value of a new unnamed type of the code with the scale.
XiValue NullOfCode(int32_t typeCode, int32_t scale) {
  const XiValueType type = RwPlainType(typeCode);
  type->SetScale(scale);
  return XiValue::InitNullOfType(type, true);
}

int32_t OperandScale(const XiRwExpr& operand) {
  XiValueType type;
  operand->GetType(type);
  return type ? type->GetScale() : 0;
}

//! count := count + 1, held at the largest ShortInt rather than wrapping.
void CountOne(XiValue& count) {
  const int32_t next = static_cast<int32_t>(count.AsShort()) + 1;
  count.CopyFrom(XiValue::InitFromLong(std::min<int32_t>(next, std::numeric_limits<int16_t>::max())));
}

} // namespace

XiExpr& XiRwExprIncrementalImp::ToXiExpr(XiExpr& out, const XiString&) const {
  XiValue value;
  Evaluate(value, kNullsFirst);
  return out.InitFromValue(value);
}

void XiRwExprIncrementalImp::CollectAggregates(XiRwExprList& list) const {
  list.Append(XiRwExpr(const_cast<XiRwExprIncrementalImp*>(this)));
  operand_->CollectAggregates(list);
}

void XiRwExprIncrementalImp::AddOperandTo(XiValue& target, XiRwExpr& adder) const {
  XiRwExpr tree = adder;
  if (!tree) {
    XiRwExpr accumulated;
    XiRwExpr::MakeValue(accumulated, target, 0);
    XiRwExpr::MakeBinary(tree, accumulated, kRwAdd, operand_, 0);
    // A constant operand folds the sum at once: that tree holds a value, not the addition.
    if (!operand_->IsConstant())
      adder = tree;
  }
  XiValue sum;
  tree->Evaluate(sum, kNullsFirst);
  if (sum)
    target.CopyFrom(sum);
}

XiRwExprExtremeImp::XiRwExprExtremeImp(const XiRwExpr& operand, bool maximum, uint16_t position)
    : XiRwExprIncrementalImp(operand->GetTypeCode(), operand, position), maximum_(maximum ? 1 : 0) {
  XiValueType type;
  operand->GetType(type);
  accumulator_ = type ? XiValue::InitOfType(type) : XiValue::InitNullOfType(RwPlainType(GetTypeCode()), true);
}

void XiRwExprExtremeImp::Accumulate() {
  const int32_t nullMode = maximum_ ? kNullsFirst : kNullsLast;
  XiValue value;
  GetOperand()->Evaluate(value, nullMode);
  if (!value)
    return;
  const int32_t order = accumulator_->Compare(*value, nullMode);
  if (order == (maximum_ ? -1 : 1))
    accumulator_.CopyFrom(value);
}

XiRwExprTotalImp::XiRwExprTotalImp(int32_t typeCode, const XiRwExpr& operand, uint16_t position)
    : XiRwExprIncrementalImp(typeCode, operand, position), accumulator_(NullOfCode(typeCode, OperandScale(operand))) {}

void XiRwExprTotalImp::Reset() {
  // A text total starts as the empty text: a LongInt 0 copied into it would begin every total with "0".
  if (XiRwExpr::TypeClass(GetTypeCode()) == static_cast<int32_t>(XiTypeCode::VarString))
    accumulator_.CopyFrom(XiValue::InitFromString(XiString()));
  else
    accumulator_.CopyFrom(XiValue::InitFromLong(0));
}

XiRwExprCountImp::XiRwExprCountImp(int32_t typeCode, const XiRwExpr& operand, uint16_t position)
    : XiRwExprIncrementalImp(typeCode, operand, position), count_(NullOfCode(kShort, 0)) {}

void XiRwExprCountImp::Reset() { count_.CopyFrom(XiValue::InitFromLong(0)); }

void XiRwExprCountImp::Accumulate() {
  XiValue value;
  GetOperand()->Evaluate(value, kNullsFirst);
  if (value && !value->IsNull())
    CountOne(count_);
}

XiRwExprAverageImp::XiRwExprAverageImp(const XiRwExpr& operand, uint16_t position)
    // The mean is the Double quotient of the division: typed as the operand, a LongInt
    // column's average of 3.75 would be summed and formatted as a whole number.
    : XiRwExprIncrementalImp(kDouble, operand, position), count_(NullOfCode(kShort, 0)) {
  const int32_t sumClass = XiRwExpr::TypeClass(operand->GetTypeCode());
  sum_ = NullOfCode(sumClass == kRwNoType ? kDouble : sumClass, OperandScale(operand));
}

XiValueType& XiRwExprAverageImp::GetType(XiValueType& out) const {
  out = RwPlainType(kDouble);
  out->SetScale(6);
  return out;
}

XiValue& XiRwExprAverageImp::Evaluate(XiValue& out, int32_t nullMode) const {
  XiRwExpr sum;
  XiRwExpr count;
  XiRwExpr::MakeValue(sum, sum_, 0);
  XiRwExpr::MakeValue(count, count_, 0);
  XiRwExpr quotient;
  XiRwExpr::MakeBinary(quotient, sum, kRwDivide, count, 0);
  return quotient->Evaluate(out, nullMode);
}

void XiRwExprAverageImp::Reset() {
  sum_.CopyFrom(XiValue::InitFromLong(0));
  count_.CopyFrom(XiValue::InitFromLong(0));
}

void XiRwExprAverageImp::Accumulate() {
  CountOne(count_);
  AddOperandTo(sum_, adder_);
}
