/*
 * Checks how a XinFont turns family, size and style into a logical font and a Qt font, and how
 * mapping it to a window makes measuring possible. The plain tests need just an application, while
 * XinMappedFontTest supplies a window and a 10 point Arial font that each test maps itself when it
 * needs to, so the unmapped state can be tested too. Mapping to a print window and back makes the
 * font again for the other resolution. Fonts are created and destroyed by hand, apart from the
 * windows they are mapped to.
 */
#include "host/native/XinFonts.h"

#include "host/frame/XIDC.h"
#include "host/native/XinApp.h"
#include "host/native/XinDraw.h"
#include "host/native/XinNativeWindows.h"
#include "host/native/XinWindowRecord.h"
#include "host/tests/XinTestHost.h"

#include <QFontInfo>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

struct FamilyCase {
  int32_t family;
  const char* face;
  // Not always the family that was set: Verdana is set as 4 and reads back as 3, the same as
  // Arial.
  int32_t read_back;
  const char* drawn_with;
};
const FamilyCase kFamilies[] = {
    {1, "Courier New", 1, "Liberation Mono"}, {2, "Times New Roman", 2, "Liberation Serif"},
    {3, "Arial", 3, "Liberation Sans"},       {4, "Verdana", 3, "DejaVu Sans"},
    {5, "Courier", 5, "Liberation Mono"},
};

class XinFontFamilyTest : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(XinFontFamilyTest, FamilyReadsBackFromThePitchAndFamilyByte) {
  XinTestApplication();
  const FamilyCase& family = GetParam();
  XinFont* font = XinFontCreate();
  XinFontFamilySet(font, family.family);
  EXPECT_EQ(font->logical.face, QLatin1String(family.face));
  EXPECT_EQ(XinFontFamilyGet(font), family.read_back);
  // QFontInfo tells which font Qt really uses, so this check depends on the fonts installed and
  // the substitutes set on the machine.
  EXPECT_EQ(QFontInfo(font->qt).family(), QLatin1String(family.drawn_with));
  XinFontDestroy(font);
}

INSTANTIATE_TEST_SUITE_P(Families, XinFontFamilyTest, ::testing::ValuesIn(kFamilies));

TEST(XinFontTest, NewFontIsTenPointCourierNewUnmeasured) {
  XinTestApplication();
  XinFont* font = XinFontCreate();
  EXPECT_EQ(font->logical.face, QLatin1String("Courier New"));
  // 10 * 96 / 72 = 13.33, kept as 13 with a minus sign. Read back, 13 * 72 / 96 = 9.75, which
  // rounds to the 10 expected below.
  EXPECT_EQ(font->logical.height, -13); // 10 points at 96 dpi
  EXPECT_EQ(XinFontSizeGet(font), 10);
  // Starting at -1 shows that the zeros below were written by the call and not left over.
  int32_t leading = -1, ascent = -1, descent = -1;
  XinFontMetricsGet(font, &leading, &ascent, &descent);
  EXPECT_EQ(ascent, 0);
  EXPECT_EQ(descent, 0);
  EXPECT_EQ(leading, 0);
  EXPECT_EQ(XinFontSizeGet(nullptr), -1);
  EXPECT_EQ(XinFontFamilyGet(nullptr), 0);
  XinFontDestroy(font);
}

TEST(XinFontTest, VerdanaAndArialReadAlikeButAreNotEqual) {
  XinTestApplication();
  XinFont* arial = XinFontCreate();
  XinFont* verdana = XinFontCreate();
  XinFontFamilySet(arial, 3);
  XinFontFamilySet(verdana, 4);
  EXPECT_EQ(XinFontFamilyGet(arial), XinFontFamilyGet(verdana));
  // The family number cannot tell the two apart, so equality has to look further than what
  // XinFontFamilyGet returns.
  EXPECT_FALSE(XinFontsEqual(arial, verdana));
  XinFont* copy = nullptr;
  XinFontCopy(&copy, verdana);
  ASSERT_NE(copy, nullptr);
  EXPECT_TRUE(XinFontsEqual(copy, verdana));
  EXPECT_EQ(copy->window, nullptr);
  XinFontBoldSet(copy, 1);
  EXPECT_TRUE(XinFontBoldGet(copy));
  EXPECT_FALSE(XinFontsEqual(copy, verdana));
  XinFontItalicSet(copy, 1);
  XinFontUnderlineSet(copy, 1);
  EXPECT_EQ(XinFontItalicGet(copy), 1);
  EXPECT_EQ(XinFontUnderlineGet(copy), 1);
  // A second pointer to the same font. Copying from null must clear the pointer without destroying
  // the font behind it, because arial is still destroyed at the end.
  XinFont* none = arial;
  XinFontCopy(&none, nullptr);
  EXPECT_EQ(none, nullptr);
  XinFontDestroy(copy);
  XinFontDestroy(verdana);
  XinFontDestroy(arial);
}

class XinMappedFontTest : public ::testing::Test {
protected:
  void SetUp() override {
    XinWindowDef def = XinTestHost::Definition(3, 0, &rect_);
    ASSERT_TRUE(XinWindowCreate(&window_, &def));
    font_ = XinFontCreate();
    XinFontFamilySet(font_, 3);
    XinFontSizeSet(font_, 10);
  }
  // Runs before the members are destroyed, so the font goes while the host still exists.
  void TearDown() override { XinFontDestroy(font_); }
  XinTestHost host_;
  XinRect rect_{20, 20, 220, 320};
  XinWindow* window_ = nullptr;
  XinFont* font_ = nullptr;
};

TEST_F(XinMappedFontTest, UnmappedMeasuringIsAnError) {
  static int32_t reported = 0;
  // The static keeps its value when the test is repeated in one process, so it is reset on each
  // run.
  reported = 0;
  XinErrorHandlerSet([](int32_t code, int32_t, int32_t) -> int16_t {
    reported = code;
    return 0;
  });
  EXPECT_EQ(XinFontTextWidthGet(font_, "abc", -1), 0);
  EXPECT_EQ(reported, kXinErrorFontUnmapped);
  XinRect rect{0, 0, 0, 100};
  EXPECT_EQ(XinFontTextRectMeasure(font_, &rect, 3, 0, "abc", -1), 0);
  // Takes this test's handler out again, so that errors in later tests do not end up in it.
  XinErrorHandlerSet(nullptr);
}

TEST_F(XinMappedFontTest, AFontOutlivesTheWindowItWasMappedTo) {
  XinRect rect{0, 0, 50, 50};
  XinWindowDef def = XinTestHost::Definition(3, 0, &rect);
  XinWindow* other = nullptr;
  ASSERT_TRUE(XinWindowCreate(&other, &def));
  XinWindowFontMap(other, font_);
  XinWindowDestroy(other);
  // Handling one round of events may post others, so several rounds are run before the record is
  // expected to be gone.
  for (int round = 0; round < 3; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  ASSERT_FALSE(XinWindowRecordAlive(other));
  // Measuring now is measuring an unmapped font, not a use of the window that went.
  static int32_t reported = 0;
  reported = 0;
  XinErrorHandlerSet([](int32_t code, int32_t, int32_t) -> int16_t {
    reported = code;
    return 0;
  });
  EXPECT_EQ(XinFontTextWidthGet(font_, "abc", -1), 0);
  EXPECT_EQ(reported, kXinErrorFontUnmapped);
  XinErrorHandlerSet(nullptr);
  // The font itself was not harmed by losing its window: mapping it again is enough to measure
  // with it.
  XinWindowFontMap(window_, font_);
  EXPECT_GT(XinFontTextWidthGet(font_, "abc", -1), 0);
}

TEST_F(XinMappedFontTest, WidthsOfLengthsAndTheLimit) {
  XinWindowFontMap(window_, font_);
  EXPECT_EQ(font_->window, window_);
  // A length of -1 measures up to the end of the string. An explicit 5 takes just "Hello" from the
  // longer text and must give the same width.
  const int32_t whole = XinFontTextWidthGet(font_, "Hello", -1);
  EXPECT_GT(whole, 0);
  EXPECT_EQ(XinFontTextWidthGet(font_, "Hello world", 5), whole);
  // A length beyond the limit and a null font both give -1, unlike an unmapped font, which gives 0
  // and reports an error.
  EXPECT_EQ(XinFontTextWidthGet(font_, "Hello", 3200), -1);
  EXPECT_EQ(XinFontTextWidthGet(nullptr, "Hello", -1), -1);
  int32_t leading = 0, ascent = 0, descent = 0;
  XinFontMetricsGet(font_, &leading, &ascent, &descent);
  EXPECT_GT(ascent, 8);
  EXPECT_GT(descent, 1);
}

TEST_F(XinMappedFontTest, AverageWidthIsComputedOnce) {
  XinWindowFontMap(window_, font_);
  const int32_t average = XinFontAverageWidthGet(font_);
  EXPECT_EQ(average, XinFontTextWidthGet(font_, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1) / 52);
  // The average was stored by the first call, so a new size does not change it. Measuring the 52
  // letters again shows that the text itself did become wider.
  XinFontSizeSet(font_, 30);
  EXPECT_EQ(XinFontAverageWidthGet(font_), average);
  EXPECT_GT(XinFontTextWidthGet(font_, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz", -1) / 52, average);
}

TEST_F(XinMappedFontTest, WrappedTextNeedsMoreLinesInANarrowRectangle) {
  XinWindowFontMap(window_, font_);
  // In top, left, bottom, right order the text may be 380 wide in the first and 40 in the second.
  // The bottom is 0 because the call fills it in.
  XinRect wide{10, 20, 0, 400}, narrow{10, 20, 0, 60};
  ASSERT_EQ(XinFontTextRectMeasure(font_, &wide, 3, 0, "one two three four", -1), 1);
  ASSERT_EQ(XinFontTextRectMeasure(font_, &narrow, 3, 0, "one two three four", -1), 1);
  EXPECT_EQ(wide.top, 10);
  EXPECT_EQ(wide.left, 20);
  // Being taller than twice one line, less a slack of 2, means the text took at least two lines.
  EXPECT_GT(narrow.bottom - narrow.top, 2 * (wide.bottom - wide.top) - 2);
  EXPECT_LE(narrow.right - narrow.left, 60);
}

TEST_F(XinMappedFontTest, APrinterMappedFontIsMadeAgainForTheScreen) {
  // A print window: its drawing context draws through a 300 dpi page's painter.
  XinWindow* print = nullptr;
  XinRect rect{0, 0, 50, 50};
  XinWindowDef def = XinTestHost::Definition(3, 1, &rect);
  def.visible = 0;
  ASSERT_TRUE(XinWindowCreate(&print, &def));
  ASSERT_EQ(print->kind, XinNativeKind::Popup);
  QImage page(100, 100, QImage::Format_RGB32);
  // 300 dots per inch divided by 0.0254 metres per inch is 11811 dots per metre.
  page.setDotsPerMeterX(11811);
  page.setDotsPerMeterY(11811);
  QPainter painter(&page);
  XIDC* dc = XinWindowDrawContextGet(print);
  dc->SetExternalPainter(&painter, true);
  XinWindowFontMap(print, font_);
  EXPECT_TRUE(font_->printer_mapped);
  // 10 * 300 / 72 = 41.67, rounded to 42.
  EXPECT_EQ(font_->logical.height, -42); // 10 points at 300 dpi
  const int32_t printerAscent = font_->metrics.ascent;
  XinWindowFontMap(window_, font_);
  EXPECT_FALSE(font_->printer_mapped);
  EXPECT_EQ(font_->logical.height, -13);
  EXPECT_LT(font_->metrics.ascent, printerAscent);
  // The painter and its page are locals, so the drawing context must let go of them before they
  // leave scope.
  dc->SetExternalPainter(nullptr, false);
  XinWindowDestroy(print);
}

// With both flags false the face follows the size, and a smaller size gives more characters per
// inch: 7 gives 17, 9 gives 12 and 11 gives 10. Either flag alone keeps the face that was asked
// for.
TEST(XinPrinterFaceTest, OnlyDeviceFontsGiveTheDeviceFontForTheSize) {
  EXPECT_EQ(XinPrinterFaceChoose(QStringLiteral("Arial"), 9, false, false), QLatin1String("Device Font 12cpi"));
  EXPECT_EQ(XinPrinterFaceChoose(QStringLiteral("Arial"), 7, false, false), QLatin1String("Device Font 17cpi"));
  EXPECT_EQ(XinPrinterFaceChoose(QStringLiteral("Arial"), 11, false, false), QLatin1String("Device Font 10cpi"));
  EXPECT_EQ(XinPrinterFaceChoose(QStringLiteral("Arial"), 9, false, true), QLatin1String("Arial"));
  EXPECT_EQ(XinPrinterFaceChoose(QStringLiteral("Arial"), 9, true, false), QLatin1String("Arial"));
}

} // namespace
