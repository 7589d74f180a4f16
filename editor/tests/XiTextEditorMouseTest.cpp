/*
 * Feeds hand-made mouse events to an editor and checks the caret, selection, scrolling and split
 * bar afterwards, along with the return value. A press leaves state in the editor that later moves
 * and the release work from, so the order of MouseDown, MouseMove and MouseUp within a test
 * matters. Expected positions are character offsets into the loaded text, with a newline counting
 * as one.
 */
#include "editor/XiTextEditorMouse.h"

#include "editor/tests/TextEditorTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace XiTextEditorMouseTest {

using xitexteditor::MouseEvent;

class TextEditorMouseTest : public editortest::EditorTest {
protected:
  void Load(const std::string& text) { EditorTest::Load(text, 0); }
  // Aims at a text cell, with 16 pixels to a row and 8 to a column. The added 3 and 1 put the
  // point inside the cell instead of on its edge: At(1, 3) gives v 24 and h 29.
  static MouseEvent At(int32_t row, int32_t column, bool shift = false, bool control = false) {
    MouseEvent event;
    event.point = XinPoint{5 + row * 16 + 3, 4 + column * 8 + 1};
    event.shift = shift;
    event.control = control;
    return event;
  }
};

TEST_F(TextEditorMouseTest, APressPlacesTheCaretAndShiftExtendsFromIt) {
  Load("hello world\nsecond line");
  EXPECT_TRUE(xitexteditor::MouseDown(editor, At(1, 3)));
  // The second line starts at offset 12, so its column 3 is 15. The status counts lines from one
  // but columns from zero.
  EXPECT_EQ(editor.view.caretPos, 15);
  EXPECT_EQ(editor.status, "Line 2, Col 3");
  EXPECT_TRUE(xitexteditor::MouseUp(editor, At(1, 3)));
  // The caret at 15 is the fixed end, so a shifted press at 6 selects 6 to 15 across the newline
  // at 11.
  EXPECT_TRUE(xitexteditor::MouseDown(editor, At(0, 6, true)));
  EXPECT_EQ(editor.view.caretPos, 15); // the caret stays
  EXPECT_EQ(Selected(), "world\nsec");
  EXPECT_FALSE(xitexteditor::MouseDown(editor, MouseEvent{XinPoint{500, 500}}));
}

TEST_F(TextEditorMouseTest, ADragOverATextShortenedSinceThePressSelectsInsideIt) {
  Load("alpha beta gamma");
  ASSERT_TRUE(xitexteditor::MouseDown(editor, At(0, 14)));
  // Delete takes a start and a count: ten characters from 4 leave a text of six. The pressed
  // offset 14 has to be pulled back to 6 before it can serve as the end of a selection.
  ASSERT_TRUE(editor.buffer->Delete(4, 10, true)); // "alphma": the press lay past the end
  EXPECT_TRUE(xitexteditor::MouseMove(editor, At(0, 2)));
  EXPECT_EQ(editor.view.selStart, 2);
  EXPECT_EQ(editor.view.selEnd, 6);
  EXPECT_EQ(Selected(), "phma");
}

TEST_F(TextEditorMouseTest, DraggingSelectsAndControlGoesByWords) {
  Load("alpha beta gamma");
  ASSERT_TRUE(xitexteditor::MouseDown(editor, At(0, 1)));
  EXPECT_TRUE(xitexteditor::MouseMove(editor, At(0, 8)));
  EXPECT_EQ(Selected(), "lpha be");
  EXPECT_TRUE(xitexteditor::MouseUp(editor, At(0, 8)));
  EXPECT_FALSE(editor.mouseCaptured);
  // With control the pressed word, 6 to 10, stays selected whichever way the drag goes. At column
  // 13 the selection grows to the end of "gamma", at column 2 it turns round and reaches back to
  // the start of "alpha".
  ASSERT_TRUE(xitexteditor::MouseDown(editor, At(0, 7, false, true)));
  EXPECT_EQ(Selected(), "beta");
  EXPECT_TRUE(xitexteditor::MouseMove(editor, At(0, 13, false, true)));
  EXPECT_EQ(Selected(), "beta gamma");
  EXPECT_TRUE(xitexteditor::MouseMove(editor, At(0, 2, false, true)));
  EXPECT_EQ(Selected(), "alpha beta");
}

TEST_F(TextEditorMouseTest, ADoubleClickSelectsTheWordAtTheCaret) {
  Load("one two, three");
  ASSERT_TRUE(xitexteditor::MouseDown(editor, At(0, 5)));
  ASSERT_TRUE(xitexteditor::MouseUp(editor, At(0, 5)));
  EXPECT_TRUE(xitexteditor::MouseDouble(editor, At(0, 5)));
  EXPECT_EQ(Selected(), "two");
  editor.ClearSelection();
  // Offset 7 is the comma directly after "two". The character at the caret wins over the word to
  // its left, so the comma is selected alone.
  editor.MoveCaretTo(7);
  EXPECT_TRUE(xitexteditor::MouseDouble(editor, At(0, 7)));
  EXPECT_EQ(Selected(), ",");
}

TEST_F(TextEditorMouseTest, ARightPressInsideTheSelectionKeepsIt) {
  Load("abcdef");
  editor.SetSelection(1, 4);
  MouseEvent inside = At(0, 2);
  inside.button = 1;
  // A press of button 1 returns false in both places, even where it has moved the caret and
  // dropped the selection.
  EXPECT_FALSE(xitexteditor::MouseDown(editor, inside));
  EXPECT_EQ(Selected(), "bcd");
  MouseEvent outside = At(0, 5);
  outside.button = 1;
  EXPECT_FALSE(xitexteditor::MouseDown(editor, outside));
  EXPECT_FALSE(editor.HasSelection());
  EXPECT_EQ(editor.view.caretPos, 5);
}

TEST_F(TextEditorMouseTest, APressOfAnotherButtonIsTakenAndChangesNothing) {
  Load("abcdef");
  editor.SetSelection(1, 4);
  MouseEvent middle = At(0, 5);
  middle.button = 2;
  EXPECT_TRUE(xitexteditor::MouseDown(editor, middle));
  EXPECT_EQ(Selected(), "bcd");
  EXPECT_FALSE(editor.mouseCaptured);
}

TEST_F(TextEditorMouseTest, DraggingBelowTheTextScrollsDown) {
  std::string text;
  for (int line = 0; line < 12; ++line)
    text += "line\n";
  Load(text);
  ASSERT_TRUE(xitexteditor::MouseDown(editor, At(0, 0)));
  MouseEvent below = At(0, 0);
  below.point.v = editor.view.textRect.bottom + 40; // far out: a line on every other repeat
  // The pointer stays still; repeating the same move is what drives the scrolling, and the
  // selection grows along with it.
  for (int repeat = 0; repeat < 6; ++repeat)
    EXPECT_TRUE(xitexteditor::MouseMove(editor, below));
  EXPECT_GT(editor.GetTopLine(), 1);
  EXPECT_TRUE(editor.HasSelection());
}

TEST_F(TextEditorMouseTest, TheWheelScrollsThePaneUnderThePointer) {
  Load("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
  editor.splitPos = 30;
  MouseEvent lower = At(0, 0);
  // With the split at 30, v 50 lies in the lower pane. Only that pane scrolls, and the upper one
  // stays active: the wheel does not move the focus.
  lower.point.v = 50;
  lower.delta = -1;
  EXPECT_TRUE(xitexteditor::MouseWheel(editor, lower));
  EXPECT_EQ(editor.lowerTopLine, 1);
  EXPECT_EQ(editor.upperTopLine, 0);
  EXPECT_EQ(editor.activePane, XiTextEditorCore::kUpperPane);
  MouseEvent gap = lower;
  // Just below the split, 33 belongs to neither pane, yet the wheel event still returns true.
  gap.point.v = 33;
  EXPECT_TRUE(xitexteditor::MouseWheel(editor, gap));
  EXPECT_EQ(xitexteditor::PaneAt(editor, 33), -1);
  MouseEvent upper = lower;
  upper.point.v = 10;
  upper.delta = 1;
  EXPECT_TRUE(xitexteditor::MouseWheel(editor, upper)); // already at the top
  EXPECT_EQ(editor.upperTopLine, 0);
}

TEST_F(TextEditorMouseTest, ThePressOnTheSplitterDragsIt) {
  Load("a\nb\n");
  editor.splitAllowed = true;
  // The fields run top, left, bottom, right, so the press at v 3, h 390 falls inside.
  editor.splitterRect = XinRect{1, 383, 7, 399};
  MouseEvent press;
  press.point = XinPoint{3, 390};
  EXPECT_TRUE(xitexteditor::MouseDown(editor, press));
  EXPECT_TRUE(editor.splitDragging);
  press.point.v = 40;
  EXPECT_TRUE(xitexteditor::MouseMove(editor, press));
  EXPECT_EQ(editor.splitPos, 40);
  // A position far below the control is refused and the split keeps its last good value, 40, which
  // the release then leaves in place.
  press.point.v = 900;
  EXPECT_FALSE(xitexteditor::MouseMove(editor, press));
  EXPECT_TRUE(xitexteditor::MouseUp(editor, press));
  EXPECT_FALSE(editor.splitDragging);
  EXPECT_EQ(editor.splitPos, 40);
}

} // namespace XiTextEditorMouseTest
