/*
 * Lays a value into a report picture by its type: numbers are rounded and laid as a numeric
 * picture, texts go into a template, and other types keep their own text. The number path rounds
 * first, then checks the width, then lays, so the overflow and sign decisions rest on the digits
 * that would print. No state is kept between calls.
 */
#include "reports/engine/XiRwPicture.h"

#include "dbrules/XiDbValidateDefPicture.h"
#include "dbrules/XiDbValidateDefTemplate.h"

#include <algorithm>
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

bool IsTextCode(XiTypeCode code) { return code == XiTypeCode::String || code == XiTypeCode::VarString; }

//! The places before the decimal point that can hold an integer digit.
size_t IntegerPlaces(const std::string& picture) {
  const auto decimal = static_cast<size_t>(PictureDecimalPosition(picture));
  // Group separators hold no digit and are not counted: "Z,ZZ9.99" has 4 integer places.
  return static_cast<size_t>(std::count_if(picture.begin(), picture.begin() + static_cast<std::ptrdiff_t>(decimal),
                                           [](char c) { return std::string("9Z$*+-(").find(c) != std::string::npos; }));
}

//! The places after the decimal point that hold a fraction digit.
int32_t FractionPlaces(const std::string& picture) {
  const auto decimal = static_cast<size_t>(PictureDecimalPosition(picture));
  // A picture without a decimal point has no fraction places, so 12.7 is rounded to "13".
  if (decimal >= picture.size())
    return 0;
  return static_cast<int32_t>(std::count_if(picture.begin() + static_cast<std::ptrdiff_t>(decimal) + 1, picture.end(),
                                            [](char c) { return c == '9' || c == 'Z'; }));
}

bool HasSignPosition(const std::string& picture) {
  return picture.find_first_of("+-()") != std::string::npos || picture.find("CR") != std::string::npos ||
         picture.find("DR") != std::string::npos;
}

//! The number's digits rounded to the places, without sign: "1234.50".
std::string PlainDigits(double number, int32_t places) {
  char buffer[512];
  // The cap of 100 places keeps the text within the buffer: the largest double has 309 digits
  // before the point.
  std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(std::min(places, 100)), std::fabs(number));
  return buffer;
}

XiString LayNumberValue(double number, const std::string& picture) {
  const std::string digits = PlainDigits(number, FractionPlaces(picture));
  std::string whole = digits.substr(0, digits.find('.'));
  // Leading zeros need no place: for 0.50 the whole part becomes empty, so a picture such as ".99"
  // does not overflow.
  whole.erase(0, std::min(whole.find_first_not_of('0'), whole.size()));
  // Tested after rounding: 999.6 under "ZZ9" becomes "1000", four digits for three places, and
  // gives "***".
  if (whole.size() > IntegerPlaces(picture))
    return XiString(std::string(picture.size(), '*').c_str());
  // A number that rounds to zero loses its sign: -0.004 with two places is laid as "0.00".
  const bool negative = number < 0 && std::stod(digits) != 0;
  bool full = false;
  std::string shown = LayNumber(picture, (negative ? "-" : "") + digits, full);
  if (!negative || HasSignPosition(picture))
    return XiString(shown.c_str());
  // The minus replaces the last leading blank. Without one it is inserted in front, and the text
  // becomes one character longer than laid.
  const size_t first = shown.find_first_not_of(' ');
  if (first == std::string::npos)
    shown += '-';
  else if (first > 0)
    shown[first - 1] = '-';
  else
    shown.insert(shown.begin(), '-');
  return XiString(shown.c_str());
}

} // namespace

XiString XiRwFormatPicture(const XiValue& value, const XiString& picture) {
  if (!value || value->IsNull())
    return XiString();
  const std::string pattern(picture.GetText());
  if (pattern.empty())
    return value.AsString();
  const XiTypeCode code = value->GetTypeCode();
  if (IsNumberCode(code))
    return LayNumberValue(value.AsDouble(), pattern);
  if (IsTextCode(code))
    return XiString(LayIntoTemplate(pattern, value.AsString().GetText()).c_str());
  return value.AsString();
}
