// The graph object: layout bands, value range, scale step, rows of values,
// zoom, scrolling, print pages and the label builders.
#include "graphs/XiBgObject.h"

#include "graphs/tests/XiBgGraphTestSupport.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

//! A graph with fixed measurements, as a font of fixed metrics gives them.
class XiBgObjectTest : public ::testing::Test {
protected:
  // Runs before every test, so a measurement changed in one test does not reach the next. The
  // rectangle is 300 rows by 400 columns, and the expected numbers below depend on these values.
  void SetUp() override {
    graph_.graphRect = XiRect(0, 0, 300, 400);
    graph_.axisTitleHeight = 20;
    graph_.labelHeight = 16;
    graph_.labelDigitWidth = 9;
    graph_.legendHeight = 14;
    graph_.titleHeight = 22;
    graph_.subtitleHeight = 18;
    graph_.yLabelChars = 7;
    graph_.xLabelGap = 4;
  }
  void Fill(std::initializer_list<double> values) { (void)graph_.SetDataSet(XiBgTestDataSet(values)); }

  // Must stay above graph_, which is built with its address and is destroyed first.
  XiBgTestOwner owner_;
  XiBgTestGraphImp graph_{&owner_};
};

TEST_F(XiBgObjectTest, LayoutDividesTheRectangleIntoBands) {
  graph_.titleCount = 2;
  graph_.xLabelLines = 2;
  graph_.categoryCount = 2;
  ASSERT_TRUE(graph_.ComputeLayout());
  EXPECT_EQ(graph_.layoutValid, 1);
  // Edges name the last pixel inside the rectangle: 300 rows end at 299 and 400 columns at 399.
  EXPECT_EQ(graph_.areaBottom, 299);
  EXPECT_EQ(graph_.areaRight, 399);
  EXPECT_EQ(graph_.yLabelLeft, 23);
  EXPECT_EQ(graph_.titleBottom, 28);
  EXPECT_EQ(graph_.headerBottom, 52);
  EXPECT_EQ(graph_.plotTop, 68);
  // The label column starts at 23 and holds seven digits of nine pixels: 23 + 63 = 86.
  EXPECT_EQ(graph_.plotLeft, 86);
  EXPECT_EQ(graph_.xTitleTop, 273);
  EXPECT_EQ(graph_.legendTop, 253) << "two categories reserve a legend band";
  EXPECT_EQ(graph_.xLabelLine3Top, 233);
  EXPECT_EQ(graph_.xLabelLine2Top, 213);
  EXPECT_EQ(graph_.xLabelTop, 213);
  EXPECT_EQ(graph_.plotBottom, 209);
}

TEST_F(XiBgObjectTest, OneCategoryReservesNoLegendAndNoTitleLeavesNoHeader) {
  graph_.categoryCount = 1;
  ASSERT_TRUE(graph_.ComputeLayout());
  EXPECT_EQ(graph_.headerBottom, 0);
  // Equal tops mean a legend band of no height.
  EXPECT_EQ(graph_.legendTop, graph_.xTitleTop);
  EXPECT_EQ(graph_.xLabelLine3Top, graph_.legendTop - 20);
  EXPECT_EQ(graph_.xLabelTop, graph_.xLabelLine3Top);
}

TEST_F(XiBgObjectTest, ARectangleSmallerThanTheBandsFailsTheLayout) {
  graph_.graphRect = XiRect(0, 0, 60, 400);
  EXPECT_FALSE(graph_.ComputeLayout());
  EXPECT_EQ(graph_.layoutValid, 0);
  // Too narrow this time: the Y title and the label column alone need 86 columns, more than the 80
  // given.
  graph_.graphRect = XiRect(0, 0, 300, 80);
  EXPECT_FALSE(graph_.ComputeLayout());
  // Resize takes its rectangle from the owner, so changing graphRect alone would not make it fail.
  owner_.rect = XiRect(0, 0, 300, 80);
  EXPECT_EQ(graph_.Resize(XiBgWindow()), kBgTooSmall) << "the owner's rectangle is too small as well";
}

// The list does not own its numbers. They stay alive because kRangeCases is a static array, which
// must hold for any case added elsewhere.
struct RangeCase {
  std::initializer_list<double> values;
  double scaleMax;
  double scaleMin;
};

// The head room is two percent of the data's span. For 3, 7, 12 the span is 9, so the top is 12 +
// 0.18, while the bottom of positive data is 0. With -3 and -7 the maximum counts as 0, the span
// is 7, and the scale runs from -7.14 to 0.14. Zeros alone give 0 to 1, so the range is never
// empty.
const RangeCase kRangeCases[] = {
    {{3, 7, 12}, 12.18, 0},
    {{-5, 10}, 10.3, -5.3},
    {{0, 0, 0}, 1, 0},
    {{-3, -7}, 0.14, -7.14},
};

class XiBgValueRangeTest : public XiBgObjectTest, public ::testing::WithParamInterface<RangeCase> {};

TEST_P(XiBgValueRangeTest, TheScaleHasTwoPercentHeadRoom) {
  Fill(GetParam().values);
  graph_.ComputeValueRange();
  EXPECT_NEAR(graph_.scaleMax, GetParam().scaleMax, 1e-9);
  EXPECT_NEAR(graph_.scaleMin, GetParam().scaleMin, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Values, XiBgValueRangeTest, ::testing::ValuesIn(kRangeCases));

TEST_F(XiBgObjectTest, AFixedMaximumScansTheDataForTheMinimumOnly) {
  Fill({40, 20, 60});
  graph_.SetFixedMaximum(100);
  graph_.ComputeValueRange();
  EXPECT_EQ(graph_.dataMax, 100);
  EXPECT_EQ(graph_.dataMin, 20);
}

// The smallest value present is 5, yet the minimum stays 0, because point 0 has no value to start
// it from.
TEST_F(XiBgObjectTest, APointZeroWithoutValueKeepsTheMinimumAtZero) {
  XiBgDataSet set = XiBgTestDataSet({1, 5, 9, 7});
  set->GetPoint(0)->SetNoValue();
  (void)graph_.SetDataSet(set);
  graph_.ComputeValueRange();
  EXPECT_EQ(graph_.dataMin, 0);
  EXPECT_EQ(graph_.dataMax, 9);
}

// The range -5.3 to 10.3 spans 15.6. The 200 rows hold ten labels of 20, which gives 1.56 a label,
// raised to 2. The minimum then moves down to a multiple of the step, -6, while the maximum stays
// at 10.3.
TEST_F(XiBgObjectTest, TheStepIsNiceAndANegativeMinimumMovesDown) {
  Fill({-5, 10});
  graph_.ComputeValueRange();
  graph_.plotTop = 0;
  graph_.plotBottom = 200;
  graph_.labelHeight = 20;
  graph_.ComputeScaleStep();
  EXPECT_EQ(graph_.scaleStep, 2);
  EXPECT_EQ(graph_.scaleMin, -6);
  EXPECT_NEAR(graph_.scaleMax, 10.3, 1e-9);
}

TEST_F(XiBgObjectTest, NoLabelRowsCollapseTheScale) {
  Fill({1, 2});
  graph_.ComputeValueRange();
  // A plot of no height has no room for a label. Both ends of the scale become equal, and ValueToY
  // must answer -1 instead of dividing by the empty range.
  graph_.plotTop = graph_.plotBottom = 100;
  graph_.ComputeScaleStep();
  EXPECT_EQ(graph_.scaleMax, graph_.scaleMin);
  EXPECT_EQ(graph_.ValueToY(1), -1);
}

TEST_F(XiBgObjectTest, AFixedMaximumBelowTheDataGivesAnEmptyScaleInsteadOfLooping) {
  Fill({1, 2, 3});
  graph_.SetFixedMaximum(-5);
  graph_.categoryCount = 1;
  graph_.visibleCount = 3;
  ASSERT_TRUE(graph_.ComputeLayout());
  graph_.ComputeValueRange();
  // Makes sure the scale really is upside down, as otherwise the empty label list below would
  // prove nothing about this case.
  ASSERT_LT(graph_.scaleMax, graph_.scaleMin);
  graph_.ComputeScaleStep();
  graph_.BuildYLabels();
  EXPECT_EQ(graph_.yLabels.Count(), 0);
}

struct StepCase {
  double x;
  double step;
};

// The steps are 1, 2, 4 or 7.5 times a power of ten, and the result is the first one not below x:
// 260 becomes 400 and 0.07 becomes 0.075. A value that is already nice stays, so 1 gives 1 but
// 1.0001 gives 2.
const StepCase kStepCases[] = {{0.3, 0.4}, {3, 4},  {6, 7.5},     {10, 10},      {12, 20},
                               {260, 400}, {1, 1},  {1.0001, 2},  {0.07, 0.075}, {1.56, 2}};

class XiBgNiceStepTest : public XiBgObjectTest, public ::testing::WithParamInterface<StepCase> {};

TEST_P(XiBgNiceStepTest, RaisesTheStepToANiceValue) {
  EXPECT_NEAR(graph_.NiceStep(GetParam().x), GetParam().step, 1e-12);
}

INSTANTIATE_TEST_SUITE_P(Steps, XiBgNiceStepTest, ::testing::ValuesIn(kStepCases));

TEST_F(XiBgObjectTest, NiceStepOfABadArgumentIsOne) {
  EXPECT_EQ(graph_.NiceStep(0), 1);
  EXPECT_EQ(graph_.NiceStep(-3), 1);
  EXPECT_EQ(graph_.NiceStep(std::nan("")), 1);
  EXPECT_EQ(graph_.NiceStep(HUGE_VAL), 1);
}

TEST_F(XiBgObjectTest, RowsOfValuesTruncateAndFarValuesAreClampedInsteadOfOverflowing) {
  graph_.plotTop = 10;
  graph_.plotBottom = 110;
  graph_.scaleMin = 0;
  graph_.scaleMax = 3;
  EXPECT_EQ(graph_.ValueToY(0), 110);
  // A hundred rows over a range of 3 give 33.3 rows per unit, cut towards zero on both sides of
  // the axis: 33 for 1 and 33 for -1.
  EXPECT_EQ(graph_.ValueToY(1), 110 - 33);
  EXPECT_EQ(graph_.ValueToY(-1), 110 + 33);
  // Converting a double beyond the int32_t range is undefined in C++, so such values are limited
  // first. They must still land far outside the plot on the proper side.
  EXPECT_LT(graph_.ValueToY(1e300), -1000000);
  EXPECT_GT(graph_.ValueToY(-1e300), 1000000);
  EXPECT_EQ(graph_.ValueToY(std::nan("")), 0);
}

TEST_F(XiBgObjectTest, YLabelsStartAtTheScaleMinimumAndAreBounded) {
  Fill({10, 20, 30});
  graph_.visibleCount = 3;
  // The layout comes first because the step depends on the plot's height, and the labels need the
  // finished range and step.
  ASSERT_TRUE(graph_.ComputeLayout());
  graph_.ComputeValueRange();
  graph_.ComputeScaleStep();
  graph_.BuildYLabels();
  ASSERT_GT(graph_.yLabels.Count(), 1);
  EXPECT_EQ((*graph_.yLabels.SlotAt(0))->Y(), graph_.plotBottom);
  EXPECT_STREQ((*graph_.yLabels.SlotAt(0))->Text().GetText(), "0") << "zero takes the negative picture";
  graph_.scaleStep = 1e-300; // a step far too small for the range
  graph_.BuildYLabels();
  EXPECT_LE(graph_.yLabels.Count(), 10000);
}

TEST_F(XiBgObjectTest, ZoomLevelsScaleThePositionWidth) {
  Fill({1, 2, 3});
  graph_.baseCategoryWidth = 30;
  // Level 0 is a quarter of the base width, 30 / 4 cut to 7; level 4 is four times it, and level 2
  // the base itself.
  graph_.SetZoom(0);
  EXPECT_EQ(graph_.categoryWidth, 7);
  graph_.SetZoom(4);
  EXPECT_EQ(graph_.categoryWidth, 120);
  for (int32_t bad : {-1, 5, 1000}) {
    graph_.SetZoom(bad);
    EXPECT_EQ(graph_.categoryWidth, 30) << "a level outside 0 to 4 counts as 100%";
  }
  graph_.baseCategoryWidth = 0;
  graph_.SetZoom(2);
  EXPECT_EQ(graph_.visibleCount, 0) << "no division by a zero width";
}

TEST_F(XiBgObjectTest, VisiblePositionsAreCappedAndToldToTheOwner) {
  Fill({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  graph_.baseCategoryWidth = 40;
  graph_.SetZoom(2);
  // left = 20 + 63 + 3 = 86, right = 399: (399 - 86 - 2) / 40 + 1 = 8.
  EXPECT_EQ(graph_.visibleCount, 8);
  EXPECT_EQ(owner_.scroll, (std::array<int32_t, 4>{1, 10, 8, 1}));
  // At a width of 10 there would be room for 311 / 10 + 1 = 32 positions, so the count is cut to
  // the ten points.
  graph_.SetZoom(0);
  EXPECT_EQ(graph_.visibleCount, 10);
  graph_.printing = 1;
  // Read after the earlier zooms, so the comparison covers just the call made while printing.
  const int32_t calls = owner_.scrollCalls;
  graph_.SetZoom(2);
  EXPECT_EQ(owner_.scrollCalls, calls) << "printing leaves the scroll bar alone";
}

TEST_F(XiBgObjectTest, ScrollingKeepsTheWindowInsideThePoints) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int32_t i = 0; i < 40; ++i)
    set->AddPoint(XiBgTestDataSet({double(i)})->GetPoint(0));
  (void)graph_.SetDataSet(set);
  graph_.visibleCount = 10;
  graph_.firstVisible = 1;
  EXPECT_TRUE(graph_.Scroll(-3, 1));
  EXPECT_EQ(graph_.firstVisible, 0);
  // With 40 points and 10 visible the last start is 30, so 50 is cut to that. Moving on from there
  // changes nothing, which is why the next call returns false.
  EXPECT_TRUE(graph_.Scroll(50, 0));
  EXPECT_EQ(graph_.firstVisible, 30);
  EXPECT_FALSE(graph_.Scroll(5, 1));
  EXPECT_FALSE(graph_.Scroll(5, 7)) << "other modes change nothing";
  EXPECT_TRUE(graph_.Scroll(INT32_MIN, 1));
  EXPECT_EQ(graph_.firstVisible, 0);
}

TEST_F(XiBgObjectTest, PrintPagesStepThroughThePositions) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int32_t i = 0; i < 25; ++i)
    set->AddPoint(XiBgTestDataSet({double(i)})->GetPoint(0));
  (void)graph_.SetDataSet(set);
  graph_.visibleCount = 10;
  // With 25 points and ten to a page, the pages start at 0, 10 and 20. The last has five points
  // left, so visibleCount shrinks to 5.
  EXPECT_EQ(graph_.NextPrintPage(), kBgDone);
  EXPECT_EQ(graph_.firstVisible, 10);
  EXPECT_EQ(graph_.NextPrintPage(), kBgDone);
  EXPECT_EQ(graph_.visibleCount, 5);
  EXPECT_EQ(graph_.NextPrintPage(), kBgNoFurtherPage);
  // With nothing visible a page would never advance, so the answer must be that there is no
  // further page; a print loop would otherwise not end.
  graph_.visibleCount = 0;
  EXPECT_EQ(graph_.NextPrintPage(), kBgNoFurtherPage);
}

TEST_F(XiBgObjectTest, TheCopySharesHandlesCopiesValuesAndStartsWithoutLabels) {
  Fill({1, 2, 3});
  graph_.title = "Sales";
  graph_.SetPaletteColor(3, XiColor(0x123456u));
  // An index far outside the palette; entry 3 must still read back unchanged through the copy.
  graph_.SetPaletteColor(99, XiColor(0x1u));
  XiBgTestGraphImp copy(graph_);
  EXPECT_TRUE(copy.dataSet.Equals(graph_.dataSet));
  EXPECT_STREQ(copy.title.GetText(), "Sales");
  EXPECT_EQ(copy.GetPaletteColor(3).Value(), 0x123456u);
  EXPECT_EQ(copy.categories.Count(), 0);
  EXPECT_EQ(copy.ClassId(), XiBgObjectImp::StaticClassId());
}

TEST_F(XiBgObjectTest, DefaultColoursAreThePalettesAndUnsetMarks) {
  EXPECT_EQ(graph_.GetPaletteColor(0).Value(), 0x808080u);
  EXPECT_EQ(graph_.GetPaletteColor(15).Value(), 0x000000u);
  EXPECT_EQ(graph_.shadePalette[14].Value(), 0x603000u);
  // The value has a bit above the 24 used for red, green and blue, so it cannot be mistaken for a
  // real colour.
  EXPECT_EQ(graph_.GetAxisColor().Value(), 0x80000000u);
  EXPECT_EQ(graph_.GetOutlineColor().Value(), 0x80000000u);
  EXPECT_EQ(graph_.GetStripeColor1().Value(), 0x404040u);
  EXPECT_EQ(graph_.GetStripeColor2().Value(), 0xC0C0C0u);
  EXPECT_EQ(graph_.gridHidden, 1);
  EXPECT_EQ(graph_.zoomLevel, 2);
}

} // namespace
