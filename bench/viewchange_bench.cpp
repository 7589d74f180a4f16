// Insert events on a fully fetched view of 100,000 counted records: each
// event goes through the view's change client into its record cache as a
// settled entry, and none opens a range. The counter "opens" is the number
// of ranges the 10,000 events opened (0 expected); "records" the records
// the view shows afterwards. The baseline is the fetch of the view itself:
// BM_ViewFetchAll reads the 100,000 records once into a new view.
// Build without sanitizers for figures worth comparing.
#include "bench/ViewBenchSupport.h"
#include "database/views/XiDbView.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

using dbviewtest::CountingTable;

constexpr int32_t kRecords = 100000;
constexpr int32_t kEvents = 10000;

//! Even ids only: the odd ids are free for the inserted records.
XiHandle<CountingTable> MakeTable() {
  return viewbench::MakeOrders(kRecords, 2);
}

void BM_ViewFetchAll(benchmark::State& state) {
  const XiHandle<CountingTable> table = MakeTable();
  for (auto _ : state) {
    const XiDbView view(new XiDbViewImp(*table));
    XiDbRowGroup record;
    benchmark::DoNotOptimize(view->Last(record));
  }
  state.counters["records"] = kRecords;
}
BENCHMARK(BM_ViewFetchAll)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ViewInsertEvent(benchmark::State& state) {
  const XiHandle<CountingTable> table = MakeTable();
  const XiDbView view(new XiDbViewImp(*table));
  XiDbRowGroup record;
  if (!view->Last(record) || !view->IsFetchComplete()) {
    state.SkipWithError("the view did not fetch its records");
    return;
  }
  XiDbClientImp& client = *view->GetClient();
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  const int32_t opens = table->log.opens;
  int32_t event = 0;
  for (auto _ : state) {
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(event * 20 + 1)); // spread over the cache
    row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(event % 7));
    client.RowInserted(*table, *row);
    ++event;
  }
  state.counters["opens"] = table->log.opens - opens;
  state.counters["records"] = view->GetCache()->SettledCount();
}
BENCHMARK(BM_ViewInsertEvent)->Unit(benchmark::kMicrosecond)->Iterations(kEvents);

} // namespace
