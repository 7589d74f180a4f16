// The project: the unit in which resources are kept and found by name. A
// project holds its settings (the descriptor's version, include path, script
// definition, application name and description), the schema its resources
// are typed by, the variable scope handed to every resource reader, and the
// resource directory (XiResResourceList), whose name index makes every lookup
// by name a search rather than a walk through the list.
//
// Resource names may be qualified: in "Main.Form1" the part before the first
// "." has already chosen the project, and "Form1" is looked up, ignoring case.
//
// A project lives in one of two forms: a binary container (".krb", records
// in block chains, XiResBinaryFile) or a text descriptor (".krp") with one
// text file per resource. Opening tries the binary form first; the text form
// is read by the same reader over the text parser, so every caller sees the
// same interface whatever the form.
//
// The project never changes the process's current directory: every file it
// touches is named by the project directory joined with the file's own name.
// A name missing in the exact letter case is looked up ignoring case in its
// directory, for projects made where file names ignore case.
#pragma once

#include "core/XiArray.h"
#include "core/XiBlob.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/binary/XiResBinaryFile.h"
#include "resources/binary/XiResBinaryStream.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/nodes/XiResource.h"
#include "resources/project/XiResBinaryDirectory.h"
#include "resources/project/XiResResourceList.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResVariableContext.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

class XiStringTable;

class XiErrorGroupImp;
class XiResPlaceholders;

class XiResourceImp;
using XiResource = XiHandle<XiResourceImp>;
using XiResNodeReader = XiResourceImp;
class XiResProjectImp;
using XiResProject = XiHandle<XiResProjectImp>;

//! The function called before every resource a project reads (the browser
//! application shows its wait cursor with it); none at process start.
using XiResReadHook = void (*)();
void SetResourceReadHook(XiResReadHook hook);
XiResReadHook GetResourceReadHook();

//! The process-wide default every project copies into its reader option;
//! false at process start.
void SetDefaultReaderOption(bool flag);

//! Reads an object-class declaration of a script definition (the reader
//! stands on its element) into the outermost scope. The script layer installs
//! it; without one such declarations are stepped over.
using XiResClassReader = void (*)(XiResNodeReader& reader, const XiResVariableContext& scope);
void SetClassDefinitionReader(XiResClassReader reader);

//! The project's resource of the name and type (0: any), looked up with the
//! project reporting into a private group: a missing resource leaves the
//! sinks, the global one included, alone; what reading a found one met is
//! replayed into the sink.
XiResource ProbeResource(XiResProjectImp& project, const XiString& name, int32_t typeId,
                         const XiError& sink);

class XiResProjectImp : public XiImp, public XiResReadOwner {
  XI_ROOT_IDENTITY(XiResProjectImp)
public:
  //! Messages the project reports, with their codes.
  static constexpr int32_t kMessageWrongType = 708;        //!< code 101
  static constexpr int32_t kMessageRecursiveInclude = 780; //!< code 101
  static constexpr int32_t kMessageNoDirectory = 674;      //!< code 102
  static constexpr int32_t kMessageBadIncludePath = 678;   //!< code 102
  static constexpr int32_t kMessageNotFound = 628;         //!< code 103
  static constexpr int32_t kMessageExists = 665;           //!< code 103 (101 when opening)
  static constexpr int32_t kMessageNoDefinition = 603;     //!< code 103
  static constexpr int32_t kMessageNotWritable = 754;      //!< code 104
  static constexpr int32_t kMessageCannotDelete = 677;     //!< code 108
  static constexpr int32_t kMessageOpenFailed = 671;       //!< code 102
  static constexpr int32_t kMessageVersion = 999;          //!< code 105
  static constexpr int32_t kMessageNoScriptDefinition = 727; //!< code 101
  static constexpr int32_t kMessageBadDirectory = 674;     //!< code 101 when opening

  //! The resource that holds the bitmap list, and its type.
  static constexpr const char* kBitmapResourceName = "KestravaneBitmapResource";
  static constexpr int32_t kBitmapListId = 40;

  //! Opens the project of the name: without extension "name.krb", then (when
  //! the text form is allowed) "name.krp", then the name itself; a name with
  //! an extension only as given. Every failure is in the sink afterwards.
  XiResProjectImp(const XiString& name, const XiError& sink,
                  const XiString& expectedDefinitionVersion, const XiString& expectedVersion,
                  const XiResVariableContext& parentScope, bool writable, bool allowTextForm,
                  bool schemaMode);
  //! An empty project in memory: the settings given, marked modified, the
  //! path split into project directory and file name.
  XiResProjectImp(const XiString& path, const XiError& sink, const XiString& includePath,
                  const XiString& scriptDefinition, const XiString& scriptDefinitionVersion,
                  const XiString& version);
  //! A new project: as the empty project, and its directory is created part by
  //! part where missing (message 674 when that fails: the project then keeps
  //! no directory). An include path naming a missing directory is dropped
  //! (message 678). With createFlag 1 a new binary container is made.
  XiResProjectImp(const XiString& path, const XiError& sink, const XiString& includePath,
                  const XiString& scriptDefinition, const XiString& scriptDefinitionVersion,
                  const XiString& version, int32_t createFlag);
  //! Every resource and bitmap entry goes with the project.
  ~XiResProjectImp() override;
  XiResProjectImp(const XiResProjectImp&) = delete;
  XiResProjectImp& operator=(const XiResProjectImp&) = delete;

  // Virtual operations, in the order derived projects rely on.
  //! Answers false in every project of the system.
  virtual bool QueryFlag() const;
  //! The resource of the (qualified) name whose definition has one of the
  //! ids; an empty span refuses every resource (message 708).
  virtual XiResource GetResourceOfTypes(const XiString& name, std::span<const int32_t> typeIds,
                                        const XiString& typeName, bool readFlag);
  //! The resource of the (qualified) name; type id 0 accepts any type. None:
  //! message 628 (code 103); another type: message 708 (code 101).
  virtual XiResource GetResource(const XiString& name, int32_t typeId, const XiString& typeName,
                                 bool readFlag);
  //! As GetResource, and the entry keeps the directory it was read from before.
  virtual XiResource GetResourceKeepDirectory(const XiString& name, int32_t typeId,
                                              const XiString& typeName, bool readFlag);
  //! The resource that an include element names, read with the definition of
  //! the element that includes it; empty when it cannot be read (reported
  //! into the project's error sink), among others for a recursive include.
  XiResource IncludeResource(const XiString& name, const XiResBaseProperty& definition) override;
  //! Writes the bitmap list (when changed) and the descriptor (when
  //! modified). True when everything was written; a failure stays reported
  //! in the sink and leaves the project modified, so that a later save tries again.
  //! A project that is not writable answers false (message 754) and writes
  //! nothing once a change of it was refused, or when it is modified.
  virtual bool Save();
  //! True when every ";"-separated directory of the list exists; relative
  //! ones are taken from the project directory. An empty list is accepted.
  virtual bool CheckDirectoryList(const XiString& list) const;
  //! The bytes of the bitmap; none for a text project, an unknown name or a
  //! failed read.
  virtual std::optional<std::vector<uint8_t>> LoadBitmap(const XiString& name);

  // Changing resources.
  //! A new entry typed by the schema's definition of the type name (a binary
  //! project takes an unnamed placeholder when there is none). String tables
  //! go after the leading string tables, other entries last. Marks modified.
  bool AddResource(const XiString& name, const XiString& fileName, const XiString& typeName,
                   bool isStringTable, const XiString& generatedBy, const XiString& directory);
  //! As AddResource, typed by a new unnamed definition of the property id.
  bool AddResourceById(const XiString& name, const XiString& fileName, int32_t propertyId,
                       bool isStringTable, const XiString& comment, const XiString& resultType);
  //! Stores the tree's elements as the resource's data: a new chain of the
  //! container, which replaces the old only once it is complete (the old is
  //! then freed), or the resource's text file. Marks a binary project modified.
  //! A project that is not writable answers false (message 754) and writes nothing.
  bool WriteResource(const XiString& name, const XiResNode& root, const XiString& timestamp,
                     bool byNumber);
  //! Removes the entry (its chain freed; with deleteFile 1 a text project
  //! deletes its file once the next save has stored the descriptor without
  //! it, reporting a failure there; the entry goes at once all the same).
  bool RemoveResource(const XiString& name, int32_t deleteFile);
  //! The entry of the name gets the new name; nothing else is checked or marked.
  bool RenameResource(const XiString& name, const XiString& newName);

  // Settings that opening reads.
  //! Accepts the ";"-separated list when every directory exists; marks modified.
  bool SetIncludePath(const XiString& path);
  //! Adds the leading string tables to the message catalogue when it is empty.
  void AddProjectStringTables();
  //! Detaches the tables this project added from its container, when they
  //! are still in the catalogue: closing the project then closes its file.
  void ReleaseStringTables();
  //! Finds and reads the script definition into the schema; false when it
  //! cannot be found or opened.
  bool LoadScriptDefinition(const XiString& name);
  //! Reads a script definition's top level into the schema.
  void ReadScriptDefinition(XiResNodeReader& reader, const XiString& fileName);

  //! The entry at the index (below the count), read; its name and kind copied out.
  XiResource OpenResourceAt(int32_t index, XiString& name, bool& isStringTable);
  //! The entry as a resource; empty when it has no data (reported by the readers).
  XiResource OpenResourceEntry(ResourceEntry& entry, bool readFlag);

  // Scope definitions.
  //! The schema's child of that name becomes the scope's actions definition.
  bool SetActionsDefinitionByName(const XiString& name);
  //! The schema's child of that name becomes the scope's data-type definition.
  bool SetDataTypeDefinitionByName(const XiString& name);

  // Queries about entries; a name is used whole, ignoring case.
  bool FindResourceDefinition(const XiString& name, XiResBaseProperty& definition) const;
  bool FindResourceFileName(const XiString& name, XiString& fileName) const;
  bool FindResourceDirectory(const XiString& name, XiString& directory) const;
  //! Letter case counting.
  bool ContainsResource(const XiString& name) const;
  int32_t IndexOfResource(const XiString& name) const { return resources_.IndexOf(name); }
  int32_t GetResourceCount() const { return resources_.Count(); }
  XiString GetResourceComment(int32_t index) const { return resources_.At(index).comment; }
  XiString GetResourceResultType(int32_t index) const { return resources_.At(index).resultType; }
  XiResBaseProperty GetResourceInfo(int32_t index, XiString& name, XiString& fileName,
                                    XiString& comment, XiString& resultType) const;
  XiResBaseProperty GetResourceGeneratorInfo(int32_t index, XiString& name, XiString& fileName,
                                             XiString& generatedBy) const;
  void GetResourceTableInfo(int32_t index, XiString& name, bool& isStringTable,
                            XiString& timestamp) const;
  //! The entry's timestamp: stored in a binary project, the file's change
  //! time (17-digit compact text) in a text project; a string table may take
  //! it from the definition project. Empty for no entry.
  XiString GetResourceTimestamp(const XiString& name);
  XiString GetResourceTimestamp(const ResourceEntry& entry);
  //! The resource list, for the descriptor's reader and writer.
  XiResResourceList& GetResources() { return resources_; }
  //! Appends to the files the project was read from or saved to.
  void AppendProjectFile(const XiString& fileName) { files_.Append(fileName); }
  const XiStringArray& GetFiles() const { return files_; }
  //! The first block of every chain a binary project keeps a resource or a
  //! bitmap in (resources without data have none), for checking the container.
  std::vector<uint32_t> StoredChains() const;

  // Bitmaps, names compared letter case counting.
  bool GetBitmapName(int32_t index, XiString& name) const;
  XiString GetBitmapTimestamp(const XiString& name) const;
  int32_t GetBitmapCount() const { return static_cast<int32_t>(bitmaps_.size()); }
  //! The bitmap's bytes as a blob; empty as for LoadBitmap.
  XiBlob LoadBitmapBlob(const XiString& name);
  //! Stores the bytes in a new chain and lists the bitmap (no name check).
  bool AddBitmap(const XiString& name, const XiBlob& bitmap, const XiString& timestamp);
  //! Unlists the first bitmap of the name; its blocks stay in the container.
  bool RemoveBitmap(const XiString& name);

  // Settings.
  const XiError& GetErrorSink() const override { return errorSink_; }
  void SetErrorSink(const XiError& sink) override { errorSink_ = sink; }
  const XiResCompositeProperty& GetSchema() const { return schema_; }
  const XiResVariableContext& GetVariables() const { return variables_; }
  const XiString& GetProjectDirectory() const { return projectDirectory_; }
  const XiString& GetFileName() const { return fileName_; }
  const XiString& GetScriptDefinitionVersion() const { return scriptDefinitionVersion_; }
  const XiString& GetVersion() const { return version_; }
  const XiString& GetIncludePath() const { return includePath_; }
  //! The folders included files are sought in: the project's folder, then the include path.
  XiString GetSearchPath() const { return ProjectIncludePath(); }
  const XiString& GetScriptDefinition() const { return scriptDefinition_; }
  const XiString& GetQualifierName() const { return qualifierName_; }
  void SetQualifierName(const XiString& name) { qualifierName_ = name; }
  const XiString& GetApplicationName() const { return applicationName_; }
  //! Records the name of the application the project belongs to (written with the descriptor).
  void SetApplicationName(const XiString& name) {
    applicationName_ = name;
    modified_ = 1;
  }
  const XiString& GetDescription() const { return description_; }
  void SetDescription(const XiString& description);
  const XiString& GetExpectedVersion() const { return expectedVersion_; }
  bool IsContentModified() const { return contentModified_ != 0; }
  const XiResProject& GetDefinitionProject() const { return definitionProject_; }
  bool IsModified() const { return modified_ != 0; }
  //! The descriptor counts as unchanged again (an addition that need not be written).
  void ClearModified() { modified_ = 0; }
  bool IsWritable() const { return writable_ != 0; }
  bool IsBinary() const { return binaryFile_.IsSet(); }
  const XiResBinaryFile& GetBinaryFile() const { return binaryFile_; }
  void SetNodeHook(XiResNodeHook hook) { nodeHook_ = hook; }
  //! Whether the reading loop expands include elements through the project.
  bool GetIncludesAllowed() const override { return includesAllowed_ != 0; }
  void SetIncludesAllowed(bool flag) { includesAllowed_ = flag ? 1 : 0; }
  int32_t IncludeDepth() const { return includeStack_.Count(); }

  //! The name a qualified name looks up: the text after the first ".".
  static XiString LookupName(const XiString& name);

protected:
  //! A project with no file, for projects that serve resources from elsewhere.
  explicit XiResProjectImp(const XiError& sink);

private:
  //! The entry of the lookup name, or null after message 628.
  ResourceEntry* FindEntry(const XiString& lookupName) const;
  //! Message 708 unless the entry's definition has one of the ids.
  bool CheckType(const ResourceEntry& entry, const XiString& lookupName,
                 std::span<const int32_t> typeIds, const XiString& typeName) const;
  XiResource GetTypedResource(const XiString& name, std::span<const int32_t> typeIds,
                              const XiString& typeName, bool readFlag, bool keepDirectory,
                              bool typesListed);
  XiResource OpenTextEntry(ResourceEntry& entry, bool readFlag);
  XiResource OpenBinaryEntry(ResourceEntry& entry, bool readFlag);
  //! The entry's resource read as plain records (no node made until the tree
  //! is asked for), or as records up to one they do not hold and as a tree
  //! from there; empty, with nothing reported, for damage in the records.
  XiResource ReadPlainEntry(const ResourceEntry& entry);
  //! The reader of the chain at the offset: the project's one reader, started
  //! again, where nothing else holds it, else a new one.
  XiResBinaryStream EntryStream(uint32_t offset, const XiError& sink, bool keepOrigins, bool schema);

  // Opening.
  void ResolveProjectFileName(const XiString& name);
  //! 0 opened, 1 there but not readable as a project (reported), 2 missing.
  int32_t CheckProjectVersion(const XiString& fileName);
  int32_t OpenTextCandidate(const XiString& fileName, XiErrorGroupImp& group);
  //! Handles one top-level descriptor element; false for an unknown id.
  bool ReadProjectProperty(XiResNodeReader& reader);
  void ReadIncludePath(XiResNodeReader& reader);
  void ReadResourceElement(XiResNodeReader& reader);
  //! Reads the binary descriptor's chain as records (XiResBinaryDirectory.h);
  //! false, nothing read, when it must be read as a tree.
  bool ReadBinaryDirectory(const XiResBinaryBlock& chain);
  //! A Resource or StringResource element, whose head the directory just
  //! gave, decoded straight into its entry; the directory stands after the
  //! element either way. False, nothing changed, when it needs the tree form.
  //! nameHash is the directory's hash of the entry's name.
  bool ReadDirectoryEntry(XiResBinaryDirectory& directory, const XiResBinaryDirectory::Element& element,
                          XiResPlaceholders& placeholders, uint32_t nameHash);
  //! The element read as the tree form reads it; false when the walk of the
  //! descriptor would end with it.
  bool ReadDirectoryElement(const XiResBinaryDirectory& directory,
                            const XiResBinaryDirectory::Element& element,
                            const XiResBaseProperty& rootDefinition,
                            const XiResErrorReference& reference);
  //! Puts message 999 before everything the sink held.
  void ReportVersionMismatch(const XiString& fileName);
  void LoadBitmapList();
  //! A resource read with the script-definition schema from a text file.
  XiResource ReadDefinitionFile(const XiString& fileName);
  bool LoadBinaryDefinition(const XiString& name);

  // Writing.
  //! A binary project opened for writing must be sound, or a later save would
  //! overwrite stored data: a free list that overlaps stored chains is cut
  //! (told to the global error sink); stored chains that are damaged refuse
  //! writing (reported, and the project is not writable). A sound one has
  //! its unused blocks reclaimed.
  void CheckBinaryForWriting();
  //! Gives the blocks of the sound container that neither the descriptor
  //! nor the chains name (left by a process stopped while saving, or by a
  //! failed write) to its free list, neighbours merged.
  void ReclaimUnusedBlocks(const std::vector<uint32_t>& chains);
  //! Writes the tree into a new, closed chain (whose first block is none for
  //! an empty tree). A failed write frees what it had written.
  bool WriteChain(const XiResNode& root, XiResBinaryBlock& chain);
  bool WriteTextFile(const XiString& path, const XiResNode& root, bool byNumber);
  bool SaveBitmapList();
  XiResNode BuildDescriptor() const;
  void AddDescriptorEntry(XiResNodeWriter& writer, const ResourceEntry& entry,
                          bool asStringTable) const;
  bool SaveDescriptor(const XiResNode& descriptor);
  //! Message 754 unless the project is writable.
  bool CheckWritable() const;
  //! The file (named relative to the project directory) is named again: a
  //! removal's pending deletion of it is dropped.
  void KeepFile(const XiString& name);
  //! Deletes the files of removed resources, now that the saved descriptor
  //! no longer names them; a failure is message 677 (code 108).
  void DeletePendingFiles();
  //! The text form's list of resource files that the stored descriptor may
  //! not name: each file this project creates goes on it (synced) before the
  //! file is made, and so does each file a removal is to delete. Once a
  //! descriptor is stored, and when a writable project opens, the files on it
  //! that the descriptor does not name are removed and the list goes; a
  //! process stopped between the two leaves no file that nothing names.
  XiString UnsavedListPath() const;
  void ListUnsavedFile(const XiString& path);
  //! Takes the file off the list: the caller keeps it.
  void UnlistUnsavedFile(const XiString& path);
  void RemoveUnnamedListedFiles();
  //! Whether a resource of the directory is kept in the file.
  bool NamesFile(const XiString& path) const;
  void InsertEntry(std::unique_ptr<ResourceEntry> entry);
  //! The path of a file named relative to the project directory.
  XiString ProjectPath(const XiString& name) const;
  //! The search path of included files: the project directory, then the
  //! include path with relative directories taken from the project directory.
  XiString ProjectIncludePath() const;
  //! Creates the project directory part by part; false after message 674.
  bool CreateProjectDirectory();
  void ReportMessage(int32_t code, int32_t message, const XiString& argument) const;

  XiError errorSink_;                   //!< every failure of the project is reported here
  XiResCompositeProperty schema_;       //!< root of the project's schema
  XiString projectDirectory_;           //!< directory of the project file, with its separator
  XiString scriptDefinitionVersion_;    //!< expected version of the script definition
  XiString version_;                    //!< descriptor element 18
  XiString includePath_;                //!< element 24: directories separated by ";"
  XiString scriptDefinition_;           //!< element 23
  XiString fileName_;                   //!< bare name of the project file
  XiResVariableContext variables_;      //!< handed to every resource reader
  uint8_t modified_ = 0;                //!< the descriptor must be written again
  uint8_t contentModified_ = 0;         //!< the bitmap list must be written again
  XiResBinaryFile binaryFile_;          //!< the open container; empty for a text project
  XiResBinaryStream entryReader_;       //!< the reader of resources without origins, used again
  XiError plainProbe_;                  //!< gathers what stops a plain read, made on first need
  std::vector<XiStringTable*> addedTables_; //!< the catalogue's tables this project added; not owned
  mutable XiString searchPath_;         //!< ProjectIncludePath as last built
  mutable std::pair<XiString, XiString> searchPathOf_; //!< include path and directory it was built from
  mutable bool searchPathBuilt_ = false;
  XiResProject definitionProject_;      //!< binary script-definition project
  uint8_t allowTextForm_ = 0;           //!< false: only the binary form is tried
  uint8_t writable_ = 0;                //!< resources may be added and removed
  mutable bool refusedChanges_ = false; //!< a change was refused as not writable: no save can store it
  XiString qualifierName_;              //!< chooses this project in "project.resource"
  XiString applicationName_;            //!< element 43
  XiString expectedVersion_;            //!< version expected of a binary project
  uint8_t readerOption_ = 0;            //!< passed to every resource reader
  uint8_t schemaMode_ = 0;              //!< schema mode of the binary streams
  XiResNodeHook nodeHook_ = nullptr;    //!< node-creation hook while a resource is read
  XiString description_;                //!< element 46
  uint8_t includesAllowed_ = 1;         //!< set by every constructor
  XiStringArray includeStack_{10};      //!< names being included, outermost first
  XiStringArray files_{10};             //!< every file read from or saved to
  XiResResourceList resources_;         //!< the resource directory, owned
  std::vector<std::unique_ptr<BitmapEntry>> bitmaps_; //!< the bitmap list, owned
  //! A text resource's file that a removal is to delete.
  struct PendingDeletion {
    XiString path;     //!< as opened, with the project directory
    XiString fileName; //!< as reported
  };
  std::vector<PendingDeletion> pendingDeletions_; //!< deleted after the next descriptor save
  std::vector<std::string> unsavedFiles_; //!< what the list of unsaved files holds
};
