// Views: construction, filters and sort orders, binding (condition, filter
// and the main table's restriction), range arguments, opening, and the
// completion of the sort order to a unique one.
#include "database/views/XiDbView.h"

#include "database/model/tests/DbStoreSupport.h"
#include "database/views/XiDbNoRecords.h"
#include "database/views/tests/DbViewSupport.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace xidbviewtest {

namespace {

using namespace dbviewtest;

XiExpr Name(const char* name) { return XiExprIdentifierImp::Make(name); }
XiExpr Number(int32_t number) { return XiExprValueImp::Make(XiValue::InitFromLong(number)); }
XiExpr Equal(const char* name, int32_t number) { return XiExprBinaryImp::Make(XiExprOperator::Equal, Name(name), Number(number)); }
XiExpr True() { return XiExprValueImp::Make(XiValue::InitFromBool(1)); }

XiDbSortOrder Order(std::vector<std::pair<int32_t, bool>> columns, int32_t row = 0) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  for (const auto& [column, descending] : columns)
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, column, descending)));
  return order;
}

std::string Describe(const XiDbSortOrderImp* order) {
  std::string text;
  for (int32_t index = 0; order && index < order->ColumnCount(); ++index) {
    const XiDbOrderColumn& column = order->ColumnAt(index);
    text += (text.empty() ? "" : " ") + std::to_string(column->GetPosition()->GetRowIndex()) + ":" +
            std::to_string(column->GetPosition()->GetColumnIndex()) + (column->IsDescending() ? "d" : "");
  }
  return text;
}

class XiDbViewTest : public ::testing::Test {
protected:
  XiDbViewTest() {
    XiResExprParserImp::InstallAsNameResolver();
    for (int32_t index = 1; index <= 6; ++index)
      orders->Put({index * 10, index % 3});
  }
  ~XiDbViewTest() override { SetNameResolverMaker(nullptr); }

  XiDbView View() { return XiDbView(new XiDbViewImp(*orders)); }
  static int32_t Id(const XiDbRowGroup& group) { return group->GetMainRow()->ColumnAt(0)->GetValue().AsLong(); }
  static std::vector<int32_t> Walk(XiDbViewImp& view) {
    std::vector<int32_t> ids;
    XiDbRowGroup record;
    for (bool found = view.First(record); found; found = view.Next(record, record))
      ids.push_back(Id(record));
    return ids;
  }
  XiResVariableContext Scope() { return XiResVariableContext(new XiResVariableContextImp()); }

  dbtest::MessageTexts texts;
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Grp"})};
  dbtest::Calls heard;
};

TEST_F(XiDbViewTest, AViewOverATableTakesItsNameAndRegistersItsClientUntilItGoes) {
  {
    const XiDbView view = View();
    EXPECT_STREQ(view->GetName().GetText(), "Orders");
    ASSERT_TRUE(view->GetRowGroup());
    EXPECT_EQ(view->GetRowGroup()->GetMainTable(), orders.Get());
    EXPECT_TRUE(view->IsClientRegistered());
    ASSERT_EQ(orders->GetClientCount(), 1);
    EXPECT_EQ(orders->ClientAt(0).client.Get(), view->GetClient().Get());
    EXPECT_EQ(view->GetKeyMode(), XiDbViewImp::kKeyAll);
    EXPECT_TRUE(view->MakesOrderUnique());
    view->SetAutoRegisterClient(false);
    EXPECT_EQ(orders->GetClientCount(), 0);
    view->SetAutoRegisterClient(true);
    view->RegisterClient();
    EXPECT_EQ(orders->GetClientCount(), 1);
  }
  EXPECT_EQ(orders->GetClientCount(), 0);
}

TEST_F(XiDbViewTest, AViewOverARowGroupIsNamedAfterItsMainRow) {
  const XiDbRowGroup group(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp("o", orders.Get()))));
  const XiDbView view(new XiDbViewImp(group));
  EXPECT_STREQ(view->GetName().GetText(), "o");
  EXPECT_EQ(view->GetRowGroup().Get(), group.Get());
  view->Rename("Sales");
  EXPECT_STREQ(group->AccessRowAt(0)->GetName().GetText(), "Sales");
}

TEST_F(XiDbViewTest, TheConditionAndTheFilterRestrictTheRecords) {
  const XiDbView view = View();
  view->GetConditionArgument().SetExpression(XiExprBinaryImp::Make(XiExprOperator::NotEqual, Name("Orders.Grp"), Number(0)));
  view->SetFilter(Equal("Orders.Grp", 2)); // unbound: kept as read
  EXPECT_FALSE(view->GetFilter());
  EXPECT_TRUE(view->Bind(Scope()));
  ASSERT_TRUE(view->GetBoundCondition());
  ASSERT_TRUE(view->GetFilter());
  EXPECT_EQ(view->GetCondition()->GetOperator(), XiExprOperator::And);
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{20, 50}));
  view->SetFilter(XiExpr());
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{10, 20, 40, 50}));
  view->SetFilter(True()); // a constant true is no filter
  EXPECT_FALSE(view->GetFilter());
  EXPECT_TRUE(view->GetCondition().Get() == view->GetBoundCondition().Get());
}

// "Orders.Grp = 1" assigns: read as a selection it would pass every record
// and write into the current row, so the view refuses it and shows nothing.
TEST_F(XiDbViewTest, AConditionOrFilterThatAssignsIsRefusedAndShowsNoRecord) {
  const XiExpr assign = XiExprBinaryImp::Make(XiExprOperator::Assign, Name("Orders.Grp"), Number(1));
  for (const bool inFilter : {false, true}) {
    SCOPED_TRACE(inFilter ? "filter" : "condition");
    const XiDbView view = View();
    XiResActionArgument& argument = inFilter ? view->GetFilterArgument() : view->GetConditionArgument();
    argument.SetExpression(assign);
    const XiError sink(new XiErrorImp());
    argument.SetErrorSink(sink);
    EXPECT_FALSE(view->Bind(Scope()));
    EXPECT_EQ(Walk(*view), (std::vector<int32_t>{}));
    EXPECT_STREQ(sink->GetMessage().GetText(), "2188");
    EXPECT_EQ(sink->GetCode(), 101); // passed on by the argument, as binding errors are
  }
  EXPECT_EQ(orders->log.opens, 0);
}

TEST_F(XiDbViewTest, ALiteralTrueConditionIsDroppedAndTheArgumentsGetALiteralTrue) {
  const XiDbView view = View();
  view->GetConditionArgument().SetExpression(True());
  EXPECT_TRUE(view->Bind(Scope()));
  EXPECT_FALSE(view->GetCondition());
  const XiDbRangeArguments arguments = view->MakeRangeArguments();
  ASSERT_TRUE(arguments->GetCondition());
  EXPECT_TRUE(arguments->GetCondition()->IsKindOf(XiExprValueImp::StaticClassId()));
  EXPECT_EQ(arguments->GetRowGroup().Get(), view->GetRowGroup().Get());
  EXPECT_FALSE(arguments->GetSortOrder());
  EXPECT_FALSE(arguments->GetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag));
}

TEST_F(XiDbViewTest, TheRangeArgumentsCarryOrderAndNoRecordsDefinitions) {
  const XiDbView view = View();
  view->SetSortOrder(Order({{1, true}}));
  view->AddNoRecords(XiDbNoRecords(new XiDbNoRecordsImp()));
  const XiDbRangeArguments arguments = view->MakeRangeArguments();
  EXPECT_EQ(arguments->GetSortOrder().Get(), view->GetSortOrder().Get());
  EXPECT_EQ(arguments->GetList().Count(), 1);
  EXPECT_FALSE(arguments->GetGroupOrder());
}

TEST_F(XiDbViewTest, TheTableRestrictionBindsOverTheTableNameWhateverTheMainRowIsCalled) {
  orders->SetRestriction(XiExprBinaryImp::Make(XiExprOperator::NotEqual, Name("Orders.Grp"), Number(1)));
  const XiDbRowGroup group(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp("o", orders.Get()))));
  const XiDbView view(new XiDbViewImp(group));
  EXPECT_TRUE(view->Bind(Scope()));
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{20, 30, 50, 60}));
  EXPECT_TRUE(orders->GetRestriction()->GetOperand(0)->IsKindOf(XiExprIdentifierImp::StaticClassId()));
}

TEST_F(XiDbViewTest, ARestrictionThatDoesNotBindHidesEveryRecord) {
  orders->SetRestriction(Equal("Orders.Missing", 1));
  const XiDbView view = View();
  EXPECT_FALSE(view->Bind(Scope()));
  XiDbRowGroup record;
  EXPECT_FALSE(view->First(record));
  EXPECT_EQ(view->GetRowCount(), 0);
  EXPECT_FALSE(view->GoToIndex(0, record));
  EXPECT_EQ(orders->log.opens, 0); // no range shows what the restriction hides
  EXPECT_NE(orders->GetErrorRef()->GetCode(), 0);
}

TEST_F(XiDbViewTest, SettingAnOrderThatBeginsTheCurrentOneChangesNothing) {
  const XiDbView view = View();
  view->AddClient(XiDbClient(new dbtest::ListeningClient("list", &heard)));
  view->SetSortOrder(Order({{1, false}, {0, true}}));
  EXPECT_EQ(heard, (dbtest::Calls{"list refresh Orders"}));
  const XiDbSortOrder current = view->GetSortOrder();
  view->SetSortOrder(Order({{1, false}}));
  view->SetSortOrder(Order({{1, false}, {0, true}}));
  EXPECT_EQ(view->GetSortOrder().Get(), current.Get());
  EXPECT_EQ(heard.size(), 1u);
  view->SetSortOrder(Order({{1, true}}));
  EXPECT_EQ(heard.size(), 2u);
  EXPECT_EQ(Describe(view->GetSortOrder().Get()), "0:1d 0:0"); // made unique with the key
  EXPECT_TRUE(view->HasSortOrder());
}

TEST_F(XiDbViewTest, ClientsAreKeptInOrderWithoutDuplicateTest) {
  const XiDbView view = View();
  const XiDbClient client(new dbtest::ListeningClient("list", &heard));
  view->AddClient(client);
  view->AddClient(client);
  view->RemoveClient(XiDbClient(new dbtest::ListeningClient("other", &heard)).Get());
  EXPECT_EQ(view->GetClientCount(), 2);
  view->RemoveClient(client.Get());
  EXPECT_EQ(view->GetClientCount(), 1);
  view->SetMaster(XiDbRow());
  EXPECT_EQ(heard, (dbtest::Calls{"list refresh Orders"}));
}

TEST_F(XiDbViewTest, AnAccessRowConditionIsSetByNameAndClosesTheView) {
  const XiDbView view = View();
  EXPECT_TRUE(view->GetRange());
  view->SetAccessRowCondition("orders", Equal("Orders.Grp", 1));
  EXPECT_TRUE(view->GetRowGroup()->AccessRowAt(0)->GetCondition());
  EXPECT_EQ(orders->log.opens, 1);
  EXPECT_TRUE(view->GetRange()); // reopened
  EXPECT_EQ(orders->log.opens, 2);
  view->SetAccessRowCondition("Nobody", Equal("Orders.Grp", 2));
  EXPECT_EQ(orders->log.opens, 2);
  view->ClearAccessRowConditions();
  EXPECT_FALSE(view->GetRowGroup()->AccessRowAt(0)->GetCondition());
}

TEST_F(XiDbViewTest, OpeningTakesTheRangeOrderWhenTheViewHasNone) {
  const XiDbView view = View();
  EXPECT_TRUE(view->GetRange());
  EXPECT_EQ(Describe(view->GetSortOrder().Get()), "0:0");
  EXPECT_FALSE(view->HasSortOrder());
  ASSERT_NE(view->GetCache(), nullptr);
  EXPECT_FALSE(view->RangePositions());
  EXPECT_EQ(orders->log.opens, 1);
  EXPECT_EQ(orders->log.reads, 0);
}

TEST_F(XiDbViewTest, MatchesConditionEvaluatesOnTheRecord) {
  const XiDbView view = View();
  view->GetConditionArgument().SetExpression(Equal("Orders.Grp", 2));
  EXPECT_TRUE(view->Bind(Scope()));
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(1, record));
  EXPECT_TRUE(view->MatchesCondition(*record));
  record->GetMainRow()->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(1));
  EXPECT_FALSE(view->MatchesCondition(*record));
}

TEST_F(XiDbViewTest, MainTableTermsLeaveOutTermsOnJoinedRows) {
  XiHandle<CountingTable> customers(new CountingTable("Customers", {"Code", "Rank"}));
  const XiDbRowGroup group(new XiDbRowGroupImp(*orders));
  ASSERT_TRUE(group->AddAccessRow(XiDbAccessRow(new XiDbAccessRowImp("Buyer", customers.Get())), XiError()));
  const XiDbView view(new XiDbViewImp(group));
  XiResActionArgument argument;
  argument.SetExpression(XiExprBinaryImp::Make(XiExprOperator::And, Equal("Orders.Grp", 1),
                                               XiExprBinaryImp::Make(XiExprOperator::And, Equal("Buyer.Rank", 2),
                                                                     Equal("Orders.Id", 3))));
  ASSERT_TRUE(argument.Bind(group->GetContext()));
  const XiExpr terms = view->MainTableTerms(argument.GetExpression());
  ASSERT_TRUE(terms);
  EXPECT_STREQ(terms->GetTextInStyle(XiExprStyle::Script).GetText(), "Orders . Grp == 1 && Orders . Id == 3");
  EXPECT_FALSE(view->MainTableTerms(XiExpr()));
}

TEST_F(XiDbViewTest, TheDefinitionConditionIsWhatWasRead) {
  const XiDbView view = View();
  view->GetConditionArgument().SetExpression(Equal("Orders.Grp", 1));
  EXPECT_TRUE(view->GetDefinitionCondition()->Equals(Equal("Orders.Grp", 1)));
  view->SetFilter(Equal("Orders.Id", 10));
  EXPECT_EQ(view->GetDefinitionCondition()->GetOperator(), XiExprOperator::And);
  EXPECT_TRUE(view->Bind(Scope()));
  view->SetDefinitionFilter(Equal("Orders.Id", 20));
  EXPECT_FALSE(view->IsBound());
  EXPECT_FALSE(view->GetBoundCondition());
  EXPECT_TRUE(view->Bind(Scope()));
  EXPECT_EQ(Walk(*view), (std::vector<int32_t>{20}));
}

TEST_F(XiDbViewTest, ACopiedViewTakesTheDefinitionAndTheActiveFilter) {
  const XiDbView source = View();
  source->GetConditionArgument().SetExpression(Equal("Orders.Grp", 1));
  EXPECT_TRUE(source->Bind(Scope()));
  source->SetFilter(Equal("Orders.Id", 40));
  source->SetSortOrder(Order({{1, true}}));
  source->SetMaxRows(7);
  const XiDbView copy(new XiDbViewImp(*source));
  EXPECT_FALSE(copy->IsClientRegistered());
  EXPECT_EQ(copy->GetRowGroup().Get(), source->GetRowGroup().Get());
  EXPECT_NE(copy->GetSortOrder().Get(), source->GetSortOrder().Get());
  EXPECT_TRUE(copy->GetSortOrder()->Equals(*source->GetSortOrder()));
  EXPECT_EQ(copy->GetMaxRows(), 7);
  EXPECT_TRUE(copy->GetFilterArgument().GetSourceExpression()->Equals(source->GetFilter()));
  EXPECT_NE(copy->GetCache(), nullptr);
}

// Completing the order: the unique index needing the fewest columns is
// appended; an order that covers a unique index, or a table without one,
// gets nothing.

struct UniqueCase {
  const char* label;
  int32_t keyFields;  //!< of A, B, C, D
  bool uniqueC;       //!< a unique index over C
  bool plainD;        //!< a non-unique index over D
  std::vector<std::pair<int32_t, bool>> order;
  const char* expected;
};

const UniqueCase kUniqueCases[] = {
    {"FewestColumnsWin", 2, true, false, {{3, false}}, "0:3 0:2"},
    {"CoveredIndexAddsNothing", 2, true, false, {{2, true}}, "0:2d"},
    {"FirstOfEqualSizeWins", 2, true, false, {{0, false}}, "0:0 0:1"},
    {"PrimaryKeyAlone", 2, false, true, {{3, false}}, "0:3 0:0 0:1"},
    {"NoUniqueIndex", 0, false, true, {{3, false}}, "0:3"},
    {"NoOrderGetsTheKey", 1, false, false, {}, "0:0"},
};

class XiDbViewUniqueOrderTest : public ::testing::TestWithParam<UniqueCase> {
protected:
  dbtest::MessageTexts texts;
};

TEST_P(XiDbViewUniqueOrderTest, TheCacheOrdersRecordsUniquely) {
  const UniqueCase& c = GetParam();
  XiHandle<CountingTable> table(new CountingTable("Wide", {"A", "B", "C", "D"}, c.keyFields));
  if (c.uniqueC)
    table->AddIndexOver("U", {"C"}, true);
  if (c.plainD)
    table->AddIndexOver("P", {"D"}, false);
  table->order = CountingTable::Order::None;
  const XiDbView view(new XiDbViewImp(*table));
  if (!c.order.empty())
    view->SetSortOrder(Order(c.order));
  else
    view->BuildRecordCache();
  EXPECT_EQ(Describe(view->GetSortOrder().Get()), c.expected);
}

INSTANTIATE_TEST_SUITE_P(Indexes, XiDbViewUniqueOrderTest, ::testing::ValuesIn(kUniqueCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(XiDbViewTest, AnAggregateViewAppendsItsMissingGroupColumns) {
  XiHandle<CountingTable> sales(new CountingTable("Sales", {"Id", "Region", "Product", "Qty"}));
  const XiDbAggregateViewArgs arguments(new XiDbAggregateViewArgsImp());
  arguments->name = "Totals";
  arguments->rowGroup = XiDbRowGroup(new XiDbRowGroupImp(*sales));
  arguments->groupOrder = Order({{1, false}, {2, false}});
  arguments->aggregates = XiDbAggregateList(new XiDbAggregateListImp());
  const XiExpr qty = arguments->rowGroup->GetMainRow()->GetColumn(3).MakeVariableExpression();
  arguments->aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, qty, qty, false)));
  const XiDbView view(new XiDbViewImp(*arguments, nullptr, nullptr));
  EXPECT_STREQ(view->GetName().GetText(), "Totals");
  EXPECT_EQ(view->GetKeyMode(), XiDbViewImp::kKeyMainRow);
  EXPECT_TRUE(view->HasAggregates());
  ASSERT_TRUE(view->GetResultRow());
  ASSERT_EQ(view->GetResultRow()->GetColumnCount(), 3);
  EXPECT_STREQ(view->GetResultRow()->ColumnAt(0)->GetName().GetText(), "Region");
  EXPECT_STREQ(view->GetResultRow()->ColumnAt(2)->GetName().GetText(), "Total");
  ASSERT_EQ(view->ResultIndexFieldCount(), 2);
  EXPECT_EQ(view->ResultIndexFieldAt(1)->GetField()->GetPosition(), 1);
  EXPECT_STREQ(view->ResultIndexFieldAt(1)->GetField()->GetName().GetText(), "Product");
  // Every call builds a new group over the result row.
  EXPECT_NE(view->GetRowGroup().Get(), view->GetRowGroup().Get());
  EXPECT_STREQ(view->GetRowGroup()->AccessRowAt(0)->GetName().GetText(), "Totals");
  view->SetAlias("t");
  EXPECT_STREQ(view->GetRowGroup()->AccessRowAt(0)->GetLabel().GetText(), "t");
  view->SetKeyMode(XiDbViewImp::kKeyAll);
  EXPECT_EQ(view->GetKeyMode(), XiDbViewImp::kKeyMainRow);
  view->SetSortOrder(Order({{1, false}}));
  EXPECT_EQ(Describe(view->GetSortOrder().Get()), "0:1 0:0");
  const XiDbRangeArguments range = view->MakeRangeArguments();
  EXPECT_EQ(range->GetAggregates().Get(), arguments->aggregates.Get());
  EXPECT_EQ(range->GetGroupOrder().Get(), arguments->groupOrder.Get());
}

TEST_F(XiDbViewTest, AnAggregateViewReadsItsRecordsIntoItsResultRow) {
  // The range of a grouped query delivers result rows: region, product, total.
  XiHandle<CountingTable> sales(new CountingTable("Sales", {"Id", "Region", "Product", "Qty"}));
  for (const Record& record : std::vector<Record>{{2, 5, 70}, {1, 6, 50}, {1, 5, 100}})
    sales->Put(record);
  const XiDbAggregateViewArgs arguments(new XiDbAggregateViewArgsImp());
  arguments->name = "Totals";
  arguments->rowGroup = XiDbRowGroup(new XiDbRowGroupImp(*sales));
  arguments->groupOrder = Order({{1, false}, {2, false}});
  arguments->aggregates = XiDbAggregateList(new XiDbAggregateListImp());
  const XiExpr qty = arguments->rowGroup->GetMainRow()->GetColumn(3).MakeVariableExpression();
  arguments->aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, qty, qty, false)));
  const XiDbView view(new XiDbViewImp(*arguments, nullptr, nullptr));
  std::vector<std::string> records;
  XiDbRowGroup record;
  for (bool found = view->First(record); found; found = view->Next(record, record))
    records.push_back(dbtest::Describe(*record->GetMainRow()));
  EXPECT_EQ(records, (std::vector<std::string>{"1/5/100", "1/6/50", "2/5/70"}));
  EXPECT_STREQ(record->AccessRowAt(0)->GetName().GetText(), "Totals");
  EXPECT_EQ(view->GetRowCount(), 3);
  ASSERT_TRUE(view->GoToIndex(1, record));
  EXPECT_EQ(dbtest::Describe(*record->GetMainRow()), "1/6/50");
}

} // namespace

}  // namespace xidbviewtest
