/*
 * Paints an editor into an image and checks single pixels or the number of differing pixels in a
 * character cell. The image is larger than the control and is filled with grey before painting, so
 * a pixel that is still grey was not touched. Tests change the editor's state, call Paint and only
 * then read the image, because nothing reaches it in between.
 */
#include "editor/XiTextEditorPainter.h"

#include "editor/tests/TextEditorTestApplication.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QImage>
#include <QPalette>
#include <QPainter>

#include <string>

namespace XiTextEditorPainterTest {

using editortest::Application;

// Differs from the white paper, the black frame and the black selection, so untouched pixels can
// be told from painted ones.
constexpr QRgb kOutside = 0x808080;
constexpr QRgb kWhite = 0xFFFFFF;

//! A descriptor drawn red on yellow.
class ColoredDescriptor : public XiEditDescriptor {
public:
  using XiEditDescriptor::XiEditDescriptor;
  uint32_t GetForeColor() const override { return 0xFF0000u; }
  uint32_t GetBackColor() const override { return 0xFFFF00u; }
  bool HasBackColor() const override { return true; }
};

class ColoredBuffer : public XiEditBufferImp {
public:
  // Text inserted into this buffer gets its colours from the descriptors made here.
  XiEditDescriptor* NewDescriptor(int32_t offset, int16_t levels) override {
    return new ColoredDescriptor(offset, levels);
  }
};

class TextEditorPaintTest : public ::testing::Test {
protected:
  TextEditorPaintTest() : image(320, 120, QImage::Format_RGB32) {
    // Comes before the named font is set up, since Qt needs an application object for font
    // matching and for the palette.
    Application();
    font = QFont(QStringLiteral("Liberation Mono"));
    font.setPixelSize(15); // an advance of 9 whole pixels
    editor.view.backgroundColor = kWhite;
    // Top, left, bottom, right: the control is 100 pixels high and 300 wide, which leaves grey
    // margins in the 320 by 120 image.
    editor.SetRect(XinRect{0, 0, 100, 300});
  }

  void Show(const std::string& text) {
    ASSERT_TRUE(editor.buffer->InsertText(XiString(text.c_str()), 0, true));
    Paint();
  }
  void Paint() {
    // Refilling wipes the previous picture, so a second Paint in a test cannot pass on leftovers.
    // The painter ends with this function, before any pixel is read.
    image.fill(kOutside);
    QPainter painter(&image);
    xitexteditor::Paint(painter, editor, font);
  }
  // An RGB32 image reports its pixels with alpha 0xFF; the mask removes it so that they compare
  // equal to plain colours such as kWhite.
  QRgb At(int32_t x, int32_t y) const { return image.pixel(x, y) & 0xFFFFFFu; }
  //! The pixels of the cell at the row and column that are not the colour.
  int32_t InkIn(int32_t row, int32_t column, QRgb paper) const {
    const XiTextEditorView& view = editor.view;
    const int32_t left = view.textRect.left + column * view.charWidth;
    const int32_t top = view.textRect.top + row * view.lineHeight;
    int32_t ink = 0;
    for (int32_t y = top; y < top + view.lineHeight; ++y) {
      for (int32_t x = left; x < left + view.charWidth; ++x)
        ink += At(x, y) != paper ? 1 : 0;
    }
    return ink;
  }
  //! The cell's top left pixel, below any glyph.
  QRgb Corner(int32_t row, int32_t column) const {
    const XiTextEditorView& view = editor.view;
    return At(view.textRect.left + column * view.charWidth, view.textRect.top + row * view.lineHeight);
  }

  XiTextEditorCore editor;
  QFont font;
  QImage image;
};

TEST_F(TextEditorPaintTest, UsesThePinnedMonospacedFont) {
  // QFontInfo names the font Qt really matched, while QFont would only repeat the request. A
  // substitute with another advance would shift the cells the other tests sample.
  EXPECT_EQ(QFontInfo(font).family(), QStringLiteral("Liberation Mono"));
  const XiTextMetrics metrics = xitexteditor::MetricsOf(font);
  EXPECT_GT(metrics.charWidth, 4);
  // Four letters must be exactly four cells wide; a fractional advance would let text drift out of
  // its columns.
  EXPECT_EQ(QFontMetrics(font).horizontalAdvance(QStringLiteral("WWWW")), 4 * metrics.charWidth);
}

TEST_F(TextEditorPaintTest, DrawsFrameAndBackgroundLeftOfTheScrollBarColumn) {
  Show("");
  // Right and bottom are exclusive, so the frame's last column is 299 and its last row 99.
  EXPECT_EQ(At(0, 0), 0x000000u);
  EXPECT_EQ(At(299, 50), 0x000000u);
  EXPECT_EQ(At(150, 99), 0x000000u);
  EXPECT_EQ(At(150, 50), kWhite);
  EXPECT_EQ(At(290, 50), kOutside); // the scroll bar's column is the bar's own
  EXPECT_EQ(At(310, 50), kOutside); // outside the control
  EXPECT_EQ(At(150, 110), kOutside);
}

TEST_F(TextEditorPaintTest, DrawsTextInItsCellsAndWidensTabs) {
  // The tab starts at column 2 and runs to column 4, leaving cells 2 and 3 empty and placing X in
  // cell 4.
  Show("ab\tX\nline");
  EXPECT_GT(InkIn(0, 0, kWhite), 0);
  EXPECT_GT(InkIn(0, 1, kWhite), 0);
  EXPECT_EQ(InkIn(0, 2, kWhite), 0);
  EXPECT_EQ(InkIn(0, 3, kWhite), 0);
  EXPECT_GT(InkIn(0, 4, kWhite), 0); // after the tab: the next multiple of four
  EXPECT_EQ(InkIn(0, 5, kWhite), 0);
  EXPECT_GT(InkIn(1, 3, kWhite), 0);
  EXPECT_EQ(InkIn(2, 0, kWhite), 0);
}

TEST_F(TextEditorPaintTest, SelectionIsWhiteOnBlackWithTheNewlineCell) {
  ASSERT_TRUE(editor.buffer->InsertText("ab\ncd", 0, true));
  // Offsets 1 to 4 cover "b", the newline and "c". The newline has no glyph but still gets a black
  // cell, at row 0, column 2.
  editor.view.selStart = 1;
  editor.view.selEnd = 4;
  Paint();
  EXPECT_EQ(Corner(0, 0), kWhite);
  EXPECT_EQ(Corner(0, 1), 0x000000u);
  EXPECT_EQ(Corner(0, 2), 0x000000u); // the newline's cell
  EXPECT_EQ(Corner(0, 3), kWhite);
  EXPECT_EQ(Corner(1, 0), 0x000000u);
  EXPECT_EQ(Corner(1, 1), kWhite);
  EXPECT_GT(InkIn(1, 0, 0x000000u), 0); // the glyph itself shows
}

TEST_F(TextEditorPaintTest, PiecesKeepTheirOwnColors) {
  XiEditBuffer colored(new ColoredBuffer());
  colored->Reset();
  ASSERT_TRUE(colored->InsertText("ab", 0, true));
  editor.SetBuffer(colored);
  Paint();
  EXPECT_EQ(Corner(0, 0), 0xFFFF00u);
  EXPECT_EQ(Corner(0, 1), 0xFFFF00u);
  // Past the end of the text the editor's own background shows, not the descriptor's yellow.
  EXPECT_EQ(Corner(0, 2), kWhite);
  // Green is what separates the glyph from its paper: yellow has red 255 and green 255, pure red
  // has green 0. The limits leave room for blended edge pixels, and one clearly red pixel is
  // enough.
  bool red = false;
  for (int32_t y = editor.view.textRect.top; y < editor.view.textRect.top + editor.view.lineHeight; ++y) {
    for (int32_t x = editor.view.textRect.left; x < editor.view.textRect.left + editor.view.charWidth; ++x)
      red = red || (qRed(At(x, y)) > 200 && qGreen(At(x, y)) < 100);
  }
  EXPECT_TRUE(red);
}

TEST_F(TextEditorPaintTest, ScrollsByColumnsAndLines) {
  ASSERT_TRUE(editor.buffer->InsertText("a.\nb\nc", 0, true));
  editor.leftColumn = 1;
  editor.SetTopLine(1);
  Paint();
  // The row table starts at the top line shown, and "b" begins at offset 3, after "a." and its
  // newline.
  EXPECT_EQ(editor.view.lineStarts[0], 3);
  EXPECT_EQ(InkIn(0, 0, kWhite), 0); // "b" is scrolled out to the left
  editor.leftColumn = 0;
  Paint();
  EXPECT_GT(InkIn(0, 0, kWhite), 0);
}

TEST_F(TextEditorPaintTest, TheCaretShowsOnlyWhenWantedAndAllowed) {
  Show("abc");
  editor.view.SetCaret(2, 0, 2, 2);
  // CaretOn alone draws nothing; the caret needs to be both allowed and wanted. Once both are set,
  // the next Paint shows it without another CaretOn.
  editor.CaretOn();
  Paint();
  const XinRect caret = xitexteditor::CaretRect(editor.view, editor.leftColumn);
  EXPECT_EQ(At(caret.left, caret.top + 1), kWhite);
  editor.SetCaretAllowed(true);
  editor.SetCaretWanted(true);
  Paint();
  EXPECT_TRUE(editor.view.caretShown);
  EXPECT_EQ(At(caret.left, caret.top + 1), 0x000000u);
  // The first pixel right of the caret is white again, which pins its width.
  EXPECT_EQ(At(caret.left + xitexteditor::kCaretWidth, caret.top + 1), kWhite);
  editor.SetCaretWanted(false);
  Paint();
  EXPECT_EQ(At(caret.left, caret.top + 1), kWhite);
}

TEST_F(TextEditorPaintTest, DrawsTheSplitterBoxOrBar) {
  Show("a\nb\nc\nd\ne\n");
  editor.splitAllowed = true;
  Paint();
  const QRgb face = QGuiApplication::palette().color(QPalette::Button).rgb() & 0xFFFFFFu;
  EXPECT_EQ(At(300 - 8, 4), face); // the box above the scroll bar
  EXPECT_EQ(At(150, 4), kWhite);
  // A split at 40 turns the small box into a bar across the text, and the upper pane's text now
  // ends at the split.
  editor.splitPos = 40;
  Paint();
  EXPECT_EQ(At(150, 44), face);
  EXPECT_EQ(editor.GetTextRect().bottom, 40);
}

} // namespace XiTextEditorPainterTest
