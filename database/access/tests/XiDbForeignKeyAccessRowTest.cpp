// Foreign-key access rows: both directions, the join restriction, following
// the master (with the ranges they open counted), change lists, order
// columns, keys copied between master and row, and the resolution list.
#include "database/access/XiDbForeignKeyAccessRow.h"

#include "core/XiVariableList.h"
#include "database/access/tests/DbAccessSupport.h"
#include "database/model/XiDbUnresolved.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/views/tests/DbViewSupport.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace {

using dbviewtest::CountingTable;

// Only stores the value. Dependents notice nothing until PropagateChange, CollectChanges or a
// similar call is made on an access row.
void Set(const XiDbRow& row, int32_t column, int32_t value) {
  row->ColumnAt(column)->GetValue()->CopyFrom(*XiValue::InitFromLong(value));
}

class XiDbForeignKeyAccessRowTest : public ::testing::Test {
protected:
  XiDbForeignKeyAccessRowTest() {
    customers->Put({7, 70});
    customers->Put({8, 80});
    orders->Put({1, 7, 5});
    orders->Put({2, 8, 6});
    lines->Put({1, 1, 10});
    lines->Put({1, 2, 11});
    lines->Put({2, 1, 20});
  }
  // Orders holds the key to Customers, so this row shows the customer of the current order. Each
  // call makes a new row and enters it among the dependents of the group's first access row, which
  // keeps it alive.
  XiDbAccessRow ParentRow(const char* name = "Buyer") {
    return XiDbAccessRow(new XiDbForeignKeyAccessRowImp(name, group->AccessRowAt(0), buyer));
  }
  // The cast is unchecked and fits only rows built as foreign-key access rows.
  XiDbForeignKeyAccessRowImp& Fk(const XiDbAccessRow& row) { return static_cast<XiDbForeignKeyAccessRowImp&>(*row); }

  dbtest::MessageTexts texts;
  XiHandle<CountingTable> customers{new CountingTable("Customers", {"Code", "Rank"})};
  XiHandle<CountingTable> orders{new CountingTable("Orders", {"Id", "Customer", "Qty"})};
  XiHandle<CountingTable> lines{new CountingTable("Lines", {"OrderId", "LineNo", "Qty"}, 2)};
  // Members are initialised in the order they are declared, so the tables have to stand above the
  // links that join them.
  XiDbForeignKey buyer = dbtest::Link(*orders, {"Customer"}, *customers, "Buyer");
  XiDbForeignKey order = dbtest::Link(*lines, {"OrderId"}, *orders, "Order");
  XiDbRowGroup group{new XiDbRowGroupImp(*orders)};
};

TEST_F(XiDbForeignKeyAccessRowTest, AMasterHoldingTheKeyGivesTheParentDirection) {
  const XiDbAccessRow row = ParentRow("");
  EXPECT_FALSE(Fk(row).IsChildDirection());
  EXPECT_EQ(row->GetTable(), customers.Get());
  EXPECT_TRUE(row->GetName().IsEmpty()); // the parent direction keeps the given name
  EXPECT_EQ(row->GetRelationKind(), 30);
  EXPECT_EQ(row->GetMaster().Get(), group->AccessRowAt(0).Get());
  EXPECT_TRUE(group->AccessRowAt(0)->ContainsDependent(row.Get()));
  EXPECT_TRUE(row->DependsOn(*group->AccessRowAt(0)));
  // Without fixed fields or a condition the restriction is the join condition itself.
  ASSERT_TRUE(Fk(row).GetJoinCondition());
  EXPECT_EQ(row->GetRestriction().Get(), Fk(row).GetJoinCondition().Get());
  row->SetCondition(XiExpr::MakeLiteral(XiValue::InitFromBool(1)));
  // Once a condition is added the join is no longer the whole restriction but its first operand.
  EXPECT_EQ(row->GetRestriction()->GetOperand(0).Get(), Fk(row).GetJoinCondition().Get());
}

TEST_F(XiDbForeignKeyAccessRowTest, AMasterOnTheReferencedTableGivesTheChildrenDirection) {
  // The master stands on Orders, the table this key refers to, so the row runs the other way and
  // shows the lines of the current order.
  const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp("", group->AccessRowAt(0), order));
  EXPECT_TRUE(Fk(row).IsChildDirection());
  EXPECT_EQ(row->GetTable(), lines.Get());
  // Unlike the parent direction above, an empty name is replaced by the name of the table here.
  EXPECT_STREQ(row->GetName().GetText(), "Lines");
  EXPECT_EQ(row->GetRelationKind(), 31);
  EXPECT_EQ(row->GetRow()->GetColumnCount(), 3);
  XiDbSortOrderImp sortOrder;
  // The 1 passed in comes back as the row index of the order column, next to column index 1 for
  // LineNo.
  row->AddOrderColumns(sortOrder, 1);
  ASSERT_EQ(sortOrder.ColumnCount(), 1); // the line number, after the order's key
  EXPECT_EQ(sortOrder.ColumnAt(0)->GetPosition()->GetRowIndex(), 1);
  EXPECT_EQ(sortOrder.ColumnAt(0)->GetPosition()->GetColumnIndex(), 1);
  XiDbSortOrderImp none;
  ParentRow()->AddOrderColumns(none, 1);
  // The key leads to one customer at most, so the parent direction has nothing to sort.
  EXPECT_EQ(none.ColumnCount(), 0);
}

TEST_F(XiDbForeignKeyAccessRowTest, TheRowFollowsItsMasterAndQueriesOnlyWhenTheKeyChanged) {
  const XiDbAccessRow row = ParentRow();
  // A dependent of the row itself, to see whether a change travels on past the row.
  const XiDbAccessRow follower(new dbtest::FollowingRow("Next", lines.Get(), row));
  const XiDbRow main = group->GetMainRow();
  orders->Fill(0, *main);
  group->AccessRowAt(0)->PropagateChange();
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "7/70");
  EXPECT_EQ(customers->log.opens, 1);
  EXPECT_EQ(static_cast<dbtest::FollowingRow&>(*follower).heard, 1);
  Set(main, 2, 99); // not a key column
  group->AccessRowAt(0)->PropagateChange();
  EXPECT_EQ(customers->log.opens, 1); // the key is unchanged: no new range
  // The range is saved but the message is not: the follower hears of the change even though the
  // row kept its record.
  EXPECT_EQ(static_cast<dbtest::FollowingRow&>(*follower).heard, 2);
  orders->Fill(1, *main);
  group->AccessRowAt(0)->PropagateChange();
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "8/80");
  EXPECT_EQ(customers->log.opens, 2);
}

TEST_F(XiDbForeignKeyAccessRowTest, AFixedValueMakesAnUnchangedKeyReadTheRecordAgain) {
  const XiDbAccessRow row = ParentRow();
  // A literal yields its own value object, never the column's: the row re-reads.
  row->AddFixedExpression(customers->FindField("Rank"), XiExprValueImp::Make(XiValue::InitFromLong(70)));
  row->BindValues(*XiResVariableContext(new XiResVariableContextImp()));
  const XiDbRow main = group->GetMainRow();
  orders->Fill(0, *main);
  group->AccessRowAt(0)->PropagateChange();
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "7/70");
  // Only the difference after this point matters, so the first read is taken into the starting
  // value.
  const int32_t opens = customers->log.opens;
  group->AccessRowAt(0)->PropagateChange(); // the key is as it was
  EXPECT_EQ(customers->log.opens, opens + 1);
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "7/70");
}

TEST_F(XiDbForeignKeyAccessRowTest, AKeyThatNoRecordMatchesEmptiesTheRow) {
  const XiDbAccessRow row = ParentRow();
  row->EnsureSavedRow();
  const XiDbRow main = group->GetMainRow();
  orders->Fill(0, *main);
  group->AccessRowAt(0)->PropagateChange();
  // The stored customers are 7 and 8, so 9 finds nothing.
  Set(main, 1, 9);
  group->AccessRowAt(0)->PropagateChange();
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "null/null");
  // The saved row is emptied together with the current one.
  EXPECT_EQ(dbtest::Describe(*row->GetSavedRow()), "null/null");
  // A row that shows no record already keeps its values.
  Set(row->GetRow(), 1, 5);
  Set(main, 1, 10);
  group->AccessRowAt(0)->PropagateChange();
  // Code is null after the failed search, which marks the row as showing no record. The search for
  // 10 fails too, but the 5 in Rank is not cleared a second time.
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "null/5");
}

TEST_F(XiDbForeignKeyAccessRowTest, ChangeListsAreFollowedOnlyForTheMastersKeyColumns) {
  const XiDbAccessRow row = ParentRow();
  const XiDbRow main = group->GetMainRow();
  orders->Fill(0, *main);
  group->AccessRowAt(0)->PropagateChange();
  const int32_t opens = customers->log.opens;
  XiVariableList unrelated;
  unrelated.Append(main->ColumnAt(2)->GetVariable());
  // The customer does change here, yet the list names only Qty. The list decides whether the row
  // reads again, not the value.
  Set(main, 1, 8);
  row->CollectChanges(unrelated);
  EXPECT_EQ(customers->log.opens, opens);
  EXPECT_EQ(unrelated.Count(), 1);
  XiVariableList keyChanged;
  keyChanged.Append(main->ColumnAt(1)->GetVariable());
  row->CollectChanges(keyChanged);
  EXPECT_EQ(customers->log.opens, opens + 1);
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "8/80");
  // Refetch lists the two changed columns; without a saved row every column follows.
  ASSERT_EQ(keyChanged.Count(), 5);
  // Entry 0 is the master's column that started the search, 1 and 2 come from Refetch, and 3 and 4
  // from the pass over all columns: five in all.
  EXPECT_EQ(keyChanged.At(1).Get(), row->GetRow()->ColumnAt(0)->GetVariable().Get());
  EXPECT_EQ(keyChanged.At(4).Get(), row->GetRow()->ColumnAt(1)->GetVariable().Get());
}

TEST_F(XiDbForeignKeyAccessRowTest, KeysMoveBetweenMasterAndRow) {
  const XiDbRowGroup orderGroup(new XiDbRowGroupImp(*orders));
  const XiDbAccessRow child(new XiDbForeignKeyAccessRowImp("Line", orderGroup->AccessRowAt(0), order));
  Set(orderGroup->GetMainRow(), 0, 42);
  const XiResVariableContext context(new XiResVariableContextImp());
  // In the children direction the key flows down, from the order to its new line.
  child->AssignFixedValues(*context);
  EXPECT_EQ(child->GetRow()->ColumnAt(0)->GetValue().AsLong(), 42); // a new line takes its order's key
  const XiDbAccessRow parent = ParentRow();
  Set(parent->GetRow(), 0, 8);
  // In the parent direction it flows up: choosing customer 8 in the row writes 8 into the Customer
  // column of the order.
  parent->CopyKeyToMaster(*context);
  EXPECT_EQ(group->GetMainRow()->ColumnAt(1)->GetValue().AsLong(), 8);
}

TEST_F(XiDbForeignKeyAccessRowTest, ACopiedGroupFollowsItsOwnMaster) {
  const XiDbAccessRow row = ParentRow();
  // ParentRow only ties the row to its master; this makes it a member of the group that is copied
  // next.
  ASSERT_TRUE(group->AddAccessRow(row, XiError()));
  const XiDbRowGroup copy(new XiDbRowGroupImp(*group));
  ASSERT_EQ(copy->AccessRowCount(), 2);
  const XiDbAccessRow& copied = copy->AccessRowAt(1);
  ASSERT_TRUE(copied->IsKindOf(XiDbForeignKeyAccessRowImp::StaticClassId()));
  // The clone has to follow the main row of the copy, otherwise filling that row below would never
  // reach it.
  EXPECT_EQ(copied->GetMaster().Get(), copy->AccessRowAt(0).Get());
  EXPECT_STREQ(copied->GetName().GetText(), "Buyer");
  orders->Fill(1, *copy->GetMainRow());
  copy->AccessRowAt(0)->PropagateChange();
  EXPECT_EQ(dbtest::Describe(*copied->GetRow()), "8/80");
  EXPECT_EQ(dbtest::Describe(*row->GetRow()), "null/null"); // the source group is untouched
}

TEST_F(XiDbForeignKeyAccessRowTest, AWaitingKeyListsTheRowOnceAndItsEndLeavesNoEntry) {
  XiHandle<XiDbUnresolvedDatabaseImp> placeholder(new XiDbUnresolvedDatabaseImp());
  XiHandle<CountingTable> waiting(new CountingTable("Customers", {"Code", "Rank"}, 1, placeholder.Get()));
  ASSERT_TRUE(placeholder->AddTable(XiDbTable(waiting.Get())));
  XiHandle<CountingTable> sales(new CountingTable("Sales", {"Id", "Customer"}));
  const XiDbForeignKey key = dbtest::Link(*sales, {"Customer"}, *waiting, "Buyer");
  const XiDbRowGroup sale(new XiDbRowGroupImp(*sales));
  const int32_t before = XiDbAccessRowImp::PendingCount();
  {
    const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp("Buyer", sale->AccessRowAt(0), key));
    EXPECT_EQ(XiDbAccessRowImp::PendingCount(), before + 1); // its own table and the key's: one entry
    // The master holds a counted handle on the row. Without this call the row would outlive the
    // block and its entry would still be counted.
    sale->AccessRowAt(0)->RemoveDependent(row.Get());
  }
  EXPECT_EQ(XiDbAccessRowImp::PendingCount(), before);
  XiHandle<XiDbDatabaseImp> real(new XiDbDatabaseImp());
  XiHandle<CountingTable> resolved(new CountingTable("Customers", {"Code", "Rank"}, 1, real.Get()));
  ASSERT_TRUE(real->AddTable(XiDbTable(resolved.Get())));
  // A fresh row on the same waiting key. Resolving has to move both the table of the row and the
  // table the key refers to, which the last two checks read separately.
  const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp("Buyer", sale->AccessRowAt(0), key));
  XiDbAccessRowImp::ResolvePendingAccessRows(*placeholder, *real);
  EXPECT_EQ(XiDbAccessRowImp::PendingCount(), before);
  EXPECT_EQ(row->GetTable(), resolved.Get());
  EXPECT_EQ(key->GetReferencedTable(), resolved.Get());
}

} // namespace
