// Undo and redo of the change records that lists make, over in-memory keyed
// tables whose driver can refuse the writes of one record.
#include "client/browser/XiBrDelta.h"

#include "database/filedb/tests/FileDbTestSupport.h"
#include "database/model/tests/DbStoreSupport.h"

#include <gtest/gtest.h>

// The in-memory table's identities live with the database tests' support
// source, which this program does not link.
namespace dbtest {
XI_DEFINE_IDENTITY(StoredRange)
XI_DEFINE_IDENTITY(StoredTable)
} // namespace dbtest

namespace XiBrDeltaTest {

using dbtest::Calls;
using dbtest::StoredTable;
using Values = std::vector<const char*>;

//! Orders (No, the key; Customer; Total) holding 1/7/100 and 2/8/200, with
//! the list's row group over it.
class XiBrDeltaTest : public ::testing::Test {
protected:
  XiBrDeltaTest() {
    // Adds the transaction depth to the logged calls, the "@1" at the end of the expected lines
    // below. It lets a test see that a write ran inside one open transaction.
    orders->logDepth = true;
    orders->Put({"1", "7", "100"});
    orders->Put({"2", "8", "200"});
  }

  //! A row group fetched with the record and then changed to the new values
  //! and stored, as a list does before it records the change.
  XiDbRowGroup Stored(const Values& before, const Values& after) {
    // A new group belongs to no stored record yet; the row copied in next gives it the before
    // values.
    XiDbRowGroup group(new XiDbRowGroupImp(*orders));
    group->GetMainRow()->CopyValuesFrom(*orders->Row(before));
    group->EnsureSavedRows();
    // The before values must already be in the main row here, because this call keeps them as the
    // originals. The after values go in only afterwards, so SaveChanges has two states to compare
    // and updates the record instead of inserting one.
    group->SaveOriginalValues();
    group->GetMainRow()->CopyValuesFrom(*orders->Row(after));
    // EXPECT is used because an ASSERT macro returns from the function without a value and so
    // compiles only in a function returning void.
    EXPECT_TRUE(group->SaveChanges());
    return group;
  }
  // The record is made after the change has been stored, so on return the table already holds the
  // after values and the first call that makes sense is Undo. The local group handle ends here,
  // and callers work with the record alone.
  XiDelta Change(const Values& before, const Values& after) {
    const XiDbRowGroup group = Stored(before, after);
    return XiDelta(new XiBrDeltaRowChangeImp(*group));
  }
  //! Inserts the record and returns its insert record.
  XiDelta Insert(const Values& values) {
    // Unlike in Stored, no original values are saved, so SaveChanges treats the row as new and
    // inserts it, key included.
    XiDbRowGroup group(new XiDbRowGroupImp(*orders));
    group->EnsureSavedRows();
    group->GetMainRow()->CopyValuesFrom(*orders->Row(values));
    EXPECT_TRUE(group->SaveChanges());
    return XiDelta(new XiBrDeltaRowInsertImp(*group));
  }
  // The table's last error as code and text, for example "210: update refused".
  std::string Error() const { return dbtest::ErrorLine(orders->GetErrorRef()); }

  // Members are initialised in the order of declaration. The table takes the database and the
  // address of the call log, so both must stay above it; they are also destroyed after it.
  dbtest::MessageTexts texts;
  Calls calls;
  XiDbDatabase database{new XiDbDatabaseImp()};
  XiHandle<StoredTable> orders = dbtest::MakeStoredTable("Order", {"No", "Customer", "Total"}, database.Get(), &calls);
};

TEST_F(XiBrDeltaTest, UndoOfAChangedRowWritesTheBeforeValuesAndRedoTheAfterValues) {
  const XiDelta change = Change({"1", "7", "100"}, {"1", "7", "150"});
  // Drops the line logged when Change stored the new values, so the comparison below sees only
  // what undo and redo write.
  calls.clear();
  ASSERT_TRUE(change->Undo());
  EXPECT_EQ(orders->Contents(), "1/7/100 2/8/200");
  ASSERT_TRUE(change->Redo());
  EXPECT_EQ(orders->Contents(), "1/7/150 2/8/200");
  ASSERT_TRUE(change->Undo()); // the reverse values made at the first undo serve again
  EXPECT_EQ(orders->Contents(), "1/7/100 2/8/200");
  // Each step is one update that names the values it replaces and the values it writes. The third
  // line equals the first.
  EXPECT_EQ(calls, (Calls{"update Order 1/7/150 -> 1/7/100 @1", "update Order 1/7/100 -> 1/7/150 @1",
                          "update Order 1/7/150 -> 1/7/100 @1"}));
  // Level 0 shows that each undo and redo closed the transaction it ran in.
  EXPECT_EQ(database->GetTransactionLevel(), 0);
}

TEST_F(XiBrDeltaTest, TheChangeRecordKeepsItsValuesWhenTheListsRowGroupMovesOn) {
  const XiDbRowGroup group = Stored({"2", "8", "200"}, {"2", "9", "200"});
  const XiDelta change(new XiBrDeltaRowChangeImp(*group));
  // The group now holds record 1, both as current and as original values. A change record that
  // still read from the group would write 1/7/100 and leave 2/9/200 in the table; the expected
  // 2/8/200 can come only from values of its own.
  group->GetMainRow()->CopyValuesFrom(*orders->Row({"1", "7", "100"}));
  group->SaveOriginalValues();
  ASSERT_TRUE(change->Undo());
  EXPECT_EQ(orders->Contents(), "1/7/100 2/8/200");
}

TEST_F(XiBrDeltaTest, AnUnchangedRowIsNotWrittenByUndo) {
  const XiDelta change = Change({"1", "7", "100"}, {"1", "7", "100"});
  calls.clear();
  // Nothing to write counts as success: Undo returns true although the log stays empty.
  EXPECT_TRUE(change->Undo());
  EXPECT_TRUE(calls.empty());
}

TEST_F(XiBrDeltaTest, ARefusedUndoOfAChangeReportsAndChangesNothing) {
  const XiDelta change = Change({"1", "7", "100"}, {"1", "7", "150"});
  // Set only after Change, whose own write of record 1 has to succeed. From here on the driver
  // refuses writes of the record with key 1.
  orders->failKey = 1;
  EXPECT_FALSE(change->Undo());
  // The after value 150 is still there, so the refused undo left no partial result.
  EXPECT_EQ(orders->Contents(), "1/7/150 2/8/200");
  EXPECT_EQ(Error(), "210: update refused");
  EXPECT_EQ(database->GetTransactionLevel(), 0);
}

TEST_F(XiBrDeltaTest, UndoOfAnInsertDeletesTheRecordAndRedoInsertsItWithItsKey) {
  const XiDelta insert = Insert({"5", "7", "50"});
  EXPECT_EQ(orders->Contents(), "1/7/100 2/8/200 5/7/50");
  // Clears the log of the insert made by the helper; the delete and the second insert remain to be
  // compared.
  calls.clear();
  ASSERT_TRUE(insert->Undo());
  EXPECT_EQ(orders->Contents(), "1/7/100 2/8/200");
  ASSERT_TRUE(insert->Redo());
  EXPECT_EQ(orders->Contents(), "1/7/100 2/8/200 5/7/50");
  // Redo writes the whole record again with key 5 rather than taking a new number, so other
  // records that refer to 5 would still fit.
  EXPECT_EQ(calls, (Calls{"delete Order 5/7/50 @1", "insert Order 5/7/50 @1"}));
  EXPECT_EQ(database->GetTransactionLevel(), 0);
}

TEST_F(XiBrDeltaTest, ARefusedUndoOfAnInsertKeepsTheRecordAndLeavesNoTransactionOpen) {
  const XiDelta insert = Insert({"5", "7", "50"});
  // The insert itself had to pass, so the refusal of key 5 starts only now and hits the delete
  // made by Undo.
  orders->failKey = 5;
  EXPECT_FALSE(insert->Undo());
  EXPECT_EQ(orders->Contents(), "1/7/100 2/8/200 5/7/50");
  EXPECT_EQ(Error(), "210: delete refused");
  EXPECT_EQ(database->GetTransactionLevel(), 0);
}

//! A group of three records (change 1, insert 5, change 2) undone or redone
//! while the driver refuses the writes of one key.
struct GroupCase {
  const char* name;
  // True undoes the group under the refusal. False undoes it first without any refusal and then
  // redoes it under the refusal.
  bool undo;
  // Key whose writes are refused; -2 matches none of the records, so nothing is refused.
  int32_t failKey;
  // The result expected from Undo or Redo.
  bool applied;
  // The whole table afterwards, in key order.
  const char* contents;
};

// A refused undo must leave all three after states, 1/7/150 2/8/250 5/7/50, and a refused redo all
// three before states, 1/7/100 2/8/200. For example, a redo refused at key 5 must not leave
// 1/7/150 behind, even if that change was written before the refusal.
const GroupCase kGroupCases[] = {
    {"UndoAll", true, -2, true, "1/7/100 2/8/200"},
    {"UndoFailsAtTheFirst", true, 1, false, "1/7/150 2/8/250 5/7/50"},
    {"UndoFailsAtTheSecond", true, 5, false, "1/7/150 2/8/250 5/7/50"},
    {"UndoFailsAtTheLast", true, 2, false, "1/7/150 2/8/250 5/7/50"},
    {"RedoAll", false, -2, true, "1/7/150 2/8/250 5/7/50"},
    {"RedoFailsAtTheSecond", false, 5, false, "1/7/100 2/8/200"},
    {"RedoFailsAtTheLast", false, 2, false, "1/7/100 2/8/200"},
};

class XiBrDeltaGroupTest : public XiBrDeltaTest, public ::testing::WithParamInterface<GroupCase> {};

TEST_P(XiBrDeltaGroupTest, AGroupAppliesAllItsRecordsOrNone) {
  const GroupCase& test = GetParam();
  XiHandle<XiBrDeltaRowGroupImp> group(new XiBrDeltaRowGroupImp(database.Get()));
  // Change and Insert write to the table as they are called, so after the three calls it holds
  // 1/7/150 2/8/250 5/7/50 before the group does anything.
  group->Add(Change({"1", "7", "100"}, {"1", "7", "150"}));
  group->Add(Insert({"5", "7", "50"}));
  group->Add(Change({"2", "8", "200"}, {"2", "8", "250"}));
  EXPECT_EQ(group->Count(), 3);
  if (!test.undo) {
    // Runs before failKey is set, so this preparing undo is not refused and the redo starts from
    // the two original records.
    ASSERT_TRUE(group->Undo());
  }
  orders->failKey = test.failKey;
  EXPECT_EQ(test.undo ? group->Undo() : group->Redo(), test.applied);
  EXPECT_EQ(orders->Contents(), test.contents);
  EXPECT_EQ(database->GetTransactionLevel(), 0);
  // The search from position 0 with rfind tests whether the text starts with "210: ". The error
  // must be there exactly when the group was not applied.
  EXPECT_EQ(Error().rfind("210: ", 0) == 0, !test.applied) << Error();
}

INSTANTIATE_TEST_SUITE_P(Cases, XiBrDeltaGroupTest, ::testing::ValuesIn(kGroupCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrDeltaTest, AGroupWithoutADatabaseAppliesNothing) {
  // The same change can be undone on its own, as the tests above show; the group refuses because
  // it has no database to run a transaction on.
  XiBrDeltaRowGroupImp group(nullptr);
  group.Add(Change({"1", "7", "100"}, {"1", "7", "150"}));
  EXPECT_FALSE(group.Undo());
  EXPECT_EQ(orders->Contents(), "1/7/150 2/8/200");
}

//! The file database "Shop" with Customer (Id, the key; Name) holding Ann and Bob.
class XiBrDeltaFileTest : public filedbtest::FileDbFixture<XiDbCDM2DatabaseImp, XiDbCDM2TableImp> {
protected:
  void SetUp() override {
    ASSERT_TRUE(shop->Create(Location(), "", "", "")) << dbtest::ErrorLine(shop->GetErrorRef());
    // The customers get the numbers 1 and 2 in this order, which the tests rely on when they name
    // records by id.
    ASSERT_TRUE(AddCustomers(*shop, {"Ann", "Bob"}));
  }
  //! Changes the customer's name through a row group and returns the change record.
  XiDelta Rename(int32_t id, const char* from, const char* to) {
    // Same order of steps as in Stored: old name, original values, new name, save. The name passed
    // as from must be the one stored, since it becomes the value that Undo writes back.
    XiDbRowGroup group(new XiDbRowGroupImp(customers));
    group->GetMainRow()->CopyValuesFrom(*dbtest::Row(customers, {dbtest::Long(id), dbtest::Text(from)}));
    group->EnsureSavedRows();
    group->SaveOriginalValues();
    group->GetMainRow()->CopyValuesFrom(*dbtest::Row(customers, {dbtest::Long(id), dbtest::Text(to)}));
    EXPECT_TRUE(group->SaveChanges()) << dbtest::ErrorLine(customers.GetErrorRef());
    return XiDelta(new XiBrDeltaRowChangeImp(*group));
  }
  XiDelta Add(int32_t id, const char* name) {
    XiDbRowGroup group(new XiDbRowGroupImp(customers));
    // No original values are saved, so the row is stored as a new customer under the given id.
    group->EnsureSavedRows();
    group->GetMainRow()->CopyValuesFrom(*dbtest::Row(customers, {dbtest::Long(id), dbtest::Text(name)}));
    EXPECT_TRUE(group->SaveChanges()) << dbtest::ErrorLine(customers.GetErrorRef());
    return XiDelta(new XiBrDeltaRowInsertImp(*group));
  }
  // The class name is needed because this method hides the fixture's Names, which takes the
  // database as argument.
  std::vector<std::string> Names() { return FileDbFixture::Names(*shop); }

  XiHandle<XiDbCDM2DatabaseImp> shop = Make();
  // Bound from shop, so it must stay declared after it. This happens before SetUp creates the
  // database.
  XiDbCDM2TableImp& customers = TableOf(*shop, "Customer");
};

TEST_F(XiBrDeltaFileTest, AGroupOfARenameAndAnInsertIsUndoneAndRedoneInTheFile) {
  XiBrDeltaRowGroupImp group(shop.Get());
  // The rename is already in the file when the group receives its record; the same holds for the
  // insert below.
  group.Add(Rename(1, "Ann", "Ada"));
  group.Add(Add(3, "Cid"));
  EXPECT_EQ(Names(), (std::vector<std::string>{"1:Ada", "2:Bob", "3:Cid"}));
  ASSERT_TRUE(group.Undo()) << dbtest::ErrorLine(customers.GetErrorRef());
  EXPECT_EQ(Names(), (std::vector<std::string>{"1:Ann", "2:Bob"}));
  ASSERT_TRUE(group.Redo()) << dbtest::ErrorLine(customers.GetErrorRef());
  EXPECT_EQ(Names(), (std::vector<std::string>{"1:Ada", "2:Bob", "3:Cid"}));
  EXPECT_EQ(shop->GetTransactionLevel(), 0);
}

TEST_F(XiBrDeltaFileTest, AGroupWhoseInsertIsRefusedOnRedoLeavesTheFileAsItWas) {
  XiBrDeltaRowGroupImp group(shop.Get());
  group.Add(Rename(2, "Bob", "Bea"));
  group.Add(Add(3, "Cid"));
  ASSERT_TRUE(group.Undo());
  ASSERT_TRUE(AddCustomers(*shop, {"Dan"})); // takes number 3, so the insert's redo is refused
  EXPECT_FALSE(group.Redo());
  // Bob keeps his name although nothing stood in the way of the rename itself: the refused insert
  // takes the whole group back. Dan, added outside the group, stays.
  EXPECT_EQ(Names(), (std::vector<std::string>{"1:Ann", "2:Bob", "3:Dan"}));
  EXPECT_EQ(shop->GetTransactionLevel(), 0);
}

} // namespace XiBrDeltaTest
