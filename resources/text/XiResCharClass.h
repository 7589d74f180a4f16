// Character classes of the text form. Letters, digits and white space are
// those of ASCII whatever the process locale, and characters are the values
// 0-255 (or -1 for the end) that the character stream reads.
#pragma once

#include <cstdint>

namespace XiResCharClass {

constexpr int32_t kEnd = -1;
constexpr int32_t kNewline = 10;

constexpr bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }
constexpr bool IsOctalDigit(int32_t c) { return c >= '0' && c <= '7'; }
constexpr bool IsLetter(int32_t c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
constexpr bool IsHexDigit(int32_t c) { return IsDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }
constexpr bool IsWhiteSpace(int32_t c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}
//! Names may hold dots and hashes: "a.b.c" and "x#1" are single names.
constexpr bool IsNameChar(int32_t c) { return IsLetter(c) || IsDigit(c) || c == '_' || c == '.' || c == '#'; }
//! The value of a decimal or hexadecimal digit (letters in either case).
constexpr int32_t DigitValue(int32_t c) { return IsDigit(c) ? c - '0' : (c | 0x20) - 'a' + 10; }
constexpr char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c; }

//! Whole texts equal when only ASCII letter case differs.
constexpr bool EqualsIgnoringCase(const char* left, const char* right) {
  for (; *left && *right; ++left, ++right) {
    if (LowerAscii(*left) != LowerAscii(*right))
      return false;
  }
  return *left == *right;
}

} // namespace XiResCharClass
