// Checkpoints taken again during playback, over a real suite on the file
// database: the state of all windows (the harness and closed windows left out
// of the state taken now), the state of one window (the main window's row
// reported), saved states that cannot be read, and the database checkpoint
// that puts the saved copy back (the database open again where it was, and a
// copy that cannot be put back leaving the live database whole).
#include "recorder/tests/RecorderTestSupport.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "recorder/XiBrTestRecorderSupport.h"

#include <QTest>

namespace recorderreplaytest {

using recordertest::RecorderTest;
using T = XiBrTestSuiteTables;
using R = XiBrTestRecorderImp;

QByteArray FileText(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

class CheckpointReplayTest : public RecorderTest {
protected:
  //! The suite and the file database "Shop" (kept in the folder's "shop"), open.
  void StartWithShop() {
    StartApplication();
    AddDefinition("KRTestSuite", kFileKind, "suite");
    AddDefinition("Shop", kFileKind, "shop");
    ASSERT_TRUE(application_->GetContext()->PrepareDatabases(sink_))
        << (lines_->lines.empty() ? "" : lines_->lines.front());
    recorder_ = XiBrTestRecorderImp::Of(*application_);
    ASSERT_NE(recorder_, nullptr);
  }
  XiDbDatabase Shop() const { return recordersupport::FindSchemaDatabase(*application_, XiString("Shop")); }
  void AddCustomer(int32_t id) {
    const XiDbTable customers = Shop()->FindTable(XiString("Customers"));
    ASSERT_TRUE(customers);
    const XiDbRow row = XiDbRowImp::MakeForTable(*customers);
    row->FindColumn(XiString("Id"))->GetVariable()->SetValue(XiValue::InitFromLong(id));
    ASSERT_TRUE(Shop()->BeginTransaction(false));
    ASSERT_TRUE(customers->InsertRow(*row, true));
    ASSERT_TRUE(Shop()->CommitTransaction(true));
  }
  std::vector<int32_t> Customers() const {
    std::vector<int32_t> ids;
    const XiDbTable customers = Shop()->FindTable(XiString("Customers"));
    const XiDbRowGroup group(new XiDbRowGroupImp(*customers));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
    const XiDbRange range = customers->MakeRange(*arguments);
    const XiDbRow row = XiDbRowImp::MakeForTable(*customers);
    for (bool found = range && range->First(*row); found; found = range->Next(*row))
      ids.push_back(row->FindColumn(XiString("Id"))->GetValue().AsLong());
    return ids;
  }
  //! An event row of the type on the main window with its texts, stored with its cycle row.
  void AddEvent(int32_t type, std::initializer_list<std::pair<int32_t, const char*>> texts) {
    const R::EventRows rows = recorder_->PrepareEventRows(XinMainWindowGet(), false);
    const XiBrTestTable& events = recorder_->GetTables().events;
    ASSERT_TRUE(events.Set(*rows.event, T::kEventType, type));
    for (const auto& [column, text] : texts)
      ASSERT_TRUE(events.Set(*rows.event, column, text));
    ASSERT_TRUE(recorder_->InsertEventRows(rows));
  }
  //! Ends the recording and plays its cycle back.
  bool Play() {
    recorder_->EndRecording();
    const std::vector<XiDbRow> cycles = Cycles();
    EXPECT_FALSE(cycles.empty());
    return !cycles.empty() && recorder_->StartPlayback(*cycles.front());
  }
  //! ErrorType and Message of each ReplayError row.
  std::vector<std::pair<int32_t, std::string>> ReplayErrors() const {
    std::vector<std::pair<int32_t, std::string>> errors;
    const XiBrTestTable& table = recorder_->GetTables().replayErrors;
    for (const XiDbRow& row : Records(table))
      errors.emplace_back(table.GetNumber(*row, T::kErrorType), table.GetText(*row, T::kMessage).GetText());
    return errors;
  }
  //! The files of the data folder whose names start with the prefix, by name.
  QStringList DataFiles(const QString& prefix) const {
    return QDir(recorder_->GetDataFolder().ToQString()).entryList({prefix + "*"}, QDir::Files, QDir::Name);
  }
  //! Files of an exchange of file sets left beside the database.
  QStringList Leftovers() const {
    return QDir(folder_.path()).entryList({"shopRestore*", "shopReplaced*"}, QDir::Files);
  }
  QString DataPath(const QString& name) const { return recorder_->GetDataFolder().ToQString() + "/" + name; }
  //! The state file that the playback wrote beside the recorded one.
  QString NewStateFile(const QString& prefix, const QString& recorded) const {
    for (const QString& name : DataFiles(prefix))
      if (DataPath(name) != recorded)
        return DataPath(name);
    return QString();
  }
};

TEST_F(CheckpointReplayTest, TheApplicationStateIsTakenAgainWithoutTheHarnessOrClosedWindows) {
  StartSuite();
  OpenWindow("Orders");
  XiBrWindowImp& tools = OpenWindow("Tools");
  recorder_->AddWindow(tools.GetNativeWindow());
  ASSERT_TRUE(Begin(1)); // begins with the state of all windows
  const QString recorded = QString::fromStdString(Text(Events()[0], T::kFileName));
  EXPECT_EQ(FileText(recorded).count("Window {"), 1) << FileText(recorded).constData();
  XiBrWindowImp& late = OpenWindow("Late");
  ASSERT_TRUE(late.Close(true));
  browsertest::Pump();
  // The saved state reads back without an error, and the state taken now is the same: the harness
  // window (shown again by now) and the closed one are left out.
  EXPECT_FALSE(Play());
  EXPECT_TRUE(ReplayErrors().empty());
  ASSERT_EQ(DataFiles("app").size(), 2);
  EXPECT_EQ(FileText(NewStateFile("app", recorded)), FileText(recorded));
  EXPECT_TRUE(tools.IsVisible()); // shown again once the playback ended
}

struct UnreadableCase {
  const char* name;
  const char* text; //!< the saved state's new contents; null: the file is removed
};

const UnreadableCase kUnreadableCases[] = {
    {"ASyntaxError", "Window {\n Name( \"Orders\"\n"},
    {"AnUnknownElement", "Nowhere( 3 )\n"},
    {"AMissingFile", nullptr},
};

class UnreadableStateTest : public CheckpointReplayTest, public ::testing::WithParamInterface<UnreadableCase> {};

TEST_P(UnreadableStateTest, BecomesOneMessageRowAndIsNotCompared) {
  StartSuite();
  OpenWindow("Orders");
  ASSERT_TRUE(Begin(1));
  const std::string saved = Text(Events()[0], T::kFileName);
  QFile::remove(QString::fromStdString(saved));
  if (GetParam().text) {
    QFile file(QString::fromStdString(saved));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write(GetParam().text), 0);
  }
  EXPECT_TRUE(Play());
  const auto errors = ReplayErrors();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_EQ(errors[0].first, R::kErrorMessage);
  EXPECT_FALSE(errors[0].second.empty());
  if (!GetParam().text) {
    EXPECT_NE(errors[0].second.find(saved), std::string::npos) << errors[0].second;
  }
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
}

INSTANTIATE_TEST_SUITE_P(Saved, UnreadableStateTest, ::testing::ValuesIn(kUnreadableCases),
                         [](const ::testing::TestParamInfo<UnreadableCase>& info) { return info.param.name; });

TEST_F(CheckpointReplayTest, AWindowStateOfTheMainWindowIsReportedAndPlaybackGoesOn) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  AddEvent(R::kEventWindow, {{T::kFileName, "nothing.tmp"}});
  AddEvent(R::kEventWindow, {{T::kFileName, "nothing.tmp"}});
  EXPECT_TRUE(Play());
  const auto errors = ReplayErrors();
  ASSERT_EQ(errors.size(), 2U); // the second row was played too
  EXPECT_EQ(errors[0].first, R::kErrorMessage);
  EXPECT_NE(errors[0].second.find(R::kMainWindowName), std::string::npos) << errors[0].second;
  EXPECT_EQ(DataFiles("win").size(), 0); // nothing was taken
}

TEST_F(CheckpointReplayTest, AWindowStateIsTakenAgainIntoANewFileOfTheSameContents) {
  StartSuite();
  XiBrWindowImp& window = OpenWindow("Orders");
  ASSERT_TRUE(Begin(1));
  XinWindowFocusSet(window.GetNativeWindow());
  ASSERT_TRUE(QTest::qWaitFor([&] {
    browsertest::Pump();
    return XinActiveWindowGet() == window.GetNativeWindow();
  })) << "the window did not become the active one";
  recorder_->CheckpointWindow();
  ASSERT_EQ(DataFiles("win").size(), 1);
  const QString recorded = DataPath(DataFiles("win").front());
  EXPECT_FALSE(Play());
  EXPECT_TRUE(ReplayErrors().empty());
  ASSERT_EQ(DataFiles("win").size(), 2);
  EXPECT_EQ(FileText(NewStateFile("win", recorded)), FileText(recorded));
}

TEST_F(CheckpointReplayTest, TheDatabaseCopyIsPutBackAndTheDatabaseOpenedAgainWhereItWas) {
  StartWithShop();
  AddCustomer(1);
  ASSERT_TRUE(Begin(1));
  recorder_->CheckpointDatabase(XiString("Shop"));
  ASSERT_EQ(DataFiles("Shop").size(), 4); // the copy's file set
  AddCustomer(2);
  ASSERT_EQ(Customers(), (std::vector<int32_t>{1, 2}));
  const QString before = QDir::currentPath();
  EXPECT_FALSE(Play());
  EXPECT_TRUE(ReplayErrors().empty());
  ASSERT_TRUE(Shop()->IsOpen());
  EXPECT_EQ(Customers(), std::vector<int32_t>{1});
  EXPECT_EQ(QDir::currentPath(), before);
  EXPECT_EQ(DataFiles("Shop").size(), 4); // the saved copy stays for the next playback
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

TEST_F(CheckpointReplayTest, ACopyThatCannotBePutBackLeavesTheLiveDatabaseWholeAndIsReported) {
  StartWithShop();
  AddCustomer(1);
  ASSERT_TRUE(Begin(1));
  recorder_->CheckpointDatabase(XiString("Shop"));
  AddEvent(R::kEventDatabase, {{T::kDatabaseName, "Nowhere"}, {T::kCopyFileName, "Shop0000"}});
  AddCustomer(2);
  ASSERT_TRUE(QFile::remove(DataPath("Shop0000.idx")));
  EXPECT_TRUE(Play());
  const auto errors = ReplayErrors();
  ASSERT_EQ(errors.size(), 1U) << errors.back().second; // the unknown database does nothing
  EXPECT_EQ(errors[0].first, R::kErrorMessage);
  EXPECT_NE(errors[0].second.find("Shop0000"), std::string::npos) << errors[0].second;
  ASSERT_TRUE(Shop()->IsOpen());
  EXPECT_EQ(Customers(), (std::vector<int32_t>{1, 2}));
  EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
}

} // namespace recorderreplaytest
