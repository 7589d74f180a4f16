/*
 * Accepts or refuses characters by class, with a list of extra characters that are allowed
 * whatever their class. IsAllowed makes the decision for values, typed keys and the control's text
 * alike. FilterKey wraps it, and the shared helpers call FilterKey to clean a shown text or to
 * find the first refused character.
 */
#include "dbrules/XiDbValidateDefChar.h"

#include "database/model/XiDbReading.h"
#include "database/model/XiDbValidate.h"
#include "dbrules/XiDbCharClass.h"
#include "dbrules/XiDbRulesInternal.h"

#include <string>

XI_DEFINE_IDENTITY(XiDbValidateDefCharImp)

using xidbrules::Bytes;
using xidbrules::CodeOf;

void XiDbValidateDefCharImp::Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type) {
  XiHandle<XiDbValidateDefCharImp> made(new XiDbValidateDefCharImp());
  (void)xidb::ReadComposite(reader, [&] { return made->ReadProperty(reader); });
  definition = XiDbValidateDef(made.Get());
}

// False marks a property that does not belong to this kind.
bool XiDbValidateDefCharImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kLettersId: letters_ = reader.GetBool() ? 1 : 0; return true;
  case kDigitsId: digits_ = reader.GetBool() ? 1 : 0; return true;
  case kSpaceId: space_ = reader.GetBool() ? 1 : 0; return true;
  case kOtherId: other_ = reader.GetBool() ? 1 : 0; return true;
  case kFurtherId: further_ = reader.GetString(); return true;
  default: return false;
  }
}

bool XiDbValidateDefCharImp::IsAllowed(int32_t character) const {
  // This test must come first: the cast below would cut a key code such as 321 down to 65, the
  // letter A.
  if (character > 255 || !xidbchar::IsPrintable(character))
    return true;
  // Looked up before the classes, so single characters of a closed class can be let in: with
  // letters off and x listed, x passes and y does not.
  if (Bytes(further_).find(static_cast<char>(character)) != std::string::npos)
    return true;
  if (xidbchar::IsLetter(character))
    return letters_ != 0;
  if (xidbchar::IsDigit(character))
    return digits_ != 0;
  if (character == ' ')
    return space_ != 0;
  return other_ != 0;
}

// The flags appear in the order letters, digits, space, other. Letters and space allowed with a
// further hyphen gives "CharValidate YNYN -".
void XiDbValidateDefCharImp::Describe(XiString& text) const {
  std::string described = "CharValidate ";
  for (const uint8_t flag : {letters_, digits_, space_, other_})
    described += flag != 0 ? 'Y' : 'N';
  described += ' ';
  described += further_.GetText();
  text = XiString(described.c_str());
}

bool XiDbValidateDefCharImp::AcceptsType(const XiValueType& type) const { return xidbrules::IsTextType(type); }

// A missing or null value passes. Otherwise the first refused character is reported with the whole
// text, and the value is never changed.
bool XiDbValidateDefCharImp::ValidateValue(XiValue& value) {
  if (!value || value->IsNull())
    return true;
  const XiString text = value->ToString();
  for (const char character : Bytes(text)) {
    if (!IsAllowed(CodeOf(character))) {
      ReportRefusal(kMsgBadValueCharacter, CodeOf(character), text.GetText());
      return false;
    }
  }
  return true;
}

void XiDbValidateDefCharImp::ShowValue(XiDbValidateImp& validator, const XiValue& value) {
  // Refused characters are left out of the display while the value keeps them: with only digits
  // allowed, a1 shows as 1.
  validator.Control().SetText(xidbrules::Filtered(*this, validator, value ? value->ToString() : XiString()));
}

bool XiDbValidateDefCharImp::FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) {
  return IsAllowed(key);
}

bool XiDbValidateDefCharImp::ValidateText(XiDbValidateImp& validator) {
  const int32_t refused = xidbrules::FirstRefused(*this, validator);
  if (refused < 0)
    return true;
  ReportRefusal(kMsgBadCharacter, refused);
  return false;
}
