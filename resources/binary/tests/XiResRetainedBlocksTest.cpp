#include "resources/binary/XiResRetainedBlocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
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
  const size_t sizes[] = {0, 1, kLeast - 1, XiResRetainedBlocks::kKeptBytes + 1};
  for (const size_t size : sizes) {
    void* block = XiResRetainedBlocks::Take(size);
    ASSERT_NE(block, nullptr) << size;
    if (size > 0)
      std::memset(block, 1, size);
    XiResRetainedBlocks::Give(block, size);
    EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), 0u) << size;
  }
}

TEST_F(XiResRetainedBlocksTest, TheKeepNeverHoldsMoreThanItsBound) {
  constexpr size_t kBlock = 8 * 1024 * 1024;
  std::vector<void*> blocks;
  for (size_t taken = 0; taken < XiResRetainedBlocks::kKeptBytes + 3 * kBlock; taken += kBlock)
    blocks.push_back(XiResRetainedBlocks::Take(kBlock));
  for (void* block : blocks)
    XiResRetainedBlocks::Give(block, kBlock);
  EXPECT_EQ(XiResRetainedBlocks::KeptBytes(), XiResRetainedBlocks::kKeptBytes);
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
