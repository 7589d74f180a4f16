// The conversion found by comparing two schema databases built from project
// text: field, key and table entries in their order, and the report worded as
// the analysis window shows it; a SQL Server database told to leave the
// server's foreign keys alone compares none.
#include "client/browser/application/XiBrSchemaConversion.h"
#include "client/browser/application/tests/ApplicationTestSupport.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbKinds.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "script/XiResClassDef.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace XiBrSchemaComparisonTest {

namespace {

using apptest::ApplicationFixture;

//! A table element: its name, fields (name and type keyword) and a primary key over the first.
struct TableShape {
  const char* name;
  // Must hold at least one field, since Schema takes the front one for the primary key without a
  // check.
  std::vector<std::pair<const char*, int32_t>> fields;
  std::vector<std::pair<const char*, const char*>> indexes = {}; //!< name and its one field
  // Null leaves the element out, which makes the shape an ordinary table.
  const char* statement = nullptr; //!< the creation statement of a view
  //! Foreign keys: name, referenced table and the one field of this table.
  std::vector<std::array<const char*, 3>> foreignKeys = {};
};

// One comparison: the shapes before, the shapes after and the exact report, where an empty report
// means that no difference was found.
struct ComparisonCase {
  const char* name;
  std::vector<TableShape> old;
  std::vector<TableShape> current;
  const char* report;
};

// Tables and fields pair up by name, not by position: Id, B against Id, A, B reports only A as
// added, although B has moved from second to third place. Whole tables are added first, then
// converted, then dropped. In the last case the key ToP moves from P to Q, and by that order Q
// exists before C's key refers to it and P goes only after C has been converted.
const ComparisonCase kCases[] = {
    {"IdenticalSchemasGiveNoEntries", {{"T", {{"Id", 2002}, {"A", 2009}}}}, {{"T", {{"Id", 2002}, {"A", 2009}}}}, ""},
    {"AConvertibleTypeChangeConvertsTheField",
     {{"T", {{"Id", 2002}, {"A", 2002}}}},
     {{"T", {{"Id", 2002}, {"A", 2004}}}},
     "\nConversions for table 'T':\nConverting data type for field 'A'.\n"},
    {"AFieldInsertedInTheMiddleIsOneAdd",
     {{"T", {{"Id", 2002}, {"B", 2009}}}},
     {{"T", {{"Id", 2002}, {"A", 2009}, {"B", 2009}}}},
     "\nConversions for table 'T':\nAdding field 'A'.\n"},
    {"AFieldGoneIsDropped",
     {{"T", {{"Id", 2002}, {"A", 2009}, {"B", 2009}}}},
     {{"T", {{"Id", 2002}, {"B", 2009}}}},
     "\nConversions for table 'T':\nDropping field 'A'.\n"},
    {"TablesWithoutCounterpartsAreAddedThenDropped",
     {{"Old", {{"Id", 2002}}}, {"T", {{"Id", 2002}}}},
     {{"T", {{"Id", 2002}}}, {"New", {{"Id", 2002}}}},
     "\nAdding table 'New'.\n\nDropping table 'Old'.\n"},
    {"TableNamesMatchWithoutRegardToCase", {{"t", {{"Id", 2002}}}}, {{"T", {{"Id", 2002}}}}, ""},
    {"ADifferentViewStatementRecreatesTheViewAndComparesNothingElse",
     {{"V", {{"Id", 2002}}, {}, "select 1"}},
     {{"V", {{"Id", 2002}, {"X", 2009}}, {}, "select 2"}},
     "\nConversions for table 'V':\nRecreating view 'V'.\n"},
    {"ViewStatementsCompareWithoutRegardToCase", {{"V", {{"Id", 2002}}, {}, "select 1"}},
     {{"V", {{"Id", 2002}}, {}, "SELECT 1"}}, ""},
    {"AForeignKeyToAnotherTableChanges",
     {{"P", {{"Id", 2002}}}, {"C", {{"Id", 2002}, {"PId", 2002}}, {}, nullptr, {{"ToP", "P", "PId"}}}},
     {{"Q", {{"Id", 2002}}}, {"C", {{"Id", 2002}, {"PId", 2002}}, {}, nullptr, {{"ToP", "Q", "PId"}}}},
     "\nAdding table 'Q'.\n\nConversions for table 'C':\nForeign key definition changed for 'ToP'.\n\nDropping "
     "table 'P'.\n"},
};

class SchemaFixture : public ApplicationFixture {
protected:
  //! A schema-only database of the tables and the kind, from the project's "DatabaseSchema" resource of the name.
  XiDbDatabase Schema(const char* name, const std::vector<TableShape>& tables, int32_t kind = 1) {
    dbtest::Definitions& defs = project->definitions;
    // The name also serves as the version text, so "Before" and "After" differ in version in each
    // comparison. The cases that expect an empty report thus show that a version alone is no
    // difference.
    std::vector<XiResNode> children = {defs.Name(2011, name), defs.Text(XiDbDatabaseImp::kVersionId, name)};
    for (const TableShape& table : tables) {
      std::vector<XiResNode> members = {defs.Name(2011, table.name)};
      for (const auto& [field, type] : table.fields)
        members.push_back(dbtest::FieldElement(defs, field, type));
      // The key follows the first field, so a case that renames or replaces that field changes the
      // key and its index along with it.
      members.push_back(dbtest::KeyElement(defs, {table.fields.front().first}));
      for (const auto& [index, field] : table.indexes)
        members.push_back(defs.Composite(XiDbTableImp::kIndexId, {defs.Name(XiDbIndexImp::kNameId, index),
                                                                  defs.Name(XiDbIndexImp::kFieldId, field)}));
      for (const auto& [key, referenced, field] : table.foreignKeys)
        members.push_back(defs.Composite(XiDbTableImp::kForeignKeyId,
                                         {defs.Name(XiDbForeignKeyImp::kNameId, key),
                                          defs.Name(XiDbForeignKeyImp::kTableId, referenced),
                                          defs.Name(XiDbForeignKeyImp::kFieldId, field)}));
      // A shape without a statement gets no such element at all, rather than an empty text.
      if (table.statement)
        members.push_back(defs.Text(XiDbTableImp::kCreationStatementId, table.statement));
      children.push_back(defs.Composite(2033, members));
    }
    // The resource has to be in the project before the next statement asks for it by the same name
    // and kind.
    project->Put(name, defs.Composite(3000, children));
    XiResource reader = project->GetResource(XiString(name), XiBrSchemaConversion::kSchemaKind,
                                             XiString(XiBrSchemaConversion::kSchemaKindName), true);
    // An ASSERT cannot be used in a function that returns a value. A failed read is therefore only
    // recorded here, and an empty handle goes back instead of a dereferenced empty reader.
    EXPECT_TRUE(reader);
    return reader ? MakeDatabase(kind, *reader, application.GetContext().Get(), XiBrSchemaConversion::kSchemaOnlyMode,
                                 XiString())
                  : XiDbDatabase();
  }
};

class XiBrSchemaComparisonTest : public SchemaFixture, public ::testing::WithParamInterface<ComparisonCase> {};

TEST_P(XiBrSchemaComparisonTest, TheReportTellsEveryDifference) {
  const XiDbDatabase old = Schema("Before", GetParam().old);
  const XiDbDatabase current = Schema("After", GetParam().current);
  // Both handles are dereferenced next, so an empty one has to end the test here.
  ASSERT_TRUE(old && current);
  // The old schema comes first; with the arguments exchanged, added fields and tables would be
  // reported as dropped ones and the reverse. The right side is made a string so that the texts
  // are compared, not their addresses.
  EXPECT_EQ(XiBrSchemaConversion::Analyze(*old, *current).GetText(), std::string(GetParam().report));
}

// Each case's name ends up in the test name, so a single case can be run with a filter, for
// example on AFieldGoneIsDropped.
INSTANTIATE_TEST_SUITE_P(Schemas, XiBrSchemaComparisonTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ComparisonCase>& info) { return info.param.name; });

//! The current schema an ODBC database whose dialect is preset.
class XiBrSchemaSqlServerTest : public SchemaFixture {
protected:
  void SetUp() override {
    SchemaFixture::SetUp();
    // The table of kinds is shared by the whole process, and an earlier test may have registered
    // this kind already; the look-up keeps it from being registered twice.
    if (!FindDatabaseKind(XiDbODBCDatabaseImp::kKind))
      XiDbODBCDatabaseImp::RegisterKind();
  }
};

TEST_F(XiBrSchemaSqlServerTest, ASqlServerDatabaseToldToIgnoreTheServersForeignKeysLeavesThemOut) {
  // The old schema uses the default kind; only the current one is an ODBC database, and its
  // dialect and flag alone decide the outcome below.
  const XiDbDatabase before = Schema(
      "Before", {{"P", {{"Id", 2002}}}, {"C", {{"Id", 2002}, {"PId", 2002}}, {}, nullptr, {{"ToP", "P", "PId"}}}});
  const XiDbDatabase after =
      Schema("After", {{"Q", {{"Id", 2002}}}, {"C", {{"Id", 2002}, {"PId", 2002}}, {}, nullptr, {{"ToP", "Q", "PId"}}}},
             XiDbODBCDatabaseImp::kKind);
  // The kind is verified before the cast below, which would otherwise treat a foreign object as an
  // ODBC database.
  ASSERT_TRUE(before && after && after->IsKindOf(XiDbODBCDatabaseImp::StaticClassId()));
  XiDbODBCDatabaseImp& server = static_cast<XiDbODBCDatabaseImp&>(*after);
  // The same text that the foreign key case in kCases expects, which makes it the result of an
  // ordinary comparison.
  const std::string changed = "\nAdding table 'Q'.\n\nConversions for table 'C':\nForeign key definition changed for "
                              "'ToP'.\n\nDropping table 'P'.\n";
  // The three analyses use the same pair of databases and differ only in dialect and flag, so a
  // changed report can come from nothing else.
  server.SetDialect(kOdbcSqlServer);
  EXPECT_EQ(XiBrSchemaConversion::Analyze(*before, *after).GetText(), changed) << "the flag is clear";
  server.SetOpenOptionB(true); // as the open action hands it over
  // The key was C's only difference, so the whole section for table C disappears and not just its
  // one line.
  EXPECT_EQ(XiBrSchemaConversion::Analyze(*before, *after).GetText(), std::string("\nAdding table 'Q'.\n\nDropping table 'P'.\n"));
  // The flag stays set from above. That the key change returns shows that both conditions are
  // needed: the SQL Server dialect and the flag.
  server.SetDialect(kOdbcMySql);
  EXPECT_EQ(XiBrSchemaConversion::Analyze(*before, *after).GetText(), changed) << "only SQL Server leaves them out";
}

// Adds nothing to SchemaFixture; it gives the plain test that needs neither the message catalogue
// nor name resolution a suite of its own.
class XiBrSchemaComparisonEntriesTest : public SchemaFixture {};

//! Catalogue texts "<number> <name>" of the conversion's messages.
class ConversionTexts : public XiStringTableBase {
public:
  // Tests can look for a number and a name instead of real wording: id 2112 gives "2112 %s", which
  // becomes "2112 A" once the name is filled in. An id outside the list gives an empty string.
  XiString Lookup(int32_t id) override {
    for (int32_t known : {2102, 2103, 2104, 2105, 2106, 2107, 2108, 2109, 2110, 2111, 2112, 2207})
      if (id == known)
        return XiString((std::to_string(id) + " %s").c_str());
    return XiString();
  }
};

//! A definition's table renames (old, new) and recreations (old, nullptr), read from project text.
class XiBrSchemaRenameTest : public SchemaFixture {
protected:
  // The base fixture is set up first. The catalogue takes ownership of the texts, and the makers
  // and the resolver must be in place before a test reads a definition that contains expressions.
  void SetUp() override {
    SchemaFixture::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<ConversionTexts>());
    InstallExprNodeMakers(); // as the program has them, so that initial values bind and become literals
    XiResExprParserImp::InstallAsNameResolver();
    XiResScriptClassDefImp::Install(); // row objects show their fields as members, as the program has them
  }
  void TearDown() override {
    // The resolver maker is a process-wide setting made in SetUp; it is taken back before the base
    // fixture goes, so that later tests do not find it installed.
    SetNameResolverMaker(nullptr);
    SchemaFixture::TearDown();
  }
  // Writes the pairs as a definition for the schema "Before", reads it back through the project
  // and returns the renames found. A pair with a null second name becomes a recreate element
  // instead of a rename. As an argument of Report it runs before the schemas there are built.
  std::vector<XiBrTableRename> Renames(std::vector<std::pair<const char*, const char*>> entries) {
    dbtest::Definitions& defs = project->definitions;
    std::vector<XiResNode> children = {defs.Name(XiBrSchemaConversion::kSchemaNameId, "Before")};
    for (const auto& [from, to] : entries)
      children.push_back(to ? defs.Composite(XiBrSchemaConversion::kTableRenameId,
                                             {defs.Name(XiBrSchemaConversion::kOldNameId, from),
                                              defs.Name(XiBrSchemaConversion::kNewNameId, to)})
                            : defs.Name(XiBrSchemaConversion::kRecreateId, from));
    project->Put("Conversions", defs.Composite(XiBrSchemaConversion::kConversionKind,
                                               {defs.Composite(XiBrSchemaConversion::kDefinitionId, children)}));
    XiResource reader = project->GetResource(XiString("Conversions"), XiBrSchemaConversion::kConversionKind,
                                             XiString(XiBrSchemaConversion::kConversionKindName), true);
    EXPECT_TRUE(reader);
    // Reading fills definitions_; the query below has to use the schema name that was written into
    // the definition above.
    definitions_.ReadDefinitions(reader);
    return definitions_.RenamesOf(XiString("Before"));
  }
  // Runs one comparison from shapes to text. Conflicts between renames go to conflicts_, while a
  // table that a rename names in vain is reported to the application's collected errors, so tests
  // look in one place or the other.
  std::string Report(const std::vector<TableShape>& old, const std::vector<TableShape>& current,
                     const std::vector<XiBrTableRename>& renames) {
    const XiDbDatabase before = Schema("Before", old);
    const XiDbDatabase after = Schema("After", current);
    XiDbConversionImp conversion;
    XiBrSchemaConversion::Prepare(*before, *after, conversion, renames, XiError(conflicts_.Get()));
    // The text is copied out while the conversion and both databases still live; all three end
    // with this function.
    return XiBrSchemaConversion::ReportText(conversion).GetText();
  }
  // The messages in the order they were added; EXPECT_TRUE on its empty() is how a test states
  // that no renames clashed.
  std::vector<std::string> Conflicts() const {
    std::vector<std::string> lines;
    for (int32_t index = 0; index < conflicts_->EntryCount(); ++index)
      lines.emplace_back(conflicts_->EntryAt(index)->GetMessage().GetText());
    return lines;
  }

  XiBrSchemaConversion definitions_;
  XiErrorGroup conflicts_{new XiErrorGroupImp(0)};
};

//! Table definitions of the definition: field renames and added fields (with a constant expression).
class XiBrSchemaTableDefinitionTest : public XiBrSchemaRenameTest {
protected:
  // An added field and the expression for its initial value; an empty expression means that the
  // field has none.
  struct Added {
    const char* field;
    XiExpr initial;
  };
  // Turns field renames and added fields into elements of one table definition and leaves reading
  // and comparing to ReportWithMembers. The table's name goes in first.
  std::string ReportWith(const std::vector<TableShape>& old, const std::vector<TableShape>& current,
                         const char* table, std::vector<std::pair<const char*, const char*>> renames,
                         std::vector<Added> added) {
    dbtest::Definitions& defs = project->definitions;
    std::vector<XiResNode> members = {defs.Name(XiBrSchemaConversion::kTableNameId, table)};
    for (const auto& [from, to] : renames)
      members.push_back(defs.Composite(XiBrSchemaConversion::kFieldRenameId,
                                       {defs.Name(XiBrSchemaConversion::kOldNameId, from),
                                        defs.Name(XiBrSchemaConversion::kNewNameId, to)}));
    for (const Added& field : added) {
      // An added field is named by the same element id as the table itself; what the name belongs
      // to follows from the enclosing element.
      std::vector<XiResNode> children = {defs.Name(XiBrSchemaConversion::kTableNameId, field.field)};
      if (field.initial)
        children.push_back(Expression(XiBrSchemaConversion::kInitialValueId, field.initial));
      members.push_back(defs.Composite(XiBrSchemaConversion::kAddedFieldId, children));
    }
    return ReportWithMembers(old, current, std::move(members));
  }
  // Wraps an expression tree in a node of the given id. The node may refuse the expression, and
  // that would otherwise surface only later as a missing value in a report.
  XiResNode Expression(int32_t id, const XiExpr& expression) {
    XiResNode node = XiResNodeImp::Create(project->definitions.Def(id, XiResKind::Expression), 0, false);
    EXPECT_TRUE(node->SetExpression(expression));
    return node;
  }
  //! The table element's members, its name first, in one definition of the schema "Before".
  std::string ReportWithMembers(const std::vector<TableShape>& old, const std::vector<TableShape>& current,
                                std::vector<XiResNode> members) {
    // Unlike Report, this function leaves both databases and the conversion in members, so a test
    // can go on to inspect steps, rows and errors after it has compared the text.
    dbtest::Definitions& defs = project->definitions;
    project->Put("Conversions",
                 defs.Composite(XiBrSchemaConversion::kConversionKind,
                                {defs.Composite(XiBrSchemaConversion::kDefinitionId,
                                                {defs.Name(XiBrSchemaConversion::kSchemaNameId, "Before"),
                                                 defs.Composite(XiBrSchemaConversion::kTableId, members)})}));
    XiResource reader = project->GetResource(XiString("Conversions"), XiBrSchemaConversion::kConversionKind,
                                             XiString(XiBrSchemaConversion::kConversionKindName), true);
    EXPECT_TRUE(reader);
    definitions_.ReadDefinitions(reader);
    before_ = Schema("Before", old);
    after_ = Schema("After", current);
    // No table renames are passed here; what the definition says about the table arrives through
    // the last argument, looked up by the old schema's name.
    XiBrSchemaConversion::Prepare(*before_, *after_, conversion_, {}, XiError(conflicts_.Get()),
                                  definitions_.TablesOf(XiString("Before")));
    return XiBrSchemaConversion::ReportText(conversion_).GetText();
  }
  //! The codes and messages reported to the definition reader's error object.
  std::vector<std::pair<int32_t, std::string>> Reported() const {
    std::vector<std::pair<int32_t, std::string>> lines;
    const XiErrorGroup& reported = application.GetCollectedErrors();
    for (int32_t index = 0; index < reported->EntryCount(); ++index)
      lines.emplace_back(reported->EntryAt(index)->GetCode(), reported->EntryAt(index)->GetMessage().GetText());
    return lines;
  }

  XiDbDatabase before_;
  XiDbDatabase after_;
  // Declared after the databases and so destroyed before them, which matters because its entries
  // refer to fields of the old tables.
  XiDbConversionImp conversion_;
};

TEST_F(XiBrSchemaTableDefinitionTest, AFieldRenameIsOneEntryAndKeysOverItAreComparedUnderItsNewName) {
  // The key is over the first field: over a before, over b after.
  EXPECT_EQ(ReportWith({{"T", {{"a", 2002}, {"Id", 2002}}}}, {{"T", {{"b", 2002}, {"Id", 2002}}}}, "T", {{"a", "b"}}, {}),
            "\nConversions for table 'T':\nRenaming field 'a' to 'b'.\n");
  EXPECT_TRUE(Conflicts().empty());
}

TEST_F(XiBrSchemaTableDefinitionTest, WithoutTheRenameTheFieldIsDroppedAndAddedAndTheKeyChanges) {
  // The same shapes as in the test above, without the rename. One new name now costs four entries,
  // and within a table the drop comes before the add, whereas whole tables without a counterpart
  // are added first.
  EXPECT_EQ(Report({{"T", {{"a", 2002}, {"Id", 2002}}}}, {{"T", {{"b", 2002}, {"Id", 2002}}}}, {}),
            "\nConversions for table 'T':\nDropping field 'a'.\nAdding field 'b'.\nKey definition changed for "
            "'Primary'.\nIndex definition changed for 'Primary'.\n")
      << "the key's index changes with it";
}

TEST_F(XiBrSchemaTableDefinitionTest, AnAddedFieldCarriesTheValueItsExpressionGaveWhenRead) {
  // The value is given as the tree 1 + 1 and not as a literal. The report's '2' therefore proves
  // that the expression was evaluated and not just printed.
  const XiExpr one = XiExprValueImp::Make(XiValue::InitFromLong(1));
  const XiExpr sum = XiExprBinaryImp::Make(XiExprOperator::Add, one, XiExprValueImp::Make(XiValue::InitFromLong(1)));
  EXPECT_EQ(ReportWith({{"T", {{"Id", 2002}}}}, {{"T", {{"Id", 2002}, {"X", 2002}}}}, "T", {}, {{"X", sum}}),
            "\nConversions for table 'T':\nAdding field 'X' with initial value '2'.\n");
}

// The old side of this rename exists and the new side does not: Id is in both tables, Gone in
// neither.
TEST_F(XiBrSchemaTableDefinitionTest, AFieldRenameOfAFieldThatIsNotThereIsReported) {
  (void)ReportWith({{"T", {{"Id", 2002}}}}, {{"T", {{"Id", 2002}}}}, "T", {{"Id", "Gone"}}, {});
  const XiErrorGroup& reported = application.GetCollectedErrors();
  // Ends the test if nothing was reported, since entry 0 is read next.
  ASSERT_EQ(reported->EntryCount(), 1);
  EXPECT_EQ(reported->EntryAt(0)->GetCode(), 206);
}

TEST_F(XiBrSchemaRenameTest, ARenamedTableWithoutOtherChangesKeepsItsRenameEntry) {
  // Apart from the name the tables are equal, so the rename stands alone and no conversion section
  // is opened.
  EXPECT_EQ(Report({{"A", {{"Id", 2002}}}}, {{"B", {{"Id", 2002}}}}, Renames({{"A", "B"}})),
            "\nRenaming table 'A' to 'B'.\n");
  EXPECT_TRUE(Conflicts().empty());
}

TEST_F(XiBrSchemaRenameTest, ARenamedTableWithAChangedFieldBecomesOneConvertEntry) {
  // With a changed field the rename moves into the conversion as its first line, and the section
  // is headed by the old name.
  EXPECT_EQ(Report({{"A", {{"Id", 2002}}}}, {{"B", {{"Id", 2002}, {"X", 2009}}}}, Renames({{"A", "B"}})),
            "\nConversions for table 'A':\nRename to 'B'.\nAdding field 'X'.\n");
}

TEST_F(XiBrSchemaRenameTest, TwoRenamesThatResolveToOnePairReportTheConflictAndKeepOneEntry) {
  // Followed forwards, A becomes B and B becomes D; followed backwards, D comes from B and B from
  // A. Both renames thus arrive at the pair A and D, of which one entry is kept while the second
  // is reported as a conflict.
  EXPECT_EQ(Report({{"A", {{"Id", 2002}}}}, {{"D", {{"Id", 2002}}}}, Renames({{"A", "B"}, {"B", "D"}})),
            "\nRenaming table 'A' to 'D'.\n");
  EXPECT_EQ(Conflicts(), std::vector<std::string>{"2112 A"});
}

TEST_F(XiBrSchemaRenameTest, AForeignKeyToARenamedTableStillRefersToItsTable) {
  // ToP refers to P before and to Q after, which without the rename counts as a changed key. The
  // rename makes P and Q the same table, so C has no difference and does not appear.
  EXPECT_EQ(Report({{"P", {{"Id", 2002}}}, {"C", {{"Id", 2002}, {"PId", 2002}}, {}, nullptr, {{"ToP", "P", "PId"}}}},
                   {{"Q", {{"Id", 2002}}}, {"C", {{"Id", 2002}, {"PId", 2002}}, {}, nullptr, {{"ToP", "Q", "PId"}}}},
                   Renames({{"P", "Q"}})),
            "\nRenaming table 'P' to 'Q'.\n");
}

TEST_F(XiBrSchemaRenameTest, ATableToRecreateIsDroppedAndAddedAnew) {
  // The drop comes before the add here, the reverse of unrelated tables, because both entries
  // concern the same name R. The two shapes are equal, so only the recreate element causes the
  // entries.
  EXPECT_EQ(Report({{"R", {{"Id", 2002}}}}, {{"R", {{"Id", 2002}}}}, Renames({{"R", nullptr}})),
            "\nDropping table 'R'.\n\nAdding table 'R'.\n");
}

TEST_F(XiBrSchemaRenameTest, ARenameOfATableThatIsNotThereIsReportedAtItsElement) {
  EXPECT_EQ(Report({{"A", {{"Id", 2002}}}}, {{"A", {{"Id", 2002}}}}, Renames({{"Gone", "A"}})),
            "\nAdding table 'A'.\n\nDropping table 'A'.\n")
      << "the current A continues the old Gone, which is not there";
  const XiErrorGroup& reported = application.GetCollectedErrors();
  ASSERT_EQ(reported->EntryCount(), 1) << "to the definition reader's error object";
  EXPECT_EQ(reported->EntryAt(0)->GetCode(), 206);
  // Searches for the part that the test catalogue produces, which leaves room for other text
  // around it in the message.
  EXPECT_NE(std::string(reported->EntryAt(0)->GetMessage().GetText()).find("2102 Gone"), std::string::npos);
}

TEST_F(XiBrSchemaComparisonEntriesTest, ATypeTheValueConversionRefusesIsADropAndAnAdd) {
  // Field A keeps its name and changes only its type, from 2218 to 2006, a pair the conversion
  // does not accept. Compare the case in kCases where 2002 becomes 2004 and one converting entry
  // is enough.
  const XiDbDatabase old = Schema("Before", {{"T", {{"Id", 2002}, {"A", 2218}}}});
  const XiDbDatabase current = Schema("After", {{"T", {{"Id", 2002}, {"A", 2006}}}});
  XiDbConversionImp conversion;
  XiBrSchemaConversion::Prepare(*old, *current, conversion);
  // Steps and fields are indexed below, so both sizes are asserted and not merely expected.
  ASSERT_EQ(conversion.GetSteps().size(), 1u);
  const XiDbCvtTableImp& step = conversion.GetSteps()[0];
  ASSERT_EQ(step.fields.size(), 2u) << XiBrSchemaConversion::ReportText(conversion).GetText();
  // Kind 1 is the drop and kind 2 the add, in the order in which the report lists them.
  EXPECT_EQ(step.fields[0].kind, 1);
  EXPECT_EQ(step.fields[1].kind, 2);
  // Compares object identity: the dropped entry must point at the old table's own field, not at an
  // equal copy.
  EXPECT_EQ(step.fields[0].source.Get(), old->FindTable(XiString("T"))->FindField(XiString("A")).Get());
  EXPECT_TRUE(step.oldRow && step.newRow) << "a convert entry carries a row over each table";
}

//! A database that runs SQL statements by recording them; the text "fail" fails.
class StatementDatabase : public XiDbDatabaseImp {
public:
  // The text is recorded before its outcome is decided, so a failing statement also appears in the
  // list of those run.
  bool ExecuteStatement(const XiString& text) override {
    run.emplace_back(text.GetText());
    return run.back() != "fail";
  }
  std::vector<std::string> run;
};

//! Converted, changed and renamed elements of a table definition.
class XiBrSchemaTableItemsTest : public XiBrSchemaTableDefinitionTest {
protected:
  // Serves for field names as well as table names, since both use the same element id.
  XiResNode TableName(const char* name) {
    return project->definitions.Name(XiBrSchemaConversion::kTableNameId, name);
  }
  // The id decides what is renamed, an index, a key or a foreign key; the old and new name
  // elements are the same for each.
  XiResNode Rename(int32_t id, const char* from, const char* to) {
    dbtest::Definitions& defs = project->definitions;
    return defs.Composite(id, {defs.Name(XiBrSchemaConversion::kOldNameId, from),
                               defs.Name(XiBrSchemaConversion::kNewNameId, to)});
  }
  // A field whose new value is computed by an expression, in contrast to an added field with its
  // initial value.
  XiResNode Converted(const char* field, const XiExpr& expression) {
    return project->definitions.Composite(XiBrSchemaConversion::kConvertedFieldId,
                                          {TableName(field), Expression(XiBrSchemaConversion::kExpressionId, expression)});
  }
  //! A changed field with its statements in groups.
  XiResNode Changed(const char* field, std::vector<std::vector<const char*>> groups) {
    dbtest::Definitions& defs = project->definitions;
    std::vector<XiResNode> list;
    // Groups and the texts within them keep their order, which the test of the changed field
    // relies on when it expects s1 to s4 in sequence.
    for (const auto& group : groups) {
      std::vector<XiResNode> texts;
      for (const char* text : group)
        texts.push_back(defs.Text(XiBrSchemaConversion::kStatementId, text));
      list.push_back(defs.Composite(XiBrSchemaConversion::kStatementGroupId, texts));
    }
    return defs.Composite(XiBrSchemaConversion::kChangedFieldId,
                          {defs.Name(XiBrSchemaConversion::kChangedFieldNameId, field),
                           defs.Composite(XiBrSchemaConversion::kStatementListId, list)});
  }
  // Builds name + 1 with the name still unbound. Whether it means anything is decided only when
  // the definition is processed, so the same helper serves both for T.A and for a name that leads
  // nowhere.
  static XiExpr PlusOne(const char* name) {
    return XiExprFactory::MakeBinary(XiExprOperator::Add, XiExprFactory::MakeIdentifier(XiString(name)),
                                     XiExprValueImp::Make(XiValue::InitFromLong(1)));
  }
};

TEST_F(XiBrSchemaTableItemsTest, AConvertedFieldReadsTheOldRecordThroughItsExpression) {
  // B is new in the current table, so it gets an add entry first, and the converting entry from
  // the definition follows it.
  EXPECT_EQ(ReportWithMembers({{"T", {{"Id", 2002}, {"A", 2002}}}}, {{"T", {{"Id", 2002}, {"A", 2002}, {"B", 2002}}}},
                              {TableName("T"), Converted("B", PlusOne("T.A"))}),
            "\nConversions for table 'T':\nAdding field 'B'.\nConverting field 'B' using expression 'T . A + 1'.\n")
      << "the old record is the access row named after the old table";
  EXPECT_TRUE(Reported().empty());
  ASSERT_EQ(conversion_.GetSteps().size(), 1u);
  const XiDbCvtTableImp& step = conversion_.GetSteps()[0];
  // The converting entry is the last one, behind the add of the same field.
  const XiDbCvtFieldImp& converted = step.fields.back();
  ASSERT_EQ(converted.kind, 0);
  // The value comes from the expression alone, so the entry names no source field; kind 0 marks it
  // as a conversion.
  EXPECT_FALSE(converted.source);
  ASSERT_TRUE(converted.expression);
  // The driver puts each old record into the entry's old row before it evaluates.
  step.oldRow->ColumnAt(1)->GetVariable()->SetValue(XiValue::InitFromLong(41));
  XiExprContextImp context(1);
  const XiValue result = converted.expression->Evaluate(context);
  ASSERT_TRUE(result);
  // Columns count from 0, so column 1 is A. It was set to 41, and T.A + 1 gives 42 only if the
  // expression reads this very row.
  EXPECT_EQ(result.AsLong(), 42);
}

TEST_F(XiBrSchemaTableItemsTest, AConvertedFieldWhoseExpressionNamesNothingIsReportedAndAddsNoEntry) {
  // Only the conversion is lost; the add of B results from comparing the tables and stays.
  EXPECT_EQ(ReportWithMembers({{"T", {{"Id", 2002}}}}, {{"T", {{"Id", 2002}, {"B", 2002}}}},
                              {TableName("T"), Converted("B", PlusOne("Nowhere"))}),
            "\nConversions for table 'T':\nAdding field 'B'.\n");
  const auto reported = Reported();
  ASSERT_EQ(reported.size(), 1u);
  // A name that cannot be bound inside an expression has a code of its own, 109, whereas a
  // definition element that names a missing item gives 206.
  EXPECT_EQ(reported[0].first, 109);
}

TEST_F(XiBrSchemaTableItemsTest, ChangedFieldStatementsGoToTheFieldsFirstEntryInResourceOrder) {
  (void)ReportWithMembers({{"T", {{"Id", 2002}, {"A", 2002}}}}, {{"T", {{"Id", 2002}, {"A", 2004}}}},
                          {TableName("T"), Changed("A", {{"s1", "s2"}, {"s3", "s4"}}), Changed("Gone", {{"x"}})});
  ASSERT_EQ(conversion_.GetSteps().size(), 1u);
  const std::vector<XiDbCvtFieldImp>& fields = conversion_.GetSteps()[0].fields;
  // A changes type from 2002 to 2004, which makes one entry. The changed field Gone matches no
  // entry and is skipped.
  ASSERT_EQ(fields.size(), 1u) << "a changed field of no entry changes nothing";
  std::vector<std::string> statements;
  for (const XiString& statement : fields[0].statements)
    statements.emplace_back(statement.GetText());
  // The two groups are joined into one flat list; the entry no longer tells where s2 ended one
  // group and s3 began the next.
  EXPECT_EQ(statements, (std::vector<std::string>{"s1", "s2", "s3", "s4"}));
  // Unlike a rename or a converted field that names nothing, the unmatched changed field is not
  // reported either.
  EXPECT_TRUE(Reported().empty());
}

TEST_F(XiBrSchemaTableItemsTest, ExecuteStatementsRunsThemInOrderAndStopsAtTheFirstThatFails) {
  const XiHandle<StatementDatabase> database(new StatementDatabase());
  XiDbCvtFieldImp entry;
  // An empty list gives the same false as a failure, so a true result means that at least one
  // statement ran and none failed.
  EXPECT_FALSE(entry.ExecuteStatements(*database)) << "no statements";
  entry.statements = {XiString("s1"), XiString("s2")};
  EXPECT_TRUE(entry.ExecuteStatements(*database));
  entry.statements = {XiString("s3"), XiString("fail"), XiString("s4")};
  EXPECT_FALSE(entry.ExecuteStatements(*database));
  // The record runs across all three calls: nothing from the first, s1 and s2 from the second,
  // then s3 and the failing text. The missing s4 shows that the run stopped there.
  EXPECT_EQ(database->run, (std::vector<std::string>{"s1", "s2", "s3", "fail"}));
}

TEST_F(XiBrSchemaTableItemsTest, AnIndexRenameReplacesTheDropAndTheAdd) {
  const std::vector<TableShape> old = {{"T", {{"Id", 2002}, {"A", 2002}}, {{"ByA", "A"}}}};
  const std::vector<TableShape> current = {{"T", {{"Id", 2002}, {"A", 2002}}, {{"IxA", "A"}}}};
  // ByA and IxA both cover field A and differ only in name, so once the rename is applied nothing
  // is left to report.
  EXPECT_EQ(ReportWithMembers(old, current, {TableName("T"), Rename(XiBrSchemaConversion::kIndexRenameId, "ByA", "IxA")}),
            "\nConversions for table 'T':\nRenaming index 'ByA' to 'IxA'.\n");
  EXPECT_TRUE(Reported().empty());
}

TEST_F(XiBrSchemaTableItemsTest, WithoutTheRenameTheIndexIsDroppedAndAdded) {
  const std::vector<TableShape> old = {{"T", {{"Id", 2002}, {"A", 2002}}, {{"ByA", "A"}}}};
  const std::vector<TableShape> current = {{"T", {{"Id", 2002}, {"A", 2002}}, {{"IxA", "A"}}}};
  // The definition still names the table but says nothing of the index, so the two names are
  // treated as two separate indexes.
  EXPECT_EQ(ReportWithMembers(old, current, {TableName("T")}),
            "\nConversions for table 'T':\nDropping index 'ByA'.\nAdding index 'IxA'.\n");
}

TEST_F(XiBrSchemaTableItemsTest, AKeyRenameRenamesTheKeyAndItsIndex) {
  // One rename element yields two entries, because the key has an index of the same name. Equal
  // old and new names do not suppress the entries.
  EXPECT_EQ(ReportWithMembers({{"T", {{"Id", 2002}}}}, {{"T", {{"Id", 2002}}}},
                              {TableName("T"), Rename(XiBrSchemaConversion::kKeyRenameId, "Primary", "Primary")}),
            "\nConversions for table 'T':\nRenaming key 'Primary' to 'Primary'.\nRenaming index 'Primary' to "
            "'Primary'.\n");
}

struct MissingRenameCase {
  const char* name;
  int32_t element;
  // Null selects a converted field in place of a rename; to is not used in that case.
  const char* from;
  const char* to;
  // Only a part of the reported text: the catalogue number and the name that was not found.
  const char* message;
};

// The rows differ in which side is missing, and the message number tells them apart: 2106 for the
// old key, 2107 for the new one. The tables have no foreign keys at all, so both names of that row
// are missing, yet one error is expected, and it names the new one, Gone2.
const MissingRenameCase kMissingRenames[] = {
    {"NoOldKey", XiBrSchemaConversion::kKeyRenameId, "Gone", "Primary", "2106 Gone"},
    {"NoNewKey", XiBrSchemaConversion::kKeyRenameId, "Primary", "Gone", "2107 Gone"},
    {"NoOldIndex", XiBrSchemaConversion::kIndexRenameId, "Gone", "ByA", "2108 Gone"},
    {"NoNewIndex", XiBrSchemaConversion::kIndexRenameId, "ByA", "Gone", "2109 Gone"},
    {"NoOldForeignKey", XiBrSchemaConversion::kForeignKeyRenameId, "Gone", "Gone2", "2111 Gone2"},
    {"NoNewConvertedField", XiBrSchemaConversion::kConvertedFieldId, nullptr, nullptr, "2105 Gone"},
};

class XiBrSchemaMissingItemTest : public XiBrSchemaTableItemsTest,
                                  public ::testing::WithParamInterface<MissingRenameCase> {};

TEST_P(XiBrSchemaMissingItemTest, AnItemNamingNothingIsReportedAtItsElementAndAddsNoEntry) {
  const MissingRenameCase& item = GetParam();
  // The same shape stands on both sides, so the comparison itself finds nothing, and any line
  // under the table's heading would have to come from the faulty item.
  const std::vector<TableShape> shape = {{"T", {{"Id", 2002}, {"A", 2002}}, {{"ByA", "A"}}}};
  const XiResNode node = item.from ? Rename(item.element, item.from, item.to) : Converted("Gone", PlusOne("T.A"));
  // The heading appears without a line below it: the table definition alone opens a conversion for
  // T, even when none of its items takes effect.
  EXPECT_EQ(ReportWithMembers(shape, shape, {TableName("T"), node}), "\nConversions for table 'T':\n");
  const auto reported = Reported();
  // Exactly one error for each bad item, asserted first because the checks below read entry 0.
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].first, 206);
  EXPECT_NE(reported[0].second.find(item.message), std::string::npos) << reported[0].second;
}

INSTANTIATE_TEST_SUITE_P(Missing, XiBrSchemaMissingItemTest, ::testing::ValuesIn(kMissingRenames),
                         [](const ::testing::TestParamInfo<MissingRenameCase>& info) { return info.param.name; });

} // namespace

} // namespace XiBrSchemaComparisonTest
