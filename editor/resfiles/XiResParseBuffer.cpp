#include "editor/resfiles/XiResParseBuffer.h"

#include "editor/resfiles/XiResEditBuffer.h"
#include "editor/resfiles/XiResFile.h"
#include "editor/resfiles/XiResFileList.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResource.h"
#include "resources/text/XiResParse.h"

#include <algorithm>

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

XiResParseBufferImp::~XiResParseBufferImp() = default;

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
  // A file read inside itself would be read without end.
  for (const Cursor& open : cursors_) {
    if (open.buffer->GetFile() == included.Get()) {
      Report(101, 739, "The file \"%s\" includes itself.", included->GetFullPath().GetText());
      return false;
    }
  }
  including.NotifyFileIncluded(included);
  included->SetIncludedFrom(XiResFile(file));
  // The parse builds a fresh tree, whose block around the include is no node of the live tree yet: the
  // included text's list is rooted at the live resource's root.
  included->OpenResource(parent_, list, including.GetCurrentListName(), context_, true);
  const XiResEditBuffer& buffer = included->GetEditBuffer();
  if (!buffer)
    return false;
  // Opening selected the resource in the included buffer: read it as it is now.
  cursors_.push_back(OpenCursor(*buffer));
  if (std::none_of(included_.begin(), included_.end(),
                   [&](const XiResEditBuffer& known) { return known.Get() == buffer.Get(); }))
    included_.push_back(buffer);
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

void XiResParseBufferImp::OnMacroExpanded() {
  if (inList_ || expressionDepth_ > 0)
    return;
  inList_ = true;
  valueOpen_ = false;
  // Each text's lists are its own, at positions in that text.
  XiResEditBufferImp* buffer = cursors_.back().buffer;
  openLists_ = cursors_.size() == 1 ? &lists_ : &includedLists_[buffer];
  XiResTies::ValueList list;
  list.position = static_cast<int32_t>(cursors_.back().next);
  openLists_->push_back(std::move(list));
}

const std::vector<XiResTies::ValueList>& XiResParseBufferImp::GetValueLists(const XiResEditBufferImp& buffer) const {
  static const std::vector<XiResTies::ValueList> none;
  const auto found = includedLists_.find(&buffer);
  return found == includedLists_.end() ? none : found->second;
}

void XiResParseBufferImp::OnPropertyStarted(const XiResNode& node) {
  if (!inList_ || expressionDepth_ > 0 || !node)
    return;
  XiResTies::ValueList& list = openLists_->back();
  const bool composite = node->GetKind() == XiResKind::Composite;
  list.entries.push_back({node->GetDefinition()->GetName().GetText(), composite, false});
  // A call statement arrives whole; a value follows every other property.
  valueOpen_ = !composite && !node->GetExpression();
}

void XiResParseBufferImp::OnTokenStart() {
  // A value the list began goes on in the text: the list is no whole elements.
  if (inList_ && valueOpen_)
    openLists_->back().partial = true;
  inList_ = false;
  valueOpen_ = false;
}

void XiResParseBufferImp::OnPropertyFinished() {
  if (!inList_ || expressionDepth_ > 0)
    return;
  // A value that began in the text and ends in the list leaves the list partial.
  if (!valueOpen_)
    openLists_->back().partial = true;
  valueOpen_ = false;
}

void XiResParseBufferImp::OnCompositeClosed() {
  if (inList_ && expressionDepth_ == 0)
    openLists_->back().entries.push_back({std::string(), false, true});
}

XiResNode XiResParseBufferImp::Parse(const XiResBaseProperty& rootDefinition) {
  const XiResCharStream stream(this);
  const XiResStream parse(new XiResParseImp(stream, GetErrorSink(), false));
  const XiResource resource(new XiResourceImp(parse, rootDefinition, context_, GetErrorSink(), nullptr, false, true));
  OnTokenStart(); // a list open at the end of the text ends with it
  // The symbols stay for later parses of the same text, each of which may define them once more.
  GetSymbols()->UnlockAll();
  return resource->GetRoot();
}
