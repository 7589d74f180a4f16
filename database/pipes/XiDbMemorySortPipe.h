// The pipes that read their whole input into memory before they deliver:
//
//   memory sort        the input's records in another order; records equal in
//                      every sort column keep their input order, and only a
//                      sort that makes distinct rows drops the later ones
//   memory aggregate   one record per group of equal group-column values, with
//                      SUM, AVG, MIN, MAX and COUNT; the group record's row has
//                      the group columns, one column per aggregate and, for an
//                      AVG without a COUNT, the hidden count "KRAverageCount"
//
// Both load once, on the first First or GetRecordCount; a later First starts a
// new traversal. The sort takes each record's sort values once and sorts them
// in a vector (plain numbers as one packed word per record and column, a first
// column of texts and nulls by the texts' collation keys, a word at a time); the
// aggregate keeps its groups in a skip list of record entries and finds a group
// of one plain number by that number once it is known. Each input record is
// copied into the row group with only the columns the group columns and the
// aggregates' arguments read, when those arguments read the group through its
// columns alone; once the groups are made, the last record is copied whole, so
// the row group holds what a copy of every record whole would have left there.
#pragma once

#include "core/XiSkipList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbRecord.h"
#include "database/model/XiDbAggregate.h"
#include "database/pipes/XiDbPipe.h"

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace xipipe {

//! A buffered record entry; the sequence number keeps equal entries in the order they came.
struct BufferedEntry {
  XiDbRecordEntry entry;
  int64_t sequence = 0;
};

//! Sorts 64-bit words on their high 32 bits, unsigned; words equal there keep their order.
void SortOnHighWords(std::vector<uint64_t>& words);

//! The places (0, 1, ...) of the entries whose sort values stand in the prepared values, one per
//! column of the order each, in the order a stable sort by the prepared values' Compare gives,
//! where the order's first column holds only texts and nulls; empty otherwise, or where the
//! texts' sort keys cannot be made. With equal given, equal[i] tells whether the entry at i
//! compares equal with the one before it.
std::optional<std::vector<uint32_t>> OrderOnTextKeys(const XiDbPreparedEntryValues& prepared, size_t entries,
                                                     const XiDbSortOrderImp& order, std::vector<uint8_t>* equal);

//! A skip list that owns its buffered entries.
class EntryBuffer {
public:
  EntryBuffer() = default;
  ~EntryBuffer();
  EntryBuffer(const EntryBuffer&) = delete;
  EntryBuffer& operator=(const EntryBuffer&) = delete;

  //! Inserts the entry; with distinct an entry equal to one held is dropped (false).
  bool Insert(const XiDbRecordEntry& entry, bool distinct);
  //! The entry whose record equals the key row in the sort order's columns, or null.
  BufferedEntry* FindByRow(const XiDbRowImp& keyRow) const;
  XiSkipList& List() { return list_; }
  int32_t Count() const { return list_.Count(); }

private:
  XiSkipList list_;
  int64_t sequence_ = 0;
};

} // namespace xipipe

class XiDbMemorySortPipeImp : public XiDbPipeImp {
  XI_ROOT_IDENTITY(XiDbMemorySortPipeImp)
public:
  //! Announces the order's columns to the input; distinct drops records equal in every sort column.
  XiDbMemorySortPipeImp(const XiDbPipe& input, const XiDbSortOrder& order, bool distinct = false);
  //! Lets the records go in the order they came rather than the sorted one.
  ~XiDbMemorySortPipeImp() override;

  int32_t GetRecordCount() override;
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override;
  void AddWantedColumn(const XiDbArrayPosition& position) override;
  XiDbRecord& First(XiDbRecord& record) override;
  XiDbRecord& Next(XiDbRecord& record) override;
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override;
  void WritePlan(int32_t level) override;

private:
  void Load();
  //! Whether every sort value is a plain LongInt, a null or no value at all: those compare as their
  //! numbers do, a null before every number and no value before a null, so the sort orders plain
  //! numbers (numbers_) and, where some value has no number, their ranks (ranks_) instead.
  bool TakePlainNumbers();
  //! Sorts the records on columns of plain numbers by one compact word each, a column at a time.
  void SortPlainKeys(const std::vector<uint8_t>& descending);
  //! Sorts the keys (number above input place) stably on the ranks of the column's values.
  void SortOnRanks(std::vector<uint64_t>& keys, size_t column, bool descending) const;
  //! Keeps the records in the order of the places, dropping for a distinct sort each one equal to the one before.
  void Gather(const std::vector<uint32_t>& places, const std::vector<uint8_t>& equal);

  XiDbPipe input_;
  XiDbSortOrder order_;
  uint8_t distinct_;
  uint8_t loaded_ = 0;
  //! A record and where the values of its sort columns start in values_.
  struct SortedRecord {
    XiDbRecord record;
    size_t values;
  };
  //! The sort values of every record side by side, one per order column each:
  //! one vector for the whole input rather than one per record.
  std::vector<SortedRecord> sorted_;
  std::vector<XiValue> values_;
  //! values_ as numbers (0 for a value without one), when TakePlainNumbers found them plain.
  std::vector<int32_t> numbers_;
  enum : uint8_t { kNoValue = 0, kNullValue = 1, kNumberValue = 2 };
  //! The rank of each value of values_, where some value has no number; else empty.
  std::vector<uint8_t> ranks_;
  //! The traversal's record in sorted_; past every record until the first First.
  size_t position_ = static_cast<size_t>(-1);
};

class XiDbMemoryAggregatePipeImp : public XiDbPipeImp {
  XI_ROOT_IDENTITY(XiDbMemoryAggregatePipeImp)
public:
  //! An empty group order groups nothing: one group of every record.
  XiDbMemoryAggregatePipeImp(const XiDbPipe& input, const XiDbSortOrder& groupOrder,
                             const XiHandle<XiDbAggregateListImp>& aggregates, const XiDbRowGroup& rowGroup);
  ~XiDbMemoryAggregatePipeImp() override = default;

  int32_t GetRecordCount() override;
  //! The group columns, ascending, at row index 0 of the group records.
  XiDbSortOrder& GetSortOrder(XiDbSortOrder& order) override;
  void AddWantedColumn(const XiDbArrayPosition&) override {}
  XiDbRecord& First(XiDbRecord& record) override;
  XiDbRecord& Next(XiDbRecord& record) override;
  XiDbRecord& MakeNullRecord(XiDbRecord& record) override;
  void WritePlan(int32_t level) override;

protected:
  // What the streaming aggregate shares: the group rows and how they add up.

  //! The working row: group columns, aggregate columns and the hidden count.
  XiDbRow MakeWorkingRow(bool* hasAverage, int32_t* countColumn);
  //! The group columns' values of the row group's current record into the working row.
  void TakeGroupValues(XiDbRowImp& working) const;
  void Accumulate(XiDbRowImp& group, bool fresh, XiExprContextImp& context);
  //! Each AVG column of the group row divided by the row's count.
  void DivideAverages(XiDbRowImp& row, int32_t countColumn) const;
  //! The plan line's text: the group columns and the aggregates.
  std::string PlanText() const;
  //! Works out reads_ (the group columns and the columns the aggregates' arguments read) with the
  //! context the arguments are evaluated in.
  void FindColumnsRead(XiExprContextImp& context);
  //! The record into the row group: the columns read, or every column where those are not known.
  void CopyRead(XiDbRecordImp& record);

  XiDbPipe input_;
  XiDbSortOrder groupOrder_;
  XiHandle<XiDbAggregateListImp> aggregates_;
  XiDbRowGroup rowGroup_;
  XiDbSortOrder outputOrder_;
  std::vector<XiDbArrayPosition> reads_; //!< the row group's columns that grouping and accumulating read
  uint8_t readsKnown_ = 0; //!< reads_ holds every column they read: the rest need not be copied

private:
  void Load();
  //! The group value of a working row grouped on one column, when it is a plain number.
  std::optional<int32_t> PlainGroupNumber(const XiDbRowImp& working) const;
  //! The row of the working row's group, or null when the group is new.
  XiDbRowImp* FindGroup(const XiDbRowImp& working);
  //! Adds the working row's values as a new group.
  void AddGroup(const XiDbRowImp& working);

  uint8_t loaded_ = 0;
  xipipe::EntryBuffer buffer_;
  //! The groups of plain numbers by their number, beside their place in buffer_.
  std::unordered_map<int32_t, XiDbRowImp*> numberGroups_;
  std::unique_ptr<XiSkipListIter> traversal_;
};
