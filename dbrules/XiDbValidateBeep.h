// The beep of the template and picture validators when a key does not fit:
// the system beep, unless another sound is installed (tests count beeps).
#pragma once

using XiDbBeepFunction = void (*)();

//! Installs the function; null restores the system beep.
void SetValidateBeep(XiDbBeepFunction function);
void ValidateBeep();
