#include "resources/text/XiResToken.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiResTokenImp)

XiString XiResTokenImp::GetText() const {
  // Once made, the value (which its sharers may change) is what the text shows.
  if (value_.IsSet())
    return value_.AsString();
  return hasText_ ? text_ : XiString();
}

void XiResTokenImp::MakeTextValue() const { value_ = XiValue::InitFromString(text_); }

void XiResTokenImp::SetLong(int32_t number) {
  hasText_ = false;
  text_.Release();
  value_ = XiValue::InitFromLong(number);
}

void XiResTokenImp::SetString(const XiString& text) {
  value_.Clear();
  text_ = text;
  hasText_ = true;
  // A value's text ends at its first zero byte: such a text takes the value's form at once.
  if (std::strlen(text.GetText()) != static_cast<size_t>(text.GetLength()))
    MakeTextValue();
}

void XiResTokenImp::SetDouble(double number) {
  hasText_ = false;
  text_.Release();
  value_ = XiValue::InitFromDouble(number);
}

void XiResTokenImp::SetBool(bool flag) {
  hasText_ = false;
  text_.Release();
  value_ = XiValue::InitFromBool(flag ? 1 : 0);
}

void XiResTokenImp::Reset() {
  kind_ = XiResTokenKind::None;
  value_.Clear();
  text_.Release();
  hasText_ = false;
}
