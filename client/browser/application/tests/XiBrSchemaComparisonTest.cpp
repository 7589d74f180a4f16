// The conversion found by comparing two schema databases built from project
// text: field, key and table entries in their order, and the report worded as
// the analysis window shows it.
#include "client/browser/application/XiBrSchemaConversion.h"
#include "client/browser/application/tests/ApplicationTestSupport.h"
#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "database/model/XiDbKinds.h"
#include "script/XiResExprParser.h"
#include "script/expr/XiExprBinary.h"
#include "script/expr/XiExprStartup.h"
#include "script/expr/XiExprValue.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace XiBrSchemaComparisonTest {

namespace {

using apptest::ApplicationFixture;

//! A table element: its name, fields (name and type keyword) and a primary key over the first.
struct TableShape {
  const char* name;
  std::vector<std::pair<const char*, int32_t>> fields;
};

struct ComparisonCase {
  const char* name;
  std::vector<TableShape> old;
  std::vector<TableShape> current;
  const char* report;
};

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
};

class XiBrSchemaComparisonTest : public ApplicationFixture, public ::testing::WithParamInterface<ComparisonCase> {
protected:
  //! A schema-only database of the tables, from the project's "DatabaseSchema" resource of the name.
  XiDbDatabase Schema(const char* name, const std::vector<TableShape>& tables) {
    dbtest::Definitions& defs = project->definitions;
    std::vector<XiResNode> children = {defs.Name(2011, name), defs.Text(XiDbDatabaseImp::kVersionId, name)};
    for (const TableShape& table : tables) {
      std::vector<XiResNode> members = {defs.Name(2011, table.name)};
      for (const auto& [field, type] : table.fields)
        members.push_back(dbtest::FieldElement(defs, field, type));
      members.push_back(dbtest::KeyElement(defs, {table.fields.front().first}));
      children.push_back(defs.Composite(2033, members));
    }
    project->Put(name, defs.Composite(3000, children));
    XiResource reader = project->GetResource(XiString(name), XiBrSchemaConversion::kSchemaKind,
                                             XiString(XiBrSchemaConversion::kSchemaKindName), true);
    EXPECT_TRUE(reader);
    return reader ? MakeDatabase(1, *reader, application.GetContext().Get(), XiBrSchemaConversion::kSchemaOnlyMode,
                                 XiString())
                  : XiDbDatabase();
  }
};

TEST_P(XiBrSchemaComparisonTest, TheReportTellsEveryDifference) {
  const XiDbDatabase old = Schema("Before", GetParam().old);
  const XiDbDatabase current = Schema("After", GetParam().current);
  ASSERT_TRUE(old && current);
  EXPECT_EQ(XiBrSchemaConversion::Analyze(*old, *current).GetText(), std::string(GetParam().report));
}

INSTANTIATE_TEST_SUITE_P(Schemas, XiBrSchemaComparisonTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<ComparisonCase>& info) { return info.param.name; });

class XiBrSchemaComparisonEntriesTest : public XiBrSchemaComparisonTest {};

//! Catalogue texts "<number> <name>" of the conversion's messages.
class ConversionTexts : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override {
    for (int32_t known : {2102, 2103, 2104, 2105, 2112, 2207})
      if (id == known)
        return XiString((std::to_string(id) + " %s").c_str());
    return XiString();
  }
};

//! A definition's table renames (old, new) and recreations (old, nullptr), read from project text.
class XiBrSchemaRenameTest : public XiBrSchemaComparisonTest {
protected:
  void SetUp() override {
    XiBrSchemaComparisonTest::SetUp();
    XiStringTableList::Catalogue().Add(std::make_unique<ConversionTexts>());
    InstallExprNodeMakers(); // as the program has them, so that initial values bind and become literals
    XiResExprParserImp::InstallAsNameResolver();
  }
  void TearDown() override {
    SetNameResolverMaker(nullptr);
    XiBrSchemaComparisonTest::TearDown();
  }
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
    definitions_.ReadDefinitions(reader);
    return definitions_.RenamesOf(XiString("Before"));
  }
  std::string Report(const std::vector<TableShape>& old, const std::vector<TableShape>& current,
                     const std::vector<XiBrTableRename>& renames) {
    const XiDbDatabase before = Schema("Before", old);
    const XiDbDatabase after = Schema("After", current);
    XiDbConversionImp conversion;
    XiBrSchemaConversion::Prepare(*before, *after, conversion, renames, XiError(conflicts_.Get()));
    return XiBrSchemaConversion::ReportText(conversion).GetText();
  }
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
  struct Added {
    const char* field;
    XiExpr initial;
  };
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
      std::vector<XiResNode> children = {defs.Name(XiBrSchemaConversion::kTableNameId, field.field)};
      if (field.initial) {
        XiResNode node =
            XiResNodeImp::Create(defs.Def(XiBrSchemaConversion::kInitialValueId, XiResKind::Expression), 0, false);
        EXPECT_TRUE(node->SetExpression(field.initial));
        children.push_back(node);
      }
      members.push_back(defs.Composite(XiBrSchemaConversion::kAddedFieldId, children));
    }
    project->Put("Conversions",
                 defs.Composite(XiBrSchemaConversion::kConversionKind,
                                {defs.Composite(XiBrSchemaConversion::kDefinitionId,
                                                {defs.Name(XiBrSchemaConversion::kSchemaNameId, "Before"),
                                                 defs.Composite(XiBrSchemaConversion::kTableId, members)})}));
    XiResource reader = project->GetResource(XiString("Conversions"), XiBrSchemaConversion::kConversionKind,
                                             XiString(XiBrSchemaConversion::kConversionKindName), true);
    EXPECT_TRUE(reader);
    definitions_.ReadDefinitions(reader);
    const XiDbDatabase before = Schema("Before", old);
    const XiDbDatabase after = Schema("After", current);
    XiDbConversionImp conversion;
    XiBrSchemaConversion::Prepare(*before, *after, conversion, {}, XiError(conflicts_.Get()),
                                  definitions_.TablesOf(XiString("Before")));
    return XiBrSchemaConversion::ReportText(conversion).GetText();
  }
};

TEST_F(XiBrSchemaTableDefinitionTest, AFieldRenameIsOneEntryAndKeysOverItAreComparedUnderItsNewName) {
  // The key is over the first field: over a before, over b after.
  EXPECT_EQ(ReportWith({{"T", {{"a", 2002}, {"Id", 2002}}}}, {{"T", {{"b", 2002}, {"Id", 2002}}}}, "T", {{"a", "b"}}, {}),
            "\nConversions for table 'T':\nRenaming field 'a' to 'b'.\n");
  EXPECT_TRUE(Conflicts().empty());
}

TEST_F(XiBrSchemaTableDefinitionTest, WithoutTheRenameTheFieldIsDroppedAndAddedAndTheKeyChanges) {
  EXPECT_EQ(Report({{"T", {{"a", 2002}, {"Id", 2002}}}}, {{"T", {{"b", 2002}, {"Id", 2002}}}}, {}),
            "\nConversions for table 'T':\nDropping field 'a'.\nAdding field 'b'.\nKey definition changed for "
            "'Primary'.\nIndex definition changed for 'Primary'.\n")
      << "the key's index changes with it";
}

TEST_F(XiBrSchemaTableDefinitionTest, AnAddedFieldCarriesTheValueItsExpressionGaveWhenRead) {
  const XiExpr one = XiExprValueImp::Make(XiValue::InitFromLong(1));
  const XiExpr sum = XiExprBinaryImp::Make(XiExprOperator::Add, one, XiExprValueImp::Make(XiValue::InitFromLong(1)));
  EXPECT_EQ(ReportWith({{"T", {{"Id", 2002}}}}, {{"T", {{"Id", 2002}, {"X", 2002}}}}, "T", {}, {{"X", sum}}),
            "\nConversions for table 'T':\nAdding field 'X' with initial value '2'.\n");
}

TEST_F(XiBrSchemaTableDefinitionTest, AFieldRenameOfAFieldThatIsNotThereIsReported) {
  (void)ReportWith({{"T", {{"Id", 2002}}}}, {{"T", {{"Id", 2002}}}}, "T", {{"Id", "Gone"}}, {});
  const XiErrorGroup& reported = application.GetCollectedErrors();
  ASSERT_EQ(reported->EntryCount(), 1);
  EXPECT_EQ(reported->EntryAt(0)->GetCode(), 206);
}

TEST_F(XiBrSchemaRenameTest, ARenamedTableWithoutOtherChangesKeepsItsRenameEntry) {
  EXPECT_EQ(Report({{"A", {{"Id", 2002}}}}, {{"B", {{"Id", 2002}}}}, Renames({{"A", "B"}})),
            "\nRenaming table 'A' to 'B'.\n");
  EXPECT_TRUE(Conflicts().empty());
}

TEST_F(XiBrSchemaRenameTest, ARenamedTableWithAChangedFieldBecomesOneConvertEntry) {
  EXPECT_EQ(Report({{"A", {{"Id", 2002}}}}, {{"B", {{"Id", 2002}, {"X", 2009}}}}, Renames({{"A", "B"}})),
            "\nConversions for table 'A':\nRename to 'B'.\nAdding field 'X'.\n");
}

TEST_F(XiBrSchemaRenameTest, TwoRenamesThatResolveToOnePairReportTheConflictAndKeepOneEntry) {
  EXPECT_EQ(Report({{"A", {{"Id", 2002}}}}, {{"D", {{"Id", 2002}}}}, Renames({{"A", "B"}, {"B", "D"}})),
            "\nRenaming table 'A' to 'D'.\n");
  EXPECT_EQ(Conflicts(), std::vector<std::string>{"2112 A"});
}

TEST_F(XiBrSchemaRenameTest, ATableToRecreateIsDroppedAndAddedAnew) {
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
  EXPECT_NE(std::string(reported->EntryAt(0)->GetMessage().GetText()).find("2102 Gone"), std::string::npos);
}

TEST_F(XiBrSchemaComparisonEntriesTest, ATypeTheValueConversionRefusesIsADropAndAnAdd) {
  const XiDbDatabase old = Schema("Before", {{"T", {{"Id", 2002}, {"A", 2218}}}});
  const XiDbDatabase current = Schema("After", {{"T", {{"Id", 2002}, {"A", 2006}}}});
  XiDbConversionImp conversion;
  XiBrSchemaConversion::Prepare(*old, *current, conversion);
  ASSERT_EQ(conversion.GetSteps().size(), 1u);
  const XiDbCvtTableImp& step = conversion.GetSteps()[0];
  ASSERT_EQ(step.fields.size(), 2u) << XiBrSchemaConversion::ReportText(conversion).GetText();
  EXPECT_EQ(step.fields[0].kind, 1);
  EXPECT_EQ(step.fields[1].kind, 2);
  EXPECT_EQ(step.fields[0].source.Get(), old->FindTable(XiString("T"))->FindField(XiString("A")).Get());
  EXPECT_TRUE(step.oldRow && step.newRow) << "a convert entry carries a row over each table";
}

} // namespace

} // namespace XiBrSchemaComparisonTest
