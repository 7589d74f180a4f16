// Updates and deletes against the number of records sharing a key, in the
// file database and in SQLite on the same data.
//
//   EqualKeysUpdate/D        1,000 records spread over a table of 100,000
//   SqliteEqualKeysUpdate/D  rows (Id primary, A = Id / D indexed, B) move
//                            from their value of A to the next one, whose D
//                            records they join, in one transaction; they
//                            move back between iterations, untimed.
//   EqualKeysDelete/D        1,000 such records deleted by Id in one
//   SqliteEqualKeysDelete/D  transaction; they are put back between
//                            iterations, untimed.
//
// Every iteration takes records no earlier one changed: a record put back
// stands in front of its equals, a moved one behind them.
//
// Each iteration changes 1,000 rows, so its time in milliseconds is the cost
// of one row in microseconds. SQLite runs with journal_mode=OFF and
// synchronous=OFF, as in the other benchmarks beside it; the file database
// syncs at its commit.
#include "bench/BenchProgram.h"
#include "bench/FileDbBenchSupport.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace filedbbench;

constexpr int32_t kRows = 100000;
constexpr int32_t kChanged = 1000;

//! The Ids the changes of one round take: every (rows / 1,000)th, from an offset of its own, so
//! no round meets the records an earlier one moved or put back in front of their equals.
std::vector<int32_t> ChangedIds(int32_t round) {
  std::vector<int32_t> ids;
  for (int32_t id = round % (kRows / kChanged); id < kRows; id += kRows / kChanged)
    ids.push_back(id);
  return ids;
}

//! The value of A for a record, which D records share: Id / D.
using ValueOfA = int32_t (*)(int32_t);
template <int32_t D> int32_t GroupOf(int32_t id) { return id / D; }
int32_t Unindexed(int32_t id) { return Scrambled(id); }

ValueOfA GroupFunction(int32_t ties) {
  switch (ties) {
  case 1:
    return GroupOf<1>;
  case 10:
    return GroupOf<10>;
  case 100:
    return GroupOf<100>;
  case 1000:
    return GroupOf<1000>;
  default:
    return GroupOf<10000>;
  }
}

//! A database of one table T (Id, A, B) of 100,000 rows with the index ByA on A, in a folder of its own.
struct TiesTable {
  explicit TiesTable(int32_t ties) : group(GroupFunction(ties)), groups(kRows / ties) {
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Ties", nullptr));
    database->SetVersion("1");
    table = AddTable(*database, "T", "A", "B");
    XiDbIndex index(new XiDbIndexImp("ByA", false));
    index->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("A"), false)));
    (void)table->AddIndex(index);
    ready = database->Create(XiString((dir.path().toStdString() + "/ties").c_str()), "", "", "");
    if (ready)
      Fill(*database, *table, kRows, group, Unindexed);
  }
  ~TiesTable() {
    if (database->IsOpen())
      (void)database->Close(true);
  }

  XiDbRow RowOf(int32_t id, int32_t a) const {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(a));
    row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromLong(Unindexed(id)));
    return row;
  }

  //! Moves every record of ids to the next value of A (back: from it), in one transaction: the number moved.
  int64_t Move(const std::vector<int32_t>& ids, bool back) {
    int64_t moved = 0;
    (void)database->BeginTransaction(false);
    for (const int32_t id : ids) {
      const int32_t a = group(id);
      const int32_t next = (a + 1) % groups;
      moved += table->UpdateRow(*RowOf(id, back ? next : a), *RowOf(id, back ? a : next)) ? 1 : 0;
    }
    (void)database->CommitTransaction(false);
    return moved;
  }

  QTemporaryDir dir;
  ValueOfA group;
  int32_t groups;
  int32_t rounds = 0;  //!< rounds of changes made, by both benchmarks
  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> table;
  bool ready = false;
};

std::map<int32_t, std::unique_ptr<TiesTable>>& SharedTables() {
  static std::map<int32_t, std::unique_ptr<TiesTable>> shared;
  return shared;
}

//! The stores close before the statics they use go away.
[[maybe_unused]] const bool kReleased = benchprogram::AtEnd([] { SharedTables().clear(); });

//! The table of D, filled once for the update and the delete.
TiesTable& SharedTable(int32_t ties) {
  std::unique_ptr<TiesTable>& table = SharedTables()[ties];
  if (!table)
    table = std::make_unique<TiesTable>(ties);
  return *table;
}

//! Times CHANGE over each round's records, UNDO (untimed) putting them back; fails with
//! REFUSED when a change missed one of its records.
template <typename Data, typename Change, typename Undo>
void TimeRounds(benchmark::State& state, Data& data, Change change, Undo undo, const char* refused) {
  int64_t changed = 0;
  int64_t wanted = 0;
  for (auto _ : state) {
    state.PauseTiming();
    const std::vector<int32_t> ids = ChangedIds(data.rounds++);
    wanted += static_cast<int64_t>(ids.size());
    state.ResumeTiming();
    changed += change(ids);
    state.PauseTiming();
    undo(ids);
    state.ResumeTiming();
  }
  if (changed != wanted)
    state.SkipWithError(refused);
}

void EqualKeysUpdate(benchmark::State& state) {
  TiesTable& data = SharedTable(static_cast<int32_t>(state.range(0)));
  if (!data.ready) {
    state.SkipWithError("the database could not be made");
    return;
  }
  TimeRounds(
      state, data, [&](const std::vector<int32_t>& ids) { return data.Move(ids, false); },
      [&](const std::vector<int32_t>& ids) { (void)data.Move(ids, true); }, "an update was refused");
}

void EqualKeysDelete(benchmark::State& state) {
  TiesTable& data = SharedTable(static_cast<int32_t>(state.range(0)));
  if (!data.ready) {
    state.SkipWithError("the database could not be made");
    return;
  }
  const auto remove = [&](const std::vector<int32_t>& ids) {
    int64_t deleted = 0;
    (void)data.database->BeginTransaction(false);
    for (const int32_t id : ids)
      deleted += data.table->DeleteRow(*data.RowOf(id, data.group(id)), XiHandleBase()) ? 1 : 0;
    (void)data.database->CommitTransaction(false);
    return deleted;
  };
  const auto putBack = [&](const std::vector<int32_t>& ids) {
    (void)data.database->BeginTransaction(false);
    for (const int32_t id : ids)
      (void)data.table->InsertRow(*data.RowOf(id, data.group(id)), true);
    (void)data.database->CommitTransaction(false);
  };
  TimeRounds(state, data, remove, putBack, "a delete was refused");
}

//! The same table in SQLite, with its statements.
struct SqliteTies {
  explicit SqliteTies(int32_t ties) : group(GroupFunction(ties)), groups(kRows / ties) {
    (void)sqlite3_open((dir.path().toStdString() + "/ties.sqlite").c_str(), &db);
    Exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;");
    Exec(db, "CREATE TABLE T (Id INTEGER PRIMARY KEY, A INTEGER, B INTEGER)");
    Exec(db, "CREATE INDEX ByA ON T (A)");
    SqliteFill(db, "T", kRows, group, Unindexed);
    (void)sqlite3_prepare_v2(db, "UPDATE T SET A = ? WHERE Id = ?", -1, &update, nullptr);
    (void)sqlite3_prepare_v2(db, "DELETE FROM T WHERE Id = ?", -1, &remove, nullptr);
    (void)sqlite3_prepare_v2(db, "INSERT INTO T VALUES (?, ?, ?)", -1, &insert, nullptr);
  }
  ~SqliteTies() {
    (void)sqlite3_finalize(update);
    (void)sqlite3_finalize(remove);
    (void)sqlite3_finalize(insert);
    (void)sqlite3_close(db);
  }

  //! Runs a prepared statement with its values bound: the rows it changed.
  int64_t Run(sqlite3_stmt* statement, std::initializer_list<int32_t> values) {
    int column = 1;
    for (const int32_t value : values)
      (void)sqlite3_bind_int(statement, column++, value);
    (void)sqlite3_step(statement);
    (void)sqlite3_reset(statement);
    return sqlite3_changes(db);
  }

  int64_t Move(const std::vector<int32_t>& ids, bool back) {
    int64_t moved = 0;
    Exec(db, "BEGIN");
    for (const int32_t id : ids)
      moved += Run(update, {back ? group(id) : (group(id) + 1) % groups, id});
    Exec(db, "COMMIT");
    return moved;
  }

  QTemporaryDir dir;
  ValueOfA group;
  int32_t groups;
  int32_t rounds = 0;  //!< rounds of changes made
  sqlite3* db = nullptr;
  sqlite3_stmt* update = nullptr;
  sqlite3_stmt* remove = nullptr;
  sqlite3_stmt* insert = nullptr;
};

void SqliteEqualKeysUpdate(benchmark::State& state) {
  SqliteTies data(static_cast<int32_t>(state.range(0)));
  TimeRounds(
      state, data, [&](const std::vector<int32_t>& ids) { return data.Move(ids, false); },
      [&](const std::vector<int32_t>& ids) { (void)data.Move(ids, true); }, "an update missed its row");
}

void SqliteEqualKeysDelete(benchmark::State& state) {
  SqliteTies data(static_cast<int32_t>(state.range(0)));
  const auto remove = [&](const std::vector<int32_t>& ids) {
    int64_t deleted = 0;
    Exec(data.db, "BEGIN");
    for (const int32_t id : ids)
      deleted += data.Run(data.remove, {id});
    Exec(data.db, "COMMIT");
    return deleted;
  };
  const auto putBack = [&](const std::vector<int32_t>& ids) {
    Exec(data.db, "BEGIN");
    for (const int32_t id : ids)
      (void)data.Run(data.insert, {id, data.group(id), Unindexed(id)});
    Exec(data.db, "COMMIT");
  };
  TimeRounds(state, data, remove, putBack, "a delete missed its row");
}

} // namespace

BENCHMARK(EqualKeysUpdate)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SqliteEqualKeysUpdate)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(EqualKeysDelete)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(SqliteEqualKeysDelete)->Arg(1)->Arg(10)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(5);
