// Stored-table matching: type names cut as the comparison reads them, the
// definition compared with stored columns (misfits and size warnings as exact
// messages), Pervasive's limits, and the match against the MariaDB test
// server, which takes no schema argument: found by name in its own database,
// or created.
#include "database/odbc/XiDbODBCMatch.h"

#include "database/model/XiDbForeignKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/XiDbODBCConstraints.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/tests/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace xidbodbcmatchtest {

namespace {

XiDbField TypedField(const char* name, XiTypeCode code, int32_t length = 0) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  if (length > 0)
    domain->SetLength(length);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A table whose storage is created in an ODBC database from its definition.
class CreatingTable : public dbtest::FakeTable {
public:
  CreatingTable(const char* name, XiDbODBCDatabaseImp* database) : FakeTable(name, database), odbc_(database) {}
  bool CreateStorage() override {
    ++creates;
    XiString statement;
    return OdbcCreateTableStatement(odbc_->GetDialect(), odbc_->GetQuoteChar(), *this, {}, statement) &&
           odbc_->ExecuteStatement(statement);
  }
  int32_t creates = 0;

private:
  XiDbODBCDatabaseImp* odbc_;
};

XiHandle<CreatingTable> ItemsTable(XiDbODBCDatabaseImp* database, const char* name = "Items") {
  XiHandle<CreatingTable> table(new CreatingTable(name, database));
  EXPECT_TRUE(table->AddField(TypedField("Id", XiTypeCode::LongInt), true));
  EXPECT_TRUE(table->AddField(TypedField("Name", XiTypeCode::String, 20), true));
  EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {"Id"})));
  return table;
}

struct CutCase {
  const char* stored;
  const char* cut;
};

const CutCase kCutCases[] = {{"VARCHAR2", "VARCHAR"},
                             {"int identity", "int"},
                             {"NUMBER(10)", "NUMBER"},
                             {"LONG VARCHAR", "LONG VARCHAR"},
                             {"double precision", "double precision"},
                             {"", ""}};

class OdbcCutTypeNameTest : public ::testing::TestWithParam<CutCase> {};

TEST_P(OdbcCutTypeNameTest, KeepsTheLeadingWords) { EXPECT_EQ(OdbcCutTypeName(GetParam().stored), GetParam().cut); }

INSTANTIATE_TEST_SUITE_P(Names, OdbcCutTypeNameTest, ::testing::ValuesIn(kCutCases),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

class OdbcCompareTest : public ::testing::Test {
protected:
  bool Compare(int32_t dialect, const XiDbTableImp& table, std::vector<OdbcStoredColumn> columns,
               bool stopAtFirst = false) {
    misfits.clear();
    warnings.clear();
    return OdbcCompareStoredColumns(dialect, table, "Shop", "sales", columns, stopAtFirst, misfits, warnings);
  }
  static std::vector<std::string> Texts(const std::vector<XiString>& messages) {
    std::vector<std::string> texts;
    for (const XiString& message : messages)
      texts.emplace_back(message.GetText());
    return texts;
  }

  odbctest::MessageTexts messages;
  XiHandle<CreatingTable> table = ItemsTable(nullptr);
  std::vector<XiString> misfits;
  std::vector<XiString> warnings;
};

TEST_F(OdbcCompareTest, OracleVarchar2AndALongerColumnFitWithAWarning) {
  EXPECT_TRUE(Compare(kOdbcOracle, *table, {{"ID", "NUMBER", 10}, {"NAME", "VARCHAR", 30}, {"EXTRA", "DATE", 7}}));
  EXPECT_TRUE(misfits.empty());
  EXPECT_EQ(Texts(warnings), (std::vector<std::string>{"2205 Shop sales Items Name 20 30"}));
}

TEST_F(OdbcCompareTest, SqlServerIdentityAndAlternativeNamesFit) {
  ASSERT_TRUE(table->AddField(TypedField("Note", XiTypeCode::VarString), true));
  EXPECT_TRUE(Compare(kOdbcSqlServer, *table,
                      {{"Id", OdbcCutTypeName("int identity"), 10}, {"Name", "varchar", 20}, {"Note", "varchar", 0}}));
  EXPECT_TRUE(misfits.empty());
  EXPECT_TRUE(warnings.empty());
}

TEST_F(OdbcCompareTest, MissingAndMistypedFieldsDoNotFit) {
  EXPECT_FALSE(Compare(kOdbcOracle, *table, {{"Id", "VARCHAR", 10}}));
  EXPECT_EQ(Texts(misfits),
            (std::vector<std::string>{"2204 Shop sales Items Id NUMBER VARCHAR", "2206 Shop sales Items Name"}));
  EXPECT_FALSE(Compare(kOdbcOracle, *table, {{"Id", "VARCHAR", 10}}, true));
  EXPECT_EQ(misfits.size(), 1u); // the walk ends at the first misfit
}

TEST_F(OdbcCompareTest, FieldWithoutAColumnTypeFitsNothing) {
  ASSERT_TRUE(table->AddField(TypedField("Picture", XiTypeCode::Binary), true));
  EXPECT_FALSE(Compare(kOdbcOracle, *table, {{"Id", "NUMBER", 10}, {"Name", "VARCHAR", 20}, {"Picture", "", 0}}));
  EXPECT_EQ(Texts(misfits), (std::vector<std::string>{"2204 Shop sales Items Picture  "}));
}

TEST(OdbcPervasiveLimitTest, NamesAndFieldsBeyondTheLimitsAreRefused) {
  const odbctest::MessageTexts messages;
  XiDbODBCDatabaseImp database;
  database.SetDialect(kOdbcPervasive);
  XiHandle<CreatingTable> fits = ItemsTable(&database, "Exactly20Characters_");
  EXPECT_TRUE(database.CheckPervasiveLimits(*fits));
  XiHandle<CreatingTable> longName = ItemsTable(&database, "TwentyOneCharacters__");
  EXPECT_FALSE(database.CheckPervasiveLimits(*longName));
  EXPECT_EQ(dbtest::ErrorLine(database.GetErrorRef()), "206: 2154 TwentyOneCharacters__ 20");
  ASSERT_TRUE(fits->AddField(TypedField("AFieldNameOf21Chars__", XiTypeCode::LongInt), true));
  EXPECT_FALSE(database.CheckPervasiveLimits(*fits));
  EXPECT_EQ(dbtest::ErrorLine(database.GetErrorRef()), "206: 2156 AFieldNameOf21Chars__ Exactly20Characters_ 20");
  XiHandle<CreatingTable> keyed = ItemsTable(&database, "Orders");
  XiDbForeignKey key(new XiDbForeignKeyImp("ToTheCustomers_", fits.Get()));
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(keyed->FindField("Id"), false)));
  ASSERT_TRUE(keyed->AddForeignKey(key)) << dbtest::ErrorLine(keyed->GetErrorRef());
  EXPECT_FALSE(database.CheckPervasiveLimits(*keyed));
  EXPECT_EQ(dbtest::ErrorLine(database.GetErrorRef()), "206: 2157 ToTheCustomers_ Orders 20");
}

class OdbcMatchMariaDbTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(server.IsValid());
    admin = std::make_unique<odbctest::Session>(server);
    catalog = odbctest::FreshDatabaseName();
    other = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + catalog + "`"));
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + other + "`"));
    database = maker.Make();
    ASSERT_TRUE(
        database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(), catalog.c_str()))
        << dbtest::ErrorLine(database->GetErrorRef());
    table = ItemsTable(database.Get());
  }
  void TearDown() override {
    if (database)
      (void)database->Close(false);
    for (const std::string& name : {catalog, other})
      if (admin) // none when the server is missing
        (void)admin->Run("DROP DATABASE IF EXISTS `" + name + "`");
  }
  std::vector<std::string> Tables(const std::string& schema) {
    return admin->Column("SELECT table_name FROM information_schema.tables WHERE table_schema = '" + schema +
                         "' AND table_name = 'Items'");
  }

  odbctest::MessageTexts messages;
  odbctest::Server server = odbctest::Server::FromEnvironment();
  odbctest::Maker maker;
  std::unique_ptr<odbctest::Session> admin;
  std::string catalog;
  std::string other;
  XiHandle<XiDbODBCDatabaseImp> database;
  XiHandle<CreatingTable> table;
};

TEST_F(OdbcMatchMariaDbTest, MissingTableIsCreated) {
  EXPECT_TRUE(database->MatchStoredTable(*table)) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_EQ(table->creates, 1);
  EXPECT_EQ(Tables(catalog), (std::vector<std::string>{"Items"}));
  EXPECT_TRUE(database->IsOpen());
}

TEST_F(OdbcMatchMariaDbTest, StoredTableIsTakenAsItIs) {
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + catalog + "`.Items (Id INTEGER, Name CHAR(20))"));
  EXPECT_TRUE(database->MatchStoredTable(*table));
  EXPECT_EQ(table->creates, 0);
  EXPECT_STREQ(table->GetOwnerName().GetText(), ""); // MySQL tables go unqualified
}

TEST_F(OdbcMatchMariaDbTest, TableOfAnotherDatabaseIsNotTakenForOurs) {
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + other + "`.Items (Id INTEGER, Name CHAR(20))"));
  EXPECT_TRUE(database->MatchStoredTable(*table)) << dbtest::ErrorLine(database->GetErrorRef());
  EXPECT_EQ(table->creates, 1);
  EXPECT_EQ(Tables(catalog), (std::vector<std::string>{"Items"}));
}

using TablesCall = SQLRETURN (*)(SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                                  SQLCHAR*, SQLSMALLINT);
TablesCall realTables = nullptr;

//! The database the stand-in catalogue call below answers for: the test's own.
std::string ownCatalog;

//! The catalogue call without the schema, which the MariaDB driver refuses, asked of the
//! test's own database: asked of none, it answers for every database of the server, those
//! of the tests running beside this one too.
SQLRETURN TablesWithoutSchema(SQLHSTMT statement, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR* name,
                              SQLSMALLINT nameLength, SQLCHAR* types, SQLSMALLINT typesLength) {
  return realTables(statement, reinterpret_cast<SQLCHAR*>(ownCatalog.data()),
                    static_cast<SQLSMALLINT>(ownCatalog.size()), nullptr, 0, name, nameLength, types, typesLength);
}

//! The catalogue call with a schema length the driver manager refuses, so
//! that it fails with a diagnostic record of its own.
SQLRETURN FailingTables(SQLHSTMT statement, SQLCHAR* catalog, SQLSMALLINT catalogLength, SQLCHAR* schema,
                        SQLSMALLINT, SQLCHAR* name, SQLSMALLINT nameLength, SQLCHAR* types, SQLSMALLINT typesLength) {
  return realTables(statement, catalog, catalogLength, schema, -5, name, nameLength, types, typesLength);
}

//! Puts the call in the driver manager's table while it lives.
class ReplacedTablesCall {
public:
  explicit ReplacedTablesCall(TablesCall call) {
    realTables = OdbcDriverManager().SQLTables;
    OdbcDriverManager().SQLTables = call;
  }
  ~ReplacedTablesCall() { OdbcDriverManager().SQLTables = realTables; }
  ReplacedTablesCall(const ReplacedTablesCall&) = delete;
  ReplacedTablesCall& operator=(const ReplacedTablesCall&) = delete;
};

TEST_F(OdbcMatchMariaDbTest, NamedOwnerWithoutTheTableIsRefused) {
  table->SetOwnerName("nobody");
  ownCatalog = catalog;
  const ReplacedTablesCall replaced(&TablesWithoutSchema);
  EXPECT_FALSE(database->MatchStoredTable(*table));
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "210: 2163 Items nobody");
  EXPECT_EQ(table->creates, 0);
  EXPECT_TRUE(database->IsOpen());
}

// The MariaDB driver takes no schema at all (HYC00): a table under an owner is
// not stored there, and the database stays open for its other tables.
TEST_F(OdbcMatchMariaDbTest, NamedOwnerOnADriverWithoutSchemasIsNotStoredAndTheDatabaseStaysOpen) {
  table->SetOwnerName("nobody");
  EXPECT_FALSE(database->MatchStoredTable(*table));
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "210: 2163 Items nobody");
  EXPECT_EQ(table->creates, 0);
  EXPECT_TRUE(database->IsOpen());
}

TEST_F(OdbcMatchMariaDbTest, NamedOwnerWhoseCatalogueFailsClosesTheDatabase) {
  table->SetOwnerName("nobody");
  {
    const ReplacedTablesCall replaced(&FailingTables);
    EXPECT_FALSE(database->MatchStoredTable(*table));
  }
  EXPECT_EQ(database->GetErrorRef()->GetCode(), 206);
  EXPECT_FALSE(database->IsOpen());
  EXPECT_FALSE(table->GetErrorRef()->HasError()); // no word of a missing table
  EXPECT_EQ(table->creates, 0);
}

TEST_F(OdbcMatchMariaDbTest, ClosedDatabaseMatchesNothing) {
  ASSERT_TRUE(database->Close(false));
  EXPECT_FALSE(database->MatchStoredTable(*table));
  EXPECT_EQ(dbtest::ErrorLine(database->GetErrorRef()), "210: 2122");
}

TEST_F(OdbcMatchMariaDbTest, ColumnPositionsComeFromTheStoredTable) {
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + catalog + "`.Items (Extra INTEGER, Name CHAR(20), Id INTEGER)"));
  ASSERT_TRUE(admin->Run("CREATE TABLE `" + other + "`.Items (Id INTEGER, Name CHAR(20))"));
  EXPECT_TRUE(database->ReadColumnPositions(*table));
  EXPECT_EQ(table->FindField("Id")->GetColumnOrdinal(), 3);
  EXPECT_EQ(table->FindField("Name")->GetColumnOrdinal(), 2);
  XiHandle<CreatingTable> wider = ItemsTable(database.Get());
  ASSERT_TRUE(wider->AddField(TypedField("Missing", XiTypeCode::LongInt), true));
  EXPECT_FALSE(database->ReadColumnPositions(*wider)); // a field without a stored column
}

TEST_F(OdbcMatchMariaDbTest, ReadableOwnersOfAMissingTableAreNone) {
  std::vector<XiString> owners;
  EXPECT_TRUE(database->FindReadableOwners(*table, owners));
  EXPECT_TRUE(owners.empty());
}

} // namespace

}  // namespace xidbodbcmatchtest
