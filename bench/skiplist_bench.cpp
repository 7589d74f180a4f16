// XiSkipList against std::map: 100,000 inserts, lookups and ordered walks of
// int keys in shuffled order. The skip list's entries point at the keys.
#include "core/XiSkipList.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <numeric>
#include <random>
#include <vector>

namespace {

// Sets both the key range, 0 to 99,999, and the items counted per pass, so the reported rates are
// per key.
constexpr int kEntries = 100000;

// Orders by sign without subtracting the keys, which could overflow: left 3 and right 7 give 0 - 1
// = -1, equal keys give 0.
int32_t CompareInts(const void* entry, const void* key) {
  const int left = *static_cast<const int*>(entry);
  const int right = *static_cast<const int*>(key);
  return (left > right) - (left < right);
}

// Shuffled on the first call with a fixed seed, so both containers get the same order. Both keep
// pointers into this vector, so it must not be resized or reordered while they are in use.
std::vector<int>& ShuffledKeys() {
  static std::vector<int> keys = [] {
    std::vector<int> values(kEntries);
    std::iota(values.begin(), values.end(), 0);
    std::shuffle(values.begin(), values.end(), std::mt19937(2024));
    return values;
  }();
  return keys;
}

void FillSkipList(XiSkipList& list) {
  for (int& key : ShuffledKeys())
    (void)list.Insert(&key, &CompareInts);
}

void FillMap(std::map<int, int*>& map) {
  for (int& key : ShuffledKeys())
    map.emplace(key, &key);
}

void BM_SkipListInsert(benchmark::State& state) {
  XiSkipList::SeedRandom(1);
  for (auto _ : state) {
    // Built and destroyed within the timed loop, so the figure includes freeing the entries, as it
    // does for the map.
    XiSkipList list;
    FillSkipList(list);
    benchmark::DoNotOptimize(list.Count());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_MapInsert(benchmark::State& state) {
  for (auto _ : state) {
    std::map<int, int*> map;
    FillMap(map);
    benchmark::DoNotOptimize(map.size());
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SkipListFind(benchmark::State& state) {
  XiSkipList::SeedRandom(1);
  XiSkipList list;
  FillSkipList(list);
  for (auto _ : state) {
    // Looks keys up in insertion order; each one is present, so misses are not measured.
    for (const int& key : ShuffledKeys())
      benchmark::DoNotOptimize(list.Find(&key, &CompareInts));
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_MapFind(benchmark::State& state) {
  std::map<int, int*> map;
  FillMap(map);
  for (auto _ : state) {
    for (const int& key : ShuffledKeys())
      benchmark::DoNotOptimize(map.find(key));
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_SkipListWalk(benchmark::State& state) {
  XiSkipList::SeedRandom(1);
  XiSkipList list;
  FillSkipList(list);
  for (auto _ : state) {
    // The keys add up to 4,999,950,000, too much for 32 bits.
    int64_t sum = 0;
    XiSkipListIter iter(list);
    for (bool more = iter.First(); more; more = iter.Next())
      sum += *static_cast<const int*>(iter.Current());
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

void BM_MapWalk(benchmark::State& state) {
  std::map<int, int*> map;
  FillMap(map);
  for (auto _ : state) {
    int64_t sum = 0;
    // Reads through the stored pointer instead of using the key, so the map walk also touches the
    // shuffled vector, as the skip list walk does.
    for (const auto& [key, value] : map)
      sum += *value;
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(state.iterations() * kEntries);
}

} // namespace

// Registered in pairs, so each skip list result is followed by its map counterpart.
BENCHMARK(BM_SkipListInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapInsert)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipListFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MapFind)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkipListWalk)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MapWalk)->Unit(benchmark::kMicrosecond);
