// What the browser's action classes share: the Boolean result type, storing a
// flag into the caller's result value, the binding of an optional argument,
// reading a composite element's children into arguments by property id, and
// stepping over the element of an action that reads nothing from it.
#pragma once

#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <cstdint>
#include <initializer_list>
#include <utility>

inline XiValueType BooleanResultType() { return XiValueTypeImp::InitOfCode(XiTypeCode::Boolean); }

//! The flag into the caller's result value, when there is one.
inline void StoreBooleanResult(const XiValue& result, bool flag) {
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromBool(flag ? 1 : 0));
}

//! The text into the caller's result value, when there is one.
inline void StoreTextResult(const XiValue& result, const XiString& text) {
  if (result)
    (void)const_cast<XiValue&>(result).CopyFrom(XiValue::InitFromString(text));
}

//! The caller's result value, when there is one, becomes null.
inline void StoreNullResult(const XiValue& result) {
  if (result)
    const_cast<XiValue&>(result)->SetNull(true);
}

//! A failed binding leaves the argument absent.
inline void BindOptionalArgument(XiResActionArgument& argument, XiExprContextImp& context) {
  if (argument.GetSourceExpression() && !argument.Bind(context))
    argument.SetExpression(XiExpr());
}

//! Each child of a composite element into the argument of its property id; any other child is
//! reported as not allowed there and the reading goes on.
inline void ReadArguments(XiResNodeReader& reader,
                          std::initializer_list<std::pair<int32_t, XiResActionArgument*>> arguments) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next()) {
    XiResActionArgument* target = nullptr;
    for (const auto& [id, argument] : arguments)
      if (id == reader.GetPropertyId())
        target = argument;
    if (target)
      target->ReadFrom(reader);
    else
      (void)reader.ReportUnexpectedProperty();
  }
}

//! An action that reads nothing from its element still leaves it behind the reader, written with
//! braces too ("CloseWindow { }"), so the reading goes on with the next element; a child is
//! reported as not allowed there.
inline void SkipActionElement(XiResNodeReader& reader) {
  if (!reader.IsComposite() || !reader.ExpectComposite())
    return;
  while (reader.Next())
    (void)reader.ReportUnexpectedProperty();
}
