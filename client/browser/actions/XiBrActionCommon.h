// What the browser's action classes share: the Boolean result type, storing a
// flag into the caller's result value, and the binding of an optional argument.
#pragma once

#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "script/actions/XiResActionArgument.h"

inline XiValueType BooleanResultType() { return XiValueTypeImp::InitOfCode(XiTypeCode::Boolean); }

//! The flag into the caller's result value, when there is one.
inline void StoreBooleanResult(const XiValue& result, bool flag) {
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromBool(flag ? 1 : 0));
}

//! A failed binding leaves the argument absent.
inline void BindOptionalArgument(XiResActionArgument& argument, XiExprContextImp& context) {
  if (argument.GetSourceExpression() && !argument.Bind(context))
    argument.SetExpression(XiExpr());
}
