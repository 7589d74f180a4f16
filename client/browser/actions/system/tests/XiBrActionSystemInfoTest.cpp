// The system information, file system and help actions offscreen, in a
// temporary folder: files tested, folders made and removed one level at a
// time, the disk's and memory's free figures against the system's own, the
// system colours with black never 0, the screen's size, shortcut files whose
// command line quotes every text of the script, the help commands the
// properties choose, and a compiled help book opened by them in the help viewer.
#include "client/browser/actions/system/XiBrActionSystemInfo.h"

#include "client/browser/actions/tests/FileActionSupport.h"
#include "host/native/XinGeometry.h"
#include "host/native/XinSystem.h"
#include "host/services/XinHelp.h"
#include "host/tests/XinTestChm.h"

#include <gtest/gtest.h>

#include <sys/statvfs.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

namespace xibractionsysteminfotest {

namespace {

class XiBrActionSystemInfoTest : public fileactiontest::FileActionTest {};

TEST_F(XiBrActionSystemInfoTest, FileExistsAnswersForFilesAndFolders) {
  Write("a.txt", "alpha");
  ASSERT_TRUE(QDir(dir_.path()).mkdir("sub"));
  EXPECT_TRUE(RunForFlag("FileExists( \"a.txt\" )"));
  EXPECT_TRUE(RunForFlag("FileExists( \"sub\" )"));
  EXPECT_FALSE(RunForFlag("FileExists( \"missing.txt\" )"));
  EXPECT_FALSE(RunForFlag("FileExists( \"bad:name\" )"));
  EXPECT_FALSE(RunForFlag("FileExists( )"));
  EXPECT_EQ(Run("FileExists( \"a.txt\" )"), XiResActionStatus::Normal) << "without a result nothing is asked";
}

TEST_F(XiBrActionSystemInfoTest, FoldersAreMadeAndRemovedOneLevelAtATime) {
  EXPECT_FALSE(RunForFlag("DirectoryCreate( \"one/two\" )")) << "the parent is missing";
  EXPECT_TRUE(RunForFlag("DirectoryCreate( \"one\" )"));
  EXPECT_TRUE(RunForFlag("DirectoryCreate( \"one\\\\two\" )"));
  EXPECT_FALSE(RunForFlag("DirectoryCreate( \"one\" )")) << "it is there already";
  Write("one/two/x.txt", "x");
  EXPECT_FALSE(RunForFlag("DirectoryDelete( \"one/two\" )")) << "a folder that holds a file stays";
  ASSERT_TRUE(QFile::remove(QString::fromStdString(PathOf("one/two/x.txt"))));
  EXPECT_TRUE(RunForFlag("DirectoryDelete( \"one/two\" )"));
  EXPECT_FALSE(Exists("one/two"));
  EXPECT_FALSE(RunForFlag("DirectoryDelete( \"one/two\" )"));
}

TEST_F(XiBrActionSystemInfoTest, TheDisksFreeSpaceIsGivenInKilobytes) {
  struct statvfs disk {};
  ASSERT_EQ(statvfs(dir_.path().toLocal8Bit().constData(), &disk), 0);
  const int64_t expected = int64_t(uint32_t(uint64_t(disk.f_bfree) * disk.f_frsize / 1024));
  const int64_t given = uint32_t(RunForNumber("AvailableDiskSpace( \"" + PathOf("") + "\" )"));
  EXPECT_NEAR(double(given), double(expected), 1024.0 * 1024.0) << "within a gigabyte of the system's figure";
  EXPECT_EQ(RunForNumber("AvailableDiskSpace( \"nowhere/at/all\" )"), 0);
  EXPECT_EQ(RunForNumber("AvailableDiskSpace( )"), 0);
}

//! The figure of /proc/meminfo for the key, in bytes, as a 32-bit count at most.
int64_t MemInfo(const char* key) {
  std::ifstream info("/proc/meminfo");
  std::string name, unit;
  uint64_t kilobytes = 0;
  while (info >> name >> kilobytes) {
    std::getline(info, unit);
    if (name == key)
      return int64_t(std::min<uint64_t>(kilobytes * 1024, 0xFFFFFFFFu));
  }
  return 0;
}

TEST_F(XiBrActionSystemInfoTest, TheFreeMemoryIsTheSystemsFigure) {
  const int64_t physical = uint32_t(RunForNumber("AvailableMemory( Physical )"));
  EXPECT_GT(physical, 0);
  EXPECT_NEAR(double(physical), double(MemInfo("MemAvailable:")), 512.0 * 1024 * 1024);
  const int64_t swap = uint32_t(RunForNumber("AvailableMemory( PageFile )"));
  EXPECT_NEAR(double(swap), double(MemInfo("SwapFree:")), 512.0 * 1024 * 1024);
  const XiResAction other = ReadFileStatement("AvailableMemory( Other )");
  ASSERT_TRUE(other);
  EXPECT_FALSE(ReadErrors().empty()) << "an unknown keyword is reported";
  EXPECT_TRUE(static_cast<XiBrActionAvailableMemoryImp&>(*other).IsPhysical());
}

//! A colour keyword and the index it gives.
struct ColorCase {
  const char* keyword;
  int32_t index;
};

const ColorCase kColorCases[] = {
    {"AppWorkspace", 0}, {"Window", 1}, {"ButtonFace", 2}, {"WindowText", 7}, {"GradientActiveCaption", 14},
};

class XiBrActionSystemColorTest : public XiBrActionSystemInfoTest, public ::testing::WithParamInterface<ColorCase> {};

TEST_P(XiBrActionSystemColorTest, TheColourOfTheIndexWithBlackNeverZero) {
  const int32_t color = XinColorSystemGet(GetParam().index);
  const int32_t given = RunForNumber(std::string("SystemColorGet( ") + GetParam().keyword + " )");
  EXPECT_EQ(uint32_t(given), color == 0 ? XiBrActionSystemColorGetImp::kBlack : uint32_t(color));
  EXPECT_NE(given, 0);
}

INSTANTIATE_TEST_SUITE_P(Keywords, XiBrActionSystemColorTest, ::testing::ValuesIn(kColorCases),
                         [](const auto& info) { return std::string(info.param.keyword); });

TEST_F(XiBrActionSystemInfoTest, AnUnknownColourIsReportedAndGivesTheWindowColour) {
  const XiResAction action = ReadFileStatement("SystemColorGet( Other )");
  ASSERT_TRUE(action);
  EXPECT_FALSE(ReadErrors().empty());
  EXPECT_EQ(static_cast<XiBrActionSystemColorGetImp&>(*action).GetColorIndex(), 1);
}

TEST_F(XiBrActionSystemInfoTest, TheScreensSizeGoesIntoTheVariables) {
  AddVariable("Width", XiValue::InitFromLong(0));
  AddVariable("Height", XiValue::InitFromLong(0));
  (void)Run("ScreenResolutionGet { Width( Width ) Height( Height ) }");
  EXPECT_EQ(Number("Width"), XinMetricGet(5));
  EXPECT_EQ(Number("Height"), XinMetricGet(4));
  EXPECT_GT(Number("Width"), 0);
  (void)Run("ScreenResolutionGet { Height( 3 ) }");
  EXPECT_TRUE(ActionErrors().empty()) << "an argument that names no variable is left alone";
}

//! The lines of a text file.
std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end = text.find('\n'); end != std::string::npos; start = end + 1, end = text.find('\n', start))
    lines.push_back(text.substr(start, end - start));
  return lines;
}

TEST_F(XiBrActionSystemInfoTest, AShortcutQuotesItsTargetAndEachArgument) {
  EXPECT_TRUE(RunForFlag("FileSystemShortcutCreate { Target( \"/opt/my app/run\" ) "
                         "Arguments( \"-x \\\"two words\\\" $HOME `id` 50%\" ) WorkingDirectory( \"/srv\" ) "
                         "Link( \"Start\" ) Show( 7 ) }"));
  ASSERT_TRUE(Exists("Start.lnk")) << "the extension is added";
  const std::vector<std::string> lines = LinesOf(Contents("Start.lnk"));
  EXPECT_EQ(lines, (std::vector<std::string>{"[Desktop Entry]", "Type=Application", "Name=Start",
                                             "Exec=\"/opt/my app/run\" \"-x\" \"two words\" \"\\\\$HOME\" "
                                             "\"\\\\`id\\\\`\" \"50%%\"",
                                             "Path=/srv"}));
}

TEST_F(XiBrActionSystemInfoTest, AShortcutEndingInLnkKeepsItsNameAndTakesTheCurrentFolder) {
  EXPECT_TRUE(RunForFlag("FileSystemShortcutCreate { Target( \"/bin/true\" ) Link( \"Go.LNK\" ) }"));
  ASSERT_TRUE(Exists("Go.LNK"));
  EXPECT_FALSE(Exists("Go.LNK.lnk"));
  const std::vector<std::string> lines = LinesOf(Contents("Go.LNK"));
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[3], "Exec=\"/bin/true\"");
  EXPECT_EQ(lines[4], "Path=" + QDir::currentPath().toStdString());
}

TEST_F(XiBrActionSystemInfoTest, ALineBreakAmongTheArgumentsOnlySeparatesThem) {
  EXPECT_TRUE(RunForFlag(
      "FileSystemShortcutCreate { Target( \"/bin/echo\" ) Arguments( \"a\\nType=Evil\" ) Link( \"x\" ) }"));
  const std::vector<std::string> lines = LinesOf(Contents("x.lnk"));
  ASSERT_EQ(lines.size(), 5U);
  EXPECT_EQ(lines[3], "Exec=\"/bin/echo\" \"a\" \"Type=Evil\"");
}

//! A shortcut that is not made.
struct ShortcutCase {
  const char* name;
  const char* statement;
};

const ShortcutCase kShortcutCases[] = {
    {"WithoutTarget", "FileSystemShortcutCreate { Link( \"x\" ) }"},
    {"WithAnEmptyTarget", "FileSystemShortcutCreate { Target( \"\" ) Link( \"x\" ) }"},
    {"WithoutLink", "FileSystemShortcutCreate { Target( \"/bin/true\" ) }"},
    {"WithALineBreakInTheTarget", "FileSystemShortcutCreate { Target( \"/bin/true\\nExec=evil\" ) Link( \"x\" ) }"},
    {"InAMissingFolder", "FileSystemShortcutCreate { Target( \"/bin/true\" ) Link( \"nowhere/x\" ) }"},
};

class XiBrActionShortcutRefusedTest : public XiBrActionSystemInfoTest,
                                      public ::testing::WithParamInterface<ShortcutCase> {};

TEST_P(XiBrActionShortcutRefusedTest, NothingIsWrittenAndTheAnswerIsFalse) {
  const XiValue result = XiValue::InitFromBool(1);
  (void)Run(GetParam().statement, result);
  EXPECT_FALSE(result.AsBool());
  EXPECT_FALSE(Exists("x.lnk"));
}

INSTANTIATE_TEST_SUITE_P(Shortcuts, XiBrActionShortcutRefusedTest, ::testing::ValuesIn(kShortcutCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! Help properties and the command they choose.
struct HelpCase {
  const char* name;
  const char* properties;
  int32_t command;
};

const HelpCase kHelpCases[] = {
    {"Contents", "", 11},
    {"Context", "Context( 5 )", 1},
    {"KeywordAfterContext", "Context( 5 ) Keyword( \"k\" )", 261},
    {"ContextAfterKeyword", "Keyword( \"k\" ) Context( 5 )", 261},
    {"HelpOnHelp", "HelpOnHelp( true )", 4},
    {"HelpOnHelpFalseChangesNothing", "HelpOnHelp( false )", 11},
    {"UsingHelpWhateverItsValue", "UsingHelp( false )", 4},
};

class XiBrActionHelpTest : public XiBrActionSystemInfoTest, public ::testing::WithParamInterface<HelpCase> {};

TEST_P(XiBrActionHelpTest, ThePropertiesChooseTheCommand) {
  const std::string statement = std::string("Help { File( \"old.hlp\" ) ") + GetParam().properties + " }";
  const XiResAction action = ReadFileStatement(statement.c_str());
  ASSERT_TRUE(action);
  EXPECT_EQ(static_cast<XiBrActionHelpImp&>(*action).GetCommand(), GetParam().command);
  // A Windows Help file cannot be shown here: the action runs and shows nothing.
  action->Bind(*application_->GetContext());
  EXPECT_EQ(action->Execute(*application_->GetContext(), XiValue()), XiResActionStatus::Normal);
  EXPECT_TRUE(ActionErrors().empty());
}

INSTANTIATE_TEST_SUITE_P(Commands, XiBrActionHelpTest, ::testing::ValuesIn(kHelpCases),
                         [](const auto& info) { return std::string(info.param.name); });

//! A compiled help book in a subfolder of the test's folder, shown in the help viewer of the main window.
class XiBrActionChmHelpTest : public XiBrActionSystemInfoTest {
protected:
  void SetUp() override {
    XiBrActionSystemInfoTest::SetUp();
    xintestchm::ChmWriter chm;
    chm.Add("/toc.hhc", xintestchm::Sitemap({{"Welcome", "start.htm"}, {"Tables", "tables.htm"}}));
    chm.Add("/index.hhk", xintestchm::Sitemap({{"database", "tables.htm"}, {"welcome", "start.htm"}}));
    chm.Add("/start.htm", "<html><body>Start page</body></html>");
    chm.Add("/tables.htm", "<html><body>Tables</body></html>");
    ASSERT_TRUE(QDir(dir_.path()).mkdir("docs"));
    Write("docs/Guide.chm", chm.Bytes().toStdString());
  }
  void TearDown() override {
    XinHelpExit();
    XiBrActionSystemInfoTest::TearDown();
  }
  //! The help statement on the book, named with "\" between its parts, with the properties.
  XiResActionStatus Help(const std::string& properties) {
    return Run("Help { File( \"docs\\\\Guide.chm\" ) " + properties + " }");
  }
};

struct ChmCase {
  const char* name;
  const char* properties;
  const char* page; //!< the topic shown
  bool index;       //!< whether the viewer shows its index
};

const ChmCase kChmCases[] = {
    {"Contents", "", "/start.htm", false},
    {"KeywordIgnoringCase", "Keyword( \"Database\" )", "/tables.htm", true},
    // This book maps no context number: a context number opens the contents.
    {"ContextNumber", "Context( 42 )", "/start.htm", false},
};

class XiBrActionChmTopicTest : public XiBrActionChmHelpTest, public ::testing::WithParamInterface<ChmCase> {};

TEST_P(XiBrActionChmTopicTest, TheViewerShowsTheTopicThePropertiesAskFor) {
  EXPECT_EQ(Help(GetParam().properties), XiResActionStatus::Normal);
  EXPECT_TRUE(ActionErrors().empty());
  XinHelpViewer* viewer = XinHelpViewerGet();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_TRUE(viewer->Page().endsWith(QString::fromLatin1(GetParam().page))) << viewer->Page().toStdString();
  EXPECT_EQ(viewer->IndexShown(), GetParam().index);
}

INSTANTIATE_TEST_SUITE_P(Commands, XiBrActionChmTopicTest, ::testing::ValuesIn(kChmCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(XiBrActionChmHelpTest, AnUnknownKeywordLeavesTheIndexAtTheNearestEntry) {
  (void)Help("Keyword( \"we\" )");
  XinHelpViewer* viewer = XinHelpViewerGet();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->IndexShown());
  EXPECT_EQ(viewer->IndexEntry(), QStringLiteral("welcome"));
  (void)Help("Keyword( \"database\" )");
  EXPECT_EQ(XinHelpViewerGet(), viewer) << "one viewer for the book";
  EXPECT_TRUE(viewer->Page().endsWith(QStringLiteral("/tables.htm")));
}

TEST_F(XiBrActionChmHelpTest, HelpOnHelpAndAMissingBookShowNothing) {
  (void)Help("HelpOnHelp( true )");
  EXPECT_EQ(XinHelpViewerGet(), nullptr);
  (void)Run("Help { File( \"docs\\\\Missing.chm\" ) Keyword( \"database\" ) }");
  EXPECT_EQ(XinHelpViewerGet(), nullptr);
  EXPECT_TRUE(ActionErrors().empty());
}

} // namespace

} // namespace xibractionsysteminfotest
