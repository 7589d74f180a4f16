/*
 * Checks searching, replacing and jumping to a line through the caret, selection, status and text
 * they leave in the editor. A search starts from the place the previous one left, so successive
 * Find calls in a test depend on each other. Default options search forward, ignore case and
 * accept matches inside words. The table-driven tests at the end of each group run one check over
 * several texts or caret moves.
 */
#include "editor/XiTextEditorSearch.h"

#include "editor/tests/TextEditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace XiTextEditorSearchTest {

using xitexteditor::FindOptions;

class TextEditorSearchTest : public editortest::EditorTest {};

TEST_F(TextEditorSearchTest, FindSelectsTheNextMatchAndGoesRound) {
  Load("Cat cat catalog cat", 1);
  FindOptions options;
  ASSERT_TRUE(xitexteditor::Find(editor, "cat", options));
  EXPECT_EQ(editor.view.selStart, 4);
  EXPECT_EQ(editor.view.caretPos, 7);
  // Whole words only: "catalog" at 8 is passed over for the "cat" at 16. The next search wraps to
  // "Cat" at 0, which matches until case counts.
  options.wholeWord = true;
  ASSERT_TRUE(xitexteditor::Find(editor, "cat", options));
  EXPECT_EQ(editor.view.selStart, 16);
  ASSERT_TRUE(xitexteditor::Find(editor, "cat", options));
  EXPECT_EQ(editor.view.selStart, 0); // round past the end
  options.matchCase = true;
  ASSERT_TRUE(xitexteditor::Find(editor, "cat", options));
  EXPECT_EQ(editor.view.selStart, 4);
}

TEST_F(TextEditorSearchTest, BackwardSearchSkipsTheMatchItStandsAfter) {
  Load("ab ab ab", 8);
  FindOptions options;
  options.backward = true;
  ASSERT_TRUE(xitexteditor::Find(editor, "ab", options));
  EXPECT_EQ(editor.view.selStart, 6);
  // This search has to go on from the start of the match at 6; from its end at 8 it would find the
  // same "ab" again.
  ASSERT_TRUE(xitexteditor::Find(editor, "ab", options));
  EXPECT_EQ(editor.view.selStart, 3);
}

TEST_F(TextEditorSearchTest, AFailedSearchChangesNothing) {
  Load("abc\ndef", 2);
  editor.SetSelection(1, 2);
  EXPECT_FALSE(xitexteditor::Find(editor, "xyz", FindOptions{}));
  // An empty pattern fails like a missing one, and neither touches the caret or the selection.
  EXPECT_FALSE(xitexteditor::Find(editor, "", FindOptions{}));
  EXPECT_EQ(editor.view.caretPos, 2);
  EXPECT_EQ(editor.view.selStart, 1);
  EXPECT_EQ(editor.view.selEnd, 2);
}

TEST_F(TextEditorSearchTest, ReplaceSelectionIsOneStep) {
  Load("one two", 0);
  EXPECT_FALSE(xitexteditor::ReplaceSelection(editor, "x"));
  EXPECT_EQ(Text(), "one two");
  ASSERT_TRUE(xitexteditor::Find(editor, "two", FindOptions{}));
  ASSERT_TRUE(xitexteditor::ReplaceSelection(editor, "three"));
  EXPECT_EQ(Text(), "one three");
  // The caret lands behind the new text: start 4 plus five letters.
  EXPECT_EQ(editor.view.caretPos, 9);
  // A single undo takes back both the removal of "two" and the insertion of "three".
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "one two");
}

struct ReplaceCase {
  const char* text;
  int32_t caret;
  const char* pattern;
  const char* replacement;
  const char* after;
  int32_t caretAfter;
};

// WithParamInterface adds the parameter to a fixture that already has its test base; TestWithParam
// would bring in a second one.
class TextEditorReplaceAllTest : public TextEditorSearchTest, public ::testing::WithParamInterface<ReplaceCase> {};

TEST_P(TextEditorReplaceAllTest, ReplacesOnceRoundTheText) {
  const ReplaceCase& param = GetParam();
  Load(param.text, param.caret);
  // ReplaceAll is expected to return true exactly when the text changes. The std::string makes
  // this compare contents, not pointers.
  EXPECT_EQ(xitexteditor::ReplaceAll(editor, param.pattern, param.replacement, FindOptions{}),
            std::string(param.text) != param.after);
  EXPECT_EQ(Text(), param.after);
  EXPECT_EQ(editor.view.caretPos, param.caretAfter);
}

// The caret keeps its place in the surrounding text, moving by the growth of the matches before
// it. In "x y x" with the caret at 5, both matches lie before it and add one each, giving 7.
const ReplaceCase kReplaceCases[] = {
    {"a-b-c", 0, "-", "+", "a+b+c", 0},
    {"a-b-c", 2, "-", "--", "a--b--c", 3},    // the match before the caret shifts it
    {"aaa", 1, "a", "aa", "aaaaaa", 2},       // the replacement holds the pattern
    {"x y x", 5, "x", "xx", "xx y xx", 7},
    {"nothing", 3, "zz", "y", "nothing", 3},
    {"abc", 1, "", "y", "abc", 1},            // an empty pattern is refused
};
INSTANTIATE_TEST_SUITE_P(Texts, TextEditorReplaceAllTest, ::testing::ValuesIn(kReplaceCases));

TEST_F(TextEditorSearchTest, ReplaceAllIsOneUndoStep) {
  Load("a a a", 0);
  ASSERT_TRUE(xitexteditor::ReplaceAll(editor, "a", "b", FindOptions{}));
  EXPECT_EQ(Text(), "b b b");
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "a a a");
}

// Every match of a long text is replaced, each once, the text after a replacement searched on from it
// (bench/texteditor_bench times it).
TEST_F(TextEditorSearchTest, ReplaceAllOverALongTextReplacesEveryMatchOnce) {
  std::string text;
  for (int line = 0; line < 8000; ++line)
    text += "value x = other x;\n";
  Load(text, 0);
  ASSERT_TRUE(xitexteditor::ReplaceAll(editor, "x", "yy", FindOptions{}));
  // There are two matches on each of 8000 lines, and each grows by one character, hence 16000
  // more. Searching inside the replacements, or missing a match, would change the sum.
  EXPECT_EQ(editor.buffer->GetLength(), static_cast<int32_t>(text.size()) + 16000);
  EXPECT_EQ(Text().substr(0, 22), "value yy = other yy;\nv");
}

TEST_F(TextEditorSearchTest, GoToLineStopsAtTheLastLine) {
  Load("l0\nl1\nl2\nl3\nl4\nl5\nl6", 0);
  xitexteditor::GoToLine(editor, 5);
  EXPECT_EQ(editor.view.caretPos, 15);
  EXPECT_EQ(editor.status, "Line 6, Col 0");
  xitexteditor::GoToLine(editor, 99);
  EXPECT_EQ(editor.view.caretPos, 18);
  EXPECT_EQ(editor.status, "Line 7, Col 0");
  editor.SetTopLine(1);
  xitexteditor::GoToLine(editor, 0);
  EXPECT_EQ(editor.view.caretPos, 0);
  EXPECT_EQ(editor.GetTopLine(), 0);
  xitexteditor::GoToLine(editor, -3);
  EXPECT_EQ(editor.view.caretPos, 0);
}

TEST_F(TextEditorSearchTest, LineAndWordAroundAPosition) {
  Load("first\nsecond word, more\n", 0);
  int32_t start = -1;
  int32_t end = -1;
  EXPECT_EQ(xitexteditor::GetLineAt(*editor.buffer, 9, &start, &end), "second word, more");
  EXPECT_EQ(start, 6);
  // The end is the newline's own offset: 6 plus the line's 17 characters, with the newline left
  // out.
  EXPECT_EQ(end, 23);
  ASSERT_TRUE(xitexteditor::WordBounds(*editor.buffer, 15, &start, &end));
  EXPECT_EQ(editor.buffer->GetText(start, end), "word");
  // A blank takes the word that ends right before it. The blank at 18 follows a comma, not a word,
  // and so finds nothing, as does offset 24 at the end of the text.
  ASSERT_TRUE(xitexteditor::WordBounds(*editor.buffer, 12, &start, &end)); // the blank after "second"
  EXPECT_EQ(editor.buffer->GetText(start, end), "second");
  ASSERT_TRUE(xitexteditor::WordBounds(*editor.buffer, 17, &start, &end));
  EXPECT_EQ(editor.buffer->GetText(start, end), ",");
  EXPECT_FALSE(xitexteditor::WordBounds(*editor.buffer, 18, &start, &end)); // blank after ","
  EXPECT_FALSE(xitexteditor::WordBounds(*editor.buffer, 24, &start, &end));
}

// Every way of moving the caret to a position shows it there, also when it was off.
struct CaretMoveCase {
  const char* name;
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  void (*move)(XiTextEditorCore& editor);
  int32_t caret;
};

const CaretMoveCase kCaretMoveCases[] = {
    {"Find", [](XiTextEditorCore& editor) { (void)xitexteditor::Find(editor, "two", FindOptions{}); }, 7},
    {"GoToLine", [](XiTextEditorCore& editor) { xitexteditor::GoToLine(editor, 1); }, 8},
    {"Undo",
     [](XiTextEditorCore& editor) {
       // The group makes the insertion one undo step, so the single Undo below takes it back and
       // puts the caret at 4.
       editor.buffer->BeginChangeGroup();
       (void)editor.buffer->InsertText(XiString("x"), 4, true);
       editor.buffer->EndChangeGroup();
       // Hidden again after the insertion, so that only the Undo can be what turns the caret on.
       editor.view.caretShown = false;
       ASSERT_TRUE(editor.buffer->Undo());
     },
     4},
    {"MoveCaretTo", [](XiTextEditorCore& editor) { editor.MoveCaretTo(3); }, 3},
};

class TextEditorCaretMoveTest : public editortest::EditorTest, public ::testing::WithParamInterface<CaretMoveCase> {};

TEST_P(TextEditorCaretMoveTest, TheCaretIsTurnedOnWhereItLands) {
  Load("one two\nthree", 0);
  editor.view.caretShown = false;
  GetParam().move(editor);
  EXPECT_EQ(editor.view.caretPos, GetParam().caret);
  EXPECT_TRUE(editor.view.caretShown);
}

// The names become part of the test names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(Cases, TextEditorCaretMoveTest, ::testing::ValuesIn(kCaretMoveCases),
                         [](const ::testing::TestParamInfo<CaretMoveCase>& info) { return info.param.name; });

} // namespace XiTextEditorSearchTest
