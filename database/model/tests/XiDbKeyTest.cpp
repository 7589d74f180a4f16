// Copies of keys, indexes and foreign keys, sort orders of indexes and the
// links between foreign keys and their tables.
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"

#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

namespace xidbkeytest {

namespace {

using namespace dbtest;

// Builds indexes, keys and foreign keys over two fake tables and checks what is derived from them,
// what a copy takes along and which links are cut when a table or database is destroyed. A new
// fixture is made for each test, with Id alone in parent, and No at position 0 and Customer at
// position 1 in child, so the expected positions follow from the order of the names given to
// MakeTable. Some tests clear the parent or child handle to destroy the table, and then check the
// objects that still pointed to it.
class XiDbKeyTest : public ::testing::Test {
protected:
  MessageTexts texts;
  XiHandle<FakeTable> parent = MakeTable("Customer", {"Id"});
  XiHandle<FakeTable> child = MakeTable("Orders", {"No", "Customer"});
};

TEST_F(XiDbKeyTest, IndexSortOrderNamesTheRowAndTheFieldPositions) {
  XiDbIndex index(new XiDbIndexImp("ByCustomer", false));
  index->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), true)));
  index->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("No"), false)));
  // The order of the index fields decides the columns, not their order in the table. Customer was
  // added first and has position 1 in child, so the first column is (2, 1); No follows as (2, 0).
  // The argument 2 becomes the row of both positions.
  const XiDbSortOrder order = index->MakeSortOrder(2);
  ASSERT_EQ(order->ColumnCount(), 2);
  EXPECT_TRUE(order->ColumnAt(0)->GetPosition()->SamePlace(XiDbArrayPositionImp(2, 1)));
  EXPECT_TRUE(order->ColumnAt(0)->IsDescending());
  EXPECT_TRUE(order->ColumnAt(1)->GetPosition()->SamePlace(XiDbArrayPositionImp(2, 0)));
  EXPECT_FALSE(order->Equals(*child->IndexAt(0)->MakeSortOrder(2)));
  EXPECT_TRUE(order->Equals(*index->MakeSortOrder(2)));
}

TEST_F(XiDbKeyTest, SortOrderKeepsOneColumnPerPosition) {
  XiDbSortOrderImp order;
  order.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  // Same row and position as the column before, only the direction differs. It is dropped because
  // rows that tie on (0, 1) tie there in either direction, so a second column could never decide
  // anything.
  order.AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
  EXPECT_EQ(order.ColumnCount(), 1);
}

TEST_F(XiDbKeyTest, CopiedForeignKeyKeepsItsParentWithoutRegisteringThere) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", nullptr));
  key->SetOwningTable(child.Get());
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), true)));
  key->SetReferencedTable(parent.Get());
  key->SetRules(kCascadeRule, kSetNullRule);
  // SetReferencedTable has entered the key with the parent. The same count after the copy shows
  // that the copy points to the parent without being entered itself.
  ASSERT_EQ(parent->GetReferencingKeyCount(), 1);
  const XiHandle<FakeTable> copyTable(new FakeTable(nullptr));
  // The new table needs its fields before the key is copied, because the copied key has to refer
  // to copyTable's own Customer at position 1 and not to the one in child.
  copyTable->CopyDefinitionFrom(*child);
  const XiDbForeignKey copy = XiDbForeignKeyImp::MakeCopy(*key, *copyTable);
  EXPECT_EQ(copy->GetReferencedTable(), parent.Get());
  EXPECT_TRUE(copy->IsReferencedTableNamed());
  EXPECT_EQ(copy->GetOwningTable(), copyTable.Get());
  EXPECT_EQ(copy->GetDeleteRule(), kCascadeRule);
  EXPECT_EQ(copy->GetUpdateRule(), kSetNullRule);
  // The source field was added as descending and its copy is not: a foreign key's copy takes over
  // the field but not the direction.
  EXPECT_FALSE((*copy->GetFields().SlotAt(0))->IsDescending());
  EXPECT_EQ((*copy->GetFields().SlotAt(0))->GetField().Get(), copyTable->FieldAt(1));
  EXPECT_EQ(parent->GetReferencingKeyCount(), 1);
}

TEST_F(XiDbKeyTest, DestroyedChildClearsTheOwningLinkOfItsKeys) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", parent.Get()));
  key->SetOwningTable(child.Get());
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
  ASSERT_TRUE(child->AddForeignKey(key));
  // Gives up the table while the local handle keeps the key alive. The key's owning link is a
  // plain pointer, so the dying table has to reset it or it would dangle.
  child.Clear();
  EXPECT_EQ(key->GetOwningTable(), nullptr);
}

TEST_F(XiDbKeyTest, DestroyedParentIsForgottenByTheKeysAndSets) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", nullptr));
  key->SetReferencedTable(parent.Get());
  const XiDbSet set(new XiDbSetImp("Link", parent.Get(), child.Get()));
  ASSERT_TRUE(parent->AddSet(set));
  // The dying parent must reach both the key that refers to it and the set that names it. Only the
  // side that died is reset: the set still names child as its second table.
  parent.Clear();
  EXPECT_EQ(key->GetReferencedTable(), nullptr);
  EXPECT_EQ(set->GetFirstTable(), nullptr);
  EXPECT_EQ(set->GetSecondTable(), child.Get());
}

TEST_F(XiDbKeyTest, TableOutlivingItsDatabaseKeepsNoPointerToIt) {
  XiDbDatabase database(new XiDbDatabaseImp());
  const XiHandle<FakeTable> table = MakeTable("Kept", {"Id"}, database.Get());
  ASSERT_TRUE(database->AddTable(XiDbTable(table.Get())));
  database->SetWriteProtected(true);
  EXPECT_TRUE(table->IsWriteProtected());
  // The table survives through the handle held here. It takes its write protection from the
  // database, so once its pointer is null the answer falls back to false.
  database.Clear();
  EXPECT_EQ(table->GetDatabase(), nullptr);
  EXPECT_FALSE(table->IsWriteProtected());
}

TEST_F(XiDbKeyTest, KeptRowGroupDoesNotKeepBothTablesAlive) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", nullptr));
  key->SetOwningTable(child.Get());
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
  key->SetReferencedTable(parent.Get());
  ASSERT_TRUE(child->AddForeignKey(key));
  // Asking for the row group makes it and leaves the key holding it. Ownership then runs from
  // child to key to row group to parent; a counted link from the parent back to child would close
  // a ring and neither table would be freed.
  ASSERT_TRUE(key->GetReferencedRowGroup());
  key.Clear();
  parent.Clear(); // still held by the row group
  child.Clear();  // drops the row group, and with it the parent (the leak check sees the rest)
}

TEST_F(XiDbKeyTest, ReferencedRowGroupIsMadeOnceOverTheParent) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", parent.Get()));
  const XiDbRowGroup group = key->GetReferencedRowGroup();
  ASSERT_TRUE(group);
  EXPECT_EQ(group->GetMainTable(), parent.Get());
  EXPECT_EQ(key->GetReferencedRowGroup().Get(), group.Get());
  // Without a referenced table there is nothing to build the group over, and the handle comes back
  // empty, so callers have to test it.
  EXPECT_FALSE(XiDbForeignKey(new XiDbForeignKeyImp("None", nullptr))->GetReferencedRowGroup());
}

TEST_F(XiDbKeyTest, AccessRowJoinConditionPutsTheParentFirst) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", parent.Get()));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
  const XiDbAccessRow parentRow(new XiDbAccessRowImp(XiString(), parent.Get()));
  const XiDbAccessRow childRow(new XiDbAccessRowImp(XiString(), child.Get()));
  const XiExpr condition = key->MakeAccessRowJoinCondition(*parentRow, *childRow);
  ASSERT_TRUE(condition);
  const XiExprContext context(new XiExprContextImp(1));
  // The condition was built before any value was set, so it must read the columns at evaluation.
  // Only the parent's column holds 3 at this point, which proves that operand 0 is the parent's.
  parentRow->GetRow()->GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(3));
  EXPECT_EQ(condition->GetOperand(0)->Evaluate(*context).AsLong(), 3);
  childRow->GetRow()->GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromLong(3));
  EXPECT_TRUE(condition->Evaluate(*context).AsBool());
}

TEST_F(XiDbKeyTest, MissingParentTextOfSeveralFieldsNamesTheKey) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Pair", parent.Get()));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("No"), false)));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
  // With two fields in the key no single one can stand for the missing parent, so the text carries
  // the key's name.
  EXPECT_EQ(key->GetMissingParentText(*XiDbRowImp::MakeForTable(*child)), "2052 Pair");
}

TEST_F(XiDbKeyTest, KeyCopyNamesTheNewTablesFields) {
  XiDbKey key(new XiDbKeyImp("Alt", true));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), true)));
  key->SetSequential(true);
  const XiHandle<FakeTable> copyTable(new FakeTable(nullptr));
  copyTable->CopyDefinitionFrom(*child);
  const XiDbKey copy = XiDbKeyImp::MakeCopy(*key, *copyTable);
  EXPECT_TRUE(copy->IsAlternate());
  EXPECT_TRUE(copy->IsSequential());
  // Compares pointers: Customer has position 1 in both tables, but the copy must hold the field
  // object of copyTable.
  EXPECT_EQ(copy->FieldAt(0), copyTable->FieldAt(1));
}

TEST_F(XiDbKeyTest, DomainDefinitionGivesNameTypeAndSizes) {
  Definitions defs;
  const XiErrorGroup sink = NewGroup();
  const XiResource reader = defs.ReaderOn(
      defs.Composite(2039, {defs.Name(2011, "Code"), defs.Keyword(2012, 2000), defs.Short(2013, 8),
                            defs.Bool(2016, false), defs.Composite(2400, {defs.Name(2011, "rule")})}),
      XiError(sink.Get()));
  const XiDbDomain domain = XiDbDomainImp::ReadFrom(*reader);
  EXPECT_EQ(domain->GetName(), "Code");
  EXPECT_EQ(domain->GetTypeCode(), XiTypeCode::String);
  EXPECT_EQ(domain->GetLength(), 8);
  EXPECT_FALSE(domain->GetStartsNull());
  // No validation kind reads 2400: the element is not a domain's.
  ASSERT_EQ(sink->EntryCount(), 1);
  // The element that was not read costs one entry; the values checked above are still in the
  // domain.
  EXPECT_EQ(sink->EntryAt(0)->GetCode(), 101);
  XiString text;
  // The result tells whether there is a format at all. The definition gave none, so it stays false
  // until SetTextForm supplies one.
  EXPECT_FALSE(domain->GetFormatText(text));
  domain->SetTextForm("0000");
  EXPECT_TRUE(domain->GetFormatText(text));
  EXPECT_EQ(text, "0000");
}

} // namespace

}  // namespace xidbkeytest
