// Calendar values: a proleptic Gregorian date and a time of day to the
// millisecond, either of which may be absent.
//
// The value behind the DateTime, Date and Time value types. It normalises
// itself lazily (setters may leave fields out of range until the next
// normalisation), numbers days and milliseconds, writes and reads texts by
// pictures of letters, keeps a compact text for storage and converts to and
// from the automation (OLE) day count.
//
// Day numbers: 0001-01-01 is day 1, 1899-12-30 (OLE day 0) is day 693594; the
// day of the week is the day number modulo 7, 0 being Sunday. Dates that would
// fall before day 1 or after the last day a 32-bit day number can hold become
// dateless. Time numbers: milliseconds since midnight.
//
// Picture letters (runs of one letter; see Format and Parse):
//   Y year   M month   N month name   W weekday name   D day (day of year when
//   the picture holds more than two D)   H hour 0-23   h hour 1-12   m minute
//   s second   S millisecond   A/a A or P marker (a following M/m belongs to it)
//
// Compact text, fixed-width decimal digits:
//   Y Y Y Y M M D D | H H m m s s S S S     date 8, time 9, both 17 characters
//
// Wall clock and time zone are read through XiClock only.
#pragma once

#include "core/BlockPool.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <cstdint>
#include <ctime>

class XiDateTime;
class XiDuration;
class XiDurationImp;

class XiDateTimeImp : public XiImp, public XiPooled<XiDateTimeImp, 100> {
  XI_ROOT_IDENTITY(XiDateTimeImp)

public:
  //! Bytes a DateTime, Date or Time occupies in value and record buffers: a
  //! fixed figure of the stored formats, not this object's in-memory size.
  static constexpr int32_t kStorageSize = 40;
  static constexpr int32_t kCompactDateLength = 8;
  static constexpr int32_t kCompactTimeLength = 9;
  static constexpr int32_t kCompactLength = kCompactDateLength + kCompactTimeLength;
  //! 1899-12-30, day 0 of the automation day count.
  static constexpr int32_t kOleEpochDayNumber = 693594;
  static constexpr int32_t kMillisecondsPerDay = 86400000;
  //! The last year all of whose days have a 32-bit day number.
  static constexpr int32_t kLastYear = 5879610;

  //! 1900-01-01 00:00:00.000, normalised.
  XiDateTimeImp();
  //! A plain field copy (the reference count is not copied; no normalisation).
  XiDateTimeImp(const XiDateTimeImp& other) = default;
  XiDateTimeImp& operator=(const XiDateTimeImp& other) = default;

  // Construction ------------------------------------------------------------
  //! Flag 1: the current local date and time in whole seconds; any other flag
  //! 1900-01-01 00:00:00.000. Normalised either way.
  void InitNowOrZero(int32_t flag);
  //! No date when year, month and day are all 0; no time when the four time
  //! parts are all -1; then normalised.
  void InitFromParts(int32_t year, int32_t month, int32_t day, int32_t hour, int32_t minute,
                     int32_t second, int32_t millisecond);
  //! All fields of the other, then normalised.
  void InitCopy(const XiDateTimeImp& other);
  void InitCopy(const XiDateTime& other);
  //! The moment (seconds since 1970-01-01 UTC) in local time, millisecond 0.
  //! False, and 1900-01-01 00:00:00.000, for a null pointer or a moment
  //! without a local form.
  bool InitFromTime(const std::time_t* seconds);

  // Calendar ----------------------------------------------------------------
  static bool IsLeapYear(int64_t year);
  //! Days of the year before the month (month 0 and 1 give 0, 13 the year's
  //! length); 0 for a month outside 0 to 13.
  static int32_t DaysBeforeMonth(int64_t year, int32_t month);
  //! Days of the month; 0 for a month outside 1 to 12.
  static int32_t DaysInMonth(int32_t month, int64_t year);
  //! Days of all years before the year (1 gives 0).
  static int64_t DaysBeforeYear(int64_t year);

  // Fields ------------------------------------------------------------------
  //! Date setters give a dateless value the date 1900-01-01 first, time setters
  //! give a timeless value 00:00:00.000 first. A setter clears `normalised`
  //! unless the new state is plainly in range.
  void SetYear(int32_t year);
  void SetMonth(int32_t month);
  void SetDay(int32_t day);
  void SetHour(int32_t hour);
  void SetMinute(int32_t minute);
  void SetSecond(int32_t second);
  void SetMillisecond(int32_t millisecond);
  //! Set: no time, time parts -1. Cleared on a timeless value: 00:00:00.000.
  void SetTimeless(bool flag);
  //! Set: no date, date parts 0. Cleared on a dateless value: 1900-01-01.
  void SetDateless(bool flag);

  //! The stored fields, possibly out of range: call Normalise first when that matters.
  int32_t GetYear() const { return year_; }
  int32_t GetMonth() const { return month_; }
  int32_t GetDay() const { return day_; }
  int32_t GetHour() const { return hour_; }
  int32_t GetMinute() const { return minute_; }
  int32_t GetSecond() const { return second_; }
  int32_t GetMillisecond() const { return millisecond_; }
  bool IsDateless() const { return noDate_ != 0; }
  bool IsTimeless() const { return noTime_ != 0; }
  bool HasDate() const { return noDate_ == 0; }
  bool HasTime() const { return noTime_ == 0; }
  bool IsNormalised() const { return normalised_ != 0; }

  //! Brings every field into range; nothing when already normalised and not forced.
  void Normalise(bool force);

  // Numbers (on a normalised copy) -------------------------------------------
  //! 0 without date.
  int32_t GetDayNumber() const;
  //! Milliseconds since midnight; -1 without time.
  int32_t GetTimeNumber() const;
  int32_t GetDayOfYear() const;
  //! 0 Sunday to 6 Saturday.
  int32_t GetDayOfWeek() const;
  //! 0 (or below) makes the value dateless.
  void SetDayNumber(int32_t dayNumber);
  //! -1 makes the value timeless; the hour is not reduced modulo 24.
  void SetTimeNumber(int32_t timeNumber);

  //! The difference of the first unequal field of normalised copies, in the
  //! order year, month, day, hour, minute, second, millisecond; 0 when equal.
  //! A value without time sorts before the same day at midnight.
  int32_t Compare(const XiDateTimeImp& other) const;

  // Pictures ----------------------------------------------------------------
  //! Process-wide pictures, unset at start. The setters ignore an empty text
  //! and then make the default picture: date picture, a space, time picture.
  //! While unset, a picture reads "YYYY-MM-DD" (date) or "HH:mm:ss.SSS" (time).
  static void SetTimePicture(const XiString& picture);
  static void SetDatePicture(const XiString& picture);
  //! Unsets all three (application shutdown).
  static void ClearPictures();
  static XiString GetTimePicture();
  static XiString GetDatePicture();
  static XiString GetDefaultPicture();
  //! The date picture for a value without time, the time picture for one
  //! without date, else the default picture.
  XiString GetPicture() const;

  // Text --------------------------------------------------------------------
  //! Writes a normalised copy by the picture (the value's picture when empty),
  //! rounding to the finest unit shown; other characters are copied unless
  //! `noLiterals` is set.
  void Format(XiString& out, const XiString& picture, bool noLiterals) const;
  //! Reads the text by the picture (the default picture when empty). On
  //! failure returns false and leaves the value unchanged.
  bool Parse(const XiString& text, const XiString& picture, bool lenient);
  //! Forgiving readers of typed input by the date picture, the time picture or
  //! both; they never fail and return the position after what they read.
  //! ParseDate takes missing parts from today and leaves a Date; ParseTime
  //! starts from 00:00:00.000 and leaves a Time; both leave it not normalised.
  const char* ParseDate(const char* text);
  const char* ParseTime(const char* text);
  const char* ParseDateTime(const char* text);

  // Compact text ------------------------------------------------------------
  //! 17 digits with date and time, 8 for a Date, 9 for a Time, empty for
  //! neither. Written from the stored fields unless one does not fit its
  //! digits, in which case from a normalised copy.
  XiString ToCompactText() const;
  XiString ToCompactDate() const;
  //! Whether the date (normalised where needed) has a year of 0 to 9999,
  //! the years the eight date digits hold; true without a date.
  bool CompactDateFits() const;
  XiString ToCompactTime() const;
  //! Read the first 17, 8 or 9 characters (digits are not checked) and leave a
  //! DateTime, Date or Time. False, value unchanged, when the text is shorter.
  //! `normalised` is cleared when a field read is out of range.
  bool SetFromCompact(const char* text);
  bool SetDateFromCompact(const char* text);
  bool SetTimeFromCompact(const char* text);

  // Automation dates --------------------------------------------------------
  //! Days since 1899-12-30 with the time as the fraction; a missing date counts
  //! as 1899-12-30, a missing time as midnight.
  double ToOleDate() const;
  //! Date and time of an automation day count, rounded to the second. False,
  //! value unchanged, for a number that is not finite or whose day lies
  //! outside the day numbers.
  bool SetFromOleDate(double oleDate);

  // Arithmetic with durations -------------------------------------------------
  //! A new date-time: the time parts move first (a Time wraps around
  //! midnight), then the date by the duration's days.
  void Plus(XiDateTime& out, const XiDurationImp& duration) const;
  void Minus(XiDateTime& out, const XiDurationImp& duration) const;
  //! A new duration: this minus the other; a side without time counts as midnight.
  void Difference(XiDuration& out, const XiDateTimeImp& other) const;
  //! Moves this value: the date by the days first, then the time parts.
  void AddInPlace(const XiDurationImp& duration);
  void SubtractInPlace(const XiDurationImp& duration);

private:
  XiDateTimeImp Normalised() const;
  //! The stored fields when each fits its compact digits, else a normalised copy.
  XiDateTimeImp CompactSource() const;
  void NormaliseDate(int64_t year, int64_t month, int64_t day);
  void SetDayNumber64(int64_t dayNumber);
  void TakeDate();
  void TakeTime();
  void MoveTime(int32_t sign, const XiDurationImp& duration);
  void MoveDate(int32_t sign, const XiDurationImp& duration);
  //! Plus (sign 1) or Minus (sign -1) into a new date-time.
  void Shifted(XiDateTime& out, int32_t sign, const XiDurationImp& duration) const;
  //! AddInPlace (sign 1) or SubtractInPlace (sign -1).
  void MoveBy(int32_t sign, const XiDurationImp& duration);
  void MarkIfOutOfRange();
  const char* ReadDate(const char* text);
  const char* ReadTime(const char* text);
  void ReadCompactDate(const char* text);
  void ReadCompactTime(const char* text);

  uint8_t normalised_ = 1; //!< 1 when every field is known to be in range
  uint8_t noDate_ = 0;     //!< 1 without date; year, month and day are then 0
  uint8_t noTime_ = 0;     //!< 1 without time; the four time parts are then -1
  int32_t year_ = 1900;
  int32_t month_ = 1;       //!< 1 to 12 once normalised
  int32_t day_ = 1;         //!< 1 to 31 once normalised
  int32_t hour_ = 0;        //!< 0 to 23 once normalised
  int32_t minute_ = 0;      //!< 0 to 59 once normalised
  int32_t second_ = 0;      //!< 0 to 59 once normalised
  int32_t millisecond_ = 0; //!< 0 to 999 once normalised
};

//! The counted handle of a date-time.
class XiDateTime : public XiHandle<XiDateTimeImp> {
public:
  using XiHandle<XiDateTimeImp>::XiHandle;
  XiDateTime() noexcept = default;
  XiDateTime(const XiHandle<XiDateTimeImp>& handle) noexcept : XiHandle<XiDateTimeImp>(handle) {}

  //! New date-times in new handles.
  static XiDateTime InitNowOrZero(int32_t flag);
  static XiDateTime InitFromParts(int32_t year, int32_t month, int32_t day, int32_t hour,
                                  int32_t minute, int32_t second, int32_t millisecond);
  static XiDateTime InitFromTime(const std::time_t* seconds);
  //! A new, normalised copy of the other's date-time (the handle's own InitCopy shares instead).
  static XiDateTime InitCopyOf(const XiDateTimeImp& other);

  //! Moves the held date-time by the duration (AddInPlace) and returns this handle.
  XiDateTime& AddDuration(const XiDurationImp& duration);
};
