// Small helpers that the units of the script layer share: the name of the
// current object, name comparison, operand evaluation, the scope a context
// stands for, and catalogue messages reported to a context. Internal to
// script/ and its subfolders.
#pragma once

#include "core/XiExactClass.h"
#include "core/XiExpr.h"
#include "core/XiResVariableContext.h"
#include "core/XiString.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "core/XiVariable.h"
#include "script/XiResScriptVariable.h"

#include <atomic>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <typeinfo>

namespace xiscript {

//! The name of the current object in a method scope.
inline constexpr const char* kThisName = "this";

//! Script names compare ignoring letter case.
inline bool SameName(const XiString& left, const XiString& right) { return left.Compare(right, 1) == 0; }

//! The operand's value; empty for an absent operand.
inline XiValue Evaluated(const XiExpr& operand, XiExprContextImp& context) {
  return operand ? operand->Evaluate(context) : XiValue();
}

//! The variable scope the context is, or null for a plain context.
inline XiResVariableContextImp* AsScope(XiExprContextImp& context) {
  if (!context.IsKindOf(XiResVariableContextImp::StaticClassId()))
    return nullptr;
  return static_cast<XiResVariableContextImp*>(&context);
}

//! True for a value of type Object.
inline bool IsObjectValue(const XiValue& value) { return value && value->GetTypeCode() == XiTypeCode::Object; }

//! The catalogue's message with up to two text arguments.
inline XiString Message(int32_t number, const XiString& argument = XiString(),
                        const XiString& second = XiString()) {
  XiString message;
  GetString(message, number, argument.GetText(), second.GetText());
  return message;
}

//! Reports the catalogue's message with the argument to the context's error
//! sink, with the code of binding errors.
inline void ReportToContext(XiExprContextImp& context, int32_t number, const XiString& argument) {
  constexpr int32_t kBindErrorCode = 1;
  ReportToExprSink(context.GetErrorSink(), kBindErrorCode, Message(number, argument));
}

#if defined(__GNUC__) && !defined(__clang__)
// GCC gives the function a virtual call would reach for an object (its bound
// member function extension): one load from the object's table each.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wpmf-conversions"
using GetValueCode = XiValue (*)(const XiVariableImp*);
using SetValueCode = XiValue (*)(XiVariableImp*, const XiValue&);
inline GetValueCode GetValueCodeOf(const XiVariableImp& variable) {
  return (GetValueCode)(variable.*(&XiVariableImp::GetValue));
}
inline SetValueCode SetValueCodeOf(const XiVariableImp& variable) {
  // Only the address is read: the variable is not changed.
  return (SetValueCode)(const_cast<XiVariableImp&>(variable).*(&XiVariableImp::SetValue));
}
#pragma GCC diagnostic pop

//! True when the variable's class, whatever it derives, runs the base GetValue and SetValue.
inline bool KeepsBaseValueOperations(const XiVariableImp& variable) {
  static const XiVariableImp base;
  static const GetValueCode baseGet = GetValueCodeOf(base);
  static const SetValueCode baseSet = SetValueCodeOf(base);
  return GetValueCodeOf(variable) == baseGet && SetValueCodeOf(variable) == baseSet;
}
#else
//! Without the extension only the built-in classes are known to keep them.
inline bool KeepsBaseValueOperations(const XiVariableImp&) { return false; }
#endif

//! True when the variable's class keeps GetValue and SetValue as the base
//! defines them (the built-in classes and any class derived from them that
//! overrides neither), so its value may be read and stored directly; a class
//! that overrides either goes through its virtual operations.
inline bool IsPlainVariable(const XiVariableImp& variable) {
  return XiIsOfExactClass<XiResScriptVariableImp>(variable) || XiIsOfExactClass<XiVariableImp>(variable) ||
         KeepsBaseValueOperations(variable);
}

//! True when the value is of the value class itself, whose copy and
//! conversion are the base ones.
inline bool IsPlainValueObject(const XiValueImp& value) { return XiIsOfExactClass<XiValueImp>(value); }

//! Stores the number into a built-in variable's own LongInt value, as its
//! SetValue of a plain LongInt would; false, nothing changed, where SetValue
//! must store (another class, another type, no value of its own).
inline bool StorePlainNumber(XiVariableImp& variable, int32_t number) {
  if (!IsPlainVariable(variable))
    return false;
  XiValueImp* own = variable.GetOwnValue().Get();
  return own && IsPlainValueObject(*own) && own->StorePlainLong(number);
}

} // namespace xiscript
