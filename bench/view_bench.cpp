// Views over a counting range of a million records delivered in the view's
// unique order (the key): how many records each operation reads, and what it
// costs. Every iteration opens a new view, so the figures include opening
// and, for the reading operations, filling the record cache. The counter
// "reads" is the number of records the operation read from the range:
//   First                  1
//   GoToIndex(k)           k + 1
//   GoToRecord(record k)   k + 1
//   GetRowCount            0 (the range counts quickly)
//   First, other order     1,000,000 (the whole range, once)
// Build without sanitizers for figures worth comparing.
#include "bench/ViewBenchSupport.h"
#include "database/views/XiDbView.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using dbviewtest::CountingTable;

constexpr int32_t kRecords = 1000000;

XiHandle<CountingTable>& Table() {
  static XiHandle<CountingTable> table = viewbench::MakeOrders(kRecords, 1);
  return table;
}

//! Runs the operation on a new view each iteration; "reads" per operation.
template <class Operation>
void Measure(benchmark::State& state, Operation operation) {
  CountingTable& table = *Table();
  int32_t reads = 0;
  for (auto _ : state) {
    const XiDbView view(new XiDbViewImp(table));
    const int32_t before = table.log.reads;
    benchmark::DoNotOptimize(operation(*view));
    reads = table.log.reads - before;
  }
  state.counters["reads"] = reads;
}

void BM_ViewFirst(benchmark::State& state) {
  Measure(state, [](XiDbViewImp& view) {
    XiDbRowGroup record;
    return view.First(record);
  });
}
BENCHMARK(BM_ViewFirst);

void BM_ViewGoToIndex(benchmark::State& state) {
  const int32_t index = static_cast<int32_t>(state.range(0));
  Measure(state, [index](XiDbViewImp& view) {
    XiDbRowGroup record;
    return view.GoToIndex(index, record);
  });
}
BENCHMARK(BM_ViewGoToIndex)->Arg(0)->Arg(1000)->Arg(100000)->Arg(kRecords - 1)->Unit(benchmark::kMillisecond);

void BM_ViewGoToRecord(benchmark::State& state) {
  const int32_t key = static_cast<int32_t>(state.range(0));
  Measure(state, [key](XiDbViewImp& view) {
    view.GetRange();
    XiDbRowGroup wanted(new XiDbRowGroupImp(*view.GetRowGroup()));
    wanted->GetMainRow()->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(key));
    wanted->GetMainRow()->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(key % 7));
    XiDbRowGroup record;
    return view.GoToRecord(wanted, record);
  });
}
BENCHMARK(BM_ViewGoToRecord)->Arg(0)->Arg(1000)->Arg(100000)->Arg(kRecords - 1)->Unit(benchmark::kMillisecond);

void BM_ViewRowCount(benchmark::State& state) {
  Measure(state, [](XiDbViewImp& view) { return view.GetRowCount(); });
}
BENCHMARK(BM_ViewRowCount);

void BM_ViewFirstInAnotherOrder(benchmark::State& state) {
  Measure(state, [](XiDbViewImp& view) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
    view.SetSortOrder(order);
    XiDbRowGroup record;
    return view.First(record);
  });
}
BENCHMARK(BM_ViewFirstInAnotherOrder)->Unit(benchmark::kMillisecond)->Iterations(2);

} // namespace
