// The self-drawn tree's panes over a file database's table of 1,000 parents
// with 10 children each (records naming their parent):
//
//   BM_TreeV2InsertToPaint    after one child was inserted (untimed, with the file
//                             database's commit), the next paint: the insert marked
//                             the tree for a rebuild, which recounts the children
//                             of every parent row before the pane draws
//   BM_SqliteGroupCount       the anchor: one GROUP BY count of the children per
//                             parent in SQLite over the same rows
//   BM_TreeV2PaintPane        painting the pane (its rows are counted in "rows")
//   BM_QTreeViewPaint         the baseline: a QTreeView over a model of as many rows
//                             rendered offscreen
//
// Figures mean something only in a build without sanitizers.
#include "bench/TreeBenchSupport.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"

#include <QImage>
#include <QStandardItemModel>
#include <QTreeView>

#include <benchmark/benchmark.h>

#if KR_HAVE_SQLITE
#include <sqlite3.h>
#endif

#include <string>

namespace {

constexpr int32_t kParents = 1000;
constexpr int32_t kChildren = 10;

//! Parts: parents 1..1000 below 0, their children 1001.. below them.
struct PaneScene : treebench::PartsTree {
  PaneScene() : PartsTree("Pane") { FillFamilies(kParents, kChildren); }
  //! The tree of the parents with their children below them, opened and painted once; null when it failed.
  XiBrTreeV2Imp* Open() {
    static const XiResCompositeProperty schema = treebench::FamilyTreeSchema(false);
    XiBrTreeV2Imp* tree = PartsTree::Open<XiBrTreeV2Imp>(schema, treebench::FamilyTreeText(database, false));
    if (!tree)
      return nullptr;
    tree->Draw(tree->GetRect());
    return tree->GetMainPane() ? tree : nullptr;
  }

  ~PaneScene() {
    CloseWindow();
    widgetbench::Pump();
  }
};

// Each benchmark makes its scene and closes its window before the program's statics go.
void BM_TreeV2InsertToPaint(benchmark::State& state) {
  PaneScene scene;
  XiBrTreeV2Imp* tree = scene.Open();
  if (!tree) {
    state.SkipWithError("the tree did not open");
    return;
  }
  const int32_t extra = kParents * (kChildren + 1) + 1;
  for (auto _ : state) {
    state.PauseTiming();
    scene.Change(extra, kParents / 2, true);
    state.ResumeTiming();
    tree->Draw(tree->GetRect());
    state.PauseTiming();
    scene.Change(extra, kParents / 2, false);
    tree->Draw(tree->GetRect());
    state.ResumeTiming();
  }
  state.counters["rows"] = static_cast<double>(tree->GetRowCount());
}
BENCHMARK(BM_TreeV2InsertToPaint)->Unit(benchmark::kMillisecond);

#if KR_HAVE_SQLITE
void BM_SqliteGroupCount(benchmark::State& state) {
  QTemporaryDir folder;
  sqlite3* db = nullptr;
  (void)sqlite3_open((folder.path() + "/parts.sqlite").toUtf8().constData(), &db);
  (void)sqlite3_exec(db, "CREATE TABLE parts(id INTEGER PRIMARY KEY, parent INTEGER); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  (void)sqlite3_prepare_v2(db, "INSERT INTO parts VALUES(?, ?)", -1, &insert, nullptr);
  const auto write = [&](int32_t id, int32_t parent) {
    sqlite3_bind_int(insert, 1, id);
    sqlite3_bind_int(insert, 2, parent);
    (void)sqlite3_step(insert);
    (void)sqlite3_reset(insert);
  };
  for (int32_t parent = 1; parent <= kParents; ++parent) {
    write(parent, 0);
    for (int32_t child = 0; child < kChildren; ++child)
      write(kParents + (parent - 1) * kChildren + child + 1, parent);
  }
  (void)sqlite3_finalize(insert);
  (void)sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_stmt* count = nullptr;
  (void)sqlite3_prepare_v2(db, "SELECT parent, COUNT(*) FROM parts GROUP BY parent", -1, &count, nullptr);
  int64_t groups = 0;
  for (auto _ : state) {
    groups = 0;
    while (sqlite3_step(count) == SQLITE_ROW)
      ++groups;
    (void)sqlite3_reset(count);
  }
  state.counters["groups"] = static_cast<double>(groups);
  (void)sqlite3_finalize(count);
  (void)sqlite3_close(db);
}
BENCHMARK(BM_SqliteGroupCount)->Unit(benchmark::kMillisecond);
#endif

void BM_TreeV2PaintPane(benchmark::State& state) {
  PaneScene scene;
  XiBrTreeV2Imp* tree = scene.Open();
  if (!tree) {
    state.SkipWithError("the tree did not open");
    return;
  }
  for (auto _ : state) {
    tree->InvalidateAll();
    tree->Draw(tree->GetRect());
  }
  const XiBrTreeViewportImp& pane = *tree->GetMainPane();
  state.counters["rows"] = static_cast<double>(pane.GetLast() - pane.GetFirst() + 1);
}
BENCHMARK(BM_TreeV2PaintPane)->Unit(benchmark::kMillisecond);

void BM_QTreeViewPaint(benchmark::State& state) {
  PaneScene scene;
  XiBrTreeV2Imp* tree = scene.Open();
  const XiBrTreeViewport pane = tree ? tree->GetMainPane() : XiBrTreeViewport();
  const int32_t rows = pane ? pane->GetLast() - pane->GetFirst() + 1 : 40;
  QStandardItemModel model;
  for (int32_t row = 0; row < rows; ++row)
    model.appendRow(new QStandardItem(QString::number(row + 1)));
  QTreeView view;
  view.setModel(&model);
  view.setUniformRowHeights(true);
  const QRect area = pane ? QRect(0, 0, pane->GetRect().Width(), pane->GetRect().Height()) : QRect(0, 0, 300, 800);
  view.resize(area.size());
  QImage image(area.size(), QImage::Format_RGB32);
  for (auto _ : state)
    view.render(&image);
  state.counters["rows"] = static_cast<double>(rows);
}
BENCHMARK(BM_QTreeViewPaint)->Unit(benchmark::kMillisecond);

} // namespace
