/*
 * Implements the script functions that convert a value to a boolean, double or long, turn a
 * character into its number, and turn a number into its character. Register ties an id to a Make
 * function, which builds the action and reads its single argument from the node. Bind then
 * prepares the argument, and Execute evaluates it and copies the outcome into the caller's holder.
 * The constructor fixes the result type, and Clone goes through the copy constructor.
 */
#include "script/XiResActionConvert.h"

#include "core/XiString.h"
#include "core/XiValue.h"
#include "script/XiResActionFlow.h"
#include "script/XiResActionRegistry.h"
#include "script/XiResActionString.h"

XI_DEFINE_IDENTITY(XiResActionConvertToTypeImp)
XI_DEFINE_IDENTITY(XiResActionCharacterToNumberImp)
XI_DEFINE_IDENTITY(XiResActionNumberToCharacterImp)

// Conversion ------------------------------------------------------------------------

XiResActionConvertToTypeImp::XiResActionConvertToTypeImp(XiTypeCode code) {
  // The code goes only into the result type. Execute copies the argument's value as it is and
  // leaves the conversion to the copy into the holder.
  SetResultType(FunctionResultType(code));
}

// The result type is not set again here but left to the base copy. A member added to the class
// must be added here too, or clones will start with its default.
XiResActionConvertToTypeImp::XiResActionConvertToTypeImp(const XiResActionConvertToTypeImp& other)
    : XiResActionImp(other) {
  value_.InitCopy(other.value_);
}

void XiResActionConvertToTypeImp::Register(int32_t id) {
  switch (id) {
  // Each id gets its own instantiation of Make, because a maker receives only the reader and the
  // scope and cannot tell which id it was called for.
  case kToBooleanId: RegisterActionMaker(id, &Make<XiTypeCode::Boolean>); break;
  case kToDoubleId: RegisterActionMaker(id, &Make<XiTypeCode::Double>); break;
  case kToLongId: RegisterActionMaker(id, &Make<XiTypeCode::LongInt>); break;
  default: break; // not a conversion
  }
}

template <XiTypeCode code>
XiResAction XiResActionConvertToTypeImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  // The raw pointer is kept beside the handle because the argument is a member of the derived
  // class, while the handle is what owns the action and is returned.
  auto* action = new XiResActionConvertToTypeImp(code);
  const XiResAction handle(action);
  action->value_.ReadFrom(reader);
  return handle;
}

void XiResActionConvertToTypeImp::Bind(XiExprContextImp& context) {
  BindFunctionArgument(value_, context);
}

XiResActionStatus XiResActionConvertToTypeImp::Execute(XiExprContextImp& context,
                                                       const XiValue& result) {
  CheckPendingInput(context);
  // An invalid argument leaves the holder as it was. So does an evaluation without a value,
  // because StoreFunctionResult skips empty values.
  if (value_.IsValid())
    StoreFunctionResult(result, value_.Evaluate(context, false));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionConvertToTypeImp::Clone() const {
  return XiResAction(new XiResActionConvertToTypeImp(*this));
}

// Character to number ---------------------------------------------------------------

XiResActionCharacterToNumberImp::XiResActionCharacterToNumberImp() {
  SetResultType(FunctionResultType(XiTypeCode::ShortInt));
}

XiResActionCharacterToNumberImp::XiResActionCharacterToNumberImp(
    const XiResActionCharacterToNumberImp& other)
    : XiResActionImp(other) {
  text_.InitCopy(other.text_);
}

void XiResActionCharacterToNumberImp::Register(int32_t id) {
  if (id == kId)
    RegisterActionMaker(id, &Make);
}

XiResAction XiResActionCharacterToNumberImp::Make(XiResNodeReader& reader,
                                                  const XiResVariableContext&) {
  auto* action = new XiResActionCharacterToNumberImp();
  const XiResAction handle(action);
  action->text_.ReadFrom(reader);
  return handle;
}

void XiResActionCharacterToNumberImp::Bind(XiExprContextImp& context) {
  BindFunctionArgument(text_, context);
}

XiResActionStatus XiResActionCharacterToNumberImp::Execute(XiExprContextImp& context,
                                                           const XiValue& result) {
  CheckPendingInput(context);
  // Here and below, a missing argument or value leaves the holder untouched, whereas an empty text
  // does store a result, 0.
  if (!text_.IsValid())
    return XiResActionStatus::Normal;
  const XiValue value = text_.Evaluate(context, false);
  if (!value)
    return XiResActionStatus::Normal;
  const XiString text = value.AsString();
  if (text.IsEmpty()) {
    StoreFunctionResult(result, XiValue::InitFromLong(0));
    return XiResActionStatus::Normal;
  }
  // Characters are signed bytes, whatever the platform's char.
  const auto code = static_cast<int8_t>(static_cast<uint8_t>(text.GetText()[0]));
  // Only the first byte counts, and its sign is kept: "A" gives 65, while a text starting with
  // byte 0xE9 gives -23 and not 233.
  StoreFunctionResult(result, XiValue::InitFromShort(code));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionCharacterToNumberImp::Clone() const {
  return XiResAction(new XiResActionCharacterToNumberImp(*this));
}

// Number to character ---------------------------------------------------------------

XiResActionNumberToCharacterImp::XiResActionNumberToCharacterImp() {
  SetResultType(FunctionResultType(XiTypeCode::VarString));
}

XiResActionNumberToCharacterImp::XiResActionNumberToCharacterImp(
    const XiResActionNumberToCharacterImp& other)
    : XiResActionImp(other) {
  code_.InitCopy(other.code_);
}

void XiResActionNumberToCharacterImp::Register(int32_t id) {
  if (id == kId)
    RegisterActionMaker(id, &Make);
}

XiResAction XiResActionNumberToCharacterImp::Make(XiResNodeReader& reader,
                                                  const XiResVariableContext&) {
  auto* action = new XiResActionNumberToCharacterImp();
  const XiResAction handle(action);
  action->code_.ReadFrom(reader);
  return handle;
}

void XiResActionNumberToCharacterImp::Bind(XiExprContextImp& context) {
  BindFunctionArgument(code_, context);
}

XiResActionStatus XiResActionNumberToCharacterImp::Execute(XiExprContextImp& context,
                                                           const XiValue& result) {
  CheckPendingInput(context);
  XiString text;
  // A missing argument becomes an empty value and so ends in an empty string being stored, unlike
  // the character-to-number action, which stores nothing then.
  const XiValue value = code_.IsValid() ? code_.Evaluate(context, false) : XiValue();
  if (value) {
    // Only the low byte is used: 321 is 0x141 and gives 0x41, "A". The result of
    // character-to-number is undone this way too, as -23 gives byte 0xE9 again.
    const char character = static_cast<char>(static_cast<uint16_t>(value.AsShort()) & 0xffu);
    // A low byte of zero, from 0 or 256 for example, adds no character, so the result is the empty
    // string.
    if (character != '\0')
      text.AppendChar(character);
  }
  StoreFunctionResult(result, XiValue::InitFromString(text));
  return XiResActionStatus::Normal;
}

XiResAction XiResActionNumberToCharacterImp::Clone() const {
  return XiResAction(new XiResActionNumberToCharacterImp(*this));
}
