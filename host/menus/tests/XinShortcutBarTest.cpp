/*
 * Drives a shortcut bar, made of groups that each own a list, with simulated mouse, drag, drop and
 * tooltip events, and checks both the widgets and the events its parent window receives. The
 * fixture creates the window first and then the bar inside it. Event tests share one pattern:
 * clear the global recording, send the input, then read back the events of one type. Clearing
 * comes right before the input so that events from building the groups or resizing are not
 * counted.
 */
#include "host/menus/XinShortcutBar.h"

#include "host/frame/XinWCore.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QHelpEvent>
#include <QMimeData>
#include <QPointer>
#include <QTest>
#include <QToolTip>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Provides a window with an empty bar for each test. The host is declared before the other
// members, so it is constructed first and destroyed last, after the bar has gone in TearDown.
class XinShortcutBarTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    const XinRect place{0, 0, 300, 120};
    bar_ = XinShortcutBarCreate(window_, 77, &place);
    ASSERT_NE(bar_, nullptr);
  }
  void TearDown() override { XinShortcutBarDestroy(bar_); }

  // Returns copies in recorded order, so a result stays usable after the recording is cleared for
  // the next step.
  std::vector<XinEvent> Events(int32_t type) {
    std::vector<XinEvent> events;
    for (const XinEvent& event : XinRecordedOf(window_))
      if (event.type == type)
        events.push_back(event);
    return events;
  }

  XinTestHost host_;
  XinRect rect_{10, 10, 410, 510};
  XinWindow* window_ = nullptr;
  XinShortcutBar* bar_ = nullptr;
};

TEST_F(XinShortcutBarTest, GroupsGoAtTheEndOrAtTheirPosition) {
  XinShortcutGroup* first = XinShortcutGroupAdd(bar_, -1, "First", 0, 1);
  XinShortcutGroup* second = XinShortcutGroupAdd(bar_, 1, "Second", 0, 2); // at the count: appended
  // Only this group is added with 1 as its fourth argument, and it is the one expected to be
  // current below. Inserting at 0 moves First to index 1 and Second to index 2.
  XinShortcutGroup* front = XinShortcutGroupAdd(bar_, 0, "Front", 1, 3);
  ASSERT_EQ(bar_->group_count, 3);
  EXPECT_EQ(bar_->groups[0], front);
  EXPECT_EQ(bar_->groups[1], first);
  EXPECT_EQ(bar_->groups[2], second);
  EXPECT_EQ(bar_->bar->itemText(0), QStringLiteral("Front"));
  EXPECT_EQ(bar_->bar->currentWidget(), front->list.data());
  // The group pointer is still good after other groups were inserted before it, because the bar's
  // array holds pointers rather than the groups themselves.
  XinShortcutGroupLabelSet(first, "Renamed");
  EXPECT_EQ(bar_->bar->itemText(1), QStringLiteral("Renamed"));
  EXPECT_EQ(XinShortcutGroupIsList(first, first->list), 1);
  EXPECT_EQ(XinShortcutGroupIsList(first, second->list), 0);
}

TEST_F(XinShortcutBarTest, RemovingTheOnlyGroupFreesTheArray) {
  XinShortcutGroupAdd(bar_, -1, "Only", 1, 1);
  XinShortcutGroupRemove(bar_, 1); // out of range: nothing
  EXPECT_EQ(bar_->group_count, 1);
  XinShortcutGroupRemove(bar_, 0);
  EXPECT_EQ(bar_->group_count, 0);
  EXPECT_EQ(bar_->groups, nullptr);
  EXPECT_EQ(bar_->bar->count(), 0);
  // Adding has to work again from a null array, not only from one that already has entries.
  ASSERT_NE(XinShortcutGroupAdd(bar_, -1, "Again", 1, 1), nullptr);
  EXPECT_EQ(bar_->group_count, 1);
}

TEST_F(XinShortcutBarTest, ItemsAreFoundByTheirData) {
  XinShortcutGroup* group = XinShortcutGroupAdd(bar_, -1, "Group", 1, 1);
  XinShortcutItemAdd(group, 100, "Hundred", -1, nullptr, nullptr, 5);
  // Position 0 puts this entry ahead of the first one, so data 100 is now at row 1. The rename
  // below must therefore look up the data and not treat it as a row.
  XinShortcutItemAdd(group, 200, "Two hundred", 0, nullptr, nullptr, 6);
  ASSERT_EQ(group->list->count(), 2);
  EXPECT_EQ(group->list->item(0)->text(), QStringLiteral("Two hundred"));
  XinShortcutItemTextSet(group, 100, "Renamed");
  EXPECT_EQ(group->list->item(1)->text(), QStringLiteral("Renamed"));
  // No entry carries 300, so both the rename and the removal must leave the list as it is.
  XinShortcutItemTextSet(group, 300, "None");
  XinShortcutItemRemove(group, 300);
  EXPECT_EQ(group->list->count(), 2);
  XinShortcutItemRemove(group, 200);
  ASSERT_EQ(group->list->count(), 1);
  // The values map is keyed by the entry's data and must lose its key together with the entry,
  // while the value 5 of entry 100 stays.
  EXPECT_EQ(group->list->values.count(200), 0u);
  EXPECT_EQ(group->list->values.at(100), 5);
}

TEST_F(XinShortcutBarTest, RightClickOnTheEmptyAreaDeliversAShortcutEventWithoutEntry) {
  XinShortcutGroup* group = XinShortcutGroupAdd(bar_, -1, "Group", 1, 42);
  XinShortcutItemAdd(group, 100, "Item", -1, nullptr, nullptr, 0);
  // Makes the list taller than its single entry, so that a click 3 pixels above the bottom edge
  // hits no entry.
  bar_->bar->resize(300, 400);
  XinRecorded().clear();
  QWidget* viewport = group->list->viewport();
  QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, QPoint(5, viewport->height() - 3));
  std::vector<XinEvent> events = Events(XinEventShortcut);
  ASSERT_EQ(events.size(), 1u);
  // 42 is the number given when the group was added; events name the list by it, not by the
  // group's position. An entry of -1 means that none was hit.
  EXPECT_EQ(events[0].shortcut.list, 42);
  EXPECT_EQ(events[0].shortcut.entry, -1);
  XinRecorded().clear();
  const QRect entry = group->list->visualItemRect(group->list->item(0));
  QTest::mouseClick(viewport, Qt::RightButton, Qt::NoModifier, entry.center());
  events = Events(XinEventShortcut);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].shortcut.entry, 0);
}

TEST_F(XinShortcutBarTest, DragTextNamesTheListAndEntry) {
  EXPECT_EQ(XinShortcutDragText(7, 2), QByteArray("DragEntry {\n  Section( 7 )\n  Entry( 2 )\n}\n"));
}

TEST_F(XinShortcutBarTest, ADraggedEntryOffersItsListAndIndexZeroTerminatedAndDropsOnAnotherList) {
  XinShortcutGroup* source = XinShortcutGroupAdd(bar_, -1, "Source", 1, 5);
  XinShortcutGroup* target = XinShortcutGroupAdd(bar_, -1, "Target", 0, 6);
  XinShortcutItemAdd(source, 100, "First", -1, nullptr, nullptr, 0);
  XinShortcutItemAdd(source, 200, "Second", -1, nullptr, nullptr, 0);
  // The caller owns the drag data. It must outlive both events below, which only keep a pointer to
  // it.
  std::unique_ptr<QMimeData> data(source->list->DragData(1));
  const QByteArray offered = data->data(QLatin1String(kXinListDropMime));
  // The offered bytes are the text for list 5, entry 1, plus one zero byte that
  // XinShortcutDragText itself does not add.
  EXPECT_EQ(offered, XinShortcutDragText(5, 1) + '\0');
  bar_->bar->setCurrentWidget(target->list);
  bar_->bar->resize(300, 400);
  QWidget* viewport = target->list->viewport();
  const QPointF at(5, 5);
  XinRecorded().clear();
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
  const std::vector<XinEvent> events = Events(XinEventDrop);
  ASSERT_EQ(events.size(), 1u);
  // The event names the receiving list, 6, and not the source list 5 written in the data. The
  // target is empty, so the drop position is 0.
  EXPECT_EQ(events[0].drag.list, 6);
  EXPECT_EQ(events[0].drag.index, 0);
}

// Two kinds of data are accepted: the list's own format, and text such as "MenuSelection 12". Null
// data is refused rather than read.
TEST_F(XinShortcutBarTest, MenuSelectionTextMayBeDroppedOtherTextNot) {
  QMimeData menu;
  menu.setText(QStringLiteral("MenuSelection 12"));
  QMimeData plain;
  plain.setText(QStringLiteral("menuselection"));
  QMimeData entry;
  entry.setData(QLatin1String(kXinListDropMime), XinShortcutDragText(1, 0));
  EXPECT_TRUE(XinShortcutDropAcceptable(&menu));
  EXPECT_FALSE(XinShortcutDropAcceptable(&plain));
  EXPECT_TRUE(XinShortcutDropAcceptable(&entry));
  EXPECT_FALSE(XinShortcutDropAcceptable(nullptr));
}

TEST_F(XinShortcutBarTest, DropBelowTheEntriesDeliversADropWithListAndIndex) {
  XinShortcutGroup* group = XinShortcutGroupAdd(bar_, -1, "Group", 1, 9);
  XinShortcutItemAdd(group, 100, "Item", -1, nullptr, nullptr, 0);
  bar_->bar->resize(300, 400);
  QMimeData data;
  data.setData(QLatin1String(kXinListDropMime), XinShortcutDragText(4, 3));
  QWidget* viewport = group->list->viewport();
  // Lies below the only entry, so the drop index is the entry count, 1, meaning after the last
  // one.
  const QPointF at(5, viewport->height() - 3);
  XinRecorded().clear();
  // The drop goes to the widget that accepted the drag's entry.
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &enter);
  ASSERT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(viewport, &drop);
  std::vector<XinEvent> events = Events(XinEventDrop);
  ASSERT_EQ(events.size(), 1u);
  // Again the target's number 9; the 4 and 3 in the data describe where the drag came from.
  EXPECT_EQ(events[0].drag.list, 9);
  EXPECT_EQ(events[0].drag.index, 1);
  EXPECT_EQ(events[0].drag.copy, 1);
}

TEST_F(XinShortcutBarTest, ImageListsGrowInStepAndKeyTheirTransparentColours) {
  XinShortcutGroup* group = XinShortcutGroupAdd(bar_, -1, "Group", 1, 1);
  QImage large(32, 32, QImage::Format_RGB32);
  large.fill(QColor(Qt::red));
  // Each picture gets a single pixel in its transparent colour: system colour 2 for the large one,
  // black for the small one. Only that pixel may become transparent; pixel 5,5 checks that the
  // rest keeps its colour.
  large.setPixel(0, 0, QRgb(0xFF000000u | uint32_t(XinColorSystemGet(2))));
  QImage small(16, 16, QImage::Format_RGB32);
  small.fill(QColor(Qt::blue));
  small.setPixel(1, 1, qRgb(0, 0, 0));
  XinBitmap largeBitmap{large}, smallBitmap{small};
  XinShortcutItemAdd(group, 100, "Both", -1, &smallBitmap, &largeBitmap, 0);
  XinShortcutItemAdd(group, 200, "Large only", -1, nullptr, &largeBitmap, 0);
  ASSERT_EQ(bar_->large_images->images.size(), 2u);
  // The second entry has no small picture, yet the small list grows as well. An entry uses one
  // index for both lists, so they must stay the same length.
  ASSERT_EQ(bar_->small_images->images.size(), 2u);
  const QImage keyedLarge = bar_->large_images->images[0].toImage();
  EXPECT_EQ(qAlpha(keyedLarge.pixel(0, 0)), 0);
  // qRgb yields a fully opaque value, so this also checks that the pixel's alpha was left alone.
  EXPECT_EQ(keyedLarge.pixel(5, 5), qRgb(255, 0, 0));
  const QImage keyedSmall = bar_->small_images->images[0].toImage();
  EXPECT_EQ(keyedSmall.size(), QSize(16, 16));
  EXPECT_EQ(qAlpha(keyedSmall.pixel(1, 1)), 0);
  EXPECT_EQ(keyedSmall.pixel(5, 5), qRgb(0, 0, 255));
  // Icon view shows the large picture, report view the small one of the same index.
  QListWidgetItem* item = group->list->item(0);
  EXPECT_EQ(item->icon().pixmap(32, 32).toImage().pixel(5, 5), qRgb(255, 0, 0));
  // Passing 0 switches the group to report view, which must replace the icons of entries already
  // in the list.
  XinShortcutGroupIconView(group, 0);
  EXPECT_EQ(item->icon().pixmap(16, 16).toImage().pixel(5, 5), qRgb(0, 0, 255));
}

TEST_F(XinShortcutBarTest, EntriesShowTheirTooltips) {
  XinShortcutGroup* group = XinShortcutGroupAdd(bar_, -1, "Group", 1, 1);
  XinShortcutEntryAdd(group, 100, "Orders", -1, nullptr, nullptr, "Open the orders");
  XinShortcutEntryAdd(group, 200, "Plain", -1, nullptr, nullptr, nullptr);
  bar_->bar->resize(300, 400);
  // QToolTip::text returns text only while a tip is visible, so the window has to be on screen for
  // the check below.
  bar_->bar->window()->show();
  ASSERT_EQ(group->list->count(), 2);
  EXPECT_EQ(group->list->item(0)->toolTip(), QStringLiteral("Open the orders"));
  EXPECT_EQ(group->list->item(1)->toolTip(), QString());
  QWidget* viewport = group->list->viewport();
  const QPoint at = group->list->visualItemRect(group->list->item(0)).center();
  // Sending the help event directly avoids waiting for the hover delay. It needs the position
  // twice, in viewport and in screen coordinates.
  QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
  QCoreApplication::sendEvent(viewport, &help);
  EXPECT_EQ(QToolTip::text(), QStringLiteral("Open the orders"));
  // The tip is shared by the whole application and would otherwise still be showing in the next
  // test.
  QToolTip::hideText();
  // 100 is the entry's data, not its row; the entry itself stays and only loses its tip.
  group->list->RemoveEntryTip(100);
  EXPECT_EQ(group->list->item(0)->toolTip(), QString());
}

TEST_F(XinShortcutBarTest, ClickingAnEntryNotifiesTheParentWindowWithItsData) {
  XinShortcutGroup* group = XinShortcutGroupAdd(bar_, -1, "Group", 1, 1);
  XinShortcutItemAdd(group, 100, "First", -1, nullptr, nullptr, 0);
  XinShortcutItemAdd(group, 200, "Second", -1, nullptr, nullptr, 0);
  bar_->bar->resize(300, 400);
  XinRecorded().clear();
  QTest::mouseClick(group->list->viewport(), Qt::LeftButton, Qt::NoModifier,
                    group->list->visualItemRect(group->list->item(1)).center());
  std::vector<XinEvent> events = Events(XinEventNotify);
  ASSERT_EQ(events.size(), 1u);
  // The notification carries the clicked entry's data, 200, and not its row, 1. Without an entry,
  // as in the direct call below, it carries -1.
  EXPECT_EQ(events[0].notify.word, 200);
  XinRecorded().clear();
  (void)group->list->NotifyParent(kXinShortcutNotify, nullptr);
  events = Events(XinEventNotify);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].notify.word, -1);
  EXPECT_EQ(group->list->LastNotifyResult(), 1);
}

//! The bar whose first group a notified window removes.
XinShortcutBar* g_removedFrom = nullptr;

// Replaces the window's event function, so it must record the event itself or Events would find
// nothing. It records first and then removes the group while the list is still handling the click.
void RemoveFirstGroupOnNotify(XinWindow* window, XinEvent* event) {
  XinRecordEvent(window, event);
  if (event->type == XinEventNotify)
    XinShortcutGroupRemove(g_removedFrom, 0);
}

TEST_F(XinShortcutBarTest, AListWhoseClickRemovesItsGroupOutlivesTheClick) {
  XinShortcutGroup* group = XinShortcutGroupAdd(bar_, -1, "Group", 1, 1);
  XinShortcutItemAdd(group, 100, "First", -1, nullptr, nullptr, 0);
  bar_->bar->resize(300, 400);
  // The event function receives only the window and the event, so the bar reaches it through this
  // global, which must be set before the click.
  g_removedFrom = bar_;
  window_->event_function = RemoveFirstGroupOnNotify;
  // QPointer turns null when the list is destroyed, which lets the test ask whether it still
  // exists. It is taken now because the click removes the group it is read from.
  QPointer<QListWidget> list = group->list.data();
  XinRecorded().clear();
  QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, list->visualItemRect(list->item(0)).center());
  EXPECT_EQ(Events(XinEventNotify).size(), 1u);
  EXPECT_EQ(bar_->group_count, 0);
  // The list's own mouse handling is still on the stack when the group is removed, so its deletion
  // has to be put off until that has returned.
  EXPECT_TRUE(list) << "the list was freed under its own click";
  // Runs the pending deferred deletions at once, since no event loop is running here to do it.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_FALSE(list) << "the removed group's list stays once the click has returned";
}

} // namespace
