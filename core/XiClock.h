// The one place where the system reads the wall clock and the local time zone.
//
// Everything that needs "now" or turns a moment into local calendar fields goes
// through XiClock, so tests can fix both: a settable function for the current
// moment and one for the local-time conversion. Null restores the system's own.
#pragma once

#include <cstdint>

//! A moment in local calendar fields (month 1 to 12, day 1 to 31).
struct XiLocalTime {
  int32_t year = 1900;
  int32_t month = 1;
  int32_t day = 1;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
};

class XiClock {
public:
  //! Seconds since 1970-01-01 00:00:00 UTC.
  using NowFunction = int64_t (*)();
  //! Local fields of a moment; false when the moment has no local form.
  using LocalFunction = bool (*)(int64_t seconds, XiLocalTime& local);

  static int64_t Now();
  static bool ToLocal(int64_t seconds, XiLocalTime& local);
  //! The current moment in local fields; 1900-01-01 00:00:00 when it has no local form.
  static XiLocalTime LocalNow();

  static void SetNowFunction(NowFunction function);
  static void SetLocalFunction(LocalFunction function);
};
