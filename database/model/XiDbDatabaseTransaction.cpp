// The two transaction levels of a database, its change log and the queue
// through which committed changes reach the tables' clients.
//
//   levels:  logical 1 .. n (outer)  then driver 1 .. m (inner)
//   marks:   [len at level 1] [len at level 2] ...   one per open level
//   log:     records of every open level, in the order the tables made them
//
// A rollback hands the records past the innermost mark to their tables'
// undo, last first, and leaves the outer levels' records pending: the outer
// level's earlier work is neither lost nor believed kept when it is gone.
#include "database/model/XiDbDatabase.h"

#include "database/model/XiDbTable.h"

#include <algorithm>
#include <utility>

void XiDbDatabaseImp::SyncLevelMarks() {
  const auto levels = static_cast<size_t>(std::max(0, GetTransactionLevel()));
  while (levelMarks_.size() > levels)
    levelMarks_.pop_back();
  while (levelMarks_.size() < levels)
    levelMarks_.push_back(changeLog_.size());
}

bool XiDbDatabaseImp::IsInTransaction(bool promote) {
  if (!promote || logicalDepth_ <= 0)
    return logicalDepth_ > 0 || driverDepth_ > 0;
  while (logicalDepth_ > 0) {
    if (!BeginDriverTransaction(logicalKeepLog_ != 0))
      return false; // the remaining levels stay logical
    --logicalDepth_;
    SyncLevelMarks(); // the promoted level keeps the mark it began with
  }
  return true;
}

bool XiDbDatabaseImp::BeginTransaction(bool keepLog) {
  if (driverDepth_ > 0)
    return BeginDriverTransaction(keepLog);
  logicalKeepLog_ = logicalKeepLog_ || keepLog ? 1 : 0;
  ++logicalDepth_;
  SyncLevelMarks();
  return true;
}

bool XiDbDatabaseImp::CommitTransaction(bool notify) {
  if (driverDepth_ > 0) {
    const bool result = CommitDriverTransaction(notify);
    if (!IsInTransaction(false))
      logicalKeepLog_ = 0;
    return result;
  }
  if (logicalDepth_ <= 0)
    return false;
  --logicalDepth_;
  SyncLevelMarks();
  if (logicalDepth_ == 0) {
    logicalKeepLog_ = 0;
    FinishDriverTransaction(notify);
  }
  return true;
}

bool XiDbDatabaseImp::RollbackTransaction() {
  if (driverDepth_ > 0) {
    const bool result = RollbackDriverTransaction();
    if (!IsInTransaction(false))
      logicalKeepLog_ = 0;
    return result;
  }
  if (logicalDepth_ <= 0)
    return false;
  const size_t mark = InnermostMark();
  --logicalDepth_;
  SyncLevelMarks();
  (void)UndoSince(mark, false); // a logical level tells no client: none heard of its changes
  if (logicalDepth_ == 0)
    logicalKeepLog_ = 0; // a new transaction starts with its own flag
  return true;
}

bool XiDbDatabaseImp::BeginDriverTransaction(bool keepLog) {
  if (driverDepth_ == 0) {
    replaying_ = 0;
    driverKeepLog_ = 0;
  }
  ++driverDepth_;
  if (keepLog)
    driverKeepLog_ = 1;
  SyncLevelMarks();
  return true;
}

bool XiDbDatabaseImp::CommitDriverTransaction(bool notify) {
  if (driverDepth_ <= 0)
    return false;
  --driverDepth_;
  SyncLevelMarks();
  if (driverDepth_ == 0)
    FinishDriverTransaction(notify);
  return true;
}

bool XiDbDatabaseImp::RollbackDriverTransaction() { return RollbackDriverLevel(false); }

bool XiDbDatabaseImp::RollbackDriverLevel(bool wholeLog) {
  if (driverDepth_ <= 0)
    return false;
  const size_t mark = wholeLog ? 0 : InnermostMark();
  --driverDepth_;
  SyncLevelMarks();
  std::vector<std::unique_ptr<XiDbTableChange>> refreshes = UndoSince(mark, true);
  if (wholeLog)
    std::fill(levelMarks_.begin(), levelMarks_.end(), size_t{0});
  Notify(std::move(refreshes));
  return true;
}

void XiDbDatabaseImp::AbandonDriverLevel() {
  if (driverDepth_ <= 0)
    return;
  --driverDepth_;
  SyncLevelMarks();
  replaying_ = 1;
}

bool XiDbDatabaseImp::BeginLocalTransaction(bool flag) {
  localTransaction_ = 1;
  return BeginTransaction(flag);
}

bool XiDbDatabaseImp::EndLocalTransaction(bool flag) {
  if (!CommitTransaction(flag))
    return false;
  localTransaction_ = 0;
  return true;
}

std::vector<std::unique_ptr<XiDbTableChange>> XiDbDatabaseImp::UndoSince(size_t mark, bool refreshes) {
  std::vector<std::unique_ptr<XiDbTableChange>> refreshRecords;
  std::vector<const XiDbTableImp*> refreshed;
  // Undo operations may write through the tables again: nothing they cause
  // is logged while the log is replayed.
  replaying_ = 1;
  while (changeLog_.size() > mark) {
    const std::unique_ptr<XiDbTableChange> record = std::move(changeLog_.back());
    changeLog_.pop_back();
    XiDbTableImp* table = record->GetTable();
    if (!table)
      continue;
    table->UndoChange(*record);
    if (!refreshes || table->GetDatabase() != this ||
        std::find(refreshed.begin(), refreshed.end(), table) != refreshed.end())
      continue;
    refreshed.push_back(table);
    refreshRecords.push_back(
        std::make_unique<XiDbTableChange>(kChangeRefresh, table, nullptr, nullptr, XiHandleBase()));
  }
  // The levels still open go on logging their own changes.
  replaying_ = 0;
  return refreshRecords;
}

void XiDbDatabaseImp::LogChange(std::unique_ptr<XiDbTableChange> change) {
  if (!change || GetTransactionLevel() <= 0 || replaying_)
    return;
  changeLog_.push_back(std::move(change));
}

bool XiDbDatabaseImp::WantsTableRefreshRecords() const {
  return driverKeepLog_ != 0 || (logicalDepth_ > 0 && logicalKeepLog_ != 0);
}

void XiDbDatabaseImp::FinishDriverTransaction(bool notify) {
  std::vector<std::unique_ptr<XiDbTableChange>> records = std::move(changeLog_);
  changeLog_.clear();
  if (!notify)
    return;
  // A table whose changes were collected is told its refresh alone: its row records are logged
  // only so that a rollback takes them back (FinishWrite).
  std::vector<const XiDbTableImp*> refreshed;
  for (const std::unique_ptr<XiDbTableChange>& record : records) {
    if (record->GetKind() == kChangeRefresh)
      refreshed.push_back(record->GetTable());
  }
  std::erase_if(records, [&refreshed](const std::unique_ptr<XiDbTableChange>& record) {
    return record->GetKind() != kChangeRefresh &&
           std::find(refreshed.begin(), refreshed.end(), record->GetTable()) != refreshed.end();
  });
  Notify(std::move(records));
}

void XiDbDatabaseImp::Notify(std::vector<std::unique_ptr<XiDbTableChange>> records) {
  const bool wasEmpty = notificationQueue_.empty();
  for (std::unique_ptr<XiDbTableChange>& record : records)
    notificationQueue_.push_back(std::move(record));
  if (!wasEmpty)
    return; // the running pass delivers them after the records before them
  // Deliveries may commit further changes, which land behind in the queue:
  // the walk re-reads its length and frees each record once it was handed over.
  for (size_t index = 0; index < notificationQueue_.size(); ++index) {
    XiDbTableChange* record = notificationQueue_[index].get();
    if (XiDbTableImp* table = record->GetTable())
      table->NotifyClients(*record);
    notificationQueue_[index].reset();
  }
  notificationQueue_.clear();
}
