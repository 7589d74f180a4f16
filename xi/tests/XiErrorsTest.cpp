/*
 * Looks up error texts by code and raises errors with and without a handler installed. The handler
 * is process-wide, so the tests set the one they need, and Record keeps the last raise in g_raised
 * for comparison.
 */
#include "xi/XiErrors.h"

#include <gtest/gtest.h>

#include <string>

namespace xierrorstest {

namespace {

struct TextCase {
  int32_t code;
  const char* text;
};

// The first eight codes have a text in the table; the others fall back to their number. Code 0
// does so too, although the end marker carries that code with a text of its own.
const TextCase kTexts[] = {
    {1000, "Error: Problem 1000"},
    {20006, "Attempting to move to disabled or invisible object"},
    {20007, "Attempting to move to disabled or invisible object"},
    {20024, "Invalidate object passed to xi_scroll_rec"},
    {20090, "create_window returned NULL"},
    {20201, "Out of memory"},
    {20921, "lm_focus_cell_set called when list does not have focus"},
    {30209, "lm_start_edit: Internal error, called with focus not poperly set"},
    {20032, "XIN Error 20032"},
    {30301, "XIN Error 30301"},
    {18042, "XIN Error 18042"},
    {20014, "XIN Error 20014"},
    {0, "XIN Error 0"},
    {-5, "XIN Error -5"},
};

class XiErrorTextTest : public ::testing::TestWithParam<TextCase> {};

TEST_P(XiErrorTextTest, ReadsTheTableOrTheNumber) {
  EXPECT_STREQ(XinErrorTextGet(GetParam().code), GetParam().text);
}

INSTANTIATE_TEST_SUITE_P(Codes, XiErrorTextTest, ::testing::ValuesIn(kTexts));

TEST(XiErrorsTest, TheTableHoldsItsRowsInOrderAndEndsWithTheMarker) {
  const XinErrorText* table = xi_error_table();
  // The count leaves out the end marker, which stands at index 79.
  ASSERT_EQ(xi_error_table_rows(), 79);
  EXPECT_EQ(table[0].code, 1000);
  EXPECT_EQ(table[78].code, 30209);
  EXPECT_EQ(table[79].code, 0);
  EXPECT_STREQ(table[79].text, "Unknown Error");
  for (int i = 1; i < 79; ++i)
    EXPECT_LT(table[i - 1].code, table[i].code) << i;
}

TEST(XiErrorsTest, TheUnmatchedTextIsOneBufferThatTheNextLookupOverwrites) {
  const char* first = XinErrorTextGet(11001);
  // Copied at once, because the next lookup rewrites the buffer that first points to.
  const std::string kept = first;
  const char* second = XinErrorTextGet(11002);
  EXPECT_EQ(first, second);
  EXPECT_EQ(kept, "XIN Error 11001");
  EXPECT_STREQ(second, "XIN Error 11002");
}

struct Raised {
  int32_t code, severity, line;
};
Raised g_raised;
int16_t g_answer = 0;

int16_t Record(int32_t code, int32_t severity, int32_t line) {
  g_raised = Raised{code, severity, line};
  // An answer of 0 lets xi_raise return to its caller, even for severity 1.
  return g_answer;
}

TEST(XiErrorsTest, ARaiseThatGoesOnReturnsToTheCaller) {
  XinErrorHandlerSet(Record);
  g_answer = 0;
  xi_raise(20006, 0);
  EXPECT_EQ(g_raised.code, 20006);
  EXPECT_EQ(g_raised.severity, 0);
  EXPECT_EQ(g_raised.line, 0);
  xi_raise(20017, 1);
  EXPECT_EQ(g_raised.severity, 1);
  XinErrorHandlerSet(nullptr);
}

TEST(XiErrorsDeathTest, AFatalRaiseWithoutAHandlerEndsTheProcess) {
  // This style starts the test program afresh for the child process instead of carrying on from a
  // fork.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  XinErrorHandlerSet(nullptr);
  EXPECT_EXIT(xi_raise(20016, 1), ::testing::ExitedWithCode(kXinFatalExitCode), "");
}

} // namespace

}  // namespace xierrorstest
