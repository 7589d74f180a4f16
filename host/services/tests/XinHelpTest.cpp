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

namespace {

using xintestchm::ChmWriter;
using xintestchm::Sitemap;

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
    chm_ = folder_.filePath(QStringLiteral("Guide.CHM")).toLocal8Bit();
    QFile file(QString::fromLocal8Bit(chm_));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(chm.Bytes());
  }
  void TearDown() override {
    XinHelpExit();
    XinHelpFileSet("");
  }
  XinWindow* Main() { return XinMainWindowGet(); }

  XinTestHost host_;
  QTemporaryDir folder_;
  QByteArray chm_;
};

TEST(XinHelpFileIsChmTest, NeedsMoreThanTheSuffix) {
  EXPECT_TRUE(XinHelpFileIsChm("help.CHM"));
  EXPECT_TRUE(XinHelpFileIsChm("a.chm"));
  EXPECT_FALSE(XinHelpFileIsChm(".chm"));
  EXPECT_FALSE(XinHelpFileIsChm("help.hlp"));
  EXPECT_FALSE(XinHelpFileIsChm(nullptr));
}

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
  EXPECT_EQ(XinHelpCommand(Main(), kXinHelpPartialKey, intptr_t("del"), chm_.constData()), 0);
  EXPECT_TRUE(viewer->IndexShown());
  EXPECT_EQ(viewer->IndexEntry(), QStringLiteral("deleting rows"));
  EXPECT_TRUE(viewer->Page().endsWith(QStringLiteral("/tables.htm")));
  EXPECT_EQ(XinHelpViewerGet(), viewer); // one viewer per file
}

TEST_F(XinHelpTest, ContextNumberOpensTheContents) {
  EXPECT_EQ(XinHelpCommand(Main(), kXinHelpContext, 42, chm_.constData()), 0);
  XinHelpViewer* viewer = XinHelpViewerGet();
  ASSERT_NE(viewer, nullptr);
  EXPECT_FALSE(viewer->IndexShown());
  EXPECT_TRUE(viewer->Page().endsWith(QStringLiteral("/start.htm")));
}

TEST_F(XinHelpTest, WindowsHelpFilesAnswerTheFailure) {
  const QByteArray hlp = folder_.filePath(QStringLiteral("old.hlp")).toLocal8Bit();
  EXPECT_EQ(XinHelpCommand(Main(), kXinHelpContents, 0, hlp.constData()), 0);
  EXPECT_EQ(XinHelpFileShow(Main(), "x", hlp.constData()), 0);
  EXPECT_EQ(XinHelpViewerGet(), nullptr);
}

TEST_F(XinHelpTest, AFileThatIsNoCompiledHelpShowsNothing) {
  const QByteArray broken = folder_.filePath(QStringLiteral("broken.chm")).toLocal8Bit();
  QFile file(QString::fromLocal8Bit(broken));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a help file");
  file.close();
  EXPECT_EQ(XinHelpCommand(Main(), kXinHelpContents, 0, broken.constData()), 0);
  EXPECT_EQ(XinHelpViewerGet(), nullptr);
}

} // namespace

namespace {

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
