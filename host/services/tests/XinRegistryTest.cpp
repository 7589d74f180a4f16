// The registry's store: typed values kept across a fresh read of the files,
// names without letter case, keys made and deleted, writes that are atomic
// and private, batches of changes written together when the event loop turns
// and no more than a few times a second while changes keep coming, a kill that
// leaves a state the writes passed through, and damaged files that are
// reported and never written over.
#include "host/services/XinProcess.h"
#include "host/services/XinRegistry.h"
#include "host/tests/XinTestHost.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <vector>

namespace xinregistrytest {

namespace {

using Status = XinRegistryStatus;

// Leaves the number at its default; readers are expected to look at the kind first.
XinRegistryValue Text(const char* text) {
  XinRegistryValue value;
  value.kind = XinRegistryKind::Text;
  value.text = QString::fromUtf8(text);
  return value;
}

XinRegistryValue Number(uint32_t number) {
  XinRegistryValue value;
  value.kind = XinRegistryKind::Integer;
  value.number = number;
  return value;
}

// A file that cannot be opened gives a text of its own, so a check for an absent record is not
// confused with an empty file.
QByteArray Bytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// Overwrites the file in place, as a foreign writer might. It does not create the folder, so that
// has to exist already. A failed assertion leaves only this helper, and the calling test goes on.
void Put(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

// Gives each test a registry folder of its own. The "registry" folder is only named here, not
// created: the first successful write makes it.
class XinRegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    XinRegistryFolderSet(folder_.path() + "/registry");
  }
  void TearDown() override { XinRegistryFolderSet(QString()); }
  //! Forgets what was read, so the next operation reads the files again.
  void ReadAgain() { XinRegistryFolderSet(folder_.path() + "/registry"); }
  // Uses EXPECT because the ASSERT macros return without a value and would not compile in a
  // function that returns a key.
  XinRegistryKey Made(const char* subkey) {
    XinRegistryKey key;
    EXPECT_EQ(XinRegistryKeyCreate(Root(), subkey, &key), Status::Ok);
    return key;
  }
  // An empty path stands for the root itself.
  static XinRegistryKey Root() { return XinRegistryKey{XinRegistryRoot::CurrentUser, {}}; }
  QString File() const { return XinRegistryFileGet(XinRegistryRoot::CurrentUser); }

  QTemporaryDir folder_;
};

// Covers the widest number, 4294967295, a text with characters that need encoding, the value with
// the empty name and a value directly at the root. After the fresh read, lookups use other letter
// cases on purpose, while the names stored keep the case they were first given.
TEST_F(XinRegistryTest, ValuesKeepTheirKindAndTheirNamesAcrossAFreshRead) {
  const XinRegistryKey key = Made("Software\\Ledger");
  EXPECT_EQ(key.path, (QStringList{"Software", "Ledger"}));
  ASSERT_EQ(XinRegistryValueWrite(key, "Count", Number(4294967295U)), Status::Ok);
  ASSERT_EQ(XinRegistryValueWrite(key, "Name", Text("Grüße a=b / c%d\n")), Status::Ok);
  // An empty name and an empty text are both valid; the name does not mean that the value is
  // absent.
  ASSERT_EQ(XinRegistryValueWrite(key, "", Text("")), Status::Ok);
  ASSERT_EQ(XinRegistryValueWrite(Root(), "AtTheRoot", Number(7)), Status::Ok);
  ReadAgain();

  XinRegistryKey again;
  ASSERT_EQ(XinRegistryKeyOpen(Root(), "SOFTWARE\\ledger", &again), Status::Ok);
  EXPECT_EQ(again.path, (QStringList{"Software", "Ledger"})) << "a key keeps the case it was made with";
  XinRegistryValue value;
  ASSERT_EQ(XinRegistryValueRead(again, "COUNT", &value), Status::Ok);
  EXPECT_EQ(value.kind, XinRegistryKind::Integer);
  EXPECT_EQ(value.number, 4294967295U);
  ASSERT_EQ(XinRegistryValueRead(again, "name", &value), Status::Ok);
  EXPECT_EQ(value.kind, XinRegistryKind::Text);
  EXPECT_EQ(value.text, QString::fromUtf8("Grüße a=b / c%d\n"));
  ASSERT_EQ(XinRegistryValueRead(again, "", &value), Status::Ok);
  EXPECT_EQ(value.text, QString());
  ASSERT_EQ(XinRegistryValueRead(Root(), "attheroot", &value), Status::Ok);
  EXPECT_EQ(value.number, 7U);
  EXPECT_EQ(XinRegistryValueRead(again, "Missing", &value), Status::NotFound);
  XinRegistryKey missing;
  EXPECT_EQ(XinRegistryKeyOpen(again, "Missing", &missing), Status::NotFound);

  ASSERT_EQ(XinRegistryValueWrite(again, "count", Text("now a text")), Status::Ok);
  ASSERT_EQ(XinRegistryValueRead(again, "Count", &value), Status::Ok);
  EXPECT_EQ(value.kind, XinRegistryKind::Text) << "a write replaces the value whatever its kind";
  // Changes may still be waiting in memory, so they are flushed before the file's bytes are
  // checked. The blanks of the text appear as %20, since a plain blank separates the fields of a
  // record.
  ASSERT_EQ(XinRegistryFlush(), Status::Ok);
  EXPECT_TRUE(Bytes(File()).contains("text Count now%20a%20text\n")) << "the name keeps its first case";
}

// Writing to one root must not create the file of another. The permission check masks out the
// group and other bits, and what remains of them has to be zero, while the owner can still write.
TEST_F(XinRegistryTest, TheRootsAreFilesOfTheirOwnAndStayPrivate) {
  ASSERT_EQ(XinRegistryValueWrite(XinRegistryKey{XinRegistryRoot::LocalMachine, {}}, "A", Number(1)), Status::Ok);
  EXPECT_FALSE(QFile::exists(File()));
  const QString machine = XinRegistryFileGet(XinRegistryRoot::LocalMachine);
  EXPECT_TRUE(machine.endsWith("/registry/HKEY_LOCAL_MACHINE.registry"));
  const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                                          QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
  EXPECT_EQ(QFile::permissions(machine) & others, QFileDevice::Permissions());
  EXPECT_TRUE(QFile::permissions(machine) & QFileDevice::WriteOwner);
  EXPECT_EQ(QDir(folder_.path() + "/registry").entryList(QDir::Files).size(), 1) << "no temporary file stays";
}

// The null folder set first switches from the fixture's folder back to the default. The variable
// is changed after that, so the getter has to take it from the environment when it is asked. The
// old value is put back at the end.
TEST_F(XinRegistryTest, TheDefaultFolderIsUnderTheConfigurationFolder) {
  XinRegistryFolderSet(QString());
  const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", folder_.path().toUtf8());
  EXPECT_TRUE(XinRegistryFolderGet().startsWith(folder_.path() + "/")) << XinRegistryFolderGet().toStdString();
  EXPECT_TRUE(XinRegistryFolderGet().endsWith("/registry"));
  qputenv("XDG_CONFIG_HOME", saved);
}

// "A" cannot go while "B" is below it, and an empty sub-key of the root would mean the root
// itself. Once B is deleted, A can be removed through its own key and the empty name. Each name is
// also tried in another case, and deleting twice answers NotFound.
TEST_F(XinRegistryTest, KeysAreDeletedOnlyWithoutKeysBelowThem) {
  const XinRegistryKey key = Made("A\\B");
  ASSERT_EQ(XinRegistryValueWrite(key, "V", Number(1)), Status::Ok);
  EXPECT_EQ(XinRegistryKeyDelete(Root(), "a"), Status::Refused);
  EXPECT_EQ(XinRegistryKeyDelete(Root(), ""), Status::Refused) << "the root stays";
  EXPECT_EQ(XinRegistryValueDelete(key, "v"), Status::Ok);
  EXPECT_EQ(XinRegistryValueDelete(key, "v"), Status::NotFound);
  EXPECT_EQ(XinRegistryKeyDelete(Root(), "A\\b"), Status::Ok);
  EXPECT_EQ(XinRegistryKeyDelete(Root(), "A\\B"), Status::NotFound);
  XinRegistryKey a;
  ASSERT_EQ(XinRegistryKeyOpen(Root(), "A", &a), Status::Ok);
  EXPECT_EQ(XinRegistryKeyDelete(a, ""), Status::Ok) << "the empty sub-key is the key itself";
  ReadAgain();
  EXPECT_EQ(XinRegistryKeyOpen(Root(), "A", &a), Status::NotFound);
}

// The new file raises V from 1 to 2 and adds a key below K. Both have to be visible to a key that
// was opened before the change, so a key is only a path and holds no copy of the values.
TEST_F(XinRegistryTest, AChangeByAnotherWriterIsReadBeforeTheNextOperation) {
  const XinRegistryKey key = Made("K");
  ASSERT_EQ(XinRegistryValueWrite(key, "V", Number(1)), Status::Ok);
  Put(File(), "krcorvel-registry 1\nkey K\nint V 2\nkey K/L\n");
  XinRegistryValue value;
  ASSERT_EQ(XinRegistryValueRead(key, "V", &value), Status::Ok);
  EXPECT_EQ(value.number, 2U);
  XinRegistryKey below;
  EXPECT_EQ(XinRegistryKeyOpen(key, "L", &below), Status::Ok);
}

// A plain file sits where the parent folder should be, so no folder can be made below it. Both
// changes must also vanish from memory: a later open or read that still found them would show
// something that no file holds.
TEST_F(XinRegistryTest, AWriteThatFailsLeavesTheRegistryAsItWas) {
  Put(folder_.path() + "/blocker", "a file where the folder should be");
  XinRegistryFolderSet(folder_.path() + "/blocker/registry");
  XinRegistryKey key;
  EXPECT_EQ(XinRegistryKeyCreate(Root(), "New", &key), Status::WriteFailed);
  EXPECT_TRUE(XinRegistryLastError().contains("cannot be written")) << XinRegistryLastError().toStdString();
  EXPECT_EQ(XinRegistryKeyOpen(Root(), "New", &key), Status::NotFound);
  EXPECT_EQ(XinRegistryValueWrite(Root(), "V", Number(1)), Status::WriteFailed);
  XinRegistryValue value;
  EXPECT_EQ(XinRegistryValueRead(Root(), "V", &value), Status::NotFound);
}

// Creating the key is the first change and goes to the file at once, so the thousand values that
// follow are the ones that wait. One turn of the event loop has to write them all, and the fresh
// read then shows that the file holds them.
TEST_F(XinRegistryTest, ChangesInARowAreWrittenTogetherWhenTheEventLoopTurns) {
  XinTestApplication();
  const XinRegistryKey key = Made("Batch");
  for (uint32_t index = 0; index < 1000; ++index)
    ASSERT_EQ(XinRegistryValueWrite(key, QStringLiteral("V%1").arg(index), Number(index)), Status::Ok);
  EXPECT_TRUE(Bytes(File()).contains("key Batch\n")) << "the batch's first change is written at once";
  EXPECT_FALSE(Bytes(File()).contains("int V999 999\n")) << "the rest waits for the event loop";
  XinRegistryValue value;
  ASSERT_EQ(XinRegistryValueRead(key, "v999", &value), Status::Ok);
  EXPECT_EQ(value.number, 999U) << "reads see the changes that wait";

  QCoreApplication::processEvents();
  EXPECT_TRUE(Bytes(File()).contains("int V999 999\n"));
  EXPECT_EQ(QDir(folder_.path() + "/registry").entryList(QDir::Files).size(), 1) << "no temporary file stays";
  ReadAgain();
  ASSERT_EQ(XinRegistryValueRead(key, "V500", &value), Status::Ok);
  EXPECT_EQ(value.number, 500U);
}

// The batch holds U = 4 and V = 1 when the file is replaced underneath it. The outcome is a merge:
// U and the later X survive from the batch, W and the key L come from the other writer, and for V,
// which both have set, the other writer's 2 wins over 1.
TEST_F(XinRegistryTest, ABatchKeepsItsChangesAndAnotherWritersLaterOnesOverThem) {
  XinTestApplication();
  const XinRegistryKey key = Made("K");
  ASSERT_EQ(XinRegistryValueWrite(key, "U", Number(4)), Status::Ok);
  ASSERT_EQ(XinRegistryValueWrite(key, "V", Number(1)), Status::Ok);
  // Another writer, from the file as the batch's first change left it, sets V and W and adds a key.
  Put(File(), "krcorvel-registry 1\nkey K\nint V 2\nint W 5\nkey K/L\n");
  // Made after the file was replaced, so this change has to join the batch without undoing what
  // the other writer did.
  ASSERT_EQ(XinRegistryValueWrite(key, "X", Number(3)), Status::Ok);
  QCoreApplication::processEvents();

  ReadAgain();
  for (const auto& [name, number] : {std::pair{"U", 4U}, {"V", 2U}, {"W", 5U}, {"X", 3U}}) {
    XinRegistryValue value;
    ASSERT_EQ(XinRegistryValueRead(key, name, &value), Status::Ok) << name;
    EXPECT_EQ(value.number, number) << name;
  }
  XinRegistryKey below;
  EXPECT_EQ(XinRegistryKeyOpen(key, "L", &below), Status::Ok);
}

// The failure happens inside the event loop, where no caller can receive it, so it is kept for the
// next operation, even if that is a read. It is handed out once: the open after it no longer sees
// WriteFailed but NotFound, because the new look at the disk finds no registry there.
TEST_F(XinRegistryTest, ABatchThatCannotBeWrittenIsReportedByTheNextOperationAlone) {
  XinTestApplication();
  const XinRegistryKey key = Made("Batch");
  ASSERT_EQ(XinRegistryValueWrite(key, "Later", Number(2)), Status::Ok);
  // The folder becomes a file: the batch's write finds no folder to write into.
  ASSERT_TRUE(QDir().rename(folder_.path() + "/registry", folder_.path() + "/moved"));
  Put(folder_.path() + "/registry", "a file where the folder was");
  QCoreApplication::processEvents();

  XinRegistryValue value;
  EXPECT_EQ(XinRegistryValueRead(key, "Later", &value), Status::WriteFailed);
  EXPECT_TRUE(XinRegistryLastError().contains("were not kept")) << XinRegistryLastError().toStdString();
  XinRegistryKey again;
  EXPECT_EQ(XinRegistryKeyOpen(Root(), "Batch", &again), Status::NotFound) << "reported once; the file is read again";
}

// Two reports follow each other. The first read answers WriteFailed for the lost batch, with the
// reason that the file cannot be read; the second answers Damaged for the file itself. Through
// both, the other writer's bytes have to stay exactly as they are.
TEST_F(XinRegistryTest, AFileDamagedWhileABatchWaitsIsNotWrittenOver) {
  XinTestApplication();
  const XinRegistryKey key = Made("Batch");
  ASSERT_EQ(XinRegistryValueWrite(key, "Later", Number(2)), Status::Ok);
  const QByteArray damaged = "not a registry file\n";
  Put(File(), damaged); // another writer's broken file
  QCoreApplication::processEvents();

  EXPECT_EQ(Bytes(File()), damaged);
  XinRegistryValue value;
  EXPECT_EQ(XinRegistryValueRead(key, "Later", &value), Status::WriteFailed);
  EXPECT_TRUE(XinRegistryLastError().contains("cannot be read")) << XinRegistryLastError().toStdString();
  EXPECT_TRUE(XinRegistryLastError().contains("were not kept")) << XinRegistryLastError().toStdString();
  EXPECT_EQ(XinRegistryValueRead(key, "Later", &value), Status::Damaged);
  EXPECT_EQ(Bytes(File()), damaged);
}

//! Counts the rewrites of a file seen by Look: each puts a new file in its place, so its inode is
//! another than the one seen last while the old file still stood.
class RewriteCounter {
public:
  // Takes the present inode first, so a file that already exists is not counted as a rewrite.
  explicit RewriteCounter(const QString& path) : path_(QFile::encodeName(path)) { last_ = Inode(); }
  // Sees at most one rewrite for each call: two between two looks count as one. The test therefore
  // looks after every write and again after every turn of the event loop.
  void Look() {
    const ino_t now = Inode();
    count_ += now != last_ ? 1 : 0;
    last_ = now;
  }
  int Count() const { return count_; }

private:
  // A missing file gives 0, so its appearing or vanishing also counts as a change.
  ino_t Inode() const {
    struct stat info {};
    return ::stat(path_.constData(), &info) == 0 ? info.st_ino : 0;
  }
  QByteArray path_;
  ino_t last_ = 0;
  int count_ = 0;
};

//! Turns the event loop until the file holds the bytes, for at most five seconds.
bool WaitForBytes(const QString& path, const QByteArray& bytes) {
  // Each round looks at the file first, then lets the event loop work. processEvents returns as
  // soon as nothing is pending, so the short sleep keeps the loop from spinning while a timer
  // runs.
  QElapsedTimer clock;
  clock.start();
  while (!Bytes(path).contains(bytes)) {
    if (clock.hasExpired(5000))
      return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    QThread::msleep(5);
  }
  return true;
}

// Here each write is followed by a turn of the event loop, so writing on every turn would mean
// hundreds of rewrites. The bound grows with the time used: a run of 250 ms may show 2 + 2 = 4.
// The counter starts after the key was created, whose own write is thus left out.
TEST_F(XinRegistryTest, ChangesBetweenTurnsOfTheEventLoopAreWrittenAFewTimesASecondAtMost) {
  XinTestApplication();
  const XinRegistryKey key = Made("Busy");
  RewriteCounter rewrites(File());
  QElapsedTimer clock;
  clock.start();
  constexpr uint32_t kWrites = 400;
  for (uint32_t index = 0; index < kWrites; ++index) {
    // Twenty names are reused, so the last index, 399, lands in V19, since 399 % 20 is 19.
    ASSERT_EQ(XinRegistryValueWrite(key, QStringLiteral("V%1").arg(index % 20), Number(index)), Status::Ok);
    rewrites.Look();
    QCoreApplication::processEvents(); // a script that keeps the window alive between its writes
    rewrites.Look();
  }
  // Ten rewrites a second at most while the changes keep coming, and one more for the last batch.
  EXPECT_LE(rewrites.Count(), 2 + int(clock.elapsed() / 100))
      << rewrites.Count() << " rewrites in " << clock.elapsed() << " ms";
  XinRegistryValue value;
  ASSERT_EQ(XinRegistryValueRead(key, "v19", &value), Status::Ok);
  EXPECT_EQ(value.number, kWrites - 1) << "reads see the changes that wait";
  // No further change is made from here on; the waiting batch has to reach the file by the event
  // loop alone.
  EXPECT_TRUE(WaitForBytes(File(), "int V19 399\n")) << "the last batch is written without another change";
  EXPECT_EQ(QDir(folder_.path() + "/registry").entryList(QDir::Files).size(), 1) << "no temporary file stays";
}

//! The registry file as a started program would read it.
QByteArray g_seenByTheProgram;

// Runs at the moment a program would be started and reads the file directly, without the
// registry's functions, which would also show changes still in memory. The id it sets is the one
// the launch has to return.
bool ReadTheFileAsAProgram(const QString&, const QStringList&, const QString&, qint64* id) {
  g_seenByTheProgram = Bytes(XinRegistryFileGet(XinRegistryRoot::CurrentUser));
  *id = 4242;
  return true;
}

// Does the same for lines given to the command interpreter, which go through the runner and not
// the starter.
bool RunAsACommand(const QString&) {
  g_seenByTheProgram = Bytes(XinRegistryFileGet(XinRegistryRoot::CurrentUser));
  return true;
}

// Each of the three ways to run something is tried after a change of its own, with no turn of the
// event loop between them. A change can therefore be in the file only if the launch itself writes
// the waiting batch before it starts the program.
TEST_F(XinRegistryTest, AProgramStartedAfterChangesReadsThemInTheFile) {
  XinTestApplication();
  const XinRegistryKey key = Made("Shared");
  XinProcessStarterSet(&ReadTheFileAsAProgram);
  XinCommandRunnerSet(&RunAsACommand);
  ASSERT_EQ(XinRegistryValueWrite(key, "First", Number(1)), Status::Ok);
  EXPECT_EQ(XinProcessLaunch("reader", "", 0), 4242);
  EXPECT_TRUE(g_seenByTheProgram.contains("int First 1\n")) << g_seenByTheProgram.toStdString();
  ASSERT_EQ(XinRegistryValueWrite(key, "Second", Number(2)), Status::Ok);
  EXPECT_EQ(XinProcessLaunchCommandLine("reader --all", "", 0), 4242);
  EXPECT_TRUE(g_seenByTheProgram.contains("int Second 2\n")) << g_seenByTheProgram.toStdString();
  ASSERT_EQ(XinRegistryValueWrite(key, "Third", Number(3)), Status::Ok);
  EXPECT_TRUE(XinCommandLineRun("reader"));
  EXPECT_TRUE(g_seenByTheProgram.contains("int Third 3\n")) << g_seenByTheProgram.toStdString();
  // Both hooks are set for the whole process, so they are taken out again for the tests that
  // follow.
  XinProcessStarterSet(nullptr);
  XinCommandRunnerSet(nullptr);
}

// Ten rounds go over the same thirty names, so only the numbers 270 to 299 may remain, with V0
// holding 270 and V29 holding 299. An older number would mean that a waiting change was lost when
// the folder was set again.
TEST_F(XinRegistryTest, ValuesOfABatchSurviveAReopen) {
  XinTestApplication();
  const XinRegistryKey key = Made("Kept");
  for (uint32_t index = 0; index < 300; ++index)
    ASSERT_EQ(XinRegistryValueWrite(key, QStringLiteral("V%1").arg(index % 30), Number(index)), Status::Ok);
  ReadAgain(); // what a reopen of the store does: the batch is written, the file read anew
  for (uint32_t index = 270; index < 300; ++index) {
    XinRegistryValue value;
    ASSERT_EQ(XinRegistryValueRead(key, QStringLiteral("V%1").arg(index % 30), &value), Status::Ok) << index;
    EXPECT_EQ(value.number, index);
  }
}

// Kills a writing process at a moment nobody chooses and checks that the file still reads as one
// whole state. The numbers show which state it is: a kill that left a mixture of two writes would
// break their order.
TEST_F(XinRegistryTest, AKillDuringWritesLeavesAStateTheWritesPassedThrough) {
  XinTestApplication();
  const XinRegistryKey key = Made("Killed");
  constexpr int kNames = 40;
  for (int name = 0; name < kNames; ++name)
    ASSERT_EQ(XinRegistryValueWrite(key, QStringLiteral("V%1").arg(name), Number(0)), Status::Ok);
  // Empties the batch before the fork, so the child starts with no waiting changes and all forty
  // values are in the file as 0.
  ASSERT_EQ(XinRegistryFlush(), Status::Ok);

  // The child writes round after round of every name, its batches written now and then, until it is killed.
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // The loop has no end of its own; only the kill or a failed operation stops it. _exit leaves
    // without the exit handlers and without writing out output buffers copied from the parent.
    for (uint32_t round = 1;; ++round) {
      for (int name = 0; name < kNames; ++name)
        if (XinRegistryValueWrite(key, QStringLiteral("V%1").arg(name), Number(round)) != Status::Ok)
          ::_exit(1);
      // The child never turns an event loop, so it flushes by hand; the first such flush comes at
      // the end of round 7.
      if (round % 7 == 0 && XinRegistryFlush() != Status::Ok)
        ::_exit(1);
    }
  }
  QThread::msleep(300);
  ASSERT_EQ(::kill(child, SIGKILL), 0);
  int status = 0;
  // Waits until the child is really gone, so nothing can change the file while it is read, and no
  // zombie stays.
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  // A child that left through _exit had a failed write or flush, and its file would prove nothing
  // about a kill.
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own: " << status;

  ReadAgain();
  // Round r's writes go from the first name to the last, so the state of any moment holds r for the first names
  // and r - 1 for the rest.
  std::vector<uint32_t> numbers;
  // A state taken in the middle of round 9 could hold 9 in V0 to V10 and 8 in V11 to V39.
  for (int name = 0; name < kNames; ++name) {
    XinRegistryValue value;
    ASSERT_EQ(XinRegistryValueRead(key, QStringLiteral("V%1").arg(name), &value), Status::Ok)
        << name << ": " << XinRegistryLastError().toStdString();
    numbers.push_back(value.number);
  }
  // Round 7 ends with the first flush, so once that has happened V0 can no longer be below 7.
  EXPECT_GE(numbers.front(), 7U) << "the batches written before the kill are kept";
  // The numbers may step down once, by one, and never rise. The 1 is added on the left because the
  // numbers are unsigned, and subtracting it from a 0 would wrap around.
  for (int name = 1; name < kNames; ++name) {
    EXPECT_LE(numbers[name], numbers[name - 1]) << name;
    EXPECT_GE(numbers[name] + 1, numbers.front()) << name;
  }
}

struct DamageCase {
  const char* bytes;
  const char* why; //!< part of the reader's reason
};

// Each case breaks one rule of the format. 4294967296 is one above the largest number, and "012"
// has a leading zero. %FF and %C3 decode to bytes that are not complete UTF-8, and a plain "="
// should have been encoded. A parent key has to come before its children, names differing only in
// case are duplicates, and a last line without its newline counts as cut short.
const DamageCase kDamageCases[] = {
    {"", "empty"},
    {"krcorvel-registry 2\n", "not a registry"},
    {"krcorvel-registry 1\nkey A\nint V 1", "cut short"},
    {"krcorvel-registry 1\nkey A\nint V 4294967296\n", "integer"},
    {"krcorvel-registry 1\nint V 012\n", "integer"},
    {"krcorvel-registry 1\nint V -1\n", "integer"},
    {"krcorvel-registry 1\ntext V a b\n", "name and a value"},
    {"krcorvel-registry 1\ntext V a%2\n", "text is badly encoded"},
    {"krcorvel-registry 1\ntext V a%zz\n", "text is badly encoded"},
    {"krcorvel-registry 1\ntext V %FF\n", "text is badly encoded"},
    {"krcorvel-registry 1\ntext V a=b\n", "text is badly encoded"},
    {"krcorvel-registry 1\ntext %C3 x\n", "value name"},
    {"krcorvel-registry 1\nkey A/B\n", "before its parent"},
    {"krcorvel-registry 1\nkey A\nkey a\n", "named twice"},
    {"krcorvel-registry 1\nkey A\nint V 1\ntext v x\n", "named twice in one key"},
    {"krcorvel-registry 1\nkey A\nkey A//B\n", "key name"},
    {"krcorvel-registry 1\nkey\n", "one path"},
    {"krcorvel-registry 1\nvalue V 1\n", "unknown record"},
    {"krcorvel-registry 1\r\nkey A\r\n", "not a registry"},
};

// Adds the parameter to the registry fixture, so every damaged file gets a fresh folder.
class XinRegistryDamageTest : public XinRegistryTest, public ::testing::WithParamInterface<DamageCase> {};

// Tests the same bytes twice, first with the reader alone and then through the store. The store
// has to refuse reads, writes, creation and deletion alike, name the file in its message and leave
// the bytes untouched.
TEST_P(XinRegistryDamageTest, IsReportedAndNeverWrittenOver) {
  XinRegistryFile file;
  QString why;
  EXPECT_FALSE(file.Read(GetParam().bytes, &why));
  EXPECT_TRUE(why.contains(GetParam().why)) << why.toStdString();
  // Records before the damage may have been read already, such as "key A" in front of "key a", but
  // a failed read keeps none of them.
  EXPECT_EQ(file.Count(), 0);

  // Nothing has been written yet, so the folder is missing and Put could not open the file.
  ASSERT_TRUE(QDir().mkpath(folder_.path() + "/registry"));
  Put(File(), GetParam().bytes);
  XinRegistryKey key;
  XinRegistryValue value;
  EXPECT_EQ(XinRegistryValueRead(Root(), "V", &value), Status::Damaged);
  EXPECT_TRUE(XinRegistryLastError().contains(File())) << XinRegistryLastError().toStdString();
  EXPECT_TRUE(XinRegistryLastError().contains("it is left as it is"));
  EXPECT_EQ(XinRegistryKeyCreate(Root(), "New", &key), Status::Damaged);
  EXPECT_EQ(XinRegistryValueWrite(Root(), "V", Number(1)), Status::Damaged);
  EXPECT_EQ(XinRegistryKeyDelete(Root(), "A"), Status::Damaged);
  EXPECT_EQ(Bytes(File()), QByteArray(GetParam().bytes));
  EXPECT_EQ(XinRegistryValueWrite(XinRegistryKey{XinRegistryRoot::Users, {}}, "V", Number(1)), Status::Ok)
      << "the other roots go on";
  // The successful write to another root also clears the message left by the refusals.
  EXPECT_TRUE(XinRegistryLastError().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Files, XinRegistryDamageTest, ::testing::ValuesIn(kDamageCases));

// The seven records are already in the order the writer uses: a key's values come directly after
// it, the root's before the first key, and a parent before its child. %2F is a slash within a
// name, while a plain slash separates two keys. In "text  x" the name between the two blanks is
// empty, whereas "%20" is a name made of one blank.
TEST(XinRegistryFileTest, WhatIsWrittenReadsBackToTheSameBytes) {
  const QByteArray bytes = "krcorvel-registry 1\nint %20 0\ntext Top %25\nkey A%2FB\ntext  x\nkey A%2FB/c\n"
                           "int V 4294967295\nkey D\n";
  XinRegistryFile file;
  QString why;
  ASSERT_TRUE(file.Read(bytes, &why)) << why.toStdString();
  EXPECT_EQ(file.Count(), 7);
  EXPECT_EQ(file.Write(), bytes);
}

// Unlike the names of keys and values, root names have to match in letter case. A failed search
// leaves the result alone, which is why Users is still there at the end.
TEST(XinRegistryRootTest, OnlyTheFourNamesInTheirOwnLettersAreRoots) {
  XinRegistryRoot root = XinRegistryRoot::CurrentUser;
  ASSERT_TRUE(XinRegistryRootFind("HKEY_CLASSES_ROOT", &root));
  EXPECT_EQ(root, XinRegistryRoot::ClassesRoot);
  ASSERT_TRUE(XinRegistryRootFind("HKEY_USERS", &root));
  EXPECT_EQ(root, XinRegistryRoot::Users);
  EXPECT_FALSE(XinRegistryRootFind("hkey_users", &root));
  EXPECT_FALSE(XinRegistryRootFind("HKEY_CURRENT_CONFIG", &root));
  EXPECT_EQ(root, XinRegistryRoot::Users);
}

} // namespace

} // namespace xinregistrytest
