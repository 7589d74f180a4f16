#include "database/optimizer/XiDbOptScanJoinRules.h"

#include "database/optimizer/XiDbOptBinder.h"
#include "database/optimizer/XiDbOptJoinRuleSupport.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptPhysicalOps.h"

XI_DEFINE_IDENTITY(XiDbOptRuleGetToFileScanImp)
XI_DEFINE_IDENTITY(XiDbOptRuleEqToLoopsIndexImp)
XI_DEFINE_IDENTITY(XiDbOptRuleEqToMergeImp)
XI_DEFINE_IDENTITY(XiDbOptRuleEqToLoopsImp)
XI_DEFINE_IDENTITY(XiDbOptRuleEqjoinCommuteImp)
XI_DEFINE_IDENTITY(XiDbOptRuleEqjoinLtoRImp)
XI_DEFINE_IDENTITY(XiDbOptRuleEqjoinRtoLImp)

using xidbopt::Has;
using xidbopt::In;
using xidbopt::Join;
using xidbopt::JoinOf;
using xidbopt::PatternLeaf;
using xidbopt::PatternNode;

namespace {

constexpr uint32_t kCommuteMask = (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10);
constexpr uint32_t kAssociateMask = (1u << 8) | (1u << 9) | (1u << 10);
constexpr int32_t kInner = XiDbOptEqJoinOpImp::kInner;
constexpr int32_t kKeepLeft = XiDbOptEqJoinOpImp::kKeepLeft;
constexpr int32_t kKeepRight = XiDbOptEqJoinOpImp::kKeepRight;

//! Whether regrouping A j1 (B j2 C) and (A j1 B) j2 C into each other keeps
//! the rows, given the kind of j1 (the join of A with the rest) and of j2 (the
//! join that brings in C), whichever of the two is on top. j1 must be inner:
//! (A keep-left B) inner C drops the A records without partner that
//! A keep-left (B inner C) keeps. j2 may keep its left rows when every
//! equality of the top join links B to its neighbour: (A inner B) keep-left C
//! equals A inner (B keep-left C). Two joins keeping left rows do not regroup
//! (a null of B would match a null of C), and rows kept on the right never do.
bool KindsAllow(int32_t firstKind, int32_t secondKind, bool allReachMiddle) {
  if (firstKind != kInner)
    return false;
  if (secondKind == kInner)
    return true;
  return secondKind == kKeepLeft && allReachMiddle;
}

//! Whether the top join's equalities may move onto the new join over the
//! middle input: at least one of `sideColumns` (the top join's columns on the
//! middle input's side) is the middle input's, and the kinds allow it for how
//! many are. `topBringsLast` tells the rule: left to right the top join brings
//! in the last input, right to left the low one does.
bool MayAssociate(const XiDbOptEqJoinOpImp& top, const XiDbOptEqJoinOpImp& low, const XiDbOptLogicalProp& middle,
                  const XiDbOptPositionList& sideColumns, bool topBringsLast) {
  // A join's condition on its pairs may read any input below it: regrouped,
  // it would test pairs of other inputs.
  if (top.GetCondition() || low.GetCondition())
    return false;
  int32_t reaching = 0;
  for (int32_t index = 0; index < sideColumns.Count(); ++index)
    reaching += Has(middle, **sideColumns.SlotAt(index)) ? 1 : 0;
  const int32_t firstKind = topBringsLast ? low.GetJoinKind() : top.GetJoinKind();
  const int32_t secondKind = topBringsLast ? top.GetJoinKind() : low.GetJoinKind();
  return reaching > 0 && KindsAllow(firstKind, secondKind, reaching == sideColumns.Count());
}

//! The equalities of both joins, split between the new inner join (the top
//! equalities whose column on the middle input's side, the right one when
//! `byRight`, the middle input carries) and the new outer join (the low join's
//! and the rest).
struct AssociatedEqualities {
  XiDbOptPositionList innerLeft{10}, innerRight{10}, outerLeft{10}, outerRight{10};

  AssociatedEqualities(const XiDbOptEqJoinOpImp& top, const XiDbOptEqJoinOpImp& low,
                       const XiDbOptLogicalProp& middle, bool byRight) {
    xidbopt::AppendAll(outerLeft, low.GetLeftColumns());
    xidbopt::AppendAll(outerRight, low.GetRightColumns());
    const XiDbOptPositionList& lefts = top.GetLeftColumns();
    const XiDbOptPositionList& rights = top.GetRightColumns();
    for (int32_t index = 0; index < lefts.Count() && index < rights.Count(); ++index) {
      const bool inner = Has(middle, **(byRight ? rights : lefts).SlotAt(index));
      (inner ? innerLeft : outerLeft).Append(*lefts.SlotAt(index));
      (inner ? innerRight : outerRight).Append(*rights.SlotAt(index));
    }
  }
};

//! A join node of the substitute.
XiDbOptExpr NewJoin(const XiDbOptPositionList& left, const XiDbOptPositionList& right, int32_t kind,
                    const XiDbOptExpr& a, const XiDbOptExpr& b, const XiExpr& condition = XiExpr()) {
  return PatternNode(new XiDbOptEqJoinOpImp(left, right, kind, condition), a, b);
}

} // namespace

// GetToFileScan ------------------------------------------------------------------------

XiDbOptRuleGetToFileScanImp::XiDbOptRuleGetToFileScanImp()
    : XiDbOptRuleImp(0, 0, PatternNode(new XiDbOptGetOpImp()),
                     PatternNode(new XiDbOptFileScanOpImp(XiDbTable(), 0, 0))) {}

int32_t XiDbOptRuleGetToFileScanImp::GetPromise(const XiDbOptOpImp&, const XiDbOptContextImp&) const { return 5; }

XiDbOptExpr XiDbOptRuleGetToFileScanImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                        int32_t& state) const {
  const auto& get = static_cast<const XiDbOptGetOpImp&>(*binding.GetOp());
  const int32_t indexes = get.GetTable() ? get.GetTable()->GetIndexCount() : 0;
  const int32_t index = state;
  state = index + 1 >= indexes ? 0 : index + 1;
  return PatternNode(new XiDbOptFileScanOpImp(get.GetTable(), get.GetRowIndex(), index));
}

// EqToLoopsIndex -----------------------------------------------------------------------

XiDbOptRuleEqToLoopsIndexImp::XiDbOptRuleEqToLoopsIndexImp()
    : XiDbOptRuleImp(3, 1, PatternNode(new XiDbOptEqJoinOpImp(), PatternLeaf(0), PatternNode(new XiDbOptGetOpImp())),
                     PatternNode(new XiDbOptLoopsIndexJoinOpImp(), PatternLeaf(0))) {}

int32_t XiDbOptRuleEqToLoopsIndexImp::MatchedPrefix(const XiDbIndexImp& index, const XiDbOptPositionList& rightColumns,
                                                    int32_t rowIndex) {
  int32_t count = 0;
  for (; count < index.FieldCount(); ++count) {
    const XiDbField& field = index.IndexFieldAt(count).GetField();
    if (!field || !xidbopt::ListHasPosition(rightColumns, XiDbArrayPositionImp(rowIndex, field->GetPosition())))
      break;
  }
  return count;
}

bool XiDbOptRuleEqToLoopsIndexImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                             const XiDbOptContextImp&) const {
  const XiDbOptEqJoinOpImp& join = JoinOf(binding);
  const auto& get = static_cast<const XiDbOptGetOpImp&>(*In(binding, 1)->GetOp());
  if (join.GetRightColumns().Count() == 0 || join.GetJoinKind() == kKeepRight || !get.GetTable() ||
      xidbopt::IsAggregateLeaf(*In(binding, 0)))
    return false;
  // An index led by join columns serves the probe, whatever fields follow
  // them: the search compares the leading ones and the hits come in its order.
  for (int32_t index = 0; index < get.GetTable()->GetIndexCount(); ++index) {
    if (MatchedPrefix(*get.GetTable()->IndexAt(index), join.GetRightColumns(), get.GetRowIndex()) > 0)
      return true;
  }
  return false;
}

XiDbOptExpr XiDbOptRuleEqToLoopsIndexImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                         int32_t&) const {
  const XiDbOptEqJoinOpImp& join = JoinOf(binding);
  const auto& get = static_cast<const XiDbOptGetOpImp&>(*In(binding, 1)->GetOp());
  XiDbIndex best;
  int32_t bestCount = 0;
  for (int32_t index = 0; index < get.GetTable()->GetIndexCount(); ++index) {
    const XiDbIndex candidate = get.GetTable()->IndexAt(index);
    const int32_t count = MatchedPrefix(*candidate, join.GetRightColumns(), get.GetRowIndex());
    if (count <= bestCount)
      continue;
    best = candidate;
    bestCount = count;
    if (count == join.GetRightColumns().Count())
      break;
  }
  return PatternNode(new XiDbOptLoopsIndexJoinOpImp(get.GetTable(), get.GetRowIndex(), best,
                                                    join.GetSharedLeftColumns(), join.GetSharedRightColumns(),
                                                    join.GetJoinKind() == kKeepLeft, join.GetCondition()),
                     In(binding, 0));
}

// EqToMerge ----------------------------------------------------------------------------

XiDbOptRuleEqToMergeImp::XiDbOptRuleEqToMergeImp()
    : XiDbOptRuleImp(4, 2, Join(PatternLeaf(0), PatternLeaf(1)),
                     PatternNode(new XiDbOptMergeJoinOpImp(), PatternLeaf(0), PatternLeaf(1))) {}

int32_t XiDbOptRuleEqToMergeImp::GetPromise(const XiDbOptOpImp& op, const XiDbOptContextImp&) const {
  if (!op.IsKindOf(XiDbOptEqJoinOpImp::StaticClassId()))
    return 0;
  return static_cast<const XiDbOptEqJoinOpImp&>(op).GetLeftColumns().Count() > 0 ? 4 : 0;
}

bool XiDbOptRuleEqToMergeImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp& expression,
                                        const XiDbOptContextImp&) const {
  // Groups moved below the join answer at their own positions, not at the
  // join columns': only the loops join finds them (see EqToLoops).
  if (xidbopt::IsAggregateLeaf(*In(binding, 0)) || xidbopt::IsAggregateLeaf(*In(binding, 1)))
    return false;
  const XiDbRowGroupImp* rowGroup = xidbopt::RowGroupOf(expression.GetGroupPointer());
  if (!rowGroup)
    return true;
  const XiDbOptEqJoinOpImp& join = JoinOf(binding);
  return !xidbopt::HoldsText(*rowGroup, join.GetLeftColumns()) && !xidbopt::HoldsText(*rowGroup, join.GetRightColumns());
}

XiDbOptExpr XiDbOptRuleEqToMergeImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                    int32_t&) const {
  const XiDbOptEqJoinOpImp& join = JoinOf(binding);
  return PatternNode(new XiDbOptMergeJoinOpImp(join.GetSharedLeftColumns(), join.GetSharedRightColumns(),
                                               join.GetJoinKind(), join.GetCondition()),
                     In(binding, 0), In(binding, 1));
}

// EqToLoops ----------------------------------------------------------------------------

XiDbOptRuleEqToLoopsImp::XiDbOptRuleEqToLoopsImp()
    : XiDbOptRuleImp(5, 2, Join(PatternLeaf(0), PatternLeaf(1)),
                     PatternNode(new XiDbOptLoopsJoinOpImp(), PatternLeaf(0), PatternLeaf(1))) {}

bool XiDbOptRuleEqToLoopsImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                        const XiDbOptContextImp&) const {
  if (xidbopt::IsAggregateLeaf(*In(binding, 0)))
    return false;
  return !xidbopt::IsAggregateLeaf(*In(binding, 1)) || JoinOf(binding).GetJoinKind() == kInner;
}

XiDbOptExpr XiDbOptRuleEqToLoopsImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                    int32_t&) const {
  const XiDbOptEqJoinOpImp& join = JoinOf(binding);
  return PatternNode(new XiDbOptLoopsJoinOpImp(join.GetSharedLeftColumns(), join.GetSharedRightColumns(),
                                               join.GetJoinKind(), xidbopt::IsAggregateLeaf(*In(binding, 1)),
                                               join.GetCondition()),
                     In(binding, 0), In(binding, 1));
}

// EqjoinCommute ------------------------------------------------------------------------

XiDbOptRuleEqjoinCommuteImp::XiDbOptRuleEqjoinCommuteImp()
    : XiDbOptRuleImp(7, 2, Join(PatternLeaf(0), PatternLeaf(1)), Join(PatternLeaf(1), PatternLeaf(0)), kCommuteMask) {}

XiDbOptExpr XiDbOptRuleEqjoinCommuteImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                        int32_t&) const {
  const XiDbOptEqJoinOpImp& join = JoinOf(binding);
  const int32_t kind = join.GetJoinKind() == kKeepLeft ? kKeepRight
                       : join.GetJoinKind() == kKeepRight ? kKeepLeft
                                                          : kInner;
  // The condition tests a pair by its values, whichever side each comes from.
  return PatternNode(new XiDbOptEqJoinOpImp(join.GetSharedRightColumns(), join.GetSharedLeftColumns(), kind,
                                            join.GetCondition()),
                     In(binding, 1), In(binding, 0));
}

// EqjoinLtoR ---------------------------------------------------------------------------

XiDbOptRuleEqjoinLtoRImp::XiDbOptRuleEqjoinLtoRImp()
    : XiDbOptRuleImp(8, 3, Join(Join(PatternLeaf(0), PatternLeaf(1)), PatternLeaf(2)),
                     Join(PatternLeaf(0), Join(PatternLeaf(1), PatternLeaf(2))), kAssociateMask) {}

int32_t XiDbOptRuleEqjoinLtoRImp::GetPromise(const XiDbOptOpImp&, const XiDbOptContextImp&) const { return 2; }

bool XiDbOptRuleEqjoinLtoRImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                         const XiDbOptContextImp&) const {
  const XiDbOptEqJoinOpImp& top = JoinOf(binding);
  const XiDbOptEqJoinOpImp& low = JoinOf(*In(binding, 0));
  const XiDbOptLogicalProp middle = xidbopt::LeafProps(*In(*In(binding, 0), 1));
  return MayAssociate(top, low, middle, top.GetLeftColumns(), true);
}

bool XiDbOptRuleEqjoinLtoRImp::MayRewrite(const XiDbOptMultiExprImp& expression, const XiDbOptBinder& binder) const {
  const XiDbOptMultiExprImp* low = binder.InputExprAt(0);
  if (!low)
    return true;
  const XiDbOptEqJoinOpImp& top = JoinOf(expression);
  return MayAssociate(top, JoinOf(*low), low->InputAt(1)->GetLogicalProps(), top.GetLeftColumns(), true);
}

XiDbOptExpr XiDbOptRuleEqjoinLtoRImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                     int32_t&) const {
  const XiDbOptEqJoinOpImp& top = JoinOf(binding);
  const XiDbOptExprImp& lowNode = *In(binding, 0);
  const XiDbOptEqJoinOpImp& low = JoinOf(lowNode);
  const XiDbOptLogicalProp middle = xidbopt::LeafProps(*In(lowNode, 1));
  const AssociatedEqualities split(top, low, middle, false);
  const XiDbOptExpr inner =
      NewJoin(split.innerLeft, split.innerRight, top.GetJoinKind(), In(lowNode, 1), In(binding, 1));
  return NewJoin(split.outerLeft, split.outerRight, low.GetJoinKind(), In(lowNode, 0), inner);
}

// EqjoinRtoL ---------------------------------------------------------------------------

XiDbOptRuleEqjoinRtoLImp::XiDbOptRuleEqjoinRtoLImp()
    : XiDbOptRuleImp(9, 3, Join(PatternLeaf(0), Join(PatternLeaf(1), PatternLeaf(2))),
                     Join(Join(PatternLeaf(0), PatternLeaf(1)), PatternLeaf(2)), kAssociateMask) {}

bool XiDbOptRuleEqjoinRtoLImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                         const XiDbOptContextImp&) const {
  const XiDbOptEqJoinOpImp& top = JoinOf(binding);
  const XiDbOptEqJoinOpImp& low = JoinOf(*In(binding, 1));
  const XiDbOptLogicalProp middle = xidbopt::LeafProps(*In(*In(binding, 1), 0));
  return MayAssociate(top, low, middle, top.GetRightColumns(), false);
}

bool XiDbOptRuleEqjoinRtoLImp::MayRewrite(const XiDbOptMultiExprImp& expression, const XiDbOptBinder& binder) const {
  const XiDbOptMultiExprImp* low = binder.InputExprAt(1);
  if (!low)
    return true;
  const XiDbOptEqJoinOpImp& top = JoinOf(expression);
  return MayAssociate(top, JoinOf(*low), low->InputAt(0)->GetLogicalProps(), top.GetRightColumns(), false);
}

XiDbOptExpr XiDbOptRuleEqjoinRtoLImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                     int32_t&) const {
  const XiDbOptEqJoinOpImp& top = JoinOf(binding);
  const XiDbOptExprImp& lowNode = *In(binding, 1);
  const XiDbOptEqJoinOpImp& low = JoinOf(lowNode);
  const XiDbOptLogicalProp middle = xidbopt::LeafProps(*In(lowNode, 0));
  const AssociatedEqualities split(top, low, middle, true);
  const XiDbOptExpr inner =
      NewJoin(split.innerLeft, split.innerRight, top.GetJoinKind(), In(binding, 0), In(lowNode, 0));
  return NewJoin(split.outerLeft, split.outerRight, low.GetJoinKind(), inner, In(lowNode, 1));
}
