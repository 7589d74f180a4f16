// A database definition of an application fetched from the server: the
// fetched project lists a resource only once it was asked for, so the
// definition's schema is asked for even when it is not listed yet; a schema
// that the project does not have makes no database and no report.
#include "client/browser/XiBrDatabaseDefinition.h"

#include "client/browser/application/tests/ApplicationTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace xibrdatabasedefinitionfetchtest {

namespace {

using namespace apptest;

//! A project that, like the client's cache of a fetched project, lists a resource only once it was read.
class FetchedProject : public MemoryProject {
public:
  using MemoryProject::MemoryProject;
  //! The resource is known to the server, not yet to the project's list.
  void Hold(const char* name, const XiResNode& element) { held_[name] = element; }
  XiResource GetResource(const XiString& name, int32_t typeId, const XiString& typeName, bool readFlag) override {
    const auto found = held_.find(name.GetText());
    if (found != held_.end()) {
      Put(found->first.c_str(), found->second); // fetched: listed from now on
      held_.erase(found);
    }
    return MemoryProject::GetResource(name, typeId, typeName, readFlag);
  }

private:
  std::map<std::string, XiResNode> held_;
};

class XiBrDatabaseDefinitionFetchTest : public ApplicationFixture {
protected:
  void SetUp() override {
    ApplicationFixture::SetUp();
    fetched = new FetchedProject(XiError(application.GetCollectedErrors().Get()));
    application.UseProject(XiResProject(fetched));
  }
  //! The definition of the schema name, opened (the database made from the schema).
  XiBrDatabaseDefinition& Define(const char* schema) {
    dbtest::Definitions& defs = fetched->definitions;
    const XiResNode element = defs.Composite(
        3000, {defs.Name(XiBrDatabaseDefinition::kNameId, schema), defs.Keyword(XiBrDatabaseDefinition::kKindId, 3628)});
    const XiResource reader = defs.ReaderOn(element, XiError(sink.Get()));
    application.GetContext()->AddDatabaseDefinition(*reader);
    XiBrContextImp& context = *application.GetContext();
    return context.DefinitionAt(context.GetDefinitionCount() - 1);
  }
  FetchedProject* fetched = nullptr;
};

TEST_F(XiBrDatabaseDefinitionFetchTest, ASchemaThatIsNotListedYetIsFetchedAndMakesTheDatabase) {
  fetched->Hold("Shop", ShopSchema(fetched->definitions, "1", false));
  ASSERT_LT(fetched->IndexOfResource(XiString("Shop")), 0);
  const int32_t reports = application.GetCollectedErrors()->EntryCount();
  const XiBrDatabaseDefinition& definition = Define("Shop");
  ASSERT_TRUE(definition.database);
  EXPECT_TRUE(definition.database->FindTable(XiString("Customer")));
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), reports);
}

TEST_F(XiBrDatabaseDefinitionFetchTest, ASchemaTheServerDoesNotHaveMakesNoDatabaseSilently) {
  const int32_t reports = application.GetCollectedErrors()->EntryCount();
  const XiBrDatabaseDefinition& definition = Define("Shop");
  EXPECT_FALSE(definition.database);
  EXPECT_EQ(application.GetCollectedErrors()->EntryCount(), reports);
  EXPECT_EQ(shown->EntryCount(), 0);
}

} // namespace

}  // namespace xibrdatabasedefinitionfetchtest
