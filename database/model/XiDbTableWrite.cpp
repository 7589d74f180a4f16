// Record writes of every table: insert, update and delete with their checks,
// the foreign-key and record-set rules on related records, and logging with
// the database's transaction.
//
//   opening:  write-protected -> true, nothing written
//             not in a transaction -> 204 / 2059 (or the database's error)
//   insert:   integrity check, validate, driver insert, post-change, log
//   update:   integrity check, validate, re-read on shared databases,
//             driver update, update rules of the referencing keys, log
//   delete:   integrity check, record-set rules, delete rules, driver delete, log
//
// A rule that fails (a restrict rule, or a cascaded write of a related record
// that is refused) ends the write: the transaction level it ran in is rolled
// back with the changes already made to related records, and the write
// answers false, so no child is left pointing at a parent that is not there.
#include "database/model/XiDbTable.h"

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbMessages.h"

#include <memory>
#include <vector>

namespace {

XiClassId& MemoryTableId() {
  static XiClassId id;
  return id;
}

//! A column that is missing or null counts as having no value.
bool IsEmptyAt(const XiDbRowImp& row, int32_t position) {
  const XiDbColumn column = row.GetColumn(position);
  if (!column)
    return true;
  const XiValue value = column->GetValue();
  return !value || value->IsNull();
}

int32_t PositionOf(const XiDbFieldImp* field) { return field ? field->GetPosition() : -1; }

int32_t FieldPosition(const XiDbIndexFieldList& fields, int32_t index) {
  return PositionOf((*fields.SlotAt(index))->GetField().Get());
}

//! Every record of the range, copied: rules write to the table they walk.
std::vector<XiDbRow> CollectRecords(XiDbRangeImp* range, XiDbRowImp& target) {
  std::vector<XiDbRow> records;
  if (!range)
    return records;
  for (bool found = range->First(target); found; found = range->Next(target))
    records.push_back(XiDbRowImp::MakeCopyWithValues(target));
  return records;
}

} // namespace

XiClassId XiDbTableImp::MemoryTableClassId() { return MemoryTableId(); }

void XiDbTableImp::SetMemoryTableClassId(XiClassId id) { MemoryTableId() = id; }

// The three writes ------------------------------------------------------------------------

bool XiDbTableImp::EnsureTransaction() {
  if (!database_)
    return true;
  // Memory tables keep their changes themselves and need no driver level.
  if (database_->IsInTransaction(!IsKindOf(MemoryTableClassId())))
    return true;
  const XiError& databaseError = database_->GetErrorRef();
  if (databaseError->HasError())
    ReportError(databaseError->GetCode(), databaseError->GetMessage());
  else
    ReportError(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgNoTransaction));
  return false;
}

bool XiDbTableImp::InsertRow(XiDbRowImp& row, bool keepGivenKey) {
  if (IsWriteProtected())
    return true;
  if (!EnsureTransaction())
    return false;
  // The saved copy is only ever read by the integrity rules' undo.
  const XiDbRow saved = integrityCheck_ ? XiDbRowImp::MakeCopyWithValues(row) : XiDbRow();
  if (integrityCheck_ && !integrityCheck_->CheckInsert(*this, row))
    return false;
  if (!ValidateRow(row, true) || !DriverInsert(row, keepGivenKey)) {
    if (integrityCheck_)
      (void)integrityCheck_->UndoInsert(*this, *saved); // the undo's answer changes nothing here
    return false;
  }
  if (postProcessing_)
    (void)postProcessing_->AfterInsert(row); // its answer is not used
  FinishWrite(kChangeInsert, nullptr, &row, XiHandleBase());
  return true;
}

bool XiDbTableImp::UpdateRow(XiDbRowImp& oldRow, XiDbRowImp& newRow) {
  if (IsWriteProtected())
    return true;
  if (!EnsureTransaction())
    return false;
  const XiDbRow savedOld = integrityCheck_ ? XiDbRowImp::MakeCopyWithValues(oldRow) : XiDbRow();
  const XiDbRow savedNew = integrityCheck_ ? XiDbRowImp::MakeCopyWithValues(newRow) : XiDbRow();
  if (integrityCheck_ && !integrityCheck_->CheckUpdate(*this, oldRow, newRow))
    return false;
  const int32_t level = database_ ? database_->GetTransactionLevel() : 0;
  const bool written = ValidateRow(newRow, false) && RefreshBeforeUpdate(oldRow) && DriverUpdate(oldRow, newRow);
  if (written && ApplyUpdateRules(oldRow, newRow)) {
    if (postProcessing_)
      (void)postProcessing_->AfterUpdate(oldRow, newRow); // its answer is not used
    FinishWrite(kChangeUpdate, &oldRow, &newRow, XiHandleBase());
    return true;
  }
  if (written) {
    // The record itself was rewritten before its children's rules failed.
    const XiDbTableChange ownChange(kChangeUpdate, this, &oldRow, &newRow, XiHandleBase());
    TakeBackWrite(&ownChange, level);
  }
  if (integrityCheck_)
    (void)integrityCheck_->UndoUpdate(*this, *savedOld, *savedNew); // the undo's answer changes nothing here
  return false;
}

bool XiDbTableImp::DeleteRow(XiDbRowImp& row, const XiHandleBase& source) {
  if (IsWriteProtected())
    return true;
  if (!EnsureTransaction())
    return false;
  const XiDbRow saved = integrityCheck_ ? XiDbRowImp::MakeCopyWithValues(row) : XiDbRow();
  if (integrityCheck_ && !integrityCheck_->CheckDelete(*this, row))
    return false;
  const int32_t level = database_ ? database_->GetTransactionLevel() : 0;
  const bool rulesApplied = ApplySetDeleteRules(row) && ApplyDeleteRules(row);
  if (!rulesApplied)
    TakeBackWrite(nullptr, level);
  if (!rulesApplied || !DriverDelete(row)) {
    if (integrityCheck_)
      (void)integrityCheck_->UndoDelete(*this, *saved); // the undo's answer changes nothing here
    return false;
  }
  if (postProcessing_)
    (void)postProcessing_->AfterDelete(row); // its answer is not used
  FinishWrite(kChangeDelete, &row, nullptr, source);
  return true;
}

bool XiDbTableImp::RefreshBeforeUpdate(XiDbRowImp& oldRow) {
  if (!database_ || !database_->IsShared())
    return true;
  if (!CheckKeyValuesPresent(oldRow))
    return false;
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(oldRow);
  if (GetIndexCount() == 0 || !ReadByKey(*IndexAt(0), oldRow, *stored, true))
    return false;
  // Clients see the record as another user stored it before it is overwritten.
  if (stored->CompareValues(oldRow) != 0)
    NotifyClients(XiDbTableChange(kChangeUpdate, this, &oldRow, stored.Get(), XiHandleBase()));
  return true;
}

void XiDbTableImp::FinishWrite(int32_t kind, const XiDbRowImp* oldRow, const XiDbRowImp* newRow,
                               const XiHandleBase& source) {
  if (!database_)
    return;
  MarkDatabaseChanged();
  // A collecting transaction tells the clients one refresh of the table at its end, yet every
  // change is logged too, so that a rollback takes it back.
  (void)RegisterWithTransaction();
  database_->LogChange(std::make_unique<XiDbTableChange>(kind, this, oldRow, newRow, source));
}

bool XiDbTableImp::RegisterWithTransaction() {
  if (!database_)
    return true;
  if (!database_->IsInTransaction(false) || !database_->WantsTableRefreshRecords())
    return false;
  if (transactionMark_)
    return true;
  transactionMark_ = 1;
  database_->LogChange(std::make_unique<XiDbTableChange>(kChangeRefresh, this, nullptr, nullptr, XiHandleBase()));
  return true;
}

void XiDbTableImp::TakeBackWrite(const XiDbTableChange* ownChange, int32_t level) {
  if (!database_ || database_->GetTransactionLevel() != level) {
    // A restrict rule has rolled the level back already; this table's own
    // change was not logged yet, so it is taken back here.
    if (ownChange)
      UndoChange(*ownChange);
    return;
  }
  // Logged last, the own change is taken back first, before its children's.
  if (ownChange)
    database_->LogChange(std::make_unique<XiDbTableChange>(ownChange->GetKind(), this, ownChange->GetOldRow().Get(),
                                                           ownChange->GetNewRow().Get(), XiHandleBase()));
  (void)database_->RollbackTransaction(); // the level's changes are gone either way
}

void XiDbTableImp::TakeOverError(const XiDbTableImp& child) {
  if (&child != this && child.GetErrorRef()->HasError())
    (void)child.GetErrorRef()->ReportTo(error_); // a failed replay leaves the child's report where it is
}

// Validation --------------------------------------------------------------------------------

bool XiDbTableImp::ValidateRow(XiDbRowImp& row, bool forInsert) {
  for (int32_t keyIndex = 0; keyIndex < keys_.Count(); ++keyIndex) {
    const XiDbKeyImp& key = **keys_.SlotAt(keyIndex);
    if (forInsert && (key.IsSequential() || key.IsIdentity()) && numberKeysOnInsert_)
      continue; // the driver numbers it
    for (int32_t index = 0; index < key.FieldCount(); ++index) {
      if (!IsEmptyAt(row, PositionOf(key.FieldAt(index))))
        continue;
      ReportError(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgKeyValueMissing, key.GetName().GetText()));
      return false;
    }
  }
  const XiDbKey primary = GetPrimaryKey();
  const XiDbFieldImp* automatic =
      primary && primary->FieldCount() > 0 && (primary->IsSequential() || primary->IsIdentity())
          ? primary->FieldAt(0)
          : nullptr;
  for (int32_t index = 0; index < fields_.Count(); ++index) {
    const XiDbFieldImp& field = *FieldAt(index);
    if (field.GetAllowNull() || &field == automatic || !IsEmptyAt(row, field.GetPosition()))
      continue;
    ReportError(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgRequiredField, field.GetName().GetText()));
    return false;
  }
  if (!database_ || database_->EnforcesReferences())
    return true;
  for (int32_t keyIndex = 0; keyIndex < foreignKeys_.Count(); ++keyIndex) {
    XiDbForeignKeyImp& foreignKey = **foreignKeys_.SlotAt(keyIndex);
    bool allEmpty = true;
    for (int32_t index = 0; allEmpty && index < foreignKey.FieldCount(); ++index)
      allEmpty = IsEmptyAt(row, FieldPosition(foreignKey.GetFields(), index));
    if ((foreignKey.GetNullsAllowed() && allEmpty) || !checkForeignKeys_)
      continue;
    // A parent table not linked yet means the definitions are still arriving:
    // the parent checks end here and the keys after this one are not tested.
    const XiDbRowGroup group = foreignKey.GetReferencedRowGroup();
    if (!group)
      return true;
    XiDbTableImp* parent = foreignKey.GetReferencedTable();
    const XiDbRow parentRow = group->GetMainRow();
    if (!parent || !parentRow)
      continue;
    XiDbRangeArgumentsImp arguments;
    arguments.SetPair(foreignKey.MakeJoinCondition(*parentRow, row), group);
    const XiDbRange range = parent->MakeRange(arguments);
    if (range && range->First(*parentRow))
      continue;
    ReportError(xidb::kCodeRefusedWrite, foreignKey.GetMissingParentText(row));
    return false;
  }
  return true;
}

bool XiDbTableImp::CheckKeyValuesPresent(const XiDbRowImp& row) {
  for (int32_t keyIndex = 0; keyIndex < keys_.Count(); ++keyIndex) {
    const XiDbKeyImp& key = **keys_.SlotAt(keyIndex);
    for (int32_t index = 0; index < key.FieldCount(); ++index) {
      if (!IsEmptyAt(row, PositionOf(key.FieldAt(index))))
        continue;
      ReportError(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgNoKeyValue, key.GetName().GetText()));
      return false;
    }
  }
  return true;
}

// Rules on related records ------------------------------------------------------------------

bool XiDbTableImp::ApplyUpdateRules(const XiDbRowImp& oldRow, const XiDbRowImp& newRow) {
  if (!checkForeignKeys_ || HandlesReferentialActions())
    return true;
  const XiDbKey primary = GetPrimaryKey();
  bool keyChanged = false;
  for (int32_t index = 0; primary && !keyChanged && index < primary->FieldCount(); ++index) {
    const int32_t position = PositionOf(primary->FieldAt(index));
    const XiDbColumn before = oldRow.GetColumn(position);
    const XiDbColumn after = newRow.GetColumn(position);
    keyChanged = !before || !after || before->GetValue()->Compare(*after->GetValue(), kNullsFirst) != 0;
  }
  if (!keyChanged)
    return true;
  for (int32_t index = 0; index < referencingKeys_.Count(); ++index) {
    XiDbForeignKeyImp& foreignKey = **referencingKeys_.SlotAt(index);
    if (!ApplyReferencingRule(foreignKey, foreignKey.GetUpdateRule(), oldRow, &newRow))
      return false;
  }
  return true;
}

bool XiDbTableImp::ApplyDeleteRules(const XiDbRowImp& row) {
  if (!checkForeignKeys_ || HandlesReferentialActions())
    return true;
  for (int32_t index = 0; index < referencingKeys_.Count(); ++index) {
    XiDbForeignKeyImp& foreignKey = **referencingKeys_.SlotAt(index);
    if (!ApplyReferencingRule(foreignKey, foreignKey.GetDeleteRule(), row, nullptr))
      return false;
  }
  return true;
}

bool XiDbTableImp::ApplyReferencingRule(XiDbForeignKeyImp& foreignKey, int32_t rule, const XiDbRowImp& parentRow,
                                        const XiDbRowImp* newParentRow) {
  XiDbTableImp* child = foreignKey.GetOwningTable();
  if (!child || (rule != kRestrictRule && rule != kCascadeRule && rule != kSetNullRule))
    return true;
  const XiDbRowGroup group(new XiDbRowGroupImp(*child));
  const XiDbRow target = group->GetMainRow();
  XiDbRangeArgumentsImp arguments;
  arguments.SetPair(foreignKey.MakeJoinCondition(parentRow, *target), group);
  const XiDbRange range = child->MakeRange(arguments);
  if (rule == kRestrictRule) {
    if (!range || !range->First(*target))
      return true;
    ReportError(xidb::kCodeRefusedWrite, foreignKey.GetRestrictText());
    if (database_)
      (void)database_->RollbackTransaction(); // the refusal stands whatever the rollback answers
    return false;
  }
  const XiDbKey primary = GetPrimaryKey();
  const XiDbIndexFieldList& fields = foreignKey.GetFields();
  for (const XiDbRow& record : CollectRecords(range.Get(), *target)) {
    bool written = false;
    if (rule == kCascadeRule && !newParentRow) {
      written = child->DeleteRow(*record, XiHandleBase());
    } else {
      const XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*record);
      for (int32_t index = 0; index < fields.Count(); ++index) {
        const XiDbColumn column = changed->GetColumn(FieldPosition(fields, index));
        if (!column)
          continue;
        const XiDbColumn source = rule == kCascadeRule && primary && index < primary->FieldCount()
                                      ? newParentRow->GetColumn(PositionOf(primary->FieldAt(index)))
                                      : XiDbColumn();
        if (source)
          column->GetValue()->CopyFrom(*source->GetValue());
        else
          column->GetValue()->SetNull(true);
      }
      written = child->UpdateRow(*record, *changed);
    }
    if (!written) {
      TakeOverError(*child);
      return false;
    }
  }
  return true;
}

bool XiDbTableImp::ApplySetDeleteRules(XiDbRowImp& row) {
  for (int32_t index = 0; index < sets_.Count(); ++index) {
    XiDbSetImp& set = **sets_.SlotAt(index);
    const bool first = set.GetFirstTable() == this;
    const int32_t rule = first ? set.GetFirstDeleteRule() : set.GetSecondDeleteRule();
    XiDbTableImp* other = first ? set.GetSecondTable() : set.GetFirstTable();
    if (!other)
      continue;
    const XiDbRange range = set.MakeRelatedRange(row, !first);
    const XiDbRowGroup group(new XiDbRowGroupImp(*other));
    const XiDbRow target = group->GetMainRow();
    if (rule == kRestrictRule) {
      if (!range || !range->First(*target))
        continue;
      ReportError(xidb::kCodeRefusedWrite, xidb::Message(xidb::kMsgSetRestrict, set.GetName().GetText()));
      if (database_)
        (void)database_->RollbackTransaction(); // the refusal stands whatever the rollback answers
      return false;
    }
    if (rule != kCascadeRule && rule != kSetNullRule)
      continue;
    for (const XiDbRow& record : CollectRecords(range.Get(), *target)) {
      // The set keeps no answer worth acting on: a pair it cannot unlink is gone with the record.
      (void)(first ? set.Disconnect(row, *record) : set.Disconnect(*record, row));
      if (rule == kCascadeRule && !other->DeleteRow(*record, XiHandleBase())) {
        TakeOverError(*other);
        return false;
      }
    }
  }
  return true;
}
