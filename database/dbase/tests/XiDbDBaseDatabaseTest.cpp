// The dBase database, table and range: definitions, open and create, reading
// by key and through ranges, writes through the table, two databases in turn.
#include "database/dbase/XiDbDBaseDatabase.h"

#include "database/dbase/XiDbDBaseRange.h"
#include "database/dbase/tests/DBaseTestSupport.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbMessages.h"

#include <gtest/gtest.h>

#include <QFile>

namespace xidbdbasedatabasetest {

namespace {

using namespace dbasetest;
using dbtest::Definitions;

// Each test gets its own temporary directory, definitions and error group. The members table and
// group say which table the helpers Ids, Range and Column work on, so a test sets them before it
// calls those helpers.
class XiDbDBaseDatabaseTest : public ::testing::Test {
protected:
  XiDbDBaseDatabaseTest() {
    // The registered kinds and the stored-name lists are not members of the fixture and would
    // carry over from one test to the next. They are cleared here and again in the destructor, and
    // the dBase kind has to be registered after the clearing for Make to find it.
    ClearDatabaseKinds();
    XiDbDBaseDatabaseImp::RegisterKind();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }
  ~XiDbDBaseDatabaseTest() override {
    ClearDatabaseKinds();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }

  XiResNode TableElement(const char* name) {
    // The key covers Id alone. A condition on Id can therefore become index bounds, while one on
    // Qty has to be tested record by record unless a test adds an index for it.
    return defs.Composite(XiDbDBaseDatabaseImp::kTableElementId,
                          {defs.Name(2011, name), dbtest::FieldElement(defs, "Id"), dbtest::FieldElement(defs, "Qty"),
                           dbtest::KeyElement(defs, {"Id"})});
  }
  XiHandle<XiDbDBaseDatabaseImp> Make(std::vector<XiResNode> tables, const char* name = "Orders") {
    std::vector<XiResNode> children{defs.Name(2011, name)};
    for (XiResNode& table : tables)
      children.push_back(table);
    const XiResource reader = defs.ReaderOn(defs.Composite(3000, children), XiError(sink.Get()));
    // Goes through the kind registry with a definition composed in memory, so reading the
    // definition is exercised as well. Nothing is opened yet: the test calls Open or Create
    // itself.
    const XiDbDatabase made = MakeDatabase(XiDbDBaseDatabaseImp::kKind, *reader, context.Get(), 0, "");
    EXPECT_TRUE(made && made->IsKindOf(XiDbDBaseDatabaseImp::StaticClassId()));
    return XiHandle<XiDbDBaseDatabaseImp>(static_cast<XiDbDBaseDatabaseImp*>(made.Get()));
  }
  XiString Location(const char* base = "orders") const {
    return XiString((dir.Path() + "/" + base).toUtf8().constData());
  }
  //! A database of table T (Id, Qty) created at the location with the records.
  XiHandle<XiDbDBaseDatabaseImp> Created(const char* base, std::vector<std::pair<int32_t, int32_t>> records) {
    XiHandle<XiDbDBaseDatabaseImp> database = Make({TableElement("T")}, base);
    EXPECT_TRUE(database->Create(Location(base), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    Write(*database, records);
    return database;
  }
  void Write(XiDbDBaseDatabaseImp& database, std::vector<std::pair<int32_t, int32_t>> records) {
    XiDbTableImp& table = *database.TableAt(0);
    // Records are appended in the order of the list, so the list also fixes their positions. Tests
    // that expect equal keys in record order depend on this.
    EXPECT_TRUE(database.BeginTransaction(false));
    for (const auto& [id, qty] : records) {
      XiDbRow row = Row(table, {Long(id), Long(qty)});
      EXPECT_TRUE(table.InsertRow(*row, false)) << id << " " << dbtest::ErrorLine(table.GetErrorRef());
    }
    EXPECT_TRUE(database.CommitTransaction(true));
  }
  //! The ids a range over the condition delivers.
  std::vector<int32_t> Ids(XiDbRangeImp& range) {
    std::vector<int32_t> ids;
    // The row takes its columns from the fixture's current table, which must therefore be the
    // table of the range passed in.
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    for (bool found = range.First(*row); found; found = range.Next(*row))
      ids.push_back(row->ColumnAt(0)->GetValue().AsLong());
    return ids;
  }
  //! A range over the table; a condition is built over Column after Use.
  XiDbRange Range(const XiExpr& condition = XiExpr()) {
    // The group is kept when it already belongs to the table, because a condition built with
    // Column refers to that group's main row. The range reads its records into the same row, so a
    // fresh group here would leave the condition looking at a row that is never filled.
    if (!group || group->GetMainTable() != table.Get())
      Use(table);
    XiDbRangeArgumentsImp arguments(condition, group);
    return table->MakeRange(arguments);
  }
  void Use(const XiDbTable& used) {
    table = used;
    // Calling Use again for the same table gives the next range a main row of its own, apart from
    // that of the ranges made before.
    group = XiDbRowGroup(new XiDbRowGroupImp(*table));
  }
  // Needs a group, so Use must have run first.
  XiExpr Column(int32_t position) { return group->GetMainRow()->GetColumn(position).MakeVariableExpression(); }
  static XiExpr Number(int32_t number) { return XiExpr::MakeLiteral(XiValue::InitFromLong(number)); }

  dbtest::MessageTexts texts;
  Definitions defs;
  dbtest::TempDirectory dir;
  XiErrorGroup sink = dbtest::NewGroup();
  XiDbContext context{new XiDbContextImp()};
  XiDbTable table;
  XiDbRowGroup group;
};

TEST_F(XiDbDBaseDatabaseTest, DefinitionKeepsOneTable) {
  // Two table elements are given on purpose: the first is kept, and the second is answered with a
  // driver error on the database.
  XiHandle<XiDbDBaseDatabaseImp> database = Make({TableElement("T"), TableElement("U")});
  EXPECT_EQ(database->GetTableCount(), 1);
  EXPECT_STREQ(database->TableAt(0)->GetName().GetText(), "T");
  EXPECT_TRUE(database->TableAt(0)->IsKindOf(XiDbDBaseTableImp::StaticClassId()));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), xidb::kCodeDriver);
  EXPECT_FALSE(database->AllowsSeveralTables());
  EXPECT_STREQ(database->GetName().GetText(), "Orders");
}

TEST_F(XiDbDBaseDatabaseTest, OpenWithoutDataFileFailsAndCreateMakesIt) {
  XiHandle<XiDbDBaseDatabaseImp> database = Make({TableElement("T")});
  // Open does not make a missing file; it fails and leaves a reason that names the file. The same
  // database object can still be created afterwards.
  EXPECT_FALSE(database->Open(Location(), "", "", ""));
  EXPECT_FALSE(database->IsOpen());
  EXPECT_EQ(database->GetErrorRef()->GetCode(), xidb::kCodeDriver);
  EXPECT_NE(database->GetOpenReason().find("orders.dbf"), std::string::npos) << database->GetOpenReason();
  ASSERT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_TRUE(database->IsOpen());
  EXPECT_TRUE(QFile::exists(dir.Path() + "/orders.dbf"));
  EXPECT_EQ(database->TableAt(0)->GetRecordCount(), 0);
  EXPECT_TRUE(database->Close(false));
  EXPECT_EQ(XiDbDBaseDatabaseImp::CurrentFile(), nullptr);
}

TEST_F(XiDbDBaseDatabaseTest, CreateNeverOverwritesADamagedDataFile) {
  ASSERT_TRUE(WriteBytes(dir.Path() + "/orders.dbf", "not a data file at all, but somebody's"));
  XiHandle<XiDbDBaseDatabaseImp> database = Make({TableElement("T")});
  // The file exists but has no valid header. The call has to fail with the format as its reason,
  // and the comparison below proves that not a byte was replaced.
  EXPECT_FALSE(database->OpenDriver(Location(), "", "", "", true));
  EXPECT_NE(database->GetOpenReason().find("not a dBase data file"), std::string::npos) << database->GetOpenReason();
  EXPECT_EQ(ReadBytes(dir.Path() + "/orders.dbf"), "not a data file at all, but somebody's");
}

TEST_F(XiDbDBaseDatabaseTest, RangeDeliversRecordsInKeyOrderAndFirstStartsAgain) {
  // Inserted out of key order, so the sorted ids expected below can only come from the index and
  // not from the order of the records in the file.
  XiHandle<XiDbDBaseDatabaseImp> database = Created("orders", {{4, 40}, {2, 20}, {5, 50}, {1, 10}, {3, 30}});
  table = database->TableAt(0);
  XiDbRange range = Range();
  EXPECT_EQ(range->Count(false), 5);
  EXPECT_EQ(Ids(*range), (std::vector<int32_t>{1, 2, 3, 4, 5}));
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  // Ids has walked the range to its end, so the current rank lies behind the last one and Next
  // stays false until First resets it.
  EXPECT_FALSE(range->Next(*row));
  ASSERT_TRUE(range->First(*row));
  EXPECT_EQ(row->ColumnAt(0)->GetValue().AsLong(), 1);
  ASSERT_TRUE(range->Next(*row));
  ASSERT_TRUE(range->First(*row)); // again from the first rank, not the third
  EXPECT_EQ(row->ColumnAt(0)->GetValue().AsLong(), 1);
  EXPECT_EQ(row->ColumnAt(1)->GetValue().AsLong(), 10);
  EXPECT_TRUE(range->GetSortOrder());
  EXPECT_FALSE(range->HasResidualCondition());
}

TEST_F(XiDbDBaseDatabaseTest, RangeOverEmptyTableFindsNothing) {
  XiHandle<XiDbDBaseDatabaseImp> database = Created("orders", {});
  table = database->TableAt(0);
  XiDbRange range = Range();
  // With no records the ranks stay at -1 and no search is made, so the count is 0 and not the -1
  // that stands for a count not given.
  EXPECT_EQ(range->Count(false), 0);
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  EXPECT_FALSE(range->First(*row));
}

TEST_F(XiDbDBaseDatabaseTest, ConditionsBoundTheKeyAndFilterTheRest) {
  XiHandle<XiDbDBaseDatabaseImp> database = Created("orders", {{4, 1}, {2, 0}, {5, 1}, {1, 1}, {3, 0}, {6, 0}});
  Use(database->TableAt(0));
  // Ids 1 to 6 hold ranks 0 to 5. Above 2 starts at rank 2 and at most 5 ends at rank 4, so the
  // count is 4 - 2 + 1 = 3 without reading a record.
  XiDbRange bounded = Range(Column(0).MakeGreater(Number(2)).MakeAnd(Column(0).MakeLessOrEqual(Number(5))));
  EXPECT_EQ(bounded->Count(false), 3);
  EXPECT_EQ(Ids(*bounded), (std::vector<int32_t>{3, 4, 5}));
  Use(table);
  XiDbRange exact = Range(Column(0).MakeEqual(Number(4)));
  EXPECT_EQ(exact->Count(false), 1);
  EXPECT_EQ(Ids(*exact), (std::vector<int32_t>{4}));
  Use(table);
  // 9 lies above every id, so the search for the lower bound already finds no rank and the range
  // is empty.
  XiDbRange missing = Range(Column(0).MakeEqual(Number(9)));
  EXPECT_EQ(missing->Count(false), 0);
  Use(table);
  // Qty has no index here, so the whole condition is residual. Count(true) declines to walk and
  // gives -1; Count(false) reads all six records and accepts the three with Qty 1, which arrive in
  // Id order.
  XiDbRange filtered = Range(Column(1).MakeEqual(Number(1)));
  EXPECT_EQ(filtered->Count(true), -1);
  EXPECT_EQ(filtered->Count(false), 3);
  EXPECT_EQ(Ids(*filtered), (std::vector<int32_t>{1, 4, 5}));
}

TEST_F(XiDbDBaseDatabaseTest, RangeWalksTheIndexThatBoundsMost) {
  XiHandle<XiDbDBaseDatabaseImp> database = Created("orders", {{4, 1}, {2, 0}, {5, 1}, {1, 1}, {3, 0}});
  ASSERT_TRUE(database->Close(false));
  // Added after the close, so the index file written before cannot hold entries for it; they have
  // to come from the records at or after the reopening.
  AddIndex(*database->TableAt(0), "ByQty", {{"Qty", false}});
  ASSERT_TRUE(database->Open(Location(), "", "", ""));
  Use(database->TableAt(0));
  // In ByQty the ids stand as 2, 3, 4, 5, 1: first the two with Qty 0, then the three with Qty 1,
  // each group by record position. Qty 1 therefore covers ranks 2 to 4.
  XiDbRange range = Range(Column(1).MakeEqual(Number(1)));
  EXPECT_EQ(range->Count(true), 3); // bounded by the second index: no residual to walk
  EXPECT_EQ(Ids(*range), (std::vector<int32_t>{4, 5, 1})); // equal keys in record order
  Use(table);
  // The upper bound is exclusive, so the range ends at rank 1, the last entry with Qty 0.
  XiDbRange below = Range(Column(1).MakeLess(Number(1)));
  EXPECT_EQ(Ids(*below), (std::vector<int32_t>{2, 3}));
}

TEST_F(XiDbDBaseDatabaseTest, ReadByKeyFindsTheRecordAndRefusesNullKeys) {
  XiHandle<XiDbDBaseDatabaseImp> database = Created("orders", {{7, 70}, {8, 80}});
  table = database->TableAt(0);
  XiDbIndex index = table->IndexAt(0);
  XiDbRow key = Row(*table, {Long(8)});
  XiDbRow result = XiDbRowImp::MakeForTable(*table);
  ASSERT_TRUE(table->ReadByKey(*index, *key, *result, false));
  EXPECT_EQ(result->ColumnAt(1)->GetValue().AsLong(), 80);
  // A null in the key makes the read fail just as an absent id does, and neither case may deliver
  // a record.
  XiDbRow nullKey = Row(*table, {Null()});
  EXPECT_FALSE(table->ReadByKey(*index, *nullKey, *result, false));
  XiDbRow absent = Row(*table, {Long(9)});
  EXPECT_FALSE(table->ReadByKey(*index, *absent, *result, false));
}

TEST_F(XiDbDBaseDatabaseTest, UpdatesWriteAndDeletesAreRefusedWithoutChange) {
  XiHandle<XiDbDBaseDatabaseImp> database = Created("orders", {{1, 10}, {2, 20}});
  table = database->TableAt(0);
  XiDbRow oldRow = Row(*table, {Long(2), Long(20)});
  XiDbRow newRow = Row(*table, {Long(2), Long(99)});
  // The key stays 2 and only Qty changes, which is the kind of update the driver accepts.
  EXPECT_TRUE(table->DriverUpdate(*oldRow, *newRow));
  // Mended: the refusals below left no error code or message.
  XiDbRow rekeyed = Row(*table, {Long(3), Long(99)});
  // Changing the key from 2 to 3 is refused even though no record has id 3. The refused update and
  // the duplicate insert below share a message but differ in their error code.
  EXPECT_FALSE(table->DriverUpdate(*newRow, *rekeyed));
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "209: 2045");
  XiDbRow duplicate = Row(*table, {Long(1), Long(5)});
  EXPECT_FALSE(table->DriverInsert(*duplicate, false));
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "204: 2045");
  // Taken after the accepted update, so the comparison covers just the delete and the emptying of
  // the table.
  const std::string before = ReadBytes(dir.Path() + "/orders.dbf");
  EXPECT_FALSE(table->DriverDelete(*newRow));
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "209: 2033");
  EXPECT_FALSE(table->EmptyTable());
  EXPECT_EQ(ReadBytes(dir.Path() + "/orders.dbf"), before);
  ASSERT_TRUE(database->Close(false));
  ASSERT_TRUE(database->Open(Location(), "", "", ""));
  // The index file is kept only when it agrees with the records, so this shows that the update and
  // the refused calls left both files consistent.
  EXPECT_TRUE(database->GetFile()->IndexFileUsed()) << database->GetFile()->GetReason();
  XiDbRow result = XiDbRowImp::MakeForTable(*table);
  XiDbRow key = Row(*table, {Long(2)});
  ASSERT_TRUE(table->ReadByKey(*table->IndexAt(0), *key, *result, false));
  // Read back from disk: 99 is the value of the accepted update, found under its unchanged key.
  EXPECT_EQ(result->ColumnAt(1)->GetValue().AsLong(), 99);
}

TEST_F(XiDbDBaseDatabaseTest, TwoDatabasesInTurnEachUseTheirOwnFiles) {
  XiHandle<XiDbDBaseDatabaseImp> first = Created("first", {{1, 1}, {2, 2}});
  XiHandle<XiDbDBaseDatabaseImp> second = Created("second", {{5, 5}});
  // The second database was opened last, so this count and the write below make the driver return
  // to the first one's files.
  EXPECT_EQ(first->TableAt(0)->GetRecordCount(), 2);
  EXPECT_EQ(second->TableAt(0)->GetRecordCount(), 1);
  Write(*first, {{3, 3}});
  EXPECT_EQ(second->TableAt(0)->GetRecordCount(), 1);
  table = first->TableAt(0);
  XiDbRange range = Range();
  table = second->TableAt(0);
  XiDbRange other = Range();
  EXPECT_EQ(other->Count(false), 1);
  // The first range has not searched yet, and the count above made the second database's file the
  // current one. The range must bring back its own file before it works out its ranks. The
  // fixture's table is set back because Ids makes its row from it.
  table = first->TableAt(0);
  EXPECT_EQ(Ids(*range), (std::vector<int32_t>{1, 2, 3}));
}

//! Counts the closes a table tells its clients of.
class DBaseCloseCounter : public XiDbClientImp {
  XI_ROOT_IDENTITY(DBaseCloseCounter)
public:
  // Counts calls rather than setting a flag, so a second, unwanted notice would show as 2.
  void TableClosed() override { ++closes; }
  int32_t closes = 0;
};

XI_DEFINE_IDENTITY(DBaseCloseCounter)

TEST_F(XiDbDBaseDatabaseTest, OpenStartsWithoutTheCloseFlagOfAnEarlierClose) {
  XiHandle<XiDbDBaseDatabaseImp> database = Created("orders", {{1, 1}});
  XiDbTableImp& table = *database->TableAt(0);
  XiHandle<DBaseCloseCounter> client(new DBaseCloseCounter());
  table.AddClient(XiDbClient(client.Get()), XiDbRow(), XiExpr(), kChangeClose);
  // Closing with true notifies the clients, which raises the counter to 1. The later expectation
  // of 1 proves that neither opening added to it.
  ASSERT_TRUE(database->Close(true));
  EXPECT_EQ(client->closes, 1);
  ASSERT_TRUE(database->Open(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  // Opening anew closes the old files first: that is no close of the table.
  ASSERT_TRUE(database->OpenDriver(Location(), "", "", "", false));
  EXPECT_EQ(client->closes, 1);
  // The table is usable after the second opening, with its record still there.
  EXPECT_EQ(table.GetRecordCount(), 1);
}

TEST_F(XiDbDBaseDatabaseTest, RangeOfAClosedDatabaseReportsBoth) {
  XiHandle<XiDbDBaseDatabaseImp> database = Created("orders", {{1, 1}});
  table = database->TableAt(0);
  XiDbRange range = Range();
  ASSERT_TRUE(database->Close(false));
  // The range outlives the close because it holds a counted handle on the table. Count gives -1
  // rather than 0, so a closed database is not mistaken for an empty range, and the error is left
  // on the table and on the database.
  EXPECT_EQ(range->Count(false), -1);
  EXPECT_EQ(table->GetErrorRef()->GetCode(), xidb::kCodeDriver);
  EXPECT_EQ(database->GetErrorRef()->GetCode(), xidb::kCodeDriver);
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  EXPECT_FALSE(range->First(*row));
  // Unlike the range, the table itself answers 0 once it is closed.
  EXPECT_EQ(table->GetRecordCount(), 0);
  EXPECT_FALSE(table->IsOpen());
}

} // namespace

}  // namespace xidbdbasedatabasetest
