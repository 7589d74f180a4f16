// The base of tables kept in an SQL engine: it writes the INSERT, UPDATE and
// DELETE statements of record writes and the key conditions of reads, and
// leaves running them to the driver.
//
//   INSERT INTO q owner q.q table q (q f1 q,q f2 q) VALUES (v1,v2)
//   UPDATE q table q SET q f2 q=v2 WHERE q key q=k
//   DELETE FROM q table q WHERE q k1 q=k1 AND q k2 q=k2
//
// Values are literals of the SQL text writer (XiDbSqlLiteral) with three
// differences: Booleans are the table's true and false literals, non-empty
// Binary values "?" parameter markers (bound by the driver in column order),
// and LongInt values of a padded domain their text right-aligned over the
// padding, between single quotes.
//
// A record is named by its primary key. A key value that is null or wider
// than its padding names no record: the statement is refused before it is
// built. An UPDATE or DELETE that the engine says reached no record fails.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"
#include "database/model/XiDbTable.h"

#include <cstdint>

class XiDbAbstractSqlTableImp : public XiDbTableImp {
  XI_CHAINED_IDENTITY(XiDbAbstractSqlTableImp, XiDbTableImp)
public:
  //! A statement refused before it runs: a null key value (%s: the key's name).
  static constexpr int32_t kMsgNoKeyValue = 2123;
  //! An UPDATE or DELETE that reached no record.
  static constexpr int32_t kMsgNoRecord = 2030;
  //! The reference check entered again for the table (%s: its name), code 206.
  static constexpr int32_t kMsgReferenceCycle = 2116;

  explicit XiDbAbstractSqlTableImp(XiDbDatabaseImp* database);

  bool HasQueryEngine() const override { return true; }
  bool CanSearch() const override { return true; }
  //! "DELETE FROM" the table; on success the clients hear that the whole
  //! table changed and the database is marked changed.
  bool EmptyTable() override;
  //! The INSERT of every field but an identity key's (unless the key is given).
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  //! The UPDATE of the changed columns of the record the old row's primary
  //! key names; a row without a change runs nothing and succeeds.
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool DriverDelete(XiDbRowImp& row) override;

  //! Runs the text; true on success. A driver that can tell how many
  //! records the statement changed says so through SetAffectedRows.
  virtual bool ExecuteSql(const XiString& text) = 0;
  virtual bool ExecuteInsertSql(const XiString& text, XiDbRowImp& row, bool identityInsert) = 0;
  virtual bool ExecuteUpdateSql(const XiString& text, XiDbRowImp& newRow, XiDbRowImp& oldRow) = 0;
  //! The number of records that meet the condition text; -1 when it cannot be told.
  virtual int32_t CountWhere(const XiString& condition) { return -1; }

  //! One q field q=literal per key or index field with the row's value at
  //! the field's position, joined by " AND "; false (nothing appended, the
  //! reason reported when asked) for a value that names no record.
  bool AppendKeyCondition(XiString& text, const XiDbIndexFieldList& fields, const XiDbRowImp& row,
                          bool report = true);
  //! The value as a literal of the table; false (reported) for a padded
  //! value wider than its padding.
  bool AppendLiteral(XiString& text, const XiValueImp& value, bool report = true);
  //! The literal alone ("" when it is refused).
  XiString FormatLiteral(const XiValueImp& value);
  //! The name quoted, with its quote characters doubled.
  XiString QuoteName(const XiString& name) const;
  //! The table's name: owner "." name when it has an owner.
  XiString QualifiedName() const;
  //! q owner q "." q name q, or q name q.
  XiString QuotedQualifiedName() const;
  //! Makes ready the other tables that the table's foreign keys reference;
  //! false when one cannot be, or when the check runs already for this table.
  bool PrepareReferencedTables();

protected:
  //! The number of records the last statement changed; -1 when not known.
  void SetAffectedRows(int64_t count) { affectedRows_ = count; }

  XiString trueLiteral_ = "'T'";
  XiString falseLiteral_ = "'F'";
  XiString datePicture_ = "YYYY-MM-DD";
  XiString timePicture_;
  XiString dateTimePicture_;
  uint8_t checkingReferences_ = 0; //!< set while PrepareReferencedTables runs
  XiString quoteText_ = "\"";

private:
  //! The position of the identity key's field that an insert leaves to the engine; -1 for none.
  int32_t SkippedPosition(bool keepGivenKey) const;
  //! Whether a statement that the driver ran reached a record; the row
  //! (when given) names it for the check of an update that changed nothing.
  bool ReachedRecord(const XiDbRowImp* namingRow);
  void ReportRefused(int32_t message, const XiString& argument);

  int64_t affectedRows_ = -1;
};
