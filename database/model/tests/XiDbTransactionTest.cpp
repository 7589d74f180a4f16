// Database transactions: the two levels, the change log, rollbacks that take
// back only their own level, and the notification queue that hands
// committed changes to the tables' clients in order.
#include "database/model/XiDbDatabase.h"

#include "database/model/tests/DbStoreSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xidbtransactiontest {

namespace {

using namespace dbtest;

// Members are destroyed in reverse order: the table handle goes before the database handle, and
// the two call lists after both. The table and the listening client hold plain pointers to those
// lists, so keep the lists declared first.
class XiDbTransactionTest : public ::testing::Test {
protected:
  XiDbTransactionTest() {
    table->AddClient(XiDbClient(new ListeningClient("list", &heard)), XiDbRow(), XiExpr(), 31);
  }

  //! Logs an insert of the key as the tables do.
  void Log(int32_t key) {
    // Put stores the row directly and the record goes straight to LogChange, bypassing InsertRow.
    // Tests that use this helper therefore see no "insert" entry in calls, and their logical
    // levels stay logical.
    const XiDbRow row = table->Row({std::to_string(key).c_str(), "0"});
    table->Put({std::to_string(key).c_str(), "0"});
    database->LogChange(std::make_unique<XiDbTableChange>(kChangeInsert, table.Get(), nullptr, row.Get(),
                                                          XiHandleBase()));
  }
  bool Insert(const char* key) {
    // This is the full write path, unlike Log: InsertRow records the call, logs the change and
    // turns open logical levels into driver levels.
    const XiDbRow row = table->Row({key, "0"});
    return table->InsertRow(*row, false);
  }

  MessageTexts texts;
  Calls calls;
  Calls heard;
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<StoredTable> table = MakeStoredTable("Item", {"Id", "Count"}, database.Get(), &calls);
};

TEST_F(XiDbTransactionTest, ChangesOutsideEveryTransactionAreNotLogged) {
  Log(1);
  EXPECT_EQ(database->GetLoggedCount(), 0);
  // With no level open, commit and rollback of either kind answer false instead of failing harder,
  // and the clients hear nothing.
  EXPECT_FALSE(database->CommitTransaction(true));
  EXPECT_FALSE(database->RollbackTransaction());
  EXPECT_FALSE(database->CommitDriverTransaction(true));
  EXPECT_FALSE(database->RollbackDriverTransaction());
  EXPECT_TRUE(heard.empty());
}

TEST_F(XiDbTransactionTest, OutermostCommitHandsTheLogToTheClientsInOrder) {
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(1);
  Log(2);
  // Committing the inner level just closes it. Its two records stay in the shared log and now
  // belong to the outer level, which could still take them back.
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_TRUE(heard.empty()); // the outer level is still open
  Log(3);
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(heard, (Calls{"list insert 1/0", "list insert 2/0", "list insert 3/0"}));
  EXPECT_EQ(database->GetLoggedCount(), 0);
}

TEST_F(XiDbTransactionTest, CommitWithoutNotificationDropsTheLog) {
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(1);
  // False drops the records unheard but is still a commit: nothing is undone, and the log is empty
  // for the next transaction.
  ASSERT_TRUE(database->CommitTransaction(false));
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(database->GetLoggedCount(), 0);
}

TEST_F(XiDbTransactionTest, NestedLogicalRollbackTakesBackOnlyItsOwnLevel) {
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(1);
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(2);
  // The inner level began when the log held one record. The rollback undoes from the end down to
  // that point, so record 2 goes and record 1 stays.
  ASSERT_TRUE(database->RollbackTransaction());
  EXPECT_EQ(database->GetLogicalDepth(), 1);
  EXPECT_EQ(calls, (Calls{"undo insert Item 2/0"}));
  EXPECT_EQ(table->Contents(), "1/0");
  // The outer level's work is still pending, is logged further and commits.
  Log(3);
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(heard, (Calls{"list insert 1/0", "list insert 3/0"}));
  EXPECT_EQ(table->Contents(), "1/0 3/0");
}

TEST_F(XiDbTransactionTest, OuterRollbackAfterANestedOneTakesBackTheRest) {
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(1);
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(2);
  ASSERT_TRUE(database->RollbackTransaction());
  ASSERT_TRUE(database->RollbackTransaction());
  EXPECT_EQ(database->GetTransactionLevel(), 0);
  // Undoing runs from the newest change to the oldest across both rollbacks: the inner one takes
  // back 2, then the outer one takes back 1.
  EXPECT_EQ(calls, (Calls{"undo insert Item 2/0", "undo insert Item 1/0"}));
  EXPECT_EQ(table->Contents(), "");
  EXPECT_TRUE(heard.empty()); // a logical rollback tells no one: no one heard of the changes
}

TEST_F(XiDbTransactionTest, LoggingGoesOnInTheNextTransactionAfterARollback) {
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(1);
  ASSERT_TRUE(database->RollbackTransaction());
  // The rollback has to leave replay mode when it is done. The count of 1 below shows that logging
  // works again and that the undone record for key 1 is gone.
  EXPECT_FALSE(database->IsReplaying());
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(2);
  EXPECT_EQ(database->GetLoggedCount(), 1);
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(heard, (Calls{"list insert 2/0"}));
}

// Three inserts in two tables give two refreshes. A driver rollback tells clients to read again,
// whereas a logical one stays silent.
TEST_F(XiDbTransactionTest, DriverRollbackTellsEachTableTakenBackToReadAgainOnce) {
  const XiHandle<StoredTable> other = MakeStoredTable("Other", {"Id"}, database.Get(), &calls);
  other->AddClient(XiDbClient(new ListeningClient("other", &heard)), XiDbRow(), XiExpr(), 31);
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert("1"));
  ASSERT_TRUE(Insert("2"));
  const XiDbRow row = other->Row({"5"});
  ASSERT_TRUE(other->InsertRow(*row, false));
  ASSERT_TRUE(database->RollbackDriverTransaction());
  EXPECT_EQ(table->Contents(), "");
  EXPECT_EQ(other->Contents(), "");
  // The log is walked backwards, so Other, which was written last, is met first. Item has two
  // records but is announced once.
  EXPECT_EQ(heard, (Calls{"other refresh Other", "list refresh Item"}));
  EXPECT_EQ(database->GetLoggedCount(), 0);
}

TEST_F(XiDbTransactionTest, NestedDriverRollbackKeepsTheOuterLevelsWork) {
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert("1"));
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert("2"));
  ASSERT_TRUE(database->RollbackDriverTransaction());
  EXPECT_EQ(database->GetDriverDepth(), 1);
  EXPECT_EQ(table->Contents(), "1/0");
  // The refresh is sent by the nested rollback itself while the outer level is still open. The
  // insert of 1 is still waiting in the log at this point.
  EXPECT_EQ(heard, (Calls{"list refresh Item"}));
  ASSERT_TRUE(Insert("3"));
  ASSERT_TRUE(database->CommitDriverTransaction(true));
  // The outer commit delivers the surviving records 1 and 3 after the earlier refresh. Record 2 is
  // never announced.
  EXPECT_EQ(heard, (Calls{"list refresh Item", "list insert 1/0", "list insert 3/0"}));
  EXPECT_EQ(table->Contents(), "1/0 3/0");
}

TEST_F(XiDbTransactionTest, WritesPromoteLogicalLevelsToDriverLevels) {
  ASSERT_TRUE(database->BeginTransaction(true));
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_EQ(database->GetLogicalDepth(), 2);
  EXPECT_TRUE(database->WantsTableRefreshRecords());
  // The first real write turns both logical levels into driver levels at once, so the depths go
  // from 2 and 0 to 0 and 2.
  ASSERT_TRUE(Insert("1"));
  EXPECT_EQ(database->GetLogicalDepth(), 0);
  EXPECT_EQ(database->GetDriverDepth(), 2);
  EXPECT_TRUE(database->WantsTableRefreshRecords()); // the logical keep-log flag went with them
  // Code that opened a level with BeginTransaction can close it with CommitTransaction even after
  // promotion. It need not know which kind the level has become.
  ASSERT_TRUE(database->CommitTransaction(true));
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_FALSE(database->IsInTransaction(false));
}

TEST_F(XiDbTransactionTest, PromotedLevelsKeepWhereTheirChangesBegan) {
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(1);
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(2);
  // Asking with true is more than a query: it promotes the open logical levels. Log does not
  // promote, so up to here both levels were still logical.
  ASSERT_TRUE(database->IsInTransaction(true));
  ASSERT_EQ(database->GetDriverDepth(), 2);
  // The promoted inner level must still remember that it began at one logged record, or this
  // rollback would take back key 1 as well. It now runs as a driver rollback, which is why a
  // refresh is heard below.
  ASSERT_TRUE(database->RollbackTransaction());
  EXPECT_EQ(table->Contents(), "1/0");
  EXPECT_EQ(database->GetLoggedCount(), 1);
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(heard, (Calls{"list refresh Item", "list insert 1/0"}));
}

//! A table of the memory kind: its writes leave logical levels as they are.
class MemoryTable : public StoredTable {
  // The table needs a class id of its own, because that id is what marks a table as the memory
  // kind.
  XI_CHAINED_IDENTITY(MemoryTable, StoredTable)
public:
  using StoredTable::StoredTable;
};

XI_DEFINE_IDENTITY(MemoryTable)

TEST_F(XiDbTransactionTest, MemoryTablesWriteWithoutPromotingLogicalLevels) {
  // The setting is static and so applies beyond this one table. The last line of the test puts
  // back an empty id so that later tests start without a memory kind.
  XiDbTableImp::SetMemoryTableClassId(MemoryTable::StaticClassId());
  const XiHandle<MemoryTable> memory(new MemoryTable("Scratch", database.Get(), &calls));
  ASSERT_TRUE(memory->AddField(Field("Id"), true));
  ASSERT_TRUE(memory->AddKey(PrimaryKey(*memory, {"Id"})));
  ASSERT_TRUE(database->BeginTransaction(false));
  const XiDbRow row = memory->Row({"1"});
  EXPECT_TRUE(memory->InsertRow(*row, false));
  EXPECT_EQ(database->GetLogicalDepth(), 1);
  EXPECT_EQ(database->GetDriverDepth(), 0);
  // Skipping promotion does not skip the log: the logical rollback still finds the insert and
  // removes the row.
  ASSERT_TRUE(database->RollbackTransaction());
  EXPECT_EQ(memory->Contents(), "");
  XiDbTableImp::SetMemoryTableClassId(XiClassId());
}

TEST_F(XiDbTransactionTest, TransactionsKeepingRefreshRecordsLogOnePerTable) {
  ASSERT_TRUE(database->BeginDriverTransaction(true));
  ASSERT_TRUE(Insert("1"));
  ASSERT_TRUE(Insert("2"));
  // One refresh record for the table, then the changes themselves, which a rollback would take back.
  ASSERT_EQ(database->GetLoggedCount(), 3);
  EXPECT_EQ(database->LoggedAt(0).GetKind(), kChangeRefresh);
  EXPECT_EQ(database->LoggedAt(1).GetKind(), kChangeInsert);
  EXPECT_EQ(database->LoggedAt(2).GetKind(), kChangeInsert);
  // The mark shows that this table already has its refresh record in the current transaction, so
  // the second insert adds none. It must fall at the end of the transaction, or the next one would
  // go without a refresh record.
  EXPECT_TRUE(table->GetTransactionMark());
  ASSERT_TRUE(database->CommitDriverTransaction(true));
  EXPECT_EQ(heard, (Calls{"list refresh Item"})) << "the clients hear the refresh alone";
  EXPECT_FALSE(table->GetTransactionMark());
  // The next transaction logs its own refresh record again.
  ASSERT_TRUE(database->BeginDriverTransaction(true));
  ASSERT_TRUE(Insert("3"));
  EXPECT_EQ(database->GetLoggedCount(), 2);
  EXPECT_EQ(database->LoggedAt(0).GetKind(), kChangeRefresh);
  ASSERT_TRUE(database->CommitDriverTransaction(false));
}

TEST_F(XiDbTransactionTest, ARollbackTakesBackTheWritesOfATransactionKeepingRefreshRecords) {
  ASSERT_TRUE(database->BeginDriverTransaction(true));
  ASSERT_TRUE(Insert("1"));
  ASSERT_TRUE(Insert("2"));
  ASSERT_TRUE(database->RollbackDriverTransaction());
  // The log holds refresh, insert 1, insert 2 and is undone from the end, so the refresh record
  // comes last.
  EXPECT_EQ(calls, (Calls{"insert Item 1/0", "insert Item 2/0", "undo insert Item 2/0", "undo insert Item 1/0",
                          "undo refresh Item"}));
  // A rollback has to lower the mark just as a commit does.
  EXPECT_FALSE(table->GetTransactionMark());
}

TEST_F(XiDbTransactionTest, LocalTransactionFlagLastsUntilItsCommit) {
  ASSERT_TRUE(database->BeginLocalTransaction(false));
  EXPECT_TRUE(database->IsLocalTransaction());
  EXPECT_TRUE(database->IsInTransaction(false));
  ASSERT_TRUE(database->EndLocalTransaction(true));
  EXPECT_FALSE(database->IsLocalTransaction());
  // The flag went down with the first end, so a second one finds no local transaction and answers
  // false.
  EXPECT_FALSE(database->EndLocalTransaction(true));
}

//! A client that commits a change of its own while it is told of one.
class CommittingClient : public XiDbClientImp {
  XI_ROOT_IDENTITY(CommittingClient)
public:
  // The client keeps plain references, so the database and the table must outlive its use.
  CommittingClient(XiDbDatabaseImp& database, StoredTable& table) : database_(database), table_(table) {}
  void RowInserted(XiDbTableImp&, XiDbRowImp& row) override {
    // The row inserted below is announced to this client too. Without this check, the insert of 10
    // would set off another insert from inside its own notification.
    if (KeyOf(row) != 1)
      return;
    EXPECT_TRUE(database_.BeginTransaction(false));
    const XiDbRow echo = table_.Row({"10", "0"});
    EXPECT_TRUE(table_.InsertRow(*echo, false));
    // This commit runs while the outer commit is still handing out its records. It has to append
    // to the queue and not deliver at once.
    EXPECT_TRUE(database_.CommitTransaction(true));
  }

private:
  XiDbDatabaseImp& database_;
  StoredTable& table_;
};

XI_DEFINE_IDENTITY(CommittingClient)

TEST_F(XiDbTransactionTest, ChangesCommittedWhileClientsAreToldComeAfterTheOnesBefore) {
  // This client hears of row 1 before the listening one does and commits row 10 there and then.
  // Direct delivery would let the listener hear 10 before 1; the queue gives 1, 2, 10.
  table->AddClient(XiDbClient(new CommittingClient(*database, *table)), XiDbRow(), XiExpr(), kChangeInsert);
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Insert("1"));
  ASSERT_TRUE(Insert("2"));
  ASSERT_TRUE(database->CommitTransaction(true));
  // The registration made last hears first; the echo follows both records.
  EXPECT_EQ(heard, (Calls{"list insert 1/0", "list insert 2/0", "list insert 10/0"}));
}

TEST_F(XiDbTransactionTest, RecordsStillLoggedGoWithTheDatabase) {
  ASSERT_TRUE(database->BeginTransaction(false));
  Log(1);
  // The fixture's table handle keeps the table alive past its database. The table's link back must
  // therefore become null and not dangle.
  database = XiDbDatabase(); // the records still logged are dropped unheard
  EXPECT_TRUE(heard.empty());
  EXPECT_EQ(table->GetDatabase(), nullptr);
}

} // namespace

}  // namespace xidbtransactiontest
