/*
 * Turns native window events and host dialogs into numbered test steps, each stored as one event
 * row and one cycle row that share a sequence number. BeginRecording checks the tables, fills the
 * key columns of their template rows and sets the state; after that RecordNativeEvent sorts events
 * by type, PrepareEventRows builds the pair from the templates and InsertEventRows writes both in
 * one transaction. The state is the gate: native events that arrive while idle or paused are
 * dropped, so the order of state changes and window changes matters. The dialog functions show
 * their dialog in any state, store rows only while recording, and also pass a description of the
 * dialog to AddEvent. Replay errors take a separate path into their own table and do not depend on
 * the recording state.
 */
#include "recorder/XiBrTestRecorder.h"

#include "client/browser/XiBrApplication.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbDatabase.h"
#include "framework/app/XiWindow.h"
#include "host/menus/XinToolBars.h"
#include "host/native/XinApp.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinDialogs.h"
#include "host/services/XinTrace.h"
#include "recorder/XiBrActionCheckpoint.h"
#include "recorder/XiBrActionTestRecording.h"

#include <QElapsedTimer>

#include <algorithm>

XI_DEFINE_IDENTITY(XiBrTestRecorderImp)

using Tables = XiBrTestSuiteTables;

namespace {

XiBrTestController MakeRecorder(XiBrApplication& application) {
  return XiBrTestController(new XiBrTestRecorderImp(application));
}

//! Shift 1 + control 2 (+ alt 4) of an event's modifier words.
int32_t KeyMode(int16_t shift, int16_t control, int16_t alt = 0) {
  // Any nonzero word counts as a held key, whatever its value. Shift with alt gives 1 | 4 = 5, and
  // no modifier gives 0.
  return (shift ? 1 : 0) | (control ? 2 : 0) | (alt ? 4 : 0);
}

} // namespace

// The tables may not be found yet at this point; BeginRecording builds them again while the event
// table is unresolved.
XiBrTestRecorderImp::XiBrTestRecorderImp(XiBrApplication& application) : application_(application) {
  tables_.Build(application);
}

XiBrTestRecorderImp::~XiBrTestRecorderImp() = default;

void XiBrTestRecorderImp::Register() {
  (void)SetMaker(&MakeRecorder);
  RegisterCheckpointActions();
  RegisterTestActions();
}

// Returns null when the application has no controller or has one of another class, so callers must
// test the result. The IsKindOf check is what makes the static_cast valid.
XiBrTestRecorderImp* XiBrTestRecorderImp::Of(XiBrApplication& application) {
  XiBrTestControllerImp* controller = application.GetTestController().Get();
  return controller && controller->IsKindOf(StaticClassId()) ? static_cast<XiBrTestRecorderImp*>(controller)
                                                             : nullptr;
}

bool XiBrTestRecorderImp::UsesDatabase(const XiDbDatabaseImp& database) const { return tables_.Uses(database); }

// Milliseconds since the first call, which starts the clock and so returns about 0. The clock is
// shared by the recorders of the process, and only differences between two readings are
// meaningful. The 32-bit result covers about 24.8 days.
int32_t XiBrTestRecorderImp::ClockNow() {
  static QElapsedTimer clock;
  if (!clock.isValid())
    clock.start();
  return static_cast<int32_t>(clock.elapsed());
}

// Recording control ---------------------------------------------------------------------------

void XiBrTestRecorderImp::SetMenuGroups(bool stop, bool pause, bool start, bool resume) {
  // The flags follow the state: recording enables stop and pause, paused enables only resume, and
  // idle enables only start.
  application_.UpdateMenuEnabling(kStopGroup, stop);
  application_.UpdateMenuEnabling(kPauseGroup, pause);
  application_.UpdateMenuEnabling(kStartGroup, start);
  application_.UpdateMenuEnabling(kResumeGroup, resume);
}

void XiBrTestRecorderImp::ShowStatusMessage(int32_t id) {
  XiString text;
  XinStatusBarTextSet(GetString(text, id).GetText());
}

bool XiBrTestRecorderImp::BeginRecording(int32_t mode, const XiString& applicationId, const XiString& testClassId,
                                         const XiString& testItemId, const XiString& testCycleId,
                                         const XiString& buildId) {
  // A paused recording is refused too, because only kIdle passes. This check and the table check
  // come before any window, menu or state change, so a false return leaves those as they were.
  if (GetState() != kIdle)
    return false;
  // A controller made before the suite's database was there finds its tables now.
  if (!tables_.events.IsResolved())
    tables_.Build(application_);
  const XiString missing = tables_.MissingForRecording();
  if (!missing.IsEmpty()) {
    XiString text;
    text.Format(kMissingTableText, missing.GetText());
    (void)application_.ReportError(101, text);
    return false;
  }
  ShowHarnessWindows(false);
  // Must be read before the recording message replaces it; EndRecording puts this text back.
  savedStatusText_ = XiString(XinStatusBarTextGet());
  ShowStatusMessage(kMsgRecording);
  // The state is still idle here, so events that reach RecordNativeEvent during this call, such as
  // focus changes from hiding the harness windows, are dropped. With kRecording set first they
  // would become test steps.
  XinPendingEventsProcess();
  mode_ = mode;
  SetState(kRecording);
  nextSequenceNumber_ = 10;
  dragging_ = 0;
  storedCommands_.clear();
  // These are the tables' own rows, used as templates: PrepareEventRows makes each new pair from
  // them, so the keys are set once per recording. Clearing first keeps values of an earlier
  // recording out of the new steps.
  XiDbRowImp& event = *tables_.events.Row();
  XiDbRowImp& cycle = *tables_.cycles.Row();
  event.Clear();
  cycle.Clear();
  (void)tables_.events.Set(event, Tables::kApplicationID, applicationId);
  (void)tables_.events.Set(event, Tables::kTestClassID, testClassId);
  (void)tables_.events.Set(event, Tables::kTestItemID, testItemId);
  (void)tables_.cycles.Set(cycle, Tables::kCycleTestCycleID, testCycleId);
  (void)tables_.cycles.Set(cycle, Tables::kCycleApplicationID, applicationId);
  (void)tables_.cycles.Set(cycle, Tables::kCycleTestClassID, testClassId);
  (void)tables_.cycles.Set(cycle, Tables::kCycleTestItemID, testItemId);
  (void)tables_.cycles.Set(cycle, Tables::kCycleBuildID, buildId);
  (void)tables_.cycles.Set(cycle, Tables::kCycleTestStatus, "Not Tested");
  SetMenuGroups(true, true, false, false);
  // Mode 3 measures event times from this moment. Mode 2 sets startClock_ at a mouse press
  // instead, in PrepareEventRows.
  if (mode_ == 3)
    startClock_ = ClockNow();
  // Comes last, when the state, the template rows, the sequence number and the clock are ready for
  // use.
  CheckpointAllWindows();
  return true;
}

void XiBrTestRecorderImp::EndRecording() {
  // Taken before the state changes. When recording ends from the paused state, the menu command
  // that ended it was not recorded, so there is none to forget.
  const bool wasRecording = GetState() == kRecording;
  // Leaving kRecording first keeps the events caused by showing the harness windows again out of
  // the recording.
  SetState(kIdle);
  if (wasRecording)
    ForgetMenuCommand(kTagEndRecording);
  SetMenuGroups(false, false, true, false);
  ShowHarnessWindows(true);
  XinStatusBarTextSet(savedStatusText_.GetText());
}

// A menuTag of 0 means that no menu command caused the pause, so there is no stored step to
// remove. Otherwise the command that paused the recording is deleted, since it is not part of the
// test.
void XiBrTestRecorderImp::PauseRecording(int32_t menuTag, bool showHarnessWindows) {
  SetState(kPaused);
  if (menuTag != 0)
    ForgetMenuCommand(menuTag);
  SetMenuGroups(false, false, false, true);
  if (showHarnessWindows)
    ShowHarnessWindows(true);
  ShowStatusMessage(kMsgPaused);
}

// Continues the same recording: the sequence number, template rows, stored commands and
// startClock_ are kept. Event times in mode 3 therefore include the time spent paused.
void XiBrTestRecorderImp::ResumeRecording() {
  ShowHarnessWindows(false);
  ShowStatusMessage(kMsgRecording);
  // Set after the harness windows are hidden, so that events raised directly by hiding them are
  // still dropped.
  SetState(kRecording);
  SetMenuGroups(true, true, false, false);
}

// Null and the main window are left out, so ShowHarnessWindows cannot hide the main window. Only
// the pointer is kept; the list does not own the window.
void XiBrTestRecorderImp::AddWindow(XinWindow* window) {
  if (window && window != XinMainWindowGet())
    harnessWindows_.push_back(window);
}

void XiBrTestRecorderImp::ShowHarnessWindows(bool show) {
  // The index moves on only when an entry stays. After an erase at index 1 of three entries, the
  // former third entry sits at index 1 and is looked at next.
  for (size_t index = 0; index < harnessWindows_.size();) {
    // The stored pointer may belong to a window that has since gone, so it is used only as a
    // lookup key. Entries without an open framework window are dropped here.
    const XiWindow window = XiWindowImp::FindByNativeWindow(harnessWindows_[index]);
    if (!window || window->IsClosed()) {
      harnessWindows_.erase(harnessWindows_.begin() + static_cast<std::ptrdiff_t>(index));
      continue;
    }
    window->Show(show);
    ++index;
  }
}

bool XiBrTestRecorderImp::IsHarnessWindow(XinWindow* window) const {
  return std::find(harnessWindows_.begin(), harnessWindows_.end(), window) != harnessWindows_.end();
}

// The event rows ------------------------------------------------------------------------------

void XiBrTestRecorderImp::SetEvent(const EventRows& rows, int32_t column, int32_t number) const {
  // Rows are empty when no step is being built, and the setters then do nothing. That lets the
  // dialog functions fill columns without testing the state each time.
  if (rows.event)
    (void)tables_.events.Set(*rows.event, column, number);
}

void XiBrTestRecorderImp::SetEvent(const EventRows& rows, int32_t column, const XiString& text) const {
  if (rows.event)
    (void)tables_.events.Set(*rows.event, column, text);
}

void XiBrTestRecorderImp::SetEvent(const EventRows& rows, int32_t column, const char* text) const {
  // Null text is stored as an empty string.
  SetEvent(rows, column, XiString(text ? text : ""));
}

XiBrTestRecorderImp::EventRows XiBrTestRecorderImp::PrepareEventRows(XinWindow* window, bool buttonDown) {
  EventRows rows;
  // The empty result makes the setters do nothing, and InsertEventRows counts it as a failed
  // event.
  if (!tables_.events.IsResolved() || !tables_.cycles.IsResolved())
    return rows;
  rows.event = tables_.events.NewRowLike(*tables_.events.Row());
  rows.cycle = tables_.cycles.NewRowLike(*tables_.cycles.Row());
  // The number is taken when the rows are prepared, not when they are stored. A dialog thus gets a
  // lower number than events recorded while it is open, although its rows are inserted later.
  // Numbers run 10, 20, 30, and a step that is prepared but not stored leaves a gap.
  SetEvent(rows, Tables::kTestSubItemSequenceNbr, nextSequenceNumber_);
  (void)tables_.cycles.Set(*rows.cycle, Tables::kCycleSequenceNbr, nextSequenceNumber_);
  nextSequenceNumber_ += 10;
  // Mode 3 times each event from the start of the recording. Mode 2 times only a drag: a press at
  // clock 5000 sets startClock_ and gets no time, and a move at 5040 stores 40. Mode 1 stores no
  // times.
  if (mode_ == 3 || (mode_ == 2 && dragging_))
    SetEvent(rows, Tables::kEventTime, ClockNow() - startClock_);
  else if (mode_ == 2 && buttonDown)
    startClock_ = ClockNow();
  // A framework window is recorded by its title plus an index that tells windows with equal titles
  // apart. The main window gets a fixed name and instance -1. For any other native window, or
  // null, both columns stay as the template has them.
  const XiWindow framework = window ? XiWindowImp::FindByNativeWindow(window) : XiWindow();
  if (framework) {
    SetEvent(rows, Tables::kEventWindow, framework->GetTitle());
    SetEvent(rows, Tables::kEventWindowInstance, XiWindowImp::TitleIndex(framework.Get()));
  } else if (window && window == XinMainWindowGet()) {
    SetEvent(rows, Tables::kEventWindow, kMainWindowName);
    SetEvent(rows, Tables::kEventWindowInstance, -1);
  }
  return rows;
}

bool XiBrTestRecorderImp::InsertEventRows(const EventRows& rows) {
  XiDbDatabaseImp* database = tables_.events.Database();
  // Empty rows count as a failure just like a transaction that cannot begin. Callers that may hold
  // empty rows on purpose must test first, as StoreDialog does.
  if (!rows.event || !rows.cycle || !database || !database->BeginTransaction(false)) {
    ++failedEvents_;
    return false;
  }
  const char* failure = nullptr;
  if (!tables_.events.Table()->InsertRow(*rows.event, true))
    failure = "TestSubItem insert failed.";
  else if (!tables_.cycles.Table()->InsertRow(*rows.cycle, true))
    failure = "TestCycleSubItem insert failed.";
  if (failure) {
    // Neither row stays: a TestCycleSubItem row without its TestSubItem (or the other way round)
    // would break the join that playback walks.
    XinDebugPrintf("%s", failure);
    (void)database->RollbackTransaction();
    ++failedEvents_;
    return false;
  }
  // A step counts as stored only once the commit succeeds. RecordNativeEvent relies on this result
  // before it remembers a menu command.
  if (database->CommitTransaction(true))
    return true;
  XinDebugPrintf("%s", "TestSubItem commit failed.");
  ++failedEvents_;
  return false;
}

void XiBrTestRecorderImp::ForgetMenuCommand(int32_t tag) {
  // Only this recording's events are candidates: an earlier recording under the same keys keeps
  // its menu commands.
  const auto newest = std::find_if(storedCommands_.rbegin(), storedCommands_.rend(),
                                   [tag](const StoredCommand& command) { return command.tag == tag; });
  if (newest == storedCommands_.rend())
    return;
  // Copied before the erase, which destroys the list entry that holds these rows.
  const EventRows rows = newest->rows;
  // The base of a reverse iterator points one element past the one it refers to. For a match at
  // index 1, newest.base() is index 2, so the iterator is advanced once to get index 1 for the
  // erase.
  storedCommands_.erase(std::next(newest).base());
  XiDbDatabaseImp* database = tables_.events.Database();
  if (!database || !database->BeginTransaction(false))
    return;
  // Deletes in the reverse order of InsertEventRows, the cycle row before the event row. If either
  // delete fails the rollback keeps both, so the pair is never split.
  if (!tables_.cycles.Table()->DeleteRow(*rows.cycle, XiHandleBase()) ||
      !tables_.events.Table()->DeleteRow(*rows.event, XiHandleBase())) {
    XinDebugPrintf("%s", "Menu command delete failed.");
    (void)database->RollbackTransaction();
    return;
  }
  (void)database->CommitTransaction(true);
}

// Native events -------------------------------------------------------------------------------

void XiBrTestRecorderImp::RecordNativeEvent(XinWindow* window, const XinEvent& event) {
  // Pausing and ending work through this test: once the state has changed, later native events
  // leave no rows and use no sequence numbers.
  if (GetState() != kRecording)
    return;
  switch (event.type) {
  case XinEventMouseDown:
  case XinEventMouseUp:
  case XinEventMouseMove:
  case XinEventMouseDouble:
    RecordMouse(window, event);
    return;
  case XinEventControl:
    RecordControl(window, event);
    return;
  default:
    break;
  }
  // Starts empty, and each case prepares its own rows. A lost focus or an event type that is not
  // recorded can then return without using up a sequence number.
  EventRows rows;
  switch (event.type) {
  case XinEventFocus:
    // Only a window that gains the focus is an activation.
    if (!event.focus.active)
      return;
    rows = PrepareEventRows(window, false);
    SetEvent(rows, Tables::kEventType, kEventActivated);
    break;
  case XinEventMove:
    rows = PrepareEventRows(window, false);
    SetEvent(rows, Tables::kEventType, kEventMoved);
    // The mouse columns hold the window's new position for a move and, in the next case, its width
    // and height. A reader must look at the event type before using them.
    SetEvent(rows, Tables::kEventMouseX, event.move.x);
    SetEvent(rows, Tables::kEventMouseY, event.move.y);
    break;
  case XinEventSize:
    rows = PrepareEventRows(window, false);
    SetEvent(rows, Tables::kEventType, kEventSized);
    SetEvent(rows, Tables::kEventMinimize, event.size.minimized ? 1 : 0);
    // This column carries the maximized flag for a size event; for a folder tab RecordControl puts
    // the control's position value in it.
    SetEvent(rows, Tables::kEventControlTabChanging, event.size.maximized ? 1 : 0);
    SetEvent(rows, Tables::kEventMouseX, event.size.width);
    SetEvent(rows, Tables::kEventMouseY, event.size.height);
    break;
  case XinEventClose:
    rows = PrepareEventRows(window, false);
    SetEvent(rows, Tables::kEventType, kEventCloseRequest);
    break;
  // Both types read the same key payload and differ only in the event type stored.
  case XinEventChar:
  case XinEventKey:
    rows = PrepareEventRows(window, false);
    SetEvent(rows, Tables::kEventType, event.type == XinEventChar ? kEventCharacter : kEventKey);
    SetEvent(rows, Tables::kEventKey, event.key.key);
    SetEvent(rows, Tables::kEventKeyMode, KeyMode(event.key.shift, event.key.control, event.key.alt));
    break;
  case XinEventMenuCommand:
    rows = PrepareEventRows(window, false);
    SetEvent(rows, Tables::kEventType, kEventMenuCommand);
    SetEvent(rows, Tables::kEventMenuTag, event.command.command);
    SetEvent(rows, Tables::kEventKeyMode, KeyMode(event.command.shift, event.command.control));
    // Remembered only after the rows are really in the database, since ForgetMenuCommand later
    // deletes exactly these rows.
    if (InsertEventRows(rows))
      storedCommands_.push_back(StoredCommand{event.command.command, rows});
    return;
  case XinEventMouseWheel:
    rows = PrepareEventRows(window, false);
    SetEvent(rows, Tables::kEventType, kEventMouse);
    SetEvent(rows, Tables::kEventMouseType, kMouseWheel);
    SetEvent(rows, Tables::kEventKeyMode, KeyMode(event.wheel.shift, event.wheel.control));
    // Several buttons can be held while the wheel turns, so they are added as bits: left and right
    // together give 1 | 4 = 5. RecordMouse instead stores the single button value of its event.
    SetEvent(rows, Tables::kEventMouseButton,
             (event.wheel.left_down ? 1 : 0) | (event.wheel.middle_down ? 2 : 0) | (event.wheel.right_down ? 4 : 0));
    SetEvent(rows, Tables::kEventMouseDelta, event.wheel.delta);
    SetEvent(rows, Tables::kEventMouseX, event.wheel.x);
    SetEvent(rows, Tables::kEventMouseY, event.wheel.y);
    break;
  default:
    return;
  }
  (void)InsertEventRows(rows);
}

void XiBrTestRecorderImp::RecordMouse(XinWindow* window, const XinEvent& event) {
  // Mode 1 drops moves, mode 2 keeps them only during a drag, and mode 3 keeps them all. Returning
  // before the rows are prepared leaves no gap in the sequence numbers.
  if (event.type == XinEventMouseMove && (mode_ == 1 || (mode_ == 2 && !dragging_)))
    return;
  // Must run before dragging_ changes below. A press then still finds no drag and starts the mode
  // 2 clock, and a release still finds the drag and gets its elapsed time.
  const EventRows rows = PrepareEventRows(window, event.type == XinEventMouseDown);
  SetEvent(rows, Tables::kEventType, kEventMouse);
  int32_t mouseType = kMouseMove;
  if (event.type == XinEventMouseDown) {
    mouseType = kMouseDown;
    dragging_ = 1;
  } else if (event.type == XinEventMouseUp) {
    mouseType = kMouseUp;
    dragging_ = 0;
  } else if (event.type == XinEventMouseDouble) {
    mouseType = kMouseDouble;
  }
  SetEvent(rows, Tables::kEventMouseType, mouseType);
  SetEvent(rows, Tables::kEventMouseX, event.mouse.h);
  SetEvent(rows, Tables::kEventMouseY, event.mouse.v);
  SetEvent(rows, Tables::kEventKeyMode, KeyMode(event.mouse.shift, event.mouse.control, event.mouse.alt));
  SetEvent(rows, Tables::kEventMouseButton, event.mouse.button);
  (void)InsertEventRows(rows);
}

void XiBrTestRecorderImp::RecordControl(XinWindow* window, const XinEvent& event) {
  const EventRows rows = PrepareEventRows(window, false);
  const XinControlPayload& control = event.control;
  // The control kind selects the event type and how the payload is read. A folder tab has its tab
  // id in action and its changing flag in position, while the scroll bars use the two fields as
  // scroll action and position.
  switch (control.control_kind) {
  case 13:
    SetEvent(rows, Tables::kEventType, kEventFolderTab);
    SetEvent(rows, Tables::kEventControlTabID, control.action);
    SetEvent(rows, Tables::kEventControlTabChanging, control.position);
    break;
  case 7:
  case 8:
    SetEvent(rows, Tables::kEventType, control.control_kind == 7 ? kEventHScroll : kEventVScroll);
    SetEvent(rows, Tables::kEventControlScrollPosition, control.position);
    SetEvent(rows, Tables::kEventControlScrollAction, control.action);
    break;
  case 4:
    SetEvent(rows, Tables::kEventType, kEventPushButton);
    break;
  case 6:
    SetEvent(rows, Tables::kEventType, kEventCheckBox);
    break;
  case 5:
    SetEvent(rows, Tables::kEventType, kEventRadioButton);
    break;
  default:
    break; // stored with its control columns and no event type
  }
  SetEvent(rows, Tables::kEventControlID, control.id);
  (void)InsertEventRows(rows);
}

// Dialogs -------------------------------------------------------------------------------------

XiBrTestRecorderImp::EventRows XiBrTestRecorderImp::PrepareDialog(int32_t kind) {
  // Outside a recording the rows stay empty, so the calling function shows its dialog as usual
  // while the setters and StoreDialog do nothing.
  if (GetState() != kRecording)
    return EventRows();
  // The active window is read before the dialog opens, so the step names the window that was
  // active at the call.
  const EventRows rows = PrepareEventRows(XinActiveWindowGet(), false);
  SetEvent(rows, Tables::kEventType, kEventDialog);
  // For dialog events the mouse type column holds the kind of dialog.
  SetEvent(rows, Tables::kEventMouseType, kind);
  return rows;
}

void XiBrTestRecorderImp::StoreDialog(const EventRows& rows) {
  // Empty rows are skipped here so that unrecorded dialogs do not raise failedEvents_. The state
  // is tested again because the recording may have been paused or ended while the dialog was open.
  if (rows.event && GetState() == kRecording)
    (void)InsertEventRows(rows);
}

int16_t XiBrTestRecorderImp::RecordAsk(const char* first, const char* second, const char* third, const char* text) {
  const EventRows rows = PrepareDialog(kDialogAsk);
  SetEvent(rows, Tables::kDialogTitle, text);
  // The three button texts go into file name columns. A null text leaves its column unset, which
  // keeps an absent button apart from one with an empty caption.
  if (first)
    SetEvent(rows, Tables::kFileName, first);
  if (second)
    SetEvent(rows, Tables::kCopyFileName, second);
  if (third)
    SetEvent(rows, Tables::kFinalFileName, third);
  // The text is passed as an argument to "%s", so a percent sign in it is shown as it is and not
  // read as a format.
  const int16_t answer = XinDialogAsk(first, second, third, "%s", text);
  SetEvent(rows, Tables::kEventKey, answer);
  StoreDialog(rows);
  Event kept;
  kept.dialog = Dialog::Ask;
  kept.text = text ? text : "";
  kept.answer = answer;
  // Done whether or not a recording runs, unlike the rows.
  AddEvent(kept);
  return answer;
}

void XiBrTestRecorderImp::RecordError(const char* text) {
  const EventRows rows = PrepareDialog(kDialogError);
  SetEvent(rows, Tables::kDialogTitle, text);
  // Stored before the dialog is shown, since there is no answer to wait for. RecordNote does the
  // same, whereas the dialogs with a result are stored after they close.
  StoreDialog(rows);
  XinDialogError("%s", text ? text : "");
  Event kept;
  kept.dialog = Dialog::Error;
  kept.text = text ? text : "";
  AddEvent(kept);
}

void XiBrTestRecorderImp::RecordNote(const char* text) {
  const EventRows rows = PrepareDialog(kDialogNote);
  SetEvent(rows, Tables::kDialogTitle, text);
  StoreDialog(rows);
  XinDialogNote("%s", text ? text : "");
  Event kept;
  kept.dialog = Dialog::Note;
  kept.text = text ? text : "";
  AddEvent(kept);
}

// Saves what the caller asked for, so it must run before the dialog, which gets the same structure
// and may change it. The default extension goes into the copy file name column and the directory
// into the database name column. Null members leave their columns unset.
void XiBrTestRecorderImp::SetFileRequest(const EventRows& rows, const char* title, const XinFileSpec* file) const {
  if (file) {
    if (file->default_extension)
      SetEvent(rows, Tables::kCopyFileName, file->default_extension);
    SetEvent(rows, Tables::kDatabaseName, file->directory);
    SetEvent(rows, Tables::kFileName, file->name);
    if (file->filter)
      SetEvent(rows, Tables::kFileFilter, file->filter);
    if (file->extension)
      SetEvent(rows, Tables::kFileType, file->extension);
  }
  if (title)
    SetEvent(rows, Tables::kDialogTitle, title);
}

void XiBrTestRecorderImp::AddFileEvent(Dialog dialog, const char* title, const XinFileSpec* file, int16_t answer) {
  Event kept;
  kept.dialog = dialog;
  kept.text = title ? title : "";
  kept.answer = answer;
  if (file)
    kept.file = *file;
  AddEvent(kept);
}

int16_t XiBrTestRecorderImp::RecordFile(const char* title, XinFileSpec* file, int16_t save) {
  const EventRows rows = PrepareDialog(kDialogFile);
  SetFileRequest(rows, title, file);
  SetEvent(rows, Tables::kEventControlScrollAction, save);
  const int16_t result = XinDialogFile(title, file, save);
  // Read after the dialog, so this is the resulting name, while kFileName keeps the one first
  // proposed. It is written whatever the result, so only the result in kEventKey tells whether a
  // file was chosen.
  if (file)
    SetEvent(rows, Tables::kFinalFileName, file->name);
  SetEvent(rows, Tables::kEventKey, result);
  StoreDialog(rows);
  AddFileEvent(Dialog::File, title, file, result);
  return result;
}

int16_t XiBrTestRecorderImp::RecordFolder(const char* title, XinFileSpec* file) {
  const EventRows rows = PrepareDialog(kDialogFolder);
  SetFileRequest(rows, title, file);
  const int16_t result = XinDialogFolder(title, file);
  // A folder dialog delivers its choice in the directory, not in the name.
  if (file)
    SetEvent(rows, Tables::kFinalFileName, file->directory);
  SetEvent(rows, Tables::kEventKey, result);
  StoreDialog(rows);
  AddFileEvent(Dialog::Folder, title, file, result);
  return result;
}

char* XiBrTestRecorderImp::RecordPrompt(const char* message, char* buffer, int32_t size) {
  const EventRows rows = PrepareDialog(kDialogPrompt);
  SetEvent(rows, Tables::kDialogTitle, message);
  // Here the key column holds the buffer size, not the answer as in the other dialogs. Whether
  // there was an answer is stored as 1 or 0 in the scroll action column.
  SetEvent(rows, Tables::kEventKey, size);
  char* answer = XinDialogPrompt(message, buffer, size);
  if (answer)
    SetEvent(rows, Tables::kFileName, answer);
  SetEvent(rows, Tables::kEventControlScrollAction, answer ? 1 : 0);
  StoreDialog(rows);
  Event kept;
  kept.dialog = Dialog::Prompt;
  kept.text = message ? message : "";
  kept.answer = answer ? 1 : 0;
  if (answer)
    kept.reply = answer;
  AddEvent(kept);
  return answer;
}

bool XiBrTestRecorderImp::RecordColour(int32_t initial, int32_t* out) {
  const EventRows rows = PrepareDialog(kDialogColour);
  const bool chosen = XinDialogColor(initial, out) != 0;
  // Read after the dialog whatever its outcome, so after a cancel the column holds what *out
  // contains at that point.
  if (out)
    SetEvent(rows, Tables::kChosenColor, *out);
  // Whether a colour was chosen: without it a cancel and a choice of the same colour look alike.
  SetEvent(rows, Tables::kEventKey, chosen ? 1 : 0);
  StoreDialog(rows);
  Event kept;
  kept.dialog = Dialog::Colour;
  kept.answer = chosen ? 1 : 0;
  if (out)
    kept.colour = *out;
  AddEvent(kept);
  return chosen;
}

// ReplayError rows ----------------------------------------------------------------------------

void XiBrTestRecorderImp::WriteReplayError(int32_t type, const XiString& message, const XiString& savedFile,
                                           const XiString& newFile, const XiString& differenceFile, int32_t height,
                                           int32_t width, bool image, int32_t nodeInfo) {
  // Set before the tables are checked, so the error is noted even when its row cannot be stored.
  replayErrorRecorded_ = 1;
  const XiBrTestTable& table = tables_.replayErrors;
  XiDbDatabaseImp* database = table.Database();
  if (!table.IsResolved() || !database)
    return;
  XiDbRowImp& row = *table.Row();
  // The table's single row is reused for each error. Without the clear, the file or bitmap columns
  // of the previous error would stay in rows that do not set them.
  row.Clear();
  (void)table.Set(row, Tables::kErrorType, type);
  (void)table.Set(row, Tables::kMessage, message);
  if (type == kErrorFiles) {
    (void)table.Set(row, Tables::kSavedFile, savedFile);
    (void)table.Set(row, Tables::kNewFile, newFile);
  }
  if (type == kErrorNodes)
    (void)table.Set(row, Tables::kNodeInfo, nodeInfo);
  if (image) {
    (void)table.Set(row, Tables::kDiffFile, differenceFile);
    (void)table.Set(row, Tables::kBitmapHeight, height);
    (void)table.Set(row, Tables::kBitmapWidth, width);
  }
  if (!database->BeginTransaction(false))
    return;
  // A failed insert is rolled back without a report; replayErrorRecorded_ stays set.
  if (table.Table()->InsertRow(row, true))
    (void)database->CommitTransaction(true);
  else
    (void)database->RollbackTransaction();
}

void XiBrTestRecorderImp::RecordReplayError(const XiString& message) {
  WriteReplayError(kErrorMessage, message, XiString(), XiString(), XiString(), 0, 0, false);
}

void XiBrTestRecorderImp::RecordFileReplayError(const XiString& message, const XiString& savedFile,
                                                const XiString& newFile) {
  WriteReplayError(kErrorFiles, message, savedFile, newFile, XiString(), 0, 0, false);
}

void XiBrTestRecorderImp::RecordImageReplayError(const XiString& message, const XiString& savedFile,
                                                 const XiString& newFile, const XiString& differenceFile,
                                                 int32_t height, int32_t width) {
  // An image difference is stored with the same type as a file difference, and only the difference
  // file and bitmap size columns set it apart. Height comes before width; both are int32_t, so
  // swapped arguments would compile without notice.
  WriteReplayError(kErrorFiles, message, savedFile, newFile, differenceFile, height, width, true);
}
