#include "core/XiPath.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(
    Paths, JoinPathCases,
    ::testing::Values(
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
        PathCase{"/./a", "/a"}));

TEST(ToForwardSlashes, ReplacesEveryBackslashAndNothingElse) {
  EXPECT_STREQ(ToForwardSlashes(XiString("D:\\a\\.\\..\\b/")).GetText(), "D:/a/./../b/");
  EXPECT_STREQ(ToForwardSlashes(XiString("")).GetText(), "");
}

TEST(ToForwardSlashes, LeavesTheOriginalUnchanged) {
  const XiString path("a\\b");
  const XiString shared(path);
  EXPECT_STREQ(ToForwardSlashes(shared).GetText(), "a/b");
  EXPECT_STREQ(path.GetText(), "a\\b");
}

} // namespace
