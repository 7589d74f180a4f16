// The client's start against a server that fails at one point of the start:
// it closes the link or leaves a request unanswered in the handshake, the
// hello or the project fetch. Every point ends the start with one message
// (3216, code 106), no project and no link, the project cache exactly as it
// was before the start, and the exit code of a failed start; the refusals of
// a server that answers give their own message alone.
#include "client/app/tests/AppTestSupport.h"

#include "tools/appserver/KRAppServerThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace demoapplicationstartfailuretest {

namespace {

using namespace apptest;

constexpr int kShortWaitMs = 400;

//! One point of failure.
struct FailurePoint {
  const char* name;
  int32_t requestId;  //!< the request the server fails at; 0: the handshake
  int occurrence;     //!< the how-many-th request of that id
  bool closes;        //!< the link closes there; else the request stays unanswered
  bool refresh;       //!< a refresh run (resource list, project.krb)
  bool winsocket;     //!< over the socket-thread link
  bool fresh;         //!< no cache before (a cache with string tables asks for none)
};

constexpr FailurePoint kFailurePoints[] = {
    {"SilentHandshake", 0, 1, false, false, false, false},
    {"CloseAtTheHello", 4546, 1, true, false, false, false},
    {"SilentHello", 4546, 1, false, false, false, false},
    {"CloseAtTheStringTables", 4502, 1, true, false, false, true},
    {"SilentStringTables", 4502, 1, false, false, false, true},
    {"CloseAtTheFirstStringTable", 4500, 1, true, false, false, true},
    {"CloseAtTheSmallBitmaps", 4548, 1, true, false, false, false},
    {"SilentSmallBitmaps", 4548, 1, false, false, false, false},
    {"CloseAtTheApplicationDefinition", 4500, 1, true, false, false, false},
    {"SilentApplicationDefinition", 4500, 1, false, false, false, false},
    {"CloseAtTheResourceList", 4551, 1, true, true, false, false},
    {"RefreshCutAfterItsFirstResource", 4500, 2, true, true, false, false},
    {"RefreshSilentAtItsSecondResource", 4500, 2, false, true, false, false},
    {"SocketThreadCloseAtTheHello", 4546, 1, true, false, true, false},
    {"SocketThreadCloseAtTheStringTables", 4502, 1, true, false, true, true},
    {"SocketThreadCloseAtTheSmallBitmaps", 4548, 1, true, false, true, false},
    {"SocketThreadCloseAtTheApplicationDefinition", 4500, 1, true, false, true, false},
    {"SocketThreadRefreshCutAfterItsFirstResource", 4500, 2, true, true, true, false},
};

std::string PointName(const ::testing::TestParamInfo<FailurePoint>& info) { return info.param.name; }

KRAppServerResource Resource(const char* name, int32_t type, const char* stamp) {
  KRAppServerResource resource;
  resource.name = name;
  resource.type = type;
  resource.timestamp = stamp;
  if (type == 1059)
    resource.strings = {{1, "first text"}};
  else
    resource.text = "content";
  return resource;
}

class DemoApplicationStartFailureTest : public AppFixture {
protected:
  void SetUp() override {
    AppFixture::SetUp();
    ASSERT_TRUE(projects.isValid());
    QFile project(projects.filePath("app.krb"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    options.projectFolder = projects.path();
    options.hello.answered = true;
    SetStamps("1");
    options.bitmaps = {{"logo", "1", "bitmap bytes"}};
    ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString();
  }

  void SetStamps(const char* stamp) {
    options.resources = {Resource("Texts", 1059, stamp), Resource("Application", 3594, stamp),
                         Resource("Customers", 3113, stamp)};
  }

  void Run(RecordingApplication& application, bool refresh, bool winsocket) {
    ClearStringTables();
    std::vector<std::string> arguments{"--host", "127.0.0.1", "--port", std::to_string(server.GetPort()), "--name",
                                       "app"};
    if (refresh)
      arguments.push_back("-r");
    if (winsocket)
      arguments.push_back("-w");
    application.SetLinkWaitTimeout(kShortWaitMs);
    StartWith(application, arguments);
  }

  //! The cache file's bytes; empty when there is none.
  QByteArray CacheBytes(bool refresh) const {
    QFile file(work.filePath(refresh ? "project.krb" : "project.krc"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }

  QTemporaryDir projects;
  KRAppServerOptions options;
  KRAppServerThread server;
};

class DemoApplicationFailurePointTest : public DemoApplicationStartFailureTest,
                                        public ::testing::WithParamInterface<FailurePoint> {};

TEST_P(DemoApplicationFailurePointTest, EndsTheStartWithOneMessageAndTheCacheAsItWas) {
  const FailurePoint& point = GetParam();
  if (!point.fresh) {
    // A first start fills the cache.
    RecordingApplication first;
    Run(first, point.refresh, point.winsocket);
    if (!point.refresh) {
      ASSERT_TRUE(Errors(first).empty()) << Errors(first).front();
    }
    EXPECT_EQ(first.GetExitCode(), 0);
  }
  const QByteArray before = CacheBytes(point.refresh);
  ASSERT_EQ(before.isEmpty(), point.fresh);
  // Newer versions on the server: a fetch that went through would change the cache.
  SetStamps("2");
  options.bitmaps = {{"logo", "2", "new bitmap bytes"}};
  if (point.requestId == 0) {
    options.handshake = KRAppServerOptions::Handshake::Silent;
  } else {
    options.faultRequestId = point.requestId;
    options.faultOccurrence = point.occurrence;
    options.faultCloses = point.closes;
  }
  server.SetOptions(options);

  auto application = std::make_unique<RecordingApplication>();
  Run(*application, point.refresh, point.winsocket);
  const std::vector<std::string> errors = Errors(*application);
  ASSERT_FALSE(errors.empty());
  // A refresh run then opens the project file from disk, which reports on its own.
  if (!point.refresh) {
    EXPECT_EQ(errors.size(), 1u) << errors.back();
    EXPECT_FALSE(application->GetMainProject().IsSet());
  }
  const std::string expected =
      "106: Connection to application server at '127.0.0.1' and port #" + std::to_string(server.GetPort()) + " has failed.";
  EXPECT_EQ(errors[0].rfind(expected, 0), 0u) << errors[0];
  EXPECT_FALSE(application->IsConnected());
  EXPECT_EQ(application->GetExitCode(), DemoApplication::kStartFailedExitCode);
  // Nothing else follows: no note of a lost link and no exit of the process.
  (void)WaitFor([] { return false; }, 300);
  EXPECT_TRUE(application->notes.empty()) << application->notes.front();
  EXPECT_TRUE(process.exits.empty());
  application.reset();
  EXPECT_EQ(CacheBytes(point.refresh), before);
  EXPECT_FALSE(QFileInfo::exists(work.filePath(point.refresh ? "project.krb.work" : "project.krc.work")));
}

INSTANTIATE_TEST_SUITE_P(Points, DemoApplicationFailurePointTest, ::testing::ValuesIn(kFailurePoints), PointName);

TEST_F(DemoApplicationStartFailureTest, AnUnknownApplicationGivesTheHandshakesMessageAlone) {
  RecordingApplication application;
  ClearStringTables();
  application.SetLinkWaitTimeout(kShortWaitMs);
  StartWith(application, {"--host", "127.0.0.1", "--port", std::to_string(server.GetPort()), "--name", "nosuch"});
  const std::vector<std::string> errors = Errors(application);
  ASSERT_EQ(errors.size(), 1u) << errors.front();
  EXPECT_EQ(errors[0], "106: Could not connect to application 'nosuch'.  Verify that the application name is correct.");
  EXPECT_FALSE(application.GetMainProject().IsSet());
  EXPECT_EQ(application.GetExitCode(), DemoApplication::kStartFailedExitCode);
}

TEST_F(DemoApplicationStartFailureTest, AWorkingFolderThatCannotBeWrittenIsNamedAndNothingStarts) {
  // No file can be made in /proc, whoever runs the test (the folder's mode bits would not stop root).
  ASSERT_TRUE(QDir::setCurrent(QStringLiteral("/proc")));
  RecordingApplication application;
  StartWith(application, {"--host", "127.0.0.1", "--port", std::to_string(server.GetPort()), "--name", "app"});
  const std::vector<std::string> errors = Errors(application);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0], "102: The working folder /proc cannot be written: the client keeps its project cache and its "
                       "logs there. Start it in a folder you may write.");
  EXPECT_FALSE(application.GetMainProject().IsSet());
  EXPECT_FALSE(application.IsConnected());
  EXPECT_TRUE(server.GetReceived().empty());
  EXPECT_EQ(application.GetExitCode(), DemoApplication::kUnwritableFolderExitCode);
}

TEST_F(DemoApplicationStartFailureTest, ARefusedPortGivesMessage3216Alone) {
  quint16 port = 0;
  {
    KRAppServerThread gone;
    ASSERT_TRUE(gone.Start(KRAppServerOptions()));
    port = gone.GetPort();
  }
  RecordingApplication application;
  StartWith(application, {"--host", "127.0.0.1", "--port", std::to_string(port), "--name", "app"});
  const std::vector<std::string> errors = Errors(application);
  ASSERT_EQ(errors.size(), 1u) << errors.front();
  EXPECT_EQ(errors[0].rfind("106: Connection to application server at '127.0.0.1' and port #" + std::to_string(port), 0),
            0u)
      << errors[0];
  EXPECT_EQ(application.GetExitCode(), DemoApplication::kStartFailedExitCode);
}

TEST_F(DemoApplicationStartFailureTest, AResourceUnderTheCachesBitmapListNameIsRefused) {
  options.resources.push_back(Resource("KestravaneBitmapResource", 40, "1"));
  server.SetOptions(options);
  {
    RecordingApplication application;
    Run(application, false, false);
    ASSERT_TRUE(application.GetMainProject().IsSet());
    EXPECT_FALSE(application.GetMainProject()
                     ->GetResource(XiString("kestravanebitmapresource"), 0, XiString(), true)
                     .IsSet());
  }
  // The cache's bitmap list is still its own: the next start finds the bitmap in it.
  RecordingApplication application;
  Run(application, false, false);
  ASSERT_TRUE(application.GetMainProject().IsSet());
  const std::optional<std::vector<uint8_t>> logo = application.GetMainProject()->LoadBitmap(XiString("logo"));
  ASSERT_TRUE(logo.has_value());
  EXPECT_EQ(std::string(logo->begin(), logo->end()), "bitmap bytes");
}

} // namespace

}  // namespace demoapplicationstartfailuretest
