// Definitions read from resource trees: fields, keys, indexes, foreign keys,
// tables and whole databases, with the refusals of bad definitions.
#include "database/model/XiDbDatabase.h"

#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbReading.h"
#include "database/model/tests/DbTestSupport.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace xidbdefinitiontest {

namespace {

using namespace dbtest;
using Lines = std::vector<std::string>;

// The id of the table nodes built here and the kind registered for them. Both uses must agree,
// because a database picks the table maker by the node's id; 2033 stays unregistered and stands
// for an unknown kind.
constexpr int32_t kTableKind = 2078;

// Maker registered for kTableKind. It reads the whole definition before returning and hands the
// table back even when errors were reported, so the decision to add or drop it stays with the
// database.
XiDbTable MakeFakeTable(XiResNodeReader& reader, XiDbDatabaseImp* database, XiDbContextImp* context) {
  XiDbTable table(new FakeTable(database));
  table->ReadDefinition(reader, context);
  return table;
}

// Fixture for reading definitions. The kind registries and stored-name lists belong to the
// program, not to a test object, so they are reset on both sides of a test; otherwise a stored
// name taken in one test would be refused in the next.
class XiDbDefinitionTest : public ::testing::Test {
protected:
  // The registries must be emptied before anything is registered: the first registration of a kind
  // wins, so a leftover maker would keep these two out.
  XiDbDefinitionTest() {
    ClearTableKinds();
    ClearDatabaseKinds();
    RegisterTableKind(kTableKind, &MakeFakeTable);
    RegisterBaseDatabaseKind(0);
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }
  // Besides undoing the constructor, this drops the integrity makers and the post-processing
  // factory that single tests install. Without that, the test expecting 2182 for a missing factory
  // would depend on the order of tests.
  ~XiDbDefinitionTest() override {
    ClearTableKinds();
    ClearDatabaseKinds();
    ClearIntegrityMakers();
    XiDbTableImp::SetPostProcessingFactory(nullptr);
    XiDbFieldImp::ResetStoredNameList();
    XiDbTableImp::ResetTableStoredNameList();
  }

  // Reads one field without a table object. The table name is just the scope in which a stored
  // name must be unique, and shared lifts that check.
  XiDbField ReadField(const XiResNode& element, const char* tableName = "T", bool shared = false) {
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    return XiDbFieldImp::ReadFrom(*reader, database.Get(), context.Get(), tableName, shared);
  }
  // Reads a table that belongs to the fixture's database but is never added to it, so a definition
  // without a primary key can still be examined. The children are read in the order given, and the
  // table comes back whatever was reported.
  XiHandle<FakeTable> ReadTable(std::vector<XiResNode> children) {
    const XiResource reader = defs.ReaderOn(defs.Composite(kTableKind, std::move(children)), XiError(sink.Get()));
    XiHandle<FakeTable> table(new FakeTable(database.Get()));
    table->ReadDefinition(*reader, context.Get());
    return table;
  }
  // Reads a complete database through kind 0, the one the constructor registers. The result is a
  // new database, separate from the fixture's own, so tables added to that one are not seen here.
  XiDbDatabase ReadDatabase(std::vector<XiResNode> children, int32_t mode = 0) {
    const XiResource reader = defs.ReaderOn(defs.Composite(3000, std::move(children)), XiError(sink.Get()));
    return MakeDatabase(0, *reader, context.Get(), mode, "");
  }
  // Builds the smallest table a database accepts: a name, the field Id and a key on it. The extra
  // nodes come last, so a foreign key among them can already refer to Id.
  XiResNode Table(const char* name, std::vector<XiResNode> more) {
    std::vector<XiResNode> children{defs.Name(2011, name), FieldElement(defs, "Id"), KeyElement(defs, {"Id"})};
    for (XiResNode& node : more)
      children.push_back(node);
    return defs.Composite(kTableKind, children);
  }
  // Names the child's field and the referenced table by text; the table need not exist yet when
  // the node is made.
  XiResNode ForeignKey(const char* name, const char* field, const char* table) {
    return defs.Composite(2042, {defs.Name(2011, name), defs.Name(2026, field), defs.Name(2033, table)});
  }

  MessageTexts texts;
  Definitions defs;
  // Receives what the readers report. It keeps entries from one reading to the next, so a test
  // that reads twice and compares the whole list has to clear it in between.
  XiErrorGroup sink = NewGroup();
  XiDbContext context{new XiDbContextImp()};
  // Made apart from the context, which does not count it among its databases. Tables read with
  // ReadTable look up referenced tables here.
  XiDbDatabase database{new XiDbDatabaseImp()};
};

// Fields --------------------------------------------------------------------------------------

struct TypeCase {
  int32_t keyword;
  XiTypeCode code;
};

// Joins the fixture with a parameter, so the registries are reset for every keyword as well.
class XiDbFieldTypeTest : public XiDbDefinitionTest, public ::testing::WithParamInterface<TypeCase> {};

TEST_P(XiDbFieldTypeTest, TypeKeywordGivesItsCode) {
  const XiDbField field = ReadField(FieldElement(defs, "F", GetParam().keyword));
  EXPECT_EQ(field->GetType()->GetTypeCode(), GetParam().code);
  // A type given by keyword still yields a type object, but one that does not count as a domain.
  EXPECT_FALSE(field->IsDomainTyped());
  EXPECT_EQ(sink->EntryCount(), 0);
}

// Pairs of type keyword and expected code. 2137 and 2218 lie outside the run from 2000 to 2009, so
// a code cannot be worked out from its distance to 2000.
constexpr TypeCase kTypeCases[] = {
    {2000, XiTypeCode::String},  {2001, XiTypeCode::ShortInt}, {2002, XiTypeCode::LongInt},
    {2003, XiTypeCode::Float},   {2004, XiTypeCode::Double},   {2005, XiTypeCode::DateTime},
    {2006, XiTypeCode::Date},    {2007, XiTypeCode::Time},     {2008, XiTypeCode::Boolean},
    {2009, XiTypeCode::VarString}, {2137, XiTypeCode::Numeric}, {2218, XiTypeCode::Binary},
};

INSTANTIATE_TEST_SUITE_P(Keywords, XiDbFieldTypeTest, ::testing::ValuesIn(kTypeCases));

// A missing type is reported but does not stop the reading: the field falls back to VarString, so
// callers still find a type on it.
TEST_F(XiDbDefinitionTest, FieldWithoutTypeIsReportedAndGetsVarString) {
  const XiDbField field = ReadField(defs.Composite(2026, {defs.Name(2011, "Note")}));
  EXPECT_EQ(field->GetType()->GetTypeCode(), XiTypeCode::VarString);
  // An entry consists of a number, a colon and the text. With the texts used here, the text is the
  // message id followed by its arguments; this message has none.
  EXPECT_EQ(Entries(sink), (Lines{"101: 2093"}));
}

TEST_F(XiDbDefinitionTest, UnknownTypeKeywordIsAnInvalidValue) {
  (void)ReadField(FieldElement(defs, "F", 1999));
  // Just the leading 602 is compared, so the remainder of the message may change without breaking
  // the test.
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(std::string(sink->EntryAt(0)->GetMessage().GetText()).substr(0, 3), "602");
}

// In contrast to a field with neither type nor length, no 2093 appears here: the length alone is
// enough to create a type object, which then holds the 12.
TEST_F(XiDbDefinitionTest, LengthWithoutTypeMakesAnAnonymousDomainThatKeepsIt) {
  const XiDbField field = ReadField(defs.Composite(2026, {defs.Name(2011, "Code"), defs.Short(2013, 12)}));
  EXPECT_EQ(field->GetType()->GetLength(), 12);
  EXPECT_EQ(sink->EntryCount(), 0);
}

// The domain is found as MONEY although it was added as Money. The length 4 is refused with 2143
// and the domain's 10 stays in force.
TEST_F(XiDbDefinitionTest, DomainTypedFieldRefusesALength) {
  const XiDbDomain money(new XiDbDomainImp("Money", false));
  money->SetTypeCode(XiTypeCode::Numeric);
  money->SetLength(10);
  money->SetInitialValue(XiValue::InitFromLong(0));
  ASSERT_TRUE(database->AddDomain(money));
  const XiDbField field =
      ReadField(defs.Composite(2026, {defs.Name(2011, "Price"), defs.Name(2039, "MONEY"), defs.Short(2013, 4)}));
  // The field points to the domain object itself, not to a copy. Storing the length 4 through the
  // field would therefore change it for the domain and for other fields that use it.
  EXPECT_EQ(field->GetType().Get(), money.Get());
  EXPECT_EQ(field->GetType()->GetLength(), 10);
  EXPECT_FALSE(field->GetAllowNull());
  ASSERT_TRUE(field->GetInitialValue());
  // The initial value, unlike the type, is an object of the field's own, so changing it on the
  // field leaves the domain's value alone.
  EXPECT_NE(field->GetInitialValue().Get(), money->GetInitialValue().Get());
  EXPECT_EQ(Entries(sink), (Lines{"101: 2143 Price"}));
}

TEST_F(XiDbDefinitionTest, UnknownDomainIsAnInvalidValue) {
  (void)ReadField(defs.Composite(2026, {defs.Name(2011, "Price"), defs.Name(2039, "Nothing")}));
  // At least one entry is required, not exactly one, and just the first is examined; further
  // reports about the same field do not matter.
  ASSERT_GE(sink->EntryCount(), 1);
  EXPECT_EQ(std::string(sink->EntryAt(0)->GetMessage().GetText()).substr(0, 3), "602");
}

// A takes COL in T1. B asks for it in T1 too, is reported and ends with an empty stored name. C
// gets it because T2 is another scope, and D gets it in T1 because it is read as shared.
TEST_F(XiDbDefinitionTest, StoredFieldNamesAreUniquePerTable) {
  auto stored = [&](const char* name) {
    return defs.Composite(2026, {defs.Name(2011, name), defs.Keyword(2012, 2002), defs.Name(2207, "COL")});
  };
  EXPECT_EQ(ReadField(stored("A"), "T1")->GetStoredName(), "COL");
  EXPECT_EQ(ReadField(stored("B"), "T1")->GetStoredName(), "");
  EXPECT_EQ(ReadField(stored("C"), "T2")->GetStoredName(), "COL");
  EXPECT_EQ(ReadField(stored("D"), "T1", true)->GetStoredName(), "COL");
  EXPECT_EQ(Entries(sink), (Lines{"101: 2126 COL B T1"}));
}

// Property 2170 carries the value 42, and keyword 2002 makes the field a LongInt; the value must
// arrive with the field's type code.
TEST_F(XiDbDefinitionTest, InitialValueIsEvaluatedIntoTheFieldsType) {
  const XiDbField field = ReadField(
      defs.Composite(2026, {defs.Name(2011, "Count"), defs.Keyword(2012, 2002), defs.Long(2170, 42)}));
  ASSERT_TRUE(field->GetInitialValue());
  EXPECT_EQ(field->GetInitialValue()->GetTypeCode(), XiTypeCode::LongInt);
  EXPECT_EQ(field->GetInitialValue().AsLong(), 42);
}

// Keys, indexes and foreign keys -------------------------------------------------------------

TEST_F(XiDbDefinitionTest, KeyFromResourcesIsPrimaryAndItsFieldsRefuseNull) {
  // The key names its field as ID while the field is called Id: fields are looked up without
  // regard to case.
  const XiHandle<FakeTable> table = ReadTable({defs.Name(2011, "T"), FieldElement(defs, "Id"), KeyElement(defs, {"ID"})});
  const XiDbKey key = table->GetPrimaryKey();
  ASSERT_TRUE(key);
  EXPECT_EQ(key->GetName(), "Primary");
  EXPECT_TRUE(key->IsPrimary());
  // The refusal of null is set on the field by the key, which is read after it. A key must
  // therefore be able to change fields that are already in the table.
  EXPECT_FALSE(table->FieldAt(0)->GetAllowNull());
  EXPECT_EQ(sink->EntryCount(), 0);
}

// Two fields give 2215, and one field of type 2009, a VarString, gives 2216. The reader reports
// these but still sets the flag, whereas SetIdentity refuses the change.
TEST_F(XiDbDefinitionTest, IdentityKeyNeedsOneIntegerField) {
  (void)ReadTable({defs.Name(2011, "T"), FieldElement(defs, "A"), FieldElement(defs, "B"),
                   defs.Composite(2041, {defs.Name(2026, "A"), defs.Name(2026, "B"), defs.Bool(2237, true)})});
  EXPECT_EQ(Entries(sink), (Lines{"101: 2215 Primary T"}));
  // Without this, the 2215 of the first table would still be in the list compared below.
  sink->Clear();
  const XiHandle<FakeTable> table =
      ReadTable({defs.Name(2011, "U"), FieldElement(defs, "S", 2009),
                 defs.Composite(2041, {defs.Name(2026, "S"), defs.Bool(2237, true)})});
  EXPECT_EQ(Entries(sink), (Lines{"101: 2216 Primary U"}));
  ASSERT_TRUE(table->GetPrimaryKey());
  EXPECT_TRUE(table->GetPrimaryKey()->IsIdentity());
  // Identity brings sequential with it, even though the definition never mentions 2029 and the
  // identity was reported.
  EXPECT_TRUE(table->GetPrimaryKey()->IsSequential());
}

// One sequence of flag properties, 2237 for identity and 2029 for sequential, with the state
// expected after the last of them.
struct KeyFlagsCase {
  const char* name;
  std::vector<std::pair<int32_t, bool>> flags; //!< property id and value, in the order read
  bool sequential;
  bool identity;
};

// Lets the test framework print a failing case by its name instead of as raw bytes. It has to be
// in the same namespace as the struct to be found.
std::ostream& operator<<(std::ostream& out, const KeyFlagsCase& value) { return out << value.name; }

class XiDbKeyFlagsTest : public XiDbDefinitionTest, public ::testing::WithParamInterface<KeyFlagsCase> {};

// The field comes first in the key, so the identity flag already finds the one integer field it
// needs and nothing is reported.
TEST_P(XiDbKeyFlagsTest, FlagsApplyInTheOrderRead) {
  std::vector<XiResNode> children{defs.Name(2026, "Id")};
  for (const auto& [id, flag] : GetParam().flags)
    children.push_back(defs.Bool(id, flag));
  const XiHandle<FakeTable> table =
      ReadTable({defs.Name(2011, "T"), FieldElement(defs, "Id"), defs.Composite(2041, children)});
  ASSERT_TRUE(table->GetPrimaryKey());
  EXPECT_EQ(table->GetPrimaryKey()->IsSequential(), GetParam().sequential);
  EXPECT_EQ(table->GetPrimaryKey()->IsIdentity(), GetParam().identity);
  EXPECT_EQ(sink->EntryCount(), 0);
}

// Setting identity also sets sequential, but clearing it does not take that back: true then false
// for 2237 leaves sequential on and identity off. A later 2029 with false clears sequential alone,
// so the order of the properties decides the result.
const KeyFlagsCase kKeyFlagsCases[] = {
    {"IdentitySetsSequential", {{2237, true}}, true, true},
    {"LaterSequentialOverridesIdentitys", {{2237, true}, {2029, false}}, false, true},
    {"ClearedIdentityKeepsTheSequentialItSet", {{2237, true}, {2237, false}}, true, false},
    {"IdentityKeepsAnEarlierSequential", {{2029, true}, {2237, false}}, true, false},
    {"SequentialAlone", {{2029, true}}, true, false},
};
// The case name becomes part of the test name, so names must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Cases, XiDbKeyFlagsTest, ::testing::ValuesIn(kKeyFlagsCases),
                         [](const auto& info) { return std::string(info.param.name); });

// The call made from code answers false and leaves the key unchanged when the field is a Double.
// This differs from reading a definition, where the flag is set despite the report.
TEST_F(XiDbDefinitionTest, SetIdentityNeedsOneIntegerField) {
  const XiHandle<FakeTable> table = MakeTable("T", {"Id"});
  ASSERT_TRUE(table->AddField(Field("Rate", XiTypeCode::Double), true));
  EXPECT_TRUE(table->GetPrimaryKey()->SetIdentity(true));
  EXPECT_TRUE(table->GetPrimaryKey()->IsIdentity());
  XiDbKey other(new XiDbKeyImp("ByRate", true));
  other->AddField(XiDbIndexField(new XiDbIndexFieldImp(table->FindField("Rate"), false)));
  EXPECT_FALSE(other->SetIdentity(true));
  EXPECT_FALSE(other->IsIdentity());
}

// The index called Primary is reported with 2117 but kept, so both indexes are in the table.
// Property 2031 adds a descending field, 2026 a plain one, and 2032 makes the index unique.
TEST_F(XiDbDefinitionTest, IndexNamedPrimaryIsReportedOnlyInThatCase) {
  const XiHandle<FakeTable> table = ReadTable(
      {defs.Name(2011, "T"), FieldElement(defs, "Id"), FieldElement(defs, "Name"),
       defs.Composite(2030, {defs.Name(2011, "Primary"), defs.Name(2031, "Name")}),
       defs.Composite(2030, {defs.Name(2011, "primary2"), defs.Name(2026, "Name"), defs.Bool(2032, true)})});
  EXPECT_EQ(Entries(sink), (Lines{"101: 2117"}));
  ASSERT_EQ(table->GetIndexCount(), 2);
  EXPECT_EQ(table->IndexAt(0)->GetName(), "Primary");
  EXPECT_TRUE(table->IndexAt(0)->IndexFieldAt(0).IsDescending());
  EXPECT_TRUE(table->IndexAt(1)->IsUnique());
}

// Only the exact name "Primary" is reported: the test is case-sensitive.
TEST_F(XiDbDefinitionTest, IndexNameComparesWithPrimaryCaseSensitively) {
  // The last case differs from the first by a trailing space alone; it counts as another name and
  // is neither trimmed nor reported.
  const struct {
    const char* name;
    Lines reports;
  } cases[] = {{"Primary", {"101: 2117"}}, {"primary", {}}, {"PRIMARY", {}}, {"Primary ", {}}};
  for (const auto& entry : cases) {
    SCOPED_TRACE(entry.name);
    // Each case is compared with the full list, so the 2117 of the first must not be carried into
    // the next ones.
    sink->Clear();
    const XiResNode index = defs.Composite(2030, {defs.Name(2011, entry.name), defs.Name(2026, "Id")});
    const XiHandle<FakeTable> table = ReadTable({defs.Name(2011, "T"), FieldElement(defs, "Id"), index});
    EXPECT_EQ(Entries(sink), entry.reports);
    ASSERT_EQ(table->GetIndexCount(), 1);
    EXPECT_EQ(table->IndexAt(0)->GetName(), entry.name);
  }
}

// Ghost is reported and left out, while the key itself survives with Id as its one field.
TEST_F(XiDbDefinitionTest, UnknownFieldOfAKeyIsSkipped) {
  const XiHandle<FakeTable> table = ReadTable({defs.Name(2011, "T"), FieldElement(defs, "Id"), KeyElement(defs, {"Id", "Ghost"})});
  EXPECT_EQ(table->GetPrimaryKey()->FieldCount(), 1);
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(std::string(sink->EntryAt(0)->GetMessage().GetText()).substr(0, 3), "602");
}

// Reads a foreign key with its full set of properties. 2034 is the delete rule and 2038 the update
// rule; keyword 2037 means set null and 2036 cascade. The property 2016 with false forbids nulls,
// and 2133 supplies the restrict text.
TEST_F(XiDbDefinitionTest, ForeignKeyRulesAndTexts) {
  // The parent has to be in the database before the child is read, because the referenced table is
  // checked right after the reading. The definition writes customer in lower case and still finds
  // it.
  ASSERT_TRUE(database->AddTable(XiDbTable(MakeTable("Customer", {"Id"}, database.Get()).Get())));
  const XiHandle<FakeTable> table = ReadTable(
      {defs.Name(2011, "Orders"), FieldElement(defs, "No"), FieldElement(defs, "Customer"), KeyElement(defs, {"No"}),
       defs.Composite(2042, {defs.Name(2011, "Buyer"), defs.Name(2026, "Customer"), defs.Name(2033, "customer"),
                             defs.Keyword(2034, 2037), defs.Bool(2016, false), defs.Keyword(2038, 2036),
                             defs.Text(2133, "in use")})});
  EXPECT_EQ(sink->EntryCount(), 0);
  ASSERT_EQ(table->GetForeignKeyCount(), 1);
  const XiDbForeignKey key = table->ForeignKeyAt(0);
  EXPECT_EQ(key->GetDeleteRule(), kSetNullRule);
  EXPECT_EQ(key->GetUpdateRule(), kCascadeRule);
  EXPECT_FALSE(key->GetNullsAllowed());
  EXPECT_EQ(key->GetRestrictText(), "in use");
  EXPECT_EQ(key->GetReferencedTable(), database->FindTable("Customer").Get());

  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  // The columns of a new row are null. A null has no value to show, so the text names just the
  // field.
  EXPECT_EQ(key->GetMissingParentText(*row), "2058 Customer");
  row->GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromLong(12));
  // The arguments are the field, its value and the referenced table, so the first Customer is the
  // child's field and the last one the parent table.
  EXPECT_EQ(key->GetMissingParentText(*row), "2090 Customer 12 Customer");
  // A key without a restrict text of its own falls back to message 2056 with the key's name, and
  // this works without a referenced table.
  EXPECT_EQ(XiDbForeignKey(new XiDbForeignKeyImp("Plain", nullptr))->GetRestrictText(), "2056 Plain");
}

// Null and empty text are different states: a null gives 2058 with the field alone, an empty text
// counts as a value and gives 2090.
TEST_F(XiDbDefinitionTest, MissingParentOfAnEmptyTextNamesTheValueAndOfANullDoesNot) {
  XiHandle<FakeTable> parent(new FakeTable("Customer", database.Get()));
  ASSERT_TRUE(parent->AddField(Field("Code", XiTypeCode::VarString), true));
  ASSERT_TRUE(parent->AddKey(PrimaryKey(*parent, {"Code"})));
  const XiHandle<FakeTable> table = MakeTable("Orders", {"No"}, database.Get());
  ASSERT_TRUE(table->AddField(Field("Code", XiTypeCode::VarString), true));
  const XiDbForeignKey key = Link(*table, {"Code"}, *parent, "Buyer");
  const XiDbRow row = XiDbRowImp::MakeForTable(*table);
  // This handle refers to the column's own value, so setting null through it changes what the key
  // sees in the row.
  XiValue code = row->GetColumn(1)->GetValue();
  code->SetNull(true);
  EXPECT_EQ(key->GetMissingParentText(*row), "2058 Code");
  code->SetNull(false);
  ASSERT_FALSE(code->IsNull());
  ASSERT_TRUE(code->ToString().IsEmpty());
  // The two spaces surround the empty value: field Code, nothing, table Customer.
  EXPECT_EQ(key->GetMissingParentText(*row), "2090 Code  Customer");
}

// Keyword 9999 is reported once, the delete rule stays at restrict, and the foreign key is still
// added to the table.
TEST_F(XiDbDefinitionTest, UnknownRuleKeywordLeavesTheRule) {
  ASSERT_TRUE(database->AddTable(XiDbTable(MakeTable("Customer", {"Id"}, database.Get()).Get())));
  const XiHandle<FakeTable> table =
      ReadTable({defs.Name(2011, "Orders"), FieldElement(defs, "No"), KeyElement(defs, {"No"}),
                 defs.Composite(2042, {defs.Name(2011, "Buyer"), defs.Name(2026, "No"), defs.Name(2033, "Customer"),
                                       defs.Keyword(2034, 9999)})});
  ASSERT_EQ(table->GetForeignKeyCount(), 1);
  EXPECT_EQ(table->ForeignKeyAt(0)->GetDeleteRule(), kRestrictRule);
  ASSERT_EQ(sink->EntryCount(), 1);
}

TEST_F(XiDbDefinitionTest, JoinConditionComparesChildWithParent) {
  const XiHandle<FakeTable> parent = MakeTable("Customer", {"Id"});
  const XiHandle<FakeTable> child = MakeTable("Orders", {"No", "Customer"});
  XiDbForeignKey key(new XiDbForeignKeyImp("Buyer", parent.Get()));
  // The key is never added to the child table, so its owner is set by hand.
  key->SetOwningTable(child.Get());
  key->AddField(XiDbIndexField(new XiDbIndexFieldImp(child->FindField("Customer"), false)));
  const XiDbRow parentRow = XiDbRowImp::MakeForTable(*parent);
  const XiDbRow childRow = XiDbRowImp::MakeForTable(*child);
  // The key holds just the child's field; the parent's side of the comparison is Id, the key field
  // of the parent table.
  const XiExpr condition = key->MakeJoinCondition(*parentRow, *childRow);
  ASSERT_TRUE(condition);
  EXPECT_EQ(condition->GetOperator(), XiExprOperator::Equal);
  const XiExprContext scope(new XiExprContextImp(1));
  // The condition was built before these values were set and is evaluated twice. It reads the
  // columns at evaluation time: 4 against 4 is true, then 4 against 5 is false.
  parentRow->GetColumn(0)->GetValue().CopyFrom(XiValue::InitFromLong(4));
  childRow->GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromLong(4));
  EXPECT_TRUE(condition->Evaluate(*scope).AsBool());
  childRow->GetColumn(1)->GetValue().CopyFrom(XiValue::InitFromLong(5));
  EXPECT_FALSE(condition->Evaluate(*scope).AsBool());
  // A key with no fields has nothing to compare and gives an empty handle, which callers must
  // check before evaluating.
  EXPECT_FALSE(XiDbForeignKey(new XiDbForeignKeyImp("None", nullptr))->MakeJoinCondition(*parentRow, *childRow));
}

// Tables --------------------------------------------------------------------------------------

TEST_F(XiDbDefinitionTest, StoredNameBeforeTheNameIsKept) {
  // Reading the name normally supplies the stored name as well, as for Lines below. A stored name
  // that was read earlier must not be overwritten by it.
  const XiHandle<FakeTable> table = ReadTable({defs.Name(2207, "ORD"), defs.Name(2011, "Orders")});
  EXPECT_EQ(table->GetStoredName(), "ORD");
  EXPECT_EQ(ReadTable({defs.Name(2011, "Lines")})->GetStoredName(), "Lines");
}

// Both tables are read outside a database definition, so the check applies. B is left with an
// empty stored name, not with its own name, and the list keeps the entry made by A.
TEST_F(XiDbDefinitionTest, TableStoredNamesAreUniqueOutsideModesTwoAndThree) {
  EXPECT_EQ(ReadTable({defs.Name(2011, "A"), defs.Name(2207, "SHARED")})->GetStoredName(), "SHARED");
  EXPECT_EQ(ReadTable({defs.Name(2011, "B"), defs.Name(2207, "SHARED")})->GetStoredName(), "");
  EXPECT_EQ(Entries(sink), (Lines{"101: 2128 SHARED B"}));
  EXPECT_TRUE(XiDbTableImp::IsStoredNameListed("SHARED"));
}

TEST_F(XiDbDefinitionTest, EmptyTableStoredNameIsRefusedOutsideModesTwoAndThree) {
  EXPECT_EQ(ReadTable({defs.Name(2011, "A"), defs.Name(2207, "")})->GetStoredName(), "");
  EXPECT_EQ(Entries(sink), (Lines{"101: 2128  A"}));
}

// ID repeats Id and gives 2042, the second key gives 2039, and Later is still read. That leaves
// two fields, Id and Later, and one key.
TEST_F(XiDbDefinitionTest, RepeatedMembersAreRefusedAndReadingGoesOn) {
  const XiHandle<FakeTable> table =
      ReadTable({defs.Name(2011, "T"), FieldElement(defs, "Id"), FieldElement(defs, "ID"), KeyElement(defs, {"Id"}),
                 KeyElement(defs, {"Id"}), FieldElement(defs, "Later")});
  EXPECT_EQ(Entries(sink), (Lines{"101: 2042 ID", "101: 2039"}));
  EXPECT_EQ(table->GetFieldCount(), 2);
  EXPECT_EQ(table->GetKeyCount(), 1);
  // The refusals go to the reader's error group, not to the table. An error on the table itself
  // would keep it out of a database.
  EXPECT_FALSE(table->GetErrorRef()->HasError());
}

// Keys and indexes share one set of names, and the first to arrive wins. The index takes Primary,
// reported with 2117 but kept, so the key that would get this name is refused with 2043.
TEST_F(XiDbDefinitionTest, KeyAfterAnIndexOfItsNameIsRefused) {
  const XiHandle<FakeTable> table =
      ReadTable({defs.Name(2011, "T"), FieldElement(defs, "Id"),
                 defs.Composite(2030, {defs.Name(2011, "Primary"), defs.Name(2026, "Id")}), KeyElement(defs, {"Id"})});
  EXPECT_EQ(Entries(sink), (Lines{"101: 2117", "101: 2043 Primary"}));
  EXPECT_EQ(table->GetKeyCount(), 0);
  EXPECT_EQ(table->GetIndexCount(), 1);
}

// Without property 2033 there is nothing to refer to, so the key is dropped as a whole while the
// table stays usable.
TEST_F(XiDbDefinitionTest, ForeignKeyWithoutTableIsRefused) {
  const XiHandle<FakeTable> table =
      ReadTable({defs.Name(2011, "T"), FieldElement(defs, "Id"), KeyElement(defs, {"Id"}),
                 defs.Composite(2042, {defs.Name(2011, "Nowhere"), defs.Name(2026, "Id")})});
  EXPECT_EQ(Entries(sink), (Lines{"101: 2091"}));
  EXPECT_EQ(table->GetForeignKeyCount(), 0);
}

// With no factory set, the 2222 element is reported and stepped over with its children, so the
// field behind it is still read.
TEST_F(XiDbDefinitionTest, PostProcessingNeedsAFactory) {
  const XiHandle<FakeTable> table = ReadTable({defs.Name(2011, "T"), defs.Composite(2222, {defs.Name(2011, "x")}),
                                               FieldElement(defs, "Id")});
  EXPECT_EQ(Entries(sink), (Lines{"101: 2182"}));
  EXPECT_EQ(table->GetFieldCount(), 1);
  XiDbTableImp::SetPostProcessingFactory([](XiResNodeReader& reader, XiDbTableImp&, XiExprContextImp*) {
    // The factory is responsible for consuming its element; reading of the table continues from
    // where it leaves the reader.
    xidb::PassOver(reader);
    return XiDbPostChangeProcessing(new XiDbPostChangeProcessingImp());
  });
  EXPECT_TRUE(ReadTable({defs.Composite(2222, {defs.Name(2011, "x")})})->GetPostProcessing());
}

// A second rule turns the single check into a group that holds both in the order read. Looking up
// a rule by name reaches into the group and ignores case, and switching the table's checks off
// disables the group.
TEST_F(XiDbDefinitionTest, TwoIntegrityRulesMakeAGroupInReadingOrder) {
  RegisterIntegrityMaker(2300, [](XiResNodeReader& reader, XiDbTableImp&, XiExprContextImp*) {
    return XiDbIntegrityCheck(new XiDbIntegrityCheckImp(reader.GetName()));
  });
  const XiHandle<FakeTable> table = ReadTable({defs.Name(2300, "First"), defs.Name(2300, "Second")});
  const XiDbIntegrityCheck& check = table->GetIntegrityCheck();
  ASSERT_TRUE(check);
  ASSERT_TRUE(check->IsKindOf(XiDbIntegrityGroupImp::StaticClassId()));
  // The cast is valid because the class id was asserted just above; a table with a single rule
  // need not hold a group.
  const auto* group = static_cast<const XiDbIntegrityGroupImp*>(check.Get());
  ASSERT_EQ(group->Count(), 2);
  EXPECT_EQ(group->At(0)->GetName(), "First");
  EXPECT_EQ(group->At(1)->GetName(), "Second");
  EXPECT_TRUE(table->FindIntegrityCheck("FIRST"));
  table->EnableIntegrityChecks(false);
  EXPECT_FALSE(check->IsEnabled());
}

// An unknown property is reported under 618, the number for unexpected elements, in contrast to
// 602 for a known property with a bad value.
TEST_F(XiDbDefinitionTest, UnknownTablePropertyIsUnexpected) {
  (void)ReadTable({defs.Name(2011, "T"), defs.Name(2999, "odd")});
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(std::string(sink->EntryAt(0)->GetMessage().GetText()).substr(0, 3), "618");
}

// Databases and kinds -----------------------------------------------------------------------

TEST_F(XiDbDefinitionTest, DatabaseDefinitionHoldsItsTablesAndDomains) {
  // Id 2039 is a composite here and defines a domain, while inside a field it is a name that
  // refers to one. Customer comes before Orders, so the foreign key finds its table at once.
  const XiDbDatabase read = ReadDatabase(
      {defs.Name(2011, "Shop"), defs.Text(2171, "3.1"), defs.Bool(2188, false),
       defs.Composite(2039, {defs.Name(2011, "Money"), defs.Keyword(2012, 2137)}),
       Table("Customer", {}), Table("Orders", {ForeignKey("Buyer", "Id", "Customer")})});
  ASSERT_TRUE(read);
  EXPECT_EQ(Entries(sink), Lines{});
  EXPECT_EQ(read->GetName(), "Shop");
  EXPECT_EQ(read->GetVersion(), "3.1");
  EXPECT_FALSE(read->GetTableOption());
  EXPECT_EQ(read->GetTableCount(), 2);
  ASSERT_TRUE(read->FindDomain("money"));
  EXPECT_EQ(read->FindDomain("money")->GetTypeCode(), XiTypeCode::Numeric);
  EXPECT_EQ(read->FindTable("Orders")->GetForeignKeyCount(), 1);
  // The context made its default database first, then registered this one.
  ASSERT_EQ(context->GetDatabaseCount(), 2);
  EXPECT_TRUE(context->DatabaseAt(0)->IsDefaultDatabase());
  EXPECT_EQ(context->DatabaseAt(1).Get(), read.Get());
}

// Orders is read while Customer does not exist yet, so its key waits as pending. Adding Customer
// links it, which empties the pending list and enters the key among those referring to Customer.
TEST_F(XiDbDefinitionTest, ForeignKeyToALaterTableIsLinkedWhenItArrives) {
  const XiDbDatabase read =
      ReadDatabase({defs.Name(2011, "Shop"), Table("Orders", {ForeignKey("Buyer", "Id", "Customer")}),
                    Table("Customer", {})});
  EXPECT_EQ(Entries(sink), Lines{});
  EXPECT_EQ(read->GetPendingCount(), 0);
  EXPECT_EQ(read->FindTable("Customer")->GetReferencingKeyCount(), 1);
  EXPECT_FALSE(read->GetErrorRef()->HasError());
}

// A reference still open at the end of reading becomes an error on the database itself, not an
// entry in the sink, and is then removed from the pending list.
TEST_F(XiDbDefinitionTest, ForeignKeyToAMissingTableIsReportedWhenNotDeferred) {
  const XiDbDatabase read = ReadDatabase({defs.Name(2011, "Shop"), Table("Orders", {ForeignKey("Buyer", "Id", "Ghost")})});
  EXPECT_EQ(ErrorLine(read->GetErrorRef()), "101: 2083 Buyer Ghost");
  EXPECT_EQ(read->GetPendingCount(), 0);
}

TEST_F(XiDbDefinitionTest, DeferredReferencesWaitForTheContext) {
  // This has to be set before reading, since the open references are settled when the database
  // definition ends.
  context->SetDefersReferences(true);
  const XiDbDatabase read = ReadDatabase({defs.Name(2011, "Shop"), Table("Orders", {ForeignKey("Buyer", "Id", "Ghost")})});
  EXPECT_EQ(read->GetPendingCount(), 1);
  EXPECT_FALSE(read->GetErrorRef()->HasError());
}

// Loose has fields but no primary key, so the database reports 2082 and leaves it out; the reading
// continues with Kept.
TEST_F(XiDbDefinitionTest, TableWithoutPrimaryKeyIsNotAdded) {
  const XiDbDatabase read =
      ReadDatabase({defs.Name(2011, "Shop"), defs.Composite(kTableKind, {defs.Name(2011, "Loose"), FieldElement(defs, "Id")}),
                    Table("Kept", {})});
  EXPECT_EQ(Entries(sink), (Lines{"101: 2082"}));
  EXPECT_EQ(read->GetTableCount(), 1);
  EXPECT_TRUE(read->FindTable("Kept"));
}

TEST_F(XiDbDefinitionTest, TableWithAnErrorIsReportedAndNotAdded) {
  const XiHandle<FakeTable> table = MakeTable("Broken", {"Id"}, database.Get());
  // Just the text of this error reaches the sink: the entry below carries the number 101, not 207.
  table->ReportError(207, "broken definition");
  // The node's content does not matter here; the reader supplies the place where the database
  // reports the refusal.
  const XiResource reader = defs.ReaderOn(defs.Name(2011, "x"), XiError(sink.Get()));
  EXPECT_FALSE(database->AddTableFromDefinition(*reader, XiDbTable(table.Get())));
  EXPECT_EQ(Entries(sink), (Lines{"101: broken definition"}));
}

// Table names are compared without regard to case, so ORDERS collides with Orders. The first one
// stays, and Lines after it is still read.
TEST_F(XiDbDefinitionTest, DuplicateTableIsDroppedAndTheRestRead) {
  const XiDbDatabase read = ReadDatabase({defs.Name(2011, "Shop"), Table("Orders", {}), Table("ORDERS", {}),
                                          Table("Lines", {})});
  EXPECT_EQ(read->GetTableCount(), 2);
  EXPECT_EQ(read->FindTable("orders")->GetName(), "Orders");
}

// Outside mode 1 the unregistered kind 2033 is reported and the rest is read. In mode 1 tables are
// passed over altogether: Skipped has the registered kind, yet it is not added either.
TEST_F(XiDbDefinitionTest, UnknownTableKindIsUnexpectedExceptInModeOne) {
  const XiDbDatabase read = ReadDatabase({defs.Name(2011, "Shop"), defs.Composite(2033, {defs.Name(2011, "Driver")}),
                                          Table("Kept", {})});
  ASSERT_EQ(sink->EntryCount(), 1);
  EXPECT_EQ(std::string(sink->EntryAt(0)->GetMessage().GetText()).substr(0, 3), "618");
  EXPECT_EQ(read->GetTableCount(), 1);
  sink->Clear();
  const XiDbDatabase skipping = ReadDatabase({defs.Name(2011, "Shop"), defs.Composite(2033, {defs.Name(2011, "Driver")}),
                                              Table("Skipped", {})}, 1);
  EXPECT_EQ(sink->EntryCount(), 0);
  EXPECT_EQ(skipping->GetTableCount(), 0);
}

// The name passed by the caller becomes the database's name, while the one from the definition
// remains available as the definition name.
TEST_F(XiDbDefinitionTest, NameArgumentReplacesTheDefinedName) {
  const XiResource reader = defs.ReaderOn(defs.Composite(3000, {defs.Name(2011, "Shop")}), XiError(sink.Get()));
  const XiDbDatabase read = MakeDatabase(0, *reader, context.Get(), 0, "Local");
  EXPECT_EQ(read->GetName(), "Local");
  EXPECT_EQ(read->GetDefinitionName(), "Shop");
}

// The constructor registers a single database kind and a single table kind. For others the result
// is an empty handle, so callers have to test it.
TEST_F(XiDbDefinitionTest, UnregisteredKindsMakeNothing) {
  const XiResource reader = defs.ReaderOn(defs.Composite(3000, {}), XiError(sink.Get()));
  for (int32_t kind : {3, 4, 8})
    EXPECT_FALSE(MakeDatabase(kind, *reader, context.Get(), 0, ""));
  const XiResource tableReader = defs.ReaderOn(defs.Composite(2033, {}), XiError(sink.Get()));
  EXPECT_FALSE(database->MakeTable(*tableReader, context.Get(), false));
}

// The same unresolved key either stays as one pending entry or, when reporting is asked for,
// becomes an error and leaves the list.
TEST_F(XiDbDefinitionTest, MakeTableReportsUnresolvedReferencesOnlyWhenAsked) {
  for (const bool report : {false, true}) {
    // A new target for each pass, so that the reference left pending by the first does not show up
    // in the second.
    const XiDbDatabase target(new XiDbDatabaseImp());
    const XiResource reader = defs.ReaderOn(Table("Orders", {ForeignKey("Buyer", "Id", "Ghost")}), XiError(sink.Get()));
    const XiDbTable table = target->MakeTable(*reader, context.Get(), report);
    ASSERT_TRUE(table);
    EXPECT_EQ(target->GetTableCount(), 0); // the caller adds the table
    EXPECT_EQ(target->GetPendingCount(), report ? 0 : 1);
    EXPECT_EQ(target->GetErrorRef()->HasError(), report);
    if (report) {
      EXPECT_EQ(ErrorLine(target->GetErrorRef()), "101: 2083 Buyer Ghost");
    }
  }
}

TEST_F(XiDbDefinitionTest, FirstRegistrationOfAKindWins) {
  // Static so that the lambda can count without a capture.
  static int32_t made = 0;
  RegisterDatabaseKind(0, [](XiResNodeReader&, XiDbContextImp*, int32_t, const XiString&) {
    ++made;
    return XiDbDatabase();
  });
  // Kind 0 already has the maker from the constructor. The second one would return an empty handle
  // and raise the counter, so a real database and a count of zero show it was ignored.
  const XiDbDatabase read = ReadDatabase({defs.Name(2011, "Shop")});
  EXPECT_TRUE(read);
  EXPECT_EQ(made, 0);
}

// Both tables ask for SAME. In mode 3 the second is neither reported nor emptied, whereas outside
// modes 2 and 3 it would give 2128 and lose the stored name.
TEST_F(XiDbDefinitionTest, ModeThreeSharesTableStoredNamesToo) {
  const XiDbDatabase read = ReadDatabase(
      {defs.Name(2011, "Old"),
       defs.Composite(kTableKind, {defs.Name(2011, "A"), defs.Name(2207, "SAME"), FieldElement(defs, "Id"), KeyElement(defs, {"Id"})}),
       defs.Composite(kTableKind, {defs.Name(2011, "B"), defs.Name(2207, "SAME"), FieldElement(defs, "Id"), KeyElement(defs, {"Id"})})},
      3);
  EXPECT_EQ(sink->EntryCount(), 0);
  ASSERT_EQ(read->GetTableCount(), 2);
  EXPECT_EQ(read->FindTable("A")->GetStoredName(), "SAME");
  EXPECT_EQ(read->FindTable("B")->GetStoredName(), "SAME");
}

// Mode 2 lifts the uniqueness of stored names in the same way, and the database remembers that it
// was read in this mode.
TEST_F(XiDbDefinitionTest, ModesTwoAndThreeShareStoredNames) {
  const XiDbDatabase read = ReadDatabase(
      {defs.Name(2011, "Old"),
       defs.Composite(kTableKind, {defs.Name(2011, "A"), defs.Name(2207, "SAME"), FieldElement(defs, "Id"), KeyElement(defs, {"Id"})}),
       defs.Composite(kTableKind, {defs.Name(2011, "B"), defs.Name(2207, "SAME"), FieldElement(defs, "Id"), KeyElement(defs, {"Id"})})},
      2);
  EXPECT_EQ(sink->EntryCount(), 0);
  EXPECT_TRUE(read->IsDefinitionModeTwo());
  EXPECT_EQ(read->FindTable("B")->GetStoredName(), "SAME");
}

} // namespace

}  // namespace xidbdefinitiontest
