#include "script/actions/XiResActionArgument.h"

#include "core/XiStringTableList.h"
#include "core/XiValueType.h"
#include "script/actions/XiResAction.h"

#include <new>
#include <optional>

namespace {

XiResNameResolverMaker& ResolverMakerSlot() {
  static XiResNameResolverMaker maker = nullptr;
  return maker;
}

XiResNameResolver MakeResolver(XiExprContextImp& context) {
  const XiResNameResolverMaker maker = ResolverMakerSlot();
  return maker ? maker(context) : XiResNameResolver();
}

XiString VariableRequiredMessage() {
  XiString message;
  GetString(message, kMessageVariableRequired);
  return message;
}

//! The value of an argument whose names did not resolve.
XiValue NullText() {
  XiValue value = XiValue::InitOfType(XiValueTypeImp::InitOfCode(XiTypeCode::VarString));
  value->SetNull(true);
  return value;
}

//! The expression's value; an allocation that fails while it is computed
//! (a text or an array grown past the memory there is) ends the evaluation
//! with an error in the context's sink instead of leaving the runtime.
void ReportNoMemory(XiExprContextImp& context) {
  // The message catalogue has no entry for this failure: the text is its own.
  ReportToExprSink(context.GetErrorSink(), kScriptRunErrorCode,
                   XiString("There was not enough memory to evaluate the expression."));
}

XiValue EvaluateGuarded(XiExprImp& expression, XiExprContextImp& context) {
  try {
    return expression.Evaluate(context);
  } catch (const std::bad_alloc&) {
    ReportNoMemory(context);
    return XiValue();
  }
}

} // namespace

void SetNameResolverMaker(XiResNameResolverMaker maker) { ResolverMakerSlot() = maker; }

XiResNameResolverMaker GetNameResolverMaker() { return ResolverMakerSlot(); }

XiResActionArgument::XiResActionArgument(const XiResActionArgument& other) { InitCopy(other); }

void XiResActionArgument::InitCopy(const XiResActionArgument& other) {
  source_ = other.source_;
  bound_ = other.source_;
  errorSink_ = other.errorSink_;
  reference_ = other.reference_;
  unresolved_ = 0;
  variableRequired_ = other.variableRequired_;
  check_.Forget();
  program_.Forget();
}

void XiResActionArgument::SetExpression(const XiExpr& expression) {
  source_ = expression;
  bound_ = expression;
  check_.Forget();
  program_.Forget();
}

void XiResActionArgument::ReadFrom(XiResNodeReader& reader) {
  const XiResNode& current = reader.GetCurrent();
  variableRequired_ = current && current->GetDefinition()->IsArgumentRequired() ? 1 : 0;
  SetExpression(reader.GetExpression());
  errorSink_ = reader.GetErrorSink();
  reference_ = reader.GetOrigin();
}

bool XiResActionArgument::Bind(XiExprContextImp& context, const XiResNameResolver& resolver) {
  if (!source_) {
    if (!variableRequired_)
      return true; // an absent optional argument is valid
    ReportError(VariableRequiredMessage());
    return false;
  }
  unresolved_ = 0;
  check_.Forget();
  program_.Forget();
  const XiResNameResolver parser = resolver ? resolver : MakeResolver(context);
  const XiExpr normal = source_->Normalize();
  bound_ = normal && parser ? normal->ResolveNames(*parser) : normal;
  const bool nameFailed = parser && ExprSinkHasError(parser->GetErrorSink());
  if (bound_ && !nameFailed) {
    // Calls bind their actions here and report into the context's sink; the
    // report is passed on and then cleared, so that it is not taken later
    // for an error of an evaluation.
    const XiExprErrorSink contextSink = context.GetErrorSink();
    contextSink->Clear();
    bound_->Bind(context);
    if (contextSink->HasError()) {
      ReportHeld(*contextSink);
      contextSink->Clear();
    }
  }
  if (!bound_ || nameFailed) {
    if (nameFailed) {
      unresolved_ = 1;
      ReportHeld(*parser->GetErrorSink());
    }
    return false;
  }
  if (variableRequired_ && !bound_->IsVariable()) {
    ReportError(VariableRequiredMessage());
    return false;
  }
  return CheckBound();
}

bool XiResActionArgument::CheckBound() {
  const XiError check(new XiErrorImp());
  if (check_.Check(bound_, check)) {
    // Only a tree binding made is compiled: one set from outside may be shared and changed.
    if (bound_.Get() != source_.Get())
      (void)program_.Compile(bound_);
    return true;
  }
  if (check->HasError())
    ReportHeld(*check);
  return false;
}

bool XiResActionArgument::IsValid() const {
  if (!bound_)
    return false;
  if (bound_.Get() == source_.Get())
    return bound_->Check(XiExprErrorSink());
  return check_.IsValid(bound_);
}

XiValue XiResActionArgument::Evaluate(XiExprContextImp& context, bool keepValues) {
  if (unresolved_)
    return NullText();
  if (!IsValid())
    return XiValue();
  return EvaluateValid(context, keepValues);
}

XiValue XiResActionArgument::EvaluateValid(XiExprContextImp& context, bool keepValues) {
  if (unresolved_)
    return NullText();
  const XiExprErrorSink sink = context.GetErrorSink();
  const int32_t pendingCode = sink->GetCode();
  std::optional<XiString> pendingMessage; // made only when an error is pending
  if (pendingCode != 0) {
    pendingMessage = sink->GetMessage();
    sink->Clear();
  }

  const XiValue value = EvaluateGuarded(*bound_, context);
  if (!keepValues)
    bound_->ReleaseValues();
  if (sink->HasError()) {
    ReportActionError(kScriptRunErrorCode, Describe(sink->GetMessage()));
    sink->Clear();
  }
  if (pendingCode != 0)
    (void)sink->Report(pendingCode, *pendingMessage); // put back as it was; the answer does not matter
  return value;
}

bool XiResActionArgument::RunProgramWithCalls(XiExprContextImp& context, int32_t& answer, bool& hasValue) {
  // The calls report as an evaluation does: an error pending before the run
  // survives it, one the run leaves is passed on once and cleared.
  const XiExprErrorSink sink = context.GetErrorSink();
  const int32_t pendingCode = sink->GetCode();
  std::optional<XiString> pendingMessage; // made only when an error is pending
  if (pendingCode != 0) {
    pendingMessage = sink->GetMessage();
    sink->Clear();
  }
  bool ran = false;
  try {
    ran = program_.Run(context, answer);
  } catch (const std::bad_alloc&) {
    ReportNoMemory(context);
    ran = true;
    hasValue = false;
  }
  if (ran && sink->HasError()) {
    ReportActionError(kScriptRunErrorCode, Describe(sink->GetMessage()));
    sink->Clear();
  }
  if (pendingCode != 0)
    (void)sink->Report(pendingCode, *pendingMessage); // put back as it was; the answer does not matter
  return ran;
}

bool XiResActionArgument::EvaluateInto(XiExprContextImp& context, const XiValue& value) {
  XiValue target = Evaluate(context, false);
  if (!target || !value)
    return false;
  target.CopyFrom(value);
  return true;
}

void XiResActionArgument::ReleaseValues() {
  if (bound_)
    bound_->ReleaseValues();
}

int32_t XiResActionArgument::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                       XiResVariableContextImp* scope) const {
  return bound_ ? bound_->DependsOn(list, context, scope) : 0;
}

void XiResActionArgument::ReportError(const XiString& text) const {
  if (errorSink_)
    (void)errorSink_->Report(kScriptReadErrorCode, Describe(text)); // reading goes on either way
}

void XiResActionArgument::ReportHeld(const XiErrorImp& error) const {
  ReportError(error.GetMessage());
}

XiString XiResActionArgument::Describe(const XiString& message) const {
  return reference_ ? reference_->Describe(message) : message;
}
