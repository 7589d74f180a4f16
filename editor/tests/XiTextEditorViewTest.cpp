/*
 * Checks the view's table of line starts against one built character by character, then the caret,
 * click and status results that rest on it. BufferOf assembles each text from pieces so that a
 * layout has to cross piece boundaries. WalkFromStart produces the comparison table by moving the
 * pen over the whole text. A table holds the starts of the visible rows plus one closing entry,
 * and the fixture's Lay must run before caret or click calls are tested.
 */
#include "editor/XiTextEditorView.h"

#include "editor/XiEditBuffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace XiTextEditorViewTest {

// Rows 16 pixels high, characters 8 wide, three whole rows in the text area.
constexpr XiTextMetrics kMetrics{0, 12, 4, 8};
// The order is top, left, bottom, right: rows start at 5, 21 and 37, and the area ends at 53.
constexpr XinRect kTextRect{5, 4, 5 + 3 * 16, 400};

//! A buffer holding the text in several pieces: the first half stored, the
//! rest inserted in pieces of three characters from the back.
XiEditBuffer BufferOf(const std::string& text) {
  XiEditBuffer buffer(new XiEditBufferImp());
  buffer->Reset();
  const size_t half = text.size() / 2;
  buffer->AppendText(XiString(text.substr(0, half).c_str()));
  // Every insertion goes to the same offset, so working from the back lets each piece push the
  // later text right. Of ten characters five are stored, then 7 to 9 go in at 5, then 5 and 6 in
  // front of them; the min keeps that last piece out of the stored half.
  for (size_t at = text.size(); at > half;) {
    const size_t from = at - std::min<size_t>(3, at - half);
    buffer->InsertText(XiString(text.substr(from, at - from).c_str()), static_cast<int32_t>(half), true);
    at = from;
  }
  return buffer;
}

//! The table a walk from position 0 gives, character by character.
std::vector<int32_t> WalkFromStart(XiEditBufferImp& buffer, int32_t topLine, const XinRect& rect) {
  XiTextEditorView view;
  view.textRect = rect;
  view.BeginLayout(topLine, 0, kMetrics);
  const std::string text = buffer.GetText(0, buffer.GetLength());
  for (char character : text) {
    // The pen passes the character first, so NextLine sees the start of the following line, not
    // the newline.
    ++view.penPos;
    if (character == '\n' && !view.NextLine())
      break;
  }
  // A last line without a newline is closed as if it had one: "ab" has length 2 and closes at 3,
  // empty text closes at 1. After a final newline the pen already stands on the closing position.
  if (view.penPos == buffer.GetLength() && (text.empty() || text.back() != '\n'))
    ++view.penPos;
  view.RecordLineStart();
  return {view.lineStarts.begin(), view.lineStarts.begin() + view.lineStartCount};
}

struct LayoutCase {
  const char* text;
  int32_t topLine;
  std::vector<int32_t> starts;
};

class TextEditorLayoutTest : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(TextEditorLayoutTest, GivesTheTableOfAWalkFromTheStart) {
  const LayoutCase& param = GetParam();
  XiEditBuffer buffer = BufferOf(param.text);
  ASSERT_EQ(buffer->GetText(0, buffer->GetLength()), param.text);
  XiTextEditorView view;
  view.textRect = kTextRect;
  view.Layout(*buffer, param.topLine, 0, kMetrics);
  const std::vector<int32_t> table(view.lineStarts.begin(), view.lineStarts.begin() + view.lineStartCount);
  EXPECT_EQ(table, param.starts);
  EXPECT_EQ(table, WalkFromStart(*buffer, param.topLine, kTextRect));
}

const LayoutCase kLayoutCases[] = {
    {"", 0, {0, 1}},
    {"ab\n", 0, {0, 3}},
    {"ab", 0, {0, 3}},
    {"ab\ncd", 0, {0, 3, 6}},
    {"ab\ncd", 1, {3, 6}},
    {"ab\ncd", 2, {6}},
    {"ab\ncd\n", 2, {6}},
    {"ab\ncd\n", 5, {6}},
    {"a\nb\nc\nd\ne\nf\n", 0, {0, 2, 4, 6}},
    {"a\nb\nc\nd\ne\nf\n", 2, {4, 6, 8, 10}},
    {"a\nb\nc\nd\ne\nf\n", 4, {8, 10, 12}},
    {"a\nb\nc\nd\ne\nf", 5, {10, 12}},
    {"\n\n\n\n\n\n\n\n", 3, {3, 4, 5, 6}},
    {"long line with no break at all, longer than one piece", 0, {0, 54}},
};

INSTANTIATE_TEST_SUITE_P(Texts, TextEditorLayoutTest, ::testing::ValuesIn(kLayoutCases));

TEST(TextEditorLayout, AgreesWithTheWalkOnEveryTopLineOfAPiecedText) {
  std::string text;
  for (int line = 0; line < 60; ++line)
    text += std::string(static_cast<size_t>(line % 7), 'x') + (line % 5 == 0 ? "\n\n" : "\n");
  XiEditBuffer buffer = BufferOf(text);
  const int32_t lines = buffer->CountNewlines() + 1;
  // The text has 72 newlines, so its lines are 0 to 72 and the tops 73 and 74 lie past the end.
  for (int32_t top = 0; top <= lines + 1; ++top) {
    XiTextEditorView view;
    view.textRect = kTextRect;
    view.Layout(*buffer, top, 0, kMetrics);
    const std::vector<int32_t> table(view.lineStarts.begin(), view.lineStarts.begin() + view.lineStartCount);
    EXPECT_EQ(table, WalkFromStart(*buffer, top, kTextRect)) << "top line " << top;
  }
}

TEST(TextEditorLayout, FindsLineStartsAndRefusesLinesPastTheEnd) {
  XiEditBuffer buffer = BufferOf("one\ntwo\n\nfour");
  int32_t start = -1;
  EXPECT_TRUE(XiFindLineStart(*buffer, 0, &start));
  EXPECT_EQ(start, 0);
  EXPECT_TRUE(XiFindLineStart(*buffer, 3, &start));
  EXPECT_EQ(start, 9);
  EXPECT_FALSE(XiFindLineStart(*buffer, 4, &start));
  EXPECT_EQ(start, 13);
}

class TextEditorViewTest : public ::testing::Test {
protected:
  void Lay(const std::string& text, int32_t topLine) {
    buffer = BufferOf(text);
    view.textRect = kTextRect;
    view.Layout(*buffer, topLine, 0, kMetrics);
  }

  XiEditBuffer buffer;
  XiTextEditorView view;
};

TEST_F(TextEditorViewTest, ClosingEntryIsInNoRowAndTheCaretGoesBelowIt) {
  Lay("ab\n", 0);
  EXPECT_EQ(view.RowOfPosition(0), 0);
  EXPECT_EQ(view.RowOfPosition(2), 0);
  // The table is 0, 3. Position 3 closes row 0 and belongs to no row, yet the caret may stand
  // there, one row below the last.
  EXPECT_EQ(view.RowOfPosition(3), -1);
  view.MoveCaretToPosition(*buffer, 3);
  EXPECT_EQ(view.caretRow, view.lineStartCount - 1);
  EXPECT_EQ(view.caretColumn, 0);
  EXPECT_EQ(view.StatusText(0), "Line 2, Col 0");
}

TEST_F(TextEditorViewTest, EmptyTextShowsLineOneColumnZero) {
  Lay("", 0);
  view.MoveCaretToPosition(*buffer, 0);
  EXPECT_EQ(view.StatusText(0), "Line 1, Col 0");
  // The result tells whether the shown state changed, so repeating the same value gives false.
  EXPECT_TRUE(view.SetReadOnlyShown(true));
  EXPECT_FALSE(view.SetReadOnlyShown(true));
  EXPECT_EQ(view.StatusText(0), "Line 1, Col 0  READONLY");
}

TEST_F(TextEditorViewTest, PlacesTheCaretAboveAndBelowTheVisibleRows) {
  Lay("a\nbc\nd\ne\nfg\nh\ni", 2); // rows: "d\n" "e\n" "fg\n"
  view.MoveCaretToPosition(*buffer, 3);  // "c" on line 1
  EXPECT_EQ(view.caretRow, -1);
  EXPECT_EQ(view.caretColumn, 1);
  view.MoveCaretToPosition(*buffer, 4);  // the newline ending line 1
  EXPECT_EQ(view.caretRow, -1);
  EXPECT_EQ(view.caretColumn, 2);
  view.MoveCaretToPosition(*buffer, 0);
  EXPECT_EQ(view.caretRow, -2);
  EXPECT_EQ(view.StatusText(2), "Line 1, Col 0");
  view.MoveCaretToPosition(*buffer, 15); // "i" ends line 6
  EXPECT_EQ(view.caretRow, 4);
  EXPECT_EQ(view.caretColumn, 1);
  EXPECT_EQ(view.goalColumn, 1);
  EXPECT_EQ(view.StatusText(2), "Line 7, Col 1");
  view.MoveCaretToPosition(*buffer, 7);  // "e"
  EXPECT_EQ(view.caretRow, 1);
  EXPECT_EQ(view.caretColumn, 0);
}

TEST_F(TextEditorViewTest, ClicksLandOnCharacterBoundaries) {
  Lay("abc\nde", 0);
  int32_t column = -1;
  int32_t row = -1;
  const int32_t top = kTextRect.top;
  const int32_t left = kTextRect.left;
  EXPECT_EQ(view.PositionFromPoint(*buffer, left + 11, top + 1, &column, &row), 1); // nearer the right
  EXPECT_EQ(view.PositionFromPoint(*buffer, left + 300, top + 1, &column, &row), 3);
  EXPECT_EQ(column, 3); // right of the line: before its newline
  EXPECT_EQ(view.PositionFromPoint(*buffer, left - 50, top + 17, &column, &row), 4);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(view.PositionFromPoint(*buffer, left + 300, top + 17, &column, &row), 6);
  EXPECT_EQ(view.PositionFromPoint(*buffer, left, top + 200, &column, &row), 6); // below: the end
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 2);
}

TEST_F(TextEditorViewTest, AClickBelowATextEndingInANewlineGoesToTheNextRow) {
  Lay("abc\n", 0);
  int32_t column = -1;
  int32_t row = -1;
  // The closing entry 4 serves as an empty row under the text, so the click lands on row 1, column
  // 0.
  EXPECT_EQ(view.PositionFromPoint(*buffer, 0, kTextRect.top + 100, &column, &row), 4);
  EXPECT_EQ(row, 1);
  EXPECT_EQ(column, 0);
}

TEST_F(TextEditorViewTest, RowStartsAreClampedToTheTable) {
  Lay("a\nb\n", 0);
  EXPECT_EQ(view.LineStartOfRow(0), 0);
  EXPECT_EQ(view.LineStartOfRow(1), 2);
  EXPECT_EQ(view.LineStartOfRow(9), 4);
  EXPECT_EQ(view.DumpLineStarts(), "\n0\t2\t4\t\n");
  XiTextEditorView empty;
  EXPECT_EQ(empty.LineStartOfRow(3), 0);
}

TEST_F(TextEditorViewTest, ThePointBelowTheCaretStaysInsideTheTextArea) {
  Lay("a\nb\nc\nd\n", 0);
  view.MoveCaretToPosition(*buffer, 2);
  XinPoint point = view.PointBelowCaret(0);
  EXPECT_EQ(point.h, kTextRect.left);
  EXPECT_EQ(point.v, kTextRect.top + 32);
  // Column 200 would lie 1600 pixels right of the left edge, so the point is held at the right
  // edge, 400.
  view.SetCaret(6, 2, 200, 200);
  point = view.PointBelowCaret(0);
  EXPECT_EQ(point.h, kTextRect.right);
  EXPECT_EQ(point.v, kTextRect.bottom);
}

} // namespace XiTextEditorViewTest
