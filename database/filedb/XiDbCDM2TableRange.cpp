/*
 * Runs a request through the query builder and optimizer, then serves positioning, counting and
 * key search from the resulting plan. Open settles three things the rest depends on: the order
 * used for comparing, whether equal neighbours are dropped, and whether records are read from the
 * plan by index or from the fetched list. Moves obtain a record from one of these two sources, set
 * the position and pass the record to AfterMove, which fills the caller's row. In list mode the
 * plan only runs forward behind the list, so its cursor may stand well past the range's own
 * position.
 */
#include "database/filedb/XiDbCDM2TableRange.h"

#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2QueryBuilder.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDatabase.h"

#include <QString>

XI_DEFINE_IDENTITY(XiDbCDM2TableRangeImp)

namespace {

int32_t Sign(int value) { return value < 0 ? -1 : (value > 0 ? 1 : 0); }

//! The order the plan delivers: nulls before every value, texts without
//! regard to case (as the in-memory sort compares them), other values by their class's comparison; a descending
//! column reverses all of it (nulls come last there, as the pipes sort them).
int32_t CompareInColumn(const XiValue& a, const XiValue& b, bool descending) {
  // A missing value and a value that is null count as the same, so two of them are equal and
  // neither reaches the class comparison below.
  const bool aNull = !a || a->IsNull();
  const bool bNull = !b || b->IsNull();
  int32_t result = 0;
  if (aNull || bNull) {
    result = aNull && bNull ? 0 : (aNull ? -1 : 1);
  } else if (const XiTypeCode code = a->GetType()->GetTypeCode();
             code == XiTypeCode::String || code == XiTypeCode::VarString) {
    result = CompareTextsIgnoringCase(a->ToString().ToQString(), b->ToString().ToQString());
  } else {
    // Reduced to -1, 0 or 1, so that the negation for a descending column only swaps the two
    // sides.
    result = Sign(a->Compare(*b, kNullsFirst));
  }
  // Null against 5 gives -1 ascending and 1 descending, which moves the null behind the value.
  return descending ? -result : result;
}

} // namespace

XiDbRange XiDbCDM2TableImp::MakeRange(XiDbRangeArgumentsImp& arguments) {
  return XiDbRange(new XiDbCDM2TableRangeImp(*this, arguments));
}

XiDbCDM2TableRangeImp::XiDbCDM2TableRangeImp(XiDbCDM2TableImp& table, XiDbRangeArgumentsImp& arguments)
    : table_(&table) {
  Open(arguments);
  position_ = -1;
  atEnd_ = 0;
}

// When the optimizer returns no plan, the moves and seeks return false and the count is 0.
void XiDbCDM2TableRangeImp::Open(XiDbRangeArgumentsImp& arguments) {
  rowGroup_ = arguments.GetRowGroup();
  // Without a row group from the caller the range makes its own over the table; moves then reach
  // the caller only through the row passed in.
  if (!rowGroup_)
    rowGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*table_));
  XiDbRangeArgumentsImp request(arguments.GetCondition(), rowGroup_);
  request.SetSortOrder(arguments.GetSortOrder());
  request.SetGrouping(arguments.GetGroupOrder(), arguments.GetAggregates());
  XiDbCDM2QueryBuilder builder(request);
  sortOrder_ = arguments.GetSortOrder();
  const bool dump = table_->GetDatabase() && table_->GetDatabase()->IsDebugging();
  plan_ = builder.RunOptimizer(dump, table_);
  if (plan_) {
    XiDbSortOrder delivered;
    // Asked for A and given A, B, the records (1, 7), (1, 8), (2, 3) come out as (1, 7) and (2,
    // 3): the comparison uses sortOrder_, which stays the shorter order of the caller.
    plan_->GetSortOrder(delivered);
    // A plan whose order is longer than the one asked for (a sort adds the
    // primary key, an index its further fields) delivers records that are
    // equal in the caller's order one after another: the range keeps the first.
    if (!sortOrder_)
      sortOrder_ = delivered;
    else if (delivered && sortOrder_->ColumnCount() < delivered->ColumnCount() &&
             sortOrder_->IsPrefixOf(delivered.Get()))
      distinct_ = 1;
    // The comparisons read the order columns out of the records, so the plan must deliver them
    // even when the caller did not ask for them.
    for (int32_t index = 0; sortOrder_ && index < sortOrder_->ColumnCount(); ++index)
      plan_->AddWantedColumn(sortOrder_->ColumnAt(index)->GetPosition());
  }
  // Random access reads the plan's records by index, which would hand out
  // the records that distinct mode drops.
  random_ = plan_ && !distinct_ && plan_->IsRandomAccess() ? 1 : 0;
  const XiDbAggregateList& aggregates = arguments.GetAggregates();
  if (!aggregates)
    return;
  // Group columns come first, then one or more steps by the aggregates adding their own result
  // columns; a group column without a value has no type to take over and is left out.
  aggregateRow_ = XiDbRow(new XiDbRowImp());
  const XiDbSortOrder& groups = arguments.GetGroupOrder();
  for (int32_t index = 0; groups && index < groups->ColumnCount(); ++index) {
    const XiDbOrderColumn& group = groups->ColumnAt(index);
    const XiDbColumn column = rowGroup_->GetColumn(*group->GetPosition());
    if (column && column->GetValue())
      (void)aggregateRow_->AddColumn(group->GetName(), column->GetValue()->GetType(), false, XiDbColumnInfo());
  }
  for (int32_t index = 0; index < aggregates->Count(); ++index)
    aggregates->At(index)->AddResultColumn(*aggregateRow_);
}

// Fetching ----------------------------------------------------------------------------------

bool XiDbCDM2TableRangeImp::AppendFetched(const XiDbRecord& record) {
  // False covers both an empty record and a dropped one, so callers that must tell the end from a
  // duplicate test the record themselves.
  if (!record)
    return false;
  // Looking at the last kept record is enough because equal records arrive one after another: of
  // "A", "a", "B" the second is dropped and the third kept.
  if (distinct_ && fetched_.Count() > 0 && CompareRecords(*record, *FetchedAt(fetched_.Count() - 1)) == 0)
    return false;
  fetched_.Append(record);
  return true;
}

// Needs a plan unless the end was already reached. An empty list starts the plan from its first
// record; otherwise the plan goes on from the last record it delivered, so nothing else may move
// it in list mode.
void XiDbCDM2TableRangeImp::FetchAll() {
  if (atEnd_)
    return;
  XiDbRecord record;
  if (fetched_.Count() == 0) {
    plan_->First(record);
    if (!record) {
      atEnd_ = 1;
      return;
    }
    (void)AppendFetched(record);
  }
  while (!atEnd_) {
    plan_->Next(record);
    if (!record)
      atEnd_ = 1;
    else
      (void)AppendFetched(record);
  }
}

void XiDbCDM2TableRangeImp::FetchAllKeeping(XiDbRowImp& key) {
  // In these cases no fetch will run, so there is nothing to put back. Once atEnd_ is set, the
  // later Count call does not touch the plan either.
  if (random_ || atEnd_ || !plan_)
    return;
  // Both copies must be taken before the fetch, since the key may be the row group's own main row
  // and would be overwritten with it.
  const XiDbRowGroup group(new XiDbRowGroupImp(*rowGroup_));
  const XiDbRow keyValues = XiDbRowImp::MakeCopyWithValues(key);
  FetchAll();
  rowGroup_->CopyValuesFrom(*group);
  key.CopyValuesFrom(*keyValues);
}

// For index 1 over "A", "a", "B" in distinct mode, First keeps "A", the first Next is dropped and
// leaves the count at 1, and the second keeps "B", so the result is true after three reads.
bool XiDbCDM2TableRangeImp::FetchTo(int32_t index) {
  XiDbRecord record;
  if (fetched_.Count() == 0 && !atEnd_) {
    plan_->First(record);
    if (!record)
      atEnd_ = 1;
    else
      (void)AppendFetched(record);
  }
  while (fetched_.Count() <= index) {
    // Tested before each read, so a plan that has ended is not asked for more.
    if (atEnd_)
      return false;
    plan_->Next(record);
    if (!record)
      atEnd_ = 1;
    else
      (void)AppendFetched(record);
  }
  return true;
}

void XiDbCDM2TableRangeImp::AfterMove(XiDbRowImp& row, XiDbRecordImp& record) {
  if (aggregateRow_) {
    // Records of an aggregate query that carry a row of their own are copied by that row and never
    // reach the table's row group.
    if (auto* memory = dynamic_cast<XiDbMemoryRecordImp*>(&record); memory && memory->GetRow()) {
      aggregateRow_->CopyValuesFrom(*memory->GetRow());
      // The caller may pass the row obtained from GetResultRow, which was filled just above.
      if (&row != aggregateRow_.Get())
        row.CopyValuesFrom(*memory->GetRow());
      return;
    }
  }
  record.CopyToRowGroup(*rowGroup_);
  rowGroup_->PropagateMainChangeExcept(table_->GetDatabase(), XiDbCDM2TableImp::StaticClassId());
  const XiDbRow main = rowGroup_->GetMainRow();
  if (main && &row != main.Get())
    row.CopyValuesFrom(*main);
}

// Positioning -------------------------------------------------------------------------------

bool XiDbCDM2TableRangeImp::First(XiDbRowImp& row) {
  // Position changes only after a successful read; a failed First leaves it as it was.
  if (random_) {
    XiDbRecord record;
    if (!plan_->First(record))
      return false;
    AfterMove(row, *record);
    position_ = 0;
    return true;
  }
  if (!plan_ || !FetchTo(0))
    return false;
  AfterMove(row, *FetchedAt(0));
  position_ = 0;
  return true;
}

bool XiDbCDM2TableRangeImp::Next(XiDbRowImp& row) {
  // Before any positioning, Next moves to the first record that a count has
  // already fetched; it never starts the plan itself.
  if (!plan_ || (position_ < 0 && fetched_.Count() == 0))
    return false;
  if (random_) {
    // The plan stands at the current record whatever moved there last.
    XiDbRecord record;
    if (!plan_->Next(record))
      return false;
    ++position_;
    AfterMove(row, *record);
    return true;
  }
  // The plan is read only when the list has no record after the current one. After moving back
  // from 5 to 3, Next serves 4 from the list.
  if (fetched_.Count() <= position_ + 1) {
    if (atEnd_)
      return false;
    XiDbRecord record;
    // Skips the records that distinct mode drops; the loop ends at a kept record or at the end of
    // the plan.
    do {
      plan_->Next(record);
    } while (record && !AppendFetched(record));
    if (!record) {
      atEnd_ = 1;
      return false;
    }
  }
  ++position_;
  AfterMove(row, *FetchedAt(position_));
  return true;
}

bool XiDbCDM2TableRangeImp::Last(XiDbRowImp& row) {
  if (!plan_)
    return false;
  if (random_) {
    XiDbRecord record;
    if (!plan_->Last(record))
      return false;
    // A record reached from the end has no running index, so its position comes from the plan's
    // count.
    position_ = plan_->GetRecordCount() - 1;
    AfterMove(row, *record);
    return true;
  }
  FetchAll();
  if (fetched_.Count() == 0)
    return false;
  position_ = fetched_.Count() - 1;
  AfterMove(row, *FetchedAt(position_));
  return true;
}

bool XiDbCDM2TableRangeImp::Previous(XiDbRowImp& row) {
  // Covers both the first record and a range not positioned yet; the position stays unchanged.
  if (!plan_ || position_ < 1)
    return false;
  XiDbRecord record;
  // With random access the plan itself must step back, because a following Next continues from
  // where the plan stands.
  if (random_ && !plan_->Previous(record))
    return false;
  --position_;
  AfterMove(row, random_ ? *record : *FetchedAt(position_));
  return true;
}

bool XiDbCDM2TableRangeImp::GoTo(int32_t index, XiDbRowImp& row) {
  if (!plan_ || index < 0)
    return false;
  XiDbRecord record;
  if (random_ ? !plan_->RecordAt(index, record) : !FetchTo(index))
    return false;
  position_ = index;
  AfterMove(row, random_ ? *record : *FetchedAt(index));
  return true;
}

XiDbRecord XiDbCDM2TableRangeImp::RecordAt(int32_t index) {
  if (random_) {
    XiDbRecord record;
    return plan_->RecordAt(index, record);
  }
  return FetchTo(index) ? FetchedAt(index) : XiDbRecord();
}

int32_t XiDbCDM2TableRangeImp::Count(bool quick) {
  if (!plan_)
    return 0;
  // The plan's count would include the records distinct mode drops, so it is treated as unknown; a
  // quick count is then -1 even after everything was fetched.
  const int32_t count = distinct_ ? -1 : plan_->GetRecordCount();
  if (quick || count != -1)
    return count;
  FetchAll();
  return fetched_.Count();
}

// Comparing and searching -------------------------------------------------------------------

XiValue XiDbCDM2TableRangeImp::KeyValue(XiDbRowImp& key, const XiDbArrayPositionImp& position) const {
  // In an aggregate query the key is a result row that holds all order columns itself, so the row
  // index does not matter.
  if (aggregateRow_ || position.GetRowIndex() == 0) {
    const XiDbColumn column = key.GetColumn(position.GetColumnIndex());
    return column ? column->GetValue() : XiValue();
  }
  const XiDbColumn column = rowGroup_->GetColumn(position);
  return column ? column->GetValue() : XiValue();
}

int32_t XiDbCDM2TableRangeImp::CompareRecordWithKey(XiDbRecordImp& record, XiDbRowImp& key) {
  for (int32_t index = 0; sortOrder_ && index < sortOrder_->ColumnCount(); ++index) {
    const XiDbOrderColumn& column = sortOrder_->ColumnAt(index);
    const XiDbArrayPositionImp& position = *column->GetPosition();
    const int32_t result = CompareInColumn(record.GetFieldValue(position),
                                           KeyValue(key, position), column->IsDescending());
    if (result != 0)
      return result;
  }
  return 0;
}

int32_t XiDbCDM2TableRangeImp::CompareRecords(XiDbRecordImp& first, XiDbRecordImp& second) {
  for (int32_t index = 0; sortOrder_ && index < sortOrder_->ColumnCount(); ++index) {
    const XiDbOrderColumn& column = sortOrder_->ColumnAt(index);
    const XiDbArrayPositionImp& position = *column->GetPosition();
    const int32_t result = CompareInColumn(first.GetFieldValue(position),
                                           second.GetFieldValue(position), column->IsDescending());
    if (result != 0)
      return result;
  }
  return 0;
}

int32_t XiDbCDM2TableRangeImp::CompareRows(XiDbRowImp& first, XiDbRowImp& second) {
  for (int32_t index = 0; sortOrder_ && index < sortOrder_->ColumnCount(); ++index) {
    const XiDbOrderColumn& column = sortOrder_->ColumnAt(index);
    const XiDbArrayPositionImp& position = *column->GetPosition();
    const int32_t result =
        CompareInColumn(KeyValue(first, position), KeyValue(second, position), column->IsDescending());
    if (result != 0)
      return result;
  }
  return 0;
}

// Relies on CompareInColumn agreeing with the delivery order; if they differed, halving would turn
// to the wrong side and miss existing records.
int32_t XiDbCDM2TableRangeImp::Search(XiDbRowImp& key) {
  const int32_t count = Count(false);
  int32_t low = 0;
  int32_t high = count - 1;
  while (low <= high) {
    const int32_t middle = (low + high) / 2;
    const XiDbRecord record = RecordAt(middle);
    if (!record)
      return -1;
    // Set on every probe and not only on a hit, because SeekNearest starts from the last record
    // looked at.
    position_ = middle;
    // Negative means the record lies before the key. For key 30 in 10, 20, 30, 40 the probes are
    // index 1 (20, go right) and index 2, a hit.
    const int32_t result = CompareRecordWithKey(*record, key);
    if (result == 0)
      return middle;
    if (result < 0)
      low = middle + 1;
    else
      high = middle - 1;
  }
  return -1;
}

// On a miss the key row is left without a found record's values, but the position has moved to the
// last probe.
bool XiDbCDM2TableRangeImp::Seek(XiDbRowImp& key, int32_t) {
  FetchAllKeeping(key);
  if (!plan_ || Count(false) == 0)
    return false;
  const int32_t found = Search(key);
  const XiDbRecord record = found < 0 ? XiDbRecord() : RecordAt(found);
  if (!record)
    return false;
  AfterMove(key, *record);
  return true;
}

bool XiDbCDM2TableRangeImp::SeekNearest(XiDbRowImp& key, int32_t) {
  FetchAllKeeping(key);
  const int32_t count = plan_ ? Count(false) : 0;
  if (count == 0)
    return false;
  if (Search(key) < 0) {
    if (position_ < 0)
      position_ = 0;
    // After a miss the last probe is the wanted record or the one just before it. In 10, 20, 30,
    // 40 key 15 ends at index 0 and steps to 20, while key 25 ends at index 2, already on 30. A
    // key of 50 stops at 40, the last record.
    while (position_ + 1 < count && CompareRecordWithKey(*RecordAt(position_), key) < 0)
      ++position_;
  }
  const XiDbRecord record = RecordAt(position_);
  if (!record)
    return false;
  AfterMove(key, *record);
  return true;
}
