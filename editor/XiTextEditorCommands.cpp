/*
 * Carries out the Edit menu's commands on an editor core and reports which of them apply. The
 * edits run while the buffer's editor-editing flag is set, and cut and paste each form one change
 * group, so that a single undo takes the whole action back. Pasted text has its line ends turned
 * to line feeds before it reaches the buffer.
 */
#include "editor/XiTextEditorCommands.h"

#include "host/native/XinApp.h"
#include "host/native/XinBitmaps.h"

#include <string>

namespace xitexteditor {

namespace {

constexpr int32_t kTextFormat = 0;

//! Runs the body marked as the editor's own edit, in one change group when asked.
template <typename Body>
void Flagged(XiEditBufferImp& buffer, bool group, Body body) {
  buffer.SetEditorEditing(true);
  if (group)
    buffer.BeginChangeGroup();
  body();
  if (group)
    buffer.EndChangeGroup();
  buffer.SetEditorEditing(false);
}

std::string ClipboardText() {
  int32_t size = 0;
  void* data = XinClipboardGet(kTextFormat, &size, nullptr, 0);
  if (!data)
    return {};
  // Copied by size, so the text needs no closing zero byte, and before the block is freed.
  std::string text(static_cast<const char*>(data), static_cast<size_t>(size));
  XinMemoryFree(data);
  return text;
}

void Paste(XiTextEditorCore& editor) {
  const std::string text = ToLineFeeds(ClipboardText());
  if (text.empty())
    return;
  XiTextEditorView& view = editor.view;
  int32_t at = view.caretPos;
  Flagged(*editor.buffer, true, [&] {
    if (editor.HasSelection()) {
      // The pasted text takes the selection's place, so it goes in at the selection's start rather
      // than at the caret.
      at = view.selStart;
      (void)editor.buffer->Delete(view.selStart, view.selEnd - view.selStart, true);
      editor.ClearSelection();
    }
    (void)editor.buffer->InsertText(XiString(text.c_str()), at, true);
  });
  editor.UpdateContentMetrics();
  editor.MoveCaretTo(at + static_cast<int32_t>(text.size()));
  editor.RepaintAll();
}

} // namespace

std::string ToLineFeeds(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (size_t index = 0; index < text.size(); ++index) {
    if (text[index] != '\r') {
      result += text[index];
      continue;
    }
    // Each CR writes one line feed and swallows an LF right behind it: "a\r\nb\rc" becomes
    // "a\nb\nc", while "\r\r\n" gives two line feeds.
    result += '\n';
    if (index + 1 < text.size() && text[index + 1] == '\n')
      ++index;
  }
  return result;
}

bool OnCommand(XiTextEditorCore& editor, int32_t command) {
  XiEditBufferImp& buffer = *editor.buffer;
  switch (command) {
  case kUndoCommand:
  case kRedoCommand:
    // No change group is opened around these: Undo and Redo refuse to work while one is open.
    Flagged(buffer, false, [&] { (void)(command == kUndoCommand ? buffer.Undo() : buffer.Redo()); });
    editor.RepaintAll();
    return true;
  case kCutCommand:
  case kCopyCommand: {
    // Without a selection the command still counts as handled, and the clipboard keeps what it
    // held.
    if (!editor.HasSelection())
      return true;
    const std::string text = buffer.GetText(editor.view.selStart, editor.view.selEnd);
    XinClipboardPut(kTextFormat, static_cast<int32_t>(text.size()), text.data());
    if (command == kCutCommand)
      Flagged(buffer, true, [&] { (void)editor.DeleteSelection(); });
    return true;
  }
  case kPasteCommand: Paste(editor); return true;
  default: return false;
  }
}

EditCommandState UpdateEditCommands(const XiTextEditorCore& editor) {
  EditCommandState state;
  state.undo = state.redo = true;
  state.cut = state.copy = editor.HasSelection();
  state.paste = XinClipboardFormatAvailable(kTextFormat) != 0;
  return state;
}

} // namespace xitexteditor
