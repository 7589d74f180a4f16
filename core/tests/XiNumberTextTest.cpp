/*
 * Checks the number readers and writers against the behaviour of the C library, but independent of
 * the locale. The writers are compared with snprintf run in the C locale over several precisions
 * and widths. The readers run through tables that include trailing text and numbers out of range.
 * A guard class switches the thread to a decimal-comma locale, where one is installed, to show
 * that the point stays a point.
 */
#include "core/XiNumberText.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdio>
#include <limits>
#include <locale.h>
#include <string>

namespace {

// The printf result in the C locale, for checking our own writers against.
template <class... Arguments>
std::string PrintC(const char* format, Arguments... arguments) {
  // Made once and kept for the whole run. The switch below holds for this thread alone and is
  // undone before returning, so a locale set by the test stays in force.
  static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(nullptr));
  locale_t previous = uselocale(cLocale);
  // Must hold the longest text compared, 1502 characters for 0.5 with 1500 decimals; snprintf
  // would cut a longer one.
  char buffer[2048];
  std::snprintf(buffer, sizeof buffer, format, arguments...);
  uselocale(previous);
  return buffer;
}

// Switches this thread to a decimal-comma locale where one is installed.
class CommaLocale {
public:
  CommaLocale() {
    // The names differ between systems and newlocale gives null for one that isn't installed, so
    // the first that works is taken.
    for (const char* name : {"de_DE.UTF-8", "de_DE.utf8", "fr_FR.UTF-8", "de_DE"}) {
      locale_ = newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr));
      if (locale_)
        break;
    }
    if (locale_)
      previous_ = uselocale(locale_);
  }
  ~CommaLocale() {
    if (locale_) {
      // The old locale goes back first, because a locale still in use by the thread must not be
      // freed.
      uselocale(previous_);
      freelocale(locale_);
    }
  }
  bool Active() const { return locale_ != nullptr; }

private:
  locale_t locale_ = nullptr;
  locale_t previous_ = nullptr;
};

TEST(XiNumberText, ReadsDecimalsLikeAtolWithSaturation) {
  struct Case {
    const char* text;
    int64_t expected;
  };
  // Reading stops at the first character that doesn't fit, so "0x1F" gives 0 and "1.9" gives 1,
  // and a sign needs its digit right after it. The rows of 38 digits exceed even 64 bits, so the
  // limit has to take effect while the digits are being read.
  const Case cases[] = {
      {"12abc", 12},         {"  -42", -42},        {"+7", 7},
      {"\t\n 3", 3},         {"", 0},               {"abc", 0},
      {"-", 0},              {"- 5", 0},            {"0x1F", 0},
      {"2147483647", 2147483647},                   {"2147483648", 2147483647},
      {"-2147483648", -2147483648LL},               {"-2147483649", -2147483648LL},
      {"99999999999999999999999999999999999999", 2147483647},
      {"-99999999999999999999999999999999999999", -2147483648LL},
      {"1.9", 1},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadDecimalText(c.text, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()),
              c.expected)
        << c.text;
  EXPECT_EQ(ReadDecimalText("70000", -32768, 32767), 32767);
  EXPECT_EQ(ReadDecimalText("-70000", -32768, 32767), -32768);
  EXPECT_EQ(ReadDecimalText(nullptr, -32768, 32767), 0);
}

TEST(XiNumberText, ReadsFloatsLikeAtof) {
  struct Case {
    const char* text;
    double expected;
  };
  // Unlike the integer reader this one takes hexadecimal, so "0x10" is 16. A comma ends the number
  // in any locale.
  const Case cases[] = {
      {"12.5xyz", 12.5}, {"  -0.25", -0.25}, {"1e3", 1000.0}, {"abc", 0.0},
      {"", 0.0},         {".5", 0.5},        {"0x10", 16.0},  {"12,5", 12.0},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ReadDoubleText(c.text), c.expected) << c.text;
  EXPECT_TRUE(std::isinf(ReadDoubleText("1e999")));
  // 1e39 fits a double but lies above the largest float, about 3.4e38, so it becomes infinity.
  EXPECT_TRUE(std::isinf(ReadFloatText("1e39")));
  EXPECT_FLOAT_EQ(ReadFloatText("3.25"), 3.25f);
}

TEST(XiNumberText, WritesLikePrintf) {
  // 0.125, 2.5 and 3.5 are exact in binary and so give true ties: two decimals make 0.12, and none
  // make 2 and 4.
  const double numbers[] = {0.0, 1.5, -1.5, 12.34, 0.125, 1e-7, 123456789.0, 1e21, 2.5, 3.5, 1e300,
                            std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()};
  for (double number : numbers) {
    for (int precision : {0, 1, 2, 6, 17}) {
      std::string fixed;
      AppendFixedText(fixed, number, precision);
      EXPECT_EQ(fixed, PrintC("%.*f", precision, number)) << number << " " << precision;
      std::string general;
      AppendGeneralText(general, number, precision);
      EXPECT_EQ(general, PrintC("%.*g", precision, number)) << number << " " << precision;
    }
    // A negative width pads on the right instead of the left, and a width of 3 must not cut a
    // longer text.
    for (int width : {-12, 0, 3, 12}) {
      std::string padded;
      AppendFixedText(padded, number, 2, width);
      EXPECT_EQ(padded, PrintC("%*.*f", width, 2, number)) << number << " " << width;
    }
  }
}

TEST(XiNumberText, NegativePrecisionMeansSix) {
  std::string fixed;
  AppendFixedText(fixed, 1.5, -3);
  EXPECT_EQ(fixed, "1.500000");
  std::string general;
  AppendGeneralText(general, 1234567.0, -1);
  // Six significant digits can't show seven places before the point, so the exponent form is
  // chosen and 1.234567 rounds to 1.23457.
  EXPECT_EQ(general, "1.23457e+06");
}

TEST(XiNumberText, HugePrecisionPadsExactly) {
  std::string fixed;
  AppendFixedText(fixed, 0.5, 1500);
  EXPECT_EQ(fixed, PrintC("%.*f", 1500, 0.5));
  EXPECT_EQ(fixed.size(), 1502u);
}

TEST(XiNumberText, IgnoresTheProcessLocale) {
  CommaLocale locale;
  if (!locale.Active())
    GTEST_SKIP() << "no decimal-comma locale installed";
  std::string text;
  AppendFixedText(text, 1.5, 2);
  EXPECT_EQ(text, "1.50");
  EXPECT_EQ(ReadDoubleText("2.75"), 2.75);
}

TEST(XiNumberText, WritesIntegers) {
  std::string text;
  // The smallest 32-bit number has no positive counterpart in 32 bits, so its sign can't be
  // handled by negating in that width.
  AppendIntegerText(text, -2147483648LL);
  EXPECT_EQ(text, "-2147483648");
}

} // namespace
