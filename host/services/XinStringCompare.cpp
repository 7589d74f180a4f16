/*
 * Turns two C strings into Qt strings, folds their case when asked, and reduces Qt's locale-aware
 * comparison to -1, 0 or 1. The four entry points differ in the length limit and the fold flag
 * they pass on.
 */
#include "host/services/XinStringCompare.h"

#include <QString>

#include <cstring>

namespace {

QString Text(const char* text, size_t limit) {
  if (!text)
    return QString();
  // The scan stops at limit: with limit 3, "abcdef" becomes "abc" and no byte past the third is
  // read.
  return QString::fromLocal8Bit(text, qsizetype(::strnlen(text, limit)));
}

int32_t Sign(int value) {
  return value < 0 ? -1 : value > 0 ? 1 : 0;
}

int32_t Compare(const QString& a, const QString& b, bool fold) {
  if (!fold)
    return Sign(QString::localeAwareCompare(a, b));
  return Sign(QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded()));
}

// The largest size_t sets no real limit, so a text compared whole must end in a null byte.
constexpr size_t kWhole = size_t(-1);

} // namespace

int32_t XinStringCompare(const char* a, const char* b) {
  return Compare(Text(a, kWhole), Text(b, kWhole), false);
}

// This platform keeps no per-user regional settings for ordering texts: case-folded texts follow the Qt locale.
int32_t XinStringCompareNoCase(const char* a, const char* b) {
  return Compare(Text(a, kWhole), Text(b, kWhole), true);
}

int32_t XinStringCompareN(const char* a, const char* b, size_t n) {
  return Compare(Text(a, n), Text(b, n), false);
}

int32_t XinStringCompareNoCaseN(const char* a, const char* b, size_t n) {
  return Compare(Text(a, n), Text(b, n), true);
}
