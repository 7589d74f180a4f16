// The include scan of a text-form source file: the file is read only far
// enough to run the directives that begin its lines (definitions, conditions
// and includes), and every file an include opens is found or made in the
// file list and recorded as an include of the resource info. Everything else
// on a line is skipped unread; comments are removed by the character reading,
// so a "#" inside one is not seen, and a "#" elsewhere is reported (message
// 554, code 109) and skipped. The browser application learns the files of a
// text-form project with it, to watch them.
#pragma once

#include "core/XiError.h"
#include "core/XiHandle.h"
#include "core/XiString.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/text/XiResFileStream.h"

class XiResIncludeScanStreamImp : public XiResFileStreamImp {
  XI_CHAINED_IDENTITY(XiResIncludeScanStreamImp, XiResCharStreamImp)
public:
  //! Opens the file as the file stream does (a file that does not open is reported, code 102).
  XiResIncludeScanStreamImp(const XiString& path, const XiString& includePath, const XiError& errorSink,
                            const XiResFileList& list, const XiResResourceInfo& info);
  ~XiResIncludeScanStreamImp() override = default;

  //! An include that opens is recorded with the info.
  bool OpenInclude(const XiString& fileName) override;
  //! Runs the directives of the whole input; answers false at its end (a
  //! pushed-back token or stopAtNewline reads as the file stream does).
  bool NextToken(bool stopAtNewline) override;

private:
  XiResFileList list_;
  XiResResourceInfo info_;
};

//! Scans the file: an info with an empty name for it in the list, its includes recorded.
XiResResourceInfo XiResScanIncludes(const XiString& path, const XiString& includePath, const XiError& errorSink,
                                    const XiResFileList& list);
