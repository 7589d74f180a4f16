// Databases on a fake driver that records its calls and keeps one file per
// location under a temporary directory: the open and close protocol with and
// without working copies, tables, domains, sets and pending references.
#include "database/model/XiDbDatabase.h"

#include "database/model/XiDbContext.h"
#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xidbdatabasetest {

namespace {

using namespace dbtest;
using Calls = std::vector<std::string>;

// Each test gets a closed driver named "Orders" and its own temporary directory with the file
// orders.db holding "original". Tests compare the driver's call list, so the order of file
// operations is checked as well as their outcome.
class XiDbDatabaseTest : public ::testing::Test {
protected:
  XiDbDatabaseTest() {
    EXPECT_TRUE(driver->Write("orders.db", "original"));
  }

  // The flag is set before Open because a change made while open waits for the close. The name
  // "Orders" gives the prefix "Orde", so the working copy is "Orde~1".
  bool OpenOnCopy() {
    driver->SetWorkOnCopy(true);
    return driver->Open("orders.db", "ann", "secret", "");
  }

  // The order matters: the driver's initializer reads the path of the directory, so the directory
  // is built before it and destroyed after it.
  MessageTexts texts;
  TempDirectory directory;
  XiHandle<FakeDriver> driver{new FakeDriver(directory.Path())};
};

TEST_F(XiDbDatabaseTest, OpenAndCloseWithoutWorkingCopy) {
  ASSERT_TRUE(driver->Open("orders.db", "ann", "secret", ""));
  EXPECT_TRUE(driver->IsOpen());
  EXPECT_EQ(driver->GetOpenedLocation(), "orders.db");
  EXPECT_EQ(driver->GetUserName(), "ann");
  // Opening an open database answers true without reaching the driver: the location stays
  // orders.db and the call list holds no open of other.db.
  EXPECT_TRUE(driver->Open("other.db", "", "", ""));
  EXPECT_EQ(driver->GetLocation(), "orders.db");
  ASSERT_TRUE(driver->Close(false));
  EXPECT_FALSE(driver->IsOpen());
  // Closing also resets the location to the text "Database" and empties the user name.
  EXPECT_EQ(driver->GetLocation(), "Database");
  EXPECT_EQ(driver->GetUserName(), "");
  EXPECT_EQ(driver->calls, (Calls{"open orders.db", "close"}));
}

// Both refusals come before any driver call, which the empty call list at the end proves. The
// location is tested first because the name, once cleared, stays empty.
TEST_F(XiDbDatabaseTest, OpenNeedsANameAndALocation) {
  EXPECT_FALSE(driver->Open("", "", "", ""));
  EXPECT_EQ(ErrorLine(driver->GetErrorRef()), "206: 2023");
  driver->SetName("");
  EXPECT_FALSE(driver->Open("orders.db", "", "", ""));
  EXPECT_TRUE(driver->calls.empty());
}

// Create probes the location by opening it. That works for orders.db, so the probe is closed again
// and the creation refused.
TEST_F(XiDbDatabaseTest, CreateRefusesAnExistingOrOpenDatabase) {
  EXPECT_FALSE(driver->Create("orders.db", "", "", ""));
  EXPECT_EQ(ErrorLine(driver->GetErrorRef()), "206: 2024 orders.db");
  EXPECT_EQ(driver->calls, (Calls{"open orders.db", "close"}));
  ASSERT_TRUE(driver->Create("fresh.db", "bob", "", ""));
  EXPECT_EQ(driver->Read("fresh.db"), "new");
  // No file again.db exists, so this refusal comes from fresh.db still being open, as the
  // different message 2017 shows.
  EXPECT_FALSE(driver->Create("again.db", "", "", ""));
  EXPECT_EQ(ErrorLine(driver->GetErrorRef()), "206: 2017");
}

// The failed probe of fresh.db leaves no "close" in the list. The file is then created and closed
// before it is copied, and the database ends up open on the copy while fresh.db stays as the
// original.
TEST_F(XiDbDatabaseTest, CreateOnCopyReopensThroughAWorkingCopy) {
  driver->SetWorkOnCopy(true);
  ASSERT_TRUE(driver->Create("fresh.db", "", "", ""));
  EXPECT_EQ(driver->GetOpenedLocation(), "Orde~1");
  EXPECT_EQ(driver->calls, (Calls{"open fresh.db", "open fresh.db create", "close", "copy fresh.db Orde~1",
                                  "open Orde~1"}));
}

// A name longer than four characters is cut, "Orders" to "Orde"; a three-letter name is used as it
// is.
TEST_F(XiDbDatabaseTest, WorkingCopyPrefixIsTheWholeShortName) {
  driver->SetName("Ord");
  ASSERT_TRUE(OpenOnCopy());
  EXPECT_EQ(driver->GetOpenedLocation(), "Ord~1");
}

TEST_F(XiDbDatabaseTest, UnchangedWorkingCopyIsDiscardedOnClose) {
  ASSERT_TRUE(OpenOnCopy());
  EXPECT_EQ(driver->GetOpenedLocation(), "Orde~1");
  // Writing straight to the file does not mark the database as changed, so the edit is lost with
  // the copy on close.
  ASSERT_TRUE(driver->Write("Orde~1", "edited"));
  ASSERT_TRUE(driver->Close(true));
  EXPECT_TRUE(driver->GetClosingFlag());
  EXPECT_EQ(driver->Read("orders.db"), "original");
  EXPECT_EQ(driver->Read("Orde~1"), "<none>");
  EXPECT_EQ(driver->calls, (Calls{"copy orders.db Orde~1", "open Orde~1", "close", "remove Orde~1"}));
}

// The original is moved aside to Orde~2 before the copy takes its name, and removed last, so a
// failed move can still be taken back.
TEST_F(XiDbDatabaseTest, ChangedWorkingCopyReplacesTheOriginal) {
  ASSERT_TRUE(OpenOnCopy());
  ASSERT_TRUE(driver->Write("Orde~1", "edited"));
  // This mark, and not the file's content, makes the close keep the working copy.
  driver->SetSchemaChanged(true);
  ASSERT_TRUE(driver->Close(false));
  EXPECT_EQ(driver->Read("orders.db"), "edited");
  EXPECT_EQ(driver->Read("Orde~1"), "<none>");
  EXPECT_EQ(driver->Read("Orde~2"), "<none>");
  EXPECT_EQ(driver->calls, (Calls{"copy orders.db Orde~1", "open Orde~1", "close", "rename orders.db Orde~2",
                                  "rename Orde~1 orders.db", "remove Orde~2"}));
}

TEST_F(XiDbDatabaseTest, FailedMoveOfTheWorkingCopyKeepsTheOriginal) {
  ASSERT_TRUE(OpenOnCopy());
  ASSERT_TRUE(driver->Write("Orde~1", "edited"));
  driver->SetSchemaChanged(true);
  // Fails just the second rename. The first has then already moved orders.db to Orde~2, and the
  // last recorded call moves it back. The edited copy stays on disk, so the work is not lost.
  driver->failRenameFrom = "Orde~1";
  EXPECT_FALSE(driver->Close(false));
  EXPECT_EQ(driver->Read("orders.db"), "original");
  EXPECT_EQ(driver->Read("Orde~1"), "edited");
  EXPECT_EQ(driver->calls.back(), "rename Orde~2 orders.db");
}

// The copy fails because missing.db does not exist. The message names both source and target, and
// no open is tried on the copy.
TEST_F(XiDbDatabaseTest, FailedCopyIsReportedAndLeavesTheDatabaseClosed) {
  driver->SetWorkOnCopy(true);
  EXPECT_FALSE(driver->Open("missing.db", "", "", ""));
  EXPECT_EQ(ErrorLine(driver->GetErrorRef()), "211: 2174 missing.db Orde~1");
  EXPECT_FALSE(driver->IsOpen());
}

TEST_F(XiDbDatabaseTest, WorkingCopyThatDoesNotOpenIsRemoved) {
  class RefusingDriver : public FakeDriver {
  public:
    using FakeDriver::FakeDriver;
    // Refuses without recording, so the expected list has no "open" between the copy and its
    // removal.
    bool OpenDriver(const XiString&, const XiString&, const XiString&, const XiString&, bool) override {
      return false;
    }
  };
  const XiHandle<RefusingDriver> refusing(new RefusingDriver(directory.Path()));
  refusing->SetWorkOnCopy(true);
  EXPECT_FALSE(refusing->Open("orders.db", "", "", ""));
  EXPECT_EQ(refusing->calls, (Calls{"copy orders.db Orde~1", "remove Orde~1"}));
  EXPECT_EQ(refusing->Read("Orde~1"), "<none>");
}

// A change made while open is held back: the getter still answers the old value, and the new one
// shows after the close.
TEST_F(XiDbDatabaseTest, WorkOnCopyChangesOnlyWhileClosed) {
  ASSERT_TRUE(driver->Open("orders.db", "", "", ""));
  driver->SetWorkOnCopy(true);
  EXPECT_FALSE(driver->IsWorkOnCopy());
  ASSERT_TRUE(driver->Close(false));
  EXPECT_TRUE(driver->IsWorkOnCopy());
}

// The false answer says there was no copy to discard; the database is closed all the same.
TEST_F(XiDbDatabaseTest, CloseDiscardWithoutWorkingCopyAnswersFalse) {
  ASSERT_TRUE(driver->Open("orders.db", "", "", ""));
  EXPECT_FALSE(driver->CloseDiscard(false));
  EXPECT_FALSE(driver->IsOpen());
  EXPECT_EQ(driver->Read("orders.db"), "original");
}

TEST_F(XiDbDatabaseTest, ReopenClosesAndOpensTheSameLocation) {
  // On a closed database this succeeds without a driver call: the list below starts with the open
  // of the next line.
  EXPECT_TRUE(driver->Reopen());
  ASSERT_TRUE(driver->Open("orders.db", "", "", ""));
  ASSERT_TRUE(driver->Reopen());
  EXPECT_TRUE(driver->IsOpen());
  EXPECT_EQ(driver->calls, (Calls{"open orders.db", "close", "open orders.db"}));
}

// A closed database cannot be saved. An open one is closed before its file is copied, and the
// target is removed first; here that removal finds no file, which does not stop the save.
TEST_F(XiDbDatabaseTest, SaveAsCopiesAndOpensTheTarget) {
  EXPECT_FALSE(driver->SaveAs("copy.db"));
  ASSERT_TRUE(driver->Open("orders.db", "", "", ""));
  ASSERT_TRUE(driver->SaveAs("copy.db"));
  EXPECT_EQ(driver->GetLocation(), "copy.db");
  EXPECT_EQ(driver->Read("copy.db"), "original");
  EXPECT_EQ(driver->calls,
            (Calls{"open orders.db", "close", "remove copy.db", "copy orders.db copy.db", "open copy.db"}));
}

// The edit reaches saved.db without the schema being marked as changed, and orders.db keeps its
// old content.
TEST_F(XiDbDatabaseTest, SaveAsOnCopyMovesTheCopyToTheTarget) {
  ASSERT_TRUE(OpenOnCopy());
  ASSERT_TRUE(driver->Write("Orde~1", "edited"));
  ASSERT_TRUE(driver->SaveAs("saved.db"));
  EXPECT_EQ(driver->Read("saved.db"), "edited");
  EXPECT_EQ(driver->Read("orders.db"), "original");
  EXPECT_EQ(driver->GetLocation(), "saved.db");
}

// The directory in the target's place can be neither removed as a file nor overwritten, so the
// copy fails after the database was closed. It must then come back open on orders.db.
TEST_F(XiDbDatabaseTest, FailedSaveAsReopensThePreviousLocation) {
  ASSERT_TRUE(driver->Open("orders.db", "", "", ""));
  ASSERT_TRUE(QDir(directory.Path()).mkdir("blocked.db")); // a directory cannot be copied onto
  EXPECT_FALSE(driver->SaveAs("blocked.db"));
  EXPECT_TRUE(driver->IsOpen());
  EXPECT_EQ(driver->GetLocation(), "orders.db");
}

// The table reports the error on itself; the database has to pass it on, since callers read it
// there. The database counts as closed even though Close answers false.
TEST_F(XiDbDatabaseTest, FailingTableCloseIsReplayedIntoTheDatabase) {
  const XiHandle<FakeTable> table = MakeTable("Items", {"Id"}, driver.Get());
  ASSERT_TRUE(driver->AddTable(XiDbTable(table.Get())));
  ASSERT_TRUE(driver->Open("orders.db", "", "", ""));
  table->failClose = true;
  EXPECT_FALSE(driver->Close(false));
  EXPECT_FALSE(driver->IsOpen());
  EXPECT_EQ(ErrorLine(driver->GetErrorRef()), "210: close failed");
}

TEST_F(XiDbDatabaseTest, SuccessfulCloseClearsTheTablesErrors) {
  const XiHandle<FakeTable> table = MakeTable("Items", {"Id"}, driver.Get());
  ASSERT_TRUE(driver->AddTable(XiDbTable(table.Get())));
  ASSERT_TRUE(driver->Open("orders.db", "", "", ""));
  // Put on the table before the close, to show that a successful close wipes errors left from
  // earlier work.
  table->ReportError(204, "refused");
  ASSERT_TRUE(driver->Close(false));
  EXPECT_EQ(table->closes, 1);
  EXPECT_FALSE(table->GetErrorRef()->HasError());
}

// Case is ignored both in lookup and in the check for duplicates, so "orderlines" is refused and
// the count stays 1. Removing the table a second time answers false.
TEST_F(XiDbDatabaseTest, TableNamesIgnoreCase) {
  const XiHandle<FakeTable> table = MakeTable("OrderLines", {"Id"}, driver.Get());
  ASSERT_TRUE(driver->AddTable(XiDbTable(table.Get())));
  EXPECT_EQ(driver->FindTable("ORDERLINES").Get(), table.Get());
  EXPECT_FALSE(driver->AddTable(XiDbTable(MakeTable("orderlines", {"Id"}, driver.Get()).Get())));
  EXPECT_EQ(driver->GetTableCount(), 1);
  EXPECT_TRUE(driver->RemoveTable(table.Get()));
  EXPECT_FALSE(driver->RemoveTable(table.Get()));
}

TEST_F(XiDbDatabaseTest, DomainsAndSetsAreUniqueByName) {
  const XiDbDomain domain(new XiDbDomainImp("Money", true));
  EXPECT_TRUE(driver->AddDomain(domain));
  EXPECT_FALSE(driver->AddDomain(XiDbDomain(new XiDbDomainImp("MONEY", true))));
  EXPECT_EQ(driver->FindDomain("money").Get(), domain.Get());

  const XiHandle<FakeTable> first = MakeTable("A", {"Id"}, driver.Get());
  const XiHandle<FakeTable> second = MakeTable("B", {"Id"}, driver.Get());
  // Adding a set also enters it in both of its tables; the refused duplicate leaves their counts
  // at 1.
  EXPECT_TRUE(driver->AddSet(XiDbSet(new XiDbSetImp("Link", first.Get(), second.Get()))));
  EXPECT_FALSE(driver->AddSet(XiDbSet(new XiDbSetImp("LINK", first.Get(), second.Get()))));
  EXPECT_EQ(first->GetSetCount(), 1);
  EXPECT_EQ(second->GetSetCount(), 1);
  EXPECT_TRUE(driver->FindSet("link"));
}

class XiDbPendingTest : public XiDbDatabaseTest {
protected:
  //! A child table with a foreign key to the named parent, left pending.
  XiHandle<FakeTable> ChildOf(const char* parentName) {
    // The child is not added to the driver, and the key is not added to the child: the key is
    // known just as a pending reference by the parent's name.
    XiHandle<FakeTable> child = MakeTable("Orders", {"No", "Customer"}, driver.Get());
    XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", nullptr));
    key->SetOwningTable(child.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
    driver->AddPendingReference(key, parentName, XiResErrorReference(), XiError(sink.Get()));
    EXPECT_TRUE(driver->FindTable("x").IsNullHandle());
    return child;
  }

  // Collects the errors of pending references apart from the driver's own error object.
  XiErrorGroup sink = NewGroup();
};

// Adding the table is enough to link the key; no separate resolve call is made.
TEST_F(XiDbPendingTest, PendingReferenceIsLinkedWhenItsTableArrives) {
  const XiHandle<FakeTable> child = ChildOf("Customer");
  const XiHandle<FakeTable> parent = MakeTable("Customer", {"Id"}, driver.Get());
  ASSERT_TRUE(driver->AddTable(XiDbTable(parent.Get())));
  EXPECT_EQ(driver->GetPendingCount(), 0);
  ASSERT_EQ(parent->GetReferencingKeyCount(), 1);
  EXPECT_EQ(parent->ReferencingKeyAt(0)->GetReferencedTable(), parent.Get());
}

// Unlike FindTable, the match of pending names respects case: "CUSTOMER" does not satisfy
// "Customer". Reporting drops the reference and leaves an error with the key's and the wanted
// table's names.
TEST_F(XiDbPendingTest, TableOfAnotherCaseLeavesTheReferencePendingUntilReported) {
  const XiHandle<FakeTable> child = ChildOf("Customer");
  ASSERT_TRUE(driver->AddTable(XiDbTable(MakeTable("CUSTOMER", {"Id"}, driver.Get()).Get())));
  EXPECT_EQ(driver->GetPendingCount(), 1);
  driver->ReportUnresolvedReferences();
  EXPECT_EQ(driver->GetPendingCount(), 0);
  EXPECT_EQ(ErrorLine(driver->GetErrorRef()), "101: 2083 Buyer Customer");
}

TEST_F(XiDbPendingTest, ReferenceRefusedByItsTableLeavesTheChild) {
  Definitions defs;
  XiHandle<FakeTable> child = MakeTable("Orders", {"No", "Customer"}, driver.Get());
  const XiResource reader = defs.ReaderOn(
      defs.Composite(2042, {defs.Name(2011, "Buyer"), defs.Name(2026, "Customer"), defs.Name(2026, "No"),
                            defs.Name(2033, "Customer")}),
      XiError(sink.Get()));
  // Reading the key already registers the pending reference, before the child has accepted the
  // key. The element names two fields, Customer and No, while the parent's primary key has just
  // Id.
  const XiDbForeignKey key = XiDbForeignKeyImp::ReadFrom(*reader, *child, driver.Get(), nullptr);
  EXPECT_EQ(driver->GetPendingCount(), 1);
  ASSERT_TRUE(child->AddForeignKey(key)); // a pending parent is accepted at first
  ASSERT_TRUE(driver->AddTable(XiDbTable(MakeTable("Customer", {"Id"}, driver.Get()).Get())));
  // The parent's arrival takes the accepted key out of the child again, and the error goes to the
  // sink given to the reader.
  EXPECT_EQ(child->GetForeignKeyCount(), 0);
  EXPECT_EQ(Entries(sink), (std::vector<std::string>{"101: 2084 Buyer Customer"}));
}

// The name "Sales.Customer" leads to the table Customer of the database Sales. The driver itself
// was not added to the context, so the context is passed in.
TEST_F(XiDbPendingTest, ContextResolvesPendingReferencesAcrossDatabases) {
  const XiDbContext context(new XiDbContextImp());
  const XiHandle<FakeDriver> other(new FakeDriver(directory.Path()));
  other->SetName("Sales");
  context->AddDatabase(*other);
  ASSERT_TRUE(other->AddTable(XiDbTable(MakeTable("Customer", {"Id"}, other.Get()).Get())));
  const XiHandle<FakeTable> child = ChildOf("Sales.Customer");
  driver->ResolvePendingThroughContext(context.Get());
  EXPECT_EQ(driver->GetPendingCount(), 0);
  EXPECT_EQ(other->FindTable("Customer")->GetReferencingKeyCount(), 1);
}

TEST_F(XiDbDatabaseTest, DriverRegisteredWhileBuiltIsKeptByItsContext) {
  const XiDbContext context(new XiDbContextImp());
  context->GetSettings().trimBlanks = 1;
  // No handle is held here: the context keeps the driver once ConstructBase has registered it. It
  // comes second, after the default database at index 0.
  auto* made = new FakeDriver(directory.Path());
  made->ConstructBase("Sales", context.Get(), 3);
  ASSERT_EQ(context->GetDatabaseCount(), 2);
  EXPECT_TRUE(context->DatabaseAt(0)->IsDefaultDatabase());
  EXPECT_EQ(context->DatabaseAt(1).Get(), made);
  EXPECT_EQ(made->GetName(), "Sales");
  EXPECT_FALSE(made->ReadsTables());
  EXPECT_FALSE(made->IsDefinitionModeTwo());
  EXPECT_TRUE(made->GetTrimBlanksOption());
  EXPECT_EQ(context->GetFirstDatabase().Get(), context->DatabaseAt(0).Get());
}

// The option is true through the context's settings. Clearing the last handle destroys the
// context, and the option then falls back to false instead of reading settings that are gone.
TEST_F(XiDbDatabaseTest, DatabaseOutlivingItsContextLosesTheLink) {
  XiDbContext context(new XiDbContextImp());
  context->GetSettings().trimBlanks = 1;
  context->AddDatabase(*driver);
  EXPECT_TRUE(driver->GetTrimBlanksOption());
  context.Clear();
  EXPECT_FALSE(driver->GetTrimBlanksOption());
}

TEST_F(XiDbDatabaseTest, DestroyedDatabaseNullsItsTrackedPointers) {
  // Declared outside the block so that it outlives the driver, which dies with its last handle at
  // the closing brace.
  TrackedPointer<XiDbDatabaseImp> pointer;
  {
    XiHandle<FakeDriver> gone(new FakeDriver(directory.Path()));
    pointer.Assign(gone.Get());
  }
  EXPECT_TRUE(pointer.IsNull());
}

// Both databases stay alive here, so the pointer moves because of the redirect and not because its
// target was destroyed.
TEST_F(XiDbDatabaseTest, ReplacementTakesOverTheTrackedPointers) {
  TrackedPointer<XiDbDatabaseImp> pointer(driver.Get());
  const XiHandle<FakeDriver> replacement(new FakeDriver(directory.Path()));
  driver->RedirectAll(replacement.Get());
  EXPECT_EQ(pointer.Get(), replacement.Get());
}

} // namespace

}  // namespace xidbdatabasetest
