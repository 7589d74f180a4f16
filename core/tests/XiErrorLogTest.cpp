/*
 * Exercises the error sink that writes to a file, with its sleep function, event writer and clock
 * replaced, so a test neither waits nor depends on the time of day. Tests report errors into
 * app.log in a temporary directory and compare the file's bytes, the recorded sleeps and the
 * recorded events. A busy file is simulated by a lock held through a second descriptor in the same
 * process. The recorders are shared globals, so SetUp empties them before it installs the
 * replacements, and TearDown takes the replacements out again.
 */
#include "core/XiErrorLog.h"

#include "core/XiClock.h"
#include "platform/XinEventLog.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// The seams are plain function pointers, so what they record lives here.
std::vector<int32_t> sleeps;
std::vector<XinEvent> events;
// Runs at each sleep with its 1-based number, to change the world between attempts.
void (*onSleep)(int number) = nullptr;

// The duration is stored before the hook runs, so the vector's size is the number of the current
// sleep: in the sequence 10, 100 the hook gets 2 during the sleep of 100.
void RecordSleep(int32_t milliseconds) {
  sleeps.push_back(milliseconds);
  if (onSleep)
    onSleep(static_cast<int>(sleeps.size()));
}

bool RecordEvent(const XinEvent& event) {
  events.push_back(event);
  return true;
}

bool RefuseEvent(const XinEvent&) { return false; }

// Ignores the time passed in, so every line carries the same stamp. The single digits in month,
// day, hour, minute and second make the zero padding visible: 9, 3, 4 must come out as 09:03:04.
bool SeventhOfMay2013(int64_t, XiLocalTime& local) {
  local = {2013, 5, 7, 9, 3, 4};
  return true;
}

// -1 means that no lock is held. Whoever closes the descriptor resets it, so that TearDown does
// not close it a second time.
int lockedFd = -1;

void ReleaseLockAtSecondSleep(int number) {
  // Closing the only descriptor of this open drops its flock lock. As it happens inside the second
  // sleep, two attempts find the file locked and the third finds it free.
  if (number == 2 && lockedFd >= 0) {
    ::close(lockedFd);
    lockedFd = -1;
  }
}

class XiErrorLogSink : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(directory.isValid());
    sleeps.clear();
    events.clear();
    onSleep = nullptr;
    XiErrorLogImp::SetSleepFunction(RecordSleep);
    XinEventLogSetWriter(RecordEvent);
    XiClock::SetLocalFunction(SeventhOfMay2013);
  }
  void TearDown() override {
    // The global sink outlives a test, so a log installed by one would otherwise go on writing to
    // a path in a directory that is already deleted.
    XiErrorImp::SetGlobalSink(XiError());
    XiErrorLogImp::SetSleepFunction(nullptr);
    XinEventLogSetWriter(nullptr);
    XiClock::SetLocalFunction(nullptr);
    if (lockedFd >= 0)
      ::close(lockedFd);
    lockedFd = -1;
  }

  // The text "<missing>" keeps a file that cannot be opened apart from an existing file with
  // nothing in it.
  QByteArray Contents() const {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
      return "<missing>";
    return file.readAll();
  }
  XiErrorLog MakeLog() const { return XiErrorLog(new XiErrorLogImp(XiString(path))); }
  //! Another process's exclusive hold on the log file.
  void LockExclusively() {
    // flock locks belong to one open of the file, so this one conflicts with a lock taken through
    // another open even within the same process. O_CREAT also makes the file exist, empty, before
    // the log tries it.
    lockedFd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lockedFd, 0);
    ASSERT_EQ(::flock(lockedFd, LOCK_EX | LOCK_NB), 0);
  }

  QTemporaryDir directory;
  // Must stay declared after the directory: members are initialised in declaration order, and this
  // one calls filePath on it.
  QString path = directory.filePath("app.log");
};

struct SplitCase {
  const char* path;
  const char* directory;
  const char* fileName;
};

TEST_F(XiErrorLogSink, SplitsThePathAtTheLastSlash) {
  // Backslashes count as slashes and come out as slashes, so the last row is split as a/b/c/d.log.
  // A path may also leave one side empty: "/app.log" has no directory text and "logs/" no file
  // name.
  const SplitCase cases[] = {
      {"D:\\logs\\app.log", "D:/logs", "app.log"},
      {"/var/log/krcorvel/app.log", "/var/log/krcorvel", "app.log"},
      {"/app.log", "", "app.log"},
      {"logs/", "logs", ""},
      {"a\\b/c\\d.log", "a/b/c", "d.log"},
  };
  for (const SplitCase& c : cases) {
    XiErrorLogImp log{XiString(c.path)};
    EXPECT_STREQ(log.GetDirectory().GetText(), c.directory) << c.path;
    EXPECT_STREQ(log.GetFileName().GetText(), c.fileName) << c.path;
  }
}

TEST_F(XiErrorLogSink, PathWithoutSlashKeepsTheCurrentDirectory) {
  XiErrorLogImp log{XiString("app.log")};
  EXPECT_EQ(log.GetDirectory().ToQString(), QDir::currentPath());
  EXPECT_STREQ(log.GetFileName().GetText(), "app.log");
}

TEST_F(XiErrorLogSink, AppendsOneDatedLinePerReport) {
  XiErrorLog log = MakeLog();
  EXPECT_TRUE(log->Report(42, XiString("boom")));
  EXPECT_EQ(Contents(), "2013/05/07 09:03:04   Error code 42, boom\r\n");
  // The bare line feed inside the message must reach the file as \r\n, like the line end that
  // closes the report.
  EXPECT_TRUE(log->Report(-1, XiString("two\nlines")));
  EXPECT_EQ(Contents(), "2013/05/07 09:03:04   Error code 42, boom\r\n"
                        "2013/05/07 09:03:04   Error code -1, two\r\nlines\r\n");
  EXPECT_EQ(log->GetCode(), -1);
  EXPECT_TRUE(sleeps.empty());
  EXPECT_TRUE(events.empty());
}

TEST_F(XiErrorLogSink, KeepsWhatTheFileHeldBefore) {
  {
    // The block closes the file, which flushes its buffer, before the log opens it to append.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("earlier\r\n");
  }
  (void)MakeLog()->Report(1, XiString("x"));
  EXPECT_EQ(Contents(), "earlier\r\n2013/05/07 09:03:04   Error code 1, x\r\n");
}

TEST_F(XiErrorLogSink, BusyFileIsWrittenOnTheThirdAttempt) {
  LockExclusively();
  onSleep = ReleaseLockAtSecondSleep;
  EXPECT_TRUE(MakeLog()->Report(42, XiString("boom")));
  EXPECT_EQ(sleeps, (std::vector<int32_t>{10, 100}));
  EXPECT_EQ(Contents(), "2013/05/07 09:03:04   Error code 42, boom\r\n");
  EXPECT_TRUE(events.empty());
}

TEST_F(XiErrorLogSink, FileThatStaysBusyGoesToTheEventLog) {
  LockExclusively();
  EXPECT_TRUE(MakeLog()->Report(42, XiString("boom")));
  // The waits grow tenfold, 11110 ms in all, before the error goes to the event writer. Report
  // still answers true.
  EXPECT_EQ(sleeps, (std::vector<int32_t>{10, 100, 1000, 10000}));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].source, "KestravaneCorvel");
  EXPECT_EQ(events[0].type, XinEventType::Information);
  EXPECT_EQ(events[0].category, 0);
  EXPECT_EQ(events[0].id, 0);
  // The first string names the file without its directory and ends in a line feed; the second is
  // the log line without its date.
  const std::string opening = "Error opening app.log, code " + std::to_string(EWOULDBLOCK) + "\n";
  EXPECT_EQ(events[0].strings, (std::vector<std::string>{opening, "Error code 42, boom"}));
  EXPECT_EQ(Contents(), "");
}

TEST_F(XiErrorLogSink, FileThatCannotBeMadeGivesTheSystemErrorNumber) {
  // A directory at the log's own path makes opening it for writing fail with EISDIR, a failure
  // that has nothing to do with locks.
  ASSERT_TRUE(QDir(directory.path()).mkdir("app.log"));
  EXPECT_TRUE(MakeLog()->Report(7, XiString("boom")));
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].strings[0], "Error opening app.log, code " + std::to_string(EISDIR) + "\n");
}

TEST_F(XiErrorLogSink, EventSourceThatCannotRegisterDropsTheError) {
  LockExclusively();
  XinEventLogSetWriter(RefuseEvent);
  XiErrorLog log = MakeLog();
  // Neither the file nor the event writer takes the error, yet Report answers true; only the log
  // object itself still holds the code.
  EXPECT_TRUE(log->Report(3, XiString("lost")));
  EXPECT_EQ(log->GetCode(), 3);
}

TEST_F(XiErrorLogSink, NeverChangesTheCurrentDirectory) {
  const QString before = QDir::currentPath();
  (void)MakeLog()->Report(1, XiString("written"));
  EXPECT_EQ(QDir::currentPath(), before);
  // The lock is taken only now, so the first report covers a successful write and the second the
  // fallback.
  LockExclusively();
  (void)MakeLog()->Report(2, XiString("not written"));
  EXPECT_EQ(QDir::currentPath(), before);
}

TEST_F(XiErrorLogSink, AsGlobalSinkItWritesEachErrorOnce) {
  XiErrorLog log = MakeLog();
  XiErrorImp::SetGlobalSink(log);
  // The log is itself the global sink here, so forwarding its own report would write the line
  // twice. The plain error below reaches the file only by being forwarded.
  EXPECT_TRUE(log->Report(5, XiString("own")));
  XiError plain(new XiErrorImp);
  EXPECT_TRUE(plain->Report(6, XiString("forwarded")));
  EXPECT_EQ(Contents(), "2013/05/07 09:03:04   Error code 5, own\r\n"
                        "2013/05/07 09:03:04   Error code 6, forwarded\r\n");
}

TEST_F(XiErrorLogSink, AnswersKindOfForItsOwnClassOnly) {
  XiErrorLog log = MakeLog();
  EXPECT_TRUE(log->IsKindOf(XiErrorLogImp::StaticClassId()));
  EXPECT_FALSE(log->IsKindOf(XiErrorImp::StaticClassId()));
}

} // namespace
