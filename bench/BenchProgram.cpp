// The one benchmark program: every bench/*.cpp registers its benchmarks here;
// --benchmark_filter chooses which run. The leak checker's suppression of the font
// library's lasting caches comes with the framework tests' host, linked in.
#include "bench/BenchProgram.h"

#include <benchmark/benchmark.h>

#include <utility>
#include <vector>

namespace benchprogram {
namespace {

std::vector<std::function<void()>>& EndHooks() {
  static std::vector<std::function<void()>> hooks;
  return hooks;
}

bool& Failed() {
  static bool failed = false;
  return failed;
}

} // namespace

bool AtEnd(std::function<void()> hook) {
  EndHooks().push_back(std::move(hook));
  return true;
}

void Fail() { Failed() = true; }

} // namespace benchprogram

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv))
    return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (const std::function<void()>& hook : benchprogram::EndHooks())
    hook();
  return benchprogram::Failed() ? 1 : 0;
}
