/*
 * Implements the substring, length, power, logarithm and random functions, together with the
 * helpers that the other built-in function actions share for binding arguments and storing
 * results. A maker reads the arguments from the node, Bind resolves them in a context, and Execute
 * evaluates them and writes into the holder it is given. What a missing argument or value leads to
 * differs between the functions: null, zero or an untouched holder. The random functions share one
 * process-wide generator state, which is seeded on first use.
 */
#include "script/XiResActionString.h"

#include "core/XiClock.h"
#include "script/XiResActionFlow.h"
#include "script/XiResActionRegistry.h"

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

void SetNull(const XiValue& holder) {
  if (holder)
    holder->SetNull(true);
}

// The random generator's process-wide state.
uint32_t randomState = 0;
// Set by SetState, so a state chosen explicitly also counts as seeded and is not overwritten from
// the clock.
bool randomSeeded = false;

} // namespace

// A failed binding is not returned to the caller; the argument loses its expression instead. A
// substring index that cannot be bound is therefore treated as if it had not been given.
void BindFunctionArgument(XiResActionArgument& argument, XiExprContextImp& context) {
  if (!argument.Bind(context, XiResNameResolver()))
    argument.SetExpression(XiExpr());
}

// Copies into the object the caller holds instead of replacing the handle, so the caller sees the
// result. If either side is empty nothing happens, which means that an action wanting null or 0
// for a missing value must store it itself.
void StoreFunctionResult(const XiValue& holder, const XiValue& value) {
  if (holder && value)
    holder->CopyFrom(*value);
}

XiValueType FunctionResultType(XiTypeCode code) { return XiValueTypeImp::InitOfCode(code); }

// Substring -------------------------------------------------------------------------

XiResActionSubstringImp::XiResActionSubstringImp() {
  SetResultType(FunctionResultType(XiTypeCode::VarString));
}

XiResActionSubstringImp::XiResActionSubstringImp(const XiResActionSubstringImp& other)
    : XiResActionImp(other) {
  text_.InitCopy(other.text_);
  first_.InitCopy(other.first_);
  last_.InitCopy(other.last_);
}

void XiResActionSubstringImp::Register(int32_t id) {
  if (id == kId)
    RegisterActionMaker(id, &Make);
}

XiResAction XiResActionSubstringImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  auto* action = new XiResActionSubstringImp();
  const XiResAction handle(action);
  action->ReadFrom(reader);
  return handle;
}

// The properties may come in any order, and an absent one leaves its argument as constructed. If
// the node is not composite, none of the three is read.
void XiResActionSubstringImp::ReadFrom(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kTextId: text_.ReadFrom(reader); break;
    case kFirstId: first_.ReadFrom(reader); break;
    case kLastId: last_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break; // reading goes on
    }
  }
}

void XiResActionSubstringImp::Bind(XiExprContextImp& context) {
  BindFunctionArgument(text_, context);
  BindFunctionArgument(first_, context);
  BindFunctionArgument(last_, context);
}

// Returns false only for an index that is present but evaluates to no value. An absent index
// returns true and leaves the caller's default in place, so the two cases stay apart: the first
// makes the whole substring null, the second does not.
bool XiResActionSubstringImp::ReadIndex(XiResActionArgument& argument, XiExprContextImp& context,
                                        int32_t& index) {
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
  if (!text_.IsValid()) {
    SetNull(result);
    return XiResActionStatus::Normal;
  }
  const XiValue value = text_.Evaluate(context, false);
  const XiString text = value.AsString();
  // These defaults stand for the indexes that are not given.
  int32_t first = 0;
  int32_t last = text.GetLength();
  // Evaluation stops at the first failure: the last index is not evaluated when the text or the
  // first index has no value.
  if (!value || !ReadIndex(first_, context, first) || !ReadIndex(last_, context, last)) {
    SetNull(result);
    return XiResActionStatus::Normal;
  }
  // The text has no characters before index 0: a negative start reads from the first.
  first = std::max(first, 0);
  StoreFunctionResult(result, XiValue::InitFromString(text.Mid(first, last)));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionSubstringImp::Clone() const {
  return XiResAction(new XiResActionSubstringImp(*this));
}

// String length ---------------------------------------------------------------------

XiResActionStringLengthImp::XiResActionStringLengthImp() {
  SetResultType(FunctionResultType(XiTypeCode::LongInt));
}

XiResActionStringLengthImp::XiResActionStringLengthImp(const XiResActionStringLengthImp& other)
    : XiResActionImp(other) {
  text_.InitCopy(other.text_);
}

void XiResActionStringLengthImp::Register(int32_t id) {
  if (id == kId)
    RegisterActionMaker(id, &Make);
}

XiResAction XiResActionStringLengthImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  auto* action = new XiResActionStringLengthImp();
  const XiResAction handle(action);
  action->text_.ReadFrom(reader);
  return handle;
}

void XiResActionStringLengthImp::Bind(XiExprContextImp& context) {
  BindFunctionArgument(text_, context);
}

XiResActionStatus XiResActionStringLengthImp::Execute(XiExprContextImp& context,
                                                      const XiValue& result) {
  CheckPendingInput(context);
  // No valid argument stores 0, but a valid one that evaluates to no value leaves the holder as it
  // was.
  if (!text_.IsValid()) {
    StoreLong(result, 0);
    return XiResActionStatus::Normal;
  }
  const XiValue value = text_.Evaluate(context, false);
  if (value)
    StoreLong(result, value.AsString().GetLength());
  return XiResActionStatus::Normal;
}

XiResAction XiResActionStringLengthImp::Clone() const {
  return XiResAction(new XiResActionStringLengthImp(*this));
}

// Power -----------------------------------------------------------------------------

XiResActionPowerImp::XiResActionPowerImp() { SetResultType(FunctionResultType(XiTypeCode::Double)); }

XiResActionPowerImp::XiResActionPowerImp(const XiResActionPowerImp& other) : XiResActionImp(other) {
  base_.InitCopy(other.base_);
  exponent_.InitCopy(other.exponent_);
}

void XiResActionPowerImp::Register(int32_t id) {
  if (id == kId)
    RegisterActionMaker(id, &Make);
}

XiResAction XiResActionPowerImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  auto* action = new XiResActionPowerImp();
  const XiResAction handle(action);
  action->ReadFrom(reader);
  return handle;
}

void XiResActionPowerImp::ReadFrom(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kBaseId: base_.ReadFrom(reader); break;
    case kExponentId: exponent_.ReadFrom(reader); break;
    default: (void)reader.ReportUnexpectedProperty(); break; // reading goes on
    }
  }
}

void XiResActionPowerImp::Bind(XiExprContextImp& context) {
  BindFunctionArgument(base_, context);
  BindFunctionArgument(exponent_, context);
}

XiResActionStatus XiResActionPowerImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  // Missing operands give 0 and not null, and the same holds for operands without a value below.
  if (!base_.IsValid() || !exponent_.IsValid()) {
    StoreDouble(result, 0.0);
    return XiResActionStatus::Normal;
  }
  // The exponent is evaluated before the base, and both are evaluated even if the first yields
  // nothing. Swapping them would change the order of any side effects.
  const XiValue exponent = exponent_.Evaluate(context, false);
  const XiValue base = base_.Evaluate(context, false);
  if (!exponent || !base) {
    StoreDouble(result, 0.0);
    return XiResActionStatus::Normal;
  }
  // Base 2 and exponent 10 give 1024, and 0 to the power 0 gives 1. A negative base with a
  // fractional exponent gives NaN, which is passed on as it is.
  StoreDouble(result, std::pow(base.AsDouble(), exponent.AsDouble()));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionPowerImp::Clone() const { return XiResAction(new XiResActionPowerImp(*this)); }

// Logarithm -------------------------------------------------------------------------

XiResActionLogImp::XiResActionLogImp(int32_t kind) : kind_(kind) {
  SetResultType(FunctionResultType(XiTypeCode::Double));
}

XiResActionLogImp::XiResActionLogImp(const XiResActionLogImp& other)
    : XiResActionImp(other), kind_(other.kind_) {
  number_.InitCopy(other.number_);
}

void XiResActionLogImp::Register(int32_t id) {
  // Both logarithms share this class and differ in kind_ alone. They need separate makers because
  // a maker is not told the id.
  if (id == kNaturalId)
    RegisterActionMaker(id, &MakeNatural);
  else if (id == kBase10Id)
    RegisterActionMaker(id, &MakeBase10);
}

XiResAction XiResActionLogImp::MakeNatural(XiResNodeReader& reader, const XiResVariableContext&) {
  auto* action = new XiResActionLogImp(kNatural);
  const XiResAction handle(action);
  action->number_.ReadFrom(reader);
  return handle;
}

XiResAction XiResActionLogImp::MakeBase10(XiResNodeReader& reader, const XiResVariableContext&) {
  auto* action = new XiResActionLogImp(kBase10);
  const XiResAction handle(action);
  action->number_.ReadFrom(reader);
  return handle;
}

void XiResActionLogImp::Bind(XiExprContextImp& context) { BindFunctionArgument(number_, context); }

XiResActionStatus XiResActionLogImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  if (!number_.IsValid()) {
    StoreDouble(result, 0.0);
    return XiResActionStatus::Normal;
  }
  const XiValue value = number_.Evaluate(context, false);
  if (!value) {
    StoreDouble(result, 0.0);
    return XiResActionStatus::Normal;
  }
  const double number = value.AsDouble();
  // For 1000 the natural logarithm is about 6.908 and the base 10 one is 3. Zero gives minus
  // infinity and a negative number NaN, both passed on unchanged. Another kind stores nothing.
  if (kind_ == kNatural)
    StoreDouble(result, std::log(number));
  else if (kind_ == kBase10)
    StoreDouble(result, std::log10(number));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionLogImp::Clone() const { return XiResAction(new XiResActionLogImp(*this)); }

// Random ----------------------------------------------------------------------------

void XiResRandomGenerator::SeedOnce() {
  // Later calls must not seed again, or draws within the same clock reading would repeat.
  if (randomSeeded)
    return;
  SetState(static_cast<uint32_t>(XiClock::Now()));
}

bool XiResRandomGenerator::IsSeeded() { return randomSeeded; }

int32_t XiResRandomGenerator::Next() {
  // One step of a linear congruential generator. The unsigned arithmetic wraps modulo 2 to the
  // 32nd, and bits 16 to 30 form the result, from 0 to 32767. From state 1 the new state is
  // 2745024 and the result 41. The same state always leads to the same sequence.
  randomState = randomState * 214013u + 2531011u;
  return static_cast<int32_t>((randomState >> 16) & 0x7fffu);
}

void XiResRandomGenerator::SetState(uint32_t state) {
  randomState = state;
  randomSeeded = true;
}

XiResActionRandomImp::XiResActionRandomImp() {
  SetResultType(FunctionResultType(XiTypeCode::ShortInt));
}

XiResActionRandomImp::XiResActionRandomImp(const XiResActionRandomImp& other)
    : XiResActionImp(other) {
  bound_.InitCopy(other.bound_);
}

void XiResActionRandomImp::Register(int32_t id) {
  if (id == kId)
    RegisterActionMaker(id, &Make);
}

XiResAction XiResActionRandomImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  auto* action = new XiResActionRandomImp();
  const XiResAction handle(action);
  action->bound_.ReadFrom(reader);
  return handle;
}

void XiResActionRandomImp::Bind(XiExprContextImp& context) { BindFunctionArgument(bound_, context); }

XiResActionStatus XiResActionRandomImp::Execute(XiExprContextImp& context, const XiValue& result) {
  // Seeding comes before the early returns, so even an execution without a valid argument leaves
  // the generator seeded.
  XiResRandomGenerator::SeedOnce();
  CheckPendingInput(context);
  if (!bound_.IsValid()) {
    StoreLong(result, 0);
    return XiResActionStatus::Normal;
  }
  const XiValue value = bound_.Evaluate(context, false);
  if (!value) {
    StoreLong(result, 0);
    return XiResActionStatus::Normal;
  }
  // This test follows the evaluation, so the argument is evaluated even when there is no holder.
  if (!result)
    return XiResActionStatus::Normal; // the generator moves only for a holder
  const int32_t bound = value.AsInt();
  // The result runs from 0 to bound - 1: a draw of 41 with bound 10 gives 1. A bound of zero or
  // less stores 0 without a draw, which also avoids a division by zero. Since a draw ends at
  // 32767, larger bounds do not widen the range.
  StoreLong(result, bound > 0 ? XiResRandomGenerator::Next() % bound : 0);
  return XiResActionStatus::Normal;
}

XiResAction XiResActionRandomImp::Clone() const { return XiResAction(new XiResActionRandomImp(*this)); }
