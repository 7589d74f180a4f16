// The include scan of a source file: every file its #include lines open,
// directly or nested, found beside it or along the search path, is listed
// once under the path it opened by; an include that does not open or that
// includes a file into itself is reported and the scan goes on.
#include "editor/resfiles/XiResIncludeScan.h"

#include "resources/tests/CharStreamTestSupport.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace xiresincludescantest {

namespace {

using Files = std::vector<std::string>;

// Writes small source files into the test folder, runs the include scan on one of them and
// compares the files it lists and the entries left in the sink. Scan builds a new file list for
// each call, while the sink belongs to the fixture and serves every scan of a test. The tests
// therefore read the listed names from Scan's result and the reports from the sink afterwards.
class XiResIncludeScanTest : public chartest::FolderStreamTest {
protected:
  //! The files the scan lists, named relative to the folder.
  Files Scan(const std::string& file, const std::string& searchPath = "") {
    const XiResFileList list(new XiResFileListImp(XiString(searchPath.c_str())));
    const XiResResourceInfo info = XiResScanIncludes(XiString(file.c_str()), XiString(searchPath.c_str()), sink, list);
    Files files;
    // The loop ends at the first index that gives no file. lexically_relative compares path text
    // alone, so the folder is made canonical first; otherwise a folder reached through a symbolic
    // link could give names that climb out with "..".
    for (int32_t index = 0; info->GetIncludedFile(index); ++index)
      files.push_back(std::filesystem::path(info->GetIncludedFile(index)->GetFullPath().GetText())
                          .lexically_relative(std::filesystem::canonical(folder))
                          .string());
    return files;
  }
};

TEST_F(XiResIncludeScanTest, NestedAndRepeatedIncludesAreListedOnceInTheirOrder) {
  Write("inc/a.inc", "#include \"b.inc\"\nA(1)\n");
  Write("inc/b.inc", "B(2)\n");
  Write("inc/c.inc", "// nothing but a comment\n");
  // a.inc pulls in b.inc before c.inc is reached, which gives the order a, b, c; the direct b.inc
  // on the third line adds no second entry.
  const std::string main = Write("main.res", "#include \"a.inc\"\n#include \"c.inc\"\n#include \"b.inc\"\nTitle(\"x\")\n");
  EXPECT_EQ(Scan(main, folder + "/inc"), (Files{"inc/a.inc", "inc/b.inc", "inc/c.inc"}));
  // The streamed message is evaluated only when the check fails, so front() is not reached while
  // the sink has no entries.
  EXPECT_EQ(sink->EntryCount(), 0) << Messages().front();
}

TEST_F(XiResIncludeScanTest, AFileWithoutIncludesListsNothing) {
  EXPECT_TRUE(Scan(Write("main.res", "Title(\"x\")\n")).empty());
  EXPECT_EQ(sink->EntryCount(), 0);
}

TEST_F(XiResIncludeScanTest, AnIncludeThatDoesNotOpenIsReportedAndTheOthersStillListed) {
  Write("here.inc", "H(1)\n");
  // The missing file comes first, so here.inc in the list proves that the scan went past the
  // failure. No search path is given, hence the folder in the second name.
  const std::string main = Write("main.res", "#include \"missing.inc\"\n#include \"" + folder + "/here.inc\"\n");
  EXPECT_EQ(Scan(main), (Files{"here.inc"}));
  EXPECT_GE(sink->EntryCount(), 1);
}

TEST_F(XiResIncludeScanTest, AFileIncludingItselfIsReportedAndListedNoMore) {
  const std::string loop = Write("loop.inc", "#include \"" + folder + "/loop.inc\"\n");
  const std::string main = Write("main.res", "#include \"" + loop + "\"\n");
  EXPECT_EQ(Scan(main), (Files{"loop.inc"}));
  EXPECT_GE(sink->EntryCount(), 1);
}

TEST_F(XiResIncludeScanTest, AMissingSourceFileIsReportedAndListsNothing) {
  EXPECT_TRUE(Scan(folder + "/missing.res").empty());
  EXPECT_EQ(sink->EntryCount(), 1);
}

TEST_F(XiResIncludeScanTest, OnlyDirectivesThatBeginALineAreRun) {
  Write("a.inc", "A(1)\n");
  Write("b.inc", "B(1)\n");
  Write("c.inc", "C(1)\n");
  const std::string a = "#include \"" + folder + "/a.inc\"";
  const std::string b = "#include \"" + folder + "/b.inc\"";
  const std::string c = "#include \"" + folder + "/c.inc\"";
  struct Case {
    std::string text;
    Files listed;
  };
  // In the first case a.inc follows Title on its line and is passed over, while b.inc begins the
  // next line. Leading blanks do not count as text, so the fourth case lists a.inc.
  const Case cases[] = {
      {"Title(\"x\") " + a + "\n" + b + "\n", {"b.inc"}},
      {"/* " + a + " */\n" + c + "\n", {"c.inc"}},
      {"// " + a + "\n", {}},
      {"   " + a + "\n", {"a.inc"}},
      {"#ifdef NOT_DEFINED\n" + a + "\n#endif\n" + b + "\n", {"b.inc"}},
      {"#define SHOWN\n#ifdef SHOWN\n" + c + "\n#endif\n", {"c.inc"}},
  };
  for (const Case& test : cases) {
    // main.res is written again for each case. Directives that are passed over must leave no
    // report either, so the sink stays empty throughout.
    EXPECT_EQ(Scan(Write("main.res", test.text)), test.listed) << test.text;
    EXPECT_EQ(sink->EntryCount(), 0) << test.text;
  }
}

} // namespace

}  // namespace xiresincludescantest
