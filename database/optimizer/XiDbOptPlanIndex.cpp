/*
 * Narrows the key range of one index by a predicate's comparisons, and swaps the constants of a
 * kept search for those of the query at hand. AddBound finds the index column, then hands the
 * value to AddEqual, AddUpper or AddLower, which test it against the bounds held before storing
 * it. IsUsable is asked once the comparisons are in, since they may come in any column order.
 * Mapped copies a range through a value map, and a Scope publishes such a map to its thread.
 */
#include "database/optimizer/XiDbOptPlanIndex.h"

#include "core/XiExpr.h"

XI_DEFINE_IDENTITY(XiDbOptPlanIndexImp)

namespace {

// AddBound takes the codes from LessOrEqual to Equal as one block; a code inside it that is none
// of these four counts as a strict lower bound.
constexpr int32_t kLessOrEqual = ExprOperatorIndex(XiExprOperator::LessOrEqual);
constexpr int32_t kGreaterOrEqual = ExprOperatorIndex(XiExprOperator::GreaterOrEqual);
constexpr int32_t kLess = ExprOperatorIndex(XiExprOperator::Less);
constexpr int32_t kEqual = ExprOperatorIndex(XiExprOperator::Equal);

//! -1, 0, 1 (or not comparable) of value against bound, nulls first.
int32_t CompareValues(const XiValue& value, const XiValue& bound) { return value->Compare(*bound, kNullsFirst); }
// Values that do not compare make all four tests false, so !Less is not the same as
// GreaterOrEqual.
bool Less(const XiValue& value, const XiValue& bound) { return CompareValues(value, bound) == -1; }
bool Greater(const XiValue& value, const XiValue& bound) { return CompareValues(value, bound) == 1; }
bool LessOrEqual(const XiValue& value, const XiValue& bound) {
  const int32_t result = CompareValues(value, bound);
  return result == -1 || result == 0;
}
bool GreaterOrEqual(const XiValue& value, const XiValue& bound) {
  const int32_t result = CompareValues(value, bound);
  return result == 1 || result == 0;
}

thread_local const XiDbOptValueMap* t_currentValues = nullptr;

} // namespace

// Matches by object identity, not by equal value. The result refers into the map or to the
// argument, so it lives no longer than these.
const XiValue& XiDbOptValueMap::Map(const XiValue& value) const {
  for (const auto& [kept, now] : pairs_) {
    if (kept == value.Get())
      return now;
  }
  return value;
}

const XiDbAggregateList& XiDbOptValueMap::MapAggregates(const XiDbAggregateList& aggregates) const {
  for (const auto& [kept, now] : aggregates_) {
    if (kept == aggregates.Get())
      return now;
  }
  return aggregates;
}

const XiDbSortOrder& XiDbOptValueMap::MapGroupOrder(const XiDbSortOrder& order) const {
  for (const auto& [kept, now] : orders_) {
    if (kept == order.Get())
      return now;
  }
  return order;
}

void XiDbOptValueMap::Clear() {
  pairs_.clear();
  aggregates_.clear();
  orders_.clear();
}

const XiDbOptValueMap* XiDbOptValueMap::Current() { return t_currentValues; }

// A null or empty map makes Current() null even inside another scope; the destructor brings the
// outer map back. Only the pointer is held, so the map must outlive the scope.
XiDbOptValueMap::Scope::Scope(const XiDbOptValueMap* values) : previous_(t_currentValues) {
  t_currentValues = values && !values->IsEmpty() ? values : nullptr;
}

XiDbOptValueMap::Scope::~Scope() { t_currentValues = previous_; }

// One empty handle per column gives every later SlotAt call its slot. A null index has no columns,
// so each bound is refused.
XiDbOptPlanIndexImp::XiDbOptPlanIndexImp(const XiDbIndex& index) : tableIndex_(index) {
  const int32_t count = index ? index->FieldCount() : 0;
  for (int32_t column = 0; column < count; ++column) {
    lower_.Append(XiValue());
    upper_.Append(XiValue());
  }
}

int32_t XiDbOptPlanIndexImp::FindColumn(const XiDbArrayPositionImp& position) const {
  for (int32_t column = 0; column < ColumnCount(); ++column)
    if (tableIndex_->IndexFieldAt(column).GetField()->GetPosition() == position.GetColumnIndex())
      return column;
  return -1;
}

bool XiDbOptPlanIndexImp::AddBound(int32_t opCode, const XiDbArrayPositionImp& position, const XiValue& value) {
  const int32_t column = FindColumn(position);
  if (column < 0 || !value)
    return false;
  // The store orders every field ascending, descending ones too: bounds are never mirrored.
  if (opCode < kLessOrEqual || opCode > kEqual)
    return true;
  if (opCode == kEqual)
    return AddEqual(column, value);
  // An open range is of no use before the range column, where IsUsable demands equalities.
  if (column < rangeColumn_)
    return false;
  // Columns after the range column hold no bounds yet, so the call below cannot refuse once the
  // flags are reset.
  if (column != rangeColumn_) {
    lowerInclusive_ = 0;
    upperInclusive_ = 0;
    rangeColumn_ = column;
  }
  if (opCode == kLessOrEqual || opCode == kLess)
    return AddUpper(column, value, opCode == kLessOrEqual);
  return AddLower(column, value, opCode == kGreaterOrEqual);
}

bool XiDbOptPlanIndexImp::AddUpper(int32_t column, const XiValue& value, bool inclusive) {
  const XiValue& lower = LowerAt(column);
  XiValue& upper = *upper_.SlotAt(column);
  if (inclusive) {
    // column <= value against column >= lower (or > lower).
    if (lower && (lowerInclusive_ ? Less(value, lower) : !Greater(value, lower)))
      return false;
    // At equal values the held bound stays, as b < 9 is at least as tight as b <= 9.
    if (upper && GreaterOrEqual(value, upper))
      return true;
  } else {
    // column < value: nothing is left when value <= lower, open or closed.
    if (lower && LessOrEqual(value, lower))
      return false;
    // Greater, not GreaterOrEqual: b < 9 must replace a held b <= 9.
    if (upper && Greater(value, upper))
      return true;
  }
  upper = value;
  upperInclusive_ = inclusive ? 1 : 0;
  return true;
}

// Mirrors AddUpper: with b <= 9 held, b >= 9 leaves the single value 9, while b > 9 is refused.
bool XiDbOptPlanIndexImp::AddLower(int32_t column, const XiValue& value, bool inclusive) {
  const XiValue& upper = UpperAt(column);
  XiValue& lower = *lower_.SlotAt(column);
  if (inclusive) {
    if (upper && (upperInclusive_ ? Greater(value, upper) : !Less(value, upper)))
      return false;
    if (lower && LessOrEqual(value, lower))
      return true;
  } else {
    if (upper && GreaterOrEqual(value, upper))
      return false;
    if (lower && Less(value, lower))
      return true;
  }
  lower = value;
  lowerInclusive_ = inclusive ? 1 : 0;
  return true;
}

bool XiDbOptPlanIndexImp::AddEqual(int32_t column, const XiValue& value) {
  const bool atRange = column == rangeColumn_;
  const XiValue& lower = LowerAt(column);
  const XiValue& upper = UpperAt(column);
  if (lower && (atRange && !lowerInclusive_ ? !Greater(value, lower) : Less(value, lower)))
    return false;
  if (upper && (atRange && !upperInclusive_ ? !Less(value, upper) : Greater(value, upper)))
    return false;
  *lower_.SlotAt(column) = value;
  *upper_.SlotAt(column) = value;
  // An equality before the range column only fills a gap. With b > 5 held on index (a, b), a == 1
  // makes the range usable and b keeps its exclusive flag.
  if (column >= rangeColumn_) {
    rangeColumn_ = column;
    lowerInclusive_ = 1;
    upperInclusive_ = 1;
  }
  return true;
}

bool XiDbOptPlanIndexImp::IsUsable() const {
  if (rangeColumn_ < 0)
    return false;
  // On index (a, b, c), a == 1 and c > 3 fail here until b has equal bounds; b >= 2 with b <= 2
  // serves as well as b == 2.
  for (int32_t column = 0; column < rangeColumn_; ++column) {
    const XiValue& lower = LowerAt(column);
    const XiValue& upper = UpperAt(column);
    if (!lower || !upper || CompareValues(lower, upper) != 0)
      return false;
  }
  return true;
}

XiDbOptPlanIndex XiDbOptPlanIndexImp::Mapped(const XiDbOptValueMap& values) const {
  XiDbOptPlanIndex mapped(new XiDbOptPlanIndexImp(tableIndex_));
  // Bounds are set directly, not through AddBound, so nothing is compared anew and the flags and
  // range column carry over unchanged.
  for (int32_t column = 0; column < ColumnCount(); ++column) {
    *mapped->lower_.SlotAt(column) = values.Map(LowerAt(column));
    *mapped->upper_.SlotAt(column) = values.Map(UpperAt(column));
  }
  mapped->lowerInclusive_ = lowerInclusive_;
  mapped->upperInclusive_ = upperInclusive_;
  mapped->rangeColumn_ = rangeColumn_;
  return mapped;
}
