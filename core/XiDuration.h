// Signed spans of time in days, hours, minutes, seconds and milliseconds.
//
// The operand of date arithmetic: a date-time plus or minus a duration, and
// the difference of two date-times. A normalised duration has all its fields
// of one sign: hours within 23, minutes and seconds within 59, milliseconds
// within 999 of zero. Days saturate at plus or minus 2^31 - 1, so negating
// a duration always fits. Text form: sign, six-digit days, time of day, as in
// "+000001 02:03:04.005".
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>

class XiDuration;

class XiDurationImp : public XiImp {
  XI_ROOT_IDENTITY(XiDurationImp)

public:
  //! Stores the parts, then normalises.
  explicit XiDurationImp(int32_t days = 0, int32_t hours = 0, int32_t minutes = 0,
                         int32_t seconds = 0, int32_t milliseconds = 0);
  XiDurationImp(const XiDurationImp& other) = default;
  XiDurationImp& operator=(const XiDurationImp& other) = default;

  //! All fields of the other, then normalised.
  void InitCopy(const XiDurationImp& other);
  void InitCopy(const XiDuration& other);

  //! Store the part; clear `normalised` when it leaves its range (negative days,
  //! hours outside 0 to 23, minutes and seconds outside 0 to 59, milliseconds
  //! outside 0 to 999).
  void SetDays(int32_t days);
  void SetHours(int32_t hours);
  void SetMinutes(int32_t minutes);
  void SetSeconds(int32_t seconds);
  void SetMilliseconds(int32_t milliseconds);

  //! The stored parts: call Normalise first when they may be out of range.
  int32_t GetDays() const { return days_; }
  int32_t GetHours() const { return hours_; }
  int32_t GetMinutes() const { return minutes_; }
  int32_t GetSeconds() const { return seconds_; }
  int32_t GetMilliseconds() const { return milliseconds_; }
  bool IsNormalised() const { return normalised_ != 0; }

  //! Carries every part into range and gives all parts the sign of the whole;
  //! nothing when already normalised and not forced.
  void Normalise(bool force);

  //! On normalised copies: -1 or 1 by the days, else the difference of the
  //! first unequal part (hours, minutes, seconds, milliseconds); 0 when equal.
  int32_t Compare(const XiDurationImp& other) const;
  bool IsLess(const XiDurationImp& other) const { return Compare(other) < 0; }

  //! "+DDDDDD HH:MM:SS.mmm", or "-" and the absolute value for a negative duration.
  void ToText(XiString& out) const;

  //! New durations: the negated parts, the part-by-part sum or difference, normalised.
  void Negate(XiDuration& out) const;
  void Add(XiDuration& out, const XiDurationImp& other) const;
  void Subtract(XiDuration& out, const XiDurationImp& other) const;
  //! Part by part into this duration, then a forced normalisation.
  void AddInPlace(const XiDurationImp& other);
  void SubtractInPlace(const XiDurationImp& other);

private:
  //! Normalises 64-bit parts (so sums never overflow) and stores them.
  void StoreNormalised(int64_t days, int64_t hours, int64_t minutes, int64_t seconds,
                       int64_t milliseconds);
  void Combine(int32_t sign, const XiDurationImp& other);

  uint8_t normalised_ = 0; //!< 1 when the parts are in range and of one sign
  int32_t days_ = 0;
  int32_t hours_ = 0;
  int32_t minutes_ = 0;
  int32_t seconds_ = 0;
  int32_t milliseconds_ = 0;
};

//! The counted handle of a duration.
class XiDuration : public XiHandle<XiDurationImp> {
public:
  using XiHandle<XiDurationImp>::XiHandle;
  XiDuration() noexcept = default;
  XiDuration(const XiHandle<XiDurationImp>& handle) noexcept : XiHandle<XiDurationImp>(handle) {}
};
