/*
 * Reads two switches and an optional question from the element and hands them to the application's
 * EndWithQuestion, whose answer decides whether the script goes on.
 */
#include "client/browser/actions/system/XiBrActionExit.h"

#include "client/browser/XiBrApplication.h"

XI_DEFINE_IDENTITY(XiBrActionExitImp)

XiBrActionExitImp::XiBrActionExitImp(const XiBrActionExitImp& other)
    : XiResActionImp(other), force_(other.force_), message_(other.message_), runExitAction_(other.runExitAction_) {}

XiResAction XiBrActionExitImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  const XiHandle<XiBrActionExitImp> action(new XiBrActionExitImp());
  if (reader.IsComposite() && reader.ExpectComposite()) {
    while (reader.Next()) {
      switch (reader.GetPropertyId()) {
      case kForceId: action->force_ = reader.GetBool() ? 1 : 0; break;
      case kMessageId: action->message_.ReadFrom(reader); break;
      case kRunExitActionId: action->runExitAction_ = reader.GetBool() ? 1 : 0; break;
      default: (void)reader.ReportUnexpectedProperty(); break;
      }
    }
  }
  return XiResAction(action.Get());
}

void XiBrActionExitImp::Bind(XiExprContextImp& context) {
  // Execute tests the expression before evaluating it, so clearing it here keeps an unbound
  // question from being evaluated.
  if (message_.GetSourceExpression() && !message_.Bind(context))
    message_.SetExpression(XiExpr());
}

XiResActionStatus XiBrActionExitImp::Execute(XiExprContextImp& context, const XiValue&) {
  XiBrApplication* application = XiBrApplication::Instance();
  if (!application)
    return XiResActionStatus::Normal;
  // Stays empty when no question was given or it evaluates to null.
  XiString question;
  if (message_.GetExpression()) {
    const XiValue value = message_.Evaluate(context, false);
    if (value)
      question = value.AsString();
  }
  // When the application declines, the script continues with its next action. The end is requested
  // after the consent, and Abort then keeps further actions from running.
  if (!application->EndWithQuestion(force_ != 0, question, runExitAction_ != 0))
    return XiResActionStatus::Normal;
  application->RequestApplicationEnd();
  return XiResActionStatus::Abort;
}
