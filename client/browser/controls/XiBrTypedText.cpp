#include "client/browser/controls/XiBrTypedText.h"

#include "core/XiDateTime.h"

#include <QString>

namespace {

//! Whether a typed text reads as a value of the code: a number type takes only a whole number
//! within its range (or any number for the fractional types). The value conversion reads what
//! it cannot convert as 0, which would store a number that nobody typed.
bool TextFitsType(XiTypeCode code, const XiString& typed) {
  const QString text = typed.ToQString().trimmed();
  if (text.isEmpty())
    return true;
  bool ok = false;
  switch (code) {
  case XiTypeCode::ShortInt: (void)text.toShort(&ok); return ok;
  case XiTypeCode::LongInt: (void)text.toInt(&ok); return ok;
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: (void)text.toDouble(&ok); return ok;
  default: return true;
  }
}

//! Whether each part read lies in its calendar range (the day within its month, the hour
//! below 24, ...); a missing date or time is in range.
bool PartsInRange(const XiDateTimeImp& read) {
  const int32_t month = read.GetMonth();
  const int32_t day = read.GetDay();
  const bool dateInRange = !read.HasDate() || (month >= 1 && month <= 12 && day >= 1 &&
                                               day <= XiDateTimeImp::DaysInMonth(month, read.GetYear()));
  const bool timeInRange = !read.HasTime() || (read.GetHour() >= 0 && read.GetHour() <= 23 && read.GetMinute() >= 0 &&
                                               read.GetMinute() <= 59 && read.GetSecond() >= 0 &&
                                               read.GetSecond() <= 59 && read.GetMillisecond() >= 0 &&
                                               read.GetMillisecond() <= 999);
  return dateInRange && timeInRange;
}

//! The typed text read as the date-time type's value: false, target untouched, when the text
//! holds more than a date, time or date and time (a reading that stops early was garbage), or
//! when a part lies outside its calendar range (normalising would store a day nobody typed:
//! 30 February as 2 March).
bool StoreDateText(XiTypeCode code, const XiString& typed, const XiValue& target) {
  const XiDateTime read = XiDateTime::InitNowOrZero(0);
  const char* text = typed.GetText();
  const char* end = code == XiTypeCode::DateTime ? read->ParseDateTime(text)
                    : code == XiTypeCode::Date   ? read->ParseDate(text)
                                                 : read->ParseTime(text);
  if (!end || end == text)
    return false;
  while (*end == ' ')
    ++end;
  if (*end || !PartsInRange(*read))
    return false;
  read->Normalise(false);
  return ConvertValue(XiValue::InitFromDateTime(read), target);
}

} // namespace

bool IsDateOrTimeType(XiTypeCode code) {
  return code == XiTypeCode::DateTime || code == XiTypeCode::Date || code == XiTypeCode::Time;
}

bool StoreTypedText(const XiString& text, const XiValue& target) {
  const XiTypeCode code = target->GetTypeCode();
  if (IsDateOrTimeType(code))
    return text.IsEmpty() || StoreDateText(code, text, target);
  return TextFitsType(code, text) && ConvertValue(XiValue::InitFromString(text), target);
}
