/*
 * Keeps the rows of a table change as cheap logs, and turns a range condition into bounds on an
 * index. A logged row stores bare values and builds a real row from them when it is first read.
 * The bounds are worked out entirely in the constructor: it goes through the index fields in
 * order, and for each one Reduce strips the comparisons it can use from the condition and hands
 * them to AddBound. What is left over is the residual, and Serves and IsBetterThan then weigh one
 * index against another.
 */
#include "database/model/XiDbRange.h"

#include "database/model/XiDbKey.h"
#include "database/model/XiDbTable.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiDbRangeArgumentsImp)

XiDbTableChange::XiDbTableChange(int32_t kind, XiDbTableImp* table, const XiDbRowImp* oldRow,
                                 const XiDbRowImp* newRow, const XiHandleBase& source)
    : kind_(kind), table_(table), oldRow_(table, oldRow), newRow_(table, newRow), source_(source) {}

XiDbTableChange::~XiDbTableChange() = default;

// The cast back is valid because only the constructor sets the handle, and it is given an
// XiDbTableImp.
XiDbTableImp* XiDbTableChange::GetTable() const { return static_cast<XiDbTableImp*>(table_.GetImp()); }

XiDbTableChange::LoggedRow::LoggedRow(XiDbTableImp* table, const XiDbRowImp* row) {
  if (!row)
    return;
  // MakeCopy copies the columns but not the values, so without a table the layout is still
  // separate from the caller's row.
  layout_ = table ? table->LogLayoutFor(*row) : XiDbRowImp::MakeCopy(*row);
  values_.reserve(static_cast<size_t>(row->GetColumnCount()));
  for (int32_t index = 0; index < row->GetColumnCount(); ++index) {
    const XiValue value = row->ColumnAt(index)->GetValue();
    // An entry is added even for a column without a value, so that the positions in values_ match
    // the column positions; Get depends on that.
    LoggedValue& logged = values_.emplace_back();
    if (value && value->HoldsPlain(XiTypeCode::LongInt)) {
      logged.plainType = value->GetType();
      logged.number = value.AsLong();
    } else if (value) {
      logged.copy = XiValue::InitCopy(*value);
    }
  }
}

XiValue XiDbTableChange::LoggedRow::SourceOf(const LoggedValue& logged) {
  if (!logged.plainType)
    return logged.copy;
  // The copy the number stands for: a value of the logged type holding it.
  XiValue source = XiValue::InitOfType(logged.plainType);
  // When the type does not take a raw number, a plain long value stands in and the target's
  // CopyFrom does the conversion.
  if (!source->StoreScalar(XiTypeCode::LongInt, &logged.number))
    source = XiValue::InitFromLong(logged.number);
  return source;
}

// Builds the row once and keeps it in row_, so later calls return the same row. A null row was
// logged with no layout and comes back as an empty handle.
const XiDbRow& XiDbTableChange::LoggedRow::Get() const {
  if (row_ || !layout_)
    return row_;
  // As XiDbRowImp::CopyValuesFrom fills a copy: a column without a logged value is null.
  row_ = XiDbRowImp::MakeCopy(*layout_);
  for (int32_t index = 0; index < row_->GetColumnCount(); ++index) {
    const XiValue target = row_->ColumnAt(index)->GetValue();
    if (!target)
      continue;
    // The index is unchecked: the layout must not have more columns than the row that was logged.
    const LoggedValue& logged = values_[static_cast<size_t>(index)];
    // A LongInt into a LongInt column takes the number as a copy of it would give it.
    if (logged.plainType && target->StoreScalar(XiTypeCode::LongInt, &logged.number))
      continue;
    const XiValue source = SourceOf(logged);
    if (source)
      target->CopyFrom(*source);
    else
      target->SetNull(true);
  }
  return row_;
}

// Index bounds --------------------------------------------------------------------------------

namespace {

constexpr int32_t kAtMost = static_cast<int32_t>(XiExprOperator::LessOrEqual);
constexpr int32_t kAtLeast = static_cast<int32_t>(XiExprOperator::GreaterOrEqual);
constexpr int32_t kBelow = static_cast<int32_t>(XiExprOperator::Less);
constexpr int32_t kAbove = static_cast<int32_t>(XiExprOperator::Greater);
constexpr int32_t kEqual = static_cast<int32_t>(XiExprOperator::Equal);

// Swaps the direction of a comparison: 5 < A says the same as A > 5. Equality reads the same both
// ways and passes through.
int32_t Mirror(int32_t op) {
  switch (op) {
  case kAtMost: return kAtLeast;
  case kAtLeast: return kAtMost;
  case kBelow: return kAbove;
  case kAbove: return kBelow;
  default: return op;
  }
}

// This is a range test on enumerator values, so it depends on the five comparison operators lying
// together, with LessOrEqual first and Equal last.
bool IsComparison(int32_t op) { return op >= kAtMost && op <= kEqual; }

} // namespace

// A field is worth bounding only while every field before it is fixed by an equality, so the loop
// ends at the first one that is not. For an index on A, B, C and the condition A = 1 And B > 5,
// position 0 puts 1 in both bounds and position 1 puts 5 in the lower one. The bounds are then (1,
// 5) and (1), and C is not looked at.
XiDbIndexBounds::XiDbIndexBounds(const XiDbIndex& index, const XiExpr& condition, XiDbRowGroupImp* rowGroup)
    : index_(index), residual_(condition), rowGroup_(rowGroup) {
  int32_t counted = 0;
  for (int32_t position = 0; index_ && position < index_->FieldCount(); ++position) {
    ++lastPosition_;
    exact_ = false;
    residual_ = Reduce(residual_, position);
    if (!exact_)
      break;
    ++counted;
  }
  lastPosition_ = std::max(lower_.Count() - 1, upper_.Count() - 1);
  // The loop clears exact_ when it tries the field after the last equality. If that field gained
  // no bound, the bounds are equalities throughout: A = 1 alone gives counted 1 and last position
  // 0, so exact_ is set again.
  if (counted > 0 && lastPosition_ + 1 == counted)
    exact_ = true;
}

bool XiDbIndexBounds::IsFieldColumn(const XiExpr& operand, int32_t position) {
  const XiDbRow row = rowGroup_ ? rowGroup_->GetMainRow() : XiDbRow();
  const XiDbFieldImp* field = index_->IndexFieldAt(position).GetField().Get();
  const XiDbColumn column = row && field ? row->GetColumn(field->GetPosition()) : XiDbColumn();
  if (!column)
    return false;
  const XiValue value = operand->Evaluate(rowGroup_->GetContext());
  // Compares the identity of the value objects, not their contents: an operand that merely
  // evaluates to an equal value is not the column.
  return value && value.Get() == column->GetValue().Get();
}

// An empty result means the condition has been fully taken up by bounds. Both sides of an And are
// reduced separately and the remainders joined again; any other operator that is not a comparison
// is kept whole.
XiExpr XiDbIndexBounds::Reduce(const XiExpr& condition, int32_t position) {
  if (!condition)
    return condition;
  const int32_t op = static_cast<int32_t>(condition->GetOperator());
  if (op == static_cast<int32_t>(XiExprOperator::And)) {
    const XiExpr left = Reduce(condition->GetOperand(0), position);
    const XiExpr right = Reduce(condition->GetOperand(1), position);
    if (left && right)
      return left.MakeAnd(right);
    return left ? left : right;
  }
  if (!IsComparison(op) || !rowGroup_)
    return condition;
  const XiDbRow row = rowGroup_->GetMainRow();
  const XiResVariableContext scope = row ? row->GetMemberScope() : XiResVariableContext();
  const XiExpr left = condition->GetOperand(0);
  const XiExpr right = condition->GetOperand(1);
  // The other side is evaluated once, here, so it must not read the main row, whose values change
  // from record to record. A comparison of two columns of that row, such as A < B, therefore stays
  // in the residual.
  const bool leftRefers = left && scope && left->RefersToScopeMember(scope.Get());
  const bool rightRefers = right && scope && right->RefersToScopeMember(scope.Get());
  if (leftRefers && !rightRefers && IsFieldColumn(left, position)) {
    AddBound(right->Evaluate(rowGroup_->GetContext()), op, position);
    return XiExpr();
  }
  if (rightRefers && !leftRefers && IsFieldColumn(right, position)) {
    AddBound(left->Evaluate(rowGroup_->GetContext()), Mirror(op), position);
    return XiExpr();
  }
  return condition;
}

// Appending is enough for a new position, because a field is reached only after an equality has
// filled both arrays for the fields before it.
void XiDbIndexBounds::Place(XiTypedArray<XiValue>& values, int32_t position, const XiValue& value) {
  if (position >= values.Count())
    values.Append(value);
  else
    (*values.SlotAt(position))->CopyFrom(*value);
}

void XiDbIndexBounds::AddBound(const XiValue& given, int32_t op, int32_t position) {
  const XiDbIndexFieldImp& indexField = index_->IndexFieldAt(position);
  // Larger values come first in a descending field, so A > 5 limits the end of the index range and
  // not its start.
  if (indexField.IsDescending())
    op = Mirror(op);
  const XiDbFieldImp* field = indexField.GetField().Get();
  // The given value is converted to the field's type first, so that the bound compares as the
  // stored values do.
  XiValue value = XiValue::InitOfType(field->GetType());
  if (given)
    value.CopyFrom(given);
  if (op == kEqual) {
    Place(lower_, position, value);
    Place(upper_, position, value);
    // One flag for each end suffices, since only the last bound of an end can be open; those
    // before it come from equalities.
    lowerInclusive_ = true;
    upperInclusive_ = true;
    exact_ = true;
    return;
  }
  if (exact_)
    return; // an equality has fixed this position
  const bool hasLower = position < lower_.Count();
  const bool hasUpper = position < upper_.Count();
  const int32_t toLower = hasLower ? value->Compare(*LowerAt(position), kNullsFirst) : 0;
  const int32_t toUpper = hasUpper ? value->Compare(*UpperAt(position), kNullsFirst) : 0;
  switch (op) {
  case kAtMost:
    if (!hasUpper || toUpper < 0) {
      Place(upper_, position, value);
      upperInclusive_ = true;
    }
    break;
  case kAtLeast:
    if (!hasLower || toLower > 0) {
      Place(lower_, position, value);
      lowerInclusive_ = true;
    }
    break;
  case kBelow:
    // At an equal value the strict comparison wins: after A <= 5, A < 5 makes the bound exclusive,
    // while A <= 5 arriving after A < 5 changes nothing.
    if (!hasUpper || toUpper <= 0) {
      Place(upper_, position, value);
      upperInclusive_ = false;
    }
    break;
  case kAbove:
    if (!hasLower || toLower >= 0) {
      Place(lower_, position, value);
      lowerInclusive_ = false;
    }
    break;
  default: break;
  }
}

bool XiDbIndexBounds::Serves(const XiDbSortOrderImp& wanted) const {
  return index_ && wanted.IsPrefixOf(index_->MakeSortOrder(0).Get());
}

bool XiDbIndexBounds::IsBetterThan(const XiDbIndexBounds& other, const XiDbSortOrderImp* wanted) const {
  // An index that delivers the wanted order saves the sort: it wins over one
  // that does not, however many fields the other binds.
  if (wanted && wanted->ColumnCount() > 0 && !other.Serves(*wanted) && Serves(*wanted))
    return true;
  // Without any bound the last position is -1, so one bounded field (0) beats none and two (1)
  // beat one. On a tie the answer is false.
  return lastPosition_ > other.lastPosition_;
}
