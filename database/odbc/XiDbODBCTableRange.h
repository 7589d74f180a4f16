// The cursor over an ODBC table: the SELECT its SQL range base composes from
// the range arguments (filter, joined access rows, order, grouping), walked
// with SQLFetchScroll. The columns of each access row the statement returns
// are read into that row: the main row's into the row given to the fetch,
// the joined rows' into their access rows' current rows, an aggregate
// query's result columns into the row given.
//
// Each fetch leaves the row's status in a word the driver fills: deleted
// rows (status 1) are passed over, a row in error (5, unless the fetch
// answered with information) fails the cursor for good. A forward-only
// cursor (asked for by the range arguments, or because the driver cannot
// scroll) moves with SQLFetch alone, on a connection of its own where the
// database uses them, and knows neither its position nor its count.
#pragma once

#include "core/BlockPool.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/odbc/XiDbODBCField.h"
#include "database/sql/XiDbAbstractSqlTableRange.h"

#include <cstdint>
#include <vector>

class XiDbODBCTableImp;

class XiDbODBCTableRangeImp : public XiDbAbstractSqlTableRangeImp, public XiPooled<XiDbODBCTableRangeImp, 25> {
  XI_CHAINED_IDENTITY(XiDbODBCTableRangeImp, XiDbAbstractSqlTableRangeImp)
public:
  //! Opens the range: composes and prepares the SELECT; a failure leaves no statement.
  XiDbODBCTableRangeImp(XiDbODBCTableImp& table, XiDbRangeArgumentsImp& arguments);
  ~XiDbODBCTableRangeImp() override;

  //! Not forward only, and the driver scrolls (SQLFetchScroll): the views
  //! that read the cursor then position it themselves.
  bool IsScrollable() override;
  // PositionsUnavailable keeps the base's false: a view over a cursor that
  // cannot scroll caches its records, so their positions are known.
  bool HasFailed() override { return failed_ != 0; }
  //! The records of the statement, cached once known; -1 when forward only
  //! or failed, and with the quick flag when the driver does not tell it.
  int32_t Count(bool quick) override;
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;
  bool Last(XiDbRowImp& row) override;
  bool Previous(XiDbRowImp& row) override;
  //! The 0-based index of the record into the row; a deleted record there fails the cursor.
  bool GoTo(int32_t position, XiDbRowImp& row) override;
  //! The 0-based index of the current record; -1 before the first, when forward only or after a failure.
  int32_t GetPosition() override { return failed_ || forwardOnly_ || position_ <= 0 ? -1 : position_ - 1; }
  bool IsForwardOnly() const { return forwardOnly_ != 0; }
  //! Whether the statement runs on a connection of the cursor's own.
  bool HasSecondConnection() const { return secondConnection_ != nullptr; }

  //! -1, 0 or 1 by the sort order's columns of the main rows, as the engine's
  //! ORDER BY sorts them: nulls below every value (above on Oracle and DB2),
  //! so that a descending column puts them where the engine does; texts
  //! without case where the table ignores it. Equal sort values compare by
  //! the rows' values.
  int32_t CompareRows(XiDbRowImp& first, XiDbRowImp& second) override;
  //! The record whose sort values equal the row's, into the row, by a binary
  //! search of absolute fetches; not found leaves the last record probed.
  bool Seek(XiDbRowImp& row, int32_t) override { return SeekKey(row, false); }
  //! The first record whose sort values are not below the row's, into the
  //! row; false when every record lies below it.
  bool SeekNearest(XiDbRowImp& row, int32_t) override { return SeekKey(row, true); }

  bool Requery() override;
  void CloseQuery() override;
  bool ExecuteQuery(const XiString& text) override;
  std::unique_ptr<XiDbAbstractSqlField> MakeResultField(const XiValueType& type) override;

  const XiString& GetSelectText() const { return GetQueryText(); }

private:
  static constexpr SQLUSMALLINT kFetchLast = 3;
  static constexpr SQLUSMALLINT kFetchPrior = 4;
  static constexpr SQLUSMALLINT kFetchAbsolute = 5;
  static constexpr SQLUSMALLINT kRowSuccess = 0;
  static constexpr SQLUSMALLINT kRowDeleted = 1;
  static constexpr SQLUSMALLINT kRowError = 5;
  static constexpr SQLUSMALLINT kRowSuccessWithInfo = 6;

  //! What one fetch gave.
  enum class Fetched { Row, Deleted, End, Failed };

  //! The result columns of one access row: its fields from its first column on.
  struct RowColumns {
    int32_t rowIndex;
    int32_t firstColumn;
    XiDbODBCFieldList fields;
  };

  //! Whether the statement still lives: the disconnect of its connection freed it.
  bool StatementAlive() const;
  //! CompareRows over the sort order's columns only.
  int32_t CompareSortValues(XiDbRowImp& first, XiDbRowImp& second);
  bool SeekKey(XiDbRowImp& row, bool nearest);
  //! One order column's values compared, before its direction is applied.
  int32_t CompareValues(const XiValueImp& first, const XiValueImp& second, bool nullsHigh, bool ignoreCase) const;
  bool Execute();
  //! One fetch (SQLFetch when forward only) and the row status check; a row is not read yet.
  Fetched FetchRow(SQLUSMALLINT orientation, int32_t offset);
  //! Reads the fetched row; a failed read fails the cursor.
  bool ReadFetched(XiDbRowImp& row);
  //! Moves on past deleted rows (forward or back) and reads the row reached.
  bool Step(bool forward, XiDbRowImp& row);
  //! The absolute record n (1-based) into the row: Deleted passes the row over.
  Fetched FetchAbsolute(int32_t number, XiDbRowImp& row);
  //! Closes the cursor's own connection, with the binding it holds.
  void CloseSecondConnection();
  //! Binds the columns of every access row the statement returns.
  void BindResult();
  //! The fetched record into the row given (main row or result row) and the joined rows.
  bool ReadResult(XiDbRowImp& row);
  void Unbind();

  XiDbODBCTableImp* odbcTable_;
  SQLHSTMT statement_ = nullptr;
  uint32_t closeCount_ = 0; //!< the table's closes when the statement was made
  std::vector<RowColumns> columns_;
  int32_t position_ = 0;
  int32_t rowCount_ = -1; //!< cached count of the result's records
  SQLHDBC secondConnection_ = nullptr;
  SQLUSMALLINT rowStatus_ = 0; //!< filled by the driver on each fetch
  uint8_t executed_ = 0;
  uint8_t failed_ = 0;
  uint8_t forwardOnly_ = 0;
};
