// A view's reactions to the changes of its tables, and the notices it passes
// on to its own clients.
#include "database/views/XiDbView.h"

// True tells the caller to patch the cache key by key and notify the clients itself; false means
// the change was settled here, by a refresh and a table notice, a mark for later, or nothing at
// all.
bool XiDbViewImp::StartRecordEvent(XiDbTableImp& table, bool update) {
  if (updateLocked_) {
    changedWhileLocked_ = 1; // the release of the lock refreshes the view
    return false;
  }
  if (rangePositions_) {
    Refresh();
    NotifyChanged(&table, update);
    return false;
  }
  // Nothing fetched yet: the next fetch reads the change. A fetch that is
  // complete reads nothing more, so an empty cache takes the change too
  // (a view that had walked an empty table never saw the records inserted later).
  if (!fetchComplete_ && (!cache_ || cache_->SettledCount() == 0))
    return false;
  EnsureOpen();
  // One record can alter the totals of a whole group, so an aggregate view is refreshed, not
  // patched.
  if (resultRow_) {
    Refresh();
    NotifyChanged(&table, update);
    return false;
  }
  // A record of a joined table can belong to many main records, so no single cache key stands for
  // the change.
  if (&table != MainTable()) {
    Refresh();
    NotifyChanged(MainTable(), update);
    return false;
  }
  return cache_ != nullptr;
}

// Works on the values now in rowGroup_, so the caller sets the main row first.
void XiDbViewImp::AddChangedKey() {
  cache_->Add(MakeCacheKey(*rowGroup_), fetchComplete_ ? XiDbRecordCache::kSettled : XiDbRecordCache::kPendingAdded);
}

void XiDbViewImp::RemoveChangedKey() {
  const XiDbRowGroup key(new XiDbRowGroupImp(*MakeCacheKey(*rowGroup_)));
  // RemoveCurrent takes no key: it relies on the place Find has just reached, so nothing may move
  // the cache in between.
  if (cache_->Find(key, XiDbRowGroup()) == XiDbRecordCache::kSettled)
    cache_->RemoveCurrent();
  else if (!fetchComplete_)
    cache_->Add(key, XiDbRecordCache::kPendingRemoved); // the range's copy is skipped when it comes
}

void XiDbViewImp::OnRowInserted(XiDbTableImp& table, XiDbRowImp& row) {
  if (!StartRecordEvent(table, false))
    return;
  rowGroup_->SetMainRowValues(row);
  AddChangedKey();
  NotifyInserted(table, row);
}

void XiDbViewImp::OnRowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (!StartRecordEvent(table, true))
    return;
  // The old key goes before the new one comes. If a sort value changes from 5 to 9, the key with 5
  // leaves and the one with 9 enters; if the key stays the same, the opposite order would take out
  // the entry just added.
  rowGroup_->SetMainRowValues(oldRow);
  RemoveChangedKey();
  rowGroup_->SetMainRowValues(newRow);
  AddChangedKey();
  NotifyUpdated(table, oldRow, newRow);
}

void XiDbViewImp::OnRowDeleted(XiDbTableImp& table, XiDbRowImp& row) {
  if (!StartRecordEvent(table, false))
    return;
  rowGroup_->SetMainRowValues(row);
  RemoveChangedKey();
  // Without a unique order several records may share a key, so clients get a table notice instead
  // of the loss of one record.
  if (makeOrderUnique_)
    NotifyDeleted(table, row);
  else
    NotifyChanged(&table, false);
}

void XiDbViewImp::OnTableChanged(XiDbTableImp& table) {
  Refresh();
  NotifyChanged(&table, false);
}

void XiDbViewImp::OnTableReset() {
  // Range and cache are renewed before the notices, so a client that reads the view while being
  // told meets the new state.
  range_ = XiDbRange();
  BuildRecordCache();
  if (!rowGroup_)
    return;
  for (int32_t index = 0; index < rowGroup_->AccessRowCount(); ++index)
    NotifyChanged(rowGroup_->AccessRowAt(index)->GetTable(), false);
}

// A client may leave while it is told: each is held for its call.

void XiDbViewImp::NotifyInserted(XiDbTableImp& table, XiDbRowImp& row) {
  // The count is read again on each turn, since a client that leaves during its call shortens the
  // list.
  for (int32_t index = 0; index < clients_.Count(); ++index) {
    const XiDbClient client = *clients_.SlotAt(index);
    client->RowInserted(table, row);
  }
}

void XiDbViewImp::NotifyUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  for (int32_t index = 0; index < clients_.Count(); ++index) {
    const XiDbClient client = *clients_.SlotAt(index);
    client->RowUpdated(table, oldRow, newRow);
  }
}

void XiDbViewImp::NotifyDeleted(XiDbTableImp& table, XiDbRowImp& row) {
  for (int32_t index = 0; index < clients_.Count(); ++index) {
    const XiDbClient client = *clients_.SlotAt(index);
    client->RowDeleted(table, row);
  }
}

void XiDbViewImp::NotifyChanged(XiDbTableImp* table, bool flag) {
  if (!table)
    return;
  for (int32_t index = 0; index < clients_.Count(); ++index) {
    const XiDbClient client = *clients_.SlotAt(index);
    client->TableChanged(*table, flag);
  }
}

bool XiDbViewImp::RefreshIfAffected(const XiVariableList& changes, XiExprContextImp& context) {
  // The view depends on its condition and on the restrictions of its access rows; the first hit
  // ends the search. Clients are not told here, so the caller acts on the result.
  bool affected = changes.IsReferencedBy(GetCondition(), context);
  for (int32_t index = 0; !affected && rowGroup_ && index < rowGroup_->AccessRowCount(); ++index)
    affected = changes.IsReferencedBy(rowGroup_->AccessRowAt(index)->GetRestriction(), context);
  if (affected)
    Refresh();
  return affected;
}

XiTypedArrayIter<XiDbIndexField> XiDbViewImp::GetKeyFieldIterator() {
  // Gives the iterator an empty list to refer to when there is no main table or no primary key.
  static XiDbIndexFieldList none{1};
  if (HasAggregates())
    return XiTypedArrayIter<XiDbIndexField>(resultIndexFields_);
  const XiDbKey key = MainTable() ? MainTable()->GetPrimaryKey() : XiDbKey();
  // The key lives as long as its table, which outlives the iteration.
  return XiTypedArrayIter<XiDbIndexField>(key ? const_cast<XiDbIndexFieldList&>(key->GetFields()) : none);
}

int32_t XiDbViewImp::GetKeyFieldCount() const {
  // Must choose as GetKeyFieldIterator does, or count and iteration disagree.
  if (HasAggregates())
    return resultIndexFields_.Count();
  const XiDbKey key = MainTable() ? MainTable()->GetPrimaryKey() : XiDbKey();
  return key ? key->FieldCount() : 0;
}

bool XiDbViewImp::RereadCurrent(XiDbRowGroupImp& record) {
  XiDbTableImp* table = MainTable();
  const XiDbKey key = table ? table->GetPrimaryKey() : XiDbKey();
  // False from here or from the loop leaves the record untouched. The loop demands that each order
  // column is a main row column within the primary key: with key (id), an order by id passes, one
  // by id and name does not.
  if (!sortOrder_ || !key || table->GetIndexCount() == 0 || record.AccessRowCount() == 0)
    return false;
  for (int32_t index = 0; index < sortOrder_->ColumnCount(); ++index) {
    const XiDbArrayPositionImp& position = *sortOrder_->ColumnAt(index)->GetPosition();
    if (position.GetRowIndex() != 0)
      return false;
    bool inKey = false;
    for (int32_t field = 0; field < key->FieldCount() && !inKey; ++field)
      inKey = key->FieldAt(field)->GetPosition() == position.GetColumnIndex();
    if (!inKey)
      return false;
  }
  XiDbRowImp& main = *record.GetMainRow();
  // The main row supplies the key values and also receives the record read.
  const bool found = table->ReadByKey(*table->IndexAt(0), main, main, false);
  if (!found)
    main.Clear();
  record.PropagateMainChange();
  return found;
}
