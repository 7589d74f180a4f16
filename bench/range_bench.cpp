// Build-2 ranges (query translation, the optimizer's search, the plan's pipes
// and the range's record list) against SQLite's prepare and step of the same
// queries on the same data, schema and indexes:
//
//   Join/n     open a range over n joined tables and read every record:
//              C0 (10,000 rows) with its parent in C1 through C0.K, C1's in
//              C2, C2's in C3 (LEFT JOIN chains in SQLite)
//   Last       open a range over Big (a million rows) in Id order and move
//              to its last record (SQLite: step to the last row of the same
//              ordered select)
//   FindEqual  open a range over Big in Id order and find one Id (SQLite:
//              WHERE Id = ?)
//   FindAfterChange  in one transaction, insert a record into C0 and delete
//              it again, then FindEqual: a change of another table leaves
//              what the range over Big reads of Big's index (SQLite: the
//              same INSERT and DELETE, then the same select)
//   Window/w   open a range over Big with Id >= k AND Id < k + w and read
//              every record (SQLite: the same WHERE); a bounded walk of the
//              index costs what it returns, wherever k lies
//
// SQLite runs with journal_mode=OFF and synchronous=OFF; the databases are
// built once, outside the timings.
#include "bench/FileDbBenchSupport.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRange.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using filedbbench::AddTable;
using filedbbench::ById;
using filedbbench::Exec;
using filedbbench::Fill;
using filedbbench::Scrambled;
using filedbbench::SqliteFill;

constexpr int32_t kBig = 1000000;
constexpr int32_t kChain = 10000;
constexpr int32_t kSought = 765432;

XiDbForeignKey Link(XiDbTableImp& child, XiDbTableImp& parent) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Parent", nullptr));
  key->SetOwningTable(&child);
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child.FindField("K"), false)));
  key->SetReferencedTable(&parent);
  (void)child.AddForeignKey(key);
  return key;
}

int32_t ChainK(int32_t id) { return Scrambled(id) % kChain; }
int32_t BigK(int32_t id) { return id % 1000; }

void SqliteTable(sqlite3* db, const std::string& name, int32_t rows, int32_t (*k)(int32_t)) {
  Exec(db, ("CREATE TABLE " + name + " (Id INTEGER PRIMARY KEY, K INTEGER, V INTEGER)").c_str());
  SqliteFill(db, name, rows, k, Scrambled);
}

struct Data {
  Data() {
    // The access rows' join conditions are expressions: without the node
    // makers they come out empty and every join is a cross product.
    InstallExprNodeMakers();
    const std::string base = dir.path().toStdString();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Bench", nullptr));
    database->SetVersion("1");
    big = AddTable(*database, "Big", "K", "V");
    for (int index = 0; index < 4; ++index)
      chain.push_back(AddTable(*database, "C" + std::to_string(index), "K", "V"));
    for (int index = 0; index < 3; ++index)
      links.push_back(Link(*chain[size_t(index)], *chain[size_t(index) + 1]));
    (void)database->Create(XiString((base + "/bench").c_str()), "", "", "");
    Fill(*database, *big, kBig, BigK, Scrambled);
    for (size_t index = chain.size(); index-- > 0;) // parents first: every reference must find its record
      Fill(*database, *chain[index], kChain, ChainK, Scrambled);
    (void)sqlite3_open((base + "/bench.sqlite").c_str(), &sqlite);
    Exec(sqlite, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    SqliteTable(sqlite, "Big", kBig, BigK);
    for (int index = 0; index < 4; ++index)
      SqliteTable(sqlite, "C" + std::to_string(index), kChain, ChainK);
    Exec(sqlite, "ANALYZE");
  }
  ~Data() {
    (void)sqlite3_close(sqlite);
    (void)database->Close(true);
  }

  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> big;
  std::vector<XiHandle<XiDbCDM2TableImp>> chain;
  std::vector<XiDbForeignKey> links;
  sqlite3* sqlite = nullptr;
};

Data& Shared() {
  static Data data;
  return data;
}

//! C0 with the first tables - 1 parents joined, each the parent of the one before.
XiDbRowGroup ChainGroup(int tables) {
  Data& data = Shared();
  XiDbRowGroup group(new XiDbRowGroupImp(*data.chain[0]));
  for (int index = 1; index < tables; ++index) {
    const std::string name = "P" + std::to_string(index);
    (void)group->AddAccessRow(XiDbAccessRow(new XiDbForeignKeyAccessRowImp(
                                  name.c_str(), group->AccessRowAt(index - 1), data.links[size_t(index) - 1])),
                              XiError());
  }
  return group;
}

void RangeJoin(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  Data& data = Shared();
  const XiDbRowGroup group = ChainGroup(tables);
  for (auto _ : state) {
    XiDbRangeArgumentsImp arguments(XiExpr(), group);
    const XiDbRange range = data.chain[0]->MakeRange(arguments);
    XiDbRowImp& main = *group->GetMainRow();
    int64_t count = 0;
    int64_t sum = 0;
    for (bool found = range->First(main); found; found = range->Next(main)) {
      sum += group->AccessRowAt(tables - 1)->GetRow()->ColumnAt(0)->GetValue().AsLong();
      ++count;
    }
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(count);
  }
}

void SqliteJoin(benchmark::State& state) {
  const int tables = static_cast<int>(state.range(0));
  std::string sql = "SELECT C" + std::to_string(tables - 1) + ".Id FROM C0";
  for (int index = 1; index < tables; ++index) {
    const std::string child = "C" + std::to_string(index - 1);
    const std::string parent = "C" + std::to_string(index);
    sql += " LEFT JOIN " + parent + " ON " + parent + ".Id = " + child + ".K";
  }
  Data& data = Shared();
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(data.sqlite, sql.c_str(), -1, &statement, nullptr);
    int64_t count = 0;
    int64_t sum = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      sum += sqlite3_column_int(statement, 0);
      ++count;
    }
    (void)sqlite3_finalize(statement);
    benchmark::DoNotOptimize(sum);
    state.counters["rows"] = static_cast<double>(count);
  }
}

void RangeLast(benchmark::State& state) {
  Data& data = Shared();
  const XiDbRowGroup group(new XiDbRowGroupImp(*data.big));
  for (auto _ : state) {
    XiDbRangeArgumentsImp arguments(XiExpr(), group);
    arguments.SetSortOrder(ById());
    const XiDbRange range = data.big->MakeRange(arguments);
    const bool found = range->Last(*group->GetMainRow());
    benchmark::DoNotOptimize(found);
    state.counters["id"] = static_cast<double>(group->GetMainRow()->ColumnAt(0)->GetValue().AsLong());
  }
}

void SqliteLast(benchmark::State& state) {
  Data& data = Shared();
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(data.sqlite, "SELECT Id, K, V FROM Big ORDER BY Id", -1, &statement, nullptr);
    int64_t last = -1;
    while (sqlite3_step(statement) == SQLITE_ROW)
      last = sqlite3_column_int(statement, 0);
    (void)sqlite3_finalize(statement);
    state.counters["id"] = static_cast<double>(last);
  }
}

//! The row of Big with the Id sought, for a search by key.
XiDbRow SoughtKey(Data& data) {
  const XiDbRow key = XiDbRowImp::MakeForTable(*data.big);
  key->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(kSought));
  return key;
}

//! Opens a range over Big in Id order and finds the Id sought.
void FindSought(Data& data, const XiDbRowGroup& group, XiDbRowImp& key, benchmark::State& state) {
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  arguments.SetSortOrder(ById());
  const XiDbRange range = data.big->MakeRange(arguments);
  const bool found = range->Seek(key, 0);
  benchmark::DoNotOptimize(found);
  state.counters["position"] = static_cast<double>(range->GetPosition());
}

void SqliteFindSought(Data& data) {
  sqlite3_stmt* statement = nullptr;
  (void)sqlite3_prepare_v2(data.sqlite, "SELECT Id, K, V FROM Big WHERE Id = ?", -1, &statement, nullptr);
  (void)sqlite3_bind_int(statement, 1, kSought);
  const bool found = sqlite3_step(statement) == SQLITE_ROW;
  benchmark::DoNotOptimize(found);
  (void)sqlite3_finalize(statement);
}

void RangeFindEqual(benchmark::State& state) {
  Data& data = Shared();
  const XiDbRowGroup group(new XiDbRowGroupImp(*data.big));
  const XiDbRow key = SoughtKey(data);
  for (auto _ : state)
    FindSought(data, group, *key, state);
}

void SqliteFindEqual(benchmark::State& state) {
  Data& data = Shared();
  for (auto _ : state)
    SqliteFindSought(data);
}

void RangeFindAfterChange(benchmark::State& state) {
  Data& data = Shared();
  const XiDbRowGroup group(new XiDbRowGroupImp(*data.big));
  const XiDbRow key = SoughtKey(data);
  // C0 is no table's parent: its delete asks no other table for records that name it.
  const XiDbRow other = XiDbRowImp::MakeForTable(*data.chain[0]);
  other->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(kChain));
  other->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(0));
  other->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(0));
  (void)data.database->BeginTransaction(false);
  for (auto _ : state) {
    (void)data.chain[0]->InsertRow(*other, false);
    (void)data.chain[0]->DeleteRow(*other, XiHandleBase());
    FindSought(data, group, *key, state);
  }
  (void)data.database->CommitTransaction(false);
}

void SqliteFindAfterChange(benchmark::State& state) {
  Data& data = Shared();
  Exec(data.sqlite, "BEGIN");
  for (auto _ : state) {
    Exec(data.sqlite, "INSERT INTO C0 VALUES (10000, 0, 0)");
    Exec(data.sqlite, "DELETE FROM C0 WHERE Id = 10000");
    SqliteFindSought(data);
  }
  Exec(data.sqlite, "COMMIT");
}

//! Id >= kSought - width AND Id < kSought, over Big.
XiExpr Window(const XiDbRowGroup& group, int32_t width) {
  const XiExpr id = group->GetMainRow()->GetColumn(0).MakeVariableExpression();
  return id.MakeGreaterOrEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(kSought - width)))
      .MakeAnd(id.MakeLess(XiExpr::MakeLiteral(XiValue::InitFromLong(kSought))));
}

void RangeWindow(benchmark::State& state) {
  Data& data = Shared();
  const XiDbRowGroup group(new XiDbRowGroupImp(*data.big));
  const XiExpr condition = Window(group, static_cast<int32_t>(state.range(0)));
  XiDbRowImp& main = *group->GetMainRow();
  for (auto _ : state) {
    XiDbRangeArgumentsImp arguments(condition, group);
    const XiDbRange range = data.big->MakeRange(arguments);
    int64_t rows = 0;
    for (bool found = range->First(main); found; found = range->Next(main))
      ++rows;
    state.counters["rows"] = static_cast<double>(rows);
  }
}

void SqliteWindow(benchmark::State& state) {
  Data& data = Shared();
  const int32_t width = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(data.sqlite, "SELECT Id, K, V FROM Big WHERE Id >= ? AND Id < ?", -1, &statement,
                             nullptr);
    (void)sqlite3_bind_int(statement, 1, kSought - width);
    (void)sqlite3_bind_int(statement, 2, kSought);
    int64_t rows = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
      ++rows;
    (void)sqlite3_finalize(statement);
    state.counters["rows"] = static_cast<double>(rows);
  }
}

} // namespace

BENCHMARK(RangeJoin)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteJoin)->Arg(1)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);
BENCHMARK(RangeLast)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteLast)->Unit(benchmark::kMillisecond);
BENCHMARK(RangeFindEqual)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteFindEqual)->Unit(benchmark::kMicrosecond);
BENCHMARK(RangeFindAfterChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteFindAfterChange)->Unit(benchmark::kMicrosecond);
BENCHMARK(RangeWindow)->Arg(1)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteWindow)->Arg(1)->Arg(10000)->Unit(benchmark::kMicrosecond);
