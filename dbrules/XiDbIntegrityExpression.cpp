/*
 * Evaluates one expression on a changed record, either to accept or refuse the record or to
 * compute a value for one of its fields. A rule is made in two phases: reading the definition
 * stores the expression, and Prepare binds it later. The base class does the reading loop, the
 * tests before a check and the evaluation. The assignment overrides the virtual steps
 * ReadProperty, IsWhole, AppliesTo and Apply and leaves that order as it is.
 */
#include "dbrules/XiDbIntegrityExpression.h"

#include "database/model/XiDbColumn.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"
#include "dbrules/XiDbRulesInternal.h"

XI_DEFINE_IDENTITY(XiDbIntegrityExpressionImp)
XI_DEFINE_IDENTITY(XiDbAssignImp)

namespace {

//! Reads the rule's element into a new rule of the class; empty when it is not whole.
template <class Rule>
XiDbIntegrityCheck MakeRule(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context) {
  XiHandle<Rule> rule(new Rule(table, context));
  rule->SetErrorObject(table.GetErrorRef());
  // ReadDefinition calls virtual methods, so it runs on the finished object. Called from the base
  // constructor, it would not reach the overrides of the derived rule.
  if (!rule->ReadDefinition(reader))
    return XiDbIntegrityCheck();
  return XiDbIntegrityCheck(rule.Get());
}

} // namespace

XiDbIntegrityExpressionImp::XiDbIntegrityExpressionImp(XiDbTableImp& table, XiExprContextImp* context)
    : XiDbIntegrityCheckImp(XiString()), rowGroup_(new XiDbRowGroupImp(table)), table_(&table) {
  if (const XiResVariableContext scope = xidbrules::ScopeOf(context))
    rowGroup_->GetContext().SetParent(scope);
}

XiDbIntegrityCheck XiDbIntegrityExpressionImp::Make(XiResNodeReader& reader, XiDbTableImp& table,
                                                    XiExprContextImp* context) {
  return MakeRule<XiDbIntegrityExpressionImp>(reader, table, context);
}

bool XiDbIntegrityExpressionImp::ReadDefinition(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return false;
  while (reader.Next()) {
    if (!ReadProperty(reader))
      (void)reader.ReportUnexpectedProperty();
  }
  // Asked only after the loop, so the properties may come in any order. An unknown property is
  // reported but does not by itself make the rule fail.
  return IsWhole(reader);
}

bool XiDbIntegrityExpressionImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kExpressionId: expression_.ReadFrom(reader); return true;
  case kMessageId: message_ = reader.GetString(); return true;
  case kNameId: SetName(reader.GetName()); return true;
  case kWhenId:
    switch (reader.GetKeyword()) {
    case kInsertKeyword: when_ = kInsertOnly; break;
    case kUpdateKeyword: when_ = kUpdateOnly; break;
    case kBothKeyword: when_ = kBoth; break;
    default: break; // another keyword leaves when as it was
    }
    return true;
  default: return false;
  }
}

bool XiDbIntegrityExpressionImp::IsWhole(XiResNodeReader&) {
  // The expression is bound when the table is prepared, once the whole schema
  // is read: it may name a table read after this one. Until it binds the rule
  // lets every change pass; a binding failure is reported by the binding.
  return true;
}

bool XiDbIntegrityExpressionImp::Prepare() {
  // expression_ is kept as read, so Prepare can run repeatedly. The return value is true even when
  // binding fails; bound_ is what tells the checks whether there is anything to evaluate.
  if (expression_.Bind(rowGroup_->GetContext()) && expression_.GetExpression())
    bound_ = expression_.GetExpression();
  return true;
}

bool XiDbIntegrityExpressionImp::AppliesTo(bool insert) const {
  // With kInsertOnly (0) an insert gives 0 != 1, true, and an update gives 0 != 0, false. kBoth
  // (2) differs from both codes and is true for either.
  return insert ? when_ != kUpdateOnly : when_ != kInsertOnly;
}

bool XiDbIntegrityExpressionImp::CheckInsert(XiDbTableImp&, XiDbRowImp& row) {
  // These tests stand before the virtual Apply, so they hold for assignments as well: an unbound
  // or disabled rule neither refuses nor writes.
  if (!bound_ || !IsEnabled() || !AppliesTo(true))
    return true;
  return Apply(row);
}

bool XiDbIntegrityExpressionImp::CheckUpdate(XiDbTableImp&, XiDbRowImp&, XiDbRowImp& newRow) {
  if (!bound_ || !IsEnabled() || !AppliesTo(false))
    return true;
  return Apply(newRow);
}

XiValue XiDbIntegrityExpressionImp::EvaluateOn(const XiDbRowImp& row) {
  if (!bound_)
    return XiValue();
  // The row must be loaded before the evaluation, since the expression reads the row group and not
  // the caller's row.
  rowGroup_->SetMainRowValues(row);
  return xidbrules::EvaluateCopy(bound_, rowGroup_->GetContext());
}

bool XiDbIntegrityExpressionImp::Apply(XiDbRowImp& row) {
  const XiValue value = EvaluateOn(row);
  // Only a true value accepts the record. An empty result and a null value refuse it just as false
  // does, so a condition that yields null for a blank field rejects the record.
  if (value && !value->IsNull() && value.AsBool())
    return true;
  // The error object affects only the report; without one the record is still refused.
  if (const XiError& error = GetErrorObject())
    (void)error->Report(kCodeRefused, message_);
  return false;
}

XiDbIntegrityCheck XiDbAssignImp::Make(XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context) {
  return MakeRule<XiDbAssignImp>(reader, table, context);
}

bool XiDbAssignImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kTargetId:
    targetName_ = reader.GetName();
    target_ = Table().FindFieldIndex(targetName_);
    return true;
  // The presence of the property is enough; its value is not read.
  case kInsertOnlyId: insertOnly_ = 1; return true;
  // The base also accepts the when property here, but it has no effect on an assignment, whose
  // AppliesTo looks only at insertOnly_.
  default: return XiDbIntegrityExpressionImp::ReadProperty(reader);
  }
}

bool XiDbAssignImp::IsWhole(XiResNodeReader& reader) {
  if (target_ < 0) {
    // Without a field to write the assignment would have nowhere to go.
    (void)reader.ReportError(xidb::Message(kMsgNoField, targetName_.GetText(), Table().GetName().GetText()));
    // MakeRule then returns no rule, so Apply can rely on target_ being a valid position.
    return false;
  }
  return XiDbIntegrityExpressionImp::IsWhole(reader);
}

bool XiDbAssignImp::Apply(XiDbRowImp& row) {
  // The column comes from the caller's row, so the write reaches the record about to be stored.
  // The value is computed before the write: for field + 1 on a field holding 4, the expression
  // reads 4 and 5 is written.
  const XiDbColumn column = row.GetColumn(target_);
  const XiValue value = EvaluateOn(row);
  if (column && value)
    (void)column->GetValue().CopyFrom(value);
  return true;
}
