// Tokenising a generated 10 MB text of the resource form: names, numbers,
// strings, operators, comments and a #define symbol in use, read once from a
// string stream and once from a file. The figure to watch is bytes per second.
// A last case expands one symbol whose body holds many thousands of tokens;
// its time should grow in step with the body, not with its square.
#include "resources/text/XiResFileStream.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

constexpr size_t kTextSize = 10 * 1024 * 1024;

const std::string& GeneratedText() {
  static const std::string text = [] {
    std::string result = "#define WIDTH 80\n";
    const std::string block =
        "Window {\n"
        "  Name( MainWindow ) // the first window\n"
        "  Title( \"Orders of the day\" )\n"
        "  Rect( 10, 20, WIDTH * 4, 0x1F0 )\n"
        "  /* a short\n     comment */\n"
        "  Enabled( TRUE ) Scale( 1.25 ) Condition( Amount >= 100 && Status != 'C' )\n"
        "}\n";
    while (result.size() < kTextSize)
      result += block;
    return result;
  }();
  return text;
}

int64_t CountTokens(XiResCharStreamImp& stream) {
  int64_t tokens = 0;
  while (stream.GetToken())
    ++tokens;
  return tokens;
}

void BM_TokenizeStringStream(benchmark::State& state) {
  const XiString text(GeneratedText().c_str());
  const XiError sink(new XiErrorImp);
  for (auto _ : state) {
    XiResStringStream stream(new XiResStringStreamImp(text, sink));
    benchmark::DoNotOptimize(CountTokens(*stream));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(GeneratedText().size()));
}
BENCHMARK(BM_TokenizeStringStream)->Unit(benchmark::kMillisecond);

void BM_TokenizeFileStream(benchmark::State& state) {
  std::string folder = (std::filesystem::temp_directory_path() / "krtokenbench-XXXXXX").string();
  if (!mkdtemp(folder.data())) {
    state.SkipWithError("no temporary folder");
    return;
  }
  const std::string path = folder + "/generated.krr";
  std::ofstream(path, std::ios::binary) << GeneratedText();
  const XiError sink(new XiErrorImp);
  for (auto _ : state) {
    XiResFileStream stream(new XiResFileStreamImp(path.c_str(), "", sink, nullptr, ""));
    benchmark::DoNotOptimize(CountTokens(*stream));
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(GeneratedText().size()));
  std::error_code ignored;
  std::filesystem::remove_all(folder, ignored);
}
BENCHMARK(BM_TokenizeFileStream)->Unit(benchmark::kMillisecond);

void BM_ExpandLargeSymbol(benchmark::State& state) {
  std::string text = "#define BIG";
  for (int64_t index = 0; index < state.range(0); ++index)
    text += " x";
  text += "\nBIG\n";
  const XiString source(text.c_str());
  const XiError sink(new XiErrorImp);
  for (auto _ : state) {
    XiResStringStream stream(new XiResStringStreamImp(source, sink));
    benchmark::DoNotOptimize(CountTokens(*stream));
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExpandLargeSymbol)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace
