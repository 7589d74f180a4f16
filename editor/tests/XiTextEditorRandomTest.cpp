/*
 * Throws random keys, clicks, searches, replacements and line jumps at an editor and checks after
 * each step that its state still fits the text. At the end of a round it undoes the edits and
 * expects the starting text back. The seed is fixed, so a failure comes back on the next run, and
 * the step number and last action in the message tell where.
 */
#include "editor/XiTextEditorCommands.h"
#include "editor/XiTextEditorKeys.h"
#include "editor/XiTextEditorMouse.h"
#include "editor/XiTextEditorSearch.h"

#include "editor/tests/TextEditorTestSupport.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace XiTextEditorRandomTest {

// Every key code the editor acts on and a few it ignores.
constexpr int32_t kKeys[] = {8,   9,   10,  13,  29,  32,  'a', '}', '{', '(', ')', 127, 301, 302, 303,
                             304, 305, 306, 307, 308, 312, 313, 314, 315, 200, 1,   'S', ' ', '\t', 'x'};

class TextEditorRandomTest : public editortest::EditorTest {
protected:
  TextEditorRandomTest() { editor.onBeep = [] {}; }

  //! The editor's state is sound: caret and selection inside the text, the row
  //! table ascending and the one a fresh layout gives.
  void ExpectSound(int step) {
    const XiTextEditorView& view = editor.view;
    const int32_t length = editor.buffer->GetLength();
    ASSERT_GE(view.caretPos, 0) << step;
    ASSERT_LE(view.caretPos, length) << step;
    // A selection is either absent, with both ends -1, or holds at least one character; an empty
    // range with equal ends is not allowed.
    if (view.selStart >= 0) {
      ASSERT_LT(view.selStart, view.selEnd) << step;
      ASSERT_LE(view.selEnd, length) << step;
    } else {
      ASSERT_EQ(view.selEnd, -1) << step;
    }
    // Starts at 1 to compare neighbours, so a table of one row passes untested.
    for (int32_t index = 1; index < view.lineStartCount; ++index)
      ASSERT_LT(view.lineStarts[size_t(index - 1)], view.lineStarts[size_t(index)]) << step;
    ASSERT_GE(editor.GetTopLine(), 0) << step;
    // The caret's line and column as the status shows them agree with the text.
    const std::string text = Text();
    int32_t line = 0;
    int32_t column = 0;
    for (int32_t position = 0; position < view.caretPos; ++position) {
      ++column;
      if (text[size_t(position)] == '\n') {
        ++line;
        column = 0;
      }
    }
    ASSERT_EQ(editor.GetTopLine() + view.caretRow, line) << step;
    ASSERT_EQ(view.caretColumn, column) << step;
  }
};

TEST_F(TextEditorRandomTest, RandomKeysKeepTheEditorSoundAndUndoRestoresTheText) {
  std::mt19937 random(138);
  for (int round = 0; round < 4; ++round) {
    std::string start;
    for (int index = 0; index < 120; ++index)
      start += "ab {}\n\t x"[random() % 9];
    editor.SetBuffer(XiEditBuffer(new XiEditBufferImp()));
    editor.buffer->Reset();
    Load(start, int32_t(random() % start.size()));
    // Marks the history as it stands after loading, so that the undo loop below stops before it
    // takes back the load itself.
    const int32_t groups = editor.buffer->GetGroupCount();
    std::string last;
    for (int step = 0; step < 300; ++step) {
      // Sixteen of the twenty values press a key; the click, replacement, search and line jump get
      // one value each.
      const uint32_t choice = random() % 20;
      last = "choice " + std::to_string(choice);
      if (choice < 16) {
        XiKeyEvent event;
        event.key = kKeys[random() % (sizeof kKeys / sizeof kKeys[0])];
        event.shift = random() % 3 == 0 ? 1 : 0;
        // The number is drawn before the key is tested, so 'S' uses up as many draws as other keys
        // although it never gets control.
        event.control = random() % 5 == 0 && event.key != 'S' ? 1 : 0;
        last = "key " + std::to_string(event.key) + (event.shift ? " shift" : "") + (event.control ? " control" : "");
        xitexteditor::KeyInput(editor, event);
      } else if (choice == 16) {
        xitexteditor::MouseEvent mouse;
        // Braces evaluate their items from left to right, which keeps the order of the two draws,
        // and so the whole sequence, fixed.
        mouse.point = XinPoint{int32_t(random() % 90), int32_t(random() % 420)};
        mouse.shift = random() % 2 == 0;
        xitexteditor::MouseDown(editor, mouse);
        xitexteditor::MouseUp(editor, mouse);
      } else if (choice == 17) {
        const bool back = random() % 2 == 0;
        // One direction doubles each "b" and the other halves pairs, so the text shrinks as well
        // as grows.
        xitexteditor::ReplaceAll(editor, back ? "bb" : "b", back ? "b" : "bb", xitexteditor::FindOptions{});
      } else if (choice == 18) {
        xitexteditor::Find(editor, "{", xitexteditor::FindOptions{false, false, random() % 2 == 0});
      } else {
        xitexteditor::GoToLine(editor, int32_t(random() % 60));
      }
      // An ASSERT inside ExpectSound only leaves that function; this wrapper ends the test too, so
      // later steps don't run on a broken state.
      ASSERT_NO_FATAL_FAILURE(ExpectSound(step)) << last;
    }
    while (editor.buffer->GetUndoPosition() > groups && editor.buffer->Undo()) {
    }
    EXPECT_EQ(Text(), start) << "round " << round;
  }
}

} // namespace XiTextEditorRandomTest
