// The node reader's operations of XiResourceImp: walking the tree, typed
// access to the current element and the reports about it.
#include "resources/nodes/XiResource.h"

#include "core/XiStringTableList.h"
#include "resources/nodes/XiErrorReference.h"

namespace {

constexpr int32_t kContentErrorCode = 101;
constexpr int32_t kNotCompositeMessage = 600;
constexpr int32_t kInvalidValueMessage = 602;
constexpr int32_t kUnexpectedPropertyMessage = 618;
constexpr int32_t kNotValueMessage = 619;
constexpr int32_t kNothingOpenMessage = 621;
constexpr const char* kNothingOpenDefault = "Unable to continue processing resource.";
constexpr int32_t kWrongKindMessage = 625;
constexpr int32_t kMissingExpressionMessage = 689;

bool IsCompositeNode(const XiResNode& node) {
  return node && node->GetKind() == XiResKind::Composite;
}

} // namespace

// Moving --------------------------------------------------------------------------

XiResNode XiResourceImp::ChildAtIndex(bool byNumber) const {
  if (!byNumber)
    return open_->ChildAt(index_);
  return open_->FindChildByNumber(static_cast<uint16_t>(index_));
}

void XiResourceImp::EnterComposite() {
  // A walk by number finds the place again from the composite's number.
  entered_.Push({open_, deliveredByNumber_ ? -1 : index_});
  open_ = current_;
  index_ = 0;
}

bool XiResourceImp::LeaveOpen(bool byNumber) {
  const XiResNode finished = open_;
  current_ = finished;
  last_ = finished;
  open_ = finished->GetParent();
  EnteredComposite entered;
  if (!entered_.Empty())
    entered = entered_.Pop();
  if (open_) {
    // Walking by number, the index counts numbers, not places in the list.
    // Walking the list, the place after the composite was kept when it was
    // entered; it is looked up only when the walk climbs elsewhere.
    if (byNumber)
      index_ = finished->GetNumber() + 1;
    else if (entered.parent.Get() == open_.Get() && entered.listIndex >= 0)
      index_ = entered.listIndex;
    else
      index_ = open_->IndexOfChild(finished) + 1;
  }
  current_.Clear();
  return false;
}

bool XiResourceImp::Step(bool byNumber) {
  for (;;) {
    if (IsCompositeNode(current_)) {
      if (skipNext_)
        skipNext_ = 0;
      else
        EnterComposite();
    }
    if (!open_) {
      XiString message;
      ::GetStringDefault(message, kNothingOpenMessage, kNothingOpenDefault);
      if (errorSink_)
        (void)errorSink_->Report(kContentErrorCode, message); // the walk answers false either way
      return false;
    }
    if (index_ >= open_->ChildCount())
      return LeaveOpen(byNumber);
    const XiResNode child = ChildAtIndex(byNumber);
    ++index_;
    if (!child)
      continue; // no child holds that number
    current_ = child;
    last_ = child;
    deliveredByNumber_ = byNumber ? 1 : 0;
    const int32_t propertyId = child->GetDefinition()->GetId();
    if (propertyId == kHintListId) {
      // Never delivered, nor entered: the walk goes on after it.
      current_.Clear();
      continue;
    }
    if (propertyId == kTransparentId && !byNumber)
      continue; // entered (when a composite) by the next turn: its children stand in its place
    return true;
  }
}

bool XiResourceImp::StepRecords() {
  const std::vector<XiResPlainRecord>& records = plain_.records;
  const auto at = [&records](int32_t index) -> const XiResPlainRecord& {
    return records[static_cast<size_t>(index)];
  };
  // Step over the records, turn by turn as over the tree.
  for (;;) {
    if (cursor_.current >= 0 && at(cursor_.current).definition->GetKind() == XiResKind::Composite) {
      if (skipNext_) {
        skipNext_ = 0;
      } else {
        cursor_.open = cursor_.current;
        cursor_.next = cursor_.current + 1;
      }
    }
    if (cursor_.open < 0) {
      EnsureTree(); // the walk has left the root: the tree form reports it
      return Step(false);
    }
    const XiResPlainRecord& open = at(cursor_.open);
    if (cursor_.next >= open.end) {
      const int32_t finished = cursor_.open;
      cursor_.last = finished;
      cursor_.open = open.parent;
      cursor_.next = open.end;
      cursor_.current = -1;
      return false;
    }
    const int32_t child = cursor_.next;
    cursor_.next = at(child).end;
    cursor_.current = child;
    cursor_.last = child;
    deliveredByNumber_ = 0;
    const int32_t propertyId = at(child).definition->GetId();
    if (propertyId == kHintListId) {
      cursor_.current = -1;
      continue;
    }
    if (propertyId == kTransparentId)
      continue;
    return true;
  }
}

bool XiResourceImp::Next() { return holdsRecords_ ? StepRecords() : Step(false); }

bool XiResourceImp::NextByPosition() {
  EnsureTree();
  return Step(true);
}

void XiResourceImp::StepOver() {
  EnsureTree();
  if (IsCompositeNode(current_))
    skipNext_ = 1;
}

void XiResourceImp::SkipRest() {
  EnsureTree();
  current_.Clear();
  index_ = open_ ? open_->ChildCount() : 0;
}

// The current element ---------------------------------------------------------------

int32_t XiResourceImp::GetPropertyId() const {
  if (holdsRecords_)
    return cursor_.current >= 0 ? plain_.records[static_cast<size_t>(cursor_.current)].definition->GetId() : 0;
  return current_ ? current_->GetDefinition()->GetId() : 0;
}

XiString XiResourceImp::GetPropertyName() const {
  EnsureTree();
  return current_ ? PropertyNameOf(current_->GetDefinition()) : XiString();
}

XiString XiResourceImp::GetPropertyLabel() const { return GetPropertyName(); }

bool XiResourceImp::IsComposite() const {
  if (holdsRecords_)
    return CurrentRecord(XiResKind::Composite) != nullptr;
  return IsCompositeNode(current_);
}

const XiResPlainRecord* XiResourceImp::CurrentRecord(XiResKind kind) const {
  if (!holdsRecords_ || cursor_.current < 0)
    return nullptr;
  const XiResPlainRecord& record = plain_.records[static_cast<size_t>(cursor_.current)];
  return record.definition->GetKind() == kind ? &record : nullptr;
}

XiString XiResourceImp::ReportedLabel() const {
  EnsureTree();
  if (current_)
    return GetPropertyLabel();
  return last_ ? PropertyNameOf(last_->GetDefinition()) : XiString();
}

bool XiResourceImp::ExpectComposite() {
  EnsureTree();
  if (IsCompositeNode(current_))
    return true;
  XiString message;
  ::GetString(message, kNotCompositeMessage, ReportedLabel().GetText());
  (void)ReportError(message); // the answer is false either way
  return false;
}

bool XiResourceImp::ExpectValue() {
  EnsureTree();
  if (current_ && !IsCompositeNode(current_))
    return true;
  XiString message;
  ::GetString(message, kNotValueMessage, ReportedLabel().GetText());
  (void)ReportError(message); // the answer is false either way
  return false;
}

const XiValue* XiResourceImp::TypedValue(XiResKind kind) {
  EnsureTree();
  // An element of the kind asked for is a value's and passes every check:
  // only the others are checked, and reported.
  if (!current_ || current_->GetKind() != kind) {
    if (!ExpectValue())
      return nullptr;
    XiString message;
    ::GetString(message, kWrongKindMessage, GetPropertyName().GetText());
    (void)ReportError(message); // the accessor gives its default either way
    return nullptr;
  }
  const XiValue& value = current_->GetValue();
  return value ? &value : nullptr;
}

XiString XiResourceImp::RecordText(const XiResPlainRecord& record) const {
  // As the value made of the record would give it.
  return record.textLength == 0
             ? XiString()
             : XiString(QByteArray::fromRawData(plain_.TextOf(record), static_cast<qsizetype>(record.textLength)));
}

XiString XiResourceImp::GetString() {
  if (const XiResPlainRecord* record = CurrentRecord(XiResKind::String))
    return RecordText(*record);
  const XiValue* value = TypedValue(XiResKind::String);
  return value ? value->AsString() : XiString();
}

XiString XiResourceImp::GetName() {
  if (const XiResPlainRecord* record = CurrentRecord(XiResKind::Name))
    return RecordText(*record);
  const XiValue* value = TypedValue(XiResKind::Name);
  return value ? value->AsString() : XiString();
}

int32_t XiResourceImp::GetKeyword() {
  if (const XiResPlainRecord* record = CurrentRecord(XiResKind::Keyword))
    return record->number;
  const XiValue* value = TypedValue(XiResKind::Keyword);
  return value ? value->AsInt() : 0;
}

int32_t XiResourceImp::GetShort() {
  if (const XiResPlainRecord* record = CurrentRecord(XiResKind::Short))
    return record->number;
  const XiValue* value = TypedValue(XiResKind::Short);
  return value ? value->AsInt() : 0;
}

int32_t XiResourceImp::GetLong() {
  if (const XiResPlainRecord* record = CurrentRecord(XiResKind::Long))
    return record->number;
  const XiValue* value = TypedValue(XiResKind::Long);
  return value ? value->AsLong() : 0;
}

double XiResourceImp::GetDouble() {
  if (const XiResPlainRecord* record = CurrentRecord(XiResKind::Double))
    return record->real;
  const XiValue* value = TypedValue(XiResKind::Double);
  return value ? value->AsDouble() : 0.0;
}

bool XiResourceImp::GetBool() {
  if (const XiResPlainRecord* record = CurrentRecord(XiResKind::Bool))
    return record->number != 0;
  const XiValue* value = TypedValue(XiResKind::Bool);
  return value ? value->AsBool() : false;
}

XiBlob XiResourceImp::GetBinary() {
  EnsureTree();
  if (!ExpectValue())
    return XiBlob();
  if (current_->GetKind() != XiResKind::Binary) {
    XiString message;
    ::GetString(message, kWrongKindMessage, GetPropertyName().GetText());
    (void)ReportError(message); // the accessor gives its default either way
    return XiBlob();
  }
  return current_->GetBinary();
}

XiExpr XiResourceImp::GetExpression() {
  // An expression record's own expression passes every check: only an empty
  // one its definition does not allow is left to the tree, which reports it.
  if (const XiResPlainRecord* record = CurrentRecord(XiResKind::Expression)) {
    const XiExpr& expression = plain_.expressions[static_cast<size_t>(record->number)];
    if (expression || record->definition->IsExpressionMayBeEmpty())
      return expression;
  }
  EnsureTree();
  if (!ExpectValue())
    return XiExpr();
  XiExpr expression;
  switch (current_->GetKind()) {
  case XiResKind::Name:
    expression = XiExprFactory::MakeIdentifier(current_->GetValue().AsString());
    break;
  case XiResKind::String:
  case XiResKind::Short:
  case XiResKind::Long:
  case XiResKind::Double:
  case XiResKind::Bool:
    if (current_->GetValue())
      expression.InitFromValue(current_->GetValue());
    break;
  case XiResKind::Expression: expression = current_->GetExpression(); break;
  default: {
    XiString message;
    ::GetString(message, kWrongKindMessage, GetPropertyName().GetText());
    (void)ReportError(message); // the accessor gives an empty handle either way
    return XiExpr();
  }
  }
  if (!expression && !current_->GetDefinition()->IsExpressionMayBeEmpty()) {
    XiString message;
    ::GetString(message, kMissingExpressionMessage);
    (void)ReportError(message); // the (empty) result is returned either way
  }
  return expression;
}

XiResOffset XiResourceImp::GetCurrentOrigin() const {
  EnsureTree();
  return current_ ? current_->GetOrigin() : XiResOffset();
}

XiString XiResourceImp::TakeLeadingString(int32_t propertyId) {
  EnsureTree();
  if (!root_ || root_->ChildCount() == 0)
    return XiString();
  const XiResNode first = root_->ChildAt(0);
  if (first->GetDefinition()->GetId() != propertyId)
    return XiString();
  (void)root_->RemoveChild(first); // the first child is always removable
  return first->GetValue() ? first->GetValue().AsString() : XiString();
}

int32_t XiResourceImp::TakeLeadingLong(int32_t propertyId) {
  EnsureTree();
  if (!root_ || root_->ChildCount() == 0)
    return 0;
  const XiResNode first = root_->ChildAt(0);
  if (first->GetDefinition()->GetId() != propertyId)
    return 0;
  (void)root_->RemoveChild(first); // the first child is always removable
  return first->GetValue() ? first->GetValue().AsLong() : 0;
}

// Reporting -------------------------------------------------------------------------

bool XiResourceImp::ReportError(const XiString& text) {
  EnsureTree();
  XiString message = text;
  if (last_ && last_->GetErrorReference())
    message = last_->GetErrorReference()->Describe(text);
  if (!errorSink_)
    return false;
  return errorSink_->Report(kContentErrorCode, message);
}

bool XiResourceImp::ReportInvalidValue() {
  EnsureTree();
  const XiString value = current_ ? current_->GetQuotedValueText() : XiString();
  XiString message;
  ::GetString(message, kInvalidValueMessage, value.GetText(), GetPropertyLabel().GetText());
  return ReportError(message);
}

bool XiResourceImp::ReportUnexpectedProperty() {
  EnsureTree();
  const XiString openName = open_ ? PropertyNameOf(open_->GetDefinition()) : XiString();
  XiString message;
  ::GetString(message, kUnexpectedPropertyMessage, GetPropertyLabel().GetText(),
              openName.GetText());
  if (IsCompositeNode(current_))
    skipNext_ = 1;
  return ReportError(message);
}

XiResErrorReference XiResourceImp::GetOrigin() const {
  EnsureTree();
  return last_ ? last_->GetErrorReference() : XiResErrorReference();
}

XiError XiResourceImp::MakeError() const {
  EnsureTree();
  const XiResErrorReference reference = GetOrigin();
  if (!reference)
    return errorSink_;
  return XiError(new XiErrorReferenceImp(errorSink_, reference));
}
