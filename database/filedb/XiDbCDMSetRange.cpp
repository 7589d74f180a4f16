/*
 * Walks the records linked to one row, from a list of record numbers fetched in the constructor.
 * Each number is read into the target table's record buffer, decoded into the group's main row
 * when there is one, tested against the filter there, and then decoded into the caller's row.
 * Count with a filter runs this same walk, so it moves the cursor and needs a new First
 * afterwards.
 */
#include "database/filedb/XiDbCDMSetRange.h"

#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/XiDbCDMSet.h"
#include "database/store/CdmFieldValue.h"

XI_DEFINE_IDENTITY(XiDbCDMSetRangeImp)

XiDbCDMSetRangeImp::XiDbCDMSetRangeImp(XiDbCDMSetImp& set, XiDbRowImp& row, bool reverse)
    : records_(set.LinkedRecords(row, reverse)) {
  XiDbTableImp* target = reverse ? set.GetFirstTable() : set.GetSecondTable();
  if (target && target->OpenStorage())
    target_ = static_cast<XiDbFileTableImp*>(target);
  // One past the last number, because Next decrements before it reads: with three records the walk
  // visits 2, 1, 0.
  cursor_ = static_cast<int32_t>(records_.size());
}

void XiDbCDMSetRangeImp::Open(XiDbRangeArgumentsImp& arguments) {
  filter_ = arguments.GetCondition();
  rowGroup_ = arguments.GetRowGroup();
  mainRow_ = rowGroup_ ? rowGroup_->GetMainRow() : XiDbRow();
}

int32_t XiDbCDMSetRangeImp::Count(bool quick) {
  if (!filter_)
    return static_cast<int32_t>(records_.size());
  if (quick)
    return -1;
  if (!target_)
    return 0;
  const XiDbRow row = mainRow_ ? mainRow_ : XiDbRowImp::MakeForTable(*target_);
  int32_t count = 0;
  for (bool found = First(*row); found; found = Next(*row))
    ++count;
  return count;
}

bool XiDbCDMSetRangeImp::First(XiDbRowImp& row) {
  cursor_ = static_cast<int32_t>(records_.size());
  return Next(row);
}

bool XiDbCDMSetRangeImp::Matches() {
  if (!filter_)
    return true;
  XiExprContextImp context(1);
  const XiValue value = filter_->Evaluate(context);
  return value && !value->IsNull() && value.AsBool();
}

bool XiDbCDMSetRangeImp::Next(XiDbRowImp& row) {
  if (!target_)
    return false;
  while (--cursor_ >= 0) {
    target_->MakeDatabaseCurrent();
    if (!target_->ReadRecord(records_[static_cast<size_t>(cursor_)]))
      continue;
    XiDbRowImp& main = mainRow_ ? *mainRow_ : row;
    cdm::DecodeRecordIntoRow(target_->GetRecordBuffer(), main);
    if (rowGroup_)
      rowGroup_->PropagateMainChange();
    if (!Matches())
      continue;
    // The record buffer still holds the accepted record, so it is decoded again instead of being
    // read twice.
    if (&main != &row)
      cdm::DecodeRecordIntoRow(target_->GetRecordBuffer(), row);
    return true;
  }
  cursor_ = -1;
  return false;
}
