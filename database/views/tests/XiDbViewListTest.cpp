// View lists, no-records definitions and the view's change client.
#include "database/views/XiDbViewList.h"

#include "database/access/tests/DbAccessSupport.h"
#include "database/views/XiDbNoRecords.h"
#include "database/views/XiDbViewClient.h"
#include "database/views/tests/DbViewSupport.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <gtest/gtest.h>

namespace xidbviewlisttest {

namespace {

using namespace dbviewtest;
using dbtest::Definitions;
using dbtest::Entries;

class XiDbViewListTest : public ::testing::Test {
protected:
  XiDbView Named(const char* name) {
    const XiDbView view(new XiDbViewImp(*orders));
    view->SetName(name);
    return view;
  }

  dbtest::MessageTexts texts;
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Grp"})};
};

TEST_F(XiDbViewListTest, FindsAViewByNameIgnoringCaseTheFirstAddedFirst) {
  XiDbViewListImp list;
  const XiDbView first = Named("Sales");
  list.Add(Named("Stock"));
  list.Add(first);
  list.Add(Named("SALES"));
  EXPECT_EQ(list.Count(), 3);
  EXPECT_EQ(list.FindByName("sales").Get(), first.Get());
  EXPECT_EQ(list.At(2)->GetName().Compare("SALES"), 0);
  EXPECT_FALSE(list.FindByName("Orders"));
}

TEST_F(XiDbViewListTest, TheClientPassesChangesToItsView) {
  dbtest::Calls heard;
  for (int32_t id = 1; id <= 3; ++id)
    orders->Put({id, 0});
  const XiDbView view(new XiDbViewImp(*orders));
  view->AddClient(XiDbClient(new dbtest::ListeningClient("list", &heard)));
  XiDbRowGroup record;
  ASSERT_TRUE(view->Last(record)); // everything fetched
  auto* client = static_cast<XiDbViewClientImp*>(view->GetClient().Get());
  EXPECT_EQ(client->GetView(), view.Get());
  XiDbRow row = XiDbRowImp::MakeForTable(*orders);
  row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(9));
  // The table tells its registrations; the view's is among them.
  orders->NotifyClients(XiDbTableChange(kChangeInsert, orders.Get(), nullptr, row.Get(), XiHandleBase()));
  EXPECT_EQ(heard, (dbtest::Calls{"list insert 9/null"}));
  EXPECT_EQ(view->GetCache()->SettledCount(), 4);
  client->TableClosed();
  EXPECT_EQ(heard.back(), "list refresh Orders");
}

TEST_F(XiDbViewListTest, BeforeTheConditionRunsTheJoinedRowsFollowTheMainRow) {
  XiHandle<CountingTable> customers(new CountingTable("Customers", {"Code"}));
  const XiDbRowGroup group(new XiDbRowGroupImp(*orders));
  const XiDbAccessRow buyer(new dbtest::FollowingRow("Buyer", customers.Get(), group->AccessRowAt(0)));
  ASSERT_TRUE(group->AddAccessRow(buyer, XiError()));
  const XiDbView view(new XiDbViewImp(group));
  view->GetClient()->BeforeConditionCheck();
  EXPECT_EQ(static_cast<dbtest::FollowingRow&>(*buyer).heard, 1);
}

class XiDbNoRecordsTest : public ::testing::Test {
protected:
  XiDbNoRecords Read(std::vector<XiResNode> children) {
    const XiResource reader = defs.ReaderOn(defs.Composite(XiDbNoRecordsImp::kElementId, children), XiError(sink.Get()));
    return XiDbNoRecordsImp::ReadFrom(*reader, *view);
  }
  static std::string Written(const XiDbNoRecordsImp& noRecords) {
    Definitions definitions;
    XiResNodeWriter writer(definitions.Def(1, XiResKind::Composite));
    noRecords.WriteTo(writer);
    const XiResNode element = writer.GetRoot()->ChildAt(0);
    std::string text = std::to_string(element->GetDefinition()->GetId());
    for (int32_t index = 0; index < element->ChildCount(); ++index) {
      text += " " + std::to_string(element->ChildAt(index)->GetDefinition()->GetId()) + "=" +
              element->ChildAt(index)->GetValue()->ToString().GetText();
    }
    return text;
  }

  dbtest::MessageTexts texts;
  Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Grp"})};
  XiHandle<CountingTable> returns{new CountingTable("Returns", {"OrderId"})};
  XiDbView view{new XiDbViewImp(*orders)};
};

TEST_F(XiDbNoRecordsTest, ReadsBothColumnsSplitAtTheirFirstDot) {
  const XiDbNoRecords noRecords = Read({defs.Name(2185, "o.Sub.Id"), defs.Name(2129, "Returns.OrderId")});
  EXPECT_STREQ(noRecords->GetQualifier().GetText(), "o");
  EXPECT_STREQ(noRecords->GetColumn().GetText(), "Sub.Id");
  EXPECT_STREQ(noRecords->GetSubqueryTable().GetText(), "Returns");
  EXPECT_STREQ(noRecords->GetSubqueryColumn().GetText(), "OrderId");
  EXPECT_EQ(sink->EntryCount(), 0);
  EXPECT_EQ(Written(*noRecords), "2184 2185=o.Sub.Id 2129=Returns.OrderId");
  EXPECT_EQ(Written(*noRecords), Written(*noRecords));
}

TEST_F(XiDbNoRecordsTest, TextsWithoutATablePartAreReported) {
  const XiDbNoRecords noRecords = Read({defs.Name(2185, "Id"), defs.Name(2129, "OrderId"), defs.Long(2011, 1)});
  EXPECT_TRUE(noRecords->GetQualifier().IsEmpty());
  EXPECT_STREQ(noRecords->GetColumn().GetText(), "Id");
  EXPECT_TRUE(noRecords->GetSubqueryTable().IsEmpty());
  EXPECT_STREQ(noRecords->GetSubqueryColumn().GetText(), "OrderId");
  const std::vector<std::string> lines = Entries(sink);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_NE(lines[0].find("2114"), std::string::npos) << lines[0];
  EXPECT_NE(lines[1].find("2113"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("618"), std::string::npos) << lines[2];
  EXPECT_EQ(Written(*noRecords), "2184 2185=.Id 2129=.OrderId"); // reads back as empty qualifiers
}

TEST_F(XiDbNoRecordsTest, TheOtherTableTakesTheOwnerOfTheAccessRowOfItsName) {
  returns->SetOwnerName("dbo");
  ASSERT_TRUE(view->GetRowGroup()->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp("Returns", returns.Get())), XiError()));
  const XiDbNoRecords noRecords = Read({defs.Name(2185, "Orders.Id"), defs.Name(2129, "returns.OrderId")});
  EXPECT_STREQ(noRecords->GetSubqueryTable().GetText(), "dbo.returns");
}

} // namespace

namespace {

using namespace dbviewtest;

TEST(XiDbViewColumnsTest, TheColumnsTableListsEveryColumnOfTheAccessRows) {
  dbtest::MessageTexts texts;
  XiDbDatabase database(new XiDbDatabaseImp());
  XiHandle<CountingTable> orders(new CountingTable("Orders", {"Id", "Grp", "Qty"}, 1, database.Get()));
  XiHandle<CountingTable> customers(new CountingTable("Customers", {"Code"}, 1, database.Get()));
  const XiDbView view(new XiDbViewImp(*orders));
  ASSERT_TRUE(view->GetRowGroup()->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp("Buyer", customers.Get())), XiError()));
  const XiDbTable columns = view->MakeColumnsTable();
  ASSERT_TRUE(columns);
  EXPECT_STREQ(columns->GetName().GetText(), "Columns");
  EXPECT_EQ(columns->GetDatabase(), database.Get());
  std::vector<std::string> names;
  for (int32_t index = 0; index < columns->GetFieldCount(); ++index)
    names.push_back(columns->FieldAt(index)->GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"Row", "Column", "Name", "Number", "Heading"}));
  EXPECT_STREQ(columns->GetPrimaryKey()->FieldAt(0)->GetName().GetText(), "Number");
  const XiDbRowGroup group(new XiDbRowGroupImp(*columns));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = columns->MakeRange(*arguments);
  std::vector<std::string> records;
  XiDbRow row = XiDbRowImp::MakeForTable(*columns);
  for (bool found = range->First(*row); found; found = range->Next(*row))
    records.push_back(dbtest::Describe(*row));
  EXPECT_EQ(records, (std::vector<std::string>{"0/0/Id/200/null", "0/1/Grp/201/null", "0/2/Qty/202/null",
                                               "1/0/Code/203/null"}));
  EXPECT_FALSE(database->IsInTransaction(false));
}

} // namespace

}  // namespace xidbviewlisttest
