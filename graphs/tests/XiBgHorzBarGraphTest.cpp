// The horizontal layout and the horizontal bar graphs drawn into a real
// framework window on the offscreen host: value columns and position rows,
// the scale step from the horizontal room, the value labels, flat and 3-D
// bars in every sign range, percentages, and the control's vertical scroll
// bar that scrolls the positions.
#include "graphs/kinds/XiBgHorzBarGraph.h"

#include "framework/control/XiDrawContext.h"
#include "graphs/XiBgControl.h"
#include "graphs/tests/XiBgGraphTestSupport.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiPrefs.h"

#include <QScrollBar>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibghorzbargraphtest {

namespace {

// Grey is the colour expected of the bars' faces, white that of the untouched surface.
constexpr uint32_t kGrey = 0x808080u, kWhite = 0xFFFFFFu;

class XiBgHorzBarGraphTest : public XiBgWindowTest {
protected:
  // Hands back Setup's result unchecked, so the same helper serves tests that expect a refusal.
  // The template lets flat and 3-D graphs share it.
  template <class Graph>
  int32_t SetUpGraph(Graph& graph, const XiBgDataSet& set, uint8_t percentages = 0) {
    return graph.Setup(Window(), XiRect(0, 0, 300, 400), set, 0, "ZZ9", "", "", percentages, 1, 0);
  }
};

TEST_F(XiBgHorzBarGraphTest, TakesOneSeriesOfAtLeastTwoPoints) {
  XiBgHorzBarGraphImp flat(&owner_);
  EXPECT_EQ(SetUpGraph(flat, XiBgTestDataSet({})), kBgNoPoints);
  EXPECT_EQ(SetUpGraph(flat, XiBgTestDataSet({4})), kBgTooFewPoints);
  XiBgDataSet mixed = XiBgTestDataSet({1, 2}, "a");
  // The borrowed point brings its category "b" along. With three points the set is large enough,
  // so the refusal can come only from the second category.
  mixed->AddPoint(XiBgTestDataSet({3}, "b")->GetPoint(0));
  EXPECT_EQ(SetUpGraph(flat, mixed), kBgSeveralCategories);
  XiBg3DHorzBarGraphImp deep(&owner_);
  EXPECT_EQ(SetUpGraph(deep, mixed), kBgSeveralCategories);
}

TEST_F(XiBgHorzBarGraphTest, ValuesRunToTheRightAndPositionsDown) {
  XiBgHorzBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20, 30})), kBgDone);
  // The scale leaves 2 pixels free at the left of the plot and 10 at the right of the area; values
  // are spread over what lies between.
  EXPECT_EQ(graph.ValueToX(graph.scaleMin), graph.plotLeft + 2);
  EXPECT_EQ(graph.ValueToX(graph.scaleMax), graph.areaRight - 10);
  EXPECT_EQ(graph.CategoryCenterY(1), graph.plotTop + graph.categoryWidth + graph.categoryWidth / 2);
  // Rows count from 0, so an index equal to the number of visible rows is the first one outside
  // and gets -1 instead of a position.
  EXPECT_EQ(graph.CategoryCenterY(graph.visibleCount), -1);
  EXPECT_EQ(graph.yLabelChars, 2) << "the longest X label, \"P0\"";
  // Element 1 of the recorded call is the scroll maximum, here the number of points.
  EXPECT_EQ(owner_.scroll[1], 3);
  ASSERT_GE(graph.yLabels.Count(), 2);
  EXPECT_STREQ((*graph.yLabels.SlotAt(0))->Text().GetText(), "0");
  EXPECT_EQ((*graph.yLabels.SlotAt(0))->Y(), graph.xTitleTop);
  const XiBgYLabelImp& last = **graph.yLabels.SlotAt(graph.yLabels.Count() - 1);
  EXPECT_LT(last.X(), graph.ValueToX(graph.scaleMax)) << "the scale maximum gets no label";
  // With minimum equal to maximum there is no range to place a value in, and ValueToX answers -1.
  // Callers have to allow for that.
  graph.scaleMax = graph.scaleMin;
  EXPECT_EQ(graph.ValueToX(5), -1);
}

// A scale range and the minimum expected once ComputeScaleStep has aligned it.
struct Align {
  double minimum, maximum, aligned;
};

// All four ranges span 200 and so share the step of 20. A negative minimum already on a step still
// moves one further down, -100 to -120, while 0 stays. Between steps the next lower one is taken:
// -90 gives -100 and 30 gives 20.
const Align kAligns[] = {{-100, 100, -120}, {-90, 110, -100}, {0, 200, 0}, {30, 230, 20}};

class XiBgHorzScaleTest : public ::testing::TestWithParam<Align> {};

// Needs neither window nor owner: the fields that the step is worked out from are set by hand.
TEST_P(XiBgHorzScaleTest, TheMinimumMovesDownToAStep) {
  XiBgHorzBarGraphImp graph(nullptr);
  // Room for ten labels of "ZZ9" at 10 pixels a digit: a step of 20 for a range of 200.
  graph.valuePicture = "ZZ9";
  graph.labelDigitWidth = 10;
  graph.plotLeft = 0;
  // The 12 makes up for the margins of 2 and 10 pixels at the ends of the scale. That leaves 300
  // pixels, and a label of three characters at 10 pixels each takes 30.
  graph.areaRight = 12 + 10 * 30;
  graph.scaleMin = GetParam().minimum;
  graph.scaleMax = GetParam().maximum;
  graph.ComputeScaleStep();
  EXPECT_DOUBLE_EQ(graph.scaleStep, 20);
  EXPECT_DOUBLE_EQ(graph.scaleMin, GetParam().aligned);
  graph.valuePicture = "";
  // The first call moved the minimum, so it is set again to start the second from a range that is
  // not empty. Seeing the maximum fall to the minimum then proves that the call emptied it.
  graph.scaleMin = -100;
  graph.ComputeScaleStep();
  EXPECT_EQ(graph.scaleMax, graph.scaleMin) << "no picture: no label fits";
}

INSTANTIATE_TEST_SUITE_P(Minimums, XiBgHorzScaleTest, ::testing::ValuesIn(kAligns));

TEST(XiBgHorzScaleEdgeTest, The3DBarsWidenAnEmptyRangeOnlyWhenALabelFits) {
  XiBg3DHorzBarGraphImp graph(nullptr);
  graph.valuePicture = "ZZ9";
  graph.labelDigitWidth = 10;
  graph.plotLeft = 0;
  graph.areaRight = 12 + 10 * 30;
  graph.scaleMin = graph.scaleMax = 5;
  graph.ComputeScaleStep();
  EXPECT_DOUBLE_EQ(graph.scaleMin, 0) << "room for labels: the range becomes 0 to 5";
  EXPECT_DOUBLE_EQ(graph.scaleMax, 5);
  graph.valuePicture = "";
  // The first call left the range at 0 to 5; both ends go back to 5 so that the second call again
  // starts from an empty range.
  graph.scaleMin = graph.scaleMax = 5;
  graph.ComputeScaleStep();
  EXPECT_DOUBLE_EQ(graph.scaleMin, 5) << "no label fits: the range stays as it was, empty";
  EXPECT_DOUBLE_EQ(graph.scaleMax, 5);
}

TEST_F(XiBgHorzBarGraphTest, BarsStartAtThePlotsLeftOrAtTheZeroColumn) {
  XiBgHorzBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20})), kBgDone);
  Clear();
  graph.DrawValues(Window());
  const int32_t row = graph.CategoryCenterY(0);
  // The probes keep 3 pixels away from the bar's ends, clear of its outline.
  EXPECT_EQ(Pixel(graph.plotLeft + 3, row), kGrey);
  EXPECT_EQ(Pixel(graph.ValueToX(10) - 3, row), kGrey);
  EXPECT_EQ(Pixel(graph.ValueToX(10) + 3, row), kWhite);
  XiBgHorzBarGraphImp mixed(&owner_);
  // One value of each sign and a zero: with both signs in the scale the bars start at the column
  // of 0 and run right or left from it.
  ASSERT_EQ(SetUpGraph(mixed, XiBgTestDataSet({10, -10, 0})), kBgDone);
  Clear();
  mixed.DrawValues(Window());
  const int32_t zero = mixed.ValueToX(0);
  // Probed just below the plot's top, above the first bar, where only the zero line can be black.
  EXPECT_EQ(Pixel(zero, mixed.plotTop + 1), 0u) << "the zero line";
  EXPECT_EQ(Pixel(zero + 3, mixed.CategoryCenterY(0)), kGrey);
  EXPECT_EQ(Pixel(zero - 3, mixed.CategoryCenterY(1)), kGrey);
  EXPECT_NE(Pixel(zero - 3, mixed.CategoryCenterY(0)), kGrey);
  EXPECT_NE(Pixel(zero + 3, mixed.CategoryCenterY(2)), kGrey) << "a zero value has no bar";
  // Counts the labels placed exactly at the zero column. The scale is labelled outwards from zero
  // in both directions, and each direction begins with its own label there.
  int32_t zeros = 0;
  for (int32_t i = 0; i < mixed.yLabels.Count(); ++i)
    zeros += (*mixed.yLabels.SlotAt(i))->X() == zero;
  EXPECT_EQ(zeros, 2) << "zero gets a label counting up and one counting down";
}

TEST_F(XiBgHorzBarGraphTest, ThreeDimensionalBarsLeanUpToTheRight) {
  XiBg3DHorzBarGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({30, 20})), kBgDone);
  Clear();
  graph.DrawValues(Window());
  // The depth is three tenths of the bar's thickness, cut to whole pixels: a thickness of 25 gives
  // 7. The front starts this far below the top of the group and ends this far before the value's
  // column, so the depth stays within both.
  const int32_t d = int32_t(graph.groupWidth * 0.3);
  const int32_t top = graph.CategoryCenterY(0) - graph.groupWidth / 2;
  const int32_t end = graph.ValueToX(30) - d;
  EXPECT_EQ(Pixel(graph.plotLeft + 5, top + d + 3), kGrey) << "the front";
  EXPECT_EQ(Pixel(end - 3, top + d + 3), kGrey);
  int32_t hatched = 0, white = 0;
  // Walks along the middle of the top face and wants both colours, because a single probe could
  // hit either a line of the hatching or a gap.
  for (int32_t h = graph.plotLeft + d + 2; h < end - 2; ++h) {
    hatched += Pixel(h, top + d / 2) == kGrey;
    white += Pixel(h, top + d / 2) == kWhite;
  }
  EXPECT_GT(hatched, 0) << "the top face is hatched";
  EXPECT_GT(white, 0);
}

TEST_F(XiBgHorzBarGraphTest, PercentagesAreOfThePositiveTotal) {
  XiBgHorzBarGraphImp graph(&owner_);
  // The total is 1 + 3 = 4, which gives 25 and 75 percent. Counting -2 in would make it 2 and the
  // shares 50 and 150. The negative value has no share and is shown as a number.
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({1, 3, -2}), 1), kBgDone);
  Clear();
  // Only the texts are drawn, without bars or grid, so any pixel that is not white comes from
  // them.
  graph.DrawValueTexts(Window());
  int32_t ink = 0;
  for (int32_t h = graph.plotLeft; h < graph.areaRight; ++h)
    for (int32_t v = graph.plotTop; v < graph.plotBottom; ++v)
      ink += Pixel(h, v) != kWhite;
  EXPECT_GT(ink, 30) << "\"25.00 %\", \"75.00 %\" and \"-2\"";
}

TEST_F(XiBgHorzBarGraphTest, TheWholeGraphDrawsStripesLabelsAndADottedGrid) {
  XiBgHorzBarGraphImp graph(&owner_);
  graph.SetXAxisTitle("Month");
  ASSERT_EQ(SetUpGraph(graph, XiBgTestDataSet({10, 20, 30, 15})), kBgDone);
  // The 0 means not hidden: the dots counted further down need the grid to be drawn.
  graph.SetGridHidden(Window(), 0, true);
  // Labels 1 and 2 are read below, so at least three must exist.
  ASSERT_GE(graph.yLabels.Count(), 3);
  Clear();
  graph.Draw(Window());
  // The stripes run just under the plot and change colour at each value label, so the columns of
  // the labels tell which colour to expect.
  const int32_t stripeRow = graph.plotBottom + 2;
  const int32_t c1 = (*graph.yLabels.SlotAt(1))->X(), c2 = (*graph.yLabels.SlotAt(2))->X();
  EXPECT_EQ(Pixel(graph.plotLeft + 6, stripeRow), 0x404040u) << "before label 1: the first colour";
  EXPECT_EQ(Pixel((c1 + c2) / 2, stripeRow), 0xC0C0C0u) << "between labels 1 and 2: the second";
  int32_t dots = 0;
  const int32_t row = graph.CategoryCenterY(3);
  // Row 3 holds the value 15, half of the largest, so its bar leaves a wide stretch of background.
  // Black pixels there can only be the grid.
  for (int32_t h = graph.ValueToX(15) + 3; h < graph.areaRight - 10; ++h)
    dots += Pixel(h, row) == 0u;
  EXPECT_GT(dots, 3) << "grid dots right of the last bar";
  int32_t titleInk = 0;
  // The title has the strip between the area's left edge and the row labels to itself, so any ink
  // there is the title's.
  for (int32_t h = graph.areaLeft + 2; h < graph.yLabelLeft; ++h)
    for (int32_t v = graph.headerBottom; v < graph.plotBottom; ++v)
      titleInk += Pixel(h, v) != kWhite;
  EXPECT_GT(titleInk, 10) << "the X axis title turned at the left";
}

TEST_F(XiBgHorzBarGraphTest, TheControlScrollsTheRowsWithAVerticalBar) {
  XiBgTestControlScene scene;
  ASSERT_TRUE(scene.created);
  const XiBgControl& control = scene.control;
  XiBgDataSet set(new XiBgDataSetImp);
  // Forty rows are more than the control can show at once, so there is something to scroll. The
  // values repeat from 1 to 7.
  for (int32_t i = 0; i < 40; ++i)
    set->AddPoint(XiBgTestDataSet({double(i % 7 + 1)})->GetPoint(0));
  ASSERT_EQ(control->MakeHorzBarGraph(set, 0, "ZZ9", "", "", false, true, 0), kBgDone);
  EXPECT_EQ(control->GetGraph()->GetKind(), kBgKindHorzBar);
  EXPECT_FALSE(control->IsScrollBarHorizontal());
  // The control is 380 pixels wide and the graph gives up the width of the scroll bar at its
  // right.
  EXPECT_EQ(control->GetGraph()->graphRect.right, 380 - int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)));
  // The cast is not checked at run time; it relies on the host keeping a QScrollBar for the
  // control's scroll bar.
  auto* bar = static_cast<QScrollBar*>(XinWindowHostGet(control->GetScrollBar(), nullptr));
  ASSERT_NE(bar, nullptr);
  EXPECT_EQ(bar->orientation(), Qt::Vertical);
  const int32_t visible = control->GetGraph()->visibleCount;
  // With more than two rows visible, a page is at least two rows and cannot be confused with a
  // step of one.
  ASSERT_GT(visible, 2);
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // A page moves one row less than is visible, so the last row seen becomes the first: with 10
  // visible, row 9 leads.
  EXPECT_EQ(control->GetGraph()->firstVisible, visible - 1);
  // The same control takes a second graph, which replaces the first; GetGraph has to be asked
  // again after it.
  ASSERT_EQ(control->Make3DHorzBarGraph(set, 0, "ZZ9", "", "", false, true, 0), kBgDone);
  EXPECT_EQ(control->GetGraph()->GetKind(), kBgKind3DHorzBar);
}

} // namespace

} // namespace xibghorzbargraphtest
