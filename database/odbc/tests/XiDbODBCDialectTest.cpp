// The ten engines' vocabulary as exact texts: column types of every value
// type, literal pictures, SQL Server's type descriptions, the system tables'
// statements, the engine identification, the installed-driver names, and the
// quoting of names and values that reach SQL text.
#include "database/sql/XiDbODBCDialect.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>

namespace {

//! A LongInt of a domain whose values are stored as text of a fixed form.
class TextFormType : public XiValueTypeImp {
public:
  // The type stays a LongInt for everyone who asks for its code; just the padding tells that its
  // values are stored as text.
  explicit TextFormType(int32_t width) : XiValueTypeImp(XiTypeCode::LongInt), width_(width) {}
  bool GetNumberPadding(XiString& text) const override {
    // The text's length carries the width: 5 gives "00000". The column made for it is one
    // character wider, CHAR(6) in most engines, as the LongIntTextForm5 case expects.
    text = std::string(static_cast<size_t>(width_), '0').c_str();
    return true;
  }

private:
  int32_t width_;
};

// Filled by position, so a case that sets a late member has to write out the ones before it:
// {XiTypeCode::Binary, 0, 0, -1, 200} sets the display width alone. The last two use -1 for "not
// set" because 0 is a value they could have.
struct TypeShape {
  XiTypeCode code;
  int32_t length = 0;
  int32_t scale = 0;
  int32_t textForm = -1; //!< a LongInt stored as text of this width
  int32_t displayWidth = -1;
};

// Passes on just what the case sets, so a length or scale of 0 leaves the type with its own
// default. Numeric10Scale0 and a Numeric without any scale are therefore the same to this
// function.
XiValueType MakeType(const TypeShape& shape) {
  XiValueType type =
      shape.textForm >= 0 ? XiValueType(new TextFormType(shape.textForm)) : XiValueTypeImp::InitOfCode(shape.code);
  if (shape.scale > 0)
    type->SetScale(shape.scale);
  if (shape.length > 0)
    type->SetLength(shape.length);
  if (shape.displayWidth >= 0)
    type->SetDisplayWidth(shape.displayWidth);
  return type;
}

// Texts by dialect 0 (not identified) to 10 (MySQL).
struct ColumnTypeCase {
  // The title also becomes part of the test's name, so it has to be unique and made of letters,
  // digits and underscores.
  const char* title;
  TypeShape shape;
  // The position is the dialect's number, so the order within a row must not change. The texts
  // begin with a blank, ready to follow a column name, and an empty text means that the engine has
  // no column type for this value type.
  std::array<const char*, 11> texts;
};

// Numeric shows how length and scale work together: a length of 10 with a scale of 2 gives a
// precision of 9, while the same length without a scale gives the full 10. Access gets CURRENCY
// for both. Binary without a width is BLOB(1024) in DB2, and a display width of 200 replaces that
// size; the other engines ignore the width.
const ColumnTypeCase kColumnTypeCases[] = {
    {"String20",
     {XiTypeCode::String, 20},
     {" CHAR(20)", " CHAR(20)", " CHAR(20)", " VARCHAR(20)", " varchar(20)", " CHAR(20)", " CHAR(20)", " CHAR(20)",
      " CHARACTER(20)", " CHAR(20)", " CHAR(20)"}},
    {"VarString",
     {XiTypeCode::VarString},
     {" LONG VARCHAR", " LONG VARCHAR", " LONGTEXT", " VARCHAR(4000)", " text", " LONG VARCHAR", " LONGVARCHAR",
      " LONG VARCHAR", " LONG VARCHAR", " LONG VARCHAR", " LONG VARCHAR"}},
    {"ShortInt",
     {XiTypeCode::ShortInt},
     {" SMALLINT", " SMALLINT", " SHORT", " NUMBER(5)", " smallint", " SMALLINT", " SMALLINT", " SMALLINT", " SMALLINT",
      " SMALLINT", " SMALLINT"}},
    {"LongInt",
     {XiTypeCode::LongInt},
     {" INTEGER", " INTEGER", " LONG", " NUMBER(10)", " int", " INTEGER", " INTEGER", " INTEGER", " INTEGER",
      " INTEGER", " INTEGER"}},
    {"LongIntTextForm5",
     {XiTypeCode::LongInt, 0, 0, 5},
     {" CHAR(6)", " CHAR(6)", " CHAR(6)", " VARCHAR(6)", " varchar(6)", " CHAR(6)", " CHAR(6)", " CHAR(6)",
      " CHARACTER(6)", " CHAR(6)", " CHAR(6)"}},
    {"Float",
     {XiTypeCode::Float},
     {" REAL", " REAL", " SINGLE", " FLOAT", " real", " REAL", " REAL", " REAL", " REAL", " REAL", " FLOAT"}},
    {"Double",
     {XiTypeCode::Double},
     {" DOUBLE", " DOUBLE", " DOUBLE", " FLOAT", " float", " DOUBLE", " DOUBLE", " DOUBLE", " DOUBLE", " DOUBLE",
      " DOUBLE"}},
    {"Boolean",
     {XiTypeCode::Boolean},
     {" CHAR(1)", " CHAR(1)", " CHAR(1)", " CHAR(1)", " char(1)", " CHAR(1)", " CHAR(1)", " CHAR(1)", " CHAR(1)",
      " CHAR(1)", " CHAR(1)"}},
    {"DateTime",
     {XiTypeCode::DateTime},
     {" TIMESTAMP", " TIMESTAMP", " DATETIME", " DATE", " datetime", " TIMESTAMP", " TIMESTAMP", " TIMESTAMP",
      " TIMESTAMP", " TIMESTAMP", " DATETIME"}},
    {"Date",
     {XiTypeCode::Date},
     {" DATE", " DATE", " DATETIME", " DATE", " datetime", " DATE", " DATE", " DATE", " DATE", " DATE", " DATE"}},
    {"Time",
     {XiTypeCode::Time},
     {" TIME", " TIME", " DATETIME", " DATE", " datetime", " TIME", " TIME", " TIME", " TIME", " TIME", " TIME"}},
    {"Numeric10Scale2",
     {XiTypeCode::Numeric, 10, 2},
     {" DECIMAL(9,2)", " DECIMAL(9,2)", " CURRENCY", " NUMBER(9,2)", " numeric(9,2)", " DECIMAL(9,2)", " DECIMAL(9,2)",
      " DECIMAL(9,2)", " DECIMAL(9,2)", " DECIMAL(9,2)", " DECIMAL(9,2)"}},
    {"Numeric10Scale0",
     {XiTypeCode::Numeric, 10, 0},
     {" DECIMAL(10,0)", " DECIMAL(10,0)", " CURRENCY", " NUMBER(10,0)", " numeric(10,0)", " DECIMAL(10,0)",
      " DECIMAL(10,0)", " DECIMAL(10,0)", " DECIMAL(10,0)", " DECIMAL(10,0)", " DECIMAL(10,0)"}},
    {"Array", {XiTypeCode::Array}, {"", "", "", "", "", "", "", "", "", "", ""}},
    {"Object", {XiTypeCode::Object}, {"", "", "", "", "", "", "", "", "", "", ""}},
    {"Binary",
     {XiTypeCode::Binary},
     {" image", " image", " IMAGE", "", " image", " image", "", " image", " BLOB(1024)", " image", " LONGBLOB"}},
    {"BinaryWidth200",
     {XiTypeCode::Binary, 0, 0, -1, 200},
     {" image", " image", " IMAGE", "", " image", " image", "", " image", " BLOB(200)", " image", " LONGBLOB"}},
};

// gtest finds this function by the argument's type and prints a failed case by its title. Without
// it the message would show the bytes of the struct.
void PrintTo(const ColumnTypeCase& entry, std::ostream* out) { *out << entry.title; }

class OdbcColumnTypeTest : public ::testing::TestWithParam<ColumnTypeCase> {};

TEST_P(OdbcColumnTypeTest, GivesEachEngineItsTypeText) {
  const ColumnTypeCase& entry = GetParam();
  const XiValueType type = MakeType(entry.shape);
  // Includes 0, the engine that was not identified, which has texts of its own in the table.
  for (int32_t dialect = 0; dialect <= 10; ++dialect) {
    // Starts with a marker text, so the test can tell an alternative that was left alone from one
    // that was set, even if it had been set to an empty text.
    XiString alternative("unchanged");
    EXPECT_STREQ(OdbcColumnTypeText(dialect, *type, alternative).GetText(), entry.texts[static_cast<size_t>(dialect)])
        << "dialect " << dialect;
    // The one combination with a second type name: a VarString on SQL Server is declared as text,
    // and varchar is given as the alternative.
    const bool sqlServerText = dialect == kOdbcSqlServer && entry.shape.code == XiTypeCode::VarString;
    EXPECT_STREQ(alternative.GetText(), sqlServerText ? "varchar" : "unchanged") << "dialect " << dialect;
  }
}

INSTANTIATE_TEST_SUITE_P(EveryValueType, OdbcColumnTypeTest, ::testing::ValuesIn(kColumnTypeCases),
                         [](const auto& info) { return std::string(info.param.title); });

// `literal` tells whether the picture is for a value written into a statement. The three texts are
// the pictures for a value with date and time, a date alone and a time alone.
struct PictureCase {
  int32_t dialect;
  bool literal;
  const char* dateTime;
  const char* date;
  const char* time;
};

// Access is listed with both values of the flag since its pictures depend on it: a literal with a
// date is enclosed in # with the month first, while its time has the same picture either way.
// MySQL is listed twice to show that the flag changes nothing there. Oracle has one picture for
// all three kinds.
const PictureCase kPictureCases[] = {
    {0, true, "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD", "HH:mm:ss.SSS"},
    {1, true, "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD", "HH:mm:ss.SSS"},
    {2, true, "#MM-DD-YYYY HH:mm:ss#", "#MM-DD-YYYY HH:mm:ss#", "YYYY-MM-DD HH:mm:ss.SSS"},
    {2, false, "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD HH:mm:ss.SSS"},
    {3, true, "YYYY-MM-DD HH:mm:ss", "YYYY-MM-DD HH:mm:ss", "YYYY-MM-DD HH:mm:ss"},
    {4, true, "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD", "YYYY-MM-DD HH:mm:ss.SSS"},
    {5, true, "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD", "HH:mm:ss.SSS"},
    {6, true, "YYYY-MM-DD HH:mm:ss", "YYYY-MM-DD", "HH:mm:ss"},
    {7, true, "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD", "HH:mm:ss.SSS"},
    {8, true, "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD", "HH:mm:ss.SSS"},
    {9, true, "YYYY-MM-DD HH:mm:ss.SSS", "YYYY-MM-DD", "HH:mm:ss.SSS"},
    {10, true, "YYYY-MM-DD HH:mm:ss", "YYYY-MM-DD", "HH:mm:ss"},
    {10, false, "YYYY-MM-DD HH:mm:ss", "YYYY-MM-DD", "HH:mm:ss"},
};

void PrintTo(const PictureCase& entry, std::ostream* out) {
  *out << "dialect " << entry.dialect << (entry.literal ? " literal" : "");
}

class OdbcPictureTest : public ::testing::TestWithParam<PictureCase> {};

TEST_P(OdbcPictureTest, GivesTheLiteralPictures) {
  const PictureCase& entry = GetParam();
  // The numbers 7, 8 and 9 ask for the picture with date and time, the date and the time. The 3 in
  // the last check stands for a type without any picture, which gives an empty text and not an
  // error.
  EXPECT_STREQ(OdbcDateTimePicture(entry.dialect, 7, entry.literal).GetText(), entry.dateTime);
  EXPECT_STREQ(OdbcDateTimePicture(entry.dialect, 8, entry.literal).GetText(), entry.date);
  EXPECT_STREQ(OdbcDateTimePicture(entry.dialect, 9, entry.literal).GetText(), entry.time);
  EXPECT_STREQ(OdbcDateTimePicture(entry.dialect, 3, entry.literal).GetText(), "");
}

// No name function is given, so gtest numbers these cases, and the text from PrintTo is what tells
// them apart in a message.
INSTANTIATE_TEST_SUITE_P(EveryEngine, OdbcPictureTest, ::testing::ValuesIn(kPictureCases));

// Splits into name and numbers what the column type text holds in one piece: varchar with length
// 20 here is " varchar(20)" there.
struct SqlServerCase {
  TypeShape shape;
  const char* name;
  int32_t length;
  int32_t precision;
  int32_t scale;
};

// The length is set for the character types and precision and scale for numeric; the other types
// have zeros. A LongInt stored as text of width 5 is a varchar of 6, and a Numeric of length 10
// with a scale of 2 has the precision 9, both in line with the column texts above. Array and
// Object have no type and give an empty name.
const SqlServerCase kSqlServerCases[] = {
    {{XiTypeCode::String, 20}, "varchar", 20, 0, 0},
    {{XiTypeCode::VarString}, "text", 0, 0, 0},
    {{XiTypeCode::ShortInt}, "smallint", 0, 0, 0},
    {{XiTypeCode::LongInt, 0, 0, 5}, "varchar", 6, 0, 0},
    {{XiTypeCode::LongInt}, "int", 0, 0, 0},
    {{XiTypeCode::Float}, "real", 0, 0, 0},
    {{XiTypeCode::Double}, "float", 0, 0, 0},
    {{XiTypeCode::Boolean}, "char", 1, 0, 0},
    {{XiTypeCode::DateTime}, "datetime", 0, 0, 0},
    {{XiTypeCode::Date}, "datetime", 0, 0, 0},
    {{XiTypeCode::Time}, "datetime", 0, 0, 0},
    {{XiTypeCode::Numeric, 10, 2}, "numeric", 0, 9, 2},
    {{XiTypeCode::Numeric, 10, 0}, "numeric", 0, 10, 0},
    {{XiTypeCode::Binary}, "image", 0, 0, 0},
    {{XiTypeCode::Array}, "", 0, 0, 0},
    {{XiTypeCode::Object}, "", 0, 0, 0},
};

void PrintTo(const SqlServerCase& entry, std::ostream* out) {
  *out << CodeIndex(entry.shape.code) << " " << entry.name;
}

class OdbcSqlServerTypeTest : public ::testing::TestWithParam<SqlServerCase> {};

TEST_P(OdbcSqlServerTypeTest, DescribesTheTypeOnlyForSqlServer) {
  const SqlServerCase& entry = GetParam();
  const XiValueType type = MakeType(entry.shape);
  // Starting from -1 shows that the function sets all three numbers, also where the expected value
  // is 0.
  int32_t length = -1;
  int32_t precision = -1;
  int32_t scale = -1;
  EXPECT_STREQ(OdbcSqlServerColumnType(kOdbcSqlServer, *type, length, precision, scale).GetText(), entry.name);
  EXPECT_EQ(length, entry.length);
  EXPECT_EQ(precision, entry.precision);
  EXPECT_EQ(scale, entry.scale);
  // The same variables are used again on purpose. After the numeric case they hold 0, 9 and 2, a
  // sum of 11, so a sum of 0 afterwards shows that another dialect clears them and does not leave
  // the old values.
  EXPECT_STREQ(OdbcSqlServerColumnType(kOdbcMySql, *type, length, precision, scale).GetText(), "");
  EXPECT_EQ(length + precision + scale, 0);
}

INSTANTIATE_TEST_SUITE_P(EveryValueType, OdbcSqlServerTypeTest, ::testing::ValuesIn(kSqlServerCases));

// The statements are compared as whole texts, blanks included. A null driver means that no
// installed driver's name is known for the engine.
struct SystemTableCase {
  int32_t dialect;
  const char* sequence;
  const char* version;
  const char* versionTable;
  const char* driver;
};

// The types here are not always those of the column type cases: SQL Server's names and versions
// are varchar(500), not text. The unique rule on table_name is there for dialects 3, 4, 6, 8 and
// 10 alone. Dialect 6 also has a shorter name for its version table, KestravaneInfo, so code that
// reads the version has to ask for the name and not assume it.
const SystemTableCase kSystemTableCases[] = {
    {1, R"(CREATE TABLE "KestravaneSequence" ("table_name" LONG VARCHAR, "last_seq" INTEGER ))",
     R"(CREATE TABLE "KestravaneInformation" ( "id" INTEGER, "version" LONG VARCHAR ))", "KestravaneInformation",
     "Sybase SQL Anywhere 5.0"},
    {2, R"(CREATE TABLE "KestravaneSequence" ("table_name" LONGTEXT, "last_seq" LONG ))",
     R"(CREATE TABLE "KestravaneInformation" ( "id" LONG, "version" LONGTEXT ))", "KestravaneInformation",
     "Microsoft Access Driver (*.mdb)"},
    {3, R"(CREATE TABLE "KestravaneSequence" ("table_name" VARCHAR(4000), "last_seq" NUMBER(10), UNIQUE ("table_name") ))",
     R"(CREATE TABLE "KestravaneInformation" ( "id" NUMBER(10), "version" VARCHAR(4000) ))", "KestravaneInformation",
     "Microsoft ODBC Driver for Oracle"},
    {4, R"(CREATE TABLE "KestravaneSequence" ("table_name" varchar(500), "last_seq" int, UNIQUE ("table_name") ))",
     R"(CREATE TABLE "KestravaneInformation" ( "id" int, "version" varchar(500) ))", "KestravaneInformation",
     "SQL Server"},
    {5, R"(CREATE TABLE "KestravaneSequence" ("table_name" , "last_seq"  ))",
     R"(CREATE TABLE "KestravaneInformation" ( "id" , "version"  ))", "KestravaneInformation", nullptr},
    {6, R"(CREATE TABLE "KestravaneSequence" ("table_name" CHAR(40), "last_seq" INTEGER, UNIQUE ("table_name") ))",
     R"(CREATE TABLE "KestravaneInfo" ( "id" INTEGER, "version" VARCHAR(40) ))", "KestravaneInfo",
     "Pervasive ODBC Client Interface"},
    {7, R"(CREATE TABLE "KestravaneSequence" ("table_name" LONG VARCHAR, "last_seq" INTEGER ))",
     R"(CREATE TABLE "KestravaneInformation" ( "id" INTEGER, "version" LONG VARCHAR ))", "KestravaneInformation",
     "Adaptive Server Anywhere 7.0"},
    {8, R"(CREATE TABLE "KestravaneSequence" ("table_name" VARCHAR(200) NOT NULL, "last_seq" INTEGER, UNIQUE ("table_name") ))",
     R"(CREATE TABLE "KestravaneInformation" ( "id" INTEGER, "version" VARCHAR(40) ))", "KestravaneInformation",
     "IBM DB2 ODBC DRIVER"},
    {9, R"(CREATE TABLE "KestravaneSequence" ("table_name" LONG VARCHAR, "last_seq" INTEGER ))",
     R"(CREATE TABLE "KestravaneInformation" ( "id" INTEGER, "version" LONG VARCHAR ))", "KestravaneInformation",
     "Adaptive Server Anywhere 8.0"},
    {10, "CREATE TABLE `KestravaneSequence` (`table_name` LONG VARCHAR, `last_seq` INTEGER, UNIQUE (`table_name`) )",
     "CREATE TABLE `KestravaneInformation` ( `id` INTEGER, `version` LONG VARCHAR )", "KestravaneInformation", nullptr},
};

void PrintTo(const SystemTableCase& entry, std::ostream* out) { *out << "dialect " << entry.dialect; }

class OdbcSystemTableTest : public ::testing::TestWithParam<SystemTableCase> {};

TEST_P(OdbcSystemTableTest, CreatesTheSystemTablesInTheEnginesTypes) {
  const SystemTableCase& entry = GetParam();
  // The sequence statement takes the quote character for its column names and the table's name
  // already quoted. Both must come from the same character, or the statement would mix two ways of
  // quoting.
  const char quote = OdbcQuoteCharOf(entry.dialect);
  EXPECT_STREQ(
      OdbcSequenceTableStatement(entry.dialect, quote, OdbcQuoteIdentifier(quote, "KestravaneSequence")).GetText(),
      entry.sequence);
  EXPECT_STREQ(OdbcVersionTableName(entry.dialect), entry.versionTable);
  EXPECT_STREQ(OdbcVersionTableStatement(entry.dialect, OdbcQuoteIdentifier(quote, OdbcVersionTableName(entry.dialect)))
                   .GetText(),
               entry.version);
  const char* driver = OdbcInstalledDriverName(entry.dialect, false);
  EXPECT_STREQ(driver ? driver : "<none>", entry.driver ? entry.driver : "<none>");
}

INSTANTIATE_TEST_SUITE_P(EveryEngine, OdbcSystemTableTest, ::testing::ValuesIn(kSystemTableCases));

// Covers the flag that the table above leaves at false: with it, Pervasive's engine interface is
// chosen in place of the client one. An unidentified engine has no driver name at all.
TEST(OdbcDialectTest, PervasiveEngineFlagChoosesItsDriver) {
  EXPECT_STREQ(OdbcInstalledDriverName(kOdbcPervasive, true), "Pervasive ODBC Engine Interface");
  EXPECT_EQ(OdbcInstalledDriverName(kOdbcUnknown, false), nullptr);
}

// A null picture means that the engine's row has none of that kind, which is not the same as an
// empty one.
struct EngineCase {
  const char* driverFile;
  int32_t dialect; //!< 0: not an engine's driver
  const char* time;
  const char* date;
  const char* dateTime;
};

// The names come in upper and lower case, with and without a directory in front, and with
// different endings for the same engine, since drivers report themselves in all these ways. The
// last three rows, an empty name among them, must not be taken for one of the known engines.
const EngineCase kEngineCases[] = {
    {"ODBCJT32.DLL", 2, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {"sqlsrv32.dll", 4, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {"MSORCL10.DLL", 3, nullptr, nullptr, nullptr},
    {"MSORCL32.DLL", 3, nullptr, nullptr, nullptr},
    {"SQORA32.DLL", 3, nullptr, nullptr, nullptr},
    {"IVINF913.DLL", 5, "HH:mm", "MM-DD-YYYY", "MM-DD-YYYY HH:mm"},
    {"W3ODBCEI.DLL", 6, "HH:mm:ss", "YYYY-MM-DD", "YYYY-MM-DD HH:mm:ss"},
    {"w3odbcci.dll", 6, "HH:mm:ss", "YYYY-MM-DD", "YYYY-MM-DD HH:mm:ss"},
    {"DBODBC7.DLL", 7, "HH:mm:ss.SSS", nullptr, "YYYY-MM-DD HH:mm:ss.SSS"},
    {"DB2CLI.DLL", 8, "HH:mm:ss", "YYYY-MM-DD", "YYYY-MM-DD HH:mm:ss.SSS"},
    {"DBODBC8.DLL", 9, "HH:mm:ss.SSS", nullptr, "YYYY-MM-DD HH:mm:ss.SSS"},
    {"WOD50T.DLL", 1, "HH:mm:ss.SSS", nullptr, "YYYY-MM-DD HH:mm:ss.SSS"},
    {"MYODBC3.DLL", 10, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {"libmaodbc.so", 10, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {"/usr/lib/x86_64-linux-gnu/odbc/libmaodbc.so", 10, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {"libmyodbc8w.so", 10, "HH:mm:ss", nullptr, "YYYY-MM-DD HH:mm:ss"},
    {"psqlodbcw.so", 0, nullptr, nullptr, nullptr},
    {"sqlite3odbc.so", 0, nullptr, nullptr, nullptr},
    {"", 0, nullptr, nullptr, nullptr},
};

void PrintTo(const EngineCase& entry, std::ostream* out) { *out << "\"" << entry.driverFile << "\""; }

class OdbcEngineTest : public ::testing::TestWithParam<EngineCase> {};

TEST_P(OdbcEngineTest, IdentifiesTheEngineByItsDriverFile) {
  const EngineCase& entry = GetParam();
  // The result points to a row of the engine table, or is null when no engine fits, so it has to
  // be checked before its members are read.
  const OdbcEngineRow* row = FindOdbcEngine(entry.driverFile);
  if (entry.dialect == 0) {
    EXPECT_EQ(row, nullptr);
    return;
  }
  ASSERT_NE(row, nullptr);
  EXPECT_EQ(row->dialect, entry.dialect);
  // Making a std::string from a null pointer is undefined, so a missing picture becomes "-". That
  // also keeps it apart from an empty picture.
  const auto text = [](const char* picture) { return std::string(picture ? picture : "-"); };
  EXPECT_EQ(text(row->timePicture), text(entry.time));
  EXPECT_EQ(text(row->datePicture), text(entry.date));
  EXPECT_EQ(text(row->dateTimePicture), text(entry.dateTime));
}

INSTANTIATE_TEST_SUITE_P(EveryDriver, OdbcEngineTest, ::testing::ValuesIn(kEngineCases));

// Runs over all dialect numbers, 0 included, so an engine that is not identified is known to get
// the double quote.
TEST(OdbcDialectTest, QuoteCharacterIsTheGraveAccentOnlyForMySql) {
  for (int32_t dialect = 0; dialect <= 10; ++dialect)
    EXPECT_EQ(OdbcQuoteCharOf(dialect), dialect == kOdbcMySql ? '`' : '"') << dialect;
}

TEST(OdbcDialectTest, IdentifiersDoubleTheirQuoteCharacter) {
  EXPECT_STREQ(OdbcQuoteIdentifier('`', "a`b").GetText(), "`a``b`");
  // The inner quotes are doubled, so the whole text remains one name: x" OR "1 becomes "x"" OR
  // ""1" and does not end at its first quote.
  EXPECT_STREQ(OdbcQuoteIdentifier('"', "x\" OR \"1").GetText(), "\"x\"\" OR \"\"1\"");
  EXPECT_STREQ(OdbcQualifiedName('"', "dbo", "T").GetText(), "\"dbo\".\"T\"");
  // Without an owner both the first part and the dot are left out. A dot inside an owner's name,
  // as in the next check, stays within its quotes and does not split the name.
  EXPECT_STREQ(OdbcQualifiedName('"', "", "T").GetText(), "\"T\"");
  EXPECT_STREQ(OdbcQualifiedName('`', "o.x", "T").GetText(), "`o.x`.`T`");
}

TEST(OdbcDialectTest, LiteralsDoubleQuotesAndMySqlBackslashes) {
  EXPECT_STREQ(OdbcQuoteLiteral(kOdbcOracle, "1'0").GetText(), "'1''0'");
  // MySQL reads a backslash as the start of an escape. If just the quote were doubled, \' would
  // count as an escaped quote and the second quote would end the literal early; with the backslash
  // doubled too, the text stays whole.
  EXPECT_STREQ(OdbcQuoteLiteral(kOdbcMySql, "a\\' OR 1=1 -- ").GetText(), "'a\\\\'' OR 1=1 -- '");
  // In SQL Server a backslash is an ordinary character, so doubling it here would change the
  // stored value.
  EXPECT_STREQ(OdbcQuoteLiteral(kOdbcSqlServer, "a\\b").GetText(), "'a\\b'");
  EXPECT_STREQ(OdbcQuoteLiteral(kOdbcDb2, "").GetText(), "''");
}

} // namespace
