// The id list: ids handed out in turn past the ones in use, ranges merged
// when an id closes the gap between them, and released ids never handed out
// again below the next free id.
#include "framework/control/XiIdList.h"

#include <gtest/gtest.h>

namespace {

TEST(XiIdListTest, AFreshListHandsOutOneTwoThree) {
  XiIdListImp list(1);
  EXPECT_EQ(list.TakeNextId(), 1);
  EXPECT_EQ(list.TakeNextId(), 2);
  EXPECT_EQ(list.TakeNextId(), 3);
  // ASSERT stops the test here if the count is off, so the indexing below never reads past the
  // ranges.
  ASSERT_EQ(list.Ranges().size(), 1u);
  EXPECT_EQ(list.Ranges()[0].low, 1);
  EXPECT_EQ(list.Ranges()[0].high, 3);
}

TEST(XiIdListTest, TheIdBetweenTwoRangesMergesThem) {
  XiIdListImp list(1);
  for (int32_t id : {1, 2, 3, 5, 6, 7, 8, 9})
    ASSERT_TRUE(list.MarkUsed(id));
  // Ranges 1 to 3 and 5 to 9 leave 4 as the lowest gap. Filling it must also carry the next id
  // past the merged range, to 10.
  EXPECT_EQ(list.NextFree(), 4);
  EXPECT_EQ(list.TakeNextId(), 4);
  ASSERT_EQ(list.Ranges().size(), 1u);
  EXPECT_EQ(list.Ranges()[0].low, 1);
  EXPECT_EQ(list.Ranges()[0].high, 9);
  EXPECT_EQ(list.TakeNextId(), 10);
}

TEST(XiIdListTest, AnIdInUseIsRefusedAndChangesNothing) {
  XiIdListImp list(1);
  ASSERT_TRUE(list.MarkUsed(5));
  ASSERT_TRUE(list.MarkUsed(6));
  EXPECT_FALSE(list.MarkUsed(5));
  ASSERT_EQ(list.Ranges().size(), 1u);
  EXPECT_EQ(list.Ranges()[0].low, 5);
  EXPECT_EQ(list.Ranges()[0].high, 6);
  // Marking 5 and 6 leaves the next free id at 1, since neither of them is the id due next.
  EXPECT_EQ(list.NextFree(), 1);
}

TEST(XiIdListTest, ReleaseSplitsARangeAndNeverMovesTheNextIdBack) {
  XiIdListImp list(1);
  for (int32_t id = 1; id <= 9; ++id)
    ASSERT_EQ(list.TakeNextId(), id);
  // 12 was never handed out, so releasing it fails.
  EXPECT_FALSE(list.Release(12));
  EXPECT_TRUE(list.Release(5));
  ASSERT_EQ(list.Ranges().size(), 2u);
  EXPECT_EQ(list.Ranges()[0].low, 1);
  EXPECT_EQ(list.Ranges()[0].high, 4);
  EXPECT_EQ(list.Ranges()[1].low, 6);
  EXPECT_EQ(list.Ranges()[1].high, 9);
  // 1 and 9 are the outer ends of their ranges, so these releases shorten 1-4 to 2-4 and 6-9 to
  // 6-8 instead of splitting them.
  EXPECT_TRUE(list.Release(1));
  EXPECT_TRUE(list.Release(9));
  EXPECT_EQ(list.Ranges()[0].low, 2);
  EXPECT_EQ(list.Ranges()[1].high, 8);
  EXPECT_EQ(list.TakeNextId(), 10);
  EXPECT_TRUE(list.MarkUsed(5)) << "a released id can be marked again";
}

TEST(XiIdListTest, ExplicitIdsAheadAreSkippedByTheNextIds) {
  XiIdListImp list(1);
  ASSERT_TRUE(list.MarkUsed(2));
  EXPECT_EQ(list.TakeNextId(), 1);
  EXPECT_EQ(list.TakeNextId(), 3) << "1 joins 2, and the next free id passes the range";
  list.SetNextAtLeast(20);
  EXPECT_EQ(list.TakeNextId(), 20);
  // 5 lies below the next id, which is 21 by now, so the call has no effect.
  list.SetNextAtLeast(5);
  EXPECT_EQ(list.TakeNextId(), 21);
  const XiIdListImp copy(list);
  EXPECT_EQ(copy.NextFree(), 22);
  EXPECT_EQ(copy.Ranges().size(), list.Ranges().size());
}

} // namespace
