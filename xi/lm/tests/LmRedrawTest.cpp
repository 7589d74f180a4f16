/*
 * Checks the pending redraw ranges of a list: deferring merges them, shifting moves them with the
 * rows, flushing empties them. Both ends of a range are inclusive, so {2, 3, 2, 3} is one cell.
 * Comparing whole vectors makes the order of the ranges count too.
 */
#include "xi/lm/LmRedraw.h"

#include "xi/XiTree.h"
#include "xi/lm/LmRecord.h"

#include <gtest/gtest.h>

#include <vector>

// Found by argument lookup: the range is a global type.
static bool operator==(const LM_REDRAW_RANGE& a, const LM_REDRAW_RANGE& b) {
  return a.first_row == b.first_row && a.first_column == b.first_column && a.last_row == b.last_row &&
         a.last_column == b.last_column;
}

namespace {

//! A list manager without window or callback, for its pending ranges.
class LmRedrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    parent_ = XiTreeAlloc(8, nullptr);
    LM_SETUP setup{};
    setup.height = 100;
    lm_ = lm_create(nullptr, &setup, parent_);
  }
  void TearDown() override {
    // The list was created under parent_, so it goes before the tree.
    lm_delete(lm_);
    XiTreeFree(parent_);
  }
  std::vector<LM_REDRAW_RANGE> Ranges() const {
    // With nothing pending the pointer may be null; a count of 0 then gives an empty vector.
    return std::vector<LM_REDRAW_RANGE>(lm_->pending_redraws, lm_->pending_redraws + lm_->pending_count);
  }

  void* parent_ = nullptr;
  LM_RECORD* lm_ = nullptr;
};

TEST_F(LmRedrawTest, ARangeInsideAnotherMergesIntoIt) {
  lm_redraw_defer(lm_, {2, 3, 2, 3});
  lm_redraw_defer(lm_, {2, 3, 2, 3});
  EXPECT_EQ(Ranges(), (std::vector<LM_REDRAW_RANGE>{{2, 3, 2, 3}}));
  // The merge also works the other way round: the later, wider range swallows the held cell.
  lm_redraw_defer(lm_, {2, 0, 2, INT32_MAX});
  EXPECT_EQ(Ranges(), (std::vector<LM_REDRAW_RANGE>{{2, 0, 2, INT32_MAX}}));
  lm_redraw_defer(lm_, {4, 0, 4, 1});
  EXPECT_EQ(Ranges().size(), 2u);
}

TEST_F(LmRedrawTest, RemovingARowDropsItsOwnRangeAndMovesTheLaterOnes) {
  lm_redraw_defer(lm_, {5, 0, 5, 7});
  lm_redraw_defer(lm_, {6, 0, 9, 7});
  lm_redraw_defer(lm_, {0, 0, 4, 7});
  // Rows 6 to 9 become 5 to 8, while 0 to 4 lie before the removed row and stay.
  lm_redraw_shift(lm_, 5, -1);
  EXPECT_EQ(Ranges(), (std::vector<LM_REDRAW_RANGE>{{5, 0, 8, 7}, {0, 0, 4, 7}}));
}

TEST_F(LmRedrawTest, InsertingAtTheFirstRowOfARangeLengthensIt) {
  lm_redraw_defer(lm_, {5, 0, 5, 7});
  // Only the last row moves, 5 to 6, so the range covers both the new row and the one pushed down.
  lm_redraw_shift(lm_, 5, 1);
  EXPECT_EQ(Ranges(), (std::vector<LM_REDRAW_RANGE>{{5, 0, 6, 7}}));
}

TEST_F(LmRedrawTest, AFlushOfAListWithoutWindowDrawsNothingButEmptiesTheRanges) {
  lm_redraw_defer(lm_, {0, 0, INT32_MAX, INT32_MAX});
  lm_redraw_flush(lm_, 0);
  EXPECT_EQ(lm_->pending_count, 0);
  EXPECT_EQ(lm_->pending_redraws, nullptr);
}

} // namespace
