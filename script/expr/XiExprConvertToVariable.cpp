#include "script/expr/XiExprConvertToVariable.h"

#include "core/XiError.h"
#include "core/XiStringTableList.h"
#include "core/XiVariableList.h"
#include "resources/text/XiResFileStream.h"
#include "script/expr/XiExprValue.h"
#include "script/expr/XiExprVariable.h"
#include "script/XiResExprParser.h"

XI_DEFINE_IDENTITY(XiExprConvertToVariableImp)

namespace {

// Catalogue number of "the operand is not a text"; argument: its type name.
constexpr int32_t kMessageNotAText = 778;
constexpr int32_t kTypeErrorCode = 1;

//! Passes an error the object holds on to the context's sink; true when there was one.
bool PassedOn(const XiError& errors, XiExprContextImp& context) {
  if (!errors->HasError())
    return false;
  (void)errors->ReportTo(context.GetErrorSink()); // the binding fails either way
  return true;
}

} // namespace

XiExprConvertToVariableImp::XiExprConvertToVariableImp(const XiExpr& operand)
    : XiExprUnaryImp(XiExprOperator::ConvertToVariable, operand),
      ownType_(XiValueTypeImp::InitOfCode(ToTypeCode(XiExprType::Deferred))) {
  SetTypeCode(XiExprType::Deferred);
  (void)XiExprConvertToVariableImp::Check(XiExprErrorSink());
}

XiExpr XiExprConvertToVariableImp::Make(const XiExpr& operand) {
  return XiExpr(new XiExprConvertToVariableImp(operand));
}

XiExprType XiExprConvertToVariableImp::GetTypeCode() const {
  const XiValue value = variable_ ? variable_->GetValue() : XiValue();
  return value ? ToExprType(value->GetTypeCode()) : XiExprUnaryImp::GetTypeCode();
}

XiValueType XiExprConvertToVariableImp::GetType() const {
  const XiValue value = variable_ ? variable_->GetValue() : XiValue();
  return value ? value->GetType() : ownType_;
}

XiValueObjectDef XiExprConvertToVariableImp::GetClass() const {
  const XiValue value = variable_ ? variable_->GetValue() : XiValue();
  return value ? value->GetType()->GetClassDef() : XiValueObjectDef();
}

int32_t XiExprConvertToVariableImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                              XiResVariableContextImp* scope) {
  const int32_t operandAnswer = XiExprUnaryImp::DependsOn(list, context, scope);
  if (operandAnswer != 0)
    return operandAnswer;
  if (!variable_)
    (void)BindRunTime(context); // no variable named: no dependency
  if (!variable_)
    return 0;
  const int32_t answer = list.Contains(variable_) ? 2 : 0;
  variable_.Clear();
  return answer;
}

bool XiExprConvertToVariableImp::Equals(const XiExpr& other) const {
  const auto node = XiHandle<XiExprConvertToVariableImp>::Cast(other);
  if (!node)
    return false;
  if (!Operand())
    return !node->Operand();
  return Operand()->Equals(node->Operand());
}

bool XiExprConvertToVariableImp::Check(const XiExprErrorSink& sink) {
  const XiExpr& operand = Operand();
  if (!operand || !operand->Check(sink))
    return false;
  const XiExprType code = operand->GetTypeCode();
  if (IsTextExprType(code) || code == XiExprType::Deferred)
    return true;
  if (sink) {
    const XiString typeName = ExprTypeName(code, operand->GetType());
    XiString message;
    GetString(message, kMessageNotAText, typeName.GetText());
    ReportToExprSink(sink, kTypeErrorCode, message);
  }
  return false;
}

XiExpr XiExprConvertToVariableImp::Normalize() {
  return Make(Operand() ? Operand()->Normalize() : XiExpr());
}

XiValue XiExprConvertToVariableImp::Evaluate(XiExprContextImp& context) {
  if (!variable_ && !BindRunTime(context))
    return XiValue();
  const XiValue value = variable_->GetValue();
  variable_.Clear();
  return value;
}

XiExpr XiExprConvertToVariableImp::Clone() const {
  return Make(Operand() ? Operand()->Clone() : XiExpr());
}

bool XiExprConvertToVariableImp::BindRunTime(XiExprContextImp& context) {
  // A binding is never carried from one use to the next, even when no
  // evaluation consumed it (an assignment target is only asked for its variable).
  variable_.Clear();
  const XiExpr& operand = Operand();
  if (!operand || !operand->BindRunTime(context))
    return false;
  const XiValue nameValue = operand->Evaluate(context);
  const XiString name = nameValue ? nameValue->ToString() : XiString();
  if (!name.IsEmpty())
    variable_ = VariableNamed(name, context);
  return variable_.IsSet();
}

XiExprVariable XiExprConvertToVariableImp::VariableNamed(const XiString& name,
                                                         XiExprContextImp& context) {
  // The parse and the resolution report into objects of their own, so an
  // error pending in the context from before does not count against this
  // text; what they report is passed on to the context.
  const XiError parseErrors(new XiErrorImp);
  const XiResVariableContext scope = ScopeOfContext(context);
  const XiResStringStream stream(new XiResStringStreamImp(name, parseErrors));
  const XiExpr parsed = stream->GetToken() ? stream->ParseExpression(scope, XiString(), true) : XiExpr();
  if (PassedOn(parseErrors, context) || !parsed)
    return XiExprVariable();
  const XiHandle<XiResExprParserImp> resolver(new XiResExprParserImp(scope, 0));
  const XiExpr resolved = parsed->ResolveNames(*resolver);
  if (PassedOn(XiError(resolver->GetErrorSink()), context))
    return XiExprVariable();
  const auto node = XiHandle<XiExprVariableImp>::Cast(resolved);
  return node ? node->Variable() : XiExprVariable();
}

XiExpr XiExprConvertToVariableImp::Freeze(XiResVariableContextImp* scope, XiExprContextImp& context) {
  // A copy: the value is the named variable's own, which later assignments change.
  const XiValue value = Evaluate(context);
  return XiExprValueImp::Make(value ? XiValue::InitCopy(*value) : XiValue());
}
