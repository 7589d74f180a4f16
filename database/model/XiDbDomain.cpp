#include "database/model/XiDbDomain.h"

#include "database/model/XiDbReading.h"

#include "core/XiResVariableContext.h"
#include "core/XiStringTableList.h"
#include "script/actions/XiResActionArgument.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

XI_DEFINE_IDENTITY(XiDbDomainImp)
XI_DEFINE_IDENTITY(XiDbDomainColorImp)
XI_DEFINE_IDENTITY(XiDbIntegrityCheckImp)
XI_DEFINE_IDENTITY(XiDbIntegrityGroupImp)
XI_DEFINE_IDENTITY(XiDbPostChangeProcessingImp)

XiDbDomainImp::XiDbDomainImp(const XiString& name, bool startsNull)
    : XiValueTypeImp(name, XiTypeCode::VarString, 0) {
  SetStartsNull(startsNull);
}

XiDbDomainImp::XiDbDomainImp(const XiDbDomainImp& other)
    : XiValueTypeImp(other), validation_(other.validation_), initial_(other.initial_), padText_(other.padText_),
      width_(other.width_), flagA_(other.flagA_), flagB_(other.flagB_), textForm_(other.textForm_) {
  for (int32_t index = 0; index < other.colors_.Count(); ++index)
    colors_.Append(XiDbDomainColor(new XiDbDomainColorImp(**other.colors_.SlotAt(index))));
}

bool XiDbDomainImp::GetFormatText(XiString& text) const {
  if (textForm_.IsEmpty())
    return false;
  text = textForm_;
  return true;
}

bool XiDbDomainImp::GetNumberPadding(XiString& text) const {
  if (padText_.IsEmpty())
    return false;
  text = padText_;
  return true;
}

XiString& XiDbDomainImp::FormatValue(XiString& text, const XiValueImp& value) const {
  // No scope is made where nothing is bound.
  if (!validation_ || formatting_ != 0)
    return XiValueTypeImp::FormatValue(text, value);
  const XiResVariableContext scope(new XiResVariableContextImp());
  return FormatValue(text, value, *scope);
}

XiString& XiDbDomainImp::FormatValue(XiString& text, const XiValueImp& value, XiExprContextImp& context) const {
  // A date's own text asks its type again: inside the validation it is the plain text.
  if (!validation_ || formatting_ != 0)
    return XiValueTypeImp::FormatValue(text, value);
  formatting_ = 1;
  validation_->Bind(context);
  validation_->FormatValue(text, XiValue::InitCopy(value));
  formatting_ = 0;
  return text;
}

void XiDbDomainImp::ConvertToNumber(char fillCharacter) {
  if (fillCharacter < 1)
    return;
  const int32_t length = GetTypeCode() == XiTypeCode::VarString ? 10 : GetLength();
  padText_ = XiString(std::string(static_cast<size_t>(std::clamp(length, 0, 10)), fillCharacter).c_str());
  SetTypeCode(XiTypeCode::LongInt);
}

void XiDbDomainImp::SetInitialValue(const XiValue& value) {
  if (!value) {
    initial_ = XiValue();
    return;
  }
  if (!initial_) {
    // A value of this very domain would hold it, and the domain the value.
    XiDbDomain copy(new XiDbDomainImp(*this));
    copy->initial_ = XiValue();
    initial_ = XiValue::InitOfType(XiValueType(copy.Get()));
  }
  initial_.CopyFrom(value);
}

XiDbDomain XiDbDomainImp::ReadFrom(XiResNodeReader& reader) {
  XiDbDomain domain(new XiDbDomainImp(XiTypeCode::String));
  if (!xidb::ReadComposite(reader, [&] { return domain->ReadProperty(reader); }))
    return domain;
  domain->CheckLength(reader);
  if (domain->initial_) {
    const XiValue read = domain->initial_;
    domain->initial_ = XiValue();
    domain->SetInitialValue(read);
  }
  return domain;
}

bool XiDbDomainImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kNameId: SetName(reader.GetName()); return true;
  case kTypeId: {
    XiTypeCode code = XiTypeCode::String;
    if (TypeCodeOfKeyword(reader.GetKeyword(), code))
      SetTypeCode(code);
    else
      (void)reader.ReportInvalidValue();
    return true;
  }
  case kLengthId: SetLength(reader.GetShort()); return true;
  case kScaleId: SetScale(reader.GetShort()); return true;
  case kScientificId: SetGeneralFormat(reader.GetBool()); return true;
  case kAllowNullId: SetStartsNull(reader.GetBool()); return true;
  case kWidthId: width_ = reader.GetShort(); return true;
  case kFlagAId: flagA_ = reader.GetBool() ? 1 : 0; return true;
  case kFlagBId: flagB_ = reader.GetBool() ? 1 : 0; return true;
  case kInitialValueId: ReadInitialValue(reader); return true;
  case kDisplayWidthId: SetDisplayWidth(reader.GetShort()); return true;
  case XiDbDomainColorImp::kRuleId: colors_.Append(XiDbDomainColorImp::ReadFrom(reader)); return true;
  default: break;
  }
  if (!ReadValidateDefinition(validation_, reader, XiValueType(this)))
    return false;
  if (validation_ && validation_->IsPicture())
    flagA_ = 1;
  return true;
}

void XiDbDomainImp::ReadInitialValue(XiResNodeReader& reader) {
  XiResActionArgument argument;
  argument.ReadFrom(reader);
  const XiResVariableContext scope(new XiResVariableContextImp());
  if (!argument.Bind(*scope) || !argument.GetExpression())
    return;
  // Held here as a value of the domain itself until reading ends, when it
  // moves into a value of a copy (ReadFrom).
  const XiValue result = argument.Evaluate(*scope, false);
  initial_ = XiValue::InitOfType(XiValueType(this));
  if (result)
    initial_.CopyFrom(result);
}

void XiDbDomainImp::CheckLength(XiResNodeReader& reader) {
  int32_t message = 0;
  if (GetTypeCode() == XiTypeCode::String && GetLength() < 1)
    message = kMsgStringWithoutLength;
  else if (GetTypeCode() == XiTypeCode::VarString && GetLength() > 0)
    message = kMsgVarStringWithLength;
  if (message == 0)
    return;
  XiString text;
  GetString(text, message);
  (void)reader.ReportError(text);
}

XiDbDomainColor XiDbDomainColorImp::ReadFrom(XiResNodeReader& reader) {
  XiDbDomainColor rule(new XiDbDomainColorImp());
  (void)xidb::ReadComposite(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kConditionId: rule->condition_ = reader.GetExpression(); return true;
    case kFirstColorId: rule->firstColor_ = reader.GetExpression(); return true;
    case kSecondColorId: rule->secondColor_ = reader.GetExpression(); return true;
    default: return false;
    }
  });
  return rule;
}

bool TypeCodeOfKeyword(int32_t keyword, XiTypeCode& code) {
  struct Entry {
    int32_t keyword;
    XiTypeCode code;
  };
  static constexpr Entry kTable[] = {
      {2000, XiTypeCode::String},   {2001, XiTypeCode::ShortInt}, {2002, XiTypeCode::LongInt},
      {2003, XiTypeCode::Float},    {2004, XiTypeCode::Double},   {2005, XiTypeCode::DateTime},
      {2006, XiTypeCode::Date},     {2007, XiTypeCode::Time},     {2008, XiTypeCode::Boolean},
      {2009, XiTypeCode::VarString}, {2137, XiTypeCode::Numeric}, {2218, XiTypeCode::Binary},
  };
  for (const Entry& entry : kTable) {
    if (entry.keyword == keyword) {
      code = entry.code;
      return true;
    }
  }
  return false;
}

XiDbIntegrityCheck XiDbIntegrityCheckImp::FindByName(const XiString& name) {
  return name_.Compare(name, 1) == 0 ? XiDbIntegrityCheck(this) : XiDbIntegrityCheck();
}

XiDbIntegrityGroupImp::XiDbIntegrityGroupImp(const XiDbIntegrityCheck& first)
    : XiDbIntegrityCheckImp(first ? first->GetName() : XiString()) {
  checks_.Append(first);
  if (first)
    XiDbIntegrityCheckImp::SetErrorObject(first->GetErrorObject());
}

void XiDbIntegrityGroupImp::SetErrorObject(const XiError& error) {
  for (int32_t index = 0; index < checks_.Count(); ++index)
    At(index)->SetErrorObject(error);
  XiDbIntegrityCheckImp::SetErrorObject(error);
}

XiDbIntegrityCheck XiDbIntegrityGroupImp::FindByName(const XiString& name) {
  for (int32_t index = 0; index < checks_.Count(); ++index) {
    if (XiDbIntegrityCheck found = At(index)->FindByName(name))
      return found;
  }
  return XiDbIntegrityCheck();
}

bool XiDbIntegrityGroupImp::Prepare() {
  for (int32_t index = 0; index < checks_.Count(); ++index)
    (void)At(index)->Prepare();
  return true;
}

template <class Operation>
bool XiDbIntegrityGroupImp::ForEachMember(Operation operation, bool everyMember) {
  if (!IsEnabled())
    return true;
  bool passed = true;
  for (int32_t index = 0; index < checks_.Count() && (passed || everyMember); ++index) {
    // The member is held while it runs: a rule may drop the group's table.
    const XiDbIntegrityCheck member = At(index);
    passed = operation(*member) && passed;
  }
  return passed;
}

bool XiDbIntegrityGroupImp::CheckInsert(XiDbTableImp& table, XiDbRowImp& row) {
  return ForEachMember([&](XiDbIntegrityCheckImp& member) { return member.CheckInsert(table, row); });
}

bool XiDbIntegrityGroupImp::CheckUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  return ForEachMember([&](XiDbIntegrityCheckImp& member) { return member.CheckUpdate(table, oldRow, newRow); });
}

bool XiDbIntegrityGroupImp::CheckDelete(XiDbTableImp& table, XiDbRowImp& row) {
  return ForEachMember([&](XiDbIntegrityCheckImp& member) { return member.CheckDelete(table, row); });
}

bool XiDbIntegrityGroupImp::UndoInsert(XiDbTableImp& table, XiDbRowImp& row) {
  return ForEachMember([&](XiDbIntegrityCheckImp& member) { return member.UndoInsert(table, row); }, true);
}

bool XiDbIntegrityGroupImp::UndoUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  return ForEachMember([&](XiDbIntegrityCheckImp& member) { return member.UndoUpdate(table, oldRow, newRow); }, true);
}

bool XiDbIntegrityGroupImp::UndoDelete(XiDbTableImp& table, XiDbRowImp& row) {
  return ForEachMember([&](XiDbIntegrityCheckImp& member) { return member.UndoDelete(table, row); }, true);
}

namespace {

std::vector<std::pair<int32_t, XiDbIntegrityMaker>>& IntegrityMakers() {
  static std::vector<std::pair<int32_t, XiDbIntegrityMaker>> makers;
  return makers;
}

} // namespace

void RegisterIntegrityMaker(int32_t propertyId, XiDbIntegrityMaker maker) {
  IntegrityMakers().emplace_back(propertyId, maker);
}

XiDbIntegrityMaker FindIntegrityMaker(int32_t propertyId) {
  for (const auto& [id, maker] : IntegrityMakers()) {
    if (id == propertyId)
      return maker;
  }
  return nullptr;
}

void ClearIntegrityMakers() { IntegrityMakers().clear(); }

bool ReadIntegrityRule(XiDbIntegrityCheck& rule, XiResNodeReader& reader, XiDbTableImp& table,
                       XiExprContextImp* context) {
  const XiDbIntegrityMaker maker = FindIntegrityMaker(reader.GetPropertyId());
  if (!maker)
    return false;
  const XiDbIntegrityCheck made = maker(reader, table, context);
  if (!made)
    return true;
  if (!rule) {
    rule = made;
    return true;
  }
  if (!rule->IsKindOf(XiDbIntegrityGroupImp::StaticClassId()))
    rule = XiDbIntegrityCheck(new XiDbIntegrityGroupImp(rule));
  static_cast<XiDbIntegrityGroupImp*>(rule.Get())->Add(made);
  return true;
}

void ReadIntegrityRules(XiDbIntegrityCheck& rule, XiResNodeReader& reader, XiDbTableImp& table,
                        XiExprContextImp* context) {
  (void)xidb::ReadComposite(reader, [&] { return ReadIntegrityRule(rule, reader, table, context); });
}
