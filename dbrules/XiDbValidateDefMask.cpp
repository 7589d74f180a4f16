/*
 * Derives a mask's text from an expression and answers questions about that expression. Bind ties
 * the expression to a context and stores its value as the text; TestExpression reads the bound
 * expression as a condition, while RefersToField can also work on the unbound one.
 */
#include "dbrules/XiDbValidateDefMask.h"

#include "database/model/XiDbField.h"
#include "resources/nodes/XiResErrorReference.h"

XI_DEFINE_IDENTITY(XiDbValidateDefMaskImp)

namespace {

//! Operands are reached through GetOperand, as the base node's own walks do.
constexpr int32_t kOperandSlots = 3;

bool VariableStandsFor(const XiExprVariable& variable, const XiDbFieldImp& field) {
  if (!variable || !field.GetType())
    return false;
  const XiValue value = variable->GetValue();
  // The types are compared by identity, so a like-named variable of another type object does not
  // match.
  return value && value->GetType().Get() == field.GetType().Get() &&
         variable->GetName().Compare(field.GetName(), 1) == 0;
}

// Searches depth first, the node itself before its operands, and stops at the first match.
bool TreeRefersToField(XiExprImp& node, XiExprContextImp& context, const XiDbFieldImp& field) {
  if (node.IsVariable() && VariableStandsFor(node.GetVariable(context), field))
    return true;
  for (int32_t index = 0; index < kOperandSlots; ++index) {
    const XiExpr operand = node.GetOperand(index);
    if (operand && TreeRefersToField(*operand, context, field))
      return true;
  }
  return false;
}

} // namespace

void XiDbValidateDefMaskImp::Bind(XiExprContextImp& context) {
  // Without an expression, a text set in code stays in force.
  if (!argument_.GetSourceExpression())
    return;
  // The sink is set before binding so that binding errors already reach this definition.
  argument_.SetErrorSink(GetErrorRef());
  argument_.SetSourceReference(XiResErrorReference());
  if (!argument_.Bind(context) || !argument_.GetExpression())
    return;
  // Reached only after a successful bind, so a failed one keeps the earlier text. The call is
  // virtual, which lets a derived class react to the new text.
  SetText(argument_.Evaluate(context, false).AsString());
}

bool XiDbValidateDefMaskImp::DependsOn(const XiVariableList& changes, XiExprContextImp& context) {
  return argument_.DependsOn(changes, context, nullptr) != 0;
}

bool XiDbValidateDefMaskImp::TestExpression(XiExprContextImp& context) {
  return argument_.GetExpression() && argument_.Evaluate(context, false).AsBool();
}

bool XiDbValidateDefMaskImp::RefersToField(XiExprContextImp& context, XiDbFieldImp& field) {
  const XiExpr& expression =
      argument_.GetExpression() ? argument_.GetExpression() : argument_.GetSourceExpression();
  return expression && TreeRefersToField(*expression, context, field);
}
