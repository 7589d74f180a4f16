// Typing 1,000 characters into one of 10 open browser windows of 20 enabling
// rules each: after every native event of the kinds that can change data
// (a character among them) the window runs the application's update pass,
// which looks for changes in every open context and applies the rules of
// every window whose context changed, against the same typing with the pass
// left out.
//
//   BM_TypingWithUpdatePass  each character: the window's key handling, then
//                            the native event's follow-up with the update pass
//   BM_TypingWithoutPass     each character: the window's key handling alone
//
// Reports the time of one character (per item). Figures mean something only
// in a build without sanitizers.
#include "bench/BrowserBenchSupport.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/registration/XiBrControlKinds.h"
#include "client/browser/XiBrWindow.h"
#include "xi/XiEvent.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kWindows = 10;
constexpr int kRules = 20;
constexpr int kCharacters = 1000;

using widgetbench::Pump;

//! The framework host with the browser's application and control kinds.
void StartHost() {
  browserbench::StartHost("bench_windowupdate", "KrWindowUpdateBench", &RegisterBrowserControlKinds,
                          []() -> XiApplication* { return new XiBrApplication(); });
}

//! A window of kRules fields, each greyed by a fixed rule of its own.
XiResNode WindowTree() { return browserbench::FieldsWithRulesTree(kRules, 5, 20); }

//! The open windows of the run; empty when one did not open.
std::vector<XiResWindow> OpenWindows() {
  std::vector<XiResWindow> windows;
  for (int i = 0; i < kWindows; ++i) {
    const XiResource resource(new XiResourceImp(WindowTree(), XiError(new XiErrorImp())));
    const XiResWindow window = XiBrInterfaceImp::BuildWindow(*resource);
    if (!XiBrInterfaceImp::OpenWindow(window))
      return {};
    windows.push_back(window);
  }
  Pump();
  return windows;
}

void CloseWindows(const std::vector<XiResWindow>& windows) {
  for (const XiResWindow& window : windows)
    (void)window->Close(true);
  Pump();
}

void Type(benchmark::State& state, bool withPass) {
  StartHost();
  const std::vector<XiResWindow> windows = OpenWindows();
  XiBrWindowImp* typed = windows.empty() ? nullptr : XiBrWindowOf(windows.back().Get());
  if (!typed) {
    state.SkipWithError("the windows were not opened");
    return;
  }
  XI_EVENT follow{};
  follow.type = XIE_XIN_POST_EVENT;
  follow.native.type = XinEventChar;
  for (auto _ : state) {
    for (int character = 0; character < kCharacters; ++character) {
      XiCharEvent key{'a' + character % 26, 0, 0, 0, 0};
      benchmark::DoNotOptimize(typed->OnWindowChar(key));
      if (withPass)
        typed->OnXiEvent(follow);
    }
  }
  state.SetItemsProcessed(state.iterations() * kCharacters);
  CloseWindows(windows);
}

void BM_TypingWithUpdatePass(benchmark::State& state) { Type(state, true); }
void BM_TypingWithoutPass(benchmark::State& state) { Type(state, false); }
BENCHMARK(BM_TypingWithUpdatePass)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingWithoutPass)->Unit(benchmark::kMillisecond);

} // namespace
