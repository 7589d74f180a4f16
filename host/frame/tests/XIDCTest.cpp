/*
 * Checks the painting side of the host windows, from the drawing context up to the borders seen on
 * screen. The first tests use a bare XIDC for clipping, painter nesting and draw mode, and call
 * XinFrameLines as a plain function of style, caption and size. The others create real windows and
 * compare pixels of a grabbed image. XinRect is ordered top, left, bottom, right while Qt points
 * are x, y, so a window asked for at {30, 40, ...} is expected at QPoint(40, 30).
 */
#include "host/frame/XIDC.h"

#include "host/frame/CMainFrame.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinHostState.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinSystem.h"
#include "host/tests/XinTestHost.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(XIDCTest, ClipOutsideThePaintRectangleClipsEverythingAway) {
  XIDC dc;
  dc.SetBaseClip(XinRect{0, 0, 50, 50});
  const XinRect outside{100, 100, 120, 120};
  dc.SetClip(&outside);
  const XinRect clip = dc.GetClip();
  EXPECT_EQ(clip.top, 0);
  EXPECT_EQ(clip.left, 0);
  // An empty intersection becomes {0, 0, -1, -1}, whose bottom lies above its top, so it holds no
  // pixel. It has to differ from an all-zero rectangle, because an all-zero base with no clip set
  // means that clipping is off.
  EXPECT_EQ(clip.bottom, -1);
  EXPECT_EQ(clip.right, -1);
}

TEST(XIDCTest, ClipIsIntersectedWithThePaintRectangle) {
  XIDC dc;
  dc.SetBaseClip(XinRect{0, 0, 50, 50});
  const XinRect part{10, 10, 80, 80};
  dc.SetClip(&part);
  // The requested 80 is cut to the 50 of the base clip.
  EXPECT_EQ(dc.GetClip().bottom, 50);
  // A null clip falls back to the base clip rather than removing it.
  dc.SetClip(nullptr);
  EXPECT_EQ(dc.GetClip().right, 50);
  dc.SetBaseClip(XinRect{});
  dc.SetClip(nullptr);
  EXPECT_FALSE(dc.ClipActive());
}

// Acquire counts its users and hands all of them the same painter. Release(false) takes back one
// level, so after two Acquires the first release leaves the painter attached and the second
// detaches it. Release(true) drops the remaining levels at once, here from 2 to 0.
TEST(XIDCTest, NestedUsesShareOnePainter) {
  XinTestApplication();
  XIDC dc;
  dc.EnsureSize(QSize(10, 10));
  dc.Acquire();
  QPainter* first = dc.Painter();
  dc.Acquire();
  EXPECT_EQ(dc.Painter(), first);
  dc.Release(false);
  EXPECT_TRUE(dc.Attached());
  dc.Release(false);
  EXPECT_FALSE(dc.Attached());
  dc.Acquire();
  dc.Acquire();
  dc.Release(true);
  EXPECT_FALSE(dc.Attached());
  EXPECT_EQ(dc.Nesting(), 0);
}

TEST(XIDCTest, DefaultColourDrawsBlackAndXorTwiceRestores) {
  XinTestApplication();
  EXPECT_EQ(XinColorToQt(kXinDefaultColor), QColor(0, 0, 0));
  // Red sits in the highest of the three bytes, blue in the lowest.
  EXPECT_EQ(XinColorToQt(0x123456), QColor(0x12, 0x34, 0x56));
  XIDC dc;
  dc.EnsureSize(QSize(20, 20));
  dc.Surface().fill(QColor(0x40, 0x80, 0xC0));
  // Under xor with white 0x40 becomes 0xBF after the first pass and 0x40 again after the second;
  // an ordinary fill would leave the pixel white.
  dc.SetDrawMode(2);
  dc.brush_color = 0xFFFFFF;
  dc.Acquire();
  for (int pass = 0; pass < 2; ++pass)
    dc.Painter()->fillRect(QRect(0, 0, 10, 10), Qt::white);
  // Ends the painter before the surface is read.
  dc.Release(true);
  EXPECT_EQ(QColor(dc.Surface().pixel(5, 5)), QColor(0x40, 0x80, 0xC0));
}

// The paint event reaches the window with its rectangle, and what the window
// draws into its surface is what the screen shows.
TEST(XIDCHostTest, PaintDeliversTheUpdateAndShowsTheSurface) {
  XinTestHost host;
  XinRect rect{10, 10, 110, 210};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  // Static, because the handler is a lambda without captures and has to share this with the test
  // body.
  static XinRect painted{};
  def.handler = [](XinWindow* window, XinEvent* event) {
    if (event->type != XinEventUpdate)
      return;
    painted = XinRect{event->update.top, event->update.left, event->update.bottom, event->update.right};
    XIDC& dc = XinHostWidgetOf(window->host)->DC();
    dc.Painter()->fillRect(QRect(0, 0, 40, 30), QColor(0xFF, 0x00, 0xFF));
  };
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  QWidget* surface = window->host;
  // repaint delivers the paint event before it returns, while update would only queue it and leave
  // painted at zero for the checks below.
  surface->repaint();
  EXPECT_EQ(painted.bottom, surface->height());
  EXPECT_EQ(painted.right, surface->width());
  const QImage shown = surface->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(5, 5)), QColor(0xFF, 0x00, 0xFF));
  EXPECT_EQ(QColor(shown.pixel(45, 5)), QColor(0xFF, 0xFF, 0xFF));
  // The fill covers x 0 to 39 and y 0 to 29: (39, 29) is its last pixel, and (40, 30) already
  // shows the white background.
  EXPECT_EQ(QColor(shown.pixel(39, 29)), QColor(0xFF, 0x00, 0xFF));
  EXPECT_EQ(QColor(shown.pixel(40, 30)), QColor(0xFF, 0xFF, 0xFF));
}

} // namespace

namespace {

TEST(XinFrameLinesTest, StylesZeroTwoAndSixDrawNothing) {
  for (const int32_t style : {0, 2, 6})
    EXPECT_TRUE(XinFrameLines(style, true, QSize(100, 80)).empty());
}

TEST(XinFrameLinesTest, StyleThreeDrawsTenFaceLinesInsideTheEdgeAndCaption) {
  const std::vector<XinFrameLine> lines = XinFrameLines(3, true, QSize(100, 80));
  ASSERT_EQ(lines.size(), 10u);
  int left = 0, right = 0, top = 0, bottom = 0;
  for (const XinFrameLine& line : lines) {
    EXPECT_FALSE(line.black);
    // Equal x at both ends means a vertical line; the middle of the 100 by 80 frame then decides
    // which side it belongs to.
    if (line.from.x() == line.to.x())
      (line.from.x() < 50 ? left : right) += 1;
    else
      (line.from.y() < 40 ? top : bottom) += 1;
  }
  EXPECT_EQ(left, 2);
  EXPECT_EQ(top, 2);
  EXPECT_EQ(right, 3);
  EXPECT_EQ(bottom, 3);
  // The caption moves the first line down by 19, from y 3 to y 22.
  EXPECT_EQ(lines[0].from, QPoint(3, 3 + 19));
  EXPECT_EQ(XinFrameLines(3, false, QSize(100, 80))[0].from, QPoint(3, 3));
}

TEST(XinFrameLinesTest, OtherStylesOutlineFourTimesTheOutermostBlackForStyleOne) {
  const std::vector<XinFrameLine> one = XinFrameLines(1, false, QSize(100, 80));
  // Four outlines of four lines each. They run from the inside out, so the first line starts at
  // (3, 3) and the last one belongs to the outermost, black outline.
  ASSERT_EQ(one.size(), 16u);
  EXPECT_EQ(one.back().black, true);
  EXPECT_EQ(one.front().from, QPoint(3, 3));
  // With a width of 100 the line ends at x 95.
  EXPECT_EQ(one.front().to, QPoint(100 - 2 - 3, 3));
  for (const XinFrameLine& line : XinFrameLines(4, false, QSize(100, 80)))
    EXPECT_FALSE(line.black);
}

TEST(XinFrameLinesTest, ADocumentFrameShowsItsStyleLines) {
  XinTestHost host(false);
  XinRect rect{10, 10, 110, 210};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  QWidget* frame = XinHostFrameOf(window);
  frame->show();
  QCoreApplication::processEvents();
  const QImage shown = frame->grab().toImage();
  const QColor face = XinColorToQt(XinColorSystemGet(2));
  // Columns 3 and width - 4 are both the fourth pixel from their edge. Half the height stays clear
  // of the caption and the bottom lines.
  EXPECT_EQ(QColor(shown.pixel(3, shown.height() / 2)), face);
  EXPECT_EQ(QColor(shown.pixel(shown.width() - 4, shown.height() / 2)), face);
}

//! A child window of the MDI area and the border its style gives it.
struct ChildBorderCase {
  // Becomes part of the test's name, so it must be unique and free of spaces and punctuation.
  const char* name;
  int32_t border;
  int width;           //!< pixels of border on each side
  int32_t outer_color; //!< system colour index of the outermost bottom line; -1 black
};

// The 4 pixels of style 0 are two lines of raised edge and two of face strip. With width 0 the
// outer colour is not looked at.
const ChildBorderCase kChildBorderCases[] = {
    {"SizingFrameIsARaisedEdgeAndAFaceStrip", 0, 4, 5},
    {"ThinBorderIsOneBlackLine", 1, 1, -1},
    {"NoBorderLeavesTheClientAlone", 6, 0, 0},
};

class ChildWindowBorderTest : public ::testing::TestWithParam<ChildBorderCase> {};

// The rectangle in the definition is the client area, and the border is added outside it. {30, 40,
// 130, 240} gives a client of 200 by 100, so the frame measures 208 by 108 in style 0, 202 by 102
// in style 1 and 200 by 100 in style 6.
TEST_P(ChildWindowBorderTest, TheBorderLiesAroundTheWantedClientArea) {
  const ChildBorderCase& c = GetParam();
  XinTestHost host(false);
  XinHost().main_frame->show();
  XinRect rect{30, 40, 130, 240};
  XinWindowDef def = XinTestHost::Definition(c.border, 0, &rect);
  XinWindow* window = nullptr;
  ASSERT_TRUE(XinWindowCreate(&window, &def));
  ASSERT_EQ(window->kind, XinNativeKind::Child);
  QCoreApplication::processEvents();
  // The client area is the wanted rectangle, in the MDI area's coordinates.
  XinRect client{};
  ASSERT_NE(XinWindowRectGet(window, &client), nullptr);
  EXPECT_EQ(client.bottom - client.top, 100);
  EXPECT_EQ(client.right - client.left, 200);
  QWidget* viewport = XinHost().main_frame->MdiClient()->viewport();
  EXPECT_EQ(window->host->mapTo(viewport, QPoint(0, 0)), QPoint(40, 30));
  QWidget* frame = XinHostFrameOf(window);
  EXPECT_EQ(frame->size(), QSize(200 + 2 * c.width, 100 + 2 * c.width));
  XinRect outside{};
  ASSERT_NE(XinWindowOuterRectGet(window, &outside), nullptr);
  EXPECT_EQ(outside.right - outside.left, 200 + 2 * c.width);
  EXPECT_EQ(outside.bottom - outside.top, 100 + 2 * c.width);
  // Without a border there are no border pixels to compare, and the case ends here.
  if (c.width == 0)
    return;
  const QImage shown = frame->grab().toImage();
  const auto system = [](int32_t index) { return QColor(XinColorToQt(XinColorSystemGet(index))); };
  const QColor outer = c.outer_color < 0 ? QColor(Qt::black) : system(c.outer_color);
  EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() - 1)), outer);
  EXPECT_EQ(QColor(shown.pixel(shown.width() - 1, shown.height() / 2)), outer);
  if (c.border == 0) {
    // Row 1 is the second line from the top. On the left side the edge takes columns 0 and 1, the
    // strip 2 and 3, and the client starts at 4.
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, 1)), system(3)); // the edge's light inner line
    EXPECT_EQ(QColor(shown.pixel(shown.width() / 2, shown.height() - 2)), system(4));
    EXPECT_EQ(QColor(shown.pixel(2, shown.height() / 2)), system(2)); // the face strip
    EXPECT_EQ(QColor(shown.pixel(3, shown.height() / 2)), system(2));
  }
  // Moving the window keeps the border around the client area.
  const XinRect moved{10, 20, 60, 120};
  XinWindowRectSet(window, &moved);
  EXPECT_EQ(window->host->mapTo(viewport, QPoint(0, 0)), QPoint(20, 10));
  EXPECT_EQ(window->host->size(), QSize(100, 50));
  EXPECT_EQ(frame->size(), QSize(100 + 2 * c.width, 50 + 2 * c.width));
}

INSTANTIATE_TEST_SUITE_P(Borders, ChildWindowBorderTest, ::testing::ValuesIn(kChildBorderCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
