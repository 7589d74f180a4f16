// Character classes of the validation kinds, from a table of the Windows-1252
// code page of their own, so that the classes do not follow the process
// locale (a UTF-8 locale calls the single byte 0xE9 no letter). Characters are
// the byte values 0 to 255; a key code from 256 on is never classified.
#pragma once

#include <cstdint>

namespace xidbchar {

bool IsPrintable(int32_t code);
bool IsLetter(int32_t code);
bool IsDigit(int32_t code);
//! The upper-case or lower-case form; other codes unchanged.
int32_t ToUpper(int32_t code);
int32_t ToLower(int32_t code);

} // namespace xidbchar
