/*
 * Runs the Edit commands on an editor and follows text through the system clipboard.
 * UpdateEditCommands tells which commands are offered, and OnCommand carries one out and returns
 * whether it took it. The clipboard is shared by the whole process, so the fixture clears it
 * before each test.
 */
#include "editor/XiTextEditorCommands.h"

#include "editor/tests/TextEditorTestApplication.h"
#include "editor/tests/TextEditorTestSupport.h"

#include <gtest/gtest.h>

#include <QClipboard>
#include <QGuiApplication>

#include <string>

namespace XiTextEditorCommandsTest {

using namespace xitexteditor;

class TextEditorCommandsTest : public editortest::EditorTest {
protected:
  TextEditorCommandsTest() {
    // The application has to exist before the clipboard is asked for.
    editortest::Application();
    QGuiApplication::clipboard()->clear();
  }
};

TEST_F(TextEditorCommandsTest, CutAndPasteMoveTextThroughTheClipboard) {
  Load("one two three", 0);
  EXPECT_FALSE(UpdateEditCommands(editor).cut);
  EXPECT_FALSE(UpdateEditCommands(editor).paste);
  editor.SetSelection(4, 8);
  EXPECT_TRUE(UpdateEditCommands(editor).copy);
  EXPECT_TRUE(OnCommand(editor, kCutCommand));
  EXPECT_EQ(Text(), "one three");
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("two "));
  EXPECT_TRUE(UpdateEditCommands(editor).paste);
  editor.MoveCaretTo(9);
  EXPECT_TRUE(OnCommand(editor, kPasteCommand));
  EXPECT_EQ(Text(), "one threetwo ");
  // The caret stood at 9, the end of "one three", and the four pasted characters bring it to 13.
  EXPECT_EQ(editor.view.caretPos, 13);
  EXPECT_TRUE(OnCommand(editor, kUndoCommand));
  EXPECT_EQ(Text(), "one three");
  EXPECT_TRUE(OnCommand(editor, kRedoCommand));
  EXPECT_EQ(Text(), "one threetwo ");
  EXPECT_FALSE(OnCommand(editor, kDeleteCommand));
}

TEST_F(TextEditorCommandsTest, PasteTurnsLineEndsIntoLineFeedsAndReplacesTheSelection) {
  Load("abc", 0);
  QGuiApplication::clipboard()->setText(QStringLiteral("x\r\ny\rz\u00e9"));
  editor.SetSelection(1, 2);
  EXPECT_TRUE(OnCommand(editor, kPasteCommand));
  // The literal is split because "\xe9c" would be read as one longer hex escape.
  EXPECT_EQ(Text(), "ax\ny\nz\xe9" "c");
  // One undo restores "abc", so the removed selection and the pasted text form one group.
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(Text(), "abc");
}

TEST_F(TextEditorCommandsTest, CopyWithoutSelectionLeavesTheClipboard) {
  Load("abc", 0);
  QGuiApplication::clipboard()->setText(QStringLiteral("kept"));
  EXPECT_TRUE(OnCommand(editor, kCopyCommand));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("kept"));
  EXPECT_EQ(ToLineFeeds("a\r\r\nb\r"), "a\n\nb\n");
}

} // namespace XiTextEditorCommandsTest
