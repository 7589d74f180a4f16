/*
 * Walks a dBase table in the order of one index and hands out the records that satisfy a
 * condition. Opening settles the index and its bounds without searching the file; the first First
 * or Count turns them into a first and a last rank. Next reads the record at the current rank into
 * the row group's main row, tests the residual condition there and copies an accepted record to
 * the caller's row. The ranks stay as they are until Open runs again, so later inserts do not move
 * them.
 */
#include "database/dbase/XiDbDBaseRange.h"

#include "database/dbase/XiDbDBaseDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbMessages.h"

XI_DEFINE_IDENTITY(XiDbDBaseTableRangeImp)

namespace {

// The key holds just the values the condition fixes, so it can be shorter than the index; Search
// compares over the key's length.
std::vector<XiValue> Lower(const XiDbIndexBounds& bounds) {
  std::vector<XiValue> key;
  for (int32_t index = 0; index < bounds.LowerCount(); ++index)
    key.push_back(bounds.LowerAt(index));
  return key;
}

std::vector<XiValue> Upper(const XiDbIndexBounds& bounds) {
  std::vector<XiValue> key;
  for (int32_t index = 0; index < bounds.UpperCount(); ++index)
    key.push_back(bounds.UpperAt(index));
  return key;
}

} // namespace

XiDbDBaseTableRangeImp::XiDbDBaseTableRangeImp(XiDbDBaseTableImp& table, XiDbRangeArgumentsImp& arguments)
    : table_(&table) {
  Open(arguments);
}

XiDbDBaseTableRangeImp::~XiDbDBaseTableRangeImp() = default;

void XiDbDBaseTableRangeImp::Open(XiDbRangeArgumentsImp& arguments) {
  bounds_.reset();
  boundsWorkedOut_ = false;
  firstRank_ = lastRank_ = currentRank_ = -1;
  rowGroup_ = arguments.GetRowGroup();
  if (!rowGroup_)
    rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*table_));
  for (int32_t index = 0; index < table_->GetIndexCount(); ++index) {
    auto bounds = std::make_unique<XiDbIndexBounds>(table_->IndexAt(index), arguments.GetCondition(), rowGroup_.Get());
    if (!bounds_ || bounds->IsBetterThan(*bounds_, nullptr))
      bounds_ = std::move(bounds);
  }
}

XiDbSortOrder XiDbDBaseTableRangeImp::GetSortOrder() {
  return bounds_ ? bounds_->GetIndex()->MakeSortOrder(0) : XiDbSortOrder();
}

XiDbDBaseFile* XiDbDBaseTableRangeImp::FileOrReport() {
  XiDbDBaseFile* file = table_->CurrentOpenFile();
  if (file)
    return file;
  const XiString message = xidb::Message(xidb::kMsgDBaseRangeClosed);
  table_->ReportError(xidb::kCodeDriver, message);
  if (table_->GetDatabase())
    table_->GetDatabase()->ReportError(xidb::kCodeDriver, message);
  return nullptr;
}

void XiDbDBaseTableRangeImp::WorkOutBounds(XiDbDBaseFile& file) {
  if (boundsWorkedOut_)
    return;
  boundsWorkedOut_ = true;
  firstRank_ = lastRank_ = currentRank_ = -1;
  // A table without an index leaves the bounds null. All three ranks are then -1, so Count gives 0
  // and First finds nothing.
  if (!bounds_ || file.GetRecordCount() == 0)
    return;
  const XiDbIndexImp& index = *bounds_->GetIndex();
  const XiString& name = index.GetName();
  firstRank_ = bounds_->LowerCount() == 0
                   ? 0
                   : file.Search(name, Lower(*bounds_), bounds_->IsLowerInclusive() ? kDBaseAtLeast : kDBaseAbove);
  if (firstRank_ < 0)
    return;
  if (bounds_->UpperCount() == 0) {
    lastRank_ = static_cast<int32_t>(file.GetRecordCount()) - 1;
  } else if (index.IsUnique() && bounds_->IsExact() && bounds_->UpperCount() == index.FieldCount()) {
    // With ids 1, 3, 5 and the key 4, an at-least search lands on rank 2 (id 5) while the exact
    // search gives -1. Comparing the two keeps id 5 out of the range.
    lastRank_ = file.Search(name, Upper(*bounds_), kDBaseExactly) == firstRank_ ? firstRank_ : -1;
  } else {
    lastRank_ = file.Search(name, Upper(*bounds_), bounds_->IsUpperInclusive() ? kDBaseAtMost : kDBaseBelow);
  }
  // Bounds that enclose nothing can cross: over ids 1 to 5, above 2 and below 3 gives first rank 2
  // and last rank 1. Count recognises an empty range by the -1.
  if (lastRank_ < firstRank_)
    firstRank_ = lastRank_ = -1;
  currentRank_ = firstRank_;
}

bool XiDbDBaseTableRangeImp::ResidualHolds() {
  const XiExpr& residual = bounds_->GetResidual();
  if (!residual)
    return true;
  // A residual that evaluates to null rejects the record, just as false does.
  const XiValue value = residual->Evaluate(rowGroup_->GetContext());
  return value && value.AsBool();
}

int32_t XiDbDBaseTableRangeImp::Count(bool flag) {
  XiDbDBaseFile* file = FileOrReport();
  if (!file)
    return -1;
  WorkOutBounds(*file);
  if (!bounds_ || !bounds_->GetResidual())
    return firstRank_ < 0 ? 0 : lastRank_ - firstRank_ + 1;
  if (flag)
    return -1;
  // Walking needs a row to deliver into, so a copy of the main row serves. The walk leaves the
  // current rank past the end, so a caller in the middle of its own walk must begin again with
  // First.
  const XiDbRow row = XiDbRowImp::MakeCopy(*rowGroup_->GetMainRow());
  int32_t count = 0;
  for (bool found = First(*row); found; found = Next(*row))
    ++count;
  return count;
}

bool XiDbDBaseTableRangeImp::First(XiDbRowImp& row) {
  XiDbDBaseFile* file = FileOrReport();
  if (!file)
    return false;
  WorkOutBounds(*file);
  // Every First starts again at the first rank: a count walks the range to its
  // end, and a First after it must still find the first record.
  currentRank_ = firstRank_;
  return Next(row);
}

bool XiDbDBaseTableRangeImp::Next(XiDbRowImp& row) {
  if (currentRank_ < 0 || !bounds_)
    return false;
  XiDbDBaseFile* file = table_->CurrentOpenFile();
  if (!file)
    return false;
  const XiDbRow main = rowGroup_->GetMainRow();
  const XiString& name = bounds_->GetIndex()->GetName();
  while (currentRank_ <= lastRank_) {
    if (file->ReadRowAtRank(name, currentRank_, *main) == XiDbDBaseFile::kNone)
      return false;
    rowGroup_->PropagateMainChange(); // the group's dependent access rows follow the record
    // Advanced before the residual is tested, so a rejected record is not read again and the next
    // call starts behind a delivered one.
    ++currentRank_;
    if (ResidualHolds()) {
      row.CopyValuesFrom(*main);
      return true;
    }
  }
  return false;
}
