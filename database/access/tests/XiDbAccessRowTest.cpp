/*
 * Exercises the plain access row: naming, the restriction built from fixed values and a condition,
 * copying, column selection, filling from other rows, telling dependents and moving to a resolved
 * database. The tests build rows over small tables from the fixture, or over the stored record of
 * StoredOrders when a value has to be read by key. Results are mostly compared through Describe,
 * which joins the column values with slashes, so 4/5/6 stands for Id 4, A 5 and B 6.
 */
#include "database/access/XiDbAccessRow.h"

#include "database/access/tests/DbAccessSupport.h"
#include "database/model/XiDbUnresolved.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

namespace xidbaccessrowtest {

namespace {

using namespace dbtest;

class XiDbAccessRowTest : public ::testing::Test {
protected:
  XiDbAccessRowTest() { XiResExprParserImp::InstallAsNameResolver(); }
  // The resolver maker is set outside the fixture and would outlive it, so it is reset here for
  // the tests that run next.
  ~XiDbAccessRowTest() override { SetNameResolverMaker(nullptr); }

  // An empty name makes the row take the name of its table.
  XiDbAccessRow Row(XiDbTableImp* table, const char* name = "") {
    return XiDbAccessRow(new XiDbAccessRowImp(name, table));
  }

  MessageTexts texts;
  XiHandle<FakeTable> orders = MakeTable("Orders", {"Id", "A", "B"});
};

//! A stored table "Orders" (Id, A, B) keyed by Id that holds the record 4/5/6.
struct StoredOrders {
  StoredOrders() {
    for (const char* field : {"Id", "A", "B"})
      EXPECT_TRUE(table->AddField(Field(field), true));
    EXPECT_TRUE(table->AddKey(PrimaryKey(*table, {"Id"})));
    table->Put({"4", "5", "6"});
  }
  //! A row of the table that selects B alone.
  XiDbAccessRow SelectingB() {
    // Column 0 of this row is Id although only B is asked for: the key comes along, and the tests
    // that read again by key set it there.
    const XiDbAccessRow selected(new XiDbAccessRowImp("", table.Get()));
    selected->AddSelectedField(table->FindField("B"));
    return selected;
  }

  // The order of the members matters: the table is constructed with the database and the call log,
  // so both must exist before it and are destroyed after it.
  Calls calls;
  XiHandle<SelectingDatabase> database{new SelectingDatabase()};
  XiHandle<StoredTable> table{new StoredTable("Orders", database.Get(), &calls)};
};

TEST_F(XiDbAccessRowTest, AnEmptyNameBecomesTheTablesAndQualifiesTheColumns) {
  const XiDbAccessRow row = Row(orders.Get());
  EXPECT_STREQ(row->GetName().GetText(), "Orders");
  ASSERT_EQ(row->GetRow()->GetColumnCount(), 3);
  EXPECT_STREQ(row->GetRow()->ColumnAt(1)->GetVariable()->GetDeclaredName().GetText(), "Orders.A");
  // Renaming also requalifies the columns the row already has, so Orders.A turns into o.A.
  EXPECT_TRUE(row->SetName("o"));
  EXPECT_STREQ(row->GetRow()->ColumnAt(1)->GetVariable()->GetDeclaredName().GetText(), "o.A");
  // A row built without a name or a table refuses a new name.
  EXPECT_FALSE(XiDbAccessRowImp().SetName("x"));
}

TEST_F(XiDbAccessRowTest, RestrictionComparesTheBoundFixedValuesThenTheCondition) {
  const XiDbAccessRow row = Row(orders.Get());
  EXPECT_FALSE(row->GetRestriction());
  EXPECT_TRUE(row->GetRestrictionText().IsEmpty());

  XiResVariableContextImp scope;
  row->AddFixedExpression(orders->FindField("A"), XiExprIdentifierImp::Make("missing"));
  row->AddFixedExpression(orders->FindField("B"), XiExprValueImp::Make(LongValue(5)));
  row->BindValues(scope);
  ASSERT_EQ(row->FixedValueCount(), 2);
  EXPECT_FALSE(row->FixedValueAt(0)); // an unbound value keeps its place, empty
  // One of the two fixed values is empty and there is no condition, so a single comparison remains
  // and is returned as it is, without an And around it.
  const XiExpr single = row->GetRestriction();
  ASSERT_TRUE(single);
  EXPECT_EQ(single->GetOperator(), XiExprOperator::Equal);
  // Identity is checked, not equality: the comparison holds the bound expression of the row
  // itself.
  EXPECT_EQ(single->GetOperand(1).Get(), row->FixedValueAt(1).Get());

  const XiExpr extra = XiExprValueImp::Make(XiValue::InitFromBool(1));
  row->SetCondition(extra);
  const XiExpr both = row->GetRestriction();
  ASSERT_EQ(both->GetOperator(), XiExprOperator::And);
  // The fixed values come first and the condition second; the operands are read by position here.
  EXPECT_EQ(both->GetOperand(0)->GetOperator(), XiExprOperator::Equal);
  EXPECT_EQ(both->GetOperand(1).Get(), extra.Get());
  EXPECT_FALSE(row->GetRestrictionText().IsEmpty());
}

TEST_F(XiDbAccessRowTest, FixedValuesAreEvaluatedIntoTheirColumns) {
  const XiDbAccessRow row = Row(orders.Get());
  XiResVariableContextImp scope;
  row->AddFixedExpression(orders->FindField("B"), XiExprValueImp::Make(LongValue(7)));
  row->BindValues(scope);
  // BindValues has to run first, since it turns the fixed expressions into the values evaluated
  // here. Only B has one, so Id and A stay null.
  row->AssignFixedValues(scope);
  EXPECT_EQ(Describe(*row->GetRow()), "null/null/7");
}

TEST_F(XiDbAccessRowTest, ACopyTakesTheCurrentValuesAsSavedAndEitherValuesOrArguments) {
  const XiDbAccessRow row = Row(orders.Get());
  SetLong(*row->GetRow(), 0, "1");
  row->EnsureSavedRow();
  SetLong(*row->GetRow(), 0, "2");
  row->AddFixedExpression(orders->FindField("B"), XiExprValueImp::Make(LongValue(5)));

  const XiDbAccessRow unbound(new XiDbAccessRowImp(*row));
  // The source has 1 saved and 2 current. The copy's saved row starts from the current value,
  // hence 2 and not 1.
  EXPECT_EQ(Describe(*unbound->GetSavedRow()), "2/null/null");
  EXPECT_EQ(unbound->FixedArgumentCount(), 1);
  // Before binding there are only arguments to copy. After BindValues the copy takes the bound
  // values instead and leaves the arguments out, so a copy never carries both here.
  EXPECT_EQ(unbound->FixedValueCount(), 0);
  EXPECT_EQ(unbound->DependentCount(), 0);

  XiResVariableContextImp scope;
  row->BindValues(scope);
  const XiDbAccessRow bound(new XiDbAccessRowImp(*row));
  EXPECT_EQ(bound->FixedValueCount(), 1);
  EXPECT_EQ(bound->FixedArgumentCount(), 0);
  // The bound expression is shared between the row and its copy, not duplicated.
  EXPECT_EQ(bound->FixedValueAt(0).Get(), row->FixedValueAt(0).Get());
}

TEST_F(XiDbAccessRowTest, ACopyKeepsTheDefinitionsSettings) {
  const XiDbAccessRow row = Row(orders.Get(), "Ord");
  EXPECT_FALSE(row->GetClearOnVanish());
  row->SetClearOnVanish(true);
  row->SetLabel("Order");
  const XiDbAccessRow copy(new XiDbAccessRowImp(*row));
  EXPECT_TRUE(copy->GetClearOnVanish());
  EXPECT_STREQ(copy->GetLabel().GetText(), "Order");
  row->SetClearOnVanish(false);
  EXPECT_FALSE(XiDbAccessRow(new XiDbAccessRowImp(*row))->GetClearOnVanish());
}

TEST_F(XiDbAccessRowTest, ColumnsAreSelectedOnlyWhereTheDatabaseSelectsThem) {
  const XiDbAccessRow plain = Row(orders.Get());
  plain->AddSelectedField(orders->FindField("B"));
  EXPECT_FALSE(plain->HasSelectedFields());
  // Without a selection a table position maps to itself, unchecked: 7 comes back as 7 although the
  // table has three columns.
  EXPECT_EQ(plain->SelectedFieldPosition(7), 7);

  XiHandle<SelectingDatabase> database(new SelectingDatabase());
  XiHandle<FakeTable> table = MakeTable("Orders", {"Id", "A", "B"}, database.Get());
  const XiDbAccessRow row = Row(table.Get());
  row->AddSelectedField(table->FindField("B"));
  row->AddSelectedField(table->FindField("Id"));
  ASSERT_EQ(row->SelectedFieldCount(), 2);
  EXPECT_EQ(row->GetRow()->GetColumnCount(), 2);
  EXPECT_EQ(row->GetTableRow()->GetColumnCount(), 3);
  // B was selected before Id, yet the selection follows the order of the table: Id (0) is at 0, B
  // (2) at 1, and A (1), which is not selected, gives -1.
  EXPECT_EQ(row->SelectedFieldPosition(0), 0);
  EXPECT_EQ(row->SelectedFieldPosition(2), 1);
  EXPECT_EQ(row->SelectedFieldPosition(1), -1);

  // A full table row fills the selection by field.
  const XiDbRow full = XiDbRowImp::MakeForTable(*table);
  SetLong(*full, 0, "4");
  SetLong(*full, 2, "9");
  row->SetRowValues(*full);
  // The 9 moves from position 2 of the full row to position 1 of the selection, and the null in A
  // has no place to go.
  EXPECT_EQ(Describe(*row->GetRow()), "4/9");

  // A copy selects again over the copied selection and keeps its values.
  const XiDbAccessRow copy(new XiDbAccessRowImp(*row));
  ASSERT_EQ(copy->SelectedFieldCount(), 2);
  EXPECT_EQ(Describe(*copy->GetRow()), "4/9");
  EXPECT_EQ(copy->SelectedFieldPosition(2), 1);
}

TEST_F(XiDbAccessRowTest, RowsOfAnotherLayoutFillSameNamedColumnsAndClearTheRest) {
  const XiDbAccessRow row = Row(orders.Get());
  SetLong(*row->GetRow(), 1, "3");
  XiHandle<FakeTable> other = MakeTable("Other", {"B", "Id"});
  const XiDbRow source = XiDbRowImp::MakeForTable(*other);
  SetLong(*source, 0, "8");
  SetLong(*source, 1, "6");
  row->SetRowValues(*source);
  // Id and B are matched by name although the source holds them in the opposite order. A held 3,
  // has no counterpart there and ends as null.
  EXPECT_EQ(Describe(*row->GetRow()), "6/null/8");
}

TEST_F(XiDbAccessRowTest, ASelectedRowIsReadAgainByKeyForAFullRow) {
  StoredOrders stored;
  const XiDbAccessRow selected = stored.SelectingB();
  SetLong(*selected->GetRow(), 0, "4");
  const XiDbAccessRow full = Row(stored.table.Get());
  // The selected row has no column A and its B is still null, so 5 and 6 can only come from the
  // stored record with key 4.
  full->AssignFrom(*selected);
  EXPECT_EQ(Describe(*full->GetRow()), "4/5/6");
}

TEST_F(XiDbAccessRowTest, AKeyThatIsNotFoundLeavesTheOtherValuesOfAFullRow) {
  StoredOrders stored;
  const XiDbAccessRow selected = stored.SelectingB();
  SetLong(*selected->GetRow(), 0, "9");
  const XiDbAccessRow full = Row(stored.table.Get());
  for (int32_t column = 0; column < 3; ++column)
    SetLong(*full->GetRow(), column, "7");
  full->AssignFrom(*selected);
  // The key 9 is taken over, but no record has it, so A and B keep the 7 they held before.
  EXPECT_EQ(Describe(*full->GetRow()), "9/7/7");
}

TEST_F(XiDbAccessRowTest, CompatibleRowsShareTheTableOrTheColumnTypes) {
  XiHandle<FakeTable> same = MakeTable("Same", {"X", "Y", "Z"});
  XiHandle<FakeTable> shorter = MakeTable("Short", {"X"});
  EXPECT_TRUE(Row(orders.Get())->IsCompatibleWith(*Row(orders.Get())));
  // A different table with different column names is still compatible, because only the column
  // types are compared.
  EXPECT_TRUE(Row(orders.Get())->IsCompatibleWith(*Row(same.Get())));
  EXPECT_FALSE(Row(orders.Get())->IsCompatibleWith(*Row(shorter.Get())));
}

TEST_F(XiDbAccessRowTest, PropagationSkipsOnlyTheDependentsOnTablesOfTheClassInTheDatabase) {
  XiDbDatabaseImp database;
  XiHandle<FakeTable> mine = MakeTable("Mine", {"Id"}, &database);
  XiHandle<FakeTable> elsewhere = MakeTable("Elsewhere", {"Id"});
  const XiDbAccessRow master = Row(orders.Get());
  XiHandle<FollowingRow> skipped(new FollowingRow("a", mine.Get(), master));
  XiHandle<FollowingRow> other(new FollowingRow("b", elsewhere.Get(), master));
  XiHandle<FollowingRow> loose(new FollowingRow("c", nullptr, master));
  // Both conditions must hold for a dependent to be skipped. The table of "a" is a FakeTable in
  // this database; that of "b" has the class but was made without the database, and "c" has no
  // table at all.
  master->PropagateChangeExcept(&database, FakeTable::StaticClassId());
  EXPECT_EQ(skipped->heard, 0);
  EXPECT_EQ(other->heard, 1);
  EXPECT_EQ(loose->heard, 1);
  master->PropagateChange();
  EXPECT_EQ(skipped->heard, 1);
  EXPECT_TRUE(master->ContainsDependent(other.Get()));
  master->RemoveDependent(other.Get());
  EXPECT_FALSE(master->ContainsDependent(other.Get()));
  EXPECT_EQ(master->DependentCount(), 2);
}

TEST_F(XiDbAccessRowTest, PendingRowsMoveToTheResolvedDatabasesTables) {
  XiHandle<XiDbUnresolvedDatabaseImp> placeholder(new XiDbUnresolvedDatabaseImp());
  XiHandle<XiDbDatabaseImp> real(new XiDbDatabaseImp());
  XiHandle<FakeTable> waiting = MakeTable("Orders", {"Id"}, placeholder.Get());
  XiHandle<FakeTable> target = MakeTable("Orders", {"Id"}, real.Get());
  ASSERT_TRUE(placeholder->AddTable(XiDbTable(waiting.Get())));
  ASSERT_TRUE(real->AddTable(XiDbTable(target.Get())));
  // The count is static and may already hold entries of other rows, so the test works with
  // differences from this starting value.
  const int32_t before = XiDbAccessRowImp::PendingCount();
  {
    const XiDbAccessRow first = Row(waiting.Get());
    // A second row on the same table shows that resolving moves each waiting row and not just the
    // first one found.
    const XiDbAccessRow second = Row(waiting.Get());
    EXPECT_EQ(XiDbAccessRowImp::PendingCount(), before + 2);
    XiDbAccessRowImp::ResolvePendingAccessRows(*placeholder, *real);
    EXPECT_EQ(XiDbAccessRowImp::PendingCount(), before);
    EXPECT_EQ(first->GetTable(), target.Get());
    EXPECT_EQ(second->GetTable(), target.Get());
  }
  {
    // This row reaches the end of its life while it still waits, and the count has to drop with
    // it.
    const XiDbAccessRow dying = Row(waiting.Get());
    EXPECT_EQ(XiDbAccessRowImp::PendingCount(), before + 1);
  }
  EXPECT_EQ(XiDbAccessRowImp::PendingCount(), before);
}

TEST_F(XiDbAccessRowTest, ANewTableRenewsTheRowAndTheSavedRow) {
  const XiDbAccessRow row = Row(orders.Get(), "o");
  row->EnsureSavedRow();
  XiHandle<FakeTable> other = MakeTable("Other", {"X"});
  // This address is only compared later and never followed, since SetTable may end the old row.
  const XiDbRowImp* before = row->GetRow().Get();
  row->SetTable(other.Get());
  EXPECT_NE(row->GetRow().Get(), before);
  EXPECT_EQ(row->GetRow()->GetColumnCount(), 1);
  EXPECT_EQ(row->GetSavedRow()->GetColumnCount(), 1);
  EXPECT_STREQ(row->GetRow()->ColumnAt(0)->GetVariable()->GetDeclaredName().GetText(), "o.X");
}

TEST_F(XiDbAccessRowTest, SavedValuesAreTakenOverAndRestored) {
  const XiDbAccessRow source = Row(orders.Get());
  SetLong(*source->GetRow(), 0, "1");
  source->EnsureSavedRow();
  SetLong(*source->GetRow(), 0, "2");
  const XiDbAccessRow target = Row(orders.Get());
  target->EnsureSavedRow();
  target->AssignSavedFrom(*source);
  EXPECT_EQ(Describe(*target->GetSavedRow()), "1/null/null");
  // RestoreFrom takes the saved values of the source (1) into the current row, while AssignFrom
  // below takes its current values (2).
  target->RestoreFrom(*source);
  EXPECT_EQ(Describe(*target->GetRow()), "1/null/null");
  target->AssignFrom(*source);
  EXPECT_EQ(Describe(*target->GetRow()), "2/null/null");
}

} // namespace

}  // namespace xidbaccessrowtest
