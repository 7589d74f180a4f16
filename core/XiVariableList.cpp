/*
 * Scans the list by object identity for membership, and leaves the question of dependence to the
 * expression's own DependsOn, which receives this list; IsReferencedBy goes through ReferenceKind
 * with no scope and reduces the graded answer to yes or no.
 */
#include "core/XiVariableList.h"

XiVariableList::XiVariableList(const XiVariableList& other) : variables_(kGrowthStep) {
  for (int32_t index = 0; index < other.Count(); ++index)
    variables_.Append(other.At(index));
}

bool XiVariableList::Contains(const XiVariableImp* variable) const {
  if (!variable)
    return false;
  for (int32_t index = 0; index < Count(); ++index) {
    if (At(index).Get() == variable)
      return true;
  }
  return false;
}

bool XiVariableList::ContainsValueOf(const XiValueImp* value) const {
  if (!value)
    return false;
  for (int32_t index = 0; index < Count(); ++index) {
    const XiVariable& variable = At(index);
    // Empty slots are skipped, and the virtual GetValue is asked, so a subclass that overrides it
    // decides which object counts.
    if (variable && variable->GetValue().Get() == value)
      return true;
  }
  return false;
}

bool XiVariableList::IsReferencedBy(const XiExpr& expression, XiExprContextImp& context) const {
  return ReferenceKind(*this, expression, context, nullptr) != 0;
}

int32_t XiVariableList::ReferenceKind(const XiVariableList& list, const XiExpr& expression,
                                      XiExprContextImp& context, XiResVariableContextImp* scope) {
  if (!expression)
    return 0;
  return expression->DependsOn(list, context, scope);
}
