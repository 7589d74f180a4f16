/*
 * Implements four rewrites of selections that the search tries through its ApplyRule task. For one
 * expression the calls run in the order MayBind, MayRewrite, Condition, NextSubstitute. The first
 * two test the memo directly, which avoids scheduling a useless application or extracting a
 * useless tree; Condition then decides on the extracted binding. NextSubstitute builds the
 * replacement from the parts of that binding. None of the four changes the state argument, so
 * ApplyRule's loop ends after one substitute per binding.
 */
#include "database/optimizer/XiDbOptSelectRules.h"

#include "database/optimizer/XiDbOptBinder.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"

XI_DEFINE_IDENTITY(XiDbOptRuleSelectSplitImp)
XI_DEFINE_IDENTITY(XiDbOptRuleSelectCombineImp)
XI_DEFINE_IDENTITY(XiDbOptRuleSelectCommuteImp)
XI_DEFINE_IDENTITY(XiDbOptRuleSelectThruEqjoinImp)

using xidbopt::In;
using xidbopt::PatternLeaf;
using xidbopt::PatternNode;

namespace {

constexpr int32_t kAnd = ExprOperatorIndex(XiExprOperator::And);

// Serves both for the patterns given to the constructors, where the inputs are leaves, and for the
// substitutes, where they are bound parts.
XiDbOptExpr Select(const XiDbOptExpr& relation, const XiDbOptExpr& predicate) {
  return PatternNode(new XiDbOptSelectOpImp(), relation, predicate);
}

XiDbOptExpr And(const XiDbOptExpr& a, const XiDbOptExpr& b) {
  return PatternNode(new XiDbOptComparisonOpImp(kAnd), a, b);
}

XiDbOptExpr Leaf(int32_t index) { return PatternLeaf(index); }

// Looks at the operator alone, so it serves both a memo expression in MayBind and an extracted
// tree in Condition. The kind test must come before the cast.
bool IsConjunction(const XiDbOptOpImp& predicate) {
  return predicate.IsKindOf(XiDbOptComparisonOpImp::StaticClassId()) &&
         static_cast<const XiDbOptComparisonOpImp&>(predicate).GetOpCode() == kAnd;
}

} // namespace

// SelectSplit --------------------------------------------------------------------------

XiDbOptRuleSelectSplitImp::XiDbOptRuleSelectSplitImp()
    : XiDbOptRuleImp(14, 3, Select(Leaf(0), And(Leaf(1), Leaf(2))), Select(Select(Leaf(0), Leaf(1)), Leaf(2)),
                     1u << 15) {}

// Called while OptimizeExpression collects its moves; false keeps the rule from being scheduled
// for this expression at all.
bool XiDbOptRuleSelectSplitImp::MayBind(const XiDbOptMultiExprImp& expression) const {
  if (!XiDbOptRuleImp::MayBind(expression))
    return false;
  if (expression.InputCount() < 2)
    return true;
  // Without an expression to inspect, the answer must stay true: the rule is then scheduled and
  // Condition tests the predicate that was actually bound. Returning false here could lose a valid
  // split.
  const XiDbOptMultiExpr predicate = xidbopt::ClosedGroupExpr(*expression.InputAt(1));
  return !predicate || IsConjunction(*predicate->GetOp());
}

bool XiDbOptRuleSelectSplitImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                          const XiDbOptContextImp&) const {
  // NextSubstitute takes both inputs of the predicate apart, which is a split of the filter only
  // if its root is an and; for a comparison such as x < y it would make x and y filters.
  return IsConjunction(*In(binding, 1)->GetOp());
}

// Select(T, a AND b) becomes Select(Select(T, a), b). Only the root and is taken apart: for (a AND
// b) AND c the inner select gets a AND b and the outer one c.
XiDbOptExpr XiDbOptRuleSelectSplitImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                      int32_t&) const {
  const XiDbOptExprImp& conjunction = *In(binding, 1);
  return Select(Select(In(binding, 0), In(conjunction, 0)), In(conjunction, 1));
}

// SelectCombine ------------------------------------------------------------------------

XiDbOptRuleSelectCombineImp::XiDbOptRuleSelectCombineImp()
    : XiDbOptRuleImp(15, 3, Select(Select(Leaf(0), Leaf(1)), Leaf(2)), Select(Leaf(0), And(Leaf(1), Leaf(2))),
                     1u << 14) {}

// Select(Select(T, a), b) becomes Select(T, a AND b). Input 0 of the binding is the inner select,
// so its relation and predicate are read from there, while the outer predicate is input 1 of the
// binding itself.
XiDbOptExpr XiDbOptRuleSelectCombineImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                        int32_t&) const {
  const XiDbOptExprImp& inner = *In(binding, 0);
  return Select(In(inner, 0), And(In(inner, 1), In(binding, 1)));
}

// SelectCommute ------------------------------------------------------------------------

XiDbOptRuleSelectCommuteImp::XiDbOptRuleSelectCommuteImp()
    : XiDbOptRuleImp(16, 3, Select(Select(Leaf(0), Leaf(1)), Leaf(2)), Select(Select(Leaf(0), Leaf(2)), Leaf(1))) {}

// Select(Select(T, a), b) becomes Select(Select(T, b), a). Swapping twice gives the starting
// expression again; CopyIn returns null for what the memo already holds, so TakeSubstitute pushes
// no further task for it.
XiDbOptExpr XiDbOptRuleSelectCommuteImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                        int32_t&) const {
  const XiDbOptExprImp& inner = *In(binding, 0);
  return Select(Select(In(inner, 0), In(binding, 1)), In(inner, 1));
}

// SelectThruEqjoin ---------------------------------------------------------------------

XiDbOptRuleSelectThruEqjoinImp::XiDbOptRuleSelectThruEqjoinImp()
    : XiDbOptRuleImp(18, 3, Select(PatternNode(new XiDbOptEqJoinOpImp(), Leaf(0), Leaf(1)), Leaf(2)),
                     PatternNode(new XiDbOptEqJoinOpImp(), Select(Leaf(0), Leaf(2)), Leaf(1))) {}

namespace {

//! Whether a select may move below the join onto its left input.
bool MayPushLeft(const XiDbOptOpImp& join, const XiDbOptLogicalProp& left, const XiDbOptMultiExpr& predicate) {
  // The cast relies on the caller passing an equality join, which both callers take from the
  // position where the rule's pattern has one. When right rows are kept, a filter below the join
  // would leave some of them unmatched yet still in the result, where the filter above would have
  // judged the joined row.
  if (static_cast<const XiDbOptEqJoinOpImp&>(join).GetJoinKind() == XiDbOptEqJoinOpImp::kKeepRight)
    return false;
  // Missing properties or a missing predicate expression count as not covered, so the select stays
  // where it is.
  return left && predicate && predicate->IsCoveredBy(*left);
}

} // namespace

bool XiDbOptRuleSelectThruEqjoinImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                               const XiDbOptContextImp&) const {
  const XiDbOptExprImp& join = *In(binding, 0);
  return MayPushLeft(*join.GetOp(), xidbopt::LeafProps(*In(join, 0)), xidbopt::LeafFirstExpr(*In(binding, 1)));
}

// Runs before ApplyRule extracts the binding, so a join that cannot take the select costs no tree
// building.
bool XiDbOptRuleSelectThruEqjoinImp::MayRewrite(const XiDbOptMultiExprImp& expression,
                                                const XiDbOptBinder& binder) const {
  const XiDbOptMultiExprImp* join = binder.InputExprAt(0);
  // With too little to judge by, the binding is let through and Condition makes the decision.
  if (!join || expression.InputCount() < 2)
    return true;
  return MayPushLeft(*join->GetOp(), join->InputAt(0)->GetLogicalProps(),
                     expression.InputAt(1)->GetFirstLogicalExpr());
}

// Select(EqJoin(L, R), p) becomes EqJoin(Select(L, p), R). The join operator is built anew from
// the matched one, and its extra condition has to be carried over along with the columns and kind,
// or the new join would not be equivalent to the old.
XiDbOptExpr XiDbOptRuleSelectThruEqjoinImp::NextSubstitute(const XiDbOptExprImp& binding,
                                                           const XiDbOptPhysicalProp&, int32_t&) const {
  const XiDbOptExprImp& join = *In(binding, 0);
  const auto& op = static_cast<const XiDbOptEqJoinOpImp&>(*join.GetOp());
  return PatternNode(
      new XiDbOptEqJoinOpImp(op.GetSharedLeftColumns(), op.GetSharedRightColumns(), op.GetJoinKind(),
                             op.GetCondition()),
      Select(In(join, 0), In(binding, 1)), In(join, 1));
}
