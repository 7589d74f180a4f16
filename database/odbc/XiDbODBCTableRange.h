// The cursor over an ODBC table: the SELECT its SQL range base composes from
// the range arguments (filter, joined access rows, order, grouping), walked
// with SQLFetchScroll. The columns of each access row the statement returns
// are read into that row: the main row's into the row given to the fetch,
// the joined rows' into their access rows' current rows, an aggregate
// query's result columns into the row given.
#pragma once

#include "database/odbc/XiDbODBCBinding.h"
#include "database/odbc/XiDbODBCField.h"
#include "database/sql/XiDbAbstractSqlTableRange.h"

#include <cstdint>
#include <vector>

class XiDbODBCTableImp;

class XiDbODBCTableRangeImp : public XiDbAbstractSqlTableRangeImp {
  XI_CHAINED_IDENTITY(XiDbODBCTableRangeImp, XiDbAbstractSqlTableRangeImp)
public:
  //! Opens the range: composes and prepares the SELECT; a failure leaves no statement.
  XiDbODBCTableRangeImp(XiDbODBCTableImp& table, XiDbRangeArgumentsImp& arguments);
  ~XiDbODBCTableRangeImp() override;

  //! False: the views that read the cursor keep their records in their
  //! cache and do not position it themselves (it seeks for its own callers).
  bool IsScrollable() override { return false; }
  bool HasFailed() override { return failed_ != 0; }
  //! -1 with the quick flag or on a failure; else the records of the statement.
  int32_t Count(bool quick) override;
  bool First(XiDbRowImp& row) override { return Fetch(odbc::kFetchFirst, 0, row); }
  bool Next(XiDbRowImp& row) override { return Fetch(odbc::kFetchNext, 0, row); }
  bool Last(XiDbRowImp& row) override { return Fetch(kFetchLast, 0, row); }
  bool Previous(XiDbRowImp& row) override { return Fetch(kFetchPrior, 0, row); }
  //! The 0-based index of the record (GoTo) into the row.
  bool GoTo(int32_t position, XiDbRowImp& row) override { return Fetch(kFetchAbsolute, position + 1, row); }
  //! The 0-based index of the current record, -1 before the first or after a failure.
  int32_t GetPosition() override { return failed_ || position_ <= 0 ? -1 : position_ - 1; }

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
  bool Fetch(SQLUSMALLINT orientation, int32_t offset, XiDbRowImp& row);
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
  uint8_t executed_ = 0;
  uint8_t failed_ = 0;
};
