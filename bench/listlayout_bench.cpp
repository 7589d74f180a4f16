// Sizing and laying out a list of 200 columns of a font with fixed metrics.
//
//   BM_ListSizeAndLayout   CalcSize of the list (each column measures its heading) and then
//                          Layout into a width that holds some columns at their minimum and
//                          others at their maximum; arguments: 0 the columns share the width,
//                          1 the list scrolls its columns; counter: passes over the columns
//   BM_ProportionalWidths  the baseline: one linear pass that gives each column its share of
//                          the width in proportion to its preferred width
//
// Figures mean something only in a build without sanitizers.
#include "framework/lists/XiList.h"
#include "framework/lists/tests/XiListTestSupport.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int32_t kColumns = 200;

//! Pixel widths 20 to 139; every fifth column has a minimum, every seventh a maximum.
XiHandle<XiListImp> MakeList(const XiListMeasure& measure, bool scrolling) {
  XiHandle<XiListImp> list(new XiListImp(30, 0, 0, 10));
  list->SetMeasure(&measure);
  list->SetInBox(true);
  if (scrolling) {
    list->SetPixelWidth(600);
    list->SetFixedColumns(3);
  }
  for (int32_t i = 0; i < kColumns; ++i) {
    const std::string heading = "Column " + std::to_string(i);
    auto* column = new XiColumnImp(0, 10, 11, heading.c_str());
    column->SetPixelWidth(20 + (i * 37) % 120);
    if (i % 5 == 0)
      column->SetMinimumWidth(60);
    if (i % 7 == 0)
      column->SetMaximumWidth(50);
    list->AddChild(XiControl(column));
  }
  return list;
}

void BM_ListSizeAndLayout(benchmark::State& state) {
  const listtest::FixedMeasure measure;
  const bool scrolling = state.range(0) != 0;
  const XiHandle<XiListImp> list = MakeList(measure, scrolling);
  int64_t passes = 0;
  for (auto _ : state) {
    list->CalcSize(XiHandle<XiWindowImp>());
    list->Layout(XiRect(0, 0, 400, list->preferredWidth / 2), false);
    passes += list->GetLayoutPasses();
    benchmark::DoNotOptimize(list->GetChild(kColumns - 1)->GetLayoutRect());
  }
  state.counters["passes"] = benchmark::Counter(double(passes), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_ListSizeAndLayout)->Arg(0)->Arg(1);

void BM_ProportionalWidths(benchmark::State& state) {
  std::vector<int32_t> preferred(kColumns), widths(kColumns);
  int64_t total = 0;
  for (int32_t i = 0; i < kColumns; ++i)
    total += preferred[size_t(i)] = 24 + (i * 37) % 120;
  const int64_t width = total / 2;
  for (auto _ : state) {
    for (size_t i = 0; i < preferred.size(); ++i)
      widths[i] = int32_t(preferred[i] * width / total);
    benchmark::DoNotOptimize(widths.data());
  }
}
BENCHMARK(BM_ProportionalWidths);

} // namespace
