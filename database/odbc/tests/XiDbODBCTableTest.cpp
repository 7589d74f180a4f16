// The ODBC table against the MariaDB test server: created with its key and
// indexes when the database opens, its column positions read, counted, read
// by key, written through its INSERT, UPDATE and DELETE texts (texts with
// quotes and backslashes, binary values as parameters), new records numbered
// through the sequence table, and refused writes reported with the engine's
// message. Every test works in a database of its own.
#include "database/odbc/XiDbODBCTable.h"

#include "core/BlockPool.h"
#include "core/XiBlob.h"
#include "database/access/XiDbAccessRow.h"
#include "database/access/XiDbRowGroup.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbSortOrder.h"
#include "database/model/tests/DbStoreSupport.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/XiDbODBCBinding.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCTableRange.h"
#include "database/odbc/tests/OdbcTestSupport.h"
#include "database/views/XiDbView.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <map>
#include <memory>
#include <thread>
#include <string>
#include <vector>

namespace xidbodbctabletest {

namespace {

using odbctest::TypedField;

//! Orders (Id, CustId) with its primary key and the foreign key "Cust" of CustId over the customers.
void DefineOrdersOf(XiDbODBCTableImp& orders, XiDbODBCTableImp& customers) {
  // An ASSERT in a helper returns from the helper alone, so callers wrap this call in
  // ASSERT_NO_FATAL_FAILURE to stop the test as well. The field CustId must be added before the
  // foreign key, which looks it up by name in the table.
  orders.SetName("Orders");
  ASSERT_TRUE(orders.AddField(TypedField("Id", XiTypeCode::LongInt), true));
  ASSERT_TRUE(orders.AddField(TypedField("CustId", XiTypeCode::LongInt), true));
  ASSERT_TRUE(orders.AddKey(dbtest::PrimaryKey(orders, {"Id"})));
  // The foreign key takes the address of the referenced table and its own name, "Cust", which
  // becomes the constraint name in the engine's catalogue. The fields added to it belong to the
  // referencing table, here Orders.CustId.
  XiDbForeignKey key(new XiDbForeignKeyImp("Cust", &customers));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders.FindField("CustId"), false)));
  ASSERT_TRUE(orders.AddForeignKey(key));
}

// Holds two ways to the server: the database under test, and a separate admin session that
// prepares and inspects the same catalogue. The definition of Items is built but not opened, so a
// test can first store a table of its own, add an index or switch an option, and then call Open.
// Because admin is another connection, its queries see what was committed and not what a
// transaction still holds back.
class OdbcTableTest : public ::testing::Test {
protected:
  // A failed ASSERT leaves SetUp at once, and the test body is then skipped, but TearDown still
  // runs. The members are therefore filled in an order that TearDown can check: first the session,
  // then the catalogue, then the database.
  void SetUp() override {
    ASSERT_TRUE(server.IsValid());
    admin = std::make_unique<odbctest::Session>(server);
    ASSERT_TRUE(admin->IsConnected());
    catalog = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + catalog + "`"));
    database = maker.Make();
    table = XiHandle<XiDbODBCTableImp>(new XiDbODBCTableImp(database.Get()));
    table->SetName("Items");
    ASSERT_TRUE(table->AddField(TypedField("Id", XiTypeCode::LongInt), true));
    ASSERT_TRUE(table->AddField(TypedField("Name", XiTypeCode::String, 20), true));
    ASSERT_TRUE(table->AddField(TypedField("Data", XiTypeCode::Binary), true));
    XiDbKey key = dbtest::PrimaryKey(*table, {"Id"});
    // A sequential key is what lets InsertRow number a record that comes with a null Id. The
    // numbering tests depend on this line.
    key->SetSequential(true);
    ASSERT_TRUE(table->AddKey(key));
    // This index is added after the primary key, so the key stands at index place 0. The tests use
    // IndexAt(0) wherever they read by Id.
    XiDbIndex byName(new XiDbIndexImp("ByName", false));
    byName->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Name"), false)));
    ASSERT_TRUE(table->AddIndex(byName));
    ASSERT_TRUE(database->AddTable(XiDbTable(table.Get())));
  }
  // The database closes before the catalogue is dropped, since locks of a transaction left open on
  // its tables would make DROP DATABASE wait. Both pointers are tested because SetUp may have
  // stopped before it filled them.
  void TearDown() override {
    if (database)
      (void)database->Close(false);
    if (admin && admin->IsConnected())
      (void)admin->Run("DROP DATABASE IF EXISTS `" + catalog + "`");
  }

  // Opens the database on the test's own catalogue and creates the defined tables that are not
  // stored there yet. Tests call it again after a Close to get a new connection for the same
  // definition.
  bool Open() {
    return database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(), catalog.c_str());
  }
  // Gives one column of the result as texts, so numbers are compared as "1" or "501". The question
  // goes through the admin session, which keeps the check independent of the table code under
  // test.
  std::vector<std::string> Query(const std::string& text) { return admin->Column(text); }
  // Only the catalogue is quoted here; the name goes into the statement as it is given.
  std::string In(const std::string& name) const { return "`" + catalog + "`." + name; }
  //! A row of the table: the key (null when negative), the name and the bytes.
  XiDbRow Row(int32_t id, const char* name, const std::string& bytes = std::string()) {
    // The columns follow the definition (0 is Id, 1 is Name, 2 is Data), also when the stored
    // table has them in another order. The values are handles into the row, so a change made
    // through them is a change of the row itself.
    XiDbRow row = XiDbRowImp::MakeForTable(*table);
    XiValue key = row->ColumnAt(0)->GetValue();
    if (id >= 0)
      key.CopyFrom(XiValue::InitFromInt(id));
    else
      key->SetNull(true);
    XiValue(row->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText(name));
    XiValue data = row->ColumnAt(2)->GetValue();
    // No bytes given means a null Data. Otherwise the size is passed along with the pointer, so
    // zero bytes inside the value do not cut it short.
    if (bytes.empty())
      data->SetNull(true);
    else
      data->SetBlob(XiBlob(new XiBlobImp(static_cast<int32_t>(bytes.size()), bytes.data())));
    return row;
  }
  // Runs one insert in a transaction of its own: committed when the row went in, rolled back when
  // it was refused, so a refused write leaves no transaction open for the next call. The result
  // tells of the insert alone; a failing begin, commit or rollback fails the test by itself. The
  // table's error can still be read after the rollback.
  bool Insert(XiDbRowImp& row, bool keepGivenKey) {
    EXPECT_TRUE(database->BeginTransaction(false));
    const bool inserted = table->InsertRow(row, keepGivenKey);
    EXPECT_TRUE(inserted ? database->CommitTransaction(true) : database->RollbackTransaction());
    return inserted;
  }
  // Gives the table's last error as one line of code and message, such as "210: 2122". The
  // database has an error of its own, which tests read separately after Open.
  std::string Error() const { return dbtest::ErrorLine(table->GetErrorRef()); }

  // Members are destroyed in reverse order: the table and the database go first, while the admin
  // session, the maker, the server data and the message texts still exist.
  odbctest::MessageTexts messages;
  odbctest::Server server = odbctest::Server::FromEnvironment();
  odbctest::Maker maker;
  std::unique_ptr<odbctest::Session> admin;
  std::string catalog;
  XiHandle<XiDbODBCDatabaseImp> database;
  XiHandle<XiDbODBCTableImp> table;
};

TEST_F(OdbcTableTest, OpenCreatesTheMissingTableWithItsKeyAndIndex) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_TRUE(table->IsReady());
  EXPECT_TRUE(table->HasBinaryFields());
  EXPECT_EQ(Query("SELECT column_name FROM information_schema.columns WHERE table_schema = '" + catalog +
                  "' AND table_name = 'Items' ORDER BY ordinal_position"),
            (std::vector<std::string>{"Id", "Name", "Data"}));
  // The statistics view has one row for each column of an index, hence DISTINCT. The primary key
  // appears under the engine's own name for it, PRIMARY.
  EXPECT_EQ(Query("SELECT DISTINCT index_name FROM information_schema.statistics WHERE table_schema = '" + catalog +
                  "' AND table_name = 'Items' ORDER BY index_name"),
            (std::vector<std::string>{"ByName", "PRIMARY"}));
  // Column ordinals count from 1, as ODBC numbers result columns, while ColumnAt counts from 0.
  // Data is the third column, so its ordinal is 3 and its place in a row is 2.
  EXPECT_EQ(table->FindField("Data")->GetColumnOrdinal(), 3);
  // An open, empty table counts 0 records; -1 is kept for a count that could not be made.
  EXPECT_EQ(table->GetRecordCount(), 0);
}

TEST_F(OdbcTableTest, StoredTableIsOpenedWithItsOwnColumnOrder) {
  // The columns are stored in the reverse of the definition's order. Id is first in the definition
  // but third here, so its ordinal must become 3; reading by the definition's places would put the
  // Data column into Id.
  ASSERT_TRUE(admin->Run("CREATE TABLE " + In("Items") + " (Data LONGBLOB, Name CHAR(20), Id INTEGER PRIMARY KEY)"));
  ASSERT_TRUE(admin->Run("INSERT INTO " + In("Items") + " VALUES (NULL, 'stored', 7)"));
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_EQ(table->FindField("Id")->GetColumnOrdinal(), 3);
  EXPECT_EQ(table->GetRecordCount(), 1);
  XiDbRow found = XiDbRowImp::MakeForTable(*table);
  // The key is taken from one row and the record is read into another, so the values checked below
  // can only come from the stored record.
  ASSERT_TRUE(table->ReadByKey(*table->IndexAt(0), *Row(7, ""), *found, false)) << Error();
  EXPECT_STREQ(found->ColumnAt(1)->GetValue()->ToString().GetText(), "stored");
  EXPECT_EQ(found->ColumnAt(0)->GetValue().AsLong(), 7);
}

TEST_F(OdbcTableTest, NewRecordsAreNumberedThroughTheSequenceTable) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  // A negative id makes a null key, and keepGivenKey is false, so the table must find the number
  // itself. InsertRow writes it back into the row, which is why the row can be asked for its key
  // after the insert.
  XiDbRow first = Row(-1, "first");
  ASSERT_TRUE(Insert(*first, false)) << Error();
  EXPECT_EQ(first->ColumnAt(0)->GetValue().AsLong(), 1);
  XiDbRow second = Row(-1, "second");
  ASSERT_TRUE(Insert(*second, false)) << Error();
  EXPECT_EQ(second->ColumnAt(0)->GetValue().AsLong(), 2);
  // A given key above the sequence raises it; one below leaves it.
  XiDbRow given = Row(500, "given");
  ASSERT_TRUE(Insert(*given, true)) << Error();
  XiDbRow low = Row(5, "low");
  ASSERT_TRUE(Insert(*low, true)) << Error();
  XiDbRow next = Row(-1, "next");
  ASSERT_TRUE(Insert(*next, false)) << Error();
  // The sequence went 1, 2, was raised to 500 by the given key, and was left there by 5, so the
  // next number is 500 + 1 = 501. Had the low key set it back, the next number would have been 6.
  EXPECT_EQ(next->ColumnAt(0)->GetValue().AsLong(), 501);
  EXPECT_EQ(Query("SELECT Id FROM " + In("Items") + " ORDER BY Id"),
            (std::vector<std::string>{"1", "2", "5", "500", "501"}));
  // The sequence table keeps the last number used, not the next one to give: 501 after record 501.
  // This holds although two of the five keys were given by the caller.
  EXPECT_EQ(Query("SELECT last_seq FROM " + In("KestravaneSequence")), (std::vector<std::string>{"501"}));
  EXPECT_EQ(table->GetRecordCount(), 5);
}

TEST_F(OdbcTableTest, FirstNumberStartsAfterTheStoredMaximum) {
  // The records exist before the database is first opened, so there is no sequence to go on from.
  // Numbering has to start from the greatest stored key, 41 + 1 = 42; a start at 1 would run into
  // existing keys sooner or later.
  ASSERT_TRUE(admin->Run("CREATE TABLE " + In("Items") + " (Id INTEGER PRIMARY KEY, Name CHAR(20), Data LONGBLOB)"));
  ASSERT_TRUE(admin->Run("INSERT INTO " + In("Items") + " VALUES (41, 'old', NULL)"));
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  XiDbRow row = Row(-1, "new");
  ASSERT_TRUE(Insert(*row, false)) << Error();
  EXPECT_EQ(row->ColumnAt(0)->GetValue().AsLong(), 42);
}

TEST_F(OdbcTableTest, TextsAndBinaryValuesComeBackAsTheyWent) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  // The bytes are zero, one, a quote, a backslash, a question mark and 255. The length is given
  // because a string made from the bare literal would end at the leading zero. Inside a
  // statement's text the quote would end a literal and the question mark could be taken for a
  // parameter marker, so the value has to travel as a parameter.
  const std::string bytes("\x00\x01'\\?\xff", 6);
  // The name is written into the INSERT text itself. The quote must be escaped there, and so must
  // the backslash, which MariaDB treats as an escape character by default; the question mark and
  // the semicolon must stay plain text within the literal.
  XiDbRow row = Row(3, "it's a \\ ? ;", bytes);
  ASSERT_TRUE(Insert(*row, true)) << Error();
  XiDbRow found = XiDbRowImp::MakeForTable(*table);
  ASSERT_TRUE(table->ReadByKey(*table->IndexAt(0), *Row(3, ""), *found, false)) << Error();
  EXPECT_STREQ(found->ColumnAt(1)->GetValue()->ToString().GetText(), "it's a \\ ? ;");
  const XiBlob blob = found->ColumnAt(2)->GetValue()->GetBlob();
  ASSERT_TRUE(blob);
  // The text is built with the blob's size, so the comparison covers the bytes after the leading
  // zero as well.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(blob->GetData()), static_cast<size_t>(blob->GetSize())), bytes);
  EXPECT_EQ(Query("SELECT COUNT(*) FROM " + In("Items")), (std::vector<std::string>{"1"}));
}

TEST_F(OdbcTableTest, UpdateAndDeleteReachTheRecordOfTheKey) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  XiDbRow one = Row(1, "one", "abc");
  XiDbRow two = Row(2, "two");
  ASSERT_TRUE(Insert(*one, true) && Insert(*two, true)) << Error();
  // UpdateRow takes the record as it was and as it shall be. Both rows have key 1 and the same
  // bytes, so the name is the one value that changes.
  XiDbRow changed = Row(1, "uno", "abc");
  // The update and the delete share one transaction, and the admin session sees their effect only
  // after the commit below.
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(table->UpdateRow(*one, *changed)) << Error();
  ASSERT_TRUE(table->DeleteRow(*two, XiHandleBase())) << Error();
  ASSERT_TRUE(database->CommitTransaction(true));
  // CONCAT gives null as soon as one part is null, which is why record 1 was given bytes. A second
  // line in the result would mean that record 2 outlived its delete.
  EXPECT_EQ(Query("SELECT CONCAT(Id, ' ', Name, ' ', Data) FROM " + In("Items") + " ORDER BY Id"),
            (std::vector<std::string>{"1 uno abc"}));
}

TEST_F(OdbcTableTest, ReadingADeletedRecordTellsTheClients) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  // The client adds a line to this list for each notice it gets, so the list shows both that a
  // notice came and what it said.
  dbtest::Calls heard;
  table->AddClient(XiDbClient(new dbtest::ListeningClient("Items", &heard)), XiDbRow(), XiExpr(), 31);
  XiDbRow found = XiDbRowImp::MakeForTable(*table);
  // The same missing record is read twice. With false as the last argument the read just answers
  // that nothing was found; with true it also tells the table's clients that the record is gone,
  // naming the key that was asked for.
  EXPECT_FALSE(table->ReadByKey(*table->IndexAt(0), *Row(9, ""), *found, false));
  EXPECT_TRUE(heard.empty());
  EXPECT_FALSE(table->ReadByKey(*table->IndexAt(0), *Row(9, ""), *found, true));
  EXPECT_EQ(heard, (dbtest::Calls{"Items delete 9//null"}));
}

// Stands in for a driver call. A negative return is an error in ODBC, so the caller takes its
// failure path although the real driver was never asked.
SQLRETURN FailingCall(SQLHSTMT) { return -1; }

//! Makes one driver call fail while it lives.
class FailingDriverCall {
public:
  // The member pointer says which entry of the shared binding to replace, so one class serves for
  // SQLExecute, SQLFetch or another call of this signature. The real entry is kept before the body
  // overwrites it. While the object lives, the replacement holds for whoever calls through the
  // binding.
  explicit FailingDriverCall(SQLRETURN (*OdbcDriverManagerBinding::*call)(SQLHSTMT))
      : call_(call), kept_(OdbcDriverManager().*call) {
    OdbcDriverManager().*call_ = &FailingCall;
  }
  ~FailingDriverCall() { OdbcDriverManager().*call_ = kept_; }
  // A copy would put the real entry back when it is destroyed, while the first object is still
  // meant to make the call fail.
  FailingDriverCall(const FailingDriverCall&) = delete;
  FailingDriverCall& operator=(const FailingDriverCall&) = delete;

private:
  SQLRETURN (*OdbcDriverManagerBinding::*call_)(SQLHSTMT);
  SQLRETURN (*kept_)(SQLHSTMT);
};

// A read whose statement fails, or whose fetch fails, says nothing of the
// record: no client hears of a delete.
TEST_F(OdbcTableTest, ReadThatFailsTellsTheClientsOfNoDelete) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  XiDbRow one = Row(9, "nine");
  // The record is stored before the client is added, so the insert itself cannot appear among the
  // notices.
  ASSERT_TRUE(Insert(*one, true)) << Error();
  dbtest::Calls heard;
  table->AddClient(XiDbClient(new dbtest::ListeningClient("Items", &heard)), XiDbRow(), XiExpr(), 31);
  XiDbRow found = XiDbRowImp::MakeForTable(*table);
  // The guard ends with each pass, so one call fails at a time: first the execution of the
  // statement, then the fetch with the execution working again. The read asks for notices (true),
  // so a failure mistaken for a missing record would show up in the list.
  for (auto call : {&OdbcDriverManagerBinding::SQLExecute, &OdbcDriverManagerBinding::SQLFetch}) {
    const FailingDriverCall failing(call);
    EXPECT_FALSE(table->ReadByKey(*table->IndexAt(0), *Row(9, ""), *found, true));
  }
  EXPECT_TRUE(heard.empty());
  // With the real calls back in place the same read finds the record, which proves that a delete
  // notice would have been wrong.
  EXPECT_TRUE(table->ReadByKey(*table->IndexAt(0), *Row(9, ""), *found, true)) << Error();
  EXPECT_EQ(Query("SELECT COUNT(*) FROM " + In("Items")), (std::vector<std::string>{"1"}));
}

TEST_F(OdbcTableTest, ValueLongerThanAColumnChangedBehindTheClientsBackIsRefused) {
  // The stored column is narrower than the definition's, and the open does not look.
  ASSERT_TRUE(admin->Run("CREATE TABLE " + In("Items") + " (Id INTEGER PRIMARY KEY, Name CHAR(5), Data LONGBLOB)"));
  // With the check on, the open would compare the stored table with the definition. It is switched
  // off so that the difference is first met by the insert.
  database->SetChecksStoredTables(false);
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  // The name has 16 characters. That fits the definition's 20, so the client side has no reason to
  // refuse it, but not the stored 5, so the refusal must come from the engine.
  XiDbRow row = Row(1, "longer than five");
  EXPECT_FALSE(Insert(*row, true));
  // The code is the table's own for the refused write, while the message carries the engine's
  // text. Both are needed to tell which write failed and why.
  EXPECT_EQ(table->GetErrorRef()->GetCode(), 206);
  EXPECT_NE(std::string(table->GetErrorRef()->GetMessage().GetText()).find("Data too long"), std::string::npos)
      << Error();
  EXPECT_EQ(table->GetRecordCount(), 0);
}

TEST_F(OdbcTableTest, FailedInsertReadsNoIdentity) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  XiDbRow first = Row(1, "first");
  ASSERT_TRUE(Insert(*first, true)) << Error();
  // An identity key that the engine numbers, and an insert that the engine refuses.
  ASSERT_TRUE(table->GetPrimaryKey()->SetIdentity(true));
  XiDbRow twice = Row(1, "twice");
  EXPECT_FALSE(Insert(*twice, true));
  // SELECT @@IDENTITY would have answered 0 here (no column of the engine's numbering).
  EXPECT_EQ(twice->ColumnAt(0)->GetValue().AsLong(), 1);
  EXPECT_NE(std::string(table->GetErrorRef()->GetMessage().GetText()).find("Duplicate"), std::string::npos)
      << Error();
}

TEST_F(OdbcTableTest, FailedIndexLeavesNoTableBehind) {
  // MariaDB refuses identifiers longer than 64 characters.
  XiDbIndex refused(new XiDbIndexImp(XiString(std::string(70, 'x').c_str()), false));
  refused->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Id"), false)));
  ASSERT_TRUE(table->AddIndex(refused));
  EXPECT_FALSE(Open());
  // MariaDB commits a CREATE TABLE at once, so a rollback would not take the table away again. The
  // failed open has to remove it, or the next open would find a stored table without its index.
  EXPECT_TRUE(Query("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + catalog +
                    "' AND table_name = 'Items'")
                  .empty());
}

TEST_F(OdbcTableTest, ReferencedTableIsCreatedBeforeTheForeignKeyThatNamesIt) {
  // A second database object on the fixture's catalogue. The fixture's own database stays closed
  // in this test, so Items is not created.
  XiHandle<XiDbODBCDatabaseImp> shop = maker.Make({"Shop"});
  XiHandle<XiDbODBCTableImp> orders(new XiDbODBCTableImp(shop.Get()));
  XiHandle<XiDbODBCTableImp> customers(new XiDbODBCTableImp(shop.Get()));
  customers->SetName("Customers");
  ASSERT_TRUE(customers->AddField(TypedField("Id", XiTypeCode::LongInt), true));
  ASSERT_TRUE(customers->AddKey(dbtest::PrimaryKey(*customers, {"Id"})));
  ASSERT_NO_FATAL_FAILURE(DefineOrdersOf(*orders, *customers));
  // Orders opens first, so its creation must make Customers first.
  ASSERT_TRUE(shop->AddTable(XiDbTable(orders.Get())));
  ASSERT_TRUE(shop->AddTable(XiDbTable(customers.Get())));
  ASSERT_TRUE(shop->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(), catalog.c_str()))
      << dbtest::ErrorLine(shop->GetErrorRef());
  EXPECT_TRUE(orders->IsReady() && customers->IsReady());
  // The constraint has the name of the foreign key, Cust, and the row exists only if the engine
  // accepted the reference, which it does when the referenced table is there.
  EXPECT_EQ(Query("SELECT CONCAT(constraint_name, ' ', referenced_table_name) FROM "
                  "information_schema.referential_constraints WHERE constraint_schema = '" +
                  catalog + "'"),
            (std::vector<std::string>{"Cust Customers"}));
  // TearDown closes the fixture's database and knows nothing of this one, so it is closed here
  // before the catalogue is dropped.
  EXPECT_TRUE(shop->Close(false));
}

//! Lists one table name in the catalogue under the given owner, as an engine
//! with schemas would (MariaDB names none); other names go to the driver.
class OwnerListingDriver {
public:
  // The replacement is a plain function pointer without an object, so what it needs lies in static
  // variables. They are set, and the real entry is saved, before the binding is changed. One
  // object at a time may live: a second would save the replacement as the real entry and then call
  // itself.
  OwnerListingDriver(const char* table, const std::string& owner) {
    Table() = table;
    Listing() = "SELECT NULL, '" + owner + "'";
    Real() = OdbcDriverManager().SQLTables;
    OdbcDriverManager().SQLTables = &Tables;
  }
  ~OwnerListingDriver() { OdbcDriverManager().SQLTables = Real(); }
  OwnerListingDriver(const OwnerListingDriver&) = delete;
  OwnerListingDriver& operator=(const OwnerListingDriver&) = delete;

private:
  using TablesEntry = SQLRETURN (*)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                    SQLCHAR*, SQLSMALLINT);
  // The statics sit inside functions so that they are made at first use and need no definition
  // outside the class.
  static std::string& Table() {
    static std::string table;
    return table;
  }
  static std::string& Listing() {
    static std::string listing;
    return listing;
  }
  static TablesEntry& Real() {
    static TablesEntry entry = nullptr;
    return entry;
  }
  static SQLRETURN Tables(SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                          SQLSMALLINT schemaLength, SQLCHAR* name, SQLSMALLINT nameLength, SQLCHAR* types,
                          SQLSMALLINT typesLength) {
    // A call without a table name, or with another name, is passed on unchanged. The name is
    // compared as null-terminated text, and the listing below is handed over the same way, with
    // kNts in place of a length.
    if (!name || Table() != reinterpret_cast<const char*>(name))
      return Real()(statement, catalog, catalogLength, schema, schemaLength, name, nameLength, types, typesLength);
    // The owner stands in the second column, where SQLTables gives TABLE_SCHEM.
    return OdbcDriverManager().SQLExecDirect(statement, reinterpret_cast<SQLCHAR*>(Listing().data()), odbc::kNts);
  }
};

// The referenced table lies under an owner of its own (another database of
// the server): the clause names the owner that the catalogue lists and under
// which the foreign key's first field can be read, or the engine finds no
// such table beside the new one.
TEST_F(OdbcTableTest, ForeignKeyNamesTheOwnerItsReferencedTableIsReadableUnder) {
  const std::string shared = catalog + "_ref";
  ASSERT_TRUE(admin->Run("CREATE DATABASE `" + shared + "`"));
  // Orders goes first: a table that another one references cannot be dropped.
  struct Dropped {
    odbctest::Session& admin;
    const std::string orders;
    const std::string& name;
    ~Dropped() {
      (void)admin.Run("DROP TABLE IF EXISTS " + orders);
      (void)admin.Run("DROP DATABASE IF EXISTS `" + name + "`");
    }
  } dropped{*admin, In("Orders"), shared};
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + shared + "`.`Customers` (`CustId` INTEGER PRIMARY KEY)"));
  // Opened before Orders and Customers are defined, and neither is added to the database
  // afterwards. The open therefore creates just Items, and Orders is made by the direct call of
  // CreateThrough below.
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  XiHandle<XiDbODBCTableImp> customers(new XiDbODBCTableImp(database.Get()));
  customers->SetName("Customers");
  ASSERT_TRUE(customers->AddField(TypedField("CustId", XiTypeCode::LongInt), true));
  ASSERT_TRUE(customers->AddKey(dbtest::PrimaryKey(*customers, {"CustId"})));
  XiHandle<XiDbODBCTableImp> orders(new XiDbODBCTableImp(database.Get()));
  ASSERT_NO_FATAL_FAILURE(DefineOrdersOf(*orders, *customers));
  bool created = false;
  std::vector<std::string> traced;
  {
    // Listing and recorder live for this block alone, around the one creation. The traced lines
    // are copied out before the recorder ends, so they can be examined afterwards.
    const OwnerListingDriver listing("Customers", shared);
    const odbctest::TraceRecorder recorder;
    // Statements are traced only in debug mode, so it is on just for the creation and the trace
    // holds little else.
    database->SetDebug(true);
    created = orders->CreateThrough(*database);
    database->SetDebug(false);
    traced = odbctest::TraceRecorder::Lines();
  }
  const std::string clause = "REFERENCES `" + shared + "`.`Customers`(`CustId`)";
  // Searching backwards from position 0 can match only at the start, so this finds the first line
  // that begins with CREATE TABLE.
  const auto create = std::find_if(traced.begin(), traced.end(),
                                   [](const std::string& line) { return line.rfind("CREATE TABLE", 0) == 0; });
  // The text is checked before the result, so a refused statement is shown in the output together
  // with what it lacked.
  ASSERT_NE(create, traced.end());
  EXPECT_NE(create->find(clause), std::string::npos) << *create;
  EXPECT_TRUE(created) << dbtest::ErrorLine(database->GetErrorRef());
  // The unique constraint's schema is the one of the referenced table. It must be the second
  // catalogue, while the constraint itself lies in the test's own.
  EXPECT_EQ(Query("SELECT CONCAT(constraint_name, ' ', unique_constraint_schema, ' ', referenced_table_name) FROM "
                  "information_schema.referential_constraints WHERE constraint_schema = '" +
                  catalog + "'"),
            (std::vector<std::string>{"Cust " + shared + " Customers"}));
}

TEST_F(OdbcTableTest, ClosedDatabaseCountsNothing) {
  // Nothing was opened, so the count answers -1, which cannot be mistaken for an empty table. The
  // refusal is recorded on the table and on the database alike.
  EXPECT_EQ(table->GetRecordCount(), -1);
  EXPECT_EQ(Error(), "210: 2122");
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "210: 2122");
}

TEST_F(OdbcTableTest, RangeWalksTheRecordsInKeyOrderAndPositions) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  // The records go in as 3, 1, 2, so the order read below cannot be the order of insertion. No
  // sort order is given to the range, which then follows the primary key.
  for (const auto& [id, name] : std::vector<std::pair<int32_t, const char*>>{{3, "c"}, {1, "b"}, {2, "a"}}) {
    XiDbRow row = Row(id, name);
    ASSERT_TRUE(Insert(*row, true)) << Error();
  }
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = table->MakeRange(arguments);
  ASSERT_TRUE(range);
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  const auto key = [&] { return row->ColumnAt(0)->GetValue().AsLong(); };
  // Before the first read the cursor stands on no record. Positions count from 0 afterwards: key 1
  // is at 0, key 2 at 1 and key 3 at 2.
  EXPECT_EQ(range->GetPosition(), -1);
  ASSERT_TRUE(range->First(*row)) << Error();
  EXPECT_EQ(key(), 1);
  ASSERT_TRUE(range->Next(*row));
  EXPECT_EQ(key(), 2);
  EXPECT_EQ(range->GetPosition(), 1);
  ASSERT_TRUE(range->Next(*row));
  // Running past the last record is an end and not a failure, so the cursor can still be moved to
  // position 0 and to the last record afterwards.
  EXPECT_FALSE(range->Next(*row));
  ASSERT_TRUE(range->GoTo(0, *row));
  EXPECT_EQ(key(), 1);
  ASSERT_TRUE(range->Last(*row));
  EXPECT_EQ(key(), 3);
  EXPECT_EQ(range->GetPosition(), 2);
  ASSERT_TRUE(range->Previous(*row));
  EXPECT_EQ(key(), 2);
  EXPECT_EQ(range->Count(false), 3);
  EXPECT_FALSE(range->HasResidualCondition()); // the condition is the statement's
}

TEST_F(OdbcTableTest, RangeOutlivingItsDatabasesConnectionFailsCleanly) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  XiDbRow row = Row(1, "one");
  ASSERT_TRUE(Insert(*row, true)) << Error();
  XiDbRangeArgumentsImp arguments;
  // Not const, because the test gives the range up before its end by assigning an empty handle.
  XiDbRange range = table->MakeRange(arguments);
  ASSERT_TRUE(range->First(*row));
  ASSERT_TRUE(database->Close(false)); // the disconnect frees the cursor's statement
  // The range outlives its statement. Its calls must notice that the connection is gone and answer
  // false or -1, without handing the freed statement to the driver.
  EXPECT_FALSE(range->Next(*row));
  EXPECT_EQ(range->Count(false), -1);
  EXPECT_TRUE(range->HasFailed());
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_FALSE(range->First(*row)); // a new connection does not revive the statement
  range = XiDbRange();                // nothing freed twice
  // The count works after the stale range was released, so its release did not harm the new
  // connection.
  EXPECT_EQ(table->GetRecordCount(), 1);
}

TEST_F(OdbcTableTest, RangeCountOfATableThatCannotOpenSays2122) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  XiDbRow row = Row(1, "one");
  ASSERT_TRUE(Insert(*row, true)) << Error();
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = table->MakeRange(arguments);
  ASSERT_TRUE(database->Close(false));
  // The range has not read a record yet, so the refusal comes from the count itself. It is the
  // same one that the table's own count gives on a closed database, again recorded in both places.
  EXPECT_EQ(range->Count(false), -1);
  EXPECT_EQ(Error(), "210: 2122");
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "210: 2122");
}

TEST_F(OdbcTableTest, ForwardOnlyRangeOutlivingItsDatabaseClosesItsOwnConnection) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  XiDbRow row = Row(1, "one");
  ASSERT_TRUE(Insert(*row, true)) << Error();
  XiDbRangeArgumentsImp arguments;
  // A forward-only range runs on a second connection of its own. Closing the database does not end
  // that connection; the range has to do so when it is released.
  arguments.SetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag, true);
  XiDbRange range = table->MakeRange(arguments);
  ASSERT_TRUE(range->First(*row));
  ASSERT_TRUE(database->Close(false));
  EXPECT_FALSE(range->Next(*row)); // the table's close ends the statement as well
  EXPECT_TRUE(range->HasFailed());
  range = XiDbRange(); // its connection closed, the driver manager still bound for it
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_EQ(table->GetRecordCount(), 1);
  std::vector<std::string> count;
  // Asks up to 100 times with 20 ms between, about two seconds at most, and stops at the first
  // right answer. The one connection expected is that of the reopened database; the admin session
  // is not listed under this catalogue.
  for (int attempt = 0; attempt < 100 && count != std::vector<std::string>{"1"}; ++attempt) {
    if (attempt > 0)
      std::this_thread::sleep_for(std::chrono::milliseconds(20)); // a closed connection is listed a little longer
    count = Query("SELECT COUNT(*) FROM information_schema.processlist WHERE db = '" + catalog + "'");
  }
  EXPECT_EQ(count, (std::vector<std::string>{"1"}));
}

TEST_F(OdbcTableTest, RangeFollowsTheAskedOrder) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  for (const auto& [id, name] : std::vector<std::pair<int32_t, const char*>>{{1, "b"}, {2, "a"}, {3, "c"}}) {
    XiDbRow row = Row(id, name);
    ASSERT_TRUE(Insert(*row, true)) << Error();
  }
  XiDbSortOrder order(new XiDbSortOrderImp());
  // The second argument is the column's place in the row, 1 for Name, and the third asks for
  // descending order.
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, true)));
  XiDbRangeArgumentsImp arguments;
  arguments.SetSortOrder(order);
  const XiDbRange range = table->MakeRange(arguments);
  // The asked order takes the place of the primary key's. The columns are not listed one by one,
  // since no selection was given.
  EXPECT_STREQ(static_cast<XiDbODBCTableRangeImp*>(range.Get())->GetSelectText().GetText(),
               "SELECT * FROM `Items` ORDER BY `Items`.`Name` DESC");
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  std::vector<int32_t> keys;
  for (bool more = range->First(*row); more; more = range->Next(*row))
    keys.push_back(row->ColumnAt(0)->GetValue().AsLong());
  // The names in descending order are c, b, a, which belong to the keys 3, 1 and 2.
  EXPECT_EQ(keys, (std::vector<int32_t>{3, 1, 2}));
}

// A selection of every field in another order than the table's: the SELECT
// lists the columns in the selection's order, and each is bound and read as
// the selected field of its place.
TEST_F(OdbcTableTest, SelectionOfEveryFieldReadsInTheSelectionsOrder) {
  XiHandle<XiDbODBCTableImp> prices(new XiDbODBCTableImp(database.Get()));
  prices->SetName("Prices");
  ASSERT_TRUE(prices->AddField(TypedField("Id", XiTypeCode::LongInt), true));
  ASSERT_TRUE(prices->AddField(TypedField("Amount", XiTypeCode::Double), true));
  ASSERT_TRUE(prices->AddField(TypedField("Name", XiTypeCode::String, 20), true));
  ASSERT_TRUE(prices->AddKey(dbtest::PrimaryKey(*prices, {"Id"})));
  // Added before the open, so the open creates Prices along with Items.
  ASSERT_TRUE(database->AddTable(XiDbTable(prices.Get())));
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  ASSERT_TRUE(admin->Run("INSERT INTO " + In("Prices") + " VALUES (7, 2.5, 'seven')"));
  // The row group makes an access row for the table with the key field already selected, so adding
  // Name and Amount gives the order Id, Name, Amount against the table's Id, Amount, Name.
  const XiDbRowGroup group(new XiDbRowGroupImp(*prices));
  XiDbAccessRowImp& main = *group->AccessRowAt(0);
  main.AddSelectedField(prices->FindField("Name")); // the key comes first
  main.AddSelectedField(prices->FindField("Amount"));
  // The number of selected fields equals the table's, so the count alone does not tell that the
  // order differs. A SELECT * here would deliver Amount where Name is bound.
  ASSERT_EQ(main.SelectedFieldCount(), prices->GetFieldCount());
  XiDbRangeArgumentsImp arguments(XiExpr(), group);
  const XiDbRange range = prices->MakeRange(arguments);
  EXPECT_STREQ(static_cast<XiDbODBCTableRangeImp*>(range.Get())->GetSelectText().GetText(),
               "SELECT `Prices`.`Id`,`Prices`.`Name`,`Prices`.`Amount` FROM `Prices` ORDER BY `Prices`.`Id`");
  // The record is read into the group's own row, whose columns follow the selection. A row made
  // for the table would have Amount in place 1.
  XiDbRowImp& row = *main.GetRow();
  ASSERT_TRUE(range->First(row)) << dbtest::ErrorLine(prices->GetErrorRef());
  EXPECT_EQ(row.ColumnAt(0)->GetValue().AsLong(), 7);
  EXPECT_STREQ(row.ColumnAt(1)->GetValue()->ToString().GetText(), "seven");
  EXPECT_EQ(row.ColumnAt(2)->GetValue().AsDouble(), 2.5);
  EXPECT_FALSE(range->Next(row));
}

// The engine sorts nulls below every value and texts without case: the
// cursor's comparison must agree with the order the rows came in, in both
// directions, or a seek by key lands on the wrong record.
TEST_F(OdbcTableTest, CompareRowsAgreesWithTheEnginesOrder) {
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  // No two names are equal without case: the engine leaves the order of ties open.
  const std::vector<std::pair<int32_t, const char*>> records{{1, "b"}, {2, "A"}, {3, nullptr}, {4, "a2"}, {5, "C"}};
  for (const auto& [id, name] : records) {
    XiDbRow row = Row(id, name ? name : "");
    if (!name)
      row->ColumnAt(1)->GetValue()->SetNull(true);
    ASSERT_TRUE(Insert(*row, true)) << Error();
  }
  // The comparison follows the range's order and not the plain order of the values. An earlier row
  // gives -1 in both directions: A before b when ascending, b before A when descending.
  for (const bool descending : {false, true}) {
    XiDbSortOrder order(new XiDbSortOrderImp());
    order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, descending)));
    XiDbRangeArgumentsImp arguments;
    arguments.SetSortOrder(order);
    const XiDbRange range = table->MakeRange(arguments);
    std::vector<XiDbRow> rows;
    for (;;) {
      // A new row for each record, since the rows are kept for the comparison and reading into one
      // row would overwrite the earlier ones.
      XiDbRow row = XiDbRowImp::MakeForTable(*table);
      if (!(rows.empty() ? range->First(*row) : range->Next(*row)))
        break;
      rows.push_back(row);
    }
    // Asserted and not just expected: the lines below index into the rows and need at least one.
    ASSERT_EQ(rows.size(), records.size());
    for (size_t index = 0; index + 1 < rows.size(); ++index) {
      EXPECT_EQ(range->CompareRows(*rows[index], *rows[index + 1]), -1) << "descending " << descending << " at " << index;
      EXPECT_EQ(range->CompareRows(*rows[index + 1], *rows[index]), 1) << "descending " << descending << " at " << index;
    }
    EXPECT_EQ(range->CompareRows(*rows[0], *rows[0]), 0);
  }
}

// One seek and its answer. The direction of the order, exact or nearest, and the name together
// decide which record is right.
struct SeekCase {
  bool descending;
  bool nearest;
  const char* name; //!< null: a null key
  int32_t found;    //!< the key of the record found, 0 when none is
};

// The nearest record is the next one in the range's order, so the direction matters. For "a3",
// between a2 and b, it is b (key 1) when ascending and a2 (key 4) when descending. "D" lies after
// C, the last record ascending, so nothing is found; "Z" descending comes before C and finds key
// 5. "0" descending lies between A and null and finds key 3.
class OdbcTableSeekTest : public OdbcTableTest, public ::testing::WithParamInterface<SeekCase> {};

// In ascending order: null, A, a2, b, C (names compare without case).
const SeekCase kSeekCases[] = {
    {false, false, "B", 1},   {false, false, "a2", 4},  {false, false, nullptr, 3}, {false, false, "a1", 0},
    {false, true, "a3", 1},   {false, true, "c", 5},    {false, true, "D", 0},      {false, true, "", 2},
    {true, false, "A", 2},    {true, false, nullptr, 3}, {true, true, "a3", 4},      {true, true, "Z", 5},
    {true, true, "0", 3},
};

TEST_P(OdbcTableSeekTest, SeekFindsTheRecordOfTheSortValues) {
  const SeekCase& seek = GetParam();
  ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
  for (const auto& [id, name] :
       std::vector<std::pair<int32_t, const char*>>{{1, "b"}, {2, "A"}, {3, nullptr}, {4, "a2"}, {5, "C"}}) {
    XiDbRow row = Row(id, name ? name : "");
    if (!name)
      row->ColumnAt(1)->GetValue()->SetNull(true);
    ASSERT_TRUE(Insert(*row, true)) << Error();
  }
  XiDbSortOrder order(new XiDbSortOrderImp());
  order->AddColumn(XiDbOrderColumn(new XiDbOrderColumnImp(0, 1, seek.descending)));
  XiDbRangeArgumentsImp arguments;
  arguments.SetSortOrder(order);
  const XiDbRange range = table->MakeRange(arguments);
  // The range is ordered by Name, so the Id of 0 is no part of what is sought. No record has that
  // key, so a right Id in this row after the seek must have been read from the table.
  XiDbRow key = Row(0, seek.name ? seek.name : "");
  if (!seek.name)
    key->ColumnAt(1)->GetValue()->SetNull(true);
  const bool found = seek.nearest ? range->SeekNearest(*key, 1) : range->Seek(*key, 0);
  EXPECT_EQ(found, seek.found != 0);
  // After a seek that found nothing, the row and the position hold no answer to check.
  if (!found)
    return;
  // A successful seek reads the whole record into the row that held the sought values.
  EXPECT_EQ(key->ColumnAt(0)->GetValue().AsLong(), seek.found);
  // The cursor stands on the record found: the next one follows it.
  const int32_t position = range->GetPosition();
  XiDbRow again = XiDbRowImp::MakeForTable(*table);
  ASSERT_TRUE(range->GoTo(position, *again));
  EXPECT_EQ(again->ColumnAt(0)->GetValue().AsLong(), seek.found);
}

INSTANTIATE_TEST_SUITE_P(Keys, OdbcTableSeekTest, ::testing::ValuesIn(kSeekCases));

//! A driver that reports chosen rows of every result as deleted or in error:
//! the fetches go to the real driver, then the row status word it was given
//! is set for the row the fetch landed on (1-based).
class RowStatusDriver {
public:
  struct Status {
    SQLUSMALLINT status;
    SQLRETURN result; //!< the fetch's answer for that row
  };

  // The tables are cleared because a new statement may get the handle value of a freed one and
  // would then inherit its row number or status word. The real entries are kept twice: in statics
  // for the replacement functions, which have no object, and in members for the destructor. An
  // earlier driver must have ended, or its replacements would be taken for the real entries and
  // call themselves.
  explicit RowStatusDriver(std::map<SQLLEN, Status> rows) {
    OdbcDriverManagerBinding& odbc = OdbcDriverManager();
    Rows() = std::move(rows);
    Numbers().clear();
    StatusWords().clear();
    realFetchScroll_ = odbc.SQLFetchScroll;
    realSetStmtAttr_ = odbc.SQLSetStmtAttr;
    RealFetchScroll() = realFetchScroll_;
    RealSetStmtAttr() = realSetStmtAttr_;
    odbc.SQLFetchScroll = &FetchScroll;
    odbc.SQLSetStmtAttr = &SetStmtAttr;
  }
  ~RowStatusDriver() {
    OdbcDriverManager().SQLFetchScroll = realFetchScroll_;
    OdbcDriverManager().SQLSetStmtAttr = realSetStmtAttr_;
  }
  RowStatusDriver(const RowStatusDriver&) = delete;
  RowStatusDriver& operator=(const RowStatusDriver&) = delete;

private:
  using FetchScrollEntry = SQLRETURN (*)(SQLHSTMT, SQLSMALLINT, SQLLEN);
  using SetStmtAttrEntry = SQLRETURN (*)(SQLHSTMT, SQLINTEGER, SQLPOINTER, SQLINTEGER);
  static std::map<SQLLEN, Status>& Rows() {
    static std::map<SQLLEN, Status> rows;
    return rows;
  }
  static FetchScrollEntry& RealFetchScroll() {
    static FetchScrollEntry entry = nullptr;
    return entry;
  }
  static SetStmtAttrEntry& RealSetStmtAttr() {
    static SetStmtAttrEntry entry = nullptr;
    return entry;
  }
  static std::map<SQLHSTMT, SQLUSMALLINT*>& StatusWords() {
    static std::map<SQLHSTMT, SQLUSMALLINT*> words;
    return words;
  }
  // Notes where the cursor wants its row status, for each statement, and passes the attribute on.
  // The real driver writes to the same word, so the chosen status has to be set after the fetch.
  static SQLRETURN SetStmtAttr(SQLHSTMT statement, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length) {
    if (attribute == odbc::kAttrRowStatusPtr)
      StatusWords()[statement] = static_cast<SQLUSMALLINT*>(value);
    return RealSetStmtAttr()(statement, attribute, value, length);
  }
  static std::map<SQLHSTMT, SQLLEN>& Numbers() {
    static std::map<SQLHSTMT, SQLLEN> numbers;
    return numbers;
  }
  //! The row the fetch lands on, followed by orientation (the driver keeps no row number).
  static SQLLEN Landing(SQLHSTMT statement, SQLSMALLINT orientation, SQLLEN offset) {
    // A statement not seen before starts at 0, so a first fetch with "next" lands on row 1. With
    // five rows, "last" gives 5 and "prior" then gives 4.
    SQLLEN& number = Numbers()[statement];
    SQLLEN count = 0;
    switch (orientation) {
    case 1: return ++number;                                  // next
    case 2: return number = 1;                                // first
    // The number of the last row is the size of the result, which the driver tells through
    // SQLRowCount.
    case 3:                                                   // last
      (void)OdbcDriverManager().SQLRowCount(statement, &count);
      return number = count;
    case 4: return --number;                                  // prior
    case 5: return number = offset;                           // absolute
    default: return number += offset;
    }
  }
  static SQLRETURN FetchScroll(SQLHSTMT statement, SQLSMALLINT orientation, SQLLEN offset) {
    const SQLRETURN result = RealFetchScroll()(statement, orientation, offset);
    // Counted also when the fetch fails: a "next" past row 5 moves to 6, and a "prior" after it
    // comes back to 5, in step with the real cursor.
    const SQLLEN number = Landing(statement, orientation, offset);
    if (!odbc::Succeeded(result))
      return result;
    const auto row = Rows().find(number);
    const auto word = StatusWords().find(statement);
    // Rows without an entry, and statements that gave no status word, keep the real driver's
    // answer.
    if (row == Rows().end() || word == StatusWords().end() || !word->second)
      return result;
    *word->second = row->second.status;
    return row->second.result;
  }

  FetchScrollEntry realFetchScroll_;
  SetStmtAttrEntry realSetStmtAttr_;
};

// Adds five records with the keys 1 to 5 and the names b to f. Key and 1-based row number are the
// same in key order, so a row that the status driver marks can be recognised by its key.
class OdbcCursorTest : public OdbcTableTest {
protected:
  void SetUp() override {
    // The base opens nothing by itself, so the records can go in only after its SetUp and the Open
    // below.
    OdbcTableTest::SetUp();
    if (HasFatalFailure()) // no server: the base has failed the test, and left nothing to use
      return;
    ASSERT_TRUE(Open()) << dbtest::ErrorLine(database->GetErrorRef());
    for (int32_t id = 1; id <= 5; ++id) {
      XiDbRow row = Row(id, std::string(1, static_cast<char>('a' + id)).c_str());
      ASSERT_TRUE(Insert(*row, true)) << Error();
    }
    row = XiDbRowImp::MakeForTable(*table);
  }
  int32_t Key() const { return row->ColumnAt(0)->GetValue().AsLong(); }

  XiDbRow row;
};

TEST_F(OdbcCursorTest, RangesComeFromTheirOwnPoolOf25BlocksAChunk) {
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = table->MakeRange(arguments);
  ASSERT_TRUE(range);
  // Asked for after the range was made, as the pool must exist by then. The range stays alive to
  // the end of the test, which is why the pool is still in use at the last check.
  const BlockPool* pool = XiPooled<XiDbODBCTableRangeImp, 25>::Pool();
  ASSERT_NE(pool, nullptr);
  EXPECT_EQ(pool->BlockSize(), sizeof(XiDbODBCTableRangeImp));
  // 25 blocks a chunk, fewer where 25 of them would pass 32,000 bytes.
  EXPECT_EQ(pool->BlocksPerChunk(), std::min<int32_t>(25, static_cast<int32_t>(32000 / sizeof(XiDbODBCTableRangeImp))));
  EXPECT_TRUE(pool->InUse());
}

TEST_F(OdbcCursorTest, DeletedRowsArePassedOverAndKeepThePositionsTheDriversNumbers) {
  // Status 1 is ODBC's mark for a deleted row. With rows 1 and 3 marked, the records 2, 4 and 5
  // are left to be read.
  const RowStatusDriver driver({{1, {1, odbc::kSuccess}}, {3, {1, odbc::kSuccess}}});
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = table->MakeRange(arguments);
  ASSERT_TRUE(range->First(*row)) << Error();
  EXPECT_EQ(Key(), 2);
  // Record 2 is the first one read but keeps position 1, the driver's row number less one. In the
  // same way record 4 is at 3, so positions have gaps where rows were deleted.
  EXPECT_EQ(range->GetPosition(), 1);
  ASSERT_TRUE(range->Next(*row));
  EXPECT_EQ(Key(), 4);
  EXPECT_EQ(range->GetPosition(), 3);
  ASSERT_TRUE(range->Last(*row));
  EXPECT_EQ(Key(), 5);
  // From record 5 the first step back reaches 4, and the second passes over the deleted 3 to reach
  // 2.
  ASSERT_TRUE(range->Previous(*row));
  ASSERT_TRUE(range->Previous(*row));
  EXPECT_EQ(Key(), 2);
  EXPECT_FALSE(range->Previous(*row)); // only a deleted row lies before it
  EXPECT_EQ(range->GetPosition(), -1);
  EXPECT_FALSE(range->HasFailed());
  // The seek probes past deleted rows.
  XiDbRow key = Row(4, "");
  ASSERT_TRUE(range->Seek(*key, 0));
  EXPECT_EQ(key->ColumnAt(0)->GetValue().AsLong(), 4);
  XiDbRow deleted = Row(3, "");
  EXPECT_FALSE(range->Seek(*deleted, 0));
  deleted = Row(3, ""); // the failed seek left the last record it probed in the row
  // Key 3 belongs to a deleted row, so the nearest record is the next one that can be read, 4.
  ASSERT_TRUE(range->SeekNearest(*deleted, 1));
  EXPECT_EQ(deleted->ColumnAt(0)->GetValue().AsLong(), 4);
  // A deleted record reached by its number fails the cursor.
  EXPECT_FALSE(range->GoTo(2, *row));
  EXPECT_TRUE(range->HasFailed());
  EXPECT_FALSE(range->First(*row));
}

TEST_F(OdbcCursorTest, RowInErrorFailsTheCursorUnlessTheDriverAddsInformation) {
  {
    // Status 5 marks a row in error. The fetch's own answer decides what it means: success with
    // information lets the row be read, plain success fails the cursor. The block ends this driver
    // before the second one is made.
    const RowStatusDriver driver({{2, {5, odbc::kSuccessWithInfo}}});
    XiDbRangeArgumentsImp arguments;
    const XiDbRange range = table->MakeRange(arguments);
    ASSERT_TRUE(range->First(*row));
    ASSERT_TRUE(range->Next(*row)); // reported, and read all the same
    EXPECT_EQ(Key(), 2);
    EXPECT_FALSE(range->HasFailed());
  }
  const RowStatusDriver driver({{2, {5, odbc::kSuccess}}});
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = table->MakeRange(arguments);
  ASSERT_TRUE(range->First(*row));
  EXPECT_FALSE(range->Next(*row));
  EXPECT_TRUE(range->HasFailed());
  // A failed cursor stays failed, and its position is gone, although row 2 was the only one in
  // error.
  EXPECT_FALSE(range->Next(*row));
  EXPECT_EQ(range->GetPosition(), -1);
}

TEST_F(OdbcCursorTest, ForwardOnlyRangeReadsOnAConnectionOfItsOwnAndOnlyForward) {
  // The server lists a closed connection a little longer: the count is read until it is the one expected.
  const auto connectionsReach = [&](int32_t expected) {
    int32_t count = -1;
    for (int attempt = 0; attempt < 100 && count != expected; ++attempt) {
      if (attempt > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      count = std::stoi(Query("SELECT COUNT(*) FROM information_schema.processlist WHERE db = '" + catalog + "'")[0]);
    }
    return count;
  };
  // One connection under the catalogue, the table's own, is the base for the counts below.
  const int32_t before = connectionsReach(1);
  {
    XiDbRangeArgumentsImp arguments;
    arguments.SetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag, true);
    const XiDbRange range = table->MakeRange(arguments);
    ASSERT_TRUE(range->IsKindOf(XiDbODBCTableRangeImp::StaticClassId()));
    const auto& cursor = static_cast<const XiDbODBCTableRangeImp&>(*range);
    EXPECT_TRUE(cursor.IsForwardOnly());
    EXPECT_TRUE(cursor.HasSecondConnection());
    EXPECT_EQ(connectionsReach(before + 1), before + 1);
    EXPECT_FALSE(range->IsScrollable());
    std::vector<int32_t> keys;
    for (bool found = range->First(*row); found; found = range->Next(*row))
      keys.push_back(Key());
    EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 4, 5}));
    // What needs a count or a way back is refused with -1 or false, but such a refusal is no
    // failure of the cursor, as the last check of the block shows.
    EXPECT_EQ(range->Count(false), -1);
    EXPECT_EQ(range->GetPosition(), -1);
    EXPECT_FALSE(range->Last(*row));
    EXPECT_FALSE(range->Previous(*row));
    EXPECT_FALSE(range->GoTo(0, *row));
    XiDbRow key = Row(2, "");
    EXPECT_FALSE(range->Seek(*key, 0));
    EXPECT_FALSE(range->SeekNearest(*key, 1));
    EXPECT_FALSE(range->HasFailed());
  }
  // The range ended with its block and must have taken its connection with it.
  EXPECT_EQ(connectionsReach(before), before);
  {
    // Opened again, the range does not keep the connection of its first statement.
    XiDbRangeArgumentsImp arguments;
    arguments.SetFlag(XiDbRangeArgumentsImp::kForwardOnlyFlag, true);
    const XiDbRange range = table->MakeRange(arguments);
    // The second statement gets a connection too. If the first one stayed open, the count would
    // settle at before + 2.
    ASSERT_TRUE(static_cast<XiDbODBCTableRangeImp&>(*range).Requery());
    EXPECT_EQ(connectionsReach(before + 1), before + 1);
    ASSERT_TRUE(range->First(*row));
    EXPECT_EQ(Key(), 1);
  }
  EXPECT_EQ(connectionsReach(before), before);
  // A scrollable range runs on the table's connection.
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = table->MakeRange(arguments);
  EXPECT_TRUE(range->IsScrollable());
  EXPECT_FALSE(static_cast<const XiDbODBCTableRangeImp&>(*range).HasSecondConnection());
  EXPECT_EQ(range->Count(true), 5); // the driver tells the count
}

//! A driver that does not offer SQLFetchScroll.
SQLRETURN NoFetchScroll(SQLHDBC, SQLUSMALLINT, SQLUSMALLINT* supported) {
  *supported = 0;
  return odbc::kSuccess;
}

TEST_F(OdbcCursorTest, DriverWithoutFetchScrollMakesEveryCursorForwardOnly) {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  const auto real = odbc.SQLGetFunctions;
  // Replaced after the fixture's Open and before the range is made. The range arguments do not ask
  // for a forward-only cursor, so that it is one can come only from the driver's answer.
  odbc.SQLGetFunctions = &NoFetchScroll;
  XiDbRangeArgumentsImp arguments;
  const XiDbRange range = table->MakeRange(arguments);
  EXPECT_FALSE(range->IsScrollable());
  std::vector<int32_t> keys;
  for (bool found = range->First(*row); found; found = range->Next(*row))
    keys.push_back(Key());
  EXPECT_EQ(keys, (std::vector<int32_t>{1, 2, 3, 4, 5}));
  EXPECT_TRUE(static_cast<const XiDbODBCTableRangeImp&>(*range).IsForwardOnly());
  EXPECT_FALSE(range->Last(*row));
  EXPECT_EQ(range->Count(false), -1);
  // The binding is shared by the tests of the program, so the real entry goes back at the end.
  odbc.SQLGetFunctions = real;
}

//! The calls of SQLRowCount and SQLFetchScroll in their order.
std::vector<std::string>& CountAndFetchCalls() {
  static std::vector<std::string> calls;
  return calls;
}
// The spies are plain functions and find the real entries here. Both variables must be set before
// the spies go into the binding, or the first call would go through a null pointer.
SQLRETURN (*realRowCount)(SQLHSTMT, SQLLEN*) = nullptr;
SQLRETURN (*realFetchScroll)(SQLHSTMT, SQLSMALLINT, SQLLEN) = nullptr;
SQLRETURN SpyRowCount(SQLHSTMT statement, SQLLEN* count) {
  CountAndFetchCalls().emplace_back("count");
  return realRowCount(statement, count);
}
SQLRETURN SpyFetchScroll(SQLHSTMT statement, SQLSMALLINT orientation, SQLLEN offset) {
  CountAndFetchCalls().emplace_back("fetch");
  return realFetchScroll(statement, orientation, offset);
}

TEST_F(OdbcCursorTest, Db2CountsBeforeTheFirstFetch) {
  OdbcDriverManagerBinding& odbc = OdbcDriverManager();
  realRowCount = odbc.SQLRowCount;
  realFetchScroll = odbc.SQLFetchScroll;
  odbc.SQLRowCount = &SpyRowCount;
  odbc.SQLFetchScroll = &SpyFetchScroll;
  for (const int32_t dialect : {kOdbcMySql, kOdbcDb2}) {
    database->SetDialect(dialect); // the statement's text is the same for both
    // Cleared for each dialect, so the first entry belongs to the range made in this pass.
    CountAndFetchCalls().clear();
    XiDbRangeArgumentsImp arguments;
    const XiDbRange range = table->MakeRange(arguments);
    ASSERT_TRUE(range->First(*row));
    ASSERT_FALSE(CountAndFetchCalls().empty());
    // Only the first call matters: for Db2 the count is read before a fetch has moved the cursor,
    // for MySQL the fetch comes first. Later calls may follow in either order.
    EXPECT_EQ(CountAndFetchCalls().front(), dialect == kOdbcDb2 ? "count" : "fetch");
  }
  odbc.SQLRowCount = realRowCount;
  odbc.SQLFetchScroll = realFetchScroll;
}

TEST_F(OdbcTableTest, ViewReadsItsFirstRecordAtOnceToTellWhetherThereIsAny) {
  ASSERT_TRUE(Open()) << Error();
  EXPECT_FALSE(XiDbView(new XiDbViewImp(*table))->FetchFirst()); // an empty result
  // The insert stands between two views made anew, so the second answer comes from a view that was
  // created when the record was already there.
  ASSERT_TRUE(Insert(*Row(1, "a"), true)) << Error();
  EXPECT_TRUE(XiDbView(new XiDbViewImp(*table))->FetchFirst());
}

TEST_F(OdbcTableTest, DefinitionTableElementsBecomeOdbcTables) {
  dbtest::Definitions defs;
  XiError sink(new XiErrorImp());
  const XiResNode element =
      defs.Composite(XiDbODBCDatabaseImp::kTableElementId,
                     {defs.Name(2011, "Parts"), dbtest::FieldElement(defs, "Id"), dbtest::KeyElement(defs, {"Id"})});
  // The table element lies inside a database element, as in a stored definition. Its element id is
  // what marks it as a table of the ODBC database.
  const XiResource reader =
      defs.ReaderOn(defs.Composite(3000, {defs.Name(XiDbDatabaseImp::kNameId, "Stock"), element}), sink);
  XiDbContext context(new XiDbContextImp());
  // The database is made from the definition alone and is not opened, so its table is checked as
  // an object and Parts is not created on the server.
  const XiDbDatabase made = MakeDatabase(XiDbODBCDatabaseImp::kKind, *reader, context.Get(), 0, "");
  ASSERT_TRUE(made);
  ASSERT_EQ(made->GetTableCount(), 1);
  // TableAt gives the general table type, so the class id is asked to make sure that the ODBC kind
  // was built.
  EXPECT_TRUE(made->TableAt(0)->IsKindOf(XiDbODBCTableImp::StaticClassId()));
  EXPECT_STREQ(made->TableAt(0)->GetName().GetText(), "Parts");
}

} // namespace

}  // namespace xidbodbctabletest
