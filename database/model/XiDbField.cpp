#include "database/model/XiDbField.h"

#include "core/XiResVariableContext.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbReading.h"
#include "script/actions/XiResActionArgument.h"

XI_DEFINE_IDENTITY(XiDbFieldImp)
XI_DEFINE_IDENTITY(XiDbIndexFieldImp)

namespace {

//! Table name, ".", stored name of every field stored name taken so far.
XiStringArray& StoredFieldNames() {
  static XiStringArray names(10);
  return names;
}

XiDbDomain NewAnonymousDomain() { return XiDbDomain(new XiDbDomainImp(XiString(), true)); }

} // namespace

XiDbFieldImp::XiDbFieldImp(const XiString& name, const XiValueType& type)
    : name_(name), type_(type), allowNull_(type && type->GetStartsNull() ? 1 : 0), domainTyped_(1) {}

void XiDbFieldImp::ResetStoredNameList() { StoredFieldNames().RemoveAll(); }

XiDbField XiDbFieldImp::MakeCopy(const XiDbFieldImp& other) {
  XiDbField copy(new XiDbFieldImp(other.name_, other.type_));
  copy->allowNull_ = other.allowNull_;
  copy->hidden_ = other.hidden_;
  return copy;
}

XiDbField XiDbFieldImp::ReadFrom(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                 XiExprContextImp* context, const XiString& tableName,
                                 bool sharedStoredNames) {
  XiDbField field(new XiDbFieldImp());
  (void)xidb::ReadComposite(reader, [&] {
    return field->ReadProperty(reader, database, context, tableName, sharedStoredNames);
  });
  field->EnsureTypeReported(reader);
  return field;
}

bool XiDbFieldImp::ReadProperty(XiResNodeReader& reader, XiDbDatabaseImp* database,
                                XiExprContextImp* context, const XiString& tableName,
                                bool sharedStoredNames) {
  switch (reader.GetPropertyId()) {
  case kNameId: name_ = reader.GetName(); return true;
  case kStoredNameId:
    if (tableName.IsEmpty())
      return false;
    ReadStoredName(reader, tableName, sharedStoredNames);
    return true;
  case kDomainId: ReadDomain(reader, database, context); return true;
  case kTypeId: ReadType(reader); return true;
  case kLengthId:
  case kScaleId:
  case kDisplayWidthId: ReadSize(reader, reader.GetPropertyId()); return true;
  case kAllowNullId: allowNull_ = reader.GetBool() ? 1 : 0; return true;
  case kHeadingId: heading_ = reader.GetString(); return true;
  case kDescriptionId: description_ = reader.GetString(); return true;
  case kHiddenId: hidden_ = reader.GetBool() ? 1 : 0; return true;
  case kInitialValueId: ReadInitialValue(reader); return true;
  default: return false;
  }
}

void XiDbFieldImp::ReadStoredName(XiResNodeReader& reader, const XiString& tableName,
                                  bool sharedStoredNames) {
  storedName_ = reader.GetName();
  if (sharedStoredNames)
    return;
  const XiString key = tableName + "." + storedName_;
  if (storedName_.IsEmpty() || StoredFieldNames().Find(key) >= 0) {
    (void)reader.ReportError(xidb::Message(xidb::kMsgDuplicateStoredName, storedName_.GetText(),
                                           name_.GetText(), tableName.GetText()));
    storedName_ = XiString();
    return;
  }
  StoredFieldNames().Append(key);
}

void XiDbFieldImp::ReadDomain(XiResNodeReader& reader, XiDbDatabaseImp* database,
                              XiExprContextImp* context) {
  const XiString name = reader.GetName();
  XiDbDomain domain = database ? database->FindDomain(name) : XiDbDomain();
  if (!domain)
    domain = FindDomainInDatabaseContext(context, name);
  domainTyped_ = 1;
  if (!domain) {
    (void)reader.ReportInvalidValue();
    return;
  }
  type_ = XiValueType(domain.Get());
  allowNull_ = domain->GetStartsNull() ? 1 : 0;
  if (!initialValue_ && domain->GetInitialValue())
    initialValue_ = XiValue::InitCopy(*domain->GetInitialValue());
}

void XiDbFieldImp::ReadType(XiResNodeReader& reader) {
  type_ = XiValueType(NewAnonymousDomain().Get());
  XiTypeCode code = XiTypeCode::VarString;
  if (TypeCodeOfKeyword(reader.GetKeyword(), code))
    type_->SetTypeCode(code);
  else
    (void)reader.ReportInvalidValue();
}

void XiDbFieldImp::ReadSize(XiResNodeReader& reader, int32_t propertyId) {
  EnsureType();
  const int32_t value = reader.GetShort();
  if (domainTyped_) {
    (void)reader.ReportError(xidb::Message(xidb::kMsgDomainTyped, name_.GetText()));
    return;
  }
  if (propertyId == kLengthId)
    type_->SetLength(value);
  else if (propertyId == kScaleId)
    type_->SetScale(value);
  else
    type_->SetDisplayWidth(value);
}

void XiDbFieldImp::ReadInitialValue(XiResNodeReader& reader) {
  EnsureTypeReported(reader);
  XiResActionArgument argument;
  argument.ReadFrom(reader);
  const XiResVariableContext scope(new XiResVariableContextImp());
  if (!argument.Bind(*scope) || !argument.GetExpression())
    return;
  const XiValue result = argument.Evaluate(*scope, false);
  XiValue value = XiValue::InitOfType(type_);
  if (result)
    value.CopyFrom(result);
  initialValue_ = value;
}

void XiDbFieldImp::EnsureType() {
  if (!type_)
    type_ = XiValueType(NewAnonymousDomain().Get());
}

void XiDbFieldImp::EnsureTypeReported(XiResNodeReader& reader) {
  if (type_)
    return;
  (void)reader.ReportError(xidb::Message(xidb::kMsgNoType));
  EnsureType();
}
