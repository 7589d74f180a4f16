#include "reports/engine/XiRwPicture.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

bool IsNumberCode(XiTypeCode code) {
  switch (code) {
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return true;
  default: return false;
  }
}

bool IsDigitPlace(char c) { return c == '9' || c == 'Z'; }

//! The picture's digit places before and after its decimal point.
void CountPlaces(const std::string& picture, int32_t& before, int32_t& after) {
  before = 0;
  after = 0;
  bool decimals = false;
  for (const char c : picture) {
    if (c == '.')
      decimals = true;
    else if (IsDigitPlace(c))
      ++(decimals ? after : before);
  }
}

} // namespace

XiString XiRwFormatPicture(const XiValue& value, const XiString& picture) {
  if (!value || value->IsNull())
    return XiString();
  const std::string pattern(picture.GetText());
  int32_t before = 0;
  int32_t after = 0;
  CountPlaces(pattern, before, after);
  if (!IsNumberCode(value->GetTypeCode()) || before + after == 0)
    return value.AsString();
  const double number = value.AsDouble();
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(after), std::fabs(number));
  std::string digits(buffer);
  const size_t point = digits.find('.');
  std::string whole = digits.substr(0, point);
  const std::string fraction = point == std::string::npos ? std::string() : digits.substr(point + 1);
  if (whole == "0")
    whole.clear();
  if (static_cast<int32_t>(whole.size()) > before) // too wide for the picture: every place shows "*"
    return XiString(std::string(pattern.size(), '*').c_str());
  // Integer places from the right, fraction places from the left.
  std::string out(pattern.size(), ' ');
  int32_t wholeAt = static_cast<int32_t>(whole.size()) - 1;
  const size_t pointAt = pattern.find('.');
  const size_t integerEnd = pointAt == std::string::npos ? pattern.size() : pointAt;
  size_t firstShown = integerEnd;
  for (size_t at = integerEnd; at-- > 0;) {
    const char c = pattern[at];
    if (IsDigitPlace(c)) {
      if (wholeAt >= 0) {
        out[at] = whole[static_cast<size_t>(wholeAt--)];
        firstShown = at;
      } else if (c == '9') {
        out[at] = '0';
        firstShown = at;
      }
    } else {
      out[at] = c;
    }
  }
  // Separators standing among the leading blanks are blank too.
  for (size_t at = 0; at < firstShown; ++at) {
    if (pattern[at] == ',')
      out[at] = ' ';
  }
  size_t fractionAt = 0;
  for (size_t at = integerEnd; at < pattern.size(); ++at) {
    const char c = pattern[at];
    if (IsDigitPlace(c))
      out[at] = fractionAt < fraction.size() ? fraction[fractionAt++] : '0';
    else
      out[at] = c;
  }
  if (number < 0 && std::stod(digits) != 0) {
    if (firstShown > 0 && out[firstShown - 1] == ' ')
      out[firstShown - 1] = '-';
    else
      out.insert(out.begin() + static_cast<std::ptrdiff_t>(firstShown), '-');
  }
  return XiString(out.c_str());
}
