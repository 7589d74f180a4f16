// The network table against the test server: inserts numbered by the
// server's sequence, updates of the changed columns, deletes, reads by key,
// emptying the table and the observer registrations.
#include "client/netdb/tests/NetworkTestSupport.h"

#include <gtest/gtest.h>

namespace {

using apptest::ChangeRecorder;
using nettest::NetworkFixture;

// Changes and reads records through the network table and looks at three things: the result, the
// rows held by the server, and the lines a ChangeRecorder collects as a client of the table.
// Changes are made between BeginTransaction and CommitTransaction, and the recorder hears of them
// at the commit. A recorder must be added by Watch before the change it is to hear of. Error 209
// marks a failed operation on a record.
constexpr int32_t kWatch = 4567;
constexpr int32_t kUnwatch = 4568;
constexpr int32_t kChanged = 4570;

class XiBrNetworkTableTest : public NetworkFixture {
protected:
  XiHandle<ChangeRecorder> Watch() {
    XiHandle<ChangeRecorder> recorder(new ChangeRecorder());
    // The empty row and expression tie the recorder to no single record and no filter, so it hears
    // of the four kinds of change for the whole table.
    table->AddClient(XiDbClient(recorder.Get()), XiDbRow(), XiExpr(),
                     kChangeInsert | kChangeUpdate | kChangeDelete | kChangeRefresh);
    return recorder;
  }

  //! The stored record of the key; the row's values empty when it is not there.
  XiDbRow ReadBack(int32_t number, bool& found) {
    // Only the number matters for the lookup through the first index. The result goes into a row
    // of its own, so the key row is left alone.
    XiDbRow key = Row(number, "", 0);
    XiDbRow result = XiDbRowImp::MakeForTable(*table);
    found = table->ReadByKey(*table->IndexAt(0), *key, *result, true);
    return result;
  }
};

TEST_F(XiBrNetworkTableTest, InsertsTakeTheServersNextNumberAndReachTheClientsAtCommit) {
  Link();
  OpenDatabase();
  const XiHandle<ChangeRecorder> recorder = Watch();
  ASSERT_TRUE(database->BeginTransaction(false));
  // The number 0 is a placeholder, which the insert replaces in the row itself with the number the
  // server gives.
  XiDbRow first = Row(0, "first", 5);
  XiDbRow second = Row(0, "second", 6);
  ASSERT_TRUE(table->InsertRow(*first, false)) << table->GetErrorRef()->GetMessage().GetText();
  ASSERT_TRUE(table->InsertRow(*second, false));
  EXPECT_EQ(Text(*first, 0), "1");
  EXPECT_EQ(Text(*second, 0), "2");
  // The rows have their numbers already, but the clients hear nothing until the commit, since a
  // rollback could still undo the inserts.
  EXPECT_TRUE(recorder->lines.empty());
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(recorder->lines, (std::vector<std::string>{"insert 1,first,5", "insert 2,second,6"}));
  EXPECT_EQ(server.DataRowCount("Items"), 2);
}

TEST_F(XiBrNetworkTableTest, AnInsertWhoseReplyGivesNoKeyFails) {
  // The server takes the insert but leaves the new key out of its reply. Without it the client
  // cannot identify the record, so the insert fails and the row's key is null.
  options.data.tables.back().repliesKey = false;
  Link();
  OpenDatabase();
  ASSERT_TRUE(database->BeginTransaction(false));
  XiDbRow row = Row(0, "keyless", 1);
  EXPECT_FALSE(table->InsertRow(*row, false));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 209);
  EXPECT_TRUE(row->ColumnAt(0)->GetValue()->IsNull());
}

TEST_F(XiBrNetworkTableTest, UpdatesAndReadsGoByKey) {
  Link();
  OpenDatabase();
  InsertRows(3);
  bool found = false;
  XiDbRow stored = ReadBack(2, found);
  ASSERT_TRUE(found);
  // The labels count from 0 and the numbers from 1, so record 2 is "item 1", and its amount is 7.
  EXPECT_EQ(Text(*stored, 1), "item 1");
  // The change is made on a copy because UpdateRow needs the old row beside the new one to find
  // the changed columns.
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*stored);
  (void)changed->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromText("renamed"));
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(table->UpdateRow(*stored, *changed)) << table->GetErrorRef()->GetMessage().GetText();
  ASSERT_TRUE(database->CommitTransaction(true));
  XiDbRow again = ReadBack(2, found);
  ASSERT_TRUE(found);
  EXPECT_EQ(Text(*again, 1), "renamed");
  // The amount did not differ between the two rows and is still the stored 7 after the update.
  EXPECT_EQ(Text(*again, 2), "7");
}

TEST_F(XiBrNetworkTableTest, ARecordThatIsGoneIsReportedAndItsClientsHearOfIt) {
  Link();
  OpenDatabase();
  const XiHandle<ChangeRecorder> recorder = Watch();
  bool found = true;
  (void)ReadBack(9, found);
  EXPECT_FALSE(found);
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 209);
  ASSERT_EQ(recorder->lines.size(), 1u);
  // Finding the text at position 0 checks just the beginning of the line; the remaining columns of
  // a missing record are left open.
  EXPECT_EQ(recorder->lines[0].rfind("delete 9", 0), 0u);
}

TEST_F(XiBrNetworkTableTest, AReadThatIsNotToReportStillTellsTheClientsTheRecordIsGone) {
  Link();
  OpenDatabase();
  const XiHandle<ChangeRecorder> recorder = Watch();
  XiDbRow key = Row(9, "", 0);
  XiDbRow result = XiDbRowImp::MakeForTable(*table);
  // The last argument only decides whether the error is stored. The clients are told of the
  // missing record either way, so that they can drop it.
  EXPECT_FALSE(table->ReadByKey(*table->IndexAt(0), *key, *result, false));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 0);
  ASSERT_EQ(recorder->lines.size(), 1u);
  EXPECT_EQ(recorder->lines[0].rfind("delete 9", 0), 0u);
  EXPECT_EQ(table->GetRecordCount(), -1); // an open table does not know its count either
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 0);
}

TEST_F(XiBrNetworkTableTest, AnUpdateOfAMissingRecordFailsWithTheServersText) {
  Link();
  OpenDatabase();
  XiDbRow old = Row(42, "old", 1);
  XiDbRow changed = Row(42, "new", 1);
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(table->UpdateRow(*old, *changed));
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 209);
}

TEST_F(XiBrNetworkTableTest, DeletesAndEmptyingTheTableReachTheServer) {
  Link();
  OpenDatabase();
  InsertRows(3);
  // Added after InsertRows, so the three inserts do not show up among the recorded lines.
  const XiHandle<ChangeRecorder> recorder = Watch();
  bool found = false;
  XiDbRow stored = ReadBack(1, found);
  ASSERT_TRUE(found);
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(table->DeleteRow(*stored, XiHandleBase()));
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(server.DataRowCount("Items"), 2);
  EXPECT_TRUE(table->EmptyTable());
  EXPECT_EQ(server.DataRowCount("Items"), 0);
  EXPECT_TRUE(database->IsSchemaChanged());
  // Emptying the table is reported as one refresh, not as a delete for each of the two remaining
  // records.
  EXPECT_EQ(recorder->lines, (std::vector<std::string>{"delete 1,item 0,0", "refresh"}));
}

TEST_F(XiBrNetworkTableTest, ObserversReachTheServerOnlyWithTheNotificationFlag) {
  Link();
  OpenDatabase(false);
  const XiHandle<ChangeRecorder> silent = Watch();
  table->RemoveClient(silent.Get());
  // Counts are not negative, so a sum of 0 means that neither request was sent.
  EXPECT_EQ(server.CountRequests(kWatch) + server.CountRequests(kUnwatch), 0);
  // The database definition's flag 3921 is the notification flag.
  database->SetFlag3921(true);
  EXPECT_TRUE(database->GetNotifyFlag());
  // A client added after the flag is set is announced to the server, and its removal as well: one
  // request each.
  const XiHandle<ChangeRecorder> told = Watch();
  table->RemoveClient(told.Get());
  EXPECT_EQ(server.CountRequests(kWatch), 1);
  EXPECT_EQ(server.CountRequests(kUnwatch), 1);
  // The refresh goes to the server even though the table has no client of its own left.
  table->NotifyRefresh();
  EXPECT_EQ(server.CountRequests(kChanged), 1);
  // A record's observer is announced without asking for the link first.
  table->AddRecordClient(XiDbClient(told.Get()), *Row(1, "x", 1));
  EXPECT_EQ(server.CountRequests(kWatch), 2);
}

TEST_F(XiBrNetworkTableTest, AnUpdateThatChangesNothingIsStillSent) {
  Link();
  OpenDatabase();
  InsertRows(1);
  bool found = false;
  XiDbRow stored = ReadBack(1, found);
  ASSERT_TRUE(found);
  XiDbRow same = XiDbRowImp::MakeCopyWithValues(*stored);
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_TRUE(table->UpdateRow(*stored, *same));
  // The old and new rows are equal, so there is no changed column to send, yet the request still
  // goes out once.
  EXPECT_EQ(server.CountRequests(4539), 1);
}

TEST_F(XiBrNetworkTableTest, ColumnNamesGoOutOnlyForRowsWithoutOneColumnPerField) {
  Link();
  MakeDatabase();
  XiResNodeWriter whole(XiResCompositeProperty(new XiResCompositePropertyImp()));
  table->WriteColumnNames(whole, *XiDbRowImp::MakeForTable(*table), 4515);
  // A row with one column per field needs no names, as the position tells the field.
  EXPECT_EQ(whole.GetRoot()->ChildCount(), 0);
  // This row has a single column for field 1, so its position no longer tells the field and the
  // name "Label" has to be written.
  XiDbRow partial(new XiDbRowImp());
  ASSERT_TRUE(partial->AddColumnForField(*table->FieldAt(1), false, true));
  XiResNodeWriter named(XiResCompositeProperty(new XiResCompositePropertyImp()));
  table->WriteColumnNames(named, *partial, 4515);
  ASSERT_EQ(named.GetRoot()->ChildCount(), 1);
  EXPECT_STREQ(named.GetRoot()->ChildAt(0)->GetValue().AsString().GetText(), "Label");
}

} // namespace
