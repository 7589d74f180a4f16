/*
 * Checks a number against a lower and an upper bound, either of which may be absent. Make
 * evaluates the bounds once while the definition is read, and Clamp later applies them for the
 * value and text checks. Without the reject flag an out-of-range value is replaced by the bound it
 * passed; with it the value is refused and left as it was.
 */
#include "dbrules/XiDbValidateDefRange.h"

#include "core/XiResVariableContext.h"
#include "database/model/XiDbReading.h"
#include "database/model/XiDbValidate.h"
#include "script/actions/XiResActionArgument.h"

XI_DEFINE_IDENTITY(XiDbValidateDefRangeImp)

namespace {

XiValueType BoundType(const XiValueType& type) {
  // The bounds take over just the type code and length, so that values are compared as the same
  // kind of number.
  if (!type)
    return XiValueTypeImp::InitOfCode(XiTypeCode::Double);
  XiValueType bound = XiValueTypeImp::InitOfCode(type->GetTypeCode());
  bound->SetLength(type->GetLength());
  return bound;
}

} // namespace

XiDbValidateDefRangeImp::XiDbValidateDefRangeImp(const XiValueType& type) {
  const XiValueType bound = BoundType(type);
  lower_ = XiValue::InitOfType(bound);
  upper_ = XiValue::InitOfType(bound);
}

void XiDbValidateDefRangeImp::Make(XiDbValidateDef& definition, XiResNodeReader& reader, const XiValueType& type) {
  XiHandle<XiDbValidateDefRangeImp> made(new XiDbValidateDefRangeImp(type));
  // The definition is handed over before its properties are read, so the caller has one even when
  // reading stops early.
  definition = XiDbValidateDef(made.Get());
  if (!xidb::ReadComposite(reader, [&] { return made->ReadProperty(reader); }))
    return;
  if (made->lower_->IsNull() && made->upper_->IsNull()) {
    XiString text;
    GetString(text, kMsgNoBounds);
    (void)reader.ReportError(text);
  }
}

bool XiDbValidateDefRangeImp::ReadProperty(XiResNodeReader& reader) {
  switch (reader.GetPropertyId()) {
  case kLowerId: ReadBound(reader, lower_); return true;
  case kUpperId: ReadBound(reader, upper_); return true;
  case kRejectId: reject_ = reader.GetBool() ? 1 : 0; return true;
  default: return false;
  }
}

void XiDbValidateDefRangeImp::ReadBound(XiResNodeReader& reader, XiValue& bound) {
  XiResActionArgument argument;
  argument.ReadFrom(reader);
  const XiResVariableContext scope(new XiResVariableContextImp());
  // A bound that cannot be bound or evaluated stays null, which Clamp treats as no limit on that
  // side.
  if (!argument.Bind(*scope) || !argument.GetExpression())
    return;
  if (const XiValue result = argument.Evaluate(*scope, false))
    bound.CopyFrom(result);
}

void XiDbValidateDefRangeImp::Describe(XiString& text) const {
  const std::string described =
      std::string("Range ") + lower_.AsString().GetText() + " " + upper_.AsString().GetText();
  text = XiString(described.c_str());
}

bool XiDbValidateDefRangeImp::AcceptsType(const XiValueType& type) const {
  if (!type)
    return true;
  switch (type->GetTypeCode()) {
  case XiTypeCode::ShortInt:
  case XiTypeCode::LongInt:
  case XiTypeCode::Float:
  case XiTypeCode::Double:
  case XiTypeCode::Numeric: return true;
  default: return false;
  }
}

bool XiDbValidateDefRangeImp::Clamp(XiValue& value, bool& replaced) const {
  replaced = false;
  for (const XiValue* bound : {&lower_, &upper_}) {
    if ((*bound)->IsNull())
      continue;
    // The order is that of the bound against the value. With bounds 1 and 100, the value 150
    // passes the lower test and is then replaced by 100. The upper test sees a value the lower one
    // may have replaced, so with crossed bounds the upper one wins.
    const int32_t order = (*bound)->Compare(*value, 1);
    if ((bound == &lower_ && order <= 0) || (bound == &upper_ && order >= 0))
      continue;
    if (reject_ != 0)
      return false;
    value.CopyFrom(*bound);
    replaced = true;
  }
  return true;
}

bool XiDbValidateDefRangeImp::ValidateValue(XiValue& value) {
  bool replaced = false;
  return !value || Clamp(value, replaced);
}

void XiDbValidateDefRangeImp::AdjustValue(XiDbValidateImp& validator, XiValue& value) {
  bool replaced = false;
  // The control is rewritten just when a bound took the value's place, so text that is in range
  // keeps the form the user typed.
  if (value && Clamp(value, replaced) && replaced)
    validator.Control().SetText(value.AsString());
}

bool XiDbValidateDefRangeImp::ValidateText(XiDbValidateImp& validator) {
  // Without the reject flag there is nothing to refuse here, as AdjustValue corrects the value
  // instead.
  if (reject_ == 0)
    return true;
  XiString text;
  validator.Control().GetText(text);
  // The text is converted to the bounds' type first, so the comparison is numeric; a text that
  // gives null is let through.
  XiValue value = XiValue::InitOfType(lower_->GetType());
  value.CopyFrom(XiValue::InitFromString(text));
  if (value->IsNull())
    return true;
  bool replaced = false;
  return Clamp(value, replaced);
}
