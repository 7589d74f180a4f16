// What the recorder's tests share: a small "KRTestSuite" project in a
// temporary folder (the definition language, the suite's schema with its five
// tables, the "ApplicationState" and "WindowState" definitions and the
// recorder's status texts), an application started on it in test mode with
// the suite's file database open, on the offscreen host; browser windows read
// from the text form; and the recorded rows read back from the tables.
#pragma once

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrDatabaseDefinition.h"
#include "client/browser/tests/BrowserHostSupport.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "client/browser/XiBrWindow.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbRow.h"
#include "recorder/XiBrTestRecorder.h"
#include "recorder/tests/RecorderSuiteProject.h"
#include "resources/text/XiResCharStream.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "script/expr/XiExprStartup.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace recordertest {

//! The application on the suite's project, in test mode; it notes the menu groups it is asked to
//! switch, as "group+" and "group-".
class RecorderApplication : public XiBrApplication {
public:
  explicit RecorderApplication(const std::string& project) { projectName = XiString(project.c_str()); }
  void EnterTestMode() { testMode = 1; }
  void UpdateMenuEnabling(int32_t group, bool enable) override {
    groups.push_back(std::to_string(group) + (enable ? "+" : "-"));
    XiBrApplication::UpdateMenuEnabling(group, enable);
  }
  std::vector<std::string> groups;
};

//! On the offscreen host, in a working folder of its own holding the suite's project, with the
//! application started on it and the recorder installed as its controller.
class RecorderTest : public ::testing::Test {
protected:
  static constexpr int32_t kFileKind = 3149;    //!< kind 9, the file database of build 1
  static constexpr int32_t kListedKind = 3628;  //!< kind 1, the schemas Schemas lists

  static void SetUpTestSuite() {
    InstallExprNodeMakers();
    XiBrTestRecorderImp::Register();
  }
  static void TearDownTestSuite() { (void)XiBrTestControllerImp::SetMaker(nullptr); }

  void SetUp() override {
    host_ = browsertest::StartHost();
    ASSERT_NE(host_, nullptr) << "the offscreen host did not start";
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QDir::setCurrent(folder_.path()));
    ClearStringTables();
    ClearDatabaseKinds();
    XiDbCDM2DatabaseImp::Register();
    XiDbCDMDatabaseImp::Register();
  }
  void TearDown() override {
    for (const XiBrWindow& window : windows_)
      if (!window->IsClosed())
        (void)window->Close(true);
    browsertest::Pump();
    windows_.clear();
    application_.reset();
    SetGlobalDatabaseScope(XiDbDatabase());
    ClearDatabaseKinds();
    ClearStringTables();
    (void)QDir::setCurrent(previous_);
    browsertest::StopHost(host_);
  }

  std::string Path(const std::string& name) const { return folder_.path().toStdString() + "/" + name; }
  void Write(const std::string& name, const std::string& text) const {
    QFile file(QString::fromStdString(Path(name)));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
  }

  //! The project written with the schema, the application started on it (no controller yet).
  void StartApplication(const std::string& schema = SuiteSchema()) {
    Write("strings.res", kStrings);
    Write("suite.krr", kDefinition);
    Write("suite.res", schema);
    Write("suite.krp", kProject);
    Write("shop.res", kShopSchema);
    application_ = std::make_unique<RecorderApplication>(Path("suite"));
    application_->SetErrorSink(sink_);
    application_->Start(nullptr);
    ASSERT_TRUE(application_->GetMainProject());
    application_->EnterTestMode();
    lines_->lines.clear();
  }
  //! A database definition of the schema name and kind keyword, kept in the folder's file.
  void AddDefinition(const char* name, int32_t kindKeyword, const char* file) {
    browsertest::DatabaseElement element;
    element.Add(XiBrDatabaseDefinition::kNameId, XiResKind::Name, XiValue::InitFromText(name))
        .Add(XiBrDatabaseDefinition::kKindId, XiResKind::Keyword, XiValue::InitFromLong(kindKeyword))
        .Add(XiBrDatabaseDefinition::kFirstTextId, XiResKind::String, XiValue::InitFromText(Path(file).c_str()));
    const XiResource reader = element.Reader(sink_);
    application_->GetContext()->AddDatabaseDefinition(*reader);
  }
  //! StartApplication, the suite's database defined and opened; the recorder made on it.
  void StartSuite(const std::string& schema = SuiteSchema()) {
    StartApplication(schema);
    AddDefinition("KRTestSuite", kFileKind, "suite");
    ASSERT_TRUE(application_->GetContext()->PrepareDatabases(sink_))
        << (lines_->lines.empty() ? "" : lines_->lines.front());
    recorder_ = XiBrTestRecorderImp::Of(*application_);
    ASSERT_NE(recorder_, nullptr);
  }
  //! The suite's database, open.
  XiDbDatabase SuiteDatabase() const {
    XiBrContextImp& context = *application_->GetContext();
    for (int32_t index = 0; index < context.GetDefinitionCount(); ++index)
      if (context.DefinitionAt(index).name == XiString("KRTestSuite"))
        return context.DefinitionAt(index).database;
    return XiDbDatabase();
  }

  //! Every record of the table, in its key's order.
  static std::vector<XiDbRow> Records(const XiBrTestTable& table) {
    std::vector<XiDbRow> records;
    if (!table.IsResolved())
      return records;
    const XiDbRowGroup group(new XiDbRowGroupImp(*table.Table()));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = table.Table()->MakeRange(*arguments);
    if (!range)
      return records;
    XiDbRow row = XiDbRowImp::MakeForTable(*table.Table());
    for (bool found = range->First(*row); found; found = range->Next(*row)) {
      records.push_back(row);
      row = XiDbRowImp::MakeForTable(*table.Table());
    }
    return records;
  }
  std::vector<XiDbRow> Events() const { return Records(recorder_->GetTables().events); }
  std::vector<XiDbRow> Cycles() const { return Records(recorder_->GetTables().cycles); }
  //! A column of an event row.
  int32_t Number(const XiDbRow& row, int32_t column) const {
    return recorder_->GetTables().events.GetNumber(*row, column);
  }
  std::string Text(const XiDbRow& row, int32_t column) const {
    return recorder_->GetTables().events.GetText(*row, column).GetText();
  }
  bool Null(const XiDbRow& row, int32_t column) const { return recorder_->GetTables().events.IsNull(*row, column); }
  //! The event types of the recorded events, in order.
  std::vector<int32_t> EventTypes() const {
    std::vector<int32_t> types;
    for (const XiDbRow& row : Events())
      types.push_back(Number(row, XiBrTestSuiteTables::kEventType));
    return types;
  }

  //! Begins recording test "Item" of class "Class" in the timing mode.
  bool Begin(int32_t mode) {
    return recorder_->BeginRecording(mode, XiString("App"), XiString("Class"), XiString("Item"), XiString("Cycle"),
                                     XiString("Build"));
  }

  //! A browser window of the title, read from the text form and opened.
  XiBrWindowImp& OpenWindow(const char* title) {
    static const XiResCompositeProperty definition = [] {
      const XiResCompositeProperty top(new XiResCompositePropertyImp("Root", -1));
      const XiResCompositeProperty window = browsertest::AddCompositeProperty(top, "Window", 4000);
      browsertest::AddValueProperty(window, "Title", 1572, XiResKind::String);
      for (const auto& [name, id] : {std::pair{"Top", 1513}, std::pair{"Left", 1514}, std::pair{"Bottom", 1515},
                                     std::pair{"Right", 1516}})
        browsertest::AddValueProperty(window, name, id, XiResKind::Short);
      return top;
    }();
    const std::string text = std::string("Window {\n Title( \"") + title +
                             "\" )\n Top( 10 )\n Left( 10 )\n Bottom( 200 )\n Right( 400 )\n}\n";
    const XiResVariableContext scope(new XiResVariableContextImp());
    const XiResCharStream chars(new XiResStringStreamImp(text.c_str(), sink_));
    const XiResStream stream(new XiResParseImp(chars, sink_, false));
    const XiResource parsed(new XiResourceImp(stream, definition, scope, sink_, nullptr, true, true));
    readers_.emplace_back(new XiResourceImp(parsed->GetRoot(), sink_));
    EXPECT_TRUE(readers_.back()->Next());
    const XiBrWindow window =
        XiBrWindowImp::Read(*readers_.back(), XiWindow(), XiString(title), XiResAction(), XiResAction());
    windows_.push_back(window);
    EXPECT_TRUE(window->OpenWindow()) << title;
    browsertest::Pump();
    return *window;
  }

  const QString previous_ = QDir::currentPath();
  QTemporaryDir folder_;
  browsertest::ReportLines* lines_ = new browsertest::ReportLines();
  XiError sink_{lines_};
  std::unique_ptr<CROVEDOApp> host_;
  std::unique_ptr<RecorderApplication> application_;
  XiBrTestRecorderImp* recorder_ = nullptr;
  std::vector<XiBrWindow> windows_;
  std::vector<XiResource> readers_;
};

} // namespace recordertest
