// Playback of a recorded test cycle: the cycle's event rows in the order of
// their sequence numbers, each turned back into the native event the window
// would have had (mouse, keys, menu commands, control notifications) or into
// the window operation it stands for; the dialogs the replayed events open are
// answered from the recorded dialog rows without showing anything.
#include "recorder/XiBrTestRecorder.h"

#include "client/browser/XiBrApplication.h"
#include "core/XiStringTableList.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbRange.h"
#include "database/model/XiDbSortOrder.h"
#include "framework/app/XiApplication.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "framework/widgets/XiFolderTabs.h"
#include "host/menus/XinToolBars.h"
#include "host/native/XinApp.h"
#include "host/native/XinFocus.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinDialogs.h"
#include "xi/XiEvent.h"
#include "xi/ctl/XiEditCommands.h"

#include <QElapsedTimer>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <thread>

using Tables = XiBrTestSuiteTables;

namespace {

//! Every record of the table, in its key's order.
std::vector<XiDbRow> AllRecords(const XiBrTestTable& table) {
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
    // The stored row must not be read into again, or the next record would overwrite it; each read
    // therefore gets a row of its own.
    records.push_back(row);
    row = XiDbRowImp::MakeForTable(*table.Table());
  }
  return records;
}

//! Byte equality of two column texts: a collation would merge texts that differ.
bool SameText(const XiString& left, const XiString& right) { return std::strcmp(left.GetText(), right.GetText()) == 0; }

//! Pairs of column indexes: a column of a range's main row and the argument row's column it must equal.
using ColumnPairs = std::vector<std::pair<int32_t, int32_t>>;

//! The text of the row's column; empty when the row lacks it or it is null.
XiString ColumnText(const XiDbRowImp& row, int32_t index) {
  // The bounds are tested first, since a column that the table lacks has a negative index.
  if (index < 0 || index >= row.GetColumnCount() || row.ColumnAt(index)->GetValue()->IsNull())
    return XiString();
  return row.ColumnAt(index)->GetValue().AsString();
}

//! Both rows have the columns of every pair.
bool HasColumns(const XiDbRowImp& main, const XiDbRowImp& argument, const ColumnPairs& pairs) {
  return std::all_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
    return pair.first >= 0 && pair.second >= 0 && pair.first < main.GetColumnCount() &&
           pair.second < argument.GetColumnCount();
  });
}

//! "main column = argument column" for every pair, joined by AND, so that the range reads the
//! records through the key those columns lead. The rows must have the columns.
XiExpr KeyCondition(const XiDbRowImp& main, const XiDbRowImp& argument, const ColumnPairs& pairs) {
  XiExpr condition;
  for (const auto& [own, given] : pairs) {
    const XiExpr equal =
        main.GetColumn(own).MakeVariableExpression().MakeEqual(argument.GetColumn(given).MakeVariableExpression());
    // The first pair starts the condition and the others are added by AND; an empty list of pairs
    // gives an empty expression.
    condition = condition ? condition.MakeAnd(equal) : equal;
  }
  return condition;
}

//! The pairs' columns hold the same bytes in both rows.
bool SameColumns(const XiDbRowImp& main, const XiDbRowImp& argument, const ColumnPairs& pairs) {
  return std::all_of(pairs.begin(), pairs.end(), [&](const auto& pair) {
    // ColumnText gives empty text for a null, so a null and an empty column count as equal here.
    return SameText(ColumnText(main, pair.first), ColumnText(argument, pair.second));
  });
}

//! The text cut to the field's size, with its terminating zero.
template <size_t N> void CopyInto(char (&field)[N], const XiString& text) {
  // strncpy writes no terminating zero when the text fills the field, hence the line after it. A
  // field of 8 bytes keeps at most 7 bytes of text.
  std::strncpy(field, text.GetText(), N - 1);
  field[N - 1] = '\0';
}

void SleepMilliseconds(int32_t milliseconds) {
  // A time already past gives zero or a negative number and returns at once; WaitFor relies on
  // this.
  if (milliseconds > 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

} // namespace

// Starting and ending ---------------------------------------------------------------------------

int32_t XiBrTestRecorderImp::FindTimingMode(const XiDbRowImp& cycle) const {
  // The timing mode stands in the item row that the cycle belongs to. An unresolved table, a
  // missing column or no matching item gives 0, with which no recorded event time is waited for.
  const XiBrTestTable& items = tables_.testItems;
  if (!items.IsResolved())
    return 0;
  const XiDbRowGroup group(new XiDbRowGroupImp(*items.Table()));
  XiDbRowImp& item = *group->GetMainRow();
  const ColumnPairs pairs = {{items.Column(Tables::kItemTestItemID), tables_.cycles.Column(Tables::kCycleTestItemID)},
                             {items.Column(Tables::kItemTestClassID), tables_.cycles.Column(Tables::kCycleTestClassID)},
                             {items.Column(Tables::kItemApplicationID),
                              tables_.cycles.Column(Tables::kCycleApplicationID)}};
  if (!HasColumns(item, cycle, pairs))
    return 0;
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(KeyCondition(item, cycle, pairs), group));
  const XiDbRange range = items.Table()->MakeRange(*arguments);
  // The range may deliver rows whose key is equal only by collation, so each candidate is compared
  // again byte by byte and the first true match decides.
  for (bool found = range && range->First(item); found; found = range->Next(item))
    if (SameColumns(item, cycle, pairs))
      return items.GetNumber(item, Tables::kItemTimingMode);
  return 0;
}

// Deletes the errors of earlier playbacks in one transaction: either all rows go or, after the
// first failed deletion, the rollback keeps them all.
void XiBrTestRecorderImp::ClearReplayErrors() {
  const XiBrTestTable& table = tables_.replayErrors;
  XiDbDatabaseImp* database = table.Database();
  if (!database || !database->BeginTransaction(false))
    return;
  // The rows are collected before the first deletion, so no range is being walked while its
  // records disappear.
  for (const XiDbRow& row : AllRecords(table))
    if (!table.Table()->DeleteRow(*row, XiHandleBase())) {
      (void)database->RollbackTransaction();
      return;
    }
  (void)database->CommitTransaction(true);
}

// Loads all events of the cycle into playbackRows_ before anything is played, so that replayed
// events which change the database cannot disturb an open range. Every return of false leaves the
// playback closed, because ClosePlayback runs first and cursorOpen_ is set only at the end.
bool XiBrTestRecorderImp::OpenPlayback(const XiDbRowImp& cycle) {
  ClosePlayback();
  const XiBrTestTable& cycles = tables_.cycles;
  const XiBrTestTable& events = tables_.events;
  if (!cycles.IsResolved() || !events.IsResolved())
    return false;
  // A key column the argument row lacks matches no row.
  ColumnPairs pairs;
  for (int32_t column : {Tables::kCycleTestItemID, Tables::kCycleTestCycleID, Tables::kCycleTestClassID,
                         Tables::kCycleApplicationID, Tables::kCycleBuildID}) {
    if (cycles.Column(column) < 0 || cycles.IsNull(cycle, column))
      return false;
    // The range's main row and the given cycle row belong to the same table, so a column is paired
    // with itself.
    pairs.emplace_back(cycles.Column(column), cycles.Column(column));
  }
  const XiDbForeignKey tie = cycles.Table()->FindForeignKey(XiString(Tables::kEventTieName));
  if (!tie) {
    XiString message;
    message.Format("The test suite lacks the foreign key %s: nothing is played back.", Tables::kEventTieName);
    RecordReplayError(message);
    return false;
  }
  // The cycle's rows found through the table's key, each joined to its event row by one lookup of the tie.
  const XiDbRowGroup group(new XiDbRowGroupImp(*cycles.Table()));
  // The event row hangs on the main row through the foreign key, so that each step of the range
  // also brings the event that the cycle row refers to.
  const XiDbAccessRow eventRow(new XiDbForeignKeyAccessRowImp(XiString("TestSubItem"), group->AccessRowAt(0), tie));
  if (!group->AddAccessRow(eventRow, XiError()))
    return false;
  XiDbRowImp& main = *group->GetMainRow();
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(KeyCondition(main, cycle, pairs), group));
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, cycles.Column(Tables::kCycleSequenceNbr), false)));
  arguments->SetSortOrder(order);
  const XiDbRange range = cycles.Table()->MakeRange(*arguments);
  for (bool found = range && range->First(main); found; found = range->Next(main)) {
    // This is the joined row, filled anew with each step of the range; that is why a copy of its
    // values is kept below.
    const XiDbRowImp& event = *eventRow->GetRow();
    // Texts compare as bytes (a collation would merge texts that differ); a cycle row whose event
    // is gone plays nothing.
    if (!SameColumns(main, cycle, pairs) || events.IsNull(event, Tables::kTestSubItemSequenceNbr) ||
        events.GetNumber(event, Tables::kTestSubItemSequenceNbr) != cycles.GetNumber(main, Tables::kCycleSequenceNbr))
      continue;
    playbackRows_.push_back(XiDbRowImp::MakeCopyWithValues(event));
  }
  // A range that cannot order by the sequence alone gives its index's order.
  std::stable_sort(playbackRows_.begin(), playbackRows_.end(), [&events](const XiDbRow& left, const XiDbRow& right) {
    return events.GetNumber(*left, Tables::kTestSubItemSequenceNbr) <
           events.GetNumber(*right, Tables::kTestSubItemSequenceNbr);
  });
  if (playbackRows_.empty())
    return false;
  // The cursor stands on the first row, which is not played yet; the outermost PlayEvents
  // therefore starts without fetching.
  cursor_ = 0;
  cursorOpen_ = 1;
  pendingRow_ = 0;
  return true;
}

void XiBrTestRecorderImp::ClosePlayback() {
  playbackRows_.clear();
  cursor_ = 0;
  cursorOpen_ = 0;
  pendingRow_ = 0;
}

// Runs the whole playback before it returns. The result is true when a replay error was recorded,
// not when the playback went well; a cycle without playable rows also gives false unless
// OpenPlayback recorded an error.
bool XiBrTestRecorderImp::StartPlayback(const XiDbRowImp& cycle) {
  SetState(kPlayingBack);
  dragging_ = 0;
  replayErrorRecorded_ = 0;
  skippedRows_ = 0;
  ShowHarnessWindows(false);
  // The text is kept before the playback message replaces it and is put back at the end.
  const XiString status(XinStatusBarTextGet());
  ShowStatusMessage(kMsgPlayingBack);
  // The old errors go before OpenPlayback, which can itself record one that has to survive.
  ClearReplayErrors();
  ClearNodeInfos();
  mode_ = FindTimingMode(cycle);
  if (OpenPlayback(cycle)) {
    // The clock starts after the rows are loaded, so loading takes nothing off the first waits.
    startClock_ = ClockNow();
    PlayEvents(nullptr);
  }
  ClosePlayback();
  ShowHarnessWindows(true);
  XinStatusBarTextSet(status.GetText());
  SetState(kIdle);
  return replayErrorRecorded_ != 0;
}

// The event loop --------------------------------------------------------------------------------

int32_t XiBrTestRecorderImp::CurrentNumber(int32_t column) const {
  return tables_.events.GetNumber(CurrentRow(), column);
}

bool XiBrTestRecorderImp::FetchRow() {
  // At the end the cursor stays on the last row, so CurrentRow remains readable while cursorOpen_
  // is set. With three rows the cursor goes 0, 1, 2 and the next call returns false. Adding 1 to
  // the cursor, rather than taking 1 from the size, also keeps an empty list from wrapping around.
  if (!cursorOpen_ || cursor_ + 1 >= playbackRows_.size())
    return false;
  ++cursor_;
  return true;
}

// Finds the open window a row belongs to. The main window has no framework window, so it comes
// back with an empty framework; ReproduceClose recognises it by that. When nothing is found, both
// the result and framework are empty.
XinWindow* XiBrTestRecorderImp::RowWindow(const XiDbRowImp& row, XiWindow& framework) const {
  const XiString name = tables_.events.GetText(row, Tables::kEventWindow);
  const int32_t instance = tables_.events.GetNumber(row, Tables::kEventWindowInstance);
  if (instance == -1 && SameText(name, XiString(kMainWindowName)))
    return XinMainWindowGet();
  framework = XiWindowImp::FindByTitleN(name, instance);
  // A window that is closed but still listed counts as not open, and the handle is emptied so that
  // no caller uses it.
  if (!framework || framework->IsClosed()) {
    framework = XiWindow();
    return nullptr;
  }
  return framework->GetNativeWindow();
}

// The event time counts from startClock_. An event at 500 with 300 elapsed sleeps 200; one that is
// already late is played at once.
void XiBrTestRecorderImp::WaitFor(int32_t eventTime) const { SleepMilliseconds(eventTime - (ClockNow() - startClock_)); }

// Plays rows until they end or the window of this loop is closed. Without a window it is the
// outermost loop and begins with the current row. With a window the current row counts as played,
// so the loop first moves on. Nested loops share the cursor: when an inner loop returns, the outer
// one goes on after the last row the inner one played.
void XiBrTestRecorderImp::PlayEvents(XiWindowImp* window) {
  if (!cursorOpen_)
    return;
  if (window) {
    // A pending row was fetched by a dialog lookup but not used up; it is the next to play, and
    // fetching again would lose it.
    if (pendingRow_)
      pendingRow_ = 0;
    else if (!FetchRow())
      return;
  }
  for (;;) {
    XiWindow framework;
    XinWindow* target = nullptr;
    const int32_t type = CurrentNumber(Tables::kEventType);
    // A recorded dialog that no dialog asked for, and a row whose window is not open, are stepped over.
    if (type != kEventDialog)
      target = RowWindow(CurrentRow(), framework);
    // Only rows whose window is missing are counted as skipped; leftover dialog rows are not.
    if (type != kEventDialog && !target)
      ++skippedRows_;
    if (!target) {
      // The row passed over may be a pending one. The flag must go with it, or the row fetched
      // next would be taken for a pending one and played twice.
      pendingRow_ = 0;
      if (!FetchRow())
        return;
      continue;
    }
    xi_flush_pending();
    // Mode 3 waits before every row that has a time. Mode 2 waits only inside a mouse drag, in
    // ReproduceMouse.
    if (mode_ == 3 && !tables_.events.IsNull(CurrentRow(), Tables::kEventTime))
      WaitFor(CurrentNumber(Tables::kEventTime));
    XinEvent native{};
    // 0 means the row is done, 1 that native has to be delivered, 2 that the window of this very
    // loop was closed.
    const int32_t outcome = ReproduceRow(native, target, framework, window);
    // The loop leaves without fetching. The close row stays current, and the outer loop moves past
    // it by itself.
    if (outcome == 2)
      return;
    if (outcome == 1) {
      if (target == XinMainWindowGet())
        XiApplication::TaskWindowEvent(target, &native);
      else
        xi_event(target, &native);
    }
    // When the delivery has led to ClosePlayback, the rows are gone and CurrentRow must not be
    // read again.
    if (!cursorOpen_)
      return;
    // A dialog lookup during the row just played may have fetched a row that it could not use;
    // that row is played next.
    if (pendingRow_)
      pendingRow_ = 0;
    else if (!FetchRow())
      return;
  }
}

void XiBrTestRecorderImp::ReproduceMouse(XinEvent& native, bool& deliver) {
  static constexpr std::pair<int32_t, int32_t> kKinds[] = {{kMouseMove, XinEventMouseMove},
                                                           {kMouseDouble, XinEventMouseDouble},
                                                           {kMouseDown, XinEventMouseDown},
                                                           {kMouseUp, XinEventMouseUp},
                                                           {kMouseWheel, XinEventMouseWheel}};
  const int32_t recorded = CurrentNumber(Tables::kEventMouseType);
  const auto kind = std::find_if(std::begin(kKinds), std::end(kKinds),
                                 [recorded](const auto& entry) { return entry.first == recorded; });
  // An unknown mouse kind leaves deliver false, so the row plays nothing.
  if (kind == std::end(kKinds))
    return;
  native.type = kind->second;
  // In mode 2 only drags keep their pace. The press restarts the clock, so the times of the moves
  // and of the release are measured from the press; moves without a button down are played without
  // waiting.
  if (mode_ == 2) {
    if (native.type == XinEventMouseDown) {
      startClock_ = ClockNow();
      dragging_ = 1;
    } else if (dragging_ && (native.type == XinEventMouseUp || native.type == XinEventMouseMove)) {
      // The release ends the drag but still waits for its own time, since only the flag is cleared
      // here.
      if (native.type == XinEventMouseUp)
        dragging_ = 0;
      WaitFor(CurrentNumber(Tables::kEventTime));
    }
  }
  // The key mode is a set of bits: 1 shift, 2 control, 4 alt. A value of 3 means shift and control
  // together.
  const int32_t keyMode = CurrentNumber(Tables::kEventKeyMode);
  const int32_t x = CurrentNumber(Tables::kEventMouseX);
  const int32_t y = CurrentNumber(Tables::kEventMouseY);
  if (native.type == XinEventMouseWheel) {
    // For the wheel this column is a set of bits, 1 left, 2 middle and 4 right; for the other
    // mouse events it is the plain button number.
    const int32_t buttons = CurrentNumber(Tables::kEventMouseButton);
    native.wheel.shift = (keyMode & 1) ? 1 : 0;
    native.wheel.control = (keyMode & 2) ? 1 : 0;
    native.wheel.left_down = (buttons & 1) ? 1 : 0;
    native.wheel.middle_down = (buttons & 2) ? 1 : 0;
    native.wheel.right_down = (buttons & 4) ? 1 : 0;
    native.wheel.delta = CurrentNumber(Tables::kEventMouseDelta);
    native.wheel.x = x;
    native.wheel.y = y;
  } else {
    native.mouse.h = x;
    native.mouse.v = y;
    native.mouse.shift = (keyMode & 1) ? 1 : 0;
    native.mouse.control = (keyMode & 2) ? 1 : 0;
    native.mouse.alt = (keyMode & 4) ? 1 : 0;
    native.mouse.button = static_cast<int16_t>(CurrentNumber(Tables::kEventMouseButton));
  }
  deliver = true;
}

void XiBrTestRecorderImp::ReproduceClose(const XiWindow& framework, XiWindowImp* loopWindow, bool& ownWindowClosed) {
  if (framework) {
    // In the outermost loop loopWindow is null and matches no framework window, so only a nested
    // loop can be told to end.
    ownWindowClosed = framework.Get() == loopWindow;
    (void)framework->Close(false);
    return;
  }
  // With nobody there to answer, the main window is not closed; the recorded wish becomes a replay
  // error and the next row follows.
  if (unattended_) {
    RecordReplayError(XiString("The recorded sequence closes the main window: playback goes on."));
    return;
  }
  // Answer 0 is the first button, Quit; any other answer resumes the playback.
  if (XinDialogAsk("Quit", "Resume", nullptr, "%s", kQuitQuestion) == 0)
    XinAppQuit();
}

void XiBrTestRecorderImp::ReproduceMove(XinWindow* target) {
  // A minimised or maximised window is restored first, so that the rectangle read below is that of
  // its normal state.
  if (XinWindowShowStateGet(target) != XinShowNormal)
    XinWindowShowStateSet(target, XinShowNormal);
  XinRect rect{};
  (void)XinWindowRectGet(target, &rect);
  // The size must be taken before top and left are overwritten. A window at top 10 and bottom 110,
  // moved to 50, gets its bottom at 150.
  const int32_t height = rect.bottom - rect.top;
  const int32_t width = rect.right - rect.left;
  rect.top = CurrentNumber(Tables::kEventMouseY);
  rect.left = CurrentNumber(Tables::kEventMouseX);
  rect.bottom = rect.top + height;
  rect.right = rect.left + width;
  XinWindowRectSet(target, &rect);
}

void XiBrTestRecorderImp::ReproduceSize(XinWindow* target) {
  // For a minimised window only the state is set; the recorded size is not applied.
  if (CurrentNumber(Tables::kEventMinimize) != 0) {
    XinWindowShowStateSet(target, XinShowMinimized);
    return;
  }
  // For a size row this column tells whether the window was maximised.
  const bool maximised = CurrentNumber(Tables::kEventControlTabChanging) != 0;
  XinWindowShowStateSet(target, maximised ? XinShowMaximized : XinShowNormal);
  // The client's origin in the frame's coordinates, less the screen's (task bar) offset; the size is recorded.
  XinRect rect{};
  (void)XinWindowRectGet(target, &rect);
  // The point is given as vertical, then horizontal, which matches top and left.
  XinPoint origin{rect.top, rect.left};
  XinWindowPointsTranslate(target, XinWindowFrameGet(target), &origin, 1);
  XinRect screen{};
  (void)XinWindowRectGet(XinScreenWindowGet(), &screen);
  rect.top = origin.v - screen.top;
  rect.left = origin.h - screen.left;
  // In a size row the two mouse columns hold the height (Y) and the width (X), not a position.
  // With a top of 100 and a recorded height of 400 the bottom becomes 500.
  rect.bottom = rect.top + CurrentNumber(Tables::kEventMouseY);
  rect.right = rect.left + CurrentNumber(Tables::kEventMouseX);
  XinWindowRectSet(target, &rect);
  XinWindowUpdate(XinMainWindowGet());
}

void XiBrTestRecorderImp::SelectFolderTab(const XiWindow& framework) {
  // A row of the main window arrives without a framework window, and there are no controls to
  // search then.
  if (!framework || !framework->GetInterface())
    return;
  const XiControl control = framework->GetInterface()->FindControl(CurrentNumber(Tables::kEventControlID));
  // The cast below is unchecked, so the kind of the control has to be tested first; an id that now
  // belongs to another kind of control is passed over.
  if (control && control->IsKindOf(XiFolderTabsImp::StaticClassId()))
    static_cast<XiFolderTabsImp*>(control.Get())->SelectTab(CurrentNumber(Tables::kEventControlTabID));
}

// Turns the current row into its effect. Input, menu commands and control notifications only fill
// native, which PlayEvents then delivers; the other kinds act here and return 0. Several columns
// change their meaning with the event type, so a column must be read as its case reads it.
int32_t XiBrTestRecorderImp::ReproduceRow(XinEvent& native, XinWindow* target, const XiWindow& framework,
                                         XiWindowImp* loopWindow) {
  bool deliver = false;
  // Read for every type, though it is not a set of key bits in all of them: a screen image row
  // keeps the area number here.
  const int32_t keyMode = CurrentNumber(Tables::kEventKeyMode);
  switch (CurrentNumber(Tables::kEventType)) {
  case kEventMouse:
    ReproduceMouse(native, deliver);
    break;
  case kEventCharacter:
  case kEventKey:
    native.type = CurrentNumber(Tables::kEventType) == kEventCharacter ? XinEventChar : XinEventKey;
    native.key.key = static_cast<int16_t>(CurrentNumber(Tables::kEventKey));
    native.key.shift = (keyMode & 1) ? 1 : 0;
    native.key.control = (keyMode & 2) ? 1 : 0;
    native.key.alt = (keyMode & 4) ? 1 : 0;
    deliver = true;
    break;
  case kEventMenuCommand:
    native.type = XinEventMenuCommand;
    native.command.command = CurrentNumber(Tables::kEventMenuTag);
    native.command.shift = (keyMode & 1) ? 1 : 0;
    native.command.control = (keyMode & 2) ? 1 : 0;
    deliver = true;
    break;
  case kEventActivated:
    XinWindowRaise(target);
    XinWindowFocusSet(target);
    break;
  case kEventMoved:
    ReproduceMove(target);
    break;
  case kEventSized:
    ReproduceSize(target);
    break;
  case kEventCloseRequest: {
    bool ownWindowClosed = false;
    ReproduceClose(framework, loopWindow, ownWindowClosed);
    // The result 2 ends the loop of the closed window; closing another window lets the loop go on.
    return ownWindowClosed ? 2 : 0;
  }
  case kEventHScroll:
  case kEventVScroll:
  case kEventPushButton:
  case kEventCheckBox:
  case kEventRadioButton: {
    static constexpr std::pair<int32_t, int32_t> kControlKinds[] = {
        {kEventHScroll, 7}, {kEventVScroll, 8}, {kEventPushButton, 4}, {kEventCheckBox, 6}, {kEventRadioButton, 5}};
    const int32_t type = CurrentNumber(Tables::kEventType);
    native.type = XinEventControl;
    native.control.id = static_cast<int16_t>(CurrentNumber(Tables::kEventControlID));
    for (const auto& [eventType, kind] : kControlKinds)
      if (eventType == type)
        native.control.control_kind = kind;
    // Only scroll bars carry an action and a position; for the other controls both stay zero from
    // the caller's initialised event.
    if (type == kEventHScroll || type == kEventVScroll) {
      native.control.action = CurrentNumber(Tables::kEventControlScrollAction);
      native.control.position = static_cast<int16_t>(CurrentNumber(Tables::kEventControlScrollPosition));
    }
    deliver = true;
    break;
  }
  case kEventFolderTab:
    SelectFolderTab(framework);
    break;
  case kEventAllWindows:
    ReplayApplicationState(tables_.events.GetText(CurrentRow(), Tables::kFileName));
    break;
  case kEventWindow:
    // The window is passed by handle and by recorded name, as the handle is null when the row
    // belongs to the main window.
    ReplayWindowState(tables_.events.GetText(CurrentRow(), Tables::kFileName), framework.Get(),
                      tables_.events.GetText(CurrentRow(), Tables::kEventWindow));
    break;
  case kEventDatabase:
    ReplayDatabaseCheckpoint(tables_.events.GetText(CurrentRow(), Tables::kFileName),
                             tables_.events.GetText(CurrentRow(), Tables::kCopyFileName),
                             tables_.events.GetText(CurrentRow(), Tables::kDatabaseName));
    break;
  case kEventFile:
    ReplayFileCheckpoint(tables_.events.GetText(CurrentRow(), Tables::kFileName),
                         tables_.events.GetText(CurrentRow(), Tables::kCopyFileName));
    break;
  case kEventScreenImage:
    // The key mode goes in as the area: 0 main window, 1 active window, 2 screen.
    CompareScreenImage(tables_.events.GetText(CurrentRow(), Tables::kFileName), keyMode,
                       framework ? framework->GetTitle() : XiString());
    break;
  case kEventPause:
    // The pause is recorded in seconds, so a length of 2 sleeps 2000 milliseconds.
    SleepMilliseconds(CurrentNumber(Tables::kPauseLength) * 1000);
    break;
  default:
    break;
  }
  return deliver ? 1 : 0;
}

// Dialogs ---------------------------------------------------------------------------------------

bool XiBrTestRecorderImp::NextDialogEvent() {
  if (!cursorOpen_)
    return false;
  // A row left pending by an earlier lookup is looked at again instead of being skipped by another
  // fetch.
  if (!pendingRow_) {
    if (!FetchRow())
      return false;
    pendingRow_ = 1;
  }
  for (;;) {
    const int32_t type = CurrentNumber(Tables::kEventType);
    if (type == kEventDialog)
      return true;
    // A row of another type means that no answer was recorded for this dialog; being pending, it
    // is still played by the loop.
    if (type != kEventActivated)
      return false;
    XiWindow framework;
    // An activation whose window is not open is passed over without being counted as skipped.
    if (XinWindow* window = RowWindow(CurrentRow(), framework)) {
      XinWindowRaise(window);
      XinWindowFocusSet(window);
    }
    if (!FetchRow()) {
      pendingRow_ = 0; // the activation is played: nothing is left pending
      return false;
    }
  }
}

bool XiBrTestRecorderImp::MatchDialog(int32_t kind,
                                      std::initializer_list<std::pair<int32_t, const char*>> texts) const {
  const XiBrTestTable& events = tables_.events;
  // A dialog row keeps the kind of dialog in the mouse type column.
  if (CurrentNumber(Tables::kEventMouseType) != kind)
    return false;
  for (const auto& [column, text] : texts) {
    const bool null = events.IsNull(CurrentRow(), column);
    // A null text matches only a null column. An empty text is not the same as a null one, and
    // other texts must agree byte for byte.
    if (!text ? !null : (null || !SameText(events.GetText(CurrentRow(), column), XiString(text))))
      return false;
  }
  return true;
}

// Marks the dialog row as used. The cursor stays on it, so its columns can still be read; the next
// fetch moves past it. The key column holds the recorded answer, except for a prompt, where it
// holds the buffer size and the result is ignored.
int32_t XiBrTestRecorderImp::TakeDialog() {
  pendingRow_ = 0;
  return CurrentNumber(Tables::kEventKey);
}

// Decides what happens when no recorded row fits. In an unattended run it records an error and
// returns true, and the caller must then return without showing the dialog; otherwise it returns
// false and the real dialog is opened.
bool XiBrTestRecorderImp::RefuseRealDialog(const char* what) {
  if (!unattended_)
    return false;
  XiString message;
  message.Format("No recorded answer fits the %s: it is not shown.", what);
  RecordReplayError(message);
  return true;
}

// The question and its three button labels must all fit the recorded row. A mismatch uses nothing
// up: the row stays pending for the next dialog or for the event loop.
int16_t XiBrTestRecorderImp::ReplayAsk(const char* first, const char* second, const char* third, const char* text) {
  if (NextDialogEvent() && MatchDialog(kDialogAsk, {{Tables::kDialogTitle, text},
                                                    {Tables::kFileName, first},
                                                    {Tables::kCopyFileName, second},
                                                    {Tables::kFinalFileName, third}}))
    return static_cast<int16_t>(TakeDialog());
  if (RefuseRealDialog("question"))
    return 0;
  // The text goes in as an argument of "%s", so a percent sign in it is not read as a format.
  return XinDialogAsk(first, second, third, "%s", text ? text : "");
}

void XiBrTestRecorderImp::ReplayErrorBox(const char* text) {
  // An error box has no answer to give back; the matching row only has to be used up so that the
  // event loop does not meet it again.
  if (NextDialogEvent() && MatchDialog(kDialogError, {{Tables::kDialogTitle, text}})) {
    (void)TakeDialog();
    return;
  }
  if (!RefuseRealDialog("error box"))
    XinDialogError("%s", text ? text : "");
}

void XiBrTestRecorderImp::ReplayNote(const char* text) {
  if (NextDialogEvent() && MatchDialog(kDialogNote, {{Tables::kDialogTitle, text}})) {
    (void)TakeDialog();
    return;
  }
  // A null text is shown as empty, since a null pointer must not reach "%s".
  if (!RefuseRealDialog("note"))
    XinDialogNote("%s", text ? text : "");
}

int16_t XiBrTestRecorderImp::ReplayFileDialog(const char* title, XinFileSpec* file, int16_t save) {
  // The file test comes first, as the texts to compare are read through the pointer. Everything
  // the caller filled in has to equal the recorded input, including whether it is a dialog for
  // saving.
  const bool match =
      file && NextDialogEvent() &&
      CurrentNumber(Tables::kEventControlScrollAction) == save &&
      MatchDialog(kDialogFile, {{Tables::kDialogTitle, title},
                                {Tables::kCopyFileName, file->default_extension},
                                {Tables::kDatabaseName, file->directory},
                                {Tables::kFileName, file->name},
                                {Tables::kFileFilter, file->filter},
                                {Tables::kFileType, file->extension}});
  if (match) {
    // The name field is both input and output: it was compared with the recorded starting name
    // above and now receives the recorded final name, cut to the size of the field.
    CopyInto(file->name, tables_.events.GetText(CurrentRow(), Tables::kFinalFileName));
    return static_cast<int16_t>(TakeDialog());
  }
  // A refused file dialog looks to the caller like one that the user cancelled.
  if (RefuseRealDialog("file dialog"))
    return kXinDialogCancelled;
  return XinDialogFile(title, file, save);
}

int16_t XiBrTestRecorderImp::ReplayFolderDialog(const char* title, XinFileSpec* file) {
  // Compared like a file dialog, but without the save flag and the extension.
  const bool match = file && NextDialogEvent() &&
                     MatchDialog(kDialogFolder, {{Tables::kDialogTitle, title},
                                                 {Tables::kCopyFileName, file->default_extension},
                                                 {Tables::kDatabaseName, file->directory},
                                                 {Tables::kFileName, file->name},
                                                 {Tables::kFileFilter, file->filter}});
  if (match) {
    // Here the choice goes into the directory field; the name is left as the caller set it.
    CopyInto(file->directory, tables_.events.GetText(CurrentRow(), Tables::kFinalFileName));
    return static_cast<int16_t>(TakeDialog());
  }
  if (RefuseRealDialog("folder chooser"))
    return kXinDialogCancelled;
  return XinDialogFolder(title, file);
}

char* XiBrTestRecorderImp::ReplayPrompt(const char* message, char* buffer, int32_t size) {
  // For a prompt the key column holds the size of the buffer, so the same message asked with
  // another buffer size does not match.
  if (NextDialogEvent() && MatchDialog(kDialogPrompt, {{Tables::kDialogTitle, message}}) &&
      CurrentNumber(Tables::kEventKey) == size) {
    const bool confirmed = CurrentNumber(Tables::kEventControlScrollAction) != 0;
    const XiString reply = tables_.events.GetText(CurrentRow(), Tables::kFileName);
    (void)TakeDialog();
    // The row is already used up here, so a cancelled prompt or a missing buffer returns null
    // without leaving the row to the event loop.
    if (!confirmed || !buffer || size <= 0)
      return nullptr;
    // A size of 10 takes at most 9 bytes of the reply and the terminating zero; the test for a
    // positive size above keeps the subtraction from wrapping.
    std::strncpy(buffer, reply.GetText(), static_cast<size_t>(size) - 1);
    buffer[size - 1] = '\0';
    return buffer;
  }
  if (RefuseRealDialog("prompt"))
    return nullptr;
  return XinDialogPrompt(message, buffer, size);
}

bool XiBrTestRecorderImp::ReplayColorDialog(int32_t initial, int32_t* out) {
  // The list of texts is empty, so the kind of dialog alone decides; the initial colour is not
  // compared.
  if (NextDialogEvent() && MatchDialog(kDialogColour, {})) {
    // The recorded choice comes back: a test that picked a colour picks it again.
    const bool chosen = CurrentNumber(Tables::kEventKey) != 0;
    // When the recorded dialog was cancelled, the caller's colour is left untouched.
    if (chosen && out)
      *out = CurrentNumber(Tables::kChosenColor);
    (void)TakeDialog();
    return chosen;
  }
  if (RefuseRealDialog("colour chooser"))
    return false;
  return XinDialogColor(initial, out) != 0;
}
