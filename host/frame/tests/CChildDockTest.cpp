/*
 * Acts on docked windows through the CChildDock that hosts them and checks the native events
 * recorded for the window, the window record's fields and the host state afterwards. A test makes
 * its window first, often clears the shared event record so that creation does not count, performs
 * one Qt action and then looks only at the events of its own window. Steps that finish through the
 * Qt event loop are followed by processEvents before the result is read. The size cases run one
 * test body over a table of dock sides.
 */
#include "host/frame/XinHostWindows.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

class CChildDockTest : public ::testing::Test {
protected:
  //! A docking bar (border 5) or docked document (border 4) docked on the left.
  XinWindow* Make(int32_t border) {
    // Border 5 gives a docking bar, 4 a docked document; the two differ below in how they take a
    // close and a new rectangle. A failure is only noted here, because a function that returns a
    // value cannot use ASSERT, so callers check for null again.
    XinWindow* window = XinTestHost::CreateDocked(border);
    EXPECT_NE(window, nullptr);
    return window;
  }
  // The cast is unchecked, so it holds only for windows whose host frame is a CChildDock.
  static CChildDock* Dock(XinWindow* window) { return static_cast<CChildDock*>(XinHostFrameOf(window)); }
  // Returns copies in the order they were recorded, so a later XinRecorded().clear() leaves a
  // result already taken as it was.
  static std::vector<XinEvent> Events(XinWindow* window, int32_t type) {
    std::vector<XinEvent> events;
    for (const XinEvent& event : XinRecordedOf(window))
      if (event.type == type)
        events.push_back(event);
    return events;
  }

  // GoogleTest builds a new fixture object for each test, so the host is made before the test body
  // and goes after it.
  XinTestHost host_;
};

TEST_F(CChildDockTest, HidingDeliversDockShowZeroAndForgetsTheFocusedDockedWindowShowingDeliversOne) {
  CMainFrame* frame = XinHost().main_frame;
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  XinWindow* window = Make(5);
  ASSERT_NE(window, nullptr);
  // Without this precondition the null expected after hiding would prove nothing.
  ASSERT_EQ(XinHost().active_docked_window, window);
  // From here on the record holds what hiding causes, so the count of one is not mixed with events
  // from creation.
  XinRecorded().clear();
  Dock(window)->hide();
  std::vector<XinEvent> shows = Events(window, XinEventDockShow);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].dock.shown, 0);
  // OnDockShow delivers the event first and then clears the pointer if it still names this window.
  EXPECT_EQ(XinHost().active_docked_window, nullptr);
  XinRecorded().clear();
  Dock(window)->show();
  shows = Events(window, XinEventDockShow);
  ASSERT_EQ(shows.size(), 1u);
  EXPECT_EQ(shows[0].dock.shown, 1);
  // Under a window manager the focus comes back when the manager has mapped the bar again.
  EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == window->core->Surface(); }, 3000));
}

TEST_F(CChildDockTest, ResizingDeliversTheInsideSizeNotTheBars) {
  CMainFrame* frame = XinHost().main_frame;
  frame->show();
  XinWindow* window = Make(5);
  ASSERT_NE(window, nullptr);
  CChildDock* dock = Dock(window);
  // Lets the first layout settle, so that the width to which 40 is added is the real one.
  QApplication::processEvents();
  XinRecorded().clear();
  frame->resizeDocks({dock}, {dock->width() + 40}, Qt::Horizontal);
  QApplication::processEvents();
  const std::vector<XinEvent> sizes = Events(window, XinEventSize);
  ASSERT_FALSE(sizes.empty());
  QWidget* inside = dock->widget();
  // A resize may pass through several layouts; the last event is the one that must match the final
  // inside size.
  EXPECT_EQ(sizes.back().size.width, inside->width());
  EXPECT_EQ(sizes.back().size.height, inside->height());
  EXPECT_LT(inside->height(), dock->height()); // the docked bar's title lies outside
}

TEST_F(CChildDockTest, DockingFloatingAndResizingMarkTheLayoutChanged) {
  CMainFrame* frame = XinHost().main_frame;
  frame->show();
  XinWindow* window = Make(5);
  ASSERT_NE(window, nullptr);
  // The flag is put back to 0 before each action, so each 1 belongs to the action just above it.
  // No events are processed in between: the mark must be set during the call itself.
  frame->layout_changed = 0;
  Dock(window)->setFloating(true);
  EXPECT_EQ(frame->layout_changed, 1);
  frame->layout_changed = 0;
  frame->addDockWidget(Qt::RightDockWidgetArea, Dock(window));
  EXPECT_EQ(frame->layout_changed, 1);
  frame->layout_changed = 0;
  Dock(window)->resize(Dock(window)->width() + 20, Dock(window)->height());
  EXPECT_EQ(frame->layout_changed, 1);
}

TEST_F(CChildDockTest, ADockedDocumentWithoutACloseBoxStaysOpenOnceTheApplicationRuns) {
  XinHost().main_frame->show();
  XinRect rect{0, 0, 200, 160};
  XinWindowDef def = XinTestHost::Definition(4, 0, &rect);
  def.dock_side = 4;
  // Without a close box the dock gets close_allowed 0, and the close below must then neither ask
  // the window nor hide the dock.
  def.close_box = 0;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  EXPECT_EQ(window->kind, XinNativeKind::DockView);
  EXPECT_EQ(Dock(window)->close_allowed, 0);
  ASSERT_EQ(XinHost().application_started, 1);
  XinRecorded().clear();
  Dock(window)->close();
  QApplication::processEvents();
  EXPECT_TRUE(Events(window, XinEventClose).empty());
  EXPECT_TRUE(XinWindowRecordAlive(window));
  EXPECT_TRUE(Dock(window)->isVisible());
}

TEST_F(CChildDockTest, ADockedDocumentThatMayCloseHearsTheRequestAndGoes) {
  XinHost().main_frame->show();
  XinWindow* window = Make(4);
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(Dock(window)->close_allowed, 1);
  XinRecorded().clear();
  Dock(window)->close();
  QApplication::processEvents();
  const std::vector<XinEvent> events = XinRecordedOf(window);
  // Exactly one request is expected; a window asked twice would fail here as well as one never
  // asked.
  EXPECT_EQ(std::count_if(events.begin(), events.end(), [](const XinEvent& event) { return event.type == XinEventClose; }),
            1);
  QCoreApplication::sendPostedEvents();
  // A dock that was merely hidden would still be found among the frame's children, so the empty
  // list shows that it has left the frame.
  EXPECT_TRUE(XinHost().main_frame->findChildren<CChildDock*>().isEmpty());
}

TEST_F(CChildDockTest, ClosingADockingBarOnlyAsksItsWindow) {
  XinHost().main_frame->show();
  XinWindow* window = Make(5);
  ASSERT_NE(window, nullptr);
  XinRecorded().clear();
  Dock(window)->close();
  QApplication::processEvents();
  EXPECT_EQ(Events(window, XinEventClose).size(), 1u);
  // Unlike the docked document above, the bar's window hears the request and its record stays
  // alive.
  EXPECT_TRUE(XinWindowRecordAlive(window));
}

//! A docked size asked of a docked document window: where it lies and the
//! client size that must follow.
struct DockedSizeCase {
  // Becomes the last part of the test's name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  int32_t dock_side;      //!< 0 floating, 1 top, 4 left, 8 right
  QSize wanted;
  // A width that does not follow must keep its old value; a height that does not follow is not
  // checked.
  bool width_follows, height_follows;
};

// On the left, a wish for 230 by 100 must give a width of 230, while the 100 binds nothing; at the
// top, 100 by 140 must give a height of 140 and leave the width alone.
const DockedSizeCase kDockedSizeCases[] = {
    {"LeftTakesTheWidth", 4, QSize(230, 100), true, false},
    {"RightTakesTheWidth", 8, QSize(120, 100), true, false},
    {"TopTakesTheHeight", 1, QSize(100, 140), false, true},
    {"FloatingTakesBoth", 0, QSize(260, 180), true, true},
};

class CChildDockSizeTest : public ::testing::TestWithParam<DockedSizeCase> {
protected:
  XinTestHost host_;
};

TEST_P(CChildDockSizeTest, RectSetGivesTheClientTheWantedSizeInItsStatesDimension) {
  const DockedSizeCase& c = GetParam();
  CMainFrame* frame = XinHost().main_frame;
  frame->resize(900, 700);
  frame->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(frame));
  XinRect rect{10, 10, 170, 210};
  XinWindowDef def = XinTestHost::Definition(4, 0, &rect);
  def.dock_side = c.dock_side;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  ASSERT_EQ(window->kind, XinNativeKind::DockView);
  QApplication::processEvents();
  const QSize before = window->host->size();
  // Cleared after creation, so that the 1 expected below comes from XinWindowRectSet.
  window->dock_size_applied = 0;
  // The rectangle runs top, left, bottom, right, so height comes before width: a wish for 100 wide
  // and 140 high becomes {0, 0, 140, 100}.
  const XinRect wanted{0, 0, c.wanted.height(), c.wanted.width()};
  XinWindowRectSet(window, &wanted);
  QApplication::processEvents();
  EXPECT_EQ(window->rect_set, 1);
  EXPECT_EQ(window->dock_size_applied, 1);
  const QSize after = window->host->size();
  EXPECT_EQ(after.width(), c.width_follows ? c.wanted.width() : before.width());
  if (c.height_follows) {
    EXPECT_EQ(after.height(), c.wanted.height());
  }
}

INSTANTIATE_TEST_SUITE_P(Sides, CChildDockSizeTest, ::testing::ValuesIn(kDockedSizeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(CChildDockTest, RectSetLeavesADockingBarToItsBar) {
  XinHost().main_frame->show();
  XinWindow* window = Make(5);
  ASSERT_NE(window, nullptr);
  QApplication::processEvents();
  const QSize before = Dock(window)->size();
  const XinRect wanted{0, 0, 90, 300};
  XinWindowRectSet(window, &wanted);
  QApplication::processEvents();
  EXPECT_EQ(Dock(window)->size(), before);
  // The request is not just without effect on the size; it is not marked as set on the window
  // either.
  EXPECT_EQ(window->rect_set, 0);
}

//! A docked document window titled "First" whose handler sets the title "Later" while it is made.
XinWindow* DockedRetitledWhileMade(bool visible) {
  XinHost().main_frame->show();
  XinRect rect{0, 0, 200, 160};
  XinWindowDef def = XinTestHost::Definition(4, 0, &rect);
  def.dock_side = 4;
  def.visible = visible ? 1 : 0;
  def.title = "First";
  def.handler = [](XinWindow* window, XinEvent* event) {
    // The create event arrives inside XinWindowCreate, so the title changes before the caller has
    // the window.
    if (event->type == XinEventCreate)
      XinWindowTitleSet(window, "Later");
    XinRecordEvent(window, event);
  };
  XinWindow* window = nullptr;
  // On failure the pointer may still be null, which the callers check before they use it.
  EXPECT_TRUE(XinWindowCreate(&window, &def));
  return window;
}

TEST_F(CChildDockTest, ATitleGivenWhileAVisibleDockedDocumentIsMadeShowsWithIt) {
  XinWindow* window = DockedRetitledWhileMade(true);
  ASSERT_NE(window, nullptr);
  EXPECT_STREQ(XinWindowTitleGet(window), "Later");
  EXPECT_TRUE(Dock(window)->isVisible());
}

TEST_F(CChildDockTest, ATitleGivenWhileADockedDocumentIsMadeWaitsUntilItIsShown) {
  XinWindow* window = DockedRetitledWhileMade(false);
  ASSERT_NE(window, nullptr);
  // The handler has already set "Later", yet the window answers with the old title until it is
  // shown.
  EXPECT_STREQ(XinWindowTitleGet(window), "First");
  XinWindowShow(window, 1);
  EXPECT_STREQ(XinWindowTitleGet(window), "Later");
  // Once the window has been shown, a new title no longer waits.
  XinWindowTitleSet(window, "Now");
  EXPECT_STREQ(XinWindowTitleGet(window), "Now");
}

} // namespace
