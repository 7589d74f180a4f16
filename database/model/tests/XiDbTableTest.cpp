// Tables: adding fields, keys, indexes and foreign keys with their refusals,
// lookups, the record class, copies and the delivery of changes to clients.
#include "database/model/XiDbTable.h"

#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xidbtabletest {

namespace {

using namespace dbtest;

// Checks one table at a time from two sides: what it accepts into its definition and what it tells
// its registered clients. The definition tests build small tables, offer them an unsuitable field,
// key, index or foreign key, and compare the table's error line and its counts afterwards. The
// client tests share a fixture with one table and one log: Change() wraps two rows into a change
// record, the table passes it through the mask and condition of each registration, and the
// recording client appends a line to the log. Expected logs are compared whole, so order and
// missing messages count as much as content. The last tests of that fixture look at the change
// record itself, whose rows must not follow later edits.
class XiDbTableTest : public ::testing::Test {
protected:
  // Built before each test body and before the members of derived fixtures, so it already exists
  // when those make their tables.
  MessageTexts texts;
};

TEST_F(XiDbTableTest, FieldOfAnotherTableIsRefusedEvenWithANewName) {
  const XiHandle<FakeTable> first = MakeTable("A", {"Id"});
  const XiHandle<FakeTable> second = MakeTable("B", {"Key"});
  // The name "Id" is still free in table B, so only the field's membership of table A can cause
  // this refusal.
  EXPECT_FALSE(second->AddField(first->FindField("Id"), true));
  EXPECT_EQ(ErrorLine(second->GetErrorRef()), "207: 2041 Id");
  EXPECT_EQ(second->GetFieldCount(), 1);
}

TEST_F(XiDbTableTest, FieldNameCheckIgnoresCaseOnlyWhenAsked) {
  const XiHandle<FakeTable> table = MakeTable("A", {"Name"});
  // With true, "NAME" collides with the existing "Name"; with false, the same two names may stand
  // side by side.
  EXPECT_FALSE(table->AddField(Field("NAME"), true));
  EXPECT_EQ(ErrorLine(table->GetErrorRef()), "200: 2042 NAME");
  EXPECT_TRUE(table->AddField(Field("NAME"), false));
  // Positions count from 0, and the refused attempt used none up: the second field gets position
  // 1.
  EXPECT_EQ(table->FieldAt(1)->GetPosition(), 1);
  // Two fields now match when case is ignored. The lookup gives the earlier one, so adding "NAME"
  // does not redirect callers who already used "name".
  EXPECT_EQ(table->FindField("name").Get(), table->FieldAt(0));
  EXPECT_EQ(table->FindFieldIndex("nAmE"), 0);
}

TEST_F(XiDbTableTest, KeysMustStartWithThePrimaryOne) {
  const XiHandle<FakeTable> table(new FakeTable("A", nullptr));
  ASSERT_TRUE(table->AddField(Field("Id"), true));
  EXPECT_FALSE(table->GetPrimaryKey());
  // An ordinary key cannot come before the primary one. A second primary key is refused with the
  // same number, 2039.
  EXPECT_FALSE(table->AddKey(XiDbKey(new XiDbKeyImp("Other", true))));
  EXPECT_EQ(ErrorLine(table->GetErrorRef()), "207: 2039");
  ASSERT_TRUE(table->AddKey(PrimaryKey(*table, {"Id"})));
  EXPECT_FALSE(table->AddKey(PrimaryKey(*table, {"Id"}, "Second")));
  EXPECT_EQ(ErrorLine(table->GetErrorRef()), "207: 2039");
  // An ordinary key is allowed by now, but its name differs from "Primary" only in case, so the
  // name check answers with 2040.
  EXPECT_FALSE(table->AddKey(XiDbKey(new XiDbKeyImp("primary", true))));
  EXPECT_EQ(ErrorLine(table->GetErrorRef()), "207: 2040 primary");
  // The accepted key brought a unique index of the same name with it; the three refused keys
  // brought none.
  ASSERT_EQ(table->GetIndexCount(), 1);
  EXPECT_EQ(table->IndexAt(0)->GetName(), "Primary");
  EXPECT_TRUE(table->IndexAt(0)->IsUnique());
  // Key and index hold the very same field entry, not equal copies, so a change made through one
  // shows in the other.
  EXPECT_EQ(table->IndexAt(0)->GetFields().SlotAt(0)->Get(), table->GetPrimaryKey()->GetFields().SlotAt(0)->Get());
}

TEST_F(XiDbTableTest, KeyNamedLikeAnIndexIsNotListed) {
  const XiHandle<FakeTable> table(new FakeTable("A", nullptr));
  ASSERT_TRUE(table->AddField(Field("Id"), true));
  // The index takes the name first, while the table has no key yet.
  ASSERT_TRUE(table->AddIndex(XiDbIndex(new XiDbIndexImp("Primary", false))));
  EXPECT_FALSE(table->AddIndex(XiDbIndex(new XiDbIndexImp("PRIMARY", false))));
  EXPECT_EQ(ErrorLine(table->GetErrorRef()), "207: 2043 PRIMARY");
  // The key itself would be acceptable. The refusal carries 2043, the number of a duplicate index
  // name, because the key needs an index called "Primary" and that name is taken. The key must
  // then not stay in the list without its index.
  EXPECT_FALSE(table->AddKey(PrimaryKey(*table, {"Id"})));
  EXPECT_EQ(ErrorLine(table->GetErrorRef()), "207: 2043 Primary");
  EXPECT_EQ(table->GetKeyCount(), 0);
}

TEST_F(XiDbTableTest, ForeignKeysAreCheckedAgainstTheParentsPrimaryKey) {
  const XiHandle<FakeTable> parent = MakeTable("Customer", {"Id"});
  const XiHandle<FakeTable> child = MakeTable("Order", {"No", "Customer", "Note"});
  ASSERT_TRUE(child->AddField(Field("Text", XiTypeCode::VarString), true));

  // One field of the child against the one-field primary key of the parent: number and type agree,
  // so the key is accepted.
  XiDbForeignKey good(new XiDbForeignKeyImp("Buyer", parent.Get()));
  good->SetOwningTable(child.Get());
  good->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
  EXPECT_TRUE(child->AddForeignKey(good));

  // This key has neither fields nor an owning table, yet the report is about its name: the
  // duplicate name, compared without case, is found before the fields are looked at.
  XiDbForeignKey again(new XiDbForeignKeyImp("BUYER", parent.Get()));
  EXPECT_FALSE(child->AddForeignKey(again));
  EXPECT_EQ(ErrorLine(child->GetErrorRef()), "207: 2044 BUYER");

  // Two child fields face the single key field "Id". The message names the foreign key and the
  // parent table.
  XiDbForeignKey twoFields(new XiDbForeignKeyImp("Two", parent.Get()));
  twoFields->SetOwningTable(child.Get());
  twoFields->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
  twoFields->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Note"), false)));
  EXPECT_FALSE(child->AddForeignKey(twoFields));
  EXPECT_EQ(ErrorLine(child->GetErrorRef()), "101: 2084 Two Customer");

  // The number of fields is right here, one to one, so the type check decides: a VarString cannot
  // refer to "Id". The message gives child field and table, then parent field and table.
  XiDbForeignKey wrongType(new XiDbForeignKeyImp("Typed", parent.Get()));
  wrongType->SetOwningTable(child.Get());
  wrongType->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Text"), false)));
  EXPECT_FALSE(child->AddForeignKey(wrongType));
  EXPECT_EQ(ErrorLine(child->GetErrorRef()), "101: 2085 Text Order Id Customer");

  // A key without a parent table is refused before its missing fields matter.
  XiDbForeignKey noTable(new XiDbForeignKeyImp("Nowhere", nullptr));
  EXPECT_FALSE(child->AddForeignKey(noTable));
  EXPECT_EQ(ErrorLine(child->GetErrorRef()), "101: 2091");
  EXPECT_EQ(child->GetForeignKeyCount(), 1);
}

TEST_F(XiDbTableTest, ForeignKeyToATableWithoutKeysIsRefused) {
  const XiHandle<FakeTable> parent = MakeTable("Loose", {});
  const XiHandle<FakeTable> child = MakeTable("Order", {"No"});
  XiDbForeignKey key(new XiDbForeignKeyImp("Loose", parent.Get()));
  // Neither side has a field, and zero against zero must not pass as a match. The error line reads
  // "Loose" twice because key and parent share that name.
  EXPECT_FALSE(child->AddForeignKey(key));
  EXPECT_EQ(ErrorLine(child->GetErrorRef()), "101: 2084 Loose Loose");
}

TEST_F(XiDbTableTest, RecordClassIsBuiltOnceAndKeepsItsFields) {
  const XiHandle<FakeTable> table = MakeTable("A", {"Id"});
  // The first call builds the class from the fields present at that moment. A field added
  // afterwards does not enter it, and later calls return the same object, so a table's fields
  // should be complete before its record class is first asked for.
  const XiDbRecordClassDef first = table->GetRecordClass();
  ASSERT_TRUE(table->AddField(Field("Later"), true));
  EXPECT_EQ(table->GetRecordClass().Get(), first.Get());
  EXPECT_EQ(first->FindMemberIndex("Id"), 0);
  EXPECT_EQ(first->FindMemberIndex("Later"), -1);
}

TEST_F(XiDbTableTest, TableWithoutDatabaseIsNotWriteProtectedAndHasNoOptions) {
  const XiHandle<FakeTable> table = MakeTable("A", {"Id"});
  // These lookups must cope with a missing database: the answer is false or an empty handle, not
  // an error.
  EXPECT_FALSE(table->IsWriteProtected());
  EXPECT_FALSE(table->GetTableOption());
  EXPECT_FALSE(table->GetServerOption());
}

TEST_F(XiDbTableTest, StoredNameFollowsTheNameUntilSet) {
  const XiHandle<FakeTable> table(new FakeTable(nullptr));
  table->SetName("Orders");
  EXPECT_EQ(table->GetStoredName(), "Orders");
  // The second SetName changes the name only. The stored name stays at "Orders", so renaming a
  // table does not point it at different stored data.
  table->SetName("Renamed");
  EXPECT_EQ(table->GetStoredName(), "Orders");
}

TEST_F(XiDbTableTest, FieldOrAliasFallsBackToTheExactStoredName) {
  Definitions defs;
  const XiErrorGroup sink = NewGroup();
  // The field comes from a definition because the test needs a field whose name, "Total", differs
  // from its stored name, "TOT_COL".
  const XiResource reader = defs.ReaderOn(
      defs.Composite(2026, {defs.Name(2011, "Total"), defs.Keyword(2012, 2002), defs.Name(2207, "TOT_COL")}), sink);
  const XiHandle<FakeTable> table(new FakeTable("Sums", nullptr));
  ASSERT_TRUE(table->AddField(XiDbFieldImp::ReadFrom(*reader, nullptr, nullptr, "Sums", true), true));
  EXPECT_TRUE(table->FindFieldOrAlias("TOT_COL"));
  // The stored name must match exactly, while the field's own name is found in any case: "total"
  // finds "Total", "tot_col" finds nothing.
  EXPECT_FALSE(table->FindFieldOrAlias("tot_col"));
  EXPECT_TRUE(table->FindFieldOrAlias("total"));
}

TEST_F(XiDbTableTest, CopyOfATableHasAscendingIndexFieldsOfItsOwnFields) {
  const XiHandle<FakeTable> source = MakeTable("A", {"Id", "Name"});
  XiDbIndex index(new XiDbIndexImp("ByName", true));
  // The source index is descending on purpose, so that the loss of the direction shows in the
  // copy.
  index->AddField(XiDbIndexField(new XiDbIndexFieldImp(source->FindField("Name"), true)));
  ASSERT_TRUE(source->AddIndex(index));
  const XiHandle<FakeTable> copy(new FakeTable(nullptr));
  copy->CopyDefinitionFrom(*source);
  EXPECT_EQ(copy->GetName(), "A");
  ASSERT_EQ(copy->GetFieldCount(), 2);
  EXPECT_NE(copy->FieldAt(0), source->FieldAt(0));
  // One index belongs to the primary key and the other is "ByName", which therefore sits at
  // position 1.
  ASSERT_EQ(copy->GetIndexCount(), 2);
  const XiDbIndexFieldImp& field = copy->IndexAt(1)->IndexFieldAt(0);
  EXPECT_FALSE(field.IsDescending());
  // The copied index and key must refer to the copy's fields. Pointing at the source's fields
  // would tie the copy to another table.
  EXPECT_EQ(field.GetField().Get(), copy->FieldAt(1));
  EXPECT_EQ(copy->GetPrimaryKey()->FieldAt(0), copy->FieldAt(0));
}

//! A client that writes down what it is told.
class RecordingClient : public XiDbClientImp {
  XI_ROOT_IDENTITY(RecordingClient)
public:
  void RowInserted(XiDbTableImp&, XiDbRowImp& row) override { Note("insert", &row); }
  // Only the new row is logged. For a change from 7 to 8 the log says "update 8", and the old key
  // has to be known from the test.
  void RowUpdated(XiDbTableImp&, XiDbRowImp&, XiDbRowImp& row) override { Note("update", &row); }
  void RowDeleted(XiDbTableImp&, XiDbRowImp& row) override { Note("delete", &row); }
  void TableRefreshed(XiDbTableImp&, XiDbRowImp* row) override { Note("refresh", row); }
  void TableClosed() override { Note("close", nullptr); }
  // Counted apart from the log, so that expected logs need not list condition checks.
  void BeforeConditionCheck() override { ++checks; }

  // Builds "name kind id" from column 0, such as "view insert 20". Without a row the number is
  // left out, as in "b close". The log pointer is used unchecked, so it must be set before the
  // client can be told anything.
  void Note(const char* kind, XiDbRowImp* row) {
    std::string line = std::string(name) + " " + kind;
    if (row)
      line += " " + std::to_string(row->GetColumn(0)->GetValue().AsLong());
    (*log).push_back(line);
  }

  const char* name = "";
  std::vector<std::string>* log = nullptr;
  int32_t checks = 0;
};

XI_DEFINE_IDENTITY(RecordingClient)

class XiDbTableClientsTest : public XiDbTableTest {
protected:
  // Tests often pass the result straight into AddClient and keep no handle. The registration then
  // holds the only lasting reference, and the client lives until it is removed.
  XiHandle<RecordingClient> Client(const char* name) {
    XiHandle<RecordingClient> client(new RecordingClient());
    client->name = name;
    client->log = &log;
    return client;
  }
  // Sets the Id only; Amount stays as the new row came, which is enough because the log and the
  // conditions read column 0.
  XiDbRow Row(int32_t id) {
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    row->GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(id));
    return row;
  }
  //! Id above the bound, over the registration's row.
  XiExpr IdAbove(const XiDbRow& row, int32_t bound) {
    // Strictly greater, so a bound of 10 lets 11 through but not 10. The expression reads the
    // column of the row given here, and the same row must therefore be handed to AddClient.
    return row->GetColumn(0).MakeVariableExpression().MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(bound)));
  }
  // An insert passes an empty old row and a delete an empty new one. An empty source means that no
  // client counts as the origin of the change.
  void Change(int32_t kind, const XiDbRow& oldRow, const XiDbRow& newRow, const XiHandleBase& source = XiHandleBase()) {
    table->NotifyClients(XiDbTableChange(kind, table.Get(), oldRow.Get(), newRow.Get(), source));
  }

  XiHandle<FakeTable> table = MakeTable("Orders", {"Id", "Amount"});
  std::vector<std::string> log;
};

TEST_F(XiDbTableClientsTest, LastRegisteredHearsFirstAndMasksFilter) {
  table->AddClient(XiDbClient(Client("first").Get()), XiDbRow(), XiExpr(), kChangeInsert | kChangeDelete);
  table->AddClient(XiDbClient(Client("second").Get()), XiDbRow(), XiExpr(), kChangeInsert);
  // Both masks contain inserts, so both clients are told, the later registration first. The delete
  // that follows passes only the mask of "first".
  Change(kChangeInsert, XiDbRow(), Row(1));
  Change(kChangeDelete, Row(2), XiDbRow());
  EXPECT_EQ(log, (std::vector<std::string>{"second insert 1", "first insert 1", "first delete 2"}));
}

TEST_F(XiDbTableClientsTest, ConditionTurnsUpdatesIntoInsertsAndDeletes) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  const XiHandle<RecordingClient> client = Client("view");
  table->AddClient(XiDbClient(client.Get()), row, IdAbove(row, 10), kChangeInsert | kChangeUpdate | kChangeDelete);
  Change(kChangeUpdate, Row(5), Row(20));  // comes into view
  Change(kChangeUpdate, Row(20), Row(30)); // stays in view
  Change(kChangeUpdate, Row(30), Row(1));  // leaves the view
  Change(kChangeUpdate, Row(1), Row(2));   // never in view
  Change(kChangeInsert, XiDbRow(), Row(3));
  // An update is judged on both rows. From 5 to 20 only the new row is above 10, so it arrives as
  // an insert; from 30 to 1 only the old one is, so it arrives as a delete that shows the old row,
  // 30.
  EXPECT_EQ(log, (std::vector<std::string>{"view insert 20", "view update 30", "view delete 30"}));
  EXPECT_GT(client->checks, 0);
}

TEST_F(XiDbTableClientsTest, DeleteIsNotToldToItsOwnSource) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  const XiHandle<RecordingClient> client = Client("list");
  // Ids 4 and 5 both satisfy the bound of 0, so the source alone makes the difference between the
  // two deletes.
  table->AddClient(XiDbClient(client.Get()), row, IdAbove(row, 0), kChangeDelete);
  Change(kChangeDelete, Row(4), XiDbRow(), XiHandleBase(client.Get()));
  Change(kChangeDelete, Row(5), XiDbRow());
  EXPECT_EQ(log, (std::vector<std::string>{"list delete 5"}));
}

TEST_F(XiDbTableClientsTest, RecordClientFollowsItsRecordWhoseKeyChanges) {
  const XiHandle<RecordingClient> client = Client("form");
  // Row(7) is a temporary, so the registration has to keep what it needs from it. Inserts are not
  // passed on, not even one of record 7.
  table->AddRecordClient(XiDbClient(client.Get()), *Row(7));
  Change(kChangeInsert, XiDbRow(), Row(7));
  Change(kChangeUpdate, Row(7), Row(8)); // the key changed: told, and the condition follows
  // After the update the client follows 8, so deleting 7 no longer concerns it; only the delete of
  // 8 is told.
  Change(kChangeDelete, Row(7), XiDbRow());
  Change(kChangeDelete, Row(8), XiDbRow());
  EXPECT_EQ(log, (std::vector<std::string>{"form update 8", "form delete 8"}));
}

TEST_F(XiDbTableClientsTest, RefreshAndCloseReachEveryoneAndClearTheMark) {
  table->AddClient(XiDbClient(Client("a").Get()), XiDbRow(), XiExpr(), kChangeInsert);
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  table->AddClient(XiDbClient(Client("b").Get()), row, IdAbove(row, 100), kChangeInsert);
  table->SetTransactionMark(true);
  table->NotifyRefresh();
  EXPECT_FALSE(table->GetTransactionMark());
  table->NotifyClosed();
  // Both clients asked for inserts only. The one registered with a row and a condition hears
  // refresh and close all the same, the plain "a" hears neither. No row comes with these messages,
  // hence no number.
  EXPECT_EQ(log, (std::vector<std::string>{"b refresh", "b close"}));
}

TEST_F(XiDbTableClientsTest, RefreshWithoutClientsStillClearsTheMark) {
  table->SetTransactionMark(true);
  // With no client registered there is nobody to tell, but the mark must still be cleared; a
  // shortcut for an empty client list must not skip that.
  Change(kChangeRefresh, Row(0), Row(0));
  EXPECT_FALSE(table->GetTransactionMark());
}

TEST_F(XiDbTableClientsTest, RemovedClientHearsNothingAndConditionsCanBeReplaced) {
  const XiHandle<RecordingClient> client = Client("gone");
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  table->AddClient(XiDbClient(client.Get()), row, IdAbove(row, 100), kChangeInsert);
  // The same client may be registered twice, and both registrations count: one insert then gives
  // two log lines.
  table->AddClient(XiDbClient(client.Get()), row, IdAbove(row, 100), kChangeInsert);
  // Replaces the condition in both registrations. Id 1 fails the old bound of 100 and passes the
  // new bound of 0.
  table->SetClientCondition(client.Get(), IdAbove(row, 0));
  Change(kChangeInsert, XiDbRow(), Row(1));
  EXPECT_EQ(log.size(), 2u);
  // One call removes both registrations of the client.
  table->RemoveClient(client.Get());
  EXPECT_EQ(table->GetClientCount(), 0);
  Change(kChangeInsert, XiDbRow(), Row(2));
  EXPECT_EQ(log.size(), 2u);
}

//! A client that leaves the table when it hears of an insert.
class LeavingClient : public XiDbClientImp {
  XI_ROOT_IDENTITY(LeavingClient)
public:
  void RowInserted(XiDbTableImp& table, XiDbRowImp&) override {
    table.RemoveClient(this); // drops the registration's reference, the only one
    ++told;
  }
  // Static because the client may be gone once it has left the table, and the count must outlive
  // it.
  static inline int32_t told = 0;
};

XI_DEFINE_IDENTITY(LeavingClient)

TEST_F(XiDbTableClientsTest, ClientMayLeaveWhileItIsTold) {
  // The counter is shared by the whole process, so a repeated run would otherwise start from the
  // old value.
  LeavingClient::told = 0;
  table->AddClient(XiDbClient(new LeavingClient()), XiDbRow(), XiExpr(), kChangeInsert);
  // Registered last, this client is told first. On the first insert the other one leaves while the
  // table is still telling its clients; on the second insert only this one remains.
  table->AddClient(XiDbClient(Client("stays").Get()), XiDbRow(), XiExpr(), kChangeInsert);
  Change(kChangeInsert, XiDbRow(), Row(1));
  Change(kChangeInsert, XiDbRow(), Row(2));
  EXPECT_EQ(LeavingClient::told, 1);
  EXPECT_EQ(table->GetClientCount(), 1);
  EXPECT_EQ(log, (std::vector<std::string>{"stays insert 1", "stays insert 2"}));
}

TEST_F(XiDbTableClientsTest, ChangeRecordKeepsItsOwnCopies) {
  const XiDbRow row = Row(3);
  const XiDbTableChange change(kChangeInsert, table.Get(), nullptr, row.Get(), XiHandleBase());
  // Overwrites the row after the change was recorded; the record must still say 3.
  row->GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(9));
  EXPECT_EQ(change.GetNewRow()->GetColumn(0)->GetValue().AsLong(), 3);
  EXPECT_FALSE(change.GetOldRow());
  EXPECT_EQ(change.GetTable(), table.Get());
}

TEST_F(XiDbTableClientsTest, ChangesOfOneReusedRowShareTheTablesLayoutAndKeepTheirOwnValues) {
  const XiDbRow row = Row(1);
  row->GetColumn(1)->GetVariable()->SetValue(XiValue::InitFromLong(10));
  const XiDbTableChange first(kChangeInsert, table.Get(), nullptr, row.Get(), XiHandleBase());
  // Remembered before the row's values change, to show below that the layout depends on the
  // columns and not on their contents.
  const XiDbRowImp* layout = table->LogLayoutFor(*row).Get();
  row->GetColumn(0)->GetVariable()->SetValue(XiValue::InitFromLong(2));
  row->GetColumn(1)->GetValue()->SetNull(true);
  // The same row serves as old and new row, yet the record must give out two separate rows.
  const XiDbTableChange second(kChangeUpdate, table.Get(), row.Get(), row.Get(), XiHandleBase());
  EXPECT_EQ(table->LogLayoutFor(*row).Get(), layout);

  const XiDbRow& logged = first.GetNewRow();
  ASSERT_TRUE(logged);
  EXPECT_EQ(logged->GetColumn(0)->GetValue().AsLong(), 1);
  EXPECT_EQ(logged->GetColumn(1)->GetValue().AsLong(), 10);
  EXPECT_EQ(logged->GetColumn(1)->GetName(), row->GetColumn(1)->GetName());
  // Column descriptions and the column class are shared with the row by pointer; only the values
  // belong to the change record.
  EXPECT_EQ(logged->GetColumn(1)->GetInfo().Get(), row->GetColumn(1)->GetInfo().Get());
  EXPECT_EQ(logged->GetColumnClass().Get(), row->GetColumnClass().Get());
  EXPECT_EQ(first.GetNewRow().Get(), logged.Get()); // made once
  EXPECT_NE(second.GetOldRow().Get(), second.GetNewRow().Get());
  EXPECT_EQ(second.GetNewRow()->GetColumn(0)->GetValue().AsLong(), 2);
  EXPECT_TRUE(second.GetNewRow()->GetColumn(1)->GetValue()->IsNull());
}

TEST_F(XiDbTableClientsTest, LoggedNumbersTextsAndNullsComeBackAsTheRowHeldThemInTheirColumnsTypes) {
  // A LongInt is logged as its number and every other value as a copy: read back, each column
  // holds what the row held when it was logged, in the type of the row's own column.
  const XiHandle<FakeTable> mixed = MakeTable("Mixed", {"Id"});
  ASSERT_TRUE(mixed->AddField(Field("Text", XiTypeCode::VarString), true));
  ASSERT_TRUE(mixed->AddField(Field("Real", XiTypeCode::Double), true));
  ASSERT_TRUE(mixed->AddField(Field("Count"), true));
  const XiDbRow row = XiDbRowImp::MakeForTable(*mixed);
  row->GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(-7));
  row->GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromText("seven"));
  row->GetColumn(2)->GetValue().CopyFrom(XiValue::InitFromDouble(2.5));
  // A null in a whole-number column: it must not come back as the number 0.
  row->GetColumn(3)->GetValue()->SetNull(true);
  const XiDbTableChange change(kChangeInsert, mixed.Get(), nullptr, row.Get(), XiHandleBase());
  // Everything changed from here on comes after the logging and must not show in the record.
  row->GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(8));
  row->GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromText("eight"));
  row->GetColumn(3)->GetValue().CopyFrom(XiValue::InitFromLong(3));

  const XiDbRow& logged = change.GetNewRow();
  ASSERT_TRUE(logged);
  const XiValue id = logged->GetColumn(0)->GetValue();
  EXPECT_FALSE(id->IsNull());
  EXPECT_EQ(id.AsLong(), -7);
  EXPECT_EQ(id->GetType().Get(), row->GetColumn(0)->GetValue()->GetType().Get());
  EXPECT_EQ(logged->GetColumn(1)->GetValue()->ToString(), XiString("seven"));
  EXPECT_EQ(logged->GetColumn(2)->GetValue().AsDouble(), 2.5);
  EXPECT_TRUE(logged->GetColumn(3)->GetValue()->IsNull());
}

TEST_F(XiDbTableClientsTest, ARowOfAnotherLayoutIsLoggedWithItsOwnColumns) {
  // Logs a two-column row first, so that the table already has a layout when the three-column row
  // arrives. Reusing that layout would lose the column "Note".
  const XiDbRow row = Row(4);
  (void)XiDbTableChange(kChangeInsert, table.Get(), nullptr, row.Get(), XiHandleBase());
  const XiHandle<FakeTable> other = MakeTable("Lines", {"Line", "Qty", "Note"});
  XiDbRow foreign = XiDbRowImp::MakeForTable(*other);
  foreign->GetColumn(2)->GetValue().CopyFrom(XiValue::InitFromLong(7));
  const XiDbTableChange change(kChangeInsert, table.Get(), nullptr, foreign.Get(), XiHandleBase());
  ASSERT_EQ(change.GetNewRow()->GetColumnCount(), 3);
  EXPECT_EQ(change.GetNewRow()->GetColumn(2)->GetName(), foreign->GetColumn(2)->GetName());
  EXPECT_EQ(change.GetNewRow()->GetColumn(2)->GetValue().AsLong(), 7);
  // Only column 2 was filled; an unset column is logged as null.
  EXPECT_TRUE(change.GetNewRow()->GetColumn(0)->GetValue()->IsNull());
}

} // namespace

TEST_F(XiDbTableTest, WatchedRowsAreKeptPerOwnerAndDroppedWithTheirOwner) {
  const XiHandle<FakeTable> table = MakeTable("A", {"Id"});
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  const XiHandle<FakeTable> firstOwner = MakeTable("Owner1", {"Id"});
  const XiHandle<FakeTable> secondOwner = MakeTable("Owner2", {"Id"});
  table->WatchRow(firstOwner.Get(), row);
  // The same row for the same owner is counted again, not merged. Unwatching then removes both
  // entries at once and leaves those of the other owner.
  table->WatchRow(firstOwner.Get(), row);
  table->WatchRow(secondOwner.Get(), row);
  table->WatchRow(nullptr, row); // an empty owner registers nothing
  EXPECT_EQ(table->GetWatchedRowCount(firstOwner.Get()), 2);
  table->UnwatchRows(firstOwner.Get());
  EXPECT_EQ(table->GetWatchedRowCount(firstOwner.Get()), 0);
  EXPECT_EQ(table->GetWatchedRowCount(secondOwner.Get()), 1);
  EXPECT_EQ(table->GetWatchedRowCount(nullptr), 0);
}

}  // namespace xidbtabletest
