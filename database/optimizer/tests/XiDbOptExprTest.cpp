/*
 * Checks how expression nodes take their inputs and trace themselves, and how a stored winner
 * answers a cost bound. The node tests build trees directly; the winner tests run one check over a
 * table of costs and bounds, where -1 stands for infinite.
 */
#include "database/optimizer/XiDbOptExpr.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptexprtest {

using namespace opttest;

namespace {

TEST(XiDbOptExpr, TakesInputsFromTheLeftUpToTheFirstEmptyOne) {
  const XiDbOptExpr x = Long(1);
  const XiDbOptExpr y = Long(2);
  // The gap comes first, so x and y behind it are dropped.
  EXPECT_EQ(Node(new XiDbOptSelectOpImp(), XiDbOptExpr(), x, y)->InputCount(), 0);
  const XiDbOptExpr onlyX = Node(new XiDbOptSelectOpImp(), x, XiDbOptExpr(), y);
  ASSERT_EQ(onlyX->InputCount(), 1);
  EXPECT_TRUE(onlyX->InputAt(0).Equals(x));
  EXPECT_EQ(Node(new XiDbOptComparisonOpImp(31), x, y, x)->InputCount(), 3);
  XiDbOptExprList list(10);
  list.Append(y);
  list.Append(x);
  // The list constructor keeps the order of the list, so y comes first.
  const XiDbOptExprImp fromList(XiDbOptOp(new XiDbOptSelectOpImp()), list);
  ASSERT_EQ(fromList.InputCount(), 2);
  EXPECT_TRUE(fromList.InputAt(0).Equals(y));
}

TEST(XiDbOptExpr, TracesTheTreeTwoBlanksPerLevel) {
  const Table orders = MakeTable("Orders", {"Id", "Total"}, 10);
  const XiDbRowGroup group = MakeRowGroup({orders.Get()});
  const XiDbOptExpr tree =
      Node(new XiDbOptSelectOpImp(), Node(new XiDbOptGetOpImp(XiDbTable(orders.Get()), 0, group)),
           Compare(XiExprOperator::Equal, Attribute(0, 1), Long(7)));
  TraceLines lines;
  tree->Trace(0);
  const std::vector<std::string> expected = {"Select[]", "  Get[Orders,0]", "  Comparison[==]",
                                             "    Attribute[0,1]", "    Value[7]"};
  EXPECT_EQ(TraceLines::Lines(), expected);
}

struct BoundCase {
  const char* name;
  bool withPlan;
  double cost;
  double bound;
  bool expected;
  bool needsSearch;
};

// With a plan, the cost must not exceed the bound: 5 passes against 5 and fails against 4. Without
// one, a cost of 6 against a bound of 5 gives true and asks for a search, while 4 against 5 gives
// false and asks for none.
const BoundCase kBoundCases[] = {
    {"PlanUnderAnInfiniteBound", true, 5.0, -1.0, true, false},
    {"PlanOverTheBound", true, 5.0, 4.0, false, false},
    {"PlanAtTheBound", true, 5.0, 5.0, true, false},
    {"NoPlanInfiniteCost", false, -1.0, 3.0, true, true},
    {"NoPlanInfiniteCostInfiniteBound", false, -1.0, -1.0, true, true},
    {"NoPlanSearchedWithAtLeastTheBound", false, 6.0, 5.0, true, true},
    {"NoPlanSearchedWithLess", false, 4.0, 5.0, false, false},
};

class WinnerBound : public ::testing::TestWithParam<BoundCase> {};

TEST_P(WinnerBound, AnswersWhetherTheStoredResultServesTheBound) {
  const BoundCase& c = GetParam();
  XiDbOptSearchSpaceImp space;
  XiDbOptGroup group;
  // An empty handle is what marks a winner without a plan.
  const XiDbOptMultiExpr plan = c.withPlan ? space.CopyIn(*Long(1), group) : XiDbOptMultiExpr();
  const XiDbOptWinnerImp winner(plan, AnyOrder(), Cost(c.cost));
  // Starting from the opposite of the expected flag proves that CheckBound writes it, also when it
  // returns false.
  bool needsSearch = !c.needsSearch;
  EXPECT_EQ(winner.CheckBound(XiDbOptCostImp(c.bound), needsSearch), c.expected);
  EXPECT_EQ(needsSearch, c.needsSearch);
}

INSTANTIATE_TEST_SUITE_P(Cases, WinnerBound, ::testing::ValuesIn(kBoundCases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace

}  // namespace xidboptexprtest
