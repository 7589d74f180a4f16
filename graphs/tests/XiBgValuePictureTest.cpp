// Value pictures: the picture language's examples, the edge cases and bad input.
#include "graphs/XiBgValuePicture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

namespace {

struct PictureCase {
  const char* picture;
  double value;
  const char* expected;
};

// Digits that find no place are dropped, so 1234 in ZZ9.99 leaves 234.00, but a leading sign place
// can take one: -1234 in -ZZ9.99 gives 1234.00. Blanks of unused places go unless a sign stands
// before them, as in "-  5.50". The percent sign is just appended: 12.34 gives 12.3%, without a
// factor of 100.
const PictureCase kPictureCases[] = {
    {"ZZ9.99", 12.5, "12.50"},     {"ZZ9.99", 0.5, "0.50"},       {"ZZ9.99", 1234, "234.00"},
    {"-ZZ9.99", -5.5, "-  5.50"},  {"-ZZ9.99", 0, "0.00"},        {"-ZZ9.99", -1234, "1234.00"},
    {"-ZZ9.99", -0.001, "-  0.00"}, {"Z,ZZ9", 1234, "1,234"},     {"Z,ZZ9", 34, "34"},
    {"9,999", 5, "0,005"},         {"$$,$$9.99", 5, "$5.00"},     {"**,**9", 42, "***$42"},
    {"+ZZ9", -5, "-  5"},          {"ZZ9.99-", -5, "5.00-"},      {"ZZ9.9%", 12.34, "12.3%"},
    {"ZZ9.99CR", -7, "7.00CR"},    {"ZZ9.99DR", 7, "7.00DR"},     {"ZZ9", 2.6, "3"},
    {"999", 7, "007"},             {"", 42, ""},                  {"-", -3, "3"},
    {"ZZ9.99CR", 7, "7.00  "},     {"ZZ9.99DR", -7, "7.00CR"},    {"+ZZ9", 5, "+  5"},
    {"(ZZ9)", -5, "(  5)"},         {"ZZ9.99)", -5, "5.00)"},      {"-ZZ9", 0, "0"},
};

class FormatGraphValueTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(FormatGraphValueTest, WritesTheValueByThePicture) {
  const PictureCase& c = GetParam();
  // Compares characters, not pointers. The text is a temporary, so its pointer is used within this
  // one expression.
  EXPECT_STREQ(FormatGraphValue(c.value, c.picture).GetText(), c.expected) << c.picture << " " << c.value;
}

INSTANTIATE_TEST_SUITE_P(Pictures, FormatGraphValueTest, ::testing::ValuesIn(kPictureCases));

TEST(FormatGraphValueBadInput, NonFiniteValuesAreWrittenAsZero) {
  EXPECT_STREQ(FormatGraphValue(std::nan(""), "ZZ9.99").GetText(), "0.00");
  EXPECT_STREQ(FormatGraphValue(std::numeric_limits<double>::infinity(), "ZZ9").GetText(), "0");
  EXPECT_STREQ(FormatGraphValue(-std::numeric_limits<double>::infinity(), "-ZZ9").GetText(), "0");
}

TEST(FormatGraphValueBadInput, AHugeValueKeepsOnlyItsLastDigitsAndStaysInThePicture) {
  const XiString text = FormatGraphValue(1e308, "ZZ9.99");
  // Three places, the point and two decimals make 6. The digits before the point are left open.
  EXPECT_EQ(text.GetLength(), 6);
  EXPECT_EQ(std::string(text.GetText()).substr(3), ".00");
  EXPECT_EQ(FormatGraphValue(-1e308, "-ZZZ,ZZ9.99").GetLength(), 11);
}

TEST(FormatGraphValueBadInput, UnknownCharactersAreCopiedAndTrailingMarksAtTheEndStayInside) {
  EXPECT_STREQ(FormatGraphValue(5, "ZZ9 kg").GetText(), "5 kg");
  EXPECT_STREQ(FormatGraphValue(-5, "9.C").GetText(), "5.C");
  EXPECT_STREQ(FormatGraphValue(5, "9.%").GetText(), "5.%");
  // A lone D at the end behaves like the start of DR: for a negative value it turns into C, and
  // nothing is read past the picture's end.
  EXPECT_STREQ(FormatGraphValue(-5, "9.D").GetText(), "5.C");
}

TEST(FormatGraphValueBadInput, ManyDecimalsAreTakenFromTheFormattedText) {
  // One digit, the point and 40 decimals give the 42 characters expected below.
  const std::string picture = "9." + std::string(40, '9');
  const XiString text = FormatGraphValue(0.5, picture.c_str());
  EXPECT_EQ(text.GetLength(), 42);
  EXPECT_EQ(std::string(text.GetText()).substr(0, 4), "0.50");
}

} // namespace
