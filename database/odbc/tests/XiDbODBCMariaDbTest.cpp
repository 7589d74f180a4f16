// The ODBC database against the private MariaDB server of the tests: the
// open with its engine identification, system tables and version check,
// refused opens, table owners, second connections, data sources, tracing,
// driver transactions and a conversion's own statements. Every test works in a
// database of its own.
#include "database/odbc/XiDbODBCDatabase.h"

#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/odbc/XiDbODBCConstraints.h"

#include "database/model/tests/DbStoreSupport.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/tests/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace xidbodbcmariadbtest {

namespace {

using odbctest::DefinitionShape;

// The database under test and admin use separate connections. The tests act through the first and
// check through the second, which sees committed rows only and so shows what really reached the
// server. A fresh catalog per test keeps them independent of each other.
class OdbcMariaDbTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsValid());
    admin = std::make_unique<odbctest::Session>(server);
    ASSERT_TRUE(admin->IsConnected());
    catalog = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + catalog + "`"));
  }
  // Runs after a failed SetUp too, hence the checks on admin. The result of the drop is ignored,
  // since the outcome of the test is already settled.
  void TearDown() override {
    if (admin && admin->IsConnected())
      (void)admin->Run("DROP DATABASE IF EXISTS `" + catalog + "`");
  }

  bool Open(XiDbODBCDatabaseImp& database, const std::string& password) {
    return database.Open(server.dataSource.c_str(), server.user.c_str(), password.c_str(), catalog.c_str());
  }
  bool Open(XiDbODBCDatabaseImp& database) { return Open(database, server.password); }
  std::vector<std::string> Tables() {
    return admin->Column("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + catalog +
                         "' ORDER BY table_name");
  }
  std::vector<std::string> Versions() {
    return admin->Column("SELECT version FROM `" + catalog + "`.KestravaneInformation ORDER BY id");
  }
  std::vector<std::string> Items() { return admin->Column("SELECT n FROM `" + catalog + "`.items ORDER BY n"); }
  //! Ends the database's connection from the server's side.
  void KillConnectionsTo() {
    // Picks the sessions whose current database is the catalog, so tests with other catalogs are
    // left alone. CONNECTION_ID() is excluded because admin must survive to do the killing and the
    // checks after it.
    for (const std::string& id : admin->Column("SELECT id FROM information_schema.processlist WHERE db = '" + catalog +
                                               "' AND id <> CONNECTION_ID()"))
      (void)admin->Run("KILL " + id);
  }
  // Yields the error code, a colon and the message, as in "210: 2122". The expected lines in the
  // tests are written in that form.
  std::string ErrorLine(const XiDbDatabaseImp& database) { return dbtest::ErrorLine(database.GetErrorRef()); }

  odbctest::MessageTexts messages;
  odbctest::Server server = odbctest::Server::FromEnvironment();
  odbctest::Maker maker;
  std::unique_ptr<odbctest::Session> admin;
  std::string catalog;
};

TEST_F(OdbcMariaDbTest, FirstOpenIdentifiesMySqlAndCreatesTheSystemTables) {
  // The second value is the version the database is expected to have. The open compares it with
  // the stored one or, on a new database, stores it.
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make({"Orders", "1.0"});
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  EXPECT_TRUE(database->IsOpen());
  EXPECT_EQ(database->GetDialect(), kOdbcMySql);
  // The dialect was detected and not set by SetDialect, so the close below may forget it.
  EXPECT_FALSE(database->IsDialectFixed());
  EXPECT_EQ(database->GetQuoteChar(), '`');
  EXPECT_STREQ(database->GetTimePicture().GetText(), "HH:mm:ss");
  EXPECT_STREQ(database->GetDatePicture().GetText(), "YYYY-MM-DD");
  EXPECT_STREQ(database->GetDateTimePicture().GetText(), "YYYY-MM-DD HH:mm:ss");
  EXPECT_TRUE(database->GetsDataOnBoundColumns());
  EXPECT_TRUE(database->UsesSecondConnections());
  EXPECT_STREQ(database->GetSequenceTableName().GetText(), "KestravaneSequence");
  EXPECT_STREQ(database->GetInfoTableName().GetText(), "KestravaneInformation");
  // Empty although the row "1.0" exists a moment later: the open reads the version first, finds no
  // row and then inserts one. The stored version stays as it was read.
  EXPECT_STREQ(database->GetStoredVersion().GetText(), "");
  EXPECT_EQ(Tables(), (std::vector<std::string>{"KestravaneInformation", "KestravaneSequence"}));
  EXPECT_EQ(Versions(), (std::vector<std::string>{"1.0"}));
  EXPECT_TRUE(database->Close(false));
  EXPECT_EQ(database->GetDialect(), kOdbcUnknown); // a detected dialect is forgotten
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
}

TEST_F(OdbcMariaDbTest, SecondOpenReadsTheVersionBack) {
  // The quote would end an SQL literal if the version were pasted into the statement. It goes in
  // as a parameter, so 2'0 comes back unchanged and matches.
  XiHandle<XiDbODBCDatabaseImp> first = maker.Make({"Orders", "2'0"});
  ASSERT_TRUE(Open(*first)) << ErrorLine(*first);
  ASSERT_TRUE(first->Close(false));
  XiHandle<XiDbODBCDatabaseImp> second = maker.Make({"Orders", "2'0"});
  ASSERT_TRUE(Open(*second)) << ErrorLine(*second);
  EXPECT_STREQ(second->GetStoredVersion().GetText(), "2'0");
  EXPECT_EQ(Versions(), (std::vector<std::string>{"2'0"}));
}

TEST_F(OdbcMariaDbTest, OtherStoredVersionRefusesTheOpen) {
  XiHandle<XiDbODBCDatabaseImp> first = maker.Make({"Orders", "1.0"});
  ASSERT_TRUE(Open(*first)) << ErrorLine(*first);
  ASSERT_TRUE(first->Close(false));
  XiHandle<XiDbODBCDatabaseImp> newer = maker.Make({"Orders", "2.0"});
  EXPECT_FALSE(Open(*newer));
  // Code 212, then message 2101 with the data source, the stored version and the expected one.
  EXPECT_EQ(ErrorLine(*newer), "212: 2101 " + server.dataSource + " 1.0 2.0");
  EXPECT_FALSE(newer->IsOpen());
  EXPECT_EQ(newer->GetConnectionHandle()->connection, nullptr);
  EXPECT_EQ(Versions(), (std::vector<std::string>{"1.0"}));
}

TEST_F(OdbcMariaDbTest, LongStoredVersionIsReadWhole) {
  const std::string version(300, 'v');
  XiHandle<XiDbODBCDatabaseImp> first = maker.Make({"Orders", version.c_str()});
  ASSERT_TRUE(Open(*first)) << ErrorLine(*first);
  ASSERT_TRUE(first->Close(false));
  // On this reopening a version cut short would differ from the expected one and fail the open,
  // and one taken for missing would add a second row.
  ASSERT_TRUE(Open(*first)) << ErrorLine(*first);
  EXPECT_EQ(std::string(first->GetStoredVersion().GetText()), version);
  EXPECT_EQ(Versions().size(), 1u); // no second row for a version longer than one read
}

TEST_F(OdbcMariaDbTest, EmptyExpectedVersionInsertsNoRow) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  ASSERT_TRUE(database->Close(false));
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  EXPECT_TRUE(Versions().empty());
}

TEST_F(OdbcMariaDbTest, WithoutSystemTablesAndCreationOffTheOpenSkipsTheVersion) {
  DefinitionShape shape{"Orders", "1.0"};
  // The definition expects "1.0", but with no table to read it from and creation switched off the
  // open succeeds without a check and leaves the catalog empty.
  shape.createSystemTables = false;
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make(shape);
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  EXPECT_TRUE(Tables().empty());
}

TEST_F(OdbcMariaDbTest, SystemTablesOfOtherDatabasesAreNotTakenForOurs) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make({"Orders", "1.0"});
  // The data source's own database holds system tables too (other tests open it).
  ASSERT_TRUE(admin->Run("CREATE TABLE IF NOT EXISTS `" + server.database +
                         "`.KestravaneSequence (table_name LONG VARCHAR, last_seq INTEGER)"));
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  // Had the lookup searched all databases, it would have found the table above and not created one
  // of that name here.
  EXPECT_EQ(Tables(), (std::vector<std::string>{"KestravaneInformation", "KestravaneSequence"}));
}

TEST_F(OdbcMariaDbTest, WithoutACatalogTheDataSourcesDatabaseHoldsTheSystemTables) {
  // Another database holds system tables of its own: they are not this database's.
  ASSERT_TRUE(
      admin->Run("CREATE TABLE `" + catalog + "`.KestravaneSequence (table_name LONG VARCHAR, last_seq INTEGER)"));
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + catalog + "`.KestravaneInformation (id INTEGER, version LONG VARCHAR)"));
  ASSERT_TRUE(admin->Run("INSERT INTO `" + catalog + "`.KestravaneInformation VALUES (1, 'other')"));
  // The data source's own database, which tests running beside this one share.
  for (const char* table : {"KestravaneSequence (table_name LONG VARCHAR, last_seq INTEGER)",
                            "KestravaneInformation (id INTEGER, version LONG VARCHAR)"})
    ASSERT_TRUE(admin->Run("CREATE TABLE IF NOT EXISTS `" + server.database + "`." + table));
  // No version is expected, so this open adds no row to the shared database, where it would
  // disturb the other tests.
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(), ""))
      << ErrorLine(*database);
  EXPECT_STREQ(database->GetStoredVersion().GetText(), ""); // not the other database's "other"
}

TEST_F(OdbcMariaDbTest, RefusedLoginLeavesNoConnectionAndNoPassword) {
  // The recorder exists before the open, and tracing is switched on, so that the check at the end
  // sees the lines of the failed attempt.
  const odbctest::TraceRecorder recorder;
  DefinitionShape shape;
  shape.traceDefinition = true;
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make(shape);
  // Built from the real password with a prefix, so it cannot equal it, and the whole is
  // distinctive enough to search for in the message and the trace.
  const std::string wrong = "wrong-" + server.password;
  EXPECT_FALSE(Open(*database, wrong));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 210);
  const std::string message = database->GetErrorRef()->GetMessage().GetText();
  EXPECT_NE(message.find("Access denied"), std::string::npos) << message;
  EXPECT_EQ(message.find(wrong), std::string::npos);
  EXPECT_FALSE(database->IsOpen());
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
  for (const std::string& line : odbctest::TraceRecorder::Lines())
    EXPECT_EQ(line.find(wrong), std::string::npos) << line;
}

TEST_F(OdbcMariaDbTest, UnknownDataSourceFailsWithTheDriverManagersMessage) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  // There is no data source of this name, so the driver manager refuses before a server is
  // contacted, and its own text is kept.
  EXPECT_FALSE(database->Open("KrNoSuchSource", server.user.c_str(), server.password.c_str(), ""));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 210);
  EXPECT_NE(std::string(database->GetErrorRef()->GetMessage().GetText()).find("not found"), std::string::npos)
      << ErrorLine(*database);
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
}

TEST_F(OdbcMariaDbTest, CreateForAnEngineWhoseDriverIsNotInstalledKeepsTheConnectFailure) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  // The preset makes Create act for another engine than the test server's. With an unknown data
  // source the error must still be the connect failure, 210 with the driver manager's text, and
  // not something that came after it.
  database->SetDialect(kOdbcSqlServer);
  EXPECT_FALSE(database->Create("KrNoSuchSource", server.user.c_str(), server.password.c_str(), ""));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 210);
  EXPECT_NE(std::string(database->GetErrorRef()->GetMessage().GetText()).find("not found"), std::string::npos)
      << ErrorLine(*database);
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
}

TEST_F(OdbcMariaDbTest, EmptyUserFailsBeforeAnyDriverCall) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  EXPECT_FALSE(database->Open(server.dataSource.c_str(), "", "", ""));
  EXPECT_EQ(ErrorLine(*database), "210: 2148");
  // The flag belongs to this connection alone. The driver manager itself is already in use by
  // admin, so looking at that would prove nothing.
  EXPECT_FALSE(database->GetConnectionHandle()->driverManagerBound);
}

TEST_F(OdbcMariaDbTest, PresetDialectOfAnotherEngineRefusesTheDriver) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  database->SetDialect(kOdbcSqlServer);
  // The data source leads to MySQL while SQL Server is preset. The open drops the connection
  // again, keeps the preset and stops before it creates system tables.
  EXPECT_FALSE(Open(*database));
  EXPECT_EQ(ErrorLine(*database), "210: 2118");
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
  EXPECT_EQ(database->GetDialect(), kOdbcSqlServer);
  EXPECT_TRUE(Tables().empty());
}

TEST_F(OdbcMariaDbTest, PresetMySqlSurvivesTheClose) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  database->SetDialect(kOdbcMySql);
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  ASSERT_TRUE(database->Close(false));
  EXPECT_EQ(database->GetDialect(), kOdbcMySql);
}

TEST_F(OdbcMariaDbTest, CatalogIsQuotedAsAnIdentifier) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  // Pasted between backticks as it stands, this would give a USE followed by a second statement
  // that drops the catalog. Quoted as one identifier it names a database that does not exist, so
  // the open fails with 2196 and the catalog is still there.
  const std::string hostile = catalog + "` ; DROP DATABASE `" + catalog;
  EXPECT_FALSE(
      database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(), hostile.c_str()));
  EXPECT_EQ(ErrorLine(*database), "210: 2196 " + hostile);
  EXPECT_EQ(admin->Column("SELECT COUNT(*) FROM information_schema.schemata WHERE schema_name = '" + catalog + "'"),
            (std::vector<std::string>{"1"}));
}

TEST_F(OdbcMariaDbTest, StatementsRunOnlyWhileOpenAndReportTheEnginesMessage) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  // Refused with 210 because the database is not open; a refusal by the engine itself, as for the
  // repeated CREATE below, carries 206 and the engine's text.
  EXPECT_FALSE(database->ExecuteStatement("CREATE TABLE items (n INTEGER)"));
  EXPECT_EQ(ErrorLine(*database), "210: 2122");
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  EXPECT_TRUE(database->ExecuteStatement("CREATE TABLE items (n INTEGER)"));
  EXPECT_TRUE(database->ExecuteStatement("DELETE FROM items")); // no rows: SQL_NO_DATA is success
  EXPECT_FALSE(database->ExecuteStatement("CREATE TABLE items (n INTEGER)"));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206);
  EXPECT_NE(std::string(database->GetErrorRef()->GetMessage().GetText()).find("already exists"), std::string::npos);
}

TEST_F(OdbcMariaDbTest, QuestionMarkInALiteralIsNoParameter) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  ASSERT_TRUE(database->ExecuteStatement("CREATE TABLE notes (t VARCHAR(20))"));
  // A ? inside quotes must reach the server as a plain character. Counted as a parameter marker,
  // it would leave the statement asking for a value that nobody binds.
  ASSERT_TRUE(database->ExecuteStatement("INSERT INTO notes VALUES ('why?')")) << ErrorLine(*database);
  EXPECT_EQ(admin->Column("SELECT t FROM `" + catalog + "`.notes"), (std::vector<std::string>{"why?"}));
}

TEST_F(OdbcMariaDbTest, EngineTakesTheTableKeyAndIndexStatements) {
  const XiHandle<dbtest::FakeTable> customers = dbtest::MakeTable("Customers", {"Id"});
  const XiHandle<dbtest::FakeTable> orders = dbtest::MakeTable("Orders", {"Id", "CustId", "Date"});
  XiDbForeignKey key(new XiDbForeignKeyImp("Cust", customers.Get()));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("CustId"), false)));
  // 1 for deletes, 0 for updates: the server reports them below as CASCADE and RESTRICT.
  key->SetRules(1, 0);
  // The true here ends up as non_unique 0, and the true of its field as collation D, descending.
  XiDbIndex index(new XiDbIndexImp("ByDate", true));
  index->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Date"), true)));
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  XiString statement;
  // Customers goes first because the foreign key of Orders refers to it, and the engine refuses a
  // reference to a table that does not exist.
  ASSERT_TRUE(OdbcCreateTableStatement(kOdbcMySql, '`', *customers, {}, statement));
  ASSERT_TRUE(database->ExecuteStatement(statement)) << ErrorLine(*database);
  ASSERT_TRUE(OdbcCreateTableStatement(kOdbcMySql, '`', *orders,
                                       {OdbcForeignKeyClause(kOdbcMySql, '`', "Orders", *key, "")}, statement));
  ASSERT_TRUE(database->ExecuteStatement(statement)) << ErrorLine(*database);
  ASSERT_TRUE(database->ExecuteStatement(OdbcCreateIndexStatement(kOdbcMySql, '`', "Orders", *index)))
      << ErrorLine(*database);
  EXPECT_EQ(admin->Column("SELECT CONCAT(constraint_name, ' ', delete_rule, ' ', update_rule, ' ', "
                          "referenced_table_name) FROM information_schema.referential_constraints WHERE "
                          "constraint_schema = '" +
                          catalog + "'"),
            (std::vector<std::string>{"Cust CASCADE RESTRICT Customers"}));
  EXPECT_EQ(admin->Column("SELECT CONCAT(index_name, ' ', non_unique, ' ', column_name, ' ', collation) FROM "
                          "information_schema.statistics WHERE table_schema = '" +
                          catalog + "' AND table_name = 'Orders' AND index_name = 'ByDate'"),
            (std::vector<std::string>{"ByDate 0 Date D"}));
}

TEST_F(OdbcMariaDbTest, SequenceTableNumbersNewRecords) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + catalog + "`.items (n INTEGER)"));
  ASSERT_TRUE(admin->Run("INSERT INTO `" + catalog + "`.items VALUES (7)"));
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + catalog + "`.`it's` (n INTEGER)"));
  // A null given asks for the next number; otherwise the given number is kept and may raise the
  // sequence. number starts at -1, so a call that sets nothing would show.
  const auto next = [&](const char* table, const char* quoted, const int32_t* given) {
    int32_t number = -1;
    EXPECT_TRUE(database->NumberNewRecord(table, quoted, "n", given, number)) << ErrorLine(*database);
    return number;
  };
  EXPECT_EQ(next("items", "`items`", nullptr), 8); // the first starts after the key's maximum
  EXPECT_EQ(next("items", "`items`", nullptr), 9);
  const int32_t high = 500;
  const int32_t low = 5;
  // Above the last number 9, so it becomes the new last number: the next one handed out is 501,
  // not 10.
  EXPECT_EQ(next("items", "`items`", &high), 500);
  EXPECT_EQ(next("items", "`items`", &low), 5); // kept, and the sequence stays
  EXPECT_EQ(next("items", "`items`", nullptr), 501);
  EXPECT_EQ(next("it's", "`it's`", nullptr), 1); // an empty table starts at 1; its name is a parameter
  const int32_t given = 42;
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + catalog + "`.other (n INTEGER)"));
  EXPECT_EQ(next("other", "`other`", &given), 42);
  // One row per table numbered so far. The table other was first used with a given 42, which is
  // stored as its last number.
  EXPECT_EQ(admin->Column("SELECT CONCAT(table_name, '=', last_seq) FROM `" + catalog +
                          "`.KestravaneSequence ORDER BY table_name"),
            (std::vector<std::string>{"it's=1", "items=501", "other=42"}));
  // A second row for a table is refused by the engine.
  EXPECT_FALSE(database->ExecuteStatement("INSERT INTO KestravaneSequence VALUES ('items', 1)"));
}

TEST_F(OdbcMariaDbTest, SequenceOfAClosedDatabaseGivesNothing) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  int32_t number = -1;
  EXPECT_FALSE(database->NumberNewRecord("items", "`items`", "n", nullptr, number));
  EXPECT_EQ(ErrorLine(*database), "210: 2122");
  EXPECT_EQ(number, -1);
}

TEST_F(OdbcMariaDbTest, TracedOpenWritesItsStatementsButNoPassword) {
  const odbctest::TraceRecorder recorder;
  DefinitionShape shape{"Orders", "1.0"};
  shape.traceDefinition = true;
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make(shape);
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  const std::vector<std::string>& lines = odbctest::TraceRecorder::Lines();
  // USE comes first, so the unqualified names after it land in the catalog. The SELECT finds no
  // row in the table just made, and the INSERT follows from that; its version appears as ?,
  // because it is passed as a parameter.
  const std::vector<std::string> expected{
      "USE `" + catalog + "`",
      "CREATE TABLE `KestravaneSequence` (`table_name` LONG VARCHAR, `last_seq` INTEGER, UNIQUE (`table_name`) )",
      "CREATE TABLE `KestravaneInformation` ( `id` INTEGER, `version` LONG VARCHAR )",
      "SELECT version FROM `KestravaneInformation` WHERE id = 1", "INSERT INTO `KestravaneInformation` VALUES( 1, ? )"};
  EXPECT_EQ(lines, expected);
  for (const std::string& line : lines)
    EXPECT_EQ(line.find(server.password), std::string::npos);
  EXPECT_FALSE(database->GetTraceStatements()); // the open's tracing ends with it
}

TEST_F(OdbcMariaDbTest, FindsTableOwnersThroughTheCatalogue) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  ASSERT_TRUE(database->ExecuteStatement("CREATE TABLE items (n INTEGER)"));
  // A marker to tell an owner set to "" from one left untouched: a found table overwrites it, a
  // missing one does not.
  XiString owner("kept");
  EXPECT_TRUE(database->FindTableOwner("items", owner, "n"));
  EXPECT_STREQ(owner.GetText(), ""); // MariaDB names no schema: the owner is "", not the user
  owner = "kept";
  EXPECT_FALSE(database->FindTableOwner("missing", owner, "n"));
  EXPECT_STREQ(owner.GetText(), "kept");
  // A column the table lacks fails the probe: the owner cannot read it so.
  EXPECT_FALSE(database->FindTableOwner("items", owner, "nosuch"));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206);
}

TEST_F(OdbcMariaDbTest, SecondConnectionReachesTheSameDataSource) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  // On success the caller owns this handle. It is disconnected before it is freed, since ODBC
  // refuses to free a connected handle.
  SQLHDBC second = nullptr;
  ASSERT_TRUE(database->OpenSecondConnection(second)) << ErrorLine(*database);
  ASSERT_NE(second, nullptr);
  EXPECT_NE(second, database->GetConnectionHandle()->connection);
  (void)OdbcDriverManager().SQLDisconnect(second);
  (void)OdbcDriverManager().SQLFreeHandle(odbc::kHandleDbc, second);
}

TEST_F(OdbcMariaDbTest, DiagnosticsWithoutARecordReportNothing) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  // A statement that succeeds leaves no diagnostic on the connection. The error is cleared next,
  // so that whatever shows up afterwards can come from the report alone.
  ASSERT_TRUE(database->ExecuteStatement("CREATE TABLE items (n INTEGER)"));
  database->GetErrorRef()->Clear();
  ReportConnectionDiagnostics(*database, database->GetConnectionHandle()->connection);
  EXPECT_FALSE(database->GetErrorRef()->HasError());
}

TEST_F(OdbcMariaDbTest, TwoOpenDatabasesShareTheBindingAndTheEnvironment) {
  const int32_t before = OdbcDriverManager().users; // the test's own session is one
  XiHandle<XiDbODBCDatabaseImp> first = maker.Make();
  XiHandle<XiDbODBCDatabaseImp> second = maker.Make({"Other"});
  ASSERT_TRUE(Open(*first)) << ErrorLine(*first);
  ASSERT_TRUE(Open(*second)) << ErrorLine(*second);
  // Each open adds one user and each close takes one away. The environment is shared and stays the
  // same while a user remains, so closing first must not pull it from under second.
  EXPECT_EQ(OdbcDriverManager().users, before + 2);
  SQLHENV environment = OdbcDriverManager().environment;
  ASSERT_TRUE(first->Close(false));
  EXPECT_EQ(OdbcDriverManager().users, before + 1);
  EXPECT_EQ(OdbcDriverManager().environment, environment);
  ASSERT_TRUE(second->Close(false));
  EXPECT_EQ(OdbcDriverManager().users, before);
}

TEST_F(OdbcMariaDbTest, ServerNameComesFromTheDataSourceSettings) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  EXPECT_STREQ(database->GetServerName().GetText(), "127.0.0.1");
  ASSERT_TRUE(database->Close(false));
  // The failed open still replaces the data source name, so the lookup now searches for a source
  // that has no settings.
  ASSERT_FALSE(database->Open("KrNoSuchSource", "user", "x", ""));
  EXPECT_STREQ(database->GetServerName().GetText(), "");
  // Reported by GetServerName itself: 2217 has taken the place of the open's connect failure.
  EXPECT_EQ(ErrorLine(*database), "210: 2217");
}

//! A table that keeps the names the listing inserts.
class NameTable : public dbtest::FakeTable {
public:
  using FakeTable::FakeTable;
  bool EmptyTable() override {
    names.clear();
    return true;
  }
  // Keeps the text of the first column and nothing else; returning true lets the listing carry on
  // as if the row were stored.
  bool DriverInsert(XiDbRowImp& row, bool) override {
    names.emplace_back(row.ColumnAt(0)->GetValue().AsString().GetText());
    return true;
  }
  std::vector<std::string> names;
};

TEST_F(OdbcMariaDbTest, RemovingAnIdentifiedDataSourceIsRefusedAndKeepsIt) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  EXPECT_FALSE(database->RemoveDataSource()); // no driver name for an identified MySQL
  // Closed although the removal was refused, so the test has to open it again to show that the
  // data source is intact.
  EXPECT_FALSE(database->IsOpen());
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database); // the data source is still there
}

//! The data sources of the test server's odbc.ini files: besides the server's
//! own, one of the system's and one of the user's with a long name.
class OdbcDataSourceTest : public OdbcMariaDbTest {
protected:
  // 50 characters, well past the 32 that ODBC gives as the longest data source name, so a buffer
  // of that size would cut it.
  static constexpr const char* kLongName = "KrDataSourceWithANameLongerThanThirtyTwoCharacters";
};

TEST_F(OdbcDataSourceTest, ListsEveryDataSourceWhateverTheLengthOfItsNames) {
  const dbtest::TempDirectory folder;
  dbtest::FakeDriver holder(folder.Path());
  // The target belongs to another driver than the database that lists into it, so the transaction
  // around the inserts is begun and committed on holder.
  XiHandle<NameTable> target(new NameTable("Sources", &holder));
  ASSERT_TRUE(target->AddField(dbtest::Field("Name", XiTypeCode::VarString), true));
  target->names.push_back("stale"); // the listing empties the table first
  ASSERT_TRUE(holder.BeginTransaction(false));
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  EXPECT_TRUE(database->ListTables(*target));
  // The system's source KrSystemOnly comes last. The exact comparison also shows that the stale
  // entry is gone.
  EXPECT_EQ(target->names, (std::vector<std::string>{server.dataSource, "KrMariaDBGbk", kLongName, "KrSystemOnly"}));
  EXPECT_TRUE(holder.CommitTransaction(false));
}

TEST_F(OdbcDataSourceTest, ServerNameOfASystemDataSourceIsFoundAfterTheUsers) {
  XiHandle<XiDbODBCDatabaseImp> database = maker.Make();
  // The open is expected to fail. The data source name it leaves behind is enough, since
  // GetServerName reads the settings of the source and needs no connection.
  EXPECT_FALSE(database->Open("KrSystemOnly", server.user.c_str(), "x", ""));
  EXPECT_STREQ(database->GetServerName().GetText(), "localhost");
  EXPECT_FALSE(database->Open(kLongName, server.user.c_str(), "x", ""));
  EXPECT_STREQ(database->GetServerName().GetText(), "127.0.0.2");
}

class OdbcMariaDbTransactionTest : public OdbcMariaDbTest {
protected:
  void SetUp() override {
    OdbcMariaDbTest::SetUp();
    if (HasFatalFailure()) // no server: the base has failed the test, and left nothing to use
      return;
    // InnoDB is named because the table has to be transactional: an engine without transactions
    // would keep rows that a rollback is meant to remove.
    ASSERT_TRUE(admin->Run("CREATE TABLE `" + catalog + "`.items (n INTEGER) ENGINE=InnoDB"));
    database = maker.Make();
    ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  }
  // Runs on the connection under test, so the row belongs to whatever transaction is open there.
  bool Insert(int32_t number) {
    return database->ExecuteStatement(("INSERT INTO items VALUES (" + std::to_string(number) + ")").c_str());
  }

  XiHandle<XiDbODBCDatabaseImp> database;
};

TEST_F(OdbcMariaDbTransactionTest, CommitMakesTheRowsVisibleToOthers) {
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(database->IsInTransaction(true));
  EXPECT_EQ(database->GetDriverDepth(), 1);
  ASSERT_TRUE(Insert(1));
  EXPECT_TRUE(Items().empty()); // not committed yet
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(Items(), (std::vector<std::string>{"1"}));
  ASSERT_TRUE(Insert(2)); // autocommit is on again
  EXPECT_EQ(Items(), (std::vector<std::string>{"1", "2"}));
}

TEST_F(OdbcMariaDbTransactionTest, RollbackTakesTheRowsBack) {
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert(1));
  ASSERT_TRUE(database->RollbackDriverTransaction());
  EXPECT_EQ(database->GetDriverDepth(), 0);
  EXPECT_TRUE(Items().empty());
  // Visible to admin without a commit: the rollback that reached depth 0 has switched autocommit
  // back on.
  ASSERT_TRUE(Insert(3));
  EXPECT_EQ(Items(), (std::vector<std::string>{"3"}));
}

TEST_F(OdbcMariaDbTransactionTest, NestedLevelsCommitOnlyAtTheOutermost) {
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert(1));
  // Takes the depth from 2 to 1 and commits nothing yet; the row becomes visible with the commit
  // that reaches 0.
  ASSERT_TRUE(database->CommitDriverTransaction(true));
  EXPECT_EQ(database->GetDriverDepth(), 1);
  EXPECT_TRUE(Items().empty());
  ASSERT_TRUE(database->CommitDriverTransaction(true));
  EXPECT_EQ(Items(), (std::vector<std::string>{"1"}));
  EXPECT_FALSE(database->CommitDriverTransaction(true)); // depth 0
}

TEST_F(OdbcMariaDbTransactionTest, NestedRollbackRollsTheWholeConnectionBack) {
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert(1));
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert(2));
  // The connection has one engine transaction whatever the depth, so row 1 of the outer level goes
  // together with row 2. The depth falls by just one, and the outer level must still be ended,
  // here by a commit with nothing left to keep.
  ASSERT_TRUE(database->RollbackDriverTransaction());
  EXPECT_EQ(database->GetDriverDepth(), 1);
  ASSERT_TRUE(database->CommitDriverTransaction(true));
  EXPECT_TRUE(Items().empty());
}

TEST_F(OdbcMariaDbTransactionTest, KeepLogInsideALevelWithoutItIsRefused) {
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  // The outer level was begun with false, so an inner one cannot ask for true. The refusal leaves
  // the depth at 1. The next begin asks for false and makes it 2, which is why two rollbacks
  // follow.
  EXPECT_FALSE(database->BeginDriverTransaction(true));
  EXPECT_EQ(ErrorLine(*database), "210: 2094");
  EXPECT_EQ(database->GetDriverDepth(), 1);
  EXPECT_TRUE(database->BeginDriverTransaction(false));
  EXPECT_TRUE(database->RollbackDriverTransaction());
  EXPECT_TRUE(database->RollbackDriverTransaction());
}

TEST_F(OdbcMariaDbTransactionTest, CloseRollsAnOpenTransactionBack) {
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert(1));
  ASSERT_TRUE(database->Close(false));
  EXPECT_EQ(database->GetDriverDepth(), 0);
  EXPECT_TRUE(Items().empty());
}

TEST_F(OdbcMariaDbTransactionTest, BeginOnAClosedDatabaseIsRefused) {
  ASSERT_TRUE(database->Close(false));
  EXPECT_FALSE(database->BeginDriverTransaction(false));
  EXPECT_EQ(ErrorLine(*database), "210: 2122");
}

TEST_F(OdbcMariaDbTransactionTest, ServerThatGoesAwayFailsTheCommitAndLeavesNoTransaction) {
  ASSERT_TRUE(database->BeginDriverTransaction(false));
  ASSERT_TRUE(Insert(1));
  // The server rolls the open transaction back when it ends the session, so row 1 is lost and the
  // commit has nothing to confirm.
  KillConnectionsTo();
  EXPECT_FALSE(database->CommitDriverTransaction(true));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206);
  // The level is dropped although the commit failed, since the transaction no longer exists on the
  // server.
  EXPECT_EQ(database->GetDriverDepth(), 0);
  EXPECT_TRUE(Items().empty());
  EXPECT_FALSE(Insert(2)); // the connection is gone, and says so
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206);
  // Close succeeds on a dead connection and gives up its handle, which clears the way for the new
  // open below.
  EXPECT_TRUE(database->Close(false));
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database); // and a new open works
  ASSERT_TRUE(Insert(3));
  EXPECT_EQ(Items(), (std::vector<std::string>{"3"}));
}

TEST_F(OdbcMariaDbTransactionTest, AChangedFieldsStatementsRunOnTheServerInOrderUntilOneFails) {
  ASSERT_TRUE(Insert(1));
  ASSERT_TRUE(Insert(2));
  XiDbCvtFieldImp entry;
  // The second statement uses the column that the first one adds, so the order matters. From n = 1
  // and 2, m becomes 10 and 20.
  entry.statements = {XiString("ALTER TABLE items ADD COLUMN m INTEGER"), XiString("UPDATE items SET m = n * 10")};
  EXPECT_TRUE(entry.ExecuteStatements(*database)) << ErrorLine(*database);
  EXPECT_EQ(admin->Column("SELECT m FROM `" + catalog + "`.items ORDER BY n"), (std::vector<std::string>{"10", "20"}));
  // The first update is kept, as no transaction surrounds the list: m is 0. The second fails on a
  // missing table, and a third run in spite of that would have shown as 7.
  entry.statements = {XiString("UPDATE items SET m = 0"), XiString("UPDATE nowhere SET m = 1"),
                      XiString("UPDATE items SET m = 7")};
  EXPECT_FALSE(entry.ExecuteStatements(*database));
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206) << "the server's refusal is the database's error";
  EXPECT_EQ(admin->Column("SELECT m FROM `" + catalog + "`.items ORDER BY n"), (std::vector<std::string>{"0", "0"}))
      << "the statement after the failing one did not run";
}

//! A stored table whose storage opens and closes as told.
class OpeningTable : public dbtest::StoredTable {
public:
  using StoredTable::StoredTable;
  // Reports before it returns false, so the database's error names the cause when its own open
  // fails on this table.
  bool OpenStorage() override {
    if (!opens)
      ReportError(206, "storage refused");
    return opens;
  }
  bool CloseStorage() override {
    if (!closes)
      ReportError(210, "close refused");
    return closes;
  }
  bool opens = true;
  bool closes = true;
};

class OdbcMariaDbTableTest : public OdbcMariaDbTest {
protected:
  void SetUp() override {
    OdbcMariaDbTest::SetUp();
    if (HasFatalFailure()) // no server: the base has failed the test, and left nothing to use
      return;
    database = maker.Make();
    for (const char* name : {"Alpha", "Beta"}) {
      XiHandle<OpeningTable> table(new OpeningTable(name, database.Get(), &calls));
      ASSERT_TRUE(table->AddField(dbtest::Field("Id"), true));
      ASSERT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {"Id"})));
      ASSERT_TRUE(database->AddTable(XiDbTable(table.Get())));
      // The client writes what it is told into heard with the name given here in front, as in
      // "Beta insert 4".
      table->AddClient(XiDbClient(new dbtest::ListeningClient(name, &heard)), XiDbRow(), XiExpr(), 31);
      tables.push_back(table);
    }
  }
  // Goes through the table, which logs the change for the transaction; nothing is sent to the
  // items table on the server.
  bool Insert(OpeningTable& table, const char* key) { return table.InsertRow(*table.Row({key}), false); }

  dbtest::Calls calls;
  dbtest::Calls heard;
  XiHandle<XiDbODBCDatabaseImp> database;
  std::vector<XiHandle<OpeningTable>> tables;
};

TEST_F(OdbcMariaDbTableTest, RollbackUndoesEveryLevelAndRefreshesEachTableOnce) {
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  // A real server table beside the two test tables, so that the test sees both sides of one
  // rollback: the engine's rows and the changes the database undoes itself.
  ASSERT_TRUE(database->ExecuteStatement("CREATE TABLE items (n INTEGER) ENGINE=InnoDB"));
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(database->IsInTransaction(true));
  ASSERT_TRUE(Insert(*tables[0], "1"));
  ASSERT_TRUE(database->ExecuteStatement("INSERT INTO items VALUES (1)"));
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(Insert(*tables[0], "2"));
  ASSERT_TRUE(Insert(*tables[1], "3"));
  // Called at the inner level, but the engine discards the work of both. The tables must follow,
  // so the log is undone through the outer level's insert of 1 as well, and not just through 2 and
  // 3.
  ASSERT_TRUE(database->RollbackTransaction());
  // The engine rolled the whole connection back, the outer level's row too.
  EXPECT_EQ(database->GetDriverDepth(), 1);
  EXPECT_EQ(tables[0]->Contents(), "");
  EXPECT_EQ(tables[1]->Contents(), "");
  // One refresh per table, in the order the undo, newest change first, reached them.
  EXPECT_EQ(heard, (dbtest::Calls{"Beta refresh Beta", "Alpha refresh Alpha"}));
  EXPECT_EQ(database->GetLoggedCount(), 0);
  ASSERT_TRUE(Insert(*tables[1], "4")); // the open level goes on
  ASSERT_TRUE(database->CommitTransaction(true));
  EXPECT_EQ(heard.back(), "Beta insert 4");
  EXPECT_TRUE(Items().empty());
}

TEST_F(OdbcMariaDbTableTest, RefusedRollbackKeepsTheLogAndTellsNoClient) {
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  ASSERT_TRUE(database->BeginTransaction(false));
  ASSERT_TRUE(database->IsInTransaction(true));
  ASSERT_TRUE(Insert(*tables[0], "1"));
  const int32_t logged = database->GetLoggedCount();
  ASSERT_GT(logged, 0);
  const dbtest::Calls heardBefore = heard;
  KillConnectionsTo();
  // The engine's rollback decides. It fails on the dead connection, so the logged changes are not
  // undone; had they been undone regardless, Contents would be empty below.
  EXPECT_FALSE(database->RollbackTransaction());
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206);
  EXPECT_EQ(database->GetDriverDepth(), 0);
  // Nothing was undone: the row stays, the log keeps it, no refresh went out.
  EXPECT_EQ(tables[0]->Contents(), "1");
  EXPECT_EQ(database->GetLoggedCount(), logged);
  EXPECT_EQ(heard, heardBefore);
}

TEST_F(OdbcMariaDbTableTest, TableThatDoesNotOpenFailsTheOpen) {
  // One refusing table is enough to fail the whole open, and the connection made for it is given
  // up again.
  tables[1]->opens = false;
  EXPECT_FALSE(Open(*database));
  EXPECT_EQ(ErrorLine(*database), "206: storage refused");
  EXPECT_FALSE(database->IsOpen());
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
}

TEST_F(OdbcMariaDbTableTest, TableThatDoesNotCloseKeepsTheConnection) {
  ASSERT_TRUE(Open(*database)) << ErrorLine(*database);
  tables[0]->closes = false;
  // A table that stays open keeps the connection alive, and a later Close can try again once the
  // table gives way.
  EXPECT_FALSE(database->CloseDriver());
  EXPECT_EQ(ErrorLine(*database), "210: close refused");
  EXPECT_NE(database->GetConnectionHandle()->connection, nullptr);
  tables[0]->closes = true;
  EXPECT_TRUE(database->Close(false));
  EXPECT_EQ(database->GetConnectionHandle()->connection, nullptr);
}

} // namespace

}  // namespace xidbodbcmariadbtest
