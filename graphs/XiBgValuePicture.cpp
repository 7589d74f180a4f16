/*
 * Formats a number by laying its digits into a picture text, one output character per picture
 * position. The value is first rounded and split into integer and fraction digits, with the sign
 * kept apart. The fraction is then filled from the point to the right and the integer part from
 * the point to the left, which lets signs and currency symbols settle next to the leading digit.
 * Leading blanks are removed at the end.
 */
#include "graphs/XiBgValuePicture.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

//! The value in fixed notation with the decimals; the buffer grows to what the value needs
//! (a huge double prints more than 300 characters).
std::string FixedText(double value, int decimals) {
  const int needed = std::snprintf(nullptr, 0, "%.*f", decimals, value);
  if (needed <= 0)
    return "0";
  // The measured length leaves out the terminating zero, so one more character is reserved for the
  // second call and cut off afterwards.
  std::string text(size_t(needed) + 1, '\0');
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  text.resize(size_t(needed));
  return text;
}

struct PictureDigits {
  std::string integer;
  std::string fraction;
  bool negative = false;
};

// Rounding happens before the split, so a carry reaches the integer part: 9.996 with two decimals
// gives "10" and "00".
PictureDigits SplitDigits(double value, int decimals) {
  PictureDigits digits;
  std::string text = FixedText(std::isfinite(value) ? value : 0.0, decimals);
  if (!text.empty() && text[0] == '-') {
    digits.negative = true;
    text.erase(0, 1);
  }
  const size_t point = text.find('.');
  digits.integer = text.substr(0, point);
  if (point != std::string::npos)
    digits.fraction = text.substr(point + 1);
  return digits;
}

void FillFraction(const std::string& picture, size_t point, const PictureDigits& digits, std::string& out) {
  size_t next = 0;
  const bool negative = digits.negative;
  for (size_t i = point + 1; i < picture.size(); ++i) {
    const char c = picture[i];
    const bool digitLeft = next < digits.fraction.size();
    switch (c) {
    case '9': out[i] = digitLeft ? digits.fraction[next++] : '0'; break;
    case 'Z': out[i] = digitLeft ? digits.fraction[next++] : ' '; break;
    case '+': out[i] = negative ? '-' : '+'; break;
    case '-': out[i] = negative ? '-' : ' '; break;
    case ')': out[i] = negative ? ')' : ' '; break;
    case 'C':
    case 'D':
      // Both marks read "CR" for a negative value; otherwise DR stays "DR" and CR becomes two
      // blanks. The second letter is written here, so the loop skips it.
      out[i] = negative ? 'C' : (c == 'D' ? 'D' : ' ');
      if (i + 1 < out.size())
        out[i + 1] = negative || c == 'D' ? 'R' : ' ';
      ++i;
      break;
    case '%':
      out[i] = '%';
      ++i;
      break;
    default: out[i] = c; break;
    }
  }
}

//! The symbol a sign or currency position places once its digits are used up.
char PlacedSymbol(char c, bool negative) {
  switch (c) {
  case '$':
  case '*': return '$';
  case '+': return negative ? '-' : '+';
  default: return negative ? c : ' ';
  }
}

void FillInteger(const std::string& picture, size_t point, const PictureDigits& digits, std::string& out) {
  // left: integer digits not yet used; below 0 once a floating symbol is placed.
  long left = long(digits.integer.size());
  for (size_t i = point; i-- > 0;) {
    char c = picture[i];
    // A comma beyond the leading digit acts as the position to its left, so no separator is left
    // standing. In "$$,$$9.99", 1234.5 gives "$1,234.50" and 12.5 gives "$12.50".
    if (c == ',' && left <= 0 && i > 0 && picture[i - 1] != '9')
      c = picture[i - 1];
    const char digit = left > 0 ? digits.integer[size_t(left - 1)] : '0';
    switch (c) {
    case '9':
      out[i] = digit;
      left = left > 0 ? left - 1 : left;
      break;
    case 'Z':
      out[i] = left > 0 ? digit : ' ';
      left = left > 0 ? left - 1 : left;
      break;
    case ',': out[i] = ','; break;
    case '$':
    case '*':
    case '+':
    case '-':
    case '(':
      if (left > 0) {
        out[i] = digit;
        --left;
      } else if (left == 0) {
        out[i] = PlacedSymbol(c, digits.negative);
        left = -1;
      } else {
        // Positions left of the placed symbol are filled: "***9" writes 5 as "**$5".
        out[i] = c == '*' ? '*' : ' ';
      }
      break;
    default: out[i] = c; break;
    }
  }
}

} // namespace

XiString FormatGraphValue(double value, const XiString& pictureText) {
  const std::string picture(pictureText.GetText(), size_t(pictureText.GetLength()));
  const size_t found = picture.find('.');
  const size_t point = found == std::string::npos ? picture.size() : found;
  int decimals = 0;
  // Only the unbroken run of digit positions after the point sets the rounding.
  for (size_t i = point + 1; i < picture.size() && (picture[i] == '9' || picture[i] == 'Z'); ++i)
    ++decimals;
  const PictureDigits digits = SplitDigits(value, decimals);
  std::string out(picture.size(), ' ');
  if (point < picture.size())
    out[point] = '.';
  FillFraction(picture, point, digits, out);
  FillInteger(picture, point, digits, out);
  // Trailing blanks stay, so 1.5 in "9.9CR" keeps two of them.
  const size_t first = out.find_first_not_of(' ');
  return XiString(first == std::string::npos ? "" : out.c_str() + first);
}
