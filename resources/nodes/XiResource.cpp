#include "resources/nodes/XiResource.h"

#include "core/XiErrorGroup.h"
#include "core/XiStringTableList.h"

XI_DEFINE_IDENTITY(XiResourceImp)

namespace {

constexpr int32_t kContentErrorCode = 101;
constexpr int32_t kRepeatedMessage = 627;

} // namespace

XiResourceImp::XiResourceImp(const XiResNode& root, const XiError& sink)
    : root_(root), errorSink_(sink) {
  ResetCursor();
}

XiResourceImp::XiResourceImp(const XiResStream& stream, const XiResBaseProperty& rootDefinition,
                             const XiResVariableContext& scope, const XiError& sink,
                             XiResReadOwner* owner, bool check, bool isRoot)
    : errorSink_(sink) {
  if (rootDefinition)
    root_ = XiResNodeImp::Create(rootDefinition, rootDefinition->GetPosition(), isRoot);
  if (root_ && stream) {
    root_->SetErrorReference(stream->MakeReference());
    name_ = stream->GetSourceName();
    // The tree keeps what was read before an error; the loop's answer only
    // says whether required elements were missing, which it has reported.
    (void)ReadResourceChildren(stream, root_, scope, owner, check);
    stream->Finish();
  }
  ResetCursor();
}

XiResourceImp::XiResourceImp(XiResPlainRecords&& plain, const XiString& name, const XiError& sink)
    : errorSink_(sink), name_(name), plain_(std::move(plain)), holdsRecords_(true) {}

XiResourceImp::XiResourceImp(XiResPlainRecords&& plain, const XiResStream& stream,
                             const XiResVariableContext& scope, const XiError& sink,
                             XiResReadOwner* owner)
    : errorSink_(sink), name_(stream->GetSourceName()) {
  const std::vector<XiResNode> nodes = MakeNodes(plain);
  const std::vector<XiResPlainRecord>& records = plain.records;
  // The composites still open get their next children from the stream; the
  // reading loop fits them once it has read them all.
  std::vector<uint8_t> open(records.size(), 0);
  for (int32_t index = plain.open; index >= 0; index = records[static_cast<size_t>(index)].parent)
    open[static_cast<size_t>(index)] = 1;
  for (size_t index = 0; index < nodes.size(); ++index) {
    if (!open[index])
      nodes[index]->FitChildren();
  }
  root_ = nodes[0];
  // As the reading loop would go on after the record before the stream:
  // in the innermost composite open, then outwards to the root.
  for (int32_t index = plain.open; index >= 0; index = records[static_cast<size_t>(index)].parent)
    (void)ReadResourceChildren(stream, nodes[static_cast<size_t>(index)], scope, owner, true);
  stream->Finish();
  ResetCursor();
}

std::vector<XiResNode> XiResourceImp::MakeNodes(const XiResPlainRecords& plain) {
  const std::vector<XiResPlainRecord>& records = plain.records;
  // As the reading loop makes them: each node with its definition, position,
  // value and the shared reference, added to its parent in stream order.
  XiResNodeTypes types;
  std::vector<XiResNode> nodes(records.size());
  const XiResPlainRecord& rootRecord = records.front();
  nodes[0] = XiResNodeImp::Create(rootRecord.definition, rootRecord.position, plain.rootFlag);
  nodes[0]->SetErrorReference(plain.reference);
  for (size_t index = 1; index < records.size(); ++index) {
    const XiResPlainRecord& record = records[index];
    switch (record.definition->GetKind()) {
    case XiResKind::Composite:
      nodes[index] = XiResNodeImp::Create(record.definition, record.position, false, &types);
      break;
    case XiResKind::Long:
      nodes[index] = XiResNodeImp::CreateWithLong(record.definition, record.position, types, record.number);
      break;
    case XiResKind::Keyword:
    case XiResKind::Short:
    case XiResKind::Double:
    case XiResKind::Bool:
    case XiResKind::TextOnly:
      nodes[index] = XiResNodeImp::Create(record.definition, record.position, false, &types);
      SetScalar(nodes[index], record);
      break;
    case XiResKind::Expression:
      nodes[index] = XiResNodeImp::Create(record.definition, record.position, false, &types);
      (void)nodes[index]->SetExpression(plain.expressions[static_cast<size_t>(record.number)]);
      break;
    default:
      nodes[index] = XiResNodeImp::CreateWithText(record.definition, record.position, types,
                                                  plain.TextOf(record), record.textLength);
      break;
    }
    nodes[index]->SetErrorReference(plain.reference);
    (void)nodes[static_cast<size_t>(record.parent)]->AddChild(nodes[index], true); // a new node
  }
  return nodes;
}

void XiResourceImp::BuildTree() {
  const XiResPlainRecords plain = std::move(plain_);
  holdsRecords_ = false;
  const std::vector<XiResPlainRecord>& records = plain.records;
  const std::vector<XiResNode> nodes = MakeNodes(plain);
  for (const XiResNode& node : nodes)
    node->FitChildren();
  root_ = nodes[0];
  // The reader stands where the walk over the records stood; the composites
  // entered are found again from their parents when the walk leaves them.
  open_ = cursor_.open >= 0 ? nodes[static_cast<size_t>(cursor_.open)] : XiResNode();
  current_ = cursor_.current >= 0 ? nodes[static_cast<size_t>(cursor_.current)] : XiResNode();
  last_ = nodes[static_cast<size_t>(cursor_.last)];
  index_ = 0;
  if (cursor_.open >= 0) {
    for (int32_t child = cursor_.open + 1; child < cursor_.next; child = records[static_cast<size_t>(child)].end)
      ++index_;
  }
}

void XiResourceImp::SetScalar(const XiResNode& node, const XiResPlainRecord& record) {
  // As the reading loop stores a read number: in place when the node's type
  // takes it, else as a value of the number's own type.
  switch (record.definition->GetKind()) {
  case XiResKind::Keyword:
  case XiResKind::Short: {
    const auto number = static_cast<int16_t>(record.number);
    if (!node->SetReadNumber(XiTypeCode::ShortInt, &number))
      (void)node->SetValue(XiValue::InitFromShort(number));
    return;
  }
  case XiResKind::Double:
    if (!node->SetReadNumber(XiTypeCode::Double, &record.real))
      (void)node->SetValue(XiValue::InitFromDouble(record.real));
    return;
  case XiResKind::Bool: {
    const auto stored = static_cast<uint8_t>(record.number);
    if (!node->SetReadNumber(XiTypeCode::Boolean, &stored))
      (void)node->SetValue(XiValue::InitFromBool(stored));
    return;
  }
  default: return; // a text-only element has no value
  }
}

void XiResourceImp::ResetCursor() {
  open_ = root_;
  current_ = root_;
  last_ = root_;
  index_ = 0;
  skipNext_ = 0;
}

XiString XiResourceImp::PropertyNameOf(const XiResBaseProperty& definition) {
  if (!definition)
    return XiString();
  if (!definition->GetName().IsEmpty())
    return definition->GetName();
  XiString name;
  name.Format("number %d", definition->GetId());
  return name;
}

void XiResourceImp::ReportRepeated(XiResStreamImp& stream, const XiResNode& node,
                                   const XiResNode& parent) {
  XiString message;
  ::GetString(message, kRepeatedMessage, PropertyNameOf(node->GetDefinition()).GetText(),
              PropertyNameOf(parent->GetDefinition()).GetText());
  const XiResErrorReference reference = stream.MakeReference();
  if (reference)
    message = reference->Describe(message);
  if (errorSink_)
    (void)errorSink_->Report(kContentErrorCode, message); // reading goes on after a report
}

void XiResourceImp::Include(XiResStreamImp& stream, const XiResNode& node, const XiResNode& parent,
                            XiResReadOwner& owner) {
  const XiError saved = owner.GetErrorSink();
  const XiErrorGroup group(new XiErrorGroupImp(0));
  owner.SetErrorSink(group);
  const XiString name = node->GetValue() ? node->GetValue().AsString() : XiString();
  const XiResource included = owner.IncludeResource(name, parent->GetDefinition());
  if (included && included->GetRoot()) {
    const XiResNode& includedRoot = included->GetRoot();
    for (int32_t index = 0; index < includedRoot->ChildCount(); ++index) {
      const XiResNode element = includedRoot->ChildAt(index);
      stream.AssignPosition(element);
      (void)parent->AddChild(element, true); // an element of another tree is never refused
    }
  }
  if (group->HasError())
    (void)group->ReportTo(saved); // the owner's sink decides what it keeps
  owner.SetErrorSink(saved);
}

bool XiResourceImp::ReadResourceChildren(const XiResStream& stream, const XiResNode& parent,
                                         const XiResVariableContext& scope, XiResReadOwner* owner,
                                         bool check) {
  if (!stream || !parent)
    return true;
  const bool sourceText = stream->IsSourceText();
  for (;;) {
    XiResNode node;
    // A stream that answers true without an element (a lenient text stream
    // at the end of its input) would never end the list: no element ends it.
    if (!stream->ReadNode(parent->GetDefinition(), scope, node) || !node)
      break;
    if (sourceText && !node->CanAddTo(parent)) {
      ReportRepeated(*stream, node, parent);
    } else if (node->GetDefinition()->GetId() == kIncludeId && owner &&
               owner->GetIncludesAllowed()) {
      Include(*stream, node, parent, *owner);
      continue;
    } else {
      (void)parent->AddChild(node, true); // a node just read is nobody's child yet
    }
    if (node->GetKind() == XiResKind::Composite &&
        !ReadResourceChildren(stream, node, scope, owner, true))
      (void)parent->RemoveChild(node); // does nothing for a refused repetition, which is no child
  }
  parent->FitChildren(); // every child is read: the array's room for more goes back
  if (!check || !sourceText)
    return true;
  return parent->CheckRequired(errorSink_, stream);
}
