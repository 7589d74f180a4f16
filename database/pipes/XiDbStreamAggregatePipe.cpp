#include "database/pipes/XiDbStreamAggregatePipe.h"

#include "core/XiResVariableContext.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbColumn.h"
#include "database/optimizer/XiDbOptOp.h"
#include "database/pipes/XiDbPipesInternal.h"

XI_DEFINE_IDENTITY(XiDbStreamAggregatePipeImp)

namespace {

//! Appends the position of the group's column that holds the variable; false when none does.
bool AppendColumnOf(const XiVariableImp* variable, const XiDbRowGroupImp& group,
                    std::vector<XiDbArrayPosition>& columns) {
  for (int32_t rowIndex = 0; variable && rowIndex < group.AccessRowCount(); ++rowIndex) {
    const XiDbAccessRow& accessRow = group.AccessRowAt(rowIndex);
    const XiDbRow row = accessRow ? accessRow->GetRow() : XiDbRow();
    for (int32_t column = 0; row && column < row->GetColumnCount(); ++column) {
      if (row->ColumnAt(column)->GetVariable().Get() == variable) {
        columns.push_back(XiDbArrayPosition(new XiDbArrayPositionImp(rowIndex, column)));
        return true;
      }
    }
  }
  return false;
}

//! Whether an operator reads nothing but its operands' values: arithmetic, comparisons and logic.
//! Indexes, members, assignments and steps may reach a value otherwise.
bool ReadsOnlyOperands(XiExprOperator op) {
  return op >= XiExprOperator::Plus && op <= XiExprOperator::Conditional;
}

//! Appends the group's columns the expression reads; false when it may read the group otherwise
//! than through its columns' variables (a call, a member, a name bound at run time, a variable of
//! no column).
bool AppendColumnsRead(XiExprImp& expression, XiExprContextImp& context, const XiDbRowGroupImp& group,
                       std::vector<XiDbArrayPosition>& columns) {
  if (expression.HasRunTimeBinding())
    return false;
  if (expression.IsVariable()) {
    const XiExprVariable variable = expression.GetVariable(context);
    return AppendColumnOf(variable.Get(), group, columns);
  }
  if (expression.IsConstant())
    return true;
  if (!ReadsOnlyOperands(expression.GetOperator()))
    return false;
  for (int32_t index = 0;; ++index) {
    const XiExpr operand = expression.GetOperand(index);
    if (!operand)
      return true;
    if (!AppendColumnsRead(*operand, context, group, columns))
      return false;
  }
}

} // namespace

XiDbStreamAggregatePipeImp::XiDbStreamAggregatePipeImp(const XiDbPipe& input, const XiDbSortOrder& groupOrder,
                                                       const XiHandle<XiDbAggregateListImp>& aggregates,
                                                       const XiDbRowGroup& rowGroup)
    : XiDbMemoryAggregatePipeImp(input, groupOrder, aggregates, rowGroup) {
  bool hasAverage = false;
  group_ = MakeWorkingRow(&hasAverage, &countColumn_);
  probe_ = MakeWorkingRow(&hasAverage, &countColumn_);
  hasAverage_ = hasAverage ? 1 : 0;
  FindColumnsRead();
}

void XiDbStreamAggregatePipeImp::FindColumnsRead() {
  if (!rowGroup_ || !groupOrder_ || !aggregates_)
    return;
  for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i)
    reads_.push_back(groupOrder_->ColumnAt(i)->GetPosition());
  const XiResVariableContext context = probe_->GetMemberScope();
  for (int32_t i = 0; i < aggregates_->Count(); ++i) {
    const XiDbAggregate& aggregate = aggregates_->At(i);
    // A count evaluates no argument.
    if (aggregate->GetKind() == XiDbAggregateImp::kCount || !aggregate->GetArgument())
      continue;
    if (!context || !AppendColumnsRead(*aggregate->GetArgument(), *context, *rowGroup_, reads_))
      return;
  }
  readsKnown_ = 1;
}

void XiDbStreamAggregatePipeImp::CopyRead(XiDbRecordImp& record) {
  if (readsKnown_)
    record.CopyColumnsToRowGroup(*rowGroup_, reads_);
  else
    record.CopyToRowGroup(*rowGroup_);
}

int32_t XiDbStreamAggregatePipeImp::GetRecordCount() { return complete_ ? static_cast<int32_t>(made_.size()) : -1; }

XiDbRecord& XiDbStreamAggregatePipeImp::First(XiDbRecord& record) {
  replaying_ = complete_;
  if (replaying_) {
    replayed_ = 0;
    return record = made_.empty() ? XiDbRecord() : made_.front();
  }
  made_.clear();
  pending_ = XiDbRecord();
  if (input_)
    input_->First(pending_);
  return NextGroup(record);
}

XiDbRecord& XiDbStreamAggregatePipeImp::Next(XiDbRecord& record) {
  if (!replaying_)
    return NextGroup(record);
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
  made_.push_back(XiDbRecord(new XiDbMemoryRecordImp(*group_)));
  return record = made_.back();
}

void XiDbStreamAggregatePipeImp::WritePlan(int32_t level) {
  XiDbOptTracePrintf("%sStreamAggregate[%s]", xipipe::Indent(level).c_str(), PlanText().c_str());
  if (input_)
    input_->WritePlan(level + 1);
}
