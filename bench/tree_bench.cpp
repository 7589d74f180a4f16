// The run-time tree over a file database's table: a fixed node whose database
// level holds every row of the table, against QTreeWidget filled with as many
// items.
//
//   BM_TreeExpand/N        expanding the fixed node: the view is read, one node per
//                          row is made and its line built (text from the row)
//   BM_TreeInsertDelete/N  with the level shown, one row inserted and deleted
//                          again: each change merges into the level in place, so
//                          its cost grows with the level, not with the changes
//   BM_QTreeWidgetFill/N   the baseline: N QTreeWidgetItems with a text each added
//                          under one top item, which is then expanded
//
// The window is read from its resource text, created offscreen and opened; the
// rows are written once per size. Figures mean something only in a build without
// sanitizers.
#include "bench/TreeBenchSupport.h"
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/trees/XiBrTreeDatabaseNode.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

//! Window { S1513..S1516 Tree { Id S1513..S1516 Node { Text Records { Text View { Name Table } } } } }.
const XiResCompositeProperty& TreeSchema() {
  static const XiResCompositeProperty root = treebench::WindowWithTreeSchema(3106, [](const XiResCompositeProperty& tree) {
    const XiResCompositeProperty node = treebench::Composite(tree, "Node", 3607);
    treebench::Value(node, "Text", 3000, XiResKind::Expression);
    (void)treebench::AddRecords(node, false, false);
  });
  return root;
}

//! A file database of its own with Parts of `rows` rows, the even ids 0.. below 0.
struct TreeScene : treebench::PartsTree {
  explicit TreeScene(int32_t rows) : PartsTree("Tree" + std::to_string(rows)) { FillTopLevel(rows); }

  //! A new window of the tree, opened; the fixed node "All" of it, or null.
  XiBrTreeAbstractNodeImp* Open() {
    const std::string text = "Window { S1513( 0 ) S1514( 0 ) S1515( 600 ) S1516( 400 ) Tree { Id( 30 ) S1513( 0 ) "
                             "S1514( 0 ) S1515( 500 ) S1516( 300 ) Node { Text( \"All\" ) Records { View { Name( P ) "
                             "Table( " +
                             database + ".Parts ) } Text( P.Id ) } } } }";
    const XiBrTreeImp* tree = PartsTree::Open<XiBrTreeImp>(TreeSchema(), text);
    if (!tree)
      return nullptr;
    const XiBrTreeAbstractNodeImp& root = tree->Root();
    return root.Children().empty() ? nullptr : static_cast<XiBrTreeAbstractNodeImp*>(root.Children()[0].Get());
  }
};

TreeScene& SceneOf(int32_t rows) {
  static std::map<int32_t, std::unique_ptr<TreeScene>> scenes;
  std::unique_ptr<TreeScene>& scene = scenes[rows];
  if (!scene)
    scene = std::make_unique<TreeScene>(rows);
  return *scene;
}

void BM_TreeExpand(benchmark::State& state) {
  TreeScene& scene = SceneOf(static_cast<int32_t>(state.range(0)));
  size_t shown = 0;
  for (auto _ : state) {
    state.PauseTiming();
    XiBrTreeAbstractNodeImp* all = scene.Open();
    state.ResumeTiming();
    if (!all) {
      state.SkipWithError("the tree did not open");
      break;
    }
    all->SetExpanded(true);
    shown = all->Children().size();
  }
  state.counters["nodes"] = static_cast<double>(shown);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TreeExpand)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TreeInsertDelete(benchmark::State& state) {
  TreeScene& scene = SceneOf(static_cast<int32_t>(state.range(0)));
  XiBrTreeAbstractNodeImp* all = scene.Open();
  if (!all) {
    state.SkipWithError("the tree did not open");
    return;
  }
  all->SetExpanded(true);
  const int32_t middle = static_cast<int32_t>(state.range(0)) + 1; // odd: between two rows
  for (auto _ : state) {
    scene.Change(middle, 0, true);
    scene.Change(middle, 0, false);
  }
  state.counters["nodes"] = static_cast<double>(all->Children().size());
}
BENCHMARK(BM_TreeInsertDelete)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_QTreeWidgetFill(benchmark::State& state) {
  (void)graphbench::StartBrowser();
  for (auto _ : state) {
    QTreeWidget widget;
    auto* top = new QTreeWidgetItem(&widget, QStringList(QStringLiteral("All")));
    for (int64_t id = 0; id < state.range(0); ++id)
      (void)new QTreeWidgetItem(top, QStringList(QString::number(id * 2)));
    top->setExpanded(true);
    benchmark::DoNotOptimize(top->childCount());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_QTreeWidgetFill)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
