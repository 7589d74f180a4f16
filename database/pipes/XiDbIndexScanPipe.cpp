#include "database/pipes/XiDbIndexScanPipe.h"

#include "database/optimizer/XiDbOptOp.h"
#include "database/pipes/XiDbPipesInternal.h"
#include "database/store/CdmFieldValue.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiDbCDMIndexScanPipeImp)
XI_DEFINE_IDENTITY(XiDbCDMIndexedFilterPipeImp)

namespace {

//! The bound's bytes as the field stores its values: the value is first
//! taken into the field's own type, so a number meets a column that stores
//! its numbers as padded text in that form.
bool EncodeBound(const XiDbFieldImp& field, const XiValue& bound, CdmVec* vector) {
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

XiDbCDMIndexScanPipeImp::~XiDbCDMIndexScanPipeImp() {
  if (result_)
    cdm_vec_free(result_);
}

bool XiDbCDMIndexScanPipeImp::Search() {
  if (!table_ || !index_ || !table_->OpenStorage())
    return false;
  if (result_)
    return result_->count > 0;
  int32_t k = 0;
  if (!xipipe::FindKeyIndex(*table_, *index_, &k))
    return false;
  // Room for every record at once: the store's vectors grow by 256 bytes at
  // a time, so collecting a large table into a small one copies it over and
  // over. The table keeps its count once it has been asked (the plan asked).
  if (!(result_ = cdm_vec_new(4, std::max(1, table_->GetRecordCount()))))
    return false;
  CdmVec* const* buffer = table_->GetRecordBuffer();
  for (int32_t i = 0; i < index_->FieldCount(); ++i)
    buffer[index_->IndexFieldAt(i).GetField()->GetPosition()]->count = 0;
  return xipipe::Search(*table_, cdm::SearchOp::GreaterEqual, k, result_, 0);
}

XiDbRecord XiDbCDMIndexScanPipeImp::MakeRecord(int32_t index) const {
  return XiDbRecord(new XiDbCDMRecordImp(table_, tablePosition_, xipipe::RecordNumberAt(*result_, index), wanted_));
}

int32_t XiDbCDMIndexScanPipeImp::GetRecordCount() {
  if (!result_) {
    XiDbRecord dropped;
    First(dropped);
  }
  return result_ ? result_->count : 0;
}

XiDbSortOrder& XiDbCDMIndexScanPipeImp::GetSortOrder(XiDbSortOrder& order) {
  return order = xipipe::StoredOrder(index_.Get(), tablePosition_);
}

void XiDbCDMIndexScanPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  if (position && position->GetRowIndex() == tablePosition_)
    xipipe::AddUniquePosition(wanted_, position);
}

XiDbRecord& XiDbCDMIndexScanPipeImp::First(XiDbRecord& record) {
  cursor_ = 0;
  if (!Search())
    return record = XiDbRecord();
  cursor_ = result_->count;
  return Next(record);
}

XiDbRecord& XiDbCDMIndexScanPipeImp::Next(XiDbRecord& record) {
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
  if (!result_ || cursor_ >= result_->count - 1)
    return record = XiDbRecord();
  ++cursor_;
  return record = MakeRecord(cursor_);
}

XiDbRecord& XiDbCDMIndexScanPipeImp::RecordAt(int32_t index, XiDbRecord& record) {
  if (!result_ || index < 0 || index >= result_->count)
    return record = XiDbRecord();
  cursor_ = result_->count - 1 - index;
  return record = MakeRecord(cursor_);
}

// Indexed filter --------------------------------------------------------------------------

XiDbCDMIndexedFilterPipeImp::XiDbCDMIndexedFilterPipeImp(const XiHandle<XiDbCDM2TableImp>& table,
                                                         int32_t tablePosition, const XiDbOptPlanIndex& planIndex)
    : table_(table.Get()), planIndex_(planIndex), tablePosition_(tablePosition) {
  if (!planIndex_)
    return;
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
  if (r < 0 || !xipipe::FindKeyIndex(*table_, *planIndex_->GetIndex(), &k) || !(result_ = cdm_vec_new(4, 1)))
    return false;
  CdmVec* const* buffer = table_->GetRecordBuffer();
  const XiDbIndexImp& index = *planIndex_->GetIndex();
  for (int32_t i = 0; i < index.FieldCount(); ++i)
    buffer[FieldPosition(i)]->count = 0;
  for (int32_t i = 0; i < r; ++i) {
    if (!EncodeBound(*index.IndexFieldAt(i).GetField(), planIndex_->LowerAt(i), buffer[FieldPosition(i)]))
      return false;
  }
  const XiValue& lower = planIndex_->LowerAt(r);
  const XiValue& upper = planIndex_->UpperAt(r);
  cdm::SearchOp op = cdm::SearchOp::Equal;
  const XiValue& key = lower ? lower : upper;
  if (!lower) {
    op = planIndex_->IsUpperInclusive() ? cdm::SearchOp::LessEqual : cdm::SearchOp::Less;
    forward_ = 1;
  } else if (!upper) {
    op = planIndex_->IsLowerInclusive() ? cdm::SearchOp::GreaterEqual : cdm::SearchOp::Greater;
  } else if (xipipe::CompareValues(lower, upper) == 0) {
    forward_ = 1;
  } else {
    op = planIndex_->IsLowerInclusive() ? cdm::SearchOp::GreaterEqual : cdm::SearchOp::Greater;
    testUpper_ = 1;
  }
  if (!EncodeBound(*index.IndexFieldAt(r).GetField(), key, buffer[FieldPosition(r)]))
    return false;
  // A one-sided search under an equality prefix also collects the records of
  // the prefixes that follow (or precede) it: only the walk knows the count.
  exactCount_ = !testUpper_ && (r == 0 || op == cdm::SearchOp::Equal) ? 1 : 0;
  return xipipe::Search(*table_, op, k, result_, r + 1);
}

int32_t XiDbCDMIndexedFilterPipeImp::GetRecordCount() {
  if (!result_) {
    XiDbRecord dropped;
    First(dropped);
  }
  if (result_ && !exactCount_)
    return -1;
  return result_ ? result_->count : 0;
}

XiDbSortOrder& XiDbCDMIndexedFilterPipeImp::GetSortOrder(XiDbSortOrder& order) {
  return order = xipipe::StoredOrder(planIndex_ ? planIndex_->GetIndex().Get() : nullptr, tablePosition_);
}

void XiDbCDMIndexedFilterPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  if (position && position->GetRowIndex() == tablePosition_)
    xipipe::AddUniquePosition(wanted_, position);
}

XiDbRecord& XiDbCDMIndexedFilterPipeImp::First(XiDbRecord& record) {
  cursor_ = 0;
  if (!Search())
    return record = XiDbRecord();
  cursor_ = forward_ ? -1 : result_->count;
  return Next(record);
}

int32_t XiDbCDMIndexedFilterPipeImp::CompareColumn(XiDbRecordImp& record, int32_t column, const XiValue& value) const {
  const XiDbArrayPositionImp position(tablePosition_, FieldPosition(column));
  const XiValue held = xipipe::ValueOf(record.GetFieldVariable(position));
  // Texts as the index orders them (its collation, letter case after the
  // letters): the walk meets them in that order and stops on that order.
  if (held && value && !held->IsNull() && !value->IsNull() && xipipe::IsText(*held)) {
    const std::string left = held->ToString().GetText();
    const std::string right = value->ToString().GetText();
    return cdm::CompareText(left.c_str(), static_cast<int>(left.size()) + 1, right.c_str(),
                            static_cast<int>(right.size()) + 1);
  }
  return xipipe::CompareValues(held, value);
}

int32_t XiDbCDMIndexedFilterPipeImp::PlaceOf(XiDbRecordImp& record) const {
  const int32_t r = planIndex_->GetRangeColumn();
  // The store compares the equality prefix together with the range column, so a
  // one-sided search also meets records of other prefixes: test it on each one.
  for (int32_t i = 0; i < r; ++i) {
    if (const int32_t c = CompareColumn(record, i, planIndex_->LowerAt(i)); c != 0)
      return c;
  }
  if (!testUpper_)
    return 0;
  const int32_t c = CompareColumn(record, r, planIndex_->UpperAt(r));
  return c < 0 || (c == 0 && planIndex_->IsUpperInclusive()) ? 0 : 1;
}

XiDbRecord& XiDbCDMIndexedFilterPipeImp::Next(XiDbRecord& record) {
  for (;;) {
    if (!result_)
      return record = XiDbRecord();
    if (forward_) {
      if (cursor_ >= result_->count - 1)
        return record = XiDbRecord();
      ++cursor_;
    } else {
      if (cursor_ <= 0)
        return record = XiDbRecord();
      --cursor_;
    }
    record = XiDbRecord(
        new XiDbCDMRecordImp(table_, tablePosition_, xipipe::RecordNumberAt(*result_, cursor_), wanted_));
    const int32_t place = PlaceOf(*record);
    if (place == 0)
      return record;
    if (place > 0)
      return record = XiDbRecord();
  }
}

XiDbRecord& XiDbCDMIndexedFilterPipeImp::MakeNullRecord(XiDbRecord& record) {
  return record = XiDbRecord(new XiDbNullRecordImp(tablePosition_));
}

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
