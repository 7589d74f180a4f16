// The file database against SQLite on the same data: 100,000 rows inserted
// through the object model with automatic numbering (SQLite: INTEGER PRIMARY
// KEY inserts with a null key) in one transaction, the record count after
// reopening (SQLite: COUNT(*) on a new connection), and opening a database of
// 50 tables with their first use (SQLite: a connection and one statement per
// table). SQLite runs with journal_mode=OFF and synchronous=OFF; the file
// database flushes at its commit.
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <string>

namespace {

XiDbField Field(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A closed database of `tables` tables T0, T1, ... (Id numbered, Name, Amount).
XiHandle<XiDbCDM2DatabaseImp> MakeDatabase(int tables) {
  XiHandle<XiDbCDM2DatabaseImp> database(new XiDbCDM2DatabaseImp("Bench", nullptr));
  database->SetVersion("1");
  for (int index = 0; index < tables; ++index) {
    const std::string name = "T" + std::to_string(index);
    XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp(name.c_str(), database.Get()));
    (void)table->AddField(Field("Id", XiTypeCode::LongInt), true);
    (void)table->AddField(Field("Name", XiTypeCode::VarString), true);
    (void)table->AddField(Field("Amount", XiTypeCode::Double), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
    key->SetSequential(true);
    (void)table->AddKey(key);
    (void)database->AddTable(XiDbTable(table.Get()));
  }
  return database;
}

void InsertRows(XiDbDatabaseImp& database, int64_t rows) {
  XiDbTableImp& table = *database.TableAt(0);
  (void)database.BeginTransaction(false);
  for (int64_t index = 0; index < rows; ++index) {
    XiDbRow row = XiDbRowImp::MakeForTable(table);
    row->ColumnAt(0)->GetValue()->SetNull(true);
    row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText("customer name"));
    row->ColumnAt(2)->GetVariable()->SetValue(XiValue::InitFromDouble(static_cast<double>(index)));
    (void)table.InsertRow(*row, false);
  }
  (void)database.CommitTransaction(false);
}

sqlite3* OpenSqlite(const std::string& path) {
  sqlite3* db = nullptr;
  (void)sqlite3_open(path.c_str(), &db);
  (void)sqlite3_exec(db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  return db;
}

void SqliteCreate(sqlite3* db, int tables) {
  for (int index = 0; index < tables; ++index) {
    const std::string sql =
        "CREATE TABLE T" + std::to_string(index) + " (Id INTEGER PRIMARY KEY, Name TEXT, Amount REAL)";
    (void)sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr);
  }
}

void SqliteInsert(sqlite3* db, int64_t rows) {
  (void)sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
  sqlite3_stmt* insert = nullptr;
  (void)sqlite3_prepare_v2(db, "INSERT INTO T0 (Id, Name, Amount) VALUES (NULL, ?, ?)", -1, &insert, nullptr);
  for (int64_t index = 0; index < rows; ++index) {
    (void)sqlite3_bind_text(insert, 1, "customer name", -1, SQLITE_STATIC);
    (void)sqlite3_bind_double(insert, 2, static_cast<double>(index));
    (void)sqlite3_step(insert);
    (void)sqlite3_reset(insert);
  }
  (void)sqlite3_finalize(insert);
  (void)sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

int64_t SqliteCount(sqlite3* db, const char* table) {
  sqlite3_stmt* count = nullptr;
  const std::string sql = std::string("SELECT COUNT(*) FROM ") + table;
  (void)sqlite3_prepare_v2(db, sql.c_str(), -1, &count, nullptr);
  const int64_t result = sqlite3_step(count) == SQLITE_ROW ? sqlite3_column_int64(count, 0) : -1;
  (void)sqlite3_finalize(count);
  return result;
}

void FileDbInsert(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    XiHandle<XiDbCDM2DatabaseImp> database = MakeDatabase(1);
    (void)database->Create(XiString(dir.filePath("bench").toUtf8().constData()), "", "", "");
    state.ResumeTiming();
    InsertRows(*database, state.range(0));
    state.PauseTiming();
    if (database->TableAt(0)->GetRecordCount() != state.range(0))
      state.SkipWithError("rows missing");
    (void)database->Close(false);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void SqliteInsertRows(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    QTemporaryDir dir;
    sqlite3* db = OpenSqlite(dir.filePath("bench.sqlite").toStdString());
    SqliteCreate(db, 1);
    state.ResumeTiming();
    SqliteInsert(db, state.range(0));
    state.PauseTiming();
    if (SqliteCount(db, "T0") != state.range(0))
      state.SkipWithError("rows missing");
    (void)sqlite3_close(db);
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

void FileDbCountAfterReopen(benchmark::State& state) {
  QTemporaryDir dir;
  const XiString path(dir.filePath("bench").toUtf8().constData());
  XiHandle<XiDbCDM2DatabaseImp> database = MakeDatabase(1);
  (void)database->Create(path, "", "", "");
  InsertRows(*database, state.range(0));
  (void)database->Close(false);
  for (auto _ : state) {
    (void)database->Open(path, "", "", "");
    const int32_t count = database->TableAt(0)->GetRecordCount();
    if (count != state.range(0))
      state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(count);
    (void)database->Close(false);
  }
}

void SqliteCountAfterReopen(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("bench.sqlite").toStdString();
  sqlite3* made = OpenSqlite(path);
  SqliteCreate(made, 1);
  SqliteInsert(made, state.range(0));
  (void)sqlite3_close(made);
  for (auto _ : state) {
    sqlite3* db = OpenSqlite(path);
    const int64_t count = SqliteCount(db, "T0");
    if (count != state.range(0))
      state.SkipWithError("wrong count");
    benchmark::DoNotOptimize(count);
    (void)sqlite3_close(db);
  }
}

constexpr int kTables = 50;

void FileDbOpenTables(benchmark::State& state) {
  QTemporaryDir dir;
  const XiString path(dir.filePath("bench").toUtf8().constData());
  XiHandle<XiDbCDM2DatabaseImp> database = MakeDatabase(kTables);
  (void)database->Create(path, "", "", "");
  for (int index = 0; index < kTables; ++index)
    (void)database->TableAt(index)->OpenStorage();
  (void)database->Close(false);
  for (auto _ : state) {
    (void)database->Open(path, "", "", "");
    int32_t total = 0;
    for (int index = 0; index < kTables; ++index)
      total += database->TableAt(index)->GetRecordCount();
    benchmark::DoNotOptimize(total);
    (void)database->Close(false);
  }
}

void SqliteOpenTables(benchmark::State& state) {
  QTemporaryDir dir;
  const std::string path = dir.filePath("bench.sqlite").toStdString();
  sqlite3* made = OpenSqlite(path);
  SqliteCreate(made, kTables);
  (void)sqlite3_close(made);
  for (auto _ : state) {
    sqlite3* db = OpenSqlite(path);
    int64_t total = 0;
    for (int index = 0; index < kTables; ++index)
      total += SqliteCount(db, ("T" + std::to_string(index)).c_str());
    benchmark::DoNotOptimize(total);
    (void)sqlite3_close(db);
  }
}

} // namespace

BENCHMARK(FileDbInsert)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteInsertRows)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(FileDbCountAfterReopen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteCountAfterReopen)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(FileDbOpenTables)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteOpenTables)->Unit(benchmark::kMillisecond);
