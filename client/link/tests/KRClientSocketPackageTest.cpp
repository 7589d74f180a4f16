// The Qt link's file package fetch against the test application server:
// first fetch, newer files only, server errors, a server that does not
// answer, names in subfolders, file names that would leave the package and
// names of the client's own files, each refused file reported once while
// the rest is written.
#include "client/link/KRClientSocket.h"

#include "client/link/KRPackageName.h"
#include "client/link/tests/LinkTestSupport.h"
#include "core/XiStringTableList.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <utime.h>

#include <string>

namespace krclientsocketpackagetest {

namespace {

using namespace linktest;

constexpr int kShortWaitMs = 300;
// The request for the package's list and the request for its files both carry this id, so a fetch
// that has to load something counts as two and a current package as one.
constexpr int32_t kPackageRequestId = 4545;
// A fixed time in whole seconds: the tests set a local file to this or to one second less, so no
// result depends on the clock or on how fast the test runs.
constexpr int64_t kServerTime = 1700000000;

// The file is closed when the function returns, so a SetTime that follows is not undone by a late
// flush. A failed ASSERT leaves this helper, not the test that called it.
void WriteFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
  file.write(content);
}

// A missing file and an empty one both read as empty bytes, so tests of absence ask
// QFileInfo::exists instead.
QByteArray ReadFile(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Sets access and modification time alike. It has to follow the last write to the file, because
// writing moves the modification time to the present.
void SetTime(const QString& path, int64_t seconds) {
  utimbuf times{static_cast<time_t>(seconds), static_cast<time_t>(seconds)};
  ASSERT_EQ(::utime(path.toLocal8Bit().constData(), &times), 0) << path.toStdString();
}

// Keeps two temporary folders apart: one is the server's project, the other is the client's
// working folder, where the fetched files land. The socket is declared last and so is destroyed
// first, while the server and the error list still exist.
class KRClientSocketPackageTest : public ::testing::Test {
protected:
  void SetUp() override {
    InstallExpressions();
    ClearStringTables();
    ASSERT_TRUE(folder.isValid());
    ASSERT_TRUE(local.isValid());
    // The folder texts given to FetchPackage are relative, so the process has to stand in the
    // local folder before a test fetches anything.
    ASSERT_TRUE(working.Enter(local.path()));
    WriteFile(folder.filePath("app.krb"), QByteArray());
    ASSERT_TRUE(QDir(folder.path()).mkdir("pkg"));
    WriteFile(ServerFile("a.txt"), "alpha");
    WriteFile(ServerFile("b.txt"), "beta");
    SetTime(ServerFile("a.txt"), kServerTime);
    SetTime(ServerFile("b.txt"), kServerTime);
    options.projectFolder = folder.path();
    socket.SetLogFile(folder.filePath("client.log"));
    socket.SetWaitTimeout(kShortWaitMs);
  }

  // The server starts with the options as they stand at this moment, so a test changes them before
  // this call, or hands a changed copy to server.SetOptions after it.
  void Ready() {
    ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString();
    ASSERT_TRUE(socket.ConnectToServer("127.0.0.1", server.GetPort(), "app", errors));
  }

  QString ServerFile(const char* name) const { return folder.filePath(QString("pkg/") + name); }
  QString Local(const char* relative) const { return local.filePath(relative); }
  int PackageRequests() const { return server.CountRequests(kPackageRequestId); }

  QTemporaryDir folder;
  QTemporaryDir local;
  WorkingFolder working;
  KRAppServerOptions options;
  KRAppServerThread server;
  XiError errors{new XiErrorImp()};
  KRClientSocket socket{nullptr};
};

TEST_F(KRClientSocketPackageTest, AFirstFetchMakesTheFolderAndWritesEveryFile) {
  Ready();
  EXPECT_EQ(socket.FetchPackage("pkg", "data/files/"), QString());
  EXPECT_EQ(ReadFile(Local("data/files/a.txt")), "alpha");
  EXPECT_EQ(ReadFile(Local("data/files/b.txt")), "beta");
  // One request for the list and one for both files together.
  EXPECT_EQ(PackageRequests(), 2);
}

TEST_F(KRClientSocketPackageTest, TheFolderTextIsJoinedToTheNameWithoutASeparator) {
  Ready();
  EXPECT_EQ(socket.FetchPackage("pkg", "data"), QString());
  // "data" + "a.txt" is "dataa.txt", beside the folder "data", which is made all the same. A
  // caller who wants the files inside has to end the text with a slash.
  EXPECT_EQ(ReadFile(Local("dataa.txt")), "alpha");
  EXPECT_TRUE(QFileInfo(Local("data")).isDir());
}

TEST_F(KRClientSocketPackageTest, OnlyFilesOlderThanTheServersAreFetchedAgain) {
  Ready();
  ASSERT_EQ(socket.FetchPackage("pkg", "out/"), QString());
  SetTime(Local("out/a.txt"), kServerTime);     // as new as the server's: kept
  SetTime(Local("out/b.txt"), kServerTime - 1); // one second older: fetched
  WriteFile(ServerFile("a.txt"), "alpha two");
  WriteFile(ServerFile("b.txt"), "beta two");
  // The rewrite gave both files the present time. Set back, a.txt is level with the local copy and
  // b.txt one second ahead; without this both would be fetched and the test would show nothing.
  SetTime(ServerFile("a.txt"), kServerTime);
  SetTime(ServerFile("b.txt"), kServerTime);
  ASSERT_EQ(socket.FetchPackage("pkg", "out/"), QString());
  EXPECT_EQ(ReadFile(Local("out/a.txt")), "alpha");
  EXPECT_EQ(ReadFile(Local("out/b.txt")), "beta two");
}

TEST_F(KRClientSocketPackageTest, APackageThatIsCurrentSendsNoFetchRequest) {
  Ready();
  ASSERT_EQ(socket.FetchPackage("pkg", "out/"), QString());
  ASSERT_EQ(PackageRequests(), 2);
  // Equal times count as current, so the second fetch stops after the list: 2 requests before, 3
  // now.
  SetTime(Local("out/a.txt"), kServerTime);
  SetTime(Local("out/b.txt"), kServerTime);
  EXPECT_EQ(socket.FetchPackage("pkg", "out/"), QString());
  EXPECT_EQ(PackageRequests(), 3); // the list only
}

TEST_F(KRClientSocketPackageTest, AFolderNamedWithBackslashesThatIsCurrentSendsNoFetchRequest) {
  Ready();
  // Backslashes have to be read as separators both when files are written and when their times are
  // compared. If the comparison took the text as it stands, it would find no files there and send
  // a fourth request.
  ASSERT_EQ(socket.FetchPackage("pkg", "out\\files\\"), QString());
  ASSERT_EQ(ReadFile(Local("out/files/a.txt")), "alpha");
  ASSERT_EQ(PackageRequests(), 2);
  SetTime(Local("out/files/a.txt"), kServerTime);
  SetTime(Local("out/files/b.txt"), kServerTime);
  EXPECT_EQ(socket.FetchPackage("pkg", "out\\files\\"), QString());
  EXPECT_EQ(PackageRequests(), 3); // the list only: the files stand where the names lead
}

TEST_F(KRClientSocketPackageTest, AServerErrorIsTheResult) {
  Ready();
  EXPECT_EQ(socket.FetchPackage("nosuch", "x/"), "Unknown package 'nosuch'");
}

TEST_F(KRClientSocketPackageTest, AServerThatDoesNotAnswerGivesAnErrorTextNotSuccess) {
  Ready();
  KRAppServerOptions silent = options;
  silent.silent = true;
  server.SetOptions(silent);
  // An empty result means success, so a wait that runs out has to yield a text; otherwise the
  // caller would take the missing files for current ones.
  const QString result = socket.FetchPackage("pkg", "x/");
  EXPECT_NE(result.indexOf("did not answer"), -1) << result.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Local("x/a.txt")));
}

TEST_F(KRClientSocketPackageTest, AFileThatCannotBeCreatedEndsTheFetchWithItsPath) {
  Ready();
  ASSERT_TRUE(QDir(local.path()).mkpath("ro/a.txt")); // a folder where the file goes
  // mkpath gives the folder the present time, which is newer than the server's file, and the name
  // would be skipped as current. One second older makes the client try to create it.
  SetTime(Local("ro/a.txt"), kServerTime - 1);
  const QString result = socket.FetchPackage("pkg", "ro/");
  EXPECT_NE(result.indexOf("ro/a.txt"), -1) << result.toStdString();
}

// ------------------------------------------------------------ hostile names

struct HostileCase {
  // Becomes the end of the test's name, where gtest takes letters, digits and underscores but no
  // dots or slashes, so the file name itself would not do.
  const char* label;
  const char* name;
};

// Joined to the folder "in/" the names lead out in different ways: "in/../evil.txt" is "evil.txt"
// beside the folder, and "in/sub/../../evil.txt" ends at the same place although it starts inside.
// Backslashes and the drive letter are refused on systems where they are ordinary characters too.
const HostileCase kHostile[] = {
    {"Parent", "../evil.txt"},
    {"ParentBackslash", "..\\evil.txt"},
    {"Absolute", "/tmp/krcorvel-evil.txt"},
    {"DriveLetter", "C:evil.txt"},
    {"ParentInsideAFolder", "sub/../../evil.txt"},
};

class KRClientSocketHostileNameTest : public KRClientSocketPackageTest,
                                      public ::testing::WithParamInterface<HostileCase> {};

TEST_P(KRClientSocketHostileNameTest, ANameOutsideThePackageIsRefusedAndReportedAndTheRestIsWritten) {
  // The server lists this name along with a.txt and b.txt. It has to be set before Ready() starts
  // the server.
  options.extraPackageFile = GetParam().name;
  Ready();
  const QString result = socket.FetchPackage("pkg", "in/");
  EXPECT_EQ(result.count("outside the package"), 1) << result.toStdString();
  EXPECT_NE(result.indexOf(QString::fromLatin1(GetParam().name)), -1) << result.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Local("evil.txt")));
  EXPECT_FALSE(QFileInfo::exists("/tmp/krcorvel-evil.txt"));
  EXPECT_EQ(ReadFile(Local("in/a.txt")), "alpha");
  EXPECT_EQ(ReadFile(Local("in/b.txt")), "beta");
  // The refused name was not asked for.
  EXPECT_EQ(ReadFile(folder.filePath("client.log")).count(GetParam().name), 1);
}

INSTANTIATE_TEST_SUITE_P(Names, KRClientSocketHostileNameTest, ::testing::ValuesIn(kHostile),
                         [](const auto& info) { return std::string(info.param.label); });

// ---------------------------------------------------------- hostile folders

struct HostileFolderCase {
  const char* label;
  const char* folder; //!< "%1" stands for the local folder's path
  const char* outside; //!< what must not appear, relative to the local folder
};

// The folder is judged by where the whole text leads, not by how it begins:
// "in/../../outside-rel/" enters one folder and climbs two, which ends beside the working folder.
const HostileFolderCase kHostileFolders[] = {
    {"Absolute", "%1/outside-abs/deeper/", "outside-abs"},
    {"Parent", "in/../../outside-rel/", "../outside-rel"},
    {"ParentFirst", "../outside-rel/", "../outside-rel"},
    {"DriveLetter", "C:outside/", "C:outside"},
};

class KRClientSocketHostileFolderTest : public KRClientSocketPackageTest,
                                        public ::testing::WithParamInterface<HostileFolderCase> {};

TEST_P(KRClientSocketHostileFolderTest, AFolderOutsideTheWorkingFolderIsRefusedAndNothingIsMade) {
  Ready();
  const QString folderText = QString(GetParam().folder).replace("%1", local.path());
  const QString result = socket.FetchPackage("pkg", folderText);
  EXPECT_NE(result.indexOf("outside the working folder"), -1) << result.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Local(GetParam().outside)));
  // The folder is refused before the package's list is asked for, so the server sees no package
  // request at all.
  EXPECT_EQ(PackageRequests(), 0);
}

INSTANTIATE_TEST_SUITE_P(Folders, KRClientSocketHostileFolderTest, ::testing::ValuesIn(kHostileFolders),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(KRClientSocketPackageTest, AFolderEndingInADotJoinedToADotNameIsRefused) {
  options.extraPackageFile = "./evil.txt"; // "." + "./evil.txt" is "../evil.txt"
  Ready();
  // Neither part leaves the folder by itself, since "." and "./evil.txt" both stay inside. The
  // check therefore has to look at the joined text, not at folder and name separately.
  const QString result = socket.FetchPackage("pkg", ".");
  EXPECT_NE(result.indexOf("outside the package"), -1) << result.toStdString();
  EXPECT_FALSE(QFileInfo::exists(Local("../evil.txt")));
}

// ------------------------------------------------- names in folders, own files

TEST_F(KRClientSocketPackageTest, ANameInASubfolderGetsItsFoldersAndTheFilesAfterItAreWritten) {
  options.extraPackageFile = "sub/deeper/deep.txt";
  Ready();
  EXPECT_EQ(socket.FetchPackage("pkg", "in/"), QString());
  // "injected" is the content that the test server gives its extra file.
  EXPECT_EQ(ReadFile(Local("in/sub/deeper/deep.txt")), "injected");
  EXPECT_EQ(ReadFile(Local("in/a.txt")), "alpha");
  EXPECT_EQ(ReadFile(Local("in/b.txt")), "beta");
}

TEST_F(KRClientSocketPackageTest, TheFilesOfThePackagesSubfoldersAreServedAndWritten) {
  ASSERT_TRUE(QDir(folder.path()).mkpath("pkg/sub/deeper"));
  // A folder whose name begins with a dot is left out by the server, so the client neither gets
  // its file nor makes the folder.
  ASSERT_TRUE(QDir(folder.path()).mkpath("pkg/.hidden"));
  WriteFile(ServerFile("sub/deeper/deep.txt"), "deep");
  WriteFile(ServerFile(".hidden/secret.txt"), "not served");
  Ready();
  EXPECT_EQ(socket.FetchPackage("pkg", "in/"), QString());
  EXPECT_EQ(ReadFile(Local("in/sub/deeper/deep.txt")), "deep");
  EXPECT_EQ(ReadFile(Local("in/a.txt")), "alpha");
  EXPECT_FALSE(QFileInfo::exists(Local("in/.hidden")));
}

TEST_F(KRClientSocketPackageTest, EveryFileThatCannotBeWrittenIsReportedOnceAndTheRestIsWritten) {
  ASSERT_TRUE(QDir(local.path()).mkpath("in/a.txt")); // a folder where the file goes
  // Older than the server's file, so that a.txt is wanted and its creation fails.
  SetTime(Local("in/a.txt"), kServerTime - 1);
  options.extraPackageFile = "../evil.txt";
  Ready();
  const QString result = socket.FetchPackage("pkg", "in/");
  const QStringList lines = result.split('\n');
  // One line for each refused file: first the name that is turned down before the fetch, then the
  // path that cannot be created. b.txt arrives in spite of both.
  ASSERT_EQ(lines.size(), 2) << result.toStdString();
  EXPECT_NE(lines[0].indexOf("../evil.txt"), -1) << result.toStdString();
  EXPECT_NE(lines[1].indexOf("in/a.txt"), -1) << result.toStdString();
  EXPECT_EQ(ReadFile(Local("in/b.txt")), "beta");
  const QByteArray log = ReadFile(folder.filePath("client.log"));
  EXPECT_EQ(log.count("../evil.txt"), 1) << log.toStdString();
  EXPECT_EQ(log.count("in/a.txt"), 1) << log.toStdString();
}

//! A package of the working folder that names one of the client's own files.
struct OwnFileCase {
  const char* label;
  const char* name;
};

// The names lie directly in the working folder. The OpenDatabase case depends on the check that
// the test installs, which answers true for the single path of customers.dat.
const OwnFileCase kOwnFiles[] = {
    {"ClientLog", "kr3_client.log"}, {"LinkLog", "client.log"},       {"Cache", "project.krc"},
    {"RefreshCache", "project.krb"}, {"WorkingCopy", "project.krc.work"}, {"FetchLog", "project_fetch.log"},
    {"Lock", "customers.lck"},       {"OpenDatabase", "customers.dat"},
};

class KRClientSocketOwnFileTest : public KRClientSocketPackageTest,
                                  public ::testing::WithParamInterface<OwnFileCase> {
protected:
  // The check is set by a free function and outlives the fixture, so it has to be removed here or
  // the next test would still run with it.
  void TearDown() override {
    KRSetOpenDatabaseCheck(nullptr);
    KRClientSocketPackageTest::TearDown();
  }
};

TEST_P(KRClientSocketOwnFileTest, IsNeverWrittenOverAndIsReported) {
  // The database "customers" of the working folder is open.
  const std::string open = QDir(local.path()).canonicalPath().toStdString() + "/customers.dat";
  // The path is captured by copy because the check stays installed until TearDown, when the local
  // string is gone. The comparison is of exact text, hence the canonical path: a temporary folder
  // may itself be reached through a link.
  KRSetOpenDatabaseCheck([open](const std::string& path) { return path == open; });
  WriteFile(Local(GetParam().name), "the client's own");
  SetTime(Local(GetParam().name), kServerTime - 1); // older than the server's: it would be fetched
  options.extraPackageFile = GetParam().name;
  // No case uses this name, so the socket's own log lines cannot land in the file under test.
  socket.SetLogFile(Local("link.log"));
  Ready();
  // With an empty folder text the names apply to the working folder itself, where the client's own
  // files are.
  const QString result = socket.FetchPackage("pkg", "");
  EXPECT_NE(result.indexOf("client's own"), -1) << result.toStdString();
  EXPECT_NE(result.indexOf(GetParam().name), -1) << result.toStdString();
  EXPECT_EQ(ReadFile(Local(GetParam().name)), "the client's own");
  EXPECT_EQ(ReadFile(Local("a.txt")), "alpha");
  EXPECT_EQ(ReadFile(Local("link.log")).count(GetParam().name), 1);
}

INSTANTIATE_TEST_SUITE_P(Files, KRClientSocketOwnFileTest, ::testing::ValuesIn(kOwnFiles),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(KRClientSocketPackageTest, ASymbolicLinkInTheFolderIsNotFollowed) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  // The first argument is what the link points to, the second the link. "in" looks like a folder
  // of the working folder but leads out of it.
  ASSERT_TRUE(QFile::link(outside.path(), Local("in")));
  Ready();
  EXPECT_FALSE(socket.FetchPackage("pkg", "in/files/").isEmpty());
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("files")));
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("files/a.txt")));
}

TEST_F(KRClientSocketPackageTest, ASymbolicLinkAtAFileIsNotFollowed) {
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  ASSERT_TRUE(QDir(local.path()).mkdir("in"));
  ASSERT_TRUE(QFile::link(outside.filePath("a.txt"), Local("in/a.txt"))); // dangling: the file is wanted
  Ready();
  const QString result = socket.FetchPackage("pkg", "in/");
  EXPECT_NE(result.indexOf("in/a.txt"), -1) << result.toStdString();
  // Opening a dangling link for writing in the ordinary way creates the file it points to, which
  // is what must not happen here.
  EXPECT_FALSE(QFileInfo::exists(outside.filePath("a.txt")));
}

TEST_F(KRClientSocketPackageTest, FoldersAreMadeWithoutWriteRightsForOthers) {
  Ready();
  ASSERT_EQ(socket.FetchPackage("pkg", "made/deeper/"), QString());
  for (const char* made : {"made", "made/deeper"}) {
    struct stat status {};
    ASSERT_EQ(::stat(Local(made).toLocal8Bit().constData(), &status), 0);
    // 0022 are the write bits of group and others. The folder on the way is checked as well as the
    // last one: 0775 & 0022 is 0020 and would fail, 0755 gives 0.
    EXPECT_EQ(status.st_mode & 0022, 0u) << made;
  }
}

TEST_F(KRClientSocketPackageTest, OnlyTheFilesAskedForAreWritten) {
  options.unaskedPackageFile = "unasked.txt";
  Ready();
  // A file that the server sends unasked is dropped without an error, so the result stays empty.
  EXPECT_EQ(socket.FetchPackage("pkg", "in/"), QString());
  EXPECT_EQ(ReadFile(Local("in/a.txt")), "alpha");
  EXPECT_FALSE(QFileInfo::exists(Local("in/unasked.txt")));
}

} // namespace

}  // namespace krclientsocketpackagetest
