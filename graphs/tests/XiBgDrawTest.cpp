// The graphs' drawing calls: the plain rectangle of kind 0 is outlined and
// filled and skips empty and inverted rectangles; the diamond is filled
// between the middles of the sides.
#include "graphs/XiBgDraw.h"

#include "graphs/tests/XiBgGraphTestSupport.h"
#include "xi/XiPrefs.h"

#include <gtest/gtest.h>

namespace {

// Gives each test a black pen one pixel wide, a red brush and a white surface, so a probed pixel
// tells outline, fill and background apart. The base's SetUp has to run first because the context
// is initialised with the window it creates.
class XiBgDrawTest : public XiBgWindowTest {
protected:
  void SetUp() override {
    XiBgWindowTest::SetUp();
    context_.Init(Window());
    SetGraphPen(context_, XiColor(0u), 1);
    SetGraphBrush(context_, XiColor(0xFF0000u), 1);
    Clear();
  }
  XiDrawContext context_;
};

TEST_F(XiBgDrawTest, KindZeroOutlinesAndFillsTheRectangle) {
  // The rectangle is given as top, left, bottom, right, while Pixel takes the column first. It
  // covers rows 10 to 29 and columns 10 to 39. The green argument appears nowhere else, so it
  // would show if kind 0 used it.
  Draw3dRect(context_, XiRect(10, 10, 30, 40), 0, XiColor(0x00FF00u));
  EXPECT_EQ(Pixel(10, 10), 0u) << "the outline in the pen";
  EXPECT_EQ(Pixel(20, 20), 0xFF0000u) << "the fill in the brush, not the colour argument";
  EXPECT_EQ(Pixel(40, 20), 0xFFFFFFu) << "the right edge is left out";
  EXPECT_EQ(Pixel(20, 30), 0xFFFFFFu) << "the bottom edge is left out";
}

TEST_F(XiBgDrawTest, KindZeroDrawsNothingForEmptyOrInvertedRectangles) {
  // In turn: top below bottom, left to the right of right, and a height of zero.
  for (const XiRect& rect : {XiRect(30, 10, 10, 40), XiRect(10, 40, 30, 10), XiRect(10, 10, 10, 40)})
    Draw3dRect(context_, rect, 0, XiColor());
  // The 50 by 50 pixels reach past the largest coordinate used, 40. The assertion ends the test at
  // the first stray pixel instead of reporting each one.
  for (int32_t v = 0; v < 50; ++v)
    for (int32_t h = 0; h < 50; ++h)
      ASSERT_EQ(Pixel(h, v), 0xFFFFFFu) << h << "," << v;
}

TEST_F(XiBgDrawTest, TheDiamondFillsBetweenTheMiddlesOfTheSides) {
  Draw3dDiamond(context_, XiRect(10, 10, 50, 50), false);
  EXPECT_EQ(Pixel(30, 30), 0xFF0000u);
  // Measured from the centre (30, 30), a point is inside while its two distances add up to no more
  // than 20. Here they are 18 + 18 = 36, although the point is well within the rectangle.
  EXPECT_EQ(Pixel(12, 12), 0xFFFFFFu) << "the corners stay outside";
  EXPECT_EQ(Pixel(48, 48), 0xFFFFFFu);
  EXPECT_EQ(context_.GetDrawTools().pen.color, 0) << "the tools are given back";
}

struct DiamondBevelCase {
  bool well;
  int16_t penWidth;
};

// The bevel takes its colours from the preferences, which outlive a test. They are set to pure
// green and blue, distinct from the red brush, black pen and white ground, and the former values
// are put back so that later tests do not see them.
class XiBgDiamondBevelTest : public XiBgDrawTest, public ::testing::WithParamInterface<DiamondBevelCase> {
protected:
  void SetUp() override {
    XiBgDrawTest::SetUp();
    light_ = xi_get_pref(XI_PREF_COLOR_LIGHT);
    dark_ = xi_get_pref(XI_PREF_COLOR_DARK);
    xi_set_pref(XI_PREF_COLOR_LIGHT, 0x00FF00);
    xi_set_pref(XI_PREF_COLOR_DARK, 0x0000FF);
  }
  void TearDown() override {
    xi_set_pref(XI_PREF_COLOR_LIGHT, light_);
    xi_set_pref(XI_PREF_COLOR_DARK, dark_);
    XiBgDrawTest::TearDown();
  }
  intptr_t light_ = 0;
  intptr_t dark_ = 0;
};

// The diamond (10, 10, 50, 50) has its corners at (30, 10), (50, 30), (30, 50) and (10, 30); ring i of
// the bevel runs i pixels inside its edges.
TEST_P(XiBgDiamondBevelTest, TheBevelIsInTheInterfacesColoursAsThickAsThePen) {
  const DiamondBevelCase& c = GetParam();
  SetGraphPen(context_, XiColor(0u), c.penWidth);
  Draw3dDiamond(context_, XiRect(10, 10, 50, 50), c.well);
  // A raised diamond is light on its upper sides and dark on its lower ones; a well swaps the two.
  const uint32_t upper = c.well ? 0x0000FFu : 0x00FF00u, lower = c.well ? 0x00FF00u : 0x0000FFu;
  for (int32_t i = 0; i < c.penWidth; ++i) {
    // Row 20 lies halfway between the corners at rows 10 and 30, so the left edge is at column 20
    // and the right one at 40. With a pen of 3 the rings take columns 20, 21 and 22, and 23
    // already shows the brush.
    EXPECT_EQ(Pixel(20 + i, 20), upper) << "upper left, ring " << i;
    EXPECT_EQ(Pixel(40 - i, 20), upper) << "upper right, ring " << i;
    EXPECT_EQ(Pixel(40 - i, 40), lower) << "lower right, ring " << i;
    EXPECT_EQ(Pixel(20 + i, 40), lower) << "lower left, ring " << i;
  }
  EXPECT_EQ(Pixel(20 + c.penWidth, 20), 0xFF0000u) << "inside the bevel the brush";
  EXPECT_EQ(Pixel(19, 20), 0xFFFFFFu) << "nothing outside the diamond";
  EXPECT_EQ(context_.GetDrawTools().pen.width, c.penWidth) << "the tools are given back";
}

const DiamondBevelCase kDiamondBevelCases[] = {{false, 1}, {true, 1}, {false, 3}, {true, 2}};
INSTANTIATE_TEST_SUITE_P(Bevels, XiBgDiamondBevelTest, ::testing::ValuesIn(kDiamondBevelCases));

} // namespace
