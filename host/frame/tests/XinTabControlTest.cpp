/*
 * Exercises the tab controls that a window's core holds: lookup by id, selection, click events,
 * painting and the passing on of keys. Calls go through the set, which finds the control by its id
 * and works on its tab bar; selections and clicks come back as events recorded under the owning
 * window. A tab has two numbers that must not be mixed up, a zero-based index in the bar and the
 * data value it was inserted with. The page area is left to the parent, which hears of it through
 * a posted update, so tests deliver posted events before they look.
 */
#include "host/frame/XinTabControl.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinQtRect.h"
#include "host/native/XinThemed.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QPainter>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace {

// One document with a tab control of id 5 and the tabs "Tab 1" to "Tab 3", whose data values are 1
// to 3. The index is one less than the data: bar index 1 is the tab with data 2. After SetUp the
// tab with data 1 is current.
class XinTabControlTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    record_.id = 5;
    record_.rect = XinRect{10, 10, 150, 250};
    // Sizing the entries makes no tabs: the control counts 3 after the three insertions below, not
    // 6. The disabled-tab test reaches a tab's state through these entries.
    record_.entries.resize(3);
    ASSERT_TRUE(Set().AddTabControl(&record_));
    for (int32_t data : {1, 2, 3}) {
      int32_t value = data;
      ASSERT_TRUE(Set().InsertTab(5, QStringLiteral("Tab %1").arg(data), &value, nullptr));
    }
    XinRecorded().clear();
  }
  XinTabControlSet& Set() { return window_->core->TabControls(); }

  XinTestHost host_;
  XinRect rect_{10, 10, 210, 310};
  XinWindow* window_ = nullptr;
  XinTabRecord record_;
};

// Covers refused input and ids that match no control. A refused insertion leaves the count at 3.
TEST_F(XinTabControlTest, EmptyTextOrDataBelowOneIsRefused) {
  int32_t data = 9;
  EXPECT_FALSE(Set().InsertTab(5, QString(), &data, nullptr));
  int32_t zero = 0;
  EXPECT_FALSE(Set().InsertTab(5, QStringLiteral("x"), &zero, nullptr));
  EXPECT_EQ(Set().Find(5)->GetItemCount(), 3);
  // An id of 0 answers 0, whereas the unknown id 77 answers -1. ChangeAllowed() answers 1 for an
  // unknown id, so a control that does not exist holds nobody back.
  EXPECT_EQ(Set().CurrentTab(0), 0);
  EXPECT_EQ(Set().CurrentTab(77), -1);
  EXPECT_EQ(Set().ChangeAllowed(77), 1);
}

TEST_F(XinTabControlTest, AnEmptyClientAreaHasNoDisplayRectByIdButTheControlAnswersForAnyWidth) {
  struct Case {
    int width;
    int height;
    bool answer;
  };
  CXinTabControl* control = Set().Find(5);
  ASSERT_NE(control, nullptr);
  // The control's own answer depends on the width alone, while the lookup by id also wants a
  // height. At 240 x 0 the control answers true and the set false; at 0 x 140 both answer false;
  // at 240 x 140 both answer true.
  for (const Case& c : {Case{240, 0, true}, Case{0, 140, false}, Case{0, 0, false}, Case{240, 140, true}}) {
    control->resize(c.width, c.height);
    QRect page;
    EXPECT_EQ(control->GetDisplayRect(&page), c.answer) << c.width << " x " << c.height;
    EXPECT_EQ(Set().GetDisplayRect(5, &page), c.answer && c.height > 0) << c.width << " x " << c.height;
  }
  QRect page;
  EXPECT_FALSE(Set().GetDisplayRect(77, &page));
}

// The second control gets the same id but no insertions, so a count of 3 shows that Find(5)
// returned the first one. Selecting by id goes to that one too.
TEST_F(XinTabControlTest, TwoControlsWithOneIdReachTheFirst) {
  XinTabRecord again = record_;
  again.rect = XinRect{160, 10, 190, 250};
  ASSERT_TRUE(Set().AddTabControl(&again));
  EXPECT_EQ(Set().Find(5)->GetItemCount(), 3);
  EXPECT_TRUE(Set().SelectTab(5, 2));
  EXPECT_EQ(Set().CurrentTab(5), 2);
}

// One click gives two events, told apart by position: first 1 for the change about to happen, then
// 0 for the change made.
TEST_F(XinTabControlTest, ClickOnATabGivesChangingAndChangedEvents) {
  CXinTabControl* control = Set().Find(5);
  const QRect tab = control->Bar()->tabRect(1);
  QTest::mouseClick(control->Bar(), Qt::LeftButton, {}, tab.center());
  std::vector<XinEvent> controls;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type == XinEventControl)
      controls.push_back(event);
  ASSERT_EQ(controls.size(), 2u);
  // In the first event action holds the data of the tab being left, 1; in the second it holds that
  // of the tab now current, 2. Index 1 was clicked, so these are data values and not indexes.
  EXPECT_EQ(controls[0].control.control_kind, 13);
  EXPECT_EQ(controls[0].control.position, 1);
  EXPECT_EQ(controls[0].control.action, 1);
  EXPECT_EQ(controls[1].control.position, 0);
  EXPECT_EQ(controls[1].control.action, 2);
  EXPECT_EQ(Set().CurrentTab(5), 2);
}

TEST_F(XinTabControlTest, SelectingTheCurrentTabReportsItAllTheSame) {
  // Collects the data values from the events that report a finished change, those with position 0.
  const auto changes = [this] {
    std::vector<int32_t> tabs;
    for (const XinEvent& event : XinRecordedOf(window_))
      if (event.type == XinEventControl && event.control.position == 0)
        tabs.push_back(event.control.action);
    return tabs;
  };
  const size_t before = changes().size();
  // The first call moves from data 1 to 2 and the second stays on 2, where QTabBar would emit no
  // currentChanged signal. Both must be reported. Data 9 belongs to no tab and fails without a
  // report, so three calls add two entries.
  ASSERT_TRUE(Set().SelectAndReport(5, 2));
  ASSERT_TRUE(Set().SelectAndReport(5, 2)); // the bar sees no change: reported all the same
  EXPECT_FALSE(Set().SelectAndReport(5, 9));
  const std::vector<int32_t> after = changes();
  ASSERT_EQ(after.size(), before + 2);
  EXPECT_EQ(after[before], 2);
  EXPECT_EQ(after[before + 1], 2);
}

// The handler answers by writing into the event it was given, and the control reads refuse after
// the handler has returned. The click on index 2 then leaves the tab with data 1 current.
TEST_F(XinTabControlTest, RefusedChangeKeepsTheSelection) {
  window_->event_function = [](XinWindow*, XinEvent* event) {
    if (event->type == XinEventControl && event->control.position == 1)
      event->control.refuse = 1;
  };
  CXinTabControl* control = Set().Find(5);
  QTest::mouseClick(control->Bar(), Qt::LeftButton, {}, control->Bar()->tabRect(2).center());
  EXPECT_EQ(Set().CurrentTab(5), 1);
}

TEST_F(XinTabControlTest, ClickOnADisabledTabLeavesTheSelection) {
  CXinTabControl* control = Set().Find(5);
  // Definition() returns a const reference, so the cast is needed to disable the tab in the very
  // record the control consults. Entry 2 is the tab with data 3.
  const_cast<XinTabRecord&>(control->Definition()).entries[2].enabled = 0;
  QTest::mouseClick(control->Bar(), Qt::LeftButton, {}, control->Bar()->tabRect(2).center());
  EXPECT_EQ(Set().CurrentTab(5), 1);
  EXPECT_EQ(Set().ChangeAllowed(5), 0);
}

TEST_F(XinTabControlTest, PageAreaIsPaintedByTheParentThroughADeferredUpdate) {
  CXinTabControl* control = Set().Find(5);
  control->repaint();
  // Painting the control merely posts the update for the page area to the parent's host. Without
  // this delivery the log would hold no deferred update and the pending flag would still be set.
  QCoreApplication::sendPostedEvents(window_->host);
  bool deferred = false;
  for (const XinEvent& event : XinRecordedOf(window_))
    if (event.type == XinEventDeferredUpdate) {
      deferred = true;
      EXPECT_EQ(event.update.id, 5);
      EXPECT_GT(event.update.top, 10); // below the tabs, in the parent's coordinates
    }
  EXPECT_TRUE(deferred);
  EXPECT_EQ(control->page_paint_pending, 0);
}

//! The main window's tab controls with a control of id 3 added, passing its clicks when asked;
//! null when the control could not be made.
XinTabControlSet* MainSetWithControl3(bool passClicks = false) {
  // The control is 40 pixels high and 200 wide. The set that is handed back belongs to the main
  // frame's core, so the caller borrows it and must not delete it.
  XinTabRecord record;
  record.id = 3;
  record.rect = XinRect{0, 0, 40, 200};
  record.pass_clicks = passClicks ? 1 : 0;
  XinTabControlSet& set = XinHost().main_frame->Core()->TabControls();
  return set.AddTabControl(&record) ? &set : nullptr;
}

// The tests of this group make their own host instead of using the fixture, as they need no
// document window. The control's parent widget is the MDI client and not the frame.
TEST(XinTabControlMainTest, ControlOfTheMainWindowIsMadeInTheMdiClient) {
  XinTestHost host;
  XinTabControlSet* set = MainSetWithControl3();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->Find(3)->parentWidget(), XinHost().main_frame->MdiClient());
}

TEST(XinTabControlMainTest, TheMainWindowHearsItsTabControlsSelection) {
  XinTestHost host;
  XinTabControlSet* added = MainSetWithControl3();
  ASSERT_NE(added, nullptr);
  XinTabControlSet& set = *added;
  for (int32_t data : {4, 5}) {
    int32_t value = data;
    ASSERT_TRUE(set.InsertTab(3, QStringLiteral("Tab %1").arg(data), &value, nullptr));
  }
  // Drops what the insertions may have reported, so that the list below holds the explicit
  // selection alone.
  XinRecorded().clear();
  ASSERT_TRUE(set.SelectAndReport(3, 5));
  std::vector<int32_t> selected;
  for (const XinEvent& event : XinRecordedOf(XinMainWindowGet()))
    if (event.type == XinEventControl && event.control.control_kind == 13 && event.control.position == 0)
      selected.push_back(event.control.action);
  EXPECT_EQ(selected, std::vector<int32_t>{5});
  // Its page area is the main window's to paint, as a deferred update in the MDI client's pixels.
  CXinTabControl* control = set.Find(3);
  // Qt ignores repaint() on a hidden widget, so the frame has to be shown first.
  XinHost().main_frame->show();
  control->repaint();
  QCoreApplication::sendPostedEvents(XinHost().main_frame->MdiClient());
  std::vector<XinEvent> deferred;
  for (const XinEvent& event : XinRecordedOf(XinMainWindowGet()))
    if (event.type == XinEventDeferredUpdate && event.update.id == 3)
      deferred.push_back(event);
  ASSERT_EQ(deferred.size(), 1u);
  QRect page;
  ASSERT_TRUE(control->GetDisplayRect(&page));
  CXinMDIClient* mdi = XinHost().main_frame->MdiClient();
  // mapTo() gives the point in the MDI client, but the update counts from the client's viewport,
  // so the viewport's position is taken off. With the viewport at (2, 2), a point mapped to (6,
  // 30) would be expected as (4, 28).
  const QPoint at = control->mapTo(mdi, page.topLeft()) - mdi->viewport()->pos();
  EXPECT_EQ(deferred[0].update.top, at.y());
  EXPECT_EQ(deferred[0].update.left, at.x());
  EXPECT_EQ(control->page_paint_pending, 0);
}

// With clicks passed on, a press on the tab bar also reaches the main window as a mouse-down. A
// key typed on the bar moves the focus to the MDI client and arrives as the main window's
// character.
TEST(XinTabControlMainTest, KeysAndPassedClicksOfTheMainWindowsTabsReachTheMainWindow) {
  XinTestHost host;
  XinTabControlSet* added = MainSetWithControl3(true);
  ASSERT_NE(added, nullptr);
  XinTabControlSet& set = *added;
  int32_t data = 4;
  ASSERT_TRUE(set.InsertTab(3, QStringLiteral("Tab"), &data, nullptr));
  XinHost().main_frame->show();
  QCoreApplication::processEvents();
  CXinTabControl* control = set.Find(3);
  XinRecorded().clear();
  QTabBar* bar = control->Bar();
  bar->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(bar, Qt::Key_A);
  EXPECT_EQ(QApplication::focusWidget(), XinHost().main_frame->MdiClient()); // the main window's focus
  QTest::mousePress(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  QTest::mouseRelease(bar, Qt::LeftButton, {}, bar->tabRect(0).center());
  bool character = false, down = false;
  for (const XinEvent& event : XinRecordedOf(XinMainWindowGet())) {
    character = character || (event.type == XinEventChar && event.key.key == 'a');
    down = down || event.type == XinEventMouseDown;
  }
  EXPECT_TRUE(character) << "the key reaches the main window";
  EXPECT_TRUE(down) << "the passed click reaches the main window";
}

//! A tab control painted with the themed look or by the style.
class XinTabControlLookTest : public XinTabControlTest, public ::testing::WithParamInterface<bool> {
protected:
  // The setting is not part of the fixture and would outlast it, so it is turned on again after
  // the runs that switch it off.
  void TearDown() override { XinVisualStylesAvailableSet(true); }
  //! Pixels of that colour inside the tab at that index, in the control's picture.
  static int CountInTab(const QImage& shown, const CXinTabControl* control, int index, QRgb color) {
    // tabRect() counts from the tab bar; adding the bar's position gives coordinates of the
    // control, which is what the grabbed picture starts from.
    const QRect tab = control->Bar()->tabRect(index).translated(control->Bar()->pos());
    int count = 0;
    for (int y = tab.top(); y <= tab.bottom(); ++y)
      for (int x = tab.left(); x <= tab.right(); ++x)
        count += shown.pixel(x, y) == color;
    return count;
  }
};

// Runs once with the themed look and once with the style's. The first picture inserted fixes the
// image size for the control, and later ones are cut to it.
TEST_P(XinTabControlLookTest, TabImagesTakeTheFirstPicturesSizeAndThePageStaysTheParents) {
  XinVisualStylesAvailableSet(GetParam());
  CXinTabControl* control = Set().Find(5);
  ASSERT_NE(control, nullptr);
  QImage red(8, 8, QImage::Format_RGB32), blue(20, 20, QImage::Format_RGB32), none;
  red.fill(qRgb(255, 0, 0));
  blue.fill(qRgb(0, 0, 255));
  Set().DeleteAllTabs(5);
  int32_t data = 6;
  ASSERT_TRUE(Set().InsertTab(5, QStringLiteral("Plain"), &data, nullptr));
  data = 7;
  // A null image refuses the whole tab and not just its picture, so the count stays 1 and data 7
  // is still free for the red tab.
  EXPECT_FALSE(Set().InsertTab(5, QStringLiteral("Empty"), &data, &none));
  EXPECT_EQ(control->GetItemCount(), 1);
  ASSERT_TRUE(Set().InsertTab(5, QStringLiteral("Red"), &data, &red));
  data = 8;
  ASSERT_TRUE(Set().InsertTab(5, QStringLiteral("Blue"), &data, &blue));
  EXPECT_EQ(control->ImageSize(), QSize(8, 8));
  ASSERT_NE(control->TabImage(2), nullptr);
  EXPECT_EQ(control->TabImage(2)->size(), QSize(8, 8));
  EXPECT_EQ(control->TabImage(0), nullptr);
  window_->host->show();
  QCoreApplication::processEvents();
  const QImage shown = window_->host->grab(control->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
  // 8 x 8 pixels make 64. The blue picture is 20 x 20 and would show up to 400 pixels if it were
  // not cut.
  EXPECT_EQ(CountInTab(shown, control, 1, qRgb(255, 0, 0)), 64);
  EXPECT_EQ(CountInTab(shown, control, 2, qRgb(0, 0, 255)), 64); // cut to the list's size
  EXPECT_EQ(CountInTab(shown, control, 0, qRgb(255, 0, 0)), 0);
  // Deleting a tab keeps the images of the others with their tabs.
  Set().DeleteTab(5, 7);
  // With data 7 gone, the blue tab moves from index 2 to index 1, and its image has to move along.
  ASSERT_NE(control->TabImage(1), nullptr);
  EXPECT_EQ(control->TabImage(1)->pixel(0, 0), qRgb(0, 0, 255));
  bool deferred = false;
  QCoreApplication::sendPostedEvents(window_->host);
  for (const XinEvent& event : XinRecordedOf(window_))
    deferred = deferred || (event.type == XinEventDeferredUpdate && event.update.id == 5);
  EXPECT_TRUE(deferred);
}

TEST_F(XinTabControlTest, TheThemedLookPaintsTheTabsThroughTheTabPainter) {
  CXinTabControl* control = Set().Find(5);
  window_->host->show();
  QCoreApplication::processEvents();
  // The bar's geometry counts from the control, so the control's position is added to get the
  // strip in the window that is grabbed.
  const QRect strip = control->Bar()->geometry().translated(control->pos());
  XinVisualStylesAvailableSet(false);
  const QImage plain = window_->host->grab(strip).toImage();
  XinVisualStylesAvailableSet(true);
  const QImage themed = window_->host->grab(strip).toImage();
  EXPECT_NE(plain, themed);
  // The selected tab comes last, 2 pixels larger on every side (1 less at
  // the bottom for tabs on top), over the first column of its neighbour.
  const int index = control->Bar()->currentIndex();
  const QRect tab = control->Bar()->tabRect(index).translated(control->Bar()->pos());
  // QRect's bottom() and right() are the last pixels inside, hence the + 1 for an exclusive edge.
  // A tab covering x 0 to 49 and y 2 to 21 gives top 0, left -2, bottom 21 + 1 + 2 - 1 = 23 and
  // right 49 + 1 + 2 = 52.
  const XinRect grown{tab.top() - 2, tab.left() - 2, tab.bottom() + 1 + 2 - 1, tab.right() + 1 + 2};
  QImage alone(control->size(), QImage::Format_ARGB32_Premultiplied);
  alone.fill(Qt::transparent);
  {
    QPainter painter(&alone);
    // Sends the control's drawing into the separate picture. The painter is local to this block,
    // so the context must be detached before the block ends or it would keep a dangling pointer.
    control->DC().SetExternalPainter(&painter, false);
    ASSERT_EQ(XinDrawThemedTab(control->Window(), index, "Tab 1", &grown, 2), 1);
    control->DC().SetExternalPainter(nullptr, false);
  }
  const QPoint offset = strip.topLeft() - control->pos();
  // The enlarged tab may start at a negative coordinate, where the picture has no pixels, so both
  // loops start at 0 or later. The offset turns the control's coordinates into those of the
  // grabbed strip.
  for (int y = std::max(grown.top, 0); y < tab.bottom(); ++y)
    for (int x = std::max(grown.left, 0); x < grown.right; ++x)
      ASSERT_EQ(themed.pixel(x - offset.x(), y - offset.y()), alone.pixel(x, y)) << x << "," << y;
}

// hot_tab holds the index of the tab under the mouse and -1 when there is none. The hot tab is
// drawn in its plain rectangle, without the enlargement of the selected one.
TEST_F(XinTabControlTest, TheTabUnderTheMouseIsDrawnHot) {
  CXinTabControl* control = Set().Find(5);
  window_->host->show();
  QCoreApplication::processEvents();
  QTabBar* bar = control->Bar();
  const QRect tab = bar->tabRect(2);
  QTest::mouseMove(bar, tab.center());
  EXPECT_EQ(control->hot_tab, 2);
  const QRect strip = bar->geometry().translated(control->pos());
  const QImage shown = window_->host->grab(strip).toImage();
  const QRect place = tab.translated(bar->pos());
  const XinRect rect = XinRectFromQt(place);
  QImage alone(control->size(), QImage::Format_ARGB32_Premultiplied);
  alone.fill(Qt::transparent);
  {
    QPainter painter(&alone);
    control->DC().SetExternalPainter(&painter, false);
    ASSERT_EQ(XinDrawThemedTab(control->Window(), 2, "Tab 3", &rect, 4), 1);
    control->DC().SetExternalPainter(nullptr, false);
  }
  const QPoint offset = strip.topLeft() - control->pos();
  // Compares the inside of the tab and leaves out a border: 3 rows at the top and, as the end is
  // exclusive, 4 at the bottom. The same holds for the columns.
  for (int y = place.top() + 3; y < place.bottom() - 3; ++y)
    for (int x = place.left() + 3; x < place.right() - 3; ++x)
      ASSERT_EQ(shown.pixel(x - offset.x(), y - offset.y()), alone.pixel(x, y)) << x << "," << y;
  QTest::mouseMove(window_->host, QPoint(2, window_->host->height() - 2));
  // The leave event is sent by hand, so the reset of hot_tab does not hinge on how the platform
  // reports the pointer's departure.
  QEvent leave(QEvent::Leave);
  QCoreApplication::sendEvent(bar, &leave);
  EXPECT_EQ(control->hot_tab, -1);
}

TEST_F(XinTabControlTest, KeysOnTheTabsGoToTheParentWindowWithTheFocus) {
  CXinTabControl* control = Set().Find(5);
  window_->host->show();
  QCoreApplication::processEvents();
  // Returns the key events as pairs of type and key and empties the log, so the second call sees
  // just the keys typed after the first.
  const auto keys = [this] {
    std::vector<std::pair<int32_t, int16_t>> heard;
    for (const XinEvent& event : XinRecordedOf(window_))
      if (event.type == XinEventKey || event.type == XinEventChar || event.type == XinEventKeyUp)
        heard.emplace_back(event.type, event.key.key);
    XinRecorded().clear();
    return heard;
  };
  QTabBar* bar = control->Bar();
  bar->setFocus(Qt::OtherFocusReason);
  QTest::keyClick(bar, Qt::Key_Right);
  QTest::keyClick(bar, Qt::Key_A);
  EXPECT_EQ(QApplication::focusWidget(), window_->host.data());
  EXPECT_EQ(Set().CurrentTab(5), 1); // the tabs never move by key
  const auto throughTabs = keys();
  QTest::keyClick(window_->host, Qt::Key_Right);
  QTest::keyClick(window_->host, Qt::Key_A);
  const auto direct = keys();
  // Two empty lists would be equal as well, so this makes sure the comparison below has something
  // to compare.
  EXPECT_FALSE(direct.empty());
  EXPECT_EQ(throughTabs, direct);
}

// Bool() supplies false and true; the lambda names the two runs "Style" and "Themed".
INSTANTIATE_TEST_SUITE_P(Looks, XinTabControlLookTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Themed" : "Style"); });

} // namespace
