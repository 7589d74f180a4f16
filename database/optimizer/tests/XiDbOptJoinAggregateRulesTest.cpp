#include "database/optimizer/XiDbOptJoinAggregateRules.h"

#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptjoinaggregaterulestest {

using namespace opttest;

namespace {

const XiDbOptRuleImp& Rule(int32_t index) { return *XiDbOptRuleSetImp::Get().RuleAt(index); }

using Pairs = std::vector<std::pair<int32_t, int32_t>>;

class JoinAggregateRules : public SearchFixture {
protected:
  XiDbOptMultiExpr Expr(const XiDbOptExpr& tree) { return Root(tree)->GetFirstLogicalExpr(); }
  //! (Orders join Customers) join (Items join Parts) on the top join's pairs.
  XiDbOptMultiExpr Exchangeable(Pairs left, Pairs right, int32_t innerKind = XiDbOptEqJoinOpImp::kInner) {
    const XiDbOptExpr j1 = Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}, innerKind);
    const XiDbOptExpr j2 = Join(Get(2), Get(3), {{2, 0}}, {{3, 0}});
    return Expr(Join(j1, j2, std::move(left), std::move(right)));
  }
  XiDbSortOrder GroupOn(Pairs columns) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    for (const auto& [row, column] : columns)
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(row, column, false)));
    return order;
  }
  //! SUM over each listed column.
  XiDbAggregateList Sums(Pairs columns) {
    XiHandle<FakeAggregates> list(new FakeAggregates());
    for (const auto& [row, column] : columns)
      list->Add(0, group_->GetColumn(*Pos(row, column)).MakeVariableExpression());
    return XiDbAggregateList(list.Get());
  }
  //! An aggregate over Customers join Orders (Customers.Id = Orders.Customer unless said otherwise).
  XiDbOptMultiExpr Grouped(const XiDbSortOrder& order, const XiDbAggregateList& aggregates,
                           int32_t kind = XiDbOptEqJoinOpImp::kInner, Pairs left = {{1, 0}}) {
    const XiDbOptExpr join = Join(Get(1), Get(0), std::move(left), {{0, 1}}, kind);
    return Expr(Node(new XiDbOptAggregateOpImp(order, aggregates, group_), join));
  }
  bool Holds(const XiDbOptRuleImp& rule, const XiDbOptMultiExpr& expression) { return BindsAndHolds(rule, expression); }
};

TEST_F(JoinAggregateRules, ExchangeNeedsAnE1E3AndAnE2E4PairInEitherOrder) {
  EXPECT_TRUE(Holds(Rule(10), Exchangeable({{0, 0}, {1, 1}}, {{2, 1}, {3, 1}})));
  EXPECT_TRUE(Holds(Rule(10), Exchangeable({{1, 1}, {0, 0}}, {{3, 1}, {2, 1}})));
  EXPECT_FALSE(Holds(Rule(10), Exchangeable({{0, 0}}, {{2, 1}})));
  // Only E1-E4 and E2-E3 pairs.
  EXPECT_FALSE(Holds(Rule(10), Exchangeable({{0, 0}, {1, 1}}, {{3, 1}, {2, 1}})));
}

TEST_F(JoinAggregateRules, JoinsThatKeepUnmatchedRowsAreNeverExchanged) {
  EXPECT_FALSE(Holds(Rule(10), Exchangeable({{0, 0}, {1, 1}}, {{2, 1}, {3, 1}}, XiDbOptEqJoinOpImp::kKeepLeft)));
  EXPECT_FALSE(Holds(Rule(10), Exchangeable({{0, 0}, {1, 1}}, {{2, 1}, {3, 1}}, XiDbOptEqJoinOpImp::kKeepRight)));
}

TEST_F(JoinAggregateRules, AnExchangeIsRefusedBeforeItsTreeIsMadeWhereItCannotApply) {
  const std::pair<XiDbOptMultiExpr, bool> cases[] = {
      {Exchangeable({{0, 0}, {1, 1}}, {{2, 1}, {3, 1}}), true},
      {Exchangeable({{0, 0}}, {{2, 1}}), false},
      {Exchangeable({{0, 0}, {1, 1}}, {{3, 1}, {2, 1}}), false},
      {Exchangeable({{0, 0}, {1, 1}}, {{2, 1}, {3, 1}}, XiDbOptEqJoinOpImp::kKeepLeft), false},
  };
  for (const auto& [expression, applies] : cases) {
    XiDbOptBinder binder(expression, Rule(10).GetPattern());
    ASSERT_TRUE(binder.Advance());
    EXPECT_EQ(Rule(10).MayRewrite(*expression, binder), applies);
  }
}

TEST_F(JoinAggregateRules, ExchangeRedistributesThePairsInnerJoinsFirst) {
  EXPECT_EQ(Rewrite(Rule(10), Exchangeable({{0, 0}, {0, 2}, {1, 1}}, {{2, 1}, {3, 1}, {3, 1}})),
            (std::vector<std::string>{"EqJoin[(0,1)=(1,0) (2,0)=(3,0) (0,2)=(3,1) ]", "  EqJoin[(0,0)=(2,1) ]",
                                      "    Leaf[0]", "    Leaf[2]", "  EqJoin[(1,1)=(3,1) ]", "    Leaf[1]",
                                      "    Leaf[3]"}));
  EXPECT_EQ(Rule(10).GetMask(), 0x780u);
}

// Fault mended: a top pair linking E2 (left) with E3 (right) was kept with E2's
// column in the new top join's left list, although E2 now lies in its right
// input; each column goes to the list of the side that holds it.
TEST_F(JoinAggregateRules, ExchangePutsEachColumnOfAnE2E3PairOnItsOwnSide) {
  const std::vector<std::string> lines = Rewrite(Rule(10), Exchangeable({{0, 0}, {1, 1}, {1, 0}}, {{2, 1}, {3, 1}, {2, 2}}));
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines[0], "EqJoin[(0,1)=(1,0) (2,0)=(3,0) (2,2)=(1,0) ]");
}

// A join's condition on its pairs reads the inputs below it: the exchange
// would regroup them. Without the condition the exchange applies.
TEST_F(JoinAggregateRules, JoinsWithAConditionOnTheirPairsAreNotExchanged) {
  const XiExpr condition = XiExpr::MakeLiteral(XiValue::InitFromLong(1));
  const auto exchangeable = [&](const XiExpr& low) {
    const XiDbOptExpr j1 = Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}, XiDbOptEqJoinOpImp::kInner, low);
    const XiDbOptExpr j2 = Join(Get(2), Get(3), {{2, 0}}, {{3, 0}});
    return Holds(Rule(10), Expr(Join(j1, j2, {{0, 0}, {1, 1}}, {{2, 1}, {3, 1}})));
  };
  EXPECT_TRUE(exchangeable(XiExpr()));
  EXPECT_FALSE(exchangeable(condition));
}

// Groups made below a join's condition on its pairs would total the records
// it drops. Without the condition the aggregate moves below the join.
TEST_F(JoinAggregateRules, NoGroupsAreMadeBelowAConditionOnThePairs) {
  const XiExpr condition = XiExpr::MakeLiteral(XiValue::InitFromLong(1));
  const auto groupedBelow = [&](const XiExpr& join) {
    const XiDbOptExpr joined = Join(Get(1), Get(0), {{1, 0}}, {{0, 1}}, XiDbOptEqJoinOpImp::kInner, join);
    return Holds(Rule(13),
                 Expr(Node(new XiDbOptAggregateOpImp(GroupOn({{0, 1}}), Sums({{0, 2}}), group_), joined)));
  };
  EXPECT_FALSE(groupedBelow(condition));
  EXPECT_TRUE(groupedBelow(XiExpr()));
}

TEST_F(JoinAggregateRules, AnAggregateOfTheRightInputMovesBelowTheJoin) {
  const XiDbOptMultiExpr grouped = Grouped(GroupOn({{0, 1}}), Sums({{0, 2}}));
  ASSERT_TRUE(Holds(Rule(13), grouped));
  EXPECT_EQ(Rewrite(Rule(13), grouped), (std::vector<std::string>{"EqJoin[(1,0)=(0,1) ]", "  Leaf[0]",
                                                                   "  Aggregate[Group(0,1 ) SUM(Orders.Total) ]",
                                                                   "    Leaf[1]"}));
  int32_t state = 0;
  const XiDbOptExpr substitute = Rule(13).NextSubstitute(*Bind(Rule(13), grouped), AnyOrder(), state);
  EXPECT_EQ(static_cast<const XiDbOptEqJoinOpImp&>(*substitute->GetOp()).GetJoinKind(), XiDbOptEqJoinOpImp::kInner);
  const auto& below = static_cast<const XiDbOptAggregateOpImp&>(*substitute->InputAt(1)->GetOp());
  const auto& above = static_cast<const XiDbOptAggregateOpImp&>(*grouped->GetOp());
  EXPECT_TRUE(below.GetAggregates().Equals(above.GetAggregates()));
  EXPECT_TRUE(below.GetGroupOrder().Equals(above.GetGroupOrder()));
}

TEST_F(JoinAggregateRules, TheAggregatePushIsOfferedToTheSearch) {
  // Mended: promise 0 kept the search from ever trying it.
  const XiDbOptMultiExpr grouped = Grouped(GroupOn({{0, 1}}), Sums({{0, 2}}));
  const XiDbOptContextImp context(AnyOrder(), Cost(-1.0), false);
  EXPECT_TRUE(Rule(13).MatchesTop(*grouped->GetOp()));
  EXPECT_EQ(Rule(13).GetPromise(*grouped->GetOp(), context), 1);
}

TEST_F(JoinAggregateRules, AnAggregateStaysAboveTheJoinOtherwise) {
  // Grouping on a column of the left input.
  EXPECT_FALSE(Holds(Rule(13), Grouped(GroupOn({{0, 1}, {1, 1}}), Sums({{0, 2}}))));
  // An argument from the left input.
  EXPECT_FALSE(Holds(Rule(13), Grouped(GroupOn({{0, 1}}), Sums({{1, 1}}))));
  // The grouping leaves out the right join column.
  EXPECT_FALSE(Holds(Rule(13), Grouped(GroupOn({{0, 2}}), Sums({{0, 2}}))));
  // No grouping at all over a join with an equality.
  EXPECT_FALSE(Holds(Rule(13), Grouped(XiDbSortOrder(), Sums({{0, 2}}))));
  // The left input's key is not among the left join columns.
  EXPECT_FALSE(Holds(Rule(13), Grouped(GroupOn({{0, 1}}), Sums({{0, 2}}), XiDbOptEqJoinOpImp::kInner, {{1, 1}})));
  // Not an inner join.
  EXPECT_FALSE(Holds(Rule(13), Grouped(GroupOn({{0, 1}}), Sums({{0, 2}}), XiDbOptEqJoinOpImp::kKeepLeft)));
}

} // namespace

}  // namespace xidboptjoinaggregaterulestest
