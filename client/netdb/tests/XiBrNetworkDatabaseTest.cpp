// The network database against the test server: open and close by request,
// the link checked first, and transactions counted on the client with one
// begin and one end request on the server.
#include "client/netdb/tests/NetworkTestSupport.h"

#include "database/model/XiDbKinds.h"
#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

namespace {

using nettest::NetworkFixture;
using nettest::Requests;

// Checks the client-side database object by comparing what its calls return with how many requests
// of each kind reached the test server. A test sets its server options first, calls Link, then
// either OpenDatabase for an open database or MakeDatabase for one still closed. The numbers below
// are the request codes handed to CountRequests. Error 206 appears where a call is refused on its
// location or on an already open database, 210 where a link, an open database or the server's
// consent is lacking. The last test reads a schema and needs no server.
constexpr int32_t kOpen = 4504;
constexpr int32_t kCreate = 4557;
constexpr int32_t kClose = 4509;
constexpr int32_t kBegin = 4534;
constexpr int32_t kEnd = 4535;
constexpr int32_t kAbort = 4536;

class XiBrNetworkDatabaseTest : public NetworkFixture {};

TEST_F(XiBrNetworkDatabaseTest, OpensOnceByRequestAndTakesTheServersAnswers) {
  Link();
  OpenDatabase();
  EXPECT_TRUE(database->IsOpen());
  // The server answers the opposite of what the database assumes before the reply.
  EXPECT_FALSE(database->SupportsColumnSelection());
  EXPECT_TRUE(database->GetFirstCapability());
  EXPECT_FALSE(database->GetSecondCapability());
  EXPECT_STREQ(database->GetLocation().GetText(), "orders");
  // Opening the same location again succeeds without a request, so the count below stays at 1.
  EXPECT_TRUE(database->Open(XiString("orders"), XiString(), XiString(), XiString()));
  EXPECT_EQ(server.CountRequests(kOpen), 1);
  // Create on an open database is refused on the client: the error is 206 and the server sees no
  // create request.
  EXPECT_FALSE(database->Create(XiString("orders"), XiString(), XiString(), XiString()));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206);
  EXPECT_EQ(server.CountRequests(kCreate), 0);
}

// The second copy of the location belongs to a database made here: Open
// leaves it as it was, Create stores it beside the location.
TEST_F(XiBrNetworkDatabaseTest, OnlyCreateStoresTheSecondCopyOfTheLocation) {
  Link();
  OpenDatabase();
  EXPECT_STREQ(database->GetLocation().GetText(), "orders");
  EXPECT_TRUE(database->GetOpenedLocation().IsEmpty()) << database->GetOpenedLocation().GetText();
  // Create needs a closed database, since an open one refuses it, so the test goes on with a new
  // one.
  MakeDatabase();
  ASSERT_TRUE(database->Create(XiString("made"), XiString("user"), XiString(), XiString()))
      << database->GetErrorRef()->GetMessage().GetText();
  EXPECT_STREQ(database->GetLocation().GetText(), "made");
  EXPECT_STREQ(database->GetOpenedLocation().GetText(), "made");
}

TEST_F(XiBrNetworkDatabaseTest, ColumnSelectionIsTheServersAnswer) {
  // The default answer is false, as the first test shows. The option has to be set before Link and
  // OpenDatabase, because the answer comes with the reply to the open request.
  options.data.columnSelection = true;
  Link();
  OpenDatabase();
  EXPECT_TRUE(database->SupportsColumnSelection());
}

TEST_F(XiBrNetworkDatabaseTest, CloseSavingSendsOnceAndAClosedDatabaseSendsNothing) {
  Link();
  OpenDatabase();
  EXPECT_TRUE(database->Close(true));
  EXPECT_FALSE(database->IsOpen());
  // Closing a closed database counts as success but sends nothing, so the two calls together leave
  // one close request.
  EXPECT_TRUE(database->Close(true));
  EXPECT_EQ(server.CountRequests(kClose), 1);
  // With the database closed the table answers -1 instead of a count, and the reason is stored in
  // the table's own error, not the database's.
  EXPECT_EQ(table->GetRecordCount(), -1);
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 210);
}

TEST_F(XiBrNetworkDatabaseTest, WithoutALinkNothingOpensAndNothingIsSent) {
  MakeDatabase();
  EXPECT_FALSE(database->Open(XiString("orders"), XiString(), XiString(), XiString()));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 210);
  EXPECT_FALSE(database->IsOpen());
  EXPECT_FALSE(database->Reopen());
}

TEST_F(XiBrNetworkDatabaseTest, AnEmptyLocationIsRefusedBeforeAnyRequest) {
  Link();
  MakeDatabase();
  EXPECT_FALSE(database->Open(XiString(), XiString(), XiString(), XiString()));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206);
  EXPECT_EQ(server.CountRequests(kOpen), 0);
}

TEST_F(XiBrNetworkDatabaseTest, ARefusedOpenLeavesTheDatabaseClosedWithTheServersText) {
  options.data.openRefusal = "No such database";
  Link();
  MakeDatabase();
  EXPECT_FALSE(database->Open(XiString("orders"), XiString("user"), XiString(), XiString()));
  EXPECT_FALSE(database->IsOpen());
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 210);
  EXPECT_STREQ(database->GetErrorRef()->GetMessage().GetText(), "No such database");
  // The location is kept although the open failed, so a filled location does not mean an open
  // database; IsOpen has to be asked.
  EXPECT_STREQ(database->GetLocation().GetText(), "orders");
}

TEST_F(XiBrNetworkDatabaseTest, SaveDiscardStatementsAndRemovalAreOneRequestEach) {
  Link();
  OpenDatabase();
  // Set by hand so that the reset by Reopen can be seen.
  database->SetSchemaChanged(true);
  EXPECT_TRUE(database->Reopen());
  EXPECT_FALSE(database->IsSchemaChanged());
  EXPECT_TRUE(database->SaveAs(XiString("copy")));
  // After SaveAs the database stands on the copy, no longer on the location it was opened with.
  EXPECT_STREQ(database->GetLocation().GetText(), "copy");
  EXPECT_TRUE(database->CloseDiscard(false));
  EXPECT_TRUE(database->IsOpen()); // discarding the changes keeps the database open
  EXPECT_TRUE(database->ExecuteStatement(XiString("DELETE FROM Items")));
  EXPECT_TRUE(database->RemoveFiles(XiString("copy")));
  // Requests adds up the counts of the listed codes: Reopen, SaveAs, CloseDiscard,
  // ExecuteStatement and RemoveFiles give 5 together.
  EXPECT_EQ(nettest::Requests(server, {4554, 4555, 4556, 4543, 4558}), 5);
}

TEST_F(XiBrNetworkDatabaseTest, NestedTransactionsSendOneBeginAndOneEnd) {
  Link();
  OpenDatabase();
  EXPECT_TRUE(database->BeginTransaction(true));
  // The depth goes 1, 2 and only the first step sends a begin. The commits take it back: 2 to 1
  // sends nothing, 1 to 0 sends the end, and a third commit finds no transaction and fails.
  EXPECT_TRUE(database->BeginTransaction(true));
  EXPECT_EQ(server.CountRequests(kBegin), 1);
  EXPECT_TRUE(database->IsInTransaction(false));
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(server.CountRequests(kEnd), 0);
  EXPECT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(server.CountRequests(kEnd), 1);
  EXPECT_FALSE(database->IsInTransaction(true));
  EXPECT_FALSE(database->CommitTransaction(true));
}

TEST_F(XiBrNetworkDatabaseTest, KeepingTheLogInsideATransactionBegunWithoutItIsRefused) {
  Link();
  OpenDatabase();
  EXPECT_TRUE(database->BeginTransaction(false));
  // The argument asks for the log to be kept. The outer transaction began without it, so the inner
  // one cannot have it.
  EXPECT_FALSE(database->BeginTransaction(true));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 210);
  // The refused call has still been counted, so a false result does not mean that the depth stayed
  // at 1.
  EXPECT_EQ(database->GetDepth(), 2);
}

TEST_F(XiBrNetworkDatabaseTest, EveryRollbackIsSentAndLowersTheDepthByOne) {
  Link();
  OpenDatabase();
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(database->BeginTransaction(false));
  // Unlike a commit, which is sent at the outermost level, a rollback goes out at either level.
  // The depth runs 2, 1, 0 with two abort requests, and the third call fails without sending.
  EXPECT_TRUE(database->RollbackTransaction());
  EXPECT_EQ(database->GetDepth(), 1);
  EXPECT_TRUE(database->IsAborted());
  EXPECT_EQ(server.CountRequests(kAbort), 1);
  EXPECT_TRUE(database->RollbackTransaction());
  EXPECT_FALSE(database->RollbackTransaction());
  EXPECT_EQ(server.CountRequests(kAbort), 2);
}

TEST_F(XiBrNetworkDatabaseTest, AnInternalTransactionSendsNeitherBeginNorEnd) {
  Link();
  OpenDatabase();
  EXPECT_TRUE(database->BeginLocalTransaction(false));
  // The client reports a transaction although the server was never told of one.
  EXPECT_TRUE(database->IsInTransaction(false));
  EXPECT_TRUE(database->EndLocalTransaction(true));
  EXPECT_FALSE(database->IsInTransaction(false));
  EXPECT_EQ(Requests(server, {kBegin, kEnd}), 0);
}

TEST_F(XiBrNetworkDatabaseTest, BeginningOnAClosedDatabaseIsRefused) {
  Link();
  MakeDatabase();
  EXPECT_FALSE(database->BeginTransaction(false));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 210);
  EXPECT_EQ(server.CountRequests(kBegin), 0);
}

TEST_F(XiBrNetworkDatabaseTest, ARolledBackTransactionLeavesTheServersTableAsItWas) {
  Link();
  OpenDatabase();
  InsertRows(2);
  ASSERT_TRUE(database->BeginTransaction(false));
  XiDbRow row = Row(0, "gone", 1);
  // The insert reaches the server at once, before any commit, which is why its table shows 3 rows
  // here and 2 after the rollback.
  ASSERT_TRUE(table->InsertRow(*row, false));
  EXPECT_EQ(server.DataRowCount("Items"), 3);
  EXPECT_TRUE(database->RollbackTransaction());
  EXPECT_EQ(server.DataRowCount("Items"), 2);
}

TEST_F(XiBrNetworkDatabaseTest, TheKindIsMadeFromItsSchema) {
  // The kind must be registered before the free function can make a database from it.
  XiBrNetworkDatabaseImp::RegisterKind();
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(2011, XiResKind::Name);
  (void)writer.AddValue(XiValue::InitFromText("Schema"));
  XiResource schema(new XiResourceImp(writer.GetRoot(), XiError(new XiErrorImp())));
  // The leading colons pick the free function; inside the fixture the plain name would find its
  // own MakeDatabase.
  const XiDbDatabase made = ::MakeDatabase(XiBrNetworkDatabaseImp::kKind, *schema, nullptr, 0, XiString("Orders"));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsKindOf(XiBrNetworkDatabaseImp::StaticClassId()));
  // The name comes from the last argument, not from the name node "Schema" written above.
  EXPECT_STREQ(made->GetName().GetText(), "Orders");
  EXPECT_STREQ(made->GetSequenceTableName().GetText(), "KestravaneSequence");
}

} // namespace

namespace {

TEST(XiBrNetworkDatabaseSchema, TablesOfTheSchemaAreNetworkTables) {
  dbtest::Definitions defs;
  XiErrorGroup sink = dbtest::NewGroup();
  const XiResNode table = defs.Composite(2033, {defs.Name(2011, "Items"), dbtest::FieldElement(defs, "Number"),
                                                dbtest::FieldElement(defs, "Label"), dbtest::KeyElement(defs, {"Number"})});
  const XiResource reader = defs.ReaderOn(defs.Composite(3000, {defs.Name(2011, "Stock"), table}), XiError(sink.Get()));
  XiHandle<XiBrNetworkDatabaseImp> database(new XiBrNetworkDatabaseImp());
  database->ReadDefinition(*reader, nullptr, XiString("Orders"));
  // The streamed text is evaluated only when the check fails, so front is not called on an empty
  // list.
  EXPECT_TRUE(dbtest::Entries(sink).empty()) << dbtest::Entries(sink).front();
  EXPECT_STREQ(database->GetName().GetText(), "Orders");
  // The two names have different sources: "Orders" is the argument of ReadDefinition, "Stock" the
  // name node of the schema.
  EXPECT_STREQ(database->GetDefinitionName().GetText(), "Stock");
  const XiDbTable made = database->FindTable(XiString("Items"));
  ASSERT_TRUE(made);
  EXPECT_TRUE(made->IsKindOf(XiBrNetworkTableImp::StaticClassId()));
  EXPECT_EQ(made->GetFieldCount(), 2);
  // Reading the definition builds the table with its fields but does not open it.
  EXPECT_FALSE(made->IsOpen());
}

} // namespace
