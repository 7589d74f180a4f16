// The icon, animation, ActiveX and progress-bar controls in a created window:
// the progress bar's colours and repaints read from the window's surface, the
// animation's sizes from an AVI header, and the ActiveX container that no
// class on this platform fills.
#include "framework/widgets/XiActiveX.h"
#include "framework/widgets/XiAnimation.h"
#include "framework/widgets/XiIcon.h"
#include "framework/widgets/XiProgressBar.h"

#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/frame/XIDC.h"
#include "host/native/XinDraw.h"
#include "host/native/XinGeometry.h"
#include "host/services/XinFiles.h"

#include <QApplication>
#include <QFile>
#include <QIcon>
#include <QPixmap>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Places small controls in a test window and checks their layout, their drawing and the warnings
// they raise. The usual order is MakeWindow, then adding the control to the interface, then
// Create, after which pixels are read from the window's own surface. Tests of sizes or percentages
// need no window and call the control directly. Rectangles are given as top, left, bottom, right,
// whereas pixels are addressed by column and then row.
class XiSmallWidgetsTest : public ::testing::Test {
protected:
  // Only builds the objects. It is separate from Create so that a test can add its control in
  // between and have it present when the window is created.
  void MakeWindow() {
    itf_ = XiHandle<XiTestInterfaceImp>(new XiTestInterfaceImp(100));
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(itf_.Get())));
  }
  bool Create() {
    const bool made = window_->Create();
    XiFrameworkTestHost::Pump();
    return made;
  }
  void TearDown() override {
    // Size tests never call MakeWindow and leave the handle empty, so that is checked first.
    if (window_ && window_->IsCreated() && !window_->IsClosed())
      (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }
  // Searches the host's whole list of raised codes, so a test that cares when a warning came must
  // also check that it was absent before.
  static bool Raised(int32_t code) {
    const auto& raised = XiFrameworkTestHost::Raised();
    return std::find(raised.begin(), raised.end(), code) != raised.end();
  }
  // A reference to the live surface, not a copy: filling it changes what later drawing paints
  // over. The native window must exist, so Create comes first.
  QImage& Surface() { return XinWindowDrawContextGet(window_->GetNativeWindow())->Surface(); }
  // The mask drops the alpha byte, so opaque white reads as 0xFFFFFF and compares directly with
  // the bar's colour constants.
  uint32_t Pixel(int x, int y) { return Surface().pixel(x, y) & 0xFFFFFFu; }

  // First member, so it is destroyed after the window and interface handles that follow.
  XiFrameworkTestHost host_;
  XiHandle<XiTestInterfaceImp> itf_;
  XiHandle<XiTestWindowImp> window_;
};

// ---- progress bar ----

struct PercentCase {
  int32_t total, value, percent;
};
// A total of 0 gives 0 instead of a division by zero, 2 of 3 is cut from 66.67 to 66, and 250 of
// 100 stops at 100.
const PercentCase kPercentCases[] = {
    {0, 50, 0}, {200, 50, 25}, {3, 1, 33}, {3, 2, 66}, {100, 250, 100}, {7, 7, 100},
};

class XiProgressPercentTest : public ::testing::TestWithParam<PercentCase> {};

TEST_P(XiProgressPercentTest, PercentOfTheTotalTruncatedAndCapped) {
  // This suite does not use the window fixture, so it starts a host of its own.
  XiFrameworkTestHost host;
  XiProgressBarImp bar(1, GetParam().total, XiRect(0, 0, 20, 100));
  bar.SetPosition(GetParam().value);
  EXPECT_EQ(bar.GetPercent(), GetParam().percent);
}
INSTANTIATE_TEST_SUITE_P(Cases, XiProgressPercentTest, ::testing::ValuesIn(kPercentCases));

struct ColorCase {
  int32_t percent;
  uint32_t color;
};
// Pairs on both sides of the two limits: low runs up to 33, middle from 34 to 66, high from 67.
const ColorCase kColorCases[] = {
    {10, XiProgressBarImp::kLowColor},    {33, XiProgressBarImp::kLowColor},
    {34, XiProgressBarImp::kMiddleColor}, {66, XiProgressBarImp::kMiddleColor},
    {67, XiProgressBarImp::kHighColor},   {100, XiProgressBarImp::kHighColor},
};

// The fixture already derives from ::testing::Test, so the parameter comes through
// WithParamInterface; TestWithParam would bring in a second Test base.
class XiProgressColorTest : public XiSmallWidgetsTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(XiProgressColorTest, TheBarTakesTheColourOfItsPercentage) {
  MakeWindow();
  // Columns 10 to 113 are 104 pixels; two for the frame on either side leave 100, so with a total
  // of 100 one percent is one pixel.
  const XiHandle<XiProgressBarImp> bar(new XiProgressBarImp(5, 100, XiRect(20, 10, 40, 114)));
  bar->SetPixelRect(XiRect(20, 10, 40, 114));
  itf_->AddChild(XiControl(bar.Get()));
  ASSERT_TRUE(Create());
  // Filled after creation, so that earlier drawing is wiped and the bar seen below comes from
  // SetPosition.
  Surface().fill(Qt::white);
  bar->SetPosition(GetParam().percent);
  // Inner width 100: the bar covers columns 12 to 12 + percent - 1, its face inside its one-pixel edges.
  const int32_t filled = GetParam().percent;
  // Halfway along the bar and at mid-height: for 10 percent the bar covers columns 12 to 21 and
  // column 17 is read.
  EXPECT_EQ(Pixel(12 + filled / 2, 30), GetParam().color);
  // The first pixel of the coloured face: two pixels of frame and one of raised edge in from the
  // top left corner at column 10, row 20.
  EXPECT_EQ(Pixel(13, 23), GetParam().color);
  EXPECT_EQ(Pixel(12, 30), 0xFFFFFFu) << "the raised bar's light edge";
  // At 100 percent the probe would be column 113, which is the control's frame and not free space
  // beyond the bar. At 67 percent the bar ends at column 78 and column 80 is read.
  if (filled < 100) {
    EXPECT_NE(Pixel(12 + filled + 1, 30), GetParam().color) << "beyond the bar";
  }
}
INSTANTIATE_TEST_SUITE_P(Cases, XiProgressColorTest, ::testing::ValuesIn(kColorCases));

TEST_F(XiSmallWidgetsTest, ABarBelowTwoPixelsDrawsOnlyTheFrame) {
  MakeWindow();
  // The total is 1000 here, so a position of 15 is 1.5 percent and is cut to 1.
  const XiHandle<XiProgressBarImp> bar(new XiProgressBarImp(5, 1000, XiRect(20, 10, 40, 114)));
  bar->SetPixelRect(XiRect(20, 10, 40, 114));
  itf_->AddChild(XiControl(bar.Get()));
  ASSERT_TRUE(Create());
  Surface().fill(Qt::white);
  bar->SetPosition(15); // one percent: one pixel of 100
  EXPECT_EQ(bar->GetPercent(), 1);
  // Column 50 is far from where a one-pixel bar would be and serves as the reference for the plain
  // face, compared below with column 12.
  const uint32_t face = Pixel(50, 30);
  EXPECT_NE(face, XiProgressBarImp::kLowColor);
  EXPECT_NE(Pixel(10, 20), 0xFFFFFFu) << "the sunk frame";
  EXPECT_EQ(Pixel(12, 30), face) << "no bar: the inner face is plain";
}

TEST_F(XiSmallWidgetsTest, GoingDownInvalidatesTheControlSoTheShorterBarGetsACleanFace) {
  MakeWindow();
  const XiHandle<XiProgressBarImp> bar(new XiProgressBarImp(5, 100, XiRect(20, 10, 40, 114)));
  bar->SetPixelRect(XiRect(20, 10, 40, 114));
  itf_->AddChild(XiControl(bar.Get()));
  ASSERT_TRUE(Create());
  bar->SetPosition(50);
  EXPECT_EQ(Pixel(40, 30), XiProgressBarImp::kMiddleColor);
  // Growing from 50 to 80 is visible at once, without pumping: column 80 lies inside the new bar,
  // which covers columns 12 to 91.
  bar->SetPosition(80);
  EXPECT_EQ(Pixel(80, 30), XiProgressBarImp::kHighColor);
  bar->SetPosition(20);
  XinRect control{20, 10, 40, 114};
  // Asked before the pump, while the repaint is still pending; pumping first would carry it out
  // and leave nothing to find.
  EXPECT_TRUE(XinWindowPaintNeeds(window_->GetNativeWindow(), &control));
  XiFrameworkTestHost::Pump();
  // The bar now covers columns 12 to 31, so column 20 is inside it, and column 80 must have lost
  // the colour of the longer bar.
  EXPECT_EQ(Pixel(20, 30), XiProgressBarImp::kLowColor);
  EXPECT_NE(Pixel(80, 30), XiProgressBarImp::kHighColor) << "the old longer bar is gone";
}

// ---- icon ----

TEST_F(XiSmallWidgetsTest, TheIconDrawsOnlyWhenItsRectangleMeetsTheClip) {
  MakeWindow();
  const XiHandle<XiIconImp> icon(new XiIconImp(6, 128, XiRect(20, 20, 52, 52)));
  icon->SetPixelRect(XiRect(20, 20, 52, 52));
  // Icon 128 is the program's icon.
  const QIcon before = QApplication::windowIcon();
  QPixmap red(32, 32);
  red.fill(Qt::red);
  QApplication::setWindowIcon(QIcon(red));
  itf_->AddChild(XiControl(icon.Get()));
  ASSERT_TRUE(Create());
  Surface().fill(Qt::white);
  // This clip starts at row and column 100, while the icon ends at 52, so the two do not meet.
  icon->Draw(XiRect(100, 100, 120, 120));
  // QImage treats images of different formats as unequal, so the white reference is converted to
  // the surface's format first.
  EXPECT_EQ(Surface().copy(20, 20, 32, 32), [] {
    QImage white(32, 32, QImage::Format_RGB32);
    white.fill(Qt::white);
    return white;
  }().convertToFormat(Surface().format()));
  icon->Draw(XiRect(0, 0, 200, 200));
  // One pixel that is no longer white is enough; the test does not depend on how the icon is
  // scaled or blended.
  bool drawn = false;
  for (int y = 20; y < 52 && !drawn; ++y)
    for (int x = 20; x < 52 && !drawn; ++x)
      drawn = Pixel(x, y) != 0xFFFFFFu;
  EXPECT_TRUE(drawn);
  // Column 60 is inside the clip but to the right of the control, whose last column is 51, so the
  // icon must not spill there.
  for (int y = 0; y < 100; ++y)
    EXPECT_EQ(Pixel(60, y), 0xFFFFFFu) << "clipped to the control at row " << y;
  QApplication::setWindowIcon(before);
}

// ---- animation ----

//! The first bytes of an AVI file whose main header gives the frame size.
QByteArray AviHeader(uint32_t width, uint32_t height) {
  // 88 bytes are 12 for the RIFF start, 8 for the list header, 4 for its type, 8 for the chunk
  // header and 56 for the main header. Fields not written below stay zero.
  QByteArray bytes(88, '\0');
  auto put = [&](int at, const char* four) { std::copy(four, four + 4, bytes.data() + at); };
  // RIFF numbers are little-endian, so they are converted whatever the byte order of the machine.
  auto word = [&](int at, uint32_t value) { qToLittleEndian(value, bytes.data() + at); };
  put(0, "RIFF");
  // Chunk sizes leave out what precedes their contents: 88 - 8 = 80 here, 88 - 20 = 68 for the
  // list and 88 - 32 = 56 for the main header.
  word(4, 80);
  put(8, "AVI ");
  put(12, "LIST");
  word(16, 68);
  put(20, "hdrl");
  put(24, "avih");
  word(28, 56);
  word(32, 66666); // microseconds per frame
  word(48, 10);    // frames
  word(56, 0);     // streams
  word(64, width);
  word(68, height);
  return bytes;
}

TEST_F(XiSmallWidgetsTest, AnAnimationWithoutAReadableFileLaysOutAsFiftyByFifty) {
  // The 10 by 10 rectangle has no influence on the sizes: the fallback frame of 50 gives half as
  // minimum and double as maximum.
  XiAnimationImp animation(7, XiRect(0, 0, 10, 10), XiString("/nonexistent/clip.avi"), true);
  animation.CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(animation.preferredWidth, 50);
  EXPECT_EQ(animation.preferredHeight, 50);
  EXPECT_EQ(animation.minWidth, 25);
  EXPECT_EQ(animation.minHeight, 25);
  EXPECT_EQ(animation.maxWidth, 100);
  EXPECT_EQ(animation.maxHeight, 100);
}

TEST_F(XiSmallWidgetsTest, TheAnimationTakesItsSizesFromTheAviHeader) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("clip.avi")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The odd height shows the rounding: half of 41 is cut to 20, while the maximum is exactly 82.
  file.write(AviHeader(160, 41));
  // Closing flushes QFile's buffer, so the header is on disk before the animation reads it.
  file.close();
  XiAnimationImp animation(7, XiRect(0, 0, 10, 10), XiString(file.fileName()), false);
  animation.CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(animation.preferredWidth, 160);
  EXPECT_EQ(animation.preferredHeight, 41);
  EXPECT_EQ(animation.minWidth, 80);
  EXPECT_EQ(animation.minHeight, 20);
  EXPECT_EQ(animation.maxWidth, 320);
  EXPECT_EQ(animation.maxHeight, 82);
}

TEST_F(XiSmallWidgetsTest, ABareFileNameIsFoundInTheSearchFolders) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("found.avi")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(AviHeader(64, 48));
  file.close();
  const QByteArray path = folder.path().toLocal8Bit();
  // Set before the animation is built, because the name given to it has no folder part.
  XinFileSearchFolderSet(path.constData());
  XiAnimationImp animation(7, XiRect(0, 0, 10, 10), XiString("found.avi"), false);
  animation.CalcSize(XiHandle<XiWindowImp>());
  XinFileSearchFolderSet("");
  EXPECT_EQ(animation.preferredWidth, 64);
  EXPECT_EQ(animation.preferredHeight, 48);
}

struct AspectCase {
  XiRect offered;
  // The expected rectangles show the values: 0 keeps the top or left, 1 moves the frame to the
  // bottom or right, 2 centres it.
  int32_t verticalAnchor, horizontalAnchor;
  XiRect expected;
};
// In the last case rows 10 to 110 are 101 pixels high; a frame of 30 leaves 71, half of that is
// cut to 35, and the top becomes 45.
const AspectCase kAspectCases[] = {
    // 50 x 50 frames into a wide rectangle: the width shrinks to the height.
    {XiRect(0, 0, 40, 100), 0, 0, XiRect(0, 0, 40, 40)},
    {XiRect(0, 0, 40, 100), 0, 1, XiRect(0, 60, 40, 100)},
    {XiRect(0, 0, 40, 100), 0, 2, XiRect(0, 30, 40, 70)},
    // Into a tall rectangle: the height shrinks to the width.
    {XiRect(10, 0, 111, 30), 0, 0, XiRect(10, 0, 40, 30)},
    {XiRect(10, 0, 111, 30), 1, 0, XiRect(81, 0, 111, 30)},
    {XiRect(10, 0, 111, 30), 2, 0, XiRect(45, 0, 75, 30)},
};

class XiAnimationAspectTest : public ::testing::TestWithParam<AspectCase> {};

TEST_P(XiAnimationAspectTest, KeepAspectPlacesTheFrameByTheAnchors) {
  XiFrameworkTestHost host;
  XiAnimationImp animation(7, XiRect(0, 0, 10, 10), XiString(), false);
  // The anchors are set before Layout, which is the call that places the frame.
  animation.SetVerticalAnchor(GetParam().verticalAnchor);
  animation.SetHorizontalAnchor(GetParam().horizontalAnchor);
  animation.Layout(GetParam().offered, false);
  const XiRect& got = animation.GetLayoutRect();
  const XiRect& want = GetParam().expected;
  EXPECT_EQ(got.top, want.top);
  EXPECT_EQ(got.left, want.left);
  EXPECT_EQ(got.bottom, want.bottom);
  EXPECT_EQ(got.right, want.right);
  // With the aspect released, the frame's right edge goes back to the offered one, even where it
  // had been narrowed before.
  animation.SetKeepAspect(false);
  animation.Layout(GetParam().offered, false);
  EXPECT_EQ(animation.GetLayoutRect().right, GetParam().offered.right);
}
INSTANTIATE_TEST_SUITE_P(Cases, XiAnimationAspectTest, ::testing::ValuesIn(kAspectCases));

TEST(XiAspectFitTest, NoSizeKeepsTheOfferedRectangle) {
  const XiRect offered(0, 0, 40, 100);
  // One missing dimension is enough: a frame of 0 by 30 has no usable ratio, so the rectangle
  // comes back at its offered width and height.
  const XiRect fitted = XiAspectFit(offered, 0, 30, 0, 0);
  EXPECT_EQ(fitted.right, 100);
  EXPECT_EQ(fitted.bottom, 40);
}

TEST_F(XiSmallWidgetsTest, AnAnimationWindowThatCannotBeMadeRaisesItsWarning) {
  MakeWindow();
  const XiHandle<XiAnimationImp> animation(
      new XiAnimationImp(8, XiRect(10, 10, 60, 60), XiString("/nonexistent/clip.avi"), true));
  itf_->AddChild(XiControl(animation.Get()));
  // Creating the window still succeeds; the animation's failure shows only in its null window and
  // the raised warning.
  ASSERT_TRUE(Create());
  EXPECT_EQ(animation->GetAnimationWindow(), nullptr);
  EXPECT_TRUE(Raised(18227));
  animation->Play(true); // nothing to play: no window
}

//! A one-pixel GIF, which the platform's movie reader plays.
const unsigned char kGif[] = {0x47, 0x49, 0x46, 0x38, 0x39, 0x61, 0x01, 0x00, 0x01, 0x00, 0x80, 0x00, 0x00, 0xFF, 0xFF,
                              0xFF, 0x00, 0x00, 0x00, 0x21, 0xF9, 0x04, 0x01, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x00, 0x00,
                              0x00, 0x00, 0x01, 0x00, 0x01, 0x00, 0x00, 0x02, 0x02, 0x44, 0x01, 0x00, 0x3B};

TEST_F(XiSmallWidgetsTest, AnAnimationOfAPlayableFileGetsItsWindowAndFollowsTheControl) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  QFile file(folder.filePath(QStringLiteral("clip.gif")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // The length is passed explicitly because the data contains zero bytes, at which a write of a
  // plain C string would stop.
  file.write(reinterpret_cast<const char*>(kGif), sizeof kGif);
  file.close();
  MakeWindow();
  const XiHandle<XiAnimationImp> animation(
      new XiAnimationImp(8, XiRect(10, 10, 60, 60), XiString(file.fileName()), true));
  itf_->AddChild(XiControl(animation.Get()));
  ASSERT_TRUE(Create());
  XinWindow* player = animation->GetAnimationWindow();
  ASSERT_NE(player, nullptr);
  EXPECT_FALSE(Raised(18227));
  // The new rectangle is 50 high and 70 wide, unlike the first one of 50 by 50, so the player's
  // size proves that it followed.
  animation->SetRect(XiRect(20, 20, 70, 90), true);
  XinRect placed{};
  ASSERT_NE(XinWindowRectGet(player, &placed), nullptr);
  EXPECT_EQ(placed.right - placed.left, 70);
  EXPECT_EQ(placed.bottom - placed.top, 50);
  animation->Play(false);
  animation->Play(true);
  animation->Remove();
  EXPECT_EQ(animation->GetAnimationWindow(), nullptr);
}

// ---- ActiveX ----

TEST_F(XiSmallWidgetsTest, AnActiveXControlGetsNoWindowHereAndStaysATabStop) {
  MakeWindow();
  const XiHandle<XiActiveXImp> control(new XiActiveXImp(9, XiRect(10, 10, 60, 60), XiString("MSCAL.Calendar")));
  EXPECT_TRUE(control->WantsNativeEvents());
  EXPECT_EQ(control->GetTabKind(), 0);
  control->CalcSize(XiHandle<XiWindowImp>());
  EXPECT_EQ(control->preferredWidth, 50);
  EXPECT_EQ(control->minHeight, 50);
  EXPECT_EQ(control->maxWidth, 0);
  // Before creation the id can still be replaced; a later test shows that this ends once the
  // window is created.
  control->SetProgId(XiString("Other.Class"));
  EXPECT_EQ(control->GetProgId().ToQString(), QStringLiteral("Other.Class"));
  itf_->AddChild(XiControl(control.Get()));
  ASSERT_TRUE(Create());
  // The calls that follow therefore run without a container window, and both focus handlers must
  // still answer true.
  EXPECT_EQ(control->GetContainerWindow(), nullptr);
  XiFocusLeaveEvent leave{};
  EXPECT_TRUE(control->OnFocusLeave(leave));
  EXPECT_TRUE(control->OnFocusEnter(XiControl(control.Get())));
  control->OnXi46(control->GetRect());
  control->OnWindowActivate(true);
}

TEST_F(XiSmallWidgetsTest, ChangingTheProgIdAfterCreationWarnsAndChangesNothing) {
  MakeWindow();
  const XiHandle<XiActiveXImp> control(new XiActiveXImp(9, XiRect(10, 10, 60, 60), XiString("First.Class")));
  itf_->AddChild(XiControl(control.Get()));
  ASSERT_TRUE(Create());
  // Checked before the change, so the warning found afterwards can be put down to SetProgId and
  // not to creation.
  EXPECT_FALSE(Raised(18234));
  control->SetProgId(XiString("Second.Class"));
  EXPECT_TRUE(Raised(18234));
  EXPECT_EQ(control->GetProgId().ToQString(), QStringLiteral("First.Class"));
}

} // namespace
