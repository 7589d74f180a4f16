#include "database/model/XiDbValidate.h"

#include <string>

XI_DEFINE_IDENTITY(XiDbValidateImp)
XI_DEFINE_IDENTITY(XiDbValidateGroupImp)
XI_DEFINE_IDENTITY(XiDbValidateFormatImp)

void XiDbValidateImp::ReadValue(XiValue& value) {
  definition_->ReadValue(*this, value);
  AdjustValue(value);
}

void XiDbValidateImp::ConvertText(const XiString& text, XiValue& value) {
  if (!value)
    return;
  std::string result;
  for (const char character : std::string(text.GetText())) {
    int32_t key = static_cast<unsigned char>(character);
    (void)FilterKey(false, key);
    result += static_cast<char>(key);
  }
  value.CopyFrom(XiValue::InitFromString(XiString(result.c_str())));
}

bool XiDbValidateGroupImp::GetBeep() {
  for (int32_t index = 0; index < Count(); ++index) {
    if (At(index)->GetBeep())
      return true;
  }
  return false;
}

void XiDbValidateGroupImp::SetControl(const XiDbTextControl& control) {
  XiDbValidateImp::SetControl(control);
  for (int32_t index = 0; index < Count(); ++index)
    At(index)->SetControl(control);
}

void XiDbValidateGroupImp::SetBeep(bool flag) {
  for (int32_t index = 0; index < Count(); ++index)
    At(index)->SetBeep(flag);
}

bool XiDbValidateGroupImp::LimitsTyping() {
  for (int32_t index = 0; index < Count(); ++index) {
    if (At(index)->LimitsTyping())
      return true;
  }
  return false;
}

void XiDbValidateGroupImp::SetLimitTyping(bool flag) {
  for (int32_t index = 0; index < Count(); ++index)
    At(index)->SetLimitTyping(flag);
}

void XiDbValidateGroupImp::ReadValue(XiValue& value) {
  if (Count() == 0)
    return;
  At(0)->ReadValue(value);
  for (int32_t index = 1; index < Count(); ++index)
    At(index)->AdjustValue(value);
}

void XiDbValidateGroupImp::AdjustValue(XiValue& value) {
  for (int32_t index = 0; index < Count(); ++index)
    At(index)->AdjustValue(value);
}

void XiDbValidateGroupImp::ShowValue(const XiValue& value) {
  for (int32_t index = Count() - 1; index >= 0; --index)
    At(index)->ShowValue(value);
}

void XiDbValidateGroupImp::PlaceCaret() {
  for (int32_t index = 0; index < Count(); ++index)
    At(index)->PlaceCaret();
}

bool XiDbValidateGroupImp::FilterKey(bool checkOnly, int32_t& key) {
  for (int32_t index = Count() - 1; index >= 0; --index) {
    if (!At(index)->FilterKey(checkOnly, key))
      return false;
  }
  return true;
}

bool XiDbValidateGroupImp::ValidateText() {
  for (int32_t index = 0; index < Count(); ++index) {
    if (!At(index)->ValidateText())
      return false;
  }
  return true;
}

XiString& XiDbValidateGroupImp::FormatValue(XiString& text, const XiValue& value) {
  XiValue working = value;
  for (int32_t index = Count() - 1; index >= 0; --index) {
    XiString formatted;
    At(index)->FormatValue(formatted, working);
    working = XiValue::InitFromString(formatted);
  }
  text = working ? working->ToString() : XiString();
  return text;
}

XiDbValidateFormatImp::~XiDbValidateFormatImp() {
  for (int32_t index = entries_.Count() - 1; index >= 0; --index)
    delete *entries_.SlotAt(index);
}

void XiDbValidateFormatImp::Set(const void* key, const XiValue& value) {
  for (int32_t index = 0; index < entries_.Count(); ++index) {
    Entry* entry = *entries_.SlotAt(index);
    if (entry->key == key) {
      entry->value = value;
      return;
    }
  }
  entries_.Append(new Entry{key, value});
}

void XiDbValidateFormatImp::Get(XiValue& value, const void* key) const {
  for (int32_t index = 0; index < entries_.Count(); ++index) {
    const Entry* entry = *entries_.SlotAt(index);
    if (entry->key == key) {
      value = entry->value;
      return;
    }
  }
  value = XiValue();
}
