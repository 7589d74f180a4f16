// Fixed-size block pools for the small, numerous framework classes.
//
// A pool carves blocks of one size out of chunks of at most 32,000 bytes:
//
//   chunk memory: [block 0][block 1] ... [block count-1]
//                  ^ blocks below `fresh` have been handed out at least once
//
// A free block's first two bytes hold the signed 16-bit byte offset of the
// next free block of its chunk (-1 ends the list); hence the 32,000-byte cap,
// so every offset fits. Allocations come from the newest chunk that has a
// free block; a new chunk is made only when no chunk has one. The pool keeps
// its chunks in creation order with a bit per chunk that has room, in three
// levels of 64-bit words, so the newest chunk with room is found in three
// word scans whatever the number of chunks. Freeing finds the owning chunk
// through a hash of the address ranges the chunks cover, so a pool with many
// chunks allocates and frees as fast as one with few, however long the
// process has run. All pools are chained globally (newest first) for
// compaction and for the teardown at shutdown.
//
// A pooled class derives from XiPooled<Class, BlocksPerChunk>; its operator new
// serves only requests of the class's own size, so a larger subclass goes to
// the general heap instead of overrunning a block.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

class BlockPool {
public:
  static constexpr int32_t kMaxChunkBytes = 32000;

  //! Makes the first chunk. A count of 0, or one whose chunk would exceed
  //! 32,000 bytes, becomes 32,000 div block size (at least 1).
  BlockPool(uint32_t blockSize, int32_t blocksPerChunk);
  //! Frees every chunk and takes the pool off the global chain.
  ~BlockPool();
  BlockPool(const BlockPool&) = delete;
  BlockPool& operator=(const BlockPool&) = delete;

  //! A block for an object of `size` bytes, or null when size exceeds the block size.
  void* Allocate(size_t size);
  //! Gives the block back; false when no chunk of this pool holds it.
  bool Free(void* block);

  //! Frees the empty chunks of every pool, keeping at least one chunk each.
  static void CompactAll();
  //! Destroys (deletes) every pool that has no block in use; later frees
  //! finish the job. Only heap-made pools may be on the chain then.
  static void TearDownAll();
  static bool TornDown();

  uint32_t BlockSize() const { return blockSize_; }
  int32_t BlocksPerChunk() const { return blocksPerChunk_; }
  int32_t ChunkCount() const { return static_cast<int32_t>(chunks_.size()); }
  bool InUse() const { return blocksInUse_ > 0; }

  //! When set, the pointer is cleared as this pool is destroyed, so the owning
  //! class never reaches a destroyed pool.
  void SetOwnerSlot(BlockPool** slot) { ownerSlot_ = slot; }

  struct Chunk;

private:
  //! The chunks with room, by creation slot: bit i of level 0 is slot i; a bit
  //! of a higher level is set when its word below is not zero.
  class RoomBits {
  public:
    void Resize(size_t slotCount);
    void Set(size_t slot);
    void Clear(size_t slot);
    //! The highest set slot, or -1.
    int64_t Highest() const;

  private:
    std::vector<uint64_t> levels_[3];
  };
  //! The chunks that cover each address range of `1 << rangeShift_` bytes,
  //! in an open-addressing hash: no range meets more than two chunks, as
  //! every chunk is at least that long.
  class RangeTable {
  public:
    struct Slot {
      uintptr_t range = 0;
      Chunk* first = nullptr; // null for an empty slot
      Chunk* second = nullptr;
    };
    //! The slot of the range, or null.
    const Slot* Find(uintptr_t range) const;
    //! The slot of the range, made empty-handed when new.
    Slot& Insert(uintptr_t range);
    //! Removes the slot, which Find or Insert answered.
    void Erase(Slot& slot);

  private:
    size_t Home(uintptr_t range) const;
    void Grow();

    std::vector<Slot> slots_; // a power of two of them, at most half in use
    size_t used_ = 0;
    uint32_t bits_ = 0;
  };

  Chunk* MakeChunk();
  void DropChunk(Chunk* chunk);
  Chunk* FindOwner(const void* block) const;
  void AddRanges(Chunk* chunk);
  void RemoveRanges(Chunk* chunk);
  void Compact();
  //! The newest chunk with room, or null.
  Chunk* NewestRoomy() const;

  BlockPool* next_ = nullptr; // global chain
  uint32_t blockSize_ = 0;
  int32_t blocksPerChunk_ = 0;
  BlockPool** ownerSlot_ = nullptr;
  std::vector<Chunk*> chunks_;  // every chunk, oldest first; a chunk's slot is its index
  RoomBits roomy_;              // the chunks with at least one block free
  Chunk* current_ = nullptr;    // the newest chunk with room, once known; null otherwise
  int64_t blocksInUse_ = 0;
  uint32_t rangeShift_ = 0;
  RangeTable ranges_; // address range -> the chunks in it
};

// The pools serve one thread. A thread that makes pooled objects beside the window thread
// (the server link's socket thread, a test server's thread) is counted from before it starts
// until after it has ended; while any is counted, every pooled allocation and free is taken
// under one lock. With none, the pools cost no lock.
class BlockPoolThreads {
public:
  //! Called by the thread that starts the other one, before it starts.
  static void Enter() { count_.fetch_add(1, std::memory_order_acq_rel); }
  //! Called once the other thread has ended (joined).
  static void Leave() { count_.fetch_sub(1, std::memory_order_acq_rel); }
  static bool Shared() { return count_.load(std::memory_order_acquire) > 0; }
  static std::mutex& Lock() { return lock_; }

  //! Counts a thread for the life of the scope that starts and joins it.
  class Scope {
  public:
    Scope() { Enter(); }
    ~Scope() { Leave(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
  };

private:
  static inline std::atomic<int32_t> count_{0};
  static inline std::mutex lock_;
};

template <class Class, int32_t BlocksPerChunk>
class XiPooled {
public:
  static void* operator new(size_t size) {
    if (BlockPoolThreads::Shared()) {
      std::lock_guard<std::mutex> held(BlockPoolThreads::Lock());
      return Take(size);
    }
    return Take(size);
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  static void operator delete(void* block, size_t size) {
    if (!block)
      return;
    if (BlockPoolThreads::Shared()) {
      std::lock_guard<std::mutex> held(BlockPoolThreads::Lock());
      Give(block, size);
      return;
    }
    Give(block, size);
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  static BlockPool* Pool() { return pool_; }

private:
  static void* Take(size_t size) {
    if (!pool_ && !BlockPool::TornDown()) {
      pool_ = new BlockPool(static_cast<uint32_t>(sizeof(Class)), BlocksPerChunk);
      pool_->SetOwnerSlot(&pool_);
    }
    if (pool_) {
      if (void* block = pool_->Allocate(size))
        return block;
    }
    return ::operator new(size);
  }
  // Inlined into the clean-up of a new-expression whose constructor fails, GCC
  // takes the object under construction for an uninitialised read here.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"
#endif
  static void Give(void* block, size_t size) {
    if (pool_ && size <= pool_->BlockSize() && pool_->Free(block))
      return;
    ::operator delete(block);
  }
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif
  static inline BlockPool* pool_ = nullptr;
};
