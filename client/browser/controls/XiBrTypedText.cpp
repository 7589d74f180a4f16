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

//! The typed text read as the date-time type's value: false, target untouched, when the text
//! holds more than a date, time or date and time (a reading that stops early was garbage).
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
  if (*end)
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
