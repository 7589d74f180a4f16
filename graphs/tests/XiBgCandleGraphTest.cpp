// The candle graph drawn into a real framework window on the offscreen host:
// steps and texts in eighths, the range from highs and lows, wicks and bodies
// in their colours by zoom, labels of points without value, and the candle
// factory's failure that keeps the graph shown.
#include "graphs/kinds/XiBgCandleGraph.h"

#include "graphs/XiBgControl.h"
#include "framework/control/XiDrawContext.h"
#include "graphs/tests/XiBgGraphTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace xibgcandlegraphtest {

namespace {

// Expected pixel values as red, green and blue bytes without alpha, so 0xFF0000 is pure red.
constexpr uint32_t kGrey = 0x808080u, kBlue = 0x0000FFu, kRed = 0xFF0000u, kWhite = 0xFFFFFFu;

struct Candle {
  double open, high, low, close;
};

// Builds one point per candle, labelled D0, D1 and so on. One call gives all its points the same
// series, so a set with two series has to be put together from two calls.
XiBgDataSet Candles(const std::vector<Candle>& candles, const char* series = "") {
  XiBgDataSet set(new XiBgDataSetImp);
  int32_t i = 0;
  for (const Candle& candle : candles) {
    XiBgDataPoint point(new XiBgDataPointImp);
    point->SetTextLabel(XiString(("D" + std::to_string(i++)).c_str()), 0, series);
    point->SetCandle(XiHandle<XiDateTimeImp>(), candle.open, candle.high, candle.low, candle.close, series);
    set->AddPoint(point);
  }
  return set;
}

struct Step {
  double x, step;
};

// Below one the step is a binary fraction: 0.3 becomes 3/8, 0.1 becomes 1/8 and 0.05 becomes 1/16.
// Zero, negative numbers and NaN, which have no usable size, come back as 1.
const Step kSteps[] = {{2, 4}, {0.3, 0.375}, {3, 4}, {12, 20}, {0.1, 0.125}, {0.05, 0.0625},
                       {0, 1}, {-2, 1}, {std::numeric_limits<double>::quiet_NaN(), 1}};

class XiBgCandleStepTest : public ::testing::TestWithParam<Step> {};

TEST_P(XiBgCandleStepTest, StepsBelowOneAreEighths) {
  // NiceStep works from its argument alone here, so the graph needs neither an owner nor a set-up.
  XiBgCandleGraphImp graph(nullptr);
  EXPECT_DOUBLE_EQ(graph.NiceStep(GetParam().x), GetParam().step) << GetParam().x;
}

INSTANTIATE_TEST_SUITE_P(Steps, XiBgCandleStepTest, ::testing::ValuesIn(kSteps));

struct Eighths {
  const char* number;
  double value;
  const char* text;
};

// The fraction is reduced, so .500 is 1/2 and not 4/8. A zero gives a single blank instead of "0",
// and a number with fewer than three digits after its point loses the fraction: "3.1" becomes "3".
const Eighths kEighths[] = {
    {"12.375", 12.375, "12 3/8"}, {"0.500", 0.5, "0 1/2"}, {"3.875", 3.875, "3 7/8"}, {"12.000", 12, "12"},
    {"0.000", 0, " "},            {"7", 7, "7"},           {"3.1", 3.1, "3"},
};

class XiBgCandleEighthsTest : public ::testing::TestWithParam<Eighths> {};

TEST_P(XiBgCandleEighthsTest, TheThreeDigitsAfterThePointBecomeAFraction) {
  EXPECT_STREQ(XiBgCandleGraphImp::EighthsText(GetParam().number, GetParam().value).GetText(), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Texts, XiBgCandleEighthsTest, ::testing::ValuesIn(kEighths));

class XiBgCandleGraphTest : public XiBgWindowTest {
protected:
  // XiRect takes top, left, bottom, right, so the graph is 300 high and 400 wide. The set-up code
  // is handed back unchecked, because some tests expect a refusal.
  int32_t SetUpGraph(XiBgCandleGraphImp& graph, const XiBgDataSet& set) {
    return graph.Setup(Window(), XiRect(0, 0, 300, 400), set, 0, "ZZ9.999", "", "", 1, 0);
  }
};

TEST_F(XiBgCandleGraphTest, TakesOneSeriesOfAtLeastTwoRecords) {
  XiBgCandleGraphImp graph(&owner_);
  EXPECT_EQ(SetUpGraph(graph, Candles({})), kBgNoPoints);
  EXPECT_EQ(SetUpGraph(graph, Candles({{1, 2, 0, 1}})), kBgTooFewPoints);
  XiBgDataSet two = Candles({{1, 2, 0, 1}}, "a");
  // The point of series b is moved into the set of series a. With two records the count is
  // sufficient, so the answer comes from the check for several series.
  two->AddPoint(Candles({{1, 2, 0, 1}}, "b")->GetPoint(0));
  EXPECT_EQ(SetUpGraph(graph, two), kBgSeveralCategories);
}

TEST_F(XiBgCandleGraphTest, TheRangeRunsFromTheLowsToTheHighs) {
  XiBgCandleGraphImp graph(&owner_);
  // The lowest low is 10 and the highest high 110. Their span of 100 gets a margin of 2% at both
  // ends, which gives 8 and 112; opens and closes lie inside and have no effect.
  ASSERT_EQ(SetUpGraph(graph, Candles({{50, 110, 40, 60}, {30, 70, 10, 20}})), kBgDone);
  graph.ComputeValueRange();
  EXPECT_DOUBLE_EQ(graph.scaleMax, 112);
  EXPECT_DOUBLE_EQ(graph.scaleMin, 8);
}

TEST_F(XiBgCandleGraphTest, RisingBodiesAreBlueFallingOnesRedOverAGreyWick) {
  XiBgCandleGraphImp graph(&owner_);
  // One candle rises, one falls and one is unchanged. They share the high 13 and the low 9, so
  // 12.5 and 9.5 hit nothing but the wick, while 11 lies in the middle of the first two bodies.
  ASSERT_EQ(SetUpGraph(graph, Candles({{10, 13, 9, 12}, {12, 13, 9, 10}, {11, 13, 9, 11}})), kBgDone);
  EXPECT_EQ(graph.wickWidth, 4) << "at 100%";
  Clear();
  graph.DrawValues(Window());
  const int32_t half = graph.groupWidth / 2;
  for (int32_t i = 0; i < 2; ++i) {
    const int32_t x = graph.CategoryX(i);
    EXPECT_EQ(Pixel(x, graph.ValueToY(12.5)), kGrey) << "the wick above the body of " << i;
    EXPECT_EQ(Pixel(x, graph.ValueToY(9.5)), kGrey) << "the wick below the body of " << i;
    EXPECT_EQ(Pixel(x + 3, graph.ValueToY(12.5)), kWhite) << "the wick is 4 pixels wide";
    // Two pixels in from the left edge of the body keeps the sample clear of the wick at its
    // centre.
    EXPECT_EQ(Pixel(x - half + 2, graph.ValueToY(11)), i == 0 ? kBlue : kRed);
  }
  EXPECT_NE(Pixel(graph.CategoryX(2) - half + 2, graph.ValueToY(11)), kBlue) << "an unchanged price does not rise";
  // The wick follows the zoom factor: 4 pixels at 100% become 1 at level 0, which is 25%, and 16
  // at level 4, which is 400%.
  graph.SetZoom(0);
  EXPECT_EQ(graph.wickWidth, 1);
  graph.SetZoom(4);
  EXPECT_EQ(graph.wickWidth, 16);
}

TEST_F(XiBgCandleGraphTest, ARecordWithoutValueKeepsAnEmptyLabelInItsPlace) {
  XiBgDataSet set = Candles({{1, 2, 0, 1}, {1, 2, 0, 1}, {1, 2, 0, 1}});
  // The value is taken from the middle record. Were its label left out instead of emptied, D2
  // would move into slot 1, under the wrong candle.
  set->GetPoint(1)->SetNoValue();
  XiBgCandleGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  ASSERT_EQ(graph.xLabels.Count(), 3);
  EXPECT_STREQ((*graph.xLabels.SlotAt(0))->Line(0).GetText(), "D0");
  EXPECT_STREQ((*graph.xLabels.SlotAt(1))->Line(0).GetText(), "");
  EXPECT_STREQ((*graph.xLabels.SlotAt(2))->Line(0).GetText(), "D2") << "the third date stays on the third candle";
}

TEST_F(XiBgCandleGraphTest, ValueTextsAreTheHighsInEighths) {
  XiBgCandleGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, Candles({{10, 13.375, 9, 12}, {12, 13, 9, 10}})), kBgDone);
  Clear();
  graph.DrawValueTexts(Window());
  // Counts non-white pixels in the strip just above the high of the first candle. The exact shapes
  // depend on the font, so a minimum amount of ink is checked; the candles themselves are not
  // drawn here.
  int32_t ink = 0;
  const int32_t y = graph.ValueToY(13.375);
  for (int32_t h = graph.plotLeft; h < graph.CategoryX(0) + graph.categoryWidth / 2; ++h)
    for (int32_t v = y - graph.labelHeight; v < y; ++v)
      ink += Pixel(h, v) != kWhite;
  EXPECT_GT(ink, 10) << "\"13 3/8\" above the first candle";
}

TEST_F(XiBgCandleGraphTest, AFailedCandleFactoryKeepsTheGraphShown) {
  XiBgTestControlScene scene;
  ASSERT_TRUE(scene.created);
  const XiBgControl& control = scene.control;
  ASSERT_EQ(control->MakeCandleGraph(Candles({{1, 2, 0, 1}, {1, 3, 0, 2}}), 0, "ZZ9", "", "", true, 0), kBgDone);
  const XiBgObject shown = control->GetGraph();
  EXPECT_EQ(shown->GetKind(), kBgKindCandle);
  EXPECT_EQ(control->MakeCandleGraph(Candles({{1, 2, 0, 1}}), 0, "ZZ9", "", "", true, 0), kBgTooFewPoints);
  EXPECT_EQ(control->GetGraph().Get(), shown.Get()) << "unlike the bar factories";
  // The same too short data through a bar factory takes the shown graph away, so callers cannot
  // treat the two failures alike.
  ASSERT_EQ(control->MakeBarGraph(Candles({{1, 2, 0, 1}}), 0, "ZZ9", "", "", false, true, 0), kBgTooFewPoints);
  EXPECT_FALSE(control->GetGraph());
}

} // namespace

} // namespace xibgcandlegraphtest
