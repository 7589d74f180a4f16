/*
 * Drives the automation object over a real session bus, mostly from this process and once from a
 * second program. The fixture starts the application with the automation switch, which leaves it
 * without a main frame until a call starts the client. The registration callback and the script
 * runner record what they receive in two global vectors that the tests compare. TearDown restores
 * the working folder and removes the script runner and error handler, because these outlast a
 * single test.
 */
#include "host/services/CKRCorvel.h"

#include "host/frame/CMainFrame.h"
#include "host/native/XinApp.h"
#include "host/native/XinHostState.h"
#include "host/tests/XinTestHost.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusReply>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

int g_argc = 2;
char g_program[] = "host_tests";
char g_switch[] = "-Automation";
// Laid out like the arguments of main: a null pointer ends the array and is not counted in g_argc.
// The texts are writable arrays because argv is not const.
char* g_argv[] = {g_program, g_switch, nullptr};

std::vector<std::string> g_arguments;
std::vector<std::string> g_scripts;

void Registration(XinSystemSetup* setup) {
  // The setup stores just the address, so the array has to outlive this call.
  static int32_t rect[4] = {0, 0, 600, 800};
  setup->initial_rect = rect;
  setup->title = "Automated";
  setup->app_name = "KrAutomationTest";
  setup->event_handler = XinRecordEvent;
  setup->status_bar = 1;
  // Emptied first, so the vector shows the latest start alone. The texts are copied and do not
  // depend on the setup's argv.
  g_arguments.clear();
  for (int32_t index = 0; index < setup->argc; ++index)
    g_arguments.emplace_back(setup->argv[index]);
}

bool RunScript(const char* script) {
  g_scripts.emplace_back(script);
  return true;
}

// Does nothing; the test needs its address, to tell the application's handler from the host's.
int16_t OwnHandler(int32_t, int32_t, int32_t) {
  return 0;
}

class CKRCorvelTest : public ::testing::Test {
protected:
  void SetUp() override {
    // Each test has a session bus of its own (the tests run under dbus-run-session).
    ASSERT_TRUE(QDBusConnection::sessionBus().isConnected()) << "no session bus";
    XinTestApplication();
    // Host state and recorded events are global, so both are cleared before the application starts
    // and records new ones.
    XinHostReset();
    XinRecorded().clear();
    saved_folder_ = QDir::currentPath();
    app_ = std::make_unique<CROVEDOApp>();
    ASSERT_TRUE(app_->InitInstance(g_argc, g_argv, Registration));
    ASSERT_TRUE(app_->automation_only);
    XinAutomationScriptRunnerSet(RunScript);
    g_scripts.clear();
    // The proxy looks up the remote object when it is built, so InitInstance must have published
    // the service by now.
    corvel_ = std::make_unique<QDBusInterface>(XinAutomationServiceName(), QString::fromLatin1(kXinAutomationPath),
                                               QString::fromLatin1(kXinAutomationInterface),
                                               QDBusConnection::sessionBus());
    ASSERT_TRUE(corvel_->isValid()) << corvel_->lastError().message().toStdString();
  }
  void TearDown() override {
    // The proxy goes before the application that serves its object.
    corvel_.reset();
    app_.reset();
    XinAutomationScriptRunnerSet(nullptr);
    XinErrorHandlerSet(nullptr);
    QDir::setCurrent(saved_folder_);
    // Delivers events still queued, so they do not run in the next test.
    QCoreApplication::processEvents();
  }
  // A bus error and a plain refusal both return false, but the error also fails the test with its
  // message.
  bool Start(const QString& command, const QString& folder, bool hosted, bool visible) {
    QDBusReply<bool> reply = corvel_->call(QStringLiteral("StartCorvel"), command, folder, hosted, visible);
    EXPECT_TRUE(reply.isValid()) << reply.error().message().toStdString();
    return reply.isValid() && reply.value();
  }

  std::unique_ptr<CROVEDOApp> app_;
  std::unique_ptr<QDBusInterface> corvel_;
  QString saved_folder_;
};

TEST_F(CKRCorvelTest, VisibleIsFalseBeforeStartAndWritingTrueStartsTheClientWithoutCommandLine) {
  EXPECT_EQ(corvel_->property("bVisible").toBool(), false);
  EXPECT_EQ(XinHost().main_frame.data(), nullptr);
  EXPECT_TRUE(corvel_->setProperty("bVisible", true));
  ASSERT_NE(XinHost().main_frame.data(), nullptr);
  EXPECT_TRUE(XinHost().main_frame->isVisible());
  EXPECT_EQ(corvel_->property("bVisible").toBool(), true);
  // One empty text: the program-name slot is empty, and an empty command line adds no second
  // argument.
  EXPECT_EQ(g_arguments, (std::vector<std::string>{""}));
  EXPECT_TRUE(corvel_->setProperty("bVisible", false));
  EXPECT_FALSE(XinHost().main_frame->isVisible());
}

TEST_F(CKRCorvelTest, StartPassesTheCommandLineAsOneArgumentAndRunsTheFirstEvent) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  EXPECT_TRUE(Start(QStringLiteral("-app Sales -server 127.0.0.1"), folder.path(), true, false));
  // The command line is not split at its spaces: its four words arrive as the single argument
  // after the empty program name.
  EXPECT_EQ(g_arguments, (std::vector<std::string>{"", "-app Sales -server 127.0.0.1"}));
  // Canonical paths resolve symbolic links, so a temporary folder reached through a link still
  // compares equal.
  EXPECT_EQ(QDir::current().canonicalPath(), QDir(folder.path()).canonicalPath());
  ASSERT_NE(XinHost().main_frame.data(), nullptr);
  EXPECT_FALSE(XinHost().main_frame->isVisible());
  EXPECT_EQ(XinHost().main_frame->windowTitle(), QStringLiteral("Automated"));
  EXPECT_EQ(XinHost().setup->hosted, 1);
  EXPECT_EQ(XinHost().main_alive, 1);
  EXPECT_NE(XinHost().screen_window, nullptr);
  bool created = false;
  // Searches all recorded events, so the test does not depend on where the create event stands
  // among them.
  for (const XinRecordedEvent& event : XinRecorded())
    created = created || event.event.type == XinEventCreate;
  EXPECT_TRUE(created);
}

TEST_F(CKRCorvelTest, WorkingFolderThatDoesNotExistStartsNothing) {
  // Visible is passed as true, so the false read back below comes from the refused start and not
  // from the argument.
  EXPECT_FALSE(Start(QString(), QStringLiteral("/no/such/folder/at/all"), false, true));
  EXPECT_EQ(XinHost().main_frame.data(), nullptr);
  EXPECT_EQ(corvel_->property("bVisible").toBool(), false);
}

TEST_F(CKRCorvelTest, StartKeepsTheApplicationsOwnErrorHandler) {
  XinErrorHandlerSet(OwnHandler);
  EXPECT_TRUE(Start(QString(), QString(), false, false));
  // Handlers are compared by address: the start must leave one that is already set alone.
  EXPECT_EQ(XinErrorHandlerGet(), &OwnHandler);
}

TEST_F(CKRCorvelTest, StartWithoutHandlerInstallsTheHostReport) {
  // Null means no handler is set, the case in which the start installs XinErrorReport.
  XinErrorHandlerSet(nullptr);
  EXPECT_TRUE(Start(QString(), QString(), false, false));
  EXPECT_EQ(XinErrorHandlerGet(), &XinErrorReport);
}

TEST_F(CKRCorvelTest, ScriptTextGoesToTheApplication) {
  QDBusMessage reply = corvel_->call(QStringLiteral("ProcessCorvelScript"), QStringLiteral("Note(\"hi\")"));
  EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage);
  EXPECT_EQ(g_scripts, (std::vector<std::string>{"Note(\"hi\")"}));
}

TEST_F(CKRCorvelTest, WrongArgumentsAreRefusedAndChangeNothing) {
  // StartCorvel takes four arguments and gets one; the script call further down gets a number
  // instead of a text. Both must come back as bus errors, with no frame made and no script run.
  QDBusMessage reply = corvel_->call(QStringLiteral("StartCorvel"), QStringLiteral("x"));
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  reply = corvel_->call(QStringLiteral("ProcessCorvelScript"), 5);
  EXPECT_EQ(reply.type(), QDBusMessage::ErrorMessage);
  EXPECT_EQ(XinHost().main_frame.data(), nullptr);
  EXPECT_TRUE(g_scripts.empty());
}

TEST_F(CKRCorvelTest, AnotherProgramReachesTheObjectOverTheBus) {
  QProcess send;
  send.start(QStringLiteral("dbus-send"),
             {QStringLiteral("--session"), QStringLiteral("--print-reply"),
              QStringLiteral("--dest=") + XinAutomationServiceName(), QString::fromLatin1(kXinAutomationPath),
              QStringLiteral("KR.Corvel.ProcessCorvelScript"), QStringLiteral("string:from outside")});
  ASSERT_TRUE(send.waitForStarted(5000));
  // The call is served by this thread's event loop while the other program waits.
  for (int round = 0; round < 500 && send.state() != QProcess::NotRunning; ++round) {
    // Blocking until the program ends would deadlock, since it waits for an answer from this
    // thread. The loop therefore alternates between serving events and waiting, up to 10 ms each,
    // so 500 rounds last about 10 seconds at most.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    send.waitForFinished(10);
  }
  // With --print-reply the program waits for the answer, so exit code 0 means that the call
  // succeeded.
  EXPECT_EQ(send.exitCode(), 0) << send.readAllStandardError().toStdString();
  EXPECT_EQ(g_scripts, (std::vector<std::string>{"from outside"}));
}

} // namespace
