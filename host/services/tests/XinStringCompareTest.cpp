#include "host/services/XinStringCompare.h"

#include <gtest/gtest.h>

namespace {

struct CountedCase {
  const char* a;
  const char* b;
  size_t n;
  bool equal;
  bool equal_ignoring_case;
};

const CountedCase kCountedCases[] = {
    {"Data1", "Data2", 4, true, true},
    {"Data1", "Data2", 5, false, false},
    {"abcX", "abcY", 3, true, true},
    {"abcX", "abcY", 4, false, false},
    {"Data", "DATA", 4, false, true},
    {"Data", "DATABASE", 4, false, true},
    {"short", "short", 100, true, true},
    {"short", "shorter", 100, false, false},
    {"", "", 0, true, true},
    {"abc", "xyz", 0, true, true},
};

class XinStringCompareCountedTest : public ::testing::TestWithParam<CountedCase> {};

TEST_P(XinStringCompareCountedTest, ComparesTheFirstCharactersOnly) {
  const CountedCase& c = GetParam();
  EXPECT_EQ(XinStringCompareN(c.a, c.b, c.n) == 0, c.equal) << c.a << " " << c.b << " " << c.n;
  EXPECT_EQ(XinStringCompareNoCaseN(c.a, c.b, c.n) == 0, c.equal_ignoring_case) << c.a << " " << c.b;
}

INSTANTIATE_TEST_SUITE_P(Cases, XinStringCompareCountedTest, ::testing::ValuesIn(kCountedCases));

TEST(XinStringCompareTest, CaseMattersOnlyToTheCaseSensitiveForm) {
  EXPECT_NE(XinStringCompare("Data", "DATA"), 0);
  EXPECT_EQ(XinStringCompareNoCase("Data", "DATA"), 0);
  EXPECT_EQ(XinStringCompare("Data", "Data"), 0);
}

TEST(XinStringCompareTest, OrderIsAntisymmetricAndNullIsEmpty) {
  EXPECT_LT(XinStringCompare("apple", "banana"), 0);
  EXPECT_GT(XinStringCompare("banana", "apple"), 0);
  EXPECT_LT(XinStringCompareNoCase("APPLE", "banana"), 0);
  EXPECT_EQ(XinStringCompare(nullptr, ""), 0);
  EXPECT_LT(XinStringCompare(nullptr, "a"), 0);
}

} // namespace
