// The graph control in a real framework window on the offscreen host: its
// identity and size hints, the graph rectangle and the native scroll bar, the
// factories of every graph type, painting, scroll-bar actions driven through
// the QScrollBar, edges and host resizes, mouse hit tests, zoom, forwarding
// and the print copies.
#include "graphs/XiBgControl.h"

#include "framework/controls/XiSelfDrawn.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "graphs/kinds/XiBgBarGraph.h"
#include "graphs/tests/XiBgGraphTestSupport.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiPrefs.h"

#include <QImage>
#include <QScrollBar>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <vector>

namespace xibgcontroltest {

namespace {

// The colours are written without alpha, to match what Pixel() answers after masking.
constexpr int32_t kControlId = 50;
constexpr uint32_t kGreen = 0x00FF00u;
constexpr uint32_t kWhite = 0xFFFFFFu;

//! A graph control that records the rectangles it was asked to paint.
class RecordingControlImp : public XiBgControlImp {
public:
  // The small rectangle is a placeholder: Make() sets the real pixel rectangle before the window
  // is created.
  RecordingControlImp() : XiBgControlImp(kControlId, XiRect(0, 0, 10, 10), "graph") {}
  // The clip is noted before the inherited painting runs, so one class serves both the tests that
  // count repaints and those that read pixels.
  void Draw(const XiRect& clip) override {
    draws.push_back(clip);
    XiBgControlImp::Draw(clip);
  }
  // Grows with each paint, including those from creating the window. A test clears it just before
  // the step it wants to observe.
  std::vector<XiRect> draws;
};

//! Points P0, P1, ... of the values 10, 20, 30, 10, 20, 30, ...
XiBgDataSet Points(int32_t count) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int32_t i = 0; i < count; ++i) {
    XiBgDataPoint point(new XiBgDataPointImp);
    // The value cycles with i % 3, so point 4 gets 20 and point 5 gets 30. The same last argument
    // for all points keeps them in one series, whatever the count.
    point->SetTextLabel(XiString(("P" + std::to_string(i)).c_str()), 10.0 * (i % 3 + 1), "");
    set->AddPoint(point);
  }
  return set;
}

class XiBgControlTest : public ::testing::Test {
protected:
  // The edges are top 10, left 20, bottom 250 and right 380, so the control is 240 high and 360
  // wide. Many expected numbers below are derived from these four.
  void SetUp() override { Make(XiRect(10, 20, 250, 380)); }
  void TearDown() override {
    // A test may have closed the window itself, or the creation may have failed, so both states
    // are checked before closing. The pump then lets the events of the closing run while the host
    // still exists.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }
  //! A window of 300 x 400 pixels holding the graph control at the pixel rectangle, then more controls.
  void Make(const XiRect& rect, const std::function<void(XiTestInterfaceImp&)>& more = {}, bool shown = true) {
    // SetUp has already made a window, so a test that calls Make again must have the old one
    // closed before the handles are replaced.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100, 300, 400));
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
    control_ = XiHandle<RecordingControlImp>(new RecordingControlImp);
    // Position and visibility are set before Create, so the scroll bar made along with the window
    // already finds the right rectangle and shown state.
    control_->SetPixelRect(rect);
    control_->SetShown(shown);
    // The graph goes in before whatever the callback adds. The mouse test relies on this order:
    // its second control receives a click only if the graph did not take it.
    itf_->AddChild(XiControl(control_.Get()));
    if (more)
      more(*itf_);
    // A failed fatal assertion returns from Make alone. When that happens within SetUp, googletest
    // skips the test body.
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
  }
  // Answers the set-up code instead of asserting it, since some tests want a failure. Type 7 is
  // the plain vertical bar graph.
  int32_t MakeBars(int32_t count, int32_t graphType = 7) {
    XiBgSetupArgs args;
    args.dataSet = Points(count);
    args.valuePicture = "ZZ9";
    return control_->MakeGraphOfType(graphType, args);
  }
  QWidget* Host() const { return XinWindowHostGet(window_->GetNativeWindow(), nullptr); }
  // Null when the control has no scroll bar, as with a pie. Ask again after a factory or
  // CreateScrollBar call, because the bar may have been replaced and an older pointer would
  // dangle.
  QScrollBar* Bar() const {
    XinWindow* bar = control_->GetScrollBar();
    return bar ? static_cast<QScrollBar*>(XinWindowHostGet(bar, nullptr)) : nullptr;
  }
  //! Paints what waits and answers the surface's pixel.
  uint32_t Pixel(int32_t h, int32_t v) {
    // Pumping first lets pending repaints reach the surface before it is read. Some tests call
    // Pixel(0, 0) just for this effect and ignore the answer.
    XiFrameworkTestHost::Pump();
    return XinWindowDrawContextGet(window_->GetNativeWindow())->Surface().pixel(h, v) & 0xFFFFFFu;
  }
  // Writes to the surface directly, past the control. A different colour found afterwards must
  // therefore have been painted after this call.
  void FillSurface(uint32_t color) {
    XinWindowDrawContextGet(window_->GetNativeWindow())->Surface().fill(QColor::fromRgb(color));
  }
  // Needs a graph: where a factory may have failed, test GetGraph() first. The reference belongs
  // to the graph shown now, so take it again after making another.
  XiBgObjectImp& Graph() const { return *control_->GetGraph(); }
  int32_t First() const { return control_->GetGraph()->firstVisible; }

  // Declared first on purpose: members are destroyed in reverse order, so the host outlives the
  // handles to the interface, window and control.
  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
  XiHandle<RecordingControlImp> control_;
};

//! A rectangle as its four edges, for comparisons.
std::array<int32_t, 4> Box(const XiRect& rect) { return {rect.top, rect.left, rect.bottom, rect.right}; }

// Bar sizes are read from the preferences, so the expected geometry follows the platform's metrics
// instead of fixed pixel counts.
int32_t BarHeight() { return int32_t(xi_get_pref(XI_PREF_HSCROLL_HEIGHT)); }
int32_t BarWidth() { return int32_t(xi_get_pref(XI_PREF_VSCROLL_WIDTH)); }

// ---- identity, hints, rectangle and scroll bar ----

TEST_F(XiBgControlTest, AnswersOnlyForItsOwnClassAndHintsItsSizes) {
  EXPECT_TRUE(control_->IsKindOf(XiBgControlImp::StaticClassId()));
  EXPECT_FALSE(control_->IsKindOf(XiControlImp::StaticClassId())) << "a graph control is not asked as a control";
  EXPECT_FALSE(control_->IsKindOf(XiSelfDrawnImp::StaticClassId()));
  EXPECT_TRUE(control_->WantsNativeEvents());
  EXPECT_EQ(control_->preferredWidth, 300);
  EXPECT_EQ(control_->preferredHeight, 200);
  EXPECT_EQ(control_->minWidth, 150);
  EXPECT_EQ(control_->minHeight, 150);
  EXPECT_EQ(control_->maxWidth, 0);
  EXPECT_EQ(control_->maxHeight, 0);
  EXPECT_STREQ(control_->GetName().GetText(), "graph");
  // Zoom levels are indexes, not percentages: 2 means 100%, 0 means 25% and 4 means 400%.
  EXPECT_EQ(control_->GetZoomLevel(), 2);
  EXPECT_EQ(control_->GetBackgroundColor().Value(), kWhite);
}

TEST_F(XiBgControlTest, TheGraphRectangleLeavesRoomForEitherScrollBar) {
  EXPECT_EQ(control_->GetPixelBottom(), 250);
  EXPECT_EQ(control_->GetPixelRight(), 380);
  const XiRect whole(10, 20, 250, 380);
  // The argument selects the room kept free: 0 none, 1 a bar at the bottom, 2 a bar at the right,
  // and 3 whatever the shown graph needs. An unknown value such as 9 behaves like 0.
  EXPECT_EQ(Box(control_->GetGraphRect(0)), Box(whole));
  EXPECT_EQ(Box(control_->GetGraphRect(1)), Box(XiRect(10, 20, 250 - BarHeight(), 380)));
  EXPECT_EQ(Box(control_->GetGraphRect(2)), Box(XiRect(10, 20, 250, 380 - BarWidth())));
  EXPECT_EQ(Box(control_->GetGraphRect(3)), Box(whole)) << "without a graph";
  EXPECT_EQ(Box(control_->GetGraphRect(9)), Box(whole));
  ASSERT_EQ(MakeBars(3), kBgDone);
  EXPECT_EQ(Box(control_->GetGraphRect(3)), Box(control_->GetGraphRect(1))) << "a vertical bar graph scrolls horizontally";
  EXPECT_EQ(Box(Graph().graphRect), Box(control_->GetGraphRect(1)));
}

TEST_F(XiBgControlTest, TheAttachedControlHasAHorizontalBarAlongItsBottom) {
  ASSERT_NE(Bar(), nullptr);
  EXPECT_TRUE(control_->IsScrollBarHorizontal());
  EXPECT_EQ(Bar()->orientation(), Qt::Horizontal);
  EXPECT_EQ(Bar()->parentWidget(), Host());
  // QRect built from two points includes both corners. The bar runs from 19 to 378, so it is 360
  // pixels wide like the control but shifted left by one; its last row is 249, just inside the
  // bottom edge of 250.
  EXPECT_EQ(Bar()->geometry(), QRect(QPoint(19, 250 - BarHeight()), QPoint(378, 249)));
  EXPECT_TRUE(Bar()->isVisible());
  EXPECT_EQ(Bar()->minimum(), 0);
  EXPECT_EQ(Bar()->value(), 0);
  // The 8 asks for a vertical bar, and the control replaces its horizontal one although no graph
  // is shown.
  control_->CreateScrollBar(8);
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(control_->IsScrollBarHorizontal());
  EXPECT_EQ(Bar()->orientation(), Qt::Vertical);
  // Turned upright, the bar stays one pixel inside the top edge, at 11, and ends at 248. Columns
  // 379 - BarWidth() to 378 make it exactly BarWidth() wide.
  EXPECT_EQ(Bar()->geometry(), QRect(QPoint(380 - BarWidth() - 1, 11), QPoint(378, 248)));
  // The search covers all descendants of the host, so a leftover old bar would be counted even if
  // it were hidden.
  EXPECT_EQ(Host()->findChildren<QScrollBar*>().size(), 1) << "the old bar is gone";
  control_->SetShown(false);
  EXPECT_FALSE(Bar()->isVisible());
  control_->CreateScrollBar(7);
  EXPECT_FALSE(Bar()->isVisible()) << "a hidden control's new bar stays hidden";
  control_->SetShown(true);
  EXPECT_TRUE(Bar()->isVisible());
}

TEST_F(XiBgControlTest, AHiddenControlShowsNoBarAndNothingElse) {
  Make(XiRect(10, 20, 250, 380), {}, false);
  ASSERT_NE(Bar(), nullptr);
  EXPECT_FALSE(Bar()->isVisible());
  control_->SetBackgroundColor(XiColor(kGreen));
  // The background is green but the surface is filled with white, so any painting by the hidden
  // control would show up at the sampled point.
  FillSurface(kWhite);
  control_->Draw(XiRect());
  EXPECT_EQ(Pixel(100, 100), kWhite);
  XiMouseEvent inside;
  // The point lies well inside the rectangle, so the refusal can come from nothing but the control
  // being hidden.
  inside.point = XiPoint(XinPoint{100, 100});
  EXPECT_FALSE(control_->OnMouseDown(inside));
  EXPECT_FALSE(control_->OnMouseDouble(inside));
}

// ---- factories ----

TEST_F(XiBgControlTest, TheBarFactoriesMakeTheirKindsWithAHorizontalBar) {
  const XiBgDataSet set = Points(40);
  ASSERT_EQ(control_->MakeBarGraph(set, 0, "ZZ9", "", "", false, true, 0), kBgDone);
  EXPECT_EQ(Graph().GetKind(), kBgKindBar);
  EXPECT_FALSE(control_->GetSecondGraph());
  // Forty points do not fit, which gives the bar a range to scroll. With 9 visible, for example,
  // the page is 10 and the maximum 40 - 10 + 1 = 31; positions count from 1, not from 0.
  const int32_t visible = Graph().visibleCount;
  ASSERT_GT(visible, 1);
  ASSERT_LT(visible, 40);
  EXPECT_EQ(Bar()->pageStep(), visible + 1) << "the page is the proportion + 1";
  EXPECT_EQ(Bar()->minimum(), 1);
  EXPECT_EQ(Bar()->maximum(), 40 - (visible + 1) + 1);
  EXPECT_EQ(Bar()->value(), 1);
  ASSERT_EQ(control_->Make3DBarGraph(set, 0, "ZZ9", "", "", true, true, 0), kBgDone);
  EXPECT_EQ(Graph().GetKind(), kBgKind3DBar);
  EXPECT_EQ(Graph().showPercentages, 1);
}

TEST_F(XiBgControlTest, NewGraphsTakeTheFixedLimits) {
  // The limit is set while there is no graph. The control has to remember it and hand it to the
  // next bar graph it makes.
  control_->SetFixedMaximum(100);
  ASSERT_EQ(MakeBars(3), kBgDone);
  EXPECT_EQ(Graph().fixedMaxSet, 1);
  EXPECT_EQ(Graph().fixedMinSet, 0);
  EXPECT_DOUBLE_EQ(Graph().dataMax, 100);
  // The data run from 10 to 30, but the fixed maximum lifts the top to 100. The margin is 2% of
  // the span of 90, which is 1.8, so the scale ends at 101.8.
  EXPECT_DOUBLE_EQ(Graph().scaleMax, 100 + 0.02 * (100 - 10)) << "the data give the minimum";
}

TEST_F(XiBgControlTest, APieReplacingABarGraphTakesAwayTheScrollBarAndTheFixedLimits) {
  control_->SetFixedMaximum(100);
  control_->SetFixedMinimum(5);
  ASSERT_EQ(MakeBars(5), kBgDone);
  // Makes sure a bar exists beforehand, so that its absence after the pie is a real removal.
  ASSERT_NE(control_->GetScrollBar(), nullptr);
  ASSERT_EQ(control_->MakePieGraph(XiBgTestSeries({{"A", {10}}, {"B", {20}}, {"C", {30}}}), 0, "ZZ9", 2, "", "",
                                   false, true, 0),
            kBgDone);
  EXPECT_EQ(Graph().GetKind(), kBgKindPie);
  EXPECT_EQ(control_->GetScrollBar(), nullptr) << "a pie does not scroll";
  EXPECT_EQ(Graph().fixedMaxSet, 0);
  EXPECT_EQ(Graph().fixedMinSet, 0);
  EXPECT_EQ(Box(Graph().graphRect), Box(control_->GetGraphRect(0))) << "the whole control, no bar's room kept";
}

TEST_F(XiBgControlTest, AWithPointsTypeWhosePointGraphFailsKeepsTheGraphShownAndPaintsNothing) {
  ASSERT_EQ(MakeBars(5), kBgDone);
  const XiBgObject before = control_->GetGraph();
  // Paints what the bar graph left pending, so that the list cleared next holds repaints of the
  // failing call alone.
  Pixel(0, 0);
  control_->draws.clear();
  EXPECT_EQ(control_->MakeLineWithPointsGraph(Points(0), 0, "ZZ9", 1, "", "", 0), kBgNoPoints);
  EXPECT_EQ(control_->GetGraph().Get(), before.Get()) << "the graph shown stays";
  EXPECT_FALSE(control_->GetSecondGraph());
  Pixel(0, 0);
  // The scroll bar made again uncovers its own strip; the graph above it is not painted again.
  for (const XiRect& clip : control_->draws)
    EXPECT_GE(clip.top, control_->GetGraphRect(1).bottom) << "a repaint reaching up to " << clip.top;
  EXPECT_EQ(control_->MakeLineWithPointsGraph(Points(5), 0, "ZZ9", 1, "", "", 0), kBgDone);
  // The point graph comes first and the line second. Code that looks at GetGraph() alone therefore
  // sees a point graph, although the caller asked for a line.
  EXPECT_EQ(Graph().GetKind(), kBgKindPoint);
  ASSERT_TRUE(control_->GetSecondGraph());
  EXPECT_EQ(control_->GetSecondGraph()->GetKind(), kBgKindLine);
  EXPECT_EQ(Graph().showAxes, 1);
  EXPECT_EQ(control_->GetSecondGraph()->showAxes, 0) << "only the first graph draws the axes";
}

struct FailedSetup {
  const char* name;
  int32_t points;
  int32_t bottom; //!< of the control
  int32_t code;
};

// The last row has enough points and fails on its size: with the top at 10, a bottom of 50 leaves
// 40 rows, less the height of the scroll bar. 50 is also the smallest bottom the control accepts
// there.
const FailedSetup kFailedSetups[] = {
    {"NoPoints", 0, 250, kBgNoPoints},
    {"TooFewPoints", 1, 250, kBgTooFewPoints},
    {"TooSmall", 3, 50, kBgTooSmall},
};

// The shared fixture already derives from testing::Test, so the parameter is added through
// WithParamInterface; TestWithParam would bring in a second Test base.
class XiBgControlFailedSetupTest : public XiBgControlTest, public ::testing::WithParamInterface<FailedSetup> {};

TEST_P(XiBgControlFailedSetupTest, LeavesTheControlBlankInItsBackground) {
  // A graph is shown first, so the test can tell that the failed set-up removed it and that the
  // old bars were painted over.
  ASSERT_EQ(MakeBars(5), kBgDone);
  control_->SetPixelBottom(GetParam().bottom);
  control_->SetBackgroundColor(XiColor(kGreen));
  control_->draws.clear();
  EXPECT_EQ(MakeBars(GetParam().points), GetParam().code);
  EXPECT_FALSE(control_->GetGraph()) << "a bar graph whose set-up fails leaves no graph";
  ASSERT_NE(Bar(), nullptr) << "the bar was arranged before the set-up";
  const XiRect whole = control_->GetGraphRect(0);
  // Both samples lie close to the top, so they also fit into the 40 rows of the too small control.
  EXPECT_EQ(Pixel(whole.left + 5, whole.top + 5), kGreen);
  EXPECT_EQ(Pixel(whole.right - 5, whole.top + 12), kGreen);
  ASSERT_FALSE(control_->draws.empty()) << "the whole control was repainted";
}

// The name field becomes part of the test's name, so googletest needs it unique in the table and
// free of blanks and punctuation.
INSTANTIATE_TEST_SUITE_P(Codes, XiBgControlFailedSetupTest, ::testing::ValuesIn(kFailedSetups),
                         [](const auto& info) { return std::string(info.param.name); });

//! Every named factory, called with the arguments of its type.
struct Factory {
  const char* name;
  // Must be the number MakeGraphOfType() uses for the same graph, because the test makes the graph
  // by name and by number and expects both to succeed.
  int32_t graphType;
  // The factories differ in their parameters. Wrapping them in one signature lets a single test
  // body run them all.
  std::function<int32_t(XiBgControlImp&, const XiBgDataSet&)> make;
};

// The rows cover the types 0 to 26 without a gap. A new type also needs a case in BuiltKind(), and
// the test of types outside the table, which uses 27 as its first number past the end, has to move
// on.
const Factory kFactories[] = {
    {"Point", 0, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakePointGraph(s, 0, "ZZ9", 1, "", "", true, 0); }},
    {"Line", 1, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeLineGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"Curve", 2, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeCurveGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"Pie", 3, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakePieGraph(s, 0, "ZZ9", 2, "", "", false, true, 0); }},
    {"Pie3D", 4, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DPieGraph(s, 0, "ZZ9", 2, "", "", false, true, 0); }},
    {"Area", 5, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeAreaGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"StackedArea", 6, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeStackedAreaGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"Bar", 7, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeBarGraph(s, 0, "ZZ9", "", "", false, true, 0); }},
    {"Bar3D", 8, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DBarGraph(s, 0, "ZZ9", "", "", false, true, 0); }},
    {"SideBySide", 9, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeSideBySideBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"SideBySide3D", 10, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DSideBySideBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"Overlapping", 11, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeOverlappingBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"Overlapping3D", 12, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DOverlappingBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"Stacked", 13, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeStkBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"Stacked3D", 14, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DStkBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"Horizontal", 15, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeHorzBarGraph(s, 0, "ZZ9", "", "", false, true, 0); }},
    {"Horizontal3D", 16, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DHorzBarGraph(s, 0, "ZZ9", "", "", false, true, 0); }},
    {"StackedHorizontal", 17, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeStkHrzBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"StackedHorizontal3D", 18, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DStkHrzBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"SideBySideHorizontal", 19, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeHorzSideBySideBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"SideBySideHorizontal3D", 20, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DHorzSideBySideBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"OverlappingHorizontal", 21, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeOverlappingHorzBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"OverlappingHorizontal3D", 22, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.Make3DOverlappingHorzBarGraph(s, 0, "ZZ9", "", "", true, 0); }},
    {"LineWithPoints", 23, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeLineWithPointsGraph(s, 0, "ZZ9", 1, "", "", 0); }},
    {"CurveWithPoints", 24, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeCurveWithPointsGraph(s, 0, "ZZ9", 1, "", "", 0); }},
    {"AreaWithPoints", 25, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeAreaWithPointsGraph(s, 0, "ZZ9", 1, "", "", 0); }},
    {"Candle", 26, [](XiBgControlImp& c, const XiBgDataSet& s) { return c.MakeCandleGraph(s, 0, "ZZ9", "", "", true, 0); }},
};

//! The kinds each graph type makes, where their classes are built (-1 elsewhere).
int32_t BuiltKind(int32_t graphType) {
  // Names the kind of the first graph, the one GetGraph() answers. For the types that make two
  // graphs this is not always the one the type is named after.
  switch (graphType) {
  case 0: return kBgKindPoint;
  case 1: return kBgKindLine;
  case 2: return kBgKindCurve;
  case 3: return kBgKindPie;
  case 4: return kBgKind3DPie;
  case 5: return kBgKindArea;
  // Stacked and plain areas share a kind, so GetKind() cannot tell types 5 and 6 apart.
  case 6: return kBgKindArea;
  case 7: return kBgKindBar;
  case 8: return kBgKind3DBar;
  case 9: return kBgKindSideBySideBar;
  case 10: return kBgKind3DSideBySideBar;
  case 11: return kBgKindOverlappingBar;
  case 12: return kBgKind3DOverlappingBar;
  case 13: return kBgKindStkBar;
  case 14: return kBgKind3DStkBar;
  case 15: return kBgKindHorzBar;
  case 16: return kBgKind3DHorzBar;
  case 17: return kBgKindStkHrzBar;
  case 18: return kBgKind3DStkHrzBar;
  case 19: return kBgKindHorzSideBySideBar;
  case 20: return kBgKind3DHorzSideBySideBar;
  case 21: return kBgKindOverlappingHorzBar;
  case 22: return kBgKind3DOverlappingHorzBar;
  // With lines and curves the points are the first graph, so types 23 and 24 both report the point
  // kind.
  case 23: return kBgKindPoint;
  case 24: return kBgKindPoint;
  // Here the order is the other way round: the area is the first graph, unlike in types 23 and 24.
  case 25: return kBgKindArea;
  case 26: return kBgKindCandle;
  // A type that ends here is held to the not-made branch of the factory test: it must answer
  // kBgNotMade and leave graph and scroll bar as they were.
  default: return -1;
  }
}

class XiBgControlFactoryTest : public XiBgControlTest, public ::testing::WithParamInterface<Factory> {};

TEST_P(XiBgControlFactoryTest, MakesItsTypeOrAnswersNotMadeAndChangesNothing) {
  // Starts with a 3D bar graph, so there is something to be kept or replaced. The row for type 8
  // makes the same kind again, which is why the objects are compared and not just their kinds.
  ASSERT_EQ(MakeBars(3, 8), kBgDone);
  const XiBgObject before = control_->GetGraph();
  // Used for comparing addresses alone; after a successful factory call it may point to a bar that
  // no longer exists.
  XinWindow* bar = control_->GetScrollBar();
  // A pie takes one slice per point, and neighbouring slices of one name are refused.
  const bool pie = GetParam().graphType == 3 || GetParam().graphType == 4;
  const XiBgDataSet set = pie ? XiBgTestSeries({{"A", {10}}, {"B", {20}}, {"C", {30}}}) : Points(5);
  const int32_t code = GetParam().make(*control_, set);
  XiBgSetupArgs args;
  args.dataSet = set;
  args.valuePicture = "ZZ9";
  if (BuiltKind(GetParam().graphType) < 0) {
    EXPECT_EQ(code, kBgNotMade);
    EXPECT_EQ(control_->GetGraph().Get(), before.Get()) << "the graph shown stays";
    EXPECT_EQ(control_->GetScrollBar(), bar) << "the scroll bar stays";
    EXPECT_EQ(control_->MakeGraphOfType(GetParam().graphType, args), kBgNotMade);
    return;
  }
  ASSERT_EQ(code, kBgDone);
  EXPECT_NE(control_->GetGraph().Get(), before.Get());
  EXPECT_EQ(Graph().GetKind(), BuiltKind(GetParam().graphType));
  EXPECT_EQ(control_->MakeGraphOfType(GetParam().graphType, args), kBgDone);
}

INSTANTIATE_TEST_SUITE_P(AllTypes, XiBgControlFactoryTest, ::testing::ValuesIn(kFactories),
                         [](const auto& info) { return std::string(info.param.name); });

class XiBgControlPaintTest : public XiBgControlTest, public ::testing::WithParamInterface<int32_t> {};

TEST_P(XiBgControlPaintTest, TheGraphTypePaintsItsBarsThroughTheControl) {
  XiBgSetupArgs args;
  args.valuePicture = "ZZ9";
  // A candle graph reads four prices per point instead of one value. Each candle here opens at 10
  // and closes at 20, so the bodies rise and are painted blue.
  if (GetParam() == 26) {
    args.dataSet = XiBgDataSet(new XiBgDataSetImp);
    for (int32_t i = 0; i < 3; ++i) {
      XiBgDataPoint point(new XiBgDataPointImp);
      point->SetCandle(XiHandle<XiDateTimeImp>(), 10, 30 + i, 5, 20, "");
      args.dataSet->AddPoint(point);
    }
  } else {
    args.dataSet = XiBgTestSeries({{"P", {10, 20, 30}}, {"Q", {15, 25, 35}}});
  }
  ASSERT_EQ(control_->MakeGraphOfType(GetParam(), args), kBgDone);
  // The bar runs along the categories: horizontal graph kinds list them downwards and get a
  // vertical bar, the others a horizontal one.
  EXPECT_EQ(control_->IsScrollBarHorizontal(), !XiBgIsHorizontalKind(Graph().GetKind()));
  FillSurface(kWhite);
  // An empty clip paints the whole control. The surface is read straight afterwards without a
  // pump, so the pixels come from this call.
  control_->Draw(XiRect());
  const XiBgObjectImp& graph = Graph();
  const QImage surface = XinWindowDrawContextGet(window_->GetNativeWindow())->Surface();
  int32_t first = 0, second = 0;
  // Scans strictly inside the plot, leaving out its border lines and the labels around it.
  // Counting the colours avoids having to know where each graph type places its bars.
  for (int32_t h = graph.plotLeft + 1; h < graph.areaRight; ++h)
    for (int32_t v = graph.plotTop + 1; v < graph.plotBottom; ++v) {
      const uint32_t pixel = surface.pixel(h, v) & 0xFFFFFFu;
      first += pixel == 0x808080u;
      second += pixel == 0x0000FFu;
    }
  EXPECT_GT(first, 20) << "palette colour 0: the first series, or the wicks";
  EXPECT_GT(second, 20) << "palette colour 1: the second series, or the rising bodies";
}

// Covers the types that take several series, and the candle graph. Without a name generator,
// googletest numbers the cases by their position in the list, not by graph type.
INSTANTIATE_TEST_SUITE_P(BarTypes, XiBgControlPaintTest,
                         ::testing::Values(9, 10, 11, 12, 13, 14, 17, 18, 19, 20, 21, 22, 26));

TEST_F(XiBgControlTest, AGraphTypeOutsideTheTableMakesNothingAndChangesNothing) {
  ASSERT_EQ(MakeBars(3), kBgDone);
  const XiBgObject before = control_->GetGraph();
  XinWindow* bar = control_->GetScrollBar();
  XiBgSetupArgs args;
  args.dataSet = Points(3);
  // -1 and 27 are the direct neighbours of the valid range 0 to 26, so a bound that is off by one
  // would be caught.
  for (int32_t type : {-1, 27, 1000}) {
    EXPECT_EQ(control_->MakeGraphOfType(type, args), kBgNotMade) << type;
    EXPECT_EQ(control_->GetGraph().Get(), before.Get());
    EXPECT_EQ(control_->GetScrollBar(), bar);
  }
}

// ---- painting ----

TEST_F(XiBgControlTest, PaintsTheBackgroundThenTheGraph) {
  control_->SetBackgroundColor(XiColor(kGreen));
  control_->RefreshGraphs(); // without a graph: nothing to refresh
  FillSurface(kWhite);
  control_->Draw(XiRect());
  // Pixel() takes the horizontal position first: (25, 15) lies five pixels inside the top-left
  // corner of the control and (15, 5) five pixels outside it.
  EXPECT_EQ(Pixel(25, 15), kGreen) << "the background alone";
  EXPECT_EQ(Pixel(15, 5), kWhite) << "outside the control";
  ASSERT_EQ(MakeBars(3), kBgDone);
  FillSurface(kWhite);
  control_->Draw(XiRect());
  const XiBgObjectImp& graph = Graph();
  // Three bars do not fill the width of the plot, so its right end shows the background through
  // the graph.
  EXPECT_EQ(Pixel(graph.areaRight - 10, (graph.plotTop + graph.plotBottom) / 2), kGreen) << "the empty plot";
  const int32_t c = graph.CategoryX(0);
  // Three pixels above the base line even the lowest bar, with the value 10, is still present.
  EXPECT_EQ(Pixel(c, graph.plotBottom - 3), 0x808080u) << "the first bar";
  EXPECT_EQ(Pixel(385, 100), kWhite) << "the clip keeps the paint inside the control";
}

TEST_F(XiBgControlTest, AnUpdateOfTheWindowRepaintsTheControl) {
  ASSERT_EQ(MakeBars(3), kBgDone);
  control_->SetBackgroundColor(XiColor(kGreen));
  FillSurface(kWhite);
  control_->draws.clear();
  // Draw is not called by the test. The refresh has to invalidate the window, and the pump inside
  // Pixel() then delivers the repaint.
  control_->RefreshGraphs();
  const XiBgObjectImp& graph = Graph();
  EXPECT_EQ(Pixel(graph.areaRight - 10, (graph.plotTop + graph.plotBottom) / 2), kGreen);
  EXPECT_FALSE(control_->draws.empty());
}

// ---- scrolling ----

TEST_F(XiBgControlTest, ScrollBarActionsScrollTheGraphAndStopAtTheEnds) {
  ASSERT_EQ(MakeBars(40), kBgDone);
  const int32_t visible = Graph().visibleCount;
  ASSERT_GT(visible, 2);
  // The largest first position that still fills the view: with 9 of 40 visible it is 31.
  const int32_t last = 40 - visible;
  QScrollBar* bar = Bar();
  // triggerAction() makes the bar emit its signals as a user's click would, so the whole way from
  // the widget to the graph is tested.
  bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
  EXPECT_EQ(First(), 0) << "a step back at the start stays at the start";
  EXPECT_EQ(bar->value(), 1);
  bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  EXPECT_EQ(First(), 1);
  EXPECT_EQ(bar->value(), 2) << "the bar shows the first visible position + 1";
  bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  // A page moves by one less than the visible count, so one category stays in view: with 9
  // visible, position 1 goes to 9.
  EXPECT_EQ(First(), 1 + visible - 1);
  bar->triggerAction(QAbstractSlider::SliderPageStepSub);
  EXPECT_EQ(First(), 1);
  for (int i = 0; i < 20; ++i)
    bar->triggerAction(QAbstractSlider::SliderPageStepAdd);
  EXPECT_EQ(First(), last) << "a scroll past the end stops at the end";
  // At the end the bar cannot show first + 1, because its page is one larger than the visible
  // count. With 9 visible the first position is 31, but the maximum is 31 as well, so Qt clamps 32
  // to 31.
  EXPECT_EQ(bar->value(), std::min(last + 1, bar->maximum()));
  // Moves the thumb itself. Thumb positions count from 1 and graph positions from 0, so 5 below
  // shows position 4 first.
  bar->setSliderPosition(1);
  EXPECT_EQ(First(), 0) << "the thumb at 1 shows position 0 first";
  EXPECT_EQ(bar->value(), 1);
  bar->setSliderPosition(5);
  EXPECT_EQ(First(), 4);
}

TEST_F(XiBgControlTest, APageIsOneLessThanTheVisiblePositionsButAtLeastOne) {
  ASSERT_EQ(MakeBars(40), kBgDone);
  // These flags prove that the two zoom levels really reached both cases; otherwise the test could
  // pass without trying a page of one.
  bool sawOne = false, sawMore = false;
  // At 100% the control shows several positions, at 400% one.
  for (int32_t zoom : {2, 4}) {
    control_->SetZoomLevel(zoom);
    const int32_t visible = Graph().visibleCount;
    ASSERT_GT(visible, 0);
    // Five visible positions give a step of 4. With one visible the subtraction would give 0 and
    // the page would never move, so the step stays 1.
    const int32_t step = visible > 1 ? visible - 1 : visible;
    // Read after the zoom, which lays the graph out anew and may change the first position.
    const int32_t before = First();
    XiControlEvent page;
    page.kind = 7;
    // Action 4 is the page forward. The event goes to the control directly, past the QScrollBar,
    // which keeps the check independent of the bar's own clamping.
    page.scrollAction = 4;
    EXPECT_TRUE(control_->OnNativeControl(page));
    EXPECT_EQ(First(), before + step) << "visible " << visible;
    (visible == 1 ? sawOne : sawMore) = true;
  }
  EXPECT_TRUE(sawOne);
  EXPECT_TRUE(sawMore);
}

TEST_F(XiBgControlTest, ThumbPositionsBeyondSixteenSignedBitsScrollForward) {
  ASSERT_EQ(MakeBars(50000), kBgDone);
  XiControlEvent thumb;
  thumb.kind = 7;
  thumb.scrollAction = 5;
  // As a signed 16-bit number 40000 becomes -25536. The control must read it as unsigned again,
  // which gives thumb position 40000 and first position 39999; 50000 points keep that within
  // range.
  thumb.scrollPosition = int16_t(uint16_t(40000));
  EXPECT_TRUE(control_->OnNativeControl(thumb));
  EXPECT_EQ(First(), 39999);
}

TEST_F(XiBgControlTest, WithoutAGraphScrollActionsAreTakenAndDoNothing) {
  XiControlEvent line;
  line.kind = 7;
  line.scrollAction = 2;
  // The event counts as handled even without a graph, so it is not passed on to anyone else.
  EXPECT_TRUE(control_->OnNativeControl(line));
  ASSERT_EQ(MakeBars(40), kBgDone);
  XiControlEvent other;
  other.kind = 7;
  other.scrollAction = 0;
  EXPECT_TRUE(control_->OnNativeControl(other));
  EXPECT_EQ(First(), 0);
}

// ---- edges and sizes ----

TEST_F(XiBgControlTest, EdgesBeforeCreationGoIntoTheDefinitionRaisedToTheirMinimum) {
  // This control is never put into a window, so its edges can go nowhere but into its definition.
  XiHandle<XiBgControlImp> control(new XiBgControlImp(7, XiRect(0, 0, 10, 10), "g"));
  control->SetPixelRect(XiRect(30, 40, 300, 300));
  // With the top at 30 and the left at 40, the requested 50 and 90 are too small. They are raised
  // to 30 + 40 = 70 and 40 + 100 = 140.
  control->SetPixelBottom(50);
  control->SetPixelRight(90);
  EXPECT_EQ(control->GetPixelBottom(), 70);
  EXPECT_EQ(control->GetPixelRight(), 140);
  EXPECT_EQ(Box(control->GetRect()), Box(XiRect(30, 40, 70, 140)));
  // The form-unit edges obey the same minimum but are measured from the definition's own
  // rectangle, which starts at 0, 0; so 5 becomes 40 here and 100 for the right edge.
  control->SetDefBottom(5);
  auto* def = static_cast<XI_SELF_DRAWN_DEF*>(control->GetDefinition()->v);
  EXPECT_EQ(def->rect.bottom, 40) << "form units, 40 below the top";
  control->SetDefRight(5);
  EXPECT_EQ(def->rect.right, 100);
}

TEST_F(XiBgControlTest, APixelEdgeIsRaisedToItsMinimumAndRepaintsOnlyWhatChanged) {
  ASSERT_EQ(MakeBars(3), kBgDone);
  control_->draws.clear();
  control_->SetPixelBottom(30);
  EXPECT_EQ(control_->GetPixelBottom(), 50) << "40 below the top";
  EXPECT_EQ(control_->GetRect().bottom, 50);
  // QRect::bottom() is the last row inside the rectangle, hence 49 for an edge at 50.
  EXPECT_EQ(Bar()->geometry().bottom(), 49) << "the bar moved with the edge";
  XiFrameworkTestHost::Pump();
  EXPECT_FALSE(control_->draws.empty());
  control_->draws.clear();
  control_->SetPixelBottom(50);
  // Pumps before looking, since a repaint wrongly requested would still be waiting and the list
  // would be empty for the wrong reason.
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(control_->draws.empty()) << "the same edge again repaints nothing";
  control_->SetPixelRight(0);
  EXPECT_EQ(control_->GetPixelRight(), 120) << "100 right of the left edge";
  EXPECT_EQ(Box(Graph().graphRect), Box(control_->GetGraphRect(1))) << "the graph was laid out anew";
}

TEST_F(XiBgControlTest, FormUnitEdgesAfterCreationMoveThePixelEdges) {
  // The expected pixels come from the window's own conversion, so the test holds whatever size a
  // form unit has. The vertical coordinate comes first.
  const XiPoint unit = itf_->FormUnitsToPixels(XiPoint(XinPoint{200, 300}));
  control_->SetDefBottom(200);
  control_->SetDefRight(300);
  EXPECT_EQ(control_->GetPixelBottom(), unit.v);
  EXPECT_EQ(control_->GetPixelRight(), unit.h);
}

TEST_F(XiBgControlTest, SetRectMovesTheControlAndLaysTheGraphOut) {
  ASSERT_EQ(MakeBars(3), kBgDone);
  control_->SetRect(XiRect(20, 30, 200, 330), true);
  EXPECT_EQ(Box(control_->GetGraphRect(0)), Box(XiRect(20, 30, 200, 330)));
  EXPECT_EQ(Box(Graph().graphRect), Box(XiRect(20, 30, 200 - BarHeight(), 330)));
  // The bar follows with the same one-pixel shift as after creation: 29 for the left edge 30, 328
  // for the right edge 330.
  EXPECT_EQ(Bar()->geometry(), QRect(QPoint(29, 200 - BarHeight()), QPoint(328, 199)));
}

TEST_F(XiBgControlTest, AHostResizeMovesTheFollowingEdgesAndLaysTheGraphOut) {
  ASSERT_EQ(MakeBars(40), kBgDone);
  const int32_t visible = Graph().visibleCount;
  control_->SetFollowWindowHeight(true);
  control_->SetFollowWindowWidth(true);
  // The test window is the main frame: its client area is the host widget.
  Host()->window()->resize(500, 280);
  XiFrameworkTestHost::Pump();
  // The client area is smaller than the resized frame, so the expected edges are read from the
  // host widget and not taken from 500 x 280.
  const int32_t height = Host()->height(), width = Host()->width();
  ASSERT_LT(height, 280);
  EXPECT_EQ(control_->GetPixelBottom(), height);
  EXPECT_EQ(control_->GetPixelRight(), width);
  EXPECT_EQ(Box(Graph().graphRect), Box(XiRect(10, 20, height - BarHeight(), width)));
  // The control grew wider, so more of the forty bars must fit; a layout that merely moved the
  // rectangle would keep the old count.
  EXPECT_GT(Graph().visibleCount, visible);
  EXPECT_EQ(Bar()->geometry().right(), width - 2);
  EXPECT_EQ(Bar()->geometry().top(), height - BarHeight());
}

TEST_F(XiBgControlTest, ASizeNotificationWithoutFollowingOnlyLaysTheGraphOut) {
  ASSERT_EQ(MakeBars(3), kBgDone);
  // Emptied by hand as a marker: if OnSize lays the graph out, the rectangle is filled again, and
  // if not, it stays empty.
  Graph().graphRect = XiRect();
  XiSizeEvent size{600, 500, 0, 0};
  control_->OnSize(size);
  EXPECT_EQ(control_->GetPixelBottom(), 250);
  EXPECT_EQ(control_->GetPixelRight(), 380);
  EXPECT_EQ(Box(Graph().graphRect), Box(control_->GetGraphRect(1)));
  Graph().graphRect = XiRect();
  control_->SetFollowWindowHeight(true);
  // The third field marks the window as minimised. Its size is 0 x 0, and following it would
  // collapse the control, so neither the edges nor the marker rectangle may change.
  XiSizeEvent minimised{0, 0, 1, 0};
  control_->OnSize(minimised);
  EXPECT_EQ(control_->GetPixelBottom(), 250) << "a minimised window is not followed";
  EXPECT_EQ(Box(Graph().graphRect), Box(XiRect()));
}

// ---- mouse ----

TEST_F(XiBgControlTest, AMouseDownInsideTheControlIsTakenAndGoesNoFurther) {
  XiHandle<XiTestNativeImp> after;
  // The top edge at 100 leaves a free strip above the graph. The second control comes after it and
  // records the clicks the graph lets through.
  Make(XiRect(100, 20, 250, 380), [&](XiTestInterfaceImp& itf) {
    after = XiHandle<XiTestNativeImp>(new XiTestNativeImp(60));
    itf.AddChild(XiControl(after.Get()));
  });
  // Qt points are x, then y, while XinPoint below is vertical first; this click is at row 150,
  // inside the graph.
  QTest::mouseClick(Host(), Qt::LeftButton, {}, QPoint(200, 150));
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(after->mice.empty()) << "the graph took the click";
  QTest::mouseClick(Host(), Qt::LeftButton, {}, QPoint(20, 100));
  XiFrameworkTestHost::Pump();
  EXPECT_TRUE(after->mice.empty()) << "the top-left corner counts as inside";
  QTest::mouseClick(Host(), Qt::LeftButton, {}, QPoint(200, 50));
  XiFrameworkTestHost::Pump();
  EXPECT_EQ(after->mice.size(), 1u) << "a click above the graph goes on";
  XiMouseEvent event;
  // The bottom-right corner itself, at row 250 and column 380. Hit tests include these edges.
  event.point = XiPoint(XinPoint{250, 380});
  EXPECT_TRUE(control_->OnMouseDown(event)) << "edges included";
  EXPECT_TRUE(control_->OnMouseDouble(event));
  // Releases and moves are left to others, even at a point where a press is taken.
  EXPECT_FALSE(control_->OnMouseUp(event));
  EXPECT_FALSE(control_->OnMouseMove(event));
}

// ---- zoom, grid and forwarding ----

TEST_F(XiBgControlTest, TheZoomLevelOutlivesANewGraphThroughRefresh) {
  ASSERT_EQ(MakeBars(40), kBgDone);
  const int32_t base = Graph().baseCategoryWidth;
  control_->SetZoomLevel(0);
  EXPECT_EQ(Graph().zoomLevel, 0);
  // The scaled width is cut off, not rounded: a base of 50 would give 12.
  EXPECT_EQ(Graph().categoryWidth, int32_t(base * 0.25));
  ASSERT_EQ(MakeBars(40), kBgDone);
  EXPECT_EQ(Graph().zoomLevel, 2) << "a new graph starts at 100%";
  // The control keeps its own level, but a new graph does not take it by itself. Refreshing
  // applies the level and also updates the page of the scroll bar.
  control_->RefreshGraphs();
  EXPECT_EQ(Graph().zoomLevel, 0);
  EXPECT_EQ(Bar()->pageStep(), Graph().visibleCount + 1);
}

TEST_F(XiBgControlTest, TheSettersReachTheGraph) {
  control_->SetTitle("no graph yet"); // nothing to reach
  ASSERT_EQ(MakeBars(3), kBgDone);
  control_->SetTitle("Title");
  control_->SetSubtitle("Sub");
  control_->SetXAxisTitle("X");
  control_->SetYAxisTitle("Y");
  control_->SetLogoFile("logo.bmp");
  control_->SetShowValues(true);
  control_->SetShowCornerText(true);
  control_->SetShowAmounts(true);
  control_->SetGridHidden(false);
  const XiBgObjectImp& graph = Graph();
  EXPECT_STREQ(graph.title.GetText(), "Title");
  EXPECT_STREQ(graph.subtitle.GetText(), "Sub");
  EXPECT_STREQ(graph.xAxisTitle.GetText(), "X");
  EXPECT_STREQ(graph.yAxisTitle.GetText(), "Y");
  EXPECT_STREQ(graph.logoFile.GetText(), "logo.bmp");
  EXPECT_EQ(graph.showValues, 1);
  EXPECT_EQ(graph.showCornerText, 1);
  EXPECT_EQ(graph.showAmounts, 1);
  EXPECT_EQ(graph.gridHidden, 0);
}

// ---- printing ----

TEST_F(XiBgControlTest, WithoutAGraphPrintingMakesNoCopies) {
  control_->BeginPrint(XiBgWindow(window_.Get()), XiRect(0, 0, 300, 400));
  EXPECT_FALSE(control_->GetPrintGraph());
  EXPECT_FALSE(control_->GetPrintSecondGraph());
  // False ends a page loop at once. Drawing a page without a copy must simply return, so getting
  // past the next call is its whole check.
  EXPECT_FALSE(control_->NextPrintPage());
  control_->DrawPrintPage(XiBgWindow(window_.Get()));
}

TEST_F(XiBgControlTest, PrintCopiesPageThroughThePointsAndShareNoLabelsWithTheShownGraph) {
  ASSERT_EQ(MakeBars(40, 8), kBgDone);
  control_->SetTitle("Printed");
  // Moves the shown graph off its first position, so that a print run which reset or moved it
  // would be noticed at the end.
  Bar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const int32_t shownFirst = First();
  const int32_t shownPage = Bar()->pageStep();
  const XiBgWindow print(window_.Get());
  control_->BeginPrint(print, XiRect(0, 0, 300, 400));
  ASSERT_TRUE(control_->GetPrintGraph());
  // Refers to the copy the control holds for the print run; do not use it after EndPrint(), which
  // gives the copy up.
  const XiBgObjectImp& copy = *control_->GetPrintGraph();
  EXPECT_NE(&copy, control_->GetGraph().Get());
  EXPECT_EQ(copy.GetKind(), kBgKind3DBar);
  EXPECT_EQ(static_cast<const XiBgBarLikeImp&>(copy).groupGap, 40) << "a bar copy widens its gap for print";
  EXPECT_STREQ(copy.title.GetText(), "Printed");
  EXPECT_EQ(copy.printing, 1);
  EXPECT_EQ(copy.dataSet.Get(), Graph().dataSet.Get()) << "the data set is shared";
  ASSERT_EQ(copy.categories.Count(), 1);
  EXPECT_NE(copy.categories.SlotAt(0)->Get(), Graph().categories.SlotAt(0)->Get()) << "categories are its own";
  // BeginPrint() has already set the copy to its first page, so counting starts at 1 and the loop
  // draws before it asks for the next page.
  int32_t pages = 1;
  while (true) {
    FillSurface(kWhite);
    control_->DrawPrintPage(print);
    // Checked on each page, because paging may rebuild the labels. A shared label would let the
    // print layout alter the shown graph.
    for (int32_t i = 0; i < copy.xLabels.Count(); ++i)
      for (int32_t j = 0; j < Graph().xLabels.Count(); ++j)
        EXPECT_NE(copy.xLabels.SlotAt(i)->Get(), Graph().xLabels.SlotAt(j)->Get());
    if (!control_->NextPrintPage())
      break;
    ++pages;
  }
  EXPECT_GT(pages, 1);
  EXPECT_EQ(First(), shownFirst) << "the shown graph keeps its place";
  EXPECT_EQ(Bar()->pageStep(), shownPage) << "printing leaves the scroll bar alone";
  control_->EndPrint();
  EXPECT_FALSE(control_->GetPrintGraph());
}

TEST_F(XiBgControlTest, ClosingTheWindowTakesTheScrollBarAlong) {
  ASSERT_NE(control_->GetScrollBar(), nullptr);
  (void)window_->Close(true);
  XiFrameworkTestHost::Pump();
  // The fixture's handle keeps the control alive after the window is closed, so it can still be
  // asked. Null here means that it dropped its pointer to the destroyed bar.
  EXPECT_EQ(control_->GetScrollBar(), nullptr);
}

} // namespace

} // namespace xibgcontroltest
