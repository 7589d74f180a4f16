// The self-drawn tree's path selection over a file database's table of parents
// with 9 children each (the argument: the rows in all, up to 10,000), every
// parent collapsed:
//
//   BM_TreeV2SelectByPath  selecting by a path that no row has: the walk visits
//                          every row, collapsed ones too, moving the nodes' views
//                          and asking each row's path
//   BM_ViewWalk            the baseline: a bare walk of a view over all the
//                          records from the first to the last
//
// Each parent row's children are a query of their own (C.Parent == P.Id): without
// an index the file database reads the whole table for each, so the walk grows
// with parents x rows, as the tree's opening count does.
//
// Figures mean something only in a build without sanitizers.
#include "bench/TreeBenchSupport.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

constexpr int32_t kChildren = 9;

//! Parts: the parents from 1 below 0, their children after them below them, in a database of its own per scene.
struct PathScene : treebench::PartsTree {
  explicit PathScene(int32_t rows)
      : PartsTree("Paths" + std::to_string(rows)), parents(rows / (kChildren + 1)) {
    FillFamilies(parents, kChildren);
  }
  //! The tree of the parents with their children below them, opened; null when it failed.
  XiBrTreeV2Imp* Open() {
    static const XiResCompositeProperty schema = treebench::FamilyTreeSchema(true);
    XiBrTreeV2Imp* tree = PartsTree::Open<XiBrTreeV2Imp>(schema, treebench::FamilyTreeText(database, true));
    if (tree)
      tree->RebuildIfDirty();
    return tree;
  }

  ~PathScene() {
    CloseWindow();
    widgetbench::Pump();
  }

  int32_t parents;
};

void BM_TreeV2SelectByPath(benchmark::State& state) {
  PathScene scene(static_cast<int32_t>(state.range(0)));
  XiBrTreeV2Imp* tree = scene.Open();
  if (!tree) {
    state.SkipWithError("the tree did not open");
    return;
  }
  // A pattern that no row matches: the walk visits every row and asks its path.
  const XiString none("/none/none");
  for (auto _ : state)
    tree->SelectByPath(none, true, false);
  state.counters["rows"] = static_cast<double>(scene.parents * (kChildren + 1));
}
BENCHMARK(BM_TreeV2SelectByPath)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(6000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_ViewWalk(benchmark::State& state) {
  PathScene scene(static_cast<int32_t>(state.range(0)));
  XiDbView view(new XiDbViewImp(*scene.parts));
  int64_t records = 0;
  for (auto _ : state) {
    records = 0;
    XiDbRowGroup working(new XiDbRowGroupImp(*view->GetRowGroup()));
    for (bool more = view->First(working); more; more = view->Next(working, working))
      ++records;
    benchmark::DoNotOptimize(records);
  }
  state.counters["rows"] = static_cast<double>(records);
}
BENCHMARK(BM_ViewWalk)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
