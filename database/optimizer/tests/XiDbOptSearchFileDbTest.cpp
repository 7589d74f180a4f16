// The search over a small file database, end to end: a query tree is copied
// in and optimized, the winning plan builds its pipes, and the records they
// deliver are those of the plain plan (a filter over a table scan, or over
// a loops join of scans) on the same data.
#include "database/model/XiDbAggregate.h"
#include "database/optimizer/XiDbOptBinder.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptPhysicalOps.h"
#include "database/optimizer/XiDbOptRule.h"
#include "database/pipes/XiDbJoinPipes.h"
#include "database/pipes/XiDbMemorySortPipe.h"
#include "database/pipes/tests/PipeTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace xidboptsearchfiledbtest {

namespace {

using opttest::AnyOrder;
using opttest::Attribute;
using opttest::Compare;
using opttest::Long;
using opttest::Node;
using opttest::Sorted;

class SearchOverFileDb : public pipetest::PipeFixture {
protected:
  SearchOverFileDb() {
    EXPECT_TRUE(Insert(*left, {{1, 2, "a"}, {2, 2, "b"}, {3, 5, "b"}, {4, std::nullopt, "c"}, {5, 2, "c"},
                               {6, 7, "a"}}));
    EXPECT_TRUE(Insert(*right, {{2, 70, "x"}, {5, 80, "y"}, {9, 90, "z"}}));
  }

  XiDbOptExpr Get(int32_t row) {
    return Node(new XiDbOptGetOpImp(XiDbTable(row == 0 ? left.Get() : right.Get()), row, group));
  }
  XiDbOptExpr Name(int32_t row, const char* text) {
    return Compare(XiExprOperator::Equal, Attribute(row, 2), Node(new XiDbOptValueOpImp(pipetest::Text(text))));
  }
  XiDbOptExpr JoinOnK(const XiDbOptExpr& l, const XiDbOptExpr& r) {
    XiDbOptPositionList lefts(10);
    XiDbOptPositionList rights(10);
    lefts.Append(opttest::Pos(0, 1));
    rights.Append(opttest::Pos(1, 0));
    return Node(new XiDbOptEqJoinOpImp(lefts, rights, XiDbOptEqJoinOpImp::kInner), l, r);
  }

  //! Optimizes the tree for the order and builds the winning plan's pipe.
  XiDbPipe Optimize(const XiDbOptExpr& tree, const XiDbOptPhysicalProp& required) {
    root_ = XiDbOptGroup();
    (void)space_.CopyIn(*tree, root_);
    space_.SetRootGroup(root_);
    space_.Optimize(required);
    return space_.CreatePlanPipe(*group, required);
  }
  //! The expression of the root select's predicate.
  XiExpr Predicate() const { return root_->GetFirstLogicalExpr()->GetInputGroup(1)->GetFirstLogicalExpr()->MakeExpression(*group); }
  XiDbPipe Filter(const XiDbPipe& input) { return XiDbPipe(new XiDbFilterPipeImp(input, Predicate(), group)); }

  //! The records as text, in the order they come.
  static std::vector<std::string> Records(XiDbPipeImp& pipe, std::vector<std::pair<int32_t, int32_t>> columns) {
    std::vector<std::string> records;
    std::istringstream text(Read(pipe, std::move(columns)));
    for (std::string record; text >> record;)
      records.push_back(record);
    return records;
  }
  static std::vector<std::string> Sorted(std::vector<std::string> records) {
    std::sort(records.begin(), records.end());
    return records;
  }

  XiDbOptSearchSpaceImp space_;
  XiDbOptGroup root_;
};

TEST_F(SearchOverFileDb, AnEqualityOnAnIndexedColumnReadsTheIndexRange) {
  const XiDbPipe pipe = Optimize(Node(new XiDbOptSelectOpImp(), Get(0), Compare(XiExprOperator::Equal, Attribute(0, 1), Long(2))),
                                 AnyOrder());
  ASSERT_TRUE(pipe);
  EXPECT_EQ(Plan(*pipe), (std::vector<std::string>{"IndexedFilter[L,0,ByK,( 2-2 ) IncludeStart IncludeEnd]"}));
  const std::vector<std::string> found = Records(*pipe, {{0, 0}, {0, 1}});
  EXPECT_EQ(Sorted(found), (std::vector<std::string>{"1-2", "2-2", "5-2"}));
  const XiDbPipe plain = Filter(Scan(left, 0, "Primary"));
  EXPECT_EQ(Sorted(found), Sorted(Records(*plain, {{0, 0}, {0, 1}})));
}

TEST_F(SearchOverFileDb, AnUnindexedPredicateFiltersAScan) {
  const XiDbOptExpr notA =
      Compare(XiExprOperator::NotEqual, Attribute(0, 2), Node(new XiDbOptValueOpImp(pipetest::Text("a"))));
  const XiDbPipe pipe = Optimize(Node(new XiDbOptSelectOpImp(), Get(0), notA), AnyOrder());
  ASSERT_TRUE(pipe);
  const std::vector<std::string> plan = Plan(*pipe);
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].rfind("Filter[", 0), 0u) << plan[0];
  // Every index scan costs the same; the last one made is costed first and keeps the place.
  EXPECT_EQ(plan[1], "  Scan[L,0,ByNameK]");
  const std::vector<std::string> found = Records(*pipe, {{0, 0}});
  EXPECT_EQ(Sorted(found), (std::vector<std::string>{"2", "3", "4", "5"}));
  EXPECT_EQ(Sorted(found), Sorted(Records(*Filter(Scan(left, 0, "Primary")), {{0, 0}})));
}

TEST_F(SearchOverFileDb, AnOrderNoIndexGivesIsSortedInMemory) {
  const XiDbPipe pipe = Optimize(Node(new XiDbOptSelectOpImp(), Get(0), Compare(XiExprOperator::Equal, Attribute(0, 1), Long(2))),
                                 opttest::Sorted({{0, 0}, {0, 1}}));
  ASSERT_TRUE(pipe);
  const std::vector<std::string> plan = Plan(*pipe);
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0], "Sort[(0,0)(0,1)]");
  EXPECT_EQ(plan[1], "  IndexedFilter[L,0,ByK,( 2-2 ) IncludeStart IncludeEnd]");
  EXPECT_EQ(Records(*pipe, {{0, 0}, {0, 1}}), (std::vector<std::string>{"1-2", "2-2", "5-2"}));
}

TEST_F(SearchOverFileDb, AnIndexOrderNeedsNoSort) {
  const XiDbPipe pipe = Optimize(Get(0), opttest::Sorted({{0, 0}}));
  ASSERT_TRUE(pipe);
  EXPECT_EQ(Plan(*pipe), (std::vector<std::string>{"Scan[L,0,Primary]"}));
  EXPECT_EQ(Records(*pipe, {{0, 0}}), (std::vector<std::string>{"1", "2", "3", "4", "5", "6"}));
}

TEST_F(SearchOverFileDb, ASelectOnTheOuterTableIsFilteredBeforeTheJoin) {
  const XiDbPipe pipe = Optimize(Node(new XiDbOptSelectOpImp(), JoinOnK(Get(0), Get(1)), Name(0, "b")), AnyOrder());
  ASSERT_TRUE(pipe);
  const std::vector<std::string> plan = Plan(*pipe);
  // Each selected record of L probes R's primary index for its parent.
  EXPECT_EQ(plan, (std::vector<std::string>{"LoopsIndexJoin[ (0,1)=(1,0)  RIGHT:R,1,Primary]",
                                            "  IndexedFilter[L,0,ByNameK,( b-b ) IncludeStart IncludeEnd]"}));
  const std::vector<std::string> found = Records(*pipe, {{0, 0}, {1, 1}});
  EXPECT_EQ(Sorted(found), (std::vector<std::string>{"2-70", "3-80"}));
  // The plain plan: the predicate over a loops join of two scans.
  XiDbSortOrder leftOrder(new XiDbSortOrderImp());
  leftOrder->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  XiDbSortOrder rightOrder(new XiDbSortOrderImp());
  rightOrder->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(1, 0, false)));
  const XiDbPipe joined(
      new XiDbLoopsJoinPipeImp(Scan(left, 0, "Primary"), Scan(right, 1, "Primary"), leftOrder, rightOrder, false));
  EXPECT_EQ(Sorted(found), Sorted(Records(*Filter(joined), {{0, 0}, {1, 1}})));
}

TEST_F(SearchOverFileDb, AGroupingOnAnIndexedNumberStreamsInTheIndexOrder) {
  // K leads the index ByK: its records come group by group, and the groups
  // are those the memory aggregate makes over the primary scan, in its order.
  XiDbSortOrder byK(new XiDbSortOrderImp());
  byK->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  byK->ColumnAt(0)->SetName("K");
  const XiHandle<XiDbAggregateListImp> aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  const XiDbPipe pipe =
      Optimize(Node(new XiDbOptAggregateOpImp(byK, XiDbAggregateList(aggregates.Get()), group), Get(0)), AnyOrder());
  ASSERT_TRUE(pipe);
  EXPECT_EQ(Plan(*pipe), (std::vector<std::string>{"StreamAggregate[Group(0,1 ) COUNT() ]", "  Scan[L,0,ByK]"}));
  const std::vector<std::string> found = Records(*pipe, {{0, 0}, {0, 1}});
  EXPECT_EQ(found, (std::vector<std::string>{"null-1", "2-3", "5-1", "7-1"}));
  const XiDbPipe plain(new XiDbMemoryAggregatePipeImp(Scan(left, 0, "Primary"), byK, aggregates, group));
  EXPECT_EQ(found, Records(*plain, {{0, 0}, {0, 1}}));
}

TEST_F(SearchOverFileDb, AGroupingOnATextBecomesAMemoryAggregateOverAScan) {
  // Texts group without regard to case, which the index ByNameK does not follow.
  XiDbSortOrder byName(new XiDbSortOrderImp());
  byName->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 2, false)));
  byName->ColumnAt(0)->SetName("Name");
  const XiHandle<XiDbAggregateListImp> aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  const XiDbPipe pipe =
      Optimize(Node(new XiDbOptAggregateOpImp(byName, XiDbAggregateList(aggregates.Get()), group), Get(0)), AnyOrder());
  ASSERT_TRUE(pipe);
  const std::vector<std::string> plan = Plan(*pipe);
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].rfind("Aggregate[", 0), 0u) << plan[0];
  const XiDbPipe plain(new XiDbMemoryAggregatePipeImp(Scan(left, 0, "Primary"), byName, aggregates, group));
  EXPECT_EQ(Records(*pipe, {{0, 0}, {0, 1}}), Records(*plain, {{0, 0}, {0, 1}}));
}

TEST_F(SearchOverFileDb, AnOrderOnAnAggregateResultIsSortedAboveTheGroups) {
  // Mended: the aggregate passed the order on to its input and claimed it,
  // while its groups come out in group order whatever the input's.
  XiDbSortOrder byK(new XiDbSortOrderImp());
  byK->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  byK->ColumnAt(0)->SetName("K");
  const XiHandle<XiDbAggregateListImp> aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  const XiDbOptExpr tree = Node(new XiDbOptAggregateOpImp(byK, XiDbAggregateList(aggregates.Get()), group), Get(0));
  // The result's second column, the count.
  const XiDbPipe byCount = Optimize(tree, opttest::Sorted({{0, 1}}));
  ASSERT_TRUE(byCount);
  const std::vector<std::string> plan = Plan(*byCount);
  ASSERT_GE(plan.size(), 2u);
  EXPECT_EQ(plan[0].rfind("Sort[", 0), 0u) << ::testing::PrintToString(plan);
  EXPECT_EQ(Records(*byCount, {{0, 0}, {0, 1}}), (std::vector<std::string>{"null-1", "5-1", "7-1", "2-3"}));
  // The result's first column is the group order itself: no sort.
  XiDbOptSearchSpaceImp other;
  XiDbOptGroup root;
  (void)other.CopyIn(*tree, root);
  other.SetRootGroup(root);
  const XiDbOptPhysicalProp byFirst = opttest::Sorted({{0, 0}});
  other.Optimize(byFirst);
  const XiDbPipe byGroup = other.CreatePlanPipe(*group, byFirst);
  ASSERT_TRUE(byGroup);
  EXPECT_EQ(Plan(*byGroup), (std::vector<std::string>{"StreamAggregate[Group(0,1 ) COUNT() ]", "  Scan[L,0,ByK]"}));
  EXPECT_EQ(Records(*byGroup, {{0, 0}, {0, 1}}), (std::vector<std::string>{"null-1", "2-3", "5-1", "7-1"}));
}

TEST_F(SearchOverFileDb, AGroupingOfAJoinedTableGivesTheSameRowsAboveOrBelowTheJoin) {
  // R grouped by its Id, joined to L on L.Id = R.Id: the aggregate may move below the join.
  XiDbOptPositionList lefts(10);
  XiDbOptPositionList rights(10);
  lefts.Append(opttest::Pos(0, 0));
  rights.Append(opttest::Pos(1, 0));
  const XiDbOptExpr join = Node(new XiDbOptEqJoinOpImp(lefts, rights, XiDbOptEqJoinOpImp::kInner), Get(0), Get(1));
  XiDbSortOrder byK(new XiDbSortOrderImp());
  byK->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(1, 0, false)));
  byK->ColumnAt(0)->SetName("Id");
  const XiHandle<XiDbAggregateListImp> aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  const XiDbPipe pipe =
      Optimize(Node(new XiDbOptAggregateOpImp(byK, XiDbAggregateList(aggregates.Get()), group), join), AnyOrder());
  ASSERT_TRUE(pipe);
  const std::vector<std::string> plan = Plan(*pipe);
  XiDbSortOrder leftOrder(new XiDbSortOrderImp());
  leftOrder->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, false)));
  XiDbSortOrder rightOrder(new XiDbSortOrderImp());
  rightOrder->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(1, 0, false)));
  const XiDbPipe joined(
      new XiDbLoopsJoinPipeImp(Scan(left, 0, "Primary"), Scan(right, 1, "Primary"), leftOrder, rightOrder, false));
  const XiDbPipe plain(new XiDbMemoryAggregatePipeImp(joined, byK, aggregates, group));
  const std::vector<std::string> expected = Records(*plain, {{0, 0}, {0, 1}});
  EXPECT_EQ(expected, (std::vector<std::string>{"2-1", "5-1"}));
  EXPECT_EQ(Records(*pipe, {{0, 0}, {0, 1}}), expected) << ::testing::PrintToString(plan);
  // Mended: the aggregate moved below the join gave a plan whose pipes
  // delivered nothing (the join looked for R's columns where the groups do
  // not hold them), so the rule was never tried. The moved form, optimized
  // on its own, now gives the same rows through a loops join of groups.
  const XiDbOptExpr moved =
      Node(new XiDbOptEqJoinOpImp(lefts, rights, XiDbOptEqJoinOpImp::kInner), Get(0),
           Node(new XiDbOptAggregateOpImp(byK, XiDbAggregateList(aggregates.Get()), group), Get(1)));
  XiDbOptSearchSpaceImp fresh;
  XiDbOptGroup movedRoot;
  (void)fresh.CopyIn(*moved, movedRoot);
  fresh.SetRootGroup(movedRoot);
  fresh.Optimize(AnyOrder());
  const XiDbPipe below = fresh.CreatePlanPipe(*group, AnyOrder());
  ASSERT_TRUE(below);
  const std::vector<std::string> belowPlan = Plan(*below);
  ASSERT_FALSE(belowPlan.empty());
  EXPECT_EQ(belowPlan[0].rfind("LoopsJoinGroups", 0), 0u) << ::testing::PrintToString(belowPlan);
  std::vector<std::string> rows = Records(*below, {{0, 0}, {0, 1}});
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, expected) << ::testing::PrintToString(belowPlan);
}


// Regrouped joins over three tables: L.K names an R record, R.K an M record.
//   L: 1 (K 2), 2 (K 2), 3 (K 5), 4 (K null), 5 (K 7)
//   R: 2 (K 70), 5 (K 80), 7 (K 90)
//   M: 70
// "Nested left" is (L j1 R) j2 M, "nested right" L j1 (R j2 M); j1 joins on
// L.K = R.Id, j2 on R.K = M.Id. Rule 8 turns the first into the second, rule
// 9 the second into the first; each may do so only where both give the same rows.
class RegroupedJoins : public pipetest::PipeFixture {
protected:
  RegroupedJoins() : PipeFixture(true) {
    EXPECT_TRUE(Insert(*left, {{1, 2, "a"}, {2, 2, "b"}, {3, 5, "c"}, {4, std::nullopt, "d"}, {5, 7, "e"}}));
    EXPECT_TRUE(Insert(*right, {{2, 70, "x"}, {5, 80, "y"}, {7, 90, "z"}}));
    EXPECT_TRUE(Insert(*third, {{70, 1, "m"}}));
  }

  XiDbOptExpr Get(int32_t row) {
    const XiHandle<XiDbCDM2TableImp>& table = row == 0 ? left : row == 1 ? right : third;
    return Node(new XiDbOptGetOpImp(XiDbTable(table.Get()), row, group));
  }
  //! The join on (row, column) of the left input = (row, 0) of the right one's.
  static XiDbOptExpr Join(const XiDbOptExpr& l, const XiDbOptExpr& r, std::pair<int32_t, int32_t> column,
                          int32_t rightRow, int32_t kind) {
    XiDbOptPositionList lefts(10);
    XiDbOptPositionList rights(10);
    lefts.Append(opttest::Pos(column.first, column.second));
    rights.Append(opttest::Pos(rightRow, 0));
    return Node(new XiDbOptEqJoinOpImp(lefts, rights, kind), l, r);
  }
  XiDbOptExpr NestedLeft(int32_t first, int32_t second) {
    return Join(Join(Get(0), Get(1), {0, 1}, 1, first), Get(2), {1, 1}, 2, second);
  }
  XiDbOptExpr NestedRight(int32_t first, int32_t second) {
    return Join(Get(0), Join(Get(1), Get(2), {1, 1}, 2, second), {0, 1}, 1, first);
  }

  //! The records of the tree's best plan: L.Id and M.Id, sorted.
  std::vector<std::string> Rows(const XiDbOptExpr& tree) {
    XiDbOptSearchSpaceImp space;
    XiDbOptGroup root;
    (void)space.CopyIn(*tree, root);
    space.SetRootGroup(root);
    space.Optimize(AnyOrder());
    const XiDbPipe pipe = space.CreatePlanPipe(*group, AnyOrder());
    if (!pipe)
      return {"<no plan>"};
    std::vector<std::string> rows;
    std::istringstream text(Read(*pipe, {{0, 0}, {2, 0}}));
    for (std::string record; text >> record;)
      rows.push_back(record);
    std::sort(rows.begin(), rows.end());
    return rows;
  }
  //! Whether the rule may rewrite the tree's root.
  static bool Applies(int32_t rule, const XiDbOptExpr& tree) {
    XiDbOptSearchSpaceImp space;
    XiDbOptGroup root;
    (void)space.CopyIn(*tree, root);
    const XiDbOptMultiExpr expression = root->GetFirstLogicalExpr();
    const XiDbOptRuleImp& regroup = *XiDbOptRuleSetImp::Get().RuleAt(rule);
    XiDbOptBinder binder(expression, regroup.GetPattern());
    if (!binder.Advance())
      return false;
    const XiDbOptContextImp context(AnyOrder(), opttest::Cost(-1.0), false);
    return regroup.Condition(*binder.ExtractExpr(), *expression, context);
  }
};

struct Regrouping {
  const char* name;
  int32_t first;  //!< kind of j1
  int32_t second; //!< kind of j2
  std::vector<std::string> nestedLeft;
  std::vector<std::string> nestedRight;
};

class RegroupedJoinKinds : public RegroupedJoins, public ::testing::WithParamInterface<Regrouping> {};

constexpr int32_t kInner = XiDbOptEqJoinOpImp::kInner;
constexpr int32_t kKeepLeft = XiDbOptEqJoinOpImp::kKeepLeft;

const Regrouping kRegroupings[] = {
    {"BothInner", kInner, kInner, {"1-70", "2-70"}, {"1-70", "2-70"}},
    // L 3, 4 and 5 find no M through R: the inner j2 drops them, unless it
    // runs first and j1 keeps them.
    {"KeepingLRecordsThenInner", kKeepLeft, kInner, {"1-70", "2-70"},
     {"1-70", "2-70", "3-null", "4-null", "5-null"}},
    {"InnerThenKeepingTheirRecords", kInner, kKeepLeft, {"1-70", "2-70", "3-null", "5-null"},
     {"1-70", "2-70", "3-null", "5-null"}},
    {"BothKeepingLeftRecords", kKeepLeft, kKeepLeft, {"1-70", "2-70", "3-null", "4-null", "5-null"},
     {"1-70", "2-70", "3-null", "4-null", "5-null"}},
};

TEST_P(RegroupedJoinKinds, EachNestingGivesItsOwnRowsAndIsRegroupedOnlyIntoTheSameRows) {
  const Regrouping& c = GetParam();
  const XiDbOptExpr nestedLeft = NestedLeft(c.first, c.second);
  const XiDbOptExpr nestedRight = NestedRight(c.first, c.second);
  EXPECT_EQ(Rows(nestedLeft), c.nestedLeft);
  EXPECT_EQ(Rows(nestedRight), c.nestedRight);
  const bool same = c.nestedLeft == c.nestedRight;
  if (Applies(8, nestedLeft)) {
    EXPECT_TRUE(same) << "left to right regroups into other rows";
  }
  if (Applies(9, nestedRight)) {
    EXPECT_TRUE(same) << "right to left regroups into other rows";
  }
}

INSTANTIATE_TEST_SUITE_P(Kinds, RegroupedJoinKinds, ::testing::ValuesIn(kRegroupings),
                         [](const ::testing::TestParamInfo<Regrouping>& info) { return std::string(info.param.name); });

TEST_F(RegroupedJoins, InnerJoinsAreRegroupedBothWays) {
  EXPECT_TRUE(Applies(8, NestedLeft(kInner, kInner)));
  EXPECT_TRUE(Applies(9, NestedRight(kInner, kInner)));
  EXPECT_TRUE(Applies(8, NestedLeft(kInner, kKeepLeft)));
  EXPECT_TRUE(Applies(9, NestedRight(kInner, kKeepLeft)));
}

} // namespace

}  // namespace xidboptsearchfiledbtest
