/*
 * Routes each reading of the current moment and each local-time conversion through a replaceable
 * function pointer, with the system's own functions as the default. LocalNow chains both hooks, so
 * a replaced clock and a replaced time zone both show up in its result.
 */
#include "core/XiClock.h"

#include <ctime>

namespace {

int64_t SystemNow() { return static_cast<int64_t>(std::time(nullptr)); }

bool SystemToLocal(int64_t seconds, XiLocalTime& local) {
  const std::time_t moment = static_cast<std::time_t>(seconds);
  std::tm fields{};
  if (!localtime_r(&moment, &fields))
    return false;
  const int64_t year = int64_t{fields.tm_year} + 1900;
  // The year was widened to 64 bits before 1900 was added, so a huge tm_year is refused here
  // instead of overflowing.
  if (year > INT32_MAX)
    return false;
  local = {static_cast<int32_t>(year), fields.tm_mon + 1, fields.tm_mday,
           fields.tm_hour, fields.tm_min, fields.tm_sec};
  return true;
}

XiClock::NowFunction& NowHook() {
  static XiClock::NowFunction hook = SystemNow;
  return hook;
}

XiClock::LocalFunction& LocalHook() {
  static XiClock::LocalFunction hook = SystemToLocal;
  return hook;
}

} // namespace

int64_t XiClock::Now() { return NowHook()(); }

bool XiClock::ToLocal(int64_t seconds, XiLocalTime& local) { return LocalHook()(seconds, local); }

XiLocalTime XiClock::LocalNow() {
  XiLocalTime local;
  if (!ToLocal(Now(), local))
    return XiLocalTime();
  return local;
}

void XiClock::SetNowFunction(NowFunction function) { NowHook() = function ? function : SystemNow; }

void XiClock::SetLocalFunction(LocalFunction function) {
  LocalHook() = function ? function : SystemToLocal;
}
