// The value conversion and character-code functions of the script language,
// built-in function actions as described in XiResFunctionAction.h; each reads
// the node itself as its one argument:
//
//   id    function         result     answer
//   1877  ToBoolean        Boolean    the value converted to Boolean
//   1878  ToDouble         Double     the value converted to Double
//   1879  ToLong           LongInt    the value converted to LongInt
//   1090  CharToNumber     ShortInt   the first byte of the text as a signed 8-bit number
//   1091  NumberToChar     VarString  the one-character text of the code's low byte
//
// A conversion copies the value into the holder, which converts it to the
// holder's type (a null value gives a null result). When the argument is
// absent, unusable or yields no value, the conversions and CharToNumber store
// nothing; NumberToChar stores the empty text.
#pragma once

#include "script/actions/XiResFunctionAction.h"

#include <array>
#include <cstdint>
#include <utility>

class XiResActionConvertToTypeImp : public XiResFunctionActionImp<XiResActionConvertToTypeImp> {
  XI_CHAINED_IDENTITY(XiResActionConvertToTypeImp, XiResActionImp)
public:
  static constexpr int32_t kToBooleanId = 1877;
  static constexpr int32_t kToDoubleId = 1878;
  static constexpr int32_t kToLongId = 1879;
  //! The target type of each conversion id.
  static constexpr std::array kKinds{std::pair{kToBooleanId, XiTypeCode::Boolean},
                                     std::pair{kToDoubleId, XiTypeCode::Double},
                                     std::pair{kToLongId, XiTypeCode::LongInt}};

  //! Converts to a new value type of the code; the argument is empty.
  explicit XiResActionConvertToTypeImp(XiTypeCode code) : XiResFunctionActionImp(code) {}

  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 1> Arguments() { return {{{kFunctionNode, &value_}}}; }

  XiResActionArgument value_;
};

class XiResActionCharacterToNumberImp
    : public XiResFunctionActionImp<XiResActionCharacterToNumberImp> {
  XI_CHAINED_IDENTITY(XiResActionCharacterToNumberImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1090;

  XiResActionCharacterToNumberImp() : XiResFunctionActionImp(XiTypeCode::ShortInt) {}

  //! The empty text (a null value's text) stores LongInt 0; any other text
  //! a ShortInt of its first byte as int8_t, so bytes 128 to 255 give -128 to -1.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 1> Arguments() { return {{{kFunctionNode, &text_}}}; }

  XiResActionArgument text_;
};

class XiResActionNumberToCharacterImp
    : public XiResFunctionActionImp<XiResActionNumberToCharacterImp> {
  XI_CHAINED_IDENTITY(XiResActionNumberToCharacterImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1091;

  XiResActionNumberToCharacterImp() : XiResFunctionActionImp(XiTypeCode::VarString) {}

  //! The character of the low byte of the value read as a ShortInt; a low
  //! byte 0 gives the empty text.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 1> Arguments() { return {{{kFunctionNode, &code_}}}; }

  XiResActionArgument code_;
};
