/*
 * Checks the help service against a small compiled help file that the fixture writes into a
 * temporary folder, with contents, index, pages and a context map. The tests open it by keyword,
 * by command or by context number and then ask XinHelpViewerGet what is on show. That look at the
 * viewer is what counts, because the calls answer 0 both when a page opens and when nothing does.
 * The context map and sitemap readers are also tested alone, on damaged and shortened bytes.
 */
#include "host/services/XinHelp.h"

#include "host/native/XinHostState.h"
#include "host/native/XinGeometry.h"
#include "host/tests/XinTestChm.h"
#include "host/tests/XinTestHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

using xintestchm::ChmWriter;
using xintestchm::Sitemap;

//! A "#IVB" context map of (context number, offset of the page name) pairs, after its length.
QByteArray ContextMap(const std::vector<std::pair<int32_t, uint32_t>>& pairs) {
  // One pair {42, 1} becomes twelve bytes: 08 00 00 00 for the length, 2A 00 00 00 for the context
  // and 01 00 00 00 for the offset.
  QByteArray bytes;
  // Writes the low byte first whatever the byte order of the machine.
  const auto put = [&bytes](uint32_t value) {
    for (int shift = 0; shift < 4; ++shift)
      bytes.append(char((value >> (8 * shift)) & 0xff));
  };
  // The length counts the pairs alone and not its own four bytes, so three pairs give 24.
  put(uint32_t(pairs.size() * 8));
  for (const auto& [context, offset] : pairs) {
    put(uint32_t(context));
    put(offset);
  }
  return bytes;
}

class XinHelpTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ChmWriter chm;
    chm.Add("/toc.hhc", Sitemap({{"Welcome", "start.htm"}, {"Tables", "tables.htm"}}));
    chm.Add("/index.hhk", Sitemap({{"database", "tables.htm"}, {"deleting rows", "rows.htm"}, {"welcome", "start.htm"}}));
    chm.Add("/start.htm", "<html><body>Start page</body></html>");
    chm.Add("/tables.htm", "<html><body>Tables</body></html>");
    chm.Add("/rows.htm", "<html><body>Rows</body></html>");
    chm.Add("/html/about.htm", "<html><body>About</body></html>");
    // Context 42 maps to rows.htm, 7 to html/about.htm; 9 names no page.
    const QByteArray strings("\0rows.htm\0html/about.htm\0", 25);
    // The zeros inside the names are why the size is given by hand. "rows.htm" starts at offset 1
    // and "html/about.htm" at 10, right after the zero at 9; offset 400 lies far beyond the 25
    // bytes.
    chm.Add("/#STRINGS", strings);
    chm.Add("/#IVB", ContextMap({{42, 1}, {7, 10}, {9, 400}}));
    chm_ = folder_.filePath(QStringLiteral("Guide.CHM")).toLocal8Bit();
    QFile file(QString::fromLocal8Bit(chm_));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(chm.Bytes());
  }
  // Runs before the members are destroyed, so the help is shut down while the book and the host
  // still exist. The empty name then clears the file that a test has set.
  void TearDown() override {
    XinHelpExit();
    XinHelpFileSet("");
  }
  XinWindow* Main() { return XinMainWindowGet(); }

  XinTestHost host_;
  QTemporaryDir folder_;
  QByteArray chm_;
};

// The suffix counts in either case, but at least one character has to stand before it.
TEST(XinHelpFileIsChmTest, NeedsMoreThanTheSuffix) {
  EXPECT_TRUE(XinHelpFileIsChm("help.CHM"));
  EXPECT_TRUE(XinHelpFileIsChm("a.chm"));
  EXPECT_FALSE(XinHelpFileIsChm(".chm"));
  EXPECT_FALSE(XinHelpFileIsChm("help.hlp"));
  EXPECT_FALSE(XinHelpFileIsChm(nullptr));
}

// The null keyword means different things: XinHelpShow opens the contents with it, as a later test
// shows, while XinHelpFileShow opens nothing even though file and window are given.
TEST_F(XinHelpTest, WithoutFileOrWindowNothingOpens) {
  EXPECT_EQ(XinHelpShow(Main(), nullptr), 0);
  XinHelpFileSet(chm_.constData());
  EXPECT_EQ(XinHelpShow(nullptr, "database"), 0);
  EXPECT_EQ(XinHelpFileShow(Main(), nullptr, chm_.constData()), 0);
  EXPECT_EQ(XinHelpViewerGet(), nullptr);
}

TEST_F(XinHelpTest, HelpFileKeepsForwardSlashes) {
  XinHelpFileSet("C:\\apps\\help\\guide.chm");
  EXPECT_STREQ(XinHelpFileGet(), "C:/apps/help/guide.chm");
}

// With no topic asked for, the page is that of the first contents entry, "Welcome".
TEST_F(XinHelpTest, ShowWithoutKeywordOpensTheContentsOfTheCompiledFile) {
  XinHelpFileSet(chm_.constData());
  EXPECT_EQ(XinHelpShow(Main(), nullptr), 0);
  XinHelpViewer* viewer = XinHelpViewerGet();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->isVisible());
  EXPECT_FALSE(viewer->IndexShown());
  EXPECT_TRUE(viewer->Page().endsWith(QStringLiteral("/start.htm"))) << viewer->Page().toStdString();
}

TEST_F(XinHelpTest, KeywordOpensItsTopicAndAnUnknownOneLeavesTheIndexAtIt) {
  XinHelpFileSet(chm_.constData());
  XinHelpShow(Main(), "Database");
  XinHelpViewer* viewer = XinHelpViewerGet();
  ASSERT_NE(viewer, nullptr);
  EXPECT_TRUE(viewer->Page().endsWith(QStringLiteral("/tables.htm")));
  // The keyword travels as a pointer inside the integer argument. "del" is only the start of
  // "deleting rows", so the index moves to that entry while the page stays on the topic opened
  // before.
  EXPECT_EQ(XinHelpCommand(Main(), kXinHelpPartialKey, intptr_t("del"), chm_.constData()), 0);
  EXPECT_TRUE(viewer->IndexShown());
  EXPECT_EQ(viewer->IndexEntry(), QStringLiteral("deleting rows"));
  EXPECT_TRUE(viewer->Page().endsWith(QStringLiteral("/tables.htm")));
  EXPECT_EQ(XinHelpViewerGet(), viewer); // one viewer per file
}

struct HelpContextCase {
  // Becomes part of the test's name, so it has to be unique and made of letters, digits or
  // underscores.
  const char* name;
  intptr_t context;
  const char* page; //!< the page shown, at the end of its path
};

// Takes the parameter through the interface class, because XinHelpTest already brings the
// ::testing::Test base and a second one would make it ambiguous.
class XinHelpContextTest : public XinHelpTest, public ::testing::WithParamInterface<HelpContextCase> {};

// 42 leads to offset 1 and so to rows.htm, 7 to offset 10 and so to the about page. 5 has no pair
// and 9 has an offset outside the names; both fall back to the first contents page.
const HelpContextCase kHelpContextCases[] = {
    {"AMappedNumberShowsItsTopic", 42, "/rows.htm"},
    {"ATopicInAFolderOfTheBook", 7, "/html/about.htm"},
    {"AnUnmappedNumberShowsTheContents", 5, "/start.htm"},
    {"ANumberWhosePageNameIsOutsideTheNamesShowsTheContents", 9, "/start.htm"},
};

TEST_P(XinHelpContextTest, ContextNumberShowsItsTopicOnTheContentsSide) {
  EXPECT_EQ(XinHelpCommand(Main(), kXinHelpContext, GetParam().context, chm_.constData()), 0);
  XinHelpViewer* viewer = XinHelpViewerGet();
  ASSERT_NE(viewer, nullptr);
  EXPECT_FALSE(viewer->IndexShown());
  EXPECT_TRUE(viewer->Page().endsWith(QString::fromLatin1(GetParam().page))) << viewer->Page().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Help, XinHelpContextTest, ::testing::ValuesIn(kHelpContextCases),
                         [](const auto& info) { return std::string(info.param.name); });

// In these twelve bytes "a.htm" starts at 1 and "b.htm" at 7, running to the very end. Offset 12
// is therefore the first one without a name.
TEST(XinHelpContextMapTest, ReadsPairsAsFarAsTheLengthAndTheFileGo) {
  const QByteArray strings("\0a.htm\0b.htm", 12);
  const QHash<int32_t, QString> map = XinHelpContextMapParse(ContextMap({{1, 1}, {2, 7}, {3, 12}}), strings);
  EXPECT_EQ(map.value(1), QStringLiteral("a.htm"));
  EXPECT_EQ(map.value(2), QStringLiteral("b.htm")) << "the last name needs no zero after it";
  EXPECT_FALSE(map.contains(3)) << "an offset at the end of the names";
  // Two pairs have the length 16. Cutting it to 8 must hide the second pair, although its bytes
  // are still there.
  QByteArray shortened = ContextMap({{1, 1}, {2, 7}});
  shortened[0] = 8; // one pair by its length, though the file holds two
  EXPECT_EQ(XinHelpContextMapParse(shortened, strings).size(), 1);
  // Setting the second byte turns the length 8 into 0x7f08, or 32520, while only one pair of eight
  // bytes follows. The reader has to stop at the end of the bytes and still keep that pair.
  QByteArray overlong = ContextMap({{1, 1}});
  overlong[1] = 0x7f; // a length far beyond the file
  EXPECT_EQ(XinHelpContextMapParse(overlong, strings).value(1), QStringLiteral("a.htm"));
  // Two bytes cannot even hold the length, and the answer is an empty map.
  EXPECT_TRUE(XinHelpContextMapParse(QByteArray("\1\0", 2), strings).isEmpty());
}

TEST_F(XinHelpTest, WindowsHelpFilesAnswerTheFailure) {
  const QByteArray hlp = folder_.filePath(QStringLiteral("old.hlp")).toLocal8Bit();
  EXPECT_EQ(XinHelpCommand(Main(), kXinHelpContents, 0, hlp.constData()), 0);
  EXPECT_EQ(XinHelpFileShow(Main(), "x", hlp.constData()), 0);
  EXPECT_EQ(XinHelpViewerGet(), nullptr);
}

// The name ends like a compiled help file, so it is the contents that decide here.
TEST_F(XinHelpTest, AFileThatIsNoCompiledHelpShowsNothing) {
  const QByteArray broken = folder_.filePath(QStringLiteral("broken.chm")).toLocal8Bit();
  QFile file(QString::fromLocal8Bit(broken));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a help file");
  // Closed so that the buffered text is on disk before the help service opens the file.
  file.close();
  EXPECT_EQ(XinHelpCommand(Main(), kXinHelpContents, 0, broken.constData()), 0);
  EXPECT_EQ(XinHelpViewerGet(), nullptr);
}

} // namespace

namespace {

// Of the four objects two survive: the one with an empty name and the one of type text/css are
// dropped. A missing "Local" leaves the topic empty but keeps the entry, and a tag cut off in the
// middle yields nothing.
TEST(XinHelpSitemapTest, ReadsNameAndTopicOfEveryObjectInAnyOrderAndCase) {
  const QByteArray page = "<OBJECT type=\"text/sitemap\"><PARAM NAME=\"Local\" VALUE=\"a.htm\">"
                          "<param name=\"Name\" value=\"Alpha\"></OBJECT>"
                          "<object type=\"text/sitemap\"><param name=\"Name\" value=\"\"></object>"
                          "<object type=\"text/css\"><param name=\"Name\" value=\"Ignored\"></object>"
                          "<object type=\"text/sitemap\"><param name=\"Name\" value=\"Beta\"></object>";
  const auto entries = XinHelpSitemapParse(page);
  ASSERT_EQ(entries.size(), 2);
  EXPECT_EQ(entries[0], (QPair<QString, QString>{QStringLiteral("Alpha"), QStringLiteral("a.htm")}));
  EXPECT_EQ(entries[1], (QPair<QString, QString>{QStringLiteral("Beta"), QString()}));
  EXPECT_TRUE(XinHelpSitemapParse("<object type=\"text/sitemap\"><param name=").isEmpty());
}

} // namespace
