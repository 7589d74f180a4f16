#include "script/com/XiResCOMClass.h"

#include "core/XiDateTime.h"
#include "core/XiStartup.h"
#include "script/com/XiCOMDispatcher.h"
#include "script/com/XiCOMReport.h"
#include "script/com/XiResActionCOMFunction.h"
#include "script/XiResDeclaration.h"
#include "script/XiResScriptCommon.h"

#include <vector>

XI_DEFINE_IDENTITY(XiCOMIdImp)
XI_DEFINE_IDENTITY(XiResCOMVariableImp)
XI_DEFINE_IDENTITY(XiResCOMFunctionDefImp)
XI_DEFINE_IDENTITY(XiResCOMClassDefImp)
XI_DEFINE_IDENTITY(XiResCOMObjectImp)

namespace {

using xiscript::kThisName;
using xiscript::Message;

//! Swaps the owner out while the base works on the own value alone.
class OwnerAside {
public:
  explicit OwnerAside(XiResCOMVariableImp& variable) : variable_(variable), owner_(variable.GetOwner()) {
    variable_.SetOwner(nullptr);
  }
  ~OwnerAside() { variable_.SetOwner(owner_); }
  OwnerAside(const OwnerAside&) = delete;
  OwnerAside& operator=(const OwnerAside&) = delete;

private:
  XiResCOMVariableImp& variable_;
  XiResCOMObjectImp* owner_;
};

} // namespace

// Interface holders -----------------------------------------------------------------------------

XiCOMIdImp::~XiCOMIdImp() {
  if (object_ && owned_)
    object_->Release();
}

// Member variables ------------------------------------------------------------------------------

XiResCOMVariableImp::XiResCOMVariableImp(const XiResCOMVariableImp& other)
    : XiResScriptVariableImp(other), memberName_(other.memberName_) {}

XiResCOMVariable XiResCOMVariableImp::Read(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiResCOMVariable variable(new XiResCOMVariableImp());
  variable->SetClassTyped(true); // an Object property holds no object of its own
  XiValueType type;
  if (reader.ExpectComposite()) {
    while (reader.Next()) {
      const int32_t id = reader.GetPropertyId();
      if (id == kMemberNameId) {
        variable->memberName_ = reader.GetString();
        continue;
      }
      if (id == kNameId)
        variable->memberName_ = XiResArgumentImp::ReadText(reader);
      if (!variable->ReadProperty(reader, scope, type))
        (void)reader.ReportUnexpectedProperty();
    }
  }
  variable->FinishDefinition(reader, type);
  return variable;
}

XinDispatch* XiResCOMVariableImp::OwnerInterface() const { return owner_ ? owner_->GetInterface() : nullptr; }

void XiResCOMVariableImp::ReportFailure(const XiString& errorText) const {
  const XiString className = owner_ ? owner_->GetClassName() : XiString();
  if (errorText.IsEmpty())
    ReportCOMFailure(kMessageCOMPropertyFailed, memberName_, className);
  else
    ReportCOMFailure(kMessageCOMPropertyFailedWith, memberName_, className, errorText);
}

XiValue XiResCOMVariableImp::GetValue() const {
  XinDispatch* object = OwnerInterface();
  const XiValue own = OwnValue();
  if (!object || !own)
    return own;
  XiCOMDispatcher& dispatcher = GetCOMDispatcher();
  XiString errorText;
  (void)dispatcher.BeginCall(object, kXinPropertyGet, memberName_.GetText(), 0);
  if (!dispatcher.Invoke(object, kXinPropertyGet, memberName_.GetText(), errorText, true)) {
    ReportFailure(errorText);
    return own;
  }
  if (!StoreCallResult(own))
    ReportCOMFailure(kMessageCOMResultNotStored, GetName(), owner_->GetClassName());
  return own;
}

namespace {

//! The one argument of a property put by the value's type code; false when
//! the value cannot go (no call is made then).
bool PushPropertyValue(XiCOMDispatcher& dispatcher, const XiValue& value) {
  return dispatcher.PushScalar(value->GetTypeCode(), value, false);
}

} // namespace

XiValue XiResCOMVariableImp::SetValue(const XiValue& newValue) {
  const XiValue own = XiResScriptVariableImp::SetValue(newValue);
  PutProperty();
  return own;
}

XiValue XiResCOMVariableImp::PutProperty() {
  const XiValue own = OwnValue();
  XinDispatch* object = OwnerInterface();
  if (!object || !own)
    return own;
  const XiTypeCode code = own->GetTypeCode();
  if (code == XiTypeCode::Array || code == XiTypeCode::Binary) {
    ReportCOMFailure(kMessageCOMPropertyFailed, memberName_, owner_->GetClassName());
    own->SetNull(true);
    return own;
  }
  XiCOMDispatcher& dispatcher = GetCOMDispatcher();
  (void)dispatcher.BeginCall(object, kXinPropertyPut, memberName_.GetText(), 1);
  if (code == XiTypeCode::Object) {
    const XiResCOMObjectImp* held = COMObjectOf(own);
    if (!held || !held->GetInterface() || !dispatcher.PushDispatch(held->GetInterface()))
      return own;
  } else if (!PushPropertyValue(dispatcher, own)) {
    ReportFailure(XiString());
    return own;
  }
  XiString errorText;
  if (!dispatcher.Invoke(object, kXinPropertyPut, memberName_.GetText(), errorText, false))
    ReportFailure(errorText);
  return own;
}

void XiResCOMVariableImp::Clear() {
  const OwnerAside aside(*this);
  XiResScriptVariableImp::Clear();
}

void XiResCOMVariableImp::Initialise(XiResVariableContextImp& scope) {
  const OwnerAside aside(*this);
  XiResScriptVariableImp::Initialise(scope);
}

XiVariable XiResCOMVariableImp::Clone() const {
  const XiResCOMVariable clone(new XiResCOMVariableImp(*this));
  const XiVariable plain = XiResScriptVariableImp::Clone(); // a new value of the same structure
  clone->SetValueHandle(plain ? plain->XiVariableImp::GetValue() : XiValue());
  return XiVariable(clone.Get());
}

namespace {

//! The COM instance of the value that receives a returned interface; a
//! value of a COM class's type that holds no object (a property, which holds
//! none of its own) gets a new instance of the class for it.
XiResCOMObjectImp* ReceivingInstance(const XiValue& value) {
  if (XiResCOMObjectImp* instance = COMObjectOf(value))
    return instance;
  if (value->GetObjectValue())
    return nullptr;
  const XiValueObjectDef classDef = value->GetType()->GetClassDef();
  if (!classDef || !classDef->IsKindOf(XiResCOMClassDefImp::StaticClassId()))
    return nullptr;
  value->SetObjectValue(classDef->CreateInstance());
  XiResCOMObjectImp* made = COMObjectOf(value);
  if (made)
    made->AddHolder(); // the value holds it, as a constructed object is held
  return made;
}

} // namespace

bool XiResCOMVariableImp::StoreCallResult(const XiValue& value) {
  if (!value)
    return false;
  XiCOMDispatcher& dispatcher = GetCOMDispatcher();
  XiValue target(value);
  bool stored = false;
  switch (value->GetTypeCode()) {
  case XiTypeCode::String: {
    std::vector<char> buffer(static_cast<size_t>(value->GetType()->GetLength()) + 1, '\0');
    stored = dispatcher.GetResultAs(XiTypeCode::String, buffer.data(), static_cast<int32_t>(buffer.size()));
    if (stored)
      target.CopyFrom(XiValue::InitFromText(buffer.data()));
    break;
  }
  case XiTypeCode::VarString: {
    std::vector<char> buffer(static_cast<size_t>(dispatcher.GetResultTextLength()) + 1, '\0');
    stored = dispatcher.GetResultAs(XiTypeCode::String, buffer.data(), static_cast<int32_t>(buffer.size()));
    if (stored)
      target.CopyFrom(XiValue::InitFromText(buffer.data()));
    break;
  }
  case XiTypeCode::Object: {
    XinDispatch* object = nullptr;
    stored = dispatcher.GetResultAs(XiTypeCode::LongInt, &object, static_cast<int32_t>(sizeof(object)));
    if (!stored)
      break;
    XinDispatch* taken = dispatcher.TakeResultInterface(); // the result's reference passes on
    if (XiResCOMObjectImp* instance = ReceivingInstance(value))
      instance->AttachInterface(taken, true);
    else if (taken)
      taken->Release();
    break;
  }
  case XiTypeCode::DateTime:
  case XiTypeCode::Date: {
    XiDateTime date;
    stored = dispatcher.GetResultAs(value->GetTypeCode(), &date, 0);
    if (stored)
      target.CopyFrom(XiValue::InitFromDateTime(date));
    break;
  }
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Boolean: {
    unsigned char storage[8] = {};
    const XiTypeCode code = value->GetTypeCode();
    stored = dispatcher.GetResultAs(code, storage, sizeof(storage)) && value->StorePlain(code, storage);
    break;
  }
  default: break;
  }
  if (stored)
    value->SetNull(false);
  return stored;
}

// Methods -------------------------------------------------------------------------------------

XiResCOMFunctionDefImp::XiResCOMFunctionDefImp(XiResNodeReader& reader, const XiResVariableContext& scope,
                                               const XiValueType& thisType) {
  if (thisType) {
    const XiResScriptVariable self(new XiResScriptVariableImp(kThisName, thisType));
    self->SetByReference(true);
    (void)GetLocalScope()->AddVariable(XiResVariable(self.Get()));
    GetLocalScope()->SetDefinitionFlag(true);
    AddThisArgument(thisType, self);
  }
  ReadNode(reader, scope);
}

XiResCOMFunctionDefImp::XiResCOMFunctionDefImp(const XiResVariableContext& thisScope, const XiValueType& thisType) {
  const XiResVariable first = thisScope ? thisScope->GetVariableAt(0) : XiResVariable();
  const XiResScriptVariable self = XiResScriptVariable::Cast(first);
  if (thisType && self) {
    (void)GetLocalScope()->AddVariable(first);
    AddThisArgument(thisType, self);
  }
  MakeCallSchema("Constructor");
}

XiResFunctionDef XiResCOMFunctionDefImp::Clone() const { return XiResFunctionDef(new XiResCOMFunctionDefImp(*this)); }

bool XiResCOMFunctionDefImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kNameId: memberName_ = reader.GetName(); return XiResFunctionDefBaseImp::ReadProperty(reader, scope);
  case kMemberNameId: memberName_ = reader.GetString(); return true;
  case kInvokeKindId:
    switch (reader.GetKeyword()) {
    case kPutKeyword: invokeKind_ = kXinPropertyPut; break;
    case kGetKeyword: invokeKind_ = kXinPropertyGet; break;
    case kMethodKeyword: invokeKind_ = kXinMethod; break;
    default: (void)reader.ReportInvalidValue(); break;
    }
    return true;
  default: return XiResFunctionDefBaseImp::ReadProperty(reader, scope);
  }
}

XiResAction XiResCOMFunctionDefImp::MakeCallAction(XiResNodeReader& reader, const XiResVariableContext&,
                                                   XiResCallKind) {
  return XiResAction(new XiResActionCOMFunctionImp(reader, *this));
}

// Classes ---------------------------------------------------------------------------------------

XiValueObject XiResCOMClassDefImp::CreateInstance() {
  return XiValueObject(new XiResCOMObjectImp(this, identity_, comVariableCount_));
}

XiResClassDef XiResCOMClassDefImp::Copy() const { return XiResClassDef(new XiResCOMClassDefImp(*this)); }

XiResClassDef XiResCOMClassDefImp::Read(XiResNodeReader& reader, const XiResVariableContext& scope) {
  const XiHandle<XiResCOMClassDefImp, XiResClassDef> classDef(new XiResCOMClassDefImp());
  classDef->PrepareScopes(scope);
  if (reader.ExpectComposite())
    classDef->ReadChildren(reader, scope);
  classDef->AddConstructor(reader, XiResFunctionDefBase(new XiResCOMFunctionDefImp(classDef->GetThisScope(),
                                                                                   classDef->MakeObjectType())));
  classDef->MakePrototype();
  return XiResClassDef(classDef.Get());
}

void XiResCOMClassDefImp::ReadDeclaration(XiResNodeReader& reader, const XiResVariableContext& scope) {
  (void)Read(reader, scope);
}

bool XiResCOMClassDefImp::ReadProperty(XiResNodeReader& reader, const XiResVariableContext& scope) {
  switch (reader.GetPropertyId()) {
  case kMemberId: {
    const XiResCOMVariable variable = XiResCOMVariableImp::Read(reader, GetMemberScope());
    if (!variable || !variable->XiVariableImp::GetValue())
      return true; // the refused definition was reported
    if (GetMemberScope()->AddVariable(XiResVariable(variable.Get())))
      ++comVariableCount_;
    else
      (void)reader.ReportError(Message(kMessageVariableDeclared, variable->GetName()));
    return true;
  }
  case kMethodId:
    AddMethod(reader, XiResFunctionDef(new XiResCOMFunctionDefImp(reader, GetMemberScope(), MakeObjectType())));
    return true;
  case kIdentityId: identity_ = reader.GetString(); return true;
  default: return XiResScriptClassDefImp::ReadProperty(reader, scope);
  }
}

void XiResCOMClassDefImp::Install() { DeclarationReaders().comClass = &ReadDeclaration; }

void InstallCOMClasses() { XiResCOMClassDefImp::Install(); }

// Instances -------------------------------------------------------------------------------------

XiResCOMObjectImp::XiResCOMObjectImp(XiResCOMClassDefImp* classDef, const XiString& identity, int32_t count)
    : XiResScriptObjectImp(classDef), identity_(identity), comVariableCount_(count) {
  SetOwners();
}

XiResCOMObjectImp::XiResCOMObjectImp(const XiResCOMObjectImp& other)
    : XiResScriptObjectImp(other), identity_(other.identity_), comVariableCount_(other.comVariableCount_) {
  SetOwners();
}

void XiResCOMObjectImp::SetOwners(XiResCOMObjectImp* owner) {
  const XiResVariableContext& members = GetMembers();
  if (!members)
    return;
  for (int32_t index = 0; index < comVariableCount_ && index < members->GetVariableCount(); ++index) {
    const XiResVariable variable = members->GetVariableAt(index);
    if (variable && variable->IsKindOf(XiResCOMVariableImp::StaticClassId()))
      static_cast<XiResCOMVariableImp&>(*variable).SetOwner(owner);
  }
}

int32_t XiResCOMObjectImp::Compare(const XiValueObjectImp&, int32_t) const { return kNotComparable; }

void XiResCOMObjectImp::AssignFrom(const XiValueImp& value) {
  const XiValueObject held = value.GetTypeCode() == XiTypeCode::Object ? value.GetObjectValue() : XiValueObject();
  auto* from = held && held.Get() != this && held->IsKindOf(StaticClassId())
                   ? static_cast<XiResCOMObjectImp*>(held.Get())
                   : nullptr;
  if (from)
    holder_ = from->holder_;
  // The properties live in the shared object: there is nothing to copy, and
  // copying the members' own values could follow an object that holds itself.
  if (from && from->GetInterface() && from->GetClass() == GetClass())
    return;
  SetOwners(nullptr);
  if (from)
    from->SetOwners(nullptr);
  XiResScriptObjectImp::AssignFrom(value);
  SetOwners();
  if (from)
    from->SetOwners();
}

XiValueObject XiResCOMObjectImp::CloneObject() const { return XiValueObject(new XiResCOMObjectImp(*this)); }

void XiResCOMObjectImp::CopyFrom(XiResScriptClassDefImp* classDef, const XiValue& source, bool adoptClass) {
  if (!classDef)
    return;
  XiResCOMObjectImp* from = COMObjectOf(source);
  if (from == this)
    from = nullptr;
  if (adoptClass && from) {
    identity_ = from->identity_;
    holder_ = from->holder_;
    comVariableCount_ = from->comVariableCount_;
    if (from->GetInterface() && classDef == GetClass()) {
      AddHolder(); // what the base's adoption does; the properties live in the shared object
      return;
    }
  }
  SetOwners(nullptr);
  if (from)
    from->SetOwners(nullptr);
  XiResScriptObjectImp::CopyFrom(classDef, source, adoptClass);
  SetOwners();
  if (from)
    from->SetOwners();
}

void XiResCOMObjectImp::Construct(const XiExpr& construction, const XiString& name) {
  XiResScriptObjectImp::Construct(construction, name);
  if (identity_.IsEmpty())
    return;
  XiString errorText;
  XinDispatch* object = GetCOMDispatcher().CreateObject(identity_.GetText(), errorText, name.GetText());
  if (!object) {
    if (errorText.IsEmpty())
      ReportCOMFailure(kMessageCOMCreateFailed, identity_, GetClassName());
    else
      ReportCOMFailure(kMessageCOMCreateFailedWith, identity_, errorText);
    return;
  }
  holder_ = XiCOMId(new XiCOMIdImp(object));
}

void XiResCOMObjectImp::Destroy() {
  XiResScriptObjectImp::Destroy();
  holder_ = XiCOMId();
}

void XiResCOMObjectImp::AttachInterface(XinDispatch* object, bool owned) {
  const XiCOMId holder(new XiCOMIdImp(object));
  holder->SetOwned(owned);
  holder_ = holder;
}

XiResCOMObjectImp* COMObjectOf(const XiValue& value) {
  if (!value || value->GetTypeCode() != XiTypeCode::Object)
    return nullptr;
  const XiValueObject object = value->GetObjectValue();
  if (!object || !object->IsKindOf(XiResCOMObjectImp::StaticClassId()))
    return nullptr;
  return static_cast<XiResCOMObjectImp*>(object.Get());
}
