/*
 * Starts real processes and checks what reaches them. The fixture writes a shell script that
 * stores its arguments in a file beside itself, so a test launches the script and then compares
 * Output with the words it expects. Other tests install a starter that only records the call, run
 * lines through the command interpreter, or check the splitting of a command line without starting
 * anything. The machine id and the restart callback are covered at the end.
 */
#include "host/services/XinProcess.h"

#include "host/tests/XinTestHost.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

namespace xinprocesstest {

namespace {

//! Whether the process has ended (gone, or a zombie no one has reaped yet).
bool Ended(int32_t id) {
  QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
  if (!stat.open(QIODevice::ReadOnly))
    return true;
  const QByteArray line = stat.readAll();
  // The program name stands in parentheses and may itself hold blanks or parentheses, so the
  // search is for the last one. In "12 (a) b) Z 1" the state letter Z is two places after it.
  const qsizetype close = line.lastIndexOf(')');
  return close >= 0 && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

// The condition is tested before the deadline, so one that is already met costs no wait, and one
// that comes true during the last sleep still counts. It gives up after ten seconds.
template <class Condition>
bool WaitFor(Condition condition) {
  QDeadlineTimer deadline(10000);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QThread::msleep(20);
  }
  return true;
}

// Both the folder and the script have a blank in their names, so a launch that split the program
// path would find no program.
class XinProcessTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("a b")));
    program_ = folder_.filePath(QStringLiteral("a b/echo args.sh"));
    QFile script(program_);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // Writes out.tmp first and renames it, so out.txt appears only when it is complete. The place
    // is taken from $0, which keeps it independent of the folder the process is started in.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$@\" > \"$(dirname \"$0\")/out.tmp\"\n"
                 "mv \"$(dirname \"$0\")/out.tmp\" \"$(dirname \"$0\")/out.txt\"\n");
    // Brings the buffered script to disk before anything runs it.
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }

  // The text "(no output)" tells a script that never ran from one that wrote an empty file.
  QByteArray Output() {
    const QString out = folder_.filePath(QStringLiteral("a b/out.txt"));
    if (!WaitFor([&] { return QFileInfo::exists(out); }))
      return QByteArray("(no output)");
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir folder_;
  QString program_;
};

TEST_F(XinProcessTest, ProgramPathWithBlanksRunsThatProgramWithItsArguments) {
  const int32_t id = XinProcessLaunch(program_.toLocal8Bit().constData(), "one \"two three\"", 0);
  EXPECT_GT(id, 0);
  EXPECT_EQ(Output(), QByteArray("one\ntwo three\n"));
}

TEST_F(XinProcessTest, ArgumentsSplitByTheSameRulesAsACommandLine) {
  // Backslashes before a quote and doubled quotes inside quotes read as the started program's own
  // start-up code reads them: a\"b is a"b, and "c""d" is c"d.
  const int32_t id = XinProcessLaunch(program_.toLocal8Bit().constData(), "a\\\"b \"c\"\"d\" e\\f", 0);
  EXPECT_GT(id, 0);
  EXPECT_EQ(Output(), QByteArray("a\"b\nc\"d\ne\\f\n"));
}

// Without arguments, printf still applies its format once to an empty string, hence the single
// newline.
TEST_F(XinProcessTest, EmptyArgumentsGiveTheProgramAlone) {
  EXPECT_GT(XinProcessLaunch(program_.toLocal8Bit().constData(), "", 2), 0);
  EXPECT_EQ(Output(), QByteArray("\n"));
}

TEST_F(XinProcessTest, NullOrMissingProgramStartsNothing) {
  EXPECT_EQ(XinProcessLaunch(nullptr, "x", 0), 0);
  EXPECT_EQ(XinProcessLaunch(folder_.filePath(QStringLiteral("missing")).toLocal8Bit().constData(), "", 0), 0);
}

// The sleep of 30 seconds is longer than the ten seconds WaitFor allows, so an end seen in time is
// not the sleep running out. The last check hands in the test's own process id: it was not started
// by a launch, and the call must refuse it.
TEST_F(XinProcessTest, CloseEndsAStartedProcessAndNothingElse) {
  const int32_t id = XinProcessLaunch("/bin/sleep", "30", 0);
  ASSERT_GT(id, 0);
  for (int32_t action : {0, 1, 2, 3})
    EXPECT_EQ(XinProcessWindowShow(id, action), 0);
  EXPECT_EQ(XinProcessWindowShow(id, 4), 1);
  EXPECT_TRUE(WaitFor([&] { return Ended(id); }));
  EXPECT_EQ(XinProcessWindowShow(int32_t(QCoreApplication::applicationPid()), 4), 0);
}

TEST_F(XinProcessTest, ACommandLineStartsItsProgramInTheFolderWithNoShell) {
  // A shell would expand $HOME and cut the line at the semicolon; here both have to arrive as
  // written.
  const QByteArray line = "\"" + program_.toLocal8Bit() + "\" one \"two three\" $HOME;x";
  const int32_t id = XinProcessLaunchCommandLine(line.constData(), "/tmp", 0);
  EXPECT_GT(id, 0);
  EXPECT_EQ(Output(), QByteArray("one\ntwo three\n$HOME;x\n"));
  EXPECT_EQ(XinProcessLaunchCommandLine("", "", 0), 0);
  // The quotes give an empty first word, so there is no program even though an argument follows.
  EXPECT_EQ(XinProcessLaunchCommandLine("\"\" x", "", 0), 0);
  // Unquoted, this splits at the blank into a program "missing" that does not exist and the
  // argument x.
  EXPECT_EQ(XinProcessLaunchCommandLine(folder_.filePath(QStringLiteral("missing x")).toLocal8Bit().constData(), "", 0), 0);
}

struct StartRecord {
  QString program;
  QStringList arguments;
  QString folder;
};
StartRecord g_start;

// Answers false without touching the id, which the launch has to report as 0.
bool RecordStart(const QString& program, const QStringList& arguments, const QString& folder, qint64*) {
  g_start = {program, arguments, folder};
  return false;
}

TEST(XinProcessStarterTest, TheInstalledStarterGetsTheSplitLineAndItsRefusalStartsNothing) {
  XinProcessStarterSet(&RecordStart);
  EXPECT_EQ(XinProcessLaunchCommandLine("\"/a b/p\" x \"y z\"", "/tmp", 0), 0);
  // Put back before the checks, because the launch of the sleep below relies on the platform's own
  // start.
  XinProcessStarterSet(nullptr);
  EXPECT_EQ(g_start.program, QStringLiteral("/a b/p"));
  EXPECT_EQ(g_start.arguments, QStringList({"x", "y z"}));
  EXPECT_EQ(g_start.folder, QStringLiteral("/tmp"));
  const int32_t id = XinProcessLaunchCommandLine("/bin/sleep 30", "", 0);
  EXPECT_GT(id, 0) << "the platform's start is back";
  EXPECT_EQ(XinProcessWindowShow(id, 4), 1);
}

// The "&&" works only through a command interpreter. The marker file is looked for without
// waiting, so the call has to return after the command has finished.
TEST_F(XinProcessTest, ACommandLineIsTheInterpretersAndItsStatusIsTheAnswer) {
  EXPECT_TRUE(XinCommandLineRun(""));
  EXPECT_TRUE(XinCommandLineRun("exit 0"));
  EXPECT_FALSE(XinCommandLineRun("exit 1"));
  const QByteArray mark = folder_.filePath(QStringLiteral("mark")).toLocal8Bit();
  EXPECT_TRUE(XinCommandLineRun(("true && touch '" + mark + "'").constData()));
  EXPECT_TRUE(QFileInfo::exists(QString::fromLocal8Bit(mark)));
}

struct SplitCase {
  const char* line;
  QStringList words;
};

// Backslashes matter only in front of a quote. Two of them and a quote give one backslash and open
// the quotes; three give one backslash and a literal quote; the two in "a\\b" both stay. A doubled
// quote inside quotes is one literal quote, an unclosed quote runs to the end, and an empty pair
// still counts as a word.
const SplitCase kSplitCases[] = {
    {"prog", {"prog"}},
    {"  ", {}},
    {"prog  a   b ", {"prog", "a", "b"}},
    {"\"C:\\Program Files\\x.exe\" a", {"C:\\Program Files\\x.exe", "a"}},
    {"\"open", {"open"}},
    {"p \"a b\" c\"d e\"f", {"p", "a b", "cd ef"}},
    {"p a\\\\b \\\\\\\"q", {"p", "a\\\\b", "\\\"q"}},
    {"p \\\\\"a b\"", {"p", "\\a b"}},
    {"p \"say \"\"hi\"\"\"", {"p", "say \"hi\""}},
    {"p \"\"", {"p", ""}},
    {"p\ta\tb", {"p", "a", "b"}},
    {"p a\\", {"p", "a\\"}},
};

class XinCommandLineSplitTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(XinCommandLineSplitTest, FollowsTheWindowsRules) {
  EXPECT_EQ(XinCommandLineSplit(QString::fromLatin1(GetParam().line)), GetParam().words) << GetParam().line;
}

INSTANTIATE_TEST_SUITE_P(Lines, XinCommandLineSplitTest, ::testing::ValuesIn(kSplitCases));

TEST(XinMachineIdTest, IsABracedGuidOrEmptyAndStable) {
  const QByteArray id = XinMachineIdGet();
  if (!id.isEmpty()) {
    // 32 digits, four dashes and two braces make 38. The first group fills places 1 to 8, which
    // puts its dash at 9.
    ASSERT_EQ(id.size(), 38);
    EXPECT_EQ(id.front(), '{');
    EXPECT_EQ(id.back(), '}');
    EXPECT_EQ(id[9], '-');
  }
  EXPECT_EQ(QByteArray(XinMachineIdGet()), id);
}

int g_restarts = 0;
void CountRestart() {
  ++g_restarts;
}

// The inner block ends the life of the host, and with it the application object. The callback must
// not run when it is set, but exactly once when that object goes.
TEST(XinRestartTest, RunsWhenTheApplicationObjectGoes) {
  g_restarts = 0;
  {
    XinTestHost host;
    EXPECT_EQ(XinRestartThreadSet(CountRestart), &host.App());
    EXPECT_EQ(g_restarts, 0);
  }
  EXPECT_EQ(g_restarts, 1);
}

} // namespace

}  // namespace xinprocesstest
