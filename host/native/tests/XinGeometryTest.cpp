/*
 * Checks rectangle arithmetic on plain values, then window geometry against a live Qt widget tree.
 * Most window tests start from one document window made in a fresh test host, change it through a
 * Xin call, and compare the outcome with the Xin getters and with the Qt frame or host widget
 * behind the window. Rectangles are written top, left, bottom, right, while Qt points take x
 * first, so expected numbers can look swapped. Events are observed either through the shared
 * recorder, cleared just before the measured step, or by replacing the window's event function.
 */
#include "host/native/XinGeometry.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XIDC.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinBitmapWindow.h"
#include "host/native/XinDraw.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>

namespace {

// Taking the larger top (100) and the smaller bottom (30) would give an inverted rectangle. The
// result is instead collapsed onto the top-left corner of the first argument, so the argument
// order matters when nothing overlaps.
TEST(XinRectTest, IntersectionOfDisjointRectanglesIsEmptyAtTheFirstCorner) {
  const XinRect a{10, 20, 30, 40}, b{100, 100, 200, 200};
  XinRect out{};
  XinRectIntersect(&out, &a, &b);
  EXPECT_TRUE(XinRectEmpty(out));
  EXPECT_EQ(out.top, 10);
  EXPECT_EQ(out.left, 20);
  EXPECT_EQ(out.bottom, 10);
  EXPECT_EQ(out.right, 20);
}

// The union takes the smaller top and left and the larger bottom and right: 0, 20, 30, 50. A point
// lists its vertical coordinate first, so {30, 40} is the bottom-right corner of a and still
// counts as inside, while 31 is one row too far.
TEST(XinRectTest, UnionAndPointWithEdgesIncluded) {
  const XinRect a{10, 20, 30, 40}, b{0, 30, 20, 50};
  XinRect out{};
  XinRectUnion(&out, &a, &b);
  EXPECT_EQ(out.top, 0);
  EXPECT_EQ(out.left, 20);
  EXPECT_EQ(out.bottom, 30);
  EXPECT_EQ(out.right, 50);
  const XinPoint edge{30, 40}, outside{31, 40};
  EXPECT_TRUE(XinRectPointContained(&a, &edge));
  EXPECT_FALSE(XinRectPointContained(&a, &outside));
}

// Values keep their low 16 bits and are read back as signed, so 32768 turns into -32768 while
// 32767 and -1 pass unchanged.
TEST(XinRectTest, ValuesLeaveThroughSixteenBits) {
  EXPECT_EQ(XinWrap16(32767), 32767);
  EXPECT_EQ(XinWrap16(32768), -32768);
  EXPECT_EQ(XinWrap16(-1), -1);
}

// Gives each test its own host and one document window with border 3 and mode 0. A fatal failure
// in SetUp keeps the test body from running, so bodies may use window_ without a null check.
class XinGeometryTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
  }
  // Paints the new window's pending paints, then records the area of every paint event after them.
  std::vector<XinRect>& RecordUpdates() {
    // Static because the lambda below captures nothing and must still reach the list. It therefore
    // outlives a single test, and the clear further down is what gives every caller an empty list.
    static std::vector<XinRect> updates;
    window_->event_function = [](XinWindow*, XinEvent* event) {
      if (event->type == XinEventUpdate)
        updates.push_back(XinRect{event->update.top, event->update.left, event->update.bottom, event->update.right});
    };
    // The repaint runs at once and the event loop then delivers paints that were already queued.
    // Both must happen before the clear, or a leftover paint would be counted as the caller's.
    window_->host->repaint();
    QCoreApplication::processEvents();
    updates.clear();
    return updates;
  }
  // Declared before the window pointer because the host has to exist before a window can be
  // created in it.
  XinTestHost host_;
  // 200 high and 300 wide. Creation receives its address and may rewrite it, so afterwards it need
  // not hold these numbers.
  XinRect rect_{20, 20, 220, 320};
  XinWindow* window_ = nullptr;
};

// The rectangle set is the wanted client area, not the frame: 130 - 30 gives a height of 100 and
// 290 - 40 a width of 250, whatever the frame adds around it.
TEST_F(XinGeometryTest, RectSetThenRectGetGivesTheSameSize) {
  const XinRect wanted{30, 40, 130, 290};
  XinWindowRectSet(window_, &wanted);
  XinRect client{};
  ASSERT_NE(XinWindowRectGet(window_, &client), nullptr);
  EXPECT_EQ(client.bottom - client.top, 100);
  EXPECT_EQ(client.right - client.left, 250);
  EXPECT_EQ(window_->rect_set, 1);
  // The client area's top-left corner lands on the rectangle's, in the MDI area.
  const QPoint corner = window_->host->mapTo(XinHost().main_frame->MdiClient()->viewport(), QPoint(0, 0));
  EXPECT_EQ(corner, QPoint(40, 30));
}

TEST_F(XinGeometryTest, OuterRectOfADocumentIsInTheFramesClientAreaBelowItsMenuBar) {
  CMainFrame* frame = XinHost().main_frame.data();
  QMenuBar* bar = frame->menuBar();
  // An empty menu bar could have no height, and the offset tested below would then vanish. The
  // menu, the show and the event round give the bar a real laid-out height, which the two
  // assertions confirm.
  bar->addMenu(QStringLiteral("File"));
  frame->show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(bar->isVisible());
  ASSERT_GT(bar->height(), 0);
  XinRect outer{};
  ASSERT_NE(XinWindowOuterRectGet(window_, &outer), nullptr);
  // The menu bar is no part of a frame's client area: the client area starts below it.
  const QWidget* document = XinHostFrameOf(window_);
  // A widget's position is relative to its parent, so the mapping to the main frame starts from
  // the parent and not from the document itself.
  const QPoint inFrame = document->parentWidget()->mapTo(frame, document->pos());
  EXPECT_EQ(outer.top, inFrame.y() - (bar->y() + bar->height()));
  EXPECT_EQ(outer.left, inFrame.x());
  EXPECT_EQ(outer.bottom - outer.top, document->frameGeometry().height());
}

// With no paint running there is no update area to test against, so a document window answers yes
// for any such rectangle. The screen window answers no.
TEST_F(XinGeometryTest, PaintNeedsIsTrueOutsideAPaint) {
  const XinRect rect{0, 0, 5, 5};
  EXPECT_TRUE(XinWindowPaintNeeds(window_, &rect));
  EXPECT_FALSE(XinWindowPaintNeeds(XinScreenWindowGet(), &rect));
}

TEST_F(XinGeometryTest, PaintNeedsInsideAPaintTestsOverlapWithEdges) {
  // Static so that the captureless handler can write them. The start value -1 differs from both
  // possible answers, so a handler that never ran fails the test.
  static int16_t inside = -1, touching = -1, outside = -1;
  window_->event_function = [](XinWindow* window, XinEvent* event) {
    if (event->type != XinEventUpdate)
      return;
    // The repaint below covers 0 to 50 both ways. The second rectangle shares just the corner
    // point (0, 0) with it and still counts as overlapping; the third lies far outside.
    const XinRect in{5, 5, 10, 10}, edge{-10, -10, 0, 0}, out{3000, 3000, 3100, 3100};
    inside = XinWindowPaintNeeds(window, &in);
    touching = XinWindowPaintNeeds(window, &edge);
    outside = XinWindowPaintNeeds(window, &out);
  };
  window_->host->repaint(0, 0, 50, 50);
  EXPECT_EQ(inside, 1);
  EXPECT_EQ(touching, 1);
  EXPECT_EQ(outside, 0);
}

// The second interval is far longer than the test waits, so a tick can be expected from the first
// timer alone. The loop polls in 5 ms steps, up to 200 rounds or about one second, and stops at
// the first matching tick. Asking for a timer on a null window yields -1.
TEST_F(XinGeometryTest, TimersTakeConsecutiveNumbersAndTick) {
  const int32_t first = XinWindowTimerSet(window_, 5);
  const int32_t second = XinWindowTimerSet(window_, 10000);
  EXPECT_EQ(second, first + 1);
  XinRecorded().clear();
  bool ticked = false;
  for (int round = 0; round < 200 && !ticked; ++round) {
    QTest::qWait(5);
    for (const XinEvent& event : XinRecordedOf(window_))
      ticked = ticked || (event.type == XinEventTimer && event.timer.id == first);
  }
  EXPECT_TRUE(ticked);
  XinWindowTimerKill(window_, first);
  XinWindowTimerKill(window_, second);
  EXPECT_EQ(XinWindowTimerSet(nullptr, 5), -1);
}

// Qt's maximum is the last value the thumb can take, not the end of the range. Proportion 9 gives
// a page step of 9 + 1 = 10 and a Qt maximum of 100 - 9 = 91, yet the range getter must still
// report 100.
TEST_F(XinGeometryTest, ScrollBarPageIsProportionPlusOne) {
  XinRect barRect{0, 280, 200, 296};
  XinWindowDef def = XinTestHost::Definition(0, 0, &barRect);
  def.kind = XinDefVScrollBar;
  def.parent = window_;
  XinWindow* bar = nullptr;
  ASSERT_TRUE(XinWindowCreate(&bar, &def));
  XinScrollBarSet(bar, 1, 0, 100, 9, 40);
  EXPECT_EQ(XinScrollBarProportionGet(bar, 1), 9);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 1), 40);
  int32_t minimum = -1, maximum = -1;
  XinScrollBarRangeGet(bar, 1, &minimum, &maximum);
  EXPECT_EQ(minimum, 0);
  EXPECT_EQ(maximum, 100);
  auto* scroll = static_cast<QScrollBar*>(bar->host.data());
  EXPECT_EQ(scroll->pageStep(), 10);
  EXPECT_EQ(scroll->maximum(), 91);
}

// Qt's page action would normally move the slider by itself. Here the parent gets exactly one
// control event carrying the bar's id and handle, and the position must still read 40 afterwards.
TEST_F(XinGeometryTest, ScrollBarActionReachesTheParentAndLeavesTheThumb) {
  XinRect barRect{0, 280, 200, 296};
  XinWindowDef def = XinTestHost::Definition(0, 0, &barRect);
  def.kind = XinDefVScrollBar;
  def.parent = window_;
  def.id = 12;
  XinWindow* bar = nullptr;
  ASSERT_TRUE(XinWindowCreate(&bar, &def));
  XinScrollBarSet(bar, 1, 0, 100, 9, 40);
  XinRecorded().clear();
  static_cast<QScrollBar*>(bar->host.data())->triggerAction(QAbstractSlider::SliderPageStepAdd);
  const std::vector<XinEvent> events = XinRecordedOf(window_);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventControl);
  EXPECT_EQ(events[0].control.id, 12);
  EXPECT_EQ(events[0].control.control_kind, XinDefVScrollBar);
  EXPECT_EQ(events[0].control.action, 4);
  EXPECT_EQ(events[0].control.control_window, bar);
  EXPECT_EQ(XinScrollBarPositionGet(bar, 1), 40); // the program moves the thumb
}

// The window's own bar sits inside the host widget, so the client area ends 16 pixels before the
// host's right edge. Range calls take the window itself, and the bar's actions arrive as scroll
// events of that window instead of control events.
TEST_F(XinGeometryTest, WindowScrollBarsGiveScrollEventsAndLieOutsideTheClientArea) {
  XinRect rect{20, 20, 220, 320};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  def.vertical_scroll_bar = 1;
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  ASSERT_NE(window->own_vertical_bar, nullptr);
  XinRect client{};
  XinWindowRectGet(window, &client);
  EXPECT_EQ(client.right, window->host->width() - 16);
  XinScrollBarSet(window, 1, 0, 50, 4, 10);
  EXPECT_EQ(XinScrollBarProportionGet(window, 1), 4);
  XinRecorded().clear();
  static_cast<QScrollBar*>(window->own_vertical_bar->host.data())->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  const std::vector<XinEvent> events = XinRecordedOf(window);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].type, XinEventVScroll);
  EXPECT_EQ(events[0].scroll.action, 2);
  EXPECT_EQ(XinScrollBarPositionGet(window, 1), 10);
}

// A red block at x 10 to 14 moves right by 20 to x 30 to 34, so pixel (32, 12) must be red. The
// strip from 0 to 20 is left uncovered, and its update must have arrived by the time the scroll
// returns, as no event loop runs in between.
TEST_F(XinGeometryTest, RectScrollMovesThePixelsAndRepaintsTheUncoveredPart) {
  std::vector<XinRect>& updates = RecordUpdates();
  XIDC& dc = XinHostWidgetOf(window_->host)->DC();
  dc.EnsureSize(window_->host->size());
  dc.Surface().fill(Qt::white);
  {
    // The inner block ends this painter before the scroll, because a paint device takes one active
    // painter at a time.
    QPainter painter(&dc.Surface());
    painter.fillRect(QRect(10, 10, 5, 5), Qt::red);
  }
  const XinRect area{0, 0, 100, 100};
  XinWindowRectScroll(window_, &area, 20, 0);
  EXPECT_EQ(QColor(dc.Surface().pixel(32, 12)), QColor(Qt::red));
  ASSERT_FALSE(updates.empty());
  EXPECT_EQ(updates.back().left, 0);
  EXPECT_LE(updates.back().right, 20);
}

TEST_F(XinGeometryTest, PaintingWhatIsPendingPaintsOnlyTheInvalidAreaAndOnlyOnce) {
  std::vector<XinRect>& updates = RecordUpdates();
  const XinRect invalid{10, 20, 30, 60};
  XinWindowRectInvalidate(window_, &invalid);
  XinWindowPaintPending(window_);
  ASSERT_EQ(updates.size(), 1u);
  EXPECT_EQ(updates[0].top, 10);
  EXPECT_EQ(updates[0].left, 20);
  EXPECT_EQ(updates[0].bottom, 30);
  EXPECT_EQ(updates[0].right, 60);
  XinWindowPaintPending(window_); // nothing is invalid any more
  // A paint still queued in Qt for the same area would surface here as a second update.
  QCoreApplication::processEvents();
  EXPECT_EQ(updates.size(), 1u);
}

TEST_F(XinGeometryTest, ShowEnableAndRaiseReachTheFrame) {
  QWidget* frame = XinHostFrameOf(window_);
  XinWindowShow(window_, 0);
  EXPECT_FALSE(frame->isVisible());
  XinWindowShow(window_, 1);
  EXPECT_TRUE(frame->isVisible());
  XinWindowEnable(window_, 0);
  EXPECT_FALSE(frame->isEnabled());
  XinWindowEnable(window_, 1);
  EXPECT_TRUE(frame->isEnabled());
  XinWindowShow(XinScreenWindowGet(), 0); // the screen window has nothing to show
}

// The sequence ends maximized on purpose: the invalid state 7 can then be told apart from a
// fall-back to normal, which is what the screen window and a null window report.
TEST_F(XinGeometryTest, ShowStatesReachTheFrameAndAreReadBack) {
  QWidget* frame = XinHostFrameOf(window_);
  for (const int32_t state : {XinShowMinimized, XinShowMaximized, XinShowNormal, XinShowMaximized}) {
    XinWindowShowStateSet(window_, state);
    EXPECT_EQ(XinWindowShowStateGet(window_), state);
    EXPECT_EQ(frame->isMinimized(), state == XinShowMinimized);
    EXPECT_EQ(frame->isMaximized(), state == XinShowMaximized);
  }
  XinWindowShowStateSet(window_, 7); // not a show state: nothing changes
  EXPECT_EQ(XinWindowShowStateGet(window_), XinShowMaximized);
  EXPECT_EQ(XinWindowShowStateGet(XinScreenWindowGet()), XinShowNormal);
  EXPECT_EQ(XinWindowShowStateGet(nullptr), XinShowNormal);
}

TEST_F(XinGeometryTest, TitlesGoThroughTheMessageBuffer) {
  XinWindowTitleSet(window_, "Orders");
  EXPECT_STREQ(XinWindowTitleGet(window_), "Orders");
  // A title of 150 characters reads back as 99, so callers can't rely on getting a long title back
  // whole.
  const std::string longTitle(150, 't');
  XinWindowTitleSet(window_, longTitle.c_str());
  EXPECT_EQ(std::strlen(XinWindowTitleGet(window_)), 99u);
}

TEST_F(XinGeometryTest, FrameOfADocumentIsTheMainWindowAndTheScreenHasNoData) {
  EXPECT_EQ(XinWindowFrameGet(window_), XinMainWindowGet());
  EXPECT_EQ(XinWindowAppDataGet(XinScreenWindowGet()), -1);
  XinWindowAppDataSet(window_, 77);
  EXPECT_EQ(XinWindowAppDataGet(window_), 77);
  XinRect screen{};
  ASSERT_NE(XinWindowRectGet(XinScreenWindowGet(), &screen), nullptr);
  EXPECT_EQ(screen.right, 1280);
  EXPECT_EQ(screen.bottom, 1024);
}

// The point is rewritten in place. The window's own origin must become its corner within the MDI
// area's viewport, which is the main window's coordinate origin.
TEST_F(XinGeometryTest, PointsTranslateBetweenWindows) {
  XinPoint point{0, 0};
  XinWindowPointsTranslate(window_, XinMainWindowGet(), &point, 1);
  const QPoint corner = window_->host->mapTo(XinHost().main_frame->MdiClient()->viewport(), QPoint(0, 0));
  EXPECT_EQ(point.h, corner.x());
  EXPECT_EQ(point.v, corner.y());
}

//! Where XinWindowIconSet puts a document window's icon.
struct IconCase {
  const char* name;
  // Passed on unchanged as the two flags of the icon call; they also state where the red icon is
  // expected.
  int16_t on_window, on_tab;
};

const IconCase kIconCases[] = {
    {"WindowOnly", 1, 0},
    {"TabOnly", 0, 1},
    {"WindowAndTab", 1, 1},
};

class XinWindowIconTest : public ::testing::TestWithParam<IconCase> {
protected:
  XinTestHost host_; // a tabbed MDI area
};

TEST_P(XinWindowIconTest, TheIconGoesWhereItsFlagsSay) {
  const IconCase& c = GetParam();
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QImage picture(16, 16, QImage::Format_ARGB32);
  picture.fill(qRgb(0xC0, 0x20, 0x20));
  const QString file = folder.filePath(QStringLiteral("doc.ico"));
  ASSERT_TRUE(picture.save(file, "ICO"));
  // Two windows are needed so that the first tab can show that the icon reached its own window's
  // tab and no other.
  XinWindow* windows[2] = {};
  for (XinWindow*& window : windows) {
    XinRect rect{10, 10, 110, 210};
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
    def.sheet_tab = 1;
    ASSERT_TRUE(XinWindowCreate(&window, &def));
  }
  auto* frame = static_cast<QMdiSubWindow*>(XinHostFrameOf(windows[1]));
  QTabBar* tabs = frame->mdiArea()->findChild<QTabBar*>();
  ASSERT_NE(tabs, nullptr);
  ASSERT_EQ(tabs->count(), 2);
  // The cache key identifies the icon's content. Comparing it later shows that the window icon was
  // left alone, which a mere "not red" check could not prove.
  const qint64 before = frame->windowIcon().cacheKey();
  XinWindowIconSet(windows[1], file.toLocal8Bit().constData(), c.on_window, c.on_tab);
  // Tests the colour at the centre instead of only asking for an icon, since a window or tab may
  // already have one.
  const auto red = [](const QIcon& icon) {
    return !icon.isNull() && icon.pixmap(16, 16).toImage().pixel(8, 8) == qRgb(0xC0, 0x20, 0x20);
  };
  EXPECT_EQ(red(frame->windowIcon()), c.on_window != 0);
  if (!c.on_window) {
    EXPECT_EQ(frame->windowIcon().cacheKey(), before);
  }
  EXPECT_EQ(red(tabs->tabIcon(1)), c.on_tab != 0);
  EXPECT_FALSE(red(tabs->tabIcon(0)));
}

INSTANTIATE_TEST_SUITE_P(Flags, XinWindowIconTest, ::testing::ValuesIn(kIconCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The same window is measured twice: first as its bitmap, 123 wide and 45 high, then as the 300 by
// 200 page once a printer's painter is attached. While that painter is set, even a rectangle far
// off the page needs painting.
TEST(XinPopupMeasureTest, APopupMeasuresTheBitmapOrPrinterPageItDrawsOn) {
  XinTestHost host;
  XinWindow* bitmap = XinBitmapWindowCreate(123, 45);
  ASSERT_NE(bitmap, nullptr);
  XinRect rect{};
  ASSERT_NE(XinWindowRectGet(bitmap, &rect), nullptr);
  EXPECT_EQ(rect.bottom, 45);
  EXPECT_EQ(rect.right, 123);
  // A page of 300 x 200 pixels held as a printer's.
  QImage page(300, 200, QImage::Format_RGB32);
  QPainter painter(&page);
  XIDC* dc = XinWindowDrawContextGet(bitmap);
  ASSERT_NE(dc, nullptr);
  dc->SetExternalPainter(&painter, true);
  ASSERT_NE(XinWindowRectGet(bitmap, &rect), nullptr);
  EXPECT_EQ(rect.bottom, 200);
  EXPECT_EQ(rect.right, 300);
  ASSERT_NE(XinWindowOuterRectGet(bitmap, &rect), nullptr);
  EXPECT_EQ(rect.top, 0);
  EXPECT_EQ(rect.left, 0);
  EXPECT_EQ(rect.bottom, 200);
  EXPECT_EQ(rect.right, 300);
  const XinRect far{5000, 5000, 5010, 5010};
  EXPECT_TRUE(XinWindowPaintNeeds(bitmap, &far));
  // The painter and its page are locals of this test, so the context must let go of them before
  // they are destroyed.
  dc->SetExternalPainter(nullptr, false);
  XinBitmapWindowDestroy(bitmap);
  QCoreApplication::sendPostedEvents();
}

} // namespace
