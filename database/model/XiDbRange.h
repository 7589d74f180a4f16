// Range requests, the cursor base, change records and change observers.
//
// A caller asks a table for a range with range arguments (condition, row
// group, wanted order, grouping) and walks it; drivers derive their cursors
// from XiDbRangeImp. A table change is the record of one change (insert 1,
// update 2, delete 4, refresh 8, close 16) with private copies of the rows;
// clients derive from XiDbClientImp and hear of the changes their
// registration asks for.
#pragma once

#include "core/XiArray.h"
#include "core/XiExpr.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiValue.h"
#include "database/model/XiDbAccess.h"
#include "database/model/XiDbRow.h"

#include <cstdint>
#include <vector>

class XiDbIndexImp;
using XiDbIndex = XiHandle<XiDbIndexImp>;

//! The kinds of table changes; a client registration holds a mask of them.
enum XiDbChangeKind : int32_t {
  kChangeInsert = 1,
  kChangeUpdate = 2,
  kChangeDelete = 4,
  kChangeRefresh = 8,
  kChangeClose = 16,
};

class XiDbRangeArgumentsImp : public XiImp {
  XI_ROOT_IDENTITY(XiDbRangeArgumentsImp)
public:
  //! Number of flags: the first four and the sixth steer the SQL text, the
  //! fifth asks for a forward-only range.
  static constexpr int32_t kFlagCount = 6;
  static constexpr int32_t kForwardOnlyFlag = 4;

  XiDbRangeArgumentsImp() = default;
  //! ConstructWith.
  XiDbRangeArgumentsImp(const XiExpr& condition, const XiDbRowGroup& rowGroup)
      : condition_(condition), rowGroup_(rowGroup) {}
  ~XiDbRangeArgumentsImp() override = default;

  void SetPair(const XiExpr& condition, const XiDbRowGroup& rowGroup) {
    condition_ = condition;
    rowGroup_ = rowGroup;
  }
  void SetSortOrder(const XiDbSortOrder& order) { sortOrder_ = order; }
  void SetGrouping(const XiDbSortOrder& groupOrder, const XiDbAggregateList& aggregates) {
    groupOrder_ = groupOrder;
    aggregates_ = aggregates;
  }
  bool GetFlag(int32_t index) const { return flags_[index] != 0; }
  void SetFlag(int32_t index, bool flag) { flags_[index] = flag ? 1 : 0; }

  const XiExpr& GetCondition() const { return condition_; }
  const XiDbRowGroup& GetRowGroup() const { return rowGroup_; }
  const XiDbSortOrder& GetSortOrder() const { return sortOrder_; }
  const XiDbSortOrder& GetGroupOrder() const { return groupOrder_; }
  const XiDbAggregateList& GetAggregates() const { return aggregates_; }
  XiArray& GetList() { return list_; }

private:
  XiExpr condition_;             //!< empty: every record
  XiDbRowGroup rowGroup_;        //!< receives the records
  XiDbSortOrder sortOrder_;      //!< empty: the range chooses
  XiDbSortOrder groupOrder_;     //!< empty: no grouping
  XiDbAggregateList aggregates_; //!< set with the group order
  uint8_t flags_[kFlagCount] = {};
  XiArray list_{10};             //!< entries of the view layer
};

using XiDbRangeArguments = XiHandle<XiDbRangeArgumentsImp>;

class XiDbRangeImp;
using XiDbRange = XiHandle<XiDbRangeImp>;

//! The base of every range; the default answers of a range that finds nothing.
class XiDbRangeImp : public XiImp {
public:
  XiDbRangeImp() = default;
  ~XiDbRangeImp() override = default;

  virtual XiDbSortOrder GetSortOrder() { return XiDbSortOrder(); }
  virtual XiDbRow GetResultRow() { return XiDbRow(); }
  virtual bool IsScrollable() { return false; }
  virtual bool HasFailed() { return false; }
  virtual void Open(XiDbRangeArgumentsImp& arguments) {}
  virtual int32_t Count(bool flag) = 0;
  virtual bool HasResidualCondition() = 0;
  //! Whether a view reads the first record at once to learn whether there
  //! is any: ranges that filter after reading cannot tell otherwise.
  virtual bool FetchesFirstAtOnce() { return HasResidualCondition(); }
  virtual bool First(XiDbRowImp& row) = 0;
  virtual bool Next(XiDbRowImp& row) = 0;
  virtual int32_t GetPosition() { return -1; }
  //! Whether the range cannot tell the positions of its records (a list then shows no scroll position).
  virtual bool PositionsUnavailable() const { return false; }
  virtual bool Last(XiDbRowImp& row) { return false; }
  virtual bool Previous(XiDbRowImp& row) { return false; }
  virtual bool Seek(XiDbRowImp& row, int32_t mode) { return false; }
  virtual bool GoTo(int32_t position, XiDbRowImp& row) { return false; }
  virtual bool SeekNearest(XiDbRowImp& row, int32_t mode) { return false; }
  virtual int32_t CompareRows(XiDbRowImp& first, XiDbRowImp& second) { return kNotComparable; }
};

//! The record of one table change; the rows are private copies.
class XiDbTableChange {
public:
  //! Copies the given rows (either may be null).
  XiDbTableChange(int32_t kind, XiDbTableImp* table, const XiDbRowImp* oldRow,
                  const XiDbRowImp* newRow, const XiHandleBase& source);
  ~XiDbTableChange();
  XiDbTableChange(const XiDbTableChange&) = delete;
  XiDbTableChange& operator=(const XiDbTableChange&) = delete;

  int32_t GetKind() const { return kind_; }
  XiDbTableImp* GetTable() const;
  const XiDbRow& GetOldRow() const { return oldRow_.Get(); }
  const XiDbRow& GetNewRow() const { return newRow_.Get(); }
  const XiHandleBase& GetSource() const { return source_; }

private:
  //! A row as it was logged: its values beside a row of its layout that nobody changes
  //! (the table's, shared by its changes while their rows look alike). The copy of the row
  //! is made when it is first asked for: most logged rows are never read, a commit with no
  //! client to tell and no rollback drops them.
  class LoggedRow {
  public:
    LoggedRow(XiDbTableImp* table, const XiDbRowImp* row);
    const XiDbRow& Get() const;

  private:
    //! One logged value: a copy of it, or, for a LongInt that is not null (most keys and
    //! numbers), its number and type alone, so that logging it allocates no value.
    struct LoggedValue {
      XiValue copy;
      XiValueType plainType; //!< set for a logged LongInt number
      int32_t number = 0;
    };
    //! The logged value as the copy it stands for; empty when none was logged.
    static XiValue SourceOf(const LoggedValue& logged);

    XiDbRow layout_;
    std::vector<LoggedValue> values_;
    mutable XiDbRow row_;
  };

  int32_t kind_;
  XiHandleBase table_; //!< keeps the table while the record lives
  LoggedRow oldRow_;
  LoggedRow newRow_;
  XiHandleBase source_;
};

//! The base of everything that hears of table changes; each does nothing here.
class XiDbClientImp : public XiImp {
public:
  ~XiDbClientImp() override = default;

  virtual void RowInserted(XiDbTableImp& table, XiDbRowImp& newRow) {}
  virtual void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {}
  virtual void RowDeleted(XiDbTableImp& table, XiDbRowImp& oldRow) {}
  virtual void TableRefreshed(XiDbTableImp& table, XiDbRowImp* row) {}
  virtual void TableClosed() {}
  virtual void BeforeConditionCheck() {}
  //! A view's table changed as a whole; update is set when an update caused it.
  //! A client that does not tell the two apart hears it as a refresh.
  virtual void TableChanged(XiDbTableImp& table, bool update) { TableRefreshed(table, nullptr); }
};

using XiDbClient = XiHandle<XiDbClientImp>;

//! The bounds of an index's leading fields that a range condition gives, and
//! the part of the condition they do not express.
class XiDbIndexBounds {
public:
  //! Works the bounds out for the index, the condition and the row group.
  XiDbIndexBounds(const XiDbIndex& index, const XiExpr& condition, XiDbRowGroupImp* rowGroup);
  XiDbIndexBounds(const XiDbIndexBounds&) = delete;
  XiDbIndexBounds& operator=(const XiDbIndexBounds&) = delete;

  //! True when the wanted order (when given and not empty) is a prefix of
  //! this index's order and not of the other's, else when more leading
  //! fields are bounded.
  bool IsBetterThan(const XiDbIndexBounds& other, const XiDbSortOrderImp* wanted) const;
  //! Whether the wanted order is a prefix of the index's order.
  bool Serves(const XiDbSortOrderImp& wanted) const;

  const XiDbIndex& GetIndex() const { return index_; }
  const XiExpr& GetResidual() const { return residual_; }
  int32_t LowerCount() const { return lower_.Count(); }
  int32_t UpperCount() const { return upper_.Count(); }
  XiValue LowerAt(int32_t index) const { return *lower_.SlotAt(index); }
  XiValue UpperAt(int32_t index) const { return *upper_.SlotAt(index); }
  bool IsLowerInclusive() const { return lowerInclusive_; }
  bool IsUpperInclusive() const { return upperInclusive_; }
  int32_t GetLastPosition() const { return lastPosition_; }
  bool IsExact() const { return exact_; }

private:
  //! The condition less what bounds the index field at the current position.
  XiExpr Reduce(const XiExpr& condition, int32_t position);
  //! True when the operand is the main row's column of the index field.
  bool IsFieldColumn(const XiExpr& operand, int32_t position);
  void AddBound(const XiValue& value, int32_t op, int32_t position);
  static void Place(XiTypedArray<XiValue>& values, int32_t position, const XiValue& value);

  XiDbIndex index_;
  XiExpr residual_;
  XiTypedArray<XiValue> lower_{10};
  XiTypedArray<XiValue> upper_{10};
  bool lowerInclusive_ = true;
  bool upperInclusive_ = true;
  int32_t lastPosition_ = -1;
  bool exact_ = false;
  XiDbRowGroupImp* rowGroup_; //!< for the reduction only
};
