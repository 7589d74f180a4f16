// The text editor's keyboard: one key of the keyboard becomes a caret move, a
// selection change, an edit of the buffer (one change group per key, so one
// undo step reverts one key) or one of three commands (save, bracket match,
// overwrite toggle).
//
//   8 Backspace  9 Tab  10/13 Enter  29 Control+]  32..126 characters  127 Delete
//   301 Up  302 Down  303 Right  304 Left  305 Page Up  306 Page Down
//   307 Home  308 End  312 Insert  313/314 Control+Left/Right  315 Shift+Tab
//
// Every other code, and every code of 128 or more, changes nothing. The
// read-only flag is not consulted: a read-only file is edited as any other,
// the status line says READONLY, and saving it asks whether to make it
// writable or to reload it.
#pragma once

#include "editor/XiTextEditorCore.h"

#include <cstdint>

//! The key record of a control's key operation.
struct XiKeyEvent {
  int32_t key = 0;
  uint8_t shift = 0;
  uint8_t control = 0;
  uint8_t alt = 0;
  uint8_t spare = 0;
};

namespace xitexteditor {

//! The spaces a closing brace gives back of the indentation the line above asks for.
constexpr int32_t kIndentStep = 2;

//! Handles the key; always false (the editor has taken it).
bool KeyInput(XiTextEditorCore& editor, const XiKeyEvent& event);

//! True for an ASCII letter, digit or underscore.
bool IsWordChar(char character);

} // namespace xitexteditor
