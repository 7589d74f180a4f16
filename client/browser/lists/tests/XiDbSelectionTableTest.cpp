// The selection table of a view with a key of its own: a field per column of
// the row, typed by the column's domain (a new one of its type code
// otherwise), the key "Primary" on the first fields; it takes a row the
// table it copies would refuse, but not a second row of one key.
#include "client/browser/lists/XiDbSelectionTable.h"

#include "database/memory/XiDbMemoryTable.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbDomain.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

namespace XiDbSelectionTableTest {

namespace {

//! People (Id, Name required, City) keyed on Id.
class SelectionTableTest : public ::testing::Test {
protected:
  SelectionTableTest() {
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
    domain_ = XiHandle<XiDbDomainImp>(new XiDbDomainImp(XiString("Names"), 30));
    (void)people_->AddField(dbtest::Field("Id", XiTypeCode::LongInt), true);
    const XiDbField name(new XiDbFieldImp(XiString("Name"), XiValueType(domain_.Get())));
    name->SetAllowNull(false);
    (void)people_->AddField(name, true);
    (void)people_->AddField(dbtest::Field("City", XiTypeCode::String), true);
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(people_->FieldAt(0), false)));
    EXPECT_TRUE(people_->AddKey(key));
  }
  ~SelectionTableTest() override {
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }
  XiDbRow Person(int32_t id, const XiValue& name) const {
    return dbtest::Row(*people_, {dbtest::Long(id), name, dbtest::Text("Town")});
  }

  dbtest::MessageTexts texts_;
  XiHandle<XiDbDomainImp> domain_;
  XiHandle<XiDbMemoryTableImp> people_{new XiDbMemoryTableImp(XiString("People"), nullptr)};
};

TEST_F(SelectionTableTest, TheFieldsFollowTheRowsColumnsAndTheKeyTheFirstOfThem) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*people_);
  XiDbSelectionTableImp table(XiString("People"), nullptr, *row, 2);
  EXPECT_STREQ(table.GetName().GetText(), "People");
  ASSERT_EQ(table.GetFieldCount(), 3);
  std::vector<std::string> names;
  for (int32_t index = 0; index < table.GetFieldCount(); ++index)
    names.emplace_back(table.FieldAt(index)->GetName().GetText());
  EXPECT_EQ(names, (std::vector<std::string>{"Id", "Name", "City"}));
  EXPECT_EQ(table.FieldAt(1)->GetType().Get(), domain_.Get()) << "a column's domain is kept";
  EXPECT_EQ(table.FieldAt(2)->GetType().Get(), people_->FieldAt(2)->GetType().Get());
  const XiDbKey key = table.GetPrimaryKey();
  ASSERT_TRUE(key);
  EXPECT_STREQ(key->GetName().GetText(), "Primary");
  EXPECT_EQ(key->FieldCount(), 2);
  EXPECT_TRUE(table.IsKindOf(XiDbMemoryTableImp::StaticClassId()));
}

TEST_F(SelectionTableTest, ARowTheTableItCopiesRefusesGoesIn) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*people_);
  const XiHandle<XiDbSelectionTableImp> table(new XiDbSelectionTableImp(XiString("People"), nullptr, *row, 1));
  const XiValue none = XiValue::InitNullOfType(XiValueType(domain_.Get()), true);
  EXPECT_FALSE(people_->ValidateRow(*Person(1, none), true)) << "People requires a name";
  const XiDbRow selected = XiDbRowImp::MakeForTable(*table);
  selected->CopyValuesFrom(*Person(1, none));
  EXPECT_TRUE(table->InsertRow(*selected, true));
  EXPECT_EQ(table->GetRecordCount(), 1);
  EXPECT_FALSE(table->InsertRow(*selected, true)) << "one row a key";
  EXPECT_EQ(table->GetRecordCount(), 1);
}

} // namespace

} // namespace XiDbSelectionTableTest
