// Stacked bar graphs drawn into a real framework window on the offscreen host:
// the running totals of every point and the codes of misfitting data, the
// value range from the stacks, the segments of mixed stacks, the 3-D cap drawn
// once per bar, points without value and the value texts' colour.
#include "graphs/kinds/XiBgStkBarGraph.h"

#include "framework/control/XiDrawContext.h"
#include "graphs/tests/XiBgGraphTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

namespace xibgstkbargraphtest {

namespace {

// Expected colours by category: 0 grey, 1 blue, 2 red. Green is kept for the palette entry that a
// test sets itself.
constexpr uint32_t kGrey = 0x808080u, kBlue = 0x0000FFu, kRed = 0xFF0000u, kGreen = 0x00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFu;

// Flattens each level to end, positive total and negative total, in the order of Levels, so that
// whole lists can be compared with ==. Exact comparison of doubles holds here because the test
// values are small whole numbers.
std::vector<std::array<double, 3>> Totals(const XiBgStkBarLikeImp& graph) {
  std::vector<std::array<double, 3>> totals;
  for (const XiBgStackLevel& level : graph.Levels())
    totals.push_back({level.endLevel, level.positiveTotal, level.negativeTotal});
  return totals;
}

class XiBgStkBarGraphTest : public XiBgWindowTest {
protected:
  template <class Graph>
  int32_t SetUpGraph(Graph& graph, const XiBgDataSet& set) {
    return graph.Setup(Window(), XiRect(0, 0, 300, 400), set, 0, "ZZ9", "", "", 1, 0);
  }
  //! The colour of the bar's middle column at the value's row moved by the offset.
  uint32_t At(const XiBgStkBarLikeImp& graph, int32_t m, double value, int32_t offset) {
    // CategoryX is the middle of the bar. Rows grow downwards, so a negative offset looks above
    // the value.
    return Pixel(graph.CategoryX(m), graph.ValueToY(value) + offset);
  }
};

TEST_F(XiBgStkBarGraphTest, EveryPointKeepsTheRunningTotalsOfItsStack) {
  XiBgStkBarGraphImp graph(&owner_);
  ASSERT_EQ(graph.SetDataSet(XiBgTestSeries({{"X", {1, 2}}, {"Y", {3, 4}}, {"Z", {5, 6}}})), kBgDone);
  EXPECT_EQ(graph.categoryCount, 3);
  // The levels follow the points, category by category, while the sums run through the same
  // position of each category. Position 0 adds 1, 3 and 5 to 1, 4 and 9; position 1 adds 2, 4 and
  // 6 to 2, 6 and 12.
  const std::vector<std::array<double, 3>> expected{{1, 1, 0}, {2, 2, 0}, {4, 4, 0},
                                                    {6, 6, 0}, {9, 9, 0}, {12, 12, 0}};
  EXPECT_EQ(Totals(graph), expected);
  // The same graph takes a second data set, and just its three levels may remain.
  ASSERT_EQ(graph.SetDataSet(XiBgTestSeries({{"A", {5}}, {"B", {-3}}, {"C", {2}}})), kBgDone);
  // Positive and negative values pile up separately. After 5 and -3, the value 2 goes on from the
  // positive total and ends at 7, not at -1.
  const std::vector<std::array<double, 3>> mixed{{5, 5, 0}, {-3, 5, -3}, {7, 7, -3}};
  EXPECT_EQ(Totals(graph), mixed);
}

struct Misfit {
  const char* name;
  std::vector<std::pair<const char*, std::vector<double>>> series;
  int32_t code;
  // How many levels are still there after the answer; a refusal for shape does not empty them.
  size_t levels;
};

// UnevenLengths keeps the 3 levels of its first block. ABlockOfTwoNames has enough points for two
// blocks of 2 and keeps all 4, although the names do not fit. The first two rows are refused
// before any level is built.
const Misfit kMisfits[] = {
    {"NoPoints", {}, kBgNoPoints, 0},
    {"OnePoint", {{"X", {1}}}, kBgTooFewPoints, 0},
    {"UnevenLengths", {{"X", {1, 2, 3}}, {"Y", {4, 5}}}, kBgShapeMismatch, 3},
    {"ABlockOfTwoNames", {{"X", {1, 2}}, {"Y", {3}}, {"Z", {4}}}, kBgShapeMismatch, 4},
};

class XiBgStkMisfitTest : public XiBgStkBarGraphTest, public ::testing::WithParamInterface<Misfit> {};

TEST_P(XiBgStkMisfitTest, AnswersItsCodeAndKeepsWhatWasBuilt) {
  XiBg3DStkBarGraphImp graph(&owner_);
  EXPECT_EQ(SetUpGraph(graph, XiBgTestSeries(GetParam().series)), GetParam().code);
  EXPECT_EQ(graph.Levels().size(), GetParam().levels);
}

INSTANTIATE_TEST_SUITE_P(Shapes, XiBgStkMisfitTest, ::testing::ValuesIn(kMisfits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBgStkBarGraphTest, TheValueRangeIsThatOfTheStacksEnds) {
  XiBgStkBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"A", {10}}, {"B", {10}}, {"C", {10}}})), kBgDone);
  // The stack ends at 10, 20 and 30 as it grows, and the range comes from these ends. The largest
  // single value, 10, would cut off two thirds of the bar.
  EXPECT_DOUBLE_EQ(graph.dataMax, 30);
  EXPECT_DOUBLE_EQ(graph.dataMin, 10);
  EXPECT_EQ(graph.scaleMin, 0);
  graph.ComputeValueRange();
  EXPECT_DOUBLE_EQ(graph.scaleMax, 30.4);
  XiBgStkBarGraphImp zeros(&owner_);
  ASSERT_EQ(SetUpGraph(zeros, XiBgTestSeries({{"A", {0, 0}}})), kBgDone);
  // A stack of zeros has no extent, so the scale falls back to 0 to 1 and keeps a height to divide
  // by.
  zeros.ComputeValueRange();
  EXPECT_EQ(zeros.scaleMax, 1);
  EXPECT_EQ(zeros.scaleMin, 0);
}

TEST_F(XiBgStkBarGraphTest, AMixedStackShowsEachCategoryBetweenItsTotals) {
  XiBgStkBarGraphImp graph(&owner_);
  // Position 0 is drawn as -3 to 0 in blue, 0 to 5 in grey and 5 to 7 in red. The probes sit in
  // the middle of these segments.
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"A", {5, 1}}, {"B", {-3, 1}}, {"C", {2, 1}}})), kBgDone);
  Clear();
  graph.DrawValues(Window());
  EXPECT_EQ(At(graph, 0, 2.5, 0), kGrey) << "0 to 5: category A";
  EXPECT_EQ(At(graph, 0, 6, 0), kRed) << "5 to 7: category C";
  EXPECT_EQ(At(graph, 0, -1.5, 0), kBlue) << "-3 to 0: category B";
  EXPECT_NE(At(graph, 0, 7, -3), kRed) << "above the stack";
}

TEST_F(XiBgStkBarGraphTest, ThreeDimensionalStacksGetOneCapAndPassOverPointsWithoutValue) {
  XiBgDataSet set = XiBgTestSeries({{"A", {10, 10}}, {"B", {10, 10}}});
  set->GetPoint(3)->SetNoValue(); // B at position 1
  XiBg3DStkBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  Clear();
  graph.DrawValues(Window());
  // A stack is one bar as wide as its group, so the depth is taken from the whole group: a width
  // of 40 gives d = 12.
  const int32_t half = graph.groupWidth / 2, d = int32_t(0.3 * graph.groupWidth);
  const int32_t left = graph.CategoryX(0) - half;
  EXPECT_EQ(Pixel(left + 2, graph.ValueToY(5)), kGrey) << "A's front";
  EXPECT_EQ(Pixel(left + 2, graph.ValueToY(15)), kBlue) << "B's front";
  int32_t capInk = 0;
  for (int32_t v = graph.ValueToY(20) - d + 1; v < graph.ValueToY(20) + d; ++v)
    for (int32_t h = left + d; h < left + half; ++h)
      capInk += Pixel(h, v) == kBlue;
  EXPECT_GT(capInk, 0) << "B's cap on top of the stack";
  int32_t between = 0;
  // A front starts d below its value's row, and the rows above that are where a cap would lie.
  // Grey there at A's value of 10 would mean that A got a cap of its own under B.
  for (int32_t h = left + d + 1; h < left + half; ++h)
    between += Pixel(h, graph.ValueToY(10) + d - 2) == kGrey;
  EXPECT_EQ(between, 0) << "no cap of A inside the stack";
  const int32_t left1 = graph.CategoryX(1) - half;
  EXPECT_NE(Pixel(left1 + 2, graph.ValueToY(15)), kBlue) << "B without value at position 1";
  EXPECT_DOUBLE_EQ(graph.dataMax, 20) << "the skipped point is no end";
}

TEST_F(XiBgStkBarGraphTest, TheFlatKindDrawsPointsWithoutValueAndWritesInPaletteFifteen) {
  XiBgDataSet set = XiBgTestSeries({{"A", {10, 20}}, {"B", {10, 5}}});
  set->GetPoint(3)->SetNoValue();
  XiBgStkBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  graph.SetPaletteColor(15, XiColor(kGreen));
  Clear();
  graph.DrawValueTexts(Window());
  // The texts are smoothed: count the pixels of a green tint.
  int32_t green = 0, other = 0;
  for (int32_t h = graph.plotLeft; h < graph.areaRight; ++h)
    for (int32_t v = graph.headerBottom; v < graph.plotBottom; ++v) {
      const uint32_t pixel = Pixel(h, v);
      // The texts' edges blend green into white. A half covered pixel of 0x80FF80 has 255 against
      // 128 and counts as green; a pale 0xE0FFE0 has 255 against 224, less than 40 apart, and goes
      // to the others.
      const uint32_t r = pixel >> 16, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
      green += g > r + 40 && g > b + 40;
      other += pixel != kWhite && !(g > r + 40 && g > b + 40);
    }
  EXPECT_GT(green, 20) << "the value texts, the point without value's included";
  EXPECT_LT(other, green);
  EXPECT_EQ(Pixel(5, 5), kWhite);
}

TEST_F(XiBgStkBarGraphTest, HorizontalStacksRunToTheRightOfTheZeroColumn) {
  XiBgStkHrzBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"A", {5, 1}}, {"B", {-3, 1}}, {"C", {2, 1}}})), kBgDone);
  ASSERT_TRUE(graph.IsHorizontal());
  Clear();
  graph.DrawValues(Window());
  // For a horizontal kind CategoryX gives the middle row of the bar, and ValueToX takes the part
  // of ValueToY.
  const int32_t row = graph.CategoryX(0);
  EXPECT_EQ(Pixel(graph.ValueToX(2.5), row), kGrey) << "0 to 5: category A";
  EXPECT_EQ(Pixel(graph.ValueToX(6), row), kRed) << "5 to 7: category C";
  EXPECT_EQ(Pixel(graph.ValueToX(-1.5), row), kBlue) << "-3 to 0: category B";
  EXPECT_NE(Pixel(graph.ValueToX(7) + 3, row), kRed) << "right of the stack";
  XiBg3DStkHrzBarGraphImp deep(&owner_);
  ASSERT_EQ(SetUpGraph(deep, XiBgTestSeries({{"A", {10, 10}}, {"B", {10, 10}}})), kBgDone);
  Clear();
  deep.DrawValues(Window());
  // The depth again comes from the whole group. The fronts are probed two rows above the group's
  // lower edge, away from the top face.
  const int32_t d = int32_t(0.3 * deep.groupWidth);
  const int32_t bottom = deep.CategoryX(0) + deep.groupWidth / 2;
  EXPECT_EQ(Pixel(deep.ValueToX(5), bottom - 2), kGrey) << "A's front";
  EXPECT_EQ(Pixel(deep.ValueToX(15) - d, bottom - 2), kBlue) << "B's front";
}

} // namespace

} // namespace xibgstkbargraphtest
