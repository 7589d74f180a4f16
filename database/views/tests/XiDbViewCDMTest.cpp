// Views over a table of build 1 of the file database, end to end: the view
// opens the table's own range and fetches, filters, orders and positions on
// the records of a real store.
#include "database/views/XiDbView.h"

#include "database/filedb/tests/FileDbTestSupport.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace xidbviewcdmtest {

namespace {

using namespace filedbtest;

// Fills an Orders table in one committed transaction and reads it back through views built
// directly on that table. The five records go in out of key order, so the order Walk reports comes
// from the view and not from the insertion. Walk steps from First through Next and reduces a
// record to its Id and Customer, which lets a whole result be compared as one short list.
class XiDbViewCDMTest : public FileDbFixture<XiDbCDMDatabaseImp, XiDbCDMTableImp> {
protected:
  void SetUp() override {
    // The filter test refers to columns by names such as Orders.Id, which need a resolver.
    // TearDown takes the maker back so that it does not outlast the test.
    XiResExprParserImp::InstallAsNameResolver();
    database = Make();
    ASSERT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    XiDbCDMTableImp& orders = TableOf(*database, "Orders");
    ASSERT_TRUE(database->BeginTransaction(false));
    for (const auto& [id, customer] : std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {2, 3}, {5, 1}, {1, 2}, {3, 3}}) {
      // The third column holds ten times the Id, 40 for Id 4. The sorting test orders by it.
      XiDbRow row = Row(orders, {Long(id), Long(customer), XiValue::InitFromDouble(10 * id)});
      ASSERT_TRUE(orders.InsertRow(*row, false)) << dbtest::ErrorLine(orders.GetErrorRef());
    }
    ASSERT_TRUE(database->CommitTransaction(true));
  }
  void TearDown() override {
    // TearDown also runs after a failed assertion in SetUp, when the handle may still be empty.
    if (database)
      database->Close(false);
    SetNameResolverMaker(nullptr);
  }
  //! Id/Customer of every record the view delivers.
  static std::vector<std::string> Walk(XiDbViewImp& view) {
    std::vector<std::string> records;
    XiDbRowGroup record;
    // Next reads the current record and replaces it in the same handle, so the loop needs no
    // second group.
    for (bool found = view.First(record); found; found = view.Next(record, record))
      records.push_back(At(*record->GetMainRow(), 0) + "/" + At(*record->GetMainRow(), 1));
    return records;
  }

  XiHandle<XiDbCDMDatabaseImp> database;
};

TEST_F(XiDbViewCDMTest, AViewReadsTheTableInKeyOrderAndPositions) {
  const XiDbView view(new XiDbViewImp(TableOf(*database, "Orders")));
  EXPECT_EQ(Walk(*view), (std::vector<std::string>{"1/2", "2/3", "3/3", "4/1", "5/1"}));
  EXPECT_EQ(view->GetRowCount(), 5);
  XiDbRowGroup record;
  // Positions count from zero: index 3 is the fourth record in key order, Id 4.
  ASSERT_TRUE(view->GoToIndex(3, record));
  EXPECT_EQ(At(*record->GetMainRow(), 0), "4");
  XiDbRowGroup before;
  ASSERT_TRUE(view->Previous(record, before));
  EXPECT_EQ(At(*before->GetMainRow(), 0), "3");
  ASSERT_TRUE(view->Last(record));
  EXPECT_EQ(At(*record->GetMainRow(), 0), "5");
}

TEST_F(XiDbViewCDMTest, AFilteredViewInAnotherOrderReadsWhatItShould) {
  const XiDbView view(new XiDbViewImp(TableOf(*database, "Orders")));
  view->GetConditionArgument().SetExpression(
      XiExprBinaryImp::Make(XiExprOperator::GreaterOrEqual, XiExprIdentifierImp::Make("Orders.Id"),
                            XiExprValueImp::Make(XiValue::InitFromLong(2)))
          .MakeAnd(XiExprBinaryImp::Make(XiExprOperator::NotEqual, XiExprIdentifierImp::Make("Orders.Customer"),
                                         XiExprValueImp::Make(XiValue::InitFromLong(1)))));
  ASSERT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
  XiDbSortOrder order(new XiDbSortOrderImp());
  // Id >= 2 and Customer <> 1 leave records 2 and 3. Column 2 holds 20 and 30 for them, and the
  // true flag sorts downwards, so 3/3 comes first.
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 2, true)));
  view->SetSortOrder(order);
  EXPECT_EQ(Walk(*view), (std::vector<std::string>{"3/3", "2/3"}));
  EXPECT_EQ(view->GetRowCount(), 2);
}

TEST_F(XiDbViewCDMTest, AViewHearsOfARecordInsertedIntoItsTable) {
  XiDbCDMTableImp& orders = TableOf(*database, "Orders");
  const XiDbView view(new XiDbViewImp(orders));
  XiDbRowGroup record;
  // Going to the last record first makes the view read the table before the insertion, so 7/9 has
  // to reach a view already in use.
  ASSERT_TRUE(view->Last(record));
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(orders.InsertRow(*Row(orders, {Long(7), Long(9), XiValue::InitFromDouble(1)}), false));
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Walk(*view).back(), "7/9");
}

} // namespace

}  // namespace xidbviewcdmtest
