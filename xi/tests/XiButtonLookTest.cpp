/*
 * Draws buttons in the classic look and checks single pixels of their bevels, shared edges and
 * text. A test first adds button definitions to the interface definition, then Build() makes the
 * objects, and only then can it set states such as pressed or selected on them. Shown() paints the
 * window and returns the picture that the pixel helpers read. Light, shadow, text and background
 * have clearly different colours, so one pixel tells which part of a button was painted there.
 */
#include "xi/ctl/XiButton.h"

#include "host/native/XinNativeWindows.h"
#include "host/native/XinThemed.h"
#include "xi/XiDefs.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiFocus.h"
#include "xi/tests/XiTestHost.h"

#include <QImage>
#include <QWidget>

#include <gtest/gtest.h>

#include <vector>

namespace xibuttonlooktest {

namespace {

constexpr uint32_t kLight = 0x00FF00, kShadow = 0x0000FF, kFore = 0xFF0000, kBack = 0x336699;

//! Self-drawn buttons on an interface, with light and shadow colours of their own and the classic
//! look (no themed drawing).
class XiButtonLookTest : public ::testing::Test {
protected:
  // The defaults are restored first; done after the xi_set_pref calls, that would wipe the colours
  // and the classic look again.
  void SetUp() override {
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    xi_set_pref(XI_PREF_COLOR_LIGHT, kLight);
    xi_set_pref(XI_PREF_COLOR_DARK, kShadow);
    XinVisualStylesAvailableSet(false);
    static const XinRect kWindow{20, 20, 320, 420};
    def_ = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Buttons", 0);
    static_cast<XI_INTERFACE_DEF*>(def_->v)->back_color = kBack;
  }
  void TearDown() override {
    if (def_)
      xi_def_free(def_);
    XiTestHost::Close(itf_);
    // SetUp() switched this off outside the fixture's own objects, so it is switched on again for
    // the tests that follow.
    XinVisualStylesAvailableSet(true);
  }
  // The kinds used here are 0 push button, 1 check box, 2 radio button and 3 tab. The rectangle is
  // set as pixel_rect, in pixels, so the expected pixels do not depend on the font's form units.
  XI_BUTTON_DEF* Button(XI_OBJ_DEF* parent, int32_t cid, XinRect rect, const char* text, int32_t kind) {
    XI_OBJ_DEF* def = xi_add_button_def(parent, cid, nullptr, XI_ATR_VISIBLE | XI_ATR_ENABLED, text, cid + 1);
    auto* button = static_cast<XI_BUTTON_DEF*>(def->v);
    button->pixel_rect = rect;
    button->button_type = kind;
    button->fore_color = int32_t(kFore);
    return button;
  }
  //! Container 10 over the area with tabs 11 to 13 in a row, all the same text and wide enough for
  //! it in bold, and push button 20 below that takes the focus away from them.
  void Tabs(XinRect area, const char* text) {
    // The tabs below are given an empty rectangle, so tests read their real places from the
    // objects after Build(). Three tabs of 80 pixels need 240, which fits the 300 pixels the tests
    // pass.
    XI_OBJ_DEF* container = xi_add_container_def(def_, 10, &area, 0, 11, 0);
    static_cast<XI_CONTAINER_DEF*>(container->v)->button_width = 80;
    for (int32_t cid = 11; cid <= 13; ++cid)
      Button(container, cid, XinRect{}, text, 3);
    Button(def_, 20, XinRect{area.bottom + 20, area.left, area.bottom + 44, area.left + 80}, "Away", 0);
  }
  XI_OBJ* Build() { return itf_ = XiTestHost::CreateFrom(def_); }
  QImage Shown() {
    QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
    // Paints at once, so a state written straight into an object's record is seen without waiting
    // for a paint event.
    host->repaint();
    return host->grab().toImage();
  }
  XI_OBJ* Obj(int32_t cid) { return xi_get_obj(itf_, cid); }

  XI_OBJ_DEF* def_ = nullptr;
  XI_OBJ* itf_ = nullptr;
  XiTestHost host_;
};

// Takes the row first, as XinRect does, and swaps the two for QImage, which takes the column
// first.
uint32_t At(const QImage& image, int32_t v, int32_t h) {
  return image.pixel(h, v) & 0xFFFFFF;
}

//! Pixels of the rectangle in the text colour, or mostly so where the text is smoothed.
int32_t Ink(const QImage& image, const XinRect& rect) {
  int32_t ink = 0;
  for (int32_t v = rect.top; v < rect.bottom; ++v)
    for (int32_t h = rect.left; h < rect.right; ++h) {
      const QRgb pixel = image.pixel(h, v);
      // Pure text red counts, and so does an even blend with kBack, about (153, 51, 76). kBack
      // itself has too little red, and white has too much green and blue.
      ink += qRed(pixel) > 128 && qGreen(pixel) < 100 && qBlue(pixel) < 100 ? 1 : 0;
    }
  return ink;
}

class XiRadioBevelTest : public XiButtonLookTest, public ::testing::WithParamInterface<bool> {};

// The radio button's circle sits in the square of side 16 at (10, 10): a bevel of 2 pixels while
// pressed, filled with the fore colour; 1 pixel otherwise, filled white.
TEST_P(XiRadioBevelTest, TheRadioCircleIsBevelledTwoPixelsDeepOnlyWhilePressed) {
  const bool pressed = GetParam();
  Button(def_, 1, XinRect{8, 8, 28, 120}, "Radio", 2);
  ASSERT_NE(Build(), nullptr);
  // Set directly instead of through a mouse press, so the test depends on the drawing alone.
  Obj(1)->v.btn->down = pressed ? 1 : 0;
  const QImage shown = Shown();
  const uint32_t inside = pressed ? kFore : 0xFFFFFF;
  // The samples run down column 17 and along row 18, near the middle of the circle. Its outer ring
  // lies at 10 and 24 and the second ring at 11 and 23, so the second ring tells a bevel of 2
  // pixels from one of 1.
  EXPECT_EQ(At(shown, 10, 17), kLight) << "top";
  EXPECT_EQ(At(shown, 11, 17), pressed ? kLight : inside);
  EXPECT_EQ(At(shown, 18, 10), kLight) << "left";
  EXPECT_EQ(At(shown, 18, 11), pressed ? kLight : inside);
  EXPECT_EQ(At(shown, 24, 17), kShadow) << "bottom";
  EXPECT_EQ(At(shown, 23, 17), pressed ? kShadow : inside);
  EXPECT_EQ(At(shown, 18, 24), kShadow) << "right";
  EXPECT_EQ(At(shown, 18, 23), pressed ? kShadow : inside);
  EXPECT_EQ(At(shown, 18, 17), inside) << "centre";
}

INSTANTIATE_TEST_SUITE_P(States, XiRadioBevelTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Pressed" : "Up"; });

TEST_F(XiButtonLookTest, ACheckBoxSquareIsRaisedWhileNotPressed) {
  Button(def_, 1, XinRect{8, 8, 28, 120}, "Check", 1);
  ASSERT_NE(Build(), nullptr);
  const QImage shown = Shown();
  // The square of side 16 at (10, 10).
  EXPECT_EQ(At(shown, 10, 17), kLight) << "top";
  EXPECT_EQ(At(shown, 17, 10), kLight) << "left";
  // The last row of the square: 10 + 16 - 1 = 25, one further than the radio button's circle
  // reaches.
  EXPECT_EQ(At(shown, 25, 17), kShadow) << "bottom";
  EXPECT_EQ(At(shown, 17, 25), kShadow) << "right";
}

TEST_F(XiButtonLookTest, TheSelectedTabsTextIsBold) {
  Tabs(XinRect{8, 8, 40, 308}, "WWW");
  ASSERT_NE(Build(), nullptr);
  // With the focus on button 20, the two tabs compared differ in their selection and not in their
  // focus.
  ASSERT_TRUE(xi_focus_set(Obj(20), 0));
  xi_check(Obj(12), 1);
  const QImage shown = Shown();
  const int32_t plain = Ink(shown, Obj(11)->v.btn->rect), bold = Ink(shown, Obj(12)->v.btn->rect);
  // Without this, a picture with no text at all in tab 11 would let almost any bold count pass.
  ASSERT_GT(plain, 0);
  // Bold must give over a fifth more ink: 100 plain pixels need at least 121.
  EXPECT_GT(bold, plain + plain / 5);
}

TEST_F(XiButtonLookTest, AnUnselectedTabLeavesTheEdgeItSharesWithTheSelectedOneToIt) {
  Tabs(XinRect{8, 8, 40, 308}, "Tab");
  ASSERT_NE(Build(), nullptr);
  // The middle tab is selected, so it has one unselected neighbour on each side.
  xi_check(Obj(12), 1);
  const QImage shown = Shown();
  const XinRect before = Obj(11)->v.btn->rect, after = Obj(13)->v.btn->rect;
  // A row halfway between 3 pixels below the top and the bottom: for a tab from 8 to 40 it is (11
  // + 40) / 2 = 25.
  const int32_t v = (before.top + 3 + before.bottom) / 2;
  EXPECT_EQ(At(shown, v, before.left), kLight) << "the edge away from the selected tab stays";
  // The right edge is excluded from the rectangle, so its last column is right - 1.
  EXPECT_NE(At(shown, v, before.right - 1), kShadow) << "the right edge of the tab before";
  EXPECT_NE(At(shown, v, after.left), kLight) << "the left edge of the tab after";
  EXPECT_EQ(At(shown, v, after.right - 1), kShadow) << "the edge away from the selected tab stays";
}

} // namespace

} // namespace xibuttonlooktest
