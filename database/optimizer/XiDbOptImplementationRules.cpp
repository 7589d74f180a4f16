/*
 * Turns logical operators into physical ones: each rule's constructor states the pattern to match
 * and the shape of the result, and NextSubstitute builds a physical node over the inputs of one
 * binding. Rules that apply only sometimes decide so in GetPromise or Condition, from the required
 * order or from the binding. The rules keep nothing between calls; the one with two substitutes
 * counts through the caller's state argument. The index rule uses one matching function for both
 * its test and its choice, so the two cannot disagree.
 */
#include "database/optimizer/XiDbOptImplementationRules.h"

#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptPhysicalOps.h"

XI_DEFINE_IDENTITY(XiDbOptRuleSelectToFilterImp)
XI_DEFINE_IDENTITY(XiDbOptRuleToPhysicalProjectImp)
XI_DEFINE_IDENTITY(XiDbOptRuleSortImp)
XI_DEFINE_IDENTITY(XiDbOptRuleToHashDuplicatesImp)
XI_DEFINE_IDENTITY(XiDbOptRuleAlToHglImp)
XI_DEFINE_IDENTITY(XiDbOptRuleSelectToIndexedImp)

using xidbopt::In;
using xidbopt::PatternLeaf;
using xidbopt::PatternNode;

namespace {

// Inputs left out stay empty handles, so the same helper serves operators with no, one or two
// inputs.
XiDbOptExpr Node(XiDbOptOpImp* op, const XiDbOptExpr& a = XiDbOptExpr(), const XiDbOptExpr& b = XiDbOptExpr()) {
  return XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(op), a, b));
}

// The cast is unchecked. Callers may name only the class that the rule's own pattern puts at that
// node.
template <class Op>
const Op& OpOf(const XiDbOptExprImp& node) {
  return static_cast<const Op&>(*node.GetOp());
}

} // namespace

// SelectToFilter -----------------------------------------------------------------------

XiDbOptRuleSelectToFilterImp::XiDbOptRuleSelectToFilterImp()
    : XiDbOptRuleImp(1, 2, PatternNode(new XiDbOptSelectOpImp(), PatternLeaf(0), PatternLeaf(1)),
                     PatternNode(new XiDbOptFilterOpImp(), PatternLeaf(0), PatternLeaf(1))) {}

XiDbOptExpr XiDbOptRuleSelectToFilterImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                         int32_t&) const {
  // The filter operator takes no data from the select: the predicate travels as input 1, next to
  // the record source as input 0.
  return Node(new XiDbOptFilterOpImp(), In(binding, 0), In(binding, 1));
}

// ToPhysicalProject --------------------------------------------------------------------

XiDbOptRuleToPhysicalProjectImp::XiDbOptRuleToPhysicalProjectImp()
    : XiDbOptRuleImp(2, 1, PatternNode(new XiDbOptProjectOpImp(), PatternLeaf(0)),
                     PatternNode(new XiDbOptPhysicalProjectOpImp(), PatternLeaf(0))) {}

XiDbOptExpr XiDbOptRuleToPhysicalProjectImp::NextSubstitute(const XiDbOptExprImp& binding,
                                                            const XiDbOptPhysicalProp&, int32_t&) const {
  // The column list lives in the logical operator and not in an input, so it has to be handed over
  // explicitly; a default-built operator, as in the pattern, would lose it.
  const auto& project = OpOf<XiDbOptProjectOpImp>(binding);
  return Node(new XiDbOptPhysicalProjectOpImp(project.GetColumns()), In(binding, 0));
}

// Sort ---------------------------------------------------------------------------------

XiDbOptRuleSortImp::XiDbOptRuleSortImp()
    : XiDbOptRuleImp(6, 1, PatternLeaf(0), PatternNode(new XiDbOptQSortOpImp(), PatternLeaf(0))) {}

int32_t XiDbOptRuleSortImp::GetPromise(const XiDbOptOpImp&, const XiDbOptContextImp& context) const {
  // Zero where any order will do, since a sort on top would then only add cost.
  return context.GetRequired()->GetKind() != XiDbOptPhysicalPropImp::kAnyOrder ? 6 : 0;
}

XiDbOptExpr XiDbOptRuleSortImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                               int32_t&) const {
  // The pattern is a bare leaf, so the binding itself is the leaf and becomes the sort's input;
  // there is no input 0 to fetch as in the other rules. The cast is needed because the handle
  // takes a non-const pointer.
  return Node(new XiDbOptQSortOpImp(), XiDbOptExpr(const_cast<XiDbOptExprImp*>(&binding)));
}

// ToHashDuplicates ---------------------------------------------------------------------

XiDbOptRuleToHashDuplicatesImp::XiDbOptRuleToHashDuplicatesImp()
    : XiDbOptRuleImp(11, 1, PatternNode(new XiDbOptRemoveDuplicatesOpImp(), PatternLeaf(0)),
                     PatternNode(new XiDbOptHashDuplicatesOpImp(), PatternLeaf(0))) {}

XiDbOptExpr XiDbOptRuleToHashDuplicatesImp::NextSubstitute(const XiDbOptExprImp& binding,
                                                           const XiDbOptPhysicalProp&, int32_t&) const {
  return Node(new XiDbOptHashDuplicatesOpImp(), In(binding, 0));
}

// AlToHgl ------------------------------------------------------------------------------

XiDbOptRuleAlToHglImp::XiDbOptRuleAlToHglImp()
    : XiDbOptRuleImp(12, 1, PatternNode(new XiDbOptAggregateOpImp(), PatternLeaf(0)),
                     PatternNode(new XiDbOptMemoryAggregateOpImp(), PatternLeaf(0))) {}

bool XiDbOptRuleAlToHglImp::MayStream(const XiDbOptExprImp& binding) {
  const XiDbSortOrder& groups = OpOf<XiDbOptAggregateOpImp>(binding).GetGroupOrder();
  // Without group columns there is no order to stream by, so only the memory aggregate is offered.
  if (!groups || groups->ColumnCount() == 0)
    return false;
  // The types of the group columns are looked up through the row group of the bound input. If none
  // is found, the text test cannot be made and streaming is refused.
  const XiDbOptGroup input = In(binding, 0)->GetOp()->GetLeafGroup();
  const XiDbRowGroupImp* rowGroup = xidbopt::RowGroupOf(input.Get());
  if (!rowGroup)
    return false;
  XiDbOptPositionList positions(10);
  for (int32_t index = 0; index < groups->ColumnCount(); ++index)
    positions.Append(groups->ColumnAt(index)->GetPosition());
  return !xidbopt::HoldsText(*rowGroup, positions);
}

XiDbOptExpr XiDbOptRuleAlToHglImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                  int32_t& state) const {
  const auto& aggregate = OpOf<XiDbOptAggregateOpImp>(binding);
  // Read the state before the next line overwrites it. With a streamable binding the first call
  // enters with 0, leaves 1 and returns the memory aggregate; the second enters with 1, leaves 0
  // and returns the streaming one. Otherwise the first call already leaves 0.
  const bool stream = state == 1;
  state = !stream && MayStream(binding) ? 1 : 0;
  if (stream)
    return Node(new XiDbOptStreamAggregateOpImp(aggregate.GetGroupOrder(), aggregate.GetAggregates()), In(binding, 0));
  return Node(new XiDbOptMemoryAggregateOpImp(aggregate.GetGroupOrder(), aggregate.GetAggregates()), In(binding, 0));
}

// SelectToIndexed ----------------------------------------------------------------------

XiDbOptRuleSelectToIndexedImp::XiDbOptRuleSelectToIndexedImp()
    : XiDbOptRuleImp(17, 1, PatternNode(new XiDbOptSelectOpImp(), PatternNode(new XiDbOptGetOpImp()), PatternLeaf(0)),
                     PatternNode(new XiDbOptIndexedFilterOpImp(), PatternLeaf(0))) {}

XiDbOptPlanIndex XiDbOptRuleSelectToIndexedImp::MatchIndex(const XiDbIndex& index, const XiDbOptExprImp& predicateLeaf) {
  const XiDbOptMultiExpr predicate = xidbopt::LeafFirstExpr(predicateLeaf);
  if (!predicate)
    return XiDbOptPlanIndex();
  // Each index gets a fresh plan index, so bounds gathered for one never reach another, and a
  // half-filled one is simply dropped when the predicate fails.
  XiDbOptPlanIndex planIndex(new XiDbOptPlanIndexImp(index));
  // Both tests are needed: the predicate may be applied in full and still leave a range this index
  // cannot use.
  if (!predicate->ApplyToPlanIndex(*planIndex) || !planIndex->IsUsable())
    return XiDbOptPlanIndex();
  return planIndex;
}

bool XiDbOptRuleSelectToIndexedImp::Condition(const XiDbOptExprImp& binding, const XiDbOptMultiExprImp&,
                                              const XiDbOptContextImp&) const {
  const XiDbTable& table = OpOf<XiDbOptGetOpImp>(*In(binding, 0)).GetTable();
  if (!table)
    return false;
  // The predicate is input 1 of the select although the pattern numbers it leaf 0, because input 0
  // is the Get, which is matched as an operator. One matching index is enough here; the choice
  // among several is left to NextSubstitute.
  for (int32_t index = 0; index < table->GetIndexCount(); ++index)
    if (MatchIndex(table->IndexAt(index), *In(binding, 1)))
      return true;
  return false;
}

XiDbOptExpr XiDbOptRuleSelectToIndexedImp::NextSubstitute(const XiDbOptExprImp& binding, const XiDbOptPhysicalProp&,
                                                          int32_t&) const {
  const auto& get = OpOf<XiDbOptGetOpImp>(*In(binding, 0));
  XiDbOptPlanIndex best;
  for (int32_t index = 0; get.GetTable() && index < get.GetTable()->GetIndexCount(); ++index) {
    const XiDbOptPlanIndex candidate = MatchIndex(get.GetTable()->IndexAt(index), *In(binding, 1));
    // Only a strictly deeper match replaces the best so far. If three indexes bind 1, 2 and 2
    // columns, the second is kept and the third, a tie, is passed over.
    if (candidate && (!best || candidate->BindsMoreThan(*best)))
      best = candidate;
  }
  // The node has no inputs and does not carry the predicate, only the chosen range. That is why
  // MatchIndex must refuse an index as soon as some part of the predicate cannot be applied to it.
  return Node(new XiDbOptIndexedFilterOpImp(get.GetTable(), get.GetRowIndex(), best));
}
