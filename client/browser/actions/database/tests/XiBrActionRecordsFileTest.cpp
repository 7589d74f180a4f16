// The record actions over the shop, a file database: an insert keeps the key
// the row holds only when asked to (3967), an update replaces the record the
// saved row names and leaves the saved row equal to the current one, a delete
// removes the record just inserted, and a refused insert leaves the saved row
// as it was.
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"

namespace XiBrActionRecordsFileTest {

namespace {

class XiBrActionRecordsFileTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    OpenShop({"Ann"});
  }
  bool Write(int32_t id) { return Run(MakeBound(defs_.Name(id, "Customer"))); }
  void SetCustomer(int32_t id, const char* name) {
    SetColumn("Id", XiValue::InitFromLong(id));
    SetColumn("Name", XiValue::InitFromText(name));
  }
  int32_t SavedId() const {
    const XiDbRow& saved = group_->AccessRowAt(0)->GetSavedRow();
    return saved ? saved->FindColumn(XiString("Id"))->GetValue().AsLong() : -1;
  }
};

TEST_F(XiBrActionRecordsFileTest, AnInsertKeepsTheRowsKeyOnlyWhenAskedTo) {
  // The customers are numbered as they are inserted.
  Customers()->GetPrimaryKey()->SetSequential(true);
  Customers()->SetNumberKeysOnInsert(true);
  SetCustomer(7, "Bob");
  ASSERT_TRUE(Write(XiBrActionDatabaseInsertImp::kKeepKeyId));
  EXPECT_EQ(SavedId(), 7);
  SetCustomer(7, "Cid");
  ASSERT_TRUE(Write(XiBrActionDatabaseInsertImp::kId)) << "a new key is made";
  EXPECT_EQ(ColumnValue("Id").AsLong(), 8);
  EXPECT_EQ(SavedId(), 8) << "the saved row follows the written one";
  std::vector<std::string> names = StoredNames();
  EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "Cid"}));
}

TEST_F(XiBrActionRecordsFileTest, UpdateAndDeleteAddressTheRecordLastWritten) {
  SetCustomer(2, "Bob");
  ASSERT_TRUE(Write(XiBrActionDatabaseInsertImp::kKeepKeyId));
  SetColumn("Name", XiValue::InitFromText("Bobby"));
  EXPECT_TRUE(Write(XiBrActionDatabaseUpdateImp::kId));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bobby"}));
  EXPECT_TRUE(Write(XiBrActionDatabaseDeleteImp::kId));
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann"}));
  EXPECT_FALSE(lastError_->HasError());
}

TEST_F(XiBrActionRecordsFileTest, ARefusedInsertLeavesTheSavedRowAndKeepsTheError) {
  SetCustomer(1, "Other Ann");
  const int32_t savedBefore = SavedId();
  EXPECT_FALSE(Write(XiBrActionDatabaseInsertImp::kKeepKeyId)) << "the key is taken";
  EXPECT_EQ(SavedId(), savedBefore);
  EXPECT_TRUE(lastError_->HasError());
  EXPECT_FALSE(Customers()->GetErrorRef()->HasError());
  EXPECT_FALSE(database_->IsInTransaction(false)) << "the action's own transaction ended";
  SetCustomer(2, "Bob");
  EXPECT_TRUE(Write(XiBrActionDatabaseInsertImp::kKeepKeyId));
  EXPECT_TRUE(lastError_->HasError()) << "a later success leaves the script's error alone";
  EXPECT_EQ(StoredNames(), (std::vector<std::string>{"Ann", "Bob"}));
}

} // namespace

} // namespace XiBrActionRecordsFileTest
