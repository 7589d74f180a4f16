/*
 * Builds projects in memory, or in temporary folders where creation and include paths need a real
 * disk, and checks lookups, includes and settings through results and the error code left in the
 * sink. The fixture starts a test with a new sink and cleared string tables, so message texts are
 * built-in defaults or "String #n" unless a test adds a table. Entries name resource files that no
 * test writes, so a lookup that passes the type check ends in code 102, an unlisted name in 103
 * and a refused one in 101. The read hook and its variables are global, so tests that set the hook
 * take it off again.
 */
#include "resources/project/XiResProject.h"

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"
#include "resources/nodes/XiResource.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace {

bool IsDirectory(const std::string& path) {
  struct stat status {};
  // The mode is read only after stat succeeds, so a missing path simply gives false. Because stat
  // follows links, a link to a directory counts as one.
  return ::stat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

// A fresh temporary folder per test, removed with what the test made in it.
class TempFolder {
public:
  TempFolder() {
    // mkdtemp overwrites the six X characters in place, hence the writable string. On failure the
    // path stays empty, which tests check before building paths on it. The added slash lets them
    // append names directly.
    std::string pattern = ::testing::TempDir() + "krproject.XXXXXX";
    path_ = ::mkdtemp(pattern.data()) ? pattern + "/" : std::string();
  }
  ~TempFolder() {
    const std::string command = "rm -rf '" + path_ + "'";
    (void)std::system(command.c_str()); // a leftover folder only costs space
  }
  const std::string& Path() const { return path_; }

private:
  std::string path_;
};

class XiResProjectTest : public ::testing::Test {
protected:
  // Tables outlive a single test. One left behind could supply the text for a message number and
  // break the comparisons with "String #708" and "String #674".
  void SetUp() override { ClearStringTables(); }

  XiResProject EmptyProject() {
    return XiResProject(new XiResProjectImp(XiString("dir/p.krp"), sink, XiString(), XiString(),
                                            XiString(), XiString("1.0")));
  }

  // The type id becomes the id of a property object, which is what type checks compare against.
  // The file name is the entry name plus ".krr", so "Form1" points at "Form1.krr".
  static void AddEntry(XiResProjectImp& project, const char* name, int32_t typeId,
                       bool stringTable = false) {
    auto entry = std::make_unique<ResourceEntry>(
        XiString(name), XiString((std::string(name) + ".krr").c_str()),
        XiResBaseProperty(new XiResCompositePropertyImp(XiString("Type"), typeId)), stringTable,
        XiString());
    project.GetResources().Append(std::move(entry));
  }

  XiError sink{new XiErrorImp()};
};

// Only the first dot splits, so "a.b.c" gives "b.c"; a name without a dot is kept whole, and "a."
// gives an empty name. The result is cut at 999 characters: 1200 after the dot come back as 999.
TEST_F(XiResProjectTest, LookupNameIsTheTextAfterTheFirstDot) {
  const struct {
    const char* name;
    const char* lookup;
  } cases[] = {{"Main.Form1", "Form1"}, {"Form1", "Form1"}, {"a.b.c", "b.c"}, {"a.", ""}};
  for (const auto& row : cases)
    EXPECT_STREQ(XiResProjectImp::LookupName(XiString(row.name)).GetText(), row.lookup);
  const std::string longName = "P." + std::string(1200, 'x');
  EXPECT_EQ(XiResProjectImp::LookupName(XiString(longName.c_str())).GetLength(), 999);
}

// The path is split after its slash: "dir/p.krp" gives directory "dir/", slash included, and file
// "p.krp". A new project already counts as modified, lists one file, and has a schema whose id is
// -1.
TEST_F(XiResProjectTest, EmptyProjectTakesItsSettings) {
  const XiResProject project = EmptyProject();
  EXPECT_STREQ(project->GetProjectDirectory().GetText(), "dir/");
  EXPECT_STREQ(project->GetFileName().GetText(), "p.krp");
  EXPECT_STREQ(project->GetVersion().GetText(), "1.0");
  EXPECT_TRUE(project->IsModified());
  EXPECT_TRUE(project->IsWritable());
  EXPECT_TRUE(project->GetIncludesAllowed());
  EXPECT_FALSE(project->IsBinary());
  EXPECT_FALSE(project->QueryFlag());
  EXPECT_EQ(project->GetSchema()->GetId(), -1);
  EXPECT_TRUE(project->GetVariables().IsSet());
  EXPECT_EQ(project->GetFiles().Count(), 1);
  EXPECT_TRUE(project->IsKindOf(XiResProjectImp::StaticClassId()));
  EXPECT_FALSE(project->IsKindOf(XiResCompositePropertyImp::StaticClassId()));
}

// The message names the lookup name, not the qualified one passed in: "Main.Form1" is reported as
// 'Form1'. This text appears even with no string table loaded.
TEST_F(XiResProjectTest, MissingResourceReportsMessage628WithDefaultText) {
  const XiResProject project = EmptyProject();
  EXPECT_FALSE(project->GetResource(XiString("Main.Form1"), 0, XiString(), false).IsSet());
  EXPECT_EQ(sink->GetCode(), 103);
  EXPECT_STREQ(sink->GetMessage().GetText(), "Cannot find resource 'Form1'");
}

// IndexOfResource and FindResourceDefinition ignore case, while ContainsResource counts it.
// FindResourceDefinition does not strip a prefix, so "Main.Menu" fails although "menu" is found.
TEST_F(XiResProjectTest, QualifiedAndCasedNamesFindTheSameEntry) {
  const XiResProject project = EmptyProject();
  AddEntry(*project, "Form1", 60);
  AddEntry(*project, "Menu", 61);
  EXPECT_EQ(project->IndexOfResource(XiString("FORM1")), 0);
  EXPECT_TRUE(project->ContainsResource(XiString("Form1")));
  EXPECT_FALSE(project->ContainsResource(XiString("FORM1")));
  XiResBaseProperty definition;
  EXPECT_TRUE(project->FindResourceDefinition(XiString("menu"), definition));
  EXPECT_EQ(definition->GetId(), 61);
  EXPECT_FALSE(project->FindResourceDefinition(XiString("Main.Menu"), definition));
  // The variable still held the definition with id 61 from the successful call, so a failed search
  // must clear it rather than leave the old result.
  EXPECT_FALSE(definition.IsSet());
}

TEST_F(XiResProjectTest, WrongTypeReportsMessage708) {
  const XiResProject project = EmptyProject();
  AddEntry(*project, "Form1", 60);
  const struct {
    int32_t typeId;
    // The entry has type 60. Asking for 61 stops at the type check with 101; asking for 60, or for
    // 0, which accepts any type, gets as far as the file and ends in 102.
    int32_t code;
  } cases[] = {{61, 101}, {60, 102}, {0, 102}};
  for (const auto& row : cases) {
    sink->Clear();
    EXPECT_FALSE(project->GetResource(XiString("Main.FORM1"), row.typeId, XiString("Form"), false)
                     .IsSet());
    EXPECT_EQ(sink->GetCode(), row.code) << row.typeId; // 102: the type passed, the file is missing
    if (row.code == 101) {
      EXPECT_STREQ(sink->GetMessage().GetText(), "String #708");
    }
  }
}

// Unlike the single type id 0, an empty list of ids is no wildcard: nothing matches it, not even
// an entry whose own type is 0. With 0 in the list the same entry passes the check and fails
// later, with 102.
TEST_F(XiResProjectTest, GetResourceOfTypesWithNoIdsRefusesEveryResource) {
  const XiResProject project = EmptyProject();
  AddEntry(*project, "Form1", 0);
  EXPECT_FALSE(project->GetResourceOfTypes(XiString("Form1"), {}, XiString("Form"), false).IsSet());
  EXPECT_EQ(sink->GetCode(), 101);
  const int32_t ids[] = {0};
  sink->Clear();
  (void)project->GetResourceOfTypes(XiString("Form1"), ids, XiString("Form"), false);
  EXPECT_EQ(sink->GetCode(), 102);
}

TEST_F(XiResProjectTest, KeepDirectoryPutsTheEntryDirectoryBack) {
  const XiResProject project = EmptyProject();
  AddEntry(*project, "Form1", 60);
  // The value is set by hand so that a change made during the lookup would show. It must be back
  // even though the read itself fails, since the entry has no file.
  project->GetResources().At(0).directory = XiString("old/");
  (void)project->GetResourceKeepDirectory(XiString("Form1"), 0, XiString(), false);
  XiString directory;
  EXPECT_TRUE(project->FindResourceDirectory(XiString("form1"), directory));
  EXPECT_STREQ(directory.GetText(), "old/");
}

// A failed include must not leave its name behind, or a later include of that name would look
// recursive.
TEST_F(XiResProjectTest, IncludeOfMissingResourceLeavesTheStackEmpty) {
  const XiResProject project = EmptyProject();
  EXPECT_FALSE(project->IncludeResource(XiString("Main.Part"), project->GetSchema()).IsSet());
  EXPECT_EQ(sink->GetCode(), 103);
  EXPECT_EQ(project->IncludeDepth(), 0);
}

// The hook is a plain function without arguments, so its count has to live outside the test and be
// reset before use.
int32_t readHookCalls = 0;
void CountRead() { ++readHookCalls; }

//! The project whose next resource read includes "Form1" again, as a resource that includes itself does.
XiResProjectImp* includingAgain = nullptr;
void IncludeFormAgain() {
  // The pointer is cleared before the nested include, so a read started from inside it finds null
  // and the hook cannot recurse without end.
  XiResProjectImp* project = std::exchange(includingAgain, nullptr);
  if (project)
    (void)project->IncludeResource(XiString("Main.Form1"), project->GetSchema());
}

//! The text of the recursive-include message, with both of its names.
class IncludeMessages : public XiStringTableBase {
public:
  XiString Lookup(int32_t id) override { return id == 780 ? XiString("%s included by %s") : XiString(); }
};

//! An error sink that keeps every report.
class RecordingSink : public XiErrorImp {
public:
  // Reports are stored before being passed on, because the base sink is asked for a single code
  // and message, while the recursion test needs the first of several.
  bool Report(int32_t code, const XiString& message) override {
    reports.emplace_back(code, message.GetText());
    return XiErrorImp::Report(code, message);
  }
  std::vector<std::pair<int32_t, std::string>> reports;
};

// The outer include puts "Form1" on the stack and its read calls the hook, which includes
// "Main.Form1". That reduces to the same lookup name, so it is refused with 101 before another
// read; the outer include then goes on.
TEST_F(XiResProjectTest, AResourceThatIncludesItselfIsRefusedWithBothNames) {
  auto* recording = new RecordingSink();
  const XiError errors(recording);
  const XiResProject project(new XiResProjectImp(XiString("dir/p.krp"), errors, XiString(), XiString(),
                                                 XiString(), XiString("1.0")));
  AddEntry(*project, "Form1", 60);
  XiStringTableList::Catalogue().Add(std::make_unique<IncludeMessages>());
  // Anything reported while the project was built is dropped, so the front entry belongs to the
  // include.
  recording->reports.clear();
  includingAgain = project.Get();
  SetResourceReadHook(&IncludeFormAgain);
  (void)project->IncludeResource(XiString("Form1"), project->GetSchema());
  SetResourceReadHook(nullptr);
  EXPECT_EQ(includingAgain, nullptr) << "the inner include ran";
  EXPECT_EQ(project->IncludeDepth(), 0) << "each include takes its name off the stack";
  ASSERT_FALSE(recording->reports.empty());
  EXPECT_EQ(recording->reports.front(), (std::pair<int32_t, std::string>{101, "Form1 included by Form1"}));
}

// Three lookups give one call: "Form1" reaches the read, "Missing" is not listed and so never gets
// there, and the last runs after the hook is taken off.
TEST_F(XiResProjectTest, ReadHookRunsBeforeEveryResourceRead) {
  const XiResProject project = EmptyProject();
  AddEntry(*project, "Form1", 60);
  readHookCalls = 0;
  SetResourceReadHook(&CountRead);
  (void)project->GetResource(XiString("Form1"), 0, XiString(), false);
  (void)project->GetResource(XiString("Missing"), 0, XiString(), false);
  SetResourceReadHook(nullptr);
  (void)project->GetResource(XiString("Form1"), 0, XiString(), false);
  EXPECT_EQ(readHookCalls, 1);
}

// With no bitmaps listed, index 0 is already past the end. The name passed in is emptied on
// refusal, so "x" must not survive.
TEST_F(XiResProjectTest, BitmapNameOutsideTheListIsRefused) {
  const XiResProject project = EmptyProject();
  for (const int32_t index : {-1, 0}) {
    XiString name("x");
    EXPECT_FALSE(project->GetBitmapName(index, name));
    EXPECT_TRUE(name.IsEmpty());
  }
  EXPECT_TRUE(project->GetBitmapTimestamp(XiString("logo")).IsEmpty());
}

// The names are looked up among the schema's children, ignoring case: "actions" finds the child
// "Actions" once it is added. A name without a child returns false.
TEST_F(XiResProjectTest, ScopeDefinitionsComeFromTheSchema) {
  const XiResProject project = EmptyProject();
  EXPECT_FALSE(project->SetActionsDefinitionByName(XiString("Actions")));
  (void)project->GetSchema()->AddChild(
      XiResBaseProperty(new XiResCompositePropertyImp(XiString("Actions"), 70)), false);
  EXPECT_TRUE(project->SetActionsDefinitionByName(XiString("actions")));
  EXPECT_FALSE(project->SetDataTypeDefinitionByName(XiString("ResVariableDataType")));
}

TEST_F(XiResProjectTest, CreatingMakesMissingDirectoriesPartByPart) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  const std::string path = folder.Path() + "x/y/p.krb";
  // The final argument 1 asks for creation. Neither "x" nor "x/y" exists yet, so the parent must
  // be made before the child. The ".krb" file itself exists once the constructor returns.
  const XiResProject project(new XiResProjectImp(XiString(path.c_str()), sink, XiString(),
                                                 XiString(), XiString(), XiString(), 1));
  EXPECT_FALSE(sink->HasError()) << sink->GetMessage().GetText();
  EXPECT_TRUE(IsDirectory(folder.Path() + "x"));
  EXPECT_TRUE(IsDirectory(folder.Path() + "x/y"));
  EXPECT_TRUE(project->IsBinary());
  EXPECT_EQ(::access(path.c_str(), F_OK), 0);
}

TEST_F(XiResProjectTest, UncreatableDirectoryReportsMessage674) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  // A regular file stands where a parent directory is needed, so making "sub" beneath it fails
  // whatever the user's rights. The project then keeps an empty directory.
  const std::string blocker = folder.Path() + "file";
  FILE* file = std::fopen(blocker.c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  const std::string path = blocker + "/sub/p.krp";
  const XiResProject project(new XiResProjectImp(XiString(path.c_str()), sink, XiString(),
                                                 XiString(), XiString(), XiString(), 1));
  EXPECT_EQ(sink->GetCode(), 102);
  EXPECT_STREQ(sink->GetMessage().GetText(), "String #674");
  EXPECT_TRUE(project->GetProjectDirectory().IsEmpty());
  EXPECT_FALSE(project->IsBinary());
}

// Entries are separated by semicolons and relative ones are found beside the project file, where
// "inc" is made. One missing directory discards the whole path: "inc;missing" keeps nothing, not
// "inc". An empty path is no error.
TEST_F(XiResProjectTest, MissingIncludeDirectoryReportsMessage678) {
  TempFolder folder;
  ASSERT_FALSE(folder.Path().empty());
  ASSERT_EQ(::mkdir((folder.Path() + "inc").c_str(), 0777), 0);
  const std::string path = folder.Path() + "p.krp";
  const struct {
    const char* includePath;
    const char* kept;
    int32_t code;
  } cases[] = {{"inc", "inc", 0}, {"inc;missing", "", 102}, {"", "", 0}};
  for (const auto& row : cases) {
    sink->Clear();
    const XiResProject project(new XiResProjectImp(XiString(path.c_str()), sink,
                                                   XiString(row.includePath), XiString(),
                                                   XiString(), XiString(), 0));
    EXPECT_EQ(sink->GetCode(), row.code) << row.includePath;
    EXPECT_STREQ(project->GetIncludePath().GetText(), row.kept) << row.includePath;
  }
}

} // namespace
