#include "xi/lm/LmRecord.h"

#include "xi/XiPrefs.h"
#include "xi/XiTree.h"
#include "xi/lm/LmColumns.h"

#include <gtest/gtest.h>

#include <algorithm>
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

// Measured again in its own font, a list keeps the rows and the heading it was created with: a row
// is the text height + 4 (or the minimum row height), the heading ends 5 below the text (or at the
// minimum heading height), and the list's bottom stays.
TEST(LmRecalcMetricsTest, MeasuringAgainInTheSameFontKeepsTheRowsAndTheHeading) {
  struct Case {
    int16_t min_row_height, min_heading_height;
  };
  const Case cases[] = {{0, 0}, {40, 0}, {0, 60}};
  for (const Case& c : cases) {
    const std::string name = "minimum row " + std::to_string(c.min_row_height) + ", heading " +
                             std::to_string(c.min_heading_height);
    xi_pref_defaults_restore();
    void* parent = XiTreeAlloc(8, nullptr);
    LM_SETUP setup{};
    setup.top = 30;
    setup.left = 10;
    setup.height = 200;
    setup.min_row_height = c.min_row_height;
    setup.min_heading_height = c.min_heading_height;
    LM_RECORD* lm = lm_create(nullptr, &setup, parent);
    ASSERT_NE(lm, nullptr) << name;
    const int32_t text = lm->ascent + lm->leading + lm->descent;
    const int32_t row = std::max<int32_t>(text + 4, c.min_row_height);
    const int32_t heading = std::max<int32_t>(30 + text + 5, 30 + c.min_heading_height);
    const int32_t bottom = lm->bottom;
    lm_recalc_metrics(lm, 0);
    EXPECT_EQ(lm->row_height, row) << name;
    EXPECT_EQ(lm->row_pitch, row + 1) << name;
    EXPECT_EQ(lm->heading_bottom, heading) << name;
    EXPECT_EQ(lm->rows_top, heading + 2) << name;
    EXPECT_EQ(lm->bottom, bottom) << name;
    lm_delete(lm);
    XiTreeFree(parent);
  }
}

INSTANTIATE_TEST_SUITE_P(Setups, LmCreateGeometryTest, ::testing::ValuesIn(kLmCreateGeometryCases),
                         [](const ::testing::TestParamInfo<LmCreateGeometryCase>& info) {
                           return std::string(info.param.name);
                         });

} // namespace
