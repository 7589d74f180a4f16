#include "script/actions/XiResActionBuilderHint.h"

#include "resources/nodes/XiResNodeWriter.h"
#include "script/actions/XiResActionProjectHandles.h"

XI_DEFINE_IDENTITY(XiResActionBuilderHintWriteImp)
XI_DEFINE_IDENTITY(XiResActionBuilderHintReadImp)

namespace {

constexpr int32_t kNameId = XiResNodeWriter::kHintNameId;
constexpr int32_t kValueId = XiResNodeWriter::kHintValueId;
constexpr int32_t kHandleId = 1050;

constexpr XiResActionArgumentSpec kArguments[] = {
    {kNameId, true},
    {kValueId, true},
    {kHandleId, true},
};

XiString Quoted(const XiString& text) {
  XiString quoted("\"");
  quoted.Append(text);
  quoted.AppendChar('"');
  return quoted;
}

//! A hint's name or value as the resource holds it: quoted, blanks trimmed.
XiString ElementText(const XiResNode& node) { return TrimBlanks(node->GetText()); }

//! A value's text; a value element without text stands as its own rendering,
//! which the empty text never equals, so a walk that reaches it ends there
//! rather than starting over from the first value.
XiString ValueText(const XiResNode& value) {
  const XiString text = ElementText(value);
  return text.IsEmpty() ? value->ToText(0, 0) : text;
}

XiString HintName(const XiResNode& hint) {
  const XiResNode name = hint->FindChildById(kNameId);
  const XiString text = name ? ElementText(name) : XiString();
  return text.IsEmpty() ? hint->ToText(0, 0) : text;
}

//! The last hint of the list with the (quoted) name; empty when none.
XiResNode FindHint(const XiResNode& hints, const XiString& wanted) {
  for (int32_t index = hints->ChildCount() - 1; index >= 0; --index) {
    const XiResNode hint = hints->ChildAt(index);
    if (HintName(hint).Compare(wanted, 0) == 0)
      return hint;
  }
  return XiResNode();
}

bool IsValue(const XiResNode& node) { return node->GetDefinition()->GetId() == kValueId; }

//! The index of the value that follows the previous one, -1 when the
//! previous value does not occur. The search starts at the index given: the
//! place of the value handed out last, so that a value the hint holds twice
//! does not send the walk back to its first occurrence.
int32_t NextValueIndex(const XiResNode& hint, const XiString& previous, int32_t start) {
  const bool fromStart = previous.Compare(Quoted(XiString()), 0) == 0;
  const int32_t count = hint->ChildCount();
  for (int32_t index = start; index < count; ++index) {
    const XiResNode child = hint->ChildAt(index);
    if (!IsValue(child))
      continue;
    if (ValueText(child).Compare(previous, 0) == 0) {
      const int32_t next = index + 1;
      return next < count && !IsValue(hint->ChildAt(next)) ? next + 1 : next;
    }
    if (fromStart)
      return index;
  }
  return -1;
}

//! Where the search for the previous value starts: at the value handed out
//! last when the variable still holds it, else at the hint's first child.
int32_t SearchStart(const XiResUserHandleImp::HintCursor& cursor, const XiResNode& hint,
                    const XiString& wanted, const XiString& previous) {
  if (cursor.index < 0 || cursor.index >= hint->ChildCount())
    return 0;
  if (cursor.hintName.Compare(wanted, 0) != 0 || cursor.valueText.Compare(previous, 0) != 0)
    return 0;
  return ValueText(hint->ChildAt(cursor.index)).Compare(previous, 0) == 0 ? cursor.index : 0;
}

XiValue NullString() {
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  value->SetNull(true);
  return value;
}

//! The text between the quotes.
XiValue StringOf(const XiString& quoted) {
  return XiValue::InitFromString(quoted.Mid(1, quoted.GetLength() - 2));
}

} // namespace

// Write ------------------------------------------------------------------------

XiResActionBuilderHintWriteImp::XiResActionBuilderHintWriteImp()
    : XiResBooleanActionImp(kArguments) {}

bool XiResActionBuilderHintWriteImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kNameId) || !IsUsable(kValueId) || !IsUsable(kHandleId))
    return false;
  const XiResUserHandle entry = FindWriterHandle(LongOf(kHandleId, context));
  if (!entry || !entry->GetWriter())
    return false;
  const XiString name = TextOf(kNameId, context);
  const XiString value = TextOf(kValueId, context);
  return entry->GetWriter()->SetHint(name, value);
}

// Read -------------------------------------------------------------------------

XiResActionBuilderHintReadImp::XiResActionBuilderHintReadImp()
    : XiResBooleanActionImp(kArguments) {}

bool XiResActionBuilderHintReadImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kNameId) || !IsUsable(kValueId) || !IsUsable(kHandleId))
    return false;
  const XiResUserHandle entry = FindReaderHandle(LongOf(kHandleId, context));
  if (!entry || !entry->GetReader())
    return false;
  const XiResNode& root = entry->GetReader()->GetRoot();
  const XiResNode hints = root ? root->FindChildById(XiResNodeWriter::kHintListId) : XiResNode();
  if (!hints)
    return false;
  const XiString wanted = Quoted(TextOf(kNameId, context));
  const XiString previous = Quoted(TextOf(kValueId, context));
  const XiResNode hint = FindHint(hints, wanted);
  if (!hint)
    return false;

  XiResUserHandleImp::HintCursor& cursor = entry->GetHintCursor();
  const int32_t next = NextValueIndex(hint, previous, SearchStart(cursor, hint, wanted, previous));
  if (next < 0)
    return false;
  if (next >= hint->ChildCount()) {
    cursor = XiResUserHandleImp::HintCursor();
    (void)WriteOutput(kValueId, context, NullString()); // the walk is over either way
    return false;
  }
  const XiString text = ValueText(hint->ChildAt(next));
  cursor = {wanted, next, text};
  (void)WriteOutput(kValueId, context, StringOf(text)); // the answer is the hint's, not the copy's
  return true;
}
