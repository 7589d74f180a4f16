// The test recorder's cost per event: 10,000 mouse moves recorded in timing
// mode 3, each a TestSubItem and a TestCycleSubItem row stored in a
// transaction of its own, against a bare InsertRow loop of as many TestSubItem
// rows in one transaction, both into a test suite on the file database.
#include "bench/RecorderBenchSupport.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kEvents = 10000;

//! The started suite, made once.
class RecorderSuite {
public:
  static RecorderSuite& Get() {
    static RecorderSuite* suite = new RecorderSuite(); // kept to the end: the statics it touches go later
    return *suite;
  }
  XiBrTestRecorderImp& Recorder() { return *host_.Recorder(); }

private:
  recorderbench::SuiteHost host_;
};

//! A new test's keys for each run, so that the runs' rows never meet.
XiString NextItem() {
  static int32_t item = 0;
  return XiString(("Item" + std::to_string(++item)).c_str());
}

void RecordMouseMovesTimed(benchmark::State& state) {
  XiBrTestRecorderImp& recorder = RecorderSuite::Get().Recorder();
  if (!recorder.GetTables().events.IsResolved()) {
    state.SkipWithError("the test suite did not open");
    return;
  }
  XinEvent move{};
  move.type = XinEventMouseMove;
  for (auto _ : state) {
    state.PauseTiming();
    if (!recorder.BeginRecording(3, XiString("App"), XiString("Class"), NextItem(), XiString("Cycle"),
                                 XiString("Build"))) {
      state.SkipWithError("the recording did not begin");
      return;
    }
    state.ResumeTiming();
    for (int32_t index = 0; index < kEvents; ++index) {
      move.mouse.h = index % 800;
      move.mouse.v = index % 600;
      recorder.RecordNativeEvent(nullptr, move);
    }
    state.PauseTiming();
    recorder.EndRecording();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

void InsertRowsInOneTransaction(benchmark::State& state) {
  XiBrTestRecorderImp& recorder = RecorderSuite::Get().Recorder();
  const XiBrTestTable& events = recorder.GetTables().events;
  if (!events.IsResolved()) {
    state.SkipWithError("the test suite did not open");
    return;
  }
  XiDbDatabaseImp& database = *events.Database();
  for (auto _ : state) {
    const XiString item = NextItem();
    (void)database.BeginTransaction(false);
    for (int32_t index = 0; index < kEvents; ++index) {
      const XiDbRow row = XiDbRowImp::MakeForTable(*events.Table());
      (void)events.Set(*row, XiBrTestSuiteTables::kTestClassID, "Class");
      (void)events.Set(*row, XiBrTestSuiteTables::kTestItemID, item);
      (void)events.Set(*row, XiBrTestSuiteTables::kTestSubItemSequenceNbr, 10 * (index + 1));
      (void)events.Set(*row, XiBrTestSuiteTables::kEventType, 100);
      (void)events.Set(*row, XiBrTestSuiteTables::kEventMouseX, index % 800);
      (void)events.Set(*row, XiBrTestSuiteTables::kEventMouseY, index % 600);
      if (!events.Table()->InsertRow(*row, true)) {
        state.SkipWithError("an insert failed");
        (void)database.RollbackTransaction();
        return;
      }
    }
    (void)database.CommitTransaction(true);
  }
  state.SetItemsProcessed(state.iterations() * kEvents);
}

} // namespace

BENCHMARK(RecordMouseMovesTimed)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(InsertRowsInOneTransaction)->Unit(benchmark::kMillisecond)->Iterations(3);
