// The MySQL statements against the MariaDB test server: filtered, joined,
// grouped and excluding queries return the records a direct query returns,
// counts agree, and the record statements refuse what would name no record.
// Every test works in a database of its own.
#include "database/sql/XiDbSqlSelectBuilder.h"

#include "database/access/XiDbForeignKeyAccessRow.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/tests/OdbcTestSupport.h"
#include "database/sql/tests/SqlTestSupport.h"
#include "database/views/XiDbNoRecords.h"
#include "database/views/XiDbView.h"
#include "script/XiResClassDef.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"
#include "script/expr/XiExprStartup.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace xidbsqlmariadbtest {

namespace {

using sqltest::TypedField;

// Runs each test on a real server in a freshly created database. The tables under test use one
// connection and admin another, so the expected records come from hand-written SQL that does not
// pass through the code being tested.
class SqlMariaDbTest : public ::testing::Test {
protected:
  // The order matters: admin creates the database, the tables are described, the connection opens
  // on that database, and the tables open before admin inserts into them. No CREATE TABLE is sent
  // by hand, since opening a table in the empty database creates it. A failed ASSERT leaves the
  // rest undone and skips the test body, but TearDown still runs.
  void SetUp() override {
    InstallExprNodeMakers();
    XiResScriptClassDefImp::Install(); // members of row objects, as the program installs them
    ASSERT_TRUE(server.IsValid());
    admin = std::make_unique<odbctest::Session>(server);
    ASSERT_TRUE(admin->IsConnected());
    catalog = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + catalog + "`"));
    database = maker.Make({"Shop"}); // not the name of a table, which names would then find
    // The order of the fields fixes the column indexes used by the tests: 0 Id, 1 Customer, 2
    // Note, 3 Active.
    orders = Table("Orders", {TypedField("Id", XiTypeCode::LongInt), TypedField("Customer", XiTypeCode::LongInt),
                              TypedField("Note", XiTypeCode::String, 20), TypedField("Active", XiTypeCode::Boolean)});
    customers = Table("Customers", {TypedField("Code", XiTypeCode::LongInt), TypedField("Name", XiTypeCode::String, 20)});
    blocked = Table("Blocked", {TypedField("Entry", XiTypeCode::LongInt), TypedField("Code", XiTypeCode::LongInt)});
    // The key from Orders.Customer to Customers is kept in the fixture and not added to the table;
    // tests that want the join hand it to an access row.
    buyer = XiDbForeignKey(new XiDbForeignKeyImp("Buyer", nullptr));
    buyer->SetOwningTable(orders.Get());
    buyer->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Customer"), false)));
    buyer->SetReferencedTable(customers.Get());
    ASSERT_TRUE(database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(),
                               catalog.c_str()))
        << dbtest::ErrorLine(database->GetErrorRef());
    ASSERT_TRUE(orders->Open());
    ASSERT_TRUE(customers->Open());
    ASSERT_TRUE(blocked->Open());
    // The text passes two levels of escapes: four backslashes here are two in the SQL and one in
    // the record, so Note 1 is O'Neil\x. Order 3 has a null Note, and order 4 names customer 9,
    // for whom no customer is inserted.
    ASSERT_TRUE(admin->Run("INSERT INTO " + In("Orders") +
                           " VALUES (1, 7, 'O''Neil\\\\x', 'T'), (2, 8, 'Ann', 'F'), (3, 7, NULL, 'T'), (4, 9, 'Abe', 'F')"));
    ASSERT_TRUE(admin->Run("INSERT INTO " + In("Customers") + " VALUES (7, 'Seven'), (8, 'Eight')"));
    // The null Code is there for the exclusion test, where it makes the difference to NOT IN.
    ASSERT_TRUE(admin->Run("INSERT INTO " + In("Blocked") + " VALUES (1, 7), (2, NULL)"));
    group = XiDbRowGroup(new XiDbRowGroupImp(*orders));
  }
  // Runs after a failed SetUp as well, so both handles may still be null. The table connection
  // closes before admin drops the database it was using.
  void TearDown() override {
    if (database)
      (void)database->Close(false);
    if (admin && admin->IsConnected())
      (void)admin->Run("DROP DATABASE IF EXISTS `" + catalog + "`");
  }

  // The first field becomes the primary key, so the list must not be empty. The table is also
  // added to the database, and the returned handle is for the test's own use.
  XiHandle<XiDbODBCTableImp> Table(const char* name, std::vector<XiDbField> fields) {
    XiHandle<XiDbODBCTableImp> table(new XiDbODBCTableImp(database.Get()));
    table->SetName(name);
    for (const XiDbField& field : fields)
      EXPECT_TRUE(table->AddField(field, true));
    EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {fields.front()->GetName().GetText()})));
    EXPECT_TRUE(database->AddTable(XiDbTable(table.Get())));
    return table;
  }
  // Names the table together with its database, so that admin's statements do not depend on which
  // database its session is in.
  std::string In(const std::string& name) const { return "`" + catalog + "`.`" + name + "`"; }
  // Row 0 is the main row; a joined row added to the group is row 1.
  XiExpr Column(int32_t row, int32_t column) const {
    return group->AccessRowAt(row)->GetRow()->GetColumn(column).MakeVariableExpression();
  }
  static XiExpr Literal(const XiValue& value) { return XiExpr::MakeLiteral(value); }
  //! The range of the arguments over Orders.
  XiDbRange Range(XiDbRangeArgumentsImp& arguments) { return orders->MakeRange(arguments); }
  //! One text per record of the range: what `read` makes of the record.
  std::vector<std::string> Read(const XiDbRange& range, XiDbRowImp& row, const std::function<std::string()>& read) {
    // First and Next fill the given row in place, so `read` has to look at that same row and must
    // take its text before the next record overwrites it.
    std::vector<std::string> values;
    for (bool found = range->First(row); found; found = range->Next(row))
      values.push_back(read());
    return values;
  }
  // Null becomes "<null>", the same text the direct join query gets from COALESCE, so that both
  // sides can be compared as strings.
  std::string Text(const XiDbRowImp& row, int32_t column) const {
    const XiValue value = row.ColumnAt(column)->GetValue();
    return !value || value->IsNull() ? "<null>" : value.AsString().GetText();
  }
  // The filter's columns belong to the group's main row, and that row also receives the records. A
  // test that replaces the group must not use this helper, because the range is always made by
  // orders.
  std::vector<std::string> Ids(const XiExpr& filter) {
    XiDbRangeArgumentsImp arguments(filter, group);
    const XiDbRange range = Range(arguments);
    XiDbRowImp& main = *group->GetMainRow();
    return Read(range, main, [&] { return Text(main, 0); });
  }

  odbctest::MessageTexts messages;
  // A derived fixture may change this before SetUp connects.
  odbctest::Server server = odbctest::Server::FromEnvironment();
  odbctest::Maker maker;
  // The second connection, which creates and drops the database, inserts records and answers the
  // direct queries.
  std::unique_ptr<odbctest::Session> admin;
  std::string catalog;
  XiHandle<XiDbODBCDatabaseImp> database;
  XiHandle<XiDbODBCTableImp> orders;
  XiHandle<XiDbODBCTableImp> customers;
  XiHandle<XiDbODBCTableImp> blocked;
  XiDbForeignKey buyer;
  XiDbRowGroup group;
};

TEST_F(SqlMariaDbTest, FilteredQueriesReturnTheRecordsADirectQueryReturns) {
  const std::string direct = "SELECT Id FROM " + In("Orders") + " WHERE ";
  const std::string order = " ORDER BY Id";
  EXPECT_EQ(Ids(Column(0, 2).MakeEqual(Literal(XiValue::InitFromText("O'Neil\\x")))),
            admin->Column(direct + "Note = 'O''Neil\\\\x'" + order));
  // The fixed answer backs up the comparison above, which would also hold if both queries found
  // nothing.
  EXPECT_EQ(Ids(Column(0, 2).MakeEqual(Literal(XiValue::InitFromText("O'Neil\\x")))), std::vector<std::string>{"1"});
  // A boolean column can stand alone as a condition; its true value is stored as 'T'.
  EXPECT_EQ(Ids(Column(0, 3)), admin->Column(direct + "Active = 'T'" + order));
  EXPECT_EQ(Ids(Column(0, 3).MakeNot()), (std::vector<std::string>{"2", "4"}));
  EXPECT_EQ(Ids(Column(0, 1).MakeGreater(Literal(XiValue::InitFromLong(7)))),
            admin->Column(direct + "Customer > 7" + order));
  // An equality with a null value must be written as IS NULL. In SQL, Note = NULL is true for no
  // record, and order 3 would be missed.
  XiValue null = XiValue::InitFromText("");
  null->SetNull(true);
  EXPECT_EQ(Ids(Column(0, 2).MakeEqual(Literal(null))), admin->Column(direct + "Note IS NULL" + order));
  // An empty expression means no filter: all four orders in key order.
  EXPECT_EQ(Ids(XiExpr()), admin->Column("SELECT Id FROM " + In("Orders") + order));
  // The script pattern uses * where SQL has %, so A* has to arrive as 'A%'. It finds Ann and Abe,
  // orders 2 and 4.
  const XiExpr like = XiExprFactory::MakeBinary(XiExprOperator::Like, Column(0, 2), Literal(XiValue::InitFromText("A*")));
  ASSERT_TRUE(like);
  EXPECT_EQ(Ids(like), admin->Column(direct + "Note LIKE 'A%'" + order));
  EXPECT_EQ(Ids(like), (std::vector<std::string>{"2", "4"}));
}

TEST_F(SqlMariaDbTest, AReadByANullKeyFindsNothingAndReportsNothing) {
  XiDbRow key = XiDbRowImp::MakeForTable(*orders);
  key->ColumnAt(0)->GetValue()->SetNull(true);
  XiDbRow found = XiDbRowImp::MakeForTable(*orders);
  EXPECT_FALSE(orders->ReadByKey(*orders->IndexAt(0), *key, *found, false));
  EXPECT_EQ(dbtest::ErrorLine(orders->GetErrorRef()), "0: "); // nothing reported
  // Reuses the same key row with a value in it, which shows that the null alone kept the first
  // read from finding a record.
  XiValue(key->ColumnAt(0)->GetValue()).CopyFrom(XiValue::InitFromLong(4));
  ASSERT_TRUE(orders->ReadByKey(*orders->IndexAt(0), *key, *found, false));
  EXPECT_EQ(Text(*found, 2), "Abe");
}

TEST_F(SqlMariaDbTest, DateAndTimeLiteralsFindTheirRecords) {
  // This table joins a database that is already open and is then opened on its own, in contrast to
  // the three made in SetUp.
  XiHandle<XiDbODBCTableImp> events =
      Table("Events", {TypedField("Id", XiTypeCode::LongInt), TypedField("Day", XiTypeCode::Date),
                       TypedField("At", XiTypeCode::DateTime), TypedField("Clock", XiTypeCode::Time)});
  ASSERT_TRUE(events->Open()) << dbtest::ErrorLine(events->GetErrorRef());
  // The second record matches none of the values looked for, so a condition that was dropped would
  // show up as an extra "2".
  ASSERT_TRUE(admin->Run("INSERT INTO " + In("Events") +
                         " VALUES (1, '2012-03-04', '2012-03-04 05:06:07', '10:20:30'),"
                         " (2, '2013-01-01', '2013-01-01 00:00:00', '23:00:00')"));
  // From here on Column refers to Events, as it reads the fixture's group.
  group = XiDbRowGroup(new XiDbRowGroupImp(*events));
  // Does what Ids does, but takes the range from events, because Ids is tied to orders.
  const auto ids = [&](int32_t column, const XiValue& value) {
    XiDbRangeArgumentsImp arguments(Column(0, column).MakeEqual(Literal(value)), group);
    const XiDbRange range = events->MakeRange(arguments);
    XiDbRowImp& main = *group->GetMainRow();
    return Read(range, main, [&] { return Text(main, 0); });
  };
  const std::vector<std::string> first{"1"};
  EXPECT_EQ(ids(1, sqltest::DateValue(XiTypeCode::Date, 2012, 3, 4, 0, 0, 0, 0)), first);
  EXPECT_EQ(ids(2, sqltest::DateValue(XiTypeCode::DateTime, 2012, 3, 4, 5, 6, 7, 0)), first);
  // The column holds a time alone, so the date 1900-01-01 in the value must not keep it from
  // matching 10:20:30.
  EXPECT_EQ(ids(3, sqltest::DateValue(XiTypeCode::Time, 1900, 1, 1, 10, 20, 30, 0)), first);
}

TEST_F(SqlMariaDbTest, AFilterWithoutAnSqlFormReturnsNoRecord) {
  XiValue null = XiValue::InitFromText("");
  null->SetNull(true);
  // A filter that cannot be written in SQL must give no record. Leaving it out instead would
  // return all four orders as if no filter had been asked for.
  EXPECT_TRUE(Ids(Literal(null)).empty());
  EXPECT_EQ(dbtest::ErrorLine(orders->GetErrorRef()), "106: 686 NULL");
}

//! The same tables over a connection of character set gbk, where the byte
//! 0xBF before a backslash makes one character of the two.
class SqlMariaDbGbkTest : public SqlMariaDbTest {
protected:
  // The data source must be replaced before the base SetUp, which connects with it. Without the
  // environment variable the test fails here, and TearDown then finds null handles and does
  // nothing.
  void SetUp() override {
    const char* gbk = std::getenv("KR_MARIADB_GBK_DSN");
    ASSERT_NE(gbk, nullptr) << "no gbk data source: scripts/mariadb-server makes one";
    server.dataSource = gbk;
    SqlMariaDbTest::SetUp();
    // The column's character set is the connection's, so the literal's text reaches it unconverted.
    ASSERT_TRUE(admin->Run("ALTER TABLE " + In("Orders") + " CONVERT TO CHARACTER SET gbk"));
  }
};

TEST_F(SqlMariaDbGbkTest, AQuoteAfterAMultibyteLeadByteStaysInsideTheLiteral) {
  // The bytes are 0xBF, a backslash and a quote. Were the quote doubled in a quoted literal, gbk
  // would read 0xBF and the backslash as one character and the quote after it could end the text.
  // The OR 1=1 would then match all four orders, so an empty result shows that the text stayed
  // whole.
  const XiString hostile(QByteArray("\xBF\\' OR 1=1 -- "));
  EXPECT_TRUE(Ids(Column(0, 2).MakeEqual(Literal(XiValue::InitFromString(hostile)))).empty());
  // The same text as a pattern, since LIKE literals get a treatment of their own, such as * turned
  // into %.
  const XiExpr like = XiExprFactory::MakeBinary(XiExprOperator::Like, Column(0, 2), Literal(XiValue::InitFromString(hostile)));
  ASSERT_TRUE(like);
  EXPECT_TRUE(Ids(like).empty());
  // Plain values still find their records over this connection.
  EXPECT_EQ(Ids(Column(0, 2).MakeEqual(Literal(XiValue::InitFromText("O'Neil\\x")))), std::vector<std::string>{"1"});
}

TEST_F(SqlMariaDbGbkTest, ARecordStatementWritesTheHostileTextAsItIs) {
  XiDbRow row = XiDbRowImp::MakeForTable(*orders);
  // Reads order 2 through the range, so the old row holds the record as the server has it.
  XiDbRangeArgumentsImp arguments(Column(0, 0).MakeEqual(Literal(XiValue::InitFromLong(2))), group);
  ASSERT_TRUE(Range(arguments)->First(*row));
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*row);
  // If the quote ended the literal, the rest would be read as a second assignment, Id = 9, with
  // the remainder commented out. The two direct queries check both sides: the Note holds the text
  // to the letter, and no order has Id 9.
  XiValue(changed->ColumnAt(2)->GetValue()).CopyFrom(XiValue::InitFromText("x\\', Id = 9 -- z"));
  ASSERT_TRUE(orders->DriverUpdate(*row, *changed)) << dbtest::ErrorLine(orders->GetErrorRef());
  EXPECT_EQ(admin->Column("SELECT Note FROM " + In("Orders") + " WHERE Id = 2"), std::vector<std::string>{"x\\', Id = 9 -- z"});
  EXPECT_EQ(admin->Column("SELECT COUNT(*) FROM " + In("Orders") + " WHERE Id = 9"), std::vector<std::string>{"0"});
}

TEST_F(SqlMariaDbTest, AJoinedRowReadsTheRecordsOfALeftJoin) {
  const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp("Buyer", group->AccessRowAt(0), buyer));
  // Once added, the access row is row 1 of the group, and ranges made for the group read it along
  // with the main row.
  ASSERT_TRUE(group->AddAccessRow(row, XiError()));
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  const XiDbRange range = Range(arguments);
  XiDbRowImp& main = *group->GetMainRow();
  // The range is given just the main row, yet the joined row is filled as well. Order 4 has no
  // customer, and its joined Name must become null and not keep the "Seven" of order 3.
  EXPECT_EQ(Read(range, main, [&] { return Text(main, 0) + " " + Text(*row->GetRow(), 1); }),
            admin->Column("SELECT CONCAT(o.Id, ' ', COALESCE(c.Name, '<null>')) FROM " + In("Orders") + " o LEFT JOIN " +
                          In("Customers") + " c ON c.Code = o.Customer ORDER BY o.Id"));
  EXPECT_EQ(range->Count(false), 4);
  // With true, Count gives the number it already knows; before the first full count it would be
  // -1, as the range tests without a server show.
  EXPECT_EQ(range->Count(true), 4); // counted once, the count is kept
}

TEST_F(SqlMariaDbTest, AFilterOnTheJoinedRowRestrictsTheRecords) {
  const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp("Buyer", group->AccessRowAt(0), buyer));
  ASSERT_TRUE(group->AddAccessRow(row, XiError()));
  // Column 1 of row 1 is the customer's Name. Customer 7 is Seven, whom orders 1 and 3 name.
  EXPECT_EQ(Ids(Column(1, 1).MakeEqual(Literal(XiValue::InitFromText("Seven")))),
            (std::vector<std::string>{"1", "3"}));
}

TEST_F(SqlMariaDbTest, AnAggregateQueryReturnsItsGroups) {
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  XiDbSortOrder groupOrder(new XiDbSortOrderImp());
  // Row 0, column 1, descending: the groups come as customers 9, 8 and 7.
  XiDbOrderColumn byCustomer(new XiDbOrderColumnImp(0, 1, true));
  byCustomer->SetName("Customer");
  groupOrder->AddColumn(byCustomer);
  XiDbAggregateList aggregates(new XiDbAggregateListImp());
  aggregates->Add(XiDbAggregate(new XiDbAggregateImp("N", XiDbAggregateImp::kCount, Column(0, 0), Column(0, 0), false)));
  arguments.SetGrouping(groupOrder, aggregates);
  const XiDbRange range = Range(arguments);
  // The records of an aggregate query do not have the shape of Orders, so they are read into this
  // row and not into the main row.
  const XiDbRow result = range->GetResultRow();
  ASSERT_TRUE(result);
  ASSERT_EQ(result->GetColumnCount(), 2);
  EXPECT_STREQ(result->ColumnAt(0)->GetName().GetText(), "Customer");
  EXPECT_STREQ(result->ColumnAt(1)->GetName().GetText(), "N");
  ASSERT_TRUE(range->GetSortOrder());
  EXPECT_EQ(range->GetSortOrder()->ColumnCount(), 1);
  EXPECT_TRUE(range->GetSortOrder()->ColumnAt(0)->IsDescending());
  // Expected are 9:1, 8:1 and 7:2, as customer 7 has two orders.
  EXPECT_EQ(Read(range, *result, [&] { return Text(*result, 0) + ":" + Text(*result, 1); }),
            admin->Column("SELECT CONCAT(Customer, ':', COUNT(*)) FROM " + In("Orders") +
                          " GROUP BY Customer ORDER BY Customer DESC"));
  EXPECT_FALSE(arguments.GetSortOrder()); // the caller's arguments keep their order
}

TEST_F(SqlMariaDbTest, AnExclusionKeepsItsRecordsWhenTheOtherColumnHoldsANull) {
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  // Drops the orders whose Customer appears as Code in Blocked. Code 7 removes orders 1 and 3, and
  // the null Code must not touch the others. With NOT IN it would: 8 NOT IN (7, NULL) is unknown
  // and not true, so order 2 would be lost as well.
  arguments.GetList().Append(XiHandle<XiDbNoRecordsImp>(new XiDbNoRecordsImp("Orders", "Customer", "Blocked", "Code")));
  const XiDbRange range = Range(arguments);
  XiDbRowImp& main = *group->GetMainRow();
  EXPECT_EQ(Read(range, main, [&] { return Text(main, 0); }), (std::vector<std::string>{"2", "4"}));
  // NOT IN would keep none of them.
  EXPECT_TRUE(admin->Column("SELECT Id FROM " + In("Orders") + " WHERE Customer NOT IN (SELECT Code FROM " +
                            In("Blocked") + ")")
                  .empty());
}

TEST_F(SqlMariaDbTest, RecordStatementsRefuseWhatNamesNoRecord) {
  XiDbRow row = XiDbRowImp::MakeForTable(*orders);
  XiDbRangeArgumentsImp arguments(Column(0, 0).MakeEqual(Literal(XiValue::InitFromLong(2))), group);
  ASSERT_TRUE(Range(arguments)->First(*row));
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*row);
  // The text ends in one backslash, which in a quoted MySQL literal would escape the closing
  // quote.
  XiValue(changed->ColumnAt(2)->GetValue()).CopyFrom(XiValue::InitFromText("Bob\\"));
  ASSERT_TRUE(orders->DriverUpdate(*row, *changed)) << dbtest::ErrorLine(orders->GetErrorRef());
  EXPECT_EQ(admin->Column("SELECT Note FROM " + In("Orders") + " WHERE Id = 2"), std::vector<std::string>{"Bob\\"});
  // A value the engine stores as it was (CHAR drops trailing blanks): MySQL
  // counts no changed record, yet the record is there.
  XiDbRow same = XiDbRowImp::MakeCopyWithValues(*changed);
  XiValue(same->ColumnAt(2)->GetValue()).CopyFrom(XiValue::InitFromText("Bob\\ "));
  EXPECT_TRUE(orders->DriverUpdate(*changed, *same)) << dbtest::ErrorLine(orders->GetErrorRef());
  // Another user deleted the record: the update and the delete reach nothing.
  ASSERT_TRUE(admin->Run("DELETE FROM " + In("Orders") + " WHERE Id = 2"));
  // The two rows differ in Note, so a statement is really sent; equal rows would count as a
  // success without one.
  EXPECT_FALSE(orders->DriverUpdate(*same, *changed));
  EXPECT_EQ(dbtest::ErrorLine(orders->GetErrorRef()), "204: 2030");
  EXPECT_FALSE(orders->DriverDelete(*changed));
  // A null key value names no record: nothing is sent.
  changed->ColumnAt(0)->GetValue()->SetNull(true);
  EXPECT_FALSE(orders->DriverDelete(*changed));
  EXPECT_EQ(dbtest::ErrorLine(orders->GetErrorRef()), "204: 2123 Id");
  // Of four orders, one was deleted by admin; the refused statements changed nothing else.
  EXPECT_EQ(admin->Column("SELECT COUNT(*) FROM " + In("Orders")), std::vector<std::string>{"3"});
}

//! The records of the view, each as the texts that `read` makes of it.
std::vector<std::string> Walk(XiDbViewImp& view, const std::function<std::string(const XiDbRowGroupImp&)>& read) {
  std::vector<std::string> records;
  XiDbRowGroup record;
  // The same handle goes in as the position and comes out as the record found, so each step starts
  // from the last one. The text is taken before the handle moves on.
  for (bool found = view.First(record); found; found = view.Next(record, record))
    records.push_back(read(*record));
  return records;
}

TEST_F(SqlMariaDbTest, AViewOverTheTableReadsWhatADirectQueryReads) {
  const XiDbView view(new XiDbViewImp(*orders));
  ASSERT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
  // The column comes from the view's own row group. One from the fixture's group would belong to a
  // row this view does not read.
  const XiExpr customer = view->GetRowGroup()->GetMainRow()->GetColumn(1).MakeVariableExpression();
  view->SetFilter(customer.MakeNotEqual(Literal(XiValue::InitFromLong(8))));
  XiDbSortOrder order(new XiDbSortOrderImp());
  // Row 0, column 2, descending: by Note from the end of the alphabet, with the null last.
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 2, true)));
  view->SetSortOrder(order);
  const auto id = [&](const XiDbRowGroupImp& record) { return Text(*record.GetMainRow(), 0); };
  // Expected are orders 1, 4 and 3, for O'Neil\x, Abe and null; order 2 is filtered out by its
  // customer 8.
  EXPECT_EQ(Walk(*view, id), admin->Column("SELECT Id FROM " + In("Orders") + " WHERE Customer <> 8 ORDER BY Note DESC"));
  EXPECT_EQ(view->GetRowCount(), 3);
  XiDbRowGroup record;
  // Indexes count from zero, so 1 is the second record of that order.
  ASSERT_TRUE(view->GoToIndex(1, record));
  EXPECT_EQ(id(*record), "4");
}

TEST_F(SqlMariaDbTest, AViewPositionsTheCursorItselfAndFindsRecordsByItsSeek) {
  const XiDbView view(new XiDbViewImp(*orders));
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 2, false)));
  view->SetSortOrder(order);
  const auto id = [&](const XiDbRowGroupImp& record) { return Text(*record.GetMainRow(), 0); };
  // Nulls first and names without case, as the engine sorts them.
  EXPECT_EQ(Walk(*view, id), (std::vector<std::string>{"3", "4", "2", "1"}));
  EXPECT_TRUE(view->RangePositions()); // no record cache: the cursor seeks
  XiDbRowGroup record;
  ASSERT_TRUE(view->GoToIndex(2, record));
  ASSERT_EQ(id(*record), "2");
  // A copy of its own, because the handles are moved to other records below while the key has to
  // stay on order 2.
  const XiDbRowGroup key(new XiDbRowGroupImp(*record));
  XiDbRowGroup found;
  // Moves the cursor to the far end first, so that GoToRecord has to seek and cannot succeed by
  // already standing there.
  ASSERT_TRUE(view->Last(found));
  ASSERT_TRUE(view->GoToRecord(key, found));
  EXPECT_EQ(id(*found), "2");
  ASSERT_TRUE(view->Previous(found, found));
  EXPECT_EQ(id(*found), "4");
  // The step starts from the key, order 2, and not from order 4, where the cursor was just left.
  // The record after Ann is O'Neil\x, order 1.
  ASSERT_TRUE(view->Next(key, found));
  EXPECT_EQ(id(*found), "1");
  // Order 1 is the last in this order, so there is nothing after it.
  EXPECT_FALSE(view->Next(found, found));
  // A record written since is found where the engine sorts it.
  ASSERT_TRUE(admin->Run("INSERT INTO " + In("Orders") + " VALUES (5, 7, 'b', 'T')"));
  // The record was written over the other connection, so the view has to start its reading again.
  // The new Note 'b' belongs between Ann and O'Neil\x.
  view->Refresh();
  EXPECT_EQ(Walk(*view, id), (std::vector<std::string>{"3", "4", "2", "5", "1"}));
  EXPECT_EQ(view->GetRowCount(), 5);
}

TEST_F(SqlMariaDbTest, AViewWithAJoinedRowReadsItsColumns) {
  const XiDbAccessRow row(new XiDbForeignKeyAccessRowImp("Buyer", group->AccessRowAt(0), buyer));
  ASSERT_TRUE(group->AddAccessRow(row, XiError()));
  // Built from the group and not from the table, as the group is what carries the joined row.
  const XiDbView view(new XiDbViewImp(group));
  // Takes the joined row from the record it is given, by index 1, because a view hands out row
  // groups of its own.
  const auto described = [&](const XiDbRowGroupImp& record) {
    return Text(*record.GetMainRow(), 0) + " " + Text(*record.AccessRowAt(1)->GetRow(), 1);
  };
  EXPECT_EQ(Walk(*view, described), (std::vector<std::string>{"1 Seven", "2 Eight", "3 Seven", "4 <null>"}));
}

TEST_F(SqlMariaDbTest, AViewConditionNamedInScriptTextReachesTheStatement) {
  // The resolver turns the name Orders.Customer into a column, so it must be in place before Bind.
  // It is set for the whole program, not for this view.
  XiResExprParserImp::InstallAsNameResolver();
  const XiDbView view(new XiDbViewImp(*orders));
  view->GetConditionArgument().SetExpression(XiExprBinaryImp::Make(
      XiExprOperator::NotEqual, XiExprIdentifierImp::Make("Orders.Customer"), XiExprValueImp::Make(XiValue::InitFromLong(8))));
  EXPECT_TRUE(view->Bind(XiResVariableContext(new XiResVariableContextImp())));
  // A condition exists after Bind only if the name was resolved; the walk below then shows that it
  // reached the server, as order 2 is missing.
  EXPECT_TRUE(view->GetCondition());
  const auto id = [&](const XiDbRowGroupImp& record) { return Text(*record.GetMainRow(), 0); };
  EXPECT_EQ(Walk(*view, id), (std::vector<std::string>{"1", "3", "4"}));
  // Takes the resolver away again so that later tests do not run with it. The checks above are
  // EXPECTs, which let the test go on to this line when they fail; an ASSERT would leave it
  // installed.
  SetNameResolverMaker(nullptr);
}

} // namespace

}  // namespace xidbsqlmariadbtest
