// Views over a dBase table, end to end: the view opens the driver's range,
// fetches, filters, orders and positions on the records of a real file.
#include "database/views/XiDbView.h"

#include "database/dbase/XiDbDBaseDatabase.h"
#include "database/dbase/tests/DBaseTestSupport.h"
#include "database/model/tests/DbStoreSupport.h"
#include "database/model/XiDbKinds.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace {

using namespace dbasetest;
using dbtest::Definitions;

class XiDbViewDBaseTest : public ::testing::Test {
protected:
  XiDbViewDBaseTest() {
    ClearDatabaseKinds();
    XiDbDBaseDatabaseImp::RegisterKind();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    XiResExprParserImp::InstallAsNameResolver();
    database = Make();
    EXPECT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    table = database->TableAt(0);
    EXPECT_TRUE(database->BeginTransaction(false));
    for (const auto& [id, qty] : std::vector<std::pair<int32_t, int32_t>>{{4, 1}, {2, 3}, {5, 1}, {1, 2}, {3, 3}, {6, 2}}) {
      XiDbRow row = Row(*table, {Long(id), Long(qty)});
      EXPECT_TRUE(table->InsertRow(*row, false)) << dbtest::ErrorLine(table->GetErrorRef());
    }
    EXPECT_TRUE(database->CommitTransaction(true));
  }
  ~XiDbViewDBaseTest() override {
    if (database)
      database->Close(false);
    SetNameResolverMaker(nullptr);
    ClearDatabaseKinds();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }

  XiHandle<XiDbDBaseDatabaseImp> Make() {
    const XiResNode tableElement =
        defs.Composite(XiDbDBaseDatabaseImp::kTableElementId, {defs.Name(2011, "T"), dbtest::FieldElement(defs, "Id"),
                                                              dbtest::FieldElement(defs, "Qty"), dbtest::KeyElement(defs, {"Id"})});
    const XiResource reader = defs.ReaderOn(defs.Composite(3000, {defs.Name(2011, "Orders"), tableElement}), XiError(sink.Get()));
    const XiDbDatabase made = MakeDatabase(XiDbDBaseDatabaseImp::kKind, *reader, context.Get(), 0, "");
    return XiHandle<XiDbDBaseDatabaseImp>(static_cast<XiDbDBaseDatabaseImp*>(made.Get()));
  }
  XiString Location() const { return XiString((dir.Path() + "/orders").toUtf8().constData()); }
  static std::vector<std::string> Walk(XiDbViewImp& view) {
    std::vector<std::string> records;
    XiDbRowGroup record;
    for (bool found = view.First(record); found; found = view.Next(record, record))
      records.push_back(dbtest::Describe(*record->GetMainRow()));
    return records;
  }

  dbtest::MessageTexts texts;
  Definitions defs;
  dbtest::TempDirectory dir;
  XiErrorGroup sink = dbtest::NewGroup();
  XiDbContext context{new XiDbContextImp()};
  XiHandle<XiDbDBaseDatabaseImp> database;
  XiDbTable table;
};

TEST_F(XiDbViewDBaseTest, AViewReadsTheTableInKeyOrderAndPositions) {
  const XiDbView view(new XiDbViewImp(*table));
  EXPECT_EQ(Walk(*view), (std::vector<std::string>{"1/2", "2/3", "3/3", "4/1", "5/1", "6/2"}));
  EXPECT_EQ(view->GetRowCount(), 6);
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(3, record));
  EXPECT_EQ(dbtest::Describe(*record->GetMainRow()), "4/1");
  EXPECT_EQ(view->GetRowIndex(record), 3);
  XiDbRowGroup before;
  ASSERT_TRUE(view->Previous(record, before));
  EXPECT_EQ(dbtest::Describe(*before->GetMainRow()), "3/3");
  ASSERT_TRUE(view->Last(record));
  EXPECT_EQ(dbtest::Describe(*record->GetMainRow()), "6/2");
}

TEST_F(XiDbViewDBaseTest, AFilteredViewInAnotherOrderReadsWhatItShould) {
  const XiDbView view(new XiDbViewImp(*table));
  view->GetConditionArgument().SetExpression(XiExprBinaryImp::Make(
      XiExprOperator::NotEqual, XiExprIdentifierImp::Make("T.Qty"), XiExprValueImp::Make(XiValue::InitFromLong(1))));
  ASSERT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
  view->SetSortOrder(order);
  EXPECT_EQ(Walk(*view), (std::vector<std::string>{"2/3", "3/3", "1/2", "6/2"}));
  EXPECT_EQ(view->GetRowCount(), 4);
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(2, record));
  EXPECT_EQ(dbtest::Describe(*record->GetMainRow()), "1/2");
}

} // namespace

namespace {

TEST_F(XiDbViewDBaseTest, AViewHearsOfARecordInsertedIntoItsTable) {
  const XiDbView view(new XiDbViewImp(*table));
  XiDbRowGroup record;
  ASSERT_TRUE(view->Last(record)); // everything fetched
  EXPECT_TRUE(database->BeginTransaction(false));
  XiDbRow row = Row(*table, {Long(7), Long(9)});
  EXPECT_TRUE(table->InsertRow(*row, false)) << dbtest::ErrorLine(table->GetErrorRef());
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(view->GetCache()->SettledCount(), 7);
  EXPECT_EQ(Walk(*view).back(), "7/9");
}

} // namespace
