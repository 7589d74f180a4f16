// What the file and system actions share: an argument's text, number or flag
// (empty, 0 or false without a value), whether an output argument names a
// variable that can take a value, and the file names of scripts made into the
// file layer's names. A disk name written with "\" between its parts has them
// turned into "/", so that scripts written for either separator reach the same
// file; a name that starts with "/" stays absolute, any other is taken against
// the current directory. Names with a scheme ("ftp://...") are left as they are.
#pragma once

#include "core/XiString.h"
#include "core/XiValue.h"
#include "framework/files/XiFsFile.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>

namespace brfileaction {

//! The argument's value; empty without an expression.
inline XiValue ValueOf(XiResActionArgument& argument, XiExprContextImp& context) {
  return argument.GetExpression() ? argument.Evaluate(context, false) : XiValue();
}

//! The argument's value as text; empty without one (or for a null value).
inline XiString TextOf(XiResActionArgument& argument, XiExprContextImp& context) {
  const XiValue value = ValueOf(argument, context);
  return value && !value->IsNull() ? value.AsString() : XiString();
}

//! The argument's value as a number; the fallback without one.
inline int32_t NumberOf(XiResActionArgument& argument, XiExprContextImp& context, int32_t fallback = 0) {
  const XiValue value = ValueOf(argument, context);
  return value && !value->IsNull() ? value.AsLong() : fallback;
}

//! True when the argument is present and its bound expression passes its check.
inline bool Checks(const XiResActionArgument& argument) { return argument.GetExpression() && argument.IsValid(); }

//! The value into the variable the argument names, when it is present and checks.
inline void Assign(XiResActionArgument& argument, XiExprContextImp& context, const XiValue& value) {
  if (Checks(argument))
    (void)argument.EvaluateInto(context, value);
}

//! The name as the file layer takes it: "\" becomes "/" in a disk name.
XiString FileLayerName(const XiString& name);
//! The file object of a script's name; empty for an empty name or one no back end takes.
XiFsFile FileOf(const XiString& name);
XiFsDir DirOf(const XiString& name);

//! Text into the caller's result value, when there is one.
void StoreText(const XiValue& result, const XiString& text);
//! A number into the caller's result value as a LongInt, when there is one.
void StoreNumber(const XiValue& result, int32_t number);

} // namespace brfileaction
