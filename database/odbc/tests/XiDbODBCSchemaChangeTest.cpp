// The schema changes of ODBC tables without a server: each engine's rename
// and drop texts, the statements that alter a changed table on the engines
// that cannot run here (with the stored table as a fixture lists it), which
// changes can be made in place, and SQL Server's phases through a recording
// stand-in of its management objects.
#include "database/odbc/XiDbODBCSchemaChange.h"

#include "database/filedb/XiDbConversion.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/tests/DbTestSupport.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "database/odbc/XiDbODBCManagement.h"
#include "database/odbc/XiDbODBCTable.h"
#include "database/odbc/tests/OdbcTestSupport.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace xidbodbcschemachangetest {

namespace {

// A field gets a nameless domain of its own that carries the type code. Strings also get a length
// of 10, while other types leave the length unset. Fields allow nulls unless the caller passes
// false, as the record does for Added.
XiDbField TypedField(const char* name, XiTypeCode code, bool allowNull = true) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  if (code == XiTypeCode::String)
    domain->SetLength(10);
  XiDbField field(new XiDbFieldImp(name, XiValueType(domain.Get())));
  field->SetAllowNull(allowNull);
  return field;
}

// An expected table text that is empty also stands for an engine that cannot rename, because the
// test derives the OdbcCanRename result from its first character. A row for such an engine
// therefore needs "" in table as well as in column.
struct RenameCase {
  int32_t dialect;
  const char* table;
  const char* column;
};

// GoogleTest prints a failing parameter through this operator; without it the struct would appear
// as raw bytes.
std::ostream& operator<<(std::ostream& out, const RenameCase& value) { return out << "dialect " << value.dialect; }

// The texts assume the names the test passes: table T of owner o becomes M, and column a becomes
// b. SQL Server's rows hold the plain names inside string literals without the owner, whereas the
// other renaming engines use the quoted, owner-qualified table.
const RenameCase kRenames[] = {
    {kOdbcSqlAnywhere5, "ALTER TABLE \"o\".\"T\" RENAME \"M\"", "ALTER TABLE \"o\".\"T\" RENAME \"a\" TO \"b\""},
    {kOdbcAccess, "", ""},
    {kOdbcOracle, "ALTER TABLE \"o\".\"T\" RENAME TO \"M\"", "ALTER TABLE \"o\".\"T\" RENAME COLUMN \"a\" TO \"b\""},
    {kOdbcSqlServer, "sp_rename 'T', 'M'", "sp_rename 'T.a', 'b', 'COLUMN'"},
    {kOdbcInformix, "RENAME TABLE \"o\".\"T\" TO \"M\"", "RENAME COLUMN \"o\".\"T\".\"a\" TO \"b\""},
    {kOdbcPervasive, "ALTER TABLE \"o\".\"T\" RENAME TO \"M\"", "ALTER TABLE \"o\".\"T\" RENAME COLUMN \"a\" TO \"b\""},
    {kOdbcAdaptive7, "ALTER TABLE \"o\".\"T\" RENAME \"M\"", "ALTER TABLE \"o\".\"T\" RENAME \"a\" TO \"b\""},
    {kOdbcDb2, "RENAME TABLE \"o\".\"T\" TO \"M\"", "ALTER TABLE \"o\".\"T\" RENAME COLUMN \"a\" TO \"b\""},
    {kOdbcAdaptive8, "ALTER TABLE \"o\".\"T\" RENAME \"M\"", "ALTER TABLE \"o\".\"T\" RENAME \"a\" TO \"b\""},
    {kOdbcMySql, "RENAME TABLE \"o\".\"T\" TO \"M\"", "ALTER TABLE \"o\".\"T\" RENAME COLUMN \"a\" TO \"b\""},
};

class OdbcRenameTextTest : public ::testing::TestWithParam<RenameCase> {};

// Both the quoted name and the bare one are passed, since an engine may build its text from
// either: sp_rename takes 'T.a', while ALTER TABLE takes "o"."T".
TEST_P(OdbcRenameTextTest, EachEngineRenamesInItsOwnForm) {
  const RenameCase& shape = GetParam();
  const XiString quoted("\"o\".\"T\"");
  EXPECT_STREQ(OdbcRenameTableStatement(shape.dialect, '"', quoted, "T", "M").GetText(), shape.table);
  EXPECT_STREQ(OdbcRenameColumnStatement(shape.dialect, '"', quoted, "T", "a", "b").GetText(), shape.column);
  // For Access the shape holds "", so '\0' is its first character and OdbcCanRename must return
  // false; a row with a text requires true.
  EXPECT_EQ(OdbcCanRename(shape.dialect), shape.table[0] != '\0');
}

INSTANTIATE_TEST_SUITE_P(Engines, OdbcRenameTextTest, ::testing::ValuesIn(kRenames));

// The names stand inside single-quoted literals, so an apostrophe in a name would end the literal
// early unless doubled: O'T has to appear as 'O''T'. The quoted table name "x" does not reach this
// engine's text.
TEST(OdbcSchemaTextTest, RenameLiteralsDoubleTheirQuotes) {
  EXPECT_STREQ(OdbcRenameTableStatement(kOdbcSqlServer, '"', "\"x\"", "O'T", "N'M").GetText(),
               "sp_rename 'O''T', 'N''M'");
}

// A drop has to use the name under which the object was created, and the prefix depends on engine
// and object kind alike. Oracle puts the table before an index name, giving TByName. Access leaves
// ByName bare but turns the foreign key ToOwner into TToOwner, so one rule per engine is not
// enough.
TEST(OdbcSchemaTextTest, DropsAndAdditionsNameWhatTheCreateStatementsMade) {
  EXPECT_STREQ(OdbcIndexPhysicalName(kOdbcOracle, "T", "ByName").GetText(), "TByName");
  EXPECT_STREQ(OdbcIndexPhysicalName(kOdbcMySql, "T", "ByName").GetText(), "ByName");
  EXPECT_STREQ(OdbcIndexPhysicalName(kOdbcAccess, "T", "ByName").GetText(), "ByName");
  EXPECT_STREQ(OdbcForeignKeyPhysicalName(kOdbcAccess, "T", "ToOwner").GetText(), "TToOwner");
  EXPECT_STREQ(OdbcForeignKeyPhysicalName(kOdbcDb2, "T", "ToOwner").GetText(), "ToOwner");
  EXPECT_STREQ(OdbcForeignKeyPhysicalName(kOdbcAdaptive7, "T", "ToOwner").GetText(), "ToOwner");
  // For MySQL the verb is repeated before each item and the item names its kind, which yields
  // "DROP FOREIGN KEY `F`, DROP INDEX `I`, DROP COLUMN `C`" in a single statement.
  const std::vector<XiString> mysql{OdbcDropItem(kOdbcMySql, '`', OdbcSchemaObject::ForeignKey, "F"),
                                    OdbcDropItem(kOdbcMySql, '`', OdbcSchemaObject::Index, "I"),
                                    OdbcDropItem(kOdbcMySql, '`', OdbcSchemaObject::Column, "C")};
  EXPECT_STREQ(OdbcAlterTableStatement(kOdbcMySql, "`T`", "DROP", mysql).GetText(),
               "ALTER TABLE `T` DROP FOREIGN KEY `F`, DROP INDEX `I`, DROP COLUMN `C`");
  // Here one DROP covers the whole list and the items are joined by a comma without a space. The
  // index item is just the quoted name, while the column item brings its own COLUMN keyword.
  const std::vector<XiString> oracle{OdbcDropItem(kOdbcOracle, '"', OdbcSchemaObject::Index, "TI"),
                                     OdbcDropItem(kOdbcOracle, '"', OdbcSchemaObject::Column, "C")};
  EXPECT_STREQ(OdbcAlterTableStatement(kOdbcOracle, "\"T\"", "DROP", oracle).GetText(),
               "ALTER TABLE \"T\" DROP \"TI\",COLUMN \"C\"");
  // With no items the result is an empty text instead of an ALTER TABLE with nothing after the
  // verb.
  EXPECT_TRUE(OdbcAlterTableStatement(kOdbcOracle, "\"T\"", "DROP", {}).IsEmpty());
}

//! A table that records its statements and lists its stored form from a fixture.
class RecordingTable : public XiDbODBCTableImp {
public:
  using XiDbODBCTableImp::XiDbODBCTableImp;
  // The text is stored before the outcome is decided, so a refused statement is also in the list.
  // failAt is the number of statements that succeed: with 2, the third call makes the size 3 and
  // returns false. A negative value lets everything succeed.
  bool ExecuteSql(const XiString& text) override {
    texts.emplace_back(text.GetText());
    return failAt < 0 || static_cast<int32_t>(texts.size()) <= failAt;
  }
  // The stored shape is handed out under one name at a time: the table's present name, or Goods
  // once renamedAlready is set. Any other name gets a default shape. The read itself reports
  // success in both cases, so a missing table is told by the shape and not by the return value.
  bool ReadStoredShape(const XiString& name, OdbcStoredShape& shape) override {
    const bool stands = renamedAlready ? name.EqualsText("Goods") : name.Equals(GetName());
    shape = stands ? stored : OdbcStoredShape();
    return true;
  }
  XiString ServerName() override { return serverName; }

  std::vector<std::string> texts;
  // What the pretended catalogue lists. The alteration compares its steps with these names, so a
  // test shapes the expected statements by editing them.
  OdbcStoredShape stored;
  bool renamedAlready = false;
  int32_t failAt = -1;
  // The management tests expect this name in their "Connect server sa" line; an empty one makes
  // the conversion fail before connecting.
  XiString serverName = "server";
};

class OdbcAlterTextTest : public ::testing::Test {
protected:
  // The first field becomes the primary key, the second carries the index, and a field called
  // Owner must exist for the foreign key. The owners table has to be built beforehand because the
  // key points at it.
  XiHandle<RecordingTable> Table(XiDbODBCDatabaseImp& database, const char* name,
                                 const std::vector<std::pair<const char*, bool>>& fields, const char* index) {
    XiHandle<RecordingTable> table(new RecordingTable(&database));
    table->SetName(name);
    // The type follows from the first letter of the name: N and T give strings, so Name and Title
    // are text, and the rest are long integers. A new field beginning with either letter would
    // silently become a string.
    for (const auto& [field, allowNull] : fields)
      EXPECT_TRUE(table->AddField(TypedField(field, field[0] == 'N' || field[0] == 'T' ? XiTypeCode::String
                                                                                         : XiTypeCode::LongInt,
                                              allowNull),
                                  true));
    EXPECT_TRUE(table->AddKey(dbtest::PrimaryKey(*table, {fields.front().first})));
    XiDbIndex made(new XiDbIndexImp(index, false));
    made->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FieldAt(1), false)));
    EXPECT_TRUE(table->AddIndex(made));
    XiDbForeignKey key(new XiDbForeignKeyImp("ToOwner", owners.Get()));
    key->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Owner"), false)));
    EXPECT_TRUE(table->AddForeignKey(key));
    return table;
  }
  //! Items(Id, Name, Gone, Owner) becoming Goods(Id, Title, Owner, Added NOT NULL).
  void MakeRecord(int32_t dialect) {
    older->SetDialect(dialect);
    current->SetDialect(dialect);
    owners = XiHandle<RecordingTable>(new RecordingTable(older.Get()));
    owners->SetName("Owners");
    EXPECT_TRUE(owners->AddField(TypedField("Id", XiTypeCode::LongInt), true));
    EXPECT_TRUE(owners->AddKey(dbtest::PrimaryKey(*owners, {"Id"})));
    items = Table(*older, "Items", {{"Id", true}, {"Name", true}, {"Gone", true}, {"Owner", true}}, "ByName");
    next = Table(*current, "Goods", {{"Id", true}, {"Title", true}, {"Owner", true}, {"Added", false}}, "ByTitle");
    record = XiDbCvtTableImp();
    record.oldTable = XiDbTable(items.Get());
    record.newTable = XiDbTable(next.Get());
    XiDbCvtFieldImp gone;
    // The kinds used in this fixture are 1 for a dropped field, with a source only; 2 for an added
    // one, with a target only; and 3 for a renamed one, with both. Other tests use 0 for a
    // converted field.
    gone.kind = 1;
    gone.source = XiDbField(items->FindField("Gone"));
    XiDbCvtFieldImp renamed;
    renamed.kind = 3;
    renamed.source = XiDbField(items->FindField("Name"));
    renamed.target = XiDbField(next->FindField("Title"));
    XiDbCvtFieldImp added;
    added.kind = 2;
    added.target = XiDbField(next->FindField("Added"));
    // The position matters to the Access test, which removes the rename by erasing the second
    // entry.
    record.fields = {gone, renamed, added};
    items->stored.exists = true;
    items->stored.columns.names = {"Id", "Name", "Gone", "Owner"};
    // The catalogue lists physical names, so they are computed for the dialect: Oracle stores
    // ItemsByName where MySQL stores ByName. Plain logical names here would not match the drops on
    // prefixing engines.
    items->stored.indexes.names = {OdbcIndexPhysicalName(dialect, "Items", "ByName").GetText()};
    items->stored.foreignKeys.names = {OdbcForeignKeyPhysicalName(dialect, "Items", "ToOwner").GetText()};
  }

  odbctest::MessageTexts messages;
  // Members are initialised in the order of their declaration, so the maker must stay above the
  // two databases it makes.
  odbctest::Maker maker;
  XiHandle<XiDbODBCDatabaseImp> older = maker.Make();
  XiHandle<XiDbODBCDatabaseImp> current = maker.Make();
  XiHandle<RecordingTable> owners;
  XiHandle<RecordingTable> items;
  XiHandle<RecordingTable> next;
  XiDbCvtTableImp record;
};

// The order carries the dependencies. The foreign key and index go before the column is dropped,
// and columns change while the table still has its old name. The primary key constraint contains
// the table name, so ItemsPrimaryKey is dropped before the rename and GoodsPrimaryKey added after
// it. The new foreign key and index come last, when Title exists and the table is called Goods.
TEST_F(OdbcAlterTextTest, OracleDropsRebuildsAndRenamesWithItsConstraintFollowing) {
  MakeRecord(kOdbcOracle);
  ASSERT_TRUE(items->AlterTableBySql(record));
  EXPECT_EQ(items->texts, (std::vector<std::string>{
                              "ALTER TABLE \"Items\" DROP \"ItemsToOwner\"",
                              "ALTER TABLE \"Items\" DROP \"ItemsByName\"",
                              "ALTER TABLE \"Items\" DROP COLUMN \"Gone\"",
                              "ALTER TABLE \"Items\" RENAME COLUMN \"Name\" TO \"Title\"",
                              "ALTER TABLE \"Items\" ADD \"Added\" NUMBER(10)",
                              "ALTER TABLE \"Items\" DROP CONSTRAINT ItemsPrimaryKey",
                              "ALTER TABLE \"Items\" RENAME TO \"Goods\"",
                              "ALTER TABLE \"Goods\" ADD CONSTRAINT GoodsPrimaryKey PRIMARY KEY(\"Id\")",
                              "ALTER TABLE \"Goods\" ADD  CONSTRAINT \"GoodsToOwner\" FOREIGN KEY (\"Owner\") "
                              "REFERENCES \"Owners\"(\"Id\")",
                              "CREATE INDEX \"GoodsByTitle\" ON \"Goods\" (\"Title\")",
                          }));
  // The table object takes the new name too, so a later statement from it addresses Goods.
  EXPECT_STREQ(items->GetName().GetText(), "Goods");
}

// Unlike Oracle, this engine keeps its primary key untouched: the rename at position 5 directly
// follows the added column at position 4. The added column carries NOT NULL here, and the dropped
// key and index have no table prefix.
TEST_F(OdbcAlterTextTest, Db2AddsNotNullAndNamesItsKeysBare) {
  MakeRecord(kOdbcDb2);
  ASSERT_TRUE(items->AlterTableBySql(record));
  ASSERT_EQ(items->texts.size(), 8u);
  EXPECT_EQ(items->texts[0], "ALTER TABLE \"Items\" DROP \"ToOwner\"");
  EXPECT_EQ(items->texts[1], "ALTER TABLE \"Items\" DROP \"ByName\"");
  EXPECT_EQ(items->texts[4], "ALTER TABLE \"Items\" ADD \"Added\" INTEGER NOT NULL");
  EXPECT_EQ(items->texts[5], "RENAME TABLE \"Items\" TO \"Goods\"");
}

TEST_F(OdbcAlterTextTest, StepsAlreadyDoneAreNotRunAgain) {
  MakeRecord(kOdbcOracle);
  // A run that stopped after the table was renamed: the stored table is
  // Goods, its old columns, index and key gone.
  items->renamedAlready = true;
  // With these lists, Gone is no longer there to drop, Title and Added already exist, and so no
  // column statement is due. The foreign key and index are absent from their lists, which leaves
  // exactly those two to create, and the statements address Goods from the start.
  items->stored.columns.names = {"Id", "Title", "Owner", "Added"};
  items->stored.indexes.names.clear();
  items->stored.foreignKeys.names.clear();
  ASSERT_TRUE(items->AlterTableBySql(record));
  EXPECT_EQ(items->texts, (std::vector<std::string>{
                              "ALTER TABLE \"Goods\" ADD  CONSTRAINT \"GoodsToOwner\" FOREIGN KEY (\"Owner\") "
                              "REFERENCES \"Owners\"(\"Id\")",
                              "CREATE INDEX \"GoodsByTitle\" ON \"Goods\" (\"Title\")",
                          }));
}

TEST_F(OdbcAlterTextTest, ListsTheCatalogueCannotGiveRunEveryDropAndCreation) {
  MakeRecord(kOdbcAccess);
  // False marks a list as unknown, which differs from a known list that is empty. A known empty
  // list means there is nothing to drop, as in the Oracle restart above; an unknown one gives no
  // ground to skip, so the drops of ItemsToOwner and ByName are issued as well as both creations.
  // The column list remains known.
  items->stored.indexes = OdbcStoredShape::Names{false, {}};
  items->stored.foreignKeys = OdbcStoredShape::Names{false, {}};
  record.fields.erase(record.fields.begin() + 1); // Access renames nothing
  // Equal old and new names keep a table rename out of the run, which Access has no statement for.
  next->SetName("Items");
  ASSERT_TRUE(items->AlterTableBySql(record));
  EXPECT_EQ(items->texts, (std::vector<std::string>{
                              "ALTER TABLE \"Items\" DROP \"ItemsToOwner\"",
                              "ALTER TABLE \"Items\" DROP \"ByName\"",
                              "ALTER TABLE \"Items\" DROP COLUMN \"Gone\"",
                              "ALTER TABLE \"Items\" ADD \"Added\" LONG",
                              "ALTER TABLE \"Items\" ADD  CONSTRAINT \"ItemsToOwner\" FOREIGN KEY (\"Owner\") "
                              "REFERENCES \"Owners\"(\"Id\")",
                              "CREATE INDEX \"ByTitle\" ON \"Items\" (\"Title\")",
                          }));
}

// Two statements succeed and the third is recorded but refused, so three texts show that nothing
// was run after the failure. The object keeps the name Items because the rename was not reached.
TEST_F(OdbcAlterTextTest, FailedStatementStopsTheAlteration) {
  MakeRecord(kOdbcMySql);
  items->failAt = 2;
  EXPECT_FALSE(items->AlterTableBySql(record));
  EXPECT_EQ(items->texts.size(), 3u);
  EXPECT_STREQ(items->GetName().GetText(), "Items");
}

// With recreateView set, the conversion issues just the drop, and the word after CREATE in the old
// creation statement selects its form. Lower case and a double space must still be recognised as a
// view. An empty statement counts as a table, while CREATE INDEX is refused without running
// anything, so four calls leave three texts.
TEST_F(OdbcAlterTextTest, RecreatedViewDropsTheOldDefinitionByItsKind) {
  MakeRecord(kOdbcOracle);
  record.recreateView = 1;
  items->SetCreationStatement("create  view Items AS SELECT 1");
  ASSERT_TRUE(items->ApplyTableConversion(record, "u", "p"));
  items->SetCreationStatement("CREATE TABLE Items (Id INTEGER)");
  ASSERT_TRUE(items->ApplyTableConversion(record, "u", "p"));
  items->SetCreationStatement(XiString());
  ASSERT_TRUE(items->ApplyTableConversion(record, "u", "p"));
  items->SetCreationStatement("CREATE INDEX X ON Items (Id)");
  EXPECT_FALSE(items->ApplyTableConversion(record, "u", "p"));
  EXPECT_EQ(items->texts,
            (std::vector<std::string>{"DROP VIEW \"Items\"", "DROP TABLE \"Items\"", "DROP TABLE \"Items\""}));
}

// The position in kinds selects the field: {-1, 2, 2} leaves A alone and adds B and C. The
// expected message consists of its number, the field at fault and the table, or is empty when the
// change is possible.
struct InPlaceCase {
  const char* name;
  int32_t dialect;
  std::vector<int32_t> kinds; //!< one change per new field in order (-1: none); 4 = added before the field
  bool expected;
  const char* message;
};

std::ostream& operator<<(std::ostream& out, const InPlaceCase& value) { return out << value.name; }

// An added column lands at the end of a stored table, so additions work in place only when no kept
// field follows them. In {-1, 2, -1}, B is added but C stays behind it, giving 2169 for B; in {2,
// 3, -1} the renamed B counts as kept and A is reported. A change of kind that the engine cannot
// make gives 2168.
const InPlaceCase kInPlace[] = {
    {"UnchangedFields", kOdbcMySql, {-1, -1, -1}, true, ""},
    {"AddedLast", kOdbcMySql, {-1, -1, 2}, true, ""},
    {"TwoAddedLast", kOdbcMySql, {-1, 2, 2}, true, ""},
    {"AddedBeforeKept", kOdbcMySql, {-1, 2, -1}, false, "2169 B Items"},
    {"RenamedAfterAdded", kOdbcMySql, {2, 3, -1}, false, "2169 A Items"},
    {"Converted", kOdbcMySql, {-1, 0, -1}, false, "2168 B Items"},
    {"ConvertedOnSqlServerByStatements", kOdbcSqlServer, {-1, 0, -1}, false, "2168 B Items"},
    {"RenamedOnAccess", kOdbcAccess, {-1, 3, -1}, false, "2168 B Items"},
    {"RenamedOnOracle", kOdbcOracle, {-1, 3, -1}, true, ""},
};

// The parameter comes through WithParamInterface because the fixture already derives from
// testing::Test; TestWithParam would bring in that base a second time.
class OdbcInPlaceTest : public OdbcAlterTextTest, public ::testing::WithParamInterface<InPlaceCase> {};

TEST_P(OdbcInPlaceTest, ChangeIsMadeInPlaceOnlyWhereTheEngineCan) {
  const InPlaceCase& shape = GetParam();
  // The dialect is set on the old table's database, whose table is the one asked.
  older->SetDialect(shape.dialect);
  XiHandle<RecordingTable> table(new RecordingTable(older.Get()));
  table->SetName("Items");
  XiHandle<RecordingTable> newer(new RecordingTable(current.Get()));
  newer->SetName("Items");
  XiDbCvtTableImp change;
  change.oldTable = XiDbTable(table.Get());
  change.newTable = XiDbTable(newer.Get());
  const char* names[] = {"A", "B", "C"};
  // Both tables receive the same fields, even where a kind says added, so the cases differ in
  // their dialect and record entries rather than in the tables themselves.
  for (size_t index = 0; index < shape.kinds.size(); ++index) {
    ASSERT_TRUE(table->AddField(TypedField(names[index], XiTypeCode::LongInt), true));
    ASSERT_TRUE(newer->AddField(TypedField(names[index], XiTypeCode::LongInt), true));
    if (shape.kinds[index] < 0)
      continue;
    XiDbCvtFieldImp field;
    field.kind = shape.kinds[index];
    field.target = XiDbField(newer->FieldAt(static_cast<int32_t>(index)));
    // An added field has no counterpart in the old table, so its source stays empty; the other
    // kinds name both sides.
    if (field.kind != 2)
      field.source = XiDbField(table->FieldAt(static_cast<int32_t>(index)));
    change.fields.push_back(field);
  }
  XiString message;
  EXPECT_EQ(table->CanAlterInPlace(change, message), shape.expected);
  EXPECT_STREQ(message.GetText(), shape.message);
}

INSTANTIATE_TEST_SUITE_P(Changes, OdbcInPlaceTest, ::testing::ValuesIn(kInPlace));

// This fixture installs no maker for management objects, so the conversion falls back to SQL text.
// The index is dropped by its own statement qualified with the table, and both renames pass names
// as literals. The primary key gets no statement, in contrast to Oracle.
TEST_F(OdbcAlterTextTest, SqlServerWithoutManagementObjectsChangesItsTablesByStatements) {
  MakeRecord(kOdbcSqlServer);
  ASSERT_TRUE(items->ApplyTableConversion(record, "sa", "secret")) << dbtest::ErrorLine(items->GetErrorRef());
  EXPECT_EQ(items->texts, (std::vector<std::string>{
                              "ALTER TABLE \"Items\" DROP \"ItemsToOwner\"",
                              "DROP INDEX \"Items\".\"ItemsByName\"",
                              "ALTER TABLE \"Items\" DROP COLUMN \"Gone\"",
                              "sp_rename 'Items.Name', 'Title', 'COLUMN'",
                              "ALTER TABLE \"Items\" ADD \"Added\" int",
                              "sp_rename 'Items', 'Goods'",
                              "ALTER TABLE \"Goods\" ADD  CONSTRAINT \"GoodsToOwner\" FOREIGN KEY (\"Owner\") "
                              "REFERENCES \"Owners\"(\"Id\")",
                              "CREATE INDEX \"GoodsByTitle\" ON \"Goods\" (\"Title\")",
                          }));
  items->texts.clear();
  items->renamedAlready = false;
  // The first conversion left the object named Goods, so the drop must address that name and not
  // Items.
  record.kind = XiDbCvtTableImp::kDrop;
  ASSERT_TRUE(items->ApplyTableConversion(record, "sa", "secret"));
  EXPECT_EQ(items->texts, (std::vector<std::string>{"DROP TABLE \"Goods\""}));
}

// The record also renames a column, which Access would refuse with 2168, yet the table rename is
// what gets reported. The answer is the same whether the rename comes along with other changes or
// is the record's whole purpose.
TEST_F(OdbcAlterTextTest, AccessRefusesATableRename) {
  MakeRecord(kOdbcAccess);
  XiString message;
  EXPECT_FALSE(items->CanAlterInPlace(record, message));
  EXPECT_STREQ(message.GetText(), "2166 Items");
  record.kind = XiDbCvtTableImp::kRename;
  XiString renamed;
  EXPECT_FALSE(items->CanAlterInPlace(record, renamed));
  EXPECT_STREQ(renamed.GetText(), "2166 Items");
}

//! Management objects that record every call as a line.
class Recorder : public OdbcManagementObjects {
public:
  // The recorder is created inside the conversion, where the test has no hold on it, so its lines
  // and its failure setting are shared statics. They outlive a test and have to be cleared before
  // the next one.
  static std::vector<std::string>& Lines() {
    static std::vector<std::string> lines;
    return lines;
  }
  static std::string& FailOn() {
    static std::string failOn;
    return failOn;
  }
  static std::unique_ptr<OdbcManagementObjects> Make() { return std::make_unique<Recorder>(); }

  // The password is left out of the line, so the tests make no statement about it.
  bool Connect(const XiString& server, const XiString& user, const XiString&) override {
    return Record("Connect " + Text(server) + " " + Text(user));
  }
  bool OpenDatabase(const XiString& name) override { return Record("Database " + Text(name)); }
  bool OpenTable(const XiString& name) override { return Record("Table " + Text(name)); }
  bool RemoveTable(const XiString& name) override { return Record("RemoveTable " + Text(name)); }
  bool BeginAlter() override { return Record("Begin"); }
  bool CommitAlter() override { return Record("Commit"); }
  bool CancelAlter() override { return Record("Cancel"); }
  bool SetTableName(const XiString& name) override { return Record("TableName " + Text(name)); }
  bool RemoveColumn(const XiString& name) override { return Record("RemoveColumn " + Text(name)); }
  bool SetColumnName(const XiString& column, const XiString& name) override {
    return Record("ColumnName " + Text(column) + " " + Text(name));
  }
  bool SetColumnType(const XiString& column, const XiString& type, int32_t length, int32_t precision,
                     int32_t scale) override {
    return Record("ColumnType " + Text(column) + " " + Text(type) + " " + std::to_string(length) + " " +
                  std::to_string(precision) + " " + std::to_string(scale));
  }
  bool SetColumnAllowNulls(const XiString& column, bool allow) override {
    return Record("AllowNulls " + Text(column) + (allow ? " yes" : " no"));
  }
  bool AddColumn(const OdbcManagedColumn& column) override {
    return Record("AddColumn " + Text(column.name) + " " + Text(column.type) + " " + std::to_string(column.length) +
                  (column.allowNulls ? " null" : " not null") + " default " + Text(column.defaultText));
  }
  // The table part may be empty, which shows up as "RemoveKey :ItemsPrimaryKey" for a key of the
  // opened table itself.
  bool RemoveKey(const XiString& table, const XiString& name) override {
    return Record("RemoveKey " + Text(table) + ":" + Text(name));
  }
  bool SetKeyName(const XiString& key, const XiString& name) override {
    return Record("KeyName " + Text(key) + " " + Text(name));
  }
  // The arrow and the referenced table appear just for a key that refers to another table: a
  // primary key reads "AddKey ItemsPrimaryKey 1 Id", a foreign key "AddKey ItemsToOwner 3 Owner ->
  // Owners Id".
  bool AddKey(const XiString& name, int32_t type, const std::vector<XiString>& columns, const XiString& referenced,
              const std::vector<XiString>& referencedColumns) override {
    std::string line = "AddKey " + Text(name) + " " + std::to_string(type);
    for (const XiString& column : columns)
      line += " " + Text(column);
    if (!referenced.IsEmpty())
      line += " -> " + Text(referenced);
    for (const XiString& column : referencedColumns)
      line += " " + Text(column);
    return Record(line);
  }
  bool RemoveIndex(const XiString& name) override { return Record("RemoveIndex " + Text(name)); }
  bool SetIndexName(const XiString& index, const XiString& name) override {
    return Record("IndexName " + Text(index) + " " + Text(name));
  }
  bool AddIndex(const XiString& name, const XiString& columns, int32_t type) override {
    return Record("AddIndex " + Text(name) + " '" + Text(columns) + "' " + std::to_string(type));
  }
  bool ExecuteImmediate(const XiString& text) override { return Record("Execute " + Text(text)); }
  // The text belongs to the latest recorded call, because a later success resets the flag. Code
  // that reports a failure has to fetch it before making another recorded call.
  XiString GetErrorText() override { return failed_ ? XiString("refused by the server") : XiString(); }

private:
  static std::string Text(const XiString& text) { return text.GetText(); }
  // FailOn is compared with the start of the line, and an empty setting fails nothing. "AddColumn"
  // therefore refuses every added column, and a short setting such as "Table" would match
  // "TableName Goods" as well as "Table Items". The refused call is still listed.
  bool Record(const std::string& line) {
    Lines().push_back(line);
    failed_ = !FailOn().empty() && line.rfind(FailOn(), 0) == 0;
    return !failed_;
  }
  bool failed_ = false;
};

class OdbcManagementTest : public OdbcAlterTextTest {
protected:
  // Clearing the statics comes first, so that lines and failures of an earlier test do not leak
  // in. The new table is then named Items, which removes the table rename from the record; a test
  // that wants one sets the name back.
  void SetUp() override {
    Recorder::Lines().clear();
    Recorder::FailOn().clear();
    SetOdbcManagementMaker(&Recorder::Make);
    MakeRecord(kOdbcSqlServer);
    next->SetName("Items");
  }
  // The maker is global, so leaving it installed would send the SQL Server tests that expect plain
  // statements through the recorder.
  void TearDown() override { SetOdbcManagementMaker(nullptr); }
};

// Three Begin and Commit pairs are expected: columns first, then removed keys and renamed indexes,
// then added keys. The primary key has kind 0, a change, and is split between the last two:
// removed in the second and added again in the third. The added column is NOT NULL and arrives
// with default 0, which gives existing rows a value.
TEST_F(OdbcManagementTest, ChangedTableGoesThroughThePhasesInOrder) {
  XiDbCvtKeyImp key;
  key.kind = 0;
  key.source = items->GetPrimaryKey();
  key.target = next->GetPrimaryKey();
  record.keys.push_back(key);
  XiDbCvtIndexImp index;
  index.kind = 3;
  index.source = items->IndexAt(1);
  index.target = next->IndexAt(1);
  record.indexes.push_back(index);
  XiDbCvtForeignKeyImp foreignKey;
  foreignKey.kind = 2;
  foreignKey.target = next->ForeignKeyAt(0);
  record.foreignKeys.push_back(foreignKey);
  ASSERT_TRUE(items->ApplyTableConversion(record, "sa", "secret"));
  EXPECT_EQ(Recorder::Lines(),
            (std::vector<std::string>{
                "Connect server sa",
                "Database " + std::string(older->GetLocation().GetText()),
                "Table Items",
                "Begin",
                "RemoveColumn Gone",
                "ColumnName Name Title",
                "AddColumn Added int 0 not null default 0",
                "Commit",
                "Begin",
                "RemoveKey :ItemsPrimaryKey",
                "IndexName ItemsByName ItemsByTitle",
                "Commit",
                "Begin",
                "AddKey ItemsPrimaryKey 1 Id",
                "AddKey ItemsToOwner 3 Owner -> Owners Id",
                "Commit",
            }));
}

// Owner has the same type on both sides, so the column phase finds nothing to alter and ends in
// Cancel rather than Commit. The constant 5 is then written by one UPDATE, between the column
// phase and the key phases, which are also cancelled for lack of changes.
TEST_F(OdbcManagementTest, ConvertedFieldWithAnExpressionIsFilledByOneUpdate) {
  XiDbCvtFieldImp converted;
  converted.kind = 0;
  converted.source = XiDbField(items->FindField("Owner"));
  converted.target = XiDbField(next->FindField("Owner"));
  converted.expression = XiExprValueImp::Make(XiValue::InitFromLong(5));
  record.fields = {converted};
  ASSERT_TRUE(items->ApplyTableConversion(record, "sa", "secret"));
  EXPECT_EQ(Recorder::Lines(), (std::vector<std::string>{"Connect server sa",
                                                         "Database " + std::string(older->GetLocation().GetText()),
                                                         "Table Items", "Begin", "Cancel", "Execute UPDATE Items SET Owner=5",
                                                         "Begin", "Cancel", "Begin", "Cancel"}));
}

// Recording stops at the refused call, and its description lands under error 206 on both the table
// and its database, so a caller may look at either.
TEST_F(OdbcManagementTest, FailedCallIsReportedWithTheServersDescription) {
  Recorder::FailOn() = "AddColumn";
  EXPECT_FALSE(items->ApplyTableConversion(record, "sa", "secret"));
  EXPECT_EQ(Recorder::Lines().back(), "AddColumn Added int 0 not null default 0");
  EXPECT_EQ(dbtest::ErrorLine(items->GetErrorRef()), "206: refused by the server");
  EXPECT_EQ(dbtest::ErrorLine(older->GetErrorRef()), "206: refused by the server");
}

TEST_F(OdbcManagementTest, RefusedConnectionIsReportedForAChangedTableOnly) {
  Recorder::FailOn() = "Connect";
  EXPECT_FALSE(items->ApplyTableConversion(record, "sa", "wrong"));
  EXPECT_EQ(dbtest::ErrorLine(items->GetErrorRef()), "206: refused by the server");
  // The earlier error must be cleared, or the check after the drop would see the one left by the
  // changed table. A refused drop returns false as well but leaves no error on the table.
  items->GetErrorRef()->Clear();
  record.kind = XiDbCvtTableImp::kDrop;
  EXPECT_FALSE(items->ApplyTableConversion(record, "sa", "wrong"));
  EXPECT_FALSE(items->GetErrorRef()->HasError());
}

// The missing name is noticed before any management call, and the conversion does not fall back to
// statements: both recordings stay empty. The reason, message 2165, is wrapped in error 206.
TEST_F(OdbcManagementTest, NoServerNameFailsWithItsReason) {
  items->serverName = XiString();
  EXPECT_FALSE(items->ApplyTableConversion(record, "sa", "secret"));
  EXPECT_EQ(dbtest::ErrorLine(items->GetErrorRef()), "206: 2165");
  EXPECT_TRUE(Recorder::Lines().empty());
  EXPECT_TRUE(items->texts.empty());
}

// The same kind of change is refused with 2168 for SQL Server in the table of cases above, where
// no maker is installed. Having management objects is what turns the answer to yes.
TEST_F(OdbcManagementTest, ManagementObjectsConvertAFieldInPlace) {
  XiDbCvtFieldImp converted;
  converted.kind = 0;
  converted.source = XiDbField(items->FindField("Owner"));
  converted.target = XiDbField(next->FindField("Owner"));
  record.fields = {converted};
  XiString message;
  EXPECT_TRUE(items->CanAlterInPlace(record, message));
  EXPECT_STREQ(message.GetText(), "");
}

// Both conversions connect afresh. A pure rename ignores the field entries still in the record and
// changes just the table name between Begin and Commit, while a drop needs neither an opened table
// nor a Begin. The drop still says Items, so on this path the object keeps its old name, unlike
// the path by statements.
TEST_F(OdbcManagementTest, RenameAndDropGoThroughTheManagementObjects) {
  record.kind = XiDbCvtTableImp::kRename;
  next->SetName("Goods");
  ASSERT_TRUE(items->ApplyTableConversion(record, "sa", "secret"));
  record.kind = XiDbCvtTableImp::kDrop;
  ASSERT_TRUE(items->ApplyTableConversion(record, "sa", "secret"));
  const std::string database = "Database " + std::string(older->GetLocation().GetText());
  EXPECT_EQ(Recorder::Lines(),
            (std::vector<std::string>{"Connect server sa", database, "Table Items", "Begin", "TableName Goods", "Commit",
                                      "Connect server sa", database, "RemoveTable Items"}));
}

} // namespace

}  // namespace xidbodbcschemachangetest
