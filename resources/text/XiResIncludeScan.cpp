/*
 * Reads a source file through to its end for the sake of its includes: the tokens are thrown away,
 * while the OpenInclude override enters the files opened on the way. The stream and the caller
 * share one list through handles, so the list outlives the scan.
 */
#include "resources/text/XiResIncludeScan.h"

#include <algorithm>

XI_DEFINE_IDENTITY(XiResFileListImp)
XI_DEFINE_IDENTITY(XiResIncludeScanStreamImp)

void XiResFileListImp::Add(const XiString& file) {
  if (std::find(files_.begin(), files_.end(), file) == files_.end())
    files_.push_back(file);
}

XiString XiResFileListImp::At(int32_t index) const {
  // A negative index gets the empty text too.
  if (index < 0 || index >= Count())
    return XiString();
  return files_[static_cast<size_t>(index)];
}

XiResIncludeScanStreamImp::XiResIncludeScanStreamImp(const XiString& file, const XiString& searchPath,
                                                     const XiError& errorSink, const XiResFileList& files)
    : XiResFileStreamImp(file, searchPath, errorSink, nullptr, XiString()), files_(files) {}

bool XiResIncludeScanStreamImp::OpenInclude(const XiString& fileName) {
  if (!XiResFileStreamImp::OpenInclude(fileName))
    return false;
  // Asked after the base has opened the include, so the entry is the opened source's name, not the
  // name written in the directive.
  files_->Add(GetSourceName());
  return true;
}

void XiResIncludeScanStreamImp::ReadToEnd() {
  if (!IsOpen())
    return;
  while (GetToken()) {
  }
}

XiResFileList XiResScanIncludes(const XiString& file, const XiString& searchPath, const XiError& errorSink) {
  const XiResFileList files(new XiResFileListImp());
  const XiHandle<XiResIncludeScanStreamImp> scan(new XiResIncludeScanStreamImp(file, searchPath, errorSink, files));
  scan->ReadToEnd();
  return files;
}
