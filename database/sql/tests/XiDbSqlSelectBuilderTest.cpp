// The SELECT statements of queries for every engine: one table with a
// filter and an order, a foreign-key join in each engine's join syntax,
// nested join trees and OUTER lists, search rows as IN subqueries,
// aggregates with GROUP BY, exclusions as NOT EXISTS subqueries, and the
// filter translation (script values as literals, Boolean columns, padded
// keys, a filter without an SQL form).
#include "database/sql/XiDbSqlSelectBuilder.h"

#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/access/XiDbSearchAccessRow.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/tests/OdbcTestSupport.h"
#include "database/sql/tests/SqlTestSupport.h"
#include "database/views/XiDbNoRecords.h"
#include "script/expr/XiExprStartup.h"
#include "core/XiVariable.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprVariable.h"

#include <gtest/gtest.h>

#include <string>

namespace xidbsqlselectbuildertest {

namespace {

using sqltest::DialectDatabase;
using sqltest::TypedField;

//! Orders (Id, Customer, Note, Active) with a foreign key Buyer to Customers (Code, Name).
class SqlSelectFixture {
protected:
  // InstallExprNodeMakers() runs before anything else in the body, so it is done before a test
  // builds its first expression. Both tables are filled and keyed before the foreign key links
  // them, and the row group is made last, over the finished Orders table.
  explicit SqlSelectFixture(int32_t dialect) : database(new DialectDatabase(dialect)) {
    InstallExprNodeMakers();
    // The order of the fields is fixed by the tests, which address columns by number: 0 is Id, 1
    // is Customer, 2 is Note and 3 is Active. A field inserted in the middle would shift the
    // columns in the filters, sort orders and groupings below.
    orders = Table("Orders", {TypedField("Id", XiTypeCode::LongInt), TypedField("Customer", XiTypeCode::LongInt),
                              TypedField("Note", XiTypeCode::String, 20), TypedField("Active", XiTypeCode::Boolean)});
    customers = Table("Customers", {TypedField("Code", XiTypeCode::LongInt), TypedField("Name", XiTypeCode::String, 20)});
    // The key lists only the Orders side, Customer. The other side of each expected join,
    // "Buyer"."Code", is the primary key that Table() gave Customers.
    buyer = XiDbForeignKey(new XiDbForeignKeyImp("Buyer", nullptr));
    buyer->SetOwningTable(orders.Get());
    buyer->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Customer"), false)));
    buyer->SetReferencedTable(customers.Get());
    EXPECT_TRUE(orders->AddForeignKey(buyer));
    // Row 0 of the group is Orders under its own name. Some derived fixtures and tests replace the
    // whole group, and the helpers below then work on the new one.
    group = XiDbRowGroup(new XiDbRowGroupImp(*orders));
  }

  // Makes a table that belongs to the database object but is not added to its list of tables;
  // SqlSearchTest does that itself where it needs it. At least one field must be passed, because
  // the first one becomes the primary key.
  XiHandle<XiDbODBCTableImp> Table(const char* name, std::vector<XiDbField> fields) {
    XiHandle<XiDbODBCTableImp> table(new XiDbODBCTableImp(database.Get()));
    table->SetName(name);
    for (const XiDbField& field : fields)
      EXPECT_TRUE(table->AddField(field, true));
    // This key supplies the parent's side of the join conditions: "Code" for Customers and
    // Regions, "Id" for Orders.
    EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {fields.front()->GetName().GetText()})));
    return table;
  }
  // Appends Buyer below row 0. In a group that holds only the main row it becomes row 1, so
  // Column(1, 1) is then "Buyer"."Name". The ASSERT needs a function returning void, and its
  // failure leaves only this helper, not the calling test.
  void AddBuyerRow() {
    const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp("Buyer", group->AccessRowAt(0), buyer));
    ASSERT_TRUE(group->AddAccessRow(row, XiError()));
  }
  // Takes the position of the row in the current group and the position of the field in that row's
  // table. The group must already hold the row, so AddBuyerRow() has to come before Column(1, 1).
  XiExpr Column(int32_t row, int32_t column) const {
    return group->AccessRowAt(row)->GetRow()->GetColumn(column).MakeVariableExpression();
  }
  // Sorts by column 0 of row 0, ascending, which is why the expectations built on this helper end
  // in ORDER BY "Orders"."Id" or "Ord"."Id". An empty XiExpr means no filter. Tests that construct
  // XiDbRangeArgumentsImp themselves get neither this order nor the syntax flags set from the
  // Orders table.
  XiDbRangeArguments Arguments(const XiExpr& filter) {
    XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(filter, group));
    orders->SetSyntaxFlags(*arguments);
    XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, false)));
    arguments->SetSortOrder(order);
    return arguments;
  }
  // Uses a fresh builder for each statement and drops it afterwards. A test that also asks
  // FilterWasUnwritable() must keep a builder of its own.
  std::string Select(const XiDbRangeArguments& arguments) {
    XiDbSqlSelectBuilder builder(*arguments);
    return builder.BuildSelect(true).GetText();
  }

  // Declared first, so it is constructed before the database and the tables and destroyed after
  // them.
  odbctest::MessageTexts messages;
  XiHandle<DialectDatabase> database;
  XiHandle<XiDbODBCTableImp> orders;
  XiHandle<XiDbODBCTableImp> customers;
  XiDbForeignKey buyer;
  // Column(), Arguments() and AddBuyerRow() read this member at the time of the call. An
  // expression made before the group is replaced still refers to a row of the old group.
  XiDbRowGroup group;
};

// One engine with the two complete statements expected of it. They are compared character by
// character, so doubled spaces, such as those after Oracle's (+), are part of the expectation.
struct EngineCase {
  int32_t dialect;
  const char* filtered; //!< Orders where Note == "O'Neil\x", by Id
  const char* joined;   //!< Orders with its Buyer, by Id
};

// Three engines keep the join condition in WHERE: SQL Anywhere 5 marks it with *=, Oracle with
// (+), and Informix puts OUTER before the table in FROM. The others write LEFT JOIN or LEFT OUTER
// JOIN with ON. MySQL also differs in its names, quoted with backticks, and in the text value,
// written as a hexadecimal literal in which neither the quote nor the backslash needs an escape.
const EngineCase kEngineCases[] = {
    {kOdbcSqlAnywhere5,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM "Orders","Customers" "Buyer" WHERE "Orders"."Customer" *= "Buyer"."Code" ORDER BY "Orders"."Id")"},
    {kOdbcAccess,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM ("Orders" LEFT JOIN "Customers" "Buyer" ON "Buyer"."Code" = "Orders"."Customer") ORDER BY "Orders"."Id")"},
    {kOdbcOracle,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM "Orders","Customers" "Buyer" WHERE "Orders"."Customer" = "Buyer"."Code" (+)  ORDER BY "Orders"."Id")"},
    {kOdbcSqlServer,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM ("Orders" LEFT JOIN "Customers" "Buyer" ON "Buyer"."Code" = "Orders"."Customer") ORDER BY "Orders"."Id")"},
    {kOdbcInformix,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM "Orders",OUTER "Customers" "Buyer" WHERE "Buyer"."Code" = "Orders"."Customer" ORDER BY "Orders"."Id")"},
    {kOdbcPervasive,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM ("Orders" LEFT JOIN "Customers" "Buyer" ON "Buyer"."Code" = "Orders"."Customer") ORDER BY "Orders"."Id")"},
    {kOdbcAdaptive7,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM ("Orders" LEFT OUTER JOIN "Customers" "Buyer" ON "Buyer"."Code" = "Orders"."Customer") ORDER BY "Orders"."Id")"},
    {kOdbcDb2,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM ("Orders" LEFT JOIN "Customers" "Buyer" ON "Buyer"."Code" = "Orders"."Customer") ORDER BY "Orders"."Id")"},
    {kOdbcAdaptive8,
     R"(SELECT * FROM "Orders" WHERE "Orders"."Note" = 'O''Neil\x' ORDER BY "Orders"."Id")",
     R"(SELECT * FROM ("Orders" LEFT OUTER JOIN "Customers" "Buyer" ON "Buyer"."Code" = "Orders"."Customer") ORDER BY "Orders"."Id")"},
    {kOdbcMySql,
     R"(SELECT * FROM `Orders` WHERE `Orders`.`Note` = X'4F274E65696C5C78' ORDER BY `Orders`.`Id`)",
     R"(SELECT * FROM (`Orders` LEFT JOIN `Customers` `Buyer` ON `Buyer`.`Code` = `Orders`.`Customer`) ORDER BY `Orders`.`Id`)"},
};

// The parameter must be known while the base class is being constructed, since the dialect goes
// into the database there. GetParam() is static and googletest sets the parameter before it
// creates the fixture, so the call in the initializer list works.
class SqlSelectEngineTest : public ::testing::TestWithParam<EngineCase>, public SqlSelectFixture {
protected:
  SqlSelectEngineTest() : SqlSelectFixture(GetParam().dialect) {}
};

TEST_P(SqlSelectEngineTest, WritesAFilteredQuery) {
  // The C++ literal holds one backslash, and so do the raw strings in the table. Outside MySQL the
  // quote is doubled while the backslash stays single: O'Neil\x becomes 'O''Neil\x'.
  EXPECT_EQ(Select(Arguments(Column(0, 2).MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromText("O'Neil\\x"))))),
            GetParam().filtered);
}

TEST_P(SqlSelectEngineTest, WritesAForeignKeyJoinInTheEnginesSyntax) {
  AddBuyerRow();
  // With an empty filter, whatever stands in WHERE comes from the join alone. Engines that put the
  // condition into ON therefore have no WHERE at all.
  EXPECT_EQ(Select(Arguments(XiExpr())), GetParam().joined);
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlSelectEngineTest, ::testing::ValuesIn(kEngineCases),
                         [](const ::testing::TestParamInfo<EngineCase>& info) {
                           // Googletest accepts only letters, digits and underscores in these
                           // names and needs them to be distinct within the suite, so a new entry
                           // in kEngineCases also needs its own EngineName().
                           return std::string(sqltest::EngineName(info.param.dialect));
                         });

// Runs the checks that are not about differences between engines on one fixed dialect, SQL Server,
// whose joins stay out of the WHERE clause.
class SqlSelectTest : public ::testing::Test, public SqlSelectFixture {
protected:
  SqlSelectTest() : SqlSelectFixture(kOdbcSqlServer) {}
};

TEST_F(SqlSelectTest, OneTableWithoutFilterOrOrderSelectsEverything) {
  // Built directly, because Arguments() would add the ORDER BY that this test expects to be
  // absent.
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  EXPECT_EQ(Select(arguments), R"(SELECT * FROM "Orders")");
}

TEST_F(SqlSelectTest, OwnerAndTableAreQuotedApartAndTheAliasAlwaysWritten) {
  // Without an owner, a row named like its table gets no alias, as the test above shows. With one,
  // the alias "Orders" is written although it repeats the table name. Owner and table are quoted
  // as two names, because "dbo.Orders" inside one pair of quotes would be a single identifier.
  orders->SetOwnerName("dbo");
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  EXPECT_EQ(Select(arguments), R"(SELECT * FROM "dbo"."Orders" "Orders")");
}

TEST_F(SqlSelectTest, QuoteCharactersInsideNamesAreDoubled) {
  orders->SetName("Or\"ders");
  // Renames row 0, which changes the alias only. Table name and alias are escaped separately:
  // Or"ders becomes "Or""ders" and O"1 becomes "O""1".
  group->RenameMainRow("O\"1");
  const XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  EXPECT_EQ(Select(arguments), R"(SELECT * FROM "Or""ders" "O""1")");
}

// A bare column is not a condition in SQL, so the builder adds a comparison with 'T'. A negated
// column is compared with 'F' instead of being wrapped in NOT, and under AND each operand gets its
// own comparison.
TEST_F(SqlSelectTest, ABooleanColumnAloneIsComparedWithTrueAndNotWithFalse) {
  EXPECT_EQ(Select(Arguments(Column(0, 3))),
            R"(SELECT * FROM "Orders" WHERE "Orders"."Active" = 'T' ORDER BY "Orders"."Id")");
  EXPECT_EQ(Select(Arguments(Column(0, 3).MakeNot())),
            R"(SELECT * FROM "Orders" WHERE "Orders"."Active" = 'F' ORDER BY "Orders"."Id")");
  EXPECT_EQ(Select(Arguments(Column(0, 3).MakeAnd(Column(0, 3)))),
            R"(SELECT * FROM "Orders" WHERE "Orders"."Active" = 'T'  AND  "Orders"."Active" = 'T' ORDER BY "Orders"."Id")");
}

// The database knows nothing of script variables, so the statement must hold the value 5 and not
// the name nLimit.
TEST_F(SqlSelectTest, AScriptVariableReachesTheDatabaseAsItsValue) {
  const XiVariable limit(new XiVariableImp("nLimit", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
  limit->SetValue(XiValue::InitFromLong(5));
  const XiExpr variable = XiExprVariableImp::Make(limit, XiExprVariableImp::kNamed);
  EXPECT_EQ(Select(Arguments(Column(0, 1).MakeGreater(variable))),
            R"(SELECT * FROM "Orders" WHERE "Orders"."Customer" > 5 ORDER BY "Orders"."Id")");
}

// The script wildcard * turns into the SQL wildcard %, so "ab*" gives 'ab%'. Only the pattern is
// upper-cased on request; the column is written the same way in all three statements.
TEST_F(SqlSelectTest, LikePatternsFromScriptValuesAreUpperCasedOnlyWhenAsked) {
  const XiVariable pattern(new XiVariableImp("sName", XiValueTypeImp::InitOfCode(XiTypeCode::VarString)));
  pattern->SetValue(XiValue::InitFromText("ab*"));
  const XiExpr variable = XiExprVariableImp::Make(pattern, XiExprVariableImp::kNamed);
  const auto like = [&](XiExprOperator op) { return XiExprFactory::MakeBinary(op, Column(0, 2), variable); };
  EXPECT_EQ(Select(Arguments(like(XiExprOperator::Like))),
            R"(SELECT * FROM "Orders" WHERE "Orders"."Note"  LIKE  'ab%' ORDER BY "Orders"."Id")");
  XiDbRangeArguments upper = Arguments(like(XiExprOperator::Like));
  // Flag 0 asks for upper case, so the same pattern now gives 'AB%'.
  upper->SetFlag(0, true);
  EXPECT_EQ(Select(upper), R"(SELECT * FROM "Orders" WHERE "Orders"."Note"  LIKE  'AB%' ORDER BY "Orders"."Id")");
  XiDbRangeArguments exactly = Arguments(like(XiExprOperator::Exactly));
  // The flag is set here as well, but Exactly keeps the case of the pattern: the result is 'ab%'
  // as without the flag.
  exactly->SetFlag(0, true);
  EXPECT_EQ(Select(exactly), R"(SELECT * FROM "Orders" WHERE "Orders"."Note"  LIKE  'ab%' ORDER BY "Orders"."Id")");
}

TEST_F(SqlSelectTest, AConstantZeroFilterSelectsNothing) {
  // A literal zero becomes the Boolean false, compared with true.
  EXPECT_EQ(Select(Arguments(XiExpr::MakeLiteral(XiValue::InitFromLong(0)))),
            R"(SELECT * FROM "Orders" WHERE 'F' = 'T' ORDER BY "Orders"."Id")");
  // A script variable holding zero becomes the literal zero, written as a false condition.
  const XiVariable zero(new XiVariableImp("nZero", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
  zero->SetValue(XiValue::InitFromLong(0));
  EXPECT_EQ(Select(Arguments(XiExprVariableImp::Make(zero, XiExprVariableImp::kNamed))),
            R"(SELECT * FROM "Orders" WHERE 'T'='F' ORDER BY "Orders"."Id")");
}

// The filter is replaced by a condition that is false for every row. Leaving it out would turn a
// filter that cannot be written into a query for the whole table.
TEST_F(SqlSelectTest, AFilterWithoutAnSqlFormIsReportedAndSelectsNothing) {
  XiValue null = XiValue::InitFromText("x");
  // The value starts as text and is then marked null; a literal holding it is the filter for which
  // the builder has no SQL form.
  null->SetNull(true);
  const XiDbRangeArguments arguments = Arguments(XiExpr::MakeLiteral(null));
  // The builder is kept in a variable because FilterWasUnwritable() reports on the BuildSelect()
  // call that went before it.
  XiDbSqlSelectBuilder builder(*arguments);
  EXPECT_STREQ(builder.BuildSelect(true).GetText(), R"(SELECT * FROM "Orders" WHERE 'T'='F' ORDER BY "Orders"."Id")");
  EXPECT_TRUE(builder.FilterWasUnwritable());
  // The error is left on the table of the main row, where the caller can find it after the
  // statement has been built.
  EXPECT_EQ(dbtest::ErrorLine(orders->GetErrorRef()), "106: 686 NULL");
}

// A bare Boolean column is used because the builder has to turn it into a comparison. That
// rewriting must not touch the caller's tree, or a second query with the same arguments would
// start from a changed filter.
TEST_F(SqlSelectTest, TheCallersFilterStaysAsItWas) {
  const XiExpr filter = Column(0, 3);
  const XiDbRangeArguments arguments = Arguments(filter);
  (void)Select(arguments);
  // The two checks cover different mistakes: this one notices a filter exchanged for another, the
  // next one a filter altered in place, which would keep the same pointer.
  EXPECT_EQ(arguments->GetCondition().Get(), filter.Get());
  EXPECT_EQ(filter->GetOperator(), XiExprOperator::None);
}

// Each exclusion adds one AND NOT EXISTS after the filter and before ORDER BY. The subqueries get
// numbered aliases, kr_excluded_1 and kr_excluded_2, so their columns stay distinct from those of
// the outer query.
TEST_F(SqlSelectTest, ExclusionsAreNotExistsSubqueriesWithTheOwnerQuotedApart) {
  const XiDbRangeArguments arguments = Arguments(Column(0, 1).MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(1))));
  // The arguments are the row and column of the query, then the excluded table and its column.
  // "dbo.Blocked" is split at the dot and quoted as "dbo"."Blocked".
  arguments->GetList().Append(XiHandle<XiDbNoRecordsImp>(new XiDbNoRecordsImp("Orders", "Customer", "dbo.Blocked", "Code")));
  // An empty row name stands for the main row, so Id is written as "Orders"."Id".
  arguments->GetList().Append(XiHandle<XiDbNoRecordsImp>(new XiDbNoRecordsImp("", "Id", "Held", "OrderId")));
  EXPECT_EQ(Select(arguments),
            R"(SELECT * FROM "Orders" WHERE "Orders"."Customer" > 1)"
            R"( AND NOT EXISTS ( SELECT * FROM "dbo"."Blocked" "kr_excluded_1" WHERE "kr_excluded_1"."Code"="Orders"."Customer" ) )"
            R"( AND NOT EXISTS ( SELECT * FROM "Held" "kr_excluded_2" WHERE "kr_excluded_2"."OrderId"="Orders"."Id" ) )"
            R"( ORDER BY "Orders"."Id")");
}

// In a grouped query the sort order counts output columns, not table columns: the group columns
// come first, then the aggregates. Here 0 is Customer, 1 is N and 2 is Top.
TEST_F(SqlSelectTest, AggregatesWithAGroupOrderAreGrouped) {
  XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  XiDbSortOrder groupOrder(new XiDbSortOrderImp());
  // The grouping itself still uses the table's numbering, so column 1 is Customer.
  groupOrder->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, false)));
  XiDbAggregateList aggregates(new XiDbAggregateListImp());
  // A count is written as COUNT(*) whatever column it was given, whereas the maximum below writes
  // its argument.
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("N", XiDbAggregateImp::kCount, Column(0, 0), Column(0, 0), false)));
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Top", XiDbAggregateImp::kMaximum, Column(0, 0), Column(0, 0), false)));
  arguments->SetGrouping(groupOrder, aggregates);
  XiDbSortOrder order(new XiDbSortOrderImp());
  // Column 1 is the first output column after the single group column, hence "N", and true makes
  // it descending. In the table's numbering it would have been Customer.
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 0, false)));
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 9, false))); // past the aggregates: left out
  arguments->SetSortOrder(order);
  EXPECT_EQ(Select(arguments), R"(SELECT "Orders"."Customer",COUNT(*) AS "N",MAX("Orders"."Id") AS "Top" FROM "Orders")"
                               R"( GROUP BY "Orders"."Customer" ORDER BY "N" DESC,"Orders"."Customer")");
  // The same arguments are used again, so only ORDER BY may change: "N" becomes COUNT(*), while
  // the group column stays as it was.
  arguments->SetFlag(5, true); // Access orders by the aggregate's expression
  EXPECT_EQ(Select(arguments), R"(SELECT "Orders"."Customer",COUNT(*) AS "N",MAX("Orders"."Id") AS "Top" FROM "Orders")"
                               R"( GROUP BY "Orders"."Customer" ORDER BY COUNT(*) DESC,"Orders"."Customer")");
}

// The aggregate keeps its place in the select list as NULL AS "Total", so the result still has the
// expected column, and the false condition keeps rows from being read. FilterWasUnwritable() is
// true here although the query has no filter.
TEST_F(SqlSelectTest, AnAggregateArgumentWithoutAnSqlFormIsReportedAndSelectsNothing) {
  XiDbRangeArguments arguments(new XiDbRangeArgumentsImp(XiExpr(), group));
  // The text has a parenthesis, spaces and a semicolon, so it does not form a plain column name.
  // None of it may appear in the statement.
  const XiExpr unplain = XiExprIdentifierImp::Make("Id) FROM x; --");
  XiDbAggregateList aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("Total", XiDbAggregateImp::kSum, unplain, unplain, false)));
  // An empty group order means the aggregate runs over the whole table, and no GROUP BY is
  // written.
  arguments->SetGrouping(XiDbSortOrder(), aggregates);
  XiDbSqlSelectBuilder builder(*arguments);
  EXPECT_STREQ(builder.BuildSelect(true).GetText(), R"(SELECT NULL AS "Total" FROM "Orders" WHERE 'T'='F')");
  EXPECT_TRUE(builder.FilterWasUnwritable());
  // Only the first eight characters, the two numbers, are compared; the text that follows them is
  // left open.
  EXPECT_EQ(dbtest::ErrorLine(orders->GetErrorRef()).substr(0, 8), "106: 686");
}

// The key is text of length 6 filled with zeros on the left, so the number 123 has to be compared
// as '000123' to match a stored key. 1234567 has seven digits and is written whole, since cutting
// it to six could match a different key.
TEST_F(SqlSelectTest, PaddedKeysAreComparedWithTheirPaddedTextAndWideValuesStayWhole) {
  const XiDbDomain padded(new XiDbDomainImp(XiString(), true));
  padded->SetTypeCode(XiTypeCode::String);
  padded->SetLength(6);
  padded->ConvertToNumber('0');
  XiHandle<XiDbODBCTableImp> parts = Table("Parts", {XiDbField(new XiDbFieldImp("Code", XiValueType(padded.Get())))});
  // The group has to be replaced before Column(0, 0) is called below, or the filter would be about
  // "Orders"."Id".
  group = XiDbRowGroup(new XiDbRowGroupImp(*parts));
  const XiDbRangeArguments narrow(
      new XiDbRangeArgumentsImp(Column(0, 0).MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(123))), group));
  EXPECT_EQ(Select(narrow), R"(SELECT * FROM "Parts" WHERE "Parts"."Code" = '000123')");
  // The literal stands on the left this time: the conversion to text works from either side, and
  // the operands keep their order.
  const XiDbRangeArguments wide(new XiDbRangeArgumentsImp(
      XiExpr::MakeLiteral(XiValue::InitFromLong(1234567)).MakeEqual(Column(0, 0)), group));
  EXPECT_EQ(Select(wide), R"(SELECT * FROM "Parts" WHERE '1234567' = "Parts"."Code")");
}

class SqlSelectMarkerTest : public ::testing::Test, public SqlSelectFixture {
protected:
  SqlSelectMarkerTest() : SqlSelectFixture(kOdbcOracle) {}
};

// An order without a buyer has no Name and could not pass the filter, so the outer join would add
// nothing. The (+) disappears, and the join condition follows the filter as an ordinary equality.
TEST_F(SqlSelectMarkerTest, ARowTheFilterNamesIsJoinedWithoutMarker) {
  AddBuyerRow();
  EXPECT_EQ(Select(Arguments(Column(1, 1).MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromText("Ann"))))),
            R"(SELECT * FROM "Orders","Customers" "Buyer" WHERE "Buyer"."Name" = 'Ann'  AND  "Buyer"."Code" = )"
            R"("Orders"."Customer" ORDER BY "Orders"."Id")");
}

} // namespace

namespace {

//! Orders with its Buyer (Customers), the buyer's Area (Regions) and its Lines.
class SqlJoinTreeTest : public ::testing::TestWithParam<int32_t>, public SqlSelectFixture {
protected:
  // The rows are numbered in the order they are added: 0 is Orders, 1 Buyer, 2 Area and 3 Lines.
  // Area hangs from row 1, so Buyer must be there first.
  SqlJoinTreeTest() : SqlSelectFixture(GetParam()) {
    regions = Table("Regions", {TypedField("Code", XiTypeCode::LongInt)});
    // Must come before the Area link below, which looks this field up in Customers.
    EXPECT_TRUE(customers->AddField(TypedField("Region", XiTypeCode::LongInt), true));
    lines = Table("Lines", {TypedField("OrderId", XiTypeCode::LongInt), TypedField("Qty", XiTypeCode::LongInt)});
    const XiDbForeignKey area = Link(*customers, "Region", *regions, "Area");
    const XiDbForeignKey order = Link(*lines, "OrderId", *orders, "Order");
    group = XiDbRowGroup(new XiDbRowGroupImp(*orders));
    AddBuyerRow();
    Add(XiDbAccessRow(new XiDbForeignKeyAccessRowImp("Area", group->AccessRowAt(1), area)));
    // With an empty name the row is called after its table, "Lines". This key is followed the
    // other way round, from the referenced Orders to the table that owns it, so one order can have
    // several of these rows.
    Add(XiDbAccessRow(new XiDbForeignKeyAccessRowImp("", group->AccessRowAt(0), order)));
  }
  // Joins one field of the child to the parent's primary key, which is why no parent field is
  // passed. The returned key is what an access row needs in order to follow the link.
  XiDbForeignKey Link(XiDbTableImp& child, const char* field, XiDbTableImp& parent, const char* name) {
    XiDbForeignKey key(new XiDbForeignKeyImp(name, nullptr));
    key->SetOwningTable(&child);
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child.FindField(field), false)));
    key->SetReferencedTable(&parent);
    EXPECT_TRUE(child.AddForeignKey(key));
    return key;
  }
  // ASSERT_TRUE contains a return statement and cannot be used directly in a constructor, so the
  // constructor goes through this void function.
  void Add(const XiDbAccessRow& row) { ASSERT_TRUE(group->AddAccessRow(row, XiError())); }

  XiHandle<XiDbODBCTableImp> regions;
  XiHandle<XiDbODBCTableImp> lines;
};

TEST_P(SqlJoinTreeTest, EveryChildWrapsWhatWasWrittenBeforeIt) {
  // Only kOdbcAdaptive7 is tested for. kOdbcAdaptive8 also writes LEFT OUTER JOIN, as kEngineCases
  // shows, so adding it to the suite means extending this condition.
  const std::string join = GetParam() == kOdbcAdaptive7 ? " LEFT OUTER JOIN " : " LEFT JOIN ";
  // Orders has two children, hence two opening parentheses before it. Buyer's own subtree, with
  // Area joined inside, is closed before Buyer's ON follows; Lines then joins the whole of that.
  EXPECT_EQ(Select(Arguments(XiExpr())),
            R"(SELECT * FROM (("Orders")" + join + R"(("Customers" "Buyer")" + join +
                R"("Regions" "Area" ON "Area"."Code" = "Buyer"."Region") ON "Buyer"."Code" = "Orders"."Customer"))" +
                join + R"("Lines" ON "Orders"."Id" = "Lines"."OrderId") ORDER BY "Orders"."Id")");
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlJoinTreeTest, ::testing::Values(kOdbcSqlServer, kOdbcAdaptive7),
                         [](const ::testing::TestParamInfo<int32_t>& info) {
                           return std::string(sqltest::EngineName(info.param));
                         });

// A class of its own, because googletest instantiates every TEST_P of a fixture with the same
// parameters, and the OUTER lists are expected from Informix alone.
class SqlOuterListTest : public SqlJoinTreeTest {};

TEST_P(SqlOuterListTest, OptionalRowsAreOuterUnlessTheFilterNamesThem) {
  // The join conditions are the same in all three statements. Whether a row is optional shows only
  // in the FROM list.
  const char* conditions = R"("Buyer"."Code" = "Orders"."Customer"  AND  "Area"."Code" = "Buyer"."Region"  AND  )"
                           R"("Orders"."Id" = "Lines"."OrderId")";
  // Area depends on Buyer, so it is nested inside Buyer's OUTER(...), while Lines depends on
  // Orders and stands beside it.
  EXPECT_EQ(Select(Arguments(XiExpr())),
            std::string(R"(SELECT * FROM "Orders",OUTER("Customers" "Buyer",OUTER "Regions" "Area"),OUTER "Lines")") +
                " WHERE " + conditions + R"( ORDER BY "Orders"."Id")");
  // Column(1, 1) is "Buyer"."Name". Buyer loses its OUTER and the parentheses with it, and Area
  // becomes an OUTER entry of its own.
  const XiExpr named = Column(1, 1).MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromText("Ann")));
  EXPECT_EQ(Select(Arguments(named)),
            std::string(R"(SELECT * FROM "Orders","Customers" "Buyer",OUTER "Regions" "Area",OUTER "Lines")") +
                R"( WHERE "Buyer"."Name" = 'Ann'  AND  )" + conditions + R"( ORDER BY "Orders"."Id")");
  // A row the filter names brings the rows it depends on in with it.
  const XiExpr deeper = Column(2, 0).MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(3)));
  EXPECT_EQ(Select(Arguments(deeper)),
            std::string(R"(SELECT * FROM "Orders","Customers" "Buyer","Regions" "Area",OUTER "Lines")") +
                R"( WHERE "Area"."Code" = 3  AND  )" + conditions + R"( ORDER BY "Orders"."Id")");
}

INSTANTIATE_TEST_SUITE_P(Informix, SqlOuterListTest, ::testing::Values(kOdbcInformix));

} // namespace

namespace {

//! Orders (as Ord) searched through its Lines (as Lin).
class SqlSearchTest : public ::testing::Test, public SqlSelectFixture {
protected:
  // The search row is described by names and receives the context, not table handles. The tables,
  // the database and the key "Order" are therefore all registered before the row is constructed.
  SqlSearchTest() : SqlSelectFixture(kOdbcSqlServer) {
    lines = Table("Lines", {TypedField("LineId", XiTypeCode::LongInt), TypedField("OrderId", XiTypeCode::LongInt),
                            TypedField("Qty", XiTypeCode::LongInt)});
    EXPECT_TRUE(database->AddTable(XiDbTable(orders.Get())));
    EXPECT_TRUE(database->AddTable(XiDbTable(lines.Get())));
    context->AddDatabase(*database);
    XiDbForeignKey key(new XiDbForeignKeyImp("Order", nullptr));
    key->SetOwningTable(lines.Get());
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(lines->FindField("OrderId"), false)));
    key->SetReferencedTable(orders.Get());
    EXPECT_TRUE(lines->AddForeignKey(key));
    // Naming the row explicitly gives Orders the alias "Ord", so the expectations can tell alias
    // and table name apart.
    group = XiDbRowGroup(new XiDbRowGroupImp(XiDbAccessRow(new XiDbAccessRowImp("Ord", orders.Get()))));
    const XiResource reader = defs.ReaderOn(
        defs.Composite(2200, {defs.Name(2033, "Lines"), defs.Name(2011, "Lin"), defs.Name(2042, "Order")}),
        XiError(new XiErrorImp()));
    EXPECT_TRUE(group->AddAccessRow(
        XiDbAccessRow(new XiDbSearchAccessRowImp(group->AccessRowAt(0), *reader, context.Get())), XiError()));
  }

  dbtest::Definitions defs;
  // Initialized at its declaration, so it already exists when the constructor body adds the
  // database to it.
  XiDbContext context{new XiDbContextImp()};
  XiHandle<XiDbODBCTableImp> lines;
};

// The AND is split by the row each term refers to: Customer = 7 stays outside, Qty > 5 goes into
// the subquery over Lines. With IN, an order with several matching lines is still returned once,
// where a join would repeat it.
TEST_F(SqlSearchTest, TermsOnTheSearchRowMoveIntoItsSubquery) {
  const XiExpr onLines = Column(1, 2).MakeGreater(XiExpr::MakeLiteral(XiValue::InitFromLong(5)));
  const XiExpr onOrders = Column(0, 1).MakeEqual(XiExpr::MakeLiteral(XiValue::InitFromLong(7)));
  EXPECT_EQ(Select(Arguments(onOrders.MakeAnd(onLines))),
            R"(SELECT * FROM "Orders" "Ord" WHERE "Ord"."Customer" = 7 AND ("Ord"."Id") IN )"
            R"((SELECT "OrderId" FROM "Lines" "Lin" WHERE "Lin"."Qty" > 5) ORDER BY "Ord"."Id")");
  // Alone, the term leaves no WHERE of its own.
  EXPECT_EQ(Select(Arguments(onLines)), R"(SELECT * FROM "Orders" "Ord" WHERE ("Ord"."Id") IN )"
                                        R"((SELECT "OrderId" FROM "Lines" "Lin" WHERE "Lin"."Qty" > 5) ORDER BY "Ord"."Id")");
}

} // namespace

}  // namespace xidbsqlselectbuildertest
