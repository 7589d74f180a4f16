/*
 * Runs the whole-database actions: reading a stored version, opening, saving, closing and
 * deleting. Each action looks up its database while its node is read and keeps a tracked pointer
 * to it, whereas texts and flags stay expressions that Bind prepares and Execute evaluates on each
 * run. Opening, saving and closing go through the application object, while the version read and
 * the file removal call the database directly. Save reuses the node reading and binding of open,
 * and delete reuses those of close. Failures are stored in the result as null or false, and the
 * status returned is Normal in each case.
 */
#include "client/browser/actions/database/XiBrActionDatabaseLifecycle.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "database/odbc/XiDbODBCDatabase.h"

XI_DEFINE_IDENTITY(XiBrActionDatabaseVersionGetImp)
XI_DEFINE_IDENTITY(XiBrActionOpenDatabaseImp)
XI_DEFINE_IDENTITY(XiBrActionSaveDatabaseImp)
XI_DEFINE_IDENTITY(XiBrActionCloseDatabaseImp)
XI_DEFINE_IDENTITY(XiBrActionDeleteDatabaseImp)

namespace {

using Open = XiBrActionOpenDatabaseImp;

// Gives the same fallback for an argument that was not written and for one that evaluates to null.
// With absent = true, a null value therefore yields true, and only a real value can turn the flag
// off.
bool EvaluateFlag(XiResActionArgument& argument, XiExprContextImp& context, bool absent) {
  if (!argument.GetExpression())
    return absent;
  const XiValue value = argument.Evaluate(context, false);
  return value ? value.AsBool() : absent;
}

} // namespace

// ---- DatabaseVersionGet

XiBrActionDatabaseVersionGetImp::XiBrActionDatabaseVersionGetImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  // A node of another shape leaves the action without a database, and Execute then answers null.
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case Open::kDatabaseId: database_.Assign(brdbaction::ReadDatabase(reader, scope, true)); break;
    case Open::kLocationId: location_.ReadFrom(reader); break;
    case Open::kUserId: user_.ReadFrom(reader); break;
    case Open::kPasswordId: password_.ReadFrom(reader); break;
    // An unknown property is reported and the loop goes on, so the properties after it are still
    // read.
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiBrActionDatabaseVersionGetImp::XiBrActionDatabaseVersionGetImp(const XiBrActionDatabaseVersionGetImp& other)
    : XiResActionImp(other), database_(other.database_), location_(other.location_), user_(other.user_),
      password_(other.password_) {}

XiResAction XiBrActionDatabaseVersionGetImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionDatabaseVersionGetImp(reader, scope.Get()));
}

void XiBrActionDatabaseVersionGetImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(location_, context);
  BindOptionalArgument(user_, context);
  BindOptionalArgument(password_, context);
}

// Each path stores a result, null on failure, so a caller never reads a value left from an earlier
// run.
XiResActionStatus XiBrActionDatabaseVersionGetImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiDbDatabaseImp* database = database_.Get();
  if (!database || !location_.GetExpression()) {
    StoreNullResult(result);
    return XiResActionStatus::Normal;
  }
  brdbaction::BeginWait();
  // This comes before the texts are evaluated; a refusal ends the action with no expression
  // evaluated and the database untouched.
  if (!brdbaction::AcceptFocusInput(context)) {
    StoreNullResult(result);
    return XiResActionStatus::Normal;
  }
  XiString user = brdbaction::EvaluateText(user_, context);
  XiString password = brdbaction::EvaluateText(password_, context);
  XiString location = brdbaction::EvaluateText(location_, context);
  // The three texts go in by address, which is why they are non-const locals here, unlike in
  // OpenDatabase.
  if (database->ReadDbInfo(&location, &user, &password)) {
    StoreTextResult(result, database->GetStoredVersion());
  } else {
    brdbaction::RecordHeld(database->GetErrorRef());
    StoreNullResult(result);
  }
  return XiResActionStatus::Normal;
}

// ---- OpenDatabase and SaveDatabase

XiBrActionOpenDatabaseImp::XiBrActionOpenDatabaseImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(BooleanResultType());
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kDatabaseId:
      database_.Assign(brdbaction::ReadDatabase(reader, scope, true));
      // A data source exists or not outside the client: it is only ever opened, unless a mode
      // given after the name says otherwise.
      if (database_.Get() && database_->IsKindOf(XiDbODBCDatabaseImp::StaticClassId()))
        mode_ = XiBrApplication::kOpenExisting;
      // Property order counts for an ODBC database: name, then mode 3498, opens with kOpenCreate;
      // mode 3498, then name, ends with kOpenExisting, because reading the name overwrites the
      // mode.
      break;
    case kLocationId: location_.ReadFrom(reader); break;
    case kUserId: user_.ReadFrom(reader); break;
    case kPasswordId: password_.ReadFrom(reader); break;
    case kExclusiveId: exclusive_.ReadFrom(reader); break;
    case kOptionAId: optionA_ = reader.GetBool() ? 1 : 0; break;
    case kModeId: ReadMode(reader); break;
    case kServerDatabaseId: serverDatabase_.ReadFrom(reader); break;
    case kRecordOnlyId: recordOnly_ = reader.GetBool() ? 1 : 0; break;
    case kOptionBId: optionB_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

// The members are copied one by one, and Clone relies on this. A new member left out of the list
// would silently take its default in each clone, also in those of the save action.
XiBrActionOpenDatabaseImp::XiBrActionOpenDatabaseImp(const XiBrActionOpenDatabaseImp& other)
    : XiResActionImp(other), database_(other.database_), location_(other.location_), user_(other.user_),
      password_(other.password_), exclusive_(other.exclusive_), optionA_(other.optionA_), mode_(other.mode_),
      serverDatabase_(other.serverDatabase_), recordOnly_(other.recordOnly_), optionB_(other.optionB_) {}

// A keyword that is not known leaves the earlier mode standing: 2 by default, or kOpenExisting
// when an ODBC database was named before it.
void XiBrActionOpenDatabaseImp::ReadMode(XiResNodeReader& reader) {
  switch (reader.GetKeyword()) {
  case kExistingKeyword: mode_ = XiBrApplication::kOpenExisting; break;
  case kCreateKeyword: mode_ = XiBrApplication::kOpenCreate; break;
  case kOpenOrCreateKeyword: mode_ = XiBrApplication::kOpenOrCreate; break;
  default: (void)reader.ReportInvalidValue(); break; // the mode stays as it was
  }
}

XiResAction XiBrActionOpenDatabaseImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionOpenDatabaseImp(reader, scope.Get()));
}

// Only the expression arguments are bound; the database, the mode, option A and the record flag
// are fixed when the node is read. A new expression argument needs an entry here as well as in the
// reading loop and the copy constructor.
void XiBrActionOpenDatabaseImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(location_, context);
  BindOptionalArgument(user_, context);
  BindOptionalArgument(password_, context);
  BindOptionalArgument(exclusive_, context);
  BindOptionalArgument(serverDatabase_, context);
  BindOptionalArgument(optionB_, context);
}

XiResActionStatus XiBrActionOpenDatabaseImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrApplication* application = XiBrApplication::Instance();
  // The handle holds the database for the whole run, across the close and the reopening below.
  const XiDbDatabase database(database_.Get());
  if (!database || !location_.GetExpression() || !application) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  brdbaction::BeginWait();
  // The order matters: pending input is accepted first, and only then is an open database closed.
  // If the application does not close it, the action answers false before any setting of the
  // database is changed.
  if (!brdbaction::AcceptFocusInput(context) || (database->IsOpen() && !application->CloseDatabase(database, true))) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  // The arguments are evaluated after the close, so an expression that depends on this database
  // sees it closed.
  const XiString user = brdbaction::EvaluateText(user_, context);
  const XiString password = brdbaction::EvaluateText(password_, context);
  // The exclusive argument holds for this one opening. If the database's own setting is false and
  // the argument gives true, the setting is true during OpenDatabase and false again afterwards,
  // whether the opening succeeded or not. Without an argument, or with a null one, the database's
  // own setting is used. Options A and B are not put back.
  const bool exclusive = database->IsWorkOnCopy();
  database->SetWorkOnCopy(EvaluateFlag(exclusive_, context, exclusive));
  const XiString server = brdbaction::EvaluateText(serverDatabase_, context);
  database->SetOpenOptionA(optionA_ != 0);
  database->SetOpenOptionB(EvaluateFlag(optionB_, context, false));
  const XiString location = brdbaction::EvaluateText(location_, context);
  const bool opened = application->OpenDatabase(database, location, user, password, server, mode_);
  database->SetWorkOnCopy(exclusive);
  if (!opened) {
    // The flag decides only where the error goes, to the script's last error or to the user; the
    // result is false either way.
    if (recordOnly_)
      brdbaction::RecordHeld(database->GetErrorRef());
    else
      brdbaction::ShowHeld(database->GetErrorRef());
  }
  StoreBooleanResult(result, opened);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionSaveDatabaseImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionSaveDatabaseImp(reader, scope.Get()));
}

// Of the node it shares with open, this uses only the database and the location. It does not test
// whether the database is open; that answer is left to the application.
XiResActionStatus XiBrActionSaveDatabaseImp::Execute(XiExprContextImp& context, const XiValue& result) {
  XiBrApplication* application = XiBrApplication::Instance();
  const XiDbDatabase database(database_.Get());
  bool saved = false;
  if (database && application) {
    brdbaction::BeginWait();
    saved = application->SaveDatabase(database, brdbaction::EvaluateText(location_, context));
  }
  StoreBooleanResult(result, saved);
  return XiResActionStatus::Normal;
}

// ---- CloseDatabase and DeleteDatabase

XiBrActionCloseDatabaseImp::XiBrActionCloseDatabaseImp(XiResNodeReader& reader, XiExprContextImp* scope) {
  SetResultType(BooleanResultType());
  // The node's value is itself the database name, so there is no composite to step through as
  // there is for open.
  database_.Assign(brdbaction::ReadDatabase(reader, scope, false));
}

XiBrActionCloseDatabaseImp::XiBrActionCloseDatabaseImp(const XiBrActionCloseDatabaseImp& other)
    : XiResActionImp(other), database_(other.database_) {}

XiResAction XiBrActionCloseDatabaseImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionCloseDatabaseImp(reader, scope.Get()));
}

XiResActionStatus XiBrActionCloseDatabaseImp::Execute(XiExprContextImp&, const XiValue& result) {
  XiBrApplication* application = XiBrApplication::Instance();
  const XiDbDatabase database(database_.Get());
  bool closed = false;
  if (database && application) {
    brdbaction::BeginWait();
    closed = application->CloseDatabase(database, true);
  }
  StoreBooleanResult(result, closed);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionDeleteDatabaseImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionDeleteDatabaseImp(reader, scope.Get()));
}

// The location must be read before the close, since afterwards it no longer names the stored
// files. Files are removed only after a successful close, so a refused close leaves them in place
// and answers false. For a database that was not open the location is empty, RemoveFiles is
// skipped and the result is simply that of CloseDatabase.
XiResActionStatus XiBrActionDeleteDatabaseImp::Execute(XiExprContextImp&, const XiValue& result) {
  XiBrApplication* application = XiBrApplication::Instance();
  const XiDbDatabase database(database_.Get());
  if (!database || !application) {
    StoreBooleanResult(result, false);
    return XiResActionStatus::Normal;
  }
  // A closed database keeps a placeholder for its location: it names no stored files.
  const XiString location = database->IsOpen() ? database->GetLocation() : XiString();
  brdbaction::BeginWait();
  bool deleted = application->CloseDatabase(database, true);
  if (deleted && !location.IsEmpty())
    deleted = database->RemoveFiles(location);
  StoreBooleanResult(result, deleted);
  return XiResActionStatus::Normal;
}
