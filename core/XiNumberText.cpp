/*
 * Converts numbers to and from text independently of the process locale: floating text is read
 * under a private "C" locale, integers are parsed by hand, and output goes through std::to_chars.
 * The appenders add to the caller's string and leave what it already holds. Both floating-point
 * appenders convert through AppendConverted, which retries with a larger buffer until the text
 * fits.
 */
#include "core/XiNumberText.h"

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cstdlib>
#include <locale.h>

namespace {

constexpr int32_t kDefaultPrecision = 6;
// Beyond this many decimals a double has only zeros left to show.
constexpr int32_t kMaxExactDecimals = 1100;

// Created on the first call and kept for the life of the process, so later reads reuse it.
locale_t CLocale() {
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  return cLocale;
}

// The range from tab to carriage return covers the five control characters that C counts as white
// space. Comparing characters directly avoids isspace, which follows the locale.
bool IsCSpace(char character) { return character == ' ' || (character >= '\t' && character <= '\r'); }

int32_t EffectivePrecision(int32_t precision) { return precision < 0 ? kDefaultPrecision : precision; }

// Writes into a buffer grown until the conversion fits.
template <class Convert>
void AppendConverted(std::string& text, size_t guess, Convert convert) {
  std::string buffer(guess, '\0');
  for (;;) {
    std::to_chars_result result = convert(buffer.data(), buffer.data() + buffer.size());
    if (result.ec == std::errc()) {
      text.append(buffer.data(), result.ptr);
      return;
    }
    // The only way here is a result too long for the buffer. 1e308 with 6 decimals starts at 70
    // bytes and fits after growing to 140, 280 and 560.
    buffer.resize(buffer.size() * 2);
  }
}

} // namespace

int64_t ReadDecimalText(const char* text, int64_t minimum, int64_t maximum) {
  if (!text)
    return 0;
  while (IsCSpace(*text))
    ++text;
  bool negative = false;
  if (*text == '+' || *text == '-')
    negative = *text++ == '-';
  // The magnitude is capped at the range's end on that side, so an overlong
  // text saturates instead of overflowing.
  const uint64_t limit = negative ? uint64_t{0} - static_cast<uint64_t>(std::min<int64_t>(minimum, 0))
                                  : static_cast<uint64_t>(std::max<int64_t>(maximum, 0));
  uint64_t magnitude = 0;
  for (; *text >= '0' && *text <= '9'; ++text) {
    const auto digit = static_cast<uint64_t>(*text - '0');
    // The division is tested first, so the multiplication cannot wrap. With a maximum of 32767,
    // "40000" reaches 4000, the next digit would exceed the limit, and the magnitude stays at
    // 32767 for any digits that follow.
    const bool overflows = magnitude > limit / 10 || magnitude * 10 + digit > limit;
    magnitude = overflows ? limit : magnitude * 10 + digit;
  }
  // Negating while still unsigned lets a magnitude of 2^63 become the smallest int64_t, which has
  // no positive counterpart.
  const int64_t value = negative ? static_cast<int64_t>(uint64_t{0} - magnitude) : static_cast<int64_t>(magnitude);
  // Still needed for a range that excludes zero: "3" read for 5 to 10 gives 5.
  return std::clamp(value, minimum, maximum);
}

double ReadDoubleText(const char* text) {
  if (!text)
    return 0.0;
  return strtod_l(text, nullptr, CLocale());
}

float ReadFloatText(const char* text) {
  if (!text)
    return 0.0f;
  return strtof_l(text, nullptr, CLocale());
}

void AppendFixedText(std::string& text, double value, int32_t precision, int32_t width) {
  const int32_t decimals = EffectivePrecision(precision);
  const int32_t exact = std::min(decimals, kMaxExactDecimals);
  std::string digits;
  AppendConverted(digits, 64 + static_cast<size_t>(exact), [&](char* first, char* last) {
    return std::to_chars(first, last, value, std::chars_format::fixed, exact);
  });
  // Precision 1200 converts 1100 decimals and adds 100 zeros here. Infinity and NaN have no point,
  // so they get none.
  if (decimals > exact && digits.find('.') != std::string::npos)
    digits.append(static_cast<size_t>(decimals - exact), '0');
  // Widened before negating, because the smallest int32_t has no positive 32-bit value. 3.14159
  // with precision 2 and width 8 gets four spaces before "3.14", with width -8 four after it.
  const int64_t span = width < 0 ? -static_cast<int64_t>(width) : width;
  const size_t padding = span > static_cast<int64_t>(digits.size()) ? static_cast<size_t>(span) - digits.size() : 0;
  if (width > 0)
    text.append(padding, ' ');
  text += digits;
  if (width < 0)
    text.append(padding, ' ');
}

void AppendGeneralText(std::string& text, double value, int32_t precision) {
  // The upper cap loses nothing, since the general format drops trailing zeros.
  const int32_t digits = std::clamp(EffectivePrecision(precision), 1, kMaxExactDecimals);
  AppendConverted(text, 64 + static_cast<size_t>(digits), [&](char* first, char* last) {
    return std::to_chars(first, last, value, std::chars_format::general, digits);
  });
}

void AppendIntegerText(std::string& text, int64_t value) {
  // The longest int64_t text has 20 characters, sign included; to_chars writes no terminator, so
  // the end comes from the result pointer.
  char buffer[24];
  std::to_chars_result result = std::to_chars(buffer, buffer + sizeof buffer, value);
  text.append(buffer, result.ptr);
}
