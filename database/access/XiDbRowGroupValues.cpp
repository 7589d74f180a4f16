// Row-group values, change detection, saving and client registration.
#include "database/access/XiDbRowGroup.h"

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"
#include "database/model/XiDbTable.h"

#include <algorithm>
#include <vector>

namespace {

bool IsNullAt(const XiDbRowImp& row, int32_t position) {
  const XiDbColumn column = row.GetColumn(position);
  return !column || !column->GetValue() || column->GetValue()->IsNull();
}

bool HasChanged(const XiDbAccessRowImp& row) {
  return row.GetRow() && row.GetSavedRow() && row.GetRow()->CompareValues(*row.GetSavedRow()) != 0;
}

//! Copies the values of the other group's rows (current or saved) index by index.
template <class Pick, class Copy>
void CopyRows(XiDbRowGroupImp& target, const XiDbRowGroupImp& source, Pick pick, Copy copy) {
  if (&target == &source)
    return;
  const int32_t count = std::min(target.AccessRowCount(), source.AccessRowCount());
  for (int32_t index = 0; index < count; ++index) {
    const XiDbRow& mine = target.AccessRowAt(index)->GetRow();
    const XiDbRow& theirs = pick(*source.AccessRowAt(index));
    if (mine && theirs)
      copy(*mine, *theirs);
  }
}

//! The transactions of one save: one per database, all committed or all rolled back,
//! so that a failed save leaves no half-written record group behind.
class SaveTransactions {
public:
  bool Begin(XiDbTableImp& table) {
    XiDbDatabaseImp* database = table.GetDatabase();
    if (!database || std::find(databases_.begin(), databases_.end(), database) != databases_.end())
      return true;
    if (!database->BeginTransaction(false)) {
      table.ReportError(database->GetErrorRef()->GetCode(), database->GetErrorRef()->GetMessage());
      return false;
    }
    databases_.push_back(database);
    return true;
  }
  void Finish(bool commit) {
    for (auto database = databases_.rbegin(); database != databases_.rend(); ++database)
      (void)(commit ? (*database)->CommitTransaction(true) : (*database)->RollbackTransaction());
    databases_.clear();
  }

private:
  std::vector<XiDbDatabaseImp*> databases_; //!< not counted: the tables' databases outlive the save
};

} // namespace

void XiDbRowGroupImp::CopyValuesFrom(const XiDbRowGroupImp& other) {
  CopyRows(*this, other, [](const XiDbAccessRowImp& row) -> const XiDbRow& { return row.GetRow(); },
           [](XiDbRowImp& mine, const XiDbRowImp& theirs) { mine.CopyValuesFrom(theirs); });
}

void XiDbRowGroupImp::CopyChangedValuesFrom(const XiDbRowGroupImp& other) {
  CopyRows(*this, other, [](const XiDbAccessRowImp& row) -> const XiDbRow& { return row.GetRow(); },
           [](XiDbRowImp& mine, const XiDbRowImp& theirs) { mine.CopyChangedValuesFrom(theirs); });
}

void XiDbRowGroupImp::CopySavedValuesFrom(const XiDbRowGroupImp& other) {
  CopyRows(*this, other, [](const XiDbAccessRowImp& row) -> const XiDbRow& { return row.GetSavedRow(); },
           [](XiDbRowImp& mine, const XiDbRowImp& theirs) { mine.CopyValuesFrom(theirs); });
}

void XiDbRowGroupImp::SetMainRowValues(const XiDbRowImp& row) {
  if (AccessRowCount() == 0)
    return;
  AccessRowAt(0)->SetRowValues(row);
  AccessRowAt(0)->PropagateChange();
}

void XiDbRowGroupImp::AssignMainFrom(const XiDbAccessRowImp& accessRow) {
  if (AccessRowCount() == 0)
    return;
  AccessRowAt(0)->AssignFrom(accessRow);
  AccessRowAt(0)->PropagateChange();
}

void XiDbRowGroupImp::PropagateMainChange() {
  if (AccessRowCount() > 0)
    AccessRowAt(0)->PropagateChange();
}

void XiDbRowGroupImp::PropagateMainChangeExcept(const XiDbDatabaseImp* database, XiClassId tableClass) {
  if (AccessRowCount() > 0)
    AccessRowAt(0)->PropagateChangeExcept(database, tableClass);
}

void XiDbRowGroupImp::CollectMainChanges(XiVariableList& changed) {
  if (AccessRowCount() > 0)
    AccessRowAt(0)->CollectChanges(changed);
}

void XiDbRowGroupImp::EnsureSavedRows() {
  for (int32_t index = 0; index < AccessRowCount(); ++index) {
    if (!AccessRowAt(index)->GetSavedRow())
      AccessRowAt(index)->EnsureSavedRow();
  }
}

void XiDbRowGroupImp::SaveOriginalValues() {
  for (int32_t index = 0; index < AccessRowCount(); ++index) {
    const XiDbAccessRowImp& row = *AccessRowAt(index);
    if (row.GetSavedRow() && row.GetRow())
      row.GetSavedRow()->CopyValuesFrom(*row.GetRow());
  }
}

bool XiDbRowGroupImp::HasChanges() const {
  if (AccessRowCount() == 0 || !AccessRowAt(0)->GetSavedRow())
    return false;
  return HasChangesInAnyRow();
}

bool XiDbRowGroupImp::HasChangesInAnyRow() const {
  for (int32_t index = 0; index < AccessRowCount(); ++index) {
    if (HasChanged(*AccessRowAt(index)))
      return true;
  }
  return false;
}

bool XiDbRowGroupImp::WriteAccessRow(XiDbAccessRowImp& accessRow) {
  XiDbTableImp& table = *accessRow.GetTable();
  const XiDbKey key = table.GetPrimaryKey();
  XiDbFieldImp* keyField = key && key->FieldCount() > 0 ? key->FieldAt(0) : nullptr;
  if (!keyField) {
    // Without a key the record to update cannot be told from a new one.
    table.ReportError(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgNoPrimaryKey));
    return false;
  }
  const int32_t position = accessRow.SelectedFieldPosition(keyField->GetPosition());
  XiDbRowImp& row = *accessRow.GetRow();
  XiDbRowImp& saved = *accessRow.GetSavedRow();
  const bool exists = !IsNullAt(saved, position);
  if (!exists && context_)
    accessRow.AssignFixedValues(*context_);
  const bool generated = !exists && (key->IsSequential() || key->IsIdentity());
  // Skipping the write and answering success would lose the edit unseen.
  if (!generated && IsNullAt(row, position)) {
    table.ReportError(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgKeyValueMissing, key->GetName().GetText()));
    return false;
  }
  if (exists)
    return table.UpdateRow(saved, row);
  if (!table.InsertRow(row, false))
    return false;
  if (context_)
    accessRow.CopyKeyToMaster(*context_);
  return true;
}

bool XiDbRowGroupImp::SaveChanges() {
  SaveTransactions transactions;
  // Each row is tested when its turn comes: a row written before it may have
  // copied its new key into it.
  for (int32_t index = AccessRowCount() - 1; index >= 0; --index) {
    XiDbAccessRowImp* row = AccessRowAt(index).Get();
    if (!row->GetTable() || !HasChanged(*row))
      continue;
    if (transactions.Begin(*row->GetTable()) && WriteAccessRow(*row))
      continue;
    // The reason is held aside during the rollback: the tables' clients it
    // tells read again, and a reader would take a pending error for its own.
    // Afterwards it goes back to its table and to the main table, where
    // callers look for it, so that nothing the rollback reports hides it.
    XiDbTableImp* table = row->GetTable();
    const XiError failed = table->GetErrorRef();
    const int32_t code = failed->GetCode();
    const XiString message = failed->GetMessage();
    failed->Clear();
    transactions.Finish(false);
    table->ReportError(code, message);
    XiDbTableImp* main = GetMainTable();
    if (main && main != table)
      main->ReportError(code, message);
    return false;
  }
  transactions.Finish(true);
  return true;
}

void XiDbRowGroupImp::AddClient(const XiHandle<XiDbClientImp>& client) {
  XiDbTableImp* main = GetMainTable();
  if (!main || !client)
    return;
  std::vector<XiDbTableImp*> handled{main};
  main->AddClient(client, GetMainRow(), XiExpr(), XiDbAccessRowImp::kRelationMany);
  for (int32_t index = 1; index < AccessRowCount(); ++index) {
    const XiDbAccessRowImp& row = *AccessRowAt(index);
    XiDbTableImp* table = row.GetTable();
    if (!table || !row.GetRow() || std::find(handled.begin(), handled.end(), table) != handled.end())
      continue;
    table->AddClient(client, row.GetRow(), XiExpr(), row.GetRelationKind());
    handled.push_back(table);
  }
}

void XiDbRowGroupImp::RemoveClient(const XiDbClientImp* client) {
  for (int32_t index = 0; index < AccessRowCount(); ++index) {
    if (XiDbTableImp* table = AccessRowAt(index)->GetTable())
      table->RemoveClient(client);
  }
}

bool XiDbRowGroupImp::IsAffectedBy(XiExprContextImp& context) {
  for (int32_t index = 0; index < AccessRowCount(); ++index) {
    const XiExpr restriction = AccessRowAt(index)->GetRestriction();
    if (!restriction)
      continue;
    const XiValue result = restriction->Evaluate(context);
    if (result && !result->IsNull() && result.AsBool())
      return true;
  }
  return false;
}
