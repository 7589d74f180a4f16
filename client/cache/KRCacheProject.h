// The local project cache: a binary project that brings itself up to date
// from the application server. KRSocketProjectImp (the Qt link) and
// XiSocketProjectImp (the socket-thread link) are this class over their own
// transport; the sequence and the messages are the same.
//
// Opening (the constructor): the string tables of the server when the
// message catalogue has none; with the refresh option the resource list (a
// resource whose stored timestamp equals the server's is current at once,
// every other one is transferred) and the file packages (what a package
// could not write is reported, the rest is written); in every run the
// small bitmaps. After that every resource asked for is checked with the
// server once per run (4500 with the stored timestamp: the server answers
// with its own; an equal one leaves the local copy in use), and a bitmap
// missing from the cache is asked for by name (4501); names of more than
// four characters ending in ".wav" are never asked for.
//
// The cache file ("project.krb" with the refresh option, else "project.krc",
// in the cache folder) is never written in place: the project works on a
// copy beside it ("<name>.work"), and a commit saves that copy, syncs it,
// copies it to "<name>.tmp", syncs that and renames it onto the cache file.
// A crash therefore leaves either the old cache or the new one at the final
// name. The constructor commits once the fetch is done, and the destructor
// commits what later transfers changed. A link lost during the fetch ends it
// at once and nothing of it is committed: the cache file stays as it was
// before the start, and the start reports the lost link (HasLostLink).
#pragma once

#include "core/XiError.h"
#include "core/XiString.h"
#include "resources/nodes/XiResNode.h"
#include "resources/project/XiResProject.h"

#include <QString>

#include <functional>
#include <set>
#include <string>

//! How the cache reaches the server; an unset round trip means no server.
struct KRCacheTransport {
  //! Sends the request and gives the reply's root; empty when no reply came.
  std::function<XiResNode(const XiResNode&)> roundTrip;
  //! Fetches a file package into a folder; the empty text on success, else
  //! the text to show (the cache reports it to its sink, code 106).
  std::function<XiString(const XiString&, const XiString&)> fetchPackage;
  //! Whether the link is gone after a request that got no reply (unset: it
  //! is gone whenever a reply is missing).
  std::function<bool()> linkLost;
  //! Appends a line to the fetch log of the cache folder after the resource
  //! list's reply (the socket-thread link keeps it, to tell empty replies).
  bool logResourceList = false;
};

//! Called with the path after each completed sync of a cache file's copy or of its folder:
//! tests use it to see the copy reach the disk before it is renamed onto the cache.
using KRCacheSyncHook = void (*)(const QString& path);
void KRSetCacheSyncHook(KRCacheSyncHook hook);

class KRCacheProjectImp : public XiResProjectImp {
  XI_CHAINED_IDENTITY(KRCacheProjectImp, XiResProjectImp)
public:
  //! Property ids of the requests and replies.
  static constexpr int32_t kStringTablesId = 4502;
  static constexpr int32_t kResourceListId = 4551;
  static constexpr int32_t kResourceId = 4500;
  static constexpr int32_t kPackagesId = 4559;
  static constexpr int32_t kSmallBitmapsId = 4548;
  static constexpr int32_t kBitmapEntryId = 4549;
  static constexpr int32_t kDropBitmapId = 4550;
  static constexpr int32_t kRefreshFlagId = 4552;
  static constexpr int32_t kBitmapId = 4501;
  static constexpr int32_t kNameId = 4002;
  static constexpr int32_t kFolderId = 4003;
  static constexpr int32_t kListId = 4006;
  static constexpr int32_t kStampId = 4503;
  static constexpr int32_t kServerStampId = 3855;
  static constexpr int32_t kTypeId = 4581;
  static constexpr int32_t kBytesId = 3452;
  static constexpr int32_t kStringTableType = 1059;
  static constexpr int32_t kServerErrorId = 4711;

  //! The cache file's name for the run.
  static const char* CacheFileName(bool refresh) { return refresh ? "project.krb" : "project.krc"; }

  //! Opens the cache of the folder (the current folder when empty) and runs
  //! the fetch. Open errors other than a missing cache stay in the sink and
  //! stop the fetch.
  //! Without commitFetch the fetch stays in the working copy until a commit
  //! (CommitChanges), so that a caller whose start fails later keeps the
  //! cache file as it was (Discard).
  KRCacheProjectImp(KRCacheTransport transport, const XiError& sink, const XiString& version,
                    const XiString& expectedVersion, const XiResVariableContext& context, bool refresh,
                    const QString& folder, bool commitFetch = true);
  //! Commits what changed since the last commit and drops the working copy.
  ~KRCacheProjectImp() override;

  XiResource GetResource(const XiString& name, int32_t typeId, const XiString& typeName,
                         bool readFlag) override;
  //! As GetResource with the first of the types.
  XiResource GetResourceOfTypes(const XiString& name, std::span<const int32_t> typeIds,
                                const XiString& typeName, bool readFlag) override;
  std::optional<std::vector<uint8_t>> LoadBitmap(const XiString& name) override;

  //! Asks the server for the resource with the stored timestamp. True when
  //! the local copy is current or a new version was stored; the new version
  //! in out when the server sent one (out stays empty otherwise).
  bool TransferResource(const XiString& name, XiResource* out, bool readFlag);

  //! Forgets the server: from now on the cache answers from its file only,
  //! as without a server. Called before the link it reaches the server by goes.
  void DropTransport() { transport_ = KRCacheTransport(); }

  //! Records the application the cache belongs to when it records none yet
  //! (a new cache, or one of an older client); the next commit keeps it, and
  //! a later start for another application then finds the name and refuses
  //! the cache.
  void RecordApplicationName(const XiString& name);

  //! Saves the working copy and puts it in place of the cache file; false,
  //! with the cache file unchanged, when any step fails.
  bool Commit();
  //! Commits when anything changed since the last commit.
  bool CommitChanges() { return committed_ || Commit(); }
  //! Forgets what changed since the last commit: the cache file stays as it is.
  void Discard() { committed_ = true; }

  //! The fetch log, beside the cache file.
  static constexpr const char* kFetchLogName = "project_fetch.log";

  //! Whether a request found the link gone; from then on nothing is asked.
  bool HasLostLink() const { return linkLost_; }

  //! Whether the entry was checked with the server in this run.
  bool IsCurrent(const XiString& name) const;
  const QString& GetCachePath() const { return cachePath_; }

private:
  void Fetch(bool refresh, bool commit);
  void LoadStringTables();
  void CompareResourceList();
  void FetchPackages();
  void FetchSmallBitmaps(bool refresh);
  void MarkCurrent(const XiString& name);
  XiResNode Ask(const XiResNode& request) const;

  KRCacheTransport transport_;
  QString cachePath_;            //!< the cache file
  QString workPath_;             //!< the working copy the project has open
  QString logPath_;              //!< the fetch log
  std::set<std::string> current_; //!< names checked this run, folded to lower case
  bool committed_ = true;        //!< nothing changed since the last commit
  mutable bool linkLost_ = false; //!< a request found the link gone
};

//! Prepares the working copy of the cache file (a copy of it, or a new empty
//! container) and answers its path; used before the project opens it.
XiString KRPrepareCacheWorkingCopy(const QString& cachePath, const XiError& sink);
