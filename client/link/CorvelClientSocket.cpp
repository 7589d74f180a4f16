/*
 * Holds messages for the main thread in a queue and fetches package files over the same
 * connection. Messages enter through Enqueue and leave through WaitMessage or TakeQueuedMessage,
 * which keep budget_ and the answered id in step with the queue. Requests pushed during a round
 * trip are also noted in handed_, so that a wait does not return them as new. FetchPackage makes
 * two round trips, one for the file list and one for the files that are missing or older here.
 */
#include "client/link/CorvelClientSocket.h"

#include "client/link/KRPackageName.h"
#include "client/link/CXINSocketThread.h"
#include "core/XiBlob.h"
#include "core/XiStringTableList.h"
#include "client/link/KRMessageNodes.h"
#include "resources/nodes/XiResNodeWriter.h"

#include <QByteArray>
#include <QFile>
#include <QtGlobal>

#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using krlink::ChildWithId;
using krlink::IdOf;
using krlink::NewMessage;
using krlink::TextOf;

//! The first 4711 anywhere below the node, depth first; empty when none.
XiResNode FindServerError(const XiResNode& node) {
  for (int32_t index = 0; node && index < node->ChildCount(); ++index) {
    const XiResNode child = node->ChildAt(index);
    if (IdOf(child) == CorvelClientSocket::kServerErrorId)
      return child;
    const XiResNode inner = FindServerError(child);
    if (inner)
      return inner;
  }
  return XiResNode();
}

//! The package request: composite 4545 with the package name and the names.
XiResNode PackageRequest(const XiString& package, const std::vector<XiString>& names) {
  // Without names the request asks for the package's file list; with names it asks for those
  // files. FetchPackage sends it both ways.
  XiResNodeWriter writer = NewMessage();
  (void)writer.Begin(CorvelClientSocket::kPackageRequestId, XiResKind::Composite);
  (void)writer.Begin(CorvelClientSocket::kPackageNameId, XiResKind::String);
  (void)writer.AddValue(XiValue::InitFromString(package));
  for (const XiString& name : names) {
    (void)writer.Begin(CorvelClientSocket::kFileNameId, XiResKind::String);
    (void)writer.AddValue(XiValue::InitFromString(name));
  }
  (void)writer.End(CorvelClientSocket::kPackageRequestId);
  return writer.GetRoot();
}

//! The connection log's line for a package file that was not written.
void LogPackageLine(const XiString& line) {
  QFile log(QString::fromLatin1(CorvelClientSocket::kLogFile));
  // A log that cannot be opened loses the line, but the fetch goes on.
  if (!log.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Text))
    return;
  (void)log.write(QByteArray("Client connection ") + line.GetText() + "\n");
}

//! Whether the name is one of those the fetch asked for.
bool WasAskedFor(const std::vector<XiString>& wanted, const XiString& name) {
  return std::any_of(wanted.begin(), wanted.end(), [&](const XiString& asked) { return asked.Compare(name) == 0; });
}

} // namespace

XiNetworkResource CorvelClientSocket::WaitMessage() {
  for (auto queued = queue_.begin(); queued != queue_.end(); ++queued) {
    // Requests in handed_ already belong to the main thread, which takes them with
    // TakeQueuedMessage; the wait passes over them to the first other message.
    if (handed_.count(queued->Get()) > 0)
      continue;
    XiNetworkResource message = *queued;
    budget_.Remove(message->GetQueueCost());
    queue_.erase(queued);
    SetAnsweredId(message->GetRequestId());
    return message;
  }
  XiNetworkResource message = CorvelEncryptedSocket::WaitMessage();
  // An empty result alone is no lost connection; the hook runs only when the link was reset or
  // marked lost as well.
  if (!message && (WasReset() || HasLostLink()) && connectionLost_)
    connectionLost_();
  return message;
}

void CorvelClientSocket::Enqueue(const XiNetworkResource& message) {
  // The message is queued and counted even when it takes the budget over its limit; the link is
  // then marked lost. The HasLostLink test keeps the warning from being logged again for later
  // messages.
  queue_.push_back(message);
  budget_.Add(message->GetQueueCost());
  if (!budget_.IsExceeded() || HasLostLink())
    return;
  qWarning("Client connection %s", qPrintable(budget_.ClosedText()));
  MarkLinkLost();
}

void CorvelClientSocket::OnServerMessage(const XiNetworkResource& message) {
  // Queued before the hook runs, so the receiver finds the message when its call arrives.
  Enqueue(message);
  if (messageWaiting_)
    messageWaiting_();
}

void CorvelClientSocket::OnClose() {
  if (connectionClosed_)
    connectionClosed_();
}

void CorvelClientSocket::ServePushedRequest(const XiNetworkResource& message) {
  // Serving the push can change the answered id, as each message taken from the queue sets it.
  // With id 7 current and a push numbered 12, the id is 12 while the service starts and 7 again
  // when the outer round trip goes on.
  const int32_t saved = GetAnsweredId();
  SetAnsweredId(message->GetRequestId());
  // Whatever the main thread leaves of it stays queued for NextMessage.
  handed_.insert(message.Get());
  if (thread_)
    thread_->ServePushedRequest(message);
  else
    Enqueue(message);
  SetAnsweredId(saved);
}

XiNetworkResource CorvelClientSocket::TakeQueuedMessage() {
  if (queue_.empty())
    return XiNetworkResource();
  XiNetworkResource message = queue_.front();
  queue_.pop_front();
  budget_.Remove(message->GetQueueCost());
  // handed_ holds bare addresses. An entry left behind could match a later message at the same
  // address, and WaitMessage would then skip it. For a message that was not pushed, the erase does
  // nothing.
  handed_.erase(message.Get());
  SetAnsweredId(message->GetRequestId());
  return message;
}

XiNetworkResource CorvelClientSocket::RoundTripForThread(const XiResNode& request, CXINSocketThread* thread) {
  // Kept so that ServePushedRequest knows which thread object to hand a push to while this round
  // trip waits.
  thread_ = thread;
  return RoundTrip(request);
}

XiString CorvelClientSocket::FetchPackage(const XiString& package, const XiString& folder, KRPackageFolder whose) {
  const bool script = whose == KRPackageFolder::Script;
  if (!script && !KRIsSafePackageFolder(folder))
    return KRUnsafePackageFolderText(folder);
  // The folder is made step by step at either separator; the files are joined to its local form.
  std::string base = KRLocalPackagePath(folder.GetText());
  // An empty folder creates nothing and leaves the file names relative to the working directory.
  // Otherwise base ends in one slash: "data" becomes "data/", and a file name can simply be
  // appended.
  if (!base.empty()) {
    if (!(script ? KRMakeScriptPackageFolder(folder) : KRMakePackageFolder(folder)))
      return KRPackageFileText(KRPackageFileResult::Failed, XiString(), folder);
    if (base.back() != '/')
      base += '/';
  }
  const XiNetworkResource list = RoundTripForThread(PackageRequest(package, {}), thread_);
  if (!list)
    return KRPackageNoReplyText(package);
  const XiResNode listRoot = list->GetRoot();
  const XiResNode listError = FindServerError(listRoot);
  if (listError)
    return TextOf(listError);
  // Collects trouble with single files, so one bad name or failed write does not end the fetch;
  // its text is the result.
  KRPackageProblems problems(LogPackageLine);
  std::vector<XiString> wanted;
  const XiResNode entries = ChildWithId(listRoot, kFileListId);
  for (int32_t index = 0; entries && index < entries->ChildCount(); ++index) {
    const XiResNode entry = entries->ChildAt(index);
    if (IdOf(entry) != kFileEntryId)
      continue;
    const XiString name = TextOf(ChildWithId(entry, kFileNameId));
    const XiResNode time = ChildWithId(entry, kFileTimeId);
    if (!KRIsSafePackageName(name)) {
      problems.Add(KRPackageFileResult::Unsafe, name, XiString());
      continue;
    }
    // The server's time is a signed 32-bit count of seconds since 1970.
    const int64_t serverTime = time && time->GetValue() ? time->GetValue().AsLong() : 0;
    const std::string path = base + KRLocalPackagePath(name.GetText());
    struct stat status {};
    // A file is wanted when it is missing or older than the server's. A local time of 1000 against
    // 1500 is fetched, equal times are not. An entry without a time counts as 0, so a local file
    // dated 1970 or later is kept.
    if (::stat(path.c_str(), &status) != 0 || static_cast<int64_t>(status.st_mtime) < serverTime)
      wanted.push_back(name);
  }
  // Required, not just quicker: a request without names would ask for the list again. Unsafe names
  // found above are still returned.
  if (wanted.empty())
    return problems.Text();
  const XiNetworkResource files = RoundTripForThread(PackageRequest(package, wanted), thread_);
  if (!files)
    return KRPackageNoReplyText(package);
  const XiResNode filesRoot = files->GetRoot();
  for (int32_t index = 0; index < filesRoot->ChildCount(); ++index) {
    const XiResNode child = filesRoot->ChildAt(index);
    // An error node, beside the list or inside it, ends the fetch with the server's text. Files
    // written before it stay on disk.
    if (IdOf(child) == kServerErrorId)
      return TextOf(child);
    if (IdOf(child) != kFileListId)
      continue;
    for (int32_t inner = 0; inner < child->ChildCount(); ++inner) {
      const XiResNode entry = child->ChildAt(inner);
      if (IdOf(entry) == kServerErrorId)
        return TextOf(entry);
      if (IdOf(entry) != kFileEntryId)
        continue;
      const XiString name = TextOf(ChildWithId(entry, kFileNameId));
      // Only the files asked for are written; those were checked when they were asked for.
      if (!WasAskedFor(wanted, name))
        continue;
      const std::string path = base + name.GetText();
      const XiResNode content = ChildWithId(entry, kFileContentId);
      const XiBlob bytes = content ? content->GetBinary() : XiBlob();
      // An entry without content reaches the writer as a null pointer with size 0, and the
      // writer's result is recorded like the others.
      const uint8_t* data = bytes ? static_cast<const uint8_t*>(bytes->GetData()) : nullptr;
      const int64_t size = bytes ? bytes->GetSize() : 0;
      problems.Add(script ? KRWriteScriptPackageFile(base, name.GetText(), data, size)
                          : KRWritePackageFile(path, data, size),
                   name, XiString(KRLocalPackagePath(path).c_str()));
    }
  }
  return problems.Text();
}
