/*
 * Builds small interfaces from definitions, paints them in a host widget and compares single
 * pixels of the grabbed image with expected colours. A test adds objects to def_, calls Build() to
 * make the live interface in itf_, then Shown() to paint it, and reads colours through At().
 * Changes to a definition must come before Build(), while later changes go to the live object.
 * Some tests install a script that runs inside the paint, and others send mouse input and examine
 * the events the host recorded. Preferences, the script and the recorded events are shared by the
 * tests, so they are reset where a test depends on them.
 */
#include "xi/ctl/XiPaint.h"

#include "host/frame/XIDC.h"
#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFocus.h"
#include "host/native/XinNativeWindows.h"
#include "xi/XiBitmap.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/XiQuery.h"
#include "xi/ctl/XiDispatch.h"
#include "xi/tests/XiTestHost.h"

#include <QImage>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <cstring>

namespace {

//! An interface definition to fill with simple objects at pixel rectangles.
class XiPaintTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Preferences outlive a test: the list button test, for instance, changes XI_PREF_3D_LOOK and
    // leaves it so. Each test therefore starts from the defaults, with native buttons turned off
    // on top of them.
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_NATIVE_BUTTONS, 0);
    static const XinRect kWindow{20, 20, 320, 420};
    def_ = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Paint", 0);
    // This colour is used by no object here, so a pixel that shows it was covered by nothing.
    static_cast<XI_INTERFACE_DEF*>(def_->v)->back_color = 0x336699;
  }
  void TearDown() override {
    if (def_)
      xi_def_free(def_);
    XiTestHost::Close(itf_);
  }
  // Adds a rectangle to the definition and returns its record, so that a test can still set
  // colours or a bitmap before Build(). Rectangles are given as top, left, bottom, right.
  XI_RECT_DEF* Rect(int32_t cid, XinRect rect, int32_t back, int32_t style = 5) {
    auto* record = static_cast<XI_RECT_DEF*>(xi_add_rect_def(def_, cid, nullptr, XI_ATR_VISIBLE, 0, back)->v);
    record->pixel_rect = rect;
    record->draw_style = style;
    return record;
  }
  XI_OBJ* Build() { return itf_ = XiTestHost::CreateFrom(def_); }
  // repaint() paints at once instead of waiting for the event loop, and grab() renders the widget
  // again for the image. A script reacting to XIE_UPDATE can therefore run more than once in a
  // call.
  QImage Shown() {
    QWidget* host = XinWindowHostGet(xi_get_window(itf_), nullptr);
    host->repaint();
    return host->grab().toImage();
  }

  XiTestHost host_;
  XI_OBJ_DEF* def_ = nullptr;
  XI_OBJ* itf_ = nullptr;
};

// Takes the row first and the column second, like XinRect but opposite to QImage::pixel(). The
// mask drops the alpha byte, so the result compares directly with a 0xRRGGBB value.
uint32_t At(const QImage& image, int v, int h) {
  return image.pixel(h, v) & 0xFFFFFF;
}

TEST_F(XiPaintTest, ARectangleInsideAnotherIsDrawnAfterItWhateverTheirOrder) {
  // The inner rectangle is added first on purpose: drawn in the order of definition, the outer
  // green one would cover it and the pixel at 60, 60 would be green.
  Rect(6, XinRect{40, 40, 80, 80}, 0xFF0000);
  Rect(5, XinRect{20, 20, 120, 120}, 0x00FF00);
  ASSERT_NE(Build(), nullptr);
  const QImage shown = Shown();
  EXPECT_EQ(At(shown, 60, 60), 0xFF0000u);
  EXPECT_EQ(At(shown, 30, 30), 0x00FF00u);
  EXPECT_EQ(At(shown, 200, 200), 0x336699u);
}

TEST_F(XiPaintTest, APlainRectangleHasAnOutlineInItsForeColour) {
  XI_RECT_DEF* rect = Rect(5, XinRect{20, 20, 60, 60}, 0x00FF00, 0);
  rect->fore_color = 0x0000FF;
  ASSERT_NE(Build(), nullptr);
  const QImage shown = Shown();
  // Row 20 is the rectangle's top edge, whereas row 40 in the next check lies well inside it.
  EXPECT_EQ(At(shown, 20, 40), 0x0000FFu);
  EXPECT_EQ(At(shown, 40, 40), 0x00FF00u);
}

TEST_F(XiPaintTest, ASunkenRectangleIsDarkAtTheTopLeftAndLightAtTheBottomRight) {
  XI_RECT_DEF* rect = Rect(5, XinRect{20, 20, 60, 60}, 0xC0C0C0, 1);
  rect->light_color = 0xFFFFFF;
  rect->shadow_color = 0x808080;
  ASSERT_NE(Build(), nullptr);
  const QImage shown = Shown();
  EXPECT_EQ(At(shown, 20, 40), 0x808080u);
  // The bottom of 60 is exclusive, so row 59 is the last row of the rectangle and holds its lower
  // edge.
  EXPECT_EQ(At(shown, 59, 40), 0xFFFFFFu);
  EXPECT_EQ(At(shown, 40, 40), 0xC0C0C0u);
}

TEST_F(XiPaintTest, RectanglesThatCoverTheWindowLeaveNoBackgroundToPaint) {
  // Far larger than the window, so even the pixels near the far corner of the image must come from
  // the rectangle.
  Rect(5, XinRect{0, 0, 5000, 5000}, 0x00FF00);
  ASSERT_NE(Build(), nullptr);
  const QImage shown = Shown();
  EXPECT_EQ(At(shown, 5, 5), 0x00FF00u);
  EXPECT_EQ(At(shown, shown.height() - 2, shown.width() - 2), 0x00FF00u);
}

TEST_F(XiPaintTest, TheUncoveredPartIsPaintedOnlyInsideTheClip) {
  Rect(5, XinRect{0, 0, 50, 50}, 0x00FF00);
  ASSERT_NE(Build(), nullptr);
  // Painted from the handler's painted event, while the paint's drawing is open.
  XiTestHost::Script() = [](XI_OBJ* itf, XI_EVENT* event) {
    if (event->type != XIE_UPDATE)
      return;
    XinWindow* window = xi_get_window(itf);
    // Magenta differs from both the rectangle and the window's background, so a magenta pixel can
    // only come from the xi_paint_uncovered() call below, which fills with the window's current
    // brush.
    const XinBrush brush{1, 0xFF00FF};
    const XinPen hollow{0, 0, 0};
    XinWindowBrushSet(window, &brush);
    XinWindowPenSet(window, &hollow);
    const XinRect clip{0, 0, 100, 100};
    xi_paint_uncovered(itf, &clip);
  };
  const QImage shown = Shown();
  // The script is reached through a static accessor and would otherwise go on running in later
  // paints.
  XiTestHost::Script() = nullptr;
  EXPECT_EQ(At(shown, 25, 25), 0x00FF00u);  // covered: left alone
  EXPECT_EQ(At(shown, 75, 75), 0xFF00FFu);  // uncovered inside the clip
  EXPECT_EQ(At(shown, 150, 150), 0x336699u); // outside the clip
}

TEST_F(XiPaintTest, AFieldButtonPressReleasedOutsideSendsNothing) {
  XI_OBJ_DEF* form = xi_add_form_def(def_, 20, 21);
  XI_OBJ_DEF* field = xi_add_field_def(form, 21, 4, 1, 20, XI_ATR_FOCUSABLE, 21, 20, 0, 0, 0, 0, 0);
  static_cast<XI_FIELD_DEF*>(field->v)->button = 1;
  ASSERT_NE(Build(), nullptr);
  XI_OBJ* made = xi_get_obj(itf_, 21);
  // The button's place is known only once the interface is built, so it is read from the live
  // field; the next check makes sure that it has a width to click on.
  const XinRect button = made->v.field->button_rect;
  ASSERT_GT(button.right, button.left);
  QWidget* input = XinInputWidget(xi_get_window(itf_));
  const QPoint inside((button.left + button.right) / 2, (button.top + button.bottom) / 2);
  // Drops what was recorded up to here, so that only events caused by the mouse input are
  // searched.
  XiTestHost::Recorded().clear();
  QTest::mousePress(input, Qt::LeftButton, Qt::NoModifier, inside);
  QTest::mouseMove(input, QPoint(350, 250));
  QTest::mouseRelease(input, Qt::LeftButton, Qt::NoModifier, QPoint(350, 250));
  XiTestHost::Pump();
  auto pressed = [] {
    for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
      if (recorded.event.type == XIE_BUTTON)
        return true;
    return false;
  };
  EXPECT_FALSE(pressed());
  // The same point pressed and released inside must send the event. This shows that the silence
  // before came from the release outside and not from a point that misses the button.
  QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, inside);
  XiTestHost::Pump();
  EXPECT_TRUE(pressed());
  EXPECT_EQ(xi_get_focus(itf_), made);
}

} // namespace

namespace {

TEST_F(XiPaintTest, ARectangleRepaintedAloneIsDrawnAgain) {
  Rect(5, XinRect{20, 20, 60, 60}, 0x00FF00);
  ASSERT_NE(Build(), nullptr);
  // Inside the paint, after the layer drew everything, the rectangle alone gets the paint again;
  // the window's drawing surface shows it at once.
  static uint32_t drawn = 0;
  // Static, since the lambda captures nothing, and so cleared before use. Zero means that the
  // script has not run yet; the expected red is not zero, so later paints in the same Shown()
  // leave the result alone.
  drawn = 0;
  XiTestHost::Script() = [](XI_OBJ* itf, XI_EVENT* event) {
    if (event->type != XIE_UPDATE || drawn)
      return;
    XI_OBJ* rect = xi_get_obj(itf, 5);
    // Only the live rectangle turns red. If the dispatch below did not draw it again, the surface
    // would still hold the green from the layer's own drawing.
    rect->v.rect->back_color = 0xFF0000;
    XinEvent paint = event->native;
    (void)xi_dispatch(rect, &paint, false);
    drawn = XinWindowDrawContextGet(xi_get_window(itf))->Surface().pixel(40, 40) & 0xFFFFFF;
  };
  (void)Shown();
  XiTestHost::Script() = nullptr;
  EXPECT_EQ(drawn, 0xFF0000u);
}

} // namespace

namespace {

//! A 4 by 4 picture of one colour, placed without a fill, with its colour as the transparent one.
XI_BITMAP* SeeThroughPicture(uint32_t color) {
  // A 40-byte bitmap header followed by the pixels: 4 rows of 4 pixels at 3 bytes make 48. A row
  // takes 12 bytes, already a multiple of four, so it needs no padding.
  uint8_t dib[40 + 48] = {};
  // The header's size, width and height, copied as 32-bit values into its first twelve bytes.
  const int32_t header[] = {40, 4, 4};
  std::memcpy(dib, header, sizeof header);
  // One plane at offset 12 and 24 bits per pixel at offset 14. Both are 16-bit little-endian
  // fields whose high byte stays zero from the initialisation.
  dib[12] = 1;
  dib[14] = 24;
  for (int i = 0; i < 16; ++i) {
    // Pixels are stored as blue, green, red: 0xFF0000 becomes the bytes 0, 0, 255.
    dib[40 + i * 3] = uint8_t(color);
    dib[41 + i * 3] = uint8_t(color >> 8);
    dib[42 + i * 3] = uint8_t(color >> 16);
  }
  XI_BITMAP* bitmap = xi_bitmap_create(nullptr, nullptr, XI_BITMAP_NO_FILL, 0);
  bitmap->bitmap = XinBitmapFromDib(0, dib);
  bitmap->transparent_color = int32_t(color);
  return bitmap;
}

TEST_F(XiPaintTest, ARectangleWithASeeThroughBitmapLetsTheBackgroundShow) {
  XI_RECT_DEF* rect = Rect(5, XinRect{20, 20, 60, 60}, 0x00FF00);
  rect->bitmap = SeeThroughPicture(0xFF0000); // the definition owns this use
  ASSERT_NE(Build(), nullptr);
  const QImage shown = Shown();
  // The centre shows neither the rectangle's green nor the picture's red: with a picture that has
  // no fill, the rectangle's own back colour must not be painted behind it.
  EXPECT_EQ(At(shown, 40, 40), 0x336699u);
}

} // namespace

namespace {

constexpr int32_t kButtonList = 30;
// Top, left, bottom, right: 20 by 20 pixels with the centre at row 210, column 350. The literal
// coordinates in the tests below depend on these numbers.
constexpr XinRect kListButton{200, 340, 220, 360};

//! The list's button events recorded since the last clear.
int32_t ListButtonEvents(XI_OBJ* list) {
  int32_t count = 0;
  for (const XiRecordedEvent& recorded : XiTestHost::Recorded())
    count += recorded.event.type == XIE_BUTTON && recorded.event.object.obj == list ? 1 : 0;
  return count;
}

//! An interface with a list that shows its button away from its rows.
class XiListButtonTest : public XiPaintTest {
protected:
  // Sets the button on the live list after Build(), not in the definition. Returns null when the
  // interface could not be made, which callers check before using the list.
  XI_OBJ* BuildList() {
    XI_OBJ_DEF* list = xi_add_list_def(def_, kButtonList, 4, 1, 60, XI_ATR_FOCUSABLE, 0, 0, 0, 0, 0, kButtonList);
    xi_add_column_def(list, kButtonList + 1, XI_ATR_FOCUSABLE, 10, 8, 12, "Text");
    if (!Build())
      return nullptr;
    XI_OBJ* made = xi_get_obj(itf_, kButtonList);
    made->v.list->has_button = 1;
    made->v.list->button_rect = kListButton;
    return made;
  }
};

TEST_F(XiListButtonTest, APressAndAReleaseInsideTheListButtonSendTheButtonEventForTheList) {
  XI_OBJ* list = BuildList();
  ASSERT_NE(list, nullptr);
  QWidget* input = XinInputWidget(xi_get_window(itf_));
  // QPoint takes the horizontal position first, so this is column 350, row 210, the centre of
  // kListButton.
  const QPoint inside(350, 210), outside(250, 120);
  XiTestHost::Recorded().clear();
  QTest::mousePress(input, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_EQ(list->v.list->button_down, 1);
  QTest::mouseMove(input, outside);
  EXPECT_EQ(list->v.list->button_down, 0) << "the button comes up as the mouse leaves it";
  QTest::mouseRelease(input, Qt::LeftButton, Qt::NoModifier, outside);
  XiTestHost::Pump();
  EXPECT_EQ(ListButtonEvents(list), 0) << "a release outside the button sends nothing";
  QTest::mouseClick(input, Qt::LeftButton, Qt::NoModifier, inside);
  XiTestHost::Pump();
  EXPECT_EQ(ListButtonEvents(list), 1);
  // After a complete click the list must no longer be following the mouse.
  EXPECT_EQ(list->v.list->button_tracking, 0);
}

// One state of the button and the colours expected in it; the colour fields are compared with the
// result of At().
struct ListButtonLook {
  int16_t three_d;
  int16_t down;
  uint32_t top_left;      //!< just inside the outline
  uint32_t bottom_right;  //!< just inside the outline
  uint32_t above_centre;  //!< the row above the centre, left of the vertical stroke
};

TEST_F(XiListButtonTest, TheListButtonIsDrawnRaisedOrSunkOrFlatWithAPlusSign) {
  XI_OBJ* list = BuildList();
  ASSERT_NE(list, nullptr);
  const ListButtonLook looks[] = {
      {1, 0, 0xFFFFFF, 0x808080, 0x000000}, // raised: light top left, shadow bottom right
      {1, 1, 0x808080, 0xFFFFFF, 0xC0C0C0}, // sunk: the plus sign moves one pixel down and right
      {0, 0, 0xC0C0C0, 0xC0C0C0, 0x000000}, // flat grey
  };
  for (const ListButtonLook& look : looks) {
    // The three looks share one interface: the preference and button_down are changed in place and
    // take effect with the next Shown().
    xi_set_pref(XI_PREF_3D_LOOK, look.three_d);
    list->v.list->button_down = look.down;
    const QImage shown = Shown();
    EXPECT_EQ(At(shown, kListButton.top, kListButton.left), 0x000000u) << "the outline";
    EXPECT_EQ(At(shown, kListButton.top + 1, kListButton.left + 1), look.top_left) << look.three_d << look.down;
    // Bottom and right are exclusive, so the outline lies on row 219 and column 359 and this
    // pixel, at 218, 358, is the last one inside it.
    EXPECT_EQ(At(shown, kListButton.bottom - 2, kListButton.right - 2), look.bottom_right) << look.three_d << look.down;
    // Row 209 belongs to the horizontal stroke while the button is up. When it is down the stroke
    // moves one row lower, so the same pixel shows the grey face.
    EXPECT_EQ(At(shown, 209, 346), look.above_centre) << look.three_d << look.down;
    EXPECT_EQ(At(shown, 210 + look.down, 350 + look.down), 0x000000u) << "the centre of the plus sign";
  }
}

} // namespace
