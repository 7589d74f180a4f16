// Keys as the native layer numbers them: Qt keys become the virtual-key codes
// that key events carry, and key presses the characters that a typed key
// produces (Ctrl with a letter gives its control character).
#pragma once

#include <QKeyEvent>

#include <cstdint>

namespace XinVk {
inline constexpr int Back = 0x08, Tab = 0x09, Return = 0x0D, Shift = 0x10, Control = 0x11, Menu = 0x12,
                     Escape = 0x1B, Space = 0x20, Prior = 0x21, Next = 0x22, End = 0x23, Home = 0x24,
                     Left = 0x25, Up = 0x26, Right = 0x27, Down = 0x28, Insert = 0x2D, Delete = 0x2E,
                     F1 = 0x70, F4 = 0x73, F10 = 0x79, F12 = 0x7B;
}

//! The virtual-key code of a Qt key press or release (0 when it has none).
int XinVirtualKeyOf(const QKeyEvent& event);
//! The character a key press types (Windows-1252; control characters for
//! Ctrl with a letter, 8, 9, 13 and 27 for their keys), or -1 when none.
int XinCharacterOf(const QKeyEvent& event);
//! The key code of a translated navigation key (Tab, arrows, F keys...), or 0.
int XinKeyCodeOf(int virtual_key, bool shift, bool control);
