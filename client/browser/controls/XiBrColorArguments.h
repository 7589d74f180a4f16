// Colour expressions of the run-time static text and rectangle: one argument
// per colour part of the control, read from its property, bound with the
// control, evaluated as a LongInt packed colour and set on the control's part.
#pragma once

#include "client/browser/controls/XiBrRunTime.h"
#include "framework/control/XiGeometry.h"
#include "resources/nodes/XiResource.h"
#include "script/actions/XiResActionArgument.h"

#include <array>
#include <cstddef>
#include <cstdint>

//! The colour part of a control that an expression property gives.
struct XiBrColorArgument {
  int32_t propertyId;
  int32_t part;
  XiResActionArgument argument;
};

template <size_t N>
using XiBrColorArguments = std::array<XiBrColorArgument, N>;

//! Reads the property into its colour argument; false for an id of no colour.
template <size_t N>
bool XiBrReadColor(XiResNodeReader& reader, XiBrColorArguments<N>& colors) {
  for (XiBrColorArgument& color : colors) {
    if (color.propertyId == reader.GetPropertyId()) {
      color.argument.ReadFrom(reader);
      return true;
    }
  }
  return false;
}

template <size_t N>
void XiBrBindColors(XiBrColorArguments<N>& colors, XiExprContextImp& context) {
  for (XiBrColorArgument& color : colors)
    XiBrBindArgument(color.argument, context);
}

//! Evaluates every colour that has an expression, in order, and hands a value
//! it yields to `set` (part, colour); an evaluation that yields nothing sets nothing.
template <size_t N, class Set>
void XiBrApplyColors(XiBrColorArguments<N>& colors, XiExprContextImp& context, Set set) {
  for (XiBrColorArgument& color : colors) {
    if (!color.argument.GetExpression())
      continue;
    const XiValue value = color.argument.Evaluate(context, false);
    if (value)
      set(color.part, XiColor(static_cast<uint32_t>(value.AsLong())));
  }
}

template <size_t N>
bool XiBrColorsDependOn(const XiBrColorArguments<N>& colors, const XiVariableList& changes,
                        XiBrContextImp& context) {
  for (const XiBrColorArgument& color : colors)
    if (XiBrDependsOn(color.argument, changes, context))
      return true;
  return false;
}

//! Empties the expression of the part (a colour set from outside replaces it for good).
template <size_t N>
void XiBrDropColor(XiBrColorArguments<N>& colors, int32_t part) {
  for (XiBrColorArgument& color : colors)
    if (color.part == part)
      color.argument.SetExpression(XiExpr());
}

//! Empties every colour whose expression as read is a constant.
template <size_t N>
void XiBrDropConstantColors(XiBrColorArguments<N>& colors) {
  for (XiBrColorArgument& color : colors) {
    const XiExpr& source = color.argument.GetSourceExpression();
    if (color.argument.GetExpression() && source && source->IsConstant())
      color.argument.SetExpression(XiExpr());
  }
}
