/*
 * Reads a rule, binds its action group and runs it when the state of its database matches the
 * rule. The rule keeps the database's name rather than a handle, so each run looks it up again and
 * sees the state of that moment. Without an action, binding and running do nothing.
 */
#include "client/browser/XiBrDatabaseStateRule.h"

#include "client/browser/XiBrContext.h"
#include "framework/resdef/XiResProperties.h"
#include "script/actions/XiResActionGroup.h"

XiBrDatabaseStateRule XiBrDatabaseStateRule::Read(XiResNodeReader& reader, XiBrContextImp& context, bool whenOpen) {
  XiBrDatabaseStateRule rule;
  rule.whenOpen = whenOpen;
  ReadResChildren(reader, [&] {
    switch (reader.GetPropertyId()) {
    case kDatabaseId:
      rule.databaseName = reader.GetName();
      // An empty name is not looked up, and a reported name still stays in the rule.
      if (!rule.databaseName.IsEmpty() && !context.FindDatabase(rule.databaseName))
        (void)reader.ReportInvalidValue();
      return;
    case kActionsId: {
      XiResActionGroup group;
      XiResActionGroup::Create(group, reader, XiResVariableContext(&context));
      rule.action = group;
      return;
    }
    default: (void)reader.ReportUnexpectedProperty(); return;
    }
  });
  return rule;
}

void XiBrDatabaseStateRule::Bind(XiBrContextImp& context) const {
  if (action)
    action->Bind(context);
}

void XiBrDatabaseStateRule::Run(XiBrContextImp& context) const {
  if (!action)
    return;
  const XiDbDatabase database = context.FindDatabase(databaseName);
  const bool open = database && database->IsOpen();
  if (open != whenOpen)
    return;
  (void)action->Execute(context, XiValue::InitFromBool(1));
}
