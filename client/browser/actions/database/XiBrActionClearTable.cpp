/*
 * Empties one table named by its node. The name is resolved when the action is built, and Execute
 * resolves it again on each run until a table is bound. FindTable hides a table whose database is
 * still a placeholder, so table_ never holds one of those.
 */
#include "client/browser/actions/database/XiBrActionClearTable.h"

#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/actions/database/XiBrDbActionSupport.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbUnresolved.h"

XI_DEFINE_IDENTITY(XiBrActionClearTableImp)

namespace {

//! The table of the name, unless its database is still unresolved.
XiDbTable FindTable(XiExprContextImp* context, const XiString& name) {
  XiDbTable table = XiBrContextImp::ResolveDottedName(context, name, GetGlobalScopeHandle().Get());
  XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  if (database && database->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()))
    return XiDbTable();
  return table;
}

} // namespace

XiBrActionClearTableImp::XiBrActionClearTableImp(XiResNodeReader& reader, XiExprContextImp* scope)
    : tableName_(reader.GetName()) {
  // This first lookup skips the placeholder test, so that a table in a still unresolved database
  // is not reported as an invalid name.
  const XiDbTable found = XiBrContextImp::ResolveDottedName(scope, tableName_, GetGlobalScopeHandle().Get());
  if (!found) {
    (void)reader.ReportInvalidValue();
    return;
  }
  table_ = FindTable(scope, tableName_); // a table of an unresolved database is found at run time
}

XiResAction XiBrActionClearTableImp::Make(XiResNodeReader& reader, const XiResVariableContext& scope) {
  return XiResAction(new XiBrActionClearTableImp(reader, scope.Get()));
}

XiResActionStatus XiBrActionClearTableImp::Execute(XiExprContextImp& context, const XiValue&) {
  // A bound table is never looked up again; tableName_ serves only while table_ is empty.
  if (!table_ && !tableName_.IsEmpty())
    table_ = FindTable(&context, tableName_);
  // Still finding no table is not an error here: the run ends quietly and no wait cursor is
  // started.
  if (!table_)
    return XiResActionStatus::Normal;
  brdbaction::BeginWait();
  (void)table_->EmptyTable(); // a failure stays in the table's error object
  return XiResActionStatus::Normal;
}
