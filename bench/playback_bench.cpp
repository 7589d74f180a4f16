// Opening a test's playback as the test suite grows: one test of 1,000 events,
// its cycle read through the cycle table's key and each event reached by one
// lookup of the tie to its event row, in a suite of 1,000 events (the test
// alone: the baseline) and of 10,000 and 100,000 (other tests of 1,000 events
// each, on both sides of it in the tables' key order), all in a test suite on
// the file database. The cost stays that of the test's own rows: the figures
// for the three sizes are flat.
#include "bench/RecorderBenchSupport.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbRange.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kTestEvents = 1000;
constexpr const char* kMeasuredItem = "ItemM";

//! The suite's project in a folder of its own, an application started on it with the suite's
//! database open, the recorder as its controller and the measured test stored; made once. It
//! grows by whole tests of other items up to the size a benchmark asks for.
class PlaybackSuite {
public:
  static PlaybackSuite& Get() {
    static PlaybackSuite* suite = new PlaybackSuite(); // kept to the end: the statics it touches go later
    return *suite;
  }
  XiBrTestRecorderImp& Recorder() { return *host_.Recorder(); }
  const XiDbRow& Cycle() const { return cycle_; }
  bool IsReady() const { return host_.Recorder() && cycle_; }

  //! Other tests stored until the suite holds the events; false when a row is refused.
  bool GrowTo(int32_t events) {
    for (; size_ < events; size_ += kTestEvents) {
      // Even tests sort before the measured one, odd ones after it.
      const std::string item = std::string(others_ % 2 == 0 ? "ItemA" : "ItemZ") + std::to_string(others_);
      ++others_;
      if (!recordertest::StoreEvents(host_.Recorder()->GetTables(), item.c_str(), 1, kTestEvents))
        return false;
    }
    return true;
  }

private:
  PlaybackSuite() {
    XiBrTestRecorderImp* recorder = host_.Recorder();
    if (!recorder || !recordertest::StoreEvents(recorder->GetTables(), kMeasuredItem, 1, kTestEvents))
      return;
    size_ = kTestEvents;
    cycle_ = FirstCycleRow();
  }

  //! The measured test's first cycle row: the argument a playback is started with.
  XiDbRow FirstCycleRow() const {
    const XiBrTestTable& cycles = host_.Recorder()->GetTables().cycles;
    const XiDbRowGroup group(new XiDbRowGroupImp(*cycles.Table()));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = cycles.Table()->MakeRange(*arguments);
    const XiDbRow row = XiDbRowImp::MakeForTable(*cycles.Table());
    return range && range->First(*row) ? row : XiDbRow();
  }

  recorderbench::SuiteHost host_;
  XiDbRow cycle_;
  int32_t size_ = 0;
  int32_t others_ = 0;
};

//! Opens and closes the measured test's playback in a suite of range(0) events.
void OpenPlaybackInSuite(benchmark::State& state) {
  PlaybackSuite& suite = PlaybackSuite::Get();
  if (!suite.IsReady()) {
    state.SkipWithError("the test suite did not open");
    return;
  }
  if (!suite.GrowTo(static_cast<int32_t>(state.range(0)))) {
    state.SkipWithError("the suite did not grow");
    return;
  }
  XiBrTestRecorderImp& recorder = suite.Recorder();
  for (auto _ : state) {
    if (!recorder.OpenPlayback(*suite.Cycle())) {
      state.SkipWithError("the playback did not open");
      return;
    }
    recorder.ClosePlayback();
  }
  state.SetItemsProcessed(state.iterations() * kTestEvents);
}

} // namespace

// Growing sizes in this order: each run adds to the suite the one before left.
BENCHMARK(OpenPlaybackInSuite)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(100000)
    ->Unit(benchmark::kMillisecond)
    ->MinWarmUpTime(0.5)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);
