#include "database/views/tests/DbViewSupport.h"

#include <gtest/gtest.h>

namespace dbviewtest {

XI_DEFINE_IDENTITY(CountingRange)
XI_DEFINE_IDENTITY(CountingTable)

XiDbForeignKey Link(CountingTable& child, const char* field, CountingTable& parent, const char* name) {
  XiDbForeignKey key(new XiDbForeignKeyImp(name, nullptr));
  key->SetOwningTable(&child);
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child.FindField(field), false)));
  key->SetReferencedTable(&parent);
  EXPECT_TRUE(child.AddForeignKey(key));
  return key;
}

} // namespace dbviewtest
