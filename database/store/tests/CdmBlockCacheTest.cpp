// The block cache's choice of victim: the least recently used unchanged
// block, the least recently used block when every block is changed, and a
// look-up that makes a block the most recently used.
#include "database/store/CdmBlockCache.h"

#include <gtest/gtest.h>

#include <vector>

namespace CdmBlockCacheTest {

using Cache = cdm::BlockCache<int>;

//! A full cache of three blocks 1, 2, 3, added in that order.
Cache Full() {
  Cache cache(3);
  for (int key = 1; key <= 3; ++key) cache.Take(key).item = 10 * key;
  return cache;
}

TEST(CdmBlockCache, TheVictimIsTheLeastRecentlyUsedUnchangedBlock) {
  Cache cache = Full();
  ASSERT_TRUE(cache.IsFull());
  EXPECT_EQ(cache.Victim()->key, 1);
  ASSERT_NE(cache.Find(1), nullptr);
  EXPECT_EQ(cache.Victim()->key, 2);
  cache.SetChanged(2, true);
  EXPECT_EQ(cache.Victim()->key, 3);
  cache.Take(4).item = 40;
  EXPECT_EQ(cache.Find(3), nullptr);
  EXPECT_EQ(cache.Find(4)->item, 40);
  EXPECT_EQ(cache.Size(), 3u);
}

TEST(CdmBlockCache, AllChangedGivesUpTheLeastRecentlyChangedAndAFlushVisitsOnlyChangedOnes) {
  Cache cache = Full();
  for (int key : {2, 3, 1}) cache.SetChanged(key, true);
  EXPECT_EQ(cache.Victim()->key, 2);
  EXPECT_TRUE(cache.Victim()->changed);
  cache.SetChanged(3, false);
  int visited = 0;
  EXPECT_TRUE(cache.ForEachChanged([&](Cache::Slot& slot) {
    ++visited;
    return slot.changed;
  }));
  EXPECT_EQ(visited, 2);
  EXPECT_EQ(cache.OldestChanged()->key, 2);
  cache.Drop(2);
  EXPECT_EQ(cache.OldestChanged()->key, 1);
  EXPECT_EQ(cache.Size(), 2u);
}

TEST(CdmBlockCache, ASearchTriesChangedBlocksFirstEachMostRecentFirstAndLeavesTheOrder) {
  Cache cache = Full();
  cache.SetChanged(1, true);
  cache.SetChanged(2, true);
  std::vector<int> visited;
  EXPECT_EQ(cache.FindRecent([&](const Cache::Slot& slot) {
    visited.push_back(slot.key);
    return false;
  }),
            nullptr);
  EXPECT_EQ(visited, (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(cache.FindRecent([](const Cache::Slot& slot) { return slot.key != 2; })->key, 1);
  EXPECT_EQ(cache.Victim()->key, 3);
  EXPECT_EQ(cache.OldestChanged()->key, 1);
}

TEST(CdmBlockCache, ASmallerCapacityReusesBlocksOnceFull) {
  Cache cache = Full();
  cache.SetCapacity(0);
  cache.Take(5);
  EXPECT_EQ(cache.Size(), 3u);
  EXPECT_EQ(cache.Find(1), nullptr);
  cache.Clear();
  EXPECT_EQ(cache.Victim(), nullptr);
}

} // namespace CdmBlockCacheTest
