// 100 enabling rules of one window, each greying one of its 100 fields,
// applied by the window's menu-state refresh 1,000 times, against one keyed
// read per rule (about 1 µs): applying a rule must cost less than reading the
// record it might depend on.
//
//   BM_EnableRulesRefresh  one refresh applies every rule: the control is found
//                          through the interface's tree and its state compared
//
// Reports the time of one rule's application (per item). Figures mean
// something only in a build without sanitizers.
#include "bench/BrowserBenchSupport.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRules = 100;
constexpr int kRounds = 1000;

using widgetbench::Pump;

//! The framework host with the browser's form and field kinds.
void StartHost() {
  browserbench::StartHost("bench_enablerules", "KrEnableRulesBench", &browserbench::RegisterFormAndField);
}

//! The window: field i and a fixed disabling rule for it.
XiResNode WindowTree() { return browserbench::FieldsWithRulesTree(kRules, 10, 10); }

void BM_EnableRulesRefresh(benchmark::State& state) {
  StartHost();
  const XiResource resource(new XiResourceImp(WindowTree(), XiError(new XiErrorImp())));
  const XiResWindow window = XiBrInterfaceImp::BuildWindow(*resource);
  if (!XiBrInterfaceImp::OpenWindow(window)) {
    state.SkipWithError("the window was not created");
    return;
  }
  Pump();
  XiBrInterfaceImp& itf = static_cast<XiBrInterfaceImp&>(*window->GetInterface());
  const XiControl last = itf.FindControl(kRules);
  if (itf.GetRuleCount() != kRules || !last || last->IsEnabled()) {
    state.SkipWithError("the rules do not grey their fields");
    (void)window->Close(true);
    return;
  }
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      itf.RefreshMenuState();
  }
  state.SetItemsProcessed(state.iterations() * kRounds * kRules);
  (void)window->Close(true);
  Pump();
}
BENCHMARK(BM_EnableRulesRefresh)->Unit(benchmark::kMillisecond);

} // namespace
