/*
 * Keeps a calendar date and a time of day as separate fields, either of which may be absent, and
 * converts them to and from day numbers, picture texts, fixed-width digit texts and OLE automation
 * dates. Setters and the forgiving readers store raw values and clear normalised_ when a carry may
 * be due; Normalise settles it later, going through the day number when the day may not exist in
 * its month. Comparing, numbering and formatting work on a normalised copy, so they leave the
 * value as it is. Format and Parse walk the same picture letters in opposite directions.
 */
#include "core/XiDateTime.h"

#include "core/XiClock.h"
#include "core/XiDuration.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

XI_DEFINE_IDENTITY(XiDateTimeImp)

namespace {

// Days before each month, indexed by the month number itself. Entry 0 serves an absent month, and
// entry 13 holds the length of the whole year, so December's length comes out as 365 - 334 = 31
// with no special case.
constexpr int32_t kNormalDays[14] = {0, 0, 31, 59, 90, 120, 151, 181, 212, 243, 273, 304, 334, 365};
constexpr int32_t kLeapDays[14] = {0, 0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335, 366};

// Sunday comes first because GetDayOfWeek returns the day number modulo 7, and day number 1 is a
// Monday.
const char* const kDayNames[7] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                  "Thursday", "Friday", "Saturday"};
const char* const kDayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
const char* const kMonthNames[12] = {"January", "February", "March",     "April",
                                     "May",     "June",     "July",      "August",
                                     "September", "October", "November", "December"};
const char* const kMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                             "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

//! Numbers read from texts stop growing here, far beyond every valid field,
//! so long digit runs fail the range checks instead of overflowing.
constexpr int64_t kReadCap = int64_t{1} << 50;

// Rounds toward minus infinity, where C++ division rounds toward zero: -1 / 60 is 0 with remainder
// -1, so the quotient drops to -1. The base must be positive.
int64_t FloorDiv(int64_t value, int64_t base) {
  int64_t quotient = value / base;
  if (value % base < 0)
    --quotient;
  return quotient;
}

//! Moves whole bases of `low` into `high`; a negative `low` borrows, so it
//! always ends in 0 .. base - 1.
void Carry(int64_t& low, int64_t& high, int64_t base) {
  // With low = -1 and base = 60 the quotient is -1, which leaves low at 59 and takes 1 from high.
  const int64_t quotient = FloorDiv(low, base);
  low -= quotient * base;
  high += quotient;
}

bool IsDigit(char character) { return character >= '0' && character <= '9'; }

//! Upper case of the ASCII letters only, whatever the process locale.
char AsciiUpper(char character) {
  return character >= 'a' && character <= 'z' ? static_cast<char>(character - 'a' + 'A') : character;
}

bool SameLetterCase(char left, char right) {
  return (left >= 'A' && left <= 'Z') == (right >= 'A' && right <= 'Z');
}

//! True when the text starts with the name, compared without regard to case.
bool StartsWithName(const char* text, const char* name) {
  for (; *name; ++name, ++text) {
    // A text shorter than the name fails here, since its terminator differs from the name's
    // letter, so nothing past its end is read.
    if (AsciiUpper(*text) != AsciiUpper(*name))
      return false;
  }
  return true;
}

//! The index of the name the text starts with, or -1.
int32_t MatchName(const char* text, const char* const* names, int32_t count) {
  for (int32_t index = 0; index < count; ++index) {
    if (StartsWithName(text, names[index]))
      return index;
  }
  return -1;
}

//! Length of the run of `letter` at the picture position; names (N, W) also
//! continue with the letter's lower case.
int32_t RunLength(const char* at, bool nameRun) {
  const char letter = *at;
  const char lower = static_cast<char>(letter - 'A' + 'a');
  int32_t length = 1;
  while (at[length] == letter || (nameRun && at[length] == lower))
    ++length;
  return length;
}

//! A name picture run: full names for 2 letters, abbreviations for 3 (the
//! second letter's case choosing capitals); nothing for any other run.
enum class NameForm { None, Full, Abbreviation, CapitalAbbreviation };

// NN or Nn gives January, NNN gives JAN and Nnn gives Jan. NNn mixes the case of its last two
// letters and gives nothing, as do runs of one letter or of more than three.
NameForm NameFormOf(const char* run, int32_t length) {
  if (length == 2)
    return NameForm::Full;
  if (length != 3 || !SameLetterCase(run[1], run[2]))
    return NameForm::None;
  return run[1] >= 'A' && run[1] <= 'Z' ? NameForm::CapitalAbbreviation : NameForm::Abbreviation;
}

void AppendName(std::string& out, NameForm form, const char* full, const char* abbreviation) {
  if (form == NameForm::Full) {
    out += full;
    return;
  }
  if (form == NameForm::None)
    return;
  for (const char* at = abbreviation; *at; ++at)
    out += form == NameForm::CapitalAbbreviation ? AsciiUpper(*at) : *at;
}

//! A number run: exactly `width` digits (zero-padded, higher digits dropped),
//! or all digits for a single letter.
void AppendNumber(std::string& out, int64_t value, int32_t width) {
  // Room for the 20 digits of the largest 64-bit magnitude. They are stored lowest first and read
  // back from the end.
  char digits[24];
  int32_t count = 0;
  // Negating in unsigned arithmetic also works for the smallest int64_t, whose positive
  // counterpart does not fit the signed type.
  uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  do {
    digits[count++] = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (width == 1) {
    if (value < 0)
      out += '-';
    while (count > 0)
      out += digits[--count];
    return;
  }
  // With width 2, the value 5 becomes 05 and 2024 becomes 24. A sign is written only in the
  // single-letter form above.
  for (int32_t position = width - 1; position >= 0; --position)
    out += position < count ? digits[position] : '0';
}

//! What a picture shows, for rounding and for the day of the year.
struct PictureUse {
  bool hour = false;
  bool minute = false;
  bool second = false;
  bool millisecond = false;
  int32_t dayLetters = 0;
};

// The first pass of Format. The units shown must be known before any digit is written, because
// rounding a fine field can change the coarser ones that stand earlier in the picture.
PictureUse ScanPicture(const char* picture) {
  PictureUse use;
  for (const char* at = picture; *at; ++at) {
    switch (*at) {
    case 'H':
    case 'h':
      use.hour = true;
      break;
    case 'm':
      use.minute = true;
      break;
    case 's':
      use.second = true;
      break;
    case 'S':
      use.millisecond = true;
      break;
    case 'D':
      // Counted over the whole picture, not per run; Format shows the day of the year once the
      // total passes 2.
      ++use.dayLetters;
      break;
    case 'A':
    case 'a':
      // The M or m of an AM marker is no month or minute.
      if (at[1] == 'M' || at[1] == 'm')
        ++at;
      break;
    default:
      break;
    }
  }
  return use;
}

//! The fields Format writes.
struct ShownFields {
  int64_t year = 0;
  int32_t month = 0;
  int32_t day = 0;
  int32_t weekday = 0;
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  bool hasDate = false;
};

//! Rounds the time to the finest unit the picture shows and carries what the
//! rounding made full; true when the hour reached 24.
bool RoundToShownUnit(const PictureUse& use, ShownFields& shown) {
  // Each rounding looks only at the next finer field, and only when the picture hides it. With
  // just hours shown, 10:30 becomes 11, while 10:29:59 stays 10.
  if (use.hour && !use.minute && shown.minute >= 30)
    ++shown.hour;
  if (use.minute && !use.second && shown.second >= 30)
    ++shown.minute;
  if (use.second && !use.millisecond && shown.millisecond >= 500)
    ++shown.second;
  // Carries run from seconds up to hours, so that one full unit can fill the next: 23:59:45 shown
  // as HH:mm goes to minute 60 and then to hour 24, which Format turns into the next day.
  if (shown.second == 60 && use.minute) {
    shown.second = 0;
    ++shown.minute;
  }
  if (shown.minute == 60 && use.hour) {
    shown.minute = 0;
    ++shown.hour;
  }
  return shown.hour == 24;
}

bool IsMarkerM(char character) { return character == 'M' || character == 'm'; }

//! The second pass of Format: each letter run writes its field.
void WritePicture(std::string& out, const char* picture, const ShownFields& shown,
                  bool noLiterals) {
  const char* at = picture;
  while (*at) {
    const char letter = *at;
    const int32_t run = RunLength(at, letter == 'N' || letter == 'W');
    switch (letter) {
    case 'Y':
      AppendNumber(out, shown.year, run);
      break;
    case 'M':
      AppendNumber(out, shown.month, run);
      break;
    case 'D':
      AppendNumber(out, shown.day, run);
      break;
    case 'H':
      AppendNumber(out, shown.hour, run);
      break;
    case 'h':
      // On the 12-hour clock, hour 0 is written as 12 and 13 as 1, while 12 stays 12.
      AppendNumber(out, shown.hour > 12 ? shown.hour - 12 : (shown.hour == 0 ? 12 : shown.hour),
                   run);
      break;
    case 'm':
      AppendNumber(out, shown.minute, run);
      break;
    case 's':
      AppendNumber(out, shown.second, run);
      break;
    case 'S':
      AppendNumber(out, shown.millisecond, run);
      break;
    case 'N':
      // A value without date has month 0, which would index before the table, so its names are
      // left out.
      if (shown.hasDate)
        AppendName(out, NameFormOf(at, run), kMonthNames[shown.month - 1],
                   kMonthAbbreviations[shown.month - 1]);
      break;
    case 'W':
      if (shown.hasDate)
        AppendName(out, NameFormOf(at, run), kDayNames[shown.weekday],
                   kDayAbbreviations[shown.weekday]);
      break;
    case 'A':
    case 'a':
      // The distance from A to P is the same in both cases, so in the afternoon A turns into P and
      // a into p. A following M or m is copied as it stands.
      out += shown.hour < 12 ? letter : static_cast<char>(letter + ('P' - 'A'));
      if (IsMarkerM(at[1]))
        out += at[1];
      // The continue passes over the common step by run, because a marker takes one or two
      // characters however long the run of its letter is.
      at += IsMarkerM(at[1]) ? 2 : 1;
      continue;
    default:
      if (!noLiterals)
        out += letter;
      ++at;
      continue;
    }
    at += run;
  }
}

//! Writes `value` as exactly `width` digits (its low ones).
void WriteDigits(char* at, int64_t value, int32_t width) {
  // The value must not be negative, or the remainder would give characters below 0. No terminator
  // is written; the callers pass zero-filled arrays with room for one.
  for (int32_t position = width - 1; position >= 0; --position) {
    at[position] = static_cast<char>('0' + value % 10);
    value /= 10;
  }
}

//! Reads `width` characters as decimal digits without checking them.
int32_t ReadUncheckedDigits(const char* at, int32_t width) {
  int32_t value = 0;
  // A stray character gives a number outside 0 to 9 instead of an error. The largest case, four
  // bytes of 255, gives 207 * 1111 = 229977, so the sum cannot overflow; MarkIfOutOfRange catches
  // the odd fields afterwards.
  for (int32_t position = 0; position < width; ++position)
    value = value * 10 + (static_cast<unsigned char>(at[position]) - '0');
  return value;
}

// strnlen looks at no more than count bytes, so a longer text is accepted and its rest is not
// touched. Null is refused.
bool HasCharacters(const char* text, size_t count) {
  return text && ::strnlen(text, count) == count;
}

//! The process-wide pictures.
struct Pictures {
  // Empty means not set. The standard picture is the joined form of the other two and must be
  // rebuilt whenever one of them changes.
  XiString date;
  XiString time;
  XiString standard;
};

Pictures& ThePictures() {
  static Pictures pictures;
  return pictures;
}

// The pictures a value is written and read by while none is set: until the
// regional settings of the native layer set them, every value written as text
// must read back equal, to the millisecond.
constexpr const char* kUnsetDatePicture = "YYYY-MM-DD";
constexpr const char* kUnsetTimePicture = "HH:mm:ss.SSS";

XiString OrUnset(const XiString& picture, const char* unset) {
  return picture.IsEmpty() ? XiString(unset) : picture;
}

void RebuildDefaultPicture() {
  Pictures& pictures = ThePictures();
  pictures.standard = OrUnset(pictures.date, kUnsetDatePicture) + " " +
                      OrUnset(pictures.time, kUnsetTimePicture);
}

//! The fields a Parse has read so far; -1 marks one not read.
struct ReadFields {
  int64_t year = -1;
  // Kept beside the value because 24 and 0024 give the same number, but only the two-digit form
  // gets a century added.
  int32_t yearDigits = 0;
  int64_t month = -1;
  int64_t day = -1;
  int64_t hour = -1;
  int64_t minute = -1;
  int64_t second = -1;
  int64_t millisecond = -1;
  bool twelveHour = false;
  bool afternoon = false;
};

//! Walks a picture over a text for Parse.
class PictureReader {
public:
  PictureReader(const char* text, const char* picture, bool lenient)
      : text_(text), picture_(picture), lenient_(lenient) {}

  //! False when a letter found no digits or no name; a literal that does not
  //! match merely ends the walk.
  bool Walk(ReadFields& fields) {
    while (*picture_) {
      Step step = ReadOne(fields);
      if (step == Step::Fail)
        return false;
      // Fields behind the stop stay -1, and Parse decides whether enough was read. Text left over
      // when the picture ends is ignored as well.
      if (step == Step::Stop)
        return true;
    }
    return true;
  }

private:
  enum class Step { Next, Stop, Fail };

  Step ReadOne(ReadFields& fields) {
    switch (*picture_) {
    case 'Y':
      return ReadNumber(fields.year, &fields.yearDigits, true);
    case 'M':
      return ReadNumber(fields.month, nullptr, true);
    case 'D':
      return ReadNumber(fields.day, nullptr, true);
    case 'H':
      return ReadNumber(fields.hour, nullptr, false);
    case 'h':
      // Only noted here. The marker may come before or after the hour, so Parse converts to 24
      // hours once the walk is over.
      fields.twelveHour = true;
      return ReadNumber(fields.hour, nullptr, false);
    case 'm':
      return ReadNumber(fields.minute, nullptr, false);
    case 's':
      return ReadNumber(fields.second, nullptr, false);
    case 'S':
      return ReadNumber(fields.millisecond, nullptr, false);
    case 'N':
      return ReadName(kMonthNames, kMonthAbbreviations, 12, &fields.month);
    case 'W':
      // A weekday name must be present and known, but it is neither stored nor compared with the
      // date.
      return ReadName(kDayNames, kDayAbbreviations, 7, nullptr);
    case 'A':
    case 'a':
      return ReadMarker(fields);
    default:
      return ReadLiteral();
    }
  }

  //! A run reads one digit per letter; a single letter of a date field reads
  //! every digit that follows.
  Step ReadNumber(int64_t& value, int32_t* digitCount, bool singleReadsAll) {
    const int32_t run = RunLength(picture_, false);
    picture_ += run;
    // A single Y takes all of 2024, while YY takes exactly two digits. A single H takes one digit,
    // because time letters do not read beyond their run.
    const bool readAll = singleReadsAll && run == 1;
    int64_t number = 0;
    int32_t digits = 0;
    while (IsDigit(*text_) && (readAll || digits < run)) {
      // The cap is applied after each digit, so the next step works with at most 2^50 * 10 + 9,
      // well inside 64 bits.
      number = std::min(number * 10 + (*text_ - '0'), kReadCap);
      ++digits;
      ++text_;
    }
    // A longer run needs all its digits: MM fails on a 5 followed by a dash. The field is written
    // only after this test, so a failed read leaves it at its former value.
    if (digits == 0 || (!readAll && digits < run))
      return Step::Fail;
    value = number;
    if (digitCount)
      *digitCount = digits;
    return Step::Next;
  }

  Step ReadName(const char* const* names, const char* const* abbreviations, int32_t count,
                int64_t* month) {
    const int32_t run = RunLength(picture_, true);
    picture_ += run;
    // The run length alone picks the table; the case of the picture letters matters when writing,
    // not when reading.
    if (run != 2 && run != 3)
      return Step::Fail;
    const char* const* candidates = run == 2 ? names : abbreviations;
    const int32_t index = MatchName(text_, candidates, count);
    if (index < 0)
      return Step::Fail;
    text_ += std::strlen(candidates[index]);
    if (month)
      *month = index + 1;
    return Step::Next;
  }

  Step ReadMarker(ReadFields& fields) {
    ++picture_;
    const char marker = AsciiUpper(*text_);
    if (marker != 'A' && marker != 'P')
      return Step::Fail;
    fields.afternoon = marker == 'P';
    ++text_;
    if (*picture_ != 'M' && *picture_ != 'm')
      return Step::Next;
    ++picture_;
    // For the picture AM, a text with only A or P passes in lenient reading and fails otherwise.
    if (AsciiUpper(*text_) == 'M') {
      ++text_;
      return Step::Next;
    }
    return lenient_ ? Step::Next : Step::Fail;
  }

  //! Lenient reading lets any character stand for a literal.
  Step ReadLiteral() {
    // Ending the walk here lets a shorter text through: 2024-01-05 read by YYYY-MM-DD HH:mm stops
    // at the blank with its date complete and becomes a value without time.
    if (!*text_ || (!lenient_ && *text_ != *picture_))
      return Step::Stop;
    ++text_;
    ++picture_;
    return Step::Next;
  }

  const char* text_;
  const char* picture_;
  bool lenient_;
};

//! The month and day of a day of the year; month 0 when the day lies before the year.
void SplitDayOfYear(int64_t year, int64_t dayOfYear, int64_t& month, int64_t& day) {
  month = 0;
  // The last month that starts before the day wins. Day 60 is 1 March in 2023, where 59 days come
  // before March, and 29 February in 2024, where 60 do. A day past the year's end stays in
  // December with a day above 31, which ResolveDate refuses.
  for (int32_t candidate = 1; candidate <= 12; ++candidate) {
    if (XiDateTimeImp::DaysBeforeMonth(year, candidate) < dayOfYear)
      month = candidate;
  }
  day = dayOfYear - XiDateTimeImp::DaysBeforeMonth(year, static_cast<int32_t>(month));
}

//! Steps 4 to 6 of reading a date: two-digit years, defaults, day of the year,
//! months counted from year 1, a lone day number; false for an impossible date.
bool ResolveDate(ReadFields& fields, XiDateTimeImp& result) {
  const bool anyDate = fields.year >= 0 || fields.month >= 0 || fields.day >= 0;
  if (!anyDate) {
    result.SetDateless(true);
    return true;
  }
  if (fields.year >= 0) {
    // Only a year written with one or two digits is completed: 49 becomes 2049 and 50 becomes
    // 1950.
    if (fields.yearDigits <= 2)
      fields.year += fields.year >= 50 ? 1900 : 2000;
    // The missing day is filled in first, because the split below takes it as a day of the year
    // when the month is missing too. A year without month and day therefore gives 1 January.
    if (fields.day < 0)
      fields.day = 1;
    if (fields.month < 0)
      SplitDayOfYear(fields.year, fields.day, fields.month, fields.day);
  } else if (fields.month >= 0) {
    // Without a year the months count on from January of year 1: month 14 gives year 13 / 12 + 1 =
    // 2 and month 14 - 12 = 2. The day gets no default in this branch, so a missing one fails the
    // check below.
    fields.year = FloorDiv(fields.month - 1, 12) + 1;
    fields.month = fields.month - 1 - (fields.year - 1) * 12 + 1;
  } else {
    XiDateTimeImp dayNumber;
    // A day with neither month nor year is a day number, so 366 means 1 January of year 2. It is
    // clamped before the cast, and 0 comes back as a dateless value, which is refused.
    dayNumber.SetDayNumber(static_cast<int32_t>(std::min<int64_t>(fields.day, INT32_MAX)));
    if (dayNumber.IsDateless())
      return false;
    fields.year = dayNumber.GetYear();
    fields.month = dayNumber.GetMonth();
    fields.day = dayNumber.GetDay();
  }
  // These checks come before the narrowing casts below, which are exact only for values in range.
  if (fields.month < 1 || fields.month > 12 || fields.year < 1 ||
      fields.year > XiDateTimeImp::kLastYear)
    return false;
  if (fields.day < 1 || fields.day > XiDateTimeImp::DaysInMonth(static_cast<int32_t>(fields.month),
                                                                fields.year))
    return false;
  result.SetYear(static_cast<int32_t>(fields.year));
  result.SetMonth(static_cast<int32_t>(fields.month));
  result.SetDay(static_cast<int32_t>(fields.day));
  return true;
}

//! Step 7 of reading a time: missing parts, carries into a missing coarser
//! part, range checks; false for an impossible time.
bool ResolveTime(const ReadFields& fields, XiDateTimeImp& result) {
  const bool anyTime =
      fields.hour >= 0 || fields.minute >= 0 || fields.second >= 0 || fields.millisecond >= 0;
  // Fields that were not read count as zero, so both 24 and 24:00 are accepted as the end of the
  // day. The result has no time, and its date does not move on.
  const bool endOfDay =
      fields.hour == 24 && fields.minute <= 0 && fields.second <= 0 && fields.millisecond <= 0;
  if (!anyTime || endOfDay) {
    result.SetTimeless(true);
    return true;
  }
  int64_t hour = std::max<int64_t>(fields.hour, 0);
  int64_t minute = std::max<int64_t>(fields.minute, 0);
  int64_t second = std::max<int64_t>(fields.second, 0);
  int64_t millisecond = std::max<int64_t>(fields.millisecond, 0);
  // Only a part that was not read takes a carry, finest first. 135 minutes without an hour become
  // 2:15, but beside an hour they stay 135 and fail the range check.
  if (fields.second < 0) {
    second = millisecond / 1000;
    millisecond %= 1000;
  }
  if (fields.minute < 0) {
    minute = second / 60;
    second %= 60;
  }
  if (fields.hour < 0) {
    hour = minute / 60;
    minute %= 60;
  }
  if (hour > 23 || minute > 59 || second > 59 || millisecond > 999)
    return false;
  // The largest possible value, for 23:59:59.999, is 86399999, which fits 32 bits.
  result.SetTimeNumber(
      static_cast<int32_t>(((hour * 60 + minute) * 60 + second) * 1000 + millisecond));
  return true;
}

//! Skips non-digits, then reads at most `maxDigits` digits. False, with the
//! position unchanged, when no digit follows.
bool ReadNextNumber(const char*& text, int32_t maxDigits, int32_t& value) {
  const char* at = text;
  while (*at && !IsDigit(*at))
    ++at;
  if (!*at)
    return false;
  // Written only once a digit is found, so the caller's default survives a false return. The
  // callers ask for at most four digits, so the sum cannot overflow.
  value = 0;
  for (int32_t digits = 0; digits < maxDigits && IsDigit(*at); ++digits, ++at)
    value = value * 10 + (*at - '0');
  text = at;
  return true;
}

//! The first place from `text` on where a month name of the form starts, or null.
const char* FindMonthName(const char* text, NameForm form, int32_t& month) {
  const char* const* names = form == NameForm::Full ? kMonthNames : kMonthAbbreviations;
  // Trying each position in turn skips whatever stands before the name, such as a day number.
  for (const char* at = text; *at; ++at) {
    const int32_t index = MatchName(at, names, 12);
    if (index >= 0) {
      month = index + 1;
      return at;
    }
  }
  return nullptr;
}

} // namespace

// Construction ----------------------------------------------------------------

XiDateTimeImp::XiDateTimeImp() = default;

void XiDateTimeImp::InitNowOrZero(int32_t flag) {
  *this = XiDateTimeImp();
  // Flag 1 takes the current moment; any other value leaves the default state assigned above.
  if (flag != 1)
    return;
  const XiLocalTime now = XiClock::LocalNow();
  InitFromParts(now.year, now.month, now.day, now.hour, now.minute, now.second, 0);
}

void XiDateTimeImp::InitFromParts(int32_t year, int32_t month, int32_t day, int32_t hour,
                                  int32_t minute, int32_t second, int32_t millisecond) {
  year_ = year;
  month_ = month;
  day_ = day;
  hour_ = hour;
  minute_ = minute;
  second_ = second;
  millisecond_ = millisecond;
  // Zero in all three date parts marks a value without date, and -1 in all four time parts one
  // without time. A partial match is ordinary input to be carried: hour 0 with minute -1 means
  // 23:59 of the day before.
  noDate_ = year == 0 && month == 0 && day == 0;
  noTime_ = hour == -1 && minute == -1 && second == -1 && millisecond == -1;
  // Forced, because the parts were stored without touching normalised_. 32 January 2024 becomes 1
  // February here.
  Normalise(true);
}

void XiDateTimeImp::InitCopy(const XiDateTimeImp& other) {
  *this = other;
  Normalise(true);
}

void XiDateTimeImp::InitCopy(const XiDateTime& other) { InitCopy(*other); }

bool XiDateTimeImp::InitFromTime(const std::time_t* seconds) {
  *this = XiDateTimeImp();
  XiLocalTime local;
  // The value is already reset at this point, so null or a moment without local form leaves the
  // default state rather than the old fields.
  if (!seconds || !XiClock::ToLocal(static_cast<int64_t>(*seconds), local))
    return false;
  InitFromParts(local.year, local.month, local.day, local.hour, local.minute, local.second, 0);
  return true;
}

// Calendar --------------------------------------------------------------------

bool XiDateTimeImp::IsLeapYear(int64_t year) {
  // 2000 and 2024 are leap years, 1900 is not.
  return year % 400 == 0 || (year % 4 == 0 && year % 100 != 0);
}

int32_t XiDateTimeImp::DaysBeforeMonth(int64_t year, int32_t month) {
  // Month 13 is valid and gives the length of the year, which DaysInMonth needs for December.
  // Month 0 gives 0, which keeps the day of the year of a dateless value at 0.
  if (month < 0 || month > 13)
    return 0;
  return IsLeapYear(year) ? kLeapDays[month] : kNormalDays[month];
}

int32_t XiDateTimeImp::DaysInMonth(int32_t month, int64_t year) {
  if (month < 1 || month > 12)
    return 0;
  // For February 2024 this is 60 - 31 = 29.
  return DaysBeforeMonth(year, month + 1) - DaysBeforeMonth(year, month);
}

int64_t XiDateTimeImp::DaysBeforeYear(int64_t year) {
  // Each fourth year adds a day, each hundredth takes it back and each 400th restores it. The
  // count is exact from year 1 on, which has 0 days before it; year 5 has 4 * 365 + 1 = 1461.
  const int64_t before = year - 1;
  return before * 365 + before / 4 - before / 100 + before / 400;
}

// Fields ----------------------------------------------------------------------

void XiDateTimeImp::TakeDate() {
  // A dateless value holds zeros, so setting one field needs a whole date to stand on: SetMonth(5)
  // on it gives 1 May 1900. An existing date is left untouched.
  if (!noDate_)
    return;
  noDate_ = 0;
  year_ = 1900;
  month_ = 1;
  day_ = 1;
}

void XiDateTimeImp::TakeTime() {
  if (!noTime_)
    return;
  noTime_ = 0;
  hour_ = 0;
  minute_ = 0;
  second_ = 0;
  millisecond_ = 0;
}

void XiDateTimeImp::SetYear(int32_t year) {
  TakeDate();
  year_ = year;
  // With a year in range, only 29 February depends on the year. Moved to 2023 it stays as stored
  // until Normalise turns it into 1 March.
  if ((month_ == 2 && day_ > 28) || year < 1 || year > kLastYear)
    normalised_ = 0;
}

void XiDateTimeImp::SetMonth(int32_t month) {
  TakeDate();
  month_ = month;
  // Every month has 28 days, so only a later day can fail to exist. 31 May set to April waits as
  // 31 April and normalises to 1 May.
  if (month < 1 || month > 12 || day_ < 1 || day_ > 28)
    normalised_ = 0;
}

void XiDateTimeImp::SetDay(int32_t day) {
  TakeDate();
  day_ = day;
  // Days 29 to 31 are marked without looking at the month, so day and month can be set in either
  // order. A valid day costs just one extra pass.
  if (day < 1 || day > 28)
    normalised_ = 0;
}

void XiDateTimeImp::SetHour(int32_t hour) {
  TakeTime();
  hour_ = hour;
  // An hour of 25 is kept as given and becomes 1 o'clock on the next day when normalised.
  if (hour < 0 || hour > 23)
    normalised_ = 0;
}

void XiDateTimeImp::SetMinute(int32_t minute) {
  TakeTime();
  minute_ = minute;
  if (minute < 0 || minute > 59)
    normalised_ = 0;
}

void XiDateTimeImp::SetSecond(int32_t second) {
  TakeTime();
  second_ = second;
  if (second < 0 || second > 59)
    normalised_ = 0;
}

void XiDateTimeImp::SetMillisecond(int32_t millisecond) {
  TakeTime();
  millisecond_ = millisecond;
  if (millisecond < 0 || millisecond > 999)
    normalised_ = 0;
}

void XiDateTimeImp::SetTimeless(bool flag) {
  if (!flag) {
    TakeTime();
    return;
  }
  // All four fields take -1, the pattern InitFromParts also recognises. In Compare it sorts a
  // value without time ahead of midnight on the same date.
  noTime_ = 1;
  hour_ = -1;
  minute_ = -1;
  second_ = -1;
  millisecond_ = -1;
}

void XiDateTimeImp::SetDateless(bool flag) {
  if (!flag) {
    TakeDate();
    return;
  }
  // The zeros match what InitFromParts treats as no date, and year 0 sorts before every normalised
  // date in Compare.
  noDate_ = 1;
  year_ = 0;
  month_ = 0;
  day_ = 0;
}

// Normalisation ---------------------------------------------------------------

void XiDateTimeImp::Normalise(bool force) {
  // The flag saves the work when nothing is pending. Code that changes fields without clearing the
  // flag must pass force, or its carries are missed.
  if (normalised_ && !force)
    return;
  int64_t day = day_;
  // The -1 fields of a timeless value must stay out of this, or they would borrow a day from the
  // date.
  if (!noTime_) {
    int64_t millisecond = millisecond_;
    int64_t second = second_;
    int64_t minute = minute_;
    int64_t hour = hour_;
    // Finest unit first, so each carry is in place before the next is taken: 23:59:59 with 1000
    // milliseconds ends as 00:00:00 and one more day. The 64-bit locals keep the sums from
    // overflowing.
    Carry(millisecond, second, 1000);
    Carry(second, minute, 60);
    Carry(minute, hour, 60);
    Carry(hour, day, 24);
    millisecond_ = static_cast<int32_t>(millisecond);
    second_ = static_cast<int32_t>(second);
    minute_ = static_cast<int32_t>(minute);
    hour_ = static_cast<int32_t>(hour);
  }
  // A dateless value drops whole days carried out of its time: a Time wraps at midnight.
  if (!noDate_)
    NormaliseDate(year_, month_, day);
  normalised_ = 1;
}

void XiDateTimeImp::NormaliseDate(int64_t year, int64_t month, int64_t day) {
  // Month 14 moves one year on and becomes 2; month 0 gives a carry of -1 and becomes December of
  // the year before.
  const int64_t yearCarry = FloorDiv(month - 1, 12);
  year += yearCarry;
  month -= yearCarry * 12;
  // A day up to 28 exists in every month, so it can be stored as it is. Other days go through the
  // day number, which turns 31 April into 1 May.
  if (day >= 1 && day <= 28 && year >= 1 && year <= kLastYear) {
    year_ = static_cast<int32_t>(year);
    month_ = static_cast<int32_t>(month);
    day_ = static_cast<int32_t>(day);
    return;
  }
  // A sum of 0 or less, or one beyond 32 bits, leaves the value dateless.
  SetDayNumber64(DaysBeforeYear(year) + DaysBeforeMonth(year, static_cast<int32_t>(month)) + day);
}

XiDateTimeImp XiDateTimeImp::Normalised() const {
  // The copy lets const methods see settled fields while the value itself keeps its pending ones.
  XiDateTimeImp copy(*this);
  copy.Normalise(false);
  return copy;
}

// Numbers ---------------------------------------------------------------------

int32_t XiDateTimeImp::GetDayNumber() const {
  const XiDateTimeImp copy = Normalised();
  // Tested after normalising, since settling an impossible date can itself leave the value
  // dateless.
  if (copy.noDate_)
    return 0;
  return static_cast<int32_t>(DaysBeforeYear(copy.year_) +
                              DaysBeforeMonth(copy.year_, copy.month_) + copy.day_);
}

int32_t XiDateTimeImp::GetTimeNumber() const {
  const XiDateTimeImp copy = Normalised();
  if (copy.noTime_)
    return -1;
  // Milliseconds since midnight, from 0 to 86399999, so the -1 above cannot be mistaken for a
  // time.
  return ((copy.hour_ * 60 + copy.minute_) * 60 + copy.second_) * 1000 + copy.millisecond_;
}

int32_t XiDateTimeImp::GetDayOfYear() const {
  const XiDateTimeImp copy = Normalised();
  return DaysBeforeMonth(copy.year_, copy.month_) + copy.day_;
}

// Day number 1, which is 1 January of year 1, is a Monday, so 0 means Sunday. A dateless value
// gives 0 too.
int32_t XiDateTimeImp::GetDayOfWeek() const { return GetDayNumber() % 7; }

void XiDateTimeImp::SetDayNumber(int32_t dayNumber) { SetDayNumber64(dayNumber); }

void XiDateTimeImp::SetDayNumber64(int64_t dayNumber) {
  if (dayNumber <= 0 || dayNumber > INT32_MAX) {
    SetDateless(true);
    return;
  }
  noDate_ = 0;
  // Four years have 1461 days, so this lands close to the right year and the loops settle the
  // rest. Day number 1461 first gives year 5, which has exactly 1461 days before it, and steps
  // back to 31 December of year 4.
  int64_t year = dayNumber * 4 / 1461 + 1;
  while (DaysBeforeYear(year) >= dayNumber)
    --year;
  // Century years without a leap day make the estimate too low for large numbers, and this loop
  // makes up for it.
  while (DaysBeforeYear(year + 1) < dayNumber)
    ++year;
  const int64_t dayOfYear = dayNumber - DaysBeforeYear(year);
  int64_t month = 0;
  int64_t day = 0;
  SplitDayOfYear(year, dayOfYear, month, day);
  year_ = static_cast<int32_t>(year);
  month_ = static_cast<int32_t>(month);
  day_ = static_cast<int32_t>(day);
}

void XiDateTimeImp::SetTimeNumber(int32_t timeNumber) {
  if (timeNumber == -1) {
    SetTimeless(true);
    return;
  }
  noTime_ = 0;
  // 90061001 gives hour 25, minute 1, second 1 and millisecond 1. Division rounds toward zero, so
  // a negative number yields no positive field: -2 is stored as millisecond -2 and normalises to
  // 23:59:59.998 of the day before.
  hour_ = timeNumber / 3600000;
  minute_ = timeNumber / 60000 % 60;
  second_ = timeNumber / 1000 % 60;
  millisecond_ = timeNumber % 1000;
  // Hours beyond the day and negative numbers wait for the next normalisation.
  if (hour_ > 23 || timeNumber < 0)
    normalised_ = 0;
}

int32_t XiDateTimeImp::Compare(const XiDateTimeImp& other) const {
  const XiDateTimeImp left = Normalised();
  const XiDateTimeImp right = other.Normalised();
  const int32_t XiDateTimeImp::*const fields[] = {
      &XiDateTimeImp::year_,   &XiDateTimeImp::month_,  &XiDateTimeImp::day_,
      &XiDateTimeImp::hour_,   &XiDateTimeImp::minute_, &XiDateTimeImp::second_,
      &XiDateTimeImp::millisecond_};
  // The coarsest field comes first and the first difference decides. The result is that
  // difference, so its sign is what counts, not its size.
  for (const auto field : fields) {
    if (left.*field != right.*field)
      return left.*field - right.*field;
  }
  return 0;
}

// Pictures --------------------------------------------------------------------

void XiDateTimeImp::SetTimePicture(const XiString& picture) {
  // An empty picture changes nothing; ClearPictures is the way back to the unset state.
  if (picture.IsEmpty())
    return;
  ThePictures().time = picture;
  RebuildDefaultPicture();
}

void XiDateTimeImp::SetDatePicture(const XiString& picture) {
  if (picture.IsEmpty())
    return;
  ThePictures().date = picture;
  RebuildDefaultPicture();
}

void XiDateTimeImp::ClearPictures() {
  Pictures& pictures = ThePictures();
  pictures.date = XiString();
  pictures.time = XiString();
  pictures.standard = XiString();
}

XiString XiDateTimeImp::GetTimePicture() { return OrUnset(ThePictures().time, kUnsetTimePicture); }

XiString XiDateTimeImp::GetDatePicture() { return OrUnset(ThePictures().date, kUnsetDatePicture); }

XiString XiDateTimeImp::GetDefaultPicture() {
  const XiString& standard = ThePictures().standard;
  return standard.IsEmpty() ? XiString(kUnsetDatePicture) + " " + kUnsetTimePicture : standard;
}

XiString XiDateTimeImp::GetPicture() const {
  // Tested first, so a value with neither date nor time is shown by the date picture.
  if (noTime_)
    return GetDatePicture();
  if (noDate_)
    return GetTimePicture();
  return GetDefaultPicture();
}

// Format ----------------------------------------------------------------------

void XiDateTimeImp::Format(XiString& out, const XiString& picture, bool noLiterals) const {
  XiDateTimeImp copy = Normalised();
  const XiString chosen = picture.IsEmpty() ? copy.GetPicture() : picture;
  const PictureUse use = ScanPicture(chosen.GetText());

  ShownFields shown;
  // Midnight replaces the -1 markers, so time letters in the picture do not write them out.
  shown.hour = copy.noTime_ ? 0 : copy.hour_;
  shown.minute = copy.noTime_ ? 0 : copy.minute_;
  shown.second = copy.noTime_ ? 0 : copy.second_;
  shown.millisecond = copy.noTime_ ? 0 : copy.millisecond_;
  // A time rounded up to midnight belongs to the next day.
  if (RoundToShownUnit(use, shown) && !copy.noTime_) {
    // 31 December 2024, 23:59:45 written by YYYY-MM-DD HH:mm becomes 2025-01-01 00:00. This must
    // come before the date fields are copied below, or the old day would stand beside the new
    // time.
    shown.hour = 0;
    if (!copy.noDate_)
      copy.SetDayNumber64(int64_t{copy.GetDayNumber()} + 1);
  }
  // The month range matters because WritePicture uses month - 1 as a table index.
  shown.hasDate = !copy.noDate_ && copy.month_ >= 1 && copy.month_ <= 12;
  shown.year = copy.year_;
  shown.month = copy.month_;
  // DDD shows 29 February 2024 as 060, from 31 + 29.
  shown.day = use.dayLetters > 2 ? copy.GetDayOfYear() : copy.day_;
  shown.weekday = copy.GetDayOfWeek();

  std::string written;
  written.reserve(static_cast<size_t>(chosen.GetLength()) + 16);
  WritePicture(written, chosen.GetText(), shown, noLiterals);
  out = XiString(written.c_str());
}

// Parse -----------------------------------------------------------------------

bool XiDateTimeImp::Parse(const XiString& text, const XiString& picture, bool lenient) {
  const XiString chosen = picture.IsEmpty() ? GetDefaultPicture() : picture;
  ReadFields fields;
  PictureReader reader(text.GetText(), chosen.GetText(), lenient);
  if (!reader.Walk(fields))
    return false;
  // A year with a month, or an hour with a minute, is the least a text must yield; a year alone is
  // refused.
  const bool dateRead = fields.year >= 0 && fields.month >= 0;
  const bool timeRead = fields.hour >= 0 && fields.minute >= 0;
  if (!dateRead && !timeRead)
    return false;
  if (fields.twelveHour && fields.hour >= 0) {
    if (fields.hour > 12)
      return false;
    // 12 counts as 0 first, and then the afternoon adds 12: 12 AM gives 0, 12 PM gives 12 and 3 PM
    // gives 15. With no marker read, the hour counts as morning.
    if (fields.hour == 12)
      fields.hour = 0;
    if (fields.afternoon)
      fields.hour += 12;
  }
  XiDateTimeImp result;
  if (!ResolveDate(fields, result) || !ResolveTime(fields, result))
    return false;
  // The resolve steps let only real dates and times through, yet the setters mark any day above 28
  // as pending, so the flag is put right here. The value itself changes only after this, which
  // leaves it as it was when a Parse fails.
  result.normalised_ = 1;
  *this = result;
  return true;
}

const char* XiDateTimeImp::ReadDate(const char* text) {
  // Any part the text does not supply keeps today's value. Unlike Parse, this reader has no
  // failure result: the picture letters only say which number comes next, and whatever stands
  // between the digits is skipped.
  const XiLocalTime today = XiClock::LocalNow();
  int32_t year = today.year;
  int32_t month = today.month;
  int32_t day = today.day;
  const XiString picture = GetDatePicture();
  for (const char* at = picture.GetText(); *at;) {
    const char letter = *at;
    const bool nameRun = letter == 'N';
    const int32_t run = (letter == 'D' || letter == 'M' || letter == 'Y' || nameRun)
                            ? RunLength(at, nameRun)
                            : 1;
    const char* const runStart = at;
    at += run;
    if (letter == 'D') {
      ReadNextNumber(text, 2, day);
    } else if (letter == 'M') {
      ReadNextNumber(text, 2, month);
    } else if (letter == 'Y') {
      // The century goes by the value, not by the number of digits written, so 0024 also becomes
      // 2024.
      if (ReadNextNumber(text, 4, year) && year < 100)
        year += year >= 50 ? 1900 : 2000;
    } else if (nameRun) {
      // The reader stays at the name's start: the next number skips over it.
      const NameForm form = NameFormOf(runStart, run);
      // A name that is not found leaves both the month and the text position as they were.
      const char* found = form == NameForm::None ? nullptr : FindMonthName(text, form, month);
      if (found)
        text = found;
    }
  }
  // The numbers are stored unchecked. ParseDate and ParseDateTime clear normalised_ afterwards, so
  // that a date such as 31 April is settled later.
  noDate_ = 0;
  year_ = year;
  month_ = month;
  day_ = day;
  return text;
}

const char* XiDateTimeImp::ReadTime(const char* text) {
  int32_t hour = 0;
  int32_t minute = 0;
  int32_t second = 0;
  int32_t millisecond = 0;
  bool twelveHour = false;
  char marker = 0;
  const XiString picture = GetTimePicture();
  for (const char* at = picture.GetText(); *at;) {
    const char letter = *at;
    if (letter == 'A' || letter == 'a') {
      at += at[1] == 'M' || at[1] == 'm' ? 2 : 1;
      // Only blanks and tabs are skipped in search of the marker, and on a separate pointer.
      // Without an A or P the text position stays put, so the next number can still be read.
      const char* look = text;
      while (*look == ' ' || *look == '\t')
        ++look;
      const char found = AsciiUpper(*look);
      if (found != 'A' && found != 'P')
        continue;
      marker = found;
      text = look + 1;
      if (AsciiUpper(*text) == 'M')
        ++text;
      continue;
    }
    const bool numberLetter =
        letter == 'H' || letter == 'h' || letter == 'm' || letter == 's' || letter == 'S';
    at += numberLetter ? RunLength(at, false) : 1;
    if (letter == 'H' || letter == 'h') {
      // Remembered for the whole picture, since the conversion has to wait until the marker has
      // been read, wherever it stands.
      twelveHour = twelveHour || letter == 'h';
      ReadNextNumber(text, 2, hour);
    } else if (letter == 'm') {
      ReadNextNumber(text, 2, minute);
    } else if (letter == 's') {
      ReadNextNumber(text, 2, second);
    } else if (letter == 'S') {
      ReadNextNumber(text, 3, millisecond);
    }
  }
  // 12 with A gives 0, 3 with P gives 15 and 12 with P stays 12. Without a marker the hour is kept
  // as read.
  if (twelveHour && hour != 0) {
    if (marker == 'A' && hour == 12)
      hour = 0;
    if (marker == 'P' && hour < 12)
      hour += 12;
  }
  // Parts the text did not supply are 0 here, not the current time.
  noTime_ = 0;
  hour_ = hour;
  minute_ = minute;
  second_ = second;
  millisecond_ = millisecond;
  return text;
}

const char* XiDateTimeImp::ParseDate(const char* text) {
  // Null reads as an empty text, which gives today's date; the pointer returned then points at an
  // empty literal.
  const char* rest = ReadDate(text ? text : "");
  SetTimeless(true);
  normalised_ = 0;
  return rest;
}

const char* XiDateTimeImp::ParseTime(const char* text) {
  const char* rest = ReadTime(text ? text : "");
  // ReadTime touches only the time fields, so a date left from earlier use has to be removed here.
  SetDateless(true);
  normalised_ = 0;
  return rest;
}

const char* XiDateTimeImp::ParseDateTime(const char* text) {
  // The time is read from where the date stopped. Both readers clear their absent marks, so even
  // an empty text gives a full value: today at midnight.
  const char* rest = ReadTime(ReadDate(text ? text : ""));
  normalised_ = 0;
  return rest;
}

// Compact text ----------------------------------------------------------------

XiString XiDateTimeImp::ToCompactText() const {
  // The date takes 8 digits and the time 9: 5 January 2024, 13:07:09.045 becomes
  // 20240105130709045. A value with neither gives an empty text.
  if (noDate_)
    return noTime_ ? XiString() : ToCompactTime();
  if (noTime_)
    return ToCompactDate();
  return ToCompactDate() + ToCompactTime();
}

XiDateTimeImp XiDateTimeImp::CompactSource() const {
  // Fields that fit their digits are written as they stand, even month 13 or hour 25, so a pending
  // carry stays pending in the text. Only a negative field or one too wide for its digits forces
  // normalising.
  const bool dateFits = noDate_ || (year_ >= 0 && year_ <= 9999 && month_ >= 0 && month_ <= 99 &&
                                    day_ >= 0 && day_ <= 99);
  const bool timeFits = noTime_ || (hour_ >= 0 && hour_ <= 99 && minute_ >= 0 && minute_ <= 99 &&
                                    second_ >= 0 && second_ <= 99 && millisecond_ >= 0 &&
                                    millisecond_ <= 999);
  return dateFits && timeFits ? *this : Normalised();
}

bool XiDateTimeImp::CompactDateFits() const {
  const XiDateTimeImp source = CompactSource();
  // False means that ToCompactDate would drop the leading digits of the year.
  return source.noDate_ || (source.year_ >= 0 && source.year_ <= 9999);
}

XiString XiDateTimeImp::ToCompactDate() const {
  const XiDateTimeImp source = CompactSource();
  char text[kCompactDateLength + 1] = {};
  // A year beyond 9999 keeps its low four digits: the stored form has no room for more.
  WriteDigits(text, source.year_ % 10000, 4);
  WriteDigits(text + 4, source.month_, 2);
  WriteDigits(text + 6, source.day_, 2);
  return XiString(text);
}

XiString XiDateTimeImp::ToCompactTime() const {
  const XiDateTimeImp source = CompactSource();
  char text[kCompactTimeLength + 1] = {};
  // A value without time writes midnight, as Format shows it.
  const bool timeless = source.noTime_;
  WriteDigits(text, timeless ? 0 : source.hour_, 2);
  WriteDigits(text + 2, timeless ? 0 : source.minute_, 2);
  WriteDigits(text + 4, timeless ? 0 : source.second_, 2);
  WriteDigits(text + 6, timeless ? 0 : source.millisecond_, 3);
  return XiString(text);
}

void XiDateTimeImp::ReadCompactDate(const char* text) {
  // Clears the dateless mark whatever the characters are; whether they form a real date is left to
  // MarkIfOutOfRange.
  noDate_ = 0;
  year_ = ReadUncheckedDigits(text, 4);
  month_ = ReadUncheckedDigits(text + 4, 2);
  day_ = ReadUncheckedDigits(text + 6, 2);
}

void XiDateTimeImp::ReadCompactTime(const char* text) {
  noTime_ = 0;
  hour_ = ReadUncheckedDigits(text, 2);
  minute_ = ReadUncheckedDigits(text + 2, 2);
  second_ = ReadUncheckedDigits(text + 4, 2);
  millisecond_ = ReadUncheckedDigits(text + 6, 3);
}

//! Unchecked digits may give any field; the next normalisation must see them.
void XiDateTimeImp::MarkIfOutOfRange() {
  // The month is tested before DaysInMonth is asked. 20230229 fails on its day, since that
  // February has 28, and later normalises to 1 March. The flag is only cleared here, so a mark
  // left from before stays.
  const bool dateInRange = noDate_ || (year_ >= 1 && year_ <= kLastYear && month_ >= 1 &&
                                       month_ <= 12 && day_ >= 1 &&
                                       day_ <= DaysInMonth(month_, year_));
  const bool timeInRange = noTime_ || (hour_ >= 0 && hour_ <= 23 && minute_ >= 0 &&
                                       minute_ <= 59 && second_ >= 0 && second_ <= 59 &&
                                       millisecond_ >= 0 && millisecond_ <= 999);
  if (!dateInRange || !timeInRange)
    normalised_ = 0;
}

bool XiDateTimeImp::SetFromCompact(const char* text) {
  // The length is the one thing that can fail, and it is checked before any field changes.
  if (!HasCharacters(text, kCompactLength))
    return false;
  ReadCompactDate(text);
  ReadCompactTime(text + kCompactDateLength);
  MarkIfOutOfRange();
  return true;
}

bool XiDateTimeImp::SetDateFromCompact(const char* text) {
  if (!HasCharacters(text, kCompactDateLength))
    return false;
  ReadCompactDate(text);
  // Has to come before the range test below, or leftover fields of an earlier time would be judged
  // along with the new date.
  SetTimeless(true);
  MarkIfOutOfRange();
  return true;
}

bool XiDateTimeImp::SetTimeFromCompact(const char* text) {
  if (!HasCharacters(text, kCompactTimeLength))
    return false;
  ReadCompactTime(text);
  SetDateless(true);
  MarkIfOutOfRange();
  return true;
}

// Automation dates --------------------------------------------------------------

double XiDateTimeImp::ToOleDate() const {
  const XiDateTimeImp copy = Normalised();
  // A missing date counts as the epoch day itself, so a time alone gives just its fraction: 06:00
  // is 0.25.
  const int32_t day = copy.noDate_ ? kOleEpochDayNumber : copy.GetDayNumber();
  const int32_t time = copy.noTime_ ? 0 : copy.GetTimeNumber();
  return (day - kOleEpochDayNumber) + static_cast<double>(time) / kMillisecondsPerDay;
}

bool XiDateTimeImp::SetFromOleDate(double oleDate) {
  // NaN compares false with everything, so it would slip past the range test below and reach the
  // integer cast.
  if (!std::isfinite(oleDate))
    return false;
  const double whole = std::floor(oleDate);
  const double dayNumber = whole + kOleEpochDayNumber;
  // Checked while still a double, because converting a number too large for the integer type is
  // undefined. Day number 0 passes and leaves the value dateless.
  if (dayNumber < 0 || dayNumber > INT32_MAX)
    return false;
  SetDayNumber64(static_cast<int64_t>(dayNumber));
  // For 2.25 the whole part is 2 and the rest is a quarter of a day, 21600000 milliseconds, which
  // is 06:00.
  SetTimeNumber(static_cast<int32_t>(oleDate * kMillisecondsPerDay - whole * kMillisecondsPerDay));
  // Rounds to whole seconds: 9.501 becomes 10 and 9.500 becomes 9. It also absorbs the small error
  // of the fraction, which can turn 6 seconds into 5.999.
  if (millisecond_ > 500)
    ++second_;
  millisecond_ = 0;
  // 59.7 seconds have just become 60, which has to carry, just before midnight even into the date.
  if (second_ >= 60)
    Normalise(true);
  return true;
}

// Arithmetic with durations -------------------------------------------------------

void XiDateTimeImp::MoveTime(int32_t sign, const XiDurationImp& duration) {
  // A value without time ignores the hours and finer parts, just as MoveDate ignores the days for
  // one without date.
  if (noTime_)
    return;
  hour_ += sign * duration.GetHours();
  minute_ += sign * duration.GetMinutes();
  second_ += sign * duration.GetSeconds();
  millisecond_ += sign * duration.GetMilliseconds();
  // Forced, since the fields were changed without clearing the flag. 23:30 plus one hour becomes
  // 00:30 and moves the date on by a day, while a dateless value only wraps.
  Normalise(true);
}

void XiDateTimeImp::MoveDate(int32_t sign, const XiDurationImp& duration) {
  if (noDate_)
    return;
  // Added in 64 bits, so the sum cannot overflow. A result below day number 1 leaves the value
  // dateless.
  SetDayNumber64(int64_t{GetDayNumber()} + sign * int64_t{duration.GetDays()});
}

void XiDateTimeImp::Shifted(XiDateTime& out, int32_t sign, const XiDurationImp& duration) const {
  XiDurationImp step(duration);
  step.Normalise(false);
  // The result is built in an object of its own and handed to out only when complete.
  XiDateTimeImp* result = new XiDateTimeImp(Normalised());
  result->MoveTime(sign, step);
  result->MoveDate(sign, step);
  out = XiDateTime(result);
}

void XiDateTimeImp::MoveBy(int32_t sign, const XiDurationImp& duration) {
  XiDurationImp step(duration);
  step.Normalise(false);
  // Normalised first, so a carry still pending from the time is not counted twice.
  Normalise(false);
  // MoveDate counts from a normalised copy, so without the step above a pending hour 25 would add
  // its day here and once more in MoveTime.
  MoveDate(sign, step);
  MoveTime(sign, step);
}

void XiDateTimeImp::Plus(XiDateTime& out, const XiDurationImp& duration) const {
  Shifted(out, 1, duration);
}

void XiDateTimeImp::Minus(XiDateTime& out, const XiDurationImp& duration) const {
  Shifted(out, -1, duration);
}

void XiDateTimeImp::AddInPlace(const XiDurationImp& duration) { MoveBy(1, duration); }

void XiDateTimeImp::SubtractInPlace(const XiDurationImp& duration) { MoveBy(-1, duration); }

void XiDateTimeImp::Difference(XiDuration& out, const XiDateTimeImp& other) const {
  const XiDateTimeImp left = Normalised();
  const XiDateTimeImp right = other.Normalised();
  // Days and time parts are subtracted separately, so their signs can differ: 2 January 01:00 less
  // 1 January 23:00 is passed on as 1 day and -22 hours.
  const int32_t days = left.GetDayNumber() - right.GetDayNumber();
  // A side without time counts as midnight.
  const auto part = [](const XiDateTimeImp& value, int32_t field) {
    // The -1 held by each field of a timeless value would otherwise enter the difference.
    return value.noTime_ ? 0 : field;
  };
  out = XiDuration(new XiDurationImp(days, part(left, left.hour_) - part(right, right.hour_),
                                     part(left, left.minute_) - part(right, right.minute_),
                                     part(left, left.second_) - part(right, right.second_),
                                     part(left, left.millisecond_) -
                                         part(right, right.millisecond_)));
}

// Handle --------------------------------------------------------------------------

XiDateTime XiDateTime::InitNowOrZero(int32_t flag) {
  XiDateTimeImp* value = new XiDateTimeImp();
  value->InitNowOrZero(flag);
  return XiDateTime(value);
}

XiDateTime XiDateTime::InitFromParts(int32_t year, int32_t month, int32_t day, int32_t hour,
                                     int32_t minute, int32_t second, int32_t millisecond) {
  XiDateTimeImp* value = new XiDateTimeImp();
  value->InitFromParts(year, month, day, hour, minute, second, millisecond);
  return XiDateTime(value);
}

XiDateTime XiDateTime::InitFromTime(const std::time_t* seconds) {
  XiDateTimeImp* value = new XiDateTimeImp();
  (void)value->InitFromTime(seconds); // a failed conversion leaves the zero date
  return XiDateTime(value);
}

XiDateTime XiDateTime::InitCopyOf(const XiDateTimeImp& other) {
  XiDateTimeImp* value = new XiDateTimeImp();
  // Fills a new object, so later changes to it do not reach other.
  value->InitCopy(other);
  return XiDateTime(value);
}

XiDateTime& XiDateTime::AddDuration(const XiDurationImp& duration) {
  // Changes the object in place and returns the handle for chaining, where Plus leaves its value
  // alone and delivers a new one.
  Get()->AddInPlace(duration);
  return *this;
}
