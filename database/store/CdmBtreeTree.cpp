// Search, cursor movement, insertion with splits and deletion with merges
// over the blocks of a B-tree file.
#include "database/store/CdmBtreeFile.h"

#include "database/store/CdmBytes.h"

#include <algorithm>
#include <cstring>
#include <limits>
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
  if (insertHintLikely_) {
    if (const int hinted = FindAtInsertHint(entry, components); hinted >= 0) return hinted;
    // Searches that do not follow the insertion's order would miss it as well, until the next insertion.
    insertHintLikely_ = false;
  }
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
  if (seekHintLikely_) {
    if (const int hinted = SeekAtHint(entry, components, pastEqual, record); hinted != kNoHint) return hinted;
  }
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
  // Searches scattered over the tree seldom come to one leaf twice running: the hint is tried again
  // once a descent lands in the leaf of the one before.
  seekHintLikely_ = !hint_.empty() && hint_[0].block == path_[0].block;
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
  WidenPathSpans(0, GetI32(entry));
  if (InsertAt(0, entry) != 0) return -1;
  // The cursor goes back onto the entry it stood on before the insertion.
  if (!Advance(0)) return -1;
  KeepHint();
  insertHintLikely_ = true;
  seekHintLikely_ = true;
  return 0;
}

int BtreeFile::SplitRoot(const uint8_t* separator) {
  const int levels = LevelCount();
  BlockImage root;
  if (!NewNode(levels, root.data())) return -1;
  SetSpan(GetU32(root.data()), Joined(SpanOf(Root()), SpanOf(GetU32(separator))));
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
  // A leaf half's span from its record numbers; an inner half's is the whole node's.
  if (level == 0) {
    SetSpan(GetU32(left->data()), LeafSpan(node->data(), 0, split));
    SetSpan(step.block, LeafSpan(node->data(), split, used));
  } else {
    const RecordSpan whole = SpanOf(step.block);
    SetSpan(GetU32(left->data()), whole);
  }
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
  // its own, which becomes the cursor only when it lands on the record. Once
  // the spans below (further on) are known for the whole tree, they lead to
  // the record in a run of any order at about that descent's cost: it is left out.
  byRecord_.resize(path_.size());
  if (!SpanOf(Root()).Known()) {
    path_.swap(byRecord_);
    const int landed = SeekRecord(entry, record);
    path_.swap(byRecord_);
    if (landed == kSeekFailed) return -1;
    if (landed == 0) {
      path_.swap(byRecord_);
      return 0;
    }
  }
  // Numbers freed by deletes are given out again, and a re-indexed entry goes
  // behind its equals, so a run may not fall: then its record numbers are
  // read, between the first equal entry and a second descent past the run, no
  // key compared. Every node keeps the span of the record numbers below it,
  // so only nodes of the run whose span holds the record are read: a run
  // grown in stretches of rising or falling numbers gives narrow spans. The
  // second descent goes into a path of its own, which trades buffers with the
  // cursor's: nothing is copied or allocated.
  pastEqual_.resize(path_.size());
  path_.swap(pastEqual_);
  uint32_t behind = 0;
  const bool bounded = Seek(entry, 0, true, &behind) != kSeekFailed;
  path_.swap(pastEqual_);
  if (!bounded) return -1;
  int located = SpanSearch(LevelCount() - 1, Root(), record, true);
  // The spans are kept only in memory, beside the file: that the record is not there is
  // taken from its run's numbers themselves, read whole. Only a lookup of an absent entry pays.
  if (located == 1) located = SpanSearch(LevelCount() - 1, Root(), record, false);
  if (located == kSeekFailed) return -1;
  path_.swap(located == 0 ? byRecord_ : pastEqual_);
  return located;
}

int BtreeFile::SpanSearch(int level, uint32_t offset, int32_t record, bool bySpans) {
  if (!ValidOffset(offset)) return kSeekFailed;
  if (bySpans && !SpanOf(offset).Holds(record)) return 1;
  CachedNode* cached = ReadNode(level, offset);
  if (!cached) return kSeekFailed;
  const auto at = static_cast<size_t>(level);
  const EntryStarts starts = StartsOf(*cached);
  // The run's part of the node: from where the first cursor passes through it, up to where the
  // cursor behind the run does; above the leaves that child too, which may start with the run's end.
  const size_t from = path_[at].block == offset ? starts.IndexOf(path_[at].position) : 0;
  const size_t to = pastEqual_[at].block == offset
                        ? std::min(starts.count, starts.IndexOf(pastEqual_[at].position) + (level > 0 ? 1 : 0))
                        : starts.count;
  if (level == 0) {
    const uint8_t* leaf = cached->data();
    if (!SpanOf(offset).Known()) {
      runEntriesRead_ += starts.count;
      SetSpan(offset, LeafSpan(leaf, 0, Used(leaf)));
    }
    // Entries re-indexed behind their equals stand at the run's end: it is read from there.
    for (size_t index = to; index-- > from;) {
      ++runEntriesRead_;
      const int position = starts.At(index);
      if (GetI32(Entries(leaf) + position) == record) {
        byRecord_[0] = {offset, position};
        return 0;
      }
    }
    return 1;
  }
  for (size_t index = to; index-- > from;) {
    // A child read on the way may take the node's place in the cache: it is read again.
    cached = ReadNode(level, offset);
    if (!cached) return kSeekFailed;
    const int position = StartsOf(*cached).At(index);
    const int found = SpanSearch(level - 1, GetU32(Entries(cached->data()) + position), record, bySpans);
    if (found == 0) byRecord_[at] = {offset, position};
    if (found != 1) return found;
  }
  LearnSpan(level, offset);
  return 1;
}

BtreeFile::RecordSpan BtreeFile::SpanOf(uint32_t offset) const {
  const auto block = static_cast<size_t>(BlockKey(offset));
  return block < spans_.size() ? spans_[block] : RecordSpan{};
}

void BtreeFile::SetSpan(uint32_t offset, RecordSpan span) {
  const auto block = static_cast<size_t>(BlockKey(offset));
  if (block >= spans_.size()) spans_.resize(block + 1);
  spans_[block] = span;
}

BtreeFile::RecordSpan BtreeFile::LeafSpan(const uint8_t* node, int position, int end) const {
  RecordSpan span{std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::min()};
  for (; position < end; position += EntrySize(Entries(node) + position)) {
    const uint8_t* entry = Entries(node) + position;
    if (IsEndMarker(entry)) continue;
    span.low = std::min(span.low, GetI32(entry));
    span.high = std::max(span.high, GetI32(entry));
  }
  return span;
}

BtreeFile::RecordSpan BtreeFile::Joined(RecordSpan a, RecordSpan b) {
  if (!a.Known() || !b.Known()) return RecordSpan{};
  return RecordSpan{std::min(a.low, b.low), std::max(a.high, b.high)};
}

void BtreeFile::WidenPathSpans(int level, int32_t record) {
  for (auto at = static_cast<size_t>(level); at < path_.size(); ++at) {
    const RecordSpan span = SpanOf(path_[at].block);
    if (span.Known()) SetSpan(path_[at].block, {std::min(span.low, record), std::max(span.high, record)});
  }
}

void BtreeFile::LearnSpan(int level, uint32_t offset) {
  if (SpanOf(offset).Known()) return;
  CachedNode* cached = ReadNode(level, offset);
  if (!cached) return;
  const uint8_t* node = cached->data();
  const EntryStarts starts = StartsOf(*cached);
  if (starts.count == 0 || !ValidOffset(GetU32(Entries(node)))) return;
  RecordSpan span = SpanOf(GetU32(Entries(node)));
  for (size_t index = 1; index < starts.count && span.Known(); ++index) {
    const uint32_t child = GetU32(Entries(node) + starts.At(index));
    if (!ValidOffset(child)) return;
    span = Joined(span, SpanOf(child));
  }
  SetSpan(offset, span);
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
      SetSpan(step.block, Joined(SpanOf(step.block), SpanOf(GetU32(sibling->data()))));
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
      SetSpan(siblingBlock, Joined(SpanOf(siblingBlock), SpanOf(step.block)));
      if (!PutBlock(sibling->data()) || !ReleaseNode(node->data())) return -1;
      path_[static_cast<size_t>(level)].block = siblingBlock;
      return DeleteAt(level + 1);
    }
  }
  return PutBlock(node->data()) ? 0 : -1;
}

} // namespace cdm
