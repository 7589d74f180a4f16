/*
 * Computes the text and number functions of the script language: substring, length, power,
 * logarithms and random numbers. Each Execute evaluates its arguments, works out the answer and
 * puts it into the caller's holder through StoreFunctionResult or StoreFunctionNull. The status is
 * Normal on every path, so a missing argument shows only in what the holder receives. The random
 * generator is the one piece of shared state: it lives for the whole process and is seeded on
 * first use.
 */
#include "script/actions/XiResActionString.h"

#include "core/XiClock.h"
#include "script/actions/XiResActionFlow.h"

#include <algorithm>
#include <cmath>

XI_DEFINE_IDENTITY(XiResActionSubstringImp)
XI_DEFINE_IDENTITY(XiResActionStringLengthImp)
XI_DEFINE_IDENTITY(XiResActionPowerImp)
XI_DEFINE_IDENTITY(XiResActionLogImp)
XI_DEFINE_IDENTITY(XiResActionRandomImp)

namespace {

void StoreDouble(const XiValue& holder, double number) {
  StoreFunctionResult(holder, XiValue::InitFromDouble(number));
}

void StoreLong(const XiValue& holder, int32_t number) {
  StoreFunctionResult(holder, XiValue::InitFromLong(number));
}

// The random generator's process-wide state.
uint32_t randomState = 0;
// A flag of its own is needed because 0 is a valid state, which SetState may set.
bool randomSeeded = false;

} // namespace

// Substring -------------------------------------------------------------------------

bool XiResActionSubstringImp::ReadIndex(XiResActionArgument& argument, XiExprContextImp& context,
                                        int32_t& index) {
  // An absent index leaves the caller's default in place: 0 for the first, the text's length for
  // the last.
  if (!argument.GetExpression())
    return true;
  const XiValue value = argument.Evaluate(context, false);
  if (!value)
    return false;
  index = value.AsInt();
  return true;
}

XiResActionStatus XiResActionSubstringImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  const XiValue value = FunctionArgumentValue(text_, context);
  const XiString text = value.AsString();
  int32_t first = 0;
  int32_t last = text.GetLength();
  // Evaluation stops at the first failure: without a text neither index is evaluated, and a failed
  // first index skips the last.
  if (!value || !ReadIndex(first_, context, first) || !ReadIndex(last_, context, last)) {
    StoreFunctionNull(result);
    return XiResActionStatus::Normal;
  }
  // The text has no characters before index 0: a negative start reads from the first.
  first = std::max(first, 0);
  // Both ends are included: "ABCDEF" with 2 and 4 gives "CDE", and with -3 and 1 gives "AB".
  StoreFunctionResult(result, XiValue::InitFromString(text.Mid(first, last)));
  return XiResActionStatus::Normal;
}

// String length ---------------------------------------------------------------------

XiResActionStatus XiResActionStringLengthImp::Execute(XiExprContextImp& context,
                                                      const XiValue& result) {
  CheckPendingInput(context);
  if (!text_.IsValid()) {
    StoreLong(result, 0);
    return XiResActionStatus::Normal;
  }
  const XiValue value = text_.Evaluate(context, false);
  if (value)
    StoreLong(result, value.AsString().GetLength());
  return XiResActionStatus::Normal;
}

// Power -----------------------------------------------------------------------------

XiResActionStatus XiResActionPowerImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  if (!base_.IsValid() || !exponent_.IsValid()) {
    StoreDouble(result, 0.0);
    return XiResActionStatus::Normal;
  }
  const XiValue exponent = exponent_.Evaluate(context, false);
  const XiValue base = base_.Evaluate(context, false);
  // Both arguments have been evaluated by now, even when the exponent gave no value.
  if (!exponent || !base) {
    StoreDouble(result, 0.0);
    return XiResActionStatus::Normal;
  }
  StoreDouble(result, std::pow(base.AsDouble(), exponent.AsDouble()));
  return XiResActionStatus::Normal;
}

// Logarithm -------------------------------------------------------------------------

XiResActionStatus XiResActionLogImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  const XiValue value = FunctionArgumentValue(number_, context);
  if (!value) {
    StoreDouble(result, 0.0);
    return XiResActionStatus::Normal;
  }
  const double number = value.AsDouble();
  if (kind_ == kNatural)
    StoreDouble(result, std::log(number));
  else if (kind_ == kBase10)
    StoreDouble(result, std::log10(number));
  return XiResActionStatus::Normal;
}

// Random ----------------------------------------------------------------------------

void XiResRandomGenerator::SeedOnce() {
  if (randomSeeded)
    return;
  // SetState also sets the flag, so later calls return at once and a state chosen beforehand is
  // not overwritten by the clock.
  SetState(static_cast<uint32_t>(XiClock::Now()));
}

bool XiResRandomGenerator::IsSeeded() { return randomSeeded; }

int32_t XiResRandomGenerator::Next() {
  // Unsigned arithmetic makes the wrap at 2^32 well defined. From state 1 the new state is
  // 2745024, and the answer is 2745024 >> 16 = 41.
  randomState = randomState * 214013u + 2531011u;
  // The low bits are left out because they repeat quickly: bit 0 just alternates. The mask keeps
  // the answer from being negative.
  return static_cast<int32_t>((randomState >> 16) & 0x7fffu);
}

void XiResRandomGenerator::SetState(uint32_t state) {
  randomState = state;
  randomSeeded = true;
}

XiResActionStatus XiResActionRandomImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // Done before the bound is evaluated, so a call without a usable bound still leaves the
  // generator seeded.
  XiResRandomGenerator::SeedOnce();
  CheckPendingInput(context);
  const XiValue value = FunctionArgumentValue(bound_, context);
  if (!value) {
    StoreLong(result, 0);
    return XiResActionStatus::Normal;
  }
  if (!result)
    return XiResActionStatus::Normal; // the generator moves only for a holder
  const int32_t bound = value.AsInt();
  // The test also keeps a zero bound away from the modulo. Bound 10 and the number 41 give 1; the
  // answer never exceeds 32767, however large the bound.
  StoreLong(result, bound > 0 ? XiResRandomGenerator::Next() % bound : 0);
  return XiResActionStatus::Normal;
}
