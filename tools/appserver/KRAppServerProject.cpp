/*
 * Answers one project or package request by looking its names up in the server's options and, for
 * packages, reading the folders on disk. AnswerProjectRequest picks the handler by record id, and
 * the handlers append to the caller's reply without clearing it. Nothing is kept between calls. An
 * unknown resource or package gives an error record, while an unknown bitmap or a file that can't
 * be served is simply absent from the reply.
 */
#include "tools/appserver/KRAppServerProject.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <vector>

namespace krappserver {

namespace {

constexpr int32_t kStringTablesId = 4502;
constexpr int32_t kResourceListId = 4551;
constexpr int32_t kResourceId = 4500;
constexpr int32_t kPackagesId = 4559;
constexpr int32_t kSmallBitmapsId = 4548;
constexpr int32_t kBitmapEntryId = 4549;
constexpr int32_t kDropBitmapId = 4550;
constexpr int32_t kBitmapId = 4501;
constexpr int32_t kPackageId = 4545;
constexpr int32_t kNameId = 4002;
constexpr int32_t kFolderId = 4003;
constexpr int32_t kListId = 4006;
constexpr int32_t kEntryId = 4008;
constexpr int32_t kFileNameId = 4007;
constexpr int32_t kFileContentId = 4009;
// Two ids carry timestamps: this one in the client's requests and in the listings, 3855 where a
// reply gives the server's timestamp of a resource or bitmap.
constexpr int32_t kStampId = 4503;
constexpr int32_t kServerStampId = 3855;
constexpr int32_t kTypeId = 4581;
constexpr int32_t kBytesId = 3452;
constexpr int32_t kServerErrorId = 4711;
// A value of a resource's type field, not a record id like its neighbours.
constexpr int32_t kStringTableType = 1059;
// A string table's elements.
constexpr int32_t kStringId = 14;
constexpr int32_t kStringNumberId = 3;
constexpr int32_t kTextId = 28;

// A missing child and a child with empty text look the same to the callers: both give an empty
// array.
QByteArray TextOf(const Record& record, int32_t id) {
  const Record* child = FindChild(record, id);
  return child ? child->text : QByteArray();
}

// The first match wins, whatever its case. The pointer refers into options.resources and is good
// only while that vector is unchanged.
const KRAppServerResource* FindResource(const KRAppServerOptions& options, const QByteArray& name) {
  for (const KRAppServerResource& resource : options.resources) {
    if (resource.name.compare(name, Qt::CaseInsensitive) == 0)
      return &resource;
  }
  return nullptr;
}

// Unlike resource names, bitmap names must match in case too. AnswerSmallBitmaps compares the same
// way in its second pass; if the two differed, one bitmap could be both dropped and sent.
const KRAppServerBitmap* FindBitmap(const KRAppServerOptions& options, const QByteArray& name) {
  for (const KRAppServerBitmap& bitmap : options.bitmaps) {
    if (bitmap.name == name)
      return &bitmap;
  }
  return nullptr;
}

void AnswerResource(const Record& request, const KRAppServerOptions& options, std::vector<Record>& reply) {
  const KRAppServerResource* resource = FindResource(options, TextOf(request, kNameId));
  if (!resource) {
    reply.push_back(TextRecord(kServerErrorId, "Unknown resource '" + TextOf(request, kNameId) + "'"));
    return;
  }
  // Timestamp and type go out before the comparison, so a client with a current copy still gets
  // these two records.
  reply.push_back(TextRecord(kServerStampId, resource->timestamp));
  reply.push_back(LongRecord(kTypeId, resource->type));
  // Equality decides, not age: a client timestamp later than the server's still brings the
  // content.
  if (TextOf(request, kStampId) == resource->timestamp)
    return; // the client's copy is current
  // Prepared content records take precedence over text and strings, whatever the type.
  if (!resource->content.empty()) {
    reply.insert(reply.end(), resource->content.begin(), resource->content.end());
    return;
  }
  if (resource->type != kStringTableType) {
    reply.push_back(TextRecord(kTextId, resource->text));
    return;
  }
  // A table without strings adds nothing, leaving just the timestamp and type.
  for (const auto& [number, text] : resource->strings)
    reply.push_back(CompositeRecord(kStringId, {ShortRecord(kStringNumberId, number), TextRecord(kTextId, text)}));
}

// Works in two passes: drops for what the client holds, then entries for what the server has. If
// the client holds A and B, and the server has A with another timestamp and C, the reply is a drop
// of B, then A and C in full.
void AnswerSmallBitmaps(const Record& request, const KRAppServerOptions& options, std::vector<Record>& reply) {
  std::vector<QByteArray> held;
  for (const Record& cached : request.children) {
    if (cached.id != kBitmapEntryId)
      continue;
    const QByteArray name = TextOf(cached, kNameId);
    held.push_back(name);
    if (!FindBitmap(options, name))
      reply.push_back(TextRecord(kDropBitmapId, name));
  }
  for (const KRAppServerBitmap& bitmap : options.bitmaps) {
    bool current = false;
    // The loop runs to the end, so if the client lists a name twice, its last entry decides.
    for (const Record& cached : request.children) {
      if (cached.id == kBitmapEntryId && TextOf(cached, kNameId) == bitmap.name)
        current = TextOf(cached, kStampId) == bitmap.timestamp;
    }
    if (current)
      continue;
    reply.push_back(CompositeRecord(kBitmapEntryId, {TextRecord(kNameId, bitmap.name),
                                                     TextRecord(kServerStampId, bitmap.timestamp),
                                                     BinaryRecord(kBytesId, bitmap.bytes)}));
  }
}

//! Whether the name a client asks for names a file of the package: steps
//! separated by '/', none empty or hidden (which covers "." and "..").
bool IsPackageFileName(const QByteArray& name) {
  if (name.isEmpty() || name.contains('\\'))
    return false;
  // split keeps empty parts, so "/a", "a/" and "a//b" each yield an empty step and are refused, as
  // is "a/../b"; "a/b.txt" passes. The leading slash matters because QDir::filePath returns an
  // absolute path unchanged.
  for (const QByteArray& step : name.split('/')) {
    if (step.isEmpty() || step.startsWith('.'))
      return false;
  }
  return true;
}

//! The package's files, then those of its subfolders, each folder's by name; hidden ones left out.
std::vector<QFileInfo> PackageFiles(const QDir& folder) {
  QFileInfoList found = folder.entryInfoList(QDir::Files, QDir::Name);
  std::vector<QFileInfo> files(found.begin(), found.end());
  // Without NoDotAndDotDot the recursion would enter the folder itself and its parent again and
  // not end.
  for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name)) {
    const std::vector<QFileInfo> inner = PackageFiles(QDir(entry.filePath()));
    files.insert(files.end(), inner.begin(), inner.end());
  }
  return files;
}

void AnswerPackage(const Record& request, const KRAppServerOptions& options, std::vector<Record>& reply) {
  const QByteArray package = TextOf(request, kNameId);
  std::vector<QByteArray> wanted;
  for (const Record& child : request.children) {
    if (child.id == kFileNameId)
      wanted.push_back(child.text);
  }
  // The name comes from the peer: it may name a folder of the project folder, nothing else.
  const QDir folder(QDir(options.projectFolder).filePath(QString::fromLatin1(package)));
  // An empty name has to be refused here, since it would resolve to the project folder itself.
  if (package.isEmpty() || package.startsWith('.') || package.contains('/') || !folder.exists()) {
    reply.push_back(TextRecord(kServerErrorId, "Unknown package '" + package + "'"));
    return;
  }
  // The list is sent even when it stays empty, so a package without files differs from an unknown
  // one.
  Record list = CompositeRecord(kListId);
  if (wanted.empty()) {
    for (const QFileInfo& file : PackageFiles(folder)) {
      // Names are relative to the package and use '/', the form in which the client asks for
      // contents.
      const QByteArray name = folder.relativeFilePath(file.filePath()).toLatin1();
      list.children.push_back(
          CompositeRecord(kEntryId, {TextRecord(kFileNameId, name),
                                     LongRecord(kStampId, static_cast<int32_t>(file.lastModified().toSecsSinceEpoch()))}));
    }
    // Stamped with the present time, so its timestamp changes between listings made in different
    // seconds.
    if (!options.extraPackageFile.isEmpty())
      list.children.push_back(
          CompositeRecord(kEntryId, {TextRecord(kFileNameId, options.extraPackageFile),
                                     LongRecord(kStampId, static_cast<int32_t>(QDateTime::currentSecsSinceEpoch()))}));
  } else {
    for (const QByteArray& name : wanted) {
      QByteArray content;
      // Compared before the name check and the disk, so this file is served even if its name would
      // be refused or a real file has the same name.
      if (name == options.extraPackageFile) {
        content = "injected";
      } else {
        if (!IsPackageFileName(name))
          continue;
        QFile file(folder.filePath(QString::fromLatin1(name)));
        // A file that can't be opened is left out without an error; the others asked for still
        // arrive.
        if (!file.open(QIODevice::ReadOnly))
          continue;
        content = file.readAll();
      }
      list.children.push_back(
          CompositeRecord(kEntryId, {TextRecord(kFileNameId, name), BinaryRecord(kFileContentId, content)}));
    }
    // Added to content replies but not to listings, so the client receives a name it did not
    // request.
    if (!options.unaskedPackageFile.isEmpty())
      list.children.push_back(CompositeRecord(
          kEntryId, {TextRecord(kFileNameId, options.unaskedPackageFile), BinaryRecord(kFileContentId, "unasked")}));
  }
  reply.push_back(std::move(list));
}

} // namespace

// True means the request was handled, even if nothing was appended; false leaves reply untouched.
bool AnswerProjectRequest(const Record& request, const KRAppServerOptions& options, std::vector<Record>& reply) {
  switch (request.id) {
  case kStringTablesId:
    for (const KRAppServerResource& resource : options.resources) {
      if (resource.type == kStringTableType)
        reply.push_back(TextRecord(kNameId, resource.name, 2));
    }
    return true;
  case kResourceListId:
    for (const KRAppServerResource& resource : options.resources) {
      reply.push_back(TextRecord(kNameId, resource.name, 2));
      reply.push_back(TextRecord(kStampId, resource.timestamp));
    }
    return true;
  case kResourceId: AnswerResource(request, options, reply); return true;
  case kPackagesId: {
    Record list = CompositeRecord(kListId);
    for (const auto& [name, folder] : options.packages) {
      list.children.push_back(TextRecord(kNameId, name, 2));
      list.children.push_back(TextRecord(kFolderId, folder));
    }
    reply.push_back(std::move(list));
    return true;
  }
  case kSmallBitmapsId: AnswerSmallBitmaps(request, options, reply); return true;
  case kBitmapId:
    if (const KRAppServerBitmap* bitmap = FindBitmap(options, TextOf(request, kNameId))) {
      reply.push_back(BinaryRecord(kBytesId, bitmap->bytes));
      reply.push_back(TextRecord(kServerStampId, bitmap->timestamp));
    }
    return true;
  case kPackageId: AnswerPackage(request, options, reply); return true;
  default: return false;
  }
}

} // namespace krappserver
