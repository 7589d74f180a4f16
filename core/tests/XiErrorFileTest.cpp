#include "core/XiErrorFile.h"
#include "core/tests/XiErrorRecorder.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using errortest::GlobalSinkTest;
using errortest::Received;

class XiErrorFileSink : public GlobalSinkTest {
protected:
  QByteArray Contents() const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return "<missing>";
    return file.readAll();
  }
  XiErrorFile MakeSink() const { return XiErrorFile(new XiErrorFileImp(XiString(path))); }

  QTemporaryDir directory;
  QString path = directory.filePath("errors.txt");
};

struct LineCase {
  int32_t code;
  const char* message;
  const char* line;
};

TEST_F(XiErrorFileSink, AppendsOneLinePerReport) {
  const LineCase cases[] = {
      {42, "boom", "Error 42: boom\r\n"},
      {-7, "negative", "Error -7: negative\r\n"},
      {0, "", "Error 0: \r\n"},
      {2147483647, "largest", "Error 2147483647: largest\r\n"},
      {5, "two\nlines", "Error 5: two\r\nlines\r\n"},
      {6, "Stra\xdf" "e", "Error 6: Stra\xdf" "e\r\n"},
  };
  XiErrorFile sink = MakeSink();
  QByteArray expected;
  for (const LineCase& c : cases) {
    EXPECT_TRUE(sink->Report(c.code, XiString(c.message)));
    expected += c.line;
    EXPECT_EQ(Contents(), expected) << c.message;
  }
  EXPECT_EQ(sink->GetCode(), 6);
}

TEST_F(XiErrorFileSink, KeepsWhatTheFileHeldBefore) {
  {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier\r\n");
  }
  MakeSink()->Report(1, XiString("later"));
  EXPECT_EQ(Contents(), "earlier\r\nError 1: later\r\n");
}

TEST_F(XiErrorFileSink, StoresAndForwardsBeforeWriting) {
  XiErrorFile sink = MakeSink();
  sink->Report(3, XiString("three"));
  EXPECT_EQ(sink->GetMessage(), "three");
  EXPECT_EQ(globalSink->received, (std::vector<Received>{{3, "three"}}));
}

TEST_F(XiErrorFileSink, EmptyFileNameWritesNothing) {
  XiErrorFile sink(new XiErrorFileImp(XiString()));
  EXPECT_TRUE(sink->Report(4, XiString("kept")));
  EXPECT_EQ(sink->GetCode(), 4);
  EXPECT_EQ(globalSink->received, (std::vector<Received>{{4, "kept"}}));
  EXPECT_TRUE(QDir(directory.path()).isEmpty());
}

TEST_F(XiErrorFileSink, FileThatCannotBeOpenedIsSkipped) {
  const QString missingFolder = directory.filePath("no/such/folder/errors.txt");
  XiErrorFile sink(new XiErrorFileImp(XiString(missingFolder)));
  EXPECT_TRUE(sink->Report(5, XiString("lost")));
  EXPECT_EQ(sink->GetCode(), 5);
  EXPECT_EQ(globalSink->received.size(), 1u);

  XiErrorFile folder(new XiErrorFileImp(XiString(directory.path())));
  EXPECT_TRUE(folder->Report(6, XiString("a folder")));
}

TEST_F(XiErrorFileSink, AsGlobalSinkWritesEachErrorOnce) {
  XiErrorFile sink = MakeSink();
  XiErrorImp::SetGlobalSink(sink);
  XiError(new XiErrorImp)->Report(7, XiString("plain"));
  sink->Report(8, XiString("direct"));
  EXPECT_EQ(Contents(), "Error 7: plain\r\nError 8: direct\r\n");
}

} // namespace
