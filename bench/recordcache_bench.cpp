// The record cache: add, find and go-to-index on 10,000 and 100,000 random
// keys (one LongInt key column of a two-column table), against std::map
// keyed by the same integers and holding the same row-group copies (its
// go-to-index walks with std::next). Go-to-index runs on random indexes and
// on indexes in ascending steps (paging). Per-operation figures are the counters
// "per_op" (seconds per operation). Build without sanitizers for figures
// worth comparing.
#include "database/access/XiDbRecordCache.h"
#include "database/model/XiDbTable.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <iterator>
#include <map>
#include <random>
#include <vector>

namespace {

// Measures how a sorted record cache fills, finds and jumps by index, next to a std::map given the
// same keys. The table holds no records and hands out an empty range; it only gives the row groups
// their two columns. RandomKeys makes the groups, FilledCache or a map takes them in, and each
// benchmark closes with PerOp, which needs the finished loop's iteration count.
class BenchTable : public XiDbTableImp {
  XI_CHAINED_IDENTITY(BenchTable, XiDbTableImp)
public:
  using XiDbTableImp::XiDbTableImp;
  XiDbRange MakeRange(XiDbRangeArgumentsImp&) override { return XiDbRange(); }
};

XI_DEFINE_IDENTITY(BenchTable)

XiHandle<BenchTable>& Table() {
  // Built on first use and kept, so every row group of the run is made for one and the same table.
  static XiHandle<BenchTable> table = [] {
    XiHandle<BenchTable> made(new BenchTable("Bench", nullptr));
    for (const char* name : {"Id", "Amount"}) {
      const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
      domain->SetTypeCode(XiTypeCode::LongInt);
      (void)made->AddField(XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get()))), true);
    }
    return made;
  }();
  return table;
}

// The second column is derived from the key: id 700 gets 700 % 97 = 21.
XiDbRowGroup KeyGroup(int32_t id) {
  XiDbRowGroup group(new XiDbRowGroupImp(*Table()));
  group->GetMainRow()->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
  group->GetMainRow()->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(id % 97));
  return group;
}

//! n distinct random keys, as row groups.
std::vector<XiDbRowGroup> RandomKeys(int32_t n) {
  // Multiples of 7 are distinct by construction: n = 10,000 gives 0 to 69,993, and n = 100,000
  // ends at 699,993, well within int32_t.
  std::vector<int32_t> ids(static_cast<size_t>(n));
  for (int32_t index = 0; index < n; ++index)
    ids[static_cast<size_t>(index)] = index * 7;
  // The fixed seed repeats the same order on every call, so the cache and the map take their keys
  // in the same sequence.
  std::shuffle(ids.begin(), ids.end(), std::mt19937(42));
  std::vector<XiDbRowGroup> keys;
  keys.reserve(ids.size());
  for (int32_t id : ids)
    keys.push_back(KeyGroup(id));
  return keys;
}

std::unique_ptr<XiDbRecordCache> FilledCache(const std::vector<XiDbRowGroup>& keys) {
  auto cache = std::make_unique<XiDbRecordCache>(true, false);
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, false)));
  // The order is set before the first Add, so no key goes in without it.
  cache->SetSortOrder(order);
  for (const XiDbRowGroup& key : keys)
    (void)cache->Add(key, XiDbRecordCache::kSettled);
  return cache;
}

int32_t IdOf(const XiDbRowGroup& group) { return group->GetMainRow()->ColumnAt(0)->GetValue().AsLong(); }

void PerOp(benchmark::State& state, int64_t operations) {
  // A rate divides the count by the elapsed time and kInvert turns it over: 30,000 operations in
  // 0.06 s show as 2e-6.
  state.counters["per_op"] =
      benchmark::Counter(static_cast<double>(operations), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_CacheAdd(benchmark::State& state) {
  const std::vector<XiDbRowGroup> keys = RandomKeys(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    // Making the cache and its sort order is timed along with the adds.
    auto cache = FilledCache(keys);
    benchmark::DoNotOptimize(cache->Count());
    state.PauseTiming();
    // The records are released while the clock is stopped, so the figure covers filling alone.
    cache.reset();
    state.ResumeTiming();
  }
  PerOp(state, state.iterations() * state.range(0));
}

void BM_MapAdd(benchmark::State& state) {
  const std::vector<XiDbRowGroup> keys = RandomKeys(static_cast<int32_t>(state.range(0)));
  for (auto _ : state) {
    // On the heap, so that reset can free the map inside the pause, as with the cache.
    auto map = std::make_unique<std::map<int32_t, XiDbRowGroup>>();
    for (const XiDbRowGroup& key : keys)
      map->emplace(IdOf(key), XiDbRowGroup(new XiDbRowGroupImp(*key)));
    benchmark::DoNotOptimize(map->size());
    state.PauseTiming();
    map.reset();
    state.ResumeTiming();
  }
  PerOp(state, state.iterations() * state.range(0));
}

void BM_CacheFind(benchmark::State& state) {
  const std::vector<XiDbRowGroup> keys = RandomKeys(static_cast<int32_t>(state.range(0)));
  const auto cache = FilledCache(keys);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache->Find(keys[next], XiDbRowGroup()));
    // Wraps without a division and keeps next below keys.size(), provided there is at least one
    // key. Lookups follow insertion order, which is random in key order, and every one is a hit.
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
  PerOp(state, state.iterations());
}

void BM_MapFind(benchmark::State& state) {
  const std::vector<XiDbRowGroup> keys = RandomKeys(static_cast<int32_t>(state.range(0)));
  std::map<int32_t, XiDbRowGroup> map;
  for (const XiDbRowGroup& key : keys)
    map.emplace(IdOf(key), key);
  size_t next = 0;
  for (auto _ : state) {
    // Reading the id out of the row group is part of the timed lookup.
    benchmark::DoNotOptimize(map.find(IdOf(keys[next])));
    next = next + 1 == keys.size() ? 0 : next + 1;
  }
  PerOp(state, state.iterations());
}

void BM_CacheGoToIndex(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const auto cache = FilledCache(RandomKeys(n));
  // The same seed as in BM_MapGoToIndex, so both jump to the same sequence of indexes; each also
  // pays for its random draw.
  std::mt19937 random(5);
  XiDbRowGroup out;
  for (auto _ : state)
    benchmark::DoNotOptimize(cache->GoToIndex(static_cast<int32_t>(random() % static_cast<uint32_t>(n)), out));
  PerOp(state, state.iterations());
}

//! Indexes in ascending steps, as a view pages through its records.
void BM_CacheGoToIndexPaging(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const auto cache = FilledCache(RandomKeys(n));
  int32_t index = 0;
  XiDbRowGroup out;
  for (auto _ : state) {
    benchmark::DoNotOptimize(cache->GoToIndex(index, out));
    // With n = 10,000 the steps run 0, 37, up to 9,990; the next would be 10,027, so it starts
    // over after 271 jumps.
    index = index + 37 >= n ? 0 : index + 37;
  }
  PerOp(state, state.iterations());
}

// The figure for one operation covers two calls, First and the jump.
void BM_CacheGoToLastIndex(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  const auto cache = FilledCache(RandomKeys(n));
  XiDbRowGroup out;
  for (auto _ : state) {
    (void)cache->First(out); // from the front, so every jump descends the whole list
    benchmark::DoNotOptimize(cache->GoToIndex(n - 1, out));
  }
  PerOp(state, state.iterations());
}

void BM_MapGoToIndex(benchmark::State& state) {
  const int32_t n = static_cast<int32_t>(state.range(0));
  // Filled before the timing starts; the handles in the map keep the groups alive after the key
  // vector is gone.
  std::map<int32_t, XiDbRowGroup> map;
  for (const XiDbRowGroup& key : RandomKeys(n))
    map.emplace(IdOf(key), key);
  std::mt19937 random(5);
  // Map iterators move one node at a time, so a jump costs about n / 2 steps on average, some
  // 50,000 for 100,000 keys.
  for (auto _ : state)
    benchmark::DoNotOptimize(std::next(map.begin(), static_cast<int32_t>(random() % static_cast<uint32_t>(n))));
  PerOp(state, state.iterations());
}

} // namespace

// One iteration is a whole fill, so three are enough: 30,000 or 300,000 adds. The lookups below
// leave the iteration count to the library.
BENCHMARK(BM_CacheAdd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MapAdd)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CacheFind)->Arg(10000)->Arg(100000);
BENCHMARK(BM_MapFind)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CacheGoToIndex)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CacheGoToIndexPaging)->Arg(10000)->Arg(100000);
BENCHMARK(BM_CacheGoToLastIndex)->Arg(10000)->Arg(100000);
BENCHMARK(BM_MapGoToIndex)->Arg(10000)->Arg(100000);
