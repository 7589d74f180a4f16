// Side-by-side and overlapping bar graphs drawn into a real framework window
// on the offscreen host: grouped data and its codes, group widths by zoom, the
// bars of each category next to each other (or overlapping) in palette colours
// read when drawing, the 3-D faces, points without value, value texts, and the
// factories of types 9 and 10.
#include "graphs/kinds/XiBgSideBySideBarGraph.h"

#include "graphs/XiBgControl.h"
#include "graphs/kinds/XiBgOverlappingBarGraph.h"
#include "framework/control/XiDrawContext.h"
#include "graphs/tests/XiBgGraphTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace xibgsidebysidebargraphtest {

namespace {

// Pixel values are written 0xRRGGBB. Category 0 is expected in grey and category 1 in blue, unless
// a test puts another colour into the palette.
constexpr uint32_t kGrey = 0x808080u, kBlue = 0x0000FFu, kGreen = 0x00FF00u, kWhite = 0xFFFFFFu;

//! Categories of the names, each with the values given for it, in order.
class XiBgSideBySideBarGraphTest : public XiBgWindowTest {
protected:
  // The same rectangle and picture for each graph, so that bar positions differ by data and kind
  // alone. The code is handed back instead of asserted, because some tests expect a refusal.
  template <class Graph>
  int32_t SetUpGraph(Graph& graph, const XiBgDataSet& set) {
    return graph.Setup(Window(), XiRect(0, 0, 300, 400), set, 0, "ZZ9", "", "", 1, 0);
  }
  //! The bar of category s at visible position p: left and right edge.
  static std::pair<int32_t, int32_t> Bar(const XiBgGroupedBarImp& graph, int32_t s, int32_t p) {
    // Whole-pixel division, so a remainder stays free at the group's right. With groupWidth 100,
    // three categories and CategoryX 200, w is 33, the bars start at 150, 183 and 216, and the
    // last one ends at 249, not 250.
    const int32_t w = graph.groupWidth / graph.categoryCount;
    // CategoryX is taken as the middle of the group, hence the step back by half a group before
    // counting bars.
    const int32_t left = graph.CategoryX(p) - graph.groupWidth / 2 + s * w;
    return {left, left + w};
  }
};

// One data set and the answer expected for it. The series are laid out as points one name after
// the other, so the grouping has to be found again from the run of names.
struct Shape {
  const char* name;
  std::vector<std::pair<const char*, std::vector<double>>> series;
  int32_t code;
  // Compared only when the code is kBgDone; in the refused rows it is a mere filler.
  int32_t categories;
};

// P's run sets the block length in the refused rows. UnevenLengths has 5 points for blocks of 3.
// ABlockOfTwoNames has 4 points in blocks of 2, but the second block holds Q and R.
// ABlockRepeatingItsNeighbour has 6 points, which divide evenly by 2, yet the second and third
// blocks are both Q, so counting points alone would not catch it.
const Shape kShapes[] = {
    {"TwoOfThree", {{"P", {1, 2, 3}}, {"Q", {4, 5, 6}}}, kBgDone, 2},
    {"OnePoint", {{"P", {1}}}, kBgDone, 1},
    {"NoPoints", {}, kBgNoPoints, 0},
    {"UnevenLengths", {{"P", {1, 2, 3}}, {"Q", {4, 5}}}, kBgShapeMismatch, 0},
    {"ABlockOfTwoNames", {{"P", {1, 2}}, {"Q", {3}}, {"R", {4}}}, kBgShapeMismatch, 0},
    {"ABlockRepeatingItsNeighbour", {{"P", {1, 2}}, {"Q", {3, 4, 5, 6}}}, kBgShapeMismatch, 0},
};

// WithParamInterface adds just the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one from the window fixture.
class XiBgGroupedDataTest : public XiBgSideBySideBarGraphTest, public ::testing::WithParamInterface<Shape> {};

TEST_P(XiBgGroupedDataTest, CutsThePointsIntoCategoriesOfEqualLength) {
  XiBgSideBySideBarGraphImp graph(&owner_);
  // The data goes in without a set-up first, so the code comes from the grouping itself and needs
  // no window or rectangle.
  EXPECT_EQ(graph.SetDataSet(XiBgTestSeries(GetParam().series)), GetParam().code);
  if (GetParam().code == kBgDone) {
    EXPECT_EQ(graph.categories.Count(), GetParam().categories);
  }
  XiBg3DSideBySideBarGraphImp deep(&owner_);
  EXPECT_EQ(SetUpGraph(deep, XiBgTestSeries(GetParam().series)), GetParam().code) << "the set-up answers the same";
}

// GoogleTest builds the test names from these strings, so each row of kShapes needs its own name,
// made of letters and digits without blanks.
INSTANTIATE_TEST_SUITE_P(Shapes, XiBgGroupedDataTest, ::testing::ValuesIn(kShapes),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBgSideBySideBarGraphTest, AGroupHoldsOneBarPerCategoryAndZoomsWithItsGap) {
  XiBgSideBySideBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"P", {1, 2}}, {"Q", {3, 4}}, {"R", {5, 6}}})), kBgDone);
  const int32_t w = XiFontTextWidth(graph.labelFont, "W", 1);
  // Four widths of "W" for each of the 3 bars, less twice the gap of 20. With w = 10 that is 120 -
  // 40 = 80 for the category and 80 - 20 = 60 for the group.
  EXPECT_EQ(graph.baseCategoryWidth, 4 * w * 3 - 2 * 20);
  EXPECT_EQ(graph.categoryWidth, graph.baseCategoryWidth);
  EXPECT_EQ(graph.groupWidth, graph.baseCategoryWidth - 20);
  // Zoom step 0 shows everything at a quarter. From the 80 and 60 above come a category of 20 and
  // a group of 15, and the gap of 20 becomes 5, so group and gap still fill the category.
  graph.SetZoom(0);
  EXPECT_EQ(graph.zoomedGroupGap, 5);
  // Group and category are each scaled from the unzoomed width and cut to whole pixels on their
  // own. Scaling an already zoomed width would add up rounding losses.
  EXPECT_EQ(graph.groupWidth, int32_t((graph.baseCategoryWidth - 20) * 0.25));
  EXPECT_EQ(graph.categoryWidth, int32_t(graph.baseCategoryWidth * 0.25));
  // The copy is taken while the graph is zoomed to a quarter. BeginPrint must still arrive at the
  // full base width with the wider gap: with w = 10, 120 - 80 = 40.
  XiBgSideBySideBarGraphImp copy(graph);
  ASSERT_EQ(copy.BeginPrint(Window(), XiRect(0, 0, 300, 400)), kBgDone);
  EXPECT_EQ(copy.groupGap, 40);
  EXPECT_EQ(copy.baseCategoryWidth, 4 * w * 3 - 2 * 40) << "printed groups stand further apart";
}

TEST_F(XiBgSideBySideBarGraphTest, TheCategoriesStandNextToEachOtherInTheirPaletteColours) {
  XiBgSideBySideBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 40}}})), kBgDone);
  // The fill applies the palette after the set-up: the bars take it.
  graph.SetPaletteColor(1, XiColor(kGreen));
  Clear();
  graph.DrawValues(Window());
  for (int32_t p = 0; p < 2; ++p) {
    const auto [l0, r0] = Bar(graph, 0, p);
    const auto [l1, r1] = Bar(graph, 1, p);
    EXPECT_EQ(r0, l1);
    EXPECT_EQ(Pixel((l0 + r0) / 2, graph.plotBottom - 3), kGrey) << "category 0 at " << p;
    EXPECT_EQ(Pixel((l1 + r1) / 2, graph.plotBottom - 3), kGreen) << "category 1 at " << p;
    // Rows grow downwards, so +3 lies just inside the bar's upper end and -3 just outside it. 30 +
    // 10 * p gives category 1's values, 30 and 40; the next line does the same for category 0 with
    // 10 and 20.
    EXPECT_EQ(Pixel((l1 + r1) / 2, graph.ValueToY(30 + 10 * p) + 3), kGreen);
    EXPECT_NE(Pixel((l0 + r0) / 2, graph.ValueToY(10 + 10 * p) - 3), kGrey) << "above the bar";
  }
}

TEST_F(XiBgSideBySideBarGraphTest, MixedValuesLeaveZeroWithoutABar) {
  XiBgSideBySideBarGraphImp graph(&owner_);
  // Position 0 has 10 and -10, one bar on each side of zero. Position 1 has 0 for category 0, the
  // value that must leave no mark.
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"P", {10, 0}}, {"Q", {-10, 5}}})), kBgDone);
  Clear();
  graph.DrawValues(Window());
  const int32_t zero = graph.ValueToY(0);
  const auto [l0, r0] = Bar(graph, 0, 0);
  const auto [l1, r1] = Bar(graph, 1, 0);
  EXPECT_EQ(Pixel((l0 + r0) / 2, zero - 3), kGrey) << "up from the zero line";
  EXPECT_EQ(Pixel((l1 + r1) / 2, zero + 3), kBlue) << "down from the zero line";
  EXPECT_NE(Pixel((l1 + r1) / 2, zero - 3), kBlue);
  const auto [l2, r2] = Bar(graph, 0, 1);
  // Both sides of the zero line are probed two rows away, so that the line itself, which is black,
  // is not what gets read.
  EXPECT_NE(Pixel((l2 + r2) / 2, zero - 2), kGrey) << "a zero value has no bar";
  EXPECT_NE(Pixel((l2 + r2) / 2, zero + 2), kGrey);
  EXPECT_EQ(Pixel(graph.plotLeft + 2, zero), 0u) << "the zero line";
}

TEST_F(XiBgSideBySideBarGraphTest, ThreeDimensionalBarsShowAFrontAndHatchedFaces) {
  XiBg3DSideBySideBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"P", {30, 20}}, {"Q", {10, 25}}})), kBgDone);
  Clear();
  graph.DrawValues(Window());
  const auto [l, r] = Bar(graph, 1, 0);
  // The depth is 0.3 of the bar's width, cut to whole pixels: a bar of 20 gives d = 6. The front
  // then takes the left 14 columns and the side face the right 6. More than 2 is needed for a
  // column inside the side face.
  const int32_t d = int32_t(0.3 * (r - l));
  ASSERT_GT(d, 2);
  // The value's row is the upper edge of the whole body. The top face takes the first d rows, so
  // the front starts d lower: value row 200 and d = 6 give 206.
  const int32_t top = graph.ValueToY(10) + d;
  EXPECT_EQ(Pixel(l + 2, graph.plotBottom - 3), kBlue) << "the front";
  EXPECT_EQ(Pixel(l + 2, top + 2), kBlue);
  int32_t hatched = 0, white = 0;
  // Walks down the middle column of the side face. The last d + 2 rows above the plot's bottom are
  // left out, so the counts say nothing about the face's lower edge.
  for (int32_t v = top; v < graph.plotBottom - d - 2; ++v) {
    hatched += Pixel(r - d / 2, v) == kBlue;
    white += Pixel(r - d / 2, v) == kWhite;
  }
  EXPECT_GT(hatched, 0) << "the side face in the category's colour";
  EXPECT_GT(white, 0) << "hatched";
}

//! Pixels of the colour and white pixels in the rectangle (top, left) to (bottom, right), ends excluded.
struct Ink {
  int32_t colored = 0;
  int32_t white = 0;
  // Both colours are required: a solid face would have no white pixel, and a face that was not
  // drawn no coloured one.
  bool Hatched() const { return colored > 0 && white > 0; }
};

class XiBgNegativeBarsTest : public XiBgSideBySideBarGraphTest {
protected:
  // The order is top, left, bottom, right, while Pixel takes the column first. All are int32_t, so
  // swapped arguments would still compile. An empty rectangle counts 0 for both and is therefore
  // not hatched.
  Ink Count(int32_t top, int32_t left, int32_t bottom, int32_t right, uint32_t color) {
    Ink ink;
    for (int32_t v = top; v < bottom; ++v)
      for (int32_t h = left; h < right; ++h) {
        ink.colored += Pixel(h, v) == color;
        ink.white += Pixel(h, v) == kWhite;
      }
    return ink;
  }
  //! Set up, zoomed (400 % across, 200 % down, where the plot is lower) so that the 3-D depth
  //! spans several pixels, and its bars drawn.
  template <class Graph>
  void Draw(Graph& graph, const XiBgDataSet& set) {
    // The fatal assertions need a function returning void, and a failure leaves this function, not
    // the test that called it.
    ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
    ASSERT_EQ(graph.Zoom(Window(), graph.IsHorizontal() ? 3 : 4), kBgDone);
    // With larger categories fewer fit into the plot. The pixel probes for position 0 mean
    // something only if at least one category is visible.
    ASSERT_GT(graph.visibleCount, 0);
    Clear();
    graph.DrawValues(Window());
  }
};

TEST_F(XiBgNegativeBarsTest, AllNegativeValuesHangFromThePlotsTopOrEndBeforeItsRight) {
  const XiBgDataSet set = XiBgTestSeries({{"P", {-10, -20}}, {"Q", {-30, -40}}});
  XiBgSideBySideBarGraphImp vertical(&owner_);
  Draw(vertical, set);
  // Confirms the branch under test: nothing above zero in the data, so the bars start at the
  // plot's edge and not at a zero line inside it.
  ASSERT_LE(vertical.dataMax, 0);
  ASSERT_LT(vertical.dataMin, 0);
  const auto [l, r] = Bar(vertical, 1, 0);
  const int32_t middle = (l + r) / 2, yv = vertical.ValueToY(-30);
  EXPECT_EQ(Pixel(middle, vertical.plotTop + 3), kBlue) << "hangs from the plot's top";
  EXPECT_EQ(Pixel(middle, yv - 3), kBlue);
  EXPECT_NE(Pixel(middle, yv + 3), kBlue) << "ends at the value";
  EXPECT_NE(Pixel(middle, vertical.plotBottom - 3), kBlue);

  XiBgHorzSideBySideBarGraphImp horizontal(&owner_);
  Draw(horizontal, set);
  const int32_t w = horizontal.groupWidth / 2;
  // CategoryX is a row here and bars are counted upwards from the group's lower edge. With
  // CategoryX 200 and groupWidth 80, the lower edge is 240 and w is 40; category 1 covers 160 to
  // 200 and its middle row is 180.
  const int32_t row = horizontal.CategoryX(0) + horizontal.groupWidth / 2 - w - w / 2; // category 1
  const int32_t xv = horizontal.ValueToX(-30), end = horizontal.areaRight - 10;
  ASSERT_GT(row, horizontal.plotTop);
  EXPECT_EQ(Pixel(xv + 3, row), kBlue) << "from the value";
  EXPECT_NE(Pixel(xv - 3, row), kBlue);
  EXPECT_EQ(Pixel(end - 3, row), kBlue) << "to 10 pixels left of the area's right";
  EXPECT_NE(Pixel(end + 3, row), kBlue);
}

TEST_F(XiBgNegativeBarsTest, ANegativeThreeDimensionalBarHasItsFacesAtTheZeroLine) {
  XiBg3DSideBySideBarGraphImp graph(&owner_);
  Draw(graph, XiBgTestSeries({{"P", {40, 20}}, {"Q", {-30, 25}}}));
  const auto [l, r] = Bar(graph, 1, 0);
  // f is where the front ends and the side face begins: the front covers l to f, the side face f
  // to r.
  const int32_t d = int32_t(0.3 * (r - l)), f = r - d;
  // The face rectangles below are drawn in by a pixel or more on each side. At d = 7 the top face
  // still gives 5 rows, enough to meet both hatch colours.
  ASSERT_GT(d, 6);
  // The body ends d above the value's row, as the front hangs d lower. With y0 = 100, d = 8 and
  // the value at row 160, yt is 152 and the front covers 108 to 160. The maximum holds a bar
  // shorter than d at the zero line: value row 104 would give 96, so yt becomes 100.
  const int32_t y0 = graph.ValueToY(0), yt = std::max(graph.ValueToY(-30) - d, y0);
  EXPECT_EQ(Pixel(l + 2, y0 + d + 2), kBlue) << "the front starts d below the zero line";
  EXPECT_EQ(Pixel(l + 2, yt + d - 2), kBlue) << "and ends at the value's row";
  EXPECT_NE(Pixel(l + 2, yt + d + 2), kBlue);
  EXPECT_NE(Pixel(l + 2, y0 + 1), kBlue) << "the top face does not reach the front's left";
  // The top face is slanted, running from l to f at the front and from l + d to r at the back.
  // Columns l + d to f belong to it in each of its rows, so the slanted ends stay out of the
  // count.
  EXPECT_TRUE(Count(y0 + 1, l + d + 1, y0 + d - 1, f - 1, kBlue).Hatched()) << "the top face under the zero line";
  EXPECT_TRUE(Count(y0 + d + 1, f + 1, yt, r - 1, kBlue).Hatched()) << "the side face down to the value";
  EXPECT_EQ(Count(y0 - d, l + 1, y0, r, kBlue).colored, 0) << "nothing of it above the zero line";
}

TEST_F(XiBgNegativeBarsTest, AllNegativeThreeDimensionalBarsHaveTheirFacesAtThePlotsTop) {
  XiBg3DSideBySideBarGraphImp vertical(&owner_);
  const XiBgDataSet set = XiBgTestSeries({{"P", {-10, -20}}, {"Q", {-30, -40}}});
  Draw(vertical, set);
  const auto [l, r] = Bar(vertical, 1, 0);
  const int32_t d = int32_t(0.3 * (r - l)), f = r - d, top = vertical.plotTop;
  // The same geometry as for a bar below a zero line, except that the bar's upper end is the
  // plot's top. The lower end is still held at or below the row of zero.
  const int32_t yt = std::max(vertical.ValueToY(-30) - d, vertical.ValueToY(0));
  EXPECT_EQ(Pixel(l + 2, top + d + 2), kBlue) << "the front hangs from d below the plot's top";
  EXPECT_EQ(Pixel(l + 2, yt + d - 2), kBlue);
  EXPECT_NE(Pixel(l + 2, yt + d + 2), kBlue);
  EXPECT_TRUE(Count(top + 1, l + d + 1, top + d - 1, f - 1, kBlue).Hatched()) << "the top face";
  EXPECT_TRUE(Count(top + d + 1, f + 1, yt, r - 1, kBlue).Hatched()) << "the side face";

  XiBg3DHorzSideBySideBarGraphImp horizontal(&owner_);
  Draw(horizontal, set);
  const int32_t w = horizontal.groupWidth / 2, hd = int32_t(0.3 * w);
  // b and t are the lower and upper edge of category 1. With CategoryX 200 and groupWidth 80 they
  // are 200 and 160, and the depth is 12.
  const int32_t b = horizontal.CategoryX(0) + horizontal.groupWidth / 2 - w, t = b - w; // category 1
  // A negative bar runs from its value rightwards, and its front begins d to the right of the
  // value's column.
  const int32_t right = horizontal.areaRight, xr = horizontal.ValueToX(-30) + hd;
  ASSERT_GT(hd, 6);
  // Middle of the front alone: the top face takes the rows from t to t + hd, so with the numbers
  // above the front covers 172 to 200 and the row is 186.
  const int32_t row = (t + hd + b) / 2;
  ASSERT_GT(t, horizontal.plotTop);
  EXPECT_EQ(Pixel(xr + 2, row), kBlue) << "the front from the value's end";
  EXPECT_EQ(Pixel(right - 10 - hd - 2, row), kBlue) << "to 10 + d pixels left of the area's right";
  EXPECT_NE(Pixel(right - 10 - hd + 2, row), kBlue);
  EXPECT_TRUE(Count(row - 2, right - hd + 1, row + 2, right - 1, kBlue).Hatched()) << "the end face reaches the right";
  EXPECT_TRUE(Count(t + 1, xr + hd + 1, t + hd - 1, right - 2 * hd, kBlue).Hatched()) << "the top face";
}

TEST_F(XiBgSideBySideBarGraphTest, OnlyTheFlatKindDrawsPointsWithoutValue) {
  XiBgDataSet set = XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 40}}});
  set->GetPoint(2)->SetNoValue(); // category Q, position 0, value 30
  XiBgSideBySideBarGraphImp flat(&owner_);
  ASSERT_EQ(SetUpGraph(flat, set), kBgDone);
  Clear();
  flat.DrawValues(Window());
  const auto [l, r] = Bar(flat, 1, 0);
  // The point still carries the 30 it was made with, and the flat kind draws the bar from it in
  // spite of the mark.
  EXPECT_EQ(Pixel((l + r) / 2, flat.plotBottom - 3), kBlue);
  XiBg3DSideBySideBarGraphImp deep(&owner_);
  ASSERT_EQ(SetUpGraph(deep, set), kBgDone);
  // Both graphs draw into the same window. Without clearing, the flat graph's blue bar would still
  // stand where the 3-D one is expected to leave a gap.
  Clear();
  deep.DrawValues(Window());
  const auto [dl, dr] = Bar(deep, 1, 0);
  EXPECT_NE(Pixel(dl + 2, deep.plotBottom - 3), kBlue);
}

TEST_F(XiBgSideBySideBarGraphTest, ValueTextsStandAboveTheirBars) {
  XiBgSideBySideBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 40}}})), kBgDone);
  Clear();
  // The bars are not drawn, so whatever is not white above the value's row comes from the texts.
  // The search goes 20 columns past the bar because a text may be wider than its bar.
  graph.DrawValueTexts(Window());
  const auto [l, r] = Bar(graph, 1, 0);
  const int32_t y = graph.ValueToY(30);
  int32_t ink = 0;
  for (int32_t h = l; h < r + 20; ++h)
    for (int32_t v = y - graph.labelHeight; v < y; ++v)
      ink += Pixel(h, v) != kWhite;
  EXPECT_GT(ink, 5) << "\"30\" above category 1's first bar";
}

TEST_F(XiBgSideBySideBarGraphTest, TheFactoriesOfTypesNineAndTenMakeThem) {
  XiBgTestControlScene scene;
  ASSERT_TRUE(scene.created);
  const XiBgControl& control = scene.control;
  const XiBgDataSet set = XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 40}}});
  ASSERT_EQ(control->MakeSideBySideBarGraph(set, 0, "ZZ9", "", "", true, 0), kBgDone);
  EXPECT_EQ(control->GetGraph()->GetKind(), kBgKindSideBySideBar);
  ASSERT_EQ(control->Make3DSideBySideBarGraph(set, 0, "ZZ9", "", "", true, 0), kBgDone);
  EXPECT_EQ(control->GetGraph()->GetKind(), kBgKind3DSideBySideBar);
  EXPECT_TRUE(control->IsScrollBarHorizontal());
  // Five points do not fill two categories of three. The refused call also takes away the graph
  // made just before, so a caller must not go on using the earlier one after a failure.
  EXPECT_EQ(control->Make3DSideBySideBarGraph(XiBgTestSeries({{"P", {1, 2, 3}}, {"Q", {4, 5}}}), 0, "ZZ9", "", "", true, 0),
            kBgShapeMismatch);
  EXPECT_FALSE(control->GetGraph());
}

TEST_F(XiBgSideBySideBarGraphTest, HorizontalGroupsStackTheirBarsUpwardsFromCategoryZero) {
  XiBgHorzSideBySideBarGraphImp flat(&owner_);
  // The vertical kinds accept the same single point, as the OnePoint row of kShapes shows.
  EXPECT_EQ(SetUpGraph(flat, XiBgTestSeries({{"P", {1}}})), kBgTooFewPoints) << "a horizontal kind refuses one point";
  ASSERT_EQ(SetUpGraph(flat, XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 40}}})), kBgDone);
  EXPECT_EQ(flat.IsHorizontal(), true);
  Clear();
  flat.DrawValues(Window());
  const int32_t w = flat.groupWidth / 2;
  // The group's lower edge, from which bars are counted upwards. Category s covers the rows from
  // bottom - (s + 1) * w to bottom - s * w.
  const int32_t bottom = flat.CategoryX(0) + flat.groupWidth / 2;
  EXPECT_EQ(Pixel(flat.plotLeft + 3, bottom - w / 2), kGrey) << "category 0 lowest";
  EXPECT_EQ(Pixel(flat.plotLeft + 3, bottom - w - w / 2), kBlue) << "category 1 above it";
  EXPECT_EQ(Pixel(flat.ValueToX(30) - 3, bottom - w - w / 2), kBlue);
  EXPECT_NE(Pixel(flat.ValueToX(30) + 3, bottom - w - w / 2), kBlue);
  XiBg3DHorzSideBySideBarGraphImp deep(&owner_);
  ASSERT_EQ(SetUpGraph(deep, XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 40}}})), kBgDone);
  Clear();
  deep.DrawValues(Window());
  const int32_t dw = deep.groupWidth / 2, d = int32_t(0.3 * dw);
  const int32_t dBottom = deep.CategoryX(0) + deep.groupWidth / 2;
  EXPECT_EQ(Pixel(deep.plotLeft + 3, dBottom - 2), kGrey) << "the front of category 0";
  EXPECT_EQ(Pixel(deep.plotLeft + 3, dBottom - dw + d + 2), kGrey) << "below category 0's top face";
  EXPECT_EQ(Pixel(deep.plotLeft + d + 3, dBottom - dw - 2), kBlue) << "category 1's front above it";
}

TEST_F(XiBgSideBySideBarGraphTest, HorizontalOverlappingBarsMoveUpByTheOverlap) {
  XiBgOverlappingHorzBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 40}}})), kBgDone);
  Clear();
  graph.DrawValues(Window());
  const int32_t w = graph.groupWidth / 2;
  // Neighbours share a quarter of a bar: w = 30 gives 30 - 7 = 23. The 7 rows from bottom - 30 to
  // bottom - 23 belong to both bars, and blue there proves that category 1 is drawn later.
  const int32_t shift = w - int32_t(0.25 * w);
  const int32_t bottom = graph.CategoryX(0) + graph.groupWidth / 2;
  EXPECT_EQ(Pixel(graph.plotLeft + 3, bottom - 2), kGrey) << "category 0 shows below category 1";
  EXPECT_EQ(Pixel(graph.plotLeft + 3, bottom - shift - 2), kBlue) << "category 1 drawn over it";
  EXPECT_EQ(Pixel(graph.plotLeft + 3, bottom - shift - w + 2), kBlue);
}

TEST_F(XiBgSideBySideBarGraphTest, ThreeDimensionalHorizontalOverlappingBarsShowFrontsAndFacesMovedByTheOverlap) {
  XiBg3DOverlappingHorzBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 40}}})), kBgDone);
  // Zoomed so that the depth exceeds 6 pixels and the end face is wide enough to show its
  // hatching.
  ASSERT_EQ(graph.Zoom(Window(), 3), kBgDone);
  ASSERT_GT(graph.visibleCount, 0);
  Clear();
  graph.DrawValues(Window());
  const int32_t w = graph.groupWidth / 2, d = int32_t(0.3 * w);
  const int32_t shift = w - int32_t(0.25 * w);
  ASSERT_GT(d, 6);
  const int32_t b0 = graph.CategoryX(0) + graph.groupWidth / 2;
  // With w = 40 the shift is 30 and d is 12. If b0 is 240, category 1 covers 170 to 210 and its
  // front starts at row 182, below the top face.
  const int32_t b1 = b0 - shift, t1 = b1 - w; // category 1, drawn over category 0
  ASSERT_GT(t1, graph.plotTop);
  EXPECT_EQ(Pixel(graph.plotLeft + 3, b0 - 2), kGrey) << "category 0's front below category 1";
  EXPECT_EQ(Pixel(graph.plotLeft + 3, b1 - 2), kBlue) << "category 1's front";
  EXPECT_EQ(Pixel(graph.plotLeft + 3, t1 + d + 2), kBlue);
  const int32_t xr = graph.ValueToX(30) - d;
  EXPECT_EQ(Pixel(xr - 2, (t1 + d + b1) / 2), kBlue) << "the front ends d before the value";
  EXPECT_NE(Pixel(xr + d + 2, (t1 + d + b1) / 2), kBlue);
  int32_t blue = 0, white = 0;
  // The end face lies in the d columns between the front's end and the value. The rows stay d away
  // from its lower edge and below the top face, clear of the slanted corners.
  for (int32_t v = t1 + d + 1; v < b1 - d; ++v)
    for (int32_t h = xr + 1; h < xr + d; ++h) {
      blue += Pixel(h, v) == kBlue;
      white += Pixel(h, v) == kWhite;
    }
  EXPECT_GT(blue, 0) << "the hatched end face";
  EXPECT_GT(white, 0);
}

} // namespace

} // namespace xibgsidebysidebargraphtest

namespace xibgoverlappingbargraphtest {

namespace {

//! The overlapping kind with its overlap shifts in reach.
class ShiftsImp : public XiBgOverlappingBarGraphImp {
public:
  using XiBgOverlappingBarGraphImp::XiBgOverlappingBarGraphImp;
  using XiBgOverlappingBarGraphImp::BarOffset;
  using XiBgOverlappingBarGraphImp::TextOffset;
};

struct Overlap {
  int32_t groupWidth;
  int32_t categories;
  // Needs one entry for each category, since the test indexes it by category number.
  std::vector<int32_t> offsets;
};

// The shared quarter is cut to whole pixels once for the total shift, not once per bar. In the
// first row a bar is 90 / 3 = 30 wide: category 1 moves 30 - 7 = 23, category 2 moves 60 - 15 =
// 45, where adding 23 twice would give 46.
const Overlap kOverlaps[] = {
    {90, 3, {0, 23, 45}},
    {100, 4, {0, 19, 38, 57}},
    {90, 1, {0}},
};

class XiBgOverlapTest : public ::testing::TestWithParam<Overlap> {};

TEST_P(XiBgOverlapTest, EachLaterBarMovesByThreeQuartersOfABar) {
  // No owner and no set-up: the shifts are worked out from the two fields filled in by hand here.
  ShiftsImp graph(nullptr);
  graph.groupWidth = GetParam().groupWidth;
  graph.categoryCount = GetParam().categories;
  for (int32_t s = 0; s < GetParam().categories; ++s) {
    EXPECT_EQ(graph.BarOffset(s), GetParam().offsets[size_t(s)]) << s;
    EXPECT_EQ(graph.TextOffset(s, true), GetParam().offsets[size_t(s)]) << "whole bar widths: the same";
  }
}

INSTANTIATE_TEST_SUITE_P(Widths, XiBgOverlapTest, ::testing::ValuesIn(kOverlaps));

class XiBgOverlappingBarGraphTest : public XiBgWindowTest {};

TEST_F(XiBgOverlappingBarGraphTest, LaterCategoriesAreDrawnOverTheEarlierOnes) {
  ShiftsImp graph(&owner_);
  // Position 0 falls from 40 over 30 to 20, so each earlier bar rises above the later one that
  // covers part of it.
  const XiBgDataSet set = XiBgTestSeries({{"P", {40, 20}}, {"Q", {30, 10}}, {"R", {20, 30}}});
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), set, 0, "ZZ9", "", "", 1, 0), kBgDone);
  Clear();
  graph.DrawValues(Window());
  const int32_t left = graph.CategoryX(0) - graph.groupWidth / 2;
  const int32_t w = graph.groupWidth / 3;
  const int32_t row = graph.plotBottom - 3;
  EXPECT_EQ(Pixel(left + 2, row), 0x808080u) << "category 0 shows where nothing covers it";
  // With bars 30 wide, category 0 covers 0 to 30 and category 1 starts at 23. Column 25 lies in
  // both, and the later one must win.
  EXPECT_EQ(Pixel(left + graph.BarOffset(1) + 2, row), 0x0000FFu) << "category 1 over category 0";
  EXPECT_EQ(Pixel(left + graph.BarOffset(2) + w - 3, row), 0xFF0000u) << "category 2 whole";
  EXPECT_EQ(Pixel(left + graph.BarOffset(1) + 2, graph.ValueToY(40) + 3), 0x808080u)
      << "above category 1's top, category 0 shows";
}

class XiBgOverlappingRangeTest : public XiBgWindowTest {
protected:
  //! How many pixels of the window are not white.
  int32_t Inked() {
    int32_t count = 0;
    for (int32_t v = 0; v < Surface().height(); ++v)
      for (int32_t h = 0; h < Surface().width(); ++h)
        count += Pixel(h, v) != 0xFFFFFFu;
    return count;
  }
  template <class Graph>
  void Check() {
    Graph graph(&owner_);
    const XiBgDataSet set = XiBgTestSeries({{"P", {10, 20}}, {"Q", {30, 15}}});
    ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), set, 0, "ZZ9", "", "", 1, 0), kBgDone);
    Clear();
    graph.DrawValues(Window());
    // Shows that the count sees bars at all; without this the zero expected below would prove
    // nothing.
    EXPECT_GT(Inked(), 0) << "the values' own range draws bars";
    // A fixed maximum below the smallest value: no range holds, so no bar is placed.
    graph.SetFixedMaximum(-5);
    // The maximum is fixed after the set-up, so range and scale step have to be worked out again
    // before drawing.
    graph.ComputeValueRange();
    graph.ComputeScaleStep();
    // The state wanted is a maximum of -5 with a minimum of 10, which is neither a range around
    // zero nor one on a single side of it.
    ASSERT_LT(graph.dataMax, 0);
    ASSERT_GE(graph.dataMin, 0);
    Clear();
    graph.DrawValues(Window());
    EXPECT_EQ(Inked(), 0) << "kind " << graph.GetKind();
  }
};

TEST_F(XiBgOverlappingRangeTest, ARangeThatHoldsNoValueDrawsNoBars) {
  Check<XiBgOverlappingBarGraphImp>();
  Check<XiBg3DOverlappingBarGraphImp>();
  Check<XiBgOverlappingHorzBarGraphImp>();
  Check<XiBg3DOverlappingHorzBarGraphImp>();
}

TEST_F(XiBgOverlappingBarGraphTest, TheKindsAndTheirCopiesKeepTheirCodes) {
  XiBgOverlappingBarGraphImp flat(&owner_);
  // Read without any set-up, so the code is in place from construction. The copy must answer the
  // 3-D code and not that of the flat kind.
  EXPECT_EQ(flat.GetKind(), kBgKindOverlappingBar);
  XiBg3DOverlappingBarGraphImp deep(&owner_);
  EXPECT_EQ(deep.GetKind(), kBgKind3DOverlappingBar);
  XiBg3DOverlappingBarGraphImp copy(deep);
  EXPECT_EQ(copy.GetKind(), kBgKind3DOverlappingBar);
}

} // namespace

} // namespace xibgoverlappingbargraphtest
