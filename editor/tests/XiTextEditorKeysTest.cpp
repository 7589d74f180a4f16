/*
 * Feeds key codes to xitexteditor::KeyInput and checks the text, caret, selection, status and undo
 * steps that result. Load attaches a buffer and places the caret, Key or Type sends the events,
 * and the tests compare character offsets counted from 0. Tables drive the tab, brace and word
 * cases. BraceBuffer overrides the buffer's indentation rule, so that the results of Enter and the
 * closing brace can be worked out by hand.
 */
#include "editor/XiTextEditorKeys.h"

#include "editor/tests/TextEditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace XiTextEditorKeysTest {

//! A buffer whose new lines after an opening brace are indented by two more.
class BraceBuffer : public XiEditBufferImp {
public:
  // Counts the spaces that open the line holding the position; a tab ends the count. For "  if {"
  // at 6 the result is 2 + 2 = 4.
  XiString GetAutoIndent(int32_t position) override {
    int32_t start = position;
    while (start > 0 && GetChar(start - 1) != '\n')
      --start;
    int32_t spaces = 0;
    while (GetChar(start + spaces) == ' ')
      ++spaces;
    const int32_t last = position > start ? position - 1 : start;
    if (position > start && GetChar(last) == '{')
      spaces += 2;
    return XiString(std::string(static_cast<size_t>(spaces), ' ').c_str());
  }
};

class TextEditorKeysTest : public editortest::EditorTest {
protected:
  TextEditorKeysTest() { editor.onBeep = [this] { ++beeps; }; }

  // Callers pass a new buffer and do not delete it, as the handle takes it over. The modified flag
  // is cleared so that it later tells of the keys alone.
  void Load(const std::string& text, int32_t caret, XiEditBufferImp* buffer = nullptr) {
    XiEditBuffer handle(buffer ? buffer : new XiEditBufferImp());
    handle->Reset();
    ASSERT_TRUE(handle->InsertText(XiString(text.c_str()), 0, true));
    handle->SetModified(false);
    editor.SetBuffer(handle);
    editor.MoveCaretTo(caret);
  }
  void Key(int32_t code, bool shift = false, bool control = false) {
    XiKeyEvent event;
    event.key = code;
    event.shift = shift ? 1 : 0;
    event.control = control ? 1 : 0;
    EXPECT_FALSE(xitexteditor::KeyInput(editor, event));
  }
  void Type(const std::string& text) {
    for (char character : text)
      Key(static_cast<unsigned char>(character));
  }
  int32_t Caret() const { return editor.view.caretPos; }
  // The caret ends up at the second offset, even when that is the smaller one.
  void Select(int32_t from, int32_t to) {
    editor.MoveCaretTo(to);
    editor.SetSelection(from, to);
  }

  int32_t beeps = 0;
};

TEST_F(TextEditorKeysTest, EachTypedLetterIsOneUndoStep) {
  Load("", 0);
  Type("abc");
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(editor.status, "Line 1, Col 3");
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "ab");
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "a");
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "");
  EXPECT_FALSE(editor.buffer->IsEditorEditing());
}

TEST_F(TextEditorKeysTest, TypingReplacesTheSelectionInOneStep) {
  Load("hello world", 0);
  Select(0, 5);
  Type("J");
  EXPECT_EQ(Text(), "J world");
  EXPECT_EQ(Caret(), 1);
  EXPECT_FALSE(editor.HasSelection());
  // One undo must both take out the letter and bring back the deleted word.
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "hello world");
}

TEST_F(TextEditorKeysTest, OverwriteReplacesAndJoinsAtANewline) {
  Load("ab\ncd", 1);
  // Key 312 switches to overwriting. X replaces "b", Y replaces the newline and so joins the
  // lines, and Z at the end has nothing to replace.
  Key(312);
  Type("X");
  EXPECT_EQ(Text(), "aX\ncd");
  Type("Y");
  EXPECT_EQ(Text(), "aXYcd");
  editor.MoveCaretTo(5);
  Type("Z");
  EXPECT_EQ(Text(), "aXYcdZ");
}

struct TabCase {
  int32_t column;
  const char* after;
};

class TextEditorTabTest : public TextEditorKeysTest, public ::testing::WithParamInterface<TabCase> {};

TEST_P(TextEditorTabTest, TabReachesTheNextStopWithSpaces) {
  Load("abc", GetParam().column);
  Key(9);
  EXPECT_EQ(Text(), GetParam().after);
  EXPECT_EQ(editor.view.caretColumn, 4);
}

// The next stop is column 4, so the tab inserts 4 - column spaces: 4, 3, 2 and 1.
const TabCase kTabCases[] = {{0, "    abc"}, {1, "a   bc"}, {2, "ab  c"}, {3, "abc "}};
INSTANTIATE_TEST_SUITE_P(Columns, TextEditorTabTest, ::testing::ValuesIn(kTabCases));

TEST_F(TextEditorKeysTest, TabIndentsTheLinesOfABlockAndShiftTabTakesItBack) {
  Load("l1\nline2\nline3\nline4\nl5\n", 0);
  Select(5, 17); // the middle of line 2 to the middle of line 4
  Key(9);
  EXPECT_EQ(Text(), "l1\n    line2\n    line3\n    line4\nl5\n");
  EXPECT_TRUE(editor.HasSelection());
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "l1\nline2\nline3\nline4\nl5\n");
  // Offset 21 is the start of "l5"; none of that line is selected, so it is not indented.
  Select(3, 21); // up to just after the newline of line 4
  Key(9);
  EXPECT_EQ(Text(), "l1\n    line2\n    line3\n    line4\nl5\n");
}

TEST_F(TextEditorKeysTest, ShiftTabRemovesSpacesOrATabButNoLetter) {
  Load("      a\n  b\n\tc\nd\n", 0);
  // The selection ends at the start of "d". Six spaces lose four, two lose both, and the tab goes
  // as one character.
  Select(0, 15);
  Key(315, true);
  EXPECT_EQ(Text(), "  a\nb\nc\nd\n");
  // Without a selection the key leaves the line alone.
  Load("  x", 2);
  Key(315, true);
  EXPECT_EQ(Text(), "  x");
}

TEST_F(TextEditorKeysTest, EnterContinuesTheIndentationOfTheBuffer) {
  Load("  if {", 6, new BraceBuffer());
  Key(13);
  EXPECT_EQ(Text(), "  if {\n    ");
  EXPECT_EQ(editor.view.caretColumn, 4);
  EXPECT_EQ(editor.status, "Line 2, Col 4");
  Load("plain", 5);
  Key(13);
  EXPECT_EQ(Text(), "plain\n");
}

struct BraceCase {
  const char* text;
  const char* after;
};

class TextEditorBraceTest : public TextEditorKeysTest, public ::testing::WithParamInterface<BraceCase> {};

TEST_P(TextEditorBraceTest, AClosingBraceIsReindented) {
  const std::string text = GetParam().text;
  Load(text, static_cast<int32_t>(text.size()), new BraceBuffer());
  Type("}");
  EXPECT_EQ(Text(), GetParam().after);
  EXPECT_EQ(Caret(), static_cast<int32_t>(Text().size()));
  // The brace and the change of indentation are one undo step.
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), text);
}

// In the first three rows only spaces precede the caret, so the brace lands two columns left of
// the indent for the line above: 4 - 2 = 2 twice, while 0 stays 0. The letter in the fourth row
// and the tab in the fifth keep the indentation as it is.
const BraceCase kBraceCases[] = {
    {"  a {\n    ", "  a {\n  }"},
    {"    x;\n    ", "    x;\n  }"},
    {"x\n    ", "x\n}"},
    {"x\n  y ", "x\n  y }"},
    {"x\n\t  ", "x\n\t  }"},
};
INSTANTIATE_TEST_SUITE_P(Lines, TextEditorBraceTest, ::testing::ValuesIn(kBraceCases));

TEST_F(TextEditorKeysTest, UpAndDownKeepTheGoalColumn) {
  // Offset 36 is column 11 of the third line, which starts at 25. "abc" holds the caret at column
  // 3, but the goal of 11 survives and applies again on the first line.
  Load("01234567890123456789\nabc\n0123456789012345", 36);
  EXPECT_EQ(editor.view.caretColumn, 11);
  Key(301);
  EXPECT_EQ(editor.view.caretColumn, 3);
  Key(301);
  EXPECT_EQ(editor.view.caretColumn, 11);
  EXPECT_EQ(Caret(), 11);
  Key(301); // no line above
  EXPECT_EQ(Caret(), 11);
  Key(302, true);
  EXPECT_EQ(editor.view.selStart, 11);
  EXPECT_EQ(editor.view.selEnd, 24);
}

TEST_F(TextEditorKeysTest, ArrowsWithoutShiftCollapseTheSelection) {
  Load("one\ntwo\nthree\nfour", 0);
  Select(5, 10);
  // Offset 5 is column 1 of "two", which leads to column 1 of "one". Starting from the caret at 10
  // would give 6.
  Key(301); // from the selection's start
  EXPECT_EQ(Caret(), 1);
  Select(5, 10);
  editor.MoveCaretTo(5);
  // The selection now runs backwards with the caret at 5. The move still starts from 10, column 2
  // of "three", and ends at 14 + 2 = 16.
  editor.SetSelection(10, 5);
  Key(302); // from the selection's end
  EXPECT_EQ(Caret(), 16);
  Select(1, 3);
  Key(303);
  EXPECT_EQ(Caret(), 3);
  EXPECT_FALSE(editor.HasSelection());
}

TEST_F(TextEditorKeysTest, HomeEndAndTheEndsOfTheText) {
  Load("abc\ndef\nghi", 5);
  Key(308);
  EXPECT_EQ(Caret(), 7);
  Key(307, true);
  EXPECT_EQ(editor.view.selStart, 4);
  EXPECT_EQ(editor.view.selEnd, 7);
  Key(308, false, true);
  EXPECT_EQ(Caret(), 11);
  EXPECT_EQ(editor.status, "Line 3, Col 3");
  // The new selection is anchored at the caret, 11, not at the earlier selection from 4 to 7.
  Key(307, true, true);
  EXPECT_EQ(Caret(), 0);
  EXPECT_EQ(editor.view.selEnd, 11);
}

TEST_F(TextEditorKeysTest, PageDownMovesAPageOrScrollsOnlyWithControl) {
  std::string text;
  for (int line = 0; line < 10; ++line)
    text += "line" + std::to_string(line) + "\n";
  text += "end";
  Load(text, 2);
  Key(306);
  EXPECT_EQ(editor.GetTopLine(), 4);
  EXPECT_EQ(editor.status, "Line 5, Col 2");
  Key(306);
  Key(306);
  EXPECT_EQ(editor.status, "Line 11, Col 2"); // the last line, at the goal column
  editor.MoveCaretTo(0);
  const int32_t caret = Caret();
  Key(306, false, true);
  EXPECT_EQ(Caret(), caret);
  EXPECT_EQ(editor.GetTopLine(), 4);
}

struct WordCase {
  const char* text;
  int32_t from;
  int32_t key;
  int32_t stops[3];
};

class TextEditorWordTest : public TextEditorKeysTest, public ::testing::WithParamInterface<WordCase> {};

TEST_P(TextEditorWordTest, WordMovesStopAtRunEdges) {
  Load(GetParam().text, GetParam().from);
  for (int32_t stop : GetParam().stops) {
    Key(GetParam().key, false, true);
    EXPECT_EQ(Caret(), stop);
  }
}

// Each row lists the caret after three presses. The underscore belongs to the word, blanks and a
// newline are passed over together (0 to 6), and at the end of the text the caret stays at 7.
const WordCase kWordCases[] = {
    {"a_b(c)", 0, 314, {3, 4, 5}},
    {"a = b", 5, 313, {4, 2, 0}},
    {"x  \n  y", 0, 314, {6, 7, 7}},
};
INSTANTIATE_TEST_SUITE_P(Texts, TextEditorWordTest, ::testing::ValuesIn(kWordCases));

TEST_F(TextEditorKeysTest, ControlBracketFindsThePartner) {
  Load("((a))", 0);
  Key(29, false, true);
  EXPECT_EQ(Caret(), 4);
  // Nothing follows offset 5, so the bracket before the caret is matched, and the caret lands in
  // front of its partner.
  editor.MoveCaretTo(5);
  Key(29, false, true);
  EXPECT_EQ(Caret(), 0);
  Load("x()", 3);
  Key(29, false, true);
  EXPECT_EQ(Caret(), 1);
  Load("(x", 2);
  Key(29, false, true);
  EXPECT_EQ(Caret(), 2);
}

TEST_F(TextEditorKeysTest, DeleteAtTheEndBeepsAndBackspaceJoinsLines) {
  Load("ab\ncd", 5);
  Key(127);
  EXPECT_EQ(beeps, 1);
  EXPECT_EQ(Text(), "ab\ncd");
  editor.MoveCaretTo(3);
  // Backspace at 3 and delete at 2 remove the same newline; both leave the caret at 2.
  Key(8);
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(editor.view.caretColumn, 2);
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "ab\ncd");
  EXPECT_EQ(Caret(), 3);
  editor.MoveCaretTo(2);
  Key(127);
  EXPECT_EQ(Text(), "abcd");
  EXPECT_EQ(Caret(), 2);
  editor.MoveCaretTo(0);
  Key(8);
  EXPECT_EQ(Text(), "abcd");
}

TEST_F(TextEditorKeysTest, AReadOnlyEditorTakesEveryKeyAsAWritableOneDoes) {
  Load("abc", 0);
  editor.SetReadOnly(true);
  Type("x");
  EXPECT_EQ(Text(), "xabc");
  Key(13);
  EXPECT_EQ(Text(), "x\nabc");
  Key(8);
  EXPECT_EQ(Text(), "xabc");
  Key(127);
  EXPECT_EQ(Text(), "xbc");
  Key(9); // column 1: three spaces to the stop
  EXPECT_EQ(Text(), "x   bc");
  EXPECT_EQ(beeps, 0);
  EXPECT_TRUE(editor.buffer->IsModified());
  EXPECT_EQ(editor.status, "Line 1, Col 4  READONLY");
  // Each key is its own step, so this takes back just the three spaces of the tab.
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "xbc");
}

TEST_F(TextEditorKeysTest, CodesOutsideTheMapChangeNothing) {
  Load("abc", 1);
  // Comparing the group count also catches an undo step that leaves the text unchanged.
  const int32_t groups = editor.buffer->GetGroupCount();
  for (int32_t code : {1, 27, 128, 233, 255, 309, 331, 400})
    Key(code);
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Caret(), 1);
  EXPECT_EQ(editor.buffer->GetGroupCount(), groups);
}

} // namespace XiTextEditorKeysTest
