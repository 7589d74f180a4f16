// The store's B-tree files: the index file (".idx") and the definition file
// (".def") share this engine. All integers are little-endian; a block is 4096
// bytes and is addressed by its byte offset.
//
// Header block (block 0):
//   +0    u32  format version, 11
//   +4    i16  level count (1 for a new file)
//   +6    u16  block count including block 0 (2 for a new file)
//   +8    u32  byte offset of the root node
//   +12   u32  byte offset of the first free block, 0xFFFFFFFF for none
//   +16   6    copy of the end-marker entry FF FF FF FF FF 7F
//   +22   3074 not interpreted
// The 1044 bytes from +4 are the header image, read and written as one piece.
//
// Node (one block):
//   +0    u32  the node's own offset (set from where it was read)
//   +4    u32  bytes of the entry area in use, 0..4086
//   +8    i8   level, 0 = leaf
//   +9    u8   changed flag (in memory; 0 on disk)
//   +10   entries packed without gaps
// Entry: i32 pointer (record number in a leaf, child offset above), i16 table
// number, then key bytes that only the file's two functions measure and order.
// An inner entry carries the highest key of its child; every level ends with
// the end marker (table 32767).
//
// Free block: +0 u32 next free block (0xFFFFFFFF at the end), byte 8 = 0xFF,
// all else zero.
#pragma once

#include "database/store/CdmBlockCache.h"
#include "database/store/CdmFile.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

namespace cdm {

constexpr int kBlockSize = 4096;
constexpr int kEntryArea = kBlockSize - 10;
constexpr int kMaxEntry = 1032;
constexpr int kMergeBelow = 2043;
constexpr int16_t kEndTable = 32767;
//! Node images are kept with room past the block for one oversized entry, so
//! a split can hold a full node plus the new entry, and the entry-size
//! function of a damaged entry never reads outside the image.
constexpr int kImageBytes = kBlockSize + 1040;

//! The order of a file's entries: a plain function and the context it is
//! called with, so that every halving of a search is one direct call through a
//! pointer (the index file's order reads its table definitions from the
//! context). Any other callable is kept on the heap and called through a
//! trampoline, copies sharing it.
class BtreeCompare {
public:
  using Function = int (*)(const void* context, const uint8_t* a, const uint8_t* b, int components);
  BtreeCompare() = default;
  BtreeCompare(Function function, const void* context) : function_(function), context_(context) {}
  template <typename Callable>
    requires(!std::is_same_v<std::decay_t<Callable>, BtreeCompare> &&
             std::is_invocable_r_v<int, const Callable&, const uint8_t*, const uint8_t*, int>)
  BtreeCompare(Callable callable) // NOLINT(google-explicit-constructor): a function stands for its order
      : held_(std::make_shared<const std::function<int(const uint8_t*, const uint8_t*, int)>>(std::move(callable))) {
    function_ = CallHeld;
    context_ = held_.get();
  }
  int operator()(const uint8_t* a, const uint8_t* b, int components) const {
    return function_(context_, a, b, components);
  }
  explicit operator bool() const { return function_ != nullptr; }

private:
  static int CallHeld(const void* context, const uint8_t* a, const uint8_t* b, int components) {
    return (*static_cast<const std::function<int(const uint8_t*, const uint8_t*, int)>*>(context))(a, b, components);
  }
  Function function_ = nullptr;
  const void* context_ = nullptr;
  std::shared_ptr<const std::function<int(const uint8_t*, const uint8_t*, int)>> held_;
};
using BtreeEntrySize = std::function<int(const uint8_t* entry)>;
using BlockImage = std::array<uint8_t, kImageBytes>;

class BtreeFile {
public:
  //! Nodes a file keeps in memory, at most some 50 MB with their entry
  //! starts: every node of an index of a million short keys, whose leaves
  //! insertion in key order leaves half full. Only a file that large fills it.
  static constexpr int kCacheCapacity = 8192;
  static constexpr uint16_t kMaxBlocks = 65535;

  //! Creates a new file with an empty root holding the end marker (cdm_btree_create): 0 or -1.
  static int Create(const std::string& name, std::span<const uint8_t> endMarker);

  //! 0; -1 when the file cannot be opened or its header read or is damaged; -3
  //! when it is not a B-tree file of this version (cdm_btree_open).
  //! A file opened not writable is only read: its close writes no header back.
  int Open(const std::string& name, BtreeCompare compare, BtreeEntrySize entrySize, bool writable = true);
  //! Writes changed nodes, then the header when it changed, then forces the file to disk when
  //! anything was written to it since it was last forced: 0 or -1.
  int Flush();
  //! Has the journal keep the flushed images of the changed nodes and the
  //! header, which the next flush overwrites, without forcing it yet.
  [[nodiscard]] bool PreserveChanged();
  //! Writes the header and closes without writing cached nodes: 0 or -1.
  int Close();
  bool IsOpen() const { return file_.IsOpen(); }
  //! Sets how many nodes the cache keeps (at least 1); a smaller cache gives up its surplus as it reads.
  void SetCacheCapacity(int nodes) { cache_.SetCapacity(static_cast<size_t>(std::max(1, nodes))); }
  //! Has journal keep the flushed image of every block before it is overwritten.
  void Watch(Journal* journal, int which) { file_.Watch(journal, which); }

  //! A number that changes with every change of the tree and at every open
  //! and close; no two files or opens share one, so what was read of the tree
  //! under one number holds while it stays.
  uint64_t Changes() const { return changes_; }

  int LevelCount() const;
  int BlockCount() const;
  uint32_t Root() const;
  uint32_t FreeHead() const;

  // Tree operations.
  //! 0 when an equal key exists (its record number is copied into entry), 1
  //! when not, -1 on a read failure; the cursor stands on the first entry not below.
  int Find(uint8_t* entry, int components = 0);
  //! Inserts where the cursor stands (after a find): 0 or -1.
  int Insert(const uint8_t* entry);
  //! -1 when the same key and record number exist, else inserts behind equal keys.
  int InsertAbsent(const uint8_t* entry);
  //! Inserts behind equal keys, where InsertAbsent puts an absent entry, without
  //! looking for the record among them: for a caller that knows it has no
  //! entry of that key (it has just deleted it). 0 or -1.
  int InsertBehind(const uint8_t* entry);
  //! Deletes the entry with the same key and record number: 0 or -1.
  int DeleteEntry(const uint8_t* entry);
  //! Puts the cursor on the entry with the same key and record number: 0; 1
  //! when there is none, the cursor then behind the entries of an equal key;
  //! -1 on a read failure or for the end marker. Among equal keys whose record
  //! numbers fall, as insertion leaves them while numbers grow, it descends to
  //! the entry; elsewhere it compares keys only on two descents from the root,
  //! however many entries share the key, and reads the record numbers of the
  //! run's leaves whose span of numbers holds the record's.
  int FindExact(const uint8_t* entry);
  //! The record numbers exact lookups have read one by one among entries of
  //! their key, since the file was opened: what they cost beyond their descents.
  uint64_t RunEntriesRead() const { return runEntriesRead_; }
  //! 0, -2 on the end marker, -1 on a read failure.
  int Next(uint8_t* out);
  int Prev(uint8_t* out);
  bool ReadCurrent(uint8_t* out) { return ReadCurrentEntry(0, out); }
  bool WriteCurrent(const uint8_t* entry) { return WriteCurrentEntry(0, entry); }
  bool Rewind() { return Descend(false); }
  bool ToEnd() { return Descend(true); }

  // Block access.
  [[nodiscard]] bool GetBlock(int level, uint32_t offset, uint8_t* image, bool addToCache);
  //! The cached image of a node, read into the cache when needed; nullptr when
  //! it cannot be read. Valid until the next block is read, written or released.
  [[nodiscard]] const uint8_t* ReadBlock(int level, uint32_t offset);
  //! The block at a valid offset as it stands: the cached image when there is
  //! one, else the bytes in the file, unchanged and not cached (a short file reads as zeros).
  [[nodiscard]] bool PeekBlock(uint32_t offset, uint8_t* image);
  bool IsValidOffset(uint32_t offset) const { return ValidOffset(offset); }
  [[nodiscard]] bool PutBlock(uint8_t* image);
  //! Inserts the entry at position into the node at the path's level when it
  //! fits there, in the cached image itself (its entry starts are moved, not
  //! measured again): 1 when inserted, 0 when it does not fit, -1 when the node cannot be read.
  [[nodiscard]] int InsertFitting(int level, const uint8_t* entry, int position);
  //! Removes the entry the path's level stands on, in the cached image itself
  //! (its entry starts are moved, not measured again), when the node stays at
  //! least half full and keeps its highest key: 1 when removed, 0 when the
  //! node needs more than that, -1 when it cannot be read.
  [[nodiscard]] int RemoveFitting(int level);
  //! Allocates a node from the free chain or by extending the file; refuses
  //! a block past the 16-bit block count.
  [[nodiscard]] bool NewNode(int level, uint8_t* image);
  //! Turns the node into a free block at the head of the free chain, kept in
  //! the cache as changed until the next flush writes it.
  [[nodiscard]] bool ReleaseNode(uint8_t* image);
  [[nodiscard]] bool ReadCurrentEntry(int level, uint8_t* out);
  [[nodiscard]] bool WriteCurrentEntry(int level, const uint8_t* entry);

  // Entry operations on node images; positions are byte offsets into the entry area.
  void InsertEntry(uint8_t* node, const uint8_t* entry, int position) const;
  void RemoveEntry(uint8_t* node, int position) const;
  int After(const uint8_t* node, int position) const;
  int Before(const uint8_t* node, int position) const;
  int Last(const uint8_t* node) const;
  void Prepend(const uint8_t* from, uint8_t* to) const;
  int EntrySize(const uint8_t* entry) const { return sizeFunction_ ? sizeFunction_(entry) : entrySize_(entry); }

  struct PathStep {
    uint32_t block = 0;
    int32_t position = 0;
  };
  const std::vector<PathStep>& Path() const { return path_; }

private:
  bool WriteRaw(int64_t offset, const uint8_t* bytes, int64_t size);
  //! Has the journal keep the flushed images of the changed nodes, without forcing it yet.
  bool PreserveChangedNodes();
  //! The first 9 bytes of the free block at offset, from the cache when it is there: false when
  //! they cannot be read or do not mark a free block.
  bool ReadFreeHead(uint32_t offset, uint8_t* head);
  bool WriteHeader();
  bool ValidOffset(uint32_t offset) const;
  //! Whether every entry of the node lies inside its used area; their starts go to starts.
  bool ValidNode(const uint8_t* node, std::vector<int>& starts) const;
  bool CheckFreeChain();
  //! Draws a number of Changes() not given out before; shape: the change may
  //! move entries between nodes or change a node above the leaves.
  void NoteChange(bool shape = true);
  struct CachedNode;
  //! The cache's key of the block at offset: its block number.
  static int32_t BlockKey(uint32_t offset) { return static_cast<int32_t>(offset / kBlockSize); }
  //! Where the block of a cache key lies: a free block's image does not hold its own offset.
  static int64_t OffsetOf(int32_t key) { return static_cast<int64_t>(key) * kBlockSize; }
  //! Before an unchanged cached node first changes: when its image is the
  //! file's block, the journal keeps it from here, not from the file at the commit.
  void KeepUnchanged(uint32_t offset, CachedNode& cached);
  //! The cached node at offset, now the most recently used; nullptr when it is not cached.
  CachedNode* CacheFind(uint32_t offset);
  //! Where the entries of a node start: at multiples of one stride when they
  //! all have its size (no list to read), else at the listed starts.
  struct EntryStarts {
    const std::vector<int>* list;
    int stride;
    size_t count;
    int At(size_t index) const { return stride > 0 ? static_cast<int>(index) * stride : (*list)[index]; }
    //! The index of the first entry starting at or after position.
    size_t IndexOf(int position) const {
      if (stride > 0) return static_cast<size_t>((position + stride - 1) / stride);
      return static_cast<size_t>(std::lower_bound(list->begin(), list->end(), position) - list->begin());
    }
  };
  //! The starts of a cached node's entries, measured once and kept with it until it changes.
  EntryStarts StartsOf(CachedNode& cached);
  //! The entry before position in a cached leaf, from its entry starts.
  int LeafBefore(CachedNode& cached, int position);
  //! The cached node at offset, read into the cache when needed: one look-up
  //! that a search keeps for all it does in the node. nullptr when it cannot be
  //! read; valid until the next block is read, written or released.
  CachedNode* ReadNode(int level, uint32_t offset);
  //! A slot for the node at offset, the victim's when the cache is full (written
  //! first when changed); nullptr when that write fails.
  CachedNode* TakeSlot(uint32_t offset);
  //! Caches a copy of image, with its entry starts when they are given (taken
  //! over); nullptr when the victim it replaces cannot be written.
  CachedNode* AddToCache(const uint8_t* image, std::vector<int>* starts = nullptr);
  //! Reads the node at offset from the file into image and checks it, its entry starts going to starts.
  bool LoadNode(int level, uint32_t offset, uint8_t* image, std::vector<int>& starts);
  //! Find from the cursor the last insertion left, while the tree is as that insertion left it:
  //! the position when the entry before it is below the searched one and the entry on it is not
  //! (a run of inserts in key order then searches no node); -1 when the hint cannot tell.
  int FindAtInsertHint(uint8_t* entry, int components);
  //! Seek within the leaf of the cursor the last search or insertion left, while
  //! no change since has touched a node above the leaves: the searched entry
  //! lies after the leaf's first entry and not after its last (for pastEqual:
  //! not before its first and before its last), so a descent from the root
  //! would come to this leaf by this path. Seek's answer, or kNoHint when the hint cannot tell.
  int SeekAtHint(const uint8_t* entry, int components, bool pastEqual, uint32_t* record);
  //! Keeps the cursor as the hint of the next search.
  void KeepHint();
  //! The index in the node's entries of the first entry not below entry
  //! (pastEqual: above it); result: 0 when that entry equals the searched one, -1
  //! when it sorts below, 1 when there is none.
  size_t SearchNode(const uint8_t* node, const EntryStarts& starts, const uint8_t* entry, int components,
                    bool pastEqual, int* result) const;
  //! What Seek answers when a node cannot be read or a search runs off one.
  static constexpr int kSeekFailed = -2;
  //! What SeekAtHint answers when the hint does not tell.
  static constexpr int kNoHint = 2;
  //! Puts the cursor, descending from the root, on the first entry not below
  //! entry (pastEqual: the first above it), whose pointer goes to record: 0
  //! when entry equals that entry, -1 when it sorts below it, or kSeekFailed.
  int Seek(const uint8_t* entry, int components, bool pastEqual, uint32_t* record);
  //! Holds every record number of the leaf entries below a node, or is not
  //! known (low > high): then it may hold any. Kept in memory while the file
  //! is open, it only tells an exact lookup which nodes of a run to pass by.
  struct RecordSpan {
    int32_t low = 1;
    int32_t high = 0;
    bool Known() const { return low <= high; }
    bool Holds(int32_t record) const { return !Known() || (low <= record && record <= high); }
  };
  //! The span of the node at a valid offset.
  RecordSpan SpanOf(uint32_t offset) const;
  void SetSpan(uint32_t offset, RecordSpan span);
  //! The record numbers of the leaf entries from position up to before end, the end marker left out.
  RecordSpan LeafSpan(const uint8_t* node, int position, int end) const;
  //! The span that holds both; not known when either is not.
  static RecordSpan Joined(RecordSpan a, RecordSpan b);
  //! Widens the known spans of the nodes on the cursor's path, from level up, to hold record.
  void WidenPathSpans(int level, int32_t record);
  //! An inner node's span from its children's, when all of them are known.
  void LearnSpan(int level, uint32_t offset);
  //! Below the node at offset, the entry of the record among the run between
  //! the cursor (its first entry) and pastEqual_ (behind it), from the run's
  //! end back, passing by (bySpans) every node whose span does not hold the
  //! record: 0 with byRecord_ from level down leading to it, 1 when there is
  //! none, or kSeekFailed.
  int SpanSearch(int level, uint32_t offset, int32_t record, bool bySpans);
  //! Puts the cursor, descending from the root, where the entry of the record
  //! stands when the entries of its key have falling record numbers: 0 when
  //! it stands on that entry, 1 when not, or kSeekFailed.
  int SeekRecord(const uint8_t* entry, int32_t record);
  //! Whether the entry at index of the node at offset is not before the
  //! record's entry in that order: 1 or 0, or kSeekFailed.
  int FollowsRecord(int level, uint32_t offset, size_t index, const uint8_t* entry, int32_t record);
  //! The record number of the last leaf entry below the node at offset.
  bool LastRecordBelow(int level, uint32_t offset, int32_t* record);
  bool Descend(bool last);
  bool Advance(int level);
  bool StepBack(int level);
  int InsertAt(int level, const uint8_t* entry);
  int SplitRoot(const uint8_t* separator);
  int DeleteAt(int level);
  int ReplaceInParent(int level, const uint8_t* entry);
  bool ResetBelow(int level, uint32_t child);
  bool SettleCursor(int level);

  File file_;
  bool writable_ = true;
  std::array<uint8_t, 1044> header_{};
  std::array<uint8_t, 1044> writtenHeader_{}; //!< the header image as the file holds it
  std::vector<PathStep> path_;
  //! A cached node image with the starts of its entries once they are known.
  //! The fields before the image share its first cache line, which a search reads anyway.
  struct CachedNode {
    std::vector<int> starts;
    bool startsKnown = false;
    int stride = 0; //!< the size of every entry when they are all one size and the starts are known; else 0
    bool asOnDisk = false; //!< read from the file, whose block held these very bytes (its own offset, level, flag 0)
    BlockImage image;
    uint8_t* data() { return image.data(); }
    //! The starts are right for the image as it stands: notes whether they lie at one stride.
    void KnowStarts();
  };
  //! Keyed by the node's block number; a node's changed flag (byte 9) and its slot's agree.
  BlockCache<CachedNode> cache_{kCacheCapacity};
  using ChangedSlot = BlockCache<CachedNode>::Slot;
  std::vector<int> scratchStarts_;  //!< starts of a node being read, or of one not cached
  BtreeCompare compare_;
  BtreeEntrySize entrySize_;
  //! The plain function entrySize_ holds, if it holds one: called directly on every entry step.
  int (*sizeFunction_)(const uint8_t*) = nullptr;
  size_t leafHint_ = 0;           //!< index in the starts of the last LeafBefore answer
  std::vector<PathStep> pastEqual_;  //!< where an exact lookup's run of equal keys ends, below the root
  std::vector<PathStep> byRecord_;   //!< where an exact lookup's descent by record number landed
  std::vector<RecordSpan> spans_;    //!< by block number
  std::vector<PathStep> hint_;       //!< the cursor the last search or insertion left
  uint64_t hintChanges_ = 0;         //!< Changes() when it left it
  uint64_t hintShape_ = 0;           //!< shape_ when it left it
  //! Whether a search is likely to find its place from the hint, and tries it: after an insertion,
  //! until a search misses the insertion's cursor, or while searches keep to one leaf.
  bool insertHintLikely_ = false;
  bool seekHintLikely_ = false;
  //! Drawn with Changes() at every change but an entry put into or taken out of
  //! a leaf in place: while it stays, every path through the nodes above the
  //! leaves still leads where it led.
  uint64_t shape_ = 0;
  uint64_t changes_ = 0;
  uint64_t runEntriesRead_ = 0;
  bool loadedAsOnDisk_ = false; //!< what the last LoadNode found: the block held the bytes it gave
};

} // namespace cdm
