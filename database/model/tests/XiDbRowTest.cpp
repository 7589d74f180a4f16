// Rows: columns from a table's fields, copies, comparisons and the row object.
#include "database/model/XiDbRow.h"

#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

namespace xidbrowtest {

namespace {

using namespace dbtest;

// Checks rows made from a table's fields or put together by hand: they may share class and column
// descriptions, but each holds its own values. The fixture's table has Id at position 0 and Name
// at position 1, the two positions that SetValues fills. Tests that need other types, fewer
// columns or initial values start from an empty row and call AddColumn. From there values are
// copied, compared, cleared, or changed through the row object, whose member variables are the
// columns' own values.
class XiDbRowTest : public ::testing::Test {
protected:
  // Writes by position, so the row needs both of the table's columns, in the table's order.
  void SetValues(XiDbRowImp& row, int32_t id, const char* name) {
    row.GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(id));
    row.GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromText(name));
  }

  MessageTexts texts;
  // Runs anew for each test. The checks inside are EXPECT because a failing ASSERT returns without
  // a value, which does not compile in a function that returns the table.
  XiHandle<FakeTable> table = [] {
    XiHandle<FakeTable> made(new FakeTable("Customer", nullptr));
    EXPECT_TRUE(made->AddField(Field("Id"), true));
    EXPECT_TRUE(made->AddField(Field("Name", XiTypeCode::VarString), true));
    return made;
  }();
};

TEST_F(XiDbRowTest, RowForTableHasOneColumnPerFieldAndSharesTheClass) {
  const XiDbRow first = XiDbRowImp::MakeForTable(*table);
  const XiDbRow second = XiDbRowImp::MakeForTable(*table);
  ASSERT_EQ(first->GetColumnCount(), 2);
  EXPECT_EQ(first->GetColumn(1)->GetName(), "Name");
  EXPECT_EQ(first->GetColumnClass().Get(), second->GetColumnClass().Get());
  EXPECT_TRUE(XiDbRecordClassDefImp::IsRecordClass(first->GetColumnClass().Get()));
  EXPECT_EQ(first->FindColumn("NAME"), first->GetColumn(1).Get());
  EXPECT_EQ(first->FindColumn("Missing"), nullptr);
  // A position past the end gives an empty handle, as an unknown name gives a null pointer.
  EXPECT_FALSE(first->GetColumn(5));
  EXPECT_EQ(first->GetColumn(1)->GetInfo().Get(), second->GetColumn(1)->GetInfo().Get());
  EXPECT_NE(first->GetColumn(1)->GetValue().Get(), second->GetColumn(1)->GetValue().Get());
}

TEST_F(XiDbRowTest, CopySharesDescriptionsButNotValues) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  SetValues(*row, 7, "Ann");
  const XiDbRow copy = XiDbRowImp::MakeCopy(*row);
  EXPECT_EQ(copy->GetColumn(0)->GetInfo().Get(), row->GetColumn(0)->GetInfo().Get());
  // MakeCopy takes over the columns but no values; those arrive only with CopyValuesFrom.
  EXPECT_TRUE(copy->GetColumn(0)->GetValue()->IsNull());
  copy->CopyValuesFrom(*row);
  EXPECT_EQ(copy->CompareValues(*row), 0);
  copy->GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromText("Bob"));
  EXPECT_EQ(row->GetColumn(1)->GetValue().AsString(), "Ann");
  // Columns are compared in turn: the ids tie at 7, so "Ann" against "Bob" decides and gives -1.
  EXPECT_EQ(row->CompareValues(*copy), -1);
}

TEST_F(XiDbRowTest, CopyFromARowWithFewerColumnsNullsTheRest) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  SetValues(*row, 7, "Ann");
  const XiDbRow shorter(new XiDbRowImp());
  ASSERT_TRUE(shorter->AddColumn("Id", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), false, XiDbColumnInfo()));
  shorter->GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(3));
  // The source has no second column, so Name becomes null. Had "Ann" stayed, the row would mix
  // values of two records.
  row->CopyValuesFrom(*shorter);
  EXPECT_EQ(row->GetColumn(0)->GetValue().AsLong(), 3);
  EXPECT_TRUE(row->GetColumn(1)->GetValue()->IsNull());
}

TEST_F(XiDbRowTest, CopyFromItselfChangesNothing) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  SetValues(*row, 7, "Ann");
  // Source and target are the same object here. A copy that emptied its target first would lose 7
  // and "Ann" before reading them.
  row->CopyValuesFrom(*row);
  row->CopyChangedValuesFrom(*row);
  EXPECT_EQ(row->GetColumn(0)->GetValue().AsLong(), 7);
  EXPECT_EQ(row->GetColumn(1)->GetValue().AsString(), "Ann");
}

TEST_F(XiDbRowTest, DescendingSortOrderPutsNullsLast) {
  const XiDbRow withNull = XiDbRowImp::MakeForTable(*table);
  const XiDbRow withValue = XiDbRowImp::MakeForTable(*table);
  withValue->GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(1));
  XiDbIndexFieldList descending(10);
  descending.Append(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), true)));
  // A null counts as lower than any value and a descending field turns the sign round: null
  // against 1 gives -1 ascending and 1 descending. Two nulls tie.
  EXPECT_EQ(withNull->CompareBySortOrder(descending, *withValue), 1);
  XiDbIndexFieldList ascending(10);
  ascending.Append(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
  EXPECT_EQ(withNull->CompareBySortOrder(ascending, *withValue), -1);
  EXPECT_EQ(withNull->CompareBySortOrder(ascending, *withNull), 0);
}

TEST_F(XiDbRowTest, ColumnsOfDifferentTypesDoNotCompare) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  SetValues(*row, 7, "Ann");
  const XiDbRow other(new XiDbRowImp());
  ASSERT_TRUE(other->AddColumn("Id", XiValueTypeImp::InitOfCode(XiTypeCode::Binary), false, XiDbColumnInfo()));
  ASSERT_TRUE(other->AddColumn("Name", XiValueTypeImp::InitOfCode(XiTypeCode::VarString), false, XiDbColumnInfo()));
  other->GetColumn(0)->GetValue()->SetBlob(XiBlob(new XiBlobImp()));
  // Name has the same type in both rows, so the answer rests on the first column: one difference
  // is enough.
  EXPECT_FALSE(row->HasSameColumnTypes(*other));
}

TEST_F(XiDbRowTest, RowObjectSharesTheColumnsValues) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  SetValues(*row, 7, "Ann");
  const XiValue object = row->GetRowObject();
  ASSERT_TRUE(object);
  EXPECT_EQ(object->GetTypeCode(), XiTypeCode::Object);
  // The object is made once; a later call returns the same one.
  EXPECT_EQ(row->GetRowObject().Get(), object.Get());
  const XiResVariableContext members = row->GetMemberScope();
  ASSERT_TRUE(members);
  const XiResVariable name = members->FindVariable("Name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->GetValue().AsString(), "Ann");
  // Written through the member variable and seen in the column: the variable shares the value and
  // does not hold a copy, so an assignment to a member changes the row itself.
  name->GetValue().CopyFrom(XiValue::InitFromText("Eve"));
  EXPECT_EQ(row->GetColumn(1)->GetValue().AsString(), "Eve");
}

TEST_F(XiDbRowTest, DuplicateColumnIsRefusedUnlessTheCheckIsSkipped) {
  const XiDbRow row(new XiDbRowImp());
  const XiValueType type = XiValueTypeImp::InitOfCode(XiTypeCode::LongInt);
  EXPECT_TRUE(row->AddColumn("Total", type, false, XiDbColumnInfo()));
  // Names are compared without regard to case, so TOTAL collides with Total and the row stays as
  // it was.
  EXPECT_FALSE(row->AddColumn("TOTAL", type, false, XiDbColumnInfo()));
  EXPECT_EQ(row->GetColumnCount(), 1);
  // The third argument skips the check for duplicates; the caller then answers for the names being
  // distinct.
  EXPECT_TRUE(row->AddColumn("TOTAL", type, true, XiDbColumnInfo()));
  EXPECT_EQ(row->GetColumnCount(), 2);
}

TEST_F(XiDbRowTest, TakeColumnMovesItToTheOtherRow) {
  const XiDbRow from = XiDbRowImp::MakeForTable(*table);
  SetValues(*from, 7, "Ann");
  const XiDbRow to(new XiDbRowImp());
  // The column moves with its value. Its link to the row must change to the new owner and both
  // rows must update their lookup by name: the new row finds it, and a second attempt on the old
  // row fails.
  ASSERT_TRUE(to->TakeColumn(*from, "Name"));
  EXPECT_EQ(from->GetColumnCount(), 1);
  ASSERT_EQ(to->GetColumnCount(), 1);
  EXPECT_EQ(to->GetColumn(0)->GetRow(), to.Get());
  EXPECT_EQ(to->GetColumn(0)->GetValue().AsString(), "Ann");
  EXPECT_EQ(to->FindColumn("name"), to->GetColumn(0).Get());
  EXPECT_FALSE(to->TakeColumn(*from, "Name"));
}

TEST_F(XiDbRowTest, ClearTakesInitialValuesAndDescribeListsValues) {
  const XiDbRow row(new XiDbRowImp());
  // The fourth argument is the initial value, which Clear puts back.
  const XiDbColumnInfo info(new XiDbColumnInfoImp("", "", true, XiValue::InitFromLong(5), ""));
  ASSERT_TRUE(row->AddColumn("Count", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt), false, info));
  ASSERT_TRUE(row->AddColumn("Note", XiValueTypeImp::InitOfCode(XiTypeCode::VarString), false, XiDbColumnInfo()));
  row->GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromText("x"));
  // Count takes its initial 5 although it was never assigned; Note has no description to take one
  // from and becomes null. SetAllNull, further down, passes over initial values.
  row->Clear();
  EXPECT_EQ(row->GetColumn(0)->GetValue().AsLong(), 5);
  EXPECT_TRUE(row->GetColumn(1)->GetValue()->IsNull());
  // Each column is written as name, value in parentheses and a space, also after the last one. A
  // null leaves the parentheses empty.
  EXPECT_EQ(std::string(row->DescribeValues().GetText()), "Count(5) Note() ");
  row->SetAllNull();
  EXPECT_TRUE(row->GetColumn(0)->GetValue()->IsNull());
}

TEST_F(XiDbRowTest, QualifiedNamesCarryThePrefix) {
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  row->QualifyColumnNames("C");
  EXPECT_EQ(row->GetColumn(1)->GetVariable()->GetDeclaredName(), "C.Name");
}

TEST_F(XiDbRowTest, DateColumnReadsCompactDigitsAndEmptyTextAsNull) {
  const XiDbRow row(new XiDbRowImp());
  ASSERT_TRUE(row->AddColumn("Day", XiValueTypeImp::InitOfCode(XiTypeCode::Date), false, XiDbColumnInfo()));
  const XiExprContext context(new XiExprContextImp(1));
  // The text has no separators and is split by place: 2024, 03 and 15.
  row->GetColumn(0)->AssignFromExpression(XiExpr::MakeLiteral(XiValue::InitFromText("20240315")), *context);
  const XiDateTime day = row->GetColumn(0)->GetValue().AsDateTime();
  EXPECT_EQ(day->GetYear(), 2024);
  EXPECT_EQ(day->GetMonth(), 3);
  // The column still holds the date from before, so the null shows that empty text overwrites the
  // value and is not merely ignored.
  row->GetColumn(0)->AssignFromExpression(XiExpr::MakeLiteral(XiValue::InitFromText("")), *context);
  EXPECT_TRUE(row->GetColumn(0)->GetValue()->IsNull());
}

} // namespace

}  // namespace xidbrowtest
