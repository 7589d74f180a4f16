// What the text editor's tests share: an editor with rows 16 pixels high and
// characters 8 wide whose text area (top 5, left 4) shows four whole rows.
#pragma once

#include "editor/XiTextEditorCore.h"

#include <gtest/gtest.h>

#include <string>

namespace editortest {

class EditorTest : public ::testing::Test {
protected:
  EditorTest() {
    editor.metrics = XiTextMetrics{0, 12, 4, 8};
    editor.SetRect(XinRect{0, 0, 6 + 16 * 4, 400});
  }

  //! Inserts the text into the editor's buffer and puts the caret at the position.
  void Load(const std::string& text, int32_t caret) {
    ASSERT_TRUE(editor.buffer->InsertText(XiString(text.c_str()), 0, true));
    editor.MoveCaretTo(caret);
  }
  std::string Text() { return editor.buffer->GetText(0, editor.buffer->GetLength()); }
  std::string Selected() { return editor.buffer->GetText(editor.view.selStart, editor.view.selEnd); }

  XiTextEditorCore editor;
};

} // namespace editortest
