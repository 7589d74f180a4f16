// The business graphs: filing points by category, and drawing a 3-D bar graph.
//
//   BM_AddPointBuckets     10,000 rows x 5 series filed with XiBgDataSetImp::AddPoint
//                          (a bucket per category, flattened once when read)
//   BM_AddPointScanInsert  the baseline: the literal rule, scanning back from the end
//                          for the last point of the category and inserting after it
//   BM_AddPointStableSort  the baseline: append all, then std::stable_sort by the rank
//                          of each category's first appearance
//   BM_Bar3DDraw/0 and /2  a whole 3-D bar graph (frame, labels, stripes, dotted grid,
//                          bars) drawn at 1280 x 1024 at zoom 25% and 100%, in one paint bracket
//   BM_BareBars/0 and /2   the baseline: QPainter on a 1280 x 1024 QImage filling the
//                          same front rectangles and side and top polygons
//   BM_ControlPageStep     page-forward actions of a graph control's scroll bar over a bar
//                          graph of 100,000 points: each step rebuilds the labels and
//                          rescans the whole data set for the value range
//   BM_GraphPageStep       the same steps on the bar graph alone (the control's share is
//                          the difference)
//   BM_CachedRangePageStep the comparison: the same graph keeping its value range until the
//                          data change; it draws the same pixels (checked before the run)
//   BM_SideBySide3DPaint   a whole 3-D side-by-side graph of 16 series, 1280 px wide, at 25%
//   BM_Stacked3DPaint      the same data as a 3-D stacked graph
//   BM_StackedPaint        the same data as a flat stacked graph
//   BM_FlatBarPaint        the baseline: a flat bar graph of one series zoomed to show about
//                          as many bars (rectangles) as the side-by-side graph
//   BM_Pie3DPaint          a whole 3-D pie of 16 slices, every slice pulled out and walled: each
//                          front wall draws pieDepth + 1 arcs (counter "arcs": the wall arcs of
//                          one paint, for comparison with the flat bar paint's rectangles)
//   BM_CurvePaint          a curve of 1,000 points one pixel apart: the curve built for the
//                          visible window and drawn, in one paint bracket
//   BM_BareCurvePath       the baseline: a QPainterPath of cubics through the same 1,000
//                          points stroked on a 1280 x 1024 QImage
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "graphs/XiBgControl.h"
#include "graphs/kinds/XiBgBarGraph.h"
#include "graphs/kinds/XiBgCurveGraph.h"
#include "graphs/kinds/XiBgPieGraph.h"
#include "graphs/kinds/XiBgSideBySideBarGraph.h"
#include "graphs/kinds/XiBgStkBarGraph.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPolygon>

#include <algorithm>
#include <array>
#include <cmath>
#include <benchmark/benchmark.h>
#include <string>
#include <unordered_map>
#include <vector>

namespace {

constexpr int kRows = 10000;
constexpr int kSeries = 5;
constexpr int kWidth = 1280, kHeight = 1024;

std::vector<XiBgDataPoint> MakeRows() {
  std::vector<XiBgDataPoint> points;
  points.reserve(kRows * kSeries);
  for (int row = 0; row < kRows; ++row)
    for (int series = 0; series < kSeries; ++series) {
      XiBgDataPoint point(new XiBgDataPointImp);
      point->SetTextLabel("row", row, XiString(("Series " + std::to_string(series)).c_str()));
      points.push_back(point);
    }
  return points;
}

void BM_AddPointBuckets(benchmark::State& state) {
  const std::vector<XiBgDataPoint> rows = MakeRows();
  for (auto _ : state) {
    XiBgDataSet set(new XiBgDataSetImp);
    for (const XiBgDataPoint& point : rows)
      set->AddPoint(point);
    benchmark::DoNotOptimize(set->GetPoint(0).Get());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kSeries);
}
BENCHMARK(BM_AddPointBuckets)->Unit(benchmark::kMillisecond);

void BM_AddPointScanInsert(benchmark::State& state) {
  const std::vector<XiBgDataPoint> rows = MakeRows();
  for (auto _ : state) {
    std::vector<XiBgDataPoint> points;
    for (const XiBgDataPoint& point : rows) {
      auto at = points.end();
      for (auto it = points.rbegin(); it != points.rend(); ++it)
        if ((*it)->CategoryName().Compare(point->CategoryName()) == 0) {
          at = it.base();
          break;
        }
      points.insert(at, point);
    }
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kSeries);
}
BENCHMARK(BM_AddPointScanInsert)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_AddPointStableSort(benchmark::State& state) {
  const std::vector<XiBgDataPoint> rows = MakeRows();
  for (auto _ : state) {
    std::vector<XiBgDataPoint> points(rows.begin(), rows.end());
    std::unordered_map<std::string, size_t> rank;
    for (const XiBgDataPoint& point : points)
      rank.try_emplace(point->CategoryName().GetText(), rank.size());
    std::stable_sort(points.begin(), points.end(), [&](const XiBgDataPoint& a, const XiBgDataPoint& b) {
      return rank[a->CategoryName().GetText()] < rank[b->CategoryName().GetText()];
    });
    benchmark::DoNotOptimize(points.data());
  }
  state.SetItemsProcessed(state.iterations() * kRows * kSeries);
}
BENCHMARK(BM_AddPointStableSort)->Unit(benchmark::kMillisecond);

class BenchOwner : public XiBgOwner {
public:
  XiRect GetGraphRect(int32_t) override { return XiRect(0, 0, kHeight, kWidth); }
  void SetScrollRange(int32_t, int32_t, int32_t, int32_t) override {}
  XiString GetName() const override { return "graph"; }
};

XiBgDataSet BarData() {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int i = 0; i < 400; ++i) {
    XiBgDataPoint point(new XiBgDataPointImp);
    point->SetTextLabel(XiString(("Month " + std::to_string(i)).c_str()), 10 + (i * 37) % 90, "");
    set->AddPoint(point);
  }
  return set;
}

//! A host, a 1280 x 1024 window and a 3-D bar graph set up in it at the zoom level.
struct BarScene {
  explicit BarScene(int32_t zoom) {
    window = XiHandle<XiTestWindowImp>(
        new XiTestWindowImp(XiHandle<XiInterfaceImp>(new XiTestInterfaceImp(100, kHeight, kWidth))));
    (void)window->Create();
    XiFrameworkTestHost::Pump();
    graph = XiHandle<XiBg3DBarGraphImp>(new XiBg3DBarGraphImp(&owner));
    (void)graph->Setup(Window(), XiRect(0, 0, kHeight, kWidth), BarData(), 0, "ZZ9", "", "", 0, 1, 0);
    (void)graph->Zoom(Window(), zoom);
    graph->SetGridHidden(Window(), 0, true);
  }
  ~BarScene() {
    graph.Clear();
    (void)window->Close(true);
    XiFrameworkTestHost::Pump();
  }
  XiBgWindow Window() const { return XiBgWindow(window.Get()); }

  XiFrameworkTestHost host;
  BenchOwner owner;
  XiHandle<XiTestWindowImp> window;
  XiHandle<XiBg3DBarGraphImp> graph;
};

void BM_Bar3DDraw(benchmark::State& state) {
  BarScene scene(int32_t(state.range(0)));
  XinWindow* native = scene.window->GetNativeWindow();
  for (auto _ : state) {
    // One paint bracket, as the control's paint gives the graph.
    (void)XinWindowDrawBegin(native);
    scene.graph->Draw(scene.Window());
    XinWindowDrawEnd(native);
  }
  state.counters["bars"] = scene.graph->visibleCount;
}
BENCHMARK(BM_Bar3DDraw)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

void BM_BareBars(benchmark::State& state) {
  BarScene scene(int32_t(state.range(0)));
  const XiBg3DBarGraphImp& graph = *scene.graph;
  std::vector<QRect> fronts;
  std::vector<QPolygon> faces;
  for (int32_t p = 0; p < graph.visibleCount; ++p) {
    const int32_t c = graph.CategoryX(p);
    const int32_t L = c - graph.groupWidth / 2, R = c + graph.groupWidth / 2, d = int32_t(0.3 * graph.groupWidth);
    const int32_t F = R - d, T = std::min(graph.ValueToY(graph.dataSet->GetPoint(p)->Value()) + d, graph.plotBottom);
    fronts.emplace_back(QPoint(L, T), QPoint(F, graph.plotBottom));
    faces.push_back(QPolygon({QPoint(F, graph.plotBottom), QPoint(R, graph.plotBottom - d), QPoint(R, T - d),
                              QPoint(F, T)}));
    faces.push_back(QPolygon({QPoint(F, T), QPoint(R, T - d), QPoint(L + d, T - d), QPoint(L, T)}));
  }
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&image);
    painter.setPen(Qt::black);
    painter.setBrush(QColor(0x808080));
    for (const QRect& rect : fronts)
      painter.drawRect(rect);
    painter.setBrush(QBrush(QColor(0x808080), Qt::DiagCrossPattern));
    for (const QPolygon& face : faces)
      painter.drawPolygon(face);
  }
  state.counters["bars"] = double(fronts.size());
}
BENCHMARK(BM_BareBars)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond);

// ---- scrolling a large graph page by page ----

constexpr int kScrollPoints = 100000;

XiBgDataSet ScrollData() {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int i = 0; i < kScrollPoints; ++i) {
    XiBgDataPoint point(new XiBgDataPointImp);
    point->SetTextLabel(XiString(("Day " + std::to_string(i)).c_str()), 10 + (i * 37) % 90, "");
    set->AddPoint(point);
  }
  return set;
}

//! A bar graph that keeps its value range until its data set changes.
class CachedRangeBarGraphImp : public XiBgBarGraphImp {
public:
  using XiBgBarGraphImp::XiBgBarGraphImp;
  void ComputeValueRange() override {
    const int32_t count = dataSet ? dataSet->GetCount() : 0;
    if (cachedSet_ != dataSet.Get() || cachedCount_ != count) {
      XiBgBarGraphImp::ComputeValueRange();
      cachedSet_ = dataSet.Get();
      cachedCount_ = count;
      range_ = {dataMin, dataMax, scaleMin, scaleMax};
      return;
    }
    dataMin = range_[0];
    dataMax = range_[1];
    scaleMin = range_[2];
    scaleMax = range_[3];
  }

private:
  const XiBgDataSetImp* cachedSet_ = nullptr;
  int32_t cachedCount_ = -1;
  std::array<double, 4> range_{};
};

//! A window holding a graph control of 790 x 560 pixels with a bar graph of 100,000 points.
struct ScrollScene {
  ScrollScene() : set(ScrollData()) {
    itf = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100, kHeight, kWidth));
    window = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf.Get())));
    control = XiBgControl(new XiBgControlImp(50, XiRect(0, 0, 10, 10), "graph"));
    // Inside the test frame's client area of 800 x 575 pixels.
    control->SetPixelRect(XiRect(0, 0, 560, 790));
    itf->AddChild(XiControl(control.Get()));
    (void)window->Create();
    XiFrameworkTestHost::Pump();
    (void)control->MakeBarGraph(set, 0, "ZZZZ9", "", "", false, true, 0);
  }
  ~ScrollScene() {
    control.Clear();
    (void)window->Close(true);
    XiFrameworkTestHost::Pump();
  }
  XiBgWindow Window() const { return XiBgWindow(window.Get()); }
  //! A graph of the class set up like the control's.
  template <class Graph>
  XiHandle<Graph> Alone() {
    XiHandle<Graph> graph(new Graph(control.Get()));
    (void)graph->Setup(Window(), control->GetGraphRect(1), set, 0, "ZZZZ9", "", "", 0, 1, 0);
    return graph;
  }
  //! The graph drawn into the window, as the surface shows it.
  QImage Drawn(XiBgObjectImp& graph) {
    XinWindow* native = window->GetNativeWindow();
    XinWindowDrawContextGet(native)->Surface().fill(Qt::white);
    (void)XinWindowDrawBegin(native);
    graph.Draw(Window());
    XinWindowDrawEnd(native);
    return XinWindowDrawContextGet(native)->Surface().copy();
  }

  XiFrameworkTestHost host;
  XiBgDataSet set;
  XiHandle<XiTestInterfaceImp> itf;
  XiHandle<XiTestWindowImp> window;
  XiBgControl control;
};

//! One page forward, back to the start at the end, as OnScroll gives it to the graph.
void PageStep(XiBgObjectImp& graph, const XiBgWindow& window) {
  const int32_t page = graph.visibleCount > 1 ? graph.visibleCount - 1 : graph.visibleCount;
  if (graph.firstVisible + graph.visibleCount >= kScrollPoints)
    (void)graph.ScrollAndRedraw(window, 0, 0);
  else
    (void)graph.ScrollAndRedraw(window, page, 1);
}

void BM_ControlPageStep(benchmark::State& state) {
  ScrollScene scene;
  XiControlEvent page;
  page.kind = 7;
  page.scrollAction = 4;
  XiControlEvent start;
  start.kind = 7;
  start.scrollAction = 5;
  start.scrollPosition = 1;
  const XiBgObjectImp& graph = *scene.control->GetGraph();
  for (auto _ : state)
    (void)scene.control->OnNativeControl(graph.firstVisible + graph.visibleCount >= kScrollPoints ? start : page);
  state.counters["visible"] = graph.visibleCount;
}
BENCHMARK(BM_ControlPageStep)->Unit(benchmark::kMillisecond);

void BM_GraphPageStep(benchmark::State& state) {
  ScrollScene scene;
  const XiHandle<XiBgBarGraphImp> graph = scene.Alone<XiBgBarGraphImp>();
  const XiBgWindow window = scene.Window();
  for (auto _ : state)
    PageStep(*graph, window);
  state.counters["visible"] = graph->visibleCount;
}
BENCHMARK(BM_GraphPageStep)->Unit(benchmark::kMillisecond);

void BM_CachedRangePageStep(benchmark::State& state) {
  ScrollScene scene;
  const XiHandle<XiBgBarGraphImp> plain = scene.Alone<XiBgBarGraphImp>();
  const XiHandle<CachedRangeBarGraphImp> graph = scene.Alone<CachedRangeBarGraphImp>();
  const XiBgWindow window = scene.Window();
  for (int i = 0; i < 7; ++i) {
    PageStep(*plain, window);
    PageStep(*graph, window);
  }
  if (scene.Drawn(*plain) != scene.Drawn(*graph)) {
    state.SkipWithError("the cached range draws other pixels");
    return;
  }
  for (auto _ : state)
    PageStep(*graph, window);
  state.counters["visible"] = graph->visibleCount;
}
BENCHMARK(BM_CachedRangePageStep)->Unit(benchmark::kMillisecond);

// ---- painting many series ----

constexpr int kSeriesCount = 16;

//! 16 series of 40 positions each.
XiBgDataSet ManySeries() {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int series = 0; series < kSeriesCount; ++series)
    for (int i = 0; i < 40; ++i) {
      XiBgDataPoint point(new XiBgDataPointImp);
      point->SetTextLabel(XiString(("Month " + std::to_string(i)).c_str()), 10 + (i * 37 + series * 11) % 90,
                          XiString(("Series " + std::to_string(series)).c_str()));
      set->AddPoint(point);
    }
  return set;
}

template <class Graph>
int32_t SetUpGraph(Graph& graph, const XiBgWindow& window, const XiBgDataSet& set) {
  return graph.Setup(window, XiRect(0, 0, kHeight, kWidth), set, 0, "ZZ9", "", "", 1, 0);
}

//! The pies: start at 12 o'clock, every slice pulled out (so that every wall is drawn), no texts.
int32_t SetUpGraph(XiBg3DPieGraphImp& graph, const XiBgWindow& window, const XiBgDataSet& set) {
  return graph.Setup(window, XiRect(0, 0, kHeight, kWidth), set, 0, "ZZ9", 1, "", 0, "", 1, 0);
}

//! A host, a 1280 x 1024 window and a graph of the class set up in it at the zoom level.
template <class Graph>
struct PaintScene {
  PaintScene(const XiBgDataSet& set, int32_t zoom) {
    window = XiHandle<XiTestWindowImp>(
        new XiTestWindowImp(XiHandle<XiInterfaceImp>(new XiTestInterfaceImp(100, kHeight, kWidth))));
    (void)window->Create();
    XiFrameworkTestHost::Pump();
    graph = XiHandle<Graph>(new Graph(&owner));
    (void)SetUpGraph(*graph, Window(), set);
    (void)graph->Zoom(Window(), zoom);
  }
  ~PaintScene() {
    graph.Clear();
    (void)window->Close(true);
    XiFrameworkTestHost::Pump();
  }
  XiBgWindow Window() const { return XiBgWindow(window.Get()); }
  //! The whole graph in one paint bracket, as the control's paint gives it.
  void Paint() {
    XinWindow* native = window->GetNativeWindow();
    (void)XinWindowDrawBegin(native);
    graph->Draw(Window());
    XinWindowDrawEnd(native);
  }

  XiFrameworkTestHost host;
  BenchOwner owner;
  XiHandle<XiTestWindowImp> window;
  XiHandle<Graph> graph;
};

template <class Graph>
void PaintGraph(benchmark::State& state, const XiBgDataSet& set, int32_t zoom, int32_t barsPerPosition) {
  PaintScene<Graph> scene(set, zoom);
  for (auto _ : state)
    scene.Paint();
  state.counters["rectangles"] = scene.graph->visibleCount * barsPerPosition;
}

void BM_SideBySide3DPaint(benchmark::State& state) {
  PaintGraph<XiBg3DSideBySideBarGraphImp>(state, ManySeries(), 0, kSeriesCount);
}
BENCHMARK(BM_SideBySide3DPaint)->Unit(benchmark::kMillisecond);

void BM_Stacked3DPaint(benchmark::State& state) {
  PaintGraph<XiBg3DStkBarGraphImp>(state, ManySeries(), 2, kSeriesCount);
}
BENCHMARK(BM_Stacked3DPaint)->Unit(benchmark::kMillisecond);

void BM_StackedPaint(benchmark::State& state) {
  PaintGraph<XiBgStkBarGraphImp>(state, ManySeries(), 2, kSeriesCount);
}
BENCHMARK(BM_StackedPaint)->Unit(benchmark::kMillisecond);

void BM_FlatBarPaint(benchmark::State& state) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int i = 0; i < 400; ++i) {
    XiBgDataPoint point(new XiBgDataPointImp);
    point->SetTextLabel(XiString(("Month " + std::to_string(i)).c_str()), 10 + (i * 37) % 90, "");
    set->AddPoint(point);
  }
  PaintGraph<XiBgBarGraphImp>(state, set, int32_t(state.range(0)), 1);
}
BENCHMARK(BM_FlatBarPaint)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace

void BM_Pie3DPaint(benchmark::State& state) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int i = 0; i < 16; ++i) {
    XiBgDataPoint point(new XiBgDataPointImp);
    const XiString name(("Slice " + std::to_string(i)).c_str());
    point->SetTextLabel(name, 5 + (i * 37) % 20, name);
    set->AddPoint(point);
  }
  PaintScene<XiBg3DPieGraphImp> scene(set, 2);
  for (auto _ : state)
    scene.Paint();
  state.counters["arcs"] = 16.0 * (scene.graph->pieDepth + 1);
}
BENCHMARK(BM_Pie3DPaint)->Unit(benchmark::kMillisecond);

constexpr int kCurvePoints = 1000;

double CurveValue(int i) { return 50 + 40 * std::sin(i * 0.05) + (i * 37) % 11; }

void BM_CurvePaint(benchmark::State& state) {
  XiBgDataSet set(new XiBgDataSetImp);
  for (int i = 0; i < kCurvePoints; ++i) {
    XiBgDataPoint point(new XiBgDataPointImp);
    point->SetTextLabel("day", CurveValue(i), "");
    set->AddPoint(point);
  }
  PaintScene<XiBgCurveGraphImp> scene(set, 0);
  // Positions one pixel apart, so that all 1,000 points are visible.
  XiBgCurveGraphImp& graph = *scene.graph;
  graph.categoryWidth = 1;
  graph.ComputeVisibleCount();
  graph.BuildXLabels();
  (void)graph.ComputeLayout();
  graph.ComputeValueRange();
  graph.ComputeScaleStep();
  graph.BuildYLabels();
  for (auto _ : state) {
    if (!graph.ComputeCurve())
      state.SkipWithError("no curve");
    scene.Paint();
  }
  state.counters["points"] = graph.curveInfos.Count();
}
BENCHMARK(BM_CurvePaint)->Unit(benchmark::kMillisecond);

void BM_BareCurvePath(benchmark::State& state) {
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  std::vector<QPointF> points;
  for (int i = 0; i < kCurvePoints; ++i)
    points.emplace_back(60 + i, 900 - CurveValue(i) * 8);
  for (auto _ : state) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QPainterPath path(points[0]);
    for (size_t i = 1; i < points.size(); ++i) {
      const QPointF& a = points[i - 1];
      const QPointF& b = points[i];
      path.cubicTo(a + (b - a) / 3, b - (b - a) / 3, b);
    }
    painter.setPen(QColor(0x808080));
    painter.drawPath(path);
    benchmark::DoNotOptimize(image.bits());
  }
}
BENCHMARK(BM_BareCurvePath)->Unit(benchmark::kMillisecond);
