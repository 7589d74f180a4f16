#include "script/actions/XiResActionProjectBase.h"

XI_DEFINE_IDENTITY(XiResActionProjectBaseImp)

XiString TrimBlanks(const XiString& text) {
  const char* characters = text.GetText();
  int32_t first = 0;
  int32_t last = text.GetLength() - 1;
  while (first <= last && characters[first] == ' ')
    ++first;
  while (last >= first && characters[last] == ' ')
    --last;
  return first > last ? XiString() : text.Mid(first, last);
}

XiResActionProjectBaseImp::XiResActionProjectBaseImp(
    std::span<const XiResActionArgumentSpec> specs)
    : specs_(specs), arguments_(std::make_unique<XiResActionArgument[]>(specs.size())) {}

XiResActionProjectBaseImp::XiResActionProjectBaseImp(const XiResActionProjectBaseImp& other)
    : XiResActionImp(other), specs_(other.specs_),
      arguments_(std::make_unique<XiResActionArgument[]>(other.specs_.size())) {
  for (size_t index = 0; index < specs_.size(); ++index)
    arguments_[index].InitCopy(other.arguments_[index]);
}

void XiResActionProjectBaseImp::ReadArguments(XiResNodeReader& reader) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    const int32_t index = IndexOf(reader.GetPropertyId());
    if (index >= 0)
      arguments_[static_cast<size_t>(index)].ReadFrom(reader);
    else if (!ReadSetting(reader))
      (void)reader.ReportUnexpectedProperty(); // reading goes on with the next child
  }
}

bool XiResActionProjectBaseImp::ReadSetting(XiResNodeReader&) { return false; }

void XiResActionProjectBaseImp::Bind(XiExprContextImp& context) {
  for (size_t index = 0; index < specs_.size(); ++index) {
    XiResActionArgument& argument = arguments_[index];
    if (!specs_[index].bindAlways && !argument.GetSourceExpression())
      continue;
    if (!argument.Bind(context))
      argument.SetExpression(XiExpr());
  }
}

const XiResActionArgument* XiResActionProjectBaseImp::FindArgument(int32_t propertyId) const {
  const int32_t index = IndexOf(propertyId);
  return index < 0 ? nullptr : &arguments_[static_cast<size_t>(index)];
}

XiValueType XiResActionProjectBaseImp::BooleanType() {
  return XiValueTypeImp::InitOfCode(XiTypeCode::Boolean);
}

void XiResActionProjectBaseImp::SetResult(const XiValue& holder, bool answer) {
  if (holder)
    XiValue(holder).CopyFrom(XiValue::InitFromBool(answer ? 1 : 0));
}

XiResActionArgument& XiResActionProjectBaseImp::Argument(int32_t propertyId) {
  return arguments_[static_cast<size_t>(IndexOf(propertyId))];
}

bool XiResActionProjectBaseImp::IsGiven(int32_t propertyId) const {
  const XiResActionArgument* argument = FindArgument(propertyId);
  return argument && argument->GetExpression();
}

bool XiResActionProjectBaseImp::IsUsable(int32_t propertyId) const {
  const XiResActionArgument* argument = FindArgument(propertyId);
  return argument && argument->IsValid();
}

XiValue XiResActionProjectBaseImp::ValueOf(int32_t propertyId, XiExprContextImp& context) {
  return Argument(propertyId).Evaluate(context, false);
}

XiString XiResActionProjectBaseImp::TextOf(int32_t propertyId, XiExprContextImp& context) {
  return ValueOf(propertyId, context).AsString();
}

int32_t XiResActionProjectBaseImp::LongOf(int32_t propertyId, XiExprContextImp& context) {
  return ValueOf(propertyId, context).AsLong();
}

bool XiResActionProjectBaseImp::BoolOf(int32_t propertyId, XiExprContextImp& context) {
  return ValueOf(propertyId, context).AsBool();
}

bool XiResActionProjectBaseImp::WriteOutput(int32_t propertyId, XiExprContextImp& context,
                                            const XiValue& value) {
  return Argument(propertyId).EvaluateInto(context, value);
}

int32_t XiResActionProjectBaseImp::IndexOf(int32_t propertyId) const {
  for (size_t index = 0; index < specs_.size(); ++index) {
    if (specs_[index].propertyId == propertyId)
      return static_cast<int32_t>(index);
  }
  return -1;
}

XiResUserHandle XiResActionProjectBaseImp::WriterEntryOf(int32_t propertyId,
                                                         XiExprContextImp& context) {
  if (!IsUsable(propertyId))
    return XiResUserHandle();
  const XiResUserHandle entry = FindWriterHandle(LongOf(propertyId, context));
  return entry && entry->GetWriter() ? entry : XiResUserHandle();
}
