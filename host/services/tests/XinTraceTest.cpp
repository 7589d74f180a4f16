#include "host/services/XinTrace.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/tests/XinTestHost.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

namespace {

class XinTraceTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    XinTraceReset();
  }
  void TearDown() override { XinTraceReset(); }

  //! Points the main frame's program folder at the temporary folder.
  void UseFolder(XinTestHost&) { XinHost().main_frame->program_folder = folder_.path() + QLatin1Char('/'); }
  QString Path() const { return folder_.filePath(QStringLiteral("DEBUG.TXT")); }
  void Write(const QByteArray& bytes) {
    QFile file(Path());
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
  }
  QByteArray Read() const {
    QFile file(Path());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
  }

  QTemporaryDir folder_;
};

TEST_F(XinTraceTest, WithoutTheFileNothingIsWrittenForTheRestOfTheProcess) {
  XinTestHost host;
  UseFolder(host);
  XinDebugPrintf("first %d", 1);
  EXPECT_FALSE(QFile::exists(Path()));
  Write("");
  XinDebugPrintf("second %d", 2);
  EXPECT_EQ(Read(), QByteArray());
}

TEST_F(XinTraceTest, FirstLineEmptiesTheFileAndEveryLineEndsWithCarriageReturnLineFeed) {
  XinTestHost host;
  UseFolder(host);
  Write("old content of an earlier run\r\n");
  XinDebugPrintf("%s=%d", "rows", 12);
  XinDebugPrintf("hex %x", 255u);
  EXPECT_EQ(Read(), QByteArray("rows=12\r\nhex ff\r\n"));
}

TEST_F(XinTraceTest, ALineIsWrittenAsItStandsWithoutFormatting) {
  XinTestHost host;
  UseFolder(host);
  Write("");
  XinDebugLine("****PIPE 100% %s");
  EXPECT_EQ(Read(), QByteArray("****PIPE 100% %s\r\n"));
}

TEST_F(XinTraceTest, CallBeforeTheMainFrameIsDroppedAndKeepsTheFirstWriteEmptying) {
  Write("old\r\n");
  XinDebugPrintf("too early");
  XinTestHost host;
  UseFolder(host);
  XinDebugPrintf("now");
  EXPECT_EQ(Read(), QByteArray("now\r\n"));
}

TEST_F(XinTraceTest, LongLineIsCutAtTheMessageBuffer) {
  XinTestHost host;
  UseFolder(host);
  Write("");
  const std::string longText(5000, 'x');
  XinDebugPrintf("%s", longText.c_str());
  const QByteArray content = Read();
  EXPECT_EQ(content.size(), qsizetype(kXinMessageBufferSize - 1 + 2));
  EXPECT_TRUE(content.endsWith("x\r\n"));
}

TEST(XinMessageFormatTest, FormatsIntoTheSharedBufferAndAnswersTheLength) {
  EXPECT_EQ(XinMessageFormat("SetEvent failed, error %ld.", 5L), 25);
  EXPECT_STREQ(XinMessageBuffer(), "SetEvent failed, error 5.");
  const std::string longText(4000, 'y');
  EXPECT_EQ(XinMessageFormat("%s", longText.c_str()), int32_t(kXinMessageBufferSize - 1));
}

} // namespace
