#include "script/actions/XiResActionDllFunction.h"

#include "core/XiStringTableList.h"
#include "script/actions/XiResActionFlow.h"
#include "script/XiResExprParser.h"
#include "script/XiResScriptVariable.h"
#include "script/XiResScriptCommon.h"

XI_DEFINE_IDENTITY(XiResActionDllFunctionImp)

namespace {

using xiscript::ReportToContext;


//! A fixed-length text place serves a variable-length text parameter.
bool SameTypeCode(XiExprType place, XiTypeCode parameter) {
  if (place == XiExprType::String && parameter == XiTypeCode::VarString)
    return true;
  return place == ToExprType(parameter);
}

} // namespace

XiResActionDllFunctionImp::XiResActionDllFunctionImp(XiResNodeReader& reader, const XiValueType& resultType,
                                                     const XiResVariableContext& localScope,
                                                     XiResFunctionDefBaseImp* definition,
                                                     int32_t argumentCount)
    : localScope_(localScope), argumentCount_(argumentCount) {
  SetResultType(resultType);
  if (definition && definition->IsKindOf(XiResDllFunctionDefImp::StaticClassId()))
    function_ = XiResDllFunctionDef(static_cast<XiResDllFunctionDefImp*>(definition));
  while (reader.Next()) {
    const int32_t index = reader.GetPropertyId() - 1;
    if (index < 0)
      continue;
    while (expressions_.Count() <= index)
      expressions_.Append(XiExpr());
    const XiExpr expression = reader.GetExpression();
    *expressions_.SlotAt(index) = expression ? expression->Clone() : XiExpr();
  }
}

XiResActionDllFunctionImp::XiResActionDllFunctionImp(const XiResActionDllFunctionImp& other)
    : XiResActionImp(other), localScope_(other.localScope_), argumentCount_(other.argumentCount_),
      function_(other.function_) {
  for (int32_t index = 0; index < other.expressions_.Count(); ++index) {
    const XiExpr& expression = *other.expressions_.SlotAt(index);
    expressions_.Append(expression ? expression->Clone() : XiExpr());
  }
}

XiResAction XiResActionDllFunctionImp::Clone() const {
  return XiResAction(new XiResActionDllFunctionImp(*this));
}

XiExpr XiResActionDllFunctionImp::GetExpressionAt(int32_t index) const {
  if (index < 0 || index >= expressions_.Count())
    return XiExpr();
  return *expressions_.SlotAt(index);
}

void XiResActionDllFunctionImp::Bind(XiExprContextImp& context) {
  const XiHandle<XiResExprParserImp> parser(new XiResExprParserImp(ScopeOfContext(context), 0));
  const XiExprErrorSink& parserErrors = parser->GetErrorSink();
  for (int32_t index = 0; index < expressions_.Count(); ++index) {
    XiExpr& expression = *expressions_.SlotAt(index);
    if (!expression)
      continue;
    parserErrors->Clear();
    const XiExpr resolved = expression->ResolveNames(*parser);
    if (parserErrors->HasError()) {
      (void)parserErrors->ReportTo(context.GetErrorSink()); // binding stops either way
      return;
    }
    if (!resolved)
      continue;
    const XiExpr normal = resolved->Normalize();
    expression = normal ? normal : resolved;
    (void)expression->Check(context.GetErrorSink()); // a type error is reported there
    CheckPlace(expression, index, context);
  }
}

void XiResActionDllFunctionImp::CheckPlace(const XiExpr& expression, int32_t index,
                                           XiExprContextImp& context) const {
  const XiResScriptVariable variable = XiResScriptVariable::Cast(localScope_->GetVariableAt(index));
  if (!variable || !variable->IsByReference())
    return;
  const XiValue value = variable->GetValue();
  if (value && !SameTypeCode(expression->GetTypeCode(), value->GetTypeCode()))
    ReportToContext(context, kMessageDllWrongPlaceType, variable->GetName());
  if (!expression->IsVariable())
    ReportToContext(context, kMessageDllNotAPlace, variable->GetName());
}

void XiResActionDllFunctionImp::PassArgument(int32_t index, XiExprContextImp& context) {
  const XiResScriptVariable variable = XiResScriptVariable::Cast(localScope_->GetVariableAt(index));
  if (!variable)
    return;
  const XiExpr expression = GetExpressionAt(index);
  if (!expression || !expression->Check(XiExprErrorSink())) {
    variable->ResetToDefault();
    return;
  }
  const XiValue value = expression->Evaluate(context);
  if (variable->IsByReference()) {
    variable->SetValueHandle(value);
    return;
  }
  if (value && value->HoldsPlain(XiTypeCode::LongInt) && xiscript::StorePlainNumber(*variable, value.AsLong()))
    return;
  (void)variable->SetValue(value);
}

void XiResActionDllFunctionImp::Detach(int32_t index) {
  const XiResScriptVariable variable = XiResScriptVariable::Cast(localScope_->GetVariableAt(index));
  if (!variable || !variable->IsByReference())
    return;
  const XiResDllFunctionArgumentDec declaration = function_->GetArgumentDecAt(index);
  if (!declaration || !declaration->HasSupportedType())
    return;
  variable->SetValueHandle(
      XiValue::InitNullOfType(XiValueTypeImp::InitOfCode(declaration->GetTypeCode()), true));
}

XiResActionStatus XiResActionDllFunctionImp::Execute(XiExprContextImp& context, const XiValue& result) {
  CheckPendingInput(context);
  for (int32_t index = 0; index < argumentCount_; ++index)
    PassArgument(index, context);
  if (function_)
    function_->Call(*localScope_, result);
  for (int32_t index = 0; index < expressions_.Count(); ++index) {
    if (const XiExpr& expression = *expressions_.SlotAt(index))
      expression->ReleaseValues();
  }
  if (function_) {
    for (int32_t index = 0; index < argumentCount_; ++index)
      Detach(index);
  }
  return XiResActionStatus::Normal;
}
