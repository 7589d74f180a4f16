// The test-suite tables found in a real project on the file database, the
// controller's states with its menu groups and status texts, and the rows of
// recorded events: synthetic native events of every kind, the timing modes,
// real mouse and key input on an offscreen browser window, the answers of the
// dialogs (shown for real and answered as a user would), the removal of the
// recorder's own menu commands and the ReplayError writers.
#include "recorder/tests/RecorderTestSupport.h"

#include "host/frame/CMainFrame.h"
#include "host/menus/XinToolBars.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <thread>

namespace recorderstatetest {

using recordertest::RecorderTest;
using T = XiBrTestSuiteTables;
using R = XiBrTestRecorderImp;

//! Runs the action on the modal window that opens next, from a timer inside its loop.
void OnNextModal(std::function<void(QWidget*)> action) {
  // The timer has no parent and lives on the heap because it must outlast this call: it only fires
  // once the dialog's own event loop runs, after the caller has gone on to the blocking call. The
  // connected function holds the pointer and disposes of it.
  auto* timer = new QTimer;
  timer->setInterval(10);
  // The action is copied into the connection, so a temporary may be passed in. What the action
  // itself captures by reference must stay alive until the dialog has closed, which holds as long
  // as the caller opens the dialog from the same scope.
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* dialog = QApplication::activeModalWidget();
    // With no modal window yet the timer simply keeps running and looks again 10 ms later. If no
    // dialog ever opens, it goes on polling and would answer the first modal window of later code.
    if (!dialog)
      return;
    // Stopped before the action runs, so that the action happens once even if it spins an event
    // loop of its own. The timer is the sender of the signal being handled, hence deleteLater and
    // not delete.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  // Call this before the statement that shows the dialog: that statement does not return until the
  // dialog is closed.
  timer->start();
}

// Finds the button by its Qt object name at any depth below the dialog. The result is null when no
// push button has that name, and the callers click it unchecked, so the id must be one the dialog
// really uses.
QPushButton* DialogButton(QWidget* dialog, const char* id) {
  return dialog->findChild<QPushButton*>(QString::fromLatin1(id));
}

// Starts from a value-initialised event, so a test sets just the type and the fields it is about.
XinEvent Native(int32_t type) {
  XinEvent event{};
  event.type = type;
  return event;
}

// ---- the tables

TEST_F(RecorderTest, TheSuitesTablesAndColumnsAreFoundAndTheDataFolderIsMade) {
  // StartSuite leaves recorder_ ready for use. Tests that go through StartApplication instead
  // fetch it themselves with XiBrTestRecorderImp::Of.
  StartSuite();
  const XiBrTestSuiteTables& tables = recorder_->GetTables();
  for (const XiBrTestTable* table : {&tables.events, &tables.cycles, &tables.replayErrors, &tables.testItems}) {
    EXPECT_TRUE(table->IsResolved()) << table->Name();
    EXPECT_EQ(table->FirstMissingColumn(), nullptr) << table->Name();
  }
  // schemas is judged by its truth value alone and stands outside the loop above: a suite may do
  // without it, and it is then false.
  EXPECT_TRUE(tables.schemas);
  EXPECT_TRUE(tables.cycles.Table()->FindForeignKey(XiString("TestCycleSubItem2TestSubItem")));
  // Column() turns the recorder's own index of a column into its position in the table as found in
  // the database. The numbers here are such positions, so inserting a column into the suite's
  // schema shifts them.
  EXPECT_EQ(tables.events.Column(T::kChosenColor), 30);
  EXPECT_EQ(tables.cycles.Column(T::kCycleTestStatus), 5);
  EXPECT_EQ(tables.replayErrors.Column(T::kErrorType), 1); // behind the table's own key
  EXPECT_EQ(recorder_->GetDataFolder().ToQString(), QDir::cleanPath(folder_.path() + "/TestSuiteData"));
  EXPECT_TRUE(QFileInfo(recorder_->GetDataFolder().ToQString()).isDir());
  EXPECT_TRUE(recorder_->UsesDatabase(*SuiteDatabase()));
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
}

TEST_F(RecorderTest, ResolvingTheSuitesDatabaseAgainMakesANewRecorderOnTheNewTables) {
  StartApplication();
  AddDefinition("KRTestSuite", kFileKind, "suite");
  AddDefinition("Shop", kFileKind, "shop");
  ASSERT_TRUE(application_->GetContext()->PrepareDatabases(sink_));
  // The recorder made for the first database objects. The comparisons below go by object identity,
  // through Get().
  const XiBrTestController kept = application_->GetTestController();
  XiDbDatabase shop;
  // The position of a definition in the context is not relied on, so the database is looked up by
  // name. An unknown name leaves shop empty, which the next assertion catches before it is used.
  for (int32_t index = 0; index < application_->GetContext()->GetDefinitionCount(); ++index)
    if (application_->GetContext()->DefinitionAt(index).name == XiString("Shop"))
      shop = application_->GetContext()->DefinitionAt(index).database;
  ASSERT_TRUE(shop);
  // The new database object opens the files again: the old one lets them go first.
  ASSERT_TRUE(shop->Close(false));
  ASSERT_TRUE(application_->ResolveDatabase(shop, XiBrDatabaseDefinition::kKindFile));
  EXPECT_EQ(application_->GetTestController().Get(), kept.Get()); // another database: the same recorder
  // Holds the former database object, so that after the second ResolveDatabase it can be told
  // apart from the one that replaced it.
  const XiDbDatabase old = SuiteDatabase();
  ASSERT_TRUE(old->Close(false));
  ASSERT_TRUE(application_->ResolveDatabase(old, XiBrDatabaseDefinition::kKindFile));
  // This must hold before the next check means anything: a new recorder is only expected because
  // the suite's database object has changed.
  ASSERT_NE(SuiteDatabase().Get(), old.Get());
  EXPECT_NE(application_->GetTestController().Get(), kept.Get());
  // recorder_ still points to the recorder of the former database here, so it is fetched again
  // before it is used.
  recorder_ = XiBrTestRecorderImp::Of(*application_);
  ASSERT_NE(recorder_, nullptr);
  EXPECT_TRUE(recorder_->UsesDatabase(*SuiteDatabase()));
}

TEST_F(RecorderTest, SchemasListsTheKindOneSchemasButTheLocalOneComparedExactly) {
  StartApplication();
  // Of the four definitions, this one is of the file kind and therefore not listed. Of the other
  // three, the exact spelling KRTestSuite.KRTestLocalOne is left out while its lower-case twin
  // stays; a comparison that ignored case would drop both and leave only Shop.
  AddDefinition("KRTestSuite", kFileKind, "suite");
  AddDefinition("Shop", kListedKind, "shop");
  AddDefinition("KRTestSuite.KRTestLocalOne", kListedKind, "local");
  AddDefinition("krtestsuite.krtestlocalone", kListedKind, "other");
  (void)application_->GetContext()->PrepareDatabases(sink_);
  recorder_ = XiBrTestRecorderImp::Of(*application_);
  ASSERT_NE(recorder_, nullptr);
  XiBrTestTable schemas;
  // The order of this list sets the indexes used on the rows below: 0 is Note and 1 is SchemaName,
  // wherever the two stand in the table itself.
  const char* const columns[] = {"Note", "SchemaName"};
  ASSERT_TRUE(schemas.Resolve(application_->GetContext().Get(), "KRTestSuite.Schemas", columns));
  std::vector<std::string> names;
  for (const XiDbRow& row : Records(schemas)) {
    names.emplace_back(schemas.GetText(*row, 1).GetText());
    EXPECT_TRUE(schemas.IsNull(*row, 0));
  }
  // The order in which the rows are stored is not part of the test. Sorting by bytes puts the
  // capital S of Shop before the small k.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Shop", "krtestsuite.krtestlocalone"}));
}

TEST_F(RecorderTest, ASuiteWithoutSchemasOrTestItemStillRecords) {
  // The names given to SuiteSchema are those left out of the suite. These two tables are optional,
  // whereas leaving out an entry of kMissingCases makes the recorder refuse to begin.
  StartSuite(recordertest::SuiteSchema({"Schemas", "TestItem"}));
  EXPECT_FALSE(recorder_->GetTables().schemas);
  EXPECT_FALSE(recorder_->GetTables().testItems.IsResolved());
  ASSERT_TRUE(Begin(1));
  EXPECT_EQ(EventTypes(), std::vector<int32_t>{R::kEventAllWindows});
}

TEST_F(RecorderTest, AnExistingDataFolderIsKeptAsItIs) {
  // Folder and file are made before StartSuite, since the start is what creates the folder when
  // there is none. The file surviving shows that an existing folder is neither emptied nor
  // replaced.
  ASSERT_TRUE(QDir(folder_.path()).mkpath("TestSuiteData"));
  Write("TestSuiteData/kept.txt", "kept");
  StartSuite();
  EXPECT_TRUE(QFile::exists(folder_.path() + "/TestSuiteData/kept.txt"));
}

struct MissingCase {
  // Becomes the suffix of the generated test's name, so it may hold only letters and digits and
  // must be unique in the table.
  const char* name;
  // Given to SuiteSchema as either a table or a table and column joined by a dot.
  const char* leftOut;
  // The part of the refusal that names what is lacking; the rest of the sentence is the same for a
  // table and for a column.
  const char* message;
};

const MissingCase kMissingCases[] = {
    {"NoEventTable", "TestSubItem", "TestSubItem"},
    {"NoCycleTable", "TestCycleSubItem", "TestCycleSubItem"},
    {"NoEventKeyColumn", "TestSubItem.EventKey", "TestSubItem.EventKey"},
    {"NoTestStatusColumn", "TestCycleSubItem.TestStatus", "TestCycleSubItem.TestStatus"},
};

class RecorderMissingTest : public RecorderTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(RecorderMissingTest, RefusesToBeginWithAMessageAndWritesNothing) {
  StartSuite(recordertest::SuiteSchema({GetParam().leftOut}));
  // Dropped so that the check below sees only what Begin itself would switch.
  application_->groups.clear();
  EXPECT_FALSE(Begin(3));
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
  // Exactly one line is expected, so the start has to be silent as well. The assertion also guards
  // the access to the first line.
  ASSERT_EQ(lines_->lines.size(), 1U);
  EXPECT_EQ(lines_->lines[0], std::string("101: The test suite \"KRTestSuite\" lacks ") + GetParam().message +
                                  ": nothing is recorded.");
  EXPECT_TRUE(Events().empty());
  EXPECT_TRUE(Cycles().empty());
  EXPECT_TRUE(application_->groups.empty());
  // Nothing is recorded while it stays idle.
  recorder_->RecordNativeEvent(XinMainWindowGet(), Native(XinEventClose));
  // A close request gives a row while recording, as the CloseRequest case shows, so an empty list
  // here comes from the idle state and not from the choice of event.
  EXPECT_TRUE(Events().empty());
}

INSTANTIATE_TEST_SUITE_P(Suites, RecorderMissingTest, ::testing::ValuesIn(kMissingCases),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- states, menu groups, status texts

TEST_F(RecorderTest, BeginRecordingStartsWithTheAllWindowsCheckpointAndSwitchesTheMenus) {
  StartSuite();
  XinStatusBarTextSet("Ready");
  ASSERT_TRUE(Begin(1));
  EXPECT_EQ(recorder_->GetState(), R::kRecording);
  EXPECT_STREQ(XinStatusBarTextGet(), "Recording");
  // Each entry is a group's tag followed by + or -, and the vector is compared in order. It was
  // not cleared after StartSuite, so the start must not have switched any group.
  EXPECT_EQ(application_->groups, (std::vector<std::string>{"32183+", "32186+", "32184-", "32187-"}));
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 1U);
  // Sequence numbers go in steps of ten: the checkpoint takes 10, and the next event will take 20.
  // The cycle row below carries the same number as its event row.
  EXPECT_EQ(Number(events[0], T::kTestSubItemSequenceNbr), 10);
  EXPECT_EQ(Number(events[0], T::kEventType), R::kEventAllWindows);
  EXPECT_EQ(Text(events[0], T::kEventWindow), "TaskWindow");
  // The main window has instance -1; browser windows are counted from 1.
  EXPECT_EQ(Number(events[0], T::kEventWindowInstance), -1);
  EXPECT_EQ(Text(events[0], T::kApplicationID), "App");
  EXPECT_TRUE(Null(events[0], T::kEventTime)); // mode 1 times nothing
  // The column holds the full path of the checkpoint's file, which is why it can be tested for
  // existence and for its folder directly.
  const QFileInfo file(QString::fromStdString(Text(events[0], T::kFileName)));
  EXPECT_TRUE(file.exists());
  EXPECT_TRUE(file.fileName().startsWith("app"));
  EXPECT_EQ(file.absolutePath(), recorder_->GetDataFolder().ToQString());
  const std::vector<XiDbRow> cycles = Cycles();
  ASSERT_EQ(cycles.size(), 1U);
  // Number, Text and Null are used for rows of the event table. Rows of other tables are read
  // through their own XiBrTestTable, because a column index only has meaning together with its
  // table.
  const XiBrTestTable& cycle = recorder_->GetTables().cycles;
  EXPECT_EQ(cycle.GetNumber(*cycles[0], T::kCycleSequenceNbr), 10);
  EXPECT_STREQ(cycle.GetText(*cycles[0], T::kCycleTestStatus).GetText(), "Not Tested");
  EXPECT_STREQ(cycle.GetText(*cycles[0], T::kCycleBuildID).GetText(), "Build");
  EXPECT_STREQ(cycle.GetText(*cycles[0], T::kCycleTestCycleID).GetText(), "Cycle");
  EXPECT_EQ(recorder_->GetNextSequenceNumber(), 20);

  // While recording or playing back a second begin changes nothing.
  EXPECT_FALSE(Begin(3));
  // Begin(3) was refused before it touched the mode, so the mode is still that of the running
  // recording.
  EXPECT_EQ(recorder_->GetMode(), 1);
  // The state is set directly: the refusal depends on the state alone, and no playback has to run
  // for it.
  recorder_->SetState(R::kPlayingBack);
  EXPECT_FALSE(Begin(3));
  recorder_->SetState(R::kRecording);
  // A refused begin writes no second checkpoint.
  EXPECT_EQ(Events().size(), 1U);
}

TEST_F(RecorderTest, PauseResumeAndEndSwitchTheStateTheMenusAndTheStatusText) {
  StartSuite();
  // This is the text EndRecording has to bring back, so it is set before Begin replaces it.
  XinStatusBarTextSet("Ready");
  ASSERT_TRUE(Begin(1));
  // Drops the four entries written by Begin; the list below then starts with the pause.
  application_->groups.clear();
  recorder_->PauseRecording(0, false);
  EXPECT_EQ(recorder_->GetState(), R::kPaused);
  EXPECT_STREQ(XinStatusBarTextGet(), "Recording paused");
  // Paused, nothing of the user's is recorded.
  recorder_->RecordNativeEvent(XinMainWindowGet(), Native(XinEventClose));
  recorder_->ResumeRecording();
  EXPECT_EQ(recorder_->GetState(), R::kRecording);
  EXPECT_STREQ(XinStatusBarTextGet(), "Recording");
  recorder_->EndRecording();
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
  EXPECT_STREQ(XinStatusBarTextGet(), "Ready");
  // Each change of state reports all four groups in the same order, even those that keep their
  // setting: 32184 is "-" after the pause and again after the resume. Recording gives + + - -,
  // paused - - - +, and idle - - + -.
  EXPECT_EQ(application_->groups, (std::vector<std::string>{"32183-", "32186-", "32184-", "32187+",   // pause
                                                            "32183+", "32186+", "32184-", "32187-",   // resume
                                                            "32183-", "32186-", "32184+", "32187-"})); // end
  // Just the checkpoint is left: the close request came while paused, and pausing, resuming and
  // ending write no rows of their own.
  EXPECT_EQ(EventTypes(), std::vector<int32_t>{R::kEventAllWindows});
  // A pause from the idle state pauses all the same.
  recorder_->PauseRecording(0, false);
  EXPECT_EQ(recorder_->GetState(), R::kPaused);
}

TEST_F(RecorderTest, TheRecorderIsTheApplicationsControllerAndKeepsItsMenuGroupsInTheMenus) {
  StartSuite();
  EXPECT_EQ(application_->GetTestController().Get(), recorder_); // made once
  EXPECT_TRUE(recorder_->IsKindOf(XiBrTestControllerImp::StaticClassId()));
  ASSERT_TRUE(Begin(1));
  EXPECT_TRUE(application_->GetTestController()->IsRecording());
}

// ---- native events

struct NativeCase {
  const char* name;
  // Filled by position, so the order of the native fields matters. Size, wheel and mouse events
  // put the vertical value first: a size ending in 300, 400 is recorded as X 400 and Y 300. A move
  // puts the horizontal value first, so -5, 70 stays X -5 and Y 70.
  XinEvent event;
  // One native control event gives several types. The second number of its initialiser decides: 13
  // is a folder tab, 7 and 8 are the scroll bars, 4 a push button, 6 a check box and 5 a radio
  // button. The first number is the control's id.
  int32_t type;                               //!< the EventType, 0 when nothing is recorded
  // On/off fields are packed into one number with the weights 1, 2 and 4. The Character case has
  // 1, 0, 1 after its key and gives a key mode of 1 + 4 = 5; the MenuCommand case has 1, 1 and
  // gives 3. In the Wheel case 1, 0 gives the key mode 1, and the following 1, 0, 1 gives the
  // button value 5.
  std::vector<std::pair<int32_t, int32_t>> columns; //!< further columns and their numbers
};

// Builds an event in a single expression, which lets the cases stand in a constant table. The type
// is set before fill runs.
XinEvent Make(int32_t type, const std::function<void(XinEvent&)>& fill) {
  XinEvent event = Native(type);
  fill(event);
  return event;
}

const NativeCase kNativeCases[] = {
    {"Activated", Make(XinEventFocus, [](XinEvent& e) { e.focus.active = 1; }), R::kEventActivated, {}},
    {"FocusLost", Make(XinEventFocus, [](XinEvent& e) { e.focus.active = 0; }), 0, {}},
    {"Moved", Make(XinEventMove, [](XinEvent& e) { e.move = {-5, 70}; }), R::kEventMoved,
     {{T::kEventMouseX, -5}, {T::kEventMouseY, 70}}},
    {"Sized", Make(XinEventSize, [](XinEvent& e) { e.size = {0, 1, 300, 400}; }), R::kEventSized,
     {{T::kEventMinimize, 0}, {T::kEventControlTabChanging, 1}, {T::kEventMouseX, 400}, {T::kEventMouseY, 300}}},
    {"CloseRequest", Native(XinEventClose), R::kEventCloseRequest, {}},
    {"Character", Make(XinEventChar, [](XinEvent& e) { e.key = {97, 1, 0, 1, 0}; }), R::kEventCharacter,
     {{T::kEventKey, 97}, {T::kEventKeyMode, 5}}},
    {"KeyWithoutCharacter", Make(XinEventKey, [](XinEvent& e) { e.key = {0x70, 0, 1, 0, 0}; }), R::kEventKey,
     {{T::kEventKey, 0x70}, {T::kEventKeyMode, 2}}},
    {"MenuCommand", Make(XinEventMenuCommand, [](XinEvent& e) { e.command = {32001, 1, 1}; }),
     R::kEventMenuCommand, {{T::kEventMenuTag, 32001}, {T::kEventKeyMode, 3}}},
    {"FolderTab", Make(XinEventControl, [](XinEvent& e) { e.control = {12, 13, nullptr, 3, 1, 0}; }),
     R::kEventFolderTab, {{T::kEventControlID, 12}, {T::kEventControlTabID, 3}, {T::kEventControlTabChanging, 1}}},
    {"HorizontalScroll", Make(XinEventControl, [](XinEvent& e) { e.control = {7, 7, nullptr, 5, 250, 0}; }),
     R::kEventHScroll,
     {{T::kEventControlID, 7}, {T::kEventControlScrollPosition, 250}, {T::kEventControlScrollAction, 5}}},
    {"VerticalScroll", Make(XinEventControl, [](XinEvent& e) { e.control = {8, 8, nullptr, 2, 9, 0}; }),
     R::kEventVScroll,
     {{T::kEventControlID, 8}, {T::kEventControlScrollPosition, 9}, {T::kEventControlScrollAction, 2}}},
    {"PushButton", Make(XinEventControl, [](XinEvent& e) { e.control = {40, 4, nullptr, 0, -1, 0}; }),
     R::kEventPushButton, {{T::kEventControlID, 40}}},
    {"CheckBox", Make(XinEventControl, [](XinEvent& e) { e.control = {41, 6, nullptr, 0, -1, 0}; }),
     R::kEventCheckBox, {{T::kEventControlID, 41}}},
    {"RadioButton", Make(XinEventControl, [](XinEvent& e) { e.control = {42, 5, nullptr, 0, -1, 0}; }),
     R::kEventRadioButton, {{T::kEventControlID, 42}}},
    {"Wheel", Make(XinEventMouseWheel, [](XinEvent& e) { e.wheel = {1, 0, 1, 0, 1, -120, 33, 44}; }),
     R::kEventMouse,
     {{T::kEventMouseType, R::kMouseWheel}, {T::kEventKeyMode, 1}, {T::kEventMouseButton, 5},
      {T::kEventMouseDelta, -120}, {T::kEventMouseX, 44}, {T::kEventMouseY, 33}}},
    {"DoubleClick", Make(XinEventMouseDouble, [](XinEvent& e) { e.mouse = {20, 30, 0, 1, 1, 1, nullptr}; }),
     R::kEventMouse,
     {{T::kEventMouseType, R::kMouseDouble}, {T::kEventMouseX, 30}, {T::kEventMouseY, 20},
      {T::kEventKeyMode, 6}, {T::kEventMouseButton, 1}}},
    {"Timer", Make(XinEventTimer, [](XinEvent& e) { e.timer.id = 4; }), 0, {}},
};

class RecorderNativeTest : public RecorderTest, public ::testing::WithParamInterface<NativeCase> {};

TEST_P(RecorderNativeTest, TheEventBecomesOneRowPairWithItsColumns) {
  StartSuite();
  // Mode 1 writes the checkpoint as row 10, so the event under test is events[1] with number 20.
  ASSERT_TRUE(Begin(1));
  recorder_->RecordNativeEvent(XinMainWindowGet(), GetParam().event);
  const std::vector<XiDbRow> events = Events();
  // An event that is not recorded must not use up a number either: the next one is still 20.
  if (GetParam().type == 0) {
    EXPECT_EQ(events.size(), 1U);
    EXPECT_EQ(recorder_->GetNextSequenceNumber(), 20);
    return;
  }
  // Event rows and cycle rows grow together, one of each for the checkpoint and one of each for
  // the event.
  ASSERT_EQ(events.size(), 2U);
  ASSERT_EQ(Cycles().size(), 2U);
  const XiDbRow& row = events[1];
  EXPECT_EQ(Number(row, T::kTestSubItemSequenceNbr), 20);
  EXPECT_EQ(Number(row, T::kEventType), GetParam().type);
  EXPECT_EQ(Text(row, T::kEventWindow), "TaskWindow");
  for (const auto& [column, number] : GetParam().columns)
    EXPECT_EQ(Number(row, column), number) << T::kEventColumns[column];
  // Mode 1 leaves the time null, and the file name is a column used by checkpoints and dialogs, so
  // it must be null for every native event in the table.
  EXPECT_TRUE(Null(row, T::kEventTime));
  EXPECT_TRUE(Null(row, T::kFileName));
}

INSTANTIATE_TEST_SUITE_P(Events, RecorderNativeTest, ::testing::ValuesIn(kNativeCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A mouse event at a point, with h taking x and v taking y. Named fields are used here, so the
// order of the native initialiser does not matter.
XinEvent Mouse(int32_t type, int32_t x, int32_t y) {
  XinEvent event = Native(type);
  event.mouse.h = x;
  event.mouse.v = y;
  return event;
}

// Blocks the thread without running the event loop. sleep_for waits at least as long as asked and
// possibly much longer, so the tests put lower bounds on times and never expect an exact value.
void Wait(int milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

TEST_F(RecorderTest, ModeOneRecordsNoMoveAndNoTime) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  XinWindow* main = XinMainWindowGet();
  // Both moves are dropped, the one before the button down and the one during the drag. With the
  // checkpoint this leaves three rows.
  for (const int32_t type : {XinEventMouseMove, XinEventMouseDown, XinEventMouseMove, XinEventMouseUp})
    recorder_->RecordNativeEvent(main, Mouse(type, 5, 6));
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 3U);
  EXPECT_EQ(Number(events[1], T::kEventMouseType), R::kMouseDown);
  EXPECT_EQ(Number(events[2], T::kEventMouseType), R::kMouseUp);
  for (const XiDbRow& row : events)
    EXPECT_TRUE(Null(row, T::kEventTime));
}

TEST_F(RecorderTest, ModeTwoTimesOnlyTheDragFromItsButtonDown) {
  StartSuite();
  ASSERT_TRUE(Begin(2));
  XinWindow* main = XinMainWindowGet();
  recorder_->RecordNativeEvent(main, Mouse(XinEventMouseMove, 1, 1)); // no button down: not recorded
  Wait(40);
  recorder_->RecordNativeEvent(main, Mouse(XinEventMouseDown, 2, 2));
  Wait(40);
  recorder_->RecordNativeEvent(main, Mouse(XinEventMouseMove, 3, 3));
  Wait(40);
  recorder_->RecordNativeEvent(main, Mouse(XinEventMouseUp, 4, 4));
  recorder_->RecordNativeEvent(main, Native(XinEventClose)); // after the drag: no time
  const std::vector<XiDbRow> events = Events();
  // Checkpoint, button down, move, button up and close request; the move made before the button
  // went down has no row.
  ASSERT_EQ(events.size(), 5U);
  EXPECT_TRUE(Null(events[0], T::kEventTime));
  EXPECT_TRUE(Null(events[1], T::kEventTime)); // the button down restarts the clock
  ASSERT_FALSE(Null(events[2], T::kEventTime));
  ASSERT_FALSE(Null(events[3], T::kEventTime));
  const int32_t move = Number(events[2], T::kEventTime), up = Number(events[3], T::kEventTime);
  EXPECT_GE(move, 40);
  EXPECT_LT(move, 2000); // from the button down, not from the begin
  // Times count from the button down and not from the preceding event. With 40 ms before each, the
  // move is at 40 or later and the button up at 80 or later.
  EXPECT_GE(up, move + 40);
  EXPECT_TRUE(Null(events[4], T::kEventTime));
}

TEST_F(RecorderTest, ModeThreeTimesEveryEventFromTheBeginThroughAPause) {
  StartSuite();
  ASSERT_TRUE(Begin(3));
  XinWindow* main = XinMainWindowGet();
  recorder_->RecordNativeEvent(main, Mouse(XinEventMouseMove, 1, 1));
  // The clock runs on through the pause: the 60 ms spent paused must show up in the time of the
  // close request recorded after the resume.
  recorder_->PauseRecording(0, false);
  Wait(60);
  recorder_->ResumeRecording();
  recorder_->RecordNativeEvent(main, Native(XinEventClose));
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 3U);
  EXPECT_EQ(Number(events[1], T::kEventMouseType), R::kMouseMove); // moves are recorded
  for (const XiDbRow& row : events)
    EXPECT_FALSE(Null(row, T::kEventTime));
  EXPECT_GE(Number(events[2], T::kEventTime), Number(events[1], T::kEventTime) + 60);
}

TEST_F(RecorderTest, TheWindowColumnsNameTheBrowserWindowAndItsInstance) {
  StartSuite();
  // Two windows with the same name, so only the instance number can tell their rows apart. They
  // get 1 and 2.
  XiBrWindowImp& first = OpenWindow("Orders");
  XiBrWindowImp& second = OpenWindow("Orders");
  ASSERT_TRUE(Begin(1));
  recorder_->RecordNativeEvent(first.GetNativeWindow(), Native(XinEventClose));
  recorder_->RecordNativeEvent(second.GetNativeWindow(), Native(XinEventClose));
  recorder_->RecordNativeEvent(XinScreenWindowGet(), Native(XinEventClose)); // no framework window
  const std::vector<XiDbRow> events = Events();
  // The checkpoint and all three requests. The event on the screen window is recorded too, with
  // both window columns null.
  ASSERT_EQ(events.size(), 4U);
  EXPECT_EQ(Text(events[1], T::kEventWindow), "Orders");
  EXPECT_EQ(Number(events[1], T::kEventWindowInstance), 1);
  EXPECT_EQ(Text(events[2], T::kEventWindow), "Orders");
  EXPECT_EQ(Number(events[2], T::kEventWindowInstance), 2);
  EXPECT_TRUE(Null(events[3], T::kEventWindow));
  EXPECT_TRUE(Null(events[3], T::kEventWindowInstance));
}

TEST_F(RecorderTest, RealMouseAndKeyInputOnABrowserWindowIsRecordedThroughTheApplication) {
  StartSuite();
  XiBrWindowImp& window = OpenWindow("Orders");
  // The Qt widget that takes the window's input. Feeding it through QTest sends the events along
  // the normal path, where the other tests call RecordNativeEvent themselves.
  QWidget* input = XinInputWidget(window.GetNativeWindow());
  ASSERT_NE(input, nullptr);
  // Mode 3 times every event, which the check on the button up's time relies on.
  ASSERT_TRUE(Begin(3));
  QTest::mousePress(input, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 30));
  QTest::mouseRelease(input, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 30));
  input->setFocus();
  QTest::keyClick(input, Qt::Key_A);
  // Lets pending events be handled before the rows are read.
  browsertest::Pump();
  // Real input can bring further events, such as moves or an activation, and mode 3 records those
  // as well. Rows are therefore picked by type and not by their position.
  std::vector<XiDbRow> downs, ups, characters;
  for (const XiDbRow& row : Events()) {
    if (Number(row, T::kEventType) == R::kEventMouse && Number(row, T::kEventMouseType) == R::kMouseDown)
      downs.push_back(row);
    if (Number(row, T::kEventType) == R::kEventMouse && Number(row, T::kEventMouseType) == R::kMouseUp)
      ups.push_back(row);
    if (Number(row, T::kEventType) == R::kEventCharacter)
      characters.push_back(row);
  }
  ASSERT_EQ(downs.size(), 1U);
  ASSERT_EQ(ups.size(), 1U);
  EXPECT_EQ(Text(downs[0], T::kEventWindow), "Orders");
  EXPECT_EQ(Number(downs[0], T::kEventWindowInstance), 1);
  EXPECT_EQ(Number(downs[0], T::kEventMouseX), 20);
  EXPECT_EQ(Number(downs[0], T::kEventMouseY), 30);
  // The left button is recorded as 0, and the Shift held during the click gives the key mode 1.
  EXPECT_EQ(Number(downs[0], T::kEventMouseButton), 0);
  EXPECT_EQ(Number(downs[0], T::kEventKeyMode), 1);
  EXPECT_FALSE(Null(ups[0], T::kEventTime));
  // Compares the order only: other rows may lie between the button down and the button up.
  EXPECT_GT(Number(ups[0], T::kTestSubItemSequenceNbr), Number(downs[0], T::kTestSubItemSequenceNbr));
  ASSERT_EQ(characters.size(), 1U);
  // The key is clicked without Shift, so the character is the small letter.
  EXPECT_EQ(Number(characters[0], T::kEventKey), 'a');
  EXPECT_EQ(Text(characters[0], T::kEventWindow), "Orders");
  // Every event row has its cycle row.
  EXPECT_EQ(Cycles().size(), Events().size());
}

// ---- dialogs

TEST_F(RecorderTest, AQuestionIsShownAndItsLabelsTextAndAnswerRecorded) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // Must be armed before Ask, which does not return until this click closes the dialog.
  OnNextModal([](QWidget* dialog) { DialogButton(dialog, "1003")->click(); });
  EXPECT_EQ(application_->Ask("Yes", "No", nullptr, "Save %s?", "it"), 1);
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 2U);
  const XiDbRow& row = events[1];
  EXPECT_EQ(Number(row, T::kEventType), R::kEventDialog);
  // The column that holds the kind of mouse event in a mouse row holds the kind of dialog in a
  // dialog row, so it can only be read together with the event type.
  EXPECT_EQ(Number(row, T::kEventMouseType), R::kDialogAsk);
  // The text is recorded after formatting: "Save %s?" with "it" becomes "Save it?".
  EXPECT_EQ(Text(row, T::kDialogTitle), "Save it?");
  // The labels of the buttons go to the three file name columns in order. The third label was
  // passed as null, and its column is null too.
  EXPECT_EQ(Text(row, T::kFileName), "Yes");
  EXPECT_EQ(Text(row, T::kCopyFileName), "No");
  EXPECT_TRUE(Null(row, T::kFinalFileName));
  EXPECT_EQ(Number(row, T::kEventKey), 1);
  // The answer is kept for the playback as well.
  ASSERT_EQ(recorder_->GetEvents().size(), 1U);
  // One entry against two rows in the table: the checkpoint written by Begin is not in this list.
  EXPECT_EQ(recorder_->GetEvents().front().answer, 1);
}

TEST_F(RecorderTest, NotesAndErrorsAreRecordedBeforeTheyShow) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  size_t rowsWhileShown = 0;
  // Captures by reference, which works because ShowNote returns only after the action has run. The
  // rows are counted while the note is still open: the checkpoint and the note itself make 2.
  OnNextModal([&](QWidget* dialog) {
    rowsWhileShown = Events().size();
    DialogButton(dialog, "1")->click();
  });
  application_->ShowNote("%d rows saved", 3);
  EXPECT_EQ(rowsWhileShown, 2U);
  OnNextModal([](QWidget* dialog) { DialogButton(dialog, "1")->click(); });
  application_->ShowError("%s", "Disk full");
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 3U);
  EXPECT_EQ(Number(events[1], T::kEventMouseType), R::kDialogNote);
  EXPECT_EQ(Text(events[1], T::kDialogTitle), "3 rows saved");
  EXPECT_EQ(Number(events[2], T::kEventMouseType), R::kDialogError);
  EXPECT_EQ(Text(events[2], T::kDialogTitle), "Disk full");
}

TEST_F(RecorderTest, APromptKeepsItsSizeAndTheTextOnlyWhenConfirmed) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // The size of this buffer is what the row records in its key column, hence the 16 below.
  char buffer[16] = "";
  OnNextModal([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("1004"))->setText(QStringLiteral("Lovelace"));
    DialogButton(dialog, "1")->click();
  });
  // A confirmed prompt returns the caller's own buffer, while a cancelled one returns null.
  EXPECT_EQ(application_->Prompt("Name:", buffer, sizeof buffer), buffer);
  OnNextModal([](QWidget* dialog) {
    dialog->findChild<QLineEdit*>(QStringLiteral("1004"))->setText(QStringLiteral("Gauss"));
    DialogButton(dialog, "2")->click();
  });
  // The buffer still holds the text of the first prompt here. Neither that nor the newly typed
  // text may reach the row, as its null file name shows.
  EXPECT_EQ(application_->Prompt("Name:", buffer, sizeof buffer), nullptr);
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 3U);
  EXPECT_EQ(Number(events[1], T::kEventMouseType), R::kDialogPrompt);
  EXPECT_EQ(Text(events[1], T::kDialogTitle), "Name:");
  EXPECT_EQ(Number(events[1], T::kEventKey), 16);
  EXPECT_EQ(Text(events[1], T::kFileName), "Lovelace");
  // For a prompt this column says whether it was confirmed: 1 for the first, 0 for the second.
  EXPECT_EQ(Number(events[1], T::kEventControlScrollAction), 1);
  EXPECT_TRUE(Null(events[2], T::kFileName));
  EXPECT_EQ(Number(events[2], T::kEventControlScrollAction), 0);
}

TEST_F(RecorderTest, TheColourChooserKeepsTheColourAndWhetherOneWasChosen) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // Differs from the colour picked below, so an unchanged variable would be noticed.
  int32_t colour = 0x00102030;
  OnNextModal([](QWidget* dialog) {
    auto* chooser = qobject_cast<QColorDialog*>(dialog);
    // Red, green and blue are packed with red highest: 0x12, 0x34 and 0x56 are recorded as
    // 0x00123456.
    chooser->setCurrentColor(QColor(0x12, 0x34, 0x56));
    chooser->accept();
  });
  EXPECT_TRUE(application_->ChooseColor(0, &colour));
  OnNextModal([](QWidget* dialog) { qobject_cast<QColorDialog*>(dialog)->reject(); });
  // The first argument differs from the value in colour, which shows where the recorded colour
  // comes from: the row has the content of the caller's variable, not this argument.
  EXPECT_FALSE(application_->ChooseColor(0x00FF0000, &colour));
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 3U);
  EXPECT_EQ(Number(events[1], T::kEventMouseType), R::kDialogColour);
  EXPECT_EQ(Number(events[1], T::kChosenColor), 0x00123456);
  EXPECT_EQ(Number(events[1], T::kEventKey), 1);
  EXPECT_EQ(Number(events[2], T::kChosenColor), 0x00123456); // unchanged by the cancel
  EXPECT_EQ(Number(events[2], T::kEventKey), 0);
}

TEST_F(RecorderTest, AFileDialogKeepsItsSpecificationModeAndResult) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  XinFileSpec file{};
  file.extension = "txt";
  // The directory ends with a slash, and the row must repeat it exactly that way.
  std::snprintf(file.directory, sizeof file.directory, "%s/", folder_.path().toLocal8Bit().constData());
  std::snprintf(file.name, sizeof file.name, "%s", "notes.txt");
  OnNextModal([](QWidget* dialog) { qobject_cast<QDialog*>(dialog)->reject(); });
  // The last argument is the mode, found again in the row as 1. The cancelled result is both
  // returned and recorded.
  EXPECT_EQ(application_->ChooseFile("Save notes", &file, 1), kXinDialogCancelled);
  const std::vector<XiDbRow> events = Events();
  ASSERT_EQ(events.size(), 2U);
  const XiDbRow& row = events[1];
  // A file dialog borrows columns of other events: the directory goes to the database name, the
  // mode to the scroll action and the result to the key. The filter was never set, so its column
  // is null.
  EXPECT_EQ(Number(row, T::kEventMouseType), R::kDialogFile);
  EXPECT_EQ(Text(row, T::kDialogTitle), "Save notes");
  EXPECT_EQ(Text(row, T::kFileType), "txt");
  EXPECT_EQ(Text(row, T::kFileName), "notes.txt");
  EXPECT_EQ(Text(row, T::kDatabaseName), folder_.path().toStdString() + "/");
  EXPECT_TRUE(Null(row, T::kFileFilter));
  EXPECT_EQ(Number(row, T::kEventControlScrollAction), 1);
  EXPECT_EQ(Number(row, T::kEventKey), kXinDialogCancelled);
}

// ---- menu commands of the recorder, failed inserts, replay errors

XinEvent Command(int32_t tag) {
  XinEvent event = Native(XinEventMenuCommand);
  event.command.command = tag;
  return event;
}

TEST_F(RecorderTest, EndingThroughItsMenuCommandLeavesThatCommandOutOfTheRecording) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  recorder_->RecordNativeEvent(XinMainWindowGet(), Command(32001));
  recorder_->RecordNativeEvent(XinMainWindowGet(), Command(R::kTagEndRecording));
  // The command's row is written as soon as it arrives, so for the moment there are three:
  // checkpoint, 32001 and the end command.
  ASSERT_EQ(Events().size(), 3U);
  recorder_->EndRecording();
  // EndRecording takes its own command out again, together with the cycle row, and leaves the
  // ordinary command 32001 in place.
  EXPECT_EQ(EventTypes(), (std::vector<int32_t>{R::kEventAllWindows, R::kEventMenuCommand}));
  EXPECT_EQ(Cycles().size(), 2U);
  EXPECT_EQ(Number(Events()[1], T::kEventMenuTag), 32001);
}

TEST_F(RecorderTest, ForgettingACommandNeverReachesAnEarlierRecordingOfTheSameTest) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // Recorded without the checkpoint it asks for, so it remains the last row of the first
  // recording, with number 20.
  recorder_->RecordNativeEvent(XinMainWindowGet(), Command(R::kTagAllWindowsCheckpoint)); // kept: no checkpoint follows
  recorder_->EndRecording();
  ASSERT_EQ(Events().size(), 2U);
  // The second recording of the same test begins with an all-windows checkpoint, which forgets
  // its menu command: the first recording's command stays.
  ASSERT_TRUE(Begin(1));
  const std::vector<XiDbRow> events = Events();
  // Both recordings belong to the same test, so Events() returns the rows of both. Only the
  // survival of the first two is of interest, hence "at least".
  ASSERT_GE(events.size(), 2U);
  EXPECT_EQ(Number(events[1], T::kEventMenuTag), R::kTagAllWindowsCheckpoint);
  EXPECT_EQ(Number(events[1], T::kTestSubItemSequenceNbr), 20);
}

TEST_F(RecorderTest, ACycleRowThatCannotBeStoredTakesItsEventRowBack) {
  StartSuite();
  // A cycle row of sequence 20 left over under the test's keys: the second event's cycle row clashes.
  const XiBrTestTable& cycles = recorder_->GetTables().cycles;
  const XiDbRow leftover = XiDbRowImp::MakeForTable(*cycles.Table());
  for (const auto& [column, text] : {std::pair{T::kCycleTestCycleID, "Cycle"}, std::pair{T::kCycleTestClassID, "Class"},
                                     std::pair{T::kCycleTestItemID, "Item"}, std::pair{T::kCycleBuildID, "Build"}})
    ASSERT_TRUE(cycles.Set(*leftover, column, text));
  // Completes the key that the second event will need: the checkpoint takes 10 and the close
  // request 20.
  ASSERT_TRUE(cycles.Set(*leftover, T::kCycleSequenceNbr, 20));
  XiDbDatabaseImp& database = *SuiteDatabase();
  cycles.Table()->SetCheckForeignKeys(false); // an orphan, as a crash may leave one
  ASSERT_TRUE(database.BeginTransaction(false));
  ASSERT_TRUE(cycles.Table()->InsertRow(*leftover, true));
  ASSERT_TRUE(database.CommitTransaction(true));
  cycles.Table()->SetCheckForeignKeys(true);

  ASSERT_TRUE(Begin(1));
  recorder_->RecordNativeEvent(XinMainWindowGet(), Native(XinEventClose));   // 20: refused
  recorder_->RecordNativeEvent(XinMainWindowGet(), Native(XinEventMove));    // 30
  std::vector<int32_t> numbers;
  for (const XiDbRow& row : Events())
    numbers.push_back(Number(row, T::kTestSubItemSequenceNbr));
  // The event row of number 20 was stored first and removed when its cycle row was refused. The
  // number is not given out again, so the following move gets 30.
  EXPECT_EQ(numbers, (std::vector<int32_t>{10, 30}));
  // The cycle rows are 10, the leftover 20 and 30. Taking back the event must not delete the
  // leftover row, though it has the same key.
  EXPECT_EQ(Cycles().size(), 3U);
  EXPECT_EQ(recorder_->GetFailedEventCount(), 1);
}

TEST_F(RecorderTest, TheReplayErrorWritersStoreOneRowEach) {
  StartSuite();
  // No recording is begun in this test: the writers work from the idle state, and the first of
  // them sets this flag.
  EXPECT_FALSE(recorder_->WasReplayErrorRecorded());
  recorder_->RecordReplayError(XiString("Window Orders is not open"));
  recorder_->RecordFileReplayError(XiString("Files differ"), XiString("saved.txt"), XiString("new.txt"));
  // The last two arguments are height and then width, as the checks on 480 and 640 below show.
  recorder_->RecordImageReplayError(XiString("Images differ"), XiString("a.bmp"), XiString("b.bmp"), XiString("d.bmp"),
                                    480, 640);
  EXPECT_TRUE(recorder_->WasReplayErrorRecorded());
  const XiBrTestTable& table = recorder_->GetTables().replayErrors;
  const std::vector<XiDbRow> rows = Records(table);
  ASSERT_EQ(rows.size(), 3U);
  EXPECT_EQ(table.GetNumber(*rows[0], T::kErrorType), R::kErrorMessage);
  EXPECT_STREQ(table.GetText(*rows[0], T::kMessage).GetText(), "Window Orders is not open");
  // A column that a kind of error has no value for stays null: the files for a plain message, the
  // difference image for a pair of files.
  EXPECT_TRUE(table.IsNull(*rows[0], T::kSavedFile));
  EXPECT_EQ(table.GetNumber(*rows[1], T::kErrorType), R::kErrorFiles);
  EXPECT_STREQ(table.GetText(*rows[1], T::kNewFile).GetText(), "new.txt");
  EXPECT_TRUE(table.IsNull(*rows[1], T::kDiffFile));
  EXPECT_STREQ(table.GetText(*rows[2], T::kDiffFile).GetText(), "d.bmp");
  EXPECT_EQ(table.GetNumber(*rows[2], T::kBitmapHeight), 480);
  EXPECT_EQ(table.GetNumber(*rows[2], T::kBitmapWidth), 640);
}

} // namespace recorderstatetest
