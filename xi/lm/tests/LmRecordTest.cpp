#include "xi/lm/LmRecord.h"

#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmColumns.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

//! A list made without window from the given setup fields.
struct LmCreateGeometryCase {
  const char* name;
  int16_t no_heading;
  int16_t height;
  int32_t max_rows;
  int16_t one_row;
  int16_t fixed_height;
  int32_t fitting;    //!< the fitting rows expected; -1: as many as the height holds
  bool bottom_fixed;  //!< the bottom is top + height rather than below the fitting rows
};

void PrintTo(const LmCreateGeometryCase& c, std::ostream* out) {
  *out << c.name;
}

const LmCreateGeometryCase kLmCreateGeometryCases[] = {
    {"AsManyRowsAsFit", 0, 100, 0, 0, 0, -1, false},
    {"AsManyRowsAsFitWithoutHeading", 1, 100, 0, 0, 0, -1, false},
    {"TheMaximumRows", 0, 100, 3, 0, 0, 3, false},
    {"AFixedHeight", 0, 100, 0, 0, 1, -1, true},
    {"OneRowOfATallList", 0, 300, 0, 1, 0, 1, false},
    {"OneRowClearsTheFixedHeight", 0, 300, 0, 1, 1, 1, false},
    {"OneRowOverTheMaximumRows", 0, 300, 6, 1, 0, 1, false},
};

class LmCreateGeometryTest : public ::testing::TestWithParam<LmCreateGeometryCase> {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    parent_ = XiTreeAlloc(8, nullptr);
    const LmCreateGeometryCase& c = GetParam();
    LM_SETUP setup{};
    setup.top = 30;
    setup.left = 10;
    setup.height = c.height;
    setup.no_heading = c.no_heading;
    setup.max_rows = c.max_rows;
    setup.one_row = c.one_row;
    setup.fixed_height = c.fixed_height;
    lm_ = lm_create(nullptr, &setup, parent_);
  }
  void TearDown() override {
    lm_delete(lm_);
    XiTreeFree(parent_);
  }

  void* parent_ = nullptr;
  LM_RECORD* lm_ = nullptr;
};

// The heading, the rows top, the fitting rows and the bottom follow from the setup.
TEST_P(LmCreateGeometryTest, TheRowsFollowTheSetup) {
  const LmCreateGeometryCase& c = GetParam();
  ASSERT_NE(lm_, nullptr);
  const int32_t text = lm_->ascent + lm_->leading + lm_->descent;
  EXPECT_EQ(lm_->row_pitch, lm_->row_height + 1);
  EXPECT_EQ(lm_->heading_bottom, lm_->top + text + 5);
  EXPECT_EQ(lm_->rows_top, c.no_heading ? lm_->top + 2 : lm_->heading_bottom + 2);
  const int32_t fit = (c.height - (lm_->rows_top - lm_->top) - 2) / lm_->row_pitch;
  const int32_t fitting = c.fitting < 0 ? fit : c.fitting;
  EXPECT_EQ(lm_->fitting_rows, fitting);
  EXPECT_EQ(lm_->fixed_height, c.bottom_fixed ? 1 : 0);
  EXPECT_EQ(lm_->bottom, c.bottom_fixed ? lm_->top + c.height : lm_->rows_top + 1 + lm_->row_pitch * fitting);
  EXPECT_EQ(lm_->rows_area_bottom, lm_->bottom - 2);
}

// A one-row list keeps its one fitting row when it is given another height; any other list fits
// the rows of its new height.
TEST_P(LmCreateGeometryTest, AResizeKeepsTheOneRowOfAOneRowList) {
  const LmCreateGeometryCase& c = GetParam();
  ASSERT_NE(lm_, nullptr);
  const int32_t height = 400;
  lm_set_size(lm_, height, 0);
  const int32_t fit = (height - (lm_->rows_top - lm_->top) - 2) / lm_->row_pitch;
  EXPECT_EQ(lm_->fitting_rows, c.one_row ? 1 : fit);
  lm_recalc_metrics(lm_, 0); // a list that follows its rows takes the height of its fitting rows again
  if (!lm_->fixed_height) {
    EXPECT_EQ(lm_->bottom, lm_->rows_top + 1 + lm_->row_pitch * (c.one_row ? 1 : fit));
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, LmCreateGeometryTest, ::testing::ValuesIn(kLmCreateGeometryCases),
                         [](const ::testing::TestParamInfo<LmCreateGeometryCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
