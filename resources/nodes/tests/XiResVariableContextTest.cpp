/*
 * Checks how an action name is looked up through nested scopes: a scope's own definitions come
 * first, then those of the parent set on it. The tests build small schemas, set them on scopes
 * from NewScope and compare Get() pointers, so a match means the very same definition object.
 */
#include "resources/nodes/XiResVariableContext.h"

#include "resources/tests/ResourceTestSupport.h"

#include <gtest/gtest.h>

namespace xiresvariablecontexttest {

namespace {

using namespace restest;

XiResVariableContext NewScope() { return XiResVariableContext(new XiResVariableContextImp); }

TEST(XiResVariableContextActions, NestedScopeFindsStatementInGlobalScope) {
  const XiResCompositeProperty actions = Composite("Actions", 1000);
  const XiResBaseProperty message = AddTo(actions, Simple("MessageBox", 1002, XiResKind::Composite));
  XiResVariableContext global = NewScope();
  global->SetActionsDefinition(actions);
  XiResVariableContext function = NewScope();
  function->SetParent(global);
  XiResVariableContext block = NewScope();
  block->SetParent(function);

  // Neither block nor function has definitions of its own, so the search passes two empty scopes
  // before it reaches global. It ignores letter case: "messagebox" finds "MessageBox".
  EXPECT_EQ(block->FindActionDefinition("messagebox").Get(), message.Get());
  EXPECT_FALSE(block->FindActionDefinition("Nothing"));
}

TEST(XiResVariableContextActions, InnerDefinitionWinsAndMissOnlyGoesOutward) {
  const XiResCompositeProperty outer = Composite("Actions", 1000);
  const XiResBaseProperty outerSet = AddTo(outer, Simple("Set", 1, XiResKind::Expression));
  const XiResBaseProperty outerOnly = AddTo(outer, Simple("Only", 2, XiResKind::Expression));
  const XiResCompositeProperty inner = Composite("Local", 1001);
  // Spelt in capitals so that it hides the outer "Set" only if case is ignored before the search
  // goes outward.
  const XiResBaseProperty innerSet = AddTo(inner, Simple("SET", 3, XiResKind::Expression));
  XiResVariableContext global = NewScope();
  global->SetActionsDefinition(outer);
  XiResVariableContext local = NewScope();
  local->SetActionsDefinition(inner);
  local->SetParent(global);

  EXPECT_EQ(local->FindActionDefinition("Set").Get(), innerSet.Get());
  EXPECT_EQ(local->FindActionDefinition("Only").Get(), outerOnly.Get());
  EXPECT_EQ(global->FindActionDefinition("Set").Get(), outerSet.Get());
}

TEST(XiResVariableContextActions, ScopesWithoutActionsFindNothing) {
  XiResVariableContext scope = NewScope();
  EXPECT_FALSE(scope->FindActionDefinition("Set"));
}

TEST(XiResVariableContextActions, CloneSharesTheDefinitions) {
  const XiResCompositeProperty actions = Composite("Actions", 1000);
  const XiResCompositeProperty types = Composite("ResVariableDataType", 1001);
  XiResVariableContext scope = NewScope();
  scope->SetActionsDefinition(actions);
  scope->SetDataTypeDefinition(types);
  // Clone's result lives until this statement ends, so the new handle is formed while the object
  // still has an owner.
  XiResVariableContext clone(static_cast<XiResVariableContextImp*>(scope->Clone().Get()));
  EXPECT_EQ(clone->GetActionsDefinition().Get(), actions.Get());
  EXPECT_EQ(clone->GetDataTypeDefinition().Get(), types.Get());
}

} // namespace

}  // namespace xiresvariablecontexttest
