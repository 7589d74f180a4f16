/*
 * Answers a range over one table from a single index search and computes its aggregates. Open
 * picks the index and, with aggregates, builds the result row; First or Count then runs the
 * search, whose record numbers stay in records_ until the next Open. Step moves cursor_ through
 * them, decodes each record into mainRow_ and tests it; plain walks, streamed groups and the group
 * cache all draw their records from it. Next does not search, so it fails while records_ is empty.
 * These steps share cursor_ and the two rows, so a Count that has to walk also moves the range.
 */
#include "database/filedb/XiDbCDMTableRange.h"

#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/XiDbFileDbInternal.h"
#include "database/access/XiDbAccessRow.h"
#include "database/model/XiDbKey.h"
#include "database/store/CdmFieldValue.h"
#include "database/store/CdmStore.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiDbCDMTableRangeImp)

using namespace filedb;

namespace {

int32_t Sign(int32_t compared) { return compared < 0 ? -1 : (compared > 0 ? 1 : 0); }

// An empty handle sorts before a present one and two empty handles are equal. The result is
// exactly -1, 0 or 1, which WithinUpper relies on when it negates it and compares it with 1 and
// -1.
int32_t CompareValues(const XiValue& a, const XiValue& b) {
  if (!a || !b)
    return a ? 1 : (b ? -1 : 0);
  return Sign(a->Compare(*b, kNullsFirst));
}

//! Ascending columns (0, 0), (0, 1), ... one per count.
XiDbSortOrder LeadingColumns(int32_t count) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  for (int32_t column = 0; column < count; ++column)
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, column, false)));
  return order;
}

//! Sum of two values: as Double when the result is Float, Double or Numeric, else as integers.
void AddValues(const XiValue& result, const XiValue& value) {
  // A null value leaves the sum as it was instead of making it null.
  if (!result || !value || value->IsNull())
    return;
  const XiTypeCode code = result->GetTypeCode();
  const bool real = code == XiTypeCode::Float || code == XiTypeCode::Double || code == XiTypeCode::Numeric;
  const XiValue sum = real ? XiValue::InitFromDouble(result.AsDouble() + value.AsDouble())
                           : XiValue::InitFromLong(result.AsLong() + value.AsLong());
  XiValue(result).CopyFrom(sum);
}

} // namespace

XiDbCDMTableRangeImp::XiDbCDMTableRangeImp(XiDbCDMTableImp& table, XiDbRangeArgumentsImp& arguments)
    : table_(&table) {
  Open(arguments);
}

XiDbCDMTableRangeImp::~XiDbCDMTableRangeImp() = default;

XiDbRange XiDbCDMTableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  return XiDbRange(new XiDbCDMTableRangeImp(*this, arguments));
}

XiDbRow XiDbCDMTableRangeImp::GetResultRow() {
  return aggregateGroup_ ? aggregateGroup_->GetMainRow() : XiDbRow();
}

// Opening ---------------------------------------------------------------------------------

void XiDbCDMTableRangeImp::Open(XiDbRangeArgumentsImp& arguments) {
  // The caller's row group is used when there is one, because its context is the one the condition
  // is evaluated in; otherwise the range makes a group over its own table.
  rowGroup_ = arguments.GetRowGroup() ? arguments.GetRowGroup() : XiDbRowGroup(new XiDbRowGroupImp(*table_));
  mainRow_ = rowGroup_->GetMainRow();
  // Everything derived from the previous arguments is dropped first. A leftover records_ would
  // make RunSearch return at once with the record numbers of the old condition.
  search_.reset();
  records_.reset();
  groupCache_.reset();
  groupsCached_ = false;
  aggregates_ = XiDbAggregateList();
  aggregateRow_ = XiDbRow();
  aggregateGroup_ = XiDbRowGroup();
  groupColumns_ = XiDbSortOrder();
  hasAverage_ = false;
  const XiDbAggregateList& aggregates = arguments.GetAggregates();
  const bool grouped = aggregates && aggregates->Count() > 0 && arguments.GetGroupOrder() &&
                       arguments.GetGroupOrder()->ColumnCount() > 0;
  // This must come before OpenAggregates, which compares the group order with the sort order of
  // the index chosen here and then replaces that sort order with its own. For a grouped range the
  // group order is the wanted one, so that an index which already groups the records can be
  // preferred.
  ChooseIndex(arguments, grouped ? arguments.GetGroupOrder() : arguments.GetSortOrder());
  if (aggregates && aggregates->Count() > 0)
    OpenAggregates(arguments);
}

void XiDbCDMTableRangeImp::ChooseIndex(XiDbRangeArgumentsImp& arguments, const XiDbSortOrder& wanted) {
  key_ = -1;
  for (int32_t k = 0; k < table_->GetIndexCount(); ++k) {
    auto candidate = std::make_unique<XiDbIndexBounds>(table_->IndexAt(k), arguments.GetCondition(), rowGroup_.Get());
    // The first index is taken unconditionally, a later one replaces it when it binds the
    // condition or serves the wanted order better. With no index at all key_ stays -1, search_
    // stays empty and RunSearch does not search.
    if (search_ && !candidate->IsBetterThan(*search_, wanted.Get()))
      continue;
    search_ = std::move(candidate);
    key_ = k;
  }
  sortOrder_ = search_ ? search_->GetIndex()->MakeSortOrder(0) : XiDbSortOrder();
}

void XiDbCDMTableRangeImp::OpenAggregates(XiDbRangeArgumentsImp& arguments) {
  noMoreGroups_ = false;
  aggregateRow_ = XiDbRow(new XiDbRowImp());
  const XiDbSortOrder& groups = arguments.GetGroupOrder();
  const int32_t groupCount = groups ? groups->ColumnCount() : 0;
  for (int32_t index = 0; index < groupCount; ++index) {
    const XiDbOrderColumn& column = groups->ColumnAt(index);
    const XiDbColumn source = rowGroup_->GetColumn(*column->GetPosition());
    if (!source || !source->GetValue())
      continue;
    const XiString name = column->GetName().IsEmpty() ? source->GetName() : column->GetName();
    aggregateRow_->AddColumn(name, source->GetValue()->GetType(), true, XiDbColumnInfo());
  }
  if (groupCount > 0) {
    groupColumns_ = groups;
    // Streaming needs the records of a group to be neighbours. With an index on (A, B), grouping
    // by A can be streamed, while grouping by B meets the same B in several places and needs the
    // cache.
    if (!groups->IsPrefixOf(sortOrder_.Get()))
      groupCache_ = std::make_unique<XiDbRecordCache>(true, true);
  }
  aggregates_ = XiDbAggregateList(new XiDbAggregateListImp());
  for (int32_t index = 0; index < arguments.GetAggregates()->Count(); ++index) {
    const XiDbAggregate& aggregate = arguments.GetAggregates()->At(index);
    aggregates_->Add(aggregate);
    aggregate->AddResultColumn(*aggregateRow_);
    hasAverage_ = hasAverage_ || aggregate->GetKind() == XiDbAggregateImp::kAverage;
  }
  // Averages of cached groups are divided after all records are read, so each group must carry its
  // own record count. The extra count goes last, where FillGroupCache looks for it: one group
  // column, a sum and an average give columns 0, 1 and 2, and the count becomes column 3.
  if (groupCount > 0 && hasAverage_) {
    const XiDbAggregate count(new XiDbAggregateImp(XiString(), XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false));
    aggregates_->Add(count);
    count->AddResultColumn(*aggregateRow_);
  }
  // From here the order describes the result row, not the table: two group columns give (0, 0),
  // (0, 1). The cache also finds its groups by this order, so the result columns play no part in
  // the lookup.
  sortOrder_ = LeadingColumns(groupCount > 0 ? groupCount : aggregates_->Count());
  if (groupCache_)
    groupCache_->SetSortOrder(sortOrder_);
  // The result row must have all its columns before it is wrapped. Afterwards aggregateRow_ is the
  // group's main row, so values written to it are the ones the cache sees through aggregateGroup_.
  aggregateGroup_ = XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp("aggregates", *aggregateRow_))));
  aggregateRow_ = aggregateGroup_->GetMainRow();
}

// The index search ------------------------------------------------------------------------

bool XiDbCDMTableRangeImp::CheckOpen() {
  // A table without a database counts as closed; the error then goes to the table alone.
  XiDbDatabaseImp* database = table_->GetDatabase();
  if (database && database->IsOpen())
    return true;
  table_->ReportError(kCodeContent, xidb::Message(kMsgClosed));
  if (database)
    database->ReportError(kCodeContent, xidb::Message(kMsgClosed));
  return false;
}

// Writes the bound into the table's own record buffer, which the search reads its key from, so
// whatever record was there is lost. Fields past the bound are emptied to keep old values out of
// the key. A missing value or one that cannot be encoded gives false, and RunSearch then skips the
// search.
bool XiDbCDMTableRangeImp::EncodeBound(bool upper) {
  const XiDbIndexImp& index = *search_->GetIndex();
  CdmVec* const* buffer = table_->GetRecordBuffer();
  const int32_t count = upper ? search_->UpperCount() : search_->LowerCount();
  for (int32_t i = 0; i < index.FieldCount(); ++i) {
    CdmVec* vector = buffer[index.IndexFieldAt(i).GetField()->GetPosition()];
    vector->count = 0;
    if (i >= count)
      continue;
    const XiValue value = upper ? search_->UpperAt(i) : search_->LowerAt(i);
    if (!value || !cdm::EncodeFieldValue(*value, vector))
      return false;
  }
  return true;
}

bool XiDbCDMTableRangeImp::IsEquality() const {
  if (search_->UpperCount() != search_->LowerCount() || !search_->IsLowerInclusive() ||
      !search_->IsUpperInclusive())
    return false;
  for (int32_t i = 0; i < search_->LowerCount(); ++i) {
    if (CompareValues(search_->LowerAt(i), search_->UpperAt(i)) != 0)
      return false;
  }
  return true;
}

bool XiDbCDMTableRangeImp::RunSearch() {
  if (records_)
    return true;
  // The search below goes through the current store, so this table's database has to be made
  // current first.
  table_->MakeDatabaseCurrent();
  if (!table_->OpenStorage() || !table_->GetRecordBuffer())
    return false;
  records_ = std::make_unique<Vectors>(1, 4);
  checkUpper_ = false;
  forward_ = false;
  if (!records_->IsValid() || !search_)
    return true;
  const int32_t lower = search_->LowerCount();
  const int32_t upper = search_->UpperCount();
  // How bounds become a search: x = 5 has equal inclusive bounds and searches Equal 5. For 5 <= x
  // < 9 it searches GreaterEqual 5 and leaves the 9 to WithinUpper. For x < 9 alone it searches
  // Less 9, with nothing left to test. Without bounds it is GreaterEqual with 0 compared fields,
  // which leaves the key unrestricted.
  cdm::SearchOp op = cdm::SearchOp::GreaterEqual;
  int32_t compared = lower;
  if (lower > 0) {
    if (!EncodeBound(false))
      return true;
    const bool equal = IsEquality();
    op = equal ? cdm::SearchOp::Equal
               : (search_->IsLowerInclusive() ? cdm::SearchOp::GreaterEqual : cdm::SearchOp::Greater);
    forward_ = equal;
    // The store is given one bound only, so with a lower bound in the search the upper one has to
    // be tested record by record in Step.
    checkUpper_ = upper > 0 && !equal;
  } else if (upper > 0) {
    if (!EncodeBound(true))
      return true;
    op = search_->IsUpperInclusive() ? cdm::SearchOp::LessEqual : cdm::SearchOp::Less;
    compared = upper;
    forward_ = true;
  } else {
    (void)EncodeBound(false);
    compared = 0;
  }
  (void)cdm::cdm_current_store()->Indexes().Search(table_->GetTableNumber(), op, key_, table_->GetRecordBuffer(),
                                                  records_->At(0), compared);
  return true;
}

// Stepping --------------------------------------------------------------------------------

bool XiDbCDMTableRangeImp::WithinUpper() const {
  const XiDbIndexImp& index = *search_->GetIndex();
  int32_t compared = 0;
  // The first differing field decides: against an upper bound of (3, 7) the record (2, 9) is
  // within, since 2 is below 3 and the 9 is not looked at. A record equal in all bound fields ends
  // with 0 and passes only when the bound is inclusive.
  for (int32_t i = 0; i < search_->UpperCount() && compared == 0; ++i) {
    const XiDbIndexFieldImp& field = index.IndexFieldAt(i);
    const XiDbColumn column = mainRow_->GetColumn(field.GetField()->GetPosition());
    compared = CompareValues(column ? column->GetValue() : XiValue(), search_->UpperAt(i));
    // The bounds of a descending field are in the index's order (they are mirrored): so is the test.
    if (field.IsDescending())
      compared = -compared;
  }
  return search_->IsUpperInclusive() ? compared != 1 : compared == -1;
}

bool XiDbCDMTableRangeImp::PassesResidual() {
  const XiExpr& residual = search_ ? search_->GetResidual() : XiExpr();
  if (!residual)
    return true;
  // A condition that evaluates to null does not accept the record.
  const XiValue value = residual->Evaluate(rowGroup_->GetContext());
  return value && !value->IsNull() && value.AsBool();
}

void XiDbCDMTableRangeImp::ResetCursor() {
  // A backward walk starts at the count because Step decrements before reading: three numbers are
  // visited as 2, 1, 0. A forward walk starts at 0 and increments after reading.
  cursor_ = forward_ || !records_ ? 0 : records_->At(0)->count;
}

bool XiDbCDMTableRangeImp::Step() {
  if (!records_ || cursor_ < 0)
    return false;
  const int32_t count = records_->At(0)->count;
  while (forward_ ? cursor_ < count : cursor_ > 0) {
    const int32_t at = forward_ ? cursor_++ : --cursor_;
    int32_t record = 0;
    // Record numbers lie packed, four bytes each, so number 2 starts at byte 8; copying the bytes
    // avoids any demand on alignment.
    std::memcpy(&record, records_->At(0)->data + 4 * at, 4);
    table_->MakeDatabaseCurrent();
    // A number whose record cannot be read is passed over and does not end the walk.
    if (!table_->ReadRecord(record))
      continue;
    cdm::DecodeRecordIntoRow(table_->GetRecordBuffer(), *mainRow_);
    // The group has to learn of the new main row before the tests, as the residual condition is
    // evaluated in the group's context.
    rowGroup_->PropagateMainChange();
    if (checkUpper_ && !WithinUpper()) {
      // The first record past the upper bound ends the walk for good, which relies on the walk
      // meeting the keys in index order. The -1 makes later calls fail until ResetCursor.
      cursor_ = -1;
      return false;
    }
    if (PassesResidual())
      return true;
  }
  return false;
}

void XiDbCDMTableRangeImp::Deliver(XiDbRowImp& row, const XiDbRowImp& source) const { row.CopyValuesFrom(source); }

// Walking ---------------------------------------------------------------------------------

bool XiDbCDMTableRangeImp::First(XiDbRowImp& row) {
  if (!CheckOpen())
    return false;
  table_->MakeDatabaseCurrent();
  if (!RunSearch())
    return false;
  // A repeated First rewinds over the same record numbers; the search itself is not run again.
  ResetCursor();
  if (!HasAggregates()) {
    if (!Step())
      return false;
    Deliver(row, *mainRow_);
    return true;
  }
  if (groupCache_) {
    FillGroupCache();
    XiDbRowGroup group;
    if (groupCache_->First(group) == 0)
      return false;
    Deliver(row, *group->GetMainRow());
    return true;
  }
  if (!Step())
    return false;
  // AggregateGroup compares records with the group columns of the result row, so they are filled
  // from the record just read before it runs.
  CopyGroupColumns();
  AggregateGroup();
  Deliver(row, *aggregateRow_);
  // AggregateGroup has stopped on the first record of the next group, and its columns are kept
  // here for Next to compare with. This must follow Deliver, because it overwrites the group
  // values just handed out.
  CopyGroupColumns();
  return true;
}

bool XiDbCDMTableRangeImp::Next(XiDbRowImp& row) {
  table_->MakeDatabaseCurrent();
  if (!table_->OpenStorage() || !records_)
    return false;
  if (!HasAggregates()) {
    if (!Step())
      return false;
    Deliver(row, *mainRow_);
    return true;
  }
  if (groupCache_) {
    XiDbRowGroup group;
    if (groupCache_->Next(group) == 0)
      return false;
    Deliver(row, *group->GetMainRow());
    return true;
  }
  if (noMoreGroups_)
    return false;
  AggregateGroup();
  Deliver(row, *aggregateRow_);
  CopyGroupColumns();
  return true;
}

int32_t XiDbCDMTableRangeImp::Count(bool quick) {
  if (!CheckOpen())
    return -1;
  table_->MakeDatabaseCurrent();
  if (!RunSearch())
    return -1;
  if (HasAggregates() && GroupCount() == 0)
    return 1;
  if (groupCache_) {
    FillGroupCache();
    return groupCache_->Count();
  }
  // The list's length is the answer only when no record would be tested or grouped.
  if (!HasAggregates() && !HasResidualCondition() && !checkUpper_)
    return records_->At(0)->count;
  if (quick)
    return -1;
  // The walk delivers into a scratch copy and leaves the cursor at its end, so First has to be
  // called again before reading on.
  const XiDbRow row = XiDbRowImp::MakeCopy(HasAggregates() ? *aggregateRow_ : *mainRow_);
  int32_t count = 0;
  for (bool found = First(*row); found; found = Next(*row))
    ++count;
  return count;
}

// Aggregation -----------------------------------------------------------------------------

int32_t XiDbCDMTableRangeImp::GroupCount() const {
  return groupColumns_ ? groupColumns_->ColumnCount() : 0;
}

void XiDbCDMTableRangeImp::CopyGroupColumns() {
  for (int32_t index = 0; index < GroupCount(); ++index) {
    const XiDbColumn source = rowGroup_->GetColumn(*groupColumns_->ColumnAt(index)->GetPosition());
    XiValue target = aggregateRow_->ColumnAt(index)->GetValue();
    if (source && source->GetValue())
      target.CopyFrom(source->GetValue());
  }
}

void XiDbCDMTableRangeImp::ResetResults(XiDbRowImp& accumulator) {
  const XiValue zero = XiValue::InitFromLong(0);
  // Group columns come first in the row and are left alone. Zero is the true start for sums and
  // counts; for a minimum or maximum it is a placeholder that the group's first record replaces.
  for (int32_t index = GroupCount(); index < accumulator.GetColumnCount(); ++index) {
    XiValue result = accumulator.ColumnAt(index)->GetValue();
    result.CopyFrom(zero);
  }
}

void XiDbCDMTableRangeImp::ApplyAggregates(XiDbRowImp& accumulator, int32_t n, bool fresh) {
  const int32_t groups = GroupCount();
  for (int32_t index = 0; index < aggregates_->Count() && groups + index < accumulator.GetColumnCount(); ++index) {
    const XiDbAggregateImp& aggregate = *aggregates_->At(index);
    XiValue result = accumulator.ColumnAt(groups + index)->GetValue();
    const int32_t kind = aggregate.GetKind();
    if (kind == XiDbAggregateImp::kCount) {
      AddValues(result, XiValue::InitFromLong(1));
      continue;
    }
    if (kind > XiDbAggregateImp::kCount || !aggregate.GetArgument())
      continue;
    const XiValue value = aggregate.GetArgument()->Evaluate(rowGroup_->GetContext());
    // An average is collected as a plain sum here and divided once the number of records is known.
    if (kind == XiDbAggregateImp::kSum || kind == XiDbAggregateImp::kAverage) {
      AddValues(result, value);
      continue;
    }
    const int32_t compared = CompareValues(result, value);
    // The first record of a group is taken without comparing. Otherwise the minimum of 7 and 4
    // would stay at the placeholder 0; this way it becomes 7 and then 4.
    const bool take = fresh || n == 0 || (kind == XiDbAggregateImp::kMinimum ? compared > 0 : compared < 0);
    if (take && value)
      result.CopyFrom(value);
  }
}

void XiDbCDMTableRangeImp::AggregateGroup() {
  const int32_t groups = GroupCount();
  ResetResults(*aggregateRow_);
  noMoreGroups_ = true;
  int32_t n = 0;
  // The loop starts with the record already in the main row and steps afterwards. For keys A, A, B
  // the first call takes both A records and stops on B with noMoreGroups_ false; the next call
  // starts with B, runs out of records and leaves it true.
  for (bool more = true; more; more = Step()) {
    bool sameGroup = true;
    for (int32_t index = 0; index < groups && sameGroup; ++index) {
      const XiDbColumn source = rowGroup_->GetColumn(*groupColumns_->ColumnAt(index)->GetPosition());
      sameGroup = CompareValues(aggregateRow_->ColumnAt(index)->GetValue(), source ? source->GetValue() : XiValue()) == 0;
    }
    if (!sameGroup) {
      noMoreGroups_ = false;
      break;
    }
    ApplyAggregates(*aggregateRow_, n, false);
    ++n;
  }
  for (int32_t index = 0; index < aggregates_->Count() && n > 0; ++index) {
    if (aggregates_->At(index)->GetKind() != XiDbAggregateImp::kAverage)
      continue;
    // The sum becomes the average: 10 and 4 were added to 14, and 14 / 2 gives 7.
    XiValue result = aggregateRow_->ColumnAt(groups + index)->GetValue();
    result.CopyFrom(XiValue::InitFromDouble(result.AsDouble() / n));
  }
}

void XiDbCDMTableRangeImp::FillGroupCache() {
  if (groupsCached_)
    return;
  groupsCached_ = true;
  ResetCursor();
  while (Step()) {
    CopyGroupColumns();
    XiDbRowGroup found;
    // The current record's group columns, just copied into the result row, serve as the search
    // key. When the group is already there, n is passed as 1 so that minimum and maximum compare
    // with what it holds.
    if (groupCache_->Find(aggregateGroup_, XiDbRowGroup()) != 0 && groupCache_->GetCurrent(found) != 0) {
      ApplyAggregates(*found->GetMainRow(), 1, false);
      continue;
    }
    ResetResults(*aggregateRow_);
    ApplyAggregates(*aggregateRow_, 0, true);
    (void)groupCache_->Add(aggregateGroup_, XiDbRecordCache::kSettled);
  }
  if (!hasAverage_)
    return;
  const int32_t countColumn = aggregateRow_->GetColumnCount() - 1;
  XiDbRowGroup group;
  for (int32_t kind = groupCache_->First(group); kind != 0; kind = groupCache_->Next(group)) {
    XiDbRowImp& row = *group->GetMainRow();
    const int32_t count = row.ColumnAt(countColumn)->GetValue().AsLong();
    // A group of one record is skipped, since its sum already is its average. Changing the results
    // in place does not disturb the cache, whose order covers the group columns alone.
    for (int32_t index = 0; index < aggregates_->Count() && count > 1; ++index) {
      if (aggregates_->At(index)->GetKind() != XiDbAggregateImp::kAverage)
        continue;
      XiValue result = row.ColumnAt(GroupCount() + index)->GetValue();
      result.CopyFrom(XiValue::InitFromDouble(result.AsDouble() / count));
    }
  }
}
