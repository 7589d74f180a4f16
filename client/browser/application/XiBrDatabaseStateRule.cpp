/*
 * A rule is checked against the database as it stands at run time; a name not found counts as
 * closed.
 */
#include "client/browser/application/XiBrDatabaseStateRule.h"

#include "client/browser/XiBrContext.h"

void XiBrDatabaseStateRule::Run(XiBrContextImp& context) const {
  if (!action)
    return;
  const XiDbDatabase database = context.FindDatabase(databaseName);
  const bool open = database && database->IsOpen();
  if (open != whenOpen)
    return;
  (void)action->Execute(context, XiValue::InitFromBool(1));
}
