#include "editor/resfiles/XiResEditBuffer.h"

#include "core/XiErrorGroup.h"
#include "editor/resfiles/XiResTextTies.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResParseBuffer.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"

#include <algorithm>
#include <cctype>
#include <string_view>

XI_DEFINE_IDENTITY(XiResEditBufferResNodeClientImp)
XI_DEFINE_IDENTITY(XiResEditBufferImp)

using namespace XiResTies;

namespace {
int32_t Ancestors(const XiResNodeImp* node, const XiResNodeImp* root) {
  int32_t count = 0;
  for (const XiResNodeImp* walk = node->GetParentPointer(); walk && walk != root; walk = walk->GetParentPointer())
    ++count;
  return count;
}

XiResNodeImp* TopOf(XiResNodeImp* node) {
  while (node && node->GetParentPointer())
    node = node->GetParentPointer();
  return node;
}


} // namespace


// Descriptors.

uint32_t XiResEditDescriptor::GetForeColor() const {
  switch (tokenType) {
  case kResTokenError:
  case kResTokenDefinition:
    return 0xFF0000u;
  case kResTokenText:
    return kColorNotSet;
  case kResTokenDirective:
    return 0x0000FFu;
  case kResTokenComment:
    return 0x008000u;
  case kResTokenSkipped:
    return 0x808080u;
  default:
    return XiEditDescriptor::GetForeColor();
  }
}

void XiResEditDescriptor::CopyFrom(const XiEditDescriptor& other) {
  XiEditDescriptor::CopyFrom(other);
  const auto* tied = dynamic_cast<const XiResEditDescriptor*>(&other);
  if (!tied)
    return;
  node = tied->node;
  property = tied->property;
  parseState = tied->parseState;
  tokenType = tied->tokenType;
  startsNode = tied->startsNode;
  depth = tied->depth;
}

bool XiResEditDescriptor::IsInside(const XiResNode& ancestor) const {
  for (const XiResNodeImp* walk = property.Get(); walk; walk = walk->GetParentPointer()) {
    if (walk == ancestor.Get())
      return true;
  }
  return false;
}

// The node client.

void XiResEditBufferResNodeClientImp::NodeChanged(const XiResNode& sender, const XiResNodeUpdate& update) {
  if (buffer_ && update)
    buffer_->OnNodeChanged(sender, update->GetNode(), update->GetCode(), update->GetCode2());
}

bool XiResEditBufferResNodeClientImp::IsUpdating() const { return buffer_ && buffer_->IsUpdating(); }

// The buffer.

XiResEditBufferImp::XiResEditBufferImp(XiResFileListImp* list, XiResFileImp* file)
    : list_(list), file_(file), errorSink_(new XiErrorGroupImp(0)) {}

XiResEditBufferImp::~XiResEditBufferImp() {
  if (!nodeClient_)
    return;
  for (const XiResDescriptorListInfo& resource : resources_) {
    if (resource.root)
      resource.root->RemoveClient(XiResNodeClient(nodeClient_.Get()));
  }
  nodeClient_->Detach();
}

int32_t XiResEditBufferImp::CurrentIndex() const {
  for (int32_t index = 0; index < GetListCount(); ++index) {
    if (GetList(index) && GetList(index) == GetCurrentList())
      return index;
  }
  return -1;
}

const XiResDescriptorListInfo* XiResEditBufferImp::GetCurrentResourceList() const {
  const int32_t index = CurrentIndex();
  if (index < 0 || index >= static_cast<int32_t>(resources_.size()))
    return nullptr;
  return &resources_[static_cast<size_t>(index)];
}

void XiResEditBufferImp::SelectResourceList(int32_t index, const XiString& name, const XiResNode& root, bool ownFile,
                                            const XiResVariableContext& context) {
  if (index < 0 || index >= kMaxLists)
    return;
  if (static_cast<int32_t>(resources_.size()) <= index)
    resources_.resize(static_cast<size_t>(index) + 1);
  XiResDescriptorListInfo& entry = resources_[static_cast<size_t>(index)];
  if (!entry.name.Equals(name) || entry.root.Get() != root.Get() || !GetList(index)) {
    if (entry.root && nodeClient_)
      entry.root->RemoveClient(XiResNodeClient(nodeClient_.Get()));
    entry = XiResDescriptorListInfo{name, root, ownFile, context};
    if (root) {
      if (!nodeClient_)
        nodeClient_ = XiHandle<XiResEditBufferResNodeClientImp>(new XiResEditBufferResNodeClientImp(this));
      root->AddClient(XiResNodeClient(nodeClient_.Get()));
    }
  }
  entry.ownFile = ownFile;
  entry.context = context;
  (void)SelectDescriptorList(index, name);
}

void XiResEditBufferImp::RemoveDescriptorList(int32_t index) {
  XiEditBufferImp::RemoveDescriptorList(index);
  if (index < 0 || index >= static_cast<int32_t>(resources_.size()))
    return;
  const XiResDescriptorListInfo& entry = resources_[static_cast<size_t>(index)];
  if (entry.root && nodeClient_)
    entry.root->RemoveClient(XiResNodeClient(nodeClient_.Get()));
  resources_.erase(resources_.begin() + index);
}

XiEditDescriptor* XiResEditBufferImp::NewDescriptor(int32_t offset, int16_t levels) {
  auto* descriptor = new XiResEditDescriptor(offset, levels);
  if (const XiResDescriptorListInfo* resource = GetCurrentResourceList())
    descriptor->node = resource->root;
  descriptor->tokenType = file_ && file_->GetResourceInfoCount() == 0 ? kResTokenText : kResTokenError;
  return descriptor;
}

void XiResEditBufferImp::SetModified(bool flag) {
  if (flag == IsModified())
    return;
  XiEditBufferImp::SetModified(flag);
  if (file_)
    file_->NotifyClientsChanged();
}

void XiResEditBufferImp::SetEditor(XiEditBufferEditor* editor) {
  XiEditBufferImp::SetEditor(editor);
  if (editor && file_)
    SetEditorReadOnly(file_->IsReadOnly());
}

bool XiResEditBufferImp::Undo() {
  const bool was = updating_;
  updating_ = true;
  const bool done = XiEditBufferImp::Undo();
  FlushChanges();
  updating_ = was;
  return done;
}

bool XiResEditBufferImp::Redo() {
  const bool was = updating_;
  updating_ = true;
  const bool done = XiEditBufferImp::Redo();
  FlushChanges();
  updating_ = was;
  return done;
}

void XiResEditBufferImp::FlushChanges() {
  if (!tiesChanged_ || reparsing_)
    return;
  tiesChanged_ = false;
  const bool was = updating_;
  updating_ = true;
  if (file_ && file_->GetResourceInfoCount() > 0) {
    const XiString current = GetCurrentListName();
    file_->ReparseAll();
    (void)file_->SelectResource(current);
  } else {
    ReparseText();
  }
  updating_ = was;
}

void XiResEditBufferImp::DescriptorsChanged(XiEditDescriptor* first, int32_t position, XiEditDescriptor* last) {
  if (reparsing_)
    return;
  // A small edit inside one value is taken into that value's node alone.
  int32_t end = position;
  for (XiEditDescriptor* walk = first; walk; walk = walk->GetNext()) {
    end += walk->GetLength();
    if (walk == last)
      break;
  }
  if (!tiesChanged_ && !updating_ && first && ReparseValue(position, end))
    return;
  tiesChanged_ = true;
  // Undo and redo reparse once their group is applied.
  if (!updating_)
    FlushChanges();
}

void XiResEditBufferImp::ReparseText() {
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  if (reparsing_ || !resource || !resource->root || !GetCurrentList())
    return;
  reparsing_ = true;
  const bool suspended = AreNotificationsSuspended();
  SetNotificationsSuspended(true);
  const XiResNode root = resource->root;
  const XiHandle<XiResParseBufferImp> parse(
      new XiResParseBufferImp(*this, errorSink_, resource->context, XiString(), root));
  const XiResNode fresh = parse->Parse(root->GetDefinition());
  // The order and parents as read, before the merge moves new nodes into the kept tree.
  std::vector<FreshNode> order;
  OwnNodes(fresh, file_ ? file_->GetFullPath() : XiString(), order);
  KeptNodes keptFor;
  keptFor[fresh.Get()] = root;
  MergeChildren(root, fresh, keptFor, parse->IsHalted());
  const std::string text = DocumentText();
  extents_.clear();
  std::vector<Span> spans;
  ScanTies(text, std::move(order), keptFor, fresh, root, spans, extents_);
  Retie(spans);
  tiedText_ = text;
  tiedList_ = GetCurrentList();
  SetNotificationsSuspended(suspended);
  tiesChanged_ = false;
  reparsing_ = false;
}

void XiResEditBufferImp::Retie(const std::vector<Span>& spans) {
  XiDescriptorListInfo* list = GetCurrentList();
  if (!list)
    return;
  XiEditDescriptor* descriptor = list->GetFirst();
  int32_t start = 0;
  for (const Span& span : spans) {
    while (descriptor && start < span.end) {
      XiEditDescriptor* tied = descriptor;
      const int32_t length = descriptor->GetLength();
      if (start + length > span.end) {
        tied = SplitAt(span.end); // the front part, before the span's end
        if (!tied)
          break;
      } else {
        descriptor = descriptor->GetNext();
      }
      auto* res = static_cast<XiResEditDescriptor*>(tied);
      res->node = span.node;
      res->property = span.property;
      res->parseState = span.parseState;
      res->tokenType = span.tokenType;
      res->startsNode = span.startsNode && start == span.start;
      res->depth = span.depth;
      start += tied->GetLength();
    }
  }
}

std::string XiResEditBufferImp::DocumentText() const {
  std::string text;
  const XiDescriptorListInfo* list = GetCurrentList();
  if (!list)
    return text;
  for (const XiEditDescriptor* walk = list->GetFirst(); walk; walk = walk->GetNext())
    text.append(walk->GetTextPointer(*this), static_cast<size_t>(walk->GetLength()));
  return text;
}

XiResEditDescriptor* XiResEditBufferImp::DescriptorAt(int32_t position) {
  XiDescriptorListInfo* list = GetCurrentList();
  if (!list || position < 0 || position >= GetLength())
    return nullptr;
  int32_t start = 0;
  for (XiEditDescriptor* walk = list->GetFirst(); walk; walk = walk->GetNext()) {
    if (position < start + walk->GetLength())
      return static_cast<XiResEditDescriptor*>(walk);
    start += walk->GetLength();
  }
  return nullptr;
}

bool XiResEditBufferImp::ReparseValue(int32_t start, int32_t end) {
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  const std::string text = DocumentText();
  const int32_t length = static_cast<int32_t>(text.size());
  const int32_t delta = length - static_cast<int32_t>(tiedText_.size());
  if (!resource || !resource->root || GetCurrentList() != tiedList_ || end - delta < start || end - delta > static_cast<int32_t>(tiedText_.size()))
    return false;
  // The edit within the stretch: the text before and after it is what it was.
  if (end > length)
    return false;
  const std::string now = text.substr(static_cast<size_t>(start), static_cast<size_t>(end - start));
  const auto old = std::string_view(tiedText_).substr(static_cast<size_t>(start), static_cast<size_t>(end - delta - start));
  size_t prefix = 0;
  while (prefix < now.size() && prefix < old.size() && now[prefix] == old[prefix])
    ++prefix;
  size_t suffix = 0;
  while (suffix < now.size() - prefix && suffix < old.size() - prefix &&
         now[now.size() - 1 - suffix] == old[old.size() - 1 - suffix])
    ++suffix;
  end = start + static_cast<int32_t>(now.size() - suffix);
  start += static_cast<int32_t>(prefix);
  // A large change is parsed whole.
  if ((end - start) + (end - delta - start) > length / 20)
    return false;
  // The value whose text held the whole edit before it.
  const XiResNodeImp* owner = nullptr;
  for (const auto& [node, extent] : extents_) {
    if (node->GetKind() != XiResKind::Composite && extent.openEnd <= start && end - delta <= extent.valueEnd &&
        extent.valueEnd < extent.end) {
      owner = node;
      break;
    }
  }
  if (!owner || !owner->GetParentPointer())
    return false;
  XiResNodeExtent& extent = extents_[owner];
  const std::string value =
      text.substr(static_cast<size_t>(extent.openEnd), static_cast<size_t>(extent.valueEnd + delta - extent.openEnd));
  // Plain tokens, or one text literal without escapes: nothing in it can end the value.
  const size_t quote = value.find('"');
  const bool literal = quote != std::string::npos && value.find('"', quote + 1) == value.find_last_of('"') &&
                       value.find_last_of('"') != quote;
  for (const char c : value) {
    if ((c == '"' && !literal) || c == '(' || c == ')' || c == '{' || c == '}' || c == '\\' || c == '\'' ||
        c == '/' || c == '#' || c == '\n' || c == '\r')
      return false;
  }
  const XiResNode kept(const_cast<XiResNodeImp*>(owner));
  const std::string element = std::string(kept->GetDefinition()->GetName().GetText()) + "(" + value + ")";
  const XiError errors(new XiErrorGroupImp(0));
  const XiResCharStream stream(new XiResStringStreamImp(XiString(element.c_str()), errors));
  const XiResParse parse(new XiResParseImp(stream, errors, false));
  XiResNode fresh;
  if (!parse->ReadNode(kept->GetParent()->GetDefinition(), resource->context, fresh) || !fresh ||
      errors->GetCode() != 0 || !SameDefinition(*fresh, *kept))
    return false;
  const bool was = updating_;
  updating_ = true;
  TakeValue(*kept, *fresh);
  updating_ = was;
  // The stretch belongs to the value; everything after it moves by the edit.
  for (auto& [node, other] : extents_) {
    if (node == owner)
      continue;
    for (int32_t* at : {&other.start, &other.openEnd, &other.valueEnd, &other.end}) {
      if (*at >= extent.valueEnd)
        *at += delta;
    }
  }
  extent.valueEnd += delta;
  extent.end += delta;
  tiedText_ = text;
  // Every piece of the value's text, the new ones too, belongs to the value.
  const XiResNode parent = kept->GetParent();
  const int32_t depth = Ancestors(owner, resource->root.Get());
  int32_t at = 0;
  for (XiEditDescriptor* walk = GetCurrentList()->GetFirst(); walk && at < extent.end; walk = walk->GetNext()) {
    auto* piece = static_cast<XiResEditDescriptor*>(walk);
    if (at >= extent.openEnd && at + walk->GetLength() <= extent.end && !piece->RefersTo(kept)) {
      piece->node = parent;
      piece->property = kept;
      piece->parseState = 2;
      piece->tokenType = kResTokenText;
      piece->startsNode = false;
      piece->depth = depth;
    }
    at += walk->GetLength();
  }
  return true;
}

const XiResNodeExtent* XiResEditBufferImp::FindExtent(const XiResNode& node) const {
  if (GetCurrentList() != tiedList_)
    return nullptr;
  const auto found = extents_.find(node.Get());
  return found == extents_.end() ? nullptr : &found->second;
}

void XiResEditBufferImp::BeginReload() {
  for (const XiResDescriptorListInfo& resource : resources_) {
    if (!resource.root)
      continue;
    resource.root->BeginBatch();
    while (resource.root->ChildCount() > 0)
      (void)resource.root->RemoveChild(resource.root->ChildAt(resource.root->ChildCount() - 1));
  }
}

void XiResEditBufferImp::EndReload() {
  // The changes passed on are those of the text just read: none comes back to it.
  const bool was = updating_;
  updating_ = true;
  for (const XiResDescriptorListInfo& resource : resources_) {
    if (resource.root)
      resource.root->EndBatch();
  }
  updating_ = was;
}

void XiResEditBufferImp::NotifyFileIncluded(const XiResFile& included) {
  if (!file_)
    return;
  file_->NotifyClientsIncluded(included);
  const XiString name = GetCurrentListName();
  for (int32_t index = 0; index < file_->GetResourceInfoCount(); ++index) {
    XiResResourceInfoImp* info = file_->GetResourceInfo(index);
    if (info->GetName().Equals(name) && info->GetFile().Get() == file_)
      info->AddIncludedFile(included);
  }
}

// Text helpers.

XiString XiResEditBufferImp::GetAutoIndent(int32_t position) {
  std::string indent;
  char last = '\0';
  for (int32_t at = position - 1; at >= 0; --at) {
    const char c = GetChar(at);
    if (c == '\n')
      break;
    if (c == ' ' || c == '\t') {
      indent.insert(indent.begin(), c);
      continue;
    }
    indent.clear();
    if (last == '\0')
      last = c;
  }
  if (last == '{')
    indent.append(static_cast<size_t>(XiResFileImp::GetIndentWidth()), ' ');
  return XiString(indent.c_str());
}

XiString XiResEditBufferImp::GetIncludeNameAt(int32_t position) {
  const XiResEditDescriptor* descriptor = DescriptorAt(position);
  if (!descriptor || descriptor->tokenType != kResTokenDirective)
    return XiString();
  int32_t at = position;
  while (at > 0 && GetChar(at - 1) != '\n')
    --at;
  while (at < GetLength() && (GetChar(at) == ' ' || GetChar(at) == '\t'))
    ++at;
  if (GetText(at, at + 8) != "#include")
    return XiString();
  at += 8;
  while (at < GetLength() && (GetChar(at) == ' ' || GetChar(at) == '\t'))
    ++at;
  if (at >= GetLength() || GetChar(at) != '"')
    return XiString();
  std::string name;
  for (++at; at < GetLength() && GetChar(at) != '"' && GetChar(at) != '\n'; ++at)
    name += GetChar(at);
  return XiString(name.c_str());
}

namespace {

//! The classification of a property's text: a name, then its opener and what follows.
int32_t ClassifyProperty(const std::string& text, const XiResEditDescriptor& descriptor, XiResNode& node) {
  size_t at = 0;
  while (at < text.size() && IsBlank(text[at]))
    ++at;
  const size_t nameStart = at;
  while (at < text.size() && IsNameChar(text[at]))
    ++at;
  const bool named = at > nameStart;
  while (at < text.size() && IsBlank(text[at]))
    ++at;
  if (at == text.size()) {
    node = descriptor.node;
    return named ? 3 : 1;
  }
  if (text[at] == '{') {
    for (++at; at < text.size() && IsBlank(text[at]); ++at) {
    }
    if (at == text.size()) {
      node = descriptor.property;
      return 4;
    }
    if (text[at] != '}')
      return 0;
    node = descriptor.node;
    return 1;
  }
  if (text[at] != '(')
    return 0;
  int32_t open = 1;
  for (++at; at < text.size(); ++at) {
    if (text[at] == '"') {
      const size_t close = text.find('"', at + 1);
      if (close == std::string::npos)
        break;
      at = close;
    } else if (text[at] == '(') {
      ++open;
    } else if (text[at] == ')' && --open == 0) {
      node = descriptor.node;
      return 1;
    }
  }
  node = descriptor.property;
  return 2;
}

//! The classification of text outside properties: blanks, line comments and one "}".
int32_t ClassifyOutside(const std::string& text, const XiResEditDescriptor& descriptor, XiResNode& node) {
  int32_t closers = 0;
  size_t at = 0;
  for (;;) {
    while (at < text.size() && IsBlank(text[at]))
      ++at;
    if (at == text.size())
      break;
    if (text.compare(at, 2, "//") == 0) {
      at = text.find('\n', at);
      if (at == std::string::npos)
        return 0;
      continue;
    }
    if (text[at] != '}' || ++closers > 1)
      return 0;
    ++at;
  }
  node = descriptor.node;
  return closers ? 1 : 4;
}

} // namespace

int32_t XiResEditBufferImp::ClassifyAt(int32_t end, int32_t& start, XiResNode& node) {
  start = 0;
  node = XiResNode();
  XiDescriptorListInfo* list = GetCurrentList();
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  if (!list || end <= 0 || end > GetLength()) {
    node = resource ? resource->root : XiResNode();
    return 1;
  }
  // The descriptor before the position, stepped back over the pieces of the same property.
  XiResEditDescriptor* found = nullptr;
  int32_t at = 0;
  for (XiEditDescriptor* walk = list->GetFirst(); walk; walk = walk->GetNext()) {
    if (end - 1 < at + walk->GetLength()) {
      found = static_cast<XiResEditDescriptor*>(walk);
      break;
    }
    at += walk->GetLength();
  }
  if (!found)
    return 0;
  for (XiEditDescriptor* previous = found->GetPrevious(); previous && previous != list->GetHead();
       previous = previous->GetPrevious()) {
    const auto* piece = static_cast<const XiResEditDescriptor*>(previous);
    if (piece->property.Get() != found->property.Get() || piece->node.Get() != found->node.Get())
      break;
    at -= previous->GetLength();
  }
  start = at;
  const std::string text = GetText(start, end);
  return found->property ? ClassifyProperty(text, *found, node) : ClassifyOutside(text, *found, node);
}

std::string XiResEditBufferImp::MakeIndent(int32_t level) {
  return "\n" + std::string(static_cast<size_t>(std::max(level, 0) * XiResFileImp::GetIndentWidth()), ' ');
}

std::string XiResEditBufferImp::NodeText(const XiResNode& node, int32_t level) {
  std::string text = MakeIndent(level) + node->GetDefinition()->GetName().GetText();
  switch (node->GetKind()) {
  case XiResKind::TextOnly:
    return text + "()";
  case XiResKind::Composite:
    text += " {";
    for (int32_t index = 0; index < node->ChildCount(); ++index)
      text += NodeText(node->ChildAt(index), level + 1);
    return text + MakeIndent(level) + "}";
  default:
    return text + "( " + ValueText(*node) + " )";
  }
}

void XiResEditBufferImp::ReplaceText(int32_t position, int32_t removed, const std::string& inserted) {
  const bool suspended = AreNotificationsSuspended();
  SetNotificationsSuspended(true);
  BeginChangeGroup();
  if (removed > 0)
    (void)Delete(position, removed, true);
  if (!inserted.empty())
    (void)InsertText(XiString(inserted.c_str()), position, true);
  EndChangeGroup();
  SetNotificationsSuspended(suspended);
  // The written text is tied at once; the nodes it stands for are the ones kept.
  ReparseText();
}

// Nodes to text.

void XiResEditBufferImp::OnNodeChanged(const XiResNode& sender, const XiResNode& node, int32_t what, int32_t how) {
  if (updating_ || IsEditorEditing() || reparsing_ || !node)
    return;
  if (what == 9) {
    BeginChangeGroup();
    return;
  }
  if (what == 10) {
    EndChangeGroup();
    return;
  }
  if (what != 1 && what != 2 && what != 3 && what <= 10)
    return;
  XiResNodeImp* top = TopOf(how == 2 ? sender.Get() : node.Get());
  int32_t index = -1;
  for (size_t at = 0; at < resources_.size(); ++at) {
    if (resources_[at].root.Get() == top)
      index = static_cast<int32_t>(at);
  }
  if (index < 0 || (how == 1 && !resources_[static_cast<size_t>(index)].ownFile))
    return;
  (void)SelectDescriptorList(index, resources_[static_cast<size_t>(index)].name);
  updating_ = true;
  if (how == 1)
    WriteNodeText(node);
  else if (how == 2)
    DeleteNodeText(node);
  else if (how == 3)
    RewriteValueText(node);
  updating_ = false;
}

void XiResEditBufferImp::WriteNodeText(const XiResNode& node) {
  if (FindExtent(node))
    return; // its text is there already
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  const XiResNode parent = node->GetParent();
  if (!resource || !parent)
    return;
  const int32_t level = Ancestors(node.Get(), resource->root.Get());
  const int32_t at = parent->IndexOfChild(node);
  std::string text = NodeText(node, level);
  int32_t position = -1;
  // After the previous sibling that has text, else before the next one, else
  // at the start of the parent's block (or the end of the resource's text).
  for (int32_t index = at - 1; index >= 0 && position < 0; --index) {
    if (const XiResNodeExtent* extent = FindExtent(parent->ChildAt(index)))
      position = extent->end;
  }
  for (int32_t index = at + 1; index < parent->ChildCount() && position < 0; ++index) {
    if (const XiResNodeExtent* extent = FindExtent(parent->ChildAt(index))) {
      position = extent->start;
      text = text.substr(1) + MakeIndent(level);
    }
  }
  if (position < 0) {
    if (parent.Get() == resource->root.Get()) {
      position = GetLength();
      while (position > 0 && IsBlank(GetChar(position - 1)))
        --position;
      if (position == 0)
        text = text.substr(1) + "\n";
    } else if (const XiResNodeExtent* extent = FindExtent(parent)) {
      position = extent->openEnd;
    } else {
      return;
    }
  }
  ReplaceText(position, 0, text);
  NotifyClients(0, position, static_cast<int32_t>(text.size()), 0);
}

void XiResEditBufferImp::DeleteNodeText(const XiResNode& node) {
  const XiResNodeExtent* extent = FindExtent(node);
  if (!extent)
    return;
  int32_t start = extent->start;
  const int32_t end = extent->end;
  while (start > 0 && (GetChar(start - 1) == ' ' || GetChar(start - 1) == '\t'))
    --start;
  if (start > 0 && GetChar(start - 1) == '\n')
    --start;
  const int32_t length = end - start;
  ReplaceText(start, length, std::string());
  NotifyClients(2, start, 0, length);
}

void XiResEditBufferImp::RewriteValueText(const XiResNode& node) {
  if (node->GetKind() == XiResKind::Composite || node->GetKind() == XiResKind::TextOnly)
    return;
  const XiResNodeExtent* extent = FindExtent(node);
  if (!extent || extent->openEnd > extent->valueEnd || extent->valueEnd > extent->end || extent->end > GetLength())
    return;
  const int32_t start = extent->openEnd;
  const int32_t removed = extent->valueEnd - start;
  const bool closed = extent->valueEnd < extent->end;
  const std::string value = ValueText(*node);
  // The text says so already (a change that came back from this buffer's own parse).
  std::string old = GetText(start, extent->valueEnd);
  old.erase(0, old.find_first_not_of(" \t\r\n"));
  old.erase(old.find_last_not_of(" \t\r\n") + 1);
  if (old == value)
    return;
  const std::string text = " " + value + (closed ? " " : " )\n");
  ReplaceText(start, removed, text);
  NotifyClients(1, start, static_cast<int32_t>(text.size()), removed);
}
