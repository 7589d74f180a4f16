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

#include <functional>

namespace xidbmemorytabletest {

namespace {

using namespace dbtest;

class XiDbMemoryTableTest : public ::testing::Test {
protected:
  // The fields go in before the key, since the key names one of them.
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
  // The transaction is committed even when the insert was refused, so a test that then finds the
  // old records sees the work of the refusal itself, not of a rollback. The true passed to
  // InsertRow keeps the given Id on a sequential key.
  bool Insert(int32_t id, int32_t qty) {
    EXPECT_TRUE(database->BeginTransaction(false));
    const bool inserted = table->InsertRow(*Row(id, qty), true);
    EXPECT_TRUE(database->CommitTransaction(true));
    return inserted;
  }
  // A condition must come with the group it was built over, because its variables stand for
  // columns of that group's main row. Without a condition a new group will do, and the range
  // covers the whole table.
  std::string Records(const XiExpr& condition = XiExpr(), XiDbRowGroup group = XiDbRowGroup()) {
    if (!group)
      group = XiDbRowGroup(new XiDbRowGroupImp(*table));
    const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(condition, group));
    const XiDbRange range = table->MakeRange(*arguments);
    std::string text;
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (bool found = range->First(*row); found; found = range->Next(*row))
      text += (text.empty() ? "" : " ") + Describe(*row);
    return text;
  }

  MessageTexts texts;
  // Declared before the table, whose initializer uses it; members go in reverse order, so the
  // table is destroyed first.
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
  // Qty has no index, so this condition gives no bounds: the scan walks the Id list and checks
  // each record. Of 10, 20 and 30 two lie above 15, and the walk stays forward, which is why the
  // range still has a sort order.
  const XiExpr above = group->GetMainRow()->GetColumn(1).MakeVariableExpression().MakeGreater(
      XiExpr::MakeLiteral(XiValue::InitFromLong(15)));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(above, group));
  const XiDbRange range = table->MakeRange(*arguments);
  // Only a range without bounds or condition knows its count at once.
  EXPECT_EQ(range->Count(true), -1);
  EXPECT_EQ(range->Count(false), 2);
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

// The three views differ in what they saw before the last inserts: an empty table, nothing, or one
// record. A view that had kept the end of its earlier walk would miss records here.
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
  // The other Qty shows that the key alone decides, and the 10 found afterwards shows that the
  // stored record was not overwritten.
  EXPECT_FALSE(Insert(1, 11));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbMemoryTableImp::kCodeDuplicate);
  EXPECT_EQ(Records(), "1/10");
}

TEST_F(XiDbMemoryTableTest, UpdatesDeletesAndReadsByKey) {
  EXPECT_TRUE(Insert(1, 10));
  EXPECT_TRUE(Insert(2, 20));
  EXPECT_TRUE(database->BeginTransaction(false));
  // The update changes the key itself, so the entry has to leave its place at 1 and go in at 5.
  EXPECT_TRUE(table->UpdateRow(*Row(1, 10), *Row(5, 50)));
  EXPECT_TRUE(table->DeleteRow(*Row(2, 20), XiHandleBase()));
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Records(), "5/50");
  XiDbRow found = XiDbRowImp::MakeForTable(*table);
  // Only the index's fields of the key row count: the Qty of 0 does not match the stored 50, yet
  // the record is found and its own 50 comes back.
  EXPECT_TRUE(table->ReadByKey(*table->IndexAt(0), *Row(5, 0), *found, false));
  EXPECT_EQ(Describe(*found), "5/50");
  EXPECT_FALSE(table->ReadByKey(*table->IndexAt(0), *Row(2, 0), *found, false));
  EXPECT_TRUE(table->EmptyTable());
  EXPECT_EQ(Records(), "");
}

TEST_F(XiDbMemoryTableTest, ASequentialKeyIsNumberedFromTheHighestStored) {
  table->GetPrimaryKey()->SetSequential(true);
  for (int32_t count = 0; count < 3; ++count) {
    EXPECT_TRUE(database->BeginTransaction(false));
    // With false the given 7 is replaced. The empty table starts at 1, so the three rows get 1, 2
    // and 3.
    EXPECT_TRUE(table->InsertRow(*Row(7, count), false));
    EXPECT_TRUE(database->CommitTransaction(true));
  }
  EXPECT_TRUE(Insert(10, 9)); // a given key is kept
  EXPECT_TRUE(database->BeginTransaction(false));
  // The highest stored Id is now 10, so this row gets 11; the gap from 4 to 9 is not filled.
  EXPECT_TRUE(table->InsertRow(*Row(0, 5), false));
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Records(), "1/0 2/1 3/2 10/9 11/5");
}

TEST_F(XiDbMemoryTableTest, AnUpperBoundAloneIsWalkedDownwardsWithoutAnOrder) {
  for (int32_t id = 1; id <= 4; ++id)
    EXPECT_TRUE(Insert(id, id * 10));
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  // Without a lower bound the scan starts at the bound, 2, and steps back to 1, so 3 and 4 are not
  // delivered. The records come against the index's order, and the range therefore names no sort
  // order.
  const XiExpr upTo = group->GetMainRow()->GetColumn(0).MakeVariableExpression().MakeLessOrEqual(
      XiExpr::MakeLiteral(XiValue::InitFromLong(2)));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(upTo, group));
  const XiDbRange range = table->MakeRange(*arguments);
  EXPECT_FALSE(range->GetSortOrder());
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  std::string text;
  for (bool found = range->First(*row); found; found = range->Next(*row))
    text += Describe(*row) + " ";
  EXPECT_EQ(text, "2/20 1/10 ");
}

TEST_F(XiDbMemoryTableTest, BoundsOnBothSidesStopAtTheEnd) {
  for (int32_t id = 1; id <= 5; ++id)
    EXPECT_TRUE(Insert(id, id * 10));
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  const XiExpr id = group->GetMainRow()->GetColumn(0).MakeVariableExpression();
  // Both bounds are exclusive: 1 and 4 are stored but left out, which leaves 2 and 3.
  const XiExpr between = id.MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(1)))
                             .MakeAnd(id.MakeLess(XiExpr::MakeLiteral(XiValue::InitFromLong(4))));
  EXPECT_EQ(Records(between, group), "2/20 3/30");
  const XiExpr exact = id.MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(5)));
  EXPECT_EQ(Records(exact, group), "5/50");
  // A search for an absent key must give nothing. Seeking 6 runs past the last record, 5.
  EXPECT_EQ(Records(id.MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(6))), group), "");
}

TEST_F(XiDbMemoryTableTest, ARangeGoesOnAfterTheRecordItStoodOnWasDeleted) {
  for (int32_t id = 1; id <= 3; ++id)
    EXPECT_TRUE(Insert(id, id * 10));
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  const XiDbRange range = table->MakeRange(*arguments);
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  ASSERT_TRUE(range->First(*row));
  ASSERT_TRUE(range->Next(*row));
  EXPECT_EQ(Describe(*row), "2/20");
  EXPECT_TRUE(database->BeginTransaction(false));
  // The scan stands on 2 when that record goes. The next step must neither use the removed entry
  // nor skip 3.
  EXPECT_TRUE(table->DeleteRow(*Row(2, 20), XiHandleBase()));
  EXPECT_TRUE(database->CommitTransaction(true));
  ASSERT_TRUE(range->Next(*row));
  EXPECT_EQ(Describe(*row), "3/30");
  EXPECT_FALSE(range->Next(*row));
  // This range has neither bounds nor a condition, so even the quick count answers, with the
  // table's count after the delete.
  EXPECT_EQ(range->Count(true), 2);
}

TEST_F(XiDbMemoryTableTest, AConditionThatCannotHoldEndsTheScanAtOnce) {
  EXPECT_TRUE(Insert(1, 10));
  const XiDbRowGroup group(new XiDbRowGroupImp(*table));
  const XiExpr qty = group->GetMainRow()->GetColumn(1).MakeVariableExpression();
  // 1 = 2 names no column, so it can be judged before a record is read. The condition on Qty
  // cannot, and counts as one that may hold, even though the single record meets it.
  const XiExpr never = XiExpr::MakeLiteral(XiValue::InitFromLong(1)).MakeEqual(
      XiExpr::MakeLiteral(XiValue::InitFromLong(2)));
  const XiExpr onRows = qty.MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(0)));
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(never.MakeAnd(onRows), group));
  const XiDbRange range = table->MakeRange(*arguments);
  // The cast relies on a memory table's MakeRange giving this range class.
  auto& memory = static_cast<XiDbMemoryTableRangeImp&>(*range);
  EXPECT_FALSE(memory.ConditionNeverTrue(XiExpr()));
  EXPECT_TRUE(memory.ConditionNeverTrue(never));
  EXPECT_FALSE(memory.ConditionNeverTrue(onRows));
  // An AND fails with one impossible side, while an OR needs both sides impossible, as the next
  // two checks show.
  EXPECT_TRUE(memory.ConditionNeverTrue(never.MakeAnd(onRows)));
  EXPECT_FALSE(memory.ConditionNeverTrue(never.MakeOr(onRows)));
  EXPECT_TRUE(memory.ConditionNeverTrue(never.MakeOr(never)));
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  EXPECT_FALSE(range->First(*row));
}

TEST_F(XiDbMemoryTableTest, WritesOfRecordsNotStoredAreRefused) {
  EXPECT_TRUE(Insert(1, 10));
  EXPECT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(table->DeleteRow(*Row(2, 20), XiHandleBase()));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbMemoryTableImp::kCodeMissing);
  EXPECT_FALSE(table->UpdateRow(*Row(2, 20), *Row(3, 30)));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbMemoryTableImp::kCodeMissing);
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Records(), "1/10");
}

TEST_F(XiDbMemoryTableTest, AnUpdateToAHeldKeyOfARecordNotStoredReportsTheMissingRecordLast) {
  EXPECT_TRUE(Insert(1, 10));
  EXPECT_TRUE(Insert(3, 30));
  EXPECT_TRUE(database->BeginTransaction(false));
  // Both refusals apply: 2 is not stored, and 3 belongs to another record. The table is left with
  // the code for the missing record (209), not the one for the duplicate (208), and neither record
  // changes.
  EXPECT_FALSE(table->UpdateRow(*Row(2, 20), *Row(3, 31)));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbMemoryTableImp::kCodeMissing);
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Records(), "1/10 3/30");
}

//! Counts the table-changed notices.
class RefreshCounter : public XiDbClientImp {
  XI_ROOT_IDENTITY(RefreshCounter)
public:
  void TableRefreshed(XiDbTableImp&, XiDbRowImp*) override { ++refreshed; }
  int32_t refreshed = 0;
};

XI_DEFINE_IDENTITY(RefreshCounter)

TEST_F(XiDbMemoryTableTest, EmptyingTellsTheClientsAndRemovingAllRowsDoesNot) {
  EXPECT_TRUE(Insert(1, 10));
  const XiHandle<RefreshCounter> client(new RefreshCounter());
  table->AddClient(XiDbClient(client.Get()), XiDbRowImp::MakeForTable(*table), XiExpr(), kChangeRefresh);
  table->RemoveAllRows();
  EXPECT_EQ(client->refreshed, 0);
  // The insert is an ordinary change and must not count as a refresh, so the 1 expected below
  // comes from EmptyTable alone.
  EXPECT_TRUE(Insert(2, 20));
  EXPECT_TRUE(table->EmptyTable());
  EXPECT_EQ(client->refreshed, 1);
  EXPECT_EQ(table->GetRecordCount(), 0);
  // The table is a member of the fixture and outlives the local handle, so the client is taken off
  // before the test ends.
  table->RemoveClient(client.Get());
}

// Tables of several indexes and text keys ---------------------------------------------------

//! A table of a text key and a second, unique-in-its-list index on a number.
class XiDbMemoryIndexesTest : public ::testing::Test {
protected:
  // The table is built in the initializer list, where database.Get() is already valid because
  // database is declared before table. The flag is a parameter so that the case tests below can
  // reuse the fixture with either setting.
  explicit XiDbMemoryIndexesTest(bool caseInsensitive = true)
      : table(new XiDbMemoryTableImp("Names", database.Get(), caseInsensitive)) {
    EXPECT_TRUE(table->AddField(Field("Name", XiTypeCode::VarString), true));
    EXPECT_TRUE(table->AddField(Field("Qty"), true));
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {"Name"})));
    const XiDbIndex byQty(new XiDbIndexImp("ByQty", false));
    byQty->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Qty"), false)));
    // The key came first, so this index is the one at position 1.
    EXPECT_TRUE(table->AddIndex(byQty));
  }
  XiDbRow Row(const char* name, int32_t qty) {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromString(XiString(name)));
    row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(qty));
    return row;
  }
  // Runs one write inside its own transaction and commits whatever the outcome, so that a refused
  // write is judged by the lists it left, not by an undo.
  bool Write(const std::function<bool()>& write) {
    EXPECT_TRUE(database->BeginTransaction(false));
    const bool written = write();
    EXPECT_TRUE(database->CommitTransaction(true));
    return written;
  }
  bool Insert(const char* name, int32_t qty) {
    return Write([&] { return table->InsertRow(*Row(name, qty), true); });
  }
  //! The records of the named index's list, in its order.
  std::string List(const char* index) {
    // The list is read directly, since a range would choose an index by its condition and could
    // not show the copies held in the other list.
    XiSkipList* list = table->IndexListFor(index);
    EXPECT_NE(list, nullptr);
    std::string text;
    XiSkipListIter iter(*list);
    for (bool more = list && iter.First(); more; more = iter.Next())
      text += (text.empty() ? "" : " ") + Describe(*static_cast<XiDbMemoryRowEntry*>(iter.Current())->row);
    return text;
  }

  MessageTexts texts;
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<XiDbMemoryTableImp> table;
};

TEST_F(XiDbMemoryIndexesTest, EveryListHoldsEveryRecordInItsOwnOrder) {
  EXPECT_TRUE(Insert("b", 1));
  EXPECT_TRUE(Insert("a", 2));
  // The two lists give opposite orders for the same records: by Name a comes before b, by Qty 1
  // comes before 2.
  EXPECT_EQ(List("Primary"), "a/2 b/1");
  EXPECT_EQ(List("ByQty"), "b/1 a/2");
  // The second index is not unique, but its list still holds one record per value.
  EXPECT_FALSE(Insert("c", 1));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbMemoryTableImp::kCodeDuplicate);
  // The count is taken from the first list. Had c gone in there before the second list refused its
  // Qty of 1, it would be 3.
  EXPECT_EQ(table->GetRecordCount(), 2);
}

TEST_F(XiDbMemoryIndexesTest, AnUpdateMovesOnlyTheListsWhoseKeyChanged) {
  EXPECT_TRUE(Insert("a", 1));
  EXPECT_TRUE(Insert("b", 2));
  EXPECT_TRUE(Write([&] { return table->UpdateRow(*Row("b", 2), *Row("b", 0)); }));
  // The Name is unchanged, so the entry keeps its place in the first list, but the copy held there
  // must still show the new Qty of 0. In the second list the record moves from behind a to before
  // it.
  EXPECT_EQ(List("Primary"), "a/1 b/0");
  EXPECT_EQ(List("ByQty"), "b/0 a/1");
  // Another record's value in any list refuses the whole update.
  EXPECT_FALSE(Write([&] { return table->UpdateRow(*Row("b", 0), *Row("c", 1)); }));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), XiDbMemoryTableImp::kCodeDuplicate);
  EXPECT_EQ(List("Primary"), "a/1 b/0");
  EXPECT_EQ(List("ByQty"), "b/0 a/1");
  XiDbRow found = XiDbRowImp::MakeForTable(*table);
  // The empty Name is no part of the index on Qty, so it plays no role in the search.
  EXPECT_TRUE(table->ReadByKey(*table->IndexAt(1), *Row("", 1), *found, false));
  EXPECT_EQ(Describe(*found), "a/1");
}

TEST_F(XiDbMemoryIndexesTest, RemovingAllRowsEmptiesEveryList) {
  EXPECT_TRUE(Insert("a", 1));
  table->RemoveAllRows();
  EXPECT_EQ(table->GetRecordCount(), 0);
  EXPECT_EQ(List("ByQty"), "");
  // The same Name and Qty go in again, which shows that both lists have given the values up.
  EXPECT_TRUE(Insert("a", 1));
}

//! Two key texts, whether the table ignores case, and whether the second goes in.
struct CaseCase {
  const char* first;
  const char* second;
  bool caseInsensitive;
  bool secondGoesIn;
};

// The distance between two bytes does not decide: \x8a and \x9a are 16 apart and count as the same
// key, while \xd7 and \xf7 are 32 apart, like A and a, and stay two keys.
const CaseCase kCaseCases[] = {
    {"abc", "ABC", true, false},   {"abc", "ABC", false, true},  {"\xe9t\xe9", "\xc9T\xc9", true, false},
    {"\x8a", "\x9a", true, false}, {"\xd7", "\xf7", true, true}, {"abc", "abd", true, true},
};

class XiDbMemoryCaseTest : public XiDbMemoryIndexesTest, public ::testing::WithParamInterface<CaseCase> {
protected:
  // The parameter can be read here because GoogleTest sets it before it builds the fixture.
  XiDbMemoryCaseTest() : XiDbMemoryIndexesTest(GetParam().caseInsensitive) {}
};

TEST_P(XiDbMemoryCaseTest, TextKeysIgnoreCaseWhenTheTableSaysSo) {
  EXPECT_TRUE(Insert(GetParam().first, 1));
  // The Qty values differ, so the index on Qty cannot refuse the second row and the outcome
  // depends on the Name key alone.
  EXPECT_EQ(Insert(GetParam().second, 2), GetParam().secondGoesIn);
  EXPECT_EQ(table->GetRecordCount(), GetParam().secondGoesIn ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Keys, XiDbMemoryCaseTest, ::testing::ValuesIn(kCaseCases));

//! A database whose text order ignores case, as an ODBC source's does.
class XiDbCaseBlindDatabase : public XiDbDatabaseImp {
public:
  XiDbCaseBlindDatabase() { SetTableOption(false); }
};

TEST(XiDbMemoryCaseOwnerTest, TheTablesOwnFlagAloneDecidesTheCaseOfItsKeys) {
  MessageTexts texts;
  const XiDbDatabase database(new XiDbCaseBlindDatabase());
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp("Names", database.Get()));
  EXPECT_TRUE(table->AddField(Field("Name", XiTypeCode::VarString), true));
  EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {"Name"})));
  EXPECT_TRUE(table->IsCaseSensitive());
  // If the database's case-blind order counted, ABC would meet abc as a duplicate and the second
  // insert would be refused.
  for (const char* name : {"abc", "ABC"}) {
    const XiDbRow row = XiDbRowImp::MakeForTable(*table);
    row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromString(XiString(name)));
    EXPECT_TRUE(database->BeginTransaction(false));
    EXPECT_TRUE(table->InsertRow(*row, true)) << name;
    EXPECT_TRUE(database->CommitTransaction(true));
  }
  EXPECT_EQ(table->GetRecordCount(), 2);
}

//! Two texts and the sign of their case-blind order.
struct FoldCase {
  const char* left;
  const char* right;
  int32_t sign;
};

// Several pairs tell the fold from a plain comparison. Z is byte 0x5A and a is 0x61, yet Z comes
// later once folded to z. The bracket, 0x5B, comes before a, but would come after A if texts were
// folded to upper case. \xc0 sorts after b only when bytes compare as unsigned.
const FoldCase kFoldCases[] = {
    {"abc", "ABC", 0}, {"Z", "a", 1},          {"a", "B", -1},       {"\x8c", "\x9c", 0},
    {"\x9f", "\xff", 0}, {"\xde", "\xfe", 0}, {"ab", "AbC", -1},   {"", "", 0},
    {"\xc0", "b", 1},  {"[", "a", -1},
};

class XiDbCaseFoldTest : public ::testing::TestWithParam<FoldCase> {};

TEST_P(XiDbCaseFoldTest, TextsCompareByTheCodePageFoldThenBytes) {
  const int32_t result = xidb::CompareFolded(GetParam().left, GetParam().right);
  // CompareFolded promises a sign, not a size, so the result is reduced first: 25 gives 1 - 0 = 1,
  // and -3 gives 0 - 1 = -1.
  EXPECT_EQ((result > 0) - (result < 0), GetParam().sign);
}

INSTANTIATE_TEST_SUITE_P(Texts, XiDbCaseFoldTest, ::testing::ValuesIn(kFoldCases));

// Definitions of the table kind --------------------------------------------------------------

class XiDbMemoryTableKindTest : public ::testing::Test {
protected:
  // The kinds are registered outside the fixture object, so the destructor clears them and the
  // next test starts without them.
  XiDbMemoryTableKindTest() { XiDbMemoryTableImp::RegisterKind(); }
  ~XiDbMemoryTableKindTest() override { ClearTableKinds(); }

  //! A table "Stock" of the fields Id and Qty keyed by Id (unless keyless), with the further elements.
  XiDbTable Read(std::vector<XiResNode> more, bool keyed = true) {
    // The further elements come after the fields and the key on purpose: a row goes in as soon as
    // it is read and needs its columns and an index list by then.
    std::vector<XiResNode> children{defs.Name(2011, "Stock"), FieldElement(defs, "Id"), FieldElement(defs, "Qty")};
    if (keyed)
      children.push_back(KeyElement(defs, {"Id"}));
    for (XiResNode& node : more)
      children.push_back(node);
    const XiResource reader =
        defs.ReaderOn(defs.Composite(XiDbMemoryTableImp::kKindId, children), XiError(sink.Get()));
    // The maker is fetched by its kind number instead of being called directly, so the
    // registration is tested along with the reading.
    const XiDbTableMaker maker = FindTableKind(XiDbMemoryTableImp::kKindId);
    EXPECT_NE(maker, nullptr);
    return maker ? maker(*reader, database.Get(), context.Get()) : XiDbTable();
  }
  XiResNode OneValue(int32_t value) { return defs.Long(XiDbMemoryTableImp::kRowValueId, value); }
  // The same value element serves in two roles: on its own it is a row of one value, inside this
  // composite it fills one column, in order.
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
  // The rows stand as 3, 1, 2 and in both forms, so the result shows the order of the key, not
  // that of the definition.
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
  // The table has two columns: 1 goes to Id, 2 to Qty, and the 3 finds no column.
  const XiDbTable table = Read({defs.Composite(XiDbMemoryTableImp::kRowId, {OneValue(1), OneValue(2), OneValue(3)})});
  ASSERT_TRUE(table);
  EXPECT_EQ(Records(table), "1/2");
}

TEST_F(XiDbMemoryTableKindTest, ATableWithoutKeyIsRefused) {
  // Its rows could go into no index list: the row is reported, then the definition.
  const XiDbTable table = Read({Values(1, 10)}, false);
  EXPECT_FALSE(table);
  ASSERT_EQ(sink->EntryCount(), 2);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
  EXPECT_EQ(sink->EntryAt(1)->GetCode(), xidb::kCodeConflict);
  // A definition without rows is refused as well, so the missing key is reason enough by itself.
  EXPECT_FALSE(Read({}, false));
}

TEST_F(XiDbMemoryTableKindTest, ARowThatCannotGoInIsReportedAndTheReadingGoesOn) {
  // The second row repeats the Id 1 and is refused with 208. The third must still go in, and the
  // single entry in the sink shows that it raised no error of its own.
  const XiDbTable table = Read({Values(1, 10), Values(1, 11), Values(2, 20)});
  ASSERT_TRUE(table);
  EXPECT_EQ(Records(table), "1/10 2/20");
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), XiDbMemoryTableImp::kCodeDuplicate);
}

TEST_F(XiDbMemoryTableKindTest, TheCaseFlagMakesTheKeysIgnoreCase) {
  // The flag element stands after the key in this definition and still takes effect.
  const XiDbTable table = Read({defs.Bool(XiDbMemoryTableImp::kCaseInsensitiveId, true)});
  ASSERT_TRUE(table);
  EXPECT_FALSE(table->IsCaseSensitive());
}

} // namespace

}  // namespace xidbmemorytabletest
