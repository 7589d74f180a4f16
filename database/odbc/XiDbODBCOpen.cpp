// Opening and closing an ODBC database: connecting (setting the data source
// up first when the database is created), identifying the engine, the
// connection's options, the system tables and the schema version check.
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCInternal.h"

#include <QDir>
#include <QFile>

#include <cstring>
#include <string>

namespace {

constexpr size_t kDriverListSize = 4000;
constexpr size_t kAttributeListSize = 4000;
constexpr SQLSMALLINT kDriverNameSize = 1000;
// Each read brings up to 99 characters and a zero byte. Longer texts are put together by
// ReadWholeText, so this sets the size of a step and not a limit on the version.
constexpr SQLLEN kVersionSlice = 100;

//! Whether the installer lists the driver among the installed ones.
bool DriverInstalled(const char* driver) {
  // The installer fills this with names that each end in a zero byte, and an empty name closes the
  // list.
  char names[kDriverListSize] = {};
  OdbcWord used = 0;
  if (!OdbcInstaller().SQLGetInstalledDrivers(names, sizeof names, &used))
    return false;
  names[sizeof names - 1] = '\0';
  // Each step moves past a name and its zero byte: from "AB" to the next name is 3 characters. The
  // comparison is exact, with case.
  for (const char* name = names; *name && name < names + sizeof names; name += std::strlen(name) + 1)
    if (std::strcmp(name, driver) == 0)
      return true;
  return false;
}

//! Appends "keyword=value" and its zero byte to an attribute list.
void AddAttribute(std::string& list, const char* keyword, const std::string& value) {
  list += keyword;
  list += '=';
  list += value;
  // push_back is needed because appending a literal would stop at its zero byte and add nothing.
  // The second zero that ends the whole list comes from c_str() when the list is handed over.
  list.push_back('\0');
}

//! The whole text of a result column; false for a null value or a failed read.
bool ReadWholeText(SQLHSTMT statement, SQLUSMALLINT column, std::string& text) {
  text.clear();
  for (;;) {
    char buffer[kVersionSlice] = {};
    SQLLEN length = 0;
    const SQLRETURN result =
        OdbcDriverManager().SQLGetData(statement, column, odbc::kCChar, buffer, sizeof buffer, &length);
    // The driver has nothing left to give for this column, so what was gathered so far is the
    // whole text.
    if (result == odbc::kNoData)
      return true;
    if (!odbc::Succeeded(result) || length == odbc::kNullData)
      return false;
    buffer[sizeof buffer - 1] = '\0';
    text += buffer;
    if (result == odbc::kSuccess)
      return true; // a cut text answers with info and goes on in the next call
  }
}

} // namespace

// Splits at the last slash or backslash. With the current directory /home/work, "data/app.mdb"
// gives the folder "/home/work/data" and the file "app.mdb", while a bare "app.mdb" gives
// "/home/work" as its folder.
void OdbcSplitLocation(const std::string& location, const std::string& currentDirectory, std::string& folder,
                       std::string& file) {
  const size_t separator = location.find_last_of("/\\");
  if (separator == std::string::npos) {
    folder = currentDirectory;
    file = location;
    return;
  }
  file = location.substr(separator + 1);
  // A separator at position 0 is the root itself and is kept as the folder. Cutting before it
  // would leave an empty folder, and the test of folder[0] below relies on there being a
  // character.
  folder = separator == 0 ? location.substr(0, 1) : location.substr(0, separator);
  // On this platform a folder is absolute when it starts at the root; a
  // relative one (also "./...") is taken from the current directory.
  const bool absolute = folder[0] == '/' || folder[0] == '\\' || (folder.size() > 1 && folder[1] == ':');
  if (!absolute)
    folder = currentDirectory + "/" + folder;
}

// May be called more than once, since the handle is set to null after the first time. ODBC refuses
// to free a connection that is still connected, so callers with a live connection run
// DisconnectOdbc first.
void XiDbODBCDatabaseImp::FreeConnection() {
  if (!connection_->connection)
    return;
  (void)OdbcDriverManager().SQLFreeHandle(odbc::kHandleDbc, connection_->connection);
  connection_->connection = nullptr;
}

// Undoes a partly finished open once the connection stands: disconnect, free, clear the open flag,
// and put the trace setting back to what it was before OpenDriver changed it. The shared
// environment stays for the next attempt.
bool XiDbODBCDatabaseImp::FailOpen(bool traceStatements) {
  DisconnectOdbc(connection_->connection);
  FreeConnection();
  SetOpenFlag(false);
  SetTraceStatements(traceStatements);
  return false;
}

// Second attempt at connecting, after OpenDriver's own SQLConnect has failed: registers a data
// source for the location and connects to that. It takes over an allocated but unconnected handle
// and frees it on each failing path, so the caller just returns. The failure text is the message
// of the first attempt and is reported when the set-up itself does not work.
bool XiDbODBCDatabaseImp::SetUpDataSource(const XiString& location, const XiString& user, const XiString& password,
                                          const XiString& failure) {
  const char* driver = OdbcInstalledDriverName(dialect_, pervasiveEngine_);
  if (!BindInstaller()) {
    FreeConnection();
    return false;
  }
  if (!driver || !DriverInstalled(driver)) {
    FreeConnection();
    ReportError(xidb::kCodeDriver, failure);
    return false;
  }
  std::string folder;
  std::string file;
  OdbcSplitLocation(location.GetText(), QDir::currentPath().toStdString(), folder, file);
  // Only Access gets an extension, and only without a dot in the name: "sales" becomes
  // "sales.mdb". The changed name also serves as the name of the data source.
  if (dialect_ == kOdbcAccess && file.find('.') == std::string::npos)
    file += ".mdb";
  const std::string path = folder + "/" + file;
  // The password goes to the connection only: this platform writes a data
  // source's attributes into odbc.ini as plain text.
  std::string list;
  AddAttribute(list, "DSN", file);
  AddAttribute(list, "DBQ", path);
  AddAttribute(list, "DefaultDir", folder);
  AddAttribute(list, "DatabaseName", GetDefinitionName().GetText());
  AddAttribute(list, "DatabaseFile", path);
  AddAttribute(list, "UID", user.GetText());
  // The zero byte is added as a character, since one written inside the literal would be lost, and
  // it ends this attribute as in AddAttribute.
  if (dialect_ == kOdbcAccess)
    list += std::string("FIL=MS Access;") + '\0';
  OdbcInstallerBinding& installer = OdbcInstaller();
  // The extra 1 stands for the closing zero byte from c_str(). A list that is too long is not
  // handed over and ends in the failure below.
  bool added = list.size() + 1 <= kAttributeListSize;
  // A missing Access file takes two calls: the first carries CREATE_DB with the quoted path so
  // that the driver makes the file, the second registers the data source with the plain list. The
  // copy keeps CREATE_DB out of that second call.
  if (added && dialect_ == kOdbcAccess && !QFile::exists(QString::fromStdString(path))) {
    std::string creating = list;
    AddAttribute(creating, "CREATE_DB", std::string(1, quote_) + path + quote_ + " General");
    added = creating.size() + 1 <= kAttributeListSize &&
            installer.SQLConfigDataSource(nullptr, odbc::kAddDsn, driver, creating.c_str());
  }
  // No parent window for any engine: this platform's set-up libraries show no
  // dialog, so the main window's handle would serve nothing.
  if (added)
    added = installer.SQLConfigDataSource(nullptr, odbc::kAddDsn, driver, list.c_str());
  if (!added) {
    FreeConnection();
    ReportError(xidb::kCodeDriver, failure);
    return false;
  }
  const XiString dataSource(file.c_str());
  // Connects by the name just registered, not by the location passed in. A failure here reports
  // its own diagnostics, as the first attempt's message no longer applies.
  if (odbc::Succeeded(OdbcDriverManager().SQLConnect(connection_->connection, odbc::Text(dataSource), odbc::kNts,
                                                     odbc::Text(user), odbc::kNts, odbc::Text(password), odbc::kNts)))
    return true;
  ReportConnectionDiagnostics(*this, connection_->connection);
  FreeConnection();
  return false;
}

// Learns the engine from the driver's file name and sets the dialect, the pictures and the quote
// character from it. OpenDriver calls it before building any SQL text, because names are quoted
// with quote_. Failed info calls are reported but do not end the open by themselves; an unknown or
// unexpected engine does.
bool XiDbODBCDatabaseImp::IdentifyEngine() {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  SQLUINTEGER extensions = 0;
  if (odbc.SQLGetInfo(connection_->connection, odbc::kInfoGetDataExtensions, &extensions, sizeof extensions, nullptr) !=
      odbc::kSuccess)
    ReportConnectionDiagnostics(*this, connection_->connection);
  else
    getDataOnBound_ = (extensions & odbc::kGetDataBound) != 0;
  char driverFile[kDriverNameSize] = {};
  if (odbc.SQLGetInfo(connection_->connection, odbc::kInfoDriverName, driverFile, kDriverNameSize, nullptr) !=
      odbc::kSuccess)
    ReportConnectionDiagnostics(*this, connection_->connection);
  driverFile[kDriverNameSize - 1] = '\0';
  const OdbcEngineRow* engine = FindOdbcEngine(driverFile);
  if (!engine) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgUnknownDriver, driverFile));
    return false;
  }
  // An unknown dialect takes on the engine found. One that was set beforehand must match it, since
  // the database was set up for that engine's SQL.
  if (dialect_ == kOdbcUnknown) {
    dialect_ = engine->dialect;
    if (dialect_ == kOdbcSqlServer)
      separateCursorConnections_ = false;
  } else if (dialect_ != engine->dialect) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgOtherEngine));
    return false;
  }
  // An engine row without a picture leaves the member's current one in place; the same holds for
  // the two below.
  if (engine->timePicture)
    timePicture_ = engine->timePicture;
  if (engine->datePicture)
    datePicture_ = engine->datePicture;
  if (engine->dateTimePicture)
    dateTimePicture_ = engine->dateTimePicture;
  // MySQL quotes identifiers with a backtick; in its default mode a double quote would start a
  // string.
  if (engine->dialect == kOdbcMySql)
    quote_ = '`';
  return true;
}

XiString XiDbODBCDatabaseImp::GetQuotedSequenceTable() const {
  return OdbcQualifiedName(quote_, sequenceOwner_, kSequenceTable);
}

XiString XiDbODBCDatabaseImp::GetQuotedVersionTable() const {
  return OdbcQualifiedName(quote_, versionOwner_, OdbcVersionTableName(dialect_));
}

// True means found, and an empty owner then means that the table belongs to the user. Callers must
// go by the result, as the owner is empty in both cases.
bool XiDbODBCDatabaseImp::FindSystemTable(const XiString& name, const char* column, XiString& owner) {
  owner = XiString();
  if (!FindTableOwner(name, owner, column))
    return false;
  if (!owner.IsEmpty() && owner.Compare(GetUserName()) == 0)
    owner = XiString(); // the user's own tables go unqualified
  return true;
}

// Finds or creates the sequence and version tables and ends with the version check. Tables are
// created only when GetCreateSystemTables() allows it; without that permission a missing table is
// passed over.
bool XiDbODBCDatabaseImp::PrepareSystemTables() {
  // Both owners are cleared first because the quoted names are built from them. An owner left from
  // an earlier open would otherwise end up in the statements that create the tables.
  sequenceOwner_ = XiString();
  versionOwner_ = XiString();
  XiString owner;
  if (FindSystemTable(kSequenceTable, "table_name", owner)) {
    sequenceOwner_ = owner;
    SetSequenceTableName(owner.IsEmpty() ? XiString(kSequenceTable) : owner.ConcatText(".").ConcatText(kSequenceTable));
  } else if (GetCreateSystemTables() &&
             !ExecuteStatement(OdbcSequenceTableStatement(dialect_, quote_, GetQuotedSequenceTable()))) {
    return false;
  }
  const char* versionTable = OdbcVersionTableName(dialect_);
  SetInfoTableName(versionTable);
  if (FindSystemTable(versionTable, "id", owner)) {
    versionOwner_ = owner;
    if (!owner.IsEmpty())
      SetInfoTableName(owner.ConcatText(".").ConcatText(versionTable));
    return CheckVersion();
  }
  // FindSystemTable answers false both for a missing table and for a failed search. An error on
  // the database marks the second case, and nothing is created then.
  if (GetErrorRef()->HasError())
    return false;
  // Without a version table and without leave to create one, the database opens with no version
  // check.
  if (!GetCreateSystemTables())
    return true;
  if (!ExecuteStatement(OdbcVersionTableStatement(dialect_, GetQuotedVersionTable())))
    return false;
  // A table just created has no rows, so this call enters the definition's version there, or
  // accepts an empty one.
  return CheckVersion();
}

// Compares the version in row 1 with the definition's. Equal versions pass, different ones are an
// error, and a missing row is filled with the definition's version. With "3" stored and "4"
// defined, the open fails with kCodeVersion.
bool XiDbODBCDatabaseImp::CheckVersion() {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  OdbcStatement statement(connection_->connection);
  if (!statement) {
    ReportConnectionDiagnostics(*this, connection_->connection);
    return false;
  }
  XiString select;
  // Quoted and qualified by the owner it was found under, as it was created:
  // engines that fold unquoted names to upper case (Oracle, DB2) would not
  // find the mixed-case name bare, and each part reads as one identifier
  // whatever characters the owner's name holds.
  select.Format("SELECT version FROM %s WHERE id = 1", GetQuotedVersionTable().GetText());
  if (GetTraceStatements())
    TraceSqlText(select);
  if (odbc.SQLPrepare(statement.Get(), odbc::Text(select), odbc::kNts) != odbc::kSuccess) {
    ReportStatementDiagnostics(statement.Get(), *this);
    return false;
  }
  std::string stored;
  // A failed execute, an absent row, a null and an empty text all count as no version read. Only a
  // failed prepare is reported as an error.
  const bool read = odbc::Succeeded(odbc.SQLExecute(statement.Get())) &&
                    odbc::Succeeded(odbc.SQLFetch(statement.Get())) && ReadWholeText(statement.Get(), 1, stored) &&
                    !stored.empty();
  statement.Release();
  // If nothing was read and the definition has no version either, both sides are empty and compare
  // equal, so no row is inserted.
  if (read || GetVersion().IsEmpty()) {
    SetStoredVersion(XiString(stored.c_str()));
    if (GetStoredVersion().Compare(GetVersion()) == 0) {
      // This query needs the stored version set just above and a free connection, hence the
      // release before it. The result tells OpenTables to put up with tables that do not open.
      resumingConversion_ = FindConversionUnderWay();
      return true;
    }
    ReportError(xidb::kCodeVersion, xidb::Message(xidb::kMsgVersionDiffers, GetLocation().GetText(),
                                                  GetStoredVersion().GetText(), GetVersion().GetText()));
    return false;
  }
  XiString insert;
  // The version comes from the definition: bound as a parameter, it stays a value.
  insert.Format("INSERT INTO %s VALUES( 1, ? )", GetQuotedVersionTable().GetText());
  return ExecuteWithText(insert, GetVersion());
}

// A conversion keeps its target version in a row of its own. If that target differs from the
// stored version, the conversion has begun but not finished. A missing row or a failed query
// counts as no conversion and is not reported.
bool XiDbODBCDatabaseImp::FindConversionUnderWay() {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  OdbcStatement statement(connection_->connection);
  XiString select;
  select.Format("SELECT version FROM %s WHERE id = %d", GetQuotedVersionTable().GetText(), kConversionRowId);
  if (!statement || !odbc::Succeeded(odbc.SQLExecDirect(statement.Get(), odbc::Text(select), odbc::kNts)) ||
      !odbc::Succeeded(odbc.SQLFetch(statement.Get())))
    return false;
  std::string target;
  return ReadWholeText(statement.Get(), 1, target) && GetStoredVersion().CompareText(target.c_str()) != 0;
}

// DATABASE() gives null when no database is selected. ReadWholeText fails on null, so the result
// is empty, and catalogue calls then pass no catalog.
XiString XiDbODBCDatabaseImp::CurrentCatalog() {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  const XiString query("SELECT DATABASE()");
  if (GetTraceStatements())
    TraceSqlText(query);
  OdbcStatement statement(connection_->connection);
  std::string name;
  if (!statement || !odbc::Succeeded(odbc.SQLExecDirect(statement.Get(), odbc::Text(query), odbc::kNts)) ||
      !odbc::Succeeded(odbc.SQLFetch(statement.Get())) || !ReadWholeText(statement.Get(), 1, name))
    return XiString();
  return XiString(name.c_str());
}

// Opens the tables in order and stops at the first that fails, unless a conversion is being
// resumed. The database then has an error to show: the table's own if it has one, otherwise one it
// already holds, otherwise a general message.
bool XiDbODBCDatabaseImp::OpenTables() {
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (table.OpenStorage())
      continue;
    if (resumingConversion_)
      continue; // a half-converted table: the conversion brings it in line
    if (table.GetErrorRef()->HasError())
      ReportError(table.GetErrorRef()->GetCode(), table.GetErrorRef()->GetMessage());
    else if (!GetErrorRef()->HasError())
      ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgTableNotOpened, table.GetName().GetText()));
    return false;
  }
  return true;
}

// Runs in a fixed order: environment, connection, engine, catalog, options, system tables, then
// the tables of the definition. Failures up to the connection free the handle where they occur;
// from IdentifyEngine on, FailOpen takes everything back.
bool XiDbODBCDatabaseImp::OpenDriver(const XiString& location, const XiString& user, const XiString& password,
                                     const XiString& catalog, bool create) {
  resumingConversion_ = false;
  // Access and Pervasive may be opened without a user name. An engine not yet known may not, since
  // the dialect is learned only after connecting.
  if (user.IsEmpty() && dialect_ != kOdbcAccess && dialect_ != kOdbcPervasive) {
    ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgNoUser));
    return false;
  }
  if (!BindDriverManager())
    return false;
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  // The environment lives in the driver manager's binding and is reused by later opens. ODBC
  // demands the version attribute before any connection is allocated on it, so a handle without it
  // is freed and not kept.
  if (!odbc.environment) {
    SQLHENV environment = nullptr;
    if (!odbc::Succeeded(odbc.SQLAllocHandle(odbc::kHandleEnv, nullptr, &environment)) ||
        !odbc::Succeeded(
            odbc.SQLSetEnvAttr(environment, odbc::kAttrOdbcVersion, reinterpret_cast<SQLPOINTER>(odbc::kOvOdbc3), 0))) {
      if (environment)
        (void)odbc.SQLFreeHandle(odbc::kHandleEnv, environment);
      ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgEnvironment));
      return false;
    }
    odbc.environment = environment;
  }
  SQLHDBC connection = nullptr;
  if (!odbc::Succeeded(odbc.SQLAllocHandle(odbc::kHandleDbc, odbc.environment, &connection))) {
    // No connection handle exists at this point, so the diagnostics are read from the environment.
    const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(odbc::kHandleEnv, odbc.environment);
    if (diagnostic.result != odbc::kNoData) {
      ReportError(xidb::kCodeDriver, XiString(diagnostic.message));
      if (GetTraceStatements())
        TraceSqlText(XiString(diagnostic.message));
    }
    return false;
  }
  connection_->connection = connection;
  if (!odbc::Succeeded(odbc.SQLConnect(connection, odbc::Text(location), odbc::kNts, odbc::Text(user), odbc::kNts,
                                       odbc::Text(password), odbc::kNts))) {
    // The message is read before the handle is freed, because the diagnostics go with it.
    const XiString failure(ReadOdbcDiagnostic(odbc::kHandleDbc, connection).message);
    if (GetTraceStatements())
      TraceSqlText(failure);
    // Setting up a data source needs the driver's name, which is looked up by dialect. With an
    // unknown dialect the failure is therefore final even when creation is asked for.
    if (!create || dialect_ == kOdbcUnknown) {
      FreeConnection();
      ReportError(xidb::kCodeDriver, failure);
      return false;
    }
    if (!SetUpDataSource(location, user, password, failure))
      return false;
  }
  // The setting is saved here because tracing may be turned on just for the time of opening. Both
  // FailOpen and the successful end restore it.
  const bool traceStatements = GetTraceStatements();
  if (!IdentifyEngine())
    return FailOpen(traceStatements);
  // The flag goes up before the steps that follow, since methods such as MatchStoredTable refuse
  // to work while the database is not open.
  SetOpenFlag(true);
  if (GetTraceDefinition())
    SetTraceStatements(true);
  catalog_ = XiString();
  if (!catalog.IsEmpty() && (dialect_ == kOdbcSqlServer || dialect_ == kOdbcMySql)) {
    XiString use;
    // The catalog is the caller's text: quoted, it can only name a catalog.
    use.Format("USE %s", OdbcQuoteIdentifier(quote_, catalog).GetText());
    if (!ExecuteStatement(use)) {
      ReportError(xidb::kCodeDriver, xidb::Message(xidb::kMsgCatalog, catalog.GetText()));
      return FailOpen(traceStatements);
    }
    // Kept only once the engine has accepted it, because catalogue calls for MySQL name tables by
    // this value.
    catalog_ = catalog;
  }
  // With no catalog given, the server is asked which database the connection is in, so that tables
  // are looked for there and not in all databases.
  if (dialect_ == kOdbcMySql && catalog_.IsEmpty())
    catalog_ = CurrentCatalog();
  SetIsolationLevel(1);
  if (dialect_ == kOdbcSqlAnywhere5 || dialect_ == kOdbcAdaptive7 || dialect_ == kOdbcAdaptive8)
    (void)ExecuteStatement("SET OPTION ROW_COUNTS='ON'");
  // The attribute asks SQL Server to keep cursors open past the end of a transaction. A refusal is
  // reported, but the open goes on.
  if (dialect_ == kOdbcSqlServer &&
      !odbc::Succeeded(odbc.SQLSetConnectAttr(connection_->connection, odbc::kSqlServerCursorsKeptOpen,
                                              reinterpret_cast<SQLPOINTER>(intptr_t{1}), 0)))
    ReportConnectionDiagnostics(*this, connection_->connection);
  if (!PrepareSystemTables())
    return FailOpen(traceStatements);
  storedPassword_ = password;
  if (!OpenTables())
    return FailOpen(traceStatements);
  SetTraceStatements(traceStatements);
  return true;
}

// Closes the tables before the connection they use. All tables are tried even after one fails, and
// their errors are passed on to the database. If one stays open, the connection is kept and false
// returned, so that the close can be tried again.
bool XiDbODBCDatabaseImp::CloseDriver() {
  bool closed = true;
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (table.CloseStorage())
      continue;
    if (table.GetErrorRef()->HasError())
      (void)table.GetErrorRef()->ReportTo(GetErrorRef());
    closed = false;
  }
  if (!closed)
    return false;
  // ODBC refuses to disconnect while a transaction is pending, so it is rolled back first; changes
  // not committed by then are lost.
  if (IsInTransaction(false))
    (void)RollbackTransaction();
  if (connection_->connection) {
    DisconnectOdbc(connection_->connection);
    FreeConnection();
  }
  ReleaseBindings();
  // A dialect learned from the driver is forgotten, so that the next open may meet another engine.
  // A fixed one stays and is checked again by IdentifyEngine.
  if (!dialectFixed_)
    dialect_ = kOdbcUnknown;
  return true;
}
