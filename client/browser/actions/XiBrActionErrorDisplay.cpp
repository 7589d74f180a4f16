#include "client/browser/actions/XiBrActionErrorDisplay.h"

#include "client/browser/XiBrErrorDialog.h"
#include "client/browser/actions/XiBrActionCommon.h"
#include "framework/app/XiApplication.h"

XI_DEFINE_IDENTITY(XiBrActionErrorDisplayImp)
XI_DEFINE_IDENTITY(XiBrActionErrorsDisplayAlwaysImp)

XiResAction XiBrActionErrorDisplayImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionErrorDisplayImp());
}

XiResActionStatus XiBrActionErrorDisplayImp::Execute(XiExprContextImp&, const XiValue&) {
  const XiError last = GetLastScriptError();
  XiApplication* application = XiApplication::Instance();
  if (last && last->HasError() && application)
    application->ShowNote("%s", last->GetMessage().GetText());
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionErrorsDisplayAlwaysImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionErrorsDisplayAlwaysImp(reader.GetBool()));
}

XiResActionStatus XiBrActionErrorsDisplayAlwaysImp::Execute(XiExprContextImp&, const XiValue&) {
  SetLastScriptError(showAtOnce_ ? XiError(new XiBrErrorNoteImp()) : XiError(new XiErrorImp()));
  return XiResActionStatus::Normal;
}
