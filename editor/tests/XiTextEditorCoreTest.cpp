/*
 * Drives an editor core with known metrics and checks its panes, caret, status line, buffer and
 * file calls. Text goes into the attached buffer at character offsets, a layout brings the view up
 * to date, and the tests read back the view, status or buffer. Offsets, top lines and caret rows
 * count from 0, while the status counts lines from 1 and columns from 0. GoogleTest builds a new
 * fixture for each test, so no editor or folder carries over.
 */
#include "editor/XiTextEditorCore.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace XiTextEditorCoreTest {

class TextEditorCoreTest : public ::testing::Test {
protected:
  TextEditorCoreTest() {
    editor.metrics = XiTextMetrics{0, 12, 4, 8};
    // Rows are 12 + 4 = 16 pixels high. The extra 6 pixels are 5 above the text and 1 below, so
    // text runs from 15 to 79, which is 64 pixels.
    editor.SetRect(XinRect{10, 20, 10 + 6 + 16 * 4, 420}); // four whole rows in the upper pane
    editor.onStatus = [this](const std::string& text) { shown.push_back(text); };
  }

  // Appends at the end of the buffer, not at the caret. A failed ASSERT leaves just this helper,
  // and the calling test goes on.
  void Type(const std::string& text) {
    ASSERT_TRUE(editor.buffer->InsertText(XiString(text.c_str()), editor.buffer->GetLength(), true));
    editor.RecomputeLayout();
  }

  XiTextEditorCore editor;
  std::vector<std::string> shown;
};

TEST_F(TextEditorCoreTest, EachPaneKeepsItsTopLine) {
  Type("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
  editor.SetTopLine(3);
  editor.activePane = XiTextEditorCore::kLowerPane;
  EXPECT_EQ(editor.GetTopLine(), 0);
  editor.SetTopLine(6);
  editor.activePane = XiTextEditorCore::kUpperPane;
  EXPECT_EQ(editor.GetTopLine(), 3);
  editor.Relayout();
  EXPECT_EQ(editor.view.lineStarts[0], 6);
  editor.activePane = XiTextEditorCore::kLowerPane;
  editor.Relayout();
  EXPECT_EQ(editor.view.lineStarts[0], 12);
}

TEST_F(TextEditorCoreTest, TextAreaOfEachPane) {
  const XinRect whole = editor.GetTextRect();
  EXPECT_EQ(whole.top, 10 + 4 + 1);
  EXPECT_EQ(whole.left, 20 + 4);
  EXPECT_EQ(whole.bottom, editor.bottom - 1);
  EXPECT_EQ(whole.right, 420 - 16 - 1);
  // The split is measured from the top of the rectangle: the upper text ends at 40 and the lower
  // starts 7 pixels further down, at 47.
  editor.splitPos = 30;
  EXPECT_EQ(editor.GetTextRect().bottom, 10 + 30);
  editor.activePane = XiTextEditorCore::kLowerPane;
  EXPECT_EQ(editor.GetTextRect().top, 10 + 30 + 7);
  editor.hScrollHeight = 16;
  EXPECT_EQ(editor.GetTextRect().bottom, editor.bottom - 16 - 1);
}

TEST_F(TextEditorCoreTest, BottomAndRightKeepTheirMinimums) {
  editor.SetBottom(editor.rect.top + 3);
  EXPECT_EQ(editor.bottom, editor.rect.top + 40);
  editor.SetRight(editor.rect.left + 10);
  EXPECT_EQ(editor.right, editor.rect.left + 100);
  // With this flag on, the minimum acts as a floor: 500 applies at once and the later 300 cannot
  // go below it.
  editor.keepMinimumRight = true;
  editor.SetMinimumRight(500);
  EXPECT_EQ(editor.right, 500);
  editor.SetRight(300);
  EXPECT_EQ(editor.right, 500);
}

TEST_F(TextEditorCoreTest, NaturalSizeIsColumnsByRows) {
  int32_t width = 0;
  int32_t height = 0;
  editor.ComputeSize(&width, &height);
  EXPECT_EQ(width, 80 * 8);
  EXPECT_EQ(height, 20 * 16);
}

TEST_F(TextEditorCoreTest, MovingTheCaretScrollsItIntoViewAndShowsTheStatus) {
  Type("0\n1\n2\n3\n4\n5\n6\n7\n8\n9");
  editor.MoveCaretTo(15); // "7" on line 8, brought to the middle of the four rows
  EXPECT_EQ(editor.GetTopLine(), 5);
  EXPECT_EQ(editor.view.caretRow, 2);
  EXPECT_EQ(editor.status, "Line 8, Col 1");
  ASSERT_FALSE(shown.empty());
  EXPECT_EQ(shown.back(), "Line 8, Col 1");
  editor.MoveCaretTo(2); // above: the middle, but never above the first line
  EXPECT_EQ(editor.GetTopLine(), 0);
  EXPECT_EQ(editor.view.caretRow, 1);
  editor.SetReadOnly(true);
  EXPECT_EQ(shown.back(), "Line 2, Col 0  READONLY");
}

TEST_F(TextEditorCoreTest, UndoGoesThroughTheAttachedEditor) {
  Type("abc\n");
  editor.buffer->BeginChangeGroup();
  // The group makes this one undo step. Undo is called on the buffer, yet the caret and status of
  // the editor must follow.
  ASSERT_TRUE(editor.buffer->InsertText("xyz", 4, false));
  editor.buffer->EndChangeGroup();
  ASSERT_TRUE(editor.buffer->Undo());
  EXPECT_EQ(editor.buffer->GetText(0, 99), "abc\n");
  EXPECT_EQ(editor.view.caretPos, 4);
  EXPECT_EQ(editor.status, "Line 2, Col 0");
}

TEST_F(TextEditorCoreTest, ABufferThatOutlivesItsEditorForgetsIt) {
  XiEditBuffer kept;
  {
    XiTextEditorCore other;
    // The handle shares the buffer and keeps it alive past the closing brace, so it can still be
    // asked for its editor once that editor is destroyed.
    kept = other.buffer;
    EXPECT_EQ(kept->GetEditor(), &other);
  }
  EXPECT_EQ(kept->GetEditor(), nullptr);
  XiEditBuffer old = editor.buffer;
  editor.SetBuffer(kept);
  EXPECT_EQ(old->GetEditor(), nullptr);
  EXPECT_EQ(kept->GetEditor(), &editor);
}

TEST_F(TextEditorCoreTest, SetBufferResetsTheScrollAndClearEmpties) {
  Type("a\nb\nc\nd\ne\nf\n");
  editor.SetTopLine(3);
  editor.leftColumn = 2;
  XiEditBuffer other(new XiEditBufferImp());
  editor.SetBuffer(other);
  EXPECT_EQ(editor.GetTopLine(), 0);
  EXPECT_EQ(editor.leftColumn, 0);
  EXPECT_EQ(editor.status, "Line 1, Col 0");
  Type("more");
  editor.Clear();
  EXPECT_EQ(editor.buffer->GetLength(), 0);
  // Clear attaches another buffer instead of emptying this one, so a holder of the old handle
  // keeps its text.
  EXPECT_NE(editor.buffer.Get(), other.Get());
}

TEST_F(TextEditorCoreTest, AppendingRepaintsOnlyWhenTheEndIsVisible) {
  editor.Relayout();
  const int32_t before = editor.repaintCount;
  // The end of the empty text is in view, so this repaints. The result has seven lines, counting
  // the empty last one, for four rows, so "g" is then added out of sight.
  editor.AppendText("a\nb\nc\nd\ne\nf\n");
  EXPECT_EQ(editor.repaintCount, before + 1);
  editor.Relayout();
  editor.AppendText("g");
  EXPECT_EQ(editor.repaintCount, before + 1);
  EXPECT_EQ(editor.buffer->GetLength(), 13);
}

class TextEditorFileTest : public TextEditorCoreTest {
protected:
  QString PathOf(const char* name) const { return QDir(folder.path()).filePath(name); }
  // The marker tells a file that cannot be opened from an empty one.
  static std::string Contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
  }
  // The QFile destructor closes and flushes the file, so the next open sees the whole text.
  static void Write(const QString& path, const std::string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(text.data(), static_cast<qint64>(text.size())), static_cast<qint64>(text.size()));
  }

  QTemporaryDir folder;
};

TEST_F(TextEditorFileTest, LoadsEditsAndSavesTheFile) {
  const QString path = PathOf("notes.txt");
  Write(path, "first\nsecond\n");
  ASSERT_TRUE(editor.LoadFile(XiString(path)));
  ASSERT_TRUE(editor.buffer->InsertText("new ", 6, false));
  EXPECT_TRUE(editor.buffer->IsModified());
  ASSERT_TRUE(editor.SaveFile());
  EXPECT_EQ(Contents(path), "first\nnew second\n");
  EXPECT_FALSE(editor.buffer->IsModified());
}

TEST_F(TextEditorFileTest, WithoutAFileNothingIsSavedOrLoaded) {
  Type("kept");
  EXPECT_FALSE(editor.SaveFile());
  // A failed load must leave both the text and the file name as they were.
  EXPECT_FALSE(editor.LoadFile(XiString(PathOf("absent.txt"))));
  EXPECT_EQ(editor.buffer->GetText(0, 99), "kept");
  EXPECT_TRUE(editor.fileName.IsEmpty());
}

TEST_F(TextEditorFileTest, AFailedSaveIsReportedAndTheBufferStaysModified) {
  const QString path = PathOf("gone/notes.txt");
  QDir(folder.path()).mkdir("gone");
  Write(path, "old\n");
  ASSERT_TRUE(editor.LoadFile(XiString(path)));
  ASSERT_TRUE(editor.buffer->InsertText("x", 0, false));
  // With its directory gone the file cannot be created, so the save has to fail.
  ASSERT_TRUE(QDir(PathOf("gone")).removeRecursively());
  EXPECT_FALSE(editor.SaveFile());
  EXPECT_TRUE(editor.buffer->IsModified());
  EXPECT_EQ(Contents(path), "<missing>");
}

} // namespace XiTextEditorCoreTest

namespace XiTextEditorCoreTest {

TEST_F(TextEditorCoreTest, APaneWhoseLinesWereDeletedShowsTheLastLine) {
  Type("0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n");
  editor.SetTopLine(8);
  editor.Relayout();
  ASSERT_TRUE(editor.buffer->Delete(4, 16, true)); // "0\n1\n" is left
  editor.MoveCaretTo(4);
  // The caret is in view once the top line drops back to 2, so it is not centred, which would give
  // 0.
  EXPECT_EQ(editor.GetTopLine(), 2);
  EXPECT_EQ(editor.view.caretRow, 0);
  EXPECT_EQ(editor.status, "Line 3, Col 0");
}

TEST_F(TextEditorCoreTest, AClickOnTheEmptyLastLineStaysThere) {
  Type("a\nb\n");
  editor.SetTopLine(2);
  editor.Relayout();
  int32_t column = -1;
  int32_t row = -1;
  // The empty line starts at 4, the length of the text. The point is 6 pixels right of the text
  // edge at 24, yet the column stays 0.
  EXPECT_EQ(editor.view.PositionFromPoint(*editor.buffer, 30, editor.view.textRect.top + 2, &column, &row), 4);
  EXPECT_EQ(row, 0);
  EXPECT_EQ(column, 0);
}

} // namespace XiTextEditorCoreTest
