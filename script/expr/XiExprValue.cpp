/*
 * A constant leaf around one shared value handle. A literal without a value object is allowed: its
 * type code is Invalid and its value type is empty.
 */
#include "script/expr/XiExprValue.h"

#include "core/XiExprTextInfo.h"

XI_DEFINE_IDENTITY(XiExprValueImp)

XiExprValueImp::XiExprValueImp(const XiValue& value) : value_(value) {}

XiExpr XiExprValueImp::Make(const XiValue& value) { return XiExpr(new XiExprValueImp(value)); }

XiExprType XiExprValueImp::GetTypeCode() const {
  return value_ ? ToExprType(value_->GetTypeCode()) : XiExprType::Invalid;
}

XiValueType XiExprValueImp::GetType() const { return value_ ? value_->GetType() : XiValueType(); }

XiString XiExprValueImp::GetText(XiExprTextInfoImp& textInfo) {
  return textInfo.GetValueText(value_);
}

XiString XiExprValueImp::BuildText(XiExprTextInfoImp& textInfo) { return value_.AsString(); }

bool XiExprValueImp::Equals(const XiExpr& other) const {
  const auto literal = XiHandle<XiExprValueImp>::Cast(other);
  if (!literal)
    return false;
  const XiValue& otherValue = literal->value_;
  // Compare needs both objects, so missing ones are settled first: two are equal, one against a
  // value is not.
  if (!value_ || !otherValue)
    return !value_ && !otherValue;
  return value_->Compare(*otherValue, kNullsFirst) == 0;
}

XiExpr XiExprValueImp::Clone() const { return XiExpr(new XiExprValueImp(value_)); }
