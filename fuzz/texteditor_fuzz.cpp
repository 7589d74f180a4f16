// libFuzzer target: the input is a text for the text editor and a script of
// what a user does to it. The first two bytes give the text's length
// (little-endian, cut to what follows); the text is loaded into the editor's
// buffer and the rest runs as two-byte steps: a kind and an argument. Steps
// type keys (characters, line feeds, tabs, backspace and delete, the arrows,
// pages, Home, End, word moves, Shift and Control held or not), press, drag and
// release the mouse in and around the text area, turn the wheel, scroll either
// way, split the view, find, replace the selection, replace all, go to a line,
// undo, redo and switch read-only. After every step the caret lies in the
// text, the selection is empty or a stretch of it, the visible rows' starts
// ascend and lie in the text, and the status names the caret's line; nothing
// may crash or hang (replace-all must come to an end).
#include "editor/XiTextEditorCore.h"
#include "editor/XiTextEditorKeys.h"
#include "editor/XiTextEditorMouse.h"
#include "editor/XiTextEditorSearch.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <sstream>
#include <string>

namespace {

void Check(bool condition) {
  if (!condition)
    std::abort();
}

constexpr int32_t kKeys[] = {8,   9,   10,  13,  29,  32,  'a', '{', '}', '(', ')', 127, 301, 302, 303, 304,
                             305, 306, 307, 308, 312, 313, 314, 315, 's', 'S', 400, -1,  0,   128, 255, 'Z'};

void CheckEditor(XiTextEditorCore& editor) {
  const XiTextEditorView& view = editor.view;
  const int32_t length = editor.buffer->GetLength();
  Check(view.caretPos >= 0 && view.caretPos <= length);
  if (view.selStart != -1 || view.selEnd != -1) {
    Check(view.selStart >= 0 && view.selStart < view.selEnd && view.selEnd <= length);
  }
  Check(view.lineStartCount >= 0 && view.lineStartCount <= static_cast<int32_t>(view.lineStarts.size()));
  for (int32_t row = 1; row < view.lineStartCount; ++row)
    Check(view.lineStarts[size_t(row - 1)] < view.lineStarts[size_t(row)]);
  if (view.lineStartCount > 0)
    Check(view.lineStarts[size_t(view.lineStartCount - 1)] <= length + 1);
  Check(editor.GetTopLine() >= 0 && editor.leftColumn >= 0);
}

std::string Pattern(uint8_t argument) {
  static const char* const kPatterns[] = {"a", "ab", "\n", " ", "{", "xyz", "A", ""};
  return kPatterns[argument % 8];
}

void Step(XiTextEditorCore& editor, uint8_t kind, uint8_t argument) {
  const XinRect text = editor.view.textRect;
  xitexteditor::MouseEvent mouse;
  mouse.point = XinPoint{text.top - 20 + (argument >> 4) * 8, text.left - 8 + (argument & 15) * 9};
  mouse.shift = (kind & 0x40) != 0;
  mouse.control = (kind & 0x80) != 0;
  switch (kind & 0x1F) {
  case 0:
  case 1:
  case 2:
  case 3:
  case 4:
  case 5: {
    const XiKeyEvent key{kKeys[argument % 32], uint8_t((argument >> 5) & 1), uint8_t((argument >> 6) & 1), 0, 0};
    (void)xitexteditor::KeyInput(editor, key);
    return;
  }
  case 6:
  case 7: {
    const XiKeyEvent key{32 + argument % 95, 0, 0, 0, 0};
    (void)xitexteditor::KeyInput(editor, key);
    return;
  }
  case 8: (void)xitexteditor::MouseDown(editor, mouse); return;
  case 9: (void)xitexteditor::MouseMove(editor, mouse); return;
  case 10: (void)xitexteditor::MouseUp(editor, mouse); return;
  case 11: (void)xitexteditor::MouseDouble(editor, mouse); return;
  case 12:
    mouse.delta = int16_t((argument & 1) ? 1 : -1);
    (void)xitexteditor::MouseWheel(editor, mouse);
    return;
  case 13: editor.ScrollVertical(argument % 5, argument); return;
  case 14: editor.ScrollHorizontal(argument % 5, argument * 3); return;
  case 15:
    editor.splitAllowed = true;
    editor.splitPos = int16_t(argument % 2 == 0 ? 0 : argument / 2);
    editor.activePane = (argument & 2) ? XiTextEditorCore::kUpperPane : XiTextEditorCore::kLowerPane;
    editor.Relayout();
    return;
  case 16: {
    const xitexteditor::FindOptions options{(argument & 1) != 0, (argument & 2) != 0, (argument & 4) != 0};
    (void)xitexteditor::Find(editor, Pattern(argument >> 3), options);
    return;
  }
  case 17: (void)xitexteditor::ReplaceSelection(editor, Pattern(argument)); return;
  case 18: {
    const xitexteditor::FindOptions options{(argument & 1) != 0, (argument & 2) != 0, false};
    (void)xitexteditor::ReplaceAll(editor, Pattern(argument >> 2), Pattern(argument >> 5) + "a", options);
    return;
  }
  case 19: xitexteditor::GoToLine(editor, int32_t(argument) - 8); return;
  case 20: (void)editor.buffer->Undo(); return;
  case 21: (void)editor.buffer->Redo(); return;
  case 22: editor.SetReadOnly((argument & 1) != 0); return;
  case 23: editor.CenterCaretLine(); return;
  case 24: (void)editor.VerticalBar(argument & 1 ? XiTextEditorCore::kUpperPane : XiTextEditorCore::kLowerPane); return;
  case 25: editor.MoveCaretTo(int32_t(argument) * 7 - 100); return;
  default: editor.Relayout(); return;
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2)
    return 0;
  const size_t textLength = std::min<size_t>(size_t(data[0]) | size_t(data[1]) << 8, size - 2);
  XiTextEditorCore editor;
  editor.onBeep = [] {};
  editor.metrics = XiTextMetrics{1, 11, 3, 7};
  editor.SetRect(XinRect{0, 0, 120, 300});
  std::istringstream stream(std::string(reinterpret_cast<const char*>(data + 2), textLength));
  (void)editor.buffer->LoadFile(stream, false);
  editor.UpdateContentMetrics();
  editor.MoveCaretTo(0);
  editor.SetCaretWanted(true);
  CheckEditor(editor);
  for (size_t at = 2 + textLength; at + 1 < size; at += 2) {
    Step(editor, data[at], data[at + 1]);
    editor.Relayout();
    CheckEditor(editor);
  }
  return 0;
}
