#include "core/BlockPool.h"
#include "core/XiImp.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

char* AllocateBlock(BlockPool& pool) { return static_cast<char*>(pool.Allocate(pool.BlockSize())); }

std::vector<char*> AllocateBlocks(BlockPool& pool, int32_t count) {
  std::vector<char*> blocks;
  for (int32_t i = 0; i < count; ++i)
    blocks.push_back(AllocateBlock(pool));
  return blocks;
}

struct ChunkCase {
  uint32_t blockSize;
  int32_t requested;
  uint32_t expectedBlockSize;
  int32_t expectedCount;
};

TEST(BlockPool, ChunkHoldsAtMost32000Bytes) {
  const ChunkCase cases[] = {
      {16, 1000, 16, 1000},      // fits: kept as asked
      {36, 20000, 36, 888},      // 720,000 bytes: cut to 32,000 div 36
      {16, 0, 16, 2000},         // no count given
      {36, 0, 36, 888},
      {100, -5, 100, 320},       // a negative count counts as none
      {36, INT32_MAX, 36, 888},  // the product must not overflow
      {1, 0, 2, 16000},          // a free block needs two bytes for its link
      {40000, 1, 40000, 1},      // a block above 32,000 bytes still gets a chunk of one
  };
  for (const ChunkCase& c : cases) {
    BlockPool pool(c.blockSize, c.requested);
    EXPECT_EQ(pool.BlockSize(), c.expectedBlockSize) << c.blockSize << " x " << c.requested;
    EXPECT_EQ(pool.BlocksPerChunk(), c.expectedCount) << c.blockSize << " x " << c.requested;
    EXPECT_EQ(pool.ChunkCount(), 1);
    EXPECT_FALSE(pool.InUse());
  }
}

TEST(BlockPool, HandsOutFreshBlocksInOrder) {
  BlockPool pool(24, 10);
  std::vector<char*> blocks = AllocateBlocks(pool, 10);
  for (size_t i = 1; i < blocks.size(); ++i)
    EXPECT_EQ(blocks[i], blocks[0] + i * 24);
  EXPECT_EQ(pool.ChunkCount(), 1);
  EXPECT_TRUE(pool.InUse());
}

TEST(BlockPool, OversizedBlockStillServesOneObject) {
  BlockPool pool(40000, 1);
  char* block = AllocateBlock(pool);
  ASSERT_NE(block, nullptr);
  std::memset(block, 0x5A, 40000);
  char* second = AllocateBlock(pool);
  EXPECT_EQ(pool.ChunkCount(), 2);
  EXPECT_TRUE(pool.Free(block));
  EXPECT_TRUE(pool.Free(second));
}

TEST(BlockPool, LastFreedIsFirstReused) {
  BlockPool pool(16, 1000);
  std::vector<char*> blocks = AllocateBlocks(pool, 3);
  ASSERT_TRUE(pool.Free(blocks[1]));
  EXPECT_EQ(AllocateBlock(pool), blocks[1]);
}

TEST(BlockPool, FreeListLinksReachAcrossTheWholeChunk) {
  // 2,000 blocks of 16 bytes: links up to offset 31,984 must survive the
  // signed 16-bit store and read back.
  BlockPool pool(16, 0);
  std::vector<char*> blocks = AllocateBlocks(pool, pool.BlocksPerChunk());
  ASSERT_TRUE(pool.Free(blocks[1999]));
  ASSERT_TRUE(pool.Free(blocks[1000]));
  ASSERT_TRUE(pool.Free(blocks[0]));
  EXPECT_EQ(AllocateBlock(pool), blocks[0]);
  EXPECT_EQ(AllocateBlock(pool), blocks[1000]);
  EXPECT_EQ(AllocateBlock(pool), blocks[1999]);
  EXPECT_EQ(pool.ChunkCount(), 1);
  AllocateBlock(pool);
  EXPECT_EQ(pool.ChunkCount(), 2) << "the free list must end after the three freed blocks";
}

TEST(BlockPool, RefusesOversizedRequestsAndForeignBlocks) {
  BlockPool pool(16, 10);
  BlockPool other(16, 10);
  EXPECT_EQ(pool.Allocate(17), nullptr);
  EXPECT_NE(pool.Allocate(8), nullptr) << "smaller objects fit a block";
  char* foreign = AllocateBlock(other);
  EXPECT_FALSE(pool.Free(foreign));
  int local = 0;
  EXPECT_FALSE(pool.Free(&local));
  EXPECT_TRUE(other.Free(foreign));
}

TEST(BlockPool, FullChunkGetsANewChunkAndAFreeMakesTheOldOneCurrent) {
  BlockPool pool(16, 1);
  char* old = AllocateBlock(pool); // fills the first chunk
  EXPECT_EQ(pool.ChunkCount(), 1);
  char* fresh = AllocateBlock(pool);
  EXPECT_EQ(pool.ChunkCount(), 2);
  EXPECT_NE(fresh, old);
  ASSERT_TRUE(pool.Free(old)); // no chunk is current: the owner becomes current
  EXPECT_EQ(AllocateBlock(pool), old);
  EXPECT_EQ(pool.ChunkCount(), 2);
}

TEST(BlockPool, NewChunkIsServedFirstUntilItFills) {
  BlockPool pool(16, 2);
  std::vector<char*> old = AllocateBlocks(pool, 2);
  char* front = AllocateBlock(pool); // second chunk, in front, current
  ASSERT_EQ(pool.ChunkCount(), 2);
  ASSERT_TRUE(pool.Free(old[0])); // behind the current chunk: current stays
  char* next = AllocateBlock(pool);
  EXPECT_EQ(next, front + 16) << "the front chunk serves until it is full";
  EXPECT_EQ(AllocateBlock(pool), old[0]) << "then the old chunk with its free block";
  EXPECT_EQ(pool.ChunkCount(), 2);
}

TEST(BlockPool, CompactionOfAnUnusedPoolKeepsOneChunk) {
  BlockPool pool(16, 4);
  std::vector<char*> blocks = AllocateBlocks(pool, 12);
  ASSERT_EQ(pool.ChunkCount(), 3);
  for (char* block : blocks)
    ASSERT_TRUE(pool.Free(block));
  BlockPool::CompactAll();
  EXPECT_EQ(pool.ChunkCount(), 1);
  EXPECT_FALSE(pool.InUse());
  AllocateBlocks(pool, 4);
  EXPECT_EQ(pool.ChunkCount(), 1);
}

TEST(BlockPool, CompactionKeepsChunksInUseAndTheirBlocks) {
  BlockPool pool(16, 4);
  std::vector<char*> oldest = AllocateBlocks(pool, 4);
  std::vector<char*> middle = AllocateBlocks(pool, 4);
  std::vector<char*> front = AllocateBlocks(pool, 4);
  for (size_t i = 0; i < oldest.size(); ++i)
    std::memset(oldest[i], static_cast<int>('a' + i), 16);
  for (char* block : front) // the current chunk, also the first: freed by the second rule
    ASSERT_TRUE(pool.Free(block));
  for (char* block : middle)
    ASSERT_TRUE(pool.Free(block));
  ASSERT_EQ(pool.ChunkCount(), 3);

  BlockPool::CompactAll();
  EXPECT_EQ(pool.ChunkCount(), 1);
  EXPECT_TRUE(pool.InUse());
  for (size_t i = 0; i < oldest.size(); ++i)
    EXPECT_EQ(oldest[i][15], static_cast<char>('a' + i));

  char* next = AllocateBlock(pool); // the remaining chunk is full: a new one is made
  EXPECT_EQ(pool.ChunkCount(), 2);
  EXPECT_TRUE(pool.Free(next));
  for (char* block : oldest)
    EXPECT_TRUE(pool.Free(block));
}

TEST(BlockPool, ManyChunksFreedInAnyOrderAreFoundAndCompacted) {
  // Small chunks, so that thousands of them share address ranges and every
  // block must still be traced to its own chunk.
  BlockPool pool(16, 3);
  std::vector<char*> blocks = AllocateBlocks(pool, 9000);
  ASSERT_EQ(pool.ChunkCount(), 3000);
  std::vector<size_t> order(blocks.size());
  for (size_t i = 0; i < order.size(); ++i)
    order[i] = (i * 7919) % order.size(); // 7919 is prime to 9000: a permutation
  for (size_t step = 0; step < order.size() / 2; ++step)
    ASSERT_TRUE(pool.Free(blocks[order[step]])) << step;
  int local = 0;
  EXPECT_FALSE(pool.Free(&local));
  BlockPool::CompactAll();
  EXPECT_TRUE(pool.InUse());
  EXPECT_LE(pool.ChunkCount(), 3000);
  for (size_t step = order.size() / 2; step < order.size(); ++step)
    ASSERT_TRUE(pool.Free(blocks[order[step]])) << step;
  EXPECT_FALSE(pool.InUse());
  BlockPool::CompactAll();
  EXPECT_EQ(pool.ChunkCount(), 1);
  EXPECT_EQ(AllocateBlocks(pool, 3).size(), 3u);
  EXPECT_EQ(pool.ChunkCount(), 1) << "the kept chunk serves again";
}

// Chunks that shared an address range and were dropped one after the other
// leave no owner behind: a block of theirs is no longer the pool's. Chunks of
// several sizes, so that neighbours share ranges whatever the heap's spacing.
TEST(BlockPool, DroppedChunksThatSharedARangeOwnNothing) {
  for (const int32_t blocksPerChunk : {3, 5, 7, 9, 13}) {
    BlockPool pool(16, blocksPerChunk);
    const std::vector<char*> blocks = AllocateBlocks(pool, 600 * blocksPerChunk);
    for (char* block : blocks)
      ASSERT_TRUE(pool.Free(block));
    BlockPool::CompactAll(); // the newest chunk, holding the last blocks, stays
    ASSERT_EQ(pool.ChunkCount(), 1);
    const size_t dropped = blocks.size() - static_cast<size_t>(blocksPerChunk);
    for (size_t index = 0; index < dropped; ++index) // only the address is looked at
      ASSERT_FALSE(pool.Free(blocks[index])) << blocksPerChunk << " " << index;
    const std::vector<char*> again = AllocateBlocks(pool, blocksPerChunk);
    for (char* block : again)
      EXPECT_TRUE(pool.Free(block));
  }
}

TEST(BlockPool, DestroyedPoolLeavesTheChain) {
  {
    BlockPool gone(16, 4);
    AllocateBlock(gone);
  }
  BlockPool::CompactAll(); // must not reach the destroyed pool
  SUCCEED();
}

// Teardown marks the whole process, so it runs in a child process of its own.
int teardownFailures = 0;
void Check(bool condition, const char* what) {
  if (condition)
    return;
  std::fprintf(stderr, "failed: %s\n", what);
  ++teardownFailures;
}

class TornPooled : public XiImp, public XiPooled<TornPooled, 10> {
  XI_ROOT_IDENTITY(TornPooled)
public:
  int64_t payload = 0;
};
XI_DEFINE_IDENTITY(TornPooled)

void RunTeardown() {
  BlockPool* kept = nullptr;
  BlockPool* idle = nullptr;
  auto* keptPool = new BlockPool(16, 10);
  auto* idlePool = new BlockPool(16, 10);
  keptPool->SetOwnerSlot(&kept);
  idlePool->SetOwnerSlot(&idle);
  kept = keptPool;
  idle = idlePool;
  char* inUse = AllocateBlock(*keptPool);
  char* returned = AllocateBlock(*idlePool);
  idlePool->Free(returned);
  auto* object = new TornPooled;

  BlockPool::TearDownAll();
  Check(BlockPool::TornDown(), "teardown is recorded");
  Check(idle == nullptr, "a pool without blocks in use is destroyed");
  Check(kept == keptPool, "a pool with a block in use survives");
  Check(TornPooled::Pool() != nullptr, "the class pool with its object survives");

  keptPool->Free(inUse);
  Check(kept == nullptr, "the pool goes when its last block returns");
  delete object;
  Check(TornPooled::Pool() == nullptr, "the class pool goes with its last object");

  auto* late = new TornPooled; // no pool is made after teardown: the heap serves it
  Check(TornPooled::Pool() == nullptr, "no pool is made after teardown");
  delete late;
  std::_Exit(teardownFailures == 0 ? 0 : 1);
}

TEST(BlockPoolDeathTest, TeardownKeepsPoolsInUseUntilTheirLastBlockReturns) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(RunTeardown(), ::testing::ExitedWithCode(0), "");
}

// A pooled class, a subclass of the same size (served by the pool) and a
// larger subclass (which must not be squeezed into a block).
class Small : public XiImp, public XiPooled<Small, 50> {
  XI_ROOT_IDENTITY(Small)
public:
  int64_t value = 0;
};
XI_DEFINE_IDENTITY(Small)

class SameSize : public Small {};

class Larger : public Small {
public:
  char extra[64] = {};
};

TEST(XiPooled, ClassPoolIsMadeOnFirstUseWithTheClassSize) {
  auto* first = new Small;
  ASSERT_NE(Small::Pool(), nullptr);
  EXPECT_EQ(Small::Pool()->BlockSize(), sizeof(Small));
  EXPECT_EQ(Small::Pool()->BlocksPerChunk(), 50);
  auto* second = new SameSize;
  EXPECT_EQ(reinterpret_cast<char*>(second), reinterpret_cast<char*>(first) + sizeof(Small));
  delete second;
  delete first;
}

TEST(XiPooled, LargerSubclassComesFromTheHeap) {
  auto* before = new Small;
  auto* larger = new Larger;
  auto* after = new Small;
  EXPECT_EQ(reinterpret_cast<char*>(after), reinterpret_cast<char*>(before) + sizeof(Small))
      << "the larger object took a pool block";
  EXPECT_FALSE(Small::Pool()->Free(larger)) << "the larger object lies in the pool";
  std::memset(larger->extra, 0x7F, sizeof larger->extra);

  Small* asBase = larger; // the virtual destructor passes the subclass size
  delete asBase;
  delete after;
  delete before;
}

} // namespace
