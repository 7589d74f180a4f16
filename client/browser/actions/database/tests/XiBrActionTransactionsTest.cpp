// The transaction actions over the shop, a file database: the window's
// clients hear of the record actions' writes when the outermost level ends
// with its send flag, never when it drops them or is aborted, and an abort
// takes the writes back; DatabaseExecute hands the text a variable holds at
// run time to the database.
#include "client/browser/actions/database/XiBrActionDatabaseRegistry.h"
#include "client/browser/actions/database/XiBrActionRecords.h"
#include "client/browser/actions/database/XiBrActionTransactions.h"
#include "client/browser/actions/tests/DatabaseActionSupport.h"
#include "database/model/XiDbUnresolved.h"

namespace XiBrActionTransactionsTest {

namespace {

using Begin = XiBrActionBeginTransactionImp;
using End = XiBrActionEndTransactionImp;

//! Counts what it hears of the table: single changes, and the refreshes that stand for the changes
//! a collecting transaction gathered (or tell the clients to read again after a rollback).
class CountingClient : public XiDbClientImp {
  XI_ROOT_IDENTITY(CountingClient)
public:
  // Counts only inserts told one by one. An insert gathered by a collecting transaction must leave
  // this at zero, so the tests check it apart from the refreshes.
  void RowInserted(XiDbTableImp&, XiDbRowImp&) override { ++inserts; }
  void TableRefreshed(XiDbTableImp&, XiDbRowImp*) override { ++refreshes; }
  int32_t inserts = 0;
  int32_t refreshes = 0;
};
XI_DEFINE_IDENTITY(CountingClient)

//! A database that keeps the statements it is given.
class StatementDatabase : public XiDbDatabaseImp {
public:
  // Answers true without executing anything, so a successful DatabaseExecute in the tests shows
  // only that the text arrived here, and the kept list shows which text it was.
  bool ExecuteStatement(const XiString& text) override {
    statements.emplace_back(text.GetText());
    return true;
  }
  std::vector<std::string> statements;
};

// Opens the shop with Ann as its single customer and hangs the counting client on the customers
// table. Ann therefore heads every expected list of stored names.
class XiBrActionTransactionsTest : public dbactiontest::DatabaseActionTest {
protected:
  void SetUp() override {
    dbactiontest::DatabaseActionTest::SetUp();
    OpenShop({"Ann"});
    // Added after OpenShop has stored Ann, so the counters tell only of what the test itself does.
    Customers()->AddClient(XiDbClient(client_), XiDbRow(), XiExpr(), 15);
  }
  XiResAction Transaction(int32_t id, std::vector<XiResNode> children) { return MakeBound(defs_.Composite(id, children)); }
  XiResAction BeginAction(bool collect) { return Transaction(Begin::kId, {defs_.Bool(Begin::kCollectId, collect)}); }
  XiResAction EndAction(bool send) { return Transaction(End::kId, {defs_.Bool(End::kSendId, send)}); }
  // Fills the Id and Name columns first, because the insert action is given only the row's name
  // and takes the values from there. The answer is that of the action's run.
  bool InsertCustomer(int32_t id, const char* name) {
    SetColumn("Id", XiValue::InitFromLong(id));
    SetColumn("Name", XiValue::InitFromText(name));
    return Run(MakeBound(defs_.Name(XiBrActionDatabaseInsertImp::kKeepKeyId, "Customer")));
  }

  // The plain pointer gives the tests the counters, while the handle below keeps the object alive.
  // The order of the two matters: members are initialised as declared, and the handle is made from
  // this pointer.
  CountingClient* client_ = new CountingClient();
  XiDbClient clientHandle_{client_};
};

struct EndCase {
  const char* name;
  int32_t id;        //!< End or Abort
  bool send;         //!< End's send flag
  int32_t refreshes; //!< -1: the rollback's own refresh is not counted
  std::vector<std::string> stored;
};

// All three cases insert Bob beside Ann. Either end keeps both names and differs only in the
// refresh count, 1 with the flag and 0 without; the abort leaves Ann alone.
const EndCase kEndCases[] = {
    {"EndSendingTellsTheClientsOnce", End::kId, true, 1, {"Ann", "Bob"}},
    {"EndWithoutSendingKeepsTheRecordUntold", End::kId, false, 0, {"Ann", "Bob"}},
    {"AbortTakesTheInsertBack", XiBrActionAbortTransactionImp::kId, false, -1, {"Ann"}},
};

class XiBrActionTransactionEndTest : public XiBrActionTransactionsTest, public ::testing::WithParamInterface<EndCase> {};

// The steps are begin collecting, insert, check for silence, end, then check what was told and
// stored. The silence check has to come before the end, since afterwards a refresh could no longer
// be dated.
TEST_P(XiBrActionTransactionEndTest, TheWritesOfACollectingTransaction) {
  ASSERT_TRUE(Run(BeginAction(true)));
  ASSERT_TRUE(InsertCustomer(2, "Bob"));
  EXPECT_EQ(client_->inserts + client_->refreshes, 0) << "collected while the transaction is open";
  // Only End is given a send flag; the abort is made without children, so the send value in its
  // case plays no part.
  const XiResAction end = GetParam().id == End::kId ? EndAction(GetParam().send) : Transaction(GetParam().id, {});
  EXPECT_TRUE(Run(end));
  EXPECT_EQ(client_->inserts, 0) << "the collected insert is never told as such";
  if (GetParam().refreshes >= 0) {
    EXPECT_EQ(client_->refreshes, GetParam().refreshes);
  }
  EXPECT_EQ(StoredNames(), GetParam().stored);
  // Whichever way the case ended, no level may stay open.
  EXPECT_FALSE(database_->IsInTransaction(false));
}

// The case's name becomes part of the test's name, so it must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(Ends, XiBrActionTransactionEndTest, ::testing::ValuesIn(kEndCases),
                         [](const ::testing::TestParamInfo<EndCase>& info) { return info.param.name; });

// Two begins need two ends: the first end goes from level two to one and tells nothing, the second
// reaches zero and brings the one refresh. Collecting is asked for only by the inner begin, yet
// its insert stays held back until the outer end.
TEST_F(XiBrActionTransactionsTest, NestedLevelsSendOnlyAtTheOutermostEnd) {
  ASSERT_TRUE(Run(BeginAction(false)));
  ASSERT_TRUE(Run(BeginAction(true)));
  ASSERT_TRUE(InsertCustomer(2, "Bob"));
  EXPECT_TRUE(Run(EndAction(true)));
  EXPECT_EQ(client_->inserts + client_->refreshes, 0) << "the inner end sends nothing";
  EXPECT_TRUE(Run(EndAction(true)));
  EXPECT_EQ(client_->refreshes, 1);
  EXPECT_FALSE(Run(EndAction(true))) << "no transaction is open any more";
  EXPECT_FALSE(Run(Transaction(XiBrActionAbortTransactionImp::kId, {})));
}

// Also fixes the defaults of omitted flags: a begin does not collect and an end sends.
TEST_F(XiBrActionTransactionsTest, WithoutANameTheContextDatabaseIsTaken) {
  const XiResAction withLookup = Transaction(Begin::kId, {defs_.Bool(brdbaction::kContextLookupId, true)});
  const XiResAction plain = Transaction(End::kId, {});
  EXPECT_EQ(static_cast<const Begin&>(*withLookup).GetDatabase(), database_.Get());
  EXPECT_EQ(static_cast<const End&>(*plain).GetDatabase(), database_.Get());
  EXPECT_FALSE(static_cast<const Begin&>(*withLookup).Collects());
  EXPECT_TRUE(static_cast<const End&>(*plain).Sends());
  // The error arises while the action is made and bound, so it can be read before anything runs.
  const XiResAction named = Transaction(End::kId, {defs_.Name(brdbaction::kDatabaseNameId, "Nowhere")});
  EXPECT_EQ(ReadErrors().size(), 1u) << "an unknown name is reported";
  EXPECT_EQ(static_cast<const End&>(*named).GetDatabase(), database_.Get()) << "and the fallback taken";
}

TEST_F(XiBrActionTransactionsTest, BeginFollowsADatabaseResolvedAfterItWasMade) {
  DefineRemote();
  ASSERT_TRUE(Remote()->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()));
  const XiResAction begin = Transaction(Begin::kId, {defs_.Name(brdbaction::kDatabaseNameId, "Remote")});
  // Precondition of the test: the action first holds the placeholder database, which the resolve
  // below replaces.
  ASSERT_EQ(static_cast<const Begin&>(*begin).GetDatabase(), Remote().Get());
  using Resolve = XiBrActionDatabaseResolveImp;
  ASSERT_TRUE(Run(MakeBound(defs_.Composite(Resolve::kId, {defs_.Name(Resolve::kDatabaseId, "Remote"),
                                                           ExprNode(Resolve::kKindId, Text("Kestravane"))}))));
  ASSERT_FALSE(Remote()->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()));
  (void)Run(begin);
  // The outcome of the run is ignored; only the database the action points to afterwards counts.
  EXPECT_EQ(static_cast<const Begin&>(*begin).GetDatabase(), Remote().Get()) << "looked up again when it runs";
}

TEST_F(XiBrActionTransactionsTest, DatabaseExecuteRunsTheTextTheVariableHoldsWhenItRuns) {
  const XiHandle<StatementDatabase> statements(new StatementDatabase());
  statements->ConstructBase(XiString("Ledger"), &window_->GetContext(), 0);
  window_->GetContext().AddDatabase(*statements);
  // The context gets a handle to the variable, and the plain pointer stays here so that the value
  // can be set later.
  auto* variable = new actiontest::TestVariable("Statement", TypeOfCode(XiTypeCode::VarString));
  ASSERT_TRUE(window_->GetContext().AddVariable(XiResVariable(variable)));
  const XiResAction execute = MakeBound(defs_.Composite(
      XiBrActionDatabaseExecuteImp::kId, {defs_.Name(brdbaction::kDatabaseNameId, "Ledger"),
                                          ExprNode(XiBrActionDatabaseExecuteImp::kStatementId, actiontest::Id("Statement"))}));
  // Set only after the action was made and bound. Had the action read its text at binding, the
  // list below could not hold this statement.
  variable->SetValue(XiValue::InitFromText("DELETE FROM Accounts"));
  EXPECT_TRUE(Run(execute));
  EXPECT_EQ(statements->statements, (std::vector<std::string>{"DELETE FROM Accounts"}));
  const XiResAction unresolved = MakeBound(defs_.Composite(
      XiBrActionDatabaseExecuteImp::kId, {defs_.Name(brdbaction::kDatabaseNameId, "Ledger"),
                                          ExprNode(XiBrActionDatabaseExecuteImp::kStatementId, actiontest::Id("Nobody"))}));
  EXPECT_FALSE(Run(unresolved)) << "a statement with a name that did not resolve is not run";
  // Still the one statement from the first run, so the refused action did not reach the database.
  EXPECT_EQ(statements->statements.size(), 1u);
  EXPECT_FALSE(Run(MakeBound(defs_.Composite(XiBrActionDatabaseExecuteImp::kId, {}))))
      << "the shop has no statements of its own";
}

} // namespace

} // namespace XiBrActionTransactionsTest
