/*
 * Groups equal neighbours with two working rows: group_ accumulates while probe_ takes each later
 * record's group values for comparison. The record that ends a group waits in pending_ and opens
 * the next one, so First must fill pending_ before NextGroup can run. Reaching the end sets
 * complete_, and from then on First replays made_.
 */
#include "database/pipes/XiDbStreamAggregatePipe.h"

#include "core/XiResVariableContext.h"
#include "database/model/XiDbColumn.h"
#include "database/optimizer/XiDbOptOp.h"
#include "database/pipes/XiDbPipesInternal.h"

XI_DEFINE_IDENTITY(XiDbStreamAggregatePipeImp)

XiDbStreamAggregatePipeImp::XiDbStreamAggregatePipeImp(const XiDbPipe& input, const XiDbSortOrder& groupOrder,
                                                       const XiHandle<XiDbAggregateListImp>& aggregates,
                                                       const XiDbRowGroup& rowGroup)
    : XiDbMemoryAggregatePipeImp(input, groupOrder, aggregates, rowGroup) {
  bool hasAverage = false;
  group_ = MakeWorkingRow(&hasAverage, &countColumn_);
  probe_ = MakeWorkingRow(&hasAverage, &countColumn_);
  hasAverage_ = hasAverage ? 1 : 0;
  if (const XiResVariableContext context = probe_->GetMemberScope())
    FindColumnsRead(*context);
}

int32_t XiDbStreamAggregatePipeImp::GetRecordCount() { return complete_ ? static_cast<int32_t>(made_.size()) : -1; }

XiDbRecord& XiDbStreamAggregatePipeImp::First(XiDbRecord& record) {
  replaying_ = complete_;
  if (replaying_) {
    replayed_ = 0;
    return record = made_.empty() ? XiDbRecord() : made_.front();
  }
  // A traversal given up before its end leaves some groups here; they would come twice if the
  // restart kept them.
  made_.clear();
  pending_ = XiDbRecord();
  if (input_)
    input_->First(pending_);
  return NextGroup(record);
}

XiDbRecord& XiDbStreamAggregatePipeImp::Next(XiDbRecord& record) {
  if (!replaying_)
    return NextGroup(record);
  // With two groups, the first Next raises replayed_ to 1 and delivers made_[1], the second raises
  // it to 2 and ends. The first test keeps later calls at the end.
  if (replayed_ >= made_.size() || ++replayed_ == made_.size())
    return record = XiDbRecord();
  return record = made_[replayed_];
}

bool XiDbStreamAggregatePipeImp::SameGroup() const {
  for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i)
    if (xipipe::CompareValues(probe_->ColumnAt(i)->GetValue(), group_->ColumnAt(i)->GetValue()) != 0)
      return false;
  return true;
}

XiDbRecord& XiDbStreamAggregatePipeImp::NextGroup(XiDbRecord& record) {
  if (!pending_ || !rowGroup_) {
    complete_ = 1;
    return record = XiDbRecord();
  }
  const XiResVariableContext context = probe_->GetMemberScope();
  CopyRead(*pending_);
  TakeGroupValues(*group_);
  Accumulate(*group_, true, *context);
  // Kept because pending_ is empty once the input ends, and the row group still needs the record
  // read last.
  XiDbRecord last = pending_;
  for (input_->Next(pending_); pending_; input_->Next(pending_)) {
    CopyRead(*pending_);
    TakeGroupValues(*probe_);
    if (!SameGroup())
      break;
    Accumulate(*group_, false, *context);
    last = pending_;
  }
  // Whoever reads the row group while the group record is out sees the record read last whole.
  if (readsKnown_)
    (pending_ ? pending_ : last)->CopyToRowGroup(*rowGroup_);
  if (hasAverage_ && countColumn_ >= 0)
    DivideAverages(*group_, countColumn_);
  // A new record for each group, since the next call fills group_ again.
  made_.push_back(XiDbRecord(new XiDbMemoryRecordImp(*group_)));
  return record = made_.back();
}

void XiDbStreamAggregatePipeImp::WritePlan(int32_t level) {
  XiDbOptTracePrintf("%sStreamAggregate[%s]", xipipe::Indent(level).c_str(), PlanText().c_str());
  if (input_)
    input_->WritePlan(level + 1);
}
