// Finding the loaded row of a position in a run-time list: a tall window's
// list over a file database table of 2,000 records holds its rows in the
// view's order, so the row of a position is found by halving. Each lookup
// counts its comparisons of two positions, the figure that must grow as
// log2 of the loaded rows; the baseline walks the loaded rows in turn.
//
//   BM_FindRowIndex      every loaded row's position looked up by halving;
//                        counters: compares per lookup, log2 of the rows
//   BM_LinearRowSearch   the baseline: the same lookups comparing row by row;
//                        counter: compares per lookup
//
// Figures mean something only in a build without sanitizers.
#include "bench/BrowserListBenchSupport.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

constexpr int32_t kRecords = 2000;

//! Window { List { Table Column { Value } } }
const XiResCompositeProperty& Schema() {
  static const XiResCompositeProperty root = listbench::WindowWithListSchema([](const XiResCompositeProperty& list) {
    browsertest::AddValueProperty(browsertest::AddCompositeProperty(list, "Column", 3123), "Value", 3022,
                                  XiResKind::Expression);
  });
  return root;
}

//! The records 1 to 2,000 in a tall window whose list loads as many of them as it shows, and the
//! positions of the loaded rows.
class Rows : public listbench::NumbersList {
public:
  Rows()
      : NumbersList("bench_findrow", "KrFindRowBench", kRecords,
                    "Window { Top( 0 ) Left( 0 ) Bottom( 8000 ) Right( 400 ) List { Id( 20 ) Top( 0 ) Left( 0 ) "
                    "Bottom( 7900 ) Right( 380 ) Table( Rows.Numbers ) Column { Value( Numbers.M ) } } }",
                    Schema()) {
    for (int32_t loaded = 0; loaded < lm_get_nbr_rows(Lm()); ++loaded) {
      if (const XiBrListRow* record = List().RecordAtRow(loaded))
        positions_.push_back(XiDbRowGroup(new XiDbRowGroupImp(*record->position)));
    }
  }
  const std::vector<XiDbRowGroup>& Positions() const { return positions_; }

private:
  std::vector<XiDbRowGroup> positions_;
};

Rows& TheRows() {
  static Rows* rows = new Rows(); // kept for the program's life: the host outlives every benchmark
  return *rows;
}

void BM_FindRowIndex(benchmark::State& state) {
  Rows& rows = TheRows();
  const XiBrListImp& list = rows.List();
  int64_t compares = 0, lookups = 0;
  for (auto _ : state) {
    for (const XiDbRowGroup& position : rows.Positions()) {
      benchmark::DoNotOptimize(list.FindRowIndex(position, &compares));
      ++lookups;
    }
  }
  state.counters["loaded_rows"] = double(rows.Positions().size());
  state.counters["log2_rows"] = std::log2(double(std::max<size_t>(1, rows.Positions().size())));
  state.counters["compares_per_lookup"] = lookups ? double(compares) / double(lookups) : 0.0;
}
BENCHMARK(BM_FindRowIndex)->Unit(benchmark::kMicrosecond);

void BM_LinearRowSearch(benchmark::State& state) {
  Rows& rows = TheRows();
  XiBrListImp& list = rows.List();
  const XiDbView& view = list.GetView();
  const int32_t loaded = lm_get_nbr_rows(rows.Lm());
  int64_t compares = 0, lookups = 0;
  for (auto _ : state) {
    for (const XiDbRowGroup& position : rows.Positions()) {
      int32_t found = -1;
      for (int32_t row = 0; row < loaded && found < 0; ++row) {
        ++compares;
        if (view->ComparePositions(list.RecordAtRow(row)->position, position) == 0)
          found = row;
      }
      benchmark::DoNotOptimize(found);
      ++lookups;
    }
  }
  state.counters["compares_per_lookup"] = lookups ? double(compares) / double(lookups) : 0.0;
}
BENCHMARK(BM_LinearRowSearch)->Unit(benchmark::kMicrosecond);

} // namespace
