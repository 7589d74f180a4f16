// What the browser's action classes share: the Boolean result type, storing a
// flag into the caller's result value, the binding of an optional argument,
// binding an expression in a row group's scope that lends the script's
// context as its parent, reading a composite element's children into
// arguments by property id, and stepping over the element of an action that
// reads nothing from it.
#pragma once

#include "core/XiValue.h"
#include "core/XiValueType.h"
#include "resources/nodes/XiResource.h"
#include "core/XiResVariableContext.h"
#include "script/XiResExprParser.h"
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

//! The scope lends the context as its parent while it lives, and takes its own back after (a scope
//! that had none keeps the context).
class LentParent {
public:
  LentParent(XiResVariableContextImp& scope, XiExprContextImp& context) : scope_(scope), former_(scope.GetParent()) {
    if (context.IsKindOf(XiResVariableContextImp::StaticClassId()))
      scope_.SetParent(XiResVariableContext(static_cast<XiResVariableContextImp*>(&context)));
  }
  ~LentParent() {
    if (former_)
      scope_.SetParent(XiResVariableContext(former_));
  }
  LentParent(const LentParent&) = delete;
  LentParent& operator=(const LentParent&) = delete;

private:
  XiResVariableContextImp& scope_;
  XiResVariableContextImp* former_;
};

//! The expression bound in the scope (with the context as its parent meanwhile), what the binding
//! reports going to the sink; empty when it does not bind. The names are resolved with the lookup
//! flag given: a filter binds with 1, so that it may name an access row by its label as well.
inline XiExpr BindInScope(const XiExpr& expression, XiResVariableContextImp& scope, XiExprContextImp& context,
                          const XiError& sink, uint8_t lookupFlag) {
  XiResActionArgument argument;
  argument.SetExpression(expression);
  argument.SetErrorSink(sink);
  const LentParent lent(scope, context);
  const XiResNameResolver resolver(new XiResExprParserImp(XiResVariableContext(&scope), lookupFlag));
  return argument.Bind(scope, resolver) ? argument.GetExpression() : XiExpr();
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
