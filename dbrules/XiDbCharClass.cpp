/*
 * Classifies single-byte character codes and maps their case through a 256-entry table of class
 * bits that the compiler builds. UpperOf is the one source of letter pairs: MakeTable derives the
 * letter bits from it, ToUpper calls it and ToLower searches it backwards. The table is constant,
 * so calls share no changing state and need no order.
 */
#include "dbrules/XiDbCharClass.h"

#include <array>
#include <cstddef>

namespace xidbchar {

namespace {

enum : uint8_t { kPrintable = 1, kLetter = 2, kDigit = 4, kUpper = 8, kLower = 16 };

//! The upper-case partner of each lower-case letter of the code page (0: none).
constexpr int32_t UpperOf(int32_t code) {
  // The offset turns 0xE9 into 0xC9. 0xF7 is the division sign, and 0xFF is left to the switch
  // because 0xFF - 0x20 would give 0xDF, the sharp s.
  if ((code >= 'a' && code <= 'z') || (code >= 0xE0 && code <= 0xFE && code != 0xF7))
    return code - 0x20;
  switch (code) {
  case 0x9A: return 0x8A; // s caron
  case 0x9C: return 0x8C; // oe
  case 0x9E: return 0x8E; // z caron
  case 0xFF: return 0x9F; // y diaeresis
  default: return 0;
  }
}

constexpr std::array<uint8_t, 256> MakeTable() {
  std::array<uint8_t, 256> table{};
  for (int32_t code = 0x20; code < 0x100; ++code) {
    const bool undefined = code == 0x7F || code == 0x81 || code == 0x8D || code == 0x8F || code == 0x90 || code == 0x9D;
    if (!undefined)
      table[static_cast<std::size_t>(code)] = kPrintable;
  }
  for (int32_t code = '0'; code <= '9'; ++code)
    table[static_cast<std::size_t>(code)] |= kDigit;
  for (int32_t code = 0; code < 0x100; ++code) {
    if (const int32_t upper = UpperOf(code); upper != 0) {
      table[static_cast<std::size_t>(code)] |= kLetter | kLower;
      table[static_cast<std::size_t>(upper)] |= kLetter | kUpper;
    }
  }
  // Letters without a partner: f hook, the ordinal indicators, micro, sharp s.
  for (const int32_t code : {0x83, 0xAA, 0xB5, 0xBA, 0xDF})
    table[static_cast<std::size_t>(code)] |= kLetter | kLower;
  return table;
}

constexpr std::array<uint8_t, 256> kTable = MakeTable();

// The range test comes before the lookup, so negative codes and codes from 256 on have no class.
bool Has(int32_t code, uint8_t bits) {
  return code >= 0 && code < 256 && (kTable[static_cast<std::size_t>(code)] & bits) != 0;
}

} // namespace

bool IsPrintable(int32_t code) { return Has(code, kPrintable); }
bool IsLetter(int32_t code) { return Has(code, kLetter); }
bool IsDigit(int32_t code) { return Has(code, kDigit); }

int32_t ToUpper(int32_t code) {
  if (!Has(code, kLower))
    return code;
  const int32_t upper = UpperOf(code);
  return upper != 0 ? upper : code;
}

int32_t ToLower(int32_t code) {
  if (!Has(code, kUpper))
    return code;
  // Each upper-case letter has exactly one partner, so the first match is the answer: 0x9F finds
  // 0xFF.
  for (int32_t lower = 0; lower < 256; ++lower) {
    if (UpperOf(lower) == code)
      return lower;
  }
  return code;
}

} // namespace xidbchar
