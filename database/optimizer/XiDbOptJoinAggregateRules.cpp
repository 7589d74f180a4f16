/*
 * Rewrites inner equality joins into other logical shapes: one rule regroups a join of two joins,
 * the other moves an aggregate below a join. Each rule first tests which side of the join the
 * columns come from, using the logical properties of the bound leaves, and NextSubstitute then
 * builds new operators over those same leaves. NextSubstitute does not repeat the tests, so it
 * relies on Condition having accepted the binding. Both rules refuse joins that are not inner or
 * that carry a condition on their pairs, as the new joins are built as inner ones and without such
 * a condition.
 */
#include "database/optimizer/XiDbOptJoinAggregateRules.h"

#include "database/optimizer/XiDbOptBinder.h"
#include "database/optimizer/XiDbOptJoinRuleSupport.h"
#include "database/optimizer/XiDbOptLogicalOps.h"

XI_DEFINE_IDENTITY(XiDbOptRuleExchangeImp)
XI_DEFINE_IDENTITY(XiDbOptRuleAggThruEqjoinImp)

using xidbopt::Has;
using xidbopt::In;
using xidbopt::Join;
using xidbopt::JoinOf;
using xidbopt::PatternLeaf;
using xidbopt::PatternNode;

namespace {

// Bits 7 to 10, together 0x780, which both rules pass to their base class. The exchange's own
// number, 10, is among them; the aggregate rule's number, 13, is not.
constexpr uint32_t kJoinOrderRules = (1u << 7) | (1u << 8) | (1u << 9) | (1u << 10);

//! The four bound leaves and the three joins of an exchange binding.
struct Exchange {
  // The properties are read through e1 to e4, so those members must stay declared before p1 to p4:
  // members are initialised in order of declaration, not in the order written here.
  explicit Exchange(const XiDbOptExprImp& binding)
      : top(JoinOf(binding)), left(JoinOf(*In(binding, 0))), right(JoinOf(*In(binding, 1))),
        e1(In(*In(binding, 0), 0)), e2(In(*In(binding, 0), 1)), e3(In(*In(binding, 1), 0)),
        e4(In(*In(binding, 1), 1)), p1(xidbopt::LeafProps(*e1)), p2(xidbopt::LeafProps(*e2)),
        p3(xidbopt::LeafProps(*e3)), p4(xidbopt::LeafProps(*e4)) {}

  // References into the binding, so an Exchange must not outlive the expression it was made from.
  const XiDbOptEqJoinOpImp& top;
  const XiDbOptEqJoinOpImp& left;  //!< J1 over E1, E2
  const XiDbOptEqJoinOpImp& right; //!< J2 over E3, E4
  XiDbOptExpr e1, e2, e3, e4;
  XiDbOptLogicalProp p1, p2, p3, p4;
};

//! The exchange's test: three inner joins without conditions on their pairs,
//! and the top join links E1 with E3 and E2 with E4 (p1 to p4 their properties).
bool MayExchange(const XiDbOptEqJoinOpImp& top, const XiDbOptEqJoinOpImp& left, const XiDbOptEqJoinOpImp& right,
                 const XiDbOptLogicalProp& p1, const XiDbOptLogicalProp& p2, const XiDbOptLogicalProp& p3,
                 const XiDbOptLogicalProp& p4) {
  constexpr int32_t kInner = XiDbOptEqJoinOpImp::kInner;
  if (top.GetJoinKind() != kInner || left.GetJoinKind() != kInner || right.GetJoinKind() != kInner)
    return false;
  // A join's condition on its pairs reads the inputs below it, which the exchange regroups.
  if (top.GetCondition() || left.GetCondition() || right.GetCondition())
    return false;
  const XiDbOptPositionList& lefts = top.GetLeftColumns();
  const XiDbOptPositionList& rights = top.GetRightColumns();
  bool seen13 = false;
  bool seen24 = false;
  // One pair of each kind is required, because E1 with E3 and E2 with E4 become joins of their own
  // and would have no columns to join on otherwise. The pairs may come in either order, and the
  // scan stops as soon as both kinds have been seen.
  for (int32_t index = 0; index < lefts.Count() && index < rights.Count(); ++index) {
    const XiDbArrayPositionImp& l = **lefts.SlotAt(index);
    const XiDbArrayPositionImp& r = **rights.SlotAt(index);
    if (Has(p1, l) && Has(p3, r)) {
      if (seen24)
        return true;
      seen13 = true;
    }
    if (Has(p2, l) && Has(p4, r)) {
      if (seen13)
        return true;
      seen24 = true;
    }
  }
  return false;
}

} // namespace

// Exchange -----------------------------------------------------------------------------

XiDbOptRuleExchangeImp::XiDbOptRuleExchangeImp()
    : XiDbOptRuleImp(10, 4, Join(Join(PatternLeaf(0), PatternLeaf(1)), Join(PatternLeaf(2), PatternLeaf(3))),
                     Join(Join(PatternLeaf(0), PatternLeaf(2)), Join(PatternLeaf(1), PatternLeaf(3))),
                     kJoinOrderRules) {}

bool XiDbOptRuleExchangeImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                       const XiDbOptContextImp&) const {
  const Exchange x(binding);
  return MayExchange(x.top, x.left, x.right, x.p1, x.p2, x.p3, x.p4);
}

// Makes the same test as Condition, but on the expressions the binder currently holds for the two
// inputs, with the properties taken from their input groups and no Exchange built.
bool XiDbOptRuleExchangeImp::MayRewrite(const XiDbOptMultiExprImp& expression, const XiDbOptBinder& binder) const {
  const XiDbOptMultiExprImp* left = binder.InputExprAt(0);
  const XiDbOptMultiExprImp* right = binder.InputExprAt(1);
  // With an input expression not available nothing can be ruled out yet, so the answer is yes and
  // the decision is left to Condition.
  if (!left || !right)
    return true;
  return MayExchange(JoinOf(expression), JoinOf(*left), JoinOf(*right), left->InputAt(0)->GetLogicalProps(),
                     left->InputAt(1)->GetLogicalProps(), right->InputAt(0)->GetLogicalProps(),
                     right->InputAt(1)->GetLogicalProps());
}

XiDbOptExpr XiDbOptRuleExchangeImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                   int32_t&) const {
  const Exchange x(binding);
  XiDbOptPositionList left13(10), right13(10), left24(10), right24(10), topLeft(10), topRight(10);
  // The old lower joins now link the two new ones. J1 paired E1 with E2 and J2 paired E3 with E4;
  // E1 and E3 go under the new left input, E2 and E4 under the right, so both lists keep their
  // sides. Left and right must be appended in the same order, since columns pair up by index.
  xidbopt::AppendAll(topLeft, x.left.GetLeftColumns());
  xidbopt::AppendAll(topLeft, x.right.GetLeftColumns());
  xidbopt::AppendAll(topRight, x.left.GetRightColumns());
  xidbopt::AppendAll(topRight, x.right.GetRightColumns());
  const XiDbOptPositionList& lefts = x.top.GetLeftColumns();
  const XiDbOptPositionList& rights = x.top.GetRightColumns();
  for (int32_t index = 0; index < lefts.Count() && index < rights.Count(); ++index) {
    const XiDbArrayPosition& l = *lefts.SlotAt(index);
    const XiDbArrayPosition& r = *rights.SlotAt(index);
    // Sorts the old top pairs by the leaves they link. With E1.a = E3.c, E2.b = E4.d and E2.x =
    // E3.y, the first goes to the new left join, the second to the new right join, and the third
    // stays on top as E3.y = E2.x.
    if (Has(x.p1, *l) && Has(x.p3, *r)) {
      left13.Append(l);
      right13.Append(r);
    } else if (Has(x.p2, *l) && Has(x.p4, *r)) {
      left24.Append(l);
      right24.Append(r);
    } else if (Has(x.p2, *l) && Has(x.p3, *r)) {
      // E2 now lies under the new top join's right input and E3 under its
      // left one: the pair turns round so each column is on its own side.
      topLeft.Append(r);
      topRight.Append(l);
    } else {
      // What remains, such as E1 with E4, already has its columns on the proper sides of the new
      // top join.
      topLeft.Append(l);
      topRight.Append(r);
    }
  }
  constexpr int32_t kInner = XiDbOptEqJoinOpImp::kInner;
  // The bound leaves are reused as they are; only the three join operators are new.
  const XiDbOptExpr join13 = PatternNode(new XiDbOptEqJoinOpImp(left13, right13, kInner), x.e1, x.e3);
  const XiDbOptExpr join24 = PatternNode(new XiDbOptEqJoinOpImp(left24, right24, kInner), x.e2, x.e4);
  return PatternNode(new XiDbOptEqJoinOpImp(topLeft, topRight, kInner), join13, join24);
}

// AggThruEqjoin ------------------------------------------------------------------------

XiDbOptRuleAggThruEqjoinImp::XiDbOptRuleAggThruEqjoinImp()
    : XiDbOptRuleImp(13, 2, PatternNode(new XiDbOptAggregateOpImp(), Join(PatternLeaf(0), PatternLeaf(1))),
                     Join(PatternLeaf(0), PatternNode(new XiDbOptAggregateOpImp(), PatternLeaf(1))),
                     kJoinOrderRules) {}

// Calls the join's inputs A and B and accepts only if aggregating B alone, before the join, gives
// the same groups and totals as aggregating the joined records.
bool XiDbOptRuleAggThruEqjoinImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                            const XiDbOptContextImp&) const {
  const auto& aggregate = static_cast<const XiDbOptAggregateOpImp&>(*binding.GetOp());
  const XiDbOptExprImp& joinNode = *In(binding, 0);
  const XiDbOptEqJoinOpImp& join = JoinOf(joinNode);
  // Groups made below a join's condition on its pairs would total the records it drops.
  if (join.GetJoinKind() != XiDbOptEqJoinOpImp::kInner || join.GetCondition())
    return false;
  const XiDbOptLogicalProp a = xidbopt::LeafProps(*In(joinNode, 0));
  const XiDbOptLogicalProp b = xidbopt::LeafProps(*In(joinNode, 1));
  XiDbOptPositionList groupColumns(10);
  if (aggregate.GetGroupOrder())
    for (int32_t index = 0; index < aggregate.GetGroupOrder()->ColumnCount(); ++index)
      groupColumns.Append(aggregate.GetGroupOrder()->ColumnAt(index)->GetPosition());
  // Below the join only B's columns exist, so each group column and each aggregate argument must
  // come from B.
  for (int32_t index = 0; index < groupColumns.Count(); ++index)
    if (!Has(b, **groupColumns.SlotAt(index)))
      return false;
  const XiDbOptPositionList& arguments = aggregate.GetAggregateColumns();
  for (int32_t index = 0; index < arguments.Count(); ++index)
    if (!Has(b, **arguments.SlotAt(index)))
      return false;
  // The join's B columns must be group columns: they have to survive the aggregate for the join
  // above to read them, and all records of a group must meet the same records of A. With no group
  // columns, any right join column therefore leads to a refusal.
  const XiDbOptPositionList& rights = join.GetRightColumns();
  for (int32_t index = 0; index < rights.Count(); ++index)
    if (!xidbopt::ListHasPosition(groupColumns, **rights.SlotAt(index)))
      return false;
  // Where A has a key, all of it must be among the left join columns, so that a group meets at
  // most one record of A. With A keyed by (id, year) and a join on id alone, two years would
  // match, and the group that was one total above the join would come out twice.
  const XiDbOptKeyProp key = a ? a->GetKey() : XiDbOptKeyProp();
  for (int32_t index = 0; key && index < key->Count(); ++index)
    if (!xidbopt::ListHasPosition(join.GetLeftColumns(), *key->AttrAt(index)->GetPosition()))
      return false;
  return true;
}

XiDbOptExpr XiDbOptRuleAggThruEqjoinImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                        int32_t&) const {
  const XiDbOptExprImp& joinNode = *In(binding, 0);
  const XiDbOptEqJoinOpImp& join = JoinOf(joinNode);
  // The clone carries the group order and the aggregates along and leaves the binding's operator
  // untouched; only its input changes, from the join to B.
  const XiDbOptExpr below(new XiDbOptExprImp(binding.GetOp()->Clone(), In(joinNode, 1)));
  // The join columns are taken over unchanged. The right ones still exist above the aggregate
  // because Condition required them to be group columns.
  return PatternNode(new XiDbOptEqJoinOpImp(join.GetSharedLeftColumns(), join.GetSharedRightColumns(),
                                            XiDbOptEqJoinOpImp::kInner),
                     In(joinNode, 0), below);
}
