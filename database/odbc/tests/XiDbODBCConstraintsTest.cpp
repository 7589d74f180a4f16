// Foreign-key clauses and CREATE INDEX statements as exact texts for every engine.
#include "database/odbc/XiDbODBCConstraints.h"

#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/sql/XiDbODBCDialect.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

// Pins down the SQL that defines foreign keys, indexes and tables, letter by letter, for the
// dialect numbers 0 to 10. Tables of expected texts feed parameterised tests, which build the same
// small Orders and Customers model for each engine and compare the generated statement with the
// entry. Separate tests cover what the tables leave out: nullable keys, owners, quotes inside
// names, identity fields and types without a column type. No database is contacted, so a change in
// the generators shows up here as a changed text.
struct EngineTexts {
  int32_t dialect;
  const char* foreignKey; //!< delete cascade, update restrict, nulls not allowed
  const char* index;      //!< unique, (Date DESC, Id)
};

// Engines differ in more than quoting. Dialects 0 and 5 write just the columns and the reference;
// 2, 3, 4 and 6 put the table name before the constraint name, as in "OrdersCust"; and 3, 4 and 6
// do so for the index name too. One key with delete cascade and update restrict serves all
// entries, so a missing ON DELETE or ON UPDATE shows that the clause leaves that rule out for the
// dialect.
const EngineTexts kEngineTexts[] = {
    {0, R"("CustId") REFERENCES "Customers"("Id"))", R"(CREATE UNIQUE INDEX "ByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {1, R"(NOT NULL FOREIGN KEY "Cust"("CustId") REFERENCES "Customers"("Id") ON DELETE CASCADE ON UPDATE RESTRICT)",
     R"(CREATE UNIQUE INDEX "ByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {2, R"( CONSTRAINT "OrdersCust" FOREIGN KEY ("CustId") REFERENCES "Customers"("Id"))",
     R"(CREATE UNIQUE INDEX "ByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {3, R"( CONSTRAINT "OrdersCust" FOREIGN KEY ("CustId") REFERENCES "Customers"("Id"))",
     R"(CREATE UNIQUE INDEX "OrdersByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {4, R"( CONSTRAINT "OrdersCust" FOREIGN KEY ("CustId") REFERENCES "Customers"("Id") ON DELETE CASCADE)",
     R"(CREATE UNIQUE INDEX "OrdersByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {5, R"("CustId") REFERENCES "Customers"("Id"))", R"(CREATE UNIQUE INDEX "ByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {6, R"( CONSTRAINT "OrdersCust" FOREIGN KEY ("CustId") REFERENCES "Customers"("Id"))",
     R"(CREATE UNIQUE INDEX "OrdersByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {7, R"(NOT NULL FOREIGN KEY "Cust"("CustId") REFERENCES "Customers"("Id") ON DELETE CASCADE ON UPDATE RESTRICT)",
     R"(CREATE UNIQUE INDEX "ByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {8, R"( CONSTRAINT "Cust" FOREIGN KEY ("CustId") REFERENCES "Customers"("Id") ON DELETE CASCADE)",
     R"(CREATE UNIQUE INDEX "ByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {9, R"(NOT NULL FOREIGN KEY "Cust"("CustId") REFERENCES "Customers"("Id") ON DELETE CASCADE ON UPDATE RESTRICT)",
     R"(CREATE UNIQUE INDEX "ByDate" ON "Orders" ("Date" DESC,"Id"))"},
    {10, " CONSTRAINT `Cust` FOREIGN KEY (`CustId`) REFERENCES `Customers`(`Id`) ON DELETE CASCADE ON UPDATE RESTRICT",
     "CREATE UNIQUE INDEX `ByDate` ON `Orders` (`Date` DESC,`Id`)"},
};

// Names the dialect in a failure message instead of a dump of the structure's bytes.
void PrintTo(const EngineTexts& entry, std::ostream* out) { *out << "dialect " << entry.dialect; }

class OdbcConstraintTest : public ::testing::Test {
protected:
  OdbcConstraintTest() {
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("CustId"), false)));
    // Delete rule first, then update rule: 1 is cascade and 0 is restrict. The rule tests replace
    // these values.
    key->SetRules(1, 0);
    // The second argument asks for descending order. Fields appear in the statement in the order
    // they are added, so Date has to come before Id.
    index->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Date"), true)));
    index->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Id"), false)));
  }

  dbtest::MessageTexts texts;
  // The tables are declared before the key because members are initialised in this order and the
  // key takes a pointer to customers.
  XiHandle<dbtest::FakeTable> customers = dbtest::MakeTable("Customers", {"Id"});
  XiHandle<dbtest::FakeTable> orders = dbtest::MakeTable("Orders", {"Id", "CustId", "Date"});
  XiDbForeignKey key{new XiDbForeignKeyImp("Cust", customers.Get())};
  XiDbIndex index{new XiDbIndexImp("ByDate", true)};
};

// The parameter comes in through WithParamInterface because the fixture is already a Test;
// TestWithParam would bring in a second Test base.
class OdbcConstraintEngineTest : public OdbcConstraintTest, public ::testing::WithParamInterface<EngineTexts> {};

TEST_P(OdbcConstraintEngineTest, WritesTheEnginesClauseAndIndex) {
  const EngineTexts& entry = GetParam();
  // The quote character is derived from the dialect, as a backquote for 10 and a double quote for
  // the others in the table. The empty last argument means that the referenced table has no owner.
  const char quote = OdbcQuoteCharOf(entry.dialect);
  EXPECT_STREQ(OdbcForeignKeyClause(entry.dialect, quote, "Orders", *key, "").GetText(), entry.foreignKey);
  EXPECT_STREQ(OdbcCreateIndexStatement(entry.dialect, quote, "Orders", *index).GetText(), entry.index);
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, OdbcConstraintEngineTest, ::testing::ValuesIn(kEngineTexts));

struct RuleCase {
  int32_t dialect;
  int32_t deleteRule;
  int32_t updateRule;
  const char* rules;
};

// Rule 2 is set null; 3 and 7 are no known rules and write nothing. Each rule is judged on its
// own: dialect 4 drops the delete rule of 2/1 but keeps " ON UPDATE CASCADE", while 8 keeps the
// delete rule and drops the update rule.
const RuleCase kRuleCases[] = {
    {10, 2, 1, " ON DELETE SET NULL ON UPDATE CASCADE"},
    {10, 0, 0, " ON DELETE RESTRICT ON UPDATE RESTRICT"},
    {10, 3, 7, ""},
    {4, 0, 2, ""},
    {4, 2, 1, " ON UPDATE CASCADE"},
    {4, 1, 1, " ON DELETE CASCADE ON UPDATE CASCADE"},
    {8, 2, 1, " ON DELETE SET NULL"},
    {3, 1, 1, ""},
    {2, 1, 1, ""},
    {6, 2, 2, ""},
};

void PrintTo(const RuleCase& entry, std::ostream* out) {
  *out << "dialect " << entry.dialect << " rules " << entry.deleteRule << "/" << entry.updateRule;
}

class OdbcConstraintRuleTest : public OdbcConstraintTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(OdbcConstraintRuleTest, WritesOnlyTheRulesTheEngineTakes) {
  const RuleCase& entry = GetParam();
  key->SetRules(entry.deleteRule, entry.updateRule);
  const std::string clause =
      OdbcForeignKeyClause(entry.dialect, OdbcQuoteCharOf(entry.dialect), "Orders", *key, "").GetText();
  // The last bracket closes the referenced columns, so whatever follows it is the rules. For
  // dialect 8 with 2/1 that leaves " ON DELETE SET NULL". Without rules the bracket is the last
  // character, and substr at the very end gives an empty string.
  const size_t end = clause.rfind(')');
  EXPECT_EQ(clause.substr(end + 1), entry.rules);
}

INSTANTIATE_TEST_SUITE_P(Rules, OdbcConstraintRuleTest, ::testing::ValuesIn(kRuleCases));

TEST_F(OdbcConstraintTest, NullsAllowedDropsNotNullOnTheSqlAnywhereFamilyOnly) {
  key->SetNullsAllowed(true);
  // Searching backwards from position 0 can match at the start alone, so a result of 0 means that
  // the clause begins with FOREIGN KEY. With nulls forbidden, NOT NULL would stand in front of it.
  EXPECT_EQ(
      std::string(OdbcForeignKeyClause(kOdbcAdaptive8, '"', "Orders", *key, "").GetText()).rfind("FOREIGN KEY ", 0),
      0u);
  // The Oracle clause has no NOT NULL to drop, so allowing nulls must leave its text as it is.
  EXPECT_STREQ(OdbcForeignKeyClause(kOdbcOracle, '"', "Orders", *key, "").GetText(),
               R"( CONSTRAINT "OrdersCust" FOREIGN KEY ("CustId") REFERENCES "Customers"("Id"))");
}

// The owner is quoted separately from the table, with a dot between them, and a quote inside it is
// doubled: sa"les becomes "sa""les".
TEST_F(OdbcConstraintTest, ReferencedTableGoesUnderItsQuotedOwner) {
  EXPECT_STREQ(OdbcForeignKeyClause(kOdbcOracle, '"', "Orders", *key, "sa\"les").GetText(),
               R"( CONSTRAINT "OrdersCust" FOREIGN KEY ("CustId") REFERENCES "sa""les"."Customers"("Id"))");
}

TEST_F(OdbcConstraintTest, IndexWithoutDescendingFieldsAndNamesWithQuotes) {
  // The backquote in the name is the quote character itself here and must come out doubled, or it
  // would end the name early.
  XiDbIndex plain(new XiDbIndexImp("By`Id", false));
  plain->AddField(XiDbIndexField(new XiDbIndexFieldImp(orders->FindField("Id"), false)));
  EXPECT_STREQ(OdbcCreateIndexStatement(kOdbcMySql, '`', "Orders", *plain).GetText(),
               "CREATE INDEX `By``Id` ON `Orders` (`Id`)");
}

// Unlike the helper in the shared test support, this one also sets the scale and whether the field
// may be null. A scale or length of 0 is not set at all.
XiDbField TypedField(const char* name, XiTypeCode code, int32_t length = 0, int32_t scale = 0, bool allowNull = true) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  if (scale > 0)
    domain->SetScale(scale);
  if (length > 0)
    domain->SetLength(length);
  XiDbField field(new XiDbFieldImp(name, XiValueType(domain.Get())));
  field->SetAllowNull(allowNull);
  return field;
}

//! Orders (Id LongInt not null, Name String(20), Amount Numeric(10,2)) keyed on Id.
XiHandle<dbtest::FakeTable> OrdersTable() {
  XiHandle<dbtest::FakeTable> table(new dbtest::FakeTable("Orders", nullptr));
  EXPECT_TRUE(table->AddField(TypedField("Id", XiTypeCode::LongInt, 0, 0, false), true));
  EXPECT_TRUE(table->AddField(TypedField("Name", XiTypeCode::String, 20), true));
  EXPECT_TRUE(table->AddField(TypedField("Amount", XiTypeCode::Numeric, 10, 2), true));
  // The key refers to a field by name, so it is added after the fields.
  EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {"Id"})));
  return table;
}

struct CreateTableCase {
  int32_t dialect;
  const char* statement;
};

// The key field forbids nulls, yet dialects 2, 3, 4 and 10 write no NOT NULL for it, and 0 and 5
// leave out the primary key as well. The Numeric field of length 10 and scale 2 appears as (9,2),
// except for dialect 2, whose CURRENCY takes neither number. The primary key constraint name is
// not quoted, unlike the column names.
const CreateTableCase kCreateTableCases[] = {
    {0, R"(CREATE TABLE "Orders" ("Id" INTEGER,"Name" CHAR(20),"Amount" DECIMAL(9,2)))"},
    {1, R"(CREATE TABLE "Orders" ("Id" INTEGER NOT NULL,"Name" CHAR(20),"Amount" DECIMAL(9,2),PRIMARY KEY("Id")))"},
    {2,
     R"(CREATE TABLE "Orders" ("Id" LONG,"Name" CHAR(20),"Amount" CURRENCY, CONSTRAINT OrdersPrimaryKey PRIMARY KEY ("Id")))"},
    {3,
     R"(CREATE TABLE "Orders" ("Id" NUMBER(10),"Name" VARCHAR(20),"Amount" NUMBER(9,2), CONSTRAINT OrdersPrimaryKey PRIMARY KEY("Id")))"},
    {4,
     R"(CREATE TABLE "Orders" ("Id" int,"Name" varchar(20),"Amount" numeric(9,2), CONSTRAINT OrdersPrimaryKey PRIMARY KEY("Id")))"},
    {5, R"(CREATE TABLE "Orders" ("Id" INTEGER,"Name" CHAR(20),"Amount" DECIMAL(9,2)))"},
    {6,
     R"(CREATE TABLE "Orders" ("Id" INTEGER NOT NULL,"Name" CHAR(20),"Amount" DECIMAL(9,2), CONSTRAINT PrimaryKey PRIMARY KEY ("Id")))"},
    {7, R"(CREATE TABLE "Orders" ("Id" INTEGER NOT NULL,"Name" CHAR(20),"Amount" DECIMAL(9,2),PRIMARY KEY("Id")))"},
    {8,
     R"(CREATE TABLE "Orders" ("Id" INTEGER NOT NULL,"Name" CHARACTER(20),"Amount" DECIMAL(9,2),PRIMARY KEY("Id")))"},
    {9, R"(CREATE TABLE "Orders" ("Id" INTEGER NOT NULL,"Name" CHAR(20),"Amount" DECIMAL(9,2),PRIMARY KEY("Id")))"},
    {10, "CREATE TABLE `Orders` (`Id` INTEGER,`Name` CHAR(20),`Amount` DECIMAL(9,2),PRIMARY KEY(`Id`))"},
};

void PrintTo(const CreateTableCase& entry, std::ostream* out) { *out << "dialect " << entry.dialect; }

class OdbcCreateTableTest : public ::testing::TestWithParam<CreateTableCase> {
protected:
  dbtest::MessageTexts texts;
};

TEST_P(OdbcCreateTableTest, WritesTheEnginesColumnsAndPrimaryKey) {
  const CreateTableCase& entry = GetParam();
  const XiHandle<dbtest::FakeTable> table = OrdersTable();
  // The initial text proves that success replaces the content instead of appending to it.
  XiString statement("unchanged");
  ASSERT_TRUE(OdbcCreateTableStatement(entry.dialect, OdbcQuoteCharOf(entry.dialect), *table, {}, statement));
  EXPECT_STREQ(statement.GetText(), entry.statement);
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, OdbcCreateTableTest, ::testing::ValuesIn(kCreateTableCases));

TEST_F(OdbcConstraintTest, CreateTableTakesTheForeignKeyClausesAfterThePrimaryKey) {
  XiString statement;
  // The clause brings its own leading blank and the statement adds the comma, which gives "PRIMARY
  // KEY(`Id`), CONSTRAINT". The caller builds the clauses beforehand; the table itself is not
  // asked for its foreign keys here.
  const std::vector<XiString> clauses{OdbcForeignKeyClause(kOdbcMySql, '`', "Orders", *key, "")};
  ASSERT_TRUE(OdbcCreateTableStatement(kOdbcMySql, '`', *orders, clauses, statement));
  EXPECT_STREQ(statement.GetText(),
               "CREATE TABLE `Orders` (`Id` INTEGER,`CustId` INTEGER,`Date` INTEGER,PRIMARY KEY(`Id`), CONSTRAINT "
               "`Cust` FOREIGN KEY (`CustId`) REFERENCES `Customers`(`Id`) ON DELETE CASCADE ON UPDATE RESTRICT)");
}

TEST(OdbcCreateTableExtraTest, IdentityKeyFieldIsMarkedOnSqlServer) {
  const dbtest::MessageTexts texts;
  const XiHandle<dbtest::FakeTable> table = OrdersTable();
  // Identity is a property of the primary key, but the statement shows it on the key's column,
  // right after the type.
  ASSERT_TRUE(table->GetPrimaryKey()->SetIdentity(true));
  XiString statement;
  ASSERT_TRUE(OdbcCreateTableStatement(kOdbcSqlServer, '"', *table, {}, statement));
  EXPECT_STREQ(
      statement.GetText(),
      R"(CREATE TABLE "Orders" ("Id" int IDENTITY,"Name" varchar(20),"Amount" numeric(9,2), CONSTRAINT OrdersPrimaryKey PRIMARY KEY("Id")))");
}

TEST(OdbcCreateTableExtraTest, FieldWithoutAColumnTypeRefusesTheStatement) {
  const dbtest::MessageTexts texts;
  const XiHandle<dbtest::FakeTable> table = OrdersTable();
  // One field that the engine cannot store is enough to refuse the whole statement, although the
  // other three have column types.
  ASSERT_TRUE(table->AddField(TypedField("Picture", XiTypeCode::Binary), true));
  XiString statement("unchanged");
  EXPECT_FALSE(OdbcCreateTableStatement(kOdbcOracle, '"', *table, {}, statement));
  // The output is written on success alone, so a caller never sees half a statement. The same
  // table then passes for MySQL, which shows that the refusal depends on the engine.
  EXPECT_STREQ(statement.GetText(), "unchanged");
  EXPECT_TRUE(OdbcCreateTableStatement(kOdbcMySql, '`', *table, {}, statement)); // LONGBLOB there
}

} // namespace
