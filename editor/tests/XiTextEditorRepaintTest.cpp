// What the editor asks to paint again: a typed key its row, a new line every
// row below it, a selection change the rows whose selection changed; and the
// scroll-bar settings of the panes, the caret line brought to the middle.
#include "editor/XiTextEditorKeys.h"
#include "editor/tests/TextEditorTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace xitexteditorrepainttest {

namespace {

//! The rows (first, last) of the text area an invalid rectangle covers.
struct Rows {
  int32_t first;
  int32_t last;
  bool operator==(const Rows&) const = default;
};

class TextEditorRepaintTest : public editortest::EditorTest {
protected:
  TextEditorRepaintTest() {
    editor.onInvalidate = [this](const XinRect& area) { areas.push_back(area); };
  }
  void Key(int32_t key) {
    areas.clear();
    (void)xitexteditor::KeyInput(editor, XiKeyEvent{key, 0, 0, 0, 0});
  }
  //! The rows of the text area every rectangle asked for, joined.
  Rows Painted() const {
    const XinRect& text = editor.view.textRect;
    int32_t top = text.bottom;
    int32_t bottom = text.top;
    for (const XinRect& area : areas) {
      top = std::min(top, area.top);
      bottom = std::max(bottom, area.bottom);
    }
    return Rows{(top - text.top) / 16, (bottom - text.top + 15) / 16 - 1};
  }
  void Lines(int32_t count) {
    std::string text;
    for (int32_t line = 0; line < count; ++line)
      text += std::to_string(line % 10) + "\n";
    Load(text, 0);
    editor.UpdateContentMetrics();
  }

  std::vector<XinRect> areas;
};

TEST_F(TextEditorRepaintTest, ATypedCharacterRepaintsItsRowOnly) {
  Load("ab\ncd\nef\n", 4);
  Key('x');
  EXPECT_EQ(Text(), "ab\ncxd\nef\n");
  EXPECT_EQ(Painted(), (Rows{1, 1}));
  for (const XinRect& area : areas)
    EXPECT_LE(area.right, editor.view.textRect.right);
}

TEST_F(TextEditorRepaintTest, ANewLineRepaintsEveryRowFromItsOwnDown) {
  Load("ab\ncd\nef\n", 4);
  Key(13);
  EXPECT_EQ(Text(), "ab\nc\nd\nef\n");
  EXPECT_EQ(Painted(), (Rows{1, 3}));
  Key(8); // the line joined again
  EXPECT_EQ(Painted(), (Rows{1, 3}));
}

TEST_F(TextEditorRepaintTest, OverwritingANewlineRepaintsTheWholeControl) {
  Load("ab\ncd\nef\n", 5);
  editor.overwriteMode = true;
  Key('x');
  EXPECT_EQ(Text(), "ab\ncdxef\n");
  ASSERT_FALSE(areas.empty());
  EXPECT_TRUE(std::any_of(areas.begin(), areas.end(), [this](const XinRect& area) {
    const XinRect whole = editor.GetRect();
    return area.top == whole.top && area.left == whole.left && area.bottom == whole.bottom &&
           area.right == whole.right;
  }));
  Key('y'); // over an ordinary character: its row alone
  EXPECT_EQ(Text(), "ab\ncdxyf\n");
  EXPECT_EQ(Painted(), (Rows{1, 1}));
}

TEST_F(TextEditorRepaintTest, AnEditThatScrollsRepaintsTheWholeControl) {
  Load("0\n1\n2\n3", 7);
  Key(13); // the caret's new line lies below the four rows: it comes to their middle
  ASSERT_EQ(editor.GetTopLine(), 2);
  ASSERT_FALSE(areas.empty());
  EXPECT_EQ(areas.back().bottom, editor.GetRect().bottom);
}

TEST_F(TextEditorRepaintTest, ASelectionRepaintsTheRowsWhoseSelectionChanged) {
  Load("ab\ncd\nef\ngh\n", 0);
  areas.clear();
  editor.SetSelection(0, 1);
  EXPECT_EQ(Painted(), (Rows{0, 0}));
  areas.clear();
  editor.SetSelection(0, 7); // the end moves from row 0 to row 2
  EXPECT_EQ(Painted(), (Rows{0, 2}));
  areas.clear();
  editor.SetSelection(0, 8); // within row 2
  EXPECT_EQ(Painted(), (Rows{2, 2}));
  areas.clear();
  editor.SetSelection(0, 8);
  EXPECT_TRUE(areas.empty()) << "an unchanged selection paints nothing";
  editor.ClearSelection();
  EXPECT_EQ(Painted(), (Rows{0, 2}));
}

TEST_F(TextEditorRepaintTest, TheCaretLineComesToTheMiddle) {
  Lines(20);
  editor.Relayout();
  editor.view.MoveCaretToPosition(*editor.buffer, 30); // line 15, below the 4 rows shown
  editor.CenterCaretLine();
  EXPECT_EQ(editor.GetTopLine(), 13);
  EXPECT_EQ(editor.view.caretRow, 2);
  EXPECT_EQ(editor.status, "Line 16, Col 0");
  editor.view.MoveCaretToPosition(*editor.buffer, 2); // line 1, above
  editor.CenterCaretLine();
  EXPECT_EQ(editor.GetTopLine(), 0) << "never above the first line";
  EXPECT_EQ(editor.view.caretRow, 1);
  const int32_t top = editor.GetTopLine();
  editor.CenterCaretLine();
  EXPECT_EQ(editor.GetTopLine(), top) << "a visible caret leaves the pane";
}

// The text area is 380 pixels wide: 47 whole columns, 48 with the half-shown one.
struct ColumnCase {
  int32_t from;     // the left column before
  int32_t caret;    // the caret's column on a line of 200 characters
  int32_t expected; // the left column after
};

class TextEditorColumnScrollTest : public TextEditorRepaintTest,
                                   public ::testing::WithParamInterface<ColumnCase> {};

TEST_P(TextEditorColumnScrollTest, TheLeftColumnMovesInStepsOfTwelveUntilTheCaretIsShown) {
  Load(std::string(200, 'x') + "\n", 0);
  editor.UpdateContentMetrics();
  editor.ScrollHorizontal(4, GetParam().from);
  ASSERT_EQ(editor.leftColumn, GetParam().from);
  areas.clear();
  editor.PlaceCaret(GetParam().caret, -1);
  EXPECT_EQ(editor.leftColumn, GetParam().expected);
  EXPECT_EQ(!areas.empty(), GetParam().expected != GetParam().from) << "a scroll repaints the text area";
}

INSTANTIATE_TEST_SUITE_P(Columns, TextEditorColumnScrollTest,
                         ::testing::Values(ColumnCase{0, 47, 0}, ColumnCase{0, 48, 12}, ColumnCase{0, 50, 12},
                                           ColumnCase{0, 200, 156}, ColumnCase{156, 0, 0},
                                           ColumnCase{100, 95, 88}, ColumnCase{100, 147, 100},
                                           ColumnCase{5, 2, 0}));

TEST_F(TextEditorRepaintTest, EndOnALongLineScrollsTheColumnsAndRepaints) {
  Load(std::string(200, 'x') + "\n", 0);
  editor.UpdateContentMetrics();
  Key(XinKeyEnd);
  EXPECT_EQ(editor.leftColumn, 156);
  ASSERT_FALSE(areas.empty());
  EXPECT_LE(areas.back().top, editor.view.textRect.top);
  EXPECT_GE(areas.back().bottom, editor.view.textRect.bottom);
  Key(XinKeyHome);
  EXPECT_EQ(editor.leftColumn, 0);
  EXPECT_FALSE(areas.empty());
}

TEST_F(TextEditorRepaintTest, ACaretMovedBelowThePaneComesToItsMiddle) {
  Lines(20);
  editor.PlaceCaret(30, -1); // line 15
  EXPECT_EQ(editor.GetTopLine(), 13);
  EXPECT_EQ(editor.view.caretRow, 2);
  editor.PlaceCaret(32, -1); // the next line is still shown
  EXPECT_EQ(editor.GetTopLine(), 13);
  EXPECT_EQ(editor.view.caretRow, 3);
  editor.PlaceCaret(4, -1); // line 2, above
  EXPECT_EQ(editor.GetTopLine(), 0);
  EXPECT_EQ(editor.view.caretRow, 2);
}

TEST_F(TextEditorRepaintTest, ThePaneBarCountsTheLinesAndFourMore) {
  Lines(20);
  editor.SetTopLine(6);
  XiTextEditorBar bar = editor.VerticalBar(XiTextEditorCore::kUpperPane);
  EXPECT_EQ(bar.maximum, 24);
  EXPECT_EQ(bar.page, 4);
  EXPECT_EQ(bar.position, 6);
  editor.SetTopLine(30);
  bar = editor.VerticalBar(XiTextEditorCore::kUpperPane);
  EXPECT_EQ(editor.GetTopLine(), 20) << "pulled back into the range";
  EXPECT_EQ(bar.position, 20);
}

TEST_F(TextEditorRepaintTest, AShortTextPutsTheBarAtAHundred) {
  editor.SetRect(XinRect{0, 0, 6 + 16 * 8, 400}); // eight rows, more than the line and four
  Load("a\n", 0);
  editor.UpdateContentMetrics();
  editor.SetTopLine(1);
  const XiTextEditorBar bar = editor.VerticalBar(XiTextEditorCore::kUpperPane);
  EXPECT_EQ(bar.maximum, 100);
  EXPECT_EQ(bar.page, 100);
  EXPECT_EQ(bar.position, 0);
  EXPECT_EQ(editor.GetTopLine(), 0);
}

} // namespace

} // namespace xitexteditorrepainttest
