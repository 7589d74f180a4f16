/*
 * Defines the identities of the counting doubles and a Link that passes its single field on as a
 * list.
 */
#include "database/views/tests/DbViewSupport.h"

#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

namespace dbviewtest {

XI_DEFINE_IDENTITY(CountingRange)
XI_DEFINE_IDENTITY(CountingTable)

XiDbForeignKey Link(CountingTable& child, const char* field, CountingTable& parent, const char* name) {
  return dbtest::Link(child, {field}, parent, name);
}

} // namespace dbviewtest
