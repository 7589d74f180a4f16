// 200 data-entry fields of one window, each bound to a variable of the
// window's context, brought up to date by the window's Refresh, against the
// frame budget of a 60 Hz screen (16.7 ms): a refresh must stay well inside one frame.
//
//   BM_FieldRefreshOne  1,000 refreshes for one changed variable: every field asks
//                       whether it depends on the change, one shows its value again
//   BM_FieldRefreshAll  1,000 refreshes for all 200 variables changed: every field
//                       shows its value again
//
// Each reports the time of one refresh (per item). Figures mean something only in a
// build without sanitizers.
#include "bench/BrowserBenchSupport.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "core/XiValue.h"
#include "core/XiVariableList.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResScriptVariable.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int kFields = 200;
constexpr int kRounds = 1000;
constexpr int kColumns = 10;

using widgetbench::Pump;

//! The framework host with the browser's form and field kinds.
void StartHost() {
  browserbench::StartHost("bench_fieldrefresh", "KrFieldRefreshBench", &browserbench::RegisterFormAndField);
}

std::string VariableName(int index) { return "V" + std::to_string(index); }

//! The window: 200 fields in rows of ten, field i showing the variable Vi.
XiResNode WindowTree() { return browserbench::BoundFieldsTree("Benchmark", kFields, kColumns, &VariableName); }

//! The window read, its context given the variables, then created, bound and opened.
struct OpenWindow {
  OpenWindow() {
    const XiResNode tree = WindowTree();
    const XiResource resource(new XiResourceImp(tree, XiError(new XiErrorImp())));
    window = XiBrInterfaceImp::BuildWindow(*resource);
    XiBrContextImp& context = Interface().GetContext();
    for (int i = 0; i < kFields; ++i) {
      const XiResVariable variable(
          new XiResScriptVariableImp(XiString(VariableName(i).c_str()), XiValue::InitFromLong(i)));
      (void)context.AddVariable(variable, true);
      variables.push_back(variable);
    }
    created = XiBrInterfaceImp::OpenWindow(window);
    Pump();
  }
  ~OpenWindow() {
    if (window)
      (void)window->Close(true);
    Pump();
  }
  XiBrInterfaceImp& Interface() const { return static_cast<XiBrInterfaceImp&>(*window->GetInterface()); }

  XiResWindow window;
  std::vector<XiResVariable> variables;
  bool created = false;
};

void RunRounds(benchmark::State& state, bool all) {
  StartHost();
  OpenWindow open;
  if (!open.created) {
    state.SkipWithError("the window was not created");
    return;
  }
  XiVariableList changes;
  for (int i = 0; i < (all ? kFields : 1); ++i)
    changes.Append(XiVariable(open.variables[static_cast<size_t>(i)].Get()));
  // The first field must follow its variable, or the rounds would measure nothing.
  open.variables[0]->GetValue()->CopyFrom(*XiValue::InitFromLong(42));
  open.Interface().Refresh(changes);
  const XiControl first = open.Interface().FindControl(1);
  if (!first || std::string(first->GetText().GetText()) != "42") {
    state.SkipWithError("the first field does not show its variable");
    return;
  }
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round)
      open.Interface().Refresh(changes);
  }
  state.SetItemsProcessed(state.iterations() * kRounds);
}

void BM_FieldRefreshOne(benchmark::State& state) { RunRounds(state, false); }
BENCHMARK(BM_FieldRefreshOne)->Unit(benchmark::kMillisecond);

void BM_FieldRefreshAll(benchmark::State& state) { RunRounds(state, true); }
BENCHMARK(BM_FieldRefreshAll)->Unit(benchmark::kMillisecond);

} // namespace
