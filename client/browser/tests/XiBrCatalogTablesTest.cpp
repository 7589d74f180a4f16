// The catalogue tables of the system database: filled once at their first
// range or lookup from the databases of the application's context, one row
// per database, table, field, key part, index part, foreign-key part and
// resource; changes through the table interface refused.
#include "client/browser/XiBrCatalogTables.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "core/XiStringTableList.h"
#include "core/XiValueType.h"
#include "database/model/XiDbField.h"
#include "database/model/XiDbForeignKey.h"
#include "database/model/XiDbKey.h"
#include "database/model/XiDbRow.h"
#include "database/model/XiDbValidateDef.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrcatalogtablestest {

namespace {

// Each call makes a domain of its own, so a test that sets a width or a validation on the field's
// domain, as the domain width test does, touches no other field. A length of 0 leaves the domain
// without one, which suits the number and flag types.
XiDbField Field(const char* name, XiTypeCode code, int32_t length = 0) {
  const XiDbDomain domain(new XiDbDomainImp(XiString(), true));
  domain->SetTypeCode(code);
  if (length > 0)
    domain->SetLength(length);
  return XiDbField(new XiDbFieldImp(name, XiValueType(domain.Get())));
}

// One column for MakeTable. A length of 0 means that no length is set on the column's domain.
struct FieldSpec {
  const char* name;
  XiTypeCode code;
  int32_t length;
};

//! A memory table of the fields added to the database, keyed by the first keyCount fields.
XiDbTable MakeTable(XiDbDatabaseImp& database, const char* name, std::vector<FieldSpec> fields, int32_t keyCount) {
  const XiHandle<XiDbMemoryTableImp> table(new XiDbMemoryTableImp(XiString(name), &database));
  for (const FieldSpec& field : fields)
    (void)table->AddField(Field(field.name, field.code, field.length), true);
  // The key takes its parts from the front of the field list, so Orders with a count of 2 is keyed
  // by Year, then Number. A count of 0 leaves the table without a key, and the count must not
  // exceed the number of fields, because FieldAt is asked for each part.
  if (keyCount > 0) {
    const XiDbKey key(new XiDbKeyImp("Primary", false));
    for (int32_t index = 0; index < keyCount; ++index)
      key->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(table->FieldAt(index)), false)));
    EXPECT_TRUE(table->AddKey(key));
  }
  EXPECT_TRUE(database.AddTable(XiDbTable(table.Get())));
  return XiDbTable(table.Get());
}

//! The value as text: texts as they stand, numbers and flags as their number.
std::string Text(const XiValue& value) {
  // Flags and numbers both go through AsLong, so a set flag reads "1" and the expected rows can be
  // written as plain text.
  if (value->GetTypeCode() == XiTypeCode::VarString)
    return value->GetText();
  return std::to_string(value.AsLong());
}

//! The columns of the stored records, as text, one line per record: "a|b|c".
std::vector<std::string> Rows(XiDbMemoryTableImp& table, std::vector<int32_t> columns) {
  // Reads the stored records directly and does not fill a table, so callers pass the result of
  // Filled. Columns 0 and 1 of DatabaseTables give lines such as "Shop|Customers".
  std::vector<std::string> rows;
  for (int32_t index = 0; index < table.GetRecordCount(); ++index) {
    std::string line;
    for (const int32_t column : columns) {
      // A bar is written once the line holds text, so the first column asked for must not be
      // empty. The callers start with column 0, the database's name.
      if (!line.empty())
        line += "|";
      line += Text(table.RecordAt(index)->ColumnAt(column)->GetValue());
    }
    rows.push_back(line);
  }
  return rows;
}

//! Only the rows whose first column is the text.
std::vector<std::string> RowsOf(const std::vector<std::string>& rows, const std::string& first) {
  std::vector<std::string> kept;
  for (const std::string& row : rows) {
    // The bar belongs to the prefix, so that "Shop" does not also take the rows of a longer name
    // that begins the same way. "Shop|Customers|2" is kept as "Customers|2", and the order of the
    // rows is unchanged.
    if (row.rfind(first + "|", 0) == 0)
      kept.push_back(row.substr(first.size() + 1));
  }
  return kept;
}

class RefusalMessages : public XiStringTableBase {
public:
  // Only the refusal has a text here. The refusal test compares the whole message, so this string
  // and the one expected there must change together.
  XiString Lookup(int32_t id) override { return id == 2145 ? XiString("2145 read only") : XiString(); }
};

//! The application's context lists "Shop" (Customers, and Orders with a
//! second index and a foreign key to Customers), a database without a name,
//! and the system database.
class XiBrCatalogTablesTest : public ::testing::Test {
protected:
  // The order matters: a database is constructed in the context before tables join it, and
  // Customers exists before the foreign keys of Orders point to it. The system database comes last
  // but is still empty then, so a test may add databases and tables of its own until it first uses
  // a catalogue table.
  void SetUp() override {
    XiStringTableList::Catalogue().Add(std::make_unique<RefusalMessages>());
    shop->ConstructBase(XiString("Shop"), context.Get(), 0);
    shop->SetVersion("3");
    customers = MakeTable(*shop, "Customers", {{"Id", XiTypeCode::LongInt, 0}, {"Name", XiTypeCode::VarString, 30}}, 1);
    orders = MakeTable(*shop, "Orders",
                       {{"Year", XiTypeCode::ShortInt, 0},
                        {"Number", XiTypeCode::LongInt, 0},
                        {"Customer", XiTypeCode::LongInt, 0}},
                       2);
    // The parts are field 2 and then field 1, against the order of the fields, so the expected
    // index rows can tell a part's number from its field's position.
    const XiDbIndex byCustomer(new XiDbIndexImp(XiString("ByCustomer"), false));
    byCustomer->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(orders->FieldAt(2)), false)));
    byCustomer->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(orders->FieldAt(1)), true)));
    ASSERT_TRUE(orders->AddIndex(byCustomer));
    // The same fields as Orders, but all three in the key, which gives the three-part foreign key
    // "Wide" a parent to refer to.
    periods = MakeTable(*shop, "Periods",
                        {{"Year", XiTypeCode::ShortInt, 0},
                         {"Number", XiTypeCode::LongInt, 0},
                         {"Customer", XiTypeCode::LongInt, 0}},
                        3);
    const XiDbForeignKey buyer(new XiDbForeignKeyImp(XiString("Buyer"), customers.Get()));
    buyer->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(orders->FieldAt(2)), false)));
    ASSERT_TRUE(orders->AddForeignKey(buyer));
    // A key whose parent went: its referenced table is no longer known.
    const XiDbForeignKey loose(new XiDbForeignKeyImp(XiString("Loose"), customers.Get()));
    loose->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(orders->FieldAt(1)), false)));
    ASSERT_TRUE(orders->AddForeignKey(loose));
    // The key itself stays in Orders. DatabaseTables therefore still counts two foreign keys
    // there, while DatabaseForeignKeys has no row for this one.
    loose->ForgetReferencedTable(customers.Get());
    // Its table "Lost" must show up nowhere: the first test counts 3 + 7 tables and would find 11
    // if a database without a name were read.
    unnamed->ConstructBase(XiString(), context.Get(), 0);
    (void)MakeTable(*unnamed, "Lost", {{"Id", XiTypeCode::LongInt, 0}}, 1);
    context->AddSystemDatabase();
    system = context->FindDatabase(XiString("VARivaza"));
    ASSERT_TRUE(system);
    ASSERT_EQ(system->GetTableCount(), 7);
  }
  void TearDown() override { ClearStringTables(); }

  //! The catalogue table of the name, filled by a first range.
  XiDbMemoryTableImp& Filled(const char* name) {
    // The name must be one of the seven catalogue tables, since the found handle is dereferenced
    // unchecked. A filled table keeps its rows, so whatever a test wants listed has to be added
    // before the first call for that table.
    auto& table = static_cast<XiDbMemoryTableImp&>(*system->FindTable(XiString(name)));
    XiDbRangeArgumentsImp arguments;
    (void)table.MakeRange(arguments);
    return table;
  }

  // The order of these members matters: the context reference is bound to what the application
  // returns, so the application must be built first. Being first, it is also destroyed last, after
  // the handles to the databases and tables.
  XiBrApplication application;
  const XiBrContext& context = application.GetContext();
  XiDbDatabase shop{new XiDbDatabaseImp()};
  XiDbDatabase unnamed{new XiDbDatabaseImp()};
  XiDbDatabase system;
  XiDbTable customers;
  XiDbTable orders;
  XiDbTable periods;
};

TEST_F(XiBrCatalogTablesTest, ATableFillsAtItsFirstRangeAndKeepsWhatItRead) {
  auto& tables = static_cast<XiBrTablesTableImp&>(*system->FindTable(XiString("DatabaseTables")));
  EXPECT_EQ(tables.GetRecordCount(), 0); // counting does not fill
  EXPECT_FALSE(tables.IsFilled());
  XiDbRangeArgumentsImp arguments;
  ASSERT_TRUE(tables.MakeRange(arguments));
  EXPECT_TRUE(tables.IsFilled());
  const int32_t filled = tables.GetRecordCount();
  EXPECT_EQ(filled, 3 + 7); // Shop's and the system database's; the unnamed database adds none
  (void)MakeTable(*shop, "Invoices", {{"Id", XiTypeCode::LongInt, 0}}, 1);
  // The table is already filled, so this range reads no database again: "Invoices", added since,
  // is missing and the count stays at 10.
  ASSERT_TRUE(tables.MakeRange(arguments));
  EXPECT_EQ(tables.GetRecordCount(), filled);
}

TEST_F(XiBrCatalogTablesTest, ASecondDatabaseOfAListedNameIsReportedAndALaterOneNeverGetsARow) {
  // The twin is listed in the context beside the first "Shop". The schemas table is keyed by the
  // database's name, so the fill meets a duplicate, records the error and goes on to the system
  // database.
  const XiDbDatabase twin(new XiDbDatabaseImp());
  twin->ConstructBase(XiString("Shop"), context.Get(), 0);
  auto& schemas = static_cast<XiBrSchemasTableImp&>(Filled("DatabaseSchemas"));
  EXPECT_EQ(schemas.GetRecordCount(), 2); // Shop and the system database; the twin is left out
  EXPECT_EQ(schemas.GetErrorRef()->GetCode(), XiDbMemoryTableImp::kCodeDuplicate);
  const XiDbDatabase late(new XiDbDatabaseImp());
  late->ConstructBase(XiString("Late"), context.Get(), 0);
  XiDbRangeArgumentsImp arguments;
  ASSERT_TRUE(schemas.MakeRange(arguments));
  // A lookup can start a fill as well, so it is tried after the range. On a table already filled
  // it finds no "Late" and adds no row.
  const XiDbRow search = XiDbRowImp::MakeForTable(schemas);
  search->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromText("Late"));
  const XiDbRow found = XiDbRowImp::MakeForTable(schemas);
  EXPECT_FALSE(schemas.ReadByKey(*schemas.IndexAt(0), *search, *found, true));
  EXPECT_EQ(schemas.GetRecordCount(), 2);
}

TEST_F(XiBrCatalogTablesTest, ATableWithoutFieldsOrKeysAndADatabaseWithoutTablesAddOnlyTheirOwnRows) {
  // Both databases are made before any Filled call; made later, they would be missing from all the
  // tables and the checks for emptiness would prove nothing.
  const XiDbDatabase bare(new XiDbDatabaseImp());
  bare->ConstructBase(XiString("Bare"), context.Get(), 0);
  (void)MakeTable(*bare, "Nothing", {}, 0);
  const XiDbDatabase empty(new XiDbDatabaseImp());
  empty->ConstructBase(XiString("Void"), context.Get(), 0);
  EXPECT_EQ(RowsOf(Rows(Filled("DatabaseSchemas"), {0, 3}), "Void"), std::vector<std::string>{"0"});
  // "Nothing" has no fields, foreign keys, indexes or keys, hence four zeros; the fifth is its
  // position as the first table of its database.
  EXPECT_EQ(RowsOf(Rows(Filled("DatabaseTables"), {0, 1, 2, 3, 4, 5, 6}), "Bare"),
            std::vector<std::string>{"Nothing|0|0|0|0|0"});
  for (const char* name : {"DatabaseFields", "DatabasePrimaryKeys", "DatabaseIndexes", "DatabaseForeignKeys"}) {
    const std::vector<std::string> rows = Rows(Filled(name), {0, 1});
    EXPECT_TRUE(RowsOf(rows, "Bare").empty()) << name;
    EXPECT_TRUE(RowsOf(rows, "Void").empty()) << name;
  }
  EXPECT_TRUE(RowsOf(Rows(Filled("DatabaseTables"), {0, 1}), "Void").empty());
}

TEST_F(XiBrCatalogTablesTest, ALookupFillsTheTableToo) {
  // Taken with FindTable and not with Filled, so that the ReadByKey below is the first use of the
  // table and has to do the filling itself.
  auto& schemas = static_cast<XiBrSchemasTableImp&>(*system->FindTable(XiString("DatabaseSchemas")));
  const XiDbRow search = XiDbRowImp::MakeForTable(schemas);
  search->ColumnAt(0)->GetValue()->CopyFrom(*XiValue::InitFromText("Shop"));
  const XiDbRow found = XiDbRowImp::MakeForTable(schemas);
  ASSERT_TRUE(schemas.ReadByKey(*schemas.IndexAt(0), *search, *found, true));
  EXPECT_EQ(found->ColumnAt(3)->GetValue().AsLong(), 3); // TableCount
  EXPECT_STREQ(found->ColumnAt(4)->GetValue()->GetText(), "3"); // Version
  EXPECT_EQ(schemas.GetRecordCount(), 2);
}

TEST_F(XiBrCatalogTablesTest, TablesShowTheirCountsAndPositions) {
  const std::vector<std::string> rows = Rows(Filled("DatabaseTables"), {0, 1, 2, 3, 4, 5, 6, 7, 8});
  // After the name come the counts of fields, foreign keys, indexes and keys, then the table's
  // position and its hidden flag. Orders has 3 fields, 2 foreign keys (the loose one counts), 2
  // indexes (its key's own and ByCustomer) and 1 key, and stands at position 1.
  EXPECT_EQ(RowsOf(rows, "Shop"), (std::vector<std::string>{"Customers|2|0|1|1|0|0|1", "Orders|3|2|2|1|1|0|1",
                                                             "Periods|3|0|1|1|2|0|1"}));
  for (const std::string& row : RowsOf(rows, "VARivaza"))
    EXPECT_EQ(row.substr(row.size() - 4), "|1|1") << row; // every catalogue table is hidden
}

TEST_F(XiBrCatalogTablesTest, FieldsAreNumberedWithinTheirTables) {
  // The rows come in the order of the names, not of the fields: Customer, Number, Year carry the
  // positions 2, 1, 0. In "Customers|Name|1|1|30|0|240" the second 1 is the field's position, 30
  // its length, 0 its table's position and 240 its width.
  const std::vector<std::string> rows = Rows(Filled("DatabaseFields"), {0, 1, 2, 4, 7, 9, 12, 14});
  EXPECT_EQ(RowsOf(rows, "Shop"), (std::vector<std::string>{"Customers|Id|3|0|0|0|88",
                                                             "Customers|Name|1|1|30|0|240",
                                                             "Orders|Customer|3|2|0|1|88",
                                                             "Orders|Number|3|1|0|1|88",
                                                             "Orders|Year|2|0|0|1|48",
                                                             "Periods|Customer|3|2|0|2|88",
                                                             "Periods|Number|3|1|0|2|88",
                                                             "Periods|Year|2|0|0|2|48"}));
}

struct WidthCase {
  XiTypeCode code;
  int32_t length;
  int32_t width;
};

// Widths are in pixels. A text of length 30 gives 30 * 8 = 240 and one of 12 gives 96, but the
// lengths 300 and 1 both give 640, which is 80 characters. The types without a length have fixed
// widths: 48 is six characters, 88 eleven, 40 five and 184 twenty-three.
const WidthCase kWidthCases[] = {
    {XiTypeCode::VarString, 30, 240}, {XiTypeCode::ShortInt, 0, 48},  {XiTypeCode::VarString, 300, 640},
    {XiTypeCode::VarString, 1, 640},  {XiTypeCode::LongInt, 0, 88},   {XiTypeCode::Boolean, 0, 40},
    {XiTypeCode::String, 12, 96},     {XiTypeCode::DateTime, 0, 184},
};

class XiBrCatalogWidthTest : public ::testing::TestWithParam<WidthCase> {};

TEST_P(XiBrCatalogWidthTest, AFieldIsEightPixelsPerCharacterOfItsTypesWidth) {
  const XiDbField field = Field("F", GetParam().code, GetParam().length);
  EXPECT_EQ(XiBrFieldsTableImp::WidthOf(*field->GetType()), GetParam().width);
}

INSTANTIATE_TEST_SUITE_P(Types, XiBrCatalogWidthTest, ::testing::ValuesIn(kWidthCases));

//! A validation whose longest template is of the given length.
class TemplateOfLength : public XiDbValidateDefImp {
public:
  // Lets a case choose the display length freely; the text from Describe is the same whatever the
  // length.
  explicit TemplateOfLength(int32_t length) : length_(length) {}
  int32_t GetDisplayLength() const override { return length_; }
  void Describe(XiString& text) const override { text = XiString("template"); }

private:
  int32_t length_;
};

// An ownWidth of 0 stands for a domain without a width, and a templateLength of 0 for a validation
// whose template is empty.
struct DomainWidthCase {
  const char* name;
  int32_t ownWidth;
  int32_t templateLength;
  int32_t width;
};

// The cases fix the precedence: the domain's width first, unscaled, then 8 pixels per template
// character (12 * 8 = 96), then the type's width (30 * 8 = 240).
const DomainWidthCase kDomainWidthCases[] = {
    {"OwnWidthAsItStands", 100, 0, 100},
    {"OwnWidthBeforeTheTemplate", 100, 12, 100},
    {"EightPerTemplateCharacter", 0, 12, 96},
    {"EmptyTemplateFallsBackToTheType", 0, 0, 240},
};

class XiBrCatalogDomainWidthTest : public ::testing::TestWithParam<DomainWidthCase> {};

TEST_P(XiBrCatalogDomainWidthTest, TheDomainsWidthAndValidationComeBeforeTheTypesWidth) {
  const XiDbField field = Field("F", XiTypeCode::VarString, 30);
  auto& domain = static_cast<XiDbDomainImp&>(*field->GetType());
  domain.SetWidth(GetParam().ownWidth);
  // A validation is set in every case, so the last case shows that a template of length 0 is
  // passed over, not merely a missing validation.
  domain.SetValidation(XiDbValidateDef(new TemplateOfLength(GetParam().templateLength)));
  EXPECT_EQ(XiBrFieldsTableImp::WidthOf(*field->GetType()), GetParam().width);
}

// The test framework builds the test names from these texts, so each must be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Domains, XiBrCatalogDomainWidthTest, ::testing::ValuesIn(kDomainWidthCases),
                         [](const ::testing::TestParamInfo<DomainWidthCase>& info) { return info.param.name; });

//! Notes every update it hears as "Default old>new".
class SchemasListener : public XiDbClientImp {
  XI_ROOT_IDENTITY(SchemasListener)
public:
  // Both rows arrive with the one call, so a note such as "Default 0>1" proves that the client
  // gets the state before the change as well as after it.
  void RowUpdated(XiDbTableImp& table, XiDbRowImp& oldRow, XiDbRowImp& newRow) override {
    heard.push_back("Default " + std::to_string(oldRow.ColumnAt(7)->GetValue().AsLong()) + ">" +
                    std::to_string(newRow.ColumnAt(7)->GetValue().AsLong()));
  }
  std::vector<std::string> heard;
};

XI_DEFINE_IDENTITY(SchemasListener)

TEST_F(XiBrCatalogTablesTest, ASchemasUpdateIsToldToTheTablesClients) {
  auto& schemas = static_cast<XiBrSchemasTableImp&>(Filled("DatabaseSchemas"));
  // Registered after the fill and for updates only, so the single note expected below comes from
  // UpdateDatabase and not from the filling.
  const XiHandle<SchemasListener> listener(new SchemasListener());
  schemas.AddClient(XiDbClient(listener.Get()), XiDbRow(), XiExpr(), kChangeUpdate);
  // Changing the database alone does not touch the filled row; UpdateDatabase carries the flag
  // over. The row is changed in place, so the count stays at 2.
  shop->SetContextDatabase(true);
  ASSERT_TRUE(schemas.UpdateDatabase(XiString("Shop")));
  EXPECT_EQ(listener->heard, std::vector<std::string>{"Default 0>1"});
  EXPECT_EQ(schemas.GetRecordCount(), 2);
}

TEST_F(XiBrCatalogTablesTest, PrimaryKeysListTheirPartsFromOne) {
  (void)MakeTable(*shop, "Notes", {{"Text", XiTypeCode::VarString, 0}}, 0);
  const std::vector<std::string> rows = Rows(Filled("DatabasePrimaryKeys"), {0, 1, 2, 3, 4, 5});
  // "Notes" has no key and so no row. In "Orders|2|Number|0|1" the 2 is the part's number, counted
  // from one, and the last 1 is the position of Orders, counted from zero.
  EXPECT_EQ(RowsOf(rows, "Shop"),
            (std::vector<std::string>{"Customers|1|Id|0|0", "Orders|1|Year|0|1", "Orders|2|Number|0|1",
                                      "Periods|1|Year|0|2", "Periods|2|Number|0|2", "Periods|3|Customer|0|2"}));
}

TEST_F(XiBrCatalogTablesTest, IndexesLeaveOutThePrimaryKeysIndex) {
  const std::vector<std::string> rows = Rows(Filled("DatabaseIndexes"), {0, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(RowsOf(rows, "Shop"),
            (std::vector<std::string>{"Orders|ByCustomer|1|Customer|0|1", "Orders|ByCustomer|2|Number|0|1"}));
}

TEST_F(XiBrCatalogTablesTest, AnIndexNamedPrimaryInOtherLettersIsListed) {
  // A table without a key, so that no index of its own is named "Primary".
  const XiDbTable notes = MakeTable(*shop, "Notes", {{"Text", XiTypeCode::VarString, 0}}, 0);
  // The index kept out of the list is recognised by the exact name "Primary", so "primary" is
  // listed. The index is made with the flag true and its row shows 1 after the field, where
  // ByCustomer, made with false, shows 0. The final 3 is the position of Notes behind the three
  // fixture tables.
  const XiDbIndex lower(new XiDbIndexImp(XiString("primary"), true));
  lower->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(notes->FieldAt(0)), false)));
  ASSERT_TRUE(notes->AddIndex(lower));
  const std::vector<std::string> rows = Rows(Filled("DatabaseIndexes"), {0, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(RowsOf(rows, "Shop"),
            (std::vector<std::string>{"Notes|primary|1|Text|1|3", "Orders|ByCustomer|1|Customer|0|1",
                                      "Orders|ByCustomer|2|Number|0|1"}));
}

TEST_F(XiBrCatalogTablesTest, ForeignKeysWithoutReferencedTableAreLeftOut) {
  // Three parts give three rows numbered 1 to 3. "Loose" has a part too, but its referenced table
  // is forgotten in SetUp, so no row of it may appear between Buyer and Wide.
  const XiDbForeignKey wide(new XiDbForeignKeyImp(XiString("Wide"), periods.Get()));
  for (int32_t index = 0; index < 3; ++index)
    wide->AddField(XiDbIndexField(new XiDbIndexFieldImp(XiDbField(orders->FieldAt(index)), false)));
  ASSERT_TRUE(orders->AddForeignKey(wide));
  const std::vector<std::string> rows = Rows(Filled("DatabaseForeignKeys"), {0, 1, 2, 3, 4, 5, 6});
  EXPECT_EQ(RowsOf(rows, "Shop"),
            (std::vector<std::string>{"Orders|Buyer|Customers|1|Customer|1", "Orders|Wide|Periods|1|Year|1",
                                      "Orders|Wide|Periods|2|Number|1", "Orders|Wide|Periods|3|Customer|1"}));
}

TEST_F(XiBrCatalogTablesTest, OnlyTheResourcesColumnAllowsNulls) {
  for (int32_t index = 0; index < system->GetTableCount(); ++index) {
    const XiDbTable table = system->TableAt(index);
    EXPECT_TRUE(table->IsHidden()) << table->GetName().GetText();
    const bool resources = table->GetName() == XiString("Resources");
    for (int32_t field = 0; field < table->GetFieldCount(); ++field)
      EXPECT_EQ(table->FieldAt(field)->GetAllowNull(), resources) << table->GetName().GetText();
  }
}

TEST_F(XiBrCatalogTablesTest, TheSevenTablesInOrderEachWithOneKeyPrimaryOverThreeTypesOnly) {
  const std::vector<std::string> names = {"DatabaseSchemas", "DatabaseTables",  "DatabaseFields",     "DatabasePrimaryKeys",
                                          "DatabaseIndexes", "DatabaseForeignKeys", "Resources"};
  EXPECT_TRUE(system->IsHidden());
  ASSERT_EQ(system->GetTableCount(), static_cast<int32_t>(names.size()));
  // The position is checked along with the name, because other code reaches these tables by index;
  // the context test takes the schemas from 0 and the resources from 6.
  for (int32_t index = 0; index < system->GetTableCount(); ++index) {
    const XiDbTable table = system->TableAt(index);
    EXPECT_EQ(std::string(table->GetName().GetText()), names[static_cast<size_t>(index)]);
    ASSERT_EQ(table->GetKeyCount(), 1) << names[static_cast<size_t>(index)];
    EXPECT_EQ(std::string(table->KeyAt(0)->GetName().GetText()), "Primary");
    for (int32_t field = 0; field < table->GetFieldCount(); ++field) {
      const XiTypeCode code = table->FieldAt(field)->GetType()->GetTypeCode();
      EXPECT_TRUE(code == XiTypeCode::VarString || code == XiTypeCode::ShortInt || code == XiTypeCode::Boolean)
          << names[static_cast<size_t>(index)] << " column " << field;
    }
  }
}

TEST_F(XiBrCatalogTablesTest, WithoutAProjectTheResourcesTableStaysEmpty) {
  EXPECT_EQ(Filled("Resources").GetRecordCount(), 0);
}

enum class Change { Insert, Update, Delete, Clear };

class XiBrCatalogRefusalTest : public XiBrCatalogTablesTest, public ::testing::WithParamInterface<Change> {};

TEST_P(XiBrCatalogRefusalTest, ChangesThroughTheTableAreRefusedAndTheRowsStay) {
  XiDbMemoryTableImp& tables = Filled("DatabaseTables");
  const int32_t count = tables.GetRecordCount();
  const XiDbRow stored = XiDbRowImp::MakeCopyWithValues(*tables.RecordAt(0));
  const XiDbRow changed = XiDbRowImp::MakeCopyWithValues(*stored);
  // No fixture table is called "Other", so the insert does not repeat a listed row and its failure
  // cannot be put down to a duplicate.
  changed->ColumnAt(1)->GetValue()->CopyFrom(*XiValue::InitFromText("Other"));
  // Starts as true so that a change kind without a case in the switch would fail the test instead
  // of passing as refused.
  bool done = true;
  // The change is tried inside a transaction and the error is read after the commit, so the
  // refusal has to remain readable once the transaction has ended.
  ASSERT_TRUE(system->BeginTransaction(false));
  switch (GetParam()) {
  case Change::Insert: done = tables.InsertRow(*changed, false); break;
  case Change::Update: done = tables.UpdateRow(*stored, *changed); break;
  case Change::Delete: done = tables.DeleteRow(*stored, XiHandleBase()); break;
  case Change::Clear: done = tables.EmptyTable(); break;
  }
  (void)system->CommitTransaction(true);
  EXPECT_FALSE(done);
  EXPECT_EQ(tables.GetErrorRef()->GetCode(), XiBrSystemTableImp::kCodeRefused);
  EXPECT_STREQ(tables.GetErrorRef()->GetMessage().GetText(), "2145 read only");
  EXPECT_EQ(tables.GetRecordCount(), count);
}

INSTANTIATE_TEST_SUITE_P(Changes, XiBrCatalogRefusalTest,
                         ::testing::Values(Change::Insert, Change::Update, Change::Delete, Change::Clear));

} // namespace

}  // namespace xibrcatalogtablestest
