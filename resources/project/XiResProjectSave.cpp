// Changing and saving a project: adding, writing, removing and renaming
// resources, and writing the bitmap list and the descriptor back.
//
// In the binary form a write never touches what it replaces until the new
// data is complete: a resource's (or the descriptor's) new chain is written
// and closed first, then the entry (or the container's root) is switched to
// it. A replaced resource chain is still named by the descriptor on the disk,
// so it is freed only once Save has stored a descriptor without it (the
// container holds it back until then). A failed write frees the partial new
// chain and leaves the old data in place. Text files are written through a
// temporary file that replaces the old one only when it is complete.
#include "resources/project/XiResProject.h"

#include "core/XiDateTime.h"
#include "core/XiErrorGroup.h"
#include "core/XiPath.h"
#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "resources/project/XiResBuiltinSchemas.h"
#include "resources/binary/XiResOutputBinary.h"
#include "resources/text/XiResOutputText.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cstdio>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int32_t kContentError = 101;
constexpr int32_t kMissingError = 103;
constexpr int32_t kNotWritable = 104;
constexpr int32_t kDeleteError = 108;
//! Beside the descriptor: the resource files it may not name yet.
constexpr const char* kUnsavedListSuffix = ".unsaved";

//! The path, absolute and without "." or ".." steps, to compare paths by.
std::string Comparable(const XiString& path) {
  return QDir::cleanPath(QFileInfo(path.ToQString()).absoluteFilePath()).toStdString();
}

//! Writes the lines, each closed by a line break, to the file and syncs it; appended, or
//! in place of what it held. A line cut short by a stop has no break and is not taken.
bool WriteLines(const std::string& path, const std::vector<std::string>& lines, bool append) {
  const int file = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (append ? O_APPEND : O_TRUNC), 0600);
  if (file < 0)
    return false;
  std::string text;
  for (const std::string& line : lines)
    text += line + '\n';
  const bool written = ::write(file, text.data(), text.size()) == static_cast<ssize_t>(text.size()) &&
                       ::fsync(file) == 0;
  return ::close(file) == 0 && written;
}

//! The complete lines of the file; none when it is missing.
std::vector<std::string> ReadLines(const XiString& path) {
  QFile file(path.ToQString());
  std::vector<std::string> lines;
  if (!file.open(QIODevice::ReadOnly))
    return lines;
  const QByteArray text = file.readAll();
  qsizetype start = 0;
  for (qsizetype end = text.indexOf('\n'); end >= 0; end = text.indexOf('\n', start)) {
    if (end > start)
      lines.push_back(text.mid(start, end - start).toStdString());
    start = end + 1;
  }
  return lines;
}

// Descriptor elements.
enum DescriptorElement : int32_t {
  kResourceType = 1,
  kName = 2,
  kVersion = 18,
  kScriptDefinition = 23,
  kIncludePath = 24,
  kResource = 25,
  kFileName = 26,
  kStringResource = 27,
  kOffset = 30,
  kPropertyId = 34,
  kTimestamp = 38,
  kApplicationName = 43,
  kDescription = 46,
  kComment = 46,
  kResultType = 47,
  kGeneratedBy = 48,
};

// Bitmap list elements.
constexpr int32_t kBitmap = 41;
constexpr int32_t kBitmapSize = 42;

void AddText(XiResNodeWriter& writer, int32_t id, const XiString& text) {
  if (writer.BeginById(id))
    (void)writer.AddValue(XiValue::InitFromString(text));
}

void AddLong(XiResNodeWriter& writer, int32_t id, int32_t number) {
  if (writer.BeginById(id))
    (void)writer.AddValue(XiValue::InitFromLong(number));
}

void AddBitmapElement(XiResNodeWriter& writer, int32_t id, XiResKind kind, const XiValue& value) {
  if (writer.Begin(id, kind))
    (void)writer.AddValue(value);
}

} // namespace

bool XiResProjectImp::CheckWritable() const {
  if (writable_)
    return true;
  refusedChanges_ = true;
  ReportMessage(kNotWritable, kMessageNotWritable, qualifierName_);
  return false;
}

void XiResProjectImp::InsertEntry(std::unique_ptr<ResourceEntry> entry) {
  if (!entry->isStringTable) {
    resources_.Append(std::move(entry));
    return;
  }
  int32_t index = 0;
  while (index < resources_.Count() && resources_.At(index).isStringTable)
    ++index;
  resources_.Insert(index, std::move(entry));
}

bool XiResProjectImp::AddResource(const XiString& name, const XiString& fileName,
                                  const XiString& typeName, bool isStringTable,
                                  const XiString& generatedBy, const XiString& directory) {
  if (!CheckWritable())
    return false;
  if (resources_.IndexOf(name) >= 0) {
    ReportMessage(kMissingError, kMessageExists, name);
    return false;
  }
  // String tables are typed by the string-table schema, not by the project's.
  XiResBaseProperty definition = isStringTable
                                     ? StringTableSchema()->FindChild(typeName, nullptr)
                                     : schema_->FindChild(typeName, nullptr);
  if (!definition.IsSet()) {
    if (!binaryFile_.IsSet()) {
      ReportMessage(kMissingError, kMessageNoDefinition, typeName);
      return false;
    }
    definition = XiResBaseProperty(new XiResCompositePropertyImp());
  }
  const XiString forwardName = ToForwardSlashes(fileName);
  auto entry =
      std::make_unique<ResourceEntry>(name, forwardName, definition, isStringTable, generatedBy);
  entry->directory = ToForwardSlashes(directory);
  const int32_t length = entry->directory.GetLength();
  if (length > 0 && entry->directory.GetText()[length - 1] != '/')
    entry->directory.AppendChar('/');
  entry->descriptorFileName = forwardName;
  KeepFile(entry->directory + forwardName);
  InsertEntry(std::move(entry));
  modified_ = 1;
  return true;
}

bool XiResProjectImp::AddResourceById(const XiString& name, const XiString& fileName,
                                      int32_t propertyId, bool isStringTable,
                                      const XiString& comment, const XiString& resultType) {
  if (!CheckWritable())
    return false;
  if (resources_.IndexOf(name) >= 0) {
    ReportMessage(kMissingError, kMessageExists, name);
    return false;
  }
  auto entry = std::make_unique<ResourceEntry>(
      name, fileName, XiResBaseProperty(new XiResCompositePropertyImp(XiString(), propertyId)),
      isStringTable, XiString());
  KeepFile(fileName);
  entry->comment = comment;
  entry->resultType = resultType;
  InsertEntry(std::move(entry));
  modified_ = 1;
  return true;
}

bool XiResProjectImp::WriteChain(const XiResNode& root, XiResBinaryBlock& chain) {
  chain = binaryFile_->NewChain();
  const XiResOutputBinary writer(new XiResOutputBinaryImp(chain, errorSink_));
  const bool written = root->Write(writer, false, false);
  const bool closed = chain->Close();
  if (written && closed)
    return true;
  if (chain->GetFirstBlock() != XiResBinaryDataImp::kNone)
    binaryFile_->DropChain(chain->GetFirstBlock());
  return false;
}

bool XiResProjectImp::WriteTextFile(const XiString& path, const XiResNode& root, bool byNumber) {
  auto* text = new XiResOutputTextImp(path, errorSink_, XiResOutputTextImp::kCreate);
  const XiResOutput writer(text);
  // Finish runs even after a failed write: it then keeps the old file.
  const bool written = text->IsOpen() && root->Write(writer, false, byNumber);
  return text->Finish() && written;
}

bool XiResProjectImp::WriteResource(const XiString& name, const XiResNode& root,
                                    const XiString& timestamp, bool byNumber) {
  // A project opened read-only, or refused for writing because its file is
  // damaged, keeps every byte of it.
  if (!CheckWritable())
    return false;
  ResourceEntry* entry = resources_.Find(name);
  if (!entry) {
    ReportMessage(kMissingError, kMessageNotFound, name);
    return false;
  }
  if (!binaryFile_.IsSet()) {
    if (!entry->definition.IsSet())
      return false;
    XiString path = entry->directory;
    path.Append(entry->fileName);
    KeepFile(path);
    const XiString file = ProjectPath(path);
    // A file this write makes is listed before it exists; one that was there is not the project's to remove.
    if (!QFileInfo::exists(file.ToQString()))
      ListUnsavedFile(file);
    return WriteTextFile(file, root, byNumber);
  }
  XiResBinaryBlock chain;
  if (!WriteChain(root, chain))
    return false;
  const int32_t old = entry->offset;
  const uint32_t first = chain->GetFirstBlock();
  entry->offset = first == XiResBinaryDataImp::kNone ? -1 : static_cast<int32_t>(first);
  entry->timestamp = timestamp;
  // The descriptor must point at the new chain before the old one is reused.
  modified_ = 1;
  if (old != -1)
    (void)binaryFile_->FreeChainLater(static_cast<uint32_t>(old)); // a damaged old chain is only lost
  return true;
}

bool XiResProjectImp::RemoveResource(const XiString& name, int32_t deleteFile) {
  if (!CheckWritable())
    return false;
  const int32_t index = resources_.IndexOf(name);
  if (index < 0) {
    ReportMessage(kMissingError, kMessageNotFound, name);
    return false;
  }
  const ResourceEntry& entry = resources_.At(index);
  // The stored descriptor still names the file: it is deleted once a
  // descriptor without it is saved, so that a process stopped before that
  // leaves the project whole.
  if (!binaryFile_.IsSet() && !entry.fileName.IsEmpty()) {
    const XiString file = ProjectPath(entry.directory + entry.fileName);
    if (deleteFile == 1) {
      pendingDeletions_.push_back({file, entry.fileName});
      ListUnsavedFile(file);
    } else {
      UnlistUnsavedFile(file);
    }
  }
  if (binaryFile_.IsSet() && entry.offset != -1)
    (void)binaryFile_->FreeChainLater(static_cast<uint32_t>(entry.offset)); // reported there
  resources_.RemoveAt(index);
  modified_ = 1;
  return true;
}

void XiResProjectImp::KeepFile(const XiString& name) {
  if (name.IsEmpty())
    return;
  const XiString path = ProjectPath(name);
  std::erase_if(pendingDeletions_, [&path](const PendingDeletion& pending) {
    return pending.path.Compare(path, 0) == 0;
  });
}

XiString XiResProjectImp::UnsavedListPath() const {
  XiString path = ProjectPath(fileName_);
  path.Append(XiString(kUnsavedListSuffix));
  return path;
}

void XiResProjectImp::ListUnsavedFile(const XiString& path) {
  const std::string file = Comparable(path);
  if (std::find(unsavedFiles_.begin(), unsavedFiles_.end(), file) != unsavedFiles_.end())
    return;
  unsavedFiles_.push_back(file);
  // Unlisted, the file would only stay behind after a stop: the write goes on.
  (void)WriteLines(UnsavedListPath().GetText(), {file}, true);
}

void XiResProjectImp::UnlistUnsavedFile(const XiString& path) {
  const auto listed = std::find(unsavedFiles_.begin(), unsavedFiles_.end(), Comparable(path));
  if (listed == unsavedFiles_.end())
    return;
  unsavedFiles_.erase(listed);
  (void)WriteLines(UnsavedListPath().GetText(), unsavedFiles_, false);
}

bool XiResProjectImp::NamesFile(const XiString& path) const {
  const std::string file = Comparable(path);
  for (int32_t index = 0; index < resources_.Count(); ++index) {
    const ResourceEntry& entry = resources_.At(index);
    if (!entry.fileName.IsEmpty() && Comparable(ProjectPath(entry.directory + entry.fileName)) == file)
      return true;
  }
  return false;
}

void XiResProjectImp::RemoveUnnamedListedFiles() {
  const XiString list = UnsavedListPath();
  const std::string descriptor = Comparable(ProjectPath(fileName_));
  for (const std::string& file : ReadLines(list)) {
    if (file != descriptor && !NamesFile(XiString(file.c_str())))
      (void)std::remove(file.c_str()); // one removed before, by the save that dropped it, is gone already
  }
  (void)std::remove(list.GetText());
  unsavedFiles_.clear();
}

void XiResProjectImp::DeletePendingFiles() {
  std::vector<PendingDeletion> pending;
  pending.swap(pendingDeletions_);
  for (const PendingDeletion& file : pending) {
    if (std::remove(file.path.GetText()) != 0)
      ReportMessage(kDeleteError, kMessageCannotDelete, file.fileName);
  }
}

bool XiResProjectImp::RenameResource(const XiString& name, const XiString& newName) {
  const int32_t index = resources_.IndexOf(name);
  if (index < 0)
    return false;
  resources_.Rename(index, newName);
  return true;
}

// ---------------------------------------------------------------- saving

bool XiResProjectImp::Save() {
  // A change that was refused is stored by no save: the save says so.
  if (refusedChanges_ && !writable_)
    return CheckWritable();
  if (!modified_)
    return true;
  if (!CheckWritable())
    return false;
  const bool bitmapsSaved = !contentModified_ || SaveBitmapList();
  if (!SaveDescriptor(BuildDescriptor()))
    return false;
  // A bitmap list that could not be written keeps the project modified, so
  // that the next save writes it again.
  modified_ = bitmapsSaved ? 0 : 1;
  return bitmapsSaved;
}

bool XiResProjectImp::SaveBitmapList() {
  XiResNodeWriter writer(XiResBaseProperty(new XiResCompositePropertyImp()));
  for (const auto& bitmap : bitmaps_) {
    (void)writer.Begin(kBitmap, XiResKind::Composite);
    AddBitmapElement(writer, kName, XiResKind::String, XiValue::InitFromString(bitmap->name));
    AddBitmapElement(writer, kOffset, XiResKind::Long, XiValue::InitFromLong(bitmap->offset));
    AddBitmapElement(writer, kBitmapSize, XiResKind::Long, XiValue::InitFromLong(bitmap->size));
    AddBitmapElement(writer, kTimestamp, XiResKind::String,
                     XiValue::InitFromString(bitmap->timestamp));
    (void)writer.End(kBitmap);
  }
  const XiString name(kBitmapResourceName);
  if (resources_.IndexOf(name) < 0 &&
      !AddResourceById(name, XiString(), kBitmapListId, false, XiString(), XiString()))
    return false;
  const XiString now = XiDateTime::InitNowOrZero(1)->ToCompactText();
  if (!WriteResource(name, writer.GetRoot(), now, false))
    return false;
  contentModified_ = 0;
  return true;
}

void XiResProjectImp::AddDescriptorEntry(XiResNodeWriter& writer, const ResourceEntry& entry,
                                         bool asStringTable) const {
  const int32_t element = asStringTable ? kStringResource : kResource;
  (void)writer.BeginById(element);
  AddText(writer, kName, entry.name);
  if (!binaryFile_.IsSet()) {
    if (asStringTable) {
      AddText(writer, kFileName, entry.fileName);
    } else if (!entry.descriptorFileName.IsEmpty()) {
      AddText(writer, kFileName, entry.descriptorFileName);
    } else {
      XiString path = entry.directory;
      path.Append(entry.fileName);
      AddText(writer, kFileName, path);
    }
    if (entry.definition.IsSet())
      AddText(writer, kResourceType, entry.definition->GetName());
    if (!asStringTable && !entry.generatedBy.IsEmpty())
      AddText(writer, kGeneratedBy, entry.generatedBy);
  } else {
    if (entry.definition.IsSet())
      AddLong(writer, kPropertyId, entry.definition->GetId());
    AddLong(writer, kOffset, entry.offset);
    AddText(writer, kTimestamp, entry.timestamp);
    if (!asStringTable && !entry.comment.IsEmpty())
      AddText(writer, kComment, entry.comment);
    if (!asStringTable && !entry.resultType.IsEmpty())
      AddText(writer, kResultType, entry.resultType);
  }
  (void)writer.End(element);
}

XiResNode XiResProjectImp::BuildDescriptor() const {
  XiResNodeWriter writer(ProjectFileSchema());
  if (!includePath_.IsEmpty())
    AddText(writer, kIncludePath, includePath_);
  if (!description_.IsEmpty())
    AddText(writer, kDescription, description_);
  int32_t index = 0;
  for (; index < resources_.Count() && resources_.At(index).isStringTable; ++index)
    AddDescriptorEntry(writer, resources_.At(index), true);
  AddText(writer, kScriptDefinition, scriptDefinition_);
  if (!version_.IsEmpty())
    AddText(writer, kVersion, version_);
  if (!applicationName_.IsEmpty())
    AddText(writer, kApplicationName, applicationName_);
  // A string table after the first other resource is written as a resource.
  for (; index < resources_.Count(); ++index)
    AddDescriptorEntry(writer, resources_.At(index), false);
  return writer.GetRoot();
}

bool XiResProjectImp::SaveDescriptor(const XiResNode& descriptor) {
  if (!binaryFile_.IsSet()) {
    const XiString path = ProjectPath(fileName_);
    if (!WriteTextFile(path, descriptor, false))
      return false;
    files_.RemoveAll();
    files_.Append(path);
    DeletePendingFiles();
    RemoveUnnamedListedFiles();
    return true;
  }
  XiResBinaryBlock chain;
  if (!WriteChain(descriptor, chain))
    return false;
  uint32_t old = XiResBinaryDataImp::kNone;
  if (!binaryFile_->GetRootOffset(old))
    return false; // the new chain stays unused, which loses nothing
  // The old descriptor joins the chains it named: they are freed together
  // once the root names the new one.
  if (old != XiResBinaryDataImp::kNone)
    (void)binaryFile_->FreeChainLater(old);
  // A failure leaves the root where it was or on the new chain, both whole.
  return binaryFile_->SetRootOffset(*chain);
}

void XiResProjectImp::CheckBinaryForWriting() {
  if (!binaryFile_.IsSet() || !writable_ || !binaryFile_->IsOpen())
    return;
  const std::vector<uint32_t> chains = StoredChains();
  if (binaryFile_->IsSound(chains)) {
    ReclaimUnusedBlocks(chains);
    return;
  }
  XiString message;
  const XiString name = binaryFile_->GetFileName();
  uint32_t kept = 0;
  const XiError group(new XiErrorGroupImp(0));
  binaryFile_->SetErrorSink(group);
  const bool repaired = binaryFile_->RepairFreeList(chains, kept) && binaryFile_->IsSound(chains);
  binaryFile_->SetErrorSink(errorSink_);
  if (repaired) {
    // The project opens as asked; the log says what was changed.
    message.Format("The free list of binary resource %s overlapped stored data and was cut "
                   "after %u blocks; the blocks cut off stay unused.",
                   name.GetText(), kept);
    const XiError log = XiErrorImp::GetGlobalSink();
    if (log.IsSet())
      (void)log->Report(kContentError, message);
    ReclaimUnusedBlocks(chains);
    return;
  }
  writable_ = 0;
  message.Format("Binary resource %s is damaged: its stored chains overlap or lie outside the "
                 "file, so it cannot be opened for writing.",
                 name.GetText());
  (void)errorSink_->Report(kContentError, message);
}

void XiResProjectImp::ReclaimUnusedBlocks(const std::vector<uint32_t>& chains) {
  // Space that nothing names is only taken back: a failure to write the
  // free list keeps the project as it is, and the failure is not its own.
  const XiError quiet(new XiErrorImp());
  binaryFile_->SetErrorSink(quiet);
  (void)binaryFile_->ReclaimUnused(chains);
  binaryFile_->SetErrorSink(errorSink_);
}
