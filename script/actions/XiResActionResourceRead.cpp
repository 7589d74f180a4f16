#include "script/actions/XiResActionResourceRead.h"

#include "core/XiStringTableList.h"
#include "script/actions/XiResActionProjectAccess.h"
#include "script/actions/XiResActionProjectHandles.h"

#include <iterator>

XI_DEFINE_IDENTITY(XiResActionProjectReadResourceImp)
XI_DEFINE_IDENTITY(XiResActionPropertyReadImp)
XI_DEFINE_IDENTITY(XiResActionProjectReadDoneImp)

namespace {

// Property ids of the arguments.
constexpr int32_t kNameId = 1004;
constexpr int32_t kProjectId = 1048;
constexpr int32_t kReaderId = 1823;
constexpr int32_t kOutNameId = 1058;
constexpr int32_t kOutIdId = 1050;
constexpr int32_t kOutKindId = 1830;
constexpr int32_t kChildNameId = 1862;
constexpr int32_t kChildIdId = 1081;

constexpr int32_t kMessageWrongKind = 752;

constexpr XiResActionArgumentSpec kReadResourceArguments[] = {
    {kNameId, true}, {kReaderId, true}, {kProjectId, true},
};
constexpr XiResActionArgumentSpec kPropertyReadArguments[] = {
    {kReaderId, false},    {kOutNameId, false},  {kOutIdId, false},
    {kOutKindId, false},   {kChildNameId, false}, {kChildIdId, false},
};
constexpr XiResActionArgumentSpec kReadDoneArguments[] = {
    {kReaderId, true}, {kProjectId, true},
};

XiValueType TypeOf(XiTypeCode code) { return XiValueTypeImp::InitOfCode(code); }

XiValueType ResultTypeOfKind(int32_t kind) {
  switch (kind) {
  case kReadStep:
  case static_cast<int32_t>(XiResKind::Bool): return TypeOf(XiTypeCode::Boolean);
  case static_cast<int32_t>(XiResKind::Keyword):
  case static_cast<int32_t>(XiResKind::Short): return TypeOf(XiTypeCode::ShortInt);
  case static_cast<int32_t>(XiResKind::Long): return TypeOf(XiTypeCode::LongInt);
  case static_cast<int32_t>(XiResKind::Double): return TypeOf(XiTypeCode::Double);
  default: return TypeOf(XiTypeCode::VarString);
  }
}

XiValue NullOf(XiTypeCode code) {
  XiValue value = XiValue::InitOfType(TypeOf(code));
  value->SetNull(true);
  return value;
}

void SetNull(const XiValue& result) {
  if (result)
    result->SetNull(true);
}

void SetText(const XiValue& result, const XiString& text) {
  XiValue(result).CopyFrom(XiValue::InitFromString(text));
}

//! The last child of the composite that the predicate accepts.
template <class Predicate>
XiResNode LastChild(const XiResNode& parent, Predicate accepts) {
  if (!parent || parent->GetKind() != XiResKind::Composite)
    return XiResNode();
  for (int32_t index = parent->ChildCount() - 1; index >= 0; --index) {
    const XiResNode child = parent->ChildAt(index);
    if (accepts(child))
      return child;
  }
  return XiResNode();
}

XiResNode FindReaderChildByName(XiResNodeReader& reader, const XiString& name) {
  return LastChild(reader.GetCurrent(), [&name](const XiResNode& child) {
    return child->GetDefinition()->GetName().Compare(name, 0) == 0;
  });
}

XiResNode FindReaderChildById(XiResNodeReader& reader, int32_t id) {
  return LastChild(reader.GetCurrent(),
                   [id](const XiResNode& child) { return child->GetDefinition()->GetId() == id; });
}

bool KindMatches(int32_t requested, int32_t actual) {
  if (requested == kReadAnyKind)
    return true;
  if (requested == kReadValueAsText && actual == static_cast<int32_t>(XiResKind::Keyword))
    return true;
  return actual == requested;
}

void ReportWrongKind(const XiResNode& element, int32_t requested, int32_t actual) {
  const XiString property = XiResourceImp::PropertyNameOf(element->GetDefinition());
  XiString message;
  GetString(message, kMessageWrongKind, ValueKindName(requested).GetText(), property.GetText(),
            ValueKindName(actual).GetText());
  const XiResErrorReference& reference = element->GetErrorReference();
  ReportActionError(kScriptReadErrorCode, reference ? reference->Describe(message) : message);
}

//! A string element's text loses the double quotes around it.
XiString Unquoted(const XiString& text) {
  const int32_t length = text.GetLength();
  if (length < 2 || text.GetText()[0] != '"' || text.GetText()[length - 1] != '"')
    return text;
  return text.Mid(1, length - 2);
}

} // namespace

XiString ValueKindName(int32_t kind) {
  static constexpr int32_t kNameTexts[] = {515, 509, 510, 506, 513, 751, 750, 529, 514, 521};
  XiString name;
  if (kind >= 0 && kind < static_cast<int32_t>(std::size(kNameTexts)))
    return GetString(name, kNameTexts[kind]);
  if (kind == kReadValueAsText)
    return GetString(name, 538);
  if (kind == kReadAnyKind)
    return GetString(name, 513);
  return XiString("Unknown");
}

// ProjectReadResource -------------------------------------------------------------

XiResActionProjectReadResourceImp::XiResActionProjectReadResourceImp()
    : XiResBooleanActionImp(kReadResourceArguments) {}

bool XiResActionProjectReadResourceImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kNameId) || !IsUsable(kReaderId) || !IsUsable(kProjectId))
    return false;
  XiResProjectImp* project = FindOpenProject(LongOf(kProjectId, context));
  if (!project)
    return false;
  const XiResource reader = OpenProjectResourceReader(*project, TextOf(kNameId, context));
  if (!reader)
    return false;
  const int32_t number = NewReaderHandle(XiResProject(project), reader);
  if (number == 0)
    return false;
  (void)WriteOutput(kReaderId, context, XiValue::InitFromLong(number)); // the argument is a variable
  return true;
}

// PropertyRead --------------------------------------------------------------------

XiResActionPropertyReadImp::XiResActionPropertyReadImp(int32_t kind)
    : XiResActionProjectBaseImp(kPropertyReadArguments), kind_(kind) {
  SetResultType(ResultTypeOfKind(kind));
}

XiResAction XiResActionPropertyReadImp::Clone() const {
  return XiResAction(new XiResActionPropertyReadImp(*this));
}

XiResActionStatus XiResActionPropertyReadImp::Execute(XiExprContextImp& context,
                                                      const XiValue& result) {
  CheckPendingInput(context);
  SetResult(result, false);
  if (!IsUsable(kReaderId))
    return XiResActionStatus::Normal;
  const XiResUserHandle entry = FindReaderHandle(LongOf(kReaderId, context));
  if (!entry || !entry->GetReader())
    return XiResActionStatus::Normal;
  XiResNodeReader& reader = *entry->GetReader();
  bool found = true;
  const XiResNode element = SelectElement(reader, context, found);
  if (!found) {
    SetNull(result);
    return XiResActionStatus::Normal;
  }
  if (kind_ == kReadStep) {
    Step(reader, context, result);
    return XiResActionStatus::Normal;
  }
  if (!result)
    return XiResActionStatus::Normal;
  if (!element) {
    SetNull(result);
    return XiResActionStatus::Normal;
  }
  ReadValue(element, result);
  return XiResActionStatus::Normal;
}

XiResNode XiResActionPropertyReadImp::SelectElement(XiResNodeReader& reader,
                                                    XiExprContextImp& context, bool& found) {
  const bool byName = IsUsable(kChildNameId);
  const bool byId = IsUsable(kChildIdId);
  if (!byName && !byId)
    return reader.GetCurrent();
  XiResNode element = byName ? FindReaderChildByName(reader, TextOf(kChildNameId, context)) : XiResNode();
  if (!element && byId)
    element = FindReaderChildById(reader, LongOf(kChildIdId, context));
  found = element.IsSet();
  return element;
}

void XiResActionPropertyReadImp::Step(XiResNodeReader& reader, XiExprContextImp& context,
                                      const XiValue& result) {
  if (reader.Next()) {
    const XiResNode& current = reader.GetCurrent();
    const int32_t kind = static_cast<int32_t>(current->GetKind());
    Output(kOutIdId, context, XiValue::InitFromLong(reader.GetPropertyId()));
    Output(kOutNameId, context, XiValue::InitFromString(reader.GetPropertyName()));
    Output(kOutKindId, context, XiValue::InitFromLong(kind <= 9 ? kind : 0));
    SetResult(result, true);
    return;
  }
  const XiError& sink = reader.GetErrorSink();
  if (sink && sink->HasError()) {
    Output(kOutNameId, context, XiValue::InitFromString(sink->GetMessage()));
    Output(kOutIdId, context, XiValue::InitFromLong(-1));
    return;
  }
  Output(kOutNameId, context, NullOf(XiTypeCode::VarString));
  Output(kOutIdId, context, NullOf(XiTypeCode::LongInt));
}

void XiResActionPropertyReadImp::ReadValue(const XiResNode& element, const XiValue& result) {
  const int32_t actual = static_cast<int32_t>(element->GetKind());
  if (!KindMatches(kind_, actual)) {
    ReportWrongKind(element, kind_, actual);
    SetNull(result);
    return;
  }
  if (element->HasText()) {
    const XiString text = TrimBlanks(element->GetSourceText());
    const bool isString = kind_ == static_cast<int32_t>(XiResKind::String) && actual == kind_;
    SetText(result, isString ? Unquoted(text) : text);
    return;
  }
  switch (kind_ == kReadAnyKind ? actual : kind_) {
  case static_cast<int32_t>(XiResKind::TextOnly): SetNull(result); return;
  case static_cast<int32_t>(XiResKind::Expression):
    if (element->GetExpression())
      SetText(result, element->GetExpression()->GetTextInStyle(XiExprStyle::Script));
    else
      SetNull(result);
    return;
  case kReadValueAsText: SetText(result, element->GetQuotedValueText()); return;
  default:
    if (element->GetValue())
      XiValue(result).CopyFrom(element->GetValue());
    else
      SetNull(result);
    return;
  }
}

void XiResActionPropertyReadImp::Output(int32_t propertyId, XiExprContextImp& context,
                                        const XiValue& value) {
  if (IsUsable(propertyId))
    (void)WriteOutput(propertyId, context, value); // a usable output denotes a variable
}

// ProjectReadDone -----------------------------------------------------------------

XiResActionProjectReadDoneImp::XiResActionProjectReadDoneImp()
    : XiResBooleanActionImp(kReadDoneArguments) {}

bool XiResActionProjectReadDoneImp::Run(XiExprContextImp& context) {
  if (!IsUsable(kReaderId))
    return false;
  if (IsUsable(kProjectId) && !IsOpenProject(LongOf(kProjectId, context)))
    return false;
  const XiResUserHandle entry = FindReaderHandle(LongOf(kReaderId, context));
  if (!entry)
    return false;
  RemoveReaderHandle(entry);
  return true;
}
