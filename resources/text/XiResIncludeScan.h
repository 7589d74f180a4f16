// The include scan of a text-form source file: the file is read to its end
// as a character stream, following its #include lines along the search path
// as the reader does, and every file that an include opened is entered into
// the file list, once, under the path it was opened by. Problems (a file that
// cannot be opened, a file included into itself) go to the error sink as the
// reader reports them. The watching of a project's source files uses it.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiImp.h"
#include "core/XiString.h"
#include "resources/text/XiResFileStream.h"

#include <cstdint>
#include <vector>

//! A list of source files, each once, in the order they were entered.
class XiResFileListImp : public XiImp {
  XI_ROOT_IDENTITY(XiResFileListImp)
public:
  XiResFileListImp() = default;
  ~XiResFileListImp() override = default;

  //! Enters the file unless it is listed.
  void Add(const XiString& file);
  int32_t Count() const { return static_cast<int32_t>(files_.size()); }
  //! The file at the position; an empty text past the end.
  XiString At(int32_t index) const;

private:
  std::vector<XiString> files_;
};

using XiResFileList = XiHandle<XiResFileListImp>;

class XiResIncludeScanStreamImp : public XiResFileStreamImp {
  XI_CHAINED_IDENTITY(XiResIncludeScanStreamImp, XiResFileStreamImp)
public:
  XiResIncludeScanStreamImp(const XiString& file, const XiString& searchPath, const XiError& errorSink,
                            const XiResFileList& files);
  ~XiResIncludeScanStreamImp() override = default;

  //! An include that opens is entered into the file list.
  bool OpenInclude(const XiString& fileName) override;
  //! Reads every token to the end of the file and its includes.
  void ReadToEnd();

private:
  XiResFileList files_;
};

//! The files the source file includes, directly or through other includes.
XiResFileList XiResScanIncludes(const XiString& file, const XiString& searchPath, const XiError& errorSink);
