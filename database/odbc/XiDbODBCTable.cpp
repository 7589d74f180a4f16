/*
 * Carries out a table's work on an ODBC connection: it opens and creates the stored table, runs
 * its SQL and moves rows between result columns and row objects. Open borrows the database's
 * connection, settles who numbers the key and reads the column positions; PrepareStatement opens
 * the table on demand through CheckReady. Inserts and updates run through RunPrepared, which binds
 * binary values as parameters, while creation uses ExecuteSql, which needs a connection but no
 * ready table. Reads pair a select list with a field list of the same shape, and the caller of
 * PrepareStatement frees the handle it receives.
 */
#include "database/odbc/XiDbODBCTable.h"

#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbMessages.h"
#include "database/odbc/XiDbODBCConstraints.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCInternal.h"
#include "database/odbc/XiDbODBCTableRange.h"
#include "script/expr/XiExprVariable.h"

#include <strings.h>

#include <vector>

XI_DEFINE_IDENTITY(XiDbODBCTableImp)

XiDbODBCTableImp::XiDbODBCTableImp(XiDbODBCDatabaseImp* database) : XiDbAbstractSqlTableImp(database) {
  // Without a database the double quote serves; InitSqlMembers sets the text again from the
  // database at each real opening.
  quoteText_.Format("%c", database ? database->GetQuoteChar() : '"');
}

XiDbODBCTableImp::~XiDbODBCTableImp() { (void)Close(); }

// Null stands for no database or one of another kind. Open refuses to go on in that case, so code
// that runs after a successful Open or CheckReady uses the pointer without a test.
XiDbODBCDatabaseImp* XiDbODBCTableImp::OdbcDatabase() const {
  XiDbDatabaseImp* database = GetDatabase();
  return database && database->IsKindOf(XiDbODBCDatabaseImp::StaticClassId())
             ? static_cast<XiDbODBCDatabaseImp*>(database)
             : nullptr;
}

int32_t XiDbODBCTableImp::Dialect() const {
  const XiDbODBCDatabaseImp* database = OdbcDatabase();
  return database ? database->GetDialect() : kOdbcUnknown;
}

bool XiDbODBCTableImp::IsOpen() { return GetDatabase() && GetDatabase()->IsOpen(); }

bool XiDbODBCTableImp::AddField(const XiDbField& field, bool checkName) {
  // The base class decides first, so a refused field does not mark the table as holding binary
  // data.
  if (!XiDbTableImp::AddField(field, checkName))
    return false;
  if (field->GetType() && field->GetType()->GetTypeCode() == XiTypeCode::Binary)
    hasBinaryFields_ = 1;
  return true;
}

bool XiDbODBCTableImp::HandlesReferentialActions() const {
  const int32_t dialect = Dialect();
  return dialect == kOdbcSqlAnywhere5 || dialect == kOdbcAdaptive7 || dialect == kOdbcAdaptive8;
}

void XiDbODBCTableImp::TakeConnection() {
  // The handle is borrowed and is not replaced once set. CreateThrough relies on this: it puts in
  // another database's connection, and the calls from ExecuteSql leave that one in place.
  XiDbODBCDatabaseImp* database = OdbcDatabase();
  if (!connection_ && database)
    connection_ = database->GetConnectionHandle()->connection;
}

void XiDbODBCTableImp::InitSqlMembers() {
  const XiDbODBCDatabaseImp& database = *OdbcDatabase();
  timePicture_ = database.GetTimePicture();
  datePicture_ = database.GetDatePicture();
  dateTimePicture_ = database.GetDateTimePicture();
  quoteText_.Format("%c", database.GetQuoteChar());
}

// Opens the table on demand, so callers need no Open of their own. A failure is reported on both
// the table and its database, because a caller may look at either.
bool XiDbODBCTableImp::CheckReady() {
  if (Open())
    return true;
  const XiString message = xidb::Message(xidb::kMsgTableNotReady);
  ReportError(xidb::kCodeDriver, message);
  if (GetDatabase())
    GetDatabase()->ReportError(xidb::kCodeDriver, message);
  return false;
}

// Open and close ---------------------------------------------------------------------------

bool XiDbODBCTableImp::Open() {
  if (ready_)
    return true;
  XiDbODBCDatabaseImp* database = OdbcDatabase();
  if (!database || !database->IsOpen())
    return false;
  TakeConnection();
  InitSqlMembers();
  const XiDbKey key = GetPrimaryKey();
  // After this step an identity key has one source of numbers. On SQL Server the sequential flag
  // goes off and DriverInsert reads the number back after the insert; on other engines the
  // identity flag goes off and NumberRecord draws the number before it.
  if (key && key->IsIdentity()) {
    // SQL Server numbers the column; elsewhere the sequence table does, the
    // sequential flag that the identity flag set staying on.
    if (database->GetDialect() == kOdbcSqlServer)
      key->SetSequential(false);
    else
      (void)key->SetIdentity(false);
  }
  // Half converted, the stored table is neither matched nor made: the
  // conversion that runs again reads its stored form itself, and a table
  // whose columns are not all there stays unready for reading.
  if (!database->IsResumingConversion() && database->ChecksStoredTables() && !database->MatchStoredTable(*this))
    return false;
  // The positions tell which result column of a SELECT * belongs to which field, so the table is
  // not ready until they have been read.
  ready_ = database->ReadColumnPositions(*this) ? 1 : 0;
  return ready_ != 0;
}

// The connection belongs to the database, so it is only forgotten here, not freed. With ready_
// cleared, the next Open goes through all its steps again.
bool XiDbODBCTableImp::Close() {
  ready_ = 0;
  ++closeCount_;
  if (GetDatabase() && GetDatabase()->GetClosingFlag())
    NotifyClosed();
  connection_ = nullptr;
  return true;
}

// Creation ---------------------------------------------------------------------------------

bool XiDbODBCTableImp::CreatePhysical() {
  XiDbODBCDatabaseImp* database = OdbcDatabase();
  if (!database)
    return false;
  TakeConnection();
  const bool ignoresForeignKeys = database->GetDialect() == kOdbcSqlServer && database->IgnoresServerForeignKeys();
  // A foreign key can only name a table that exists, so the referenced tables are prepared before
  // the create statement runs. This is left out only where SQL Server is set to ignore foreign
  // keys.
  if (!ignoresForeignKeys && !PrepareReferencedTables())
    return false;
  if (!RunCreateStatements(*database))
    return false;
  database->SetSchemaChanged(true);
  // Until Close clears this flag, Open returns at once, without matching the stored table or
  // reading its column positions.
  ready_ = 1;
  return true;
}

bool XiDbODBCTableImp::CreateThrough(XiDbODBCDatabaseImp& database) {
  // This must be set before any statement runs: ExecuteSql takes the table's own connection only
  // when none is there, and the table would otherwise be made in its own database.
  connection_ = database.GetConnectionHandle()->connection;
  const bool created = RunCreateStatements(database);
  // The table's own database takes its connection when it opens.
  connection_ = nullptr;
  if (created)
    database.SetSchemaChanged(true);
  return created;
}

bool XiDbODBCTableImp::RunCreateStatements(XiDbODBCDatabaseImp& database) {
  const char quote = database.GetQuoteChar();
  const int32_t dialect = database.GetDialect();
  // A creation statement of the table's own replaces all that follows, so no foreign keys or
  // indexes are added to it.
  if (!GetCreationStatement().IsEmpty())
    return ExecuteSql(GetCreationStatement());
  std::vector<XiString> foreignKeys;
  // These clauses are gathered before the create statement is built, because finding the owner of
  // a referenced table may send queries of its own.
  for (int32_t index = 0; index < GetForeignKeyCount(); ++index)
    foreignKeys.push_back(ForeignKeyClause(database, *ForeignKeyAt(index)));
  XiString statement;
  if (!OdbcCreateTableStatement(dialect, quote, *this, foreignKeys, statement) || !ExecuteSql(statement))
    return false;
  for (int32_t index = 0; index < GetIndexCount(); ++index) {
    if (IndexAt(index)->GetName().Equals(GetPrimaryKey() ? GetPrimaryKey()->GetName() : XiString()))
      continue; // the primary key's own index is its constraint
    // The table and its indexes are made together or not at all. If the third index fails,
    // dropping the table takes the first two with it, and the create can be tried again under the
    // same name.
    if (ExecuteSql(OdbcCreateIndexStatement(dialect, quote, GetName(), *IndexAt(index))))
      continue;
    // The drop names the table as the create did.
    XiString drop("DROP TABLE ");
    drop.Append(OdbcQuoteIdentifier(quote, GetName()));
    (void)ExecuteSql(drop);
    return false;
  }
  return true;
}

XiString XiDbODBCTableImp::ForeignKeyClause(XiDbODBCDatabaseImp& database, const XiDbForeignKeyImp& key) const {
  // The first key field supplies the column with which FindTableOwner tries the candidate owners.
  // A key without fields, or without a referenced table, skips the search and leaves owner empty.
  const XiDbTableImp* referenced = key.GetReferencedTable();
  const XiDbIndexField* first = key.FieldCount() > 0 ? key.GetFields().SlotAt(0) : nullptr;
  XiString owner;
  // Not found, or readable under several owners: the name goes unqualified,
  // and an error of the probe stays with the database.
  if (referenced && first && (*first)->GetField())
    (void)database.FindTableOwner(referenced->GetName(), owner, (*first)->GetField()->GetName());
  return OdbcForeignKeyClause(database.GetDialect(), database.GetQuoteChar(), GetName(), key, owner);
}

// Statements -------------------------------------------------------------------------------

void XiDbODBCTableImp::ReportStatementError(SQLHSTMT statement) {
  const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleStmt, statement);
  // No diagnostic record means that there is nothing to tell, so calling this after a plain no
  // data answer adds no error.
  if (diagnostic.result == odbc::kNoData)
    return;
  ReportError(xidb::kCodeOpen, XiString(diagnostic.message));
  if (!GetDatabase())
    return;
  GetDatabase()->ReportError(xidb::kCodeOpen, XiString(diagnostic.message));
  if (GetDatabase()->GetTraceStatements())
    TraceSqlText(XiString(diagnostic.message));
}

void XiDbODBCTableImp::ReportConnectionError() {
  const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleDbc, connection_);
  if (diagnostic.result != odbc::kNoData)
    ReportError(xidb::kCodeOpen, XiString(diagnostic.message));
}

void XiDbODBCTableImp::FreeStatement(SQLHSTMT statement) {
  if (statement)
    (void)OdbcDriverManager().SQLFreeHandle(odbc::kHandleStmt, statement);
}

bool XiDbODBCTableImp::ExecuteSql(const XiString& text) {
  // CheckReady is not called here, since creation runs its statements before the table is ready.
  // Only a connection is needed.
  TakeConnection();
  if (GetDatabase() && GetDatabase()->GetTraceStatements())
    TraceSqlText(text);
  OdbcStatement statement(connection_);
  if (!statement) {
    ReportConnectionError();
    return false;
  }
  const SQLRETURN result = OdbcDriverManager().SQLExecDirect(statement.Get(), odbc::Text(text), odbc::kNts);
  // A success with information is not kSuccess, so its message is reported too, although the
  // function still returns true for it.
  if (result != odbc::kSuccess)
    ReportStatementError(statement.Get());
  // No data means that the statement ran and touched no row, so the count is 0 without asking the
  // driver.
  if (result == odbc::kNoData)
    SetAffectedRows(0);
  else if (odbc::Succeeded(result))
    NoteAffectedRows(statement.Get());
  return odbc::Succeeded(result) || result == odbc::kNoData;
}

void XiDbODBCTableImp::NoteAffectedRows(SQLHSTMT statement) {
  // A count of -1 stands for unknown, as distinct from 0 for no rows touched.
  SQLLEN count = -1;
  if (!odbc::Succeeded(OdbcDriverManager().SQLRowCount(statement, &count)))
    count = -1;
  SetAffectedRows(count);
}

// On true the caller owns the statement and passes it to FreeStatement; on false it is null. A
// second connection is used only if one is given and the database works with such connections, and
// otherwise the table's own serves.
bool XiDbODBCTableImp::PrepareStatement(const XiString& text, SQLHSTMT& statement, SQLHDBC secondConnection) {
  statement = nullptr;
  if (!CheckReady())
    return false;
  const bool tracing = GetDatabase()->GetTraceStatements();
  if (tracing)
    TraceSqlText(text);
  const bool second = secondConnection && OdbcDatabase()->UsesSecondConnections();
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  if (!odbc::Succeeded(odbc.SQLAllocHandle(odbc::kHandleStmt, second ? secondConnection : connection_, &statement))) {
    statement = nullptr;
    ReportConnectionError();
    return false;
  }
  (void)odbc.SQLSetStmtAttr(
      statement, odbc::kAttrCursorType,
      reinterpret_cast<SQLPOINTER>(second ? odbc::kCursorForwardOnly : odbc::kCursorKeysetDriven), 0);
  if (odbc.SQLPrepare(statement, odbc::Text(text), odbc::kNts) == odbc::kSuccess)
    return true;
  const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleStmt, statement);
  // State 01S02 says that the driver put another value in place of a requested option, such as the
  // cursor type set above; the statement is prepared all the same. Any other message, even one
  // that came with a success, frees the statement and fails the call.
  if (diagnostic.result == odbc::kNoData || strcasecmp(diagnostic.state, "01S02") == 0)
    return true;
  ReportStatementError(statement);
  FreeStatement(statement);
  statement = nullptr;
  return false;
}

bool XiDbODBCTableImp::SupportsFetchScroll() {
  TakeConnection();
  SQLUSMALLINT supported = 0;
  return connection_ &&
         odbc::Succeeded(OdbcDriverManager().SQLGetFunctions(connection_, odbc::kApiFetchScroll, &supported)) &&
         supported == 1;
}

// SQL Server refuses a given value for an identity column unless IDENTITY_INSERT is on. A session
// can have it on for one table at a time, so the batch turns it off again after the insert.
XiString XiDbODBCTableImp::WrapIdentityInsert(const XiString& text) {
  const XiDbKey key = GetPrimaryKey();
  if (!key || !key->IsIdentity() || Dialect() != kOdbcSqlServer)
    return text;
  const XiString name = QualifiedName();
  // The name enters the batch as it stands, so the owner, if there is one, and the table must both
  // be plain names. The empty text returned otherwise makes ExecuteInsertSql fail without running
  // anything.
  if ((!GetOwnerName().IsEmpty() && !XiExprVariableImp::IsPlainSqlName(GetOwnerName())) ||
      !XiExprVariableImp::IsPlainSqlName(GetName())) {
    ReportError(xidb::kCodeRefusedWrite, XiString("SET IDENTITY_INSERT: not a plain table name: ") + name);
    return XiString();
  }
  XiString wrapped;
  wrapped.Format("SET IDENTITY_INSERT %s ON; %s; SET IDENTITY_INSERT %s OFF;", name.GetText(), text.GetText(),
                 name.GetText());
  return wrapped;
}

bool XiDbODBCTableImp::BindBinaryValues(SQLHSTMT statement, XiDbRowImp& row, XiDbRowImp* oldRow,
                                        std::vector<SQLLEN>& lengths) {
  // Parameters are numbered by the values bound, not by columns: if only the second of two binary
  // columns has changed, its value is parameter 1. The question marks in the statement have to
  // follow the same choice and order, so null, empty and unchanged values must have none.
  SQLUSMALLINT parameter = 0;
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiValue value = row.ColumnAt(index)->GetValue();
    if (!value || value->IsNull() || value->GetTypeCode() != XiTypeCode::Binary)
      continue;
    const XiBlob blob = value->GetBlob();
    if (!blob || blob->GetSize() == 0)
      continue;
    if (oldRow) {
      const XiDbColumn old = oldRow->GetColumn(index);
      if (old && old->GetValue() && value->Compare(*old->GetValue(), 1) == 0)
        continue; // an unchanged value is not in the UPDATE
    }
    // Sized once for all columns, before the first binding. The driver keeps the address of each
    // length until the statement runs, and growing the vector later could move the lengths away
    // from under it.
    if (lengths.empty())
      lengths.resize(static_cast<size_t>(row.GetColumnCount()));
    lengths[static_cast<size_t>(index)] = blob->GetSize();
    if (!odbc::Succeeded(OdbcDriverManager().SQLBindParameter(
            statement, ++parameter, odbc::kParamInput, odbc::kCBinary, odbc::kSqlLongVarBinary,
            static_cast<SQLULEN>(blob->GetSize()), 0, blob->GetData(), blob->GetSize(),
            &lengths[static_cast<size_t>(index)]))) {
      ReportStatementError(statement);
      return false;
    }
  }
  return true;
}

bool XiDbODBCTableImp::RunPrepared(const XiString& text, XiDbRowImp& row, XiDbRowImp* oldRow) {
  SQLHSTMT statement = nullptr;
  if (!PrepareStatement(text, statement, nullptr))
    return false;
  // Declared here and not in BindBinaryValues, because the driver reads the lengths during
  // SQLExecute. The row's blobs have to stay unchanged until then for the same reason.
  std::vector<SQLLEN> lengths;
  bool success = !HasBinaryFields() || BindBinaryValues(statement, row, oldRow, lengths);
  // Only plain success counts, which is stricter than ExecuteSql: success with information and no
  // data both make the call fail.
  if (success && OdbcDriverManager().SQLExecute(statement) != odbc::kSuccess) {
    ReportStatementError(statement);
    success = false;
  }
  // The row count is read from the statement and therefore before it is freed. After a failure the
  // count noted earlier stays.
  if (success)
    NoteAffectedRows(statement);
  FreeStatement(statement);
  return success;
}

bool XiDbODBCTableImp::ExecuteInsertSql(const XiString& text, XiDbRowImp& row, bool identityInsert) {
  const XiString statement = identityInsert ? WrapIdentityInsert(text) : text;
  return !statement.IsEmpty() && RunPrepared(statement, row, nullptr);
}

bool XiDbODBCTableImp::ExecuteUpdateSql(const XiString& text, XiDbRowImp& newRow, XiDbRowImp& oldRow) {
  return RunPrepared(text, newRow, &oldRow);
}

// Counting, reading and inserting -----------------------------------------------------------

int32_t XiDbODBCTableImp::CountOf(const XiString& text) {
  SQLHSTMT statement = nullptr;
  if (!PrepareStatement(text, statement, nullptr))
    return -1;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  SQLINTEGER count = 0;
  SQLLEN length = 0;
  // The steps stop at the first that fails, and the diagnostic is then read while the statement
  // still exists. The caller gets -1, which no real count can be.
  const bool read = odbc::Succeeded(odbc.SQLExecute(statement)) && odbc::Succeeded(odbc.SQLFetch(statement)) &&
                    odbc::Succeeded(odbc.SQLGetData(statement, 1, odbc::kCLong, &count, sizeof count, &length));
  if (!read)
    ReportStatementError(statement);
  FreeStatement(statement);
  return read ? count : -1;
}

int32_t XiDbODBCTableImp::GetRecordCount() { return CountOf(XiString("SELECT COUNT(*) FROM ") + QuotedQualifiedName()); }

// The condition is put into the statement as SQL text, unchanged and without the word WHERE.
int32_t XiDbODBCTableImp::CountWhere(const XiString& condition) {
  return CountOf(XiString("SELECT COUNT(*) FROM ") + QuotedQualifiedName() + " WHERE " + condition);
}

bool XiDbODBCTableImp::ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool notify) {
  if (!CheckReady())
    return false;
  XiString list;
  // MakeFieldListForRow makes the same comparison and must keep doing so. With * the fields are
  // found by their stored positions; with a list of names they follow the order of that list.
  // Mixing the two would read values from the wrong columns.
  if (result.GetColumnCount() == GetFieldCount()) {
    list = "*";
  } else {
    for (int32_t column = 0; column < result.GetColumnCount(); ++column) {
      if (column > 0)
        list.AppendText(", ");
      list.Append(QuoteName(result.ColumnAt(column)->GetName()));
    }
  }
  XiString text("SELECT ");
  text.Append(list);
  text.AppendText(" FROM ");
  text.Append(QuotedQualifiedName());
  text.AppendText(" WHERE ");
  // A key value that names no record finds none; that is no error.
  if (!AppendKeyCondition(text, index.GetFields(), keyRow, false))
    return false;
  SQLHSTMT statement = nullptr;
  if (!PrepareStatement(text, statement, nullptr))
    return false;
  XiDbODBCFieldList fields;
  MakeFieldListForRow(fields, result);
  // Columns are bound before the statement runs, so that the fetch can fill the fields' buffers.
  BindResultColumns(statement, fields, 1);
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  bool found = false;
  bool absent = false;
  bool answer = false;
  if (odbc.SQLExecute(statement) != odbc::kSuccess) {
    ReportStatementError(statement);
  } else {
    // Three outcomes are kept apart: a row, which is then read into result; no data, which means
    // the record is gone; and an error, which is reported but does not count as absent.
    const SQLRETURN fetched = odbc.SQLFetch(statement);
    found = odbc::Succeeded(fetched);
    absent = fetched == odbc::kNoData;
    if (fetched == -1)
      ReportStatementError(statement);
    if (found)
      answer = ReadResultRow(statement, result, fields, 1);
  }
  // The fields' buffers are unbound while the statement still exists; after FreeStatement the
  // handle may no longer be used.
  UnbindFieldList(fields, statement);
  FreeStatement(statement);
  // Another user deleted the record: the table's clients hear of it. A
  // statement that failed says nothing of the record, so they hear nothing.
  if (absent && notify)
    NotifyClients(XiDbTableChange(kChangeDelete, this, &keyRow, nullptr, XiHandleBase()));
  return answer;
}

bool XiDbODBCTableImp::NumberRecord(XiDbRowImp& row, bool keepGivenKey) {
  // Needs a primary key with at least one field and an ODBC database; DriverInsert checks both
  // before it calls. Only the first key field is numbered.
  const XiDbKey key = GetPrimaryKey();
  const XiDbFieldImp& keyField = *key->FieldAt(0);
  const XiDbColumn column = row.GetColumn(keyField.GetPosition());
  if (!column || !column->GetValue())
    return false;
  XiValue value = column->GetValue();
  // A key that the row brings along is kept only if the caller asks for it and it is not null. It
  // still goes to NumberNewRecord, so that the sequence does not hand out the same number later.
  const bool given = keepGivenKey && !value->IsNull();
  const int32_t givenNumber = given ? value.AsLong() : 0;
  int32_t number = 0;
  if (!OdbcDatabase()->NumberNewRecord(QualifiedName(), QuotedQualifiedName(), keyField.GetName(),
                                       given ? &givenNumber : nullptr, number))
    return false;
  if (!given)
    value.CopyFrom(XiValue::InitFromInt(number));
  return true;
}

bool XiDbODBCTableImp::ReadIdentity(XiDbRowImp& row) {
  SQLHSTMT statement = nullptr;
  // @@IDENTITY holds the last identity made on the connection, so this has to run on the one that
  // did the insert and before another insert there.
  if (!PrepareStatement("SELECT @@IDENTITY", statement, nullptr))
    return false;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  SQLINTEGER identity = 0;
  SQLLEN length = 0;
  const bool read = odbc::Succeeded(odbc.SQLExecute(statement)) && odbc::Succeeded(odbc.SQLFetch(statement)) &&
                    odbc::Succeeded(odbc.SQLGetData(statement, 1, odbc::kCLong, &identity, sizeof identity, &length)) &&
                    length > 0;
  FreeStatement(statement);
  const XiDbColumn column = row.GetColumn(GetPrimaryKey()->FieldAt(0)->GetPosition());
  if (read && column && column->GetValue())
    XiValue(column->GetValue()).CopyFrom(XiValue::InitFromInt(identity));
  // The record is already stored, so a number that cannot be read leaves the key value as it was
  // and does not turn the insert into a failure. Only a statement that cannot be prepared does.
  return true;
}

bool XiDbODBCTableImp::DriverInsert(XiDbRowImp& row, bool keepGivenKey) {
  if (!CheckReady())
    return false;
  const XiDbKey key = GetPrimaryKey();
  const bool numbered = key && key->FieldCount() > 0;
  // The number has to be in the row before the base class inserts it. If none can be drawn,
  // nothing is inserted.
  if (numbered && key->IsSequential() && GetNumberKeysOnInsert() && !NumberRecord(row, keepGivenKey))
    return false;
  if (!XiDbAbstractSqlTableImp::DriverInsert(row, keepGivenKey))
    return false; // a failed insert made no identity to read
  return !numbered || !key->IsIdentity() || ReadIdentity(row);
}

// Result fields ----------------------------------------------------------------------------

void XiDbODBCTableImp::MakeFieldList(XiDbODBCFieldList& list) {
  for (int32_t index = 0; index < GetFieldCount(); ++index)
    list.push_back(std::make_unique<XiDbODBCField>(FieldAt(index)->GetType(), OdbcDatabase(),
                                                   FieldAt(index)->GetColumnOrdinal()));
}

void XiDbODBCTableImp::MakeFieldListForRow(XiDbODBCFieldList& list, const XiDbRowImp& row) {
  // Equal counts are taken to mean the whole table, and the fields then carry their stored
  // positions. Otherwise each field gets -1, and its place in the list decides its column.
  if (row.GetColumnCount() == GetFieldCount()) {
    MakeFieldList(list);
    return;
  }
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiDbField field = FindField(row.ColumnAt(index)->GetName());
    const XiValue value = row.ColumnAt(index)->GetValue();
    // A column that is not a field of the table, such as a computed one, takes its type from the
    // value that waits for it; without a value the type stays empty.
    const XiValueType type = field ? field->GetType() : value ? value->GetType() : XiValueType();
    list.push_back(std::make_unique<XiDbODBCField>(type, OdbcDatabase(), -1));
  }
}

void XiDbODBCTableImp::MakeFieldListForAccessRow(XiDbODBCFieldList& list, const XiDbAccessRowImp& accessRow) {
  if (!accessRow.HasSelectedFields()) {
    MakeFieldList(list);
    return;
  }
  for (int32_t index = 0; index < accessRow.SelectedFieldCount(); ++index)
    list.push_back(std::make_unique<XiDbODBCField>(accessRow.SelectedFieldAt(index)->GetType(), OdbcDatabase(), -1));
}

void XiDbODBCTableImp::BindResultColumns(SQLHSTMT statement, XiDbODBCFieldList& list, int32_t firstColumn) {
  // An empty list is filled with all the table's fields, so the caller's list grows here.
  if (list.empty())
    MakeFieldList(list);
  // The first entry decides for the whole list, so a list must not mix positioned and unpositioned
  // fields. Positions count from 1: with firstColumn 2, position 3 is column 4, while without
  // positions the third entry, index 2, is also column 4.
  const bool positional = !list.empty() && list.front()->GetColumnPosition() >= 0;
  for (size_t index = 0; index < list.size(); ++index) {
    XiDbODBCField& field = *list[index];
    const int32_t column =
        positional ? firstColumn - 1 + field.GetColumnPosition() : firstColumn + static_cast<int32_t>(index);
    // A binding that fails is reported, and the loop goes on with the next field; the caller is
    // not told.
    if (!field.Bind(statement, column))
      ReportStatementError(statement);
  }
}

bool XiDbODBCTableImp::ReadResultRow(SQLHSTMT statement, XiDbRowImp& row, XiDbODBCFieldList& list,
                                     int32_t firstColumn) {
  const bool positional = !list.empty() && list.front()->GetColumnPosition() != -1;
  // The row's values are matched by their index in the list, whatever result column each field
  // reads. The shorter of list and row sets the end.
  for (size_t index = 0; index < list.size() && static_cast<int32_t>(index) < row.GetColumnCount(); ++index) {
    XiDbODBCField& field = *list[index];
    const int32_t column =
        positional ? firstColumn - 1 + field.GetColumnPosition() : firstColumn + static_cast<int32_t>(index);
    const XiValue value = row.ColumnAt(static_cast<int32_t>(index))->GetValue();
    // The first value that is missing or cannot be read ends the row. Columns before it already
    // hold new values, so a row that failed must not be used as a record.
    if (!value || !field.ReadValue(statement, column, *value)) {
      ReportStatementError(statement);
      return false;
    }
  }
  return true;
}

void XiDbODBCTableImp::SetSyntaxFlags(XiDbRangeArgumentsImp& arguments) const {
  // Flags are only switched on here, and one dialect can get several: Access gets 2 and 5. A
  // dialect that is not listed leaves the arguments as they came.
  const int32_t dialect = Dialect();
  if (dialect == kOdbcInformix)
    arguments.SetFlag(1, true);
  if (dialect == kOdbcAccess || dialect == kOdbcSqlServer || dialect == kOdbcPervasive || dialect == kOdbcDb2 ||
      dialect == kOdbcMySql)
    arguments.SetFlag(2, true);
  if (dialect == kOdbcAdaptive7 || dialect == kOdbcAdaptive8)
    arguments.SetFlag(3, true);
  if (dialect == kOdbcAccess)
    arguments.SetFlag(5, true);
}

XiDbRange XiDbODBCTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  // The flags go into the caller's own arguments, and before the range is built, so that its
  // constructor already finds them set.
  SetSyntaxFlags(arguments);
  return XiDbRange(new XiDbODBCTableRangeImp(*this, arguments));
}
