// Block pools against the general heap and the standard pool resource: small
// objects (ten thousand, then a million) made and then freed, in allocation
// order and in a random order; and one block freed and made again at the
// newest chunk while 10, 1,000 and 10,000 full chunks stand behind it, with
// one free block in the oldest: the cost per pair must not grow with the
// number of chunks. Build without sanitizers for figures worth comparing.
#include "core/BlockPool.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory_resource>
#include <numeric>
#include <random>
#include <vector>

namespace {

// A handle is one pointer; an object carries its count and its vtable pointer only.
class EmptyImp : public XiImp {
public:
  XiClassId ClassId() const override { return XiClassId(); }
  bool IsKindOf(XiClassId) const override { return false; }
};
static_assert(sizeof(XiHandleBase) == sizeof(void*));
static_assert(sizeof(XiHandle<EmptyImp>) == sizeof(void*));
static_assert(sizeof(EmptyImp) == sizeof(void*) + sizeof(int64_t),
              "vtable pointer plus the 32-bit count, padded to the pointer's alignment");

constexpr size_t kObjectSize = 24; // a string header's size
constexpr size_t kAlignment = alignof(int64_t);

class PoolAllocator {
public:
  void* Allocate() { return pool_.Allocate(kObjectSize); }
  void Free(void* block) { (void)pool_.Free(block); }

private:
  BlockPool pool_{kObjectSize, 1000};
};

class HeapAllocator {
public:
  void* Allocate() { return std::malloc(kObjectSize); }
  void Free(void* block) { std::free(block); }
};

class StandardPoolAllocator {
public:
  void* Allocate() { return resource_.allocate(kObjectSize, kAlignment); }
  void Free(void* block) { resource_.deallocate(block, kObjectSize, kAlignment); }

private:
  std::pmr::unsynchronized_pool_resource resource_;
};

std::vector<int64_t> FreeOrder(int64_t objects, bool shuffled) {
  std::vector<int64_t> order(static_cast<size_t>(objects));
  std::iota(order.begin(), order.end(), 0);
  if (shuffled)
    std::shuffle(order.begin(), order.end(), std::mt19937_64(20130507));
  return order;
}

template <class Allocator>
void MakeAndFree(benchmark::State& state, bool shuffled) {
  const int64_t objects = state.range(0);
  const std::vector<int64_t> order = FreeOrder(objects, shuffled);
  std::vector<void*> blocks(static_cast<size_t>(objects));
  Allocator allocator;
  for (auto _ : state) {
    for (int64_t index = 0; index < objects; ++index) {
      void* block = allocator.Allocate();
      *static_cast<int64_t*>(block) = index;
      blocks[static_cast<size_t>(index)] = block;
    }
    benchmark::ClobberMemory();
    for (int64_t index : order)
      allocator.Free(blocks[static_cast<size_t>(index)]);
  }
  state.SetItemsProcessed(state.iterations() * objects);
}

void BlockPoolInOrder(benchmark::State& state) { MakeAndFree<PoolAllocator>(state, false); }
void BlockPoolRandom(benchmark::State& state) { MakeAndFree<PoolAllocator>(state, true); }
void MallocInOrder(benchmark::State& state) { MakeAndFree<HeapAllocator>(state, false); }
void MallocRandom(benchmark::State& state) { MakeAndFree<HeapAllocator>(state, true); }
void PmrPoolInOrder(benchmark::State& state) { MakeAndFree<StandardPoolAllocator>(state, false); }
void PmrPoolRandom(benchmark::State& state) { MakeAndFree<StandardPoolAllocator>(state, true); }

//! One block freed and taken again at the newest of `chunks` full chunks, the
//! oldest of which has one free block; malloc does the same pair for scale.
void BlockPoolChurn(benchmark::State& state) {
  const auto chunks = static_cast<int64_t>(state.range(0));
  BlockPool pool(kObjectSize, 1000);
  std::vector<void*> blocks;
  for (int64_t index = 0; index < chunks * pool.BlocksPerChunk(); ++index)
    blocks.push_back(pool.Allocate(kObjectSize));
  (void)pool.Free(blocks.front());
  void* newest = blocks.back();
  for (auto _ : state) {
    (void)pool.Free(newest);
    newest = pool.Allocate(kObjectSize);
    benchmark::DoNotOptimize(newest);
  }
  state.counters["chunks"] = static_cast<double>(pool.ChunkCount());
  state.SetItemsProcessed(state.iterations());
  blocks.back() = newest;
  for (size_t index = 1; index < blocks.size(); ++index) // the first is free already
    (void)pool.Free(blocks[index]);
}

void MallocChurn(benchmark::State& state) {
  void* block = std::malloc(kObjectSize);
  for (auto _ : state) {
    std::free(block);
    block = std::malloc(kObjectSize);
    benchmark::DoNotOptimize(block);
  }
  std::free(block);
  state.SetItemsProcessed(state.iterations());
}

} // namespace

BENCHMARK(BlockPoolChurn)->Arg(10)->Arg(1'000)->Arg(10'000);
BENCHMARK(MallocChurn);
BENCHMARK(BlockPoolInOrder)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockPoolRandom)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(MallocInOrder)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(MallocRandom)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(PmrPoolInOrder)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(PmrPoolRandom)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
