// The execution pipes against SQLite running the same queries on the same
// data and indexes. Table Big has a million rows (Id 0 .. 999,999 primary,
// K = Id mod 1,000 indexed, V a scrambled unindexed number); table Small has
// 100,000 rows whose R names a Big row (indexed). Every benchmark reads one
// column of each result record:
//
//   Scan          every Big record in primary order
//   Range         1% of Big by a primary-key range
//   OrderBy/n     ORDER BY V over the first n rows of Big (10,000 to all)
//   GroupBy/n     COUNT(*), SUM(V) GROUP BY K over the first n rows of Big:
//                 1,000 groups
//   OrderByText/n ORDER BY T over the first n rows of Names, a million rows
//                 (Id primary, T a text unindexed: a dozen words in several
//                 letter cases and accents, each followed by a number, so
//                 that many texts share a long beginning); SQLite sorts
//                 COLLATE NOCASE, the file database without regard to case
//                 in the user's locale
//   MergeJoin     Small JOIN Big ON Big.Id = Small.R, both read in key order
//   ProbeJoin     the same join, one index probe of Big per Small row
//
// SQLite runs with journal_mode=OFF and synchronous=OFF on a file in the same
// temporary folder; the databases are built once, outside the timings.
#include "bench/FileDbBenchSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/pipes/XiDbIndexScanPipe.h"
#include "database/pipes/XiDbJoinPipes.h"
#include "database/pipes/XiDbMemorySortPipe.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>
#include <string>

namespace {

using filedbbench::AddTable;
using filedbbench::Exec;
using filedbbench::Fill;
using filedbbench::Scrambled;
using filedbbench::SqliteFill;

constexpr int32_t kBig = 1000000;
constexpr int32_t kSmall = 100000;
constexpr int32_t kTiny = 10000;
constexpr int32_t kGroups = 1000;

XiDbIndex AddIndex(XiDbTableImp& table, const char* name, const char* field) {
  XiDbIndex index(new XiDbIndexImp(name, false));
  index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table.FindField(field), false)));
  (void)table.AddIndex(index);
  return index;
}

int32_t BigK(int32_t id) { return id % kGroups; }
int32_t SmallR(int32_t id) { return Scrambled(id) % kBig; }
int32_t Zero(int32_t) { return 0; }

//! The table Names (Id primary, T a text), empty.
XiHandle<XiDbCDM2TableImp> AddNames(XiDbCDM2DatabaseImp& database) {
  XiHandle<XiDbCDM2TableImp> names(new XiDbCDM2TableImp("Names", &database));
  (void)names->AddField(filedbbench::Field("Id"), true);
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(XiTypeCode::VarString);
  (void)names->AddField(XiDbField(new XiDbFieldImp("T", XiValueType(domain.Get()))), true);
  XiDbKey key(new XiDbKeyImp("Primary", false));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(names->FindField("Id"), false)));
  (void)names->AddKey(key);
  (void)database.AddTable(XiDbTable(names.Get()));
  return names;
}

//! Both databases, built on first use.
struct Data {
  Data() {
    const std::string base = dir.path().toStdString();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Bench", nullptr));
    database->SetVersion("1");
    big = AddTable(*database, "Big", "K", "V");
    byK = AddIndex(*big, "ByK", "K");
    small = AddTable(*database, "Small", "R", "W");
    byR = AddIndex(*small, "ByR", "R");
    names = AddNames(*database);
    (void)database->Create(XiString((base + "/bench").c_str()), "", "", "");
    Fill(*database, *big, kBig, BigK, Scrambled);
    Fill(*database, *small, kSmall, SmallR, Zero);
    group = XiDbRowGroup(new XiDbRowGroupImp(*big));
    (void)sqlite3_open((base + "/bench.sqlite").c_str(), &sqlite);
    Exec(sqlite, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    Exec(sqlite, "CREATE TABLE Big (Id INTEGER PRIMARY KEY, K INTEGER, V INTEGER);"
                 "CREATE TABLE Small (Id INTEGER PRIMARY KEY, R INTEGER, W INTEGER);"
                 "CREATE INDEX ByK ON Big (K); CREATE INDEX ByR ON Small (R)");
    SqliteFill(sqlite, "Big", kBig, BigK, Scrambled);
    SqliteFill(sqlite, "Small", kSmall, SmallR, Zero);
    Exec(sqlite, "ANALYZE");
  }
  ~Data() {
    (void)sqlite3_close(sqlite);
    (void)database->Close(true);
  }

  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> big;
  XiHandle<XiDbCDM2TableImp> small;
  XiHandle<XiDbCDM2TableImp> names; //!< empty until SharedTexts fills it
  XiDbIndex byK;
  XiDbIndex byR;
  XiDbRowGroup group;
  sqlite3* sqlite = nullptr;
};

Data& Shared() {
  static Data data;
  return data;
}

//! The text of the Names row of the id: one of a dozen words, then a number.
std::string NameOf(int32_t id) {
  static const char* const kWords[] = {"anders",  "Anders", "\u00c5sa", "berg",     "\u00c9clair", "eclair",
                                       "M\u00fcller", "muller", "zeta",    "Zo\u00eb", "o'brien",  "van der Berg"};
  const int32_t scrambled = Scrambled(id);
  return std::string(kWords[scrambled % 12]) + " " + std::to_string(scrambled / 12);
}

//! The rows of Names on both sides, filled on first use.
struct TextData {
  TextData() {
    Data& data = Shared();
    names = data.names;
    (void)data.database->BeginTransaction(false);
    XiDbRow row = XiDbRowImp::MakeForTable(*names);
    for (int32_t id = 0; id < kBig; ++id) {
      row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
      row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromQString(QString::fromStdString(NameOf(id))));
      (void)names->InsertRow(*row, false);
    }
    (void)data.database->CommitTransaction(false);
    Exec(data.sqlite, "CREATE TABLE Names (Id INTEGER PRIMARY KEY, T TEXT); BEGIN");
    sqlite3_stmt* insert = nullptr;
    (void)sqlite3_prepare_v2(data.sqlite, "INSERT INTO Names VALUES (?, ?)", -1, &insert, nullptr);
    for (int32_t id = 0; id < kBig; ++id) {
      const std::string name = NameOf(id);
      (void)sqlite3_bind_int(insert, 1, id);
      (void)sqlite3_bind_text(insert, 2, name.c_str(), -1, SQLITE_TRANSIENT);
      (void)sqlite3_step(insert);
      (void)sqlite3_reset(insert);
    }
    (void)sqlite3_finalize(insert);
    Exec(data.sqlite, "COMMIT; ANALYZE");
  }

  XiHandle<XiDbCDM2TableImp> names;
};

TextData& SharedTexts() {
  static TextData texts;
  return texts;
}

XiDbSortOrder OrderOn(int32_t row, int32_t column) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, column, false)));
  return order;
}

XiDbIndex Primary(XiDbTableImp& table) { return table.IndexAt(0); }

//! Reads the pipe to its end, one value of (row, column) per record; the number of records.
int64_t Drain(XiDbPipeImp& pipe, int32_t row, int32_t column) {
  pipe.AddWantedColumn(XiDbArrayPosition(new XiDbArrayPositionImp(row, column)));
  const XiDbArrayPositionImp position(row, column);
  int64_t count = 0;
  int64_t sum = 0;
  XiDbRecord record;
  for (pipe.First(record); record; pipe.Next(record)) {
    sum += record->GetFieldValue(position).AsLong();
    ++count;
  }
  benchmark::DoNotOptimize(sum);
  return count;
}

int64_t SqliteDrain(const char* sql) {
  sqlite3_stmt* statement = nullptr;
  (void)sqlite3_prepare_v2(Shared().sqlite, sql, -1, &statement, nullptr);
  int64_t count = 0;
  int64_t sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    sum += sqlite3_column_int(statement, 0);
    ++count;
  }
  (void)sqlite3_finalize(statement);
  benchmark::DoNotOptimize(sum);
  return count;
}

//! The table's rows of from <= Id < to; a negative from sets no lower bound (a forward search from the start).
XiDbPipe IdRange(const XiHandle<XiDbCDM2TableImp>& table, int32_t from, int32_t to) {
  XiDbOptPlanIndex plan(new XiDbOptPlanIndexImp(Primary(*table)));
  const XiDbArrayPositionImp id(0, 0);
  if (from >= 0)
    (void)plan->AddBound(ExprOperatorIndex(XiExprOperator::GreaterOrEqual), id, XiValue::InitFromLong(from));
  (void)plan->AddBound(ExprOperatorIndex(XiExprOperator::Less), id, XiValue::InitFromLong(to));
  return XiDbPipe(new XiDbCDMIndexedFilterPipeImp(table, 0, plan));
}

//! Big's rows of from <= Id < to.
XiDbPipe IdRange(int32_t from, int32_t to) { return IdRange(Shared().big, from, to); }

void PipeScan(benchmark::State& state) {
  Data& data = Shared();
  for (auto _ : state) {
    XiDbPipe scan(new XiDbCDMIndexScanPipeImp(data.big, 0, Primary(*data.big)));
    state.counters["rows"] = static_cast<double>(Drain(*scan, 0, 2));
  }
}

void SqliteScan(benchmark::State& state) {
  Shared();
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(SqliteDrain("SELECT V FROM Big ORDER BY Id"));
}

void PipeRange(benchmark::State& state) {
  for (auto _ : state) {
    XiDbPipe range = IdRange(kBig / 2, kBig / 2 + kBig / 100);
    state.counters["rows"] = static_cast<double>(Drain(*range, 0, 2));
  }
}

void SqliteRange(benchmark::State& state) {
  Shared();
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(SqliteDrain("SELECT V FROM Big WHERE Id >= 500000 AND Id < 510000"));
}

void PipeOrderBy(benchmark::State& state) {
  const int32_t rows = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    XiDbPipe sort(new XiDbMemorySortPipeImp(IdRange(-1, rows), OrderOn(0, 2)));
    state.counters["rows"] = static_cast<double>(Drain(*sort, 0, 0));
  }
}

void SqliteOrderBy(benchmark::State& state) {
  Shared();
  const std::string sql = "SELECT Id FROM Big WHERE Id < " + std::to_string(state.range(0)) + " ORDER BY V";
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(SqliteDrain(sql.c_str()));
}

void PipeOrderByText(benchmark::State& state) {
  const XiHandle<XiDbCDM2TableImp>& names = SharedTexts().names;
  const int32_t rows = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    XiDbPipe sort(new XiDbMemorySortPipeImp(IdRange(names, -1, rows), OrderOn(0, 1)));
    state.counters["rows"] = static_cast<double>(Drain(*sort, 0, 0));
  }
}

void SqliteOrderByText(benchmark::State& state) {
  SharedTexts();
  const std::string sql =
      "SELECT Id FROM Names WHERE Id < " + std::to_string(state.range(0)) + " ORDER BY T COLLATE NOCASE";
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(SqliteDrain(sql.c_str()));
}

void PipeGroupBy(benchmark::State& state) {
  Data& data = Shared();
  const int32_t rows = static_cast<int32_t>(state.range(0));
  const XiExpr value = data.group->GetMainRow()->GetColumn(2).MakeVariableExpression();
  for (auto _ : state) {
    XiHandle<XiDbAggregateListImp> aggregates(new XiDbAggregateListImp());
    aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Count", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
    aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, value, value, false)));
    XiDbPipe aggregate(new XiDbMemoryAggregatePipeImp(IdRange(-1, rows), OrderOn(0, 1), aggregates, data.group));
    state.counters["rows"] = static_cast<double>(Drain(*aggregate, 0, 1));
  }
}

void SqliteGroupBy(benchmark::State& state) {
  Shared();
  const std::string sql =
      "SELECT COUNT(*), SUM(V) FROM Big WHERE Id < " + std::to_string(state.range(0)) + " GROUP BY K";
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(SqliteDrain(sql.c_str()));
}

void PipeMergeJoin(benchmark::State& state) {
  Data& data = Shared();
  for (auto _ : state) {
    XiDbPipe small(new XiDbCDMIndexScanPipeImp(data.small, 0, data.byR));
    XiDbPipe big(new XiDbCDMIndexScanPipeImp(data.big, 1, Primary(*data.big)));
    XiDbPipe join(new XiDbMergeJoinPipeImp(small, big, OrderOn(0, 1), OrderOn(1, 0), false));
    state.counters["rows"] = static_cast<double>(Drain(*join, 1, 2));
  }
}

void PipeProbeJoin(benchmark::State& state) {
  Data& data = Shared();
  for (auto _ : state) {
    XiDbPipe small(new XiDbCDMIndexScanPipeImp(data.small, 0, Primary(*data.small)));
    XiDbPipe join(new XiDbCDMLoopsIndexJoinPipeImp(small, data.big, 1, Primary(*data.big), OrderOn(0, 1),
                                                   OrderOn(1, 0), false));
    state.counters["rows"] = static_cast<double>(Drain(*join, 1, 2));
  }
}

void SqliteJoin(benchmark::State& state) {
  Shared();
  for (auto _ : state)
    state.counters["rows"] =
        static_cast<double>(SqliteDrain("SELECT Big.V FROM Small JOIN Big ON Big.Id = Small.R"));
}

} // namespace

BENCHMARK(PipeScan)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteScan)->Unit(benchmark::kMillisecond);
BENCHMARK(PipeRange)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteRange)->Unit(benchmark::kMillisecond);
BENCHMARK(PipeOrderBy)->Arg(kTiny)->Arg(kSmall)->Arg(kBig)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteOrderBy)->Arg(kTiny)->Arg(kSmall)->Arg(kBig)->Unit(benchmark::kMillisecond);
BENCHMARK(PipeOrderByText)->Arg(kTiny)->Arg(kSmall)->Arg(kBig)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteOrderByText)->Arg(kTiny)->Arg(kSmall)->Arg(kBig)->Unit(benchmark::kMillisecond);
BENCHMARK(PipeGroupBy)->Arg(kTiny)->Arg(kSmall)->Arg(kBig)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteGroupBy)->Arg(kTiny)->Arg(kSmall)->Arg(kBig)->Unit(benchmark::kMillisecond);
BENCHMARK(PipeMergeJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(PipeProbeJoin)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteJoin)->Unit(benchmark::kMillisecond);
