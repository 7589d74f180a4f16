// The search over a small file database, end to end: a query tree is copied
// in and optimized, the winning plan builds its pipes, and the records they
// deliver are those of the plain plan (a filter over a table scan, or over
// a loops join of scans) on the same data.
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptPhysicalOps.h"
#include "database/pipes/XiDbJoinPipes.h"
#include "database/pipes/XiDbMemorySortPipe.h"
#include "database/pipes/tests/PipeTestSupport.h"
#include "database/views/XiDbAggregate.h"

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

TEST_F(SearchOverFileDb, AGroupingBecomesAMemoryAggregateOverAScan) {
  XiDbSortOrder byK(new XiDbSortOrderImp());
  byK->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  byK->ColumnAt(0)->SetName("K");
  const XiHandle<XiDbAggregateListImp> aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Number", XiDbAggregateImp::kCount, XiExpr(), XiExpr(), false)));
  const XiDbPipe pipe =
      Optimize(Node(new XiDbOptAggregateOpImp(byK, XiDbAggregateList(aggregates.Get()), group), Get(0)), AnyOrder());
  ASSERT_TRUE(pipe);
  const std::vector<std::string> plan = Plan(*pipe);
  ASSERT_EQ(plan.size(), 2u);
  EXPECT_EQ(plan[0].rfind("Aggregate[", 0), 0u) << plan[0];
  const std::vector<std::string> found = Records(*pipe, {{0, 0}, {0, 1}});
  EXPECT_EQ(found, (std::vector<std::string>{"null-1", "2-3", "5-1", "7-1"}));
  const XiDbPipe plain(new XiDbMemoryAggregatePipeImp(Scan(left, 0, "Primary"), byK, aggregates, group));
  EXPECT_EQ(found, Records(*plain, {{0, 0}, {0, 1}}));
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
  EXPECT_EQ(Plan(*byGroup)[0].rfind("Aggregate[", 0), 0u) << ::testing::PrintToString(Plan(*byGroup));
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

} // namespace

}  // namespace xidboptsearchfiledbtest
