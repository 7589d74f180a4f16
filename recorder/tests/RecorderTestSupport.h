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
#include "client/browser/windows/XiBrWindow.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbRow.h"
#include "recorder/XiBrTestRecorder.h"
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

// The words of the script-definition language, and the recorder's status texts.
constexpr const char* kStrings = "String {\n Id( 500 )\n Text( \"Property\" )\n}\n"
                                 "String {\n Id( 501 )\n Text( \"Name\" )\n}\n"
                                 "String {\n Id( 502 )\n Text( \"Id\" )\n}\n"
                                 "String {\n Id( 503 )\n Text( \"Type\" )\n}\n"
                                 "String {\n Id( 504 )\n Text( \"Multiple\" )\n}\n"
                                 "String {\n Id( 506 )\n Text( \"Keyword\" )\n}\n"
                                 "String {\n Id( 509 )\n Text( \"Composite\" )\n}\n"
                                 "String {\n Id( 510 )\n Text( \"Word\" )\n}\n"
                                 "String {\n Id( 511 )\n Text( \"Short\" )\n}\n"
                                 "String {\n Id( 513 )\n Text( \"Text\" )\n}\n"
                                 "String {\n Id( 514 )\n Text( \"Boolean\" )\n}\n"
                                 "String {\n Id( 522 )\n Text( \"Version\" )\n}\n"
                                 "String {\n Id( 3138 )\n Text( \"Choose the database\" )\n}\n"
                                 "String {\n Id( 3144 )\n Text( \"Recording\" )\n}\n"
                                 "String {\n Id( 3145 )\n Text( \"Recording paused\" )\n}\n";

// The schema language (tables with fields, a key that may number itself) and the window states.
constexpr const char* kDefinition =
    "Version( \"1.0\" )\n"
    "Property {\n Name( DatabaseSchema )\n Id( 2192 )\n Type( Composite )\n"
    " Property {\n  Name( Name )\n  Id( 2011 )\n  Type( Word )\n }\n"
    " Property {\n  Name( Version )\n  Id( 2171 )\n  Type( Text )\n }\n"
    " Property {\n  Name( Domain )\n  Id( 2039 )\n  Type( Composite )\n  Multiple( True )\n"
    "  Property {\n   Name( Name )\n   Id( 2011 )\n   Type( Word )\n  }\n"
    "  Property {\n   Name( Type )\n   Id( 2012 )\n"
    "   Keyword {\n    Name( Long )\n    Id( 2002 )\n   }\n"
    "   Keyword {\n    Name( Text )\n    Id( 2009 )\n   }\n  }\n"
    " }\n"
    " Property {\n  Name( Table )\n  Id( 2033 )\n  Type( Composite )\n  Multiple( True )\n"
    "  Property {\n   Name( Name )\n   Id( 2011 )\n   Type( Word )\n  }\n"
    "  Property {\n   Name( Field )\n   Id( 2026 )\n   Type( Composite )\n   Multiple( True )\n"
    "   Property {\n    Name( Name )\n    Id( 2011 )\n    Type( Word )\n   }\n"
    "   Property {\n    Name( Domain )\n    Id( 2039 )\n    Type( Word )\n   }\n"
    "  }\n"
    "  Property {\n   Name( Key )\n   Id( 2041 )\n   Type( Composite )\n"
    "   Property {\n    Name( Field )\n    Id( 2026 )\n    Type( Word )\n    Multiple( True )\n   }\n"
    "   Property {\n    Name( Sequential )\n    Id( 2029 )\n    Type( Boolean )\n   }\n"
    "  }\n"
    " }\n"
    "}\n"
    "Property {\n Name( ApplicationState )\n Id( 3838 )\n Type( Composite )\n"
    " Property {\n  Name( Window )\n  Id( 3839 )\n  Type( Composite )\n  Multiple( True )\n"
    "  Property {\n   Name( Name )\n   Id( 1812 )\n   Type( Text )\n  }\n"
    "  Property {\n   Name( Option )\n   Id( 1708 )\n"
    "   Keyword {\n    Name( None )\n    Id( 1709 )\n   }\n"
    "   Keyword {\n    Name( Modal )\n    Id( 1710 )\n   }\n"
    "   Keyword {\n    Name( Modeless )\n    Id( 1579 )\n   }\n  }\n"
    "  Property {\n   Name( Kind )\n   Id( 1573 )\n"
    "   Keyword {\n    Name( Main )\n    Id( 1580 )\n   }\n"
    "   Keyword {\n    Name( Document )\n    Id( 1520 )\n   }\n  }\n"
    "  Property {\n   Name( Title )\n   Id( 1572 )\n   Type( Text )\n  }\n"
    " }\n"
    "}\n"
    "Property {\n Name( WindowState )\n Id( 3840 )\n Type( Composite )\n"
    " Property {\n  Name( Name )\n  Id( 1812 )\n  Type( Text )\n }\n"
    " Property {\n  Name( Option )\n  Id( 1708 )\n"
    "  Keyword {\n   Name( None )\n   Id( 1709 )\n  }\n"
    "  Keyword {\n   Name( Modal )\n   Id( 1710 )\n  }\n"
    "  Keyword {\n   Name( Modeless )\n   Id( 1579 )\n  }\n }\n"
    " Property {\n  Name( Kind )\n  Id( 1573 )\n"
    "  Keyword {\n   Name( Main )\n   Id( 1580 )\n  }\n"
    "  Keyword {\n   Name( Document )\n   Id( 1520 )\n  }\n }\n"
    " Property {\n  Name( Title )\n  Id( 1572 )\n  Type( Text )\n }\n"
    "}\n";

//! The fields of a table of the suite's schema, each "name:domain".
inline std::string SchemaTable(const char* name, const std::vector<std::string>& fields,
                               const std::vector<std::string>& key, bool sequential = false) {
  std::string text = "Table {\n Name( " + std::string(name) + " )\n";
  for (const std::string& field : fields) {
    const size_t colon = field.find(':');
    text += " Field {\n  Name( " + field.substr(0, colon) + " )\n  Domain( " + field.substr(colon + 1) + " )\n }\n";
  }
  text += " Key {\n";
  for (const std::string& field : key)
    text += "  Field( " + field + " )\n";
  if (sequential)
    text += "  Sequential( True )\n";
  return text + " }\n}\n";
}

//! The columns of TestSubItem, each a text or a number as the project declares them.
inline std::vector<std::string> EventFields() {
  std::vector<std::string> fields;
  for (const char* name : XiBrTestSuiteTables::kEventColumns) {
    const std::string column = name;
    const bool text = column == "TestClassID" || column == "TestItemID" || column == "EventWindow" ||
                      column == "FileName" || column == "CopyFileName" || column == "DatabaseName" ||
                      column == "FileFilter" || column == "FileType" || column == "DialogTitle" ||
                      column == "FinalFileName" || column == "ApplicationID";
    fields.push_back(column + (text ? ":Label" : ":Number"));
  }
  return fields;
}

//! The suite's schema; a table named in the leaving-out list is not defined, and a column named
//! "Table.Column" there is left out of its table.
inline std::string SuiteSchema(const std::vector<std::string>& leaveOut = {}) {
  const auto left = [&leaveOut](const std::string& name) {
    for (const std::string& entry : leaveOut)
      if (entry == name)
        return true;
    return false;
  };
  const auto fields = [&left](const char* table, const std::vector<std::string>& all) {
    std::vector<std::string> kept;
    for (const std::string& field : all)
      if (!left(std::string(table) + "." + field.substr(0, field.find(':'))))
        kept.push_back(field);
    return kept;
  };
  std::string text = "Name( KRTestSuite )\nVersion( \"1\" )\n"
                     "Domain {\n Name( Number )\n Type( Long )\n}\n"
                     "Domain {\n Name( Label )\n Type( Text )\n}\n";
  if (!left("TestSubItem"))
    text += SchemaTable("TestSubItem", fields("TestSubItem", EventFields()),
                        {"TestClassID", "TestItemID", "TestSubItemSequenceNbr"});
  if (!left("TestCycleSubItem"))
    text += SchemaTable("TestCycleSubItem",
                        fields("TestCycleSubItem", {"TestCycleID:Label", "TestClassID:Label", "TestItemID:Label",
                                                    "BuildID:Label", "TestSubItemSequenceNbr:Number",
                                                    "TestStatus:Label", "ApplicationID:Label"}),
                        {"TestCycleID", "TestClassID", "TestItemID", "BuildID", "TestSubItemSequenceNbr"});
  if (!left("ReplayError"))
    text += SchemaTable("ReplayError",
                        {"Id:Number", "ErrorType:Number", "Message:Label", "SavedFile:Label", "NewFile:Label",
                         "NodeInfo:Number", "DiffFile:Label", "BitmapHeight:Number", "BitmapWidth:Number"},
                        {"Id"}, true);
  if (!left("TestItem"))
    text += SchemaTable("TestItem",
                        {"TestClassID:Label", "TestItemID:Label", "TimingMode:Number", "ApplicationID:Label"},
                        {"TestClassID", "TestItemID"});
  if (!left("Schemas"))
    text += SchemaTable("Schemas", {"Note:Label", "SchemaName:Label"}, {"SchemaName"});
  return text;
}

constexpr const char* kProject = "StringResource {\n Name( Strings )\n FileName( \"strings.res\" )\n"
                                 " ResourceType( Strings )\n}\n"
                                 "ScriptDefinition( \"suite.krr\" )\n"
                                 "Resource {\n Name( KRTestSuite )\n FileName( \"suite.res\" )\n"
                                 " ResourceType( DatabaseSchema )\n}\n"
                                 "Resource {\n Name( Shop )\n FileName( \"shop.res\" )\n"
                                 " ResourceType( DatabaseSchema )\n}\n";

//! A database of the application besides the suite.
constexpr const char* kShopSchema = "Name( Shop )\nVersion( \"1\" )\n"
                                    "Domain {\n Name( Number )\n Type( Long )\n}\n"
                                    "Table {\n Name( Customers )\n Field {\n  Name( Id )\n  Domain( Number )\n }\n"
                                    " Key {\n  Field( Id )\n }\n}\n";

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
