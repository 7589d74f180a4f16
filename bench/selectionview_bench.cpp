// Walking the selected rows of a list through its selection view: a view over
// a file database table of 100,000 records (Id primary, K and V LongInt) and a
// memory selection table holding every key, against SQLite selecting each
// record by its key (a prepared WHERE Id = ? stepped and reset inside BEGIN).
//
//   BM_SelectionViewWalk  First and Next over the selection view: each step one
//                         record of the view and one keyed lookup in the
//                         selection table; counter: rows per second
//   BM_SqliteSelectByKey  the baseline; counter: rows per second
//
// Build without sanitizers for figures worth comparing.
#include "bench/FileDbBenchSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/views/XiBrListSelectionView.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

using namespace filedbbench;

constexpr int32_t kRows = 100000;

int32_t KOf(int32_t id) { return id % 97; }

struct Sides {
  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> table;
  XiDbTable selection;
  XiDbView selectionView;
  sqlite3* sqlite = nullptr;
};

//! The selection table: the table's fields and its primary key, holding every record's values.
XiDbTable MakeSelection() {
  const XiHandle<XiDbMemoryTableImp> selection(new XiDbMemoryTableImp("T", nullptr));
  for (const char* name : {"Id", "K", "V"})
    (void)selection->AddField(Field(name), false);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(selection->FindField("Id"), false)));
  (void)selection->AddKey(key);
  XiDbRow row = XiDbRowImp::MakeForTable(*selection);
  for (int32_t id = 0; id < kRows; ++id) {
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(KOf(id)));
    row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(Scrambled(id)));
    (void)selection->InsertRow(*row, false);
  }
  return XiDbTable(selection.Get());
}

Sides& TheSides() {
  static Sides* sides = [] {
    auto* made = new Sides();
    made->database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Bench", nullptr));
    made->database->SetVersion("1");
    made->table = AddTable(*made->database, "T", "K", "V");
    (void)made->database->Create(XiString(made->dir.filePath("bench").toUtf8().constData()), "", "", "");
    Fill(*made->database, *made->table, kRows, KOf, Scrambled);
    made->selection = MakeSelection();
    const XiDbView listView(new XiDbViewImp(*made->table));
    listView->SetName("T");
    made->selectionView = XiDbView(new XiBrListSelectionViewImp(listView, made->selection, "Selection"));
    (void)sqlite3_open(made->dir.filePath("bench.sqlite").toStdString().c_str(), &made->sqlite);
    Exec(made->sqlite, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    Exec(made->sqlite, "CREATE TABLE T (Id INTEGER PRIMARY KEY, K INTEGER, V INTEGER)");
    SqliteFill(made->sqlite, "T", kRows, KOf, Scrambled);
    return made;
  }();
  return *sides;
}

void BM_SelectionViewWalk(benchmark::State& state) {
  Sides& sides = TheSides();
  XiDbViewImp& view = *sides.selectionView;
  int64_t rows = 0;
  for (auto _ : state) {
    XiDbRowGroup group(new XiDbRowGroupImp(*sides.table));
    for (bool found = view.First(group); found; found = view.Next(group, group))
      ++rows;
  }
  state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
  state.counters["walked"] = double(rows) / double(state.iterations());
}
BENCHMARK(BM_SelectionViewWalk)->Unit(benchmark::kMillisecond);

void BM_SqliteSelectByKey(benchmark::State& state) {
  Sides& sides = TheSides();
  sqlite3_stmt* select = nullptr;
  (void)sqlite3_prepare_v2(sides.sqlite, "SELECT Id, K, V FROM T WHERE Id = ?", -1, &select, nullptr);
  int64_t rows = 0;
  for (auto _ : state) {
    Exec(sides.sqlite, "BEGIN");
    for (int32_t id = 0; id < kRows; ++id) {
      (void)sqlite3_bind_int(select, 1, id);
      if (sqlite3_step(select) == SQLITE_ROW)
        ++rows;
      (void)sqlite3_reset(select);
    }
    Exec(sides.sqlite, "COMMIT");
  }
  (void)sqlite3_finalize(select);
  state.counters["rows"] = benchmark::Counter(double(rows), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_SqliteSelectByKey)->Unit(benchmark::kMillisecond);

} // namespace
