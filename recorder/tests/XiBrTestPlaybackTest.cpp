// Playback of recorded cycles: real input recorded on an offscreen browser
// window reaches the window again in the same order, rows of the main window
// become the native events they stand for, rows of closed windows are counted
// and stepped over, the closed main window asks (or, unattended, reports),
// the timing mode waits, and the dialogs of a playback are answered from the
// recorded dialog rows when the whole request matches.
#include "recorder/tests/RecorderTestSupport.h"

#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstring>
#include <functional>
#include <numeric>
#include <tuple>

namespace recorderplaybacktest {

using T = XiBrTestSuiteTables;
using R = XiBrTestRecorderImp;

//! One native event as a window got it: its type and the fields the playback fills.
struct Seen {
  // Left out of the comparison below, so that what was seen while recording can be compared
  // directly with what was seen while playing back.
  int32_t state;
  int32_t type;
  // What the three hold depends on the type: h, v and shift for a press, release or move; key,
  // control and shift for a character or key; delta, a button mask and x for the wheel. Expected
  // values in the tests follow this order, with control before shift.
  int32_t a, b, c;
  bool operator==(const Seen& other) const {
    return std::tie(type, a, b, c) == std::tie(other.type, other.a, other.b, other.c);
  }
};
std::vector<Seen> g_seen;
// Kept in step with g_playedAt: the same index in both belongs to the same event, so the two are
// filled and cleared together.
std::vector<XinEvent> g_played; //!< every native event the application was handed while playing back
std::vector<int64_t> g_playedAt; //!< the milliseconds of g_clock as each of them was handed over
QElapsedTimer g_clock;

//! The recorder that also notes every native event the application hands it, in every state.
class SpyRecorder : public XiBrTestRecorderImp {
public:
  using XiBrTestRecorderImp::XiBrTestRecorderImp;
  // The state is read before the base class handles the event, so an entry carries the state in
  // which the event arrived. Events are still passed on, so recording and playback work as they
  // would without the spy.
  void RecordNativeEvent(XinWindow* window, const XinEvent& event) override {
    if (GetState() == kPlayingBack) {
      g_played.push_back(event);
      g_playedAt.push_back(g_clock.elapsed());
    }
    Seen seen{GetState(), event.type, 0, 0, 0};
    switch (event.type) {
    case XinEventMouseDown:
    case XinEventMouseUp:
    case XinEventMouseMove:
      seen = Seen{GetState(), event.type, event.mouse.h, event.mouse.v, event.mouse.shift};
      break;
    case XinEventChar:
    case XinEventKey:
      seen = Seen{GetState(), event.type, event.key.key, event.key.control, event.key.shift};
      break;
    case XinEventMouseWheel:
      // Packs the three button flags into one mask, left 1, middle 2 and right 4, as
      // kEventMouseButton holds them. Left and right held together give 1 | 0 | 4 = 5.
      seen = Seen{GetState(), event.type, event.wheel.delta,
                  event.wheel.left_down | (event.wheel.middle_down << 1) | (event.wheel.right_down << 2), event.wheel.x};
      break;
    default:
      // Other kinds of events are passed on without an entry in g_seen, so the exact lists the
      // tests expect hold only mouse, key, character and wheel events. During a playback g_played
      // still has them.
      return XiBrTestRecorderImp::RecordNativeEvent(window, event);
    }
    g_seen.push_back(seen);
    XiBrTestRecorderImp::RecordNativeEvent(window, event);
  }
};

XiBrTestController MakeSpy(XiBrApplication& application) { return XiBrTestController(new SpyRecorder(application)); }

// Lets a test answer a dialog that blocks the call opening it. The timer fires from the event loop
// that the dialog runs, so this must be called before the call that opens the dialog. It looks
// again every 10 ms until a modal widget is there, then acts once.
void OnNextModal(std::function<void(QWidget*)> action) {
  auto* timer = new QTimer;
  timer->setInterval(10);
  QObject::connect(timer, &QTimer::timeout, [timer, action] {
    QWidget* dialog = QApplication::activeModalWidget();
    if (!dialog)
      return;
    // Stopped before the action runs, because a click may run an event loop in which the timer
    // would fire again. Deletion is put off with deleteLater because the running lambda, and the
    // action it holds, belong to the timer's connection.
    timer->stop();
    timer->deleteLater();
    action(dialog);
  });
  timer->start();
}

class PlaybackTest : public recordertest::RecorderTest {
protected:
  // The globals outlast a single test, so they are emptied here. The times in g_playedAt count
  // from the start of g_clock in this method, not from the start of a playback; tests that measure
  // take their own starting value from g_clock.
  void SetUp() override {
    RecorderTest::SetUp();
    g_seen.clear();
    g_played.clear();
    g_playedAt.clear();
    g_clock.start();
    (void)XiBrTestControllerImp::SetMaker(&MakeSpy);
  }
  // The maker was set through a static call and would outlast this test, so the recorder is
  // registered again before the base fixture takes down the rest.
  void TearDown() override {
    XiBrTestRecorderImp::Register();
    RecorderTest::TearDown();
  }

  //! A row of the recording on the main window, its columns set, stored with its cycle row.
  void AddRow(int32_t type, const std::vector<std::pair<int32_t, int32_t>>& numbers,
              std::initializer_list<std::pair<int32_t, const char*>> texts = {}, XinWindow* window = nullptr) {
    // Needs a running recording, so tests call it between Begin and EndRecording. The given
    // columns are set after the rows are prepared and so win over what was prepared. A failed
    // ASSERT leaves only this helper: the test is marked as failed but goes on.
    const R::EventRows rows = recorder_->PrepareEventRows(window ? window : XinMainWindowGet(), false);
    const XiBrTestTable& events = recorder_->GetTables().events;
    ASSERT_TRUE(events.Set(*rows.event, T::kEventType, type));
    for (const auto& [column, number] : numbers)
      ASSERT_TRUE(events.Set(*rows.event, column, number));
    for (const auto& [column, text] : texts)
      ASSERT_TRUE(events.Set(*rows.event, column, text));
    ASSERT_TRUE(recorder_->InsertEventRows(rows));
  }
  void AddDialog(int32_t kind, int32_t key, std::initializer_list<std::pair<int32_t, const char*>> texts) {
    // A dialog row uses the columns of other events again: the dialog's kind is in
    // kEventMouseType, and the meaning of kEventKey depends on that kind. For a question it is the
    // number Ask returns, counted from 0 for the first button; for a prompt it is the size of the
    // buffer.
    AddRow(R::kEventDialog, {{T::kEventMouseType, kind}, {T::kEventKey, key}}, texts);
  }
  //! The TestItem row of the recorded test with the timing mode.
  void SetTimingMode(int32_t mode) {
    const XiBrTestTable& items = recorder_->GetTables().testItems;
    // This row belongs to the table and is used again, so it is cleared first and holds nothing
    // but the columns set below.
    XiDbRowImp& row = *items.Row();
    row.Clear();
    ASSERT_TRUE(items.Set(row, T::kItemTestClassID, "Class"));
    ASSERT_TRUE(items.Set(row, T::kItemTestItemID, "Item"));
    ASSERT_TRUE(items.Set(row, T::kItemApplicationID, "App"));
    ASSERT_TRUE(items.Set(row, T::kItemTimingMode, mode));
    XiDbDatabaseImp* database = items.Database();
    // The row is committed here, so a playback started afterwards finds it. Without a TestItem row
    // the playback does not wait for recorded times.
    ASSERT_TRUE(database->BeginTransaction(false));
    ASSERT_TRUE(items.Table()->InsertRow(row, true));
    ASSERT_TRUE(database->CommitTransaction(true));
  }
  //! The argument row of the recorded cycle.
  XiDbRow CycleRow() const {
    const std::vector<XiDbRow> cycles = Cycles();
    // ASSERT cannot be used in a function that returns a value, so a missing cycle is noted with
    // EXPECT and an empty row is returned.
    EXPECT_FALSE(cycles.empty());
    return cycles.empty() ? XiDbRow() : cycles.front();
  }
  size_t ReplayErrorCount() const { return Records(recorder_->GetTables().replayErrors).size(); }
  std::vector<std::string> ReplayMessages() const {
    std::vector<std::string> messages;
    const XiBrTestTable& table = recorder_->GetTables().replayErrors;
    for (const XiDbRow& row : Records(table))
      messages.emplace_back(table.GetText(*row, T::kMessage).GetText());
    return messages;
  }
  // The entries of one state, in the order in which they arrived.
  std::vector<Seen> SeenIn(int32_t state) const {
    std::vector<Seen> seen;
    for (const Seen& entry : g_seen)
      if (entry.state == state)
        seen.push_back(entry);
    return seen;
  }
  //! Ready to answer dialogs from the recorded cycle without running the loop.
  void OpenForDialogs(bool unattended = true) {
    // The recording ends first, so that the rows are stored before the cycle is opened.
    // StartPlayback would run through the rows itself; here only the state is set, and the test's
    // own dialog requests draw the recorded rows one after another. Unattended decides what a
    // request that does not match does: it is reported instead of shown.
    recorder_->EndRecording();
    ASSERT_TRUE(recorder_->OpenPlayback(*CycleRow()));
    recorder_->SetState(R::kPlayingBack);
    recorder_->SetUnattended(unattended);
  }
};

// ---- the loop

TEST_F(PlaybackTest, RealInputRecordedOnABrowserWindowReachesItAgainInTheSameOrder) {
  StartSuite();
  XiBrWindowImp& window = OpenWindow("Orders");
  QWidget* input = XinInputWidget(window.GetNativeWindow());
  ASSERT_NE(input, nullptr);
  ASSERT_TRUE(Begin(1));
  QTest::mousePress(input, Qt::LeftButton, Qt::ShiftModifier, QPoint(20, 30));
  QTest::mouseRelease(input, Qt::LeftButton, Qt::ShiftModifier, QPoint(22, 31));
  input->setFocus();
  QTest::keyClick(input, Qt::Key_A);
  QTest::keyClick(input, Qt::Key_B, Qt::ShiftModifier);
  // Runs while the recorder is still recording, so that input waiting in the event queue is noted
  // under that state and not after EndRecording.
  browsertest::Pump();
  recorder_->EndRecording();
  // Moves are not recorded in this timing mode.
  std::vector<Seen> recorded = SeenIn(R::kRecording);
  std::erase_if(recorded, [](const Seen& seen) { return seen.type == XinEventMouseMove; });
  // A press, a release and two keys make at least four entries. Without this check two empty lists
  // would compare as equal further down.
  ASSERT_GE(recorded.size(), 4U);
  const size_t rows = Events().size();
  // The result tells whether the playback found something to report: false here, true in the tests
  // that leave a replay error or a difference.
  EXPECT_FALSE(recorder_->StartPlayback(*CycleRow()));
  EXPECT_EQ(SeenIn(R::kPlayingBack), recorded);
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
  EXPECT_EQ(recorder_->GetSkippedRowCount(), 0);
  EXPECT_EQ(ReplayErrorCount(), 0U);
  EXPECT_EQ(Events().size(), rows); // playing records nothing
  EXPECT_FALSE(recorder_->HasPlayback());
}

TEST_F(PlaybackTest, RowsOfTheMainWindowBecomeTheirNativeEvents) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // The button mask 5 is left (1) plus right (4). Playing the row sets the two flags apart, and
  // the spy packs them into 5 again, which gives {-120, 5, 40} with x last.
  AddRow(R::kEventMouse, {{T::kEventMouseType, R::kMouseWheel},
                          {T::kEventMouseButton, 5},
                          {T::kEventMouseDelta, -120},
                          {T::kEventMouseX, 40},
                          {T::kEventMouseY, 50}});
  // The key mode is a mask in which 1 is shift and 2 is control. Mode 3 gives both, seen as {'q',
  // 1, 1}; mode 2 in the next row gives control alone, seen as {300, 1, 0}.
  AddRow(R::kEventCharacter, {{T::kEventKey, 'q'}, {T::kEventKeyMode, 3}});
  AddRow(R::kEventKey, {{T::kEventKey, 300}, {T::kEventKeyMode, 2}});
  AddRow(R::kEventMouse, {{T::kEventMouseType, 999}}); // an unknown mouse type delivers nothing
  AddRow(R::kEventPause, {{T::kPauseLength, 0}});
  recorder_->EndRecording();
  EXPECT_FALSE(recorder_->StartPlayback(*CycleRow()));
  // Five rows make three events: the unknown mouse type and the pause of length 0 leave no trace
  // and do not stop the rows around them.
  EXPECT_EQ(SeenIn(R::kPlayingBack), (std::vector<Seen>{{R::kPlayingBack, XinEventMouseWheel, -120, 5, 40},
                                                        {R::kPlayingBack, XinEventChar, 'q', 1, 1},
                                                        {R::kPlayingBack, XinEventKey, 300, 1, 0}}));
}

//! The fields of a native event that playback fills for its kind, in record order; empty for other kinds.
std::vector<int32_t> FilledFields(const XinEvent& event) {
  // The order is the one in which kPlayCases writes its expected fields, so the two must change
  // together. Vertical comes before horizontal, although the rows in the table mostly name x
  // first.
  switch (event.type) {
  case XinEventMouseDown:
  case XinEventMouseUp:
  case XinEventMouseMove:
  case XinEventMouseDouble:
    return {event.mouse.v, event.mouse.h, event.mouse.shift, event.mouse.control, event.mouse.alt, event.mouse.button};
  case XinEventMouseWheel:
    return {event.wheel.shift,      event.wheel.control, event.wheel.left_down, event.wheel.middle_down,
            event.wheel.right_down, event.wheel.delta,   event.wheel.y,         event.wheel.x};
  case XinEventChar:
  case XinEventKey:
    return {event.key.key, event.key.shift, event.key.control, event.key.alt};
  case XinEventMenuCommand:
    return {event.command.command, event.command.shift, event.command.control};
  case XinEventControl:
    return {event.control.id, event.control.control_kind, event.control.action, event.control.position};
  default:
    return {};
  }
}

//! One recorded row of the main window and what playing it makes: the native event of a kind with
//! its filled fields, or for a move (kind 0) the top and left of the window's client area on the screen.
struct PlayCase {
  const char* name;
  int32_t type;
  // The columns set on the row; kEventKeyMode is a mask of shift 1, control 2 and alt 4. The
  // Character case has key 97 and mode 5, so its expected fields are key 97, shift 1, control 0
  // and alt 1. DoubleClick has mode 6, which gives shift 0, control 1 and alt 1.
  std::vector<std::pair<int32_t, int32_t>> columns;
  int32_t native;
  // In the order of FilledFields for an event. A scroll bar shows it well: id 17, then the kind of
  // control 7, the action 5 and the position 250.
  std::vector<int32_t> fields;
};
// GoogleTest finds this function by its name and prints the case's name in messages instead of the
// bytes of the struct.
void PrintTo(const PlayCase& entry, std::ostream* out) { *out << entry.name; }

//! Every column a row carries holds a value of its own, so a field read from the wrong column shows.
const PlayCase kPlayCases[] = {
    {"Moved", R::kEventMoved, {{T::kEventMouseX, 35}, {T::kEventMouseY, 70}}, 0, {70, 35}},
    {"Character", R::kEventCharacter, {{T::kEventKey, 97}, {T::kEventKeyMode, 5}}, XinEventChar, {97, 1, 0, 1}},
    {"KeyWithoutCharacter", R::kEventKey, {{T::kEventKey, 0x70}, {T::kEventKeyMode, 2}}, XinEventKey,
     {0x70, 0, 1, 0}},
    {"MenuCommand", R::kEventMenuCommand, {{T::kEventMenuTag, 32001}, {T::kEventKeyMode, 1}}, XinEventMenuCommand,
     {32001, 1, 0}},
    {"HorizontalScroll", R::kEventHScroll,
     {{T::kEventControlID, 17}, {T::kEventControlScrollPosition, 250}, {T::kEventControlScrollAction, 5}},
     XinEventControl, {17, 7, 5, 250}},
    {"VerticalScroll", R::kEventVScroll,
     {{T::kEventControlID, 18}, {T::kEventControlScrollPosition, 9}, {T::kEventControlScrollAction, 2}},
     XinEventControl, {18, 8, 2, 9}},
    // Only the scroll bars carry an action and a position.
    {"PushButton", R::kEventPushButton,
     {{T::kEventControlID, 40}, {T::kEventControlScrollPosition, 61}, {T::kEventControlScrollAction, 3}},
     XinEventControl, {40, 4, 0, 0}},
    {"CheckBox", R::kEventCheckBox,
     {{T::kEventControlID, 41}, {T::kEventControlScrollPosition, 62}, {T::kEventControlScrollAction, 4}},
     XinEventControl, {41, 6, 0, 0}},
    {"RadioButton", R::kEventRadioButton,
     {{T::kEventControlID, 42}, {T::kEventControlScrollPosition, 63}, {T::kEventControlScrollAction, 6}},
     XinEventControl, {42, 5, 0, 0}},
    {"Wheel", R::kEventMouse,
     {{T::kEventMouseType, R::kMouseWheel}, {T::kEventKeyMode, 2}, {T::kEventMouseButton, 5},
      {T::kEventMouseDelta, -120}, {T::kEventMouseX, 44}, {T::kEventMouseY, 33}},
     XinEventMouseWheel, {0, 1, 1, 0, 1, -120, 33, 44}},
    {"DoubleClick", R::kEventMouse,
     {{T::kEventMouseType, R::kMouseDouble}, {T::kEventMouseX, 30}, {T::kEventMouseY, 20}, {T::kEventKeyMode, 6},
      {T::kEventMouseButton, 1}},
     XinEventMouseDouble, {20, 30, 0, 1, 1, 1}},
    {"Press", R::kEventMouse,
     {{T::kEventMouseType, R::kMouseDown}, {T::kEventMouseX, 11}, {T::kEventMouseY, 12}, {T::kEventKeyMode, 1},
      {T::kEventMouseButton, 1}},
     XinEventMouseDown, {12, 11, 1, 0, 0, 1}},
    {"Release", R::kEventMouse,
     {{T::kEventMouseType, R::kMouseUp}, {T::kEventMouseX, 13}, {T::kEventMouseY, 14}, {T::kEventKeyMode, 4}},
     XinEventMouseUp, {14, 13, 0, 0, 1, 0}},
    {"Move", R::kEventMouse,
     {{T::kEventMouseType, R::kMouseMove}, {T::kEventMouseX, 15}, {T::kEventMouseY, 16}, {T::kEventKeyMode, 2}},
     XinEventMouseMove, {16, 15, 0, 1, 0, 0}},
};

class PlayRowTest : public PlaybackTest, public ::testing::WithParamInterface<PlayCase> {};

TEST_P(PlayRowTest, TheRowMakesItsEventWithEveryFieldFromItsColumn) {
  StartSuite();
  XinWindow* main = XinMainWindowGet();
  // Taken before the playback, so that a move can be shown to keep the window's size.
  XinRect before{};
  ASSERT_NE(XinWindowRectGet(main, &before), nullptr);
  ASSERT_TRUE(Begin(1));
  AddRow(GetParam().type, GetParam().columns);
  recorder_->EndRecording();
  g_played.clear();
  EXPECT_FALSE(recorder_->StartPlayback(*CycleRow()));
  if (GetParam().native == 0) {
    XinRect after{};
    ASSERT_NE(XinWindowRectGet(main, &after), nullptr);
    // The corner of the client area in the window's own coordinates, translated to the screen. The
    // Moved row has x 35 and y 70, so the corner must end at v 70 and h 35, written as {70, 35}.
    XinPoint origin{0, 0};
    XinWindowPointsTranslate(main, XinScreenWindowGet(), &origin, 1);
    EXPECT_EQ((std::vector<int32_t>{origin.v, origin.h}), GetParam().fields);
    EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
    EXPECT_EQ(after.right - after.left, before.right - before.left);
    return;
  }
  // Playing a row can bring other native events along, so only those of the expected type are
  // collected. The comparison is with a list of exactly one entry: a missing event fails as much
  // as one delivered twice.
  std::vector<std::vector<int32_t>> made;
  for (const XinEvent& event : g_played)
    if (event.type == GetParam().native)
      made.push_back(FilledFields(event));
  EXPECT_EQ(made, std::vector<std::vector<int32_t>>{GetParam().fields});
}

// The lambda names the tests after their cases instead of by number. GoogleTest wants such names
// unique and without spaces or punctuation.
INSTANTIATE_TEST_SUITE_P(Rows, PlayRowTest, ::testing::ValuesIn(kPlayCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! Rows that change a browser window's show state, and the state and client area they leave.
struct WindowStateCase {
  const char* name;
  // Differs from the expected end state in each case of the table, so a row that did nothing would
  // fail the test.
  int32_t start; //!< the state the window is in before the playback
  // Each entry is an event type with its columns. In a kEventSized row kEventMinimize 1 minimises,
  // kEventControlTabChanging 1 without it maximises, and neither means the normal state with x as
  // the width and y as the height: x 310 and y 190 give a client area 190 high and 310 wide.
  std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>> rows;
  int32_t state;
  int32_t height, width; //!< the client size; 0: not checked
  int32_t top, left;     //!< the client's origin in the main window; -1: not checked
};
void PrintTo(const WindowStateCase& entry, std::ostream* out) { *out << entry.name; }

// The Minimised row also carries a size, which must not keep the window from being minimised.
// NormalWithASize minimises a maximised window first, so its second row has to lead from minimised
// to normal. MovedRestoresFirst holds just a move, yet a maximised window must be normal
// afterwards, with its corner at the recorded place.
const WindowStateCase kWindowStateCases[] = {
    {"Minimised", XinShowMaximized,
     {{R::kEventSized, {{T::kEventMinimize, 1}, {T::kEventMouseX, 300}, {T::kEventMouseY, 200}}}}, XinShowMinimized, 0,
     0, -1, -1},
    {"Maximised", XinShowNormal, {{R::kEventSized, {{T::kEventMinimize, 0}, {T::kEventControlTabChanging, 1}}}},
     XinShowMaximized, 0, 0, -1, -1},
    {"NormalWithASize", XinShowMaximized,
     {{R::kEventSized, {{T::kEventMinimize, 1}}},
      {R::kEventSized, {{T::kEventMinimize, 0}, {T::kEventMouseX, 310}, {T::kEventMouseY, 190}}}},
     XinShowNormal, 190, 310, -1, -1},
    {"MovedRestoresFirst", XinShowMaximized, {{R::kEventMoved, {{T::kEventMouseX, 35}, {T::kEventMouseY, 45}}}},
     XinShowNormal, 0, 0, 45, 35},
};

class WindowStateTest : public PlaybackTest, public ::testing::WithParamInterface<WindowStateCase> {};

TEST_P(WindowStateTest, SizeAndMoveRowsReplayTheWindowsState) {
  StartSuite();
  XiBrWindowImp& window = OpenWindow("Orders");
  XinWindow* native = window.GetNativeWindow();
  XinWindowShowStateSet(native, GetParam().start);
  // Lets the change of state reach the window before it is checked and before recording begins, so
  // the change made by the test itself does not become part of the recording.
  browsertest::Pump();
  ASSERT_EQ(XinWindowShowStateGet(native), GetParam().start);
  ASSERT_TRUE(Begin(1));
  for (const auto& [type, columns] : GetParam().rows)
    AddRow(type, columns, {}, native);
  recorder_->EndRecording();
  (void)recorder_->StartPlayback(*CycleRow());
  browsertest::Pump();
  // None skipped means that the rows found their window; otherwise an unchanged state could come
  // from rows that were stepped over.
  EXPECT_EQ(recorder_->GetSkippedRowCount(), 0);
  EXPECT_EQ(XinWindowShowStateGet(native), GetParam().state);
  XinRect client{};
  ASSERT_NE(XinWindowRectGet(native, &client), nullptr);
  if (GetParam().width) {
    EXPECT_EQ(client.bottom - client.top, GetParam().height);
    EXPECT_EQ(client.right - client.left, GetParam().width);
  }
  if (GetParam().top >= 0) {
    // A browser window's place is measured in the main window's coordinates, while the move of the
    // main window in PlayRowTest is measured on the screen.
    XinPoint origin{0, 0};
    XinWindowPointsTranslate(native, XinMainWindowGet(), &origin, 1);
    EXPECT_EQ(origin.v, GetParam().top);
    EXPECT_EQ(origin.h, GetParam().left);
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, WindowStateTest, ::testing::ValuesIn(kWindowStateCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, AnEmptyCycleOrAMissingKeyPlaysNothingAndTheReplayErrorsAreEmptied) {
  StartSuite();
  // An error left over from before, to show that StartPlayback empties the table even when the
  // cycle it is given has no rows.
  recorder_->RecordReplayError(XiString("from before"));
  ASSERT_EQ(ReplayErrorCount(), 1U);
  const XiBrTestTable& cycles = recorder_->GetTables().cycles;
  XiDbRow argument = cycles.NewRowLike(*cycles.Row());
  for (int32_t column : {T::kCycleTestItemID, T::kCycleTestCycleID, T::kCycleTestClassID, T::kCycleApplicationID,
                         T::kCycleBuildID})
    ASSERT_TRUE(cycles.Set(*argument, column, "None"));
  EXPECT_FALSE(recorder_->StartPlayback(*argument));
  EXPECT_EQ(ReplayErrorCount(), 0U);
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
  // The recorded cycle, asked for without its build, matches no row.
  ASSERT_TRUE(Begin(1));
  AddRow(R::kEventCharacter, {{T::kEventKey, 'x'}});
  recorder_->EndRecording();
  // A cycle is found by five columns. The row is cleared and four of them are copied back, so the
  // build is the one that is absent, and OpenPlayback must refuse instead of taking the nearest
  // match.
  XiDbRow partial = cycles.NewRowLike(*CycleRow());
  partial->Clear();
  for (int32_t column : {T::kCycleTestItemID, T::kCycleTestCycleID, T::kCycleTestClassID, T::kCycleApplicationID})
    ASSERT_TRUE(cycles.Set(*partial, column, cycles.GetText(*CycleRow(), column)));
  EXPECT_FALSE(recorder_->OpenPlayback(*partial));
  // StartPlayback returns false here as well, since nothing was reported. The result alone
  // therefore does not tell that rows were played, which is why the events seen are checked too.
  EXPECT_FALSE(recorder_->StartPlayback(*partial));
  EXPECT_TRUE(SeenIn(R::kPlayingBack).empty());
}

//! The milliseconds that opening the cycle takes, the least of three runs.
int64_t OpenMilliseconds(XiBrTestRecorderImp& recorder, const XiDbRowImp& cycle) {
  // -1 stands for no measurement yet, as 0 ms is a possible result.
  int64_t least = -1;
  // The shortest run is the one least disturbed by other work on the machine, which keeps the
  // comparison of two measurements steady.
  for (int run = 0; run < 3; ++run) {
    QElapsedTimer clock;
    clock.start();
    EXPECT_TRUE(recorder.OpenPlayback(cycle));
    const int64_t taken = clock.elapsed();
    // Closed after the time is taken, so closing is not counted and the next run opens the cycle
    // afresh.
    recorder.ClosePlayback();
    least = least < 0 ? taken : std::min(least, taken);
  }
  return least;
}

TEST_F(PlaybackTest, OpeningACycleCostsWhatItsOwnRowsCostWhateverElseTheSuiteHolds) {
  StartSuite();
  const XiBrTestSuiteTables& tables = recorder_->GetTables();
  ASSERT_TRUE(recordertest::StoreEvents(tables, "Item", 1, 200));
  const XiDbRow cycle = CycleRow();
  const int64_t alone = OpenMilliseconds(*recorder_, *cycle);
  // Other tests' rows on both sides of the cycle's in the tables' key order.
  ASSERT_TRUE(recordertest::StoreEvents(tables, "Earlier", 1, 5000));
  // "Earlier" sorts before "Item" and "Later" after it, so a search that starts too early or stops
  // too late would run into 5000 foreign rows on either side.
  ASSERT_TRUE(recordertest::StoreEvents(tables, "Later", 1, 5000));
  const int64_t beside = OpenMilliseconds(*recorder_, *cycle);
  // The limit grows with the first measurement, and the 100 ms absorb noise when that is tiny: 20
  // ms alone allows up to 160 ms. Reading the whole suite would mean 10200 rows instead of 200,
  // about 51 times the work.
  EXPECT_LT(beside, 3 * alone + 100) << alone << " ms alone";
  // Only the cycle's own rows play, in the order of their sequence numbers.
  EXPECT_FALSE(recorder_->StartPlayback(*cycle));
  // For a character or key event a is the key, and the stored rows are expected to give 1 to 200.
  // A foreign, missing or misplaced row would change the list.
  std::vector<int32_t> keys;
  for (const Seen& seen : SeenIn(R::kPlayingBack))
    keys.push_back(seen.a);
  std::vector<int32_t> expected(200);
  std::iota(expected.begin(), expected.end(), 1);
  EXPECT_EQ(keys, expected);
}

TEST_F(PlaybackTest, ASuiteWithoutTheTieOfTheTwoTablesPlaysNothingAndSaysWhy) {
  StartSuite(recordertest::SuiteSchema({T::kEventTieName}));
  // The cycle does have rows, so it is the missing foreign key that keeps them from playing and
  // not an empty cycle.
  ASSERT_TRUE(recordertest::StoreEvents(recorder_->GetTables(), "Item", 1, 3));
  EXPECT_TRUE(recorder_->StartPlayback(*CycleRow()));
  EXPECT_TRUE(SeenIn(R::kPlayingBack).empty());
  EXPECT_EQ(ReplayMessages(), (std::vector<std::string>{
                                  "The test suite lacks the foreign key TestCycleSubItem2TestSubItem: nothing is "
                                  "played back."}));
}

TEST_F(PlaybackTest, RowsOfAWindowThatIsNotOpenAreSkippedAndCounted) {
  StartSuite();
  XiBrWindowImp& window = OpenWindow("Orders");
  ASSERT_TRUE(Begin(1));
  // One row for the window that will be closed and one for the main window, which stays open: the
  // second shows that the playback goes on after the skipped one.
  AddRow(R::kEventCharacter, {{T::kEventKey, 'a'}}, {}, window.GetNativeWindow());
  AddRow(R::kEventCharacter, {{T::kEventKey, 'b'}});
  recorder_->EndRecording();
  // Closed after the recording has ended, so the closing is not itself a recorded row.
  ASSERT_TRUE(window.Close(true));
  browsertest::Pump();
  // The application state taken as the recording began held Orders: its absence now is a difference.
  EXPECT_TRUE(recorder_->StartPlayback(*CycleRow()));
  EXPECT_EQ(recorder_->GetSkippedRowCount(), 1);
  EXPECT_EQ(SeenIn(R::kPlayingBack), (std::vector<Seen>{{R::kPlayingBack, XinEventChar, 'b', 0, 0}}));
}

TEST_F(PlaybackTest, TheClosedMainWindowAsksQuitOrResumeAndResumeGoesOn) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  AddRow(R::kEventCloseRequest, {});
  AddRow(R::kEventCharacter, {{T::kEventKey, 'z'}});
  recorder_->EndRecording();
  std::string question;
  // Set up before StartPlayback, which does not return while the question is open.
  OnNextModal([&question](QWidget* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == "Resume") {
        question = "Resume";
        button->click();
      }
  });
  // Cleared first, so that a value other than 0 afterwards could only come from the playback
  // treating the close request as the end of the program.
  XinHost().exit_requested = 0;
  EXPECT_FALSE(recorder_->StartPlayback(*CycleRow()));
  EXPECT_EQ(question, "Resume");
  EXPECT_EQ(XinHost().exit_requested, 0);
  // The one event is the 'z' recorded after the close request, so the playback did continue. The
  // close request itself has no entry in g_seen.
  EXPECT_EQ(SeenIn(R::kPlayingBack).size(), 1U);
  // Unattended, nothing asks: the close is reported and the playback goes on.
  g_seen.clear();
  recorder_->SetUnattended(true);
  EXPECT_TRUE(recorder_->StartPlayback(*CycleRow()));
  EXPECT_EQ(ReplayErrorCount(), 1U);
  EXPECT_EQ(SeenIn(R::kPlayingBack).size(), 1U);
  // The next playback starts with an empty ReplayError table.
  recorder_->SetUnattended(false);
  OnNextModal([](QWidget* dialog) {
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
      if (button->text() == "Resume")
        button->click();
  });
  EXPECT_FALSE(recorder_->StartPlayback(*CycleRow()));
  EXPECT_EQ(ReplayErrorCount(), 0U);
}

TEST_F(PlaybackTest, RealTimeWaitsForTheRecordedTimeAndAPastTimePlaysAtOnce) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // Times are milliseconds from the start of the playback. In timing mode 3 the row at 0 is
  // already due and plays at once, while the row at 300 is held back; the check for 290 leaves 10
  // ms for the coarseness of timers.
  AddRow(R::kEventCharacter, {{T::kEventKey, 'a'}, {T::kEventTime, 0}});
  AddRow(R::kEventCharacter, {{T::kEventKey, 'b'}, {T::kEventTime, 300}});
  recorder_->EndRecording();
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(recorder_->StartPlayback(*CycleRow()));
  EXPECT_LT(clock.elapsed(), 250); // no TestItem row: no waiting
  SetTimingMode(3);
  clock.restart();
  EXPECT_FALSE(recorder_->StartPlayback(*CycleRow()));
  EXPECT_GE(clock.elapsed(), 290);
  // Two playbacks of two rows each: the timing mode changes when rows play, not which.
  EXPECT_EQ(SeenIn(R::kPlayingBack).size(), 4U);
}

TEST_F(PlaybackTest, DragsPlayInRealTimeFromTheirPressAndOtherMovesAtOnce) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  const auto mouse = [this](int32_t type, int32_t time) {
    AddRow(R::kEventMouse, {{T::kEventMouseType, type}, {T::kEventTime, time}});
  };
  mouse(R::kMouseMove, 2000); // no press before it: no wait
  // The length counts in seconds: a pause of 1 is what puts the press at least 990 ms after the
  // start.
  AddRow(R::kEventPause, {{T::kPauseLength, 1}});
  mouse(R::kMouseDown, 2100);  // the drag's times count from here
  // In timing mode 2 this time is the distance from the press as played, not a time to compare
  // with the press's own 2100. The move comes 500 ms after the press and the release 700 ms after
  // it, so 200 ms after the move.
  mouse(R::kMouseMove, 500);
  mouse(R::kMouseUp, 700);
  mouse(R::kMouseMove, 5000); // the drag has ended: no wait
  recorder_->EndRecording();
  SetTimingMode(2);
  g_playedAt.clear();
  g_played.clear();
  // Read from g_clock because the times in g_playedAt are on that clock.
  const int64_t start = g_clock.elapsed();
  EXPECT_FALSE(recorder_->StartPlayback(*CycleRow()));
  std::vector<int64_t> at;
  for (size_t index = 0; index < g_played.size(); ++index)
    if (g_played[index].type == XinEventMouseMove || g_played[index].type == XinEventMouseDown ||
        g_played[index].type == XinEventMouseUp)
      at.push_back(g_playedAt[index]);
  // Move, press, move, release and move, in the order of the rows; the checks below rely on these
  // places. The first and last are bounded from above, since waiting for their recorded 2000 or
  // 5000 ms would break the limit of 1000.
  ASSERT_EQ(at.size(), 5U);
  EXPECT_LT(at[0] - start, 1000);
  EXPECT_GE(at[1] - start, 990); // after the pause
  EXPECT_GE(at[2] - at[1], 490);
  EXPECT_GE(at[3] - at[1], 690);
  EXPECT_LT(at[4] - at[3], 1000);
}

TEST_F(PlaybackTest, APlaybackStartedWhileRecordingLeavesTheControllerIdle) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  AddRow(R::kEventCharacter, {{T::kEventKey, 'a'}});
  // Taken while the recording is still running. EndRecording is left out on purpose: StartPlayback
  // itself has to end the recording, and the controller must then be idle instead of recording
  // again, with no row added by the playback.
  const XiDbRow cycle = CycleRow();
  const size_t rows = Events().size();
  EXPECT_FALSE(recorder_->StartPlayback(*cycle));
  EXPECT_EQ(recorder_->GetState(), R::kIdle);
  EXPECT_EQ(Events().size(), rows);
}

// ---- dialogs

TEST_F(PlaybackTest, RecordedDialogsAnswerTheSameRequestsWithoutShowing) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  // A row that is no dialog stands before the first question, so the search for the next dialog
  // row has to get past it.
  AddRow(R::kEventActivated, {});
  // The labels are in three columns: kFileName the first, kCopyFileName the second and
  // kFinalFileName the third. Key 2 therefore answers with "Later".
  AddDialog(R::kDialogAsk, 2, {{T::kDialogTitle, "Save it?"}, {T::kFileName, "Yes"}, {T::kCopyFileName, "No"},
                              {T::kFinalFileName, "Later"}});
  // Title, folder, name, type and the mode in kEventControlScrollAction describe the request and
  // must match it. kFinalFileName is the answer, which ChooseFile puts into the name of the file,
  // while key 0 is what it returns.
  AddRow(R::kEventDialog, {{T::kEventMouseType, R::kDialogFile}, {T::kEventKey, 0}, {T::kEventControlScrollAction, 1}},
         {{T::kDialogTitle, "Export"}, {T::kDatabaseName, "/data/"}, {T::kFileName, "orders"},
          {T::kFileType, "csv"}, {T::kFinalFileName, "/data/orders.csv"}});
  AddDialog(R::kDialogFolder, 0, {{T::kDialogTitle, "Where"}, {T::kDatabaseName, "/data/"}, {T::kFileName, ""},
                                  {T::kFinalFileName, "/data/out/"}});
  AddDialog(R::kDialogNote, 0, {{T::kDialogTitle, "3 rows saved"}});
  AddRow(R::kEventDialog, {{T::kEventMouseType, R::kDialogPrompt}, {T::kEventKey, 16}, {T::kEventControlScrollAction, 1}},
         {{T::kDialogTitle, "Name?"}, {T::kFileName, "a long answer that is cut"}});
  AddRow(R::kEventDialog, {{T::kEventMouseType, R::kDialogColour}, {T::kEventKey, 1}, {T::kChosenColor, 0x123456}});
  AddDialog(R::kDialogError, 0, {{T::kDialogTitle, "Disk full"}});
  OpenForDialogs();
  // The requests follow the order of the rows, because each takes the next dialog row. The text is
  // compared after formatting: "Save %s?" with "it" is the recorded "Save it?".
  EXPECT_EQ(application_->Ask("Yes", "No", "Later", "Save %s?", "it"), 2);
  XinFileSpec file{};
  file.extension = "csv";
  std::strcpy(file.directory, "/data/");
  std::strcpy(file.name, "orders");
  EXPECT_EQ(application_->ChooseFile("Export", &file, 1), 0);
  EXPECT_STREQ(file.name, "/data/orders.csv");
  XinFileSpec folder{};
  std::strcpy(folder.directory, "/data/");
  EXPECT_EQ(application_->ChooseFolder("Where", &folder), 0);
  EXPECT_STREQ(folder.directory, "/data/out/");
  application_->ShowNote("%d rows saved", 3);
  char buffer[16] = {};
  EXPECT_EQ(application_->Prompt("Name?", buffer, 16), buffer);
  // A buffer of 16 holds 15 characters and the closing zero, so the recorded answer is cut after
  // the first letter of "that".
  EXPECT_STREQ(buffer, "a long answer t");
  int32_t colour = 0;
  EXPECT_TRUE(application_->ChooseColor(0, &colour));
  EXPECT_EQ(colour, 0x123456);
  application_->ShowError("%s", "Disk full");
  EXPECT_EQ(ReplayErrorCount(), 0U);
  EXPECT_FALSE(recorder_->NextDialogEvent()); // every row used
}

//! The file request of the recorded cycle below, in its mode.
XinFileSpec OrdersFile() {
  // The fields not set here stay zero, in keeping with the recorded row, which has no file type.
  XinFileSpec file{};
  std::strcpy(file.directory, "/data/");
  std::strcpy(file.name, "orders");
  return file;
}

struct MismatchCase {
  const char* name;
  std::function<void(XiBrApplication&)> mismatch; //!< a request that differs from the pending row
  std::function<bool(XiBrApplication&)> match;    //!< the recorded request: true when the recorded answer came
};

// The third label is null because the question was recorded with two buttons; 1 is the key of the
// recorded row, so "No".
bool AskMatches(XiBrApplication& application) { return application.Ask("Yes", "No", nullptr, "Save it?") == 1; }
bool FileMatches(XiBrApplication& application) {
  XinFileSpec file = OrdersFile();
  // The question is the first of the two recorded rows, so it has to be answered before the file
  // row can be the pending one. The && keeps this order and stops if the question was not answered
  // as recorded.
  return AskMatches(application) && application.ChooseFile(nullptr, &file, 0) == 0 &&
         std::strcmp(file.name, "/data/orders.csv") == 0;
}

class DialogMismatchTest : public PlaybackTest, public ::testing::WithParamInterface<MismatchCase> {};

TEST_P(DialogMismatchTest, ADifferentRequestIsReportedUnattendedAndTheRowStaysPending) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  AddDialog(R::kDialogAsk, 1, {{T::kDialogTitle, "Save it?"}, {T::kFileName, "Yes"}, {T::kCopyFileName, "No"}});
  AddRow(R::kEventDialog, {{T::kEventMouseType, R::kDialogFile}, {T::kEventKey, 0}, {T::kEventControlScrollAction, 0}},
         {{T::kDatabaseName, "/data/"}, {T::kFileName, "orders"}, {T::kFinalFileName, "/data/orders.csv"}});
  OpenForDialogs();
  GetParam().mismatch(*application_);
  EXPECT_EQ(ReplayErrorCount(), 1U);
  EXPECT_TRUE(GetParam().match(*application_));
  // Still the one error of the mismatch: the request that matches adds none, and it could only be
  // answered because the mismatch did not use up the row.
  EXPECT_EQ(ReplayErrorCount(), 1U);
}

// The note has the same text as the recorded question, so only the kind of dialog sets the two
// apart. Each case also names the request that must still get the recorded answer afterwards.
INSTANTIATE_TEST_SUITE_P(
    Requests, DialogMismatchTest,
    ::testing::Values(
        MismatchCase{"AnotherButtonLabel",
                     [](XiBrApplication& application) { (void)application.Ask("Yes", "Cancel", nullptr, "Save it?"); },
                     AskMatches},
        MismatchCase{"AnotherText",
                     [](XiBrApplication& application) { (void)application.Ask("Yes", "No", nullptr, "Save that?"); },
                     AskMatches},
        MismatchCase{"AThirdButton",
                     [](XiBrApplication& application) { (void)application.Ask("Yes", "No", "", "Save it?"); },
                     AskMatches},
        MismatchCase{"ANoteInsteadOfAQuestion", [](XiBrApplication& application) { application.ShowNote("Save it?"); },
                     AskMatches},
        MismatchCase{"AnEmptyTitleWhereNoneWasGiven",
                     [](XiBrApplication& application) {
                       XinFileSpec file = OrdersFile();
                       (void)application.ChooseFile("", &file, 0);
                     },
                     FileMatches},
        MismatchCase{"AnotherMode",
                     [](XiBrApplication& application) {
                       XinFileSpec file = OrdersFile();
                       (void)application.ChooseFile(nullptr, &file, 1);
                     },
                     FileMatches},
        MismatchCase{"AnotherFolder",
                     [](XiBrApplication& application) {
                       XinFileSpec file = OrdersFile();
                       std::strcpy(file.directory, "/other/");
                       (void)application.ChooseFile(nullptr, &file, 0);
                     },
                     FileMatches}),
    [](const ::testing::TestParamInfo<MismatchCase>& info) { return std::string(info.param.name); });

TEST_F(PlaybackTest, AttendedAMismatchedQuestionIsShownForReal) {
  StartSuite();
  ASSERT_TRUE(Begin(1));
  AddDialog(R::kDialogAsk, 0, {{T::kDialogTitle, "Save it?"}, {T::kFileName, "Yes"}, {T::kCopyFileName, "No"}});
  OpenForDialogs(false);
  // Clicks a button of the real dialog, found by its object name. Ask then returns 1, where the
  // recorded row would have answered 0, so the result shows which of the two gave the answer.
  OnNextModal([](QWidget* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("1003"))->click(); });
  EXPECT_EQ(application_->Ask("Yes", "Never", nullptr, "Save it?"), 1);
  EXPECT_EQ(ReplayErrorCount(), 0U);
  EXPECT_EQ(application_->Ask("Yes", "No", nullptr, "Save it?"), 0); // still pending: answered now
}

TEST_F(PlaybackTest, AnActivationBeforeADialogIsPlayedEvenWhenTheDialogDoesNotMatch) {
  StartSuite();
  XiBrWindowImp& orders = OpenWindow("Orders");
  XiBrWindowImp& tools = OpenWindow("Tools");
  ASSERT_TRUE(Begin(1));
  AddRow(R::kEventActivated, {}, {}, orders.GetNativeWindow());
  AddDialog(R::kDialogAsk, 1, {{T::kDialogTitle, "Save it?"}, {T::kFileName, "Yes"}, {T::kCopyFileName, "No"}});
  OpenForDialogs();
  // The other window is made active first. Otherwise Orders might be the active window already,
  // and its activation by the playback could not be seen.
  XinWindowFocusSet(tools.GetNativeWindow());
  // Activation comes through the event queue and may take a while, so the events are pumped until
  // the window is active or the wait times out.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    browsertest::Pump();
    return XinActiveWindowGet() == tools.GetNativeWindow();
  })) << "the other window did not become the active one";
  (void)application_->Ask("Yes", "No", nullptr, "Save that?");
  EXPECT_EQ(ReplayErrorCount(), 1U); // the question did not match: it stays pending
  EXPECT_TRUE(QTest::qWaitFor([&] {
    browsertest::Pump();
    return XinActiveWindowGet() == orders.GetNativeWindow();
  })) << "the recorded activation was not played";
  EXPECT_EQ(application_->Ask("Yes", "No", nullptr, "Save it?"), 1);
  EXPECT_EQ(ReplayErrorCount(), 1U);
}

} // namespace recorderplaybacktest

namespace recorderplaybacktest {

// ---- the file checkpoint

class FileCheckpointTest : public recordertest::RecorderTest {
protected:
  // The type and message of the reported errors, in the order of the table's rows, so that the
  // last entry is the newest.
  std::vector<std::pair<int32_t, std::string>> Errors() const {
    std::vector<std::pair<int32_t, std::string>> errors;
    const XiBrTestTable& table = recorder_->GetTables().replayErrors;
    for (const XiDbRow& row : Records(table))
      errors.emplace_back(table.GetNumber(*row, T::kErrorType), table.GetText(*row, T::kMessage).GetText());
    return errors;
  }
};

TEST_F(FileCheckpointTest, FilesAreComparedLineByLineAsBytes) {
  StartSuite();
  struct Case {
    const char* name;
    std::string file, copy;
    const char* line; //!< the line number the difference names; null: no difference
  };
  // Long enough that the difference in longLineDiffersInItsTail is at byte 2501. A comparison that
  // looked at only the beginning of a line would take the two as equal, and one that split lines
  // would count wrongly.
  const std::string longLine(2500, 'x');
  // The cases softHyphen and composed hold text that a comparison by the rules of language may
  // treat as equal, such as an e with a combining accent and the single accented letter. Their
  // bytes differ, so a difference must be reported.
  const std::vector<Case> cases = {
      {"same", "a\nb\n", "a\nb\n", nullptr},
      {"copyLonger", "a\nb\n", "a\nb\nc\n", "line 2."},
      {"fileLonger", "a\nb\nc", "a\nb\n", "line 2."},
      {"firstLine", "a\nb\n", "z\nb\n", "line 1."},
      {"softHyphen", "a\xC2\xAD\n", "a\n", "line 1."},
      {"composed", "e\xCC\x81\n", "\xC3\xA9\n", "line 1."},
      {"longLinesAlike", longLine + "\n", longLine + "\n", nullptr},
      {"longLineDiffersInItsTail", longLine + "a\n", longLine + "b\n", "line 1."},
      {"empty", "", "", nullptr},
  };
  // ReplayFileCheckpoint adds to the errors without emptying them, unlike StartPlayback, so the
  // count runs on over the cases. A case with a difference must raise it by exactly one, and one
  // without must leave it alone.
  size_t expected = 0;
  for (const Case& entry : cases) {
    Write(std::string(entry.name) + ".txt", entry.file);
    Write(std::string(entry.name) + ".copy", entry.copy);
    recorder_->ReplayFileCheckpoint(XiString(Path(std::string(entry.name) + ".txt").c_str()),
                                    XiString(Path(std::string(entry.name) + ".copy").c_str()));
    const auto errors = Errors();
    if (!entry.line) {
      EXPECT_EQ(errors.size(), expected) << entry.name;
      continue;
    }
    ASSERT_EQ(errors.size(), ++expected) << entry.name;
    EXPECT_EQ(errors.back().first, R::kErrorFiles) << entry.name;
    EXPECT_NE(errors.back().second.find(entry.line), std::string::npos) << entry.name << ": " << errors.back().second;
  }
}

TEST_F(FileCheckpointTest, AFileOrCopyThatCannotBeOpenedIsReported) {
  StartSuite();
  Write("kept.txt", "a\n");
  recorder_->ReplayFileCheckpoint(XiString(Path("gone.txt").c_str()), XiString(Path("kept.txt").c_str()));
  // Here the file exists and the copy does not, the reverse of the call before. Both are reported,
  // and the message names the one that could not be opened.
  recorder_->ReplayFileCheckpoint(XiString(Path("kept.txt").c_str()), XiString(Path("lost.txt").c_str()));
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 2U);
  // A file that cannot be opened has the type of a plain message, not kErrorFiles, which stands
  // for a difference in the contents.
  EXPECT_EQ(errors[0].first, R::kErrorMessage);
  EXPECT_NE(errors[0].second.find("gone.txt"), std::string::npos);
  EXPECT_NE(errors[1].second.find("lost.txt"), std::string::npos);
}

TEST_F(FileCheckpointTest, APlayedFileCheckpointFindsTheFileChangedSinceTheRecording) {
  StartSuite();
  Write("orders.txt", "one\ntwo\n");
  ASSERT_TRUE(Begin(1));
  // Stores what the file holds at this moment, so that later playbacks can compare the file on
  // disk with it.
  recorder_->CheckpointFile(XiString(Path("orders.txt").c_str()));
  recorder_->EndRecording();
  ASSERT_EQ(EventTypes().back(), R::kEventFile);
  // The file is unchanged at this point and gives no error, so the error of the second playback
  // comes from the rewriting between the two.
  EXPECT_FALSE(recorder_->StartPlayback(*Cycles().front()));
  Write("orders.txt", "one\nthree\n");
  EXPECT_TRUE(recorder_->StartPlayback(*Cycles().front()));
  const auto errors = Errors();
  ASSERT_EQ(errors.size(), 1U);
  EXPECT_NE(errors[0].second.find("line 2."), std::string::npos) << errors[0].second;
}

} // namespace recorderplaybacktest
