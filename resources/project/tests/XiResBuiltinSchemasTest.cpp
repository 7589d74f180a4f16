/*
 * Checks the built-in schema trees for project files, string tables and script definitions by
 * looking nodes up and comparing their ids, kinds and repeatability. Tests build a fresh tree from
 * a schema function, then reach nodes by a slash-separated path of child names; most hand a table
 * of expected rows to one shared checker. The script definition's names come from the message
 * catalogue, so its paths are written in the fallback form "String #<id>".
 */
#include "resources/project/XiResBuiltinSchemas.h"

#include "core/XiStringTableList.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// One expected node. Only listed nodes are checked, so an extra child in a schema goes unnoticed
// unless a test counts the children.
struct Expected {
  const char* path; // child names from the root, separated by "/"
  int32_t id;
  XiResKind kind;
  bool multiple;
};

// Descends one child per path segment and gives an unset property as soon as a name is missing, so
// callers test IsSet before using the result.
XiResBaseProperty Walk(const XiResBaseProperty& root, const std::string& path) {
  XiResBaseProperty current = root;
  size_t start = 0;
  while (current.IsSet() && start <= path.size()) {
    // Without a further "/", find gives npos and min turns it into the path's length.
    // "Resource/Name" (13 characters) yields 0 to 8, then 9 to 13; start becomes 14 and the loop
    // ends.
    const size_t end = std::min(path.find('/', start), path.size());
    current = current->FindChild(XiString(path.substr(start, end - start).c_str()), nullptr);
    start = end + 1;
  }
  return current;
}

void ExpectTree(const XiResCompositeProperty& root, const std::vector<Expected>& table) {
  for (const Expected& row : table) {
    // Adds the row's path to a failure, which otherwise would not tell which row broke.
    SCOPED_TRACE(row.path);
    const XiResBaseProperty found = Walk(root, row.path);
    // A missing node ends this function, because the lines below dereference it; later rows are
    // then not checked, but the calling test goes on.
    ASSERT_TRUE(found.IsSet());
    EXPECT_EQ(found->GetId(), row.id);
    EXPECT_EQ(found->GetKind(), row.kind);
    EXPECT_EQ(found->IsMultiple(), row.multiple);
  }
}

TEST(XiResBuiltinSchemasTest, ProjectFileSchemaHasDescriptorElements) {
  const XiResCompositeProperty root = ProjectFileSchema();
  EXPECT_EQ(root->GetId(), -1);
  EXPECT_TRUE(root->GetName().IsEmpty());
  // An id has meaning only within its parent: 46 is Description at the top level and Comment
  // inside Resource.
  ExpectTree(root, {
                       {"IncludePath", 24, XiResKind::String, false},
                       {"Description", 46, XiResKind::String, false},
                       {"StringResource", 27, XiResKind::Composite, true},
                       {"ScriptDefinition", 23, XiResKind::String, false},
                       {"Version", 18, XiResKind::String, false},
                       {"ApplicationName", 43, XiResKind::String, false},
                       {"ResInfo", 0, XiResKind::Composite, false},
                       {"Resource", 25, XiResKind::Composite, true},
                       {"Resource/Name", 2, XiResKind::Name, false},
                       {"Resource/FileName", 26, XiResKind::String, false},
                       {"Resource/ResourceType", 1, XiResKind::Name, false},
                       {"Resource/Offset", 30, XiResKind::Long, false},
                       {"Resource/Timestamp", 38, XiResKind::String, false},
                       {"Resource/ProperyId", 34, XiResKind::Long, false},
                       {"Resource/Comment", 46, XiResKind::String, false},
                       {"Resource/ResultType", 47, XiResKind::Name, false},
                       {"StringResource/GeneratedBy", 48, XiResKind::Name, false},
                   });
}

TEST(XiResBuiltinSchemasTest, PropertyIdIsSpelledProperyId) {
  const XiResCompositeProperty root = ProjectFileSchema();
  // Both spellings are checked, so renaming the child fails, and so does adding the other spelling
  // beside it.
  EXPECT_FALSE(Walk(root, "Resource/PropertyId").IsSet());
  EXPECT_TRUE(Walk(root, "Resource/ProperyId").IsSet());
}

TEST(XiResBuiltinSchemasTest, ResourceFieldsLieAfterTheIncludePosition) {
  const XiResCompositeProperty root = ProjectFileSchema();
  const XiResBaseProperty resource = Walk(root, "Resource");
  int32_t position = 0;
  // Positions count from 1 here: the first of the nine children is at 1 and the last, id 48, at 9.
  ASSERT_TRUE(resource->FindChildById(2, &position).IsSet());
  EXPECT_EQ(position, 1);
  ASSERT_TRUE(resource->FindChildById(48, &position).IsSet());
  EXPECT_EQ(position, 9);
  EXPECT_EQ(resource->CountChildren(), 9);
}

// The ids 14, 3 and 28 are the ones XiStringTable compares against when it loads, and it reads Id
// with GetShort, so both sides must change together.
TEST(XiResBuiltinSchemasTest, StringTableSchemaNestsStringsInStrings) {
  ExpectTree(StringTableSchema(), {
                                      {"Strings", 0, XiResKind::Composite, false},
                                      {"Strings/String", 14, XiResKind::Composite, true},
                                      {"Strings/String/Id", 3, XiResKind::Short, false},
                                      {"Strings/String/Text", 28, XiResKind::String, false},
                                  });
}

TEST(XiResBuiltinSchemasTest, EveryCallBuildsADistinctTree) {
  const XiResCompositeProperty first = ProjectFileSchema();
  const XiResCompositeProperty second = ProjectFileSchema();
  // Equals is false for two trees built the same way, so it does not compare their content.
  EXPECT_FALSE(first.Equals(second));
  (void)first->AddChild(XiResBaseProperty(new XiResPropertyImp(XiString("Extra"), 99,
                                                               XiResKind::String)),
                        false);
  // A child added to one tree must not show up in the other, which would happen if the calls
  // shared nodes.
  EXPECT_TRUE(first->FindChild(XiString("Extra"), nullptr).IsSet());
  EXPECT_FALSE(second->FindChild(XiString("Extra"), nullptr).IsSet());
}

TEST(XiResBuiltinSchemasTest, ScriptDefinitionNamesFallBackToCatalogueIds) {
  // Emptied before the schema is built, so that no table left by an earlier test can supply a real
  // text for these names.
  ClearStringTables();
  const XiResCompositeProperty root = ScriptDefinitionSchema();
  ExpectTree(root, {
                       {"String #522", 18, XiResKind::String, true},
                       {"String #500", 1, XiResKind::Composite, true},
                       {"String #500/String #501", 2, XiResKind::Name, false},
                       {"String #500/String #537", 44, XiResKind::Short, false},
                       {"String #500/String #503", 4, XiResKind::Keyword, false},
                       {"String #500/String #506", 7, XiResKind::Composite, true},
                       {"String #500/String #506/String #535", 36, XiResKind::Bool, false},
                       {"String #500/String #505", 6, XiResKind::Name, true},
                       {"String #500/String #500", 1, XiResKind::Composite, true},
                       {"String #500/String #500/String #523", 19, XiResKind::String, false},
                       {"String #500/String #528", 29, XiResKind::Composite, true},
                       {"String #500/String #528/String #505", 6, XiResKind::Name, true},
                       {"String #500/String #528/String #524", 20, XiResKind::Bool, false},
                       {"String #507", 8, XiResKind::Composite, true},
                       {"String #507/String #508", 9, XiResKind::Name, false},
                       {"String #539", 51, XiResKind::Composite, true},
                       {"String #539/String #540", 50, XiResKind::Composite, true},
                       {"String #539/String #541/String #501", 2, XiResKind::Name, false},
                   });
  // The names come from the catalogue, so a literal English name finds nothing while the catalogue
  // is empty.
  EXPECT_FALSE(root->FindChild(XiString("PropertyDefinition"), nullptr).IsSet());
}

TEST(XiResBuiltinSchemasTest, OnePropertyDefinitionIsSharedByItsHolders) {
  const XiResCompositeProperty root = ScriptDefinitionSchema();
  const XiResBaseProperty definition = Walk(root, "String #500");
  // The same node hangs under several parents, so a child added through one holder appears under
  // all of them.
  EXPECT_TRUE(Walk(root, "String #507/String #500").Equals(definition));
  EXPECT_TRUE(Walk(root, "String #539/String #540/String #500").Equals(definition));
  EXPECT_TRUE(Walk(root, "String #539/String #541/String #500").Equals(definition));
  // The nested node has the same name and id 1 as its parent, yet is a separate node.
  EXPECT_FALSE(Walk(root, "String #500/String #500").Equals(definition));
}

TEST(XiResBuiltinSchemasTest, TypeKeywordsStartWithTheDefault) {
  const XiResBaseProperty type = Walk(ScriptDefinitionSchema(), "String #500/String #503");
  ASSERT_TRUE(type.IsSet());
  // The default is given as a keyword number, 10, which the first row below ties to "String #509";
  // a keyword's number is not its catalogue id.
  EXPECT_EQ(type->GetDefaultKeywordNumber(), 10);
  const struct {
    const char* name;
    int32_t number;
  } keywords[] = {{"String #509", 10}, {"String #529", 31}, {"String #516", 39},
                  {"String #533", 33}, {"String #536", 45}, {"String #515", 16}};
  for (const auto& keyword : keywords)
    EXPECT_EQ(type->GetKeywordNumber(XiString(keyword.name)), keyword.number) << keyword.name;
}

} // namespace
