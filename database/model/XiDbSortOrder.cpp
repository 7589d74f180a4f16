/*
 * Builds and compares lists of order columns: appending passes over a second column at one
 * position, and equality rests on the prefix test, which pairs columns by position and direction.
 */
#include "database/model/XiDbSortOrder.h"

XI_DEFINE_IDENTITY(XiDbArrayPositionImp)
XI_DEFINE_IDENTITY(XiDbOrderColumnImp)
XI_DEFINE_IDENTITY(XiDbSortOrderImp)

namespace {

bool SameColumn(const XiDbOrderColumnImp& a, const XiDbOrderColumnImp& b) {
  return a.IsDescending() == b.IsDescending() && a.GetPosition()->SamePlace(*b.GetPosition());
}

} // namespace

XiDbSortOrderImp::XiDbSortOrderImp(const XiDbSortOrderImp& other) : XiImp(other) {
  for (int32_t index = 0; index < other.columns_.Count(); ++index)
    columns_.Append(*other.columns_.SlotAt(index));
}

void XiDbSortOrderImp::AddColumn(const XiDbOrderColumn& column) {
  const XiDbArrayPositionImp& position = *column->GetPosition();
  for (int32_t index = 0; index < columns_.Count(); ++index) {
    if ((*columns_.SlotAt(index))->GetPosition()->SamePlace(position))
      return;
  }
  columns_.Append(column);
}

// An order without columns is a prefix of every given order. Ascending (0,1) is a prefix of
// ascending (0,1) followed by (0,2), but not of descending (0,1).
bool XiDbSortOrderImp::IsPrefixOf(const XiDbSortOrderImp* other) const {
  if (!other || other->ColumnCount() < ColumnCount())
    return false;
  for (int32_t index = 0; index < ColumnCount(); ++index) {
    if (!SameColumn(*ColumnAt(index), *other->ColumnAt(index)))
      return false;
  }
  return true;
}

bool XiDbSortOrderImp::Equals(const XiDbSortOrderImp& other) const {
  // With equal counts, a prefix covers the whole other order.
  return ColumnCount() == other.ColumnCount() && IsPrefixOf(&other);
}
