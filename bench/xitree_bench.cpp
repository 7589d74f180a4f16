// Tree memory of the interface layer against the C allocator.
//
//   BM_TreeAllocFree     a million blocks of 48 bytes allocated under one parent
//                        with XiTreeAlloc, then freed one by one with XiTreeFree
//   BM_TreeFreeSubtree   the same million blocks, freed at once by freeing the parent
//   BM_MallocFree        the baseline: a million malloc calls of 48 bytes, then free
//
// Figures mean something only in a build without sanitizers.
#include "xi/XiTree.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

namespace {

constexpr int kBlocks = 1000000;
constexpr size_t kSize = 48;

void BM_TreeAllocFree(benchmark::State& state) {
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) {
    void* parent = XiTreeAlloc(8, nullptr);
    for (void*& block : blocks)
      block = XiTreeAlloc(kSize, parent);
    for (void* block : blocks)
      XiTreeFree(block);
    XiTreeFree(parent);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TreeAllocFree)->Unit(benchmark::kMillisecond);

void BM_TreeFreeSubtree(benchmark::State& state) {
  for (auto _ : state) {
    void* parent = XiTreeAlloc(8, nullptr);
    for (int i = 0; i < kBlocks; ++i)
      benchmark::DoNotOptimize(XiTreeAlloc(kSize, parent));
    XiTreeFree(parent);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_TreeFreeSubtree)->Unit(benchmark::kMillisecond);

void BM_MallocFree(benchmark::State& state) {
  std::vector<void*> blocks(kBlocks);
  for (auto _ : state) {
    for (void*& block : blocks) {
      block = std::malloc(kSize);
      benchmark::DoNotOptimize(block);
    }
    for (void* block : blocks)
      std::free(block);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kBlocks);
}
BENCHMARK(BM_MallocFree)->Unit(benchmark::kMillisecond);

} // namespace
