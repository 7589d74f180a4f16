// The program krcorvel against the test application server: started with
// --host, --port and --name it sends the hello, fetches the application into
// the project cache of its working folder, reads its application definition
// and keeps running with its main frame; with --update it writes the new
// program the server sends into a private folder and starts it with its own
// arguments and -R, and without --update it refuses it.
#include "tools/appserver/KRAppServerThread.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr int kStartMs = 60000;

bool WaitUntil(const std::function<bool()>& condition, int milliseconds = kStartMs) {
  QDeadlineTimer deadline(milliseconds);
  while (!condition()) {
    if (deadline.hasExpired())
      return false;
    QThread::msleep(50);
  }
  return true;
}

class KrcorvelProgramTest : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(projects.isValid() && work.isValid() && temporary.isValid() && runtime.isValid() && config.isValid());
    StartBus();
    QFile project(projects.filePath("app.krb"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    options.projectFolder = projects.path();
    KRAppServerResource application;
    application.name = "Application";
    application.type = 3594;
    application.timestamp = "1";
    application.text = "the application definition";
    options.resources = {application};
  }

  void TearDown() override {
    if (client.state() != QProcess::NotRunning) {
      client.kill();
      (void)client.waitForFinished(10000);
    }
    if (bus.state() != QProcess::NotRunning) {
      bus.kill();
      (void)bus.waitForFinished(10000);
    }
  }

  //! A session bus of the test's own, in its runtime folder: the client meets no bus of the machine's user.
  void StartBus() {
    const QString socket = runtime.filePath("bus");
    bus.start("dbus-daemon", {"--session", "--nofork", "--address=unix:path=" + socket});
    ASSERT_TRUE(bus.waitForStarted(kStartMs)) << "dbus-daemon does not start (scripts/deps installs it)";
    ASSERT_TRUE(WaitUntil([&] { return QFileInfo::exists(socket); }, 10000)) << "the session bus does not listen";
    busAddress = "unix:path=" + socket;
  }

  void Run(QStringList extra) {
    ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString();
    QStringList arguments{"--host", "127.0.0.1", "--port", QString::number(server.GetPort()), "--name", applicationName};
    arguments << extra;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    // Folders and a bus of its own: the client's one-per-application socket lives in its temporary
    // folder, its settings in its configuration folder.
    environment.insert("TMPDIR", temporary.path());
    environment.insert("XDG_RUNTIME_DIR", runtime.path());
    environment.insert("XDG_CONFIG_HOME", config.path());
    environment.insert("DBUS_SESSION_BUS_ADDRESS", busAddress);
    // The program ends by a kill here, when nothing is freed.
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    if (allowUnsignedUpdate)
      environment.insert("KRCORVEL_ALLOW_UNSIGNED_UPDATE", "1");
    environment.insert("KR_CONTROL_TEXTS", temporary.filePath("texts"));
    client.setProcessEnvironment(environment);
    client.setWorkingDirectory(workingFolder.isEmpty() ? work.path() : workingFolder);
    client.setProcessChannelMode(QProcess::ForwardedOutputChannel);
    client.setStandardErrorFile(temporary.filePath("stderr"));
    client.start(QStringLiteral(KR_KRCORVEL_PROGRAM), arguments);
    ASSERT_TRUE(client.waitForStarted(kStartMs));
  }

  //! A file of the test's temporary folder as lines.
  QStringList Lines(const char* name) const {
    QFile file(temporary.filePath(name));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
      return {};
    return QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
  }
  //! What the client's windows and message boxes show (written four times a second).
  QStringList Shown() const { return Lines("texts"); }
  //! The client's standard error.
  QStringList Errors() const { return Lines("stderr"); }

  QString applicationName = QStringLiteral("app"); //!< the option --name
  QString workingFolder;                           //!< the client's folder; the test's own when empty
  QTemporaryDir projects;
  QTemporaryDir work;
  QTemporaryDir temporary;
  QTemporaryDir runtime;
  QTemporaryDir config;
  QProcess bus;
  QString busAddress;
  KRAppServerOptions options;
  KRAppServerThread server;
  QProcess client;
  bool allowUnsignedUpdate = false; //!< the machine takes new programs without signature
};

TEST_F(KrcorvelProgramTest, FetchesAndOpensTheApplicationFromTheServer) {
  Run({});
  ASSERT_TRUE(WaitUntil([&] { return server.CountRequests(4500) >= 1; })) << "the application definition was not asked for";
  ASSERT_EQ(server.GetHellos().size(), 1u);
  EXPECT_EQ(server.GetHellos()[0].version, "Version 2012-1 build 828a");
  EXPECT_FALSE(server.GetHellos()[0].update);
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(work.filePath("project.krc")); }));
  // Opened: the program runs on with its main frame.
  EXPECT_FALSE(client.waitForFinished(1500)) << "exit code " << client.exitCode();
  EXPECT_EQ(client.state(), QProcess::Running);
}

TEST_F(KrcorvelProgramTest, FetchesAndOpensTheApplicationOverTheSocketThreadLink) {
  Run({"--winsocket"});
  ASSERT_TRUE(WaitUntil([&] { return server.CountRequests(4500) >= 1; })) << "the application definition was not asked for";
  ASSERT_EQ(server.GetHellos().size(), 1u);
  EXPECT_TRUE(WaitUntil([&] { return QFileInfo::exists(work.filePath("project.krc")); }));
  EXPECT_FALSE(client.waitForFinished(1500)) << "exit code " << client.exitCode();
}

// A failed start shows its one message at once (no about box before it, which would wait for
// a click) and writes it as a line of the standard error.
TEST_F(KrcorvelProgramTest, AFailedStartShowsItsMessageAtOnceAndOnTheStandardError) {
  applicationName = QStringLiteral("nosuch");
  Run({});
  const QString message =
      QStringLiteral("Could not connect to application 'nosuch'.  Verify that the application name is correct.");
  EXPECT_TRUE(WaitUntil([&] { return Shown().contains("message whole " + message); }))
      << "shows: " << Shown().join('|').toStdString();
  EXPECT_TRUE(WaitUntil([&] { return Errors().contains("krcorvel: " + message); }, 5000))
      << "standard error: " << Errors().join('|').toStdString();
}

// In a folder where no file can be made (/proc, whoever runs the test) the client says which.
TEST_F(KrcorvelProgramTest, AWorkingFolderThatCannotBeWrittenIsNamed) {
  workingFolder = QStringLiteral("/proc");
  Run({});
  const QString message = QStringLiteral("The working folder /proc cannot be written: the client keeps its project "
                                         "cache and its logs there. Start it in a folder you may write.");
  EXPECT_TRUE(WaitUntil([&] { return Shown().contains("message whole " + message); }))
      << "shows: " << Shown().join('|').toStdString();
  EXPECT_TRUE(WaitUntil([&] { return Errors().contains("krcorvel: " + message); }, 5000))
      << "standard error: " << Errors().join('|').toStdString();
  EXPECT_EQ(server.GetHellos().size(), 0u);
}

TEST_F(KrcorvelProgramTest, AppliesAnUpdateOnlyWithTheUpdateOption) {
  const QString marker = work.filePath("restarted.txt");
  options.hello.answered = true;
  options.hello.newProgram = "#!/bin/sh\nprintf '%s\\n' \"$0\" \"$@\" > '" + marker.toLocal8Bit() + "'\n";
  allowUnsignedUpdate = true; // the server sends no signature
  Run({"--update", "two words"});
  ASSERT_TRUE(client.waitForFinished(kStartMs));
  EXPECT_EQ(client.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(client.exitCode(), 0);
  ASSERT_TRUE(WaitUntil([&] { return QFileInfo(marker).size() > 0; }, 10000));
  QFile file(marker);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n', Qt::SkipEmptyParts);
  ASSERT_EQ(lines.size(), 11) << lines.join('|').toStdString();
  const QFileInfo program(lines[0]);
  EXPECT_EQ(program.fileName(), "kr_tmp1");
  EXPECT_EQ(QFileInfo(program.absolutePath()).absolutePath(), QFileInfo(temporary.path()).absoluteFilePath());
  EXPECT_EQ(lines.mid(1), (QStringList{"--host", "127.0.0.1", "--port", QString::number(server.GetPort()), "--name",
                                       "app", "--update", "two words", "-R", QStringLiteral(KR_KRCORVEL_PROGRAM)}));
}

TEST_F(KrcorvelProgramTest, RefusesAnUpdateWithoutTheUpdateOption) {
  options.hello.answered = true;
  options.hello.newProgram = "#!/bin/sh\nexit 0\n";
  Run({});
  ASSERT_TRUE(WaitUntil([&] { return server.CountRequests(4500) >= 1; }));
  EXPECT_FALSE(client.waitForFinished(1000));
  EXPECT_TRUE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).filter("kr_tmp1").isEmpty());
}

} // namespace
