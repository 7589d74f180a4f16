// Integrity rules on the own file database: a running total and master-detail
// processing whose change is rolled back, or refused by a rule, leave the
// orders and their lines as they were, also after the database is reopened.
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbContext.h"
#include "dbrules/XiDbIntegrityExpression.h"
#include "dbrules/XiDbIntegrityProcess.h"
#include "dbrules/XiDbRunningTotal.h"
#include "dbrules/tests/IntegrityTestSupport.h"

#include <gtest/gtest.h>

namespace xidbintegrityfiledbtest {

namespace {

using namespace integritytest;

// Runs integrity rules against a database stored in files and checks that a refused or rolled back
// change leaves both tables as they were. Each test reads its rules first, then commits a fixed
// set of orders and lines, changes them in a second transaction, and compares all records as text.
// Rolling back tests the undoing of completed changes; committing after a refusal tests that the
// refused statement undid its own partial work. Reopening then makes sure that the result is in
// the files and not just in memory.
constexpr int32_t kProcessId = 2127;

//! Orders (Id, Total, Count) and Lines (Id, OrderId, Amount) in a file
//! database of a temporary folder; the rules of the memory fixture are read
//! into these tables instead.
class XiDbIntegrityFileDbTest : public OrderLines {
protected:
  XiDbIntegrityFileDbTest() {
    // Has to be registered before a test reads a rule with this id, since the reader finds the
    // class through its maker.
    RegisterIntegrityMaker(kProcessId, [](XiResNodeReader& reader, XiDbTableImp& table, XiExprContextImp* context) {
      return XiDbIntegrityCheck(new XiDbIntegrityProcessImp(reader, table, context));
    });
    // These name lists are static and outlive a database, so they are reset both before this one
    // is made and after it is closed.
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    file = Make();
    EXPECT_TRUE(file->Create(Location(), "", "", "")) << ErrorLine(file->GetErrorRef());
    // Plain pointers; the tables belong to the database. They stay usable after Reopen, which
    // closes and opens the same database object.
    fileOrders = file->FindTable("Orders").Get();
    fileLines = file->FindTable("Lines").Get();
  }
  ~XiDbIntegrityFileDbTest() override {
    // A failed ASSERT can leave a test in the middle of a transaction, so that is rolled back
    // before closing.
    if (file->IsInTransaction(false))
      (void)file->RollbackTransaction();
    (void)file->Close(false);
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }

  XiString Location() const { return XiString((dir.Path() + "/shop").toUtf8().constData()); }

  XiHandle<XiDbCDM2DatabaseImp> Make() {
    XiHandle<XiDbCDM2DatabaseImp> database(new XiDbCDM2DatabaseImp("Shop", context.Get()));
    database->SetVersion("1");
    XiDbTableImp& orderTable = AddTable(*database, "Orders", {"Id", "Total", "Count"});
    XiDbTableImp& lineTable = AddTable(*database, "Lines", {"Id", "OrderId", "Amount"});
    // Links a line's OrderId to an order under the name "Order", by which the running total rule
    // finds its target.
    Link(lineTable, {"OrderId"}, orderTable, "Order")->SetNullsAllowed(true);
    return database;
  }
  // The first field in the list becomes the primary key. The returned reference stays valid after
  // the local handle is gone because the database holds the table.
  static XiDbTableImp& AddTable(XiDbDatabaseImp& database, const char* name, std::vector<const char*> fields) {
    const XiDbTable table(new XiDbCDM2TableImp(name, &database));
    for (const char* field : fields) {
      const XiDbField made = Field(field);
      made->SetAllowNull(true);
      EXPECT_TRUE(table->AddField(made, true));
    }
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {fields.front()})));
    EXPECT_TRUE(database.AddTable(table));
    // Each table gets an error object of its own, so a test can tell at which table a message
    // arrived.
    table->SetErrorObject(XiError(new XiErrorImp()));
    return *table;
  }

  //! The lines' running total onto their order: Total += Amount, Count += 1.
  XiResNode Total() {
    // Each 2122 part pairs a field of the order with what a line adds to it. A line with amount 10
    // raises Total by 10 and Count by 1.
    return defs.Composite(XiDbRunningTotalImp::kId,
                          {defs.Name(2042, "Order"),
                           defs.Composite(2122, {defs.Name(2026, "Total"), Expression(2102, Name("Lines.Amount"))}),
                           defs.Composite(2122, {defs.Name(2026, "Count"), Expression(2102, Num(1))})});
  }
  //! Processing of the order's lines: Amount = Orders.Total, or a delete.
  XiResNode Process(bool remove) {
    // The condition selects the lines whose OrderId equals the Id of the order being changed;
    // other orders' lines are not touched.
    std::vector<XiResNode> children{defs.Name(2033, "Lines"),
                                    Expression(2076, Name("Lines.OrderId").MakeEqual(Name("Orders.Id"))),
                                    defs.Text(2125, "Lines")};
    if (remove)
      children.push_back(defs.Bool(2126, true));
    else
      children.push_back(defs.Composite(2114, {defs.Name(2026, "Amount"), Expression(2102, Name("Orders.Total"))}));
    return defs.Composite(kProcessId, children);
  }

  //! Orders 1 and 2 (Total 5), lines 10 and 11 of order 1 and 20 of order 2, each its id as amount; committed.
  void AddOrdersAndLines() {
    // An ASSERT in this helper ends only the helper, not the test that called it.
    ASSERT_TRUE(file->BeginTransaction(false));
    // The orders go in first, because the lines refer to them and the running total adds to them.
    ASSERT_TRUE(Insert(*fileOrders, {Long(1), Long(5), Long(0)})) << ErrorLine(fileOrders->GetErrorRef());
    ASSERT_TRUE(Insert(*fileOrders, {Long(2), Long(5), Long(0)}));
    for (int32_t id : {10, 11, 20})
      ASSERT_TRUE(Insert(*fileLines, {Long(id), Long(id < 20 ? 1 : 2), Long(id)})) << ErrorLine(fileLines->GetErrorRef());
    // The commit fixes the state that later rollbacks have to return to.
    ASSERT_TRUE(file->CommitTransaction(true)) << ErrorLine(file->GetErrorRef());
  }

  //! Closes and reopens the file database, so the records are read from the files.
  void Reopen() {
    ASSERT_TRUE(file->Close(false)) << ErrorLine(file->GetErrorRef());
    ASSERT_TRUE(file->Open(Location(), "", "", "")) << ErrorLine(file->GetErrorRef());
  }

  // Declared before file, so the folder is destroyed after the database whose files are in it. The
  // context also comes first, since file is built with it.
  TempDirectory dir;
  XiDbContext context{new XiDbContextImp()};
  XiHandle<XiDbCDM2DatabaseImp> file;
  XiDbTableImp* fileOrders = nullptr;
  XiDbTableImp* fileLines = nullptr;
};

TEST_F(XiDbIntegrityFileDbTest, RolledBackLinesTakeTheirTotalsBackWithThem) {
  // The rule is in place before the records are added, so the starting totals are its work too.
  ASSERT_TRUE(ReadRule(*fileLines, Total()));
  EXPECT_TRUE(Entries(sink).empty()) << ::testing::PrintToString(Entries(sink));
  AddOrdersAndLines();
  // Order 1 starts at 5 and gains 10 and 11, giving 26 with 2 lines; order 2 gains 20, giving 25
  // with 1.
  ASSERT_EQ(Records(*fileOrders), "1/26/2 2/25/1");
  ASSERT_TRUE(file->BeginTransaction(false));
  ASSERT_TRUE(Insert(*fileLines, {Long(12), Long(1), Long(100)}));
  ASSERT_TRUE(Update(*fileLines, {Long(20), Long(2), Long(20)}, {Long(20), Long(1), Long(20)})); // moved
  ASSERT_TRUE(Delete(*fileLines, {Long(10), Long(1), Long(10)}));
  // The insert makes order 1 126/3, the moved line makes it 146/4 and takes order 2 back to 5/0,
  // and the delete leaves 136/3. A move therefore subtracts from the old order and adds to the new
  // one.
  EXPECT_EQ(Records(*fileOrders), "1/136/3 2/5/0");
  ASSERT_TRUE(file->RollbackTransaction()) << ErrorLine(file->GetErrorRef());
  EXPECT_EQ(Records(*fileOrders), "1/26/2 2/25/1");
  EXPECT_EQ(Records(*fileLines), "10/1/10 11/1/11 20/2/20");
  Reopen();
  EXPECT_EQ(Records(*fileOrders), "1/26/2 2/25/1");
  EXPECT_EQ(Records(*fileLines), "10/1/10 11/1/11 20/2/20");
}

TEST_F(XiDbIntegrityFileDbTest, OrderRefusingItsTotalLeavesTheStoredRecords) {
  ASSERT_TRUE(ReadRule(*fileLines, Total()));
  // This rule is on the orders, while the test changes only lines; it is reached through the total
  // that a line writes.
  ASSERT_TRUE(ReadRule(*fileOrders, defs.Composite(XiDbIntegrityExpressionImp::kId,
                                                   {Expression(2102, Name("Orders.Total").MakeLessOrEqual(Num(100))),
                                                    defs.Text(2115, "order over its limit")})));
  AddOrdersAndLines();
  ASSERT_TRUE(file->BeginTransaction(false));
  // The total would become 26 + 90 = 116, which is over 100, so the order refuses and the line is
  // not inserted.
  EXPECT_FALSE(Insert(*fileLines, {Long(12), Long(1), Long(90)}));
  // The order's message is found at the lines table, where the change began.
  EXPECT_EQ(ErrorLine(fileLines->GetErrorRef()), "204: order over its limit");
  // An update counts by its difference: 25 - 20 + 99 = 104, again over the limit.
  EXPECT_FALSE(Update(*fileLines, {Long(20), Long(2), Long(20)}, {Long(20), Long(2), Long(99)}));
  // Committed and not rolled back, so nothing but the refusals themselves can have kept the
  // records unchanged.
  ASSERT_TRUE(file->CommitTransaction(true)) << ErrorLine(file->GetErrorRef());
  Reopen();
  EXPECT_EQ(Records(*fileOrders), "1/26/2 2/25/1");
  EXPECT_EQ(Records(*fileLines), "10/1/10 11/1/11 20/2/20");
}

TEST_F(XiDbIntegrityFileDbTest, RolledBackOrderChangeLeavesItsLinesAsTheyWere) {
  ASSERT_TRUE(ReadRule(*fileOrders, Process(false)));
  EXPECT_TRUE(Entries(sink).empty()) << ::testing::PrintToString(Entries(sink));
  AddOrdersAndLines();
  ASSERT_TRUE(file->BeginTransaction(false));
  ASSERT_TRUE(Update(*fileOrders, {Long(1), Long(5), Long(0)}, {Long(1), Long(8), Long(0)}));
  EXPECT_EQ(Records(*fileLines), "10/1/8 11/1/8 20/2/20");
  ASSERT_TRUE(file->RollbackTransaction()) << ErrorLine(file->GetErrorRef());
  Reopen();
  // No running total is read in this test, so the orders show their inserted 5 and 0.
  EXPECT_EQ(Records(*fileOrders), "1/5/0 2/5/0");
  EXPECT_EQ(Records(*fileLines), "10/1/10 11/1/11 20/2/20");
}

TEST_F(XiDbIntegrityFileDbTest, RolledBackOrderChangeBringsItsDeletedLinesBack) {
  ASSERT_TRUE(ReadRule(*fileOrders, Process(true)));
  AddOrdersAndLines();
  ASSERT_TRUE(file->BeginTransaction(false));
  // The change of Total only sets the rule off; with the delete flag the order's lines are
  // removed, whatever the new total is.
  ASSERT_TRUE(Update(*fileOrders, {Long(1), Long(5), Long(0)}, {Long(1), Long(6), Long(0)}));
  EXPECT_EQ(Records(*fileLines), "20/2/20");
  ASSERT_TRUE(file->RollbackTransaction()) << ErrorLine(file->GetErrorRef());
  Reopen();
  EXPECT_EQ(Records(*fileOrders), "1/5/0 2/5/0");
  EXPECT_EQ(Records(*fileLines), "10/1/10 11/1/11 20/2/20");
}

TEST_F(XiDbIntegrityFileDbTest, RefusedLineRefusesTheOrderAndTheFilesKeepTheLines) {
  ASSERT_TRUE(ReadRule(*fileOrders, Process(false)));
  // Amount + Id < 111: line 10 takes 100, line 11 refuses it.
  ASSERT_TRUE(ReadRule(*fileLines, defs.Composite(XiDbIntegrityExpressionImp::kId,
                                                  {Expression(2102, Name("Lines.Amount").MakeAdd(Name("Lines.Id")).MakeLess(Num(111))),
                                                   defs.Text(2115, "line too dear"), defs.Keyword(2210, 2131)})));
  // These amounts pass the lines' own rule: the largest sum is 20 + 20 = 40.
  AddOrdersAndLines();
  ASSERT_TRUE(file->BeginTransaction(false));
  EXPECT_FALSE(Update(*fileOrders, {Long(1), Long(5), Long(0)}, {Long(1), Long(100), Long(0)}));
  // The message now travels the other way, from the line's rule up to the orders table where the
  // update began.
  EXPECT_EQ(ErrorLine(fileOrders->GetErrorRef()), "204: line too dear");
  ASSERT_TRUE(file->CommitTransaction(true)) << ErrorLine(file->GetErrorRef());
  Reopen();
  EXPECT_EQ(Records(*fileOrders), "1/5/0 2/5/0");
  EXPECT_EQ(Records(*fileLines), "10/1/10 11/1/11 20/2/20");
}

} // namespace

} // namespace xidbintegrityfiledbtest
