#include "database/model/XiDbValidateDef.h"

#include "database/model/XiDbValidate.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

XI_DEFINE_IDENTITY(XiDbValidateDefImp)
XI_DEFINE_IDENTITY(XiDbValidateDefGroupImp)

namespace {

bool nullAsEmpty = false;

std::vector<std::pair<int32_t, XiDbValidateMaker>>& ValidateMakers() {
  static std::vector<std::pair<int32_t, XiDbValidateMaker>> makers;
  return makers;
}

} // namespace

XiDbValidateMaker FindValidateMaker(int32_t propertyId) {
  for (const auto& [id, maker] : ValidateMakers()) {
    if (id == propertyId)
      return maker;
  }
  return nullptr;
}

void XiDbValidateDefImp::CreateValidator(XiDbValidate& validator, const XiDbTextControl& control) {
  validator = XiDbValidate(new XiDbValidateImp(XiDbValidateDef(this), control));
}

XiString& XiDbValidateDefImp::FormatValue(XiString& text, const XiValue& value) {
  text = (!value || (nullAsEmpty && value->IsNull())) ? XiString() : value->ToString();
  return text;
}

void XiDbValidateDefImp::ReadValue(XiDbValidateImp& validator, XiValue& value) {
  XiString text;
  validator.Control().GetText(text);
  value.CopyFrom(XiValue::InitFromString(text));
}

void XiDbValidateDefImp::ShowValue(XiDbValidateImp& validator, const XiValue& value) {
  validator.Control().SetText(value ? value->ToString() : XiString());
}

void XiDbValidateDefImp::PlaceCaret(XiDbValidateImp& validator) { validator.Control().SetSelection(0, 0); }

XiString& XiDbValidateDefImp::FormatValueText(XiDbValidateDefImp& definition, XiString& text, const XiValue& value) {
  if (nullAsEmpty && value && value->IsNull()) {
    text = XiString();
    return text;
  }
  return definition.FormatValue(text, value);
}

void XiDbValidateDefImp::SetNullAsEmpty(bool flag) { nullAsEmpty = flag; }

bool XiDbValidateDefImp::GetNullAsEmpty() { return nullAsEmpty; }

XiDbValidateDefGroupImp::XiDbValidateDefGroupImp(const XiDbValidateDef& first) { Add(first); }

void XiDbValidateDefGroupImp::Add(const XiDbValidateDef& definition) {
  if (!definition)
    return;
  members_.InsertAt(definition, definition->IsMask() ? 0 : -1);
}

int32_t XiDbValidateDefGroupImp::GetDisplayLength() const {
  int32_t length = 0;
  for (int32_t index = 0; index < Count(); ++index)
    length = std::max(length, At(index)->GetDisplayLength());
  return length;
}

bool XiDbValidateDefGroupImp::IsMask() const {
  for (int32_t index = 0; index < Count(); ++index) {
    if (At(index)->IsMask())
      return true;
  }
  return false;
}

void XiDbValidateDefGroupImp::Describe(XiString& text) const {
  std::string joined;
  for (int32_t index = 0; index < Count(); ++index) {
    XiString member;
    At(index)->Describe(member);
    if (index > 0)
      joined += ',';
    joined += member.GetText();
  }
  text = XiString(joined.c_str());
}

void XiDbValidateDefGroupImp::CreateValidator(XiDbValidate& validator, const XiDbTextControl& control) {
  XiHandle<XiDbValidateGroupImp> group(new XiDbValidateGroupImp(XiDbValidateDef(this), control));
  for (int32_t index = 0; index < Count(); ++index) {
    XiDbValidate member;
    At(index)->CreateValidator(member, control);
    group->Add(member);
  }
  validator = XiDbValidate(group.Get());
}

XiString& XiDbValidateDefGroupImp::FormatValue(XiString& text, const XiValue& value) {
  XiValue working = value;
  for (int32_t index = 0; index < Count(); ++index) {
    XiString formatted;
    At(index)->FormatValue(formatted, working);
    working = XiValue::InitFromString(formatted);
  }
  text = working ? working->ToString() : XiString();
  return text;
}

void XiDbValidateDefGroupImp::Bind(XiExprContextImp& context) {
  for (int32_t index = 0; index < Count(); ++index)
    At(index)->Bind(context);
}

bool XiDbValidateDefGroupImp::DependsOn(const XiVariableList& changes, XiExprContextImp& context) {
  for (int32_t index = 0; index < Count(); ++index) {
    if (At(index)->DependsOn(changes, context))
      return true;
  }
  return false;
}

bool XiDbValidateDefGroupImp::TestExpression(XiExprContextImp& context) {
  for (int32_t index = 0; index < Count(); ++index) {
    if (At(index)->TestExpression(context))
      return true;
  }
  return false;
}

bool XiDbValidateDefGroupImp::ValidateValue(XiValue& value) {
  for (int32_t index = 0; index < Count(); ++index) {
    if (!At(index)->ValidateValue(value)) {
      (void)At(index)->GetErrorRef()->ReportTo(GetErrorRef());
      return false;
    }
  }
  return true;
}

void RegisterValidateMaker(int32_t propertyId, XiDbValidateMaker maker) {
  ValidateMakers().emplace_back(propertyId, maker);
}

void ClearValidateMakers() { ValidateMakers().clear(); }

bool ReadValidateDefinition(XiDbValidateDef& validation, XiResNodeReader& reader, const XiValueType& type) {
  const XiDbValidateMaker maker = FindValidateMaker(reader.GetPropertyId());
  if (!maker)
    return false;
  XiDbValidateDef definition;
  maker(definition, reader, type);
  if (!definition || !definition->AcceptsType(type))
    return true;
  if (!validation) {
    validation = definition;
    return true;
  }
  if (!validation->IsKindOf(XiDbValidateDefGroupImp::StaticClassId()))
    validation = XiDbValidateDef(new XiDbValidateDefGroupImp(validation));
  if (definition->IsMask() && validation->IsMask()) {
    XiString text;
    GetString(text, XiDbValidateDefImp::kMsgTwoMasks);
    (void)reader.ReportError(text);
  }
  static_cast<XiDbValidateDefGroupImp&>(*validation).Add(definition);
  return true;
}
