/*
 * Checks how a window's core turns Qt input and direct calls into native events, and what it still
 * does once the event function has returned. Input goes from the host widget to the core, then to
 * the window's event function, which by default writes the log the tests read. Handlers that
 * replace it capture nothing and pass their findings on through static or global variables.
 * Several tests destroy the window inside its own event: the delivery must then finish first, and
 * a posted teardown is run by hand. State in XinHost() that a test changes is put back before it
 * ends.
 */
#include "host/frame/XinWCore.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/menus/XinMenuBar.h"
#include "host/menus/XinToolBars.h"
#include "host/native/XinApp.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/tests/XinTestHost.h"

#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// One key typed into a document window and the native events it must give.
struct KeyCase {
  // Becomes the last part of the test's name, so gtest needs it to be unique and made of letters,
  // digits or underscores.
  const char* name;
  Qt::Key key;
  Qt::KeyboardModifiers modifiers;
  std::vector<std::pair<int32_t, int>> events; // type, key or command
};

// Expected events are given in order, without key-ups and without the modifiers' own key-downs,
// which Typed() leaves out. A plain letter gives a key and a character; a key such as Right gives
// a character event with a code of its own, 303. Ctrl with a letter gives the letter's code less
// 64: A is 65, so 1 is expected.
const KeyCase kKeyCases[] = {
    {"CtrlYIsRedo", Qt::Key_Y, Qt::ControlModifier, {{XinEventMenuCommand, 32031}}},
    {"ShiftTabIsBackTab", Qt::Key_Backtab, Qt::ShiftModifier, {{XinEventChar, 315}}},
    {"TabIsKeyCode9", Qt::Key_Tab, Qt::NoModifier, {{XinEventChar, 9}}},
    {"LetterGivesKeyAndCharacter", Qt::Key_A, Qt::NoModifier, {{XinEventKey, 0x41}, {XinEventChar, 'a'}}},
    {"CtrlLetterGivesItsControlCharacter", Qt::Key_A, Qt::ControlModifier, {{XinEventChar, 1}}},
    // Ctrl+I's control character is the Tab character; no key-down gave it, so it is not dropped.
    {"CtrlIGivesTheTabCharacter", Qt::Key_I, Qt::ControlModifier, {{XinEventChar, 9}}},
    {"ShiftTabGivesNoTabCharacter", Qt::Key_Backtab, Qt::ShiftModifier, {{XinEventChar, 315}}},
    {"CtrlZeroIsAKey", Qt::Key_0, Qt::ControlModifier, {{XinEventKey, 0x30}}},
    {"F1IsKeyCode331AndAHelpRequest", Qt::Key_F1, Qt::NoModifier, {{XinEventChar, 331}, {XinEventHelp, 0}}},
    {"CtrlLeftIsWordLeft", Qt::Key_Left, Qt::ControlModifier, {{XinEventChar, 313}}},
    {"RightIsKeyCode303", Qt::Key_Right, Qt::NoModifier, {{XinEventChar, 303}}},
    {"DeleteIsKeyCode127", Qt::Key_Delete, Qt::NoModifier, {{XinEventChar, 127}}},
    {"EnterGivesKeyAndCharacter", Qt::Key_Return, Qt::NoModifier, {{XinEventKey, 13}, {XinEventChar, 13}}},
};

// One document window that has the focus, with the log cleared after that, so neither the creation
// nor the focus change shows up in a test's events.
class XinWCoreTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    ASSERT_NE(window_, nullptr);
    surface_ = window_->host;
    surface_->setFocus();
    XinRecorded().clear();
  }

  // Boils the window's log down to pairs of type and number that can be compared with a KeyCase.
  // The number is the command for a menu command, 0 for a help request, which has no key to show,
  // and the key code otherwise.
  std::vector<std::pair<int32_t, int>> Typed() {
    std::vector<std::pair<int32_t, int>> typed;
    for (const XinEvent& event : XinRecordedOf(window_)) {
      // The modifier keys' own key-downs come as untranslated keys.
      if (event.type == XinEventKeyUp || (event.type == XinEventKey && event.key.key >= 16 && event.key.key <= 18))
        continue;
      typed.emplace_back(event.type, event.type == XinEventMenuCommand ? event.command.command
                                     : event.type == XinEventHelp      ? 0
                                                                       : int(event.key.key));
    }
    return typed;
  }

  //! Gives the widget the focus and waits until it has it: under a window manager the frame is
  //! activated first, which takes a while.
  static bool TakeFocus(QWidget* widget) {
    widget->activateWindow();
    widget->setFocus();
    // Waits up to 3000 ms and returns false if the focus has not arrived by then, so callers
    // assert the result instead of typing into the wrong widget.
    return QTest::qWaitFor([widget] { return QApplication::focusWidget() == widget; }, 3000);
  }

  XinTestHost host_;
  XinRect rect_{10, 10, 210, 310};
  XinWindow* window_ = nullptr;
  QWidget* surface_ = nullptr;
};

class XinWCoreKeyTest : public XinWCoreTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(XinWCoreKeyTest, GivesTheNativeEvents) {
  // Presses without releasing: the table describes what the key-down alone must give.
  const KeyCase& key = GetParam();
  QTest::keyPress(surface_, key.key, key.modifiers);
  EXPECT_EQ(Typed(), key.events);
}

INSTANTIATE_TEST_SUITE_P(Keys, XinWCoreKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XinWCoreTest, CtrlIArrivesWithTheControlFlag) {
  QTest::keyPress(surface_, Qt::Key_I, Qt::ControlModifier);
  std::vector<XinEvent> characters;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type == XinEventChar)
      characters.push_back(event);
  ASSERT_EQ(characters.size(), 1u);
  EXPECT_EQ(characters[0].key.key, 9);
  EXPECT_EQ(characters[0].key.control, 1);
  EXPECT_EQ(characters[0].key.shift, 0);
  EXPECT_EQ(characters[0].key.alt, 0);
}

TEST_F(XinWCoreTest, TheCreationEventSucceedsWithOrWithoutAnEventFunction) {
  EXPECT_EQ(window_->core->SendCreate(), 1);
  const std::vector<XinEvent> events = XinRecordedOf(window_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventCreate);
  // A window without an event function has nobody to tell: nothing failed.
  const XinEventHandler handler = window_->event_function;
  window_->event_function = nullptr;
  EXPECT_EQ(window_->core->SendCreate(), 1);
  window_->event_function = handler;
}

// Ctrl+F4 does not close the window during the key press: the close is posted, and the close event
// is the last one logged after delivery.
TEST_F(XinWCoreTest, CtrlF4ClosesTheDocumentWindow) {
  QTest::keyPress(surface_, Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::sendPostedEvents(surface_);
  const std::vector<XinEvent> events = XinRecordedOf(window_);
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().type, XinEventClose);
}

// A press is delivered with its point in the window's coordinates, h across and v down, with 1 for
// the right button and the Shift state.
TEST_F(XinWCoreTest, MousePressGivesPointButtonAndFollowUp) {
  QTest::mousePress(surface_, Qt::RightButton, Qt::ShiftModifier, QPoint(30, 20));
  const std::vector<XinEvent> events = XinRecordedOf(window_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventMouseDown);
  EXPECT_EQ(events[0].mouse.h, 30);
  EXPECT_EQ(events[0].mouse.v, 20);
  EXPECT_EQ(events[0].mouse.button, 1);
  EXPECT_EQ(events[0].mouse.shift, 1);
  // An unrefused input event is followed by event 22 at the main window.
  const std::vector<XinEvent> main = XinRecordedOf(XinMainWindowGet(), true);
  ASSERT_FALSE(main.empty());
  EXPECT_EQ(main.back().type, XinEventUser);
}

TEST_F(XinWCoreTest, DoubleClickAndReleaseAndMove) {
  QTest::mouseDClick(surface_, Qt::LeftButton, {}, QPoint(5, 6));
  QTest::mouseRelease(surface_, Qt::LeftButton, {}, QPoint(5, 6));
  QTest::mouseMove(surface_, QPoint(7, 8));
  std::vector<int32_t> types;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type >= XinEventMouseDown && event.type <= XinEventMouseDouble)
      types.push_back(event.type);
  EXPECT_EQ(types, (std::vector<int32_t>{XinEventMouseDouble, XinEventMouseUp, XinEventMouseMove}));
}

// In help mode a press is reported as a help click in place of the mouse-down. Its release must
// vanish too, otherwise the window would get an up without a down.
TEST_F(XinWCoreTest, HelpClickReplacesTheMouseDownAndSwallowsTheUp) {
  window_->core->help_mode = 1;
  QTest::mousePress(surface_, Qt::LeftButton, {}, QPoint(12, 14));
  QTest::mouseRelease(surface_, Qt::LeftButton, {}, QPoint(12, 14));
  const std::vector<XinEvent> events = XinRecordedOf(window_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventHelpClick);
  EXPECT_EQ(events[0].mouse.h, 12);
}

// The core has to remember that it owes a swallowed release, even when other mouse input comes in
// between. Neither the move nor the press outside the client area may use up that memory.
TEST_F(XinWCoreTest, MoveBetweenHelpClickAndReleaseStillSwallowsTheUp) {
  window_->core->help_mode = 1;
  QTest::mousePress(surface_, Qt::LeftButton, {}, QPoint(12, 14));
  window_->core->OnMouse(XinMouse::Move, {}, 20, 24);
  window_->core->OnMouse(XinMouse::NcLeftDown, {}, 20, 24);
  QTest::mouseRelease(surface_, Qt::LeftButton, {}, QPoint(20, 24));
  std::vector<int32_t> types;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type != XinEventFocus)
      types.push_back(event.type);
  // The move still reaches the window; the release of the help click does not.
  EXPECT_EQ(types, (std::vector<int32_t>{XinEventHelpClick, XinEventMouseMove}));
  // Back to 0 after the release, so that the next click gets its mouse-up again.
  EXPECT_EQ(window_->core->swallow_up, 0);
}

//! A widget inside a docked window that records the keys it is given and leaves them.
class KeyRecorder : public QWidget {
public:
  // Strong focus lets the widget take the focus by click and by Tab. The parent given here also
  // owns it.
  explicit KeyRecorder(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }
  std::vector<std::pair<QEvent::Type, int>> keys;

protected:
  void keyPressEvent(QKeyEvent* event) override { Record(event); }
  void keyReleaseEvent(QKeyEvent* event) override { Record(event); }

private:
  void Record(QKeyEvent* event) {
    keys.emplace_back(event->type(), event->key());
    // An ignored key event is offered to the parent widget by Qt. That gives the docked window a
    // second chance to see the key, which is the case the test below needs when it expects it
    // once.
    event->ignore();
  }
};

// Keys typed into a child widget are heard by the docked window first. F5 gives character 335 and
// key-up 0x74; A gives key 0x41, character 'a' and key-up 0x41. Although the recorder ignores its
// events and Qt passes them upwards, none may appear twice.
TEST_F(XinWCoreTest, KeysOfAWidgetInsideADockedWindowReachTheWindowOnceAndStillTheWidget) {
  XinWindow* docked = XinTestHost::CreateDocked(5);
  ASSERT_NE(docked, nullptr);
  auto* inner = new KeyRecorder(docked->host);
  inner->show();
  ASSERT_TRUE(TakeFocus(inner));
  // Taking the focus is logged too, so the log is emptied after it and before the first key.
  XinRecorded().clear();
  QTest::keyPress(inner, Qt::Key_F5);
  QTest::keyRelease(inner, Qt::Key_F5);
  QTest::keyPress(inner, Qt::Key_A);
  QTest::keyRelease(inner, Qt::Key_A);
  std::vector<std::pair<int32_t, int>> typed;
  for (const XinEvent& event : XinRecordedOf(docked))
    if (event.type != XinEventFocus)
      typed.emplace_back(event.type, int(event.key.key));
  EXPECT_EQ(typed, (std::vector<std::pair<int32_t, int>>{
                       {XinEventChar, 335}, {XinEventKeyUp, 0x74}, {XinEventKey, 0x41}, {XinEventChar, 'a'},
                       {XinEventKeyUp, 0x41}}));
  // Key-downs and key-ups are still dispatched to the widget; a typed character is not.
  EXPECT_EQ(inner->keys, (std::vector<std::pair<QEvent::Type, int>>{{QEvent::KeyPress, Qt::Key_F5},
                                                                     {QEvent::KeyRelease, Qt::Key_F5},
                                                                     {QEvent::KeyRelease, Qt::Key_A}}));
  // The recorder is a child of the docked window's host and goes with that widget, so it is not
  // deleted here.
  XinWindowDestroy(docked);
}

TEST_F(XinWCoreTest, WheelGivesDeltaAndScreenPoint) {
  // Built by hand to fix the values: an angle delta of 120, which Qt uses for one notch of a
  // common wheel, and a global point. The event must report that screen point and not the local
  // (10, 10).
  QWheelEvent wheel(QPointF(10, 10), surface_->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, 120), Qt::NoButton,
                    Qt::ControlModifier, Qt::NoScrollPhase, false);
  QCoreApplication::sendEvent(surface_, &wheel);
  const std::vector<XinEvent> events = XinRecordedOf(window_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventMouseWheel);
  EXPECT_EQ(events[0].wheel.delta, 120);
  EXPECT_EQ(events[0].wheel.control, 1);
  EXPECT_EQ(events[0].wheel.x, surface_->mapToGlobal(QPoint(10, 10)).x());
}

TEST_F(XinWCoreTest, HelpOfADocumentIsNotDeliveredWhileADockedWindowHasTheFocus) {
  // A non-null pointer is what counts here, so the main window serves as the docked window. It is
  // set back to null before the second call, which must then be delivered.
  XinHost().active_docked_window = XinMainWindowGet();
  window_->core->OnHelp();
  EXPECT_TRUE(XinRecordedOf(window_).empty());
  XinHost().active_docked_window = nullptr;
  window_->core->OnHelp();
  const std::vector<XinEvent> events = XinRecordedOf(window_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventHelp);
  EXPECT_EQ(events[0].help.window, window_);
}

//! Where the focus is when a document window is asked for help.
enum class HelpFocus { kOwnHost, kNativeButton, kNativeScrollBar, kOtherDocument };

struct HelpFocusCase {
  const char* name;
  HelpFocus focus;
  // Whether the document must get a help event with the focus at that place.
  bool delivered;
};

const HelpFocusCase kHelpFocusCases[] = {
    {"OnItsOwnHost", HelpFocus::kOwnHost, true},
    {"OnOneOfItsNativeButtons", HelpFocus::kNativeButton, true},
    {"NotOnAChildWindowThatIsNoButton", HelpFocus::kNativeScrollBar, false},
    {"NotOnAnotherDocument", HelpFocus::kOtherDocument, false},
};

// Adds child controls to the document so that the focus can be put on windows of different kinds.
class XinWCoreHelpTest : public XinWCoreTest, public ::testing::WithParamInterface<HelpFocusCase> {
protected:
  //! A child window of the document of that definition kind.
  XinWindow* Child(int32_t kind) {
    XinRect rect{10, 10, 34, 110};
    XinWindowDef def = XinTestHost::Definition(0, 0, &rect);
    def.kind = kind;
    def.id = 40;
    def.parent = window_;
    // A hidden or disabled widget cannot hold the focus in Qt, so the child must be visible and
    // enabled for the cases to mean anything.
    def.visible = 1;
    def.enabled = 1;
    XinWindow* child = nullptr;
    EXPECT_TRUE(XinWindowCreate(&child, &def));
    return child;
  }
};

// A document answers a help request when the focus is on its host or on one of its native buttons.
// It stays silent when the focus is on its scroll bar or in another document.
TEST_P(XinWCoreHelpTest, ADocumentAnswersHelpOnlyWithTheFocusOnItsOwnWindows) {
  XinWindow* other = nullptr;
  QWidget* focus = surface_;
  switch (GetParam().focus) {
  case HelpFocus::kOwnHost: break;
  case HelpFocus::kNativeButton: focus = Child(XinDefPushButton)->host; break;
  case HelpFocus::kNativeScrollBar: focus = Child(XinDefVScrollBar)->host; break;
  case HelpFocus::kOtherDocument: {
    XinRect rect{40, 40, 240, 340};
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
    ASSERT_TRUE(XinWindowCreate(&other, &def));
    focus = other->host;
    break;
  }
  }
  ASSERT_NE(focus, nullptr);
  focus->setFocusPolicy(Qt::StrongFocus);
  focus->activateWindow();
  focus->setFocus();
  QApplication::processEvents();
  // Without this check the cases that expect no help event could pass simply because the focus
  // never got to the intended widget.
  ASSERT_EQ(QApplication::focusWidget(), focus);
  XinRecorded().clear();
  window_->core->OnHelp();
  size_t helps = 0;
  for (const XinEvent& event : XinRecordedOf(window_))
    helps += event.type == XinEventHelp;
  EXPECT_EQ(helps, GetParam().delivered ? 1u : 0u);
  if (other)
    XinWindowDestroy(other);
  // The second document's teardown is posted, so it is delivered here while the test's host still
  // exists.
  QCoreApplication::sendPostedEvents();
}

INSTANTIATE_TEST_SUITE_P(Focus, XinWCoreHelpTest, ::testing::ValuesIn(kHelpFocusCases),
                         [](const ::testing::TestParamInfo<HelpFocusCase>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(XinWCoreTest, TimerEventsCarryTheirId) {
  window_->core->OnTimer(77);
  const std::vector<XinEvent> events = XinRecordedOf(window_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventTimer);
  EXPECT_EQ(events[0].timer.id, 77);
}

// The event function's answer travels back through the event and becomes SendEvent()'s result. The
// two calls differ in their sixth argument alone, which the handler sees as drag.copy: 1 gives the
// answer 1, and 0 gives 0.
TEST_F(XinWCoreTest, DragEventsGoToTheWindowAndAnswer) {
  window_->event_function = [](XinWindow*, XinEvent* event) {
    if (event->type == XinEventDragOver)
      event->drag.answer = event->drag.copy ? 1 : 0;
  };
  EXPECT_EQ(window_->core->SendEvent(XinEventDragOver, nullptr, "text", 3, 4, 1, 0, 0), 1);
  EXPECT_EQ(window_->core->SendEvent(XinEventDragOver, nullptr, "text", 3, 4, 0, 0, 0), 0);
}

TEST_F(XinWCoreTest, StatusTextIsCutTo254Characters) {
  // Static for two reasons: the handler can use it without a capture, and the pointer from c_str()
  // stays valid after the handler has returned. Of its 300 characters 254 must reach the status
  // bar.
  static const std::string longText(300, 'x');
  auto handler = [](XinWindow*, XinEvent* event) {
    if (event->type == XinEventMouseMove)
      event->mouse.status_text = longText.c_str();
  };
  window_->event_function = handler;
  QTest::mouseMove(surface_, QPoint(3, 3));
  EXPECT_EQ(XinHost().main_frame->StatusText().size(), 254);
}

// Destroying a window from inside its own event marks it as no longer alive at once but leaves the
// record readable until the delivery is over. The core can thus still finish its work on it.
TEST_F(XinWCoreTest, WindowDestroyedInItsOwnEventLivesUntilTheDeliveryReturns) {
  static XinWindow* seen = nullptr;
  // Starts at -1, a value the handler does not store for a dead window, so a handler that never
  // ran cannot pass for one that saw 0.
  static int alive_after = -1;
  auto handler = [](XinWindow* window, XinEvent* event) {
    if (event->type != XinEventMouseDown)
      return;
    seen = window;
    XinWindowDestroy(window);
    alive_after = window->alive; // the record is still there, its teardown posted
  };
  window_->event_function = handler;
  QTest::mousePress(surface_, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_EQ(seen, window_);
  EXPECT_EQ(alive_after, 0);
  QPointer<QWidget> host = surface_;
  // The widget outlives the mouse press and goes when its posted events are delivered, which the
  // QPointer then shows.
  QCoreApplication::sendPostedEvents(surface_);
  EXPECT_TRUE(host.isNull());
}

// Here the widgets are deleted directly and not through XinWindowDestroy(), while the core is
// still in the middle of the delivery. The frame is gone when the press returns, so neither
// surface_ nor window_ may be used after it.
TEST_F(XinWCoreTest, HostDeletedDuringADeliveryFreesTheRecordAfterIt) {
  static QPointer<QWidget> frame;
  frame = XinHostFrameOf(window_);
  window_->event_function = [](XinWindow*, XinEvent* event) {
    if (event->type == XinEventMouseDown)
      delete frame.data();
  };
  QTest::mousePress(surface_, Qt::LeftButton, {}, QPoint(4, 4));
  EXPECT_TRUE(frame.isNull());
}

// At namespace scope so that the event function and the flush callback, which capture nothing, can
// both reach them.
int g_flushes = 0;
size_t g_recordedAfterDelete = 0;
int g_flushesAfterDelete = 0;

// A delivery ends with a follow-up event at the main window and a flush of pending work. Both must
// still happen when the handler has deleted the window's widgets.
TEST_F(XinWCoreTest, AHostDeletedDuringADeliveryStillGivesTheFollowUpAndTheFlush) {
  static QPointer<QWidget> frame;
  frame = XinHostFrameOf(window_);
  window_->event_function = [](XinWindow*, XinEvent* event) {
    if (event->type != XinEventMouseDown)
      return;
    delete frame.data();
    // Taken after the deletion, because deleting may itself log events or flush. With n entries
    // and m flushes at this moment, the rest of the delivery must bring them to n + 1 and m + 1.
    g_recordedAfterDelete = XinRecorded().size();
    g_flushesAfterDelete = g_flushes;
  };
  g_flushes = 0;
  XinPendingFlushSet([] { ++g_flushes; });
  QTest::mousePress(surface_, Qt::LeftButton, {}, QPoint(4, 4));
  // The callback is global, so it is removed before other tests run.
  XinPendingFlushSet(nullptr);
  EXPECT_TRUE(frame.isNull());
  // What the mouse-down's delivery did once its handler had returned.
  ASSERT_EQ(XinRecorded().size(), g_recordedAfterDelete + 1);
  EXPECT_EQ(XinRecorded().back().window, XinMainWindowGet());
  EXPECT_EQ(XinRecorded().back().event.type, XinEventUser);
  EXPECT_EQ(g_flushes, g_flushesAfterDelete + 1);
}

//! What still runs when the last document window goes after the exit was asked for.
enum class ExitHeldBy { kNothing, kModalLoop, kPendingMessages };

struct ExitCase {
  const char* name;
  ExitHeldBy held_by;
  // Whether the main frame must close once the last document is gone.
  bool frame_goes;
};

const ExitCase kExitCases[] = {
    {"NothingRunsSoTheFrameGoes", ExitHeldBy::kNothing, true},
    {"AModalLoopRunsSoTheFrameStays", ExitHeldBy::kModalLoop, false},
    {"PendingMessagesAreProcessedSoTheFrameStays", ExitHeldBy::kPendingMessages, false},
};

// Adds nothing to the fixture; it lets the same test run over the table of exit cases.
class XinWCoreExitTest : public XinWCoreTest, public ::testing::WithParamInterface<ExitCase> {};

// With an exit requested, losing the last document takes the main frame along, unless a modal loop
// or the processing of pending messages is still under way.
TEST_P(XinWCoreExitTest, TheLastDocumentGoneAfterAnExitRequest) {
  const ExitCase& c = GetParam();
  XinHost().exit_requested = 1;
  XinWindow* document = window_;
  switch (c.held_by) {
  case ExitHeldBy::kNothing: XinWindowDestroy(document); break;
  case ExitHeldBy::kModalLoop:
    // Simulates a running modal loop by raising the depth just while the document is destroyed; it
    // is level again before the result is checked.
    ++XinHost().modal_depth;
    XinWindowDestroy(document);
    --XinHost().modal_depth;
    break;
  case ExitHeldBy::kPendingMessages:
    // Queued instead of called, so that the destruction happens inside XinPendingEventsProcess(),
    // which is the situation this case is about.
    QMetaObject::invokeMethod(qApp, [document] { XinWindowDestroy(document); }, Qt::QueuedConnection);
    XinPendingEventsProcess();
    break;
  }
  CMainFrame* frame = XinHost().main_frame.data();
  ASSERT_NE(frame, nullptr);
  // The document's sub-window is gone in all three cases, so what differs between them is the fate
  // of the frame alone.
  EXPECT_TRUE(frame->MdiClient()->subWindowList().isEmpty());
  // The frame does not go during the destruction itself; whatever was posted to it is delivered
  // here, and only then does main_alive tell whether it stays.
  QCoreApplication::sendPostedEvents(frame);
  EXPECT_EQ(XinHost().main_alive, c.frame_goes ? 0 : 1);
  // The request is kept in the shared host state, so it is withdrawn before the fixture is torn
  // down.
  XinHost().exit_requested = 0;
}

INSTANTIATE_TEST_SUITE_P(Exit, XinWCoreExitTest, ::testing::ValuesIn(kExitCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Lists the command numbers a window received, in order. An empty list shows that a command went
// elsewhere.
std::vector<int32_t> CommandsOf(XinWindow* window) {
  std::vector<int32_t> commands;
  for (const XinEvent& event : XinRecordedOf(window))
    if (event.type == XinEventMenuCommand)
      commands.push_back(event.command.command);
  return commands;
}

// The focus sits on a plain Qt child that is no native window of its own. The document must still
// count as focused and take command 500, just as it takes 501 with the focus on its host.
TEST_F(XinWCoreTest, AMenuCommandStaysTheDocumentsWhileAQtEditorOfItHoldsTheFocus) {
  auto* editor = new QLineEdit(surface_);
  editor->show();
  ASSERT_TRUE(TakeFocus(editor));
  XinRecorded().clear();
  EXPECT_EQ(window_->core->OnMenuCommand(500), 1);
  EXPECT_EQ(CommandsOf(window_), std::vector<int32_t>{500});
  XinRecorded().clear();
  ASSERT_TRUE(TakeFocus(surface_));
  EXPECT_EQ(window_->core->OnMenuCommand(501), 1);
  EXPECT_EQ(CommandsOf(window_), std::vector<int32_t>{501});
}

TEST_F(XinWCoreTest, AMainWindowCommandGoesToTheFocusedDocumentWithAMenuOfItsOwn) {
  // Zero means that the document has a menu of its own. A command that arrives at the main
  // window's core is then handed to the document with the focus, and the main window does not see
  // it.
  window_->uses_main_menu = 0;
  ASSERT_TRUE(TakeFocus(surface_));
  XinRecorded().clear();
  XinWCore* main = XinMainCore();
  ASSERT_NE(main, nullptr);
  EXPECT_EQ(main->OnMenuCommand(600), 1);
  EXPECT_EQ(CommandsOf(window_), std::vector<int32_t>{600});
  EXPECT_TRUE(CommandsOf(XinMainWindowGet()).empty());
  // A document that uses the main window's menu is no other window: the main window takes it.
  window_->uses_main_menu = 1;
  XinRecorded().clear();
  EXPECT_EQ(main->OnMenuCommand(601), 1);
  EXPECT_EQ(CommandsOf(XinMainWindowGet()), std::vector<int32_t>{601});
  EXPECT_TRUE(CommandsOf(window_).empty());
}

// A command handled by the document also flips the check button with the same number on the
// toolbar, although the button belongs to no document: 0 becomes 1 on the first call and 0 again
// on the second.
TEST_F(XinWCoreTest, ADocumentsCommandTogglesTheToolbarButtonOfThatCommand) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage image(16, 15, QImage::Format_RGB32);
  image.fill(qRgb(0x40, 0x80, 0xC0));
  ASSERT_TRUE(image.save(folder.filePath(QStringLiteral("tool.png"))));
  // Kept in a named variable because constData() points into it; a temporary would be gone before
  // the button is added.
  const QByteArray path = folder.path().toLocal8Bit();
  XinToolBar* toolbar = XinToolBarCreate("Standard", 1, 1, 0, 0, 0);
  ASSERT_NE(toolbar, nullptr);
  ASSERT_TRUE(XinToolBarButtonAdd(toolbar, 700, kXinButtonCheck, "tool.png", nullptr, path.constData(), "Tip",
                                  "Prompt", 0, 1, 0));
  // With a menu of its own the document receives command 700 itself, and the check below finds it
  // in the document's log.
  window_->uses_main_menu = 0;
  XinRecorded().clear();
  EXPECT_EQ(window_->core->OnCommand(700), 1);
  EXPECT_EQ(toolbar->buttons[0].checked, 1);
  EXPECT_EQ(CommandsOf(window_), std::vector<int32_t>{700});
  EXPECT_EQ(window_->core->OnCommand(700), 1);
  EXPECT_EQ(toolbar->buttons[0].checked, 0);
  XinToolBarFree(toolbar);
  // Runs after the toolbar has been freed and while the test's host is still alive.
  XinMenuCacheClear();
}

} // namespace
