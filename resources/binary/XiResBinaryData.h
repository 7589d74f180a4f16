// The binary block container: a small heap of chained blocks in one file, in
// which the binary project form keeps every resource and the project
// descriptor that lists them ("project.krb", the local project cache, and
// ".krb" project files).
//
// Each resource is a chain of blocks that a block reader or writer
// (XiResBinaryBlockImp) reads or writes as one continuous byte stream; a
// resource is addressed by the file offset of its chain's first block.
// Rewriting a resource frees its old chain and writes a new one; the file
// never shrinks.
//
// Every number is a 32-bit unsigned little-endian word; an offset counts bytes
// from the start of the file; 0xFFFFFFFF means "none".
//
//   file header, 12 bytes at offset 0
//   +0   magic      0xB1F1A55A, stored 5A A5 F1 B1
//   +4   free head  offset of the first free block, or none
//   +8   root       offset of the first block of the project descriptor, or none
//
//   block, anywhere after the file header
//   +0   next       offset of the chain's next block (of a free block: the next
//                   free block), or none for the last
//   +4   size       total bytes of the block, header included; 0 for an open
//                   block at the end of the file, which has no limit yet
//   +8   used       bytes in use, header included; counts for a chain's last
//                   block (a full block has used = size)
//   +12  data       size - 12 bytes; of a chain's last block only used - 12 count
//
//   [header][block A: next=C][block B: free][block C: next=none] ... [open block]
//
// A chain's data is the concatenation of its blocks' data areas. Allocation is
// first fit over the free list, taking only a block larger than asked, and
// splits off the rest as a new free block when 16 bytes or more are left;
// without a fitting block a new open block is appended at the end of the file.
// Neighbouring free blocks are merged (the list is then kept in the order of
// the offsets) after each save and when the file is opened for writing,
// which also gives the free list every stretch that nothing names.
//
// Saving without loss: a chain that a write replaces stays out of reuse until
// the directory that no longer names it is on the disk (FreeChainLater,
// released by SetRootOffset), and SetRootOffset makes every chain written
// before it durable (fsync) before the root word points at the new directory.
// A process killed at any moment thus leaves the file as it was at the last
// completed save or as the new one, at worst with blocks that nothing names.
// The free list is kept in memory while the container is open (loaded on its
// first use) and every change is written back with the bytes the walk on the
// file would write, so freeing and allocating cost no walk of the file.
//
// After a failed write (a full disk) the file holds a prefix of the writes,
// as after a kill, and stays whole; the unwritten bytes are dropped.
//
// A damaged file must not hang or mislead: every walk along a chain or the
// free list stops after as many blocks as the file has room for, and a block
// that lies outside the file, is smaller than its header or claims more bytes
// in use than it has, ends the operation with message 668 and code 101.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <list>
#include <map>
#include <span>
#include <unordered_set>
#include <vector>

class XiResBinaryBlockImp;
using XiResBinaryBlock = XiHandle<XiResBinaryBlockImp>;

//! How a container file is opened.
enum class XiResBinaryMode : int32_t {
  Existing = 0, //!< open the file that is there
  Create = 1,   //!< make a new, empty container (an existing file is truncated)
};

class XiResBinaryDataImp : public XiImp {
  XI_ROOT_IDENTITY(XiResBinaryDataImp)
public:
  static constexpr uint32_t kMagic = 0xB1F1A55A;
  static constexpr uint32_t kNone = 0xFFFFFFFF;
  static constexpr uint32_t kFileHeaderSize = 12;
  static constexpr uint32_t kBlockHeaderSize = 12;
  //! A block keeps a remainder of fewer bytes than this instead of splitting it off.
  static constexpr uint32_t kSplitMinimum = 16;

  //! Whether a file's first four bytes are the container's mark.
  static bool IsContainerMark(const uint8_t bytes[4]);

  //! Failures of every operation go to the sink.
  explicit XiResBinaryDataImp(const XiError& sink);
  ~XiResBinaryDataImp() override = default;

  //! Opens the file through RawOpen; a new container gets its empty header.
  //! Then checks the magic (message 668, code 101; a file too short for the
  //! header, an empty one too, gives the same) and reads the free head.
  [[nodiscard]] bool Open(XiResBinaryMode mode);
  //! Whether Open succeeded.
  bool IsOpen() const { return isOpen_; }
  //! Counts the opens, writes and discarded writes so far: the bytes read
  //! stay the same while it stands, since the share mode keeps others from
  //! writing the file.
  uint64_t GetChangeCount() const { return changeCount_; }

  //! The name reported in messages.
  virtual XiString GetFileName() const = 0;

  //! Moves the file position; nothing when it stands there already and force is clear.
  [[nodiscard]] bool Seek(uint32_t offset, bool force);
  //! Reads or writes at the file position and advances it. A short read
  //! reports message 669, a short write message 670, both with code 101, and
  //! leaves the position where it was.
  [[nodiscard]] bool ReadWord(uint32_t& word);
  [[nodiscard]] bool ReadBytes(uint8_t* bytes, uint32_t count);
  [[nodiscard]] bool WriteWord(uint32_t word);
  [[nodiscard]] bool WriteBytes(const uint8_t* bytes, uint32_t count);

  //! The root word at offset 8: the first block of the project descriptor, or none.
  [[nodiscard]] bool GetRootOffset(uint32_t& offset);
  //! Makes the chain's first block the root. Everything written before reaches
  //! the disk first, then the root word, then that too; afterwards the chains
  //! given to FreeChainLater join the free list, and neighbouring free blocks
  //! are merged.
  [[nodiscard]] bool SetRootOffset(const XiResBinaryBlockImp& chain);

  //! A block for at least totalSize bytes (header included): the first free
  //! block larger than that, or a new open block at the end. None on failure.
  [[nodiscard]] uint32_t Allocate(uint32_t totalSize);
  //! Ends a writer's use of a block with totalSize bytes in use (header
  //! included): sets its size and used words and frees a large enough rest.
  [[nodiscard]] bool CloseBlock(uint32_t block, uint32_t totalSize);
  //! Puts the whole chain at the front of the free list, and hands the writes
  //! to the file. A chain that is damaged, still open, or already (partly)
  //! free is left alone and reported.
  [[nodiscard]] bool FreeChain(uint32_t firstBlock);
  //! Frees what a failed write of a new chain left. After a failed write its
  //! blocks may not all have reached the file: whatever stops the freeing is
  //! not reported (the write's failure is), and those blocks stay unused.
  void DropChain(uint32_t firstBlock);
  //! Frees a chain that the stored directory may still name: at once when it
  //! was written since the root was last set (no stored directory names it),
  //! else once SetRootOffset has stored a directory without it.
  [[nodiscard]] bool FreeChainLater(uint32_t firstBlock);
  //! How many chains wait for the next SetRootOffset.
  size_t DeferredCount() const { return deferred_.size(); }

  //! A reader positioned at the chain's first block; empty when that block
  //! cannot be read.
  [[nodiscard]] XiResBinaryBlock OpenChain(uint32_t firstBlock);
  //! A writer of a new chain; its first write allocates the first block.
  [[nodiscard]] XiResBinaryBlock NewChain();

  //! True when the descriptor chain, the given chains and the free list are
  //! sound: every block lies inside the file, is at least a header long, has
  //! no more bytes in use than its size, and no block overlaps another or
  //! appears twice (which also rules out cycles). Damage is answered, not
  //! reported; only a failing read of the file reaches the sink.
  [[nodiscard]] bool IsSound(std::span<const uint32_t> chains);
  //! Gives the container's unused stretches (between the descriptor, the
  //! given chains and the free list; left by a process stopped while saving
  //! or by a failed write) to the free list, merged with their free
  //! neighbours. Only for a sound container (IsSound) that nobody else
  //! reads: those chains must be all that is stored.
  [[nodiscard]] bool ReclaimUnused(std::span<const uint32_t> chains);
  //! Cuts the free list before its first block that is damaged or overlaps
  //! the descriptor, one of the given chains or an earlier free block, and
  //! writes the shortened list back; the blocks cut off stay unused. False
  //! when the live chains themselves are not sound (nothing is changed) or
  //! the list cannot be written. The count of blocks kept is given back.
  [[nodiscard]] bool RepairFreeList(std::span<const uint32_t> chains, uint32_t& kept);

  uint32_t GetFreeHead() const { return freeHead_; }
  //! The file's length as this object has seen and made it.
  uint32_t GetFileSize() const { return fileSize_; }
  const XiError& GetErrorSink() const { return sink_; }
  //! Where failures are reported from now on.
  void SetErrorSink(const XiError& sink) { sink_ = sink; }

protected:
  //! The raw operations a subclass supplies over its storage.
  //! 1 when every byte was written.
  virtual int32_t RawWrite(const uint8_t* bytes, uint32_t count) = 0;
  //! The current offset, or -1.
  virtual int64_t RawTell() = 0;
  //! 0 on success.
  virtual int32_t RawSeek(uint32_t offset, bool fromEnd) = 0;
  //! 1 when every byte was read.
  virtual int32_t RawRead(uint8_t* bytes, uint32_t count) = 0;
  //! Opens the storage, reporting its own failure.
  virtual bool RawOpen(XiResBinaryMode mode) = 0;
  //! Hands buffered writes to the storage; 0 on success.
  virtual int32_t RawFlush() = 0;
  //! Hands buffered writes on and waits until they are durable; 0 on success.
  //! Storage without a disk behind it has nothing more to wait for.
  virtual int32_t RawSync() { return RawFlush(); }
  //! The system's error number of the last failed raw write, 0 when unknown.
  virtual int RawWriteError() const { return 0; }
  //! Drops buffered bytes that could not be written.
  virtual void RawDiscard() {}

  //! Reports a damaged container: message 668 with the file name, code 101.
  void ReportDamaged();

private:
  friend class XiResBinaryBlockImp;

  enum class LastOp : uint32_t { None = 0, Read = 1, Write = 2, Seek = 3 };

  //! The three header words of a block.
  struct BlockHeader {
    uint32_t next = kNone; //!< next block of the chain or the free list
    uint32_t size = 0;     //!< total size, 0 while open
    uint32_t used = 0;     //!< bytes in use, header included
  };

  //! How many blocks the file has room for: no sound walk is longer.
  uint32_t MaxBlocks() const {
    return fileSize_ > kFileHeaderSize ? (fileSize_ - kFileHeaderSize) / kBlockHeaderSize : 0;
  }
  //! Whether a block header at the offset lies inside the file.
  bool HeaderInFile(uint32_t block) const {
    return block >= kFileHeaderSize && uint64_t{block} + kBlockHeaderSize <= fileSize_;
  }
  //! Reads a block's header; out of the file reports damage.
  bool ReadHeader(uint32_t block, BlockHeader& header);
  //! A free or closed block: at least a header long and inside the file.
  bool IsClosedExtentValid(uint32_t block, uint32_t size) const {
    return size >= kBlockHeaderSize && uint64_t{block} + size <= fileSize_;
  }
  bool ReadWordAt(uint32_t offset, uint32_t& word);
  bool WriteWordAt(uint32_t offset, uint32_t word);
  bool WriteFreeHead(uint32_t block);
  //! Appends a new open block at the end of the file.
  uint32_t AppendOpenBlock();
  //! Hands buffered writes on; message 670 when they cannot be.
  bool Flush();
  //! Flush, and wait until the writes are on the disk.
  bool Sync();
  //! Reads the free list from the file once; damage is reported.
  bool EnsureFreeList();
  //! Prepends the blocks (with their sizes) to the list in memory.
  void RememberFree(const std::vector<uint32_t>& blocks, const std::vector<uint32_t>& sizes);
  //! The extents of the descriptor and the chains, or false when they overlap
  //! or are damaged.
  bool LiveExtents(std::span<const uint32_t> chains, std::map<uint32_t, uint64_t>& extents);
  //! Adds the extents of a chain or of the free list; false at the first
  //! block that is damaged or overlaps one added before. Counts the blocks
  //! added into kept when given.
  bool WalkExtents(uint32_t first, bool freeList, std::map<uint32_t, uint64_t>& extents,
                   uint32_t* kept);
  //! Switching between reading and writing needs a seek in between.
  bool PrepareFor(LastOp op);
  void ReportReadFailure();
  void ReportWriteFailure();
  //! The blocks of the chain, in order, checked for damage and for being
  //! closed, and their sizes.
  bool CollectChain(uint32_t firstBlock, std::vector<uint32_t>& blocks,
                    std::vector<uint32_t>& sizes);

  //! A block of the free list as the list in memory keeps it.
  struct FreeBlock {
    uint32_t offset; //!< where the block starts
    uint32_t size;   //!< its total size, header included
  };
  //! Joins the free list and the unused stretches into the fewest blocks,
  //! neighbours merged, in the order of their offsets, and writes the list.
  bool MergeFreeBlocks(std::vector<FreeBlock> unused);

  uint32_t freeHead_ = kNone;     //!< copy of the header word at offset 4
  XiError sink_;                  //!< where failures are reported
  uint32_t filePosition_ = kNone; //!< the file position; none until the first seek
  LastOp lastOp_ = LastOp::None;  //!< what touched the file last
  bool positionKnown_ = false;    //!< false after a failed operation left it unknown
  uint32_t fileSize_ = 0;         //!< the file's length
  bool isOpen_ = false;           //!< Open succeeded
  uint64_t changeCount_ = 0;      //!< see GetChangeCount
  std::list<FreeBlock> freeList_; //!< the free list in file order, from freeHead_
  std::unordered_set<uint32_t> freeBlocks_; //!< the offsets on freeList_
  bool freeListLoaded_ = false;   //!< freeList_ mirrors the file
  std::vector<uint32_t> deferred_; //!< chains to free once the root is set again
  std::unordered_set<uint32_t> fresh_; //!< chains written since the root was last set
};

using XiResBinaryData = XiHandle<XiResBinaryDataImp>;

//! Reads or writes one chain as a continuous byte stream. A reader (made by
//! OpenChain) follows the chain's next words; a writer (made by NewChain) fills
//! each block and allocates the next when it is full. Every operation first
//! seeks to the reader's own position, so readers on one container may interleave.
//! A reader takes a small read of its block from the bytes it read ahead
//! (up to kReadAhead of the block's, never past the file; a block's header
//! and the bytes after it are read in one piece), which it keeps while the
//! container's change count stands. A block whose header lies among those
//! bytes is loaded from them: chains written one after another lie side by
//! side, so a reader started over on the next one (Reopen) often finds it
//! there.
class XiResBinaryBlockImp : public XiImp {
  XI_ROOT_IDENTITY(XiResBinaryBlockImp)
public:
  enum class Mode : uint32_t { Read = 0, Write = 1 };

  XiResBinaryBlockImp(const XiResBinaryData& data, Mode mode);
  //! A writer closes its last block (see Close).
  ~XiResBinaryBlockImp() override;

  //! Reads count bytes of the chain. One read crosses at most one block
  //! boundary; asking for more than the next block holds fails (message 669).
  //! A read that stays inside the block and finds its bytes read ahead (the
  //! common small read) is served here, without a call.
  [[nodiscard]] bool Read(uint8_t* bytes, uint32_t count) {
    if (count <= left_ && HoldsAhead(count)) {
      std::memcpy(bytes, ahead_.data() + (filePosition_ - aheadStart_), count);
      filePosition_ += count;
      room_ -= count;
      left_ -= count;
      // A read that ends its block steps on to the next one.
      return left_ != 0 || Load(nextBlock_);
    }
    return ReadFromFile(bytes, count);
  }
  //! The next count bytes of the chain where they stand among those read
  //! ahead and more of the block is left after them: taken as Read takes
  //! them, but given in place, valid until the reader's next read or
  //! Reopen. Null, and nothing taken, otherwise: Read must take them.
  const uint8_t* ReadInPlace(uint32_t count) {
    if (count >= left_ || !HoldsAhead(count))
      return nullptr;
    const uint8_t* bytes = ahead_.data() + (filePosition_ - aheadStart_);
    filePosition_ += count;
    room_ -= count;
    left_ -= count;
    return bytes;
  }
  //! Appends count bytes to the chain.
  [[nodiscard]] bool Write(const uint8_t* bytes, uint32_t count);
  //! Ends a writer: closes its last block and hands the writes to the file.
  //! The chain is complete only when this succeeds; later calls do nothing.
  //! After a failed write it closes nothing and fails: the blocks stay as
  //! the file holds them, unused until the container is next opened for
  //! writing.
  [[nodiscard]] bool Close();

  //! Starts a reader over on another chain of its container, as OpenChain
  //! would make one; false, as OpenChain gives none, where the chain's first
  //! block does not load.
  [[nodiscard]] bool Reopen(uint32_t firstBlock);
  //! Where the reader stands, to come back with SeekOrigin.
  void MakeOrigin(uint32_t& firstBlock, uint32_t& currentBlock, uint32_t& position) const;
  //! Puts the reader back where MakeOrigin found it.
  [[nodiscard]] bool SeekOrigin(uint32_t firstBlock, uint32_t currentBlock, uint32_t position);

  uint32_t GetFirstBlock() const { return firstBlock_; }
  uint32_t GetCurrentBlock() const { return currentBlock_; }
  //! The data bytes a reader has still to read from its current block.
  uint32_t GetLeftInBlock() const { return left_; }
  uint32_t GetFilePosition() const { return filePosition_; }

private:
  friend class XiResBinaryDataImp;

  //! Whether the next count bytes at the position are among those read
  //! ahead while the container's change count stands (a reader's only).
  bool HoldsAhead(uint32_t count) const { return HoldsAheadAt(filePosition_, count); }
  //! Whether the count bytes at the file offset are among those read ahead.
  bool HoldsAheadAt(uint32_t offset, uint32_t count) const {
    return aheadSize_ > 0 && aheadChange_ == data_->GetChangeCount() && offset >= aheadStart_ &&
           offset - aheadStart_ <= aheadSize_ && count <= aheadSize_ - (offset - aheadStart_);
  }
  //! Read for every case the inline path does not take.
  bool ReadFromFile(uint8_t* bytes, uint32_t count);
  //! Makes the block current and reads its header; none empties the reader.
  bool Load(uint32_t block);
  //! A reader's ReadHeader of the block: from the bytes read ahead where
  //! they hold it, else read with the bytes after it ahead in the same read
  //! where the file holds all of them.
  bool ReadHeaderAhead(uint32_t block, XiResBinaryDataImp::BlockHeader& header);
  //! Writes at the position and counts the bytes off the block.
  bool Put(const uint8_t* bytes, uint32_t count);
  //! Reads at the position and counts the bytes off the block.
  bool Take(uint8_t* bytes, uint32_t count);
  //! Reads the bytes at the position from those read ahead, reading ahead
  //! first where they do not hold them. Ahead::kNone where the read is to go
  //! to the file as it stands (a read of the block's last bytes, or a block
  //! reaching past the file).
  enum class Ahead { kRead, kNone, kFailed };
  Ahead TakeAhead(uint8_t* bytes, uint32_t count);
  //! Write's steps: fills the block, then allocates and links the next.
  bool Append(const uint8_t* bytes, uint32_t count);
  //! Closes the current block with what was written into it.
  bool CloseCurrent();

  XiResBinaryData data_;
  uint32_t firstBlock_ = XiResBinaryDataImp::kNone;   //!< the chain's first block
  uint32_t currentBlock_ = XiResBinaryDataImp::kNone; //!< the block being read or written
  uint32_t room_ = 0;       //!< data bytes left in the current block for writing
  uint32_t left_ = 0;       //!< data bytes left in the current block for reading
  uint32_t nextBlock_ = XiResBinaryDataImp::kNone;    //!< the current block's next word
  uint32_t filePosition_ = XiResBinaryDataImp::kNone; //!< absolute offset of the next byte
  bool openEnd_ = false;    //!< the current block is the open block at the end of the file
  Mode mode_;
  uint32_t blocksLoaded_ = 0; //!< blocks followed so far, to stop on a cyclic chain
  bool closed_ = false;       //!< a writer's Close ran
  bool failed_ = false;       //!< a write failed: the writer takes no more and closes nothing
  static constexpr uint32_t kReadAhead = 512;
  //! The most read ahead at once: a block's header with the bytes after it.
  static constexpr uint32_t kReadAheadWithHeader = XiResBinaryDataImp::kBlockHeaderSize + kReadAhead;
  std::array<uint8_t, kReadAheadWithHeader> ahead_;  //!< file bytes read ahead
  uint32_t aheadStart_ = 0;   //!< the file offset of ahead_'s first byte
  uint32_t aheadSize_ = 0;    //!< bytes of ahead_ that hold file bytes
  uint64_t aheadChange_ = 0;  //!< the container's change count when they were read
};
