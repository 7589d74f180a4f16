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
#include "bench/GraphBenchSupport.h"
#include "client/browser/trees/XiBrTree.h"
#include "client/browser/trees/XiBrTreeDatabaseNode.h"

#include <QTreeWidget>

#include <benchmark/benchmark.h>

#include <map>
#include <memory>
#include <string>

namespace {

using graphbench::Composite;
using graphbench::Value;

//! Window { S1513..S1516 Tree { Id S1513..S1516 Node { Text Records { Text View { Name Table } } } } }.
const XiResCompositeProperty& TreeSchema() {
  static const XiResCompositeProperty root = [] {
    const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
    const XiResCompositeProperty window = Composite(top, "Window", 4000);
    const XiResCompositeProperty tree = Composite(window, "Tree", 3106);
    for (int32_t id = 1513; id <= 1516; ++id) {
      Value(window, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
      Value(tree, ("S" + std::to_string(id)).c_str(), id, XiResKind::Short);
    }
    Value(tree, "Id", 1050, XiResKind::Short);
    const XiResCompositeProperty node = Composite(tree, "Node", 3607);
    Value(node, "Text", 3000, XiResKind::Expression);
    const XiResCompositeProperty records = Composite(node, "Records", 3608);
    Value(records, "Text", 3000, XiResKind::Expression);
    const XiResCompositeProperty view = Composite(records, "View", 3152);
    Value(view, "Name", 2011, XiResKind::Name);
    Value(view, "Table", 2033, XiResKind::Name);
    return top;
  }();
  return root;
}

//! A file database of its own with Parts (Id, the key; Parent) of `rows` rows.
struct TreeScene {
  explicit TreeScene(int32_t rows) {
    XiBrApplication& application = graphbench::StartBrowser();
    database = "Tree" + std::to_string(rows);
    shop = XiHandle<XiDbCDM2DatabaseImp>(
        new XiDbCDM2DatabaseImp(XiString(database.c_str()), application.GetContext().Get()));
    parts = XiHandle<XiDbCDM2TableImp>(new XiDbCDM2TableImp("Parts", shop.Get()));
    for (const char* field : {"Id", "Parent"})
      (void)parts->AddField(graphbench::LongField(field), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(parts->FindField("Id"), false)));
    (void)parts->AddKey(key);
    (void)shop->AddTable(XiDbTable(parts.Get()));
    if (!shop->Create(XiString((folder.path() + "/shop").toUtf8().constData()), "", "", ""))
      return;
    (void)shop->BeginTransaction(false);
    const XiDbRow row = XiDbRowImp::MakeForTable(*parts);
    for (int32_t id = 0; id < rows; ++id) {
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id * 2));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(0));
      (void)parts->InsertRow(*row, false);
    }
    (void)shop->CommitTransaction(false);
  }

  //! A new window of the tree, opened; the fixed node "All" of it, or null.
  XiBrTreeAbstractNodeImp* Open() {
    if (window)
      (void)window->Close(true);
    window.Clear();
    const std::string text = "Window { S1513( 0 ) S1514( 0 ) S1515( 600 ) S1516( 400 ) Tree { Id( 30 ) S1513( 0 ) "
                             "S1514( 0 ) S1515( 500 ) S1516( 300 ) Node { Text( \"All\" ) Records { View { Name( P ) "
                             "Table( " +
                             database + ".Parts ) } Text( P.Id ) } } } }";
    const XiResource reader = graphbench::ReadText(TreeSchema(), text);
    if (!reader)
      return nullptr;
    window = XiBrInterfaceImp::BuildWindow(*reader);
    if (!window || !XiBrInterfaceImp::OpenWindow(window))
      return nullptr;
    widgetbench::Pump();
    const XiControl control = window->GetInterface()->FindControl(30);
    if (!control || !control->IsKindOf(XiBrTreeImp::StaticClassId()))
      return nullptr;
    const XiBrTreeAbstractNodeImp& root = static_cast<XiBrTreeImp&>(*control).Root();
    return root.Children().empty() ? nullptr : static_cast<XiBrTreeAbstractNodeImp*>(root.Children()[0].Get());
  }
  void Change(int32_t id, bool insert) {
    const XiDbRow row = XiDbRowImp::MakeForTable(*parts);
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(0));
    (void)shop->BeginTransaction(false);
    if (insert)
      (void)parts->InsertRow(*row, false);
    else
      (void)parts->DeleteRow(*row, XiHandleBase());
    (void)shop->CommitTransaction(false);
  }

  QTemporaryDir folder;
  std::string database;
  XiHandle<XiDbCDM2DatabaseImp> shop;
  XiHandle<XiDbCDM2TableImp> parts;
  XiResWindow window;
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
    scene.Change(middle, true);
    scene.Change(middle, false);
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
