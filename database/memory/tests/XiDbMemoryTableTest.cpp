// Memory tables: records kept in key order through the table operations and
// read back through ranges and by key; memory tables of a schema read from
// their definition element with their initial rows.
#include "database/memory/XiDbMemoryTable.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"
#include "database/model/tests/DbStoreSupport.h"
#include "database/views/XiDbView.h"

#include <gtest/gtest.h>

namespace xidbmemorytabletest {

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

//! The ids a view walks from its first record on.
std::string Walk(XiDbViewImp& view) {
  std::string ids;
  XiDbRowGroup record;
  for (bool found = view.First(record); found; found = view.Next(record, record))
    ids += (ids.empty() ? "" : " ") + std::to_string(record->GetMainRow()->ColumnAt(0)->GetValue().AsLong());
  return ids;
}

TEST_F(XiDbMemoryTableTest, AViewMadeBeforeTheInsertsWalksEveryRecord) {
  XiDbView walkedEmpty(new XiDbViewImp(*table));
  EXPECT_EQ(Walk(*walkedEmpty), "");
  XiDbView neverWalked(new XiDbViewImp(*table));
  EXPECT_TRUE(Insert(3, 30));
  XiDbView walkedOne(new XiDbViewImp(*table));
  EXPECT_EQ(Walk(*walkedOne), "3");
  EXPECT_TRUE(Insert(1, 10));
  EXPECT_TRUE(Insert(2, 20));
  EXPECT_EQ(Walk(*walkedEmpty), "1 2 3");
  EXPECT_EQ(Walk(*neverWalked), "1 2 3");
  EXPECT_EQ(Walk(*walkedOne), "1 2 3");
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

// Definitions of the table kind --------------------------------------------------------------

class XiDbMemoryTableKindTest : public ::testing::Test {
protected:
  XiDbMemoryTableKindTest() { XiDbMemoryTableImp::RegisterKind(); }
  ~XiDbMemoryTableKindTest() override { ClearTableKinds(); }

  //! A table "Stock" of the fields Id and Qty keyed by Id (unless keyless), with the further elements.
  XiDbTable Read(std::vector<XiResNode> more, bool keyed = true) {
    std::vector<XiResNode> children{defs.Name(2011, "Stock"), FieldElement(defs, "Id"), FieldElement(defs, "Qty")};
    if (keyed)
      children.push_back(KeyElement(defs, {"Id"}));
    for (XiResNode& node : more)
      children.push_back(node);
    const XiResource reader =
        defs.ReaderOn(defs.Composite(XiDbMemoryTableImp::kKindId, children), XiError(sink.Get()));
    const XiDbTableMaker maker = FindTableKind(XiDbMemoryTableImp::kKindId);
    EXPECT_NE(maker, nullptr);
    return maker ? maker(*reader, database.Get(), context.Get()) : XiDbTable();
  }
  XiResNode OneValue(int32_t value) { return defs.Long(XiDbMemoryTableImp::kRowValueId, value); }
  XiResNode Values(int32_t id, int32_t qty) {
    return defs.Composite(XiDbMemoryTableImp::kRowId, {OneValue(id), OneValue(qty)});
  }
  std::string Records(const XiDbTable& table) {
    auto& memory = static_cast<XiDbMemoryTableImp&>(*table);
    std::string text;
    for (int32_t index = 0; index < memory.GetRecordCount(); ++index)
      text += (text.empty() ? "" : " ") + Describe(*memory.RecordAt(index));
    return text;
  }

  MessageTexts texts;
  Definitions defs;
  XiErrorGroup sink = NewGroup();
  XiDbContext context{new XiDbContextImp()};
  XiDbDatabase database{new XiDbDatabaseImp()};
};

TEST_F(XiDbMemoryTableKindTest, RowsOfTheDefinitionGoInInKeyOrder) {
  const XiDbTable table = Read({Values(3, 30), OneValue(1), Values(2, 20)});
  ASSERT_TRUE(table);
  EXPECT_TRUE(table->IsKindOf(XiDbMemoryTableImp::StaticClassId()));
  EXPECT_EQ(table->GetName(), "Stock");
  EXPECT_EQ(sink->EntryCount(), 0);
  // A row of one value fills the first column only.
  EXPECT_EQ(Records(table), "1/null 2/20 3/30");
  EXPECT_TRUE(table->IsCaseSensitive());
}

TEST_F(XiDbMemoryTableKindTest, ValuesPastTheLastColumnAreIgnored) {
  const XiDbTable table = Read({defs.Composite(XiDbMemoryTableImp::kRowId, {OneValue(1), OneValue(2), OneValue(3)})});
  ASSERT_TRUE(table);
  EXPECT_EQ(Records(table), "1/2");
}

TEST_F(XiDbMemoryTableKindTest, ARowOfSeveralValuesInATableWithoutKeyIsReportedAndLeftOut) {
  const XiDbTable table = Read({Values(1, 10)}, false);
  ASSERT_TRUE(table);
  EXPECT_EQ(table->GetRecordCount(), 0);
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
}

TEST_F(XiDbMemoryTableKindTest, ARowThatCannotGoInIsReportedAndTheReadingGoesOn) {
  const XiDbTable table = Read({Values(1, 10), Values(1, 11), Values(2, 20)});
  ASSERT_TRUE(table);
  EXPECT_EQ(Records(table), "1/10 2/20");
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), xidb::kCodeDriver);
}

TEST_F(XiDbMemoryTableKindTest, TheCaseFlagMakesTheKeysIgnoreCase) {
  const XiDbTable table = Read({defs.Bool(XiDbMemoryTableImp::kCaseInsensitiveId, true)});
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->IsCaseSensitive());
}

} // namespace

}  // namespace xidbmemorytabletest
