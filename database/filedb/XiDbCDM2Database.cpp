// The file database object: registration, construction, the store
// selection, opening (lock file, store, table directory, information table,
// identity and version checks) and closing, check and compress, the
// definition check and the transaction bracket.
#include "database/filedb/XiDbCDM2Database.h"

#include "core/XiStartup.h"
#include "database/filedb/XiDbCDM2Table.h"
#include "database/filedb/XiDbCDMSet.h"
#include "database/filedb/XiDbFileDbInternal.h"
#include "database/model/XiDbContext.h"
#include "database/model/XiDbKinds.h"
#include "database/model/XiDbReading.h"
#include "database/store/CdmCheck.h"
#include "database/store/CdmCompress.h"
#include "database/store/CdmFile.h"
#include "database/store/CdmStore.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

XI_DEFINE_IDENTITY(XiDbCDM2DatabaseImp)
XI_DEFINE_IDENTITY(XiDbCDMDatabaseImp)

using namespace filedb;

namespace {

//! Matches no path, so the first selection always reaches the store.
std::string& BuildTwoName() {
  static std::string name = "XiDbCDM2DatabaseImp::curDbName";
  return name;
}

std::string& BuildOneName() {
  static std::string name = "XiDbCDMDatabaseImp::curDbName";
  return name;
}

template <class Database>
XiDbDatabase MakeFrom(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode, const XiString& alias) {
  XiHandle<Database> database(new Database());
  database->ReadDefinition(reader, context, mode, alias);
  return XiDbDatabase(database.Get());
}

//! Both builds take their kind numbers at start-up.
void RegisterFileDatabaseKinds() {
  XiDbCDM2DatabaseImp::Register();
  XiDbCDMDatabaseImp::Register();
}

XI_STARTUP_INITIALISER(XiStartupStage::Database, &RegisterFileDatabaseKinds);

} // namespace

// Construction ----------------------------------------------------------------------------

XiDbFileDatabaseImp::~XiDbFileDatabaseImp() {
  // Each build closes the database in its own destructor, while its own
  // operations still answer; here only what is left goes.
  planCache_.Clear();
  ReleaseLock();
  // The tables that die with the database must not reach back into it.
  for (int32_t index = 0; index < GetTableCount(); ++index)
    if (TableAt(index)->GetDatabase() == this)
      TableAt(index)->SetDatabase(nullptr);
}

void XiDbFileDatabaseImp::ReadDefinition(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                         const XiString& alias) {
  ConstructBase("database", context, mode);
  (void)GetFromDatabaseContext(context); // makes the context's default database when it has none
  (void)xidb::ReadComposite(reader, [&] { return ReadDefinitionProperty(reader, context, mode); });
  if (!alias.IsEmpty()) {
    SetDefinitionName(GetName());
    SetName(alias);
  }
  if (!context || !context->DefersReferences())
    ReportUnresolvedReferences();
}

bool XiDbFileDatabaseImp::ReadDefinitionProperty(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode) {
  if (reader.GetPropertyId() == kSetElementId && IsBuildOne()) {
    const XiHandle<XiDbCDMSetImp> set = XiDbCDMSetImp::ReadFrom(reader, this);
    (void)AddSet(XiDbSet(set.Get()));
    return true;
  }
  if (reader.GetPropertyId() != kTableElementId)
    return ReadProperty(reader, context, mode);
  const XiDbTable table = MakeOwnTable(reader, context);
  (void)AddTableFromDefinition(reader, table);
  return true;
}

XiDbCDM2DatabaseImp::XiDbCDM2DatabaseImp(const XiString& name, XiDbContextImp* context) {
  ConstructBase(name, context, 0);
}

XiDbCDM2DatabaseImp::~XiDbCDM2DatabaseImp() {
  if (IsOpen())
    (void)Close(false);
  (void)CloseDriver(); // while the build's own operations still answer
}

void XiDbCDM2DatabaseImp::Register(int32_t kind) { RegisterDatabaseKind(kind, &MakeFrom<XiDbCDM2DatabaseImp>); }

XiDbDatabase XiDbCDM2DatabaseImp::Make(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                       const XiString& alias) {
  return MakeFrom<XiDbCDM2DatabaseImp>(reader, context, mode, alias);
}

void XiDbCDM2DatabaseImp::ResetStatics() { BuildTwoName().clear(); }
std::string& XiDbCDM2DatabaseImp::CurrentName() { return BuildTwoName(); }
bool XiDbCDM2DatabaseImp::IsOwnTable(const XiDbTableImp& table) const {
  return table.IsKindOf(XiDbCDM2TableImp::StaticClassId());
}

XiDbTable XiDbCDM2DatabaseImp::MakeOwnTable(XiResNodeReader& reader, XiDbContextImp* context) {
  XiHandle<XiDbCDM2TableImp> table(new XiDbCDM2TableImp(this));
  table->ReadTableDefinition(reader, context);
  return XiDbTable(table.Get());
}

XiDbCDMDatabaseImp::XiDbCDMDatabaseImp(const XiString& name, XiDbContextImp* context) {
  ConstructBase(name, context, 0);
}

XiDbCDMDatabaseImp::~XiDbCDMDatabaseImp() {
  if (IsOpen())
    (void)Close(false);
  (void)CloseDriver();
}

void XiDbCDMDatabaseImp::Register(int32_t kind) { RegisterDatabaseKind(kind, &MakeFrom<XiDbCDMDatabaseImp>); }

XiDbDatabase XiDbCDMDatabaseImp::Make(XiResNodeReader& reader, XiDbContextImp* context, int32_t mode,
                                      const XiString& alias) {
  return MakeFrom<XiDbCDMDatabaseImp>(reader, context, mode, alias);
}

void XiDbCDMDatabaseImp::ResetStatics() { BuildOneName().clear(); }
std::string& XiDbCDMDatabaseImp::CurrentName() { return BuildOneName(); }
bool XiDbCDMDatabaseImp::IsOwnTable(const XiDbTableImp& table) const {
  return table.IsKindOf(XiDbCDMTableImp::StaticClassId());
}

XiDbTable XiDbCDMDatabaseImp::MakeOwnTable(XiResNodeReader& reader, XiDbContextImp* context) {
  XiHandle<XiDbCDMTableImp> table(new XiDbCDMTableImp(this));
  table->ReadTableDefinition(reader, context);
  return XiDbTable(table.Get());
}

// Store selection -------------------------------------------------------------------------

void XiDbFileDatabaseImp::MakeCurrent() {
  if (base_.empty())
    return;
  // The remembered name alone would trust a selection that the other build
  // or a probe has changed since: the store's own current set decides. Each
  // record a range reads asks again, so the store found last is known by its
  // serial, which no other store shares.
  const cdm::Store* current = cdm::cdm_current_store();
  if (current && current->Serial() == madeCurrent_)
    return;
  if ((current && current->Base() == base_) || cdm::cdm_open_store(0, base_.c_str())) {
    CurrentName() = base_;
    madeCurrent_ = cdm::cdm_current_store()->Serial();
  }
}

void XiDbFileDatabaseImp::SetBase(std::string base) {
  base_ = std::move(base);
  madeCurrent_ = 0;
}

// Opening and closing ---------------------------------------------------------------------

bool XiDbFileDatabaseImp::SameSchemaName(const std::string& name) const {
  return name == GetName().GetText() || name == GetDefinitionName().GetText();
}

std::string XiDbFileDatabaseImp::FileName(const XiString& location) const {
  // A working copy is opened under its own path; the lock and the messages
  // name the database's own file set.
  if (IsWorkOnCopy() && location.Equals(GetOpenedLocation()) && !GetLocation().Equals(location))
    return GetLocation().GetText();
  return location.GetText();
}

std::string XiDbFileDatabaseImp::LockPathOf(const std::string& fileName) const {
  std::string directory;
  if (fileName.find_first_of(":/\\") == std::string::npos)
    directory = GetOpenDirectory().IsEmpty() ? QDir::currentPath().toStdString() : GetOpenDirectory().GetText();
  if (!directory.empty() && directory.back() != '\\' && directory.back() != '/')
    directory += "/";
  return directory + fileName + ".lck";
}

bool XiDbFileDatabaseImp::TakeLock(const std::string& fileName) {
  lockPath_ = LockPathOf(fileName);
  // The lock belongs to the open file description (flock), so two objects of
  // one process conflict as two processes do. A lock file deleted by its
  // holder between our open and our lock is not the lock file any more: the
  // path is opened again then.
  for (int attempt = 0; attempt < 3; ++attempt) {
    const int fd = ::open(lockPath_.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
      return false;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      return false;
    }
    struct stat held {};
    struct stat named {};
    if (::fstat(fd, &held) == 0 && ::stat(lockPath_.c_str(), &named) == 0 && held.st_ino == named.st_ino &&
        held.st_dev == named.st_dev) {
      if (::ftruncate(fd, 0) != 0) {
        // an empty lock file is only tidiness: nothing is ever read from it
      }
      lockFd_ = fd;
      return true;
    }
    ::close(fd);
  }
  return false;
}

namespace {

//! The files a set of the store may have on disk: the set itself, its journal and the store's scratch files.
constexpr const char* kSetFiles[] = {".def", ".idx", ".dat", ".inf", ".jnl", cdm::kSwitchMarker, ".tmp", ".tmi"};

//! The folder a database opens in, as an absolute path.
QString OpeningFolder(const XiString& openDirectory) {
  return QDir(openDirectory.IsEmpty() ? QDir::currentPath() : openDirectory.ToQString()).absolutePath();
}

} // namespace

void XiDbFileDatabaseImp::RecordWorkingCopy(const XiString& location) {
  if (!IsWorkOnCopy() || !location.Equals(GetOpenedLocation()) || GetLocation().Equals(location) || lockFd_ < 0)
    return;
  const QByteArray path =
      QDir(OpeningFolder(GetOpenDirectory())).absoluteFilePath(StripFileSetExtension(location).ToQString()).toLocal8Bit();
  if (::pwrite(lockFd_, path.constData(), size_t(path.size()), 0) != path.size()) {
    // without the name a later start cannot tidy up after a killed owner; the open goes on either way
  }
}

bool XiDbFileDatabaseImp::IsOwnWorkingCopy(const QString& path) const {
  const QFileInfo copy(path);
  if (!copy.isAbsolute() || copy.absolutePath() != OpeningFolder(GetOpenDirectory()))
    return false;
  const QString prefix = WorkingPrefix().ToQString();
  const QString name = copy.fileName();
  if (prefix.isEmpty() || name.size() != prefix.size() + 4 || !name.startsWith(prefix))
    return false;
  return std::all_of(name.begin() + prefix.size(), name.end(), [](QChar c) { return c.isDigit(); });
}

void XiDbFileDatabaseImp::RemoveAbandonedWorkingCopy(const XiString& location) {
  const std::string lockPath = LockPathOf(FileName(location));
  const int fd = ::open(lockPath.c_str(), O_RDWR | O_CLOEXEC);
  if (fd < 0)
    return; // no lock file: nobody left anything behind
  // An owner that runs holds the lock (its forked children too): what it made is its own.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return;
  }
  char recorded[kMaxPath + 1] = {};
  const ssize_t length = ::pread(fd, recorded, kMaxPath, 0);
  const QString copy = QString::fromLocal8Bit(recorded, length > 0 ? qsizetype(length) : 0);
  // Only a numbered set of this database's own prefix goes, whatever the file holds.
  if (IsOwnWorkingCopy(copy)) {
    const std::string base = copy.toLocal8Bit().toStdString();
    for (const char* extension : kSetFiles)
      if (cdm::File::Exists(base + extension))
        (void)cdm::File::Remove(base + extension); // what stays is no copy an open uses again
  }
  // Deleted while held, as ReleaseLock does: the next opener makes a lock file of its own.
  (void)::unlink(lockPath.c_str());
  ::close(fd);
}

void XiDbFileDatabaseImp::ReleaseLock() {
  if (lockFd_ < 0)
    return;
  // Deleted while still held, so that a lock file made by the next opener is never ours to delete.
  (void)::unlink(lockPath_.c_str());
  ::close(lockFd_);
  lockFd_ = -1;
}

bool XiDbFileDatabaseImp::FailConnect(int32_t code, const XiString& message) {
  ReportError(code, message);
  (void)CloseDriver();
  return false;
}

namespace {

//! The mark of a creation under way, made before the first file of the set
//! and removed once the set is whole on disk.
std::string CreationMark(const std::string& base) { return base + ".new"; }

//! Removes what an unfinished creation left of base's file set; false when a file stays.
bool RemoveUnfinishedCreation(const std::string& base) {
  bool removed = true;
  for (const char* extension : kSetFiles) {
    const std::string name = base + extension;
    if (cdm::File::Exists(name))
      removed = cdm::File::Remove(name) && removed;
  }
  return removed && cdm::File::SyncDirectoryOf(base) && cdm::File::Remove(CreationMark(base)) &&
         cdm::File::SyncDirectoryOf(base);
}

//! The mark, on disk before any file of the set is made.
bool MarkCreation(const std::string& base) {
  cdm::File mark;
  return mark.Create(CreationMark(base)) && mark.Sync() && mark.Close() && cdm::File::SyncDirectoryOf(base);
}

} // namespace

bool XiDbFileDatabaseImp::OpenDriver(const XiString& location, const XiString&, const XiString&, const XiString&,
                                     bool create) {
  (void)CloseDriver();
  const std::string fileName = FileName(location);
  if (!TakeLock(fileName)) {
    ReportError(kCodeLocked, xidb::Message(kMsgLocked, GetName().GetText()));
    return false;
  }
  RecordWorkingCopy(location);
  const XiString base = StripFileSetExtension(location);
  if (!OpenStore(base, fileName, create)) {
    ReleaseLock();
    return false;
  }
  if (!ReadInfoTables(fileName) || !CheckTables())
    return false;
  if (create && !(cdm::cdm_flush() == 1 && cdm::File::Remove(CreationMark(base.GetText())) &&
                  cdm::File::SyncDirectoryOf(base.GetText())))
    return FailConnect(kCodeFiles, xidb::Message(kMsgCannotOpen, fileName.c_str()));
  return true;
}

bool XiDbFileDatabaseImp::OpenStore(const XiString& base, const std::string& fileName, bool create) {
  if (base.GetLength() + 5 > kMaxPath) {
    ReportError(kCodeFiles, xidb::Message(kMsgPathTooLong, base.GetText()));
    return false;
  }
  // A creation that was stopped (a kill, a power cut) leaves its mark with
  // whatever files it made: they are no database to open, and the next
  // creation removes them first.
  const bool unfinished = cdm::File::Exists(CreationMark(base.GetText()));
  if (!create && unfinished) {
    ReportError(kCodeContent, xidb::Message(kMsgCannotOpen, fileName.c_str()));
    return false;
  }
  if (create && ((unfinished && !RemoveUnfinishedCreation(base.GetText())) || !MarkCreation(base.GetText()))) {
    ReportError(kCodeFiles, xidb::Message(kMsgCannotOpen, fileName.c_str()));
    return false;
  }
  if (!cdm::cdm_open_store(create ? 1 : 0, base.GetText())) {
    if (cdm::cdm_open_result() == -3)
      ReportError(kCodeNotStore, xidb::Message(kMsgNotStoreFiles, fileName.c_str()));
    else
      ReportError(kCodeContent, xidb::Message(kMsgCannotOpen, fileName.c_str()));
    return false;
  }
  if (!IsWorkOnCopy())
    cdm::cdm_set_write_through(1);
  SetBase(base.GetText());
  CurrentName() = base_;
  if (IsBuildOne() && cdm::cdm_store_was_repaired())
    SetSchemaChanged(true);
  return true;
}

bool XiDbFileDatabaseImp::ReadInfoTables(const std::string& fileName) {
  if (!EnsureDirectory())
    return FailConnect(kCodeContent, xidb::Message(kMsgNoDirectory));
  const int16_t info = EnsureInfoTable();
  if (info == 0)
    return FailConnect(kCodeContent, xidb::Message(kMsgNoDirectory));
  if (!cdm::cdm_current_store()->Indexes().First(info, 0, nullptr))
    return FailConnect(kCodeContent, xidb::Message(kMsgNoInfoRecord, fileName.c_str()));
  return GetCheckOption() || CheckInfoRecord(fileName);
}

bool XiDbFileDatabaseImp::CheckTables() {
  // Only this build's own tables have stored tables whose keys can be checked;
  // any other table in the list has no such operation.
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (!IsOwnTable(table) || static_cast<XiDbFileTableImp&>(table).CheckKeyLengths(nullptr))
      continue;
    return FailConnect(table.GetErrorRef()->GetCode(), table.GetErrorRef()->GetMessage());
  }
  return true;
}

bool XiDbFileDatabaseImp::CheckInfoRecord(const std::string& fileName) {
  std::string name;
  std::string version;
  ReadInfoRecord(name, version);
  SetStoredVersion(XiString(version.c_str()));
  if (!SameSchemaName(name))
    return FailConnect(kCodeContent, xidb::Message(kMsgOtherDatabase, fileName.c_str(), name.c_str(),
                                                   GetDefinitionName().GetText()));
  if (version != GetVersion().GetText())
    return FailConnect(kCodeVersion,
                       xidb::Message(kMsgVersion, fileName.c_str(), version.c_str(), GetVersion().GetText()));
  return true;
}

bool XiDbFileDatabaseImp::CloseDriver() {
  planCache_.Clear();
  if (base_.empty()) {
    ReleaseLock();
    return true;
  }
  bool result = true;
  MakeCurrent();
  // As in CheckTables: only this build's own tables hold stored tables to close.
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (!IsOwnTable(table))
      continue;
    table.GetErrorRef()->Clear();
    if (table.CloseStorage())
      continue;
    if (table.GetErrorRef()->HasError())
      ReportError(table.GetErrorRef()->GetCode(), table.GetErrorRef()->GetMessage());
    else
      ReportError(kCodeFiles, xidb::Message(kMsgTableClose, table.GetName().GetText()));
    result = false;
  }
  CurrentName().clear();
  const bool closed = cdm::cdm_current_store() && cdm::cdm_current_store()->Base() == base_ &&
                      cdm::cdm_close_store() == 1;
  SetBase(std::string());
  if (!closed || !result) {
    ReportError(kCodeFiles, xidb::Message(kMsgCloseFailed));
    result = false;
  }
  ReleaseLock();
  return result;
}

// Check, compress and the definition check ------------------------------------------------

bool XiDbFileDatabaseImp::CheckFiles() {
  if (!IsOpen())
    return false;
  MakeCurrent();
  return cdm::cdm_check_store() == 1;
}

bool XiDbFileDatabaseImp::Compress() {
  if (!IsOpen())
    return false;
  MakeCurrent();
  return cdm::cdm_compress_store() == 1;
}

bool XiDbFileDatabaseImp::CheckDefinitions(const XiError& sink) {
  if (!IsOpen())
    return false;
  bool result = true;
  for (int32_t index = 0; index < GetTableCount(); ++index) {
    XiDbTableImp& table = *TableAt(index);
    if (IsOwnTable(table) && !static_cast<XiDbFileTableImp&>(table).CheckStoredDefinition(sink))
      result = false;
  }
  return result;
}

// Transactions ----------------------------------------------------------------------------

bool XiDbFileDatabaseImp::BeginDriverTransaction(bool keepLog) {
  if (!IsOpen()) {
    ReportError(kCodeContent, xidb::Message(kMsgClosed));
    return false;
  }
  return XiDbDatabaseImp::BeginDriverTransaction(keepLog);
}

bool XiDbFileDatabaseImp::FlushStore() {
  MakeCurrent();
  if (cdm::cdm_flush())
    return true;
  ReportError(kCodeFiles, xidb::Message(kMsgCloseFailed));
  return false;
}

bool XiDbFileDatabaseImp::CommitDriverTransaction(bool notify) {
  if (GetDriverDepth() <= 0)
    return false;
  // The outermost commit puts the changes on disk before the clients hear of them.
  const bool flushed = GetDriverDepth() > 1 || FlushStore();
  return XiDbDatabaseImp::CommitDriverTransaction(notify) && flushed;
}

bool XiDbFileDatabaseImp::RollbackDriverTransaction() {
  if (GetDriverDepth() <= 0)
    return false;
  undoFailed_ = false;
  const bool result = XiDbDatabaseImp::RollbackDriverTransaction();
  const bool flushed = FlushStore();
  return result && flushed && !undoFailed_;
}
