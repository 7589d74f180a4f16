// Launch starts real programs from a temporary folder: the program and its
// arguments arrive as the argument vector (no shell reads them), the folder is
// the program's own, a failure is reported once and leaves the process-id
// variable alone. The process actions act on started processes only, and the
// close ends one.
#include "client/browser/actions/system/XiBrActionProcess.h"

#include "client/browser/actions/tests/BrowserActionSupport.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "script/tests/ExprTestNodes.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <string>

namespace xibractionprocesstest {

namespace {

using Launch = XiBrActionLaunchImp;
using StateChange = XiBrActionProcessStateChangeImp;

using Element = bractiontest::ActionElement;

// Polls the condition every 20 ms for up to ten seconds. The condition is tested before the
// deadline, so one that already holds returns at once. The thread only sleeps in between and runs
// no event loop, so a condition that waits for a Qt event would never come true here.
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

//! Whether the process has ended (gone, or a zombie no one has reaped yet).
bool Ended(int32_t id) {
  // A process that has been reaped has no stat file, so a failed open counts as ended.
  QFile stat(QStringLiteral("/proc/%1/stat").arg(id));
  if (!stat.open(QIODevice::ReadOnly))
    return true;
  const QByteArray line = stat.readAll();
  // The program's name stands in parentheses and may hold blanks or a ')' itself, so the search
  // runs from the end. In "12 (sleep) S 1" the last ')' is at index 9 and the state letter at
  // index 11.
  const qsizetype close = line.lastIndexOf(')');
  // Z is a zombie and X a dead process. A line without ')' or one that is cut short counts as
  // still running, so WaitFor simply polls again.
  return close >= 0 && close + 2 < line.size() && (line[close + 2] == 'Z' || line[close + 2] == 'X');
}

class XiBrActionProcessTest : public bractiontest::ChildActionTest {
protected:
  void SetUp() override {
    ChildActionTest::SetUp();
    ASSERT_TRUE(folder_.isValid());
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("a b")));
    ASSERT_TRUE(QDir(folder_.path()).mkdir(QStringLiteral("work")));
    // The blank in the folder's and the script's name makes every start depend on the quotes that
    // QuotedProgram adds.
    program_ = folder_.filePath(QStringLiteral("a b/echo args.sh"));
    QFile script(program_);
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The folder it runs in, then one argument a line.
    script.write("#!/bin/sh\nout=\"$(dirname \"$0\")\"\n{ pwd; printf '%s\\n' \"$@\"; } > \"$out/out.tmp\"\n"
                 "mv \"$out/out.tmp\" \"$out/out.txt\"\n");
    // The script is flushed and closed before any start, because Linux refuses to execute a file
    // that is still open for writing.
    script.close();
    ASSERT_TRUE(script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  }
  void TearDown() override {
    // Ends a sleeper that a failed test left running. The check for a positive id matters: kill
    // with 0 would signal the test's whole process group.
    if (sleeper_ > 0)
      (void)::kill(pid_t(sleeper_), SIGKILL);
    ChildActionTest::TearDown();
  }

  //! The program path quoted, as a command line names a program with blanks.
  std::string QuotedProgram() const { return "\"" + program_.toStdString() + "\""; }
  QByteArray Output() {
    // The script fills out.tmp and then renames it to out.txt, so once this name exists its
    // content is complete. On a timeout the text "(no output)" makes the failing comparison say
    // why.
    const QString out = folder_.filePath(QStringLiteral("a b/out.txt"));
    if (!WaitFor([&] { return QFileInfo::exists(out); }))
      return QByteArray("(no output)");
    QFile file(out);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  //! A started sleeping program's id, through Launch.
  int32_t StartSleeper() {
    Declare("pid", 0);
    Element launch(Launch::kId);
    launch.Expr(Launch::kProgramId, Text("/bin/sleep")).Expr(Launch::kArgumentsId, Text("30"));
    launch.Expr(Launch::kProcessId, actiontest::Id("pid"));
    EXPECT_TRUE(Answer(Bound(launch), false));
    // Remembered at once, so TearDown can end the process even if the test stops at its next
    // assertion.
    sleeper_ = ValueOf("pid");
    return sleeper_;
  }

  QTemporaryDir folder_;
  QString program_;
  // The id of a process TearDown still has to kill, 0 for none. A test that has seen its process
  // end must set it back to 0.
  int32_t sleeper_ = 0;
};

TEST_F(XiBrActionProcessTest, TheProgramGetsItsArgumentsAsTheyStandInItsOwnFolder) {
  Declare("pid", 0);
  // Taken before the launch, to show that the working folder is changed for the started program
  // alone.
  const QString before = QDir::currentPath();
  const QString work = folder_.filePath(QStringLiteral("work"));
  Element element(Launch::kId);
  element.Expr(Launch::kProgramId, Text(QuotedProgram().c_str()))
      .Expr(Launch::kArgumentsId, Text("one \"two three\" $HOME;rm `x` |y"))
      .Expr(Launch::kDirectoryId, Text(work.toLocal8Bit().constData()))
      .Expr(Launch::kProcessId, actiontest::Id("pid"));
  const XiResAction action = Bound(element);
  EXPECT_TRUE(ReadErrors().empty());
  EXPECT_TRUE(Answer(action, false));
  // The first line is the script's pwd, then one line an argument. The argument text splits at
  // blanks into five: the quotes keep "two three" together and are dropped, while $HOME;rm, `x`
  // and |y arrive as plain characters that no shell expanded.
  EXPECT_EQ(Output(), work.toLocal8Bit() + "\none\ntwo three\n$HOME;rm\n`x`\n|y\n");
  EXPECT_GT(ValueOf("pid"), 0);
  EXPECT_EQ(QDir::currentPath(), before) << "the client's own folder stays";
  EXPECT_TRUE(ActionErrors().empty());
}

TEST_F(XiBrActionProcessTest, AFolderThatCannotBeEnteredIsReportedAndTheProgramStartsWhereTheClientIs) {
  Element element(Launch::kId);
  element.Expr(Launch::kProgramId, Text(QuotedProgram().c_str()))
      .Expr(Launch::kDirectoryId, Text(folder_.filePath(QStringLiteral("missing")).toLocal8Bit().constData()));
  // The answer is still true: a bad folder costs an error but does not stop the start.
  EXPECT_TRUE(Answer(Bound(element), false));
  // Without arguments the script's printf still runs its format once and prints an empty line,
  // hence the second newline.
  EXPECT_EQ(Output(), QDir::currentPath().toLocal8Bit() + "\n\n") << "the folder, then no argument";
  ASSERT_EQ(ActionErrors().size(), 1U);
  EXPECT_EQ(ActionErrors()[0].code, 102);
  EXPECT_NE(ActionErrors()[0].message.find("missing"), std::string::npos);
}

TEST_F(XiBrActionProcessTest, AProgramThatCannotStartIsReportedOnceAndThePidStays) {
  // A start value of 77 tells an untouched variable from one that was set to 0 on failure.
  Declare("pid", 77);
  const std::string missing = folder_.filePath(QStringLiteral("no such")).toStdString();
  Element element(Launch::kId);
  element.Expr(Launch::kProgramId, Text(("\"" + missing + "\"").c_str()))
      .Expr(Launch::kProcessId, actiontest::Id("pid"));
  EXPECT_FALSE(Answer(Bound(element), true));
  ASSERT_EQ(ActionErrors().size(), 1U);
  EXPECT_EQ(ActionErrors()[0].code, 102);
  EXPECT_NE(ActionErrors()[0].message.find(missing), std::string::npos);
  EXPECT_EQ(ValueOf("pid"), 77);
}

// Unlike a program that cannot start, an absent program property answers false without reporting
// an error.
TEST_F(XiBrActionProcessTest, WithoutAProgramNothingStarts) {
  Element element(Launch::kId);
  element.Expr(Launch::kArgumentsId, Text("x"));
  EXPECT_FALSE(Answer(Bound(element), true));
  EXPECT_TRUE(ActionErrors().empty());
}

struct KeywordCase {
  const char* name;
  int32_t action;
  int32_t keyword; //!< 0: no keyword property
  // What GetWindowState or GetWindowCommand must return for the keyword.
  int32_t value;
  // Whether the keyword itself must add a read error.
  bool reported;
};

// Both actions share the keywords for maximised, minimised and normal; restore belongs to the
// state change and gives 3. The keyword 4711 is known to neither, so it leaves 0 and is reported.
const KeywordCase kKeywordCases[] = {
    {"LaunchMaximised", Launch::kId, Launch::kMaximisedKeyword, 2, false},
    {"LaunchMinimised", Launch::kId, Launch::kMinimisedKeyword, 1, false},
    {"LaunchNormal", Launch::kId, Launch::kNormalKeyword, 0, false},
    {"LaunchWithout", Launch::kId, 0, 0, false},
    {"LaunchUnknown", Launch::kId, 4711, 0, true},
    {"ChangeRestore", StateChange::kId, StateChange::kRestoreKeyword, 3, false},
    {"ChangeMaximise", StateChange::kId, Launch::kMaximisedKeyword, 2, false},
    {"ChangeMinimise", StateChange::kId, Launch::kMinimisedKeyword, 1, false},
    {"ChangeNormal", StateChange::kId, Launch::kNormalKeyword, 0, false},
    {"ChangeUnknown", StateChange::kId, 4711, 0, true},
};

class XiBrActionProcessKeywordTest : public bractiontest::BrowserActionTest,
                                     public ::testing::WithParamInterface<KeywordCase> {};

TEST_P(XiBrActionProcessKeywordTest, TheKeywordGivesTheStateAndTheCloneKeepsIt) {
  Element element(GetParam().action);
  element.Expr(Launch::kProgramId, Text("x"));
  // Both actions get the keyword under Launch's property id, so the state change cases hold only
  // while it reads its command under that same id.
  if (GetParam().keyword != 0)
    element.Keyword(Launch::kWindowStateId, GetParam().keyword);
  const XiResAction action = FindActionMaker(*(reader_ = element.Reader(readErrors_)), root_);
  ASSERT_TRUE(action);
  const XiResAction copy = action->Clone();
  // Decides the casts below; they are valid only because the case's action id fixes the class that
  // was made.
  const bool launch = GetParam().action == Launch::kId;
  for (const XiResAction& each : {action, copy}) {
    EXPECT_EQ(launch ? static_cast<Launch&>(*each).GetWindowState() : static_cast<StateChange&>(*each).GetWindowCommand(),
              GetParam().value);
    EXPECT_TRUE(each->IsKindOf(launch ? Launch::StaticClassId() : StateChange::StaticClassId()));
    EXPECT_FALSE(each->IsKindOf(XiResActionImp::StaticClassId()));
  }
  // Launch reads a program; the state change has no such child.
  EXPECT_EQ(ReadErrors().size(), size_t(GetParam().reported) + (launch ? 0U : 1U));
}

INSTANTIATE_TEST_SUITE_P(Keywords, XiBrActionProcessKeywordTest, ::testing::ValuesIn(kKeywordCases),
                         [](const ::testing::TestParamInfo<KeywordCase>& info) { return info.param.name; });

TEST_F(XiBrActionProcessTest, CloseEndsAStartedProgramAndNoOtherProcess) {
  const int32_t id = StartSleeper();
  ASSERT_GT(id, 0);
  const XiResAction close = ReadOwn(XiBrActionProcessCloseImp::kId, actiontest::Id("pid"));
  ASSERT_TRUE(close);
  EXPECT_TRUE(ReadErrors().empty()) << "a LongInt process id";
  EXPECT_TRUE(Answer(close, false));
  // Polled, because the process may need a moment to end after the action has returned.
  EXPECT_TRUE(WaitFor([&] { return Ended(id); }));
  // The process is gone and its id may be given to another one, so TearDown must not signal it.
  sleeper_ = 0;
  // The same action runs again and reads the variable's new value. If it ended processes it had
  // not started, the test program itself would end here.
  root_->FindVariable("pid")->SetValue(XiValue::InitFromLong(int32_t(QCoreApplication::applicationPid())));
  EXPECT_FALSE(Answer(close, true)) << "the client itself was not started by it";
}

TEST_F(XiBrActionProcessTest, CloseWarnsOfAProcessIdThatIsNoLongIntAndStillReadsIt) {
  // A text in place of the LongInt costs a warning, but the action is still made. It then answers
  // false, since process 12 was not started by this client.
  const XiResAction close = ReadOwn(XiBrActionProcessCloseImp::kId, Text("12"));
  ASSERT_TRUE(close);
  ASSERT_EQ(ReadErrors().size(), 1U);
  EXPECT_EQ(ReadErrors()[0].code, 101);
  EXPECT_FALSE(Answer(close, true));
}

TEST_F(XiBrActionProcessTest, WindowCommandsOtherThanCloseReachNoWindowHere) {
  const int32_t id = StartSleeper();
  ASSERT_GT(id, 0);
  Element restore(StateChange::kId);
  restore.Expr(StateChange::kProcessId, actiontest::Id("pid")).Keyword(StateChange::kCommandId, StateChange::kRestoreKeyword);
  EXPECT_FALSE(Answer(Bound(restore), true));
  // The refused command must leave the sleeper running; TearDown ends it.
  EXPECT_FALSE(Ended(id));
  // Without a process id the answer is false as well.
  Element absent(StateChange::kId);
  absent.Keyword(StateChange::kCommandId, StateChange::kRestoreKeyword);
  EXPECT_FALSE(Answer(Bound(absent), true));
}

} // namespace

} // namespace xibractionprocesstest
