/*
 * Reads a source file for its directives alone and records the files they include.
 * XiResScanIncludes pulls tokens until NextToken answers false; an include that opens on the way
 * passes through OpenInclude, which enters the file in the list and in the info the scan returns.
 */
#include "editor/resfiles/XiResIncludeScan.h"

XI_DEFINE_IDENTITY(XiResIncludeScanStreamImp)

namespace {

constexpr int32_t kEnd = -1;
constexpr int32_t kStrayHash = 554;
constexpr int32_t kLexicalCode = 109;

bool IsSpace(int32_t c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

} // namespace

XiResIncludeScanStreamImp::XiResIncludeScanStreamImp(const XiString& path, const XiString& includePath,
                                                     const XiError& errorSink, const XiResFileList& list,
                                                     const XiResResourceInfo& info)
    : XiResFileStreamImp(path, includePath, errorSink, nullptr, info ? info->GetName() : XiString()), list_(list),
      info_(info) {}

bool XiResIncludeScanStreamImp::OpenInclude(const XiString& fileName) {
  // The base call goes first, so an include that fails to open leaves no trace in the list or the
  // info.
  if (!XiResFileStreamImp::OpenInclude(fileName))
    return false;
  if (!list_ || !info_)
    return true;
  // Passing the info registers it with the file, and the next line adds the file to the info, so
  // the link runs both ways.
  const XiResFile file = list_->FindOrCreateFile(GetSourceName(), info_.Get());
  info_->AddIncludedFile(file);
  return true;
}

bool XiResIncludeScanStreamImp::NextToken(bool stopAtNewline) {
  if (!IsOpen())
    return false;
  if (stopAtNewline || PendingCount() > 0)
    return XiResFileStreamImp::NextToken(stopAtNewline);
  bool lineStart = false;
  for (;;) {
    int32_t c = GetChar(false);
    while (IsSpace(c)) {
      if (c == '\n')
        lineStart = true;
      c = GetChar(false);
    }
    if (c == kEnd)
      return false;
    if (c == '#' && lineStart) {
      HandleDirective();
      // The directive has read its line: the next one starts a line.
      lineStart = true;
      continue;
    }
    if (c == '#') {
      Report(kLexicalCode, kStrayHash, "Unexpected character '%c' (%d).", c, c);
      continue;
    }
    lineStart = false;
    // The rest of the line is dropped, so a "#" further along it is neither run nor reported. The
    // newline is consumed here too, which is why lineStart is set by hand afterwards.
    while (c != kEnd && c != '\n')
      c = GetChar(false);
    if (c == kEnd)
      return false;
    lineStart = true;
  }
}

XiResResourceInfo XiResScanIncludes(const XiString& path, const XiString& includePath, const XiError& errorSink,
                                    const XiResFileList& list) {
  // The list is dereferenced here and must not be null, though the stream itself accepts a null
  // one.
  const XiResResourceInfo info(new XiResResourceInfoImp(XiString(), XiResBaseProperty(), path, *list));
  const XiHandle<XiResIncludeScanStreamImp> scan(
      new XiResIncludeScanStreamImp(path, includePath, errorSink, list, info));
  while (scan->GetToken()) {
  }
  return info;
}
