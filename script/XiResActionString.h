// The string and number functions of the script language, and the pattern
// every built-in function action follows.
//
// A built-in function is an action with a result type. A call node makes a
// value of that type, runs the action with it as the result holder and takes
// what the action wrote into it. Each action
//   - is read from its node: a composite whose children are the arguments by
//     property id (any other child is reported), or the node itself as its one
//     argument;
//   - binds every argument with the default resolver; one that fails is
//     cleared, so that it counts as absent when the action runs;
//   - when executed, asks the context's pending-input check, evaluates its
//     arguments and copies its answer into the holder (converted to the
//     holder's type); nothing is stored without a holder; the status is 0.
// A missing or unusable argument, or one whose evaluation yields no value,
// gives the action's neutral answer: null text, 0 or 0.0 (string length
// leaves the holder as it is when the evaluation yields no value).
//
//   id    function      result     arguments (property id: role)
//   1033  Substring     VarString  1007 text, 1031 first index, 1032 last index
//   1063  StringLength  LongInt    the node: the text
//   1067  Power         Double     1068 base, 1069 exponent
//   1071  Log           Double     the node: the number (natural logarithm)
//   1072  Log10         Double     the node: the number (base-10 logarithm)
//   1839  Random        ShortInt   the node: the upper bound
#pragma once

#include "core/XiExpr.h"
#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/XiResource.h"
#include "script/XiResAction.h"
#include "script/XiResActionArgument.h"

#include <cstdint>

//! Binds the argument with the default resolver; one that fails is cleared.
void BindFunctionArgument(XiResActionArgument& argument, XiExprContextImp& context);
//! Copies the value into the holder, converting it to the holder's type;
//! nothing when either is empty.
void StoreFunctionResult(const XiValue& holder, const XiValue& value);
//! A new value type of the code, the result type of a function action.
XiValueType FunctionResultType(XiTypeCode code);

class XiResActionSubstringImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionSubstringImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1033;
  static constexpr int32_t kTextId = 1007;
  static constexpr int32_t kFirstId = 1031;
  static constexpr int32_t kLastId = 1032;

  XiResActionSubstringImp();
  XiResActionSubstringImp(const XiResActionSubstringImp& other);
  ~XiResActionSubstringImp() override = default;

  //! Registers the maker when the id is kId; nothing for any other id.
  static void Register(int32_t id);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  void Bind(XiExprContextImp& context) override;
  //! The characters from the first index (0 when absent) to the last index
  //! (the end when absent), both included; null without a usable text. An
  //! index below 0 counts as 0, one beyond the end as the last character, and
  //! a last index below the first gives the empty text.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

private:
  void ReadFrom(XiResNodeReader& reader);
  //! The index argument's integer; false when it is given but yields no value.
  bool ReadIndex(XiResActionArgument& argument, XiExprContextImp& context, int32_t& index);

  XiResActionArgument text_;
  XiResActionArgument first_;
  XiResActionArgument last_;
};

class XiResActionStringLengthImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionStringLengthImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1063;

  XiResActionStringLengthImp();
  XiResActionStringLengthImp(const XiResActionStringLengthImp& other);
  ~XiResActionStringLengthImp() override = default;

  static void Register(int32_t id);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  void Bind(XiExprContextImp& context) override;
  //! The length in bytes of the value's text (a null value's text is empty);
  //! 0 without a usable argument; the holder is untouched when the
  //! evaluation yields no value.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

private:
  XiResActionArgument text_;
};

class XiResActionPowerImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionPowerImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1067;
  static constexpr int32_t kBaseId = 1068;
  static constexpr int32_t kExponentId = 1069;

  XiResActionPowerImp();
  XiResActionPowerImp(const XiResActionPowerImp& other);
  ~XiResActionPowerImp() override = default;

  static void Register(int32_t id);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  void Bind(XiExprContextImp& context) override;
  //! The base raised to the exponent (the exponent is evaluated first); 0.0
  //! without both arguments. A negative base with a fractional exponent gives
  //! not-a-number.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

private:
  void ReadFrom(XiResNodeReader& reader);

  XiResActionArgument base_;
  XiResActionArgument exponent_;
};

class XiResActionLogImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionLogImp, XiResActionImp)
public:
  static constexpr int32_t kNaturalId = 1071;
  static constexpr int32_t kBase10Id = 1072;
  static constexpr int32_t kNatural = 0;
  static constexpr int32_t kBase10 = 1;

  explicit XiResActionLogImp(int32_t kind);
  XiResActionLogImp(const XiResActionLogImp& other);
  ~XiResActionLogImp() override = default;

  //! kNaturalId registers the natural logarithm, kBase10Id the base-10 one.
  static void Register(int32_t id);
  static XiResAction MakeNatural(XiResNodeReader& reader, const XiResVariableContext& scope);
  static XiResAction MakeBase10(XiResNodeReader& reader, const XiResVariableContext& scope);

  void Bind(XiExprContextImp& context) override;
  //! The logarithm of the kind; 0.0 without a usable argument. Zero gives
  //! minus infinity, a negative number not-a-number; another kind stores nothing.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

  int32_t GetKind() const { return kind_; }

private:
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

class XiResActionRandomImp : public XiResActionImp {
  XI_CHAINED_IDENTITY(XiResActionRandomImp, XiResActionImp)
public:
  static constexpr int32_t kId = 1839;

  XiResActionRandomImp();
  XiResActionRandomImp(const XiResActionRandomImp& other);
  ~XiResActionRandomImp() override = default;

  static void Register(int32_t id);
  static XiResAction Make(XiResNodeReader& reader, const XiResVariableContext& scope);

  void Bind(XiExprContextImp& context) override;
  //! Seeds the generator first when it is not seeded. A bound n above 0 gives
  //! the next number modulo n, any other bound 0; 0 without a usable bound.
  //! Without a holder the generator does not move.
  XiResActionStatus Execute(XiExprContextImp& context, const XiValue& result) override;
  XiResAction Clone() const override;

private:
  XiResActionArgument bound_;
};
