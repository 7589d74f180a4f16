// A browser graph of five series filled from a view of a file database's
// table, against walking the same view bare: a fill must cost the walk plus a
// fixed amount per point, growing linearly with the rows.
//
//   BM_GraphFill/N     one refill of a side-by-side bar graph (graph type 9) over
//                      N rows: every row gives five points (one per series, each
//                      value an expression over the row), the data set keeps them
//                      grouped by series, then the graph is made from them
//   BM_GraphViewWalk/N      the baseline: the same view walked from the first to the
//                      last row through a row group of its own, nothing evaluated
//
// The window is read from its resource text, created offscreen and opened; the
// rows are written once per size. Figures mean something only in a build without
// sanitizers.
#include "bench/GraphBenchSupport.h"

#include <benchmark/benchmark.h>

#include <map>
#include <string>

namespace {

constexpr int kSeries = 5;

//! The graph of five series, each value an expression over the row.
std::string GraphText() {
  std::string text = "Type( SideBySide ) X( S.Id ) ";
  for (int series = 0; series < kSeries; ++series)
    text += "Series { Name( \"S" + std::to_string(series) + "\" ) Value( S.Amount + S.Month * " +
            std::to_string(series) + " ) } ";
  return text;
}

//! The scene of the size, made once and kept for the program's life: the host it lives on is
//! never torn down either.
graphbench::Scene& SceneOf(int32_t rows) {
  static auto* scenes = new std::map<int32_t, graphbench::Scene*>();
  graphbench::Scene*& scene = (*scenes)[rows];
  if (!scene)
    scene = new graphbench::Scene(std::to_string(rows), rows, GraphText());
  return *scene;
}

void BM_GraphFill(benchmark::State& state) {
  const int32_t rows = int32_t(state.range(0));
  graphbench::Scene& scene = SceneOf(rows);
  if (!scene.graph || !scene.graph->GetFilledDataSet() ||
      scene.graph->GetFilledDataSet()->GetCount() != rows * kSeries || !scene.graph->GetGraph()) {
    state.SkipWithError("the graph shows not every row of every series");
    return;
  }
  for (auto _ : state)
    scene.graph->RefillAndRedraw();
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetComplexityN(rows);
}
BENCHMARK(BM_GraphFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

void BM_GraphViewWalk(benchmark::State& state) {
  const int32_t rows = int32_t(state.range(0));
  graphbench::Scene& scene = SceneOf(rows);
  if (!scene.graph) {
    state.SkipWithError("the window has no graph");
    return;
  }
  const XiDbView& view = scene.graph->GetView();
  XiDbRowGroup group(new XiDbRowGroupImp(*view->GetRowGroup()));
  for (auto _ : state) {
    int32_t walked = 0;
    (void)view->GetRowCount();
    for (bool found = view->First(group); found; found = view->Next(group, group))
      ++walked;
    benchmark::DoNotOptimize(walked);
  }
  state.SetItemsProcessed(state.iterations() * rows);
  state.SetComplexityN(rows);
}
BENCHMARK(BM_GraphViewWalk)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity(benchmark::oN);

} // namespace
