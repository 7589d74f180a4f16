/*
 * Translates Qt key events into three separate numberings: virtual-key codes, typed characters and
 * key codes for navigation and function keys. The first two read a QKeyEvent directly, while the
 * third starts from a virtual-key code such as the first returns. Nothing is kept between calls.
 * The "no result" value differs: 0 for the two code functions, -1 for the character function.
 */
#include "host/frame/XinKeys.h"

#include <QStringEncoder>

int XinVirtualKeyOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool keypad = event.modifiers() & Qt::KeypadModifier;
  // Qt's digit and letter keys have their ASCII values, which are also their virtual-key codes, so
  // they pass through unchanged. Only keypad digits move: keypad 5 gives 0x60 + 5 = 0x65.
  if (key >= Qt::Key_0 && key <= Qt::Key_9)
    return keypad ? 0x60 + (key - Qt::Key_0) : key;
  if (key >= Qt::Key_A && key <= Qt::Key_Z)
    return key;
  if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
    return XinVk::F1 + (key - Qt::Key_F1);
  switch (key) {
  case Qt::Key_Backspace: return XinVk::Back;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return XinVk::Tab;
  case Qt::Key_Return:
  case Qt::Key_Enter: return XinVk::Return;
  case Qt::Key_Shift: return XinVk::Shift;
  case Qt::Key_Control: return XinVk::Control;
  case Qt::Key_Alt: return XinVk::Menu;
  case Qt::Key_Escape: return XinVk::Escape;
  case Qt::Key_Space: return XinVk::Space;
  case Qt::Key_PageUp: return XinVk::Prior;
  case Qt::Key_PageDown: return XinVk::Next;
  case Qt::Key_End: return XinVk::End;
  case Qt::Key_Home: return XinVk::Home;
  case Qt::Key_Left: return XinVk::Left;
  case Qt::Key_Up: return XinVk::Up;
  case Qt::Key_Right: return XinVk::Right;
  case Qt::Key_Down: return XinVk::Down;
  case Qt::Key_Insert: return XinVk::Insert;
  case Qt::Key_Delete: return XinVk::Delete;
  case Qt::Key_Semicolon: return 0xBA;
  case Qt::Key_Equal: return 0xBB;
  case Qt::Key_Comma: return 0xBC;
  case Qt::Key_Minus: return 0xBD;
  case Qt::Key_Period: return 0xBE;
  case Qt::Key_Slash: return 0xBF;
  case Qt::Key_QuoteLeft: return 0xC0;
  case Qt::Key_BracketLeft: return 0xDB;
  case Qt::Key_Backslash: return 0xDC;
  case Qt::Key_BracketRight: return 0xDD;
  case Qt::Key_Apostrophe: return 0xDE;
  default: return 0;
  }
}

int XinCharacterOf(const QKeyEvent& event) {
  const int key = event.key();
  const bool control = event.modifiers() & Qt::ControlModifier;
  // Qt reports Ctrl with a letter as the letter; the typed character is its control code.
  if (control && key >= Qt::Key_A && key <= Qt::Key_Z)
    return key - Qt::Key_A + 1;
  // These keys are decided by key, before the Ctrl test below, so they give their character with
  // Ctrl held as well.
  switch (key) {
  case Qt::Key_Backspace: return 8;
  case Qt::Key_Tab:
  case Qt::Key_Backtab: return 9;
  case Qt::Key_Return:
  case Qt::Key_Enter: return 13;
  case Qt::Key_Escape: return 27;
  default: break;
  }
  if (control)
    return -1;
  const QString text = event.text();
  if (text.isEmpty() || text.at(0).unicode() < 0x20 || text.at(0).unicode() == 0x7F)
    return -1;
  // Only the first UTF-16 unit is encoded. A character outside the code page, or half of a
  // surrogate pair, fails the check below and types nothing.
  QStringEncoder encoder("windows-1252");
  const QByteArray bytes = encoder.encode(text.left(1));
  if (encoder.hasError() || bytes.size() != 1)
    return -1;
  // The cast keeps bytes from 0x80 up positive, so é gives 233 and cannot be confused with the -1
  // of no character.
  return uint8_t(bytes.at(0));
}

// Shift matters only for Tab and Ctrl only for Left and Right. F1 to F12 run on from 331, so F5
// gives 335; F13 and above give 0.
int XinKeyCodeOf(int vk, bool shift, bool control) {
  if (vk >= XinVk::F1 && vk <= XinVk::F12)
    return 331 + (vk - XinVk::F1);
  switch (vk) {
  case XinVk::Tab: return shift ? 315 : 9;
  case XinVk::Prior: return 305;
  case XinVk::Next: return 306;
  case XinVk::Home: return 307;
  case XinVk::End: return 308;
  case XinVk::Left: return control ? 313 : 304;
  case XinVk::Up: return 301;
  case XinVk::Down: return 302;
  case XinVk::Right: return control ? 314 : 303;
  case XinVk::Insert: return 312;
  case XinVk::Delete: return 127;
  default: return 0;
  }
}
