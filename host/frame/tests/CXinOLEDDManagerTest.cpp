/*
 * Sends made-up Qt drag and drop events to a window's surface and checks which drag events come
 * out at the window's own handler. The fixture creates the window with Handler installed; Enter,
 * Move and Drop deliver their event through sendEvent, so the handling is over when they return.
 * Handler appends a copy of what it was given to the list behind Events() and replies with
 * g_answer. Both outlive a single test, which is why SetUp resets them before the window is
 * created.
 */
#include "host/frame/CXinOLEDDManager.h"

#include "host/frame/XinWCore.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// The bytes are copied into QByteArrays, so a test can read them after the event and its pointers
// are gone. v stands before h, and the braces in Handler follow that order.
struct Seen {
  int32_t type;
  int32_t v, h;
  int16_t copy;
  QByteArray data, text;
};

std::vector<Seen>& Events() {
  static std::vector<Seen> events;
  return events;
}

// The reply of the window: 1 accepts, and with 0 an entering drag is refused.
int16_t g_answer = 1;

void Handler(XinWindow*, XinEvent* event) {
  // The range test relies on the drag types being consecutive, 28 for enter to 31 for leave; other
  // events the window receives are not recorded.
  if (event->type < XinEventDragEnter || event->type > XinEventDragLeave)
    return;
  Seen seen{event->type, event->drag.v, event->drag.h, event->drag.copy, {}, {}};
  // The block starts with a four-byte length in host byte order, followed by that many bytes:
  // "rows" arrives as 4 and then the four letters. The length is believed as it stands, so the
  // sender has to have checked it. Null data leaves seen.data empty.
  if (event->drag.data) {
    uint32_t size = 0;
    std::memcpy(&size, event->drag.data, 4);
    seen.data = QByteArray(static_cast<const char*>(event->drag.data) + 4, qsizetype(size));
  }
  if (event->drag.text)
    seen.text = QByteArray(event->drag.text);
  Events().push_back(seen);
  // The reply is written after recording, so a refused event still shows up in the list.
  event->drag.answer = g_answer;
}

class CXinOLEDDManagerTest : public ::testing::Test {
protected:
  void SetUp() override {
    Events().clear();
    g_answer = 1;
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    def.handler = Handler;
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    surface_ = window_->core->Surface();
    ASSERT_NE(window_->core->DropTarget(), nullptr);
    EXPECT_TRUE(window_->core->DropTarget()->Registered());
    EXPECT_TRUE(surface_->acceptDrops());
  }
  // The drop menu is static and would carry over into the next test. With nullptr in place a
  // right-button drop opens a real popup, which the test that destroys the window needs.
  void TearDown() override { CXinOLEDDManager::SetDropMenu(nullptr); }

  bool Enter(QMimeData* data, Qt::KeyboardModifiers keys = {}, Qt::MouseButtons buttons = Qt::LeftButton) {
    QDragEnterEvent enter(QPoint(30, 40), Qt::CopyAction | Qt::MoveAction, data, buttons, keys);
    QCoreApplication::sendEvent(surface_, &enter);
    // A refused event can still carry a drop action, so last_ becomes IgnoreAction in that case.
    last_ = enter.isAccepted() ? enter.dropAction() : Qt::IgnoreAction;
    return enter.isAccepted();
  }
  Qt::DropAction Move(QMimeData* data, Qt::KeyboardModifiers keys) {
    QDragMoveEvent move(QPoint(31, 41), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, keys);
    QCoreApplication::sendEvent(surface_, &move);
    return move.isAccepted() ? move.dropAction() : Qt::IgnoreAction;
  }
  // The caller passes the action the drag had settled on. The position (32, 42) differs from the
  // ones in Enter and Move, so a test can tell that the coordinates came from the drop itself.
  void Drop(QMimeData* data, Qt::DropAction action) {
    QDropEvent drop(QPointF(32, 42), Qt::CopyAction | Qt::MoveAction, data, Qt::LeftButton, {});
    drop.setDropAction(action);
    QCoreApplication::sendEvent(surface_, &drop);
  }
  std::vector<int32_t> Types() const {
    std::vector<int32_t> types;
    for (const Seen& seen : Events())
      types.push_back(seen.type);
    return types;
  }

  XinTestHost host_;
  // Order is top, left, bottom, right: 200 high and 300 wide, so the points used by the events lie
  // inside.
  XinRect rect_{20, 20, 220, 320};
  XinWindow* window_ = nullptr;
  QWidget* surface_ = nullptr;
  Qt::DropAction last_ = Qt::IgnoreAction;
};

TEST_F(CXinOLEDDManagerTest, APrivateDragEntersMovesAndDropsWithItsData) {
  QMimeData* data = XinDragDataMake("rows", 4, "two rows", 8);
  ASSERT_TRUE(Enter(data));
  EXPECT_EQ(last_, Qt::MoveAction);
  EXPECT_EQ(Move(data, Qt::ControlModifier), Qt::CopyAction);
  Drop(data, Qt::CopyAction);
  // An accepted enter alone yields two events, 28 and then 29; the second 29 comes from Move and
  // the 30 from Drop.
  EXPECT_EQ(Types(), (std::vector<int32_t>{28, 29, 29, 30}));
  const Seen& drop = Events().back();
  EXPECT_EQ(drop.data, QByteArray("rows"));
  EXPECT_EQ(drop.text, QByteArray("two rows"));
  EXPECT_EQ(drop.copy, 1);
  // h takes Qt's x and v its y.
  EXPECT_EQ(drop.h, 32);
  EXPECT_EQ(drop.v, 42);
  delete data;
}

TEST_F(CXinOLEDDManagerTest, APrivateBlockShorterThanItsLengthWordIsNotHandedOn) {
  QMimeData data;
  QByteArray block(4, '\0');
  // Handler would read 64 bytes out of a 7-byte block if this were passed on, so the length must
  // be compared with the real size first.
  block[0] = char(0x40); // claims 64 bytes, carries 3
  block.append("abc");
  data.setData(QLatin1String(kXinPrivateFormatMime), block);
  data.setText(QStringLiteral("abc"));
  ASSERT_TRUE(Enter(&data));
  Drop(&data, Qt::MoveAction);
  ASSERT_EQ(Types(), (std::vector<int32_t>{28, 29, 30}));
  EXPECT_TRUE(Events().back().data.isEmpty()); // the text alone goes on
  EXPECT_EQ(Events().back().text, QByteArray("abc"));
}

TEST_F(CXinOLEDDManagerTest, CtrlAndShiftTogetherRefuseTheDrop) {
  QMimeData* data = XinDragDataMake(nullptr, 0, "text", 4);
  ASSERT_TRUE(Enter(data));
  // The enter has already recorded its events; clearing them shows that the refused move does not
  // reach the window at all.
  Events().clear();
  EXPECT_EQ(Move(data, Qt::ControlModifier | Qt::ShiftModifier), Qt::IgnoreAction);
  EXPECT_TRUE(Events().empty());
  delete data;
}

TEST_F(CXinOLEDDManagerTest, AFileListIsRefusedAndARefusedEnterStopsTheDrag) {
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile(QStringLiteral("/tmp/a.txt"))});
  EXPECT_FALSE(Enter(&files));
  // The window is not even asked about a file list, whereas the refusal below comes from its own
  // answer: it sees 28, no 29 follows, and a later move stays refused.
  EXPECT_TRUE(Events().empty());
  g_answer = 0;
  QMimeData* data = XinDragDataMake(nullptr, 0, "text", 4);
  EXPECT_FALSE(Enter(data));
  EXPECT_EQ(Types(), (std::vector<int32_t>{28}));
  EXPECT_EQ(Move(data, {}), Qt::IgnoreAction);
  delete data;
}

TEST_F(CXinOLEDDManagerTest, ARightButtonDragCancelledFromTheMenuLeavesInsteadOfDropping) {
  // The function stands in for the popup and returns the choice at once. Cancel turns the drop
  // into a leave, 31 instead of 30.
  CXinOLEDDManager::SetDropMenu([](QWidget*, QPoint) { return kXinDropCancel; });
  QMimeData* data = XinDragDataMake("x", 1, nullptr, 0);
  ASSERT_TRUE(Enter(data, {}, Qt::RightButton));
  Drop(data, Qt::MoveAction);
  EXPECT_EQ(Types(), (std::vector<int32_t>{28, 29, 31}));
  Events().clear();
  CXinOLEDDManager::SetDropMenu([](QWidget*, QPoint) { return kXinDropCopy; });
  ASSERT_TRUE(Enter(data, {}, Qt::RightButton));
  Drop(data, Qt::MoveAction);
  ASSERT_EQ(Events().back().type, 30);
  // The choice from the menu wins over the MoveAction the drop came with.
  EXPECT_EQ(Events().back().copy, 1);
  delete data;
}

// The window is destroyed while the menu of a right-button drop is open (a
// timer's action): the menu ends with it and nothing is dropped.
TEST_F(CXinOLEDDManagerTest, ADropMenuWhoseWindowIsDestroyedWhileItIsOpenEndsWithIt) {
  QMimeData* data = XinDragDataMake("x", 1, nullptr, 0);
  ASSERT_TRUE(Enter(data, {}, Qt::RightButton));
  bool endedWithIt = false;
  XinWindow* window = window_;
  // The timer needs a running event loop, and the first one to run is that of the popup opened
  // inside Drop. The QPointer turns null when the menu is deleted, so endedWithIt tells whether
  // that happened before XinWindowDestroy returned.
  QTimer::singleShot(0, [window, &endedWithIt] {
    const QPointer<QWidget> menu(QApplication::activePopupWidget());
    ASSERT_FALSE(menu.isNull());
    XinWindowDestroy(window);
    endedWithIt = menu.isNull();
  });
  Drop(data, Qt::MoveAction);
  EXPECT_FALSE(XinWindowRecordAlive(window));
  EXPECT_TRUE(endedWithIt) << "the menu outlived its window";
  EXPECT_EQ(Types(), (std::vector<int32_t>{28, 29})) << "something reached the window after the drag entered";
  delete data;
}

TEST_F(CXinOLEDDManagerTest, WhileDisabledNothingReachesTheWindow) {
  window_->core->DropTarget()->SetEnabled(false);
  QMimeData* data = XinDragDataMake(nullptr, 0, "text", 4);
  EXPECT_FALSE(Enter(data));
  // Qt would not send a drop or a leave after a refused enter; sending them directly checks that
  // each is held back on its own.
  Drop(data, Qt::MoveAction);
  QDragLeaveEvent leave;
  QCoreApplication::sendEvent(surface_, &leave);
  EXPECT_TRUE(Events().empty());
  delete data;
}

} // namespace
