// Memory table inserts: rows with a sequential key, numbered by the table,
// into a table of two indexes (each list holding its own copy of every row),
// against a std::map of the same rows keyed the same way and an SQLite table
// in memory with the same key and index. Text tables: a file of 100,000 lines
// loaded on first use, against reading its lines with QFile and splitting them.
#include "database/memory/XiDbMemoryTable.h"
#include "database/memory/XiDbTextTable.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbDomain.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <map>
#include <utility>

namespace {

// Times two comparisons: filling a fresh table that has a key and a second index, and turning a
// delimited file into fields. The insert benchmarks feed the same quantities, falling from count
// to 1, to the memory table, a pair of maps and an SQLite table, and leave the id to be numbered
// on the way in. The text benchmarks write their file before the timed loop and read it again in
// each pass. Tables, maps and connections are created inside the loop, so their setup and teardown
// count in the time. The registrations at the end supply the row or line count through range(0).
XiDbField MakeField(const char* name, XiTypeCode code = XiTypeCode::LongInt) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

void MemoryTableSequentialInserts(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    // Declared before the table, which is given its raw pointer, so the table's handle is released
    // first when the pass ends.
    const XiDbDatabase database(new XiDbDatabaseImp());
    const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp("Bench", database.Get()));
    (void)table->AddField(MakeField("Id"), true);
    (void)table->AddField(MakeField("Qty"), true);
    // FindField looks the key's field up in the table, so the fields have to be added before the
    // key and index are built.
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
    // The loop below never sets column 0; the sequential key is what gives the rows distinct ids.
    key->SetSequential(true);
    (void)table->AddKey(key);
    const XiDbIndex byQty(new XiDbIndexImp("ByQty", false));
    byQty->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Qty"), false)));
    (void)table->AddIndex(byQty);
    (void)database->BeginTransaction(false);
    // One row object serves every insert. This works because the table's lists keep copies, so
    // overwriting Qty for the next row leaves the stored ones alone.
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (int32_t index = 0; index < count; ++index) {
      // Qty runs against the insertion order: with count 100,000 the first row gets 100,000 and
      // the last gets 1, so ByQty receives descending values while the ids rise.
      row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(count - index));
      (void)table->InsertRow(*row, false);
    }
    (void)database->CommitTransaction(true);
    benchmark::DoNotOptimize(table->GetRecordCount());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void StdMapSequentialInserts(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    std::map<int32_t, int32_t> byId;
    std::map<int32_t, int32_t> byQty;
    for (int32_t index = 0; index < count; ++index) {
      // The next id is the highest key plus one, read from the map's end; an empty map starts at
      // 1.
      const int32_t id = byId.empty() ? 1 : byId.rbegin()->first + 1;
      byId.emplace(id, count - index);
      byQty.emplace(count - index, id);
    }
    benchmark::DoNotOptimize(byId.size());
  }
  state.SetItemsProcessed(state.iterations() * count);
}

void SqliteSequentialInserts(benchmark::State& state) {
  const int32_t count = static_cast<int32_t>(state.range(0));
  for (auto _ : state) {
    sqlite3* db = nullptr;
    (void)sqlite3_open(":memory:", &db);
    (void)sqlite3_exec(db, "CREATE TABLE Bench (Id INTEGER PRIMARY KEY, Qty INTEGER); CREATE INDEX ByQty ON Bench (Qty)",
                       nullptr, nullptr, nullptr);
    (void)sqlite3_exec(db, "BEGIN", nullptr, nullptr, nullptr);
    // Prepared once per pass and reset after each step, so a new quantity can be bound. It is
    // finalized before the close, which would otherwise be refused as busy.
    sqlite3_stmt* insert = nullptr;
    (void)sqlite3_prepare_v2(db, "INSERT INTO Bench (Qty) VALUES (?)", -1, &insert, nullptr);
    for (int32_t index = 0; index < count; ++index) {
      (void)sqlite3_bind_int(insert, 1, count - index);
      (void)sqlite3_step(insert);
      (void)sqlite3_reset(insert);
    }
    (void)sqlite3_finalize(insert);
    (void)sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    // Id is an INTEGER PRIMARY KEY and so the rowid itself: omitted from the INSERT, it is
    // numbered from 1, and this reads count after the last row.
    benchmark::DoNotOptimize(sqlite3_last_insert_rowid(db));
    (void)sqlite3_close(db);
  }
  state.SetItemsProcessed(state.iterations() * count);
}

//! A text table's file of the lines: "id,"name id",qty" with CR LF.
QString WriteTextFile(const QTemporaryDir& folder, int32_t lines) {
  const QString path = QDir(folder.path()).filePath("stock.txt");
  QFile file(path);
  (void)file.open(QIODevice::WriteOnly);
  for (int32_t id = 1; id <= lines; ++id)
    (void)file.write(QByteArray::number(id) + ",\"Item " + QByteArray::number(id) + "\"," +
                     QByteArray::number(id % 97) + "\r\n");
  // The QFile closes as it leaves scope, which flushes the buffered lines before a caller opens
  // the path.
  return path;
}

void TextTableLoad(benchmark::State& state) {
  const int32_t lines = static_cast<int32_t>(state.range(0));
  // Has to outlive the loop: its destructor deletes the folder and the file in it.
  const QTemporaryDir folder;
  const QString path = WriteTextFile(folder, lines);
  for (auto _ : state) {
    const XiDbDatabase database(new XiDbDatabaseImp());
    // A new table per pass makes the file load again; a table kept across passes would already
    // hold its rows.
    const XiHandle<XiDbTextTableImp> table(
        new XiDbTextTableImp("Stock", database.Get(), XiString(path.toStdString().c_str())));
    (void)table->AddField(MakeField("Id"), true);
    (void)table->AddField(MakeField("Name", XiTypeCode::VarString), true);
    (void)table->AddField(MakeField("Qty"), true);
    XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
    (void)table->AddKey(key);
    // Asking for the count is the first use that triggers the load, and comparing it with lines
    // catches a partial one.
    if (table->GetRecordCount() != lines)
      state.SkipWithError("the text table did not load every line");
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

void QFileReadLineSplit(benchmark::State& state) {
  const int32_t lines = static_cast<int32_t>(state.range(0));
  const QTemporaryDir folder;
  const QString path = WriteTextFile(folder, lines);
  for (auto _ : state) {
    QFile file(path);
    (void)file.open(QIODevice::ReadOnly);
    int64_t fields = 0;
    // Trimming drops the CR LF. The split ignores quotes, which is enough here because the names
    // hold no comma: three fields a line, 300,000 for 100,000 lines.
    while (!file.atEnd())
      fields += file.readLine().trimmed().split(',').size();
    benchmark::DoNotOptimize(fields);
  }
  state.SetItemsProcessed(state.iterations() * lines);
}

} // namespace

BENCHMARK(MemoryTableSequentialInserts)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(StdMapSequentialInserts)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(SqliteSequentialInserts)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(TextTableLoad)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(QFileReadLineSplit)->Arg(100000)->Unit(benchmark::kMillisecond);
