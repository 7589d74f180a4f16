// Ranges over two and three joined build-2 tables: for a set of queries
// (parents and children, outer and inner, equi-joins on indexed and
// unindexed columns, conditions on every table) the optimizer's plan gives
// what a naive nested-loop evaluation of the same row group gives.
//
//   A  Id  K -> B.Id (indexed)             U  Name
//   B  Id  K -> C.Id (indexed)             U  Name  (50 and 60 name no C)
//   C  Id  K -> A.Id (indexed)  U -> A.Id (no index)  Name
#include "database/access/XiDbExpressionAccessRow.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2QueryBuilder.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/optimizer/tests/DbOptTestSupport.h"
#include "database/pipes/XiDbIndexScanPipe.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprUnary.h"
#include "script/XiResScriptVariable.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <iterator>
#include <optional>

namespace xidbcdm2tablerangejointest {

namespace {

using namespace filedbtest;

struct Shape {
  int32_t id;
  std::optional<int32_t> k;
  std::optional<int32_t> u;
  const char* name;
};

//! How an access row of the query meets its master: the master's row and
//! column against the row's own column.
struct Link {
  int32_t master;
  int32_t masterColumn;
  int32_t ownColumn;
};

class CDM2JoinTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
public:
  //! With ledIndexOnC, C's index on K is (K, Name): led by its join column.
  explicit CDM2JoinTest(bool ledIndexOnC = false) {
    XiResExprParserImp::InstallAsNameResolver();
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", context.Get()));
    database->SetVersion("1");
    for (const char* name : {"A", "B", "C"}) {
      tables.push_back(MakeTable<XiDbCDM2TableImp>(*database, name,
                                                   {{"Id", XiTypeCode::LongInt},
                                                    {"K", XiTypeCode::LongInt},
                                                    {"U", XiTypeCode::LongInt},
                                                    {"Name", XiTypeCode::VarString}}));
      if (ledIndexOnC && tables.size() == 3)
        opttest::AddIndex(*tables.back(), "ByKName", {"K", "Name"});
      else
        opttest::AddIndex(*tables.back(), "ByK", {"K"});
    }
    EXPECT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    Fill(*tables[0], {{1, 10, 1, "a"}, {2, 10, 2, "b"}, {3, 20, std::nullopt, "c"}, {4, std::nullopt, 4, "a"},
                      {5, 99, 5, "b"}, {6, 30, 6, "c"}});
    Fill(*tables[1], {{10, 100, 1, "x"}, {20, std::nullopt, 2, "y"}, {30, 300, 3, "x"}, {40, 100, 4, "z"},
                      {50, 700, 5, "w"}, {60, 700, 6, "w"}});
    Fill(*tables[2], {{100, 1, 1, "p"}, {200, 1, 1, "q"}, {300, 2, 3, "p"}, {400, std::nullopt, std::nullopt, "r"},
                      {500, 6, 3, "q"}});
    if (ledIndexOnC)
      Fill(*tables[2], Unowned(2000));
    // The keys come after the records: some records refer to none.
    buyer = opttest::Link(*tables[0], {"K"}, *tables[1], "Buyer");
    region = opttest::Link(*tables[1], {"K"}, *tables[2], "Region");
    owner = opttest::Link(*tables[2], {"K"}, *tables[0], "Owner");
    user = opttest::Link(*tables[2], {"U"}, *tables[0], "User");
    query = XiDbRowGroup(new XiDbRowGroupImp(*tables[0]));
  }
  ~CDM2JoinTest() override {
    SetNameResolverMaker(nullptr);
    if (database->IsOpen()) {
      EXPECT_TRUE(database->Close(true));
    }
  }

  // The query's access rows, each added after the rows it depends on.
  void Parent(int32_t master, const XiDbForeignKey& key, const char* name) {
    AddRow(name, master, key, {master, 1, 0});
  }
  void Children(int32_t master, const XiDbForeignKey& key, int32_t ownColumn) {
    AddRow("", master, key, {master, 0, ownColumn});
  }
  //! The records of table C whose column K names the master's Id, found by a
  //! condition instead of a key; the further condition, when given, limits them.
  void OwnedByCondition(int32_t master, const XiExpr& further = XiExpr()) {
    const XiHandle<XiDbExpressionAccessRowImp> row(
        new XiDbExpressionAccessRowImp("Owned", tables[2].Get(), query->AccessRowAt(master)));
    ASSERT_TRUE(query->AddAccessRow(XiDbAccessRow(row.Get()), XiError()));
    const XiExpr link = XiExprBinaryImp::Make(XiExprOperator::Equal, XiExprIdentifierImp::Make("Owned.K"),
                                              XiExprIdentifierImp::Make("A.Id"));
    row->SetCondition(further ? link.MakeAnd(further) : link, query->GetContext());
    ASSERT_TRUE(row->GetBoundCondition());
    links.resize(size_t(query->AccessRowCount()));
    links.back() = {master, 0, 1};
  }

  // The condition builders.
  XiExpr Column(int32_t row, int32_t column) {
    return query->AccessRowAt(row)->GetRow()->GetColumn(column).MakeVariableExpression();
  }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
  static XiExpr Word(const char* text) { return XiExpr::MakeLiteral(XiValue::InitFromText(text)); }

  //! The Ids of every row of the query, "-" between them ("null" for a missing row).
  std::string Current() {
    std::string text;
    for (int32_t row = 0; row < query->AccessRowCount(); ++row) {
      const XiValue value = query->AccessRowAt(row)->GetRow()->GetColumn(0)->GetValue();
      text += (row ? "-" : "") + std::string(!value || value->IsNull() ? "null" : value->ToString().GetText());
    }
    return text;
  }

  std::vector<std::string> Walk(const XiExpr& condition, const XiDbSortOrder& order = XiDbSortOrder()) {
    XiDbRangeArgumentsImp arguments(condition, query);
    arguments.SetSortOrder(order);
    const XiDbRange range = tables[0]->MakeRange(arguments);
    std::vector<std::string> records;
    XiDbRowImp& main = *query->GetMainRow();
    for (bool found = range->First(main); found; found = range->Next(main))
      records.push_back(Current());
    EXPECT_EQ(range->Count(false), int32_t(records.size()));
    return records;
  }

  //! Every combination of records of the rows, a row that finds no record of
  //! its master's key standing null, kept where the condition holds.
  std::vector<std::string> Naive(const XiExpr& condition) {
    std::vector<std::string> records;
    Nest(0, condition, records);
    std::sort(records.begin(), records.end());
    return records;
  }

  //! The plan lines of the query.
  std::vector<std::string> PlanOf(const XiExpr& condition) {
    database->SetDebugging(true);
    opttest::TraceLines trace;
    XiDbRangeArgumentsImp arguments(condition, query);
    (void)tables[0]->MakeRange(arguments);
    database->SetDebugging(false);
    const std::vector<std::string>& lines = opttest::TraceLines::Lines();
    const auto pipe = std::find(lines.begin(), lines.end(), "****PIPE");
    return pipe == lines.end() ? std::vector<std::string>() : std::vector<std::string>(pipe + 1, lines.end());
  }

  XiDbForeignKey buyer, region, owner, user;

private:
  //! Records of C whose K names no record of A: enough of them that probing C beats reading it.
  static std::vector<Shape> Unowned(int32_t count) {
    std::vector<Shape> shapes;
    for (int32_t index = 0; index < count; ++index)
      shapes.push_back({1000 + index, 100 + index % 500, std::nullopt, "s"});
    return shapes;
  }

  void Fill(XiDbCDM2TableImp& table, const std::vector<Shape>& shapes) {
    EXPECT_TRUE(database->BeginTransaction(false));
    for (const Shape& shape : shapes) {
      const XiDbRow row = Row(table, {Long(shape.id), shape.k ? Long(*shape.k) : NullLong(),
                                      shape.u ? Long(*shape.u) : NullLong(), Text(shape.name)});
      EXPECT_TRUE(table.InsertRow(*row, false)) << dbtest::ErrorLine(table.GetErrorRef());
    }
    EXPECT_TRUE(database->CommitTransaction(true));
  }

  void AddRow(const char* name, int32_t master, const XiDbForeignKey& key, Link link) {
    ASSERT_TRUE(query->AddAccessRow(
        XiDbAccessRow(new XiDbForeignKeyAccessRowImp(name, query->AccessRowAt(master), key)), XiError()));
    links.resize(size_t(query->AccessRowCount()));
    links.back() = link;
  }

  void Nest(int32_t row, const XiExpr& condition, std::vector<std::string>& records) {
    if (row == query->AccessRowCount()) {
      const XiValue holds = condition ? condition->Evaluate(query->GetContext()) : XiValue::InitFromLong(1);
      if (holds && !holds->IsNull() && holds.AsBool())
        records.push_back(Current());
      return;
    }
    if (row == 0) {
      ForEachRecord(0, [&] { Nest(1, condition, records); });
      return;
    }
    const Link& link = links[size_t(row)];
    const XiValue key = query->AccessRowAt(link.master)->GetRow()->GetColumn(link.masterColumn)->GetValue();
    bool matched = false;
    ForEachRecord(row, [&] {
      const XiValue own = query->AccessRowAt(row)->GetRow()->GetColumn(link.ownColumn)->GetValue();
      if (!key || key->IsNull() || !own || own->IsNull() || key->Compare(*own, kNullsFirst) != 0)
        return;
      matched = true;
      Nest(row + 1, condition, records);
    });
    if (!matched) {
      query->AccessRowAt(row)->GetRow()->SetAllNull();
      Nest(row + 1, condition, records);
    }
  }

  //! Copies each record of the row's table into the row, in turn, and calls the visit.
  void ForEachRecord(int32_t row, const std::function<void()>& visit) {
    XiHandle<XiDbCDM2TableImp> table(static_cast<XiDbCDM2TableImp*>(query->AccessRowAt(row)->GetTable()));
    XiDbPipe scan(new XiDbCDMIndexScanPipeImp(table, row, table->IndexAt(0)));
    for (int32_t column = 0; column < 4; ++column)
      scan->AddWantedColumn(opttest::Pos(row, column));
    XiDbRecord record;
    for (scan->First(record); record; scan->Next(record)) {
      record->CopyToRowGroup(*query);
      visit();
    }
  }

public:
  XiHandle<XiDbCDM2DatabaseImp> database;
  std::vector<XiHandle<XiDbCDM2TableImp>> tables;
  XiDbRowGroup query;
  std::vector<Link> links{Link{}};
};

// The differential test ---------------------------------------------------------------------

struct JoinQuery {
  const char* name;
  std::function<void(CDM2JoinTest&)> rows;
  std::function<XiExpr(CDM2JoinTest&)> condition;
};

void WithBuyer(CDM2JoinTest& t) { t.Parent(0, t.buyer, "Buyer"); }
void WithUsers(CDM2JoinTest& t) { t.Children(0, t.user, 2); }
void WithOwned(CDM2JoinTest& t) { t.Children(0, t.owner, 1); }
void WithRegion(CDM2JoinTest& t) {
  t.Parent(0, t.buyer, "Buyer");
  t.Parent(1, t.region, "Region");
}
void WithBuyerAndUsers(CDM2JoinTest& t) {
  t.Parent(0, t.buyer, "Buyer");
  t.Children(0, t.user, 2);
}
void WithOwnedByCondition(CDM2JoinTest& t) { t.OwnedByCondition(0); }
//! A's owned records of C, and the records of B whose region each of them is: a chain of
//! children, where a record of A that owns nothing leaves both below it null, even beside
//! a record of B that names no region.
void WithOwnedAndTheirRegions(CDM2JoinTest& t) {
  t.Children(0, t.owner, 1);
  t.Children(1, t.region, 1);
}
XiExpr Nothing(CDM2JoinTest&) { return XiExpr(); }

const JoinQuery kJoinQueries[] = {
    {"ParentOuter", WithBuyer, Nothing},
    {"ParentInner", WithBuyer, [](CDM2JoinTest& t) { return t.Column(1, 3).MakeEqual(t.Word("x")); }},
    {"ParentAndMain", WithBuyer,
     [](CDM2JoinTest& t) { return t.Column(1, 1).MakeGreater(t.Number(50)).MakeAnd(t.Column(0, 3).MakeNotEqual(t.Word("c"))); }},
    {"ParentStaysOuter", WithBuyer, [](CDM2JoinTest& t) { return t.Column(1, 1).MakeLess(t.Number(200)); }},
    {"ParentAtLeastIsInner", WithBuyer,
     [](CDM2JoinTest& t) { return t.Column(1, 1).MakeGreaterOrEqual(t.Number(200)); }},
    {"ParentEqualToNullStaysOuter", WithBuyer,
     [](CDM2JoinTest& t) { return t.Column(1, 1).MakeEqual(XiExpr::MakeLiteral(NullLong())); }},
    {"ParentUnequalToNullIsInner", WithBuyer,
     [](CDM2JoinTest& t) { return t.Column(1, 1).MakeNotEqual(XiExpr::MakeLiteral(NullLong())); }},
    {"ChildrenIndexedOuter", WithOwned, Nothing},
    {"ChildrenIndexedInner", WithOwned, [](CDM2JoinTest& t) { return t.Column(1, 3).MakeEqual(t.Word("q")); }},
    {"ChildrenUnindexedOuter", WithUsers, Nothing},
    {"ChildrenUnindexedInner", WithUsers,
     [](CDM2JoinTest& t) { return t.Column(1, 0).MakeGreaterOrEqual(t.Number(200)); }},
    {"ConditionChildrenOuter", WithOwnedByCondition, Nothing},
    {"ConditionChildrenInner", WithOwnedByCondition,
     [](CDM2JoinTest& t) { return t.Column(1, 3).MakeEqual(t.Word("q")); }},
    {"ChainOuter", WithRegion, Nothing},
    {"ChainInnerAtTheEnd", WithRegion, [](CDM2JoinTest& t) { return t.Column(2, 3).MakeEqual(t.Word("p")); }},
    {"ChainInnerInTheMiddle", WithRegion, [](CDM2JoinTest& t) { return t.Column(1, 3).MakeNotEqual(t.Word("z")); }},
    {"ChainEveryTable", WithRegion,
     [](CDM2JoinTest& t) {
       return t.Column(0, 0).MakeLess(t.Number(6)).MakeAnd(t.Column(1, 0).MakeEqual(t.Number(10)).MakeOr(
           t.Column(2, 3).MakeEqual(t.Word("r"))));
     }},
    {"ChildrenChainOuter", WithOwnedAndTheirRegions, Nothing},
    {"ChildrenChainInnerAtTheEnd", WithOwnedAndTheirRegions,
     [](CDM2JoinTest& t) { return t.Column(2, 3).MakeNotEqual(t.Word("z")); }},
    {"StarOuter", WithBuyerAndUsers, Nothing},
    {"StarInnerChildren", WithBuyerAndUsers, [](CDM2JoinTest& t) { return t.Column(2, 3).MakeEqual(t.Word("p")); }},
    {"StarInnerBoth", WithBuyerAndUsers,
     [](CDM2JoinTest& t) { return t.Column(2, 3).MakeNotEqual(t.Word("r")).MakeAnd(t.Column(1, 3).MakeEqual(t.Word("x"))); }},
};

class CDM2JoinDifferential : public CDM2JoinTest, public ::testing::WithParamInterface<JoinQuery> {};
class CDM2LedIndexJoinDifferential : public CDM2JoinTest, public ::testing::WithParamInterface<JoinQuery> {
public:
  CDM2LedIndexJoinDifferential() : CDM2JoinTest(true) {}
};

TEST_P(CDM2JoinDifferential, TheRangeDeliversWhatTheNestedLoopFinds) {
  GetParam().rows(*this);
  const XiExpr condition = GetParam().condition(*this);
  const std::vector<std::string> expected = Naive(condition);
  std::vector<std::string> walked = Walk(condition);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, expected);
  // In an order of the main table's Id, descending: records of every main Id
  // in that order; where the plan's order is longer (the joined rows' keys
  // follow), only one record of each.
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, true)));
  const std::vector<std::string> ordered = Walk(condition, order);
  std::vector<int> ids;
  for (const std::string& record : ordered) {
    ids.push_back(std::stoi(record));
    EXPECT_NE(std::find(expected.begin(), expected.end(), record), expected.end()) << record;
  }
  std::vector<int> expectedIds;
  for (const std::string& record : expected)
    expectedIds.push_back(std::stoi(record));
  std::sort(expectedIds.begin(), expectedIds.end(), std::greater<int>());
  expectedIds.erase(std::unique(expectedIds.begin(), expectedIds.end()), expectedIds.end());
  EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end(), std::greater<int>())) << ::testing::PrintToString(ordered);
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  EXPECT_EQ(ids, expectedIds) << ::testing::PrintToString(ordered);
}

INSTANTIATE_TEST_SUITE_P(Queries, CDM2JoinDifferential, ::testing::ValuesIn(kJoinQueries),
                         [](const ::testing::TestParamInfo<JoinQuery>& info) { return std::string(info.param.name); });

// Plans -------------------------------------------------------------------------------------

TEST_F(CDM2JoinTest, AFewMastersProbeTheirParentThroughItsPrimaryIndex) {
  WithBuyer(*this);
  EXPECT_EQ(PlanOf(Column(0, 0).MakeEqual(Number(1))),
            (std::vector<std::string>{"LoopsIndexJoin[OUTER (0,1)=(1,0)  RIGHT:B,1,Primary]",
                                      "  IndexedFilter[A,0,Primary,( 1-1 ) IncludeStart IncludeEnd]"}));
}

// A chain of kept parents, A keeps B keeps C: C is joined above A's join with B, not inside
// it, so a few masters probe each parent's primary index in turn rather than B being joined
// with C whole first.
TEST_F(CDM2JoinTest, AFewMastersProbeAChainOfKeptParentsOneAfterAnother) {
  WithRegion(*this);
  const XiExpr condition = Column(0, 0).MakeLessOrEqual(Number(2));
  EXPECT_EQ(PlanOf(condition),
            (std::vector<std::string>{"LoopsIndexJoin[OUTER (1,1)=(2,0)  RIGHT:C,2,Primary]",
                                      "  LoopsIndexJoin[OUTER (0,1)=(1,0)  RIGHT:B,1,Primary]",
                                      "    IndexedFilter[A,0,Primary,( -2 ) IncludeEnd]"}));
  std::vector<std::string> walked = Walk(condition);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, Naive(condition));
  EXPECT_EQ(walked, (std::vector<std::string>{"1-10-100", "2-10-100"}));
}

//! The records of B from Id first to last with their region (C), "Id-region-name", a change made
//! after the record the text after names.
std::vector<std::string> WalkRegionsChanging(CDM2JoinTest& t, int32_t first, int32_t last, const std::string& after,
                                             const std::function<bool()>& change) {
  const XiDbRowGroup group(new XiDbRowGroupImp(*t.tables[1]));
  EXPECT_TRUE(group->AddAccessRow(
      XiDbAccessRow(new XiDbForeignKeyAccessRowImp("Region", group->AccessRowAt(0), t.region)), XiError()));
  const XiExpr id = group->GetMainRow()->GetColumn(0).MakeVariableExpression();
  const XiExpr condition = id.MakeGreaterOrEqual(t.Number(first)).MakeAnd(id.MakeLessOrEqual(t.Number(last)));
  t.database->SetDebugging(true);
  std::vector<std::string> plan;
  {
    opttest::TraceLines trace;
    XiDbRangeArgumentsImp arguments(condition, group);
    (void)t.tables[1]->MakeRange(arguments);
    plan = opttest::TraceLines::Lines();
  }
  t.database->SetDebugging(false);
  const auto pipe = std::find(plan.begin(), plan.end(), "****PIPE");
  EXPECT_TRUE(pipe != plan.end() && pipe + 1 != plan.end() && (pipe + 1)->rfind("LoopsIndexJoin[", 0) == 0)
      << ::testing::PrintToString(plan);
  XiDbRangeArgumentsImp arguments(condition, group);
  const XiDbRange range = t.tables[1]->MakeRange(arguments);
  XiDbRowImp& main = *group->GetMainRow();
  std::vector<std::string> walked;
  for (bool found = range->First(main); found; found = range->Next(main)) {
    const XiDbRow region = group->AccessRowAt(1)->GetRow();
    walked.push_back(At(main, 0) + "-" + At(*region, 0) + "-" + At(*region, 3));
    if (walked.back().rfind(after, 0) != 0)
      continue;
    EXPECT_TRUE(t.database->BeginTransaction(false));
    EXPECT_TRUE(change());
    EXPECT_TRUE(t.database->CommitTransaction(true));
  }
  return walked;
}

TEST_F(CDM2JoinTest, AProbeOfTheLastKeyAgainSeesTheParentAsItIsNow) {
  // B 50 and 60 name the same missing region: the probe for 60 finds the region that came after
  // 50 was delivered. Walked again, both find it, and then its name as it changed after 50.
  XiDbCDM2TableImp& regions = *tables[2];
  const auto region = [&](const char* name) { return Row(regions, {Long(700), Long(1), Long(1), Text(name)}); };
  EXPECT_EQ(WalkRegionsChanging(*this, 50, 60, "50-",
                                [&] { return regions.InsertRow(*region("new"), false); }),
            (std::vector<std::string>{"50-null-null", "60-700-new"}));
  EXPECT_EQ(WalkRegionsChanging(*this, 50, 60, "50-",
                                [&] { return regions.UpdateRow(*region("new"), *region("renamed")); }),
            (std::vector<std::string>{"50-700-new", "60-700-renamed"}));
}

TEST_F(CDM2JoinTest, AKeyProbedAgainAfterOthersSeesTheParentAsItIsNow) {
  // B 50 and 60 name the same missing region with B 55's key probed between them: the region
  // that came after 50 was delivered is found for 60.
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(tables[1]->InsertRow(*Row(*tables[1], {Long(55), Long(300), Long(5), Text("v")}), false));
  ASSERT_TRUE(database->CommitTransaction(true));
  XiDbCDM2TableImp& regions = *tables[2];
  const XiDbRow region = Row(regions, {Long(700), Long(1), Long(1), Text("new")});
  EXPECT_EQ(WalkRegionsChanging(*this, 50, 60, "50-", [&] { return regions.InsertRow(*region, false); }),
            (std::vector<std::string>{"50-null-null", "55-300-p", "60-700-new"}));
}

// Kept searches ------------------------------------------------------------------------------

//! A join opened again with other constants is searched once and walks its
//! own records; a record added to the joined table searches again.
TEST_F(CDM2JoinTest, AJoinOpenedAgainWithOtherConstantsSearchesOnceAndWalksItsOwnRecords) {
  WithBuyer(*this);
  const auto condition = [this](int32_t from) { return Column(1, 2).MakeGreaterOrEqual(Number(from)); };
  const auto walked = [this](const XiExpr& asked, int64_t& searches) {
    const int64_t before = XiDbCDM2QueryBuilder::SearchCount();
    std::vector<std::string> records = Walk(asked);
    searches = XiDbCDM2QueryBuilder::SearchCount() - before;
    std::sort(records.begin(), records.end());
    return records;
  };
  int64_t searches = 0;
  for (int32_t from : {2, 4, 1, 7, 3}) {
    SCOPED_TRACE(from);
    EXPECT_EQ(walked(condition(from), searches), Naive(condition(from)));
    EXPECT_EQ(searches, from == 2 ? 1 : 0);
  }
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(tables[1]->InsertRow(*Row(*tables[1], {Long(99), Long(100), Long(9), Text("v")}), false));
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(walked(condition(5), searches), Naive(condition(5)));
  EXPECT_EQ(searches, 1);
  EXPECT_EQ(walked(condition(6), searches), Naive(condition(6)));
  EXPECT_EQ(searches, 0);
}

class CDM2LedIndexJoinTest : public CDM2JoinTest {
public:
  CDM2LedIndexJoinTest() : CDM2JoinTest(true) {}
};

TEST_F(CDM2LedIndexJoinTest, AFewMastersProbeTheirChildrenThroughAnIndexLedByTheJoinColumn) {
  WithOwned(*this);
  for (const int32_t id : {1, 2, 6}) {
    const XiExpr condition = Column(0, 0).MakeEqual(Number(id));
    const std::vector<std::string> plan = PlanOf(condition);
    ASSERT_FALSE(plan.empty());
    EXPECT_EQ(plan.front().rfind("LoopsIndexJoin[", 0), 0u) << ::testing::PrintToString(plan);
    EXPECT_NE(plan.front().find("RIGHT:C,1,ByKName"), std::string::npos) << ::testing::PrintToString(plan);
    std::vector<std::string> walked = Walk(condition);
    std::sort(walked.begin(), walked.end());
    EXPECT_EQ(walked, Naive(condition)) << id;
  }
}

TEST_F(CDM2LedIndexJoinTest, ARangeOfMastersProbesTheirChildrenThroughAnIndexLedByTheJoinColumn) {
  // A few masters of a key range, each with its children: the probe through
  // (K, Name) reads their children alone, not every record of C in K's order.
  WithOwned(*this);
  const XiExpr condition = Column(0, 0).MakeGreaterOrEqual(Number(2)).MakeAnd(Column(0, 0).MakeLessOrEqual(Number(4)));
  const std::vector<std::string> plan = PlanOf(condition);
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan.front().rfind("LoopsIndexJoin[", 0), 0u) << ::testing::PrintToString(plan);
  EXPECT_NE(plan.front().find("RIGHT:C,1,ByKName"), std::string::npos) << ::testing::PrintToString(plan);
  std::vector<std::string> walked = Walk(condition);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, Naive(condition));
}

TEST_P(CDM2LedIndexJoinDifferential, TheRangeDeliversWhatTheNestedLoopFinds) {
  GetParam().rows(*this);
  const XiExpr condition = GetParam().condition(*this);
  std::vector<std::string> walked = Walk(condition);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, Naive(condition));
}

INSTANTIATE_TEST_SUITE_P(Queries, CDM2LedIndexJoinDifferential, ::testing::ValuesIn(kJoinQueries),
                         [](const ::testing::TestParamInfo<JoinQuery>& info) { return std::string(info.param.name); });

TEST_F(CDM2JoinTest, ChildrenWithoutAnIndexAreNotProbed) {
  WithUsers(*this);
  const std::vector<std::string> plan = PlanOf(Column(0, 0).MakeEqual(Number(1)));
  ASSERT_FALSE(plan.empty());
  for (const std::string& line : plan)
    EXPECT_EQ(line.find("LoopsIndexJoin"), std::string::npos) << ::testing::PrintToString(plan);
}

TEST_F(CDM2JoinTest, AMasterKeptWithoutDetailsBlocksAnOrderOnTheDetail) {
  // The merge join delivers the outer side's join order; a detail's columns
  // are null where a master has none, so an order on them needs a sort.
  WithOwned(*this);
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(1, 1, false)));
  const std::vector<std::string> walked = Walk(XiExpr(), order);
  std::vector<std::string> expected = Naive(XiExpr());
  ASSERT_FALSE(walked.empty());
  for (const std::string& record : walked) // one record per detail value: the sort adds the keys
    EXPECT_NE(std::find(expected.begin(), expected.end(), record), expected.end()) << record;
  EXPECT_EQ(walked.front().find("null"), 2u) << ::testing::PrintToString(walked); // nulls first
}

// A detail's own restriction ------------------------------------------------------------------

struct RestrictedDetail {
  const char* name;
  void (*rows)(CDM2JoinTest&);
  bool byFixedValue;
};

class CDM2RestrictedDetail : public CDM2JoinTest, public ::testing::WithParamInterface<RestrictedDetail> {};

TEST_P(CDM2RestrictedDetail, LimitsTheRecordsJoinedToItsMaster) {
  // The records of C owned by each A, limited to those named "p": a master
  // whose owned records all have another name stands without a detail.
  GetParam().rows(*this);
  XiDbAccessRowImp& detail = *query->AccessRowAt(1);
  if (GetParam().byFixedValue) {
    detail.AddFixedExpression(tables[2]->FindField("Name"), Word("p"));
    detail.BindValues(query->GetContext());
  } else {
    detail.SetCondition(Column(1, 3).MakeEqual(Word("p")));
  }
  std::vector<std::string> walked = Walk(XiExpr());
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, (std::vector<std::string>{"1-100", "2-300", "3-null", "4-null", "5-null", "6-null"}));
}

const RestrictedDetail kRestrictedDetails[] = {
    {"KeyByCondition", WithOwned, false},
    {"KeyByFixedValue", WithOwned, true},
    {"ExpressionByCondition", WithOwnedByCondition, false},
    {"ExpressionByFixedValue", WithOwnedByCondition, true},
};

INSTANTIATE_TEST_SUITE_P(Details, CDM2RestrictedDetail, ::testing::ValuesIn(kRestrictedDetails),
                         [](const ::testing::TestParamInfo<RestrictedDetail>& info) {
                           return std::string(info.param.name);
                         });


// A row's condition that no optimizer item expresses ----------------------------------------

struct UnexpressedCase {
  const char* name;
  std::function<XiExpr(CDM2JoinTest&)> filter;
  std::vector<std::string> expected;
};

//! Owned's Id other than 100 and 300, written with a unary plus, which no item expresses.
XiExpr NeitherHundredNorThreeHundred() {
  const auto plusId = [] { return XiExprUnaryImp::Make(XiExprOperator::Plus, XiExprIdentifierImp::Make("Owned.Id")); };
  return plusId().MakeNotEqual(CDM2JoinTest::Number(100)).MakeAnd(plusId().MakeNotEqual(CDM2JoinTest::Number(300)));
}

class CDM2UnexpressedRowCondition : public CDM2JoinTest, public ::testing::WithParamInterface<UnexpressedCase> {};

// Mended: the part of the row's condition without items filtered the whole
// plan, so the master whose only detail it excludes (2: its 300) vanished
// from the outer join instead of standing with a null detail. A 1 keeps 200
// and loses 100; A 6 keeps 500; 3, 4 and 5 have no details.
TEST_P(CDM2UnexpressedRowCondition, LimitsTheDetailsAndKeepsTheirMasters) {
  OwnedByCondition(0, NeitherHundredNorThreeHundred());
  const XiExpr filter = GetParam().filter(*this);
  std::vector<std::string> walked = Walk(filter);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, GetParam().expected);
  // Opened again, the range searches again: its condition is its own.
  walked = Walk(filter);
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, GetParam().expected);
}

const UnexpressedCase kUnexpressedCases[] = {
    {"Outer", [](CDM2JoinTest&) { return XiExpr(); },
     {"1-200", "2-null", "3-null", "4-null", "5-null", "6-500"}},
    // A filter on the detail's name makes the join inner: 200 and 500 are q.
    {"Inner", [](CDM2JoinTest& t) { return t.Column(1, 3).MakeEqual(t.Word("q")); }, {"1-200", "6-500"}},
    // A null detail is smaller than 2: the join stays outer.
    {"OuterBelowAName", [](CDM2JoinTest& t) { return t.Column(1, 3).MakeLess(t.Word("q")); },
     {"2-null", "3-null", "4-null", "5-null"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CDM2UnexpressedRowCondition, ::testing::ValuesIn(kUnexpressedCases),
                         [](const ::testing::TestParamInfo<UnexpressedCase>& info) { return std::string(info.param.name); });

// A row condition reading the master under an outer join.
struct MasterReadingCase {
  const char* name;
  std::function<XiExpr()> condition;
  std::vector<std::string> expected;
};

class CDM2MasterReadingRowCondition : public CDM2JoinTest, public ::testing::WithParamInterface<MasterReadingCase> {};

TEST_P(CDM2MasterReadingRowCondition, FailingDetailsLeaveTheirMasterOnceWithNullDetails) {
  OwnedByCondition(0, GetParam().condition());
  std::vector<std::string> walked = Walk(XiExpr());
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, GetParam().expected);
}

XiExpr Id(const char* name) { return XiExprIdentifierImp::Make(name); }

const MasterReadingCase kMasterReadingCases[] = {
    {"MasterOnly", [] { return Id("A.U").MakeNotEqual(CDM2JoinTest::Number(2)); },
     {"1-100", "1-200", "2-null", "3-null", "4-null", "5-null", "6-500"}},
    {"BothRowsNotEqual", [] { return Id("Owned.U").MakeNotEqual(Id("A.U")); },
     {"1-null", "2-300", "3-null", "4-null", "5-null", "6-500"}},
    {"BothRowsGreater", [] { return Id("Owned.U").MakeGreater(Id("A.U")); },
     {"1-null", "2-300", "3-null", "4-null", "5-null", "6-null"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, CDM2MasterReadingRowCondition, ::testing::ValuesIn(kMasterReadingCases),
                         [](const ::testing::TestParamInfo<MasterReadingCase>& info) { return std::string(info.param.name); });

//! Whether the plan's first line is a join of the kind, outer, with a condition on its pairs.
bool OuterJoinWithCondition(const std::vector<std::string>& plan, const char* kind) {
  return !plan.empty() && plan.front().rfind(std::string(kind) + "[OUTER ", 0) == 0 &&
         plan.front().find(" ON ") != std::string::npos;
}

std::vector<std::string> SortedWalk(CDM2JoinTest& t, const XiExpr& filter) {
  std::vector<std::string> walked = t.Walk(filter);
  std::sort(walked.begin(), walked.end());
  return walked;
}

// A part that reads the detail alone (every name differs from "none") keeps
// the detail out of reach of a probe: the detail's records come sorted on
// their join column and meet their masters in a merge join.
TEST_P(CDM2MasterReadingRowCondition, AMergeJoinTestsEachPairOfAKey) {
  OwnedByCondition(0, GetParam().condition().MakeAnd(Id("Owned.Name").MakeNotEqual(Word("none"))));
  const std::vector<std::string> plan = PlanOf(XiExpr());
  EXPECT_TRUE(OuterJoinWithCondition(plan, "MergeJoin")) << ::testing::PrintToString(plan);
  EXPECT_EQ(SortedWalk(*this, XiExpr()), GetParam().expected);
}

class CDM2LedIndexMasterReadingRowCondition : public CDM2LedIndexJoinTest,
                                              public ::testing::WithParamInterface<MasterReadingCase> {};

// A few masters probe their details through C's index led by K: each hit is
// tested with its master. The masters are those of Id 1 and 2.
TEST_P(CDM2LedIndexMasterReadingRowCondition, EachProbedDetailIsTestedWithItsMaster) {
  OwnedByCondition(0, GetParam().condition());
  const XiExpr few = Column(0, 0).MakeLessOrEqual(Number(2));
  const std::vector<std::string> plan = PlanOf(few);
  ASSERT_TRUE(OuterJoinWithCondition(plan, "LoopsIndexJoin")) << ::testing::PrintToString(plan);
  EXPECT_NE(plan.front().find("RIGHT:C,1,ByKName"), std::string::npos) << ::testing::PrintToString(plan);
  std::vector<std::string> expected;
  std::copy_if(GetParam().expected.begin(), GetParam().expected.end(), std::back_inserter(expected),
               [](const std::string& record) { return std::stoi(record) <= 2; });
  EXPECT_EQ(SortedWalk(*this, few), expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, CDM2LedIndexMasterReadingRowCondition, ::testing::ValuesIn(kMasterReadingCases),
                         [](const ::testing::TestParamInfo<MasterReadingCase>& info) { return std::string(info.param.name); });

// Mended: the comparison over a name looked up at run time took no type
// until the name's value was known; once the value stood in the name's
// place the comparison still had none, answered nothing, and every detail
// was excluded (the masters all stood with null details).
TEST_F(CDM2JoinTest, ARowConditionKeptWholeIsTypedAgainOverTheValuesPutInIt) {
  const XiResVariableContext outer(new XiResVariableContextImp());
  ASSERT_TRUE(outer->AddVariable(XiResVariable(new XiResScriptVariableImp("Skipped", XiValue::InitFromLong(300))), false));
  query->GetContext().SetParent(outer);
  const XiExpr plusId = XiExprUnaryImp::Make(XiExprOperator::Plus, XiExprIdentifierImp::Make("Owned.Id"));
  OwnedByCondition(0, plusId.MakeNotEqual(XiExprFactory::MakeConvertToVariable(Word("Skipped"))));
  std::vector<std::string> walked = Walk(XiExpr());
  std::sort(walked.begin(), walked.end());
  EXPECT_EQ(walked, (std::vector<std::string>{"1-100", "1-200", "2-null", "3-null", "4-null", "5-null", "6-500"}));
  query->GetContext().SetParent(XiResVariableContext());
}

} // namespace
} // namespace xidbcdm2tablerangejointest
