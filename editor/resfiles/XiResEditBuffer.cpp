/*
 * Keeps a resource text and the node tree read from it in step, in both directions. An edit
 * arrives in DescriptorsChanged, which takes a small one into a single value or run of blanks and
 * otherwise has the text parsed, merged into the kept tree and tied to its nodes again. A node
 * change arrives in OnNodeChanged, which writes, deletes or rewrites that node's text. The flags
 * updating_ and reparsing_ stop one direction from setting off the other. Since extents_, uses_
 * and tiedText_ describe the text as last tied for tiedList_, a change taken in without a parse
 * must shift all three together.
 */
#include "editor/resfiles/XiResEditBuffer.h"

#include "core/XiErrorGroup.h"
#include "editor/resfiles/XiResTextTies.h"
#include "editor/resfiles/XiResFileList.h"
#include "editor/resfiles/XiResParseBuffer.h"
#include "editor/resfiles/XiResResourceInfo.h"
#include "resources/nodes/XiResErrorReference.h"
#include "resources/nodes/XiResNodeWriter.h"
#include "resources/text/XiResFileStream.h"
#include "resources/text/XiResParse.h"

#include <algorithm>
#include <cctype>
#include <limits>
#include <string_view>

XI_DEFINE_IDENTITY(XiResEditBufferResNodeClientImp)
XI_DEFINE_IDENTITY(XiResEditBufferImp)

using namespace XiResTies;

namespace {
// Counts the nodes strictly between the node and the root: a child of the root gives 0 and a
// grandchild 1. This serves both as the depth of a piece and as the indentation level.
int32_t Ancestors(const XiResNodeImp* node, const XiResNodeImp* root) {
  int32_t count = 0;
  for (const XiResNodeImp* walk = node->GetParentPointer(); walk && walk != root; walk = walk->GetParentPointer())
    ++count;
  return count;
}

// A node without a parent is its own top, so a detached node leads to no resource list in
// OnNodeChanged unless it is itself a root.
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
  // A plain descriptor carries no ties, so those already held here stay untouched.
  if (!tied)
    return;
  node = tied->node;
  property = tied->property;
  parseState = tied->parseState;
  tokenType = tied->tokenType;
  startsNode = tied->startsNode;
  depth = tied->depth;
  // List entries are appended while the other ties are overwritten, so a piece that already has
  // entries keeps them in front of the copied ones.
  listProperties.insert(listProperties.end(), tied->listProperties.begin(), tied->listProperties.end());
}

void XiResEditDescriptor::WillBeEmptied(XiEditBufferImp& buffer) {
  // Losing a later piece of an element leaves the element in place; the nodes are at stake only
  // when the piece that starts it goes.
  if (!startsNode || !property || !buffer.IsKindOf(XiResEditBufferImp::StaticClassId()))
    return;
  const std::string_view text(GetTextPointer(buffer), static_cast<size_t>(GetLength()));
  auto* next = static_cast<XiResEditDescriptor*>(GetNext());
  // When merely the blanks in front of an element go and its next piece belongs to the same
  // property, that piece becomes the start and the node survives.
  const bool blank = text.find_first_not_of(" \t\n") == std::string_view::npos;
  if (blank && next && next->property.Get() == property.Get()) {
    next->startsNode = true;
    return;
  }
  static_cast<XiResEditBufferImp&>(buffer).RemoveEmptiedNodes(*this);
}

bool XiResEditDescriptor::RefersTo(const XiResNode& n) const {
  // Null entries in listProperties mark closed blocks, so a null argument must not be compared
  // with them: it would match a closing brace.
  if (!n)
    return false;
  return property.Get() == n.Get() ||
         std::any_of(listProperties.begin(), listProperties.end(),
                     [&n](const XiResNode& entry) { return entry.Get() == n.Get(); });
}

namespace {
bool IsWithin(const XiResNodeImp* node, const XiResNodeImp* ancestor) {
  // A node counts as being within itself, and a null ancestor contains nothing.
  for (; node && ancestor; node = node->GetParentPointer()) {
    if (node == ancestor)
      return true;
  }
  return false;
}
} // namespace

bool XiResEditDescriptor::IsInside(const XiResNode& ancestor) const {
  if (IsWithin(property.Get(), ancestor.Get()))
    return true;
  return std::any_of(listProperties.begin(), listProperties.end(),
                     [&ancestor](const XiResNode& entry) { return IsWithin(entry.Get(), ancestor.Get()); });
}

XiResNode XiResEditDescriptor::OpenNodeAtEnd() const {
  // Starts from the block around the piece and replays what the piece opens and closes. With node
  // A, a composite property B and the entries value, null, the open node goes from B, which the
  // value leaves open, back to A.
  XiResNode open = node;
  const auto follow = [&open](const XiResNode& entry) {
    if (!entry) {
      // A close at the top of the tree is ignored, so the result does not become null by closing
      // too often.
      if (open && open->GetParent())
        open = open->GetParent();
      return;
    }
    open = entry->GetKind() == XiResKind::Composite ? entry : entry->GetParent();
  };
  // The first text of an element opens it; without a property it closes a block.
  if (startsNode && (property || tokenType == kResTokenText))
    follow(property);
  for (const XiResNode& entry : listProperties)
    follow(entry);
  return open;
}

// Follows the block depth through the entries from index on: a composite adds one, a null takes
// one away. From a count of 1, composite, null, null goes 2, 1, 0 and gives true at the last
// entry; entries behind that point are not looked at.
bool XiResEditDescriptor::CountList(size_t index, int32_t& count) const {
  for (; index < listProperties.size(); ++index) {
    const XiResNode& entry = listProperties[index];
    if (!entry) {
      if (--count <= 0)
        return true;
    } else if (entry->GetKind() == XiResKind::Composite) {
      ++count;
    }
  }
  return count <= 0;
}

int32_t XiResEditDescriptor::DepthAfter(const XiResNode& n) const {
  size_t from = 0;
  if (!n || property.Get() != n.Get()) {
    const auto found = std::find_if(listProperties.begin(), listProperties.end(),
                                    [&n](const XiResNode& entry) { return n && entry.Get() == n.Get(); });
    // A piece that does not name the node leaves it counted as one open block.
    if (found == listProperties.end())
      return 1;
    // Counting starts behind the node's own entry, because the initial count of 1 already stands
    // for the node being open.
    from = static_cast<size_t>(found - listProperties.begin()) + 1;
  }
  int32_t count = 1;
  (void)CountList(from, count);
  return std::max(count, 0);
}

// Meant to be called piece after piece with the same count. The piece that names the node counts
// what follows it; another piece adds its own opener or closer first. True means that the node's
// block ends within this piece.
bool XiResEditDescriptor::ClosesWithin(const XiResNode& n, int32_t& count) const {
  if (n && property.Get() == n.Get())
    return CountList(0, count);
  for (size_t index = 0; index < listProperties.size(); ++index) {
    if (n && listProperties[index].Get() == n.Get())
      return CountList(index + 1, count);
  }
  if (property && property->GetKind() == XiResKind::Composite && startsNode)
    ++count;
  else if (!property && startsNode && tokenType == kResTokenText && --count <= 0)
    return true;
  return CountList(0, count);
}

void XiResEditDescriptor::UpdateDepth(int32_t& count) const {
  // An element cut into several pieces has one starting piece, so its opener and closer are
  // counted once.
  if (!startsNode || tokenType != kResTokenText)
    return;
  if (!property)
    --count;
  else if (property->GetKind() == XiResKind::Composite)
    ++count;
  (void)CountList(0, count);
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
  // The client is created when the first root is registered, so without it there is nothing to
  // take back.
  if (!nodeClient_)
    return;
  for (const XiResDescriptorListInfo& resource : resources_) {
    if (resource.root)
      resource.root->RemoveClient(XiResNodeClient(nodeClient_.Get()));
  }
  // The client is cut off after it has left the roots, since nodes held elsewhere may live longer
  // than this buffer.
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
  // The pointer goes into resources_ and is no longer valid after that vector is resized or has an
  // entry erased.
  return &resources_[static_cast<size_t>(index)];
}

void XiResEditBufferImp::SelectResourceList(int32_t index, const XiString& name, const XiResNode& root, bool ownFile,
                                            const XiResVariableContext& context) {
  if (index < 0 || index >= kMaxLists)
    return;
  if (static_cast<int32_t>(resources_.size()) <= index)
    resources_.resize(static_cast<size_t>(index) + 1);
  XiResDescriptorListInfo& entry = resources_[static_cast<size_t>(index)];
  // The client moves from the old root to the new one only when the slot really changes; selecting
  // the same resource again must not register it twice.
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
  // These two may differ although name and root are the same, so they are stored on each
  // selection.
  entry.ownFile = ownFile;
  entry.context = context;
  (void)SelectDescriptorList(index, name);
}

bool XiResEditBufferImp::SelectDescriptorList(int32_t index, const XiString& name) {
  if (!XiEditBufferImp::SelectDescriptorList(index, name))
    return false;
  if (static_cast<int32_t>(symbolTables_.size()) <= index)
    symbolTables_.resize(static_cast<size_t>(index) + 1);
  for (XiResSymbolTable& table : symbolTables_) {
    // The resize leaves empty handles in the slots below the index; filling them lets the name
    // comparison below read a table without a null test.
    if (!table)
      table = XiResSymbolTable(new XiResSymbolTableImp(XiString()));
  }
  XiResSymbolTable& table = symbolTables_[static_cast<size_t>(index)];
  // Another name in the same slot means another resource, whose parse must not see the symbols of
  // the earlier one.
  if (table->GetName().Compare(name) != 0)
    table = XiResSymbolTable(new XiResSymbolTableImp(name));
  currentSymbols_ = table;
  return true;
}

XiResSymbolTable XiResEditBufferImp::GetSymbolTable(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(symbolTables_.size()))
    return XiResSymbolTable();
  return symbolTables_[static_cast<size_t>(index)];
}

void XiResEditBufferImp::RemoveDescriptorList(int32_t index) {
  XiEditBufferImp::RemoveDescriptorList(index);
  if (index >= 0 && index < static_cast<int32_t>(symbolTables_.size())) {
    // The current table is dropped with its list, so that a later value parse does not read
    // symbols of a removed resource.
    if (symbolTables_[static_cast<size_t>(index)].Get() == currentSymbols_.Get())
      currentSymbols_ = XiResSymbolTable();
    symbolTables_.erase(symbolTables_.begin() + index);
  }
  if (index < 0 || index >= static_cast<int32_t>(resources_.size()))
    return;
  const XiResDescriptorListInfo& entry = resources_[static_cast<size_t>(index)];
  // Unregistering has to come before the erase, which gives up this entry's hold on the root.
  if (entry.root && nodeClient_)
    entry.root->RemoveClient(XiResNodeClient(nodeClient_.Get()));
  resources_.erase(resources_.begin() + index);
}

XiEditDescriptor* XiResEditBufferImp::NewDescriptor(int32_t offset, int16_t levels) {
  auto* descriptor = new XiResEditDescriptor(offset, levels);
  if (const XiResDescriptorListInfo* resource = GetCurrentResourceList())
    descriptor->node = resource->root;
  // In a file with resources new text counts as an error until a parse ties it. In a file without
  // any it is plain text from the start.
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
  // While this is set, DescriptorsChanged just notes that the ties are out of date, so the group's
  // single steps are not parsed. FlushChanges then parses once, before the old value comes back.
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
  // Cleared before the parse, so that a nested call returns at once.
  tiesChanged_ = false;
  const bool was = updating_;
  updating_ = true;
  if (file_ && file_->GetResourceInfoCount() > 0) {
    // The name is kept because the whole file is read again; the same resource is selected by name
    // afterwards.
    const XiString current = GetCurrentListName();
    file_->ReparseAll();
    (void)file_->SelectResource(current);
  } else {
    ReparseText();
  }
  updating_ = was;
}

void XiResEditBufferImp::DescriptorsChanged(XiEditDescriptor* first, int32_t position, XiEditDescriptor* last) {
  // Tying splits pieces, and those changes must not start another parse inside the running one.
  if (reparsing_)
    return;
  // A small edit inside one value is taken into that value's node alone.
  int32_t end = position;
  // Adds up the changed pieces to find where the stretch ends in the new text; if the last piece
  // is not met, the stretch runs to the end of the list.
  for (XiEditDescriptor* walk = first; walk; walk = walk->GetNext()) {
    end += walk->GetLength();
    if (walk == last)
      break;
  }
  int32_t start = position;
  // EditedStretch has to run first: it narrows start and end and sets delta for the two attempts
  // after it. None is made while the ties are out of date, because tiedText_ would then not be the
  // text before this edit.
  int32_t delta = 0;
  if (!tiesChanged_ && !updating_ && first && EditedStretch(start, end, delta) &&
      (ReparseValue(start, end, delta) || ReparseBlanks(start, end, delta)))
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
  // An included text read alone is no resource: it is read again within the files that include it.
  if (!resource->ownFile) {
    // A file without resources has nothing to read again, and the text alone is not parsed here.
    if (!file_ || file_->GetResourceInfoCount() == 0)
      return;
    const XiString current = GetCurrentListName();
    file_->ReparseAll();
    (void)file_->SelectResource(current);
    return;
  }
  reparsing_ = true;
  ++fullParses_;
  // The earlier state is put back at the end instead of switching notifications on, since a caller
  // may have suspended them already.
  const bool suspended = AreNotificationsSuspended();
  SetNotificationsSuspended(true);
  const XiResNode root = resource->root;
  const XiHandle<XiResParseBufferImp> parse(
      new XiResParseBufferImp(*this, errorSink_, resource->context, XiString(), root));
  // The whole text is read from its start: symbols it no longer defines must not linger.
  const XiResSymbolTable symbols(new XiResSymbolTableImp(GetCurrentListName()));
  parse->SetSymbols(symbols);
  const XiResNode fresh = parse->Parse(root->GetDefinition());
  const int32_t index = CurrentIndex();
  if (index >= 0) {
    if (static_cast<int32_t>(symbolTables_.size()) <= index)
      symbolTables_.resize(static_cast<size_t>(index) + 1);
    symbolTables_[static_cast<size_t>(index)] = symbols;
  }
  currentSymbols_ = symbols;
  // The order and parents as read, before the merge moves new nodes into the kept tree.
  std::vector<FreshNode> order;
  OwnNodes(fresh, file_ ? file_->GetFullPath() : XiString(), order);
  const std::string text = DocumentText();
  // Must run before the merge and Retie: it reads the old ties from the descriptors, which Retie
  // overwrites, and needs the fresh tree as it was parsed.
  const KeptNodes tied = TiedNodes(text, order, fresh, parse->GetValueLists());
  KeptNodes keptFor;
  // The fresh root stands for the kept root, so the scan ties top-level text to the tree that
  // clients hold.
  keptFor[fresh.Get()] = root;
  // The merge changes nodes whose text the included files may hold: those files are tied again
  // below, and must not write the changes into their texts.
  std::vector<XiResEditBuffer> includes = tiedIncludes_;
  // Files tied so far and files included now are both covered, each once; a buffer listed twice
  // would save the already raised flag as its earlier state and stay marked as updating.
  for (const XiResEditBuffer& included : parse->GetIncludedBuffers()) {
    if (included.Get() != this && std::none_of(includes.begin(), includes.end(), [&](const XiResEditBuffer& known) {
          return known.Get() == included.Get();
        }))
      includes.push_back(included);
  }
  std::vector<bool> wasUpdating;
  for (const XiResEditBuffer& included : includes) {
    wasUpdating.push_back(included->updating_);
    included->updating_ = true;
  }
  MergeChildren(root, fresh, tied, keptFor, parse->IsHalted());
  // ScanTies fills the uses anew; entries left from the last parse would point at stretches of the
  // old text.
  uses_.clear();
  std::vector<Span> spans;
  Extents extents;
  ScanTies(text, std::move(order), keptFor, fresh, root, parse->GetValueLists(), spans, extents, uses_);
  extents_.Assign(extents);
  Retie(spans);
  tiedText_ = text;
  tiedList_ = GetCurrentList();
  // The old includes let go of their ties before the current ones are tied, so a file that is no
  // longer included keeps no stale extents.
  for (const XiResEditBuffer& included : tiedIncludes_)
    included->UntieIncludedText();
  tiedIncludes_.clear();
  for (const XiResEditBuffer& included : parse->GetIncludedBuffers()) {
    if (included.Get() != this && included->TieIncludedText(fresh, keptFor, parse->GetValueLists(*included)))
      tiedIncludes_.push_back(included);
  }
  // The two vectors run in parallel, and each buffer gets back the state it had before the merge.
  for (size_t index = 0; index < includes.size(); ++index)
    includes[index]->updating_ = wasUpdating[index];
  SetNotificationsSuspended(suspended);
  tiesChanged_ = false;
  reparsing_ = false;
}

void XiResEditBufferImp::UntieIncludedText() {
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  // A buffer showing a resource of its own is tied by its own parse, so its ties must survive
  // here.
  if (reparsing_ || !resource || resource->ownFile)
    return;
  extents_.Assign(Extents());
  uses_.clear();
  tiedText_.clear();
  tiedList_ = nullptr;
}

bool XiResEditBufferImp::TieIncludedText(const XiResNode& fresh, const KeptNodes& keptFor,
                                         const std::vector<ValueList>& lists) {
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  if (!file_ || reparsing_ || !resource || resource->ownFile || !GetCurrentList())
    return false;
  std::vector<FreshNode> order;
  IncludedNodes(fresh, file_->GetFullPath(), order);
  // An include that gave no nodes leaves nothing to tie; false keeps the buffer out of
  // tiedIncludes_.
  if (order.empty())
    return false;
  // The text lies in the block the include stood in: that of the first node it gave.
  const XiResNode freshBlock(order.front().parent);
  const auto keptBlock = keptFor.find(freshBlock.Get());
  // Without a kept counterpart of the enclosing block there is no tree to tie the text to.
  if (keptBlock == keptFor.end())
    return false;
  const std::string text = DocumentText();
  std::vector<Span> spans;
  Extents extents;
  ListUses uses;
  ScanTies(text, std::move(order), keptFor, freshBlock, keptBlock->second, lists, spans, extents, uses);
  extents_.Assign(extents);
  Retie(spans);
  uses_ = std::move(uses);
  tiedText_ = text;
  tiedList_ = GetCurrentList();
  return true;
}

namespace {

//! Ties the fresh node to the kept node of its text when both are of one definition.
void TieFresh(const XiResNode& fresh, const XiResNode& kept, KeptNodes& tied) {
  // A kept node without a parent has left the tree and must not be brought back, and a node of
  // another definition cannot take over the fresh one's value.
  if (fresh && kept && kept->GetParent() && SameDefinition(*kept, *fresh))
    tied[fresh.Get()] = kept;
}

} // namespace

KeptNodes XiResEditBufferImp::TiedNodes(const std::string& text, const std::vector<FreshNode>& order,
                                        const XiResNode& fresh, const std::vector<ValueList>& lists) {
  KeptNodes tied;
  XiDescriptorListInfo* list = GetCurrentList();
  if (!list)
    return tied;
  // The descriptors still hold the ties of the list's last parse, moved along with their text by the edits since.
  std::unordered_map<int32_t, const XiResEditDescriptor*> starts;
  int32_t start = 0;
  for (const XiEditDescriptor* walk = list->GetFirst(); walk; walk = walk->GetNext()) {
    const auto* res = static_cast<const XiResEditDescriptor*>(walk);
    // An empty piece has the same start as the piece behind it and would take its place in the
    // map, so it is passed over.
    if (res->startsNode && walk->GetLength() > 0)
      starts.emplace(start, res);
    start += walk->GetLength();
  }
  // Where the fresh nodes start: the tie scan over the fresh tree alone.
  KeptNodes self;
  // Each fresh node is mapped to itself, which makes the scan report the places of the fresh nodes
  // without needing any kept ones.
  for (const FreshNode& entry : order)
    self[entry.node] = XiResNode(entry.node);
  std::vector<Span> spans;
  Extents extents;
  ListUses uses;
  ScanTies(text, order, self, fresh, fresh, lists, spans, extents, uses);
  for (const Span& span : spans) {
    // Old and new nodes are matched by where they start: a fresh element starting at 40 takes over
    // the node of the old piece starting at 40. Without a match it stays a new node.
    const auto found = span.startsNode ? starts.find(span.start) : starts.end();
    if (found == starts.end())
      continue;
    const XiResEditDescriptor& old = *found->second;
    TieFresh(span.property, old.property, tied);
    // List entries are paired by their index, and surplus entries on either side stay unmatched.
    for (size_t index = 0; index < span.listProperties.size() && index < old.listProperties.size(); ++index)
      TieFresh(span.listProperties[index], old.listProperties[index], tied);
  }
  return tied;
}

// The descriptor and its start are passed by reference and left behind the span, so Retie can tie
// spans in text order in a single walk. The start must be the position of the given descriptor.
void XiResEditBufferImp::TieSpan(XiEditDescriptor*& descriptor, int32_t& start, const Span& span) {
  while (descriptor && start < span.end) {
    XiEditDescriptor* tied = descriptor;
    const int32_t length = descriptor->GetLength();
    // A piece that reaches past the span is cut there. For a piece 10 to 30 and a span ending at
    // 20, the front 10 to 20 is tied, and the descriptor stays on the rest for the next span.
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
    // Of several pieces in one span, the one at its beginning alone starts the element; the counts
    // of open blocks rely on this.
    res->startsNode = span.startsNode && start == span.start;
    res->depth = span.depth;
    res->listProperties = span.listProperties;
    start += tied->GetLength();
  }
}

void XiResEditBufferImp::Retie(const std::vector<Span>& spans) {
  XiDescriptorListInfo* list = GetCurrentList();
  if (!list)
    return;
  XiEditDescriptor* descriptor = list->GetFirst();
  int32_t start = 0;
  for (const Span& span : spans)
    TieSpan(descriptor, start, span);
}

void XiResEditBufferImp::RetieSpan(const Span& span) {
  XiEditDescriptor* search = Locate(span.start);
  if (!search)
    return;
  XiEditDescriptor* before = search->GetForward(0);
  XiEditDescriptor* descriptor = before->GetNext();
  int32_t start = search->GetWidth(0) + before->GetWidth(0);
  // The piece that reaches into the span from before keeps its front with the text before.
  if (descriptor && start < span.start) {
    if (!SplitAt(span.start))
      return;
    // After the cut the descriptor is the back part, which begins exactly at the span.
    start = span.start;
  }
  TieSpan(descriptor, start, span);
}

XiResEditDescriptor* XiResEditBufferImp::PieceAt(int32_t position) {
  if (position < 0 || position >= CurrentListLength())
    return nullptr;
  XiEditDescriptor* search = Locate(position);
  if (!search)
    return nullptr;
  XiEditDescriptor* piece = search->GetForward(0)->GetNext();
  // Empty pieces can lie at the same position; the piece wanted is the one that holds the
  // character.
  while (piece && piece->GetLength() == 0)
    piece = piece->GetNext();
  return static_cast<XiResEditDescriptor*>(piece);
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

int32_t XiResEditBufferImp::CurrentListLength() {
  // Sought past its end, the list's search record holds its last descriptor and where it starts.
  const XiEditDescriptor* search = Locate(std::numeric_limits<int32_t>::max());
  if (!search)
    return 0;
  const XiEditDescriptor* last = search->GetForward(0);
  return search->GetWidth(0) + last->GetLength();
}

std::string XiResEditBufferImp::CurrentListText(int32_t from, int32_t to) {
  std::string text;
  const XiEditDescriptor* search = to > from ? Locate(from) : nullptr;
  if (!search)
    return text;
  const XiEditDescriptor* before = search->GetForward(0);
  int32_t at = search->GetWidth(0) + before->GetWidth(0);
  for (const XiEditDescriptor* walk = before->GetNext(); walk && at < to; walk = walk->GetNext()) {
    // Cuts the pieces down to the range asked for. For 12 to 18 and pieces at 10 and 15, five
    // characters each, the first skips 2 and gives 3, and the second gives the other 3.
    const int32_t skip = std::max(from - at, 0);
    const int32_t take = std::min(to, at + walk->GetLength()) - at - skip;
    if (take > 0)
      text.append(walk->GetTextPointer(*this) + skip, static_cast<size_t>(take));
    at += walk->GetLength();
  }
  return text;
}

// Takes the reported stretch in positions of the new text and narrows it to what really differs.
// False also means that typed and removed characters together exceed a twentieth of the text: 2000
// characters allow 100, and below 20 no change passes.
bool XiResEditBufferImp::EditedStretch(int32_t& start, int32_t& end, int32_t& delta) {
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  const int32_t length = CurrentListLength();
  delta = length - static_cast<int32_t>(tiedText_.size());
  // The tied text must belong to the current list, and the stretch must fit into both texts: end
  // counts in the new one, end - delta in the old one.
  if (!resource || !resource->root || GetCurrentList() != tiedList_ || end - delta < start ||
      end - delta > static_cast<int32_t>(tiedText_.size()) || end > length)
    return false;
  // The edit within the stretch: the text before and after it is what it was.
  const std::string now = CurrentListText(start, end);
  const auto old = std::string_view(tiedText_).substr(static_cast<size_t>(start), static_cast<size_t>(end - delta - start));
  size_t prefix = 0;
  while (prefix < now.size() && prefix < old.size() && now[prefix] == old[prefix])
    ++prefix;
  size_t suffix = 0;
  // The suffix may not reach into the prefix. When "aa" becomes "aaa", the prefix takes 2, leaving
  // the suffix 0, and the edit is the one character inserted at 2.
  while (suffix < now.size() - prefix && suffix < old.size() - prefix &&
         now[now.size() - 1 - suffix] == old[old.size() - 1 - suffix])
    ++suffix;
  // Typing a 5 into "ATTR( 12 )" to get "ATTR( 152 )" has a prefix of 7 and a suffix of 3, so the
  // stretch shrinks to 7 to 8 in the new text and is empty in the old one.
  end = start + static_cast<int32_t>(now.size() - suffix);
  start += static_cast<int32_t>(prefix);
  // A large change is parsed whole.
  return (end - start) + (end - delta - start) <= length / 20;
}

bool XiResEditBufferImp::ReparseValue(int32_t start, int32_t end, int32_t delta) {
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  // The value whose text held the whole edit before it.
  const XiResNodeImp* owner = extents_.ValueHolding(start, end - delta);
  if (!owner || !owner->GetParentPointer())
    return false;
  // A copy, because ResizeValue below changes the stored extent while the old value end is still
  // needed.
  const XiResNodeExtent extent = *extents_.Find(owner); // as it was tied
  const std::string value = CurrentListText(extent.openEnd, extent.valueEnd + delta);
  // Plain tokens, or one text literal without escapes: nothing in it can end the value.
  const size_t quote = value.find('"');
  // True for exactly two quotes: the one after the first is also the last. Other numbers of quotes
  // make the loop below refuse the value.
  const bool literal = quote != std::string::npos && value.find('"', quote + 1) == value.find_last_of('"') &&
                       value.find_last_of('"') != quote;
  // These characters could close the value or begin a comment, a directive or a new line, so the
  // whole text has to decide. They are refused inside a literal too.
  for (const char c : value) {
    if ((c == '"' && !literal) || c == '(' || c == ')' || c == '{' || c == '}' || c == '\\' || c == '\'' ||
        c == '/' || c == '#' || c == '\n' || c == '\r')
      return false;
  }
  const XiResNode kept(const_cast<XiResNodeImp*>(owner));
  // The value is put back between its element's name and parentheses, so that it can be read as
  // one complete element without the text around it.
  const std::string element = std::string(kept->GetDefinition()->GetName().GetText()) + "(" + value + ")";
  const XiError errors(new XiErrorGroupImp(0));
  const XiResCharStream stream(new XiResStringStreamImp(XiString(element.c_str()), errors));
  stream->SetSymbols(currentSymbols_); // the value may use the symbols the text defined
  const XiResParse parse(new XiResParseImp(stream, errors, false));
  XiResNode fresh;
  // An error or another definition leaves tree and ties untouched, and the caller goes on to the
  // next way of taking in the edit.
  if (!parse->ReadNode(kept->GetParent()->GetDefinition(), resource->context, fresh) || !fresh ||
      errors->GetCode() != 0 || !SameDefinition(*fresh, *kept))
    return false;
  const bool was = updating_;
  // Taking the value changes the kept node; the flag stops that change from being written into the
  // text it came from.
  updating_ = true;
  TakeValue(*kept, *fresh);
  updating_ = was;
  // The stretch belongs to the value; everything after it moves by the edit.
  extents_.ResizeValue(owner, delta);
  for (ListUse& use : uses_) {
    // Compares old positions with the old value end: uses behind the value move by the edit, those
    // in front of it stay.
    if (use.start >= extent.valueEnd) {
      use.start += delta;
      use.end += delta;
    }
  }
  // The text outside the edit is what was tied: only the edited stretch is taken over.
  tiedText_.replace(static_cast<size_t>(start), static_cast<size_t>(end - delta - start), CurrentListText(start, end));
  TieValuePieces(kept, *extents_.Find(owner), Ancestors(owner, resource->root.Get()));
  return true;
}

namespace {

bool AllBlank(std::string_view text) { return std::all_of(text.begin(), text.end(), IsBlank); }

} // namespace

bool XiResEditBufferImp::ReparseBlanks(int32_t start, int32_t end, int32_t delta) {
  const int32_t oldEnd = end - delta;
  const std::string inserted = CurrentListText(start, end);
  const std::string_view removed = std::string_view(tiedText_).substr(static_cast<size_t>(start),
                                                                      static_cast<size_t>(oldEnd - start));
  // The short way is for edits that insert or remove blanks and nothing else.
  if ((inserted.empty() && removed.empty()) || !AllBlank(inserted) || !AllBlank(removed))
    return false;
  // The run of blanks the edit lies in, as it was. A blank of it outside the edit must stay, so
  // that the text on either side stays apart as it was.
  const auto size = static_cast<int32_t>(tiedText_.size());
  // Widened over the old text to the full run of blanks around the edit.
  int32_t runStart = start;
  int32_t runEnd = oldEnd;
  while (runStart > 0 && IsBlank(tiedText_[static_cast<size_t>(runStart - 1)]))
    --runStart;
  while (runEnd < size && IsBlank(tiedText_[static_cast<size_t>(runEnd)]))
    ++runEnd;
  // The edit covers the whole run, as when the single space between two words is deleted. The
  // words could then join, so the text is parsed.
  if (runStart == start && runEnd == oldEnd)
    return false;
  // A line break before a "#" decides whether it begins a directive.
  const bool lineBreak = inserted.find('\n') != std::string::npos || removed.find('\n') != std::string::npos;
  if (lineBreak && runEnd < size && tiedText_[static_cast<size_t>(runEnd)] == '#')
    return false;
  // The run is the blanks between elements (not those after a name or inside a value or a directive).
  const XiResEditDescriptor* kept = PieceAt(runStart < start ? start - 1 : end);
  if (!kept || kept->tokenType != kResTokenText || kept->property || !kept->listProperties.empty())
    return false;
  // Next to a value list the reading of the symbol's use may look at the run.
  for (const ListUse& use : uses_) {
    // Touching at an end counts as well, hence the comparisons that include equality.
    if (use.start <= runEnd && use.end >= runStart)
      return false;
  }
  Span span;
  span.start = runStart;
  // The run's end was found in the old text and is moved into the new one; its start lies before
  // the change and needs no shift.
  span.end = runEnd + delta;
  span.node = kept->node;
  span.parseState = kept->parseState;
  span.depth = kept->depth;
  extents_.MoveAfter(start, delta);
  for (ListUse& use : uses_) {
    // Uses touching the run were refused above, so each lies wholly in front of the edit or behind
    // it, and both of its ends move together or not at all.
    use.start += use.start >= start ? delta : 0;
    use.end += use.end > start ? delta : 0;
  }
  tiedText_.replace(static_cast<size_t>(start), removed.size(), inserted);
  RetieSpan(span);
  return true;
}

void XiResEditBufferImp::TieValuePieces(const XiResNode& kept, const XiResNodeExtent& extent, int32_t depth) {
  XiEditDescriptor* search = Locate(extent.openEnd);
  if (!search)
    return;
  XiEditDescriptor* walk = search->GetForward(0);
  int32_t at = search->GetWidth(0) + walk->GetWidth(0);
  walk = walk->GetNext();
  // Empty pieces where the value begins are the value's too.
  while (walk && at == extent.openEnd && walk->GetPrevious() != GetCurrentList()->GetHead() &&
         walk->GetPrevious()->GetLength() == 0)
    walk = walk->GetPrevious();
  const XiResNode parent = kept->GetParent();
  for (; walk && at < extent.end; walk = walk->GetNext()) {
    auto* piece = static_cast<XiResEditDescriptor*>(walk);
    // Pieces reaching out of the value, such as one with the name and its opener, keep their ties,
    // and so does a piece already tied to the node.
    if (at >= extent.openEnd && at + walk->GetLength() <= extent.end && !piece->RefersTo(kept)) {
      piece->node = parent;
      piece->property = kept;
      piece->parseState = 2;
      piece->tokenType = kResTokenText;
      // The element began with its name, so pieces within the value must not count as starting it
      // again.
      piece->startsNode = false;
      piece->depth = depth;
    }
    at += walk->GetLength();
  }
}

const XiResNodeExtent* XiResEditBufferImp::FindExtent(const XiResNode& node) const {
  // The extents hold positions of the list they were made for; with another list selected a node
  // counts as having no text.
  if (GetCurrentList() != tiedList_)
    return nullptr;
  return extents_.Find(node.Get());
}

void XiResEditBufferImp::BeginReload() {
  for (const XiResDescriptorListInfo& resource : resources_) {
    if (!resource.root)
      continue;
    // Opens a batch on each root, which EndReload has to close; the two calls belong together
    // around the reading of the new text.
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
    // Both name and file must match, so the included file is noted for the resource that is being
    // shown from this very file.
    XiResResourceInfoImp* info = file_->GetResourceInfo(index);
    if (info->GetName().Equals(name) && info->GetFile().Get() == file_)
      info->AddIncludedFile(included);
  }
}

// Text helpers.

XiString XiResEditBufferImp::GetAutoIndent(int32_t position) {
  std::string indent;
  char last = '\0';
  // Walks back to the line's start and forgets the blanks met so far at each other character,
  // which leaves the leading ones. For "  BLOCK {" the result is two spaces plus one indentation
  // step, because the last character is "{".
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
  // The token type rules out the same words inside a comment or a value.
  if (!descriptor || descriptor->tokenType != kResTokenDirective)
    return XiString();
  int32_t at = position;
  while (at > 0 && GetChar(at - 1) != '\n')
    --at;
  while (at < GetLength() && (GetChar(at) == ' ' || GetChar(at) == '\t'))
    ++at;
  // The directive has to be written without blanks behind the "#"; other directives give an empty
  // name.
  if (GetText(at, at + 8) != "#include")
    return XiString();
  at += 8;
  while (at < GetLength() && (GetChar(at) == ' ' || GetChar(at) == '\t'))
    ++at;
  if (at >= GetLength() || GetChar(at) != '"')
    return XiString();
  std::string name;
  // A missing closing quote ends the name at the end of the line or text, so the next line is not
  // read into it.
  for (++at; at < GetLength() && GetChar(at) != '"' && GetChar(at) != '\n'; ++at)
    name += GetChar(at);
  return XiString(name.c_str());
}

namespace {

//! The classification of a property's text: a name, then its opener and what follows.
int32_t ClassifyProperty(const std::string& text, const XiResEditDescriptor& descriptor, XiResNode& node) {
  // For an element "NAME" the result is 3 after the name, 2 inside "NAME( 1", 4 after "NAME {" and
  // 1 once it is closed as in "NAME( 1 )" or for blanks alone. Results 2 and 4 give the property
  // as the node, 1 and 3 the block around it; 0 fits no form and sets none.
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
    // Quoted text is jumped over, so a parenthesis inside it does not count. An unfinished quote
    // means that the position lies inside the value.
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
      // A comment without a line end reaches up to the position, which is therefore inside it.
      if (at == std::string::npos)
        return 0;
      continue;
    }
    if (text[at] != '}' || ++closers > 1)
      return 0;
    ++at;
  }
  node = descriptor.node;
  // One brace gives the state after a finished element, none the state inside an open block; a
  // second brace was refused above.
  return closers ? 1 : 4;
}

} // namespace

int32_t XiResEditBufferImp::ClassifyAt(int32_t end, int32_t& start, XiResNode& node) {
  start = 0;
  node = XiResNode();
  XiDescriptorListInfo* list = GetCurrentList();
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  // At the start of the text or outside it, the position counts as lying directly under the root.
  if (!list || end <= 0 || end > GetLength()) {
    node = resource ? resource->root : XiResNode();
    return 1;
  }
  // The descriptor before the position, sought through the list's search record (the last piece
  // ending at or before it, and its start), then stepped back over the pieces of the same property.
  const XiEditDescriptor* search = Locate(end - 1);
  if (!search)
    return 0;
  const XiEditDescriptor* before = search->GetForward(0);
  int32_t at = search->GetWidth(0) + before->GetWidth(0);
  XiEditDescriptor* walk = before->GetNext();
  while (walk && walk->GetLength() == 0)
    walk = walk->GetNext();
  if (!walk)
    return 0;
  auto* found = static_cast<XiResEditDescriptor*>(walk);
  for (XiEditDescriptor* previous = found->GetPrevious(); previous && previous != list->GetHead();
       previous = previous->GetPrevious()) {
    const auto* piece = static_cast<const XiResEditDescriptor*>(previous);
    if (piece->property.Get() != found->property.Get() || piece->node.Get() != found->node.Get())
      break;
    // Moves the start back along with the walk, so that the text read below begins with the
    // element's name and not in its middle.
    at -= previous->GetLength();
  }
  start = at;
  const std::string text = GetText(start, end);
  return found->property ? ClassifyProperty(text, *found, node) : ClassifyOutside(text, *found, node);
}

std::string XiResEditBufferImp::MakeIndent(int32_t level) {
  std::string indent(1, '\n');
  // A negative level counts as 0. With a width of 2, level 2 gives a line break and four spaces.
  indent.append(static_cast<size_t>(std::max(level, 0) * XiResFileImp::GetIndentWidth()), ' ');
  return indent;
}

std::string XiResEditBufferImp::NodeText(const XiResNode& node, int32_t level, const std::string& indent) {
  // An empty indent asks for the standard one of the level; a given indent is used as it stands,
  // line break included.
  const std::string prefix = indent.empty() ? MakeIndent(level) : indent;
  std::string text = prefix + node->GetDefinition()->GetName().GetText();
  switch (node->GetKind()) {
  case XiResKind::TextOnly:
    return text + "()";
  case XiResKind::Composite: {
    text += " {";
    std::string inner = indent;
    // Children go one step deeper only if the indent breaks the line; an indent of blanks alone
    // keeps the whole block on one line.
    if (indent.find('\n') != std::string::npos)
      inner.append(static_cast<size_t>(XiResFileImp::GetIndentWidth()), ' ');
    for (int32_t index = 0; index < node->ChildCount(); ++index)
      text += NodeText(node->ChildAt(index), level + 1, inner);
    return text + prefix + "}";
  }
  default:
    return text + "( " + ValueText(*node) + " )";
  }
}

std::string XiResEditBufferImp::IndentAt(int32_t position) {
  const int32_t length = GetLength();
  int32_t end = position;
  while (end < length && IsBlank(GetChar(end)))
    ++end;
  const std::string run = GetText(position, end);
  const size_t lineBreak = run.rfind('\n');
  // With no line break ahead, the blanks themselves separate the new text. If there are none,
  // NodeText falls back to the indentation of the level.
  if (lineBreak == std::string::npos)
    return run;
  std::string indent = run.substr(lineBreak);
  // The blanks in front of a closing brace are those of the outer block, so an element inside
  // needs one step more.
  if (end < length && GetChar(end) == '}')
    indent.append(static_cast<size_t>(XiResFileImp::GetIndentWidth()), ' ');
  return indent;
}

std::string XiResEditBufferImp::IndentBefore(int32_t position) {
  int32_t start = position;
  while (start > 0 && GetChar(start - 1) != '\n' && IsBlank(GetChar(start - 1)))
    --start;
  const std::string blanks = GetText(start, position);
  // The start of the text counts as a line start: the sibling pushed down needs a line break that
  // is not in the text yet.
  if (start == 0)
    return "\n" + blanks;
  return GetChar(start - 1) == '\n' ? "\n" + blanks : blanks;
}

void XiResEditBufferImp::ReplaceText(int32_t position, int32_t removed, const std::string& inserted) {
  EditText(position, removed, inserted);
  // The written text is tied at once; the nodes it stands for are the ones kept.
  ReparseText();
}

void XiResEditBufferImp::EditText(int32_t position, int32_t removed, const std::string& inserted) {
  const bool suspended = AreNotificationsSuspended();
  SetNotificationsSuspended(true);
  // Deletion and insertion form one change group, so they are undone together. Notifications are
  // off meanwhile, and the callers report the finished change once.
  BeginChangeGroup();
  if (removed > 0)
    (void)Delete(position, removed, true);
  if (!inserted.empty())
    (void)InsertText(XiString(inserted.c_str()), position, true);
  EndChangeGroup();
  SetNotificationsSuspended(suspended);
}

bool XiResEditBufferImp::TakeRewrittenValue(const XiResNode& node, int32_t start, int32_t removed,
                                            const std::string& text) {
  const XiResDescriptorListInfo* resource = GetCurrentResourceList();
  const XiResNodeExtent* extent = FindExtent(node);
  // Works only on ties that match the text. If they are out of date or the lengths differ, the
  // caller replaces the text with a full parse.
  if (tiesChanged_ || !resource || !extent || static_cast<int32_t>(tiedText_.size()) != CurrentListLength())
    return false;
  // Saved before ResizeValue moves it, for comparison with the uses' old positions.
  const int32_t valueEnd = extent->valueEnd;
  EditText(start, removed, text);
  // The new text is the node's own value: a parse would give the node what it holds already.
  const int32_t delta = static_cast<int32_t>(text.size()) - removed;
  extents_.ResizeValue(node.Get(), delta);
  for (ListUse& use : uses_) {
    if (use.start >= valueEnd) {
      use.start += delta;
      use.end += delta;
    }
  }
  tiedText_.replace(static_cast<size_t>(start), static_cast<size_t>(removed), text);
  TieValuePieces(node, *extents_.Find(node.Get()), Ancestors(node.Get(), resource->root.Get()));
  // The extents, uses and tied text already match the new text; a flag left set by the edit would
  // cause a needless full parse later.
  tiesChanged_ = false;
  return true;
}

// Nodes to text.

void XiResEditBufferImp::OnNodeChanged(const XiResNode& sender, const XiResNode& node, int32_t what, int32_t how) {
  // Changes that come from the text itself, from the editor or from a running parse must not be
  // written back.
  if (updating_ || IsEditorEditing() || reparsing_ || !node)
    return;
  // The codes 9 and 10 open and close a change group, so the text changes between them belong
  // together.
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
  // A deleted node may hang in no tree any more, so its tree is found through the sender.
  XiResNodeImp* top = TopOf(how == 2 ? sender.Get() : node.Get());
  int32_t index = -1;
  for (size_t at = 0; at < resources_.size(); ++at) {
    if (resources_[at].root.Get() == top)
      index = static_cast<int32_t>(at);
  }
  // New nodes are not written into a text that belongs to another file's resource; deletions and
  // new values do go through.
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

namespace {

bool Holds(const std::vector<XiResNode>& nodes, const XiResNodeImp* node) {
  return node && std::any_of(nodes.begin(), nodes.end(), [node](const XiResNode& entry) { return entry.Get() == node; });
}

//! Drops what names a removed node or a child of one; the children found so are removed too.
void CleanDescriptor(XiResEditDescriptor& piece, std::vector<XiResNode>& removed) {
  if (piece.property) {
    // The children found are added to the removed nodes. As an element's text follows that of its
    // parent, the pieces further on then recognise the grandchildren in turn.
    const bool child = Holds(removed, piece.property->GetParentPointer());
    if (child || Holds(removed, piece.property.Get())) {
      if (child)
        removed.push_back(piece.property);
      piece.property = XiResNode();
      piece.node = XiResNode();
    }
  } else if (Holds(removed, piece.node.Get()) || (piece.node && Holds(removed, piece.node->GetParentPointer()))) {
    piece.node = XiResNode();
  }
  // Null entries are kept: they stand for closing braces, which may belong to blocks that remain.
  std::vector<XiResNode> kept;
  for (const XiResNode& entry : piece.listProperties) {
    if (entry && Holds(removed, entry->GetParentPointer()))
      removed.push_back(entry);
    else if (!Holds(removed, entry.Get()))
      kept.push_back(entry);
  }
  piece.listProperties = std::move(kept);
}

} // namespace

void XiResEditBufferImp::RemoveEmptiedNodes(XiResEditDescriptor& descriptor) {
  // Text the buffer writes or parses itself takes its nodes along on its own. Undo and redo parse
  // the whole text once their group is applied: the nodes whose text the group writes back keep
  // their objects there, and the others go.
  if (AreNotificationsSuspended() || updating_)
    return;
  std::vector<XiResNode> removed;
  const bool was = updating_;
  SetNotificationsSuspended(true);
  updating_ = true; // the removals are the text's own: none is written back into it
  const auto take = [&removed](const XiResNode& node) {
    // A root has no parent and stays, even if its text is emptied.
    if (!node || !node->GetParent())
      return;
    removed.push_back(node);
    (void)node->GetParent()->RemoveChild(node);
  };
  take(descriptor.property);
  for (const XiResNode& entry : descriptor.listProperties)
    take(entry);
  updating_ = was;
  // The early return above makes sure that notifications were on, so they can be switched on again
  // without a saved state.
  SetNotificationsSuspended(false);
  for (XiEditDescriptor* walk = &descriptor; walk; walk = walk->GetNext()) {
    auto& piece = static_cast<XiResEditDescriptor&>(*walk);
    CleanDescriptor(piece, removed);
    if (!piece.property && piece.listProperties.empty())
      continue;
    // The first text that keeps an element stops the walk; a value list alone makes its first element the property.
    if (!piece.property) {
      piece.property = piece.listProperties.front();
      piece.node = piece.property ? piece.property->GetParent() : piece.node;
      piece.listProperties.erase(piece.listProperties.begin());
    }
    break;
  }
}

XiResNode XiResEditBufferImp::NextSibling(const XiResNodeImp& parent, int32_t index, bool underRoot) {
  const XiResNode node = parent.ChildAt(index);
  for (int32_t later = index + 1; later < parent.ChildCount(); ++later) {
    const XiResNode sibling = parent.ChildAt(later);
    // The first later sibling that fits wins, and no match gives null, which sends the new text to
    // the end of the block.
    if (sibling->GetPosition() == node->GetPosition() ||
        (underRoot && sibling->GetDefinition()->GetId() == XiResNodeWriter::kHintListId))
      return sibling;
  }
  return XiResNode();
}

int32_t XiResEditBufferImp::CommentsBefore(int32_t position) {
  const auto lineStart = [this](int32_t at) {
    while (at > 0 && GetChar(at - 1) != '\n')
      --at;
    return at;
  };
  // Climbs line by line while the line above begins with a comment. An empty line or other text
  // ends it, so a comment set apart by a blank line is not taken for part of what follows.
  for (int32_t line = lineStart(position); line > 0;) {
    const int32_t previous = lineStart(line - 1);
    int32_t first = previous;
    while (first < line - 1 && (GetChar(first) == ' ' || GetChar(first) == '\t'))
      ++first;
    const XiResEditDescriptor* piece = first < line - 1 ? DescriptorAt(first) : nullptr;
    if (!piece || piece->tokenType != kResTokenComment)
      break;
    position = first;
    line = previous;
  }
  return position;
}

int32_t XiResEditBufferImp::BlockEnd(const XiResNode& parent, bool isRoot) {
  // The root has no braces: its block ends behind the last character that is not blank.
  if (isRoot) {
    int32_t position = GetLength();
    while (position > 0 && IsBlank(GetChar(position - 1)))
      --position;
    return position;
  }
  const XiResNodeExtent* extent = FindExtent(parent);
  // A block sharing its text with a value list has no place of its own to write at; the caller
  // then looks for a neighbour.
  if (!extent || extent->shared)
    return -1;
  // In front of the blanks that lead the closing brace, so the text takes the block's indentation.
  int32_t position = extent->valueEnd;
  // Stops at the opener, so an empty block "{ }" gives the place right behind its brace.
  while (position > extent->openEnd && IsBlank(GetChar(position - 1)))
    --position;
  return position;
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
  int32_t position = -1;
  bool beforeNext = false;
  // A later sibling of the node's own origin, or under the root the builder-hint list, takes the
  // text in front of it: repeated elements keep their order, and nothing is written below the hint
  // list or between it and the comment lines that lead it.
  if (const XiResNode next = NextSibling(*parent, at, parent.Get() == resource->root.Get())) {
    const XiResNodeExtent* extent = FindExtent(next);
    if (extent && !extent->shared) {
      const bool hints = next->GetDefinition()->GetId() == XiResNodeWriter::kHintListId;
      position = hints ? CommentsBefore(extent->start) : extent->start;
      beforeNext = true;
    }
  }
  // Any other node goes at the end of its parent's block.
  if (position < 0)
    position = BlockEnd(parent, parent.Get() == resource->root.Get());
  // A block that shares text with a value list: after the previous sibling that
  // has text, else before the next one, else at the start of the parent's block.
  // Next to an element of a value list the list is written out first, so that
  // the text keeps the order of the nodes.
  for (int32_t index = at - 1; index >= 0 && position < 0; --index) {
    const XiResNode sibling = parent->ChildAt(index);
    if (const XiResNodeExtent* extent = FindExtent(sibling)) {
      // If the list cannot take the node, the search goes on with the sibling's end as the place.
      if (extent->shared && WriteIntoList(node, sibling, true, false, level))
        return;
      position = extent->end;
    }
  }
  for (int32_t index = at + 1; index < parent->ChildCount() && position < 0; ++index) {
    const XiResNode sibling = parent->ChildAt(index);
    if (const XiResNodeExtent* extent = FindExtent(sibling)) {
      if (extent->shared && WriteIntoList(node, sibling, false, false, level))
        return;
      position = extent->start;
      beforeNext = true;
    }
  }
  if (position < 0) {
    // A block a value list opens and closes again is written out; one that
    // stays open after the list takes the node after it.
    const XiResNodeExtent* block = FindExtent(parent);
    // The character before openEnd belongs to the text that opened the block, so the piece there
    // tells whether the same list closes it again.
    const XiResEditDescriptor* opener = block && block->shared ? DescriptorAt(block->openEnd - 1) : nullptr;
    int32_t depth = 1;
    if (opener && opener->RefersTo(parent) && opener->ClosesWithin(parent, depth) &&
        WriteIntoList(node, parent, true, true, level))
      return;
    if (!block)
      return;
    position = block->openEnd;
  }
  // The text takes the file's indentation where it goes in: written before the next sibling it
  // starts at that sibling's place and the sibling goes on after a line with its own indentation.
  // A raw text element (the comment a builder adds) is its own text, written as it is.
  std::string text;
  if (node->GetDefinition()->GetId() == kResRawTextId) {
    // Its text is whole lines: after the end of the line it would otherwise follow.
    if (!beforeNext && position < GetLength() && GetChar(position) == '\n')
      ++position;
    text = node->GetText().GetText();
  } else if (position == 0 && !beforeNext) {
    // At the start of the text there is no line to break from, so the leading line break is
    // dropped and one is put behind the node.
    text = NodeText(node, level).substr(1) + "\n";
  } else if (beforeNext) {
    const std::string before = IndentBefore(position);
    const std::string indent = before.empty() ? MakeIndent(level) : before;
    // The sibling's indentation is already in front of the place, so it is cut from the new text
    // and added behind it. With the indent "\n  ", what goes in is "NAME( 1 )\n  ", and the
    // sibling lands on a line of its own.
    text = NodeText(node, level, indent).substr(indent.size()) + indent;
  } else {
    text = NodeText(node, level, IndentAt(position));
  }
  ReplaceText(position, 0, text);
  // The last two arguments are the lengths written and removed. The call comes after the parse,
  // when text and ties agree again.
  NotifyClients(0, position, static_cast<int32_t>(text.size()), 0);
}

void XiResEditBufferImp::DeleteNodeText(const XiResNode& node) {
  const XiResNodeExtent* extent = FindExtent(node);
  if (!extent)
    return;
  // The end is exclusive, so its last character is tested: a node may begin in its own text and be
  // closed by a value list, or the other way round.
  if (extent->shared || ListUseAt(extent->start, false) || ListUseAt(extent->end - 1, false)) {
    DeleteSharedText(node, *extent);
    return;
  }
  // Copied out, because the parse in ReplaceText assigns the extents anew.
  int32_t start = extent->start;
  const int32_t end = extent->end;
  while (start > 0 && (GetChar(start - 1) == ' ' || GetChar(start - 1) == '\t'))
    --start;
  // One line break goes with the indentation, so no empty line stays: deleting B() from "A()\n
  // B()\nC()" leaves "A()\nC()".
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
  if (extent && extent->shared) {
    // Its value is written with the list's other elements.
    (void)RegenerateText(extent->start);
    return;
  }
  // Positions out of order or beyond the text cannot be written to, so such a node is left alone.
  if (!extent || extent->openEnd > extent->valueEnd || extent->valueEnd > extent->end || extent->end > GetLength())
    return;
  const int32_t start = extent->openEnd;
  const int32_t removed = extent->valueEnd - start;
  // The value ends before the element does when a closing parenthesis follows; otherwise the new
  // text brings its own.
  const bool closed = extent->valueEnd < extent->end;
  const std::string value = ValueText(*node);
  // The text says so already (a change that came back from this buffer's own parse).
  std::string old = GetText(start, extent->valueEnd);
  old.erase(0, old.find_first_not_of(" \t\r\n"));
  // For a value of blanks alone the search finds nothing, and adding one to that result wraps to
  // 0, so the string ends up empty.
  old.erase(old.find_last_not_of(" \t\r\n") + 1);
  if (old == value)
    return;
  const std::string text = " " + value + (closed ? " " : " )\n");
  // A closed value keeps its stretch and only its length changes: taken in without a parse.
  if (!closed || !TakeRewrittenValue(node, start, removed, text))
    ReplaceText(start, removed, text);
  NotifyClients(1, start, static_cast<int32_t>(text.size()), removed);
}

// Value lists.

const ListUse* XiResEditBufferImp::ListUseAt(int32_t position, bool atEnd) const {
  if (GetCurrentList() != tiedList_)
    return nullptr;
  for (const ListUse& use : uses_) {
    // The end is exclusive by default; atEnd also accepts the position directly behind the use.
    if (use.start <= position && (position < use.end || (atEnd && position == use.end)))
      return &use;
  }
  return nullptr;
}

namespace {

//! One element's piece of a value list's text and the node it holds, opens or closes.
struct ListPiece {
  std::string text;
  XiResNode owner;
  bool close = false;
};

std::vector<ListPiece> ListPieces(const ListUse& use) {
  std::vector<ListPiece> pieces;
  std::vector<XiResNode> open;
  XiResNode outer = use.node;
  // Turns the entries back into written elements, with the owner telling which node a piece
  // belongs to. A brace has the same owner as its opener, so both can be dropped or found
  // together.
  for (const XiResNode& entry : use.entries) {
    ListPiece piece;
    if (!entry) {
      piece.text = " }";
      piece.close = true;
      if (!open.empty()) {
        piece.owner = open.back();
        open.pop_back();
      } else {
        // The list closes a block that was opened before it. Two such closers in a row belong to
        // the block around the list and then to its parent.
        piece.owner = outer;
        outer = outer ? outer->GetParent() : XiResNode();
      }
      pieces.push_back(std::move(piece));
      continue;
    }
    const std::string name = entry->GetDefinition()->GetName().GetText();
    piece.owner = entry;
    if (entry->GetKind() == XiResKind::Composite) {
      piece.text = " " + name + " {";
      open.push_back(entry);
    } else if (entry->GetKind() == XiResKind::TextOnly) {
      piece.text = " " + name + "()";
    } else {
      piece.text = " " + name + "( " + ValueText(*entry) + " )";
    }
    pieces.push_back(std::move(piece));
  }
  return pieces;
}

} // namespace

bool XiResEditBufferImp::ListText(const ListUse& use, const ListEdit& edit, std::string& text) {
  const std::vector<ListPiece> pieces = ListPieces(use);
  // Without text to insert there is nothing to place, so the result is true from the start.
  bool placed = edit.text.empty();
  int32_t anchor = -1;
  for (size_t index = 0; index < pieces.size(); ++index) {
    const ListPiece& piece = pieces[index];
    // The last match counts: for a block that is its closing brace, so the new text goes behind
    // the whole block. With afterOpener the closers are left out and the text goes right behind
    // the opening brace.
    if (piece.owner.Get() == edit.after && (!edit.afterOpener || !piece.close))
      anchor = static_cast<int32_t>(index);
  }
  for (size_t index = 0; index < pieces.size(); ++index) {
    const ListPiece& piece = pieces[index];
    if (!placed && edit.before && piece.owner.Get() == edit.before && !piece.close) {
      text += edit.text;
      placed = true;
    }
    // Leaves out the pieces of the removed node and of everything below it, closing braces
    // included.
    if (!edit.without || !IsWithin(piece.owner.Get(), edit.without))
      text += piece.text;
    if (!placed && static_cast<int32_t>(index) == anchor) {
      text += edit.text;
      placed = true;
    }
  }
  // False means that this use does not hold the anchor; the text built so far is then of no use to
  // the caller.
  return placed;
}

bool XiResEditBufferImp::RegenerateText(int32_t position) {
  const ListUse* found = ListUseAt(position, false);
  if (!found)
    return false;
  // A copy, because the parse in ReplaceText refills uses_ and would leave the pointer dangling.
  const ListUse use = *found;
  std::string text;
  (void)ListText(use, ListEdit(), text);
  // The name that stood for the list is replaced by its elements written out, each with its
  // present value.
  const int32_t removed = use.end - use.start;
  ReplaceText(use.start, removed, text);
  NotifyClients(1, use.start, static_cast<int32_t>(text.size()), removed);
  return true;
}

void XiResEditBufferImp::DeleteSharedText(const XiResNode& node, const XiResNodeExtent& extent) {
  // The lists at both ends of the node's text lose the pieces within the node;
  // the text between them is the node's own.
  const ListUse* first = ListUseAt(extent.start, false);
  const ListUse* last = ListUseAt(extent.end - 1, false);
  // The stretch grows to whole uses at both ends, because a use can be replaced only as a whole.
  const int32_t start = first ? first->start : extent.start;
  const int32_t end = last ? last->end : extent.end;
  ListEdit edit;
  edit.without = node.Get();
  std::string text;
  if (first)
    (void)ListText(*first, edit, text);
  // A node lying inside one use finds the same use at both ends, which must be written once.
  if (last && last != first)
    (void)ListText(*last, edit, text);
  ReplaceText(start, end - start, text);
  NotifyClients(2, start, static_cast<int32_t>(text.size()), end - start);
}

bool XiResEditBufferImp::WriteIntoList(const XiResNode& node, const XiResNode& anchor, bool after, bool opener,
                                       int32_t level) {
  ListEdit edit;
  edit.text = NodeText(node, level);
  (after ? edit.after : edit.before) = anchor.Get();
  edit.afterOpener = opener;
  for (const ListUse& held : uses_) {
    // A new string for each use, since a refused one has already been filled with that use's
    // pieces.
    std::string text;
    if (!ListText(held, edit, text))
      continue;
    // Copied for the same reason as in RegenerateText: the loop variable refers into uses_, which
    // the parse replaces. Returning right after it also keeps the loop from going on over the
    // changed vector.
    const ListUse use = held;
    const int32_t removed = use.end - use.start;
    ReplaceText(use.start, removed, text);
    NotifyClients(0, use.start, static_cast<int32_t>(text.size()), removed);
    return true;
  }
  return false;
}
