#include "xi/lm/LmDraw.h"

#include "host/native/XinBitmapWindow.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiFont.h"
#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmRecord.h"
#include "xi/tests/XiTestApplication.h"

#include <gtest/gtest.h>

namespace {

constexpr int32_t kEmpty = 0x00FF00;

//! A list manager drawing into a white bitmap window of 200 x 120.
class LmDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    XiTestApplication();
    xi_pref_defaults_restore();
    window_ = XinBitmapWindowCreate(200, 120);
    parent_ = XiTreeAlloc(8, nullptr);
    setup_.top = 4;
    setup_.left = 4;
    setup_.height = 100;
    setup_.fixed_height = 1;
    setup_.attrib = 0x41;
    setup_.colors[6] = kEmpty;
    setup_.colors[7] = 0x0000FF;
    XiFont::Get(&setup_.font, 3, 9, 0, 0, 0);
  }
  void TearDown() override {
    lm_delete(lm_);
    XiTreeFree(parent_);
    XinBitmapWindowDestroy(window_);
  }
  void Make() { lm_ = lm_create(window_, &setup_, parent_); }
  QRgb At(int x, int y) const { return window_->bitmap->image.pixel(x, y) & 0xFFFFFF; }
  bool InkIn(int left, int top, int right, int bottom, QRgb background) const {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) != background)
          return true;
    return false;
  }

  XinWindow* window_ = nullptr;
  void* parent_ = nullptr;
  LM_SETUP setup_{};
  LM_RECORD* lm_ = nullptr;
};

TEST_F(LmDrawTest, AListWithoutColumnsShowsItsFrameAndAnEmptyHeadingBand) {
  setup_.pixel_width = 100; // as wide as its visible part: a list of no columns is otherwise 4 pixels wide
  Make();
  lm_paint(lm_, 0);
  EXPECT_EQ(At(lm_->left, lm_->top), 0x000000u);     // the frame
  EXPECT_EQ(At(lm_->left + 1, lm_->top + 1), 0x000000u);
  EXPECT_EQ(At(lm_->left + 50, lm_->top + 3), uint32_t(kEmpty)); // the heading band
}

TEST_F(LmDrawTest, AHeadingOfTwoLinesIsDrawnAsACentredBlock) {
  setup_.min_heading_height = 40;
  Make();
  LM_COLUMN_SETUP column{};
  column.width = 80;
  column.buffer_size = 8;
  column.heading = "Top\nBottom";
  lm_create_column(lm_, &column);
  lm_paint(lm_, 0);
  const QRgb face = QRgb(xi_get_pref(XI_PREF_COLOR_CTRL)) & 0xFFFFFF;
  const int32_t middle = (lm_->top + 2 + lm_->heading_bottom) / 2;
  const int32_t left = lm_->left + lm_->columns[0]->x + 1, right = left + 70;
  EXPECT_TRUE(InkIn(left, lm_->top + 3, right, middle, face));
  EXPECT_TRUE(InkIn(left, middle, right, lm_->heading_bottom - 1, face));
  // Two separators after the last column.
  const int32_t edge = lm_->left + lm_->columns[0]->x + 80;
  EXPECT_EQ(At(edge, middle), 0x0000FFu);
  EXPECT_EQ(At(edge + 1, middle), 0x0000FFu);
}

TEST_F(LmDrawTest, AScrollingListFillsTheSpaceRightOfItsLastColumn) {
  setup_.pixel_width = 150;
  Make();
  LM_COLUMN_SETUP column{};
  column.width = 40;
  column.buffer_size = 8;
  column.heading = "A";
  lm_create_column(lm_, &column);
  lm_paint(lm_, 0);
  EXPECT_EQ(At(lm_->left + 120, lm_->top + 20), uint32_t(kEmpty));
  EXPECT_EQ(At(lm_->left + 120, lm_->rows_area_bottom - 3), uint32_t(kEmpty));
}

} // namespace
