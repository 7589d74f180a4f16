#include "host/services/XinRegional.h"

#include "host/native/XinApp.h"

#include <QByteArray>
#include <QLocale>
#include <QString>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

namespace {

bool g_currencyLoaded = false;
// Four characters of up to four bytes each, and the terminating zero.
char g_currency[17] = "$";

bool IsDayHalf(QChar c) {
  return c == QLatin1Char('A') || c == QLatin1Char('a');
}

//! Qt's pattern letters in the platform-neutral form: h is 12-hour only with a day half,
//! AP/ap/A/a are the day half, and the time zone and milliseconds have no place.
QByteArray NeutralPattern(const QString& pattern) {
  bool twelveHour = false;
  bool quoted = false;
  for (QChar c : pattern) {
    if (c == QLatin1Char('\''))
      quoted = !quoted;
    else if (!quoted && IsDayHalf(c))
      twelveHour = true;
  }
  QString out;
  quoted = false;
  for (qsizetype index = 0; index < pattern.size(); ++index) {
    const QChar c = pattern[index];
    if (c == QLatin1Char('\'')) {
      quoted = !quoted;
      out += c;
      continue;
    }
    if (quoted) {
      out += c;
      continue;
    }
    if (c == QLatin1Char('h')) {
      out += twelveHour ? QLatin1Char('h') : QLatin1Char('H');
    } else if (IsDayHalf(c)) {
      if (index + 1 < pattern.size() && (pattern[index + 1] == QLatin1Char('P') || pattern[index + 1] == QLatin1Char('p')))
        ++index;
      out += QLatin1String("tt");
    } else if (c == QLatin1Char('t') || c == QLatin1Char('z')) {
      while (out.endsWith(QLatin1Char(' ')) || out.endsWith(QLatin1Char('.')) || out.endsWith(QLatin1Char(',')))
        out.chop(1);
    } else {
      out += c;
    }
  }
  return out.trimmed().toLocal8Bit();
}

char* IntoBuffer(const QByteArray& value) {
  char* buffer = XinMessageBuffer();
  if (!buffer)
    return nullptr;
  const size_t length = std::min(size_t(value.size()), kXinMessageBufferSize - 1);
  std::memcpy(buffer, value.constData(), length);
  buffer[length] = '\0';
  return buffer;
}

} // namespace

void XinTimePatternConvert(char* text, size_t capacity) {
  size_t length = std::strlen(text);
  for (size_t index = 0; index < length; ++index) {
    if (text[index] == 't') {
      text[index] = 'A';
      if (text[index + 1] == 't') {
        text[index + 1] = 'M';
        ++index;
      }
      ++index;
    }
    if (text[index] == 'h' && text[index + 1] != 'h' && (index == 0 || text[index - 1] != 'h') &&
        length + 1 < capacity) {
      std::memmove(text + index + 1, text + index, length - index + 1);
      ++length;
      ++index;
    }
  }
}

void XinPatternRunReplace(char* text, size_t capacity, char letter, char replacement) {
  if (!text || capacity == 0)
    return;
  std::string out;
  const char lower = char(std::tolower(static_cast<unsigned char>(replacement)));
  for (const char* at = text; *at;) {
    if (*at != letter) {
      out += *at++;
      continue;
    }
    size_t run = 0;
    while (at[run] == letter)
      ++run;
    at += run;
    if (run <= 2)
      out += {letter, letter};
    else if (run == 3)
      out += {replacement, lower, lower};
    else
      out += {replacement, lower};
  }
  const size_t length = std::min(out.size(), capacity - 1);
  std::memcpy(text, out.data(), length);
  text[length] = '\0';
}

void XinShortDatePatternConvert(char* text, size_t capacity) {
  for (char* at = text; *at; ++at)
    *at = char(std::toupper(static_cast<unsigned char>(*at)));
  XinPatternRunReplace(text, capacity, 'M', 'N');
  XinPatternRunReplace(text, capacity, 'D', 'W');
}

const char* XinTimeFormatGet() {
  char* buffer = IntoBuffer(NeutralPattern(QLocale().timeFormat(QLocale::LongFormat)));
  if (buffer)
    XinTimePatternConvert(buffer, kXinMessageBufferSize);
  return buffer;
}

const char* XinShortDateFormatGet() {
  char* buffer = IntoBuffer(NeutralPattern(QLocale().dateFormat(QLocale::ShortFormat)));
  if (buffer)
    XinShortDatePatternConvert(buffer, kXinMessageBufferSize);
  return buffer;
}

// The platform keeps no per-user regional settings: the Qt locale gives the symbol ("$" without one).
const char* XinCurrencySymbolGet() {
  if (g_currencyLoaded)
    return g_currency;
  g_currencyLoaded = true;
  std::strcpy(g_currency, "$");
  const QString symbol = QLocale().currencySymbol(QLocale::CurrencySymbol);
  if (symbol.isEmpty())
    return g_currency;
  const QByteArray bytes = symbol.left(4).toLocal8Bit();
  const size_t length = std::min(size_t(bytes.size()), sizeof g_currency - 1);
  std::memcpy(g_currency, bytes.constData(), length);
  g_currency[length] = '\0';
  return g_currency;
}

void XinCurrencySymbolReset() {
  g_currencyLoaded = false;
  std::strcpy(g_currency, "$");
}
