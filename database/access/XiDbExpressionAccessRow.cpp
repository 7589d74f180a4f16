#include "database/access/XiDbExpressionAccessRow.h"

#include "core/XiResVariableContext.h"
#include "core/XiVariableList.h"
#include "database/access/XiDbFilterExprParser.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"

#include <cstring>

XI_DEFINE_IDENTITY(XiDbExpressionAccessRowImp)
XI_DEFINE_IDENTITY(XiDbExpressionAccessRowClientImp)

namespace {

bool Differ(const XiValue& a, const XiValue& b) {
  if (!a || !b)
    return a.Get() != b.Get();
  return a->Compare(*b, 1) != 0;
}

//! Appends the variable of every column of the row that differs from the other row's.
void ListDifferences(const XiDbRowImp& row, const XiDbRowImp& other, XiVariableList& changed) {
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiDbColumn column = other.GetColumn(index);
    if (Differ(row.ColumnAt(index)->GetValue(), column ? column->GetValue() : XiValue()))
      changed.Append(row.ColumnAt(index)->GetVariable());
  }
}

XiString Trimmed(const char* begin, const char* end) {
  while (begin < end && *begin == ' ')
    ++begin;
  while (end > begin && end[-1] == ' ')
    --end;
  return XiString(QByteArray(begin, static_cast<int>(end - begin)));
}

//! Splits the script text of a variable reference at its first dot.
bool SplitReference(const XiExpr& operand, XiString& head, XiString& rest) {
  const bool reference = operand && (operand->IsVariable() || operand->GetOperator() == XiExprOperator::Member);
  if (!reference)
    return false;
  const XiString text = operand->GetTextInStyle(XiExprStyle::Script);
  const char* dot = std::strchr(text.GetText(), '.');
  if (!dot)
    return false;
  head = Trimmed(text.GetText(), dot);
  rest = Trimmed(dot + 1, text.GetText() + text.GetLength());
  return true;
}

} // namespace

XiDbExpressionAccessRowImp::XiDbExpressionAccessRowImp(const XiString& name, XiDbTableImp* table,
                                                       const XiDbAccessRow& master)
    : XiDbAccessRowImp(name, table), master_(master.Get()) {
  if (master_)
    master_->AddDependent(XiDbAccessRow(this));
}

XiDbExpressionAccessRowImp::XiDbExpressionAccessRowImp(const XiDbExpressionAccessRowImp& source,
                                                       const XiDbAccessRow& newMaster)
    : XiDbAccessRowImp(source), conditionSource_(source.conditionSource_), boundCondition_(source.boundCondition_),
      master_(newMaster.Get()) {
  if (master_)
    master_->AddDependent(XiDbAccessRow(this));
}

XiDbExpressionAccessRowImp::~XiDbExpressionAccessRowImp() { LeaveTable(); }

void XiDbExpressionAccessRowImp::LeaveTable() {
  if (client_ && GetTable())
    GetTable()->RemoveClient(client_.Get());
}

void XiDbExpressionAccessRowImp::SetCondition(const XiExpr& condition, XiExprContextImp& context) {
  conditionSource_ = condition;
  XiResActionArgument argument;
  argument.SetExpression(condition);
  argument.SetErrorSink(XiError(context.GetErrorSink().Get()));
  XiResVariableContextImp* scope = context.IsKindOf(XiResVariableContextImp::StaticClassId())
                                       ? static_cast<XiResVariableContextImp*>(&context)
                                       : nullptr;
  const XiResNameResolver parser(scope ? new XiDbFilterExprParserImp(XiResVariableContext(scope), 0) : nullptr);
  if (!argument.Bind(context, parser) || !argument.GetExpression())
    return;
  // The filter parser reports what it refuses without failing the binding.
  if (parser && ExprSinkHasError(parser->GetErrorSink())) {
    ReportToExprSink(context.GetErrorSink(), parser->GetErrorSink()->GetCode(), parser->GetErrorSink()->GetMessage());
    return;
  }
  boundCondition_ = argument.GetExpression();
}

void XiDbExpressionAccessRowImp::SetClient(const XiDbClient& client) {
  LeaveTable();
  client_ = client;
}

XiExpr XiDbExpressionAccessRowImp::GetRestriction() {
  const XiExpr base = XiDbAccessRowImp::GetRestriction();
  if (!base)
    return boundCondition_;
  if (!boundCondition_)
    return base;
  return boundCondition_.MakeAnd(base);
}

bool XiDbExpressionAccessRowImp::DependsOn(const XiDbAccessRowImp& other) const {
  return master_ && (&other == master_ || master_->DependsOn(other));
}

bool XiDbExpressionAccessRowImp::IsSurelyFalse(const XiExpr& expression, XiResVariableContextImp& scope) {
  if (!expression)
    return false;
  if (expression->GetOperator() == XiExprOperator::And)
    return IsSurelyFalse(expression->GetOperand(0), scope) || IsSurelyFalse(expression->GetOperand(1), scope);
  if (expression->GetOperator() == XiExprOperator::Or)
    return IsSurelyFalse(expression->GetOperand(0), scope) && IsSurelyFalse(expression->GetOperand(1), scope);
  if (expression->RefersToScope(&scope) || expression->RefersToScopeMember(&scope))
    return false;
  const XiValue value = expression->Evaluate(scope);
  return !value.AsBool();
}

void XiDbExpressionAccessRowImp::Refetch(XiVariableList& changed) {
  XiDbTableImp* table = GetTable();
  const XiDbRow& current = GetRow();
  if (!table || !current)
    return;
  if (!previousValues_)
    previousValues_ = XiDbRowImp::MakeCopy(*current);
  previousValues_->CopyValuesFrom(*current);
  const XiDbRowGroup group(new XiDbRowGroupImp(XiDbAccessRow(this)));
  const XiExpr restriction = GetRestriction();
  // Terms over other rows are decided before any query; the row's own
  // columns are members of its row object.
  const XiResVariableContext members = current->GetMemberScope();
  bool found = false;
  if (!(members && IsSurelyFalse(restriction, *members))) {
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp());
    arguments->SetPair(restriction, group);
    const XiDbRange range = table->MakeRange(*arguments);
    found = range && range->First(*current);
  }
  if (found && GetSavedRow()) {
    ListDifferences(*current, *GetSavedRow(), changed);
    GetSavedRow()->CopyValuesFrom(*current);
  }
  if (!found) {
    const XiDbIndex index = table->GetIndexCount() > 0 ? table->IndexAt(0) : XiDbIndex();
    const int32_t position =
        index && index->FieldCount() > 0 ? SelectedFieldPosition(index->IndexFieldAt(0).GetField()->GetPosition()) : -1;
    const XiDbColumn key = current->GetColumn(position);
    if (key && key->GetValue() && !key->GetValue()->IsNull())
      current->Clear();
  }
  ListDifferences(*current, *previousValues_, changed);
}

bool XiDbExpressionAccessRowImp::ConditionHolds() const {
  if (!boundCondition_)
    return true;
  const XiResVariableContext empty(new XiResVariableContextImp());
  return boundCondition_->Evaluate(*empty).AsBool();
}

bool XiDbExpressionAccessRowImp::FixedValuesChanged() {
  const XiResVariableContext empty(new XiResVariableContextImp());
  for (int32_t index = 0; index < FixedFieldCount() && index < FixedValueCount(); ++index) {
    const XiExpr& value = FixedValueAt(index);
    const XiValue result = value ? value->Evaluate(*empty) : XiValue();
    const XiDbColumn column = GetRow() ? GetRow()->GetColumn(SelectedFieldPosition(FixedFieldAt(index)->GetPosition()))
                                       : XiDbColumn();
    if (!column || result.Get() != column->GetValue().Get())
      return true;
  }
  return false;
}

void XiDbExpressionAccessRowImp::OnMasterChanged() {
  if (!ConditionHolds() || FixedValuesChanged()) {
    XiVariableList changed;
    Refetch(changed);
  }
  PropagateChange();
}

void XiDbExpressionAccessRowImp::OnSourceChanged() {
  XiVariableList changed;
  Refetch(changed);
  PropagateChange();
}

void XiDbExpressionAccessRowImp::CollectChanges(XiVariableList& changed) {
  if (!ConditionHolds() && GetRow()) {
    Refetch(changed);
    const XiDbRow& saved = GetSavedRow();
    for (int32_t index = 0; index < GetRow()->GetColumnCount(); ++index) {
      const XiValue value = GetRow()->ColumnAt(index)->GetValue();
      if (!saved || Differ(value, saved->GetColumn(index) ? saved->ColumnAt(index)->GetValue() : XiValue()))
        changed.Append(GetRow()->ColumnAt(index)->GetVariable());
    }
  }
  XiDbAccessRowImp::CollectChanges(changed);
}

void XiDbExpressionAccessRowImp::AddOrderColumns(XiDbSortOrderImp& order, int32_t rowIndex) {
  const XiDbKey key = GetTable() ? GetTable()->GetPrimaryKey() : XiDbKey();
  if (!key)
    return;
  std::vector<const XiDbFieldImp*> fields;
  for (int32_t index = 0; index < key->FieldCount(); ++index)
    fields.push_back(key->FieldAt(index));
  // The fields the condition fixes by equality, through AND nodes only.
  std::vector<XiExpr> pending{boundCondition_};
  while (!pending.empty()) {
    const XiExpr node = pending.back();
    pending.pop_back();
    if (!node)
      continue;
    if (node->GetOperator() == XiExprOperator::And) {
      pending.push_back(node->GetOperand(1));
      pending.push_back(node->GetOperand(0));
      continue;
    }
    if (node->GetOperator() != XiExprOperator::Equal)
      continue;
    for (int32_t side = 0; side < 2; ++side) {
      XiString head;
      XiString rest;
      if (!SplitReference(node->GetOperand(side), head, rest) || head.Compare(GetName(), 1) != 0)
        continue;
      for (auto field = fields.begin(); field != fields.end(); ++field) {
        if ((*field)->GetName().Compare(rest, 1) == 0) {
          fields.erase(field);
          break;
        }
      }
    }
  }
  for (const XiDbFieldImp* field : fields)
    order.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(rowIndex, field->GetPosition(), false)));
}

void XiDbExpressionAccessRowImp::SetTable(XiDbTableImp* table) {
  if (table != GetTable())
    LeaveTable();
  XiDbAccessRowImp::SetTable(table);
}

XiDbAccessRowImp* XiDbExpressionAccessRowImp::CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) {
  const XiHandle<XiDbExpressionAccessRowImp> clone(new XiDbExpressionAccessRowImp(*this, master));
  group.AddAccessRow(XiDbAccessRow(clone.Get()), XiError());
  if (boundCondition_) {
    // The clone reads the columns of its own group.
    const XiExpr condition = boundCondition_->Clone();
    condition->RebindVariables(group.GetContext());
    clone->conditionSource_ = condition;
    clone->boundCondition_ = condition;
  }
  return clone.Get();
}

bool XiDbExpressionAccessRowImp::ResolveTable(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved) {
  XiDbTableImp* table = GetTable();
  if (!table || unresolved.FindTable(table->GetName()).Get() != table)
    return false;
  LeaveTable();
  return XiDbAccessRowImp::ResolveTable(unresolved, resolved);
}

XiDbExpressionAccessRowClientImp::XiDbExpressionAccessRowClientImp(XiDbAccessRowImp* row)
    : row_(row && row->IsKindOf(XiDbExpressionAccessRowImp::StaticClassId())
               ? static_cast<XiDbExpressionAccessRowImp*>(row)
               : nullptr) {}
