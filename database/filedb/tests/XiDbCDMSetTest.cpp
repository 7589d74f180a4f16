// Build 1's record sets: linking, unlinking and listing owners and members,
// and links that a set finds again after the database was reopened.
#include "database/filedb/XiDbCDMSet.h"
#include "database/filedb/XiDbCDMSetRange.h"
#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbRange.h"
#include "database/views/XiDbSetView.h"

#include <string>
#include <vector>

namespace xidbcdmsettest {

namespace {

using namespace filedbtest;

// SetUp leaves an open database with customers Ann (Id 1) and Bob (Id 2), orders 10, 11 and 12,
// and no links. Each test then links rows through set and reads the links back through the set
// itself, a range it makes or a view over it. The rows that Customer and Order build just name a
// record by its Id; what a test expects to read comes from the stored records.
class XiDbCDMSetTest : public FileDbFixture<XiDbCDMDatabaseImp, XiDbCDMTableImp> {
protected:
  //! Shop with the set Placed: Customer owns Orders.
  XiHandle<XiDbCDMDatabaseImp> MakeWithSet(XiHandle<XiDbCDMSetImp>* set) {
    XiHandle<XiDbCDMDatabaseImp> database = Make();
    *set = XiHandle<XiDbCDMSetImp>(new XiDbCDMSetImp("Placed", &TableOf(*database, "Customer"), &TableOf(*database, "Orders")));
    // The database gets the same object that the caller holds through *set, so links made through
    // that handle belong to the database's own set. The callers do this before Create or Open, so
    // the set is already part of the definition when the file is made or read.
    EXPECT_TRUE(database->AddSet(XiDbSet(set->Get())));
    return database;
  }
  // Stores the orders in one transaction, with the Id repeated as the amount: 10 becomes (10, 1,
  // 10.0). The 1 in the Customer column makes no link, as order 12 still has no owner until a test
  // links it. A failed ASSERT leaves this helper but not the calling function.
  void AddOrders(XiDbCDMDatabaseImp& database, std::vector<int32_t> ids) {
    XiDbCDMTableImp& orders = TableOf(database, "Orders");
    ASSERT_TRUE(database.BeginTransaction(false));
    for (int32_t id : ids)
      ASSERT_TRUE(orders.InsertRow(*Row(orders, {Long(id), Long(1), XiValue::InitFromDouble(id)}), true));
    ASSERT_TRUE(database.CommitTransaction(true));
  }
  // The empty name differs from the stored one, so a test that reads "Ann" or "Bob" has it from
  // the database and not from this row.
  XiDbRow Customer(XiDbCDMDatabaseImp& database, int32_t id) {
    return Row(TableOf(database, "Customer"), {Long(id), Text("")});
  }
  // Customer and amount are 0 here, while the stored order 10 has 1 and 10.0. Linking still works
  // with such a row, so the Id alone must be enough to find the record.
  XiDbRow Order(XiDbCDMDatabaseImp& database, int32_t id) {
    return Row(TableOf(database, "Orders"), {Long(id), Long(0), XiValue::InitFromDouble(0)});
  }
  void SetUp() override {
    // The order matters: the set joins the definition, Create makes the file from it, and then the
    // records are added that Link needs to find.
    database = MakeWithSet(&set);
    ASSERT_TRUE(database->Create(Location(), "", "", ""));
    ASSERT_TRUE(AddCustomers(*database, {"Ann", "Bob"}));
    AddOrders(*database, {10, 11, 12});
  }

  // Declared before database and so released after it, as members are destroyed in reverse order.
  XiHandle<XiDbCDMSetImp> set;
  XiHandle<XiDbCDMDatabaseImp> database;
};

TEST_F(XiDbCDMSetTest, LinkedMembersAndOwnersAreListedAndTheFirstOwnerFound) {
  for (int32_t order : {10, 11})
    ASSERT_TRUE(set->Link(*Customer(*database, 1), *Order(*database, order)));
  // Order 11 now has two owners, so the links run many to many: customer 1 lists 10 and 11, and
  // order 11 lists customers 1 and 2.
  ASSERT_TRUE(set->Link(*Customer(*database, 2), *Order(*database, 11)));
  // The flag gives the direction: false goes from an owner to its members, true from a member to
  // its owners.
  EXPECT_EQ(set->LinkedRecords(*Customer(*database, 1), false).size(), 2u);
  EXPECT_EQ(set->LinkedRecords(*Order(*database, 11), true).size(), 2u);
  EXPECT_TRUE(set->LinkedRecords(*Order(*database, 12), true).empty());
  XiDbRow owner = XiDbRowImp::MakeForTable(TableOf(*database, "Customer"));
  // FindOwner fills the row passed in, which is therefore made for the owner's table and not for
  // the member's.
  ASSERT_TRUE(set->FindOwner(*Order(*database, 10), *owner));
  EXPECT_EQ(At(*owner, 1), "Ann");
  EXPECT_FALSE(set->FindOwner(*Order(*database, 12), *owner));
}

TEST_F(XiDbCDMSetTest, TheRangeOfAnOwnerListsItsMembersFromTheLastLinked) {
  for (int32_t order : {10, 12})
    ASSERT_TRUE(set->Link(*Customer(*database, 1), *Order(*database, order)));
  const XiDbRange members = set->MakeRelatedRange(*Customer(*database, 1), false);
  EXPECT_EQ(members->Count(true), 2);
  // Without a filter nothing has to be read to count, which is why the quick count above gives 2
  // and not -1.
  EXPECT_FALSE(members->HasResidualCondition());
  XiDbRow row = XiDbRowImp::MakeForTable(TableOf(*database, "Orders"));
  std::vector<std::string> ids;
  // First starts the walk and Next goes on from there. Order 12 was linked after 10 and comes out
  // before it.
  for (bool found = members->First(*row); found; found = members->Next(*row))
    ids.push_back(At(*row, 0));
  EXPECT_EQ(ids, (std::vector<std::string>{"12", "10"}));
  // Asking again after the end keeps returning false and does not start over.
  EXPECT_FALSE(members->Next(*row));
  const XiDbRange owners = set->MakeRelatedRange(*Order(*database, 12), true);
  XiDbRow owner = XiDbRowImp::MakeForTable(TableOf(*database, "Customer"));
  ASSERT_TRUE(owners->First(*owner));
  EXPECT_EQ(At(*owner, 1), "Ann");
  EXPECT_FALSE(owners->Next(*owner));
  // An owner without links still gets a range, one that counts 0.
  EXPECT_EQ(set->MakeRelatedRange(*Customer(*database, 2), false)->Count(false), 0);
}

TEST_F(XiDbCDMSetTest, RangesComeFromTheirOwnPoolOf25BlocksAChunk) {
  // Kept to the end of the test so that a block of the pool is taken when InUse is asked.
  const XiDbRange members = set->MakeRelatedRange(*Customer(*database, 1), false);
  const BlockPool* pool = XiPooled<XiDbCDMSetRangeImp, 25>::Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->BlockSize(), sizeof(XiDbCDMSetRangeImp));
  EXPECT_EQ(pool->BlocksPerChunk(), 25);
  EXPECT_TRUE(pool->InUse());
}

TEST_F(XiDbCDMSetTest, AFilteredRangeCountsOnlyWhenNotQuick) {
  for (int32_t order : {10, 11, 12})
    ASSERT_TRUE(set->Link(*Customer(*database, 1), *Order(*database, order)));
  // The quick count is -1, unknown, for both literals: it does not evaluate the condition, even
  // one that no record can meet. The full count tests the three members and gives 3 or 0.
  for (const auto& [condition, count] : {std::pair{true, 3}, std::pair{false, 0}}) {
    const XiDbRange members = set->MakeRelatedRange(*Customer(*database, 1), false);
    // An empty row group will do because a literal refers to no column.
    XiDbRangeArgumentsImp arguments(XiExpr::MakeLiteral(XiValue::InitFromBool(condition ? 1 : 0)), XiDbRowGroup());
    members->Open(arguments);
    EXPECT_TRUE(members->HasResidualCondition());
    EXPECT_EQ(members->Count(true), -1);
    EXPECT_EQ(members->Count(false), count);
  }
}

TEST_F(XiDbCDMSetTest, AFilterOnTheMembersColumnsIsTestedOnEachMemberRead) {
  for (int32_t order : {10, 11, 12})
    ASSERT_TRUE(set->Link(*Customer(*database, 1), *Order(*database, order)));
  const XiDbRange members = set->MakeRelatedRange(*Customer(*database, 1), false);
  const XiDbRowGroup group(new XiDbRowGroupImp(TableOf(*database, "Orders")));
  // The variable belongs to the main row of group, so the arguments must carry this same group for
  // the condition to see the member being read.
  const XiExpr id = group->GetMainRow()->GetColumn(0).MakeVariableExpression();
  XiDbRangeArgumentsImp arguments(id.MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(10))), group);
  members->Open(arguments);
  EXPECT_EQ(members->Count(true), -1);
  EXPECT_EQ(members->Count(false), 2);
  XiDbRow row = XiDbRowImp::MakeForTable(TableOf(*database, "Orders"));
  std::vector<std::string> ids;
  for (bool found = members->First(*row); found; found = members->Next(*row))
    ids.push_back(At(*row, 0));
  // Id > 10 drops order 10 of the three linked, and the rest keep the order from the last linked:
  // 12, then 11.
  EXPECT_EQ(ids, (std::vector<std::string>{"12", "11"}));
}

TEST_F(XiDbCDMSetTest, UnlinkingTheOnlyMemberEmptiesTheOwnersGroup) {
  ASSERT_TRUE(set->Link(*Customer(*database, 1), *Order(*database, 10)));
  ASSERT_TRUE(set->Unlink(*Customer(*database, 1), *Order(*database, 10)));
  EXPECT_TRUE(set->LinkedRecords(*Customer(*database, 1), false).empty());
  XiDbRow owner = XiDbRowImp::MakeForTable(TableOf(*database, "Customer"));
  // The link has to go from both directions: the owner lists no member, and the member finds no
  // owner.
  EXPECT_FALSE(set->FindOwner(*Order(*database, 10), *owner));
}

TEST_F(XiDbCDMSetTest, ARowWithoutItsRecordIsRefused) {
  // Each call has one row whose Id is not stored, first the owner (9), then the member (99). A
  // well-formed row is not enough; both records must exist.
  EXPECT_FALSE(set->Link(*Customer(*database, 9), *Order(*database, 10)));
  EXPECT_FALSE(set->Link(*Customer(*database, 1), *Order(*database, 99)));
}

TEST_F(XiDbCDMSetTest, LinksAreFoundAgainByTheSetOfAReopenedDefinition) {
  ASSERT_TRUE(set->Link(*Customer(*database, 2), *Order(*database, 12)));
  ASSERT_TRUE(database->Close(true));
  // Both handles are given up after Close, so what the new database finds can come just from the
  // file.
  database.Clear();
  set.Clear();
  // Another set made first takes no number away from the set of the definition.
  XiHandle<XiDbCDMSetImp> other(new XiDbCDMSetImp("Other", nullptr, nullptr));
  XiHandle<XiDbCDMSetImp> again;
  // The new set has the same name and the same two tables as the one that stored the link. These
  // names give the link number, and with it the old links are found.
  XiHandle<XiDbCDMDatabaseImp> reopened = MakeWithSet(&again);
  ASSERT_TRUE(reopened->Open(Location(), "", "", ""));
  XiDbRow owner = XiDbRowImp::MakeForTable(TableOf(*reopened, "Customer"));
  ASSERT_TRUE(again->FindOwner(*Order(*reopened, 12), *owner));
  EXPECT_EQ(At(*owner, 1), "Bob");
  EXPECT_NE(other->GetLinkNumber(), again->GetLinkNumber());
}

TEST_F(XiDbCDMSetTest, TheSetsOperationsServeThroughTheBaseClass) {
  // Calls through this reference use the interface of the base class, where Connect and Disconnect
  // must do what Link and Unlink do in the other tests.
  XiDbSetImp& base = *set;
  ASSERT_TRUE(base.Connect(*Customer(*database, 2), *Order(*database, 12)));
  XiDbRow owner = XiDbRowImp::MakeForTable(TableOf(*database, "Customer"));
  ASSERT_TRUE(base.FindOwner(*Order(*database, 12), *owner));
  EXPECT_EQ(At(*owner, 1), "Bob");
  ASSERT_TRUE(base.Disconnect(*Customer(*database, 2), *Order(*database, 12)));
  EXPECT_FALSE(base.FindOwner(*Order(*database, 12), *owner));
}

TEST_F(XiDbCDMSetTest, ASetViewShowsTheMembersOfItsMasterRecord) {
  for (int32_t order : {10, 12})
    ASSERT_TRUE(set->Connect(*Customer(*database, 1), *Order(*database, order)));
  ASSERT_TRUE(set->Connect(*Customer(*database, 2), *Order(*database, 11)));
  const XiHandle<XiDbSetViewImp> view(new XiDbSetViewImp(XiDbSet(set.Get()), TableOf(*database, "Orders")));
  const auto walk = [&] {
    std::vector<int32_t> ids;
    XiDbRowGroup record;
    // The same record is the place to go on from and the target of the next one, so the walk moves
    // forward in place.
    for (bool found = view->First(record); found; found = view->Next(record, record))
      ids.push_back(record->GetMainRow()->ColumnAt(0)->GetValue().AsLong());
    return ids;
  };
  // Before a master is set the view shows nothing, rather than the members of all owners.
  EXPECT_TRUE(walk().empty());
  view->SetMaster(Customer(*database, 1));
  // The view lists 10 before 12, although a range of the set would begin with 12, the last linked.
  EXPECT_EQ(walk(), (std::vector<int32_t>{10, 12}));
  view->SetMaster(Customer(*database, 2));
  EXPECT_EQ(walk(), (std::vector<int32_t>{11}));
}

} // namespace

namespace {

// Here the database and its set come from a resource definition and not from constructors, which
// tests how each database kind treats a record set element.
class XiDbCDMSetDefinitionTest : public ::testing::Test {
protected:
  XiDbCDMSetDefinitionTest() {
    // The registered kinds outlive a single test, so they are cleared before registering and again
    // in the destructor; neither earlier nor later tests see a mixture.
    ClearDatabaseKinds();
    XiDbCDMDatabaseImp::Register();
    XiDbCDM2DatabaseImp::Register();
  }
  ~XiDbCDMSetDefinitionTest() override { ClearDatabaseKinds(); }

  //! A database of the kind with tables Owner and Member and the set Holds between them.
  XiDbDatabase Read(int32_t kind) {
    const XiResNode owner = defs.Composite(2033, {defs.Name(2011, "Owner"), dbtest::FieldElement(defs, "Id"),
                                                  dbtest::KeyElement(defs, {"Id"})});
    const XiResNode member = defs.Composite(2033, {defs.Name(2011, "Member"), dbtest::FieldElement(defs, "Id"),
                                                   dbtest::KeyElement(defs, {"Id"})});
    // The set refers to its tables by name, so these must match the names of the two table
    // elements in the same definition.
    const XiResNode set = defs.Composite(XiDbFileDatabaseImp::kSetElementId,
                                         {defs.Name(2011, "Holds"), defs.Name(2058, "Owner"), defs.Name(2059, "Member")});
    const XiResource reader =
        defs.ReaderOn(defs.Composite(3000, {defs.Name(2011, "Club"), owner, member, set}), XiError(sink.Get()));
    return MakeDatabase(kind, *reader, context.Get(), 0, "");
  }

  filedbtest::FileDbTexts texts;
  dbtest::Definitions defs;
  dbtest::TempDirectory dir;
  XiErrorGroup sink = dbtest::NewGroup();
  XiDbContext context{new XiDbContextImp()};
};

TEST_F(XiDbCDMSetDefinitionTest, ARecordSetDefinitionMakesALinkingSetOfBuildOne) {
  const XiDbDatabase database = Read(XiDbCDMDatabaseImp::kKind);
  ASSERT_TRUE(database);
  // The message is evaluated just when the assertion fails, so front() is not called on an empty
  // list.
  ASSERT_EQ(sink->EntryCount(), 0) << dbtest::Entries(sink).front();
  const XiDbSet found = database->FindSet("Holds");
  ASSERT_TRUE(found);
  // Must hold before the static_cast below, which checks nothing itself.
  ASSERT_TRUE(found->IsKindOf(XiDbCDMSetImp::StaticClassId()));
  auto& set = static_cast<XiDbCDMSetImp&>(*found);
  // The number follows from the names of the set and its two tables, so it is the same each time
  // the definition is read.
  EXPECT_EQ(set.GetLinkNumber(), XiDbCDMSetImp::LinkNumberFor("Holds", "Owner", "Member"));
  XiDbTableImp& owner = *database->FindTable("Owner");
  XiDbTableImp& member = *database->FindTable("Member");
  EXPECT_EQ(set.GetFirstTable(), &owner);
  const XiString location((dir.Path() + "/club").toUtf8().constData());
  ASSERT_TRUE(database->Create(location, "", "", "")) << dbtest::ErrorLine(database->GetErrorRef());
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(owner.InsertRow(*Row(owner, {Long(1)}), false));
  ASSERT_TRUE(member.InsertRow(*Row(member, {Long(7)}), false));
  ASSERT_TRUE(database->CommitTransaction(true));
  // Linking comes after the commit, when both records are stored, and needs no transaction opened
  // by the caller.
  ASSERT_TRUE(set.Link(*Row(owner, {Long(1)}), *Row(member, {Long(7)})));
  EXPECT_EQ(set.LinkedRecords(*Row(owner, {Long(1)}), false).size(), 1u);
  EXPECT_TRUE(database->Close(false));
}

TEST_F(XiDbCDMSetDefinitionTest, BuildTwoTakesNoRecordSets) {
  const XiDbDatabase database = Read(XiDbCDM2DatabaseImp::kKind);
  ASSERT_TRUE(database);
  const XiDbSet found = database->FindSet("Holds");
  // Passes when the set is missing and also when it is of another class; the null check comes
  // first so that IsKindOf is not called on an empty handle.
  EXPECT_FALSE(found && found->IsKindOf(XiDbCDMSetImp::StaticClassId()));
}

} // namespace

}  // namespace xidbcdmsettest
