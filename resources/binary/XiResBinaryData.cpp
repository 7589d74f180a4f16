#include "resources/binary/XiResBinaryData.h"

#include "core/XiStringTableList.h"

#include "core/XiFileSafety.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <map>
#include <unordered_set>

XI_DEFINE_IDENTITY(XiResBinaryDataImp)
XI_DEFINE_IDENTITY(XiResBinaryBlockImp)

namespace {

constexpr int32_t kContentError = 101;
constexpr int32_t kMessageInvalid = 668;
constexpr int32_t kMessageReadFailed = 669;
constexpr int32_t kMessageWriteFailed = 670;

constexpr uint32_t kFreeHeadOffset = 4;
constexpr uint32_t kRootOffset = 8;
constexpr uint32_t kSizeWord = 4;
constexpr uint32_t kUsedWord = 8;
//! The highest file length: every position stays below "none".
constexpr uint64_t kMaxFileSize = XiResBinaryDataImp::kNone - 1;

void ReportTo(const XiError& sink, int32_t code, const XiString& message) {
  if (sink.IsSet())
    (void)sink->Report(code, message); // the sink's answer does not undo the failure
}

uint32_t DecodeWord(const uint8_t bytes[4]) {
  return uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 | uint32_t{bytes[2]} << 16 |
         uint32_t{bytes[3]} << 24;
}

void EncodeWord(uint32_t word, uint8_t bytes[4]) {
  bytes[0] = static_cast<uint8_t>(word);
  bytes[1] = static_cast<uint8_t>(word >> 8);
  bytes[2] = static_cast<uint8_t>(word >> 16);
  bytes[3] = static_cast<uint8_t>(word >> 24);
}

} // namespace

XiResBinaryDataImp::XiResBinaryDataImp(const XiError& sink) : sink_(sink) {}

bool XiResBinaryDataImp::Open(XiResBinaryMode mode) {
  isOpen_ = false;
  ++changeCount_;
  if (!RawOpen(mode))
    return false;
  lastOp_ = LastOp::Seek;
  positionKnown_ = false;
  const int64_t size = RawSeek(0, true) == 0 ? RawTell() : -1;
  if (size < 0) {
    ReportReadFailure();
    return false;
  }
  if (static_cast<uint64_t>(size) > kMaxFileSize) {
    ReportDamaged(); // its offsets cannot all be written in 32 bits
    return false;
  }
  fileSize_ = static_cast<uint32_t>(size);
  // Too short for the file header, an empty file too: a container cut short.
  if (mode == XiResBinaryMode::Existing && fileSize_ < kFileHeaderSize) {
    ReportDamaged();
    return false;
  }
  if (mode == XiResBinaryMode::Create &&
      (!Seek(0, true) || !WriteWord(kMagic) || !WriteWord(kNone) || !WriteWord(kNone)))
    return false;
  uint32_t magic = 0;
  if (!ReadWordAt(0, magic))
    return false;
  if (magic != kMagic || fileSize_ < kFileHeaderSize) {
    ReportDamaged();
    return false;
  }
  if (!ReadWordAt(kFreeHeadOffset, freeHead_))
    return false;
  isOpen_ = true;
  return true;
}

bool XiResBinaryDataImp::Seek(uint32_t offset, bool force) {
  if (positionKnown_ && offset == filePosition_ && !force)
    return true;
  // A seek hands buffered writes on first: after writing, its failure is theirs.
  const bool afterWrite = lastOp_ == LastOp::Write;
  lastOp_ = LastOp::Seek;
  if (RawSeek(offset, false) != 0) {
    positionKnown_ = false;
    afterWrite ? ReportWriteFailure() : ReportReadFailure();
    return false;
  }
  filePosition_ = offset;
  positionKnown_ = true;
  return true;
}

bool XiResBinaryDataImp::PrepareFor(LastOp op) {
  if (!positionKnown_) {
    op == LastOp::Read ? ReportReadFailure() : ReportWriteFailure();
    return false;
  }
  // A buffered file must be repositioned between reading and writing.
  const bool switching = (op == LastOp::Read && lastOp_ == LastOp::Write) ||
                         (op == LastOp::Write && lastOp_ == LastOp::Read);
  return !switching || Seek(filePosition_, true);
}

bool XiResBinaryDataImp::ReadBytes(uint8_t* bytes, uint32_t count) {
  if (count == 0)
    return true;
  if (!PrepareFor(LastOp::Read))
    return false;
  lastOp_ = LastOp::Read;
  if (RawRead(bytes, count) != 1) {
    positionKnown_ = false; // the file moved by however much it did read
    ReportReadFailure();
    return false;
  }
  filePosition_ += count;
  return true;
}

bool XiResBinaryDataImp::WriteBytes(const uint8_t* bytes, uint32_t count) {
  if (count == 0)
    return true;
  if (!positionKnown_ || count > kMaxFileSize - filePosition_) {
    ReportWriteFailure();
    return false;
  }
  if (!PrepareFor(LastOp::Write))
    return false;
  lastOp_ = LastOp::Write;
  ++changeCount_;
  if (RawWrite(bytes, count) != 1) {
    positionKnown_ = false;
    ReportWriteFailure();
    return false;
  }
  filePosition_ += count;
  fileSize_ = std::max(fileSize_, filePosition_);
  return true;
}

bool XiResBinaryDataImp::IsContainerMark(const uint8_t bytes[4]) {
  return DecodeWord(bytes) == kMagic;
}

bool XiResBinaryDataImp::ReadWord(uint32_t& word) {
  uint8_t bytes[4];
  if (!ReadBytes(bytes, sizeof bytes))
    return false;
  word = DecodeWord(bytes);
  return true;
}

bool XiResBinaryDataImp::WriteWord(uint32_t word) {
  uint8_t bytes[4];
  EncodeWord(word, bytes);
  return WriteBytes(bytes, sizeof bytes);
}

bool XiResBinaryDataImp::ReadWordAt(uint32_t offset, uint32_t& word) {
  return Seek(offset, false) && ReadWord(word);
}

bool XiResBinaryDataImp::WriteWordAt(uint32_t offset, uint32_t word) {
  return Seek(offset, false) && WriteWord(word);
}

bool XiResBinaryDataImp::GetRootOffset(uint32_t& offset) { return ReadWordAt(kRootOffset, offset); }

bool XiResBinaryDataImp::SetRootOffset(const XiResBinaryBlockImp& chain) {
  // The chains the new root names reach the disk before the word that points
  // at them, and the word before any block the old root named is reused.
  // The forced seek empties the buffer, so the word goes to the file whole.
  if (!Sync() || !Seek(kRootOffset, true) || !WriteWord(chain.firstBlock_) || !Sync())
    return false;
  fresh_.clear();
  std::vector<uint32_t> released;
  released.swap(deferred_);
  bool freed = true;
  for (const uint32_t first : released)
    freed = FreeChain(first) && freed; // a damaged chain is reported and stays unused
  // The chains a save releases lie side by side with those of the save
  // before: merged, they hold the next save's larger chains.
  return freed && (released.empty() || MergeFreeBlocks({}));
}

bool XiResBinaryDataImp::MergeFreeBlocks(std::vector<FreeBlock> unused) {
  if (!EnsureFreeList())
    return false;
  std::vector<FreeBlock> old(freeList_.begin(), freeList_.end());
  std::vector<FreeBlock> blocks = old;
  blocks.insert(blocks.end(), unused.begin(), unused.end());
  std::sort(blocks.begin(), blocks.end(),
            [](const FreeBlock& left, const FreeBlock& right) { return left.offset < right.offset; });
  std::vector<FreeBlock> merged;
  for (const FreeBlock& block : blocks) {
    if (!merged.empty() && uint64_t{merged.back().offset} + merged.back().size == block.offset)
      merged.back().size += block.size;
    else
      merged.push_back(block);
  }
  // A stretch too short for a block header stays unused.
  std::erase_if(merged, [](const FreeBlock& block) { return block.size < kBlockHeaderSize; });
  // Only the headers that change are written. A merged block grows over
  // blocks that the old list may still name further on (freed chains and
  // split rests go to its front, out of the order of the offsets), so a
  // process stopped among those writes would leave free blocks that overlap.
  // The list is therefore emptied first and given its new head last: in
  // between it is empty, and a process stopped there only leaves the free
  // blocks unused until the next writable open gives them back.
  std::map<uint32_t, std::pair<uint32_t, uint32_t>> before; // offset -> next, size
  for (size_t index = 0; index < old.size(); ++index)
    before[old[index].offset] = {index + 1 < old.size() ? old[index + 1].offset : kNone,
                                 old[index].size};
  bool written = true;
  for (size_t index = merged.size(); index-- > 0 && written;) {
    const uint32_t next = index + 1 < merged.size() ? merged[index + 1].offset : kNone;
    const auto found = before.find(merged[index].offset);
    if (found != before.end() && found->second == std::pair{next, merged[index].size})
      continue;
    if (freeHead_ != kNone && !WriteFreeHead(kNone))
      written = false;
    else
      written = WriteWordAt(merged[index].offset, next) && WriteWord(merged[index].size);
  }
  const uint32_t head = merged.empty() ? kNone : merged.front().offset;
  if (!written || (head != freeHead_ && !WriteFreeHead(head))) {
    freeListLoaded_ = false;
    return false;
  }
  freeList_.assign(merged.begin(), merged.end());
  freeBlocks_.clear();
  for (const FreeBlock& block : merged)
    freeBlocks_.insert(block.offset);
  return Flush();
}

bool XiResBinaryDataImp::ReclaimUnused(std::span<const uint32_t> chains) {
  std::map<uint32_t, uint64_t> extents;
  if (!LiveExtents(chains, extents) || !WalkExtents(freeHead_, true, extents, nullptr))
    return false;
  // Every stretch between the extents that nothing names: what a process
  // stopped during a save, or a failed write, left behind.
  std::vector<FreeBlock> unused;
  uint64_t start = kFileHeaderSize;
  const auto addGap = [&unused](uint64_t from, uint64_t to) {
    if (to > from)
      unused.push_back(FreeBlock{static_cast<uint32_t>(from), static_cast<uint32_t>(to - from)});
  };
  for (const auto& [offset, end] : extents) {
    addGap(start, offset);
    start = std::max(start, end);
  }
  addGap(start, fileSize_);
  return MergeFreeBlocks(std::move(unused)) && Sync();
}

void XiResBinaryDataImp::DropChain(uint32_t firstBlock) {
  const XiError sink = sink_;
  sink_ = XiError(new XiErrorImp());
  (void)FreeChain(firstBlock); // a chain that cannot be freed only stays unused
  sink_ = sink;
}

bool XiResBinaryDataImp::FreeChainLater(uint32_t firstBlock) {
  if (firstBlock == kNone)
    return true;
  if (fresh_.count(firstBlock) != 0)
    return FreeChain(firstBlock);
  deferred_.push_back(firstBlock);
  return true;
}

bool XiResBinaryDataImp::WriteFreeHead(uint32_t block) {
  // The copy in memory follows at once, so a block taken off the list is
  // never handed out twice even when the header word cannot be written.
  freeHead_ = block;
  return Seek(kFreeHeadOffset, true) && WriteWord(block);
}

bool XiResBinaryDataImp::EnsureFreeList() {
  if (freeListLoaded_)
    return true;
  freeList_.clear();
  freeBlocks_.clear();
  const uint32_t limit = MaxBlocks();
  for (uint32_t block = freeHead_; block != kNone;) {
    BlockHeader header;
    if (!ReadHeader(block, header))
      return false;
    // A cycle, a block listed twice or more blocks than the file can hold.
    if (!IsClosedExtentValid(block, header.size) || freeBlocks_.size() >= limit ||
        !freeBlocks_.insert(block).second) {
      ReportDamaged();
      return false;
    }
    freeList_.push_back(FreeBlock{block, header.size});
    block = header.next;
  }
  freeListLoaded_ = true;
  return true;
}

void XiResBinaryDataImp::RememberFree(const std::vector<uint32_t>& blocks,
                                      const std::vector<uint32_t>& sizes) {
  auto at = freeList_.begin();
  for (size_t index = 0; index < blocks.size(); ++index) {
    freeList_.insert(at, FreeBlock{blocks[index], sizes[index]});
    freeBlocks_.insert(blocks[index]);
  }
}

bool XiResBinaryDataImp::ReadHeader(uint32_t block, BlockHeader& header) {
  if (!HeaderInFile(block)) {
    ReportDamaged();
    return false;
  }
  // The three words in one read: the header lies inside the file.
  uint8_t bytes[kBlockHeaderSize];
  if (!Seek(block, false) || !ReadBytes(bytes, kBlockHeaderSize))
    return false;
  header.next = DecodeWord(bytes);
  header.size = DecodeWord(bytes + kSizeWord);
  header.used = DecodeWord(bytes + kUsedWord);
  return true;
}

uint32_t XiResBinaryDataImp::Allocate(uint32_t totalSize) {
  if (!EnsureFreeList())
    return kNone;
  for (auto chosen = freeList_.begin(); chosen != freeList_.end(); ++chosen) {
    // Compared signed, as the format always has: a block of exactly the size is not taken.
    if (static_cast<int32_t>(chosen->size) <= static_cast<int32_t>(totalSize))
      continue;
    const uint32_t block = chosen->offset;
    const auto after = std::next(chosen);
    const uint32_t next = after == freeList_.end() ? kNone : after->offset;
    // Unlinked before its next word is cleared: a process stopped in between
    // leaves the rest of the list whole.
    const bool unlinked = chosen == freeList_.begin()
                              ? WriteFreeHead(next)
                              : WriteWordAt(std::prev(chosen)->offset, next);
    freeBlocks_.erase(block);
    freeList_.erase(chosen);
    if (!unlinked || !WriteWordAt(block, kNone)) {
      freeListLoaded_ = false; // the file may hold either form: read it again
      return kNone;
    }
    return block;
  }
  return AppendOpenBlock();
}

uint32_t XiResBinaryDataImp::AppendOpenBlock() {
  lastOp_ = LastOp::Seek;
  const int64_t end = RawSeek(0, true) == 0 ? RawTell() : -1;
  if (end < 0 || static_cast<uint64_t>(end) + kBlockHeaderSize > kMaxFileSize) {
    positionKnown_ = false;
    ReportWriteFailure();
    return kNone;
  }
  const auto block = static_cast<uint32_t>(end);
  filePosition_ = block;
  positionKnown_ = true;
  fileSize_ = std::max(fileSize_, block);
  if (!WriteWord(kNone) || !WriteWord(0) || !WriteWord(0))
    return kNone;
  return block;
}

bool XiResBinaryDataImp::CloseBlock(uint32_t block, uint32_t totalSize) {
  if (!HeaderInFile(block)) {
    ReportDamaged();
    return false;
  }
  uint32_t size = 0;
  if (!ReadWordAt(block + kSizeWord, size))
    return false;
  if (totalSize < kBlockHeaderSize || (size != 0 && totalSize > size) ||
      uint64_t{block} + totalSize > fileSize_) {
    ReportDamaged();
    return false;
  }
  if (size == 0)
    return WriteWordAt(block + kSizeWord, totalSize) && WriteWord(totalSize);
  if (size - totalSize < kSplitMinimum)
    return WriteWordAt(block + kUsedWord, totalSize);
  if (!EnsureFreeList())
    return false;
  const uint32_t rest = block + totalSize;
  if (!WriteWordAt(block + kSizeWord, totalSize) || !WriteWord(totalSize) ||
      !WriteWordAt(rest, freeHead_) || !WriteWord(size - totalSize) || !WriteFreeHead(rest)) {
    freeListLoaded_ = false;
    return false;
  }
  RememberFree({rest}, {size - totalSize});
  return true;
}

bool XiResBinaryDataImp::CollectChain(uint32_t firstBlock, std::vector<uint32_t>& blocks,
                                      std::vector<uint32_t>& sizes) {
  std::unordered_set<uint32_t> seen;
  for (uint32_t block = firstBlock; block != kNone;) {
    BlockHeader header;
    if (!ReadHeader(block, header))
      return false;
    // An open block belongs to a writer still at work.
    if (!IsClosedExtentValid(block, header.size) || !seen.insert(block).second) {
      ReportDamaged();
      return false;
    }
    blocks.push_back(block);
    sizes.push_back(header.size);
    block = header.next;
  }
  return true;
}

bool XiResBinaryDataImp::FreeChain(uint32_t firstBlock) {
  if (firstBlock == kNone)
    return true;
  std::vector<uint32_t> blocks;
  std::vector<uint32_t> sizes;
  if (!EnsureFreeList() || !CollectChain(firstBlock, blocks, sizes))
    return false;
  // Freeing a block twice would close the free list into a cycle.
  const bool anyFree = std::any_of(blocks.begin(), blocks.end(),
                                   [this](uint32_t block) { return freeBlocks_.count(block) != 0; });
  if (anyFree) {
    ReportDamaged();
    return false;
  }
  fresh_.erase(firstBlock);
  // The last block points into the list before the head names the chain: a
  // process stopped in between only leaves the chain unused.
  if (!WriteWordAt(blocks.back(), freeHead_) || !WriteFreeHead(firstBlock)) {
    freeListLoaded_ = false;
    return false;
  }
  RememberFree(blocks, sizes);
  return Flush();
}

namespace {

//! Extents by start, each [start, end): a block that overlaps one already
//! added, itself included, is damage or a cycle.
bool AddExtent(std::map<uint32_t, uint64_t>& extents, uint32_t start, uint64_t end) {
  const auto after = extents.lower_bound(start);
  if (after != extents.end() && after->first < end)
    return false;
  if (after != extents.begin() && std::prev(after)->second > start)
    return false;
  extents.emplace(start, end);
  return true;
}

} // namespace

bool XiResBinaryDataImp::WalkExtents(uint32_t first, bool freeList,
                                     std::map<uint32_t, uint64_t>& extents, uint32_t* kept) {
  // Disjoint blocks of at least a header's length are few enough for the
  // file, so every walk ends.
  for (uint32_t block = first; block != kNone;) {
    BlockHeader header;
    if (!HeaderInFile(block) || !Seek(block, false) || !ReadWord(header.next) ||
        !ReadWord(header.size) || !ReadWord(header.used))
      return false;
    const bool last = header.next == kNone;
    uint64_t end = fileSize_;
    if (header.size == 0) {
      // Only a chain's last block may be open; it runs to the end of the file,
      // and the bytes it has in use lie before that.
      if (freeList || !last || uint64_t{block} + kBlockHeaderSize + header.used > fileSize_)
        return false;
    } else {
      if (!IsClosedExtentValid(block, header.size))
        return false;
      if (!freeList && last && (header.used < kBlockHeaderSize || header.used > header.size))
        return false;
      end = uint64_t{block} + header.size;
    }
    if (!AddExtent(extents, block, end))
      return false;
    if (kept)
      ++*kept;
    block = header.next;
  }
  return true;
}

bool XiResBinaryDataImp::LiveExtents(std::span<const uint32_t> chains,
                                     std::map<uint32_t, uint64_t>& extents) {
  uint32_t root = kNone;
  if (!GetRootOffset(root) || !WalkExtents(root, false, extents, nullptr))
    return false;
  for (const uint32_t chain : chains) {
    if (!WalkExtents(chain, false, extents, nullptr))
      return false;
  }
  return true;
}

bool XiResBinaryDataImp::IsSound(std::span<const uint32_t> chains) {
  std::map<uint32_t, uint64_t> extents;
  return LiveExtents(chains, extents) && WalkExtents(freeHead_, true, extents, nullptr);
}

bool XiResBinaryDataImp::RepairFreeList(std::span<const uint32_t> chains, uint32_t& kept) {
  kept = 0;
  std::map<uint32_t, uint64_t> extents;
  if (!LiveExtents(chains, extents))
    return false;
  if (WalkExtents(freeHead_, true, extents, &kept))
    return true;
  // The first kept blocks are sound; the list ends after them.
  uint32_t last = kNone;
  uint32_t block = freeHead_;
  for (uint32_t index = 0; index < kept; ++index) {
    last = block;
    if (!ReadWordAt(block, block))
      return false;
  }
  const bool cut = last == kNone ? WriteFreeHead(kNone) : WriteWordAt(last, kNone);
  freeListLoaded_ = false;
  return cut && Sync();
}

XiResBinaryBlock XiResBinaryDataImp::OpenChain(uint32_t firstBlock) {
  XiResBinaryBlock reader(new XiResBinaryBlockImp(XiResBinaryData(this), XiResBinaryBlockImp::Mode::Read));
  reader->firstBlock_ = firstBlock;
  if (!reader->Load(firstBlock))
    return XiResBinaryBlock();
  return reader;
}

XiResBinaryBlock XiResBinaryDataImp::NewChain() {
  return XiResBinaryBlock(new XiResBinaryBlockImp(XiResBinaryData(this), XiResBinaryBlockImp::Mode::Write));
}

bool XiResBinaryDataImp::Flush() {
  if (RawFlush() == 0)
    return true;
  ReportWriteFailure();
  return false;
}

bool XiResBinaryDataImp::Sync() {
  if (RawSync() == 0)
    return true;
  ReportWriteFailure();
  return false;
}

void XiResBinaryDataImp::ReportDamaged() {
  XiString message;
  const XiString name = GetFileName();
  GetStringDefault(message, kMessageInvalid, "Binary resource is invalid: %s.", name.GetText());
  ReportTo(sink_, kContentError, message);
}

void XiResBinaryDataImp::ReportReadFailure() {
  XiString message;
  const XiString name = GetFileName();
  GetStringDefault(message, kMessageReadFailed, "Could not read binary resource %s.", name.GetText());
  ReportTo(sink_, kContentError, message);
}

void XiResBinaryDataImp::ReportWriteFailure() {
  // What reached the file is a prefix of what was written, which the order
  // of every step keeps whole, as after a killed process. Bytes that could
  // not be written are dropped, so that the file can be read and written
  // on, and the free list is read again from what the file holds.
  RawDiscard();
  ++changeCount_;
  freeListLoaded_ = false;
  // The length counted the dropped bytes too: a block closed or freed over
  // them would reach past the end of the file, where the next block is
  // appended, and the two would overlap.
  lastOp_ = LastOp::Seek;
  positionKnown_ = false;
  const int64_t end = RawSeek(0, true) == 0 ? RawTell() : -1;
  if (end >= 0 && static_cast<uint64_t>(end) <= kMaxFileSize)
    fileSize_ = static_cast<uint32_t>(end);
  XiString message;
  const XiString name = GetFileName();
  GetStringDefault(message, kMessageWriteFailed, "Could not write binary resource %s.",
                   name.GetText());
  if (IsDiskFull(RawWriteError()))
    message.Append(" The disk is full or the file has reached its size limit.");
  ReportTo(sink_, kContentError, message);
}

XiResBinaryBlockImp::XiResBinaryBlockImp(const XiResBinaryData& data, Mode mode)
    : data_(data), mode_(mode) {}

XiResBinaryBlockImp::~XiResBinaryBlockImp() {
  // Its failures have gone to the container's sink; a destructor has no one to tell.
  (void)Close();
}

bool XiResBinaryBlockImp::Reopen(uint32_t firstBlock) {
  if (mode_ != Mode::Read)
    return false;
  firstBlock_ = firstBlock;
  currentBlock_ = nextBlock_ = filePosition_ = XiResBinaryDataImp::kNone;
  room_ = left_ = 0;
  openEnd_ = false;
  blocksLoaded_ = 0;
  return Load(firstBlock);
}

bool XiResBinaryBlockImp::Load(uint32_t block) {
  constexpr uint32_t kNone = XiResBinaryDataImp::kNone;
  constexpr uint32_t kHeader = XiResBinaryDataImp::kBlockHeaderSize;
  if (block == kNone) {
    currentBlock_ = nextBlock_ = filePosition_ = kNone;
    room_ = left_ = 0;
    openEnd_ = false;
    return true;
  }
  XiResBinaryDataImp& data = *data_;
  if (mode_ == Mode::Read && ++blocksLoaded_ > data.MaxBlocks()) {
    data.ReportDamaged(); // the chain runs in a cycle
    return false;
  }
  XiResBinaryDataImp::BlockHeader header;
  if (!(mode_ == Mode::Read ? ReadHeaderAhead(block, header) : data.ReadHeader(block, header)))
    return false;
  const bool last = header.next == kNone;
  const bool open = header.size == 0;
  const uint32_t stored = last ? header.used : header.size;
  bool valid = open || data.IsClosedExtentValid(block, header.size);
  // A reader trusts the data length only when it stays inside the block and the file.
  if (mode_ == Mode::Read && !open && last)
    valid = valid && header.used >= kHeader && header.used <= header.size;
  if (mode_ == Mode::Read && open)
    valid = uint64_t{block} + kHeader + stored <= data.GetFileSize();
  if (!valid) {
    data.ReportDamaged();
    return false;
  }
  currentBlock_ = block;
  nextBlock_ = header.next;
  room_ = header.size;
  left_ = stored;
  filePosition_ = block + kHeader;
  openEnd_ = open;
  if (!open) {
    room_ -= kHeader;
    left_ -= kHeader;
  }
  return true;
}

bool XiResBinaryBlockImp::ReadHeaderAhead(uint32_t block, XiResBinaryDataImp::BlockHeader& header) {
  XiResBinaryDataImp& data = *data_;
  constexpr uint32_t kHeader = XiResBinaryDataImp::kBlockHeaderSize;
  // Outside the file the header is read as asked, which reports the damage.
  if (!data.HeaderInFile(block))
    return data.ReadHeader(block, header);
  if (!HoldsAheadAt(block, kHeader)) {
    // Near the file's end the header alone is read.
    if (uint64_t{block} + kReadAheadWithHeader > data.GetFileSize())
      return data.ReadHeader(block, header);
    aheadSize_ = 0;
    if (!data.Seek(block, false) || !data.ReadBytes(ahead_.data(), kReadAheadWithHeader))
      return false;
    aheadStart_ = block;
    aheadSize_ = kReadAheadWithHeader;
    aheadChange_ = data.GetChangeCount();
  }
  const uint8_t* bytes = ahead_.data() + (block - aheadStart_);
  header.next = DecodeWord(bytes);
  header.size = DecodeWord(bytes + kSizeWord);
  header.used = DecodeWord(bytes + kUsedWord);
  return true;
}

XiResBinaryBlockImp::Ahead XiResBinaryBlockImp::TakeAhead(uint8_t* bytes, uint32_t count) {
  XiResBinaryDataImp& data = *data_;
  if (!HoldsAhead(count)) {
    // Only bytes of this block that the file holds are read ahead: a read
    // that fails here would have failed as asked too.
    const uint32_t size = std::min(left_, kReadAhead);
    if (size <= count || uint64_t{filePosition_} + size > data.GetFileSize())
      return Ahead::kNone;
    aheadSize_ = 0;
    if (!data.Seek(filePosition_, false) || !data.ReadBytes(ahead_.data(), size))
      return Ahead::kFailed;
    aheadStart_ = filePosition_;
    aheadSize_ = size;
    aheadChange_ = data.GetChangeCount();
  }
  std::memcpy(bytes, ahead_.data() + (filePosition_ - aheadStart_), count);
  return Ahead::kRead;
}

bool XiResBinaryBlockImp::Take(uint8_t* bytes, uint32_t count) {
  const Ahead ahead = mode_ == Mode::Read ? TakeAhead(bytes, count) : Ahead::kNone;
  if (ahead == Ahead::kFailed)
    return false;
  if (ahead == Ahead::kNone && (!data_->Seek(filePosition_, false) || !data_->ReadBytes(bytes, count)))
    return false;
  filePosition_ += count;
  room_ -= count;
  left_ -= count;
  return true;
}

bool XiResBinaryBlockImp::Put(const uint8_t* bytes, uint32_t count) {
  if (!data_->Seek(filePosition_, false) || !data_->WriteBytes(bytes, count))
    return false;
  filePosition_ += count;
  if (!openEnd_) {
    room_ -= count;
    left_ -= count;
  }
  return true;
}

bool XiResBinaryBlockImp::ReadFromFile(uint8_t* bytes, uint32_t count) {
  if (mode_ != Mode::Read)
    return false;
  const uint32_t first = std::min(count, left_);
  if (first > 0 && !Take(bytes, first))
    return false;
  if (left_ == 0 && !Load(nextBlock_))
    return false;
  if (first == count)
    return true;
  const uint32_t rest = count - first;
  if (rest > left_) {
    data_->ReportReadFailure(); // the chain ends, or the read would cross a second boundary
    return false;
  }
  // A read that ends its block steps on, as above: at the chain's end the
  // reader then stands on no block, which is how its readers see the end.
  return Take(bytes + first, rest) && (left_ != 0 || Load(nextBlock_));
}

bool XiResBinaryBlockImp::Write(const uint8_t* bytes, uint32_t count) {
  if (mode_ != Mode::Write || closed_ || failed_)
    return false;
  failed_ = !Append(bytes, count);
  return !failed_;
}

bool XiResBinaryBlockImp::Append(const uint8_t* bytes, uint32_t count) {
  constexpr uint32_t kNone = XiResBinaryDataImp::kNone;
  constexpr uint32_t kHeader = XiResBinaryDataImp::kBlockHeaderSize;
  // Another chain was appended behind this open block: the block ends here.
  if (openEnd_ && filePosition_ != data_->GetFileSize()) {
    openEnd_ = false;
    room_ = 0;
  }
  const uint32_t first = openEnd_ ? count : std::min(count, room_);
  if (first > 0 && !Put(bytes, first))
    return false;
  if (first == count)
    return true;
  const uint32_t rest = count - first;
  if (rest > kNone - kHeader) {
    data_->ReportWriteFailure();
    return false;
  }
  if (currentBlock_ != kNone && !CloseCurrent())
    return false;
  const uint32_t block = data_->Allocate(rest + kHeader);
  if (block == kNone)
    return false;
  if (firstBlock_ == kNone)
    firstBlock_ = block;
  else if (!data_->WriteWordAt(currentBlock_, block))
    return false;
  return Load(block) && Put(bytes + first, rest);
}

bool XiResBinaryBlockImp::CloseCurrent() {
  return data_->CloseBlock(currentBlock_, filePosition_ - currentBlock_);
}

bool XiResBinaryBlockImp::Close() {
  if (mode_ != Mode::Write || closed_)
    return true;
  closed_ = true;
  // What a failed write counted may not be in the file: the block stays as
  // the file has it, unused, and the chain is not complete.
  if (failed_)
    return false;
  if (currentBlock_ == XiResBinaryDataImp::kNone)
    return true;
  if (!CloseCurrent() || !data_->Flush())
    return false;
  data_->fresh_.insert(firstBlock_);
  return true;
}

void XiResBinaryBlockImp::MakeOrigin(uint32_t& firstBlock, uint32_t& currentBlock,
                                     uint32_t& position) const {
  firstBlock = firstBlock_;
  currentBlock = currentBlock_;
  position = filePosition_;
}

bool XiResBinaryBlockImp::SeekOrigin(uint32_t firstBlock, uint32_t currentBlock, uint32_t position) {
  if (mode_ != Mode::Read)
    return false;
  firstBlock_ = firstBlock;
  blocksLoaded_ = 0;
  if (!Load(currentBlock))
    return false;
  if (currentBlock == XiResBinaryDataImp::kNone)
    return true;
  const uint32_t start = currentBlock + XiResBinaryDataImp::kBlockHeaderSize;
  if (position < start || position - start > left_) {
    data_->ReportDamaged();
    return false;
  }
  const uint32_t skip = position - start;
  filePosition_ = position;
  room_ -= skip;
  left_ -= skip;
  return true;
}
