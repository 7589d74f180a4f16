/*
 * Supplies the base pipe's fallback answers and the helpers for comparing keys, collecting columns
 * and building text. Last, Previous and RecordAt overwrite the caller's record with an empty one,
 * which is what a pipe without its own version answers. CompareKeys takes two sort orders in step
 * and leaves each pair of values to CompareValues. The helpers keep no state between calls.
 */
#include "database/pipes/XiDbPipe.h"

#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"

#include <cstdarg>
#include <cstdio>

XiDbRecord& XiDbPipeImp::Last(XiDbRecord& record) { return record = XiDbRecord(); }

XiDbRecord& XiDbPipeImp::Previous(XiDbRecord& record) { return record = XiDbRecord(); }

XiDbRecord& XiDbPipeImp::RecordAt(int32_t, XiDbRecord& record) { return record = XiDbRecord(); }

namespace xipipe {

int32_t CompareValues(const XiValue& a, const XiValue& b) {
  // A missing value sorts before a present one, even a present null, and two missing values are
  // equal.
  if (!a || !b)
    return a ? 1 : (b ? -1 : 0);
  const int32_t result = a->Compare(*b, kNullsFirst);
  return result < 0 ? -1 : (result > 0 ? 1 : 0);
}

int32_t CompareKeys(XiDbRecordImp& a, const XiDbSortOrderImp& aOrder, XiDbRecordImp& b,
                    const XiDbSortOrderImp& bOrder) {
  // Only the columns both orders have are compared: with orders of three and two columns the third
  // is ignored, and an empty order makes any two records equal.
  for (int32_t index = 0; index < aOrder.ColumnCount() && index < bOrder.ColumnCount(); ++index) {
    const XiValue left = a.GetFieldValue(*aOrder.ColumnAt(index)->GetPosition());
    const XiValue right = b.GetFieldValue(*bOrder.ColumnAt(index)->GetPosition());
    if (const int32_t result = CompareValues(left, right); result != 0)
      return result;
  }
  return 0;
}

bool AddUniquePosition(XiTypedArray<XiDbArrayPosition>& positions, const XiDbArrayPosition& position) {
  if (!position)
    return false;
  for (int32_t index = 0; index < positions.Count(); ++index) {
    if ((*positions.SlotAt(index))->SamePlace(*position))
      return false;
  }
  positions.Append(position);
  return true;
}

XiDbSortOrder StoredOrder(const XiDbIndexImp* index, int32_t tablePosition) {
  XiDbSortOrder order(new XiDbSortOrderImp());
  // A null index gives an order without columns.
  for (int32_t field = 0; index && field < index->FieldCount(); ++field) {
    const XiDbIndexFieldImp& indexField = index->IndexFieldAt(field);
    // An index field without a table field still adds a column, at position -1, so order columns
    // and index fields keep the same numbering.
    const int32_t position = indexField.GetField() ? indexField.GetField()->GetPosition() : -1;
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(tablePosition, position, false)));
  }
  return order;
}

void AnnounceColumns(XiDbPipeImp& pipe, const XiDbSortOrderImp& order) {
  for (int32_t index = 0; index < order.ColumnCount(); ++index)
    pipe.AddWantedColumn(order.ColumnAt(index)->GetPosition());
}

std::string KeyPairText(const XiDbSortOrderImp& left, const XiDbSortOrderImp& right) {
  std::string text;
  for (int32_t index = 0; index < left.ColumnCount() && index < right.ColumnCount(); ++index) {
    const XiDbArrayPositionImp& l = *left.ColumnAt(index)->GetPosition();
    const XiDbArrayPositionImp& r = *right.ColumnAt(index)->GetPosition();
    text += Printf("(%d,%d)=(%d,%d) ", l.GetRowIndex(), l.GetColumnIndex(), r.GetRowIndex(),
                             r.GetColumnIndex());
  }
  return text;
}

std::string Indent(int32_t level) { return std::string(static_cast<size_t>(level > 0 ? 2 * level : 0), ' '); }

std::string ValueText(const XiValue& value) { return value ? value->ToString().GetText() : std::string(); }

std::string Printf(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  // Measuring uses up an argument list, so it works on a copy and leaves the first list for the
  // writing pass.
  va_list measuring;
  va_copy(measuring, arguments);
  const int length = std::vsnprintf(nullptr, 0, format, measuring);
  va_end(measuring);
  // A format error (negative length) gives an empty text, just as an empty result does.
  std::string text(static_cast<size_t>(length > 0 ? length : 0), '\0');
  if (length > 0)
    std::vsnprintf(text.data(), text.size() + 1, format, arguments);
  va_end(arguments);
  return text;
}

} // namespace xipipe
