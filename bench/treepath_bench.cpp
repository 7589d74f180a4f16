// The self-drawn tree's path selection over a file database's table of parents
// with 9 children each (the argument: the rows in all, up to 10,000), every
// parent collapsed:
//
//   BM_TreeV2SelectByPath  selecting by a path that no row has: the walk visits
//                          every row, collapsed ones too, moving the nodes' views
//                          and asking each row's path
//   BM_TreePathViewWalk            the baseline: a bare walk of a view over all the
//                          records from the first to the last
//
// Each parent row's children are a query of their own (C.Parent == P.Id): without
// an index the file database reads the whole table for each, so the walk grows
// with parents x rows, as the tree's opening count does.
//
//   BM_TreeV2SelectByPathIndexed  the same walk with an index on Parent: each
//                          group's query reads its children through the index
//                          range of its parent's Id
//   BM_SqliteChildren      the baseline for the indexed walk: SQLite reading each
//                          parent's children by Parent = ? over the same rows
//                          and index, one statement per parent
//
// Figures mean something only in a build without sanitizers.
#include "bench/TreeBenchSupport.h"
#include "client/browser/trees/v2/XiBrTreeV2.h"

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <string>

namespace {

constexpr int32_t kChildren = 9;

//! Parts: the parents from 1 below 0, their children after them below them, in a database of its own per scene.
struct PathScene : treebench::PartsTree {
  PathScene(int32_t rows, bool byParent)
      : PartsTree("Paths" + std::to_string(rows) + (byParent ? "I" : ""), byParent), parents(rows / (kChildren + 1)) {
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

void SelectByPath(benchmark::State& state, bool byParent) {
  PathScene scene(static_cast<int32_t>(state.range(0)), byParent);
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

void BM_TreeV2SelectByPath(benchmark::State& state) { SelectByPath(state, false); }
BENCHMARK(BM_TreeV2SelectByPath)->Arg(1000)->Arg(2000)->Arg(4000)->Arg(6000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TreeV2SelectByPathIndexed(benchmark::State& state) { SelectByPath(state, true); }
BENCHMARK(BM_TreeV2SelectByPathIndexed)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_SqliteChildren(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  const int32_t parents = rows / (kChildren + 1);
  sqlite3* db = nullptr;
  (void)sqlite3_open(":memory:", &db);
  (void)sqlite3_exec(db, "CREATE TABLE Parts (Id INTEGER PRIMARY KEY, Parent INTEGER); "
                         "CREATE INDEX ByParent ON Parts (Parent); BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  (void)sqlite3_prepare_v2(db, "INSERT INTO Parts VALUES (?, ?)", -1, &insert, nullptr);
  auto write = [insert](int32_t id, int32_t parent) {
    (void)sqlite3_bind_int(insert, 1, id);
    (void)sqlite3_bind_int(insert, 2, parent);
    (void)sqlite3_step(insert);
    (void)sqlite3_reset(insert);
  };
  for (int32_t parent = 1; parent <= parents; ++parent) {
    write(parent, 0);
    for (int32_t child = 0; child < kChildren; ++child)
      write(parents + (parent - 1) * kChildren + child + 1, parent);
  }
  (void)sqlite3_finalize(insert);
  (void)sqlite3_exec(db, "COMMIT; ANALYZE", nullptr, nullptr, nullptr);
  int64_t children = 0;
  for (auto _ : state) {
    children = 0;
    for (int32_t parent = 1; parent <= parents; ++parent) {
      // A statement per group, as the tree opens a range per group.
      sqlite3_stmt* select = nullptr;
      (void)sqlite3_prepare_v2(db, "SELECT Id FROM Parts WHERE Parent = ? ORDER BY Id", -1, &select, nullptr);
      (void)sqlite3_bind_int(select, 1, parent);
      while (sqlite3_step(select) == SQLITE_ROW)
        ++children;
      (void)sqlite3_finalize(select);
    }
    benchmark::DoNotOptimize(children);
  }
  (void)sqlite3_close(db);
  state.counters["rows"] = static_cast<double>(children);
}
BENCHMARK(BM_SqliteChildren)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_TreePathViewWalk(benchmark::State& state) {
  PathScene scene(static_cast<int32_t>(state.range(0)), false);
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
BENCHMARK(BM_TreePathViewWalk)->Arg(10000)->Unit(benchmark::kMillisecond);

} // namespace
