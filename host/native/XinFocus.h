// Focus, cursors, the caret, mouse capture with its repeat timer, Alt hot keys
// for mnemonics and the synchronous program event 24.
#pragma once

#include "host/contract/XinContract.h"

#include <cstdint>

XinWindow* XinActiveWindowGet();
void XinWindowFocusSet(XinWindow* window);
//! Shapes: 0 arrow, 1 I-beam, 2 cross, 3 wait, 4-8 sizing; other values are cursor resources.
void XinWindowCursorSet(XinWindow* window, int32_t shape);
void XinWindowCaretOn(XinWindow* window, int32_t x, int32_t bottom, int32_t height, int32_t width,
                      const XinRect* clip);
void XinWindowCaretOff(XinWindow* window);
void XinWindowMouseTrap(XinWindow* window, int16_t repeat);
void XinWindowMouseRelease();
void XinWindowHotKeyRegister(XinWindow* window, int32_t character);
void XinWindowEvent24Send(XinWindow* window, int32_t first, int32_t second);

//! The one caret of the process: whether it shows, and where (tests and painting).
bool XinCaretVisible();
XinRect XinCaretRect();
//! Shows or hides the caret widget at a window's stored caret state.
void XinCaretPlace(XinWindow* window, bool show);
//! The host widget that takes the caret and the mouse for a window (the MDI viewport for the main window).
class QWidget;
QWidget* XinInputWidget(XinWindow* window);
//! The repeat timer id of a mouse trap.
inline constexpr int32_t kXinMouseRepeatTimer = 999;
