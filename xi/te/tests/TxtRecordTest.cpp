/*
 * Checks how the engine stores its text and breaks it into lines: word wrap, line feeds, line
 * limits, buffer sizes and the selection a new text gets. Most tests set a text or width and
 * compare the line starts with offsets worked out by hand. The editing test instead compares the
 * table kept up to date during typing with one built from scratch.
 */
#include "xi/te/TxtRecord.h"

#include "xi/XiObject.h"
#include "xi/te/tests/TxtTestSupport.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

class TxtRecordTest : public TxtTest {
protected:
  //! The line table equals the one a full break of the same text gives.
  void ExpectFullBreak() {
    // Copied first, because the full break below overwrites the engine's own table.
    std::vector<XI_TEXT_LINE> incremental(text_->lines, text_->lines + text_->line_count);
    txt_break_lines(text_, 0, 0, 0, 0);
    // The sizes must agree before the loop indexes both tables. A failed ASSERT leaves only this
    // helper, not the test that called it.
    ASSERT_EQ(int32_t(incremental.size()), text_->line_count);
    for (int32_t i = 0; i < text_->line_count; ++i) {
      ASSERT_EQ(incremental[size_t(i)].start, text_->lines[i].start) << i;
      ASSERT_EQ(incremental[size_t(i)].pixel_width, text_->lines[i].pixel_width) << i;
    }
  }
};

TEST_F(TxtRecordTest, AnEmptyTextHasOneLineAtTheStart) {
  Make(1, 200, 100);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{0}));
}

TEST_F(TxtRecordTest, TwoWordsWrapAfterTheSpaceThatFits) {
  Make(1, 200, 100);
  // The width holds the first word, the space and part of the second.
  text_->width = Width("alpha be") + 1;
  txt_set_text_width(text_, "alpha beta", text_->width, 0);
  // "beta" does not fit as a whole, so it moves down, and the space at 5 stays with the first
  // line.
  EXPECT_EQ(Starts(), (std::vector<int32_t>{0, 6}));
}

TEST_F(TxtRecordTest, AWordLongerThanTheWidthBreaksInsideTheWord) {
  Make(1, 200, 100);
  txt_set_text_width(text_, "abcdefghijkl", Width("abc") + 1, 0);
  ASSERT_GT(text_->line_count, 2);
  for (int32_t i = 0; i < text_->line_count; ++i) {
    // At least one character per line, however narrow the area; otherwise the breaking could not
    // advance.
    EXPECT_GE(txt_line_length(text_, i), 1);
    // A single character may be wider than the area, so the width is checked only for longer
    // lines.
    if (txt_line_length(text_, i) > 1) {
      EXPECT_LT(text_->lines[i].pixel_width, text_->text_width) << i;
    }
  }
}

TEST_F(TxtRecordTest, TwoLineFeedsGiveAnEmptyLineBetweenTheParagraphs) {
  Make(1, 200, 100, "ab\n\ncd");
  EXPECT_EQ(Starts(), (std::vector<int32_t>{0, 3, 4}));
  // The empty line's length is 1 because its line feed counts.
  EXPECT_EQ(txt_line_length(text_, 1), 1);
}

TEST_F(TxtRecordTest, LineFeedsOnAWrappingBreakAreSkippedWithTheSpaces) {
  Make(1, 200, 100);
  txt_set_text_width(text_, "alpha beta \ngamma", Width("alpha beta") + 1, 0);
  // The break after "beta" swallows the space and the line feed: "gamma" starts the next line.
  ASSERT_GE(text_->line_count, 2);
  // The space is at 10 and the line feed at 11. If the line feed counted again after the wrap, an
  // empty line would come before "gamma".
  EXPECT_EQ(text_->lines[text_->line_count - 1].start, 12);
}

TEST_F(TxtRecordTest, ALineLimitCutsTheTextAtTheStartOfTheFirstLineBeyondIt) {
  Make(1, 200, 100);
  text_->max_lines = 2;
  text_->sel_start = text_->sel_end = text_->anchor = 5;
  txt_set_text(text_, "a\nb\nc");
  // The lines start at 0, 2 and 4; with a limit of two, the text is cut at 4. The selection at 5
  // would then lie beyond the text, so it is pulled back to 4.
  EXPECT_STREQ(text_->text, "a\nb\n");
  EXPECT_EQ(text_->line_count, 2);
  EXPECT_EQ(text_->sel_end, 4);
}

TEST_F(TxtRecordTest, AFixedBufferKeepsOnlyWhatFits) {
  text_ = txt_create(window_, 200, font_, parent_, 0, 0, 0);
  text_->buffer_size = 5;
  txt_set_text(text_, "abcdefgh");
  EXPECT_STREQ(text_->text, "abcd");
  // A fixed buffer gets exactly its size; it is not rounded up as a growing one is.
  EXPECT_EQ(text_->allocated, 5);
}

TEST_F(TxtRecordTest, TheSameTextTwiceIsNotBrokenAgainUntilTheBufferShrinks) {
  Make(1, 200, 100, "one two three");
  // A width no real break would give: as long as it stays, the lines have not been broken again.
  text_->lines[0].pixel_width = 12345;
  txt_set_text(text_, "one two three");
  EXPECT_EQ(text_->lines[0].pixel_width, 12345);
  // Eight bytes leave room for seven characters and the terminating zero.
  txt_set_buffer_size(text_, 8);
  EXPECT_STREQ(text_->text, "one two");
  txt_set_text(text_, "one two");
  EXPECT_NE(text_->lines[0].pixel_width, 12345);
  EXPECT_EQ(text_->text_set, 1);
}

TEST_F(TxtRecordTest, AShrunkBufferStaysTerminated) {
  Make(1, 200, 100, "a rather long text");
  text_->growable = 0;
  txt_set_buffer_size(text_, 4);
  EXPECT_EQ(text_->allocated, 4);
  EXPECT_EQ(std::strlen(text_->text), 3u);
}

TEST_F(TxtRecordTest, AnOwnersChangeInPlaceAndAHandedOverBufferAreBrokenAgain) {
  Make(1, 200, 100, "a b");
  // Same length as before, so the write stays within the buffer. The engine cannot notice it until
  // txt_text_changed is called.
  std::strcpy(text_->text, "a\nb");
  txt_text_changed(text_, 0);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{0, 2}));
  EXPECT_STREQ(text_->saved_text, "a\nb");
  char* block = xi_tree_strdup("one\ntwo\nthree", parent_);
  txt_set_buffer(text_, block);
  // The block was allocated under parent_; handing it over makes the engine its owner in the
  // memory tree.
  EXPECT_EQ(XiTreeParentGet(block), text_);
  txt_text_changed(text_, 0);
  EXPECT_EQ(Starts(), (std::vector<int32_t>{0, 4, 8}));
  EXPECT_STREQ(text_->saved_text, "one\ntwo\nthree");
  // Typing into the handed-over buffer grows it first (it is only as large as its text).
  txt_activate(text_);
  // The text is 13 long, so 14 is one past its end; the typing still lands directly behind
  // "three".
  txt_set_sel(text_, 14, 14);
  Type("!?");
  EXPECT_STREQ(text_->text, "one\ntwo\nthree!?");
}

TEST_F(TxtRecordTest, ARectangleOnePixelHighStillShowsOneLine) {
  Make(1, 200, 1, "x");
  EXPECT_EQ(text_->visible_lines, 1);
}

TEST_F(TxtRecordTest, AScrollBarTakesItsWidthAndThreePixelsFromTheText) {
  text_ = txt_create(window_, 200, font_, parent_, 1, 7, 0);
  text_->scroll_bar = 1;
  text_->scroll_bar_width = 16;
  const XinRect rect{10, 10, 110, 210};
  txt_set_rect(text_, &rect);
  EXPECT_EQ(text_->text_width, 200 - 16 - 3);
}

TEST_F(TxtRecordTest, ABufferGrowsInStepsOf32Bytes) {
  Make(0, 200, 20);
  txt_buffer_resize(text_, 33, 0);
  // 33 bytes need a second step of 32. buffer_size keeps the requested size, and only allocated is
  // rounded up.
  EXPECT_EQ(text_->allocated, 64);
  EXPECT_EQ(text_->buffer_size, 33);
}

//! Typing into a long text breaks it again incrementally: the lines must equal a full break's.
TEST_F(TxtRecordTest, IncrementalBreakingAfterEditsEqualsAFullBreak) {
  std::string value;
  for (int i = 0; i < 60; ++i)
    value += (i % 7 == 0 ? "paragraph end\n" : "some words wrap here ");
  Make(1, 160, 200, value.c_str());
  // Without this, the line feed typed below would be refused.
  text_->cr_ok = 1;
  txt_activate(text_);
  const int32_t middle = int32_t(value.size() / 2);
  txt_set_sel(text_, middle, middle);
  Type("inserted words that push every following line along ");
  Key(8);
  Key(8);
  Key(127);
  Type("\n");
  ExpectFullBreak();
  // A backspace at the start of a line can pull its first word up onto the line before.
  for (int32_t line = 3; line < 40; line += 4) {
    const int32_t start = text_->lines[line].start;
    txt_set_sel(text_, start, start);
    // Removes the space or line feed that ended the line before, so the break has to be
    // reconsidered from an earlier line than the caret's.
    Key(8);
    ExpectFullBreak();
    // The space and the letter then push text the other way, so both directions are covered at
    // each place.
    Key(' ');
    Key('w');
    ExpectFullBreak();
  }
}

TEST_F(TxtRecordTest, ANewTextOfAnActiveSelectAllOwnerIsSelectedWholeWithTheCaretAtItsReadingEnd) {
  struct Case {
    int16_t right_justify;
    int32_t attrib;
    std::vector<int32_t> sel; // start, end, anchor
  };
  const Case cases[] = {
      {0, 0x04, {0, 5, 5}}, // the caret at the start
      {1, 0x04, {0, 5, 0}}, // the caret at the end
      {0, 0, {}},           // no owner's select-all: nothing selected
  };
  for (const Case& c : cases) {
    // Gives 4, 14 and 0, a different number for each case.
    SCOPED_TRACE(c.right_justify * 10 + c.attrib);
    txt_destroy(text_);
    Make(0, 200, 20, "old");
    XI_FIELD_DATA data{};
    data.attrib = c.attrib;
    XI_OBJ owner{};
    owner.type = XIT_FIELD;
    owner.v.field = &data;
    text_->owner = &owner;
    text_->right_justify = c.right_justify;
    txt_activate(text_);
    txt_set_sel(text_, 1, 1);
    txt_set_text(text_, "fresh");
    EXPECT_EQ(std::string(text_->text), "fresh");
    if (c.sel.empty())
      EXPECT_EQ(text_->sel_start, text_->sel_end);
    else
      EXPECT_EQ(Sel(), c.sel);
    // The owner is a local of this loop pass while the engine lives on, so the engine is
    // deactivated and the pointer cleared before the owner disappears.
    txt_deactivate(text_, 0);
    text_->owner = nullptr;
  }
}

} // namespace
