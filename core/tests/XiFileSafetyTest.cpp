#include "core/XiFileSafety.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>

namespace {

std::string ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

class XiFileWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  //! The folder's entries: a temporary file left behind would show here.
  int EntryCount() const { return static_cast<int>(QDir(dir.path()).entryList(QDir::Files).size()); }

  QTemporaryDir dir;
  std::string path = dir.filePath("f.txt").toStdString();
};

TEST_F(XiFileWriterTest, ReplacesTheFileOnlyOnCommit) {
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  {
    XiFileWriter writer;
    ASSERT_TRUE(writer.Open(path, XiFileWriter::Mode::Replace));
    ASSERT_TRUE(writer.Write("new", 3));
    EXPECT_EQ(ReadAll(path), "old");
    ASSERT_TRUE(writer.Commit());
  }
  EXPECT_EQ(ReadAll(path), "new");
  struct stat status {};
  ASSERT_EQ(::stat(path.c_str(), &status), 0);
  EXPECT_EQ(status.st_mode & 0777, 0640u);
  EXPECT_EQ(EntryCount(), 1);
}

TEST_F(XiFileWriterTest, WriterDroppedWithoutCommitKeepsTheOldFile) {
  {
    XiFileWriter writer;
    ASSERT_TRUE(writer.Open(path, XiFileWriter::Mode::Replace));
    ASSERT_TRUE(writer.Write("new", 3));
  }
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(EntryCount(), 1);
}

TEST_F(XiFileWriterTest, AppendAddsInPlace) {
  XiFileWriter writer;
  ASSERT_TRUE(writer.Open(path, XiFileWriter::Mode::Append));
  ASSERT_TRUE(writer.Write("+1", 2));
  ASSERT_TRUE(writer.Commit());
  EXPECT_EQ(ReadAll(path), "old+1");
}

TEST_F(XiFileWriterTest, FolderThatIsMissingFailsToOpen) {
  XiFileWriter writer;
  EXPECT_FALSE(writer.Open(dir.filePath("missing/f.txt").toStdString(), XiFileWriter::Mode::Replace));
  EXPECT_NE(writer.Error(), 0);
  EXPECT_FALSE(writer.Write("x", 1));
  EXPECT_FALSE(writer.Commit());
}

} // namespace
