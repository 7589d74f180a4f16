/*
 * Reads one file table through one of its indexes and delivers the records in index order. Both
 * pipes run one store search, keep the record numbers it collects and build a stored record when
 * the cursor lands on one; First rewinds the cursor and Next moves it. The full scan's list runs
 * backwards, so its cursor counts down, while the filter's list runs forwards and its cursor
 * counts up. Both searches write to the table's record buffer to set up the key, so whatever it
 * held for the index's fields is lost.
 */
#include "database/pipes/XiDbIndexScanPipe.h"

#include "database/optimizer/XiDbOptOp.h"
#include "database/pipes/XiDbPipesInternal.h"
#include "database/store/CdmFieldValue.h"
#include "database/store/CdmStore.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiDbCDMIndexScanPipeImp)
XI_DEFINE_IDENTITY(XiDbCDMIndexedFilterPipeImp)

namespace {

//! The bound's bytes as the field stores its values: the value is first
//! taken into the field's own type, so a number meets a column that stores
//! its numbers as padded text in that form.
bool EncodeBound(const XiDbFieldImp& field, const XiValue& bound, CdmVec* vector) {
  // A missing value makes no key. For an equality on a prefix column this ends the filter's search
  // without records; the range column's bounds are tested before they get here.
  if (!bound)
    return false;
  XiValue stored = XiValue::InitOfType(field.GetType());
  stored->CopyFrom(*bound);
  return cdm::EncodeFieldValue(*stored, vector) != 0;
}

} // namespace

// Index scan ----------------------------------------------------------------------------

XiDbCDMIndexScanPipeImp::XiDbCDMIndexScanPipeImp(const XiHandle<XiDbCDM2TableImp>& table, int32_t tablePosition,
                                                 const XiDbIndex& index)
    : table_(table.Get()), index_(index), tablePosition_(tablePosition) {}

bool XiDbCDMIndexScanPipeImp::Search() {
  if (!table_ || !index_ || !table_->OpenStorage())
    return false;
  if (result_)
    return result_->count > 0;
  int32_t k = 0;
  if (!xipipe::FindKeyIndex(*table_, *index_, &k))
    return false;
  CdmVec* const* buffer = table_->GetRecordBuffer();
  // The buffer belongs to the table and may still hold values from another read. With the index's
  // fields empty, the search below starts from the empty key.
  for (int32_t i = 0; i < index_->FieldCount(); ++i)
    buffer[index_->IndexFieldAt(i).GetField()->GetPosition()]->count = 0;
  if ((result_ = table_->KeptScan(k)))
    return result_->count > 0;
  // Room for every record at once: the store's vectors grow by 256 bytes at
  // a time, so collecting a large table into a small one copies it over and
  // over. The table keeps its count once it has been asked (the plan asked).
  CdmVec* list = cdm_vec_new(4, std::max(1, table_->GetRecordCount()));
  if (!list)
    return false;
  // The table may hold the same list after this pipe is gone, so the last holder frees it, with
  // the function that matches cdm_vec_new. From here on result_ also marks the search as done.
  result_ = std::shared_ptr<const CdmVec>(list, [](const CdmVec* owned) { cdm_vec_free(const_cast<CdmVec*>(owned)); });
  if (!xipipe::Search(*table_, cdm::SearchOp::GreaterEqual, k, list, 0))
    return false;
  // Reached after a successful search, so a list from a failed one is not handed to the next scan.
  table_->KeepScan(k, result_);
  return true;
}

// The index is a place in the descending list, not in index order: 0 is the last record of the
// index and count - 1 the first. It is not checked here, so the caller must have a list and a
// place inside it.
XiDbRecord XiDbCDMIndexScanPipeImp::MakeRecord(int32_t index) {
  return XiDbRecord(new XiDbCDMRecordImp(xipipe::StoredFieldsOf(fields_, table_, tablePosition_, wanted_),
                                         xipipe::RecordNumberAt(*result_, index)));
}

int32_t XiDbCDMIndexScanPipeImp::GetRecordCount() {
  if (!result_) {
    XiDbRecord dropped;
    // Runs the search through First, which also moves the cursor. A count asked for before First
    // therefore leaves the pipe on its first record, and a count asked for later leaves the cursor
    // alone.
    First(dropped);
  }
  return result_ ? result_->count : 0;
}

XiDbSortOrder& XiDbCDMIndexScanPipeImp::GetSortOrder(XiDbSortOrder& order) {
  return order = xipipe::StoredOrder(index_.Get(), tablePosition_);
}

void XiDbCDMIndexScanPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  if (position && position->GetRowIndex() == tablePosition_) {
    xipipe::AddUniquePosition(wanted_, position);
    fields_ = XiDbStoredFields();
  }
}

XiDbRecord& XiDbCDMIndexScanPipeImp::First(XiDbRecord& record) {
  cursor_ = 0;
  if (!Search())
    return record = XiDbRecord();
  // One past the first record in index order, which is the list's last entry; Next steps down
  // before it reads. With 5 records the cursor goes from 5 to 4 and entry 4 is delivered.
  cursor_ = result_->count;
  return Next(record);
}

XiDbRecord& XiDbCDMIndexScanPipeImp::Next(XiDbRecord& record) {
  // At the end the cursor stays at 0, on the last record. Further calls give the null handle
  // again, and Previous then delivers the record before the last.
  if (!result_ || cursor_ <= 0)
    return record = XiDbRecord();
  --cursor_;
  return record = MakeRecord(cursor_);
}

XiDbRecord& XiDbCDMIndexScanPipeImp::MakeNullRecord(XiDbRecord& record) {
  return record = XiDbRecord(new XiDbNullRecordImp(tablePosition_));
}

void XiDbCDMIndexScanPipeImp::WritePlan(int32_t level) {
  XiDbOptTracePrintf("%sScan[%s,%d,%s]", xipipe::Indent(level).c_str(), table_ ? table_->GetName().GetText() : "",
                     tablePosition_, index_ ? index_->GetName().GetText() : "");
}

XiDbRecord& XiDbCDMIndexScanPipeImp::Last(XiDbRecord& record) {
  cursor_ = 0;
  if (!Search())
    return record = XiDbRecord();
  return record = MakeRecord(0);
}

XiDbRecord& XiDbCDMIndexScanPipeImp::Previous(XiDbRecord& record) {
  // The first record sits at count - 1, so there is nothing before it. The cursor stays there and
  // Next goes on with the second record.
  if (!result_ || cursor_ >= result_->count - 1)
    return record = XiDbRecord();
  ++cursor_;
  return record = MakeRecord(cursor_);
}

XiDbRecord& XiDbCDMIndexScanPipeImp::RecordAt(int32_t index, XiDbRecord& record) {
  // A move to a record may be the first positioning: the scan runs then.
  if (!result_ && index >= 0)
    (void)Search();
  if (!result_ || index < 0 || index >= result_->count)
    return record = XiDbRecord();
  // Turns an index order position into a list place: with 5 records, position 0 is entry 4 and
  // position 4 is entry 0. Next and Previous carry on from there.
  cursor_ = result_->count - 1 - index;
  return record = MakeRecord(cursor_);
}

// Indexed filter --------------------------------------------------------------------------

XiDbCDMIndexedFilterPipeImp::XiDbCDMIndexedFilterPipeImp(const XiHandle<XiDbCDM2TableImp>& table,
                                                         int32_t tablePosition, const XiDbOptPlanIndex& planIndex)
    : table_(table.Get()), planIndex_(planIndex), tablePosition_(tablePosition) {
  if (!planIndex_)
    return;
  // With range column 2 this wants index columns 0, 1 and 2. A negative range column wants none,
  // and Search then finds nothing.
  for (int32_t i = 0; i <= planIndex_->GetRangeColumn() && i < planIndex_->ColumnCount(); ++i)
    wanted_.Append(XiDbArrayPosition(new XiDbArrayPositionImp(tablePosition_, FieldPosition(i))));
}

XiDbCDMIndexedFilterPipeImp::~XiDbCDMIndexedFilterPipeImp() {
  if (result_)
    cdm_vec_free(result_);
}

int32_t XiDbCDMIndexedFilterPipeImp::FieldPosition(int32_t column) const {
  return planIndex_->GetIndex()->IndexFieldAt(column).GetField()->GetPosition();
}

bool XiDbCDMIndexedFilterPipeImp::Search() {
  if (!table_ || !planIndex_ || !planIndex_->GetIndex() || !table_->OpenStorage())
    return false;
  if (result_)
    return result_->count > 0;
  const int32_t r = planIndex_->GetRangeColumn();
  int32_t k = 0;
  // The list is allocated last, so a missing range column or key index leaves result_ null and a
  // later call tries again. Once it exists, the search counts as done, even if a bound below
  // cannot be encoded.
  if (r < 0 || !xipipe::FindKeyIndex(*table_, *planIndex_->GetIndex(), &k) || !(result_ = cdm_vec_new(4, 1)))
    return false;
  CdmVec* const* buffer = table_->GetRecordBuffer();
  const XiDbIndexImp& index = *planIndex_->GetIndex();
  for (int32_t i = 0; i < index.FieldCount(); ++i)
    buffer[FieldPosition(i)]->count = 0;
  // The equalities are stored as lower bounds of the columns before the range column.
  for (int32_t i = 0; i < r; ++i) {
    if (!EncodeBound(*index.IndexFieldAt(i).GetField(), planIndex_->LowerAt(i), buffer[FieldPosition(i)]))
      return false;
  }
  const XiValue& lower = planIndex_->LowerAt(r);
  const XiValue& upper = planIndex_->UpperAt(r);
  // Equal bounds make the range column one more equality. With range column 1 the search compares
  // 2 fields, the prefix column and this one.
  if (lower && upper && xipipe::CompareValues(lower, upper) == 0) {
    if (!EncodeBound(*index.IndexFieldAt(r).GetField(), lower, buffer[FieldPosition(r)]))
      return false;
    return xipipe::Search(*table_, cdm::SearchOp::Equal, k, result_, r + 1);
  }
  // One walk of the index from the lower bound to the upper one: the bounds
  // are the equality prefix followed by the range column's bound, or the
  // prefix alone on a side without a bound.
  cdm::Store* store = cdm::cdm_current_store();
  if (!store || table_->GetTableNumber() == 0)
    return false;
  cdm::IndexLayer& indexes = store->Indexes();
  // The bound entries take the key's fields from the selected table: select
  // this one first, not whichever table the store read last.
  if (!indexes.SelectTable(table_->GetTableNumber()))
    return false;
  const auto entryOf = [&](const XiValue& bound, std::vector<uint8_t>& entry, cdm::IndexLayer::Bound& place,
                           bool inclusive) {
    // A side without a bound is marked by the prefix alone and has to include it. With range
    // column 1 and no upper bound, the walk runs to the end of the entries that share column 0's
    // value; an exclusive end would leave them all out.
    place.inclusive = inclusive || !bound;
    place.n = bound ? r + 1 : r;
    if (place.n == 0)
      return true; // no prefix and no bound: the start or the end of the index
    if (bound && !EncodeBound(*index.IndexFieldAt(r).GetField(), bound, buffer[FieldPosition(r)]))
      return false;
    entry = indexes.CompositeEntry(table_->GetTableNumber(), k, buffer, -1, place.n);
    // The place points into the caller's vector, so both entry vectors must live, unchanged, until
    // CollectBetween returns. Each side needs its own, because both bounds are encoded into the
    // same buffer field, one after the other.
    place.entry = entry.data();
    return true;
  };
  std::vector<uint8_t> lowerEntry;
  std::vector<uint8_t> upperEntry;
  cdm::IndexLayer::Bound from;
  cdm::IndexLayer::Bound to;
  if (!entryOf(lower, lowerEntry, from, planIndex_->IsLowerInclusive()) ||
      !entryOf(upper, upperEntry, to, planIndex_->IsUpperInclusive()))
    return false;
  return indexes.CollectBetween(table_->GetTableNumber(), k, from, to, result_) != 0 && result_->count > 0;
}

int32_t XiDbCDMIndexedFilterPipeImp::GetRecordCount() {
  if (!result_) {
    XiDbRecord dropped;
    First(dropped);
  }
  return result_ ? result_->count : 0;
}

XiDbSortOrder& XiDbCDMIndexedFilterPipeImp::GetSortOrder(XiDbSortOrder& order) {
  return order = xipipe::StoredOrder(planIndex_ ? planIndex_->GetIndex().Get() : nullptr, tablePosition_);
}

void XiDbCDMIndexedFilterPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  if (position && position->GetRowIndex() == tablePosition_) {
    xipipe::AddUniquePosition(wanted_, position);
    fields_ = XiDbStoredFields();
  }
}

XiDbRecord& XiDbCDMIndexedFilterPipeImp::First(XiDbRecord& record) {
  // One before the first entry, as Next steps up before it reads.
  cursor_ = -1;
  if (!Search())
    return record = XiDbRecord();
  return Next(record);
}

XiDbRecord& XiDbCDMIndexedFilterPipeImp::Next(XiDbRecord& record) {
  if (!result_ || cursor_ >= result_->count - 1)
    return record = XiDbRecord();
  ++cursor_;
  return record = XiDbRecord(new XiDbCDMRecordImp(xipipe::StoredFieldsOf(fields_, table_, tablePosition_, wanted_),
                                                  xipipe::RecordNumberAt(*result_, cursor_)));
}

XiDbRecord& XiDbCDMIndexedFilterPipeImp::MakeNullRecord(XiDbRecord& record) {
  return record = XiDbRecord(new XiDbNullRecordImp(tablePosition_));
}

// An equality on 7 and a range from 3 to 9 come out as "( 7 3-9 )", followed by the marks for
// inclusive ends. A side without a bound leaves its place beside the dash empty.
void XiDbCDMIndexedFilterPipeImp::WritePlan(int32_t level) {
  std::string bounds = "( ";
  const int32_t r = planIndex_ ? planIndex_->GetRangeColumn() : -1;
  for (int32_t i = 0; i < r; ++i)
    bounds += xipipe::ValueText(planIndex_->LowerAt(i)) + " ";
  if (r >= 0 && planIndex_->LowerAt(r))
    bounds += xipipe::ValueText(planIndex_->LowerAt(r));
  bounds += "-";
  if (r >= 0 && planIndex_->UpperAt(r))
    bounds += xipipe::ValueText(planIndex_->UpperAt(r));
  bounds += " )";
  if (planIndex_ && planIndex_->IsLowerInclusive())
    bounds += " IncludeStart";
  if (planIndex_ && planIndex_->IsUpperInclusive())
    bounds += " IncludeEnd";
  const XiDbIndex index = planIndex_ ? planIndex_->GetIndex() : XiDbIndex();
  XiDbOptTracePrintf("%sIndexedFilter[%s,%d,%s,%s]", xipipe::Indent(level).c_str(),
                     table_ ? table_->GetName().GetText() : "", tablePosition_,
                     index ? index->GetName().GetText() : "", bounds.c_str());
}
