// The catalogue table "Resources" over the application's main project: one
// row per resource of the project, filled at its first range and not again,
// and nothing reported while it fills.
#include "client/browser/XiBrCatalogTables.h"
#include "client/browser/application/tests/ApplicationTestSupport.h"
#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbRow.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace XiBrCatalogResourcesTest {

namespace {

class XiBrCatalogResourcesTest : public apptest::ApplicationFixture {
protected:
  //! The table "Resources" of the system database, after one more range on it.
  XiDbMemoryTableImp& Opened() {
    const XiDbDatabase system = application.GetContext()->FindDatabase(XiString("VARivaza"));
    EXPECT_TRUE(system);
    auto& table = static_cast<XiDbMemoryTableImp&>(*system->FindTable(XiString("Resources")));
    XiDbRangeArgumentsImp arguments;
    (void)table.MakeRange(arguments);
    return table;
  }
  static std::vector<std::string> Names(XiDbMemoryTableImp& table) {
    std::vector<std::string> names;
    for (int32_t index = 0; index < table.GetRecordCount(); ++index)
      names.emplace_back(table.RecordAt(index)->ColumnAt(0)->GetValue().AsString().GetText());
    std::sort(names.begin(), names.end());
    return names;
  }
};

TEST_F(XiBrCatalogResourcesTest, EveryResourceOfTheProjectIsARowOnceFilled) {
  for (const char* name : {"Zeta", "Alpha", "Mid", "Beta", "Omega"})
    project->Put(name, project->definitions.Name(2011, name));
  ASSERT_EQ(project->GetResourceCount(), 5);
  XiDbMemoryTableImp& resources = Opened();
  EXPECT_EQ(Names(resources), (std::vector<std::string>{"Alpha", "Beta", "Mid", "Omega", "Zeta"}));
  project->Put("Late", project->definitions.Name(2011, "Late"));
  EXPECT_EQ(Opened().GetRecordCount(), 5) << "filled once: a later resource is not added";
  EXPECT_FALSE(resources.GetErrorRef()->HasError());
}

} // namespace

} // namespace XiBrCatalogResourcesTest
