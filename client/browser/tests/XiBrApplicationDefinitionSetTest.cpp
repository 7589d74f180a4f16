// The definition sets the application's settings name: a binary project made
// here names an export and an import set; the start registers them over the
// project's resources, a definition of a set is built into a resource of its
// own and an export runs from it; a named set the project lacks, or a resource
// of another kind, is shown and ends the start after the sets before it; the
// end of the run clears the sets.
#include "client/app/RegisterAllClasses.h"
#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiDbImportExportDefinition.h"

#include "client/browser/tests/BrowserTestSupport.h"
#include "database/model/tests/DbTestSupport.h"
#include "impexp/XiDbDefinitionSet.h"
#include "impexp/XiDbExport.h"
#include "impexp/XiDbExportItem.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace XiBrApplicationDefinitionSetTest {

namespace {

using browsertest::ReportLines;
using Set = XiDbImportExportDefinitionSet;

constexpr int32_t kStartDefinitionId = 3888;
constexpr int32_t kStringId = 14;
constexpr int32_t kStringNumberId = 3;
constexpr int32_t kStringTextId = 28;
constexpr int32_t kExportTextId = 2079;
constexpr int32_t kExportLineEndId = 2090;

//! The project's messages: an unexpected element and a resource of another kind.
const std::pair<int16_t, const char*> kMessages[] = {{618, "Unexpected %s %s"}, {708, "'%s' is no %s"}};

//! The application over the project made in the test, its shown errors kept as lines.
class SetApplication : public XiBrApplication {
public:
  explicit SetApplication(const XiString& project) {
    projectName = project;
    normalErrorSink = XiError(shown.Get());
  }
  void RequestApplicationEnd() override { ++quits; }
  XiResVariableContextImp* Schema() const { return context.Get(); }

  XiHandle<ReportLines> shown{new ReportLines()};
  int quits = 0;
};

class XiBrApplicationDefinitionSetTest : public browsertest::ControlKindsTest {
protected:
  void SetUp() override {
    browsertest::ControlKindsTest::SetUp();
    ClearDefinitionSets();
    ReleaseImportExportDefinitions();
    RegisterExportKinds();
    ASSERT_TRUE(folder.isValid());
  }
  void TearDown() override {
    ClearDefinitionSets();
    ReleaseImportExportDefinitions();
    browsertest::ControlKindsTest::TearDown();
  }

  std::string Path(const char* name) const { return folder.filePath(name).toStdString(); }

  //! The root of a resource over the elements.
  XiResNode Root(const std::vector<XiResNode>& elements) {
    XiResNode root = XiResNodeImp::Create(defs.Def(1, XiResKind::Composite), 0, true);
    for (const XiResNode& element : elements)
      EXPECT_TRUE(root->AddChild(element, true));
    return root;
  }

  //! An export definition writing its text and a line end.
  XiResNode Definition(const char* name, const char* text) {
    return defs.Composite(Set::kExportId, {defs.Name(Set::kNameId, name), defs.Text(kExportTextId, text),
                                           defs.Composite(kExportLineEndId, {})});
  }

  //! Saves "shop.krb": a string table, the settings naming the sets in their
  //! order, the export set "Exports" of two definitions and the import set
  //! "Imports" of one.
  void MakeProject(const std::vector<const char*>& setNames) {
    const XiErrorGroup making(new XiErrorGroupImp(0));
    const XiResProject project(new XiResProjectImp(XiString(Path("shop.krb").c_str()), making, XiString(),
                                                   XiString(), XiString(), XiString("1"), 1));
    const auto add = [&](const char* name, int32_t type, bool strings, const XiResNode& root) {
      ASSERT_TRUE(project->AddResourceById(XiString(name), XiString(), type, strings, XiString(), XiString()));
      ASSERT_TRUE(project->WriteResource(XiString(name), root, XiString("T1"), false));
    };
    std::vector<XiResNode> strings;
    for (const auto& [number, text] : kMessages)
      strings.push_back(defs.Composite(kStringId, {defs.Short(kStringNumberId, number), defs.Text(kStringTextId, text)}));
    add("Strings", 0, true, Root(strings));
    std::vector<XiResNode> settings;
    for (const char* name : setNames)
      settings.push_back(defs.Name(kStartDefinitionId, name));
    add(XiBrApplication::kApplicationResource, XiBrApplication::kApplicationKind, false,
        Root(settings));
    add("Exports", Set::kExportRootId, false,
        Root({Definition("Orders", "orders"), Definition("Customers", "customers")}));
    add("Imports", Set::kImportRootId, false,
        Root({defs.Composite(Set::kImportId, {defs.Name(Set::kNameId, "Orders")})}));
    ASSERT_TRUE(project->Save());
    ASSERT_EQ(making->EntryCount(), 0) << making->GetMessage().GetText();
  }

  XiString ProjectName() const { return XiString(folder.filePath("shop").toLocal8Bit().constData()); }

  //! What the run of the resource's definition writes to a file of the folder.
  std::string Export(const XiResource& resource, SetApplication& application, const char* definition) {
    const XiHandle<XiDbExportImp> run(new XiDbExportImp(XiDbDatabase(), XiDbImportExportChecker(), *resource,
                                                        XiResVariableContext(application.Schema()),
                                                        XiDbViewList()));
    const XiErrorGroup errors(new XiErrorGroupImp(0));
    run->SetErrorObject(XiError(errors.Get()));
    const std::string file = Path("out.txt");
    EXPECT_TRUE(run->Run(XiString(definition), XiString(file.c_str()), nullptr, 0));
    EXPECT_EQ(errors->EntryCount(), 0);
    EXPECT_EQ(static_cast<XiErrorGroupImp&>(*resource->GetErrorSink()).EntryCount(), 0);
    return dbtest::ReadBytes(QString::fromStdString(file));
  }

  QTemporaryDir folder;
  dbtest::Definitions defs;
  browsertest::SampleFolder sampleFolder; // the working folder and the script layer
};

TEST_F(XiBrApplicationDefinitionSetTest, TheSetsTheSettingsNameAreRegisteredAndTheirDefinitionsBuiltAndRun) {
  MakeProject({"Exports", "Imports"});
  SetApplication application(ProjectName());
  application.Start(nullptr);
  ASSERT_TRUE(application.GetMainProject());
  EXPECT_TRUE(application.Begin());
  EXPECT_EQ(application.quits, 0);
  for (const std::string& line : application.shown->lines)
    ADD_FAILURE() << line;

  // Both resources are declared as definitions of their kinds, in the settings' order.
  std::vector<std::pair<std::string, int32_t>> declared;
  for (const XiDbImportExportDefinition& definition : ImportExportDefinitions())
    declared.emplace_back(definition.name.GetText(), definition.kind);
  EXPECT_EQ(declared, (std::vector<std::pair<std::string, int32_t>>{{"Exports", Set::kExportRootId},
                                                                    {"Imports", Set::kImportRootId}}));

  const Set* set = FindDefinitionSet(XiString("EXPORTS"));
  ASSERT_NE(set, nullptr);
  EXPECT_STREQ(set->name.GetText(), "Exports");
  ASSERT_EQ(set->entries.size(), 2u);
  EXPECT_EQ(set->entries.at("Orders").kind, Set::kExportId);

  const XiResource built = FindDefinitionResource(XiString("exports"), XiString("Customers"), application.Schema());
  ASSERT_TRUE(built);
  const XiResNode& root = built->GetRoot();
  EXPECT_EQ(root->GetDefinition()->GetId(), Set::kExportRootId);
  EXPECT_STREQ(root->GetDefinition()->GetName().GetText(), "DatabaseExport");
  ASSERT_EQ(root->ChildCount(), 1); // the set has no argument
  EXPECT_EQ(root->ChildAt(0)->GetDefinition()->GetId(), Set::kExportId);
  EXPECT_EQ(Export(built, application, "Customers"), "customers\r\n");
  // A second build of the same set is not refused: the first left no mark behind.
  const XiResource again = FindDefinitionResource(XiString("Exports"), XiString("Orders"), application.Schema());
  ASSERT_TRUE(again);
  EXPECT_EQ(Export(again, application, "Orders"), "orders\r\n");
  EXPECT_FALSE(FindDefinitionResource(XiString("Exports"), XiString("orders"), application.Schema()));
  // The import set's definition of the same name is built under its own root.
  const XiResource imported = FindDefinitionResource(XiString("Imports"), XiString("Orders"), application.Schema());
  ASSERT_TRUE(imported);
  EXPECT_EQ(imported->GetRoot()->GetDefinition()->GetId(), Set::kImportRootId);
  EXPECT_STREQ(imported->GetRoot()->GetDefinition()->GetName().GetText(), "DatabaseImport");
  ASSERT_EQ(imported->GetRoot()->ChildCount(), 1);
  EXPECT_EQ(imported->GetRoot()->ChildAt(0)->GetDefinition()->GetId(), Set::kImportId);
  EXPECT_TRUE(application.End());
}

//! A second set the settings name that the start cannot open, and what the shown errors say.
struct RefusedCase {
  const char* name;
  const char* set;
  const char* shown;
};

const RefusedCase kRefusedCases[] = {
    {"AMissingSet", "Missing", "Cannot find resource 'Missing'"},
    {"AResourceOfAnotherKind", "Application", "'Application' is no DatabaseImport or DatabaseExport"},
};

class XiBrApplicationRefusedSetTest : public XiBrApplicationDefinitionSetTest,
                                      public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(XiBrApplicationRefusedSetTest, IsShownAndEndsTheStartAfterTheSetsBeforeIt) {
  MakeProject({"Exports", GetParam().set, "Imports"});
  SetApplication application(ProjectName());
  application.Start(nullptr);
  ASSERT_TRUE(application.GetMainProject());
  EXPECT_FALSE(application.Begin());
  EXPECT_EQ(application.quits, 1);
  bool shown = false;
  for (const std::string& line : application.shown->lines)
    shown = shown || line.find(GetParam().shown) != std::string::npos;
  EXPECT_TRUE(shown) << (application.shown->lines.empty() ? "nothing shown" : application.shown->lines.front());
  // The set named before the refused one is registered; the start ended before the one after it.
  EXPECT_NE(FindDefinitionSet(XiString("Exports")), nullptr);
  EXPECT_EQ(FindDefinitionSet(XiString(GetParam().set)), nullptr);
  EXPECT_EQ(FindDefinitionSet(XiString("Imports")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Sets, XiBrApplicationRefusedSetTest, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrApplicationDefinitionSetTest, TheEndOfTheRunClearsTheSetsTheStartRegistered) {
  MakeProject({"Exports"});
  {
    SetApplication application(ProjectName());
    application.Start(nullptr);
    ASSERT_TRUE(application.Begin());
    ASSERT_NE(FindDefinitionSet(XiString("Exports")), nullptr);
    EXPECT_TRUE(application.End());
  }
  ShutdownBrowserGlobals();
  EXPECT_EQ(FindDefinitionSet(XiString("Exports")), nullptr);
  EXPECT_FALSE(FindDefinitionResource(XiString("Exports"), XiString("Orders"), nullptr));
  // What the end emptied is filled again for the tests that follow.
  RegisterClientClasses();
  RegisterControlKinds();
}

} // namespace

} // namespace XiBrApplicationDefinitionSetTest
