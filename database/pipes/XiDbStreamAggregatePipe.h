// The streaming aggregate: the groups of an input that comes in the order of
// its group columns, one group record at a time, each made as soon as the
// input moves on to the next group's values. It holds one group, never the
// whole input nor every group: no look-up finds a record's group, equal
// group values simply follow each other.
//
// The group records of a traversal that reached the end are kept (one per
// group, in order): a later First replays them rather than reading the
// input again, as the memory aggregate does, so a loops join that walks its
// inner input once per outer record reads the aggregate's input once.
//
// It gives what the memory aggregate gives over the same input (the same
// group records, ascending on the group columns, nulls first) only when the
// input's order puts equal group values together in that order; the planner
// offers it only over such inputs, for group columns that hold no text (texts
// group without regard to case, which no stored order follows).
//
// Each input record is copied into the row group with only the columns the
// group columns and the aggregates' arguments read, when those arguments read
// the group through its columns alone; before a group record goes out, the
// record read last is copied whole, so the row group then holds what a copy of
// every record whole would have left there.
#pragma once

#include "database/pipes/XiDbMemorySortPipe.h"

#include <vector>

class XiDbStreamAggregatePipeImp : public XiDbMemoryAggregatePipeImp {
  XI_CHAINED_IDENTITY(XiDbStreamAggregatePipeImp, XiDbMemoryAggregatePipeImp)
public:
  //! The group order must have a column: one group of every record is the memory aggregate's.
  XiDbStreamAggregatePipeImp(const XiDbPipe& input, const XiDbSortOrder& groupOrder,
                             const XiHandle<XiDbAggregateListImp>& aggregates, const XiDbRowGroup& rowGroup);
  ~XiDbStreamAggregatePipeImp() override = default;

  //! The number of groups once a traversal has reached the end, else -1.
  int32_t GetRecordCount() override;
  XiDbRecord& First(XiDbRecord& record) override;
  XiDbRecord& Next(XiDbRecord& record) override;
  void WritePlan(int32_t level) override;

private:
  //! The group of the pending input record and of those after it with equal group values.
  XiDbRecord& NextGroup(XiDbRecord& record);
  //! Whether the probe row's group values equal the group row's.
  bool SameGroup() const;

  XiDbRow group_;          //!< the group being accumulated
  XiDbRow probe_;          //!< the group values of the input record read last
  XiDbRecord pending_;     //!< the first input record of the next group; empty at the end
  std::vector<XiDbRecord> made_; //!< the group records made by the traversal, in order
  size_t replayed_ = 0;          //!< while replaying: the place in made_ of the record delivered last
  int32_t countColumn_ = -1;
  uint8_t hasAverage_ = 0;
  uint8_t complete_ = 0;  //!< made_ holds every group
  uint8_t replaying_ = 0; //!< the traversal delivers made_
};
