// Block pools against the general heap and the standard pool resource: small
// objects (ten thousand, then a million) made and then freed, in allocation
// order and in a random order. Freeing into a block pool walks its chunk list,
// so its cost grows with the number of chunks in use. Build without
// sanitizers for figures worth comparing.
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

} // namespace

BENCHMARK(BlockPoolInOrder)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(BlockPoolRandom)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(MallocInOrder)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(MallocRandom)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(PmrPoolInOrder)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
BENCHMARK(PmrPoolRandom)->Arg(10'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);
