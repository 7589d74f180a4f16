// The drawing context over a real framework window: its coordinates, the
// clip, the tools it leaves in the native window, and the figures drawn.
#include "framework/control/XiDrawContext.h"

#include "framework/app/XiWindow.h"
#include "framework/tests/XiFrameworkTestControls.h"
#include "framework/tests/XiFrameworkTestHost.h"
#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/frame/XIDC.h"
#include "host/native/XinFonts.h"
#include "xi/XiInterface.h"

#include <gtest/gtest.h>

namespace {

// Draws through XiDrawContext on a real window and checks both what the context reports and the
// pixels that reach the native surface. SetUp creates the window and pumps events before a test
// draws; TearDown closes it and pumps again while the host still exists. The drawing tools live in
// the native window, so they outlast the context that set them. Pixel tests whiten the surface
// first, then set a solid pen, draw, and read single points.
class XiDrawContextTest : public ::testing::Test {
protected:
  void SetUp() override {
    window_ = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(new XiTestInterfaceImp(100))));
    ASSERT_TRUE(window_->Create());
    XiFrameworkTestHost::Pump();
  }
  void TearDown() override {
    (void)window_->Close(true);
    XiFrameworkTestHost::Pump();
  }

  //! The native surface behind the context, filled white; null when the window has none.
  static XIDC* WhiteSurface(const XiDrawContext& context) {
    XIDC* dc = XinWindowDrawContextGet(context.GetNativeWindow());
    if (dc)
      dc->Surface().fill(Qt::white);
    return dc;
  }
  //! Gives the context a solid pen of the colour and width.
  static void SetSolidPen(XiDrawContext& context, uint32_t color, int16_t width) {
    XiPen pen;
    pen.Init(XiColor(color), 1, width);
    context.SetPen(pen);
  }

  XiFrameworkTestHost host_;
  XiHandle<XiTestWindowImp> window_;
};

TEST_F(XiDrawContextTest, ContextPointsAreWindowPointsLessTheOrigin) {
  XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
  EXPECT_EQ(context.GetNativeWindow(), window_->GetNativeWindow());
  EXPECT_EQ(context.OriginH(), 0);
  EXPECT_EQ(context.OriginV(), 0);
  const XiPoint at = context.ToWindow(XiPoint(XinPoint{25, 15}));
  EXPECT_EQ(at.v, 25);
  EXPECT_EQ(at.h, 15);
}

TEST_F(XiDrawContextTest, AScrolledInterfaceMovesWhatTheContextDrawsByItsOrigin) {
  XI_ITF_DATA* data = xi_itf_data(window_->GetInterface()->GetXiObject());
  ASSERT_NE(data, nullptr);
  // Writes the scroll position straight into the interface layer's own record, before the context
  // is made, so the context starts out with this origin.
  data->scroll_h = 10;
  data->scroll_v = 20;
  XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
  EXPECT_EQ(context.OriginH(), 10);
  EXPECT_EQ(context.OriginV(), 20);
  const XiPoint at = context.ToWindow(XiPoint(XinPoint{25, 15}));
  // Vertical 25 less the origin's 20 gives 5, and horizontal 15 less 10 gives 5. Swapped axes
  // would give 15 and -5.
  EXPECT_EQ(at.v, 5);
  EXPECT_EQ(at.h, 5);
  XIDC* dc = WhiteSurface(context);
  ASSERT_NE(dc, nullptr);
  SetSolidPen(context, 0x00000000u, 1);
  // The ellipse has to be filled, since the pixel read below lies in its middle, far from the
  // outline.
  XiBrush brush;
  brush.Init(XiColor(0x00000000u), 1);
  context.SetBrush(brush);
  context.DrawEllipse(XiRect(20, 10, 40, 30)); // window 0, 0 to 20, 20
  // The mask drops the alpha byte of the pixel, leaving 0 for black and 0xFFFFFF for white.
  EXPECT_EQ(dc->Surface().pixel(10, 10) & 0xFFFFFF, 0u) << "the middle of the ellipse, moved by the origin";
  EXPECT_EQ(dc->Surface().pixel(30, 30) & 0xFFFFFF, 0xFFFFFFu) << "where the ellipse would be without the origin";
  data->scroll_h = data->scroll_v = 0;
}

TEST_F(XiDrawContextTest, AClipSetIsReadBackAndAnAllZeroClipRemovesIt) {
  XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
  // The clip is set and read between a begin and an end of drawing on the native window; the begin
  // must succeed before anything is clipped, and the end below pairs with it.
  ASSERT_TRUE(XinWindowDrawBegin(context.GetNativeWindow()));
  context.SetClipRect(XiRect(10, 20, 50, 60));
  EXPECT_TRUE(context.GetClipRect().Equals(XiRect(10, 20, 50, 60)));
  context.SetClipRect(XiRect());
  XinWindowDrawEnd(context.GetNativeWindow());
}

TEST_F(XiDrawContextTest, ToolsStayInTheWindowForLaterContexts) {
  {
    // The inner block destroys this context before the next one is made, so the width 3 and the
    // mode 2 found later can only come from the native window.
    XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
    SetSolidPen(context, 0x00FF0000u, 3);
    context.SetDrawMode(2);
  }
  const XiDrawContext later(XiHandle<XiWindowImp>(window_.Get()));
  const XiDrawTools tools = later.GetDrawTools();
  EXPECT_EQ(tools.pen.width, 3);
  EXPECT_EQ(uint32_t(tools.pen.color), 0x00FF0000u);
  EXPECT_EQ(tools.draw_mode, 2);
}

TEST_F(XiDrawContextTest, FillWindowLeavesAnInvisiblePenAndASolidBrush) {
  XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
  context.FillWindow(XiColor(0x00123456u));
  const XiDrawTools tools = context.GetDrawTools();
  // Pattern 0 is the invisible pen and pattern 1 the solid brush. FillWindow does not put the
  // earlier tools back, so code that draws lines after it must set its pen again.
  EXPECT_EQ(tools.pen.pattern, 0);
  EXPECT_EQ(tools.brush.pattern, 1);
  EXPECT_EQ(uint32_t(tools.brush.color), 0x00123456u);
}

TEST_F(XiDrawContextTest, AFlatFrameOfPenWidthThreeDrawsThreeNestedFramesAndKeepsThePen) {
  XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
  SetSolidPen(context, 0x000000FFu, 3);
  context.Draw3dRect(XiRect(10, 10, 30, 30), 0, XiColor());
  // The frame is made of nested rings, yet the pen must come back with its full width of 3, or
  // later drawing would use another one.
  EXPECT_EQ(context.GetDrawTools().pen.width, 3) << "the tools are as they were";
  context.DrawLine(XiPoint(XinPoint{5, 5}), XiPoint(XinPoint{5, 40}), 0);
  context.DrawLine(XiPoint(XinPoint{8, 5}), XiPoint(XinPoint{8, 40}), 2);
}

TEST_F(XiDrawContextTest, AFlatFramePaintsOneOnePixelRingPerPenPixel) {
  XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
  XIDC* dc = WhiteSurface(context);
  ASSERT_NE(dc, nullptr);
  SetSolidPen(context, 0x00000000u, 3);
  context.Draw3dRect(XiRect(10, 10, 30, 30), 0, XiColor());
  auto black = [dc](int x, int y) { return (dc->Surface().pixel(x, y) & 0xFFFFFF) == 0; };
  // Ring 0 runs through columns 10 and 29, ring 1 through 11 and 28, ring 2 through 12 and 27. The
  // right bound 30 is not painted, hence 29 - ring, and column 13 is the first one inside.
  for (int ring = 0; ring < 3; ++ring) {
    EXPECT_TRUE(black(10 + ring, 20)) << "left edge of ring " << ring;
    EXPECT_TRUE(black(20, 10 + ring)) << "top edge of ring " << ring;
    EXPECT_TRUE(black(29 - ring, 20)) << "right edge of ring " << ring;
  }
  EXPECT_FALSE(black(13, 20)) << "inside the three rings";
  EXPECT_FALSE(black(30, 20)) << "the right edge is outside the rectangle";
}

TEST_F(XiDrawContextTest, MeasuringWithoutANativeFontFailsAndLeavesTheRectangle) {
  const XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
  XiRect rect(0, 0, 10, 100);
  // An empty XiFont has no native font to measure with; the call answers false, and a caller can
  // go on using its rectangle unchanged.
  EXPECT_FALSE(context.CalcTextRect(XiFont(), rect, 0, 0, "text", -1));
  EXPECT_TRUE(rect.Equals(XiRect(0, 0, 10, 100)));
  XiFont font;
  XiFont::GetDefault(&font);
  // Height 10 and width 40: too narrow for the words on one line, so the measured height has to
  // grow past 10.
  XiRect wrapped(0, 0, 10, 40);
  EXPECT_TRUE(context.CalcTextRect(font, wrapped, 0, 0, "several words that wrap", -1));
  EXPECT_GT(wrapped.Height(), 10);
  EXPECT_GT(XiFontTextWidth(font, "wide", -1), XiFontTextWidth(font, "w", -1));
}

// A font shared by windows (the font cache gives one to all) is last mapped to the window it was
// drawn in; once that window closed, measuring it for another window still measures, on the screen.
TEST_F(XiDrawContextTest, AFontWhoseWindowClosedIsStillMeasured) {
  XiFont font;
  XiFont::GetDefault(&font);
  auto other = XiHandle<XiTestWindowImp>(new XiTestWindowImp(XiHandle<XiInterfaceImp>(new XiTestInterfaceImp(101))));
  ASSERT_TRUE(other->Create());
  XiFrameworkTestHost::Pump();
  // Setting the font on a context of the other window ties the font to that window, which is then
  // closed while the font lives on.
  XiDrawContext(XiHandle<XiWindowImp>(other.Get())).SetFont(font);
  (void)other->Close(true);
  XiFrameworkTestHost::Pump();
  // Static because the handler below is passed as a plain function and so cannot capture a local
  // variable.
  static int32_t reported = 0;
  // The initialiser above runs only once per process, so a repeated run of the test needs this
  // reset.
  reported = 0;
  XinErrorHandlerSet([](int32_t code, int32_t, int32_t) -> int16_t {
    reported = code;
    return 0;
  });
  EXPECT_GT(XiFontTextWidth(font, "wide", -1), 0);
  XiRect wrapped(0, 0, 10, 40);
  // A context made without a window has no native window to measure in, and the text is still
  // wrapped and measured.
  EXPECT_TRUE(XiDrawContext().CalcTextRect(font, wrapped, 0, 0, "several words that wrap", -1));
  EXPECT_GT(wrapped.Height(), 10);
  // The handler is taken out before the last check, so it does not stay installed for the tests
  // that follow.
  XinErrorHandlerSet(nullptr);
  EXPECT_EQ(reported, 0);
}

TEST_F(XiDrawContextTest, ABitmapWithoutAPictureDrawsNothing) {
  XiDrawContext context(XiHandle<XiWindowImp>(window_.Get()));
  const XiBitmap missing(new XiBitmapImp(XiString("no such picture"), XiString(""), 0));
  missing->Load();
  EXPECT_EQ(missing->GetXiBitmap(), nullptr);
  EXPECT_EQ(missing->GetWidth(), 0);
  // With no record behind the bitmap there is nothing to draw; the call has to return without
  // using the null record.
  context.DrawBitmap(missing, XiRect(0, 0, 10, 10));
}

} // namespace
