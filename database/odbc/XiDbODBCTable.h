// The table of the ODBC driver: created in the engine from its definition
// with its keys, constraints and indexes, made ready when the database opens
// (checked against the stored table, its column positions read), counted,
// read by key and written through the statement texts of its SQL base, with
// new records numbered through the sequence table or by the engine's
// identity column.
//
//   not ready --Open / CreatePhysical--> ready --Close--> not ready
#pragma once

#include "database/sql/XiDbAbstractSqlTable.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/odbc/XiDbODBCField.h"

#include <cstdint>
#include <memory>
#include <vector>

class XiDbODBCDatabaseImp;
class OdbcManagementObjects;
class XiDbAccessRowImp;
struct XiDbCvtTableImp;
struct OdbcStoredShape;

namespace xidb {

inline constexpr int32_t kMsgTableNotReady = 2122;

} // namespace xidb

class XiDbODBCTableImp : public XiDbAbstractSqlTableImp {
  XI_CHAINED_IDENTITY(XiDbODBCTableImp, XiDbAbstractSqlTableImp)
public:
  explicit XiDbODBCTableImp(XiDbODBCDatabaseImp* database);
  ~XiDbODBCTableImp() override;

  //! Reads the table element the reader stands on.
  void ReadTableDefinition(XiResNodeReader& reader, XiExprContextImp* context) { ReadDefinition(reader, context); }

  bool IsOpen() override;
  bool AddField(const XiDbField& field, bool checkName) override;
  //! A cursor over the table's records, after SetSyntaxFlags.
  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  //! The flags of the range arguments that steer the SQL text of expressions
  //! for the engine (flags 1, 2, 3 and 5 of the six, counted from 0).
  void SetSyntaxFlags(XiDbRangeArgumentsImp& arguments) const;
  //! -1 on any failure.
  int32_t GetRecordCount() override;
  bool CreateStorage() override { return CreatePhysical(); }
  bool OpenStorage() override { return Open(); }
  bool CloseStorage() override { return Close(); }
  bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool notify) override;
  bool ReadByKeyPrefix(XiDbIndexImp&, XiDbRowImp&, XiDbRowImp&, int32_t) override { return false; }
  //! True for the SQL Anywhere engines, which apply the rules themselves.
  bool HandlesReferentialActions() const override;
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  bool ExecuteSql(const XiString& text) override;
  bool ExecuteInsertSql(const XiString& text, XiDbRowImp& row, bool identityInsert) override;
  bool ExecuteUpdateSql(const XiString& text, XiDbRowImp& newRow, XiDbRowImp& oldRow) override;

  //! Makes the table ready: true at once when it is, false when the database is closed.
  bool Open();
  bool Close();
  //! Creates the table, its foreign keys and its indexes in the database; a
  //! failed index drops the table again.
  bool CreatePhysical();
  //! A prepared statement on the table's connection (or on the second
  //! connection given, when the database uses them); SQLSTATE 01S02 is no failure.
  bool PrepareStatement(const XiString& text, SQLHSTMT& statement, SQLHDBC secondConnection);
  void FreeStatement(SQLHSTMT statement);
  //! The statement's first diagnostic, code 206, to the table and the database.
  void ReportStatementError(SQLHSTMT statement);
  //! The connection's first diagnostic, code 206, to the table only.
  void ReportConnectionError();
  //! SQL Server, inserting a given identity: the text between SET IDENTITY_INSERT ON and OFF.
  //! The table's name stands there bare, so an owner or name that is not a
  //! plain SQL name is refused: code 204, and the result is empty.
  XiString WrapIdentityInsert(const XiString& text);
  bool HasBinaryFields() const { return hasBinaryFields_ != 0; }
  //! Whether the driver of the table's connection offers SQLFetchScroll.
  bool SupportsFetchScroll();
  bool IsReady() const { return ready_ != 0; }
  //! Ready, or 2122 (code 210) to the table and the database.
  bool CheckReady();
  //! Counts the closes: statements made before the last one died with its connection.
  uint32_t GetCloseCount() const { return closeCount_; }

  //! One result field per table field in definition order, at its column ordinal.
  void MakeFieldList(XiDbODBCFieldList& list);
  //! The fields of the row's columns; MakeFieldList when the row has one column per field.
  void MakeFieldListForRow(XiDbODBCFieldList& list, const XiDbRowImp& row);
  //! One field per column the access row selects, in its selection order;
  //! MakeFieldList when it selects none.
  void MakeFieldListForAccessRow(XiDbODBCFieldList& list, const XiDbAccessRowImp& accessRow);
  //! Binds the list's fields from the first column (positionally when the first field has a position).
  void BindResultColumns(SQLHSTMT statement, XiDbODBCFieldList& list, int32_t firstColumn);
  //! The fetched row into the row's columns; false at the first field that cannot be read.
  bool ReadResultRow(SQLHSTMT statement, XiDbRowImp& row, XiDbODBCFieldList& list, int32_t firstColumn);

  //! SELECT COUNT(*) of the records that meet the condition; -1 on a failure.
  int32_t CountWhere(const XiString& condition) override;

  //! Whether the record's change can be made with ALTER TABLE on this engine;
  //! false with the reason in the message (empty for none): converted
  //! fields, added fields that do not come last, renames where the engine has
  //! no statement for them.
  bool CanAlterInPlace(const XiDbCvtTableImp& record, XiString& message) const;
  //! Brings the stored table in line with the record (renamed, dropped or
  //! changed); SQL Server through its management objects, with the user and
  //! password given.
  bool ApplyTableConversion(XiDbCvtTableImp& record, const XiString& user, const XiString& password);
  //! The statements of a changed table, each run only while still to do.
  bool AlterTableBySql(XiDbCvtTableImp& record);
  //! SQL Server: the phases of a changed table through the management objects.
  bool AlterTableByManagementObjects(XiDbCvtTableImp& record, const XiString& user, const XiString& password);
  //! Removes the indexes that use the field and appends them to the list.
  bool DropIndexesOnColumn(OdbcManagementObjects& objects, const XiDbFieldImp* field, std::vector<XiDbIndex>& list);
  //! Creates the listed indexes again by SQL.
  bool RecreateIndexes(const std::vector<XiDbIndex>& list);
  //! Creates the table through another open database of the same data
  //! source, in its dialect (a conversion making the tables its new schema
  //! adds while the current database is not open); the table stays unready.
  bool CreateThrough(XiDbODBCDatabaseImp& database);
  //! The stored table of the name under the table's owner, as the catalogue lists it.
  virtual bool ReadStoredShape(const XiString& name, OdbcStoredShape& shape);
  //! The server of the database's data source, for the management objects.
  virtual XiString ServerName();

private:
  char QuoteChar() const;
  //! The CREATE TABLE and CREATE INDEX statements in the database's dialect; a failed index drops the table.
  bool RunCreateStatements(XiDbODBCDatabaseImp& database);
  //! The foreign key's clause in the database's dialect; the referenced
  //! table goes under the one owner the database finds it readable under.
  XiString ForeignKeyClause(XiDbODBCDatabaseImp& database, const XiDbForeignKeyImp& key) const;
  //! owner "." name, or the name: the management objects' name of the table.
  XiString PlainName() const;
  //! Renames the stored table (Oracle's primary-key constraint follows the name).
  bool RenameStoredTable(const XiString& newName);
  //! Drops the old view or table of a changed creation text and creates the new one.
  bool RecreateView();
  //! ALTER TABLE with the verb before the items; nothing runs without items.
  bool RunAlter(const char* verb, const std::vector<XiString>& items);
  //! Connects the management objects to the data source's server and opens its database (and the table).
  bool ConnectManagement(OdbcManagementObjects& objects, const XiString& user, const XiString& password, bool table);
  bool RenameByManagementObjects(const XiString& newName, const XiString& user, const XiString& password);
  bool DropByManagementObjects(const XiString& user, const XiString& password);
  bool AlterColumns(OdbcManagementObjects& objects, XiDbCvtTableImp& record, bool& convertData);
  bool DropConstraints(OdbcManagementObjects& objects, XiDbCvtTableImp& record);
  bool AddConstraints(OdbcManagementObjects& objects, XiDbCvtTableImp& record);
  //! The management objects' error description, code 206, to the table and the database; false.
  bool FailManagement(OdbcManagementObjects& objects);
  //! The count of the statement's first column of its first row; -1 on a failure.
  int32_t CountOf(const XiString& text);
  //! Tells the base how many records the executed statement changed.
  void NoteAffectedRows(SQLHSTMT statement);
  XiDbODBCDatabaseImp* OdbcDatabase() const;
  int32_t Dialect() const;
  //! Takes the database's connection when the table has none.
  void TakeConnection();
  //! Copies the database's pictures and quote character.
  void InitSqlMembers();
  //! Numbers the new record through the sequence table into the key's first field.
  bool NumberRecord(XiDbRowImp& row, bool keepGivenKey);
  //! The engine's identity value of the new record into the key's first field.
  bool ReadIdentity(XiDbRowImp& row);
  //! Binds the row's non-empty (and, with an old row, changed) binary values as parameters.
  bool BindBinaryValues(SQLHSTMT statement, XiDbRowImp& row, XiDbRowImp* oldRow, std::vector<SQLLEN>& lengths);
  bool RunPrepared(const XiString& text, XiDbRowImp& row, XiDbRowImp* oldRow);

  SQLHDBC connection_ = nullptr;
  uint8_t ready_ = 0;
  uint8_t hasBinaryFields_ = 0;
  uint32_t closeCount_ = 0;
};
