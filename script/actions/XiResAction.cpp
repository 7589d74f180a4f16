#include "script/actions/XiResAction.h"

#include "core/XiExpr.h"

XI_DEFINE_IDENTITY(XiResActionImp)

namespace {

XiError& ActionErrorSinkHandle() {
  static XiError sink;
  return sink;
}

XiError& LastScriptErrorHandle() {
  static XiError error;
  return error;
}

//! A last script error is installed: groups clear it after every run, and most runs install none.
bool lastScriptErrorSet = false;

} // namespace

XiResActionImp::XiResActionImp(const XiResActionImp& other)
    : XiImp(other), resultType_(other.resultType_), running_(other.running_) {}

XiResVariableContext XiResActionImp::GetScope() const { return XiResVariableContext(); }

int32_t XiResActionImp::DependsOn(const XiVariableList& list, XiExprContextImp& context,
                                  XiResVariableContextImp* scope) {
  return 0;
}

void XiResActionImp::Bind(XiExprContextImp& context) {}

void XiResActionImp::CheckResultType(const XiValueType& resultType, const XiError& sink) {}

XiResActionImp::NumberRun XiResActionImp::ExecuteForNumber(XiExprContextImp&, XiValue&, int32_t&, XiValue&) {
  return NumberRun::NotRun;
}

int32_t XiResActionImp::GetResultTypeCode() const {
  if (!resultType_)
    return ExprTypeIndex(XiExprType::Invalid);
  return CodeIndex(resultType_->GetTypeCode());
}

void SetActionErrorSink(const XiError& sink) { ActionErrorSinkHandle() = sink; }

XiError GetActionErrorSink() { return ActionErrorSinkHandle(); }

void ReportActionError(int32_t code, const XiString& message) {
  const XiError sink = ActionErrorSinkHandle();
  if (sink)
    (void)sink->Report(code, message); // a script goes on whatever the sink answers
}

void SetLastScriptError(const XiError& error) {
  LastScriptErrorHandle() = error;
  lastScriptErrorSet = error.IsSet();
}

XiError GetLastScriptError() { return LastScriptErrorHandle(); }

void ClearLastScriptError() {
  if (!lastScriptErrorSet)
    return;
  ++actionGeneralRuns; // Clear may do anything
  const XiError error = LastScriptErrorHandle(); // held: Clear may install another
  if (error)
    error->Clear();
}
