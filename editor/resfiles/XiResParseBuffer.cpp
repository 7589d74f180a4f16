#include "editor/resfiles/XiResParseBuffer.h"

#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFile.h"
#include "editor/resfiles/XiResFileList.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResParse.h"

XI_DEFINE_IDENTITY(XiResParseBufferImp)

namespace {

//! Files read inside one another at most, as the file stream allows.
constexpr size_t kMaxIncludeDepth = 64;

} // namespace

XiResParseBufferImp::XiResParseBufferImp(XiResEditBufferImp& buffer, const XiError& errorSink,
                                         const XiResVariableContext& context, const XiString& sourceName,
                                         const XiResNode& parent)
    : XiResCharStreamImp(errorSink, nullptr), context_(context), sourceName_(sourceName), parent_(parent) {
  if (!context_)
    context_ = XiResVariableContext(new XiResVariableContextImp());
  cursors_.push_back(OpenCursor(buffer));
}

XiResParseBufferImp::Cursor XiResParseBufferImp::OpenCursor(XiResEditBufferImp& buffer) const {
  Cursor cursor;
  cursor.buffer = &buffer;
  cursor.text = buffer.DocumentText();
  return cursor;
}

int32_t XiResParseBufferImp::ReadRawChar() {
  Cursor& cursor = cursors_.back();
  if (cursor.next >= cursor.text.size())
    return -1;
  if (cursor.newlinePending) {
    ++cursor.line;
    cursor.newlinePending = false;
  }
  const auto c = static_cast<uint8_t>(cursor.text[cursor.next++]);
  if (c == '\n')
    cursor.newlinePending = true;
  return c;
}

bool XiResParseBufferImp::OpenInclude(const XiString& fileName) {
  XiResEditBufferImp& including = *cursors_.back().buffer;
  XiResFileListImp* list = including.GetFileList();
  XiResFileImp* file = including.GetFile();
  if (!list || !file || cursors_.size() >= kMaxIncludeDepth)
    return false;
  const XiString resolved = list->ResolveIncludePath(fileName, file->GetDirectory());
  if (resolved.IsEmpty())
    return false;
  const XiResFile included = list->FindOrCreateFile(resolved, nullptr);
  if (!included)
    return false;
  for (const Cursor& open : cursors_) {
    if (open.buffer->GetFile() == included.Get()) {
      Report(101, 739, "The file \"%s\" includes itself.", included->GetFullPath().GetText());
      return false;
    }
  }
  including.NotifyFileIncluded(included);
  included->SetIncludedFrom(XiResFile(file));
  included->OpenResource(parent_, list, including.GetCurrentListName(), context_, true);
  const XiResEditBuffer& buffer = included->GetEditBuffer();
  if (!buffer)
    return false;
  // Opening selected the resource in the included buffer: read it as it is now.
  cursors_.push_back(OpenCursor(*buffer));
  return true;
}

bool XiResParseBufferImp::ResumeOuterInput() {
  if (cursors_.size() < 2)
    return false;
  cursors_.pop_back();
  return true;
}

XiResErrorReference XiResParseBufferImp::MakeErrorReference() {
  const Cursor& cursor = cursors_.back();
  XiResFileImp* file = cursor.buffer->GetFile();
  return XiResErrorReference(new XiResFileReferenceImp(file ? file->GetFullPath() : XiString(), cursor.line,
                                                       cursors_.front().buffer->GetCurrentListName()));
}

XiResNode XiResParseBufferImp::Parse(const XiResBaseProperty& rootDefinition) {
  const XiResCharStream stream(this);
  const XiResStream parse(new XiResParseImp(stream, GetErrorSink(), false));
  const XiResource resource(new XiResourceImp(parse, rootDefinition, context_, GetErrorSink(), nullptr, false, true));
  return resource->GetRoot();
}
