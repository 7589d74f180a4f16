/*
 * Checks how an output line scales widths, decides that it is blank, measures its height and
 * paints itself. Small helpers build token lists, columns and lines in one font, and offscreen
 * images with a chosen density take the place of screens and printers. Expected text heights come
 * from Qt's own font metrics or text document rather than from written pixel counts, so they
 * follow the font that the machine really has. The paint test reads single pixels back from such
 * an image.
 */
#include "reports/engine/XiRwOutputLine.h"

#include "reports/tests/ReportTestSupport.h"

#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QTextDocument>

#include <string>

namespace XiRwOutputLineTest {

// The alignment codes handed to the columns. In the tests below, plain text breaks over several
// lines only under kWrap.
enum : int32_t { kLeft = 0, kRight = 1, kCentre = 2, kWrap = 3 };

QFont Mono() { return QFont(QStringLiteral("Courier New"), 10); }

// A null text gives a list without tokens, while "" gives a list holding one empty token. The test
// for blank lines rests on that difference.
XiRwTokenList Tokens(const char* text) {
  const XiRwTokenList list(new XiRwTokenListImp());
  if (text)
    list->Append(XiRwToken(new XiRwTokenStringImp(XiString(text), 0)));
  return list;
}

// The width is in hundredths of an inch: 100 covers 96 pixels at 96 dots per inch. The default
// colour is an invalid QColor, and such a column is expected to paint in the line's colour.
XiRwOutputColumn ColumnOf(uint16_t width, const char* text, int32_t alignment, QColor color = QColor()) {
  return XiRwOutputColumn(new XiRwOutputColumnImp(width, Tokens(text), alignment, Mono(), color));
}

XiRwOutputLine Line(int32_t kind = XiRwOutputLineImp::kDetail) {
  return XiRwOutputLine(new XiRwOutputLineImp(kind, 0, Mono(), QBrush()));
}

//! An offscreen image at the density, white.
QImage Image(int dpi, int width = 800, int height = 400) {
  QImage image(width, height, QImage::Format_RGB32);
  // QImage keeps its density per metre, and an inch is 0.0254 metres: 96 / 0.0254 rounds to 3780.
  image.setDotsPerMeterX(qRound(dpi / 0.0254));
  image.setDotsPerMeterY(qRound(dpi / 0.0254));
  // A new QImage has uninitialised pixels. The paint test compares untouched ones with white, so
  // they need a known value.
  image.fill(Qt::white);
  return image;
}

class OutputLineTest : public ::testing::Test {
protected:
  // Font metrics and text documents need a Qt GUI application, so it is asked for before each test
  // body runs.
  void SetUp() override { rwtest::ReportApplication(); }
};

struct ScaleCase {
  int32_t density;
  int32_t hundredths;
  int32_t units;
};

// The result is density * hundredths / 100, cut and not rounded: 96 * 1 / 100 gives 0. The width
// 65535 is the largest a uint16_t column can have, and 600 * 65535 = 39321000 must be formed in
// more than 16 bits before the division gives 393210.
const ScaleCase kScaleCases[] = {
    {96, 100, 96}, {96, 750, 720}, {600, 850, 5100}, {1200, 850, 10200}, {600, 65535, 393210}, {96, 1, 0}, {0, 50, 0},
};

class ScaleHundredths : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ScaleHundredths, ConvertsWithoutOverflowAtPrinterDensities) {
  EXPECT_EQ(XiRwScaleHundredths(GetParam().density, GetParam().hundredths), GetParam().units);
}

INSTANTIATE_TEST_SUITE_P(Densities, ScaleHundredths, ::testing::ValuesIn(kScaleCases));

TEST_F(OutputLineTest, ANewLineStartsClearAndKeepsItsMarks) {
  const XiRwOutputLine line = Line();
  EXPECT_EQ(line->GetTextColor(), QColor(Qt::black));
  EXPECT_EQ(line->GetLeading(), 0);
  EXPECT_EQ(line->GetAscent(), 0);
  EXPECT_FALSE(line->IsPrintedOnPage());
  EXPECT_FALSE(line->IsPendingPrinted());
  EXPECT_EQ(line->GetPreviewRow(), 0);
  line->SetMetrics(1, 12, 3);
  line->MarkPrintedOnPage();
  line->SetPreviewRow(7);
  line->SetPendingPrinted(true);
  EXPECT_EQ(line->GetLeading(), 1);
  EXPECT_EQ(line->GetAscent(), 12);
  EXPECT_EQ(line->GetDescent(), 3);
  EXPECT_TRUE(line->IsPrintedOnPage());
  EXPECT_TRUE(line->IsPendingPrinted());
  EXPECT_EQ(line->GetPreviewRow(), 7);
  // The size comes back as the 10 points that Mono() asked for.
  EXPECT_EQ(line->GetNativeFont()->GetSize(), 10);
}

TEST_F(OutputLineTest, ALineIsBlankWhenEveryColumnHoldsNoToken) {
  const XiRwOutputLine line = Line();
  EXPECT_TRUE(line->IsBlank());
  EXPECT_TRUE(line->IsEmpty());
  line->AppendColumn(ColumnOf(100, nullptr, kLeft));
  EXPECT_TRUE(line->GetColumn(0)->IsEmpty());
  EXPECT_TRUE(line->IsBlank());
  // Blankness goes by tokens and not by visible text: one empty token is enough to make the
  // column, and with it the line, count as filled.
  line->AppendColumn(ColumnOf(100, "", kLeft));
  EXPECT_FALSE(line->GetColumn(1)->IsEmpty());
  EXPECT_FALSE(line->IsBlank());
}

TEST_F(OutputLineTest, ALineWithoutColumnsIsOneFontHighAndPaintsNothing) {
  const XiRwOutputLine line = Line();
  EXPECT_EQ(line->GetFontHeight(), QFontMetrics(Mono()).height());
  // As long as no metrics are set, the line height falls back on the font height. MeasureHeight
  // takes another way and gives 0 when there is no column to measure.
  EXPECT_EQ(line->GetLineHeight(96), line->GetFontHeight());
  QImage image = Image(96);
  EXPECT_EQ(line->MeasureHeight(&image), 0);
}

struct WrapCase {
  const char* name;
  int32_t letters;   //!< letters of the text
  int32_t widthOf;   //!< the column's width in letters
  int32_t alignment;
  int32_t lines;
};

const WrapCase kWrapCases[] = {
    {"FitsOnOneLine", 5, 10, kWrap, 1},
    {"ExactlyTwoWidths", 20, 10, kWrap, 2},
    {"JustOverTwoWidthsRoundsUp", 21, 10, kWrap, 3},
    {"OnlyWrappedColumnsCount", 40, 10, kLeft, 1},
    {"NoWidthCountsOneLine", 40, 0, kWrap, 1},
};

class LineHeightWrap : public OutputLineTest, public ::testing::WithParamInterface<WrapCase> {};

TEST_P(LineHeightWrap, CountsTheLinesOfTheWidestWrap) {
  const WrapCase& example = GetParam();
  // Courier letters are all alike; widths at 96 units per inch are pixels.
  const int32_t letter = QFontMetrics(Mono()).horizontalAdvance(QLatin1Char('a'));
  const XiRwOutputLine line = Line();
  const std::string text(static_cast<size_t>(example.letters), 'a');
  // Turns pixels into hundredths of an inch; the added 1 makes up for the cut division. With
  // letters 8 pixels wide, ten need 80 pixels: 80 * 100 / 96 = 83, which scales back to only 79,
  // while 84 scales back to 80. Without it, the case of exactly two widths would need a third
  // line.
  const auto hundredths = static_cast<uint16_t>(example.widthOf * letter * 100 / 96 + 1);
  // A zero width is passed on as 0, without the added 1, because it stands for a column that has
  // no width to wrap at.
  line->AppendColumn(ColumnOf(example.widthOf ? hundredths : 0, text.c_str(), example.alignment));
  EXPECT_EQ(line->GetLineHeight(96), example.lines * line->GetFontHeight());
  line->SetMetrics(2, 20, 5);
  // Once metrics are set they replace the font height: 2 + 20 + 5 = 27 units for each device line,
  // so any number of lines gives a multiple of 27.
  EXPECT_EQ(line->GetLineHeight(96) % 27, 0) << "device lines are leading, ascent and descent high";
}

INSTANTIATE_TEST_SUITE_P(Columns, LineHeightWrap, ::testing::ValuesIn(kWrapCases),
                         [](const ::testing::TestParamInfo<WrapCase>& info) { return std::string(info.param.name); });

TEST_F(OutputLineTest, APlainColumnMeasuresOneLineSpacingOnTheDevice) {
  const XiRwOutputLine line = Line();
  line->AppendColumn(ColumnOf(200, "short", kRight));
  QImage screen = Image(96);
  QImage printer = Image(300);
  EXPECT_EQ(line->MeasureHeight(&screen), QFontMetrics(Mono(), &screen).lineSpacing());
  // The font size is in points, so the same line needs more pixels on the denser image. Each
  // expectation uses metrics made for the same device as the measurement.
  EXPECT_EQ(line->MeasureHeight(&printer), QFontMetrics(Mono(), &printer).lineSpacing());
  EXPECT_GT(line->MeasureHeight(&printer), line->MeasureHeight(&screen));
}

TEST_F(OutputLineTest, AWrappedColumnWrapsAtItsWidthOnTheDevice) {
  const std::string text = "one two three four five six seven eight nine ten eleven twelve";
  const XiRwOutputLine line = Line();
  line->AppendColumn(ColumnOf(100, text.c_str(), kWrap));
  QImage screen = Image(96);
  QTextDocument document;
  // The layout gets its device before the font and the text, so that it measures the letters at
  // the image's density.
  document.documentLayout()->setPaintDevice(&screen);
  document.setDefaultFont(Mono());
  // One inch, the column's 100 hundredths, is 96 pixels on this image.
  document.setTextWidth(96);
  document.setPlainText(QString::fromStdString(text));
  EXPECT_EQ(line->MeasureHeight(&screen), static_cast<int32_t>(document.size().height()));
  // Guards the comparison above: more than three line spacings show that the text really wrapped.
  EXPECT_GT(line->MeasureHeight(&screen), 3 * QFontMetrics(Mono(), &screen).lineSpacing());
  // The same inch on a denser device holds as many letters.
  QImage dense = Image(192);
  // Letter widths and line spacings are rounded separately at each density, so the doubled height
  // can be off by a few pixels.
  EXPECT_NEAR(line->MeasureHeight(&dense), 2 * line->MeasureHeight(&screen), 12);
}

// The mark is compared with its case. Text with the lower-case mark stays plain and takes one
// line, tags included, while the exact mark turns three paragraphs into more than two lines.
TEST_F(OutputLineTest, OnlyTheExactMarkMakesRichText) {
  const char* rich = "<!DOCTYPE html><p>a</p><p>b</p><p>c</p>";
  const char* plain = "<!doctype html><p>a</p><p>b</p><p>c</p>";
  const XiRwOutputLine richLine = Line();
  richLine->AppendColumn(ColumnOf(300, rich, kLeft));
  const XiRwOutputLine plainLine = Line();
  plainLine->AppendColumn(ColumnOf(300, plain, kLeft));
  QImage image = Image(96);
  const int32_t oneLine = QFontMetrics(Mono(), &image).lineSpacing();
  EXPECT_EQ(plainLine->MeasureHeight(&image), oneLine);
  EXPECT_GT(richLine->MeasureHeight(&image), 2 * oneLine);
}

TEST_F(OutputLineTest, PaintFillsTheBackgroundDrawsInTheColumnColourAndMovesDown) {
  const XiRwOutputLine line(new XiRwOutputLineImp(XiRwOutputLineImp::kDetail, 0, Mono(), QBrush(QColor(0, 0, 255))));
  line->SetTextColor(QColor(0, 255, 0));
  line->AppendColumn(ColumnOf(100, "MMMM", kLeft, QColor(255, 0, 0)));
  line->AppendColumn(ColumnOf(100, "MMMM", kLeft));
  QImage image = Image(96);
  QPainter painter(&image);
  // Smoothed glyph edges would blend with the background, and the count below accepts only pure
  // red and pure green pixels.
  painter.setRenderHint(QPainter::TextAntialiasing, false);
  painter.setPen(QColor(1, 2, 3));
  QRectF rect(0, 10, 400, 100);
  const int32_t height = line->MeasureHeight(&image);
  line->Paint(painter, rect);
  // Paint takes the rectangle by reference and moves its top down by the painted height, so that a
  // caller can paint the next line with the same rectangle.
  EXPECT_EQ(rect.top(), 10 + height);
  EXPECT_EQ(painter.pen().color(), QColor(1, 2, 3));
  painter.end();
  int red = 0, green = 0;
  for (int y = 10; y < 10 + height; ++y)
    for (int x = 0; x < 400; ++x) {
      // The mask removes the top byte, which Format_RGB32 keeps at 0xFF.
      const QRgb pixel = image.pixel(x, y) & 0xFFFFFF;
      // The first column covers x from 0 to 95. The second starts at 99, after a gap of 3 pixels,
      // and ends before 195. Each comparison adds 1 when it holds.
      red += pixel == 0xFF0000 && x < 96;
      green += pixel == 0x00FF00 && x >= 99 && x < 99 + 96;
    }
  EXPECT_GT(red, 0) << "the first column in its own colour";
  EXPECT_GT(green, 0) << "the second in the line colour, after the gap";
  // At x = 300 both columns have ended, so only the background can have coloured the pixel.
  EXPECT_EQ(image.pixel(300, 10) & 0xFFFFFF, 0x0000FFu) << "the background fills the line's band";
  EXPECT_EQ(image.pixel(300, 10 + height - 1) & 0xFFFFFF, 0x0000FFu) << "down to the line's last row";
  EXPECT_EQ(image.pixel(300, 10 + height) & 0xFFFFFF, 0xFFFFFFu) << "the room below the line stays as it was";
  // Row 105 still lies inside the rectangle handed to Paint, which reached down to 110: the fill
  // keeps to the line's height and not to the rectangle's.
  EXPECT_EQ(image.pixel(300, 105) & 0xFFFFFF, 0xFFFFFFu);
}

// Measures on one device, then on a denser one, then on the first again. A height kept without
// regard to the device would come back wrong in the third call.
TEST_F(OutputLineTest, TheMeasuredHeightIsKeptPerDevice) {
  const XiRwOutputLine line = Line();
  line->AppendColumn(ColumnOf(100, "<!DOCTYPE html><p>x</p>", kLeft));
  QImage first = Image(96);
  QImage second = Image(300);
  const int32_t screen = line->MeasureHeight(&first);
  const int32_t dense = line->MeasureHeight(&second);
  EXPECT_NE(screen, dense);
  EXPECT_EQ(line->MeasureHeight(&first), screen);
  EXPECT_EQ(line->GetHeight(&second), dense);
}

} // namespace XiRwOutputLineTest
