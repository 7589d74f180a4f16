// The text editor's view at the end of a long text: 10 MB in 259,000 lines
// (lines of 1 to 76 characters), 40 rows shown:
// - Control+End from the first line (the caret and the view to the last line);
// - 100 Page Downs from the first line, each laying the view out again;
// - laying out the view at its last page once;
// against a memchr scan of the 10 MB for their newlines, the least any walk
// from the start of the text costs. The view finds its top line and the caret's
// line from the buffer's index of line feeds, so none of them walks the text.
// Beside them, replacing all 16,000 matches of a 160,000-character text: each
// search reads from the caret to its match, so the whole costs about one pass.
#include "editor/XiTextEditorCore.h"
#include "editor/XiTextEditorKeys.h"
#include "editor/XiTextEditorSearch.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>

namespace {

constexpr int32_t kLines = 259000;
constexpr int32_t kRows = 40;

//! 259,000 lines of 10 MB: line lengths 1 to 76 characters, drawn so that the mean fills it.
const std::string& Text() {
  static const std::string text = [] {
    std::string result;
    result.reserve(10u << 20);
    std::mt19937 random(5);
    std::uniform_int_distribution<int> length(1, 76);
    std::uniform_int_distribution<int> letter('a', 'z');
    for (int32_t line = 0; line < kLines; ++line) {
      const int count = length(random);
      for (int i = 0; i < count; ++i)
        result += static_cast<char>(letter(random));
      result += '\n';
    }
    return result;
  }();
  return text;
}

//! An editor with rows 16 pixels high and characters 8 wide, 40 rows shown, over the text.
class Editor {
public:
  Editor() {
    core.metrics = XiTextMetrics{0, 12, 4, 8};
    core.SetRect(XinRect{0, 0, 6 + 16 * kRows, 800});
    std::istringstream stream(Text());
    (void)core.buffer->LoadFile(stream, false);
    core.UpdateContentMetrics();
    core.MoveCaretTo(0);
  }
  void Key(int32_t key, bool control) { (void)xitexteditor::KeyInput(core, XiKeyEvent{key, 0, uint8_t(control), 0, 0}); }

  XiTextEditorCore core;
};

void BM_ControlEnd(benchmark::State& state) {
  Editor editor;
  for (auto _ : state) {
    editor.core.SetTopLine(0);
    editor.core.MoveCaretTo(0);
    editor.Key(XinKeyEnd, true);
    benchmark::DoNotOptimize(editor.core.view.caretPos);
  }
}
BENCHMARK(BM_ControlEnd)->Unit(benchmark::kMillisecond);

void BM_HundredPageDowns(benchmark::State& state) {
  Editor editor;
  for (auto _ : state) {
    editor.core.SetTopLine(0);
    editor.core.MoveCaretTo(0);
    for (int i = 0; i < 100; ++i)
      editor.Key(XinKeyPageDown, false);
    benchmark::DoNotOptimize(editor.core.GetTopLine());
  }
}
BENCHMARK(BM_HundredPageDowns)->Unit(benchmark::kMillisecond);

void BM_LayoutAtTheEnd(benchmark::State& state) {
  Editor editor;
  editor.core.SetTopLine(kLines - kRows);
  for (auto _ : state) {
    editor.core.Relayout();
    benchmark::DoNotOptimize(editor.core.view.lineStarts[0]);
  }
}
BENCHMARK(BM_LayoutAtTheEnd)->Unit(benchmark::kMillisecond);

void BM_ReplaceAllMatches(benchmark::State& state) {
  std::string text;
  for (int32_t line = 0; line < 8000; ++line)
    text += "value x = other x;\n";
  for (auto _ : state) {
    state.PauseTiming();
    XiTextEditorCore core;
    std::istringstream stream(text);
    (void)core.buffer->LoadFile(stream, false);
    core.MoveCaretTo(0);
    state.ResumeTiming();
    if (!xitexteditor::ReplaceAll(core, "x", "yy", xitexteditor::FindOptions{}))
      state.SkipWithError("no match replaced");
    benchmark::DoNotOptimize(core.buffer->GetLength());
  }
}
BENCHMARK(BM_ReplaceAllMatches)->Unit(benchmark::kMillisecond);

void BM_MemchrScan(benchmark::State& state) {
  const std::string& text = Text();
  for (auto _ : state) {
    int32_t newlines = 0;
    const char* at = text.data();
    const char* end = at + text.size();
    while ((at = static_cast<const char*>(std::memchr(at, '\n', size_t(end - at)))) != nullptr) {
      ++newlines;
      ++at;
    }
    benchmark::DoNotOptimize(newlines);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_MemchrScan)->Unit(benchmark::kMillisecond);

} // namespace
