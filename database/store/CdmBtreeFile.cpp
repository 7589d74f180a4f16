#include "database/store/CdmBtreeFile.h"

#include "database/store/CdmBytes.h"

#include <algorithm>
#include <atomic>
#include <cstring>

namespace cdm {

namespace {

constexpr uint32_t kVersion = 11;
constexpr uint32_t kNoBlock = 0xFFFFFFFF;
constexpr int kMaxLevels = 32;

uint32_t Own(const uint8_t* node) { return GetU32(node); }
int Used(const uint8_t* node) { return static_cast<int>(GetU32(node + 4)); }
void SetUsed(uint8_t* node, int used) { PutU32(node + 4, static_cast<uint32_t>(used)); }
uint8_t* Entries(uint8_t* node) { return node + 10; }
const uint8_t* Entries(const uint8_t* node) { return node + 10; }

} // namespace

int BtreeFile::LevelCount() const { return GetI16(header_.data()); }
int BtreeFile::BlockCount() const { return GetU16(header_.data() + 2); }
uint32_t BtreeFile::Root() const { return GetU32(header_.data() + 4); }
uint32_t BtreeFile::FreeHead() const { return GetU32(header_.data() + 8); }

int BtreeFile::Create(const std::string& name, std::span<const uint8_t> endMarker) {
  if (endMarker.size() < 6 || endMarker.size() > kMaxEntry) return -1;
  File file;
  if (!file.Create(name)) return -1;
  std::vector<uint8_t> block(kBlockSize, 0);
  PutU32(block.data(), kVersion);
  PutI16(block.data() + 4, 1);
  PutU16(block.data() + 6, 2);
  PutU32(block.data() + 8, kBlockSize);
  PutU32(block.data() + 12, kNoBlock);
  std::copy(endMarker.begin(), endMarker.end(), block.begin() + 16);
  std::vector<uint8_t> root(kBlockSize, 0);
  PutU32(root.data(), kBlockSize);
  SetUsed(root.data(), static_cast<int>(endMarker.size()));
  std::copy(endMarker.begin(), endMarker.end(), root.begin() + 10);
  PutI32(root.data() + 10, -1);
  // The root goes first: a header on disk only ever names a written root.
  if (!file.WriteAt(kBlockSize, root.data(), kBlockSize) || !file.WriteAt(0, block.data(), kBlockSize) ||
      !file.Sync()) {
    return -1;
  }
  return file.Close() ? 0 : -1;
}

void BtreeFile::NoteChange(bool shape) {
  static std::atomic<uint64_t> drawn{0};
  changes_ = ++drawn;
  if (shape) shape_ = changes_;
}

int BtreeFile::Open(const std::string& name, BtreeCompare compare, BtreeEntrySize entrySize, bool writable) {
  Close();
  NoteChange();
  runEntriesRead_ = 0;
  spans_.clear();
  writable_ = writable;
  if (!file_.Open(name, writable)) return -1;
  uint8_t version[4];
  if (file_.ReadAt(0, version, 4) != 4 || GetU32(version) != kVersion) {
    file_.Close();
    return -3;
  }
  if (file_.ReadAt(4, header_.data(), static_cast<int64_t>(header_.size())) != static_cast<int64_t>(header_.size())) {
    file_.Close();
    return -1;
  }
  writtenHeader_ = header_;
  compare_ = std::move(compare);
  entrySize_ = std::move(entrySize);
  using SizeFunction = int (*)(const uint8_t*);
  const SizeFunction* plain = entrySize_.target<SizeFunction>();
  sizeFunction_ = plain ? *plain : nullptr;
  const int levels = LevelCount();
  const bool sound = levels >= 1 && levels <= kMaxLevels && BlockCount() >= 2 && ValidOffset(Root()) &&
                     (FreeHead() == kNoBlock || ValidOffset(FreeHead())) && CheckFreeChain();
  path_.assign(sound ? static_cast<size_t>(levels) : 0, PathStep{});
  if (!sound || !Rewind()) {
    cache_.Clear();
    file_.Close();
    return -1;
  }
  return 0;
}

bool BtreeFile::CheckFreeChain() {
  // A chain longer than the file has blocks runs in a circle: allocating from
  // it would hand one block out twice.
  uint32_t offset = FreeHead();
  for (int steps = 0; offset != kNoBlock; ++steps) {
    uint8_t head[9];
    if (steps >= BlockCount() || !ReadFreeHead(offset, head)) return false;
    offset = GetU32(head);
  }
  return true;
}

bool BtreeFile::ReadFreeHead(uint32_t offset, uint8_t* head) {
  if (!ValidOffset(offset)) return false;
  // A block freed since the last flush is still only in the cache.
  if (CachedNode* cached = CacheFind(offset)) {
    std::memcpy(head, cached->data(), 9);
  } else if (file_.ReadAt(offset, head, 9) != 9) {
    return false;
  }
  return head[8] == 0xFF;
}

bool BtreeFile::WriteRaw(int64_t offset, const uint8_t* bytes, int64_t size) {
  return file_.WriteAt(offset, bytes, size);
}

bool BtreeFile::WriteHeader() {
  uint8_t version[4];
  PutU32(version, kVersion);
  if (!WriteRaw(0, version, 4) || !WriteRaw(4, header_.data(), static_cast<int64_t>(header_.size()))) return false;
  writtenHeader_ = header_;
  return true;
}

int BtreeFile::Flush() {
  if (!IsOpen()) return -1;
  // Nodes first, the header that points at them last, then one sync. The
  // journal keeps the flushed images of all of them before the first write.
  // A header the file already holds is not written again, and a file nothing
  // was written to since its last sync is not forced again: a commit that
  // leaves this file as it was costs it nothing.
  if (!PreserveChanged()) return -1;
  // In file order, neighbouring nodes in one write; marked unchanged in the
  // order they were used, so the cache gives them up as it would have.
  const std::vector<ChangedSlot*> used = cache_.ChangedSlots();
  for (ChangedSlot* slot : used) slot->item.data()[9] = 0;
  const bool written = BlockCache<CachedNode>::WriteRuns(
      used, [](ChangedSlot& slot) { return slot.item.data(); },
      [this](int32_t key, const std::vector<const uint8_t*>& run) {
        return file_.WriteBlocks(OffsetOf(key), run, kBlockSize);
      });
  if (!written) {
    // The nodes stay changed: a later flush writes them, or the journal puts the flushed ones back.
    for (ChangedSlot* slot : used) slot->item.data()[9] = 1;
    return -1;
  }
  for (ChangedSlot* slot : used) {
    // The file now holds the image as it stands.
    slot->item.asOnDisk = true;
    cache_.SetChanged(slot->key, false);
  }
  if (header_ != writtenHeader_ && !WriteHeader()) return -1;
  return file_.IsSynced() || file_.Sync() ? 0 : -1;
}

bool BtreeFile::PreserveChanged() {
  return PreserveChangedNodes() &&
         (header_ == writtenHeader_ || file_.Preserve(0, 4 + static_cast<int64_t>(header_.size())));
}

bool BtreeFile::PreserveChangedNodes() {
  std::vector<int64_t> offsets;
  (void)cache_.ForEachChanged([&offsets](auto& slot) {
    offsets.push_back(OffsetOf(slot.key));
    return true;
  });
  return file_.PreserveBlocks(offsets, kBlockSize);
}

int BtreeFile::Close() {
  if (!IsOpen()) return 0;
  NoteChange();
  // A file opened for reading only has nothing of its own to write back.
  const bool header = !writable_ || WriteHeader();
  cache_.Clear();
  path_.clear();
  spans_.clear();
  const bool closed = file_.Close();
  return header && closed ? 0 : -1;
}

bool BtreeFile::ValidOffset(uint32_t offset) const {
  return offset % kBlockSize == 0 && offset >= kBlockSize &&
         offset / kBlockSize < static_cast<uint32_t>(BlockCount());
}

bool BtreeFile::ValidNode(const uint8_t* node, std::vector<int>& starts) const {
  starts.clear();
  const int used = Used(node);
  if (used < 0 || used > kEntryArea) return false;
  for (int position = 0; position < used;) {
    const int size = EntrySize(Entries(node) + position);
    if (size < 6 || size > kMaxEntry || position + size > used) return false;
    starts.push_back(position);
    position += size;
  }
  return true;
}

void BtreeFile::CachedNode::KnowStarts() {
  startsKnown = true;
  stride = starts.size() > 1 ? starts[1] : 0;
  // Entries of one size fill the used bytes exactly: a node that is not filled so (the last leaf,
  // with its end marker) is told at once, without a walk over its starts.
  if (stride > 0 && static_cast<size_t>(Used(image.data())) != starts.size() * static_cast<size_t>(stride)) {
    stride = 0;
    return;
  }
  for (size_t index = 0; stride > 0 && index < starts.size(); ++index) {
    if (starts[index] != static_cast<int>(index) * stride) stride = 0;
  }
}

void BtreeFile::KeepUnchanged(uint32_t offset, CachedNode& cached) {
  if (cached.image[9] != 0 || !cached.asOnDisk) return;
  file_.PreserveImage(offset, cached.data(), kBlockSize);
}

BtreeFile::CachedNode* BtreeFile::CacheFind(uint32_t offset) {
  if (offset % kBlockSize != 0) return nullptr;
  auto* slot = cache_.Find(BlockKey(offset));
  return slot ? &slot->item : nullptr;
}

BtreeFile::CachedNode* BtreeFile::TakeSlot(uint32_t offset) {
  if (cache_.IsFull()) {
    auto* victim = cache_.Victim();
    // Every cached node is changed. When the journal does not keep this
    // victim's flushed image yet, it takes those of all of them: the sync of
    // the journal before this victim is written covers the next victims too.
    if (victim && victim->changed && !file_.IsPreserved(OffsetOf(victim->key), kBlockSize) &&
        !PreserveChangedNodes()) {
      return nullptr;
    }
    if (victim && victim->changed) {
      uint8_t* old = victim->item.data();
      old[9] = 0;
      if (!WriteRaw(OffsetOf(victim->key), old, kBlockSize)) {
        old[9] = 1;
        return nullptr;
      }
      cache_.SetChanged(victim->key, false);
    }
  }
  return &cache_.Take(BlockKey(offset)).item;
}

BtreeFile::CachedNode* BtreeFile::AddToCache(const uint8_t* image, std::vector<int>* starts) {
  CachedNode* node = TakeSlot(Own(image));
  if (!node) return nullptr;
  std::memcpy(node->data(), image, kImageBytes);
  node->startsKnown = false;
  node->stride = 0;
  node->asOnDisk = false;
  if (starts) {
    node->starts.swap(*starts);
    node->KnowStarts();
  }
  if (image[9] != 0) cache_.SetChanged(BlockKey(Own(image)), true);
  return node;
}

bool BtreeFile::LoadNode(int level, uint32_t offset, uint8_t* image, std::vector<int>& starts) {
  // Every byte of the block is read; the room past it reads as zeros.
  std::memset(image + kBlockSize, 0, kImageBytes - kBlockSize);
  if (file_.ReadAt(offset, image, kBlockSize) != kBlockSize) return false;
  loadedAsOnDisk_ = GetU32(image) == offset && image[8] == static_cast<uint8_t>(level) && image[9] == 0;
  PutU32(image, offset);
  image[8] = static_cast<uint8_t>(level);
  image[9] = 0;
  return ValidNode(image, starts);
}

bool BtreeFile::GetBlock(int level, uint32_t offset, uint8_t* image, bool addToCache) {
  if (!ValidOffset(offset)) return false;
  if (CachedNode* cached = CacheFind(offset)) {
    std::memcpy(image, cached->data(), kImageBytes);
    return true;
  }
  if (!LoadNode(level, offset, image, scratchStarts_)) return false;
  if (!addToCache) return true;
  CachedNode* node = AddToCache(image, &scratchStarts_);
  if (node) node->asOnDisk = loadedAsOnDisk_;
  return node != nullptr;
}

bool BtreeFile::PeekBlock(uint32_t offset, uint8_t* image) {
  if (!ValidOffset(offset)) return false;
  if (CachedNode* cached = CacheFind(offset)) {
    std::memcpy(image, cached->data(), kImageBytes);
    return true;
  }
  std::memset(image, 0, kImageBytes);
  return file_.ReadAt(offset, image, kBlockSize) >= 0;
}

BtreeFile::CachedNode* BtreeFile::ReadNode(int level, uint32_t offset) {
  if (!ValidOffset(offset)) return nullptr;
  if (CachedNode* cached = CacheFind(offset)) return cached;
  // Read straight into the slot it takes (the victim's buffers when the cache is full).
  CachedNode* node = TakeSlot(offset);
  if (!node) return nullptr;
  node->startsKnown = false;
  node->stride = 0;
  if (!LoadNode(level, offset, node->data(), node->starts)) {
    cache_.Drop(BlockKey(offset));
    return nullptr;
  }
  node->KnowStarts();
  node->asOnDisk = loadedAsOnDisk_;
  return node;
}

const uint8_t* BtreeFile::ReadBlock(int level, uint32_t offset) {
  CachedNode* node = ReadNode(level, offset);
  return node ? node->data() : nullptr;
}

BtreeFile::EntryStarts BtreeFile::StartsOf(CachedNode& cached) {
  if (!cached.startsKnown) {
    const uint8_t* node = cached.data();
    cached.starts.clear();
    for (int at = 0; at < Used(node); at += EntrySize(Entries(node) + at)) cached.starts.push_back(at);
    cached.KnowStarts();
  }
  return EntryStarts{&cached.starts, cached.stride, cached.starts.size()};
}

int BtreeFile::LeafBefore(CachedNode& cached, int position) {
  if (position < 1) return -1;
  const std::vector<int>& starts = *StartsOf(cached).list;
  // A walk back asks for the entry before the one it stands on: try that first.
  if (leafHint_ < starts.size() && starts[leafHint_] == position) {
    return leafHint_ == 0 ? -1 : starts[--leafHint_];
  }
  const auto next = std::lower_bound(starts.begin(), starts.end(), position);
  if (next == starts.begin()) return -1;
  leafHint_ = static_cast<size_t>(next - starts.begin()) - 1;
  return starts[leafHint_];
}

bool BtreeFile::PutBlock(uint8_t* image) {
  NoteChange();
  image[9] = 1;
  CachedNode* cached = CacheFind(Own(image));
  if (!cached) return AddToCache(image) != nullptr;
  KeepUnchanged(Own(image), *cached);
  std::memcpy(cached->data(), image, kImageBytes);
  cached->startsKnown = false;
  cached->stride = 0;
  cache_.SetChanged(BlockKey(Own(image)), true);
  return true;
}

int BtreeFile::InsertFitting(int level, const uint8_t* entry, int position) {
  const uint32_t block = path_[static_cast<size_t>(level)].block;
  CachedNode* cached = ReadNode(level, block);
  if (!cached) return -1;
  uint8_t* node = cached->data();
  const int size = EntrySize(entry);
  if (Used(node) + size > kEntryArea) return 0;
  // An entry put behind a leaf's last one would change the highest key its parent names.
  NoteChange(level > 0 || position >= Used(node));
  KeepUnchanged(block, *cached);
  InsertEntry(node, entry, position);
  node[9] = 1;
  if (cached->startsKnown) {
    // The starts behind the new entry move up by its size; its own joins them.
    std::vector<int>& starts = cached->starts;
    const auto at = std::lower_bound(starts.begin(), starts.end(), position);
    for (auto later = at; later != starts.end(); ++later) *later += size;
    starts.insert(at, position);
    // An entry of the stride's size at one of its multiples leaves every start at a multiple.
    const int stride = cached->stride;
    if (stride <= 0 || size != stride || position % stride != 0) cached->KnowStarts();
  }
  cache_.SetChanged(BlockKey(block), true);
  return 1;
}

int BtreeFile::RemoveFitting(int level) {
  const uint32_t block = path_[static_cast<size_t>(level)].block;
  const int position = path_[static_cast<size_t>(level)].position;
  CachedNode* cached = ReadNode(level, block);
  if (!cached) return -1;
  uint8_t* node = cached->data();
  if (position < 0 || position >= Used(node)) return 0;
  const int size = EntrySize(Entries(node) + position);
  const int used = Used(node) - size;
  // A node left under half full may merge, and the last entry of a node below the root names it in its parent.
  if (used < kMergeBelow || (level < LevelCount() - 1 && position >= used)) return 0;
  NoteChange(level > 0);
  KeepUnchanged(block, *cached);
  RemoveEntry(node, position);
  node[9] = 1;
  if (cached->startsKnown) {
    // The entry's start goes and those behind it move down by its size.
    std::vector<int>& starts = cached->starts;
    const auto at = std::lower_bound(starts.begin(), starts.end(), position);
    for (auto later = at + 1; later < starts.end(); ++later) *later -= size;
    if (at != starts.end()) starts.erase(at);
    // Removing an entry of the stride's size leaves every start at a multiple of it.
    if (cached->stride <= 0 || size != cached->stride) cached->KnowStarts();
  }
  cache_.SetChanged(BlockKey(block), true);
  return 1;
}

bool BtreeFile::NewNode(int level, uint8_t* image) {
  NoteChange();
  uint32_t offset = FreeHead();
  if (offset != kNoBlock) {
    uint8_t head[9];
    if (!ReadFreeHead(offset, head)) return false;
    const uint32_t next = GetU32(head);
    if (next != kNoBlock && !ValidOffset(next)) return false;
    PutU32(header_.data() + 8, next);
  } else {
    // The block count is 16 bits: a block past it would wrap onto old blocks.
    if (BlockCount() >= kMaxBlocks) return false;
    offset = static_cast<uint32_t>(BlockCount()) * kBlockSize;
    std::vector<uint8_t> zero(kBlockSize, 0);
    if (!WriteRaw(offset, zero.data(), kBlockSize)) return false;
    PutU16(header_.data() + 2, static_cast<uint16_t>(BlockCount() + 1));
  }
  std::memset(image, 0, kImageBytes);
  PutU32(image, offset);
  image[8] = static_cast<uint8_t>(level);
  SetSpan(offset, RecordSpan{});
  return true;
}

bool BtreeFile::ReleaseNode(uint8_t* image) {
  NoteChange();
  const uint32_t offset = Own(image);
  if (!ValidOffset(offset)) return false;
  // The freed block waits in the cache like any changed node: written at the
  // flush (or when the cache gives it up), after the journal keeps its image.
  CachedNode* cached = CacheFind(offset);
  if (cached) KeepUnchanged(offset, *cached);
  if (!cached) cached = TakeSlot(offset);
  if (!cached) return false;
  cached->asOnDisk = false;
  SetSpan(offset, RecordSpan{});
  std::memset(image, 0, kImageBytes);
  PutU32(image, FreeHead());
  image[8] = 0xFF;
  image[9] = 1;
  std::memcpy(cached->data(), image, kImageBytes);
  cached->starts.clear();
  cached->KnowStarts();
  cache_.SetChanged(BlockKey(offset), true);
  PutU32(header_.data() + 8, offset);
  return true;
}

bool BtreeFile::ReadCurrentEntry(int level, uint8_t* out) {
  const PathStep step = path_[static_cast<size_t>(level)];
  const uint8_t* node = ReadBlock(level, step.block);
  if (!node || step.position >= Used(node)) return false;
  const uint8_t* entry = Entries(node) + step.position;
  std::memcpy(out, entry, static_cast<size_t>(EntrySize(entry)));
  return true;
}

bool BtreeFile::WriteCurrentEntry(int level, const uint8_t* entry) {
  BlockImage scratch;
  const PathStep step = path_[static_cast<size_t>(level)];
  if (!GetBlock(level, step.block, scratch.data(), true) || step.position >= Used(scratch.data())) return false;
  uint8_t* at = Entries(scratch.data()) + step.position;
  if (EntrySize(at) != EntrySize(entry)) return false;
  // A leaf entry's new record number widens the spans above it; an inner entry's new child is not known in them.
  if (level == 0) {
    WidenPathSpans(0, GetI32(entry));
  } else {
    for (size_t above = static_cast<size_t>(level); above < path_.size(); ++above) {
      SetSpan(path_[above].block, RecordSpan{});
    }
  }
  std::memcpy(at, entry, static_cast<size_t>(EntrySize(entry)));
  return PutBlock(scratch.data());
}

void BtreeFile::InsertEntry(uint8_t* node, const uint8_t* entry, int position) const {
  const int size = EntrySize(entry);
  const int used = Used(node);
  uint8_t* area = Entries(node);
  std::memmove(area + position + size, area + position, static_cast<size_t>(used - position));
  std::memcpy(area + position, entry, static_cast<size_t>(size));
  SetUsed(node, used + size);
}

void BtreeFile::RemoveEntry(uint8_t* node, int position) const {
  uint8_t* area = Entries(node);
  const int size = EntrySize(area + position);
  const int used = Used(node);
  std::memmove(area + position, area + position + size, static_cast<size_t>(used - position - size));
  SetUsed(node, used - size);
}

int BtreeFile::After(const uint8_t* node, int position) const {
  const int used = Used(node);
  if (position < 0 || position >= used) return -1;
  const int next = position + EntrySize(Entries(node) + position);
  return next >= used ? -1 : next;
}

int BtreeFile::Before(const uint8_t* node, int position) const {
  if (position < 1) return -1;
  int start = 0;
  for (int at = 0; at < position; at += EntrySize(Entries(node) + at)) start = at;
  return start;
}

int BtreeFile::Last(const uint8_t* node) const { return Before(node, Used(node)); }

void BtreeFile::Prepend(const uint8_t* from, uint8_t* to) const {
  const int moved = Used(from);
  const int used = Used(to);
  std::memmove(Entries(to) + moved, Entries(to), static_cast<size_t>(used));
  std::memcpy(Entries(to), Entries(from), static_cast<size_t>(moved));
  SetUsed(to, used + moved);
}

} // namespace cdm
