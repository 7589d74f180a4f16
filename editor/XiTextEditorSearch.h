// The text editor's operations on the whole text: find, replace the selection,
// replace all, go to a line, the line around a position and the word around one.
// Each replacing call is one change group marked as the editor's own edit.
#pragma once

#include "core/XiString.h"
#include "editor/XiTextEditorCore.h"

#include <cstdint>

namespace xitexteditor {

struct FindOptions {
  bool wholeWord = false;
  bool matchCase = false;
  bool backward = false;
};

struct FindResult {
  int32_t start = -1;
  int32_t end = -1;
  //! The search passed the end of the text (backward: its start).
  bool wrapped = false;
};

//! The next match from the caret, going round the text once; an empty pattern
//! matches nothing. Backward, the selection that ends at the caret is skipped.
bool FindNext(XiTextEditorCore& editor, const std::string& pattern, const FindOptions& options, FindResult* result);
//! Selects the next match, the caret at its end; false, changing nothing, when there is none.
bool Find(XiTextEditorCore& editor, const std::string& pattern, const FindOptions& options);
//! Replaces the selection by the text; false without a selection.
bool ReplaceSelection(XiTextEditorCore& editor, const std::string& text);
//! Replaces every match once round the text from the caret, which ends where it
//! began shifted by the replacements before it. An empty pattern is refused.
bool ReplaceAll(XiTextEditorCore& editor, const std::string& pattern, const std::string& replacement,
                const FindOptions& options);
//! The caret to the start of the line (0-based); past the end, the last line.
void GoToLine(XiTextEditorCore& editor, int32_t line);
//! The line holding the position without its newline, with its start and the end before the newline.
std::string GetLineAt(XiEditBufferImp& buffer, int32_t position, int32_t* start, int32_t* end);
//! The word at the position (or ending right before white space there), a single
//! other character, or false at the end of the text or on white space after no word.
bool WordBounds(XiEditBufferImp& buffer, int32_t position, int32_t* start, int32_t* end);

} // namespace xitexteditor
