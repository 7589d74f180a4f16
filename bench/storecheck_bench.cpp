// The store's file check and compress against SQLite's PRAGMA integrity_check
// and VACUUM on the same data: a million records of a unique long key, a text
// key and a second long key, each with its own index, and a 40-byte payload.
// The store's compress runs after a tenth of the records were deleted, as does
// SQLite's VACUUM. SQLite runs with journal_mode=OFF and synchronous=OFF.
#include "database/store/CdmBytes.h"
#include "database/store/CdmCheck.h"
#include "database/store/CdmCompress.h"
#include "database/store/CdmStore.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

using namespace cdm;

constexpr int32_t kRecords = 1000000;

std::string TextKey(int32_t key) { return "name" + std::to_string((key * 7919) % kRecords); }

// Fills a store with the benchmark's records on construction and remembers which ones DeleteTenth
// is to remove. Building it is slow, so the benchmarks do it once, ahead of their timed loop.
class StoreData {
public:
  StoreData() {
    base_ = dir_.filePath("bench").toStdString();
    (void)cdm_open_store(1, base_.c_str());
    // Fields: 0 long, unique index; 1 text, index; 2 long, index; 3 payload.
    const uint8_t header[] = {4, 0, 0, 0};
    const uint8_t types[] = {2, 0xC4, 4, 0x40, 2, 0x44, 5, 0};
    (void)cdm_current_store()->Tables().CreateTable(header, types, nullptr, nullptr);
    // Local to the constructor, as no record is inserted later. The four vectors serve all records
    // and are emptied at the start of each round.
    CdmVec* values[4];
    for (CdmVec*& vector : values) vector = cdm_vec_new(1, 16);
    const std::string payload(40, 'p');
    for (int32_t key = 0; key < kRecords; ++key) {
      for (CdmVec* vector : values) vector->count = 0;
      uint8_t bytes[4];
      PutI32(bytes, key);
      (void)cdm_vec_append(values[0], 4, bytes);
      // The text is stored with its terminating zero, hence size() + 1 below: "name0" takes 6
      // bytes.
      const std::string text = TextKey(key);
      (void)cdm_vec_append(values[1], static_cast<int32_t>(text.size() + 1), text.c_str());
      // Only 1000 different values, so each one is shared by 1000 records and this index is full
      // of duplicates.
      PutI32(bytes, key % 1000);
      (void)cdm_vec_append(values[2], 4, bytes);
      (void)cdm_vec_append(values[3], static_cast<int32_t>(payload.size()), payload.data());
      int32_t record = -1;
      (void)cdm_current_store()->Tables().InsertRecord(1, values, &record);
      // Keys 0, 10, 20 and so on: 100,000 record numbers, the same keys that SqliteVacuum deletes
      // with k % 10 = 0.
      if (key % 10 == 0) records_.push_back(record);
    }
    for (CdmVec* vector : values) cdm_vec_free(vector);
    (void)cdm_flush();
  }
  // Closes the store before dir_, destroyed after this body, removes the folder.
  ~StoreData() { (void)cdm_close_store(); }
  // Meant to be called once per object: the list is not emptied, so a second call would ask for
  // the same records again.
  void DeleteTenth() {
    for (int32_t record : records_) (void)cdm_current_store()->Tables().DeleteRecord(1, record, nullptr);
  }

private:
  QTemporaryDir dir_;
  std::string base_;
  std::vector<int32_t> records_;
};

// The SQLite side of the comparison, with the same keys, texts and payload as StoreData. Exec is
// open to the benchmarks, which delete and vacuum through it.
class SqliteData {
public:
  SqliteData() {
    (void)sqlite3_open(dir_.filePath("bench.sqlite").toUtf8().constData(), &db_);
    (void)Exec("PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF;"
         "CREATE TABLE t (k INTEGER, name TEXT, g INTEGER, payload BLOB);"
         "CREATE UNIQUE INDEX tk ON t(k); CREATE INDEX tn ON t(name); CREATE INDEX tg ON t(g);");
    (void)Exec("BEGIN");
    // One prepared statement inside one transaction; without the BEGIN above, each of the million
    // inserts would be a transaction of its own.
    sqlite3_stmt* insert = nullptr;
    (void)sqlite3_prepare_v2(db_, "INSERT INTO t VALUES (?, ?, ?, ?)", -1, &insert, nullptr);
    const std::string payload(40, 'p');
    for (int32_t key = 0; key < kRecords; ++key) {
      const std::string text = TextKey(key);
      sqlite3_bind_int(insert, 1, key);
      // SQLITE_TRANSIENT has SQLite copy the text, since the string dies at the end of this round
      // while the binding lasts until the next. The payload outlives the statement and can be
      // bound in place.
      sqlite3_bind_text(insert, 2, text.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_int(insert, 3, key % 1000);
      sqlite3_bind_blob(insert, 4, payload.data(), static_cast<int>(payload.size()), SQLITE_STATIC);
      (void)sqlite3_step(insert);
      (void)sqlite3_reset(insert);
    }
    // Also needed for the destructor: with a statement left over, sqlite3_close would fail and
    // keep the file open.
    sqlite3_finalize(insert);
    (void)Exec("COMMIT");
  }
  ~SqliteData() { sqlite3_close(db_); }
  int Exec(const char* sql) { return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // Joins the rows of the answer without a separator. A sound database gives the single row "ok";
  // otherwise the rows describe the problems found.
  std::string Check() {
    std::string answer;
    (void)sqlite3_exec(
        db_, "PRAGMA integrity_check",
        [](void* out, int, char** values, char**) {
          *static_cast<std::string*>(out) += values[0] ? values[0] : "";
          // Zero asks for the next row; any other value would abort sqlite3_exec.
          return 0;
        },
        &answer, nullptr);
    return answer;
  }

private:
  QTemporaryDir dir_;
  sqlite3* db_ = nullptr;
};

void StoreCheck(benchmark::State& state) {
  StoreData data;
  for (auto _ : state) {
    // 1 is the only answer taken as success. Any other marks the run as failed and ends the loop,
    // so no time is reported for it.
    if (cdm_check_store() != 1) state.SkipWithError("check failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void StoreCompress(benchmark::State& state) {
  StoreData data;
  // Done once and outside the timing, so the first iteration alone meets freshly deleted records;
  // later ones compress a store that has been compressed already.
  data.DeleteTenth();
  for (auto _ : state) {
    if (cdm_compress_store() != 1) state.SkipWithError("compress failed");
  }
  // Counts the records inserted, not the 900,000 left after the deletion; SqliteVacuum does the
  // same, so the two rates can be compared.
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void SqliteIntegrityCheck(benchmark::State& state) {
  SqliteData data;
  for (auto _ : state) benchmark::DoNotOptimize(data.Check());
  state.SetItemsProcessed(state.iterations() * kRecords);
}

void SqliteVacuum(benchmark::State& state) {
  SqliteData data;
  (void)data.Exec("DELETE FROM t WHERE k % 10 = 0");
  for (auto _ : state) {
    // VACUUM cannot run inside a transaction; it works here because the constructor ended its own
    // with COMMIT.
    if (data.Exec("VACUUM") != SQLITE_OK) state.SkipWithError("VACUUM failed");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}

} // namespace

// With a fixed number of iterations the function is entered once, so the million records are built
// once per benchmark. Left to choose, the library would call it again with growing counts and
// rebuild the data each time.
BENCHMARK(StoreCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteIntegrityCheck)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(StoreCompress)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(SqliteVacuum)->Unit(benchmark::kMillisecond)->Iterations(3);
