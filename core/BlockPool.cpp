#include "core/BlockPool.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KR_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define KR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define KR_POISON(p, n) ((void)(p), (void)(n))
#define KR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

struct BlockPool::Chunk {
  Chunk* next = nullptr;
  uint32_t blockSize = 0;
  int32_t blockCount = 0;
  int32_t fresh = 0;      // blocks handed out from the never-used end
  int32_t freeHead = -1;  // offset of the first free block, -1 for none
  int32_t freeLength = 0; // blocks on the free list
  char* memory = nullptr;
  char* memoryEnd = nullptr; // last byte of the memory
  uint64_t sequence = 0;     // creation number: a larger one stands nearer the list's front

  bool Holds(const void* block) const {
    auto p = static_cast<const char*>(block);
    return p >= memory && p <= memoryEnd;
  }
  bool Empty() const { return freeLength == fresh; }
  bool Full() const { return freeHead == -1 && fresh == blockCount; }

  void* Take() {
    if (freeHead != -1) {
      char* block = memory + freeHead;
      KR_UNPOISON(block, blockSize);
      int16_t link;
      std::memcpy(&link, block, sizeof link);
      freeHead = link; // sign-extended: -1 stays -1
      --freeLength;
      return block;
    }
    char* block = memory + static_cast<size_t>(fresh) * blockSize;
    ++fresh;
    KR_UNPOISON(block, blockSize);
    return block;
  }

  void Give(void* block) {
    auto p = static_cast<char*>(block);
    int16_t link = static_cast<int16_t>(freeHead);
    std::memcpy(p, &link, sizeof link);
    freeHead = static_cast<int32_t>(p - memory);
    ++freeLength;
    KR_POISON(p, blockSize);
  }
};

namespace {
BlockPool* chainHead = nullptr;
bool tornDown = false;

void FreeChunk(BlockPool::Chunk* chunk) {
  KR_UNPOISON(chunk->memory, static_cast<size_t>(chunk->blockSize) * chunk->blockCount);
  std::free(chunk->memory);
  delete chunk;
}
} // namespace

BlockPool::BlockPool(uint32_t blockSize, int32_t blocksPerChunk) : blockSize_(blockSize) {
  if (blockSize_ < sizeof(int16_t))
    blockSize_ = sizeof(int16_t);
  int64_t bytes = static_cast<int64_t>(blockSize_) * blocksPerChunk;
  if (blocksPerChunk <= 0 || bytes > kMaxChunkBytes)
    blocksPerChunk = static_cast<int32_t>(kMaxChunkBytes / blockSize_);
  // A block larger than a whole chunk still gets a chunk of one block (offset 0).
  if (blocksPerChunk < 1)
    blocksPerChunk = 1;
  blocksPerChunk_ = blocksPerChunk;
  first_ = MakeChunk();
  current_ = first_;
  next_ = chainHead;
  chainHead = this;
}

BlockPool::~BlockPool() {
  // A pool destroyed by its owner leaves the chain, so compaction and teardown
  // never reach it afterwards.
  for (BlockPool** link = &chainHead; *link; link = &(*link)->next_) {
    if (*link == this) {
      *link = next_;
      break;
    }
  }
  for (Chunk* chunk = first_; chunk;) {
    Chunk* next = chunk->next;
    FreeChunk(chunk);
    chunk = next;
  }
  if (ownerSlot_ && *ownerSlot_ == this)
    *ownerSlot_ = nullptr;
}

BlockPool::Chunk* BlockPool::MakeChunk() {
  auto chunk = new Chunk;
  chunk->blockSize = blockSize_;
  chunk->blockCount = blocksPerChunk_;
  size_t bytes = static_cast<size_t>(blockSize_) * blocksPerChunk_;
  chunk->memory = static_cast<char*>(std::malloc(bytes));
  if (!chunk->memory)
    std::abort(); // out of memory while the program builds its basic objects
  chunk->memoryEnd = chunk->memory + bytes - 1;
  KR_POISON(chunk->memory, bytes);
  chunk->sequence = chunksMade_++;
  ++roomyChunks_;
  auto place = std::upper_bound(byAddress_.begin(), byAddress_.end(), chunk,
                                [](const Chunk* a, const Chunk* b) { return a->memory < b->memory; });
  byAddress_.insert(place, chunk);
  return chunk;
}

void BlockPool::DropChunk(Chunk* chunk) {
  auto place = std::lower_bound(byAddress_.begin(), byAddress_.end(), chunk,
                                [](const Chunk* a, const Chunk* b) { return a->memory < b->memory; });
  if (place != byAddress_.end() && *place == chunk)
    byAddress_.erase(place);
  if (!chunk->Full())
    --roomyChunks_;
  FreeChunk(chunk);
}

BlockPool::Chunk* BlockPool::FindOwner(const void* block) const {
  auto p = static_cast<const char*>(block);
  auto after = std::upper_bound(byAddress_.begin(), byAddress_.end(), p,
                                [](const char* address, const Chunk* c) { return address < c->memory; });
  if (after == byAddress_.begin())
    return nullptr;
  Chunk* owner = *(after - 1);
  return owner->Holds(block) ? owner : nullptr;
}

void BlockPool::AdvanceCurrent() {
  // With every chunk full the walk would end past the last one: skip it, so a
  // pool whose chunks are all in use does not walk them on each allocation.
  if (roomyChunks_ == 0) {
    current_ = nullptr;
    return;
  }
  while (current_ && current_->Full())
    current_ = current_->next;
}

void* BlockPool::Allocate(size_t size) {
  if (size > blockSize_)
    return nullptr;
  if (!current_) {
    Chunk* chunk = MakeChunk();
    chunk->next = first_;
    first_ = chunk;
    current_ = chunk;
  }
  void* block = current_->Take();
  if (current_->Full())
    --roomyChunks_;
  AdvanceCurrent();
  return block;
}

bool BlockPool::Free(void* block) {
  Chunk* owner = FindOwner(block);
  if (!owner)
    return false;
  // The chunk list runs newest first, so the current chunk stands in front of
  // the owner exactly when it was made later.
  bool currentInFront = current_ && current_ != owner && current_->sequence > owner->sequence;
  if (owner->Full())
    ++roomyChunks_;
  owner->Give(block);
  if (!currentInFront)
    current_ = owner;
  if (tornDown)
    TearDownAll();
  return true;
}

int32_t BlockPool::ChunkCount() const {
  int32_t count = 0;
  for (Chunk* chunk = first_; chunk; chunk = chunk->next)
    ++count;
  return count;
}

bool BlockPool::InUse() const {
  for (Chunk* chunk = first_; chunk; chunk = chunk->next) {
    if (!chunk->Empty())
      return true;
  }
  return false;
}

void BlockPool::Compact() {
  bool currentFreed = false;
  for (Chunk* previous = first_; previous && previous->next;) {
    Chunk* chunk = previous->next;
    if (!chunk->Empty()) {
      previous = chunk;
      continue;
    }
    previous->next = chunk->next;
    currentFreed = currentFreed || chunk == current_;
    DropChunk(chunk);
  }
  if (first_->Empty() && first_->next) {
    Chunk* chunk = first_;
    first_ = chunk->next;
    currentFreed = currentFreed || chunk == current_;
    DropChunk(chunk);
  }
  if (currentFreed) {
    current_ = first_;
    AdvanceCurrent();
  }
}

void BlockPool::CompactAll() {
  for (BlockPool* pool = chainHead; pool; pool = pool->next_)
    pool->Compact();
}

void BlockPool::TearDownAll() {
  BlockPool* pool = chainHead;
  chainHead = nullptr;
  BlockPool* keptTail = nullptr;
  while (pool) {
    BlockPool* next = pool->next_;
    pool->next_ = nullptr;
    if (pool->InUse()) {
      // Kept pools stay in their old order.
      if (keptTail)
        keptTail->next_ = pool;
      else
        chainHead = pool;
      keptTail = pool;
    } else {
      delete pool;
    }
    pool = next;
  }
  tornDown = true;
}

bool BlockPool::TornDown() { return tornDown; }
