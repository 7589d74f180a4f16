// Opening a test's playback as the test suite grows: one test of 1,000 events,
// its cycle read through the cycle table's key and each event reached by one
// lookup of the tie to its event row, in a suite of 1,000 events (the test
// alone: the baseline) and of 10,000 and 100,000 (other tests of 1,000 events
// each, on both sides of it in the tables' key order), all in a test suite on
// the file database. The cost stays that of the test's own rows: the figures
// for the three sizes are flat.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbRange.h"
#include "recorder/XiBrTestRecorder.h"
#include "recorder/tests/RecorderSuiteProject.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "script/expr/XiExprStartup.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

constexpr int32_t kTestEvents = 1000;
constexpr const char* kMeasuredItem = "ItemM";

class BenchApplication : public XiBrApplication {
public:
  explicit BenchApplication(const QString& project) { projectName = XiString(project); }
  void EnterTestMode() { testMode = 1; }
};

//! The suite's project in a folder of its own, an application started on it with the suite's
//! database open, the recorder as its controller and the measured test stored; made once. It
//! grows by whole tests of other items up to the size a benchmark asks for.
class PlaybackSuite {
public:
  static PlaybackSuite& Get() {
    static PlaybackSuite* suite = new PlaybackSuite(); // kept to the end: the statics it touches go later
    return *suite;
  }
  XiBrTestRecorderImp& Recorder() { return *recorder_; }
  const XiDbRow& Cycle() const { return cycle_; }
  bool IsReady() const { return recorder_ && cycle_; }

  //! Other tests stored until the suite holds the events; false when a row is refused.
  bool GrowTo(int32_t events) {
    for (; size_ < events; size_ += kTestEvents) {
      // Even tests sort before the measured one, odd ones after it.
      const std::string item = std::string(others_ % 2 == 0 ? "ItemA" : "ItemZ") + std::to_string(others_);
      ++others_;
      if (!recordertest::StoreEvents(recorder_->GetTables(), item.c_str(), 1, kTestEvents))
        return false;
    }
    return true;
  }

private:
  PlaybackSuite() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "playback_bench";
    static char* argv[] = {name, nullptr};
    // Another benchmark of the program may have made the application object already.
    if (!QCoreApplication::instance())
      static QApplication qt(argc, argv);
    InstallExprNodeMakers();
    ClearStringTables();
    ClearDatabaseKinds();
    XiDbCDM2DatabaseImp::Register();
    XiDbCDMDatabaseImp::Register();
    XiBrTestRecorderImp::Register();
    (void)QDir::setCurrent(folder_.path());
    Write("strings.res", recordertest::kStrings);
    Write("suite.krr", recordertest::kDefinition);
    Write("suite.res", recordertest::SuiteSchema());
    Write("shop.res", recordertest::kShopSchema);
    Write("suite.krp", recordertest::kProject);
    application_ = std::make_unique<BenchApplication>(folder_.path() + "/suite");
    application_->Start(nullptr);
    application_->EnterTestMode();
    OpenSuiteDatabase();
    recorder_ = XiBrTestRecorderImp::Of(*application_);
    if (!recorder_ || !recordertest::StoreEvents(recorder_->GetTables(), kMeasuredItem, 1, kTestEvents))
      return;
    size_ = kTestEvents;
    cycle_ = FirstCycleRow();
  }

  //! The suite's database defined as a file database of build 1 in the folder, and opened.
  void OpenSuiteDatabase() {
    XiResNodeWriter writer{XiResBaseProperty(new XiResCompositePropertyImp())};
    (void)writer.Begin(3000, XiResKind::Composite);
    const auto add = [&writer](int32_t id, XiResKind kind, const XiValue& value) {
      (void)writer.Begin(id, kind);
      (void)writer.AddValue(value);
    };
    add(XiBrDatabaseDefinition::kNameId, XiResKind::Name, XiValue::InitFromText("KRTestSuite"));
    add(XiBrDatabaseDefinition::kKindId, XiResKind::Keyword, XiValue::InitFromLong(3149));
    add(XiBrDatabaseDefinition::kFirstTextId, XiResKind::String,
        XiValue::InitFromText((folder_.path() + "/suite").toLocal8Bit().constData()));
    (void)writer.End(3000);
    const XiError sink(new XiErrorImp());
    const XiResource reader(new XiResourceImp(writer.GetRoot(), sink));
    (void)reader->Next();
    application_->GetContext()->AddDatabaseDefinition(*reader);
    (void)application_->GetContext()->PrepareDatabases(sink);
  }

  //! The measured test's first cycle row: the argument a playback is started with.
  XiDbRow FirstCycleRow() const {
    const XiBrTestTable& cycles = recorder_->GetTables().cycles;
    const XiDbRowGroup group(new XiDbRowGroupImp(*cycles.Table()));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = cycles.Table()->MakeRange(*arguments);
    const XiDbRow row = XiDbRowImp::MakeForTable(*cycles.Table());
    return range && range->First(*row) ? row : XiDbRow();
  }

  void Write(const char* name, const std::string& text) const {
    QFile file(folder_.path() + "/" + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      (void)file.write(text.data(), static_cast<qint64>(text.size()));
  }

  QTemporaryDir folder_;
  std::unique_ptr<BenchApplication> application_;
  XiBrTestRecorderImp* recorder_ = nullptr;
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
