// The optimizer over the file database's own tables: a table read takes its
// cardinality from the stored record count and its key from the primary index.
#include "database/filedb/XiDbCDM2Database.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/optimizer/tests/DbOptTestSupport.h"

#include <gtest/gtest.h>

namespace {

class OptimizerOverFileDb : public filedbtest::FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  XiDbOptLogicalProp GetProps(XiDbCDM2TableImp& table) {
    // The read does not hold its group: the group outlives it here, as the query's does a search.
    const XiDbRowGroup group(new XiDbRowGroupImp(table));
    const XiDbOptGetOpImp get(XiDbTable(&table), 0, group);
    return get.DeriveLogicalProps(XiDbOptLogicalPropList(10));
  }
};

TEST_F(OptimizerOverFileDb, TableReadTakesTheStoredCountAndThePrimaryKey) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  ASSERT_TRUE(AddCustomers(*database, {"Ada", "Bea", "Cy"}));
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  const XiDbOptLogicalProp props = GetProps(customers);
  EXPECT_EQ(props->GetCardinality(), 3.0);
  ASSERT_TRUE(props->GetKey());
  ASSERT_EQ(props->GetKey()->Count(), 1);
  EXPECT_TRUE(props->GetKey()->AttrAt(0)->GetPosition()->SamePlace(*opttest::Pos(0, 0)));
  EXPECT_EQ(props->RowAt(0)->GetPositions().Count(), 2);
  EXPECT_TRUE(database->Close(true));
}

TEST_F(OptimizerOverFileDb, AClosedDatabasesTableEstimatesNoRows) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  const XiDbOptLogicalProp props = GetProps(TableOf(*database, "Orders"));
  EXPECT_EQ(props->GetCardinality(), 0.0);
}

} // namespace
