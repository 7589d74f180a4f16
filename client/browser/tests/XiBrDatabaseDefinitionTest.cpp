// Database definitions of the application: the properties and keywords of a
// database element, the choice of the context definition among several,
// and the preparation of the definitions' databases.
#include "client/browser/XiBrDatabaseDefinition.h"

#include "client/browser/XiBrApplication.h"
#include "client/browser/XiBrContext.h"
#include "client/browser/XiBrScope.h"
#include "client/browser/tests/BrowserTestSupport.h"
#include "database/odbc/XiDbODBCDatabase.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace xibrdatabasedefinitiontest {

namespace {

// Database elements are built in memory, read into definitions and compared by field, or added to
// an application's context to see which one it chooses and whether its databases can be prepared.
// This class is the sink that keeps the reported codes, so a test can tell a silent result from a
// reported one. The reading tests need no application, whereas those for choice and preparation
// make a new one, so that definitions do not add up between cases.
class Lines : public XiErrorImp {
public:
  // Lets the base handle the report first and then notes the code as text. The message is not
  // kept, so tests can check how many reports came and with which codes, but not their wording.
  bool Report(int32_t code, const XiString& message) override {
    (void)XiErrorImp::Report(code, message);
    lines.push_back(std::to_string(code));
    return true;
  }
  std::vector<std::string> lines;
};

using Element = browsertest::DatabaseElement;

using Definition = XiBrDatabaseDefinition;

// The element mixes texts, names, keywords and flags, and adds property 4242, which the reader
// must pass over without a report.
TEST(XiBrDatabaseDefinitionTest, ReadsEveryPropertyOfTheElement) {
  // The sink holds this object; the plain pointer is for reading the lines and is valid as long as
  // the sink lives.
  Lines* lines = new Lines();
  const XiError sink(lines);
  Element element;
  element.Name(Definition::kNameId, "Shop")
      .Text(Definition::kFirstTextId, "/data/shop")
      .Text(Definition::kSecondTextId, "user")
      .Text(Definition::kThirdTextId, "secret")
      .Text(Definition::kFourthTextId, "fourth")
      .Keyword(Definition::kKindId, 3628)
      .Keyword(Definition::kDialectId, 3887)
      .Name(Definition::kSecondNameId, "Second")
      .Name(Definition::kThirdNameId, "Third")
      .Flag(Definition::kDefaultId, true)
      .Flag(Definition::kOpenFlagId, false)
      .Flag(Definition::kHiddenId, true)
      .Flag(Definition::kFlag3921Id, true)
      .Name(4242, "skipped");
  const XiResource reader = element.Reader(sink);
  const auto definition = Definition::ReadFrom(*reader);
  EXPECT_EQ(definition->name, XiString("Shop"));
  EXPECT_EQ(definition->firstText, XiString("/data/shop"));
  EXPECT_EQ(definition->fourthText, XiString("fourth"));
  // Keywords are translated, not stored: 3628 becomes kind 1, and 3887 becomes dialect 6 with
  // variant 1.
  EXPECT_EQ(definition->kind, 1);
  EXPECT_EQ(definition->exclusive, 1); // the file database with optimizer asks for exclusive use
  EXPECT_EQ(definition->dialect, 6);
  EXPECT_EQ(definition->dialectVariant, 1);
  EXPECT_EQ(definition->secondName, XiString("Second"));
  EXPECT_EQ(definition->thirdName, XiString("Third"));
  EXPECT_EQ(definition->isDefault, 1);
  EXPECT_EQ(definition->openFlag, 0);
  EXPECT_TRUE(definition->IsHidden());
  EXPECT_EQ(definition->flag3921, 1);
  EXPECT_EQ(definition->OpenMode(), 2);
  EXPECT_TRUE(lines->lines.empty()); // other properties are skipped without a report
}

// Each of the two unknown keywords costs one report and leaves its field at 0. The element has no
// open flag either, so the 1 checked below is the value a definition has when the property is
// absent.
TEST(XiBrDatabaseDefinitionTest, AnUnknownKindKeywordIsReportedAndLeavesTheKind) {
  Lines* lines = new Lines();
  const XiError sink(lines);
  Element element;
  element.Keyword(Definition::kKindId, 9999).Keyword(Definition::kDialectId, 8888);
  const XiResource reader = element.Reader(sink);
  const auto definition = Definition::ReadFrom(*reader);
  EXPECT_EQ(definition->kind, 0);
  EXPECT_EQ(definition->dialect, 0);
  EXPECT_EQ(definition->openFlag, 1);
  EXPECT_EQ(lines->lines.size(), 2u);
}

// Sets the kind directly, without reading an element, because the open mode is worked out from the
// definition's fields: 0 for ODBC and network, 2 for a file.
TEST(XiBrDatabaseDefinitionTest, NetworkAndOdbcDatabasesOpenWithoutCreating) {
  Definition definition;
  definition.kind = Definition::kKindOdbc;
  EXPECT_EQ(definition.OpenMode(), 0);
  definition.kind = Definition::kKindNetwork;
  EXPECT_EQ(definition.OpenMode(), 0);
  definition.kind = Definition::kKindFile;
  EXPECT_EQ(definition.OpenMode(), 2);
}

TEST(XiBrDatabaseDefinitionTest, ThePervasiveVariantKeywordMakesAnOdbcDatabaseSetUpForTheEngine) {
  // Both keywords give dialect 6, so the dialect alone cannot tell them apart. The engine setting
  // does: it is off for 3886 and on for 3887.
  for (const int32_t keyword : {3886, 3887}) {
    Lines* lines = new Lines();
    const XiError sink(lines);
    Element element;
    element.Keyword(Definition::kDialectId, keyword);
    const XiResource reader = element.Reader(sink);
    const auto definition = Definition::ReadFrom(*reader);
    const XiHandle<XiDbODBCDatabaseImp> odbc(new XiDbODBCDatabaseImp());
    definition->ApplyFlags(*odbc);
    // The keyword is added to the failure text, since the same check runs once for each keyword.
    EXPECT_EQ(odbc->GetDialect(), 6) << keyword;
    EXPECT_EQ(odbc->IsPervasiveEngine(), keyword == 3887) << keyword;
  }
}

struct ContextCase {
  const char* name;
  std::vector<bool> defaults; //!< the default byte of each definition, in order
  int32_t chosen;             //!< the index of the context definition
};

// A new definition takes over from the current one unless the current one is a default and the new
// one is not. So {true, false} stays at index 0, while the other three pairs end at index 1.
const ContextCase kContextCases[] = {
    {"TheLaterOfTwoDefaults", {true, true}, 1},
    {"ADefaultStaysBeforeAPlainOne", {true, false}, 0},
    {"TheLaterOfTwoPlainOnes", {false, false}, 1},
    {"ADefaultReplacesAPlainOne", {false, true}, 1},
};

class XiBrContextDefinitionTest : public ::testing::TestWithParam<ContextCase> {};

TEST_P(XiBrContextDefinitionTest, ChoosesTheContextDefinition) {
  XiBrApplication application;
  const XiBrContext& context = application.GetContext();
  int32_t index = 0;
  for (const bool isDefault : GetParam().defaults) {
    Element element;
    element.Name(Definition::kNameId, index == 0 ? "First" : "Second").Flag(Definition::kDefaultId, isDefault);
    // The reports of this sink are not looked at; the test is about the choice alone.
    const XiResource reader = element.Reader(XiError(new XiErrorImp()));
    context->AddContextDatabaseDefinition(*reader);
    ++index;
  }
  // Stops the test when a definition is missing, before DefinitionAt is called with the chosen
  // index.
  ASSERT_EQ(context->GetDefinitionCount(), static_cast<int32_t>(GetParam().defaults.size()));
  // Compares addresses, so the choice must be the very object in the list and not an equal copy.
  EXPECT_EQ(context->GetContextDefinition(), &context->DefinitionAt(GetParam().chosen));
  EXPECT_FALSE(GetGlobalScopeHandle()); // no schema: the definition made no database
}

// The case names become part of the test names, so they must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Definitions, XiBrContextDefinitionTest, ::testing::ValuesIn(kContextCases),
                         [](const ::testing::TestParamInfo<ContextCase>& info) { return info.param.name; });

// The same call is made twice, before and after the second definition is added, so the change from
// true to false comes from that definition.
TEST(XiBrPrepareDatabasesTest, StopsAtTheFirstDefinitionWithoutDatabase) {
  XiBrApplication application;
  const XiBrContext& context = application.GetContext();
  context->AddSystemDatabase();
  Lines* lines = new Lines();
  const XiError sink(lines);
  EXPECT_TRUE(context->PrepareDatabases(sink)); // the system database has nothing to open
  Element element;
  // The element has a name but no database can be made from it, which is the state that
  // PrepareDatabases must answer with false and without a report.
  element.Name(Definition::kNameId, "Missing");
  const XiResource reader = element.Reader(sink);
  context->AddDatabaseDefinition(*reader);
  EXPECT_FALSE(context->PrepareDatabases(sink));
  EXPECT_TRUE(lines->lines.empty());
  // The failed preparation must not block closing.
  EXPECT_TRUE(context->MayCloseDatabases());
}

} // namespace

}  // namespace xibrdatabasedefinitiontest
