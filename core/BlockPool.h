// Fixed-size block pools for the small, numerous framework classes.
//
// A pool carves blocks of one size out of chunks of at most 32,000 bytes:
//
//   chunk memory: [block 0][block 1] ... [block count-1]
//                  ^ blocks below `fresh` have been handed out at least once
//
// A free block's first two bytes hold the signed 16-bit byte offset of the
// next free block of its chunk (-1 ends the list); hence the 32,000-byte cap,
// so every offset fits. New chunks go to the front of the chunk list, and
// every chunk in front of the current one is full, so allocating never
// searches. Freeing finds the owning chunk by a binary search over the chunks
// sorted by address, and tells whether the owner lies behind the current
// chunk from the chunks' creation numbers (the list runs newest first), so a
// pool with many chunks frees as fast as one with few. All pools are chained globally (newest first) for compaction and
// for the teardown at shutdown.
//
// A pooled class derives from XiPooled<Class, BlocksPerChunk>; its operator new
// serves only requests of the class's own size, so a larger subclass goes to
// the general heap instead of overrunning a block.
#pragma once

#include <cstddef>
#include <cstdint>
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
  int32_t ChunkCount() const;
  bool InUse() const;

  //! When set, the pointer is cleared as this pool is destroyed, so the owning
  //! class never reaches a destroyed pool.
  void SetOwnerSlot(BlockPool** slot) { ownerSlot_ = slot; }

  struct Chunk;

private:
  Chunk* MakeChunk();
  void DropChunk(Chunk* chunk);
  Chunk* FindOwner(const void* block) const;
  void Compact();
  void AdvanceCurrent();

  Chunk* first_ = nullptr;   // newest chunk
  Chunk* current_ = nullptr; // the chunk allocations come from; null when all are full
  BlockPool* next_ = nullptr; // global chain
  uint32_t blockSize_ = 0;
  int32_t blocksPerChunk_ = 0;
  BlockPool** ownerSlot_ = nullptr;
  uint64_t chunksMade_ = 0;           // creation number of the next chunk
  std::vector<Chunk*> byAddress_;     // every chunk, sorted by its memory address
  int32_t roomyChunks_ = 0;           // chunks with at least one block free
};

template <class Class, int32_t BlocksPerChunk>
class XiPooled {
public:
  static void* operator new(size_t size) {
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
  static void operator delete(void* block, size_t size) {
    if (!block)
      return;
    if (pool_ && size <= pool_->BlockSize() && pool_->Free(block))
      return;
    ::operator delete(block);
  }
  static BlockPool* Pool() { return pool_; }

private:
  static inline BlockPool* pool_ = nullptr;
};
