// The client's command line: every option by its long name, a prefix of it
// and its letter, values after "=" and in the next argument, the project
// name, the refused test mode, repeated actions and the argument list kept
// for a restart, and the end of a run without a link. None of these runs
// names both a host and an application, so no link is made.
#include "client/app/tests/AppTestSupport.h"

#include "framework/files/XiFsDiskFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace demoapplicationcommandlinetest {

namespace {

using namespace apptest;

// One command line with the complete state expected after it. Every row states all the settings,
// so an option that also disturbs a setting it does not own fails its case. Port 22222 and project
// name "project" are what remains when the command line gives neither.
struct OptionCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string host;
  int32_t port;
  bool update;
  bool winsocket;
  bool refresh;
  std::string application;
  bool multiProject;
  std::string project;
};

// Three port rows mark the edges: "-p" as the last argument has no value and leaves 22222, "-p
// many" does have one and yields 0, and 70000 comes back whole, where a 16-bit port would hold
// 70000 - 65536 = 4464. Letters are not bundled either: "-uw" is skipped as unknown, which shows
// in winsocket staying false while the separate "-u" sets update.
const OptionCase kOptionCases[] = {
    {"Nothing", {}, "", 22222, false, false, false, "", false, "project"},
    {"HostLong", {"--host", "example"}, "example", 22222, false, false, false, "", false, "project"},
    {"HostEquals", {"--host=example"}, "example", 22222, false, false, false, "", false, "project"},
    {"HostPrefix", {"--ho", "example"}, "example", 22222, false, false, false, "", false, "project"},
    {"HostLetter", {"-h", "example"}, "example", 22222, false, false, false, "", false, "project"},
    {"PortLetter", {"-p", "8080"}, "", 8080, false, false, false, "", false, "project"},
    {"PortEquals", {"--port=8080"}, "", 8080, false, false, false, "", false, "project"},
    {"PortPrefix", {"--po", "8080"}, "", 8080, false, false, false, "", false, "project"},
    {"PortLastIsIgnored", {"-p"}, "", 22222, false, false, false, "", false, "project"},
    {"PortNotANumber", {"-p", "many"}, "", 0, false, false, false, "", false, "project"},
    {"PortBeyond16Bits", {"-p", "70000"}, "", 70000, false, false, false, "", false, "project"},
    {"UpdateLong", {"--update"}, "", 22222, true, false, false, "", false, "project"},
    {"UpdateLetter", {"-u"}, "", 22222, true, false, false, "", false, "project"},
    {"WinsocketLong", {"--winsocket"}, "", 22222, false, true, false, "", false, "project"},
    {"WinsocketLetter", {"-w"}, "", 22222, false, true, false, "", false, "project"},
    {"RefreshLong", {"--refresh"}, "", 22222, false, false, true, "", false, "project"},
    {"RefreshLetter", {"-r"}, "", 22222, false, false, true, "", false, "project"},
    {"NameLong", {"--name", "Sales"}, "", 22222, false, false, false, "Sales", false, "project"},
    {"NameEquals", {"--name=Sales"}, "", 22222, false, false, false, "Sales", false, "project"},
    {"NameLetter", {"-n", "Sales"}, "", 22222, false, false, false, "Sales", false, "project"},
    {"MultiProjectLong", {"--multi-project"}, "", 22222, false, false, false, "", true, "project"},
    {"MultiProjectPrefix", {"--mu"}, "", 22222, false, false, false, "", true, "project"},
    {"MultiProjectLetter", {"-m"}, "", 22222, false, false, false, "", true, "project"},
    {"ProjectName", {"-n", "Sales", "books"}, "", 22222, false, false, false, "Sales", false, "books"},
    {"FirstPlainArgumentNamesTheProject", {"books", "-u", "other"}, "", 22222, true, false, false, "", false, "books"},
    {"UnknownOptionsAreSkipped", {"--colour", "-x", "-uw", "-u"}, "", 22222, true, false, false, "", false, "project"},
};

// AppFixture already brings the GoogleTest base class, so only the parameter interface is added;
// TestWithParam would bring in that base a second time.
class DemoApplicationOptionTest : public AppFixture, public ::testing::WithParamInterface<OptionCase> {};

TEST_P(DemoApplicationOptionTest, ReadsTheOption) {
  const OptionCase& option = GetParam();
  // A new application for each row, so no option carries over from the row before.
  RecordingApplication application;
  StartWith(application, option.arguments);
  EXPECT_EQ(application.GetHost().GetText(), option.host);
  EXPECT_EQ(application.GetPort(), option.port);
  EXPECT_EQ(application.IsUpdateAsked(), option.update);
  EXPECT_EQ(application.UsesWindowsSockets(), option.winsocket);
  EXPECT_EQ(application.IsRefreshRun(), option.refresh);
  EXPECT_EQ(application.GetNameOption().GetText(), option.application);
  EXPECT_EQ(application.HasNumberedProjectFiles(), option.multiProject);
  EXPECT_EQ(application.GetProjectName().GetText(), option.project);
  // Without a host and a name the browser opens the project from disk, with no link.
  EXPECT_FALSE(application.IsClientMode());
  EXPECT_FALSE(application.IsConnected());
  // The client has two forms of link, each with its own accessor, so both must answer null.
  EXPECT_EQ(application.GetQtSocket(), nullptr);
  EXPECT_EQ(application.GetSocketThread(), nullptr);
}

// The row's name becomes part of the test's name, so it must be unique in the table and hold only
// characters GoogleTest accepts there: letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Forms, DemoApplicationOptionTest, ::testing::ValuesIn(kOptionCases),
                         [](const ::testing::TestParamInfo<OptionCase>& info) { return std::string(info.param.name); });

class DemoApplicationCommandLineTest : public AppFixture {};

// The letter, the "=" form and a prefix all add to one list, so the order of the arguments
// decides, not the way each option was written.
TEST_F(DemoApplicationCommandLineTest, ActionsGivenTwiceAreKeptInOrder) {
  RecordingApplication application;
  StartWith(application, {"-a", "A", "--actions=B", "--ac", "C"});
  const XiStringArray& actions = application.GetActionTexts();
  // A fatal check, because the slots read below exist only if there are three entries.
  ASSERT_EQ(actions.Count(), 3);
  EXPECT_STREQ(actions.SlotAt(0)->GetText(), "A");
  EXPECT_STREQ(actions.SlotAt(1)->GetText(), "B");
  EXPECT_STREQ(actions.SlotAt(2)->GetText(), "C");
}

TEST_F(DemoApplicationCommandLineTest, TestModeIsRefusedWithMessage3152) {
  RecordingApplication application;
  StartWith(application, {"--test-mode"});
  EXPECT_FALSE(application.IsTestMode());
  const std::vector<std::string> errors = Errors(application);
  // front() on an empty vector is undefined, so the test has to stop here when no error was
  // reported. Only the first error is compared; others may follow it.
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "109: This executable does not support Test mode.");
}

// "-R" and "-D" are left out together with the value after each. The lower-case "-r" stays, so
// letters are told apart by case.
TEST_F(DemoApplicationCommandLineTest, TheArgumentListLeavesOutTheUpdateSteps) {
  RecordingApplication application;
  StartWith(application, {"-R", "/x/y", "-r", "-n", "app", "-D", "/tmp/z", "last"});
  const XiStringArray& kept = application.GetArguments();
  std::vector<std::string> texts;
  for (int32_t index = 0; index < kept.Count(); ++index)
    texts.push_back(kept.SlotAt(index)->GetText());
  // The program's path stands first, although the arguments above do not contain it, and the plain
  // argument "last" keeps its place at the end.
  EXPECT_EQ(texts, (std::vector<std::string>{"/opt/kr/krcorvel", "-r", "-n", "app", "last"}));
}

TEST_F(DemoApplicationCommandLineTest, WithoutALinkTheGatewayAnswersThatThereIsNone) {
  RecordingApplication application;
  StartWith(application, {"-n", "Sales"});
  ExpectNoGateway(application);
  // A composite with nothing in it but its id is enough of a message here, since there is no link
  // to carry it.
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(4573, XiResKind::TextOnly);
  // Neither this call nor the next has a result to compare: the test passes when both return
  // although no link exists.
  application.PostMessage(writer.GetRoot());
  application.SignalDatabaseChange();
}

// The application is never started here, so logFile has to work on its own. The signal emitted
// between the two calls reaches no log, which is why "second" is expected directly after "first".
TEST_F(DemoApplicationCommandLineTest, TheClientLogGetsDatedLines) {
  RecordingApplication application;
  application.logFile(QStringLiteral("first"));
  Q_EMIT application.writeLogFile(QStringLiteral("unconnected"));
  application.logFile(QStringLiteral("second"));
  QFile log(QString::fromLatin1(DemoApplication::kClientLog));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QList<QByteArray> lines = log.readAll().split('\n');
  // At least two, not exactly two: when the log ends in a newline, split adds an empty last
  // element.
  ASSERT_GE(lines.size(), 2);
  // Only the end of the line is compared, because the text before it changes with the time of the
  // run.
  EXPECT_TRUE(lines[0].endsWith(".. first")) << lines[0].toStdString();
  EXPECT_TRUE(lines[1].endsWith(".. second")) << lines[1].toStdString();
}

TEST_F(DemoApplicationCommandLineTest, TheEndClosesThePrintFilesScriptsLeftOpen) {
  RecordingApplication application;
  StartWith(application, {});
  const XiString path(work.filePath("report.txt").toLocal8Bit().constData());
  const XiFsFile file(new XiFsDiskFileImp(path));
  ASSERT_TRUE(file->Open(kFsWrite));
  // "total 12" is 8 characters, so the whole text was taken.
  ASSERT_EQ(file->WriteString(XiString("total 12")), 8u);
  // Puts the file on the list that End() works through. The test keeps its own handle, so it can
  // still ask the file about its state afterwards.
  XiFsOpenFiles::Add(file);
  (void)application.End();
  EXPECT_FALSE(XiFsOpenFiles::Contains(file));
  EXPECT_FALSE(file->Close()) << "the file was closed already";
  // Read through a separate QFile, so that the text must have left the buffers of the file object
  // that wrote it.
  QFile written(work.filePath("report.txt"));
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), "total 12") << "what the script wrote reached the disk";
}

} // namespace

}  // namespace demoapplicationcommandlinetest
