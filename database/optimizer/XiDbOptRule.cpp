/*
 * Supplies the default behaviour of optimizer rules, the one shared rule set, and helpers that
 * read the groups bound to a pattern's leaves. A rule's place in the set is its bit number in the
 * masks. TopMatchMask narrows the rules by the class of the root operator, MayBind rules out those
 * whose input groups cannot fit the pattern, and PushApplyTasks stacks the application together
 * with the explorations it depends on.
 */
#include "database/optimizer/XiDbOptRule.h"

#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbColumn.h"
#include "database/optimizer/XiDbOptImplementationRules.h"
#include "database/optimizer/XiDbOptJoinAggregateRules.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptScanJoinRules.h"
#include "database/optimizer/XiDbOptSelectRules.h"
#include "database/optimizer/XiDbOptTasks.h"

XI_DEFINE_IDENTITY(XiDbOptRuleImp)
XI_DEFINE_IDENTITY(XiDbOptRuleSetImp)

namespace xidbopt {

// The raw operator goes straight into a handle, so callers pass a freshly made one, as PatternLeaf
// does.
XiDbOptExpr PatternNode(XiDbOptOpImp* op, const XiDbOptExpr& a, const XiDbOptExpr& b) {
  return XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(op), a, b));
}

XiDbOptExpr PatternLeaf(int32_t index) { return PatternNode(new XiDbOptLeafOpImp(index)); }

// A leaf not bound to a group gives an empty handle, so test the result before reading figures
// from it.
XiDbOptLogicalProp LeafProps(const XiDbOptExprImp& leaf) {
  const XiDbOptGroup group = leaf.GetOp()->GetLeafGroup();
  return group ? group->GetLogicalProps() : XiDbOptLogicalProp();
}

XiDbOptMultiExpr LeafFirstExpr(const XiDbOptExprImp& leaf) {
  const XiDbOptGroup group = leaf.GetOp()->GetLeafGroup();
  return group ? group->GetFirstLogicalExpr() : XiDbOptMultiExpr();
}

XiDbOptMultiExpr ClosedGroupExpr(const XiDbOptGroupImp& group) {
  // No rule's substitute has a table read or a predicate at its root, and
  // only a substitute's root joins an existing group: these groups keep the
  // one logical expression they were made with.
  return group.IsClosed() ? group.GetFirstLogicalExpr() : XiDbOptMultiExpr();
}

// These are the kinds whose groups keep a single logical expression; MayBind relies on this list
// agreeing with the groups that report themselves closed.
bool IsClosedKind(const XiDbOptOpImp& op) {
  return op.IsKindOf(XiDbOptGetOpImp::StaticClassId()) || op.IsKindOf(XiDbOptItemOpImp::StaticClassId());
}

// Judged by the group's first logical expression alone; an aggregate further down its list is not
// noticed.
bool IsAggregateLeaf(const XiDbOptExprImp& leaf) {
  const XiDbOptMultiExpr first = LeafFirstExpr(leaf);
  return first && first->GetOp() && first->GetOp()->IsKindOf(XiDbOptAggregateOpImp::StaticClassId());
}

const XiDbRowGroupImp* RowGroupOf(const XiDbOptGroupImp* group) {
  while (group) {
    const XiDbOptMultiExpr first = group->GetFirstLogicalExpr();
    if (!first)
      return nullptr;
    if (first->GetOp()->IsKindOf(XiDbOptGetOpImp::StaticClassId()))
      return static_cast<const XiDbOptGetOpImp&>(*first->GetOp()).GetRowGroup();
    // Descends through the first input only: for a join of A and B the answer is A's row group.
    // The walk ends with null at an operator that has no inputs and is not a table read.
    group = first->GetArity() > 0 ? first->InputAt(0) : nullptr;
  }
  return nullptr;
}

bool HoldsText(const XiDbRowGroupImp& rowGroup, const XiDbOptPositionList& columns) {
  for (int32_t index = 0; index < columns.Count(); ++index) {
    const XiDbColumn column = rowGroup.GetColumn(**columns.SlotAt(index));
    const XiValue value = column ? column->GetValue() : XiValue();
    // A column that is missing or has no value counts as a number, so it never makes the answer
    // true.
    const XiTypeCode code = value ? value->GetTypeCode() : XiTypeCode::LongInt;
    if (code == XiTypeCode::String || code == XiTypeCode::VarString)
      return true;
  }
  return false;
}

} // namespace xidbopt

int32_t XiDbOptRuleImp::GetPromise(const XiDbOptOpImp&, const XiDbOptContextImp&) const {
  return IsTransformation() ? 1 : 3;
}

bool XiDbOptRuleImp::Condition(const XiDbOptExprImp&, const XiDbOptMultiExprImp&, const XiDbOptContextImp&) const {
  return true;
}

bool XiDbOptRuleImp::MayRewrite(const XiDbOptMultiExprImp&, const XiDbOptBinder&) const { return true; }

bool XiDbOptRuleImp::MatchesTop(const XiDbOptOpImp& op) const {
  // The class must be identical; an operator of a derived class does not match. The masks of the
  // rule set are keyed by class in the same way, so the two tests have to change together.
  return topIsLeaf_ || pattern_->GetOp()->ClassId() == op.ClassId();
}

bool XiDbOptRuleImp::IsTransformation() const { return transformation_; }

// False is final, while true only means that a binding has not been ruled out. The test reads the
// input groups as they stand and explores nothing.
bool XiDbOptRuleImp::MayBind(const XiDbOptMultiExprImp& expression) const {
  if (topIsLeaf_)
    return true;
  for (int32_t index = 0; index < pattern_->InputCount() && index < expression.InputCount(); ++index) {
    const XiDbOptOpImp& sub = *pattern_->InputAt(index)->GetOp();
    if (sub.IsKindOf(XiDbOptLeafOpImp::StaticClassId()))
      continue;
    // A join below the pattern's root binds only in a group that may hold one.
    if (sub.IsKindOf(XiDbOptEqJoinOpImp::StaticClassId()) && !expression.InputAt(index)->MayHoldJoin())
      return false;
    const XiDbOptMultiExpr only = xidbopt::ClosedGroupExpr(*expression.InputAt(index));
    if (!only) {
      // A table read or a predicate is only ever the first expression of its own group.
      if (xidbopt::IsClosedKind(sub))
        return false;
      continue;
    }
    // The closed group will offer no other expression, so a different input count or an unrelated
    // class settles the matter.
    if (only->GetArity() != sub.GetArity() || !sub.IsKindOf(only->GetOp()->ClassId()))
      return false;
  }
  return true;
}

void XiDbOptRuleImp::PushApplyTasks(const XiDbOptContext& context, const XiDbOptMultiExpr& expression, bool explore,
                                    const XiDbOptCost& epsilon, bool last) const {
  // Pushed first so that it runs last. For a pattern join(join(L0, L1), L2) the exploration of
  // input 0 lands on top of it and fills that group with alternatives before the rule binds; L2
  // needs none.
  XiDbOptSearchSpaceImp::PushTask(XiDbOptTask(
      new XiDbOptTaskApplyRuleImp(context, XiDbOptRule(const_cast<XiDbOptRuleImp*>(this)), expression, explore,
                                  epsilon, last)));
  if (topIsLeaf_)
    return;
  // On a stack the explorations run before the application, the first input's first.
  for (int32_t index = pattern_->InputCount() - 1; index >= 0; --index) {
    // A pattern node without inputs does not look inside the group's alternatives for a deeper
    // match, so it calls for no exploration.
    if (pattern_->InputAt(index)->InputCount() == 0)
      continue;
    const XiDbOptGroup group = expression->GetInputGroup(index);
    // A group explored or optimized already stays so: its exploration would end at once.
    if (!group->IsExploring() && !group->IsExplored() && !group->IsOptimized())
      XiDbOptSearchSpaceImp::PushTask(XiDbOptTask(new XiDbOptTaskExploreGroupImp(context, group, epsilon)));
  }
}

XiDbOptRuleSetImp::XiDbOptRuleSetImp() {
  // The order fixes each rule's number: the first entry is bit 0, and the commute rule for joins,
  // eighth in the list, is bit 7. Moving an entry changes the meaning of every mask bit after it.
  XiDbOptRule made[kRuleCount] = {
      XiDbOptRule(new XiDbOptRuleGetToFileScanImp()),
      XiDbOptRule(new XiDbOptRuleSelectToFilterImp()),
      XiDbOptRule(new XiDbOptRuleToPhysicalProjectImp()),
      XiDbOptRule(new XiDbOptRuleEqToLoopsIndexImp()),
      XiDbOptRule(new XiDbOptRuleEqToMergeImp()),
      XiDbOptRule(new XiDbOptRuleEqToLoopsImp()),
      XiDbOptRule(new XiDbOptRuleSortImp()),
      XiDbOptRule(new XiDbOptRuleEqjoinCommuteImp()),
      XiDbOptRule(new XiDbOptRuleEqjoinLtoRImp()),
      XiDbOptRule(new XiDbOptRuleEqjoinRtoLImp()),
      XiDbOptRule(new XiDbOptRuleExchangeImp()),
      XiDbOptRule(new XiDbOptRuleToHashDuplicatesImp()),
      XiDbOptRule(new XiDbOptRuleAlToHglImp()),
      XiDbOptRule(new XiDbOptRuleAggThruEqjoinImp()),
      XiDbOptRule(new XiDbOptRuleSelectSplitImp()),
      XiDbOptRule(new XiDbOptRuleSelectCombineImp()),
      XiDbOptRule(new XiDbOptRuleSelectCommuteImp()),
      XiDbOptRule(new XiDbOptRuleSelectToIndexedImp()),
      XiDbOptRule(new XiDbOptRuleSelectThruEqjoinImp()),
  };
  for (const XiDbOptRule& rule : made)
    rules_.Append(rule);
  for (int32_t index = 0; index < rules_.Count(); ++index) {
    const XiDbOptRule& rule = RuleAt(index);
    // An empty slot sets no bits but keeps its number, so the rules behind it do not shift.
    if (!rule)
      continue;
    // The masks have 32 bits, so the set can hold at most 32 rules.
    const uint32_t bit = 1u << index;
    if (rule->IsTransformation())
      transformationMask_ |= bit;
    const XiDbOptOpImp& top = *rule->GetPattern()->GetOp();
    if (top.IsKindOf(XiDbOptLeafOpImp::StaticClassId())) {
      // A leaf at the root matches any operator, so these rules go into one common mask instead of
      // an entry for each class.
      leafTopMask_ |= bit;
      continue;
    }
    const size_t word = top.ClassId().Word();
    // The table is indexed by class word and grows on demand: word 5 on a table of 3 entries
    // extends it to 6, and the zeros filled in match no rule.
    if (topMasks_.size() <= word)
      topMasks_.resize(word + 1, 0);
    topMasks_[word] |= bit;
  }
}

uint32_t XiDbOptRuleSetImp::TopMatchMask(const XiDbOptOpImp& op) const {
  const size_t word = op.ClassId().Word();
  // A class word past the table's end belongs to no rule's root, which leaves only the leaf-topped
  // rules.
  return leafTopMask_ | (word < topMasks_.size() ? topMasks_[word] : 0);
}

const XiDbOptRuleSetImp& XiDbOptRuleSetImp::Get() {
  // Built on the first call, exactly once even if threads race for it, and handed out as const
  // from then on.
  static const XiDbOptRuleSet ruleSet(new XiDbOptRuleSetImp());
  return *ruleSet;
}
