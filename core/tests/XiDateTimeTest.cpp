/*
 * Checks date-time values from construction and normalisation through comparison, formatting and
 * parsing to compact text, OLE numbers and pooling. Make, MakeDate and MakeTime build a value, and
 * Describe turns its raw fields into text, so most tests are tables of input and expected string.
 * A value may lack its date or its time, and its fields may be out of range until it is
 * normalised; many cases turn on that difference. Clock, zone and pictures are process-wide, so
 * the main fixture sets them before each test and resets them afterwards.
 */
#include "core/XiDateTime.h"

#include "core/XiClock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

namespace xidatetimetest {

namespace {

//! The raw fields: "YYYY-MM-DD HH:mm:ss.SSS", with "nodate" / "notime" for a missing part.
std::string Describe(const XiDateTimeImp& value) {
  // A missing part keeps its preset word. The fields are printed as stored, so a pending 31
  // February shows up as such.
  char date[40] = "nodate";
  char time[40] = "notime";
  if (value.HasDate())
    std::snprintf(date, sizeof date, "%04d-%02d-%02d", value.GetYear(), value.GetMonth(),
                  value.GetDay());
  if (value.HasTime())
    std::snprintf(time, sizeof time, "%02d:%02d:%02d.%03d", value.GetHour(), value.GetMinute(),
                  value.GetSecond(), value.GetMillisecond());
  return std::string(date) + " " + time;
}

// Goes through InitFromParts, so the result is already normalised. Three zeros for the date mean
// no date, and -1 in all four time fields means no time; a single -1 is an ordinary value that
// borrows from the next larger unit.
XiDateTimeImp Make(int32_t year, int32_t month, int32_t day, int32_t hour = 0, int32_t minute = 0,
                   int32_t second = 0, int32_t millisecond = 0) {
  XiDateTimeImp value;
  value.InitFromParts(year, month, day, hour, minute, second, millisecond);
  return value;
}

XiDateTimeImp MakeDate(int32_t year, int32_t month, int32_t day) {
  return Make(year, month, day, -1, -1, -1, -1);
}

XiDateTimeImp MakeTime(int32_t hour, int32_t minute, int32_t second, int32_t millisecond) {
  return Make(0, 0, 0, hour, minute, second, millisecond);
}

// An empty picture makes the value choose one by the parts it has.
std::string Formatted(const XiDateTimeImp& value, const char* picture, bool noLiterals = false) {
  XiString out;
  value.Format(out, picture, noLiterals);
  return out.GetText();
}

// 2024-05-17 10:20:30 local, whatever the machine's clock and zone.
constexpr int64_t kFixedNow = 1715941230;

int64_t FixedNow() { return kFixedNow; }

//! Local time is UTC, so tests do not depend on the machine's zone.
bool LocalIsUtc(int64_t seconds, XiLocalTime& local) {
  int64_t days = seconds / 86400;
  int64_t rest = seconds % 86400;
  // Division truncates towards zero, so a moment before 1970 leaves a negative rest. Second -1
  // gives day 0 and rest -1, corrected to day -1 and 86399, which is 23:59:59 on 31 December 1969.
  if (rest < 0) {
    rest += 86400;
    --days;
  }
  XiDateTimeImp date;
  // Day numbers count from 1 on 0001-01-01. The pinned moment is day 19860 with 37230 seconds
  // left: 19860 + 719163 = 739023, which is 2024-05-17, at 10:20:30.
  date.SetDayNumber(static_cast<int32_t>(days + 719163)); // 1970-01-01
  local = {date.GetYear(), date.GetMonth(), date.GetDay(), static_cast<int32_t>(rest / 3600),
           static_cast<int32_t>(rest / 60 % 60), static_cast<int32_t>(rest % 60)};
  return true;
}

//! Pins the clock, the zone and the process-wide pictures.
class XiDateTimeTest : public ::testing::Test {
protected:
  void SetUp() override {
    XiClock::SetNowFunction(FixedNow);
    XiClock::SetLocalFunction(LocalIsUtc);
    // Day before month: the forgiving readers take their field order from this picture, so "3.4."
    // means 3 April.
    XiDateTimeImp::SetDatePicture("DD.MM.YYYY");
    XiDateTimeImp::SetTimePicture("HH:mm:ss");
  }
  // Without this the pinned clock and the pictures would leak into whichever test runs next in the
  // process.
  void TearDown() override {
    XiClock::SetNowFunction(nullptr);
    XiClock::SetLocalFunction(nullptr);
    XiDateTimeImp::ClearPictures();
  }
};

// Construction and normalisation -------------------------------------------------

struct PartsCase {
  // Year, month, day, hour, minute, second, millisecond, in the order of InitFromParts.
  int32_t parts[7];
  const char* expected;
};

// Carries run from the milliseconds upwards. For 25:61:61, 61 seconds give 1 minute and 1 second,
// 62 minutes give 1 hour and 2 minutes, and 26 hours give 1 day and 2 hours: 02:02:01 on the next
// day. Month 0 is December of the year before, so month -13 of 2024 is November 2022. Day 400 of
// January 2024 is 34 days past a year of 366, thus 3 February 2025.
TEST_F(XiDateTimeTest, InitFromPartsNormalises) {
  // The extremes show that the carries need more than 32 bits: 2147483647 seconds plus 2147483
  // carried from the milliseconds already exceed the type. A date out of range is dropped, while
  // the time of day survives.
  const int32_t max = std::numeric_limits<int32_t>::max();
  const int32_t min = std::numeric_limits<int32_t>::min();
  const PartsCase cases[] = {
      {{2024, 2, 30, 0, 0, 0, 0}, "2024-03-01 00:00:00.000"},
      {{2023, 13, 1, 0, 0, 0, 0}, "2024-01-01 00:00:00.000"},
      {{2024, 1, 1, 0, 0, 0, -1}, "2023-12-31 23:59:59.999"},
      {{2024, 3, 0, 12, 0, 0, 0}, "2024-02-29 12:00:00.000"},
      {{2023, 0, 15, 0, 0, 0, 0}, "2022-12-15 00:00:00.000"},
      {{2024, -13, 15, 0, 0, 0, 0}, "2022-11-15 00:00:00.000"},
      {{2024, 12, 31, 23, 59, 59, 1000}, "2025-01-01 00:00:00.000"},
      {{2024, 1, 1, 25, 61, 61, 0}, "2024-01-02 02:02:01.000"},
      {{2024, 1, 400, 0, 0, 0, 0}, "2025-02-03 00:00:00.000"},
      {{2024, 5, 17, -1, -1, -1, -1}, "2024-05-17 notime"},
      {{0, 0, 0, 25, 30, 0, 0}, "nodate 01:30:00.000"},
      {{0, 0, 0, -1, 0, 0, 0}, "nodate 23:00:00.000"},
      {{0, 0, 0, -1, -1, -1, -1}, "nodate notime"},
      // Outside 0001-01-01 .. the last 32-bit day number there is no date.
      {{1, 1, 1, 0, 0, 0, -1}, "nodate 23:59:59.999"},
      {{0, 1, 1, 0, 0, 0, 0}, "nodate 00:00:00.000"},
      {{XiDateTimeImp::kLastYear + 1, 12, 31, 0, 0, 0, 0}, "nodate 00:00:00.000"},
      {{XiDateTimeImp::kLastYear, 12, 31, 24, 0, 0, 0}, "5879611-01-01 00:00:00.000"},
      {{max, max, max, max, max, max, max}, "nodate 08:52:30.647"},
      {{min, min, min, min, min, min, min}, "nodate 14:06:28.352"},
  };
  for (const PartsCase& c : cases) {
    const XiDateTimeImp value = Make(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4],
                                     c.parts[5], c.parts[6]);
    EXPECT_EQ(Describe(value), c.expected) << c.parts[0] << "-" << c.parts[1] << "-" << c.parts[2];
    // Dropping an impossible date counts as normalising, so the flag is set for those rows too.
    EXPECT_TRUE(value.IsNormalised());
  }
}

TEST_F(XiDateTimeTest, InitNowOrZeroReadsThePinnedClock) {
  XiDateTimeImp value;
  value.InitNowOrZero(1);
  EXPECT_EQ(Describe(value), "2024-05-17 10:20:30.000");
  // Only 1 reads the clock; the other flags give the zero date, 1900-01-01.
  for (int32_t flag : {0, 2, -1}) {
    value.InitNowOrZero(flag);
    EXPECT_EQ(Describe(value), "1900-01-01 00:00:00.000") << flag;
  }
  EXPECT_EQ(Describe(*XiDateTime::InitNowOrZero(1)), "2024-05-17 10:20:30.000");
}

TEST_F(XiDateTimeTest, InitFromTimeConvertsToLocalTime) {
  XiDateTimeImp value;
  const std::time_t epoch = 0;
  EXPECT_TRUE(value.InitFromTime(&epoch));
  EXPECT_EQ(Describe(value), "1970-01-01 00:00:00.000");
  const std::time_t moment = kFixedNow;
  EXPECT_EQ(Describe(*XiDateTime::InitFromTime(&moment)), "2024-05-17 10:20:30.000");
  // A null pointer fails but still resets the value to 1900-01-01, unlike a failed Parse, which
  // leaves it as it was.
  EXPECT_FALSE(value.InitFromTime(nullptr));
  EXPECT_EQ(Describe(value), "1900-01-01 00:00:00.000");
}

TEST_F(XiDateTimeTest, DefaultAndCopiesAreNormalised) {
  EXPECT_EQ(Describe(XiDateTimeImp()), "1900-01-01 00:00:00.000");
  XiDateTimeImp raw;
  // Setters store what they are given and leave the carry for later. February 1900 has 28 days, so
  // day 31 becomes 3 March in the normalised copy.
  raw.SetDay(31);
  raw.SetMonth(2);
  EXPECT_FALSE(raw.IsNormalised());
  const XiDateTime copy = XiDateTime::InitCopyOf(raw);
  EXPECT_EQ(Describe(*copy), "1900-03-03 00:00:00.000");
  EXPECT_EQ(Describe(raw), "1900-02-31 00:00:00.000"); // the source is unchanged
}

// Calendar and numbers -----------------------------------------------------------

TEST_F(XiDateTimeTest, CalendarTables) {
  EXPECT_EQ(XiDateTimeImp::DaysInMonth(2, 2024), 29);
  EXPECT_EQ(XiDateTimeImp::DaysInMonth(2, 2023), 28);
  // Divisible by 100 but not by 400, so no leap year; 2000 is one.
  EXPECT_EQ(XiDateTimeImp::DaysInMonth(2, 1900), 28);
  EXPECT_EQ(XiDateTimeImp::DaysInMonth(2, 2000), 29);
  EXPECT_EQ(XiDateTimeImp::DaysInMonth(12, 2023), 31);
  EXPECT_EQ(XiDateTimeImp::DaysInMonth(0, 2023), 0);
  EXPECT_EQ(XiDateTimeImp::DaysInMonth(13, 2023), 0);
  // Month 13 is allowed here and gives the length of the whole year. From 14 on the answer is 0.
  EXPECT_EQ(XiDateTimeImp::DaysBeforeMonth(2024, 13), 366);
  EXPECT_EQ(XiDateTimeImp::DaysBeforeMonth(2024, 14), 0);
  EXPECT_EQ(XiDateTimeImp::DaysBeforeYear(1), 0);
  // Four years with one leap day: 4 * 365 + 1.
  EXPECT_EQ(XiDateTimeImp::DaysBeforeYear(5), 1461);
  // kLastYear is the last year that fits completely into 32-bit day numbers. The year after it is
  // reachable only in part, and the comparison below needs a result wider than 32 bits.
  EXPECT_LE(XiDateTimeImp::DaysBeforeYear(XiDateTimeImp::kLastYear + 1),
            std::numeric_limits<int32_t>::max());
  EXPECT_GT(XiDateTimeImp::DaysBeforeYear(XiDateTimeImp::kLastYear + 2),
            std::numeric_limits<int32_t>::max());
}

TEST_F(XiDateTimeTest, SetDayNumberGivesTheCalendarDate) {
  // 1461 and 1462 sit on either side of the first leap year's end. 738946 is 60 days after 1
  // January 2024, past 31 days of January and 29 of February. Zero and negative numbers take the
  // date away but leave midnight as the time.
  const struct {
    int32_t dayNumber;
    const char* expected;
  } cases[] = {
      {693594, "1899-12-30 00:00:00.000"}, {1, "0001-01-01 00:00:00.000"},
      {1461, "0004-12-31 00:00:00.000"},   {1462, "0005-01-01 00:00:00.000"},
      {738886, "2024-01-01 00:00:00.000"}, {738946, "2024-03-01 00:00:00.000"},
      {0, "nodate 00:00:00.000"},          {-5, "nodate 00:00:00.000"},
  };
  for (const auto& c : cases) {
    XiDateTimeImp value;
    value.SetDayNumber(c.dayNumber);
    EXPECT_EQ(Describe(value), c.expected) << c.dayNumber;
  }
}

TEST_F(XiDateTimeTest, DayNumbersRoundTripOverTheWholeRange) {
  const int32_t last = std::numeric_limits<int32_t>::max();
  // The counter has 64 bits because the last step goes past the 32-bit maximum, where a narrower
  // one would overflow and not end the loop.
  for (int64_t dayNumber = 1; dayNumber <= last; dayNumber += 99991) {
    XiDateTimeImp value;
    value.SetDayNumber(static_cast<int32_t>(dayNumber));
    ASSERT_EQ(value.GetDayNumber(), dayNumber);
    // Checks the day of the year against the month table, so the two calculations guard each
    // other.
    ASSERT_EQ(value.GetDayOfYear(),
              XiDateTimeImp::DaysBeforeMonth(value.GetYear(), value.GetMonth()) + value.GetDay());
  }
  XiDateTimeImp value;
  value.SetDayNumber(last);
  EXPECT_EQ(value.GetDayNumber(), last);
  // The highest day number falls in the partial year after kLastYear.
  EXPECT_EQ(value.GetYear(), XiDateTimeImp::kLastYear + 1);
}

TEST_F(XiDateTimeTest, DayOfWeekAndDayOfYear) {
  // The weekday matches the day number modulo 7: 738886 leaves 1 for Monday, and 693594 leaves 6
  // for Saturday.
  EXPECT_EQ(MakeDate(2024, 1, 1).GetDayOfWeek(), 1);  // a Monday
  EXPECT_EQ(MakeDate(1899, 12, 30).GetDayOfWeek(), 6); // a Saturday
  EXPECT_EQ(MakeDate(2024, 12, 31).GetDayOfYear(), 366);
  EXPECT_EQ(MakeDate(2023, 12, 31).GetDayOfYear(), 365);
  EXPECT_EQ(MakeDate(2024, 1, 31).GetDayNumber(), 738916);
  // Without a date the day number is 0, which no real date has.
  EXPECT_EQ(MakeTime(1, 0, 0, 0).GetDayNumber(), 0);
}

TEST_F(XiDateTimeTest, TimeNumbers) {
  EXPECT_EQ(Make(2024, 1, 1, 23, 59, 59, 999).GetTimeNumber(), 86399999);
  // -1 stands for no time, because 0 is midnight. SetTimeNumber takes the same -1 to remove the
  // time.
  EXPECT_EQ(MakeDate(2024, 1, 1).GetTimeNumber(), -1);

  XiDateTimeImp value = Make(2024, 1, 31);
  value.SetTimeNumber(-1);
  EXPECT_EQ(Describe(value), "2024-01-31 notime");
  // Hours beyond the day are kept until the next normalisation carries them.
  value.SetTimeNumber(100000000);
  // 100000000 milliseconds are 27 hours, 46 minutes and 40 seconds. Normalising moves 24 of the
  // hours into the date.
  EXPECT_EQ(value.GetHour(), 27);
  EXPECT_FALSE(value.IsNormalised());
  value.Normalise(false);
  EXPECT_EQ(Describe(value), "2024-02-01 03:46:40.000");

  // With no date to take the carry, the extra day is lost and 03:46:40 remains.
  XiDateTimeImp time = MakeTime(0, 0, 0, 0);
  time.SetTimeNumber(100000000);
  time.Normalise(false);
  EXPECT_EQ(Describe(time), "nodate 03:46:40.000");
}

// Setters ------------------------------------------------------------------------

TEST_F(XiDateTimeTest, SettersKeepNormalisedOnlyWhenPlainlyInRange) {
  XiDateTimeImp value = Make(2024, 2, 29);
  // 2028 is a leap year too, yet the flag is cleared: a February day after the 28th may not exist
  // in the new year, and the setter does not work that out.
  value.SetYear(2028);
  EXPECT_FALSE(value.IsNormalised()); // February after the 28th

  value = Make(2024, 2, 28);
  value.SetYear(2023);
  // Day 15 exists in every month, so the month can change afterwards without putting the flag at
  // risk.
  value.SetDay(15);
  value.SetMonth(12);
  value.SetHour(23);
  value.SetMinute(59);
  value.SetSecond(59);
  value.SetMillisecond(999);
  EXPECT_TRUE(value.IsNormalised());

  const struct {
    void (XiDateTimeImp::*setter)(int32_t);
    int32_t number;
  } outOfRange[] = {
      {&XiDateTimeImp::SetDay, 29},        {&XiDateTimeImp::SetDay, 0},
      {&XiDateTimeImp::SetMonth, 13},      {&XiDateTimeImp::SetHour, 24},
      {&XiDateTimeImp::SetMinute, -1},     {&XiDateTimeImp::SetSecond, 60},
      {&XiDateTimeImp::SetMillisecond, 1000}, {&XiDateTimeImp::SetYear, 0},
  };
  for (const auto& c : outOfRange) {
    // A fresh value for each row, as the flag would otherwise stay cleared from the row before.
    XiDateTimeImp changed = Make(2024, 1, 15);
    (changed.*c.setter)(c.number);
    EXPECT_FALSE(changed.IsNormalised()) << c.number;
  }
}

TEST_F(XiDateTimeTest, SetYearOnTheLeapDayMovesToMarch) {
  XiDateTimeImp value = Make(2024, 2, 29, 8, 0, 0, 0);
  // 29 February 2023 is stored as it stands and becomes 1 March only when normalised.
  value.SetYear(2023);
  value.Normalise(false);
  EXPECT_EQ(Describe(value), "2023-03-01 08:00:00.000");
}

TEST_F(XiDateTimeTest, SettersGiveAMissingPartAStart) {
  XiDateTimeImp time = MakeTime(10, 30, 0, 0);
  // A value without a date first gets 1900-01-01, then the month is set; the time it had is kept.
  // In the same way SetHour on a pure date starts from midnight.
  time.SetMonth(5);
  EXPECT_EQ(Describe(time), "1900-05-01 10:30:00.000");
  EXPECT_TRUE(time.IsNormalised());

  XiDateTimeImp date = MakeDate(2024, 1, 31);
  date.SetHour(10);
  EXPECT_EQ(Describe(date), "2024-01-31 10:00:00.000");
  EXPECT_TRUE(date.IsNormalised());
}

TEST_F(XiDateTimeTest, TimelessAndDatelessFlags) {
  XiDateTimeImp value = Make(2024, 1, 31, 10, 0, 0, 0);
  value.SetTimeless(true);
  EXPECT_EQ(Describe(value), "2024-01-31 notime");
  EXPECT_EQ(value.GetHour(), -1);
  // Turning the time back on starts at midnight; the earlier 10:00 is gone. The date behaves alike
  // and comes back as 1900-01-01.
  value.SetTimeless(false);
  EXPECT_EQ(Describe(value), "2024-01-31 00:00:00.000");

  value.SetDateless(true);
  EXPECT_EQ(Describe(value), "nodate 00:00:00.000");
  EXPECT_EQ(value.GetYear(), 0);
  value.SetDateless(false);
  EXPECT_EQ(Describe(value), "1900-01-01 00:00:00.000");

  XiDateTimeImp dated = Make(2024, 1, 31);
  dated.SetDateless(false); // a date it already has is kept
  EXPECT_EQ(Describe(dated), "2024-01-31 00:00:00.000");
}

// Comparison ---------------------------------------------------------------------

TEST_F(XiDateTimeTest, CompareOrdersByFieldsOfNormalisedCopies) {
  // On the same day a value without a time sorts before midnight, as its hour is -1.
  EXPECT_LT(MakeDate(2024, 1, 31).Compare(Make(2024, 1, 31)), 0);
  EXPECT_GT(Make(2024, 1, 31).Compare(MakeDate(2024, 1, 31)), 0);
  EXPECT_EQ(Make(2024, 1, 31, 1, 2, 3, 4).Compare(Make(2024, 1, 31, 1, 2, 3, 4)), 0);
  EXPECT_LT(Make(2023, 12, 31, 23, 59, 59, 999).Compare(Make(2024, 1, 1)), 0);
  // The result is the difference, 7 - 2, not merely a sign, so callers should test only whether it
  // is below, equal to or above zero.
  EXPECT_EQ(Make(2024, 1, 1, 0, 0, 0, 7).Compare(Make(2024, 1, 1, 0, 0, 0, 2)), 5);

  // 30 February 2024 equals 1 March once normalised, but the value itself must keep its pending
  // day.
  XiDateTimeImp raw = Make(2024, 2, 28);
  raw.SetDay(30);
  EXPECT_EQ(raw.Compare(Make(2024, 3, 1)), 0);
  EXPECT_EQ(raw.GetDay(), 30); // compared on a copy
}

// Format -------------------------------------------------------------------------

TEST_F(XiDateTimeTest, FormatByPicture) {
  // The time is rounded to the finest unit that the picture shows. 14:29:40.600 gives 14:29:41
  // with seconds, 14:30 with minutes and 14 with hours alone.
  const XiDateTimeImp value = Make(2024, 1, 31, 14, 29, 40, 600);
  // The number and case of the letters choose the form: NNN gives JAN, Nnn gives Jan, NN the full
  // name, while N, NNn and NNNN write nothing. DDD is the day of the year. Digits are padded to
  // the width of the run, so YYYYYY gives 002024. Letters without a meaning are copied, and an
  // empty picture falls back to the value's own.
  const struct {
    const char* picture;
    const char* expected;
  } cases[] = {
      {"hh:mm AM", "02:30 PM"},
      {"hh:mm am", "02:30 pm"},
      {"h:mm a", "2:30 p"},
      {"HH", "14"},
      {"H", "14"},
      {"DD.MM.YY", "31.01.24"},
      {"D.M.Y", "31.1.2024"},
      {"YYYYYY", "002024"},
      {"DDD", "031"},
      {"YYYY-DDD", "2024-031"},
      {"Nnn", "Jan"},
      {"NNN", "JAN"},
      {"NN", "January"},
      {"Nn", "January"},
      {"N", ""},
      {"NNn", ""},
      {"NNNN", ""},
      {"Www", "Wed"},
      {"WWW", "WED"},
      {"WW", "Wednesday"},
      {"WW, DD NN YYYY", "Wednesday, 31 January 2024"},
      {"HH:mm:ss.SSS", "14:29:40.600"},
      {"HH:mm:ss", "14:29:41"},
      {"HH:mm", "14:30"},
      {"mm:ss.S", "29:40.600"},
      {"[x] ydq", "[x] ydq"},
      {"", "31.01.2024 14:29:41"},
  };
  for (const auto& c : cases)
    EXPECT_EQ(Formatted(value, c.picture), c.expected) << c.picture;
}

TEST_F(XiDateTimeTest, FormatRoundsToTheFinestUnitShown) {
  // Exactly half an hour rounds up.
  EXPECT_EQ(Formatted(Make(2024, 1, 31, 14, 30, 0, 0), "HH"), "15");
  EXPECT_EQ(Formatted(Make(2024, 1, 31, 0, 5, 0, 0), "hh AM"), "12 AM");
  // AM or PM is chosen after rounding: 11:59:30 becomes 12:00 and thereby PM.
  EXPECT_EQ(Formatted(Make(2024, 1, 31, 11, 59, 30, 0), "hh:mm AM"), "12:00 PM");

  const XiDateTimeImp late = Make(2024, 1, 31, 23, 59, 59, 700);
  // Rounding can cross midnight. If the picture shows a date, the date moves on as well, and so do
  // month, year and weekday.
  EXPECT_EQ(Formatted(late, "HH:mm:ss"), "00:00:00");
  EXPECT_EQ(Formatted(late, "DD.MM.YYYY HH:mm:ss"), "01.02.2024 00:00:00");
  EXPECT_EQ(Formatted(Make(2024, 12, 31, 23, 59, 45, 0), "WWW DD.MM.YYYY HH:mm"),
            "WED 01.01.2025 00:00");
  EXPECT_EQ(Describe(late), "2024-01-31 23:59:59.700"); // the value itself is unchanged
  // No date is there to move on, so the time just wraps to midnight.
  EXPECT_EQ(Formatted(MakeTime(23, 59, 59, 700), "HH:mm:ss"), "00:00:00");
}

TEST_F(XiDateTimeTest, FormatUsesThePictureOfTheValue) {
  EXPECT_EQ(Formatted(MakeDate(2024, 1, 31), ""), "31.01.2024");
  EXPECT_EQ(Formatted(MakeTime(8, 5, 3, 0), ""), "08:05:03");
  EXPECT_EQ(Formatted(Make(2024, 1, 31, 8, 5, 3, 0), ""), "31.01.2024 08:05:03");
  // Without pictures set, the unset defaults apply.
  XiDateTimeImp::ClearPictures();
  EXPECT_EQ(Formatted(Make(2024, 1, 31), ""), "2024-01-31 00:00:00.000");
}

TEST_F(XiDateTimeTest, FormatWithoutLiterals) {
  const XiDateTimeImp value = Make(2024, 1, 31, 14, 29, 40, 600);
  EXPECT_EQ(Formatted(value, "DD.MM.YYYY", true), "31012024");
  // The separators and the space go, but PM stays, because it stands for a value.
  EXPECT_EQ(Formatted(value, "hh:mm AM", true), "0230PM");
}

TEST_F(XiDateTimeTest, FormatOfMissingPartsWritesZerosAndNoNames) {
  EXPECT_EQ(Formatted(MakeDate(2024, 1, 31), "HH:mm"), "00:00");
  // Missing numbers become zeros while names are left out, which leaves the two spaces around the
  // absent month next to each other.
  EXPECT_EQ(Formatted(MakeTime(1, 2, 3, 4), "DD.MM.YYYY NNN WW|"), "00.00.0000  |");
}

TEST_F(XiDateTimeTest, FormatOfOverlongPictures) {
  const XiDateTimeImp value = Make(2024, 1, 31);
  // Text of any length must come out whole: the year is padded to 5000 digits, 4996 of them zeros,
  // and below 20000 literals must not push out the day.
  const std::string years(5000, 'Y');
  const std::string written = Formatted(value, years.c_str());
  ASSERT_EQ(written.size(), 5000u);
  EXPECT_EQ(written.substr(4996), "2024");
  EXPECT_EQ(written.find_first_not_of('0'), 4996u);

  std::string literals(20000, '-');
  literals += "DD";
  EXPECT_EQ(Formatted(value, literals.c_str()), std::string(20000, '-') + "31");
}

// Parse --------------------------------------------------------------------------

struct ParseCase {
  const char* text;
  const char* picture;
  // Accepts other separators, such as "/" where the picture has ".", and a shortened "P" for "PM".
  // Both fail in strict mode.
  bool lenient;
  const char* expected; // null: the parse fails
};

// A two-digit or shorter year is put into a window: 49 means 2049, 50 means 1950 and 7 means 2007,
// while four digits are taken literally, so 0024 is the year 24. YYYY-DDD counts days in the year:
// day 60 of 2024 is 29 February. A lone D is a whole day number. A month without a year counts
// from year 1, so month 14 is February of year 2.
TEST_F(XiDateTimeTest, ParseByPicture) {
  // A smaller unit may exceed its range if the larger one is not in the picture: 90 minutes alone
  // are 01:30, but 10:60 fails. A run of two or more letters asks for that many digits, so "7:05"
  // fails for HH and passes for H. Digit strings too long for the field type must fail instead of
  // wrapping round to something plausible.
  const ParseCase cases[] = {
      {"31.01.24", "DD.MM.YY", false, "2024-01-31 notime"},
      {"31.01.49", "DD.MM.YY", false, "2049-01-31 notime"},
      {"31.01.50", "DD.MM.YY", false, "1950-01-31 notime"},
      {"31.01.0024", "DD.MM.YYYY", false, "0024-01-31 notime"},
      {"5.1.7", "D.M.Y", false, "2007-01-05 notime"},
      {"12345-01-02", "Y-MM-DD", false, "12345-01-02 notime"},
      {"20240131", "YYYYMMDD", false, "2024-01-31 notime"},
      {"2024-01", "YYYY-MM", false, "2024-01-01 notime"},
      // A year without month, a lone day or a month without year need a time to count.
      {"2024-060 10:00", "YYYY-DDD HH:mm", false, "2024-02-29 10:00:00.000"},
      {"2023-365 10:00", "YYYY-DDD HH:mm", false, "2023-12-31 10:00:00.000"},
      {"738916 10:00", "D HH:mm", false, "2024-01-31 10:00:00.000"},
      {"14-05 10:00", "MM-DD HH:mm", false, "0002-02-05 10:00:00.000"},
      {"07:05", "HH:mm", false, "nodate 07:05:00.000"},
      {"7:5", "H:m", false, "nodate 07:05:00.000"},
      {"10:15:30.250", "HH:mm:ss.SSS", false, "nodate 10:15:30.250"},
      {"24:00", "HH:mm", false, "nodate notime"},
      {"31.01.2024 10:15", "DD.MM.YYYY HH:mm", false, "2024-01-31 10:15:00.000"},
      {"31.01.2024 90", "DD.MM.YYYY mm", false, "2024-01-31 01:30:00.000"},
      {"31.01.2024 1500", "DD.MM.YYYY SSSS", false, "2024-01-31 00:00:01.500"},
      {"31 January 2024", "DD NN YYYY", false, "2024-01-31 notime"},
      {"31 jAN 2024", "DD Nnn YYYY", false, "2024-01-31 notime"},
      {"Wed 31.01.2024", "Www DD.MM.YYYY", false, "2024-01-31 notime"},
      {"friday 31.01.2024", "WW DD.MM.YYYY", false, "2024-01-31 notime"},
      {"02:30 PM", "hh:mm AM", false, "nodate 14:30:00.000"},
      {"02:30 pm", "hh:mm am", false, "nodate 14:30:00.000"},
      {"12:15 AM", "hh:mm AM", false, "nodate 00:15:00.000"},
      {"12:15 PM", "hh:mm AM", false, "nodate 12:15:00.000"},
      {"02:30 P", "hh:mm AM", true, "nodate 14:30:00.000"},
      {"31/01/2024", "DD.MM.YYYY", true, "2024-01-31 notime"},
      // A literal that does not match ends the walk; what was read is judged.
      {"31.01.2024x10:15", "DD.MM.YYYY HH:mm", false, "2024-01-31 notime"},
      {"31.01.2024", "DD.MM.YYYY HH:mm", false, "2024-01-31 notime"},
      {"", "", false, nullptr},
      {"", "DD.MM.YYYY", false, nullptr},
      {"7:05", "HH:mm", false, nullptr},
      {"30.02.24", "DD.MM.YY", false, nullptr},
      {"29.02.2023", "DD.MM.YYYY", false, nullptr},
      {"00.01.2024", "DD.MM.YYYY", false, nullptr},
      {"31.13.2024", "DD.MM.YYYY", false, nullptr},
      {"31.00.2024", "DD.MM.YYYY", false, nullptr},
      {"01.01.0000", "DD.MM.YYYY", false, nullptr},
      {"2024-060", "YYYY-DDD", false, nullptr},
      {"2023-366 10:00", "YYYY-DDD HH:mm", false, nullptr},
      {"2023-000 10:00", "YYYY-DDD HH:mm", false, nullptr},
      {"0 10:00", "D HH:mm", false, nullptr},
      {"99999999999 10:00", "D HH:mm", false, nullptr},
      {"00-05 10:00", "MM-DD HH:mm", false, nullptr},
      {"14 10:00", "MM HH:mm", false, nullptr},
      {"31.01.", "DD.MM.YYYY", false, nullptr},
      {"31.1.2024", "DD.MM.YYYY", false, nullptr},
      {"31/01/2024", "DD.MM.YYYY", false, nullptr},
      {"14", "HH", false, nullptr},
      {"10:60", "HH:mm", false, nullptr},
      {"25:00", "HH:mm", false, nullptr},
      {"10:15:60.000", "HH:mm:ss.SSS", false, nullptr},
      {"13:00 PM", "hh:mm AM", false, nullptr},
      {"02:30 XM", "hh:mm AM", false, nullptr},
      {"02:30 P", "hh:mm AM", false, nullptr},
      {"31 Foo 2024", "DD Nnn YYYY", false, nullptr},
      {"31 January 2024", "DD N YYYY", false, nullptr},
      {"Xyz 31.01.2024", "Www DD.MM.YYYY", false, nullptr},
      {"99999999999999999999999-01-01", "Y-MM-DD", false, nullptr},
      {"5879611-12-31", "Y-MM-DD", false, nullptr},
      {"01-99999999999999999999", "YY-M", false, nullptr},
      {"99999999999999999999:00", "HHHHHHHHHHHHHHHHHHHH:mm", false, nullptr},
  };
  for (const ParseCase& c : cases) {
    XiDateTimeImp value;
    const bool parsed = value.Parse(c.text, c.picture, c.lenient);
    EXPECT_EQ(parsed, c.expected != nullptr) << c.text << " / " << c.picture;
    // Both conditions are needed: if a text parses against expectation, the expected string is
    // null and must not be compared.
    if (parsed && c.expected) {
      EXPECT_EQ(Describe(value), c.expected) << c.text << " / " << c.picture;
      EXPECT_TRUE(value.IsNormalised());
    }
  }
}

TEST_F(XiDateTimeTest, ParseWithoutPictureUsesTheDefaultPicture) {
  XiDateTimeImp value;
  // The default picture is the one the fixture builds from its date and time pictures.
  EXPECT_TRUE(value.Parse("31.01.2024 10:15:30", "", false));
  EXPECT_EQ(Describe(value), "2024-01-31 10:15:30.000");
}

TEST_F(XiDateTimeTest, FailedParseLeavesTheValueUnchanged) {
  // The second text fails only in its hour, after a good date has been read, so nothing may be
  // stored before the whole text is accepted.
  const char* const bad[] = {"30.02.2024 10:00:00", "31.01.2024 25:00:00", "junk", ""};
  for (const char* text : bad) {
    XiDateTimeImp value = Make(2020, 6, 15, 9, 8, 7, 6);
    EXPECT_FALSE(value.Parse(text, "DD.MM.YYYY HH:mm:ss", false)) << text;
    EXPECT_EQ(Describe(value), "2020-06-15 09:08:07.006") << text;
  }
}

TEST_F(XiDateTimeTest, FormatAndParseRoundTrip) {
  // All of these show milliseconds, so formatting does not round and the value read back can be
  // compared exactly.
  const char* const pictures[] = {"DD.MM.YYYY HH:mm:ss.SSS", "YYYYMMDD HHmmssSSS",
                                  "WW, DD NN YYYY hh:mm:ss.SSS AM", "Nnn-DD-YYYY HH:mm:ss.SSS"};
  for (const char* picture : pictures) {
    // 82 dates from 1899-12-30 onwards; the stride spreads them over months, weekdays and leap
    // years.
    for (int32_t dayNumber = 693594; dayNumber < 693594 + 60000; dayNumber += 733) {
      XiDateTimeImp value;
      value.SetDayNumber(dayNumber);
      // Gives each date a different time of day. The product stays below 1.34 billion and so fits
      // 32 bits.
      value.SetTimeNumber(dayNumber * 1777 % 86400000);
      XiString text;
      value.Format(text, picture, false);
      XiDateTimeImp back;
      ASSERT_TRUE(back.Parse(text, picture, false)) << text.GetText();
      ASSERT_EQ(back.Compare(value), 0) << text.GetText() << " / " << picture;
    }
  }
}

// Forgiving readers ---------------------------------------------------------------

TEST_F(XiDateTimeTest, ParseDateTakesMissingPartsFromToday) {
  // Parts that the text lacks come from the pinned 2024-05-17, so "3" is 3 May 2024. Years of one
  // or two digits are put into the same window as in Parse, but three digits are literal: 123 is
  // the year 123.
  const struct {
    const char* text;
    const char* expected;
  } cases[] = {
      {"3.4.", "2024-04-03 notime"},     {"3", "2024-05-03 notime"},
      {"", "2024-05-17 notime"},         {"31.1.24", "2024-01-31 notime"},
      {"1.1.75", "1975-01-01 notime"},   {"1.1.123", "0123-01-01 notime"},
      {"1/2/2030", "2030-02-01 notime"}, {"31.02.2024", "2024-02-31 notime"},
      {"x", "2024-05-17 notime"},
  };
  for (const auto& c : cases) {
    // Starts with a time and no date, to show that ParseDate sets the date and removes the time.
    XiDateTimeImp value = MakeTime(10, 0, 0, 0);
    value.ParseDate(c.text);
    EXPECT_EQ(Describe(value), c.expected) << c.text;
    // The reader does not check the calendar, so the value is left pending even when the date is a
    // good one.
    EXPECT_FALSE(value.IsNormalised());
  }
  XiDateTimeImp value;
  value.ParseDate("31.02.2024");
  value.Normalise(false);
  // 31 February 2024 is two days past the 29th.
  EXPECT_EQ(Describe(value), "2024-03-02 notime");
}

TEST_F(XiDateTimeTest, ParseDateReturnsThePositionAfterWhatItRead) {
  XiDateTimeImp value;
  const char* text = "31.01.2024 rest";
  // The result points into the caller's text, just behind the ten characters read, so reading can
  // go on from there.
  EXPECT_EQ(value.ParseDate(text), text + 10);
  const char* empty = "";
  EXPECT_EQ(value.ParseDate(empty), empty);
  // Null is treated like an empty text: today's date, and a result that is not null.
  EXPECT_NE(value.ParseDate(nullptr), nullptr);
  EXPECT_EQ(Describe(value), "2024-05-17 notime");
}

TEST_F(XiDateTimeTest, ParseDateFindsMonthNames) {
  // The picture decides where a name is expected. Case is ignored, three letters are enough here,
  // and words before the name, such as "on", are skipped.
  XiDateTimeImp::SetDatePicture("DD NNN YYYY");
  XiDateTimeImp value;
  value.ParseDate("5 mar 2023");
  EXPECT_EQ(Describe(value), "2023-03-05 notime");
  XiDateTimeImp::SetDatePicture("NN DD, YYYY");
  value.ParseDate("on September 9, 2021");
  EXPECT_EQ(Describe(value), "2021-09-09 notime");
  value.ParseDate("9, 2021");
  EXPECT_EQ(Describe(value), "2021-05-09 notime"); // no name: this month
}

TEST_F(XiDateTimeTest, ParseTimeStartsFromMidnight) {
  // Missing parts are zero and not taken from the clock. Digits after the point are read as a
  // number, so ".25" is 25 milliseconds. PM counts only with hh: under HH, "2:30 PM" stays 02:30.
  // Without a marker 12 remains noon, while 12 AM becomes 0.
  const struct {
    const char* picture;
    const char* text;
    const char* expected;
  } cases[] = {
      {"HH:mm:ss", "7:5", "nodate 07:05:00.000"},
      {"HH:mm:ss", "", "nodate 00:00:00.000"},
      {"HH:mm:ss.SSS", "10:15:30.25", "nodate 10:15:30.025"},
      {"hh:mm AM", "2:30 pm", "nodate 14:30:00.000"},
      {"hh:mm AM", "2:30PM", "nodate 14:30:00.000"},
      {"hh:mm AM", "12:10 AM", "nodate 00:10:00.000"},
      {"hh:mm AM", "12:10 PM", "nodate 12:10:00.000"},
      {"hh:mm AM", "2 PM", "nodate 14:00:00.000"},
      {"hh:mm AM", "12:10", "nodate 12:10:00.000"},
      {"HH:mm AM", "2:30 PM", "nodate 02:30:00.000"},
  };
  for (const auto& c : cases) {
    XiDateTimeImp::SetTimePicture(c.picture);
    // Starts with a date, which ParseTime has to remove.
    XiDateTimeImp value = Make(2024, 1, 1, 9, 9, 9, 9);
    value.ParseTime(c.text);
    EXPECT_EQ(Describe(value), c.expected) << c.picture << " / " << c.text;
    EXPECT_FALSE(value.IsNormalised());
  }
}

TEST_F(XiDateTimeTest, ParseDateTimeReadsBoth) {
  XiDateTimeImp value = MakeDate(2000, 1, 1);
  const char* text = "31.01.2024 10:15:30 tail";
  // The position after date, space and time: 19 characters, with " tail" left unread.
  EXPECT_EQ(value.ParseDateTime(text), text + 19);
  EXPECT_EQ(Describe(value), "2024-01-31 10:15:30.000");
  value.ParseDateTime("31.01.2024 25:00");
  value.Normalise(false);
  // Hour 25 is kept as read and moves to 01:00 of the next day only here.
  EXPECT_EQ(Describe(value), "2024-02-01 01:00:00.000");
}

// Compact text -------------------------------------------------------------------

TEST_F(XiDateTimeTest, CompactTextRoundTrips) {
  const XiDateTimeImp value = Make(2024, 1, 31, 23, 59, 59, 123);
  // Eight digits for the date and nine for the time, without separators.
  EXPECT_STREQ(value.ToCompactText().GetText(), "20240131235959123");
  EXPECT_STREQ(value.ToCompactDate().GetText(), "20240131");
  EXPECT_STREQ(value.ToCompactTime().GetText(), "235959123");
  // Begins without a time, so the reader has to supply both parts and not just overwrite fields.
  XiDateTimeImp back = MakeDate(1999, 1, 1);
  ASSERT_TRUE(back.SetFromCompact("20240131235959123"));
  EXPECT_EQ(back.Compare(value), 0);
  EXPECT_EQ(Describe(back), "2024-01-31 23:59:59.123");

  // A missing part is left out of the combined text, which is then 8, 9 or 0 characters long.
  // ToCompactTime on its own writes zeros instead.
  EXPECT_STREQ(MakeDate(2024, 1, 31).ToCompactText().GetText(), "20240131");
  EXPECT_STREQ(MakeTime(1, 2, 3, 4).ToCompactText().GetText(), "010203004");
  EXPECT_STREQ(MakeTime(-1, -1, -1, -1).ToCompactText().GetText(), "");
  EXPECT_STREQ(MakeDate(2024, 1, 31).ToCompactTime().GetText(), "000000000");

  XiDateTimeImp date;
  ASSERT_TRUE(date.SetDateFromCompact("20240131"));
  EXPECT_EQ(Describe(date), "2024-01-31 notime");
  XiDateTimeImp time;
  ASSERT_TRUE(time.SetTimeFromCompact("235959123"));
  EXPECT_EQ(Describe(time), "nodate 23:59:59.123");
  ASSERT_TRUE(time.SetDateFromCompact("20240131235959123")); // the first 8 only
  // Reading just the date also drops the time that was there.
  EXPECT_EQ(Describe(time), "2024-01-31 notime");
}

TEST_F(XiDateTimeTest, CompactTextIsAlwaysFixedWidth) {
  XiDateTimeImp pending = Make(2024, 12, 15);
  // Month 13 fits into two digits, so it is written without a carry. A millisecond of -1 has no
  // three-digit form, so there the normalised value is written.
  pending.SetMonth(13); // in range of its digits: written as stored
  EXPECT_STREQ(pending.ToCompactDate().GetText(), "20241315");

  XiDateTimeImp negative = Make(2024, 1, 1);
  negative.SetMillisecond(-1); // does not fit: written normalised
  EXPECT_STREQ(negative.ToCompactText().GetText(), "20231231235959999");

  // Only the last four digits of the year are kept, so years above 9999 do not survive the round
  // trip.
  EXPECT_STREQ(Make(12345, 6, 7).ToCompactDate().GetText(), "23450607");
}

TEST_F(XiDateTimeTest, CompactReadersRejectShortTextsAndMarkBadFields) {
  // SetFromCompact needs 17 characters. A pure date with 8 and a text one short with 16 are both
  // refused before any field is touched.
  const char* const shortTexts[] = {nullptr, "", "2024013", "20240131", "2024013123595912"};
  for (const char* text : shortTexts) {
    XiDateTimeImp value = Make(2020, 6, 15, 9, 8, 7, 6);
    EXPECT_FALSE(value.SetFromCompact(text)) << (text ? text : "null");
    EXPECT_EQ(Describe(value), "2020-06-15 09:08:07.006");
  }
  XiDateTimeImp value = Make(2020, 6, 15, 9, 8, 7, 6);
  EXPECT_FALSE(value.SetDateFromCompact("2024013"));
  EXPECT_FALSE(value.SetTimeFromCompact("23595912"));
  EXPECT_EQ(Describe(value), "2020-06-15 09:08:07.006");

  // Digits are not checked, but out-of-range fields wait for normalisation.
  ASSERT_TRUE(value.SetFromCompact("20240231000000000"));
  EXPECT_FALSE(value.IsNormalised());
  // 31 February 2024 compares equal to 2 March.
  EXPECT_EQ(value.Compare(Make(2024, 3, 2)), 0);
  // Letters among the digits are accepted, but the value is marked as pending. The resulting
  // fields are not compared, only that normalising brings them into range.
  ASSERT_TRUE(value.SetFromCompact("2O24013I23595912x"));
  EXPECT_FALSE(value.IsNormalised());
  value.Normalise(false);
  EXPECT_TRUE(value.IsNormalised());
}

// Automation dates ----------------------------------------------------------------

TEST_F(XiDateTimeTest, OleDates) {
  XiDateTimeImp value;
  // The whole part counts days from 1899-12-30, day number 693594. 45322 + 693594 = 738916 is
  // 2024-01-31, and the fraction .5 is noon.
  ASSERT_TRUE(value.SetFromOleDate(45322.5));
  EXPECT_EQ(Describe(value), "2024-01-31 12:00:00.000");
  EXPECT_DOUBLE_EQ(value.ToOleDate(), 45322.5);

  // Negative values run on along the same line, so -0.25 lies six hours before 1899-12-30. Times
  // come out in whole seconds: 86399.6 seconds round up into the next day, 3600.5 stay at 01:00:00
  // and 3600.51 give 01:00:01. -693594 leads to day number 0, which is accepted but has no date.
  const struct {
    double ole;
    const char* expected;
  } cases[] = {
      {0.0, "1899-12-30 00:00:00.000"},
      {-0.25, "1899-12-29 18:00:00.000"},
      {1.0 / 86400 * 1.6 / 1000 + 2, "1900-01-01 00:00:00.000"},
      {(86399.0 + 0.6) / 86400 + 45322, "2024-02-01 00:00:00.000"},
      {(3600.0 + 0.5) / 86400 + 45322, "2024-01-31 01:00:00.000"},
      {(3600.0 + 0.51) / 86400 + 45322, "2024-01-31 01:00:01.000"},
      {-693594.0, "nodate 00:00:00.000"},
  };
  for (const auto& c : cases) {
    ASSERT_TRUE(value.SetFromOleDate(c.ole)) << c.ole;
    value.Normalise(false);
    EXPECT_EQ(Describe(value), c.expected) << c.ole;
  }

  // Without a time the result is whole; without a date it is the bare fraction of the day.
  EXPECT_DOUBLE_EQ(MakeDate(2024, 1, 31).ToOleDate(), 45322.0);
  EXPECT_DOUBLE_EQ(MakeTime(12, 0, 0, 0).ToOleDate(), 0.5);
  EXPECT_DOUBLE_EQ(Make(1899, 12, 30, 6, 0, 0, 0).ToOleDate(), 0.25);
}

TEST_F(XiDateTimeTest, OleDatesOutsideTheDayNumbersAreRejected) {
  // The range has to be checked before the conversion, because turning NaN or a number too large
  // for the integer type into an integer is undefined. -693595 would give day number -1, one below
  // the lowest accepted, and 2147483648 exceeds 32 bits by itself.
  const double bad[] = {std::numeric_limits<double>::quiet_NaN(),
                        std::numeric_limits<double>::infinity(),
                        -std::numeric_limits<double>::infinity(), 1e300, -1e300, -693595.0,
                        2147483648.0};
  for (double ole : bad) {
    XiDateTimeImp value = Make(2020, 6, 15, 9, 8, 7, 6);
    EXPECT_FALSE(value.SetFromOleDate(ole)) << ole;
    EXPECT_EQ(Describe(value), "2020-06-15 09:08:07.006") << ole;
  }
}

// Pictures, pool and identity -------------------------------------------------------

TEST_F(XiDateTimeTest, PictureSettersBuildTheDefaultPicture) {
  EXPECT_STREQ(XiDateTimeImp::GetDefaultPicture().GetText(), "DD.MM.YYYY HH:mm:ss");
  // Setting an empty picture is not the same as clearing: the date picture still reads DD.MM.YYYY.
  // After ClearPictures the year comes first and milliseconds are shown.
  XiDateTimeImp::SetDatePicture("");
  XiDateTimeImp::SetTimePicture("");
  EXPECT_STREQ(XiDateTimeImp::GetDatePicture().GetText(), "DD.MM.YYYY");
  XiDateTimeImp::SetTimePicture("hh:mm AM");
  EXPECT_STREQ(XiDateTimeImp::GetDefaultPicture().GetText(), "DD.MM.YYYY hh:mm AM");
  // The picture follows the parts that the value has.
  EXPECT_STREQ(MakeDate(2024, 1, 1).GetPicture().GetText(), "DD.MM.YYYY");
  EXPECT_STREQ(MakeTime(1, 0, 0, 0).GetPicture().GetText(), "hh:mm AM");
  XiDateTimeImp::ClearPictures();
  EXPECT_STREQ(XiDateTimeImp::GetDatePicture().GetText(), "YYYY-MM-DD");
  EXPECT_STREQ(XiDateTimeImp::GetTimePicture().GetText(), "HH:mm:ss.SSS");
  EXPECT_STREQ(XiDateTimeImp::GetDefaultPicture().GetText(), "YYYY-MM-DD HH:mm:ss.SSS");
  // One picture set, the other still unset.
  XiDateTimeImp::SetTimePicture("HH:mm");
  EXPECT_STREQ(XiDateTimeImp::GetDefaultPicture().GetText(), "YYYY-MM-DD HH:mm");
}

//! A Date, a Time and a DateTime: with no picture set, each is written as a
//! text that reads back to the same value.
struct UnsetPictureCase {
  const char* name;
  int32_t parts[7]; //!< year, month, day, hour, minute, second, millisecond (-1: none)
};

class UnsetPictures : public ::testing::TestWithParam<UnsetPictureCase> {
protected:
  // Clears the pictures but does not pin the clock, so a case needs a complete date, a complete
  // time or both. Otherwise ParseDate would fill the gaps from the day of the run.
  void SetUp() override { XiDateTimeImp::ClearPictures(); }
};

TEST_P(UnsetPictures, EveryValueWrittenAsTextReadsBackEqual) {
  const int32_t* parts = GetParam().parts;
  const XiDateTimeImp value = Make(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]);
  const std::string text = Formatted(value, "");
  ASSERT_FALSE(text.empty());
  // Read by the value's own picture, as a conversion from text does.
  XiDateTimeImp parsed;
  ASSERT_TRUE(parsed.Parse(XiString(text.c_str()), value.GetPicture(), false)) << text;
  EXPECT_EQ(Describe(parsed), Describe(value)) << text;
  // Read by the forgiving readers, as a script's date literal is.
  XiDateTimeImp typed;
  // The reader must match the parts, since ParseDate drops a time and ParseTime drops a date. The
  // result points into text, which therefore has to stay alive until the check.
  const char* rest = !value.HasTime()   ? typed.ParseDate(text.c_str())
                     : !value.HasDate() ? typed.ParseTime(text.c_str())
                                        : typed.ParseDateTime(text.c_str());
  // Nothing may be left over; an unread rest would mean that writer and reader disagree on the
  // picture.
  EXPECT_STREQ(rest, "") << text;
  // The forgiving readers leave the value pending, so it is normalised before the comparison.
  typed.Normalise(true);
  EXPECT_EQ(Describe(typed), Describe(value)) << text;
}

// A leap day, single-digit time fields that need padding, and 997 milliseconds, which would spill
// into the next second if the text were rounded.
const UnsetPictureCase kUnsetPictureCases[] = {
    {"Date", {2024, 2, 29, -1, -1, -1, -1}},
    {"Time", {0, 0, 0, 9, 8, 7, 6}},
    {"DateTime", {1999, 12, 31, 23, 59, 58, 997}},
};

INSTANTIATE_TEST_SUITE_P(XiDateTimeTest, UnsetPictures, ::testing::ValuesIn(kUnsetPictureCases),
                         [](const ::testing::TestParamInfo<UnsetPictureCase>& info) {
                           // The name becomes part of the test's name, so it has to be unique and
                           // made of letters, digits or underscores.
                           return std::string(info.param.name);
                         });

TEST_F(XiDateTimeTest, ObjectsComeFromTheirPoolAndAnswerTheirKind) {
  const XiDateTime value = XiDateTime::InitFromParts(2024, 1, 31, 0, 0, 0, 0);
  // Looked up after the first object has been created.
  ASSERT_NE(XiDateTimeImp::Pool(), nullptr);
  EXPECT_EQ(XiDateTimeImp::Pool()->BlocksPerChunk(), 100);
  EXPECT_TRUE(value->IsKindOf(XiDateTimeImp::StaticClassId()));
  const XiHandleBase base = value;
  EXPECT_TRUE(XiDateTime::Cast(base).Equals(value));
  // The two handles value and base. The one returned by Cast was a temporary and has already let
  // go.
  EXPECT_EQ(value->ReferenceCount(), 2);
}

} // namespace

}  // namespace xidatetimetest
