/*
 * Swaps the clock's process-wide functions and the TZ variable, and puts both back so that later
 * tests see the real system.
 */
#include "core/XiClock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

namespace {

// Two days and one hour after the epoch: 3 January 1970, 01:00 UTC.
int64_t FixedNow() { return 86400 * 2 + 3600; }

bool NoLocalForm(int64_t, XiLocalTime&) { return false; }

TEST(XiClock, PinnedFunctionsReplaceTheSystemUntilReset) {
  XiClock::SetNowFunction(FixedNow);
  EXPECT_EQ(XiClock::Now(), 86400 * 2 + 3600);
  XiClock::SetNowFunction(nullptr);
  // Read first, so the comparison holds even if the second changes in between.
  const int64_t before = static_cast<int64_t>(std::time(nullptr));
  EXPECT_GE(XiClock::Now(), before);

  XiClock::SetLocalFunction(NoLocalForm);
  const XiLocalTime fallback = XiClock::LocalNow();
  EXPECT_EQ(fallback.year, 1900);
  EXPECT_EQ(fallback.month, 1);
  XiClock::SetLocalFunction(nullptr);
}

TEST(XiClock, SystemConversionFollowsTheTimeZone) {
  const char* saved = std::getenv("TZ");
  // Copied, because setenv may invalidate the pointer from getenv.
  const std::string previous = saved ? saved : "";
  setenv("TZ", "UTC0", 1);
  tzset();
  XiLocalTime local;
  ASSERT_TRUE(XiClock::ToLocal(FixedNow(), local));
  EXPECT_EQ(local.year, 1970);
  EXPECT_EQ(local.day, 3);
  EXPECT_EQ(local.hour, 1);
  setenv("TZ", "XYZ-2", 1); // two hours east of UTC
  tzset();
  ASSERT_TRUE(XiClock::ToLocal(FixedNow(), local));
  EXPECT_EQ(local.hour, 3);
  EXPECT_FALSE(XiClock::ToLocal(INT64_MAX, local));
  if (saved)
    setenv("TZ", previous.c_str(), 1);
  else
    unsetenv("TZ");
  tzset();
}

} // namespace
