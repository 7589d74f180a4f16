/*
 * Changes the case of characters instead of refusing them. ConvertChar does the work in place;
 * FilterKey applies it to keys as they arrive, ShowValue to the displayed text through the shared
 * filter helper, and ValidateValue to a stored value.
 */
#include "dbrules/XiDbValidateDefCharConvert.h"

#include "database/model/XiDbValidate.h"
#include "dbrules/XiDbCharClass.h"
#include "dbrules/XiDbRulesInternal.h"

#include <string>

XI_DEFINE_IDENTITY(XiDbValidateDefCharConvertImp)

using xidbrules::Bytes;
using xidbrules::CodeOf;

void XiDbValidateDefCharConvertImp::Make(XiDbValidateDef& definition, XiResNodeReader& reader,
                                         const XiValueType& type) {
  XiHandle<XiDbValidateDefCharConvertImp> made(new XiDbValidateDefCharConvertImp());
  // Upper case is the default, so its keyword needs no action. An unknown keyword is reported, and
  // the definition is still handed over, set to upper case.
  const int32_t keyword = reader.GetKeyword();
  if (keyword == kLowerKeyword)
    made->SetUpper(false);
  else if (keyword != kUpperKeyword)
    (void)reader.ReportInvalidValue();
  definition = XiDbValidateDef(made.Get());
}

void XiDbValidateDefCharConvertImp::ConvertChar(int32_t& character) const {
  // Key codes from 256 up and unprintable characters must come through unchanged, as FilterKey
  // passes every key here.
  if (character >= 256 || !xidbchar::IsPrintable(character))
    return;
  character = IsUpper() ? xidbchar::ToUpper(character) : xidbchar::ToLower(character);
}

void XiDbValidateDefCharConvertImp::Describe(XiString& text) const {
  text = IsUpper() ? "CharConvert Y" : "CharConvert N";
}

bool XiDbValidateDefCharConvertImp::AcceptsType(const XiValueType& type) const {
  return xidbrules::IsTextType(type);
}

// The value passed in takes the converted text, so a caller finds ab turned into AB. A missing or
// null value is left as it is.
bool XiDbValidateDefCharConvertImp::ValidateValue(XiValue& value) {
  if (!value || value->IsNull())
    return true;
  std::string converted;
  for (const char character : Bytes(value->ToString())) {
    int32_t code = CodeOf(character);
    ConvertChar(code);
    converted += static_cast<char>(code);
  }
  value.CopyFrom(XiValue::InitFromString(XiString(converted.c_str())));
  return true;
}

void XiDbValidateDefCharConvertImp::ShowValue(XiDbValidateImp& validator, const XiValue& value) {
  // The filter refuses nothing, so no character is dropped; only the case differs from the value.
  validator.Control().SetText(xidbrules::Filtered(*this, validator, value ? value->ToString() : XiString()));
}

bool XiDbValidateDefCharConvertImp::FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) {
  ConvertChar(key);
  return true;
}

bool XiDbValidateDefCharConvertImp::ValidateText(XiDbValidateImp& validator) {
  const int32_t refused = xidbrules::FirstRefused(*this, validator);
  if (refused < 0)
    return true;
  ReportRefusal(kMsgBadCharacter, refused);
  return false;
}
