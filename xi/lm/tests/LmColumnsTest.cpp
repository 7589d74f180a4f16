/*
 * Checks how a list places, scrolls, resizes and fixes its columns, mostly by reading the fields
 * of its record after each call. The first fixture creates a list without a window and gives it a
 * callback that logs the type of each call; tests that search or compare the whole log clear it
 * right before the step they judge. A column's x does not change with scrolling, so scroll_offset
 * must be subtracted to get its place in the view. The last test scrolls a list in a window and
 * compares its pixels with a full repaint.
 */
#include "xi/lm/LmColumns.h"

#include "host/native/XinGeometry.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/ctl/XiFocus.h"
#include "xi/lm/LmCallbacks.h"
#include "xi/lm/LmRecord.h"
#include "xi/lm/tests/LmListFixture.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// The callback gets only its record and cannot reach the fixture, so the log is shared by all
// tests and SetUp must empty it.
std::vector<int32_t>& Calls() {
  static std::vector<int32_t> calls;
  return calls;
}

void Record(LM_CALLBACK_RECORD* record) {
  Calls().push_back(record->type);
}

//! A horizontally scrolling list 200 pixels wide without window.
class LmColumnsTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    Calls().clear();
    parent_ = XiTreeAlloc(8, nullptr);
    LM_SETUP setup{};
    setup.left = 10;
    setup.height = 100;
    setup.pixel_width = 200;
    setup.callback = Record;
    lm_ = lm_create(nullptr, &setup, parent_);
  }
  void TearDown() override {
    // The list goes before the parent it was created under.
    lm_delete(lm_);
    XiTreeFree(parent_);
  }
  void Add(int16_t count, int16_t width, int16_t min_width = 0) {
    for (int16_t i = 0; i < count; ++i) {
      LM_COLUMN_SETUP column{};
      // Read anew on each pass, so every column is appended after the one just created.
      column.position = lm_->nbr_columns;
      column.width = width;
      column.min_width = min_width;
      column.buffer_size = 4;
      lm_create_column(lm_, &column);
    }
  }
  // The column's right edge in the view, relative to the list's left. With a spacing of 5, column
  // 9 of ten 80 pixel columns has x 767; scrolled by 680 to column 8, it ends at 767 - 680 + 80 =
  // 167.
  int32_t RightOf(int32_t column) {
    const LM_COLUMN_RECORD* record = lm_->columns[column];
    return record->x - lm_->scroll_offset + record->width;
  }

  void* parent_ = nullptr;
  LM_RECORD* lm_ = nullptr;
};

TEST_F(LmColumnsTest, TheFirstColumnStartsTwoPixelsIn) {
  // Without a pixel width the right edge follows from the columns: one of 50 pixels gives left +
  // 58.
  lm_->pixel_width = 0;
  Add(1, 50);
  EXPECT_EQ(lm_->columns[0]->x, 2);
  EXPECT_EQ(lm_->right, lm_->left + 2 + 50 + 2 * 2 + 2);
}

TEST_F(LmColumnsTest, ScrollingToTheEndsShowsTheFirstOrTheLastColumnWhole) {
  Add(10, 80);
  lm_hscroll(lm_, 1003, 100);
  EXPECT_GT(lm_->first_visible_column, 0);
  // The last column may end past the visible width by no more than preference 15 and one pixel.
  EXPECT_LE(RightOf(9), lm_->pixel_width + int32_t(xi_get_pref(15)) + 1);
  EXPECT_EQ(Calls().back(), LM_CB_HSCROLL);
  lm_hscroll(lm_, 1003, 0);
  EXPECT_EQ(lm_->first_visible_column, 0);
  EXPECT_EQ(lm_->scroll_offset, 0);
  lm_hscroll(lm_, 2, 0);
  EXPECT_EQ(lm_->first_visible_column, 2);
  EXPECT_EQ(lm_->scroll_offset, lm_->columns[2]->x - lm_->columns[0]->x);
  XinRect rect{};
  lm_get_rect(lm_, 2, 2, &rect);
  EXPECT_EQ(rect.left, lm_->left + 2); // the first visible scrolling column sits at the scrolling left
}

TEST_F(LmColumnsTest, AColumnAddedLeftOfTheViewKeepsTheViewAndTellsTheApplication) {
  Add(10, 80);
  lm_hscroll(lm_, 5, 0);
  ASSERT_EQ(lm_->first_visible_column, 5);
  // Drops the calls of the scroll above, which would otherwise satisfy the search for
  // LM_CB_HSCROLL below.
  Calls().clear();
  LM_COLUMN_SETUP column{};
  column.position = 2;
  column.width = 80;
  column.buffer_size = 4;
  lm_create_column(lm_, &column);
  // The insertion at 2 renumbers the old column 5 to 6, and the offset grows with it so that the
  // same column stays first.
  EXPECT_EQ(lm_->first_visible_column, 6);
  EXPECT_EQ(lm_->scroll_offset, lm_->columns[6]->x - lm_->columns[0]->x);
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), LM_CB_HSCROLL), Calls().end());
}

//! Deleting a column of a scrolled list: which column is first shown after.
struct DeleteCase {
  const char* name;
  int32_t deleted;
  // An index after the deletion, when the columns right of the deleted one have moved down by one.
  int32_t first_after;
};

class LmColumnDeleteCases : public LmColumnsTest, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(LmColumnDeleteCases, TheViewFollowsAndTheApplicationHears) {
  Add(10, 80);
  lm_hscroll(lm_, 1003, 100);
  ASSERT_EQ(lm_->first_visible_column, 8); // columns 8 and 9 fill the 200 pixels
  Calls().clear();
  ASSERT_TRUE(lm_delete_column(lm_, GetParam().deleted, 1));
  EXPECT_EQ(lm_->first_visible_column, GetParam().first_after);
  EXPECT_EQ(lm_->scroll_offset, lm_->columns[GetParam().first_after]->x - lm_->columns[0]->x);
  EXPECT_NE(std::find(Calls().begin(), Calls().end(), LM_CB_HSCROLL), Calls().end());
}

// Both cases end at 7 for different reasons: without column 9 the view moves back so that 7 and 8
// fill it, while without column 2 the old column 8 is itself renumbered to 7.
INSTANTIATE_TEST_SUITE_P(Columns, LmColumnDeleteCases,
                         ::testing::Values(DeleteCase{"TheLastShownColumn", 9, 7},
                                           DeleteCase{"AColumnLeftOfTheView", 2, 7}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LmColumnsTest, AWidthIsKeptWithinTheColumnsLimits) {
  Add(1, 80, 30);
  lm_set_column_width(lm_, 0, 10);
  EXPECT_EQ(lm_->columns[0]->width, 30);
  // The limit is changed in the record after creation, so the next call must read it from there.
  lm_->columns[0]->min_width = 0;
  lm_set_column_width(lm_, 0, 10);
  EXPECT_EQ(lm_->columns[0]->width, 10);
}

TEST_F(LmColumnsTest, WideScrollingColumnsGetAScaleOfFour) {
  // The widths alone add up to 40000 pixels, more than an int16_t holds.
  Add(500, 80);
  EXPECT_EQ(lm_->scroll_scale, 4);
}

TEST_F(LmColumnsTest, FixingColumnsTellsTheApplicationOfEachAndStartsAfterThem) {
  Add(4, 40);
  Calls().clear();
  lm_set_fixed_columns(lm_, 2);
  // Comparing the whole log also fixes the order: one move for each fixed column, then a single
  // scroll.
  EXPECT_EQ(Calls(), (std::vector<int32_t>{LM_CB_COL_MOVE, LM_CB_COL_MOVE, LM_CB_HSCROLL}));
  EXPECT_EQ(lm_->first_visible_column, 2);
  EXPECT_EQ(lm_->scrolling_left, lm_->left + 2 + 2 * (40 + lm_column_spacing()));
  XinRect rect{};
  ASSERT_NE(lm_get_cell_rect(&rect, lm_, -1, 1, 1, 0), nullptr);
  EXPECT_EQ(rect.left, lm_->columns[1]->x + 2);
}

// The least height of a list that follows its rows: its minimum rows (preference 34) of text, three
// pixels more, and the heading and the frame above and below the rows.
TEST_F(LmColumnsTest, AListThatFollowsItsRowsTakesANewHeightButNoLessThanItsMinimumRows) {
  ASSERT_FALSE(lm_->fixed_height);
  ASSERT_EQ(xi_get_pref(34), 5);
  const int32_t text = lm_->ascent + lm_->leading + lm_->descent;
  const int32_t minimum = 5 * text + 3 + (lm_->rows_top - lm_->top) + 2;
  lm_set_size(lm_, minimum + 40, 0);
  EXPECT_EQ(lm_->bottom - lm_->top, minimum + 40) << "a list that follows its rows takes the height too";
  lm_set_size(lm_, 10, 0);
  EXPECT_EQ(lm_->bottom - lm_->top, minimum);
  // Set directly in the record: the same request for 10 that was just raised to the minimum is now
  // taken unchanged.
  lm_->fixed_height = 1;
  lm_set_size(lm_, 10, 0);
  EXPECT_EQ(lm_->bottom - lm_->top, 10) << "a fixed height is taken as given";
}

} // namespace

namespace {

//! The keys fixture's list scrolling sideways, two columns at a time.
class LmColumnsScrollTest : public lmtest::ListFixture {};

TEST_F(LmColumnsScrollTest, ScrollingSidewaysMovesThePixelsAndPaintsOnlyTheUncoveredStrip) {
  Build();
  LM_RECORD* lm = Lm();
  ASSERT_EQ(lm->nbr_columns, 3);
  lm->pixel_width = int16_t(lm->columns[0]->width + lm->columns[1]->width + lm_column_spacing());
  // Writing pixel_width moves nothing by itself; the layout has to be computed again before the
  // list shows two columns.
  lm_columns_layout(lm);
  ASSERT_TRUE(xi_focus_set(itf_, 0)); // no caret over the rows
  (void)Shown();
  XinWindow* window = xi_get_window(itf_);
  int32_t distance = 0;
  {
    lmtest::PaintRecorder recorder(window);
    lm_hscroll(lm, 1, 0);
    ASSERT_EQ(lm->first_visible_column, 1);
    distance = lm->scroll_offset;
    ASSERT_GT(distance, 0);
    // Pending paints must be delivered while the recorder still exists.
    XiTestHost::Pump();
  }
  const std::vector<XinRect> painted = lmtest::PaintRecorder::Painted();
  const QImage scrolled = Shown();
  ASSERT_FALSE(painted.empty());
  // Below the heading, only the strip the scroll uncovered at the right is painted.
  for (const XinRect& rect : painted) {
    // Rectangles that end within the heading are not judged. For the others, a scroll by 85 with
    // visible_right at 210 allows no left edge below 124.
    if (rect.bottom > lm->heading_bottom) {
      EXPECT_GE(rect.left, lm->visible_right - distance - 1)
          << rect.top << "," << rect.left << " " << rect.bottom << "," << rect.right;
    }
  }
  // The moved pixels are those a full paint gives.
  XinWindowRectInvalidate(window, nullptr);
  const QImage fresh = Shown();
  // The rectangle is given as top, left, bottom, right, and covers only the scrolling part of the
  // rows.
  EXPECT_EQ(Differing(scrolled, fresh, XinRect{lm->rows_area_top, lm->scrolling_left, lm->rows_area_bottom,
                                               lm->visible_right}),
            0);
}

} // namespace

