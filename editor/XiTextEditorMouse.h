// The text editor's mouse: a press places the caret (Shift extends from it,
// Control works word by word), a drag selects and scrolls when it leaves the
// text area, a double click selects the word, the wheel scrolls the pane under
// the pointer, and a press on the splitter drags it.
#pragma once

#include "editor/XiTextEditorCore.h"

#include <cstdint>

namespace xitexteditor {

//! A mouse event in the window's coordinates.
struct MouseEvent {
  XinPoint point{0, 0};
  bool shift = false;
  bool control = false;
  //! 0 left, 1 right.
  int16_t button = 0;
  //! The wheel's delta: 1 or more up, 0 or less down.
  int16_t delta = 0;
};

//! 2 the upper pane, 1 the lower, -1 the splitter between them or outside.
int32_t PaneAt(const XiTextEditorCore& editor, int32_t y);
//! Each true when the editor handled the event.
bool MouseDown(XiTextEditorCore& editor, const MouseEvent& event);
bool MouseMove(XiTextEditorCore& editor, const MouseEvent& event);
bool MouseUp(XiTextEditorCore& editor, const MouseEvent& event);
bool MouseDouble(XiTextEditorCore& editor, const MouseEvent& event);
bool MouseWheel(XiTextEditorCore& editor, const MouseEvent& event);

} // namespace xitexteditor
