/*
 * Arithmetic, comparison and text output for durations all pass through one routine,
 * StoreNormalised, which carries the parts into range and writes every field together with the
 * normalised flag. The setters are the exception: they write a single part and may clear the flag,
 * which leaves the carrying to a later Normalise. Operations that need a normalised operand work
 * on a copy, so const methods never change the object they read.
 */
#include "core/XiDuration.h"

#include <algorithm>
#include <cstdio>

XI_DEFINE_IDENTITY(XiDurationImp)

namespace {

//! Moves whole bases of `low` into `high`; a negative `low` borrows, so it
//! always ends in 0 .. base - 1.
void Carry(int64_t& low, int64_t& high, int64_t base) {
  // Integer division truncates toward zero, so a negative remainder needs one more borrow. With
  // low = -1 and base = 1000 the quotient goes from 0 to -1, giving low = 999 and one less in
  // `high`.
  int64_t quotient = low / base;
  if (low % base < 0)
    --quotient;
  low -= quotient * base;
  high += quotient;
}

//! Turns a positive `low` negative by giving one unit back to `high`.
void BorrowBack(int64_t& low, int64_t& high, int64_t base) {
  if (low <= 0)
    return;
  low -= base;
  high += 1;
}

} // namespace

XiDurationImp::XiDurationImp(int32_t days, int32_t hours, int32_t minutes, int32_t seconds,
                             int32_t milliseconds) {
  StoreNormalised(days, hours, minutes, seconds, milliseconds);
}

void XiDurationImp::InitCopy(const XiDurationImp& other) {
  // Unlike the copy constructor, which takes fields and flag as they stand, this always leaves a
  // normalised object.
  StoreNormalised(other.days_, other.hours_, other.minutes_, other.seconds_, other.milliseconds_);
}

void XiDurationImp::InitCopy(const XiDuration& other) { InitCopy(*other); }

void XiDurationImp::SetDays(int32_t days) {
  days_ = days;
  // The other parts may be positive, so the signs may now differ: -1 day with +2 hours normalises
  // to 0 days and -22 hours.
  if (days < 0)
    normalised_ = 0;
}

void XiDurationImp::SetHours(int32_t hours) {
  hours_ = hours;
  if (hours < 0 || hours > 23)
    normalised_ = 0;
}

void XiDurationImp::SetMinutes(int32_t minutes) {
  minutes_ = minutes;
  if (minutes < 0 || minutes > 59)
    normalised_ = 0;
}

void XiDurationImp::SetSeconds(int32_t seconds) {
  seconds_ = seconds;
  if (seconds < 0 || seconds > 59)
    normalised_ = 0;
}

void XiDurationImp::SetMilliseconds(int32_t milliseconds) {
  milliseconds_ = milliseconds;
  if (milliseconds < 0 || milliseconds > 999)
    normalised_ = 0;
}

void XiDurationImp::Normalise(bool force) {
  if (normalised_ && !force)
    return;
  StoreNormalised(days_, hours_, minutes_, seconds_, milliseconds_);
}

void XiDurationImp::StoreNormalised(int64_t days, int64_t hours, int64_t minutes, int64_t seconds,
                                    int64_t milliseconds) {
  // Smallest unit first, because each carry changes the next larger part.
  Carry(milliseconds, seconds, 1000);
  Carry(seconds, minutes, 60);
  Carry(minutes, hours, 60);
  Carry(hours, days, 24);
  // After the carries only the days can be negative. Borrowing back, again smallest first, gives
  // the other parts that sign: -1 ms is first -1 day 23:59:59.999, then 0 days and -1 ms.
  if (days < 0) {
    BorrowBack(milliseconds, seconds, 1000);
    BorrowBack(seconds, minutes, 60);
    BorrowBack(minutes, hours, 60);
    BorrowBack(hours, days, 24);
  }
  // Only the days can outgrow 32 bits here, and leaving out INT32_MIN keeps their negation in
  // range.
  days_ = static_cast<int32_t>(std::clamp<int64_t>(days, -INT32_MAX, INT32_MAX));
  hours_ = static_cast<int32_t>(hours);
  minutes_ = static_cast<int32_t>(minutes);
  seconds_ = static_cast<int32_t>(seconds);
  milliseconds_ = static_cast<int32_t>(milliseconds);
  normalised_ = 1;
}

int32_t XiDurationImp::Compare(const XiDurationImp& other) const {
  XiDurationImp left(*this);
  XiDurationImp right(other);
  left.Normalise(false);
  right.Normalise(false);
  // Far apart days could overflow a subtraction, so they give only -1 or 1; the smaller parts
  // differ by 1998 at most. Comparing part by part works because each side has a single sign.
  if (left.days_ != right.days_)
    return left.days_ < right.days_ ? -1 : 1;
  if (left.hours_ != right.hours_)
    return left.hours_ - right.hours_;
  if (left.minutes_ != right.minutes_)
    return left.minutes_ - right.minutes_;
  if (left.seconds_ != right.seconds_)
    return left.seconds_ - right.seconds_;
  return left.milliseconds_ - right.milliseconds_;
}

void XiDurationImp::ToText(XiString& out) const {
  XiDurationImp shown(*this);
  shown.Normalise(false);
  char sign = '+';
  // The parts are negated before printing, or each would show its own minus: -90 minutes prints as
  // "-000000 01:30:00.000". Zero keeps the plus.
  if (shown.IsLess(XiDurationImp())) {
    sign = '-';
    shown.StoreNormalised(-int64_t{shown.days_}, -int64_t{shown.hours_}, -int64_t{shown.minutes_},
                          -int64_t{shown.seconds_}, -int64_t{shown.milliseconds_});
  }
  char text[40];
  std::snprintf(text, sizeof text, "%c%06d %02d:%02d:%02d.%03d", sign, shown.days_, shown.hours_,
                shown.minutes_, shown.seconds_, shown.milliseconds_);
  out = text;
}

void XiDurationImp::Negate(XiDuration& out) const {
  XiDurationImp* negated = new XiDurationImp();
  // Widening comes before the minus, since an unnormalised part may be INT32_MIN.
  negated->StoreNormalised(-int64_t{days_}, -int64_t{hours_}, -int64_t{minutes_},
                           -int64_t{seconds_}, -int64_t{milliseconds_});
  out = XiDuration(negated);
}

void XiDurationImp::Add(XiDuration& out, const XiDurationImp& other) const {
  XiDurationImp* sum = new XiDurationImp(*this);
  sum->Combine(1, other);
  // Assigned last, so `out` may be the handle that holds either operand.
  out = XiDuration(sum);
}

void XiDurationImp::Subtract(XiDuration& out, const XiDurationImp& other) const {
  XiDurationImp* difference = new XiDurationImp(*this);
  difference->Combine(-1, other);
  out = XiDuration(difference);
}

void XiDurationImp::AddInPlace(const XiDurationImp& other) { Combine(1, other); }

void XiDurationImp::SubtractInPlace(const XiDurationImp& other) { Combine(-1, other); }

void XiDurationImp::Combine(int32_t sign, const XiDurationImp& other) {
  // All sums are computed before any field is written, so `other` may be this object. 23 hours
  // plus 2 hours arrives as 25 and is stored as 1 day 1 hour.
  StoreNormalised(int64_t{days_} + sign * int64_t{other.days_},
                  int64_t{hours_} + sign * int64_t{other.hours_},
                  int64_t{minutes_} + sign * int64_t{other.minutes_},
                  int64_t{seconds_} + sign * int64_t{other.seconds_},
                  int64_t{milliseconds_} + sign * int64_t{other.milliseconds_});
}
