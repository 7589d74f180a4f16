/*
 * Accepts a text only if it is empty or matches an entry in a list read from the resource. Make
 * fills the list, and both the value check and the control's text check go through the same
 * lookup, so they agree and report a refusal in the same way.
 */
#include "dbrules/XiDbValidateDefString.h"

#include "database/model/XiDbReading.h"
#include "database/model/XiDbValidate.h"
#include "dbrules/XiDbRulesInternal.h"

#include <string>

XI_DEFINE_IDENTITY(XiDbValidateDefStringImp)

void XiDbValidateDefStringImp::Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type) {
  XiHandle<XiDbValidateDefStringImp> made(new XiDbValidateDefStringImp());
  (void)xidb::ReadComposite(reader, [&] {
    // Returning false tells the composite reader that this property was not taken here.
    if (reader.GetPropertyId() != kTextId)
      return false;
    made->AddText(reader.GetString());
    return true;
  });
  definition = XiDbValidateDef(made.Get());
}

void XiDbValidateDefStringImp::Describe(XiString& text) const {
  std::string described = "String";
  for (int32_t index = 0; index < texts_.Count(); ++index) {
    described += ' ';
    described += texts_.SlotAt(index)->GetText();
  }
  text = XiString(described.c_str());
}

bool XiDbValidateDefStringImp::AcceptsType(const XiValueType& type) const { return xidbrules::IsTextType(type); }

bool XiDbValidateDefStringImp::Allows(const XiString& text) {
  if (text.IsEmpty())
    return true;
  for (int32_t index = 0; index < texts_.Count(); ++index) {
    if (texts_.SlotAt(index)->Compare(text, 1) == 0)
      return true;
  }
  // Reached after the whole list has been tried; with an empty list, each text that is not empty
  // ends here.
  ReportRefusal(kMsgNotInList, text.GetText());
  return false;
}

bool XiDbValidateDefStringImp::ValidateValue(XiValue& value) { return Allows(value.AsString()); }

bool XiDbValidateDefStringImp::ValidateText(XiDbValidateImp& validator) {
  XiString text;
  validator.Control().GetText(text);
  return Allows(text);
}
