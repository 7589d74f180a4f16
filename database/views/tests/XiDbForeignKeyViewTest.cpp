// Foreign-key and set views: detail views that follow their master record
// (with the ranges they open counted), the master term replaced on every new
// master, the client condition that keeps other masters' changes away, and
// set views whose set makes their range.
#include "database/views/XiDbForeignKeyView.h"

#include "database/model/tests/DbStoreSupport.h"
#include "database/views/XiDbSetView.h"
#include "database/views/tests/DbViewSupport.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <map>
#include <vector>

namespace xidbforeignkeyviewtest {

namespace {

using dbviewtest::CountingTable;
using dbviewtest::Link;

std::vector<int32_t> Walk(XiDbViewImp& view) {
  std::vector<int32_t> ids;
  XiDbRowGroup record;
  for (bool found = view.First(record); found; found = view.Next(record, record))
    ids.push_back(record->GetMainRow()->ColumnAt(0)->GetValue().AsLong());
  return ids;
}

XiDbRow Customer(CountingTable& customers, int32_t code) {
  XiDbRow row = XiDbRowImp::MakeForTable(customers);
  row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(code));
  return row;
}

class XiDbForeignKeyViewTest : public ::testing::Test {
protected:
  XiDbForeignKeyViewTest() {
    XiResExprParserImp::InstallAsNameResolver();
    for (int32_t code : {7, 8, 9})
      customers->Put({code});
    for (const auto& [id, customer] : std::vector<std::pair<int32_t, int32_t>>{{1, 7}, {2, 8}, {3, 7}, {4, 9}, {5, 8}})
      orders->Put({id, customer, id % 2});
    detail->SetForeignKey(buyer);
    detail->AddClient(XiDbClient(new dbtest::ListeningClient("list", &heard)));
    EXPECT_TRUE(detail->Bind(XiResVariableContext(new XiResVariableContextImp())));
    heard.clear();
  }
  ~XiDbForeignKeyViewTest() override { SetNameResolverMaker(nullptr); }

  static XiHandle<XiDbForeignKeyViewImp> DetailOf(CountingTable& table) {
    const XiDbView plain(new XiDbViewImp(table));
    return XiHandle<XiDbForeignKeyViewImp>(new XiDbForeignKeyViewImp(*plain));
  }

  dbtest::MessageTexts texts;
  XiHandle<CountingTable> customers{new CountingTable("Customers", {"Code"})};
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Customer", "Odd"})};
  XiDbForeignKey buyer = Link(*orders, "Customer", *customers, "Buyer");
  XiHandle<XiDbForeignKeyViewImp> detail = DetailOf(*orders);
  dbtest::Calls heard;
};

TEST_F(XiDbForeignKeyViewTest, ADetailViewFollowsItsMasterRecordThroughAMasterView) {
  const XiDbView master(new XiDbViewImp(*customers));
  XiDbRowGroup current;
  std::vector<std::vector<int32_t>> shown;
  for (bool found = master->First(current); found; found = master->Next(current, current)) {
    detail->SetMaster(current->GetMainRow());
    shown.push_back(Walk(*detail));
  }
  EXPECT_EQ(shown, (std::vector<std::vector<int32_t>>{{1, 3}, {2, 5}, {4}}));
  EXPECT_EQ(heard, (dbtest::Calls{"list refresh Orders", "list refresh Orders", "list refresh Orders"}));
  EXPECT_EQ(detail->GetMasterRow().Get(), current->GetMainRow().Get());
  EXPECT_EQ(detail->GetMasterTable().Get(), customers.Get());
}

TEST_F(XiDbForeignKeyViewTest, ANewMasterReplacesTheMasterTermInsteadOfAddingOne) {
  detail->SetMaster(Customer(*customers, 7));
  EXPECT_EQ(Walk(*detail), (std::vector<int32_t>{1, 3}));
  // Another master row: the view shows its records only, not those of both.
  detail->SetMaster(Customer(*customers, 8));
  EXPECT_EQ(Walk(*detail), (std::vector<int32_t>{2, 5}));
  ASSERT_TRUE(detail->GetBoundCondition());
  EXPECT_NE(detail->GetBoundCondition()->GetOperator(), XiExprOperator::And);
  // The same master row again, after its key changed: the view follows it.
  const XiDbRow same = Customer(*customers, 9);
  detail->SetMaster(same);
  detail->SetMaster(same);
  EXPECT_EQ(Walk(*detail), (std::vector<int32_t>{4}));
}

TEST_F(XiDbForeignKeyViewTest, AnEmptyMasterShowsNoRecordsWhateverTheCondition) {
  const XiHandle<XiDbForeignKeyViewImp> conditioned = DetailOf(*orders);
  conditioned->SetForeignKey(buyer);
  conditioned->GetConditionArgument().SetExpression(XiExprBinaryImp::Make(
      XiExprOperator::Equal, XiExprIdentifierImp::Make("Orders.Odd"), XiExprValueImp::Make(XiValue::InitFromLong(1))));
  ASSERT_TRUE(conditioned->Bind(XiResVariableContext(new XiResVariableContextImp())));
  EXPECT_EQ(Walk(*conditioned), (std::vector<int32_t>{1, 3, 5}));
  conditioned->SetMaster(XiDbRow());
  EXPECT_TRUE(Walk(*conditioned).empty());
  conditioned->SetMaster(Customer(*customers, 7));
  EXPECT_EQ(Walk(*conditioned), (std::vector<int32_t>{1, 3}));
  detail->SetMaster(XiDbRow());
  EXPECT_TRUE(Walk(*detail).empty());
}

TEST_F(XiDbForeignKeyViewTest, AMasterGivenBeforeBindingStaysAfterIt) {
  const XiHandle<XiDbForeignKeyViewImp> early = DetailOf(*orders);
  early->SetForeignKey(buyer);
  early->SetMaster(Customer(*customers, 9));
  ASSERT_TRUE(early->Bind(XiResVariableContext(new XiResVariableContextImp())));
  EXPECT_EQ(Walk(*early), (std::vector<int32_t>{4}));
}

TEST_F(XiDbForeignKeyViewTest, WithoutAForeignKeyTheMasterChangesNothing) {
  const XiHandle<XiDbForeignKeyViewImp> keyless = DetailOf(*orders);
  keyless->SetMaster(Customer(*customers, 7));
  EXPECT_FALSE(keyless->GetMasterRow());
  EXPECT_FALSE(keyless->GetMasterTable());
  EXPECT_EQ(Walk(*keyless).size(), 5u);
}

TEST_F(XiDbForeignKeyViewTest, TheTableTellsTheViewOnlyOfItsMastersRecords) {
  detail->SetMaster(Customer(*customers, 7));
  EXPECT_EQ(Walk(*detail), (std::vector<int32_t>{1, 3}));
  heard.clear();
  const auto insert = [&](int32_t id, int32_t customer) {
    XiDbRow row = XiDbRowImp::MakeForTable(*orders);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(customer));
    row->ColumnAt(2)->GetValue()->CopyFrom(*XiValue::InitFromLong(0));
    orders->Put({id, customer, 0});
    orders->NotifyClients(XiDbTableChange(kChangeInsert, orders.Get(), nullptr, row.Get(), XiHandleBase()));
  };
  const int32_t opens = orders->log.opens;
  insert(6, 8);
  EXPECT_TRUE(heard.empty());
  insert(7, 7);
  EXPECT_EQ(heard, (dbtest::Calls{"list insert 7/7/0"}));
  EXPECT_EQ(Walk(*detail), (std::vector<int32_t>{1, 3, 7}));
  EXPECT_EQ(orders->log.opens, opens); // taken into the cache, no range opened
}

// Set views ----------------------------------------------------------------------------------------

//! The records of a table that a set links to a master, by the master's first column.
class LinkedRange : public XiDbRangeImp {
  XI_ROOT_IDENTITY(LinkedRange)
public:
  LinkedRange(CountingTable& table, std::vector<int32_t> records, int32_t* opens)
      : table_(&table), records_(std::move(records)), opens_(opens) {}
  void Open(XiDbRangeArgumentsImp& arguments) override {
    ++*opens_;
    const XiExpr& filter = arguments.GetCondition();
    empty_ = false;
    if (filter && filter->IsKindOf(XiExprValueImp::StaticClassId())) {
      const XiResVariableContext constants(new XiResVariableContextImp());
      const XiValue value = filter->Evaluate(*constants);
      empty_ = value && !value.AsBool();
    }
  }
  int32_t Count(bool) override { return empty_ ? 0 : static_cast<int32_t>(records_.size()); }
  bool HasResidualCondition() override { return false; }
  bool First(XiDbRowImp& row) override {
    at_ = 0;
    return Deliver(row);
  }
  bool Next(XiDbRowImp& row) override {
    ++at_;
    return Deliver(row);
  }

private:
  bool Deliver(XiDbRowImp& row) {
    if (empty_ || at_ >= records_.size())
      return false;
    table_->Fill(table_->Find(records_[at_]), row);
    return true;
  }

  XiHandle<CountingTable> table_;
  std::vector<int32_t> records_;
  int32_t* opens_;
  size_t at_ = 0;
  bool empty_ = false;
};

class LinkingSet : public XiDbSetImp {
public:
  LinkingSet(XiDbTableImp* first, CountingTable* second) : XiDbSetImp("Bought", first, second), second_(second) {}
  XiDbRange MakeRelatedRange(XiDbRowImp& row, bool fromSecondTable) override {
    lastFromSecond = fromSecondTable;
    return XiDbRange(new LinkedRange(*second_, links[row.ColumnAt(0)->GetValue().AsLong()], &opens));
  }

  std::map<int32_t, std::vector<int32_t>> links;
  bool lastFromSecond = true;
  int32_t opens = 0;

private:
  CountingTable* second_;
};

XI_DEFINE_IDENTITY(LinkedRange)

class XiDbSetViewTest : public XiDbForeignKeyViewTest {
protected:
  XiDbSetViewTest() {
    set->links = {{7, {3, 1}}, {8, {5}}, {9, {}}};
    linked->AddClient(XiDbClient(new dbtest::ListeningClient("list", &heard)));
  }

  XiHandle<LinkingSet> set{new LinkingSet(customers.Get(), orders.Get())};
  XiHandle<XiDbSetViewImp> linked{new XiDbSetViewImp(XiDbSet(set.Get()), *orders)};
};

TEST_F(XiDbSetViewTest, ShowsNothingUntilAMasterRowGivesItsRange) {
  EXPECT_TRUE(Walk(*linked).empty());
  EXPECT_EQ(orders->log.opens, 0); // a set view never opens a range of its own
  EXPECT_EQ(linked->GetMasterTable().Get(), customers.Get());
  linked->SetMaster(Customer(*customers, 7));
  EXPECT_FALSE(set->lastFromSecond); // the master lies on the set's first table
  EXPECT_EQ(Walk(*linked), (std::vector<int32_t>{1, 3})); // in the order of the main table's key
  linked->SetMaster(Customer(*customers, 8));
  EXPECT_EQ(Walk(*linked), (std::vector<int32_t>{5}));
  EXPECT_EQ(heard, (dbtest::Calls{"list refresh Orders", "list refresh Orders"}));
  EXPECT_EQ(orders->log.opens, 0);
}

TEST_F(XiDbSetViewTest, TheFalseFilterOfAMissingMasterIsClearedWhenARowIsGiven) {
  linked->SetMaster(Customer(*customers, 7));
  EXPECT_EQ(Walk(*linked).size(), 2u);
  linked->SetMaster(XiDbRow());
  EXPECT_TRUE(Walk(*linked).empty());
  linked->SetMaster(Customer(*customers, 7));
  EXPECT_FALSE(linked->GetFilter());
  EXPECT_EQ(Walk(*linked), (std::vector<int32_t>{1, 3}));
}

TEST_F(XiDbSetViewTest, WithoutASetTheMasterChangesNothing) {
  const XiHandle<XiDbSetViewImp> setless(new XiDbSetViewImp());
  setless->SetMaster(Customer(*customers, 7));
  EXPECT_FALSE(setless->GetMasterTable());
  EXPECT_TRUE(heard.empty());
}

TEST_F(XiDbSetViewTest, TheBaseSetKeepsNoLinks) {
  XiDbSetImp plain("Plain", customers.Get(), orders.Get());
  const XiDbRow customer = Customer(*customers, 7);
  const XiDbRow order = XiDbRowImp::MakeForTable(*orders);
  EXPECT_FALSE(plain.Connect(*customer, *order));
  EXPECT_FALSE(plain.FindOwner(*order, *customer));
}

} // namespace

}  // namespace xidbforeignkeyviewtest
