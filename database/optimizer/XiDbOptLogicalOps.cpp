/*
 * Gives each logical operator its result properties, local cost, equality test, copy and trace
 * line. Properties flow bottom up: DeriveLogicalProps reads the inputs' cardinality, columns, key
 * and foreign keys and builds the result's, starting from the table facts that Get supplies.
 * GetLocalCost then works from those finished properties, so a node's properties must be derived
 * before its cost means anything. Equals assumes an operand of the same class, since it casts
 * without a test. Operators hold no search state; clones share the handles of conditions,
 * aggregates and join column lists.
 */
#include "database/optimizer/XiDbOptLogicalOps.h"

#include "core/XiExprTextInfo.h"
#include "database/model/XiDbAggregate.h"

#include <cmath>

// One entry for each operator class that uses XI_CHAINED_IDENTITY in the header; a new operator
// has to appear in both places.
XI_DEFINE_IDENTITY(XiDbOptGetOpImp)
XI_DEFINE_IDENTITY(XiDbOptEqJoinOpImp)
XI_DEFINE_IDENTITY(XiDbOptSelectOpImp)
XI_DEFINE_IDENTITY(XiDbOptProjectOpImp)
XI_DEFINE_IDENTITY(XiDbOptRemoveDuplicatesOpImp)
XI_DEFINE_IDENTITY(XiDbOptAggregateOpImp)

namespace {

// Share of the input rows an aggregate is expected to deliver, applied whatever the grouping
// columns are: 1000 rows in, 700 out.
constexpr double kGroupShrink = 0.7;

//! The cardinality of input i; 0 for a missing input.
double InputCardinality(const XiDbOptLogicalPropList& inputs, int32_t index) {
  // A slot can exist and still hold an empty handle, so both cases are tested before the
  // properties are read.
  if (index >= inputs.Count() || !*inputs.SlotAt(index))
    return 0.0;
  return (*inputs.SlotAt(index))->GetCardinality();
}

double OwnCardinality(const XiDbOptLogicalProp& own) { return own ? own->GetCardinality() : 0.0; }

// The flag marks a cost whose second input is counted once per row of the first; in these
// operators the join alone sets it.
XiDbOptCost NewCost(double value, bool perOuterRow = false) {
  return XiDbOptCost(new XiDbOptCostImp(value, perOuterRow));
}

//! Properties that carry the input's rows, key and foreign keys.
XiDbOptLogicalProp CarryInput(const XiDbOptLogicalPropImp& input, double cardinality) {
  XiDbOptLogicalProp result(new XiDbOptLogicalPropImp(cardinality, 0.0));
  // Dropping rows cannot make two of the remaining ones share a key, so the input's key still
  // identifies them.
  result->SetKey(input.GetKey());
  for (int32_t index = 0; index < input.ForeignKeyCount(); ++index)
    result->AddForeignKey(input.GetForeignKeyAt(index));
  result->AppendRows(input);
  return result;
}

XiString PositionsText(const XiDbOptPositionList& positions) {
  XiString text;
  for (int32_t index = 0; index < positions.Count(); ++index) {
    const XiDbArrayPositionImp& position = **positions.SlotAt(index);
    text += XiString().Format("(%d,%d)", position.GetRowIndex(), position.GetColumnIndex());
  }
  return text;
}

// Neither the handle nor the index is tested. Callers loop up to XiDbOptAggregateCount, which is 0
// for an empty handle, and so never get here without a list.
XiExpr AggregateArgument(const XiDbAggregateList& aggregates, int32_t index) {
  return aggregates->At(index)->GetArgument();
}

int32_t AggregateFunction(const XiDbAggregateList& aggregates, int32_t index) {
  return aggregates->At(index)->GetKind();
}

// Serves the trace text and also the column lookup in CollectColumns, so a change of style here
// changes which names are resolved there.
XiString SqlText(const XiExpr& expression) {
  if (!expression)
    return XiString();
  XiExprTextInfoImp textInfo(XiExprStyle::Sql, false);
  return expression->GetText(textInfo);
}

} // namespace

int32_t XiDbOptAggregateCount(const XiDbAggregateList& aggregates) { return aggregates ? aggregates->Count() : 0; }

const char* XiDbOptAggregateName(int32_t functionCode) {
  // The order must follow XiDbOptAggregateFunction, because the code is the index: 4 gives COUNT,
  // while -1 and 5 give the empty text.
  static const char* const names[] = {"SUM", "AVG", "MIN", "MAX", "COUNT"};
  return functionCode >= 0 && functionCode < 5 ? names[functionCode] : "";
}

// Grouping on columns (0,2) and (1,0) with a sum over x gives "Group(0,2 1,0 ) SUM(x) ", trailing
// blanks included.
XiString XiDbOptAggregateText(const XiDbSortOrder& groupOrder, const XiDbAggregateList& aggregates) {
  XiString text;
  if (groupOrder && groupOrder->ColumnCount() > 0) {
    text += "Group(";
    for (int32_t index = 0; index < groupOrder->ColumnCount(); ++index) {
      const XiDbArrayPositionImp& position = *groupOrder->ColumnAt(index)->GetPosition();
      text += XiString().Format("%d,%d ", position.GetRowIndex(), position.GetColumnIndex());
    }
    text += ") ";
  }
  const int32_t count = XiDbOptAggregateCount(aggregates);
  for (int32_t index = 0; index < count; ++index)
    text += XiString().Format("%s(%s) ", XiDbOptAggregateName(AggregateFunction(aggregates, index)),
                              SqlText(AggregateArgument(aggregates, index)).GetText());
  return text;
}

// Get ----------------------------------------------------------------------------------

XiDbOptOp XiDbOptGetOpImp::Clone() const { return XiDbOptOp(new XiDbOptGetOpImp(table_, rowIndex_, rowGroup_)); }

// The row index alone identifies the read: the same table used twice in a query has two row
// indexes and must stay two different operators.
bool XiDbOptGetOpImp::Equals(const XiDbOptOpImp& other) const {
  return static_cast<const XiDbOptGetOpImp&>(other).rowIndex_ == rowIndex_;
}

XiDbOptLogicalProp XiDbOptGetOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  const int32_t count = table_ ? table_->GetRecordCount() : 0;
  // An unknown count of -1 becomes 0 here, so no negative cardinality reaches the formulas of the
  // operators above.
  XiDbOptLogicalProp result(new XiDbOptLogicalPropImp(count < 0 ? 0.0 : static_cast<double>(count), 0.0));
  // A Get made for a rule pattern has no row group, and then the result simply lists no columns.
  if (rowGroup_ && rowIndex_ >= 0 && rowIndex_ < rowGroup_->AccessRowCount()) {
    const XiDbAccessRow& accessRow = rowGroup_->AccessRowAt(rowIndex_);
    if (accessRow->GetRow())
      result->AddTableRow(*accessRow->GetRow(), rowIndex_);
  }
  if (!table_)
    return result;
  // Without an index the result gets no key, which is why the operators above test the key handle
  // before using it.
  if (table_->GetIndexCount() > 0)
    result->SetKey(XiDbOptKeyProp(new XiDbOptKeyPropImp(*table_->IndexAt(0), rowIndex_)));
  if (!rowGroup_)
    return result;
  for (int32_t key = 0; key < table_->GetForeignKeyCount(); ++key) {
    // A referenced table that the query reads at rows 1 and 3 yields two properties, one for each,
    // so a later join with either of them can recognise its foreign key.
    const XiDbForeignKey foreignKey = table_->ForeignKeyAt(key);
    for (int32_t row = 0; row < rowGroup_->AccessRowCount(); ++row)
      if (foreignKey->GetReferencedTable() && rowGroup_->AccessRowAt(row)->GetTable() == foreignKey->GetReferencedTable())
        result->AddForeignKey(XiDbOptForeignKeyProp(new XiDbOptForeignKeyPropImp(*foreignKey, rowIndex_, row)));
  }
  return result;
}

XiDbOptCost XiDbOptGetOpImp::GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const {
  return NewCost(OwnCardinality(own) * (kCostRowRead + kCostRowIo));
}

// A pattern's Get has no table and prints an empty name.
void XiDbOptGetOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sGet[%s,%d]", XiDbOptIndent(level).GetText(), table_ ? table_->GetName().GetText() : "",
                     rowIndex_);
}

// EqJoin -------------------------------------------------------------------------------

XiDbOptEqJoinOpImp::XiDbOptEqJoinOpImp(const XiDbOptPositionList& leftColumns, const XiDbOptPositionList& rightColumns,
                                       int32_t joinKind, const XiExpr& condition)
    : XiDbOptEqJoinOpImp(xidbopt::SharePositions(leftColumns), xidbopt::SharePositions(rightColumns), joinKind,
                         condition) {}

XiDbOptOp XiDbOptEqJoinOpImp::Clone() const { return XiDbOptOp(new XiDbOptEqJoinOpImp(*this)); }

// Conditions are compared as objects, not by content: two equal texts parsed separately make
// different joins, while a clone shares the handle and stays equal.
bool XiDbOptEqJoinOpImp::Equals(const XiDbOptOpImp& other) const {
  const auto& join = static_cast<const XiDbOptEqJoinOpImp&>(other);
  return join.joinKind_ == joinKind_ && join.condition_.Get() == condition_.Get() &&
         xidbopt::PositionsEqual(GetLeftColumns(), join.GetLeftColumns()) &&
         xidbopt::PositionsEqual(GetRightColumns(), join.GetRightColumns());
}

// Settles the cardinality first, by cross product, foreign key or estimate in that order, because
// the way it was found also decides the key. The join kind and the extra condition do not enter
// the estimate.
XiDbOptLogicalProp XiDbOptEqJoinOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  // Empty properties tell the caller that nothing could be derived; OwnCardinality reads them as
  // 0.
  if (inputs.Count() < 2 || !*inputs.SlotAt(0) || !*inputs.SlotAt(1))
    return XiDbOptLogicalProp();
  const XiDbOptLogicalPropImp& left = **inputs.SlotAt(0);
  const XiDbOptLogicalPropImp& right = **inputs.SlotAt(1);
  const double l = left.GetCardinality();
  const double r = right.GetCardinality();
  const int32_t n = GetLeftColumns().Count();
  // Marks the cardinality as still open, so that the estimate below runs only when neither the
  // cross product nor a foreign key has settled it.
  double cardinality = kOptUnknown;
  bool leftDecides = false;
  if (n == 0) {
    // Without equalities each pair matches: 100 and 20 rows give 2000.
    cardinality = l * r;
  } else {
    // A foreign key of the left input onto the right one's key keeps every left row once.
    for (int32_t index = 0; index < left.ForeignKeyCount(); ++index) {
      // One covered foreign key is enough. With 1000 left rows that each refer to one of 50 right
      // rows, the result is 1000, not the 20 that the estimate below would give.
      if (left.GetForeignKeyAt(index)->IsCoveredBy(GetLeftColumns(), GetRightColumns())) {
        cardinality = l;
        leftDecides = true;
        break;
      }
    }
  }
  if (cardinality == kOptUnknown) {
    // Divides the larger side by the smaller one's power, one factor per equality: 1000 and 10
    // rows give 100 with one equality and 10 with two. A smaller side of 0 would divide by zero,
    // so the larger count is taken instead. The result is not rounded and may fall below 1.
    if (r < l)
      cardinality = r == 0.0 ? l : l / XiDbOptIntPower(r, n);
    else
      cardinality = l == 0.0 ? r : r / XiDbOptIntPower(l, n);
  }
  XiDbOptLogicalProp result(new XiDbOptLogicalPropImp(cardinality, 0.0));
  result->AppendRows(left);
  result->AppendRows(right);
  if (leftDecides) {
    // Each left row occurs at most once here, so the left key still identifies a result row and
    // the shorter key is kept.
    result->SetKey(left.GetKey());
  } else {
    // A row of either side may now occur several times, so the two keys are needed together. They
    // go into a new object, which leaves the inputs' own keys unchanged.
    XiDbOptKeyProp key(new XiDbOptKeyPropImp());
    if (left.GetKey())
      key->AppendAll(*left.GetKey());
    if (right.GetKey())
      key->AppendAll(*right.GetKey());
    result->SetKey(key);
  }
  // Both sides' foreign keys are passed up so that a higher join can use them: in (A join B) join
  // C, a key of A that refers to C is found among the left input's.
  for (const XiDbOptLogicalPropImp* side : {&left, &right})
    for (int32_t index = 0; index < side->ForeignKeyCount(); ++index)
      result->AddForeignKey(side->GetForeignKeyAt(index));
  return result;
}

XiDbOptCost XiDbOptEqJoinOpImp::GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const {
  // The predicate is charged for every pair, matching or not: 100 and 50 rows cost 5000 tests, and
  // only the rows delivered are charged for copying.
  const double product = InputCardinality(inputs, 0) * InputCardinality(inputs, 1);
  return NewCost(product * kCostPredicate + OwnCardinality(own) * kCostRowCopy, true);
}

void XiDbOptEqJoinOpImp::Trace(int32_t level) const {
  XiString pairs;
  const XiDbOptPositionList& lefts = GetLeftColumns();
  const XiDbOptPositionList& rights = GetRightColumns();
  // Stops at the shorter list, so lists of unequal length are never read past their end.
  for (int32_t index = 0; index < lefts.Count() && index < rights.Count(); ++index) {
    const XiDbArrayPositionImp& left = **lefts.SlotAt(index);
    const XiDbArrayPositionImp& right = **rights.SlotAt(index);
    pairs += XiString().Format("(%d,%d)=(%d,%d) ", left.GetRowIndex(), left.GetColumnIndex(), right.GetRowIndex(),
                               right.GetColumnIndex());
  }
  XiDbOptTracePrintf("%sEqJoin[%s%s]", XiDbOptIndent(level).GetText(), pairs.GetText(),
                     XiDbOptConditionText(condition_).GetText());
}

// Select -------------------------------------------------------------------------------

XiDbOptOp XiDbOptSelectOpImp::Clone() const { return XiDbOptOp(new XiDbOptSelectOpImp()); }

XiDbOptLogicalProp XiDbOptSelectOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  if (inputs.Count() < 2 || !*inputs.SlotAt(0) || !*inputs.SlotAt(1))
    return XiDbOptLogicalProp();
  const XiDbOptLogicalPropImp& input = **inputs.SlotAt(0);
  // The predicate item contributes its selectivity alone; rows, key and foreign keys come from
  // input 0.
  const double selectivity = (*inputs.SlotAt(1))->GetSelectivity();
  // Rounding up keeps a small positive estimate from vanishing: 25 rows at 0.1 give 3, and 4 rows
  // at 0.1 give 1 rather than 0.4.
  return CarryInput(input, std::ceil(input.GetCardinality() * selectivity));
}

XiDbOptCost XiDbOptSelectOpImp::GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const {
  // Charged on the input's rows, since each must be tested even when few pass.
  return NewCost(InputCardinality(inputs, 0) * (kCostPredicate + kCostRowIo));
}

void XiDbOptSelectOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sSelect[]", XiDbOptIndent(level).GetText());
}

// Project ------------------------------------------------------------------------------

XiDbOptProjectOpImp::XiDbOptProjectOpImp(const XiDbOptPositionList& columns) : XiDbOptLogicalOpImp(1) {
  xidbopt::AppendAll(columns_, columns);
}

XiDbOptOp XiDbOptProjectOpImp::Clone() const { return XiDbOptOp(new XiDbOptProjectOpImp(columns_)); }

bool XiDbOptProjectOpImp::Equals(const XiDbOptOpImp& other) const {
  return xidbopt::PositionsEqual(columns_, static_cast<const XiDbOptProjectOpImp&>(other).columns_);
}

XiDbOptLogicalProp XiDbOptProjectOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  if (inputs.Count() < 1 || !*inputs.SlotAt(0))
    return XiDbOptLogicalProp();
  return (*inputs.SlotAt(0))->Project(columns_);
}

XiDbOptCost XiDbOptProjectOpImp::GetLocalCost(const XiDbOptLogicalProp& own, const XiDbOptLogicalPropList& inputs) const {
  return NewCost(OwnCardinality(own) * kCostRowCopy);
}

void XiDbOptProjectOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sProject[%s]", XiDbOptIndent(level).GetText(), PositionsText(columns_).GetText());
}

// RemoveDuplicates ---------------------------------------------------------------------

XiDbOptOp XiDbOptRemoveDuplicatesOpImp::Clone() const { return XiDbOptOp(new XiDbOptRemoveDuplicatesOpImp()); }

XiDbOptLogicalProp XiDbOptRemoveDuplicatesOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  // The cardinality stays that of the input, an upper bound for the distinct rows. As the object
  // is shared, a change made through one group shows in the other.
  return inputs.Count() > 0 ? *inputs.SlotAt(0) : XiDbOptLogicalProp();
}

XiDbOptCost XiDbOptRemoveDuplicatesOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                                      const XiDbOptLogicalPropList& inputs) const {
  return NewCost(InputCardinality(inputs, 0) * kCostCompareMove);
}

void XiDbOptRemoveDuplicatesOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sRemoveDuplicates[]", XiDbOptIndent(level).GetText());
}

// Aggregate ----------------------------------------------------------------------------

XiDbOptAggregateOpImp::XiDbOptAggregateOpImp(const XiDbSortOrder& groupOrder, const XiDbAggregateList& aggregates,
                                             const XiDbRowGroup& rowGroup)
    : XiDbOptLogicalOpImp(1), groupOrder_(groupOrder), aggregates_(aggregates) {
  // Column names can be resolved only through the row group; without one the list of argument
  // columns stays empty.
  if (!rowGroup)
    return;
  const int32_t count = XiDbOptAggregateCount(aggregates_);
  for (int32_t index = 0; index < count; ++index)
    CollectColumns(AggregateArgument(aggregates_, index), *rowGroup);
}

// Copies the collected columns instead of collecting them again, because the operator does not
// keep the row group needed to resolve names.
XiDbOptAggregateOpImp::XiDbOptAggregateOpImp(const XiDbOptAggregateOpImp& other)
    : XiDbOptLogicalOpImp(1), groupOrder_(other.groupOrder_), aggregates_(other.aggregates_) {
  xidbopt::AppendAll(aggregateColumns_, other.aggregateColumns_);
}

// Walks the argument depth first and appends each variable as it is met: a * (b + a) lists a, b,
// a.
void XiDbOptAggregateOpImp::CollectColumns(const XiExpr& expression, XiDbRowGroupImp& rowGroup) {
  if (!expression)
    return;
  if (expression->IsVariable()) {
    // A name that resolves to no position adds no entry.
    const XiDbArrayPosition position = rowGroup.ResolveColumnName(SqlText(expression), false, XiError());
    if (position)
      aggregateColumns_.Append(position);
    return;
  }
  // There is no operand count to ask for, so the first empty operand ends the walk.
  for (int32_t index = 0;; ++index) {
    const XiExpr operand = expression->GetOperand(index);
    if (!operand)
      return;
    CollectColumns(operand, rowGroup);
  }
}

XiDbOptOp XiDbOptAggregateOpImp::Clone() const { return XiDbOptOp(new XiDbOptAggregateOpImp(*this)); }

// Appends to the caller's list without clearing it, so callers pass a fresh one; without a group
// order nothing is added.
void XiDbOptAggregateOpImp::GroupColumns(XiDbOptPositionList& columns) const {
  if (!groupOrder_)
    return;
  for (int32_t index = 0; index < groupOrder_->ColumnCount(); ++index)
    columns.Append(groupOrder_->ColumnAt(index)->GetPosition());
}

bool XiDbOptAggregateOpImp::Equals(const XiDbOptOpImp& other) const {
  const auto& aggregate = static_cast<const XiDbOptAggregateOpImp&>(other);
  // Clones share the list handle and pass this test. The collected argument columns are not
  // compared, as they are derived from this list.
  if (!aggregates_.Equals(aggregate.aggregates_))
    return false;
  XiDbOptPositionList mine(10);
  XiDbOptPositionList theirs(10);
  GroupColumns(mine);
  aggregate.GroupColumns(theirs);
  return xidbopt::PositionsEqual(mine, theirs);
}

XiDbOptLogicalProp XiDbOptAggregateOpImp::DeriveLogicalProps(const XiDbOptLogicalPropList& inputs) const {
  if (inputs.Count() < 1 || !*inputs.SlotAt(0))
    return XiDbOptLogicalProp();
  const XiDbOptLogicalPropImp& input = **inputs.SlotAt(0);
  XiDbOptPositionList groupColumns(10);
  GroupColumns(groupColumns);
  // Only the projected rows are taken from this; cardinality, key and foreign keys are worked out
  // separately below.
  const XiDbOptLogicalProp projected = input.Project(groupColumns);
  XiDbOptLogicalProp result(new XiDbOptLogicalPropImp(input.GetCardinality() * kGroupShrink, 0.0));
  for (int32_t row = 0; row < projected->RowCount(); ++row)
    result->AddRow(projected->RowAt(row));
  XiDbOptKeyProp groupKey(new XiDbOptKeyPropImp());
  for (int32_t index = 0; index < groupColumns.Count(); ++index)
    groupKey->Append(XiDbOptKeyAttr(new XiDbOptKeyAttrImp(*groupColumns.SlotAt(index), false)));
  const XiDbOptKeyProp& inputKey = input.GetKey();
  // With input key {a}, grouping on a and b keeps the shorter {a}, since the key column survives;
  // grouping on b alone loses it, and {b} becomes the key. An empty input key is carried over as
  // it is.
  const bool keepsInputKey = !inputKey || groupKey->ContainsAllAttrs(*inputKey);
  result->SetKey(keepsInputKey ? inputKey : groupKey);
  // A foreign key still means something after grouping only while every
  // one of its referencing columns survives as a grouping column.
  for (int32_t index = 0; index < input.ForeignKeyCount(); ++index) {
    const XiDbOptForeignKeyProp foreignKey = input.GetForeignKeyAt(index);
    const XiDbOptKeyAttrList& referencing = foreignKey->GetReferencingAttrs();
    // Starts false for a foreign key without referencing columns, and the loop stops at the first
    // column lost: a key on (0,1) and (0,2) is dropped when only (0,1) is grouped.
    bool kept = referencing.Count() > 0;
    for (int32_t attr = 0; attr < referencing.Count() && kept; ++attr)
      kept = groupKey->HasPosition(*(*referencing.SlotAt(attr))->GetPosition());
    if (kept)
      result->AddForeignKey(foreignKey);
  }
  return result;
}

XiDbOptCost XiDbOptAggregateOpImp::GetLocalCost(const XiDbOptLogicalProp& own,
                                               const XiDbOptLogicalPropList& inputs) const {
  // Each input row pays one compare-move for finding its group plus one application per aggregate,
  // so three aggregates cost three applications a row. Delivering the groups is charged on the
  // result's own rows.
  const double perRow = XiDbOptAggregateCount(aggregates_) * kCostAggregateApply + kCostCompareMove;
  return NewCost(InputCardinality(inputs, 0) * perRow + OwnCardinality(own) * kCostRowRead);
}

void XiDbOptAggregateOpImp::Trace(int32_t level) const {
  XiDbOptTracePrintf("%sAggregate[%s]", XiDbOptIndent(level).GetText(),
                     XiDbOptAggregateText(groupOrder_, aggregates_).GetText());
}
