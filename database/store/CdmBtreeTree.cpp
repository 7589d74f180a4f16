// Search, cursor movement, insertion with splits and deletion with merges
// over the blocks of a B-tree file.
#include "database/store/CdmBtreeFile.h"

#include "database/store/CdmBytes.h"

#include <algorithm>
#include <cstring>
#include <memory>

namespace cdm {

namespace {

int Used(const uint8_t* node) { return static_cast<int>(GetU32(node + 4)); }
void SetUsed(uint8_t* node, int used) { PutU32(node + 4, static_cast<uint32_t>(used)); }
uint8_t* Entries(uint8_t* node) { return node + 10; }
const uint8_t* Entries(const uint8_t* node) { return node + 10; }
bool IsEndMarker(const uint8_t* entry) { return GetI16(entry + 4) == kEndTable; }
using Entry = std::array<uint8_t, kMaxEntry + 8>;

} // namespace

bool BtreeFile::Descend(bool last) {
  uint32_t offset = Root();
  for (int level = LevelCount() - 1; level >= 0; --level) {
    const uint8_t* node = ReadBlock(level, offset);
    if (!node || Used(node) == 0) return false;
    const int position = last ? Last(node) : 0;
    path_[static_cast<size_t>(level)] = {offset, position};
    offset = GetU32(Entries(node) + position);
  }
  return true;
}

int BtreeFile::FindAtInsertHint(uint8_t* entry, int components) {
  if (hintChanges_ != changes_ || hint_.size() != path_.size() || hint_.empty()) return -1;
  const PathStep leaf = hint_[0];
  CachedNode* cached = CacheFind(leaf.block);
  if (!cached || leaf.position <= 0) return -1;
  const uint8_t* node = cached->data();
  if (leaf.position >= Used(node)) return -1;
  const int before = LeafBefore(*cached, leaf.position);
  if (before < 0 || compare_(entry, Entries(node) + before, components) <= 0) return -1;
  const int compared = compare_(entry, Entries(node) + leaf.position, components);
  if (compared > 0) return -1;
  // Every entry of the tree before this one is below the searched one: the position is the one a
  // search from the root finds, with the same inner entries above it.
  path_ = hint_;
  if (compared != 0) return 1;
  PutU32(entry, GetU32(Entries(node) + leaf.position));
  return 0;
}

void BtreeFile::KeepHint() {
  hint_.assign(path_.begin(), path_.end());
  hintChanges_ = changes_;
  hintShape_ = shape_;
}

int BtreeFile::Find(uint8_t* entry, int components) {
  if (!IsOpen()) return -1;
  if (IsEndMarker(entry)) return ToEnd() ? 1 : -1;
  if (const int hinted = FindAtInsertHint(entry, components); hinted >= 0) return hinted;
  uint32_t record = 0;
  const int result = Seek(entry, components, false, &record);
  if (result == kSeekFailed) return -1;
  if (result != 0) return 1;
  PutU32(entry, record);
  return 0;
}

size_t BtreeFile::SearchNode(const uint8_t* node, const EntryStarts& starts, const uint8_t* entry, int components,
                             bool pastEqual, int* result) const {
  // The first entry not below (or above) the searched one, by halving over
  // the node's entry starts: the entries of a node are in order.
  size_t low = 0;
  size_t high = starts.count;
  *result = 1;
  while (low < high) {
    const size_t middle = low + (high - low) / 2;
    if (starts.stride > 0) {
      // A node read cold waits on memory at every halving: ask for both
      // entries the next halving may compare while this one compares.
      __builtin_prefetch(Entries(node) + starts.At(low + (middle - low) / 2));
      __builtin_prefetch(Entries(node) + starts.At(middle + 1 + (high - middle - 1) / 2));
    }
    const int compared = compare_(entry, Entries(node) + starts.At(middle), components);
    if (compared < 0 || (compared == 0 && !pastEqual)) {
      high = middle;
      *result = compared < 0 ? -1 : 0;
    } else {
      low = middle + 1;
    }
  }
  return low;
}

int BtreeFile::SeekAtHint(const uint8_t* entry, int components, bool pastEqual, uint32_t* record) {
  if (hintShape_ != shape_ || hint_.size() != path_.size() || hint_.empty()) return kNoHint;
  CachedNode* cached = CacheFind(hint_[0].block);
  if (!cached) return kNoHint;
  const uint8_t* node = cached->data();
  const EntryStarts starts = StartsOf(*cached);
  if (starts.count < 2) return kNoHint;
  // Every entry before the leaf sorts no higher than its first, and the leaf's
  // last is the highest key its parent names.
  const int first = compare_(entry, Entries(node) + starts.At(0), components);
  if (pastEqual ? first < 0 : first <= 0) return kNoHint;
  const int last = compare_(entry, Entries(node) + starts.At(starts.count - 1), components);
  if (pastEqual ? last >= 0 : last > 0) return kNoHint;
  int result = 1;
  const size_t index = SearchNode(node, starts, entry, components, pastEqual, &result);
  if (index >= starts.count) return kNoHint;
  std::copy(hint_.begin(), hint_.end(), path_.begin());
  path_[0].position = starts.At(index);
  *record = GetU32(Entries(node) + path_[0].position);
  return result;
}

int BtreeFile::Seek(const uint8_t* entry, int components, bool pastEqual, uint32_t* record) {
  if (const int hinted = SeekAtHint(entry, components, pastEqual, record); hinted != kNoHint) return hinted;
  uint32_t offset = Root();
  int result = 1;
  for (int level = LevelCount() - 1; level >= 0; --level) {
    CachedNode* cached = ReadNode(level, offset);
    if (!cached) return kSeekFailed;
    const uint8_t* node = cached->data();
    const EntryStarts starts = StartsOf(*cached);
    const size_t low = SearchNode(node, starts, entry, components, pastEqual, &result);
    // Every level ends with the end marker, which sorts after all: a search
    // that runs off the node means a damaged tree.
    if (low >= starts.count) return kSeekFailed;
    const int position = starts.At(low);
    path_[static_cast<size_t>(level)] = {offset, position};
    offset = GetU32(Entries(node) + position);
  }
  KeepHint();
  *record = offset;
  return result;
}

bool BtreeFile::Advance(int level) {
  if (level >= LevelCount()) return false;
  PathStep& step = path_[static_cast<size_t>(level)];
  const uint8_t* node = ReadBlock(level, step.block);
  if (!node) return false;
  const int next = After(node, step.position);
  if (next >= 0) {
    step.position = next;
    return true;
  }
  if (!Advance(level + 1)) return false;
  Entry parent;
  if (!ReadCurrentEntry(level + 1, parent.data())) return false;
  path_[static_cast<size_t>(level)] = {GetU32(parent.data()), 0};
  return true;
}

bool BtreeFile::StepBack(int level) {
  if (level >= LevelCount()) return false;
  PathStep& step = path_[static_cast<size_t>(level)];
  CachedNode* cached = ReadNode(level, step.block);
  if (!cached) return false;
  const int previous = level == 0 ? LeafBefore(*cached, step.position) : Before(cached->data(), step.position);
  if (previous >= 0) {
    step.position = previous;
    return true;
  }
  if (!StepBack(level + 1)) return false;
  Entry parent;
  if (!ReadCurrentEntry(level + 1, parent.data())) return false;
  const uint32_t child = GetU32(parent.data());
  cached = ReadNode(level, child);
  if (!cached) return false;
  const uint8_t* node = cached->data();
  path_[static_cast<size_t>(level)] = {child, level == 0 ? LeafBefore(*cached, Used(node)) : Last(node)};
  return path_[static_cast<size_t>(level)].position >= 0;
}

int BtreeFile::Next(uint8_t* out) {
  // The entry under the cursor is looked at in its node, not copied: only its table tells the end.
  const PathStep step = path_[0];
  const uint8_t* node = ReadBlock(0, step.block);
  if (!node || step.position >= Used(node)) return -1;
  if (IsEndMarker(Entries(node) + step.position) || !Advance(0)) return -2;
  return ReadCurrentEntry(0, out) ? 0 : -1;
}

int BtreeFile::Prev(uint8_t* out) {
  if (!StepBack(0)) return -2;
  return ReadCurrentEntry(0, out) ? 0 : -1;
}

int BtreeFile::Insert(const uint8_t* entry) {
  if (!IsOpen() || EntrySize(entry) < 6 || EntrySize(entry) > kMaxEntry) return -1;
  if (InsertAt(0, entry) != 0) return -1;
  // The cursor goes back onto the entry it stood on before the insertion.
  if (!Advance(0)) return -1;
  KeepHint();
  return 0;
}

int BtreeFile::SplitRoot(const uint8_t* separator) {
  const int levels = LevelCount();
  BlockImage root;
  if (!NewNode(levels, root.data())) return -1;
  InsertEntry(root.data(), separator, 0);
  Entry end;
  std::memcpy(end.data(), header_.data() + 12, kMaxEntry);
  PutU32(end.data(), Root());
  InsertEntry(root.data(), end.data(), Used(root.data()));
  if (!PutBlock(root.data())) return -1;
  PutI16(header_.data(), static_cast<int16_t>(levels + 1));
  PutU32(header_.data() + 4, GetU32(root.data()));
  path_.push_back({GetU32(root.data()), 0});
  return 0;
}

int BtreeFile::InsertAt(int level, const uint8_t* entry) {
  if (level == LevelCount()) return SplitRoot(entry);
  PathStep& step = path_[static_cast<size_t>(level)];
  const int position = step.position;
  const int placed = InsertFitting(level, entry, position);
  if (placed != 0) return placed > 0 ? 0 : -1;
  auto node = std::make_unique_for_overwrite<BlockImage>();
  if (!GetBlock(level, step.block, node->data(), true)) return -1;
  // The node image has room past the block for the one extra entry.
  InsertEntry(node->data(), entry, position);
  const int used = Used(node->data());
  const int mid = Before(node->data(), used / 2);
  const int split = After(node->data(), mid);
  if (mid < 0 || split < 0) return -1;
  auto left = std::make_unique_for_overwrite<BlockImage>();
  if (!NewNode(level, left->data())) return -1;
  Entry separator;
  std::memcpy(separator.data(), Entries(node->data()) + mid, static_cast<size_t>(EntrySize(Entries(node->data()) + mid)));
  PutU32(separator.data(), GetU32(left->data()));
  if (InsertAt(level + 1, separator.data()) != 0) {
    (void)ReleaseNode(left->data());  // the insertion already failed; the freed block is only a spare
    return -1;
  }
  std::memcpy(Entries(left->data()), Entries(node->data()), static_cast<size_t>(split));
  SetUsed(left->data(), split);
  std::memmove(Entries(node->data()), Entries(node->data()) + split, static_cast<size_t>(used - split));
  SetUsed(node->data(), used - split);
  std::memset(Entries(node->data()) + (used - split), 0, static_cast<size_t>(kImageBytes - 10 - (used - split)));
  if (!PutBlock(node->data()) || !PutBlock(left->data())) return -1;
  PathStep& fixed = path_[static_cast<size_t>(level)];
  if (position >= split) {
    fixed.position = position - split;
    return Advance(level + 1) ? 0 : -1;
  }
  fixed.block = GetU32(left->data());
  fixed.position = position;
  return 0;
}

int BtreeFile::FindExact(const uint8_t* entry) {
  if (!IsOpen() || IsEndMarker(entry) || EntrySize(entry) < 6 || EntrySize(entry) > kMaxEntry) return -1;
  Entry wanted;
  std::memcpy(wanted.data(), entry, static_cast<size_t>(EntrySize(entry)));
  const int found = Find(wanted.data());
  if (found != 0) return found;
  // The record is most often the first of its equals (always when the key
  // has no others): then the one descent is all.
  const int32_t record = GetI32(entry);
  if (GetI32(wanted.data()) == record) return 0;
  // Equal keys keep the order they were inserted in, the later first. While
  // record numbers grow with insertion, that is falling record numbers, and a
  // descent ordering ties so finds the record. The descent goes into a path of
  // its own, which becomes the cursor only when it lands on the record.
  byRecord_.resize(path_.size());
  path_.swap(byRecord_);
  const int landed = SeekRecord(entry, record);
  path_.swap(byRecord_);
  if (landed == kSeekFailed) return -1;
  if (landed == 0) {
    path_.swap(byRecord_);
    return 0;
  }
  // Numbers freed by deletes are given out again, and a re-indexed entry goes
  // behind its equals, so a run may not fall: then its record numbers are
  // read, from the first equal entry on. The run of equal keys is bounded by a
  // second descent, past them, and only the record numbers between the two
  // cursors are read: no key is compared there. The second descent goes into a
  // path of its own, which trades buffers with the cursor's: nothing is copied
  // or allocated.
  pastEqual_.resize(path_.size());
  path_.swap(pastEqual_);
  uint32_t behind = 0;
  const bool bounded = Seek(entry, 0, true, &behind) != kSeekFailed;
  path_.swap(pastEqual_);
  if (!bounded) return -1;
  const int located = LocateRecord(record);
  if (located == 1) path_.swap(pastEqual_);
  return located;
}

bool BtreeFile::LastRecordBelow(int level, uint32_t offset, int32_t* record) {
  for (;; --level) {
    CachedNode* cached = ReadNode(level, offset);
    if (!cached || Used(cached->data()) == 0) return false;
    const uint8_t* node = cached->data();
    const EntryStarts starts = StartsOf(*cached);
    const uint32_t pointer = GetU32(Entries(node) + starts.At(starts.count - 1));
    if (level == 0) {
      *record = static_cast<int32_t>(pointer);
      return true;
    }
    offset = pointer;
  }
}

int BtreeFile::FollowsRecord(int level, uint32_t offset, size_t index, const uint8_t* entry, int32_t record) {
  CachedNode* cached = ReadNode(level, offset);
  if (!cached) return kSeekFailed;
  const uint8_t* at = Entries(cached->data()) + StartsOf(*cached).At(index);
  const int compared = compare_(entry, at, 0);
  if (compared != 0) return compared < 0 ? 1 : 0;
  // Among equal keys the higher numbers come first; an inner entry's child
  // ends with the lowest number below it.
  int32_t lowest = GetI32(at);
  if (level > 0 && !LastRecordBelow(level - 1, GetU32(at), &lowest)) return kSeekFailed;
  return lowest <= record ? 1 : 0;
}

int BtreeFile::SeekRecord(const uint8_t* entry, int32_t record) {
  uint32_t offset = Root();
  for (int level = LevelCount() - 1; level >= 0; --level) {
    CachedNode* cached = ReadNode(level, offset);
    if (!cached) return kSeekFailed;
    size_t low = 0;
    size_t high = StartsOf(*cached).count;
    // The first entry that is not before the record; a child read on the way
    // may take the node's place in the cache, so each step reads it again.
    while (low < high) {
      const size_t middle = low + (high - low) / 2;
      const int follows = FollowsRecord(level, offset, middle, entry, record);
      if (follows == kSeekFailed) return kSeekFailed;
      if (follows != 0) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    cached = ReadNode(level, offset);
    if (!cached) return kSeekFailed;
    const uint8_t* node = cached->data();
    const EntryStarts starts = StartsOf(*cached);
    // Only a run whose numbers do not fall can lead below a node none of
    // whose entries follows the record: the walk finds it there.
    if (low >= starts.count) return 1;
    const int position = starts.At(low);
    path_[static_cast<size_t>(level)] = {offset, position};
    offset = GetU32(Entries(node) + position);
  }
  const uint8_t* leaf = ReadBlock(0, path_[0].block);
  if (!leaf) return kSeekFailed;
  const uint8_t* at = Entries(leaf) + path_[0].position;
  return !IsEndMarker(at) && GetI32(at) == record && compare_(entry, at, 0) == 0 ? 0 : 1;
}

int BtreeFile::ScanLeaf(int32_t record, std::vector<PathStep>& cursor, int last, bool backward) {
  CachedNode* cached = ReadNode(0, cursor[0].block);
  if (!cached) return -1;
  const uint8_t* leaf = cached->data();
  const EntryStarts starts = StartsOf(*cached);
  const size_t from = starts.IndexOf(cursor[0].position);
  const size_t to = last < 0 ? starts.count : starts.IndexOf(last) + 1;
  for (size_t step = 0; from + step < to; ++step) {
    const int position = starts.At(backward ? to - 1 - step : from + step);
    if (GetI32(Entries(leaf) + position) == record) {
      cursor[0].position = position;
      return 0;
    }
  }
  // The cursor goes onto the entry the next leaf's move starts from.
  cursor[0].position = starts.At(backward ? from : (to > 0 ? to - 1 : 0));
  return 1;
}

int BtreeFile::LocateRecord(int32_t record) {
  // The back cursor stands on the run's last entry; each scans a leaf in turn
  // towards the other until they meet, by record numbers alone.
  byRecord_ = pastEqual_;
  path_.swap(byRecord_);
  const bool stepped = StepBack(0);
  path_.swap(byRecord_);
  if (!stepped) return -1;
  for (;;) {
    const bool meet = path_[0].block == byRecord_[0].block;
    const int ahead = ScanLeaf(record, path_, meet ? byRecord_[0].position : -1, false);
    if (ahead != 1 || meet) return ahead;
    // The back cursor scans from the start of its leaf up to where it stands.
    const int end = byRecord_[0].position;
    byRecord_[0].position = 0;
    const int behind = ScanLeaf(record, byRecord_, end, true);
    if (behind == 0) path_.swap(byRecord_);
    if (behind != 1) return behind;
    // On to the next leaf and the one before, their paths above moving with them.
    const uint32_t scannedBack = byRecord_[0].block;
    if (!Advance(0)) return -1;
    if (path_[0].block == scannedBack) return 1;
    path_.swap(byRecord_);
    const bool back = StepBack(0);
    path_.swap(byRecord_);
    if (!back) return -1;
  }
}

int BtreeFile::InsertAbsent(const uint8_t* entry) {
  // Not found, the cursor stands behind the entries of an equal key.
  if (FindExact(entry) != 1) return -1;
  return Insert(entry);
}

int BtreeFile::InsertBehind(const uint8_t* entry) {
  if (!IsOpen() || IsEndMarker(entry) || EntrySize(entry) < 6 || EntrySize(entry) > kMaxEntry) return -1;
  uint32_t behind = 0;
  if (Seek(entry, 0, true, &behind) == kSeekFailed) return -1;
  return Insert(entry);
}

int BtreeFile::DeleteEntry(const uint8_t* entry) {
  if (FindExact(entry) != 0) return -1;
  return DeleteAt(0) == 0 && SettleCursor(0) ? 0 : -1;
}

bool BtreeFile::SettleCursor(int level) {
  // A removal at the end of a node leaves the cursor past it: move onto the next node.
  const uint8_t* node = ReadBlock(level, path_[static_cast<size_t>(level)].block);
  if (!node) return false;
  return path_[static_cast<size_t>(level)].position < Used(node) || Advance(level);
}

bool BtreeFile::ResetBelow(int level, uint32_t child) {
  for (int at = level; at >= 0; --at) {
    path_[static_cast<size_t>(at)] = {child, 0};
    if (at == 0) break;
    const uint8_t* node = ReadBlock(at, child);
    if (!node || Used(node) == 0) return false;
    child = GetU32(Entries(node));
  }
  return true;
}

int BtreeFile::ReplaceInParent(int level, const uint8_t* entry) {
  // `level` is the parent's level; its cursor names the entry to replace.
  BlockImage parent;
  PathStep& step = path_[static_cast<size_t>(level)];
  if (!GetBlock(level, step.block, parent.data(), true)) return -1;
  if (After(parent.data(), step.position) < 0 && level + 1 < LevelCount()) {
    Entry upper;
    std::memcpy(upper.data(), entry, static_cast<size_t>(EntrySize(entry)));
    PutU32(upper.data(), step.block);
    if (ReplaceInParent(level + 1, upper.data()) != 0) return -1;
  }
  RemoveEntry(parent.data(), step.position);
  if (!PutBlock(parent.data())) return -1;
  return InsertAt(level, entry);
}

int BtreeFile::DeleteAt(int level) {
  if (level >= LevelCount()) return -1;
  const int fitting = RemoveFitting(level);
  if (fitting != 0) return fitting > 0 ? 0 : -1;
  auto node = std::make_unique_for_overwrite<BlockImage>();
  const PathStep step = path_[static_cast<size_t>(level)];
  if (!GetBlock(level, step.block, node->data(), true)) return -1;
  RemoveEntry(node->data(), step.position);
  const int used = Used(node->data());
  const bool root = level == LevelCount() - 1;
  if (used == 0 && !root) {
    if (!ReleaseNode(node->data()) || DeleteAt(level + 1) != 0 || !SettleCursor(level + 1)) return -1;
    Entry parent;
    if (!ReadCurrentEntry(level + 1, parent.data())) return -1;
    return ResetBelow(level, GetU32(parent.data())) ? 0 : -1;
  }
  if (!root && step.position >= used) {
    Entry highest;
    const uint8_t* last = Entries(node->data()) + Last(node->data());
    std::memcpy(highest.data(), last, static_cast<size_t>(EntrySize(last)));
    PutU32(highest.data(), step.block);
    if (!PutBlock(node->data()) || ReplaceInParent(level + 1, highest.data()) != 0) return -1;
  }
  if (used >= kMergeBelow) return PutBlock(node->data()) ? 0 : -1;
  if (root) {
    if (LevelCount() > 1 && IsEndMarker(Entries(node->data()))) {
      const uint32_t child = GetU32(Entries(node->data()));
      PutI16(header_.data(), static_cast<int16_t>(LevelCount() - 1));
      PutU32(header_.data() + 4, child);
      path_.pop_back();
      return ReleaseNode(node->data()) ? 0 : -1;
    }
    return PutBlock(node->data()) ? 0 : -1;
  }
  BlockImage parent;
  PathStep& up = path_[static_cast<size_t>(level + 1)];
  if (!GetBlock(level + 1, up.block, parent.data(), true)) return -1;
  const int left = Before(parent.data(), up.position);
  if (left >= 0) {
    auto sibling = std::make_unique_for_overwrite<BlockImage>();
    if (!GetBlock(level, GetU32(Entries(parent.data()) + left), sibling->data(), true)) return -1;
    const int siblingUsed = Used(sibling->data());
    if (siblingUsed + used <= kEntryArea) {
      Prepend(sibling->data(), node->data());
      if (!PutBlock(node->data()) || !ReleaseNode(sibling->data())) return -1;
      path_[static_cast<size_t>(level)].position += siblingUsed;
      up.position = left;
      return DeleteAt(level + 1);
    }
  }
  const int right = After(parent.data(), up.position);
  if (right >= 0) {
    auto sibling = std::make_unique_for_overwrite<BlockImage>();
    const uint32_t siblingBlock = GetU32(Entries(parent.data()) + right);
    if (!GetBlock(level, siblingBlock, sibling->data(), true)) return -1;
    if (Used(sibling->data()) + used <= kEntryArea) {
      Prepend(node->data(), sibling->data());
      if (!PutBlock(sibling->data()) || !ReleaseNode(node->data())) return -1;
      path_[static_cast<size_t>(level)].block = siblingBlock;
      return DeleteAt(level + 1);
    }
  }
  return PutBlock(node->data()) ? 0 : -1;
}

} // namespace cdm
