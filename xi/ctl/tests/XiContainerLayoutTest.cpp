/*
 * Checks the arithmetic that places a container's buttons, without a window or host. The
 * parameterised test takes a layout through its two steps, init from the definition and then
 * compute against a hand-made interface, and compares rows, columns, cell size and warnings.
 * Further tests ask a filled-in layout for single button rectangles and try a container with no
 * buttons.
 */
#include "xi/ctl/XiContainerLayout.h"

#include "host/native/XinApp.h"
#include "xi/XiDefs.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace xicontainerlayouttest {

namespace {

std::vector<int32_t> g_raised;
int16_t Record(int32_t code, int32_t, int32_t) {
  g_raised.push_back(code);
  return 0;
}

struct LayoutCase {
  const char* name;
  int32_t orientation;
  int16_t count;
  int32_t width, height;        //!< of the container, pixels
  int16_t cell_width, cell_height; //!< fixed button size (one form unit is one pixel here)
  int16_t rows, columns;
  int16_t shared_width, shared_height; //!< the cell size after sharing, 0: unchanged
  bool warns;
};

// The gaps are 5 across and 4 down. Three 30 pixel cells need 3 * 30 + 2 * 5 = 100, so a row has
// room for three even when it holds two. Seven buttons in three columns need three rows, 3 * 20 +
// 2 * 4 = 68 pixels, more than the 50 given, so that grid falls back to one cell and warns. Rows
// and columns that don't fit shrink their cells instead, without a warning.
const LayoutCase kCases[] = {
    {"RowOfFiveSharesTheWidth", 0, 5, 100, 20, 30, 20, 1, 5, 21, 0, false},
    {"RowThatFitsKeepsItsCells", 0, 2, 100, 20, 30, 20, 1, 3, 0, 0, false},
    {"GridByRowsTakesColumnsFromTheWidth", 2, 4, 100, 60, 30, 20, 2, 3, 0, 0, false},
    {"GridByRowsThatDoesNotFitIsOneCell", 2, 7, 100, 50, 30, 20, 1, 1, 0, 0, true},
    {"GridByColumnsTakesRowsFromTheHeight", 3, 5, 100, 44, 30, 20, 2, 3, 0, 0, false},
    {"ColumnOfThreeSharesTheHeight", 1, 3, 100, 40, 30, 20, 3, 1, 0, 14, false},
    {"GridWithoutRoomForOneColumnIsOneCell", 2, 2, 20, 60, 30, 20, 1, 1, 0, 0, true},
};

class XiContainerLayoutTest : public ::testing::TestWithParam<LayoutCase> {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_set_pref(48, 5);
    xi_set_pref(49, 4);
    g_raised.clear();
    XinErrorHandlerSet(Record);
    data_.fu_width = 8;
    data_.fu_height = 8;
    itf_.type = XIT_ITF;
    // The interface object refers to itself, as code starting from any object looks up its
    // interface this way.
    itf_.itf = &itf_;
    itf_.v.itf = &data_;
  }
  // The handler and the preferences belong to no object, so they would otherwise carry over into
  // later tests.
  void TearDown() override {
    XinErrorHandlerSet(nullptr);
    xi_pref_defaults_restore();
  }
  XI_ITF_DATA data_{};
  XI_OBJ itf_{};
};

TEST_P(XiContainerLayoutTest, LaysTheButtonsOut) {
  const LayoutCase& c = GetParam();
  XI_CONTAINER_DEF def{};
  def.orientation = c.orientation;
  def.button_width = c.cell_width;
  def.button_height = c.cell_height;
  const XinRect rect{10, 20, 10 + c.height, 20 + c.width};
  std::unique_ptr<XI_CONTAINER_LAYOUT> layout(xi_container_layout_init(&def, &rect, c.count));
  EXPECT_EQ(layout->native_kind, 6);
  xi_container_layout_compute(layout.get(), &itf_, 4);
  EXPECT_EQ(layout->rows, c.rows);
  EXPECT_EQ(layout->columns, c.columns);
  // A 0 in the case stands for the definition's own size, which must come through unchanged.
  EXPECT_EQ(layout->cell_width, c.shared_width ? c.shared_width : c.cell_width);
  EXPECT_EQ(layout->cell_height, c.shared_height ? c.shared_height : c.cell_height);
  EXPECT_EQ(g_raised, c.warns ? std::vector<int32_t>{18540} : std::vector<int32_t>{});
}

INSTANTIATE_TEST_SUITE_P(Cases, XiContainerLayoutTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return info.param.name; });

// Indexes count from 0. By rows, index 4 of three columns is row 4 / 3 = 1, column 4 % 3 = 1: top
// 10 + 24 = 34, left 20 + 35 = 55. By columns, index 3 of two rows gives column 3 / 2 = 1, row 3 %
// 2 = 1, the same cell.
TEST(XiContainerButtonRect, GridsFillByRowsOrByColumns) {
  XI_CONTAINER_LAYOUT layout{};
  layout.rect = XinRect{10, 20, 110, 120};
  layout.rows = 2;
  layout.columns = 3;
  layout.cell_height = 20;
  layout.cell_width = 30;
  layout.pitch_v = 24;
  layout.pitch_h = 35;
  XinRect rect{};
  layout.orientation = 2;
  xi_container_button_rect(&layout, &rect, 4); // row 1, column 1
  EXPECT_EQ(rect.top, 34);
  EXPECT_EQ(rect.left, 55);
  EXPECT_EQ(rect.bottom, 54);
  EXPECT_EQ(rect.right, 85);
  layout.orientation = 3;
  xi_container_button_rect(&layout, &rect, 3); // column 1, row 1
  EXPECT_EQ(rect.top, 34);
  EXPECT_EQ(rect.left, 55);
}

TEST(XiContainerLayout, NothingIsComputedWithoutButtons) {
  XI_CONTAINER_DEF def{};
  const XinRect rect{0, 0, 10, 10};
  std::unique_ptr<XI_CONTAINER_LAYOUT> layout(xi_container_layout_init(&def, &rect, 0));
  // With a count of 0 the null interface is never needed, and the rows and columns stay 0.
  xi_container_layout_compute(layout.get(), nullptr, 4);
  EXPECT_EQ(layout->rows, 0);
  EXPECT_EQ(layout->columns, 0);
}

} // namespace

}  // namespace xicontainerlayouttest
