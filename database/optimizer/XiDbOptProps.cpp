/*
 * Answers the plan search's questions about columns, keys, row orders and costs. Indexes, keys and
 * foreign keys of the model become lists of key attributes tied to a row index, and from then on
 * columns are matched by their two numbers. Logical properties group those positions by row, while
 * physical properties settle order questions through IsPrefixOf. Projections and appended lists
 * share the handles they take over, so a change to a shared object would show in each holder.
 * Costs use -1.0 for infinity, so Compare and SetTotal test for it before ordering or adding.
 */
#include "database/optimizer/XiDbOptProps.h"

#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbTable.h"

XI_DEFINE_IDENTITY(XiDbOptPositionsImp)
XI_DEFINE_IDENTITY(XiDbOptKeyAttrImp)
XI_DEFINE_IDENTITY(XiDbOptKeyPropImp)
XI_DEFINE_IDENTITY(XiDbOptForeignKeyPropImp)
XI_DEFINE_IDENTITY(XiDbOptLogicalRowImp)
XI_DEFINE_IDENTITY(XiDbOptLogicalPropImp)
XI_DEFINE_IDENTITY(XiDbOptPhysicalPropImp)
XI_DEFINE_IDENTITY(XiDbOptCostImp)
XI_DEFINE_IDENTITY(XiDbOptContextImp)

namespace {

XiDbArrayPosition NewPosition(int32_t rowIndex, int32_t columnIndex) {
  return XiDbArrayPosition(new XiDbArrayPositionImp(rowIndex, columnIndex));
}

//! Every field ascending: the store orders its index entries ascending
//! whatever the declared direction, and plans follow the stored order.
void AppendIndexFields(XiDbOptKeyPropImp& key, const XiDbIndexFieldList& fields, int32_t rowIndex) {
  for (int32_t index = 0; index < fields.Count(); ++index) {
    const XiDbIndexFieldImp& field = **fields.SlotAt(index);
    key.Append(XiDbOptKeyAttr(new XiDbOptKeyAttrImp(NewPosition(rowIndex, field.GetField()->GetPosition()), false)));
  }
}

// Containment runs one way: each attribute's position must occur in the list, extra list entries
// do not matter, and an empty attribute list passes.
bool AttrsHaveAll(const XiDbOptKeyAttrList& attrs, const XiDbOptPositionList& positions) {
  for (int32_t index = 0; index < attrs.Count(); ++index)
    if (!xidbopt::ListHasPosition(positions, *(*attrs.SlotAt(index))->GetPosition()))
      return false;
  return true;
}

} // namespace

bool xidbopt::ListHasPosition(const XiDbOptPositionList& list, const XiDbArrayPositionImp& position) {
  for (int32_t index = 0; index < list.Count(); ++index)
    if (SamePosition(**list.SlotAt(index), position))
      return true;
  return false;
}

bool xidbopt::PositionsEqual(const XiDbOptPositionList& a, const XiDbOptPositionList& b) {
  if (&a == &b)
    return true; // one shared list
  if (a.Count() != b.Count())
    return false;
  for (int32_t index = 0; index < a.Count(); ++index)
    if (!SamePosition(**a.SlotAt(index), **b.SlotAt(index)))
      return false;
  return true;
}

// PositionsOf turns the empty handle back into NoPositions, so an empty list needs no object and
// still reads like the others.
XiDbOptPositions xidbopt::SharePositions(const XiDbOptPositionList& positions) {
  return positions.Count() == 0 ? XiDbOptPositions() : XiDbOptPositions(new XiDbOptPositionsImp(positions));
}

const XiDbOptPositionList& xidbopt::NoPositions() {
  // Made once, on the first call, and kept until the program ends, so the reference stays valid
  // for whoever holds it.
  static const XiDbOptPositionList none(1);
  return none;
}

XiDbOptKeyPropImp::XiDbOptKeyPropImp(const XiDbIndexImp& index, int32_t rowIndex) {
  AppendIndexFields(*this, index.GetFields(), rowIndex);
}

XiDbOptKeyPropImp::XiDbOptKeyPropImp(const XiDbKeyImp& key, int32_t rowIndex) {
  AppendIndexFields(*this, key.GetFields(), rowIndex);
}

// Order counts: a key on (0,1), (0,2) does not match the list (0,2), (0,1). Comparing the counts
// first also keeps SlotAt in range.
bool XiDbOptKeyPropImp::MatchesPositions(const XiDbOptPositionList& positions) const {
  if (positions.Count() != attrs_.Count())
    return false;
  for (int32_t index = 0; index < attrs_.Count(); ++index)
    if (!xidbopt::SamePosition(*AttrAt(index)->GetPosition(), **positions.SlotAt(index)))
      return false;
  return true;
}

// An order on column a is a prefix of one on a, b, but not the reverse. An empty order is a prefix
// of every list.
bool XiDbOptKeyPropImp::IsPrefixOf(const XiDbOptKeyAttrList& other) const {
  if (other.Count() < attrs_.Count())
    return false;
  for (int32_t index = 0; index < attrs_.Count(); ++index) {
    const XiDbOptKeyAttrImp& mine = *AttrAt(index);
    const XiDbOptKeyAttrImp& theirs = **other.SlotAt(index);
    if (!xidbopt::SamePosition(*mine.GetPosition(), *theirs.GetPosition()) ||
        mine.IsDescending() != theirs.IsDescending())
      return false;
  }
  return true;
}

bool XiDbOptKeyPropImp::HasPosition(const XiDbArrayPositionImp& position) const {
  for (int32_t index = 0; index < attrs_.Count(); ++index)
    if (xidbopt::SamePosition(*AttrAt(index)->GetPosition(), position))
      return true;
  return false;
}

// A set test: neither the sequence of the attributes nor their direction matters.
bool XiDbOptKeyPropImp::ContainsAllAttrs(const XiDbOptKeyPropImp& other) const {
  for (int32_t index = 0; index < other.Count(); ++index)
    if (!HasPosition(*other.AttrAt(index)->GetPosition()))
      return false;
  return true;
}

XiDbOptForeignKeyPropImp::XiDbOptForeignKeyPropImp(const XiDbForeignKeyImp& foreignKey, int32_t referencingRow,
                                                   int32_t referencedRow) {
  XiDbTableImp* referenced = foreignKey.GetReferencedTable();
  const XiDbKey key = referenced && referenced->GetKeyCount() > 0 ? referenced->KeyAt(0) : XiDbKey();
  // Without a referenced table, or one with a key, both attribute lists stay empty.
  if (!key)
    return;
  const XiDbIndexFieldList& fields = foreignKey.GetFields();
  const XiDbIndexFieldList& keyFields = key->GetFields();
  for (int32_t index = 0; index < fields.Count() && index < keyFields.Count(); ++index) {
    const int32_t column = (*fields.SlotAt(index))->GetField()->GetPosition();
    const int32_t keyColumn = (*keyFields.SlotAt(index))->GetField()->GetPosition();
    AddPair(XiDbOptKeyAttr(new XiDbOptKeyAttrImp(NewPosition(referencingRow, column), false)),
            XiDbOptKeyAttr(new XiDbOptKeyAttrImp(NewPosition(referencedRow, keyColumn), false)));
  }
}

bool XiDbOptForeignKeyPropImp::IsCoveredBy(const XiDbOptPositionList& a, const XiDbOptPositionList& b) const {
  return AttrsHaveAll(referencing_, a) && AttrsHaveAll(referenced_, b);
}

bool XiDbOptLogicalRowImp::Contains(const XiDbArrayPositionImp& position) const {
  // The row index is checked once, against the first position, and the loop compares columns only.
  // This relies on all positions of a logical row sharing one row index, which Append does not
  // check.
  if (positions_.Count() == 0 || GetRowIndex() != position.GetRowIndex())
    return false;
  for (int32_t index = 0; index < positions_.Count(); ++index)
    if ((*positions_.SlotAt(index))->GetColumnIndex() == position.GetColumnIndex())
      return true;
  return false;
}

// A negative index gives an empty handle too, so a caller can count up from 0 until the handle is
// empty.
XiDbOptForeignKeyProp XiDbOptLogicalPropImp::GetForeignKeyAt(int32_t index) const {
  if (index < 0 || index >= foreignKeys_.Count())
    return XiDbOptForeignKeyProp();
  return *foreignKeys_.SlotAt(index);
}

void XiDbOptLogicalPropImp::AddTableRow(const XiDbRowImp& row, int32_t rowIndex) {
  XiDbOptLogicalRow logicalRow(new XiDbOptLogicalRowImp());
  for (int32_t column = 0; column < row.GetColumnCount(); ++column)
    logicalRow->Append(NewPosition(rowIndex, column));
  rows_.Append(logicalRow);
}

XiDbOptLogicalProp XiDbOptLogicalPropImp::Project(const XiDbOptPositionList& positions) const {
  XiDbOptLogicalProp result(new XiDbOptLogicalPropImp(cardinality_, selectivity_));
  // The key and foreign keys are carried over whole, even where they name columns the projection
  // drops; CoversKey tells whether a key's columns are still there.
  result->key_ = key_;
  xidbopt::AppendAll(result->foreignKeys_, foreignKeys_);
  XiDbOptLogicalRowImp* current = nullptr;
  int32_t previousRow = -1;
  for (int32_t index = 0; index < positions.Count(); ++index) {
    const XiDbArrayPosition& position = *positions.SlotAt(index);
    // The scan for an existing row runs only when the row index changes. Positions (0,1), (0,3),
    // (1,0), (0,2) give two rows: row 0 with columns 1, 3, 2 and row 1 with column 0, since the
    // last position finds row 0 again.
    if (!current || position->GetRowIndex() != previousRow) {
      current = nullptr;
      for (int32_t row = 0; row < result->RowCount() && !current; ++row)
        if (result->RowAt(row)->GetRowIndex() == position->GetRowIndex())
          current = result->RowAt(row).Get();
      if (!current) {
        // The new row reports row index -1 while it is empty; the append below gives it its real
        // index before the next scan reads it.
        result->AddRow(XiDbOptLogicalRow(new XiDbOptLogicalRowImp()));
        current = result->RowAt(result->RowCount() - 1).Get();
      }
    }
    current->Append(position);
    previousRow = position->GetRowIndex();
  }
  return result;
}

bool XiDbOptLogicalPropImp::HasPosition(const XiDbArrayPositionImp& position) const {
  for (int32_t index = 0; index < rows_.Count(); ++index)
    if (RowAt(index)->Contains(position))
      return true;
  return false;
}

bool XiDbOptLogicalPropImp::CoversKey(const XiDbOptKeyPropImp& key) const {
  for (int32_t index = 0; index < key.Count(); ++index)
    if (!HasPosition(*key.AttrAt(index)->GetPosition()))
      return false;
  return true;
}

XiDbOptPhysicalPropImp::XiDbOptPhysicalPropImp(const XiDbIndexImp& index, int32_t rowIndex, int32_t kind)
    : order_(new XiDbOptKeyPropImp(index, rowIndex)), kind_(kind) {}

bool XiDbOptPhysicalPropImp::IsSatisfiedBy(const XiDbOptPhysicalPropImp& delivered) const {
  if (kind_ == kAnyOrder && delivered.kind_ == kAnyOrder)
    return true;
  // Kind 0 on one side only fails in both directions: a sorted delivery does not satisfy an
  // unordered requirement either.
  if (kind_ == kAnyOrder || delivered.kind_ == kAnyOrder || kind_ != delivered.kind_)
    return false;
  if (!order_)
    return true;
  // A delivery without an order list can meet only a requirement that names no columns.
  if (!delivered.order_)
    return order_->Count() == 0;
  return order_->IsPrefixOf(delivered.order_->GetAttrs());
}

bool XiDbOptPhysicalPropImp::Equals(const XiDbOptPhysicalPropImp& other) const {
  if (kind_ != other.kind_)
    return false;
  if (kind_ == kAnyOrder)
    return true;
  // A missing order counts as zero attributes, so it equals an order that is present but empty.
  const int32_t mine = order_ ? order_->Count() : 0;
  const int32_t theirs = other.order_ ? other.order_->Count() : 0;
  // With equal counts the prefix test amounts to full equality. The test for zero comes first
  // because order_ may be empty then.
  return mine == theirs && (mine == 0 || order_->IsPrefixOf(other.order_->GetAttrs()));
}

int32_t XiDbOptCostImp::Compare(const XiDbOptCostImp& other) const {
  if (value_ == other.value_)
    return 0;
  // Taken as a plain number, -1.0 would be the cheapest cost of all; here -1.0 against 5.0 gives
  // 1. Two infinite costs have already compared equal above.
  if (value_ == kOptUnknown)
    return 1;
  if (other.value_ == kOptUnknown)
    return -1;
  return value_ > other.value_ ? 1 : -1;
}

void XiDbOptCostImp::SetTotal(const XiDbOptCostImp& local, const XiDbOptCostList& inputs, double outerCardinality) {
  // The running sum is kept in value_, so this cost must not itself be one of the inputs.
  value_ = local.value_;
  if (value_ == kOptUnknown)
    return;
  for (int32_t index = 0; index < inputs.Count(); ++index) {
    const double input = (*inputs.SlotAt(index))->value_;
    // Tested before the addition, since adding -1.0 would make the plan look cheaper instead of
    // impossible.
    if (input == kOptUnknown) {
      value_ = kOptUnknown;
      return;
    }
    // With local 2, inputs 3 and 4 and an outer cardinality of 10, a per-outer-row cost totals 2 +
    // 3 + 10 * 4 = 45; without the flag it is 9.
    value_ += local.perOuterRow_ != 0 && index > 0 ? outerCardinality * input : input;
  }
}

double XiDbOptIntPower(double x, int32_t n) {
  double result = 1.0;
  double base = x;
  // Negating as unsigned gives |n| even for the smallest int32_t, where signed negation would
  // overflow. For x = 2 and n = 13 (binary 1101) the result goes 2, 32, 8192, taking in the bases
  // 2, 16 and 256; n = 0 skips the loop and gives 1.
  for (uint32_t bits = n < 0 ? 0u - static_cast<uint32_t>(n) : static_cast<uint32_t>(n); bits != 0; bits >>= 1) {
    if (bits & 1u)
      result *= base;
    base *= base;
  }
  return n < 0 ? 1.0 / result : result;
}
