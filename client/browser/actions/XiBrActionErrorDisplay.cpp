#include "client/browser/actions/XiBrActionErrorDisplay.h"

#include "client/browser/XiBrErrorDialog.h"
#include "client/browser/actions/XiBrActionCommon.h"

XI_DEFINE_IDENTITY(XiBrActionErrorDisplayImp)
XI_DEFINE_IDENTITY(XiBrActionErrorsDisplayAlwaysImp)

XiResAction XiBrActionErrorDisplayImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  SkipActionElement(reader);
  return XiResAction(new XiBrActionErrorDisplayImp());
}

XiResActionStatus XiBrActionErrorDisplayImp::Execute(XiExprContextImp&, const XiValue&) {
  // Through the script error sink, as any failure an action reports: the sink shows it and
  // passes it on to the error log.
  const XiError last = GetLastScriptError();
  if (last && last->HasError())
    (void)last->ReportTo(GetActionErrorSink()); // the error stays; the script goes on whatever the sink answers
  return XiResActionStatus::Normal;
}

XiResAction XiBrActionErrorsDisplayAlwaysImp::Make(XiResNodeReader& reader, const XiResVariableContext&) {
  return XiResAction(new XiBrActionErrorsDisplayAlwaysImp(reader.GetBool()));
}

XiResActionStatus XiBrActionErrorsDisplayAlwaysImp::Execute(XiExprContextImp&, const XiValue&) {
  SetLastScriptError(showAtOnce_ ? XiError(new XiBrErrorNoteImp()) : XiError(new XiErrorImp()));
  return XiResActionStatus::Normal;
}
