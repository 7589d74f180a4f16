/*
 * Splits an expression text into tokens, choosing a reader by the first character after white
 * space. NextToken notes where the token starts before it skips blanks; PushBack returns to that
 * point, and so do the date and time readers, because their leading digits have by then been
 * consumed as a number. Errors all go through Fail, which stores the message and returns an error
 * token.
 */
#include "reports/engine/XiRwExprLexer.h"

#include "reports/engine/XiRwExpr.h"
#include "reports/engine/XiRwReportFatal.h"

namespace {

// Character classes of the plain 7-bit letters: bytes above 127 (negative
// here) belong to none of them, whatever the locale says.
bool IsBlank(int32_t c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool IsLetter(int32_t c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool IsDigit(int32_t c) { return c >= '0' && c <= '9'; }
bool IsWordCharacter(int32_t c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
bool IsDateCharacter(int32_t c) { return IsDigit(c) || c == '/'; }
// A blank is not accepted, so 12:30PM is collected whole, while 12:30 PM stops after 12:30 and
// leaves PM as a separate word.
bool IsTimeCharacter(int32_t c) {
  return IsDigit(c) || c == ':' || c == '.' || c == 'A' || c == 'a' || c == 'P' || c == 'p' || c == 'M' ||
         c == 'm';
}

//! The operator of a symbol that may be doubled ("=" "==", "&" "&&", "|" "||").
struct Symbol {
  char character;
  int32_t op;
};
constexpr Symbol kSingleOperators[] = {{'[', 23}, {'?', 20}, {':', 21},        {'+', kRwAdd},
                                       {'-', kRwSubtract}, {'*', kRwMultiply}, {'/', kRwDivide}};
// The point is not listed because NextToken handles it, and #, before ReadSymbol is reached.
constexpr char kPunctuation[] = {'(', ')', ',', ']'};

} // namespace

bool XiRwCharStream::ReadDigits(double& value) {
  value = 0.0;
  if (!IsDigit(Peek()))
    return false;
  for (int32_t c = Peek(); IsDigit(c); c = Peek()) {
    // For 407 the value goes 4, 40, 407. As a double it cannot wrap on long runs, but digits
    // beyond its precision are rounded.
    value = value * 10 + (c - '0');
    Advance();
  }
  return true;
}

bool IsValidReportDate(const XiDateTimeImp& value) {
  const int32_t month = value.GetMonth();
  // The month range is tested first so that DaysInMonth is called only with a month from 1 to 12.
  return month >= 1 && month <= 12 && value.GetYear() > 0 && value.GetDay() >= 1 &&
         value.GetDay() <= XiDateTimeImp::DaysInMonth(month, value.GetYear());
}

bool IsValidReportTime(const XiDateTimeImp& value) {
  return value.GetHour() >= 0 && value.GetHour() <= 23 && value.GetMinute() >= 0 && value.GetMinute() <= 59 &&
         value.GetSecond() >= 0 && value.GetSecond() <= 59;
}

XiRwExprToken XiRwExprParser::Fail(const char* message) {
  // Later good tokens do not clear this message, so test the token's kind, not the text, to learn
  // whether a read failed.
  errorText_ = XiString(message);
  return XiRwExprToken(XiRwExprToken::kError);
}

void XiRwExprParser::SkipWhiteSpace() {
  while (IsBlank(Peek()))
    Advance();
}

XiString XiRwExprParser::Collect(bool (*accepts)(int32_t character)) {
  const int32_t start = GetPosition();
  // No end test is needed: Peek gives -1 at the end, which none of the character tests accepts.
  while (accepts(Peek()))
    Advance();
  return GetText().Mid(start, GetPosition() - 1);
}

XiRwExprToken XiRwExprParser::NextToken() {
  pushedBack_ = 0;
  tokenStart_ = GetPosition();
  SkipWhiteSpace();
  if (!HasMore())
    return XiRwExprToken();
  double integer = 0.0;
  if (ReadDigits(integer))
    return ReadAfterDigits(integer);
  const int32_t c = Peek();
  // A number cannot begin with its point: .5 is read as the punctuation and then the number 5.
  if (c == '.') {
    Advance();
    return XiRwExprToken('.');
  }
  if (c == '#') {
    Advance();
    return XiRwExprToken('.');
  }
  if (IsLetter(c) || c == '_')
    return ReadWord();
  return ReadSymbol();
}

XiRwExprToken XiRwExprParser::ReadAfterDigits(double integer) {
  const int32_t afterDigits = GetPosition();
  const int32_t c = Peek();
  // Only a slash directly after the digits is tried as a date: 10/4 may be one, but 10 / 4 is
  // always a division.
  if (c == '/')
    return ReadDate(integer, afterDigits);
  if (c == ':')
    return ReadTime();
  if (c == '.')
    return ReadFraction(integer);
  if (IsLetter(c))
    return Fail("Malformed number");
  return XiRwExprToken(integer);
}

XiRwExprToken XiRwExprParser::ReadDate(double integer, int32_t afterDigits) {
  SetPosition(tokenStart_);
  SkipWhiteSpace();
  const XiString text = Collect(&IsDateCharacter);
  XiDateTime date = XiDateTime::InitNowOrZero(0);
  date->ParseDate(text.GetText());
  if (IsValidReportDate(*date))
    return XiRwExprToken(date);
  // Not a date: the number alone, and the "/" is read next as a division.
  SetPosition(afterDigits);
  // If 100/7 gives no valid date, this token is 100, the next is the division and then comes 7.
  return XiRwExprToken(integer);
}

// Unlike a date, a bad time does not fall back to the number: digits directly followed by a colon
// are a time or an error. With a blank between them, the colon is read as an operator.
XiRwExprToken XiRwExprParser::ReadTime() {
  SetPosition(tokenStart_);
  SkipWhiteSpace();
  const XiString text = Collect(&IsTimeCharacter);
  XiDateTime time = XiDateTime::InitNowOrZero(0);
  time->SetDateless(true);
  time->ParseTime(text.GetText());
  if (!IsValidReportTime(*time))
    return Fail("Malformed time");
  return XiRwExprToken(time);
}

XiRwExprToken XiRwExprParser::ReadFraction(double integer) {
  Advance();
  double fraction = 0.0;
  double multiplier = 0.1;
  // For 3.25 the fraction grows by 2 * 0.1 and then 5 * 0.01. With no digit after the point it
  // stays 0, so 12. is 12.
  for (int32_t c = Peek(); IsDigit(c); c = Peek()) {
    fraction += (c - '0') * multiplier;
    multiplier /= 10.0;
    Advance();
  }
  if (IsLetter(Peek()))
    return Fail("Malformed number");
  return XiRwExprToken(integer + fraction);
}

XiRwExprToken XiRwExprParser::ReadWord() {
  const XiString word = Collect(&IsWordCharacter);
  if (word.CompareText("LIKE") == 0)
    return XiRwExprToken(static_cast<int32_t>(kRwLike));
  return XiRwExprToken(word, XiRwExprToken::kIdentifier);
}

XiRwExprToken XiRwExprParser::ReadString() {
  Advance();
  const int32_t start = GetPosition();
  // HasMore is essential here: at the end Peek is never a quote and Advance does not move, so the
  // loop would not finish.
  while (HasMore() && Peek() != '"')
    Advance();
  if (!HasMore())
    return Fail("String missing end quote");
  const XiString text = GetText().Mid(start, GetPosition() - 1);
  Advance();
  return XiRwExprToken(text, XiRwExprToken::kString);
}

XiRwExprToken XiRwExprParser::ReadSymbol() {
  const int32_t c = Peek();
  // The operator when the next character is the second one, else the first.
  const auto pair = [this](int32_t single, char second, int32_t doubled) {
    // The second character must follow at once: <= is one operator, < = is two.
    Advance();
    if (Peek() != second)
      return XiRwExprToken(single);
    Advance();
    return XiRwExprToken(doubled);
  };
  switch (c) {
  case '"': return ReadString();
  case '=': return pair(kRwEqual, '=', kRwEqual);
  case '!': return pair(kRwNot, '=', kRwNotEqual);
  case '<': return pair(kRwLess, '=', kRwLessOrEqual);
  case '>': return pair(kRwGreater, '=', kRwGreaterOrEqual);
  case '&': return pair(kRwAnd, '&', kRwAnd);
  case '|': return pair(kRwOr, '|', kRwOr);
  default: break;
  }
  for (const Symbol& symbol : kSingleOperators) {
    if (c == symbol.character) {
      Advance();
      return XiRwExprToken(symbol.op);
    }
  }
  for (const char punctuation : kPunctuation) {
    if (c == punctuation) {
      Advance();
      // The char argument selects the punctuation constructor; an int32_t would make an operator
      // token instead.
      return XiRwExprToken(punctuation);
    }
  }
  // The character is not consumed, so another NextToken would fail on it again; a reading loop has
  // to stop at the error token.
  return Fail("Unknown symbol");
}

void XiRwExprParser::PushBack() {
  if (pushedBack_) {
    XiRwReportFatalError(XiString("Internal parsing error"));
    return;
  }
  pushedBack_ = 1;
  // No token is stored: the next NextToken scans the same text again from here and clears the
  // flag.
  SetPosition(tokenStart_);
}
