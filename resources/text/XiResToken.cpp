/*
 * Stores a token's number, text or flag directly and wraps it in a value object when one is first
 * needed. Hold switches what is stored and drops the old value, MakeValue does the wrapping, and
 * the Peek methods give the raw content as long as no value exists.
 */
#include "resources/text/XiResToken.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiResTokenImp)

XiString XiResTokenImp::GetText() const {
  // Once made, the value (which its sharers may change) is what the text shows.
  if (value_.IsSet())
    return value_.AsString();
  if (held_ == Held::Text)
    return text_;
  // A number or flag gets its text through GetValue, which makes the value, so PeekLong and
  // PeekDouble refuse from then on.
  return held_ == Held::None ? XiString() : GetValue().AsString();
}

bool XiResTokenImp::PeekLong(int32_t& number) const {
  if (held_ != Held::Long || value_.IsSet())
    return false;
  number = long_;
  return true;
}

bool XiResTokenImp::PeekDouble(double& number) const {
  if (held_ != Held::Double || value_.IsSet())
    return false;
  number = double_;
  return true;
}

bool XiResTokenImp::PeekText(const XiString*& text) const {
  if (held_ != Held::Text || value_.IsSet())
    return false;
  text = &text_;
  return true;
}

void XiResTokenImp::MakeValue() const {
  switch (held_) {
  case Held::Text: value_ = XiValue::InitFromString(text_); break;
  case Held::Long: value_ = XiValue::InitFromLong(long_); break;
  case Held::Double: value_ = XiValue::InitFromDouble(double_); break;
  case Held::Bool: value_ = XiValue::InitFromBool(flag_ ? 1 : 0); break;
  case Held::None: break;
  }
}

// The old value has to go with each change: GetValue returns an existing value without looking at
// the new content.
void XiResTokenImp::Hold(Held held) {
  value_.Clear();
  if (held != Held::Text)
    text_.Release();
  held_ = held;
}

void XiResTokenImp::SetLong(int32_t number) {
  Hold(Held::Long);
  long_ = number;
}

void XiResTokenImp::SetString(const XiString& text) {
  Hold(Held::Text);
  text_ = text;
  // A value's text ends at its first zero byte: such a text takes the value's form at once.
  if (std::strlen(text.GetText()) != static_cast<size_t>(text.GetLength()))
    MakeValue();
}

void XiResTokenImp::SetDouble(double number) {
  Hold(Held::Double);
  double_ = number;
}

void XiResTokenImp::SetBool(bool flag) {
  Hold(Held::Bool);
  flag_ = flag;
}

void XiResTokenImp::Reset() {
  kind_ = XiResTokenKind::None;
  Hold(Held::None);
}
