// One resource being edited or scanned: its name, definition and root node,
// the file that holds it and the files its text included when it was last
// scanned or parsed. An info registers with its file and with every included
// file, and unregisters from all of them when it dies.
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "editor/resfiles/XiResFile.h"
#include "resources/nodes/XiResNode.h"
#include "resources/nodes/XiResSchema.h"
#include "resources/nodes/XiResVariableContext.h"

#include <cstdint>
#include <vector>

class XiResFileListImp;

class XiResResourceInfoImp : public XiImp {
  XI_ROOT_IDENTITY(XiResResourceInfoImp)
public:
  //! The path is resolved through the list and its file found or made there;
  //! the file is empty when no absolute path can be formed.
  XiResResourceInfoImp(const XiString& name, const XiResBaseProperty& definition, const XiString& path,
                       XiResFileListImp& list);
  ~XiResResourceInfoImp() override;
  XiResResourceInfoImp(const XiResResourceInfoImp&) = delete;
  XiResResourceInfoImp& operator=(const XiResResourceInfoImp&) = delete;

  virtual bool HandlesExternalChange() const { return false; }
  //! Records an included file once (registering with it).
  virtual void AddIncludedFile(const XiResFile& file);
  //! Unregisters from the file and forgets it.
  virtual void RemoveIncludedFile(const XiResFile& file);
  virtual void OnExternalChange(const XiResFile& file, const XiString& text);
  //! Called by Save before the file is written.
  virtual void OnBeforeSave(const XiResFile& file);

  //! The included file at the index; empty when the index is not below the count.
  XiResFile GetIncludedFile(int32_t index) const;
  int32_t GetIncludedCount() const { return static_cast<int32_t>(includes_.size()); }
  //! Parses the resource's text again in its file (needs a buffer and a root).
  void Reparse();

  const XiString& GetName() const { return name_; }
  const XiResBaseProperty& GetDefinition() const { return definition_; }
  const XiResNode& GetRoot() const { return root_; }
  void SetRoot(const XiResNode& root) { root_ = root; }
  const XiResFile& GetFile() const { return file_; }
  const XiResVariableContext& GetContext() const { return context_; }
  void SetContext(const XiResVariableContext& context) { context_ = context; }
  bool IsParsed() const { return parsed_; }

private:
  static bool Holds(const std::vector<XiResFile>& files, const XiResFile& file);

  XiString name_;
  XiResBaseProperty definition_;
  XiResNode root_;
  XiResFile file_;
  std::vector<XiResFile> includes_;
  std::vector<XiResFile> previousIncludes_;
  XiResVariableContext context_;
  bool parsed_ = false;
};

using XiResResourceInfo = XiHandle<XiResResourceInfoImp>;
