#include "resources/nodes/XiResNodeWriter.h"

#include "core/XiDateTime.h"

namespace {

constexpr const char* kCommentText = "// Do not edit anything below this line\n";

//! A new unnamed definition of the id for the kind.
XiResBaseProperty MakeDefinition(int32_t propertyId, XiResKind kind) {
  switch (kind) {
  case XiResKind::Composite:
    return XiResBaseProperty(new XiResCompositePropertyImp(XiString(), propertyId));
  case XiResKind::Keyword:
    return XiResBaseProperty(new XiResKeywordPropertyImp(XiString(), propertyId));
  default: return XiResBaseProperty(new XiResPropertyImp(XiString(), propertyId, kind));
  }
}

//! The text a date-time value travels as: its digits, empty when null.
XiValue DateDigits(const XiValue& value) {
  if (value->IsNull())
    return XiValue::InitFromText("");
  const XiDateTime dateTime = value.AsDateTime();
  switch (value->GetTypeCode()) {
  case XiTypeCode::Date: return XiValue::InitFromString(dateTime->ToCompactDate());
  case XiTypeCode::Time: return XiValue::InitFromString(dateTime->ToCompactTime());
  default:
    return XiValue::InitFromString(dateTime->ToCompactDate() + dateTime->ToCompactTime());
  }
}

//! The value a literal element holds for the typed value.
XiValue LiteralValue(const XiValue& value) {
  switch (value->GetTypeCode()) {
  case XiTypeCode::DateTime:
  case XiTypeCode::Date:
  case XiTypeCode::Time: return DateDigits(value);
  case XiTypeCode::Numeric: return XiValue::InitFromDouble(value.AsDouble());
  default: return XiValue::InitCopy(*value);
  }
}

//! A node for the child definition with the id, at the definition's
//! position; empty when the parent's definition has none.
XiResNode MakeChild(const XiResNode& parent, int32_t propertyId) {
  int32_t position = 0;
  const XiResBaseProperty definition = parent->GetDefinition()->FindChildById(propertyId, &position);
  if (!definition)
    return XiResNode();
  return XiResNodeImp::Create(definition, position, false);
}

} // namespace

XiResNodeWriter::XiResNodeWriter(const XiResBaseProperty& rootDefinition)
    : root_(XiResNodeImp::Create(rootDefinition, 1, true)), open_(root_) {}

bool XiResNodeWriter::Place(const XiResNode& node) {
  if (!node || !open_->AddChild(node, true))
    return false;
  current_ = node;
  if (node->GetKind() == XiResKind::Composite)
    open_ = node;
  return true;
}

bool XiResNodeWriter::Begin(int32_t propertyId, XiResKind kind) {
  if (!open_)
    return false;
  const XiResBaseProperty definition = MakeDefinition(propertyId, kind);
  if (!definition)
    return false;
  return Place(XiResNodeImp::Create(definition, 1, false));
}

bool XiResNodeWriter::BeginById(int32_t propertyId) {
  if (!open_)
    return false;
  return Place(MakeChild(open_, propertyId));
}

bool XiResNodeWriter::BeginByName(const XiString& name) {
  if (!open_)
    return false;
  int32_t position = 0;
  const XiResBaseProperty definition = open_->GetDefinition()->FindChild(name, &position);
  if (!definition)
    return false;
  return Place(XiResNodeImp::Create(definition, position, false));
}

bool XiResNodeWriter::AddValue(const XiValue& value) {
  if (!current_ || !value)
    return false;
  if (current_->GetKind() != XiResKind::Keyword || value->GetTypeCode() != XiTypeCode::VarString)
    return current_->SetValue(value);
  const XiResKeyword keyword = current_->GetDefinition()->FindKeyword(value.AsString());
  if (!keyword)
    return false;
  return current_->SetValue(XiValue::InitFromLong(keyword->GetId()));
}

bool XiResNodeWriter::SetExpression(const XiExpr& expression) {
  return current_ && current_->SetExpression(expression);
}

bool XiResNodeWriter::SetBinary(const XiBlob& blob) {
  return current_ && current_->SetBinary(blob);
}

void XiResNodeWriter::SetText(const XiString& text) {
  if (current_)
    current_->SetText(text);
}

void XiResNodeWriter::WriteValueElement(int32_t propertyId, const XiValue& value) {
  if (!value)
    return;
  if (value->GetTypeCode() == XiTypeCode::Binary) {
    if (Begin(propertyId, XiResKind::Binary))
      (void)SetBinary(value->GetBlob()); // a kind-10 element always takes its blob
    return;
  }
  if (Begin(propertyId, XiResKind::Expression))
    (void)SetExpression(XiExpr::MakeLiteral(LiteralValue(value))); // kind 9 always takes it
}

bool XiResNodeWriter::CloseOpen(bool matches) {
  open_ = open_ ? open_->GetParent() : XiResNode();
  current_.Clear();
  if (open_.Get() == root_.Get())
    return true;
  if (!open_) {
    open_ = root_;
    return false;
  }
  return matches;
}

bool XiResNodeWriter::End(int32_t propertyId) {
  return CloseOpen(open_ && open_->GetDefinition()->GetId() == propertyId);
}

bool XiResNodeWriter::EndByName(const XiString& name) {
  return CloseOpen(open_ && open_->GetDefinition()->GetName().Equals(name));
}

XiResKind XiResNodeWriter::GetCurrentKind() const {
  return current_ ? current_->GetKind() : XiResKind::TextOnly;
}

XiResNode XiResNodeWriter::FindHintEntry(const XiString& name) const {
  const XiValue wanted = XiValue::InitFromString(name);
  for (int32_t index = hints_->ChildCount() - 1; index >= 0; --index) {
    const XiResNode entry = hints_->ChildAt(index);
    const XiResNode entryName = entry->FindChildById(kHintNameId);
    if (entryName && entryName->GetValue() && entryName->GetValue()->Compare(*wanted, 1) == 0)
      return entry;
  }
  return XiResNode();
}

bool XiResNodeWriter::SetHint(const XiString& name, const XiString& value) {
  if (!hints_) {
    const XiResBaseProperty definition =
        root_->GetDefinition()->FindChildById(kHintListId, nullptr);
    if (!definition)
      return false;
    hints_ = XiResNodeImp::Create(definition, 0, false);
  }
  XiResNode entry = FindHintEntry(name);
  if (!entry) {
    entry = MakeChild(hints_, kHintEntryId);
    const XiResNode entryName = entry ? MakeChild(entry, kHintNameId) : XiResNode();
    // Both made before either is added, so a missing definition adds nothing.
    if (!entryName || !entryName->SetValue(XiValue::InitFromString(name)))
      return false;
    if (!entry->AddChild(entryName, true) || !hints_->AddChild(entry, true))
      return false;
  }
  const XiResNode entryValue = MakeChild(entry, kHintValueId);
  if (!entryValue || !entryValue->SetValue(XiValue::InitFromString(value)))
    return false;
  return entry->AddChild(entryValue, true);
}

void XiResNodeWriter::Finish() {
  if (!hints_ || hints_->GetParentPointer())
    return;
  const XiResNode comment = XiResNodeImp::Create(
      XiResBaseProperty(new XiResPropertyImp(XiString(), kCommentId, XiResKind::TextOnly)), 0, false);
  comment->SetText(kCommentText);
  (void)root_->AddChild(comment, true); // new nodes: adding cannot be refused
  (void)root_->AddChild(hints_, true);
}
