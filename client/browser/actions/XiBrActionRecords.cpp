#include "client/browser/actions/XiBrActionRecords.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiBrActionDatabaseImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseInsertImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseUpdateImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseDeleteImp)

namespace {

constexpr int32_t kNameErrorCode = 101;
constexpr int32_t kFocusErrorCode = 106;

//! Into the script's last error, when one is installed.
void Leave(int32_t code, const XiString& message) {
  if (const XiError last = GetLastScriptError())
    (void)last->Report(code, message);
}

//! Whether every field of the table's primary key holds a value in the row.
bool HoldsWholeKey(const XiDbTableImp& table, const XiDbRowImp& row) {
  const XiDbKey key = table.GetPrimaryKey();
  for (int32_t index = 0; key && index < key->FieldCount(); ++index) {
    const XiDbColumn column = row.GetColumn(key->FieldAt(index)->GetPosition());
    if (!column || !column->GetValue() || column->GetValue()->IsNull())
      return false;
  }
  return true;
}

} // namespace

// ---- the access row argument

void XiBrFieldArgument::ReadFromNode(XiResNodeReader& reader) { Set(reader.GetName(), reader.MakeError()); }

void XiBrFieldArgument::Set(const XiString& name, const XiError& errorReference) {
  name_ = name;
  errorReference_ = errorReference;
}

void XiBrFieldArgument::Bind(XiExprContextImp& context) {
  if (name_.IsEmpty())
    return;
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope && !accessRow_;
       scope = XiBrContextImp::FromContext(scope->GetParent()))
    accessRow_ = scope->FindFieldByName(name_);
}

const XiDbAccessRow& XiBrFieldArgument::Find(XiExprContextImp& context) {
  if (accessRow_ || name_.IsEmpty())
    return accessRow_;
  Bind(context);
  if (!accessRow_) {
    XiString message;
    ReportError(GetString(message, kMsgNoAccessRow, name_.GetText()));
  }
  return accessRow_;
}

XiBrFieldArgument XiBrFieldArgument::Unbound() const {
  XiBrFieldArgument copy;
  copy.Set(name_, errorReference_);
  return copy;
}

void XiBrFieldArgument::ReportError(const XiString& text) const {
  if (errorReference_)
    (void)errorReference_->Report(kNameErrorCode, text);
}

// ---- the shared steps

XiBrActionDatabaseImp::XiBrActionDatabaseImp() { SetResultType(BooleanResultType()); }

XiBrActionDatabaseImp::XiBrActionDatabaseImp(const XiBrActionDatabaseImp& other)
    : XiResActionImp(other), field_(other.field_.Unbound()) {}

XiBrActionDatabaseImp::XiBrActionDatabaseImp(XiResNodeReader& reader) : XiBrActionDatabaseImp() {
  field_.ReadFromNode(reader);
}

void XiBrActionDatabaseImp::Run(XiExprContextImp& context, const XiValue& result, Write write, bool keepKey) {
  const XiDbAccessRow& field = field_.Find(context);
  XiDbTableImp* table = field ? field->GetTable() : nullptr;
  const XiDbRow row = field_.GetRow();
  if (!table || !row) {
    StoreBooleanResult(result, false);
    return;
  }
  // What the user typed into the focused control goes into the row first.
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  if (itf && !itf->CheckFocusLeave()) {
    XiString message;
    Leave(kFocusErrorCode, GetString(message, kMsgFocusRefused));
    StoreBooleanResult(result, false);
    return;
  }
  bool written = false;
  XiDbDatabaseImp* database = table->GetDatabase();
  if (database && database->BeginTransaction(false)) {
    const XiDbRow& saved = field->GetSavedRow();
    switch (write) {
    case Write::Insert: written = table->InsertRow(*row, keepKey); break;
    case Write::Update: written = saved && table->UpdateRow(*saved, *row); break;
    case Write::Delete: written = table->DeleteRow(*row, XiHandleBase()); break;
    }
    if (written && write != Write::Delete && saved)
      saved->CopyValuesFrom(*row);
    (void)database->CommitTransaction(true);
  } else if (database && database->GetErrorRef()->HasError()) {
    Leave(database->GetErrorRef()->GetCode(), database->GetErrorRef()->GetMessage());
  }
  if (table->GetErrorRef()->HasError()) {
    Leave(table->GetErrorRef()->GetCode(), table->GetErrorRef()->GetMessage());
    table->GetErrorRef()->Clear();
  }
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  StoreBooleanResult(result, written);
}

// ---- the three actions

XiResAction XiBrActionDatabaseInsertImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseInsertImp(reader, false));
}

XiResAction XiBrActionDatabaseInsertImp::MakeKeepingKey(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseInsertImp(reader, true));
}

XiResActionStatus XiBrActionDatabaseInsertImp::Execute(XiExprContextImp& context, const XiValue& result) {
  Run(context, result, Write::Insert, keepKey_ != 0);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionDatabaseUpdateImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseUpdateImp(reader));
}

XiResActionStatus XiBrActionDatabaseUpdateImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiDbAccessRow& field = field_.Find(context);
  if (!field || !field->GetSavedRow()) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  Run(context, result, Write::Update, false);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionDatabaseDeleteImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseDeleteImp(reader));
}

XiResActionStatus XiBrActionDatabaseDeleteImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiDbAccessRow& field = field_.Find(context);
  const XiDbRow saved = field ? field->GetSavedRow() : XiDbRow();
  // A record whose key is not whole was never stored: nothing is deleted, and nothing is said.
  if (!saved || !field->GetTable() || !HoldsWholeKey(*field->GetTable(), *saved)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  Run(context, result, Write::Delete, false);
  return XiResActionStatus::Normal;
}
