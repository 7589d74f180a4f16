/*
 * Keeps a local copy of server resources in step by exchanging small request trees and storing the
 * answers in a working copy. The constructor prepares that copy before the base project opens it,
 * then runs Fetch; requests pass through Ask, except file packages, which have their own callback.
 * Two pieces of state steer the rest: linkLost_ stops further requests once set, and committed_
 * tells the destructor whether Commit still has to put the working copy in place. Names land in
 * current_ once checked, so GetResource goes to the server for a name only until then.
 */
#include "client/cache/KRCacheProject.h"

#include "client/link/KRWaitLevel.h"
#include "core/XiBlob.h"
#include "core/XiStringTableList.h"
#include "resources/binary/XiResBinaryFile.h"
#include "client/link/KRMessageNodes.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiStringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>
#include <vector>

XI_DEFINE_IDENTITY(KRCacheProjectImp)

namespace {

using krlink::ChildWithId;
using krlink::IdOf;
using krlink::NewMessage;
using krlink::TextOf;

constexpr const char* kWorkSuffix = ".work";
constexpr const char* kAsideSuffix = ".tmp";
constexpr const char* kWavSuffix = ".wav";
constexpr int32_t kCacheErrorCode = 102;
constexpr int32_t kPackageErrorCode = 106;
constexpr const char* kCacheWriteText = "The project cache '%s' cannot be written.";
KRCacheSyncHook syncHook = nullptr;

// Writes one leaf value. Leaves get no End here; only the composites around them are closed that
// way.
void AddText(XiResNodeWriter& writer, int32_t id, XiResKind kind, const XiString& text) {
  (void)writer.Begin(id, kind);
  (void)writer.AddValue(XiValue::InitFromString(text));
}

// Gives the key used in current_, so "Logo" and "LOGO" are one entry. The cast to unsigned char
// matters: tolower is undefined for negative char values, which bytes above 127 can be.
std::string Folded(const XiString& name) {
  std::string text(name.GetText(), static_cast<size_t>(name.GetLength()));
  for (char& character : text)
    character = static_cast<char>(std::tolower(static_cast<unsigned char>(character)));
  return text;
}

QString CachePathIn(const QString& folder, bool refresh) {
  const QString name = QString::fromLatin1(KRCacheProjectImp::CacheFileName(refresh));
  return folder.isEmpty() ? name : QDir(folder).filePath(name);
}

//! The cache holds what the server serves the user: its files are the
//! user's alone, as the database files are.
constexpr mode_t kCacheFileMode = 0600;

//! Makes the file empty and the user's alone, whatever it was before.
bool CreatePrivate(const QString& path) {
  // The mode given to open counts only when the file is created, and the umask can narrow it; a
  // file left from before keeps its old mode until the fchmod below.
  const int descriptor =
      ::open(path.toLocal8Bit().constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, kCacheFileMode);
  if (descriptor < 0)
    return false;
  const bool owned = ::fchmod(descriptor, kCacheFileMode) == 0;
  // close comes first in the condition so that the descriptor is released even when fchmod failed.
  return ::close(descriptor) == 0 && owned;
}

//! Forces the open file or folder at the path to disk; the hook hears of each sync done.
bool SyncToDisk(int descriptor, const QString& path) {
  if (::fsync(descriptor) != 0)
    return false;
  if (syncHook)
    syncHook(path);
  return true;
}

//! Copies the file to the path, replacing it, and syncs the copy; the copy
//! is the user's alone.
bool CopySynced(const QString& from, const QString& to) {
  QFile source(from);
  QFile target(to);
  // The order matters: a source that cannot be opened leaves the target untouched, and the target
  // gets its private mode before any content is written to it.
  if (!source.open(QIODevice::ReadOnly) || !CreatePrivate(to) || !target.open(QIODevice::WriteOnly | QIODevice::Truncate))
    return false;
  const QByteArray bytes = source.readAll();
  // flush hands Qt's buffer to the system; without it the fsync that follows could miss the last
  // bytes.
  if (target.write(bytes) != bytes.size() || !target.flush())
    return false;
  return SyncToDisk(target.handle(), to);
}

//! Syncs the folder, so that a rename in it survives a crash.
void SyncFolder(const QString& path) {
  // For a bare name such as "project.krc" this is the current folder, as absolutePath resolves
  // relative names against it.
  const QByteArray folder = QFileInfo(path).absolutePath().toLocal8Bit();
  const int descriptor = ::open(folder.constData(), O_RDONLY | O_DIRECTORY);
  if (descriptor < 0)
    return;
  (void)SyncToDisk(descriptor, QString::fromLocal8Bit(folder));
  (void)::close(descriptor);
}

bool IsSound(const XiString& name) {
  const int32_t length = name.GetLength();
  // The name needs at least one character before the suffix: "a.wav" has length 5 and is compared
  // from offset 1, while ".wav" alone is not a sound.
  if (length <= 4)
    return false;
  return XiString(name.GetText() + length - 4).Compare(XiString(kWavSuffix), 1) == 0;
}

} // namespace

void KRSetCacheSyncHook(KRCacheSyncHook hook) { syncHook = hook; }

// Runs while the base class's arguments are evaluated, so it can use no member of the project and
// speaks only through the sink. The path is returned even after a failure; the constructor then
// sees the error in the sink and skips the fetch.
XiString KRPrepareCacheWorkingCopy(const QString& cachePath, const XiError& sink) {
  const QString work = cachePath + QString::fromLatin1(kWorkSuffix);
  // A working copy left by a run that ended early must not be mixed with this one.
  QFile::remove(work);
  if (QFileInfo::exists(cachePath)) {
    if (!CopySynced(cachePath, work))
      (void)sink->Report(kCacheErrorCode, XiString().Format(kCacheWriteText, work.toLatin1().constData()));
    return XiString(work);
  }
  // A missing cache starts as an empty container.
  if (!CreatePrivate(work))
    (void)sink->Report(kCacheErrorCode, XiString().Format(kCacheWriteText, work.toLatin1().constData()));
  // Errors of the creation are gathered apart so that they reach the caller's sink under the
  // cache's own code. The inner block ends the container's handle before the project opens the
  // same file.
  const XiError group(new XiErrorImp());
  { const XiResBinaryFile created(new XiResBinaryFileImp(XiString(work), XiResBinaryMode::Create, group, true)); }
  if (group.HasError())
    (void)sink->Report(kCacheErrorCode, group->GetMessage());
  return XiString(work);
}

// The base is built before the members, so the cache path is worked out twice from the parameters:
// once for the base and once for cachePath_. Both calls must give the same path, or Commit would
// copy a file the project never wrote.
KRCacheProjectImp::KRCacheProjectImp(KRCacheTransport transport, const XiError& sink, const XiString& version,
                                     const XiString& expectedVersion, const XiResVariableContext& context,
                                     bool refresh, const QString& folder, bool commitFetch)
    : XiResProjectImp(KRPrepareCacheWorkingCopy(CachePathIn(folder, refresh), sink), sink, version,
                      expectedVersion, context, true, false, false),
      transport_(std::move(transport)), cachePath_(CachePathIn(folder, refresh)),
      workPath_(cachePath_ + QString::fromLatin1(kWorkSuffix)),
      logPath_(folder.isEmpty() ? QString::fromLatin1(kFetchLogName) : QDir(folder).filePath(kFetchLogName)) {
  if (!GetErrorSink().HasError())
    Fetch(refresh, commitFetch);
}

KRCacheProjectImp::~KRCacheProjectImp() {
  // Has to come before the removal below, because Commit copies from the working file.
  if (!committed_)
    (void)Commit();
  QFile::remove(workPath_);
}

// Runs the steps in a fixed order and looks at linkLost_ between them. The string tables and small
// bitmaps are handled in either mode; the resource list and packages only with refresh.
void KRCacheProjectImp::Fetch(bool refresh, bool commit) {
  LoadStringTables();
  if (!transport_.roundTrip)
    return;
  if (refresh && !linkLost_) {
    KRWaitLevel wait("Transferring resource list");
    CompareResourceList();
    wait.SetText("Transferring file packages");
    if (!linkLost_)
      FetchPackages();
  }
  if (!linkLost_)
    FetchSmallBitmaps(refresh);
  // Transfers may already have cleared committed_ by now, and the destructor would then commit a
  // partial fetch; Discard sets it back.
  if (linkLost_) {
    Discard(); // a fetch cut short is no cache to keep
    return;
  }
  // Set even if the server had nothing new, so a completed fetch is always due for a commit: here,
  // through CommitChanges, or at the latest in the destructor unless Discard is called.
  committed_ = false;
  if (commit)
    (void)Commit();
}

XiResNode KRCacheProjectImp::Ask(const XiResNode& request) const {
  if (!transport_.roundTrip || linkLost_)
    return XiResNode();
  const XiResNode reply = transport_.roundTrip(request);
  // A missing reply alone is not proof when the transport can be asked: if its linkLost answers
  // false, later requests still go out. linkLost_ is mutable because this const method has to
  // record the result.
  if (!reply)
    linkLost_ = !transport_.linkLost || transport_.linkLost();
  return reply;
}

void KRCacheProjectImp::LoadStringTables() {
  if (!transport_.roundTrip || XiStringTableList::Catalogue().Count() > 0)
    return;
  XiResNodeWriter writer = NewMessage();
  (void)writer.Begin(kStringTablesId, XiResKind::TextOnly);
  const XiResNode reply = Ask(writer.GetRoot());
  // The names are collected before any table is requested. Children are chosen by their kind here,
  // not by property id as in the other replies.
  std::vector<XiString> names;
  for (int32_t index = 0; reply && index < reply->ChildCount(); ++index) {
    const XiResNode child = reply->ChildAt(index);
    if (child->GetDefinition()->GetKind() == XiResKind::Name)
      names.push_back(TextOf(child));
  }
  // Goes through this class's GetResource, so a table whose stored timestamp still matches is
  // taken from the cache.
  for (const XiString& name : names) {
    const XiResource table = GetResource(name, kStringTableType, XiString(), true);
    if (table.IsSet())
      (void)AddStringTable(*table);
  }
}

void KRCacheProjectImp::CompareResourceList() {
  XiResNodeWriter writer = NewMessage();
  (void)writer.Begin(kResourceListId, XiResKind::Composite);
  (void)writer.End(kResourceListId);
  const XiResNode reply = Ask(writer.GetRoot());
  if (transport_.logResourceList) {
    QFile log(logPath_);
    if (log.open(QIODevice::Append | QIODevice::Text))
      (void)log.write(QByteArray("OLD - the resource is empty ") + QByteArray::number(reply ? 0 : 1) + "\n");
  }
  // Names and timestamps are paired by position. With the children name A, stamp t1, name B, the
  // lists are {A, B} and {t1}; B at index 1 has no stamp and is therefore transferred.
  std::vector<XiString> names;
  std::vector<XiString> stamps;
  for (int32_t index = 0; reply && index < reply->ChildCount(); ++index) {
    const XiResNode child = reply->ChildAt(index);
    if (IdOf(child) == kNameId)
      names.push_back(TextOf(child));
    else if (IdOf(child) == kStampId)
      stamps.push_back(TextOf(child));
  }
  for (size_t index = 0; index < names.size() && !linkLost_; ++index) {
    const XiString stored = GetResourceTimestamp(names[index]);
    // An equal timestamp is not enough: the resource itself must also be in the working copy, or
    // there would be nothing to serve.
    if (!stored.IsEmpty() && index < stamps.size() && stored.Compare(stamps[index]) == 0 &&
        GetResources().Find(names[index])) {
      // Spares GetResource a round trip for this name later in the run.
      MarkCurrent(names[index]);
      continue;
    }
    (void)TransferResource(names[index], nullptr, false);
  }
}

void KRCacheProjectImp::FetchPackages() {
  XiResNodeWriter writer = NewMessage();
  (void)writer.Begin(kPackagesId, XiResKind::Composite);
  (void)writer.End(kPackagesId);
  const XiResNode reply = Ask(writer.GetRoot());
  const XiResNode list = ChildWithId(reply, kListId);
  std::vector<XiString> names;
  std::vector<XiString> folders;
  for (int32_t index = 0; list && index < list->ChildCount(); ++index) {
    const XiResNode child = list->ChildAt(index);
    if (IdOf(child) == kNameId)
      names.push_back(TextOf(child));
    else if (IdOf(child) == kFolderId)
      folders.push_back(TextOf(child));
  }
  // Names and folders pair up by position, and a surplus entry in either list is ignored.
  for (size_t index = 0; index < names.size() && index < folders.size() && !linkLost_; ++index) {
    if (!transport_.fetchPackage)
      continue;
    const XiString problems = transport_.fetchPackage(names[index], folders[index]);
    // Differs from Ask: with no linkLost callback a package never counts as a lost link. The
    // assignment cannot undo an earlier loss, since the loop only runs while linkLost_ is false.
    linkLost_ = transport_.linkLost && transport_.linkLost();
    // What the package could not write is shown; its other files and the other packages are written.
    if (!problems.IsEmpty() && !linkLost_)
      (void)GetErrorSink()->Report(kPackageErrorCode, problems);
  }
}

// Sends the name and timestamp of each bitmap held, and the reply lists only changes to apply:
// entries to replace and names to drop. Bitmaps the reply does not mention stay as they are.
void KRCacheProjectImp::FetchSmallBitmaps(bool refresh) {
  XiResNodeWriter writer = NewMessage();
  (void)writer.Begin(kSmallBitmapsId, XiResKind::Composite);
  if (refresh) {
    (void)writer.Begin(kRefreshFlagId, XiResKind::Bool);
    (void)writer.AddValue(XiValue::InitFromBool(1));
  }
  XiString name;
  for (int32_t index = 0; GetBitmapName(index, name); ++index) {
    (void)writer.Begin(kBitmapEntryId, XiResKind::Composite);
    AddText(writer, kNameId, XiResKind::String, name);
    AddText(writer, kStampId, XiResKind::String, GetBitmapTimestamp(name));
    (void)writer.End(kBitmapEntryId);
  }
  (void)writer.End(kSmallBitmapsId);
  const KRWaitLevel wait("Transferring small bitmaps");
  const XiResNode reply = Ask(writer.GetRoot());
  for (int32_t index = 0; reply && index < reply->ChildCount(); ++index) {
    const XiResNode child = reply->ChildAt(index);
    if (IdOf(child) == kBitmapEntryId) {
      const XiString bitmap = TextOf(ChildWithId(child, kNameId));
      // An entry without bytes is still stored, as an empty blob with the server's timestamp.
      const XiResNode bytes = ChildWithId(child, kBytesId);
      (void)RemoveBitmap(bitmap);
      (void)AddBitmap(bitmap, bytes ? bytes->GetBinary() : XiBlob(), TextOf(ChildWithId(child, kServerStampId)));
    } else if (IdOf(child) == kDropBitmapId) {
      (void)RemoveBitmap(TextOf(child));
    }
  }
}

// True does not mean that out was filled: when the server's timestamp equals the stored one, out
// is left alone and the caller reads the local copy.
bool KRCacheProjectImp::TransferResource(const XiString& name, XiResource* out, bool readFlag) {
  // The cache's own bitmap list lives under that name: a resource of the
  // server there would make its bitmap entries point into the server's file.
  if (!transport_.roundTrip || name.Compare(XiString(kBitmapResourceName), 1) == 0)
    return false;
  const XiString stored = GetResourceTimestamp(name);
  XiResNodeWriter writer = NewMessage();
  (void)writer.Begin(kResourceId, XiResKind::Composite);
  AddText(writer, kNameId, XiResKind::Name, name);
  AddText(writer, kStampId, XiResKind::String, stored);
  (void)writer.End(kResourceId);
  const KRWaitLevel wait("Transferring resource '%s'", name);
  const XiResNode reply = Ask(writer.GetRoot());
  // A reply that carries the server's error text (an unknown resource) is no resource to keep.
  if (!reply || ChildWithId(reply, kServerErrorId))
    return false;
  const XiString stamp = TextOf(ChildWithId(reply, kServerStampId));
  if (stamp.Compare(stored) == 0 && GetResources().Find(name)) {
    MarkCurrent(name);
    return true;
  }
  // Read before the node is taken out of the reply below; a reply without a type gives 0.
  const XiResNode typeNode = ChildWithId(reply, kTypeId);
  const int32_t type = typeNode && typeNode->GetValue() ? typeNode->GetValue().AsLong() : 0;
  // WriteResource needs an entry to write to, so a name new to the cache is added first.
  if (!GetResources().Find(name)) {
    GetErrorSink()->Clear();
    if (!AddResourceById(name, XiString(), type, type == kStringTableType, XiString(), XiString()))
      return false;
  }
  // The timestamp and the type travel with the reply but are not the
  // resource's own: its readers would report them as unexpected elements.
  (void)reply->RemoveChild(ChildWithId(reply, kServerStampId));
  (void)reply->RemoveChild(typeNode);
  // The server's timestamp is stored with the content, and is what the next request for this name
  // sends as its own.
  if (!WriteResource(name, reply, stamp, false))
    return false;
  // The base version is called by name on purpose: the name is not marked current yet, so this
  // class's override would transfer it again and recurse without end.
  XiResource resource = XiResProjectImp::GetResource(name, 0, XiString(), readFlag);
  MarkCurrent(name);
  committed_ = false;
  if (out)
    *out = resource;
  return true;
}

XiResource KRCacheProjectImp::GetResource(const XiString& name, int32_t typeId, const XiString& typeName,
                                          bool readFlag) {
  if (!transport_.roundTrip)
    return XiResource();
  const XiString lookup = LookupName(name);
  // The first request for a name in a run checks it with the server. A new version is returned
  // straight from the transfer; an unchanged one leaves transferred empty and falls through to the
  // local copy.
  if (!IsCurrent(lookup)) {
    XiResource transferred;
    if (!TransferResource(lookup, &transferred, readFlag))
      return XiResource();
    if (transferred.IsSet())
      return transferred;
  }
  (void)typeId; // the local copy is taken whatever its type, as the server sent it
  return XiResProjectImp::GetResource(name, 0, typeName, readFlag);
}

XiResource KRCacheProjectImp::GetResourceOfTypes(const XiString& name, std::span<const int32_t> typeIds,
                                                 const XiString& typeName, bool readFlag) {
  return GetResource(name, typeIds.empty() ? 0 : typeIds.front(), typeName, readFlag);
}

std::optional<std::vector<uint8_t>> KRCacheProjectImp::LoadBitmap(const XiString& name) {
  if (!IsBinary() || !transport_.roundTrip || IsSound(name))
    return std::nullopt;
  // A bitmap found locally is returned without asking the server; only a miss leads to a request.
  std::optional<std::vector<uint8_t>> local = XiResProjectImp::LoadBitmap(name);
  if (local)
    return local;
  XiResNodeWriter writer = NewMessage();
  (void)writer.Begin(kBitmapId, XiResKind::Composite);
  AddText(writer, kNameId, XiResKind::String, name);
  (void)writer.End(kBitmapId);
  const KRWaitLevel wait("Transferring bitmap '%s'", name);
  const XiResNode reply = Ask(writer.GetRoot());
  const XiResNode bytes = ChildWithId(reply, kBytesId);
  const XiBlob blob = bytes ? bytes->GetBinary() : XiBlob();
  // Nothing is stored for a missing bitmap, so a later call asks again while the link holds.
  if (!blob)
    return std::nullopt;
  (void)AddBitmap(name, blob, TextOf(ChildWithId(reply, kServerStampId)));
  committed_ = false;
  const auto* data = static_cast<const uint8_t*>(blob->GetData());
  return std::vector<uint8_t>(data, data + blob->GetSize());
}

void KRCacheProjectImp::RecordApplicationName(const XiString& name) {
  if (name.IsEmpty() || !GetApplicationName().IsEmpty() || !IsBinary())
    return;
  SetApplicationName(name);
  committed_ = false;
}

bool KRCacheProjectImp::Commit() {
  if (!IsBinary())
    return false;
  // Saving syncs the container: its root word is written between two syncs.
  if (!Save())
    return false;
  const QString aside = cachePath_ + QString::fromLatin1(kAsideSuffix);
  // The aside file sits in the cache file's folder, so the rename stays within one file system and
  // replaces the target in one step. It is reached only after the copy has been synced.
  if (!CopySynced(workPath_, aside) || std::rename(aside.toLocal8Bit().constData(),
                                                   cachePath_.toLocal8Bit().constData()) != 0) {
    QFile::remove(aside);
    (void)GetErrorSink()->Report(kCacheErrorCode,
                                 XiString().Format(kCacheWriteText, cachePath_.toLatin1().constData()));
    // committed_ keeps its value, so changes still pending are tried again by the next commit.
    return false;
  }
  SyncFolder(cachePath_);
  committed_ = true;
  return true;
}

bool KRCacheProjectImp::IsCurrent(const XiString& name) const { return current_.count(Folded(name)) > 0; }

void KRCacheProjectImp::MarkCurrent(const XiString& name) { current_.insert(Folded(name)); }
