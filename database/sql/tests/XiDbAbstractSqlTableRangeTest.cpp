// The composition of SQL ranges, without a server: the order the records
// come in (the asked order, the primary key's, the group columns'), the
// result row and result fields of aggregate queries, and the caller's
// arguments left as they were given.
#include "database/sql/XiDbAbstractSqlTableRange.h"

#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/tests/OdbcTestSupport.h"
#include "database/sql/tests/SqlTestSupport.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xidbabstractsqltablerangetest {

namespace {

using sqltest::DialectDatabase;
using sqltest::TypedField;

// Gives the tests a table Lines with three LongInt columns and a two-field primary key on a
// MySQL-dialect database that no test opens. What can be checked is therefore the composed text,
// the order and the result row, not records.
class SqlRangeTest : public ::testing::Test {
protected:
  // The fields come before the key, since the key names two of them, and the row group is made
  // last, from the finished table.
  SqlRangeTest() {
    InstallExprNodeMakers();
    table->SetName("Lines");
    for (const char* name : {"OrderId", "LineNo", "Qty"})
      EXPECT_TRUE(table->AddField(TypedField(name, XiTypeCode::LongInt), true));
    EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {"OrderId", "LineNo"})));
    group = XiDbRowGroup(new XiDbRowGroupImp(*table));
  }
  // The cast is unchecked. It relies on MakeRange of this table giving a SQL range, which the
  // first test asserts with IsKindOf before it calls this.
  XiDbAbstractSqlTableRangeImp& Sql(const XiDbRange& range) { return static_cast<XiDbAbstractSqlTableRangeImp&>(*range); }
  // Columns count from zero in the order the constructor adds them, so 2 is Qty.
  XiExpr Column(int32_t column) const { return group->GetMainRow()->GetColumn(column).MakeVariableExpression(); }

  odbctest::MessageTexts messages;
  // Declared before the table because members are initialised in this order and the table takes
  // the database's pointer.
  XiHandle<DialectDatabase> database{new DialectDatabase(kOdbcMySql)};
  XiHandle<XiDbODBCTableImp> table{new XiDbODBCTableImp(database.Get())};
  XiDbRowGroup group;
};

TEST_F(SqlRangeTest, WithoutAnAskedOrderTheRecordsComeInPrimaryKeyOrder) {
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  const XiDbRange range = table->MakeRange(arguments);
  ASSERT_TRUE(range->IsKindOf(XiDbAbstractSqlTableRangeImp::StaticClassId()));
  EXPECT_STREQ(Sql(range).GetQueryText().GetText(),
               "SELECT * FROM `Lines` ORDER BY `Lines`.`OrderId`,`Lines`.`LineNo`");
  const XiDbSortOrder order = range->GetSortOrder();
  ASSERT_TRUE(order);
  ASSERT_EQ(order->ColumnCount(), 2);
  // Positions count from zero: the second order column points at column 1, LineNo.
  EXPECT_EQ(order->ColumnAt(1)->GetPosition()->GetColumnIndex(), 1);
  EXPECT_FALSE(arguments.GetSortOrder()); // the caller's arguments keep no order
  EXPECT_FALSE(range->GetResultRow());
  EXPECT_FALSE(range->HasResidualCondition());
}

TEST_F(SqlRangeTest, AnAggregateQueryHasAResultRowOfItsGroupColumnsAndAggregates) {
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  XiDbSortOrder groupOrder(new XiDbSortOrderImp());
  // The numbers are row 0 and column 0, then the descending flag. The second column's true is what
  // puts DESC after LineNo in the text.
  XiDbOrderColumn first(new XiDbOrderColumnImp(0, 0, false));
  // This name goes to the result row and not into the SQL, which still says `OrderId`.
  first->SetName("Ord");
  XiDbOrderColumn second(new XiDbOrderColumnImp(0, 1, true));
  second->SetName("Line");
  groupOrder->AddColumn(first);
  groupOrder->AddColumn(second);
  XiDbAggregateList aggregates(new XiDbAggregateListImp());
  // The aggregate's name becomes the alias in the text as well as the name of the result column.
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, Column(2), Column(2), false)));
  arguments.SetGrouping(groupOrder, aggregates);
  const XiDbRange range = table->MakeRange(arguments);
  EXPECT_STREQ(Sql(range).GetQueryText().GetText(),
               "SELECT `Lines`.`OrderId`,`Lines`.`LineNo`,SUM(`Lines`.`Qty`) AS `Total` FROM `Lines` GROUP BY "
               "`Lines`.`OrderId`,`Lines`.`LineNo` ORDER BY `Lines`.`OrderId`,`Lines`.`LineNo` DESC");
  const XiDbRow result = range->GetResultRow();
  ASSERT_TRUE(result);
  // Two group columns and then one aggregate make three columns, in that order.
  ASSERT_EQ(result->GetColumnCount(), 3);
  EXPECT_STREQ(result->ColumnAt(0)->GetName().GetText(), "Ord");
  EXPECT_STREQ(result->ColumnAt(1)->GetName().GetText(), "Line");
  EXPECT_STREQ(result->ColumnAt(2)->GetName().GetText(), "Total");
  EXPECT_EQ(Sql(range).ResultFieldCount(), 3);
  const XiDbSortOrder order = range->GetSortOrder();
  ASSERT_TRUE(order);
  ASSERT_EQ(order->ColumnCount(), 2);
  EXPECT_EQ(order->ColumnAt(1)->GetPosition()->GetColumnIndex(), 1); // result column 1
  EXPECT_TRUE(order->ColumnAt(1)->IsDescending());
}

TEST_F(SqlRangeTest, AnAggregateQueryWithoutGroupsHasNoOrder) {
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  XiDbAggregateList aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("N", XiDbAggregateImp::kCount, Column(0), Column(0), false)));
  // An empty order handle stands for no groups. The text then has neither GROUP BY nor ORDER BY:
  // the primary key order of a plain query must not be added, as the single result record has no
  // key fields.
  arguments.SetGrouping(XiDbSortOrder(), aggregates);
  const XiDbRange range = table->MakeRange(arguments);
  EXPECT_STREQ(Sql(range).GetQueryText().GetText(), "SELECT COUNT(*) AS `N` FROM `Lines`");
  EXPECT_FALSE(range->GetSortOrder());
  ASSERT_TRUE(range->GetResultRow());
  EXPECT_EQ(range->GetResultRow()->GetColumnCount(), 1);
}

TEST_F(SqlRangeTest, ARangeOnAClosedDatabaseReadsNothing) {
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  const XiDbRange range = table->MakeRange(arguments);
  EXPECT_FALSE(range->First(*group->GetMainRow()));
  // -1 means that no count could be had, which a caller must keep apart from 0, the count of an
  // empty result.
  EXPECT_EQ(range->Count(false), -1);
  EXPECT_EQ(range->Count(true), -1);
}

//! A range over three made-up records that notes what the base asks of it.
class ScriptedRange : public XiDbAbstractSqlTableRangeImp {
public:
  using XiDbAbstractSqlTableRangeImp::XiDbAbstractSqlTableRangeImp;
  // With three records, First stands at 0, Next finds 1 and 2 and then fails at 3, so a full walk
  // finds exactly three. The row is left untouched because the tests look at the count and the
  // calls.
  bool First(XiDbRowImp&) override {
    at = 0;
    return at < records;
  }
  bool Next(XiDbRowImp&) override { return ++at < records; }
  bool Requery() override {
    calls.push_back("requery");
    return requeries;
  }
  void CloseQuery() override { calls.push_back("close"); }
  bool ExecuteQuery(const XiString& text) override {
    calls.push_back(std::string("execute ") + text.GetText());
    return true;
  }
  // The plain base field is enough here, as First and Next bring no values.
  std::unique_ptr<XiDbAbstractSqlField> MakeResultField(const XiValueType&) override {
    return std::make_unique<XiDbAbstractSqlField>();
  }

  int32_t records = 3;
  int32_t at = 0;
  bool requeries = true;
  std::vector<std::string> calls;
};

TEST_F(SqlRangeTest, TheDefaultCountReadsTheResultOnceAndStartsItAgain) {
  const XiHandle<ScriptedRange> range(new ScriptedRange(*table));
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  // Open closes whatever query was there before it executes the new text, hence "close" ahead of
  // the select.
  range->Open(arguments);
  const std::string select = "execute SELECT * FROM `Lines` ORDER BY `Lines`.`OrderId`,`Lines`.`LineNo`";
  EXPECT_EQ(range->calls, (std::vector<std::string>{"close", select}));
  // Asked with true, Count reads nothing: it answers -1, and the list checked after the next count
  // holds no call from this one.
  EXPECT_EQ(range->Count(true), -1);
  EXPECT_EQ(range->Count(false), 3);
  // Counting walks the whole result after a requery, which leaves the range at its end. The close
  // and the second execute start the query again so that a reader can begin at the first record.
  EXPECT_EQ(range->calls, (std::vector<std::string>{"close", select, "requery", "close", select}));
  range->requeries = false;
  // If the requery fails, there is nothing to walk and the count is unknown, not 0.
  EXPECT_EQ(range->Count(false), -1);
}

} // namespace

}  // namespace xidbabstractsqltablerangetest
