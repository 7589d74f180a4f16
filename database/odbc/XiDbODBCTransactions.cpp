// The data sources of the driver manager and the driver transactions of an
// ODBC database.
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"
#include "database/odbc/XiDbODBCDatabase.h"

#include <QDir>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr SQLSMALLINT kFirstNameSize = 256;

//! One pass over the data sources with buffers of the sizes; the names, and
//! the longest name and description the driver manager reported.
std::vector<std::string> ReadDataSources(SQLHENV environment, SQLSMALLINT nameSize, SQLSMALLINT descriptionSize,
                                         SQLSMALLINT& longestName, SQLSMALLINT& longestDescription) {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  std::vector<std::string> names;
  std::vector<char> name(static_cast<size_t>(nameSize));
  std::vector<char> description(static_cast<size_t>(descriptionSize));
  longestName = 0;
  longestDescription = 0;
  SQLUSMALLINT direction = odbc::kFetchFirst;
  for (;;) {
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT descriptionLength = 0;
    std::fill(name.begin(), name.end(), '\0');
    const SQLRETURN result =
        odbc.SQLDataSources(environment, direction, reinterpret_cast<SQLCHAR*>(name.data()), nameSize, &nameLength,
                            reinterpret_cast<SQLCHAR*>(description.data()), descriptionSize, &descriptionLength);
    // A name or description longer than its buffer answers with info: the
    // list goes on, and the lengths tell the buffers the next pass needs.
    if (!odbc::Succeeded(result))
      return names;
    name.back() = '\0';
    names.emplace_back(nameLength > 0 ? name.data() : "");
    longestName = std::max(longestName, nameLength);
    longestDescription = std::max(longestDescription, descriptionLength);
    direction = odbc::kFetchNext;
  }
}

} // namespace

bool XiDbODBCDatabaseImp::ListTables(XiDbTableImp& target) {
  (void)target.EmptyTable();
  if (!BindDriverManager())
    return false;
  SQLHENV environment = OdbcDriverManager().environment;
  SQLSMALLINT longestName = 0;
  SQLSMALLINT longestDescription = 0;
  std::vector<std::string> names =
      ReadDataSources(environment, kFirstNameSize, kFirstNameSize, longestName, longestDescription);
  if (longestName >= kFirstNameSize || longestDescription >= kFirstNameSize) {
    SQLSMALLINT ignoredName = 0;
    SQLSMALLINT ignoredDescription = 0;
    names = ReadDataSources(environment, static_cast<SQLSMALLINT>(longestName + 1),
                            static_cast<SQLSMALLINT>(longestDescription + 1), ignoredName, ignoredDescription);
  }
  for (const std::string& name : names) {
    XiDbRow row = XiDbRowImp::MakeForTable(target);
    if (!name.empty() && row->GetColumnCount() > 0)
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromText(name.c_str()));
    (void)target.InsertRow(*row, false);
  }
  return true;
}

bool XiDbODBCDatabaseImp::RemoveDataSource() {
  const std::string location = GetLocation().GetText();
  (void)Close(true);
  if (dialect_ == kOdbcOracle || dialect_ == kOdbcSqlServer)
    return false;
  const char* driver = OdbcInstalledDriverName(dialect_, pervasiveEngine_);
  std::string folder;
  std::string file;
  OdbcSplitLocation(location, QDir::currentPath().toStdString(), folder, file);
  if (dialect_ == kOdbcAccess && file.find('.') == std::string::npos)
    file += ".mdb";
  std::string list = "DSN=" + file;
  list.push_back('\0');
  if (!BindInstaller())
    return false;
  return OdbcInstaller().SQLConfigDataSource(nullptr, odbc::kRemoveDsn, driver ? driver : "", list.c_str()) != 0;
}

bool XiDbODBCDatabaseImp::SetAutocommit(bool on) {
  const intptr_t value = on ? odbc::kAutocommitOn : odbc::kAutocommitOff;
  if (OdbcDriverManager().SQLSetConnectAttr(connection_->connection, odbc::kAttrAutocommit,
                                            reinterpret_cast<SQLPOINTER>(value), 0) == odbc::kSuccess)
    return true;
  ReportConnectionDiagnostics(*this, connection_->connection);
  return false;
}

bool XiDbODBCDatabaseImp::BeginDriverTransaction(bool keepLog) {
  if (!IsOpen() && !IsLocalTransaction()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNotOpen));
    return false;
  }
  const int32_t depth = GetDriverDepth();
  // Refused before the connection's isolation is touched, so that the refused
  // level leaves the connection as it was.
  if (keepLog && depth > 0 && !GetDriverKeepLog()) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgKeepLogNested));
    return false;
  }
  if (depth == 0 && !IsLocalTransaction() && dialect_ != kOdbcAccess && !SetAutocommit(false))
    return false;
  if (depth > 0)
    SetIsolationLevel(2);
  return XiDbDatabaseImp::BeginDriverTransaction(keepLog);
}

bool XiDbODBCDatabaseImp::CommitDriverTransaction(bool notify) {
  const int32_t depth = GetDriverDepth();
  if (depth <= 0)
    return false;
  if (depth > 1 || IsLocalTransaction())
    return XiDbDatabaseImp::CommitDriverTransaction(notify);
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  if (odbc.SQLTransact(odbc.environment, connection_->connection, odbc::kCommit) != odbc::kSuccess) {
    // The engine kept nothing: the transaction is rolled back there and in
    // the tables, and the connection commits on its own again.
    ReportConnectionDiagnostics(*this, connection_->connection);
    (void)odbc.SQLTransact(odbc.environment, connection_->connection, odbc::kRollback);
    SetIsolationLevel(1);
    if (dialect_ != kOdbcAccess)
      (void)odbc.SQLSetConnectAttr(connection_->connection, odbc::kAttrAutocommit,
                                   reinterpret_cast<SQLPOINTER>(odbc::kAutocommitOn), 0);
    (void)RollbackDriverLevel(true);
    return false;
  }
  SetIsolationLevel(1);
  const bool autocommit = dialect_ == kOdbcAccess || SetAutocommit(true);
  // The changes are committed: their clients hear of them either way.
  (void)XiDbDatabaseImp::CommitDriverTransaction(notify);
  return autocommit;
}

bool XiDbODBCDatabaseImp::RollbackDriverTransaction() {
  if (GetDriverDepth() <= 0)
    return false;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  if (connection_->connection &&
      odbc.SQLTransact(odbc.environment, connection_->connection, odbc::kRollback) != odbc::kSuccess) {
    // The engine kept its changes: the tables keep their log and their
    // clients hear of no undo that did not happen.
    ReportConnectionDiagnostics(*this, connection_->connection);
    AbandonDriverLevel();
    return false;
  }
  if (connection_->connection)
    SetIsolationLevel(1);
  // The engine has rolled the whole connection back: so are the tables.
  (void)RollbackDriverLevel(true);
  return GetDriverDepth() > 0 || !connection_->connection || dialect_ == kOdbcAccess || SetAutocommit(true);
}
