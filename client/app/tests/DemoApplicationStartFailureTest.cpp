// The client's start against a server that fails at one point of the start,
// over both links, with and without a cache, in plain and refresh runs: it
// closes the link at a request or right after its reply, leaves a request
// unanswered, or refuses the handshake or the hello. Every point ends the
// start with one message (3216, code 106, for a link that failed; the
// server's own text, or 3300 for an unknown application, for a refusal), no
// project, no link and no file dialog, the working folder's files (its logs
// aside) exactly as they were before the start, and the exit code of a failed
// start. Each point runs several times, so that an outcome that depends on
// when the client sees the close shows.
#include "client/app/tests/AppTestSupport.h"

#include "tools/appserver/KRAppServerCrypto.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace demoapplicationstartfailuretest {

namespace {

using namespace apptest;

constexpr int kShortWaitMs = 400;
//! The longest a failed start may take with that wait, on a loaded machine.
constexpr qint64 kStartLimitMs = 10000;
//! How often each point runs.
constexpr int kRuns = 3;

//! What the server does at the point.
enum class Fault {
  Close,      //!< closes the link when the request comes
  CloseAfter, //!< answers the request and closes the link right after its reply
  Silent,     //!< leaves the request unanswered
  Refuse,     //!< refuses it with a text (the handshake's two requests and the hello)
};

//! The requests of the handshake, which the server's handshake mode decides.
constexpr int32_t kHandshakeHello = 4547;
constexpr int32_t kHandshakeAnswer = 4561;

//! One point of failure. The start's requests in order: the handshake (4547,
//! 4561), the hello (4546); without a cache the string tables (4502) and each
//! table (4500); in a refresh run the resource list (4551), its resources
//! (4500) and the packages (4559); the small bitmaps (4548); in a plain run
//! the browser's reads (4500: the definitions, then the application).
struct FailurePoint {
  const char* name;
  int32_t requestId;  //!< the request the server fails at
  int occurrence;     //!< the how-many-th request of that id
  Fault fault;
  bool refresh;       //!< a refresh run (resource list, project.krb)
  bool fresh;         //!< no cache before (a cache with string tables asks for none)
  const char* message; //!< the one message; null: 3216 of a failed link
};

constexpr const char* kUnknownApplication =
    "106: Could not connect to application 'app'.  Verify that the application name is correct.";

// A close right after the reply of the start's last request is no failure of
// the start: the client cannot see it before the start is over, and the run
// then ends as one whose link was lost.
constexpr FailurePoint kFailurePoints[] = {
    {"RefusedApplication", kHandshakeHello, 1, Fault::Refuse, false, false, kUnknownApplication},
    {"RefusedAnswer", kHandshakeAnswer, 1, Fault::Refuse, false, false, "105: "},
    {"SilentHandshake", kHandshakeHello, 1, Fault::Silent, false, false, nullptr},
    {"RefusedHello", 4546, 1, Fault::Refuse, false, false, "105: not today"},
    {"CloseAtTheHello", 4546, 1, Fault::Close, false, false, nullptr},
    {"CloseAfterTheHello", 4546, 1, Fault::CloseAfter, false, false, nullptr},
    {"SilentHello", 4546, 1, Fault::Silent, false, false, nullptr},
    {"CloseAtTheStringTables", 4502, 1, Fault::Close, false, true, nullptr},
    {"CloseAfterTheStringTables", 4502, 1, Fault::CloseAfter, false, true, nullptr},
    {"SilentStringTables", 4502, 1, Fault::Silent, false, true, nullptr},
    {"CloseAtTheFirstStringTable", 4500, 1, Fault::Close, false, true, nullptr},
    {"CloseAfterTheFirstStringTable", 4500, 1, Fault::CloseAfter, false, true, nullptr},
    {"FreshCloseAtTheSmallBitmaps", 4548, 1, Fault::Close, false, true, nullptr},
    {"FreshCloseAfterTheSmallBitmaps", 4548, 1, Fault::CloseAfter, false, true, nullptr},
    {"FreshSilentSmallBitmaps", 4548, 1, Fault::Silent, false, true, nullptr},
    {"FreshCloseAfterTheDefinitions", 4500, 2, Fault::CloseAfter, false, true, nullptr},
    {"CloseAtTheSmallBitmaps", 4548, 1, Fault::Close, false, false, nullptr},
    {"CloseAfterTheSmallBitmaps", 4548, 1, Fault::CloseAfter, false, false, nullptr},
    {"SilentSmallBitmaps", 4548, 1, Fault::Silent, false, false, nullptr},
    {"CloseAtTheDefinitions", 4500, 1, Fault::Close, false, false, nullptr},
    {"CloseAfterTheDefinitions", 4500, 1, Fault::CloseAfter, false, false, nullptr},
    {"SilentDefinitions", 4500, 1, Fault::Silent, false, false, nullptr},
    {"CloseAtTheApplicationDefinition", 4500, 2, Fault::Close, false, false, nullptr},
    {"SilentApplicationDefinition", 4500, 2, Fault::Silent, false, false, nullptr},
    {"RefreshCloseAtTheHello", 4546, 1, Fault::Close, true, false, nullptr},
    {"CloseAtTheResourceList", 4551, 1, Fault::Close, true, false, nullptr},
    {"RefreshCloseAfterTheResourceList", 4551, 1, Fault::CloseAfter, true, false, nullptr},
    {"RefreshSilentResourceList", 4551, 1, Fault::Silent, true, false, nullptr},
    {"RefreshCloseAfterItsFirstResource", 4500, 1, Fault::CloseAfter, true, false, nullptr},
    {"RefreshCutAfterItsFirstResource", 4500, 2, Fault::Close, true, false, nullptr},
    {"RefreshSilentAtItsSecondResource", 4500, 2, Fault::Silent, true, false, nullptr},
    {"RefreshCloseAtThePackages", 4559, 1, Fault::Close, true, false, nullptr},
    {"RefreshCloseAfterThePackages", 4559, 1, Fault::CloseAfter, true, false, nullptr},
    {"RefreshCloseAtTheSmallBitmaps", 4548, 1, Fault::Close, true, false, nullptr},
    {"FreshRefreshCloseAfterTheResourceList", 4551, 1, Fault::CloseAfter, true, true, nullptr},
    {"FreshRefreshCloseAfterItsFirstResource", 4500, 2, Fault::CloseAfter, true, true, nullptr},
};

//! The link form a start runs over.
enum class Link { Qt, SocketThread };

using PointOnLink = std::tuple<FailurePoint, Link>;

std::string PointName(const ::testing::TestParamInfo<PointOnLink>& info) {
  return std::string(std::get<0>(info.param).name) + (std::get<1>(info.param) == Link::Qt ? "_Qt" : "_SocketThread");
}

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
    // The server's key is made first: making it can outlast the short waits on a loaded machine.
    ASSERT_FALSE(krappserver::PublicKeyBlob().isEmpty()) << "the test server cannot make its key";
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

  //! The working folder's files and folders (the logs aside) with their bytes.
  std::map<std::string, std::string> FolderFiles() const {
    std::map<std::string, std::string> files;
    const QDir folder(work.path());
    for (const QFileInfo& entry : folder.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
      if (entry.suffix() == "log")
        continue;
      QFile file(entry.filePath());
      files[entry.fileName().toStdString()] =
          entry.isFile() && file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<folder>");
    }
    return files;
  }

  QTemporaryDir projects;
  KRAppServerOptions options;
  KRAppServerThread server;
};

class DemoApplicationFailurePointTest : public DemoApplicationStartFailureTest,
                                        public ::testing::WithParamInterface<PointOnLink> {
protected:
  //! The server's options for the point.
  void ArmFault(const FailurePoint& point) {
    using Handshake = KRAppServerOptions::Handshake;
    if (point.requestId == kHandshakeHello)
      options.handshake = point.fault == Fault::Silent ? Handshake::Silent : Handshake::RefuseHello;
    else if (point.requestId == kHandshakeAnswer)
      options.handshake = Handshake::RefuseAnswer;
    else if (point.fault == Fault::Refuse)
      options.hello.refusal = "not today";
    else {
      options.faultRequestId = point.requestId;
      options.faultOccurrence = point.occurrence;
      options.faultCloses = point.fault != Fault::Silent;
      options.faultAfterReply = point.fault == Fault::CloseAfter;
    }
    server.SetOptions(options);
  }
};

TEST_P(DemoApplicationFailurePointTest, EndsTheStartWithOneMessageAndTheFolderAsItWas) {
  const auto& [point, link] = GetParam();
  const bool winsocket = link == Link::SocketThread;
  if (!point.fresh) {
    // A first start fills the cache.
    RecordingApplication first;
    Run(first, point.refresh, winsocket);
    // A refresh run opens the fetched project from disk, whose reading reports on its own.
    if (!point.refresh) {
      ASSERT_TRUE(Errors(first).empty()) << Errors(first).front();
    }
    EXPECT_EQ(first.GetExitCode(), 0);
  }
  const QByteArray before = CacheBytes(point.refresh);
  ASSERT_EQ(before.isEmpty(), point.fresh);
  const std::map<std::string, std::string> folderBefore = FolderFiles();
  // Newer versions on the server: a fetch that went through would change the cache.
  SetStamps("2");
  options.bitmaps = {{"logo", "2", "new bitmap bytes"}};
  ArmFault(point);
  const std::string linkFailed =
      "106: Connection to application server at '127.0.0.1' and port #" + std::to_string(server.GetPort()) + " has failed.";
  const std::string expected = point.message ? point.message : linkFailed;
  for (int run = 1; run <= kRuns; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    auto application = std::make_unique<RecordingApplication>();
    QElapsedTimer clock;
    clock.start();
    Run(*application, point.refresh, winsocket);
    // A silent server ends the start after the link's short wait, not after the default 30 s.
    EXPECT_LT(clock.elapsed(), kStartLimitMs);
    if (point.fault == Fault::Silent) {
      EXPECT_GE(clock.elapsed(), kShortWaitMs - 50) << "the start gave up before the link's wait ran out";
    }
    const std::vector<std::string> errors = Errors(*application);
    ASSERT_EQ(errors.size(), 1u) << (errors.empty() ? "no message" : errors.back());
    EXPECT_EQ(errors[0].rfind(expected, 0), 0u) << errors[0];
    EXPECT_FALSE(application->GetMainProject().IsSet());
    EXPECT_FALSE(application->IsConnected());
    EXPECT_TRUE(application->fileQuestions.empty()) << application->fileQuestions.front();
    EXPECT_EQ(application->GetExitCode(), DemoApplication::kStartFailedExitCode);
    // Nothing else follows: no note of a lost link and no exit of the process.
    (void)WaitFor([] { return false; }, 200);
    EXPECT_TRUE(application->notes.empty()) << application->notes.front();
    EXPECT_TRUE(process.exits.empty());
    application.reset();
    EXPECT_EQ(CacheBytes(point.refresh), before);
    EXPECT_EQ(FolderFiles(), folderBefore);
  }
}

INSTANTIATE_TEST_SUITE_P(Points, DemoApplicationFailurePointTest,
                         ::testing::Combine(::testing::ValuesIn(kFailurePoints),
                                            ::testing::Values(Link::Qt, Link::SocketThread)),
                         PointName);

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
