// 20 open windows of 50 data-entry fields each, every field showing its
// window's variable, brought up to date by the AllWindowsUpdate action after
// each window's variable changed, against a bare loop that has each window
// bring its controls up to date for the same change: the action's application
// update pass must cost little more than updating the controls themselves.
//
//   BM_AllWindowsUpdateAction  100 rounds: the variables change, the action runs
//   BM_AllWindowsUpdateBare    100 rounds: the variables change, each window's
//                              Refresh runs for its changed variable
//
// Each reports the time of one round (per item). Figures mean something only in
// a build without sanitizers.
#include "bench/BrowserBenchSupport.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrInterface.h"
#include "client/browser/actions/windows/XiBrActionWindowSet.h"
#include "core/XiValue.h"
#include "core/XiVariableList.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "script/XiResScriptVariable.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kWindows = 20;
constexpr int kFields = 50;
constexpr int kRounds = 100;
constexpr int kColumns = 10;

using widgetbench::Pump;

//! The framework host with a browser application and the browser's form and field kinds.
void StartHost() {
  browserbench::StartHost("bench_allwindowsupdate", "KrAllWindowsUpdateBench", &browserbench::RegisterFormAndField,
                          [] { return static_cast<XiApplication*>(new XiBrApplication()); });
}

//! A window of 50 fields in rows of ten, each showing the variable V.
XiResNode WindowTree(int index) {
  return browserbench::BoundFieldsTree(("W" + std::to_string(index)).c_str(), kFields, kColumns,
                                       [](int) { return std::string("V"); });
}

//! One window read, its context given the variable V, then created, bound and opened.
struct OpenWindow {
  explicit OpenWindow(int index) {
    const XiResource resource(new XiResourceImp(WindowTree(index), XiError(new XiErrorImp())));
    window = XiBrInterfaceImp::BuildWindow(*resource);
    variable = XiResVariable(new XiResScriptVariableImp(XiString("V"), XiValue::InitFromLong(0)));
    (void)Interface().GetContext().AddVariable(variable, true);
    created = XiBrInterfaceImp::OpenWindow(window);
  }
  ~OpenWindow() {
    if (window)
      (void)window->Close(true);
  }
  XiBrInterfaceImp& Interface() const { return static_cast<XiBrInterfaceImp&>(*window->GetInterface()); }
  std::string FirstText() const {
    const XiControl first = Interface().FindControl(1);
    return first ? first->GetText().GetText() : std::string();
  }

  XiResWindow window;
  XiResVariable variable;
  bool created = false;
};

//! The 20 windows open, or an empty list with the error given.
std::vector<std::unique_ptr<OpenWindow>> OpenAll(benchmark::State& state) {
  StartHost();
  std::vector<std::unique_ptr<OpenWindow>> windows;
  for (int i = 0; i < kWindows; ++i) {
    windows.push_back(std::make_unique<OpenWindow>(i));
    if (!windows.back()->created) {
      state.SkipWithError("a window was not created");
      return {};
    }
  }
  Pump();
  return windows;
}

//! Every window's variable takes the round's number.
void Change(const std::vector<std::unique_ptr<OpenWindow>>& windows, int round) {
  for (const auto& window : windows)
    (void)window->variable->SetValue(XiValue::InitFromLong(round));
}

void BM_AllWindowsUpdateAction(benchmark::State& state) {
  const auto windows = OpenAll(state);
  if (windows.empty())
    return;
  XiBrActionAllWindowsUpdateImp action;
  XiBrContextImp& context = windows.front()->Interface().GetContext();
  Change(windows, 42);
  (void)action.Execute(context, XiValue());
  if (windows.back()->FirstText() != "42") {
    state.SkipWithError("the windows do not follow their variables");
    return;
  }
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      Change(windows, round);
      (void)action.Execute(context, XiValue());
    }
  }
  state.SetItemsProcessed(state.iterations() * kRounds);
  Pump();
}
BENCHMARK(BM_AllWindowsUpdateAction)->Unit(benchmark::kMillisecond);

void BM_AllWindowsUpdateBare(benchmark::State& state) {
  const auto windows = OpenAll(state);
  if (windows.empty())
    return;
  std::vector<XiVariableList> changes(windows.size());
  for (size_t i = 0; i < windows.size(); ++i)
    changes[i].Append(XiVariable(windows[i]->variable.Get()));
  for (auto _ : state) {
    for (int round = 0; round < kRounds; ++round) {
      Change(windows, round);
      for (size_t i = 0; i < windows.size(); ++i)
        windows[i]->Interface().Refresh(changes[i]);
    }
  }
  state.SetItemsProcessed(state.iterations() * kRounds);
  Pump();
}
BENCHMARK(BM_AllWindowsUpdateBare)->Unit(benchmark::kMillisecond);

} // namespace
