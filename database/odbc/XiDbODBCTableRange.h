// The cursor over an ODBC table: one SELECT of the table's records in the
// order the range arguments ask (the primary key's when they ask none), walked
// with SQLFetchScroll into the row given. The arguments' condition is left to
// the caller (HasResidualCondition), so every record comes back.
#pragma once

#include "database/model/XiDbRange.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/odbc/XiDbODBCField.h"

#include <cstdint>

class XiDbODBCTableImp;

class XiDbODBCTableRangeImp : public XiDbRangeImp {
  XI_ROOT_IDENTITY(XiDbODBCTableRangeImp)
public:
  //! Makes the table ready and prepares the SELECT; a failure leaves no statement.
  XiDbODBCTableRangeImp(XiDbODBCTableImp& table, XiDbRangeArgumentsImp& arguments);
  ~XiDbODBCTableRangeImp() override;
  XiDbODBCTableRangeImp(const XiDbODBCTableRangeImp&) = delete;
  XiDbODBCTableRangeImp& operator=(const XiDbODBCTableRangeImp&) = delete;

  XiDbSortOrder GetSortOrder() override { return sortOrder_; }
  bool IsScrollable() override { return statement_ != nullptr; }
  bool HasFailed() override { return failed_ != 0; }
  //! The table's record count; -1 on a failure.
  int32_t Count(bool flag) override;
  bool HasResidualCondition() override { return true; }
  bool First(XiDbRowImp& row) override { return Fetch(odbc::kFetchFirst, 0, row); }
  bool Next(XiDbRowImp& row) override { return Fetch(odbc::kFetchNext, 0, row); }
  bool Last(XiDbRowImp& row) override { return Fetch(kFetchLast, 0, row); }
  bool Previous(XiDbRowImp& row) override { return Fetch(kFetchPrior, 0, row); }
  //! The 0-based index of the record (GoTo) into the row.
  bool GoTo(int32_t position, XiDbRowImp& row) override { return Fetch(kFetchAbsolute, position + 1, row); }
  //! The 0-based index of the current record, -1 before the first or after a failure.
  int32_t GetPosition() override { return failed_ || position_ <= 0 ? -1 : position_ - 1; }

  const XiString& GetSelectText() const { return select_; }

private:
  static constexpr SQLUSMALLINT kFetchLast = 3;
  static constexpr SQLUSMALLINT kFetchPrior = 4;
  static constexpr SQLUSMALLINT kFetchAbsolute = 5;

  //! Whether the statement still lives: the disconnect of its connection freed it.
  bool StatementAlive() const;
  bool Execute();
  bool Fetch(SQLUSMALLINT orientation, int32_t offset, XiDbRowImp& row);
  //! The ORDER BY of the arguments' order over the main row, else of the primary key.
  XiString OrderBy(const XiDbSortOrder& order) const;

  XiDbTable table_;
  XiDbODBCTableImp* odbcTable_;
  XiDbSortOrder sortOrder_;
  XiString select_;
  SQLHSTMT statement_ = nullptr;
  uint32_t closeCount_ = 0; //!< the table's closes when the statement was made
  XiDbODBCFieldList fields_;
  int32_t position_ = 0;
  uint8_t executed_ = 0;
  uint8_t failed_ = 0;
};
