#include "database/optimizer/XiDbOptTasks.h"

#include "database/optimizer/XiDbOptOptimizeInputs.h"
#include "database/optimizer/XiDbOptPhysicalOps.h"
#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace xidbopttaskstest {

using namespace opttest;

namespace {

XiDbOptContext Context(const XiDbOptPhysicalProp& required, double bound = -1.0) {
  return XiDbOptContext(new XiDbOptContextImp(required, Cost(bound), false));
}

const XiDbOptRule& RuleAt(int32_t index) { return XiDbOptRuleSetImp::Get().RuleAt(index); }

//! The rules whose pattern root fits an operator at an expression's root:
//! the rules listed under their numbers with the sort enforcer, whose
//! pattern is a bare leaf, fitting every operator.
struct TopMatchCase {
  const char* name;
  XiDbOptOpImp* (*make)();
  std::set<int32_t> rules;
};

const TopMatchCase kTopMatchCases[] = {
    {"Get", []() -> XiDbOptOpImp* { return new XiDbOptGetOpImp(); }, {0, 6}},
    {"Select", []() -> XiDbOptOpImp* { return new XiDbOptSelectOpImp(); }, {1, 6, 14, 15, 16, 17, 18}},
    {"EqJoin", []() -> XiDbOptOpImp* { return new XiDbOptEqJoinOpImp(); }, {3, 4, 5, 6, 7, 8, 9, 10}},
    {"Aggregate", []() -> XiDbOptOpImp* { return new XiDbOptAggregateOpImp(); }, {6, 12, 13}},
    {"Project", []() -> XiDbOptOpImp* { return new XiDbOptProjectOpImp(); }, {2, 6}},
    {"RemoveDuplicates", []() -> XiDbOptOpImp* { return new XiDbOptRemoveDuplicatesOpImp(); }, {6, 11}},
    {"PhysicalSort", []() -> XiDbOptOpImp* { return new XiDbOptQSortOpImp(); }, {6}},
    {"Conjunction",
     []() -> XiDbOptOpImp* { return new XiDbOptComparisonOpImp(ExprOperatorIndex(XiExprOperator::And)); }, {6}},
};

class RuleSetTopMatch : public ::testing::TestWithParam<TopMatchCase> {};

TEST_P(RuleSetTopMatch, OffersTheRulesWhosePatternRootFitsTheOperator) {
  const XiDbOptOp op(GetParam().make());
  const XiDbOptRuleSetImp& rules = XiDbOptRuleSetImp::Get();
  const uint32_t mask = rules.TopMatchMask(*op);
  std::set<int32_t> offered;
  for (int32_t index = 0; index < rules.Count(); ++index) {
    if ((mask & (1u << index)) != 0)
      offered.insert(index);
    EXPECT_EQ((mask & (1u << index)) != 0, rules.RuleAt(index)->MatchesTop(*op)) << index;
  }
  EXPECT_EQ(offered, GetParam().rules);
}

INSTANTIATE_TEST_SUITE_P(Operators, RuleSetTopMatch, ::testing::ValuesIn(kTopMatchCases),
                         [](const ::testing::TestParamInfo<TopMatchCase>& info) { return info.param.name; });

TEST(XiDbOptRuleSet, MarksTheTransformationRules) {
  const uint32_t mask = XiDbOptRuleSetImp::Get().GetTransformationMask();
  std::set<int32_t> marked;
  for (int32_t index = 0; index < XiDbOptRuleSetImp::kRuleCount; ++index)
    if ((mask & (1u << index)) != 0)
      marked.insert(index);
  EXPECT_EQ(marked, (std::set<int32_t>{7, 8, 9, 10, 13, 14, 15, 16, 18}));
}

class Tasks : public SearchFixture {
protected:
  //! The rule numbers of the pending apply-rule tasks, and which one holds last.
  std::vector<int32_t> PendingRules(int32_t* lastRule = nullptr) {
    std::vector<int32_t> rules;
    for (int32_t index = 0; index < XiDbOptSearchSpaceImp::PendingTaskCount(); ++index) {
      const XiDbOptTask& task = XiDbOptSearchSpaceImp::PendingTaskAt(index);
      if (!task->IsKindOf(XiDbOptTaskApplyRuleImp::StaticClassId()))
        continue;
      const auto& apply = static_cast<const XiDbOptTaskApplyRuleImp&>(*task);
      rules.push_back(apply.GetRule()->GetIndex());
      if (lastRule && apply.IsLast())
        *lastRule = apply.GetRule()->GetIndex();
    }
    return rules;
  }
  void Optimize(const XiDbOptPhysicalProp& required) { space_.Optimize(required); }
};

TEST(XiDbOptMove, OrdersByPromiseThenByTheHigherRuleNumber) {
  const XiDbOptMoveImp sort(RuleAt(6), 6);
  const XiDbOptMoveImp filter(RuleAt(1), 3);
  const XiDbOptMoveImp indexed(RuleAt(17), 3);
  EXPECT_EQ(sort.Compare(filter), -1);
  EXPECT_EQ(filter.Compare(sort), 1);
  EXPECT_EQ(indexed.Compare(filter), -1);
  EXPECT_EQ(filter.Compare(indexed), 1);
  EXPECT_EQ(filter.Compare(XiDbOptMoveImp(RuleAt(1), 3)), 0);
}

TEST(XiDbOptRuleSet, HoldsEveryBuiltRuleAtItsNumber) {
  const XiDbOptRuleSetImp& rules = XiDbOptRuleSetImp::Get();
  ASSERT_EQ(rules.Count(), 19);
  for (int32_t index : {0, 1, 2, 5, 6, 10, 11, 12, 13, 14, 15, 16, 17, 18}) {
    ASSERT_TRUE(rules.RuleAt(index)) << index;
    EXPECT_EQ(rules.RuleAt(index)->GetIndex(), index);
  }
  for (int32_t index : {10, 13, 14, 15, 16, 18})
    EXPECT_TRUE(rules.RuleAt(index)->IsTransformation()) << index;
  for (int32_t index : {0, 1, 2, 5, 6, 11, 12, 17})
    EXPECT_FALSE(rules.RuleAt(index)->IsTransformation()) << index;
}

TEST_F(Tasks, AnItemGroupGetsAFreeWinnerWhateverIsRequired) {
  const XiDbOptGroup root = Root(Equal(0, 1, 3));
  XiDbOptSearchSpaceImp::PushTask(
      XiDbOptTask(new XiDbOptTaskOptimizeGroupImp(Context(Sorted({{0, 1}})), root, Cost(0.0))));
  XiDbOptSearchSpaceImp::RunTasks();
  ASSERT_EQ(root->WinnerCount(), 1);
  const XiDbOptWinner& winner = root->WinnerAt(0);
  EXPECT_EQ(winner->GetRequired()->GetKind(), XiDbOptPhysicalPropImp::kAnyOrder);
  EXPECT_EQ(winner->GetCost()->GetValue(), 0.0);
  EXPECT_TRUE(winner->IsDone());
  EXPECT_TRUE(winner->GetPlan().Equals(root->GetFirstLogicalExpr()));
}

TEST_F(Tasks, ExplorationOffersOnlyTransformationRules) {
  const XiDbOptGroup root = Root(Select(Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Equal(0, 2, 4)),
                                        And(Equal(0, 1, 3), Equal(1, 2, 4))));
  XiDbOptTaskOptimizeExpressionImp(Context(AnyOrder()), root->GetFirstLogicalExpr(), true, Cost(0.0), true).Perform();
  int32_t last = -1;
  const std::vector<int32_t> rules = PendingRules(&last);
  EXPECT_EQ(std::set<int32_t>(rules.begin(), rules.end()), (std::set<int32_t>{14, 15, 16, 18}));
  // Equal promises: the highest number is walked first and so holds last.
  EXPECT_EQ(last, 18);
  XiDbOptSearchSpaceImp::RunTasks();
}

TEST_F(Tasks, OptimizingOffersImplementationRulesAndNotTheSortWithoutAnOrder) {
  const XiDbOptGroup root = Root(Select(Get(0), Equal(0, 1, 3)));
  XiDbOptTaskOptimizeExpressionImp(Context(AnyOrder()), root->GetFirstLogicalExpr(), false, Cost(0.0), true).Perform();
  int32_t last = -1;
  const std::vector<int32_t> rules = PendingRules(&last);
  // Over a table read only the filters apply: no select or join below to
  // combine, commute or pass, and a single comparison has nothing to split.
  EXPECT_EQ(std::set<int32_t>(rules.begin(), rules.end()), (std::set<int32_t>{1, 17}));
  EXPECT_EQ(last, 17); // promise 3, the higher of the two implementation rules
  XiDbOptSearchSpaceImp::RunTasks();
}

// Rules whose pattern looks into an input that can never match are not
// offered, and no task is made for them; each rule that can bind still is.
struct OfferedRules {
  const char* name;
  int32_t shape;             //!< the query, see OfferedFor
  bool explore;
  std::set<int32_t> offered; //!< the rules of the pending applications
  int32_t last;              //!< the one holding last
};

class TasksOffer : public Tasks, public ::testing::WithParamInterface<OfferedRules> {
protected:
  XiDbOptExpr Query(int32_t shape) {
    const XiDbOptExpr join = Join(Get(0), Get(1), {{0, 1}}, {{1, 0}});
    switch (shape) {
    case 0: return Select(Get(0), And(Equal(0, 1, 3), Equal(0, 2, 4)));
    case 1: return Select(Select(Get(0), Equal(0, 1, 3)), Equal(0, 2, 4));
    case 2: return Select(join, Equal(0, 2, 4));
    case 3: return Join(Get(0), Get(1), {{0, 1}}, {{1, 0}});
    case 4: return Join(join, Get(2), {{1, 0}}, {{2, 0}});
    default: return Join(join, Select(Get(2), Equal(2, 1, 3)), {{1, 0}}, {{2, 0}});
    }
  }
};

TEST_P(TasksOffer, OnlyRulesThatCanBind) {
  const OfferedRules& c = GetParam();
  const XiDbOptGroup root = Root(Query(c.shape));
  XiDbOptTaskOptimizeExpressionImp(Context(AnyOrder()), root->GetFirstLogicalExpr(), c.explore, Cost(0.0), true)
      .Perform();
  int32_t last = -1;
  const std::vector<int32_t> rules = PendingRules(&last);
  EXPECT_EQ(std::set<int32_t>(rules.begin(), rules.end()), c.offered);
  EXPECT_EQ(last, c.last);
  XiDbOptSearchSpaceImp::RunTasks();
}

const OfferedRules kOffered[] = {
    {"SplitOverATable", 0, true, {14}, 14},
    {"ImplementAConjunctionOverATable", 0, false, {1, 14, 17}, 17},
    // A select over a select over a table holds no join to pass through.
    {"CombineAndCommuteOverASelect", 1, true, {15, 16}, 16},
    {"NoIndexedFilterOverASelect", 1, false, {1, 15, 16}, 1},
    {"PassThroughAJoin", 2, true, {15, 16, 18}, 18},
    {"JoinOfTwoTables", 3, false, {3, 4, 5, 7}, 4},
    {"JoinOverAJoin", 4, false, {3, 4, 5, 7, 8}, 4},
    // A select over a table on the right never holds a join: no regrouping into it, no exchange.
    {"JoinOverAJoinAndASelectedTable", 5, false, {4, 5, 7, 8}, 4},
};

INSTANTIATE_TEST_SUITE_P(Rules, TasksOffer, ::testing::ValuesIn(kOffered),
                         [](const ::testing::TestParamInfo<OfferedRules>& info) { return std::string(info.param.name); });

// When every rule offered would have been pruned, the expression's work
// still closes, as the last application would have closed it.
TEST_F(Tasks, ExploringWhereNoRuleCanBindStillEndsExplored) {
  const XiDbOptGroup root = Root(Select(Get(0), Equal(0, 1, 3)));
  XiDbOptSearchSpaceImp::PushTask(XiDbOptTask(new XiDbOptTaskExploreGroupImp(Context(AnyOrder()), root, Cost(0.0))));
  XiDbOptSearchSpaceImp::RunTasks();
  EXPECT_TRUE(root->IsExplored());
  EXPECT_EQ(root->LogicalExprCount(), 1);
}

TEST_F(Tasks, AnExpressionWithEveryRuleBarredPushesNothing) {
  const XiDbOptGroup root = Root(Select(Get(0), Equal(0, 1, 3)));
  root->GetFirstLogicalExpr()->SetRuleMask(0xFFFFFFFFu);
  XiDbOptTaskOptimizeExpressionImp(Context(Sorted({{0, 1}})), root->GetFirstLogicalExpr(), false, Cost(0.0), true)
      .Perform();
  EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 0);
}

TEST_F(Tasks, TheSortEnforcerIsPromisingOnlyWhereAnOrderIsRequired) {
  const XiDbOptRule& sort = RuleAt(6);
  const XiDbOptGetOpImp get;
  EXPECT_EQ(sort->GetPromise(get, *Context(AnyOrder())), 0);
  EXPECT_EQ(sort->GetPromise(get, *Context(Sorted({{0, 2}}))), 6);
  EXPECT_TRUE(sort->MatchesTop(get));
  EXPECT_TRUE(sort->MatchesTop(XiDbOptSelectOpImp()));
}

TEST_F(Tasks, ARuleAppliedAlreadyOnlyClosesTheWork) {
  const XiDbOptGroup root = Root(Get(0));
  const XiDbOptMultiExpr get = root->GetFirstLogicalExpr();
  get->MarkRuleApplied(0);
  const XiDbOptContext context = Context(AnyOrder());
  root->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(XiDbOptMultiExpr(), AnyOrder(), Cost(-1.0))));
  {
    XiDbOptTaskApplyRuleImp apply(context, RuleAt(0), get, false, Cost(0.0), true);
    apply.Perform();
    EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 0);
    EXPECT_EQ(root->PhysicalExprCount(), 0);
    EXPECT_FALSE(root->IsOptimized());
  }
  EXPECT_TRUE(root->IsOptimized());
  EXPECT_TRUE(root->WinnerAt(0)->IsDone());
}

TEST_F(Tasks, ExploringEndsWithTheGroupExplored) {
  const XiDbOptGroup root = Root(Select(Get(0), And(Equal(0, 1, 3), Equal(0, 2, 4))));
  XiDbOptSearchSpaceImp::PushTask(XiDbOptTask(new XiDbOptTaskExploreGroupImp(Context(AnyOrder()), root, Cost(0.0))));
  XiDbOptSearchSpaceImp::RunTasks();
  EXPECT_TRUE(root->IsExploring());
  EXPECT_TRUE(root->IsExplored());
  // The split and its commuted form: Select(Select(G, a), b) and Select(Select(G, b), a).
  // The split, its commuted form, and that one combined again: Select(G, And(b, a)).
  EXPECT_EQ(root->LogicalExprCount(), 4);
  EXPECT_EQ(root->PhysicalExprCount(), 0); // nothing implemented while exploring
  EXPECT_TRUE(root->LogicalExprAt(1)->GetRuleMask() & (1u << 15)); // a split select is never recombined
}

TEST_F(Tasks, ASelectOnANonKeyColumnBecomesAFilterOverAScan) {
  Root(Select(Get(0), Equal(0, 2, 5)));
  Optimize(AnyOrder());
  EXPECT_EQ(Plan(AnyOrder()),
            (std::vector<std::string>{"Filter[]", "  FileScan[Orders,0,Primary]", "  Comparison[==]"}));
  EXPECT_TRUE(space_.GetRootGroup()->IsOptimized());
  EXPECT_FALSE(space_.ReachedTaskLimit());
  EXPECT_GT(space_.GetTaskCount(), 0);
}

// Fault mended: planning a small query over one table ran hundreds of tasks,
// most of them rules offered where they could never bind. The plan is the
// same; the search makes no task for such a rule.
TEST_F(Tasks, AKeyQueryOfThreeConjunctsIsPlannedInFewTasks) {
  Root(Select(Get(0), And(And(Equal(0, 0, 5), Equal(0, 1, 3)), Equal(0, 2, 4))));
  Optimize(AnyOrder());
  // The key conjunct through the index, the others over what it reads.
  EXPECT_EQ(Plan(AnyOrder()),
            (std::vector<std::string>{"Filter[]", "  IndexedFilter[Orders,0]", "  Comparison[AND]"}));
  EXPECT_FALSE(space_.ReachedTaskLimit());
  // 374 tasks when every select rule was offered over the table read, 249
  // when every order and grouping of three conjuncts was a group of its own.
  EXPECT_LT(space_.GetTaskCount(), 210);
}

TEST_F(Tasks, ASelectOnTheKeyBecomesAnIndexedFilter) {
  Root(Select(Get(0), Equal(0, 0, 5)));
  Optimize(AnyOrder());
  EXPECT_EQ(Plan(AnyOrder()), (std::vector<std::string>{"IndexedFilter[Orders,0]"}));
}

TEST_F(Tasks, AnOrderTheIndexGivesNeedsNoSort) {
  Root(Get(0));
  Optimize(Sorted({{0, 0}}));
  EXPECT_EQ(Plan(Sorted({{0, 0}})), (std::vector<std::string>{"FileScan[Orders,0,Primary]"}));
  // The any-order search ran first and left its own winner.
  EXPECT_TRUE(space_.GetRootGroup()->GetWinner(*AnyOrder()));
}

TEST_F(Tasks, AnyOtherOrderIsEnforcedByASort) {
  Root(Select(Get(0), Equal(0, 2, 5)));
  Optimize(Sorted({{0, 1}}));
  EXPECT_EQ(Plan(Sorted({{0, 1}})),
            (std::vector<std::string>{"Sort[]", "  Filter[]", "    FileScan[Orders,0,Primary]", "    Comparison[==]"}));
}

TEST_F(Tasks, ASelectOnTheLeftInputIsPushedBelowTheJoin) {
  const XiDbOptGroup root = Root(Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Equal(0, 2, 5)));
  Optimize(AnyOrder());
  // The join of the selected orders is among the root's alternatives...
  bool pushed = false;
  for (int32_t index = 0; index < root->LogicalExprCount(); ++index) {
    const XiDbOptMultiExpr& expression = root->LogicalExprAt(index);
    pushed = pushed || (expression->GetOp()->IsKindOf(XiDbOptEqJoinOpImp::StaticClassId()) &&
                        expression->InputAt(0)->GetFirstLogicalExpr()->GetOp()->IsKindOf(
                            XiDbOptSelectOpImp::StaticClassId()));
  }
  EXPECT_TRUE(pushed);
  // ...yet probing the customers once per order and filtering the pairs costs less.
  EXPECT_EQ(Plan(AnyOrder()), (std::vector<std::string>{"Filter[]", "  LoopsIndexJoin[(0,1)=(1,0) ,Customers,1]",
                                                        "    FileScan[Orders,0,Primary]", "  Comparison[==]"}));
}

// Fault mended: optimizing a group implemented only its first logical
// expression, so an alternative that an exploration had added (here the
// inner select pushed below the join) was never costed.
TEST_F(Tasks, AlternativesFoundByExplorationAreImplemented) {
  Root(Select(Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Equal(0, 0, 5)), Equal(1, 1, 3)));
  Optimize(AnyOrder());
  const std::vector<std::string> plan = Plan(AnyOrder());
  ASSERT_GE(plan.size(), 3u);
  EXPECT_EQ(plan[1], "  LoopsIndexJoin[(0,1)=(1,0) ,Customers,1]");
  // The Orders predicate, below the join. Fault mended: half the query's
  // estimate was good enough, so the plain filter costed first won over the
  // indexed one.
  EXPECT_EQ(plan[2], "    IndexedFilter[Orders,0]");
}

TEST_F(Tasks, ASelectOnBothInputsStaysAboveTheJoin) {
  const XiDbOptExpr predicate = Compare(XiExprOperator::Equal, Attribute(0, 2), Attribute(1, 1));
  Root(Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), predicate));
  Optimize(AnyOrder());
  const std::vector<std::string> plan = Plan(AnyOrder());
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(plan[0], "Filter[]");
  EXPECT_EQ(plan[1], "  LoopsIndexJoin[(0,1)=(1,0) ,Customers,1]");
}

// Fault mended: the search had no bound, so a query whose search space grows
// without end could hang the client. Past the task limit it stops making
// logical alternatives and finishes the plans it has.
TEST_F(Tasks, PastTheTaskLimitTheBestPlanSoFarIsUsed) {
  const XiDbOptExpr chain = Join(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Join(Get(2), Get(3), {{2, 1}}, {{3, 0}}),
                                 {{0, 0}}, {{2, 1}});
  Root(Select(chain, And(Equal(0, 2, 5), Equal(2, 2, 7))));
  const int64_t previous = XiDbOptSearchSpaceImp::GetTaskLimit();
  XiDbOptSearchSpaceImp::SetTaskLimit(4);
  Optimize(AnyOrder());
  XiDbOptSearchSpaceImp::SetTaskLimit(previous);
  EXPECT_TRUE(space_.ReachedTaskLimit());
  EXPECT_LE(space_.GetTaskCount(), 8);
  EXPECT_FALSE(XiDbOptSearchSpaceImp::IsClosing());
  EXPECT_EQ(XiDbOptSearchSpaceImp::PendingTaskCount(), 0);
}

TEST_F(Tasks, AfterTheLimitTheSearchStillFinishesItsPlans) {
  Root(Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Equal(0, 2, 5)));
  Optimize(AnyOrder());
  const int64_t full = space_.GetTaskCount();
  XiDbOptSearchSpace again(new XiDbOptSearchSpaceImp());
  XiDbOptGroup root;
  (void)again->CopyIn(*Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Equal(0, 2, 5)), root);
  again->SetRootGroup(root);
  const int64_t previous = XiDbOptSearchSpaceImp::GetTaskLimit();
  XiDbOptSearchSpaceImp::SetTaskLimit(full / 2);
  again->Optimize(AnyOrder());
  XiDbOptSearchSpaceImp::SetTaskLimit(previous);
  EXPECT_TRUE(again->ReachedTaskLimit());
  EXPECT_LT(again->GetTaskCount(), 2 * (full / 2) + 1);
  // The plan found by then is finished and used.
  std::vector<std::string> plan;
  PlanLines(*root, AnyOrder(), 0, plan);
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(std::find(plan.begin(), plan.end(), "<none>"), plan.end());
  EXPECT_NE(std::find_if(plan.begin(), plan.end(),
                         [](const std::string& line) { return line.find("Join[") != std::string::npos; }),
            plan.end());
}

// Fault mended: with the join-order rules and no early end, finishing the
// plans after the limit took longer than the limit again, the rest of the
// stack was dropped and a join of four tables had no plan. Past the limit the
// first complete plan of a context is good enough.
TEST_F(Tasks, PastTheLimitAJoinOfFourTablesStillGetsAPlan) {
  const XiDbOptExpr chain =
      Join(Join(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Get(2), {{0, 0}}, {{2, 1}}), Get(3), {{2, 0}}, {{3, 0}});
  const XiDbOptGroup root = Root(Select(chain, And(Equal(0, 2, 5), Equal(2, 2, 7))));
  const int64_t previous = XiDbOptSearchSpaceImp::GetTaskLimit();
  XiDbOptSearchSpaceImp::SetTaskLimit(300);
  Optimize(AnyOrder());
  XiDbOptSearchSpaceImp::SetTaskLimit(previous);
  EXPECT_TRUE(space_.ReachedTaskLimit());
  EXPECT_LT(space_.GetTaskCount(), 600);
  std::vector<std::string> plan;
  PlanLines(*root, AnyOrder(), 0, plan);
  ASSERT_FALSE(plan.empty());
  EXPECT_EQ(std::find(plan.begin(), plan.end(), "<none>"), plan.end()) << ::testing::PrintToString(plan);
}

TEST_F(Tasks, TheSearchSpaceReleasesEverythingItMade) {
  const int32_t before = tables_[0]->ReferenceCount();
  {
    XiDbOptSearchSpaceImp space;
    XiDbOptGroup root;
    (void)space.CopyIn(*Select(Join(Get(0), Get(1), {{0, 1}}, {{1, 0}}), Equal(0, 2, 5)), root);
    space.SetRootGroup(root);
    space.Optimize(Sorted({{0, 2}}));
    EXPECT_GT(tables_[0]->ReferenceCount(), before);
  }
  EXPECT_EQ(tables_[0]->ReferenceCount(), before);
}

} // namespace

}  // namespace xidbopttaskstest
