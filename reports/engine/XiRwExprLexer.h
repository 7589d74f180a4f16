// The lexer of report expression texts: a character stream over the text,
// the token record and the parser state that reads the text as tokens one at
// a time, with one token of push-back.
//
// Tokens: numbers (digits with an optional fraction, no sign, no exponent),
// double-quoted strings (no escape), dates and times written bare in the
// order of the regional date and time pictures (10/4, 12:30PM), operators,
// the punctuation ( ) , ] . (and # read as .), identifiers and the word LIKE.
// A bad sequence is an error token; its message stays in the parser state.
// The text is 8-bit: bytes above 127 belong to no character class, so they
// are kept inside strings and are an unknown symbol elsewhere.
//
// Positions are counted in bytes from 0. They are kept in 32 bits here; the
// grammar refuses texts whose positions do not fit the nodes' 16 bits.
#pragma once

#include "core/XiDateTime.h"
#include "core/XiHandle.h"
#include "core/XiString.h"

#include <cstdint>

class XiRwReportImp;
class XiRwReportConsumerImp;
using XiRwReportConsumer = XiHandle<XiRwReportConsumerImp>;

class XiRwCharStream {
public:
  explicit XiRwCharStream(const XiString& text) : text_(text) {}

  //! The character at the position (bytes above 127 negative), -1 at the end.
  int32_t Peek() const {
    return HasMore() ? static_cast<int32_t>(static_cast<signed char>(text_.GetText()[position_])) : -1;
  }
  bool HasMore() const { return position_ < text_.GetLength(); }
  //! Moves on by one when there is more; whether there is more after the move.
  bool Advance() {
    if (HasMore())
      ++position_;
    return HasMore();
  }
  int32_t GetPosition() const { return position_; }
  void SetPosition(int32_t position) { position_ = position; }
  //! Reads every digit at the position into value (0 first); false, reading
  //! nothing, when the character there is no digit.
  bool ReadDigits(double& value);
  const XiString& GetText() const { return text_; }

private:
  XiString text_;
  int32_t position_ = 0;
};

class XiRwExprToken {
public:
  enum Kind : int32_t {
    kEnd = 0,
    kError = 1,
    kIdentifier = 2,
    kString = 3,
    kNumber = 4,
    kOperator = 5,
    kPunctuation = 6,
    kDateTime = 7,
  };

  //! The end token.
  XiRwExprToken() = default;
  //! An identifier or a string literal.
  XiRwExprToken(const XiString& text, Kind kind) : kind_(kind), text_(text) {}
  explicit XiRwExprToken(double number) : kind_(kNumber), number_(number) {}
  explicit XiRwExprToken(char character) : kind_(kPunctuation), character_(static_cast<int8_t>(character)) {}
  explicit XiRwExprToken(int32_t op) : kind_(kOperator), operator_(op) {}
  //! The end or the error token.
  explicit XiRwExprToken(Kind kind) : kind_(kind) {}
  explicit XiRwExprToken(const XiDateTime& dateTime) : kind_(kDateTime), dateTime_(dateTime) {}

  Kind GetKind() const { return kind_; }
  const XiString& GetText() const { return text_; }
  double GetNumber() const { return number_; }
  int32_t GetOperator() const { return operator_; }
  char GetCharacter() const { return static_cast<char>(character_); }
  XiDateTime GetDateTime() const { return dateTime_; }

  bool IsPunctuation(char character) const { return kind_ == kPunctuation && character_ == character; }
  bool IsOperator(int32_t op) const { return kind_ == kOperator && operator_ == op; }

private:
  Kind kind_ = kEnd;
  XiString text_;
  double number_ = 0.0;
  int32_t operator_ = 0;
  int8_t character_ = 0;
  XiDateTime dateTime_;
};

class XiRwExprParser : public XiRwCharStream {
public:
  XiRwExprParser(const XiString& text, XiRwReportImp* report, const XiRwReportConsumer& consumer,
                 uint16_t lineIndex)
      : XiRwCharStream(text), report_(report), consumer_(consumer), lineIndex_(lineIndex) {}

  XiRwExprToken NextToken();
  //! The next NextToken reads the last token again. Two push-backs without a
  //! read between them are a fault of the parser: fatal "Internal parsing error".
  void PushBack();
  //! Where the last token read begins, its leading white space included.
  int32_t GetTokenStart() const { return tokenStart_; }
  //! The message of the last error token; empty while there was none.
  const XiString& GetErrorText() const { return errorText_; }

  XiRwReportImp* GetReport() const { return report_; }
  const XiRwReportConsumer& GetConsumer() const { return consumer_; }
  uint16_t GetLineIndex() const { return lineIndex_; }

private:
  XiRwExprToken Fail(const char* message);
  void SkipWhiteSpace();
  //! The text from the position on while the characters pass the test.
  XiString Collect(bool (*accepts)(int32_t character));
  XiRwExprToken ReadAfterDigits(double integer);
  XiRwExprToken ReadDate(double integer, int32_t afterDigits);
  XiRwExprToken ReadTime();
  XiRwExprToken ReadFraction(double integer);
  XiRwExprToken ReadWord();
  XiRwExprToken ReadString();
  XiRwExprToken ReadSymbol();

  XiString errorText_;
  uint8_t pushedBack_ = 0;
  int32_t tokenStart_ = 0;
  XiRwReportImp* report_; //!< not counted: the report outlives the parse
  XiRwReportConsumer consumer_;
  uint16_t lineIndex_;
};

//! Whether the date-time's date part is a real date (month 1 to 12, year
//! above 0, day within the month).
bool IsValidReportDate(const XiDateTimeImp& value);
//! Whether the time part is a real time (hour 0 to 23, minute and second 0 to 59).
bool IsValidReportTime(const XiDateTimeImp& value);
