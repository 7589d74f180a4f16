// Keyed work on one table of the file database against SQLite on the same
// rows (Id primary, K and V LongInt; SQLite: Id INTEGER PRIMARY KEY), at
// 10,000, 100,000 and 1,000,000 rows:
//
//   Insert/n/o     n rows inserted in one transaction into a new table, in Id
//                  order (o = 0) or in a scrambled order of Ids (o = 1)
//   Lookup/n       one read by primary key through the table inside a
//                  transaction, at scrambled Ids (SQLite: a prepared
//                  WHERE Id = ? stepped and reset inside BEGIN)
//   RangeSeek/n    opening a range over the table in Id order and seeking one
//                  Id (SQLite: preparing and stepping WHERE Id = ?)
//
// Per-operation figures are the items/s counters. SQLite runs with
// journal_mode=OFF and synchronous=OFF; the lookup tables are built once,
// outside the timings. Build without sanitizers for figures worth comparing.
#include "bench/BenchProgram.h"
#include "bench/FileDbBenchSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace {

using filedbbench::AddTable;
using filedbbench::ById;
using filedbbench::Exec;
using filedbbench::Scrambled;

int32_t KOf(int32_t id) { return id % 1000; }

//! The Id of the index-th row inserted: in order, or scrambled over 0 .. rows - 1.
int32_t IdAt(int32_t index, int32_t rows, bool scrambled) {
  if (!scrambled)
    return index;
  // The multiplier is prime to the sizes here (powers of ten), so this visits every Id once.
  return static_cast<int32_t>((static_cast<uint64_t>(index) * 2654435761u) % static_cast<uint64_t>(rows));
}

struct FileSide {
  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> table;
};

std::unique_ptr<FileSide> MakeFileSide() {
  auto side = std::make_unique<FileSide>();
  side->database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Bench", nullptr));
  side->database->SetVersion("1");
  side->table = AddTable(*side->database, "T", "K", "V");
  (void)side->database->Create(XiString(side->dir.filePath("bench").toUtf8().constData()), "", "", "");
  return side;
}

void FileInsert(FileSide& side, int32_t rows, bool scrambled) {
  XiDbTableImp& table = *side.table;
  (void)side.database->BeginTransaction(false);
  XiDbRow row = XiDbRowImp::MakeForTable(table);
  for (int32_t index = 0; index < rows; ++index) {
    const int32_t id = IdAt(index, rows, scrambled);
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(KOf(id)));
    row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(Scrambled(id)));
    (void)table.InsertRow(*row, false);
  }
  (void)side.database->CommitTransaction(false);
}

sqlite3* MakeSqliteSide(const QTemporaryDir& dir) {
  sqlite3* db = nullptr;
  (void)sqlite3_open(dir.filePath("bench.sqlite").toStdString().c_str(), &db);
  Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  Exec(db, "CREATE TABLE T (Id INTEGER PRIMARY KEY, K INTEGER, V INTEGER)");
  return db;
}

void SqliteInsert(sqlite3* db, int32_t rows, bool scrambled) {
  Exec(db, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  (void)sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, ?, ?)", -1, &insert, nullptr);
  for (int32_t index = 0; index < rows; ++index) {
    const int32_t id = IdAt(index, rows, scrambled);
    (void)sqlite3_bind_int(insert, 1, id);
    (void)sqlite3_bind_int(insert, 2, KOf(id));
    (void)sqlite3_bind_int(insert, 3, Scrambled(id));
    (void)sqlite3_step(insert);
    (void)sqlite3_reset(insert);
  }
  (void)sqlite3_finalize(insert);
  Exec(db, "COMMIT");
}

int64_t SqliteCount(sqlite3* db) {
  sqlite3_stmt* count = nullptr;
  (void)sqlite3_prepare_v2(db, "SELECT COUNT(*) FROM T", -1, &count, nullptr);
  const int64_t result = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
  (void)sqlite3_finalize(count);
  return result;
}

void TableInsert(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    std::unique_ptr<FileSide> side = MakeFileSide();
    state.ResumeTiming();
    FileInsert(*side, rows, state.range(1) != 0);
    state.PauseTiming();
    if (side->table->GetRecordCount() != rows)
      state.SkipWithError("rows missing");
    (void)side->database->Close(false);
    side.reset();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

void SqliteInsertRows(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = MakeSqliteSide(dir);
    state.ResumeTiming();
    SqliteInsert(db, rows, state.range(1) != 0);
    state.PauseTiming();
    if (SqliteCount(db) != rows)
      state.SkipWithError("rows missing");
    (void)sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * rows);
}

//! A filled table of each size on both sides, built on first use and kept for the run.
struct Filled {
  ~Filled() { (void)sqlite3_close(sqlite); }
  std::unique_ptr<FileSide> file;
  QTemporaryDir sqliteDir;
  sqlite3* sqlite = nullptr;
};

//! The filled tables by size: emptied by main, while the store's own tables still stand.
std::map<int32_t, std::unique_ptr<Filled>>& FilledTables() {
  static std::map<int32_t, std::unique_ptr<Filled>> tables;
  return tables;
}

Filled& FilledOf(int32_t rows) {
  std::unique_ptr<Filled>& filled = FilledTables()[rows];
  if (!filled) {
    filled = std::make_unique<Filled>();
    filled->file = MakeFileSide();
    FileInsert(*filled->file, rows, false);
    filled->sqlite = MakeSqliteSide(filled->sqliteDir);
    SqliteInsert(filled->sqlite, rows, false);
  }
  return *filled;
}

void TableLookup(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  FileSide& side = *FilledOf(rows).file;
  XiDbTableImp& table = *side.table;
  const XiDbRow key = XiDbRowImp::MakeForTable(table);
  const XiDbRow found = XiDbRowImp::MakeForTable(table);
  (void)side.database->BeginTransaction(false);
  int32_t index = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    key->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(Scrambled(index++) % rows));
    hits += table.ReadByKey(*table.IndexAt(0), *key, *found, false) ? 1 : 0;
  }
  (void)side.database->CommitTransaction(false);
  if (hits != state.iterations())
    state.SkipWithError("a key not found");
  state.SetItemsProcessed(state.iterations());
}

void SqliteLookup(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  sqlite3* db = FilledOf(rows).sqlite;
  sqlite3_stmt* select = nullptr;
  (void)sqlite3_prepare_v2(db, "SELECT Id, K, V FROM T WHERE Id = ?", -1, &select, nullptr);
  Exec(db, "BEGIN");
  int32_t index = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    (void)sqlite3_bind_int(select, 1, Scrambled(index++) % rows);
    if (sqlite3_step(select) == SQLITE_ROW) {
      benchmark::DoNotOptimize(sqlite3_column_int(select, 2));
      ++hits;
    }
    (void)sqlite3_reset(select);
  }
  Exec(db, "COMMIT");
  (void)sqlite3_finalize(select);
  if (hits != state.iterations())
    state.SkipWithError("a key not found");
  state.SetItemsProcessed(state.iterations());
}

void RangeSeek(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  FileSide& side = *FilledOf(rows).file;
  const XiDbRowGroup group(new XiDbRowGroupImp(*side.table));
  const XiDbRow key = XiDbRowImp::MakeForTable(*side.table);
  (void)side.database->BeginTransaction(false);
  int32_t index = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    key->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(Scrambled(index++) % rows));
    XiDbRangeArgumentsImp arguments(XiExpr(), group);
    arguments.SetSortOrder(ById());
    const XiDbRange range = side.table->MakeRange(arguments);
    hits += range->Seek(*key, 0) ? 1 : 0;
  }
  (void)side.database->CommitTransaction(false);
  if (hits != state.iterations())
    state.SkipWithError("a key not found");
  state.SetItemsProcessed(state.iterations());
}

void SqliteSeek(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  sqlite3* db = FilledOf(rows).sqlite;
  Exec(db, "BEGIN");
  int32_t index = 0;
  int64_t hits = 0;
  for (auto _ : state) {
    sqlite3_stmt* select = nullptr;
    (void)sqlite3_prepare_v2(db, "SELECT Id, K, V FROM T WHERE Id = ?", -1, &select, nullptr);
    (void)sqlite3_bind_int(select, 1, Scrambled(index++) % rows);
    hits += sqlite3_step(select) == SQLITE_ROW ? 1 : 0;
    (void)sqlite3_finalize(select);
  }
  Exec(db, "COMMIT");
  if (hits != state.iterations())
    state.SkipWithError("a key not found");
  state.SetItemsProcessed(state.iterations());
}

void InsertSizes(benchmark::internal::Benchmark* bench) {
  bench->ArgsProduct({{10000, 100000, 1000000}, {0, 1}})->Unit(benchmark::kMillisecond)->Iterations(1);
}

void LookupSizes(benchmark::internal::Benchmark* bench) {
  bench->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
}

} // namespace

BENCHMARK(TableInsert)->Apply(InsertSizes);
BENCHMARK(SqliteInsertRows)->Apply(InsertSizes);
BENCHMARK(TableLookup)->Apply(LookupSizes);
BENCHMARK(SqliteLookup)->Apply(LookupSizes);
BENCHMARK(RangeSeek)->Apply(LookupSizes);
BENCHMARK(SqliteSeek)->Apply(LookupSizes);

// The databases close before the static table of open stores goes away.
[[maybe_unused]] const bool kTablesCloseAtEnd = benchprogram::AtEnd([] { FilledTables().clear(); });
