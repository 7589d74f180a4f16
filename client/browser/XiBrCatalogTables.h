// The catalogue tables of the system database "VARivaza": read-only memory
// tables through which an application reads the schemas of its databases,
// their tables, fields, primary keys, indexes and foreign keys, and the
// resources of its project. Each table fills itself the first time a range
// is opened on it or a record is looked up, from the databases then listed
// in the application's context, and keeps that content; changes through the
// table interface are refused (code 214). The schemas table also brings one
// database's row up to date on request.
#pragma once

#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbDatabase.h"

#include <initializer_list>
#include <vector>

//! One column of a catalogue table: VarString, ShortInt or Boolean.
struct XiBrCatalogColumn {
  const char* name;
  XiTypeCode code;
};

class XiBrSystemTableImp : public XiDbMemoryTableImp {
  XI_CHAINED_IDENTITY(XiBrSystemTableImp, XiDbMemoryTableImp)
public:
  static constexpr int32_t kCodeRefused = 214;
  static constexpr int32_t kMsgRefused = 2145;

  //! A hidden table of the name over the database.
  XiBrSystemTableImp(const char* name, XiDbDatabaseImp& database);
  ~XiBrSystemTableImp() override = default;

  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) override;
  bool ReadByKeyPrefix(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, int32_t count) override;
  bool EmptyTable() override { return Refuse(); }
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override { return Refuse(); }
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override { return Refuse(); }
  bool DriverDelete(XiDbRowImp& row) override { return Refuse(); }

  bool IsFilled() const { return filled_ != 0; }

protected:
  //! The columns in order and the key "Primary" over the columns of the
  //! positions, in key order; every column refuses nulls when notNull is set.
  void DefineColumns(std::initializer_list<XiBrCatalogColumn> columns, std::initializer_list<int32_t> keyColumns,
                     bool notNull);
  //! Once: empties the table and adds the rows of every named database of the application's context.
  virtual void FillRows();
  //! The rows that describe one database.
  virtual void AddDatabaseRows(XiDbDatabaseImp& database) {}
  //! Marks the table filled; false when it was filled already.
  bool BeginFill();

  // The table's own writes, which the refusals above do not stop.
  bool InsertOwn(XiDbRowImp& row) { return XiDbMemoryTableImp::DriverInsert(row, false); }
  bool UpdateOwn(XiDbRowImp& oldRow, XiDbRowImp& newRow);
  bool DeleteOwn(XiDbRowImp& row) { return XiDbMemoryTableImp::DriverDelete(row); }

  static void SetText(XiDbRowImp& row, int32_t column, const XiString& text);
  static void SetNumber(XiDbRowImp& row, int32_t column, int32_t number);
  static void SetFlag(XiDbRowImp& row, int32_t column, bool flag);

  //! One row for the database: its name in column 0, then per table its name in column 1 and
  //! its position in the position column, handed to the visitor with the table.
  template <typename Visit> void ForEachTable(XiDbDatabaseImp& database, int32_t positionColumn, Visit visit) {
    const XiDbRow row = XiDbRowImp::MakeForTable(*this);
    SetText(*row, 0, database.GetName());
    for (int32_t position = 0; position < database.GetTableCount(); ++position) {
      XiDbTableImp& table = *database.TableAt(position);
      SetText(*row, 1, table.GetName());
      SetNumber(*row, positionColumn, position);
      visit(*row, table);
    }
  }
  //! Inserts the row once per part of the index fields: the part's number from 1 and its field's name.
  void InsertParts(XiDbRowImp& row, const XiDbIndexFieldList& parts, int32_t count, int32_t partColumn,
                   int32_t fieldColumn);

private:
  bool Refuse();

  uint8_t filled_ = 0;
};

//! Per database: "DatabaseName", "DomainCount", "FileName", "TableCount",
//! "Version", "Open", "Hidden", "Default", keyed by the name.
class XiBrSchemasTableImp : public XiBrSystemTableImp {
  XI_CHAINED_IDENTITY(XiBrSchemasTableImp, XiBrSystemTableImp)
public:
  explicit XiBrSchemasTableImp(XiDbDatabaseImp& database);

  //! After the fill: brings the file name, open state and default flag of the
  //! named database's row up to date from the application's context and tells
  //! the table's clients; nothing for a name without a row or without a listed
  //! database. False when the table refused the change.
  bool UpdateDatabase(const XiString& name);

protected:
  void AddDatabaseRows(XiDbDatabaseImp& database) override;

private:
  //! A copy of the stored row of the name, looked up through the key; empty when there is none.
  XiDbRow FindRecord(const XiString& name);
  //! Tells the table's clients of the change to the database's row; true.
  bool Notify(int32_t kind, const XiDbRowImp* oldRow, const XiDbRowImp* newRow);
  //! Writes the database's eight columns into the row.
  static void WriteDatabase(XiDbRowImp& row, const XiString& name, XiDbDatabaseImp& database);
};

//! Per table: "DatabaseName", "TableName", "FieldCount", "ForeignKeyCount",
//! "IndexCount", "KeyCount", "TableIndex", "Hidden", "Global".
class XiBrTablesTableImp : public XiBrSystemTableImp {
  XI_CHAINED_IDENTITY(XiBrTablesTableImp, XiBrSystemTableImp)
public:
  explicit XiBrTablesTableImp(XiDbDatabaseImp& database);

protected:
  void AddDatabaseRows(XiDbDatabaseImp& database) override;
};

//! Per field: "DatabaseName", "TableName", "FieldName", "AllowNull",
//! "DataType", "Description", "DomainName", "FieldIndex", "Heading", "Length",
//! "Precision", "Scientific", "TableIndex", "Hidden", "Width".
class XiBrFieldsTableImp : public XiBrSystemTableImp {
  XI_CHAINED_IDENTITY(XiBrFieldsTableImp, XiBrSystemTableImp)
public:
  explicit XiBrFieldsTableImp(XiDbDatabaseImp& database);

  //! The display width in pixels of a field of the value type: a domain's own width, else 8 per
  //! character of its validation's display length, else 8 per character of the type's display width.
  static int32_t WidthOf(const XiValueTypeImp& type);

protected:
  void AddDatabaseRows(XiDbDatabaseImp& database) override;
};

//! Per part of each table's primary key: "DatabaseName", "TableName",
//! "KeyPart" (from 1), "FieldName", "Sequential", "TableIndex".
class XiBrKeysTableImp : public XiBrSystemTableImp {
  XI_CHAINED_IDENTITY(XiBrKeysTableImp, XiBrSystemTableImp)
public:
  explicit XiBrKeysTableImp(XiDbDatabaseImp& database);

protected:
  void AddDatabaseRows(XiDbDatabaseImp& database) override;
};

//! Per part of each index but the one named "Primary": "DatabaseName",
//! "TableName", "IndexName", "IndexPart" (from 1), "FieldName", "Unique", "TableIndex".
class XiBrIndexesTableImp : public XiBrSystemTableImp {
  XI_CHAINED_IDENTITY(XiBrIndexesTableImp, XiBrSystemTableImp)
public:
  explicit XiBrIndexesTableImp(XiDbDatabaseImp& database);

protected:
  void AddDatabaseRows(XiDbDatabaseImp& database) override;
};

//! Per part of each foreign key whose referenced table is known:
//! "DatabaseName", "ChildTableName", "ForeignKeyName", "ParentTableName",
//! "KeyPart" (from 1), "FieldName", "TableIndex".
class XiBrForeignKeysTableImp : public XiBrSystemTableImp {
  XI_CHAINED_IDENTITY(XiBrForeignKeysTableImp, XiBrSystemTableImp)
public:
  explicit XiBrForeignKeysTableImp(XiDbDatabaseImp& database);

protected:
  void AddDatabaseRows(XiDbDatabaseImp& database) override;
};

//! Per resource of the application's main project: "ResourceName", in the
//! project's order; the one column allows nulls.
class XiBrResourcesTableImp : public XiBrSystemTableImp {
  XI_CHAINED_IDENTITY(XiBrResourcesTableImp, XiBrSystemTableImp)
public:
  explicit XiBrResourcesTableImp(XiDbDatabaseImp& database);

protected:
  void FillRows() override;
};

//! The seven catalogue tables of the database, in the order of the system database.
std::vector<XiDbTable> MakeCatalogTables(XiDbDatabaseImp& database);
