#include "resources/project/XiResProject.h"

#include "core/XiErrorGroup.h"
#include "core/XiDateTime.h"
#include "core/XiPath.h"
#include "core/XiStringTableList.h"
#include "resources/binary/XiResBinaryStream.h"
#include "resources/project/XiResBuiltinSchemas.h"
#include "resources/project/XiStringTable.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"
#include "resources/nodes/XiResource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

XI_DEFINE_IDENTITY(XiResProjectImp)

namespace {

// Codes of the project's reports.
constexpr int32_t kContentError = 101;
constexpr int32_t kFileError = 102;
constexpr int32_t kMissingError = 103;

// The longest lookup name a qualified name gives.
constexpr int32_t kMaxLookupName = 999;

// The create flag that asks the creating constructor for a binary container.
constexpr int32_t kCreateContainer = 1;

// Arguments of the reading constructor for a project's resources: resources
// are checked for required children and read as roots.
constexpr bool kCheckRequired = true;
constexpr bool kReadAsRoot = true;
//! The property id of the string-table schema's table definition ("Strings").
constexpr int32_t kStringTableId = 0;

XiResReadHook resourceReadHook = nullptr;
bool defaultReaderOption = false;

bool IsSeparator(char character) { return character == '/' || character == '\\'; }

// Restores the process-wide node-creation hook when a read ends, whichever
// way it ends.
class NodeHookScope {
public:
  explicit NodeHookScope(XiResNodeHook hook) : saved_(XiResNodeImp::GetNodeHook()) {
    XiResNodeImp::SetNodeHook(hook);
  }
  ~NodeHookScope() { XiResNodeImp::SetNodeHook(saved_); }
  NodeHookScope(const NodeHookScope&) = delete;
  NodeHookScope& operator=(const NodeHookScope&) = delete;

private:
  XiResNodeHook saved_;
};

} // namespace

void SetResourceReadHook(XiResReadHook hook) { resourceReadHook = hook; }

XiResReadHook GetResourceReadHook() { return resourceReadHook; }

void SetDefaultReaderOption(bool flag) { defaultReaderOption = flag; }

XiResource ProbeResource(XiResProjectImp& project, const XiString& name, int32_t typeId,
                         const XiError& sink) {
  // A missing resource is no report at all: every report also reaches the log.
  if (project.IndexOfResource(XiResProjectImp::LookupName(name)) < 0)
    return XiResource();
  const XiError saved = project.GetErrorSink();
  const XiError probe(new XiErrorGroupImp(0));
  project.SetErrorSink(probe);
  XiResource resource = project.GetResource(name, typeId, XiString(), false);
  project.SetErrorSink(saved);
  if (resource.IsSet())
    (void)probe->ReportTo(sink); // what reading the resource met still counts
  return resource;
}

// ---------------------------------------------------------------- construction

XiResProjectImp::XiResProjectImp(const XiError& sink)
    : errorSink_(sink), schema_(new XiResCompositePropertyImp()),
      variables_(new XiResVariableContextImp()), readerOption_(defaultReaderOption ? 1 : 0) {}

XiResProjectImp::XiResProjectImp(const XiString& path, const XiError& sink,
                                 const XiString& includePath, const XiString& scriptDefinition,
                                 const XiString& scriptDefinitionVersion, const XiString& version)
    : XiResProjectImp(sink) {
  scriptDefinitionVersion_ = scriptDefinitionVersion;
  version_ = version;
  includePath_ = includePath;
  scriptDefinition_ = scriptDefinition;
  modified_ = 1;
  allowTextForm_ = 1;
  writable_ = 1;
  SplitPath(ToForwardSlashes(path), projectDirectory_, fileName_);
  files_.Append(path);
}

XiResProjectImp::XiResProjectImp(const XiString& path, const XiError& sink,
                                 const XiString& includePath, const XiString& scriptDefinition,
                                 const XiString& scriptDefinitionVersion, const XiString& version,
                                 int32_t createFlag)
    : XiResProjectImp(path, sink, includePath, scriptDefinition, scriptDefinitionVersion,
                      version) {
  if (!CreateProjectDirectory())
    return;
  includePath_ = ToForwardSlashes(includePath_);
  if (!CheckDirectoryList(includePath_)) {
    ReportMessage(kFileError, kMessageBadIncludePath, includePath_);
    includePath_ = XiString();
  }
  (void)LoadScriptDefinition(scriptDefinition_);
  if (createFlag == kCreateContainer)
    binaryFile_ = XiResBinaryFile(new XiResBinaryFileImp(ProjectPath(fileName_),
                                                         XiResBinaryMode::Create, errorSink_,
                                                         writable_ != 0));
}

XiResProjectImp::~XiResProjectImp() {
  // A project that may not be written has nothing to save.
  if (modified_ && writable_ && !errorSink_.HasError())
    (void)Save(); // a failure stays in the sink; a destructor has no one else to tell
  ReleaseStringTables();
}

void XiResProjectImp::ReleaseStringTables() {
  // A binary project's tables read through its container, which would keep
  // the file and its share mode after the project is gone; a text project's
  // tables read plain files, and go on reading them again.
  if (!binaryFile_.IsSet())
    return;
  const XiStringTableList& catalogue = XiStringTableList::Catalogue();
  for (XiStringTable* table : addedTables_) {
    if (catalogue.Contains(table))
      table->Detach();
  }
  addedTables_.clear();
}

void XiResProjectImp::SetDescription(const XiString& description) {
  description_ = description;
  modified_ = 1;
}

bool XiResProjectImp::CreateProjectDirectory() {
  if (projectDirectory_.IsEmpty() || IsDirectory(projectDirectory_))
    return true;
  const char* text = projectDirectory_.GetText();
  const int32_t length = projectDirectory_.GetLength();
  for (int32_t end = 0; end < length;) {
    ++end;
    while (end < length && !IsSeparator(text[end - 1]))
      ++end;
    const XiString part = projectDirectory_.Mid(0, end - 1);
    if (IsDirectory(part))
      continue;
    if (::mkdir(part.GetText(), 0777) != 0 && errno != EEXIST) {
      ReportMessage(kFileError, kMessageNoDirectory, projectDirectory_);
      projectDirectory_ = XiString();
      return false;
    }
  }
  return true;
}

bool XiResProjectImp::CheckDirectoryList(const XiString& list) const {
  if (list.IsEmpty())
    return true;
  // An empty entry names no directory that could be made current.
  for (const XiString& entry : SplitList(list)) {
    if (entry.IsEmpty() || !IsDirectory(ProjectPath(entry)))
      return false;
  }
  return true;
}

XiString XiResProjectImp::ProjectIncludePath() const {
  // Built again only when the include path or the project directory changed
  // since the last text resource was opened.
  if (searchPathBuilt_ && searchPathOf_.first.Compare(includePath_, 0) == 0 &&
      searchPathOf_.second.Compare(projectDirectory_, 0) == 0)
    return searchPath_;
  searchPathOf_ = {includePath_, projectDirectory_};
  searchPathBuilt_ = true;
  searchPath_ = includePath_;
  if (projectDirectory_.IsEmpty())
    return searchPath_;
  // Includes are looked up where a current project directory would find them:
  // the project directory first, then the include directories relative to it.
  searchPath_ = projectDirectory_;
  for (const XiString& entry : SplitList(includePath_)) {
    if (entry.IsEmpty())
      continue;
    searchPath_.AppendChar(';');
    searchPath_.Append(ProjectPath(entry));
  }
  return searchPath_;
}

XiString XiResProjectImp::ProjectPath(const XiString& name) const {
  if (projectDirectory_.IsEmpty() || IsSeparator(*name.GetText()))
    return name;
  XiString path = projectDirectory_;
  path.Append(name);
  return path;
}

void XiResProjectImp::ReportMessage(int32_t code, int32_t message, const XiString& argument) const {
  XiString text;
  (void)errorSink_->Report(code, GetString(text, message, argument.GetText()));
}

// ---------------------------------------------------------------- finding resources

bool XiResProjectImp::QueryFlag() const { return false; }

XiString XiResProjectImp::LookupName(const XiString& name) {
  const char* dot = std::strchr(name.GetText(), '.');
  if (!dot)
    return name;
  const int32_t start = static_cast<int32_t>(dot - name.GetText()) + 1;
  return name.Mid(start, std::min(name.GetLength(), start + kMaxLookupName) - 1);
}

ResourceEntry* XiResProjectImp::FindEntry(const XiString& lookupName) const {
  ResourceEntry* entry = resources_.Find(lookupName);
  if (!entry) {
    XiString text;
    (void)errorSink_->Report(kMissingError, GetStringDefault(text, kMessageNotFound,
                                                             "Cannot find resource '%s'",
                                                             lookupName.GetText()));
  }
  return entry;
}

bool XiResProjectImp::CheckType(const ResourceEntry& entry, const XiString& lookupName,
                                std::span<const int32_t> typeIds, const XiString& typeName) const {
  const int32_t id = entry.definition.IsSet() ? entry.definition->GetId() : -1;
  if (std::find(typeIds.begin(), typeIds.end(), id) != typeIds.end())
    return true;
  XiString text;
  (void)errorSink_->Report(kContentError, GetString(text, kMessageWrongType, lookupName.GetText(),
                                                    typeName.GetText()));
  return false;
}

XiResource XiResProjectImp::GetTypedResource(const XiString& name,
                                             std::span<const int32_t> typeIds,
                                             const XiString& typeName, bool readFlag,
                                             bool keepDirectory, bool typesListed) {
  const XiString lookupName = LookupName(name);
  ResourceEntry* entry = FindEntry(lookupName);
  if (!entry)
    return XiResource();
  // Type id 0 of the single-type getters accepts any type.
  const bool anyType = !typesListed && typeIds.size() == 1 && typeIds[0] == 0;
  if (!anyType && !CheckType(*entry, lookupName, typeIds, typeName))
    return XiResource();
  if (!keepDirectory)
    return OpenResourceEntry(*entry, readFlag);
  const XiString directory = entry->directory;
  XiResource resource = OpenResourceEntry(*entry, readFlag);
  entry->directory = directory;
  return resource;
}

XiResource XiResProjectImp::GetResourceOfTypes(const XiString& name,
                                               std::span<const int32_t> typeIds,
                                               const XiString& typeName, bool readFlag) {
  return GetTypedResource(name, typeIds, typeName, readFlag, false, true);
}

XiResource XiResProjectImp::GetResource(const XiString& name, int32_t typeId,
                                        const XiString& typeName, bool readFlag) {
  return GetTypedResource(name, std::span<const int32_t>(&typeId, 1), typeName, readFlag, false, false);
}

XiResource XiResProjectImp::GetResourceKeepDirectory(const XiString& name, int32_t typeId,
                                                     const XiString& typeName, bool readFlag) {
  return GetTypedResource(name, std::span<const int32_t>(&typeId, 1), typeName, readFlag, true, false);
}

XiResource XiResProjectImp::IncludeResource(const XiString& name,
                                            const XiResBaseProperty& definition) {
  const XiString lookupName = LookupName(name);
  ResourceEntry* entry = FindEntry(lookupName);
  if (!entry)
    return XiResource();
  if (includeStack_.Find(lookupName) >= 0) {
    const XiString& including = *includeStack_.SlotAt(includeStack_.Count() - 1);
    XiString text;
    (void)errorSink_->Report(kContentError, GetString(text, kMessageRecursiveInclude,
                                                      lookupName.GetText(), including.GetText()));
    return XiResource();
  }
  includeStack_.Append(lookupName);
  const XiResBaseProperty kept = entry->definition;
  entry->definition = definition;
  XiResource resource = OpenResourceEntry(*entry, false);
  entry->definition = kept;
  const int32_t last = includeStack_.Count() - 1;
  if (last >= 0 && includeStack_.SlotAt(last)->Compare(lookupName, 0) == 0)
    includeStack_.RemoveAt(last);
  return resource;
}

XiResource XiResProjectImp::OpenResourceAt(int32_t index, XiString& name, bool& isStringTable) {
  ResourceEntry& entry = resources_.At(index);
  name = entry.name;
  isStringTable = entry.isStringTable != 0;
  return OpenResourceEntry(entry, false);
}

// ---------------------------------------------------------------- reading an entry

XiResource XiResProjectImp::OpenResourceEntry(ResourceEntry& entry, bool readFlag) {
  if (resourceReadHook)
    resourceReadHook();
  if (entry.isStringTable && definitionProject_.IsSet()) {
    XiResource shared = ProbeResource(*definitionProject_, entry.name, 0, errorSink_);
    if (shared.IsSet())
      return shared;
  }
  // String tables keep their origins, for the message catalogue.
  const bool keepOrigins = readFlag || entry.isStringTable;
  return binaryFile_.IsSet() ? OpenBinaryEntry(entry, keepOrigins)
                             : OpenTextEntry(entry, keepOrigins);
}

XiResource XiResProjectImp::OpenTextEntry(ResourceEntry& entry, bool keepOrigins) {
  if (!entry.definition.IsSet())
    return XiResource();
  XiString path = entry.directory;
  path.Append(entry.fileName);
  // Only what opening this resource reports stops it, not a report the sink
  // already held: the browser's start leaves its own reports (a missing
  // application definition) in the sink for the user, and every schema and
  // form read after them would otherwise come back empty without a word.
  const bool sinkWasClean = !errorSink_.HasError();
  XiResCharStream file(new XiResFileStreamImp(FindPathIgnoringCase(ProjectPath(path)),
                                              ProjectIncludePath(), errorSink_, this, entry.name));
  XiResStream parse(new XiResParseImp(file, errorSink_, keepOrigins));
  if (!file->IsOpen() || (sinkWasClean && errorSink_.HasError()))
    return XiResource();
  SplitPath(file->GetSourceName(), entry.directory, entry.fileName);
  // The stream gave the path joined with the project directory: keep it relative.
  if (!projectDirectory_.IsEmpty() &&
      std::strncmp(entry.directory.GetText(), projectDirectory_.GetText(),
                   static_cast<size_t>(projectDirectory_.GetLength())) == 0)
    entry.directory = entry.directory.Mid(projectDirectory_.GetLength(),
                                          entry.directory.GetLength() - 1);
  const NodeHookScope hook(nodeHook_);
  return XiResource(new XiResourceImp(parse, entry.definition, variables_, errorSink_, this,
                                      kCheckRequired, kReadAsRoot));
}

XiResource XiResProjectImp::OpenBinaryEntry(ResourceEntry& entry, bool keepOrigins) {
  if (entry.offset == -1)
    return XiResource();
  const NodeHookScope hook(nodeHook_);
  // A resource read without origins, schema or a node hook is read as plain
  // records first: most are walked once from start to end, which needs no node.
  const bool isTable = entry.isStringTable != 0;
  if (!keepOrigins && !isTable && schemaMode_ == 0 && entry.definition && !XiResNodeImp::GetNodeHook()) {
    XiResource plain = ReadPlainEntry(entry);
    if (plain)
      return plain;
  }
  // A string table's entry holds only a placeholder definition: its records
  // are matched to the string-table schema, so that the table keeps its
  // element names (and can be written in the text form) in any schema mode.
  const XiResBaseProperty definition =
      isTable ? StringTableSchema()->FindChildById(kStringTableId, nullptr) : entry.definition;
  const bool schema = isTable || schemaMode_ != 0;
  const XiResBinaryStream stream =
      EntryStream(static_cast<uint32_t>(entry.offset), errorSink_, keepOrigins, schema);
  return XiResource(new XiResourceImp(stream, definition, variables_, errorSink_, this,
                                      kCheckRequired, kReadAsRoot));
}

XiResource XiResProjectImp::ReadPlainEntry(const ResourceEntry& entry) {
  // Damage met in the records is reported by the tree form, which reads
  // again from the start and keeps what comes before it.
  if (!plainProbe_)
    plainProbe_ = XiError(new XiErrorGroupImp(0));
  // The probe holds a report only after a damaged resource: a sound read,
  // the common one, leaves nothing to clear.
  if (plainProbe_.HasError() || static_cast<XiErrorGroupImp*>(plainProbe_.Get())->EntryCount() != 0)
    plainProbe_->Clear();
  const XiError containerSink = binaryFile_->GetErrorSink();
  binaryFile_->SetErrorSink(plainProbe_);
  const XiResBinaryStream stream =
      EntryStream(static_cast<uint32_t>(entry.offset), plainProbe_, false, false);
  // Room for a small resource's records at once.
  constexpr size_t kFewRecords = 8;
  XiResPlainRecords plain;
  plain.records.reserve(kFewRecords);
  plain.rootFlag = kReadAsRoot;
  XiResPlainRecord root;
  root.definition = entry.definition;
  root.position = entry.definition->GetPosition();
  plain.records.push_back(std::move(root));
  const XiResBinaryStreamImp::PlainRead read = stream->ReadPlainRecords(plain, variables_);
  binaryFile_->SetErrorSink(containerSink);
  if (read == XiResBinaryStreamImp::PlainRead::Failed || plainProbe_.HasError())
    return XiResource();
  if (read == XiResBinaryStreamImp::PlainRead::Read) {
    stream->Finish();
    return XiResource(new XiResourceImp(std::move(plain), stream->GetSourceName(), errorSink_));
  }
  // A record the list does not hold (a binary record, an include): the tree
  // reader goes on from it over the tree of the records read, reporting as a
  // tree read from the start does.
  stream->SetErrorSink(errorSink_);
  return XiResource(new XiResourceImp(std::move(plain), stream, variables_, errorSink_, this));
}

XiResBinaryStream XiResProjectImp::EntryStream(uint32_t offset, const XiError& sink, bool keepOrigins,
                                               bool schema) {
  // One reader serves resource after resource, unless nodes keep it for their
  // origins or a resource being read still reads through it (an include);
  // its chain reader too, when nothing else holds that.
  const bool reuse = !keepOrigins && entryReader_ && entryReader_->ReferenceCount() == 1 &&
                     entryReader_->GetData().Get() == binaryFile_.Get();
  XiResBinaryBlock chain;
  if (reuse && entryReader_->GetChain() && entryReader_->GetChain()->ReferenceCount() == 1) {
    chain = entryReader_->GetChain();
    if (!chain->Reopen(offset))
      chain.Clear();
  } else {
    chain = binaryFile_->OpenChain(offset);
  }
  if (reuse) {
    entryReader_->Restart(chain, sink, false, schema);
    return entryReader_;
  }
  XiResBinaryStream stream(new XiResBinaryStreamImp(binaryFile_, chain, sink, keepOrigins, schema));
  if (!keepOrigins)
    entryReader_ = stream;
  return stream;
}

// ---------------------------------------------------------------- scope definitions

bool XiResProjectImp::SetActionsDefinitionByName(const XiString& name) {
  const XiResCompositeProperty definition =
      XiResCompositeProperty::Cast(schema_->FindChild(name, nullptr));
  if (!definition.IsSet())
    return false;
  variables_->SetActionsDefinition(definition);
  return true;
}

bool XiResProjectImp::SetDataTypeDefinitionByName(const XiString& name) {
  const XiResCompositeProperty definition =
      XiResCompositeProperty::Cast(schema_->FindChild(name, nullptr));
  if (!definition.IsSet())
    return false;
  variables_->SetDataTypeDefinition(definition);
  return true;
}

// ---------------------------------------------------------------- queries

bool XiResProjectImp::FindResourceDefinition(const XiString& name,
                                             XiResBaseProperty& definition) const {
  const ResourceEntry* entry = resources_.Find(name);
  definition = entry ? entry->definition : XiResBaseProperty();
  return entry != nullptr;
}

bool XiResProjectImp::FindResourceFileName(const XiString& name, XiString& fileName) const {
  const ResourceEntry* entry = resources_.Find(name);
  if (entry)
    fileName = entry->fileName;
  return entry != nullptr;
}

bool XiResProjectImp::FindResourceDirectory(const XiString& name, XiString& directory) const {
  const ResourceEntry* entry = resources_.Find(name);
  if (entry)
    directory = entry->directory;
  return entry != nullptr;
}

bool XiResProjectImp::ContainsResource(const XiString& name) const {
  return resources_.ContainsExactly(name);
}

std::vector<uint32_t> XiResProjectImp::StoredChains() const {
  std::vector<uint32_t> chains;
  if (!binaryFile_.IsSet())
    return chains;
  const auto add = [&chains](int32_t offset) {
    if (offset != -1)
      chains.push_back(static_cast<uint32_t>(offset));
  };
  for (int32_t index = 0; index < resources_.Count(); ++index)
    add(resources_.At(index).offset);
  // An empty bitmap keeps no chain: its offset is never read.
  for (const auto& bitmap : bitmaps_) {
    if (bitmap->size > 0)
      add(bitmap->offset);
  }
  return chains;
}

XiResBaseProperty XiResProjectImp::GetResourceInfo(int32_t index, XiString& name,
                                                   XiString& fileName, XiString& comment,
                                                   XiString& resultType) const {
  const ResourceEntry& entry = resources_.At(index);
  name = entry.name;
  fileName = entry.fileName;
  comment = entry.comment;
  resultType = entry.resultType;
  return entry.definition;
}

XiResBaseProperty XiResProjectImp::GetResourceGeneratorInfo(int32_t index, XiString& name,
                                                            XiString& fileName,
                                                            XiString& generatedBy) const {
  const ResourceEntry& entry = resources_.At(index);
  name = entry.name;
  fileName = entry.fileName;
  generatedBy = entry.generatedBy;
  return entry.definition;
}

void XiResProjectImp::GetResourceTableInfo(int32_t index, XiString& name, bool& isStringTable,
                                           XiString& timestamp) const {
  const ResourceEntry& entry = resources_.At(index);
  name = entry.name;
  isStringTable = entry.isStringTable != 0;
  timestamp = entry.timestamp;
}

XiString XiResProjectImp::GetResourceTimestamp(const XiString& name) {
  const ResourceEntry* entry = resources_.Find(name);
  return entry ? GetResourceTimestamp(*entry) : XiString();
}

XiString XiResProjectImp::GetResourceTimestamp(const ResourceEntry& entry) {
  const bool shared = entry.isStringTable && definitionProject_.IsSet();
  if (shared) {
    const XiString timestamp = definitionProject_->GetResourceTimestamp(entry.name);
    if (!timestamp.IsEmpty())
      return timestamp;
  }
  if (binaryFile_.IsSet())
    return entry.timestamp;
  if (entry.fileName.IsEmpty())
    return XiString();
  XiString path = entry.directory;
  path.Append(entry.fileName);
  // The file is looked for ignoring case only when it is not there as named.
  struct stat status {};
  const XiString named = ProjectPath(path);
  if (::stat(named.GetText(), &status) != 0 &&
      ::stat(FindPathIgnoringCase(named).GetText(), &status) != 0)
    return XiString();
  if (status.st_mtime == 0)
    return shared ? definitionProject_->GetResourceTimestamp(entry.name) : XiString();
  const std::time_t seconds = status.st_mtime;
  return XiDateTime::InitFromTime(&seconds)->ToCompactText();
}

// ---------------------------------------------------------------- bitmaps

bool XiResProjectImp::GetBitmapName(int32_t index, XiString& name) const {
  if (index < 0 || index >= static_cast<int32_t>(bitmaps_.size())) {
    name = XiString();
    return false;
  }
  name = bitmaps_[static_cast<size_t>(index)]->name;
  return true;
}

XiString XiResProjectImp::GetBitmapTimestamp(const XiString& name) const {
  for (const auto& bitmap : bitmaps_) {
    if (bitmap->name.Compare(name, 0) == 0)
      return bitmap->timestamp;
  }
  return XiString();
}
