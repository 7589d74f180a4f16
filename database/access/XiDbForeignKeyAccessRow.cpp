#include "database/access/XiDbForeignKeyAccessRow.h"

#include "core/XiResVariableContext.h"
#include "core/XiVariableList.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"
#include "database/model/XiDbUnresolved.h"

XI_DEFINE_IDENTITY(XiDbForeignKeyAccessRowImp)

namespace {

bool InPlaceholder(const XiDbTableImp* table) {
  const XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  return database && database->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId());
}

//! Values differ with nulls first and two nulls equal.
bool Differ(const XiValue& a, const XiValue& b) {
  if (!a || !b)
    return a.Get() != b.Get();
  return a->Compare(*b, 1) != 0;
}

//! The first index of the table (its primary key's, when it has one).
XiDbIndex FirstIndex(const XiDbTableImp* table) {
  return table && table->GetIndexCount() > 0 ? table->IndexAt(0) : XiDbIndex();
}

} // namespace

XiDbForeignKeyAccessRowImp::XiDbForeignKeyAccessRowImp(const XiString& name, const XiDbAccessRow& master,
                                                       const XiDbForeignKey& foreignKey)
    : XiDbAccessRowImp(name, foreignKey ? foreignKey->GetReferencedTable() : nullptr), foreignKey_(foreignKey),
      master_(master.Get()) {
  NoteKeyPending();
  if (name.IsEmpty() && master_ && foreignKey_ && master_->GetTable() == foreignKey_->GetOwningTable())
    (void)SetName(name); // the parent direction keeps the name it was given
  Attach(name.IsEmpty());
}

XiDbForeignKeyAccessRowImp::XiDbForeignKeyAccessRowImp(const XiDbForeignKeyAccessRowImp& source,
                                                       const XiDbAccessRow& newMaster)
    : XiDbAccessRowImp(source), foreignKey_(source.foreignKey_), master_(newMaster.Get()),
      childDirection_(source.childDirection_) {
  NoteKeyPending();
  Attach(false);
}

void XiDbForeignKeyAccessRowImp::NoteKeyPending() {
  if (foreignKey_ && (InPlaceholder(foreignKey_->GetOwningTable()) || InPlaceholder(foreignKey_->GetReferencedTable())))
    NotePendingFirst();
}

void XiDbForeignKeyAccessRowImp::Attach(bool takeTableName) {
  if (!master_ || !foreignKey_)
    return;
  XiDbTableImp* owning = foreignKey_->GetOwningTable();
  childDirection_ = master_->GetTable() == owning ? 0 : 1;
  if (childDirection_) {
    SetTable(owning);
    if (takeTableName && owning)
      (void)SetName(owning->GetName());
  }
  BuildJoinCondition();
  master_->AddDependent(XiDbAccessRow(this));
}

void XiDbForeignKeyAccessRowImp::BuildJoinCondition() {
  if (!master_ || !foreignKey_)
    return;
  joinCondition_ = childDirection_ ? foreignKey_->MakeAccessRowJoinCondition(*master_, *this)
                                   : foreignKey_->MakeAccessRowJoinCondition(*this, *master_);
}

XiExpr XiDbForeignKeyAccessRowImp::GetRestriction() {
  const XiExpr base = XiDbAccessRowImp::GetRestriction();
  if (!base)
    return joinCondition_;
  if (!joinCondition_)
    return base;
  return joinCondition_.MakeAnd(base);
}

bool XiDbForeignKeyAccessRowImp::DependsOn(const XiDbAccessRowImp& other) const {
  return master_ && (&other == master_ || master_->DependsOn(other));
}

void XiDbForeignKeyAccessRowImp::AddOrderColumns(XiDbSortOrderImp& order, int32_t rowIndex) {
  const XiDbKey key = childDirection_ && GetTable() ? GetTable()->GetPrimaryKey() : XiDbKey();
  if (!key || !foreignKey_)
    return;
  for (int32_t index = 0; index < key->FieldCount(); ++index) {
    const XiDbFieldImp* field = key->FieldAt(index);
    bool skipped = false;
    for (int32_t fixed = 0; fixed < FixedFieldCount() && !skipped; ++fixed)
      skipped = FixedFieldAt(fixed).Get() == field;
    for (int32_t keyField = 0; keyField < foreignKey_->FieldCount() && !skipped; ++keyField)
      skipped = (*foreignKey_->GetFields().SlotAt(keyField))->GetField()->GetPosition() == field->GetPosition();
    if (!skipped)
      order.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(rowIndex, field->GetPosition(), false)));
  }
}

XiDbAccessRowImp* XiDbForeignKeyAccessRowImp::CloneInto(const XiDbAccessRow& master, XiDbRowGroupImp& group) {
  const XiDbAccessRow clone(new XiDbForeignKeyAccessRowImp(*this, master));
  group.AddAccessRow(clone, XiError());
  return clone.Get();
}

int32_t XiDbForeignKeyAccessRowImp::KeyPairCount() const {
  const XiDbIndex parentIndex = FirstIndex(foreignKey_ ? foreignKey_->GetReferencedTable() : nullptr);
  if (!parentIndex || !master_)
    return 0;
  return std::min(foreignKey_->FieldCount(), parentIndex->FieldCount());
}

XiValue XiDbForeignKeyAccessRowImp::ValueOf(const XiDbAccessRowImp& accessRow, const XiDbFieldImp* field) {
  if (!field || !accessRow.GetRow())
    return XiValue();
  const XiDbColumn column = accessRow.GetRow()->GetColumn(accessRow.SelectedFieldPosition(field->GetPosition()));
  return column ? column->GetValue() : XiValue();
}

XiValue XiDbForeignKeyAccessRowImp::ChildSide(int32_t pair) const {
  const XiDbFieldImp* field = (*foreignKey_->GetFields().SlotAt(pair))->GetField().Get();
  return ValueOf(childDirection_ ? static_cast<const XiDbAccessRowImp&>(*this) : *master_, field);
}

XiValue XiDbForeignKeyAccessRowImp::ParentSide(int32_t pair) const {
  const XiDbFieldImp* field = FirstIndex(foreignKey_->GetReferencedTable())->IndexFieldAt(pair).GetField().Get();
  return ValueOf(childDirection_ ? *master_ : static_cast<const XiDbAccessRowImp&>(*this), field);
}

bool XiDbForeignKeyAccessRowImp::FixedValuesChanged() {
  const XiResVariableContext empty(new XiResVariableContextImp());
  for (int32_t index = 0; index < FixedFieldCount() && index < FixedValueCount(); ++index) {
    const XiExpr& value = FixedValueAt(index);
    const XiValue result = value ? value->Evaluate(*empty) : XiValue();
    if (result.Get() != ValueOf(*this, FixedFieldAt(index).Get()).Get())
      return true;
  }
  return false;
}

void XiDbForeignKeyAccessRowImp::OnMasterChanged() {
  bool refetch = false;
  for (int32_t pair = 0; pair < KeyPairCount() && !refetch; ++pair)
    refetch = Differ(ChildSide(pair), ParentSide(pair));
  if (refetch || FixedValuesChanged()) {
    XiVariableList changed;
    Refetch(changed);
  }
  PropagateChange();
}

void XiDbForeignKeyAccessRowImp::CollectChanges(XiVariableList& changed) {
  bool refetch = false;
  for (int32_t pair = 0; pair < KeyPairCount() && !refetch; ++pair) {
    const XiValue masterSide = childDirection_ ? ParentSide(pair) : ChildSide(pair);
    const XiValue ownSide = childDirection_ ? ChildSide(pair) : ParentSide(pair);
    refetch = changed.ContainsValueOf(masterSide) && Differ(masterSide, ownSide);
  }
  if (refetch && GetRow()) {
    Refetch(changed);
    const XiDbRow& current = GetRow();
    const XiDbRow& saved = GetSavedRow();
    for (int32_t index = 0; index < current->GetColumnCount(); ++index) {
      const XiDbColumn before = saved ? saved->GetColumn(index) : XiDbColumn();
      if (!before || Differ(current->ColumnAt(index)->GetValue(), before->GetValue()))
        changed.Append(current->ColumnAt(index)->GetVariable());
    }
  }
  XiDbAccessRowImp::CollectChanges(changed);
}

void XiDbForeignKeyAccessRowImp::Refetch(XiVariableList& changed) {
  XiDbTableImp* table = GetTable();
  const XiDbRow& current = GetRow();
  if (!table || !current)
    return;
  const XiDbRowGroup group(new XiDbRowGroupImp(XiDbAccessRow(this)));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp());
  arguments->SetPair(GetRestriction(), group);
  const XiDbRange range = table->MakeRange(*arguments);
  const XiDbRow kept = XiDbRowImp::MakeCopyWithValues(*current);
  const bool found = range && range->First(*current);
  if (!found) {
    current->CopyValuesFrom(*kept);
    const XiDbFieldImp* keyField = nullptr;
    if (childDirection_ && foreignKey_ && foreignKey_->FieldCount() > 0)
      keyField = (*foreignKey_->GetFields().SlotAt(0))->GetField().Get();
    else if (!childDirection_ && FirstIndex(table) && FirstIndex(table)->FieldCount() > 0)
      keyField = FirstIndex(table)->IndexFieldAt(0).GetField().Get();
    const XiValue key = ValueOf(*this, keyField);
    if (key && !key->IsNull()) {
      current->Clear(); // the row showed a record that no longer matches
      if (GetSavedRow())
        GetSavedRow()->Clear();
    }
  }
  if (GetSavedRow())
    GetSavedRow()->CopyValuesFrom(*current);
  for (int32_t index = 0; index < current->GetColumnCount(); ++index) {
    if (Differ(current->ColumnAt(index)->GetValue(), kept->ColumnAt(index)->GetValue()))
      changed.Append(current->ColumnAt(index)->GetVariable());
  }
}

void XiDbForeignKeyAccessRowImp::AssignFixedValues(XiExprContextImp& context) {
  XiDbAccessRowImp::AssignFixedValues(context);
  const XiDbTableImp* masterTable = childDirection_ && master_ ? master_->GetTable() : nullptr;
  const XiDbKey masterKey = masterTable ? masterTable->GetPrimaryKey() : XiDbKey();
  if (!masterKey || !foreignKey_)
    return;
  for (int32_t index = 0; index < foreignKey_->FieldCount() && index < masterKey->FieldCount(); ++index) {
    const XiValue own = ValueOf(*this, (*foreignKey_->GetFields().SlotAt(index))->GetField().Get());
    const XiValue parent = ValueOf(*master_, masterKey->FieldAt(index));
    if (own && parent)
      own->CopyFrom(*parent);
  }
}

void XiDbForeignKeyAccessRowImp::CopyKeyToMaster(XiExprContextImp& context) {
  const XiDbKey ownKey = !childDirection_ && master_ && GetTable() ? GetTable()->GetPrimaryKey() : XiDbKey();
  if (!ownKey || !foreignKey_)
    return;
  for (int32_t index = 0; index < foreignKey_->FieldCount() && index < ownKey->FieldCount(); ++index) {
    const XiValue target = ValueOf(*master_, (*foreignKey_->GetFields().SlotAt(index))->GetField().Get());
    const XiValue own = ValueOf(*this, ownKey->FieldAt(index));
    if (target && own)
      target->CopyFrom(*own);
  }
}

bool XiDbForeignKeyAccessRowImp::ResolveTable(XiDbDatabaseImp& unresolved, XiDbDatabaseImp& resolved) {
  const bool table = XiDbAccessRowImp::ResolveTable(unresolved, resolved);
  const bool key = !foreignKey_ || foreignKey_->RebindToDatabase(unresolved, resolved);
  return table && key;
}
