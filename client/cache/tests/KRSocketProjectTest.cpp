// The project cache over both links against the test application server:
// the first fetch, a refetch of an unchanged project (no resource request),
// changed resources, lazy checks once per run, string tables, bitmaps, file
// packages newer-only, and a cache file that is only ever replaced whole.
#include "client/cache/KRSocketProject.h"

#include "client/cache/tests/CacheTestSupport.h"
#include "client/link/CXINSocketThread.h"
#include "client/link/KRClientSocket.h"
#include "client/link/tests/LinkTestSupport.h"
#include "core/XiStringTableList.h"
#include "tools/appserver/KRAppServerCrypto.h"
#include "tools/appserver/KRAppServerThread.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace krsocketprojecttest {

namespace {

using namespace linktest;

// The wait for a reply on either link, so a request left unanswered ends after two seconds.
constexpr int kShortWaitMs = 2000;

// The stamp decides whether a later fetch transfers the resource again: tests serve the same name
// with "s2" in place of "s1" to make it count as changed.
KRAppServerResource Resource(const char* name, const char* stamp, const char* text) {
  KRAppServerResource resource;
  resource.name = name;
  resource.type = 3000;
  resource.timestamp = stamp;
  resource.text = text;
  return resource;
}

//! The text element (28) of a resource; empty when there is none.
std::string TextOf(const XiResource& resource) {
  // A missing resource reads differently from one that is there without a text element, so a
  // failed comparison tells the two apart.
  if (!resource.IsSet())
    return "<none>";
  const XiResNode& root = resource->GetRoot();
  for (int32_t index = 0; root && index < root->ChildCount(); ++index) {
    const XiResNode child = root->ChildAt(index);
    if (child->GetDefinition()->GetId() == 28)
      return child->GetValue().AsString().GetText();
  }
  return "";
}

// The cache over the Qt link, with a server of three resources. The socket is declared after the
// server and so is destroyed before it; both go before the base class's temporary folders.
class KRSocketProjectTest : public cachetest::ServedProjectTest {
protected:
  void SetUp() override {
    ServedProjectTest::SetUp();
    // A failed ASSERT in the base's SetUp returns from that function only, so it has to be asked
    // for here.
    if (HasFatalFailure())
      return;
    // The file is created and left empty: it stands for the application "app" that Ready connects
    // to, while the resources come from the options.
    QFile project(folder.filePath("app.krb"));
    ASSERT_TRUE(project.open(QIODevice::WriteOnly));
    options.projectFolder = folder.path();
    options.resources = {Resource("Form1", "s1", "one"), Resource("Form2", "s1", "two"),
                         Resource("Menu", "s1", "menu")};
    socket.SetLogFile(folder.filePath("client.log"));
    socket.SetWaitTimeout(kShortWaitMs);
  }

  // Starts the server with the options as they are now, so a test fills them in before this call
  // and uses Serve for later changes. The server starts first because the socket needs its port.
  void Ready() {
    ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString();
    ASSERT_TRUE(socket.ConnectToServer("127.0.0.1", server.GetPort(), "app", errors));
  }

  // The constructor runs the whole start fetch, so the request counts can be checked as soon as
  // this returns. Each call uses the same cache folder, which makes a second one act as the
  // program's next run.
  std::unique_ptr<KRSocketProjectImp> Open(bool refresh) {
    return std::make_unique<KRSocketProjectImp>(&socket, errors, QString(), QString(), XiResVariableContext(),
                                                "app", refresh, cache.path());
  }

  // Replaces the options as a whole; tests therefore change a copy of the current ones.
  void Serve(const KRAppServerOptions& changed) { server.SetOptions(changed); }
  // The count adds up over the whole test: what a second start is expected to show includes the
  // requests of the first.
  int Requests(int32_t id) const { return server.CountRequests(id); }
  QString CacheFile(bool refresh) const { return cache.filePath(KRCacheProjectImp::CacheFileName(refresh)); }

  KRAppServerThread server;
  KRClientSocket socket{nullptr};
};

TEST_F(KRSocketProjectTest, AFirstRefreshFetchStoresEveryResourceInTheCache) {
  Ready();
  {
    auto project = Open(true);
    ASSERT_FALSE(errors.HasError()) << errors->GetMessage().GetText();
    EXPECT_EQ(Requests(4551), 1);
    EXPECT_EQ(Requests(4559), 1);
    // One request for each of Form1, Form2 and Menu.
    EXPECT_EQ(Requests(4500), 3);
    // The name was served as "Form1": case does not matter in a lookup.
    EXPECT_TRUE(project->IsCurrent(XiString("form1")));
    EXPECT_EQ(TextOf(project->GetResource(XiString("Form2"), 0, XiString(), false)), "two");
    EXPECT_EQ(Requests(4500), 3); // current: read from the cache
  }
  // Checked after the project is closed, because the ".work" file exists for as long as it is
  // open.
  EXPECT_TRUE(QFileInfo::exists(CacheFile(true)));
  EXPECT_FALSE(QFileInfo::exists(CacheFile(true) + ".work"));
  EXPECT_FALSE(QFileInfo::exists(CacheFile(true) + ".tmp"));
}

TEST_F(KRSocketProjectTest, AStoredResourceHoldsOnlyItsContentNotTheReplysTimestampAndType) {
  Ready();
  auto project = Open(true);
  ASSERT_FALSE(errors.HasError()) << errors->GetMessage().GetText();
  for (const char* name : {"Form1", "Form2"}) {
    const XiResource resource = project->GetResource(XiString(name), 0, XiString(), true);
    ASSERT_TRUE(resource.IsSet()) << name;
    const XiResNode& root = resource->GetRoot();
    // A timestamp or type stored along with the text would make this more than one.
    ASSERT_EQ(root->ChildCount(), 1) << name;
    EXPECT_EQ(root->ChildAt(0)->GetDefinition()->GetId(), 28) << name;
  }
}

TEST_F(KRSocketProjectTest, AResourceTheServerDoesNotKnowIsNotKeptInTheCache) {
  Ready();
  auto project = Open(false);
  EXPECT_FALSE(project->GetResource(XiString("Unknown"), 0, XiString(), true).IsSet());
  // The empty handle alone would not show whether the failed lookup left an entry behind; a
  // negative index does.
  EXPECT_LT(project->IndexOfResource(XiString("Unknown")), 0);
}

TEST_F(KRSocketProjectTest, AnUnchangedRefetchSendsNoResourceRequest) {
  Ready();
  (void)Open(true);
  // The project opened above was a temporary and is closed by now, so the next one starts from a
  // finished cache.
  ASSERT_EQ(Requests(4500), 3);
  auto again = Open(true);
  // The second start asks for the list again (1 + 1), finds every stamp still "s1" and so leaves
  // the resource count at 3.
  EXPECT_EQ(Requests(4551), 2);
  EXPECT_EQ(Requests(4500), 3);
  EXPECT_EQ(TextOf(again->GetResource(XiString("Menu"), 0, XiString(), false)), "menu");
  EXPECT_EQ(Requests(4500), 3);
}

TEST_F(KRSocketProjectTest, OnlyChangedResourcesAreTransferredAgain) {
  Ready();
  (void)Open(true);
  KRAppServerOptions changed = options;
  // Index 1 is Form2 in the fixture's list; Form1 and Menu keep their stamps.
  changed.resources[1] = Resource("Form2", "s2", "two, changed");
  changed.resources.push_back(Resource("Added", "s1", "new"));
  Serve(changed);
  auto again = Open(true);
  // Three from the first start, then Form2 for its new stamp and Added for its new name: 3 + 2 =
  // 5.
  EXPECT_EQ(Requests(4500), 5);
  EXPECT_EQ(TextOf(again->GetResource(XiString("Form2"), 0, XiString(), false)), "two, changed");
  EXPECT_EQ(TextOf(again->GetResource(XiString("Added"), 0, XiString(), false)), "new");
  EXPECT_EQ(TextOf(again->GetResource(XiString("Form1"), 0, XiString(), false)), "one");
  EXPECT_EQ(Requests(4500), 5);
}

TEST_F(KRSocketProjectTest, WithoutRefreshResourcesAreCheckedOnFirstUseOncePerRun) {
  Ready();
  auto project = Open(false);
  // Without refresh the start asks for neither of the two lists a refresh asks for, and for no
  // resource.
  EXPECT_EQ(Requests(4551), 0);
  EXPECT_EQ(Requests(4559), 0);
  EXPECT_EQ(Requests(4548), 1);
  EXPECT_EQ(Requests(4500), 0);
  EXPECT_EQ(TextOf(project->GetResource(XiString("Form1"), 0, XiString(), false)), "one");
  // The name with the application in front, in another case, is the same resource, so it counts as
  // checked already and sends nothing.
  EXPECT_EQ(TextOf(project->GetResource(XiString("app.form1"), 0, XiString(), false)), "one");
  EXPECT_EQ(Requests(4500), 1);
  // What was checked in this run is forgotten with the project, and the cache file is released
  // before the next one opens it.
  project.reset();
  // The next run asks again with the stored timestamp; the server's equal one keeps the local copy.
  auto next = Open(false);
  EXPECT_EQ(TextOf(next->GetResource(XiString("Form1"), 0, XiString(), false)), "one");
  EXPECT_EQ(Requests(4500), 2);
  EXPECT_TRUE(QFileInfo::exists(CacheFile(false)));
}

TEST_F(KRSocketProjectTest, AResourceFetchedOnFirstUseIsInTheCacheTheNextStartReads) {
  Ready();
  {
    // The block closes the project before the server stops and the cache file is opened on its
    // own.
    auto project = Open(false);
    ASSERT_EQ(TextOf(project->GetResource(XiString("Form1"), 0, XiString(), false)), "one");
  }
  server.Stop();
  // The cache the next start opens holds the resource itself, not only its name: the server
  // that would simply send it again is gone.
  XiError check(new XiErrorImp());
  const XiResProject copy(new XiResProjectImp(XiString(CacheFile(false)), check, XiString(), XiString(),
                                              XiResVariableContext(), false, false, false));
  ASSERT_FALSE(check.HasError()) << check->GetMessage().GetText();
  EXPECT_EQ(TextOf(copy->GetResource(XiString("Form1"), 0, XiString(), false)), "one");
}

TEST_F(KRSocketProjectTest, AResourceTheServerDoesNotAnswerGivesTheEmptyHandle) {
  Ready();
  auto project = Open(false);
  // Made silent only after the start, whose own requests must still be answered.
  KRAppServerOptions silent = options;
  silent.silent = true;
  Serve(silent);
  // The lookup below is meant to run out of time, so the wait is cut from 2000 ms to 200.
  socket.SetWaitTimeout(200);
  EXPECT_FALSE(project->GetResource(XiString("Form1"), 0, XiString(), false).IsSet());
}

TEST_F(KRSocketProjectTest, TheServersStringTablesGoIntoAnEmptyCatalogue) {
  KRAppServerResource table;
  table.name = "Strings";
  table.type = KRCacheProjectImp::kStringTableType;
  table.timestamp = "t1";
  table.strings = {{664, "Cannot write '%s'."}, {3300, "No application"}};
  // Added before Ready, since the server takes its options when it starts.
  options.resources.push_back(table);
  Ready();
  auto project = Open(false);
  EXPECT_EQ(Requests(4502), 1);
  EXPECT_EQ(std::string(CatalogueText(3300).GetText()), "No application");
  // The string tables do not belong to the project: they stay filled after it is closed, and the
  // fixture clears them only before and after the test.
  project.reset();
  // A catalogue that holds a table already is not asked to.
  auto next = Open(false);
  EXPECT_EQ(Requests(4502), 1);
}

TEST_F(KRSocketProjectTest, SmallBitmapsAreReplacedDroppedAndFetchedByName) {
  options.bitmaps = {{"icon", "b1", "ICON1"}, {"logo", "b1", "LOGO1"}, {"big", "b1", "BIG"}};
  Ready();
  {
    auto project = Open(false);
    EXPECT_EQ(project->GetBitmapCount(), 3);
  }
  KRAppServerOptions changed = options;
  // Against the first start, icon has a new stamp, logo is gone and big is unchanged.
  changed.bitmaps = {{"icon", "b2", "ICON2"}, {"big", "b1", "BIG"}, {"sound.WAV", "b1", "RIFF"},
                     {".wav", "b1", "DOT"}};
  Serve(changed);
  auto project = Open(false);
  EXPECT_EQ(project->GetBitmapTimestamp(XiString("icon")).GetText(), std::string("b2"));
  // An empty timestamp shows that logo was dropped, as the server no longer has it.
  EXPECT_TRUE(project->GetBitmapTimestamp(XiString("logo")).IsEmpty());
  // The qualified call skips any override that could ask the server, so the new bytes must already
  // be in the cache.
  const auto icon = project->XiResProjectImp::LoadBitmap(XiString("icon"));
  ASSERT_TRUE(icon.has_value());
  EXPECT_EQ(std::string(icon->begin(), icon->end()), "ICON2");
}

TEST_F(KRSocketProjectTest, AMissingBitmapIsAskedForOnceAndSoundsNever) {
  Ready();
  auto project = Open(false);
  KRAppServerOptions later = options;
  // Served after the start, so none of these came with its bitmaps and each has to be asked for by
  // name.
  later.bitmaps = {{"late", "b1", "LATE"}, {"sound.WAV", "b1", "RIFF"}, {".wav", "b1", "DOT"}};
  Serve(later);
  const auto late = project->LoadBitmap(XiString("late"));
  ASSERT_TRUE(late.has_value());
  EXPECT_EQ(std::string(late->begin(), late->end()), "LATE");
  // The second load finds the bitmap in the cache, which keeps the count below at 1.
  EXPECT_TRUE(project->LoadBitmap(XiString("late")).has_value());
  EXPECT_EQ(Requests(4501), 1);
  // A name that ends in ".wav", in any case, is refused without a request.
  EXPECT_FALSE(project->LoadBitmap(XiString("sound.WAV")).has_value());
  EXPECT_EQ(Requests(4501), 1);
  // Nothing stands before the dot here, so the name is not taken for a sound and is asked for like
  // a bitmap: 1 + 1 = 2.
  EXPECT_TRUE(project->LoadBitmap(XiString(".wav")).has_value());
  EXPECT_EQ(Requests(4501), 2);
}

TEST_F(KRSocketProjectTest, ARefreshFetchesEveryPackageNewerOnly) {
  ASSERT_TRUE(QDir(folder.path()).mkdir("pkg"));
  QFile file(folder.filePath("pkg/a.txt"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("alpha");
  file.close();
  linktest::WorkingFolder working; // the package folder is taken relative to it
  ASSERT_TRUE(working.Enter(cache.path()));
  // The package's name and its local folder. The folder ends with '/' because file names are
  // joined to it without a separator: "files/" and "a.txt" give "files/a.txt".
  options.packages = {{"pkg", "files/"}};
  Ready();
  (void)Open(true);
  EXPECT_TRUE(QFileInfo::exists(cache.filePath("files/a.txt")));
  // One request for the package's list and one for a.txt.
  EXPECT_EQ(Requests(4545), 2);
  (void)Open(true);
  EXPECT_EQ(Requests(4545), 3); // the list only: the local file is current
}

//! The file's permission bits.
mode_t ModeOf(const QString& path) {
  struct stat status {};
  // A failed stat gives all bits set, which can never equal the expected 0600.
  return ::stat(path.toLocal8Bit().constData(), &status) == 0 ? status.st_mode & 07777 : 07777;
}

TEST_F(KRSocketProjectTest, TheCacheFilesAreTheUsersAlone) {
  Ready();
  {
    auto project = Open(true);
    // Read while the project is open, as the working file is gone once it closes.
    EXPECT_EQ(ModeOf(CacheFile(true) + ".work"), 0600u);
  }
  EXPECT_EQ(ModeOf(CacheFile(true)), 0600u);
  // A cache that an earlier version left readable by everyone becomes the user's alone.
  ASSERT_EQ(::chmod(CacheFile(true).toLocal8Bit().constData(), 0644), 0);
  {
    auto project = Open(true);
    EXPECT_EQ(ModeOf(CacheFile(true) + ".work"), 0600u);
  }
  EXPECT_EQ(ModeOf(CacheFile(true)), 0600u);
  (void)Open(false);
  EXPECT_EQ(ModeOf(CacheFile(false)), 0600u);
}

TEST_F(KRSocketProjectTest, TheCacheAtItsFinalNameIsAlwaysAWholeProject) {
  Ready();
  // What a crash in an earlier run left beside the cache is not taken for it.
  QFile stale(CacheFile(true) + ".tmp");
  // The stale file takes the very name under which a commit prepares its copy, so the fetch has to
  // replace it.
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  stale.write("half a project");
  stale.close();
  auto project = Open(true);
  // While the project is open the cache file holds the finished fetch.
  XiError check(new XiErrorImp());
  const XiResProject copy(new XiResProjectImp(XiString(CacheFile(true)), check, XiString(), XiString(),
                                              XiResVariableContext(), false, false, false));
  ASSERT_FALSE(check.HasError()) << check->GetMessage().GetText();
  // All three resources are there although the project is still open: the fetch was committed at
  // the start, not at the close.
  EXPECT_EQ(copy->GetResourceCount(), 3);
  EXPECT_FALSE(QFileInfo::exists(CacheFile(true) + ".tmp"));
}

//! The syncs of a commit: each path, and whether a file or folder stood at it then.
std::vector<std::pair<QString, bool>> syncs;

TEST_F(KRSocketProjectTest, TheCopyIsSyncedBeforeItIsRenamedOntoTheCacheAndTheFolderAfter) {
  Ready();
  // The list outlives the test, so a repeated run would otherwise find the earlier entries.
  syncs.clear();
  // Whether the path exists is noted at the moment of the sync; by the time of the checks the copy
  // has been renamed away.
  KRSetCacheSyncHook([](const QString& path) { syncs.emplace_back(path, QFileInfo::exists(path)); });
  auto project = Open(true);
  // Taken off before the first check, since a failed ASSERT returns at once and would leave the
  // hook on for later tests.
  KRSetCacheSyncHook(nullptr);
  const QString aside = CacheFile(true) + ".tmp";
  // Hides the fixture's member of the same name, which is the server's project folder; this one is
  // the cache's.
  const QString folder = QFileInfo(CacheFile(true)).absolutePath();
  // Guards the two indexed reads below.
  ASSERT_GE(syncs.size(), 2u);
  // The copy is synced under its own name, still beside the cache, and the folder after the rename.
  EXPECT_EQ(syncs[0].first, aside);
  EXPECT_TRUE(syncs[0].second);
  // The order matters in a crash: with the copy synced first, the cache's name never points at
  // data that is not on the disk, and the folder's sync then makes the rename itself last.
  EXPECT_EQ(syncs[1].first, folder);
  EXPECT_FALSE(QFileInfo::exists(aside));
}

TEST_F(KRSocketProjectTest, ACacheThatCannotBeReadStopsTheFetchAndIsLeftAsItWas) {
  Ready();
  QFile broken(CacheFile(false));
  ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
  broken.write("not a project at all, not a project at all");
  broken.close();
  {
    auto project = Open(false);
    EXPECT_TRUE(errors.HasError());
    // This is the request a start without refresh sends, so none of it shows that the fetch
    // stopped before asking anything.
    EXPECT_EQ(Requests(4548), 0);
  }
  // Read after the project is closed, so that closing it is shown to leave the file alone too.
  QFile kept(CacheFile(false));
  ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
  EXPECT_EQ(kept.readAll(), "not a project at all, not a project at all");
}

TEST_F(KRSocketProjectTest, WithoutAServerNothingIsAskedAndNothingIsFound) {
  // Ready is not called: with a null socket even a refresh must end without an error and without a
  // resource.
  KRSocketProjectImp project(nullptr, errors, QString(), QString(), XiResVariableContext(), "app", true,
                             cache.path());
  EXPECT_FALSE(errors.HasError());
  EXPECT_FALSE(project.GetResource(XiString("Form1"), 0, XiString(), false).IsSet());
}

// ------------------------------------------------------ socket-thread link

TEST_F(KRSocketProjectTest, TheSocketThreadLinkRunsTheSameFetch) {
  // Has the replies arrive compressed and encrypted, so the fetch also goes through this link's
  // decoding.
  options.zipReplies = true;
  options.encryptReplies = true;
  // The server's 2048-bit key is made before the short waits of the handshake.
  ASSERT_FALSE(krappserver::PublicKeyBlob().isEmpty());
  ASSERT_TRUE(server.Start(options)) << server.GetError().toStdString();
  QObject receiver;
  CXINSocketThread link;
  link.SetServer(XiString("127.0.0.1"), server.GetPort());
  link.SetReceiveTimeout(kShortWaitMs);
  // The order is fixed: the thread runs, the connection stands, the handshake names the
  // application, and only then can a project send its requests.
  link.Start();
  ASSERT_TRUE(link.WaitConnected());
  ASSERT_TRUE(link.Handshake(XiString("app"), errors)) << errors->GetMessage().GetText();
  {
    XiSocketProjectImp project(&link, errors, XiString(), XiString(), XiResVariableContext(), XiString("app"), true,
                               cache.path());
    EXPECT_EQ(Requests(4500), 3);
    EXPECT_EQ(TextOf(project.GetResource(XiString("Form1"), 0, XiString(), false)), "one");
  }
  // The log exists because the thread's transport turns logResourceList on. It is read before the
  // second project, which fetches into the same folder.
  QFile log(cache.filePath(KRCacheProjectImp::kFetchLogName));
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_EQ(log.readAll(), "OLD - the resource is empty 0\n");
  XiSocketProjectImp again(&link, errors, XiString(), XiString(), XiResVariableContext(), XiString("app"), true,
                           cache.path());
  // The stamps are unchanged, so the second project sends no resource request and reads Form2 from
  // the cache.
  EXPECT_EQ(Requests(4500), 3);
  EXPECT_EQ(TextOf(again.GetResource(XiString("Form2"), 0, XiString(), false)), "two");
}

} // namespace

}  // namespace krsocketprojecttest
