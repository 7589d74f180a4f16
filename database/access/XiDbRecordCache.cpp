#include "database/access/XiDbRecordCache.h"

#include "database/model/XiDbTable.h"

#include <new>

namespace {

int32_t Sign(int32_t value) { return value < 0 ? -1 : value > 0 ? 1 : 0; }

bool IsText(const XiValueImp& value) {
  return value.GetTypeCode() == XiTypeCode::String || value.GetTypeCode() == XiTypeCode::VarString;
}

bool IsNullValue(const XiValue& value) { return !value || value->IsNull(); }

} // namespace

XiDbRecordCache::XiDbRecordCache(bool caseSensitive, bool nullsFirst)
    : cursor_(nullptr), path_(pathLinks_, kMaxLevels, XiDbRowGroup(), kHead),
      head_(headLinks_, kMaxLevels, XiDbRowGroup(), kHead),
      nullsFirst_(nullsFirst), caseSensitive_(caseSensitive), random_(std::random_device{}()) {
  cursor_ = &head_;
  ResetPath();
}

XiDbRecordCache::~XiDbRecordCache() { Clear(); }

XiDbRecordCache::Entry* XiDbRecordCache::MakeEntry(int16_t levels, const XiDbRowGroup& rows, int32_t kind) const {
  static_assert(sizeof(Entry) % alignof(Link) == 0 && sizeof(Link) % alignof(XiValue) == 0);
  const auto keyCount = static_cast<size_t>(descending_.size());
  const size_t linkBytes = sizeof(Link) * static_cast<size_t>(levels);
  void* block = ::operator new(sizeof(Entry) + linkBytes + (sizeof(XiValue) + 1) * keyCount);
  char* tail = static_cast<char*>(block) + sizeof(Entry);
  auto* links = reinterpret_cast<Link*>(tail);
  for (int16_t level = 0; level < levels; ++level)
    new (&links[level]) Link();
  Entry* entry = new (block) Entry(links, levels, rows, kind);
  entry->keyCount = static_cast<int16_t>(keyCount);
  entry->keys = reinterpret_cast<XiValue*>(tail + linkBytes);
  for (size_t index = 0; index < keyCount; ++index)
    new (&entry->keys[index]) XiValue();
  entry->caseless = reinterpret_cast<uint8_t*>(entry->keys + keyCount);
  FillKeys(*rows, entry->keys, entry->caseless);
  return entry;
}

void XiDbRecordCache::FreeEntry(Entry* entry) {
  for (int16_t index = 0; index < entry->keyCount; ++index)
    entry->keys[index].~XiValue();
  entry->~Entry();
  ::operator delete(entry);
}

void XiDbRecordCache::SetSortOrder(const XiDbSortOrder& order) {
  if (Count() > 0)
    Clear();
  sortOrder_ = order;
  descending_.clear();
  for (int32_t index = 0; order && index < order->ColumnCount(); ++index)
    descending_.push_back(order->ColumnAt(index)->IsDescending() ? 1 : 0);
}

// Comparison ----------------------------------------------------------------------------

void XiDbRecordCache::FillKeys(const XiDbRowGroupImp& group, XiValue* values, uint8_t* caseless) const {
  for (size_t index = 0; index < descending_.size(); ++index) {
    const XiDbArrayPositionImp& position = *sortOrder_->ColumnAt(static_cast<int32_t>(index))->GetPosition();
    const XiDbColumn column = group.GetColumn(position);
    values[index] = column ? column->GetValue() : XiValue();
    // Each column orders as the engine of its own table does.
    const XiDbTableImp* table = group.AccessRowAt(position.GetRowIndex())->GetTable();
    caseless[index] = (table ? table->IsCaseSensitive() : caseSensitive_) ? 0 : 1;
  }
}

XiDbRecordCache::KeyBuffer XiDbRecordCache::MakeKeys(const XiDbRowGroupImp& group) const {
  KeyBuffer keys;
  keys.values.resize(descending_.size());
  keys.caseless.resize(descending_.size());
  FillKeys(group, keys.values.data(), keys.caseless.data());
  return keys;
}

int32_t XiDbRecordCache::CompareKeys(const XiValue* a, const uint8_t* aCaseless, const XiValue* b) const {
  for (size_t index = 0; index < descending_.size(); ++index) {
    const XiValue& va = a[index];
    const XiValue& vb = b[index];
    const bool nullA = IsNullValue(va);
    const bool nullB = IsNullValue(vb);
    if (nullsFirst_ || !va || !vb) {
      if (nullA && nullB)
        continue;
      if (nullA || nullB)
        return nullA ? -1 : 1;
    }
    int32_t result = 0;
    if (aCaseless[index] && !nullA && !nullB && IsText(*va))
      result = Sign(va.AsString().Compare(vb.AsString(), 1));
    else
      result = Sign(va->Compare(*vb, 1));
    if (descending_[index])
      result = -result;
    if (result != 0)
      return result;
  }
  return 0;
}

int32_t XiDbRecordCache::Compare(const XiDbRowGroupImp& a, const XiDbRowGroupImp& b) const {
  if (!sortOrder_)
    return 0;
  const KeyBuffer left = MakeKeys(a);
  const KeyBuffer right = MakeKeys(b);
  return CompareKeys(left.values.data(), left.caseless.data(), right.values.data());
}

// Search and links ----------------------------------------------------------------------

void XiDbRecordCache::ResetPath() {
  pathComplete_ = true;
  for (int32_t level = 0; level < kMaxLevels; ++level) {
    path_.links[level].next = &head_;
    path_.links[level].span = -1;
  }
}

XiDbRecordCache::Entry* XiDbRecordCache::Search(const XiDbRowGroupImp& key) {
  ResetPath();
  const KeyBuffer keys = MakeKeys(key);
  const XiValue* wanted = keys.values.data();
  Entry* x = &head_;
  int32_t index = -1;
  for (int32_t level = levelCount_ - 1; level >= 0; --level) {
    while (x->links[level].next && CompareKeys(x->links[level].next->keys, x->links[level].next->caseless, wanted) < 0) {
      index += x->links[level].span;
      x = x->links[level].next;
    }
    path_.links[level].next = x;
    path_.links[level].span = index;
  }
  Entry* candidate = levelCount_ > 0 ? x->links[0].next : nullptr;
  return candidate && CompareKeys(candidate->keys, candidate->caseless, wanted) == 0 ? candidate : nullptr;
}

void XiDbRecordCache::LinkIn(Entry& entry) {
  for (int32_t level = kMaxLevels - 1; level >= entry.level; --level)
    ++path_.links[level].next->links[level].span;
  const int32_t before = path_.links[0].span;
  for (int32_t level = 0; level < entry.level; ++level) {
    Entry& p = *path_.links[level].next;
    entry.links[level].span = p.links[level].span + path_.links[level].span - before;
    p.links[level].span = before + 1 - path_.links[level].span;
    entry.links[level].next = p.links[level].next;
    p.links[level].next = &entry;
  }
  entry.back = path_.links[0].next;
  if (entry.links[0].next)
    entry.links[0].next->back = &entry;
  else
    head_.back = &entry;
}

void XiDbRecordCache::Unlink(Entry* entry) {
  for (int32_t level = kMaxLevels - 1; level >= entry->level; --level)
    --path_.links[level].next->links[level].span;
  for (int32_t level = 0; level < entry->level; ++level) {
    Entry& p = *path_.links[level].next;
    p.links[level].span += entry->links[level].span - 1;
    p.links[level].next = entry->links[level].next;
  }
  if (entry->links[0].next)
    entry->links[0].next->back = entry->back;
  else
    head_.back = entry->back == &head_ ? nullptr : entry->back;
  if (entry->kind == kSettled)
    --settledCount_;
  else
    --pendingCount_;
  if (cursor_ == entry)
    cursor_ = nullptr;
  FreeEntry(entry);
  while (levelCount_ > 0 && !head_.links[levelCount_ - 1].next)
    --levelCount_;
}

int16_t XiDbRecordCache::RandomLevel() {
  int16_t level = 0;
  for (;;) {
    if (bitsLeft_ == 0) {
      randomBits_ = static_cast<uint32_t>(random_());
      bitsLeft_ = 16;
    }
    const bool one = (randomBits_ & 1U) != 0;
    randomBits_ >>= 1;
    --bitsLeft_;
    if (one || level == kMaxLevels - 1)
      return level;
    ++level;
  }
}

// Changes -------------------------------------------------------------------------------

XiDbRowGroup XiDbRecordCache::CurrentGroup() const {
  return !noCurrent_ && cursor_ ? cursor_->group : XiDbRowGroup();
}

void XiDbRecordCache::Reposition(const XiDbRowGroup& remembered) {
  if (!remembered) {
    ResetPath();
    cursor_ = &head_;
    noCurrent_ = true;
    return;
  }
  Entry* found = Search(*remembered);
  cursor_ = found ? found : path_.links[0].next;
  noCurrent_ = found == nullptr;
}

void XiDbRecordCache::Insert(const XiDbRowGroup& key, int32_t kind) {
  int16_t level = static_cast<int16_t>(RandomLevel() + 1);
  if (level > levelCount_)
    level = ++levelCount_;
  Entry* entry = MakeEntry(level, XiDbRowGroup(new XiDbRowGroupImp(*key)), kind);
  LinkIn(*entry);
  if (kind == kSettled) {
    SettleBackward(entry->back);
    ++settledCount_;
    return;
  }
  ++pendingCount_;
  if (entry->links[0].next && entry->links[0].next->kind == kSettled)
    SettleBackward(entry);
}

bool XiDbRecordCache::Add(const XiDbRowGroup& key, int32_t kind) {
  if (!key)
    return false;
  const XiDbRowGroup remembered = CurrentGroup();
  bool result = true;
  Entry* found = Search(*key);
  const int32_t foundKind = found ? found->kind : 0;
  if (foundKind == kSettled) {
    result = false;
  } else if (foundKind == kPendingRemoved && kind == kPendingRemoved) {
    // The marker stands already.
  } else if (foundKind == kPendingRemoved && kind == kSettled) {
    Entry* before = found->back;
    Unlink(found);
    SettleBackward(before);
  } else {
    if (found)
      Unlink(found); // a pending entry gives way to the new one, along the same path
    Insert(key, kind);
  }
  Reposition(remembered);
  return result;
}

void XiDbRecordCache::SettleBackward(Entry* entry) {
  while (entry && entry->kind != kHead && entry->kind != kSettled) {
    if (entry->kind == kPendingAdded) {
      entry->kind = kSettled;
      ++settledCount_;
      --pendingCount_;
      entry = entry->back;
      continue;
    }
    XiDbRowGroup remembered = CurrentGroup();
    if (!noCurrent_ && cursor_ == entry)
      remembered = entry->back ? entry->back->group : XiDbRowGroup();
    Entry* before = entry->back;
    const XiDbRowGroup marker = entry->group;
    Unlink(Search(*marker));
    Reposition(remembered);
    entry = before;
  }
}

void XiDbRecordCache::SettleTail() {
  if (head_.back && head_.back->kind != kSettled)
    SettleBackward(head_.back);
}

bool XiDbRecordCache::RemoveCurrent() {
  if (noCurrent_ || !cursor_)
    return false;
  const XiDbRowGroup key = cursor_->group;
  Entry* found = Search(*key);
  if (!found)
    return false;
  Unlink(found);
  cursor_ = nullptr;
  noCurrent_ = true;
  return true;
}

void XiDbRecordCache::Clear() {
  Entry* entry = head_.links[0].next;
  while (entry) {
    Entry* next = entry->links[0].next;
    FreeEntry(entry);
    entry = next;
  }
  for (int32_t level = 0; level < kMaxLevels; ++level)
    head_.links[level] = Link();
  head_.back = nullptr;
  settledCount_ = 0;
  pendingCount_ = 0;
  noCurrent_ = true;
  cursor_ = nullptr;
  levelCount_ = 0;
  ResetPath();
}

// Finding and navigation ----------------------------------------------------------------

void XiDbRecordCache::FillTarget(const XiDbRowGroup& target, const Entry* entry) const {
  if (!target)
    return;
  if (entry) {
    target->CopyValuesFrom(*entry->group);
    return;
  }
  if (const XiDbRow main = target->GetMainRow())
    main->Clear();
  target->PropagateMainChange();
}

int32_t XiDbRecordCache::Find(const XiDbRowGroup& key, const XiDbRowGroup& target) {
  ResetPath();
  if (!key) {
    cursor_ = &head_;
    noCurrent_ = true;
    FillTarget(target, head_.links[0].next);
    return 0;
  }
  if (Count() == 0) {
    FillTarget(target, nullptr);
    return 0;
  }
  Entry* found = Search(*key);
  if (found) {
    cursor_ = found;
    noCurrent_ = false;
    FillTarget(target, found);
    return found->kind;
  }
  cursor_ = path_.links[0].next;
  noCurrent_ = true;
  FillTarget(target, cursor_->links[0].next);
  return 0;
}

int32_t XiDbRecordCache::Deliver(Entry* entry, XiDbRowGroup& out) {
  cursor_ = entry;
  noCurrent_ = false;
  out = entry->group;
  return entry->kind;
}

int32_t XiDbRecordCache::First(XiDbRowGroup& out) {
  ResetPath();
  Entry* first = head_.links[0].next;
  if (!first) {
    cursor_ = &head_;
    noCurrent_ = true;
    return 0;
  }
  return Deliver(first, out);
}

int32_t XiDbRecordCache::Last(XiDbRowGroup& out) {
  Entry* last = head_.back;
  if (!last) {
    cursor_ = &head_;
    noCurrent_ = true;
    return 0;
  }
  path_.links[0].next = last->back;
  path_.links[0].span = Count() - 2;
  pathComplete_ = false;
  return Deliver(last, out);
}

int32_t XiDbRecordCache::Next(XiDbRowGroup& out) {
  if (noCurrent_ || !cursor_ || !cursor_->links[0].next)
    return 0;
  path_.links[0].next = cursor_;
  ++path_.links[0].span;
  pathComplete_ = false;
  return Deliver(cursor_->links[0].next, out);
}

int32_t XiDbRecordCache::Previous(XiDbRowGroup& out) {
  if (noCurrent_) {
    if (!cursor_ || cursor_ == &head_)
      return 0;
    out = cursor_->group;
    return cursor_->kind;
  }
  if (!cursor_ || cursor_->back == &head_)
    return 0;
  Entry* before = cursor_->back;
  path_.links[0].next = before->back;
  --path_.links[0].span;
  pathComplete_ = false;
  return Deliver(before, out);
}

int32_t XiDbRecordCache::GoToIndex(int32_t index, XiDbRowGroup& out) {
  if (index >= Count() || Count() == 0)
    return 0;
  // From a complete path before an earlier position the search starts at the
  // lowest level whose link reaches the index (every higher level's does), so
  // paging forward costs the logarithm of the distance, not of the count.
  int32_t start = levelCount_;
  if (pathComplete_ && index > path_.links[0].span) {
    start = 0;
    while (start < levelCount_ &&
           path_.links[start].span + path_.links[start].next->links[start].span < index)
      ++start;
  }
  Entry* x = &head_;
  int32_t reached = -1;
  if (start < levelCount_) {
    x = path_.links[start].next;
    reached = path_.links[start].span;
  } else {
    ResetPath();
  }
  for (int32_t level = start - 1; level >= 0; --level) {
    while (x->links[level].next && reached + x->links[level].span < index) {
      reached += x->links[level].span;
      x = x->links[level].next;
    }
    path_.links[level].next = x;
    path_.links[level].span = reached;
  }
  pathComplete_ = true;
  return Deliver(x->links[0].next, out);
}

int32_t XiDbRecordCache::GetCurrent(XiDbRowGroup& out) const {
  if (noCurrent_ || !cursor_)
    return 0;
  out = cursor_->group;
  return cursor_->kind;
}
