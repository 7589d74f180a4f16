// The record cache of a view: the layout of its keys, the completion of the
// view's order to a unique one, and fetching from the range into the cache.
#include "database/views/XiDbView.h"

#include "database/model/XiDbKey.h"

namespace {

//! True when the order holds a column of access row 0 at the column index.
bool HoldsMainColumn(const XiDbSortOrderImp* order, int32_t columnIndex) {
  if (!order)
    return false;
  for (int32_t index = 0; index < order->ColumnCount(); ++index) {
    const XiDbArrayPositionImp& position = *order->ColumnAt(index)->GetPosition();
    if (position.GetRowIndex() == 0 && position.GetColumnIndex() == columnIndex)
      return true;
  }
  return false;
}

} // namespace

void XiDbViewImp::CompleteSortOrder(const XiDbSortOrderImp* existing, XiDbSortOrderImp& out) const {
  if (resultRow_) {
    if (!groupOrder_ || groupOrder_->ColumnCount() == 0)
      return;
    for (int32_t index = 0; index < groupOrder_->ColumnCount(); ++index) {
      if (!HoldsMainColumn(existing, index))
        out.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, index, false)));
    }
    return;
  }
  XiDbTableImp* table = MainTable();
  if (!table)
    return;
  std::unique_ptr<XiDbSortOrderImp> best;
  for (int32_t indexNumber = 0; indexNumber < table->GetIndexCount(); ++indexNumber) {
    const XiDbIndex index = table->IndexAt(indexNumber);
    if (!index->IsUnique())
      continue;
    auto candidate = std::make_unique<XiDbSortOrderImp>();
    for (int32_t field = 0; field < index->FieldCount(); ++field) {
      const int32_t position = index->IndexFieldAt(field).GetField()->GetPosition();
      if (!HoldsMainColumn(existing, position))
        candidate->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, position, false)));
    }
    if (candidate->ColumnCount() == 0)
      return; // the order is unique already
    if (!best || candidate->ColumnCount() < best->ColumnCount())
      best = std::move(candidate);
  }
  if (!best)
    return;
  for (int32_t index = 0; index < best->ColumnCount(); ++index)
    out.AddColumn(best->ColumnAt(index));
}

void XiDbViewImp::BuildRecordCache() {
  if (!rowGroup_ || openedUnderLock_)
    return;
  if (makeOrderUnique_) {
    XiDbSortOrderImp collected;
    CompleteSortOrder(sortOrder_.Get(), collected);
    if (collected.ColumnCount() > 0) {
      // A copy, so that the order the view was given (or took from its range) stays as it was.
      sortOrder_ = XiDbSortOrder(sortOrder_ ? new XiDbSortOrderImp(*sortOrder_) : new XiDbSortOrderImp());
      for (int32_t index = 0; index < collected.ColumnCount(); ++index)
        sortOrder_->AddColumn(collected.ColumnAt(index));
    }
  }
  keySourcePositions_.RemoveAll();
  keyPositions_.RemoveAll();
  if (cache_) {
    cache_.reset();
    fetchComplete_ = 0;
  }
  XiDbTableImp* table = MainTable();
  cache_ = std::make_unique<XiDbRecordCache>(table ? table->IsCaseSensitive() : true,
                                             table ? table->NullsSortFirst() : false);
  BuildKeyGroup();
}

void XiDbViewImp::BuildKeyGroup() {
  XiDbTableImp* table = MainTable();
  const XiString mainName = rowGroup_->AccessRowCount() > 0 ? rowGroup_->AccessRowAt(0)->GetName() : XiString();
  switch (keyMode_) {
  case kKeyPrimary: {
    const XiDbRow keyRow(new XiDbRowImp());
    const XiDbKey key = table ? table->GetPrimaryKey() : XiDbKey();
    for (int32_t index = 0; key && index < key->FieldCount(); ++index) {
      const XiDbFieldImp& field = *key->FieldAt(index);
      keyPositions_.Append(XiDbArrayPosition(new XiDbArrayPositionImp(0, keyRow->GetColumnCount())));
      keyRow->AddColumnForField(field, false, true);
      keySourcePositions_.Append(XiDbArrayPosition(new XiDbArrayPositionImp(0, field.GetPosition())));
    }
    keyGroup_ = XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(mainName, *keyRow))));
    AddKeyColumns();
    return;
  }
  case kKeyMainRow:
    if (resultRow_) {
      keyGroup_ = XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp(mainName, *resultRow_))));
      cache_->SetSortOrder(sortOrder_);
      return;
    }
    keyGroup_ = table ? XiDbRowGroup(new XiDbRowGroupImp(*table)) : XiDbRowGroup(new XiDbRowGroupImp());
    AddKeyColumns();
    return;
  case kKeyAll:
    keyGroup_ = XiDbRowGroup(new XiDbRowGroupImp(*rowGroup_));
    cache_->SetSortOrder(sortOrder_);
    return;
  default: AddKeyColumns(); return;
  }
}

void XiDbViewImp::AddKeyColumns() {
  if (!keyGroup_)
    return;
  if (!resultRow_) {
    for (int32_t index = 1; index < rowGroup_->AccessRowCount(); ++index) {
      const XiDbAccessRow& source = rowGroup_->AccessRowAt(index);
      const XiDbAccessRow keyRow(new XiDbAccessRowImp(source->GetName(), XiDbRowImp()));
      keyGroup_->AddAccessRow(keyRow, XiError());
      for (int32_t master = 0; master < index; ++master) {
        if (rowGroup_->AccessRowAt(master)->ContainsDependent(source.Get())) {
          keyGroup_->AccessRowAt(master)->AddDependent(keyRow);
          break;
        }
      }
    }
  }
  if (!sortOrder_)
    return;
  XiDbSortOrder keyOrder(new XiDbSortOrderImp());
  for (int32_t index = 0; index < sortOrder_->ColumnCount(); ++index) {
    const XiDbOrderColumn& orderColumn = sortOrder_->ColumnAt(index);
    const XiDbArrayPositionImp& position = *orderColumn->GetPosition();
    const XiDbColumn column = rowGroup_->GetColumn(position);
    if (!column || position.GetRowIndex() >= keyGroup_->AccessRowCount())
      continue;
    XiDbRowImp& keyRow = *keyGroup_->AccessRowAt(position.GetRowIndex())->GetRow();
    const XiDbColumnImp* existing = keyRow.FindColumn(column->GetName());
    int32_t keyColumn = existing ? existing->GetIndex() : keyRow.GetColumnCount();
    if (!existing)
      keyRow.AddColumnLike(*column, false, true);
    keySourcePositions_.Append(orderColumn->GetPosition());
    keyPositions_.Append(XiDbArrayPosition(new XiDbArrayPositionImp(position.GetRowIndex(), keyColumn)));
    keyOrder->AddColumn(
        XiDbOrderColumn(new XiDbOrderColumnImp(position.GetRowIndex(), keyColumn, orderColumn->IsDescending())));
  }
  cache_->SetSortOrder(keyOrder);
}

XiDbRowGroup XiDbViewImp::MakeCacheKey(const XiDbRowGroupImp& record) {
  if (resultRow_) {
    keyGroup_->CopyValuesFrom(record);
    return keyGroup_;
  }
  if (keyMode_ == kKeyMainRow && record.AccessRowCount() > 0)
    keyGroup_->AccessRowAt(0)->AssignFrom(*record.AccessRowAt(0));
  else if (keyMode_ == kKeyAll)
    keyGroup_->CopyValuesFrom(record);
  for (int32_t index = 0; index < keyPositions_.Count(); ++index) {
    const XiDbColumn source = record.GetColumn(**keySourcePositions_.SlotAt(index));
    const XiDbColumn target = keyGroup_->GetColumn(**keyPositions_.SlotAt(index));
    if (source && target)
      target->GetValue()->CopyFrom(*source->GetValue());
  }
  return keyGroup_;
}

void XiDbViewImp::MakeTarget(XiDbRowGroup& target) const {
  if (target)
    return;
  const XiDbRowGroup group = GetRowGroup();
  if (group)
    target = XiDbRowGroup(new XiDbRowGroupImp(*group));
}

bool XiDbViewImp::ReadRecordForKey(const XiDbRowGroupImp& key, XiDbRowGroup& target) {
  MakeTarget(target);
  if (!target)
    return false;
  switch (keyMode_) {
  case kKeyPrimary: return ReadByPrimaryKey(key, target);
  case kKeyMainRow:
    if (key.AccessRowCount() > 0)
      target->AssignMainFrom(*key.AccessRowAt(0));
    target->PropagateMainChange();
    return true;
  case kKeyAll: target->CopyValuesFrom(key); return true;
  default: return true;
  }
}

bool XiDbViewImp::ReadByPrimaryKey(const XiDbRowGroupImp& key, XiDbRowGroup& target) {
  XiDbTableImp* table = MainTable();
  const XiDbKey primary = table ? table->GetPrimaryKey() : XiDbKey();
  if (!primary || key.AccessRowCount() == 0)
    return false;
  const XiDbAccessRowImp& main = *target->AccessRowAt(0);
  const XiDbRowImp& keyRow = *key.AccessRowAt(0)->GetRow();
  XiExpr condition;
  for (int32_t index = 0; index < primary->FieldCount() && index < keyRow.GetColumnCount(); ++index) {
    const int32_t position = main.SelectedFieldPosition(primary->FieldAt(index)->GetPosition());
    const XiDbColumn column = main.GetRow()->GetColumn(position);
    const XiExpr equal = column.MakeVariableExpression().MakeEqual(
        XiExpr::MakeLiteral(XiValue::InitCopy(*keyRow.ColumnAt(index)->GetValue())));
    condition = condition ? condition.MakeAnd(equal) : equal;
  }
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(condition, target));
  const XiDbRange range = table->MakeRange(*arguments);
  return range && range->First(*target->GetMainRow());
}

// Fetching reads into the view's own row group rather than into a copy of it:
// a range fills the group its arguments name (the view's) with the joined
// rows and hands only the main row to the row it is given, so a copy would
// hold stale joined rows, and keys made from it (the whole group in key mode
// 2, joined sort columns in the others) would give back wrong records. An
// aggregate view reads into a group over its result row.
const XiDbRowGroup& XiDbViewImp::RecordGroup() {
  if (!resultRow_)
    return rowGroup_;
  if (!recordGroup_)
    recordGroup_ = GetRowGroup();
  return recordGroup_;
}

bool XiDbViewImp::ReadFromRange(bool first, const XiDbRowGroup& target) {
  const XiDbRowGroup& record = RecordGroup();
  XiDbRowImp& main = *record->GetMainRow();
  const bool found = first ? range_->First(main) : range_->Next(main);
  if (first)
    rangeStarted_ = 1;
  if (found && target && target.Get() != record.Get())
    target->CopyValuesFrom(*record);
  return found;
}

bool XiDbViewImp::ReadNextFromRange(const XiDbRowGroup& target) { return ReadFromRange(!rangeStarted_, target); }

bool XiDbViewImp::FetchesLazily() {
  if (!makeOrderUnique_ || !sortOrder_ || !range_)
    return false;
  const XiDbSortOrder rangeOrder = range_->GetSortOrder();
  return sortOrder_->IsPrefixOf(rangeOrder.Get());
}

bool XiDbViewImp::AddSettled(const XiDbRowGroupImp& record) {
  return cache_->Add(MakeCacheKey(record), XiDbRecordCache::kSettled);
}

void XiDbViewImp::CompleteFetch() {
  fetchComplete_ = 1;
  cache_->SettleTail();
}

void XiDbViewImp::FetchAll() {
  EnsureOpen();
  if (!range_ || !cache_)
    return;
  for (bool found = ReadNextFromRange(RecordGroup()); found; found = ReadFromRange(false, RecordGroup())) {
    AddSettled(*RecordGroup());
    if (maxRows_ > 0 && cache_->SettledCount() == maxRows_)
      break;
  }
  CompleteFetch();
}

bool XiDbViewImp::FetchFirst() {
  if (rangeStarted_)
    return true;
  EnsureOpen();
  if (!range_)
    return false;
  if (!range_->FetchesFirstAtOnce())
    return true;
  const bool found = ReadFromRange(true, RecordGroup());
  if (found && cache_)
    AddSettled(*RecordGroup());
  return found;
}

bool XiDbViewImp::Seek(const XiDbRowGroupImp& record, int32_t mode, const XiDbRowGroup& target) {
  if (openedUnderLock_)
    return true;
  if (!sortOrder_ || !cache_)
    return false;
  if (!fetchComplete_ && !FetchesLazily())
    FetchAll();
  const XiDbRowGroup key(new XiDbRowGroupImp(*MakeCacheKey(record)));
  if (cache_->Find(key, target) == XiDbRecordCache::kSettled)
    return true;
  if (fetchComplete_)
    return mode == 1; // the cache has put its cursor at the nearest entry
  XiDbRowGroup entry;
  int32_t kind = cache_->Last(entry);
  while (kind == XiDbRecordCache::kPendingAdded || kind == XiDbRecordCache::kPendingRemoved)
    kind = cache_->Previous(entry);
  if (kind == XiDbRecordCache::kSettled && cache_->Compare(*entry, *key) == 1) {
    if (mode != 1)
      return false; // the key lies inside the fetched part, where there is no such record
    cache_->Find(key, target);
    return true;
  }
  return SeekForward(key, mode, target);
}

bool XiDbViewImp::SeekForward(const XiDbRowGroup& key, int32_t mode, const XiDbRowGroup& target) {
  while (range_ && !fetchComplete_) {
    if (!ReadNextFromRange(RecordGroup())) {
      CompleteFetch();
      break;
    }
    const XiDbRowGroup fetched = MakeCacheKey(*RecordGroup());
    cache_->Add(fetched, XiDbRecordCache::kSettled);
    ApplyMaxRows();
    const int32_t order = cache_->Compare(*fetched, *key);
    if (order == 0) {
      cache_->Find(key, target);
      return true;
    }
    if (order > 0)
      break;
  }
  const int32_t kind = cache_->Find(key, target);
  if (kind == XiDbRecordCache::kSettled)
    return true;
  return kind == 0 && mode == 1;
}
