// The record statements of SQL tables for every engine: INSERT, UPDATE and
// DELETE texts with each engine's literals and quotes, the identity key left
// to the engine, updates of the changed columns only, the refusal of key
// values that name no record, emptying a table and the reference check.
#include "database/sql/XiDbAbstractSqlTable.h"

#include "core/XiBlob.h"
#include "database/model/XiDbColumn.h"
#include "database/model/XiDbKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/tests/OdbcTestSupport.h"
#include "database/sql/tests/SqlTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xidbabstractsqltabletest {

namespace {

using sqltest::DateValue;
using sqltest::DialectDatabase;
using sqltest::RecordingTable;
using sqltest::TypedField;

// One engine with the texts expected for the same insert, update and delete of the record that
// SqlTableFixture builds.
struct StatementCase {
  int32_t dialect;
  const char* insert; //!< the identity key left out, the table owned by dbo
  const char* update;
  const char* remove;
};

// The engines differ in quotes and literals. Access writes the date between # signs with the month
// first, Oracle adds the time, and MySQL uses backticks and writes text as hexadecimal bytes:
// O'Neil\x becomes 4F 27 4E 65 69 6C 5C 78, so neither the quote nor the backslash needs an
// escape. The other engines double the quote and leave the backslash alone. The binary Image is a
// ? in each insert, and the boolean is 'T' throughout.
const StatementCase kStatementCases[] = {
    {kOdbcSqlAnywhere5,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T','2012-03-04',?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcAccess,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T',#03-04-2012 00:00:00#,?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcOracle,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T','2012-03-04 00:00:00',?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcSqlServer,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T','2012-03-04',?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcInformix,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T','2012-03-04',?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcPervasive,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T','2012-03-04',?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcAdaptive7,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T','2012-03-04',?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcDb2,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T','2012-03-04',?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcAdaptive8,
     R"(INSERT INTO "dbo"."Orders" ("Note","Paid","When","Image","Memo") VALUES ('O''Neil\x','T','2012-03-04',?,NULL))",
     R"(UPDATE "dbo"."Orders" SET "Note"='Ann',"Memo"='m' WHERE "Id"=5)", R"(DELETE FROM "dbo"."Orders" WHERE "Id"=5)"},
    {kOdbcMySql,
     R"(INSERT INTO `dbo`.`Orders` (`Note`,`Paid`,`When`,`Image`,`Memo`) VALUES (X'4F274E65696C5C78','T','2012-03-04',?,NULL))",
     R"(UPDATE `dbo`.`Orders` SET `Note`=X'416E6E',`Memo`=X'6D' WHERE `Id`=5)", R"(DELETE FROM `dbo`.`Orders` WHERE `Id`=5)"},
};

//! Orders (Id identity key, Note, Paid, When, Image, Memo) on an engine, recording its statements.
class SqlTableFixture {
protected:
  // Builds the table from the inside out: named table, fields, identity key, then a row with one
  // value per field. The row is made after the fields because its columns follow the table's.
  // Tests address them by index: 0 Id, 1 Note, 2 Paid, 3 When, 4 Image, 5 Memo.
  explicit SqlTableFixture(int32_t dialect) : database(new DialectDatabase(dialect)) {
    table = XiHandle<RecordingTable>(new RecordingTable(database.Get()));
    table->SetName("Orders");
    for (const XiDbField& field :
         {TypedField("Id", XiTypeCode::LongInt), TypedField("Note", XiTypeCode::String, 20),
          TypedField("Paid", XiTypeCode::Boolean), TypedField("When", XiTypeCode::Date),
          TypedField("Image", XiTypeCode::Binary), TypedField("Memo", XiTypeCode::VarString)})
      EXPECT_TRUE(table->AddField(field, true));
    key = dbtest::PrimaryKey(*table, {"Id"});
    // The identity mark decides whether Id is in the insert: Insert(false) leaves it out, while
    // Insert(true) writes the 5 set below.
    EXPECT_TRUE(key->SetIdentity(true));
    EXPECT_TRUE(table->AddKey(key));
    row = XiDbRowImp::MakeForTable(*table);
    // The XiValue made here is a handle on the column's own value, so CopyFrom writes into the row
    // although the handle itself is a temporary.
    XiValue(row->ColumnAt(0)->GetValue()).CopyFrom(XiValue::InitFromInt(5));
    // In C++ this is O'Neil\x with one backslash. The quote and the backslash are the two
    // characters whose treatment differs between the engines.
    XiValue(row->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText("O'Neil\\x"));
    XiValue(row->ColumnAt(2)->GetValue()).CopyFrom(XiValue::InitFromBool(1));
    XiValue(row->ColumnAt(3)->GetValue()).CopyFrom(DateValue(XiTypeCode::Date, 2012, 3, 4, 0, 0, 0, 0));
    // Three bytes that must not show up in the statement text, where a ? holds their place.
    row->ColumnAt(4)->GetValue()->SetBlob(XiBlob(new XiBlobImp(3, "abc")));
    // Starting from null lets the insert show NULL and lets an update test the change from null to
    // a value.
    row->ColumnAt(5)->GetValue()->SetNull(true);
  }
  // The qualified name calls this class's own version directly, whatever a derived class
  // overrides. The calls it makes to ExecuteInsertSql and its like are still virtual and end in
  // RecordingTable, which notes the text.
  bool Insert(bool keepGivenKey) { return table->XiDbAbstractSqlTableImp::DriverInsert(*row, keepGivenKey); }
  // The fixture's row serves as the old record: its key goes into the WHERE, and its values are
  // what the new row is compared with.
  bool Update(XiDbRowImp& newRow) { return table->XiDbAbstractSqlTableImp::DriverUpdate(*row, newRow); }
  bool Delete() { return table->XiDbAbstractSqlTableImp::DriverDelete(*row); }

  odbctest::MessageTexts messages;
  // The database comes before the table, which is built on its pointer.
  XiHandle<DialectDatabase> database;
  XiHandle<RecordingTable> table;
  XiDbKey key;
  XiDbRow row;
};

// Joins the parameter of the test with the shared table setup. GetParam can already be used in the
// constructor, since googletest sets the parameter before it creates the test object.
class SqlTableEngineTest : public ::testing::TestWithParam<StatementCase>, public SqlTableFixture {
protected:
  SqlTableEngineTest() : SqlTableFixture(GetParam().dialect) {}
};

TEST_P(SqlTableEngineTest, WritesTheRecordStatementsOfTheEngine) {
  // The owner adds the "dbo". prefix to each of the three texts; without one, as in the tests
  // further down, the table name stands alone.
  table->SetOwnerName("dbo");
  ASSERT_TRUE(Insert(false));
  // The changes go into a copy so that row keeps the old values. Two of six columns differ, and
  // the expected update sets just those two.
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*row);
  XiValue(changed->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText("Ann"));
  XiValue(changed->ColumnAt(5)->GetValue()).CopyFrom(XiValue::InitFromText("m")); // null to a value is a change
  ASSERT_TRUE(Update(*changed));
  ASSERT_TRUE(Delete());
  // Comparing the whole list also proves that nothing else was sent. The affected count is still
  // -1, which counts as success and brings no COUNT after the update.
  EXPECT_EQ(table->texts, (std::vector<std::string>{GetParam().insert, GetParam().update, GetParam().remove}));
}

INSTANTIATE_TEST_SUITE_P(Engines, SqlTableEngineTest, ::testing::ValuesIn(kStatementCases),
                         [](const ::testing::TestParamInfo<StatementCase>& info) {
                           // The name becomes part of the test's name, so it must be unique and
                           // made of letters, digits or underscores. EngineName answers "Other"
                           // for a dialect outside 0 to 10; two such cases would clash.
                           return std::string(sqltest::EngineName(info.param.dialect));
                         });

// Runs on one engine, SQL Server, what does not depend on the dialect. No owner is set, so the
// expected texts name the bare table.
class SqlTableTest : public ::testing::Test, public SqlTableFixture {
protected:
  SqlTableTest() : SqlTableFixture(kOdbcSqlServer) {}
};

TEST_F(SqlTableTest, AGivenIdentityKeyIsWritten) {
  ASSERT_TRUE(Insert(true));
  EXPECT_EQ(table->texts, (std::vector<std::string>{
                              R"(INSERT INTO "Orders" ("Id","Note","Paid","When","Image","Memo") VALUES )"
                              R"((5,'O''Neil\x','T','2012-03-04',?,NULL))"}));
}

TEST_F(SqlTableTest, AnUpdateWithoutAChangeSendsNothing) {
  XiDbRow same = XiDbRowImp::MakeCopyWithValues(*row); // the null Memo is null in both
  // An unchanged record is a success without a statement; an empty SET list would not be valid
  // SQL.
  EXPECT_TRUE(Update(*same));
  EXPECT_TRUE(table->texts.empty());
}

TEST_F(SqlTableTest, AnUpdateToNullWritesNull) {
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*row);
  // A value that becomes null counts as a change, just as null to a value does.
  changed->ColumnAt(1)->GetValue()->SetNull(true);
  ASSERT_TRUE(Update(*changed));
  EXPECT_EQ(table->texts, (std::vector<std::string>{R"(UPDATE "Orders" SET "Note"=NULL WHERE "Id"=5)"}));
}

TEST_F(SqlTableTest, ATwoFieldKeyNamesTheRecordByBothOldValues) {
  XiHandle<RecordingTable> lines(new RecordingTable(database.Get()));
  lines->SetName("Lines");
  for (const XiDbField& field : {TypedField("OrderId", XiTypeCode::LongInt), TypedField("Line", XiTypeCode::LongInt),
                                 TypedField("Note", XiTypeCode::String, 20)})
    ASSERT_TRUE(lines->AddField(field, true));
  ASSERT_TRUE(lines->AddKey(dbtest::PrimaryKey(*lines, {"OrderId", "Line"})));
  const XiDbRow old = XiDbRowImp::MakeForTable(*lines);
  XiValue(old->ColumnAt(0)->GetValue()).CopyFrom(XiValue::InitFromInt(5));
  XiValue(old->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromInt(2));
  XiValue(old->ColumnAt(2)->GetValue()).CopyFrom(XiValue::InitFromText("a"));
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*old);
  XiValue(changed->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromInt(3)); // a key value changes too
  XiValue(changed->ColumnAt(2)->GetValue()).CopyFrom(XiValue::InitFromText("b"));
  // The WHERE must take the old Line, 2, while SET writes the new one, 3. With the new value in
  // the WHERE, the statement would look for a record that does not exist yet, or hit another one.
  ASSERT_TRUE(lines->XiDbAbstractSqlTableImp::DriverUpdate(*old, *changed));
  ASSERT_TRUE(lines->XiDbAbstractSqlTableImp::DriverDelete(*old));
  EXPECT_EQ(lines->texts, (std::vector<std::string>{
                              R"(UPDATE "Lines" SET "Line"=3,"Note"='b' WHERE "OrderId"=5 AND "Line"=2)",
                              R"(DELETE FROM "Lines" WHERE "OrderId"=5 AND "Line"=2)"}));
}

TEST_F(SqlTableTest, ANullKeyValueIsRefusedBeforeAnyStatement) {
  row->ColumnAt(0)->GetValue()->SetNull(true);
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*row);
  // The Note has to differ, or the update would succeed for lack of changes and never reach the
  // key check.
  XiValue(changed->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText("Ann"));
  EXPECT_FALSE(Update(*changed));
  EXPECT_FALSE(Delete());
  EXPECT_TRUE(table->texts.empty());
  // The error names the field whose value is null. It comes from the table, while the empty text
  // list above shows that no statement was composed and sent.
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "204: 2123 Id");
}

TEST_F(SqlTableTest, AStatementThatReachesNoRecordFails) {
  // The engine now reports that a statement changed no record. For a delete that is final: it
  // fails with 2030 and does not count.
  table->affected = 0;
  EXPECT_FALSE(Delete());
  EXPECT_EQ(dbtest::ErrorLine(table->GetErrorRef()), "204: 2030");
  XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*row);
  XiValue(changed->ColumnAt(1)->GetValue()).CopyFrom(XiValue::InitFromText("Ann"));
  // An update that reports 0 asks again with a count of the record. A count of 0 means the record
  // is gone and the update fails.
  table->found = 0;
  EXPECT_FALSE(Update(*changed));
  // An engine that counts changed records only: the record is there under its new key.
  table->found = 1;
  EXPECT_TRUE(Update(*changed));
  EXPECT_EQ(table->texts.back(), R"(COUNT "Id"=5)");
  // One affected record is plain success, whatever the count would answer.
  table->affected = 1;
  EXPECT_TRUE(Delete());
}

TEST_F(SqlTableTest, PaddedKeysAreRightAlignedAndWiderValuesRefused) {
  const XiDbDomain padded(new XiDbDomainImp(XiString(), true));
  padded->SetTypeCode(XiTypeCode::String);
  padded->SetLength(6);
  // Makes the text domain hold numbers filled up on the left with '0' to its length of 6.
  padded->ConvertToNumber('0');
  XiValue value = XiValue::InitOfType(XiValueType(padded.Get()));
  // 123 has three digits, so three zeros go in front: '000123'.
  value.CopyFrom(XiValue::InitFromLong(123));
  EXPECT_STREQ(table->FormatLiteral(*value).GetText(), "'000123'");
  // Six digits fill the length exactly and are written without padding.
  value.CopyFrom(XiValue::InitFromLong(123456));
  EXPECT_STREQ(table->FormatLiteral(*value).GetText(), "'123456'");
  // Seven digits do not fit in six. Cutting 1234567 to its last six would give 234567, a valid key
  // of some other record.
  value.CopyFrom(XiValue::InitFromLong(1234567));
  XiString text;
  EXPECT_FALSE(table->AppendLiteral(text, *value)); // its last six digits would name another key
  // On failure the text stays as it was, so the caller is not left with half a literal.
  EXPECT_STREQ(text.GetText(), "");
}

//! Counts the table-changed notices.
class RefreshCounter : public XiDbClientImp {
  XI_ROOT_IDENTITY(RefreshCounter)
public:
  // Counts the notice whatever table or row it is about; each test registers its counter with one
  // table.
  void TableRefreshed(XiDbTableImp&, XiDbRowImp*) override { ++refreshed; }
  int32_t refreshed = 0;
};

XI_DEFINE_IDENTITY(RefreshCounter)

TEST_F(SqlTableTest, EmptyingTellsTheClientsOnlyWhenItSucceeds) {
  const XiHandle<RefreshCounter> client(new RefreshCounter());
  // The client registers for kChangeRefresh, the kind of change that emptying the table reports.
  table->AddClient(XiDbClient(client.Get()), XiDbRowImp::MakeForTable(*table), XiExpr(), kChangeRefresh);
  ASSERT_TRUE(table->EmptyTable());
  // Emptying is a DELETE without a WHERE, sent through ExecuteSql like other statements without a
  // row.
  EXPECT_EQ(table->texts.back(), R"(DELETE FROM "Orders")");
  EXPECT_EQ(client->refreshed, 1);
  EXPECT_TRUE(database->IsSchemaChanged());

  //! A table whose statements all fail.
  class FailingTable : public RecordingTable {
  public:
    using RecordingTable::RecordingTable;
    // Replaces the recording version, so a failed statement is not noted either.
    bool ExecuteSql(const XiString&) override { return false; }
  };
  // It shares the database, whose schema-changed flag the first table has already set. That flag
  // can tell nothing about the failure, so the notice count is what is checked.
  const XiHandle<FailingTable> failing(new FailingTable(database.Get()));
  failing->SetName("Orders");
  const XiHandle<RefreshCounter> other(new RefreshCounter());
  failing->AddClient(XiDbClient(other.Get()), XiDbRow(new XiDbRowImp()), XiExpr(), kChangeRefresh);
  EXPECT_FALSE(failing->EmptyTable());
  EXPECT_EQ(other->refreshed, 0);
}

//! A table whose preparation checks another table's references.
class PreparingTable : public RecordingTable {
public:
  using RecordingTable::RecordingTable;
  // Preparing references opens the tables they lead to, and this override uses that moment to call
  // back into another table. Without a table in checks it reports success.
  bool OpenStorage() override {
    ++opened;
    return !checks || checks->PrepareReferencedTables();
  }
  // A plain pointer that owns nothing; the test keeps the table alive and may reset this to null.
  XiDbAbstractSqlTableImp* checks = nullptr;
  // Counts the calls, so a test can tell whether a table was opened at all.
  int32_t opened = 0;
};

// Links the Id of one table to another table. Both must have their fields already, as FindField
// looks Id up. The key is filled in before it is added, and from and to may be the same table.
XiDbForeignKey Reference(XiDbTableImp& from, XiDbTableImp& to) {
  XiDbForeignKey key(new XiDbForeignKeyImp("Ref", nullptr));
  key->SetOwningTable(&from);
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(from.FindField("Id"), false)));
  key->SetReferencedTable(&to);
  EXPECT_TRUE(from.AddForeignKey(key));
  return key;
}

TEST_F(SqlTableTest, TheReferenceCheckRefusesToRunTwiceForOneTable) {
  const XiHandle<PreparingTable> first(new PreparingTable(database.Get()));
  const XiHandle<PreparingTable> second(new PreparingTable(database.Get()));
  for (PreparingTable* each : {first.Get(), second.Get()}) {
    ASSERT_TRUE(each->AddField(TypedField("Id", XiTypeCode::LongInt), true));
    ASSERT_TRUE(each->AddKey(dbtest::PrimaryKey(*each, {"Id"})));
  }
  first->SetName("First");
  (void)Reference(*first, *second);
  // This closes a circle: first prepares its references and opens second, whose OpenStorage asks
  // first to prepare them again. The inner call must refuse, as the two would otherwise call each
  // other without end. Its false passes back through OpenStorage and makes the outer call fail
  // too.
  second->checks = first.Get(); // preparing the second checks the first's references again
  EXPECT_FALSE(first->PrepareReferencedTables());
  EXPECT_EQ(dbtest::ErrorLine(first->GetErrorRef()), "206: 2116 First");
  // Breaks the circle, so the next call shows whether the refused one left first marked as busy.
  second->checks = nullptr;
  EXPECT_TRUE(first->PrepareReferencedTables()); // the flag was cleared
}

TEST_F(SqlTableTest, ATableThatReferencesItselfIsNotAskedAgain) {
  const XiHandle<PreparingTable> self(new PreparingTable(database.Get()));
  ASSERT_TRUE(self->AddField(TypedField("Id", XiTypeCode::LongInt), true));
  ASSERT_TRUE(self->AddKey(dbtest::PrimaryKey(*self, {"Id"})));
  (void)Reference(*self, *self);
  EXPECT_TRUE(self->PrepareReferencedTables());
  // A reference to the table itself is skipped, not followed: with OpenStorage called, the count
  // would be 1.
  EXPECT_EQ(self->opened, 0);
}

} // namespace

}  // namespace xidbabstractsqltabletest
