/*
 * Reads, binds and evaluates the arguments of built-in functions and stores their answers. An
 * argument that fails to bind is cleared, so its evaluation gives an empty value, and storing an
 * empty value leaves the holder untouched.
 */
#include "script/actions/XiResFunctionAction.h"

#include <algorithm>

void ReadFunctionArguments(XiResNodeReader& reader,
                           std::span<const XiResFunctionArgument> arguments) {
  if (arguments.empty())
    return;
  // Only a sole entry with id 0 takes the node itself; beside other entries, 0 is matched like an
  // ordinary child id.
  if (arguments.size() == 1 && arguments.front().propertyId == kFunctionNode) {
    arguments.front().argument->ReadFrom(reader);
    return;
  }
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const auto found =
        std::ranges::find(arguments, reader.GetPropertyId(), &XiResFunctionArgument::propertyId);
    if (found != arguments.end())
      found->argument->ReadFrom(reader);
    else
      (void)reader.ReportUnexpectedProperty(); // reading goes on
  }
}

void BindFunctionArguments(std::span<const XiResFunctionArgument> arguments,
                           XiExprContextImp& context) {
  for (const XiResFunctionArgument& entry : arguments) {
    if (!entry.argument->Bind(context, XiResNameResolver()))
      entry.argument->SetExpression(XiExpr());
  }
}

XiValue FunctionArgumentValue(XiResActionArgument& argument, XiExprContextImp& context) {
  return argument.IsValid() ? argument.Evaluate(context, false) : XiValue();
}

void StoreFunctionResult(const XiValue& holder, const XiValue& value) {
  if (holder && value)
    holder->CopyFrom(*value);
}

// StoreFunctionResult ignores an empty value, so a null answer needs this separate call.
void StoreFunctionNull(const XiValue& holder) {
  if (holder)
    holder->SetNull(true);
}
