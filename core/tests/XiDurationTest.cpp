#include "core/XiDuration.h"

#include "core/XiDateTime.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <string>

namespace {

//! The stored parts as "days h:m:s.ms".
std::string Parts(const XiDurationImp& duration) {
  char text[80];
  std::snprintf(text, sizeof text, "%d %d:%d:%d.%d", duration.GetDays(), duration.GetHours(),
                duration.GetMinutes(), duration.GetSeconds(), duration.GetMilliseconds());
  return text;
}

std::string Text(const XiDurationImp& duration) {
  XiString out;
  duration.ToText(out);
  return out.GetText();
}

std::string Compact(const XiDateTime& value) { return value->ToCompactText().GetText(); }

XiDateTimeImp FromCompact(const char* text) {
  XiDateTimeImp value;
  const size_t length = std::char_traits<char>::length(text);
  if (length == 8)
    value.SetDateFromCompact(text);
  else if (length == 9)
    value.SetTimeFromCompact(text);
  else
    value.SetFromCompact(text);
  return value;
}

// Durations ----------------------------------------------------------------------

TEST(XiDuration, ConstructorNormalisesToOneSign) {
  const int32_t max = std::numeric_limits<int32_t>::max();
  const int32_t min = std::numeric_limits<int32_t>::min();
  const struct {
    int32_t parts[5];
    const char* expected;
  } cases[] = {
      {{0, 25, 0, 0, 0}, "1 1:0:0.0"},
      {{0, 0, 0, 0, -1}, "0 0:0:0.-1"},
      {{-1, 23, 0, 0, 0}, "0 -1:0:0.0"},
      {{0, 0, 0, 0, 86400000}, "1 0:0:0.0"},
      {{0, 0, 0, 0, -86400001}, "-1 0:0:0.-1"},
      {{-2, 0, 0, 0, 5}, "-1 -23:-59:-59.-995"},
      {{0, -1, 30, 0, 0}, "0 0:-30:0.0"},
      {{1, -25, 0, 0, 0}, "0 -1:0:0.0"},
      {{0, 0, 61, 61, 1001}, "0 1:2:2.1"},
      {{max, 24, 0, 0, 0}, "2147483647 0:0:0.0"},
      {{min, 0, 0, 0, 0}, "-2147483647 0:0:0.0"},
      {{max, max, max, max, max}, "2147483647 8:52:30.647"},
  };
  for (const auto& c : cases) {
    const XiDurationImp duration(c.parts[0], c.parts[1], c.parts[2], c.parts[3], c.parts[4]);
    EXPECT_EQ(Parts(duration), c.expected) << c.parts[0] << " " << c.parts[1];
    EXPECT_TRUE(duration.IsNormalised());
  }
}

TEST(XiDuration, SettersMarkOutOfRangeParts) {
  XiDurationImp duration(1, 2, 3, 4, 5);
  duration.SetHours(23);
  duration.SetMinutes(59);
  duration.SetSeconds(0);
  duration.SetMilliseconds(999);
  duration.SetDays(0);
  EXPECT_TRUE(duration.IsNormalised());
  duration.SetHours(25);
  EXPECT_FALSE(duration.IsNormalised());
  duration.Normalise(false);
  EXPECT_EQ(Parts(duration), "1 1:59:0.999");

  const struct {
    void (XiDurationImp::*setter)(int32_t);
    int32_t number;
  } outOfRange[] = {{&XiDurationImp::SetDays, -1},          {&XiDurationImp::SetHours, -1},
                    {&XiDurationImp::SetMinutes, 60},       {&XiDurationImp::SetSeconds, -1},
                    {&XiDurationImp::SetMilliseconds, 1000}};
  for (const auto& c : outOfRange) {
    XiDurationImp changed(1, 0, 0, 0, 0);
    (changed.*c.setter)(c.number);
    EXPECT_FALSE(changed.IsNormalised()) << c.number;
  }
}

TEST(XiDuration, TextForm) {
  EXPECT_EQ(Text(XiDurationImp(1, 2, 3, 4, 5)), "+000001 02:03:04.005");
  EXPECT_EQ(Text(XiDurationImp(0, -1, 0, 0, 0)), "-000000 01:00:00.000");
  EXPECT_EQ(Text(XiDurationImp()), "+000000 00:00:00.000");
  EXPECT_EQ(Text(XiDurationImp(-1, 0, 0, 0, 0)), "-000001 00:00:00.000");
  EXPECT_EQ(Text(XiDurationImp(-2, 0, 0, 0, 5)), "-000001 23:59:59.995");
  EXPECT_EQ(Text(XiDurationImp(std::numeric_limits<int32_t>::min(), 0, 0, 0, -1)),
            "-2147483647 00:00:00.001");
  XiDurationImp pending(0, 0, 0, 0, 0);
  pending.SetMinutes(90);
  EXPECT_EQ(Text(pending), "+000000 01:30:00.000");
}

TEST(XiDuration, CompareAndIsLess) {
  EXPECT_EQ(XiDurationImp(1, 0, 0, 0, 0).Compare(XiDurationImp(0, 23, 0, 0, 0)), 1);
  EXPECT_EQ(XiDurationImp(0, 23, 0, 0, 0).Compare(XiDurationImp(1, 0, 0, 0, 0)), -1);
  EXPECT_EQ(XiDurationImp(0, 1, 2, 3, 4).Compare(XiDurationImp(0, 1, 2, 3, 4)), 0);
  EXPECT_EQ(XiDurationImp(0, 1, 5, 0, 0).Compare(XiDurationImp(0, 1, 2, 0, 0)), 3);
  EXPECT_LT(XiDurationImp(0, 0, 0, 0, -1).Compare(XiDurationImp()), 0);
  EXPECT_TRUE(XiDurationImp(0, 0, 0, 0, -1).IsLess(XiDurationImp()));
  EXPECT_FALSE(XiDurationImp().IsLess(XiDurationImp()));

  XiDurationImp pending(0, 0, 0, 0, 0);
  pending.SetHours(24);
  EXPECT_EQ(pending.Compare(XiDurationImp(1, 0, 0, 0, 0)), 0);
}

TEST(XiDuration, NewDurationsFromNegationSumAndDifference) {
  const XiDurationImp dayAndHour(1, 1, 0, 0, 0);
  const XiDurationImp twoHours(0, 2, 0, 0, 0);
  XiDuration result;
  dayAndHour.Negate(result);
  EXPECT_EQ(Parts(*result), "-1 -1:0:0.0");
  dayAndHour.Add(result, XiDurationImp(0, 23, 0, 0, 0));
  EXPECT_EQ(Parts(*result), "2 0:0:0.0");
  twoHours.Subtract(result, dayAndHour);
  EXPECT_EQ(Parts(*result), "0 -23:0:0.0");
  EXPECT_EQ(result->ReferenceCount(), 1);
  EXPECT_EQ(Parts(dayAndHour), "1 1:0:0.0"); // operands unchanged

  XiDurationImp(std::numeric_limits<int32_t>::max(), 0, 0, 0, 0).Negate(result);
  EXPECT_EQ(result->GetDays(), -std::numeric_limits<int32_t>::max());
  XiDurationImp(std::numeric_limits<int32_t>::max(), 0, 0, 0, 0)
      .Add(result, XiDurationImp(std::numeric_limits<int32_t>::max(), 0, 0, 0, 0));
  EXPECT_EQ(result->GetDays(), std::numeric_limits<int32_t>::max());
}

TEST(XiDuration, InPlaceArithmetic) {
  XiDurationImp duration(0, 23, 0, 0, 0);
  duration.AddInPlace(XiDurationImp(0, 2, 0, 0, 0));
  EXPECT_EQ(Parts(duration), "1 1:0:0.0");
  duration.SubtractInPlace(XiDurationImp(2, 0, 0, 0, 0));
  EXPECT_EQ(Parts(duration), "0 -23:0:0.0");

  XiDurationImp copy;
  XiDurationImp pending(0, 0, 0, 0, 0);
  pending.SetSeconds(3600);
  copy.InitCopy(pending);
  EXPECT_EQ(Parts(copy), "0 1:0:0.0");
}

TEST(XiDuration, IdentityAndHandle) {
  const XiDuration duration(new XiDurationImp(1, 0, 0, 0, 0));
  EXPECT_TRUE(duration->IsKindOf(XiDurationImp::StaticClassId()));
  EXPECT_FALSE(duration->IsKindOf(XiDateTimeImp::StaticClassId()));
  const XiHandleBase base = duration;
  EXPECT_TRUE(XiDuration::Cast(base).Equals(duration));
}

// Date arithmetic ------------------------------------------------------------------

struct ShiftCase {
  const char* start;
  int32_t duration[5];
  const char* plus;
  const char* minus;
};

TEST(XiDateTimeArithmetic, PlusAndMinusMakeNewValues) {
  const ShiftCase cases[] = {
      {"20240228233000000", {0, 1, 0, 0, 0}, "20240229003000000", "20240228223000000"},
      {"233000000", {0, 1, 0, 0, 0}, "003000000", "223000000"},
      {"233000000", {5, 1, 0, 0, 0}, "003000000", "223000000"}, // a Time ignores days
      {"20240131", {1, 5, 0, 0, 0}, "20240201", "20240130"},    // a Date ignores time parts
      {"20240301000000000", {0, 0, 0, 0, 1}, "20240301000000001", "20240229235959999"},
      {"20241231120000000", {-1, -13, 0, 0, 0}, "20241229230000000", "20250102010000000"},
      {"20240131101500000", {365, 0, 0, 0, 0}, "20250130101500000", "20230131101500000"},
      {"00010101000000000", {0, 0, 0, 0, 1}, "00010101000000001", "235959999"},
  };
  for (const ShiftCase& c : cases) {
    const XiDateTimeImp start = FromCompact(c.start);
    const XiDurationImp duration(c.duration[0], c.duration[1], c.duration[2], c.duration[3],
                                 c.duration[4]);
    XiDateTime result;
    start.Plus(result, duration);
    EXPECT_EQ(Compact(result), c.plus) << c.start;
    start.Minus(result, duration);
    EXPECT_EQ(Compact(result), c.minus) << c.start;
    EXPECT_STREQ(start.ToCompactText().GetText(), c.start);
  }
}

TEST(XiDateTimeArithmetic, InPlaceMovesTheValueItself) {
  XiDateTime value = XiDateTime::InitFromParts(2024, 2, 28, 23, 30, 0, 0);
  XiDateTime& same = value.AddDuration(XiDurationImp(1, 1, 0, 0, 0));
  EXPECT_EQ(&same, &value);
  EXPECT_EQ(Compact(value), "20240301003000000");
  value->SubtractInPlace(XiDurationImp(0, 0, 31, 0, 0));
  EXPECT_EQ(Compact(value), "20240229235900000");

  XiDateTimeImp date = FromCompact("20240131");
  date.AddInPlace(XiDurationImp(1, 23, 0, 0, 0));
  EXPECT_STREQ(date.ToCompactText().GetText(), "20240201");
  XiDateTimeImp time = FromCompact("233000000");
  time.AddInPlace(XiDurationImp(3, 1, 0, 0, 0));
  EXPECT_STREQ(time.ToCompactText().GetText(), "003000000");
}

TEST(XiDateTimeArithmetic, InPlaceCountsAPendingCarryOnce) {
  XiDateTimeImp value = FromCompact("20240101000000000");
  value.SetHour(25);
  value.AddInPlace(XiDurationImp());
  EXPECT_STREQ(value.ToCompactText().GetText(), "20240102010000000");
}

TEST(XiDateTimeArithmetic, MovingPastTheCalendarLosesTheDate) {
  XiDateTimeImp first = FromCompact("00010101120000000");
  XiDateTime result;
  first.Minus(result, XiDurationImp(1, 0, 0, 0, 0));
  EXPECT_EQ(Compact(result), "120000000");
  XiDateTimeImp last;
  last.SetDayNumber(std::numeric_limits<int32_t>::max());
  last.Plus(result, XiDurationImp(1, 0, 0, 0, 0));
  EXPECT_TRUE(result->IsDateless());
}

struct DifferenceCase {
  const char* left;
  const char* right;
  const char* expected;
};

TEST(XiDateTimeArithmetic, DifferenceIsLeftMinusRight) {
  const DifferenceCase cases[] = {
      {"20240301000000000", "20240228120000000", "+000001 12:00:00.000"},
      {"20240301", "20240229060000000", "+000000 18:00:00.000"},
      {"20240229060000000", "20240301", "-000000 18:00:00.000"},
      {"20240301", "20240201", "+000029 00:00:00.000"},
      {"100000000", "123000000", "-000000 02:30:00.000"},
      {"20240101000000000", "20240103120000000", "-000002 12:00:00.000"},
      {"20240101101010010", "20240101101010010", "+000000 00:00:00.000"},
      {"101500000", "20240101", "-738885 13:45:00.000"},
  };
  for (const DifferenceCase& c : cases) {
    XiDuration difference;
    FromCompact(c.left).Difference(difference, FromCompact(c.right));
    EXPECT_EQ(Text(*difference), c.expected) << c.left << " - " << c.right;
  }
}

TEST(XiDateTimeArithmetic, PlusTheDifferenceGivesTheLeftBack) {
  const XiDateTimeImp left = FromCompact("20240301081522333");
  for (const char* right : {"20240228120000000", "19991231235959999", "20240301081522334"}) {
    XiDuration difference;
    left.Difference(difference, FromCompact(right));
    XiDateTime back;
    FromCompact(right).Plus(back, *difference);
    EXPECT_EQ(back->Compare(left), 0) << right;
  }
}

} // namespace
