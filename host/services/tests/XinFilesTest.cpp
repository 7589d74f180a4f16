/*
 * Checks the file services in two steps: wildcard matching and folder cutting run from tables,
 * then listing, current directory and file lookup run against a temporary folder. The fixture
 * fills that folder and frees the list afterwards, while Names copies a result out of the list
 * before the next call. The current directory, search folder, base folder and resolver are not
 * tied to one test object, so the tests that change them set them again before they end.
 */
#include "host/services/XinFiles.h"

#include "host/native/XinApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

struct MatchCase {
  const char* name;
  const char* pattern;
  int16_t case_sensitive;
  bool matches;
};

// A star may take nothing, so it matches the empty name, while an empty pattern matches the empty
// name alone. "*bc" on "abcbc" needs a second try: the first "bc" leaves characters over, so the
// star has to grow to "abc". Here "*.*" wants a real dot and refuses "readme", unlike the file
// list further down.
const MatchCase kMatchCases[] = {
    {"report.txt", "*.TXT", 0, true},
    {"report.txt", "*.TXT", 1, false},
    {"abc", "a*c", 0, true},
    {"ab", "a?c", 0, false},
    {"abc", "a?c", 0, true},
    {"abc", "*", 0, true},
    {"", "*", 0, true},
    {"", "", 0, true},
    {"a", "", 0, false},
    {"abcbc", "*bc", 0, true},
    {"abcbd", "a*bc", 0, false},
    {"mississippi", "m*iss*p?i", 0, true},
    {"readme", "*.*", 0, false},
    {"x.y.z", "*.z**", 0, true},
};

class XinStringMatchTest : public ::testing::TestWithParam<MatchCase> {};

TEST_P(XinStringMatchTest, MatchesWildcards) {
  const MatchCase& c = GetParam();
  EXPECT_EQ(XinStringMatch(c.name, c.pattern, c.case_sensitive) != 0, c.matches) << c.name << " ~ " << c.pattern;
}

INSTANTIATE_TEST_SUITE_P(Cases, XinStringMatchTest, ::testing::ValuesIn(kMatchCases));

struct FolderCase {
  const char* program;
  const char* folder;
};

// Backslashes come back as slashes and the last separator is dropped. After a bare drive the colon
// stays, so "D:prog.exe" gives "D:". A program directly under "/" gives the same empty folder as
// one with no path at all.
const FolderCase kFolderCases[] = {
    {"D:\\apps\\prog.exe", "D:/apps"},
    {"D:prog.exe", "D:"},
    {"/usr/local/bin/krcorvel", "/usr/local/bin"},
    {"krcorvel", ""},
    {"/krcorvel", ""},
};

class XinProgramFolderTest : public ::testing::TestWithParam<FolderCase> {};

TEST_P(XinProgramFolderTest, CutsAtTheLastSeparatorOrAfterTheDrive) {
  char buffer[kXinFolderBufferSize];
  XinProgramFolderOf(GetParam().program, buffer);
  EXPECT_STREQ(buffer, GetParam().folder);
}

INSTANTIATE_TEST_SUITE_P(Cases, XinProgramFolderTest, ::testing::ValuesIn(kFolderCases));

// Copies the names, so a result can still be compared after another XinFileListGet or
// XinFileListFree. A count of 0 never touches list->names, which is null after a free.
std::vector<std::string> Names(const XinFileList* list) {
  std::vector<std::string> names;
  for (int32_t index = 0; index < list->count; ++index)
    names.emplace_back(list->names[index]);
  return names;
}

class XinFileListTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    for (const char* name : {"a.txt", "B.TXT", "readme", "c.doc"}) {
      QFile file(folder_.filePath(QString::fromLatin1(name)));
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("sub")));
  }
  void TearDown() override { XinFileListFree(); }

  // The full pattern is a local that owns the bytes the request points to, so it has to live until
  // XinFileListGet returns. A null pattern is passed on as null, not as the bare folder.
  std::vector<std::string> List(const char* pattern, int16_t include, int16_t only) {
    const QByteArray full = pattern ? (folder_.path() + QLatin1Char('/')).toLocal8Bit() + pattern : QByteArray();
    XinFileListSpec request{pattern ? full.constData() : nullptr, include, only, 0};
    return Names(XinFileListGet(&request));
  }

  QTemporaryDir folder_;
};

using Names_ = std::vector<std::string>;

// The expected order ignores case, which puts "B.TXT" between "a.txt" and "c.doc". With include
// set, directories join the files, "." and ".." among them; with only set, they are listed even
// though include is 0.
TEST_F(XinFileListTest, PatternMatchesWithoutCaseAndFiltersDirectories) {
  EXPECT_EQ(List("*.txt", 0, 0), (Names_{"a.txt", "B.TXT"}));
  EXPECT_EQ(List("*.*", 0, 0), (Names_{"a.txt", "B.TXT", "c.doc", "readme"}));
  EXPECT_EQ(List("*.*", 1, 0), (Names_{".", "..", "a.txt", "B.TXT", "c.doc", "readme", "sub"}));
  EXPECT_EQ(List("*", 0, 1), (Names_{".", "..", "sub"}));
}

// The empty pattern carries no folder, so the current directory decides what is listed. The four
// names are the files of SetUp; "sub" stays out because include is 0.
TEST_F(XinFileListTest, EmptyPatternListsLikeStarDotStar) {
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder_.path()));
  XinFileListSpec empty{"", 0, 0, 0};
  const Names_ fromEmpty = Names(XinFileListGet(&empty));
  XinFileListSpec all{"*.*", 0, 0, 0};
  EXPECT_EQ(fromEmpty, Names(XinFileListGet(&all)));
  EXPECT_EQ(fromEmpty.size(), 4u);
  QDir::setCurrent(saved);
}

TEST_F(XinFileListTest, NullSpecEmptiesTheListAndDrivesStartWithA) {
  // Fills the list first, so that the count of 0 below shows an emptying and not the starting
  // state.
  List("*.*", 0, 0);
  EXPECT_EQ(XinFileListGet(nullptr)->count, 0);
  XinFileListSpec drives{nullptr, 0, 0, 1};
  const Names_ names = Names(XinFileListGet(&drives));
  ASSERT_FALSE(names.empty());
  EXPECT_EQ(names.front(), "A:");
  XinFileListFree();
  EXPECT_EQ(XinFileListGet(nullptr)->names, nullptr);
}

TEST_F(XinFileListTest, CurrentDirectoryIsSetAndReadWithSlashes) {
  const QString saved = QDir::currentPath();
  const QByteArray sub = (folder_.path() + QStringLiteral("/sub")).toLocal8Bit();
  // Works on a copy, because the form with slashes is still needed for the comparison.
  QByteArray backslashed = sub;
  backslashed.replace('/', '\\');
  EXPECT_TRUE(XinDirectoryCurrentSet(backslashed.constData()));
  char buffer[kXinFolderBufferSize];
  EXPECT_TRUE(XinDirectoryCurrentGet(buffer));
  // Canonical paths are compared, since the temporary folder may be reached through a symbolic
  // link.
  EXPECT_EQ(QDir(QString::fromLocal8Bit(buffer)).canonicalPath(), QDir(QString::fromLocal8Bit(sub)).canonicalPath());
  EXPECT_FALSE(XinDirectoryCurrentSet((sub + "/missing").constData()));
  QDir::setCurrent(saved);
}

// Setting "C:" in either case succeeds without moving anywhere. "A:" is refused although the drive
// list starts with it, and a refusal leaves the current directory alone.
TEST_F(XinFileListTest, TheListedDriveCKeepsTheCurrentDirectoryAndADriveWithoutMediumIsRefused) {
  const QString saved = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(folder_.path()));
  EXPECT_TRUE(XinDirectoryCurrentSet("C:"));
  EXPECT_TRUE(XinDirectoryCurrentSet("c:"));
  EXPECT_EQ(QDir::currentPath(), QDir(folder_.path()).canonicalPath());
  EXPECT_FALSE(XinDirectoryCurrentSet("A:"));
  EXPECT_FALSE(XinDirectoryCurrentSet("Q:"));
  EXPECT_EQ(QDir::currentPath(), QDir(folder_.path()).canonicalPath());
  QDir::setCurrent(saved);
}

std::optional<QByteArray> KnowsLogo(const QString& name) {
  if (name == QLatin1String("LOGO.BMP"))
    return QByteArray("BM");
  return std::nullopt;
}

// The returned path belongs to the caller and goes back through XinMemoryFree. The search folder
// "sub" is relative to the base folder: "only.txt" is found as sub/only.txt below it once the
// search folder is set and the second argument is 1.
TEST_F(XinFileListTest, LocateAsksTheResolverThenTheFoldersThenTheSearchList) {
  XinFileBaseFolderSet((folder_.path() + QLatin1Char('/')).toLocal8Bit().constData());
  char* found = XinFileLocate("a.txt", 0);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(QString::fromLocal8Bit(found), folder_.filePath(QStringLiteral("a.txt")));
  XinMemoryFree(found);
  EXPECT_EQ(XinFileLocate("nowhere.txt", 1), nullptr);

  QFile inSub(folder_.filePath(QStringLiteral("sub/only.txt")));
  ASSERT_TRUE(inSub.open(QIODevice::WriteOnly));
  inSub.close();
  EXPECT_EQ(XinFileLocate("only.txt", 0), nullptr);
  XinFileSearchFolderSet("sub");
  found = XinFileLocate("only.txt", 1);
  ASSERT_NE(found, nullptr);
  EXPECT_EQ(QString::fromLocal8Bit(found), folder_.filePath(QStringLiteral("sub/only.txt")));
  XinMemoryFree(found);

  // No LOGO.BMP exists on disk, so a hit can only come from the resolver, and the answer is then
  // the name itself and not a path.
  XinFileResolverSet(KnowsLogo);
  found = XinFileLocate("LOGO.BMP", 0);
  // Removed before the assertions, so a failing one cannot leave the resolver installed for later
  // tests.
  XinFileResolverSet(nullptr);
  ASSERT_NE(found, nullptr);
  EXPECT_STREQ(found, "LOGO.BMP");
  XinMemoryFree(found);
  XinFileSearchFolderSet("");
  XinFileBaseFolderSet(QDir::currentPath().toLocal8Bit().constData());
}

} // namespace
