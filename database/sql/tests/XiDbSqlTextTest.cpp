// SQL text of values and expressions for every engine: string, date, time
// and Boolean literals, the other styles of the writer, quoted names and the
// conversion node that leaves no trace.
#include "database/sql/XiDbSqlText.h"

#include "core/XiBlob.h"
#include "core/XiVariable.h"
#include "database/sql/tests/SqlTestSupport.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprConvertToVariable.h"
#include "script/expr/XiExprIdentifier.h"
#include "script/expr/XiExprValue.h"
#include "script/expr/XiExprVariable.h"

#include <QByteArray>

#include <gtest/gtest.h>

#include <string>

namespace {

using sqltest::DateValue;
using sqltest::DialectDatabase;

struct LiteralCase {
  int32_t dialect;
  const char* text;     //!< the String O'Neil\x
  const char* dateTime; //!< 2012-03-04 05:06:07.000
  const char* date;     //!< 2012-03-04
  const char* time;     //!< 10:20:30.400
};

// MySQL, whose backslash escapes a multibyte connection character set can
// break, takes texts as hexadecimal literals;
// Access delimits every date and time literal with "#". Time values stand on
// the engine's base day where its picture holds a date.
const LiteralCase kLiteralCases[] = {
    {kOdbcSqlAnywhere5, "'O''Neil\\x'", "'2012-03-04 05:06:07.000'", "'2012-03-04'", "'10:20:30.400'"},
    {kOdbcAccess, "'O''Neil\\x'", "#03-04-2012 05:06:07#", "#03-04-2012 00:00:00#", "#1899-12-30 10:20:30#"},
    {kOdbcOracle, "'O''Neil\\x'", "'2012-03-04 05:06:07'", "'2012-03-04 00:00:00'", "'1900-01-01 10:20:30'"},
    {kOdbcSqlServer, "'O''Neil\\x'", "'2012-03-04 05:06:07.000'", "'2012-03-04'", "'1980-01-01 10:20:30.400'"},
    {kOdbcInformix, "'O''Neil\\x'", "'2012-03-04 05:06:07.000'", "'2012-03-04'", "'10:20:30.400'"},
    {kOdbcPervasive, "'O''Neil\\x'", "'2012-03-04 05:06:07'", "'2012-03-04'", "'10:20:30'"},
    {kOdbcAdaptive7, "'O''Neil\\x'", "'2012-03-04 05:06:07.000'", "'2012-03-04'", "'10:20:30.400'"},
    {kOdbcDb2, "'O''Neil\\x'", "'2012-03-04 05:06:07.000'", "'2012-03-04'", "'10:20:30.400'"},
    {kOdbcAdaptive8, "'O''Neil\\x'", "'2012-03-04 05:06:07.000'", "'2012-03-04'", "'10:20:30.400'"},
    {kOdbcMySql, "X'4F274E65696C5C78'", "'2012-03-04 05:06:07'", "'2012-03-04'", "'10:20:30'"},
};

class SqlLiteralTest : public ::testing::TestWithParam<LiteralCase> {
protected:
  std::string Text(const XiValue& value) {
    const XiDbSQLExprTextInfo writer(new XiDbSQLExprTextInfoImp(XiExprStyle::DatabaseSql, database.Get(), nullptr));
    return writer->GetValueText(value).GetText();
  }
  XiHandle<DialectDatabase> database{new DialectDatabase(GetParam().dialect)};
};

TEST_P(SqlLiteralTest, WritesTheEnginesLiterals) {
  const LiteralCase& expected = GetParam();
  EXPECT_EQ(Text(XiValue::InitFromText("O'Neil\\x")), expected.text);
  EXPECT_EQ(Text(DateValue(XiTypeCode::DateTime, 2012, 3, 4, 5, 6, 7, 0)), expected.dateTime);
  EXPECT_EQ(Text(DateValue(XiTypeCode::Date, 2012, 3, 4, 0, 0, 0, 0)), expected.date);
  EXPECT_EQ(Text(DateValue(XiTypeCode::Time, 1900, 1, 1, 10, 20, 30, 400)), expected.time);
  EXPECT_EQ(Text(XiValue::InitFromText("")), "''");
  EXPECT_EQ(Text(XiValue::InitFromBool(1)), "'T'");
  EXPECT_EQ(Text(XiValue::InitFromBool(0)), "'F'");
  EXPECT_EQ(Text(XiValue::InitFromLong(42)), "42");
  XiValue null = XiValue::InitFromLong(1);
  null->SetNull(true);
  EXPECT_EQ(Text(null), ""); // the binary node writes NULL or IS NULL
}

// Drivers end a statement's text at a NUL. A text value ends at its first NUL
// as it is made, so its literal is the text before the NUL, whole and closed:
// nothing after the NUL reaches the statement.
TEST_P(SqlLiteralTest, ATextCutAtANulLeavesNothingAfterItInTheLiteral) {
  const XiValue cut = XiValue::InitFromString(XiString(QByteArray("Ann\0' OR 'T'='T", 16)));
  EXPECT_EQ(Text(cut), Text(XiValue::InitFromText("Ann")));
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlLiteralTest, ::testing::ValuesIn(kLiteralCases),
                         [](const ::testing::TestParamInfo<LiteralCase>& info) {
                           return std::string(sqltest::EngineName(info.param.dialect));
                         });

struct BinaryCase {
  int32_t dialect;
  const char* literal; //!< of the bytes 00 1F A0 FF
};

const BinaryCase kBinaryCases[] = {
    {kOdbcSqlAnywhere5, "X'001FA0FF'"}, {kOdbcAccess, "0x001FA0FF"},    {kOdbcOracle, "HEXTORAW('001FA0FF')"},
    {kOdbcSqlServer, "0x001FA0FF"},     {kOdbcInformix, "X'001FA0FF'"}, {kOdbcPervasive, "X'001FA0FF'"},
    {kOdbcAdaptive7, "0x001FA0FF"},     {kOdbcDb2, "BX'001FA0FF'"},     {kOdbcAdaptive8, "0x001FA0FF"},
    {kOdbcMySql, "X'001FA0FF'"},
};

class SqlBinaryLiteralTest : public ::testing::TestWithParam<BinaryCase> {};

// A binary value in a condition is written whole, never as an empty literal.
TEST_P(SqlBinaryLiteralTest, WritesTheEnginesHexadecimalLiteral) {
  const XiHandle<DialectDatabase> database(new DialectDatabase(GetParam().dialect));
  const uint8_t data[] = {0x00, 0x1F, 0xA0, 0xFF};
  const XiBlob bytes(new XiBlobImp(4, data));
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::Binary));
  value->SetBlob(bytes);
  const XiDbSQLExprTextInfo writer(new XiDbSQLExprTextInfoImp(XiExprStyle::DatabaseSql, database.Get(), nullptr));
  EXPECT_STREQ(writer->GetValueText(value).GetText(), GetParam().literal);
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlBinaryLiteralTest, ::testing::ValuesIn(kBinaryCases),
                         [](const ::testing::TestParamInfo<BinaryCase>& info) {
                           return std::string(sqltest::EngineName(info.param.dialect));
                         });

class SqlTextWriterTest : public ::testing::Test {
protected:
  void SetUp() override { InstallExprNodeMakers(); }
  std::string Text(XiExprStyle style, const XiValue& value) {
    const XiDbSQLExprTextInfo writer(new XiDbSQLExprTextInfoImp(style, database.Get(), nullptr));
    return writer->GetValueText(value).GetText();
  }
  XiHandle<DialectDatabase> database{new DialectDatabase(kOdbcSqlServer)};
};

TEST_F(SqlTextWriterTest, OtherStylesWriteTextsBetweenDoubleQuotesUnescaped) {
  EXPECT_EQ(Text(XiExprStyle::Script, XiValue::InitFromText("O'Neil\\x")), "\"O'Neil\\x\"");
  XiValue null = XiValue::InitFromText("x");
  null->SetNull(true);
  EXPECT_EQ(Text(XiExprStyle::Script, null), "NULL");
  EXPECT_EQ(Text(XiExprStyle::Description, XiValue::InitFromBool(1)), "TRUE");
  EXPECT_EQ(Text(XiExprStyle::Script, XiValue::InitFromLong(42)), "42");
}

TEST_F(SqlTextWriterTest, AnswersForItsOwnClassOnly) {
  const XiDbSQLExprTextInfo writer(new XiDbSQLExprTextInfoImp(XiExprStyle::DatabaseSql, database.Get(), nullptr));
  EXPECT_TRUE(writer->IsKindOf(XiDbSQLExprTextInfoImp::StaticClassId()));
  EXPECT_FALSE(writer->IsKindOf(XiExprTextInfoImp::StaticClassId()));
  EXPECT_EQ(writer->GetQuoteChar(), '"');
  const XiHandle<DialectDatabase> mysql(new DialectDatabase(kOdbcMySql));
  EXPECT_EQ(XiDbSQLExprTextInfo(new XiDbSQLExprTextInfoImp(XiExprStyle::DatabaseSql, mysql.Get(), nullptr))
                ->GetQuoteChar(),
            '`');
}

TEST_F(SqlTextWriterTest, NamesDoubleTheQuoteCharacter) {
  EXPECT_STREQ(XiDbSqlQuoteName('`', "a`b").GetText(), "`a``b`");
  EXPECT_STREQ(XiDbSqlQualifiedName('"', "dbo", "Or\"ders").GetText(), "\"dbo\".\"Or\"\"ders\"");
  EXPECT_STREQ(XiDbSqlQualifiedName('"', "", "Orders").GetText(), "\"Orders\"");
}

// A bare name that could end early or start another clause gives no SQL
// text at all, so the caller reports the condition as having no SQL form.
TEST_F(SqlTextWriterTest, ABareNameThatIsNotPlainLeavesNoSqlText) {
  const XiExpr five = XiExprValueImp::Make(XiValue::InitFromLong(5));
  for (const char* name : {"pr'ice", "pr\"ice", "pr ice", "price;DELETE FROM x", "a.b c"}) {
    const XiVariable price(new XiVariableImp(name, XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
    const XiExpr variable = XiExprVariableImp::Make(price, XiExprVariableImp::kNamed);
    EXPECT_STREQ(XiDbSqlTextOf(XiExprIdentifierImp::Make(name).MakeEqual(five), database.Get(), nullptr).GetText(), "")
        << name;
    if (XiStrChr(name, '.'))
      continue; // a dotted variable name is quoted instead
    EXPECT_STREQ(XiDbSqlTextOf(variable.MakeEqual(five), database.Get(), nullptr).GetText(), "") << name;
    EXPECT_STREQ(XiDbSqlTextOf(XiExprConvertToVariableImp::Make(variable), database.Get(), nullptr).GetText(), "")
        << name;
  }
  const XiVariable plain(new XiVariableImp("p_r$i#ce", XiValueTypeImp::InitOfCode(XiTypeCode::LongInt)));
  const XiExpr variable = XiExprVariableImp::Make(plain, XiExprVariableImp::kNamed);
  EXPECT_STREQ(XiDbSqlTextOf(variable.MakeEqual(five), database.Get(), nullptr).GetText(), "p_r$i#ce = 5");
  EXPECT_STREQ(XiDbSqlTextOf(XiExprIdentifierImp::Make("Orders.Id").MakeEqual(five), database.Get(), nullptr).GetText(),
               "Orders.Id = 5");
}

TEST_F(SqlTextWriterTest, ConversionToAVariableWritesItsOperandAlone) {
  const XiExpr literal = XiExprValueImp::Make(XiValue::InitFromLong(7));
  const XiExpr converted = XiExprConvertToVariableImp::Make(literal);
  ASSERT_TRUE(converted);
  EXPECT_STREQ(XiDbSqlTextOf(converted, database.Get(), nullptr).GetText(), "7");
}

} // namespace
