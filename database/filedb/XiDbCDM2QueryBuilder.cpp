#include "database/filedb/XiDbCDM2QueryBuilder.h"

#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbSearchAccessRow.h"
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/model/XiDbRange.h"
#include "database/optimizer/XiDbOptItemOps.h"
#include "database/optimizer/XiDbOptLogicalOps.h"
#include "database/optimizer/XiDbOptMemo.h"
#include "database/optimizer/XiDbOptSelectPlacement.h"
#include "database/pipes/XiDbJoinPipes.h"

#include <atomic>
#include <utility>

namespace {

std::atomic<int64_t> g_searchCount = 0;

int32_t Code(const XiExpr& expression) { return static_cast<int32_t>(expression->GetOperator()); }
constexpr int32_t Code(XiExprOperator op) { return static_cast<int32_t>(op); }

bool IsNameNode(int32_t op) { return op == Code(XiExprOperator::None) || op == Code(XiExprOperator::Member); }

XiDbOptExpr Node(XiDbOptOpImp* op, const XiDbOptExpr& a = XiDbOptExpr(), const XiDbOptExpr& b = XiDbOptExpr(),
                 const XiDbOptExpr& c = XiDbOptExpr()) {
  return XiDbOptExpr(new XiDbOptExprImp(XiDbOptOp(op), a, b, c));
}

XiExpr And(const XiExpr& left, const XiExpr& right) {
  if (!left)
    return right;
  return right ? left.MakeAnd(right) : left;
}

bool IsNullValue(const XiValue& value) { return !value || value->IsNull(); }

//! The comparison that holds exactly where the given one does not; None for another operator.
XiExprOperator Opposite(int32_t op) {
  switch (static_cast<XiExprOperator>(op)) {
  case XiExprOperator::Equal: return XiExprOperator::NotEqual;
  case XiExprOperator::NotEqual: return XiExprOperator::Equal;
  case XiExprOperator::Less: return XiExprOperator::GreaterOrEqual;
  case XiExprOperator::GreaterOrEqual: return XiExprOperator::Less;
  case XiExprOperator::Greater: return XiExprOperator::LessOrEqual;
  case XiExprOperator::LessOrEqual: return XiExprOperator::Greater;
  default: return XiExprOperator::None;
  }
}

//! NOT moved inward: over a comparison it becomes the opposite comparison,
//! over AND or OR the OR or AND of the negated operands; anything else keeps its NOT.
XiExpr PushNotInward(const XiExpr& condition) {
  if (!condition)
    return condition;
  const int32_t op = Code(condition);
  if (op == Code(XiExprOperator::And) || op == Code(XiExprOperator::Or)) {
    for (int32_t index = 0; index < 2; ++index)
      condition->SetOperand(index, PushNotInward(condition->GetOperand(index)));
    return condition;
  }
  const XiExpr operand = op == Code(XiExprOperator::Not) ? condition->GetOperand(0) : XiExpr();
  if (!operand)
    return condition;
  const int32_t inner = Code(operand);
  if (const XiExprOperator opposite = Opposite(inner); opposite != XiExprOperator::None)
    return XiExprFactory::MakeBinary(opposite, operand->GetOperand(0), operand->GetOperand(1));
  if (inner != Code(XiExprOperator::And) && inner != Code(XiExprOperator::Or))
    return condition;
  const XiExpr left = PushNotInward(operand->GetOperand(0).MakeNot());
  const XiExpr right = PushNotInward(operand->GetOperand(1).MakeNot());
  return inner == Code(XiExprOperator::And) ? left.MakeOr(right) : left.MakeAnd(right);
}

//! Whether the row shows the parent its master's foreign key names. The parent is found by
//! its key, and no stored record leaves a key value empty, so a missing master's null values
//! find no parent. The join pipes take two nulls as equal: a row found by other columns
//! (children by their foreign key, a condition's columns) can meet a missing master's nulls.
bool FindsItsParentByKey(const XiDbAccessRowImp& row) {
  return row.IsKindOf(XiDbForeignKeyAccessRowImp::StaticClassId()) &&
         !static_cast<const XiDbForeignKeyAccessRowImp&>(row).IsChildDirection();
}

} // namespace

XiDbCDM2QueryBuilder::XiDbCDM2QueryBuilder(XiDbRangeArgumentsImp& arguments) : rowGroup_(arguments.GetRowGroup()) {
  if (!rowGroup_)
    return;
  mayBeNull_.assign(size_t(rowGroup_->AccessRowCount()), 1);
  const bool grouped = static_cast<bool>(arguments.GetAggregates());
  XiExpr condition;
  if (arguments.GetCondition()) {
    condition = PushNotInward(PrepareCondition(arguments.GetCondition()->Clone()));
    if (condition)
      MarkInnerRows(condition);
  }
  root_ = BuildRowTree(0);
  if (condition && condition->IsConstant()) {
    const XiValue value = condition->Evaluate(rowGroup_->GetContext());
    if (!value || !value.AsBool())
      root_ = XiDbOptExpr();
    condition = XiExpr();
  }
  // No residual can filter the groups' records above the groups: there a
  // conjunct no items express is kept whole below them.
  if (root_ && condition)
    root_ = Select(root_, condition, grouped);
  if (root_ && grouped)
    root_ = Node(new XiDbOptAggregateOpImp(arguments.GetGroupOrder(), arguments.GetAggregates(), rowGroup_), root_);
  const XiDbSortOrder& order = arguments.GetSortOrder();
  if (!order || order->ColumnCount() == 0) {
    required_ = XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp());
    return;
  }
  XiDbOptKeyProp key(new XiDbOptKeyPropImp());
  for (int32_t index = 0; index < order->ColumnCount(); ++index) {
    const XiDbOrderColumn& column = order->ColumnAt(index);
    key->Append(XiDbOptKeyAttr(new XiDbOptKeyAttrImp(column->GetPosition(), column->IsDescending())));
  }
  required_ = XiDbOptPhysicalProp(new XiDbOptPhysicalPropImp(key, XiDbOptPhysicalPropImp::kSorted));
}

// Columns -----------------------------------------------------------------------------------

XiDbArrayPosition XiDbCDM2QueryBuilder::ColumnOf(const XiExpr& expression) {
  if (!expression || expression->IsConstant() || !IsNameNode(Code(expression)))
    return XiDbArrayPosition();
  const XiValue value = expression->Evaluate(rowGroup_->GetContext());
  if (!value)
    return XiDbArrayPosition();
  for (int32_t row = 0; row < rowGroup_->AccessRowCount(); ++row) {
    const XiDbRow& columns = rowGroup_->AccessRowAt(row)->GetRow();
    for (int32_t index = 0; columns && index < columns->GetColumnCount(); ++index) {
      if (columns->GetColumn(index)->GetValue().Get() == value.Get())
        return XiDbArrayPosition(new XiDbArrayPositionImp(row, index));
    }
  }
  return XiDbArrayPosition();
}

int32_t XiDbCDM2QueryBuilder::RowOfObject(const XiExpr& expression) {
  const XiValue value = expression && !expression->IsConstant() ? expression->Evaluate(rowGroup_->GetContext())
                                                                 : XiValue();
  if (!value || value->GetTypeCode() != XiTypeCode::Object || !value->GetObjectValue())
    return -1;
  for (int32_t row = 0; row < rowGroup_->AccessRowCount(); ++row) {
    const XiDbRow& columns = rowGroup_->AccessRowAt(row)->GetRow();
    const XiValue object = columns ? columns->GetRowObject() : XiValue();
    if (object && object->GetObjectValue().Get() == value->GetObjectValue().Get())
      return row;
  }
  return -1;
}

bool XiDbCDM2QueryBuilder::ReadsRow(const XiExpr& expression, int32_t row) {
  if (!expression)
    return false;
  if (const XiDbArrayPosition position = ColumnOf(expression))
    return row < 0 || position->GetRowIndex() == row;
  if (Code(expression) == Code(XiExprOperator::Member)) {
    // The member's name is looked up in its object, not among the query's
    // columns: P.Id of a row outside the query reads no table of it, even
    // when the query's table has an Id of its own.
    const XiExpr object = expression->GetOperand(0);
    if (const int32_t owner = RowOfObject(object); owner >= 0)
      return row < 0 || owner == row;
    return ReadsRow(object, row);
  }
  const XiExpr first = expression->GetOperand(0);
  if (!first) {
    // Leaves that are no plain column (calls, for one) may still read a table's columns.
    for (int32_t index = row < 0 ? 0 : row; index < (row < 0 ? rowGroup_->AccessRowCount() : row + 1); ++index) {
      const XiDbRow& columns = rowGroup_->AccessRowAt(index)->GetRow();
      const XiResVariableContext scope = columns ? columns->GetMemberScope() : XiResVariableContext();
      if (scope && expression->RefersToScopeMember(scope.Get()))
        return true;
    }
    return false;
  }
  for (int32_t index = 0; XiExpr operand = expression->GetOperand(index); ++index) {
    if (ReadsRow(operand, row))
      return true;
  }
  return false;
}

bool XiDbCDM2QueryBuilder::ReferencesRowGroup(const XiExpr& expression) { return ReadsRow(expression, -1); }

int32_t XiDbCDM2QueryBuilder::IndexOfRow(const XiDbAccessRowImp* row) const {
  for (int32_t index = 0; row && index < rowGroup_->AccessRowCount(); ++index) {
    if (rowGroup_->AccessRowAt(index).Get() == row)
      return index;
  }
  return -1;
}

// Conditions --------------------------------------------------------------------------------

XiExpr XiDbCDM2QueryBuilder::PrepareCondition(const XiExpr& expression) {
  if (!expression)
    return expression;
  const int32_t op = Code(expression);
  if (IsNameNode(op) || op == Code(XiExprOperator::Index)) {
    if (ReferencesRowGroup(expression))
      return expression;
    return XiExpr::MakeLiteral(expression->Evaluate(rowGroup_->GetContext()));
  }
  for (int32_t index = 0; XiExpr operand = expression->GetOperand(index); ++index)
    expression->SetOperand(index, PrepareCondition(operand));
  if (op == Code(XiExprOperator::Like) || op == Code(XiExprOperator::Exactly)) {
    const XiExpr pattern = expression->GetOperand(1);
    const XiValue value = pattern ? pattern->Evaluate(rowGroup_->GetContext()) : XiValue();
    if (value)
      expression->SetOperand(1, XiExpr::MakeLiteral(XiValue::InitFromString(value->ToString())));
    return expression;
  }
  // A constant compared with a column that stores its numbers as padded text
  // stays a number: the column's values read back as numbers, and the store
  // pads an index bound as it encodes it by the column's type; a text made
  // here would be cut to the pad's length for a longer number.
  if (!ReferencesRowGroup(expression) && !expression->IsConstant()) {
    const XiValue value = expression->Evaluate(rowGroup_->GetContext());
    if (value)
      return XiExpr::MakeLiteral(value);
  }
  return expression;
}

void XiDbCDM2QueryBuilder::MarkColumn(const XiExpr& column) {
  for (int32_t row = 0; row < rowGroup_->AccessRowCount(); ++row) {
    if (!mayBeNull_[size_t(row)] || !ReadsRow(column, row))
      continue;
    // The row and every master above it must be present.
    for (const XiDbAccessRowImp* inner = rowGroup_->AccessRowAt(row).Get(); inner;
         inner = inner->GetMaster().Get()) {
      const int32_t index = IndexOfRow(inner);
      if (index < 0)
        break;
      mayBeNull_[size_t(index)] = 0;
    }
    return;
  }
}

void XiDbCDM2QueryBuilder::MarkInnerRows(const XiExpr& condition) {
  const int32_t op = Code(condition);
  const XiExpr left = condition->GetOperand(0);
  const XiExpr right = condition->GetOperand(1);
  XiDbRowGroupContextImp& context = rowGroup_->GetContext();
  auto isNull = [&context](const XiExpr& e) { return IsNullValue(e->Evaluate(context)); };
  switch (static_cast<XiExprOperator>(op)) {
  case XiExprOperator::And:
    MarkInnerRows(left);
    MarkInnerRows(right);
    return;
  case XiExprOperator::None:
    MarkColumn(condition);
    return;
  case XiExprOperator::Not:
  case XiExprOperator::Like:
  case XiExprOperator::Exactly:
    MarkColumn(left);
    return;
  case XiExprOperator::Equal:
    if (left->IsConstant()) {
      if (!isNull(left))
        MarkColumn(right);
    } else if (!isNull(right)) {
      MarkColumn(left);
    }
    return;
  case XiExprOperator::NotEqual:
    if (left->IsConstant()) {
      if (isNull(left))
        MarkColumn(right);
    } else if (isNull(right)) {
      MarkColumn(left);
    }
    return;
  case XiExprOperator::Greater:
    if (!left->IsConstant())
      MarkColumn(left);
    else if (isNull(left))
      MarkColumn(right);
    return;
  case XiExprOperator::LessOrEqual:
    if (left->IsConstant() && !isNull(left))
      MarkColumn(right);
    return;
  case XiExprOperator::GreaterOrEqual:
    if (right->IsConstant() && !isNull(right))
      MarkColumn(left);
    return;
  case XiExprOperator::Less:
    if (!right->IsConstant())
      MarkColumn(right);
    else if (isNull(right))
      MarkColumn(left);
    return;
  default:
    return;
  }
}

// The join tree -----------------------------------------------------------------------------

XiDbOptExpr XiDbCDM2QueryBuilder::BuildRowTree(int32_t row, std::vector<int32_t>* apart) {
  const XiDbAccessRow& accessRow = rowGroup_->AccessRowAt(row);
  XiDbOptExpr tree = Node(new XiDbOptGetOpImp(XiDbTable(accessRow->GetTable()), row, rowGroup_));
  const XiDbDatabaseImp* database = rowGroup_->GetMainTable() ? rowGroup_->GetMainTable()->GetDatabase() : nullptr;
  for (int32_t detail = row + 1; detail < rowGroup_->AccessRowCount(); ++detail) {
    const XiDbAccessRow& candidate = rowGroup_->AccessRowAt(detail);
    XiDbTableImp* table = candidate->GetTable();
    if (candidate->GetMaster().Get() != accessRow.Get() || !table || table->GetDatabase() != database ||
        !table->IsKindOf(XiDbCDM2TableImp::StaticClassId()))
      continue;
    if (apart && mayBeNull_[size_t(detail)] && FindsItsParentByKey(*candidate)) {
      apart->push_back(detail);
      continue;
    }
    tree = JoinDetail(tree, row, detail);
  }
  return tree;
}

XiDbOptExpr XiDbCDM2QueryBuilder::JoinDetail(const XiDbOptExpr& tree, int32_t masterRow, int32_t detailRow) {
  XiDbAccessRowImp& detail = *rowGroup_->AccessRowAt(detailRow);
  leftColumns_.RemoveAll();
  rightColumns_.RemoveAll();
  if (detail.IsSearchRow()) {
    // A search row that may be missing is read by the row itself after each move.
    if (mayBeNull_[size_t(detailRow)])
      return tree;
    auto& search = static_cast<XiDbSearchAccessRowImp&>(detail);
    for (int32_t index = 0; index < search.OwnFieldCount() && index < search.MasterFieldCount(); ++index) {
      leftColumns_.Append(XiDbArrayPosition(new XiDbArrayPositionImp(masterRow, search.MasterFieldAt(index)->GetPosition())));
      rightColumns_.Append(XiDbArrayPosition(new XiDbArrayPositionImp(detailRow, search.OwnFieldAt(index)->GetPosition())));
    }
    const XiDbOptOp join(new XiDbOptEqJoinOpImp(leftColumns_, rightColumns_, XiDbOptEqJoinOpImp::kInner));
    leftColumns_.RemoveAll();
    rightColumns_.RemoveAll();
    return XiDbOptExpr(new XiDbOptExprImp(join, tree, BuildRowTree(detailRow)));
  }
  XiExpr residual;
  leftRow_ = masterRow;
  rightRow_ = detailRow;
  leftFilter_ = XiExpr();
  rightFilter_ = XiExpr();
  // The row's restriction: the condition that links it to its master and the
  // row's own condition and fixed values, which limit the records it shows.
  if (const XiExpr condition = detail.GetRestriction())
    residual = SplitJoinCondition(PushNotInward(PrepareCondition(condition->Clone())));
  const bool keepsMaster = mayBeNull_[size_t(detailRow)] != 0;
  const int32_t kind = keepsMaster ? XiDbOptEqJoinOpImp::kKeepLeft : XiDbOptEqJoinOpImp::kInner;
  // A join that keeps its masters tests the parts that read the master on
  // each master-detail pair: a master whose details all fail them comes once
  // with a null detail, as one without details does. A select over the
  // master, or over the joined pairs, would drop it.
  const XiExpr pairCondition = keepsMaster ? PairCondition(And(leftFilter_, residual)) : XiExpr();
  XiDbOptOp join(new XiDbOptEqJoinOpImp(leftColumns_, rightColumns_, kind, pairCondition));
  const XiExpr leftFilter = keepsMaster ? XiExpr() : leftFilter_;
  const XiExpr rightFilter = rightFilter_;
  if (keepsMaster)
    residual = XiExpr();
  leftColumns_.RemoveAll();
  rightColumns_.RemoveAll();
  // A part of the row's condition that no items express still applies
  // where the rest of it does: over the whole plan, a part that reads the
  // detail alone would drop the masters it leaves without details.
  XiDbOptExpr left = leftFilter ? Select(tree, leftFilter, true) : tree;
  // The parents of a kept detail that keep it in turn are joined above this join, not inside
  // its right input: (A keeps B) keeps C gives what A keeps (B keeps C) gives, since C's key
  // equality finds nothing for a missing B (FindsItsParentByKey), and each join's right input
  // stays one table, which a probe of its index can read for the few masters there are rather
  // than the whole of B joined with C first.
  std::vector<int32_t> apart;
  XiDbOptExpr right = BuildRowTree(detailRow, keepsMaster ? &apart : nullptr);
  if (rightFilter)
    right = Select(right, rightFilter, true);
  XiDbOptExpr joined(new XiDbOptExprImp(join, left, right));
  for (const int32_t kept : apart)
    joined = JoinDetail(joined, detailRow, kept);
  return residual ? Select(joined, residual, true) : joined;
}

XiExpr XiDbCDM2QueryBuilder::PairCondition(const XiExpr& condition) {
  if (!condition)
    return condition;
  // Evaluated as it stands, so typed again over the literals that preparing
  // it put in its operands' places (as a conjunct without items is).
  (void)condition->Check(XiExprErrorSink());
  // The condition belongs to this query alone: its search is neither kept nor served by a kept one.
  ownConditions_ = 1;
  return condition;
}

XiExpr XiDbCDM2QueryBuilder::SplitJoinCondition(const XiExpr& condition) {
  if (!condition)
    return condition;
  const int32_t op = Code(condition);
  if (op == Code(XiExprOperator::And)) {
    const XiExpr left = SplitJoinCondition(condition->GetOperand(0));
    const XiExpr right = SplitJoinCondition(condition->GetOperand(1));
    return And(left, right);
  }
  if (op == Code(XiExprOperator::Equal)) {
    const XiDbArrayPosition left = ColumnOf(condition->GetOperand(0));
    const XiDbArrayPosition right = ColumnOf(condition->GetOperand(1));
    if (left && right && left->GetRowIndex() == leftRow_ && right->GetRowIndex() == rightRow_) {
      leftColumns_.Append(left);
      rightColumns_.Append(right);
      return XiExpr();
    }
    if (left && right && left->GetRowIndex() == rightRow_ && right->GetRowIndex() == leftRow_) {
      leftColumns_.Append(right);
      rightColumns_.Append(left);
      return XiExpr();
    }
  }
  if (ReadsRow(condition, leftRow_)) {
    if (ReadsRow(condition, rightRow_))
      return condition;
    leftFilter_ = And(leftFilter_, condition);
    return XiExpr();
  }
  rightFilter_ = And(rightFilter_, condition);
  return XiExpr();
}

// Items -------------------------------------------------------------------------------------

void XiDbCDM2QueryBuilder::AddItems(const XiExpr& condition, XiDbOptExpr& items, bool inPlace) {
  if (Code(condition) == Code(XiExprOperator::And)) {
    AddItems(condition->GetOperand(0), items, inPlace);
    AddItems(condition->GetOperand(1), items, inPlace);
    return;
  }
  XiDbOptExpr made = MakeItems(condition);
  if (!made) {
    // A conjunct without items is evaluated as it stands, so its nodes are
    // typed again: preparing it put literals where other operands were (a
    // name looked up at run time, untyped until then, is now a value of its
    // own type). Items need no such step: their nodes are made anew, each
    // typed as it is made.
    (void)condition->Check(XiExprErrorSink());
    if (!inPlace) {
      AddResidual(condition);
      return;
    }
    made = WholeItem(condition);
  }
  if (!items)
    items = made;
  else
    items = Node(new XiDbOptComparisonOpImp(Code(XiExprOperator::And)), items, made);
}

XiDbOptExpr XiDbCDM2QueryBuilder::Select(const XiDbOptExpr& tree, const XiExpr& condition, bool inPlace) {
  XiDbOptExpr items;
  AddItems(condition, items, inPlace);
  return items ? Node(new XiDbOptSelectOpImp(), tree, items) : tree;
}

XiDbOptExpr XiDbCDM2QueryBuilder::WholeItem(const XiExpr& condition) {
  std::vector<int32_t> rows;
  for (int32_t row = 0; row < rowGroup_->AccessRowCount(); ++row) {
    if (ReadsRow(condition, row))
      rows.push_back(row);
  }
  ownConditions_ = 1;
  return Node(new XiDbOptExpressionOpImp(condition, std::move(rows)));
}

void XiDbCDM2QueryBuilder::AddResidual(const XiExpr& condition) { residual_ = And(residual_, condition); }

XiDbOptExpr XiDbCDM2QueryBuilder::MakeItems(const XiExpr& condition) {
  if (!condition)
    return XiDbOptExpr();
  if (condition->IsConstant())
    return Node(new XiDbOptValueOpImp(condition->Evaluate(rowGroup_->GetContext())));
  if (const XiDbArrayPosition position = ColumnOf(condition))
    return Node(new XiDbOptAttributeOpImp(position));
  const int32_t op = Code(condition);
  if (op == Code(XiExprOperator::Minus) || op == Code(XiExprOperator::Not) ||
      op == Code(XiExprOperator::Complement)) {
    const XiDbOptExpr a = MakeItems(condition->GetOperand(0));
    return a ? Node(new XiDbOptComparisonOpImp(op), a) : XiDbOptExpr();
  }
  if (op >= Code(XiExprOperator::Times) && op <= Code(XiExprOperator::Or)) {
    const XiDbOptExpr a = MakeItems(condition->GetOperand(0));
    const XiDbOptExpr b = a ? MakeItems(condition->GetOperand(1)) : XiDbOptExpr();
    return a && b ? Node(new XiDbOptComparisonOpImp(op), a, b) : XiDbOptExpr();
  }
  if (op == Code(XiExprOperator::Conditional)) {
    const XiDbOptExpr a = MakeItems(condition->GetOperand(0));
    const XiDbOptExpr b = a ? MakeItems(condition->GetOperand(1)) : XiDbOptExpr();
    const XiDbOptExpr c = b ? MakeItems(condition->GetOperand(2)) : XiDbOptExpr();
    return a && b && c ? Node(new XiDbOptComparisonOpImp(op), a, b, c) : XiDbOptExpr();
  }
  return XiDbOptExpr();
}

// Running the optimizer ---------------------------------------------------------------------

XiDbOptSearchSpace XiDbCDM2QueryBuilder::Search(bool dump, XiDbFileTableImp* keeper, XiDbOptValueMap& values) {
  // A traced open searches again, so that the trace shows the search.
  const XiDbCDM2PlanCache::Query query{&rowGroup_, &root_, &required_};
  XiDbFileDatabaseImp* database = keeper && !dump ? keeper->GetFileDatabase() : nullptr;
  const bool keep = database && !ownConditions_ && XiDbCDM2PlanCache::MayKeep(*keeper, query);
  if (keep) {
    if (XiDbOptSearchSpace kept = database->GetPlanCache().Find(query, values))
      return kept;
  }
  XiDbOptSearchSpace space(new XiDbOptSearchSpaceImp());
  XiDbOptGroup group;
  (void)space->CopyIn(*XiDbOptSelectPlacement::Place(root_), group);
  space->SetRootGroup(group);
  space->Optimize(required_);
  ++g_searchCount;
  if (keep)
    database->GetPlanCache().Keep(query, space);
  return space;
}

int64_t XiDbCDM2QueryBuilder::SearchCount() { return g_searchCount.load(); }

XiDbPipe XiDbCDM2QueryBuilder::RunOptimizer(bool dump, XiDbFileTableImp* keeper) {
  if (dump) {
    XiDbOptTracePrintf("****QUERY");
    if (root_)
      root_->Trace(0);
    else
      XiDbOptTracePrintf("<NULL>");
  }
  if (!root_)
    return XiDbPipe();
  XiDbOptValueMap values;
  const XiDbOptSearchSpace space = Search(dump, keeper, values);
  XiDbPipe pipe = space->CreatePlanPipe(*rowGroup_, required_, &values);
  if (pipe && residual_)
    pipe = XiDbPipe(new XiDbFilterPipeImp(pipe, residual_, rowGroup_));
  if (dump && pipe) {
    XiDbOptTracePrintf("****PIPE");
    pipe->WritePlan(0);
  }
  return pipe;
}
