/*
 * Writes one access row's record to its table as an insert, an update or a delete. Each action
 * resolves its named access row, and update and delete first check that a saved row exists. Run
 * then does the common work in a fixed order: focus input, transaction, write, saved row, commit,
 * errors, application state. The current row holds what the window shows, while the saved row
 * stands for the record as stored, and Run keeps the two in step after a successful insert or
 * update.
 */
#include "client/browser/actions/database/XiBrActionRecords.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiBrActionDatabaseImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseInsertImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseUpdateImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseDeleteImp)

namespace {

constexpr int32_t kNameErrorCode = 101;

//! Whether every field of the table's primary key holds a value in the row (a table without a
//! key has none to hold).
bool HoldsWholeKey(const XiDbTableImp& table, const XiDbRowImp& row) {
  const XiDbKey key = table.GetPrimaryKey();
  if (!key)
    return false;
  for (int32_t index = 0; index < key->FieldCount(); ++index) {
    // The key field's position in the table serves as the column index in the row. For a key of
    // two fields, the values 3 and null do not make a whole key.
    const XiDbColumn column = row.GetColumn(key->FieldAt(index)->GetPosition());
    if (!column || !column->GetValue() || column->GetValue()->IsNull())
      return false;
  }
  return true;
}

//! The running window's change origin: its own window is not told of the delete it asked for.
XiHandleBase ChangeOrigin(XiExprContextImp& context) {
  const XiBrInterface itf = XiBrContextImp::FindForContext(&context);
  return itf ? itf->GetChangeOrigin() : XiHandleBase();
}

} // namespace

// ---- the access row argument

void XiBrFieldArgument::ReadFromNode(XiResNodeReader& reader) { Set(reader.GetName(), reader.MakeError()); }

// An access row that is already bound is not dropped here, so a name has to be set before Bind to
// take effect.
void XiBrFieldArgument::Set(const XiString& name, const XiError& errorReference) {
  name_ = name;
  errorReference_ = errorReference;
}

void XiBrFieldArgument::Bind(XiExprContextImp& context) {
  if (name_.IsEmpty())
    return;
  // The search goes outward from the innermost context and stops at the first match. An access row
  // already bound keeps the loop from running, so binding again changes nothing.
  for (XiBrContext scope = XiBrContextImp::FromContext(&context); scope && !accessRow_;
       scope = XiBrContextImp::FromContext(scope->GetParent()))
    accessRow_ = scope->FindFieldByName(name_);
}

// The reference is to this argument's own member and may hold null, so callers test it. An empty
// name gives null with no message, and a name that is not found is looked up and reported again on
// each call.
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

// Leaving the access row out makes a cloned action search in the context it is bound to, not keep
// the row of the original's window.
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
  // Find has already reported a missing name, so only the false result remains to be stored.
  if (!table || !row) {
    StoreBooleanResult(result, false);
    return;
  }
  brdbaction::BeginWait();
  // What the user typed into the focused control goes into the row first.
  if (!brdbaction::AcceptFocusInput(context)) {
    // The refusal comes before the transaction is opened, so there is nothing to end on this path.
    XiString message;
    brdbaction::Record(brdbaction::kRequestRefusedCode, GetString(message, kMsgFocusRefused));
    StoreBooleanResult(result, false);
    return;
  }
  bool written = false;
  XiDbDatabaseImp* database = table->GetDatabase();
  if (database && database->BeginTransaction(false)) {
    const XiDbRow& saved = field->GetSavedRow();
    switch (write) {
    case Write::Insert: written = table->InsertRow(*row, keepKey); break;
    // An update needs both rows: the saved one tells which stored record is meant, the current one
    // brings the new values.
    case Write::Update: written = saved && table->UpdateRow(*saved, *row); break;
    case Write::Delete: written = table->DeleteRow(*row, ChangeOrigin(context)); break;
    }
    // The saved row must follow the write. If an update changes a key from 5 to 7, the next update
    // has to look for 7, and it takes that value from the saved row.
    if (written && write != Write::Delete && saved)
      saved->CopyValuesFrom(*row);
    (void)database->CommitTransaction(true);
  } else if (database) {
    brdbaction::RecordHeld(database->GetErrorRef());
  }
  // The table holds its error until it is cleared; left there, it would be recorded again by the
  // next action on the same table.
  if (table->GetErrorRef()->HasError()) {
    brdbaction::RecordHeld(table->GetErrorRef());
    table->GetErrorRef()->Clear();
  }
  // This runs after failed writes as well as successful ones, but not on the early returns above.
  if (XiBrApplication* application = XiBrApplication::Instance())
    application->SyncDatabaseState();
  StoreBooleanResult(result, written);
}

// ---- the three actions

XiResAction XiBrActionDatabaseInsertImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseInsertImp(reader, false));
}

// The same class serves both insert nodes; only the flag, passed on to InsertRow, tells them
// apart.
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
  // Without a saved row there is no stored record to replace, so the action ends before the focus
  // input is taken.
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

// The table without a primary key has to be tested first. HoldsWholeKey is false for it too, so in
// the other order the delete would end silently instead of recording the message.
XiResActionStatus XiBrActionDatabaseDeleteImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiDbAccessRow& field = field_.Find(context);
  const XiDbRow saved = field ? field->GetSavedRow() : XiDbRow();
  XiDbTableImp* table = field ? field->GetTable() : nullptr;
  // Without a key no stored record can be told from another: the delete is refused.
  if (saved && table && !table->GetPrimaryKey()) {
    brdbaction::Record(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgNoPrimaryKey));
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  // A record whose key is not whole was never stored: nothing is deleted, and nothing is said.
  if (!saved || !table || !HoldsWholeKey(*table, *saved)) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  Run(context, result, Write::Delete, false);
  return XiResActionStatus::Normal;
}
