// The file database's store against SQLite on the same data: inserts in key
// order and in random order with a unique key and a secondary key, point
// lookups by the unique key, range collection on the secondary key and
// deleting half the records, with 100-byte and 5 KB records. SQLite runs with
// its own indexes, journal_mode=OFF, synchronous=OFF and a page cache of the
// store's size (50 pages per file set of 4 KB pages and 50 nodes per B-tree).
#include "database/store/CdmBytes.h"
#include "database/store/CdmStore.h"

#include <benchmark/benchmark.h>

#include <sqlite3.h>

#include <QTemporaryDir>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace cdm;

// Yields the numbers 0 to count - 1, each once, so an insert never meets a duplicate in the unique
// key. The generator's seed is constant: two calls with the same count shuffle alike, which gives
// both databases the same sequence.
std::vector<int32_t> Keys(int64_t count, bool random) {
  std::vector<int32_t> keys(static_cast<size_t>(count));
  std::iota(keys.begin(), keys.end(), 0);
  if (random) std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
  return keys;
}

// Fields: 0 the unique key, 1 the secondary key (key / 10), 2 the payload.
class StoreFixture {
public:
  // Sets up a store with one table in a folder of its own. The fixture keeps no handle: the
  // methods below work on whatever cdm_current_store() returns, so this fixture's store has to be
  // the open one while they run.
  explicit StoreFixture(int payload) : payload_(payload, 'p') {
    base_ = dir_.filePath("bench").toStdString();
    (void)cdm_open_store(1, base_.c_str());
    const uint8_t header[] = {3, 0, 0, 0};
    const uint8_t types[] = {2, 0xC4, 2, 0x44, 5, 0};
    (void)cdm_current_store()->Tables().CreateTable(header, types, nullptr, nullptr);
    // One vector per field, in field order. The loop variable is a reference to the pointer, so
    // the new vector lands in the array itself.
    for (CdmVec*& vector : values_) vector = cdm_vec_new(1, 16);
  }
  // Members are destroyed after this body, so the store is closed before dir_ removes the folder
  // its files are in.
  ~StoreFixture() {
    (void)cdm_close_store();
    for (CdmVec* vector : values_) cdm_vec_free(vector);
  }
  // Returns the record number that Delete takes later; it stays -1 if InsertRecord sets none.
  int32_t Insert(int32_t key) {
    Set(key);
    int32_t record = -1;
    (void)cdm_current_store()->Tables().InsertRecord(1, values_, &record);
    return record;
  }
  // Answers with the number of hits. The count is zeroed first so that nothing from an earlier
  // search is included.
  int32_t Find(int32_t key) {
    SetLong(values_[0], key);
    result_->count = 0;
    (void)cdm_current_store()->Indexes().SearchField(1, SearchOp::Equal, 0, values_[0], result_);
    return result_->count;
  }
  // Collects all records whose secondary key is low or more; the range has no upper end, and high
  // takes no part in the search.
  int32_t Range(int32_t low, int32_t high) {
    int32_t found = 0;
    SetLong(values_[1], low);
    result_->count = 0;
    (void)cdm_current_store()->Indexes().SearchField(1, SearchOp::GreaterEqual, 1, values_[1], result_);
    for (int32_t i = 0; i < result_->count; ++i) found += 1;
    (void)high;
    return found;
  }
  bool Delete(int32_t record) { return cdm_current_store()->Tables().DeleteRecord(1, record, nullptr) == kStoreDone; }

private:
  // Makes the value the vector's whole content. Without resetting count, the four bytes would go
  // behind those of the previous key.
  static void SetLong(CdmVec* vector, int32_t value) {
    vector->count = 0;
    uint8_t bytes[4];
    PutI32(bytes, value);
    (void)cdm_vec_append(vector, 4, bytes);
  }
  // Ten neighbouring keys share a secondary key: 1230 to 1239 all get 123.
  void Set(int32_t key) {
    SetLong(values_[0], key);
    SetLong(values_[1], key / 10);
    values_[2]->count = 0;
    (void)cdm_vec_append(values_[2], static_cast<int32_t>(payload_.size()), payload_.data());
  }

  QTemporaryDir dir_;
  std::string base_;
  std::string payload_;
  CdmVec* values_[3] = {};
  // Created by the initializer, hence before the constructor's body opens the store. Find and
  // Range share it, so each overwrites the other's result.
  CdmVec* result_ = cdm_vec_new(4, 64);
};

// Offers the same constructor, Insert, Find and Delete as StoreFixture, so that the templates
// below can take either; only Range differs in its arguments.
class SqliteFixture {
public:
  // The order counts: the page size has to be set before the first table is created, and a
  // statement can be prepared only once the table it names exists. No transaction is opened, so
  // each insert and delete commits by itself.
  explicit SqliteFixture(int payload) : payload_(payload, 'p') {
    const std::string name = dir_.filePath("bench.sqlite").toStdString();
    sqlite3_open(name.c_str(), &db_);
    Exec("PRAGMA journal_mode=OFF");
    Exec("PRAGMA synchronous=OFF");
    Exec("PRAGMA page_size=4096");
    Exec("PRAGMA cache_size=150");  // 50 data pages and 50 nodes in each of two B-trees
    // k is not declared as primary key and so is no alias of the rowid: a lookup by k has to go
    // through the index tk.
    Exec("CREATE TABLE t(k INTEGER NOT NULL, s INTEGER NOT NULL, p BLOB)");
    Exec("CREATE UNIQUE INDEX tk ON t(k)");
    Exec("CREATE INDEX ts ON t(s)");
    sqlite3_prepare_v2(db_, "INSERT INTO t VALUES(?, ?, ?)", -1, &insert_, nullptr);
    sqlite3_prepare_v2(db_, "SELECT rowid FROM t WHERE k = ?", -1, &find_, nullptr);
    // An index entry holds s and the rowid, so ts alone can answer this, walked backwards, with
    // neither a sort nor a visit to the table.
    sqlite3_prepare_v2(db_, "SELECT rowid FROM t WHERE s >= ? ORDER BY s DESC", -1, &range_, nullptr);
    sqlite3_prepare_v2(db_, "DELETE FROM t WHERE rowid = ?", -1, &delete_, nullptr);
  }
  // Statements go first, because sqlite3_close refuses to close a connection that still has
  // unfinalized ones.
  ~SqliteFixture() {
    for (sqlite3_stmt* statement : {insert_, find_, range_, delete_}) sqlite3_finalize(statement);
    sqlite3_close(db_);
  }
  int64_t Insert(int32_t key) {
    sqlite3_bind_int(insert_, 1, key);
    sqlite3_bind_int(insert_, 2, key / 10);
    // SQLITE_STATIC makes SQLite use the bytes in place; payload_ is not changed and outlives the
    // statement.
    sqlite3_bind_blob(insert_, 3, payload_.data(), static_cast<int>(payload_.size()), SQLITE_STATIC);
    sqlite3_step(insert_);
    sqlite3_reset(insert_);
    return sqlite3_last_insert_rowid(db_);
  }
  int32_t Find(int32_t key) { return Count(find_, key); }
  int32_t Range(int32_t low) { return Count(range_, low); }
  // Stepping also ends in SQLITE_DONE when no row has this rowid, so true means that the statement
  // ran, not that a row went.
  bool Delete(int64_t row) {
    sqlite3_bind_int64(delete_, 1, row);
    const bool done = sqlite3_step(delete_) == SQLITE_DONE;
    sqlite3_reset(delete_);
    return done;
  }

private:
  void Exec(const char* sql) { sqlite3_exec(db_, sql, nullptr, nullptr, nullptr); }
  // Steps through every matching row. The reset at the end is required before the statement can
  // take its next value.
  static int32_t Count(sqlite3_stmt* statement, int32_t value) {
    sqlite3_bind_int(statement, 1, value);
    int32_t count = 0;
    while (sqlite3_step(statement) == SQLITE_ROW) ++count;
    sqlite3_reset(statement);
    return count;
  }

  QTemporaryDir dir_;
  std::string payload_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* find_ = nullptr;
  sqlite3_stmt* range_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

// Arguments: record count, payload bytes, random order (0/1).
template <typename Fixture> void Insert(benchmark::State& state) {
  const std::vector<int32_t> keys = Keys(state.range(0), state.range(2) != 0);
  for (auto _ : state) {
    // Built and destroyed inside the timed loop, so creating, closing and removing the database
    // count towards the time as well.
    Fixture fixture(static_cast<int>(state.range(1)));
    for (int32_t key : keys) benchmark::DoNotOptimize(fixture.Insert(key));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}

template <typename Fixture> void Lookup(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(1)));
  for (int32_t key : Keys(state.range(0), true)) fixture.Insert(key);
  // The same count and seed as in the filling above, so the keys are looked up in the order they
  // were inserted, and each one exists.
  const std::vector<int32_t> probes = Keys(state.range(0), true);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(fixture.Find(probes[next]));
    next = (next + 1) % probes.size();
  }
  state.SetItemsProcessed(state.iterations());
}

template <typename Fixture> void Range(benchmark::State& state) {
  Fixture fixture(static_cast<int>(state.range(1)));
  for (int32_t key : Keys(state.range(0), true)) fixture.Insert(key);
  // With 1,000,000 records the secondary keys end at 99,999 and low is 99,900: 100 values of ten
  // records each. With 20,000 records low is 1,900, again 1000 records, the number the item count
  // below relies on.
  const int32_t low = static_cast<int32_t>(state.range(0) / 10 - 100);  // the top 1000 records
  for (auto _ : state) {
    // The branch not taken is discarded at compile time; a plain if would not compile, as each
    // fixture's Range accepts only its own number of arguments.
    if constexpr (std::is_same_v<Fixture, StoreFixture>) {
      benchmark::DoNotOptimize(fixture.Range(low, 0));
    } else {
      benchmark::DoNotOptimize(fixture.Range(low));
    }
  }
  state.SetItemsProcessed(state.iterations() * 1000);
}

template <typename Fixture> void DeleteHalf(benchmark::State& state) {
  const std::vector<int32_t> keys = Keys(state.range(0), true);
  for (auto _ : state) {
    state.PauseTiming();
    Fixture fixture(static_cast<int>(state.range(1)));
    // Wide enough for SQLite's rowids; the store's 32-bit record numbers fit too and are narrowed
    // again on the call of Delete.
    std::vector<int64_t> rows;
    for (int32_t key : keys) rows.push_back(fixture.Insert(key));
    state.ResumeTiming();
    // Takes every second record in the order of insertion, which is random by key: the holes are
    // spread over the whole unique index.
    for (size_t i = 0; i < rows.size(); i += 2) benchmark::DoNotOptimize(fixture.Delete(rows[i]));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) / 2);
}

void Sizes(benchmark::internal::Benchmark* bench) {
  for (int64_t payload : {100, 5000}) {
    // Both sizes come to 100 MB of payload: 1,000,000 times 100 bytes and 20,000 times 5000.
    const int64_t count = payload == 100 ? 1'000'000 : 20'000;
    bench->Args({count, payload, 0})->Args({count, payload, 1});
  }
  bench->Unit(benchmark::kMillisecond)->Iterations(1);
}

void LookupSizes(benchmark::internal::Benchmark* bench) {
  bench->Args({1'000'000, 100, 1})->Args({20'000, 5000, 1});
}

BENCHMARK(Insert<StoreFixture>)->Apply(Sizes);
BENCHMARK(Insert<SqliteFixture>)->Apply(Sizes);
BENCHMARK(Lookup<StoreFixture>)->Apply(LookupSizes);
BENCHMARK(Lookup<SqliteFixture>)->Apply(LookupSizes);
BENCHMARK(Range<StoreFixture>)->Apply(LookupSizes);
BENCHMARK(Range<SqliteFixture>)->Apply(LookupSizes);
BENCHMARK(DeleteHalf<StoreFixture>)->Apply(Sizes);
BENCHMARK(DeleteHalf<SqliteFixture>)->Apply(Sizes);

} // namespace
