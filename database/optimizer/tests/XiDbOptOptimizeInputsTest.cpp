/*
 * Tests how the costs of a group's physical expressions are added up with those of their inputs,
 * and which plan is then recorded as the group's winner. Operators with fixed costs stand in for
 * real ones, so each total can be worked out by hand. The fixture builds input groups and a join
 * over them, pushes the tasks under a context that holds the required order and the upper bound,
 * and runs them until none is left. Tests that must see a task stop halfway call Perform directly
 * and look at the pending list, which is static and so shared between tests.
 */
#include "database/optimizer/XiDbOptOptimizeInputs.h"

#include "database/optimizer/XiDbOptTasks.h"
#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace xidboptoptimizeinputstest {

using namespace opttest;

namespace {

//! A physical operator of a fixed local cost that delivers an optional order
//! and asks any order of its inputs.
class CostOp : public XiDbOptPhysicalOpImp {
  XI_CHAINED_IDENTITY(CostOp, XiDbOptPhysicalOpImp)
public:
  CostOp(int32_t arity, double cost, bool perOuterRow = false, XiDbOptPhysicalProp delivers = XiDbOptPhysicalProp())
      : XiDbOptPhysicalOpImp(arity), cost_(cost), perOuterRow_(perOuterRow), delivers_(delivers) {}
  // Equal for all instances, so the hash alone cannot tell two of these operators apart.
  uint32_t GetHash() const override { return 7; }
  // Passes on all four settings; one left out would fall back to its default and change the cost
  // or order of the copy.
  XiDbOptOp Clone() const override { return XiDbOptOp(new CostOp(GetArity(), cost_, perOuterRow_, delivers_)); }
  XiDbOptCost GetLocalCost(const XiDbOptLogicalProp&, const XiDbOptLogicalPropList&) const override {
    // A negative cost stands for an unbounded one, as the test with -1.0 relies on.
    return XiDbOptCost(new XiDbOptCostImp(cost_, perOuterRow_));
  }
  XiDbOptPhysicalProp GetDeliveredOrder() const override { return delivers_; }
  XiDbOptPhysicalProp GetInputRequirement(const XiDbOptPhysicalProp&, const XiDbOptLogicalProp&, int32_t,
                                          bool& possible) const override {
    // Must be set on return: the null-like "any order" answer does not itself say whether the
    // inputs can meet the requirement.
    possible = true;
    return AnyOrder();
  }
  void Trace(int32_t level) const override { XiDbOptTracePrintf("%sCost[%g]", XiDbOptIndent(level).GetText(), cost_); }

private:
  double cost_;
  bool perOuterRow_;
  XiDbOptPhysicalProp delivers_;
};

XI_DEFINE_IDENTITY(CostOp)

class OptimizeInputs : public SearchFixture {
protected:
  //! A table-read group that already has a plan of the cost for any order.
  XiDbOptGroup Input(int32_t row, double cost) {
    XiDbOptGroup group;
    (void)space_.CopyIn(*Get(row), group);
    // Goes into the group that the table read has just created, so the winner below names an
    // expression of its own group.
    const XiDbOptMultiExpr plan = space_.CopyIn(*Node(new CostOp(0, cost)), group);
    // The winner is marked done and the group optimized, so a parent can take this cost at once
    // without a search of the input.
    group->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(plan, AnyOrder(), Cost(cost), true)));
    group->SetOptimized(true);
    return group;
  }
  //! A join group over the inputs, with the physical expressions given.
  XiDbOptGroup JoinGroup(const XiDbOptGroup& left, const XiDbOptGroup& right, std::vector<XiDbOptOpImp*> physical) {
    XiDbOptGroup group;
    const XiDbOptExpr leaf0 = Node(new XiDbOptLeafOpImp(0, left));
    const XiDbOptExpr leaf1 = Node(new XiDbOptLeafOpImp(1, right));
    (void)space_.CopyIn(*Join(leaf0, leaf1, {{0, 1}}, {{1, 0}}), group);
    // The order given here is the order of PhysicalExprAt: the first operator becomes expression
    // 0. The logical join above is not counted among them.
    for (XiDbOptOpImp* op : physical)
      (void)space_.CopyIn(*Node(op, leaf0, leaf1), group);
    return group;
  }
  XiDbOptContext Run(const XiDbOptGroup& group, const XiDbOptPhysicalProp& required, double bound, double epsilon) {
    // A bound of -1.0 means no bound. The context is returned because the run changes it: its
    // upper bound drops to the cost of the plan found, and it may be marked done.
    const XiDbOptContext context(new XiDbOptContextImp(required, Cost(bound), false));
    group->PushOptimizeInputsTasks(context, Cost(epsilon));
    // Pushing only queues the work; nothing is costed until this call, which also works off any
    // tasks the pushed ones add.
    XiDbOptSearchSpaceImp::RunTasks();
    return context;
  }
};

// Both joins have the same local cost and inputs. The flat one totals 1.0 + 2.0 + 3.0 = 6.0, while
// the other pays the right input's 3.0 for each of 1000 left rows, some 3000 in all, and loses
// although it comes first.
TEST_F(OptimizeInputs, APerOuterRowCostChargesTheLaterInputsOncePerRowOfTheFirst) {
  const XiDbOptGroup left = Input(0, 2.0); // Orders: 1000 rows
  const XiDbOptGroup right = Input(1, 3.0);
  const XiDbOptGroup join = JoinGroup(left, right, {new CostOp(2, 1.0, true), new CostOp(2, 1.0, false)});
  const XiDbOptContext context = Run(join, AnyOrder(), -1.0, 0.0);
  const XiDbOptWinner winner = join->GetWinner(*AnyOrder());
  ASSERT_TRUE(winner && winner->GetPlan());
  EXPECT_TRUE(winner->GetPlan().Equals(join->PhysicalExprAt(1)));
  EXPECT_DOUBLE_EQ(winner->GetCost()->GetValue(), 6.0);
  EXPECT_TRUE(context->GetUpperBound().Equals(winner->GetCost())); // one cost object, shared
  EXPECT_TRUE(winner->IsDone());
  EXPECT_TRUE(join->IsOptimized());
  // With an epsilon of 0.0 no positive cost is good enough to end the search early.
  EXPECT_FALSE(context->IsDone());
}

// Both plans total 6.0, so a later one has to be strictly cheaper to win, and the first expression
// stays.
TEST_F(OptimizeInputs, AnEqualCostDoesNotReplaceTheWinner) {
  const XiDbOptGroup join = JoinGroup(Input(0, 2.0), Input(1, 3.0), {new CostOp(2, 1.0), new CostOp(2, 1.0)});
  Run(join, AnyOrder(), -1.0, 0.0);
  EXPECT_TRUE(join->GetWinner(*AnyOrder())->GetPlan().Equals(join->PhysicalExprAt(0)));
}

TEST_F(OptimizeInputs, APlanWithinTheEpsilonEndsTheContext) {
  // The totals are 6.0 and 5.5, so the second plan would win if it were costed at all.
  const XiDbOptGroup join = JoinGroup(Input(0, 2.0), Input(1, 3.0), {new CostOp(2, 1.0), new CostOp(2, 0.5)});
  const XiDbOptContext context = Run(join, AnyOrder(), -1.0, 6.0);
  EXPECT_TRUE(context->IsDone());
  // The first plan, at exactly the epsilon, is good enough: the cheaper one is never costed.
  const XiDbOptWinner winner = join->GetWinner(*AnyOrder());
  EXPECT_TRUE(winner->GetPlan().Equals(join->PhysicalExprAt(0)));
  EXPECT_TRUE(winner->IsDone());
  EXPECT_TRUE(join->IsOptimized());
}

// The only plan totals 1.0 + 2.0 + 3.0 = 6.0, equal to the bound, and is dropped: a plan must stay
// below the bound. The group still counts as optimized, with no winner.
TEST_F(OptimizeInputs, AnUpperBoundPrunesWhatReachesIt) {
  const XiDbOptGroup join = JoinGroup(Input(0, 2.0), Input(1, 3.0), {new CostOp(2, 1.0)});
  Run(join, AnyOrder(), 6.0, 0.0);
  EXPECT_FALSE(join->GetWinner(*AnyOrder()));
  EXPECT_TRUE(join->IsOptimized());
}

TEST_F(OptimizeInputs, AnUnboundedLocalCostIsNeverAPlan) {
  // Added up as a plain number, -1.0 would give 4.0 and a winner, so the local cost has to be
  // tested before the sum.
  const XiDbOptGroup join = JoinGroup(Input(0, 2.0), Input(1, 3.0), {new CostOp(2, -1.0)});
  Run(join, AnyOrder(), -1.0, 0.0);
  EXPECT_FALSE(join->GetWinner(*AnyOrder()));
}

// The read at 1.0 is cheaper but delivers a longer order that merely begins with the required one.
// It is passed over, and the exact match at 2.0 wins.
TEST_F(OptimizeInputs, AReadIsRecordedForAnOrderOnlyWhenItDeliversExactlyThatOrder) {
  XiDbOptGroup group;
  (void)space_.CopyIn(*Get(0), group);
  (void)space_.CopyIn(*Node(new CostOp(0, 1.0, false, Sorted({{0, 0}, {0, 1}}))), group);
  (void)space_.CopyIn(*Node(new CostOp(0, 2.0, false, Sorted({{0, 0}}))), group);
  Run(group, Sorted({{0, 0}}), -1.0, 0.0);
  const XiDbOptWinner winner = group->GetWinner(*Sorted({{0, 0}}));
  ASSERT_TRUE(winner && winner->GetPlan());
  EXPECT_TRUE(winner->GetPlan().Equals(group->PhysicalExprAt(1)));
}

TEST_F(OptimizeInputs, AnInputWithoutAPlanIsOptimizedFirstAndTheTaskResumes) {
  // The right input is a plain table read with no plan yet: the search gets it one.
  const XiDbOptGroup left = Input(0, 2.0);
  XiDbOptGroup right;
  (void)space_.CopyIn(*Get(1), right);
  const XiDbOptGroup join = JoinGroup(left, right, {new CostOp(2, 1.0)});
  Run(join, AnyOrder(), -1.0, 0.0);
  const XiDbOptWinner inner = right->GetWinner(*AnyOrder());
  ASSERT_TRUE(inner && inner->GetPlan());
  // Only a logical read was copied into the group, so the physical plan must have come from the
  // search.
  EXPECT_TRUE(inner->GetPlan()->GetOp()->IsKindOf(XiDbOptPhysicalOpImp::StaticClassId()));
  const XiDbOptWinner winner = join->GetWinner(*AnyOrder());
  ASSERT_TRUE(winner && winner->GetPlan());
  // Built from the cost the input's search arrived at, so the test does not depend on how a table
  // read is priced.
  EXPECT_DOUBLE_EQ(winner->GetCost()->GetValue(), 1.0 + 2.0 + inner->GetCost()->GetValue());
}

// The right input was searched under a bound of 5.0 and found nothing: its
// provisional winner answers that no plan is to be had, so the join is given
// up without sending the input again.
TEST_F(OptimizeInputs, AnInputSearchedInVainGivesUpTheExpression) {
  XiDbOptGroup right;
  (void)space_.CopyIn(*Get(1), right);
  right->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(XiDbOptMultiExpr(), AnyOrder(), Cost(5.0))));
  right->SetOptimized(true);
  const XiDbOptGroup join = JoinGroup(Input(0, 2.0), right, {new CostOp(2, 1.0)});
  const XiDbOptContext context(new XiDbOptContextImp(AnyOrder(), Cost(-1.0), false));
  const XiDbOptTask task(new XiDbOptTaskOptimizeInputsImp(context, join->PhysicalExprAt(0), Cost(0.0), true));
  // Performed directly rather than through RunTasks, so the pending count shows what this one step
  // pushed: nothing.
  task->Perform();
  EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 0);
  EXPECT_FALSE(join->GetWinner(*AnyOrder()));
  EXPECT_TRUE(join->IsOptimized());
}

// One bound and epsilon for the join, with the values its unplanned right input should be handed.
// For example, a bound of 10.0 less the local 1.0 and the left input's 2.0 leaves 7.0. An epsilon
// of 3.0 over two inputs gives 1.5 each, but one no higher than the local cost gives 0.0. No bound
// stays no bound.
struct SuspendCase {
  const char* name;
  double bound;
  double epsilon;
  double inputBound;   //!< of the context the input is optimized in
  double inputEpsilon;
};

// Local cost 1.0, left input 2.0 with a plan, right input without one (its lower bound 0.0).
const SuspendCase kSuspendCases[] = {
    {"Unbounded", -1.0, 3.0, -1.0, 1.5},
    {"RoomLeftUnderTheBound", 10.0, 3.0, 7.0, 1.5},
    {"EpsilonNotAboveTheLocalCost", 10.0, 1.0, 7.0, 0.0},
};

class Suspends : public OptimizeInputs, public ::testing::WithParamInterface<SuspendCase> {};

TEST_P(Suspends, AnInputIsSentWithTheRoomLeftAndItsShareOfTheEpsilon) {
  const SuspendCase& c = GetParam();
  XiDbOptGroup right;
  (void)space_.CopyIn(*Get(1), right);
  const XiDbOptGroup join = JoinGroup(Input(0, 2.0), right, {new CostOp(2, 1.0)});
  const XiDbOptContext context(new XiDbOptContextImp(AnyOrder(), Cost(c.bound), false));
  const XiDbOptTask task(new XiDbOptTaskOptimizeInputsImp(context, join->PhysicalExprAt(0), Cost(c.epsilon), true));
  task->Perform();
  ASSERT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 2);
  // The last entry runs first, so the input is searched before the join's task takes up again.
  EXPECT_TRUE(XiDbOptSearchSpaceImp::PendingTaskAt(0).Equals(task)); // suspended below the input's search
  const XiDbOptTask& pushed = XiDbOptSearchSpaceImp::PendingTaskAt(1);
  ASSERT_TRUE(pushed->IsKindOf(XiDbOptTaskOptimizeGroupImp::StaticClassId()));
  // Valid only because the kind was asserted just above.
  const auto& optimizeGroup = static_cast<const XiDbOptTaskOptimizeGroupImp&>(*pushed);
  EXPECT_TRUE(optimizeGroup.GetGroup().Equals(right));
  EXPECT_DOUBLE_EQ(optimizeGroup.GetContext()->GetUpperBound()->GetValue(), c.inputBound);
  EXPECT_DOUBLE_EQ(optimizeGroup.GetEpsilon()->GetValue(), c.inputEpsilon);
  // Lets the suspended task finish and leaves the shared list empty for the next test. Under the
  // bound of 10.0 a winner also means that the right input's plan cost less than 7.0.
  XiDbOptSearchSpaceImp::RunTasks();
  EXPECT_TRUE(join->GetWinner(*AnyOrder()));
}

INSTANTIATE_TEST_SUITE_P(Cases, Suspends, ::testing::ValuesIn(kSuspendCases),
                         [](const ::testing::TestParamInfo<SuspendCase>& info) { return info.param.name; });

} // namespace

}  // namespace xidboptoptimizeinputstest
