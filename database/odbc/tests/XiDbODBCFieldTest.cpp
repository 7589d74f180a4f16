// Result-column bindings: the target type and buffer of every value type per
// engine, and the values read back from the MariaDB test server, nulls, texts
// longer than their buffer and long binary data included.
#include "database/odbc/XiDbODBCField.h"

#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/tests/OdbcTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace xidbodbcfieldtest {

namespace {

// A length or scale of 0 is not passed on, so the type keeps what InitOfCode gave it. The
// VarString0 case below depends on that: it tests a type whose length was not set.
XiValueType Type(XiTypeCode code, int32_t length = 0, int32_t scale = 0) {
  XiValueType type = XiValueTypeImp::InitOfCode(code);
  if (scale > 0)
    type->SetScale(scale);
  if (length > 0)
    type->SetLength(length);
  return type;
}

//! A LongInt of a domain whose values are stored as text of a fixed form.
class TextFormType : public XiValueTypeImp {
public:
  explicit TextFormType(int32_t width) : XiValueTypeImp(XiTypeCode::LongInt), width_(width) {}
  // Gives a text of width_ zeros, so a width of 5 gives "00000". Returning true marks the LongInt
  // as stored in text form, and a field then binds it as characters: five digits and a terminator
  // take 6 bytes.
  bool GetNumberPadding(XiString& text) const override {
    text = std::string(static_cast<size_t>(width_), '0').c_str();
    return true;
  }

private:
  int32_t width_;
};

// code, length and dialect go into the field; targetType and bufferLength are what it has to
// answer. targetType holds an ODBC C type code, and a bufferLength of 0 stands for a type that
// gets no buffer at all.
struct BufferCase {
  const char* title;
  XiTypeCode code;
  int32_t length;
  int32_t dialect;
  SQLSMALLINT targetType;
  int32_t bufferLength;
};

// Texts take one byte more than their length for the terminator: String20 expects 21 and
// VarString10 expects 11. A VarString of length 2 or 0 gets 32767 bytes instead. Boolean is one
// character and a terminator, hence 2, and Numeric is fetched like Double. Dates and times are
// fetched as text whose buffer depends on the engine, so those types come back with several
// dialects.
const BufferCase kBufferCases[] = {
    {"String20", XiTypeCode::String, 20, 10, 1, 21},
    {"VarString10", XiTypeCode::VarString, 10, 10, 1, 11},
    {"VarString2", XiTypeCode::VarString, 2, 10, 1, 32767},
    {"VarString0", XiTypeCode::VarString, 0, 10, 1, 32767},
    {"ShortInt", XiTypeCode::ShortInt, 0, 10, 5, 2},
    {"LongInt", XiTypeCode::LongInt, 0, 10, 4, 4},
    {"Float", XiTypeCode::Float, 0, 10, 7, 4},
    {"Double", XiTypeCode::Double, 0, 10, 8, 8},
    {"Numeric", XiTypeCode::Numeric, 10, 10, 8, 8},
    {"Boolean", XiTypeCode::Boolean, 0, 10, 1, 2},
    {"DateTimeOracle", XiTypeCode::DateTime, 0, 3, 1, 20},
    {"DateTimeMySql", XiTypeCode::DateTime, 0, 10, 1, 28},
    {"DateAccess", XiTypeCode::Date, 0, 2, 1, 28},
    {"DateSqlServer", XiTypeCode::Date, 0, 4, 1, 28},
    {"DateOracle", XiTypeCode::Date, 0, 3, 1, 20},
    {"DateMySql", XiTypeCode::Date, 0, 10, 1, 15},
    {"TimeSqlServer", XiTypeCode::Time, 0, 4, 1, 28},
    {"TimeOracle", XiTypeCode::Time, 0, 3, 1, 20},
    {"TimeDb2", XiTypeCode::Time, 0, 8, 1, 18},
    {"BinaryWithoutBoundGetData", XiTypeCode::Binary, 0, 10, -2, 0},
    {"Array", XiTypeCode::Array, 0, 10, 0, 0},
    {"Object", XiTypeCode::Object, 0, 10, 0, 0},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// BufferCase. Without it a failing case would be shown as the raw bytes of the struct.
void PrintTo(const BufferCase& entry, std::ostream* out) { *out << entry.title; }

class OdbcFieldBufferTest : public ::testing::TestWithParam<BufferCase> {};

TEST_P(OdbcFieldBufferTest, ChoosesTheTargetTypeAndBuffer) {
  const BufferCase& entry = GetParam();
  // Not opened: the field needs just the dialect here. An unopened database does not offer
  // SQLGetData on bound columns either, so the Binary case expects no buffer.
  XiDbODBCDatabaseImp database;
  database.SetDialect(entry.dialect);
  const XiDbODBCField field(Type(entry.code, entry.length), &database, -1);
  EXPECT_EQ(field.GetTargetType(), entry.targetType);
  EXPECT_EQ(field.GetBufferLength(), entry.bufferLength);
  EXPECT_EQ(field.GetBufferCount(), entry.bufferLength > 0 ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(EveryValueType, OdbcFieldBufferTest, ::testing::ValuesIn(kBufferCases),
                         [](const auto& info) { return std::string(info.param.title); });

TEST(OdbcFieldTextFormTest, LongIntWithATextFormIsReadAsText) {
  XiDbODBCDatabaseImp database;
  const XiDbODBCField field(XiValueType(new TextFormType(5)), &database, 3);
  EXPECT_EQ(field.GetTargetType(), odbc::kCChar);
  EXPECT_EQ(field.GetBufferLength(), 6);
  EXPECT_EQ(field.GetColumnPosition(), 3);
}

//! Reads rows of the test server through fields bound to a statement of an
//! open ODBC database.
class OdbcFieldReadTest : public ::testing::Test {
protected:
  // A failed assertion here leaves SetUp at once and GoogleTest skips the test body, yet TearDown
  // still runs. admin and database can therefore be null there.
  void SetUp() override {
    ASSERT_TRUE(server.IsValid());
    admin = std::make_unique<odbctest::Session>(server);
    catalog = odbctest::FreshDatabaseName();
    ASSERT_TRUE(admin->Run("CREATE DATABASE `" + catalog + "`"));
    // One column per value type under test. The admin session fills them and the database under
    // test reads them, over two separate connections.
    ASSERT_TRUE(admin->Run("CREATE TABLE `" + catalog +
                           "`.t (id INTEGER, s CHAR(10), v VARCHAR(40), si SMALLINT, li INTEGER, f FLOAT, d DOUBLE, "
                           "b CHAR(1), dt DATETIME, da DATE, ti TIME, nu DECIMAL(9,2), bi LONGBLOB, tf CHAR(5))"));
    database = maker.Make();
    ASSERT_TRUE(
        database->Open(server.dataSource.c_str(), server.user.c_str(), server.password.c_str(), catalog.c_str()))
        << dbtest::ErrorLine(database->GetErrorRef());
  }
  // The order is spelled out because the members alone would be destroyed the other way round:
  // fields is declared last, so its buffers would go while the statement was still bound to them.
  void TearDown() override {
    // A statement goes before the connection it was made on.
    statement.reset();
    fields.clear();
    if (database)
      (void)database->Close(false);
    if (admin)
      (void)admin->Run("DROP DATABASE IF EXISTS `" + catalog + "`");
  }
  // values is pasted after the table name, so it may start with VALUES for all columns or with a
  // column list, as in (id) VALUES (1). Quotes inside it are not escaped.
  bool Insert(const std::string& values) { return admin->Run("INSERT INTO `" + catalog + "`.t " + values); }

  //! Runs the query, binds one field per type to its columns, fetches the
  //! first row and reads it; false when a field refuses its value.
  bool ReadFirstRow(const std::string& query, const std::vector<XiValueType>& types, std::vector<XiValue>& values,
                    XiDbODBCDatabaseImp* owner = nullptr) {
    // Replacing the statement frees the previous one before the fields it was bound to are cleared
    // below, so a test can call this repeatedly.
    statement = std::make_unique<OdbcStatement>(database->GetConnectionHandle()->connection);
    fields.clear();
    // owner decides how the fields bind and read, while the statement stays on the connection of
    // database. Passing an unopened database this way brings about the unbound reading of binary
    // columns.
    for (const XiValueType& type : types)
      fields.push_back(std::make_unique<XiDbODBCField>(type, owner ? owner : database.Get(), -1));
    const XiString text(query.c_str());
    EXPECT_TRUE(odbc::Succeeded(OdbcDriverManager().SQLExecDirect(
        statement->Get(), reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.GetText())), odbc::kNts)))
        << query << ": " << ReadOdbcDiagnostic(odbc::kHandleStmt, statement->Get()).message;
    // ODBC counts result columns from 1, the vector from 0. Binding comes before the fetch because
    // SQLFetch is what writes into the bound buffers.
    for (size_t index = 0; index < fields.size(); ++index)
      EXPECT_TRUE(fields[index]->Bind(statement->Get(), static_cast<int32_t>(index + 1)));
    EXPECT_TRUE(odbc::Succeeded(OdbcDriverManager().SQLFetch(statement->Get())));
    values.clear();
    bool read = true;
    for (size_t index = 0; index < fields.size(); ++index) {
      values.push_back(XiValue::InitOfType(types[index]));
      // ReadValue has to stand left of the &&. With read first, one refused value would
      // short-circuit the rest and leave the later values unread.
      read = fields[index]->ReadValue(statement->Get(), static_cast<int32_t>(index + 1), *values.back()) && read;
    }
    return read;
  }

  odbctest::MessageTexts messages;
  odbctest::Server server = odbctest::Server::FromEnvironment();
  odbctest::Maker maker;
  std::unique_ptr<odbctest::Session> admin;
  std::string catalog;
  XiHandle<XiDbODBCDatabaseImp> database;
  std::unique_ptr<OdbcStatement> statement;
  XiDbODBCFieldList fields;
};

TEST_F(OdbcFieldReadTest, ReadsEveryValueType) {
  ASSERT_TRUE(Insert("VALUES (1, 'abc', 'a longer text', -12, 123456, 1.5, 2.25, 'T', '2024-01-02 03:04:05', "
                     "'2024-02-29', '13:14:15', 1234.56, 'xyz', '00042')"));
  std::vector<XiValue> values;
  ASSERT_TRUE(ReadFirstRow("SELECT s, v, si, li, f, d, b, nu, bi, tf FROM t",
                           {Type(XiTypeCode::String, 10), Type(XiTypeCode::VarString, 40), Type(XiTypeCode::ShortInt),
                            Type(XiTypeCode::LongInt), Type(XiTypeCode::Float), Type(XiTypeCode::Double),
                            Type(XiTypeCode::Boolean), Type(XiTypeCode::Numeric, 10, 2), Type(XiTypeCode::Binary),
                            XiValueType(new TextFormType(5))},
                           values));
  EXPECT_STREQ(values[0]->GetText(), "abc");
  EXPECT_STREQ(values[1]->GetText(), "a longer text");
  EXPECT_EQ(values[2].AsLong(), -12);
  EXPECT_EQ(values[3].AsLong(), 123456);
  EXPECT_DOUBLE_EQ(values[4].AsDouble(), 1.5);
  EXPECT_DOUBLE_EQ(values[5].AsDouble(), 2.25);
  EXPECT_TRUE(values[6].AsBool());
  EXPECT_DOUBLE_EQ(values[7].AsDouble(), 1234.56);
  ASSERT_TRUE(values[8]->GetBlob());
  // Compared by length, not as a C string: a blob need not end in a zero byte.
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(values[8]->GetBlob()->GetData()), 3), "xyz");
  EXPECT_EQ(values[9].AsLong(), 42); // zero-padded text, read as a decimal number
}

TEST_F(OdbcFieldReadTest, ReadsDatesAndTimesWithTheEnginesPictures) {
  ASSERT_TRUE(Insert("(dt, da, ti) VALUES ('2024-01-02 03:04:05', '2024-02-29', '13:14:15')"));
  std::vector<XiValue> values;
  ASSERT_TRUE(ReadFirstRow("SELECT dt, da, ti FROM t",
                           {Type(XiTypeCode::DateTime), Type(XiTypeCode::Date), Type(XiTypeCode::Time)}, values));
  // All three are kept as a full date and time. The part the column lacks reads as zeros: the DATE
  // gets 00:00:00.000 and the TIME gets the date 0000-00-00.
  EXPECT_STREQ(values[0]->ToString().GetText(), "2024-01-02 03:04:05.000");
  EXPECT_STREQ(values[1]->ToString().GetText(), "2024-02-29 00:00:00.000");
  EXPECT_STREQ(values[2]->ToString().GetText(), "0000-00-00 13:14:15.000");
}

TEST_F(OdbcFieldReadTest, NullColumnsReadNull) {
  ASSERT_TRUE(Insert("(id) VALUES (1)"));
  std::vector<XiValue> values;
  ASSERT_TRUE(ReadFirstRow(
      "SELECT s, li, dt, bi FROM t",
      {Type(XiTypeCode::String, 10), Type(XiTypeCode::LongInt), Type(XiTypeCode::DateTime), Type(XiTypeCode::Binary)},
      values));
  for (const XiValue& value : values)
    EXPECT_TRUE(value->IsNull());
  // Without SQLGetData on bound columns the binary column is read unbound.
  XiDbODBCDatabaseImp unbound;
  ASSERT_TRUE(ReadFirstRow("SELECT bi FROM t", {Type(XiTypeCode::Binary)}, values, &unbound));
  EXPECT_TRUE(values[0]->IsNull());
}

struct BooleanCase {
  const char* text;
  bool value;
};

class OdbcFieldBooleanTest : public OdbcFieldReadTest, public ::testing::WithParamInterface<BooleanCase> {};

TEST_P(OdbcFieldBooleanTest, OnlyACapitalTIsTrue) {
  ASSERT_TRUE(Insert(std::string("(b) VALUES ('") + GetParam().text + "')"));
  std::vector<XiValue> values;
  ASSERT_TRUE(ReadFirstRow("SELECT b FROM t", {Type(XiTypeCode::Boolean)}, values));
  EXPECT_EQ(values[0].AsBool(), GetParam().value);
}

// The lower-case t shows that the comparison is case-sensitive, and x that an unexpected character
// reads as false without failing the read.
const BooleanCase kBooleanCases[] = {{"T", true}, {"F", false}, {"t", false}, {"x", false}};

INSTANTIATE_TEST_SUITE_P(Texts, OdbcFieldBooleanTest, ::testing::ValuesIn(kBooleanCases),
                         [](const auto& info) { return std::string("Text") + std::to_string(info.index); });

TEST_F(OdbcFieldReadTest, TextLongerThanItsBufferFailsTheRead) {
  ASSERT_TRUE(Insert("(v) VALUES ('0123456789')"));
  std::vector<XiValue> values;
  // Length 10 gives an 11-byte buffer. Ten digits and the terminator just fill it; the eleven
  // characters of the updated value would need 12 bytes, so that read is refused and no cut text
  // is passed off as the value.
  ASSERT_TRUE(ReadFirstRow("SELECT v FROM t", {Type(XiTypeCode::VarString, 10)}, values));
  EXPECT_STREQ(values[0]->GetText(), "0123456789");
  ASSERT_TRUE(admin->Run("UPDATE `" + catalog + "`.t SET v = '0123456789A'"));
  EXPECT_FALSE(ReadFirstRow("SELECT v FROM t", {Type(XiTypeCode::VarString, 10)}, values));
}

TEST_F(OdbcFieldReadTest, TrailingBlanksAndTabsGoOnlyWhenTheContextTrimsThem) {
  ASSERT_TRUE(Insert("(v) VALUES ('ab \t ')"));
  std::vector<XiValue> values;
  ASSERT_TRUE(
      ReadFirstRow("SELECT v, v FROM t", {Type(XiTypeCode::VarString, 40), Type(XiTypeCode::String, 10)}, values));
  EXPECT_STREQ(values[0]->GetText(), "ab \t ");
  EXPECT_STREQ(values[1]->GetText(), "ab \t ");
  // Changed while the database is open; the next read follows it without a reopening. The five
  // characters shrink to two.
  maker.Context().GetSettings().trimBlanks = 1;
  ASSERT_TRUE(
      ReadFirstRow("SELECT v, v FROM t", {Type(XiTypeCode::VarString, 40), Type(XiTypeCode::String, 10)}, values));
  EXPECT_STREQ(values[0]->GetText(), "ab");
  EXPECT_STREQ(values[1]->GetText(), "ab");
}

struct BinaryCase {
  int32_t size;
  bool bound; //!< the database allows SQLGetData on bound columns
};

class OdbcFieldBinaryTest : public OdbcFieldReadTest, public ::testing::WithParamInterface<BinaryCase> {};

TEST_P(OdbcFieldBinaryTest, ReadsTheWholeValue) {
  const BinaryCase& entry = GetParam();
  std::string bytes;
  // The alphabet repeats every 26 bytes, which does not divide 1024. Byte 1024 is therefore 'k'
  // (1024 = 39 * 26 + 10), and a 1024-byte piece read twice in place of the next one would show in
  // the comparison.
  for (int32_t index = 0; index < entry.size; ++index)
    bytes.push_back(static_cast<char>('a' + index % 26));
  ASSERT_TRUE(Insert("(bi) VALUES ('" + bytes + "')"));
  XiDbODBCDatabaseImp unbound;
  std::vector<XiValue> values;
  ASSERT_TRUE(ReadFirstRow("SELECT bi FROM t", {Type(XiTypeCode::Binary)}, values, entry.bound ? nullptr : &unbound));
  if (entry.size == 0) {
    EXPECT_TRUE(values[0]->IsNull()); // an empty blob makes the value null
    return;
  }
  ASSERT_TRUE(values[0]->GetBlob());
  ASSERT_EQ(values[0]->GetBlob()->GetSize(), entry.size);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(values[0]->GetBlob()->GetData()), bytes.size()), bytes);
}

const BinaryCase kBinaryCases[] = {{1, true},  {1024, true}, {1025, true}, {5000, true},
                                   {0, false}, {1, false},   {2, false},   {5000, false}};

INSTANTIATE_TEST_SUITE_P(Sizes, OdbcFieldBinaryTest, ::testing::ValuesIn(kBinaryCases), [](const auto& info) {
  return std::to_string(info.param.size) + (info.param.bound ? "Bound" : "Unbound");
});

TEST_F(OdbcFieldReadTest, AStatementOutlivingItsConnectionIsFreedBeforeTheDisconnect) {
  OdbcStatement kept(database->GetConnectionHandle()->connection);
  ASSERT_TRUE(kept);
  ASSERT_FALSE(kept.LostConnection());
  ASSERT_TRUE(database->Close(false));
  // Freed by the closing connection: its own release later touches nothing.
  EXPECT_FALSE(kept);
  EXPECT_TRUE(kept.LostConnection());
  kept.Release();
  EXPECT_FALSE(kept);
}

TEST_F(OdbcFieldReadTest, OneFieldServesSeveralColumnsAndStatements) {
  // Declared before the statements so that it is destroyed after them: its buffers must outlive
  // the bindings that point to them.
  XiDbODBCField field(Type(XiTypeCode::LongInt), database.Get(), -1);
  OdbcStatement first(database->GetConnectionHandle()->connection);
  OdbcStatement second(database->GetConnectionHandle()->connection);
  ASSERT_TRUE(Insert("(id, li) VALUES (7, 9)"));
  for (SQLHSTMT handle : {first.Get(), second.Get()})
    ASSERT_TRUE(odbc::Succeeded(OdbcDriverManager().SQLExecDirect(
        handle, reinterpret_cast<SQLCHAR*>(const_cast<char*>("SELECT id, 0, li FROM t")), odbc::kNts)));
  ASSERT_TRUE(field.Bind(first.Get(), 1));
  ASSERT_TRUE(field.Bind(first.Get(), 3));
  ASSERT_TRUE(field.Bind(second.Get(), 1));
  // A buffer index counts the bound columns of one statement, not column positions. Column 3 of
  // first is its second binding and gets index 1; column 1 of second starts again at 0. Three
  // bindings thus share two buffers.
  EXPECT_EQ(field.GetBufferIndex(first.Get(), 1), 0);
  EXPECT_EQ(field.GetBufferIndex(first.Get(), 3), 1);
  EXPECT_EQ(field.GetBufferIndex(second.Get(), 1), 0);
  EXPECT_EQ(field.GetBufferCount(), 2);
  // Just first is fetched: second is bound to the same buffer 0, so a fetch there would overwrite
  // the id before it is read.
  ASSERT_TRUE(odbc::Succeeded(OdbcDriverManager().SQLFetch(first.Get())));
  XiValue id = XiValue::InitOfType(Type(XiTypeCode::LongInt));
  XiValue number = XiValue::InitOfType(Type(XiTypeCode::LongInt));
  ASSERT_TRUE(field.ReadValue(first.Get(), 1, *id));
  ASSERT_TRUE(field.ReadValue(first.Get(), 3, *number));
  EXPECT_EQ(id.AsLong(), 7);
  EXPECT_EQ(number.AsLong(), 9);
  // Drops the bindings of one statement; -1 then says that the column has none.
  field.Unbind(first.Get());
  EXPECT_EQ(field.GetBufferIndex(first.Get(), 1), -1);
  EXPECT_EQ(field.GetBufferIndex(second.Get(), 1), 0);
  EXPECT_EQ(field.GetBufferCount(), 2); // buffers only grow
}

} // namespace

}  // namespace xidbodbcfieldtest
