// The resource edit buffer on a resource source file of about 500 KB (6,000
// buttons of four properties each under one window):
// - one character typed inside a value, taken into that value's node alone
//   (with the edit and its undo, so the text stays the same size);
// - the same edit followed by a full reparse of the file (ReparseAll), which
//   parses the whole text, merges it into the nodes and ties every descriptor.
#include "bench/ResEditBenchSupport.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int32_t kButtons = 6000;

//! The file of the buttons, written once.
const std::string& SourceFile() {
  static const std::string path = reseditbench::WriteButtonsFile("resedit-bench", kButtons);
  return path;
}

struct Opened : reseditbench::OpenedWindow {
  XiResEditBufferImp* buffer = nullptr;
  int32_t position = 0;

  Opened() : OpenedWindow(SourceFile()) {
    buffer = info->GetFile()->GetEditBuffer().Get();
    position = MiddleLeftValue();
  }
};

void BM_TypedCharacterIncremental(benchmark::State& state) {
  Opened opened;
  state.counters["bytes"] = opened.buffer->GetLength();
  for (auto _ : state) {
    (void)opened.buffer->InsertChar('5', opened.position);
    (void)opened.buffer->Delete(opened.position, 1, true);
  }
}
BENCHMARK(BM_TypedCharacterIncremental)->Unit(benchmark::kMillisecond);

void BM_TypedCharacterFullReparse(benchmark::State& state) {
  Opened opened;
  for (auto _ : state) {
    (void)opened.buffer->InsertChar('5', opened.position);
    opened.info->GetFile()->ReparseAll();
    (void)opened.buffer->Delete(opened.position, 1, true);
  }
}
BENCHMARK(BM_TypedCharacterFullReparse)->Unit(benchmark::kMillisecond);

} // namespace
