#include "client/browser/actions/database/XiBrActionDatabaseRegistry.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "core/XiValueType.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbUnresolved.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/control/XiControlIter.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiBrActionDatabaseResolveImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseUnregisterImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseWriteProtectImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseServerMessageImp)

namespace {

//! Every control of every open window takes up the databases' write protection again.
void RefreshEditabilityEverywhere() {
  std::vector<XiHandle<XiInterfaceImp>> interfaces;
  XiApplicationWindowIter windows;
  for (bool more = windows.First(); more; more = windows.Next())
    if (XiWindowImp* window = windows.Current(); window && window->GetInterface())
      interfaces.push_back(window->GetInterface());
  for (const XiHandle<XiInterfaceImp>& itf : interfaces) {
    XiControlIterImp controls{XiControl(itf.Get())};
    for (bool more = controls.First(); more; more = controls.Next())
      controls.Current()->UpdateEditable();
  }
}

} // namespace

// ---- DatabaseResolve

XiBrActionDatabaseResolveImp::XiBrActionDatabaseResolveImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(BooleanResultType());
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kDatabaseId:
      databaseName_ = reader.GetName();
      if (!XiBrContextImp::FindDatabase(scope, databaseName_))
        (void)reader.ReportInvalidValue();
      break;
    case kKindId: kind_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionDatabaseResolveImp::XiBrActionDatabaseResolveImp(const XiBrActionDatabaseResolveImp& other)
    : XiResActionImp(other), databaseName_(other.databaseName_), kind_(other.kind_) {}

XiResAction XiBrActionDatabaseResolveImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionDatabaseResolveImp(reader, scope.Get()));
}

void XiBrActionDatabaseResolveImp::Bind(XiExprContextImp& context) { BindOptionalArgument(kind_, context); }

int32_t XiBrActionDatabaseResolveImp::KindOfName(const XiString& name) {
  static constexpr struct {
    const char* name;
    int32_t kind;
  } kKinds[] = {{"Kestravane", XiBrDatabaseDefinition::kKindFileOptimizer},
                {"Kestravane1", XiBrDatabaseDefinition::kKindFile},
                {"ODBC", XiBrDatabaseDefinition::kKindOdbc},
                {"Network", XiBrDatabaseDefinition::kKindNetwork},
                {"Watcom", 3},
                {"IMS", 4}};
  for (const auto& entry : kKinds)
    if (std::strcmp(name.GetText(), entry.name) == 0)
      return entry.kind;
  return -1;
}

XiResActionStatus XiBrActionDatabaseResolveImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiDbDatabase database = XiBrContextImp::FindDatabase(&context, databaseName_);
  bool resolved = false;
  if (database && database->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()) && kind_.GetExpression()) {
    brdbaction::BeginWait();
    if (brdbaction::AcceptFocusInput(context))
      resolved = Resolve(context, database);
  }
  StoreBooleanResult(result, resolved);
  return XiResActionStatus::Normal;
}

bool XiBrActionDatabaseResolveImp::Resolve(XiExprContextImp& context, const XiDbDatabase& database) {
  const XiString name = brdbaction::EvaluateText(kind_, context);
  const int32_t kind = KindOfName(name);
  if (kind < 0) {
    ReportActionError(kScriptRunErrorCode, xidb::Message(kMsgUnknownKind, name.GetText()));
    return false;
  }
  XiBrApplication* application = XiBrApplication::Instance();
  if (application && application->ResolveDatabase(database, kind))
    return true;
  // The database of the name may be a new one by now; its error tells why.
  if (const XiDbDatabase now = XiBrContextImp::FindDatabase(&context, databaseName_))
    brdbaction::ShowHeld(now->GetErrorRef());
  return false;
}

// ---- DatabaseUnregister

XiBrActionDatabaseUnregisterImp::XiBrActionDatabaseUnregisterImp(XiResNodeReader& reader, XiExprContextImp* scope)
    : database_(brdbaction::ReadDatabase(reader, scope, false)) {
  SetResultType(BooleanResultType());
}

XiResAction XiBrActionDatabaseUnregisterImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionDatabaseUnregisterImp(reader, scope.Get()));
}

XiResActionStatus XiBrActionDatabaseUnregisterImp::Execute(XiExprContextImp&, const XiValue& result) {
  bool unregistered = false;
  XiBrApplication* application = XiBrApplication::Instance();
  if (database_ && application) {
    brdbaction::BeginWait();
    unregistered = application->UnregisterDatabase(database_);
  }
  StoreBooleanResult(result, unregistered);
  return XiResActionStatus::Normal;
}

// ---- DatabaseWriteProtect

XiBrActionDatabaseWriteProtectImp::XiBrActionDatabaseWriteProtectImp(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kDatabaseId:
      databaseName_ = reader.GetName();
      errorReference_ = reader.MakeError();
      break;
    case kProtectId: protect_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionDatabaseWriteProtectImp::XiBrActionDatabaseWriteProtectImp(const XiBrActionDatabaseWriteProtectImp& other)
    : XiResActionImp(other), protect_(other.protect_), databaseName_(other.databaseName_), database_(other.database_),
      errorReference_(other.errorReference_) {}

XiResAction XiBrActionDatabaseWriteProtectImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseWriteProtectImp(reader));
}

void XiBrActionDatabaseWriteProtectImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(protect_, context);
  const XiDbDatabase database = FindDatabaseInContext(&context, databaseName_);
  database_.Assign(database.Get());
  if (!database && errorReference_)
    (void)errorReference_->Report(kScriptReadErrorCode, xidb::Message(kMsgNoDatabase, databaseName_.GetText()));
}

XiResActionStatus XiBrActionDatabaseWriteProtectImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiDbDatabaseImp* database = database_.Get();
  if (!database || !protect_.GetExpression())
    return XiResActionStatus::Normal;
  const XiValue value = protect_.Evaluate(context, false);
  if (!value)
    return XiResActionStatus::Normal;
  const bool protect = value.AsBool();
  if (protect == database->IsWriteProtected())
    return XiResActionStatus::Normal;
  database->SetWriteProtected(protect);
  RefreshEditabilityEverywhere();
  return XiResActionStatus::Normal;
}

// ---- DatabaseServerMessage

XiBrActionDatabaseServerMessageImp::XiBrActionDatabaseServerMessageImp(XiResNodeReader& reader) {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  message_.ReadFrom(reader);
}

XiBrActionDatabaseServerMessageImp::XiBrActionDatabaseServerMessageImp(
    const XiBrActionDatabaseServerMessageImp& other)
    : XiResActionImp(other), message_(other.message_) {}

XiResAction XiBrActionDatabaseServerMessageImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseServerMessageImp(reader));
}

void XiBrActionDatabaseServerMessageImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(message_, context);
}

XiResActionStatus XiBrActionDatabaseServerMessageImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiBrApplication* application = XiBrApplication::Instance();
  const XiDbDatabase database = application ? application->GetContextDatabase() : XiDbDatabase();
  if (database && message_.GetExpression())
    StoreTextResult(result, database->ServerMessage(brdbaction::EvaluateText(message_, context)));
  else
    StoreNullResult(result);
  return XiResActionStatus::Normal;
}
