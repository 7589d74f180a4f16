#include "database/model/XiDbDomain.h"

#include "database/model/XiDbReading.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

XI_DEFINE_IDENTITY(XiDbDomainImp)
XI_DEFINE_IDENTITY(XiDbValidationImp)
XI_DEFINE_IDENTITY(XiDbIntegrityCheckImp)
XI_DEFINE_IDENTITY(XiDbIntegrityGroupImp)
XI_DEFINE_IDENTITY(XiDbPostChangeProcessingImp)

XiDbDomainImp::XiDbDomainImp(const XiString& name, bool startsNull)
    : XiValueTypeImp(name, XiTypeCode::VarString, 0) {
  SetStartsNull(startsNull);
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

void XiDbDomainImp::SetStringAsNumber(char padCharacter) {
  const int32_t length = GetTypeCode() == XiTypeCode::VarString ? 10 : GetLength();
  padText_ = XiString(std::string(static_cast<size_t>(std::clamp(length, 1, 10)), padCharacter).c_str());
  SetTypeCode(XiTypeCode::LongInt);
}

XiDbDomain XiDbDomainImp::ReadFrom(XiResNodeReader& reader) {
  XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  if (!reader.ExpectComposite())
    return domain;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kNameId: domain->SetName(reader.GetName()); break;
    case kTypeId: {
      XiTypeCode code = XiTypeCode::VarString;
      if (TypeCodeOfKeyword(reader.GetKeyword(), code))
        domain->SetTypeCode(code);
      else
        (void)reader.ReportInvalidValue();
      break;
    }
    case kLengthId: domain->SetLength(reader.GetShort()); break;
    case kScaleId: domain->SetScale(reader.GetShort()); break;
    case kAllowNullId: domain->SetStartsNull(reader.GetBool()); break;
    default: xidb::PassOver(reader); break; // validation properties are read by that layer
    }
  }
  return domain;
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
