// Statements that return no rows, the connection's isolation, the owners of
// a table and second connections of an ODBC database.
#include "database/model/XiDbMessages.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCInternal.h"

#include <strings.h>

#include <string>
#include <vector>

namespace {

constexpr SQLLEN kOwnerBufferSize = 500;

//! Reads a text column of the current row; the result of SQLGetData.
SQLRETURN ReadText(SQLHSTMT statement, SQLUSMALLINT column, std::string& text) {
  // Text that does not fit is cut, and SQLGetData then returns success with information. Callers
  // that compare with kSuccess therefore turn cut text away, while those that use Succeeded accept
  // it.
  char buffer[kOwnerBufferSize] = {};
  SQLLEN length = 0;
  const SQLRETURN result =
      OdbcDriverManager().SQLGetData(statement, column, odbc::kCChar, buffer, sizeof buffer, &length);
  buffer[sizeof buffer - 1] = '\0';
  // NULL has a negative length and a failed read leaves the length at 0, so both give an empty
  // text; only the returned code tells them apart.
  text = length > 0 ? buffer : "";
  return result;
}

} // namespace

bool XiDbODBCDatabaseImp::ExecuteStatement(const XiString& text) { return Execute(text, nullptr); }

bool XiDbODBCDatabaseImp::ExecuteWithText(const XiString& statement, const XiString& value) {
  return Execute(statement, &value);
}

// Both public forms end here: ExecuteStatement passes no value, and ExecuteWithText passes one
// that fills the statement's single question mark. Errors are reported on the database before
// false is returned.
bool XiDbODBCDatabaseImp::Execute(const XiString& statementText, const XiString* value) {
  if (!IsOpen()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNotOpen));
    return false;
  }
  if (GetTraceStatements())
    TraceSqlText(statementText);
  OdbcStatement statement(connection_->connection);
  if (!statement) {
    ReportConnectionDiagnostics(*this, connection_->connection);
    return false;
  }
  // A value goes as the statement's one parameter, never into its text.
  SQLLEN valueLength = value ? value->GetLength() : 0;
  // Binding stores only the addresses of the text and of valueLength; the driver reads them in
  // SQLExecDirect, so neither may go out of scope before that call. An empty value is given a
  // column size of 1.
  if (value &&
      !odbc::Succeeded(OdbcDriverManager().SQLBindParameter(
          statement.Get(), 1, odbc::kParamInput, odbc::kCChar, odbc::kSqlVarChar,
          static_cast<SQLULEN>(valueLength > 0 ? valueLength : 1), 0, odbc::Text(*value), valueLength, &valueLength))) {
    ReportStatementDiagnostics(statement.Get(), *this);
    return false;
  }
  const SQLRETURN result = OdbcDriverManager().SQLExecDirect(statement.Get(), odbc::Text(statementText), odbc::kNts);
  // An UPDATE or DELETE that matches no row may answer with no data. That counts as success here,
  // and NumberNewRecord depends on it when a table has no sequence row.
  const bool success = odbc::Succeeded(result) || result == odbc::kNoData;
  if (!success)
    ReportStatementDiagnostics(statement.Get(), *this);
  return success;
}

// The level is an index from 0 to 3 into ODBC's isolation bits: level 2, for example, sets 4,
// repeatable read. A level outside the range, or a missing connection, leaves the setting as it
// is, and a refusal by the driver is not reported.
void XiDbODBCDatabaseImp::SetIsolationLevel(int32_t level) {
  static constexpr intptr_t kLevels[] = {1, 2, 4, 8}; // read uncommitted ... serializable
  if (level < 0 || level > 3 || !connection_->connection)
    return;
  (void)OdbcDriverManager().SQLSetConnectAttr(connection_->connection, odbc::kAttrTxnIsolation,
                                              reinterpret_cast<SQLPOINTER>(kLevels[level]), 0);
}

// There are three outcomes: false means that the driver cannot list privileges and the catalogue
// should be asked instead, true with failed set means an error already reported, and true alone
// means that owners holds what was found, possibly nothing.
bool XiDbODBCDatabaseImp::CollectPrivilegeOwners(const XiString& name, std::vector<XiString>& owners, bool& failed) {
  failed = false;
  OdbcStatement statement(connection_->connection);
  if (!statement) {
    ReportConnectionDiagnostics(*this, connection_->connection);
    failed = true;
    return true;
  }
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  if (odbc.SQLTablePrivileges(statement.Get(), nullptr, 0, nullptr, 0, odbc::Text(name), odbc::kNts) !=
      odbc::kSuccess) {
    const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleStmt, statement.Get());
    if (diagnostic.result == odbc::kNoData)
      return true;
    // IM001 says that the driver lacks the function and HYC00 that the feature is not implemented.
    // Neither is reported, because FindTableOwner has another way to go on.
    if (strcasecmp(diagnostic.state, "IM001") == 0 || strcasecmp(diagnostic.state, "HYC00") == 0)
      return false;
    ReportStatementDiagnostics(statement.Get(), *this);
    failed = true;
    return true;
  }
  const XiString user = GetUserName();
  while (odbc::Succeeded(odbc.SQLFetch(statement.Get()))) {
    std::string schema;
    std::string privilege;
    std::string grantee;
    // In the result of SQLTablePrivileges, column 2 is the schema, 5 the grantee and 6 the
    // privilege. Only rows that grant SELECT count, since the owner is wanted for reading the
    // table.
    if (ReadText(statement.Get(), 2, schema) != odbc::kSuccess ||
        ReadText(statement.Get(), 6, privilege) != odbc::kSuccess || strcasecmp(privilege.c_str(), "select") != 0)
      continue;
    const SQLRETURN read = ReadText(statement.Get(), 5, grantee);
    // A grantee that cannot be read does not rule the owner out.
    if (!odbc::Succeeded(read) || strcasecmp(grantee.c_str(), user.GetText()) == 0)
      owners.emplace_back(schema.c_str());
  }
  return true;
}

// The catalogue names each schema that has such a table, readable or not, so the candidates are
// gathered first and then tried one by one. The column must exist in the table, or its probe
// fails.
bool XiDbODBCDatabaseImp::CollectCatalogueOwners(const XiString& name, const XiString& column,
                                                 std::vector<XiString>& owners) {
  OdbcStatement statement(connection_->connection);
  if (!statement) {
    ReportConnectionDiagnostics(*this, connection_->connection);
    return false;
  }
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  // MariaDB refuses a schema argument (HYC00) and searches every database
  // without a catalog: the current one is named when the open gave it.
  SQLCHAR* catalog = dialect_ == kOdbcMySql && !catalog_.IsEmpty() ? odbc::Text(catalog_) : nullptr;
  if (odbc.SQLTables(statement.Get(), catalog, catalog ? odbc::kNts : 0, nullptr, 0, odbc::Text(name), odbc::kNts,
                     nullptr, 0) != odbc::kSuccess) {
    ReportStatementDiagnostics(statement.Get(), *this);
    return false;
  }
  while (odbc::Succeeded(odbc.SQLFetch(statement.Get()))) {
    std::string schema;
    if (odbc::Succeeded(ReadText(statement.Get(), 2, schema)))
      owners.emplace_back(schema.c_str());
  }
  // The catalogue's statement is given up before the probes run on the same connection, as some
  // drivers allow only one active result for each connection.
  statement.Release();
  // Only the owners under which the table can be read stay.
  std::vector<XiString> readable;
  const XiString quotedColumn = OdbcQuoteIdentifier(quote_, column);
  for (const XiString& owner : owners) {
    XiString probe;
    // A column never differs from itself, and for NULL the comparison is unknown, so the probe
    // brings back no rows. It only shows whether the name resolves and may be read; a refused
    // probe is also reported on the database.
    probe.Format("SELECT * FROM %s WHERE %s <> %s", OdbcQualifiedName(quote_, owner, name).GetText(),
                 quotedColumn.GetText(), quotedColumn.GetText());
    if (ExecuteStatement(probe))
      readable.push_back(owner);
  }
  owners = readable;
  return true;
}

// True means that exactly one owner was found. With none or several the result is false and owner
// keeps its value, which lets a caller that passed an empty text go on with the unqualified name.
bool XiDbODBCDatabaseImp::FindTableOwner(const XiString& tableName, XiString& owner, const XiString& columnName) {
  XiString name = tableName;
  // Db2 keeps names written without quotes in upper case, and the catalogue is searched with the
  // stored spelling.
  if (dialect_ == kOdbcDb2)
    name.MakeUpper();
  std::vector<XiString> owners;
  bool failed = false;
  const bool privileges = dialect_ != kOdbcMySql && CollectPrivilegeOwners(name, owners, failed);
  if (failed)
    return false;
  if (!privileges && !CollectCatalogueOwners(name, columnName, owners))
    return false;
  if (owners.size() != 1)
    return false;
  // For MySQL, an owner equal to the user name is not written to owner, although the result is
  // still true.
  if (dialect_ != kOdbcMySql || owners.front().Compare(GetUserName()) != 0)
    owner = owners.front();
  return true;
}

// On true the caller owns the open connection and has to disconnect and free it. On false
// connection is null and nothing is left to release.
bool XiDbODBCDatabaseImp::OpenSecondConnection(SQLHDBC& connection) {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  connection = nullptr;
  if (!odbc::Succeeded(odbc.SQLAllocHandle(odbc::kHandleDbc, odbc.environment, &connection))) {
    connection = nullptr;
    const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleEnv, odbc.environment);
    if (diagnostic.result != odbc::kNoData) {
      ReportError(xidb::kCodeDriver, XiString(diagnostic.message));
      if (GetTraceStatements())
        TraceSqlText(XiString(diagnostic.message));
    }
    return false;
  }
  const XiString user = GetUserName();
  if (odbc::Succeeded(odbc.SQLConnect(connection, odbc::Text(GetLocation()), odbc::kNts, odbc::Text(user), odbc::kNts,
                                      odbc::Text(storedPassword_), odbc::kNts))) {
    // MySQL's statements name their tables in the connection's database: the second works in the same one.
    if (dialect_ != kOdbcMySql || catalog_.IsEmpty() ||
        odbc::Succeeded(odbc.SQLSetConnectAttr(connection, odbc::kAttrCurrentCatalog, odbc::Text(catalog_),
                                               odbc::kNts)))
      return true;
    DisconnectOdbc(connection);
  }
  // The message has to be read before the handle is freed, because the diagnostics go with it.
  const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleDbc, connection);
  (void)odbc.SQLFreeHandle(odbc::kHandleDbc, connection);
  connection = nullptr;
  ReportError(xidb::kCodeDriver, XiString(diagnostic.message));
  return false;
}
