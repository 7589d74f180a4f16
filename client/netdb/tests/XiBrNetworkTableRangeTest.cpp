// The network table's cursor against the test server: a query sent once, the
// records in batches (a range of N records costs ceil(N / batch) + 1
// requests), the filter with the client's own values as literals, the order,
// the aggregates, and the server's cursor closed when the range dies early.
#include "client/netdb/tests/NetworkTestSupport.h"

#include "client/netdb/XiBrNetworkTableRange.h"
#include "database/access/XiDbExpressionAccessRow.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/model/XiDbAggregate.h"
#include "script/expr/XiExprVariable.h"

#include <gtest/gtest.h>

namespace {

using nettest::NetworkFixture;
using nettest::Requests;

// Runs queries through a range, the client's cursor over a table, and checks both the records
// delivered and the requests spent on them. Query builds a row group and the range arguments on
// the fixture's table, the test adds a filter, an order or aggregates, and MakeRange turns them
// into a range. First sends the query and fills the group's main row, and Next carries on in that
// same row until it returns false. The join tests use two network tables and add further rows to
// the group, which the server fills along with the main row where it can.
constexpr int32_t kInit = 4510;
constexpr int32_t kGetRecords = 4529;
constexpr int32_t kCloseCursor = 4580;

class XiBrNetworkTableRangeTest : public NetworkFixture {
protected:
  void TearDown() override {
    range = XiDbRange(); // a range goes before its table
    NetworkFixture::TearDown();
  }

  // Needs the table, so it comes after OpenDatabase, and before ColumnExpression and Amounts,
  // which use the group and arguments made here. An empty filter lets every record through.
  void Query(const XiExpr& filter = XiExpr()) {
    group = XiDbRowGroup(new XiDbRowGroupImp(*table));
    arguments = XiDbRangeArguments(new XiDbRangeArgumentsImp(filter, group));
  }

  //! The column's variable in the query's main row, as a view's filter names it.
  XiExpr ColumnExpression(int32_t index) { return group->GetMainRow()->GetColumn(index).MakeVariableExpression(); }

  //! Column 2 (Amount) of every record of the range, in order.
  std::vector<std::string> Amounts() {
    // The range stays in the member after the loop, so a test can still ask for its count or drop
    // it and watch what happens to the server's cursor.
    range = table->MakeRange(*arguments);
    std::vector<std::string> amounts;
    // First and Next write into the group's main row, the one whose column variables the filters
    // are built from.
    XiDbRowImp& row = *group->GetMainRow();
    for (bool found = range->First(row); found; found = range->Next(row))
      amounts.push_back(Text(row, 2));
    return amounts;
  }

  XiDbRowGroup group;
  XiDbRangeArguments arguments;
  XiDbRange range;
};

struct BatchCase {
  int rows;
  int batch;
};

class XiBrNetworkTableRangeBatches : public XiBrNetworkTableRangeTest,
                                     public ::testing::WithParamInterface<BatchCase> {};

// The pairs cover an empty table, a single record, an exactly full batch, a part-filled last batch
// with 25 over 10 and 7 over 3, and batches of one record.
const BatchCase kBatchCases[] = {{0, 10}, {1, 10}, {10, 10}, {25, 10}, {7, 3}, {9, 1}};

TEST_P(XiBrNetworkTableRangeBatches, ARangeOfNRecordsCostsOneRequestPerBatchAndOneMore) {
  const BatchCase cases = GetParam();
  // The batch size is a server option and is set before Link, like the other options.
  options.data.batch = cases.batch;
  Link();
  OpenDatabase();
  InsertRows(cases.rows);
  Query();
  EXPECT_EQ(static_cast<int>(Amounts().size()), cases.rows);
  // The division rounds up. 25 records in batches of 10 give (25 + 9) / 10 = 3, plus 1 makes 4
  // requests; an empty table gives 9 / 10 = 0, plus 1 makes 1.
  EXPECT_EQ(Requests(server, {kInit, kGetRecords}), (cases.rows + cases.batch - 1) / cases.batch + 1);
  EXPECT_EQ(range->Count(false), cases.rows);
  range = XiDbRange();
  EXPECT_EQ(server.CountRequests(kCloseCursor), 0); // the server ended the cursor itself
  EXPECT_EQ(server.OpenCursorCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Batches, XiBrNetworkTableRangeBatches, ::testing::ValuesIn(kBatchCases));

TEST_F(XiBrNetworkTableRangeTest, TheSocketThreadLinkCarriesTheSameRequests) {
  // Chooses the other kind of link and must be set before Link. The rest of the test runs as it
  // would on the default one.
  socketThread = true;
  options.data.batch = 4;
  Link();
  OpenDatabase();
  InsertRows(10); // amounts 0 7 4 1 8 5 2 9 6 3
  Query();
  // SetPair puts a new filter into arguments that already exist. It takes the same group, because
  // the filter's variable belongs to that group's main row.
  arguments->SetPair(ColumnExpression(2).MakeGreaterOrEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(5))), group);
  XiDbSortOrder order(new XiDbSortOrderImp());
  // Row 0 of the group, column 2; false sorts upwards, and true in a later test sorts downwards.
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 2, false)));
  arguments->SetSortOrder(order);
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"5", "6", "7", "8", "9"}));
  // Five records pass the filter. In batches of 4 they need 5 / 4 + 1 = 2 requests, and the
  // closing one makes 3.
  EXPECT_EQ(Requests(server, {kInit, kGetRecords}), 5 / 4 + 1 + 1);
}

TEST_F(XiBrNetworkTableRangeTest, NextBeforeTheQueryAsksNothing) {
  Link();
  OpenDatabase();
  Query();
  range = table->MakeRange(*arguments);
  // Next does not start a query by itself. Before First it returns false, which looks the same as
  // the end of the records.
  EXPECT_FALSE(range->Next(*group->GetMainRow()));
  EXPECT_EQ(Requests(server, {kInit, kGetRecords}), 0);
}

TEST_F(XiBrNetworkTableRangeTest, TheCountSendsTheQueryOnce) {
  options.data.batch = 4;
  Link();
  OpenDatabase();
  InsertRows(10);
  Query();
  range = table->MakeRange(*arguments);
  // The first count has to send the query. The second is answered without another, so the count of
  // init requests stays at 1.
  EXPECT_EQ(range->Count(false), 10);
  EXPECT_EQ(range->Count(false), 10);
  EXPECT_EQ(server.CountRequests(kInit), 1);
  // The open cursor goes on where it is: First asks nothing more.
  ASSERT_TRUE(range->First(*group->GetMainRow()));
  EXPECT_EQ(server.CountRequests(kInit), 1);
}

TEST_F(XiBrNetworkTableRangeTest, ARangeThatDiesEarlyClosesTheServersCursor) {
  options.data.batch = 3;
  Link();
  OpenDatabase();
  InsertRows(10);
  Query();
  range = table->MakeRange(*arguments);
  // A batch holds 3 of the 10 records, so the server still has some to give and keeps its cursor
  // open after First.
  ASSERT_TRUE(range->First(*group->GetMainRow()));
  EXPECT_EQ(server.OpenCursorCount(), 1);
  // Dropping the last handle ends the range, which now has to send the close request itself; a
  // range read to its end leaves that out.
  range = XiDbRange();
  EXPECT_EQ(server.CountRequests(kCloseCursor), 1);
  EXPECT_EQ(server.OpenCursorCount(), 0);
}

TEST_F(XiBrNetworkTableRangeTest, TheServerFiltersAndOrdersWithTheClientsValuesAsLiterals) {
  Link();
  OpenDatabase();
  InsertRows(10); // amounts 0 7 4 1 8 5 2 9 6 3
  Query();
  // The variable lives on the client alone, so the filter must carry its value: the server is
  // asked for amounts greater than 4, which leaves 5 to 9.
  const XiVariable limit = XiVariableImp::InitWithValue(XiString("limit"), XiValue::InitFromLong(4));
  const XiExpr filter = ColumnExpression(2).MakeGreater(XiExprVariableImp::Make(limit, XiExprVariableImp::kNamed));
  arguments->SetPair(filter, group);
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 2, true)));
  arguments->SetSortOrder(order);
  EXPECT_EQ(Amounts(), (std::vector<std::string>{"9", "8", "7", "6", "5"}));
}

TEST_F(XiBrNetworkTableRangeTest, WithoutAnOrderTheRecordsComeInTheKeysOrder) {
  Link();
  OpenDatabase();
  InsertRows(4);
  Query();
  range = table->MakeRange(*arguments);
  // The test has set no order. MakeRange has put one into the arguments, so the arguments passed
  // in are changed by the call.
  ASSERT_TRUE(arguments->GetSortOrder());
  std::vector<std::string> keys;
  XiDbRowImp& row = *group->GetMainRow();
  for (bool found = range->First(row); found; found = range->Next(row))
    keys.push_back(Text(row, 0));
  EXPECT_EQ(keys, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(XiBrNetworkTableRangeTest, AggregatesFillTheResultRow) {
  Link();
  OpenDatabase();
  InsertRows(10);
  Query();
  XiDbAggregateList aggregates(new XiDbAggregateListImp());
  // A count needs no expression, while the sum and the maximum name column 2.
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp(XiString("Many"), XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  aggregates->Add(XiDbAggregate(
      new XiDbAggregateImp(XiString("Total"), XiDbAggregateImp::kSum, ColumnExpression(2), ColumnExpression(2), false)));
  aggregates->Add(XiDbAggregate(
      new XiDbAggregateImp(XiString("Top"), XiDbAggregateImp::kMaximum, ColumnExpression(2), ColumnExpression(2), false)));
  // The empty order means no grouping, so the whole table falls into one result record.
  arguments->SetGrouping(XiDbSortOrder(), aggregates);
  range = table->MakeRange(*arguments);
  // Aggregates are read through the range's own result row, with a column for each aggregate in
  // the order added. The main row of the group is not used here.
  const XiDbRow result = range->GetResultRow();
  ASSERT_TRUE(result);
  ASSERT_EQ(result->GetColumnCount(), 3);
  ASSERT_TRUE(range->First(*result));
  EXPECT_EQ(Text(*result, 0), "10");
  // The amounts of the ten rows are 0 to 9 in mixed order: their sum is 45 and the largest is 9.
  EXPECT_EQ(Text(*result, 1), "45");
  EXPECT_EQ(Text(*result, 2), "9");
  EXPECT_FALSE(range->Next(*result));
}

TEST_F(XiBrNetworkTableRangeTest, AServerErrorReachesTheTable) {
  options.data.tables.clear(); // the server knows no table
  Link();
  OpenDatabase();
  Query();
  EXPECT_TRUE(Amounts().empty());
  // An empty result alone does not tell a failed query from a table without records; the table's
  // error does.
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 210);
}

} // namespace

namespace {

//! Lines (Number, Kind) whose Kind names a record of Kinds (Code, Name), both on the server.
class XiBrNetworkJoinTest : public NetworkFixture {
protected:
  void SetUp() override {
    NetworkFixture::SetUp();
    // Replaces the fixture's default tables after its SetUp and before a test calls Link. Names
    // and columns have to match those AddTable gives the client's tables.
    options.data.tables = {KRAppServerTableDef{"Lines", {"Number", "Kind"}, 0, true},
                           KRAppServerTableDef{"Kinds", {"Code", "Name"}, 0, false}};
  }
  void TearDown() override {
    // The range goes before the group, key and table it was made from, and these go before the
    // base fixture's teardown.
    range = XiDbRange();
    group = XiDbRowGroup();
    foreignKey = XiDbForeignKey();
    kinds = XiHandle<XiBrNetworkTableImp>();
    NetworkFixture::TearDown();
  }

  // Adds a two-column table with a primary key on the first column to the current database. The
  // fields must be in place before the key, because FindField looks the key's column up by name. A
  // sequential table gets a number as its second column, the others a text.
  XiHandle<XiBrNetworkTableImp> AddTable(const char* name, const char* key, const char* second, bool sequential) {
    XiHandle<XiBrNetworkTableImp> made(new XiBrNetworkTableImp(database.Get()));
    made->SetName(XiString(name));
    EXPECT_TRUE(made->AddField(apptest::Field(key, XiTypeCode::LongInt), true));
    EXPECT_TRUE(made->AddField(apptest::Field(second, sequential ? XiTypeCode::LongInt : XiTypeCode::VarString), true));
    XiDbKey primary(new XiDbKeyImp("Primary", false));
    primary->AddField(XiDbIndexField(new XiDbIndexFieldImp(made->FindField(key), false)));
    primary->SetSequential(sequential);
    EXPECT_TRUE(made->AddKey(primary));
    EXPECT_TRUE(database->AddTable(XiDbTable(made.Get())));
    return made;
  }

  void MakeJoinedDatabase() {
    database = XiHandle<XiBrNetworkDatabaseImp>(new XiBrNetworkDatabaseImp());
    database->SetName(XiString("Orders"));
    table = AddTable("Lines", "Number", "Kind", true);
    kinds = AddTable("Kinds", "Code", "Name", false);
    // Lines points to Kinds through its Kind column. Both tables must exist before the key can
    // join them.
    foreignKey = XiDbForeignKey(new XiDbForeignKeyImp("KindOf", kinds.Get()));
    foreignKey->SetOwningTable(table.Get());
    foreignKey->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Kind"), false)));
    EXPECT_TRUE(table->AddForeignKey(foreignKey));
    ASSERT_TRUE(database->Open(XiString("orders"), XiString(), XiString(), XiString()));
    ASSERT_TRUE(database->BeginTransaction(false));
    for (const auto& [code, name] : {std::pair<int32_t, const char*>{1, "bolt"}, {2, "nut"}}) {
      XiDbRow row = XiDbRowImp::MakeForTable(*kinds);
      (void)row->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(code));
      (void)row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText(name));
      // The codes 1 and 2 are given by the test, whereas the lines further down leave their number
      // unset and take it from the server's sequence.
      ASSERT_TRUE(kinds->InsertRow(*row, true)) << kinds->GetErrorRef()->GetMessage().GetText();
    }
    for (int32_t kind : {2, 1, 2, 3}) {
      XiDbRow row = XiDbRowImp::MakeForTable(*table);
      (void)row->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(kind));
      ASSERT_TRUE(table->InsertRow(*row, false));
    }
    ASSERT_TRUE(database->CommitTransaction(true));
  }

  void JoinKinds(XiDbTableImp& detail) {
    group = XiDbRowGroup(new XiDbRowGroupImp(*table));
    AddJoin("Kinds", foreignKey);
    // Row 0 of the group is the main row, so the first joined row is 1. Its table comes from the
    // foreign key, and the caller says which one it expects.
    ASSERT_EQ(group->AccessRowAt(1)->GetTable(), &detail);
    arguments = XiDbRangeArguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  }

  //! A row of the group that follows the main row through the key.
  void AddJoin(const char* name, const XiDbForeignKey& key) {
    const XiDbAccessRow joined(new XiDbForeignKeyAccessRowImp(XiString(name), group->AccessRowAt(0), key));
    ASSERT_TRUE(group->AddAccessRow(joined, XiError(new XiErrorImp())));
  }

  //! Every record of the range as "number" followed by the name column of
  //! each joined row named, in that order.
  std::vector<std::string> Lines(std::initializer_list<int32_t> joinedRows) {
    range = table->MakeRange(*arguments);
    std::vector<std::string> lines;
    XiDbRowImp& row = *group->GetMainRow();
    for (bool found = range->First(row); found; found = range->Next(row)) {
      std::string line = Text(row, 0);
      for (int32_t joined : joinedRows)
        line += " " + Text(*group->AccessRowAt(joined)->GetRow(), 1);
      lines.push_back(line);
    }
    return lines;
  }

  XiHandle<XiBrNetworkTableImp> kinds;
  XiDbForeignKey foreignKey;
  XiDbRowGroup group;
  XiDbRangeArguments arguments;
  XiDbRange range;
};

TEST_F(XiBrNetworkJoinTest, AJoinedNetworkRowIsServedWithTheMainRow) {
  Link();
  MakeJoinedDatabase();
  JoinKinds(*kinds);
  EXPECT_EQ(Lines({1}), (std::vector<std::string>{"1 nut", "2 bolt", "3 nut", "4 "}));
  ASSERT_TRUE(range->IsKindOf(XiBrNetworkTableRangeImp::StaticClassId()));
  // The flag stays false when the server fills the joined rows, and is true when one of them is
  // left to the row group.
  EXPECT_FALSE(static_cast<XiBrNetworkTableRangeImp&>(*range).GetPropagateFlag());
}

TEST_F(XiBrNetworkJoinTest, AJoinedRowOnALocalTableIsLeftToTheRowGroup) {
  Link();
  MakeJoinedDatabase();
  // The parent table of the key becomes a local one.
  apptest::OrdersDatabase local(*application->GetContext());
  // Must happen before JoinKinds, because the access row made there takes its table from the key.
  foreignKey->SetReferencedTable(local.table.Get());
  JoinKinds(*local.table);
  range = table->MakeRange(*arguments);
  ASSERT_TRUE(range->First(*group->GetMainRow()));
  EXPECT_TRUE(static_cast<XiBrNetworkTableRangeImp&>(*range).GetPropagateFlag());
}

TEST_F(XiBrNetworkJoinTest, ALocalRowBetweenServedRowsIsClearedAndTheNextServedRowFilled) {
  Link();
  MakeJoinedDatabase();
  // Rows: Lines (network), Local (a local table, which finds no record), Kinds (network).
  apptest::OrdersDatabase local(*application->GetContext());
  XiDbForeignKey localKey(new XiDbForeignKeyImp("LocalKindOf", local.table.Get()));
  localKey->SetOwningTable(table.Get());
  localKey->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Kind"), false)));
  group = XiDbRowGroup(new XiDbRowGroupImp(*table));
  // Local is added first and becomes row 1, Kinds row 2, so the row the server cannot fill lies
  // between two that it can.
  AddJoin("Local", localKey);
  AddJoin("Kinds", foreignKey);
  ASSERT_EQ(group->AccessRowAt(1)->GetTable(), local.table.Get());
  arguments = XiDbRangeArguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  // The local row still shows a record of kind 2 from before: the first
  // line's kind, so following the main row alone would keep it.
  const XiDbRow& stale = group->AccessRowAt(1)->GetRow();
  (void)stale->ColumnAt(0)->GetVariable()->SetValue(XiValue::InitFromLong(2));
  (void)stale->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText("stale"));
  // The two spaces enclose the empty name of the local row: "1", a space, nothing, a space, "nut".
  // A stale row would give "1 stale nut".
  EXPECT_EQ(Lines({1, 2}), (std::vector<std::string>{"1  nut", "2  bolt", "3  nut", "4  "}));
  EXPECT_TRUE(static_cast<XiBrNetworkTableRangeImp&>(*range).GetPropagateFlag());
}

TEST_F(XiBrNetworkJoinTest, AJoinedRowFoundByAnExpressionKeepsItsCondition) {
  Link();
  MakeJoinedDatabase();
  group = XiDbRowGroup(new XiDbRowGroupImp(*table));
  const XiHandle<XiDbExpressionAccessRowImp> kindRow(
      new XiDbExpressionAccessRowImp(XiString("Kinds"), kinds.Get(), group->AccessRowAt(0)));
  ASSERT_TRUE(group->AddAccessRow(XiDbAccessRow(kindRow.Get()), XiError(new XiErrorImp())));
  const XiExpr code = kindRow->GetRow()->GetColumn(0).MakeVariableExpression();
  // The condition is bound in the group's context, so the row joins the group first. It compares
  // the code of Kinds with column 1 of the main row, the same relation as the foreign key, and
  // gives the same lines.
  kindRow->SetCondition(code.MakeEqual(group->GetMainRow()->GetColumn(1).MakeVariableExpression()), group->GetContext());
  ASSERT_TRUE(kindRow->GetBoundCondition());
  arguments = XiDbRangeArguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  EXPECT_EQ(Lines({1}), (std::vector<std::string>{"1 nut", "2 bolt", "3 nut", "4 "}));
}

} // namespace
