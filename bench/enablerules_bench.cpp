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
#include "bench/ResNodeBenchSupport.h"
#include "bench/WidgetBenchSupport.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/controls/XiBrField.h"
#include "client/browser/controls/XiBrForm.h"
#include "core/XiValue.h"
#include "framework/XiResControlFactory.h"
#include "framework/XiResControlRegistration.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprStartup.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kRules = 100;
constexpr int kRounds = 1000;

using widgetbench::Pump;

//! The framework host, the expression makers and name resolver, and the browser's form and field kinds.
void StartHost() {
  static const bool started = [] {
    widgetbench::StartFrameworkHost("bench_enablerules", "KrEnableRulesBench");
    InstallExprNodeMakers();
    XiResExprParserImp::InstallAsNameResolver();
    ClearResClassFactories();
    XiBrFormImp::Register(3117);
    XiBrFieldImp::Register(3122);
    RegisterControlKinds();
    Pump();
    return true;
  }();
  (void)started;
}

using resnodebench::AddComposite;
using resnodebench::AddShort;

//! The window: field i and a fixed disabling rule for it.
XiResNode WindowTree() {
  const XiResNode root = XiResNodeImp::Create(XiResBaseProperty(new XiResCompositePropertyImp("Window", 4000)), 0, true);
  for (int i = 0; i < kRules; ++i) {
    const XiResNode field = AddComposite(root, "Field", 3122);
    AddShort(field, 1050, i + 1);
    AddShort(field, 1513, (i / 10) * 10);
    AddShort(field, 1514, (i % 10) * 64);
    AddShort(AddComposite(root, "DisableRule", 3014), 3004, i + 1);
  }
  return root;
}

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
