#include "resources/text/XiResToken.h"

XI_DEFINE_IDENTITY(XiResTokenImp)

XiString XiResTokenImp::GetText() const {
  if (value_.IsNullHandle())
    return XiString();
  return value_.AsString();
}

void XiResTokenImp::SetLong(int32_t number) { value_ = XiValue::InitFromLong(number); }

void XiResTokenImp::SetString(const XiString& text) { value_ = XiValue::InitFromString(text); }

void XiResTokenImp::SetDouble(double number) { value_ = XiValue::InitFromDouble(number); }

void XiResTokenImp::SetBool(bool flag) { value_ = XiValue::InitFromBool(flag ? 1 : 0); }

void XiResTokenImp::Reset() {
  kind_ = XiResTokenKind::None;
  value_.Clear();
}
