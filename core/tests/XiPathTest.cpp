/*
 * Checks the path helpers: normalising, turning backslashes, splitting paths and lists, and
 * finding a file whose name differs in case. The helpers that work on text alone run through
 * tables of input and expected result. Those that look at the disk get a temporary folder, removed
 * when the test ends. Input that can't be handled gives a plain result, such as an empty text or
 * the unchanged path.
 */
#include "core/XiPath.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct PathCase {
  const char* path;
  const char* expected;
};

class JoinPathCases : public ::testing::TestWithParam<PathCase> {};

TEST_P(JoinPathCases, Normalises) {
  const PathCase& c = GetParam();
  EXPECT_STREQ(JoinPath(XiString(c.path)).GetText(), c.expected) << "path: " << c.path;
}

// In "a/b/../../c" the first ".." drops b and the second drops a, which leaves c. A component
// climbs only if it is exactly two dots, so "..." and "..b" are ordinary names. A drive counts as
// a component and can be climbed over. Empty components in the middle stay, while a slash at the
// end goes. At the root of an absolute path climbing simply stops.
const PathCase kPathsCases[] = {
    // Relative paths and drive prefixes.
    PathCase{"a\\b\\..\\c", "a/c"}, PathCase{"D:/x/./y/", "D:/x/y"},
    PathCase{"D:\\logs\\app.log", "D:/logs/app.log"}, PathCase{"a//b", "a//b"},
    PathCase{"a/b/", "a/b"}, PathCase{"./a", "a"}, PathCase{"a/.", "a"},
    PathCase{"", ""}, PathCase{"abc", "abc"}, PathCase{".", ""},
    PathCase{"a/b/../../c", "c"}, PathCase{"...", "..."}, PathCase{"a/..b", "a/..b"},
    // Climbing above the first component gives the empty text, not a partial path.
    PathCase{"../a", ""}, PathCase{"..", ""}, PathCase{"../..", ""},
    PathCase{"a/b/../../..", ""}, PathCase{"a/../../b", ""}, PathCase{"D:/../x", "x"},
    // Absolute paths keep exactly one leading "/".
    PathCase{"/", "/"}, PathCase{"/a/b", "/a/b"}, PathCase{"\\a\\b", "/a/b"},
    PathCase{"/a/../b", "/b"}, PathCase{"/a/..", "/"}, PathCase{"/../a", "/a"},
    PathCase{"/..", "/"}, PathCase{"//a", "//a"}, PathCase{"/a//b/", "/a//b"},
    PathCase{"/./a", "/a"}};

INSTANTIATE_TEST_SUITE_P(
    Paths, JoinPathCases,
    ::testing::ValuesIn(kPathsCases));

TEST(ToForwardSlashes, ReplacesEveryBackslashAndNothingElse) {
  // The dots stay: this helper changes separators and doesn't normalise.
  EXPECT_STREQ(ToForwardSlashes(XiString("D:\\a\\.\\..\\b/")).GetText(), "D:/a/./../b/");
  EXPECT_STREQ(ToForwardSlashes(XiString("")).GetText(), "");
}

TEST(ToForwardSlashes, LeavesTheOriginalUnchanged) {
  const XiString path("a\\b");
  // Should copies share one buffer, replacing characters in place would change path as well; the
  // last check would show it.
  const XiString shared(path);
  EXPECT_STREQ(ToForwardSlashes(shared).GetText(), "a/b");
  EXPECT_STREQ(path.GetText(), "a\\b");
}

TEST(FindPathIgnoringCase, FallsBackToAnEntryOfAnotherCase) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string root = dir.path().toStdString();
  QFile file(QString::fromStdString(root + "/Forms.KRB"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // A path in a folder that doesn't exist also comes back unchanged, so the result may name no
  // file and the caller still has to expect a failed open.
  const struct {
    std::string path;
    std::string expected;
  } cases[] = {
      {root + "/Forms.KRB", root + "/Forms.KRB"}, // the exact name is taken as it is
      {root + "/forms.krb", root + "/Forms.KRB"},
      {root + "/other.krb", root + "/other.krb"}, // nothing matches: unchanged
      {root + "/nodir/forms.krb", root + "/nodir/forms.krb"},
      {"", ""},
  };
  for (const auto& row : cases)
    EXPECT_STREQ(FindPathIgnoringCase(XiString(row.path.c_str())).GetText(), row.expected.c_str())
        << row.path;
}

TEST(FindPathIgnoringCase, BareNameIsLookedUpInTheCurrentDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  // The current directory belongs to the whole process, so it is saved here and set back for the
  // tests that follow.
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(dir.path()));
  QFile file("App.krp");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  // The answer is the bare name as it stands on disk, with no folder put in front.
  EXPECT_STREQ(FindPathIgnoringCase(XiString("APP.KRP")).GetText(), "App.krp");
  ASSERT_TRUE(QDir::setCurrent(saved));
}

} // namespace

namespace {

TEST(SplitPath, CutsAfterTheLastSeparator) {
  // The directory keeps its separator, so directory and file joined give the path again: "a\b/"
  // and "c.txt". Either kind of slash counts, whichever comes last.
  const struct {
    const char* path;
    const char* directory;
    const char* file;
  } cases[] = {{"a\\b/c.txt", "a\\b/", "c.txt"}, {"c.txt", "", "c.txt"}, {"", "", ""},
               {"a/b\\", "a/b\\", ""},           {"/p", "/", "p"}};
  for (const auto& row : cases) {
    // Filled beforehand, so the rows expecting empty parts show that both results are overwritten
    // and not just left alone.
    XiString directory("x");
    XiString file("y");
    SplitPath(XiString(row.path), directory, file);
    EXPECT_STREQ(directory.GetText(), row.directory) << row.path;
    EXPECT_STREQ(file.GetText(), row.file) << row.path;
  }
}

struct ListCase {
  const char* list;
  std::vector<std::string> entries;
};

class SplitListCases : public ::testing::TestWithParam<ListCase> {};

TEST_P(SplitListCases, KeepsEveryEntryAlsoEmptyOnes) {
  std::vector<std::string> entries;
  for (const XiString& entry : SplitList(XiString(GetParam().list)))
    entries.emplace_back(entry.GetText());
  EXPECT_EQ(entries, GetParam().entries);
}

// The number of entries is the number of semicolons plus one, so an empty list still gives one
// empty entry. Blanks belong to the entry and aren't trimmed.
const ListCase kListCases[] = {
    {"", {""}},
    {"a", {"a"}},
    {"a;b", {"a", "b"}},
    {"a;", {"a", ""}},
    {";a", {"", "a"}},
    {"a;;b", {"a", "", "b"}},
    {" a ; b", {" a ", " b"}},
};

INSTANTIATE_TEST_SUITE_P(XiPath, SplitListCases, ::testing::ValuesIn(kListCases));

TEST(IsDirectory, AnswersOnlyForAnExistingDirectory) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const std::string path = dir.path().toStdString();
  EXPECT_TRUE(IsDirectory(XiString(path.c_str())));
  QFile file(dir.filePath("f"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.close();
  EXPECT_FALSE(IsDirectory(XiString((path + "/f").c_str())));
  EXPECT_FALSE(IsDirectory(XiString((path + "/missing").c_str())));
  // An empty path is not taken for the current directory.
  EXPECT_FALSE(IsDirectory(XiString()));
}

} // namespace
