// Opening a project: finding the project file among its candidate names,
// reading its top level in either form, checking a binary project's version
// and loading the bitmap list.
#include "resources/project/XiResProject.h"

#include "core/XiErrorGroup.h"
#include "core/XiFileSafety.h"
#include "core/XiPath.h"
#include "core/XiStringTableList.h"
#include "resources/binary/XiResBinaryStream.h"
#include "resources/project/XiResBinaryDirectory.h"
#include "resources/project/XiResBuiltinSchemas.h"
#include "resources/project/XiResDirectory.h"
#include "resources/project/XiResProjectFileStream.h"
#include "resources/project/XiResWaitCursor.h"
#include "resources/text/XiResParse.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiStringTable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string_view>

namespace {

constexpr int32_t kContentError = 101;
constexpr int32_t kFileError = 102;
constexpr int32_t kVersionError = 105;
constexpr int32_t kReadOnlyOrInUse = 111;

// Results of CheckProjectVersion.
constexpr int32_t kOpened = 0;
constexpr int32_t kFailed = 1;
constexpr int32_t kMissing = 2;

constexpr bool kCheckRequired = true;
constexpr bool kReadAsRoot = true;

//! How many entries ahead the index slot of an entry's name is
//! fetched: far enough for memory to answer before the entry is listed.
constexpr size_t kListAhead = 8;

// Top-level descriptor elements.
enum DescriptorElement : int32_t {
  kVersion = 18,
  kScriptDefinition = 23,
  kIncludePath = 24,
  kResource = 25,
  kStringResource = 27,
  kApplicationName = 43,
  kDescription = 46,
};

bool IsBlank(char character) { return character == ' ' || character == '\t'; }

//! True when the name's last component has an extension.
bool HasExtension(const XiString& name) {
  const char* text = name.GetText();
  for (int32_t index = name.GetLength() - 1; index >= 0; --index) {
    if (text[index] == '.')
      return true;
    if (text[index] == '/' || text[index] == '\\')
      return false;
  }
  return false;
}

bool IsEmptyFile(const XiString& path) {
  const QFileInfo file(path.ToQString());
  return file.isFile() && file.size() == 0;
}

//! Whether the file's first bytes are something other than the container's
//! mark: a text descriptor, which no other process takes for itself, so it is
//! read without the container's lock. Opened to be checked it would be taken
//! for this process alone for a moment, and another process opening the same
//! descriptor then would be refused as if it were in use.
bool IsTextCandidate(const XiString& path) {
  QFile file(path.ToQString());
  if (!file.open(QIODevice::ReadOnly))
    return false;
  uint8_t bytes[4] = {};
  if (file.read(reinterpret_cast<char*>(bytes), sizeof bytes) != qint64{sizeof bytes})
    return file.size() > 0;
  return !XiResBinaryDataImp::IsContainerMark(bytes);
}

XiString WithSuffix(const XiString& name, const char* suffix) {
  XiString result = name;
  result.Append(XiString(suffix));
  return result;
}

//! Splits the project file's path into its directory, made absolute and
//! ending in "/", and the bare file name: the files a project names are
//! taken from beside it, whatever the current directory.
void SplitProjectPath(const XiString& path, XiString& directory, XiString& fileName) {
  SplitPath(path, directory, fileName);
  const QString absolute =
      QDir(directory.IsEmpty() ? QString(".") : directory.ToQString()).absolutePath();
  directory = XiString(absolute.endsWith('/') ? absolute : absolute + '/');
}

} // namespace

XiResProjectImp::XiResProjectImp(const XiString& name, const XiError& sink,
                                 const XiString& expectedDefinitionVersion,
                                 const XiString& expectedVersion,
                                 const XiResVariableContext& parentScope, bool writable,
                                 bool allowTextForm, bool schemaMode)
    : XiResProjectImp(sink) {
  scriptDefinitionVersion_ = expectedDefinitionVersion;
  expectedVersion_ = expectedVersion;
  writable_ = writable ? 1 : 0;
  allowTextForm_ = allowTextForm ? 1 : 0;
  schemaMode_ = schemaMode ? 1 : 0;
  if (parentScope.IsSet())
    variables_->SetParent(parentScope);
  ResolveProjectFileName(name);
}

void XiResProjectImp::ResolveProjectFileName(const XiString& name) {
  XiResRunWaitCursorHook();
  int32_t result = kMissing;
  XiString found;
  if (!HasExtension(name)) {
    found = WithSuffix(name, ".krb");
    result = CheckProjectVersion(found);
    if (result == kMissing && allowTextForm_) {
      found = WithSuffix(name, ".krp");
      result = CheckProjectVersion(found);
    }
  }
  if (result == kMissing) {
    found = name;
    result = CheckProjectVersion(found);
  }
  if (result != kMissing) {
    files_.Append(found);
    return;
  }
  if (errorSink_.HasError())
    return;
  XiString text;
  (void)errorSink_->Report(kFileError, GetStringDefault(text, kMessageOpenFailed,
                                                        "Failed to open project: %s.",
                                                        name.GetText()));
}

int32_t XiResProjectImp::CheckProjectVersion(const XiString& fileName) {
  auto* groupImp = new XiErrorGroupImp(0);
  const XiError group(groupImp);
  const XiString path = FindPathIgnoringCase(fileName);
  if (allowTextForm_ && IsTextCandidate(path))
    return OpenTextCandidate(path, *groupImp);
  binaryFile_ = XiResBinaryFile(
      new XiResBinaryFileImp(path, XiResBinaryMode::Existing, group, writable_ != 0));
  if (group.HasError()) {
    const int32_t code = group->GetCode();
    // An empty file is no empty text descriptor but a project file cut short.
    if (code != kReadOnlyOrInUse && allowTextForm_ && !IsEmptyFile(path))
      return OpenTextCandidate(path, *groupImp);
    if (code == kFileError && !allowTextForm_)
      return kMissing;
    (void)group->ReportTo(errorSink_);
    return kFailed;
  }
  // The container reports into the project from now on.
  binaryFile_->SetErrorSink(errorSink_);
  // A text script definition and the include path are found beside the
  // container, as they were when the project was created.
  SplitProjectPath(path, projectDirectory_, fileName_);
  uint32_t root = XiResBinaryDataImp::kNone;
  const bool hasRoot = binaryFile_->GetRootOffset(root) && root != XiResBinaryDataImp::kNone;
  const XiResBinaryBlock chain = hasRoot ? binaryFile_->OpenChain(root) : XiResBinaryBlock();
  if (!ReadBinaryDirectory(chain)) {
    // Read again from the start, as a tree: it reports what the records met.
    const XiResBinaryBlock again = chain ? binaryFile_->OpenChain(root) : XiResBinaryBlock();
    XiResStream stream(new XiResBinaryStreamImp(binaryFile_, again, errorSink_, false, false));
    XiResource reader(new XiResourceImp(stream, XiResBaseProperty(new XiResCompositePropertyImp()),
                                        variables_, errorSink_, this, kCheckRequired, kReadAsRoot));
    while (reader->Next()) {
      if (!ReadProjectProperty(*reader))
        (void)reader->ReportUnexpectedProperty();
    }
  }
  if (!expectedVersion_.IsEmpty() && version_.Compare(expectedVersion_, 0) != 0)
    ReportVersionMismatch(fileName);
  version_ = expectedVersion_;
  LoadBitmapList();
  CheckBinaryForWriting();
  return kOpened;
}

bool XiResProjectImp::ReadBinaryDirectory(const XiResBinaryBlock& chain) {
  // A node hook is to see every node of the descriptor.
  if (!chain || XiResNodeImp::GetNodeHook())
    return false;
  XiResBinaryDirectory directory;
  // Whatever stops the records is told by the tree form, once.
  const XiError probe(new XiErrorGroupImp(0));
  binaryFile_->SetErrorSink(probe);
  const bool read = directory.Read(*chain);
  binaryFile_->SetErrorSink(errorSink_);
  if (!read || probe.HasError())
    return false;
  const XiResBaseProperty rootDefinition(new XiResCompositePropertyImp());
  const XiResErrorReference reference(new XiResBinaryReferenceImp(binaryFile_->GetFileName()));
  XiResPlaceholders placeholders;
  // Room for every entry the descriptor lists, made once.
  const size_t entries = directory.EntryCount();
  resources_.Reserve(static_cast<size_t>(resources_.Count()) + entries);
  // A large index is fetched ahead: an entry's slot is asked for while the
  // entries before it are decoded, so that listing it need not wait for memory.
  const size_t ahead = resources_.IndexOutgrowsCache() ? kListAhead : 0;
  for (size_t entry = 0; entry < std::min(ahead, entries); ++entry)
    resources_.PrefetchSlot(directory.EntryNameHash(entry));
  size_t entry = 0;
  XiResBinaryDirectory::Element element;
  while (directory.NextElement(element)) {
    if (XiResBinaryDirectory::IsEntry(element)) {
      if (entry + ahead < entries && ahead > 0)
        resources_.PrefetchSlot(directory.EntryNameHash(entry + ahead));
      if (ReadDirectoryEntry(directory, element, placeholders, directory.EntryNameHash(entry++)))
        continue;
    } else {
      directory.SkipElement(element);
    }
    if (!ReadDirectoryElement(directory, element, rootDefinition, reference))
      break;
  }
  return true;
}

bool XiResProjectImp::ReadDirectoryEntry(XiResBinaryDirectory& directory,
                                         const XiResBinaryDirectory::Element& element,
                                         XiResPlaceholders& placeholders, uint32_t nameHash) {
  const bool table = element.id == kStringResource;
  XiResBinaryDirectory::EntryReader reader(directory, element);
  ResourceEntry& entry = resources_.Stage(table);
  if (table)
    ReadResourceEntryInto(reader, StringTableSchema(), false, entry, &placeholders);
  else
    ReadResourceEntryInto(reader, schema_, schemaMode_ != 0, entry, &placeholders);
  // An entry that needs a message, and a second resource of a name, are read as a tree.
  if (reader.Refused()) {
    resources_.DropStaged();
    return false;
  }
  return resources_.ListStaged(!table, nameHash);
}

bool XiResProjectImp::ReadDirectoryElement(const XiResBinaryDirectory& directory,
                                           const XiResBinaryDirectory::Element& element,
                                           const XiResBaseProperty& rootDefinition,
                                           const XiResErrorReference& reference) {
  XiResNode sentinel;
  const XiResNode root = directory.BuildTree(element, rootDefinition, reference, sentinel);
  const XiResource reader(new XiResourceImp(root, errorSink_));
  // The walk of the whole descriptor, on this element: it goes on with the
  // next element only when it reaches the sentinel.
  bool more = reader->Next();
  while (more && reader->GetCurrent().Get() != sentinel.Get()) {
    if (!ReadProjectProperty(*reader))
      (void)reader->ReportUnexpectedProperty();
    more = reader->Next();
  }
  return more;
}

int32_t XiResProjectImp::OpenTextCandidate(const XiString& fileName, XiErrorGroupImp& group) {
  group.Clear();
  binaryFile_ = XiResBinaryFile();
  // The descriptor names its files relative to its own directory.
  SplitProjectPath(fileName, projectDirectory_, fileName_);
  const XiError groupSink(&group);
  XiResCharStream file(
      new XiResProjectFileStreamImp(ProjectPath(fileName_), ProjectIncludePath(), groupSink, *this));
  XiResStream parse(new XiResParseImp(file, groupSink, false));
  XiResource reader(new XiResourceImp(parse, ProjectFileSchema(), variables_, errorSink_, this,
                                      kCheckRequired, kReadAsRoot));
  if (group.HasError()) {
    if (group.GetCode() == kFileError)
      return kMissing;
    (void)group.ReportTo(errorSink_);
    return kFailed;
  }
  if (errorSink_.HasError())
    return errorSink_->GetCode() == kFileError ? kMissing : kFailed;
  while (reader->Next()) {
    if (!ReadProjectProperty(*reader))
      (void)reader->ReportUnexpectedProperty();
  }
  version_ = expectedVersion_;
  LoadBitmapList();
  // Writes stopped before they were complete left their temporary files, and
  // a process stopped before its save the files that no descriptor names.
  if (writable_) {
    (void)RemoveStaleTemporaries(projectDirectory_.GetText(), std::string());
    RemoveUnnamedListedFiles();
  }
  return kOpened;
}

void XiResProjectImp::ReportVersionMismatch(const XiString& fileName) {
  // Only a sink that holds errors has anything to move behind the mismatch:
  // replaying an empty sink would report "no error" over the mismatch.
  const XiError earlier(new XiErrorGroupImp(0));
  if (errorSink_.HasError()) {
    (void)errorSink_->ReportTo(earlier);
    errorSink_->Clear();
  }
  XiString text;
  (void)errorSink_->Report(
      kVersionError, GetStringDefault(text, kMessageVersion,
                                      "Project '%s' is version '%s', but expected version '%s'",
                                      fileName.GetText(), version_.GetText(),
                                      expectedVersion_.GetText()));
  (void)earlier->ReportTo(errorSink_);
}

bool XiResProjectImp::ReadProjectProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kVersion: version_ = reader.GetString(); return true;
  case kScriptDefinition:
    scriptDefinition_ = reader.GetString();
    if (!LoadScriptDefinition(scriptDefinition_)) {
      XiString text;
      (void)errorSink_->Report(kContentError,
                               GetStringDefault(text, kMessageNoScriptDefinition,
                                                "Could not find script definition '%s'.",
                                                scriptDefinition_.GetText()));
      reader.SkipRest();
    }
    return true;
  case kIncludePath: ReadIncludePath(reader); return true;
  case kResource: ReadResourceElement(reader); return true;
  case kStringResource:
    resources_.Append(ReadResourceEntry(reader, StringTableSchema(), true, false));
    return true;
  case kApplicationName: applicationName_ = reader.GetString(); return true;
  case kDescription: description_ = reader.GetString(); return true;
  default: return false;
  }
}

void XiResProjectImp::ReadResourceElement(XiResNodeReader& reader) {
  std::unique_ptr<ResourceEntry> entry =
      ReadResourceEntry(reader, schema_, false, schemaMode_ != 0);
  if (resources_.IndexOf(entry->name) < 0) {
    resources_.Append(std::move(entry));
    return;
  }
  XiString text;
  (void)reader.MakeError()->Report(kContentError,
                                   GetString(text, kMessageExists, entry->name.GetText()));
}

void XiResProjectImp::ReadIncludePath(XiResNodeReader& reader) {
  includePath_ = reader.GetString();
  // Every entry counts, also an empty one and the one after the last ";".
  for (const XiString& entry : SplitList(includePath_)) {
    const char* text = entry.GetText();
    int32_t start = 0;
    while (start < entry.GetLength() && IsBlank(text[start]))
      ++start;
    const XiString directory = entry.Mid(start, entry.GetLength() - 1);
    if (directory.IsEmpty() || !IsDirectory(ProjectPath(directory))) {
      XiString message;
      (void)reader.ReportError(GetStringDefault(message, kMessageBadDirectory,
                                                "Invalid directory name '%s'.",
                                                directory.GetText()));
    }
  }
}

bool XiResProjectImp::SetIncludePath(const XiString& path) {
  const XiString forward = ToForwardSlashes(path);
  if (forward.Compare(includePath_, 0) == 0)
    return true;
  if (!CheckDirectoryList(forward))
    return false;
  includePath_ = forward;
  modified_ = 1;
  return true;
}

void XiResProjectImp::AddProjectStringTables() {
  if (XiStringTableList::Catalogue().Count() > 0)
    return;
  for (int32_t index = 0; index < resources_.Count(); ++index) {
    ResourceEntry& entry = resources_.At(index);
    if (!entry.isStringTable)
      return;
    const XiResource table = OpenResourceEntry(entry, false);
    if (table.IsSet())
      addedTables_.push_back(AddStringTable(*table));
  }
}

void XiResProjectImp::LoadBitmapList() {
  if (errorSink_.HasError())
    return;
  // A project without a bitmap list is no error: the lookup reports privately.
  const XiResource list =
      ProbeResource(*this, XiString(kBitmapResourceName), kBitmapListId, errorSink_);
  if (!list.IsSet())
    return;
  constexpr int32_t kBitmap = 41;
  constexpr int32_t kName = 2;
  constexpr int32_t kOffset = 30;
  constexpr int32_t kSize = 42;
  constexpr int32_t kTimestamp = 38;
  while (list->Next()) {
    if (list->GetPropertyId() != kBitmap)
      return;
    auto bitmap = std::make_unique<BitmapEntry>();
    bool named = false;
    while (list->Next()) {
      switch (list->GetPropertyId()) {
      // A bitmap without its name first has nowhere to keep the rest: it is dropped.
      case kName:
        bitmap->name = list->GetString();
        named = true;
        break;
      case kOffset: bitmap->offset = list->GetLong(); break;
      case kSize: bitmap->size = list->GetLong(); break;
      case kTimestamp: bitmap->timestamp = list->GetString(); break;
      default: return;
      }
      if (!named)
        return;
    }
    bitmaps_.push_back(std::move(bitmap));
  }
}
