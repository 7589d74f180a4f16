// What the test recorder's benchmarks share: the suite's project written into a
// folder of its own, a browser application started on it in test mode with the
// suite's database (a file database of build 1 in the folder) open, and the
// recorder as the application's controller.
#pragma once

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

#include <memory>
#include <string>

namespace recorderbench {

class BenchApplication : public XiBrApplication {
public:
  explicit BenchApplication(const QString& project) { projectName = XiString(project); }
  void EnterTestMode() { testMode = 1; }
};

//! The started suite; the recorder is null when the application did not make one.
class SuiteHost {
public:
  SuiteHost() {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
      qputenv("QT_QPA_PLATFORM", "offscreen");
    static int argc = 1;
    static char name[] = "krcorvel_bench";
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
  }

  XiBrTestRecorderImp* Recorder() const { return recorder_; }

private:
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

  void Write(const char* name, const std::string& text) const {
    QFile file(folder_.path() + "/" + name);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
      (void)file.write(text.data(), static_cast<qint64>(text.size()));
  }

  QTemporaryDir folder_;
  std::unique_ptr<BenchApplication> application_;
  XiBrTestRecorderImp* recorder_ = nullptr;
};

} // namespace recorderbench
