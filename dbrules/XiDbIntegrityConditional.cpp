/*
 * Passes an insert, update or delete on to one of two nested rules, picked by a condition on the
 * record. Make builds the rule and reads its definition, binding the condition at that point.
 * After that, the check and undo calls go through Choose, which loads the record into the rule's
 * own row group, evaluates the condition there and hands back the branch to call. No choice is
 * stored between calls, so an undo works it out afresh.
 */
#include "dbrules/XiDbIntegrityConditional.h"

#include "database/model/XiDbTable.h"
#include "dbrules/XiDbRulesInternal.h"
#include "script/actions/XiResActionArgument.h"

XI_DEFINE_IDENTITY(XiDbIntegrityConditionalImp)

XiDbIntegrityConditionalImp::XiDbIntegrityConditionalImp(XiDbTableImp& table, XiExprContextImp* context)
    : XiDbIntegrityCheckImp(XiString()), rowGroup_(new XiDbRowGroupImp(table)) {
  // The parent scope has to be in place before ReadDefinition runs, because the condition is bound
  // there against this row group's context.
  if (const XiResVariableContext scope = xidbrules::ScopeOf(context))
    rowGroup_->GetContext().SetParent(scope);
}

XiDbIntegrityCheck XiDbIntegrityConditionalImp::Make(XiResNodeReader& reader, XiDbTableImp& table,
                                                     XiExprContextImp* context) {
  XiHandle<XiDbIntegrityConditionalImp> rule(new XiDbIntegrityConditionalImp(table, context));
  if (!rule->ReadDefinition(reader, table, context))
    return XiDbIntegrityCheck();
  // This follows the reading because SetErrorObject also hands the error object to the branches,
  // and they exist only once the definition has been read.
  rule->SetErrorObject(table.GetErrorRef());
  return XiDbIntegrityCheck(rule.Get());
}

bool XiDbIntegrityConditionalImp::ReadDefinition(XiResNodeReader& reader, XiDbTableImp& table,
                                                 XiExprContextImp* context) {
  if (!reader.ExpectComposite())
    return false;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kConditionId: {
      XiResActionArgument argument;
      argument.ReadFrom(reader);
      // A condition that does not bind is reported by the binding with its
      // place; the rule is kept without it and lets every change pass.
      const bool bound = argument.Bind(rowGroup_->GetContext()) && argument.GetExpression();
      // The expression outlives the local argument through this handle. A second condition
      // property replaces the first, even with an empty expression when it does not bind.
      condition_ = bound ? argument.GetExpression() : XiExpr();
      break;
    }
    case kThenId: ReadIntegrityRules(then_, reader, table, context); break;
    case kElseId: ReadIntegrityRules(else_, reader, table, context); break;
    case kNameId: SetName(reader.GetName()); break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
  return true;
}

void XiDbIntegrityConditionalImp::SetErrorObject(const XiError& error) {
  XiDbIntegrityCheckImp::SetErrorObject(error);
  if (then_)
    then_->SetErrorObject(error);
  if (else_)
    else_->SetErrorObject(error);
}

XiDbIntegrityCheck XiDbIntegrityConditionalImp::FindByName(const XiString& name) {
  // The rule's own name wins over its branches, and the then branch is searched before the else
  // branch, so a name used in both yields the then rule.
  if (GetName().Compare(name, 0) == 0)
    return XiDbIntegrityCheck(this);
  if (then_) {
    if (XiDbIntegrityCheck found = then_->FindByName(name))
      return found;
  }
  return else_ ? else_->FindByName(name) : XiDbIntegrityCheck();
}

// Both branches are prepared because the choice is made per record and either may be needed later.
// Their results are dropped and the condition is not bound again.
bool XiDbIntegrityConditionalImp::Prepare() {
  if (then_)
    (void)then_->Prepare();
  if (else_)
    (void)else_->Prepare();
  return true;
}

// Sets passes to false exactly when it returns a branch, so callers must test passes before using
// the pointer. If the condition holds but only else rules exist, then_ is empty: the result is
// null, passes is true and the else rules are not tried.
XiDbIntegrityCheckImp* XiDbIntegrityConditionalImp::Choose(const XiDbRowImp& row, bool& passes) {
  passes = true;
  if (!condition_ || !IsEnabled())
    return nullptr;
  rowGroup_->SetMainRowValues(row);
  XiDbIntegrityCheckImp* branch = xidbrules::EvaluateCondition(condition_, rowGroup_->GetContext())
                                      ? then_.Get()
                                      : else_.Get();
  passes = branch == nullptr;
  return branch;
}

bool XiDbIntegrityConditionalImp::CheckInsert(XiDbTableImp& table, XiDbRowImp& row) {
  bool passes = true;
  XiDbIntegrityCheckImp* branch = Choose(row, passes);
  return passes || branch->CheckInsert(table, row);
}

bool XiDbIntegrityConditionalImp::CheckUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  bool passes = true;
  // The new record decides. If the condition held for the old values but not for the new ones,
  // only the else branch sees the update.
  XiDbIntegrityCheckImp* branch = Choose(newRow, passes);
  return passes || branch->CheckUpdate(table, oldRow, newRow);
}

bool XiDbIntegrityConditionalImp::CheckDelete(XiDbTableImp& table, XiDbRowImp& row) {
  bool passes = true;
  XiDbIntegrityCheckImp* branch = Choose(row, passes);
  return passes || branch->CheckDelete(table, row);
}

bool XiDbIntegrityConditionalImp::UndoInsert(XiDbTableImp& table, XiDbRowImp& row) {
  bool passes = true;
  // The condition is evaluated again on the row given here, so the undo reaches the branch that
  // did the check only if the row still gives the same answer.
  XiDbIntegrityCheckImp* branch = Choose(row, passes);
  return passes || branch->UndoInsert(table, row);
}

bool XiDbIntegrityConditionalImp::UndoUpdate(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  bool passes = true;
  // Uses the new row as CheckUpdate does, so that both calls judge the same record.
  XiDbIntegrityCheckImp* branch = Choose(newRow, passes);
  return passes || branch->UndoUpdate(table, oldRow, newRow);
}

bool XiDbIntegrityConditionalImp::UndoDelete(XiDbTableImp& table, XiDbRowImp& row) {
  bool passes = true;
  XiDbIntegrityCheckImp* branch = Choose(row, passes);
  return passes || branch->UndoDelete(table, row);
}
