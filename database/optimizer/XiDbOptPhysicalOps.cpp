/*
 * Implements the physical operators a query plan is made of: what each costs, which row order it
 * asks of its inputs or delivers, and the pipe that runs it. Costs come from the cardinalities in
 * the logical properties. GetInputRequirement turns an order required of an operator into one for
 * an input, or reports through its flag that the operator cannot meet it. CreatePipe asks the same
 * question again through InputPipe to find each input group's winner, so the winners must be in
 * place before pipes are built. A plan that cannot be built comes back as an empty pipe, which is
 * handed up level by level. Value maps current during pipe building replace the operator's stored
 * values and aggregates.
 */
#include "database/optimizer/XiDbOptPhysicalOps.h"

#include "database/filedb/XiDbCDM2Table.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/pipes/XiDbIndexScanPipe.h"
#include "database/pipes/XiDbJoinPipes.h"
#include "database/pipes/XiDbMemorySortPipe.h"
#include "database/pipes/XiDbStreamAggregatePipe.h"

#include <algorithm>
#include <cmath>

XI_DEFINE_IDENTITY(XiDbOptFileScanOpImp)
XI_DEFINE_IDENTITY(XiDbOptIndexedFilterOpImp)
XI_DEFINE_IDENTITY(XiDbOptFilterOpImp)
XI_DEFINE_IDENTITY(XiDbOptQSortOpImp)
XI_DEFINE_IDENTITY(XiDbOptPhysicalProjectOpImp)
XI_DEFINE_IDENTITY(XiDbOptHashDuplicatesOpImp)
XI_DEFINE_IDENTITY(XiDbOptLoopsJoinOpImp)
XI_DEFINE_IDENTITY(XiDbOptMergeJoinOpImp)
XI_DEFINE_IDENTITY(XiDbOptLoopsIndexJoinOpImp)
XI_DEFINE_IDENTITY(XiDbOptMemoryAggregateOpImp)
XI_DEFINE_IDENTITY(XiDbOptStreamAggregateOpImp)

namespace {

// Empty properties count as zero rows, so a cost built on them loses that share instead of
// failing.
double Cardinality(const XiDbOptLogicalProp& props) { return props ? props->GetCardinality() : 0.0; }

// An index past the end of the list gives zero rows. The index must not be negative, since only
// the upper end is checked.
double InputCardinality(const XiDbOptLogicalPropList& inputs, int32_t index) {
  return index < inputs.Count() ? Cardinality(*inputs.SlotAt(index)) : 0.0;
}

// The flag marks a cost as counted per outer row; of the operators here LoopsJoin alone sets it.
XiDbOptCost NewCost(double value, bool perOuterRow = false) {
  return XiDbOptCost(new XiDbOptCostImp(value, perOuterRow));
}

XiDbOptPhysicalProp AnyOrder() { return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp()); }

//! The file-database table behind a table handle; empty for any other kind.
XiHandle<XiDbCDM2TableImp> FileTable(const XiDbTable& table) {
  // The class check has to come before the static cast, which tests nothing itself. Callers take
  // the empty handle as a sign that no pipe can be built.
  if (!table || !table->IsKindOf(XiDbCDM2TableImp::StaticClassId()))
    return XiHandle<XiDbCDM2TableImp>();
  return XiHandle<XiDbCDM2TableImp>(static_cast<XiDbCDM2TableImp*>(table.Get()));
}

// Pairs left column i with right column i for the traces, stopping at the shorter list. Left (0,1)
// with right (1,0) gives "(0,1)=(1,0) ", with a blank after each pair.
XiString JoinPairsText(const XiDbOptPositionList& left, const XiDbOptPositionList& right) {
  XiString pairs;
  for (int32_t index = 0; index < left.Count() && index < right.Count(); ++index) {
    const XiDbArrayPositionImp& l = **left.SlotAt(index);
    const XiDbArrayPositionImp& r = **right.SlotAt(index);
    pairs += XiString().Format("(%d,%d)=(%d,%d) ", l.GetRowIndex(), l.GetColumnIndex(), r.GetRowIndex(),
                               r.GetColumnIndex());
  }
  return pairs;
}

//! Every attribute of the order is ascending.
bool IsAscending(const XiDbOptKeyPropImp& order) {
  // An order without attributes passes as ascending, as nothing in it is descending.
  for (int32_t index = 0; index < order.Count(); ++index)
    if (order.AttrAt(index)->IsDescending())
      return false;
  return true;
}

//! Ascending on the positions, kind 2.
XiDbOptPhysicalProp SortedOn(const XiDbOptPositionList& positions) {
  // The false given to each attribute is its descending flag. The sequence of the positions is
  // kept, since it decides which column sorts first.
  XiDbOptKeyProp order(new XiDbOptKeyPropImp());
  for (int32_t index = 0; index < positions.Count(); ++index)
    order->Append(XiDbOptKeyAttr(new XiDbOptKeyAttrImp(*positions.SlotAt(index), false)));
  return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp(order, XiDbOptPhysicalPropImp::kSorted));
}

} // namespace

namespace xidbopt {

// The order a scan through the numbered index gives, with its columns placed at the given row
// index. A number outside the table's indexes yields an empty handle, meaning that no order is
// promised, and keeps IndexAt within its range.
XiDbOptPhysicalProp IndexOrder(const XiDbTableImp& table, int32_t indexNumber, int32_t rowIndex) {
  if (indexNumber < 0 || indexNumber >= table.GetIndexCount())
    return XiDbOptPhysicalProp();
  return XiDbOptPhysicalProp(
      new XiDbOptPhysicalPropImp(*table.IndexAt(indexNumber), rowIndex, XiDbOptPhysicalPropImp::kSorted));
}

// For operators that hand rows on in the order they arrive: the requirement goes to the input
// unchanged. A real order is possible only if the input has the columns it names. An order on a
// join's right columns, for instance, fails against the properties of the left input. When it
// fails, the flag is false and the result is empty. The requirement itself must not be empty.
XiDbOptPhysicalProp PassThrough(const XiDbOptPhysicalProp& required, const XiDbOptLogicalProp& inputProps,
                                bool& possible) {
  possible = required->GetKind() == XiDbOptPhysicalPropImp::kAnyOrder ||
             (inputProps && required->GetOrder() && inputProps->CoversKey(*required->GetOrder()));
  return possible ? required : XiDbOptPhysicalProp();
}

// Builds the pipe of one input by repeating the question the search put to the operator. The
// answer is the key under which the input group stored its winner, so GetInputRequirement must
// give the same result for the same arguments both times; otherwise no winner is found. The
// winning plan then builds its own inputs in the same way, down to the leaves.
XiDbPipe InputPipe(const XiDbOptOpImp& op, XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                   const XiDbOptGroupList& inputs, int32_t input) {
  XiDbOptGroupImp& group = *inputs.ValueAt(input);
  bool possible = false; // the search chose this plan, so the requirement was possible
  XiDbOptPhysicalProp inputRequired = op.GetInputRequirement(required, group.GetLogicalProps(), input, possible);
  if (!inputRequired)
    inputRequired = AnyOrder();
  // A group may have no winner for this requirement, or a winner without a plan. Both end in an
  // empty pipe, which every caller has to test before wrapping it.
  const XiDbOptWinner winner = group.GetWinner(*inputRequired);
  if (!winner || !winner->GetPlan())
    return XiDbPipe();
  return winner->GetPlan()->CreatePipe(rowGroup, inputRequired);
}

// The sort order form of a column list, used as the key of the join pipes. Column i of the left
// order is compared with column i of the right one, so the sequence must not change.
XiDbSortOrder AscendingOrder(const XiDbOptPositionList& positions) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  for (int32_t index = 0; index < positions.Count(); ++index)
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(*positions.SlotAt(index), false)));
  return order;
}

} // namespace xidbopt

// FileScan -----------------------------------------------------------------------------

uint32_t XiDbOptFileScanOpImp::GetHash() const {
  // The table is left out of the hash, so scans of different tables with the same row and index
  // numbers collide; Equals then tells them apart by table.
  return XiDbOptHash(static_cast<uint32_t>(indexNumber_), XiDbOptHash(static_cast<uint32_t>(rowIndex_), 149));
}

XiDbOptOp XiDbOptFileScanOpImp::Clone() const {
  return XiDbOptOp(new XiDbOptFileScanOpImp(table_, rowIndex_, indexNumber_));
}

// The cast is unchecked, so the caller must already know that the other operator is a file scan.
bool XiDbOptFileScanOpImp::Equals(const XiDbOptOpImp& other) const {
  const auto& scan = static_cast<const XiDbOptFileScanOpImp&>(other);
  return scan.table_.Equals(table_) && scan.indexNumber_ == indexNumber_;
}

// A scan has no inputs, so the charge rests on its own row count: each row is paid for once as a
// read and once as input/output.
XiDbOptCost XiDbOptFileScanOpImp::GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList&) const {
  return NewCost(Cardinality(own) * (kCostRowRead + kCostRowIo));
}

// Without a table, or with an index number the table does not have, the scan promises no order.
XiDbOptPhysicalProp XiDbOptFileScanOpImp::GetDeliveredOrder() const {
  return table_ ? xidbopt::IndexOrder(*table_, indexNumber_, rowIndex_) : XiDbOptPhysicalProp();
}

// A leaf of the plan: the row group, the required order and the input list are not used, as the
// index alone settles the order of the rows. Tables of another kind than the file database give no
// pipe.
XiDbPipe XiDbOptFileScanOpImp::CreatePipe(XiDbRowGroupImp&, const XiDbOptPhysicalProp&,
                                          const XiDbOptGroupList&) const {
  const XiHandle<XiDbCDM2TableImp> table = FileTable(table_);
  if (!table)
    return XiDbPipe();
  // A number past the last index hands the pipe an empty index handle instead of reading beyond
  // the list.
  const XiDbIndex index = indexNumber_ < table->GetIndexCount() ? table->IndexAt(indexNumber_) : XiDbIndex();
  return XiDbPipe(new XiDbCDMIndexScanPipeImp(table, rowIndex_, index));
}

void XiDbOptFileScanOpImp::Trace(int32_t level) const {
  // Table and range are tested first so that the index name is fetched only when there is one;
  // otherwise an empty name is printed.
  const bool hasIndex = table_ && indexNumber_ >= 0 && indexNumber_ < table_->GetIndexCount();
  XiDbOptTracePrintf("%sFileScan[%s,%d,%s]", XiDbOptIndent(level).GetText(),
                     table_ ? table_->GetName().GetText() : "", rowIndex_,
                     hasIndex ? table_->IndexAt(indexNumber_)->GetName().GetText() : "");
}

// IndexedFilter ------------------------------------------------------------------------

XiDbOptOp XiDbOptIndexedFilterOpImp::Clone() const {
  return XiDbOptOp(new XiDbOptIndexedFilterOpImp(table_, rowIndex_, planIndex_));
}

// Charges the rows that come out, not those in the table, because the index leads to the matching
// ones. With 10 matches among 1000 records, 10 rows are paid for here, while a Filter over a full
// scan pays for 1000.
XiDbOptCost XiDbOptIndexedFilterOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                                   const XiDbOptLogicalPropList&) const {
  return NewCost(Cardinality(own) * (kCostPredicate + kCostRowIo));
}

// Rows arrive in the order of the index behind the plan index; without such an index no order is
// promised.
XiDbOptPhysicalProp XiDbOptIndexedFilterOpImp::GetDeliveredOrder() const {
  if (!planIndex_ || !planIndex_->GetIndex())
    return XiDbOptPhysicalProp();
  return XiDbOptPhysicalProp(
      new XiDbOptPhysicalPropImp(*planIndex_->GetIndex(), rowIndex_, XiDbOptPhysicalPropImp::kSorted));
}

XiDbPipe XiDbOptIndexedFilterOpImp::CreatePipe(XiDbRowGroupImp&, const XiDbOptPhysicalProp&,
                                               const XiDbOptGroupList&) const {
  const XiHandle<XiDbCDM2TableImp> table = FileTable(table_);
  if (!table || !planIndex_)
    return XiDbPipe();
  // With a value map current, the plan index is mapped through it and the pipe works on the
  // result. The operator's own plan index stays in place, so the same plan can be built again
  // under another map.
  const XiDbOptValueMap* values = XiDbOptValueMap::Current();
  return XiDbPipe(new XiDbCDMIndexedFilterPipeImp(table, rowIndex_, values ? planIndex_->Mapped(*values) : planIndex_));
}

void XiDbOptIndexedFilterOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sIndexedFilter[%s,%d]", XiDbOptIndent(level).GetText(),
                     table_ ? table_->GetName().GetText() : "", rowIndex_);
}

// Filter -------------------------------------------------------------------------------

XiDbOptCost XiDbOptFilterOpImp::GetLocalCost(const XiDbOptLogicalProp&, const XiDbOptLogicalPropList& inputs) const {
  // Every incoming row has the predicate applied, whether it is kept or not, so input 0 sets the
  // cost. Input 1 is the predicate and adds nothing here.
  return NewCost(InputCardinality(inputs, 0) * (kCostPredicate + kCostRowIo));
}

// Input 0 supplies the rows and input 1 the predicate. Dropping rows does not disturb the order of
// the rest, so the requirement passes to input 0; a predicate has no row order and is asked for
// none.
XiDbOptPhysicalProp XiDbOptFilterOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                           const XiDbOptLogicalProp& inputProps, int32_t input,
                                                           bool& possible) const {
  if (input == 1) {
    possible = true;
    return AnyOrder();
  }
  return xidbopt::PassThrough(required, inputProps, possible);
}

XiDbPipe XiDbOptFilterOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                        const XiDbOptGroupList& inputs) const {
  const XiDbPipe input = xidbopt::InputPipe(*this, rowGroup, required, inputs, 0);
  // The predicate's winner is looked up under the same free order that GetInputRequirement gives
  // for input 1. Its plan is turned into an expression and not into a pipe, which is why InputPipe
  // is not used for it.
  const XiDbOptWinner predicate = inputs.ValueAt(1)->GetWinner(*AnyOrder());
  if (!input || !predicate || !predicate->GetPlan())
    return XiDbPipe();
  // The row group given here is also handed to the filter pipe below, so that the expression and
  // the pipe work on the same rows.
  const XiExpr expression = predicate->GetPlan()->MakeExpression(rowGroup);
  if (!expression)
    return XiDbPipe();
  return XiDbPipe(new XiDbFilterPipeImp(input, expression, XiDbRowGroup(&rowGroup)));
}

void XiDbOptFilterOpImp::Trace(int32_t level) const { XiDbOptTracePrintf("%sFilter[]", XiDbOptIndent(level).GetText()); }

// QSort --------------------------------------------------------------------------------

XiDbOptCost XiDbOptQSortOpImp::GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList&) const {
  // Counts below one are raised to one: the logarithm of zero is minus infinity, and a fraction
  // would make the cost negative. One row costs nothing, and 8 rows cost 2 * 8 * 3 = 48 compare
  // moves.
  const double rows = std::max(Cardinality(own), 1.0);
  return NewCost(2.0 * rows * std::log(rows) / std::log(2.0) * kCostCompareMove);
}

// A sort is offered only where an order is asked for. Its input is asked for any order, and since
// a sort refuses that requirement, sorts cannot be stacked on one another within a group. The
// columns to sort on must be present in the input, or the sort is not possible.
XiDbOptPhysicalProp XiDbOptQSortOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                          const XiDbOptLogicalProp& inputProps, int32_t,
                                                          bool& possible) const {
  if (required->GetKind() == XiDbOptPhysicalPropImp::kAnyOrder) {
    possible = false;
    return XiDbOptPhysicalProp();
  }
  possible = inputProps && required->GetOrder() && inputProps->CoversKey(*required->GetOrder());
  return AnyOrder();
}

XiDbPipe XiDbOptQSortOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                       const XiDbOptGroupList& inputs) const {
  const XiDbPipe input = xidbopt::InputPipe(*this, rowGroup, required, inputs, 0);
  if (!input)
    return XiDbPipe();
  // The asked columns go in first with their own directions, so they decide the sequence; the key
  // columns added below matter only between records that agree on all of them.
  XiDbSortOrder order(new XiDbSortOrderImp());
  if (required->GetOrder())
    for (int32_t index = 0; index < required->GetOrder()->Count(); ++index) {
      const XiDbOptKeyAttrImp& attr = *required->GetOrder()->AttrAt(index);
      order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(attr.GetPosition(), attr.IsDescending())));
    }
  // The input's key columns after the asked ones keep apart the records
  // that agree on them, which the memory sort would otherwise merge.
  const XiDbOptLogicalProp& props = inputs.ValueAt(0)->GetLogicalProps();
  if (props && props->GetKey())
    for (int32_t index = 0; index < props->GetKey()->Count(); ++index) {
      const XiDbOptKeyAttrImp& attr = *props->GetKey()->AttrAt(index);
      // A key column that is already asked for is skipped, so it keeps its asked place and
      // direction. With (0,2) asked and the key (0,0),(0,2), the sort runs on (0,2),(0,0).
      if (!required->GetOrder() || !required->GetOrder()->HasPosition(*attr.GetPosition()))
        order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(attr.GetPosition(), attr.IsDescending())));
    }
  return XiDbPipe(new XiDbMemorySortPipeImp(input, order));
}

void XiDbOptQSortOpImp::Trace(int32_t level) const { XiDbOptTracePrintf("%sSort[]", XiDbOptIndent(level).GetText()); }

// PhysicalProject ----------------------------------------------------------------------

XiDbOptPhysicalProjectOpImp::XiDbOptPhysicalProjectOpImp(const XiDbOptPositionList& columns)
    : XiDbOptPhysicalOpImp(1) {
  // The operator keeps its own list of the positions, filled from the caller's; Equals and Trace
  // read it.
  xidbopt::AppendAll(columns_, columns);
}

// Two projections are equal when their position lists are. The other operator must already be
// known to be a projection, as the cast does not check.
bool XiDbOptPhysicalProjectOpImp::Equals(const XiDbOptOpImp& other) const {
  return xidbopt::PositionsEqual(columns_, static_cast<const XiDbOptPhysicalProjectOpImp&>(other).columns_);
}

XiDbOptCost XiDbOptPhysicalProjectOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                                     const XiDbOptLogicalPropList&) const {
  return NewCost(Cardinality(own) * kCostRowCopy);
}

// A projection leaves the rows in sequence, so the order is passed down, tested against the
// columns of the input and not against those projected.
XiDbOptPhysicalProp XiDbOptPhysicalProjectOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                                    const XiDbOptLogicalProp& inputProps, int32_t,
                                                                    bool& possible) const {
  return xidbopt::PassThrough(required, inputProps, possible);
}

// No pipe is added for the projection: the input's pipe is handed up as it is, and so is an empty
// one.
XiDbPipe XiDbOptPhysicalProjectOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                                 const XiDbOptGroupList& inputs) const {
  return xidbopt::InputPipe(*this, rowGroup, required, inputs, 0);
}

void XiDbOptPhysicalProjectOpImp::Trace(int32_t level) const {
  XiString text;
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    const XiDbArrayPositionImp& position = **columns_.SlotAt(index);
    text += XiString().Format("(%d,%d)", position.GetRowIndex(), position.GetColumnIndex());
  }
  XiDbOptTracePrintf("%sProject[%s]", XiDbOptIndent(level).GetText(), text.GetText());
}

// HashDuplicates -----------------------------------------------------------------------

XiDbOptCost XiDbOptHashDuplicatesOpImp::GetLocalCost(const XiDbOptLogicalProp&,
                                                    const XiDbOptLogicalPropList& inputs) const {
  // Each incoming row has to be compared, duplicates included, so the input's row count is charged
  // and not the smaller count that comes out.
  return NewCost(InputCardinality(inputs, 0) * kCostCompareMove);
}

// Hands the requirement down unchanged and calls every one possible. Unlike PassThrough it does
// not look at the input's columns, so the input group has to settle whether the order can be met.
XiDbOptPhysicalProp XiDbOptHashDuplicatesOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                                   const XiDbOptLogicalProp&, int32_t,
                                                                   bool& possible) const {
  possible = true;
  return required;
}

void XiDbOptHashDuplicatesOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sHashDuplicates[]", XiDbOptIndent(level).GetText());
}

// EqualityJoin -------------------------------------------------------------------------

bool XiDbOptEqualityJoinOpImp::Equals(const XiDbOptOpImp& other) const {
  const auto& join = static_cast<const XiDbOptEqualityJoinOpImp&>(other);
  return join.joinKind_ == joinKind_ && join.condition_.Get() == condition_.Get() &&
         xidbopt::PositionsEqual(GetLeftColumns(), join.GetLeftColumns()) &&
         xidbopt::PositionsEqual(GetRightColumns(), join.GetRightColumns());
}

// Builds the pipe for both the loops join and the merge join, which differ only in the pipe class.
// That class must take two pipes, their two orders and a keep flag, and must offer
// SetPairCondition.
template <class JoinPipe>
XiDbPipe XiDbOptEqualityJoinOpImp::CreateJoinPipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                                  const XiDbOptGroupList& inputs) const {
  const XiDbPipe left = xidbopt::InputPipe(*this, rowGroup, required, inputs, 0);
  const XiDbPipe right = xidbopt::InputPipe(*this, rowGroup, required, inputs, 1);
  if (!left || !right)
    return XiDbPipe();
  const XiDbSortOrder leftOrder = xidbopt::AscendingOrder(GetLeftColumns());
  const XiDbSortOrder rightOrder = xidbopt::AscendingOrder(GetRightColumns());
  // The pipe can keep unmatched rows of its first input only. A join that keeps the right rows
  // therefore swaps the pipes together with their orders and sets the flag; one that keeps the
  // left rows sets the flag without swapping, and an inner join does neither.
  JoinPipe* join = joinKind_ == XiDbOptEqJoinOpImp::kKeepRight
                       ? new JoinPipe(right, left, rightOrder, leftOrder, true)
                       : new JoinPipe(left, right, leftOrder, rightOrder, joinKind_ == XiDbOptEqJoinOpImp::kKeepLeft);
  // The handle holds the pipe from here on; the plain pointer remains only to reach
  // SetPairCondition, which the general pipe handle does not offer.
  const XiDbPipe pipe(join);
  if (condition_)
    join->SetPairCondition(XiDbRecordCondition(condition_, XiDbRowGroup(&rowGroup)));
  return pipe;
}

// LoopsJoin ----------------------------------------------------------------------------

XiDbOptOp XiDbOptLoopsJoinOpImp::Clone() const {
  return XiDbOptOp(new XiDbOptLoopsJoinOpImp(leftColumns_, rightColumns_, joinKind_, groups_ != 0, condition_));
}

// Each pair of rows is tested and each result row copied. Inputs of 100 and 50 rows with 200
// results cost 100 * 50 = 5000 predicates and 200 copies.
XiDbOptCost XiDbOptLoopsJoinOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                               const XiDbOptLogicalPropList& inputs) const {
  const double product = InputCardinality(inputs, 0) * InputCardinality(inputs, 1);
  return NewCost(product * kCostPredicate + Cardinality(own) * kCostRowCopy, true);
}

// The inner input may come in any order, since the loops join compares every pair. An order can
// come from the outer input alone, and the cases below rule out those where the left input's order
// does not reach the output.
XiDbOptPhysicalProp XiDbOptLoopsJoinOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                              const XiDbOptLogicalProp& inputProps, int32_t input,
                                                              bool& possible) const {
  if (input == 1) {
    possible = true;
    return AnyOrder();
  }
  // The groups come in the outer input's order, which says nothing of theirs.
  if (groups_ && required->GetKind() != XiDbOptPhysicalPropImp::kAnyOrder) {
    possible = false;
    return XiDbOptPhysicalProp();
  }
  // A join that keeps the right input's rows runs the right input as its
  // outer one, so the left input's order does not reach its output.
  if (joinKind_ == XiDbOptEqJoinOpImp::kKeepRight && required->GetKind() != XiDbOptPhysicalPropImp::kAnyOrder) {
    possible = false;
    return XiDbOptPhysicalProp();
  }
  return xidbopt::PassThrough(required, inputProps, possible);
}

XiDbPipe XiDbOptLoopsJoinOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                           const XiDbOptGroupList& inputs) const {
  if (!groups_)
    return CreateJoinPipe<XiDbLoopsJoinPipeImp>(rowGroup, required, inputs);
  // The sequence of the group columns is stored in the logical aggregate and not in the winning
  // plan, so it is read from the first logical expression of the right group. If that is not an
  // aggregate, the class check stops the build before the cast.
  const XiDbOptMultiExpr first = inputs.ValueAt(1)->GetFirstLogicalExpr();
  if (!first || !first->GetOp()->IsKindOf(XiDbOptAggregateOpImp::StaticClassId()))
    return XiDbPipe();
  const XiDbSortOrder& groupOrder = static_cast<const XiDbOptAggregateOpImp&>(*first->GetOp()).GetGroupOrder();
  // The aggregate's records hold group column i at (0, i): the join looks
  // its right columns up there.
  XiDbSortOrder innerOrder(new XiDbSortOrderImp());
  for (int32_t index = 0; index < GetRightColumns().Count(); ++index) {
    // Finds the place of the right column among the group columns; -1 means not found, and the
    // loop ends at the first match. With group columns (1,3),(1,5), the right column (1,5) has
    // place 1 and is looked up at (0,1).
    int32_t place = -1;
    for (int32_t column = 0; groupOrder && column < groupOrder->ColumnCount() && place < 0; ++column)
      if (groupOrder->ColumnAt(column)->GetPosition()->SamePlace(**GetRightColumns().SlotAt(index)))
        place = column;
    // A right column that is not grouped on has no place in the aggregate's records, so the join
    // could not look it up and no plan is built.
    if (place < 0)
      return XiDbPipe();
    innerOrder->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, place, false)));
  }
  const XiDbPipe left = xidbopt::InputPipe(*this, rowGroup, required, inputs, 0);
  const XiDbPipe right = xidbopt::InputPipe(*this, rowGroup, required, inputs, 1);
  if (!left || !right)
    return XiDbPipe();
  // The left input is always the outer one here. The first flag is the keep flag, off in this
  // form; the second tells the pipe that its right input holds groups.
  return XiDbPipe(
      new XiDbLoopsJoinPipeImp(left, right, xidbopt::AscendingOrder(GetLeftColumns()), innerOrder, false, true));
}

void XiDbOptLoopsJoinOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sLoopsJoin[%s%s]", XiDbOptIndent(level).GetText(),
                     JoinPairsText(GetLeftColumns(), GetRightColumns()).GetText(),
                     XiDbOptConditionText(condition_).GetText());
}

// MergeJoin ----------------------------------------------------------------------------

XiDbOptOp XiDbOptMergeJoinOpImp::Clone() const {
  return XiDbOptOp(new XiDbOptMergeJoinOpImp(leftColumns_, rightColumns_, joinKind_, condition_));
}

// Both inputs are walked once side by side, so the predicates grow with the sum of the rows:
// inputs of 100 and 50 rows cost 150, where LoopsJoin pays for 5000. The copies of the result rows
// are the same in both.
XiDbOptCost XiDbOptMergeJoinOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                               const XiDbOptLogicalPropList& inputs) const {
  const double sum = InputCardinality(inputs, 0) + InputCardinality(inputs, 1);
  return NewCost(sum * kCostPredicate + Cardinality(own) * kCostRowCopy);
}

// Lists the left join columns first and the right ones after them, all ascending. Left (0,0)
// joined to right (1,0) gives the order (0,0),(1,0).
XiDbOptPhysicalProp XiDbOptMergeJoinOpImp::GetDeliveredOrder() const {
  XiDbOptPositionList both(10);
  xidbopt::AppendAll(both, GetLeftColumns());
  xidbopt::AppendAll(both, GetRightColumns());
  return SortedOn(both);
}

// What is required from above decides only whether the join can be used. The inputs are asked for
// the same thing in either case: each sorted ascending on its own join columns, without which
// equal rows would not meet in the merge. In an inner join of (0,1) with (1,0), an ascending order
// on either column can be met; a descending one is refused.
XiDbOptPhysicalProp XiDbOptMergeJoinOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                              const XiDbOptLogicalProp&, int32_t input,
                                                              bool& possible) const {
  // The output follows the outer input's join columns in ascending order.
  // The inner side's columns are null on the rows an outer join keeps
  // unmatched, so only an inner join meets an order on them as well.
  if (required->GetKind() != XiDbOptPhysicalPropImp::kAnyOrder) {
    const XiDbOptKeyProp& order = required->GetOrder();
    // An empty order makes this false, which also keeps the two tests below from reaching through
    // the empty handle.
    const bool ascending = order && IsAscending(*order);
    const bool onLeft =
        ascending && joinKind_ != XiDbOptEqJoinOpImp::kKeepRight && order->MatchesPositions(GetLeftColumns());
    const bool onRight =
        ascending && joinKind_ != XiDbOptEqJoinOpImp::kKeepLeft && order->MatchesPositions(GetRightColumns());
    if (!onLeft && !onRight) {
      possible = false;
      return XiDbOptPhysicalProp();
    }
  }
  possible = true;
  return SortedOn(input == 0 ? GetLeftColumns() : GetRightColumns());
}

// The pipe gets the same ascending column orders that GetInputRequirement asked of the inputs. The
// two must stay in step, because the merge relies on its inputs being sorted that way.
XiDbPipe XiDbOptMergeJoinOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                           const XiDbOptGroupList& inputs) const {
  return CreateJoinPipe<XiDbMergeJoinPipeImp>(rowGroup, required, inputs);
}

void XiDbOptMergeJoinOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sMergeJoin[%s%s]", XiDbOptIndent(level).GetText(),
                     JoinPairsText(GetLeftColumns(), GetRightColumns()).GetText(),
                     XiDbOptConditionText(condition_).GetText());
}

// LoopsIndexJoin -----------------------------------------------------------------------

XiDbOptLoopsIndexJoinOpImp::XiDbOptLoopsIndexJoinOpImp(const XiDbTable& table, int32_t rowIndex,
                                                       const XiDbIndex& index, const XiDbOptPositions& leftColumns,
                                                       const XiDbOptPositions& rightColumns, bool outerJoin,
                                                       const XiExpr& condition)
    : XiDbOptPhysicalOpImp(1), outerJoin_(outerJoin ? 1 : 0), table_(table), index_(index), rowIndex_(rowIndex),
      leftColumns_(leftColumns), rightColumns_(rightColumns), condition_(condition) {}

// The outer join flag is stored as 0 or 1 and turned back into a bool for the constructor.
XiDbOptOp XiDbOptLoopsIndexJoinOpImp::Clone() const {
  return XiDbOptOp(new XiDbOptLoopsIndexJoinOpImp(table_, rowIndex_, index_, leftColumns_, rightColumns_,
                                                  outerJoin_ != 0, condition_));
}

bool XiDbOptLoopsIndexJoinOpImp::Equals(const XiDbOptOpImp& other) const {
  const auto& join = static_cast<const XiDbOptLoopsIndexJoinOpImp&>(other);
  return xidbopt::PositionsEqual(GetLeftColumns(), join.GetLeftColumns()) &&
         xidbopt::PositionsEqual(GetRightColumns(), join.GetRightColumns()) && join.table_.Equals(table_) &&
         join.index_.Equals(index_) && join.condition_.Get() == condition_.Get();
}

// Adds up three shares: reading and copying the result rows, one index probe per outer row, and
// the input/output for index pages and records. The table is not an input of the operator, so its
// size comes from the table itself.
XiDbOptCost XiDbOptLoopsIndexJoinOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                                    const XiDbOptLogicalPropList& inputs) const {
  const double outer = InputCardinality(inputs, 0);
  const double rows = Cardinality(own);
  // A missing table or a negative record count is treated as an empty table, which leaves the
  // input/output share at zero.
  const int32_t count = table_ ? table_->GetRecordCount() : -1;
  double records = count < 0 ? 0.0 : static_cast<double>(count);
  double pages = std::ceil(records / kIndexFanout);
  // The pages are capped by the outer rows and the records by the result rows, so a small join is
  // not charged for the whole table. With 1000 records, 20 outer rows and 40 results, at most 20
  // pages and exactly 40 records are counted.
  if (outer < pages)
    pages = outer;
  if (rows < records)
    records = rows;
  return NewCost(rows * (kCostRowRead + kCostRowCopy) + outer * kCostIndexProbe + (pages + records) * kCostRowIo);
}

// The rows come out in the sequence of the outer rows, so the order is passed to the one input and
// tested against its columns. An order on columns of the indexed table cannot be met this way.
XiDbOptPhysicalProp XiDbOptLoopsIndexJoinOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                                   const XiDbOptLogicalProp& inputProps, int32_t,
                                                                   bool& possible) const {
  return xidbopt::PassThrough(required, inputProps, possible);
}

// Only the outer side is built from an input group; the inner side is the table, reached through
// the index. A table of another kind, a missing index or an empty outer pipe each mean that there
// is no plan.
XiDbPipe XiDbOptLoopsIndexJoinOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                                const XiDbOptGroupList& inputs) const {
  const XiHandle<XiDbCDM2TableImp> table = FileTable(table_);
  const XiDbPipe outer = xidbopt::InputPipe(*this, rowGroup, required, inputs, 0);
  if (!table || !index_ || !outer)
    return XiDbPipe();
  auto* join = new XiDbCDMLoopsIndexJoinPipeImp(outer, table, rowIndex_, index_,
                                                xidbopt::AscendingOrder(GetLeftColumns()),
                                                xidbopt::AscendingOrder(GetRightColumns()), outerJoin_ != 0);
  const XiDbPipe pipe(join);
  if (condition_)
    join->SetPairCondition(XiDbRecordCondition(condition_, XiDbRowGroup(&rowGroup)));
  return pipe;
}

void XiDbOptLoopsIndexJoinOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sLoopsIndexJoin[%s,%s,%d%s]", XiDbOptIndent(level).GetText(),
                     JoinPairsText(GetLeftColumns(), GetRightColumns()).GetText(),
                     table_ ? table_->GetName().GetText() : "", rowIndex_, XiDbOptConditionText(condition_).GetText());
}

// MemoryAggregate ----------------------------------------------------------------------

namespace {

//! The aggregate pipe over the input, with the group order and the aggregates
//! of the query whose plan is built in the op's ones' places.
template <class Pipe>
XiDbPipe AggregatePipe(const XiDbPipe& input, const XiDbSortOrder& groupOrder, const XiDbAggregateList& aggregates,
                       XiDbRowGroupImp& rowGroup) {
  // The group order and the aggregates must go through the same map, so that both belong to the
  // query being built. Without a current map the operator's own are used.
  const XiDbOptValueMap* values = XiDbOptValueMap::Current();
  return XiDbPipe(new Pipe(input, values ? values->MapGroupOrder(groupOrder) : groupOrder,
                           values ? values->MapAggregates(aggregates) : aggregates, XiDbRowGroup(&rowGroup)));
}

} // namespace

XiDbOptCost XiDbOptMemoryAggregateOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                                     const XiDbOptLogicalPropList& inputs) const {
  // Each incoming row pays for every aggregate and for one compare move to find its group. With
  // 1000 rows, 2 aggregates and 10 groups that makes 2000 applications, 1000 compare moves and 10
  // row reads.
  const double perRow = XiDbOptAggregateCount(aggregates_) * kCostAggregateApply + kCostCompareMove;
  return NewCost(InputCardinality(inputs, 0) * perRow + Cardinality(own) * kCostRowRead);
}

// The order is given in positions of the result, where group column i is at (0, i), and not in
// those of the source columns. Grouping by two columns delivers (0,0),(0,1). Without a group order
// the list stays empty.
XiDbOptPhysicalProp XiDbOptMemoryAggregateOpImp::GetDeliveredOrder() const {
  XiDbOptKeyProp order(new XiDbOptKeyPropImp());
  const int32_t count = groupOrder_ ? groupOrder_->ColumnCount() : 0;
  for (int32_t index = 0; index < count; ++index)
    order->Append(XiDbOptKeyAttr(new XiDbOptKeyAttrImp(
        XiDbArrayPosition(new XiDbArrayPositionImp(0, index)), false)));
  return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp(order, XiDbOptPhysicalPropImp::kSorted));
}

XiDbOptPhysicalProp XiDbOptMemoryAggregateOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                                    const XiDbOptLogicalProp&, int32_t,
                                                                    bool& possible) const {
  // The groups come out in their own order whatever the input's: an order is
  // met only when it is a leading part of the group columns of the result.
  possible = required->GetKind() == XiDbOptPhysicalPropImp::kAnyOrder;
  const XiDbOptKeyProp& order = required->GetOrder();
  const int32_t groups = groupOrder_ ? groupOrder_->ColumnCount() : 0;
  // An order with more columns than there are groups cannot be met. With two group columns, (0,0)
  // alone or (0,0),(0,1) passes; (0,1) alone fails on its first column, and so does anything
  // descending.
  if (!possible && order && order->Count() <= groups) {
    possible = true;
    for (int32_t index = 0; possible && index < order->Count(); ++index) {
      const XiDbOptKeyAttrImp& attr = *order->AttrAt(index);
      possible = !attr.IsDescending() && attr.GetPosition()->GetRowIndex() == 0 &&
                 attr.GetPosition()->GetColumnIndex() == index;
    }
  }
  // The input is left free to come in any order, whatever was required and whether or not it is
  // possible.
  return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp());
}

XiDbPipe XiDbOptMemoryAggregateOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                                 const XiDbOptGroupList& inputs) const {
  const XiDbPipe input = xidbopt::InputPipe(*this, rowGroup, required, inputs, 0);
  if (!input)
    return XiDbPipe();
  return AggregatePipe<XiDbMemoryAggregatePipeImp>(input, groupOrder_, aggregates_, rowGroup);
}

void XiDbOptMemoryAggregateOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sMemoryAggregate[%s]", XiDbOptIndent(level).GetText(),
                     XiDbOptAggregateText(groupOrder_, aggregates_).GetText());
}

// StreamAggregate ----------------------------------------------------------------------

XiDbOptCost XiDbOptStreamAggregateOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                                     const XiDbOptLogicalPropList& inputs) const {
  // There is no compare move per row as in MemoryAggregate, because sorted input brings the rows
  // of a group together. The price of that sorting falls on the input.
  const double perRow = XiDbOptAggregateCount(GetAggregates()) * kCostAggregateApply;
  return NewCost(InputCardinality(inputs, 0) * perRow + Cardinality(own) * kCostRowRead);
}

// The base class is called only for its verdict on the required order; the free order it returns
// for the input is dropped. The input must instead be sorted ascending on the group columns, named
// by their source positions and not by their places (0, i) in the result. The group order must not
// be empty here, unlike in the base class.
XiDbOptPhysicalProp XiDbOptStreamAggregateOpImp::GetInputRequirement(const XiDbOptPhysicalProp& required,
                                                                    const XiDbOptLogicalProp& inputProps,
                                                                    int32_t input, bool& possible) const {
  (void)XiDbOptMemoryAggregateOpImp::GetInputRequirement(required, inputProps, input, possible);
  XiDbOptKeyProp order(new XiDbOptKeyPropImp());
  for (int32_t index = 0; index < GetGroupOrder()->ColumnCount(); ++index)
    order->Append(XiDbOptKeyAttr(new XiDbOptKeyAttrImp(GetGroupOrder()->ColumnAt(index)->GetPosition(), false)));
  return XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp(order, XiDbOptPhysicalPropImp::kSorted));
}

XiDbPipe XiDbOptStreamAggregateOpImp::CreatePipe(XiDbRowGroupImp& rowGroup, const XiDbOptPhysicalProp& required,
                                                 const XiDbOptGroupList& inputs) const {
  // This call brings the input in the order of the group columns, since InputPipe goes through the
  // GetInputRequirement above. The stream pipe depends on it: a group whose rows were scattered
  // would not arrive in one piece.
  const XiDbPipe input = xidbopt::InputPipe(*this, rowGroup, required, inputs, 0);
  if (!input)
    return XiDbPipe();
  return AggregatePipe<XiDbStreamAggregatePipeImp>(input, GetGroupOrder(), GetAggregates(), rowGroup);
}

void XiDbOptStreamAggregateOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sStreamAggregate[%s]", XiDbOptIndent(level).GetText(),
                     XiDbOptAggregateText(GetGroupOrder(), GetAggregates()).GetText());
}
