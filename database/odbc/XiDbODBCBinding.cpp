#include "database/odbc/XiDbODBCBinding.h"

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"

#include <dlfcn.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

OdbcDriverManagerBinding driverManager;
OdbcInstallerBinding installer;
std::string driverManagerFile = "libodbc.so.2";
std::string installerFile = "libodbcinst.so.2";
// The statements alive, so that a connection frees its own before it goes:
// the driver manager frees them at the disconnect, under their owners.
std::vector<OdbcStatement*> liveStatements;

// The driver manager and the drivers it loads keep caches that outlive a
// real unload: the libraries stay mapped while the binding lets go of them
// (its entry points and environment), so that a later bind starts afresh.
constexpr int kLoadFlags = RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE;

//! Takes the entry point into the pointer; false when the library lacks it.
template <class Pointer> bool Take(void* module, const char* name, Pointer& pointer) {
  pointer = reinterpret_cast<Pointer>(dlsym(module, name));
  return pointer != nullptr;
}

bool TakeDriverManagerEntries(void* module) {
  bool complete = true;
#define KR_ODBC_TAKE(name, parameters) complete = Take(module, #name, driverManager.name) && complete;
  KR_ODBC_DRIVER_MANAGER_ENTRIES(KR_ODBC_TAKE)
#undef KR_ODBC_TAKE
  return complete;
}

bool TakeInstallerEntries(void* module) {
  bool complete = true;
#define KR_ODBC_TAKE(name, result, parameters) complete = Take(module, #name, installer.name) && complete;
  KR_ODBC_INSTALLER_ENTRIES(KR_ODBC_TAKE)
#undef KR_ODBC_TAKE
  return complete;
}

void ReportMissing(XiDbDatabaseImp* database, const std::string& file) {
  if (database)
    database->ReportError(xidb::kCodeMissingLibrary, xidb::Message(xidb::kMsgMissingLibrary, file.c_str()));
}

void ReportDiagnostics(SQLSMALLINT handleType, SQLHANDLE handle, XiDbDatabaseImp& database) {
  const OdbcDiagnostic diagnostic = ReadOdbcDiagnostic(handleType, handle);
  if (diagnostic.result == odbc::kNoData)
    return;
  database.ReportError(xidb::kCodeOpen, XiString(diagnostic.message));
  if (database.GetTraceStatements())
    TraceSqlText(XiString(diagnostic.message));
}

} // namespace

OdbcDriverManagerBinding& OdbcDriverManager() { return driverManager; }
OdbcInstallerBinding& OdbcInstaller() { return installer; }

void SetOdbcLibraryNames(const char* driverManagerName, const char* installerName) {
  driverManagerFile = driverManagerName;
  installerFile = installerName;
}

bool BindOdbcDriverManager(XiDbDatabaseImp* database) {
  if (!driverManager.module) {
    void* module = dlopen(driverManagerFile.c_str(), kLoadFlags);
    // A library without every entry point is as good as none: nothing is kept of it.
    if (!module || !TakeDriverManagerEntries(module)) {
      if (module)
        dlclose(module);
      driverManager = OdbcDriverManagerBinding();
      ReportMissing(database, driverManagerFile);
      return false;
    }
    driverManager.module = module;
  }
  ++driverManager.users;
  return true;
}

bool BindOdbcInstaller(XiDbDatabaseImp* database) {
  if (!installer.module) {
    void* module = dlopen(installerFile.c_str(), kLoadFlags);
    if (!module) {
      ReportMissing(database, installerFile);
      return false;
    }
    // A library that lacks a function is unloaded again, so that a later
    // bind takes the entry points afresh and never counts a half binding.
    if (!TakeInstallerEntries(module)) {
      dlclose(module);
      installer = OdbcInstallerBinding();
      return false;
    }
    installer.module = module;
  }
  ++installer.users;
  return true;
}

void ReleaseOdbcDriverManager() {
  if (driverManager.users <= 0)
    return;
  if (--driverManager.users > 0 || !driverManager.module)
    return;
  if (driverManager.environment)
    (void)driverManager.SQLFreeHandle(odbc::kHandleEnv, driverManager.environment);
  dlclose(driverManager.module);
  driverManager = OdbcDriverManagerBinding();
}

void ReleaseOdbcInstaller() {
  if (installer.users <= 0)
    return;
  if (--installer.users > 0 || !installer.module)
    return;
  dlclose(installer.module);
  installer = OdbcInstallerBinding();
}

OdbcDiagnostic ReadOdbcDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle) {
  OdbcDiagnostic diagnostic;
  if (!driverManager.SQLGetDiagRec || !handle)
    return diagnostic;
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  diagnostic.result =
      driverManager.SQLGetDiagRec(handleType, handle, 1, reinterpret_cast<SQLCHAR*>(diagnostic.state), &native,
                                  reinterpret_cast<SQLCHAR*>(diagnostic.message), sizeof diagnostic.message, &length);
  if (!odbc::Succeeded(diagnostic.result)) {
    diagnostic.state[0] = '\0';
    diagnostic.message[0] = '\0';
  }
  diagnostic.state[sizeof diagnostic.state - 1] = '\0';
  diagnostic.message[sizeof diagnostic.message - 1] = '\0';
  return diagnostic;
}

void ReportConnectionDiagnostics(XiDbDatabaseImp& database, SQLHDBC connection) {
  ReportDiagnostics(odbc::kHandleDbc, connection, database);
}

void ReportStatementDiagnostics(SQLHSTMT statement, XiDbDatabaseImp& database) {
  ReportDiagnostics(odbc::kHandleStmt, statement, database);
}

OdbcStatement::OdbcStatement(SQLHDBC connection) : connection_(connection) {
  SQLHANDLE handle = nullptr;
  if (!connection || !odbc::Succeeded(driverManager.SQLAllocHandle(odbc::kHandleStmt, connection, &handle)))
    return;
  handle_ = handle;
  liveStatements.push_back(this);
}

void OdbcStatement::Release() {
  if (!handle_)
    return;
  (void)driverManager.SQLFreeHandle(odbc::kHandleStmt, handle_);
  handle_ = nullptr;
  liveStatements.erase(std::remove(liveStatements.begin(), liveStatements.end(), this), liveStatements.end());
}

void OdbcStatement::ReleaseAllOn(SQLHDBC connection) {
  std::vector<OdbcStatement*> orphans;
  for (OdbcStatement* statement : liveStatements)
    if (statement->connection_ == connection)
      orphans.push_back(statement);
  for (OdbcStatement* statement : orphans) {
    statement->Release();
    statement->lostConnection_ = true;
  }
}

void DisconnectOdbc(SQLHDBC connection) {
  if (!connection)
    return;
  OdbcStatement::ReleaseAllOn(connection);
  (void)driverManager.SQLDisconnect(connection);
}
