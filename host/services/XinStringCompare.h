// Text comparison the way the user interface compares names (file, printer and
// resource names, folder paths, switches): the locale-aware collation of the
// user's locale, not byte order. Null texts compare as empty texts.
#pragma once

#include <cstddef>
#include <cstdint>

//! Negative, 0 or positive: the locale-aware, case-sensitive order of the whole texts.
int32_t XinStringCompare(const char* a, const char* b);
//! The same ignoring case.
int32_t XinStringCompareNoCase(const char* a, const char* b);
//! XinStringCompare of the first n characters of each text (fewer where a text ends earlier).
int32_t XinStringCompareN(const char* a, const char* b, size_t n);
//! XinStringCompareNoCase of the first n characters of each text.
int32_t XinStringCompareNoCaseN(const char* a, const char* b, size_t n);
