/*
 * Checks, compresses and compares file databases, and changes the names and texts of a field.
 * Unlike the lifecycle actions, these look up their database by name on each run. The check and
 * the compression share one Execute, which picks the database from a path, a name or the
 * application's context, calls the subclass's Maintain, and closes only what it opened itself. A
 * missing database, table or field and a database of the wrong kind are recorded in the script's
 * last error, placed at the element the action was read from.
 */
#include "client/browser/actions/database/XiBrActionDatabaseMaintenance.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"

#include <QFileInfo>

XI_DEFINE_IDENTITY(XiBrActionFileDatabaseImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseFileCheckImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseCompressImp)
XI_DEFINE_IDENTITY(XiBrActionDatabaseSchemaCompareImp)
XI_DEFINE_IDENTITY(XiBrActionFieldAdjustImp)

namespace {

using namespace brdbmaintenance;

//! The file database's error code when its lock file is held by another open.
constexpr int32_t kCodeLocked = 111;

//! The message into the script's last error, placed at the action's element when it has a place.
void RecordAt(const XiResErrorReference& origin, const XiString& message) {
  brdbaction::Record(kScriptRunErrorCode, origin ? origin->Describe(message) : message);
}

bool IsFileDatabase(const XiDbDatabaseImp& database) {
  return database.IsKindOf(XiDbCDMDatabaseImp::StaticClassId()) ||
         database.IsKindOf(XiDbCDM2DatabaseImp::StaticClassId());
}

//! The database of the name the argument gives, from the nearest database context; 2097 when none.
XiDbDatabase DatabaseNamed(XiResActionArgument& argument, XiExprContextImp& context,
                           const XiResErrorReference& origin) {
  // The name is evaluated on each call, so one action can address a different database from run to
  // run.
  const XiString name = brdbaction::EvaluateText(argument, context);
  const XiDbDatabase database = FindDatabaseInContext(&context, name);
  if (!database)
    RecordAt(origin, xidb::Message(kMsgNoDatabase, name.GetText()));
  return database;
}

//! The file-database test: 3296 for a database of another kind.
bool AcceptFileDatabase(const XiDbDatabaseImp& database, const XiResErrorReference& origin) {
  if (IsFileDatabase(database))
    return true;
  RecordAt(origin, xidb::Message(kMsgNotFileDatabase, database.GetName().GetText()));
  return false;
}

//! The database the application has open at exactly this location; a path that differs only in
//! case names another file.
XiDbDatabase OpenAtLocation(const XiString& path) {
  // Without an application the context stays empty and the loop ends before its first step, so the
  // answer is an empty handle.
  const XiBrApplication* application = XiBrApplication::Instance();
  const XiBrContext context = application ? application->GetContext() : XiBrContext();
  for (int32_t index = 0; context && index < context->GetDatabaseCount(); ++index) {
    const XiDbDatabase database = context->GetDatabaseAt(index);
    if (database && database->IsOpen() && database->GetLocation().Equals(path))
      return database;
  }
  return XiDbDatabase();
}

} // namespace

// ---- DatabaseFileCheck and DatabaseCompress

XiBrActionFileDatabaseImp::XiBrActionFileDatabaseImp(XiResNodeReader& reader) : origin_(reader.GetOrigin()) {
  SetResultType(BooleanResultType());
  ReadArguments(reader, {{kPathId, &path_}, {kDatabaseId, &database_}});
  // Path and name exclude each other. When both are written the error is reported and the path is
  // dropped, so the action still works, on the named database.
  if (path_.GetSourceExpression() && database_.GetSourceExpression()) {
    (void)reader.ReportError(xidb::Message(kMsgPathAndName));
    path_.SetExpression(XiExpr());
  }
}

XiBrActionFileDatabaseImp::XiBrActionFileDatabaseImp(const XiBrActionFileDatabaseImp& other)
    : XiResActionImp(), path_(other.path_), database_(other.database_), origin_(other.origin_) {
  // A copy without the Boolean result type would answer nothing where the original answers.
  SetResultType(BooleanResultType());
}

void XiBrActionFileDatabaseImp::Bind(XiExprContextImp& context) {
  BindOptionalArgument(path_, context);
  BindOptionalArgument(database_, context);
}

// Sets owned only when this call opened the database itself. A database found already open in the
// application comes back with owned false, and the caller must then leave it open.
XiDbDatabase XiBrActionFileDatabaseImp::OpenFromPath(const XiString& path, bool& owned) {
  owned = false;
  // The temporary database is built on a context of its own, apart from the application's
  // databases. The member keeps that context alive until Execute has finished with the database.
  pathContext_ = XiBrContext(new XiBrContextImp());
  // The database is named after the file without its last extension: /data/stock.v2.db gives
  // stock.v2. A path ending in a slash has no file name, so the whole path serves as the name.
  const XiString name(QFileInfo(QString::fromUtf8(path.GetText())).completeBaseName().toUtf8().constData());
  const XiDbDatabase database(new XiDbCDMDatabaseImp(name.IsEmpty() ? path : name, pathContext_.Get()));
  database->SetCheckOption(true); // any file set opens, whatever database name it was stored under
  database->SetWorkOnCopy(OpensExclusively());
  if (database->Open(path, XiString(), XiString(), XiString())) {
    owned = true;
    return database;
  }
  const XiError& error = database->GetErrorRef();
  // A held lock may come from this very application. If it has a database open at the same path,
  // that one is used and nothing is recorded; otherwise the lock error kept here goes to the
  // script's last error. Any other error is recorded at once.
  if (error->GetCode() == kCodeLocked) {
    const XiError kept(new XiErrorImp());
    (void)error->ReportTo(kept);
    if (const XiDbDatabase open = OpenAtLocation(path))
      return open;
    brdbaction::RecordHeld(kept);
    return XiDbDatabase();
  }
  brdbaction::RecordHeld(error);
  return XiDbDatabase();
}

// The path takes precedence over the name, and the context's database is used only when neither is
// given. If an argument was given but leads to no database, the result is false; if there was no
// argument and no context database, the result is left unwritten.
XiResActionStatus XiBrActionFileDatabaseImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool owned = false;
  XiDbDatabase database;
  if (path_.GetExpression()) {
    database = OpenFromPath(brdbaction::EvaluateText(path_, context), owned);
  } else if (database_.GetExpression()) {
    database = DatabaseNamed(database_, context, origin_);
  } else {
    const XiBrApplication* application = XiBrApplication::Instance();
    database = application ? application->GetContextDatabase() : XiDbDatabase();
    if (!database)
      return XiResActionStatus::Normal; // nothing to work on, and no answer
  }
  bool done = false;
  // A database opened from a path passes this test by its class. The test matters for one found by
  // name or taken from the context, which may be of any kind.
  if (database && AcceptFileDatabase(*database, origin_)) {
    brdbaction::BeginWait();
    done = Maintain(*database);
  }
  // Only a database opened from a path is closed here; a named, context or already open one stays
  // as it was found. After a failure the subclass's hook runs first, so that it can discard the
  // work before the ordinary close.
  if (database && owned) {
    if (!done)
      CloseAfterFailure(*database);
    (void)database->Close(true);
  }
  // Dropped only now, because the temporary database was built on this context and had to be
  // closed first.
  pathContext_.Clear();
  StoreBooleanResult(result, done);
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionDatabaseFileCheckImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseFileCheckImp(reader));
}

XiResAction XiBrActionDatabaseCompressImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseCompressImp(reader));
}

// The changed mark is set only after a successful compression. It also stays on a database that
// was open before the action, since Execute does not close that one.
bool XiBrActionDatabaseCompressImp::Maintain(XiDbDatabaseImp& database) {
  if (!database.Compress())
    return false;
  // A working copy that is not marked changed is thrown away at the close, and the compression with it.
  if (database.IsWorkOnCopy())
    database.SetSchemaChanged(true);
  return true;
}

void XiBrActionDatabaseCompressImp::CloseAfterFailure(XiDbDatabaseImp& database) {
  // Without a working copy nothing is removed: the stored files stay as the failed compress left them.
  (void)database.CloseDiscard(false);
}

// ---- DatabaseSchemaCompare

XiBrActionDatabaseSchemaCompareImp::XiBrActionDatabaseSchemaCompareImp(XiResNodeReader& reader)
    : origin_(reader.GetOrigin()) {
  SetResultType(BooleanResultType());
  database_.ReadFrom(reader);
}

XiBrActionDatabaseSchemaCompareImp::XiBrActionDatabaseSchemaCompareImp(
    const XiBrActionDatabaseSchemaCompareImp& other)
    : XiResActionImp(other), database_(other.database_), origin_(other.origin_) {}

XiResAction XiBrActionDatabaseSchemaCompareImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionDatabaseSchemaCompareImp(reader));
}

void XiBrActionDatabaseSchemaCompareImp::Bind(XiExprContextImp& context) { BindOptionalArgument(database_, context); }

XiResActionStatus XiBrActionDatabaseSchemaCompareImp::Execute(XiExprContextImp& context, const XiValue& result) {
  bool same = false;
  // There is no fallback to the context's database here: without a name the answer is false and
  // nothing is recorded. A name that is unknown or belongs to another kind of database also gives
  // false, but with an error recorded.
  if (database_.GetExpression()) {
    const XiDbDatabase database = DatabaseNamed(database_, context, origin_);
    if (database && AcceptFileDatabase(*database, origin_)) {
      // CheckDefinitions takes an error object to work with. It gets the script's last error when
      // there is one, and otherwise a temporary one that is dropped after the call.
      const XiError last = GetLastScriptError();
      same = database->CheckDefinitions(last ? last : XiError(new XiErrorImp()));
    }
  }
  StoreBooleanResult(result, same);
  return XiResActionStatus::Normal;
}

// ---- FieldAdjust

XiBrActionFieldAdjustImp::XiBrActionFieldAdjustImp(XiResNodeReader& reader) : origin_(reader.GetOrigin()) {
  // No result type is set and Execute ignores its result value, so a script learns of a failure
  // only through the last error.
  ReadArguments(reader, {{kDatabaseId, &database_},
                         {kTableId, &table_},
                         {kFieldId, &field_},
                         {kAliasId, &alias_},
                         {kHeadingId, &heading_},
                         {kDescriptionId, &description_}});
}

XiBrActionFieldAdjustImp::XiBrActionFieldAdjustImp(const XiBrActionFieldAdjustImp& other)
    : XiResActionImp(other), database_(other.database_), table_(other.table_), field_(other.field_),
      alias_(other.alias_), heading_(other.heading_), description_(other.description_), origin_(other.origin_) {}

XiResAction XiBrActionFieldAdjustImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionFieldAdjustImp(reader));
}

void XiBrActionFieldAdjustImp::Bind(XiExprContextImp& context) {
  // The list must match the arguments read in the constructor; one added there and not here would
  // stay unbound.
  for (XiResActionArgument* argument : {&database_, &table_, &field_, &alias_, &heading_, &description_})
    BindOptionalArgument(*argument, context);
}

// Each lookup must succeed before the next one starts, and nothing is changed until the field is
// found. A missing table or field argument, or no context database, ends the action silently; a
// name that finds nothing is recorded.
XiResActionStatus XiBrActionFieldAdjustImp::Execute(XiExprContextImp& context, const XiValue&) {
  if (!table_.GetExpression() || !field_.GetExpression())
    return XiResActionStatus::Normal;
  XiDbDatabase database;
  if (database_.GetExpression()) {
    database = DatabaseNamed(database_, context, origin_);
  } else if (const XiBrApplication* application = XiBrApplication::Instance()) {
    database = application->GetContextDatabase();
  }
  if (!database)
    return XiResActionStatus::Normal;
  const XiString tableName = brdbaction::EvaluateText(table_, context);
  const XiDbTable table = database->FindTable(tableName);
  if (!table) {
    RecordAt(origin_, xidb::Message(kMsgNoTable, tableName.GetText()));
    return XiResActionStatus::Normal;
  }
  const XiString fieldName = brdbaction::EvaluateText(field_, context);
  const XiDbField field = table->FindField(fieldName);
  if (!field) {
    RecordAt(origin_, xidb::Message(kMsgNoField, fieldName.GetText(), tableName.GetText()));
    return XiResActionStatus::Normal;
  }
  const XiString alias = brdbaction::EvaluateText(alias_, context);
  if (!alias.IsEmpty()) {
    // The alias is tested against the table's field names and aliases before anything is set. A
    // clash therefore ends the action with heading and description unchanged too, even if both
    // were given.
    if (table->FindFieldOrAlias(alias)) {
      RecordAt(origin_, xidb::Message(kMsgAliasTaken, alias.GetText(), fieldName.GetText(), tableName.GetText()));
      return XiResActionStatus::Normal;
    }
    field->SetStoredName(alias);
  }
  // An empty text counts as not given, here and for the description, so this action can replace
  // these texts but cannot clear them.
  if (const XiString heading = brdbaction::EvaluateText(heading_, context); !heading.IsEmpty())
    field->SetHeading(heading);
  if (const XiString description = brdbaction::EvaluateText(description_, context); !description.IsEmpty())
    field->SetDescription(description);
  return XiResActionStatus::Normal;
}
