// A long operation reporting its progress: 10^6 positions given to the
// progress window at step 1,000, so that only every thousandth position is
// shown and lets pending window events through, against the same loop with no
// progress at all.
//
//   BM_LoopWithoutProgress  the operation's loop alone: a running sum over
//                           10^6 positions
//   BM_ProgressAtStep1000   the same loop giving every position to the
//                           progress window (1,000 of them shown)
//
// Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "client/browser/XiBrProgressBar.h"

#include <benchmark/benchmark.h>

#include <cstdint>

namespace {

constexpr int32_t kPositions = 1000000;
constexpr int32_t kStep = 1000;

void BM_LoopWithoutProgress(benchmark::State& state) {
  for (auto _ : state) {
    int64_t sum = 0;
    for (int32_t position = 1; position <= kPositions; ++position) {
      sum += position;
      benchmark::DoNotOptimize(sum);
    }
  }
  state.SetItemsProcessed(state.iterations() * kPositions);
}
BENCHMARK(BM_LoopWithoutProgress)->Unit(benchmark::kMillisecond);

void BM_ProgressAtStep1000(benchmark::State& state) {
  widgetbench::StartFrameworkHost("bench_progress_bench", "KrProgressBench");
  for (auto _ : state) {
    XiBrProgressBarImp progress(XiString("Import"), false, 0, 0);
    progress.SetStep(kStep);
    progress.SetMaximum(kPositions);
    int64_t sum = 0;
    for (int32_t position = 1; position <= kPositions; ++position) {
      sum += position;
      benchmark::DoNotOptimize(sum);
      progress.SetPosition(position);
      if (progress.IsCancelled())
        break;
    }
  }
  widgetbench::Pump();
  state.SetItemsProcessed(state.iterations() * kPositions);
}
BENCHMARK(BM_ProgressAtStep1000)->Unit(benchmark::kMillisecond);

} // namespace
