/*
 * Exercises input focus, hot keys, caret, cursor, mouse trap and activation with real Qt windows.
 * One fixture opens a single focused document, a derived one adds a docked window of a given kind,
 * and a third works with several documents in the MDI area. The tests call the Xin functions or
 * send Qt input, then read the window record, the state in XinHost() and the recorded events. That
 * state belongs to the host and not to one window, so the order of calls matters, and events are
 * processed after a focus change before anything is checked.
 */
#include "host/native/XinFocus.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinActivate.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QMdiSubWindow>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace {

class XinFocusTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Under a window manager activation comes later than the request: wait for it.
    XinHost().main_frame->show();
    XinHost().main_frame->activateWindow();
    // A fatal failure in SetUp keeps the test body from running, so no test works with a frame
    // that never became active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(XinHost().main_frame));
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    XinWindowFocusSet(window_);
    // Lets the focus change be delivered, so that the test body starts with window_ already
    // holding the hot keys.
    QCoreApplication::processEvents();
  }
  // Declared first, so the host is built before the other members and destroyed after them. SetUp
  // depends on it for the main frame.
  XinTestHost host_;
  XinRect rect_{20, 20, 220, 320};
  XinWindow* window_ = nullptr;
};

TEST_F(XinFocusTest, FocusedDocumentIsTheActiveWindowAndHoldsTheHotKeys) {
  EXPECT_EQ(QApplication::focusWidget(), window_->host.data());
  EXPECT_EQ(XinActiveWindowGet(), window_);
  EXPECT_EQ(XinHost().hot_key_holder, window_);
  EXPECT_EQ(XinHost().active_mdi_window, window_);
  EXPECT_TRUE(XinHotKeyRegistered(window_->host, kXinHotKeyAltDown));
  EXPECT_TRUE(XinHotKeyRegistered(window_->host, kXinHotKeyCtrlN));
}

TEST_F(XinFocusTest, LetterHotKeysShareOneIndexAndArriveAsAltCharacters) {
  XinWindowHotKeyRegister(window_, 'a');
  XinWindowHotKeyRegister(window_, 'A');
  // Indexes 0 to 9 stand for the digits and 10 to 35 for the letters, whatever their case. Both
  // 'a' and 'A' therefore land on 10, and the mark stays 1 after the second call.
  EXPECT_EQ(window_->hot_keys[10], 1);
  EXPECT_TRUE(XinHotKeyRegistered(window_->host, kXinHotKeyMarkBase + 10));
  // Drops the events that SetUp caused, so the count below covers just this key press.
  XinRecorded().clear();
  QTest::keyPress(window_->host, Qt::Key_A, Qt::AltModifier);
  std::vector<XinEvent> chars;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type == XinEventChar)
      chars.push_back(event);
  // Two registrations and one press must still give one character event, and it carries the
  // capital letter.
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].key.key, 'A');
  EXPECT_EQ(chars[0].key.alt, 1);
}

TEST_F(XinFocusTest, AltDownIsTheDownKeyCodeWithAlt) {
  XinRecorded().clear();
  QTest::keyPress(window_->host, Qt::Key_Down, Qt::AltModifier);
  std::vector<XinEvent> chars;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type == XinEventChar)
      chars.push_back(event);
  ASSERT_EQ(chars.size(), 1u);
  EXPECT_EQ(chars[0].key.key, 302);
}

TEST_F(XinFocusTest, FocusMovingToAnotherWindowMovesTheHotKeys) {
  XinRect other{30, 400, 130, 600};
  XinWindowDef def = XinTestHost::Definition(3, 0, &other);
  XinWindow* second = nullptr;
  ASSERT_TRUE(XinWindowCreate(&second, &def));
  XinWindowFocusSet(second);
  QCoreApplication::processEvents();
  EXPECT_EQ(XinHost().hot_key_holder, second);
  EXPECT_FALSE(XinHotKeyRegistered(window_->host, kXinHotKeyAltDown));
  EXPECT_TRUE(XinHotKeyRegistered(second->host, kXinHotKeyAltDown));
  // The first window heard that it lost the focus.
  bool lost = false;
  // The recording was not cleared in this test, so the loop looks through what is still held for
  // the window and accepts a loss of focus at any place in it.
  for (const XinEvent& event : XinRecordedOf(window_))
    lost = lost || (event.type == XinEventFocus && event.focus.active == 0);
  EXPECT_TRUE(lost);
}

TEST_F(XinFocusTest, HotKeyMarksRegisterAltWithTheirDigitOrLetter) {
  const struct {
    // A letter's mark is 10 plus its place in the alphabet: 'Z' is 10 + 25 = 35. The four cases
    // are the two ends of the digits and of the letters.
    int mark;
    int character;
  } kMarks[] = {{0, '0'}, {9, '9'}, {10, 'A'}, {35, 'Z'}};
  for (const auto& mark : kMarks)
    window_->hot_keys[size_t(mark.mark)] = 1;
  // The marks were written straight into the record, which registers nothing. The window already
  // holds the keys, and a holder that gains the focus again does not register anew, so it must
  // first give them up and then take them back.
  XinWindowActivate(window_, 0);
  XinWindowActivate(window_, 1);
  for (const auto& mark : kMarks) {
    EXPECT_TRUE(XinHotKeyRegistered(window_->host, kXinHotKeyMarkBase + mark.mark)) << mark.mark;
    EXPECT_EQ(XinHotKeyTarget(kXinModAlt, mark.character, nullptr), window_->host.data()) << mark.mark;
  }
  // 'B' would be mark 11, which was not set, so no window is found for it.
  EXPECT_EQ(XinHotKeyTarget(kXinModAlt, 'B', nullptr), nullptr);
  EXPECT_EQ(XinHotKeyTarget(kXinModControl, 'N', nullptr), window_->host.data());
}

TEST_F(XinFocusTest, OnlyTheHolderGivesUpItsHotKeysAndTheMainWindowHoldsThemOnTheMdiClient) {
  XinRect other{30, 400, 130, 600};
  XinWindowDef def = XinTestHost::Definition(3, 0, &other);
  XinWindow* second = nullptr;
  ASSERT_TRUE(XinWindowCreate(&second, &def));
  XinWindowFocusSet(window_);
  QCoreApplication::processEvents();
  ASSERT_EQ(XinHost().hot_key_holder, window_);
  // A window that does not hold the keys losing the focus leaves the holder's keys alone.
  XinWindowActivate(second, 0);
  EXPECT_EQ(XinHost().hot_key_holder, window_);
  EXPECT_TRUE(XinHotKeyRegistered(window_->host, kXinHotKeyAltDown));
  // The holder gaining the focus again registers nothing twice.
  XinWindowActivate(window_, 1);
  // The first call removes the one registration and the second finds none left. A key registered
  // twice would make the second call succeed as well.
  EXPECT_TRUE(XinHotKeyUnregister(window_->host, kXinHotKeyAltDown));
  EXPECT_FALSE(XinHotKeyUnregister(window_->host, kXinHotKeyAltDown));
  // Alt+Down was already removed by hand above, so giving up the keys here also has to cope with
  // one that is no longer registered.
  XinWindowActivate(window_, 0);
  EXPECT_EQ(XinHost().hot_key_holder, nullptr);
  EXPECT_FALSE(XinHotKeyRegistered(window_->host, kXinHotKeyCtrlN));
  XinWindow* main = XinMainWindowGet();
  ASSERT_NE(main, nullptr);
  XinWindowActivate(main, 1);
  // The main window's keys sit on the viewport of the MDI client and not on the frame, so a lookup
  // on the frame finds nothing.
  QWidget* mdiClient = XinHost().main_frame->MdiClient()->viewport();
  EXPECT_TRUE(XinHotKeyRegistered(mdiClient, kXinHotKeyCtrlN));
  EXPECT_FALSE(XinHotKeyRegistered(XinHost().main_frame, kXinHotKeyCtrlN));
  XinWindowActivate(main, 0);
  EXPECT_FALSE(XinHotKeyRegistered(mdiClient, kXinHotKeyCtrlN));
}

TEST_F(XinFocusTest, CaretIsClippedToItsClipRectangle) {
  // XinRect is ordered top, left, bottom, right, so this clip ends at 50 downwards and at 100
  // across.
  const XinRect clip{0, 0, 50, 100};
  XinWindowCaretOn(window_, 10, 55, 12, 0, &clip);
  // The 55 passed in is the caret's lower edge and 12 its height, so its top is 55 - 12 = 43. The
  // clip ends at 50, which leaves 50 - 43 = 7 of the height.
  EXPECT_EQ(window_->caret.height, 7);
  EXPECT_EQ(window_->caret.top, 43);
  EXPECT_TRUE(XinCaretVisible());
  const XinRect caret = XinCaretRect();
  EXPECT_EQ(caret.bottom, 50);
  XinWindowCaretOff(window_);
  EXPECT_FALSE(XinCaretVisible());
  EXPECT_EQ(window_->caret.wanted, 0);
}

TEST_F(XinFocusTest, CaretLeftOfTheClipShowsNothing) {
  // The clip starts at 20 across and the caret stands at 10, so no part of it is left to show.
  const XinRect clip{0, 20, 50, 100};
  XinWindowCaretOn(window_, 10, 30, 12, 0, &clip);
  EXPECT_FALSE(XinCaretVisible());
  EXPECT_EQ(window_->caret.shown, 0);
}

TEST_F(XinFocusTest, CursorSetDuringTheWaitCursorIsOnlyStored) {
  XinHost().application->WaitCursorOn();
  // The shape goes into the window record while the widget keeps what it has. A call made after
  // the wait cursor ends reaches the widget as well, as the cross shape below shows.
  XinWindowCursorSet(window_, 1);
  EXPECT_EQ(window_->cursor.shape(), Qt::IBeamCursor);
  EXPECT_NE(window_->host->cursor().shape(), Qt::IBeamCursor);
  XinHost().application->WaitCursorOff();
  XinWindowCursorSet(window_, 2);
  EXPECT_EQ(window_->host->cursor().shape(), Qt::CrossCursor);
}

TEST_F(XinFocusTest, UnknownCursorShapeChangesNothing) {
  // A known shape is set first, so that a rejected number can be seen to leave both the record and
  // the widget as they were.
  XinWindowCursorSet(window_, 2);
  for (const int32_t shape : {9, 100, 8000, 8005, -1}) {
    XinWindowCursorSet(window_, shape);
    EXPECT_EQ(window_->cursor.shape(), Qt::CrossCursor) << shape;
    EXPECT_EQ(window_->host->cursor().shape(), Qt::CrossCursor) << shape;
  }
  XinWindowCursorSet(window_, 8001); // one of the program's own cursors
  EXPECT_NE(window_->host->cursor().shape(), Qt::CrossCursor);
}

TEST_F(XinFocusTest, WindowDestroyedByItsOwnEvent24IsFreedAfterTheHandler) {
  // Static, because the handler has no captures and could not reach an ordinary local variable.
  static bool hostGoneInside = false;
  window_->event_function = [](XinWindow* window, XinEvent* event) {
    if (event->type != XinEventPair)
      return;
    EXPECT_EQ(event->pair.a, 3);
    EXPECT_EQ(event->pair.b, 4);
    // Takes the host widget away while the handler is still running. The host pointer in the
    // record then reads as null, and busy is 1 because one event is being handled.
    delete XinHostFrameOf(window);
    hostGoneInside = window->host.isNull() && window->busy == 1; // the record is still readable
  };
  XinWindowEvent24Send(window_, 3, 4);
  // Reads the flag and not window_, since the record is not to be used once the handler has
  // returned.
  EXPECT_TRUE(hostGoneInside);
}

TEST_F(XinFocusTest, MouseTrapWithRepeatStartsTimer999) {
  XinWindowMouseTrap(window_, 1);
  EXPECT_EQ(XinHost().main_frame->mouse_timer_id, kXinMouseRepeatTimer);
  EXPECT_EQ(QWidget::mouseGrabber(), window_->host.data());
  // Takes no window: there is one mouse trap for the host, and releasing it must end both the
  // repeat timer and the grab.
  XinWindowMouseRelease();
  EXPECT_EQ(XinHost().main_frame->mouse_timer_id, 0);
  EXPECT_EQ(QWidget::mouseGrabber(), nullptr);
}

TEST_F(XinFocusTest, ActivationIsSuppressedAfterAModeThreeCloseWhileInactive) {
  // Losing the activation with these two values set is what raises the suppression to 2.
  XinHost().application_active = 0;
  XinHost().focus_just_lost = 1;
  XinWindowActivate(window_, 0);
  EXPECT_EQ(XinHost().activation_suppressed, 2);
  // Cleared by hand, so a holder found after the next call could only have come from that call.
  XinHost().hot_key_holder = nullptr;
  XinWindowActivate(window_, 1);
  EXPECT_EQ(XinHost().hot_key_holder, nullptr); // ignored while suppressed
  // Puts the host's shared values back before the fixture is taken down.
  XinHost().activation_suppressed = 0;
  XinHost().application_active = 1;
  XinHost().focus_just_lost = 0;
}

// A docked window of each kind that showed a caret and then lost the input to the document,
// while its caret marks are still set.
struct DockedCaretCase {
  const char* name;
  int32_t border;
  XinNativeKind kind;
};

// XinFocusTest already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface. TestWithParam would bring in a second Test base.
class XinFocusDockedCaretTest : public XinFocusTest, public ::testing::WithParamInterface<DockedCaretCase> {};

TEST_P(XinFocusDockedCaretTest, CaretOffOfInactiveDockViewKeepsCaret) {
  XinWindow* docked = XinTestHost::CreateDocked(GetParam().border);
  ASSERT_NE(docked, nullptr);
  ASSERT_EQ(docked->kind, GetParam().kind);
  XinWindowFocusSet(window_);
  QCoreApplication::processEvents();
  // Set by hand to make the docked window count as the one with the input, so that its caret is
  // really shown.
  XinHost().active_docked_window = docked;
  XinWindowCaretOn(docked, 5, 20, 12, 0, nullptr);
  ASSERT_EQ(docked->caret.shown, 1);
  XinHost().active_docked_window = nullptr; // the document has the input again
  // The visible caret now belongs to the document, while the docked record still has its own marks
  // from before.
  XinWindowCaretOn(window_, 10, 30, 12, 0, nullptr);
  ASSERT_TRUE(XinCaretVisible());

  // Must clear the docked window's wish for a caret without hiding the one on screen, which is the
  // document's. The created mark stays at 1.
  XinWindowCaretOff(docked);
  EXPECT_EQ(docked->caret.wanted, 0);
  EXPECT_EQ(docked->caret.created, 1);
  EXPECT_TRUE(XinCaretVisible()); // the document's caret
  XinWindowCaretOff(window_);
  EXPECT_FALSE(XinCaretVisible());
  XinWindowDestroy(docked);
  QCoreApplication::sendPostedEvents();
}

const DockedCaretCase kDockedCaretCases[] = {
    {"DockingBar", 5, XinNativeKind::DockBar},
    {"DockingView", 4, XinNativeKind::DockView},
    {"ChildWindow", 6, XinNativeKind::Child},
};

// The names become part of the test names, so they must be unique and hold no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Kinds, XinFocusDockedCaretTest, ::testing::ValuesIn(kDockedCaretCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Document windows in the MDI area's window view, as a user meets them: each one made is active.
class XinFocusDocumentsTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinHost().main_frame->resize(900, 700);
    XinHost().main_frame->show();
    XinHost().main_frame->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(XinHost().main_frame));
  }
  // Uses EXPECT because ASSERT needs a function returning void. If creation fails the caller gets
  // whatever the pointer holds, at first null. Events are processed here so that the new window is
  // active on return.
  static XinWindow* Open(XinRect rect) {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
    XinWindow* window = nullptr;
    EXPECT_TRUE(XinWindowCreate(&window, &def));
    QCoreApplication::processEvents();
    return window;
  }
  static QMdiSubWindow* Active() { return XinHost().main_frame->MdiClient()->activeSubWindow(); }
  static QMdiSubWindow* FrameOf(XinWindow* window) { return qobject_cast<QMdiSubWindow*>(XinHostFrameOf(window)); }
  static bool AskedToClose(XinWindow* window) {
    for (const XinEvent& event : XinRecordedOf(window))
      if (event.type == XinEventClose)
        return true;
    return false;
  }
  XinTestHost host_{false};
};

TEST_F(XinFocusDocumentsTest, ClosingTheActiveWindowActivatesTheOneActiveBeforeIt) {
  Open({10, 10, 210, 310});
  XinWindow* second = Open({40, 40, 240, 340});
  XinWindow* third = Open({70, 70, 270, 370});
  ASSERT_EQ(Active(), FrameOf(third));
  // The second window was active just before the third, so it must come forward and take the
  // focus, not the first one.
  XinWindowDestroy(third);
  QCoreApplication::processEvents();
  EXPECT_EQ(Active(), FrameOf(second));
  EXPECT_EQ(QApplication::focusWidget(), second->host.data());
}

// The first window is larger and would cover the second's title bar if it came forward.
TEST_F(XinFocusDocumentsTest, AfterAWindowClosesAClickOnATitleActivatesThatWindowAndControlF4ClosesIt) {
  // The first window spans 10 to 400 down and 10 to 600 across, so the second lies wholly inside
  // it. The third starts at 420 and overlaps neither.
  XinWindow* first = Open({10, 10, 400, 600});
  XinWindow* second = Open({60, 60, 260, 360});
  XinWindow* third = Open({420, 420, 520, 620});
  XinWindowDestroy(third);
  QCoreApplication::processEvents();
  QMdiSubWindow* frame = FrameOf(second);
  const int title = frame->style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
  const QPoint at = frame->mapToGlobal(QPoint(frame->width() / 2, title / 2));
  // Asks Qt which widget is really on top at that point. If the first window had come forward, the
  // click would land on it and the check on the active window would fail.
  QWidget* under = QApplication::widgetAt(at);
  ASSERT_NE(under, nullptr);
  QTest::mouseClick(under, Qt::LeftButton, Qt::NoModifier, under->mapFromGlobal(at));
  QCoreApplication::processEvents();
  EXPECT_EQ(Active(), frame);
  // Leaves just the close requests that come from Control+F4.
  XinRecorded().clear();
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
  QCoreApplication::processEvents();
  EXPECT_TRUE(AskedToClose(second));
  EXPECT_FALSE(AskedToClose(first));
}

} // namespace
