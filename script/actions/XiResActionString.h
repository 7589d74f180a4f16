// The string and number functions of the script language, built-in function
// actions as described in XiResFunctionAction.h. Their neutral answers: null
// text, 0 or 0.0 (string length leaves the holder as it is when the
// evaluation yields no value).
//
//   id    function      result     arguments (property id: role)
//   1033  Substring     VarString  1007 text, 1031 first index, 1032 last index
//   1063  StringLength  LongInt    the node: the text
//   1067  Power         Double     1068 base, 1069 exponent
//   1071  Log           Double     the node: the number (natural logarithm)
//   1072  Log10         Double     the node: the number (base-10 logarithm)
//   1839  Random        ShortInt   the node: the upper bound
#pragma once

#include "script/actions/XiResFunctionAction.h"

#include <array>
#include <cstdint>
#include <utility>

class XiResActionSubstringImp : public XiResFunctionActionImp<XiResActionSubstringImp> {
  XI_CHAINED_IDENTITY(XiResActionSubstringImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1033;
  static constexpr int32_t kTextId = 1007;
  static constexpr int32_t kFirstId = 1031;
  static constexpr int32_t kLastId = 1032;

  XiResActionSubstringImp() : XiResFunctionActionImp(XiTypeCode::VarString) {}

  //! The characters from the first index (0 when absent) to the last index
  //! (the end when absent), both included; null without a usable text. An
  //! index below 0 counts as 0, one beyond the end as the last character, and
  //! a last index below the first gives the empty text.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 3> Arguments() {
    return {{{kTextId, &text_}, {kFirstId, &first_}, {kLastId, &last_}}};
  }
  //! The index argument's integer; false when it is given but yields no value.
  bool ReadIndex(XiResActionArgument& argument, XiExprContextImp& context, int32_t& index);

  XiResActionArgument text_;
  XiResActionArgument first_;
  XiResActionArgument last_;
};

class XiResActionStringLengthImp : public XiResFunctionActionImp<XiResActionStringLengthImp> {
  XI_CHAINED_IDENTITY(XiResActionStringLengthImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1063;

  XiResActionStringLengthImp() : XiResFunctionActionImp(XiTypeCode::LongInt) {}

  //! The length in bytes of the value's text (a null value's text is empty);
  //! 0 without a usable argument; the holder is untouched when the
  //! evaluation yields no value.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 1> Arguments() { return {{{kFunctionNode, &text_}}}; }

  XiResActionArgument text_;
};

class XiResActionPowerImp : public XiResFunctionActionImp<XiResActionPowerImp> {
  XI_CHAINED_IDENTITY(XiResActionPowerImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1067;
  static constexpr int32_t kBaseId = 1068;
  static constexpr int32_t kExponentId = 1069;

  XiResActionPowerImp() : XiResFunctionActionImp(XiTypeCode::Double) {}

  //! The base raised to the exponent (the exponent is evaluated first); 0.0
  //! without both arguments. A negative base with a fractional exponent gives
  //! not-a-number.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 2> Arguments() {
    return {{{kBaseId, &base_}, {kExponentId, &exponent_}}};
  }

  XiResActionArgument base_;
  XiResActionArgument exponent_;
};

class XiResActionLogImp : public XiResFunctionActionImp<XiResActionLogImp> {
  XI_CHAINED_IDENTITY(XiResActionLogImp, XiResActionImp)
public:
  static constexpr int32_t kNaturalId = 1071;
  static constexpr int32_t kBase10Id = 1072;
  static constexpr int32_t kNatural = 0;
  static constexpr int32_t kBase10 = 1;
  //! kNaturalId makes the natural logarithm, kBase10Id the base-10 one.
  static constexpr std::array kKinds{std::pair{kNaturalId, kNatural},
                                     std::pair{kBase10Id, kBase10}};

  explicit XiResActionLogImp(int32_t kind)
      : XiResFunctionActionImp(XiTypeCode::Double), kind_(kind) {}

  //! The logarithm of the kind; 0.0 without a usable argument. Zero gives
  //! minus infinity, a negative number not-a-number; another kind stores nothing.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

  int32_t GetKind() const { return kind_; }

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 1> Arguments() { return {{{kFunctionNode, &number_}}}; }

  XiResActionArgument number_;
  int32_t kind_;
};

//! The process-wide generator of the random function: a 32-bit state
//! seeded once per process from the clock.
class XiResRandomGenerator {
public:
  //! On the first call in the process: the state becomes the current time in
  //! whole seconds since 1970 (XiClock) and the generator counts as seeded.
  static void SeedOnce();
  static bool IsSeeded();
  //! state = state * 214013 + 2531011 (mod 2^32); answers bits 16 to 30 of
  //! the new state, 0 to 32767.
  static int32_t Next();
  //! Sets the state and marks the generator seeded, so runs can be repeated.
  static void SetState(uint32_t state);
};

class XiResActionRandomImp : public XiResFunctionActionImp<XiResActionRandomImp> {
  XI_CHAINED_IDENTITY(XiResActionRandomImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1839;

  XiResActionRandomImp() : XiResFunctionActionImp(XiTypeCode::ShortInt) {}

  //! Seeds the generator first when it is not seeded. A bound n above 0 gives
  //! the next number modulo n, any other bound 0; 0 without a usable bound.
  //! Without a holder the generator does not move.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;

private:
  friend XiResFunctionActionImp;
  std::array<XiResFunctionArgument, 1> Arguments() { return {{{kFunctionNode, &bound_}}}; }

  XiResActionArgument bound_;
};
