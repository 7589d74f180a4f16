// Memory tables: tables whose records live only in memory, kept in the order
// of their primary key (insertion order without one), filled and changed
// through the table operations and read through ranges like any table. The
// columns table of a view's sort dialog is one.
#pragma once

#include "core/BlockPool.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTable.h"

#include <cstdint>
#include <vector>

class XiDbMemoryTableImp : public XiDbTableImp {
  XI_CHAINED_IDENTITY(XiDbMemoryTableImp, XiDbTableImp)
public:
  //! A table of the name in the database (not added to its list).
  XiDbMemoryTableImp(const XiString& name, XiDbDatabaseImp* database);
  ~XiDbMemoryTableImp() override = default;

  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override;
  int32_t GetRecordCount() override { return static_cast<int32_t>(records_.size()); }
  bool EmptyTable() override;
  bool ReadByKey(XiDbIndexImp& index, XiDbRowImp& keyRow, XiDbRowImp& result, bool flag) override;
  //! Refused (code 210) when a record of the same key is stored.
  bool DriverInsert(XiDbRowImp& row, bool keepGivenKey) override;
  bool DriverUpdate(XiDbRowImp& oldRow, XiDbRowImp& newRow) override;
  bool DriverDelete(XiDbRowImp& row) override;

  //! The stored record at the index, in key order.
  const XiDbRow& RecordAt(int32_t index) const { return records_[static_cast<size_t>(index)]; }

private:
  //! The index of the record whose key equals the row's, or -1.
  int32_t Find(const XiDbRowImp& row) const;
  //! Where a record of the row's key belongs.
  size_t InsertionPoint(const XiDbRowImp& row) const;
  int32_t CompareKeys(const XiDbRowImp& a, const XiDbRowImp& b) const;

  std::vector<XiDbRow> records_;
};

//! The records of a memory table that meet the range condition, in key order,
//! taken when the range is first read.
class XiDbMemoryTableRangeImp : public XiDbRangeImp, public XiPooled<XiDbMemoryTableRangeImp, 25> {
  XI_ROOT_IDENTITY(XiDbMemoryTableRangeImp)
public:
  XiDbMemoryTableRangeImp(XiDbMemoryTableImp& table, XiDbRangeArgumentsImp& arguments);
  ~XiDbMemoryTableRangeImp() override = default;

  XiDbSortOrder GetSortOrder() override;
  int32_t Count(bool quick) override { return static_cast<int32_t>(Matching().size()); }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;

private:
  const std::vector<int32_t>& Matching();

  XiHandle<XiDbMemoryTableImp> table_; //!< counted: a caller may keep the range longer
  XiExpr condition_;
  XiDbRowGroup rowGroup_;
  std::vector<int32_t> matching_;
  bool taken_ = false;
  size_t position_ = 0;
};
