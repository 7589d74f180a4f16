/*
 * Checks a file writer that leaves the old content readable until the commit, and the removal of
 * temporary files left by processes that have ended. Each test starts with a folder holding f.txt
 * with the text "old". The calls go open, write, commit; a replacing writer destroyed before its
 * commit changes nothing.
 */
#include "core/XiFileSafety.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// A file that can't be opened gives a text of its own, so a comparison tells it from an empty
// file.
std::string ReadAll(const std::string& path) {
  QFile file(QString::fromStdString(path));
  return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
}

class XiFileWriterTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    // The file object closes at the end of this method, so the text is on disk before a test reads
    // it.
    QFile file(QString::fromStdString(path));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("old");
  }
  //! The folder's entries: a temporary file left behind would show here.
  int EntryCount() const { return static_cast<int>(QDir(dir.path()).entryList(QDir::Files).size()); }

  QTemporaryDir dir;
  // Initialised from dir, which therefore has to stay declared first.
  std::string path = dir.filePath("f.txt").toStdString();
};

TEST_F(XiFileWriterTest, ReplacesTheFileOnlyOnCommit) {
  // Set before the writer opens, so the check after the commit shows that the new file took over
  // the old one's mode.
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

//! The id of a process that has ended.
pid_t EndedProcess() {
  const pid_t child = ::fork();
  // The child leaves through _exit, which skips the exit handlers and buffered output it shares
  // with the test. Once waitpid has collected it, its id no longer names a process.
  if (child == 0)
    ::_exit(0);
  int status = 0;
  (void)::waitpid(child, &status, 0);
  return child;
}

TEST_F(XiFileWriterTest, TemporaryFilesOfStoppedWritersAreRemovedByTheNextWriter) {
  // The name is the target's path, a marker, the writer's process id and a suffix. The id is what
  // tells a stopped writer's file from one still being written.
  const std::string stale = path + ".krtmp." + std::to_string(EndedProcess()) + ".AbC123";
  const std::string other = dir.filePath("g.txt").toStdString() + ".krtmp." +
                            std::to_string(EndedProcess()) + ".AbC123";
  for (const std::string& name : {stale, other}) {
    QFile file(QString::fromStdString(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  // One being written, by this process, stays.
  XiFileWriter running;
  ASSERT_TRUE(running.Open(dir.filePath("h.txt").toStdString(), XiFileWriter::Mode::Replace));
  // f.txt, the two left-over files and the temporary file of h.txt.
  ASSERT_EQ(EntryCount(), 4);
  {
    XiFileWriter writer;
    ASSERT_TRUE(writer.Open(path, XiFileWriter::Mode::Replace));
    ASSERT_TRUE(writer.Write("new", 3));
    ASSERT_TRUE(writer.Commit());
  }
  EXPECT_FALSE(QFile::exists(QString::fromStdString(stale)));
  // Only the file's own are the writer's to remove; the folder's go with RemoveStaleTemporaries.
  EXPECT_TRUE(QFile::exists(QString::fromStdString(other)));
  EXPECT_EQ(RemoveStaleTemporaries(dir.path().toStdString(), std::string()), 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(other)));
  EXPECT_EQ(EntryCount(), 2); // f.txt and h.txt's temporary file
  EXPECT_EQ(ReadAll(path), "new");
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
  // After a failed open, writing and committing fail too, so the loss can't go unnoticed by a
  // caller that checks just the commit.
  EXPECT_FALSE(writer.Write("x", 1));
  EXPECT_FALSE(writer.Commit());
}

} // namespace
