#include "script/com/XiResActionCOMFunction.h"

#include "core/XiStringTableList.h"
#include "script/com/XiCOMDispatcher.h"
#include "script/com/XiCOMReport.h"
#include "script/com/XiResCOMClass.h"

XI_DEFINE_IDENTITY(XiResActionCOMFunctionImp)

namespace {

void SetNullResult(const XiValue& result) {
  if (result)
    result->SetNull(true);
}

//! The innermost element type of an Array type.
XiValueType InnermostElement(const XiValueType& type) {
  XiValueType level = type;
  for (int32_t depth = 0; level && level->GetTypeCode() == XiTypeCode::Array && depth < 100; ++depth)
    level = level->GetElementType();
  return level;
}

} // namespace

XiResActionCOMFunctionImp::XiResActionCOMFunctionImp(XiResNodeReader& reader, const XiResCOMFunctionDefImp& function)
    : XiResActionUserFunctionImp(reader, function.GetResultType(), function.GetLocalScope(), nullptr,
                                 function.GetArgumentCount(), function.GetName(), XiResNode(),
                                 function.GetArguments(), true),
      memberName_(function.GetMemberName()), invokeKind_(function.GetInvokeKind()),
      count_(function.GetArgumentCount()) {
  for (int32_t index = 0; index < function.ArgumentListCount(); ++index) {
    const XiResArgument argument = function.GetArgumentAt(index);
    parameters_.push_back({argument ? argument->GetType() : XiValueType(), argument && argument->IsByReference()});
  }
}

XiResAction XiResActionCOMFunctionImp::Clone() const { return XiResAction(new XiResActionCOMFunctionImp(*this)); }

XiTypeCode XiResActionCOMFunctionImp::DeclaredCode(int32_t index) const {
  if (index < 0 || index >= static_cast<int32_t>(parameters_.size()) || !parameters_[static_cast<size_t>(index)].type)
    return XiTypeCode::Open;
  return parameters_[static_cast<size_t>(index)].type->GetTypeCode();
}

bool XiResActionCOMFunctionImp::Push(XiCOMDispatcher& dispatcher, int32_t index, const XiValue& value) const {
  const bool byReference = parameters_[static_cast<size_t>(index)].byReference;
  const XiTypeCode declared = DeclaredCode(index);
  switch (declared) {
  case XiTypeCode::Array: {
    const XiValueType element = InnermostElement(parameters_[static_cast<size_t>(index)].type);
    const XiTypeCode code = element ? element->GetTypeCode() : XiTypeCode::Open;
    if (code != XiTypeCode::ShortInt && code != XiTypeCode::LongInt)
      return false;
    return dispatcher.PushIntegerArray(value);
  }
  case XiTypeCode::Object: {
    const XiResCOMObjectImp* object = COMObjectOf(value);
    return object && object->GetInterface() && dispatcher.PushDispatch(object->GetInterface());
  }
  default: return dispatcher.PushScalar(declared, value, byReference);
  }
}

void XiResActionCOMFunctionImp::ReadBack(XiCOMDispatcher& dispatcher, int32_t index, XiExprContextImp& context) const {
  const XiExpr expression = GetExpressionAt(index);
  if (!expression) {
    (void)dispatcher.SkipReadBack();
    return;
  }
  const XiValue value = expression->Evaluate(context);
  switch (DeclaredCode(index)) {
  case XiTypeCode::String:
  case XiTypeCode::VarString: (void)dispatcher.ReadBackText(value); return;
  case XiTypeCode::ShortInt: (void)dispatcher.ReadBackShort(value); return;
  case XiTypeCode::LongInt: (void)dispatcher.ReadBackLong(value); return;
  case XiTypeCode::Float: (void)dispatcher.ReadBackFloat(value); return;
  case XiTypeCode::Double: (void)dispatcher.ReadBackDouble(value); return;
  case XiTypeCode::Boolean: (void)dispatcher.ReadBackBool(value); return;
  case XiTypeCode::DateTime:
  case XiTypeCode::Date: (void)dispatcher.ReadBackDate(value); return;
  default: (void)dispatcher.SkipReadBack(); return;
  }
}

XiResActionStatus XiResActionCOMFunctionImp::Execute(XiExprContextImp& context, const XiValue& result) {
  const XiExpr objectExpression = GetExpressionAt(0);
  const XiValue objectValue = objectExpression ? objectExpression->Evaluate(context) : XiValue();
  const XiResCOMObjectImp* object = COMObjectOf(objectValue);
  XinDispatch* target = object ? object->GetInterface() : nullptr;
  if (!target) {
    SetNullResult(result);
    return XiResActionStatus::Normal;
  }
  const XiString className = object->GetClassName();
  const XiCOMId keep = object->GetHolder(); // the interface stays while the call runs
  std::vector<XiValue> values(static_cast<size_t>(std::max(count_, 1)));
  for (int32_t index = 1; index < count_; ++index) {
    const XiExpr expression = GetExpressionAt(index);
    values[static_cast<size_t>(index)] = expression ? expression->Evaluate(context) : XiValue();
  }
  XiCOMDispatcher& dispatcher = GetCOMDispatcher();
  (void)dispatcher.BeginCall(target, invokeKind_, memberName_.GetText(), count_ - 1);
  for (int32_t index = 1; index < count_; ++index) {
    const XiValue& value = values[static_cast<size_t>(index)];
    const bool pushed = value ? Push(dispatcher, index, value) : dispatcher.PushMissing();
    if (pushed)
      continue;
    SetNullResult(result);
    XiString message;
    GetString(message, kMessageCOMArgumentNotPassed, index, GetFunctionName().GetText());
    ReportActionError(kScriptRunErrorCode, message);
    dispatcher.ClearArguments();
    return XiResActionStatus::Normal;
  }
  XiString errorText;
  if (!dispatcher.Invoke(target, invokeKind_, memberName_.GetText(), errorText, result.IsSet())) {
    if (errorText.IsEmpty())
      ReportCOMFailure(kMessageCOMCallFailed, memberName_, className);
    else
      ReportCOMFailure(kMessageCOMCallFailedWith, memberName_, className, errorText);
    SetNullResult(result);
    dispatcher.ClearArguments();
    return XiResActionStatus::Normal;
  }
  for (int32_t index = 1; index < count_; ++index)
    ReadBack(dispatcher, index, context);
  if (result && !XiResCOMVariableImp::StoreCallResult(result)) {
    ReportCOMFailure(kMessageCOMCallResultNotStored, GetFunctionName(), className);
    result->SetNull(true);
  }
  dispatcher.ClearArguments();
  return XiResActionStatus::Normal;
}
