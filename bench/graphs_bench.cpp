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
//
// Runs offscreen. Figures mean something only in a build without sanitizers.
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "graphs/kinds/XiBgBarGraph.h"
#include "host/native/XinDraw.h"

#include <QImage>
#include <QPainter>
#include <QPolygon>

#include <algorithm>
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

} // namespace
