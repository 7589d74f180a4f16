/*
 * Keeps stored changes in row groups of their own and writes them to the database again in either
 * direction. A changed row is undone through a second group with its two sets of values swapped,
 * an inserted row by deleting it.
 */
#include "client/browser/XiBrDelta.h"

#include "database/model/XiDbDatabase.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiBrDeltaRowChangeImp)
XI_DEFINE_IDENTITY(XiBrDeltaRowInsertImp)
XI_DEFINE_IDENTITY(XiBrDeltaRowGroupImp)

XiBrDeltaRowChangeImp::XiBrDeltaRowChangeImp(const XiDbRowGroupImp& changed)
    : change_(new XiDbRowGroupImp(changed)) {
  // The order matters, since old values reach the saved rows by way of the current ones: they are
  // put there, saved, then overwritten with the new. A field changed from 5 to 8 ends with 5 saved
  // and 8 current.
  change_->EnsureSavedRows();
  change_->CopySavedValuesFrom(changed);
  change_->SaveOriginalValues();
  change_->CopyValuesFrom(changed);
}

bool XiBrDeltaRowChangeImp::Undo() {
  if (!reverse_) {
    // The after-values become the saved rows, the before-values the current ones.
    reverse_ = XiDbRowGroup(new XiDbRowGroupImp(*change_));
    // Saving comes first, while the current rows still hold the after-values: for 5 changed to 8,
    // this group ends with 8 saved and 5 current. Later undos reuse it.
    reverse_->EnsureSavedRows();
    reverse_->SaveOriginalValues();
    reverse_->CopySavedValuesFrom(*change_);
  }
  return reverse_->SaveChanges();
}

bool XiBrDeltaRowChangeImp::Redo() {
  return change_->SaveChanges();
}

XiBrDeltaRowInsertImp::XiBrDeltaRowInsertImp(const XiDbRowGroupImp& inserted)
    : record_(new XiDbRowGroupImp(inserted)) {}

bool XiBrDeltaRowInsertImp::Undo() {
  return Write(false);
}

bool XiBrDeltaRowInsertImp::Redo() {
  return Write(true);
}

bool XiBrDeltaRowInsertImp::Write(bool insert) {
  XiDbTableImp* table = record_->GetMainTable();
  const XiDbRow row = record_->GetMainRow();
  XiDbDatabaseImp* database = table ? table->GetDatabase() : nullptr;
  if (!row || !database || !database->BeginTransaction(false))
    return false;
  const bool written = insert ? table->InsertRow(*row, true) : table->DeleteRow(*row, XiHandleBase());
  // A refused write is taken back rather than committed with the level.
  (void)(written ? database->CommitTransaction(true) : database->RollbackTransaction());
  return written;
}

bool XiBrDeltaRowGroupImp::Undo() {
  return Apply(true);
}

bool XiBrDeltaRowGroupImp::Redo() {
  return Apply(false);
}

bool XiBrDeltaRowGroupImp::Apply(bool undo) {
  if (!database_ || !database_->BeginTransaction(false))
    return false;
  for (const XiDelta& record : records_) {
    // If the second of three records fails, the third is not tried.
    if (!(undo ? record->Undo() : record->Redo())) {
      (void)database_->RollbackTransaction();
      return false;
    }
  }
  return database_->CommitTransaction(true);
}
