// The range of a build-2 table: opening turns the request into an optimizer
// query, lets the optimizer choose a plan and keeps the plan's pipe tree;
// positioning then reads that tree. A plan that is one index scan (outside
// distinct mode) allows random access: the range moves it to the last record or to any index and
// searches by key by halving over it, reading only the records it looks at.
// Any other plan delivers its records in turn, and every record fetched is
// kept in delivery order: moving backwards, jumping to an index, counting and
// searching by key are served from that list, fetching further records as
// far as needed.
//
// When the plan's order is longer than the one asked for and begins with it,
// the range is in distinct mode: of the records equal in the caller's order
// (texts without regard to case) only the first is kept, and the count comes
// from fetching. A successful move copies the record into the request's row
// group and, with a row other than the group's main row, into that row too.
#pragma once

#include "core/BlockPool.h"
#include "core/XiArray.h"
#include "database/filedb/XiDbRecord.h"
#include "database/model/XiDbRange.h"
#include "database/pipes/XiDbPipe.h"

#include <cstdint>

class XiDbCDM2TableImp;

class XiDbCDM2TableRangeImp : public XiDbRangeImp, public XiPooled<XiDbCDM2TableRangeImp, 25> {
  XI_ROOT_IDENTITY(XiDbCDM2TableRangeImp)
public:
  XiDbCDM2TableRangeImp(XiDbCDM2TableImp& table, XiDbRangeArgumentsImp& arguments);
  ~XiDbCDM2TableRangeImp() override = default;

  XiDbSortOrder GetSortOrder() override { return sortOrder_; }
  //! The columns of an aggregate query's records; empty otherwise.
  XiDbRow GetResultRow() override { return aggregateRow_; }
  bool IsScrollable() override { return true; }
  //! Builds the plan; a second open keeps what was fetched.
  void Open(XiDbRangeArgumentsImp& arguments) override;
  //! The plan's count when it knows it; otherwise -1 with quick, else every record fetched and counted.
  int32_t Count(bool quick) override;
  //! The plan applies the whole condition.
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp& row) override;
  //! Continues the plan; never starts it.
  bool Next(XiDbRowImp& row) override;
  int32_t GetPosition() override { return position_; }
  bool Last(XiDbRowImp& row) override;
  bool Previous(XiDbRowImp& row) override;
  //! A record whose order columns equal the key row's (binary search over the delivery order).
  bool Seek(XiDbRowImp& key, int32_t mode) override;
  bool GoTo(int32_t index, XiDbRowImp& row) override;
  //! The first record not before the key, or the last record.
  bool SeekNearest(XiDbRowImp& key, int32_t mode) override;
  //! The two rows' values in the order: -1, 0 or 1.
  int32_t CompareRows(XiDbRowImp& first, XiDbRowImp& second) override;

  const XiDbPipe& GetPlan() const { return plan_; }
  int32_t FetchedCount() const { return fetched_.Count(); }

private:
  //! Keeps the record unless distinct mode finds it equal to the last kept one.
  bool AppendFetched(const XiDbRecord& record);
  void FetchAll();
  //! FetchAll for a search by the key: the plan's filters read each record into the range's row
  //! group, where the key often stands and where its joined columns are read, so the group's and
  //! the key's values are put back after the fetch.
  void FetchAllKeeping(XiDbRowImp& key);
  //! Fetches until the list holds more than index records; false at the end.
  bool FetchTo(int32_t index);
  const XiDbRecord& FetchedAt(int32_t index) const { return *fetched_.SlotAt(index); }
  //! The record at the index: the plan's own with random access, else the
  //! fetched one (fetching as far as needed); empty past the end.
  XiDbRecord RecordAt(int32_t index);
  void AfterMove(XiDbRowImp& row, XiDbRecordImp& record);
  //! Compares two records in the order: -1, 0 or 1.
  int32_t CompareRecords(XiDbRecordImp& first, XiDbRecordImp& second);
  //! Compares the record with the key in the order: -1, 0 or 1.
  int32_t CompareRecordWithKey(XiDbRecordImp& record, XiDbRowImp& key);
  //! The key's value of the order column: the key row's column for the main table, else the group's.
  XiValue KeyValue(XiDbRowImp& key, const XiDbArrayPositionImp& position) const;
  //! The binary search; the index of an equal record, or -1 with position at the last record looked at.
  int32_t Search(XiDbRowImp& key);

  XiDbCDM2TableImp* table_; //!< the table that made the range; not counted
  XiDbPipe plan_;
  XiDbSortOrder sortOrder_;
  XiDbRowGroup rowGroup_;
  int32_t position_ = -1;
  uint8_t distinct_ = 0; //!< drop records equal to the last kept one in sortOrder_
  uint8_t atEnd_ = 0;
  uint8_t random_ = 0; //!< the plan allows random access: nothing is kept in the fetched list
  XiTypedArray<XiDbRecord> fetched_{1000};
  XiDbRow aggregateRow_;
};
