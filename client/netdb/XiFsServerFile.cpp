/*
 * Carries out file and folder operations as requests over the current server link, mostly judging
 * success by an element of the reply. A file must be opened before Read or Write, since both need
 * the handle that Open stores; the operations that send the path work without one. Read goes
 * through a buffer of one block that TakeBuffered empties, and Close drops both handle and buffer.
 * A folder listing arrives as one binary block, which ParseListing turns into entries while
 * checking each length against the bytes left.
 */
#include "client/netdb/XiFsServerFile.h"

#include "client/link/KRMessageNodes.h"
#include "client/netdb/XiBrNetworkRequest.h"
#include "client/netdb/XiBrServerLink.h"
#include "core/XiBlob.h"

#include <QByteArray>
#include <QtEndian>

#include <algorithm>
#include <cstring>

XI_DEFINE_IDENTITY(XiFsServerFileImp)
XI_DEFINE_IDENTITY(XiFsServerDirImp)

namespace {

constexpr int32_t kOpenId = 4750;
constexpr int32_t kCloseId = 4752;
constexpr int32_t kReadId = 4753;
constexpr int32_t kWriteId = 4754;
constexpr int32_t kDeleteId = 4755;
constexpr int32_t kQueryId = 4751;
constexpr int32_t kRenameId = 4762;
constexpr int32_t kSetReadOnlyId = 4765;
constexpr int32_t kSizeId = 4766;
constexpr int32_t kCreateDirId = 4760;
constexpr int32_t kRemoveDirId = 4761;
constexpr int32_t kListId = 4764;
constexpr int32_t kPathId = 4007;
constexpr int32_t kHandleId = 4008;
constexpr int32_t kBytesId = 4009;
constexpr int32_t kModeId = 4756;
constexpr int32_t kNewPathId = 4763;
constexpr int32_t kFlagId = 4532;
constexpr int32_t kCountId = 4585;
constexpr int32_t kListingId = 4709;
//! The fixed part of a listing entry, before its name.
constexpr size_t kEntryHead = 20;

bool IsConnected() {
  return XiBrServerLink::CurrentIsConnected();
}

//! Sends a request of one element (no composite) with a text or a long.
XiResNode SendElement(int32_t id, XiResKind kind, const XiValue& value) {
  // The element is itself the root of the message, unlike the requests built with netdb::Request,
  // which hold several elements.
  XiResNodeWriter writer = krlink::NewMessage();
  (void)writer.Begin(id, kind);
  (void)writer.AddValue(value);
  const XiResource reply = XiBrServerLink::CurrentRoundTrip(writer.GetRoot());
  return reply ? reply->GetRoot() : XiResNode();
}

XiResNode SendPath(int32_t id, const XiString& path) {
  return SendElement(id, XiResKind::String, XiValue::InitFromString(path));
}

// A missing node or value reads as 0, which Open in turn takes as no handle.
int32_t LongOf(const XiResNode& node) {
  return node && node->GetValue() ? node->GetValue().AsString().ToLong() : 0;
}

int32_t ReadLittle32(const uint8_t* bytes) { return qFromLittleEndian<qint32>(bytes); }

} // namespace

// Close returns before sending anything when the handle is 0, so a file that was never opened
// costs no request here.
XiFsServerFileImp::~XiFsServerFileImp() { (void)Close(); }

void XiFsServerFileImp::RegisterScheme() {
  XiFsRegisterFileScheme(kScheme, [](const XiString& rest) { return XiFsFile(new XiFsServerFileImp(rest)); });
  XiFsRegisterDirScheme(kScheme, [](const XiString& rest) { return XiFsDir(new XiFsServerDirImp(rest)); });
}

bool XiFsServerFileImp::Open(int32_t mode) {
  if (!IsConnected())
    return false;
  netdb::Request request(kOpenId);
  request.String(kPathId, path_);
  request.Long(kModeId, mode);
  const XiResNode reply = request.Send();
  if (const XiResNode handle = netdb::LastChild(reply, kHandleId))
    handle_ = LongOf(handle);
  return handle_ != 0;
}

bool XiFsServerFileImp::Close() {
  if (handle_ == 0)
    return false;
  const XiResNode reply = SendElement(kCloseId, XiResKind::Long, XiValue::InitFromLong(handle_));
  // The handle is forgotten whatever the server answered, so a second Close returns false without
  // a request. Unread bytes go too, or a later Open would hand out data from the earlier session.
  handle_ = 0;
  buffered_ = 0;
  position_ = 0;
  return netdb::HasChild(reply, netdb::kDoneId);
}

// Keeps position_ and buffered_ in step: one grows by what the other loses, so their sum stays the
// size of the block last stored.
uint32_t XiFsServerFileImp::TakeBuffered(uint8_t* target, uint32_t count) {
  const uint32_t taken = std::min(count, buffered_);
  if (taken > 0)
    std::memcpy(target, buffer_ + position_, taken);
  position_ += taken;
  buffered_ -= taken;
  return taken;
}

uint32_t XiFsServerFileImp::Read(void* buffer, uint32_t count) {
  if (handle_ == 0)
    return 0;
  auto* target = static_cast<uint8_t*>(buffer);
  // Buffered bytes go out first to keep the file's order. If they do not satisfy count, the buffer
  // is now empty and may be overwritten. With 3 bytes buffered and count 10, 3 are copied here, a
  // block of up to 4096 is fetched, and 7 more come from it, leaving 4089 for the next call.
  const uint32_t first = TakeBuffered(target, count);
  if (first == count)
    return first;
  netdb::Request request(kReadId);
  request.Long(kHandleId, handle_);
  request.Long(kCountId, static_cast<int32_t>(kBufferSize));
  const XiResNode reply = request.Send();
  for (int32_t index = 0; reply && index < reply->ChildCount(); ++index) {
    const XiResNode element = reply->ChildAt(index);
    if (krlink::IdOf(element) != kBytesId)
      continue;
    const XiBlob& block = element->GetBinary();
    const int32_t size = block ? block->GetSize() : 0;
    if (size < 0 || static_cast<uint32_t>(size) > kBufferSize) {
      // More than was asked for cannot be buffered, and cutting it would lose bytes.
      blockRefused_ = true;
      buffered_ = 0;
      position_ = 0;
      continue;
    }
    buffered_ = static_cast<uint32_t>(size);
    position_ = 0;
    if (size > 0)
      std::memcpy(buffer_, block->GetData(), static_cast<size_t>(size));
  }
  // Without a usable block buffered_ is still 0, so only the first part is counted. A result below
  // count can also mean a short block, as no second request follows.
  return first + TakeBuffered(target + first, count - first);
}

int32_t XiFsServerFileImp::ReadChar() {
  uint8_t byte = 0;
  // The byte is widened unsigned, so 0xFF returns 255 and stays distinct from the -1 for no data.
  return Read(&byte, 1) == 0 ? -1 : byte;
}

uint32_t XiFsServerFileImp::Write(const void* bytes, uint32_t count) {
  if (handle_ == 0)
    return 0;
  netdb::Request request(kWriteId);
  request.Long(kHandleId, handle_);
  request.Binary(kBytesId, bytes, static_cast<int32_t>(count));
  const XiResNode written = netdb::LastChild(request.Send(), kCountId);
  // A negative count from the server becomes 0; converted directly to unsigned it would look like
  // a huge number of bytes written.
  return written ? static_cast<uint32_t>(std::max(0, LongOf(written))) : 0;
}

bool XiFsServerFileImp::Rename(const XiString& newPath) {
  if (!IsConnected())
    return false;
  netdb::Request request(kRenameId);
  request.String(kPathId, path_);
  request.String(kNewPathId, newPath);
  return netdb::HasChild(request.Send(), netdb::kDoneId);
}

bool XiFsServerFileImp::Delete() {
  return IsConnected() && netdb::HasChild(SendPath(kDeleteId, path_), netdb::kDoneId);
}

bool XiFsServerFileImp::Query(int32_t id) {
  if (!IsConnected())
    return false;
  netdb::Request request(kQueryId);
  request.String(kHandleId, path_);
  // The query element has no value kind; it carries the path as its text.
  (void)request.Writer().Begin(id, XiResKind::TextOnly);
  request.Writer().SetText(path_);
  // The answer comes back under the same id as the question, so the id selects both. A missing or
  // null value counts as false.
  const XiResNode answer = krlink::ChildWithId(request.Send(), id);
  const XiValue value = answer ? answer->GetValue() : XiValue();
  return value && !value->IsNull() && value.AsBool();
}

bool XiFsServerFileImp::SetReadOnly(bool on) {
  if (!IsConnected())
    return false;
  netdb::Request request(kSetReadOnlyId);
  request.String(kPathId, path_);
  request.Bool(kFlagId, on);
  return netdb::HasChild(request.Send(), netdb::kDoneId);
}

int32_t XiFsServerFileImp::GetSize() {
  if (!IsConnected())
    return 0;
  const XiResNode reply = SendPath(kSizeId, path_);
  if (!reply)
    return 0;
  const XiResNode size = netdb::LastChild(reply, netdb::kDoneId);
  // A reply without the done element gives -1, whereas no connection or no reply at all gives 0.
  return size ? LongOf(size) : -1;
}

bool XiFsServerDirImp::Create() {
  return IsConnected() && netdb::HasChild(SendPath(kCreateDirId, GetPath()), netdb::kDoneId);
}

bool XiFsServerDirImp::Remove() {
  return IsConnected() && netdb::HasChild(SendPath(kRemoveDirId, GetPath()), netdb::kDoneId);
}

void XiFsServerDirImp::ReadEntries() {
  if (!IsConnected())
    return;
  // Clearing comes after the connection check: offline the previous entries stay, but a failed or
  // empty reply leaves the folder with none.
  ClearEntries();
  const XiResNode listing = netdb::LastChild(SendPath(kListId, GetPath()), kListingId);
  const XiBlob block = listing ? listing->GetBinary() : XiBlob();
  if (!block || block->GetSize() <= 0)
    return;
  for (std::unique_ptr<XiFsDirEntry>& entry : ParseListing(block->GetData(), static_cast<size_t>(block->GetSize())))
    AddEntry(std::move(entry));
}

bool XiFsServerDirImp::IsBareName(const XiString& name) {
  const char* text = name.GetText();
  if (name.IsEmpty() || std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0)
    return false;
  // A drive letter would make the name absolute on the client's side.
  return std::strpbrk(text, "/\\") == nullptr && !(name.GetLength() >= 2 && text[1] == ':');
}

std::vector<std::unique_ptr<XiFsDirEntry>> XiFsServerDirImp::ParseListing(const uint8_t* bytes, size_t size) {
  std::vector<std::unique_ptr<XiFsDirEntry>> entries;
  if (size < 4)
    return entries;
  const uint32_t count = qFromLittleEndian<quint32>(bytes);
  size_t offset = 4;
  for (uint32_t index = 0; index < count; ++index) {
    // offset never exceeds size, so the unsigned subtraction cannot wrap. This check also ends the
    // loop when count promises more entries than the block holds.
    if (size - offset < kEntryHead)
      break; // the entry runs past the block
    const uint8_t* entry = bytes + offset;
    const int32_t length = ReadLittle32(entry + 16);
    // The head is known to fit by now, so subtracting it cannot wrap either, and the name is
    // compared with the bytes really left.
    if (length < 0 || static_cast<size_t>(length) > size - offset - kEntryHead)
      break;
    const QByteArray nameBytes(reinterpret_cast<const char*>(entry + kEntryHead), length);
    // Advancing before the name checks lets a rejected name skip just its own entry. A first entry
    // named "a.txt" moves offset from 4 to 4 + 20 + 5 = 29.
    offset += kEntryHead + static_cast<size_t>(length);
    // A NUL would cut the name short into another one.
    if (nameBytes.contains('\0'))
      continue;
    const XiString name(nameBytes);
    if (!IsBareName(name))
      continue;
    const int32_t directory = static_cast<int8_t>(entry[0]);
    const int64_t time = qFromLittleEndian<qint64>(entry + 8);
    entries.push_back(std::make_unique<XiFsDirEntry>(
        name, directory != 0 ? XiFsDirEntry::kDirectoryAttribute : 0, ReadLittle32(entry + 4), time));
  }
  return entries;
}
