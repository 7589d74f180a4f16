// Carrying a value-change notice to 500 controls through the browser hooks,
// against a direct virtual-call loop over the same controls.
//
//   BM_HookWalk        one Refresh walk (the value-change notice) from the interface's
//                      hook: a hook made for each child, from the hook pool, whose
//                      Refresh calls the control's handler
//   BM_HookWalkHeap    the same walk with hooks too large for the pool (the general heap)
//   BM_DirectLoop      the baseline: the handler called through a virtual call on each
//                      control of a vector
//
// Each runs 10,000 walks. Figures mean something only in a build without sanitizers.
#include "client/browser/XiBrHook.h"
#include "core/XiVariableList.h"
#include "framework/app/XiInterface.h"
#include "framework/control/XiControl.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

constexpr int kControls = 500;
constexpr int kWalks = 10000;

class BenchControlImp : public XiControlImp {
  XI_CHAINED_IDENTITY(BenchControlImp, XiControlImp)
public:
  BenchControlImp(int32_t id, bool pooled)
      : XiControlImp(xi_add_button_def(nullptr, id, &kRect, XI_ATR_VISIBLE | XI_ATR_ENABLED, "", 0)),
        pooled(pooled) {}
  XiHandle<XiHookImp> MakeHook(XiClassId hookClass) override;
  virtual void OnValueChanged(const XiVariableList& changes) { notices += changes.Count() + 1; }

  int64_t notices = 0;
  bool pooled;

private:
  static constexpr XinRect kRect{0, 0, 8, 40};
};

XI_DEFINE_IDENTITY(BenchControlImp)

class BenchHookImp : public XiBrHookImp {
public:
  explicit BenchHookImp(BenchControlImp* control) : XiBrHookImp(control), owner(control) {}
  void Refresh(const XiVariableList& changes) override { owner->OnValueChanged(changes); }
  BenchControlImp* owner;
};

//! Larger than a pooled block: made on the general heap.
class HeapHookImp : public BenchHookImp {
public:
  using BenchHookImp::BenchHookImp;
  char padding[XiBrHookImp::kPooledBytes] = {};
};

XiHandle<XiHookImp> BenchControlImp::MakeHook(XiClassId hookClass) {
  if (!hookClass.Equals(XiBrHookImp::StaticClassId()))
    return XiHandle<XiHookImp>();
  if (pooled)
    return XiHandle<XiHookImp>(new BenchHookImp(this));
  return XiHandle<XiHookImp>(new HeapHookImp(this));
}

XiInterface MakeInterface(bool pooled, std::vector<XiControlImp*>* controls) {
  XiInterface itf(new XiInterfaceImp(1));
  for (int32_t id = 1; id <= kControls; ++id) {
    auto* control = new BenchControlImp(id, pooled);
    itf->AddChild(XiControl(control));
    if (controls)
      controls->push_back(control);
  }
  return itf;
}

void Walk(benchmark::State& state, bool pooled) {
  const XiInterface itf = MakeInterface(pooled, nullptr);
  const XiBrHook hook(new XiBrHookImp(itf.Get()));
  const XiVariableList changes;
  for (auto _ : state) {
    for (int walk = 0; walk < kWalks; ++walk)
      hook->Refresh(changes);
  }
  state.SetItemsProcessed(state.iterations() * kWalks * kControls);
}

void BM_HookWalk(benchmark::State& state) { Walk(state, true); }
BENCHMARK(BM_HookWalk)->Unit(benchmark::kMillisecond);

void BM_HookWalkHeap(benchmark::State& state) { Walk(state, false); }
BENCHMARK(BM_HookWalkHeap)->Unit(benchmark::kMillisecond);

void BM_DirectLoop(benchmark::State& state) {
  std::vector<XiControlImp*> controls;
  const XiInterface itf = MakeInterface(true, &controls);
  const XiVariableList changes;
  for (auto _ : state) {
    for (int walk = 0; walk < kWalks; ++walk) {
      for (XiControlImp* control : controls)
        static_cast<BenchControlImp*>(control)->OnValueChanged(changes);
    }
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kWalks * kControls);
}
BENCHMARK(BM_DirectLoop)->Unit(benchmark::kMillisecond);

} // namespace
