// The test recorder's cost per event: 10,000 mouse moves recorded in timing
// mode 3, each a TestSubItem and a TestCycleSubItem row stored in a
// transaction of its own, against a bare InsertRow loop of as many TestSubItem
// rows in one transaction, both into a test suite on the file database.
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "core/XiStringTableList.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKinds.h"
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

constexpr int32_t kEvents = 10000;

class BenchApplication : public XiBrApplication {
public:
  explicit BenchApplication(const QString& project) { projectName = XiString(project); }
  void EnterTestMode() { testMode = 1; }
};

//! The suite's project in a folder of its own, an application started on it with the suite's
//! database open, and the recorder as its controller; made once.
class RecorderSuite {
public:
  static RecorderSuite& Get() {
    static RecorderSuite* suite = new RecorderSuite(); // kept to the end: the statics it touches go later
    return *suite;
  }
  XiBrTestRecorderImp& Recorder() { return *recorder_; }

private:
  RecorderSuite() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "recorder_bench";
    static char* argv[] = {name, nullptr};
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
    recorder_ = XiBrTestRecorderImp::Of(*application_);
  }
  void Write(const char* name, const std::string& text) const {
    QFile file(folder_.path() + "/" + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      (void)file.write(text.data(), static_cast<qint64>(text.size()));
  }

  QTemporaryDir folder_;
  std::unique_ptr<BenchApplication> application_;
  XiBrTestRecorderImp* recorder_ = nullptr;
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
