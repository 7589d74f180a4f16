// The source files of one text-form project: each file on disk is one file
// object, found by its absolute path, made on first use and held by the list.
//
// A name as an include line writes it is resolved as written first, then
// beside the including file, then along the project's include path (entries
// separated by ";" or ","). Identity is the exact absolute path: two spellings
// that differ only in letter case are one file only when the case-blind match
// is the sole file of that path (on a file system that folds case they name
// the same file; on Linux two distinct files stay two).
#pragma once

#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"

#include <map>
#include <string>

class XiResFileImp;
class XiResProjectImp;
class XiResResourceInfoImp;

class XiResFileListImp : public XiImp {
  XI_ROOT_IDENTITY(XiResFileListImp)
public:
  //! Include path read from the project (its IncludePath text); none without a project.
  explicit XiResFileListImp(XiResProjectImp* project);
  //! A list over an include path of its own (the project's search path).
  explicit XiResFileListImp(const XiString& includePath);
  ~XiResFileListImp() override;
  XiResFileListImp(const XiResFileListImp&) = delete;
  XiResFileListImp& operator=(const XiResFileListImp&) = delete;

  //! The one file object for the name, made on first use; the info (may be
  //! null) is registered with it. Empty when no absolute path can be formed.
  XiHandle<XiResFileImp> FindOrCreateFile(const XiString& name, XiResResourceInfoImp* info,
                                          const XiString& baseDirectory = XiString());
  //! The name as written when it exists, else beside baseDirectory, else the first
  //! include-path candidate that exists; empty when it is found nowhere.
  XiString ResolveIncludePath(const XiString& name, const XiString& baseDirectory = XiString()) const;
  //! The file of the absolute path; empty when the list holds none.
  XiHandle<XiResFileImp> Find(const XiString& fullPath) const;
  int32_t Count() const { return static_cast<int32_t>(files_.size()); }
  XiString GetIncludePath() const;

private:
  XiResProjectImp* project_ = nullptr;
  XiString includePath_;
  std::map<std::string, XiHandle<XiResFileImp>> files_; //!< by exact absolute path
};

using XiResFileList = XiHandle<XiResFileListImp>;

//! The absolute, lexically clean form of the path; empty when none can be formed.
XiString XiResAbsolutePath(const XiString& name);
