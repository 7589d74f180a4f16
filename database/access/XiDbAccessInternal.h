// What the access rows share when they compare a row with one kept before.
#pragma once

#include "core/XiValue.h"
#include "core/XiVariableList.h"
#include "database/model/XiDbRow.h"

#include <cstdint>

namespace xiaccess {

//! Values differ with nulls first and two nulls equal.
inline bool Differ(const XiValue& a, const XiValue& b) {
  if (!a || !b)
    return a.Get() != b.Get();
  return a->Compare(*b, 1) != 0;
}

//! Appends the variable of every column of the row that differs from the other row's.
inline void ListDifferences(const XiDbRowImp& row, const XiDbRowImp& other, XiVariableList& changed) {
  for (int32_t index = 0; index < row.GetColumnCount(); ++index) {
    const XiDbColumn column = other.GetColumn(index);
    if (Differ(row.ColumnAt(index)->GetValue(), column ? column->GetValue() : XiValue()))
      changed.Append(row.ColumnAt(index)->GetVariable());
  }
}

} // namespace xiaccess
