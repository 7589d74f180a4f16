/*
 * Checks what the engine draws by reading pixels of the image it paints into. Some tests compare
 * colours at chosen points, some compare whole pictures, and some put a coloured mark at each
 * line's end and see which marks an edit wipes out. Painting is triggered either directly by
 * txt_paint or as a side effect of keys and selection changes.
 */
#include "xi/te/TxtPaint.h"

#include "xi/te/tests/TxtTestSupport.h"

#include <string>

namespace {

// Has to differ from the colours the engine paints with, or a redraw would go unnoticed.
constexpr QRgb kMark = 0x00FF00;

//! Ten visible paragraphs, painted once; each line's right end carries a mark that only a redraw of the line covers.
class TxtPaintTest : public TxtTest {
protected:
  void Ten() {
    std::string value;
    for (int i = 0; i < 10; ++i)
      value += "line " + std::to_string(i) + "\n";
    // Drops the last line feed, so that the text ends with the tenth paragraph.
    value.pop_back();
    Make(1, 200, 0, value.c_str());
    // The height depends on the font's line height, which is known only after Make. Ten full lines
    // fit, so nothing scrolls during these tests.
    const XinRect rect{10, 10, 10 + 10 * text_->line_height, 210};
    txt_set_rect(text_, &rect);
    text_->clip_rect = rect;
    txt_activate(text_);
    txt_set_sel(text_, 0, 0);
  }
  // Two pixels inside the right edge, well beyond the short texts, where a redraw paints only
  // background.
  int32_t MarkX() const { return text_->rect.left + text_->text_width - 2; }
  void MarkLines() {
    for (int32_t k = 0; k < 10; ++k)
      Image().setPixel(MarkX(), LineTop(k) + 1, kMark);
  }
  std::vector<int32_t> Redrawn() const {
    std::vector<int32_t> lines;
    for (int32_t k = 0; k < 10; ++k)
      if (At(MarkX(), LineTop(k) + 1) != kMark)
        lines.push_back(k);
    return lines;
  }
};

TEST_F(TxtPaintTest, TypingIntoTheThirdLineRedrawsOnlyThatLine) {
  Ten();
  txt_set_sel(text_, text_->lines[2].start + 2, text_->lines[2].start + 2);
  MarkLines();
  Key('x');
  EXPECT_EQ(Redrawn(), (std::vector<int32_t>{2}));
  // The letter goes in at offset 2 of the line. The lines after it move by one byte in the text
  // but look the same, so they need no redraw.
  EXPECT_STREQ(text_->text + text_->lines[2].start, "lixne 2\nline 3\nline 4\nline 5\nline 6\nline 7\nline 8\nline 9");
}

TEST_F(TxtPaintTest, MovingTheCaretRedrawsNoLine) {
  Ten();
  MarkLines();
  Key(302);
  Key(303);
  Key(314);
  EXPECT_EQ(Redrawn(), (std::vector<int32_t>{}));
}

TEST_F(TxtPaintTest, ExtendingASelectionRedrawsOnlyTheLinesWhoseMarksChanged) {
  Ten();
  txt_set_sel(text_, text_->lines[4].start, text_->lines[4].start);
  MarkLines();
  Key(302, 1);
  EXPECT_EQ(Redrawn(), (std::vector<int32_t>{4}));
  MarkLines();
  Key(303, 1);
  EXPECT_EQ(Redrawn(), (std::vector<int32_t>{5}));
}

TEST_F(TxtPaintTest, ASelectionOverTwoLinesIsDrawnInvertedInTheTailAndTheHead) {
  Ten();
  const int32_t from = text_->lines[1].start + 4, to = text_->lines[2].start + 2;
  txt_set_sel(text_, from, to);
  const int32_t inverted_left = text_->rect.left + Width("line") + 1;
  // The tail of line 1 (from "line" on) and the head of line 2 (its first two characters) have the fore colour behind.
  EXPECT_EQ(At(inverted_left + 1, LineTop(1) + 1), QRgb(kFore));
  EXPECT_EQ(At(text_->rect.left + 1, LineTop(2) + 1), QRgb(kFore));
  EXPECT_EQ(At(text_->rect.left + Width("line 2") + 2, LineTop(2) + 1), QRgb(kBack));
  EXPECT_EQ(At(text_->rect.left + 1, LineTop(1) + 1), QRgb(kBack));
}

TEST_F(TxtPaintTest, APasswordDrawsTheMaskAndNeverTheText) {
  Make(0, 200, 20, "###");
  txt_paint(text_, 0, 0, 1);
  const QImage mask = Image().copy(10, 10, 200, 20);
  txt_destroy(text_);
  text_ = nullptr;
  // Both pictures have to start from the same white image, or leftovers of the first engine would
  // count as a difference.
  Image().fill(Qt::white);
  Make(0, 200, 20, "abc");
  text_->password = 1;
  txt_paint(text_, 0, 0, 1);
  EXPECT_EQ(Image().copy(10, 10, 200, 20), mask);
}

TEST_F(TxtPaintTest, TheStripBeforeTheScrollBarTakesTheBackground) {
  text_ = txt_create(window_, 200, font_, parent_, 1, 9, 0);
  text_->growable = 1;
  text_->scroll_bar = 1;
  text_->scroll_bar_width = 16;
  text_->back_color = 0x0000FF;
  const XinRect rect{10, 10, 110, 210};
  txt_set_rect(text_, &rect);
  text_->clip_rect = rect;
  txt_set_text(text_, "text");
  txt_paint(text_, 0, 0, 1);
  // The area is 200 wide; less 16 for the bar and 3 for the strip, the text gets 181. The strip is
  // columns 191 to 193.
  const int32_t strip = rect.left + text_->text_width;
  for (int32_t x = strip; x < strip + 3; ++x)
    EXPECT_EQ(At(x, 50), 0x0000FFu) << x;
}

TEST_F(TxtPaintTest, AnAreaOutsideTheClipDrawsNothing) {
  Make(1, 200, 100, "some text");
  // A coloured background makes even a plain fill visible as ink; white on white would hide it.
  text_->back_color = 0x0000FF;
  text_->clip_rect = XinRect{200, 250, 280, 390};
  txt_paint(text_, 0, 0, 1);
  EXPECT_FALSE(InkIn(0, 0, 400, 300));
}

TEST_F(TxtPaintTest, AScrolledLineShowsTheCharactersAfterTheScrolledOutOnes) {
  Make(0, 60, 20, "");
  text_->clip_rect = text_->rect;
  txt_set_text(text_, "abcdefghijklmnopqrstuvwxyz");
  // Hides "a" to "j", so drawing has to begin with "k" at the left edge, just as in the second
  // engine.
  text_->scroll_offset = 10;
  txt_paint(text_, 0, 0, 1);
  const QImage scrolled = Image().copy(10, 10, 60, 20);
  txt_destroy(text_);
  text_ = nullptr;
  Image().fill(Qt::white);
  Make(0, 60, 20, "klmnopqrstuvwxyz");
  txt_paint(text_, 0, 0, 1);
  EXPECT_EQ(Image().copy(10, 10, 60, 20), scrolled);
}

TEST_F(TxtPaintTest, AHiddenEngineDrawsNothing) {
  Make(1, 200, 100, "some text");
  text_->back_color = 0x0000FF;
  txt_set_visible(text_, 0);
  txt_paint(text_, 0, 0, 1);
  EXPECT_FALSE(InkIn(0, 0, 400, 300));
}

TEST_F(TxtPaintTest, TheAreaBelowTheLastLineIsCleared) {
  Make(1, 200, 100, "one line");
  // The image is filled with a foreign colour first, so that the background found below the line
  // must come from the painting.
  Image().fill(QColor(0x00FF00));
  txt_paint(text_, 0, 0, 1);
  EXPECT_EQ(At(100, 100), QRgb(kBack));
  EXPECT_TRUE(InkIn(10, 10, 10 + Width("one line"), 10 + text_->line_height));
}

TEST_F(TxtPaintTest, ARightJustifiedLineEndsAtTheRightEdge) {
  Make(0, 200, 20, "abc");
  text_->right_justify = 1;
  txt_paint(text_, 0, 0, 1);
  // One pixel of tolerance is left between the empty part and the text.
  EXPECT_FALSE(InkIn(10, 10, 210 - Width("abc") - 1, 30));
  EXPECT_TRUE(InkIn(210 - Width("abc"), 10, 210, 30));
}

} // namespace
