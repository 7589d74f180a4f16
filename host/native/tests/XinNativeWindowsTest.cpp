/*
 * Creates windows from definitions and checks what comes out: the native kind, the returned
 * handle, the links between parent and child records, the events sent, and the Qt frame. Tables
 * drive the parameterised suites for kinds, rectangle adjustment and placement, while single tests
 * cover modal loops, docking, controls, focus and destruction. Creation writes back into the
 * caller's definition and rectangle, so tests read those again afterwards. Events can arrive while
 * creation is still running, which is why special handlers are set in the definition and not on
 * the finished window.
 */
#include "host/native/XinNativeWindows.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QDockWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// A definition and the native window kind it must give.
struct KindCase {
  const char* name;
  // Used as the definition's kind. It settles the native kind together with the border, the mode
  // and the top-level flag below.
  int32_t kind;
  int32_t border;
  int32_t mode;
  int16_t top_level;
  // When false, the test stops after checking for a null handle, so the native and reported values
  // of that row are not read.
  bool created;
  XinNativeKind native;
  // The kind that XinWindowKindGet returns, which is separate from the native kind: MDI children,
  // docking bars and popups in this table all report 0.
  int32_t reported;
};

// In mode 0 the border chooses the native kind of a document: 2 and 3 give an MDI child, 1 and 6 a
// plain child, 4 and 5 the docking kinds. Modes 1 and 3 give a popup whatever border their rows
// use, and the top-level flag turns even a push-button definition into one.
const KindCase kKindCases[] = {
    {"Border3IsMdiChild", XinDefDocument, 3, 0, 0, true, XinNativeKind::MdiChild, 0},
    {"Border2IsMdiChild", XinDefDocument, 2, 0, 0, true, XinNativeKind::MdiChild, 0},
    {"Border6IsChildWindow", XinDefDocument, 6, 0, 0, true, XinNativeKind::Child, 0},
    {"Border1IsChildWindow", XinDefDocument, 1, 0, 0, true, XinNativeKind::Child, 0},
    {"Border5IsDockingBar", XinDefDocument, 5, 0, 0, true, XinNativeKind::DockBar, 0},
    {"Border4IsDockingView", XinDefDocument, 4, 0, 0, true, XinNativeKind::DockView, 0},
    {"Mode1IsPopup", XinDefDocument, 3, 1, 0, true, XinNativeKind::Popup, 0},
    {"Mode3IsPopup", XinDefDocument, 2, 3, 0, true, XinNativeKind::Popup, 0},
    {"TopLevelPushButtonKindIsPopup", XinDefPushButton, 3, 0, 1, true, XinNativeKind::Popup, 0},
    {"KindThreeCreatesNothing", 3, 3, 0, 0, false, XinNativeKind::Main, 0},
    {"PrintKindIsNotMadeHere", XinDefPrint, 3, 0, 0, false, XinNativeKind::Main, 0},
};

class XinNativeWindowsTest : public ::testing::Test {
protected:
  XinTestHost host_;
  // 100 high and 200 wide at (10, 10). Tests that create a window from it get it back enlarged by
  // the border.
  XinRect rect_{10, 10, 110, 210};
};

// The fixture is already a gtest Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class XinWindowKindTest : public XinNativeWindowsTest, public ::testing::WithParamInterface<KindCase> {};

// The window is made from one table row, and the checks go on only if creation was expected to
// succeed. Focus, move and size events are filtered out, so the creation event has to be the first
// of the remaining ones.
TEST_P(XinWindowKindTest, DefinitionGivesItsNativeKind) {
  const KindCase& c = GetParam();
  XinWindowDef def = XinTestHost::Definition(c.border, c.mode, &rect_);
  def.kind = c.kind;
  def.top_level = c.top_level;
  XinWindow* window = nullptr;
  EXPECT_EQ(XinWindowCreate(&window, &def) != 0, c.created);
  if (!c.created) {
    EXPECT_EQ(window, nullptr);
    return;
  }
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->kind, c.native);
  EXPECT_EQ(XinWindowKindGet(window), c.reported);
  EXPECT_EQ(window->tag, kXinWindowTag);
  // A document window takes the focus before its creation event (its host is given the focus
  // first); placement events may come before it as well.
  std::vector<int32_t> types;
  for (const XinEvent& event : XinRecordedOf(window))
    if (event.type != XinEventFocus && event.type != XinEventMove && event.type != XinEventSize)
      types.push_back(event.type);
  ASSERT_FALSE(types.empty());
  EXPECT_EQ(types.front(), XinEventCreate);
  XinWindowDestroy(window);
}

INSTANTIATE_TEST_SUITE_P(Kinds, XinWindowKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The rectangle adjustment of frame windows: the caller's rectangle becomes the outer one.
struct AdjustCase {
  const char* name;
  int32_t border;
  int16_t caption;
  XinRect in;
  XinRect out;
};

// Each side grows by the frame width: 1 for border 1, 4 for borders 0 and 2, 3 for border 3,
// nothing for border 6. A caption adds 19 more on top, so border 2 turns top 30 into 30 - 4 - 19 =
// 7. A top that ends up negative shifts the whole rectangle: -20 becomes -21, then moves down 21
// to 0, and the bottom goes from 81 to 102, keeping the height.
const AdjustCase kAdjustCases[] = {
    {"ThinBorderGrowsOnePixel", 1, 0, {10, 10, 110, 210}, {9, 9, 111, 211}},
    {"SizingFrame", 0, 0, {10, 10, 110, 210}, {6, 6, 114, 214}},
    {"CaptionAndSizingFrame", 2, 1, {30, 30, 130, 230}, {7, 26, 134, 234}},
    {"CaptionAndFixedFrame", 3, 1, {30, 30, 130, 230}, {8, 27, 133, 233}},
    {"NegativeTopMovesDown", 1, 0, {-20, 10, 80, 210}, {0, 9, 102, 211}},
    {"NoBorderUnchanged", 6, 0, {10, 10, 110, 210}, {10, 10, 110, 210}},
};

class XinRectAdjustTest : public XinNativeWindowsTest, public ::testing::WithParamInterface<AdjustCase> {};

// Calls the adjustment directly without making a window, so a failure here points to the
// arithmetic and not to placement.
TEST_P(XinRectAdjustTest, RewritesTheRectangle) {
  const AdjustCase& c = GetParam();
  XinRect rect = c.in;
  XinWindowDef def = XinTestHost::Definition(c.border, 0, &rect);
  def.caption = c.caption;
  XinWindowRectAdjust(&def, &rect);
  EXPECT_EQ(rect.top, c.out.top);
  EXPECT_EQ(rect.left, c.out.left);
  EXPECT_EQ(rect.bottom, c.out.bottom);
  EXPECT_EQ(rect.right, c.out.right);
}

INSTANTIATE_TEST_SUITE_P(Adjust, XinRectAdjustTest, ::testing::ValuesIn(kAdjustCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Border 1 widens the caller's rectangle by one pixel on each side, from 10 to 9 and from 210 to
// 211. The frame uses up that pixel, which leaves the client area at the 100 by 200 first asked
// for.
TEST_F(XinNativeWindowsTest, CreationRewritesTheCallersRectangle) {
  XinWindowDef def = XinTestHost::Definition(1, 0, &rect_);
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  EXPECT_EQ(rect_.top, 9);
  EXPECT_EQ(rect_.right, 211);
  // The client area still covers the wanted rectangle.
  XinRect client{};
  ASSERT_NE(XinWindowRectGet(window, &client), nullptr);
  EXPECT_EQ(client.bottom, 100);
  EXPECT_EQ(client.right, 200);
}

// A thin-bordered child window of the MDI area placed where the adjustment moved its frame.
struct PlaceCase {
  const char* name;
  XinRect in;
  int top;
  int left;
  int height;
  int width; // 0: the width of the main window's client area
};

// Left -30 grows to -31 and is shifted to 0, so the right edge moves from 71 to 102 and the width
// stays 102. The last row limits the width to that of the main client area but keeps left at 9, so
// the frame still starts where it was adjusted to.
const PlaceCase kPlaceCases[] = {
    {"NegativeTopWindowOpensAtZero", {-20, 10, 80, 210}, 0, 9, 102, 202},
    {"NegativeLeftWindowOpensAtZero", {10, -30, 110, 70}, 9, 0, 102, 102},
    {"WiderThanTheMainWindowIsClipped", {10, 10, 110, 5000}, 9, 9, 102, 0},
};

class XinWindowPlaceTest : public XinNativeWindowsTest, public ::testing::WithParamInterface<PlaceCase> {};

TEST_P(XinWindowPlaceTest, FrameTakesTheAdjustedRectangle) {
  const PlaceCase& c = GetParam();
  XinRect rect = c.in;
  // Supplies the expected width for the row whose width is 0, since the main window's size is not
  // a constant of the table.
  XinRect mainClient{};
  ASSERT_NE(XinWindowRectGet(XinMainWindowGet(), &mainClient), nullptr);
  XinWindowDef def = XinTestHost::Definition(1, 0, &rect);
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  ASSERT_NE(window, nullptr);
  QWidget* frame = XinHostFrameOf(window);
  ASSERT_NE(frame, nullptr);
  const int width = c.width ? c.width : mainClient.right - mainClient.left;
  EXPECT_EQ(rect.top, c.top);
  EXPECT_EQ(rect.left, c.left);
  // QRect takes x, y, width, height, so left comes before top here.
  EXPECT_EQ(frame->geometry(), QRect(c.left, c.top, width, c.height));
  XinWindowDestroy(window);
}

INSTANTIATE_TEST_SUITE_P(Place, XinWindowPlaceTest, ::testing::ValuesIn(kPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// An MDI child at (0, 0): the adjusted rectangle decides whether it opens at the default place.
struct DefaultPlaceCase {
  const char* name;
  int16_t caption;
  bool at_default;
};

const DefaultPlaceCase kDefaultPlaceCases[] = {
    // 10 by 10 grows by the fixed frame to 16 by 16: the default place, sized by the outer size.
    {"SmallAdjustedRectangleOpensAtTheDefaultPlace", 0, true},
    // With the caption the adjusted rectangle is 35 high: placed, sized by the client size.
    {"AdjustedRectangleOfTwentyOrMoreIsPlaced", 1, false},
};

class XinMdiDefaultPlaceTest : public XinNativeWindowsTest,
                               public ::testing::WithParamInterface<DefaultPlaceCase> {};

// The rectangle starts 10 by 10. An adjusted height below 20 sends the window to the default
// place, where the first size event carries the outer size; otherwise that event carries the
// client width of exactly 10.
TEST_P(XinMdiDefaultPlaceTest, FirstSizeEventReportsTheOuterSizeOnlyAtTheDefaultPlace) {
  const DefaultPlaceCase& c = GetParam();
  XinRect rect{0, 0, 10, 10};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  def.caption = c.caption;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  ASSERT_NE(window, nullptr);
  // Ties the table's flag to the adjusted height, 16 without a caption and 10 + 6 + 19 = 35 with
  // one, so a change in the adjustment shows up before the event check.
  EXPECT_EQ(rect.bottom - rect.top < 20, c.at_default);
  const XinEvent* size = nullptr;
  // Kept in a named vector because the pointer to the first size event refers into it until the
  // end of the test.
  std::vector<XinEvent> events = XinRecordedOf(window);
  for (const XinEvent& event : events)
    if (event.type == XinEventSize && !size)
      size = &event;
  ASSERT_NE(size, nullptr);
  // The outer size at the default place is wider than the 10-pixel client area.
  if (c.at_default)
    EXPECT_GT(size->size.width, 10);
  else
    EXPECT_EQ(size->size.width, 10);
  XinWindowDestroy(window);
}

INSTANTIATE_TEST_SUITE_P(DefaultPlace, XinMdiDefaultPlaceTest, ::testing::ValuesIn(kDefaultPlaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Creation clears the start flag in the caller's definition, so a definition used again would not
// start minimized. The rectangle still grows by the thin border, one pixel on each side.
TEST_F(XinNativeWindowsTest, PopupStartMinimizedStillAdjusts) {
  XinRect rect{100, 100, 200, 300};
  XinWindowDef def = XinTestHost::Definition(1, 1, &rect);
  def.start_minimized = 1;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(def.start_minimized, 0);
  EXPECT_EQ(rect.top, 99);
  EXPECT_EQ(rect.left, 99);
  EXPECT_EQ(rect.bottom, 201);
  EXPECT_EQ(rect.right, 301);
  XinWindowDestroy(window);
}

// Creation returns true although the handle is null, so a caller has to test the handle and not
// just the return value. The MDI area must already be empty on return, with no event round in
// between.
TEST_F(XinNativeWindowsTest, WindowDestroyedDuringItsCreationGivesNoHandle) {
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
  def.handler = [](XinWindow* window, XinEvent* event) {
    XinRecordEvent(window, event);
    if (event->type == XinEventCreate)
      XinWindowDestroy(window);
  };
  XinWindow* window = nullptr;
  EXPECT_TRUE(XinWindowCreate(&window, &def));
  EXPECT_EQ(window, nullptr);
  EXPECT_TRUE(XinHost().main_frame->MdiClient()->subWindowList().isEmpty());
}

// Mode 2 makes creation block in its own event loop until the popup is gone. It then returns false
// with a null handle, because nothing is left to hand out, and the modal depth is back at 0.
TEST_F(XinNativeWindowsTest, ModalPopupRunsItsLoopUntilItIsGone) {
  XinRect rect{100, 100, 200, 300};
  XinWindowDef def = XinTestHost::Definition(3, 2, &rect);
  // Static because neither captureless lambda can hold the pointer. It is reset so that a repeated
  // run does not start with an old one.
  static XinWindow* popup = nullptr;
  popup = nullptr;
  def.handler = [](XinWindow* window, XinEvent* event) {
    XinRecordEvent(window, event);
    if (event->type == XinEventCreate) {
      popup = window;
      // The zero timer fires once the modal loop is running, so the depth of 1 can be checked
      // there. It also destroys the popup, and without that the creation call below would not
      // return.
      QTimer::singleShot(0, [] {
        EXPECT_EQ(XinHost().modal_depth, 1);
        XinWindowDestroy(popup);
      });
    }
  };
  XinWindow* window = nullptr;
  EXPECT_FALSE(XinWindowCreate(&window, &def));
  EXPECT_EQ(window, nullptr);
  EXPECT_EQ(XinHost().modal_depth, 0);
  int creates = 0, destroys = 0;
  // Goes through the events of all windows, as no handle came back to filter by. Exactly one
  // creation and one destruction may appear.
  for (const XinRecordedEvent& recorded : XinRecorded()) {
    creates += recorded.event.type == XinEventCreate;
    destroys += recorded.event.type == XinEventDestroy;
  }
  EXPECT_EQ(creates, 1);
  EXPECT_EQ(destroys, 1);
}

TEST_F(XinNativeWindowsTest, FloatingDockingBarOfWidthZeroIs300Wide) {
  // In top, left, bottom, right order this is 200 wide and 0 high. The zero extent is the one
  // replaced by 300, and the check reads it as the dock's height.
  XinRect rect{50, 50, 50, 250};
  XinWindowDef def = XinTestHost::Definition(5, 0, &rect);
  // Side 0 docks to no edge, so the bar floats.
  def.dock_side = 0;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  auto* dock = qobject_cast<QDockWidget*>(XinHostFrameOf(window));
  ASSERT_NE(dock, nullptr);
  EXPECT_TRUE(dock->isFloating());
  EXPECT_EQ(dock->height(), 300);
}

// A control without a parent is refused; with one it becomes the parent's first child and is
// counted. The scroll bar marked as the document's own is also reachable through own_vertical_bar,
// and destroying it must clear that pointer and leave just the check box in the count.
TEST_F(XinNativeWindowsTest, ControlsNeedAParentAndBecomeItsChildren) {
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  XinRect buttonRect{5, 5, 25, 85};
  XinWindowDef button = XinTestHost::Definition(0, 0, &buttonRect);
  button.kind = XinDefCheckBox;
  button.id = 7;
  XinWindow* control = nullptr;
  EXPECT_FALSE(XinWindowCreate(&control, &button)); // no parent
  button.parent = document;
  ASSERT_TRUE(XinWindowCreate(&control, &button));
  EXPECT_EQ(control->kind, XinNativeKind::CheckBox);
  EXPECT_EQ(XinWindowKindGet(control), XinDefCheckBox);
  EXPECT_EQ(document->first_child, control);
  EXPECT_EQ(document->child_count, 1);
  XinRect barRect{0, 190, 100, 200};
  XinWindowDef bar = XinTestHost::Definition(0, 0, &barRect);
  bar.kind = XinDefVScrollBar;
  bar.parent = document;
  bar.own_scroll_bar = 1;
  XinWindow* scroll = nullptr;
  ASSERT_TRUE(XinWindowCreate(&scroll, &bar));
  EXPECT_EQ(document->own_vertical_bar, scroll);
  XinWindowDestroy(scroll);
  EXPECT_EQ(document->own_vertical_bar, nullptr);
  EXPECT_EQ(document->child_count, 1);
}

// However the class is named, creation must return false with a null handle and leave no trace in
// the parent's child list.
TEST_F(XinNativeWindowsTest, NoActiveXClassIsRegisteredSoNoControlIsMade) {
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  XinRect place{5, 5, 105, 205};
  for (const char* control_class : {"{8856F961-340A-11D0-A96B-00C04FD705A2}", "Shell.Explorer.2", ""}) {
    XinWindowDef activex = XinTestHost::Definition(0, 0, &place);
    activex.kind = XinDefActiveX;
    activex.control_class = control_class;
    activex.parent = document;
    XinWindow* control = nullptr;
    EXPECT_FALSE(XinWindowCreate(&control, &activex)) << control_class;
    EXPECT_EQ(control, nullptr);
  }
  EXPECT_EQ(document->child_count, 0);
  EXPECT_EQ(document->first_child, nullptr);
}

// The failure path of an ActiveX window: whatever the definition holds (no
// class, no parent, an empty or a given window name, design mode), nothing is
// made, the parent keeps no child, no event reaches the control's event
// function, and no window has a member table to search.
TEST_F(XinNativeWindowsTest, ActiveXFailsWithoutEventsOrChildren) {
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  // Drops the events from the document's own creation, so the later check for an empty recorder
  // speaks for the failed controls alone.
  XinRecorded().clear();
  XinRect place{5, 5, 105, 205};
  struct Case {
    const char* control_class;
    const char* title;
    bool with_parent;
    int32_t design_mode;
  };
  static const Case cases[] = {
      {nullptr, nullptr, true, 0},        {"Shell.Explorer.2", nullptr, false, 0},
      {"Shell.Explorer.2", "", true, 0},  {"Shell.Explorer.2", "browser", true, 0},
      {"Shell.Explorer.2", nullptr, true, 1},
  };
  for (const Case& c : cases) {
    XinWindowDef activex = XinTestHost::Definition(0, 0, &place);
    activex.kind = XinDefActiveX;
    activex.id = 77;
    activex.control_class = c.control_class;
    activex.title = c.title;
    activex.design_mode = c.design_mode;
    activex.parent = c.with_parent ? document : nullptr;
    // Starts as a valid handle so that the null check proves creation resets the output even when
    // it fails.
    XinWindow* control = document;
    EXPECT_FALSE(XinWindowCreate(&control, &activex)) << (c.control_class ? c.control_class : "(none)");
    EXPECT_EQ(control, nullptr);
  }
  EXPECT_EQ(document->child_count, 0);
  EXPECT_TRUE(XinRecorded().empty());
  // The lookup has to give null both for a window that is not an ActiveX control and for no window
  // at all.
  EXPECT_EQ(XinActiveXMemberFind(document, "Navigate"), nullptr);
  EXPECT_EQ(XinActiveXMemberFind(nullptr, "Navigate"), nullptr);
}

// Side 8 is the right edge and 4 the left, and the allowed sides combine as bits: 8 | 4 permits
// exactly those two areas. The title goes to the dock widget itself, both at creation and when it
// is changed later.
TEST_F(XinNativeWindowsTest, DockedBarTakesItsSideAndAllowedSides) {
  XinRect rect{0, 0, 300, 180};
  XinWindowDef def = XinTestHost::Definition(5, 0, &rect);
  def.dock_side = 8;
  def.dock_sides = 8 | 4;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  auto* dock = qobject_cast<QDockWidget*>(XinHostFrameOf(window));
  ASSERT_NE(dock, nullptr);
  EXPECT_FALSE(dock->isFloating());
  EXPECT_EQ(XinHost().main_frame->dockWidgetArea(dock), Qt::RightDockWidgetArea);
  EXPECT_EQ(dock->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
  EXPECT_EQ(dock->windowTitle(), QStringLiteral("Window"));
  XinWindowTitleSet(window, "Tools");
  EXPECT_EQ(dock->windowTitle(), QStringLiteral("Tools"));
  XinWindowDestroy(window);
  // Delivers events posted by the destruction before the main frame is searched for remaining
  // docks.
  QCoreApplication::sendPostedEvents();
  EXPECT_TRUE(XinHost().main_frame->findChildren<QDockWidget*>().isEmpty());
}

TEST_F(XinNativeWindowsTest, DockingBarTakesTheNextFreeBarId) {
  XinRect first{0, 0, 200, 100}, second{0, 0, 200, 100};
  XinWindowDef a = XinTestHost::Definition(5, 0, &first);
  a.id = 40;
  a.dock_side = 4;
  // Copies the id and side, so both bars ask for id 40 and the second has to move on to 41.
  XinWindowDef b = a;
  // The copy still points at the first rectangle, which creation may rewrite, so the second bar
  // gets its own.
  b.rect = &second;
  XinWindow* one = nullptr;
  XinWindow* two = nullptr;
  ASSERT_TRUE(XinWindowCreate(&one, &a));
  ASSERT_TRUE(XinWindowCreate(&two, &b));
  EXPECT_EQ(static_cast<CChildDock*>(XinHostFrameOf(one))->bar_id, 40);
  EXPECT_EQ(static_cast<CChildDock*>(XinHostFrameOf(two))->bar_id, 41);
}

TEST_F(XinNativeWindowsTest, DialogOwnerIsTheFocusWindowUnlessItIsATransientPopup) {
  // The focus window is one of the active window: under a window manager activation comes later.
  XinHost().main_frame->show();
  XinHost().main_frame->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(XinHost().main_frame));
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &def));
  document->host->setFocus();
  EXPECT_EQ(XinDialogOwnerGet(), document->host.data());
  XinRect popupRect{100, 100, 200, 300};
  XinWindowDef popupDef = XinTestHost::Definition(3, 3, &popupRect);
  XinWindow* popup = nullptr;
  ASSERT_TRUE(XinWindowCreate(&popup, &popupDef));
  popup->host->setFocus();
  // Focus may not move to the popup on every platform, so the check is made only if it did. The
  // popup must then be passed over in favour of the main frame.
  if (QApplication::focusWidget() == popup->host.data()) {
    EXPECT_EQ(XinDialogOwnerGet(), XinHost().main_frame.data());
  }
}

// Calls the event function directly with a null window. A query with ask set to 1 must clear the
// pending mark, so that the quit can go ahead.
TEST_F(XinNativeWindowsTest, PrintWindowEventsCloseAndAllowTheQuit) {
  XinHost().main_frame->quit_query_pending = 1;
  XinEvent query{};
  query.type = XinEventQuery;
  query.query.ask = 1;
  XinPrintWindowEvent(nullptr, &query);
  EXPECT_EQ(XinHost().main_frame->quit_query_pending, 0);
}

// While the first event is running, destroying the main window must turn into an exit request.
TEST_F(XinNativeWindowsTest, DestroyingTheMainWindowDuringTheFirstEventOnlyRequestsTheExit) {
  XinHost().first_event_running = 1;
  XinWindowDestroy(XinMainWindowGet());
  EXPECT_EQ(XinHost().exit_requested, 1);
  // Both marks belong to the host state and are put back before the fixture tears the host down.
  XinHost().first_event_running = 0;
  XinHost().exit_requested = 0;
}

// Creating the border 6 child already makes it the active docked window. The switch returns true
// only when the active window changes: false for the same child, true for null, then false for
// null again.
TEST_F(XinNativeWindowsTest, ActiveWindowSwitchDeactivatesTheDockedWindow) {
  XinWindowDef def = XinTestHost::Definition(6, 0, &rect_);
  XinWindow* child = nullptr;
  ASSERT_TRUE(XinWindowCreate(&child, &def));
  EXPECT_EQ(XinHost().active_docked_window, child);
  EXPECT_FALSE(XinActiveWindowSwitch(child));
  EXPECT_TRUE(XinActiveWindowSwitch(nullptr));
  EXPECT_EQ(XinHost().active_docked_window, nullptr);
  EXPECT_FALSE(XinActiveWindowSwitch(nullptr));
}

} // namespace

namespace {

// Destroys the remembered document first and the child second, with event rounds after each so
// that delayed work gets a chance to touch the dead window.
TEST_F(XinNativeWindowsTest, AChildWindowOutlivingTheWindowItRememberedIsDestroyedSafely) {
  // The document window is active when the child window is made, so the child remembers it.
  XinWindowDef documentDef = XinTestHost::Definition(3, 0, &rect_);
  XinWindow* document = nullptr;
  ASSERT_TRUE(XinWindowCreate(&document, &documentDef));
  ASSERT_NE(document, nullptr);
  // Lets the activation of the document take effect before the child is made.
  QApplication::processEvents();
  XinRect place{20, 20, 80, 120};
  XinWindowDef childDef = XinTestHost::Definition(6, 0, &place);
  XinWindow* child = nullptr;
  ASSERT_TRUE(XinWindowCreate(&child, &childDef));
  ASSERT_NE(child, nullptr);
  XinWindowDestroy(document);
  // Several rounds are run because handling one event can post another.
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
  // The child was made without a parent in its definition, so it must survive the document's
  // destruction. After its own destruction the pointer is only handed to this check and not read.
  ASSERT_TRUE(XinWindowRecordAlive(child));
  XinWindowDestroy(child); // reads nothing of the window destroyed before it
  for (int i = 0; i < 3; ++i)
    QApplication::processEvents();
  EXPECT_FALSE(XinWindowRecordAlive(child));
}

} // namespace
