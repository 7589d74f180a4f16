// Record writes through the table base on tables that keep their records in
// memory: the opening checks, validation of keys, required fields and parent
// records, the foreign-key and record-set rules with their rollbacks, the
// integrity and post-change hooks, and what the clients hear at commit.
// Every refusal is read back: nothing half-written may remain.
#include "database/model/XiDbTable.h"

#include "database/model/tests/DbStoreSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xidbtablewritetest {

namespace {

using namespace dbtest;

//! A database whose records other users may change at the same time.
class SharedDatabase : public XiDbDatabaseImp {
  XI_CHAINED_IDENTITY(SharedDatabase, XiDbDatabaseImp)
public:
  // Makes an update look at the stored record before overwriting it, as the last test here shows.
  bool IsShared() const override { return true; }
};

XI_DEFINE_IDENTITY(SharedDatabase)

//!   Customer(Id, Region) <- Order(No, Customer) <- Line(No, Order)
class XiDbTableWriteTest : public ::testing::Test {
protected:
  // Put fills the tables without a transaction and without a line in calls. Customer 1 has two
  // orders with one line each, so a cascade from it runs through two levels and can fail halfway.
  // Order 102 of customer 2 has no line.
  XiDbTableWriteTest() {
    customers->Put({"1", "10"});
    customers->Put({"2", "20"});
    orders->Put({"100", "1"});
    orders->Put({"101", "1"});
    orders->Put({"102", "2"});
    lines->Put({"1000", "100"});
    lines->Put({"1001", "101"});
  }

  // The first two rules govern orders when a customer is deleted or gets a new key, the last two
  // govern lines when that happens to an order. Refusals quote the key names "Buyer" and "Owner".
  // Tests that do not call this run without foreign keys.
  void Link(int32_t orderDelete, int32_t orderUpdate, int32_t lineDelete, int32_t lineUpdate) {
    orderKey = LinkTables(*orders, "Customer", *customers, orderDelete, orderUpdate, "Buyer");
    lineKey = LinkTables(*lines, "Order", *orders, lineDelete, lineUpdate, "Owner");
  }
  // Client messages go to heard and driver calls to calls, so a test can check separately what was
  // written and what was announced.
  void Listen(StoredTable& table, const char* name) {
    table.AddClient(XiDbClient(new ListeningClient(name, &heard)), XiDbRow(), XiExpr(), 31);
  }
  // Customers, orders and lines in this order. An emptied table leaves its place blank, as in
  // "2/20 | 102/2 | ".
  std::string Everything() const {
    return customers->Contents() + " | " + orders->Contents() + " | " + lines->Contents();
  }
  // The row is kept in a local handle for the length of the call, because DeleteRow takes only a
  // reference. The empty source means that no client is left out of the announcement.
  bool Delete(StoredTable& table, std::vector<const char*> values) {
    const XiDbRow row = table.Row(std::move(values));
    return table.DeleteRow(*row, XiHandleBase());
  }
  bool Update(StoredTable& table, std::vector<const char*> before, std::vector<const char*> after) {
    const XiDbRow oldRow = table.Row(std::move(before));
    const XiDbRow newRow = table.Row(std::move(after));
    return table.UpdateRow(*oldRow, *newRow);
  }
  // A nullptr among the values makes an empty column, shown as "null" in the contents.
  bool Insert(StoredTable& table, std::vector<const char*> values) {
    const XiDbRow row = table.Row(std::move(values));
    return table.InsertRow(*row, false);
  }

  static constexpr const char* kStart = "1/10 2/20 | 100/1 101/1 102/2 | 1000/100 1001/101";

  MessageTexts texts;
  // Filled by orders and lines only. Customers is created without a list, so its own writes never
  // appear here.
  Calls calls;
  Calls heard;
  // Must stay above the tables, whose initializers already call database.Get().
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<StoredTable> customers = MakeStoredTable("Customer", {"Id", "Region"}, database.Get(), nullptr);
  XiHandle<StoredTable> orders = MakeStoredTable("Order", {"No", "Customer"}, database.Get(), &calls);
  XiHandle<StoredTable> lines = MakeStoredTable("Line", {"No", "Order"}, database.Get(), &calls);
  XiDbForeignKey orderKey;
  XiDbForeignKey lineKey;
};

// The opening -----------------------------------------------------------------------------

TEST_F(XiDbTableWriteTest, WriteProtectedDatabaseDropsWritesWithoutAnError) {
  // No transaction is open here, and still nothing is refused: write protection is decided before
  // the transaction is asked for. The writes report success but reach neither the driver nor the
  // records.
  database->SetWriteProtected(true);
  EXPECT_TRUE(Insert(*orders, {"103", "1"}));
  EXPECT_TRUE(Delete(*orders, {"100", "1"}));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Everything(), kStart);
  EXPECT_FALSE(orders->GetErrorRef()->HasError());
}

TEST_F(XiDbTableWriteTest, WritesOutsideATransactionAreRefused) {
  EXPECT_FALSE(Insert(*orders, {"103", "1"}));
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "204: 2059");
  EXPECT_FALSE(Update(*orders, {"100", "1"}, {"100", "2"}));
  EXPECT_FALSE(Delete(*orders, {"100", "1"}));
  EXPECT_TRUE(calls.empty());
  EXPECT_EQ(Everything(), kStart);
}

TEST_F(XiDbTableWriteTest, RefusalOutsideATransactionCarriesTheDatabasesOwnError) {
  // An error already present in the database takes the place of the general message 2059, so the
  // caller learns the cause.
  database->ReportError(206, "connection lost");
  EXPECT_FALSE(Insert(*orders, {"103", "1"}));
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "206: connection lost");
}

TEST_F(XiDbTableWriteTest, TableWithoutADatabaseWritesWithoutATransaction) {
  // Without a database there is no transaction to demand, and the insert goes straight through.
  const XiHandle<StoredTable> loose = MakeStoredTable("Loose", {"Id"}, nullptr, &calls);
  EXPECT_TRUE(Insert(*loose, {"5"}));
  EXPECT_EQ(loose->Contents(), "5");
}

// Validation ------------------------------------------------------------------------------

struct KeyCase {
  // Also used as the suffix of the test's name, so it may contain only letters, digits and
  // underscores.
  const char* name;
  bool sequential;
  bool numberKeys;
  bool insertPasses;
};

// An insert without a key passes only when the key is sequential and the driver numbers it as
// well; either condition alone is not enough.
const KeyCase kKeyCases[] = {
    {"PlainKeyMustBeGiven", false, true, false},
    {"SequentialKeyIsNumberedByTheDriver", true, true, true},
    {"SequentialKeyMustBeGivenWhenNotNumbered", true, false, false},
};

class XiDbEmptyKeyTest : public XiDbTableWriteTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(XiDbEmptyKeyTest, EmptyKeyField) {
  const KeyCase& test = GetParam();
  orders->GetPrimaryKey()->SetSequential(test.sequential);
  orders->SetNumberKeysOnInsert(test.numberKeys);
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_EQ(Insert(*orders, {nullptr, "1"}), test.insertPasses);
  if (!test.insertPasses) {
    EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "204: 2057 Primary");
  }
  // An update always needs the key.
  EXPECT_FALSE(Update(*orders, {"100", "1"}, {nullptr, "1"}));
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "204: 2057 Primary");
  // The accepted record is kept with its key still null, since this store does not fill in a
  // number itself.
  EXPECT_EQ(orders->Contents(), test.insertPasses ? "null/1 100/1 101/1 102/2" : "100/1 101/1 102/2");
}

INSTANTIATE_TEST_SUITE_P(Keys, XiDbEmptyKeyTest, ::testing::ValuesIn(kKeyCases),
                         [](const ::testing::TestParamInfo<KeyCase>& info) { return info.param.name; });

TEST_F(XiDbTableWriteTest, RequiredFieldMustBeFilled) {
  orders->FindField("Customer")->SetAllowNull(false);
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Insert(*orders, {"103", nullptr}));
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "204: 2058 Customer");
  EXPECT_EQ(orders->Contents(), "100/1 101/1 102/2");
}

TEST_F(XiDbTableWriteTest, ChildNeedsItsParent) {
  Link(kRestrictRule, kRestrictRule, kRestrictRule, kRestrictRule);
  ASSERT_TRUE(database->BeginTransaction(false));
  // Customer 9 does not exist. The message names the child's field, the value looked for and the
  // parent table.
  EXPECT_FALSE(Insert(*orders, {"103", "9"}));
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "204: 2090 Customer 9 Customer");
  EXPECT_TRUE(Insert(*orders, {"103", "2"}));
  EXPECT_FALSE(Update(*orders, {"103", "2"}, {"103", "7"}));
  // A refusal by validation does not end the transaction: order 103, inserted just before, is
  // still there with its old customer 2.
  EXPECT_EQ(orders->Contents(), "100/1 101/1 102/2 103/2");
}

TEST_F(XiDbTableWriteTest, EmptyForeignKeyPassesOnlyWhenNullsAreAllowed) {
  Link(kRestrictRule, kRestrictRule, kRestrictRule, kRestrictRule);
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Insert(*orders, {"103", nullptr}));
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "204: 2058 Customer");
  // The permission belongs to the foreign key, not to the field. Until it is given, an empty
  // reference is reported like an unfilled required field, with 2058.
  orderKey->SetNullsAllowed(true);
  EXPECT_TRUE(Insert(*orders, {"103", nullptr}));
}

TEST_F(XiDbTableWriteTest, ParentChecksFollowTheTablesSwitch) {
  Link(kRestrictRule, kRestrictRule, kRestrictRule, kRestrictRule);
  // Set on the child table, this skips the search for the parent, so the unknown customer 9 is
  // accepted.
  orders->SetCheckForeignKeys(false);
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(Insert(*orders, {"103", "9"}));
}

//! A foreign key of the table on a table "Shipment" that never arrived: it has no
//! row group over its parent.
XiDbForeignKey AddPendingKey(XiDbTableImp& table, XiDbDatabaseImp* database) {
  Definitions defs;
  const XiErrorGroup sink = NewGroup();
  const XiResource reader = defs.ReaderOn(
      defs.Composite(2042, {defs.Name(2011, "Pending"), defs.Name(2026, "No"), defs.Name(2033, "Shipment")}),
      XiError(sink.Get()));
  const XiDbForeignKey pending = XiDbForeignKeyImp::ReadFrom(*reader, table, database, nullptr);
  // The table accepts the key although its parent is not there; the missing row group is what the
  // parent checks run into later.
  EXPECT_TRUE(table.AddForeignKey(pending));
  EXPECT_FALSE(pending->GetReferencedRowGroup());
  return pending;
}

TEST_F(XiDbTableWriteTest, UnlinkedParentEndsTheParentChecks) {
  // Lines: the unlinked key comes first, so the key after it is not tested.
  (void)AddPendingKey(*lines, database.Get());
  // Added after the pending key, and that order matters: the checks stop at the first key without
  // a row group and never reach this one, so order 999 goes unnoticed.
  lineKey = LinkTables(*lines, "Order", *orders, kRestrictRule, kRestrictRule, "Owner");
  EXPECT_TRUE(lines->ValidateRow(*lines->Row({"1002", "999"}), true));
  // Notes: the linked key comes first and is still tested.
  const XiHandle<StoredTable> notes = MakeStoredTable("Note", {"No", "Order"}, database.Get(), nullptr);
  (void)LinkTables(*notes, "Order", *orders, kRestrictRule, kRestrictRule, "Owner");
  (void)AddPendingKey(*notes, database.Get());
  // Here the linked key is met first and finds that order 999 is missing, before the pending key
  // ends the checks.
  EXPECT_FALSE(notes->ValidateRow(*notes->Row({"1", "999"}), true));
  EXPECT_EQ(ErrorLine(notes->GetErrorRef()), "204: 2090 Order 999 Order");
  // The same outcome through a whole insert, which needs a transaction, unlike the direct call to
  // ValidateRow.
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(Insert(*lines, {"1002", "999"}));
  EXPECT_EQ(lines->Contents(), "1000/100 1001/101 1002/999");
}

TEST_F(XiDbTableWriteTest, DriverRefusalIsTheDriversReport) {
  // Makes the driver refuse key 103. The table's own checks have passed by then, so the error
  // comes from the driver, with 210.
  orders->failKey = 103;
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Insert(*orders, {"103", "1"}));
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "210: insert refused");
  EXPECT_FALSE(Insert(*orders, {"100", "2"})); // the key is taken
  EXPECT_EQ(orders->Contents(), "100/1 101/1 102/2");
  // A refused write leaves the transaction open, and it can still be committed. Neither failed
  // insert may have left an entry in the log of changes.
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(database->GetLoggedCount(), 0);
}

// Rules -----------------------------------------------------------------------------------

TEST_F(XiDbTableWriteTest, RestrictedDeleteIsRefusedAndRollsTheTransactionBack) {
  Link(kRestrictRule, kRestrictRule, kRestrictRule, kRestrictRule);
  ASSERT_TRUE(database->BeginTransaction(false));
  // An earlier, successful write in the same transaction, there to show how far the rollback
  // reaches.
  ASSERT_TRUE(Insert(*customers, {"3", "30"}));
  EXPECT_FALSE(Delete(*customers, {"1", "10"}));
  EXPECT_EQ(ErrorLine(customers->GetErrorRef()), "204: 2056 Buyer");
  // Unlike a refusal by validation, a violated rule ends the transaction.
  EXPECT_FALSE(database->IsInTransaction(false));
  EXPECT_EQ(Everything(), kStart); // the earlier insert went with the rollback
}

TEST_F(XiDbTableWriteTest, RestrictTextOfTheKeyIsReported) {
  Definitions defs;
  const XiErrorGroup sink = NewGroup();
  const XiResource reader = defs.ReaderOn(
      defs.Composite(2042, {defs.Name(2011, "Texted"), defs.Name(2026, "Customer"),
                            defs.Text(2133, "customer has notes")}),
      XiError(sink.Get()));
  const XiHandle<StoredTable> notes = MakeStoredTable("Note", {"No", "Customer"}, database.Get(), nullptr);
  const XiDbForeignKey texted = XiDbForeignKeyImp::ReadFrom(*reader, *notes, database.Get(), nullptr);
  // The parent is set by hand before the key is added, because AddForeignKey compares the key with
  // its parent.
  texted->SetReferencedTable(customers.Get());
  ASSERT_TRUE(notes->AddForeignKey(texted));
  notes->Put({"1", "2"});
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Delete(*customers, {"2", "20"}));
  // The key's own text replaces the usual message 2056 with the key's name.
  EXPECT_EQ(ErrorLine(customers->GetErrorRef()), "204: customer has notes");
  EXPECT_EQ(customers->Contents(), "1/10 2/20");
}

TEST_F(XiDbTableWriteTest, CascadedDeleteRemovesTheChildrenFirstThroughTheirOwnRules) {
  // Deletes cascade on both levels, while key changes are restricted and play no part here.
  Link(kCascadeRule, kRestrictRule, kCascadeRule, kRestrictRule);
  Listen(*orders, "orders");
  Listen(*customers, "customers");
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Delete(*customers, {"1", "10"}));
  // Each order is finished before the next begins, and its line goes before the order itself. No
  // child is ever left without its parent in between. The customer's own delete is missing because
  // that table records no calls.
  EXPECT_EQ(calls, (Calls{"delete Line 1000/100", "delete Order 100/1", "delete Line 1001/101",
                          "delete Order 101/1"}));
  EXPECT_EQ(Everything(), "2/20 | 102/2 | ");
  // Clients hear nothing until the commit. They are then told in the order of the writes, children
  // before the customer.
  EXPECT_TRUE(heard.empty());
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(heard, (Calls{"orders delete 100/1", "orders delete 101/1", "customers delete 1/10"}));
}

TEST_F(XiDbTableWriteTest, FailureInTheMiddleOfACascadedDeleteTakesEverythingBack) {
  Link(kCascadeRule, kRestrictRule, kCascadeRule, kRestrictRule);
  Listen(*orders, "orders");
  lines->failKey = 1001; // the second order's line cannot be deleted
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Delete(*customers, {"1", "10"}));
  // The error arose two levels down, in the lines, and must arrive at the table on which the
  // caller started the delete.
  EXPECT_EQ(ErrorLine(customers->GetErrorRef()), "210: delete refused");
  // The loop stopped at the failure: the second order was never deleted.
  EXPECT_EQ(calls, (Calls{"delete Line 1000/100", "delete Order 100/1", "delete Line 1001/101",
                          "undo delete Order 100/1", "undo delete Line 1000/100"}));
  EXPECT_EQ(Everything(), kStart);
  EXPECT_FALSE(database->IsInTransaction(false));
  // The delete of order 100 was never committed, so it is not announced; the client only gets a
  // refresh.
  EXPECT_EQ(heard, (Calls{"orders refresh Order"}));
}

TEST_F(XiDbTableWriteTest, SetNullDeleteEmptiesTheChildrensKeys) {
  Link(kSetNullRule, kRestrictRule, kRestrictRule, kRestrictRule);
  // The children end up with an empty reference, which the key has to allow.
  orderKey->SetNullsAllowed(true);
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Delete(*customers, {"1", "10"}));
  // Order 102 belongs to customer 2 and stays. The lines stay too, because the numbers of their
  // orders have not changed.
  EXPECT_EQ(Everything(), "2/20 | 100/null 101/null 102/2 | 1000/100 1001/101");
}

TEST_F(XiDbTableWriteTest, CascadedKeyChangeRewritesTheChildren) {
  Link(kRestrictRule, kCascadeRule, kRestrictRule, kCascadeRule);
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Update(*customers, {"1", "10"}, {"5", "10"}));
  // Orders 100 and 101 follow the customer from 1 to 5. The cascade ends there, since the orders'
  // own keys are unchanged and no line has to follow.
  EXPECT_EQ(Everything(), "2/20 5/10 | 100/5 101/5 102/2 | 1000/100 1001/101");
  calls.clear();
  ASSERT_TRUE(Update(*customers, {"5", "10"}, {"5", "11"})); // the key stays: no child is touched
  EXPECT_TRUE(calls.empty());
  ASSERT_TRUE(Update(*orders, {"100", "5"}, {"200", "5"}));
  EXPECT_EQ(lines->Contents(), "1000/200 1001/101");
}

TEST_F(XiDbTableWriteTest, SetNullKeyChangeEmptiesTheChildrensKeys) {
  Link(kRestrictRule, kSetNullRule, kRestrictRule, kRestrictRule);
  orderKey->SetNullsAllowed(true);
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Update(*customers, {"2", "20"}, {"3", "20"}));
  // Order 102 loses its reference instead of following the customer to 3.
  EXPECT_EQ(Everything(), "1/10 3/20 | 100/1 101/1 102/null | 1000/100 1001/101");
}

TEST_F(XiDbTableWriteTest, FailedCascadedKeyChangeRestoresParentAndChildren) {
  Link(kRestrictRule, kCascadeRule, kRestrictRule, kCascadeRule);
  // Order 100 can be rewritten before order 101 fails, so the rollback has to restore the customer
  // and the first child as well.
  orders->failKey = 101;
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Update(*customers, {"1", "10"}, {"5", "10"}));
  EXPECT_EQ(ErrorLine(customers->GetErrorRef()), "210: update refused");
  EXPECT_EQ(Everything(), kStart);
  EXPECT_FALSE(database->IsInTransaction(false));
}

TEST_F(XiDbTableWriteTest, RestrictedKeyChangeRestoresTheParent) {
  Link(kRestrictRule, kRestrictRule, kRestrictRule, kRestrictRule);
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Update(*customers, {"1", "10"}, {"5", "10"}));
  // Orders 100 and 101 still refer to customer 1, so its key may not change; the whole transaction
  // is rolled back as for a restricted delete.
  EXPECT_EQ(ErrorLine(customers->GetErrorRef()), "204: 2056 Buyer");
  EXPECT_EQ(Everything(), kStart);
  EXPECT_FALSE(database->IsInTransaction(false));
}

TEST_F(XiDbTableWriteTest, NestedFailureTakesBackOnlyTheLevelItRanIn) {
  Link(kCascadeRule, kRestrictRule, kCascadeRule, kRestrictRule);
  lines->failKey = 1001;
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Insert(*customers, {"3", "30"}));
  // Opens an inner level. The failed delete ends only this one: the level falls back to 1 and
  // customer 3, inserted on the outer level, survives to be committed.
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Delete(*customers, {"1", "10"}));
  EXPECT_EQ(database->GetTransactionLevel(), 1);
  EXPECT_EQ(Everything(), "1/10 2/20 3/30 | 100/1 101/1 102/2 | 1000/100 1001/101");
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(customers->Contents(), "1/10 2/20 3/30");
}

TEST_F(XiDbTableWriteTest, SwitchedOffChecksLeaveTheChildrenAlone) {
  Link(kRestrictRule, kRestrictRule, kRestrictRule, kRestrictRule);
  // On the parent table the switch turns off the rules for its children, where on the child table
  // it turned off the search for the parent. The restricted delete passes, and orders 100 and 101
  // stay as they are.
  customers->SetCheckForeignKeys(false);
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(Delete(*customers, {"1", "10"}));
  EXPECT_EQ(customers->Contents(), "2/20");
}

// Record sets -------------------------------------------------------------------------------

//! A record set whose second-table records point at the first by a field.
class FieldSet : public XiDbSetImp {
  XI_CHAINED_IDENTITY(FieldSet, XiDbSetImp)
public:
  // Keeps references to both tables and the bare field name pointer, so all of them must outlive
  // the set.
  FieldSet(const char* name, StoredTable& first, StoredTable& second, const char* field, Calls* calls)
      : XiDbSetImp(name, &first, &second), first_(first), second_(second), field_(field), calls_(calls) {}

  // Gives the records of the other table that belong to the row. An order 102/2 leads to the
  // customers whose Id is 2, a customer 1/10 to the orders whose "Customer" is 1. The field lies
  // in the second table, so its position serves to read the row in the first case and to build the
  // condition in the second.
  XiDbRange MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable) override {
    StoredTable& other = fromSecondTable ? first_ : second_;
    const XiDbRowGroup group(new XiDbRowGroupImp(other));
    // The condition must be built on the columns of this group's main row, since the range is made
    // over the same group.
    const XiDbRow main = group->GetMainRow();
    const int32_t position = second_.FindFieldIndex(field_);
    const XiExpr condition =
        fromSecondTable ? main->GetColumn(0).MakeVariableExpression().MakeEqual(
                              XiExpr::MakeLiteral(XiValue::InitCopy(*row.ColumnAt(position)->GetValue())))
                        : main->GetColumn(position).MakeVariableExpression().MakeEqual(
                              XiExpr::MakeLiteral(XiValue::InitCopy(*row.ColumnAt(0)->GetValue())));
    XiDbRangeArgumentsImp arguments(condition, group);
    return other.MakeRange(arguments);
  }
  // Only notes the pair and reports success; neither record is changed, so the calls show exactly
  // when the rule ran.
  bool Disconnect(XiDbRowImp& firstRow, XiDbRowImp& secondRow) override {
    calls_->push_back("disconnect " + Describe(firstRow) + " " + Describe(secondRow));
    return true;
  }

private:
  StoredTable& first_;
  StoredTable& second_;
  const char* field_;
  Calls* calls_;
};

XI_DEFINE_IDENTITY(FieldSet)

TEST_F(XiDbTableWriteTest, RecordSetRules) {
  const XiHandle<FieldSet> set(new FieldSet("Orders", *customers, *orders, "Customer", &calls));
  // The first rule applies when a customer is deleted, the second when an order is.
  set->SetRules(kCascadeRule, kSetNullRule);
  ASSERT_TRUE(database->AddSet(XiDbSet(set.Get())));
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Delete(*orders, {"102", "2"})); // second table: the pair is disconnected only
  // The pair is separated while both records still exist, and the order is deleted afterwards.
  EXPECT_EQ(calls, (Calls{"disconnect 2/20 102/2", "delete Order 102/2"}));
  EXPECT_EQ(customers->Contents(), "1/10 2/20");
  calls.clear();
  ASSERT_TRUE(Delete(*customers, {"1", "10"})); // first table: the related orders go too
  // Each order deleted unlinks itself from its customer once more through the set's other rule.
  EXPECT_EQ(calls, (Calls{"disconnect 1/10 100/1", "disconnect 1/10 100/1", "delete Order 100/1",
                          "disconnect 1/10 101/1", "disconnect 1/10 101/1", "delete Order 101/1"}));
  EXPECT_EQ(Everything(), "2/20 |  | 1000/100 1001/101");
}

TEST_F(XiDbTableWriteTest, RestrictedRecordSetRefusesAndRollsBack) {
  const XiHandle<FieldSet> set(new FieldSet("Orders", *customers, *orders, "Customer", &calls));
  set->SetRules(kRestrictRule, kRestrictRule);
  ASSERT_TRUE(database->AddSet(XiDbSet(set.Get())));
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(Delete(*customers, {"1", "10"}));
  // The refusal carries the name of the set where a foreign key would give its own.
  EXPECT_EQ(ErrorLine(customers->GetErrorRef()), "204: 2056 Orders");
  EXPECT_FALSE(database->IsInTransaction(false));
  EXPECT_EQ(Everything(), kStart);
}

// Integrity rules, post-change processing and clients ---------------------------------------

//! An integrity rule and post-change processor that write down their calls.
class RecordingRule : public XiDbIntegrityCheckImp {
  XI_CHAINED_IDENTITY(RecordingRule, XiDbIntegrityCheckImp)
public:
  explicit RecordingRule(Calls* calls) : XiDbIntegrityCheckImp("Rule"), calls_(calls) {}
  // The call is noted before the row is changed, so the list shows the row as it came in. A
  // refused row is left unchanged; an accepted one gets 77 in column 1, which makes visible that
  // the driver stores the rule's version.
  bool CheckInsert(XiDbTableImp&, XiDbRowImp& row) override {
    calls_->push_back("check insert " + Describe(row));
    if (KeyOf(row) == refuseKey) {
      GetErrorObject()->Report(204, "rule refused");
      return false;
    }
    row.ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(77)); // a rule may change the row
    return true;
  }
  bool UndoInsert(XiDbTableImp&, XiDbRowImp& row) override {
    calls_->push_back("undo insert " + Describe(row));
    return true;
  }

  // No row in these tests has this key, so nothing is refused until a test sets another one.
  int32_t refuseKey = -2;

private:
  Calls* calls_;
};

XI_DEFINE_IDENTITY(RecordingRule)

class RecordingProcessor : public XiDbPostChangeProcessingImp {
  XI_CHAINED_IDENTITY(RecordingProcessor, XiDbPostChangeProcessingImp)
public:
  explicit RecordingProcessor(Calls* calls) : calls_(calls) {}
  bool AfterInsert(XiDbRowImp& row) override {
    calls_->push_back("after insert " + Describe(row));
    return true;
  }

private:
  Calls* calls_;
};

XI_DEFINE_IDENTITY(RecordingProcessor)

class XiDbTableRulesTest : public XiDbTableWriteTest {
protected:
  XiDbTableRulesTest() {
    // The makers capture nothing and reach the fixture through its static members.
    RegisterIntegrityMaker(9001, [](XiResNodeReader&, XiDbTableImp& table, XiExprContextImp*) {
      XiDbIntegrityCheck made(current);
      // Sends the rule's reports to the table's error object, where the test reads "rule refused".
      made->SetErrorObject(table.GetErrorRef());
      return made;
    });
    XiDbTableImp::SetPostProcessingFactory([](XiResNodeReader&, XiDbTableImp&, XiExprContextImp*) {
      return XiDbPostChangeProcessing(new RecordingProcessor(currentCalls));
    });
    // Both pointers must be set before the two Read calls below, because reading these properties
    // runs the makers that use them.
    current = rule.Get();
    currentCalls = &calls;
    Read(defs.Bool(9001, true));
    Read(defs.Bool(2222, true));
  }
  // The registrations are not tied to this fixture and would otherwise still be in force for the
  // tests that follow.
  ~XiDbTableRulesTest() override {
    ClearIntegrityMakers();
    XiDbTableImp::SetPostProcessingFactory(nullptr);
  }
  // A helper of its own because a fatal assertion needs a function returning void and cannot stand
  // in the constructor. If it fails, only this helper is left.
  void Read(const XiResNode& element) {
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    ASSERT_TRUE(orders->ReadProperty(*reader, nullptr));
  }

  static inline RecordingRule* current = nullptr;
  static inline Calls* currentCalls = nullptr;
  Definitions defs;
  XiErrorGroup sink = NewGroup();
  // The test keeps a handle to the same rule the table uses, so setting refuseKey later takes
  // effect at once.
  XiHandle<RecordingRule> rule{new RecordingRule(&calls)};
};

TEST_F(XiDbTableRulesTest, RulesRunAroundTheDriverAndAreUndoneWithAFailedWrite) {
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Insert(*orders, {"103", "1"}));
  orders->failKey = 104;
  EXPECT_FALSE(Insert(*orders, {"104", "1"}));
  // Here the rule itself refuses, so neither the driver nor an undo is called; key 104 passed the
  // rule and failed in the driver, which does call for the undo.
  rule->refuseKey = 105;
  EXPECT_FALSE(Insert(*orders, {"105", "1"}));
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "204: rule refused");
  // The undo gets the row as the caller gave it, before the rule changed it.
  EXPECT_EQ(calls, (Calls{"check insert 103/1", "insert Order 103/77", "after insert 103/77", "check insert 104/1",
                          "insert Order 104/77", "undo insert 104/1", "check insert 105/1"}));
  EXPECT_EQ(orders->Contents(), "100/1 101/1 102/2 103/77");
}

TEST_F(XiDbTableWriteTest, ConditionalClientsHearTheCommittedChangesThatConcernThem) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*orders);
  // Column 1 holds the customer, so the client sees the orders of customer 1 only.
  const XiExpr ofCustomerOne = row->GetColumn(1).MakeVariableExpression().MakeEqual(
      XiExpr::MakeLiteral(XiValue::InitFromLong(1)));
  const XiDbClient list(new ListeningClient("list", &heard));
  orders->AddClient(list, row, ofCustomerOne, 31);
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Update(*orders, {"102", "2"}, {"102", "1"}));  // moves in: an insert
  ASSERT_TRUE(Update(*orders, {"100", "1"}, {"100", "2"}));  // moves out: a delete
  const XiDbRow gone = orders->Row({"101", "1"});
  // Order 101 fits the condition, so the client would be told of this delete if it were not named
  // as its source.
  ASSERT_TRUE(orders->DeleteRow(*gone, XiHandleBase(list.Get()))); // the deleting client is not told
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(heard, (Calls{"list insert 102/1", "list delete 100/1"}));
}

TEST_F(XiDbTableWriteTest, SharedDatabaseShowsTheStoredRecordBeforeOverwritingIt) {
  const XiDbDatabase shared(new SharedDatabase());
  const XiHandle<StoredTable> table = MakeStoredTable("Stock", {"Id", "Count"}, shared.Get(), &calls);
  table->Put({"1", "5"}); // another user stored 5 after this one read 3
  Listen(*table, "stock");
  ASSERT_TRUE(shared->BeginTransaction(false));
  const XiDbRow oldRow = table->Row({"1", "3"});
  const XiDbRow newRow = table->Row({"1", "4"});
  ASSERT_TRUE(table->UpdateRow(*oldRow, *newRow));
  // This message comes before the commit. It leads from the row this user had read, 1/3, to the
  // one now stored, 1/5.
  EXPECT_EQ(heard, (Calls{"stock update 1/3 -> 1/5"}));
  // Without a key in the old row the stored record cannot be looked up. This has its own number,
  // 2123, different from the one for a missing key in validation.
  const XiDbRow keyless = table->Row({nullptr, "4"});
  EXPECT_FALSE(table->UpdateRow(*keyless, *newRow));
  EXPECT_EQ(ErrorLine(table->GetErrorRef()), "204: 2123 Primary");
  ASSERT_TRUE(shared->CommitTransaction(true));
  // Showing the stored record does not stop the update: the value 4 still replaces the other
  // user's 5.
  EXPECT_EQ(table->Contents(), "1/4");
}

} // namespace

}  // namespace xidbtablewritetest
