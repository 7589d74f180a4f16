/*
 * Checks the host's system services: metrics and colours by index, button state and colours,
 * sound, AVI headers and the arranging of document windows. The plain lookups compare a result
 * with a table or with the Qt palette. The fixtures create real windows through XinWindowCreate
 * and then read the Qt widgets behind them, so a test sees what the user would. Geometry is read
 * from the frame around a document window, mostly after pending events have run, because Qt may
 * finish a layout later.
 */
#include "host/native/XinSystem.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QMdiSubWindow>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace {

struct MetricCase {
  int32_t index;
  int32_t value;
};
// Each row becomes a test of its own. The last two hold indexes outside the others' range, 21 and
// -1, which must give 0.
const MetricCase kMetrics[] = {
    {0, 32}, {1, 32}, {2, 16}, {3, 16}, {4, 1024}, {5, 1280}, {6, 3}, {7, 3}, {8, 4}, {9, 4}, {10, 1},
    {11, 1}, {12, 2}, {13, 2}, {17, 16}, {18, 16}, {19, 96}, {20, 96}, {21, 0}, {-1, 0},
};

class XinMetricTest : public ::testing::TestWithParam<MetricCase> {};

TEST_P(XinMetricTest, IndexGivesItsValue) {
  XinTestHost host;
  EXPECT_EQ(XinMetricGet(GetParam().index), GetParam().value);
}

INSTANTIATE_TEST_SUITE_P(Metrics, XinMetricTest, ::testing::ValuesIn(kMetrics));

TEST(XinColorSystemTest, ColoursComeFromThePaletteAndUnknownIndexesAreZero) {
  XinTestApplication();
  const QColor face = QApplication::palette().color(QPalette::Button);
  // The expected colour is built from the live palette because it depends on the platform's style.
  // Red goes in the high byte, so a face of (240, 240, 239) would be 0xF0F0EF.
  EXPECT_EQ(XinColorSystemGet(2), (face.red() << 16) | (face.green() << 8) | face.blue());
  const QColor text = QApplication::palette().color(QPalette::WindowText);
  EXPECT_EQ(XinColorSystemGet(7), (text.red() << 16) | (text.green() << 8) | text.blue());
  EXPECT_EQ(XinColorSystemGet(15), 0);
  EXPECT_EQ(XinColorSystemGet(-1), 0);
  EXPECT_NE(XinColorSystemGet(1), XinColorSystemGet(5));
}

// Sets up a window with two radio buttons and a check box. The window has to exist before the
// buttons, since Button passes it as their parent.
class XinButtonsTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    radio_[0] = Button(XinDefRadioButton, 1);
    radio_[1] = Button(XinDefRadioButton, 2);
    check_ = Button(XinDefCheckBox, 3);
  }
  XinWindow* Button(int32_t kind, int32_t id) {
    // The id picks the row: id 2 gives top 20 and bottom 30, so the buttons stand below one
    // another without overlap, 70 wide.
    XinRect rect{10 * id, 10, 10 * id + 10, 80};
    XinWindowDef def = XinTestHost::Definition(0, 0, &rect);
    def.kind = kind;
    def.id = id;
    def.parent = window_;
    XinWindow* button = nullptr;
    EXPECT_TRUE(XinWindowCreate(&button, &def));
    return button;
  }
  // The cast is unchecked, so it holds for the button windows of this fixture and not for their
  // parent.
  static bool Checked(XinWindow* window) { return static_cast<QAbstractButton*>(window->host.data())->isChecked(); }

  XinTestHost host_;
  XinRect rect_{20, 20, 220, 320};
  XinWindow* window_ = nullptr;
  XinWindow* radio_[2] = {};
  XinWindow* check_ = nullptr;
};

TEST_F(XinButtonsTest, RadioButtonsCheckLeavesCheckBoxesAlone) {
  XinButtonCheckSet(check_, 1);
  XinButtonCheckSet(radio_[0], 1);
  // The check box is in the list on purpose: the call clears the other radio button but must pass
  // over a checked box.
  XinWindow* windows[] = {radio_[0], radio_[1], check_};
  XinRadioButtonsCheck(radio_[1], windows, 3);
  EXPECT_FALSE(Checked(radio_[0]));
  EXPECT_TRUE(Checked(radio_[1]));
  EXPECT_TRUE(Checked(check_));
  // A radio button can be unchecked: the application keeps its groups.
  XinButtonCheckSet(radio_[1], 0);
  // Qt ignores unchecking the checked button of an exclusive group, so this holds just as long as
  // the host's radio buttons are not exclusive in Qt's sense.
  EXPECT_FALSE(Checked(radio_[1]));
}

TEST_F(XinButtonsTest, ButtonColoursReachTheButton) {
  // Part 0 is the text and part 1 the face, each landing in its own palette role.
  XinButtonColorSet(check_, 0, 0x0000FF);
  XinButtonColorSet(check_, 1, 0x00FF00);
  EXPECT_EQ(check_->host->palette().color(QPalette::ButtonText), QColor(0, 0, 0xFF));
  EXPECT_EQ(check_->host->palette().color(QPalette::Button), QColor(0, 0xFF, 0));
  const QColor before = window_->host->palette().color(QPalette::Button);
  // The same call on a window that is not a button must leave its palette as it was.
  XinButtonColorSet(window_, 1, 0xFF0000);
  EXPECT_EQ(window_->host->palette().color(QPalette::Button), before);
}

TEST(XinSoundTest, ANameThatCannotBeLocatedPlaysNothing) {
  XinTestApplication();
  XinSoundPlay("no-such-sound-file.wav", 1);
  EXPECT_FALSE(XinSoundPlaying());
  // Stopping must also work when nothing was started.
  XinSoundStop();
  EXPECT_FALSE(XinSoundPlaying());
}

TEST(XinAviTest, TheMainHeaderGivesTheFrameSize) {
  // The length of 28 is given because the literal holds zero bytes, at which a plain text would
  // end: seven fields of 4 bytes each.
  QByteArray avi("RIFF\0\0\0\0AVI LIST\0\0\0\0hdrlavih", 28);
  // A 4-byte chunk size comes first, then the 56-byte header it announces. Offsets into the header
  // therefore carry a 4 in front.
  QByteArray header(4 + 56, '\0');
  header[0] = 56;
  // Numbers are stored low byte first: 0x40 + 0x01 * 256 = 64 + 256 = 320.
  header[4 + 32] = char(0x40);
  header[4 + 33] = char(0x01); // width 320
  header[4 + 36] = char(0xF0); // height 240
  avi += header;
  int32_t width = 0, height = 0;
  ASSERT_TRUE(XinAviHeaderRead(avi.constData(), avi.size(), &width, &height));
  EXPECT_EQ(width, 320);
  EXPECT_EQ(height, 240);
  // The width starts at byte 28 + 4 + 32 = 64, so a length of 40 ends before it and the read has
  // to fail instead of going past the end.
  EXPECT_FALSE(XinAviHeaderRead(avi.constData(), 40, &width, &height));
  QByteArray other = avi;
  // Bytes 8 to 11 name the kind of RIFF file. With everything else intact, this alone must be
  // enough to refuse it.
  other.replace(8, 4, "WAVE");
  EXPECT_FALSE(XinAviHeaderRead(other.constData(), other.size(), &width, &height));
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("clip.avi")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(avi);
  file.close();
  width = height = 0;
  EXPECT_EQ(XinAviSizeGet(folder.filePath(QStringLiteral("clip.avi")).toLocal8Bit().constData(), &width, &height), 0);
  EXPECT_EQ(width, 320);
  EXPECT_EQ(XinAviSizeGet(folder.filePath(QStringLiteral("none.avi")).toLocal8Bit().constData(), &width, &height),
            kXinAviErrorFileOpen);
  QFile bad(folder.filePath(QStringLiteral("bad.avi")));
  ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
  bad.write("not an avi file at all");
  bad.close();
  // A file that opens but is no AVI gives a different error from one that does not exist.
  EXPECT_EQ(XinAviSizeGet(folder.filePath(QStringLiteral("bad.avi")).toLocal8Bit().constData(), &width, &height),
            kXinAviErrorBadFormat);
  EXPECT_EQ(XinActiveXDispatchGet(nullptr), nullptr);
}

class XinMdiArrangeTest : public ::testing::Test {
protected:
  void SetUp() override {
    for (int index = 0; index < 2; ++index) {
      XinRect rect{10, 10, 110, 210};
      XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
      // Just the first window may be minimised, which the minimise-all test relies on. Both start
      // at the same place, so later differences come from the arranging.
      def.minimize_box = int16_t(index == 0);
      ASSERT_TRUE(XinWindowCreate(&windows_[index], &def));
    }
    QCoreApplication::processEvents();
  }
  QMdiSubWindow* Frame(int index) { return static_cast<QMdiSubWindow*>(XinHostFrameOf(windows_[index])); }
  // Applies FRAME's style again: the frame keeps the place it had.
  static void ExpectKeepsItsPlaceWhenRestyled(QMdiSubWindow* frame) {
    const QRect placed = frame->geometry();
    // The event is sent directly and so handled at once; the events run after it cover any
    // resizing that Qt puts off.
    QEvent restyled(QEvent::StyleChange);
    QApplication::sendEvent(frame, &restyled);
    QCoreApplication::processEvents();
    EXPECT_EQ(frame->geometry(), placed) << "the window left its place";
  }
  // Opens COUNT more document windows and adds their frames to FRAMES.
  static void AddFrames(std::vector<QMdiSubWindow*>& frames, int count) {
    // An assertion here leaves this function alone, so callers wrap the call in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    for (int index = 0; index < count; ++index) {
      XinRect rect{10, 10, 110, 210};
      XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
      XinWindow* window = nullptr;
      ASSERT_TRUE(XinWindowCreate(&window, &def));
      frames.push_back(static_cast<QMdiSubWindow*>(XinHostFrameOf(window)));
    }
  }
  XinTestHost host_{false};
  XinWindow* windows_[2] = {};
};

TEST_F(XinMdiArrangeTest, TilingStacksOrSetsSideBySide) {
  // With 1 the windows stack: same x and width, different y. With 0 they stand side by side: same
  // height, different x.
  XinMdiTile(1);
  EXPECT_EQ(Frame(0)->width(), Frame(1)->width());
  EXPECT_NE(Frame(0)->y(), Frame(1)->y());
  EXPECT_EQ(Frame(0)->x(), Frame(1)->x());
  XinMdiTile(0);
  EXPECT_EQ(Frame(0)->height(), Frame(1)->height());
  EXPECT_NE(Frame(0)->x(), Frame(1)->x());
  XinMdiCascade();
  XinMdiArrangeIcons();
  EXPECT_NE(Frame(0)->pos(), Frame(1)->pos());
}

// Nine windows tile in three lines of three, whichever way: each a third of the area each way,
// inside it and on a place of its own (stacked in one line they would be slivers of a title bar).
TEST_F(XinMdiArrangeTest, ManyWindowsTileInLinesOfTheSquareRootOfTheirNumber) {
  std::vector<QMdiSubWindow*> frames{Frame(0), Frame(1)};
  ASSERT_NO_FATAL_FAILURE(AddFrames(frames, 7));
  QWidget* area = Frame(0)->mdiArea()->viewport();
  area->window()->resize(1000, 800);
  QCoreApplication::processEvents();
  // The area is measured after the resize has been processed, since the tile sizes below are
  // worked out from it.
  const QRect inside = area->rect();
  for (const int16_t horizontal : {int16_t(1), int16_t(0)}) {
    SCOPED_TRACE(horizontal);
    XinMdiTile(horizontal);
    QCoreApplication::processEvents();
    std::set<std::pair<int, int>> places;
    for (QMdiSubWindow* frame : frames) {
      // The spare pixel takes up the remainder: an area 1000 wide splits into tiles of 333 or 334.
      EXPECT_GE(frame->width(), inside.width() / 3);
      EXPECT_LE(frame->width(), inside.width() / 3 + 1);
      EXPECT_GE(frame->height(), inside.height() / 3);
      EXPECT_LE(frame->height(), inside.height() / 3 + 1);
      EXPECT_TRUE(inside.contains(frame->geometry()));
      places.insert({frame->x(), frame->y()});
    }
    // A set drops equal corners, so nine entries mean that no two windows share a place.
    EXPECT_EQ(places.size(), frames.size());
  }
}

// Tiled or cascaded into an area too small for their title bars, the windows keep the places the
// arrangement gave them when their style is applied again (the frame would grow back to what its
// title bar asks for, over its neighbours and past the area's edge).
TEST_F(XinMdiArrangeTest, AWindowArrangedSmallerThanItsTitleBarKeepsItsPlace) {
  std::vector<QMdiSubWindow*> frames{Frame(0), Frame(1)};
  ASSERT_NO_FATAL_FAILURE(AddFrames(frames, 7));
  QWidget* area = Frame(0)->mdiArea()->viewport();
  area->window()->resize(240, 400);
  QCoreApplication::processEvents();
  const QRect inside = area->rect();
  // Without this condition the frames would have no reason to grow and the test would prove
  // nothing. At 240 wide a tile gets 80 at most.
  ASSERT_LT(inside.width() / 3, Frame(0)->minimumSizeHint().width()) << "the tiles must be narrower than a title bar";
  // The plus signs turn the lambdas into plain function pointers, giving the list one common type.
  for (void (*arrange)() : {+[] { XinMdiTile(1); }, +[] { XinMdiTile(0); }, +[] { XinMdiCascade(); }}) {
    arrange();
    QCoreApplication::processEvents();
    for (QMdiSubWindow* frame : frames) {
      ExpectKeepsItsPlaceWhenRestyled(frame);
      EXPECT_TRUE(inside.contains(frame->geometry()));
    }
  }
}

// A document window that the program places smaller than its title bar asks for keeps that place
// too when its style is applied again.
TEST_F(XinMdiArrangeTest, AWindowPlacedSmallerThanItsTitleBarKeepsItsPlace) {
  XinRect small{20, 30, 50, 90};
  // The rectangle runs top, left, bottom, right, so it is 90 - 30 = 60 wide and 50 - 20 = 30 tall.
  ASSERT_LT(small.right - small.left, Frame(0)->minimumSizeHint().width());
  XinWindowRectSet(windows_[0], &small);
  QCoreApplication::processEvents();
  ExpectKeepsItsPlaceWhenRestyled(Frame(0));
  XinRect client{};
  XinWindowRectGet(windows_[0], &client);
  // The helper just compares the frame before and after. This also shows that the size asked for
  // was honoured in the first place.
  EXPECT_EQ(client.right - client.left, 60);
  EXPECT_EQ(client.bottom - client.top, 30);
}

// A window made at a place smaller than its title bar asks for (opened again where it was closed
// while tiled) keeps that place too.
TEST_F(XinMdiArrangeTest, AWindowMadeSmallerThanItsTitleBarKeepsItsPlace) {
  XinRect small{20, 30, 50, 90};
  XinWindowDef def = XinTestHost::Definition(3, 0, &small);
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  QCoreApplication::processEvents();
  auto* frame = static_cast<QMdiSubWindow*>(XinHostFrameOf(window));
  // Had creation already widened the frame to its hint, the restyling could not move it and the
  // check below would pass for nothing.
  ASSERT_LT(frame->width(), frame->minimumSizeHint().width());
  ExpectKeepsItsPlaceWhenRestyled(frame);
}

// Cascading steps the windows down and right by a title bar each and gives them a size to work
// in: most of the area, every one inside it.
TEST_F(XinMdiArrangeTest, CascadeKeepsTheWindowsUsable) {
  QWidget* area = Frame(0)->mdiArea()->viewport();
  area->window()->resize(1000, 800);
  QCoreApplication::processEvents();
  XinMdiCascade();
  QCoreApplication::processEvents();
  const QRect inside = area->rect();
  for (int index = 0; index < 2; ++index) {
    SCOPED_TRACE(index);
    const QRect frame = Frame(index)->geometry();
    EXPECT_GE(frame.width(), inside.width() / 2) << "a cascaded window is a stub";
    EXPECT_GE(frame.height(), inside.height() / 2) << "a cascaded window is a stub";
    EXPECT_TRUE(inside.contains(frame)) << "a cascaded window runs past the area";
  }
  // The sign is dropped, as it does not matter which of the two windows comes first in the
  // cascade. Equal steps both ways put them on a diagonal.
  const QPoint step = Frame(1)->pos() - Frame(0)->pos();
  EXPECT_EQ(std::abs(step.x()), std::abs(step.y()));
  EXPECT_GT(std::abs(step.y()), 10) << "the windows stand a title bar apart";
}

TEST_F(XinMdiArrangeTest, MinimizeAllMinimizesTheWindowsThatAllowIt) {
  XinMdiMinimizeAll();
  EXPECT_TRUE(Frame(0)->isMinimized());
  // The second window was made without a minimise box, so it must be passed over.
  EXPECT_FALSE(Frame(1)->isMinimized());
  XinMdiRestoreAll();
  EXPECT_FALSE(Frame(0)->isMinimized());
}

} // namespace
