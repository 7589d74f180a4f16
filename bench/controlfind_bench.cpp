// Finding controls by id among 2,000 controls with random explicit ids, and
// registering those ids, against std::set.
//
//   BM_FindControl        FindControl on an interface whose 2,000 buttons carry distinct random
//                         ids from 1 to 1,000,000 (the definitions, before creation), asked for
//                         ids of its controls in random order
//   BM_FindControlMissing the same for ids that no control has (every control is visited)
//   BM_SetFind            the baseline: std::set<int32_t>::find of the same ids
//   BM_IdListMarkUsed     an interface's id list (XiIdListImp) marking the 2,000 ids in use,
//                         as creation registers them, a fresh list each time
//   BM_SetInsert          the baseline: std::set<int32_t>::insert of the same ids
//
// Figures mean something only in a build without sanitizers.
#include "framework/app/XiInterface.h"
#include "framework/control/XiControl.h"
#include "framework/control/XiIdList.h"
#include "xi/XiDefs.h"
#include "xi/XiObject.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

constexpr int kControls = 2000;

class BenchButtonImp : public XiControlImp {
  XI_CHAINED_IDENTITY(BenchButtonImp, XiControlImp)
public:
  explicit BenchButtonImp(int32_t id)
      : XiControlImp(xi_add_button_def(nullptr, id, &kRect, XI_ATR_VISIBLE | XI_ATR_ENABLED, "", 0)) {}

private:
  static constexpr XinRect kRect{0, 0, 8, 40};
};

XI_DEFINE_IDENTITY(BenchButtonImp)

//! Distinct random ids, the same on every run.
const std::vector<int32_t>& Ids() {
  static const std::vector<int32_t> ids = [] {
    std::mt19937 random(29);
    std::uniform_int_distribution<int32_t> draw(1, 1000000);
    std::set<int32_t> seen;
    std::vector<int32_t> made;
    while (int(made.size()) < kControls) {
      const int32_t id = draw(random);
      if (seen.insert(id).second)
        made.push_back(id);
    }
    return made;
  }();
  return ids;
}

//! The ids in the order they are asked for.
std::vector<int32_t> Queries(bool missing) {
  std::vector<int32_t> queries = Ids();
  if (missing)
    for (int32_t& id : queries)
      id = -id;
  std::shuffle(queries.begin(), queries.end(), std::mt19937(7));
  return queries;
}

XiInterface MakeInterface() {
  XiInterface itf(new XiInterfaceImp(1));
  for (int32_t id : Ids())
    itf->AddChild(XiControl(new BenchButtonImp(id)));
  return itf;
}

void Find(benchmark::State& state, bool missing) {
  const XiInterface itf = MakeInterface();
  const std::vector<int32_t> queries = Queries(missing);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(itf->FindControl(queries[next]));
    next = (next + 1) % queries.size();
  }
  state.SetItemsProcessed(state.iterations());
}

void BM_FindControl(benchmark::State& state) {
  Find(state, false);
}
BENCHMARK(BM_FindControl);

void BM_FindControlMissing(benchmark::State& state) {
  Find(state, true);
}
BENCHMARK(BM_FindControlMissing);

void BM_SetFind(benchmark::State& state) {
  const std::set<int32_t> ids(Ids().begin(), Ids().end());
  const std::vector<int32_t> queries = Queries(false);
  size_t next = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ids.find(queries[next]));
    next = (next + 1) % queries.size();
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SetFind);

void BM_IdListMarkUsed(benchmark::State& state) {
  for (auto _ : state) {
    XiIdListImp list(1);
    for (int32_t id : Ids())
      benchmark::DoNotOptimize(list.MarkUsed(id));
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_IdListMarkUsed);

void BM_SetInsert(benchmark::State& state) {
  for (auto _ : state) {
    std::set<int32_t> ids;
    for (int32_t id : Ids())
      benchmark::DoNotOptimize(ids.insert(id));
  }
  state.SetItemsProcessed(state.iterations() * kControls);
}
BENCHMARK(BM_SetInsert);

} // namespace
