// The comparison of a saved window tree with the current one when a list
// shows 5,000 rows: CompareNodes pairs the children through an index of each
// parent's children, against the plain scan of FindMatchingNode that looks
// for every row's partner among the siblings from the start of their run
// (what a comparison without the index costs), rows in the same order and in
// the reverse order.
#include "client/browser/XiBrApplication.h"
#include "recorder/XiBrTestNodeIndex.h"
#include "recorder/XiBrTestRecorder.h"
#include "script/expr/XiExprStartup.h"

#include <QApplication>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kRows = 5000;
constexpr int32_t kRowKeyId = 3037;

//! "WindowState" holding a list (3841, keyed by its name 3579) of rows (3842, keyed by 3037) of two cells.
XiResCompositeProperty StateDefinition() {
  const auto value = [](const XiResCompositeProperty& owner, const char* name, int32_t id, bool multiple) {
    const XiResProperty definition(new XiResPropertyImp(name, id, XiResKind::String));
    definition->SetMultiple(multiple);
    (void)owner->AddChild(definition, false);
  };
  const XiResCompositeProperty state(new XiResCompositePropertyImp("WindowState", 3840));
  const XiResCompositeProperty list(new XiResCompositePropertyImp("List", 3841));
  list->SetMultiple(true);
  (void)state->AddChild(list, false);
  value(list, "ListName", 3579, false);
  const XiResCompositeProperty row(new XiResCompositePropertyImp("Row", 3842));
  row->SetMultiple(true);
  (void)list->AddChild(row, false);
  value(row, "Key", kRowKeyId, false);
  value(row, "Cell", 1028, true);
  return state;
}

XiResNode Child(const XiResBaseProperty& owner, const XiResNode& parent, int32_t id, const char* text) {
  const XiResNode node = XiResNodeImp::Create(owner->FindChildById(id, nullptr), 1, false);
  if (text)
    (void)node->SetValue(XiValue::InitFromText(text));
  (void)parent->AddChild(node, true);
  return node;
}

//! A state whose list holds the rows, keyed "row 0" up to "row 4999", in order or reversed.
XiResNode MakeState(const XiResCompositeProperty& state, bool reversed) {
  const XiResNode root = XiResNodeImp::Create(state, 1, true);
  const XiResBaseProperty list = state->FindChildById(3841, nullptr);
  const XiResNode listNode = Child(state, root, 3841, nullptr);
  (void)Child(list, listNode, 3579, "Customers");
  const XiResBaseProperty row = list->FindChildById(3842, nullptr);
  for (int32_t index = 0; index < kRows; ++index) {
    const int32_t number = reversed ? kRows - 1 - index : index;
    const XiResNode rowNode = Child(list, listNode, 3842, nullptr);
    const std::string key = "row " + std::to_string(number);
    (void)Child(row, rowNode, kRowKeyId, key.c_str());
    (void)Child(row, rowNode, 1028, "Smith");
    (void)Child(row, rowNode, 1028, key.c_str());
  }
  return root;
}

//! An application that is never started: the recorder finds no suite, so a comparison without
//! differences runs alone.
struct Fixture {
  static Fixture& Get() {
    static Fixture* fixture = new Fixture(); // kept to the end: the statics it touches go later
    return *fixture;
  }
  Fixture() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "nodecompare_bench";
    static char* argv[] = {name, nullptr};
    static QApplication qt(argc, argv);
    InstallExprNodeMakers();
    application = std::make_unique<XiBrApplication>();
    recorder = std::make_unique<XiBrTestRecorderImp>(*application);
    saved = MakeState(definition, false);
    current = MakeState(definition, false);
    reversed = MakeState(definition, true);
  }
  XiResCompositeProperty definition = StateDefinition();
  std::unique_ptr<XiBrApplication> application;
  std::unique_ptr<XiBrTestRecorderImp> recorder;
  XiResNode saved;
  XiResNode current;
  XiResNode reversed;
};

void CompareIndexed(benchmark::State& state, bool reversed) {
  Fixture& fixture = Fixture::Get();
  const XiResNode& current = reversed ? fixture.reversed : fixture.current;
  for (auto _ : state)
    fixture.recorder->CompareNodes(fixture.saved, current, XiString(), XiString("state.win"));
  if (fixture.recorder->GetNodeInfoCount() != 0)
    state.SkipWithError("the trees differ");
  state.SetItemsProcessed(state.iterations() * kRows);
}

//! The pairing of both passes of the comparison, each row looked for by scanning.
void ScanLiteral(benchmark::State& state, bool reversed) {
  Fixture& fixture = Fixture::Get();
  const XiResNode savedList = fixture.saved->ChildAt(0);
  const XiResNode currentList = (reversed ? fixture.reversed : fixture.current)->ChildAt(0);
  int32_t found = 0;
  for (auto _ : state) {
    found = 0;
    for (int32_t index = 1; index < savedList->ChildCount(); ++index)
      found += XiBrTestRecorderImp::FindMatchingNode(currentList, savedList->ChildAt(index), kRowKeyId) ? 1 : 0;
    for (int32_t index = 1; index < currentList->ChildCount(); ++index)
      found += XiBrTestRecorderImp::FindMatchingNode(savedList, currentList->ChildAt(index), kRowKeyId) ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
  if (found != 2 * kRows)
    state.SkipWithError("a row found no partner");
  state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_CompareNodesIndexed(benchmark::State& state) { CompareIndexed(state, false); }
void BM_CompareNodesIndexedReversed(benchmark::State& state) { CompareIndexed(state, true); }
void BM_LiteralScan(benchmark::State& state) { ScanLiteral(state, false); }
void BM_LiteralScanReversed(benchmark::State& state) { ScanLiteral(state, true); }

} // namespace

BENCHMARK(BM_CompareNodesIndexed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CompareNodesIndexedReversed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LiteralScanReversed)->Unit(benchmark::kMillisecond);
