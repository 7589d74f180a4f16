// Placeholder databases: read from a kind-7 definition, they hold whole table
// definitions but never open and never read or write a record; foreign keys
// move to the real database's tables when the placeholder is replaced.
#include "database/model/XiDbUnresolved.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/tests/DbStoreSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xidbunresolvedtest {

namespace {

using namespace dbtest;

constexpr int32_t kPlaceholderKind = 7;
// The same number serves twice: as the composite that defines a table, and inside a foreign key as
// the name of the referenced table.
constexpr int32_t kTableElement = 2033;

class XiDbUnresolvedTest : public ::testing::Test {
protected:
  // The kinds and both stored name lists are static, so they outlast a test. They are cleared here
  // and again in the destructor, and the placeholder kind is registered after the clearing that
  // would remove it.
  XiDbUnresolvedTest() {
    ClearDatabaseKinds();
    RegisterUnresolvedDatabaseKind(kPlaceholderKind);
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }
  ~XiDbUnresolvedTest() override {
    ClearDatabaseKinds();
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }

  // The elements come in the order name, the fields Id and Ref, the optional primary key, then the
  // extras. A foreign key passed as an extra thus follows the field Ref that it uses.
  XiResNode Table(const char* name, std::vector<XiResNode> more, bool keyed = true) {
    std::vector<XiResNode> children{defs.Name(2011, name), FieldElement(defs, "Id"), FieldElement(defs, "Ref")};
    if (keyed)
      children.push_back(KeyElement(defs, {"Id"}));
    for (XiResNode& node : more)
      children.push_back(node);
    return defs.Composite(kTableElement, children);
  }
  XiResNode ForeignKey(const char* table) {
    return defs.Composite(2042, {defs.Name(2011, "Link"), defs.Name(2026, "Ref"), defs.Name(2033, table)});
  }
  XiDbDatabase Read(std::vector<XiResNode> children, const char* name = "") {
    // Errors met by the reader go to sink, while errors of the finished database go to its own
    // error object. Tests have to look in the right one of the two.
    const XiResource reader = defs.ReaderOn(defs.Composite(3000, std::move(children)), XiError(sink.Get()));
    return MakeDatabase(kPlaceholderKind, *reader, context.Get(), 0, name);
  }

  MessageTexts texts;
  Definitions defs;
  XiErrorGroup sink = NewGroup();
  XiDbContext context{new XiDbContextImp()};
};

TEST_F(XiDbUnresolvedTest, DefinitionKeepsTheFirstTableOfANameAndNeedsNoPrimaryKey) {
  const XiDbDatabase database =
      Read({defs.Name(2011, "Sales"), Table("Customer", {}), Table("CUSTOMER", {}), Table("Loose", {}, false)});
  ASSERT_TRUE(database);
  EXPECT_TRUE(database->IsKindOf(XiDbUnresolvedDatabaseImp::StaticClassId()));
  EXPECT_EQ(database->GetName(), "Sales");
  // Four elements give two tables: names are compared without regard to case, so CUSTOMER is
  // dropped as a second Customer, and Loose moves up to index 1. Neither the duplicate nor the
  // missing key is reported.
  ASSERT_EQ(database->GetTableCount(), 2);
  EXPECT_EQ(database->TableAt(0)->GetName(), "Customer");
  EXPECT_EQ(database->TableAt(0)->GetFieldCount(), 2);
  EXPECT_TRUE(database->TableAt(0)->HasQueryEngine());
  EXPECT_FALSE(database->TableAt(1)->GetPrimaryKey());
  EXPECT_TRUE(Entries(sink).empty());
  // Making the database also enters it in the context that was passed in.
  EXPECT_EQ(context->GetDatabaseCount(), 1);
  EXPECT_EQ(context->DatabaseAt(0).Get(), database.Get());
}

TEST_F(XiDbUnresolvedTest, GivenNameReplacesTheDefinedOne) {
  const XiDbDatabase database = Read({defs.Name(2011, "Sales")}, "Shop");
  EXPECT_EQ(database->GetName(), "Shop");
  EXPECT_EQ(database->GetDefinitionName(), "Sales");
}

TEST_F(XiDbUnresolvedTest, ForeignKeysBetweenPlaceholderTablesAreLinked) {
  // Order is read before the table it refers to, so the link cannot be made on the spot. It waits
  // until Customer is known.
  const XiDbDatabase database = Read({Table("Order", {ForeignKey("Customer")}), Table("Customer", {})});
  const XiDbTable order = database->FindTable("Order");
  ASSERT_EQ(order->GetForeignKeyCount(), 1);
  EXPECT_EQ(order->ForeignKeyAt(0)->GetReferencedTable(), database->FindTable("Customer").Get());
  EXPECT_TRUE(Entries(sink).empty());
}

TEST_F(XiDbUnresolvedTest, ForeignKeyToATableNeverDefinedIsReportedOnceTheDefinitionIsRead) {
  const XiDbDatabase database = Read({Table("Order", {ForeignKey("Nowhere")})});
  EXPECT_EQ(ErrorLine(database->GetErrorRef()), "101: 2083 Link Nowhere");
  // A key whose table never turns up is reported and then no longer waits, so nothing is left
  // pending.
  EXPECT_EQ(database->GetPendingCount(), 0);
}

TEST_F(XiDbUnresolvedTest, UnknownElementIsReported) {
  (void)Read({defs.Composite(4444, {})});
  ASSERT_EQ(Entries(sink).size(), 1u);
}

TEST_F(XiDbUnresolvedTest, PlaceholderNeverOpens) {
  const XiDbDatabase database = Read({Table("Customer", {})});
  // Closing a database that was never open counts as success.
  EXPECT_TRUE(database->Close(false));
  EXPECT_FALSE(database->Open("sales", "", "", ""));
  EXPECT_EQ(ErrorLine(database->GetErrorRef()), "106: 2144");
  // Clearing first proves that Create reports the error itself; otherwise the one left by Open
  // would satisfy the check.
  database->GetErrorRef()->Clear();
  EXPECT_FALSE(database->Create("sales", "", "", ""));
  EXPECT_EQ(ErrorLine(database->GetErrorRef()), "106: 2144");
  EXPECT_FALSE(database->IsOpen());
}

TEST_F(XiDbUnresolvedTest, RangesReadNothingAndSayWhy) {
  const XiDbDatabase database = Read({Table("Customer", {})});
  XiDbTableImp& table = *database->FindTable("Customer");
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = table.MakeRange(arguments);
  ASSERT_TRUE(range);
  // The answer is -1 and not 0, because 0 would claim an empty range. Counting raises no error,
  // unlike the reads below.
  EXPECT_EQ(range->Count(false), -1);
  EXPECT_FALSE(table.GetErrorRef()->HasError());
  EXPECT_TRUE(range->HasResidualCondition());
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  // Even a row compared with itself is not comparable here, so callers cannot rely on an order of
  // rows.
  EXPECT_EQ(range->CompareRows(*row, *row), kNotComparable);
  using Read = bool (*)(XiDbRangeImp&, XiDbRowImp&);
  // Lambdas without captures convert to plain function pointers, which lets the seven ways of
  // reading share one set of checks.
  const Read reads[] = {
      [](XiDbRangeImp& r, XiDbRowImp& target) { return r.First(target); },
      [](XiDbRangeImp& r, XiDbRowImp& target) { return r.Next(target); },
      [](XiDbRangeImp& r, XiDbRowImp& target) { return r.Last(target); },
      [](XiDbRangeImp& r, XiDbRowImp& target) { return r.Previous(target); },
      [](XiDbRangeImp& r, XiDbRowImp& target) { return r.Seek(target, 0); },
      [](XiDbRangeImp& r, XiDbRowImp& target) { return r.GoTo(0, target); },
      [](XiDbRangeImp& r, XiDbRowImp& target) { return r.SeekNearest(target, 0); },
  };
  for (const Read read : reads) {
    // Each failed read reports to the table and to the database. Both are cleared on each pass so
    // that an error from the previous read cannot pass for a new one.
    table.GetErrorRef()->Clear();
    database->GetErrorRef()->Clear();
    EXPECT_FALSE(read(*range, *row));
    EXPECT_EQ(ErrorLine(table.GetErrorRef()), "210: 2144");
    EXPECT_EQ(ErrorLine(database->GetErrorRef()), "210: 2144");
  }
}

TEST_F(XiDbUnresolvedTest, WritesFailWithoutAReportOfTheirOwn) {
  const XiDbDatabase database = Read({Table("Customer", {})});
  XiDbTableImp& table = *database->FindTable("Customer");
  const XiDbRow row = XiDbRowImp::MakeForTable(table);
  row->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromLong(1));
  row->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromLong(2));
  // Logging needs an open transaction. Without one the count of 0 below would hold in any case and
  // prove nothing about the failed writes.
  ASSERT_TRUE(database->BeginTransaction(false));
  EXPECT_FALSE(table.InsertRow(*row, false));
  EXPECT_FALSE(table.DeleteRow(*row, XiHandleBase()));
  EXPECT_FALSE(table.GetErrorRef()->HasError());
  EXPECT_EQ(database->GetLoggedCount(), 0);
}

// Moving foreign keys to the real database --------------------------------------------------

class XiDbRebindTest : public XiDbUnresolvedTest {
protected:
  XiDbRebindTest() {
    placeholder = Read({Table("Customer", {}), Table("Order", {ForeignKey("Customer")})});
    // The handle keeps the key alive on its own, so a test can drop the placeholder and go on
    // using the key.
    key = placeholder->FindTable("Order")->ForeignKeyAt(0);
    real = XiDbDatabase(new XiDbDatabaseImp());
    // The real tables carry the same names as the placeholder's, since tables and fields are
    // matched by name. They have no foreign key of their own.
    realCustomer = MakeStoredTable("Customer", {"Id"}, real.Get(), nullptr);
    realOrder = MakeStoredTable("Order", {"Id", "Ref"}, real.Get(), nullptr);
  }

  XiDbDatabase placeholder;
  XiDbForeignKey key;
  XiDbDatabase real;
  XiHandle<StoredTable> realCustomer;
  XiHandle<StoredTable> realOrder;
};

TEST_F(XiDbRebindTest, KeyFollowsBothTablesToTheRealDatabase) {
  // The row group is fetched before the move so that the later check shows it has not stayed with
  // the placeholder's Customer.
  ASSERT_TRUE(key->GetReferencedRowGroup());
  EXPECT_TRUE(key->RebindToDatabase(*placeholder, *real));
  EXPECT_EQ(key->GetReferencedTable(), realCustomer.Get());
  EXPECT_EQ(key->GetOwningTable(), realOrder.Get());
  // The key's column must point to the Ref field of the real Order. The placeholder's field goes
  // away with its table.
  EXPECT_EQ(key->GetFields().SlotAt(0)->Get()->GetField().Get(), realOrder->FindField("Ref").Get());
  EXPECT_FALSE(key->GetFields().SlotAt(0)->Get()->IsDescending());
  EXPECT_EQ(key->GetReferencedRowGroup()->GetMainTable(), realCustomer.Get());
  EXPECT_EQ(realCustomer->GetReferencingKeyCount(), 0); // linked directly
  // The placeholder's tables go, and the moved key keeps its new owner.
  placeholder = XiDbDatabase();
  EXPECT_EQ(key->GetOwningTable(), realOrder.Get());
}

TEST_F(XiDbRebindTest, KeyLeftOnAPlaceholderAnswersFalse) {
  const XiDbDatabase other = Read({Table("Customer", {}), Table("Order", {})});
  // The links do move to the other database's tables, but that one is a placeholder too. False
  // therefore means "not yet on a real database", not "nothing changed".
  EXPECT_FALSE(key->RebindToDatabase(*placeholder, *other));
  EXPECT_EQ(key->GetReferencedTable(), other->FindTable("Customer").Get());
}

TEST_F(XiDbRebindTest, TableMissingInTheRealDatabaseKeepsItsLink) {
  const XiDbDatabase partial(new XiDbDatabaseImp());
  const XiHandle<StoredTable> customer = MakeStoredTable("Customer", {"Id"}, partial.Get(), nullptr);
  XiDbTableImp* oldOwner = key->GetOwningTable();
  // The two ends move independently. Customer exists in the new database and is relinked, Order
  // does not and keeps its old owner, and the half-moved key answers false.
  EXPECT_FALSE(key->RebindToDatabase(*placeholder, *partial));
  EXPECT_EQ(key->GetReferencedTable(), customer.Get());
  EXPECT_EQ(key->GetOwningTable(), oldOwner);
}

TEST_F(XiDbRebindTest, KeyOfAnotherDatabaseStaysWhereItIs) {
  XiDbTableImp* parent = key->GetReferencedTable();
  EXPECT_FALSE(key->RebindToDatabase(*real, *real)); // its tables are the placeholder's, not the real one's
  EXPECT_EQ(key->GetReferencedTable(), parent);
}

TEST_F(XiDbRebindTest, TrackedPointersMoveToTheRealDatabase) {
  TrackedPointer<XiDbDatabaseImp> pointer(placeholder.Get());
  // Holders of a tracked pointer to the placeholder need no update of their own: redirecting its
  // list switches them to the real database.
  placeholder->RedirectAll(real.Get());
  EXPECT_EQ(pointer.Get(), real.Get());
}

} // namespace

}  // namespace xidbunresolvedtest
