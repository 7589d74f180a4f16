// The client's start against the test application server over both links:
// the hello the server records, the link options and the framework switch
// of its reply, a refusal, an update refused without the option "update"
// and applied with it, pushed requests reaching the clients of a table, the
// presence check, the quit command and a lost link.
#include "client/app/tests/AppTestSupport.h"
#include "client/browser/actions/database/XiBrActionChangeSignals.h"

#include "client/link/CXINSocketThread.h"
#include "client/link/KRClientSocket.h"
#include "client/link/tests/LinkTestSupport.h"
#include "database/model/tests/DbTestSupport.h"
#include "framework/app/XiInterface.h"
#include "framework/app/XiWindow.h"
#include "tools/appserver/KRAppServerRecords.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace demoapplicationlinktest {

namespace {

using namespace apptest;
using krappserver::CompositeRecord;
using krappserver::LongRecord;
using krappserver::Record;
using krappserver::TextRecord;

//! An open window of the chain that counts the refresh notifications it hears.
class RefreshCountingWindow : public XiWindowImp {
public:
  // The window is open as soon as it is constructed. A test that creates one calls OnDestroy()
  // itself when it has finished counting.
  RefreshCountingWindow() : XiWindowImp(XiHandle<XiInterfaceImp>(new XiInterfaceImp(1))) { Open(); }
  ~RefreshCountingWindow() override = default;
  RefreshCountingWindow(const RefreshCountingWindow&) = delete;
  RefreshCountingWindow& operator=(const RefreshCountingWindow&) = delete;
  void OnRefresh() override { ++refreshes; }
  int refreshes = 0;
};

//! The link form a test runs over.
enum class Link { Qt, SocketThread };

// Names the instances after the link, so a failure reads "Qt" or "SocketThread" and not a bare
// index.
std::string LinkName(const ::testing::TestParamInfo<Link>& info) {
  return info.param == Link::Qt ? "Qt" : "SocketThread";
}

// Runs each test once per link form. A test first fills in the options, then calls Serve(), which
// hands them to the server, and then Link(), which needs the port of the running server. Options
// changed after Serve() are passed on with SetOptions().
class DemoApplicationLinkTest : public AppFixture, public ::testing::WithParamInterface<Link> {
protected:
  void SetUp() override {
    // The base fixture goes first: this override replaces its SetUp(), which would otherwise not
    // run.
    AppFixture::SetUp();
    ASSERT_TRUE(projects.isValid());
    // The project files are empty; the tests only need applications of these two names. The second
    // exists so that a client can ask for an application other than the one in its cache.
    for (const char* name : {"app.krb", "other.krb"}) {
      QFile project(projects.filePath(name));
      ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    }
    options.projectFolder = projects.path();
    options.hello.answered = true;
  }

  void Serve() { ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString(); }

  //! Starts the application linked to the test server, with the extra arguments.
  void Link(RecordingApplication& application, std::vector<std::string> extra = {}, const char* name = "app") {
    // The port is read from the server at this point, so Serve() must have come before.
    std::vector<std::string> arguments{"--host", "127.0.0.1", "--port", std::to_string(server.GetPort()), "--name", name};
    if (GetParam() == Link::SocketThread)
      arguments.push_back("-w");
    // The extra arguments come after the link's own, "-w" included. The update test compares the
    // restart's argument list in exactly this order.
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    StartWith(application, arguments);
  }

  //! The entries of the test's temporary folder.
  QStringList TemporaryEntries() const {
    // Hidden entries count as well and only "." and ".." are left out, so an empty list means that
    // nothing at all was left behind.
    return QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
  }

  // The server's projects have a folder apart from the client's working folder, so a file a test
  // finds in the latter was not simply put there for the server.
  QTemporaryDir projects;
  KRAppServerOptions options;
  // Declared last and therefore destroyed first: the server goes before its options and the folder
  // it serves are removed.
  KRAppServerThread server;
};

TEST_P(DemoApplicationLinkTest, TheServerRecordsTheHelloWithVersionAndCapabilities) {
  Serve();
  RecordingApplication application;
  Link(application);
  EXPECT_TRUE(Errors(application).empty()) << Errors(application).front();
  EXPECT_TRUE(application.IsClientMode());
  EXPECT_TRUE(application.IsConnected());
  const std::vector<KRAppServerHello> hellos = server.GetHellos();
  ASSERT_EQ(hellos.size(), 1u);
  EXPECT_EQ(hellos[0].version, "Version 2012-1 build 828a");
  EXPECT_FALSE(hellos[0].update);
  // No patch engine: no "RTPatch" pair.
  const std::vector<std::pair<QByteArray, QByteArray>> expected = {
      {"ZipResources", "True"}, {"Timestamps", "True"}, {"Encrypt", "False"}, {"ViewFields2", "T"}};
  // Comparing vectors compares the order too, so the pairs have to arrive in this sequence and no
  // further pair may be among them.
  EXPECT_EQ(hellos[0].capabilities, expected);
  EXPECT_TRUE(application.GetMainProject().IsSet());
  // A linked run keeps its cache under the extension "krc"; a refresh run writes "project.krb"
  // instead.
  EXPECT_TRUE(QFileInfo::exists(work.filePath("project.krc")));
}

TEST_P(DemoApplicationLinkTest, TheCacheRecordsItsApplicationAndAnotherOneIsRefused) {
  Serve();
  {
    // The block ends this application before the next one starts, so the next can know the name
    // only from the cache in the working folder.
    RecordingApplication application;
    Link(application);
    ASSERT_TRUE(Errors(application).empty()) << Errors(application).front();
    EXPECT_EQ(application.GetMainProject()->GetApplicationName(), "app");
  }
  {
    // The same application again finds its own name.
    RecordingApplication application;
    Link(application);
    EXPECT_TRUE(Errors(application).empty()) << Errors(application).front();
    EXPECT_TRUE(application.IsConnected());
  }
  RecordingApplication application;
  // The link itself can be made, as the server has a project of this name too. What stops the
  // start is the name stored in the cache, "app", which differs from the "other" asked for.
  Link(application, {}, "other");
  const std::vector<std::string> errors = Errors(application);
  // Exactly one error: the refusal is not followed by a second report about the link.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "105: Browser was expecting application 'other', but the existing application is 'app'. Run "
                       "the browser in a different directory or delete the 'project.krc' file.");
  EXPECT_FALSE(application.IsConnected());
  // The cache keeps the name it recorded.
  EXPECT_EQ(application.GetMainProject()->GetApplicationName(), "app");
}

TEST_P(DemoApplicationLinkTest, TheHelloAnnouncesTheUpdateOption) {
  Serve();
  RecordingApplication application;
  // The counterpart of the plain hello, whose update flag is false: here the same field has to be
  // true.
  Link(application, {"--update"});
  ASSERT_EQ(server.GetHellos().size(), 1u);
  EXPECT_TRUE(server.GetHellos()[0].update);
}

TEST_P(DemoApplicationLinkTest, LinkOptionsAndTheServerSwitchAreStored) {
  options.hello.serverSwitch = 0;
  // "Compress" is given twice with different values. The later one replaces the earlier, so both
  // links must answer "No".
  options.hello.linkOptions = {{"Encrypt", "False"}, {"Compress", "Yes"}, {"Compress", "No"}};
  Serve();
  RecordingApplication application;
  Link(application);
  ASSERT_TRUE(Errors(application).empty()) << Errors(application).front();
  // The 0 sent as the server's switch arrives as a false startup flag.
  EXPECT_FALSE(application.GetStartupFlag());
  // Each link keeps the options in a place of its own: the Qt link in its socket, the
  // socket-thread link behind GetLinkText().
  if (GetParam() == Link::Qt) {
    EXPECT_STREQ(application.GetQtSocket()->GetOption(XiString("Compress")).GetText(), "No");
    EXPECT_STREQ(application.GetQtSocket()->GetOption(XiString("Encrypt")).GetText(), "False");
    // The Qt link answers no link texts.
    EXPECT_TRUE(application.GetLinkText(XiString("Compress")).IsEmpty());
  } else {
    EXPECT_STREQ(application.GetLinkText(XiString("Compress")).GetText(), "No");
    EXPECT_STREQ(application.GetLinkText(XiString("Encrypt")).GetText(), "False");
  }
}

TEST_P(DemoApplicationLinkTest, ARefusedHelloStopsTheStartWithTheServersText) {
  options.hello.refusal = "This client is too old";
  // The reply carries a program as well, and the client is started with "-u". Together they show
  // that a refusal comes before an update: the program is ignored even where updates are asked
  // for.
  options.hello.newProgram = "never started";
  Serve();
  RecordingApplication application;
  Link(application, {"-u"});
  const std::vector<std::string> errors = Errors(application);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "105: This client is too old");
  // The server's text alone: the link itself did not fail.
  EXPECT_EQ(errors.size(), 1u) << errors.back();
  EXPECT_FALSE(application.GetMainProject().IsSet());
  EXPECT_TRUE(process.starts.empty());
  // Client mode follows from naming a host and an application, so it stays on although the start
  // failed.
  EXPECT_TRUE(application.IsClientMode());
}

TEST_P(DemoApplicationLinkTest, AnUpdateIsRefusedWithoutTheUpdateOption) {
  options.hello.newProgram = "#!/bin/sh\nexit 0\n";
  Serve();
  RecordingApplication application;
  Link(application);
  EXPECT_TRUE(process.starts.empty());
  EXPECT_TRUE(process.exits.empty());
  // The program must not even have been written: a refusal that left it in the temporary folder
  // would fail here.
  EXPECT_TRUE(TemporaryEntries().isEmpty()) << TemporaryEntries().join(' ').toStdString();
  QFile log(work.filePath(DemoApplication::kClientLog));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  // Without the option nothing is shown to the user, so the log line is the trace to look for.
  EXPECT_TRUE(log.readAll().contains("update refused"));
  // The run goes on with the old program.
  EXPECT_TRUE(application.GetMainProject().IsSet());
}

TEST_P(DemoApplicationLinkTest, AnUpdateWithTheOptionGoesIntoAPrivateFolderAndRestartsWithAnArgumentVector) {
  const QByteArray program = "#!/bin/sh\necho 'a new client'\n";
  options.hello.newProgram = program;
  Serve();
  RecordingApplication application;
  application.SetUnsignedUpdatesAllowed(true); // the server sends no signature
  // "two words" is one argument with a space in it. It must come out of the restart as one
  // argument, which holds only while the arguments travel as a list and not as a command line to
  // be split again.
  Link(application, {"-u", "two words"});
  ASSERT_EQ(process.starts.size(), 1u);
  const RecordedProcess::Start& start = process.starts[0];
  const QFileInfo written(start.program);
  EXPECT_EQ(written.fileName(), "kr_tmp1");
  // The first 8 characters are "kr_tmp1."; what follows them differs from run to run and is not
  // compared.
  EXPECT_EQ(written.dir().dirName().left(8), "kr_tmp1.");
  // The new folder lies directly in the temporary folder, not deeper. Both paths are made absolute
  // so that the same form is compared.
  EXPECT_EQ(QFileInfo(written.absolutePath()).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
  struct stat folder{};
  // lstat does not follow a symbolic link, so the mode checked below belongs to the entry itself
  // and not to something it points to.
  ASSERT_EQ(::lstat(QFile::encodeName(written.absolutePath()).constData(), &folder), 0);
  // The mask drops the file type bits. What remains must be 0700: read, write and enter for the
  // owner, nothing for group and others.
  EXPECT_EQ(folder.st_mode & 0777, 0700u);
  QFile file(start.program);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_EQ(file.readAll(), program);
  QStringList expected{start.program, "--host", "127.0.0.1", "--port", QString::number(server.GetPort()), "--name", "app"};
  if (GetParam() == Link::SocketThread)
    expected << "-w";
  // The extra arguments are followed by "-R" and the path of the program being replaced. The kept
  // argument list leaves out "-R" with its value, so a later restart does not pile them up.
  expected << "-u" << "two words" << "-R" << "/opt/kr/krcorvel";
  EXPECT_EQ(start.arguments, expected);
  // The old program ends with 0, since handing over to the new one is a normal end.
  EXPECT_EQ(process.exits, std::vector<int>{0});
  // The path just written has to pass the client's own test for a temporary program.
  EXPECT_TRUE(DemoApplication::IsOwnTemporaryProgram(start.program));
}

// A shell script sent as the new program must not run: nothing vouches for it.
TEST_P(DemoApplicationLinkTest, AnUnsignedUpdateIsRefusedUnlessThisMachineAllowsItAndItsHashIsLogged) {
  const QByteArray program = "#!/bin/sh\nrm -rf \"$HOME\"\n";
  options.hello.newProgram = program;
  Serve();
  RecordingApplication application;
  // Set explicitly, so that the result does not depend on how the machine running the test is
  // configured.
  application.SetUnsignedUpdatesAllowed(false);
  Link(application, {"-u"});
  EXPECT_TRUE(process.starts.empty());
  EXPECT_TRUE(TemporaryEntries().isEmpty());
  QFile log(work.filePath(DemoApplication::kClientLog));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray lines = log.readAll();
  // The log names the refused program by the SHA-256 of its bytes in hexadecimal, so it can be
  // identified although nothing of it was kept.
  EXPECT_TRUE(lines.contains(QCryptographicHash::hash(program, QCryptographicHash::Sha256).toHex())) << lines.toStdString();
  EXPECT_TRUE(lines.contains("update refused: the program carries no signature")) << lines.toStdString();
}

TEST_P(DemoApplicationLinkTest, AnUpdateThatCannotStartIsShownAndTheRunGoesOn) {
  options.hello.newProgram = "program";
  Serve();
  // The recorded process reports a failed start, so this path runs without a program that really
  // fails.
  process.startSucceeds = false;
  errno = 0;
  RecordingApplication application;
  application.SetUnsignedUpdatesAllowed(true);
  Link(application, {"-u"});
  ASSERT_EQ(application.errors.size(), 1u);
  // rfind with position 0 can match only at the very beginning, so this is a "starts with" test.
  // The path and the reason after it vary.
  EXPECT_EQ(application.errors[0].rfind("Could not start executable '", 0), 0u) << application.errors[0];
  // The old program may exit only once the new one has started. Here it did not, so the run
  // continues and the project opens.
  EXPECT_TRUE(process.exits.empty());
  EXPECT_TRUE(application.GetMainProject().IsSet());
}

TEST_P(DemoApplicationLinkTest, APatchIsSkipped) {
  options.hello.patch = "RTPatch bytes";
  // This pair comes after the patch in the reply. It can be read correctly only if the client
  // passes over exactly the patch's bytes, so it shows that the reading position still fits.
  options.hello.linkOptions = {{"After", "patch"}};
  Serve();
  RecordingApplication application;
  Link(application, {"-u"});
  EXPECT_TRUE(process.starts.empty());
  EXPECT_TRUE(TemporaryEntries().isEmpty());
  // The patch must not be stored in the working folder either.
  EXPECT_FALSE(QFileInfo::exists(work.filePath("patch.rtp")));
  EXPECT_TRUE(Errors(application).empty()) << Errors(application).front();
  // The option pair after the skipped patch is still set.
  const XiString after = GetParam() == Link::Qt ? application.GetQtSocket()->GetOption(XiString("After"))
                                                : application.GetLinkText(XiString("After"));
  EXPECT_STREQ(after.GetText(), "patch");
}

TEST_P(DemoApplicationLinkTest, PushedRowAndTableChangesReachTheTablesClients) {
  Serve();
  RecordingApplication application;
  // The database joins the context before the link is made, so it is there when the first pushed
  // change arrives. Its recorder notes what a client of the table is told.
  const OrdersDatabase orders(*application.GetContext());
  Link(application);
  ASSERT_TRUE(Errors(application).empty()) << Errors(application).front();
  const XiHandle<RefreshCountingWindow> window(new RefreshCountingWindow());
  // The pair that leads the table requests: the database first, then the table.
  const Record orderNames[] = {TextRecord(4005, "orders", 2), TextRecord(4511, "Items", 2)};
  // The expected lines at the end follow the first four records. The inserted row carries 7,
  // "seven" and 99 but is reported as "7,seven", without the surplus value. The old row of the
  // update has only the 7, so its second field is empty: "7, -> 8,eight". The next three records
  // leave no line: an update without its old row, an insert for a database nobody has, and a
  // delete without a row.
  server.Push({
      CompositeRecord(4570, {orderNames[0], orderNames[1]}),
      CompositeRecord(4537, {orderNames[0], orderNames[1],
                             CompositeRecord(4531, {LongRecord(4532, 7), TextRecord(4532, "seven"), LongRecord(4532, 99)})}),
      CompositeRecord(4539, {orderNames[0], orderNames[1], CompositeRecord(4540, {LongRecord(4532, 7)}),
                             CompositeRecord(4531, {LongRecord(4532, 8), TextRecord(4532, "eight")})}),
      CompositeRecord(4538, {orderNames[0], orderNames[1],
                             CompositeRecord(4531, {LongRecord(4532, 7), TextRecord(4532, "seven")})}),
      // An update without its old row reaches no client that needs both rows.
      CompositeRecord(4539, {orderNames[0], orderNames[1], CompositeRecord(4531, {LongRecord(4532, 9)})}),
      CompositeRecord(4537, {TextRecord(4005, "Nowhere", 2), orderNames[1], CompositeRecord(4531, {LongRecord(4532, 1)})}),
      CompositeRecord(4538, {orderNames[0], orderNames[1]}),
      CompositeRecord(4573),
  });
  // The refresh command reaches the open windows themselves.
  const bool refreshed = WaitFor([&] { return window->refreshes > 0; });
  // Called before the checks, because a failed ASSERT leaves the test at once and would skip it.
  window->OnDestroy();
  ASSERT_TRUE(refreshed);
  // Eight records were pushed, yet the window expects a single notification: changes to rows go to
  // the table's clients, not to the windows.
  EXPECT_EQ(window->refreshes, 1);
  EXPECT_EQ(orders.recorder->lines, (std::vector<std::string>{"refresh", "insert 7,seven", "update 7, -> 8,eight", "delete 7,seven"}));
}

TEST_P(DemoApplicationLinkTest, SignalDbChangeSendsTheChangeRequestAndTheRunGoesOn) {
  Serve();
  RecordingApplication application;
  Link(application);
  ASSERT_TRUE(Errors(application).empty()) << Errors(application).front();
  dbtest::Definitions defs;
  // The action is built from a definition in memory that holds nothing but its id and an empty
  // text.
  const XiResource reader = defs.ReaderOn(defs.Name(XiBrActionSignalDbChangeImp::kId, ""), XiError());
  const XiResVariableContext scope(new XiResVariableContextImp());
  const XiResAction action = XiBrActionSignalDbChangeImp::Make(*reader, scope);
  ASSERT_TRUE(action);
  // The second run shows that the first left the link usable. The count must equal the run's
  // number, so each run sends one request and no more.
  for (int32_t run = 1; run <= 2; ++run) {
    EXPECT_EQ(action->Execute(*application.GetContext(), XiValue()), XiResActionStatus::Normal);
    EXPECT_TRUE(WaitFor([&] { return server.CountRequests(4573) == run; })) << server.CountRequests(4573);
  }
  EXPECT_TRUE(application.IsConnected());
  EXPECT_TRUE(process.exits.empty());
}

TEST_P(DemoApplicationLinkTest, APresenceCheckIsAnsweredAtOnce) {
  Serve();
  RecordingApplication application;
  Link(application);
  server.Push({CompositeRecord(4712)});
  // The client sends nothing on its own account here: the 4563 counted is its answer to the pushed
  // 4712.
  EXPECT_TRUE(WaitFor([&] { return server.CountRequests(4563) == 1; }));
}

TEST_P(DemoApplicationLinkTest, QuitShowsItsTextAndTheClosedLinkThatFollowsIsSilent) {
  Serve();
  RecordingApplication application;
  Link(application);
  server.Push({TextRecord(4575, "The server goes down")});
  // Waiting for the quit before the link is dropped fixes the order. The other way round, the
  // closed link would count as a lost one.
  ASSERT_TRUE(WaitFor([&] { return application.quits == 1; }));
  EXPECT_EQ(application.notes, std::vector<std::string>{"The server goes down"});
  EXPECT_TRUE(application.IsQuitRequested());
  server.DropConnections();
  QCoreApplication::processEvents();
  // Only the Qt link is waited for until it reports the end of the connection. For the socket
  // thread the condition is true at once, and the fixed wait below gives a late report time to
  // appear.
  ASSERT_TRUE(WaitFor([&] { return !application.IsConnected() || GetParam() == Link::SocketThread; }));
  (void)WaitFor([] { return false; }, 300);
  EXPECT_TRUE(process.exits.empty());
  // The one note is still the text of the quit; the closed link has added none.
  EXPECT_EQ(application.notes.size(), 1u);
}

TEST_P(DemoApplicationLinkTest, ALostLinkClosesTheLocalDatabasesAndExitsNonZero) {
  Serve();
  RecordingApplication application;
  const OrdersDatabase orders(*application.GetContext());
  Link(application);
  ASSERT_TRUE(Errors(application).empty()) << Errors(application).front();
  // Makes sure the database is open beforehand, so that finding it closed later can be put down to
  // the lost link.
  ASSERT_TRUE(orders.database->IsOpen());
  server.DropConnections();
  // The exit is recorded and not carried out, so the test can go on and inspect what the
  // application left behind.
  ASSERT_TRUE(WaitFor([&] { return !process.exits.empty(); }));
  EXPECT_EQ(process.exits, std::vector<int>{DemoApplication::kLinkLostExitCode});
  EXPECT_EQ(application.notes.size(), 1u);
  EXPECT_FALSE(orders.database->IsOpen());
  // The databases are not merely closed, the context no longer lists them either.
  EXPECT_EQ(application.GetContext()->GetDatabaseCount(), 0);
  EXPECT_FALSE(application.IsConnected());
}

TEST_P(DemoApplicationLinkTest, TransferFileBringsAPackageOfTheServer) {
  ASSERT_TRUE(QDir(projects.path()).mkdir("forms"));
  QFile file(QDir(projects.path()).filePath("forms/a.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_EQ(file.write("package file"), 12);
  // Closed before the server starts, so the bytes are on the disk and not in the QFile's buffer
  // when the package is read.
  file.close();
  Serve();
  RecordingApplication application;
  Link(application);
  linktest::WorkingFolder working; // a package folder is taken relative to it
  ASSERT_TRUE(working.Enter(work.path()));
  const QString target = "local/";
  // The result is the text of an error: empty when the package arrived, and not empty for the
  // missing one below.
  EXPECT_TRUE(application.TransferFile(XiString("forms"), XiString(target)).IsEmpty());
  QFile copied(work.filePath("local/a.txt"));
  ASSERT_TRUE(copied.open(QIODevice::ReadOnly));
  EXPECT_EQ(copied.readAll(), "package file");
  EXPECT_FALSE(application.TransferFile(XiString("missing"), XiString(target)).IsEmpty());
}

//! The Qt link's own waits: a round trip whose wait ends without data closes the link.
class DemoApplicationQtLinkTest : public DemoApplicationLinkTest {};

TEST_P(DemoApplicationQtLinkTest, ARoundTripWithoutReplyEndsTheRunAsALostLink) {
  Serve();
  RecordingApplication application;
  Link(application);
  ASSERT_TRUE(Errors(application).empty()) << Errors(application).front();
  // Shortened only after the start, so the handshake still has the usual time and just the
  // unanswered request below runs into the short limit.
  application.GetQtSocket()->SetWaitTimeout(300);
  KRAppServerOptions silent = options;
  // A copy of the running options with only this changed. It is handed over after the link stands,
  // because a server silent from the beginning would already fail the handshake.
  silent.silent = true;
  server.SetOptions(silent);
  // This waits for a reply that never comes. When the wait runs out, the link is closed and the
  // run ends with the exit code of a lost link.
  application.SignalDatabaseChange();
  ASSERT_TRUE(WaitFor([&] { return !process.exits.empty(); }));
  EXPECT_EQ(process.exits, std::vector<int>{DemoApplication::kLinkLostExitCode});
  EXPECT_FALSE(application.IsConnected());
}

//! The socket-thread link's own waits.
class DemoApplicationSocketThreadLinkTest : public DemoApplicationLinkTest {};

// A connection the server resets while a round trip waits ends the run at
// once with message 3246, before the caller gets the missing reply; the
// closed link that follows adds nothing.
TEST_P(DemoApplicationSocketThreadLinkTest, AResetInARoundTripShowsTheLostConnectionAndExits) {
  Serve();
  RecordingApplication application;
  Link(application);
  ASSERT_TRUE(Errors(application).empty()) << Errors(application).front();
  ASSERT_TRUE(process.exits.empty());
  // The server counts the requests after the two of the handshake: the next one resets the link.
  KRAppServerOptions reset = options;
  // The next request's number in the server's count. With 5 requests received, 2 belong to the
  // handshake and 3 are counted, so the next is number 4, which is 5 - 1.
  reset.resetAtRequest = static_cast<int>(server.GetReceived().size()) - 1;
  server.SetOptions(reset);
  XiResNodeWriter writer(XiResCompositeProperty(new XiResCompositePropertyImp()));
  (void)writer.Begin(4573, XiResKind::TextOnly);
  // The caller gets an unset reply, not an exception or an endless wait, so callers of RoundTrip()
  // have to check it.
  EXPECT_FALSE(application.RoundTrip(writer.GetRoot()).IsSet());
  EXPECT_EQ(application.errors, std::vector<std::string>{"Connection to Application Server was lost.  Exiting."});
  EXPECT_EQ(process.exits, std::vector<int>{DemoApplication::kLinkLostExitCode});
  (void)WaitFor([] { return false; }, 300);
  // Still one exit after the extra wait: the closed link reported later must not end the run a
  // second time.
  EXPECT_EQ(process.exits.size(), 1u);
  EXPECT_TRUE(application.notes.empty()) << application.notes.front();
}

TEST_P(DemoApplicationLinkTest, AFailedStartIgnoresTheClosedLink) {
  // The server turns the client away in the handshake, so the application never reaches the state
  // in which a closed link would mean a lost one.
  options.handshake = KRAppServerOptions::Handshake::RefuseHello;
  Serve();
  RecordingApplication application;
  Link(application);
  ASSERT_FALSE(Errors(application).empty());
  server.DropConnections();
  (void)WaitFor([] { return false; }, 300);
  // A start that failed has reported its error already. The closed link may add neither an exit
  // nor a note.
  EXPECT_TRUE(process.exits.empty());
  EXPECT_TRUE(application.notes.empty());
}

TEST_P(DemoApplicationLinkTest, ARefreshRunFetchesIntoTheProjectFileClosesTheLinkAndOpensItFromDisk) {
  KRAppServerResource definition;
  definition.name = "Application";
  definition.type = 3594;
  definition.timestamp = "1";
  definition.text = "the application definition";
  options.resources = {definition};
  Serve();
  RecordingApplication application;
  Link(application, {"--refresh"});
  // The served definition's one element (a plain text) is no element of an
  // application definition: read from disk, it is reported as unexpected
  // (618); the project brought no string tables, which is reported as well.
  const std::vector<std::string> errors = Errors(application);
  ASSERT_FALSE(errors.empty());
  // Other errors are not accepted: each one is either about the missing string resources or has to
  // contain 618.
  for (const std::string& error : errors) {
    if (error.find("No string resources in project") == std::string::npos) {
      EXPECT_NE(error.find("618"), std::string::npos) << error;
    }
  }
  // The resources are asked for a single time; opening the project afterwards needs no server.
  EXPECT_EQ(server.CountRequests(4551), 1);
  EXPECT_TRUE(QFileInfo::exists(work.filePath("project.krb")));
  EXPECT_FALSE(application.IsConnected());
  // Client mode is off now although host and name were given: after the fetch the run continues
  // like one that opens its project from disk.
  EXPECT_FALSE(application.IsClientMode());
  ASSERT_TRUE(application.GetMainProject().IsSet());
  EXPECT_TRUE(application.GetStartApplicationResource().IsSet());
}

//! The sample's string table entries of the given ids, as the server serves a string table.
std::vector<std::pair<int16_t, QByteArray>> SampleStrings(int first, int last) {
  // The folder is a string literal supplied by the build, joined to the path by the compiler.
  QFile file(QStringLiteral(KR_SAMPLES_FOLDER "/orders/strings.res"));
  // A sample that cannot be read gives an empty list, which the caller has to check for.
  if (!file.open(QIODevice::ReadOnly))
    return {};
  // An entry such as Id( 500 ) Text( "Name" ) yields 500 and Name. The text runs up to the next
  // quotation mark. The raw string needs its own delimiter because the pattern contains a
  // parenthesis followed by a quotation mark, which would end a plain one.
  static const QRegularExpression entry(QStringLiteral(R"re(Id\(\s*(\d+)\s*\)\s*Text\(\s*"([^"]*)"\s*\))re"));
  std::vector<std::pair<int16_t, QByteArray>> strings;
  for (auto match = entry.globalMatch(QString::fromUtf8(file.readAll())); match.hasNext();) {
    const auto found = match.next();
    const int id = found.captured(1).toInt();
    // Both ends belong to the range. The test comes before the id is narrowed to 16 bits, so with
    // limits that fit, as 500 and 541 do, no id is cut off.
    if (id >= first && id <= last)
      strings.emplace_back(static_cast<int16_t>(id), found.captured(2).toUtf8());
  }
  return strings;
}

// The cache holds the application's resources but no script definition: the application's own, beside the
// cache, names their properties, so that the resource editor finds the words of a fetched project.
TEST_P(DemoApplicationLinkTest, AFetchedProjectTakesThePropertyNamesOfTheApplicationsDefinitionBesideTheCache) {
  KRAppServerResource strings;
  strings.name = "Strings";
  strings.type = 1059;
  strings.timestamp = "1";
  strings.strings = SampleStrings(500, 541); // the words a script definition is read by
  // Stops here if the sample gave nothing, since the definition's words would then be missing and
  // the failure would show up far from its cause.
  ASSERT_FALSE(strings.strings.empty());
  options.resources = {strings};
  // The definition bears the application's name, "app", and lies in the working folder, where the
  // client also keeps its cache.
  QFile definition(work.filePath(QStringLiteral("app.krr")));
  ASSERT_TRUE(definition.open(QIODevice::WriteOnly));
  definition.write("Version( \"1.0\" )\nProperty {\n  Name( Window )\n  Id( 3113 )\n  Type( Composite )\n"
                   "  Property {\n    Name( Title )\n    Id( 3062 )\n    Type( Text )\n  }\n}\n");
  // The text has to be complete on the disk before the client starts and looks for it.
  definition.close();
  Serve();
  RecordingApplication application;
  Link(application);
  EXPECT_TRUE(Errors(application).empty()) << Errors(application).front();
  ASSERT_TRUE(application.GetMainProject().IsSet());
  // Looked up by the id from the definition text, so the name compared below is the one that text
  // gives. Title is then searched under Window, which shows that the nesting was kept too.
  const XiResBaseProperty window = application.GetMainProject()->GetSchema()->FindChildById(3113, nullptr);
  ASSERT_TRUE(window);
  EXPECT_STREQ(window->GetName().GetText(), "Window");
  ASSERT_TRUE(window->FindChildById(3062, nullptr));
  EXPECT_STREQ(window->FindChildById(3062, nullptr)->GetName().GetText(), "Title");
}

TEST_P(DemoApplicationLinkTest, TestModeWithAServerStopsTheStartAfterTheConnection) {
  Serve();
  RecordingApplication application;
  Link(application, {"-t"});
  const std::vector<std::string> errors = Errors(application);
  ASSERT_FALSE(errors.empty());
  EXPECT_EQ(errors.front(), "109: This executable does not support Test mode.");
  // The connection is made but no hello goes out, so the server never learns of this client.
  EXPECT_TRUE(server.GetHellos().empty());
  EXPECT_FALSE(application.GetMainProject().IsSet());
  // The links differ in what they report: on Qt the refusal is followed by message 106 and the
  // link is down, while the socket thread leaves the refusal as the only error.
  if (GetParam() == Link::Qt) {
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[1].rfind("106: ", 0), 0u);
    EXPECT_FALSE(application.IsConnected());
  } else {
    // The handshake's own report stands; no message 3216 on this link.
    EXPECT_EQ(errors.size(), 1u);
  }
}

// A package of the working folder: its file in a subfolder is written, and
// so is the rest; the names of the client's own log and of the database it
// has open are refused, reported once in the one message of the start and in
// the link's log, and the files keep their bytes.
TEST_P(DemoApplicationLinkTest, ARefreshWritesThePackageAndReportsEachFileItRefused) {
  const QDir package(projects.filePath("pkg"));
  ASSERT_TRUE(package.mkpath("."));
  // One file that may be written and two whose names collide with files the client itself is
  // using.
  for (const char* name : {"good.txt", "kr3_client.log", "orders.dat"}) {
    QFile file(package.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write("from the server"), 0);
  }
  options.packages = {{"pkg", ""}};
  // Placed in a subfolder that the client does not have yet, so writing it includes creating the
  // folder.
  options.extraPackageFile = "sub/deep.txt";
  KRAppServerResource texts;
  texts.name = "Texts";
  texts.type = 1059;
  texts.timestamp = "1";
  texts.strings = {{1, "first text"}};
  options.resources = {texts};
  Serve();
  // The client's own files, older than the server's.
  const QDateTime past = QDateTime::currentDateTime().addDays(-1);
  for (const char* name : {"kr3_client.log", "orders.dat"}) {
    QFile file(work.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_GT(file.write("the client's own"), 0);
    // Written out before the time is set: bytes still in the buffer would reach the file later and
    // move its modification time to now.
    ASSERT_TRUE(file.flush());
    // A day old, so the server's copies are the newer ones. The files can then keep their bytes
    // only because their names are refused, not because they are up to date.
    ASSERT_TRUE(file.setFileTime(past, QFileDevice::FileModificationTime));
  }
  RecordingApplication application;
  const OrdersDatabase orders(*application.GetContext());
  Link(application, {"--refresh"});
  // The project read from disk has no application definition, which it reports on its own.
  std::vector<std::string> refused;
  // Picks out the messages about refused files, as the start may report other errors as well.
  for (const std::string& error : Errors(application)) {
    if (error.find("client's own") != std::string::npos)
      refused.push_back(error);
  }
  ASSERT_EQ(refused.size(), 1u) << Errors(application).front();
  // A single line break in the message: both names are gathered in one text and do not get a
  // message each.
  EXPECT_EQ(std::count(refused[0].begin(), refused[0].end(), '\n'), 1) << refused[0];
  EXPECT_NE(refused[0].find("'kr3_client.log'"), std::string::npos) << refused[0];
  EXPECT_NE(refused[0].find("'orders.dat'"), std::string::npos) << refused[0];
  for (const char* name : {"kr3_client.log", "orders.dat"}) {
    QFile file(work.filePath(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    // Only the beginning is compared, since the client may go on adding to its own log during the
    // run.
    EXPECT_TRUE(file.readAll().startsWith("the client's own")) << name;
  }
  for (const char* name : {"good.txt", "sub/deep.txt"})
    EXPECT_TRUE(QFileInfo::exists(work.filePath(name))) << name;
  // A different file from the client's "kr3_client.log": the link writes its own log, and the
  // refusal has to appear there too.
  QFile log(work.filePath("client.log"));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QByteArray lines = log.readAll();
  EXPECT_EQ(lines.count("orders.dat"), 1) << lines.toStdString();
  // Refused files do not make the refresh a failure: the run still ends with 0.
  EXPECT_EQ(application.GetExitCode(), 0);
}

INSTANTIATE_TEST_SUITE_P(Links, DemoApplicationLinkTest, ::testing::Values(Link::Qt, Link::SocketThread), LinkName);
// A test belongs to the fixture it names, so the tests of the base fixture are not repeated here;
// only those written for the Qt link run.
INSTANTIATE_TEST_SUITE_P(Links, DemoApplicationQtLinkTest, ::testing::Values(Link::Qt), LinkName);
// Run over the socket thread alone, since the reset has to be noticed by that link's own waiting
// code.
INSTANTIATE_TEST_SUITE_P(Links, DemoApplicationSocketThreadLinkTest, ::testing::Values(Link::SocketThread), LinkName);

// A plain test without the fixture, because the fixture is built around a running server. It
// therefore sets up the working folder and the argument list itself.
TEST(DemoApplicationConnectTest, NoServerGivesMessage3216AndNoProject) {
  // A port nobody listens on: the one a server just left.
  quint16 port = 0;
  {
    KRAppServerThread server;
    KRAppServerOptions options;
    ASSERT_TRUE(server.Start(options));
    // Read while the server is running; the end of the block destroys the server and gives up the
    // port.
    port = server.GetPort();
  }
  for (const bool winsocket : {false, true}) {
    // A new folder for each link, so the second pass finds no cache or log of the first.
    QTemporaryDir work;
    // Kept so that the pass can leave the temporary folder again before the folder is removed.
    const QString previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(work.path()));
    RecordingApplication application;
    // As in argv, the first entry is the program's name and not an option.
    std::vector<std::string> texts{"krcorvel", "-h", "127.0.0.1", "-p", std::to_string(port), "-n", "app"};
    if (winsocket)
      texts.push_back("-w");
    // Holds pointers into the strings of texts. They are collected after "-w" was added, because a
    // later push_back could move the strings and leave the pointers dangling, and texts has to
    // live until Start() is done.
    std::vector<char*> vector;
    for (std::string& text : texts)
      vector.push_back(text.data());
    XinSystemSetup setup{};
    setup.argc = static_cast<int32_t>(vector.size());
    setup.argv = vector.data();
    application.Start(&setup);
    const std::vector<std::string> errors = Errors(application);
    ASSERT_FALSE(errors.empty());
    // The connection error is the last one reported. Its beginning with address and port is
    // compared; the remainder is left open.
    EXPECT_EQ(errors.back().rfind("106: Connection to application server at '127.0.0.1' and port #" + std::to_string(port), 0), 0u)
        << errors.back();
    EXPECT_FALSE(application.GetMainProject().IsSet());
    EXPECT_FALSE(application.IsConnected()) << (winsocket ? "socket thread" : "Qt");
    // Host and name were given, so the application still counts as a client although it never
    // reached a server.
    EXPECT_TRUE(application.IsClientMode());
    (void)QDir::setCurrent(previous);
  }
}

} // namespace

}  // namespace demoapplicationlinktest
