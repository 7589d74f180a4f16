#include "host/services/XinHelp.h"

#include "host/native/XinHostState.h"
#include "host/native/XinGeometry.h"
#include "host/tests/XinTestHost.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>

#include <gtest/gtest.h>

#include <string>

namespace {

// A compiled help file holding the files uncompressed in its first content section:
// the file header, the directory header and one directory chunk, then the content.
class ChmWriter {
public:
  void Add(const QByteArray& path, const QByteArray& bytes) { files_.push_back({path, bytes}); }

  QByteArray Bytes() const {
    constexpr int kChunk = 0x1000;
    QByteArray entries, content;
    for (const auto& [path, bytes] : files_) {
      Encint(entries, uint64_t(path.size()));
      entries += path;
      Encint(entries, 0);
      Encint(entries, uint64_t(content.size()));
      Encint(entries, uint64_t(bytes.size()));
      content += bytes;
    }
    QByteArray chunk;
    chunk += "PMGL";
    U32(chunk, uint32_t(kChunk - 20 - entries.size()));
    U32(chunk, 0);
    U32(chunk, uint32_t(-1));
    U32(chunk, uint32_t(-1));
    chunk += entries;
    chunk.resize(kChunk, '\0');
    qToLittleEndian<uint16_t>(uint16_t(files_.size()), chunk.data() + kChunk - 2);

    const uint64_t directory = 0x78, directoryLength = 0x54 + kChunk;
    const uint64_t data = directory + directoryLength;
    QByteArray file;
    file += "ITSF";
    U32(file, 3);
    U32(file, 0x60);
    U32(file, 1);
    U32(file, 0);
    U32(file, 0x409);
    file += QByteArray(32, '\x11');
    U64(file, 0x60);
    U64(file, 0x18);
    U64(file, directory);
    U64(file, directoryLength);
    U64(file, data);
    U32(file, 0x1FE);
    U32(file, 0);
    U64(file, data + uint64_t(content.size()));
    U32(file, 0);
    U32(file, 0);
    file += "ITSP";
    // Version, length, 0x0A, chunk size, density, depth, root index chunk (none), first and last
    // listing chunk, -1, chunk count, language.
    for (uint32_t word : {1u, 0x54u, 0x0Au, uint32_t(kChunk), 2u, 1u, uint32_t(-1), 0u, 0u, uint32_t(-1), 1u, 0x409u})
      U32(file, word);
    file += QByteArray(16, '\x22');
    U32(file, 0x54);
    U32(file, uint32_t(-1));
    U32(file, uint32_t(-1));
    U32(file, uint32_t(-1));
    file += chunk;
    file += content;
    return file;
  }

private:
  static void U32(QByteArray& out, uint32_t value) {
    char bytes[4];
    qToLittleEndian(value, bytes);
    out.append(bytes, 4);
  }
  static void U64(QByteArray& out, uint64_t value) {
    char bytes[8];
    qToLittleEndian(value, bytes);
    out.append(bytes, 8);
  }
  static void Encint(QByteArray& out, uint64_t value) {
    QByteArray groups;
    do {
      groups.prepend(char(value & 0x7F));
      value >>= 7;
    } while (value);
    for (qsizetype index = 0; index + 1 < groups.size(); ++index)
      groups[index] = char(groups[index] | 0x80);
    out += groups;
  }
  QVector<QPair<QByteArray, QByteArray>> files_;
};

QByteArray Sitemap(const QVector<QPair<const char*, const char*>>& entries) {
  QByteArray text = "<HTML><BODY><UL>\n";
  for (const auto& [name, local] : entries)
    text += QByteArray("<LI><OBJECT type=\"text/sitemap\"><param name=\"Name\" value=\"") + name +
            "\"><param name=\"Local\" value=\"" + local + "\"></OBJECT>\n";
  return text + "</UL></BODY></HTML>\n";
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
