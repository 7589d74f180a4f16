/*
 * Exercises how fonts are shared, released and defaulted. A request through XiFont::Get yields a
 * handle whose GetImp tells whether two requests ended up on one implementation, and LiveCount
 * shows when an implementation has gone with its last handle. The later tests cover requests that
 * could be mixed up by family, a font without a native part, and the native height at both ends of
 * the integer range.
 */
#include "xi/XiFont.h"

#include "host/native/XinFonts.h"
#include "xi/tests/XiTestApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(XiFontTest, TheSameFiveValuesShareOneFont) {
  XiTestApplication();
  XiFont first, second;
  XiFont::Get(&first, 3, 10, 0, 0, 0);
  XiFont::Get(&second, 3, 10, 0, 0, 0);
  EXPECT_EQ(first.GetImp(), second.GetImp());
  XiFont bold;
  XiFont::Get(&bold, 3, 10, 1, 0, 0);
  EXPECT_NE(bold.GetImp(), first.GetImp());
  EXPECT_TRUE(bold->IsBold());
  EXPECT_EQ(first->GetSize(), 10);
  EXPECT_EQ(first->GetFamily(), 3);
}

TEST(XiFontTest, AReleasedFontIsMadeAgain) {
  XiTestApplication();
  // Counted relative to the start, as other fonts may be alive already.
  const int32_t before = XiFont::LiveCount();
  {
    XiFont font;
    XiFont::Get(&font, 2, 14, 0, 1, 0);
    EXPECT_EQ(XiFont::LiveCount(), before + 1);
  }
  EXPECT_EQ(XiFont::LiveCount(), before);
  XiFont again;
  XiFont::Get(&again, 2, 14, 0, 1, 0);
  EXPECT_EQ(XiFont::LiveCount(), before + 1);
}

// Verdana reads back as the Arial family; an Arial request must still get Arial.
TEST(XiFontTest, AnArialRequestNeverGetsTheVerdanaFont) {
  XiTestApplication();
  XiFont verdana, arial;
  XiFont::Get(&verdana, 4, 11, 0, 0, 0);
  EXPECT_EQ(verdana->GetFamily(), 3);
  XiFont::Get(&arial, 3, 11, 0, 0, 0);
  ASSERT_NE(arial.GetImp(), verdana.GetImp());
  // The family number reads 3 for both fonts, so only the native face name tells them apart.
  EXPECT_EQ(arial->GetNativeFont()->logical.face, QLatin1String("Arial"));
  EXPECT_FALSE(xi_fonts_equal(arial, verdana));
  XiFont verdanaAgain;
  XiFont::Get(&verdanaAgain, 4, 11, 0, 0, 0);
  EXPECT_EQ(verdanaAgain.GetImp(), verdana.GetImp());
}

TEST(XiFontTest, TheDefaultFontStandsInForAFontWithoutNative) {
  XiTestApplication();
  XiFont chosen;
  XiFont::Get(&chosen, 1, 12, 0, 0, 0);
  xi_font_default_set(chosen);
  XiFont copy;
  XiFont::GetDefault(&copy);
  EXPECT_EQ(copy.GetImp(), chosen.GetImp());
  // Built around a null native font without Get, so the size 12 below can only come from the
  // default.
  XiFont empty(new XiFontImp(static_cast<XinFont*>(nullptr)));
  EXPECT_EQ(empty->GetNativeFont(), chosen->GetNativeFont());
  EXPECT_EQ(empty->GetSize(), 12);
  xi_font_default_clear();
  // The handle still held the chosen font; with no default set, the call has to empty it.
  XiFont::GetDefault(&copy);
  EXPECT_FALSE(copy);
}

// Sizes come from report and window files unchecked: the extremes give the
// largest heights a font can have, with their sign kept.
TEST(XiFontTest, AnExtremeSizeGivesTheLargestHeight) {
  XiTestApplication();
  XinFont* font = XinFontCreate();
  XinFontSizeSet(font, INT32_MAX);
  // The height is the negated size. INT32_MIN has no positive counterpart in 32 bits, so it ends
  // at INT32_MAX instead of overflowing.
  EXPECT_EQ(font->logical.height, -INT32_MAX);
  XinFontSizeSet(font, INT32_MIN);
  EXPECT_EQ(font->logical.height, INT32_MAX);
  XinFontSizeSet(font, 0);
  EXPECT_EQ(font->logical.height, 0);
  XinFontDestroy(font);
}

} // namespace
