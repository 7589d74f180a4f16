// 100,000 lines into a console of capacity 10,000 (a ring that drops its
// oldest lines), against QPlainTextEdit with maximumBlockCount 10,000.
//
//   BM_ConsoleLines          one line at a time: each scrolls the view and repaints its band
//   BM_ConsoleLinesHeld      the lines as one held batch, released at the end (as the console
//                            control writes a batch)
//   BM_QPlainTextEditLines   the baseline: appendPlainText of the same lines into a shown
//                            QPlainTextEdit of the same size, maximumBlockCount 10,000
//
// Every run makes its window, writes the lines and destroys the window; pending
// events are delivered once at the end, so each side pays for one repaint.
// Figures mean something only in a build without sanitizers.
#include "bench/WidgetBenchSupport.h"
#include "framework/console/XiTextWindow.h"
#include "host/frame/CROVEDOApp.h"
#include "host/native/XinHostState.h"

#include <QCoreApplication>
#include <QPlainTextEdit>

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

int g_argc = 1;
char g_name[] = "bench_console";
char* g_argv[] = {g_name, nullptr};

constexpr int kLines = 100000;
constexpr int kCapacity = 10000;

void MainHandler(XinWindow*, XinEvent*) {}

void Registration(XinSystemSetup* setup) {
  static int32_t rect[4] = {0, 0, 768, 1024};
  setup->initial_rect = rect;
  setup->title = "Benchmark";
  setup->app_name = "KrConsoleBench";
  setup->event_handler = MainHandler;
}

void StartHost() {
  static CROVEDOApp* host = [] {
    widgetbench::Application(g_name);
    XinHostReset();
    auto* made = new CROVEDOApp();
    made->InitInstance(g_argc, g_argv, Registration);
    return made;
  }();
  (void)host;
}

const std::vector<std::string>& Lines() {
  static const std::vector<std::string> lines = [] {
    std::vector<std::string> made;
    made.reserve(kLines);
    for (int i = 0; i < kLines; ++i)
      made.push_back("Line " + std::to_string(i) + ": the quick brown fox jumps over the lazy dog");
    return made;
  }();
  return lines;
}

void Pump() {
  QCoreApplication::sendPostedEvents();
  QCoreApplication::processEvents();
}

void RunConsole(benchmark::State& state, bool held) {
  StartHost();
  const auto& lines = Lines();
  const XinRect rect{0, 0, 400, 600};
  for (auto _ : state) {
    XinWindow* window = TextWindowCreate("Console", nullptr, kCapacity, nullptr, &rect, 1, 1, 1, 0);
    if (!window) {
      state.SkipWithError("no console window");
      return;
    }
    if (held)
      TextWindowHold(window);
    for (const std::string& line : lines)
      TextWindowAddLine(window, line.c_str(), nullptr);
    if (held)
      TextWindowRelease(window);
    Pump();
    benchmark::DoNotOptimize(TextWindowRecordGet(window)->lines.size());
    TextWindowDestroy(window);
    Pump();
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}

void BM_ConsoleLines(benchmark::State& state) {
  RunConsole(state, false);
}
BENCHMARK(BM_ConsoleLines)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ConsoleLinesHeld(benchmark::State& state) {
  RunConsole(state, true);
}
BENCHMARK(BM_ConsoleLinesHeld)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_QPlainTextEditLines(benchmark::State& state) {
  StartHost();
  const auto& lines = Lines();
  std::vector<QString> texts;
  texts.reserve(lines.size());
  for (const std::string& line : lines)
    texts.push_back(QString::fromStdString(line));
  for (auto _ : state) {
    QPlainTextEdit edit;
    edit.setReadOnly(true);
    edit.setMaximumBlockCount(kCapacity);
    edit.resize(600, 400);
    edit.show();
    for (const QString& text : texts)
      edit.appendPlainText(text);
    Pump();
    benchmark::DoNotOptimize(edit.blockCount());
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * kLines);
}
BENCHMARK(BM_QPlainTextEditLines)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace
