// The base of tables kept in an SQL engine: it writes the INSERT, UPDATE and
// DELETE texts of record writes and the key conditions of reads, and leaves
// running them to the driver. Values go into the texts as literals of the
// engine (texts with their quotes doubled); non-empty binary values become
// "?" parameter markers, in column order, which the driver binds.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/model/XiDbTable.h"

#include <cstdint>

class XiDbAbstractSqlTableImp : public XiDbTableImp {
  XI_CHAINED_IDENTITY(XiDbAbstractSqlTableImp, XiDbTableImp)
public:
  explicit XiDbAbstractSqlTableImp(XiDbDatabaseImp* database);

  bool HasQueryEngine() const override { return true; }
  //! "DELETE FROM" the table.
  bool EmptyTable() override;
  //! Writes the INSERT text and runs it with the flag as its identity insert.
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  //! Writes the UPDATE of the changed columns of the record the old row's
  //! primary key names; a row without a change runs nothing.
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool DriverDelete(XiDbRowImp& row) override;

  virtual bool ExecuteSql(const XiString& text) = 0;
  virtual bool ExecuteInsertSql(const XiString& text, XiDbRowImp& row, bool identityInsert) = 0;
  virtual bool ExecuteUpdateSql(const XiString& text, XiDbRowImp& newRow, XiDbRowImp& oldRow) = 0;

  //! One equality per key or index field with the key row's value at the
  //! field's position (IS NULL for a null value), joined by " AND ".
  XiString WriteKeyCondition(const XiDbIndexFieldList& fields, const XiDbRowImp& keyRow) const;
  //! The value as a literal of the engine; "?" for a non-empty binary value.
  XiString FormatLiteral(const XiValueImp& value) const;
  //! The name quoted, with its quote characters doubled.
  XiString QuoteName(const XiString& name) const;
  //! The table's name for SQL: owner "." name when it has an owner.
  XiString QualifiedName() const;
  XiString QuotedQualifiedName() const;
  //! Makes ready the other tables that the table's foreign keys reference;
  //! false when one cannot be.
  bool PrepareReferencedTables();

protected:
  //! A text literal: single quotes doubled (engines that escape more override).
  virtual XiString QuoteText(const XiString& text) const;
  //! Whether the key's column is left to the engine in an INSERT.
  virtual bool LeavesColumnToEngine(const XiDbColumnImp& column, bool keepGivenKey) const;

  XiString trueLiteral_ = "'T'";
  XiString falseLiteral_ = "'F'";
  XiString datePicture_ = "YYYY-MM-DD";
  XiString timePicture_;
  XiString dateTimePicture_;
  XiString quoteText_ = "\"";
  uint8_t preparing_ = 0; //!< stops a cycle of referencing tables

private:
  XiString FormatDateTime(const XiValueImp& value) const;
};
