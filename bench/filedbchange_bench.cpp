// Changes and child joins of the file database against SQLite on the same data.
//
//   SpreadDelete/N        1,000 records spread over a table of N rows (Id
//   SqliteSpreadDelete/N  primary, A, B, each of A and B indexed and (A, B)
//                         too) deleted by Id in one transaction, then
//                         committed; the counter "syncs" is the number of
//                         file syncs the file database's commit issued (its
//                         store's file hook). The records are put back
//                         between iterations, untimed.
//   PrefixCount/N         the records of T (as above, of N rows) with A = 7
//   SqlitePrefixCount/N   and 300 <= B < 600, counted: 30 to 3,000 records
//                         through (A, B); the file database makes its range
//                         and asks its count, SQLite prepares COUNT(*) and
//                         steps it.
//   PrefixWalk/N          the same records walked, one value of each read.
//   ChildJoin/N           1% of a child C of N rows (Id < N / 100) with its
//   SqliteChildJoin/N     parent in P of N / 10 rows (C.ParentId, scrambled,
//                         names P.Id; a LEFT JOIN in SQLite), one parent
//                         value read per record.
//   SpreadUpdate/N        every tenth record of the same table moves to the
//   SqliteSpreadUpdate/N  next value of A (of 100, so N / 100 records share
//                         each), in one transaction, then committed; they
//                         move back between iterations, untimed. The
//                         counter "syncs" is as for SpreadDelete.
//   OrderLines            the lines of 21 orders (Id 2450 to 2470) with their
//   SqliteOrderLines      order, of 2,500 orders and 5,731 lines whose only
//                         index on the order is (OrderId, LineNo): the file
//                         database makes its range and walks it, SQLite
//                         prepares its statement and steps it.
//
//   SqliteDurableSpreadDelete/N, SqliteDurableSpreadUpdate/N
//                         the deletes and the updates in SQLite with its
//                         durable defaults, journal_mode=DELETE and
//                         synchronous=FULL (the table filled before they
//                         are set): its rollback journal written and synced
//                         at every commit, as the file database's is.
//
// SQLite runs with journal_mode=OFF and synchronous=OFF elsewhere, as in the
// other benchmarks beside it; the file database syncs at its commit.
#include "bench/BenchProgram.h"
#include "bench/FileDbBenchSupport.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbRange.h"
#include "database/store/CdmFile.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace filedbbench;

constexpr int32_t kDeleted = 1000;

int32_t ValueA(int32_t id) { return Scrambled(id) % 100; }
int32_t ValueB(int32_t id) { return Scrambled(id + 7) % 1000; }

int syncs = 0;

void CountSyncs(cdm::FileEvent event, int, int64_t, int64_t) {
  if (event == cdm::FileEvent::Synced) ++syncs;
}

void AddIndex(XiDbTableImp& table, const char* name, std::vector<const char*> fields) {
  XiDbIndex index(new XiDbIndexImp(name, false));
  for (const char* field : fields)
    index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table.FindField(field), false)));
  (void)table.AddIndex(index);
}

//! The Ids the deletes take: every (rows / 1,000)th.
std::vector<int32_t> DeletedIds(int32_t rows) {
  std::vector<int32_t> ids;
  for (int32_t id = 0; id < rows && static_cast<int32_t>(ids.size()) < kDeleted; id += rows / kDeleted)
    ids.push_back(id);
  return ids;
}

//! A database of one table T (Id, A, B) of `rows` rows with its indexes, in a folder of its own.
struct ChangesTable {
  explicit ChangesTable(int32_t rows) {
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Changes", nullptr));
    database->SetVersion("1");
    table = AddTable(*database, "T", "A", "B");
    AddIndex(*table, "ByA", {"A"});
    AddIndex(*table, "ByB", {"B"});
    AddIndex(*table, "ByAB", {"A", "B"});
    ready = database->Create(XiString((dir.path().toStdString() + "/changes").c_str()), "", "", "");
    if (ready)
      Fill(*database, *table, rows, ValueA, ValueB);
  }
  ~ChangesTable() {
    if (database->IsOpen())
      (void)database->Close(true);
  }

  //! The row of id, its A moved on by `moved` values.
  XiDbRow RowOf(int32_t id, int32_t moved = 0) const {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong((ValueA(id) + moved) % 100));
    row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(ValueB(id)));
    return row;
  }

  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> table;
  bool ready = false;
};

void SpreadDelete(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  ChangesTable data(rows);
  if (!data.ready) {
    state.SkipWithError("the database could not be made");
    return;
  }
  const std::vector<int32_t> ids = DeletedIds(rows);
  int64_t deleted = 0;
  int lastSyncs = 0;
  for (auto _ : state) {
    syncs = 0;
    cdm::SetFileHook(CountSyncs);
    (void)data.database->BeginTransaction(false);
    for (const int32_t id : ids)
      deleted += data.table->DeleteRow(*data.RowOf(id), XiHandleBase()) ? 1 : 0;
    (void)data.database->CommitTransaction(false);
    cdm::SetFileHook(nullptr);
    lastSyncs = syncs;
    state.PauseTiming();
    (void)data.database->BeginTransaction(false);
    for (const int32_t id : ids)
      (void)data.table->InsertRow(*data.RowOf(id), true);
    (void)data.database->CommitTransaction(false);
    state.ResumeTiming();
  }
  if (deleted != static_cast<int64_t>(ids.size()) * state.iterations())
    state.SkipWithError("a delete was refused");
  state.counters["syncs"] = lastSyncs;
}

//! Moves every tenth record from its value of A to the next one (back: from it), in one transaction:
//! the number moved.
int64_t MoveTenth(ChangesTable& data, int32_t rows, bool back) {
  int64_t moved = 0;
  (void)data.database->BeginTransaction(false);
  for (int32_t id = 0; id < rows; id += 10)
    moved += data.table->UpdateRow(*data.RowOf(id, back ? 1 : 0), *data.RowOf(id, back ? 0 : 1)) ? 1 : 0;
  (void)data.database->CommitTransaction(false);
  return moved;
}

void SpreadUpdate(benchmark::State& state) {
  const auto rows = static_cast<int32_t>(state.range(0));
  ChangesTable data(rows);
  if (!data.ready) {
    state.SkipWithError("the database could not be made");
    return;
  }
  int64_t moved = 0;
  int lastSyncs = 0;
  for (auto _ : state) {
    syncs = 0;
    cdm::SetFileHook(CountSyncs);
    moved += MoveTenth(data, rows, false);
    cdm::SetFileHook(nullptr);
    lastSyncs = syncs;
    state.PauseTiming();
    (void)MoveTenth(data, rows, true);
    state.ResumeTiming();
  }
  if (moved != static_cast<int64_t>(rows / 10) * state.iterations())
    state.SkipWithError("an update was refused");
  state.counters["syncs"] = lastSyncs;
}

sqlite3* OpenSqlite(const QTemporaryDir& dir, const char* name) {
  sqlite3* db = nullptr;
  (void)sqlite3_open((dir.path().toStdString() + "/" + name).c_str(), &db);
  Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
  return db;
}

//! SQLite's T of the given rows, with the file database's indexes.
sqlite3* OpenSqliteChangesTable(const QTemporaryDir& dir, const char* name, int32_t rows) {
  sqlite3* db = OpenSqlite(dir, name);
  Exec(db, "CREATE TABLE T (Id INTEGER PRIMARY KEY, A INTEGER, B INTEGER)");
  Exec(db, "CREATE INDEX ByA ON T (A); CREATE INDEX ByB ON T (B); CREATE INDEX ByAB ON T (A, B)");
  SqliteFill(db, "T", rows, ValueA, ValueB);
  return db;
}

//! SQLite's T as above; durable, it then commits with its default rollback journal and full syncs.
sqlite3* OpenSqliteChangesTable(const QTemporaryDir& dir, int32_t rows, bool durable) {
  sqlite3* db = OpenSqliteChangesTable(dir, "changes.sqlite", rows);
  if (durable)
    Exec(db, "PRAGMA journal_mode=DELETE; PRAGMA synchronous=FULL;");
  return db;
}

void SpreadUpdateInSqlite(benchmark::State& state, bool durable) {
  const auto rows = static_cast<int32_t>(state.range(0));
  QTemporaryDir dir;
  sqlite3* db = OpenSqliteChangesTable(dir, rows, durable);
  sqlite3_stmt* update = nullptr;
  (void)sqlite3_prepare_v2(db, "UPDATE T SET A = ? WHERE Id = ?", -1, &update, nullptr);
  const auto move = [&](bool back) {
    int64_t moved = 0;
    Exec(db, "BEGIN");
    for (int32_t id = 0; id < rows; id += 10) {
      (void)sqlite3_bind_int(update, 1, (ValueA(id) + (back ? 0 : 1)) % 100);
      (void)sqlite3_bind_int(update, 2, id);
      (void)sqlite3_step(update);
      (void)sqlite3_reset(update);
      moved += sqlite3_changes(db);
    }
    Exec(db, "COMMIT");
    return moved;
  };
  int64_t moved = 0;
  for (auto _ : state) {
    moved += move(false);
    state.PauseTiming();
    (void)move(true);
    state.ResumeTiming();
  }
  (void)sqlite3_finalize(update);
  (void)sqlite3_close(db);
  if (moved != static_cast<int64_t>(rows / 10) * state.iterations())
    state.SkipWithError("an update missed its row");
}

void SqliteSpreadUpdate(benchmark::State& state) { SpreadUpdateInSqlite(state, false); }
void SqliteDurableSpreadUpdate(benchmark::State& state) { SpreadUpdateInSqlite(state, true); }

void SpreadDeleteInSqlite(benchmark::State& state, bool durable) {
  const auto rows = static_cast<int32_t>(state.range(0));
  QTemporaryDir dir;
  sqlite3* db = OpenSqliteChangesTable(dir, rows, durable);
  const std::vector<int32_t> ids = DeletedIds(rows);
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* insert = nullptr;
  (void)sqlite3_prepare_v2(db, "DELETE FROM T WHERE Id = ?", -1, &remove, nullptr);
  (void)sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, ?, ?)", -1, &insert, nullptr);
  int64_t deleted = 0;
  for (auto _ : state) {
    Exec(db, "BEGIN");
    for (const int32_t id : ids) {
      (void)sqlite3_bind_int(remove, 1, id);
      (void)sqlite3_step(remove);
      (void)sqlite3_reset(remove);
      deleted += sqlite3_changes(db);
    }
    Exec(db, "COMMIT");
    state.PauseTiming();
    Exec(db, "BEGIN");
    for (const int32_t id : ids) {
      (void)sqlite3_bind_int(insert, 1, id);
      (void)sqlite3_bind_int(insert, 2, ValueA(id));
      (void)sqlite3_bind_int(insert, 3, ValueB(id));
      (void)sqlite3_step(insert);
      (void)sqlite3_reset(insert);
    }
    Exec(db, "COMMIT");
    state.ResumeTiming();
  }
  (void)sqlite3_finalize(remove);
  (void)sqlite3_finalize(insert);
  (void)sqlite3_close(db);
  if (deleted != static_cast<int64_t>(ids.size()) * state.iterations())
    state.SkipWithError("a delete missed its row");
}

void SqliteSpreadDelete(benchmark::State& state) { SpreadDeleteInSqlite(state, false); }
void SqliteDurableSpreadDelete(benchmark::State& state) { SpreadDeleteInSqlite(state, true); }

// A count by an equality and a range, and a join of a child's 1% with its parent ---------

//! The records the range of the condition walks, each reading one value of the row group's last access row.
int64_t WalkRange(XiDbTableImp& table, const XiExpr& condition, const XiDbRowGroup& group) {
  XiDbRangeArgumentsImp arguments(condition, group);
  const XiDbRange range = table.MakeRange(arguments);
  XiDbRowImp& main = *group->GetMainRow();
  const XiDbAccessRow& last = group->AccessRowAt(group->AccessRowCount() - 1);
  int64_t found = 0;
  int64_t sum = 0;
  for (bool more = range && range->First(main); more; more = range->Next(main)) {
    const XiValue value = last->GetRow()->ColumnAt(1)->GetValue();
    sum += value && !value->IsNull() ? value.AsLong() : 0;
    ++found;
  }
  benchmark::DoNotOptimize(sum);
  return found;
}

//! The first number SQLite's statement answers, or the number of its rows with rows.
int64_t SqliteAnswer(sqlite3* db, const std::string& sql, bool rows) {
  sqlite3_stmt* statement = nullptr;
  (void)sqlite3_prepare_v2(db, sql.c_str(), -1, &statement, nullptr);
  int64_t answer = 0;
  int64_t sum = 0;
  while (sqlite3_step(statement) == SQLITE_ROW) {
    sum += sqlite3_column_int64(statement, 0);
    answer = rows ? answer + 1 : sqlite3_column_int64(statement, 0);
  }
  (void)sqlite3_finalize(statement);
  benchmark::DoNotOptimize(sum);
  return answer;
}

const char* const kPrefixSql = "SELECT COUNT(*) FROM T WHERE A = 7 AND B >= 300 AND B < 600";

//! The number of records the range of the condition holds, as its count gives it.
int64_t CountRange(XiDbTableImp& table, const XiExpr& condition, const XiDbRowGroup& group) {
  XiDbRangeArgumentsImp arguments(condition, group);
  const XiDbRange range = table.MakeRange(arguments);
  return range ? range->Count(false) : 0;
}

//! Times the records of A = 7 and 300 <= B < 600 found by the given way, after both sides agree.
void PrefixRecords(benchmark::State& state,
                   int64_t (*find)(XiDbTableImp&, const XiExpr&, const XiDbRowGroup&)) {
  InstallExprNodeMakers();
  ChangesTable data(static_cast<int32_t>(state.range(0)));
  const XiDbRowGroup group(new XiDbRowGroupImp(*data.table));
  const XiDbRowImp& row = *group->GetMainRow();
  const XiExpr a = row.GetColumn(1).MakeVariableExpression();
  const XiExpr b = row.GetColumn(2).MakeVariableExpression();
  const XiExpr condition = a.MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(7)))
                               .MakeAnd(b.MakeGreaterOrEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(300))))
                               .MakeAnd(b.MakeLess(XiExpr::MakeLiteral(XiValue::InitFromLong(600))));
  QTemporaryDir dir;
  sqlite3* db = OpenSqliteChangesTable(dir, "count.sqlite", static_cast<int32_t>(state.range(0)));
  const int64_t expected = SqliteAnswer(db, kPrefixSql, false);
  (void)sqlite3_close(db);
  if (!data.ready || find(*data.table, condition, group) != expected) {
    state.SkipWithError("the two sides answer differently");
    return;
  }
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(find(*data.table, condition, group));
}

void PrefixCount(benchmark::State& state) { PrefixRecords(state, CountRange); }
void PrefixWalk(benchmark::State& state) { PrefixRecords(state, WalkRange); }

void SqlitePrefixCount(benchmark::State& state) {
  QTemporaryDir dir;
  sqlite3* db = OpenSqliteChangesTable(dir, "count.sqlite", static_cast<int32_t>(state.range(0)));
  Exec(db, "ANALYZE");
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(SqliteAnswer(db, kPrefixSql, false));
  (void)sqlite3_close(db);
}

int32_t rowsOfParents = 1;
int32_t ParentOf(int32_t id) { return Scrambled(id) % rowsOfParents; }
int32_t Tripled(int32_t id) { return id * 3; }

//! A child C (Id, ParentId, X) of `rows` rows under a parent P (Id, A, B) of rows / 10, on both sides.
struct ChildParent {
  explicit ChildParent(int32_t rows) : children(rows / 100) {
    InstallExprNodeMakers();
    rowsOfParents = rows / 10;
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Join", nullptr));
    database->SetVersion("1");
    parents = AddTable(*database, "P", "A", "B");
    child = AddTable(*database, "C", "ParentId", "X");
    ready = database->Create(XiString((dir.path().toStdString() + "/join").c_str()), "", "", "");
    if (!ready)
      return;
    Fill(*database, *parents, rows / 10, Tripled, Tripled);
    Fill(*database, *child, rows, ParentOf, Tripled);
    XiDbForeignKey key(new XiDbForeignKeyImp("Parent", nullptr));
    key->SetOwningTable(child.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("ParentId"), false)));
    key->SetReferencedTable(parents.Get());
    (void)child->AddForeignKey(key);
    group = XiDbRowGroup(new XiDbRowGroupImp(*child));
    ready = group->AddAccessRow(XiDbAccessRow(new XiDbForeignKeyAccessRowImp("", group->AccessRowAt(0), key)),
                                XiError());
    const XiExpr id = group->GetMainRow()->GetColumn(0).MakeVariableExpression();
    condition = id.MakeLess(XiExpr::MakeLiteral(XiValue::InitFromLong(children)));
    sqlite = OpenSqlite(dir, "join.sqlite");
    Exec(sqlite, "CREATE TABLE P (Id INTEGER PRIMARY KEY, A INTEGER, B INTEGER)");
    Exec(sqlite, "CREATE TABLE C (Id INTEGER PRIMARY KEY, ParentId INTEGER, X INTEGER)");
    SqliteFill(sqlite, "P", rows / 10, Tripled, Tripled);
    SqliteFill(sqlite, "C", rows, ParentOf, Tripled);
    Exec(sqlite, "ANALYZE");
    sql = "SELECT P.A FROM C LEFT JOIN P ON P.Id = C.ParentId WHERE C.Id < " + std::to_string(children);
  }
  ~ChildParent() {
    (void)sqlite3_close(sqlite);
    if (database->IsOpen())
      (void)database->Close(true);
  }

  int32_t children;
  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> parents;
  XiHandle<XiDbCDM2TableImp> child;
  XiDbRowGroup group;
  XiExpr condition;
  sqlite3* sqlite = nullptr;
  std::string sql;
  bool ready = false;
};

void ChildJoin(benchmark::State& state) {
  ChildParent data(static_cast<int32_t>(state.range(0)));
  if (!data.ready || WalkRange(*data.child, data.condition, data.group) != SqliteAnswer(data.sqlite, data.sql, true)) {
    state.SkipWithError("the two sides answer differently");
    return;
  }
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(WalkRange(*data.child, data.condition, data.group));
}

void SqliteChildJoin(benchmark::State& state) {
  ChildParent data(static_cast<int32_t>(state.range(0)));
  for (auto _ : state)
    state.counters["rows"] = static_cast<double>(SqliteAnswer(data.sqlite, data.sql, true));
}

// Orders and their lines ------------------------------------------------------------------

constexpr int32_t kOrders = 2500;
constexpr int32_t kLines = 5731;
constexpr int32_t kFirstOrder = 2450;
constexpr int32_t kLastOrder = 2470;

//! The order of line `id`: lines spread over the orders out of their order.
int32_t OrderOfLine(int32_t id) { return Scrambled(id) % kOrders; }
int32_t LineNumber(int32_t id) { return id / kOrders; }
int32_t CustomerOf(int32_t id) { return id % 97; }
int32_t DayOf(int32_t id) { return Scrambled(id) % 400; }

//! Orders (Id, Customer, Day) and Line (Id, OrderId, LineNo) with the index (OrderId, LineNo),
//! on both sides, and the row group of lines under their orders.
struct OrderLines {
  OrderLines() {
    InstallExprNodeMakers();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("OrderLines", nullptr));
    database->SetVersion("1");
    orders = AddTable(*database, "Orders", "Customer", "Day");
    lines = AddTable(*database, "Line", "OrderId", "LineNo");
    AddIndex(*lines, "ByOrderLine", {"OrderId", "LineNo"});
    const std::string base = dir.path().toStdString();
    ready = database->Create(XiString((base + "/lines").c_str()), "", "", "");
    if (!ready)
      return;
    Fill(*database, *orders, kOrders, CustomerOf, DayOf);
    Fill(*database, *lines, kLines, OrderOfLine, LineNumber);
    XiDbForeignKey key(new XiDbForeignKeyImp("Order", nullptr));
    key->SetOwningTable(lines.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(lines->FindField("OrderId"), false)));
    key->SetReferencedTable(orders.Get());
    (void)lines->AddForeignKey(key);
    group = XiDbRowGroup(new XiDbRowGroupImp(*orders));
    ready = group->AddAccessRow(XiDbAccessRow(new XiDbForeignKeyAccessRowImp("", group->AccessRowAt(0), key)),
                                XiError());
    const XiExpr id = group->GetMainRow()->GetColumn(0).MakeVariableExpression();
    condition = id.MakeGreaterOrEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(kFirstOrder)))
                    .MakeAnd(id.MakeLessOrEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(kLastOrder))));
    ready = ready && sqlite3_open((base + "/lines.sqlite").c_str(), &sqlite) == SQLITE_OK;
    Exec(sqlite, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    Exec(sqlite, "CREATE TABLE Orders (Id INTEGER PRIMARY KEY, Customer INTEGER, Day INTEGER)");
    Exec(sqlite, "CREATE TABLE Line (Id INTEGER PRIMARY KEY, OrderId INTEGER, LineNo INTEGER)");
    Exec(sqlite, "CREATE INDEX ByOrderLine ON Line (OrderId, LineNo)");
    SqliteFill(sqlite, "Orders", kOrders, CustomerOf, DayOf);
    SqliteFill(sqlite, "Line", kLines, OrderOfLine, LineNumber);
    Exec(sqlite, "ANALYZE");
  }
  ~OrderLines() {
    (void)sqlite3_close(sqlite);
    if (database->IsOpen())
      (void)database->Close(true);
  }

  //! The lines the file database's range walks.
  int64_t Walk() {
    XiDbRangeArgumentsImp arguments(condition, group);
    const XiDbRange range = orders->MakeRange(arguments);
    int64_t found = 0;
    XiDbRowImp& main = *group->GetMainRow();
    for (bool more = range && range->First(main); more; more = range->Next(main))
      ++found;
    return found;
  }

  //! The lines SQLite's statement steps over.
  int64_t SqliteWalk() const {
    sqlite3_stmt* statement = nullptr;
    (void)sqlite3_prepare_v2(sqlite,
                             "SELECT L.Id FROM Orders O LEFT JOIN Line L ON L.OrderId = O.Id "
                             "WHERE O.Id >= 2450 AND O.Id <= 2470",
                             -1, &statement, nullptr);
    int64_t found = 0;
    while (sqlite3_step(statement) == SQLITE_ROW)
      ++found;
    (void)sqlite3_finalize(statement);
    return found;
  }

  QTemporaryDir dir;
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> orders;
  XiHandle<XiDbCDM2TableImp> lines;
  XiDbRowGroup group;
  XiExpr condition;
  sqlite3* sqlite = nullptr;
  bool ready = false;
};

std::unique_ptr<OrderLines>& SharedPointer() {
  static std::unique_ptr<OrderLines> shared;
  return shared;
}

//! The store closes before the statics it uses go away.
[[maybe_unused]] const bool kReleased = benchprogram::AtEnd([] { SharedPointer().reset(); });

OrderLines& Shared() {
  if (!SharedPointer())
    SharedPointer() = std::make_unique<OrderLines>();
  return *SharedPointer();
}

void FileDbOrderLines(benchmark::State& state) {
  OrderLines& data = Shared();
  // An order without lines stands once with a null line on both sides.
  if (!data.ready || data.Walk() != data.SqliteWalk()) {
    state.SkipWithError("the two sides answer differently");
    return;
  }
  for (auto _ : state)
    benchmark::DoNotOptimize(data.Walk());
}

void SqliteOrderLines(benchmark::State& state) {
  OrderLines& data = Shared();
  for (auto _ : state)
    benchmark::DoNotOptimize(data.SqliteWalk());
}

} // namespace

BENCHMARK(SpreadDelete)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SqliteSpreadDelete)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SqliteDurableSpreadDelete)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(PrefixCount)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqlitePrefixCount)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(PrefixWalk)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(ChildJoin)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteChildJoin)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond);
BENCHMARK(SpreadUpdate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteSpreadUpdate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteDurableSpreadUpdate)->Arg(10000)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FileDbOrderLines)->Unit(benchmark::kMicrosecond);
BENCHMARK(SqliteOrderLines)->Unit(benchmark::kMicrosecond);
