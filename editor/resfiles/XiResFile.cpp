/*
 * Joins one resource source file on disk to its edit buffer: text is loaded into the buffer,
 * written back, and compared with the disk to notice writes by other programs. Each load or save
 * records stamps of the file, and both Save and the folder watch compare the disk with them. The
 * watch callback only sets flags under lock_; questions and reloads happen in the calls of Save
 * and ResolveExternalChange. An info's place in infos_ is also its list index in the buffer, so
 * the two must change together.
 */
#include "editor/resfiles/XiResFile.h"

#include "core/XiStringTableList.h"
#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "host/services/XinChangeNotification.h"
#include "host/services/XinDialogs.h"
#include "platform/XinHost.h"

#include <QSaveFile>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

XI_DEFINE_IDENTITY(XiResFileImp)

namespace {

//! File names, folder names, attributes, size and last write; no subtree.
constexpr int32_t kWatchFilter = 31;

// Held in a function so that it is built on first use, whatever the order in which other static
// objects start up.
XiResFileImp::AskFunction& Ask() {
  static XiResFileImp::AskFunction ask;
  return ask;
}

// Callers read an answer of 0 as the first button and anything else as the second. A function
// given to SetAsk answers in place of the dialog.
int16_t AskQuestion(int32_t firstId, const char* firstText, int32_t secondId, const char* secondText,
                    int32_t questionId, const char* questionText, const XiString& path) {
  XiString first;
  XiString second;
  XiString question;
  (void)GetStringDefault(first, firstId, firstText);
  (void)GetStringDefault(second, secondId, secondText);
  (void)GetStringDefault(question, questionId, questionText, path.GetText());
  if (Ask())
    return Ask()(first, second, question);
  // The finished question goes in as an argument of "%s", so a percent sign in the path is not
  // read as a format.
  return XinDialogAsk(first.GetText(), second.GetText(), nullptr, "%s", question.GetText());
}

} // namespace

// The former function is returned so that a caller can put it back; an empty one brings the dialog
// back.
XiResFileImp::AskFunction XiResFileImp::SetAsk(AskFunction ask) {
  AskFunction former = std::move(Ask());
  Ask() = std::move(ask);
  return former;
}

// The directory keeps its trailing slash: "/a/b/main.rc" gives "/a/b/" and "main.rc". Without a
// slash the directory is empty and the whole text is the file name. No text is read until
// OpenResource.
XiResFileImp::XiResFileImp(const XiString& name) {
  fullPath_ = XiResAbsolutePath(name);
  const std::string full = fullPath_.GetText();
  const size_t slash = full.rfind('/');
  directory_ = XiString(full.substr(0, slash == std::string::npos ? 0 : slash + 1).c_str());
  fileName_ = XiString(full.substr(slash == std::string::npos ? 0 : slash + 1).c_str());
  readOnly_ = ComputeReadOnly();
}

XiResFileImp::~XiResFileImp() {
  // The callback holds this object as a plain number, so the watch has to end before any member
  // goes. The buffer is held by handle and may live on, hence the detach.
  StopWatch();
  if (buffer_)
    buffer_->DetachFile();
}

// The state on disk, by the absolute path (thread-safe).
XiResFileImp::DiskState XiResFileImp::ReadDisk() const {
  DiskState state;
  struct stat status {};
  if (::stat(fullPath_.GetText(), &status) != 0)
    return state;
  state.exists = true;
  state.size = static_cast<int64_t>(status.st_size);
  // Seconds and nanoseconds make one 64-bit number, so two writes within a second can still
  // differ: 2 s and 5 ns give 2000000005. The cast comes first to keep the product in 64 bits.
  state.modified = static_cast<int64_t>(status.st_mtim.tv_sec) * 1000000000 + status.st_mtim.tv_nsec;
  // A file without any write permission is read-only as a whole, as a read-only
  // attribute is, even for a user whose privileges would still let it write.
  const bool noWriteBit = (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
  state.readOnly = noWriteBit || ::access(fullPath_.GetText(), W_OK) != 0;
  return state;
}

// A missing file counts as writable, so a first save can create it.
bool XiResFileImp::ComputeReadOnly() const {
  const DiskState state = ReadDisk();
  return state.exists && state.readOnly;
}

// Makes the given disk state the one the buffer agrees with, which also settles both pending
// change flags.
void XiResFileImp::RecordStamps(const DiskState& state) {
  const std::lock_guard<std::mutex> guard(lock_);
  size_ = state.size;
  modified_ = state.modified;
  readOnlyStamp_ = state.readOnly;
  externalChange_ = false;
  attributeChanged_ = false;
}

// Compares the stamps itself, so a change is noticed even when no watch was running. A change of
// the read-only state alone does not count.
bool XiResFileImp::ChangedSinceStamps(const DiskState& state) const {
  const std::lock_guard<std::mutex> guard(lock_);
  return externalChange_ || state.size != size_ || state.modified != modified_;
}

int64_t XiResFileImp::GetSize() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return size_;
}

int64_t XiResFileImp::GetModifiedTime() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return modified_;
}

// A registration whose file has vanished is still held until StopWatch, but no longer counts as a
// watch.
bool XiResFileImp::IsWatched() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return watch_ != nullptr && !watchLost_;
}

bool XiResFileImp::HasExternalChange() const {
  const std::lock_guard<std::mutex> guard(lock_);
  return externalChange_;
}

// Resource infos and clients.

bool XiResFileImp::AddResourceInfo(XiResResourceInfoImp* info) {
  // True means the info was already held. A new one goes to the end, which leaves the list indexes
  // of the others as they are.
  if (std::find(infos_.begin(), infos_.end(), info) != infos_.end())
    return true;
  infos_.push_back(info);
  return false;
}

XiResResourceInfoImp* XiResFileImp::GetResourceInfo(int32_t index) const {
  if (index < 0 || index >= GetResourceInfoCount())
    return nullptr;
  return infos_[static_cast<size_t>(index)];
}

void XiResFileImp::RemoveResourceInfo(XiResResourceInfoImp* info) {
  const auto found = std::find(infos_.begin(), infos_.end(), info);
  if (found == infos_.end())
    return;
  // The index is taken before the erase, because the buffer's list at the same place must go too:
  // of three infos, removing the one at 1 moves the one at 2 down to 1.
  const int32_t index = static_cast<int32_t>(found - infos_.begin());
  infos_.erase(found);
  if (!buffer_)
    return;
  buffer_->RemoveDescriptorList(index);
  if (buffer_->GetEditor() && !buffer_->GetCurrentList()) {
    buffer_->SetAskToSave(false);
    buffer_->GetEditor()->RepaintAll();
  }
}

bool XiResFileImp::SelectResource(const XiString& name) {
  for (size_t index = 0; index < infos_.size(); ++index) {
    XiResResourceInfoImp* info = infos_[index];
    if (!info->GetName().Equals(name))
      continue;
    if (!buffer_)
      return false;
    // The resource is the file's own only when its info names this file; otherwise this file is
    // merely included by it.
    buffer_->SelectResourceList(static_cast<int32_t>(index), name, info->GetRoot(), info->GetFile().Get() == this,
                                info->GetContext());
    return true;
  }
  return false;
}

namespace {

//! True while one of the buffer's lists holds the text.
bool HoldsText(const XiResEditBufferImp& buffer) {
  for (int32_t index = 0; index < buffer.GetListCount(); ++index) {
    const XiDescriptorListInfo* list = buffer.GetList(index);
    if (list && list->IsInitialized())
      return true;
  }
  return false;
}

} // namespace

void XiResFileImp::OpenResource(const XiResNode& node, XiResFileListImp* list, const XiString& name,
                                const XiResVariableContext& context, bool loadedAsInclude) {
  // An unknown name takes the index just past the last info, which is where AddResourceInfo would
  // put it: 2 when two infos are held.
  int32_t index = GetResourceInfoCount();
  for (size_t at = 0; at < infos_.size(); ++at) {
    if (infos_[at]->GetName().Equals(name)) {
      index = static_cast<int32_t>(at);
      break;
    }
  }
  if (buffer_) {
    // The buffer drops its text with the last list of a resource that lets go of the file: an
    // include that is read again must read the file, not an empty text.
    const bool dropped = !HoldsText(*buffer_);
    // Comes after the check for text, since the selection can itself make or replace a list.
    buffer_->SelectResourceList(index, name, node, !loadedAsInclude, context);
    if (dropped && LoadText(!loadedAsInclude))
      RestartWatch();
    return;
  }
  buffer_ = XiResEditBuffer(new XiResEditBufferImp(list, this));
  buffer_->SelectResourceList(index, name, node, !loadedAsInclude, context);
  buffer_->Reset();
  // SetUpdating may have been called while there was no buffer, so the kept flag is handed over
  // here.
  buffer_->SetUpdating(updating_);
  readOnly_ = ComputeReadOnly();
  buffer_->SetEditorReadOnly(readOnly_);
  if (LoadText(!loadedAsInclude))
    RestartWatch();
}

bool XiResFileImp::LoadText(bool notify) {
  std::ifstream stream(fullPath_.GetText(), std::ios::binary);
  if (!stream)
    return false;
  // The stamps are read before the text, so a write that lands during the load differs from them
  // and is found at the next comparison.
  const DiskState state = ReadDisk();
  if (!buffer_->LoadFile(stream, notify))
    return false;
  buffer_->SetTiesChanged(false);
  RecordStamps(state);
  return true;
}

// Saving and reloading.

void XiResFileImp::ReportWriteFailure(const XiError& sink) {
  XiString message;
  (void)GetStringDefault(message, kResFileWriteFailed, "Could not write file \"%s\".", fullPath_.GetText());
  if (sink)
    (void)sink->Report(kResFileWriteCode, message);
}

bool XiResFileImp::WriteText(const XiError& sink) {
  // Walks a copy, so that an info added or removed during the call does not invalidate the loop's
  // iterators.
  for (XiResResourceInfoImp* info : std::vector<XiResResourceInfoImp*>(infos_))
    info->OnBeforeSave(XiResFile(this));
  std::ostringstream text;
  if (!buffer_->SaveFile(text)) {
    ReportWriteFailure(sink);
    return false;
  }
  // Written beside the file and renamed over it only when whole.
  QSaveFile file(fullPath_.ToQString());
  // A short write counts as a failure like a failed open or commit; the file on disk then keeps
  // its former content.
  const std::string bytes = text.str();
  if (!file.open(QIODevice::WriteOnly) ||
      file.write(bytes.data(), static_cast<qint64>(bytes.size())) != static_cast<qint64>(bytes.size()) ||
      !file.commit()) {
    file.cancelWriting();
    // The text reached only the memory stream, so the buffer must still count as modified.
    buffer_->SetModified(true);
    ReportWriteFailure(sink);
    return false;
  }
  // Stamps the file just written, or the next comparison would take this save for a change by
  // another program.
  RecordStamps(ReadDisk());
  return true;
}

bool XiResFileImp::Save(const XiError& sink, bool force) {
  // Stopped first, so that the buffer's own write does not come back as an external change. The
  // force flag skips only the question about changed content; a read-only file is still asked
  // about.
  StopWatch();
  if (!buffer_)
    return false;
  const DiskState state = ReadDisk();
  if (!force && state.exists && ChangedSinceStamps(state)) {
    const bool resolved = ResolveExternalChange(sink);
    // An overwrite has gone through Save again and set its own watch, while a reload sets none.
    if (!IsWatched())
      RestartWatch();
    return resolved;
  }
  if (state.exists && state.readOnly) {
    const int16_t answer = AskQuestion(kResFileOverwriteButton, "Make writable", kResFileReloadButton, "Reload",
                                       kResFileReadOnlyQuestion,
                                       "The file \"%s\" is read-only. Make it writable and save, or reload it?",
                                       fullPath_);
    // Here 0 means make writable, the reverse of the order in ResolveExternalChange. Reloading
    // gives up the edits and returns true although nothing was written.
    if (answer != 0) {
      buffer_->SetAskToSave(false);
      Reload();
      RestartWatch();
      return true;
    }
    struct stat status {};
    // The mode is read afresh and only the owner's write bit is added: 0444 becomes 0644. The
    // state is then read back from the disk, not assumed.
    if (::stat(fullPath_.GetText(), &status) == 0)
      (void)::chmod(fullPath_.GetText(), status.st_mode | S_IWUSR);
    readOnly_ = ComputeReadOnly();
    buffer_->SetEditorReadOnly(readOnly_);
  }
  // A write that failed tells no client and sets no watch: the file on disk is not
  // the text the watch would stand for.
  if (!WriteText(sink))
    return false;
  NotifyRefreshed();
  RestartWatch();
  return true;
}

// True when the text was reloaded or written over the file; false without a buffer, when only
// attributes changed, or when the write failed.
bool XiResFileImp::ResolveExternalChange(const XiError& sink) {
  const bool readOnly = ComputeReadOnly();
  if (readOnly != readOnly_) {
    readOnly_ = readOnly;
    if (buffer_)
      buffer_->SetEditorReadOnly(readOnly_);
  }
  if (!buffer_)
    return false;
  {
    // The lock has its own block because Reload and Save take it again further down, and a
    // std::mutex locked twice by one thread can hang.
    const std::lock_guard<std::mutex> guard(lock_);
    if (attributeChanged_ && !externalChange_) {
      attributeChanged_ = false;
      return false;
    }
  }
  const int16_t answer = AskQuestion(kResFileReloadButton, "Reload", kResFileOverwriteButton, "Overwrite",
                                     kResFileChangedQuestion,
                                     "The file \"%s\" was changed by another program. Reload it, or overwrite "
                                     "the changes?",
                                     fullPath_);
  if (answer == 0) {
    Reload();
    return true;
  }
  // The force flag keeps Save from comparing stamps and coming back here with the same question.
  return Save(sink, true);
}

void XiResFileImp::Reload() {
  if (!buffer_)
    return;
  // From here to EndReload the roots are without their children and hold back their changes.
  buffer_->BeginReload();
  // The files this one included, directly or through others.
  std::vector<XiResFileImp*> collected{this};
  for (XiResResourceInfoImp* info : infos_) {
    for (int32_t index = 0; index < info->GetIncludedCount(); ++index) {
      XiResFileImp* file = info->GetIncludedFile(index).Get();
      XiResFileImp* from = file->includedFrom_;
      if (!from || std::find(collected.begin(), collected.end(), file) != collected.end())
        continue;
      // A file is taken once the file that included it is in the collection, so parents must be
      // listed first: with this file including a, and a including b, a is taken for this file and
      // then b for a.
      if (std::find(collected.rbegin(), collected.rend(), from) != collected.rend())
        collected.push_back(file);
    }
  }
  const XiString listName = buffer_->GetCurrentListName();
  for (XiResFileImp* file : collected) {
    if (file == this || !file->buffer_)
      continue;
    (void)file->SelectResource(listName);
    file->buffer_->Compact();
  }
  buffer_->Reset();
  buffer_->SetUpdating(updating_);
  readOnly_ = ComputeReadOnly();
  buffer_->SetEditorReadOnly(readOnly_);
  (void)LoadText(false);
  NotifyRefreshed();
  ReparseAll();
  // Has to follow the parse, so that the roots pass on their changes when their nodes are there
  // again.
  buffer_->EndReload();
}

void XiResFileImp::NotifyRefreshed() {
  // The copy holds handles of its own, so a client that removes itself during the call upsets
  // neither the loop nor its own lifetime.
  for (const XiResFileClient& client : std::vector<XiResFileClient>(clients_))
    client->OnFileRefreshed(XiResFile(this));
}

void XiResFileImp::ReparseAll() {
  XinBeginWaitCursor(); // a file with many resources takes a while
  for (XiResResourceInfoImp* info : std::vector<XiResResourceInfoImp*>(infos_))
    info->Reparse();
  if (buffer_ && buffer_->GetEditor())
    buffer_->GetEditor()->RepaintAll();
}

// Covers only the buffer's current list, whereas ReparseAll goes through every info.
void XiResFileImp::Reparse() {
  if (buffer_)
    buffer_->ReparseText();
}

void XiResFileImp::SetUpdating(bool flag) {
  // Also kept here, because a buffer made later and one reset by Reload get the flag from this
  // member.
  updating_ = flag;
  if (buffer_)
    buffer_->SetUpdating(flag);
}

void XiResFileImp::AddFileClient(const XiResFileClient& client) {
  // Clients are compared by the object they point to. A second add is ignored, so one removal is
  // enough; an empty client is not taken.
  const auto found = std::find_if(clients_.begin(), clients_.end(),
                                  [&](const XiResFileClient& held) { return held.Get() == client.Get(); });
  if (client && found == clients_.end())
    clients_.push_back(client);
}

void XiResFileImp::RemoveFileClient(const XiResFileClient& client) {
  const auto found = std::find_if(clients_.begin(), clients_.end(),
                                  [&](const XiResFileClient& held) { return held.Get() == client.Get(); });
  if (found != clients_.end())
    clients_.erase(found);
}

void XiResFileImp::NotifyClientsChanged() {
  for (const XiResFileClient& client : std::vector<XiResFileClient>(clients_))
    client->OnBufferChanged(&buffer_);
}

void XiResFileImp::NotifyClientsIncluded(const XiResFile& file) {
  for (const XiResFileClient& client : std::vector<XiResFileClient>(clients_))
    client->OnFileIncluded(file);
}

// Watching.

void XiResFileImp::StopWatch() {
  // The pointer is taken out under the lock, and a callback that runs after that finds no matching
  // registration and does nothing.
  XinChangeNotificationImp* watch = nullptr;
  {
    const std::lock_guard<std::mutex> guard(lock_);
    watch = watch_;
    watch_ = nullptr;
    watchLost_ = false;
  }
  // Removal waits for a callback under way, which takes this file's lock.
  if (watch)
    XinChangeNotificationRemove(watch);
}

void XiResFileImp::RestartWatch() {
  StopWatch();
  const DiskState state = ReadDisk();
  if (!state.exists)
    return;
  std::string folder = directory_.GetText();
  // "/a/b/" becomes "/a/b", while the root "/" stays as it is.
  if (folder.size() > 1 && folder.back() == '/')
    folder.pop_back();
  XinChangeNotificationImp* watch = XinChangeNotificationCreate(folder.c_str(), 0, XinChangeFilterMap(kWatchFilter),
                                                                reinterpret_cast<intptr_t>(this), &OnDirectoryChanged);
  const std::lock_guard<std::mutex> guard(lock_);
  // A callback that runs before this assignment does not match watch_ and is ignored; Save still
  // compares the stamps on its own.
  watch_ = watch;
}

void XiResFileImp::OnDirectoryChanged(XinChangeNotificationImp* registration, intptr_t data) {
  auto* file = reinterpret_cast<XiResFileImp*>(data);
  // The disk is read before the lock is taken, so other threads do not wait for it.
  const DiskState state = file->ReadDisk();
  const std::lock_guard<std::mutex> guard(file->lock_);
  if (file->watch_ != registration)
    return;
  // A vanished file is not flagged as changed: the next Save finds nothing on disk, asks nothing
  // and writes the text.
  if (!state.exists) {
    // Callbacks may not remove registrations: the main thread drops it on its next stop or restart.
    file->watchLost_ = true;
    return;
  }
  // Any change in the folder leads here, so only a difference from this file's stamps counts.
  // Changed content takes precedence over a changed read-only state.
  if (state.size != file->size_ || state.modified != file->modified_)
    file->externalChange_ = true;
  else if (state.readOnly != file->readOnlyStamp_)
    file->attributeChanged_ = true;
}
