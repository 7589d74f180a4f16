#include "database/pipes/XiDbMemorySortPipe.h"

#include "core/XiExprTextInfo.h"
#include "core/XiResVariableContext.h"
#include "database/model/XiDbColumn.h"
#include "database/optimizer/XiDbOptOp.h"

#include <algorithm>
#include <optional>

XI_DEFINE_IDENTITY(XiDbMemorySortPipeImp)
XI_DEFINE_IDENTITY(XiDbMemoryAggregatePipeImp)

namespace xipipe {
namespace {

const char* const kHiddenCount = "KRAverageCount";

int32_t CompareStable(const void* entry, const void* key) {
  const auto* a = static_cast<const BufferedEntry*>(entry);
  const auto* b = static_cast<const BufferedEntry*>(key);
  if (const int32_t result = CompareEntries(a->entry, b->entry); result != 0)
    return result;
  return a->sequence < b->sequence ? -1 : (a->sequence > b->sequence ? 1 : 0);
}

int32_t CompareDistinct(const void* entry, const void* key) {
  return CompareEntries(static_cast<const BufferedEntry*>(entry)->entry, static_cast<const BufferedEntry*>(key)->entry);
}

int32_t CompareRow(const void* entry, const void* key) {
  return CompareWithRow(static_cast<const BufferedEntry*>(entry)->entry, *static_cast<const XiDbRowImp*>(key));
}

//! The record of the traversal's entry, empty when it stands nowhere.
XiDbRecord RecordOf(const XiSkipListIter* traversal) {
  const auto* entry = traversal ? static_cast<const BufferedEntry*>(traversal->Current()) : nullptr;
  return entry ? entry->entry.first : XiDbRecord();
}

bool IsFloating(const XiValue& value) {
  const XiTypeCode code = value->GetTypeCode();
  return code == XiTypeCode::Float || code == XiTypeCode::Double || code == XiTypeCode::Numeric;
}

void Assign(XiDbRowImp& row, int32_t column, const XiValue& value) {
  const XiValue target = row.ColumnAt(column)->GetValue();
  if (target && value)
    target->CopyFrom(*value);
}

//! Adds the value to the column: as doubles when the column holds a floating type, else as integers.
void AddTo(XiDbRowImp& row, int32_t column, const XiValue& value) {
  const XiValue held = row.ColumnAt(column)->GetValue();
  if (!held || !value)
    return;
  if (IsFloating(held)) {
    Assign(row, column, XiValue::InitFromDouble(held.AsDouble() + value.AsDouble()));
    return;
  }
  const int64_t sum = static_cast<int64_t>(held.AsLong()) + value.AsLong();
  Assign(row, column, XiValue::InitFromLong(static_cast<int32_t>(static_cast<uint32_t>(sum))));
}

const char* FunctionName(int32_t kind) {
  static const char* const names[] = {"SUM", "AVG", "MIN", "MAX", "COUNT"};
  return kind >= 0 && kind <= XiDbAggregateImp::kCount ? names[kind] : "";
}

} // namespace

void SortOnHighWords(std::vector<uint64_t>& words) {
  // Least significant digit first, 11 bits a pass over the high 32 bits:
  // each pass is stable, so words equal in their high half keep their order,
  // and the cost per word does not grow with the number of words. A pass
  // whose digit every word shares moves nothing and is left out.
  constexpr int kBits = 11;
  constexpr size_t kBuckets = size_t(1) << kBits;
  std::vector<uint64_t> spare(words.size());
  for (int shift = 32; shift < 64; shift += kBits) {
    std::vector<size_t> start(kBuckets + 1, 0);
    for (const uint64_t word : words)
      ++start[((word >> shift) & (kBuckets - 1)) + 1];
    if (std::find(start.begin(), start.end(), words.size()) != start.end())
      continue;
    for (size_t bucket = 1; bucket <= kBuckets; ++bucket)
      start[bucket] += start[bucket - 1];
    for (const uint64_t word : words)
      spare[start[(word >> shift) & (kBuckets - 1)]++] = word;
    words.swap(spare);
  }
}

EntryBuffer::~EntryBuffer() {
  XiSkipListIter walk(list_);
  for (void* entry = walk.Current(); entry; entry = walk.Next() ? walk.Current() : nullptr)
    delete static_cast<BufferedEntry*>(entry);
  list_.Clear();
}

bool EntryBuffer::Insert(const XiDbRecordEntry& entry, bool distinct) {
  auto* buffered = new BufferedEntry{entry, sequence_++};
  if (list_.Insert(buffered, distinct ? CompareDistinct : CompareStable))
    return true;
  delete buffered;
  return false;
}

BufferedEntry* EntryBuffer::FindByRow(const XiDbRowImp& keyRow) const {
  return static_cast<BufferedEntry*>(list_.Find(&keyRow, CompareRow));
}

} // namespace xipipe

// Memory sort ----------------------------------------------------------------------------

XiDbMemorySortPipeImp::XiDbMemorySortPipeImp(const XiDbPipe& input, const XiDbSortOrder& order, bool distinct)
    : input_(input), order_(order ? order : XiDbSortOrder(new XiDbSortOrderImp())), distinct_(distinct ? 1 : 0) {
  if (input_)
    xipipe::AnnounceColumns(*input_, *order_);
}

void XiDbMemorySortPipeImp::Load() {
  loaded_ = 1;
  if (!input_)
    return;
  XiDbRecord record;
  for (input_->First(record); record; input_->Next(record)) {
    sorted_.push_back(SortedRecord{record, values_.size()});
    AppendEntryValues(XiDbRecordEntry{record, order_}, values_);
  }
  const XiDbSortOrderImp& order = *order_;
  const size_t columns = static_cast<size_t>(order.ColumnCount());
  std::vector<uint8_t> descending(columns);
  for (size_t column = 0; column < columns; ++column)
    descending[column] = order.ColumnAt(static_cast<int32_t>(column))->IsDescending() ? 1 : 0;
  if (TakePlainNumbers()) {
    SortPlainKeys(descending);
    return;
  }
  // Otherwise each text's collation key is made once, not at every comparison.
  const XiDbPreparedEntryValues prepared(values_);
  const auto compare = [&](const SortedRecord& a, const SortedRecord& b) {
    return prepared.Compare(a.values, b.values, order);
  };
  // Stable: records equal in every sort column keep their input order, and distinct keeps the first.
  std::stable_sort(sorted_.begin(), sorted_.end(),
                   [&compare](const SortedRecord& a, const SortedRecord& b) { return compare(a, b) < 0; });
  if (distinct_) {
    const auto end = std::unique(sorted_.begin(), sorted_.end(),
                                 [&compare](const SortedRecord& a, const SortedRecord& b) { return compare(a, b) == 0; });
    sorted_.erase(end, sorted_.end());
  }
}

void XiDbMemorySortPipeImp::SortPlainKeys(const std::vector<uint8_t>& descending) {
  // One 64-bit word per record: a column's number, biased to sort unsigned
  // (and inverted for a descending column), above the record's input place.
  // The words are sorted once per column, the last column first: each sort is
  // stable, so it keeps the order the later columns gave among equal numbers,
  // and after the first column records equal in every column stand in their
  // input order, as the comparison sort leaves them. No sort reaches a record.
  const size_t columns = descending.size();
  std::vector<uint64_t> keys(sorted_.size());
  for (size_t place = 0; place < keys.size(); ++place)
    keys[place] = place;
  for (size_t column = columns; column-- > 0;) {
    for (uint64_t& key : keys) {
      const auto place = static_cast<uint32_t>(key);
      uint32_t number = static_cast<uint32_t>(numbers_[place * columns + column]) ^ 0x80000000u;
      if (descending[column] != 0)
        number = ~number;
      key = (static_cast<uint64_t>(number) << 32) | place;
    }
    xipipe::SortOnHighWords(keys);
  }
  const auto equal = [&](uint32_t a, uint32_t b) {
    return std::equal(numbers_.begin() + static_cast<ptrdiff_t>(a * columns),
                      numbers_.begin() + static_cast<ptrdiff_t>((a + 1) * columns),
                      numbers_.begin() + static_cast<ptrdiff_t>(b * columns));
  };
  std::vector<SortedRecord> ordered;
  ordered.reserve(keys.size());
  for (size_t index = 0; index < keys.size(); ++index) {
    // The records are gathered out of their order: the one a few steps ahead is asked for now.
    constexpr size_t kAhead = 16;
    if (index + kAhead < keys.size())
      __builtin_prefetch(&sorted_[static_cast<uint32_t>(keys[index + kAhead])]);
    const auto place = static_cast<uint32_t>(keys[index]);
    // Distinct keeps the first record of each run of equal numbers.
    if (distinct_ && index > 0 && equal(static_cast<uint32_t>(keys[index - 1]), place))
      continue;
    ordered.push_back(std::move(sorted_[place]));
  }
  sorted_ = std::move(ordered);
}

bool XiDbMemorySortPipeImp::TakePlainNumbers() {
  for (const XiValue& value : values_) {
    if (!value || !value->HoldsPlain(XiTypeCode::LongInt))
      return false;
  }
  numbers_.reserve(values_.size());
  for (const XiValue& value : values_)
    numbers_.push_back(value.AsLong());
  return true;
}

XiDbMemorySortPipeImp::~XiDbMemorySortPipeImp() {
  // The input mostly made its records one after another in memory: freeing
  // them in that order walks the memory forwards, where the sorted order
  // would jump to a new place for each of them.
  const size_t columns = static_cast<size_t>(order_->ColumnCount());
  if (columns == 0)
    return;
  std::vector<XiDbRecord> inputOrder(values_.size() / columns);
  for (SortedRecord& sorted : sorted_)
    inputOrder[sorted.values / columns] = std::move(sorted.record);
  sorted_.clear();
  for (XiDbRecord& record : inputOrder)
    record = XiDbRecord();
}

int32_t XiDbMemorySortPipeImp::GetRecordCount() {
  if (!loaded_)
    Load();
  return static_cast<int32_t>(sorted_.size());
}

XiDbSortOrder& XiDbMemorySortPipeImp::GetSortOrder(XiDbSortOrder& order) { return order = order_; }

void XiDbMemorySortPipeImp::AddWantedColumn(const XiDbArrayPosition& position) {
  if (input_)
    input_->AddWantedColumn(position);
}

XiDbRecord& XiDbMemorySortPipeImp::First(XiDbRecord& record) {
  if (!loaded_)
    Load();
  position_ = 0;
  return record = position_ < sorted_.size() ? sorted_[position_].record : XiDbRecord();
}

XiDbRecord& XiDbMemorySortPipeImp::Next(XiDbRecord& record) {
  if (position_ >= sorted_.size() || ++position_ >= sorted_.size())
    return record = XiDbRecord();
  // The sorted order visits the records out of their order in memory: the one
  // a few steps ahead is asked for now, so that it is at hand when it comes.
  constexpr size_t kAhead = 8;
  if (position_ + kAhead < sorted_.size())
    __builtin_prefetch(sorted_[position_ + kAhead].record.Get());
  return record = sorted_[position_].record;
}

XiDbRecord& XiDbMemorySortPipeImp::MakeNullRecord(XiDbRecord& record) {
  return input_ ? input_->MakeNullRecord(record) : (record = XiDbRecord());
}

void XiDbMemorySortPipeImp::WritePlan(int32_t level) {
  std::string text;
  for (int32_t i = 0; i < order_->ColumnCount(); ++i) {
    const XiDbOrderColumn& column = order_->ColumnAt(i);
    text += xipipe::Printf(column->IsDescending() ? "DESC(%d,%d)" : "(%d,%d)", column->GetPosition()->GetRowIndex(),
                           column->GetPosition()->GetColumnIndex());
  }
  XiDbOptTracePrintf("%sSort[%s]", xipipe::Indent(level).c_str(), text.c_str());
  if (input_)
    input_->WritePlan(level + 1);
}

// Memory aggregate -------------------------------------------------------------------------

XiDbMemoryAggregatePipeImp::XiDbMemoryAggregatePipeImp(const XiDbPipe& input, const XiDbSortOrder& groupOrder,
                                                       const XiHandle<XiDbAggregateListImp>& aggregates,
                                                       const XiDbRowGroup& rowGroup)
    : input_(input), groupOrder_(groupOrder ? groupOrder : XiDbSortOrder(new XiDbSortOrderImp())),
      aggregates_(aggregates ? aggregates : XiHandle<XiDbAggregateListImp>(new XiDbAggregateListImp())),
      rowGroup_(rowGroup), outputOrder_(new XiDbSortOrderImp()) {
  for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i)
    outputOrder_->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, i, false)));
}

XiDbRow XiDbMemoryAggregatePipeImp::MakeWorkingRow(bool* hasAverage, int32_t* countColumn) {
  XiDbRow row(new XiDbRowImp());
  const int32_t n = groupOrder_->ColumnCount();
  for (int32_t i = 0; i < n; ++i) {
    const XiDbOrderColumn& orderColumn = groupOrder_->ColumnAt(i);
    const XiDbColumn column = rowGroup_ ? rowGroup_->GetColumn(*orderColumn->GetPosition()) : XiDbColumn();
    const XiValue value = column ? column->GetValue() : XiValue();
    const XiString name = orderColumn->GetName().IsEmpty() && column ? column->GetName() : orderColumn->GetName();
    (void)row->AddColumn(name, value ? value->GetType() : XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), true,
                         column ? column->GetInfo() : XiDbColumnInfo());
  }
  *hasAverage = false;
  *countColumn = -1;
  for (int32_t i = 0; i < aggregates_->Count(); ++i) {
    const XiDbAggregate& aggregate = aggregates_->At(i);
    aggregate->AddResultColumn(*row);
    *hasAverage = *hasAverage || aggregate->GetKind() == XiDbAggregateImp::kAverage;
    if (aggregate->GetKind() == XiDbAggregateImp::kCount && *countColumn < 0)
      *countColumn = n + i;
  }
  if (*hasAverage && *countColumn < 0) {
    *countColumn = row->GetColumnCount();
    (void)row->AddColumn(xipipe::kHiddenCount, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), true,
                         XiDbColumnInfo());
  }
  return row;
}

void XiDbMemoryAggregatePipeImp::Accumulate(XiDbRowImp& group, bool fresh, XiExprContextImp& context) {
  int32_t column = groupOrder_->ColumnCount();
  for (int32_t i = 0; i < aggregates_->Count(); ++i, ++column) {
    const XiDbAggregate& aggregate = aggregates_->At(i);
    const int32_t kind = aggregate->GetKind();
    if (kind == XiDbAggregateImp::kCount) {
      if (fresh)
        xipipe::Assign(group, column, XiValue::InitFromLong(0));
      xipipe::AddTo(group, column, XiValue::InitFromLong(1));
      continue;
    }
    const XiValue value = aggregate->GetArgument() ? aggregate->GetArgument()->Evaluate(context) : XiValue();
    if (kind == XiDbAggregateImp::kSum || kind == XiDbAggregateImp::kAverage) {
      if (fresh)
        xipipe::Assign(group, column, XiValue::InitFromLong(0));
      xipipe::AddTo(group, column, value);
      continue;
    }
    const int32_t order = xipipe::CompareValues(group.ColumnAt(column)->GetValue(), value);
    if (fresh || (kind == XiDbAggregateImp::kMinimum && order > 0) || (kind == XiDbAggregateImp::kMaximum && order < 0))
      xipipe::Assign(group, column, value);
  }
  if (column < group.GetColumnCount() && group.ColumnAt(column)->GetName().Compare(XiString(xipipe::kHiddenCount), 0) == 0) {
    if (fresh)
      xipipe::Assign(group, column, XiValue::InitFromLong(0));
    xipipe::AddTo(group, column, XiValue::InitFromLong(1));
  }
}

void XiDbMemoryAggregatePipeImp::DivideAverages(XiDbRowImp& row, int32_t countColumn) const {
  const XiValue count = row.ColumnAt(countColumn)->GetValue();
  const int32_t k = count && !count->IsNull() ? count.AsLong() : 0;
  for (int32_t i = 0; i < aggregates_->Count(); ++i) {
    if (aggregates_->At(i)->GetKind() != XiDbAggregateImp::kAverage)
      continue;
    const int32_t column = groupOrder_->ColumnCount() + i;
    // With no record counted there is no average: the column keeps its fresh value.
    if (k != 0)
      xipipe::Assign(row, column, XiValue::InitFromDouble(row.ColumnAt(column)->GetValue().AsDouble() / k));
  }
}

void XiDbMemoryAggregatePipeImp::TakeGroupValues(XiDbRowImp& working) const {
  for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i) {
    const XiDbColumn column = rowGroup_ ? rowGroup_->GetColumn(*groupOrder_->ColumnAt(i)->GetPosition()) : XiDbColumn();
    xipipe::Assign(working, i, column ? column->GetValue() : XiValue());
    if (column && column->GetValue() && column->GetValue()->IsNull())
      working.ColumnAt(i)->GetValue()->SetNull(true);
  }
}

std::optional<int32_t> XiDbMemoryAggregatePipeImp::PlainGroupNumber(const XiDbRowImp& working) const {
  if (groupOrder_->ColumnCount() != 1)
    return std::nullopt;
  const XiValue value = working.ColumnAt(0)->GetValue();
  if (!value || !value->HoldsPlain(XiTypeCode::LongInt))
    return std::nullopt;
  return value.AsLong();
}

XiDbRowImp* XiDbMemoryAggregatePipeImp::FindGroup(const XiDbRowImp& working) {
  // A group of one plain number is found by its number; the ordered groups
  // are searched for a number not seen yet, and for texts (grouped without
  // regard to case) and nulls, so a group is the one the search gives.
  const std::optional<int32_t> number = PlainGroupNumber(working);
  if (number) {
    if (const auto known = numberGroups_.find(*number); known != numberGroups_.end())
      return known->second;
  }
  xipipe::BufferedEntry* found = buffer_.FindByRow(working);
  XiDbRowImp* row = found ? static_cast<XiDbMemoryRecordImp&>(*found->entry.first).GetRow().Get() : nullptr;
  if (row && number)
    numberGroups_.emplace(*number, row);
  return row;
}

void XiDbMemoryAggregatePipeImp::AddGroup(const XiDbRowImp& working) {
  const XiDbRecord record(new XiDbMemoryRecordImp(working));
  if (!buffer_.Insert(XiDbRecordEntry{record, outputOrder_}, true))
    return;
  if (const std::optional<int32_t> number = PlainGroupNumber(working))
    numberGroups_.emplace(*number, static_cast<XiDbMemoryRecordImp&>(*record).GetRow().Get());
}

void XiDbMemoryAggregatePipeImp::Load() {
  loaded_ = 1;
  bool hasAverage = false;
  int32_t countColumn = -1;
  const XiDbRow working = MakeWorkingRow(&hasAverage, &countColumn);
  const XiResVariableContext context = working->GetMemberScope();
  const int32_t n = groupOrder_->ColumnCount();
  XiDbRecord record;
  if (input_)
    input_->First(record);
  bool firstRecord = true;
  for (; record; input_->Next(record)) {
    if (rowGroup_)
      record->CopyToRowGroup(*rowGroup_);
    XiDbRowImp* group = working.Get();
    bool fresh = n > 0 || firstRecord;
    firstRecord = false;
    if (n > 0) {
      TakeGroupValues(*working);
      if (XiDbRowImp* found = FindGroup(*working)) {
        group = found;
        fresh = false;
      }
    }
    Accumulate(*group, fresh, *context);
    if (n > 0 && fresh)
      AddGroup(*working);
  }
  if (n == 0)
    buffer_.Insert(XiDbRecordEntry{XiDbRecord(new XiDbMemoryRecordImp(*working)), outputOrder_}, true);
  if (!hasAverage || countColumn < 0)
    return;
  XiSkipListIter walk(buffer_.List());
  for (void* entry = walk.Current(); entry; entry = walk.Next() ? walk.Current() : nullptr)
    DivideAverages(*static_cast<XiDbMemoryRecordImp&>(*static_cast<xipipe::BufferedEntry*>(entry)->entry.first).GetRow(),
                   countColumn);
}

int32_t XiDbMemoryAggregatePipeImp::GetRecordCount() {
  if (!loaded_)
    Load();
  return buffer_.Count();
}

XiDbSortOrder& XiDbMemoryAggregatePipeImp::GetSortOrder(XiDbSortOrder& order) { return order = outputOrder_; }

XiDbRecord& XiDbMemoryAggregatePipeImp::First(XiDbRecord& record) {
  if (!loaded_)
    Load();
  traversal_ = std::make_unique<XiSkipListIter>(buffer_.List());
  return record = xipipe::RecordOf(traversal_.get());
}

XiDbRecord& XiDbMemoryAggregatePipeImp::Next(XiDbRecord& record) {
  if (!traversal_ || !traversal_->Next())
    return record = XiDbRecord();
  return record = xipipe::RecordOf(traversal_.get());
}

XiDbRecord& XiDbMemoryAggregatePipeImp::MakeNullRecord(XiDbRecord& record) {
  return input_ ? input_->MakeNullRecord(record) : (record = XiDbRecord());
}

void XiDbMemoryAggregatePipeImp::WritePlan(int32_t level) {
  XiDbOptTracePrintf("%sAggregate[%s]", xipipe::Indent(level).c_str(), PlanText().c_str());
  if (input_)
    input_->WritePlan(level + 1);
}

std::string XiDbMemoryAggregatePipeImp::PlanText() const {
  std::string text;
  if (groupOrder_->ColumnCount() > 0) {
    text = "Group(";
    for (int32_t i = 0; i < groupOrder_->ColumnCount(); ++i) {
      const XiDbArrayPositionImp& position = *groupOrder_->ColumnAt(i)->GetPosition();
      text += xipipe::Printf("%d,%d ", position.GetRowIndex(), position.GetColumnIndex());
    }
    text += ") ";
  }
  for (int32_t i = 0; i < aggregates_->Count(); ++i) {
    const XiDbAggregate& aggregate = aggregates_->At(i);
    XiExprTextInfoImp textInfo(XiExprStyle::Sql, false);
    const std::string argument = aggregate->GetArgument() ? aggregate->GetArgument()->GetText(textInfo).GetText() : "";
    text += xipipe::Printf("%s(%s) ", xipipe::FunctionName(aggregate->GetKind()), argument.c_str());
  }
  return text;
}
