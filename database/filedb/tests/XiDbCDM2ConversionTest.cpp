// Conversions of older file databases: a database of an older schema version
// converted table by table to the current definition, and the older file
// format, whose conversion library does not exist on this platform.
#include "database/filedb/XiDbConversion.h"
#include "database/filedb/tests/FileDbTestSupport.h"

#include <string>
#include <vector>

namespace xidbcdm2conversiontest {

namespace {

using namespace filedbtest;

// Records what a conversion reports, so that a test can compare table names and positions
// afterwards in the order they arrived. Step sizes are dropped, and only the last maximum is kept.
class Progress : public XiDbProgressBarImp {
public:
  // Never cancels, so a conversion that stops early in these tests did so for a reason of its own.
  bool IsCancelled() override { return false; }
  void SetPosition(int32_t position) override { positions.push_back(position); }
  void SetStep(int32_t) override {}
  void SetMaximum(int32_t value) override { maximum = value; }
  void SetText(const XiString& text) override { texts.push_back(text.GetText()); }

  std::vector<int32_t> positions;
  std::vector<std::string> texts;
  int32_t maximum = 0;
};

class XiDbCDM2ConversionTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  //! Shop of version 2: Customer gains a Score, Orders references Customer.
  XiHandle<XiDbCDM2DatabaseImp> MakeVersionTwo() {
    // Only a definition in memory: nothing here creates or opens files. The tables are added in
    // the reverse of Make's order, Orders before Customer.
    XiHandle<XiDbCDM2DatabaseImp> database(new XiDbCDM2DatabaseImp("Shop", context.Get()));
    database->SetVersion("2");
    (void)MakeTable<XiDbCDM2TableImp>(
        *database, "Orders",
        {{"Id", XiTypeCode::LongInt}, {"Customer", XiTypeCode::LongInt}, {"Amount", XiTypeCode::Double}});
    (void)MakeTable<XiDbCDM2TableImp>(
        *database, "Customer",
        {{"Id", XiTypeCode::LongInt}, {"Name", XiTypeCode::VarString}, {"Score", XiTypeCode::LongInt}}, true);
    return database;
  }
  // Pairs a table of the old definition with its successor. Each row is made for its own table,
  // because the two column lists can differ: Customer has two columns in version 1 and three in
  // version 2.
  XiDbCvtTableImp Rebuild(XiDbTableImp& old, XiDbTableImp& target) {
    XiDbCvtTableImp step;
    step.kind = XiDbCvtTableImp::kRebuild;
    step.oldTable = XiDbTable(&old);
    step.newTable = XiDbTable(&target);
    step.oldRow = XiDbRowImp::MakeForTable(old);
    step.newRow = XiDbRowImp::MakeForTable(target);
    return step;
  }
};

TEST_F(XiDbCDM2ConversionTest, AnOlderSchemaVersionIsConvertedAndThenOpensWithTheNewDefinition) {
  XiHandle<XiDbCDM2DatabaseImp> old = Make("Shop", "1");
  ASSERT_TRUE(old->Create(Location(), "", "", ""));
  // Customer numbers its Id itself, so Ann gets 1 and Bob 2; the lookup by key 2 below relies on
  // this.
  ASSERT_TRUE(AddCustomers(*old, {"Ann", "Bob"}));
  XiHandle<XiDbCDM2DatabaseImp> current = MakeVersionTwo();
  XiDbConversionImp conversion;
  // Only Customer gets a step, yet the progress texts checked below name Orders too.
  conversion.AddStep(Rebuild(TableOf(*old, "Customer"), TableOf(*current, "Customer")));
  Progress progress;
  ASSERT_TRUE(old->ApplySchemaConversion(conversion, *current, &progress)) << dbtest::ErrorLine(old->GetErrorRef());
  EXPECT_FALSE(current->IsOpen());
  EXPECT_EQ(progress.maximum, 2);
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 1, 2}));
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"Customer", "Orders"}));
  // Both objects use the same location, so the old one lets go of the files before the new
  // definition opens them.
  ASSERT_TRUE(old->Close(true));
  ASSERT_TRUE(current->Open(Location(), "", "", "")) << dbtest::ErrorLine(current->GetErrorRef());
  EXPECT_STREQ(current->GetStoredVersion().GetText(), "2");
  XiDbCDM2TableImp& customers = TableOf(*current, "Customer");
  // The key row needs a value for each of the three columns, but index 0 covers only Id, so the
  // empty name and null score don't affect the search.
  XiDbRow key = Row(customers, {Long(2), Text(""), NullLong()});
  XiDbRow found = XiDbRowImp::MakeForTable(customers);
  ASSERT_TRUE(customers.ReadByKey(*customers.IndexAt(0), *key, *found, false));
  // The name came over from the old row; Score had no old column to come from and reads as null.
  EXPECT_EQ(At(*found, 1) + ":" + At(*found, 2), "Bob:null");
  EXPECT_TRUE(current->CheckFiles());
}

TEST_F(XiDbCDM2ConversionTest, AReferencedTableIsConvertedBeforeTheTableThatReferencesIt) {
  XiHandle<XiDbCDM2DatabaseImp> old = Make("Shop", "1");
  ASSERT_TRUE(old->Create(Location(), "", "", ""));
  XiHandle<XiDbCDM2DatabaseImp> current = MakeVersionTwo();
  // Customer comes first in the old list; its new reference to Orders makes Orders go first.
  XiDbForeignKey reference(new XiDbForeignKeyImp("ToOrders", &TableOf(*current, "Orders")));
  // The field belongs to the referencing table, Customer, while the constructor above took the
  // referenced one, Orders.
  reference->AddField(XiDbIndexField(new XiDbIndexFieldImp(TableOf(*current, "Customer").FindField("Score"), false)));
  reference->SetNullsAllowed(true);
  ASSERT_TRUE(TableOf(*current, "Customer").AddForeignKey(reference));
  XiDbConversionImp conversion;
  Progress progress;
  ASSERT_TRUE(old->ApplySchemaConversion(conversion, *current, &progress));
  // The reverse of the first test's order, where no reference joined the tables.
  EXPECT_EQ(progress.texts, (std::vector<std::string>{"Orders", "Customer"}));
  EXPECT_EQ(progress.positions, (std::vector<int32_t>{0, 2}));
}

TEST_F(XiDbCDM2ConversionTest, TheOlderFileFormatFailsWithoutTheConversionLibraryAndChangesNothing) {
  XiHandle<XiDbCDM2DatabaseImp> made = Make();
  ASSERT_TRUE(made->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*made, {"Ann"}));
  // Closed before the snapshot, so the bytes compared later are those of a database at rest.
  ASSERT_TRUE(made->Close(true));
  const auto before = Snapshot(dir.Path());
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  EXPECT_FALSE(database->ConvertDatabase(Location(), nullptr, "", "", nullptr));
  // The part after the colon is message 705 of FileDbTexts with its one argument filled in.
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "209: 705 morvex.dll");
  // Compared before Open, so that only the failed conversion lies between the two snapshots.
  EXPECT_EQ(Snapshot(dir.Path()), before);
  ASSERT_TRUE(database->Open(Location(), "", "", ""));
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann"}));
}

} // namespace

}  // namespace xidbcdm2conversiontest
