/*
 * Draws through the window drawing calls and reads the pixels back from the surface of the
 * window's drawing context. Each fixture test starts with a new document window, a white surface
 * and the default tools, so it sets just what it needs to differ. Rectangles are written top,
 * left, bottom, right and points v before h, while At and QRect take x first. Pen and brush
 * colours are 0xRRGGBB. Pen, brush, mode and clip stay in force until they are set again, so the
 * order of calls within a test matters.
 */
#include "host/native/XinDraw.h"

#include "host/frame/XIDC.h"
#include "host/frame/XinHostWindows.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinFonts.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QTest>

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Both carry a full alpha byte, to match what At returns.
constexpr QRgb kWhite = 0xFFFFFFFF;
constexpr QRgb kBlack = 0xFF000000;

//! A document window with a white surface and the default drawing tools.
class XinDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    // Events left over from the creation are handled before the surface is filled, so that a late
    // paint does not disturb the white ground.
    QCoreApplication::processEvents();
    dc_ = XinWindowDrawContextGet(window_);
    ASSERT_NE(dc_, nullptr);
    // The surface is sized before the fill, so the fill covers all the pixels the tests read.
    dc_->EnsureSize(QSize(200, 120));
    dc_->Surface().fill(Qt::white);
    XinDrawTools tools;
    XinDrawToolsDefaultInit(&tools);
    XinWindowDrawToolsSet(window_, &tools);
  }
  // Sets the alpha byte to FF, so that a pixel equals a qRgb value whatever the surface keeps
  // there.
  QRgb At(int x, int y) { return dc_->Surface().pixel(x, y) | 0xFF000000; }
  // Takes h before v, as the cases are written, and turns them round for XinPoint. The move sets
  // the pen position at which the line starts.
  void Line(int h0, int v0, int h1, int v1) {
    const XinPoint from{v0, h0}, to{v1, h1};
    XinWindowPenMove(window_, &from);
    XinWindowLineDraw(window_, &to);
  }
  void Pen(int16_t width, int32_t pattern, int32_t color) {
    const XinPen pen{width, pattern, color};
    XinWindowPenSet(window_, &pen);
  }
  void Brush(int32_t pattern, int32_t color) {
    const XinBrush brush{pattern, color};
    XinWindowBrushSet(window_, &brush);
  }
  // The right and bottom of a QRect are its last pixels, so the loops include them: QRect(0, 0,
  // 12, 12) covers 144 pixels.
  int Count(QRgb colour, const QRect& area) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
      for (int x = area.left(); x <= area.right(); ++x)
        count += At(x, y) == colour;
    return count;
  }

  // Built with the fixture and so before SetUp, which creates its window in this host.
  XinTestHost host_;
  XinRect rect_{20, 20, 220, 320};
  XinWindow* window_ = nullptr;
  XIDC* dc_ = nullptr;
};

TEST(XinDrawToolsTest, DefaultsAndColourMaking) {
  XinDrawTools tools;
  XinDrawToolsDefaultInit(&tools);
  EXPECT_EQ(tools.pen.width, 1);
  EXPECT_EQ(tools.pen.pattern, 1);
  // The default colour has just its top bit set; tests that keep the default pen find its pixels
  // black. The cast is there because the value does not fit a signed literal.
  EXPECT_EQ(tools.pen.color, int32_t(0x80000000u));
  EXPECT_EQ(tools.brush.pattern, 1);
  EXPECT_EQ(tools.back_color, 0xFFFFFF);
  EXPECT_EQ(tools.opaque, 0);
  // The first argument lands in the lowest byte, the third in the highest of the three.
  EXPECT_EQ(XinColorMake(0x11, 0x22, 0x33), 0x332211);
}

TEST_F(XinDrawTest, ToolsSetThenGetGivesThemBack) {
  XinDrawTools tools;
  XinDrawToolsDefaultInit(&tools);
  tools.pen = XinPen{3, 2, 0x123456};
  tools.brush = XinBrush{6, 0x00FF00};
  tools.draw_mode = 2;
  tools.fore_color = 0x0000FF;
  tools.opaque = 1;
  XinWindowDrawToolsSet(window_, &tools);
  // Zeroed first, so the values compared below can come only from the call.
  XinDrawTools back{};
  ASSERT_NE(XinWindowDrawToolsGet(window_, &back), nullptr);
  EXPECT_EQ(back.pen.width, 3);
  EXPECT_EQ(back.pen.pattern, 2);
  EXPECT_EQ(back.pen.color, 0x123456);
  EXPECT_EQ(back.brush.pattern, 6);
  EXPECT_EQ(back.draw_mode, 2);
  EXPECT_EQ(back.fore_color, 0x0000FF);
  EXPECT_EQ(back.opaque, 1);
}

TEST_F(XinDrawTest, NullAndScreenWindowsDrawNothing) {
  const XinRect box{0, 0, 10, 10};
  XinWindowRectDraw(nullptr, &box);
  XinWindowRectDraw(XinScreenWindowGet(), &box);
  XinRect clip{};
  EXPECT_FALSE(XinWindowClipGet(nullptr, &clip));
  // The fixture's own window must not have been drawn on instead: all 12 x 12 pixels are still
  // white.
  EXPECT_EQ(Count(kWhite, QRect(0, 0, 12, 12)), 144);
}

// The platform's lines leave out their last pixel; a line rising to the right
// lies one pixel higher.
struct LineCase {
  int h0, v0, h1, v1;
  QPoint first, last, left_out;
};
const LineCase kLines[] = {
    {0, 5, 10, 5, {0, 5}, {9, 5}, {10, 5}},     // horizontal
    {5, 0, 5, 10, {5, 0}, {5, 9}, {5, 10}},     // vertical
    {0, 0, 10, 10, {0, 0}, {9, 9}, {10, 10}},   // falling: unchanged
    {0, 10, 10, 0, {0, 9}, {9, 0}, {10, -1}},   // rising: from (0, 9) to (10, -1)
};

// Joins the drawing fixture with the parameter interface, so that each row of kLines runs as its
// own test on a fresh surface.
class XinLineTest : public XinDrawTest, public ::testing::WithParamInterface<LineCase> {};

TEST_P(XinLineTest, LeavesOutTheLastPixel) {
  const LineCase& line = GetParam();
  // Each case is moved by 20 both ways, because the rising line's left-out point (10, -1) lies off
  // the surface; moved, it is (30, 19).
  Line(line.h0 + 20, line.v0 + 20, line.h1 + 20, line.v1 + 20);
  const QPoint shift(20, 20);
  EXPECT_EQ(At((line.first + shift).x(), (line.first + shift).y()), kBlack);
  EXPECT_EQ(At((line.last + shift).x(), (line.last + shift).y()), kBlack);
  EXPECT_EQ(At((line.left_out + shift).x(), (line.left_out + shift).y()), kWhite);
  // Each case goes ten steps along its longer direction, so it colours exactly ten pixels, the
  // left-out end not counted.
  EXPECT_EQ(Count(kBlack, QRect(0, 0, 60, 60)), 10);
}

INSTANTIATE_TEST_SUITE_P(Lines, XinLineTest, ::testing::ValuesIn(kLines));

TEST_F(XinDrawTest, TheLineEndBecomesThePenPosition) {
  Line(0, 50, 10, 50);
  // The point is v 60, h 10. The first line left out (10, 50); the second starts there without a
  // move and colours rows 50 to 59.
  const XinPoint next{60, 10};
  XinWindowLineDraw(window_, &next);
  EXPECT_EQ(At(10, 50), kBlack);
  EXPECT_EQ(At(10, 59), kBlack);
  EXPECT_EQ(At(10, 60), kWhite);
}

TEST_F(XinDrawTest, RectangleLeavesOutItsRightAndBottomEdges) {
  Brush(1, 0x00FF00);
  // Top 10, left 10, bottom 20, right 30: the last pixel drawn is (29, 19), and x 30 and y 20 stay
  // white.
  const XinRect box{10, 10, 20, 30};
  XinWindowRectDraw(window_, &box);
  EXPECT_EQ(At(10, 10), kBlack);
  EXPECT_EQ(At(29, 19), kBlack);
  EXPECT_EQ(At(15, 15), 0xFF00FF00);
  EXPECT_EQ(At(30, 15), kWhite);
  EXPECT_EQ(At(15, 20), kWhite);
}

TEST_F(XinDrawTest, HollowPenOnlyFills) {
  // Pattern 0 draws no outline, and the fill then takes the outline's pixels too, from (10, 10)
  // through (29, 19).
  Pen(1, 0, 0x000000);
  Brush(1, 0xFF0000);
  const XinRect box{10, 10, 20, 30};
  XinWindowRectDraw(window_, &box);
  EXPECT_EQ(At(10, 10), 0xFFFF0000);
  EXPECT_EQ(At(29, 19), 0xFFFF0000);
  EXPECT_EQ(At(30, 19), kWhite);
  EXPECT_EQ(At(29, 20), kWhite);
  EXPECT_EQ(Count(kBlack, QRect(0, 0, 40, 40)), 0);
}

TEST_F(XinDrawTest, HollowBrushOnlyOutlines) {
  Brush(0, 0xFF0000);
  const XinRect box{10, 10, 20, 30};
  XinWindowRectDraw(window_, &box);
  EXPECT_EQ(At(10, 10), kBlack);
  EXPECT_EQ(At(15, 15), kWhite);
}

TEST_F(XinDrawTest, XorTwiceIsIdentityAndNotXorOfBlackOnWhiteIsBlack) {
  dc_->Surface().fill(QColor(0x40, 0x80, 0xC0));
  XinWindowDrawModeSet(window_, 2);
  // The hollow pen leaves the brush alone to change the pixels.
  Pen(1, 0, 0);
  Brush(1, 0x00FF00FF);
  const XinRect box{0, 0, 30, 30};
  XinWindowRectDraw(window_, &box);
  // 40 xor FF is BF and C0 xor FF is 3F, while the green 80 meets 00 and stays. The second pass
  // undoes both.
  EXPECT_EQ(At(5, 5), qRgb(0x40 ^ 0xFF, 0x80, 0xC0 ^ 0xFF));
  XinWindowRectDraw(window_, &box);
  EXPECT_EQ(At(5, 5), qRgb(0x40, 0x80, 0xC0));
  dc_->Surface().fill(Qt::white);
  XinWindowDrawModeSet(window_, 1);
  Pen(1, 1, 0x000000);
  Line(0, 40, 10, 40);
  // not (pen xor destination): not (black xor white) is black.
  EXPECT_EQ(At(5, 40), kBlack);
  // The line is black by now: not (00 xor 00) is FF, so the same pen turns it white again.
  Line(0, 40, 10, 40);
  EXPECT_EQ(At(5, 40), kWhite);
}

TEST_F(XinDrawTest, TextAndBitmapsAreCopiedWhateverTheDrawMode) {
  XinWindowDrawModeSet(window_, 2);
  XinBitmap bitmap{QImage(4, 4, QImage::Format_RGB32)};
  bitmap.image.fill(QColor(0x10, 0x20, 0x30));
  const XinRect target{0, 0, 4, 4}, source{0, 0, 4, 4};
  XinWindowBitmapDraw(window_, &bitmap, &target, &source, -1);
  // Drawn twice on purpose: under xor the second copy would cancel the first and leave white, so
  // the unchanged colour shows a plain copy.
  XinWindowBitmapDraw(window_, &bitmap, &target, &source, -1);
  EXPECT_EQ(At(1, 1), qRgb(0x10, 0x20, 0x30));
}

TEST_F(XinDrawTest, ForwardAndBackwardHatchesRunTheirWays) {
  Pen(1, 0, 0);
  Brush(4, 0x000000); // down to the right
  const XinRect box{0, 0, 16, 16};
  XinWindowRectDraw(window_, &box);
  // Pixels one step right and one step down from each other have the same colour along a falling
  // hatch.
  const bool down = At(3, 3) == At(4, 4) && At(4, 4) == At(5, 5);
  EXPECT_TRUE(down);
  EXPECT_GT(Count(kBlack, QRect(0, 0, 16, 16)), 10);
  dc_->Surface().fill(Qt::white);
  Brush(5, 0x000000); // up to the right
  XinWindowRectDraw(window_, &box);
  int blackDiagonal = 0;
  for (int k = 0; k < 16; ++k)
    blackDiagonal += At(k, 15 - k) == kBlack;
  int blackOther = 0;
  for (int k = 0; k < 16; ++k)
    blackOther += At(k, k) == kBlack;
  // Along a rising hatch the pixels (k, 15 - k) are all black or none is, so their count is 16 or
  // 0. The check fails for a count in between, and also when (k, k) is all black while (k, 15 - k)
  // has no black, which is the falling hatch.
  EXPECT_NE(blackDiagonal == 16 || blackDiagonal == 0, blackOther == 16 && blackDiagonal == 0);
}

TEST_F(XinDrawTest, ColourKeyLeavesItsPixelsOut) {
  XinBitmap bitmap{QImage(10, 10, QImage::Format_RGB32)};
  bitmap.image.fill(QColor(0xFF, 0x00, 0xFF));
  for (int x = 0; x < 10; ++x)
    bitmap.image.setPixel(x, 5, qRgb(0, 0, 0xFF));
  dc_->Surface().fill(QColor(0x00, 0x80, 0x00));
  const XinRect target{0, 0, 20, 20}, source{0, 0, 10, 10};
  // The 10 x 10 source is doubled, so its blue row 5 fills the rows 10 and 11. The magenta equals
  // the key and leaves the green ground showing.
  XinWindowBitmapDraw(window_, &bitmap, &target, &source, 0x00FF00FF);
  EXPECT_EQ(At(1, 1), qRgb(0x00, 0x80, 0x00));
  EXPECT_EQ(At(3, 10), qRgb(0, 0, 0xFF));
  EXPECT_EQ(At(3, 11), qRgb(0, 0, 0xFF));
  // Without a key the part is stretched over the target as it stands.
  XinWindowBitmapDraw(window_, &bitmap, &target, &source, -1);
  EXPECT_EQ(At(1, 1), qRgb(0xFF, 0x00, 0xFF));
}

TEST_F(XinDrawTest, ClipOutsideAPaintIsTheRectangle) {
  const XinRect clip{0, 0, 10, 10};
  XinWindowClipSet(window_, &clip);
  XinRect back{};
  ASSERT_TRUE(XinWindowClipGet(window_, &back));
  EXPECT_EQ(back.bottom, 10);
  Brush(1, 0x0000FF);
  const XinRect box{0, 0, 50, 50};
  XinWindowRectDraw(window_, &box);
  EXPECT_EQ(At(5, 5), 0xFF0000FF);
  EXPECT_EQ(At(15, 15), kWhite);
  // Null takes the clip away, and the same rectangle now reaches (15, 15).
  XinWindowClipSet(window_, nullptr);
  XinWindowRectDraw(window_, &box);
  EXPECT_EQ(At(15, 15), 0xFF0000FF);
}

TEST_F(XinDrawTest, DitherGreysTheRectangleWithTheGrayingPatterns) {
  dc_->Surface().fill(Qt::black);
  const XinRect box{0, 0, 8, 8};
  XinWindowRectDither(window_, &box);
  // OR with the first pattern, then AND with the second: a checker of the two greys.
  EXPECT_EQ(At(0, 0), qRgb(0xC0, 0xC0, 0xC0));
  EXPECT_EQ(At(1, 0), qRgb(0xC0, 0xC0, 0xC0));
  // The box is 8 wide, so x 8 is the first column outside it and stays black.
  EXPECT_EQ(At(8, 0), kBlack);
}

TEST_F(XinDrawTest, DrawingOutsideAPaintShowsWithoutAPaintEvent) {
  // Paints still due are handled before the record is cleared, so that they are not counted
  // against the drawing below.
  window_->host->repaint();
  QCoreApplication::processEvents();
  XinRecorded().clear();
  Brush(1, 0xFF0000);
  const XinRect box{5, 5, 25, 25};
  XinWindowRectDraw(window_, &box);
  // repaint delivers its paint event before it returns, so the record can be read at once. The
  // surface already holds the drawing and no update event goes to the window.
  window_->host->repaint(QRect(5, 5, 20, 20));
  for (const XinEvent& event : XinRecordedOf(window_))
    EXPECT_NE(event.type, XinEventUpdate);
  const QImage shown = window_->host->grab(QRect(0, 0, 40, 40)).toImage();
  EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(0xFF, 0, 0));
  XinRecorded().clear();
  // A part the window invalidates is painted by the window again.
  XinWindowRectInvalidate(window_, &box);
  window_->host->repaint(QRect(0, 0, 40, 40));
  bool painted = false;
  for (const XinEvent& event : XinRecordedOf(window_))
    painted |= event.type == XinEventUpdate;
  EXPECT_TRUE(painted);
}

// Global because the event function is a plain pointer and its lambda can capture nothing. The
// handler skips draw events while the pointer is null.
XinWindow* g_button = nullptr;
int g_button_draws = 0;

TEST_F(XinDrawTest, AnApplicationDrawnButtonShowsWhatItsHandlerDrew) {
  g_button_draws = 0;
  window_->event_function = [](XinWindow*, XinEvent* event) {
    if (event->type != XinEventButtonDraw || !g_button)
      return;
    ++g_button_draws;
    const XinBrush red{1, 0xFF0000};
    XinWindowBrushSet(g_button, &red);
    // The event's fields are put into the order of XinRect: top, left, bottom, right.
    const XinRect all{event->button_draw.top, event->button_draw.left, event->button_draw.bottom,
                      event->button_draw.right};
    XinWindowRectDraw(g_button, &all);
  };
  XinRect rect{10, 10, 40, 90};
  XinWindowDef def = XinTestHost::Definition(6, 0, &rect);
  def.kind = XinDefPushButton;
  def.id = 7;
  def.parent = window_;
  ASSERT_TRUE(XinWindowCreate(&g_button, &def));
  const QImage shown = g_button->host->grab().toImage();
  EXPECT_EQ(QColor(shown.pixel(10, 10)), QColor(0xFF, 0, 0));
  // A draw that asked for a paint of its own would come back in each round and push the count past
  // 3; the bound leaves room for the ordinary paints.
  for (int round = 0; round < 5; ++round)
    QCoreApplication::processEvents();
  // Drawing inside the delivery asks for no paint of its own.
  EXPECT_LE(g_button_draws, 3);
  // Cleared so that a draw event arriving while the host is torn down finds no button to draw on.
  g_button = nullptr;
}

TEST_F(XinDrawTest, DrawBeginHoldsOneAttachmentUntilDrawEnd) {
  ASSERT_TRUE(XinWindowDrawBegin(window_));
  // The painter opened by the begin is remembered: a draw call in between has to use it and leave
  // it open, and only the end lets it go.
  QPainter* held = dc_->Painter();
  const XinRect box{0, 0, 5, 5};
  XinWindowRectDraw(window_, &box);
  EXPECT_EQ(dc_->Painter(), held);
  XinWindowDrawEnd(window_);
  EXPECT_FALSE(dc_->Attached());
}

TEST_F(XinDrawTest, TextStandsOnItsBaselineTransparentUnlessOpaque) {
  XinFont* font = XinFontCreate();
  XinFontFamilySet(font, 3);
  XinFontSizeSet(font, 12);
  XinWindowFontMap(window_, font);
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(font, &leading, &ascent, &descent);
  // With an ascent of zero the areas counted below would be empty, and the checks would say
  // nothing about the text.
  ASSERT_GT(ascent, 0);
  // Green is neither the text colour nor the white background colour, so any white pixel would
  // come from a background filled behind the letters.
  dc_->Surface().fill(QColor(0x00, 0xFF, 0x00));
  XinWindowTextDraw(window_, font, 10, 50, "HHHH", -1);
  // Black glyphs above the baseline, nothing below it (H has no descender), and no background.
  EXPECT_GT(Count(kBlack, QRect(10, 50 - ascent, 40, ascent)), 20);
  EXPECT_EQ(Count(kBlack, QRect(0, 51, 200, 40)), 0);
  EXPECT_EQ(Count(kWhite, QRect(0, 0, 200, 120)), 0);
  XinWindowTextOpaqueSet(window_, 1);
  // The baseline is now at 100, and the counted area takes in the descent too, because an opaque
  // background covers the whole line height.
  XinWindowTextDraw(window_, font, 10, 100, "HHHH", 2);
  EXPECT_GT(Count(kWhite, QRect(10, 100 - ascent, 40, ascent + descent)), 20);
  XinFontDestroy(font);
}

TEST_F(XinDrawTest, TurnedTextRunsDownward) {
  XinFont* font = XinFontCreate();
  XinFontFamilySet(font, 3);
  XinFontSizeSet(font, 12);
  XinWindowFontMap(window_, font);
  XinWindowTextRotatedDraw(window_, font, 100, 10, 90, "HHHHHH", -1);
  // The area spans the columns 80 to 100 and the rows 10 to 79: the six letters run down from the
  // start point (100, 10). Black at x 101 or beyond would mean that the text was turned about
  // another point or the other way.
  const int inColumn = Count(kBlack, QRect(80, 10, 21, 70));
  EXPECT_GT(inColumn, 40);
  EXPECT_EQ(Count(kBlack, QRect(101, 0, 99, 120)), 0);
  XinFontDestroy(font);
}

//! Where a text laid out in a rectangle lands: by the horizontal mode (3 left, 4 right,
//! 5 centred, 6 word-wrapped) and the vertical mode (0 top, 1 centred, 2 bottom), which
//! word-wrapped text ignores.
struct XinTextRectCase {
  int32_t horizontal;
  int32_t vertical;
  bool right;  //!< the ink ends near the rectangle's right edge
  bool centre; //!< the ink is centred across
  bool bottom; //!< the ink ends near the rectangle's bottom edge
  bool middle; //!< the ink is centred down
};

class XinTextRectTest : public XinDrawTest, public ::testing::WithParamInterface<XinTextRectCase> {};

TEST_P(XinTextRectTest, PlacesTheTextByItsModes) {
  const XinTextRectCase& c = GetParam();
  XinFont* font = XinFontCreate();
  XinFontFamilySet(font, 3);
  XinFontSizeSet(font, 12);
  XinWindowFontMap(window_, font);
  // Top 10, left 10, bottom 110, right 190, so the middle is x 100, y 60, the values used below.
  const XinRect box{10, 10, 110, 190};
  XinWindowTextRectDraw(window_, font, &box, c.horizontal, c.vertical, "HH", -1);
  // Grows to the smallest rectangle around all black pixels; joining a null QRect with a pixel
  // gives that pixel's rectangle.
  QRect ink;
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 200; ++x)
      if (At(x, y) == kBlack)
        ink |= QRect(x, y, 1, 1);
  ASSERT_FALSE(ink.isEmpty());
  EXPECT_TRUE(ink.left() >= 10 && ink.right() < 190 && ink.top() >= 10 && ink.bottom() < 110);
  // Each place is compared with its flag for equality, so a case fails when the ink is missing
  // from an edge and also when it is at an edge it should not touch. Left and top have no flag of
  // their own: they are expected when the other two are false.
  EXPECT_EQ(ink.left() < 20, !c.right && !c.centre) << ink.left();
  EXPECT_EQ(ink.right() > 180, c.right) << ink.right();
  EXPECT_EQ(std::abs(ink.center().x() - 100) <= 3, c.centre) << ink.center().x();
  EXPECT_EQ(ink.top() < 20, !c.bottom && !c.middle) << ink.top();
  EXPECT_EQ(ink.bottom() > 100, c.bottom) << ink.bottom();
  // Down, the tolerance is 6 and not 3, as the line is centred with its descent and the letter H
  // has no ink there.
  EXPECT_EQ(std::abs(ink.center().y() - 60) <= 6, c.middle) << ink.center().y();
  XinFontDestroy(font);
}

// The last two rows ask for the bottom and the centre in mode 6 and still expect the top left
// corner, so all their flags are false.
const XinTextRectCase kTextRectCases[] = {
    {3, 0, false, false, false, false}, {4, 2, true, false, true, false}, {5, 1, false, true, false, true},
    {3, 2, false, false, true, false},  {6, 2, false, false, false, false}, {6, 1, false, false, false, false},
};
INSTANTIATE_TEST_SUITE_P(Modes, XinTextRectTest, ::testing::ValuesIn(kTextRectCases));

// Compares one picture made of many shapes with a stored one. Tools carry over from shape to
// shape: the oval changes only the brush and so keeps the rectangle's pen.
TEST_F(XinDrawTest, SceneMatchesItsGoldenImage) {
  XinFont* font = XinFontCreate();
  XinFontFamilySet(font, 3);
  XinFontSizeSet(font, 10);
  XinWindowFontMap(window_, font);
  Pen(1, 1, 0x000080);
  Brush(1, 0xFFE0A0);
  const XinRect box{4, 4, 40, 60};
  XinWindowRectDraw(window_, &box);
  Brush(2, 0x008000);
  const XinRect oval{4, 64, 40, 120};
  XinWindowOvalDraw(window_, &oval);
  Pen(2, 2, 0x800000);
  // Given as v, h: the start lies straight above the middle of the arc's box (h 160, v 22), the
  // end on the box's lower left corner. The pie uses the same two points although they lie outside
  // its own box.
  const XinPoint start{4, 160}, end{40, 124};
  const XinRect arcBox{4, 124, 40, 196};
  XinWindowArcDraw(window_, &arcBox, &start, &end);
  Pen(1, 1, 0x000000);
  Brush(3, 0x0000FF);
  const XinRect pieBox{44, 4, 84, 44};
  XinWindowPieDraw(window_, &pieBox, &start, &end);
  const XinPoint polygon[] = {{44, 60}, {84, 80}, {60, 100}, {84, 50}};
  Brush(1, 0xC0C0FF);
  XinWindowPolygonDraw(window_, polygon, 4);
  XinWindowTextForeColorSet(window_, 0x400040);
  // The bytes 95 and E9 are the bullet and the accented e in Windows-1252, so the picture also
  // covers the decoding of text.
  XinWindowTextDraw(window_, font, 104, 60, "Corvel 1252: \x95 caf\xE9", -1);
  XinWindowTextRotatedDraw(window_, font, 186, 70, 270, "Up", -1);
  const XinRect textBox{90, 4, 118, 196};
  XinWindowTextRectDraw(window_, font, &textBox, 5, 1, "Centred", -1);
  // Cut to a fixed 200 x 120, so the comparison does not depend on how large the surface really
  // is.
  EXPECT_TRUE(XinGoldenMatch(dc_->Surface().copy(0, 0, 200, 120), "drawing"));
  XinFontDestroy(font);
}

} // namespace
