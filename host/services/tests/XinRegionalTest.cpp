/*
 * Checks how the platform's time and date patterns are rewritten into the program's letters and
 * how the formats and the currency symbol follow the default locale. The tables drive the
 * conversions directly on a buffer, then a fixture pins one locale at a time and reads the formats
 * through the getters. The currency symbol is kept after its first read, so each change of locale
 * needs a reset with it.
 */
#include "host/services/XinRegional.h"

#include "host/native/XinApp.h"

#include <QLocale>
#include <QString>

#include <gtest/gtest.h>

#include <cstring>

namespace {

struct PatternCase {
  const char* platform;
  const char* program;
};

// A single h grows to "hh", a single t becomes "A" and a double one "AM".
const PatternCase kTimeCases[] = {
    {"h:mm:ss tt", "hh:mm:ss AM"},
    {"HH:mm", "HH:mm"},
    {"hh:mm t", "hh:mm A"},
    {"h", "hh"},
    {"tt h", "AM hh"},
    {"", ""},
};

// The length of a run picks the form. One or two letters give the two-digit number, three the
// short name as in "Nnn" or "Www", and four or more the long name as in "Nn" or "Ww".
const PatternCase kDateCases[] = {
    {"M/d/yyyy", "MM/DD/YYYY"},
    {"dd.MM.yyyy", "DD.MM.YYYY"},
    {"dd-MMM-yy", "DD-Nnn-YY"},
    {"dddd, MMMM dd, yyyy", "Ww, Nn DD, YYYY"},
    {"ddd d MMMMMM", "Www DD Nn"},
};

class XinTimePatternTest : public ::testing::TestWithParam<PatternCase> {};
class XinDatePatternTest : public ::testing::TestWithParam<PatternCase> {};

TEST_P(XinTimePatternTest, BecomesTheProgramLetters) {
  // Conversion happens in place and may lengthen the text, so the buffer is larger than the
  // pattern.
  char buffer[64];
  std::strcpy(buffer, GetParam().platform);
  XinTimePatternConvert(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, GetParam().program);
}

TEST_P(XinDatePatternTest, BecomesTheProgramLetters) {
  char buffer[64];
  std::strcpy(buffer, GetParam().platform);
  XinShortDatePatternConvert(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, GetParam().program);
}

INSTANTIATE_TEST_SUITE_P(Cases, XinTimePatternTest, ::testing::ValuesIn(kTimeCases));
INSTANTIATE_TEST_SUITE_P(Cases, XinDatePatternTest, ::testing::ValuesIn(kDateCases));

// The capacity includes the closing zero. "MM/d" takes five of six bytes, but "M/M" would need six
// in a buffer of four and is cut to "MM/".
TEST(XinPatternRunReplaceTest, StaysWithinItsCapacity) {
  char buffer[6] = "M/d";
  XinPatternRunReplace(buffer, sizeof buffer, 'M', 'N');
  EXPECT_STREQ(buffer, "MM/d");
  char small[4] = "M/M";
  XinPatternRunReplace(small, sizeof small, 'M', 'N');
  EXPECT_STREQ(small, "MM/");
}

// Doubling the h would need four bytes; with three the text stays as it was.
TEST(XinTimePatternTest, InsertionStopsAtTheCapacity) {
  char buffer[3] = "h:";
  XinTimePatternConvert(buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "h:");
}

struct LocaleCase {
  const char* locale;
  // A null time or date is not checked for that locale.
  const char* time;
  const char* date;
  const char* currency;
};

const LocaleCase kLocaleCases[] = {
    {"en_US", "hh:mm:ss AM", "MM/DD/YY", "$"},
    {"de_DE", "HH:mm:ss", "DD.MM.YY", "\xE2\x82\xAC"},
    {"en_GB", "HH:mm:ss", "DD/MM/YYYY", "\xC2\xA3"},
    {"C", "HH:mm:ss", "DD Nnn YYYY", "$"},
    // Five characters: the first four are kept.
    {"ar_EG", nullptr, nullptr, "\xD8\xAC.\xD9\x85."},
};

class XinRegionalLocaleTest : public ::testing::TestWithParam<LocaleCase> {
protected:
  void SetUp() override {
    saved_ = QLocale();
    QLocale::setDefault(QLocale(QString::fromLatin1(GetParam().locale)));
    // Drops a symbol kept from an earlier locale, which the getter would otherwise return again.
    XinCurrencySymbolReset();
  }
  void TearDown() override {
    QLocale::setDefault(saved_);
    XinCurrencySymbolReset();
  }
  QLocale saved_;
};

TEST_P(XinRegionalLocaleTest, ReadsThePinnedLocale) {
  const LocaleCase& c = GetParam();
  if (c.time) {
    EXPECT_STREQ(XinTimeFormatGet(), c.time);
  }
  if (c.date) {
    EXPECT_STREQ(XinShortDateFormatGet(), c.date);
  }
  EXPECT_STREQ(XinCurrencySymbolGet(), c.currency);
}

INSTANTIATE_TEST_SUITE_P(Locales, XinRegionalLocaleTest, ::testing::ValuesIn(kLocaleCases));

TEST(XinRegionalTest, ResultsLiveInTheSharedBufferAndTheCurrencyIsReadOnce) {
  const QLocale saved;
  XinCurrencySymbolReset();
  QLocale::setDefault(QLocale(QStringLiteral("en_US")));
  // Compares the pointers, not the text: both getters answer in the same buffer, so a second call
  // overwrites the first result.
  EXPECT_EQ(XinTimeFormatGet(), XinMessageBuffer());
  EXPECT_EQ(XinShortDateFormatGet(), XinMessageBuffer());
  EXPECT_STREQ(XinCurrencySymbolGet(), "$");
  QLocale::setDefault(QLocale(QStringLiteral("en_GB")));
  // The pound sign would be right for this locale, but the symbol read under en_US stays until the
  // next reset.
  EXPECT_STREQ(XinCurrencySymbolGet(), "$");
  QLocale::setDefault(saved);
  XinCurrencySymbolReset();
}

} // namespace
