/*
 * Lays a number's text into an edit picture and lets a user type into that picture. LayNumber
 * splits the text into sign, integer and fraction digits, rounds them, then fills the fraction
 * positions rightwards and the integer positions leftwards from the decimal point. The definition
 * uses it to format values and hands typing to its validator. The validator keeps the raw number
 * in input_, edits that text and lays it out again after a change, so the shown text is derived
 * from input_ and not read back. Each layout also refreshes full_, which decides whether another
 * integer digit is taken, so a change to input_ has to be followed by Lay.
 */
#include "dbrules/XiDbValidateDefPicture.h"

#include "dbrules/XiDbCharClass.h"
#include "dbrules/XiDbRulesInternal.h"
#include "dbrules/XiDbValidateBeep.h"
#include "host/services/XinRegional.h"

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiDbValidateDefPictureImp)
XI_DEFINE_IDENTITY(XiDbValidatePictureImp)

using xidbrules::CodeOf;

namespace {

constexpr char kDecimal = '.';
constexpr char kGroup = ',';

bool IsDigitChar(char character) { return character >= '0' && character <= '9'; }

//! The digits of a number's text: sign, integer digits without leading zeros, fraction digits.
struct Digits {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

Digits ReadDigits(const std::string& text) {
  Digits digits;
  size_t at = 0;
  while (at < text.size() && text[at] == ' ')
    ++at;
  if (at < text.size() && text[at] == '-') {
    digits.negative = true;
    ++at;
  }
  // Leading zeros are dropped so that the picture alone decides between "0" and blank: "-0.50"
  // becomes a negative number with no integer digits and the fraction "50". Reading stops at the
  // first character that does not fit, and the rest is ignored.
  while (at < text.size() && (text[at] == '0' || text[at] == ' '))
    ++at;
  while (at < text.size() && IsDigitChar(text[at]))
    digits.integer += text[at++];
  if (at < text.size() && text[at] == kDecimal) {
    ++at;
    while (at < text.size() && IsDigitChar(text[at]))
      digits.fraction += text[at++];
  }
  return digits;
}

//! Rounds half up to the places, carrying into the integer digits.
void Round(Digits& digits, size_t places) {
  // The first digit past the kept places decides. Surplus digits may stay in the fraction when
  // nothing is rounded up, because LayFraction takes one digit for each "9" or "Z" and leaves the
  // rest.
  if (digits.fraction.size() <= places || digits.fraction[places] < '5')
    return;
  // Integer and kept fraction digits are rounded as one string, so a carry crosses the point by
  // itself.
  std::string combined = digits.integer + digits.fraction.substr(0, places);
  size_t at = combined.size();
  bool carry = true;
  while (carry && at > 0) {
    --at;
    if (combined[at] == '9') {
      combined[at] = '0';
    } else {
      ++combined[at];
      carry = false;
    }
  }
  size_t integerCount = digits.integer.size();
  if (carry) {
    // The carry ran out of digits, so the number grows by one integer digit: 9.995 at two places
    // turns "999" into "1000", which splits into "10" and "00".
    combined.insert(0, 1, '1');
    ++integerCount;
  }
  digits.integer = combined.substr(0, integerCount);
  digits.fraction = combined.substr(integerCount);
}

bool IsPair(const std::string& picture, size_t at, char first) {
  return picture[at] == first && at + 1 < picture.size() && picture[at + 1] == 'R';
}

void LayFraction(const std::string& picture, size_t decimal, const Digits& digits, std::string& shown) {
  // Without a decimal character, decimal equals the picture's length; the test then keeps the
  // write inside the text, and the loop below does not run.
  if (decimal < picture.size() && picture[decimal] == kDecimal)
    shown[decimal] = kDecimal;
  size_t next = 0;
  for (size_t at = decimal + 1; at < picture.size(); ++at) {
    const char character = picture[at];
    const bool hasDigit = next < digits.fraction.size();
    switch (character) {
    case '9': shown[at] = hasDigit ? digits.fraction[next++] : '0'; break;
    case 'Z': shown[at] = hasDigit ? digits.fraction[next++] : ' '; break;
    case '+': shown[at] = digits.negative ? '-' : '+'; break;
    case '-': shown[at] = digits.negative ? '-' : ' '; break;
    case ')': shown[at] = digits.negative ? ')' : ' '; break;
    case '%': shown[at] = '%'; break;
    case 'C':
    case 'D':
      if (IsPair(picture, at, character)) {
        // A negative number shows "CR" for both pairs; otherwise "DR" shows itself and "CR" stays
        // blank. The pair takes two positions, so the index also moves past the "R".
        const char* pair = digits.negative ? "CR" : character == 'D' ? "DR" : "  ";
        shown[at] = pair[0];
        shown[at + 1] = pair[1];
        ++at;
      }
      break;
    default: break;
    }
  }
}

//! Returns whether the integer digits fill the integer positions.
bool LayInteger(const std::string& picture, size_t decimal, const Digits& digits, std::string& shown) {
  bool full = true;
  // Digits are taken from the last one backwards while the picture is walked from the decimal
  // point to the left, which aligns the units with the rightmost integer position.
  auto next = static_cast<int32_t>(digits.integer.size()) - 1;
  bool pastSeen = false;
  const std::string currency = XinCurrencySymbolGet();
  for (auto at = static_cast<int32_t>(decimal) - 1; at >= 0; --at) {
    const auto index = static_cast<size_t>(at);
    char character = picture[index];
    const bool hasDigit = next >= 0;
    // A group character with no digits left stands in for its left neighbour, so a floating symbol
    // can take its place: "$$$,$$9" shows 123 as "   $123". Beside a "9" it stays a comma, since
    // that "9" will show a zero: "9,999" shows 5 as "0,005".
    if (character == kGroup && !hasDigit && at > 0 && picture[index - 1] != '9')
      character = picture[index - 1];
    switch (character) {
    case '9':
    case 'Z':
      if (hasDigit) {
        shown[index] = digits.integer[static_cast<size_t>(next--)];
      } else {
        shown[index] = character == '9' ? '0' : ' ';
        full = false;
      }
      continue;
    case kGroup: shown[index] = hasDigit || (at > 0 && picture[index - 1] == '9') ? kGroup : ' '; continue;
    case '$':
    case '*':
    case '+':
    case '-':
    case '(': break;
    default: continue; // blank
    }
    // A floating character is an ordinary digit position as long as digits remain.
    if (hasDigit) {
      shown[index] = digits.integer[static_cast<size_t>(next--)];
      continue;
    }
    if (pastSeen) {
      shown[index] = character == '*' ? '*' : ' ';
      full = false;
      continue;
    }
    // The first floating position without a digit gets the symbol or sign; pastSeen makes the ones
    // further left blank or "*". This position does not clear full for "$", "*" and "+", so
    // "$$$,$$9" is full with five digits and keeps one position for the symbol.
    pastSeen = true;
    switch (character) {
    case '$':
    case '*': {
      // Right-aligned to end here, cut to the positions there are.
      const auto length = static_cast<int32_t>(std::min(currency.size(), static_cast<size_t>(at) + 1));
      for (int32_t offset = 0; offset < length; ++offset)
        shown[index - static_cast<size_t>(offset)] = currency[currency.size() - 1 - static_cast<size_t>(offset)];
      // A symbol of several characters has used positions to the left as well, so the loop must
      // skip them or it would blank them again. "EUR" ending at position 4 covers 2 to 4, and the
      // loop goes on at 1.
      at -= length - 1;
      break;
    }
    case '+': shown[index] = digits.negative ? '-' : '+'; break;
    default:
      shown[index] = digits.negative ? character : ' ';
      // Without a minus the position is still free for a digit: "--9" is not full with 12 but is
      // full with -12.
      full = full && digits.negative;
      break;
    }
  }
  return full;
}

XiDbValidatePictureImp* PictureValidator(XiDbValidateImp& validator) {
  // The kind is checked before the cast; for another kind of validator the result is null, and the
  // callers then do nothing or let the key pass.
  return validator.IsKindOf(XiDbValidatePictureImp::StaticClassId()) ? static_cast<XiDbValidatePictureImp*>(&validator)
                                                                      : nullptr;
}

} // namespace

int32_t PictureDecimalPosition(const std::string& picture) {
  const size_t found = picture.find(kDecimal);
  return static_cast<int32_t>(found == std::string::npos ? picture.size() : found);
}

std::string LayNumber(const std::string& picture, const std::string& text, bool& full) {
  if (XiDbValidateDefImp::GetNullAsEmpty() && text.empty()) {
    full = false;
    return std::string();
  }
  // Starting from blanks lets the two layout steps skip the characters that show nothing.
  std::string shown(picture.size(), ' ');
  const auto decimal = static_cast<size_t>(PictureDecimalPosition(picture));
  Digits digits = ReadDigits(text);
  // The places are the "9" and "Z" positions after the point. The start is limited to the
  // picture's length because decimal + 1 would lie beyond its end when there is no decimal
  // character.
  const auto places = static_cast<size_t>(std::count_if(picture.begin() + static_cast<std::ptrdiff_t>(std::min(decimal + 1, picture.size())),
                                                        picture.end(), [](char c) { return c == '9' || c == 'Z'; }));
  // Rounding has to come before both layouts, as its carry can change the integer digits: 1234.565
  // in "ZZZ,ZZ9.99" becomes 1234.57 and shows as "  1,234.57".
  Round(digits, places);
  LayFraction(picture, decimal, digits, shown);
  full = LayInteger(picture, decimal, digits, shown);
  return shown;
}

// Definition ------------------------------------------------------------------

void XiDbValidateDefPictureImp::Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type) {
  XiHandle<XiDbValidateDefPictureImp> made(new XiDbValidateDefPictureImp());
  made->ReadExpression(reader);
  definition = XiDbValidateDef(made.Get());
}

void XiDbValidateDefPictureImp::SetText(const XiString& text) {
  XiDbValidateDefMaskImp::SetText(text);
  // The position is kept beside the text because the validator asks for it on each key; the two
  // must change together.
  decimal_ = PictureDecimalPosition(text.GetText());
}

void XiDbValidateDefPictureImp::CreateValidator(XiDbValidate& validator, const XiDbTextControl& control) {
  validator = XiDbValidate(new XiDbValidatePictureImp(XiDbValidateDef(this), control));
}

XiString& XiDbValidateDefPictureImp::FormatValue(XiString& text, const XiValue& value) {
  // Formatting has no use for the full flag. A missing value is laid out as an empty text, which
  // gives "  0.00" in "ZZ9.99" unless null-as-empty is on.
  bool full = false;
  text = XiString(LayNumber(GetText().GetText(), value ? value->ToString().GetText() : "", full).c_str());
  return text;
}

void XiDbValidateDefPictureImp::ReadValue(XiDbValidateImp& validator, XiValue& value) {
  // The value comes from the raw input, so group characters, currency symbols and padding do not
  // reach it. Fraction digits that the picture rounds away for display are still in it.
  if (XiDbValidatePictureImp* typing = PictureValidator(validator))
    value.CopyFrom(XiValue::InitFromString(XiString(typing->Input().c_str())));
}

void XiDbValidateDefPictureImp::ShowValue(XiDbValidateImp& validator, const XiValue& value) {
  // Setting the text to itself recomputes decimal_ before the validator lays out the value and
  // maps caret positions with it.
  SetText(GetText());
  if (XiDbValidatePictureImp* typing = PictureValidator(validator))
    typing->Show(value);
}

void XiDbValidateDefPictureImp::PlaceCaret(XiDbValidateImp& validator) {
  int32_t start = 0;
  int32_t end = 0;
  validator.Control().GetSelection(start, end);
  if (start == 0 && end == 0)
    validator.Control().SetSelection(decimal_, decimal_);
}

bool XiDbValidateDefPictureImp::FilterKey(XiDbValidateImp& validator, bool checkOnly, int32_t& key) {
  XiDbValidatePictureImp* typing = PictureValidator(validator);
  return typing ? typing->Filter(checkOnly, key) : true;
}

// Validator -------------------------------------------------------------------

const std::string XiDbValidatePictureImp::Picture() const {
  // The cast relies on the validator having been made with a picture definition, as
  // CreateValidator does.
  return static_cast<const XiDbValidateDefPictureImp&>(*GetDefinition()).GetText().GetText();
}

int32_t XiDbValidatePictureImp::Decimal() const {
  return static_cast<const XiDbValidateDefPictureImp&>(*GetDefinition()).GetDecimalPosition();
}

std::string XiDbValidatePictureImp::Lay() {
  bool full = false;
  std::string shown = LayNumber(Picture(), input_, full);
  full_ = full ? 1 : 0;
  return shown;
}

void XiDbValidatePictureImp::Refuse() const {
  if (beep_ != 0)
    ValidateBeep();
}

// Turns a caret position in the shown text into an index in input_, counting from the decimal
// point, where both texts meet. To the left each position except a group character is one input
// character: in "ZZZ,ZZ9.99" with input "1234.5", position 3 gives 4 - 3 = 1. A negative result
// means the caret stands left of the first input character, so callers must handle it. To the
// right the index stops at the input's end.
int32_t XiDbValidatePictureImp::RawIndex(int32_t position) const {
  const std::string picture = Picture();
  const int32_t decimal = Decimal();
  const size_t found = input_.find(kDecimal);
  auto index = static_cast<int32_t>(found == std::string::npos ? input_.size() : found);
  if (position <= decimal) {
    for (int32_t at = decimal - 1; at >= position; --at) {
      if (at >= static_cast<int32_t>(picture.size()) || picture[static_cast<size_t>(at)] != kGroup)
        --index;
    }
    return index;
  }
  for (int32_t at = decimal; at < position; ++at) {
    if (index < static_cast<int32_t>(input_.size()))
      ++index;
  }
  return index;
}

// Looks at the first and last picture characters only; a final "R" stands for "CR" or "DR".
bool XiDbValidatePictureImp::HasSign() const {
  const std::string picture = Picture();
  if (picture.empty())
    return false;
  return std::strchr("(+-", picture.front()) != nullptr || std::strchr(")+-R", picture.back()) != nullptr;
}

// Applies one key at the caret and returns false if the key is not one for editing or text. The
// caret is updated in place, and changed tells Filter whether to lay out the input again.
bool XiDbValidatePictureImp::InsertNumeric(int32_t key, int32_t& caret, bool& changed) {
  const std::string picture = Picture();
  const int32_t decimal = Decimal();
  const auto length = static_cast<int32_t>(input_.size());
  if (key == xidbkey::kDelete || key == xidbkey::kDeleteKey) {
    // Measured against the input, not the picture: at the input's end there is
    // nothing to the right, and going on would take the character to the left.
    if (RawIndex(caret) >= length)
      return true;
    ++caret;
    key = xidbkey::kBackspace;
  }
  if (key == xidbkey::kBackspace) {
    const int32_t index = RawIndex(caret);
    if (index < 1)
      return true;
    changed = true;
    // Right behind the point, backspace steps back over it without erasing, as losing it would
    // join the fraction digits to the integer ones.
    if (caret != decimal + 1 && index - 1 < static_cast<int32_t>(input_.size())) {
      Control().SetModified(true);
      input_.erase(static_cast<size_t>(index - 1), 1);
    }
    // On the integer side the caret stays, because the digits before it move right to close the
    // gap: backspace at position 7 of "  1,234.50" gives "    123.50".
    if (caret > decimal)
      --caret;
    return true;
  }
  if (key >= xidbkey::kFirstKey || !xidbchar::IsPrintable(key))
    return false;
  changed = false;
  if (key == '-') {
    // A second sign would leave a text no picture shows.
    if (!input_.empty() && input_.front() == '-')
      Refuse();
    else if (full_ == 0 && HasSign()) {
      // The minus goes to the front of the input wherever the caret stands, since ReadDigits looks
      // for it there.
      Control().SetModified(true);
      input_.insert(0, 1, '-');
    }
    changed = true;
    return true;
  }
  if (key == '+') {
    if (!input_.empty() && input_.front() == '-') {
      Control().SetModified(true);
      input_.erase(0, 1);
      changed = true;
    }
    return true;
  }
  int32_t index = RawIndex(caret);
  if (index < 0) {
    if (input_.empty()) {
      caret = decimal;
      index = RawIndex(decimal);
    }
    // Moves the caret right to the first input character. Group characters take a position but no
    // input, so one step may fall short: with "ZZZ,ZZ9.99" and input "1.", caret 0 gives -5, caret
    // 5 gives -1 and caret 6 gives 0.
    while (index < 0) {
      caret -= index;
      index = RawIndex(caret);
      changed = true;
    }
  }
  const auto at = static_cast<size_t>(index);
  if (key == kDecimal) {
    // The decimal key works only at the picture's decimal position. It adds the point if the input
    // has none there and then steps into the fraction.
    if (caret != decimal || decimal >= static_cast<int32_t>(picture.size()) || picture[static_cast<size_t>(decimal)] != kDecimal)
      return true;
    if (at >= input_.size() || input_[at] != kDecimal) {
      Control().SetModified(true);
      input_ += kDecimal;
    }
    ++caret;
    changed = true;
    return true;
  }
  if (xidbchar::IsDigit(key) && caret > decimal) {
    if (caret >= static_cast<int32_t>(picture.size())) {
      Refuse();
      return true;
    }
    changed = true;
    // The point must be in the input before a fraction digit goes in, or the digit would be read
    // as an integer one.
    const int32_t point = RawIndex(decimal);
    if (point >= static_cast<int32_t>(input_.size()) || point < 0 || input_[static_cast<size_t>(point)] != kDecimal)
      input_ += kDecimal;
    // A caret beyond the typed fraction digits adds to their end: with input "12.", a 5 typed at
    // the second decimal place gives "12.5".
    const auto into = static_cast<size_t>(std::min(RawIndex(caret), static_cast<int32_t>(input_.size())));
    input_.insert(into, 1, static_cast<char>(key));
    ++caret;
  } else if (xidbchar::IsDigit(key)) {
    if (full_ != 0) {
      Refuse();
      return true;
    }
    changed = true;
    // The caret is left where it is; the longer integer part pushes the earlier digits left on the
    // next layout.
    input_.insert(std::min(at, input_.size()), 1, static_cast<char>(key));
  } else if (key == ' ') {
    // A blank adds nothing to the input, but counts as a change, so typed over a selection it
    // leaves the selection deleted.
    changed = true;
  }
  if (changed)
    Control().SetModified(true);
  return true;
}

int32_t XiDbValidatePictureImp::DeleteRange(int32_t start, int32_t end) {
  const int32_t decimal = Decimal();
  const auto length = static_cast<int32_t>(input_.size());
  // RawIndex can be negative left of the first digit, so both ends are limited to the input before
  // they are used for cutting.
  const int32_t from = std::clamp(RawIndex(start), 0, length);
  const int32_t to = std::clamp(RawIndex(end), 0, length);
  const size_t point = input_.find(kDecimal);
  const bool holdsPoint = point != std::string::npos && static_cast<int32_t>(point) >= from && static_cast<int32_t>(point) < to;
  // With "1234.56" shown as "  1,234.56", selecting 4 to 8 maps to 1 to 5, which holds the point
  // at 4 and would leave "56" behind. The input is then left alone.
  if (holdsPoint && to < length) {
    // The fraction digits kept would join the integer ones: keep the text.
    Refuse();
    return start;
  }
  Control().SetModified(true);
  // The layout after the cut is made for full_ alone: a digit typed over a selection in a full
  // picture would otherwise meet the old flag and be refused.
  input_ = input_.substr(0, static_cast<size_t>(from)) + (to < length ? input_.substr(static_cast<size_t>(to)) : "");
  (void)Lay();
  // Integer digits left of the cut move right to close it, so the caret belongs at the selection's
  // end, or at the decimal position if the selection went past it.
  if (start < decimal)
    return end < decimal ? end : decimal;
  return start;
}

// Returns true when a key is left for the caller, either the original one or the tab that replaces
// it, and false when the key has been dealt with here.
bool XiDbValidatePictureImp::Filter(bool checkOnly, int32_t& key) {
  const auto length = static_cast<int32_t>(Picture().size());
  if (key == xidbkey::kEscape) {
    input_ = saved_;
    Control().SetText(XiString(Lay().c_str()));
    Control().SetSelection(0, length);
    return false;
  }
  int32_t start = 0;
  int32_t end = 0;
  Control().GetSelection(start, end);
  bool changed = false;
  int32_t caret = start;
  if (start == end) {
    if (!checkOnly && !InsertNumeric(key, caret, changed))
      return true;
  } else {
    changed = true;
    if (!xidbrules::MovesCaret(key, end, length, caret)) {
      switch (key) {
      case xidbkey::kBackspace:
      case xidbkey::kDelete:
      case xidbkey::kDeleteKey:
        if (!checkOnly)
          caret = DeleteRange(start, end);
        break;
      default:
        if (checkOnly || key >= xidbkey::kFirstKey || !xidbchar::IsPrintable(key))
          break;
        {
          const std::string rememberedInput = input_;
          caret = DeleteRange(start, end);
          bool inserted = false;
          if (!InsertNumeric(key, caret, inserted))
            return true;
          // A key that was not taken must not cost the user the selected digits, so the input is
          // put back. The layout below then also corrects full_, which DeleteRange had changed.
          if (!inserted) {
            input_ = rememberedInput;
            caret = start;
          }
        }
        break;
      }
    }
  }
  start = end = caret;
  if (changed) {
    Control().SetText(XiString(Lay().c_str()));
    Control().SetSelection(start, end);
  }
  if (full_ != 0 && Control().IsAutoSkip()) {
    key = xidbkey::kTab;
    return true;
  }
  return false;
}

void XiDbValidatePictureImp::Show(const XiValue& value) {
  std::string text = value ? value->ToString().GetText() : "";
  const size_t first = text.find_first_not_of(' ');
  text = first == std::string::npos ? std::string() : text.substr(first, text.find_last_not_of(' ') - first + 1);
  // The input gets a point even for whole numbers, so that its end and the start of the fraction
  // are marked: 12 becomes "12." and an empty text becomes ".".
  if (text.find(kDecimal) == std::string::npos)
    text += kDecimal;
  input_ = text;
  Control().SetText(XiString(Lay().c_str()));
  // Escape in Filter returns to this text, which is the last value shown and not the last key
  // typed.
  saved_ = input_;
}

void XiDbValidatePictureImp::ConvertText(const XiString& text, XiValue& value) {
  xidbrules::ConvertOnOwnString(*this, text, value);
}
