// File database tables: stored tables made from the schema, counts, reads by
// key and key prefix, inserts with automatic numbering, updates and deletes
// with their refusals, key lengths, emptying, the stored-definition check,
// values of every type read back after reopening, and the reference repair.
#include "database/filedb/XiDbCDM2Table.h"

#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/store/CdmStore.h"

#include <gtest/gtest.h>

#include <string>

namespace xidbcdm2tabletest {

namespace {

using namespace filedbtest;

// Both table names used below, Customer and Orders, come from the fixture's schema. A database
// from Make is not yet on disk: a test either calls Opened, or adds its own tables and keys first
// and then calls Create.
class XiDbCDM2TableTest : public FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  //! An open database with the two tables.
  XiHandle<XiDbCDM2DatabaseImp> Opened() {
    // Create is checked with EXPECT because a GoogleTest ASSERT returns without a value and does
    // not compile in a function that returns a handle. After a failure the test goes on with a
    // database that is not open, and the streamed error line gives the cause.
    XiHandle<XiDbCDM2DatabaseImp> database = Make();
    EXPECT_TRUE(database->Create(Location(), "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
    return database;
  }
  // Runs one insert in its own transaction and ends it either way: commit when the row was taken,
  // rollback when it was refused. No transaction is left open, so the next call can begin a new
  // one. The table's error is still readable after the rollback, which the refusal tests depend
  // on. Do not call it inside a transaction that is already open.
  bool Insert(XiDbTableImp& table, const XiDbRow& row, bool keep = false) {
    EXPECT_TRUE(table.GetDatabase()->BeginTransaction(false));
    const bool inserted = table.InsertRow(*row, keep);
    EXPECT_TRUE(inserted ? table.GetDatabase()->CommitTransaction(true) : table.GetDatabase()->RollbackTransaction());
    return inserted;
  }
};

TEST_F(XiDbCDM2TableTest, OpeningAnUnknownTableCreatesAndRegistersIt) {
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  XiDbCDM2TableImp& orders = TableOf(*database, "Orders");
  // Number 0 stands for a table that has no storage open; CloseStorage brings the table back to
  // it.
  EXPECT_EQ(orders.GetTableNumber(), 0);
  // The flag is cleared first so that finding it set further down can be put down to OpenStorage
  // and not to creating the database.
  database->SetSchemaChanged(false);
  ASSERT_TRUE(orders.OpenStorage());
  EXPECT_EQ(orders.GetTableNumber(), 3);
  EXPECT_EQ(orders.GetStoredFieldCount(), 3);
  EXPECT_TRUE(database->IsSchemaChanged());
  EXPECT_EQ(database->FindTableNumber("Orders"), 3);
  EXPECT_EQ(orders.GetRecordCount(), 0);
  EXPECT_EQ(orders.GetCachedCount(), -1); // an empty count is not kept
  EXPECT_TRUE(orders.CloseStorage());
  EXPECT_EQ(orders.GetTableNumber(), 0);
  EXPECT_EQ(orders.GetRecordBuffer(), nullptr);
}

TEST_F(XiDbCDM2TableTest, BuildTwoTakesSearchRowsBuildOneDoesNot) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  EXPECT_TRUE(TableOf(*database, "Orders").CanSearch());
  // Nothing is created or opened in this test, so both answers come from the table classes and not
  // from stored data.
  const XiDbCDMTableImp first(nullptr);
  EXPECT_FALSE(first.CanSearch());
}

TEST_F(XiDbCDM2TableTest, ClosedDatabaseGivesMinusOneAnd2122) {
  // Make without Create leaves the database closed. The failed count must show on the table and on
  // its database alike, since a caller may look at either one.
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  XiDbCDM2TableImp& orders = TableOf(*database, "Orders");
  EXPECT_EQ(orders.GetRecordCount(), -1);
  EXPECT_EQ(dbtest::ErrorLine(orders.GetErrorRef()), "210: 2122");
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "210: 2122");
}

// The next number is the largest stored key plus one, not a counter that remembers what it gave
// out. With 1, 2 and 3 stored and 3 deleted, the largest is 2, so Dan gets 3 again.
TEST_F(XiDbCDM2TableTest, AutomaticNumbersFollowTheLargestKey) {
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  ASSERT_TRUE(AddCustomers(*database, {"Ann", "Bob", "Cid"}));
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "2:Bob", "3:Cid"}));
  ASSERT_TRUE(database->BeginTransaction(false));
  XiDbRow cid = Row(customers, {Long(3), Text("Cid")});
  ASSERT_TRUE(customers.DeleteRow(*cid, XiHandleBase()));
  ASSERT_TRUE(database->CommitTransaction(true));
  ASSERT_TRUE(AddCustomers(*database, {"Dan"}));
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "2:Bob", "3:Dan"}));
  // The keep flag keeps a given number and numbers a null one; without it every row is numbered.
  XiDbRow given = Row(customers, {Long(10), Text("Eve")});
  // Keeping 10 leaves a gap after 3, and the numbering goes on from the new largest key: the null
  // row gets 11 and the last row 12.
  ASSERT_TRUE(Insert(customers, given, true));
  EXPECT_EQ(At(*given, 0), "10");
  XiDbRow none = Row(customers, {NullLong(), Text("Fay")});
  ASSERT_TRUE(Insert(customers, none, true));
  // The assigned number is written back into the caller's row, which is how the caller learns the
  // key of the new record.
  EXPECT_EQ(At(*none, 0), "11");
  // Number 5 is free at this point and is still replaced by 12, because the insert is made without
  // the keep flag.
  XiDbRow ignored = Row(customers, {Long(5), Text("Gus")});
  ASSERT_TRUE(Insert(customers, ignored, false));
  EXPECT_EQ(At(*ignored, 0), "12");
}

TEST_F(XiDbCDM2TableTest, NumberingPastTheLargestNumberIsRefused) {
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  // The keep flag is what puts the largest 32-bit number, 2147483647, into the key. The next
  // number would be one more and does not fit, so the insert must fail instead of wrapping round
  // to a negative key.
  ASSERT_TRUE(Insert(customers, Row(customers, {Long(INT32_MAX), Text("Max")}), true));
  EXPECT_FALSE(Insert(customers, Row(customers, {NullLong(), Text("Over")})));
  EXPECT_EQ(dbtest::ErrorLine(customers.GetErrorRef()), "204: 2053");
  EXPECT_EQ(customers.GetRecordCount(), 1);
}

TEST_F(XiDbCDM2TableTest, DuplicateKeysAreRefusedAndStoreNothing) {
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  XiDbCDM2TableImp& orders = TableOf(*database, "Orders");
  // Orders keeps the Id it is given even without the keep flag, unlike Customer, whose key is
  // numbered automatically. That is what lets the third insert meet a key that is already there.
  ASSERT_TRUE(Insert(orders, Row(orders, {Long(1), Long(7), XiValue::InitFromDouble(2.5)})));
  ASSERT_TRUE(Insert(orders, Row(orders, {Long(2), Long(7), XiValue::InitFromDouble(3.5)})));
  EXPECT_FALSE(Insert(orders, Row(orders, {Long(1), Long(8), XiValue::InitFromDouble(9)})));
  EXPECT_EQ(dbtest::ErrorLine(orders.GetErrorRef()), "204: 2045");
  EXPECT_EQ(orders.GetRecordCount(), 2);
  // The driver calls are made directly, inside one transaction. Their three refusals do not end
  // it: the commit afterwards still has to succeed.
  ASSERT_TRUE(database->BeginTransaction(false));
  XiDbRow second = Row(orders, {Long(2), Long(7), XiValue::InitFromDouble(3.5)});
  XiDbRow clash = Row(orders, {Long(1), Long(7), XiValue::InitFromDouble(3.5)});
  // Moving record 2 to key 1 runs into the stored record 1. The second number matches that of the
  // refused insert, 2045, while the first is 209 instead of 204.
  EXPECT_FALSE(orders.DriverUpdate(*second, *clash));
  EXPECT_EQ(dbtest::ErrorLine(orders.GetErrorRef()), "209: 2045");
  // Key 9 was never stored. An update and a delete of a missing record are told apart by their
  // second number, 2050 and 2030.
  XiDbRow stranger = Row(orders, {Long(9), Long(7), XiValue::InitFromDouble(1)});
  EXPECT_FALSE(orders.DriverUpdate(*stranger, *second));
  EXPECT_EQ(dbtest::ErrorLine(orders.GetErrorRef()), "209: 2050");
  EXPECT_FALSE(orders.DriverDelete(*stranger));
  EXPECT_EQ(dbtest::ErrorLine(orders.GetErrorRef()), "209: 2030");
  ASSERT_TRUE(database->CommitTransaction(true));
  XiDbRow found = XiDbRowImp::MakeForTable(orders);
  // The refused update must leave record 2 in place under its old key. The row passed in supplies
  // the key to look for, and the record found is written to the other row.
  ASSERT_TRUE(orders.ReadByKey(*orders.IndexAt(0), *second, *found, false));
  EXPECT_EQ(found->ColumnAt(2)->GetValue().AsDouble(), 3.5);
}

// The old row names the record and the new row carries its values, key included. Key 2 must be
// gone afterwards, not stay beside key 5.
TEST_F(XiDbCDM2TableTest, UpdateMovesTheRecordToItsNewKey) {
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  ASSERT_TRUE(AddCustomers(*database, {"Ann", "Bob"}));
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  ASSERT_TRUE(database->BeginTransaction(false));
  XiDbRow bob = Row(customers, {Long(2), Text("Bob")});
  XiDbRow moved = Row(customers, {Long(5), Text("Bobby")});
  ASSERT_TRUE(customers.UpdateRow(*bob, *moved)) << dbtest::ErrorLine(customers.GetErrorRef());
  ASSERT_TRUE(database->CommitTransaction(true));
  // Closing and reopening makes the names come from the file, so a change that was held in memory
  // alone would be noticed.
  EXPECT_TRUE(database->Close(false));
  ASSERT_TRUE(database->Open(Location(), "", "", ""));
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "5:Bobby"}));
}

TEST_F(XiDbCDM2TableTest, KeyLongerThan250BytesIsRefused) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  auto& notes = *MakeTable<XiDbCDM2TableImp>(*database, "Notes", {{"Key", XiTypeCode::VarString}});
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  // The limit is met one character early: 249 characters make a key of 250 bytes, which is
  // accepted, and 250 characters make 251, which is refused. The field has no fixed length, so
  // this can be judged only when a value arrives.
  EXPECT_TRUE(Insert(notes, Row(notes, {Text(std::string(249, 'k').c_str())})));
  EXPECT_FALSE(Insert(notes, Row(notes, {Text(std::string(250, 'k').c_str())})));
  EXPECT_EQ(dbtest::ErrorLine(notes.GetErrorRef()), "215: 2142 Notes");
  EXPECT_EQ(notes.GetRecordCount(), 1);
}

// With a fixed-length field the key size is known from the definition, so the refusal comes when
// the table is created and not at an insert. A length of 250 gives 251 bytes and fails; 249 gives
// 250 and passes.
TEST_F(XiDbCDM2TableTest, IndexOf251BytesIsNotCreated) {
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  XiHandle<XiDbCDM2TableImp> wide(new XiDbCDM2TableImp("Wide", database.Get()));
  ASSERT_TRUE(wide->AddField(TypedField({"Code", XiTypeCode::String, 250}), true));
  ASSERT_TRUE(wide->AddKey(dbtest::PrimaryKey(*wide, {"Code"})));
  EXPECT_FALSE(wide->CreateStorage());
  EXPECT_EQ(dbtest::ErrorLine(wide->GetErrorRef()), "215: 2141 Primary Wide");
  // A refused creation must not leave the table's name registered; 0 is the answer for a name that
  // is not found.
  EXPECT_EQ(database->FindTableNumber("Wide"), 0);
  XiHandle<XiDbCDM2TableImp> narrow(new XiDbCDM2TableImp("Narrow", database.Get()));
  ASSERT_TRUE(narrow->AddField(TypedField({"Code", XiTypeCode::String, 249}), true));
  ASSERT_TRUE(narrow->AddKey(dbtest::PrimaryKey(*narrow, {"Code"})));
  EXPECT_TRUE(narrow->CreateStorage());
  EXPECT_NE(database->FindTableNumber("Narrow"), 0);
}

TEST_F(XiDbCDM2TableTest, SeventeenIndexesAreMoreThanTheKeyNumbersHold) {
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  // The limit is tried from both sides: 16 indexes are accepted and 17 refused. The count goes
  // into the table name so that the two tables do not clash in the one database.
  for (int32_t count : {16, 17}) {
    const std::string name = "Many" + std::to_string(count);
    XiHandle<XiDbCDM2TableImp> many(new XiDbCDM2TableImp(name.c_str(), database.Get()));
    ASSERT_TRUE(many->AddField(TypedField({"Id", XiTypeCode::LongInt}), true));
    ASSERT_TRUE(many->AddKey(dbtest::PrimaryKey(*many, {"Id"})));
    // The loop starts at 1 because the primary key already counts as one index. For 16 it adds I1
    // to I15, for 17 it adds I1 to I16.
    for (int32_t index = 1; index < count; ++index) {
      const XiDbIndex extra(new XiDbIndexImp(("I" + std::to_string(index)).c_str(), false));
      extra->AddField(XiDbIndexField(new XiDbIndexFieldImp(many->FindField("Id"), false)));
      ASSERT_TRUE(many->AddIndex(extra));
    }
    EXPECT_EQ(many->CreateStorage(), count == 16) << count;
  }
}

TEST_F(XiDbCDM2TableTest, ValuesOfEveryTypeReadBackAfterReopening) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  const XiDbDomain padded(new XiDbDomainImp("Account", true));
  padded->SetTypeCode(XiTypeCode::String);
  padded->SetLength(6);
  // Turns the six-character text domain into a number padded with zeros. The padding takes its
  // length from the one set just before, hence six zeros. Values of such a field are passed in and
  // read back as plain numbers, as the 42 below shows.
  padded->ConvertToNumber('0');
  XiString pad;
  ASSERT_TRUE(padded->GetNumberPadding(pad));
  EXPECT_STREQ(pad.GetText(), "000000");
  auto& all = *MakeTable<XiDbCDM2TableImp>(*database, "All",
                                           {{"Id", XiTypeCode::LongInt},
                                            {"Short", XiTypeCode::ShortInt},
                                            {"Text", XiTypeCode::String, 20},
                                            {"Var", XiTypeCode::VarString},
                                            {"Real", XiTypeCode::Double},
                                            {"Single", XiTypeCode::Float},
                                            {"Flag", XiTypeCode::Boolean},
                                            {"When", XiTypeCode::Date}});
  ASSERT_TRUE(all.AddField(XiDbField(new XiDbFieldImp("Account", XiValueType(padded.Get()))), true));
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  // The values follow the order of the fields, with Account last because it was added after the
  // others. 1.25 and 0.5 have exact binary forms, also in single precision, so the reads can be
  // compared for equality. Another value in the Float field, such as 0.1, would come back slightly
  // different.
  XiDbRow row = Row(all, {Long(1), XiValue::InitFromShort(-7), Text("fixed"), Text("varying"),
                          XiValue::InitFromDouble(1.25), XiValue::InitFromDouble(0.5), XiValue::InitFromBool(1),
                          XiValue::InitFromDateTime(XiDateTime::InitFromParts(2026, 12, 27, 0, 0, 0, 0)),
                          Long(42)});
  ASSERT_TRUE(Insert(all, row)) << dbtest::ErrorLine(all.GetErrorRef());
  XiDbRow nulls = Row(all, {Long(2)});
  // This clears the key as well, so the Id is set again afterwards. In the opposite order the
  // record would have no key 2 to be found by.
  nulls->SetAllNull();
  nulls->ColumnAt(0)->GetValue()->CopyFrom(*Long(2));
  ASSERT_TRUE(Insert(all, nulls));
  EXPECT_TRUE(database->Close(false));
  ASSERT_TRUE(database->Open(Location(), "", "", ""));
  XiDbRow found = XiDbRowImp::MakeForTable(all);
  // The search row fills in the key column alone; the other columns play no part in the lookup.
  ASSERT_TRUE(all.ReadByKey(*all.IndexAt(0), *Row(all, {Long(1)}), *found, false));
  std::string values;
  for (int32_t index = 0; index < 4; ++index)
    values += At(*found, index) + "|";
  EXPECT_EQ(values, "1|-7|fixed|varying|");
  EXPECT_EQ(found->ColumnAt(4)->GetValue().AsDouble(), 1.25);
  EXPECT_EQ(found->ColumnAt(5)->GetValue().AsDouble(), 0.5);
  EXPECT_TRUE(found->ColumnAt(6)->GetValue().AsBool());
  // The year alone is looked for, so the test does not depend on how a date is written as text.
  EXPECT_NE(At(*found, 7).find("2026"), std::string::npos) << At(*found, 7);
  EXPECT_EQ(At(*found, 8), "42");
  ASSERT_TRUE(all.ReadByKey(*all.IndexAt(0), *Row(all, {Long(2)}), *found, false));
  // The row still held the values of record 1 before this read, so the nulls also show that a read
  // overwrites old contents. Column 0 is left out because it holds the key.
  for (int32_t index = 1; index < found->GetColumnCount(); ++index)
    EXPECT_EQ(At(*found, index), "null") << index;
}

// The last argument of ReadByKeyPrefix says how many leading key fields count. The read returns
// the largest key whose prefix is equal to or above the given one, not the first match. The stored
// keys are (1,1), (1,2), (2,1) and (3,5).
TEST_F(XiDbCDM2TableTest, KeyPrefixFindsTheLargestKeyAtOrAboveIt) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp("Lines", database.Get()));
  XiDbCDM2TableImp& lines = *table;
  ASSERT_TRUE(lines.AddField(TypedField({"Order", XiTypeCode::LongInt}), true));
  ASSERT_TRUE(lines.AddField(TypedField({"Line", XiTypeCode::LongInt}), true));
  ASSERT_TRUE(lines.AddKey(dbtest::PrimaryKey(lines, {"Order", "Line"}, "Both")));
  ASSERT_TRUE(database->AddTable(XiDbTable(table.Get())));
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  for (auto [order, line] : {std::pair{1, 1}, {1, 2}, {2, 1}, {3, 5}})
    ASSERT_TRUE(Insert(lines, Row(lines, {Long(order), Long(line)})));
  XiDbRow found = XiDbRowImp::MakeForTable(lines);
  // With no key field counted nothing is compared, so the 0 in the row is ignored and the largest
  // key of the table, (3,5), is found.
  ASSERT_TRUE(lines.ReadByKeyPrefix(*lines.IndexAt(0), *Row(lines, {Long(0)}), *found, 0));
  EXPECT_EQ(At(*found, 0), "3");
  // One field counts, so the range is Order 2 and above. It holds (2,1) and (3,5), and the larger
  // one wins even though an exact match for 2 exists.
  ASSERT_TRUE(lines.ReadByKeyPrefix(*lines.IndexAt(0), *Row(lines, {Long(2)}), *found, 1));
  EXPECT_EQ(At(*found, 0), "3");
  // No Order reaches 4, so the range is empty and the read fails.
  EXPECT_FALSE(lines.ReadByKeyPrefix(*lines.IndexAt(0), *Row(lines, {Long(4)}), *found, 1));
  // An index that was never added to the table is refused, even though the key values given belong
  // to a stored record.
  const XiDbIndex stranger(new XiDbIndexImp("Nothing", true));
  EXPECT_FALSE(lines.ReadByKey(*stranger, *Row(lines, {Long(1), Long(1)}), *found, false));
}

TEST_F(XiDbCDM2TableTest, CountIsKeptByInsertsAndDeletesOnceKnown) {
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  // An insert does not start a count. The kept value stays at -1, meaning unknown, until
  // GetRecordCount has counted once; from then on inserts and deletes adjust it: 1, then 3 after
  // two inserts, then 2 after a delete.
  EXPECT_EQ(customers.GetCachedCount(), -1);
  EXPECT_EQ(customers.GetRecordCount(), 1);
  ASSERT_TRUE(AddCustomers(*database, {"Bob", "Cid"}));
  EXPECT_EQ(customers.GetCachedCount(), 3);
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(customers.DeleteRow(*Row(customers, {Long(1), Text("Ann")}), XiHandleBase()));
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(customers.GetCachedCount(), 2);
  // Emptying drops the kept count instead of setting it to 0, so the next request counts again.
  EXPECT_TRUE(customers.EmptyTable());
  EXPECT_EQ(customers.GetCachedCount(), -1);
  EXPECT_EQ(customers.GetRecordCount(), 0);
  EXPECT_EQ(Names(*database), std::vector<std::string>{});
}

TEST_F(XiDbCDM2TableTest, ARefreshForgetsTheKeptCount) {
  // A refresh says the records may have changed by other means: the next count counts.
  XiHandle<XiDbCDM2DatabaseImp> database = Opened();
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  ASSERT_TRUE(AddCustomers(*database, {"Ann", "Bob"}));
  // The count has to be known before the refresh; otherwise the -1 afterwards would prove nothing.
  EXPECT_EQ(customers.GetRecordCount(), 2);
  EXPECT_EQ(customers.GetCachedCount(), 2);
  customers.NotifyRefresh();
  EXPECT_EQ(customers.GetCachedCount(), -1);
  EXPECT_EQ(customers.GetRecordCount(), 2);
  EXPECT_EQ(customers.GetCachedCount(), 2);
}

TEST_F(XiDbCDM2TableTest, StoredDefinitionCheckReportsEveryDifference) {
  // The first database is created and closed, then opened again in the block below. Opening the
  // storage of both tables there stores their definitions, which the changed schema is later
  // compared with.
  ASSERT_TRUE(Opened()->Close(false));
  {
    XiHandle<XiDbCDM2DatabaseImp> database = Make();
    ASSERT_TRUE(database->Open(Location(), "", "", ""));
    ASSERT_TRUE(TableOf(*database, "Orders").OpenStorage());
    ASSERT_TRUE(TableOf(*database, "Customer").OpenStorage());
    ASSERT_TRUE(database->Close(false));
  }
  // These lists are static and not tied to one database, so they are reset before tables and
  // fields with the same names are built a second time.
  XiDbFieldImp::ResetStoredNameList();
  XiDbTableImp::ResetTableStoredNameList();
  XiHandle<XiDbCDM2DatabaseImp> changed(new XiDbCDM2DatabaseImp("Shop", context.Get()));
  changed->SetVersion("1");
  // Each change is meant to give its own entry: another type for Id and for Name gives one 2199
  // for each field, the added index gives 2200 for the table, and Orders with one field instead of
  // three gives 2198. The check therefore has to go on after the first difference.
  auto& customers = *MakeTable<XiDbCDM2TableImp>(*changed, "Customer",
                                                 {{"Id", XiTypeCode::Double}, {"Name", XiTypeCode::LongInt}});
  const XiDbIndex extra(new XiDbIndexImp("ByName", false));
  extra->AddField(XiDbIndexField(new XiDbIndexFieldImp(customers.FindField("Name"), false)));
  ASSERT_TRUE(customers.AddIndex(extra));
  (void)MakeTable<XiDbCDM2TableImp>(*changed, "Orders", {{"Id", XiTypeCode::LongInt}});
  ASSERT_TRUE(changed->Open(Location(), "", "", ""));
  const XiErrorGroup sink = dbtest::NewGroup();
  EXPECT_FALSE(changed->CheckDefinitions(XiError(sink.Get())));
  EXPECT_EQ(dbtest::Entries(sink), (std::vector<std::string>{"204: 2199 Customer Id", "204: 2199 Customer Name",
                                                             "204: 2200 Customer", "204: 2198 Orders"}));
  // A caller holding any database reaches the same check.
  XiDbDatabaseImp& database = *changed;
  // A new group keeps the two runs apart. Equal entries show that the first check did not alter
  // what it compares.
  const XiErrorGroup again = dbtest::NewGroup();
  EXPECT_FALSE(database.CheckDefinitions(XiError(again.Get())));
  EXPECT_EQ(dbtest::Entries(again), dbtest::Entries(sink));
}

TEST_F(XiDbCDM2TableTest, TableOfMoreThan256FieldsIsReportedOnce) {
  dbtest::Definitions defs;
  std::vector<XiResNode> children{defs.Name(2011, "Huge")};
  // F0 to F256 are 257 fields, one more than the 256 named in the message.
  for (int32_t index = 0; index < 257; ++index)
    children.push_back(dbtest::FieldElement(defs, ("F" + std::to_string(index)).c_str()));
  children.push_back(dbtest::KeyElement(defs, {"F0"}));
  const XiErrorGroup sink = dbtest::NewGroup();
  const XiResource reader = defs.ReaderOn(defs.Composite(3000, {defs.Name(2011, "Big"), defs.Composite(2033, children)}),
                                          XiError(sink.Get()));
  const XiDbDatabase made = XiDbCDM2DatabaseImp::Make(*reader, context.Get(), 0, "");
  EXPECT_EQ(made->GetErrorRef()->GetCode(), 206);
  EXPECT_STREQ(made->GetErrorRef()->GetMessage().GetText(), "2155 Huge 256");
  // The error does not discard anything: the database is still returned, and its table has kept
  // all 257 fields. A caller has to look at the error and not at whether a database came back.
  ASSERT_EQ(made->GetTableCount(), 1);
  EXPECT_EQ(made->TableAt(0)->GetFieldCount(), 257);
}

TEST_F(XiDbCDM2TableTest, RepairDeletesOrphansAndNullsOptionalReferences) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  XiDbCDM2TableImp& orders = TableOf(*database, "Orders");
  auto& notes = *MakeTable<XiDbCDM2TableImp>(*database, "Notes",
                                             {{"Id", XiTypeCode::LongInt}, {"Customer", XiTypeCode::LongInt}});
  // The two children differ in whether the reference may be null, and that decides the repair. An
  // order whose customer is missing is deleted, while a note stays and has its reference set to
  // null.
  for (auto [child, optional] : {std::pair{&orders, false}, std::pair{&notes, true}}) {
    XiDbForeignKey key(new XiDbForeignKeyImp("ToCustomer", &customers));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
    key->SetNullsAllowed(optional);
    ASSERT_TRUE(child->AddForeignKey(key));
  }
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  // The same number serves as record Id and as customer number. Ann is customer 1, so record 1 has
  // a parent and record 2 points to a customer that does not exist. DriverInsert is called
  // directly here and accepts such rows.
  for (int32_t id : {1, 2})
    ASSERT_TRUE(orders.DriverInsert(*Row(orders, {Long(id), Long(id), XiValue::InitFromDouble(1)}), false));
  for (int32_t id : {1, 2})
    ASSERT_TRUE(notes.DriverInsert(*Row(notes, {Long(id), Long(id)}), false));
  // A reference that is already null is no orphan, so this note must survive the repair as well;
  // the final count of three includes it.
  ASSERT_TRUE(notes.DriverInsert(*Row(notes, {Long(3), NullLong()}), false));
  orders.RepairForeignKeys();
  notes.RepairForeignKeys();
  EXPECT_EQ(orders.GetRecordCount(), 1);
  XiDbRow found = XiDbRowImp::MakeForTable(notes);
  ASSERT_TRUE(notes.ReadByKey(*notes.IndexAt(0), *Row(notes, {Long(2)}), *found, false));
  EXPECT_EQ(At(*found, 1), "null");
  // The valid reference has to come through unchanged, which shows that the repair did not simply
  // null the whole column.
  ASSERT_TRUE(notes.ReadByKey(*notes.IndexAt(0), *Row(notes, {Long(1)}), *found, false));
  EXPECT_EQ(At(*found, 1), "1");
  EXPECT_EQ(notes.GetRecordCount(), 3);
}

TEST_F(XiDbCDM2TableTest, AForeignKeyWithoutARowGroupOverItsParentStopsTheRepair) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  XiDbCDM2TableImp& orders = TableOf(*database, "Orders");
  XiDbForeignKey loose(new XiDbForeignKeyImp("Loose", &customers));
  XiDbForeignKey mandatory(new XiDbForeignKeyImp("ToCustomer", &customers));
  // The order of this list matters. The loose key is added first, so the repair meets it before
  // the key that could judge the orders. Both keys use the same Customer field.
  for (const XiDbForeignKey& key : {loose, mandatory}) {
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders.FindField("Customer"), false)));
    ASSERT_TRUE(orders.AddForeignKey(key));
  }
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  for (int32_t id : {1, 2})
    ASSERT_TRUE(orders.DriverInsert(*Row(orders, {Long(id), Long(id), XiValue::InitFromDouble(1)}), false));
  loose->ForgetReferencedTable(&customers); // the first key has no row group over a parent any more
  orders.RepairForeignKeys();
  // The order of the missing customer 2 stays: the repair stopped before it judged it.
  EXPECT_EQ(orders.GetRecordCount(), 2);
}

TEST_F(XiDbCDM2TableTest, TableOfARecordSetStoresItsLinkFieldLast) {
  XiHandle<XiDbCDM2DatabaseImp> database = Make();
  XiDbCDM2TableImp& customers = TableOf(*database, "Customer");
  XiDbCDM2TableImp& orders = TableOf(*database, "Orders");
  const XiDbSet set(new XiDbSetImp("Placed", &customers, &orders));
  // The set is added before the database is created, so the stored Customer table is made with the
  // link field in it.
  ASSERT_TRUE(customers.AddSet(set));
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(customers.OpenStorage());
  // Id and Name are the two fields of the schema; the third is the link field. Rows are still
  // built from two values, and the insert and the update below have to work without a value for
  // the link.
  EXPECT_EQ(customers.GetStoredFieldCount(), 3);
  ASSERT_TRUE(AddCustomers(*database, {"Ann"}));
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(customers.UpdateRow(*Row(customers, {Long(1), Text("Ann")}), *Row(customers, {Long(1), Text("Anna")})));
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Anna"}));
  // The stored table has one field more than the schema lists, and the definition check must not
  // report that as a difference.
  EXPECT_TRUE(database->CheckDefinitions(XiError()));
}

// The same fixture over the build one classes, for the points where they behave differently from
// build two.
class XiDbCDMTableTest : public FileDbFixture<XiDbCDMDatabaseImp, XiDbCDMTableImp> {};

TEST_F(XiDbCDMTableTest, BuildOneCountsEveryTimeAndDoesNotRepair) {
  XiHandle<XiDbCDMDatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  ASSERT_TRUE(AddCustomers(*database, {"Ann", "Bob"}));
  XiDbCDMTableImp& customers = TableOf(*database, "Customer");
  EXPECT_EQ(customers.GetRecordCount(), 2);
  // The count was asked for just before and is still not kept, so a later request has to count
  // again. In build two the value would now be 2.
  EXPECT_EQ(customers.GetCachedCount(), -1);
  EXPECT_FALSE(customers.HasQueryEngine());
  EXPECT_EQ(Names(*database), (std::vector<std::string>{"1:Ann", "2:Bob"}));
}

TEST_F(XiDbCDMTableTest, BuildOneReportsItsOwnCopyCodes) {
  // Without waits in the list, the copy that is bound to fail does not hold up the test run with
  // retries.
  XiDbFileDatabaseImp::CopyRetryWaits() = {};
  XiHandle<XiDbCDMDatabaseImp> database = Make();
  ASSERT_TRUE(database->Create(Location(), "", "", ""));
  EXPECT_TRUE(database->Close(false));
  // The target lies in a folder that was never made, so the copy cannot succeed. The database is
  // closed beforehand, which leaves the target as the cause of the failure.
  EXPECT_FALSE(database->CopyFiles(Location(), (dir.Path().toStdString() + "/missing/copy").c_str()));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 201);
  // The list is static and outlives this test, so its entries are put back for tests that run
  // later in the same process.
  XiDbFileDatabaseImp::CopyRetryWaits() = {10, 100, 1000, 10000, 60000};
}

} // namespace

}  // namespace xidbcdm2tabletest
