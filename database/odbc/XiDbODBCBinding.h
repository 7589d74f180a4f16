// The ODBC driver manager and installer libraries, bound at run time: loaded by
// name when the first ODBC database needs them, every entry point taken by
// name, unloaded when the last user lets go. A library that lacks one of its
// entry points counts as missing.
//
// Handles: one environment per process (held here, freed by the last release
// of the driver manager), one connection per database, one statement per
// operation, released on every path.
//
// The few ODBC types and constants used are declared here, sized as ODBC's own
// headers size them on this platform (SQLLEN and SQLULEN are 64 bits).
#pragma once

#include "core/XiString.h"
#include "database/sql/XiDbSqlTrace.h"

#include <cstdint>

class XiDbDatabaseImp;

using SQLHANDLE = void*;
using SQLHENV = SQLHANDLE;
using SQLHDBC = SQLHANDLE;
using SQLHSTMT = SQLHANDLE;
using SQLRETURN = int16_t;
using SQLSMALLINT = int16_t;
using SQLUSMALLINT = uint16_t;
using SQLINTEGER = int32_t;
using SQLUINTEGER = uint32_t;
using SQLLEN = int64_t;
using SQLULEN = uint64_t;
using SQLCHAR = unsigned char;
using SQLPOINTER = void*;
using SQLHWND = void*;
using OdbcBool = int32_t;
using OdbcWord = uint16_t;

namespace odbc {

inline constexpr SQLRETURN kSuccess = 0;
inline constexpr SQLRETURN kSuccessWithInfo = 1;
inline constexpr SQLRETURN kNoData = 100;
inline constexpr SQLINTEGER kNts = -3;
inline constexpr SQLLEN kNullData = -1;

inline constexpr SQLSMALLINT kHandleEnv = 1;
inline constexpr SQLSMALLINT kHandleDbc = 2;
inline constexpr SQLSMALLINT kHandleStmt = 3;

inline constexpr SQLINTEGER kAttrOdbcVersion = 200;
inline constexpr intptr_t kOvOdbc3 = 3;
inline constexpr SQLINTEGER kAttrAutocommit = 102;
inline constexpr intptr_t kAutocommitOff = 0;
inline constexpr intptr_t kAutocommitOn = 1;
inline constexpr SQLINTEGER kAttrTxnIsolation = 108;
inline constexpr SQLINTEGER kSqlServerCursorsKeptOpen = 1204;

inline constexpr SQLUSMALLINT kCommit = 0;
inline constexpr SQLUSMALLINT kRollback = 1;
inline constexpr SQLUSMALLINT kFetchNext = 1;
inline constexpr SQLUSMALLINT kFetchFirst = 2;

inline constexpr SQLUSMALLINT kInfoDriverName = 6;
inline constexpr SQLUSMALLINT kInfoGetDataExtensions = 81;
inline constexpr SQLUINTEGER kGetDataBound = 8;

inline constexpr SQLSMALLINT kCChar = 1;
inline constexpr SQLSMALLINT kCLong = 4;
inline constexpr SQLSMALLINT kCBinary = -2;
inline constexpr SQLSMALLINT kSqlLongVarBinary = -4;
inline constexpr SQLINTEGER kAttrCursorType = 6;
inline constexpr SQLINTEGER kAttrRowStatusPtr = 25;      // SQL_ATTR_ROW_STATUS_PTR
inline constexpr SQLINTEGER kAttrCurrentCatalog = 109;   // SQL_ATTR_CURRENT_CATALOG
inline constexpr SQLSMALLINT kDiagCursorRowCount = -1249; // SQL_DIAG_CURSOR_ROW_COUNT
inline constexpr SQLUSMALLINT kApiFetchScroll = 1021;    // SQL_API_SQLFETCHSCROLL
inline constexpr intptr_t kCursorForwardOnly = 0;
inline constexpr intptr_t kCursorKeysetDriven = 1;
inline constexpr SQLSMALLINT kSqlVarChar = 12;
inline constexpr SQLSMALLINT kSqlInteger = 4;
inline constexpr SQLSMALLINT kParamInput = 1;

inline constexpr OdbcWord kAddDsn = 1;
inline constexpr OdbcWord kRemoveDsn = 3;

inline constexpr bool Succeeded(SQLRETURN result) { return result == kSuccess || result == kSuccessWithInfo; }

} // namespace odbc

// The driver manager's entry points, in the order they are taken.
#define KR_ODBC_DRIVER_MANAGER_ENTRIES(X)                                                                              \
  X(SQLAllocHandle, (SQLSMALLINT, SQLHANDLE, SQLHANDLE*))                                                              \
  X(SQLFreeHandle, (SQLSMALLINT, SQLHANDLE))                                                                           \
  X(SQLSetEnvAttr, (SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER))                                                      \
  X(SQLGetDiagRec, (SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLCHAR*, SQLINTEGER*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*))  \
  X(SQLDataSources, (SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*)) \
  X(SQLExecDirect, (SQLHSTMT, SQLCHAR*, SQLINTEGER))                                                                   \
  X(SQLSetConnectAttr, (SQLHDBC, SQLINTEGER, SQLPOINTER, SQLINTEGER))                                                  \
  X(SQLTransact, (SQLHENV, SQLHDBC, SQLUSMALLINT))                                                                     \
  X(SQLPrepare, (SQLHSTMT, SQLCHAR*, SQLINTEGER))                                                                      \
  X(SQLConnect, (SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT))                        \
  X(SQLGetInfo, (SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*))                                        \
  X(SQLDisconnect, (SQLHDBC))                                                                                          \
  X(SQLBindCol, (SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*))                                    \
  X(SQLExecute, (SQLHSTMT))                                                                                            \
  X(SQLTables, (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)) \
  X(SQLStatistics,                                                                                                     \
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLUSMALLINT, SQLUSMALLINT))       \
  X(SQLForeignKeys, (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*,          \
                     SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT))                                       \
  X(SQLPrimaryKeys, (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT))                   \
  X(SQLFetch, (SQLHSTMT))                                                                                              \
  X(SQLFetchScroll, (SQLHSTMT, SQLSMALLINT, SQLLEN))                                                                   \
  X(SQLGetData, (SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLPOINTER, SQLLEN, SQLLEN*))                                    \
  X(SQLRowCount, (SQLHSTMT, SQLLEN*))                                                                                  \
  X(SQLSetStmtAttr, (SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER))                                                    \
  X(SQLGetStmtAttr, (SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*))                                       \
  X(SQLColumns,                                                                                                        \
    (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT))            \
  X(SQLTablePrivileges, (SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT))               \
  X(SQLGetFunctions, (SQLHDBC, SQLUSMALLINT, SQLUSMALLINT*))                                                           \
  X(SQLGetDiagField, (SQLSMALLINT, SQLHANDLE, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*))        \
  X(SQLBindParameter, (SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT,            \
                       SQLPOINTER, SQLLEN, SQLLEN*))

// The installer's entry points. SQLGetPrivateProfileString reads the data
// sources' settings (odbc.ini) in place of the registry.
#define KR_ODBC_INSTALLER_ENTRIES(X)                                                                                   \
  X(SQLGetInstalledDrivers, OdbcBool, (char*, OdbcWord, OdbcWord*))                                                    \
  X(SQLConfigDataSource, OdbcBool, (SQLHWND, OdbcWord, const char*, const char*))                                      \
  X(SQLGetPrivateProfileString, int, (const char*, const char*, const char*, char*, int, const char*))

//! The one driver manager binding of the process.
struct OdbcDriverManagerBinding {
  void* module = nullptr;
  int32_t users = 0;
  SQLHENV environment = nullptr;
#define KR_ODBC_MEMBER(name, parameters) SQLRETURN(*name) parameters = nullptr;
  KR_ODBC_DRIVER_MANAGER_ENTRIES(KR_ODBC_MEMBER)
#undef KR_ODBC_MEMBER
};

//! The one installer binding of the process.
struct OdbcInstallerBinding {
  void* module = nullptr;
  int32_t users = 0;
#define KR_ODBC_MEMBER(name, result, parameters) result(*name) parameters = nullptr;
  KR_ODBC_INSTALLER_ENTRIES(KR_ODBC_MEMBER)
#undef KR_ODBC_MEMBER
};

//! A database's connection and the binds it holds.
struct OdbcConnectionRecord {
  SQLHDBC connection = nullptr;
  bool driverManagerBound = false;
  bool installerBound = false;
};

namespace xidb {

inline constexpr int32_t kCodeMissingLibrary = 209;
inline constexpr int32_t kMsgMissingLibrary = 705; //!< %s: the library's file name

} // namespace xidb

//! The bindings' state; only meaningful while bound.
OdbcDriverManagerBinding& OdbcDriverManager();
OdbcInstallerBinding& OdbcInstaller();

//! The file names the two libraries are loaded from (a test points them
//! elsewhere before anything is bound).
void SetOdbcLibraryNames(const char* driverManager, const char* installer);

//! One more user of the driver manager; the first loads it. A library that
//! does not load, or lacks an entry point, reports 705 (code 209) to the
//! database when one is given and counts nothing.
bool BindOdbcDriverManager(XiDbDatabaseImp* database);
//! As BindOdbcDriverManager for the installer library; the database must be given.
bool BindOdbcInstaller(XiDbDatabaseImp* database);
//! One user less; the last frees the environment and unloads the library.
void ReleaseOdbcDriverManager();
void ReleaseOdbcInstaller();

//! The message of the handle's first diagnostic record as error 206; nothing
//! when there is none. The message also goes to the trace when the database
//! traces statements.
void ReportConnectionDiagnostics(XiDbDatabaseImp& database, SQLHDBC connection);
void ReportStatementDiagnostics(SQLHSTMT statement, XiDbDatabaseImp& database);

//! The first diagnostic record of a handle: its SQLSTATE and message.
struct OdbcDiagnostic {
  SQLRETURN result = odbc::kNoData;
  char state[6] = {};
  char message[512] = {};
};
OdbcDiagnostic ReadOdbcDiagnostic(SQLSMALLINT handleType, SQLHANDLE handle);

//! A statement allocated on a connection for one operation, freed when it goes.
//! A connection that goes first frees its statements before it disconnects:
//! such a statement then holds no handle and reports LostConnection.
class OdbcStatement {
public:
  explicit OdbcStatement(SQLHDBC connection);
  ~OdbcStatement() { Release(); }
  OdbcStatement(const OdbcStatement&) = delete;
  OdbcStatement& operator=(const OdbcStatement&) = delete;

  SQLHSTMT Get() const { return handle_; }
  explicit operator bool() const { return handle_ != nullptr; }
  bool LostConnection() const { return lostConnection_; }
  void Release();
  //! Frees every statement still alive on the connection.
  static void ReleaseAllOn(SQLHDBC connection);

private:
  SQLHDBC connection_ = nullptr;
  SQLHSTMT handle_ = nullptr;
  bool lostConnection_ = false;
};

//! Frees the connection's statements, then disconnects it.
void DisconnectOdbc(SQLHDBC connection);
