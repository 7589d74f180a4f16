#include "database/access/XiDbRowGroup.h"

#include "database/access/tests/DbAccessSupport.h"
#include "script/XiResClassDef.h"
#include "script/XiResExprParser.h"
#include "script/actions/XiResActionArgument.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace xidbrowgroupvaluestest {

namespace {

using namespace dbtest;

//! A joined parent row that gives its master its key once it is inserted.
class KeyGivingRow : public FollowingRow {
  XI_CHAINED_IDENTITY(KeyGivingRow, FollowingRow)
public:
  using FollowingRow::FollowingRow;
  void CopyKeyToMaster(XiExprContextImp&) override {
    GetMaster()->GetRow()->ColumnAt(1)->GetValue()->CopyFrom(*GetRow()->ColumnAt(0)->GetValue());
  }
};

XI_DEFINE_IDENTITY(KeyGivingRow)

//! A group over Order (No, Customer, Total) with a joined Customer (Id, Rank)
//! row; the driver calls end with the transaction level they ran at.
class XiDbRowGroupValuesTest : public ::testing::Test {
protected:
  XiDbRowGroupValuesTest() {
    orders->logDepth = true;
    customers->logDepth = true;
    orders->Put({"1", "7", "100"});
    customers->Put({"7", "1"});
    buyer = XiHandle<FollowingRow>(new FollowingRow("Buyer", customers.Get(), group->AccessRowAt(0)));
    group->AddAccessRow(XiDbAccessRow(buyer.Get()), XiError());
  }

  //! Fills the group as fetched: both rows hold the stored values and are saved.
  void Fetch() {
    Fill(*group->GetMainRow(), {"1", "7", "100"});
    Fill(*buyer->GetRow(), {"7", "1"});
    group->EnsureSavedRows();
    group->SaveOriginalValues();
  }
  static void Fill(XiDbRowImp& row, std::vector<const char*> values) {
    for (size_t index = 0; index < values.size(); ++index)
      SetLong(row, static_cast<int32_t>(index), values[index]);
  }
  std::string Stored() const { return orders->Contents() + " | " + customers->Contents(); }

  //! "Order.Total += 5" over the group's Order variable, bound and compiled in a scope of its own.
  struct TotalAdd {
    XiResVariable order;
    XiResVariableContext scope{new XiResVariableContextImp()};
    XiResActionArgument statement;
    //! Runs it compiled, or through the nodes where the compiled form stands down.
    void Run() {
      if (!statement.RunCompiled(*scope))
        (void)statement.Evaluate(*scope, false);
    }
  };
  void CompileTotalAdd(TotalAdd& add) {
    add.order = group->GetContext().FindVariable("Order");
    ASSERT_TRUE(add.scope->AddVariable(add.order));
    const XiExpr field = XiExprFactory::MakeBinary(XiExprOperator::Member, XiExprFactory::MakeIdentifier("Order"),
                                                   XiExprFactory::MakeIdentifier("Total"));
    add.statement.SetExpression(
        XiExprFactory::MakeBinary(XiExprOperator::AddAssign, field, XiExprValueImp::Make(LongValue(5))));
    ASSERT_TRUE(add.statement.Bind(*add.scope));
    ASSERT_TRUE(add.statement.IsCompiled());
  }
  std::string MainError() const { return ErrorLine(orders->GetErrorRef()); }

  MessageTexts texts;
  Calls calls;
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<StoredTable> orders = MakeStoredTable("Order", {"No", "Customer", "Total"}, database.Get(), &calls);
  XiHandle<StoredTable> customers = MakeStoredTable("Customer", {"Id", "Rank"}, database.Get(), &calls);
  XiDbRowGroup group{new XiDbRowGroupImp(*orders)};
  XiHandle<FollowingRow> buyer;
};

TEST_F(XiDbRowGroupValuesTest, OnlyTheChangedJoinedRowIsWrittenInsideOneTransaction) {
  Fetch();
  EXPECT_FALSE(group->HasChanges());
  SetLong(*buyer->GetRow(), 1, "2");
  EXPECT_TRUE(group->HasChanges());
  ASSERT_TRUE(group->SaveChanges());
  EXPECT_EQ(calls, (Calls{"update Customer 7/1 -> 7/2 @1"}));
  EXPECT_EQ(database->GetTransactionLevel(), 0);
  EXPECT_EQ(Stored(), "1/7/100 | 7/2");
  EXPECT_TRUE(group->HasChanges()); // the saved rows are the caller's to refresh
  group->SaveOriginalValues();
  EXPECT_FALSE(group->HasChanges());
}

TEST_F(XiDbRowGroupValuesTest, RowsAreWrittenTheLastFirstAndACallersTransactionStaysOpen) {
  Fetch();
  SetLong(*group->GetMainRow(), 2, "150");
  SetLong(*buyer->GetRow(), 1, "3");
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(group->SaveChanges());
  EXPECT_EQ(calls, (Calls{"update Customer 7/1 -> 7/3 @2", "update Order 1/7/100 -> 1/7/150 @2"}));
  EXPECT_EQ(database->GetTransactionLevel(), 1);
  EXPECT_TRUE(database->CommitTransaction(true));
}

TEST_F(XiDbRowGroupValuesTest, AFailedWriteTakesBackTheWholeSaveAndReportsToTheMainTable) {
  Fetch();
  SetLong(*group->GetMainRow(), 2, "150");
  SetLong(*buyer->GetRow(), 1, "3");
  orders->failKey = 1;
  EXPECT_FALSE(group->SaveChanges());
  EXPECT_EQ(calls, (Calls{"update Customer 7/1 -> 7/3 @1", "update Order 1/7/100 -> 1/7/150 @1",
                          "undo update Customer 7/3 -> 7/1 @0"}));
  EXPECT_EQ(Stored(), "1/7/100 | 7/1");
  EXPECT_EQ(database->GetTransactionLevel(), 0);
  EXPECT_EQ(MainError(), "210: update refused");
}

TEST_F(XiDbRowGroupValuesTest, WhenTheLastRowFailsTheMainRowIsNotWritten) {
  Fetch();
  SetLong(*group->GetMainRow(), 2, "150");
  SetLong(*buyer->GetRow(), 1, "3");
  customers->failKey = 7;
  EXPECT_FALSE(group->SaveChanges());
  EXPECT_EQ(calls, (Calls{"update Customer 7/1 -> 7/3 @1"}));
  EXPECT_EQ(MainError(), "210: update refused");
  EXPECT_EQ(Stored(), "1/7/100 | 7/1");
}

//! A database whose transactions cannot begin while `refuses` is set.
class RefusingDatabase : public XiDbDatabaseImp {
public:
  bool BeginTransaction(bool keepLog) override {
    if (!refuses)
      return XiDbDatabaseImp::BeginTransaction(keepLog);
    ReportError(230, XiString("begin refused"));
    return false;
  }
  bool refuses = false;
};

//! A group over Order (No, Customer, Total) with a joined Buyer (Id, Rank) row, each table in a
//! database of its own; the Buyer row is written first.
class XiDbRowGroupTwoDatabasesTest : public ::testing::Test {
protected:
  XiDbRowGroupTwoDatabasesTest() {
    orders->logDepth = true;
    buyers->logDepth = true;
    orders->Put({"1", "7", "100"});
    buyers->Put({"7", "1"});
    const XiHandle<FollowingRow> buyer(new FollowingRow("Buyer", buyers.Get(), group->AccessRowAt(0)));
    group->AddAccessRow(XiDbAccessRow(buyer.Get()), XiError());
    SetLong(*group->GetMainRow(), 0, "1");
    SetLong(*group->GetMainRow(), 1, "7");
    SetLong(*group->GetMainRow(), 2, "100");
    SetLong(*buyer->GetRow(), 0, "7");
    SetLong(*buyer->GetRow(), 1, "1");
    group->EnsureSavedRows();
    group->SaveOriginalValues();
    SetLong(*group->GetMainRow(), 2, "150");
    SetLong(*buyer->GetRow(), 1, "3");
  }
  std::string Stored() const { return orders->Contents() + " | " + buyers->Contents(); }

  MessageTexts texts;
  Calls calls;
  XiHandle<RefusingDatabase> shop{new RefusingDatabase()};
  XiHandle<RefusingDatabase> people{new RefusingDatabase()};
  XiHandle<StoredTable> orders = MakeStoredTable("Order", {"No", "Customer", "Total"}, shop.Get(), &calls);
  XiHandle<StoredTable> buyers = MakeStoredTable("Buyer", {"Id", "Rank"}, people.Get(), &calls);
  XiDbRowGroup group{new XiDbRowGroupImp(*orders)};
};

TEST_F(XiDbRowGroupTwoDatabasesTest, AGroupWhoseFirstBeginFailsWritesNothing) {
  people->refuses = true;
  EXPECT_FALSE(group->SaveChanges());
  EXPECT_EQ(calls, Calls{});
  EXPECT_EQ(Stored(), "1/7/100 | 7/1");
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "230: begin refused");
  EXPECT_EQ(shop->GetTransactionLevel(), 0);
  EXPECT_EQ(people->GetTransactionLevel(), 0);
}

TEST_F(XiDbRowGroupTwoDatabasesTest, AGroupWhoseLaterBeginFailsTakesBackWhatItWrote) {
  shop->refuses = true;
  EXPECT_FALSE(group->SaveChanges());
  EXPECT_EQ(calls, (Calls{"update Buyer 7/1 -> 7/3 @1", "undo update Buyer 7/3 -> 7/1 @0"}));
  EXPECT_EQ(Stored(), "1/7/100 | 7/1");
  EXPECT_EQ(ErrorLine(orders->GetErrorRef()), "230: begin refused");
  EXPECT_EQ(shop->GetTransactionLevel(), 0);
  EXPECT_EQ(people->GetTransactionLevel(), 0);
}

TEST_F(XiDbRowGroupValuesTest, AGeneratedKeyIsInsertedThoughItsColumnIsNull) {
  orders->GetPrimaryKey()->SetSequential(true);
  group->EnsureSavedRows();
  Fill(*group->GetMainRow(), {nullptr, "7", "5"});
  ASSERT_TRUE(group->SaveChanges());
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].rfind("insert Order ", 0), 0u);
  EXPECT_EQ(orders->Size(), 2);
}

TEST_F(XiDbRowGroupValuesTest, ANewRecordIsInsertedWithItsKey) {
  group->EnsureSavedRows();
  Fill(*group->GetMainRow(), {"2", "7", "5"});
  ASSERT_TRUE(group->SaveChanges());
  EXPECT_EQ(calls, (Calls{"insert Order 2/7/5 @1"}));
}

TEST_F(XiDbRowGroupValuesTest, ANullKeyIsRefusedWithAnErrorAndNothingIsWritten) {
  // A new record with an ordinary key left empty.
  group->EnsureSavedRows();
  Fill(*group->GetMainRow(), {nullptr, "7", "5"});
  EXPECT_FALSE(group->SaveChanges());
  EXPECT_EQ(MainError(), "204: 2057 Primary");
  // An existing record whose key was cleared.
  Fetch();
  SetLong(*group->GetMainRow(), 0, nullptr);
  SetLong(*buyer->GetRow(), 1, "4");
  orders->GetErrorRef()->Clear();
  EXPECT_FALSE(group->SaveChanges());
  EXPECT_EQ(MainError(), "204: 2057 Primary");
  EXPECT_EQ(Stored(), "1/7/100 | 7/1");
  EXPECT_EQ(database->GetTransactionLevel(), 0);
}

TEST_F(XiDbRowGroupValuesTest, ATableWithoutAKeyCannotBeSaved) {
  XiHandle<StoredTable> loose(new StoredTable("Loose", database.Get(), &calls));
  ASSERT_TRUE(loose->AddField(Field("A"), true));
  XiDbRowGroupImp plain(*loose);
  plain.EnsureSavedRows();
  SetLong(*plain.GetMainRow(), 0, "1");
  EXPECT_FALSE(plain.SaveChanges());
  EXPECT_EQ(ErrorLine(loose->GetErrorRef()), "204: 2082");
  EXPECT_TRUE(calls.empty());
}

TEST_F(XiDbRowGroupValuesTest, ChangesCountOnlyWithASavedMainRowUnlessAnyRowIsAsked) {
  buyer->EnsureSavedRow();
  SetLong(*buyer->GetRow(), 1, "9");
  EXPECT_FALSE(group->HasChanges());
  EXPECT_TRUE(group->HasChangesInAnyRow());
}

TEST_F(XiDbRowGroupValuesTest, CopiesTakeTheCommonRowsAndMasterChangesReachTheDependents) {
  Fetch();
  XiDbRowGroupImp single(*orders);
  Fill(*single.GetMainRow(), {"3", "8", "9"});
  group->CopyValuesFrom(single);
  EXPECT_EQ(Describe(*group->GetMainRow()), "3/8/9");
  EXPECT_EQ(Describe(*buyer->GetRow()), "7/1");
  single.CopySavedValuesFrom(*group);
  EXPECT_EQ(Describe(*single.GetMainRow()), "1/7/100");
  group->CopyValuesFrom(*group);
  EXPECT_EQ(Describe(*group->GetMainRow()), "3/8/9");
  Fill(*single.GetMainRow(), {"3", nullptr, "9"});
  group->CopyChangedValuesFrom(single);
  EXPECT_EQ(Describe(*group->GetMainRow()), "3/null/9");

  const int32_t heard = buyer->heard;
  group->SetMainRowValues(*orders->Row({"4", "7", "1"}));
  EXPECT_EQ(Describe(*group->GetMainRow()), "4/7/1");
  EXPECT_EQ(buyer->heard, heard + 1);
  group->PropagateMainChangeExcept(database.Get(), StoredTable::StaticClassId());
  EXPECT_EQ(buyer->heard, heard + 1);
  const XiDbAccessRow other(new XiDbAccessRowImp(XiString(), orders.Get()));
  Fill(*other->GetRow(), {"5", "7", "2"});
  group->AssignMainFrom(*other);
  EXPECT_EQ(Describe(*group->GetMainRow()), "5/7/2");
  EXPECT_EQ(buyer->heard, heard + 2);
}

TEST_F(XiDbRowGroupValuesTest, AClientIsRegisteredOncePerTable) {
  group->AddAccessRow(XiDbAccessRow(new FollowingRow("Again", customers.Get(), group->AccessRowAt(0))), XiError());
  const XiDbClient client(new ListeningClient("c", &calls));
  group->AddClient(client);
  ASSERT_EQ(orders->GetClientCount(), 1);
  EXPECT_EQ(orders->ClientAt(0).kinds, 31);
  ASSERT_EQ(customers->GetClientCount(), 1);
  EXPECT_EQ(customers->ClientAt(0).row.Get(), buyer->GetRow().Get());
  group->RemoveClient(client.Get());
  EXPECT_EQ(orders->GetClientCount(), 0);
  EXPECT_EQ(customers->GetClientCount(), 0);
}

TEST_F(XiDbRowGroupValuesTest, AGroupIsAffectedWhenTheRestrictionOfARowHolds) {
  XiResExprParserImp::InstallAsNameResolver();
  EXPECT_FALSE(group->IsAffectedBy(group->GetContext()));
  buyer->AddFixedExpression(customers->FindField("Rank"), XiExprValueImp::Make(LongValue(3)));
  group->Bind(XiResVariableContext(new XiResVariableContextImp()));
  Fetch();
  EXPECT_FALSE(group->IsAffectedBy(group->GetContext()));
  SetLong(*buyer->GetRow(), 1, "3");
  EXPECT_TRUE(group->IsAffectedBy(group->GetContext()));
  SetNameResolverMaker(nullptr);
}

TEST_F(XiDbRowGroupValuesTest, AKeyCopiedToTheMasterByAnInsertIsSavedWithIt) {
  XiDbRowGroupImp sale(*orders);
  const XiDbAccessRow parent(new KeyGivingRow("Parent", customers.Get(), sale.AccessRowAt(0)));
  sale.AddAccessRow(parent, XiError());
  Fill(*sale.GetMainRow(), {"1", "7", "100"});
  sale.EnsureSavedRows();
  SetLong(*parent->GetSavedRow(), 0, nullptr); // the parent is a new record
  Fill(*parent->GetRow(), {"8", "5"});
  ASSERT_TRUE(sale.SaveChanges());
  EXPECT_EQ(calls, (Calls{"insert Customer 8/5 @1", "update Order 1/7/100 -> 1/8/100 @1"}));
  EXPECT_EQ(Stored(), "1/8/100 | 7/1 8/5");
}

// A script statement over a field of the current record (Order.Total += 5, as
// the browser context declares the access row) runs compiled: it stores in the
// column's own value, which the group's change detection and saving then see,
// and takes a null field as 0, as the nodes do.
TEST_F(XiDbRowGroupValuesTest, ACompiledStatementOverAFieldStoresInTheColumnTheSaveWrites) {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  XiResScriptClassDefImp::Install(); // members of row objects, as the program installs them
  Fetch();
  TotalAdd add;
  ASSERT_NO_FATAL_FAILURE(CompileTotalAdd(add));
  XiResActionArgument& statement = add.statement;
  const XiResVariableContext& scope = add.scope;
  const XiValue total = group->GetMainRow()->ColumnAt(2)->GetValue();
  EXPECT_TRUE(statement.RunCompiled(*scope));
  EXPECT_EQ(group->GetMainRow()->ColumnAt(2)->GetValue().Get(), total.Get());
  EXPECT_EQ(total.AsLong(), 105);
  EXPECT_TRUE(group->HasChanges());
  SetLong(*group->GetMainRow(), 2, nullptr);
  EXPECT_TRUE(statement.RunCompiled(*scope));
  EXPECT_FALSE(total->IsNull());
  EXPECT_EQ(total.AsLong(), 5);
  ASSERT_TRUE(group->SaveChanges());
  EXPECT_EQ(Stored(), "1/7/5 | 7/1");
  SetNameResolverMaker(nullptr);
}

// The same statement after the access row's variable came to stand for a row
// of another table, whose Total is its first column: the run after the change
// stores in that row's Total, as the nodes find it, and never again in the
// column the first run found.
TEST_F(XiDbRowGroupValuesTest, ACompiledStatementOverAFieldFollowsTheVariableToARowOfAnotherTable) {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  XiResScriptClassDefImp::Install();
  Fetch();
  TotalAdd add;
  ASSERT_NO_FATAL_FAILURE(CompileTotalAdd(add));
  const XiResVariable& order = add.order;
  const auto run = [&] { add.Run(); };
  run();
  const XiValue total = group->GetMainRow()->ColumnAt(2)->GetValue();
  ASSERT_EQ(total.AsLong(), 105);
  const XiHandle<StoredTable> invoices = MakeStoredTable("Invoice", {"Total", "No"}, database.Get(), &calls);
  const XiDbRow invoice = XiDbRowImp::MakeForTable(*invoices);
  Fill(*invoice, {"40", "2"});
  order->SetValueHandle(invoice->GetRowObject());
  run();
  EXPECT_EQ(invoice->ColumnAt(0)->GetValue().AsLong(), 45);
  EXPECT_EQ(invoice->ColumnAt(1)->GetValue().AsLong(), 2);
  EXPECT_EQ(total.AsLong(), 105);
  run();
  EXPECT_EQ(invoice->ColumnAt(0)->GetValue().AsLong(), 50);
  EXPECT_EQ(total.AsLong(), 105);
  SetNameResolverMaker(nullptr);
}

// The same statement after the variable came to stand for the main row of
// another row group over the table, made before the first run: the run after
// stores in that row's Total.
TEST_F(XiDbRowGroupValuesTest, ACompiledStatementOverAFieldFollowsTheVariableToTheRowOfAnotherGroup) {
  InstallExprNodeMakers();
  XiResExprParserImp::InstallAsNameResolver();
  XiResScriptClassDefImp::Install();
  Fetch();
  XiDbRowGroupImp other(*orders);
  Fill(*other.GetMainRow(), {"2", "8", "30"});
  TotalAdd add;
  ASSERT_NO_FATAL_FAILURE(CompileTotalAdd(add));
  const XiResVariable& order = add.order;
  const auto run = [&] { add.Run(); };
  run();
  const XiValue total = group->GetMainRow()->ColumnAt(2)->GetValue();
  ASSERT_EQ(total.AsLong(), 105);
  order->SetValueHandle(other.GetMainRow()->GetRowObject());
  run();
  EXPECT_EQ(other.GetMainRow()->ColumnAt(2)->GetValue().AsLong(), 35);
  EXPECT_EQ(total.AsLong(), 105);
  SetNameResolverMaker(nullptr);
}

} // namespace

}  // namespace xidbrowgroupvaluestest
