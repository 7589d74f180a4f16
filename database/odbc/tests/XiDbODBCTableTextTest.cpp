// The statement pieces of ODBC tables as each engine takes them, without a
// server: literals of every value type, key conditions, qualified names,
// SQL Server's identity insert and which engines apply referential rules.
#include "database/odbc/XiDbODBCTable.h"

#include "core/XiBlob.h"
#include "core/XiDateTime.h"
#include "database/model/XiDbColumn.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/tests/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xidbodbctabletexttest {

namespace {

// The type code sits on a domain, and the field takes its value type from that domain, so the code
// passed here settles which literal form the field's values get.
XiDbField TypedField(const char* name, XiTypeCode code) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

//! A table that records the statement texts instead of running them.
class RecordingTable : public XiDbODBCTableImp {
public:
  using XiDbODBCTableImp::XiDbODBCTableImp;
  bool ExecuteSql(const XiString& text) override { return Record(text); }
  // The flag alone decides whether the identity wrapping goes around the text. The row is ignored,
  // so a value meant for binding stays a bare question mark in the record.
  bool ExecuteInsertSql(const XiString& text, XiDbRowImp&, bool identityInsert) override {
    return Record(identityInsert ? WrapIdentityInsert(text) : text);
  }
  bool ExecuteUpdateSql(const XiString& text, XiDbRowImp&, XiDbRowImp&) override { return Record(text); }
  std::vector<std::string> texts;

private:
  // Reporting success makes the calling driver method carry on as if the server had taken the
  // statement.
  bool Record(const XiString& text) {
    texts.emplace_back(text.GetText());
    return true;
  }
};

class OdbcTableTextTest : public ::testing::Test {
protected:
  // The dialect is set on the database that the whole fixture shares, so a second call also
  // changes the dialect of tables made before it. The quote character inside the table name makes
  // quoting visible, and the two-field key gives conditions with an AND.
  XiHandle<XiDbODBCTableImp> Table(int32_t dialect) {
    database->SetDialect(dialect);
    XiHandle<XiDbODBCTableImp> table(new XiDbODBCTableImp(database.Get()));
    table->SetName("Ord\"ers");
    EXPECT_TRUE(table->AddField(TypedField("Id", XiTypeCode::LongInt), true));
    EXPECT_TRUE(table->AddField(TypedField("Name", XiTypeCode::VarString), true));
    XiDbKey key = dbtest::PrimaryKey(*table, {"Id", "Name"});
    EXPECT_TRUE(table->AddKey(key));
    return table;
  }
  std::string Literal(XiDbODBCTableImp& table, const XiValue& value) {
    return table.FormatLiteral(*value).GetText();
  }

  // Declared ahead of the database, so it is constructed first and still exists while the database
  // is destroyed.
  odbctest::MessageTexts messages;
  XiHandle<XiDbODBCDatabaseImp> database{new XiDbODBCDatabaseImp()};
};

TEST_F(OdbcTableTextTest, LiteralsOfEveryValueType) {
  const XiHandle<XiDbODBCTableImp> table = Table(kOdbcOracle);
  // The text is it's followed by one backslash. Only the quote is doubled; under this dialect the
  // backslash goes through as it is.
  EXPECT_EQ(Literal(*table, XiValue::InitFromText("it's \\")), "'it''s \\'");
  EXPECT_EQ(Literal(*table, XiValue::InitFromInt(-42)), "-42");
  EXPECT_EQ(Literal(*table, XiValue::InitFromBool(1)), "'T'");
  EXPECT_EQ(Literal(*table, XiValue::InitFromBool(0)), "'F'");
  // The value still holds 1 when it is marked null, which shows that the null mark is looked at
  // before the content.
  XiValue null = XiValue::InitFromInt(1);
  null->SetNull(true);
  EXPECT_EQ(Literal(*table, null), "NULL");
  XiDateTime date(new XiDateTimeImp());
  ASSERT_TRUE(date->Parse("2026-03-04", "YYYY-MM-DD", false));
  // The value is created with the Date type first and filled by copying, so that the literal is
  // chosen for a Date and not for whatever type the source value has.
  XiValue dateValue = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Date));
  dateValue.CopyFrom(XiValue::InitFromDateTime(date));
  EXPECT_EQ(Literal(*table, dateValue), "'2026-03-04 00:00:00'"); // Oracle's dates carry their time
  XiValue empty = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary));
  EXPECT_EQ(Literal(*table, empty), "NULL"); // an empty binary value is not bound
}

// No connection character set can read a quote or a backslash into a
// hexadecimal literal.
TEST_F(OdbcTableTextTest, MySqlWritesTextsAsHexadecimalLiterals) {
  const XiHandle<XiDbODBCTableImp> table = Table(kOdbcMySql);
  EXPECT_EQ(Literal(*table, XiValue::InitFromText("a\\'b")), "X'615C2762'");
  // In a double-byte character set such as GBK, BF 5C reads as one character, so an escaping
  // backslash could be swallowed and the quote after it would end the text. Written as digits, BF,
  // 5C and 27 are plain data.
  EXPECT_EQ(Literal(*table, XiValue::InitFromText("\xBF\\' OR 1=1 -- ")), "X'BF5C27204F5220313D31202D2D20'");
  // Without any bytes there are no digits to write, so the ordinary empty literal is used instead.
  EXPECT_EQ(Literal(*table, XiValue::InitFromText("")), "''");
}

TEST_F(OdbcTableTextTest, KeyConditionAndQualifiedNames) {
  const XiHandle<XiDbODBCTableImp> table = Table(kOdbcOracle);
  XiDbRow key = XiDbRowImp::MakeForTable(*table);
  // The temporary handle refers to the row's own value object, so copying into it changes the row.
  XiValue(key->ColumnAt(0)->GetValue()).CopyFrom(XiValue::InitFromInt(7));
  // The null is put in the second key field on purpose: the first one could already give "Id"=7,
  // and the check below proves that no such half condition is left behind. A condition on Id alone
  // could match several records.
  key->ColumnAt(1)->GetValue()->SetNull(true);
  XiString condition;
  EXPECT_FALSE(table->AppendKeyCondition(condition, table->GetPrimaryKey()->GetFields(), *key));
  EXPECT_STREQ(condition.GetText(), ""); // a null key value names no record
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "204: 2123 Name");
  // Copying a value in also lifts the null mark set above. The same condition string is then used
  // again, which works because the refused call left it empty.
  XiValue(key->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText("x"));
  EXPECT_TRUE(table->AppendKeyCondition(condition, table->GetPrimaryKey()->GetFields(), *key));
  EXPECT_STREQ(condition.GetText(), "\"Id\"=7 AND \"Name\"='x'");
  EXPECT_STREQ(table->QuotedQualifiedName().GetText(), "\"Ord\"\"ers\"");
  table->SetOwnerName("sales");
  EXPECT_STREQ(table->QualifiedName().GetText(), "sales.Ord\"ers");
  // Owner and name are quoted separately with the dot between them; one pair of quotes around both
  // would name a single identifier containing a dot.
  EXPECT_STREQ(table->QuotedQualifiedName().GetText(), "\"sales\".\"Ord\"\"ers\"");
}

TEST_F(OdbcTableTextTest, SqlServerWrapsAGivenIdentityOnly) {
  XiHandle<XiDbODBCTableImp> table(new XiDbODBCTableImp(database.Get()));
  database->SetDialect(kOdbcSqlServer);
  table->SetName("Orders");
  ASSERT_TRUE(table->AddField(TypedField("Id", XiTypeCode::LongInt), true));
  XiDbKey key = dbtest::PrimaryKey(*table, {"Id"});
  ASSERT_TRUE(key->SetIdentity(true));
  ASSERT_TRUE(table->AddKey(key));
  table->SetOwnerName("dbo");
  // SQL Server lets a session have this setting on for one table at a time, so the text that turns
  // it on also turns it off again after the insert.
  EXPECT_STREQ(table->WrapIdentityInsert("INSERT X").GetText(),
               "SET IDENTITY_INSERT dbo.Orders ON; INSERT X; SET IDENTITY_INSERT dbo.Orders OFF;");
  // The same table answers differently after this, so the dialect is read from the database at
  // each call and not kept from the table's construction.
  database->SetDialect(kOdbcOracle);
  EXPECT_STREQ(table->WrapIdentityInsert("INSERT X").GetText(), "INSERT X");
}

// The name stands bare after SET IDENTITY_INSERT: one holding a quote
// character, a blank or a semicolon is refused, and nothing runs.
TEST_F(OdbcTableTextTest, AGivenIdentityRefusesANameThatIsNotPlain) {
  database->SetDialect(kOdbcSqlServer);
  for (const char* name : {"Or'ders", "Or\"ders", "Or ders", "Orders;DROP"}) {
    // Each name is tried once as the table name and once as the owner, eight cases in all, because
    // both parts end up bare in the SET statement.
    for (const bool asOwner : {false, true}) {
      XiHandle<RecordingTable> table(new RecordingTable(database.Get()));
      table->SetName(asOwner ? "Orders" : name);
      table->SetOwnerName(asOwner ? name : "dbo");
      ASSERT_TRUE(table->AddField(TypedField("Id", XiTypeCode::LongInt), true));
      XiDbKey key = dbtest::PrimaryKey(*table, {"Id"});
      ASSERT_TRUE(key->SetIdentity(true));
      ASSERT_TRUE(table->AddKey(key));
      // An empty text is the sign of refusal, and the error is recorded on the table.
      EXPECT_STREQ(table->WrapIdentityInsert("INSERT X").GetText(), "") << name;
      EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()).substr(0, 4), "204:") << name;
      XiDbRow row = XiDbRowImp::MakeForTable(*table);
      XiValue(row->ColumnAt(0)->GetValue()).CopyFrom(XiValue::InitFromInt(5));
      // The qualified call passes over the recording override and runs the real method, which has
      // to fail as well when the name cannot be wrapped.
      EXPECT_FALSE(table->XiDbODBCTableImp::ExecuteInsertSql("INSERT X", *row, true)) << name;
    }
  }
}

TEST_F(OdbcTableTextTest, OnlyTheSqlAnywhereEnginesApplyReferentialRules) {
  // The loop relies on these two constants being the lowest and highest dialect numbers; a dialect
  // numbered outside them would go untested.
  for (int32_t dialect = kOdbcSqlAnywhere5; dialect <= kOdbcMySql; ++dialect) {
    const bool expected = dialect == kOdbcSqlAnywhere5 || dialect == kOdbcAdaptive7 || dialect == kOdbcAdaptive8;
    EXPECT_EQ(Table(dialect)->HandlesReferentialActions(), expected) << dialect;
  }
}

TEST_F(OdbcTableTextTest, RangeArgumentsCarryTheEnginesSyntaxFlags) {
  // Flags 0 to 5 per engine, as the SQL text of expressions reads them.
  static const std::pair<int32_t, const char*> kFlags[] = {
      {kOdbcSqlAnywhere5, "000000"}, {kOdbcAccess, "001001"}, {kOdbcOracle, "000000"}, {kOdbcSqlServer, "001000"},
      {kOdbcInformix, "010000"},     {kOdbcPervasive, "001000"}, {kOdbcAdaptive7, "000100"}, {kOdbcDb2, "001000"},
      {kOdbcAdaptive8, "000100"},    {kOdbcMySql, "001000"}};
  // Position in the string is the flag's index: "001001" for Access means that flags 2 and 5 are
  // set. The arguments are made anew for each engine, so no flag carries over from the one before.
  for (const auto& [dialect, expected] : kFlags) {
    XiDbRangeArgumentsImp arguments;
    Table(dialect)->SetSyntaxFlags(arguments);
    std::string flags;
    for (int32_t index = 0; index < 6; ++index)
      flags += arguments.GetFlag(index) ? '1' : '0';
    EXPECT_EQ(flags, expected) << dialect;
  }
}

TEST_F(OdbcTableTextTest, WriteStatementsOfSqlServer) {
  database->SetDialect(kOdbcSqlServer);
  XiHandle<RecordingTable> table(new RecordingTable(database.Get()));
  table->SetName("Orders");
  ASSERT_TRUE(table->AddField(TypedField("Id", XiTypeCode::LongInt), true));
  ASSERT_TRUE(table->AddField(TypedField("Note", XiTypeCode::VarString), true));
  ASSERT_TRUE(table->AddField(TypedField("Image", XiTypeCode::Binary), true));
  XiDbKey key = dbtest::PrimaryKey(*table, {"Id"});
  ASSERT_TRUE(key->SetIdentity(true));
  ASSERT_TRUE(table->AddKey(key));
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  XiValue(row->ColumnAt(0)->GetValue()).CopyFrom(XiValue::InitFromInt(5));
  XiValue(row->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText("O'Neil"));
  // A binary value with content appears as a question mark in the expected texts, since it is
  // bound and not written as a literal.
  row->ColumnAt(2)->GetValue()->SetBlob(XiBlob(new XiBlobImp(3, "abc")));
  // The copy has values of its own. Changing its Note leaves the first row at O'Neil, and that
  // difference is what the update statement is built from.
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*row);
  XiValue(changed->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText("Ann"));
  // Naming the base class skips the ODBC table's own DriverInsert and goes straight to building
  // the text; the virtual execute calls from there still land in the recording table. With false
  // the identity column Id is left out for the server to number, with true the row's 5 is written.
  ASSERT_TRUE(table->XiDbAbstractSqlTableImp::DriverInsert(*row, false));
  ASSERT_TRUE(table->XiDbAbstractSqlTableImp::DriverInsert(*row, true));
  ASSERT_TRUE(table->XiDbAbstractSqlTableImp::DriverUpdate(*row, *changed));
  ASSERT_TRUE(table->XiDbAbstractSqlTableImp::DriverDelete(*row));
  // Comparing the whole vector checks the order and the number of statements too, so an extra one
  // would fail the test.
  EXPECT_EQ(table->texts,
            (std::vector<std::string>{
                "INSERT INTO \"Orders\" (\"Note\",\"Image\") VALUES ('O''Neil',?)",
                "SET IDENTITY_INSERT Orders ON; INSERT INTO \"Orders\" (\"Id\",\"Note\",\"Image\") VALUES (5,"
                "'O''Neil',?); SET IDENTITY_INSERT Orders OFF;",
                "UPDATE \"Orders\" SET \"Note\"='Ann' WHERE \"Id\"=5", // the unchanged image is left alone
                "DELETE FROM \"Orders\" WHERE \"Id\"=5"}));
}

TEST_F(OdbcTableTextTest, ClosedDatabaseLeavesTheTableNotReady) {
  const XiHandle<XiDbODBCTableImp> table = Table(kOdbcMySql);
  // The fixture never opens its database, so the table cannot open either, and the insert below is
  // refused with an error in place of being sent.
  EXPECT_FALSE(table->Open());
  EXPECT_FALSE(table->IsReady());
  XiDbRow row = XiDbRowImp::MakeForTable(*table);
  EXPECT_FALSE(table->DriverInsert(*row, false));
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "210: 2122");
}

} // namespace

}  // namespace xidbodbctabletexttest
