// Point, line and curve graphs drawn into a real framework window on the
// offscreen host: the series check of every kind, the cubic of a segment
// against a known cubic, the straight chord of a two-point curve, lines that
// run across points without value, markers growing for print, and the
// with-points pairs made through the graph control.
#include "graphs/kinds/XiBgCurveGraph.h"
#include "graphs/kinds/XiBgLineGraph.h"

#include "graphs/XiBgDraw.h"
#include "graphs/kinds/XiBgKinds.h"
#include "graphs/tests/XiBgGraphTestSupport.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

namespace xibglinegraphtest {

namespace {

// The pixel probes below expect the first series in kGrey and the second in kBlue, and take kWhite
// for a pixel nothing was drawn on.
constexpr uint32_t kGrey = 0x808080u, kBlue = 0x0000FFu, kWhite = 0xFFFFFFu;

class XiBgLineGraphTest : public XiBgWindowTest {
protected:
  // Goes through the kind table's setup entry, so one helper serves the point, line and curve
  // graphs. The rectangle is top, left, bottom, right: 300 rows by 400 columns. The code is
  // returned unchecked, because some callers expect a failure.
  int32_t SetUpGraph(XiBgSeriesGraphImp& graph, const XiBgDataSet& set) {
    XiBgSetupArgs args;
    args.dataSet = set;
    args.valuePicture = "ZZ9";
    return XiBgKindEntryOf(graph.GetKind())->setup(graph, Window(), XiRect(0, 0, 300, 400), args);
  }
  // Clears first, so that pixels left by an earlier drawing cannot satisfy a probe.
  void Paint(XiBgObjectImp& graph) {
    Clear();
    graph.Draw(Window());
  }
};

struct SeriesCase {
  const char* name;
  std::vector<std::pair<const char*, std::vector<double>>> series;
  int32_t code;
};

// FourAndTwo has six points under two names, so a check that merely divided the total by the
// number of names (6 / 2 = 3) would let it pass; the lengths of the series themselves must agree.
// ThreeAndTwo, with five points, does not even divide evenly.
const SeriesCase kSeriesCases[] = {
    {"NoPoints", {}, kBgNoPoints},
    {"OnePoint", {{"X", {1}}}, kBgTooFewPoints},
    {"ThreeAndTwo", {{"X", {1, 2, 3}}, {"Y", {4, 5}}}, kBgShapeMismatch},
    {"FourAndTwo", {{"A", {1, 2, 3, 4}}, {"B", {5, 6}}}, kBgShapeMismatch},
    {"TwoOfThree", {{"X", {1, 2, 3}}, {"Y", {4, 5, 6}}}, kBgDone},
};

struct KindCase {
  const char* name;
  int32_t kind;
};

const KindCase kKinds[] = {{"Point", kBgKindPoint}, {"Line", kBgKindLine}, {"Curve", kBgKindCurve}};

// Combine crosses the three kinds with the five series cases, giving 15 tests.
class XiBgSeriesCheckTest : public XiBgLineGraphTest,
                            public ::testing::WithParamInterface<std::tuple<KindCase, SeriesCase>> {};

TEST_P(XiBgSeriesCheckTest, EveryKindAnswersTheCodeOfItsSeries) {
  const auto& [kind, series] = GetParam();
  const XiBgObject graph = XiBgMakeGraphOfKind(kind.kind, &owner_);
  ASSERT_TRUE(graph);
  // The cast is unchecked: a kind added to kKinds must derive from XiBgSeriesGraphImp. The handle
  // above keeps the graph alive while this reference is used.
  auto& seriesGraph = static_cast<XiBgSeriesGraphImp&>(*graph);
  EXPECT_EQ(SetUpGraph(seriesGraph, XiBgTestSeries(series.series)), series.code);
  // The counts are compared for the accepted set alone: two names make two categories, and six
  // points over two names make a length of three.
  if (series.code == kBgDone) {
    EXPECT_EQ(seriesGraph.categoryCount, 2);
    EXPECT_EQ(seriesGraph.SeriesLength(), 3);
  }
}

INSTANTIATE_TEST_SUITE_P(Shapes, XiBgSeriesCheckTest,
                         ::testing::Combine(::testing::ValuesIn(kKinds), ::testing::ValuesIn(kSeriesCases)),
                         [](const auto& info) {
                           // Joins both names, as in "PointNoPoints". GoogleTest accepts only
                           // letters, digits and underscores here and needs unique names, so the
                           // name fields must hold no spaces or dashes.
                           return std::string(std::get<0>(info.param).name) + std::get<1>(info.param).name;
                         });

struct CubicCase {
  const char* name;
  double t0, t1;
};

// The cubic t^3 over several segments: its values and slopes at the ends give it back whole.
const CubicCase kCubics[] = {{"FromZero", 0, 1}, {"FromOne", 1, 2}, {"Negative", -2, -0.5}, {"Wide", 0.5, 4}};

class XiBgCubicTest : public ::testing::TestWithParam<CubicCase> {};

TEST_P(XiBgCubicTest, TheSegmentCubicIsTheCubicThroughItsEndsAndSlopes) {
  const double t0 = GetParam().t0, t1 = GetParam().t1;
  std::array<double, 4> c{};
  // The arguments are the two ends, the values there and the slopes there. Two values and two
  // slopes fix the four coefficients. For "Wide" they are 0.125 and 64, then 0.75 and 48.
  ASSERT_TRUE(SegmentCoefficients(c, t0, t1, t0 * t0 * t0, t1 * t1 * t1, 3 * t0 * t0, 3 * t1 * t1));
  // Samples both ends and three points between; for "FromOne" these are 1, 1.25, 1.5, 1.75 and 2.
  // EvaluateCubic takes t itself, not the distance from t0.
  for (int32_t i = 0; i <= 4; ++i) {
    const double t = t0 + (t1 - t0) * i / 4;
    EXPECT_NEAR(EvaluateCubic(c, t), t * t * t, 1e-9) << t;
  }
}

INSTANTIATE_TEST_SUITE_P(Segments, XiBgCubicTest, ::testing::ValuesIn(kCubics),
                         [](const auto& info) { return std::string(info.param.name); });

// With t0 equal to t1 there is no length to divide by, so the call must return false and leave the
// caller's array as it was.
TEST(XiBgCubicEdgeTest, ASegmentOfNoLengthHasNoCubic) {
  std::array<double, 4> c{1, 2, 3, 4};
  EXPECT_FALSE(SegmentCoefficients(c, 1, 1, 0, 1, 0, 0));
  EXPECT_EQ(c[0], 1) << "unchanged";
}

TEST_F(XiBgLineGraphTest, ATwoPointCurveIsTheStraightChord) {
  XiBgCurveGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"X", {10, 30}}})), kBgDone);
  ASSERT_EQ(graph.curveInfos.Count(), 2);
  const XiBgCurveInfoImp& first = **graph.curveInfos.SlotAt(0);
  const XiBgCurveInfoImp& last = **graph.curveInfos.SlotAt(1);
  EXPECT_DOUBLE_EQ(first.tangentX, first.directionX);
  EXPECT_DOUBLE_EQ(last.tangentY, first.directionY) << "both ends take the chord's direction";
  // A straight chord has no cubic or square part, so the two highest coefficients vanish and the
  // middle of the segment lies at the mean of both end rows.
  EXPECT_NEAR(first.coefficientsY[3], 0, 1e-9);
  EXPECT_NEAR(first.coefficientsY[2], 0, 1e-9);
  const double mid = first.arcStart + first.segmentLength / 2;
  EXPECT_NEAR(EvaluateCubic(first.coefficientsY, mid), (first.y + last.y) / 2, 1e-9);
}

TEST_F(XiBgLineGraphTest, ACurvePassesThroughItsPointsAndIsRebuiltOnZoom) {
  XiBgCurveGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"X", {10, 30, 5, 20}}, {"Y", {1, 2, 3, 4}}})), kBgDone);
  // One info per point: two series of four points.
  ASSERT_EQ(graph.curveInfos.Count(), 8);
  // Stops at the third segment: slot 3 is the last point of the first series, and no segment joins
  // it to slot 4. A segment's cubic runs from arcStart to arcStart + segmentLength and must meet
  // this point at one end and the next point at the other.
  for (int32_t i = 0; i < 3; ++i) {
    const XiBgCurveInfoImp& here = **graph.curveInfos.SlotAt(i);
    const XiBgCurveInfoImp& next = **graph.curveInfos.SlotAt(i + 1);
    EXPECT_NEAR(EvaluateCubic(here.coefficientsX, here.arcStart), here.x, 1e-9);
    EXPECT_NEAR(EvaluateCubic(here.coefficientsY, here.arcStart + here.segmentLength), next.y, 1e-9);
  }
  // Zooming changes the number of visible points, so the infos must be built anew, one per visible
  // point and series. Painting comes afterwards, so the pixels counted below belong to the rebuilt
  // curves.
  EXPECT_EQ(graph.Zoom(Window(), 0), kBgDone);
  EXPECT_EQ(graph.curveInfos.Count(), 2 * graph.visibleCount);
  Paint(graph);
  // Counts coloured pixels inside the plot instead of probing fixed places, since the exact path
  // of a curve is not known here. Both series must leave a visible trace.
  int32_t first = 0, second = 0;
  for (int32_t h = graph.plotLeft + 1; h < graph.areaRight; ++h)
    for (int32_t v = graph.plotTop + 1; v < graph.plotBottom; ++v) {
      first += Pixel(h, v) == kGrey;
      second += Pixel(h, v) == kBlue;
    }
  EXPECT_GT(first, 20);
  EXPECT_GT(second, 20);
}

TEST_F(XiBgLineGraphTest, ALineRunsStraightAcrossAPointWithoutValue) {
  XiBgDataSet set = XiBgTestSeries({{"X", {10, 99, 10}}});
  // The value must go before the set-up, which computes the range; otherwise 99 would still count
  // in dataMax.
  set->GetPoint(1)->SetNoValue();
  XiBgLineGraphImp graph(&owner_);
  ASSERT_EQ(SetUpGraph(graph, set), kBgDone);
  Paint(graph);
  // Both neighbours are 10, so the joining line is level and must cross the middle position in
  // this very row. A gap there would show as white.
  const int32_t row = graph.ValueToY(10);
  EXPECT_EQ(Pixel(graph.CategoryX(1), row), kGrey);
  EXPECT_EQ(graph.dataMax, 10) << "the point without value takes no part in the range";
}

TEST_F(XiBgLineGraphTest, TheSecondSeriesIsDrawnInTheSecondColour) {
  XiBgLineGraphImp graph(&owner_);
  // Constant series give level lines, so the row halfway between two points is known without
  // interpolation.
  ASSERT_EQ(SetUpGraph(graph, XiBgTestSeries({{"X", {10, 10}}, {"Y", {40, 40}}})), kBgDone);
  Paint(graph);
  const int32_t h = (graph.CategoryX(0) + graph.CategoryX(1)) / 2;
  EXPECT_EQ(Pixel(h, graph.ValueToY(10)), kGrey);
  EXPECT_EQ(Pixel(h, graph.ValueToY(40)), kBlue);
}

struct MarkerCase {
  const char* name;
  int32_t style;
  int32_t dx, dy; //!< a pixel off the centre that the marker covers
};

// The offsets follow the shapes: the plus is probed on its horizontal arm at (3, 0), the cross on
// its diagonal at (2, 2), and the others next to the centre.
const MarkerCase kMarkers[] = {{"Square", 0, 1, 1},  {"Diamond", 1, 0, 1}, {"Triangle", 2, 0, 1},
                               {"Circle", 3, 0, 1},  {"Plus", 4, 3, 0},    {"Cross", 5, 2, 2},
                               {"Stroke", 6, 0, 1}};

class XiBgMarkerTest : public XiBgLineGraphTest, public ::testing::WithParamInterface<MarkerCase> {};

TEST_P(XiBgMarkerTest, EachStyleMarksThePointInTheSeriesColour) {
  XiBgPointGraphImp graph(&owner_);
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestSeries({{"X", {10, 20, 30}}}), 0, "ZZ9",
                        GetParam().style, "", "", 1, 0),
            kBgDone);
  EXPECT_EQ(graph.pointStyle, GetParam().style);
  Paint(graph);
  const int32_t x = graph.CategoryX(1), y = graph.ValueToY(20);
  const uint32_t pixel = Pixel(x + GetParam().dx, y + GetParam().dy);
  EXPECT_NE(pixel, kWhite);
  // For the diamond, style 1, the probed pixel need not have the series colour; it just must not
  // be white.
  if (GetParam().style != 1) {
    EXPECT_EQ(pixel, kGrey);
  }
  EXPECT_EQ(Pixel(x + 12, y), kWhite) << "nothing beyond the marker";
}

INSTANTIATE_TEST_SUITE_P(Styles, XiBgMarkerTest, ::testing::ValuesIn(kMarkers),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBgLineGraphTest, MarkersGrowWhenPrinting) {
  XiBgPointGraphImp graph(&owner_);
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestSeries({{"X", {10, 20}}}), 0, "ZZ9", 3, "", "",
                        1, 0),
            kBgDone);
  Clear();
  XiDrawContext context(Window());
  SetGraphPen(context, XiColor(kBlue), 1);
  SetGraphBrush(context, XiColor(kBlue), 1);
  graph.DrawMarker(context, 100, 100);
  // Four columns from the centre lies outside the screen marker but inside the printed one. This
  // check must come before the second drawing, which goes over the first without clearing.
  EXPECT_EQ(Pixel(104, 100), kWhite);
  graph.printing = 1;
  graph.DrawMarker(context, 100, 100);
  EXPECT_EQ(Pixel(104, 100), kBlue);
}

TEST_F(XiBgLineGraphTest, APrintCopyKeepsThePointStyle) {
  XiBgPointGraphImp graph(&owner_);
  ASSERT_EQ(graph.Setup(Window(), XiRect(0, 0, 300, 400), XiBgTestSeries({{"X", {10, 20}}}), 0, "ZZ9", 5, "", "",
                        1, 0),
            kBgDone);
  const XiBgObject copy = XiBgCopyGraph(graph);
  ASSERT_TRUE(copy);
  EXPECT_EQ(static_cast<const XiBgPointGraphImp&>(*copy).pointStyle, 5);
}

TEST(XiBgWithPointsTest, TheWithPointsTypesMakeTwoGraphsAndOnlyTheFirstDrawsTheAxes) {
  // Declared before the scene, so the host exists when the scene is made and outlives it.
  XiFrameworkTestHost host;
  XiBgTestControlScene scene;
  ASSERT_TRUE(scene.created);
  // Both types run on the same control, so the second pass also checks that the new pair takes the
  // place of the old one: the second graph's kind must change from line to curve.
  for (const auto& [type, second] : {std::pair{23, kBgKindLine}, std::pair{24, kBgKindCurve}}) {
    XiBgSetupArgs args;
    args.dataSet = XiBgTestSeries({{"X", {10, 30, 20}}});
    args.valuePicture = "ZZ9";
    ASSERT_EQ(scene.control->MakeGraphOfType(type, args), kBgDone) << type;
    ASSERT_TRUE(scene.control->GetGraph());
    ASSERT_TRUE(scene.control->GetSecondGraph());
    EXPECT_EQ(scene.control->GetGraph()->GetKind(), kBgKindPoint);
    EXPECT_EQ(scene.control->GetSecondGraph()->GetKind(), second);
    EXPECT_EQ(scene.control->GetGraph()->showAxes, 1);
    EXPECT_EQ(scene.control->GetSecondGraph()->showAxes, 0);
  }
}

} // namespace

} // namespace xibglinegraphtest
