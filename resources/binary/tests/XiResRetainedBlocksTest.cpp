#include "resources/binary/XiResRetainedBlocks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>
#include <vector>

namespace {

constexpr size_t kLeast = XiResRetainedBlocks::kLeastBytes;

class XiResRetainedBlocksTest : public ::testing::Test {
protected:
  void SetUp() override { XiResRetainedBlocks::Release(); }
  void TearDown() override { XiResRetainedBlocks::Release(); }
};

TEST_F(XiResRetainedBlocksTest, AKeptBlockServesEveryRequestOfItsClassWhole) {
  // A request just above 64 KiB takes a block of the whole 128 KiB class:
  // the next request of the class, of its largest size, gets that block and
  // may use all of it.
  void* first = XiResRetainedBlocks::Take(kLeast + 1);
  XiResRetainedBlocks::Give(first, kLeast + 1);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 2 * kLeast);
  void* again = XiResRetainedBlocks::Take(2 * kLeast);
  EXPECT_EQ(again, first);
  std::memset(again, 0x5A, 2 * kLeast);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 0u);
  // A request of another class is not served by it.
  XiResRetainedBlocks::Give(again, 2 * kLeast);
  void* other = XiResRetainedBlocks::Take(2 * kLeast + 1);
  EXPECT_NE(other, again);
  std::memset(other, 0x5A, 4 * kLeast);
  XiResRetainedBlocks::Give(other, 2 * kLeast + 1);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 6 * kLeast);
}

TEST_F(XiResRetainedBlocksTest, SmallAndOversizedBlocksAreNotKept) {
  const size_t sizes[] = {0, 1, kLeast - 1, XiResRetainedBlocks::kLargestBytes + 1};
  for (const size_t size : sizes) {
    void* block = XiResRetainedBlocks::Take(size);
    ASSERT_NE(block, nullptr) << size;
    if (size > 0 && size < kLeast)
      std::memset(block, 1, size);
    XiResRetainedBlocks::Give(block, size);
    EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 0u) << size;
  }
}

constexpr size_t kMiB = size_t{1024} * 1024;

//! The blocks a reading of a project of 200,000 resources has at once: the
//! file's pieces (30 MiB), the resource list (32 MiB), its index (4 MiB), the
//! directory's bytes (16 MiB) and the block they grew out of (8 MiB), which
//! is given back while the others are still in use.
struct RetainedReading {
  std::vector<std::pair<void*, size_t>> blocks;

  void Open(size_t scale) {
    for (size_t piece = 0; piece < 480 / scale; ++piece)
      Take(kLeast);
    Take(32 * kMiB / scale);
    Take(4 * kMiB / scale);
    void* grownFrom = XiResRetainedBlocks::Take(8 * kMiB / scale);
    Take(16 * kMiB / scale);
    XiResRetainedBlocks::Give(grownFrom, 8 * kMiB / scale);
  }
  void Take(size_t bytes) { blocks.emplace_back(XiResRetainedBlocks::Take(bytes), bytes); }
  std::vector<void*> Close() {
    std::vector<void*> given;
    for (const auto& [block, bytes] : blocks) {
      XiResRetainedBlocks::Give(block, bytes);
      given.push_back(block);
    }
    blocks.clear();
    std::sort(given.begin(), given.end());
    return given;
  }
};

TEST_F(XiResRetainedBlocksTest, ASecondReadingOfALargeProjectTakesOnlyKeptBlocks) {
  // Every block of the first reading is kept (90 MiB, more than any fixed
  // bound sized for smaller projects), and the second reading is served by
  // them alone: the same blocks, nothing freed or new.
  RetainedReading reading;
  reading.Open(1);
  const std::vector<void*> first = reading.Close();
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 90 * kMiB);
  reading.Open(1);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 8 * kMiB); // only the block grown out of is back
  EXPECT_EQ(reading.Close(), first);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 90 * kMiB);
  // A project of half the size is served by the same blocks but its index's
  // (2 MiB, a class the large reading did not use): only that one is added.
  reading.Open(2);
  reading.Close();
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 92 * kMiB);
}

TEST_F(XiResRetainedBlocksTest, AClassKeepsNoMoreBlocksThanItEverHadTakenAtOnce) {
  constexpr size_t kBlock = 8 * kMiB;
  std::vector<void*> blocks;
  for (int count = 0; count < 3; ++count)
    blocks.push_back(XiResRetainedBlocks::Take(kBlock));
  for (void* block : blocks)
    XiResRetainedBlocks::Give(block, kBlock);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 3 * kBlock);
  // Taken one at a time afterwards, the class still keeps its three.
  for (int count = 0; count < 3; ++count)
    XiResRetainedBlocks::Give(XiResRetainedBlocks::Take(kBlock), kBlock);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 3 * kBlock);
  // Released, the class forgets its mark down to the blocks out then.
  XiResRetainedBlocks::Release();
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 0u);
  blocks.clear();
  for (int count = 0; count < 3; ++count)
    blocks.push_back(XiResRetainedBlocks::Take(kBlock));
  XiResRetainedBlocks::Give(blocks[0], kBlock);
  XiResRetainedBlocks::Release();
  XiResRetainedBlocks::Give(blocks[1], kBlock);
  XiResRetainedBlocks::Give(blocks[2], kBlock);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 2 * kBlock);
}

TEST_F(XiResRetainedBlocksTest, AVectorOfTheKeepGrowsAndKeepsItsElements) {
  // Growing moves the elements from block to block, each of another class.
  std::vector<uint32_t, XiResRetainedAllocator<uint32_t>> numbers;
  for (uint32_t number = 0; number < 200000; ++number)
    numbers.push_back(number * 7);
  for (uint32_t number = 0; number < 200000; ++number)
    ASSERT_EQ(numbers[number], number * 7);
  // A vector grown with value-less elements starts them at zero only when it clears.
  std::vector<uint32_t, XiResRetainedAllocator<uint32_t>> cleared;
  cleared.resize(kLeast);
  EXPECT_EQ(cleared[kLeast - 1], 0u);
}

} // namespace
