// The converting assignment between whole values and the text of a value:
// the type's text forms, Numeric scaling and rounding, and radix prefixes.
#include "core/XiValue.h"
#include "core/XiValueTables.h"

#include "core/XiNumberText.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <limits>
#include <string>

namespace {

std::atomic<bool> readRadixPrefixes{true};

bool IsText(XiTypeCode code) { return code == XiTypeCode::String || code == XiTypeCode::VarString; }
bool IsInteger(XiTypeCode code) { return code == XiTypeCode::ShortInt || code == XiTypeCode::LongInt; }
bool IsDateTime(XiTypeCode code) {
  return code == XiTypeCode::DateTime || code == XiTypeCode::Date || code == XiTypeCode::Time;
}
bool IsCSpace(char character) { return character == ' ' || (character >= '\t' && character <= '\r'); }

int HexDigit(char character) {
  if (character >= '0' && character <= '9')
    return character - '0';
  if (character >= 'a' && character <= 'f')
    return character - 'a' + 10;
  if (character >= 'A' && character <= 'F')
    return character - 'A' + 10;
  return -1;
}

// The digits after a leading "0x" (hexadecimal) or "0" (octal), gathered in 32
// unsigned bits: more digits than fit wrap around, no digits give 0.
uint32_t RadixNumber(const char* digits, bool hexadecimal) {
  uint32_t number = 0;
  for (;; ++digits) {
    const int digit = hexadecimal ? HexDigit(*digits) : ((*digits >= '0' && *digits <= '7') ? *digits - '0' : -1);
    if (digit < 0)
      return number;
    number = (number << (hexadecimal ? 4 : 3)) + static_cast<uint32_t>(digit);
  }
}

} // namespace

void SetReadRadixPrefixes(bool flag) { readRadixPrefixes = flag; }

bool GetReadRadixPrefixes() { return readRadixPrefixes; }

bool ConvertValue(const XiValueImp& source, XiValueImp& target) { return source.ConvertInto(target); }

bool ConvertValue(const XiValue& source, const XiValue& target) {
  if (!source || !target)
    return false;
  return ConvertValue(*source, *target);
}

bool XiValueImp::AssignTo(XiValueImp& target) const { return ConvertValue(*this, target); }

bool XiValueImp::AssignFrom(const XiValueImp& source) { return ConvertValue(source, *this); }

XiString XiValueImp::ToString() const {
  // What a fresh VarString receives by ConvertValue: the whole text form, or
  // the empty text when there is none.
  if (IsNull())
    return XiString();
  const XiTypeCode code = PayloadCode();
  if (code == XiTypeCode::String || code == XiTypeCode::VarString)
    return XiString(payload_.text);
  std::string text;
  if (!AppendTextForm(text))
    return XiString();
  return XiString(text.c_str());
}

bool XiValueImp::ConvertInto(XiValueImp& target) const {
  if (IsNull()) {
    target.SetNull(true);
    return true;
  }
  target.SetNull(false);
  // A number or Boolean into a value of the very same code, as both were
  // made: the convert table's copy of the same representation.
  const XiTypeCode code = payloadCode_;
  if (code == target.payloadCode_ && IsPlainScalar(code) && type_->GetTypeCode() == code &&
      target.type_->GetTypeCode() == code) {
    target.payload_ = payload_;
    return true;
  }
  bool converted = false;
  if (IsText(target.PayloadCode()))
    converted = ConvertIntoText(target);
  else if (PayloadCode() == XiTypeCode::Numeric)
    converted = ConvertNumericInto(target);
  else if (!ConvertRadixTextInto(target, converted))
    converted = ConvertByTableInto(target);
  if (!converted)
    target.SetNull(true);
  return converted;
}

bool XiValueImp::AppendTextForm(std::string& text) const {
  const XiTypeCode code = PayloadCode();
  const XiValueTypeImp& type = *type_;
  switch (code) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: text += payload_.text; return true;
  case XiTypeCode::Float:
  case XiTypeCode::Double: {
    const double number = code == XiTypeCode::Float ? payload_.floatNumber : payload_.doubleNumber;
    if (type.GetGeneralFormat())
      AppendGeneralText(text, number, type.GetScale());
    else
      AppendFixedText(text, number, type.GetScale());
    return true;
  }
  case XiTypeCode::Numeric:
    AppendFixedText(text, StoredNumber() / PowerOfTen(type.GetScale()), type.GetScale(), type.GetLength());
    return true;
  default: break;
  }
  if (IsDateTime(code)) {
    XiString formatted;
    type.FormatValue(formatted, *this);
    text += formatted.IsEmpty() ? DateTimeCellText(payload_.dateTime).GetText() : formatted.GetText();
    return true;
  }
  // ShortInt, LongInt and Boolean write through their cell into a 64-byte
  // text; Array, Object and Binary have no cell and no text.
  char buffer[64];
  if (!ReadAs(XiTypeCode::VarString, buffer, sizeof buffer))
    return false;
  text += buffer;
  return true;
}

bool XiValueImp::ConvertIntoText(XiValueImp& target) const {
  const XiTypeCode code = PayloadCode();
  if ((code == XiTypeCode::String || code == XiTypeCode::VarString) && &target != this) {
    // A text into another value: its characters are copied as they stand,
    // without the text form built on the way.
    const size_t length = std::strlen(payload_.text);
    target.textLength_ = -1;
    if (target.PayloadCode() == XiTypeCode::VarString)
      target.ReplaceTextBuffer(TextBufferSize(length));
    const size_t copied = std::min(length, static_cast<size_t>(target.size_) - 1);
    std::memcpy(target.payload_.text, payload_.text, copied);
    target.payload_.text[copied] = '\0';
    return true;
  }
  std::string text;
  if (!AppendTextForm(text))
    return false;
  // The text is complete before the target's buffer changes: source and
  // target may be the same value.
  target.textLength_ = -1;
  if (target.PayloadCode() == XiTypeCode::VarString)
    target.ReplaceTextBuffer(TextBufferSize(text.size()));
  const size_t copied = std::min(text.size(), static_cast<size_t>(target.size_) - 1);
  std::memcpy(target.payload_.text, text.data(), copied);
  target.payload_.text[copied] = '\0';
  return true;
}

bool XiValueImp::ConvertNumericInto(XiValueImp& target) const {
  const int32_t scale = type_->GetScale();
  if (target.PayloadCode() == XiTypeCode::Numeric) {
    const int32_t targetScale = target.type_->GetScale();
    if (targetScale == scale) {
      target.StoreNumber(StoredNumber());
      return true;
    }
    const int64_t shift = static_cast<int64_t>(targetScale) - scale;
    target.StoreNumber(RoundHalfAway(StoredNumber() * PowerOfTen(shift)));
    return true;
  }
  // Any other target reads the number itself; the stored number stays as it is.
  XiConvertCell cell = ConvertCellOf(XiTypeCode::Numeric, target.PayloadCode());
  const double number = StoredNumber() / PowerOfTen(scale);
  return cell && cell(&number, target.MutablePayloadAddress(), target.size_);
}

bool XiValueImp::ConvertRadixTextInto(XiValueImp& target, bool& converted) const {
  if (!IsText(PayloadCode()) || !IsInteger(target.PayloadCode()) || !GetReadRadixPrefixes())
    return false;
  const char* text = payload_.text;
  while (IsCSpace(*text))
    ++text;
  if (*text != '0')
    return false; // a sign or another digit: the plain decimal reading
  const bool hexadecimal = text[1] == 'x' || text[1] == 'X';
  const auto number = static_cast<int32_t>(RadixNumber(text + (hexadecimal ? 2 : 1), hexadecimal));
  // Through LongInt's own cell, so a ShortInt target refuses what does not fit.
  XiConvertCell cell = ConvertCellOf(XiTypeCode::LongInt, target.PayloadCode());
  converted = cell(&number, target.MutablePayloadAddress(), target.size_);
  return true;
}

bool XiValueImp::ConvertByTableInto(XiValueImp& target) const {
  const XiTypeCode targetCode = target.PayloadCode();
  XiConvertCell cell = ConvertCellOf(PayloadCode(), targetCode);
  if (!cell || !cell(PayloadAddress(), target.MutablePayloadAddress(), target.size_))
    return false;
  if (targetCode == XiTypeCode::Numeric)
    target.StoreNumber(RoundHalfAway(target.StoredNumber() * PowerOfTen(target.type_->GetScale())));
  return true;
}
