// Memory tables: tables whose records live only in memory, kept in the order
// of their primary key (insertion order without one), filled and changed
// through the table operations and read through ranges like any table. The
// columns table of a view's sort dialog is one.
//
// A project's database schema defines memory tables with the table kind 2078:
// the table's own elements (name, fields, keys...), case-insensitive keys, and
// initial rows, each inserted through the table's full insert path (checks,
// integrity rules, notices) inside an internal transaction of its database.
#pragma once

#include "core/BlockPool.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbTable.h"

#include <cstdint>
#include <vector>

class XiDbContextImp;

class XiDbMemoryTableImp : public XiDbTableImp {
  XI_CHAINED_IDENTITY(XiDbMemoryTableImp, XiDbTableImp)
public:
  //! The table kind of a memory table definition, and its own elements: a
  //! row of one value (an expression), a row of several values (a composite
  //! of such expressions), and the flag that makes the keys ignore case.
  static constexpr int32_t kKindId = 2078;
  static constexpr int32_t kRowValueId = 2043;
  static constexpr int32_t kRowId = 2044;
  static constexpr int32_t kCaseInsensitiveId = 2223;

  //! The table kind's maker: a memory table read from the definition element
  //! the reader stands on, its rows inserted; a row that cannot go in is
  //! reported through the reader and the reading goes on.
  static XiDbTable MakeFromDefinition(XiResNodeReader& reader, XiDbDatabaseImp* database, XiDbContextImp* context);
  //! Registers the maker under kKindId.
  static void RegisterKind();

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
  bool IsCaseSensitive() const override { return !caseInsensitive_ && XiDbTableImp::IsCaseSensitive(); }

  //! The stored record at the index, in key order.
  const XiDbRow& RecordAt(int32_t index) const { return records_[static_cast<size_t>(index)]; }

private:
  //! One element of a definition: the table's own, else the table base's.
  bool ReadDefinitionProperty(XiResNodeReader& reader, XiDbContextImp* context);
  //! A row of one value (2043) or of several (2044); false when it did not go in.
  bool ReadRow(XiResNodeReader& reader, XiDbContextImp* context, bool severalValues);
  //! The value of the reader's current expression element, bound in the context.
  static XiValue ReadRowValue(XiResNodeReader& reader, XiDbContextImp* context);
  //! Inserts a row read from the definition inside an internal transaction.
  bool InsertDefinitionRow(XiResNodeReader& reader, XiDbRowImp& row);

  //! The index of the record whose key equals the row's, or -1.
  int32_t Find(const XiDbRowImp& row) const;
  //! Where a record of the row's key belongs.
  size_t InsertionPoint(const XiDbRowImp& row) const;
  int32_t CompareKeys(const XiDbRowImp& a, const XiDbRowImp& b) const;

  std::vector<XiDbRow> records_;
  uint8_t caseInsensitive_ = 0; //!< the keys ignore case (element 2223)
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
