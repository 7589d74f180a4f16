#include "database/optimizer/XiDbOptTasks.h"

#include "database/optimizer/XiDbOptBinder.h"
#include "database/optimizer/XiDbOptOptimizeInputs.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiDbOptTaskOptimizeGroupImp)
XI_DEFINE_IDENTITY(XiDbOptTaskExploreGroupImp)
XI_DEFINE_IDENTITY(XiDbOptTaskOptimizeExpressionImp)
XI_DEFINE_IDENTITY(XiDbOptTaskApplyRuleImp)
XI_DEFINE_IDENTITY(XiDbOptMoveImp)

namespace {

void Push(XiDbOptTaskImp* task) { XiDbOptSearchSpaceImp::PushTask(XiDbOptTask(task)); }

bool IsItem(const XiDbOptOpImp& op) { return op.IsKindOf(XiDbOptItemOpImp::StaticClassId()); }

XiDbOptPhysicalProp AnyOrder() { return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp()); }

} // namespace

namespace xidbopt {

void CloseOptimization(XiDbOptGroupImp& group, const XiDbOptPhysicalPropImp& required) {
  const XiDbOptWinner winner = group.GetWinner(required);
  if (winner)
    winner->SetDone();
  group.SetOptimized(true);
}

void CloseApplications(XiDbOptGroupImp& group, bool explore, const XiDbOptPhysicalPropImp& required) {
  if (explore)
    group.SetExplored(true);
  else
    CloseOptimization(group, required);
}

} // namespace xidbopt

// OptimizeGroup ------------------------------------------------------------------------

void XiDbOptTaskOptimizeGroupImp::Perform() {
  const XiDbOptMultiExpr first = group_->GetFirstLogicalExpr();
  if (IsItem(*first->GetOp())) {
    // A predicate needs no plan search: it is evaluated as it stands, in any order, for nothing.
    group_->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(first, AnyOrder(), XiDbOptCost(new XiDbOptCostImp(0.0)), true)));
    return;
  }
  const XiDbOptPhysicalProp& required = context_->GetRequired();
  const XiDbOptCost& bound = context_->GetUpperBound();
  bool searchNeeded = false;
  const bool inCircle = group_->LookUpWinner(*context_, searchNeeded);
  if (!searchNeeded)
    return;
  if (!group_->IsOptimized()) {
    if (required->GetKind() == XiDbOptPhysicalPropImp::kAnyOrder) {
      group_->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(XiDbOptMultiExpr(), required, bound)));
      // Every logical expression, not only the first: those an exploration
      // added have had their transformations, never their implementations.
      // The last one is pushed first with last, so it runs after the others.
      for (int32_t index = group_->LogicalExprCount() - 1; index >= 0; --index)
        Push(new XiDbOptTaskOptimizeExpressionImp(context_, group_->LogicalExprAt(index), false, epsilon_,
                                                  index == group_->LogicalExprCount() - 1));
      return;
    }
    // An order is asked of a group never optimized: optimize it for any
    // order first (that task runs first), then come back for the order.
    Push(new XiDbOptTaskOptimizeGroupImp(context_, group_, epsilon_));
    const XiDbOptContext anyOrder(new XiDbOptContextImp(AnyOrder(), bound, false));
    Push(new XiDbOptTaskOptimizeGroupImp(anyOrder, group_, epsilon_));
    return;
  }
  group_->PushOptimizeInputsTasks(context_, epsilon_);
  if (required->GetKind() == XiDbOptPhysicalPropImp::kSorted && !inCircle) {
    const XiDbOptRule& sort = XiDbOptRuleSetImp::Get().RuleAt(XiDbOptRuleSetImp::kSortRule);
    if (sort)
      Push(new XiDbOptTaskApplyRuleImp(context_, sort, first, false, epsilon_, false));
  }
  if (!inCircle)
    group_->SetWinner(XiDbOptWinner(new XiDbOptWinnerImp(XiDbOptMultiExpr(), required, bound)));
}

// ExploreGroup -------------------------------------------------------------------------

void XiDbOptTaskExploreGroupImp::Perform() {
  if (group_->IsOptimized() || group_->IsExplored() || XiDbOptSearchSpaceImp::IsClosing())
    return;
  group_->SetExploring(true);
  group_->SetExplored(false);
  Push(new XiDbOptTaskOptimizeExpressionImp(context_, group_->GetFirstLogicalExpr(), true, epsilon_, true));
}

// OptimizeExpression -------------------------------------------------------------------

int32_t XiDbOptMoveImp::Compare(const XiDbOptMoveImp& other) const {
  if (promise_ != other.promise_)
    return promise_ > other.promise_ ? -1 : 1;
  const int32_t index = rule_->GetIndex();
  const int32_t otherIndex = other.rule_->GetIndex();
  if (index == otherIndex)
    return 0;
  return index > otherIndex ? -1 : 1;
}

void XiDbOptTaskOptimizeExpressionImp::Perform() {
  const XiDbOptOpImp& op = *expression_->GetOp();
  if (IsItem(op)) {
    Push(new XiDbOptTaskOptimizeInputsImp(context_, expression_, epsilon_, true));
    return;
  }
  const XiDbOptRuleSetImp& rules = XiDbOptRuleSetImp::Get();
  // On the stack: at most one move per rule.
  XiDbOptMove moves[XiDbOptRuleSetImp::kRuleCount];
  int32_t moveCount = 0;
  bool pruned = false;
  // The rules built, not applied yet, of the kind wanted and whose pattern
  // root fits the operator, walked from the highest number down.
  uint32_t candidates = rules.TopMatchMask(op) & ~expression_->GetRuleMask();
  if (explore_ != 0)
    candidates &= rules.GetTransformationMask();
  for (int32_t index = rules.Count() - 1; index >= 0; --index) {
    if ((candidates & (1u << index)) == 0)
      continue;
    const XiDbOptRule& rule = rules.RuleAt(index);
    const int32_t promise = rule->GetPromise(op, *context_);
    if (promise <= 0)
      continue;
    // A rule that cannot bind would only have marked itself applied.
    if (!rule->MayBind(*expression_)) {
      pruned = true;
      continue;
    }
    moves[moveCount++] = XiDbOptMove(new XiDbOptMoveImp(rule, promise));
  }
  if (moveCount == 0 && pruned && last_ != 0) {
    // The closing that the last pruned application would have done.
    last_ = 0;
    xidbopt::CloseApplications(*expression_->GetGroupPointer(), explore_ != 0, *context_->GetRequired());
    return;
  }
  std::stable_sort(moves, moves + moveCount,
                   [](const XiDbOptMove& a, const XiDbOptMove& b) { return a->Compare(*b) < 0; });
  for (int32_t move = 0; move < moveCount; ++move) {
    const bool last = last_ != 0;
    last_ = 0;
    moves[move]->GetRule()->PushApplyTasks(context_, expression_, explore_ != 0, epsilon_, last);
  }
}

// ApplyRule ----------------------------------------------------------------------------

XiDbOptTaskApplyRuleImp::~XiDbOptTaskApplyRuleImp() {
  if (last_ != 0)
    xidbopt::CloseApplications(*expression_->GetGroupPointer(), explore_ != 0, *context_->GetRequired());
}

void XiDbOptTaskApplyRuleImp::Perform() {
  const int32_t index = rule_->GetIndex();
  if (context_->IsDone() || !expression_->CanApplyRule(index))
    return;
  // Past the task limit no new logical alternative is made.
  if (XiDbOptSearchSpaceImp::IsClosing() && rule_->IsTransformation())
    return;
  XiDbOptBinder binder(expression_, rule_->GetPattern());
  while (binder.Advance()) {
    if (!rule_->MayRewrite(*expression_, binder))
      continue;
    const XiDbOptExpr before = binder.ExtractExpr();
    if (!rule_->Condition(*before, *expression_, *context_))
      continue;
    int32_t state = 0;
    do {
      const XiDbOptExpr after = rule_->NextSubstitute(*before, context_->GetRequired(), state);
      if (after)
        TakeSubstitute(*after);
    } while (state != 0);
  }
  expression_->MarkRuleApplied(index);
}

void XiDbOptTaskApplyRuleImp::TakeSubstitute(const XiDbOptExprImp& substitute) {
  XiDbOptGroup group = expression_->GetGroup();
  const XiDbOptMultiExpr made = expression_->CopyIn(substitute, group);
  if (!made)
    return; // the memo holds it already
  made->SetRuleMask(rule_->GetMask());
  const bool last = last_ != 0;
  last_ = 0;
  if (explore_ != 0)
    Push(new XiDbOptTaskOptimizeExpressionImp(context_, made, true, epsilon_, last));
  else if (made->GetOp()->IsKindOf(XiDbOptLogicalOpImp::StaticClassId()))
    Push(new XiDbOptTaskOptimizeExpressionImp(context_, made, false, epsilon_, last));
  else
    Push(new XiDbOptTaskOptimizeInputsImp(context_, made, epsilon_, last));
}
