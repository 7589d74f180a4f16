// Memory tables: records kept in key order through the table operations and
// read back through ranges and by key.
#include "database/memory/XiDbMemoryTable.h"

#include "database/model/tests/DbStoreSupport.h"

#include <gtest/gtest.h>

namespace {

using namespace dbtest;

class XiDbMemoryTableTest : public ::testing::Test {
protected:
  XiDbMemoryTableTest() {
    EXPECT_TRUE(table->AddField(Field("Id"), true));
    EXPECT_TRUE(table->AddField(Field("Qty"), true));
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {"Id"})));
  }
  XiDbRow Row(int32_t id, int32_t qty) {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(id));
    row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(qty));
    return row;
  }
  bool Insert(int32_t id, int32_t qty) {
    EXPECT_TRUE(database->BeginTransaction(false));
    const bool inserted = table->InsertRow(*Row(id, qty), true);
    EXPECT_TRUE(database->CommitTransaction(true));
    return inserted;
  }
  std::string Records(const XiExpr& condition = XiExpr()) {
    const XiDbRowGroup group(new XiDbRowGroupImp(*table));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(condition, group));
    const XiDbRange range = table->MakeRange(*arguments);
    std::string text;
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (bool found = range->First(*row); found; found = range->Next(*row))
      text += (text.empty() ? "" : " ") + Describe(*row);
    return text;
  }

  MessageTexts texts;
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> table{new XiDbMemoryTableImp("Memory", database.Get())};
};

TEST_F(XiDbMemoryTableTest, RecordsComeBackInKeyOrder) {
  EXPECT_TRUE(Insert(3, 30));
  EXPECT_TRUE(Insert(1, 10));
  EXPECT_TRUE(Insert(2, 20));
  EXPECT_EQ(table->GetRecordCount(), 3);
  EXPECT_EQ(Records(), "1/10 2/20 3/30");
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  const XiExpr above = group->GetMainRow()->GetColumn(1).MakeVariableExpression().MakeGreater(
      XiExpr::MakeLiteral(XiValue::InitFromLong(15)));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(above, group));
  const XiDbRange range = table->MakeRange(*arguments);
  EXPECT_EQ(range->Count(true), 2);
  EXPECT_TRUE(range->GetSortOrder());
}

TEST_F(XiDbMemoryTableTest, ADuplicateKeyIsRefusedAndNothingChanges) {
  EXPECT_TRUE(Insert(1, 10));
  EXPECT_FALSE(Insert(1, 11));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 210);
  EXPECT_EQ(Records(), "1/10");
}

TEST_F(XiDbMemoryTableTest, UpdatesDeletesAndReadsByKey) {
  EXPECT_TRUE(Insert(1, 10));
  EXPECT_TRUE(Insert(2, 20));
  EXPECT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(table->UpdateRow(*Row(1, 10), *Row(5, 50)));
  EXPECT_TRUE(table->DeleteRow(*Row(2, 20), XiHandleBase()));
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Records(), "5/50");
  XiDbRow found = XiDbRowImp::MakeForTable(*table);
  EXPECT_TRUE(table->ReadByKey(*table->IndexAt(0), *Row(5, 0), *found, false));
  EXPECT_EQ(Describe(*found), "5/50");
  EXPECT_FALSE(table->ReadByKey(*table->IndexAt(0), *Row(2, 0), *found, false));
  EXPECT_TRUE(table->EmptyTable());
  EXPECT_EQ(Records(), "");
}

} // namespace
