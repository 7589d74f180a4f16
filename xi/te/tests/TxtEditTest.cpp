/*
 * Feeds key, mouse, wheel and scroll bar events to a text engine and checks the selection, text,
 * scroll position and line table it ends up with. A test builds the engine in the shared text_,
 * activates it, sets a selection, then sends input through Key, Type, Mouse or txt_event. Sel()
 * gives start, end and anchor as byte offsets; the caret is the end opposite the anchor, and a
 * line feed counts as one position. Key returns 1 when the engine uses the key and 0 when it
 * leaves it to the caller. A seeded random run then checks the same state after thousands of mixed
 * events.
 */
#include "xi/te/TxtEdit.h"

#include "host/native/XinApp.h"
#include "xi/te/tests/TxtTestSupport.h"

#include <string>

namespace {

using TxtEditTest = TxtTest;

//! An active single-line engine holding the text.
class TxtLineTest : public TxtTest {
protected:
  // Each test calls this itself instead of relying on SetUp, because the starting text differs
  // from test to test.
  void Line(const char* value) {
    Make(0, 300, 20, value);
    txt_activate(text_);
  }
};

//! An active multi-line engine of three short paragraphs.
class TxtLinesTest : public TxtTest {
protected:
  // The tests below count on these offsets: the lines start at 0, 11 and 23, their line feeds
  // stand at 10 and 22, and the text ends at 28.
  void SetUp() override {
    TxtTest::SetUp();
    Make(1, 300, 100, "first line\nsecond line\nthird");
    txt_activate(text_);
  }
};

// Key codes used throughout: 301 up, 302 down, 303 right, 304 left, 306 page down, 307 Home, 308
// End, 313 word left, 314 word right. The second argument of Key is the shift state.
TEST_F(TxtLineTest, ShiftRightThenShiftLeftPastTheAnchorSwapsTheEnds) {
  Line("abcdefgh");
  txt_set_sel(text_, 2, 2);
  for (int i = 0; i < 3; ++i)
    Key(303, 1);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{2, 5, 2}));
  // The moving end goes 5, 4, 3, 2, 1 while the anchor stays at 2. Once it passes the anchor,
  // start and end trade roles, because start must never be greater than end.
  for (int i = 0; i < 4; ++i)
    Key(304, 1);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{1, 2, 2}));
}

TEST_F(TxtLineTest, RightOnASelectionCollapsesItToItsEnd) {
  Line("abcdefgh");
  txt_set_sel(text_, 2, 5);
  // The key only drops the selection: the caret lands on 5, not on 6. Left does the same at the
  // other end and lands on 2.
  EXPECT_EQ(Key(303), 1);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{5, 5, 5}));
  txt_set_sel(text_, 2, 5);
  Key(304);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{2, 2, 2}));
}

TEST_F(TxtLineTest, UpAndDownAreNotUsedByASingleLine) {
  Line("abc");
  // The 0 tells the caller that the key is still free for its own use.
  EXPECT_EQ(Key(301), 0);
  EXPECT_EQ(Key(302), 0);
}

TEST_F(TxtLineTest, BackspaceAtTheStartAndDeleteAtTheEndChangeNothing) {
  Line("abc");
  txt_set_sel(text_, 0, 0);
  // Starts at 1 so that the check proves the engine writes a 0 here and does not just leave the
  // variable alone.
  int16_t changed = 1;
  // The key counts as used even though there is nothing to delete, so the return value and the
  // changed flag have to be read separately.
  EXPECT_EQ(Key(8, 0, &changed), 1);
  EXPECT_EQ(changed, 0);
  txt_set_sel(text_, 3, 3);
  EXPECT_EQ(Key(127, 0, &changed), 1);
  EXPECT_EQ(changed, 0);
  EXPECT_STREQ(text_->text, "abc");
}

TEST_F(TxtLineTest, AReadOnlyEngineRefusesEnterAndSwallowsLetters) {
  Line("abc");
  text_->read_only = 1;
  // Enter is allowed here on purpose: the refusal below then comes from read_only and not from a
  // missing cr_ok.
  text_->cr_ok = 1;
  int16_t changed = 0;
  EXPECT_EQ(Key(13, 0, &changed), 0);
  // A letter is reported as used although nothing is typed, unlike Enter, which goes back to the
  // caller.
  EXPECT_EQ(Key('x', 0, &changed), 1);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(Key(27), 0);
  EXPECT_STREQ(text_->text, "abc");
}

TEST_F(TxtLineTest, AFixedBufferOfFiveStopsTypingAfterFourCharacters) {
  text_ = txt_create(window_, 300, font_, parent_, 0, 0, 0);
  // The size includes the terminating zero, so five bytes hold four characters.
  text_->buffer_size = 5;
  // The values run top, left, bottom, right: an area 20 high and 300 wide.
  const XinRect rect{10, 10, 30, 310};
  txt_set_rect(text_, &rect);
  text_->clip_rect = rect;
  txt_set_text(text_, "");
  txt_activate(text_);
  Type("abcdefg");
  EXPECT_STREQ(text_->text, "abcd");
}

TEST_F(TxtLineTest, TypingReplacesTheSelectionAndEscapeRestoresTheSavedText) {
  Line("hello world");
  txt_set_sel(text_, 0, 5);
  int16_t changed = 0;
  EXPECT_EQ(Key('J', 0, &changed), 1);
  EXPECT_EQ(changed, 1);
  // The five selected bytes give way to one, and the caret ends behind the new letter at 1.
  EXPECT_STREQ(text_->text, "J world");
  EXPECT_EQ(Sel(), (std::vector<int32_t>{1, 1, 1}));
  // Escape brings back the text saved before the typing. The second Escape finds nothing to
  // restore and returns 0, so the caller can use it.
  EXPECT_EQ(Key(27, 0, &changed), 1);
  EXPECT_EQ(changed, 1);
  EXPECT_STREQ(text_->text, "hello world");
  EXPECT_EQ(Key(27), 0);
}

TEST_F(TxtLineTest, ControlCharactersAndKeysAbove255AreNotTyped) {
  Line("");
  EXPECT_EQ(Key(1), 0);
  EXPECT_EQ(Key(400), 0);
  EXPECT_EQ(Key(13), 0);      // Enter only with cr_ok
  EXPECT_EQ(Key(0xE9), 1);    // a Windows-1252 letter goes in as its byte
  EXPECT_STREQ(text_->text, "\xE9");
}

TEST_F(TxtLineTest, WordLeftFromTheEndStopsOnTheSpaceBetweenTwoWords) {
  Line("ab cd");
  txt_set_sel(text_, 5, 5);
  Key(313);
  // The two directions are not mirror images: word left stops on the space at 2, behind the
  // previous word, while word right skips the space and stops at 3, where the next word begins.
  EXPECT_EQ(text_->sel_start, 2);
  txt_set_sel(text_, 0, 0);
  Key(314);
  EXPECT_EQ(text_->sel_start, 3);
}

TEST_F(TxtLineTest, HomeAndEndGoToTheEndsOfTheText) {
  Line("abcdef");
  txt_set_sel(text_, 3, 3);
  // With shift, End moves only the caret and keeps the anchor at 3. The plain Home after it drops
  // the selection and moves both ends to 0.
  Key(308, 1);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{3, 6, 3}));
  Key(307);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{0, 0, 0}));
}

TEST_F(TxtLineTest, APressPutsTheCaretAtTheNearestCharacterBoundary) {
  Line("abcdef");
  const int32_t v = text_->rect.top + 5;
  // Just right of the middle of "c": the caret goes after it.
  const int32_t middle = (Width("ab") + Width("abc")) / 2 + 1;
  Mouse(XinEventMouseDown, v, text_->rect.left + middle);
  Mouse(XinEventMouseUp, v, text_->rect.left + middle);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{3, 3, 3}));
  // The last argument is shift: this press extends from the anchor 3, left by the first click, to
  // 5 instead of placing a new caret.
  Mouse(XinEventMouseDown, v, text_->rect.left + Width("abcde") + 1, 1);
  Mouse(XinEventMouseUp, v, text_->rect.left + Width("abcde") + 1, 1);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{3, 5, 3}));
}

TEST_F(TxtLineTest, ADragSelectsFromThePressToThePoint) {
  Line("abcdef");
  const int32_t v = text_->rect.top + 5;
  Mouse(XinEventMouseDown, v, text_->rect.left + Width("a"));
  // The flag is set by the press and cleared by the release. While it is set, a mouse move extends
  // the selection.
  EXPECT_EQ(text_->selecting, 1);
  Mouse(XinEventMouseMove, v, text_->rect.left + Width("abcd"));
  Mouse(XinEventMouseUp, v, text_->rect.left + Width("abcd"));
  EXPECT_EQ(Sel(), (std::vector<int32_t>{1, 4, 1}));
  EXPECT_EQ(text_->selecting, 0);
}

TEST_F(TxtLineTest, ADoubleClickSelectsAWordAndAPressSoonAfterSelectsEverything) {
  xi_set_pref(31, 500);
  Line("one two three");
  const int32_t v = text_->rect.top + 5;
  // A point inside "two", which covers offsets 4 to 7.
  const int32_t h = text_->rect.left + Width("one t");
  Mouse(XinEventMouseDown, v, h);
  Mouse(XinEventMouseUp, v, h);
  Mouse(XinEventMouseDouble, v, h);
  Mouse(XinEventMouseUp, v, h);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{4, 7, 4}));
  // The double click starts a timer, and a press that arrives while it is running selects all 13
  // characters. That press also ends the timer, so the next one is an ordinary press again.
  EXPECT_EQ(text_->timer_set, 1);
  Mouse(XinEventMouseDown, v, h);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{0, 13, 0}));
  EXPECT_EQ(text_->timer_set, 0);
}

TEST_F(TxtLineTest, ALongTextScrollsToKeepTheCaretInView) {
  Line("");
  // The clip is a separate field, so the test narrows it along with the width.
  txt_set_width(text_, 60);
  text_->clip_rect.right = text_->rect.left + 60;
  Type("a long text that cannot fit in sixty pixels");
  EXPECT_GT(text_->scroll_offset, 0);
  // scroll_offset counts the characters hidden on the left. The full width less the width of those
  // characters is what remains to be shown, and it has to fit in 60 pixels.
  const int32_t shown = Width(text_->text) - txt_width(text_, text_->text, text_->scroll_offset);
  EXPECT_LE(shown, 60);
  Key(307);
  EXPECT_EQ(text_->scroll_offset, 0);
}

TEST_F(TxtLineTest, EndOnALongSingleLineShowsItsEndAtOnce) {
  Line("");
  txt_set_width(text_, 100);
  text_->clip_rect.right = text_->rect.left + 100;
  // Long enough that the view has to jump a great distance from offset 0 in one key press.
  const std::string value(30000, 'm');
  txt_set_text(text_, value.c_str());
  txt_set_sel(text_, 0, 0);
  Key(308);
  EXPECT_EQ(text_->sel_start, 30000);
  const int32_t shown = txt_width(text_, text_->text + text_->scroll_offset, 30000 - text_->scroll_offset);
  EXPECT_LE(shown, 100);
  // Together with the check before, this pins the offset exactly: the tail fits, but one more "m"
  // would not, so no more characters are hidden than necessary.
  EXPECT_GT(shown + Width("m"), 100);
}

TEST_F(TxtLinesTest, UpOnTheFirstLineAndDownOnTheLastLeaveTheSelection) {
  txt_set_sel(text_, 2, 2);
  // The key is used even though the caret has nowhere to go; a multi-line engine keeps the arrows
  // to itself, unlike a single-line one.
  EXPECT_EQ(Key(301), 1);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{2, 2, 2}));
  txt_set_sel(text_, 25, 25);
  EXPECT_EQ(Key(302), 1);
  EXPECT_EQ(Sel(), (std::vector<int32_t>{25, 25, 25}));
}

TEST_F(TxtLinesTest, DownKeepsTheCaretsPlaceAcrossLines) {
  txt_set_text(text_, "abcdef\nabcdef\nab");
  txt_set_sel(text_, 3, 3);
  Key(302);
  // The second line starts at 7, so column 3 is offset 10.
  EXPECT_EQ(text_->sel_start, 7 + 3);
  // The last line is shorter than the column: the caret goes to the text's end.
  txt_set_sel(text_, 12, 12);
  Key(302);
  EXPECT_EQ(text_->sel_start, 16);
  // Up starts from the caret's present place, column 2 of the last line. Column 5, where the caret
  // stood before the move down, is not remembered, so the result is 9 and not 12.
  Key(301);
  EXPECT_EQ(text_->sel_start, 7 + 2);
}

TEST_F(TxtLinesTest, UpAndDownLandInTheLineAboveOrBelowEvenPastItsText) {
  // The caret stands after "ab ", as wide as the other line's "ab" with its line feed: no place of
  // that line reaches it, so the caret takes the line's last character, its line feed.
  struct Case {
    const char* value;
    int32_t from;
    int32_t key;
    int32_t to;
  };
  const Case cases[] = {
      {"ab\nab cd", 6, 301, 2},
      {"ab cd\nab\nxyz", 3, 302, 8},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    txt_set_text(text_, c.value);
    txt_set_sel(text_, c.from, c.from);
    EXPECT_EQ(Key(c.key), 1);
    EXPECT_EQ(Sel(), (std::vector<int32_t>{c.to, c.to, c.to}));
  }
}

TEST_F(TxtLinesTest, HomeAndEndStayInTheLine) {
  txt_set_sel(text_, 14, 14);
  Key(308);
  // End stops in front of the line feed; offset 23 would already belong to the third line.
  EXPECT_EQ(text_->sel_start, 22);   // the line's line feed
  Key(307);
  EXPECT_EQ(text_->sel_start, 11);
}

TEST_F(TxtLinesTest, TheLineMarksFollowASelectionOverLines) {
  txt_set_sel(text_, 5, 14);
  EXPECT_EQ(text_->lines[0].sel_from, 5);
  EXPECT_EQ(text_->lines[0].sel_to, 11);
  EXPECT_EQ(text_->lines[0].anchor_at, 5);
  EXPECT_EQ(text_->lines[1].sel_from, 0);
  EXPECT_EQ(text_->lines[1].sel_to, 3);
  // A line without any selection holds -1, and a line that does not hold the anchor has -2 in
  // anchor_at.
  EXPECT_EQ(text_->lines[2].sel_from, -1);
  EXPECT_EQ(text_->lines[2].anchor_at, -2);
}

TEST_F(TxtLinesTest, EnterInsertsALineFeedOnlyWithCrOk) {
  txt_set_sel(text_, 5, 5);
  EXPECT_EQ(Key(13), 0);
  text_->cr_ok = 1;
  EXPECT_EQ(Key(13), 1);
  // The line feed goes in at the caret, between "first" and the space, and splits the first line
  // in two.
  EXPECT_EQ(std::string(text_->text).substr(0, 7), "first\n ");
  EXPECT_EQ(text_->line_count, 4);
}

TEST_F(TxtEditTest, TheThumbAtItsEndShowsTheLastPage) {
  std::string value;
  for (int i = 0; i < 30; ++i)
    value += "line\n";
  Make(1, 200, 60, value.c_str());
  txt_activate(text_);
  text_->scroll_bar = 1;
  // The thumb's size in thousandths of the text. The largest thumb position is therefore 1000 less
  // this value: if 6 of 30 lines showed, the size would be 200 and the last position 800.
  text_->sb_last_proportion = text_->visible_lines * 1000 / text_->line_count;
  XinEvent event{};
  event.type = XinEventControl;
  event.control.action = 5;
  event.control.position = int16_t(1000 - text_->sb_last_proportion);
  txt_event(text_, &event, 0, nullptr);
  // At the last position the view stops with a full page showing; it does not run on until only
  // the last line is left.
  EXPECT_EQ(text_->top_line, text_->line_count - text_->visible_lines);
  event.control.action = 1;
  txt_event(text_, &event, 0, nullptr);
  // Action 1 moves the view up by a single line.
  EXPECT_EQ(text_->top_line, text_->line_count - text_->visible_lines - 1);
}

TEST_F(TxtEditTest, PageDownMovesByTheVisibleLinesAndScrollsTheView) {
  std::string value;
  for (int i = 0; i < 30; ++i)
    value += "line\n";
  Make(1, 200, 60, value.c_str());
  txt_activate(text_);
  txt_set_sel(text_, 0, 0);
  Key(306);
  // Each line takes five bytes with its line feed, so this is the start of the line one page below
  // the first.
  EXPECT_EQ(text_->sel_start, text_->visible_lines * 5);
  // The caret's line is just one below the last visible line, so the view scrolls by one line
  // only, not by a page.
  EXPECT_EQ(text_->top_line, 1);
}

TEST_F(TxtLineTest, ADoubleClickDragSelectsWholeWords) {
  Line("one two three four");
  const int32_t v = text_->rect.top + 5;
  const int32_t at_two = text_->rect.left + Width("one t");
  Mouse(XinEventMouseDouble, v, at_two);
  Mouse(XinEventMouseMove, v, text_->rect.left + Width("one two th"));
  // The selection grows to the end of "three" at 13, although the mouse is only two letters into
  // that word.
  EXPECT_EQ(Sel(), (std::vector<int32_t>{4, 13, 4}));
  Mouse(XinEventMouseMove, v, text_->rect.left + 2);
  // Left of the first word the anchor changes from 4 to 7, so "two" stays selected as a whole
  // while the selection grows to the left.
  EXPECT_EQ(Sel(), (std::vector<int32_t>{0, 7, 7}));
  Mouse(XinEventMouseUp, v, text_->rect.left + 2);
  EXPECT_EQ(text_->word_selecting, 0);
}

TEST_F(TxtLineTest, ARightJustifiedLineScrollsFromTheRight) {
  Line("");
  text_->right_justify = 1;
  txt_set_width(text_, 60);
  text_->clip_rect.right = text_->rect.left + 60;
  Type("a long text that cannot fit in sixty pixels");
  // For right-justified text, scroll_offset counts the characters hidden at the right end. Typing
  // keeps the caret at that end, so nothing is hidden there.
  EXPECT_EQ(text_->scroll_offset, 0);
  Key(307);
  EXPECT_GT(text_->scroll_offset, 0);
  const int32_t length = int32_t(std::string(text_->text).size());
  // Measures the last scroll_offset characters, the ones scrolled out on the right. What is left
  // of the full width has to fit in 60 pixels.
  const int32_t hidden = txt_width(text_, text_->text + length - text_->scroll_offset, text_->scroll_offset);
  EXPECT_LE(Width(text_->text) - hidden, 60);
}

TEST_F(TxtLineTest, APasswordIsHitTestedByItsMask) {
  Line("iiii");
  text_->password = 1;
  const int32_t v = text_->rect.top + 5;
  const int32_t hash = Width("#");
  // One pixel past two mask characters gives offset 2. Measuring the narrow "i" instead of "#"
  // could give a different place.
  Mouse(XinEventMouseDown, v, text_->rect.left + 2 * hash + 1);
  Mouse(XinEventMouseUp, v, text_->rect.left + 2 * hash + 1);
  EXPECT_EQ(text_->sel_start, 2);
}

TEST_F(TxtEditTest, TheWheelScrollsAMultiLineTextByThePreferencesLines) {
  std::string value;
  for (int i = 0; i < 30; ++i)
    value += "line\n";
  Make(1, 200, 60, value.c_str());
  txt_activate(text_);
  xi_set_pref(14, 3);
  XinEvent event{};
  event.type = XinEventMouseWheel;
  // A wheel notch is 120, and a negative delta moves down the text by the three lines set above.
  event.wheel.delta = -120;
  txt_event(text_, &event, 0, nullptr);
  EXPECT_EQ(text_->top_line, 3);
  event.wheel.delta = 120;
  txt_event(text_, &event, 0, nullptr);
  txt_event(text_, &event, 0, nullptr);
  EXPECT_EQ(text_->top_line, 0);
}

TEST_F(TxtEditTest, DraggingAboveTheAreaSelectsUpwardsAndScrollsTheView) {
  std::string value;
  for (int i = 0; i < 30; ++i)
    value += "line\n";
  Make(1, 200, 60, value.c_str());
  txt_activate(text_);
  txt_scroll_lines(text_, 10);
  ASSERT_EQ(text_->top_line, 10);
  const int32_t h = text_->rect.left;
  Mouse(XinEventMouseDown, text_->rect.top + 2, h);
  const int32_t anchor = text_->sel_start;
  EXPECT_EQ(anchor, 10 * 5);
  Mouse(XinEventMouseMove, text_->rect.top - 2 * text_->line_height - 1, h);
  EXPECT_EQ(text_->anchor, anchor);
  EXPECT_EQ(text_->sel_start, 7 * 5);
  EXPECT_EQ(text_->top_line, 7);
  // Every further event above the area (the trap's repeat, the release) scrolls on from the new top.
  Mouse(XinEventMouseUp, text_->rect.top - 2 * text_->line_height - 1, h);
  // The release at the same point counts three lines up from the new top: 7 - 3 = 4, offset 20.
  // The anchor is still 50.
  EXPECT_EQ(Sel(), (std::vector<int32_t>{20, 50, 50}));
  EXPECT_EQ(text_->top_line, 4);
}

TEST_F(TxtEditTest, APressBelowTheAreaHitsTheLastLine) {
  Make(1, 200, 60, "one\ntwo");
  txt_activate(text_);
  // Too far down and at the right edge: the point is taken as the end of the last line, offset 7,
  // instead of being ignored.
  Mouse(XinEventMouseDown, text_->rect.bottom + 200, text_->rect.left + 200);
  Mouse(XinEventMouseUp, text_->rect.bottom + 200, text_->rect.left + 200);
  EXPECT_EQ(text_->sel_start, 7);
}

TEST_F(TxtEditTest, ALargerFontGivesTallerLinesAndFewerVisibleOnes) {
  Make(1, 200, 60, "some words to wrap in the area");
  // Both counts are read first because the new font changes them in place.
  const int32_t lines = text_->line_count, visible = text_->visible_lines;
  XiFont large;
  XiFont::Get(&large, 3, 20, 0, 0, 0);
  txt_set_font(text_, large);
  EXPECT_GT(text_->line_count, lines);
  EXPECT_LT(text_->visible_lines, visible);
}

//! An engine's options for a long run of mixed keys and clicks.
struct RandomCase {
  const char* name;
  int16_t multi_line, right_justify, password;
  int32_t fixed_size;   //!< 0: growable
  // 0 means no limit.
  int32_t max_lines;
  uint32_t seed = 12345;
};

const RandomCase kRandomCases[] = {
    {"MultiLine", 1, 0, 0, 0, 0},
    {"MultiLineOtherRun", 1, 0, 0, 0, 0, 3},
    {"MultiLineFixedOtherRun", 1, 0, 0, 40, 0, 1},
    {"MultiLineLimited", 1, 0, 0, 0, 4},
    {"MultiLineFixed", 1, 0, 0, 40, 0},
    {"SingleLine", 0, 0, 0, 0, 0},
    {"RightJustified", 0, 1, 0, 0, 0},
    {"Password", 0, 0, 1, 30, 0},
};

// TxtTest is a plain fixture, so the parameter interface is added beside it; TEST_P needs both.
class TxtRandomTest : public TxtTest, public ::testing::WithParamInterface<RandomCase> {};

//! The selection, the anchor, the view and the lines stay consistent, and the lines equal a full break.
TEST_P(TxtRandomTest, RandomEditingKeepsSelectionAndLinesConsistent) {
  const RandomCase& c = GetParam();
  text_ = txt_create(window_, 120, font_, parent_, c.multi_line, 0, 0);
  text_->growable = c.fixed_size ? 0 : 1;
  text_->buffer_size = c.fixed_size;
  text_->right_justify = c.right_justify;
  text_->password = c.password;
  text_->max_lines = c.max_lines;
  text_->cr_ok = 1;
  text_->back_color = kBack;
  const XinRect rect{10, 10, 90, 130};
  txt_set_rect(text_, &rect);
  text_->clip_rect = rect;
  txt_set_text(text_, "start of a text\nwith two paragraphs that wrap over several lines");
  txt_activate(text_);
  static const int32_t kKeys[] = {'a', ' ', 'W', 13, 8, 127, 301, 302, 303, 304, 305, 306, 307, 308, 313, 314, 27};
  // The fixed seed makes a run repeatable, so the step number printed by a failed check leads back
  // to the same state.
  uint32_t seed = c.seed;
  auto next = [&seed] {
    seed = seed * 1103515245u + 12345u;
    // The upper bits are used because the low bits of such a generator repeat after short cycles.
    return (seed >> 16) & 0x7FFF;
  };
  for (int step = 0; step < 3000; ++step) {
    if (next() % 10 == 0) {
      // The area is 80 high and 120 wide. Points from 20 pixels before it to 20 beyond it also
      // reach the scrolling and clamping at the edges.
      const int32_t v = text_->rect.top + int32_t(next() % 120) - 20;
      const int32_t h = text_->rect.left + int32_t(next() % 160) - 20;
      Mouse(next() % 4 == 0 ? XinEventMouseDouble : XinEventMouseDown, v, h, int16_t(next() % 2));
      Mouse(XinEventMouseMove, v + 5, h + 9);
      // Each press gets its release in the same step, so no key arrives during a drag.
      Mouse(XinEventMouseUp, v + 5, h + 9);
    } else {
      const int16_t shift = int16_t(next() % 3 == 0);
      Key(kKeys[next() % (sizeof kKeys / sizeof kKeys[0])], shift);
    }
    const int32_t length = int32_t(std::string(text_->text).size());
    ASSERT_LE(0, text_->sel_start) << step;
    ASSERT_LE(text_->sel_start, text_->sel_end) << step;
    ASSERT_LE(text_->sel_end, length) << step;
    // The anchor has to be one of the two ends, since the other end is the caret.
    ASSERT_TRUE(text_->anchor == text_->sel_start || text_->anchor == text_->sel_end) << step;
    if (c.fixed_size) {
      // Strictly less, because the terminating zero takes one byte of the buffer.
      ASSERT_LT(length, c.fixed_size) << step;
    }
    if (!c.multi_line) {
      ASSERT_LE(text_->scroll_offset, length) << step;
      continue;
    }
    ASSERT_GE(text_->top_line, 0) << step;
    ASSERT_LE(text_->top_line, std::max(0, text_->line_count - 1)) << step;
    if (c.max_lines) {
      ASSERT_LE(text_->line_count, c.max_lines) << step;
    }
    ASSERT_EQ(text_->lines[0].start, 0) << step;
    for (int32_t i = 1; i < text_->line_count; ++i)
      ASSERT_LT(text_->lines[i - 1].start, text_->lines[i].start) << step;
    ASSERT_LE(text_->lines[text_->line_count - 1].start, length) << step;
    ASSERT_EQ(Starts(), FullBreakStarts()) << step;
  }
}

INSTANTIATE_TEST_SUITE_P(Engines, TxtRandomTest, ::testing::ValuesIn(kRandomCases),
                         [](const ::testing::TestParamInfo<RandomCase>& info) { return std::string(info.param.name); });

TEST_F(TxtEditTest, AnAnchorOutsideTheSelectionIsAFatalError) {
  Make(0, 200, 20, "abcdef");
  txt_activate(text_);
  std::vector<int32_t> raised;
  // The handler captures nothing, so it reaches the local vector through this static pointer.
  static std::vector<int32_t>* sink = nullptr;
  sink = &raised;
  XinErrorHandlerSet([](int32_t code, int32_t, int32_t) -> int16_t {
    sink->push_back(code);
    return 0;
  });
  // The selection is 1 to 3 with the anchor at 2, which is neither end.
  txt_select(text_, 1, 3, 2, 1, 0, 1);
  // The handler is removed before the vector goes out of scope; a later error would otherwise
  // write through a dangling pointer.
  XinErrorHandlerSet(nullptr);
  EXPECT_EQ(raised, (std::vector<int32_t>{30301}));
}

} // namespace
