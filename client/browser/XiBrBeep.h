// The beep of the browser layer: the system's default beep, unless another
// sound is installed in its place (tests count beeps through it). Used where a
// keyboard entry is refused: the fields and cells of a form or list, and the
// keyboard-only item choice.
#pragma once

using XiBrBeepFunction = void (*)();

//! Installs the function in place of the system's beep; null restores the system's.
void XiBrSetBeep(XiBrBeepFunction beep);
//! Sounds the beep.
void XiBrBeep();
