// GROUP BY through the file database's ranges against SQLite on the same
// rows and index: tables of 10,000, 100,000 and 1,000,000 rows (Id primary,
// K = Id mod 100 indexed, V a scrambled unindexed number), each grouped
// whole on K with COUNT(*) and SUM(V): 100 groups.
//
//   RangeGroupByIndexed/n    a range with that grouping made (planned) and
//                            read to its end, one value of each group record
//   SqliteGroupByIndexed/n   the same statement prepared and stepped to its end
//
// The index on K lets the plan read the records in the order of their
// groups; without it every record is looked up among the groups held.
#include "bench/BenchProgram.h"
#include "bench/FileDbBenchSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbAggregate.h"
#include "database/model/XiDbRange.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <map>
#include <memory>
#include <string>

namespace {

using filedbbench::AddTable;
using filedbbench::Exec;
using filedbbench::Fill;
using filedbbench::Scrambled;
using filedbbench::SqliteFill;

constexpr int32_t kGroupCount = 100;
constexpr int32_t kSizes[] = {10000, 100000, 1000000};

int32_t GroupOf(int32_t id) { return id % kGroupCount; }

std::string TableName(int32_t rows) { return "G" + std::to_string(rows); }

//! The three tables on both sides, built on first use.
struct GroupData {
  GroupData() {
    const std::string base = dir.path().toStdString();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("GroupBench", nullptr));
    database->SetVersion("1");
    for (const int32_t rows : kSizes) {
      XiHandle<XiDbCDM2TableImp> table = AddTable(*database, TableName(rows), "K", "V");
      XiDbIndex index(new XiDbIndexImp("ByK", false));
      index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("K"), false)));
      (void)table->AddIndex(index);
      tables[rows] = table;
    }
    (void)database->Create(XiString((base + "/groups").c_str()), "", "", "");
    (void)sqlite3_open((base + "/groups.sqlite").c_str(), &sqlite);
    Exec(sqlite, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    for (const int32_t rows : kSizes) {
      Fill(*database, *tables[rows], rows, GroupOf, Scrambled);
      const std::string name = TableName(rows);
      Exec(sqlite, ("CREATE TABLE " + name + " (Id INTEGER PRIMARY KEY, K INTEGER, V INTEGER); CREATE INDEX " + name +
                    "ByK ON " + name + " (K)")
                       .c_str());
      SqliteFill(sqlite, name, rows, GroupOf, Scrambled);
    }
    Exec(sqlite, "ANALYZE");
  }
  ~GroupData() {
    (void)sqlite3_close(sqlite);
    (void)database->Close(true);
  }

  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  std::map<int32_t, XiHandle<XiDbCDM2TableImp>> tables;
  sqlite3* sqlite = nullptr;
};

std::unique_ptr<GroupData>& DataPointer() {
  static std::unique_ptr<GroupData> data;
  return data;
}

GroupData& Shared() {
  if (!DataPointer())
    DataPointer() = std::make_unique<GroupData>();
  return *DataPointer();
}

//! The groups' records read to their end; their number.
int64_t ReadGroups(XiDbCDM2TableImp& table) {
  const XiDbRowGroup group(new XiDbRowGroupImp(table));
  const XiDbRowImp& row = *group->GetMainRow();
  XiDbSortOrder groups(new XiDbSortOrderImp());
  groups->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  groups->ColumnAt(0)->SetName("Group");
  const XiExpr value = row.GetColumn(2).MakeVariableExpression();
  const XiDbAggregateList aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, value, value, false)));
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  arguments.SetGrouping(groups, aggregates);
  const XiDbRange range = table.MakeRange(arguments);
  const XiDbRow result = range ? range->GetResultRow() : XiDbRow();
  if (!result)
    return -1;
  int64_t count = 0;
  int64_t sum = 0;
  for (bool found = range->First(*result); found; found = range->Next(*result)) {
    const XiValue total = result->ColumnAt(2)->GetValue();
    sum += total && !total->IsNull() ? static_cast<int64_t>(total.AsDouble()) : 0;
    ++count;
  }
  benchmark::DoNotOptimize(sum);
  return count;
}

void RangeGroupByIndexed(benchmark::State& state) {
  XiDbCDM2TableImp& table = *Shared().tables[static_cast<int32_t>(state.range(0))];
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(ReadGroups(table));
}

void SqliteGroupByIndexed(benchmark::State& state) {
  sqlite3* db = Shared().sqlite;
  const std::string sql = "SELECT K, COUNT(*), SUM(V) FROM " + TableName(static_cast<int32_t>(state.range(0))) +
                          " GROUP BY K";
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
    int64_t count = 0;
    int64_t sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      sum += sqlite3_column_int64(statement, 2);
      ++count;
    }
    (void)sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(count);
  }
}

BENCHMARK(RangeGroupByIndexed)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteGroupByIndexed)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond);

// The database closes before the static table of open stores goes away.
[[maybe_unused]] const bool kGroupDataClosesAtEnd = benchprogram::AtEnd([] { DataPointer().reset(); });

} // namespace
