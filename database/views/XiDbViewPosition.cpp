// Moving through a view's records: first, last, next, previous, by index and
// by key; counting, indexes and comparisons; the update lock and the limit.
#include "database/views/XiDbView.h"

namespace {

constexpr int32_t kSettled = XiDbRecordCache::kSettled;

} // namespace

// The range positions by itself: each operation reads into the view's own
// group, the key put there first, and the record goes on into the target.

namespace {

//! The key's values in the view's group, where the range reads them.
void PlaceKey(XiDbRowGroupImp& group, const XiDbRowGroupImp& key) {
  if (&group != &key)
    group.CopyValuesFrom(key);
}

//! The view's group, holding the record the range found, into the target.
bool Forward(bool found, XiDbRowGroupImp& group, const XiDbRowGroup& target) {
  if (found && target.Get() != &group)
    target->CopyValuesFrom(group);
  return found;
}

} // namespace

bool XiDbViewImp::Deliver(int32_t kind, const XiDbRowGroup& entry, XiDbRowGroup& target) {
  return kind == kSettled && ReadRecordForKey(*entry, target);
}

void XiDbViewImp::NotifyWhenStale() {
  if (range_ && range_->HasFailed() && MainTable())
    NotifyChanged(MainTable(), true);
}

bool XiDbViewImp::First(XiDbRowGroup& target) {
  if (updateLocked_)
    Refresh(); // reading starts again, under the lock
  EnsureOpen();
  if (!range_)
    return false;
  if (rangePositions_) {
    MakeTarget(target);
    if (ReadFromRange(true, target))
      return true;
    NotifyWhenStale();
    return false;
  }
  if (openedUnderLock_) {
    MakeTarget(target);
    return ReadFromRange(true, target);
  }
  return cache_ && FirstCached(target);
}

bool XiDbViewImp::FirstCached(XiDbRowGroup& target) {
  XiDbRowGroup entry;
  if (Deliver(cache_->First(entry), entry, target))
    return true;
  if (fetchComplete_)
    return false;
  if (!FetchesLazily()) {
    FetchAll();
    return Deliver(cache_->First(entry), entry, target);
  }
  MakeTarget(target);
  for (bool found = ReadFromRange(true, target); found; found = ReadFromRange(false, target)) {
    AddSettled(*RecordGroup());
    if (Deliver(cache_->First(entry), entry, target))
      return true;
  }
  CompleteFetch();
  return Deliver(cache_->First(entry), entry, target);
}

bool XiDbViewImp::Last(XiDbRowGroup& target) {
  if (updateLocked_)
    return false;
  EnsureOpen();
  if (range_ && rangePositions_) {
    MakeTarget(target);
    return Forward(range_->Last(*RecordGroup()->GetMainRow()), *RecordGroup(), target);
  }
  if (!range_ || !cache_)
    return false;
  if (!fetchComplete_)
    FetchAll();
  XiDbRowGroup entry;
  return Deliver(cache_->Last(entry), entry, target);
}

bool XiDbViewImp::NextPositioning(const XiDbRowGroup& current, XiDbRowGroup& target, bool forward) {
  MakeTarget(target);
  const XiDbRowGroup key = current.Get() == target.Get() ? XiDbRowGroup(new XiDbRowGroupImp(*current)) : current;
  XiDbRowImp& main = *RecordGroup()->GetMainRow();
  if (!openedUnderLock_) {
    PlaceKey(*RecordGroup(), *key);
    if (!range_->Seek(main, 0)) {
      PlaceKey(*RecordGroup(), *key);
      if (!range_->SeekNearest(main, 1))
        return false;
      if (range_->CompareRows(*key->GetMainRow(), main) != (forward ? 1 : -1))
        return Forward(true, *RecordGroup(), target); // the record found lies beyond the key
    }
  }
  if (Forward(forward ? range_->Next(main) : range_->Previous(main), *RecordGroup(), target))
    return true;
  NotifyWhenStale();
  return false;
}

bool XiDbViewImp::Next(const XiDbRowGroup& current, XiDbRowGroup& target) {
  EnsureOpen();
  if (!range_ && !cache_)
    return false;
  if (range_ && rangePositions_)
    return NextPositioning(current, target, true);
  if (range_ && openedUnderLock_) {
    MakeTarget(target);
    return ReadFromRange(false, target);
  }
  return cache_ && current && NextCached(current, target);
}

bool XiDbViewImp::NextCached(const XiDbRowGroup& current, XiDbRowGroup& target) {
  if (!Seek(*current, 0, XiDbRowGroup()))
    return false;
  XiDbRowGroup entry;
  int32_t kind = cache_->Next(entry);
  if (kind == kSettled)
    return ReadRecordForKey(*entry, target);
  if (kind != 0)
    cache_->Previous(entry); // the cursor stays on the current record
  MakeTarget(target);
  while (range_ && !fetchComplete_) {
    if (!ReadNextFromRange(target)) {
      CompleteFetch();
      return Deliver(cache_->Next(entry), entry, target);
    }
    if (!AddSettled(*RecordGroup()))
      continue;
    ApplyMaxRows();
    kind = cache_->Next(entry);
    if (kind == kSettled)
      return ReadRecordForKey(*entry, target);
    if (kind != 0)
      cache_->Previous(entry);
  }
  return false;
}

bool XiDbViewImp::Previous(const XiDbRowGroup& current, XiDbRowGroup& target) {
  if (updateLocked_)
    return false;
  EnsureOpen();
  if (range_ && rangePositions_)
    return NextPositioning(current, target, false);
  if (!cache_ || !current || !Seek(*current, 0, XiDbRowGroup()))
    return false;
  XiDbRowGroup entry;
  return Deliver(cache_->Previous(entry), entry, target);
}

bool XiDbViewImp::GoToIndex(int32_t index, XiDbRowGroup& target) {
  if (updateLocked_)
    return false;
  EnsureOpen();
  if (range_ && rangePositions_) {
    MakeTarget(target);
    return Forward(range_->GoTo(index, *RecordGroup()->GetMainRow()), *RecordGroup(), target);
  }
  if (!cache_)
    return false;
  // Counting records in the range's order finds the index only when that
  // order is the view's; otherwise the whole result is put in order first.
  if (range_ && !fetchComplete_ && !FetchesLazily())
    FetchAll();
  while (range_ && !fetchComplete_ && index >= cache_->SettledCount()) {
    if (!ReadNextFromRange(RecordGroup()))
      break;
    AddSettled(*RecordGroup());
    if (ApplyMaxRows())
      break;
  }
  XiDbRowGroup entry;
  return cache_->GoToIndex(index, entry) != 0 && ReadRecordForKey(*entry, target);
}

bool XiDbViewImp::GoToRecord(const XiDbRowGroup& key, XiDbRowGroup& target) {
  if (updateLocked_ || !key)
    return false;
  EnsureOpen();
  if (range_ && rangePositions_) {
    MakeTarget(target);
    PlaceKey(*RecordGroup(), *key);
    return Forward(range_->Seek(*RecordGroup()->GetMainRow(), 0), *RecordGroup(), target);
  }
  if (openedUnderLock_ || !cache_ || !Seek(*key, 0, XiDbRowGroup()))
    return false;
  XiDbRowGroup entry;
  return cache_->GetCurrent(entry) != 0 && ReadRecordForKey(*entry, target);
}

bool XiDbViewImp::FindRecord(const XiDbRowGroup& key, XiDbRowGroup& target) {
  if (updateLocked_ || !key)
    return false;
  EnsureOpen();
  if (range_ && rangePositions_) {
    MakeTarget(target);
    PlaceKey(*RecordGroup(), *key);
    return Forward(range_->SeekNearest(*RecordGroup()->GetMainRow(), 1), *RecordGroup(), target);
  }
  if (!cache_ || !keyGroup_)
    return false;
  // The cache fills a group of its own key layout; the record follows from it.
  const XiDbRowGroup found(new XiDbRowGroupImp(*keyGroup_));
  return Seek(*key, 1, found) && ReadRecordForKey(*found, target);
}

int32_t XiDbViewImp::GetRowIndex(const XiDbRowGroup& record) {
  if (updateLocked_ || !record)
    return -1;
  EnsureOpen();
  if (range_ && rangePositions_) {
    PlaceKey(*RecordGroup(), *record);
    return range_->Seek(*RecordGroup()->GetMainRow(), 0) ? range_->GetPosition() : -1;
  }
  if (!cache_ || !Seek(*record, 0, XiDbRowGroup()))
    return -1;
  return cache_->CurrentIndex();
}

int32_t XiDbViewImp::GetRowCount() {
  EnsureOpen();
  if (range_ && openedUnderLock_) {
    const int32_t count = range_->Count(true);
    return count < 0 ? 0 : count;
  }
  if (range_ && rangePositions_)
    return range_->Count(false) + (cache_ ? cache_->PendingCount() : 0);
  if (!cache_)
    return 0;
  if (fetchComplete_ || !range_) {
    if (!fetchComplete_)
      FetchAll();
    return cache_->SettledCount();
  }
  if (!FetchFirst())
    return 0;
  const int32_t quick = range_->Count(true);
  if (quick < 0) {
    FetchAll();
    return cache_->SettledCount();
  }
  const int32_t sum = quick + cache_->PendingCount();
  return maxRows_ != 0 && sum >= maxRows_ ? maxRows_ : sum;
}

int32_t XiDbViewImp::ComparePositions(const XiDbRowGroup& a, const XiDbRowGroup& b) {
  if (updateLocked_)
    return 2;
  EnsureOpen();
  if (!a || !b)
    return 2;
  if (range_ && rangePositions_)
    return range_->CompareRows(*a->GetMainRow(), *b->GetMainRow());
  if (!cache_)
    return 2;
  if (keyMode_ == kKeyAll)
    return cache_->Compare(*a, *b);
  const XiDbRowGroup first(new XiDbRowGroupImp(*MakeCacheKey(*a)));
  return cache_->Compare(*first, *MakeCacheKey(*b));
}

void XiDbViewImp::SetMaster(const XiDbRow& row) {
  Refresh();
  if (MainTable())
    NotifyChanged(MainTable(), false);
}

void XiDbViewImp::Refresh() {
  if (cache_) {
    cache_->Clear();
    fetchComplete_ = 0;
  }
  range_ = XiDbRange();
  rangeStarted_ = 0;
}

void XiDbViewImp::SetUpdateLock(bool flag) {
  updateLocked_ = flag ? 1 : 0;
  if (flag)
    return;
  if (changedWhileLocked_) {
    // The changes the lock kept from the view are read again now.
    changedWhileLocked_ = 0;
    openedUnderLock_ = 0;
    Refresh();
    if (MainTable())
      NotifyChanged(MainTable(), false);
    return;
  }
  if (!openedUnderLock_ || rangePositions_)
    return;
  openedUnderLock_ = 0;
  Refresh(); // the next operation reopens the view with its cache
}

bool XiDbViewImp::SetMaxRows(int32_t maxRows) {
  const bool lifted = maxRows == 0 && maxRows_ != 0;
  maxRows_ = maxRows;
  if (lifted) {
    // The range has passed the records the limit cut: reading on would lose
    // them, so the view reads again from the start.
    Refresh();
    return false;
  }
  return ApplyMaxRows();
}

bool XiDbViewImp::ApplyMaxRows() {
  if (maxRows_ == 0 || !cache_ || cache_->SettledCount() <= maxRows_)
    return false;
  const int32_t remembered = cache_->CurrentIndex();
  fetchComplete_ = 1;
  XiDbRowGroup entry;
  if (cache_->GoToIndex(maxRows_, entry) == kSettled) {
    do {
      cache_->RemoveCurrent();
    } while (cache_->GoToIndex(maxRows_, entry) != 0);
  }
  if (remembered >= 0 && remembered < cache_->Count())
    cache_->GoToIndex(remembered, entry);
  return true;
}
