#include "core/BlockPool.h"

#include <algorithm>
#include <bit>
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
  uint32_t blockSize = 0;
  int32_t blockCount = 0;
  int32_t fresh = 0;      // blocks handed out from the never-used end
  int32_t freeHead = -1;  // offset of the first free block, -1 for none
  int32_t freeLength = 0; // blocks on the free list
  size_t slot = 0;        // index in the pool's chunk list, in creation order
  char* memory = nullptr;
  char* memoryEnd = nullptr; // last byte of the memory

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

constexpr size_t kWordBits = 64;

size_t WordsFor(size_t bits) { return (bits + kWordBits - 1) / kWordBits; }
} // namespace

void BlockPool::RoomBits::Resize(size_t slotCount) {
  size_t bits = slotCount;
  for (std::vector<uint64_t>& level : levels_) {
    bits = WordsFor(bits);
    level.resize(std::max<size_t>(bits, 1), 0);
  }
}

void BlockPool::RoomBits::Set(size_t slot) {
  for (std::vector<uint64_t>& level : levels_) {
    uint64_t& word = level[slot / kWordBits];
    const bool wasZero = word == 0;
    word |= uint64_t{1} << (slot % kWordBits);
    if (!wasZero)
      return;
    slot /= kWordBits;
  }
}

void BlockPool::RoomBits::Clear(size_t slot) {
  for (std::vector<uint64_t>& level : levels_) {
    uint64_t& word = level[slot / kWordBits];
    word &= ~(uint64_t{1} << (slot % kWordBits));
    if (word != 0)
      return;
    slot /= kWordBits;
  }
}

int64_t BlockPool::RoomBits::Highest() const {
  // The top level has one word for up to 64^3 chunks; past that its words are scanned.
  const std::vector<uint64_t>& top = levels_[2];
  size_t word = top.size();
  while (word > 0 && top[word - 1] == 0)
    --word;
  if (word == 0)
    return -1;
  size_t index = word - 1;
  for (int level = 2; level >= 0; --level) {
    const uint64_t bits = levels_[level][index];
    index = index * kWordBits + static_cast<size_t>(63 - std::countl_zero(bits));
  }
  return static_cast<int64_t>(index);
}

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
  // Ranges no longer than a chunk: a range then meets at most two chunks.
  const uint64_t chunkBytes = static_cast<uint64_t>(blockSize_) * blocksPerChunk_;
  rangeShift_ = static_cast<uint32_t>(63 - std::countl_zero(chunkBytes));
  current_ = MakeChunk();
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
  for (Chunk* chunk : chunks_)
    FreeChunk(chunk);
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
  chunk->slot = chunks_.size();
  chunks_.push_back(chunk);
  roomy_.Resize(chunks_.size());
  roomy_.Set(chunk->slot);
  AddRanges(chunk);
  return chunk;
}

size_t BlockPool::RangeTable::Home(uintptr_t range) const {
  return static_cast<size_t>((static_cast<uint64_t>(range) * 0x9E3779B97F4A7C15ull) >> (64 - bits_));
}

const BlockPool::RangeTable::Slot* BlockPool::RangeTable::Find(uintptr_t range) const {
  if (slots_.empty())
    return nullptr;
  const size_t mask = slots_.size() - 1;
  for (size_t index = Home(range);; index = (index + 1) & mask) {
    const Slot& slot = slots_[index];
    if (!slot.first)
      return nullptr;
    if (slot.range == range)
      return &slot;
  }
}

BlockPool::RangeTable::Slot& BlockPool::RangeTable::Insert(uintptr_t range) {
  if ((used_ + 1) * 2 > slots_.size())
    Grow();
  const size_t mask = slots_.size() - 1;
  size_t index = Home(range);
  while (slots_[index].first && slots_[index].range != range)
    index = (index + 1) & mask;
  Slot& slot = slots_[index];
  if (!slot.first) {
    slot.range = range;
    ++used_;
  }
  return slot;
}

void BlockPool::RangeTable::Erase(Slot& erased) {
  // Linear probing: later slots of the same run move back into the gap.
  const size_t mask = slots_.size() - 1;
  size_t gap = static_cast<size_t>(&erased - slots_.data());
  slots_[gap] = Slot();
  --used_;
  for (size_t index = (gap + 1) & mask; slots_[index].first; index = (index + 1) & mask) {
    const size_t home = Home(slots_[index].range);
    // The slot stays when its home lies cyclically after the gap, up to it.
    const bool stays = gap <= index ? (gap < home && home <= index) : (gap < home || home <= index);
    if (stays)
      continue;
    slots_[gap] = slots_[index];
    slots_[index] = Slot();
    gap = index;
  }
}

void BlockPool::RangeTable::Grow() {
  std::vector<Slot> old = std::move(slots_);
  bits_ = bits_ == 0 ? 4 : bits_ + 1;
  slots_.assign(size_t{1} << bits_, Slot());
  used_ = 0;
  for (const Slot& slot : old) {
    if (!slot.first)
      continue;
    Slot& moved = Insert(slot.range);
    moved.first = slot.first;
    moved.second = slot.second;
  }
}

void BlockPool::AddRanges(Chunk* chunk) {
  const uintptr_t last = reinterpret_cast<uintptr_t>(chunk->memoryEnd) >> rangeShift_;
  for (uintptr_t range = reinterpret_cast<uintptr_t>(chunk->memory) >> rangeShift_; range <= last; ++range) {
    RangeTable::Slot& owners = ranges_.Insert(range);
    (owners.first ? owners.second : owners.first) = chunk;
  }
}

void BlockPool::RemoveRanges(Chunk* chunk) {
  const uintptr_t last = reinterpret_cast<uintptr_t>(chunk->memoryEnd) >> rangeShift_;
  for (uintptr_t range = reinterpret_cast<uintptr_t>(chunk->memory) >> rangeShift_; range <= last; ++range) {
    auto* owners = const_cast<RangeTable::Slot*>(ranges_.Find(range));
    if (!owners)
      continue;
    // The other chunk of the range, if any, moves up: left in both places it
    // would stay behind as a dangling owner once it went too.
    if (owners->first == chunk) {
      owners->first = owners->second;
      owners->second = nullptr;
    } else if (owners->second == chunk) {
      owners->second = nullptr;
    }
    if (!owners->first)
      ranges_.Erase(*owners);
  }
}

void BlockPool::DropChunk(Chunk* chunk) {
  RemoveRanges(chunk);
  FreeChunk(chunk);
}

BlockPool::Chunk* BlockPool::FindOwner(const void* block) const {
  const RangeTable::Slot* owners = ranges_.Find(reinterpret_cast<uintptr_t>(block) >> rangeShift_);
  if (!owners)
    return nullptr;
  if (owners->first->Holds(block))
    return owners->first;
  return owners->second && owners->second->Holds(block) ? owners->second : nullptr;
}

BlockPool::Chunk* BlockPool::NewestRoomy() const {
  const int64_t slot = roomy_.Highest();
  return slot < 0 ? nullptr : chunks_[static_cast<size_t>(slot)];
}

void* BlockPool::Allocate(size_t size) {
  if (size > blockSize_)
    return nullptr;
  if (!current_)
    current_ = NewestRoomy();
  if (!current_)
    current_ = MakeChunk();
  void* block = current_->Take();
  ++blocksInUse_;
  if (current_->Full()) {
    roomy_.Clear(current_->slot);
    current_ = nullptr; // the next allocation asks for the newest chunk with room
  }
  return block;
}

bool BlockPool::Free(void* block) {
  // Blocks tend to go back to the chunk that serves: it is asked first.
  Chunk* owner = current_ && current_->Holds(block) ? current_ : FindOwner(block);
  if (!owner)
    return false;
  if (owner->Full())
    roomy_.Set(owner->slot);
  owner->Give(block);
  --blocksInUse_;
  // The newest chunk with room serves: the owner, unless a newer one has room.
  if (!current_ || current_->slot < owner->slot)
    current_ = owner;
  if (tornDown)
    TearDownAll();
  return true;
}

void BlockPool::Compact() {
  // Every empty chunk goes; when all are empty, the newest stays.
  const bool allEmpty = blocksInUse_ == 0;
  std::vector<Chunk*> kept;
  kept.reserve(chunks_.size());
  for (size_t index = 0; index < chunks_.size(); ++index) {
    Chunk* chunk = chunks_[index];
    const bool keepNewest = allEmpty && index + 1 == chunks_.size();
    if (chunk->Empty() && !keepNewest) {
      DropChunk(chunk);
      continue;
    }
    kept.push_back(chunk);
  }
  chunks_ = std::move(kept);
  roomy_ = RoomBits();
  roomy_.Resize(chunks_.size());
  for (size_t slot = 0; slot < chunks_.size(); ++slot) {
    chunks_[slot]->slot = slot;
    if (!chunks_[slot]->Full())
      roomy_.Set(slot);
  }
  current_ = NewestRoomy();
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
