// The import and export definitions of the start: a "DatabaseImport" or
// "DatabaseExport" resource joins the list with its name, kind and elements,
// in the order declared; a resource of another kind is reported and left
// out; the release empties the list.
#include "client/browser/XiDbImportExportDefinition.h"

#include "client/browser/tests/BrowserTestSupport.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using browsertest::ReportLines;

class XiDbImportExportDefinitionTest : public ::testing::Test {
protected:
  void SetUp() override { ReleaseImportExportDefinitions(); }
  void TearDown() override { ReleaseImportExportDefinitions(); }

  //! A resource of the kind with one text element.
  XiResource Resource(int32_t kind) {
    XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp(XiString("Definition"), kind)));
    EXPECT_TRUE(writer.Begin(1065, XiResKind::String));
    EXPECT_TRUE(writer.AddValue(XiValue::InitFromText("customers.txt")));
    return XiResource(new XiResourceImp(writer.GetRoot(), sink));
  }

  XiHandle<ReportLines> sinkImp{new ReportLines()};
  XiError sink{sinkImp.Get()};
};

struct KindCase {
  const char* name;
  int32_t kind;
  bool declared;
  bool import;
};

const KindCase kKindCases[] = {
    {"DatabaseImport", XiDbImportExportDefinition::kImportKind, true, true},
    {"DatabaseExport", XiDbImportExportDefinition::kExportKind, true, false},
    {"WindowIsRefused", 3113, false, false},
    {"NoKindIsRefused", 0, false, false},
};

class XiDbImportExportKindTest : public XiDbImportExportDefinitionTest,
                                 public ::testing::WithParamInterface<KindCase> {};

TEST_P(XiDbImportExportKindTest, OnlyTheTwoKindsAreDeclared) {
  const KindCase& test = GetParam();
  const XiResource resource = Resource(test.kind);
  EXPECT_EQ(DeclareImportExportDefinition(XiString("Customers"), *resource), test.declared);
  if (!test.declared) {
    EXPECT_TRUE(ImportExportDefinitions().empty());
    ASSERT_EQ(sinkImp->lines.size(), 1u);
    EXPECT_EQ(sinkImp->lines[0], "101: The resource Customers is no DatabaseImport or DatabaseExport definition.");
    return;
  }
  EXPECT_TRUE(sinkImp->lines.empty());
  ASSERT_EQ(ImportExportDefinitions().size(), 1u);
  const XiDbImportExportDefinition& definition = ImportExportDefinitions()[0];
  EXPECT_STREQ(definition.name.GetText(), "Customers");
  EXPECT_EQ(definition.kind, test.kind);
  EXPECT_EQ(definition.IsImport(), test.import);
  // The elements stay for the items that are read from them when the definition runs.
  ASSERT_TRUE(definition.tree);
  EXPECT_TRUE(definition.tree->FindChildById(1065));
}

INSTANTIATE_TEST_SUITE_P(Kinds, XiDbImportExportKindTest, ::testing::ValuesIn(kKindCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiDbImportExportDefinitionTest, DefinitionsStayInTheirOrderUntilReleased) {
  ASSERT_TRUE(DeclareImportExportDefinition(XiString("ImportCustomers"), *Resource(2093)));
  ASSERT_TRUE(DeclareImportExportDefinition(XiString("ExportOrders"), *Resource(2193)));
  ASSERT_TRUE(DeclareImportExportDefinition(XiString("ImportCustomers"), *Resource(2093)));
  ASSERT_EQ(ImportExportDefinitions().size(), 3u); // one declared twice is kept twice, as declared
  EXPECT_STREQ(ImportExportDefinitions()[0].name.GetText(), "ImportCustomers");
  EXPECT_STREQ(ImportExportDefinitions()[1].name.GetText(), "ExportOrders");
  EXPECT_STREQ(ImportExportDefinitions()[2].name.GetText(), "ImportCustomers");
  ReleaseImportExportDefinitions();
  EXPECT_TRUE(ImportExportDefinitions().empty());
}

} // namespace
