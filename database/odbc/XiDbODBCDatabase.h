// The ODBC driver's database (database kind 2): one database of the
// application kept in an SQL engine reached through an ODBC data source.
//
//   closed --OpenDriver--> connected --identified, system tables, version--> open
//   open --CloseDriver--> closed (tables closed, transaction rolled back, disconnected)
//
// The open connects (setting up the data source first when the database is
// created), identifies the engine from its driver's file name, makes sure the
// sequence table "KestravaneSequence" and the version table
// "KestravaneInformation" exist and checks the stored schema version. Every
// operation allocates a statement of its own and releases it on every path;
// driver diagnostics become errors 206 of the database.
//
// Driver transactions nest: the first level switches autocommit off, the
// outermost commit commits and switches it on again, and every rollback rolls
// the whole connection back and takes back every logged change.
#pragma once

#include "database/model/XiDbDatabase.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/sql/XiDbODBCDialect.h"
#include "database/odbc/XiDbODBCMatch.h"

#include <memory>
#include <vector>

#include <string>

class XiDbConversionImp;
struct OdbcStoredShape;
class XiDbFieldImp;
class XiDbProgressBarImp;
class XiDbODBCTableImp;

//! Splits a location into its folder and file name. Without a separator the
//! folder is the current directory; a relative folder is taken from it.
void OdbcSplitLocation(const std::string& location, const std::string& currentDirectory, std::string& folder,
                       std::string& file);

namespace xidb {

inline constexpr int32_t kCodeVersion = 212;
inline constexpr int32_t kMsgEnvironment = 2026;
inline constexpr int32_t kMsgKeepLogNested = 2094;
inline constexpr int32_t kMsgVersionDiffers = 2101; //!< %s %s %s: location, stored, expected version
inline constexpr int32_t kMsgOtherEngine = 2118;
inline constexpr int32_t kMsgNotOpen = 2122;
inline constexpr int32_t kMsgNoUser = 2148;
inline constexpr int32_t kMsgTableNotOpened = 2162; //!< %s: the table's name
inline constexpr int32_t kMsgUnknownDriver = 2179;  //!< %s: the driver's file name
inline constexpr int32_t kMsgCatalog = 2196;        //!< %s: the catalog
inline constexpr int32_t kMsgNoServerName = 2217;

} // namespace xidb

class XiDbODBCDatabaseImp : public XiDbDatabaseImp {
  XI_ROOT_IDENTITY(XiDbODBCDatabaseImp)
public:
  static constexpr int32_t kKind = 2;
  static constexpr const char* kSequenceTable = "KestravaneSequence";
  //! The property id of the definition's table elements.
  static constexpr int32_t kTableElementId = 2033;
  //! The version table's row that notes a conversion under way (its target version).
  static constexpr int32_t kConversionRowId = 2;

  XiDbODBCDatabaseImp();
  //! Closes an open database first, so that no connection outlives it.
  ~XiDbODBCDatabaseImp() override;

  //! Reads the definition element the reader stands on.
  void ReadDefinition(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& name);
  //! Registers the maker of ODBC databases under the kind.
  static void RegisterKind(int32_t kind = kKind);

  bool IsShared() const override { return true; }
  bool EnforcesReferences() const override { return true; }
  //! Access rows may read chosen columns: the SELECT names them.
  bool SupportsColumnSelection() const override { return true; }
  XiString FormatDateTimeLiteral(int32_t typeCode, bool literal) const override;
  char GetQuoteChar() const override { return quote_; }
  //! A non-zero code also fixes the dialect: closing keeps it.
  void SetDialect(int32_t code) override;
  bool CloseDiscard(bool) override { return false; }
  bool Reopen() override { return true; }
  bool SaveAs(const XiString&) override { return false; }
  //! The data source's "Server" setting (odbc.ini, the user's, then the
  //! system's); empty with 2217 (code 210) when there is none.
  XiString GetServerName() override;
  bool CopyFiles(const XiString&, const XiString&) override { return false; }
  //! Microsoft Access only: removes the data source and the database file.
  bool RemoveFiles(const XiString& location) override;
  bool RenameFiles(const XiString&, const XiString&) override { return false; }
  void MakeCurrent() override {}
  //! Fills the table with one row per data source of the driver manager.
  bool ListTables(XiDbTableImp& target) override;
  //! Runs one statement that returns no rows; SQL_NO_DATA counts as success.
  bool ExecuteStatement(const XiString& text) override;
  //! The schema conversion from this (older) database to the current one: an
  //! XiDbConversionImp and an XiDbProgressBarImp (may be null).
  bool WriteDbInfo(void* conversion, XiDbDatabaseImp* current, void* progress) override;
  //! Checks that every stored table the conversion changes can be altered in
  //! place (else 2165 or 2170 with the reason, code 210, before anything
  //! runs), notes the conversion as under way in the version table, applies
  //! each table's record, creates the added tables that the current database
  //! does not list, writes its version to the version row and clears the note.
  bool WriteConversion(XiDbConversionImp& conversion, XiDbDatabaseImp& current, XiDbProgressBarImp* progress);
  //! Whether the open found a conversion under way (the version table notes
  //! one to another version): the tables then open without their stored
  //! forms being checked, so that the conversion can run again and resume.
  bool IsResumingConversion() const { return resumingConversion_; }
  //! The stored table of the name under the table's owner as the catalogue
  //! lists it: whether it exists, its columns, indexes and foreign keys.
  bool ReadStoredShape(const XiDbTableImp& table, const XiString& name, OdbcStoredShape& shape);
  //! Closes the database and removes its data source.
  bool RemoveDataSource() override;
  bool IdentifiesRowsByKey() const override { return true; }
  bool BeginDriverTransaction(bool keepLog) override;
  bool CommitDriverTransaction(bool notify) override;
  bool RollbackDriverTransaction() override;
  bool OpenDriver(const XiString& location, const XiString& user, const XiString& password, const XiString& catalog,
                  bool create) override;
  bool CloseDriver() override;

  bool BindDriverManager();
  bool BindInstaller();
  void ReleaseBindings();

  int32_t GetDialect() const override { return dialect_; }
  bool IsDialectFixed() const { return dialectFixed_; }
  XiString GetColumnTypeText(const XiDbFieldImp& field, XiString& alternative) const;
  XiString GetSqlServerColumnType(const XiValueTypeImp& type, int32_t& length, int32_t& precision,
                                  int32_t& scale) const;
  XiString GetTimePicture() const { return timePicture_; }
  XiString GetDatePicture() const { return datePicture_; }
  XiString GetDateTimePicture() const { return dateTimePicture_; }

  //! Runs a statement whose "?" takes the text as a bound parameter.
  bool ExecuteWithText(const XiString& statement, const XiString& value);
  //! Sets the connection's isolation: 0 read uncommitted to 3 serializable.
  void SetIsolationLevel(int32_t level);
  //! True when exactly one owner under which the user may read the table
  //! was found; the owner is then stored (for MySQL only when it differs
  //! from the user name).
  bool FindTableOwner(const XiString& tableName, XiString& owner, const XiString& columnName);
  //! One more connection to the data source into the handle.
  bool OpenSecondConnection(SQLHDBC& connection);
  //! Whether the table's stored form may be used: it fits under the user or
  //! under exactly one other owner (the table is bound to it), or it exists
  //! nowhere usable and is created (CreateStorage).
  bool MatchStoredTable(XiDbTableImp& table);
  //! Appends the owners under which the user may read a table of the name;
  //! false only on a driver failure.
  bool FindReadableOwners(const XiDbTableImp& table, std::vector<XiString>& owners);
  //! Gives every field of the table the ordinal of its stored column; true
  //! when each has one.
  bool ReadColumnPositions(XiDbTableImp& table);
  //! The number of a new record of the table (its qualified name, its quoted
  //! name and its key field) from the sequence table. Without a given key the
  //! table's row counts on (the first starts after the key's maximum); a given
  //! key keeps its number and raises the row to it when it is higher.
  bool NumberNewRecord(const XiString& table, const XiString& quotedTable, const XiString& keyField,
                       const int32_t* given, int32_t& number);
  //! Pervasive's limits on names and fields (2154 to 2157, code 206).
  bool CheckPervasiveLimits(const XiDbTableImp& table);

  OdbcConnectionRecord* GetConnectionHandle() const { return connection_.get(); }
  bool UsesSecondConnections() const { return separateCursorConnections_; }
  bool GetsDataOnBoundColumns() const { return getDataOnBound_; }
  void SetPervasiveEngine(bool flag) { pervasiveEngine_ = flag; }
  bool IsPervasiveEngine() const { return pervasiveEngine_; }
  //! The system tables as statements name them: quoted, after their quoted owner.
  XiString GetQuotedSequenceTable() const;
  XiString GetQuotedVersionTable() const;

private:
  //! Runs a statement, with the value as its one parameter when one is given.
  bool Execute(const XiString& statement, const XiString* value);
  //! Ends a connect that failed from step "identified" on: disconnected, closed.
  bool FailOpen(bool traceStatements);
  //! Frees the connection handle without disconnecting.
  void FreeConnection();
  bool SetUpDataSource(const XiString& location, const XiString& user, const XiString& password,
                       const XiString& failure);
  bool IdentifyEngine();
  bool PrepareSystemTables();
  bool CheckVersion();
  //! Whether the version table notes a conversion to a version other than the stored one.
  bool FindConversionUnderWay();
  //! Notes in the version table that a conversion to the version is under way.
  bool NoteConversionUnderWay(const XiString& target);
  //! Creates a table that the conversion's new schema adds, through this
  //! database's connection, unless it is stored already.
  bool CreateAddedTable(XiDbTableImp* table);
  //! Reports the table's error, or that the table could not be converted when it holds none.
  void ReportTableFailure(XiDbODBCTableImp& table);
  bool OpenTables();
  //! The database the connection works in (MySQL), "" when it has none: the
  //! catalogue searches every database unless it is named.
  XiString CurrentCatalog();
  //! The owner of a system table when it is found, qualified into the base's name.
  bool FindSystemTable(const XiString& name, const char* column, XiString& owner);
  //! Owners from SQLTablePrivileges; false when that is unsupported (the catalogue is asked instead).
  bool CollectPrivilegeOwners(const XiString& name, std::vector<XiString>& owners, bool& failed);
  //! Owners from SQLTables whose probe SELECT over the column runs.
  bool CollectCatalogueOwners(const XiString& name, const XiString& column, std::vector<XiString>& owners);
  bool SetAutocommit(bool on);
  //! A catalogue call that failed: its diagnostics reported, the database closed.
  bool FailCatalogue(SQLHSTMT statement);
  bool ReadStoredColumns(const XiString& owner, const XiString& name, std::vector<OdbcStoredColumn>& columns);
  bool MatchOtherOwners(XiDbTableImp& table, const XiString& name);
  //! The first column of a query's first row as a number (with the text as its
  //! one parameter when given); found stays false without a row or for null.
  bool SelectNumber(const XiString& query, const XiString* parameter, int32_t& number, bool& found);
  //! One more than the key field's maximum in the table, 1 for an empty table.
  bool NextAfterMaximum(const XiString& quotedTable, const XiString& keyField, int32_t& next);
  //! The ordinals of a SQLColumns result into the table's fields of their names.
  bool ReadColumnsInto(SQLHSTMT statement, XiDbTableImp& table);

  std::unique_ptr<OdbcConnectionRecord> connection_;
  int32_t dialect_ = kOdbcUnknown;
  bool dialectFixed_ = false;
  bool pervasiveEngine_ = false;
  bool separateCursorConnections_ = true;
  bool getDataOnBound_ = false;
  XiString timePicture_;
  XiString datePicture_ = "YYYY-MM-DD";
  XiString dateTimePicture_;
  XiString storedPassword_;
  char quote_ = '"';
  XiString catalog_;
  XiString sequenceOwner_;
  XiString versionOwner_;
  bool resumingConversion_ = false;
};
