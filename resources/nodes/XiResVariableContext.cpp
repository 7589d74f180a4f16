/*
 * Searches action definitions from this scope outwards, so the innermost match hides outer ones of
 * the same name.
 */
#include "resources/nodes/XiResVariableContext.h"

XiResBaseProperty XiResVariableContextImp::FindActionDefinition(const XiString& name) const {
  for (const XiResVariableContextImp* scope = this; scope; scope = scope->GetParent()) {
    const XiResCompositeProperty& actions = scope->GetActionsDefinition();
    // A scope without actions does not end the search.
    if (!actions)
      continue;
    XiResBaseProperty found = actions->FindChild(name, nullptr);
    if (found)
      return found;
  }
  return XiResBaseProperty();
}
