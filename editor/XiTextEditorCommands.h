// The Edit menu's commands as they reach the text editor: undo, cut, copy,
// paste and redo, the clipboard holding Windows-1252 text; and which of them
// the menu offers.
#pragma once

#include "editor/XiTextEditorCore.h"

#include <cstdint>

namespace xitexteditor {

enum EditCommand : int32_t {
  kUndoCommand = 32026,
  kCutCommand = 32027,
  kCopyCommand = 32028,
  kPasteCommand = 32029,
  kDeleteCommand = 32030,
  kRedoCommand = 32031,
};

struct EditCommandState {
  bool undo = false;
  bool cut = false;
  bool copy = false;
  bool paste = false;
  bool redo = false;
};

//! Runs the command; false for numbers the editor leaves to others (delete among them).
bool OnCommand(XiTextEditorCore& editor, int32_t command);
//! Cut and copy with a selection, paste with text on the clipboard, undo and redo always.
EditCommandState UpdateEditCommands(const XiTextEditorCore& editor);
//! Every CR LF pair and every lone CR as LF.
std::string ToLineFeeds(const std::string& text);

} // namespace xitexteditor
