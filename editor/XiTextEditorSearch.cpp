#include "editor/XiTextEditorSearch.h"

#include "editor/XiTextEditorKeys.h"

#include <cctype>

namespace xitexteditor {

namespace {

bool IsBlank(char character) { return character == ' ' || (character >= 9 && character <= 13); }

char Upper(char character) { return static_cast<char>(std::toupper(static_cast<unsigned char>(character))); }

// Read through the buffer, character by character from the candidate: a search costs the stretch
// it passes over, not a copy of the whole text.
bool MatchesAt(XiEditBufferImp& buffer, int32_t length, int32_t at, const std::string& pattern,
               const FindOptions& options) {
  const int32_t size = static_cast<int32_t>(pattern.size());
  if (at + size > length)
    return false;
  if (options.wholeWord) {
    if (at > 0 && IsWordChar(buffer.GetChar(at - 1)))
      return false;
    if (at + size < length && IsWordChar(buffer.GetChar(at + size)))
      return false;
  }
  for (int32_t index = 0; index < size; ++index) {
    const char have = buffer.GetChar(at + index);
    const char want = pattern[static_cast<size_t>(index)];
    if (options.matchCase ? have != want : Upper(have) != Upper(want))
      return false;
  }
  return true;
}

//! Runs a replacing operation as one change group marked as the editor's own.
template <typename Body>
bool Flagged(XiTextEditorCore& editor, Body body) {
  XiEditBufferImp& buffer = *editor.buffer;
  buffer.SetEditorEditing(true);
  buffer.BeginChangeGroup();
  const bool changed = body();
  buffer.EndChangeGroup();
  buffer.SetEditorEditing(false);
  editor.UpdateContentMetrics();
  editor.RepaintAll();
  return changed;
}

} // namespace

bool FindNext(XiTextEditorCore& editor, const std::string& pattern, const FindOptions& options, FindResult* result) {
  *result = FindResult{};
  XiEditBufferImp& buffer = *editor.buffer;
  const int32_t length = buffer.GetLength();
  if (pattern.empty() || length == 0)
    return false;
  const XiTextEditorView& view = editor.view;
  const int32_t caret = std::clamp(view.caretPos, 0, length);
  const int32_t size = static_cast<int32_t>(pattern.size());
  // Every position once, from the caret on (backward: from before it, the caret's own last), round
  // the text: a match at the very start is found from wherever the caret stands.
  for (int32_t step = 0; step < length; ++step) {
    int32_t at = options.backward ? caret - 1 - step : caret + step;
    const bool wrapped = at < 0 || at >= length;
    at = (at % length + length) % length;
    if (!MatchesAt(buffer, length, at, pattern, options))
      continue;
    if (options.backward && view.selStart == at && view.selEnd == at + size && view.selEnd == caret)
      continue;
    *result = FindResult{at, at + size, wrapped};
    return true;
  }
  return false;
}

bool Find(XiTextEditorCore& editor, const std::string& pattern, const FindOptions& options) {
  FindResult found;
  if (!FindNext(editor, pattern, options, &found))
    return false;
  editor.MoveCaretTo(found.end);
  editor.SetSelection(found.start, found.end);
  return true;
}

bool ReplaceSelection(XiTextEditorCore& editor, const std::string& text) {
  return Flagged(editor, [&] {
    if (!editor.DeleteSelection())
      return false;
    const int32_t caret = editor.view.caretPos;
    (void)editor.buffer->InsertText(XiString(text.c_str()), caret, true);
    editor.PlaceCaret(caret + static_cast<int32_t>(text.size()), -1);
    return true;
  });
}

bool ReplaceAll(XiTextEditorCore& editor, const std::string& pattern, const std::string& replacement,
                const FindOptions& options) {
  // An empty pattern would match at the caret again and again.
  if (pattern.empty())
    return false;
  FindOptions forward = options;
  forward.backward = false;
  int32_t target = editor.view.caretPos;
  const int32_t diff = static_cast<int32_t>(replacement.size()) - static_cast<int32_t>(pattern.size());
  const bool replaced = Flagged(editor, [&] {
    bool any = false;
    bool wrappedBefore = false;
    FindResult found;
    while (FindNext(editor, pattern, forward, &found)) {
      if (found.wrapped && wrappedBefore)
        break;
      wrappedBefore = wrappedBefore || found.wrapped;
      if (wrappedBefore && found.start >= target)
        break;
      if (wrappedBefore)
        target += diff;
      (void)editor.buffer->Delete(found.start, static_cast<int32_t>(pattern.size()), true);
      (void)editor.buffer->InsertText(XiString(replacement.c_str()), found.start, true);
      editor.view.caretPos = found.start + static_cast<int32_t>(replacement.size());
      any = true;
    }
    return any;
  });
  editor.MoveCaretTo(target);
  return replaced;
}

void GoToLine(XiTextEditorCore& editor, int32_t line) {
  int32_t start = 0;
  // A line past the end goes to the start of the last line: the caret still lands on the first
  // character of a line, the nearest one there is.
  if (!XiFindLineStart(*editor.buffer, std::max(0, line), &start))
    (void)XiFindLineStart(*editor.buffer, editor.buffer->CountNewlines(), &start);
  // A line outside the pane comes into its middle.
  editor.Relayout();
  editor.view.MoveCaretToPosition(*editor.buffer, start);
  editor.CenterCaretLine();
  editor.MoveCaretTo(start);
}

std::string GetLineAt(XiEditBufferImp& buffer, int32_t position, int32_t* start, int32_t* end) {
  const int32_t length = buffer.GetLength();
  position = std::clamp(position, 0, length);
  *start = position;
  while (*start > 0 && buffer.GetChar(*start - 1) != '\n')
    --*start;
  *end = position;
  while (*end < length && buffer.GetChar(*end) != '\n')
    ++*end;
  return buffer.GetText(*start, *end);
}

bool WordBounds(XiEditBufferImp& buffer, int32_t position, int32_t* start, int32_t* end) {
  if (position < 0 || position >= buffer.GetLength())
    return false;
  if (IsBlank(buffer.GetChar(position))) {
    if (position == 0 || !IsWordChar(buffer.GetChar(position - 1)))
      return false;
    --position;
  }
  *start = position;
  *end = position + 1;
  if (!IsWordChar(buffer.GetChar(position)))
    return true;
  while (*start > 0 && IsWordChar(buffer.GetChar(*start - 1)))
    --*start;
  while (*end < buffer.GetLength() && IsWordChar(buffer.GetChar(*end)))
    ++*end;
  return true;
}

} // namespace xitexteditor
