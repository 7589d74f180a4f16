/*
 * Makes one Object variable hold another value's object, as a script statement. Bind turns the
 * source and target arguments into a single assignment expression, or leaves it empty when an
 * argument or the pair is unusable, and Execute evaluates only what Bind left. Bind must therefore
 * run before Execute, on a clone too, since a copy starts without the expression.
 */
#include "script/actions/XiResActionValueAssign.h"

#include "core/XiStringTableList.h"
#include "core/XiValue.h"
#include "script/actions/XiResActionFlow.h"
#include "script/actions/XiResActionRegistry.h"
#include "script/XiResScriptHooks.h"

XI_DEFINE_IDENTITY(XiResActionValueAssignImp)

namespace {

bool IsObjectExpr(const XiExpr& expression) {
  return expression && expression->GetTypeCode() == XiExprType::Object;
}

} // namespace

XiResActionValueAssignImp::XiResActionValueAssignImp(XiResNodeReader& reader)
    : errorReference_(reader.MakeError()) {
  if (!reader.ExpectComposite())
    return;
  while (reader.Next()) {
    switch (reader.GetPropertyId()) {
    case kSourceId: source_.ReadFrom(reader); break;
    case kTargetId: target_.ReadFrom(reader); break;
    case kAnyClassId: anyClass_ = reader.GetBool() ? 1 : 0; break;
    default: (void)reader.ReportUnexpectedProperty(); break;
    }
  }
}

XiResActionValueAssignImp::XiResActionValueAssignImp(const XiResActionValueAssignImp& other)
    : XiResActionImp(other), anyClass_(other.anyClass_) {
  source_.InitCopy(other.source_);
  target_.InitCopy(other.target_);
}

XiResAction XiResActionValueAssignImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiResActionValueAssignImp(reader));
}

void XiResActionValueAssignImp::Register() { RegisterActionMaker(kId, &Make); }

XiResAction XiResActionValueAssignImp::Clone() const {
  return XiResAction(new XiResActionValueAssignImp(*this));
}

bool XiResActionValueAssignImp::Fits() const {
  const XiExpr& target = target_.GetExpression();
  const XiExpr& source = source_.GetExpression();
  if (!IsObjectExpr(target) || !IsObjectExpr(source))
    return false;
  if (anyClass_)
    return true;
  // The test has a direction: with Derived built on Base, a Derived source fits a Base target, but
  // a Base source is refused for a Derived target.
  const XiValueObjectDef targetClass = target->GetClass();
  const XiValueObjectDef sourceClass = source->GetClass();
  return sourceClass.Get() == targetClass.Get() ||
         XiResScriptHooks::IsDerivedFrom(sourceClass.Get(), targetClass.Get());
}

void XiResActionValueAssignImp::Bind(XiExprContextImp& context) {
  for (XiResActionArgument* argument : {&source_, &target_}) {
    if (!argument->Bind(context, XiResNameResolver()))
      argument->SetExpression(XiExpr());
  }
  // Drops the expression of an earlier Bind first; otherwise the early returns below would leave
  // it for Execute to run.
  assignment_ = XiExpr();
  if (!source_.IsValid() || !target_.IsValid())
    return;
  if (!Fits()) {
    XiString message;
    GetString(message, kMessageCannotShare);
    // A clone carries no error reference, so a pair refused there is dropped without a message.
    if (errorReference_)
      (void)errorReference_->Report(kScriptReadErrorCode, message);
    return;
  }
  assignment_ = XiExprFactory::MakeBinary(XiExprOperator::ValueAssign, target_.GetExpression(),
                                          source_.GetExpression());
}

XiResActionStatus XiResActionValueAssignImp::Execute(XiExprContextImp& context, const XiValue&) {
  // Comes before the test below, so a refused or unbound statement still runs the pending-input
  // check.
  CheckPendingInput(context);
  if (!assignment_ || !source_.IsValid() || !target_.IsValid())
    return XiResActionStatus::Normal;
  (void)assignment_->Evaluate(context); // the answer tells only whether the target changed
  assignment_->ReleaseValues();
  return XiResActionStatus::Normal;
}
