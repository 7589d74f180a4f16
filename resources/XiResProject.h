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
// The project never changes the process's current directory: every file it
// touches is named by the project directory joined with the file's own name.
#pragma once

#include "core/XiArray.h"
#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/XiResBinaryFile.h"
#include "resources/XiResNode.h"
#include "resources/XiResResourceList.h"
#include "resources/XiResSchema.h"
#include "resources/XiResVariableContext.h"

#include <cstdint>
#include <memory>
#include <span>

class XiResourceImp;
using XiResource = XiHandle<XiResourceImp>;
class XiResProjectImp;
using XiResProject = XiHandle<XiResProjectImp>;

//! The function called before every resource a project reads (the browser
//! application shows its wait cursor with it); none at process start.
using XiResReadHook = void (*)();
void SetResourceReadHook(XiResReadHook hook);
XiResReadHook GetResourceReadHook();

//! Splits the path after its last "/" or "\": the directory keeps the
//! separator, the file is the rest; without a separator the directory is empty.
void SplitPath(const XiString& path, XiString& directory, XiString& file);

class XiResProjectImp : public XiImp {
  XI_ROOT_IDENTITY(XiResProjectImp)
public:
  //! Messages the project reports, with their codes.
  static constexpr int32_t kMessageWrongType = 708;        //!< code 101
  static constexpr int32_t kMessageRecursiveInclude = 780; //!< code 101
  static constexpr int32_t kMessageNoDirectory = 674;      //!< code 102
  static constexpr int32_t kMessageBadIncludePath = 678;   //!< code 102
  static constexpr int32_t kMessageNotFound = 628;         //!< code 103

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
  virtual XiResource IncludeResource(const XiString& name, const XiResBaseProperty& definition);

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
  //! The resource list, for the descriptor's reader and writer.
  XiResResourceList& GetResources() { return resources_; }
  //! Appends to the files the project was read from or saved to.
  void AppendProjectFile(const XiString& fileName) { files_.Append(fileName); }
  const XiStringArray& GetFiles() const { return files_; }

  // Bitmaps, names compared letter case counting.
  bool GetBitmapName(int32_t index, XiString& name) const;
  XiString GetBitmapTimestamp(const XiString& name) const;

  // Settings.
  const XiError& GetErrorSink() const { return errorSink_; }
  void SetErrorSink(const XiError& sink) { errorSink_ = sink; }
  const XiResCompositeProperty& GetSchema() const { return schema_; }
  const XiResVariableContext& GetVariables() const { return variables_; }
  const XiString& GetProjectDirectory() const { return projectDirectory_; }
  const XiString& GetFileName() const { return fileName_; }
  const XiString& GetScriptDefinitionVersion() const { return scriptDefinitionVersion_; }
  const XiString& GetVersion() const { return version_; }
  const XiString& GetIncludePath() const { return includePath_; }
  const XiString& GetScriptDefinition() const { return scriptDefinition_; }
  const XiString& GetQualifierName() const { return qualifierName_; }
  void SetQualifierName(const XiString& name) { qualifierName_ = name; }
  const XiString& GetApplicationName() const { return applicationName_; }
  const XiString& GetDescription() const { return description_; }
  bool IsModified() const { return modified_ != 0; }
  bool IsWritable() const { return writable_ != 0; }
  bool IsBinary() const { return binaryFile_.IsSet(); }
  const XiResBinaryFile& GetBinaryFile() const { return binaryFile_; }
  void SetNodeHook(XiResNodeHook hook) { nodeHook_ = hook; }
  //! Whether the reading loop expands include elements through the project.
  bool GetIncludesAllowed() const { return includesAllowed_ != 0; }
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
  //! The path of a file named relative to the project directory.
  XiString ProjectPath(const XiString& name) const;
  //! True when every ";"-separated directory of the list exists; relative
  //! ones are taken from the project directory.
  bool DirectoriesExist(const XiString& list) const;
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
  XiResProject definitionProject_;      //!< binary script-definition project
  uint8_t allowTextForm_ = 0;           //!< false: only the binary form is tried
  uint8_t writable_ = 0;                //!< resources may be added and removed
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
};
