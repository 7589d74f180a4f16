// What the view benchmarks share: the table of counted orders the views read, a counting
// table of the views' tests.
#pragma once

#include "database/views/tests/DbViewSupport.h"

#include <cstdint>

namespace viewbench {

//! A counting table "Orders" (Id, Grp) of `records` records already in key order: the ids are
//! 0, step, 2 * step ... and Grp is the record's index modulo 7.
inline XiHandle<dbviewtest::CountingTable> MakeOrders(int32_t records, int32_t step) {
  XiHandle<dbviewtest::CountingTable> table(new dbviewtest::CountingTable("Orders", {"Id", "Grp"}));
  table->records.reserve(records);
  for (int32_t index = 0; index < records; ++index)
    table->records.push_back({index * step, index % 7});
  return table;
}

} // namespace viewbench
