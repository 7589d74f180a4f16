/*
 * Draws bevels, lines, frames, diamonds and text into a small off-screen bitmap and reads single
 * pixels back to find where each tone landed. The bevel colours come from preferences set before
 * each drawing test and restored afterwards, because preferences are shared by the whole process.
 * Plain tests check the text preparation and the two bounded copies without a window. The caret
 * tests need a live interface window instead, so they create one on a test host and compare the
 * native caret with the interface's own record of it.
 */
#include "xi/XiDraw.h"

#include "host/native/XinBitmapWindow.h"
#include "host/native/XinBitmaps.h"
#include "host/native/XinDraw.h"
#include "host/native/XinFonts.h"
#include "host/native/XinWindowRecord.h"
#include "xi/XiFont.h"
#include "xi/XiInterface.h"
#include "xi/XiObject.h"
#include "xi/XiPrefs.h"
#include "xi/tests/XiTestApplication.h"
#include "xi/tests/XiTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// At() yields these values: the first three are the light, control and dark preferences from SetUp
// with full alpha added, and white is the untouched bitmap.
constexpr QRgb kLight = 0xFFFF0000, kFace = 0xFF00FF00, kShadow = 0xFF0000FF, kWhite = 0xFFFFFFFF;

//! A white bitmap window of 60 x 40 to draw into, with bevel colours that are easy to tell apart.
class XiDrawTest : public ::testing::Test {
protected:
  void SetUp() override {
    XiTestApplication();
    xi_pref_defaults_restore();
    xi_set_pref(XI_PREF_COLOR_LIGHT, 0xFF0000);
    xi_set_pref(XI_PREF_COLOR_CTRL, 0x00FF00);
    xi_set_pref(XI_PREF_COLOR_DARK, 0x0000FF);
    window_ = XinBitmapWindowCreate(60, 40);
    ASSERT_NE(window_, nullptr);
  }
  void TearDown() override {
    XinBitmapWindowDestroy(window_);
    // Runs whatever is still queued in Qt now, so that it cannot arrive in the middle of a later
    // test.
    QCoreApplication::sendPostedEvents();
    xi_pref_defaults_restore();
  }
  // Forces the alpha byte to FF, so a comparison with the constants depends on red, green and blue
  // alone.
  QRgb At(int x, int y) const { return window_->bitmap->image.pixel(x, y) | 0xFF000000; }

  XinWindow* window_ = nullptr;
};

TEST_F(XiDrawTest, ARaisedBevelTakesThePreferenceColoursWhenGivenNone) {
  // The order is top, left, bottom, right, with the last two exclusive: this covers rows 10 to 29
  // and columns 10 to 39.
  const XinRect rect{10, 10, 30, 40};
  xi_draw_3d_rect(window_, &rect, 0, 1, 0, 0, 0, 1);
  EXPECT_EQ(At(10, 10), kLight);  // top-left corner
  EXPECT_EQ(At(38, 10), kLight);  // top edge, one before the right
  EXPECT_EQ(At(10, 28), kLight);  // left edge, one before the bottom
  // The top edge stops one pixel short: column 38 is still light, while the corner at column 39
  // belongs to the right edge.
  EXPECT_EQ(At(39, 10), kShadow); // right edge
  EXPECT_EQ(At(39, 29), kShadow); // bottom-right corner
  EXPECT_EQ(At(20, 29), kShadow); // bottom edge
  EXPECT_EQ(At(20, 20), kFace);   // the fill
  EXPECT_EQ(At(40, 20), kWhite);  // nothing outside
  EXPECT_EQ(At(20, 30), kWhite);
}

TEST_F(XiDrawTest, ASunkenDoubleBevelSwapsTheTonesAndDrawsTwoRings) {
  const XinRect rect{10, 10, 30, 40};
  xi_draw_3d_rect(window_, &rect, 1, 2, 0, 0, 0, 0);
  EXPECT_EQ(At(10, 10), kShadow);
  // The second ring lies one pixel further in on every side, so its corner is 11,11 and its right
  // edge is column 38.
  EXPECT_EQ(At(11, 11), kShadow);
  EXPECT_EQ(At(39, 20), kLight);
  EXPECT_EQ(At(38, 20), kLight);
  EXPECT_EQ(At(20, 28), kLight);
  EXPECT_EQ(At(20, 20), kWhite); // no fill asked
}

TEST_F(XiDrawTest, AThreeDimensionalLineIsFollowedByItsOtherTone) {
  // Points are row first, then column: this line runs along row 5, and its other tone lies in row
  // 6. The vertical line below has its other tone one column to the right, and the last argument
  // swaps the two tones.
  xi_draw_3d_line(window_, XinPoint{5, 5}, XinPoint{5, 30}, 0);
  EXPECT_EQ(At(10, 5), kLight);
  EXPECT_EQ(At(10, 6), kShadow);
  xi_draw_3d_line(window_, XinPoint{10, 50}, XinPoint{30, 50}, 1);
  EXPECT_EQ(At(50, 20), kShadow);
  EXPECT_EQ(At(51, 20), kLight);
}

TEST_F(XiDrawTest, AFocusFrameDotsEverySecondPixel) {
  const XinRect rect{10, 10, 20, 30};
  xi_draw_focus_frame(window_, &rect);
  // Compared with white only, since the test does not fix the dots' colour. Columns 11 and 13 are
  // dotted and 12 is clear; down the side, row 11 is dotted and row 12 is clear.
  EXPECT_NE(At(11, 10), kWhite);
  EXPECT_EQ(At(12, 10), kWhite);
  EXPECT_NE(At(13, 10), kWhite);
  EXPECT_NE(At(11, 19), kWhite);
  EXPECT_NE(At(11, 11), kWhite); // the left side, one pixel in
  EXPECT_EQ(At(11, 12), kWhite);
  EXPECT_EQ(At(20, 15), kWhite); // inside stays clear
}

TEST_F(XiDrawTest, AFrameIsThatManyNestedRings) {
  // xi_draw_frame takes no colour but uses the window's pen, and this pen's blue reads back as
  // kShadow.
  const XinPen pen{1, 1, 0x0000FF};
  XinWindowPenSet(window_, &pen);
  const XinRect rect{10, 10, 30, 40};
  xi_draw_frame(window_, &rect, 3);
  EXPECT_EQ(At(10, 10), kShadow);
  EXPECT_EQ(At(12, 12), kShadow);
  EXPECT_EQ(At(13, 13), kWhite);
  // Right edge 40 and bottom edge 30 are exclusive, so the three rings end at columns 39, 38, 37
  // and rows 29, 28, 27; this is the innermost corner.
  EXPECT_EQ(At(37, 27), kShadow);
}

TEST(XiTextPrepareTest, KeepsAtMost255CharactersAndHidesPasswords) {
  const std::string longText(300, 'x');
  EXPECT_EQ(std::string(xi_text_prepare(longText.c_str(), XI_ATR_VISIBLE)), std::string(255, 'x'));
  xi_pref_defaults_restore();
  // One sign for each character; '#' is what the restored defaults give.
  EXPECT_STREQ(xi_text_prepare("hello", XI_ATR_PASSWORD), "#####");
  xi_set_pref(XI_PREF_PASSWORD_CHAR, '*');
  EXPECT_STREQ(xi_text_prepare("abc", XI_ATR_PASSWORD | XI_ATR_VISIBLE), "***");
  xi_pref_defaults_restore();
  EXPECT_STREQ(xi_text_prepare(nullptr, 0), "");
}

// The limit means different things to the two copies: xi_strncpy may fill all n bytes with text,
// while xi_strlcpy counts the terminator. With "abcdef" and 3 the first leaves "abc" unterminated
// and the second gives "ab".
struct CopyCase {
  const char* source;
  int32_t n;
  const char* strncpy_result; // what the first bytes read as ("~" marks an untouched byte)
  const char* strlcpy_result;
};

const CopyCase kCopies[] = {
    {"abc", 5, "abc", "abc"},
    {"abcdef", 3, "abc~", "ab"},
    {"", 2, "", ""},
    {"abc", 3, "abc~", "ab"},
};

class XiCopyTest : public ::testing::TestWithParam<CopyCase> {};

TEST_P(XiCopyTest, StopsAtTheEndOrTheLimit) {
  char buffer[8];
  std::memset(buffer, '~', sizeof buffer);
  // Ends the string even when xi_strncpy writes no terminator, so building a std::string from the
  // buffer stops inside it.
  buffer[7] = 0;
  xi_strncpy(buffer, GetParam().source, GetParam().n);
  EXPECT_EQ(std::string(buffer).substr(0, std::strlen(GetParam().strncpy_result)), GetParam().strncpy_result);
  // Filled again, so that nothing left by the first copy can pass for a result of the second.
  std::memset(buffer, '~', sizeof buffer);
  buffer[7] = 0;
  xi_strlcpy(buffer, GetParam().source, GetParam().n);
  EXPECT_STREQ(buffer, GetParam().strlcpy_result);
}

INSTANTIATE_TEST_SUITE_P(Copies, XiCopyTest, ::testing::ValuesIn(kCopies));

//! An interface window with a caret.
class XiCaretTest : public ::testing::Test {
protected:
  void SetUp() override {
    xi_pref_defaults_restore();
    static const XinRect kWindow{20, 20, 220, 320};
    XI_OBJ_DEF* def = xi_create_itf_def(100, XiTestHost::Handler, &kWindow, "Caret", 0);
    static_cast<XI_INTERFACE_DEF*>(def->v)->type_set = 1;
    static_cast<XI_INTERFACE_DEF*>(def->v)->border_type = 3;
    itf_ = XiTestHost::CreateFrom(def);
    ASSERT_NE(itf_, nullptr);
    window_ = xi_itf_data(itf_)->window;
  }
  void TearDown() override { XiTestHost::Close(itf_); }
  // Reads the native caret; caret_on in the interface data is a separate flag that can stay set
  // while nothing is shown.
  bool Shown() const { return window_->caret.shown != 0; }

  // As a member it is built before SetUp and destroyed after TearDown, so the interface is closed
  // while the host still exists.
  XiTestHost host_;
  XI_OBJ* itf_ = nullptr;
  XinWindow* window_ = nullptr;
};

TEST_F(XiCaretTest, NestedSuspensionsHideOnceAndOnlyTheLastRestoreShows) {
  const XinRect clip{0, 0, 100, 200};
  xi_caret_on(window_, 20, 30, 12, &clip);
  ASSERT_TRUE(Shown()) << "the interface window has the keyboard focus";
  xi_caret_suspend(window_);
  EXPECT_FALSE(Shown());
  xi_caret_suspend(window_);
  // Two suspensions are pending and this ends one, so the caret has to stay hidden until the
  // second restore.
  xi_caret_restore(window_);
  EXPECT_FALSE(Shown());
  xi_caret_restore(window_);
  EXPECT_TRUE(Shown());
  xi_caret_off(window_);
  EXPECT_FALSE(Shown());
  EXPECT_EQ(xi_itf_data(itf_)->caret_on, 0);
}

TEST_F(XiCaretTest, ACaretScrolledOutOfTheWindowStaysHidden) {
  XI_ITF_DATA* data = xi_itf_data(itf_);
  const XinRect clip{0, 0, 100, 200};
  xi_caret_on(window_, 20, 30, 12, &clip);
  ASSERT_TRUE(Shown()) << "the interface window has the keyboard focus";
  xi_caret_suspend(window_);
  // Scrolled only while the caret is suspended, which leaves it to the restore to notice that the
  // place is out of view.
  data->scrollable = 1;
  data->scroll_v = 500; // the caret's place is now far above the window
  xi_caret_restore(window_);
  EXPECT_FALSE(Shown());
  // The caret still counts as on although it is hidden.
  EXPECT_EQ(data->caret_on, 1);
  data->scroll_v = 0;
  data->scrollable = 0;
}

} // namespace

namespace {

//! Texts in a rectangle on the bitmap window, in the 9-point default family.
class XiTextInRectTest : public XiDrawTest {
protected:
  void SetUp() override {
    // Must run first, because the text colour below is set on the window it creates.
    XiDrawTest::SetUp();
    XiFont::Get(&font_, 3, 9, 0, 0, 0);
    XinWindowTextForeColorSet(window_, 0x000000);
  }
  // Looks for a pixel that is not white, blended edge pixels included; right and bottom are
  // exclusive.
  bool InkIn(int left, int top, int right, int bottom) const {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) != kWhite)
          return true;
    return false;
  }
  XiFont font_;
};

TEST_F(XiTextInRectTest, ARightAlignedTextEndsAtTheClipTwoPixelsInAndIsDrawnWhole) {
  const XinRect rect{5, 5, 35, 50};
  XinRect text{};
  xi_draw_text_in_rect(window_, font_, &rect, "Wide text", XI_ATR_VISIBLE | XI_ATR_RJUST, 0, 0, 0, 0, &text);
  // The rectangle's right edge 50 less two pixels.
  EXPECT_EQ(text.right, 48);
  EXPECT_TRUE(InkIn(5, 5, 48, 35));
  // Its last letter keeps its right stroke: the text is not cut by the clip.
  EXPECT_TRUE(InkIn(46, 5, 48, 35));
  EXPECT_FALSE(InkIn(48, 0, 60, 40));
  EXPECT_FALSE(InkIn(0, 0, 5, 40));
}

TEST_F(XiTextInRectTest, AHiddenTextDrawsNothingAndACentredOneNeverStartsLeftOfTheRectangle) {
  const XinRect rect{5, 5, 35, 20};
  // Without XI_ATR_VISIBLE nothing is drawn, and a null result rectangle is accepted.
  xi_draw_text_in_rect(window_, font_, &rect, "Hidden", 0, 0, 0, 0, 0, nullptr);
  EXPECT_FALSE(InkIn(0, 0, 60, 40));
  XinRect text{};
  xi_draw_text_in_rect(window_, font_, &rect, "A long centred text", XI_ATR_VISIBLE | XI_ATR_HCENTER, 0, 0, 0, 0,
                       &text);
  // The rectangle is 15 pixels wide and the text wider, so plain centring would begin left of
  // column 5.
  EXPECT_EQ(text.left, 5);
}

TEST_F(XiTextInRectTest, TheAccessCharacterIsUnderlinedBelowTheBaseline) {
  const XinRect rect{5, 5, 35, 58};
  XinRect text{};
  xi_draw_text_in_rect(window_, font_, &rect, "ab", XI_ATR_VISIBLE, 0, 'b', 1, 0, &text);
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(font_->GetNativeFont(), &leading, &ascent, &descent);
  const int baseline = text.top + ascent;
  const int32_t before = XinFontTextWidthGet(font_->GetNativeFont(), "a", 1);
  // The columns of 'b' are the width of "ab" less the width of "a", which places the underline
  // behind the first letter.
  const int32_t through = XinFontTextWidthGet(font_->GetNativeFont(), "ab", 2);
  int inked = 0;
  for (int x = text.left + before; x < text.left + through; ++x)
    inked += At(x, baseline + 1) != kWhite;
  // The letter 'b' has no descender, so ink in the row under the baseline is the underline, and it
  // must fill the letter's whole width.
  EXPECT_EQ(inked, through - before);
}

TEST_F(XiDrawTest, ADiamondIsFilledWithTheFaceColourInside) {
  // Eleven pixels each way, which puts the centre at 10,10.
  const XinRect rect{5, 5, 16, 16};
  xi_draw_3d_diamond(window_, &rect, 0, 0, 1, 0);
  EXPECT_EQ(At(10, 10), kFace); // the centre
  EXPECT_EQ(At(5, 5), kWhite);  // a corner of the square stays outside the diamond
  // Searches for an exact colour in an area, so the test does not depend on which pixels the
  // slanted edges pass through.
  auto any = [&](int left, int top, int right, int bottom, QRgb colour) {
    for (int y = top; y < bottom; ++y)
      for (int x = left; x < right; ++x)
        if (At(x, y) == colour)
          return true;
    return false;
  };
  EXPECT_TRUE(any(5, 5, 10, 10, kLight));    // the first pair of edges, upper left
  EXPECT_TRUE(any(10, 10, 16, 16, kShadow)); // the second pair, lower right
  EXPECT_FALSE(any(10, 10, 16, 16, kLight));
}

} // namespace
