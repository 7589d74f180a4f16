// Ranges of build-2 tables over a small file database: the optimizer's plan
// delivers the records, and for a set of queries (conditions, a joined
// parent table, wanted orders) the range gives what a naive nested-loop
// evaluation of the same condition over every pair of records gives.
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/filedb/XiDbCDM2QueryBuilder.h"
#include "database/filedb/XiDbCDM2TableRange.h"
#include "database/pipes/tests/PipeTestSupport.h"
#include "script/XiResScriptVariable.h"
#include "script/expr/XiExprUnary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace xidbcdm2tablerangetest {

namespace {

using pipetest::Item;

class CDM2RangeTest : public pipetest::PipeFixture {
public:
  CDM2RangeTest() {
    EXPECT_TRUE(Insert(*left, {{1, 2, "a"}, {2, 2, "b"}, {3, 5, "B"}, {4, std::nullopt, "c"}, {5, 2, "c"},
                               {6, 7, "a"}}));
    EXPECT_TRUE(Insert(*right, {{2, 70, "x"}, {5, 80, "y"}, {9, 90, "z"}}));
    query = XiDbRowGroup(new XiDbRowGroupImp(*left));
  }

  //! The condition builders, public for the table of queries.
  XiExpr Column(int32_t row, int32_t column) {
    return query->AccessRowAt(row)->GetRow()->GetColumn(column).MakeVariableExpression();
  }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }
  static XiExpr Word(const char* text) { return XiExpr::MakeLiteral(XiValue::InitFromText(text)); }
  //! Unary plus: a condition no optimizer item expresses.
  static XiExpr Plus(const XiExpr& operand) { return XiExprUnaryImp::Make(XiExprOperator::Plus, operand); }

protected:
  //! Joins R as the parent of L through L.K (the row "Buyer" at position 1).
  void JoinBuyer() {
    const XiDbForeignKey key = opttest::Link(*left, {"K"}, *right, "Buyer");
    ASSERT_TRUE(query->AddAccessRow(
        XiDbAccessRow(new XiDbForeignKeyAccessRowImp("Buyer", query->AccessRowAt(0), key)), XiError()));
  }

  static XiDbSortOrder Order(std::vector<std::tuple<int32_t, int32_t, bool>> columns) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    for (const auto& [row, column, descending] : columns)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, column, descending)));
    return order;
  }

  XiDbRange Range(const XiExpr& condition, const XiDbSortOrder& order = XiDbSortOrder()) {
    XiDbRangeArgumentsImp arguments(condition, query);
    arguments.SetSortOrder(order);
    return left->MakeRange(arguments);
  }

  //! The current record of the query's rows: "Id" and, with the join, "-BuyerId-BuyerK".
  std::string Current() {
    std::string text = Value(*query->GetMainRow(), 0);
    if (query->AccessRowCount() > 1)
      text += "-" + Value(*query->AccessRowAt(1)->GetRow(), 0) + "-" + Value(*query->AccessRowAt(1)->GetRow(), 1);
    return text;
  }
  static std::string Value(XiDbRowImp& row, int32_t column) {
    const XiValue value = row.GetColumn(column)->GetValue();
    return !value || value->IsNull() ? "null" : value->ToString().GetText();
  }

  std::vector<std::string> Walk(XiDbRangeImp& range) {
    std::vector<std::string> records;
    XiDbRowImp& main = *query->GetMainRow();
    for (bool found = range.First(main); found; found = range.Next(main))
      records.push_back(Current());
    return records;
  }

  //! Every L record with its parent (or none: null), kept where the condition holds.
  std::vector<std::string> Naive(const XiExpr& condition) {
    std::vector<std::string> records;
    XiDbPipe outer = Scan(left, 0, "Primary");
    XiDbRecord l;
    for (outer->First(l); l; outer->Next(l)) {
      l->CopyToRowGroup(*query);
      bool matched = false;
      if (query->AccessRowCount() > 1) {
        XiDbRowImp& buyer = *query->AccessRowAt(1)->GetRow();
        const XiValue k = query->GetMainRow()->GetColumn(1)->GetValue();
        XiDbPipe inner = Scan(right, 1, "Primary");
        XiDbRecord r;
        for (inner->First(r); r; inner->Next(r)) {
          r->CopyToRowGroup(*query);
          if (k && !k->IsNull() && buyer.GetColumn(0)->GetValue()->Compare(*k, kNullsFirst) == 0) {
            matched = true;
            Keep(condition, records);
          }
        }
        if (!matched) {
          buyer.SetAllNull();
          Keep(condition, records);
        }
        continue;
      }
      Keep(condition, records);
    }
    return records;
  }
  void Keep(const XiExpr& condition, std::vector<std::string>& records) {
    const XiValue holds = condition ? condition->Evaluate(query->GetContext()) : XiValue::InitFromLong(1);
    if (holds && !holds->IsNull() && holds.AsBool())
      records.push_back(Current());
  }
  static std::vector<std::string> Sorted(std::vector<std::string> records) {
    std::sort(records.begin(), records.end());
    return records;
  }

  XiDbRowGroup query;
};

// The differential test ---------------------------------------------------------------------

struct Query {
  const char* name;
  bool join;
  std::function<XiExpr(CDM2RangeTest&)> condition;
};

const Query kQueries[] = {
    {"Everything", false, [](CDM2RangeTest&) { return XiExpr(); }},
    {"IndexedEquality", false, [](CDM2RangeTest& t) { return t.Column(0, 1).MakeEqual(t.Number(2)); }},
    {"RangeAndText", false,
     [](CDM2RangeTest& t) { return t.Column(0, 1).MakeGreater(t.Number(2)).MakeAnd(t.Column(0, 2).MakeNotEqual(t.Word("a"))); }},
    {"Or", false,
     [](CDM2RangeTest& t) { return t.Column(0, 2).MakeEqual(t.Word("b")).MakeOr(t.Column(0, 1).MakeEqual(t.Number(7))); }},
    {"Not", false, [](CDM2RangeTest& t) { return t.Column(0, 1).MakeLessOrEqual(t.Number(2)).MakeNot(); }},
    {"ConstantOperand", false,
     [](CDM2RangeTest& t) { return t.Column(0, 0).MakeGreater(t.Number(1).MakeAdd(t.Number(2))); }},
    {"Residual", false, [](CDM2RangeTest& t) { return t.Plus(t.Column(0, 1)).MakeEqual(t.Number(2)); }},
    {"PartlyResidual", false,
     [](CDM2RangeTest& t) {
       return t.Column(0, 1).MakeEqual(t.Number(2)).MakeAnd(t.Plus(t.Column(0, 0)).MakeGreater(t.Number(1)));
     }},
    {"False", false, [](CDM2RangeTest& t) { return t.Number(1).MakeEqual(t.Number(2)); }},
    {"OuterJoin", true, [](CDM2RangeTest&) { return XiExpr(); }},
    {"ParentColumn", true, [](CDM2RangeTest& t) { return t.Column(1, 2).MakeEqual(t.Word("x")); }},
    {"ParentRange", true, [](CDM2RangeTest& t) { return t.Column(1, 1).MakeGreaterOrEqual(t.Number(75)); }},
    {"BothSides", true,
     [](CDM2RangeTest& t) { return t.Column(1, 1).MakeLess(t.Number(75)).MakeAnd(t.Column(0, 2).MakeEqual(t.Word("b"))); }},
    {"ParentResidual", true, [](CDM2RangeTest& t) { return t.Plus(t.Column(1, 1)).MakeEqual(t.Number(80)); }},
};

class CDM2RangeDifferential : public CDM2RangeTest, public ::testing::WithParamInterface<Query> {};

TEST_P(CDM2RangeDifferential, TheRangeDeliversWhatTheNestedLoopFinds) {
  if (GetParam().join)
    JoinBuyer();
  const XiExpr condition = GetParam().condition(*this);
  const std::vector<std::string> expected = Sorted(Naive(condition));
  const XiDbRange range = Range(condition);
  EXPECT_EQ(Sorted(Walk(*range)), expected);
  EXPECT_EQ(range->Count(false), int32_t(expected.size()));
  // In an order: the same records, sorted on the main table's Id descending.
  const XiDbRange ordered = Range(condition, Order({{0, 0, true}}));
  std::vector<std::string> walked = Walk(*ordered);
  EXPECT_EQ(Sorted(walked), expected);
  EXPECT_TRUE(std::is_sorted(walked.begin(), walked.end(), [](const std::string& a, const std::string& b) {
    return std::stoi(a) > std::stoi(b);
  })) << ::testing::PrintToString(walked);
}

INSTANTIATE_TEST_SUITE_P(Queries, CDM2RangeDifferential, ::testing::ValuesIn(kQueries),
                         [](const ::testing::TestParamInfo<Query>& info) { return std::string(info.param.name); });

// Positioning -------------------------------------------------------------------------------

TEST_F(CDM2RangeTest, PositioningMovesThroughTheFetchedRecords) {
  const XiDbRange range = Range(XiExpr(), Order({{0, 0, false}}));
  XiDbRowImp& main = *query->GetMainRow();
  EXPECT_FALSE(range->Next(main)); // Next never starts the plan
  EXPECT_EQ(range->GetPosition(), -1);
  ASSERT_TRUE(range->Last(main));
  EXPECT_EQ(Current(), "6");
  EXPECT_EQ(range->GetPosition(), 5);
  EXPECT_FALSE(range->Next(main));
  EXPECT_EQ(Current(), "6"); // past the end: the row is left as it was
  ASSERT_TRUE(range->Previous(main));
  EXPECT_EQ(Current(), "5");
  ASSERT_TRUE(range->GoTo(1, main));
  EXPECT_EQ(Current(), "2");
  ASSERT_TRUE(range->First(main));
  EXPECT_FALSE(range->Previous(main));
  EXPECT_EQ(range->GetPosition(), 0);
  EXPECT_FALSE(range->GoTo(6, main));
  EXPECT_EQ(range->Count(false), 6);
}

TEST_F(CDM2RangeTest, NextAndGoToAreFirstPositioningsAfterACount) {
  XiDbRowImp& main = *query->GetMainRow();
  // A residual filter leaves the plan without a count of its own: counting fetches every record.
  const XiDbRange counted = Range(Plus(Column(0, 0)), Order({{0, 0, false}}));
  EXPECT_EQ(counted->Count(true), -1);
  EXPECT_EQ(counted->Count(false), 6);
  EXPECT_EQ(counted->GetPosition(), -1);
  ASSERT_TRUE(counted->Next(main));
  EXPECT_EQ(Current(), "1");
  EXPECT_EQ(counted->GetPosition(), 0);
  ASSERT_TRUE(counted->Next(main));
  EXPECT_EQ(Current(), "2");
  const XiDbRange fresh = Range(Plus(Column(0, 0)), Order({{0, 0, false}}));
  ASSERT_TRUE(fresh->GoTo(2, main));
  EXPECT_EQ(Current(), "3");
  EXPECT_EQ(fresh->GetPosition(), 2);
  const XiDbRange scanned = Range(XiExpr(), Order({{0, 0, false}})); // an index scan's records by number
  ASSERT_TRUE(scanned->GoTo(3, main));
  EXPECT_EQ(Current(), "4");
  const XiDbRange past = Range(Plus(Column(0, 0)), Order({{0, 0, false}}));
  EXPECT_EQ(past->Count(false), 6);
  EXPECT_FALSE(past->GoTo(6, main));
  ASSERT_TRUE(past->GoTo(5, main));
  EXPECT_EQ(Current(), "6");
}

TEST_F(CDM2RangeTest, ARangeOfThousandsOfRecordsKeepsEveryOneInItsPlace) {
  // More records than the fetched list's first room, and than several doublings of it.
  std::vector<Item> items;
  for (int32_t id = 7; id <= 4600; ++id) items.push_back({id, id % 10, "n"});
  ASSERT_TRUE(Insert(*left, items));
  const XiDbRange range = Range(Column(0, 0).MakeGreaterOrEqual(Number(3)), Order({{0, 0, false}}));
  const std::vector<std::string> walked = Walk(*range);
  ASSERT_EQ(walked.size(), 4598u);
  for (size_t index = 0; index < walked.size(); ++index) ASSERT_EQ(walked[index], std::to_string(index + 3)) << index;
  XiDbRowImp& main = *query->GetMainRow();
  ASSERT_TRUE(range->GoTo(3997, main));
  EXPECT_EQ(Current(), "4000");
  ASSERT_TRUE(range->Last(main));
  EXPECT_EQ(Current(), "4600");
  EXPECT_EQ(range->Count(false), 4598);
  // An exclusive lower bound drops its own record and nothing more.
  const XiDbRange above = Range(Column(0, 0).MakeGreater(Number(2000)), Order({{0, 0, false}}));
  ASSERT_TRUE(above->First(main));
  EXPECT_EQ(Current(), "2001");
  EXPECT_EQ(above->Count(false), 2600);
}

TEST_F(CDM2RangeTest, KeySearchesFindEqualAndNearestRecords) {
  const XiDbRange range = Range(XiExpr(), Order({{0, 0, false}}));
  const XiDbRow key = XiDbRowImp::MakeForTable(*left);
  key->GetColumn(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(4));
  ASSERT_TRUE(range->Seek(*key, 0));
  EXPECT_EQ(range->GetPosition(), 3);
  EXPECT_EQ(Current(), "4");
  key->GetColumn(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(9));
  EXPECT_FALSE(range->Seek(*key, 0));
  ASSERT_TRUE(range->SeekNearest(*key, 1));
  EXPECT_EQ(range->GetPosition(), 5); // after every record: the last one
  key->GetColumn(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(0));
  ASSERT_TRUE(range->SeekNearest(*key, 1));
  EXPECT_EQ(range->GetPosition(), 0);
}

TEST_F(CDM2RangeTest, AnIndexScanIsPositionedWithoutFetchingItsRecords) {
  const XiDbRange range = Range(XiExpr(), Order({{0, 0, false}}));
  const auto& cdm = static_cast<XiDbCDM2TableRangeImp&>(*range);
  XiDbRowImp& main = *query->GetMainRow();
  ASSERT_TRUE(range->Last(main));
  EXPECT_EQ(Current(), "6");
  EXPECT_EQ(range->GetPosition(), 5);
  ASSERT_TRUE(range->Previous(main));
  EXPECT_EQ(Current(), "5");
  const XiDbRow key = XiDbRowImp::MakeForTable(*left);
  key->GetColumn(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(3));
  ASSERT_TRUE(range->Seek(*key, 0));
  EXPECT_EQ(range->GetPosition(), 2);
  ASSERT_TRUE(range->Next(main)); // on from the record found
  EXPECT_EQ(Current(), "4");
  ASSERT_TRUE(range->GoTo(0, main));
  EXPECT_FALSE(range->Previous(main));
  ASSERT_TRUE(range->Next(main));
  EXPECT_EQ(Current(), "2");
  EXPECT_EQ(range->Count(true), 6);
  EXPECT_EQ(cdm.FetchedCount(), 0);
  // A plan that is no index scan keeps what it delivered: one record of
  // each name, as the sort's order is longer than the one asked for.
  const XiDbRange sorted = Range(XiExpr(), Order({{0, 2, false}}));
  ASSERT_TRUE(sorted->Last(main));
  EXPECT_EQ(static_cast<const XiDbCDM2TableRangeImp&>(*sorted).FetchedCount(), 3);
}

TEST_F(CDM2RangeTest, TextKeysAreFoundWithoutRegardToCase) {
  const XiDbRange range = Range(XiExpr(), Order({{0, 2, false}}));
  const XiDbRow key = XiDbRowImp::MakeForTable(*left);
  key->GetColumn(2)->GetValue()->CopyFrom(*XiValue::InitFromText("C"));
  ASSERT_TRUE(range->Seek(*key, 0));
  EXPECT_EQ(Value(*query->GetMainRow(), 2), "c");
}

TEST_F(CDM2RangeTest, TheRangeComparesAsThePlanDelivers) {
  // A descending order puts the null last, in the plan and in the range's
  // comparisons alike; the plan's order is longer, so one record per K comes.
  const XiDbRange range = Range(XiExpr(), Order({{0, 1, true}}));
  const std::vector<std::string> walked = Walk(*range);
  ASSERT_EQ(walked.size(), 4u) << ::testing::PrintToString(walked);
  EXPECT_EQ(walked.front(), "6"); // K 7 first
  EXPECT_EQ(walked.back(), "4");  // K null last
  XiDbRow a = XiDbRowImp::MakeForTable(*left);
  XiDbRow b = XiDbRowImp::MakeForTable(*left);
  a->GetColumn(1)->GetValue()->SetNull(true);
  b->GetColumn(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(1));
  EXPECT_EQ(range->CompareRows(*a, *b), 1);
  EXPECT_EQ(range->CompareRows(*b, *a), -1);
  const XiDbRow key = XiDbRowImp::MakeForTable(*left);
  key->GetColumn(1)->GetValue()->SetNull(true);
  ASSERT_TRUE(range->Seek(*key, 0));
  EXPECT_EQ(Current(), "4");
  key->GetColumn(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(5));
  ASSERT_TRUE(range->Seek(*key, 0));
  EXPECT_EQ(Current(), "3");
}

TEST_F(CDM2RangeTest, AFalseConstantConditionGivesAnEmptyRangeWithoutSearch) {
  database->SetDebugging(true);
  opttest::TraceLines trace;
  const XiDbRange range = Range(Number(1).MakeEqual(Number(2)));
  EXPECT_EQ(opttest::TraceLines::Lines(), (std::vector<std::string>{"****QUERY", "<NULL>"}));
  XiDbRowImp& main = *query->GetMainRow();
  EXPECT_FALSE(range->First(main));
  EXPECT_FALSE(range->Last(main));
  EXPECT_EQ(range->Count(true), 0);
}

TEST_F(CDM2RangeTest, TheDebugFlagWritesTheQueryAndThePlan) {
  database->SetDebugging(true);
  opttest::TraceLines trace;
  const XiDbRange range = Range(Column(0, 1).MakeEqual(Number(2)));
  const std::vector<std::string> lines = opttest::TraceLines::Lines();
  ASSERT_GE(lines.size(), 4u);
  EXPECT_EQ(lines.front(), "****QUERY");
  const auto pipe = std::find(lines.begin(), lines.end(), "****PIPE");
  ASSERT_NE(pipe, lines.end());
  EXPECT_EQ(pipe[1], "IndexedFilter[L,0,ByK,( 2-2 ) IncludeStart IncludeEnd]");
  database->SetDebugging(false);
  opttest::TraceLines::Lines().clear();
  (void)Range(Column(0, 1).MakeEqual(Number(2)));
  EXPECT_TRUE(opttest::TraceLines::Lines().empty());
}

TEST_F(CDM2RangeTest, ANegatedComparisonBecomesItsOppositeAndUsesTheIndex) {
  database->SetDebugging(true);
  opttest::TraceLines trace;
  const XiDbRange range = Range(Column(0, 1).MakeLessOrEqual(Number(2)).MakeOr(Column(0, 0).MakeEqual(Number(1))).MakeNot());
  const std::vector<std::string> lines = opttest::TraceLines::Lines();
  const auto pipe = std::find(lines.begin(), lines.end(), "****PIPE");
  ASSERT_NE(pipe, lines.end());
  EXPECT_EQ(std::vector<std::string>(pipe + 1, lines.end()),
            (std::vector<std::string>{"Filter[L.Id <> 1]", "  IndexedFilter[L,0,ByK,( 2- )]"}));
  EXPECT_EQ(Sorted(Walk(*range)), (std::vector<std::string>{"3", "6"}));
}

TEST_F(CDM2RangeTest, AConditionWithoutItemsStaysAResidualFilter) {
  // Mended: such a condition was dropped and every record came back.
  XiDbRangeArgumentsImp arguments(Plus(Column(0, 1)).MakeEqual(Number(2)), query);
  XiDbCDM2QueryBuilder builder(arguments);
  EXPECT_TRUE(builder.GetResidual());
  const XiDbRange range = Range(Plus(Column(0, 1)).MakeEqual(Number(2)));
  EXPECT_EQ(Sorted(Walk(*range)), (std::vector<std::string>{"1", "2", "5"}));
}

TEST_F(CDM2RangeTest, AResidualFilterIsTypedAgainOverTheValuesPutInIt) {
  // Mended: the comparison with a name looked up at run time had no type
  // until the name's value stood in its place, and then answered nothing:
  // the filter let no record through.
  const XiResVariableContext outer(new XiResVariableContextImp());
  ASSERT_TRUE(outer->AddVariable(XiResVariable(new XiResScriptVariableImp("Skipped", XiValue::InitFromLong(2))), false));
  query->GetContext().SetParent(outer);
  const XiDbRange range = Range(Plus(Column(0, 0)).MakeNotEqual(XiExprFactory::MakeConvertToVariable(Word("Skipped"))));
  EXPECT_EQ(Sorted(Walk(*range)), (std::vector<std::string>{"1", "3", "4", "5", "6"}));
  query->GetContext().SetParent(XiResVariableContext());
}

TEST_F(CDM2RangeTest, AnEqualityOnTheParentMakesTheJoinInner) {
  JoinBuyer();
  XiDbRangeArgumentsImp outer(XiExpr(), query);
  XiDbCDM2QueryBuilder plain(outer);
  ASSERT_TRUE(plain.GetRoot());
  EXPECT_EQ(static_cast<const XiDbOptEqJoinOpImp&>(*plain.GetRoot()->GetOp()).GetJoinKind(),
            XiDbOptEqJoinOpImp::kKeepLeft);
  XiDbRangeArgumentsImp inner(Column(1, 2).MakeEqual(Word("x")), query);
  XiDbCDM2QueryBuilder filtered(inner);
  ASSERT_TRUE(filtered.GetRoot());
  EXPECT_FALSE(filtered.GetResidual());
  const XiDbOptExprImp& join = *filtered.GetRoot()->InputAt(0);
  ASSERT_TRUE(join.GetOp()->IsKindOf(XiDbOptEqJoinOpImp::StaticClassId()));
  EXPECT_EQ(static_cast<const XiDbOptEqJoinOpImp&>(*join.GetOp()).GetJoinKind(), XiDbOptEqJoinOpImp::kInner);
  // Less than a constant accepts a missing parent (null is smaller): the join stays outer.
  XiDbRangeArgumentsImp less(Column(1, 1).MakeLess(Number(75)), query);
  XiDbCDM2QueryBuilder lessBuilder(less);
  EXPECT_EQ(static_cast<const XiDbOptEqJoinOpImp&>(*lessBuilder.GetRoot()->InputAt(0)->GetOp()).GetJoinKind(),
            XiDbOptEqJoinOpImp::kKeepLeft);
}

TEST_F(CDM2RangeTest, APlanOrderLongerThanTheCallersKeepsOneRecordPerValue) {
  // Mended: distinct mode was missing and every record came. The sort adds
  // the primary key to the name asked for, so the range keeps the first
  // record of each name, letter case aside.
  database->SetDebugging(true);
  opttest::TraceLines trace;
  const XiDbRange range = Range(XiExpr(), Order({{0, 2, true}}));
  const std::vector<std::string> lines = opttest::TraceLines::Lines();
  const auto pipe = std::find(lines.begin(), lines.end(), "****PIPE");
  ASSERT_NE(pipe, lines.end());
  EXPECT_EQ(pipe[1].rfind("Sort[", 0), 0u) << pipe[1];
  EXPECT_EQ(Walk(*range), (std::vector<std::string>{"4", "2", "1"}));
  EXPECT_EQ(range->Count(true), -1);
  EXPECT_EQ(range->Count(false), 3);
  XiDbRowImp& main = *query->GetMainRow();
  ASSERT_TRUE(range->Last(main));
  EXPECT_EQ(range->GetPosition(), 2);
  ASSERT_TRUE(range->GoTo(1, main));
  EXPECT_EQ(Current(), "2");
  // The whole order of the plan asked for: every record.
  const XiDbRange full = Range(XiExpr(), Order({{0, 2, true}, {0, 0, false}}));
  EXPECT_EQ(Walk(*full), (std::vector<std::string>{"4", "5", "2", "3", "1", "6"}));
}

TEST_F(CDM2RangeTest, TheCallersLaterColumnsDecideBeforeLetterCase) {
  // Mended: "B" (3) came before "b" (2) in a (Name, Id) order.
  const XiDbRange range = Range(XiExpr(), Order({{0, 2, false}, {0, 0, false}}));
  EXPECT_EQ(Walk(*range), (std::vector<std::string>{"1", "6", "2", "3", "4", "5"}));
  const XiDbRow key = XiDbRowImp::MakeForTable(*left);
  key->GetColumn(2)->GetValue()->CopyFrom(*XiValue::InitFromText("B"));
  key->GetColumn(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(2));
  ASSERT_TRUE(range->Seek(*key, 0));
  EXPECT_EQ(Current(), "2");
}

TEST_F(CDM2RangeTest, ARangeUnderAnEqualityPrefixCountsOnlyItsRecords) {
  // Mended: K = 2 AND Name > 'a' delivered 2 records and counted 4, the
  // index's records from (2, a) to its end.
  const XiExpr condition = Column(0, 1).MakeEqual(Number(2)).MakeAnd(Column(0, 2).MakeGreater(Word("a")));
  const XiDbRange range = Range(condition);
  EXPECT_EQ(Sorted(Walk(*range)), (std::vector<std::string>{"2", "5"}));
  const int32_t quick = range->Count(true);
  EXPECT_TRUE(quick == -1 || quick == 2) << quick;
  EXPECT_EQ(range->Count(false), 2);
  const XiDbRange below = Range(Column(0, 1).MakeEqual(Number(5)).MakeAnd(Column(0, 2).MakeLess(Word("c"))));
  EXPECT_EQ(below->Count(false), 1);
}

} // namespace

namespace {

// A table whose only index besides the primary key is declared descending.
class CDM2DescendingIndexTest : public filedbtest::FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  CDM2DescendingIndexTest() {
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", context.Get()));
    database->SetVersion("1");
    table = filedbtest::MakeTable<XiDbCDM2TableImp>(*database, "D", {{"Id", XiTypeCode::LongInt}, {"K", XiTypeCode::LongInt}});
    opttest::AddIndex(*table, "ByKDown", {"-K"});
    EXPECT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    EXPECT_TRUE(database->BeginTransaction(false));
    for (const auto& [id, k] : std::vector<std::pair<int32_t, int32_t>>{{1, 3}, {2, 9}, {3, 1}, {4, 5}, {5, 7}})
      EXPECT_TRUE(table->InsertRow(*filedbtest::Row(*table, {filedbtest::Long(id), filedbtest::Long(k)}), false));
    EXPECT_TRUE(database->CommitTransaction(true));
    group = XiDbRowGroup(new XiDbRowGroupImp(*table));
  }
  ~CDM2DescendingIndexTest() override {
    if (database->IsOpen()) {
      EXPECT_TRUE(database->Close(true));
    }
  }

  std::vector<int32_t> Ks(const XiExpr& condition, bool descending) {
    XiDbRangeArgumentsImp arguments(condition, group);
    XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, descending)));
    arguments.SetSortOrder(order);
    const XiDbRange range = table->MakeRange(arguments);
    std::vector<int32_t> ks;
    XiDbRowImp& main = *group->GetMainRow();
    for (bool found = range->First(main); found; found = range->Next(main))
      ks.push_back(main.GetColumn(1)->GetValue().AsLong());
    return ks;
  }
  XiExpr K() { return group->GetMainRow()->GetColumn(1).MakeVariableExpression(); }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }

  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> table;
  XiDbRowGroup group;
};

TEST_F(CDM2DescendingIndexTest, ThePlanAndTheStoredOrderAgree) {
  // Mended: the store orders every index ascending while the plans took the
  // flag at its word, mirrored the bounds and skipped the sort.
  EXPECT_EQ(Ks(XiExpr(), true), (std::vector<int32_t>{9, 7, 5, 3, 1}));
  EXPECT_EQ(Ks(XiExpr(), false), (std::vector<int32_t>{1, 3, 5, 7, 9}));
  EXPECT_EQ(Ks(K().MakeGreater(Number(4)), true), (std::vector<int32_t>{9, 7, 5}));
  EXPECT_EQ(Ks(K().MakeLessOrEqual(Number(5)), false), (std::vector<int32_t>{1, 3, 5}));
  EXPECT_EQ(Ks(K().MakeEqual(Number(7)), false), (std::vector<int32_t>{7}));
}

} // namespace

namespace {

// A table whose numbers are stored as text, right-aligned in five zeros.
class CDM2PaddedNumberTest : public filedbtest::FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  CDM2PaddedNumberTest() {
    database = XiHandle<XiDbCDM2DatabaseImp>(new XiDbCDM2DatabaseImp("Shop", context.Get()));
    database->SetVersion("1");
    table = filedbtest::MakeTable<XiDbCDM2TableImp>(*database, "N", {{"Id", XiTypeCode::LongInt}});
    const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
    domain->SetTypeCode(XiTypeCode::String);
    domain->SetLength(5);
    domain->ConvertToNumber('0');
    EXPECT_TRUE(table->AddField(XiDbField(new XiDbFieldImp("P", XiValueType(domain.Get()))), true));
    opttest::AddIndex(*table, "ByP", {"P"});
    EXPECT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    EXPECT_TRUE(database->BeginTransaction(false));
    for (const auto& [id, p] : std::vector<std::pair<int32_t, int32_t>>{{1, 42}, {2, 7}, {3, 123}, {4, 42}})
      EXPECT_TRUE(table->InsertRow(*filedbtest::Row(*table, {filedbtest::Long(id), filedbtest::Long(p)}), false));
    EXPECT_TRUE(database->CommitTransaction(true));
    group = XiDbRowGroup(new XiDbRowGroupImp(*table));
  }
  ~CDM2PaddedNumberTest() override {
    if (database->IsOpen()) {
      EXPECT_TRUE(database->Close(true));
    }
  }

  std::vector<int32_t> Ids(const XiExpr& condition) {
    XiDbRangeArgumentsImp arguments(condition, group);
    const XiDbRange range = table->MakeRange(arguments);
    std::vector<int32_t> ids;
    XiDbRowImp& main = *group->GetMainRow();
    for (bool found = range->First(main); found; found = range->Next(main))
      ids.push_back(main.GetColumn(0)->GetValue().AsLong());
    std::sort(ids.begin(), ids.end());
    return ids;
  }
  XiExpr P() { return group->GetMainRow()->GetColumn(1).MakeVariableExpression(); }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }

  XiHandle<XiDbCDM2DatabaseImp> database;
  XiHandle<XiDbCDM2TableImp> table;
  XiDbRowGroup group;
};

// Mended: the index search wrote a constant's bytes by the constant's own
// type, so a number never met the padded text the column's index holds.
TEST_F(CDM2PaddedNumberTest, ConstantsMeetTheNumbersAsTheyAreStored) {
  EXPECT_EQ(Ids(P().MakeEqual(Number(42))), (std::vector<int32_t>{1, 4}));
  EXPECT_EQ(Ids(Number(7).MakeEqual(P())), (std::vector<int32_t>{2}));
  EXPECT_EQ(Ids(P().MakeGreater(Number(10))), (std::vector<int32_t>{1, 3, 4}));
  EXPECT_EQ(Ids(P().MakeLessOrEqual(Number(42))), (std::vector<int32_t>{1, 2, 4}));
}

// A range's records are copied into the row with each field's pad text worked
// out once for the range: the padded numbers must come back as the numbers.
TEST_F(CDM2PaddedNumberTest, RecordsCopiedFromARangeGiveTheirPaddedNumbersBack) {
  XiDbRangeArgumentsImp arguments(P().MakeGreater(Number(0)), group);
  const XiDbRange range = table->MakeRange(arguments);
  std::vector<std::pair<int32_t, int32_t>> rows;
  XiDbRowImp& main = *group->GetMainRow();
  for (bool found = range->First(main); found; found = range->Next(main))
    rows.emplace_back(main.GetColumn(0)->GetValue().AsLong(), main.GetColumn(1)->GetValue().AsLong());
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::pair<int32_t, int32_t>>{{1, 42}, {2, 7}, {3, 123}, {4, 42}}));
}

} // namespace

}  // namespace xidbcdm2tablerangetest
