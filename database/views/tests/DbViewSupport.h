// Test doubles of the view tests and benchmarks: a table of LongInt records
// kept in key order (its first field) whose ranges count what they read, so
// that tests and benchmarks can state exactly how many records an operation
// fetched. A range delivers the records that meet the range condition, in key
// order (or descending, or with no stated order), and may position by itself.
#pragma once

#include "core/BlockPool.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"

#include <algorithm>
#include <string>
#include <vector>

namespace dbviewtest {

using Record = std::vector<int32_t>;

//! What the ranges of one table did.
struct RangeLog {
  int32_t reads = 0;  //!< records delivered by First, Next, Last, Previous and the positioning reads
  int32_t firsts = 0; //!< calls of First
  int32_t opens = 0;  //!< ranges made
  int32_t counts = 0; //!< calls of Count
};

inline XiDbField LongField(const char* name) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::LongInt);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

class CountingTable;

class CountingRange : public XiDbRangeImp, public XiPooled<CountingRange, 25> {
  XI_ROOT_IDENTITY(CountingRange)
public:
  CountingRange(CountingTable& table, XiDbRangeArgumentsImp& arguments);

  XiDbSortOrder GetSortOrder() override;
  bool IsScrollable() override;
  int32_t Count(bool quick) override;
  bool HasResidualCondition() override;
  bool First(XiDbRowImp& row) override;
  bool Next(XiDbRowImp& row) override;
  int32_t GetPosition() override { return position_; }
  bool Last(XiDbRowImp& row) override;
  bool Previous(XiDbRowImp& row) override;
  //! The record whose key equals the row's first column.
  bool Seek(XiDbRowImp& row, int32_t mode) override;
  bool GoTo(int32_t position, XiDbRowImp& row) override;
  //! The first record whose key is not below the row's first column.
  bool SeekNearest(XiDbRowImp& row, int32_t mode) override;
  int32_t CompareRows(XiDbRowImp& first, XiDbRowImp& second) override;

private:
  //! The records meeting the condition, in delivery order: their number,
  //! and the index of the record at a position.
  int32_t MatchingCount();
  int32_t RecordAt(int32_t position);
  //! Collects the matching records once; without a condition every record
  //! matches and none is collected.
  void TakeMatching();
  bool Deliver(int32_t position, XiDbRowImp& row);

  XiHandle<CountingTable> table_;
  XiExpr condition_;
  XiDbRowGroup group_;
  std::vector<int32_t> matching_;
  bool taken_ = false;
  bool all_ = false;
  int32_t position_ = -1;
};

class CountingTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(CountingTable, XiDbTableImp)
public:
  //! Delivery orders of the ranges.
  enum class Order { Key, Descending, None };

  //! LongInt fields of the names, a primary key on the first keyFields of them.
  CountingTable(const char* name, std::vector<const char*> fields, int32_t keyFields = 1,
                XiDbDatabaseImp* database = nullptr)
      : XiDbTableImp(name, database) {
    for (const char* field : fields)
      (void)AddField(LongField(field), true);
    if (keyFields == 0)
      return;
    XiDbKey key(new XiDbKeyImp("Primary", false));
    for (int32_t index = 0; index < keyFields; ++index)
      key->AddField(XiDbIndexField(new XiDbIndexFieldImp(FindField(fields[static_cast<size_t>(index)]), false)));
    (void)AddKey(key);
  }
  //! An index over the named fields.
  void AddIndexOver(const char* name, std::vector<const char*> fields, bool unique) {
    XiDbIndex index(new XiDbIndexImp(name, unique));
    for (const char* field : fields)
      index->AddField(XiDbIndexField(new XiDbIndexFieldImp(FindField(field), false)));
    (void)AddIndex(index);
  }

  XiDbRange MakeRange(XiDbRangeArgumentsImp& arguments) override {
    ++log.opens;
    lastForwardOnly = arguments.GetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag);
    return XiDbRange(new CountingRange(*this, arguments));
  }
  //! The record of the key row's first column.
  bool ReadByKey(XiDbIndexImp&, XiDbRowImp& keyRow, XiDbRowImp& result, bool) override {
    const int32_t found = Find(keyRow.ColumnAt(0)->GetValue().AsLong());
    if (found < 0)
      return false;
    Fill(found, result);
    return true;
  }

  //! Keeps the records in key order.
  void Put(Record record) {
    const auto at = std::lower_bound(records.begin(), records.end(), record,
                                     [](const Record& a, const Record& b) { return a[0] < b[0]; });
    records.insert(at, std::move(record));
  }
  int32_t Find(int32_t key) const {
    const auto at = std::lower_bound(records.begin(), records.end(), key,
                                     [](const Record& a, int32_t wanted) { return a[0] < wanted; });
    return at != records.end() && (*at)[0] == key ? static_cast<int32_t>(at - records.begin()) : -1;
  }
  void Fill(int32_t index, XiDbRowImp& row) const {
    const Record& record = records[static_cast<size_t>(index)];
    for (int32_t column = 0; column < row.GetColumnCount() && column < static_cast<int32_t>(record.size()); ++column) {
      XiValueImp& value = *row.ColumnAt(column)->GetValue();
      if (!value.StorePlain(XiTypeCode::LongInt, &record[static_cast<size_t>(column)]))
        value.CopyFrom(*XiValue::InitFromLong(record[static_cast<size_t>(column)]));
    }
  }

  std::vector<Record> records;
  RangeLog log;
  Order order = Order::Key;
  bool quickCount = true;  //!< Count(true) answers; otherwise -1
  bool residual = false;   //!< ranges ask for their first record at once
  bool scrollable = false; //!< ranges position by themselves
  bool lastForwardOnly = false; //!< the update-lock flag of the last range's arguments
};

inline CountingRange::CountingRange(CountingTable& table, XiDbRangeArgumentsImp& arguments)
    : table_(&table), condition_(arguments.GetCondition()), group_(arguments.GetRowGroup()) {}

inline XiDbSortOrder CountingRange::GetSortOrder() {
  if (table_->order == CountingTable::Order::None)
    return XiDbSortOrder();
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, table_->order == CountingTable::Order::Descending)));
  return order;
}

inline bool CountingRange::IsScrollable() { return table_->scrollable; }
inline bool CountingRange::HasResidualCondition() { return table_->residual; }

inline int32_t CountingRange::Count(bool quick) {
  ++table_->log.counts;
  if (quick && !table_->quickCount)
    return -1;
  return MatchingCount();
}

inline void CountingRange::TakeMatching() {
  if (taken_)
    return;
  taken_ = true;
  const XiDbRow main = group_ ? group_->GetMainRow() : XiDbRow();
  all_ = !condition_ || !main;
  if (all_)
    return;
  const int32_t count = static_cast<int32_t>(table_->records.size());
  for (int32_t index = 0; index < count; ++index) {
    const int32_t record = table_->order == CountingTable::Order::Descending ? count - 1 - index : index;
    table_->Fill(record, *main);
    const XiValue result = condition_->Evaluate(group_->GetContext());
    if (result && !result->IsNull() && result.AsBool())
      matching_.push_back(record);
  }
}

inline int32_t CountingRange::MatchingCount() {
  TakeMatching();
  return all_ ? static_cast<int32_t>(table_->records.size()) : static_cast<int32_t>(matching_.size());
}

inline int32_t CountingRange::RecordAt(int32_t position) {
  TakeMatching();
  if (!all_)
    return matching_[static_cast<size_t>(position)];
  const int32_t count = static_cast<int32_t>(table_->records.size());
  return table_->order == CountingTable::Order::Descending ? count - 1 - position : position;
}

inline bool CountingRange::Deliver(int32_t position, XiDbRowImp& row) {
  if (position < 0 || position >= MatchingCount())
    return false;
  position_ = position;
  ++table_->log.reads;
  table_->Fill(RecordAt(position), row);
  return true;
}

inline bool CountingRange::First(XiDbRowImp& row) {
  ++table_->log.firsts;
  position_ = -1;
  return Deliver(0, row);
}

inline bool CountingRange::Next(XiDbRowImp& row) {
  if (position_ + 1 >= MatchingCount()) {
    position_ = MatchingCount();
    return false;
  }
  return Deliver(position_ + 1, row);
}

inline bool CountingRange::Last(XiDbRowImp& row) { return Deliver(MatchingCount() - 1, row); }
inline bool CountingRange::Previous(XiDbRowImp& row) { return Deliver(position_ - 1, row); }
inline bool CountingRange::GoTo(int32_t position, XiDbRowImp& row) { return Deliver(position, row); }

inline bool CountingRange::Seek(XiDbRowImp& row, int32_t) {
  const int32_t key = row.ColumnAt(0)->GetValue().AsLong();
  for (int32_t index = 0; index < MatchingCount(); ++index) {
    if (table_->records[static_cast<size_t>(RecordAt(index))][0] == key)
      return Deliver(index, row);
  }
  return false;
}

inline bool CountingRange::SeekNearest(XiDbRowImp& row, int32_t) {
  const int32_t key = row.ColumnAt(0)->GetValue().AsLong();
  for (int32_t index = 0; index < MatchingCount(); ++index) {
    if (table_->records[static_cast<size_t>(RecordAt(index))][0] >= key)
      return Deliver(index, row);
  }
  return false;
}

inline int32_t CountingRange::CompareRows(XiDbRowImp& first, XiDbRowImp& second) {
  const int32_t a = first.ColumnAt(0)->GetValue().AsLong();
  const int32_t b = second.ColumnAt(0)->GetValue().AsLong();
  return a < b ? -1 : a > b ? 1 : 0;
}

//! A link named `name` of the child's field to the parent's primary key, added to the child (the
//! tests expect it to be accepted). Defined in the tests' support source.
XiDbForeignKey Link(CountingTable& child, const char* field, CountingTable& parent, const char* name);

} // namespace dbviewtest
