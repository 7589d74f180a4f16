/*
 * Checks the rules that turn logical operators into physical ones, and the sort enforcer, fetched
 * from the shared rule set by number. A test copies a logical tree into the fixture's memo, binds
 * the rule's pattern to the root's first logical expression and examines the substitute. Much of
 * the code is about rule 17, which turns a select over a table read into an indexed filter and has
 * to choose the index. Its tests add indexes to the Items table first and then ask which one a
 * predicate gets.
 */
#include "database/optimizer/XiDbOptImplementationRules.h"

#include "database/optimizer/XiDbOptPhysicalOps.h"
#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptimplementationrulestest {

using namespace opttest;

namespace {

// The number serves as the position in the rule set; a test below checks that GetIndex reports the
// same number for the rules used here.
const XiDbOptRuleImp& Rule(int32_t index) { return *XiDbOptRuleSetImp::Get().RuleAt(index); }

class ImplementationRules : public SearchFixture {
protected:
  // May be called repeatedly in a test: the calls share the fixture's memo, and the latest tree
  // becomes the root.
  XiDbOptMultiExpr Expr(const XiDbOptExpr& tree) { return Root(tree)->GetFirstLogicalExpr(); }
  XiDbOptExpr Less(int32_t row, int32_t column, int32_t value) {
    return Compare(XiExprOperator::Less, Attribute(row, column), Long(value));
  }
  //! The index an indexed filter of the select would read; "" when the rule does not fire.
  std::string IndexFor(const XiDbOptExpr& predicate, int32_t row = 2) {
    // The default row 2 is Items, so in the predicates column 0 is Id, column 1 is Order and
    // column 2 is Qty.
    const XiDbOptMultiExpr select = Expr(Select(Get(row), predicate));
    const XiDbOptExpr binding = Bind(Rule(17), select);
    const XiDbOptContextImp context(AnyOrder(), Cost(-1.0), false);
    // The substitute is asked for only after the condition holds, since the condition is what
    // establishes that some index fits.
    if (!binding || !Rule(17).Condition(*binding, *select, context))
      return "";
    int32_t state = 0;
    const XiDbOptExpr substitute = Rule(17).NextSubstitute(*binding, AnyOrder(), state);
    // The indexed filter takes in both the table read and the predicate, so no inputs remain.
    EXPECT_EQ(substitute->InputCount(), 0);
    const auto& filter = static_cast<const XiDbOptIndexedFilterOpImp&>(*substitute->GetOp());
    EXPECT_EQ(filter.GetRowIndex(), row);
    return filter.GetPlanIndex()->GetIndex()->GetName().GetText();
  }
};

TEST_F(ImplementationRules, ASelectBecomesAFilterOverTheSameInputs) {
  EXPECT_EQ(Rewrite(Rule(1), Expr(Select(Get(0), Equal(0, 2, 5)))),
            (std::vector<std::string>{"Filter[]", "  Leaf[0]", "  Leaf[1]"}));
}

TEST_F(ImplementationRules, AProjectionKeepsItsColumnObjects) {
  XiDbOptPositionList columns(10);
  AppendPositions(columns, {{0, 2}, {0, 0}});
  const XiDbOptMultiExpr project = Expr(Node(new XiDbOptProjectOpImp(columns), Get(0)));
  int32_t state = 0;
  const XiDbOptExpr substitute = Rule(2).NextSubstitute(*Bind(Rule(2), project), AnyOrder(), state);
  const auto& physical = static_cast<const XiDbOptPhysicalProjectOpImp&>(*substitute->GetOp());
  const auto& logical = static_cast<const XiDbOptProjectOpImp&>(*project->GetOp());
  ASSERT_EQ(physical.GetColumns().Count(), 2);
  // The two lists are separate objects, but their entries are the same positions, not copies.
  EXPECT_TRUE(physical.GetColumns().SlotAt(1)->Equals(*logical.GetColumns().SlotAt(1)));
  EXPECT_NE(&physical.GetColumns(), &logical.GetColumns());
}

TEST_F(ImplementationRules, AnAggregateSharesItsGroupOrderAndList) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  const XiDbAggregateList aggregates(new FakeAggregates());
  const XiDbOptMultiExpr aggregate = Expr(Node(new XiDbOptAggregateOpImp(order, aggregates, group_), Get(0)));
  int32_t state = 0;
  const XiDbOptExpr substitute = Rule(12).NextSubstitute(*Bind(Rule(12), aggregate), AnyOrder(), state);
  const auto& memory = static_cast<const XiDbOptMemoryAggregateOpImp&>(*substitute->GetOp());
  // Handle equality: the physical operator refers to the very order and list given to the logical
  // one.
  EXPECT_TRUE(memory.GetGroupOrder().Equals(order));
  EXPECT_TRUE(memory.GetAggregates().Equals(aggregates));
  EXPECT_EQ(substitute->InputCount(), 1);
}

TEST_F(ImplementationRules, DuplicateRemovalAndTheSortEnforcer) {
  EXPECT_EQ(Rewrite(Rule(11), Expr(Node(new XiDbOptRemoveDuplicatesOpImp(), Get(0)))),
            (std::vector<std::string>{"HashDuplicates[]", "  Leaf[0]"}));
  // The sort's input is the leaf of the whole group it belongs to.
  const XiDbOptMultiExpr get = Expr(Get(0));
  int32_t state = 0;
  const XiDbOptExpr sort = Rule(6).NextSubstitute(*Bind(Rule(6), get), AnyOrder(), state);
  ASSERT_EQ(sort->InputCount(), 1);
  EXPECT_EQ(sort->InputAt(0)->GetOp()->GetLeafGroup().Get(), get->GetGroupPointer());
}

TEST_F(ImplementationRules, AnIndexMatchesAnEqualityPrefixAndOneRange) {
  AddIndex(*tables_[2], "ByOrderQty", {"Order", "Qty"});
  AddIndex(*tables_[2], "ByQtyOrder", {"Qty", "Order"});
  // Order = 3 bounds the first column of ByOrderQty and Qty < 5 the second. On ByQtyOrder the
  // range would come first, with the equality behind it.
  EXPECT_EQ(IndexFor(And(Equal(2, 1, 3), Less(2, 2, 5))), "ByOrderQty");
  // A range on Order before an equality on Qty fits only the index that leads with Qty.
  EXPECT_EQ(IndexFor(And(Less(2, 1, 3), Equal(2, 2, 5))), "ByQtyOrder");
  // ByQtyOrder is out because the predicate does not bound its first column.
  EXPECT_EQ(IndexFor(Equal(2, 1, 3)), "ByOrderQty");
  // Id leads only the index that MakeTable created with the primary key.
  EXPECT_EQ(IndexFor(Equal(2, 0, 3)), "Primary");
}

TEST_F(ImplementationRules, TheDeeperIndexWinsAndTheFirstAmongEquals) {
  AddIndex(*tables_[2], "ByOrder", {"Order"});
  AddIndex(*tables_[2], "ByOrderQty", {"Order", "Qty"});
  AddIndex(*tables_[2], "ByOrderToo", {"Order", "Id"});
  // The three added indexes all bound Order as their first column, so they tie, and the one added
  // first wins.
  EXPECT_EQ(IndexFor(Equal(2, 1, 3)), "ByOrder");
  // ByOrderQty is the only index holding both columns, so it wins although ByOrder comes before
  // it.
  EXPECT_EQ(IndexFor(And(Equal(2, 1, 3), Equal(2, 2, 4))), "ByOrderQty");
}

TEST_F(ImplementationRules, PredicatesThatNoIndexServes) {
  AddIndex(*tables_[2], "ByOrderQty", {"Order", "Qty"});
  // Two alternatives on Order are not one continuous range.
  EXPECT_EQ(IndexFor(Compare(XiExprOperator::Or, Equal(2, 1, 3), Equal(2, 1, 4))), "");
  // Neither side is a constant that could serve as a bound.
  EXPECT_EQ(IndexFor(Compare(XiExprOperator::Equal, Attribute(2, 1), Attribute(2, 2))), "");
  EXPECT_EQ(IndexFor(Equal(2, 2, 4)), ""); // Qty is not the first column of any index
  // Order < 3 is already a range on the first column, and no column after a range can be bounded.
  EXPECT_EQ(IndexFor(And(Less(2, 1, 3), Less(2, 2, 4))), "");
}

// An equality on Order and a range on Qty: on (Order, Qty) the range lies at
// depth 1; on (Qty, Order) the range would come before the bounded Order.
TEST_F(ImplementationRules, ARangeInFrontOfABoundedColumnDoesNotMatch) {
  AddIndex(*tables_[2], "ByQtyOrder", {"Qty", "Order"});
  EXPECT_EQ(IndexFor(And(Equal(2, 1, 3), Less(2, 2, 5))), "");
  // The same predicate now gets an index although its tree is already in the memo: the rule looks
  // at the table's indexes when its condition is asked.
  AddIndex(*tables_[2], "ByOrderQty", {"Order", "Qty"});
  EXPECT_EQ(IndexFor(And(Equal(2, 1, 3), Less(2, 2, 5))), "ByOrderQty");
}

TEST_F(ImplementationRules, TheBoundDepthOfAMatch) {
  AddIndex(*tables_[2], "ByOrderQty", {"Order", "Qty"});
  // New indexes go to the end of the table's list, behind the primary one.
  const XiDbIndex& index = tables_[2]->IndexAt(tables_[2]->GetIndexCount() - 1);
  const auto depth = [&](const XiDbOptExpr& predicate) {
    const XiDbOptMultiExpr select = Expr(Select(Get(2), predicate));
    // Input 1 of the bound select is the predicate. Range columns count from 0, so -1 is free to
    // stand for no match.
    const XiDbOptPlanIndex plan = XiDbOptRuleSelectToIndexedImp::MatchIndex(index, *xidbopt::In(*Bind(Rule(17), select), 1));
    return plan ? plan->GetRangeColumn() : -1;
  };
  // Order = 3 takes depth 0 and Qty < 5 takes depth 1, so the deepest bounded column is 1.
  EXPECT_EQ(depth(And(Equal(2, 1, 3), Less(2, 2, 5))), 1);
  EXPECT_EQ(depth(Equal(2, 1, 3)), 0);
  EXPECT_EQ(depth(And(Less(2, 1, 3), Equal(2, 2, 5))), -1);
}

TEST_F(ImplementationRules, TheRulesOtherThanTheSortTakeThePromiseOfAPhysicalRoot) {
  const XiDbOptContextImp unordered(AnyOrder(), Cost(-1.0), false);
  const XiDbOptContextImp sorted(Sorted({{0, 1}}), Cost(-1.0), false);
  const XiDbOptMultiExpr select = Expr(Select(Get(0), Equal(0, 2, 5)));
  // The promise is 3 under both requirements, so a wanted sort order does not change the priority
  // of these two rules.
  for (const XiDbOptContextImp* context : {&unordered, &sorted}) {
    EXPECT_EQ(Rule(1).GetPromise(*select->GetOp(), *context), 3);
    EXPECT_EQ(Rule(17).GetPromise(*select->GetOp(), *context), 3);
  }
}

TEST_F(ImplementationRules, EachRuleHasItsNumberAndArityAndBarsNothing) {
  // The arity need not equal the number of inputs of the operator: rules 1 and 17 both bind a
  // select, which has two, yet rule 17 has arity 1.
  const struct {
    int32_t number;
    int32_t arity;
  } cases[] = {{1, 2}, {2, 1}, {6, 1}, {11, 1}, {12, 1}, {17, 1}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(Rule(c.number).GetIndex(), c.number);
    EXPECT_EQ(Rule(c.number).GetArity(), c.arity);
    EXPECT_EQ(Rule(c.number).GetMask(), 0u);
  }
}

TEST_F(ImplementationRules, ATableWithoutIndexesGetsNoIndexedFilter) {
  // Built by hand because MakeTable would add a primary key together with its index.
  Table bare(new CountedTable("Bare", 10));
  ASSERT_TRUE(bare->AddField(dbtest::Field("Id"), true));
  const XiDbOptMultiExpr select =
      Expr(Select(Node(new XiDbOptGetOpImp(XiDbTable(bare.Get()), 0, group_)), Equal(0, 0, 1)));
  const XiDbOptContextImp context(AnyOrder(), Cost(-1.0), false);
  // Id = 1 would fit the primary index of Orders, which is row 0 of the group. The refusal shows
  // that the rule takes the indexes from the read's own table.
  EXPECT_FALSE(Rule(17).Condition(*Bind(Rule(17), select), *select, context));
}

} // namespace

}  // namespace xidboptimplementationrulestest
